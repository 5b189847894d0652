// Weak stand-ins for the hooks of hooks.h, so that the core links before the
// modules that own them exist. A module's own (strong) definition replaces
// each of these; delete an entry here once its module defines it.
#include <cmath>

#include "py/hooks.h"

namespace qn {

__attribute__((weak)) std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b,
                                                                      std::string_view op) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return std::nullopt;
    return PyResult<PyValue>(PyError::unsupported("mpf is not available"));
}
__attribute__((weak)) Ordering mpf_compare(const PyValue&, const PyValue&) { return Ordering::Unordered; }
__attribute__((weak)) double mpf_value_to_float(const PyValue&) { return std::nan(""); }
__attribute__((weak)) bool mpf_value_is_zero(const PyValue&) { return false; }
__attribute__((weak)) PyValue mpf_value_neg(const PyValue&) { return PyValue::floating(std::nan("")); }

__attribute__((weak)) std::string re_pattern_repr(const PyValue&) { return "re.compile('')"; }
__attribute__((weak)) std::string re_match_repr(const PyValue&) {
    return "<re.Match object; span=(0, 0), match=''>";
}

__attribute__((weak)) double float_pow(double x, double y) { return std::pow(x, y); }
__attribute__((weak)) double float_exp(double x) { return std::exp(x); }
__attribute__((weak)) double float_log(double x) { return std::log(x); }

}  // namespace qn
