// Numeric conversions, operand forms, the integer of a double, the magnitude of
// a complex number, the exact rationals of doubles and decimal texts, and the
// work-budget error.
#include <bit>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include "py/hooks.h"
#include "py/py.h"
#include "pysym.h"

namespace qn {

PyError work_limit_error() { return PyError::unsupported("work limit"); }

bool work_checkpoint(WorkBudget& b) {
    constexpr uint64_t kStepsBetweenClockReads = 4096;
    if (b.counter > b.cap) return false;
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    if (now >= b.deadline_ns) return false;
    b.limit = b.cap - b.counter < kStepsBetweenClockReads ? b.cap : b.counter + kStepsBetweenClockReads;
    return true;
}

// ---------------------------------------------------------------- integers and rationals to double

namespace {

// Nearest double of the non-negative integer a times 2^-s (s may be any sign),
// given that the exact value lies in [2^54, 2^56) after the caller's scaling,
// or of the 53..56-bit quotient q0 with a sticky flag for a non-zero remainder.
// q0 * 2^-s is the truncated value; sticky says whether anything was cut off.
double round_scaled(const mpz_class& q0, long s, bool sticky) {
    long nb = static_cast<long>(mpz_sizeinbase(q0.get_mpz_t(), 2));
    long top_exp = nb - 1 - s;                                   // binary exponent of the value
    long ulp_exp = std::max(top_exp - 52, long{-1074});          // exponent of the last kept bit
    long k = ulp_exp + s;                                        // low bits of q0 to drop
    mpz_class m;
    if (k <= 0) {
        // Nothing to drop (cannot happen with the callers' scaling, kept for safety).
        m = q0;
        mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(-k));
    } else if (k > nb + 1) {
        return 0.0;  // far below half of the smallest subnormal
    } else {
        mpz_fdiv_q_2exp(m.get_mpz_t(), q0.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
        // The dropped part compared with one half of the last kept bit.
        bool half_bit = mpz_tstbit(q0.get_mpz_t(), static_cast<mp_bitcnt_t>(k - 1));
        bool below = sticky || (k >= 2 && mpz_scan1(q0.get_mpz_t(), 0) < static_cast<mp_bitcnt_t>(k - 1));
        if (half_bit && (below || mpz_odd_p(m.get_mpz_t()))) m += 1;
    }
    // m has at most 54 bits here.
    double dm = static_cast<double>(mpz_get_ui(m.get_mpz_t()));
    return std::ldexp(dm, static_cast<int>(ulp_exp));
}

}  // namespace

double bigint_to_double(const mpz_class& n) {
    int sign = sgn(n);
    if (sign == 0) return 0.0;
    size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
    double mag;
    if (bits <= 64) {
        mpz_class a = abs(n);
        mag = static_cast<double>(static_cast<uint64_t>(mpz_get_ui(a.get_mpz_t())));
    } else if (bits > 1025) {
        mag = std::numeric_limits<double>::infinity();
    } else {
        // The 64 most significant bits with a sticky bit for everything below.
        mpz_class a = abs(n);
        mp_bitcnt_t below = bits - 64;
        mpz_class top;
        mpz_fdiv_q_2exp(top.get_mpz_t(), a.get_mpz_t(), below);
        uint64_t t = mpz_get_ui(top.get_mpz_t());
        if (mpz_scan1(a.get_mpz_t(), 0) < below) t |= 1;
        mag = std::ldexp(static_cast<double>(t), static_cast<int>(below));
    }
    return sign < 0 ? -mag : mag;
}

double rational_to_double(const mpq_class& r) {
    int sign = sgn(r);
    if (sign == 0) return 0.0;
    const mpz_class a = abs(r.get_num());
    const mpz_class& b = r.get_den();
    long d = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 2));
    double mag;
    if (d > 1100) {
        mag = std::numeric_limits<double>::infinity();
    } else if (d < -1100) {
        mag = 0.0;
    } else {
        long s = 55 - d;  // the quotient a * 2^s / b lies in [2^54, 2^56)
        mpz_class num = a, den = b, q, rem;
        if (s >= 0) mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(s));
        else mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), static_cast<mp_bitcnt_t>(-s));
        mpz_tdiv_qr(q.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        mag = round_scaled(q, s, sgn(rem) != 0);
    }
    return sign < 0 ? -mag : mag;
}

// ---------------------------------------------------------------- conversions

PyResult<double> value_to_float(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Float: return v.as_float();
        case Kind::Int: return static_cast<double>(v.as_int());
        case Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
        case Kind::BigInt: {
            double d = bigint_to_double(v.bigint());
            if (std::isinf(d)) return PyError::overflow();
            return d;
        }
        case Kind::Fraction: {
            double d = rational_to_double(v.fraction());
            if (std::isinf(d)) return PyError::overflow();
            return d;
        }
        case Kind::Expr: {
            auto d = expr_evaluate(v, SymEnv{});
            if (!d) return PyError::type("Cannot convert expression to float");
            return *d;
        }
        case Kind::Mpf: return mpf_value_to_float(v);
        default: return PyError::type("a number is required");
    }
}

std::optional<ComplexParts> value_to_complex(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Complex: return ComplexParts{v.real(), v.imag()};
        case Kind::Bool: case Kind::Int: case Kind::BigInt: case Kind::Float: case Kind::Fraction:
        case Kind::Mpf: case Kind::Expr: {
            auto d = value_to_float(v);
            if (!d) return std::nullopt;
            return ComplexParts{*d, 0.0};
        }
        default: return std::nullopt;
    }
}

PyValue int_from_bigint(mpz_class n) {
    if (mpz_fits_slong_p(n.get_mpz_t())) return PyValue::integer(mpz_get_si(n.get_mpz_t()));
    return PyValue::adopt(Kind::BigInt, new BigIntObj(std::move(n)));
}

PyValue int_from_bigint_ref(const mpz_class& n) {
    if (mpz_fits_slong_p(n.get_mpz_t())) return PyValue::integer(mpz_get_si(n.get_mpz_t()));
    return PyValue::adopt(Kind::BigInt, new BigIntObj(n));
}

PyValue fraction_value(mpq_class r) { return PyValue::adopt(Kind::Fraction, new FractionObj(std::move(r))); }

std::optional<mpz_class> value_to_mpz(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool: return mpz_class(v.as_bool() ? 1 : 0);
        case Kind::Int: return mpz_class(static_cast<long>(v.as_int()));
        case Kind::BigInt: return v.bigint();
        default: return std::nullopt;
    }
}

std::optional<mpq_class> value_exact_rational(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool: case Kind::Int: case Kind::BigInt: return mpq_class(*value_to_mpz(v));
        case Kind::Fraction: return v.fraction();
        case Kind::Float: {
            double x = v.as_float();
            if (!std::isfinite(x)) return std::nullopt;
            mpq_class q;
            mpq_set_d(q.get_mpq_t(), x);  // exact for every finite double
            return q;
        }
        default: return std::nullopt;
    }
}

// ---------------------------------------------------------------- operand forms

namespace {
bool is_intlike(const PyValue& v) { return v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt); }
}  // namespace

std::optional<std::pair<mpz_class, mpz_class>> bigint_operands(const PyValue& a, const PyValue& b) {
    if (!(a.is(Kind::BigInt) || b.is(Kind::BigInt)) || !is_intlike(a) || !is_intlike(b)) return std::nullopt;
    return std::pair{*value_to_mpz(a), *value_to_mpz(b)};
}

std::optional<std::pair<ComplexParts, ComplexParts>> complex_operands(const PyValue& a, const PyValue& b) {
    if (!a.is(Kind::Complex) && !b.is(Kind::Complex)) return std::nullopt;
    auto ca = value_to_complex(a);
    if (!ca) return std::nullopt;
    auto cb = value_to_complex(b);
    if (!cb) return std::nullopt;
    return std::pair{*ca, *cb};
}

std::optional<std::pair<mpq_class, mpq_class>> fraction_operands(const PyValue& a, const PyValue& b) {
    if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return std::nullopt;
    auto ok = [](const PyValue& v) { return is_intlike(v) || v.is(Kind::Fraction); };
    if (!ok(a) || !ok(b)) return std::nullopt;
    return std::pair{*value_exact_rational(a), *value_exact_rational(b)};
}

std::optional<std::pair<double, double>> fraction_float_operands(const PyValue& a, const PyValue& b) {
    bool fit = (a.is(Kind::Fraction) && b.is(Kind::Float)) || (a.is(Kind::Float) && b.is(Kind::Fraction));
    if (!fit) return std::nullopt;
    auto x = value_to_float(a);
    if (!x) return std::nullopt;
    auto y = value_to_float(b);
    if (!y) return std::nullopt;
    return std::pair{*x, *y};
}

// ---------------------------------------------------------------- complex magnitude

namespace {

// Magnitude of (x, y) with x, y >= 0 finite and max(x, y) a normal number.
double magnitude_normal(double x, double y) {
    double m = std::max(x, y);
    int e = std::ilogb(m);  // binary exponent: m in [2^e, 2^(e+1))
    // Bring the larger part into [1, 2). 2^-e is representable for e in [-1022, 1023]
    // except e = -1022 .. handled below, so form it in two steps when needed.
    double sx = x, sy = y;
    if (e > 1000 || e < -1000) {
        int h = e / 2;
        sx = std::ldexp(std::ldexp(sx, -h), -(e - h));
        sy = std::ldexp(std::ldexp(sy, -h), -(e - h));
    } else {
        double f = std::ldexp(1.0, -e);
        sx *= f;
        sy *= f;
    }
    // Squares with their rounding errors, summed in double-double.
    double x2 = sx * sx, x2e = std::fma(sx, sx, -x2);
    double y2 = sy * sy, y2e = std::fma(sy, sy, -y2);
    double hi = x2 + y2;
    double bv = hi - x2;
    double se = (x2 - (hi - bv)) + (y2 - bv);
    double lo = se + x2e + y2e;
    double r = std::sqrt(hi + lo);
    // One Newton step on r^2 = hi + lo with r^2 formed exactly.
    double rr = r * r, rre = std::fma(r, r, -rr);
    double resid = ((hi - rr) - rre) + lo;
    r += resid / (2.0 * r);
    return std::ldexp(r, e);
}

}  // namespace

double complex_abs(double re, double im) {
    double x = std::fabs(re), y = std::fabs(im);
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    double m = std::max(x, y);
    if (m == 0.0) return 0.0;
    if (m < DBL_MIN) {
        const double up = 0x1p1022, down = 0x1p-1022;
        return magnitude_normal(x * up, y * up) * down;
    }
    return magnitude_normal(x, y);
}

// ---------------------------------------------------------------- integer of a double

PyValue float_to_int(double x) {
    if (!std::isfinite(x)) return PyValue::integer(0);  // callers reject these first
    if (std::fabs(x) < 9.2e18) return PyValue::integer(static_cast<int64_t>(std::trunc(x)));
    mpz_class n;
    mpz_set_d(n.get_mpz_t(), std::trunc(x));  // exact: |x| >= 2^53 is an integer
    return int_from_bigint(std::move(n));
}

}  // namespace qn
