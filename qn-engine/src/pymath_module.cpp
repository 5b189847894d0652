// math.<name>(x) of the runtime: argument conversion, domain checks, kernels and result checks.
#include <cmath>
#include <cstdint>
#include <string>

#include "py/py.h"
#include "pymath.h"

namespace qn {

namespace {

// Evaluates math.<name>(value) in stages. math_call maps the name to a MathFn, answers the cases
// where a double would lose the result (rounding of integers and Fractions, logarithms of huge
// integers), converts what remains to a double and hands it to apply. There the argument is
// checked against the function's domain, a kernel or C library function runs, and its result is
// either wrapped directly or passed through math_result_check. math_atan2 stands beside this path
// and does its own conversion. No state is kept between calls.
enum class MathFn : uint8_t {
    Unknown, Exp, Expm1, Log, Log2, Log10, Log1p, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh,
    Asinh, Acosh, Atanh, Erf, Erfc, Fabs, Radians, Degrees, Isnan, Isinf, Isfinite, Floor, Ceil, Trunc,
    Gamma, Lgamma,
};

// Branches on the length first, so a name is compared with just the few candidates of that size. A
// new name must go under its exact length or it is never found: "log2" belongs to 4, "log10" to 5.
MathFn lookup(std::string_view n) {
    switch (n.size()) {
        case 3:
            if (n == "exp") return MathFn::Exp;
            if (n == "log") return MathFn::Log;
            if (n == "sin") return MathFn::Sin;
            if (n == "cos") return MathFn::Cos;
            if (n == "tan") return MathFn::Tan;
            if (n == "erf") return MathFn::Erf;
            break;
        case 4:
            if (n == "sqrt") return MathFn::Sqrt;
            if (n == "log2") return MathFn::Log2;
            if (n == "asin") return MathFn::Asin;
            if (n == "acos") return MathFn::Acos;
            if (n == "atan") return MathFn::Atan;
            if (n == "sinh") return MathFn::Sinh;
            if (n == "cosh") return MathFn::Cosh;
            if (n == "tanh") return MathFn::Tanh;
            if (n == "erfc") return MathFn::Erfc;
            if (n == "fabs") return MathFn::Fabs;
            if (n == "ceil") return MathFn::Ceil;
            break;
        case 5:
            if (n == "expm1") return MathFn::Expm1;
            if (n == "log10") return MathFn::Log10;
            if (n == "log1p") return MathFn::Log1p;
            if (n == "asinh") return MathFn::Asinh;
            if (n == "acosh") return MathFn::Acosh;
            if (n == "atanh") return MathFn::Atanh;
            if (n == "isnan") return MathFn::Isnan;
            if (n == "isinf") return MathFn::Isinf;
            if (n == "floor") return MathFn::Floor;
            if (n == "trunc") return MathFn::Trunc;
            if (n == "gamma") return MathFn::Gamma;
            break;
        case 6:
            if (n == "lgamma") return MathFn::Lgamma;
            break;
        case 7:
            if (n == "radians") return MathFn::Radians;
            if (n == "degrees") return MathFn::Degrees;
            break;
        case 8:
            if (n == "isfinite") return MathFn::Isfinite;
            break;
        default: break;
    }
    return MathFn::Unknown;
}

// These functions answer an integer, so math_call settles them for integers and Fractions without
// passing through a double.
bool is_rounding(MathFn f) { return f == MathFn::Floor || f == MathFn::Ceil || f == MathFn::Trunc; }
// log1p is left out on purpose of the large-integer path in math_call, which works for these three
// bases.
bool is_log(MathFn f) { return f == MathFn::Log || f == MathFn::Log2 || f == MathFn::Log10; }

PyResult<PyValue> float_result(double r) { return PyValue::floating(r); }

// Gamma kernels report failure through a status instead of NaN or infinity, so their result does
// not go through math_result_check.
PyResult<PyValue> gamma_value(GammaResult g) {
    switch (g.status) {
        case GammaResult::Status::Domain: return math_domain_error();
        case GammaResult::Status::Range: return PyError::overflow();
        default: return PyValue::floating(g.value);
    }
}

// log, log2 or log10 of a positive integer too large for a double.
double large_integer_log(std::string_view name, const mpz_class& n) {
    // Uses log(n) = log(u) + m * log(2), with m the bit length and u = n / 2^m in [0.5, 1). For n
    // = 2^2000, m is 2001 and u is 0.5, so log2 gives -1 + 2001 = 2000.
    int64_t m = static_cast<int64_t>(mpz_sizeinbase(n.get_mpz_t(), 2));
    mpz_class pow2;
    mpz_ui_pow_ui(pow2.get_mpz_t(), 2, static_cast<unsigned long>(m));
    double u = rational_to_double(mpq_class(n, pow2));
    // Rounding to a double can lift u to 1.0, as for 2^2000 - 1 with m = 2000. Writing the same
    // value as 0.5 * 2^(m + 1) keeps u below 1; log2 then gives -1 + 2001 = 2000.
    if (u == 1.0) {
        u = 0.5;
        m = m + 1;
    }
    double c;
    // c is the logarithm of 2 in the base that log_by_name uses for the same name; the two choices
    // must stay in step.
    if (name == "log")
        c = float_log(2.0);
    else if (name == "log2")
        c = 1.0;
    else
        c = 0.3010299956639812;
    return log_by_name(name, u) + static_cast<double>(m) * c;
}

// The function of a converted double.
PyResult<PyValue> apply(MathFn f, double x) {
    // Lets math_result_check tell an overflow from an infinity that was already in the argument.
    const bool finite = std::isfinite(x);
    switch (f) {
        case MathFn::Exp: return math_result_check(float_exp(x), finite);
        case MathFn::Expm1: return math_result_check(float_expm1(x), finite);
        case MathFn::Log:
            // NaN fails this comparison and so reaches the kernel, while zero, negative numbers
            // and -infinity are refused here.
            if (x <= 0) return math_domain_error();
            return float_result(float_log(x));
        case MathFn::Log2:
            if (x <= 0) return math_domain_error();
            return float_result(float_log2(x));
        case MathFn::Log10:
            if (x <= 0) return math_domain_error();
            return float_result(log10_kernel(x));
        case MathFn::Log1p:
            // The bound is -1 because the logarithm is taken of 1 + x, which must be positive.
            if (x <= -1) return math_domain_error();
            return float_result(log1p_kernel(x));
        case MathFn::Sqrt:
            if (x < 0) return math_domain_error();
            return float_result(std::sqrt(x));
        case MathFn::Sin:
            // Infinities alone are refused for sin, cos and tan; a NaN argument yields NaN.
            if (std::isinf(x)) return math_domain_error();
            return float_result(std::sin(x));
        case MathFn::Cos:
            if (std::isinf(x)) return math_domain_error();
            return float_result(std::cos(x));
        case MathFn::Tan:
            if (std::isinf(x)) return math_domain_error();
            return float_result(std::tan(x));
        case MathFn::Asin:
            if (!(std::fabs(x) <= 1)) return math_domain_error();
            return float_result(std::asin(x));
        case MathFn::Acos:
            if (!(std::fabs(x) <= 1)) return math_domain_error();
            return float_result(std::acos(x));
        case MathFn::Atan: return float_result(std::atan(x));
        case MathFn::Sinh: return math_result_check(float_sinh(x), finite);
        case MathFn::Cosh: return math_result_check(float_cosh(x), finite);
        // tanh stays between -1 and 1, so a finite argument cannot overflow and no result check is
        // needed.
        case MathFn::Tanh: return float_result(float_tanh(x));
        case MathFn::Asinh: return float_result(std::asinh(x));
        case MathFn::Acosh:
            if (x < 1) return math_domain_error();
            return float_result(std::acosh(x));
        case MathFn::Atanh:
            // At exactly 1 and -1 the function is infinite, so both ends are refused too.
            if (std::fabs(x) >= 1) return math_domain_error();
            return float_result(std::atanh(x));
        case MathFn::Erf: return float_result(std::erf(x));
        case MathFn::Erfc: return float_result(std::erfc(x));
        case MathFn::Fabs: return float_result(std::fabs(x));
        case MathFn::Radians: return float_result(x * 0.017453292519943295);
        case MathFn::Degrees: return float_result(x * 57.29577951308232);
        case MathFn::Isnan: return PyValue::boolean(std::isnan(x));
        case MathFn::Isinf: return PyValue::boolean(std::isinf(x));
        case MathFn::Isfinite: return PyValue::boolean(finite);
        case MathFn::Floor:
        case MathFn::Ceil:
        case MathFn::Trunc: {
            // NaN and infinity have no integer value and must be caught before float_to_int.
            if (std::isnan(x)) return PyError::value("cannot convert float NaN to integer");
            if (std::isinf(x)) return PyError::overflow();
            // The three differ on negative input: -2.5 gives -3 for floor, -2 for ceil and -2 for
            // trunc.
            const double r = f == MathFn::Floor ? std::floor(x) : f == MathFn::Ceil ? std::ceil(x) : std::trunc(x);
            return float_to_int(r);
        }
        case MathFn::Gamma: return gamma_value(math_gamma(x));
        case MathFn::Lgamma: return gamma_value(math_lgamma(x));
        case MathFn::Unknown: break;
    }
    return math_domain_error();  // not reached: unknown names are refused before conversion
}

}  // namespace

PyError math_domain_error() { return PyError::value("math domain error"); }

// exp(1000.0) overflows to infinity and becomes an Overflow error, while exp of infinity returns
// infinity, since its argument was not finite.
PyResult<PyValue> math_result_check(double result, bool arg_finite) {
    if (arg_finite) {
        if (std::isnan(result)) return math_domain_error();
        if (std::isinf(result)) return PyError::overflow();
    }
    return PyValue::floating(result);
}

PyResult<PyValue> math_call(std::string_view name, const PyValue& v) {
    const MathFn f = lookup(name);
    if (f == MathFn::Unknown) return PyError::unsupported("math." + std::string(name));

    switch (v.kind()) {
        case Kind::Float: return apply(f, v.as_float());  // the common case, first
        case Kind::BigInt:
            if (is_rounding(f)) return v;
            // Integers that fit a double's range leave the switch and take the ordinary kernel.
            // One such as 10**400 converts to infinity and needs large_integer_log, which requires
            // a positive number, hence the sign test first.
            if (is_log(f) && std::isinf(bigint_to_double(v.bigint()))) {
                if (sgn(v.bigint()) < 0) return math_domain_error();
                return PyValue::floating(large_integer_log(name, v.bigint()));
            }
            break;
        case Kind::Fraction:
            // Divides numerator by denominator in exact integers. For -7/2, floor gives -4, while
            // ceil and trunc give -3.
            if (is_rounding(f)) {
                const mpq_class& q = v.fraction();
                mpz_class r;
                if (f == MathFn::Floor)
                    mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
                else if (f == MathFn::Ceil)
                    mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
                else
                    mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
                return int_from_bigint(std::move(r));
            }
            break;
        case Kind::Int:
            // An integer is its own rounding. Going through a double would change large ones:
            // 9007199254740993 would come back as 9007199254740992.
            if (is_rounding(f)) return v;
            break;
        default: break;
    }
    QN_TRY(double x, value_to_float(v));
    return apply(f, x);
}

PyResult<PyValue> math_atan2(const PyValue& y, const PyValue& x) {
    // y is converted first, so its error wins when both conversions fail. atan2 accepts zeros and
    // infinities in either place, so no domain check follows.
    QN_TRY(double yd, value_to_float(y));
    QN_TRY(double xd, value_to_float(x));
    return PyValue::floating(std::atan2(yd, xd));
}

}  // namespace qn
