// The math module of the runtime and its double-precision kernels.
//
// The kernels (float_exp ... math_lgamma) never fail: special values come back
// as IEEE values and math_call turns them into Python's errors. They do not
// allocate; only the big-integer and Fraction paths of math_call do.
#pragma once

#include <string_view>

#include "py/value.h"

namespace qn {

// ---------------------------------------------------------------- kernels

// exp, log, log2 and pow follow the published table-driven algorithms that
// the C library (glibc 2.28 and later) implements; these call it.
double float_exp(double x);
double float_log(double x);
double float_log2(double x);
double float_pow(double x, double y);

// exp(x) - 1, the fdlibm scheme with fused multiply-adds.
double float_expm1(double x);
double float_sinh(double x);
double float_cosh(double x);
double float_tanh(double x);

// Decimal logarithm; log(1 + x) by the fdlibm scheme (bit for bit).
double log10_kernel(double x);
double log1p_kernel(double x);

// "log10" -> log10_kernel, "log" -> float_log, anything else -> float_log2.
double log_by_name(std::string_view name, double x);

// Result of gamma and lgamma: a double, a domain failure or a range failure.
struct GammaResult {
    enum class Status : uint8_t { Ok, Domain, Range };
    Status status = Status::Ok;
    double value = 0.0;
    static GammaResult ok(double v) { return {Status::Ok, v}; }
    static GammaResult domain() { return {Status::Domain, 0.0}; }
    static GammaResult range() { return {Status::Range, 0.0}; }
};

GammaResult math_gamma(double x);
GammaResult math_lgamma(double x);
// Lanczos sum num(x) / den(x) for x > 0.
double lanczos_sum(double x);
// sin(pi x) with exact argument reduction.
double sin_pi(double x);

// ---------------------------------------------------------------- module

// math.<name>(value). Unknown names fail with Unsupported "math.<name>".
PyResult<PyValue> math_call(std::string_view name, const PyValue& v);
// math.atan2(y, x).
PyResult<PyValue> math_atan2(const PyValue& y, const PyValue& x);
// A NaN result of a finite argument is a domain error, an infinite one an Overflow.
PyResult<PyValue> math_result_check(double result, bool arg_finite);
// Value "math domain error".
PyError math_domain_error();

}  // namespace qn
