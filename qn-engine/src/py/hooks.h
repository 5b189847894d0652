// Entry points of neighbouring runtime modules that the core operations call
// when they meet an mpf, a re.Pattern or a re.Match, and the float kernels of
// the math module that ** relies on. Each line names the module that defines it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "py/py.h"
#include "py/value.h"

namespace qn {

// ---------------------------------------------------------------- pympf

// Defined by pympf: the arithmetic of "+", "-", "*", "/", "**" when either operand is an mpf
// and neither is complex; nullopt (not applicable) otherwise.
std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op);
// Defined by pympf: ordering of two values of which at least one is an mpf; Unordered for NaN
// or an operand without an mpf form.
Ordering mpf_compare(const PyValue& a, const PyValue& b);
// Defined by pympf: the nearest double of an mpf value (v.kind() == Kind::Mpf).
double mpf_value_to_float(const PyValue& v);
// Defined by pympf: true when the mpf value is zero (NaN and infinities are not).
bool mpf_value_is_zero(const PyValue& v);
// Defined by pympf: the mpf value with its sign flipped, through mpf_result (a float below 54 bits).
PyValue mpf_value_neg(const PyValue& v);

// ---------------------------------------------------------------- pyre

// Defined by pyre: "re.compile({})" with the str_repr of the pattern text.
std::string re_pattern_repr(const PyValue& v);
// Defined by pyre: "<re.Match object; span=({}, {}), match={}>" (span in code points, str_repr of
// the matched text; span=(0, 0) and '' when the whole match has no span).
std::string re_match_repr(const PyValue& v);

// ---------------------------------------------------------------- pymath

// Defined by pymath: the runtime's own double kernels (never fail; IEEE special values).
double float_pow(double x, double y);
double float_exp(double x);
double float_log(double x);

}  // namespace qn
