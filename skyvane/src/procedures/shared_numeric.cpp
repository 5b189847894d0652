// Forms of a few formulas that keep their digits where the plain form loses
// them: the logarithm of a ratio next to 1 or beyond the doubles, the square
// root of a quotient whose value lies below the normal doubles, and products
// and quotients whose steps leave the doubles although their result does not.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "procedures/helpers.h"
#include "pymath.h"

namespace skyvane {

namespace {
// The smallest normal double, 2^-1022.
constexpr double kSmallestNormal = 2.2250738585072014e-308;
// log10(2).
constexpr double kLog10Of2 = 0.30102999566398120;
// The last result below the smallest double raised on this thread.
thread_local std::optional<TooSmall> t_too_small;
}  // namespace

Py log_ratio(const Py& a, const Py& b) {
    Py q = a / b;
    // Within 1/16 of 1 the rounding of the quotient is a large part of its
    // logarithm; a - b is exact there, so log1p of the difference keeps every digit.
    if (Py(0.9375) < q && q < Py(1.0625)) {
        Py d = a - b;
        return math::log1p(d / b);
    }
    // A quotient beyond the doubles, or below the normal ones, has lost its
    // value (or its digits) although its logarithm is an ordinary number.
    if (!static_cast<bool>(math::isfinite(q)) || q < Py(kSmallestNormal)) {
        Py log_a = math::log(a);
        return log_a - math::log(b);
    }
    return math::log(q);
}

Py log1p_minus_identity(const Py& u) {
    Py sum = 0.0;
    Py power = u * u;
    for (int n = 2; n <= 13; ++n) {
        Py term = power / Py(static_cast<double>(n));
        sum = n % 2 == 0 ? sum - term : sum + term;
        power = power * u;
    }
    return sum;
}

Py sqrt_quotient(const Py& a, const Py& b) {
    // A quotient below the normal doubles has lost digits (or every digit) to
    // underflow, and one beyond the largest its value, although its root is an
    // ordinary number: the quotient is kept apart from its power of two.
    return sqrt(Scaled(a) / Scaled(b)).value();
}

// ---------------------------------------------------------------- Scaled

Scaled Scaled::normal(double mantissa, long exponent) {
    if (mantissa == 0.0 || !std::isfinite(mantissa)) return Scaled(mantissa, 0);
    int e = 0;
    double m = std::frexp(mantissa, &e);  // exact
    return Scaled(m, exponent + e);
}

Scaled::Scaled(double x) { *this = normal(x, 0); }

Scaled::Scaled(const Py& x) : Scaled(to_float(x).value().as_float()) {}

Scaled operator+(const Scaled& a, const Scaled& b) {
    if (a.mantissa_ == 0.0 || !std::isfinite(a.mantissa_) || !std::isfinite(b.mantissa_)) {
        if (b.mantissa_ == 0.0 && std::isfinite(a.mantissa_)) return a;
        return b.mantissa_ == 0.0 ? a : (a.mantissa_ == 0.0 ? b : Scaled(a.mantissa_ + b.mantissa_, 0));
    }
    if (b.mantissa_ == 0.0) return a;
    // Both brought to the larger power of two; a part beyond 2^-1074 of the
    // larger is below the last bit of the sum.
    long top = a.exponent_ > b.exponent_ ? a.exponent_ : b.exponent_;
    auto shifted = [top](const Scaled& x) {
        long d = x.exponent_ - top;
        return d < -1100 ? 0.0 : std::ldexp(x.mantissa_, static_cast<int>(d));
    };
    return Scaled::normal(shifted(a) + shifted(b), top);
}

Scaled operator*(const Scaled& a, const Scaled& b) {
    return Scaled::normal(a.mantissa_ * b.mantissa_, a.exponent_ + b.exponent_);
}

Scaled operator/(const Scaled& a, const Scaled& b) {
    if (b.mantissa_ == 0.0) raise(qn::PyError::zero_division());
    return Scaled::normal(a.mantissa_ / b.mantissa_, a.exponent_ - b.exponent_);
}

Scaled sqrt(const Scaled& a) {
    if (a.mantissa_ < 0.0) raise(qn::math_domain_error());
    // An even power of two comes out of the root exactly.
    double m = a.mantissa_;
    long e = a.exponent_;
    if (e % 2 != 0) {
        m *= 2.0;
        e -= 1;
    }
    return Scaled::normal(std::sqrt(m), e / 2);
}

Py log(const Scaled& a) {
    Py plain = a.value();
    if (static_cast<bool>(math::isfinite(plain)) && Py(kSmallestNormal) <= plain) return math::log(plain);
    if (!(a.mantissa_ > 0.0) || !std::isfinite(a.mantissa_)) return math::log(plain);
    constexpr double kLn2 = 0.69314718055994531;
    return Py(std::log(a.mantissa_) + static_cast<double>(a.exponent_) * kLn2);
}

double Scaled::log10() const {
    return std::log10(std::fabs(mantissa_)) + static_cast<double>(exponent_) * kLog10Of2;
}

Py Scaled::value() const {
    if (mantissa_ == 0.0 || !std::isfinite(mantissa_)) return Py(mantissa_);
    // ldexp rounds once, into the subnormals where the value lies there.
    constexpr long kBeyond = 1 << 20;
    long e = exponent_ < -kBeyond ? -kBeyond : (exponent_ > kBeyond ? kBeyond : exponent_);
    return Py(std::ldexp(mantissa_, static_cast<int>(e)));
}

Py Scaled::value(std::string_view symbol) const {
    Py v = value();
    if (mantissa_ != 0.0 && std::isfinite(mantissa_) && v.value().as_float() == 0.0) raise_too_small(symbol, log10());
    return v;
}

// ---------------------------------------------------------------- results below the doubles

void raise_too_small(std::string_view symbol, double exponent) {
    // An exponent past a million is no size a reader can use (e^-1e300): none is given.
    if (!(exponent > -1e6)) exponent = -std::numeric_limits<double>::infinity();
    // The error's text is for a debug line only; the packer reads the record.
    qn::PyError error = qn::PyError::other("result below the smallest double: " + std::string(symbol));
    t_too_small = TooSmall{std::string(symbol), exponent, error};
    raise(std::move(error));
}

std::optional<TooSmall> take_too_small(const qn::PyError& e) {
    std::optional<TooSmall> record = std::move(t_too_small);
    t_too_small.reset();
    if (record && !(record->error == e)) return std::nullopt;
    return record;
}

}  // namespace skyvane
