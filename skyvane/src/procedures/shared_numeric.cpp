// Forms of a few formulas that keep their digits where the plain form loses
// them: the logarithm of a ratio next to 1, and the square root of a quotient
// whose value lies below the normal doubles.
#include "procedures/helpers.h"

namespace skyvane {

namespace {
// The smallest normal double, 2^-1022.
constexpr double kSmallestNormal = 2.2250738585072014e-308;
}  // namespace

Py log_ratio(const Py& a, const Py& b) {
    Py q = a / b;
    // Within 1/16 of 1 the rounding of the quotient is a large part of its
    // logarithm; a - b is exact there, so log1p of the difference keeps every digit.
    if (Py(0.9375) < q && q < Py(1.0625)) {
        Py d = a - b;
        return math::log1p(d / b);
    }
    return math::log(q);
}

Py sqrt_quotient(const Py& a, const Py& b) {
    Py q = a / b;
    // A quotient below the normal doubles has lost digits (or every digit) to
    // underflow, although its root is an ordinary number: take the roots first.
    if (Py(0.0) < a && Py(0.0) < b && q < Py(kSmallestNormal)) {
        Py ra = math::sqrt(a);
        Py rb = math::sqrt(b);
        return ra / rb;
    }
    return math::sqrt(q);
}

}  // namespace skyvane
