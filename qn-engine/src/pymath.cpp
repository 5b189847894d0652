// Double-precision kernels of the math module. Every line here is a fixed
// sequence of IEEE operations (the build forbids contraction), so results are
// the same double on every platform that rounds to nearest.
#include "pymath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qn {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }
inline double from_bits(uint64_t b) { return std::bit_cast<double>(b); }
// Holds the sign, the exponent and the top 20 mantissa bits. With the sign cleared, these words
// order like the magnitudes, which is why the kernels compare them with hex thresholds.
inline int32_t high_word(double x) { return static_cast<int32_t>(bits_of(x) >> 32); }
inline uint32_t low_word(double x) { return static_cast<uint32_t>(bits_of(x)); }
inline double with_high_word(double x, uint32_t hi) {
    return from_bits((static_cast<uint64_t>(hi) << 32) | low_word(x));
}
// Adds k to the binary exponent of a normal double whose result stays normal.
inline double add_to_exponent(double y, int k) {
    // Going through int64_t sign-extends k, so a negative k wraps around to a subtraction: k = -1
    // takes one from the exponent field and halves y.
    return from_bits(bits_of(y) + (static_cast<uint64_t>(static_cast<int64_t>(k)) << 52));
}

}  // namespace

// ---------------------------------------------------------------- exp, log, log2, pow

// These four are the C library's: glibc (2.28 and later) ships exactly the
// published table-driven algorithms, tables and error bounds, and a table of
// hard cases in the tests checks the agreement bit for bit.
double float_exp(double x) { return std::exp(x); }
double float_log(double x) { return std::log(x); }
double float_log2(double x) { return std::log2(x); }
double float_pow(double x, double y) { return std::pow(x, y); }

// ---------------------------------------------------------------- expm1

double float_expm1(double x) {
    // Writes x as k ln 2 + r with r near zero, approximates expm1(r) by a rational function, then
    // scales by 2^k. ln 2 is split into a high and a low part so that the reduction keeps more
    // bits than one double holds.
    constexpr double o_threshold = 7.09782712893383973096e+02;
    constexpr double ln2_hi = 6.93147180369123816490e-01;
    constexpr double ln2_lo = 1.90821492927058770002e-10;
    constexpr double invln2 = 1.44269504088896338700e+00;
    constexpr double Q1 = -3.33333333333331316428e-02;
    constexpr double Q2 = 1.58730158725481460165e-03;
    constexpr double Q3 = -7.93650757867487942473e-05;
    constexpr double Q4 = 4.00821782732936239552e-06;
    constexpr double Q5 = -2.01099218183624371326e-07;

    uint32_t hx = static_cast<uint32_t>(high_word(x));
    const bool negative = (hx & 0x80000000u) != 0;
    hx &= 0x7fffffffu;

    // Huge and non-finite arguments.
    if (hx >= 0x4043687Au) {  // |x| >= 56 ln 2
        if (std::isnan(x)) return x + x;
        if (!negative) {
            if (std::isinf(x) || x > o_threshold) return kInf;
        } else {
            // exp(x) is below 2^-56 here and vanishes beside 1; negative infinity takes this path
            // too. Positive arguments up to o_threshold go on to the general reduction.
            return -1.0;
        }
    }

    double hi, lo, c = 0.0;
    int k;
    if (hx > 0x3fd62e42u) {  // |x| > 0.5 ln 2
        if (hx < 0x3FF0A2B2u) {  // and |x| < 1.5 ln 2
            if (!negative) {
                // With k = 1 or -1 the reduction is a plain subtraction or addition, with no
                // multiplication and no rounding to an integer.
                hi = x - ln2_hi;
                lo = ln2_lo;
                k = 1;
            } else {
                hi = x + ln2_hi;
                lo = -ln2_lo;
                k = -1;
            }
        } else {
            // Adding half with the sign of x and truncating rounds to the nearest integer: x = 10
            // gives 14.43 + 0.5, so k = 14 and a remainder of about 0.296.
            double kf = std::fma(invln2, x, negative ? -0.5 : 0.5);
            kf = std::trunc(kf);
            if (kf > 2147483647.0) kf = 2147483647.0;
            if (kf < -2147483648.0) kf = -2147483648.0;
            k = static_cast<int>(kf);
            const double t = k;
            hi = std::fma(-t, ln2_hi, x);  // t * ln2_hi is exact here
            lo = t * ln2_lo;
        }
        x = hi - lo;
        // Recovers what rounding hi - lo lost, so that x + c stands for the reduced argument; e
        // absorbs it further down.
        c = (hi - x) - lo;
    } else if (hx < 0x3c900000u) {  // |x| < 2^-54
        // The next series term, x * x / 2, is too small to change x, and returning x itself keeps
        // the sign of zero.
        return x;
    } else {
        k = 0;
    }

    // x is now in the primary range.
    const double hfx = 0.5 * x;
    const double hxs = x * hfx;
    const double r1 = std::fma(hxs, std::fma(hxs, std::fma(hxs, std::fma(hxs, std::fma(hxs, Q5, Q4), Q3), Q2), Q1), 1.0);
    double t = std::fma(-r1, hfx, 3.0);
    double e = hxs * ((r1 - t) / std::fma(-x, t, 6.0));
    if (k == 0) return x - std::fma(x, e, -hxs);  // c is 0
    // From here e includes the correction c, and once hxs is taken off, expm1 of the reduced
    // argument is x - e. Each case below computes 2^k * (1 + (x - e)) - 1 in the order that loses
    // the fewest bits.
    e = std::fma(x, e - c, -c);
    e -= hxs;
    if (k == -1) return 0.5 * (x - e) - 0.5;
    if (k == 1) {
        // Same value as the line below, but x + 0.5 is exact for x in this range, which avoids
        // cancellation against 1.
        if (x < -0.25) return -2.0 * (e - (x + 0.5));
        return 1.0 + 2.0 * (x - e);
    }
    double y;
    // For k <= -2, exp(x) is at most about 0.36, so subtracting 1 at the end costs no precision.
    // At the other end, k = 1024 only occurs with a negative reduced x, so y is below 1 and the
    // exponent addition stays finite.
    if (k <= -2 || k > 56) {  // exp(x) - 1 is exp(x) to double precision
        y = 1.0 - (e - x);
        y = add_to_exponent(y, k);
        return y - 1.0;
    }
    if (k < 20) {
        // Folds the final -1 into the sum before scaling: k = 2 gives the high word 0x3fe80000,
        // which is 0.75.
        t = from_bits(static_cast<uint64_t>(0x3ff00000u - (0x200000u >> k)) << 32);  // 1 - 2^-k
        y = t - (e - x);
        y = add_to_exponent(y, k);
    } else {
        // 1 - 2^-k no longer fits the 20 mantissa bits of the high word, so 2^-k joins the small
        // terms first and 1 is added afterwards.
        t = from_bits(static_cast<uint64_t>((0x3ff - k) << 20) << 32);  // 2^-k
        y = x - (e + t);
        y += 1.0;
        y = add_to_exponent(y, k);
    }
    return y;
}

// ---------------------------------------------------------------- hyperbolic functions

double float_sinh(double x) {
    if (!std::isfinite(x)) return x + x;
    // Carries both the sign and the factor one half, so the rest works on the magnitude alone.
    const double h = std::signbit(x) ? -0.5 : 0.5;
    const double a = std::fabs(x);
    const uint32_t w = static_cast<uint32_t>(high_word(a));
    if (w < 0x40360000u) {  // |x| < 22
        if (w < 0x3e300000u) return x;  // |x| < 2^-28
        const double t = float_expm1(a);
        // Equal in algebra to the line below, t + t / (t + 1), but arranged so that the small
        // correction is subtracted from 2t when a is below 1.
        if (w < 0x3ff00000u) return h * (2.0 * t - t * t / (t + 1.0));
        return h * (t + t / (t + 1.0));
    }
    // exp(-a) is too small to matter from 22 up, and exp(a) itself still fits below this bound.
    if (w < 0x40862E42u) return h * float_exp(a);
    // In this narrow band, about 709.78 to 710.476, exp(a) can overflow although sinh does not.
    // Multiplying by h before the second factor t keeps the product finite.
    if (bits_of(a) <= 0x408633CE8FB9F87Dull) {
        const double t = float_exp(a / 2);
        return (h * t) * t;
    }
    // Overflows on purpose, giving infinity with the sign of x.
    return x * 1e307;
}

double float_cosh(double x) {
    const double a = std::fabs(x);
    const uint32_t w = static_cast<uint32_t>(high_word(a));
    if (w >= 0x40360000u) {  // a >= 22 (and NaN, infinities)
        if (a < 709.7822265625) return 0.5 * float_exp(a);
        // Compares whole bit patterns, which order like the values for non-negative doubles. NaN
        // and infinity land here as well and are sorted out first.
        if (!(bits_of(a) <= 0x408633CE8FB9F87Dull)) {
            if (!std::isfinite(x)) return x * x;
            return kInf;
        }
        const double t = float_exp(a / 2);
        // Evaluated left to right, so the halving happens before the product can overflow.
        return 0.5 * t * t;
    }
    if (w > 0x3FD62E42u) {  // a > 0.5 ln 2
        const double t = float_exp(a);
        return 0.5 / t + t * 0.5;
    }
    if (w < 0x3c800000u) return 1.0;  // a < 2^-55
    const double t = float_expm1(a);
    // Built on expm1 so that the small excess over 1 is computed on its own and added last.
    return 1.0 + t * t / ((t + 1.0) * 2.0);
}

double float_tanh(double x) {
    if (std::isnan(x)) return x + x;
    if (std::isinf(x)) return x > 0 ? 1.0 / x + 1.0 : 1.0 / x - 1.0;
    const double a = std::fabs(x);
    const uint32_t w = static_cast<uint32_t>(high_word(a));
    double z;
    if (w >= 0x40360000u) {  // a >= 22
        z = 1.0;
    } else {
        // Returns x rather than 0.0 so that -0.0 keeps its sign.
        if (x == 0.0) return x;
        if (w < 0x3c800000u) return x * (1.0 + x);  // a < 2^-55
        if (w >= 0x3ff00000u) {  // a >= 1
            const double t = float_expm1(2.0 * a);
            // With t = exp(2a) - 1, tanh is t / (t + 2); writing it as 1 minus a small term suits
            // results close to 1.
            z = 1.0 - 2.0 / (t + 2.0);
        } else {
            const double t = float_expm1(-2.0 * a);
            // Here t = exp(-2a) - 1 is negative, so -t makes z positive: a = 0.5 gives 0.632 /
            // 1.368 = 0.462.
            z = -t / (t + 2.0);
        }
    }
    return std::signbit(x) ? -z : z;
}

// ---------------------------------------------------------------- log10, log1p

double log10_kernel(double x) {
    // Splits x into 2^k * m and adds k log10(2) to log10(m). For 1000, k = 9 and m = 1.953125,
    // giving 2.70927 + 0.29073 = 3.
    constexpr double log10_2hi = 0.30102999566361177;
    constexpr double log10_2lo = 3.694239077158931e-13;
    constexpr double ivln10 = 0.4342944819032518;

    int64_t b = static_cast<int64_t>(bits_of(x));
    int64_t bias = 1023;
    if (b < (int64_t{1} << 52)) {  // zero, subnormal or negative
        // Comes before the sign test because the bits of -0.0 are negative as an integer.
        if (x == 0.0) return -kInf;
        if (b < 0) return kNaN;
        // Scaling by 2^54 makes a subnormal normal; the bias rises by the same 54, from 1023 to
        // 1077, to cancel it.
        x *= 0x1p54;
        b = static_cast<int64_t>(bits_of(x));
        bias = 1077;
    }
    if (b > 0x7fefffffffffffffLL) return x + x;  // +infinity or NaN
    int64_t k = (b >> 52) - bias;
    uint64_t mexp = 1023;
    // For x below 1, m is taken from [0.5, 1) and k goes up by one, so both terms are zero or
    // negative and cannot cancel. For 0.9 this gives k = 0 and m = 0.9 instead of -0.301 + 0.255.
    if (k < 0) {
        mexp = 1022;
        k = k + 1;
    }
    const double m = from_bits((static_cast<uint64_t>(b) & 0x000fffffffffffffull) | (mexp << 52));
    const double kd = static_cast<double>(k);
    // The small terms are summed first and the large one added last, to keep their low bits.
    return kd * log10_2hi + (float_log(m) * ivln10 + kd * log10_2lo);
}

double log1p_kernel(double x) {
    constexpr double ln2_hi = 0.6931471803691238;
    constexpr double ln2_lo = 1.9082149292705877e-10;
    constexpr double Lp1 = 0.6666666666666735;
    constexpr double Lp2 = 0.3999999999940942;
    constexpr double Lp3 = 0.2857142874366239;
    constexpr double Lp4 = 0.22222198432149784;
    constexpr double Lp5 = 0.1818357216161805;
    constexpr double Lp6 = 0.15313837699209373;
    constexpr double Lp7 = 0.14798198605116586;

    const int32_t hx = high_word(x);
    const int32_t habs = hx & 0x7fffffff;

    int k = 1;
    double f = 0.0, hfsq = 0.0, c = 0.0;
    bool reduced = true;  // false: k = 0 and f = x, straight to the series
    // hx is signed, so this branch takes every negative x as well as positive x below about
    // 0.4142, which is sqrt(2) - 1.
    if (hx < 0x3fda827a) {
        if (habs >= 0x3ff00000) {  // x <= -1, or a negative NaN
            if (x == -1.0) return -kInf;
            return kNaN;
        }
        if (habs < 0x3e200000) {  // |x| < 2^-29
            if (habs < 0x3c900000) return x;
            return x * x * (-0.5) + x;
        }
        const uint32_t uhx = static_cast<uint32_t>(hx);
        // As unsigned words this range covers the remaining positive x and negative x down to
        // about -0.2929. There 1 + x already lies between about sqrt(1/2) and sqrt(2), so no power
        // of two is split off.
        if (uhx >= 1u && uhx <= 0xbfd2bec3u) {
            k = 0;
            f = x;
            c = 0.0;
            reduced = false;
        }
    } else if (hx >= 0x7ff00000) {
        return x + x;
    }

    if (reduced) {
        double u;
        if (x < 0x1p53) {
            // 1 + x may round; c recovers the lost part, subtracting in the order that suits the
            // size of u, and is then made relative to u. From 2^53 up the 1 is simply dropped.
            u = 1.0 + x;
            if (u >= 2.0)
                c = (x - u) + 1.0;
            else
                c = x - (u + (-1.0));
            c = c / u;
        } else {
            u = x;
            c = 0.0;
        }
        const uint32_t hiu = static_cast<uint32_t>(high_word(u));
        const int e = static_cast<int>((hiu >> 20) & 0x7ff);
        uint32_t hu = hiu & 0x000fffffu;
        // Normalizes u to between about sqrt(1/2) and sqrt(2), so f stays small. For x = 2, u = 3
        // has mantissa 1.5, so k = 2, u = 0.75 and f = -0.25.
        if (hu < 0x6a09e) {
            k = e - 1023;
            u = with_high_word(u, hu | 0x3ff00000u);
        } else {
            k = e - 1022;
            u = with_high_word(u, hu | 0x3fe00000u);
            // Turns hu into a distance from the next power of two, so the hu == 0 test catches u
            // close to 1 from below as well as from above.
            hu = (0x00100000u - hu) >> 2;
        }
        f = u - 1.0;
        hfsq = (0.5 * f) * f;
        if (hu == 0) {  // |f| < 2^-20
            const double kd = k;
            if (f == 0.0) {
                if (k == 0) return 0.0;
                return kd * ln2_hi + (c + kd * ln2_lo);
            }
            // A short series, f*f/2 - f*f*f/3, is enough for so small an f.
            const double R = (-0.6666666666666666 * f + 1.0) * hfsq;
            if (k == 0) return f - R;
            return kd * ln2_hi - ((R - (c + kd * ln2_lo)) - f);
        }
    } else {
        hfsq = (0.5 * x) * x;
    }

    // Substituting s = f / (2 + f) leaves a series in even powers of s, with log(1 + f) = f - hfsq
    // + s * (hfsq + R).
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double z6 = z2 * z4;
    // The grouping is part of the result: regrouping the terms can change the last bit.
    const double R = ((z * Lp1 + z2 * (Lp2 + z * Lp3)) + z4 * (Lp4 + z * Lp5)) + z6 * (Lp6 + z * Lp7);
    if (k == 0) return f - (hfsq - s * (hfsq + R));
    const double kd = k;
    return kd * ln2_hi - ((hfsq - ((c + kd * ln2_lo) + s * (hfsq + R))) - f);
}

double log_by_name(std::string_view name, double x) {
    if (name == "log10") return log10_kernel(x);
    if (name == "log") return float_log(x);
    // Any name other than "log10" and "log" ends up here, so callers must pass only the three
    // known names.
    return float_log2(x);
}

// ---------------------------------------------------------------- gamma, lgamma

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kLanczosG = 6.024680040776729583740234375;
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;

// Both coefficient tables run from the constant term up to the 12th power; lanczos_sum relies on
// that order.
constexpr double kLanczosNum[13] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721,  6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};
// The expanded product x(x + 1)...(x + 11), hence 11! = 39916800 for the first power and 66 for
// the 11th.
constexpr double kLanczosDen[13] = {
    0.0,        39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0,  357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// (n - 1)! for n = 1 .. 23, exact in doubles through 22!.
constexpr double kGammaIntegral[23] = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

}  // namespace

double lanczos_sum(double x) {
    double num = 0.0, den = 0.0;
    if (x < 5.0) {
        for (int i = 12; i >= 0; --i) {
            num = num * x + kLanczosNum[i];
            den = den * x + kLanczosDen[i];
        }
    } else {
        // Divides numerator and denominator alike by x^12, which leaves the ratio unchanged while
        // avoiding large powers of x.
        for (int i = 0; i <= 12; ++i) {
            num = num / x + kLanczosNum[i];
            den = den / x + kLanczosDen[i];
        }
    }
    return num / den;
}

double sin_pi(double x) {
    // fmod is exact, so no precision is lost before the multiplication by pi. x must be finite,
    // because NaN could not be converted to n.
    const double y = std::fmod(std::fabs(x), 2.0);
    // Picks the nearest multiple of one half, so sin or cos only sees an angle within pi/4 of
    // zero: 1.75 gives n = 4 and sin(-pi/4).
    const int n = static_cast<int>(std::round(2.0 * y));
    double r;
    switch (n) {
        case 0: r = std::sin(kPi * y); break;
        case 1: r = std::cos(kPi * (y - 0.5)); break;
        case 2: r = std::sin(kPi * (1.0 - y)); break;  // not -sin(pi (y - 1)): keeps +0.0 at y = 1
        case 3: r = -std::cos(kPi * (y - 1.5)); break;
        default: r = std::sin(kPi * (y - 2.0)); break;
    }
    return std::copysign(1.0, x) * r;
}

GammaResult math_gamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isinf(x) && x < 0) return GammaResult::domain();
        return GammaResult::ok(x);
    }
    if (x == 0.0) return GammaResult::domain();
    if (x == std::trunc(x)) {
        if (x < 0.0) return GammaResult::domain();
        // The table starts at gamma(1), hence the offset: x = 5 reads index 4, which is 24.
        if (x <= 23.0) return GammaResult::ok(kGammaIntegral[static_cast<int>(x) - 1]);
    }
    const double a = std::fabs(x);
    if (a < 1e-20) {
        // Near zero gamma(x) behaves like 1/x, which itself overflows for the tiniest subnormals.
        const double r = 1.0 / x;
        if (std::isinf(r)) return GammaResult::range();
        return GammaResult::ok(r);
    }
    if (a > 200.0) {
        // The magnitude underflows to zero, and dividing by sin_pi supplies the sign: -200.5 gives
        // -0.0. Negative integers, where the sine would be zero, have already left.
        if (x < 0.0) return GammaResult::ok(0.0 / sin_pi(x));
        return GammaResult::range();
    }
    const double y = a + kLanczosGMinusHalf;
    double z;
    if (a > kLanczosGMinusHalf)
        z = (y - a) - kLanczosGMinusHalf;
    else
        z = (y - kLanczosGMinusHalf) - a;
    z = z * kLanczosG / y;
    double r;
    if (x < 0.0) {
        // Reflection: gamma(-a) = -pi / (a * sin(pi a) * gamma(a)). Gamma(a) sits in the
        // denominator, so the correction is subtracted and the power divides.
        r = -kPi / sin_pi(a) / a * float_exp(y) / lanczos_sum(a);
        r = r - z * r;
        if (a < 140.0) {
            r = r / float_pow(y, a - 0.5);
        } else {
            const double s = float_pow(y, a / 2.0 - 0.25);
            r = r / s / s;
        }
    } else {
        r = lanczos_sum(a) / float_exp(y);
        r = r + z * r;
        if (a < 140.0) {
            r = r * float_pow(y, a - 0.5);
        } else {
            // The full power can overflow while gamma is still finite: at a = 170 it is near
            // 10^380. Two multiplications by its square root avoid that.
            const double s = float_pow(y, a / 2.0 - 0.25);
            r = r * s * s;
        }
    }
    if (std::isinf(r)) return GammaResult::range();
    return GammaResult::ok(r);
}

GammaResult math_lgamma(double x) {
    if (std::isnan(x)) return GammaResult::ok(x);
    if (std::isinf(x)) return GammaResult::ok(kInf);
    // gamma(1) and gamma(2) are both 1, so the logarithm is exactly zero; integers from 0 down are
    // poles.
    if (x == std::trunc(x) && x <= 2.0) {
        if (x <= 0.0) return GammaResult::domain();
        return GammaResult::ok(0.0);
    }
    const double a = std::fabs(x);
    if (a < 1e-20) return GammaResult::ok(-float_log(a));
    // The logarithm of the Lanczos formula used in math_gamma, summed term by term, so it stays
    // finite far beyond the point where gamma overflows.
    double r = float_log(lanczos_sum(a)) - kLanczosG + (a - 0.5) * (float_log(a + kLanczosG - 0.5) - 1.0);
    // The same reflection in logarithms; fabs drops the sign because the result is the log of the
    // magnitude of gamma.
    if (x < 0.0) r = kLogPi - float_log(std::fabs(sin_pi(a))) - float_log(a) - r;
    if (std::isinf(r)) return GammaResult::range();
    return GammaResult::ok(r);
}

}  // namespace qn
