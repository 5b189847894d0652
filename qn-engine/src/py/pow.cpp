// The power operator: integer, big-integer, exact rational, float and complex powers.
#include <cmath>
#include <limits>

#include "py/arith_internal.h"
#include "py/hooks.h"
#include "py/py.h"
#include "pysym.h"

namespace qn {

using namespace detail;

namespace {

// Both refusals are Unsupported errors. The first serves the small-int, big-int and Fraction
// paths; the second also covers a result that would be too large, so it can appear for an exponent
// well under 100000.
PyError beyond_64_bits() { return PyError::unsupported("an integer beyond 64 bits"); }
PyError exact_power_limit() { return PyError::unsupported("an exact power beyond 100000"); }

// Largest magnitude (in bits) of the numerator or denominator that exact_power
// builds; GMP aborts the process when memory runs out, so larger results are refused.
constexpr uint64_t kMaxExactPowerBits = uint64_t{1} << 28;

// Step 7: the float power of both operands converted, x first.
PyResult<PyValue> float_power(const PyValue& x, const PyValue& y) {
    QN_TRY(double a, value_to_float(x));
    QN_TRY(double b, value_to_float(y));
    return float_pow_checked(a, b);
}

ComplexParts cmul(ComplexParts p, ComplexParts r) {
    return {p.re * r.re - p.im * r.im, p.re * r.im + p.im * r.re};
}

// Powers of two small ints, after the negative-exponent rule.
PyResult<PyValue> small_int_pow(int64_t x, int64_t e) {
    // The powers of -1, 0 and 1 never grow, so they are settled before the exponent bound below;
    // otherwise (-1) ** (2 ** 40) would be refused instead of giving 1. 0 ** 0 is 1.
    if (x == -1) return PyValue::integer((e & 1) ? -1 : 1);
    if (x == 0) return PyValue::integer(e == 0 ? 1 : 0);
    if (x == 1) return PyValue::integer(1);
    // From here on the magnitude of x is at least 2, so such an exponent means a result of more
    // than 2^32 bits. The caller has already dealt with e < 0, which keeps the cast below
    // lossless.
    if (e >= (int64_t{1} << 32)) return beyond_64_bits();
    int64_t result = 1, base = x;
    uint64_t n = static_cast<uint64_t>(e);
    // Square and multiply over the bits of n: for 3 ** 5 result becomes 3, base goes 9 then 81,
    // and the last bit gives 3 * 81 = 243.
    while (n) {
        if (n & 1) {
            // After an overflow result holds a wrapped product, so the big-integer path starts
            // again from the untouched x.
            if (__builtin_mul_overflow(result, base, &result)) return bigint_pow(mpz_class(static_cast<long>(x)), e);
        }
        n >>= 1;
        // Leaves before a squaring nobody needs, which could overflow on its own: 2 ** 62 ends
        // with base = 2^32, whose square does not fit although the result does.
        if (!n) break;
        if (__builtin_mul_overflow(base, base, &base)) return bigint_pow(mpz_class(static_cast<long>(x)), e);
    }
    return PyValue::integer(result);
}

}  // namespace

PyResult<PyValue> bigint_pow(const mpz_class& base, uint64_t e) {
    // Bit-length estimate e * (L - 1), computed in 128 bits so it cannot overflow.
    int64_t L = sgn(base) == 0 ? 0 : static_cast<int64_t>(mpz_sizeinbase(base.get_mpz_t(), 2));
    // A base of L bits is at least 2^(L-1), so this is a lower bound on the result's size: for 10
    // ** 20 it is 20 * 3 = 60 bits, while the result has 67. A refusal based on it therefore never
    // hits a result that is within the bound.
    __int128 estimate = static_cast<__int128>(e) * static_cast<__int128>(L - 1);
    if (estimate > static_cast<__int128>(kMaxIntBits)) return beyond_64_bits();
    if (!memory_allows(static_cast<uint64_t>(estimate) / 2)) return work_limit_error();
    if (e == 0) return PyValue::integer(1);
    if (L <= 1) {  // 0, 1 and -1: no need to run the power
        if (L == 0) return PyValue::integer(0);
        return PyValue::integer(sgn(base) < 0 && (e & 1) ? -1 : 1);
    }
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(e));
    return int_from_bigint(std::move(r));
}

PyResult<mpq_class> exact_power(const mpq_class& r0, int64_t e) {
    // Besides limiting the work, this range check makes the negation of e below free of overflow.
    if (e < -100000 || e > 100000) return exact_power_limit();
    mpq_class r = r0;
    if (e < 0) {
        // Must come before the reciprocal, because GMP ends the process on a division by zero.
        if (sgn(r) == 0) return PyError::zero_division();
        r = 1 / r;
        e = -e;
    }
    if (e == 0) return mpq_class(1);
    uint64_t bits = std::max(mpz_sizeinbase(r.get_num_mpz_t(), 2), mpz_sizeinbase(r.get_den_mpz_t(), 2));
    // The larger part has at least e * (bits - 1) bits after the power. At e = 100000 a part of
    // 2685 bits still passes (268400000) and one of 2686 bits is refused.
    if (bits > 1 && static_cast<uint64_t>(e) * (bits - 1) > kMaxExactPowerBits) return exact_power_limit();
    // A bit count is passed where bytes are expected, which asks for eight times the larger part's
    // estimated size and so leaves room for both parts and GMP's workspace.
    if (!memory_allows(static_cast<uint64_t>(e) * bits)) return work_limit_error();
    mpq_class out;
    mpz_pow_ui(out.get_num_mpz_t(), r.get_num_mpz_t(), static_cast<unsigned long>(e));
    mpz_pow_ui(out.get_den_mpz_t(), r.get_den_mpz_t(), static_cast<unsigned long>(e));
    return out;  // coprime powers of a canonical rational stay canonical
}

PyResult<ComplexParts> complex_pow(ComplexParts base, ComplexParts ex) {
    const double a = base.re, b = base.im, c = ex.re, d = ex.im;
    ComplexParts result;
    // Small whole exponents use repeated multiplication, which avoids the rounding of the polar
    // form: 1j ** 2 is exactly -1. The finiteness and range tests also keep the cast to int64_t
    // defined.
    if (d == 0.0 && std::isfinite(c) && c == std::trunc(c) && std::fabs(c) <= 100.0) {
        int64_t n = static_cast<int64_t>(c);
        uint64_t k = static_cast<uint64_t>(n >= 1 ? n : -n);
        ComplexParts z{1.0, 0.0}, p{a, b};
        while (k) {
            if (k & 1) z = cmul(z, p);
            k >>= 1;
            if (!k) break;
            p = cmul(p, p);
        }
        if (n >= 1) {
            result = z;
        } else if (std::fabs(z.im) <= std::fabs(z.re)) {
            // In this branch the real part is the larger one, so a zero here means that z is zero
            // altogether.
            if (z.re == 0.0) return PyError::zero_division();
            double t = z.im / z.re;
            double g = z.im * t + z.re;
            // Writing 0.0 - t instead of -t gives a positive zero when t is 0, so (2+0j) ** -1 has
            // the imaginary part 0.0 and not -0.0.
            result = {(1.0 + 0.0 * t) / g, (0.0 - t) / g};
        } else {
            // The reciprocal is scaled by the larger part so that no squares are formed that could
            // overflow. For z = 3+4j, t = 0.75 and g = 6.25, giving 0.12-0.16j.
            double t = z.re / z.im;
            double g = z.re * t + z.im;
            result = {(t * 1.0 + 0.0) / g, (t * 0.0 - 1.0) / g};
        }
    } else if (c == 0.0 && d == 0.0) {
        result = {1.0, 0.0};
    } else if (a == 0.0 && b == 0.0) {
        // A zero base has a power only for a real exponent that is not negative.
        if (c < 0.0 || d != 0.0) return PyError::zero_division();
        result = {0.0, 0.0};
    } else {
        // Polar form: the magnitude is m^c * e^(-d * theta) and the angle c * theta + d * log(m).
        // For 1j ** 0.5, m is 1 and phi is pi/4, giving about 0.707+0.707j.
        double m = std::hypot(a, b);
        double L = float_pow(m, c);
        double theta = std::atan2(b, a);
        double phi = c * theta;
        if (d != 0.0) {
            L = L / float_exp(theta * d);
            phi = phi + d * float_log(m);
        }
        result = {L * std::cos(phi), L * std::sin(phi)};
    }
    // Only finite operands can overflow; an infinity or NaN that was passed in may show up in the
    // result without an error.
    if (std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
        !(std::isfinite(result.re) && std::isfinite(result.im)))
        return PyError::overflow();
    return result;
}

PyResult<PyValue> float_pow_checked(double x, double y) {
    // The order of these tests matters: nan ** 0.0 is 1.0 because the zero exponent is seen first,
    // and 1.0 ** nan is 1.0 although y is NaN.
    if (y == 0.0) return PyValue::floating(1.0);
    if (std::isnan(x)) return PyValue::floating(x);
    if (std::isnan(y)) return PyValue::floating(x == 1.0 ? 1.0 : y);
    if (std::isfinite(y) && y < 0.0 && x == 0.0) return PyError::zero_division();
    // Negative infinity is no negative base of a root: (-inf) ** 0.5 is inf and (-inf) ** -0.5 is 0.0.
    if (std::isfinite(y) && std::isfinite(x) && x < 0.0 && y != std::trunc(y)) {
        // For (-8.0) ** (1/3) the magnitude is 2 and the angle pi/3, so the result is about
        // 1+1.732j.
        QN_TRY(ComplexParts c, complex_pow({x, 0.0}, {y, 0.0}));
        return PyValue::complex(c.re, c.im);
    }
    double r = float_pow(x, y);
    if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return PyError::overflow();
    return PyValue::floating(r);
}

PyResult<PyValue> value_pow(const PyValue& x, const PyValue& y) {
    if (x.is(Kind::Float) && y.is(Kind::Float)) return float_pow_checked(x.as_float(), y.as_float());
    if (is_small_int(x) && is_small_int(y)) {
        int64_t b = small_int(x), e = small_int(y);
        // Negative exponents leave the integers: 2 ** -1 is the float 0.5.
        if (e < 0) {
            if (b == 0) return PyError::zero_division();
            return float_pow_checked(static_cast<double>(b), static_cast<double>(e));
        }
        return small_int_pow(b, e);
    }
    if ((x.is(Kind::Mpf) || y.is(Kind::Mpf)) && !x.is(Kind::Complex) && !y.is(Kind::Complex)) {
        // An empty answer means the hook does not handle this pair, and the later cases get their
        // turn.
        if (auto r = mpf_binary_op(x, y, "**")) return std::move(*r);
    }
    if (is_symbolic(x) || is_symbolic(y)) {
        if (auto r = expr_binary_op(x, y, "**")) return std::move(*r);
    }
    if (auto ops = complex_operands(x, y)) {
        QN_TRY(ComplexParts c, complex_pow(ops->first, ops->second));
        return PyValue::complex(c.re, c.im);
    }
    if (x.is(Kind::Fraction) || y.is(Kind::Fraction)) {
        auto float_base = [](const PyValue& v) { return is_real_number(v) || v.is(Kind::Fraction); };
        std::optional<int64_t> e;
        if (is_small_int(y)) {
            e = small_int(y);
        } else if (y.is(Kind::Fraction) && y.fraction().get_den() == 1) {
            if (!mpz_fits_slong_p(y.fraction().get_num_mpz_t())) return beyond_64_bits();
            e = mpz_get_si(y.fraction().get_num_mpz_t());
        }
        // No 64-bit integer exponent was found, as with a real fraction, a float or a big int, so
        // the result is a float: Fraction(4, 1) ** Fraction(1, 2) is 2.0.
        if (!e) {
            if (float_base(x)) return float_power(x, y);
            return unsupported_operand("**");
        }
        if (is_integer(x)) {
            // y is a Fraction with denominator 1 here. Passing it on as a plain integer ends the
            // recursion after one step and keeps the result an integer; a negative exponent stays
            // exact below, so 2 ** Fraction(-3, 1) is Fraction(1, 8) while 2 ** -3 is 0.125.
            if (*e >= 0) return value_pow(x, PyValue::integer(*e));
            QN_TRY(mpq_class q, exact_power(*value_exact_rational(x), *e));
            return fraction_value(std::move(q));
        }
        if (x.is(Kind::Float) || x.is(Kind::Mpf)) return float_power(x, y);
        if (x.is(Kind::Fraction)) {
            QN_TRY(mpq_class q, exact_power(x.fraction(), *e));
            return fraction_value(std::move(q));
        }
        return unsupported_operand("**");
    }
    if ((x.is(Kind::BigInt) || y.is(Kind::BigInt)) && is_integer(x) && is_integer(y)) {
        mpz_class base = *value_to_mpz(x), ex = *value_to_mpz(y);
        if (sgn(ex) < 0) return float_power(x, y);
        // Bases 0, 1 and -1 are answered before the exponent has to fit an unsigned long, so (-1)
        // ** (2 ** 70) is still 1.
        if (sgn(base) == 0) return PyValue::integer(0);
        if (base == 1) return PyValue::integer(1);
        if (base == -1) return PyValue::integer(mpz_odd_p(ex.get_mpz_t()) ? -1 : 1);
        if (!mpz_fits_ulong_p(ex.get_mpz_t())) return beyond_64_bits();
        return bigint_pow(base, mpz_get_ui(ex.get_mpz_t()));
    }
    if (is_real_number(x) && is_real_number(y)) return float_power(x, y);
    return unsupported_operand("**");
}

}  // namespace qn
