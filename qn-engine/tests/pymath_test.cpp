/*
 * Checks the floating-point kernels and the math module calls against stored tables, an
 * independent high-precision library and hand-written edge cases. The kernel table is read twice:
 * once to compare results bit for bit, and once to measure their distance from the value MPFR
 * computes. The module table turns each row into a runtime value, passes it to math_call and lets
 * check_result compare type, value or error with the expected text. Results are compared by bits,
 * so zeros of different sign count as different, with a tolerance in units in the last place where
 * exactness is not required. The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "py/py.h"
#include "tsv_table.h"
#include "pymath.h"

using namespace qn;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The three special values are matched by name, so NaN is the same constant throughout. Other text
// goes to strtod, which reads hexadecimal floats such as 0x1.8p1 (3.0) without decimal rounding.
double parse_hex(const std::string& s) {
    if (s == "nan") return kNaN;
    if (s == "inf") return kInf;
    if (s == "-inf") return -kInf;
    return std::strtod(s.c_str(), nullptr);
}

// Distance in units in the last place between two finite doubles of any sign.
uint64_t ulp_distance(double a, double b) {
    // Maps doubles to integers that rise in the same order, so neighbours differ by 1. A negative
    // double has a negative bit pattern that grows with its magnitude, hence the mirroring: -0.0
    // maps to 0, like 0.0, and the smallest negative subnormal maps to -1.
    auto ordered = [](double x) {
        const int64_t i = std::bit_cast<int64_t>(x);
        return i >= 0 ? i : std::numeric_limits<int64_t>::min() - i;
    };
    const int64_t x = ordered(a), y = ordered(b);
    // The subtraction is done unsigned because two large values of opposite sign are further apart
    // than int64_t can hold.
    return x > y ? static_cast<uint64_t>(x) - static_cast<uint64_t>(y)
                 : static_cast<uint64_t>(y) - static_cast<uint64_t>(x);
}

// Treats NaNs as equal whatever their payload, and otherwise compares bits, so 0.0 and -0.0 differ
// although == calls them equal.
bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Prints the exact hexadecimal form beside 17 significant digits, enough to tell neighbouring
// doubles apart.
std::string show(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a (%.17g)", x, x);
    return buf;
}

PyValue big(const char* decimal) { return int_from_bigint(mpz_class(decimal)); }

}  // namespace

// ---------------------------------------------------------------- exp, log, log2, pow

// The C library's results must be those of the published algorithms: the table was
// written from glibc (2.28 and later) and holds the hard cases of the four kernels.
TEST(MathKernels, PublishedAlgorithmsBitForBit) {
    // The columns are the function name, the argument, the second argument and the expected
    // result. A name other than the three tested below is run as pow.
    const auto table = testdata::read_tsv("math_kernels.tsv");
    ASSERT_FALSE(table.empty());
    size_t cases = 0;
    for (const testdata::TsvRow& f : table) {
        ASSERT_EQ(f.size(), 4u) << f.text();
        const double x = parse_hex(f[1]);
        const double want = parse_hex(f[3]);
        double got;
        if (f[0] == "exp")
            got = float_exp(x);
        else if (f[0] == "log")
            got = float_log(x);
        else if (f[0] == "log2")
            got = float_log2(x);
        else
            got = float_pow(x, parse_hex(f[2]));
        EXPECT_TRUE(same_double(got, want)) << f.text() << "\n got " << show(got);
        ++cases;
    }
    // Guards against a shortened table that would pass while covering little.
    EXPECT_GT(cases, 1000u);
}

// Independent of the table: every finite result is within one ulp of the correctly
// rounded value (the published algorithms stay below 0.52 ulp).
TEST(MathKernels, WithinOneUlpOfCorrectRounding) {
    const auto table = testdata::read_tsv("math_kernels.tsv");
    ASSERT_FALSE(table.empty());
    mpfr_t a, b, r;
    // With 53 bits MPFR has the same significand width as a double, so in the normal range its
    // result is rounded just once. The list ends with a null pointer, cast because a variadic call
    // does not convert the argument itself.
    mpfr_inits2(53, a, b, r, static_cast<mpfr_ptr>(nullptr));
    for (const testdata::TsvRow& f : table) {
        const double x = parse_hex(f[1]);
        // "-" marks a row without a second argument. The zero keeps b defined, and the
        // one-argument functions do not use it.
        const double y = f[2] == "-" ? 0.0 : parse_hex(f[2]);
        double got;
        // Loading a double into 53 bits is exact, so these two roundings change nothing.
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_set_d(b, y, MPFR_RNDN);
        if (f[0] == "exp") {
            got = float_exp(x);
            mpfr_exp(r, a, MPFR_RNDN);
        } else if (f[0] == "log") {
            got = float_log(x);
            mpfr_log(r, a, MPFR_RNDN);
        } else if (f[0] == "log2") {
            got = float_log2(x);
            mpfr_log2(r, a, MPFR_RNDN);
        } else {
            got = float_pow(x, y);
            mpfr_pow(r, a, b, MPFR_RNDN);
        }
        // mpfr_get_d rounds a second time in the subnormal range; allow for it there.
        const double want = mpfr_get_d(r, MPFR_RNDN);
        // Infinities and NaN have no meaningful distance, and a zero result marks underflow or an
        // exact zero; the bit-for-bit test covers those rows.
        if (!std::isfinite(got) || !std::isfinite(want) || got == 0.0 || want == 0.0) continue;
        EXPECT_LE(ulp_distance(got, want), 1u) << f.text() << "\n got " << show(got) << " want " << show(want);
    }
    // The expectations in the loop do not return early, so this is reached after a mismatch too.
    // An ASSERT inside the loop would skip it and leak the three numbers.
    mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
}

// ---------------------------------------------------------------- the runtime's own kernels

TEST(MathKernels, SpecialValuesOfOwnKernels) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    // Rows with -0.0 check that the sign of zero survives. log1p(1e-300) would be 0 if 1 + x were
    // formed first. expm1(-40) is exactly -1 because e**-40, about 4e-18, is too small to move a
    // double away from -1. 709.79 lies just above the logarithm of the largest double, about
    // 709.78, so expm1 overflows there; sinh and cosh hold out to about 710.476.
    const Case cases[] = {
        {"log1p(-1)", log1p_kernel(-1.0), -kInf},
        {"log1p(-2)", log1p_kernel(-2.0), kNaN},
        {"log1p(1e-300)", log1p_kernel(1e-300), 1e-300},
        {"log1p(-0.0)", log1p_kernel(-0.0), -0.0},
        {"log1p(inf)", log1p_kernel(kInf), kInf},
        {"log1p(-inf)", log1p_kernel(-kInf), kNaN},
        {"log1p(nan)", log1p_kernel(kNaN), kNaN},
        {"log10(0)", log10_kernel(0.0), -kInf},
        {"log10(-0.0)", log10_kernel(-0.0), -kInf},
        {"log10(-1)", log10_kernel(-1.0), kNaN},
        {"log10(inf)", log10_kernel(kInf), kInf},
        {"log10(nan)", log10_kernel(kNaN), kNaN},
        {"log10(1)", log10_kernel(1.0), 0.0},
        {"log10(1e-300)", log10_kernel(1e-300), -300.0},
        {"log10(10**22)", log10_kernel(1e22), 22.0},
        {"expm1(0)", float_expm1(0.0), 0.0},
        {"expm1(-0.0)", float_expm1(-0.0), -0.0},
        {"expm1(inf)", float_expm1(kInf), kInf},
        {"expm1(-inf)", float_expm1(-kInf), -1.0},
        {"expm1(-40)", float_expm1(-40.0), -1.0},
        {"expm1(709.79)", float_expm1(709.79), kInf},
        {"expm1(1e-20)", float_expm1(1e-20), 1e-20},
        {"sinh(-0.0)", float_sinh(-0.0), -0.0},
        {"sinh(-inf)", float_sinh(-kInf), -kInf},
        {"sinh(711)", float_sinh(711.0), kInf},
        {"sinh(-711)", float_sinh(-711.0), -kInf},
        {"cosh(-inf)", float_cosh(-kInf), kInf},
        {"cosh(0)", float_cosh(0.0), 1.0},
        {"cosh(711)", float_cosh(711.0), kInf},
        {"tanh(inf)", float_tanh(kInf), 1.0},
        {"tanh(-inf)", float_tanh(-kInf), -1.0},
        {"tanh(-0.0)", float_tanh(-0.0), -0.0},
        {"tanh(-30)", float_tanh(-30.0), -1.0},
        {"exp(1)", float_exp(1.0), 2.718281828459045},
        {"log(1)", float_log(1.0), 0.0},
        {"pow(2, 0.5)", float_pow(2.0, 0.5), 1.4142135623730951},
        {"pow(-8, 1/3)", float_pow(-8.0, 1.0 / 3.0), kNaN},
        {"pow(-2, 3)", float_pow(-2.0, 3.0), -8.0},
        {"pow(0, -1)", float_pow(0.0, -1.0), kInf},
        {"sin_pi(1)", sin_pi(1.0), 0.0},
        {"sin_pi(-1)", sin_pi(-1.0), -0.0},
        {"sin_pi(0.5)", sin_pi(0.5), 1.0},
        {"sin_pi(-2.5)", sin_pi(-2.5), -1.0},
        {"sin_pi(1e300)", sin_pi(1e300), 0.0},
    };
    for (const auto& c : cases) EXPECT_TRUE(same_double(c.got, c.want)) << c.what << ": got " << show(c.got);

    // Large arguments that must not go through 1 + x, and a subnormal through the 2^54 scaling.
    EXPECT_LE(ulp_distance(log1p_kernel(1e300), float_log(1e300)), 1u);
    // At 2**60 neighbouring doubles are 256 apart, so adding 1 changes nothing and log1p must
    // agree with log.
    EXPECT_LE(ulp_distance(log1p_kernel(0x1p60), float_log(0x1p60)), 1u);
    EXPECT_LE(ulp_distance(log10_kernel(1000.0), 3.0), 1u);
    // 5e-324 denotes the smallest positive subnormal, 2**-1074, whose logarithm is about -323.306
    // and not -324.
    EXPECT_LE(ulp_distance(log10_kernel(5e-324), -323.3062153431158), 1u);
    EXPECT_LE(ulp_distance(log10_kernel(1e-310), -310.0), 1u);
    // e**710 is already beyond the double range while half of it is not, so sinh cannot simply
    // halve exp(x) here. The two cosh arguments below sit on either side of the overflow
    // threshold.
    EXPECT_TRUE(std::isfinite(float_sinh(710.0)));
    EXPECT_TRUE(std::isfinite(float_cosh(710.4758600739439)));
    EXPECT_TRUE(std::isinf(float_cosh(710.475860073944)));
}

// Domain stands for a pole or an argument without a value, Range for a result too large for a
// double, and Ok for the rest, including results that underflow to zero.
TEST(MathKernels, GammaStatuses) {
    using S = GammaResult::Status;
    struct Case {
        double x;
        bool lgamma;
        S status;
        double value;  // checked when status is Ok
    };
    // gamma(5) is 4!, or 24. The gamma function of a tiny x is close to 1/x, so 1e-320 is out of
    // range just like 172. Between negative integers the sign alternates, which is why -250.5
    // underflows to -0.0 and -251.5 to 0.0. Negative infinity is a domain error for gamma but
    // gives infinity for lgamma.
    const Case cases[] = {
        {5.0, false, S::Ok, 24.0},        {1.0, false, S::Ok, 1.0},         {23.0, false, S::Ok, 1124000727777607680000.0},
        {0.0, false, S::Domain, 0},       {-0.0, false, S::Domain, 0},      {-1.0, false, S::Domain, 0},
        {-kInf, false, S::Domain, 0},     {kInf, false, S::Ok, kInf},       {172.0, false, S::Range, 0},
        {171.7, false, S::Range, 0},      {1e-320, false, S::Range, 0},     {-250.5, false, S::Ok, -0.0},
        {-251.5, false, S::Ok, 0.0},      {300.5, false, S::Range, 0},      {1.0, true, S::Ok, 0.0},
        {2.0, true, S::Ok, 0.0},          {0.0, true, S::Domain, 0},        {-3.0, true, S::Domain, 0},
        {-kInf, true, S::Ok, kInf},       {kInf, true, S::Ok, kInf},        {1e308, true, S::Range, 0},
    };
    for (const auto& c : cases) {
        const GammaResult g = c.lgamma ? math_lgamma(c.x) : math_gamma(c.x);
        EXPECT_EQ(g.status, c.status) << (c.lgamma ? "lgamma " : "gamma ") << c.x;
        // The value is compared only when both statuses are Ok; a status mismatch has already been
        // reported above.
        if (c.status == S::Ok && g.status == S::Ok) {
            EXPECT_TRUE(same_double(g.value, c.value)) << c.x << ": got " << show(g.value);
        }
    }
    EXPECT_TRUE(std::isnan(math_gamma(kNaN).value));
    EXPECT_TRUE(std::isnan(math_lgamma(kNaN).value));
}

// ---------------------------------------------------------------- math module against Python

namespace {

// Reads "kind:text", for example "int:12". A kind other than bool, int or frac is treated as a
// float and goes through parse_hex.
PyValue table_argument(const std::string& s) {
    const auto colon = s.find(':');
    const std::string kind = s.substr(0, colon), text = s.substr(colon + 1);
    if (kind == "bool") return PyValue::boolean(text == "True");
    if (kind == "int") return int_from_bigint(mpz_class(text));
    if (kind == "frac") return fraction_value(mpq_class(text));
    return PyValue::floating(parse_hex(text));
}

// Empty when the result matches the table's expectation, else a description of the mismatch.
std::string check_result(const PyResult<PyValue>& got, const std::string& want, uint64_t ulps) {
    // The expectation is "kind:text", split at the first colon because an error message may
    // contain more. Without a colon the whole string is the kind and the text is empty.
    const auto colon = want.find(':');
    const std::string kind = want.substr(0, colon), text = colon == std::string::npos ? "" : want.substr(colon + 1);
    if (kind == "Value" || kind == "Overflow") {
        if (got.ok()) return "no error, got " + value_repr(*got);
        const PyError& e = got.error();
        // For an overflow the kind is enough; for a value error the message has to match as well.
        if (kind == "Overflow") return e.kind == ErrorKind::Overflow ? "" : "error " + e.debug_text();
        return e.kind == ErrorKind::Value && e.message == text ? "" : "error " + e.debug_text();
    }
    if (!got.ok()) return "error " + got.error().debug_text();
    const PyValue& v = *got;
    if (kind == "bool") return v.is(Kind::Bool) && v.as_bool() == (text == "True") ? "" : "got " + value_repr(v);
    if (kind == "int") {
        const mpz_class n(text);
        // Checks the representation along with the number: what fits a signed long must be an Int
        // and what does not must be a BigInt. With a 64-bit long, 2**63 held in any other kind is
        // a mismatch.
        const bool small = n.fits_slong_p();
        if (small && !(v.is(Kind::Int) && v.as_int() == n.get_si())) return "got " + value_repr(v);
        if (!small && !(v.is(Kind::BigInt) && v.bigint() == n)) return "got " + value_repr(v);
        return "";
    }
    // An integer is refused where a float is expected, even if the numbers are equal.
    if (!v.is(Kind::Float)) return "got " + value_repr(v);
    const double w = parse_hex(text), g = v.as_float();
    if (same_double(g, w)) return "";
    // The tolerance applies to finite values of the same sign. Without the sign test 0.0 and -0.0
    // would pass, since ulp_distance puts them 0 apart. With ulps at 0 the bits must match.
    if (ulps > 0 && std::isfinite(g) && std::isfinite(w) && std::signbit(g) == std::signbit(w) &&
        ulp_distance(g, w) <= ulps)
        return "";
    return "got " + show(g) + " want " + show(w);
}

}  // namespace

TEST(MathModule, AgreesWithPython) {
    const auto table = testdata::read_tsv("math_module.tsv");
    ASSERT_FALSE(table.empty());
    size_t cases = 0;
    for (const testdata::TsvRow& f : table) {
        ASSERT_EQ(f.size(), 4u) << f.text();
        const PyValue arg = table_argument(f[1]);
        const auto got = math_call(f[0], arg);
        // The fourth column is the row's own tolerance in units in the last place.
        const std::string problem = check_result(got, f[2], std::stoull(f[3]));
        // The argument is cut to 60 characters because the table may hold very long integers.
        EXPECT_TRUE(problem.empty()) << "math." << f[0] << "(" << f[1].substr(0, 60) << "): " << problem;
        ++cases;
    }
    EXPECT_GT(cases, 5000u);
}

TEST(MathModule, ExamplesAndOwnErrors) {
    // Large-integer logarithms: the frexp-like split of the integer.
    const PyValue ten_400 = big(("1" + std::string(400, '0')).c_str());
    // 10**400 is beyond the double range, so converting the integer first would overflow. The
    // expected value is 400 times the natural logarithm of 10.
    auto r = math_call("log", ten_400);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->as_float(), 921.0340371976182);
    r = math_call("log10", ten_400);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->as_float(), 400.0);
    // For a power of two the answer must be the exact exponent, with no error from adding the two
    // parts of the split.
    r = math_call("log2", int_from_bigint(mpz_class(1) << 5000));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->as_float(), 5000.0);
    // 2^1024 - 1 rounds to 2^1024: u rounds to 1.0 and the split moves up a bit.
    r = math_call("log2", int_from_bigint((mpz_class(1) << 1024) - 1));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->as_float(), 1024.0);

    // Rounding returns integers, never floats; big ints and ints pass through.
    r = math_call("trunc", PyValue::floating(1e20));
    ASSERT_TRUE(r.ok());
    // 1e20 is larger than 2**63, about 9.2e18, so the integer result has to be a BigInt.
    ASSERT_TRUE(r->is(Kind::BigInt));
    EXPECT_EQ(r->bigint(), mpz_class("100000000000000000000"));
    r = math_call("floor", PyValue::boolean(true));
    ASSERT_TRUE(r.ok());
    // A bool argument gives an Int, not a Bool.
    EXPECT_TRUE(r->is(Kind::Int));
    EXPECT_EQ(r->as_int(), 1);
    r = math_call("ceil", fraction_value(mpq_class(-7, 2)));
    ASSERT_TRUE(r.ok());
    // -7/2 is -3.5, and rounding up moves it towards zero to -3.
    EXPECT_EQ(r->as_int(), -3);

    // Errors the table cannot show (Python's own wording differs here).
    struct ErrCase {
        const char* name;
        PyValue arg;
        PyError want;
    };
    // pow and hypot are refused here with the same error as an unknown name. 2**1100 has no
    // double, so exp reports overflow, while the logarithm of its negative is a domain error:
    // there the sign decides, not the size.
    const ErrCase errs[] = {
        {"foo", PyValue::integer(1), PyError::unsupported("math.foo")},
        {"pow", PyValue::floating(2.0), PyError::unsupported("math.pow")},
        {"hypot", PyValue::floating(2.0), PyError::unsupported("math.hypot")},
        {"foo", str_value("x"), PyError::unsupported("math.foo")},  // the name is checked first
        {"sqrt", str_value("4"), PyError::type("a number is required")},
        {"floor", PyValue::none(), PyError::type("a number is required")},
        {"sqrt", PyValue::complex(1, 1), PyError::type("a number is required")},
        {"exp", int_from_bigint(mpz_class(1) << 1100), PyError::overflow()},
        {"log", int_from_bigint(-(mpz_class(1) << 1100)), PyError::value("math domain error")},
        // Deliberately unlike Python, which answers nan for these two.
        {"asin", PyValue::floating(kNaN), PyError::value("math domain error")},
        {"acos", PyValue::floating(-kNaN), PyError::value("math domain error")},
    };
    for (const auto& c : errs) {
        const auto got = math_call(c.name, c.arg);
        // Must be an ASSERT, because the next line reads the error of a result that has to be a
        // failure.
        ASSERT_FALSE(got.ok()) << c.name;
        EXPECT_EQ(got.error(), c.want) << c.name << ": " << got.error().debug_text();
    }
}

TEST(MathModule, Atan2AndResultCheck) {
    auto r = math_atan2(PyValue::integer(1), PyValue::floating(-0.0));
    ASSERT_TRUE(r.ok());
    // The expected value is pi/2; the sign of the zero does not matter when the first operand is
    // not zero.
    EXPECT_EQ(r->as_float(), std::atan2(1.0, -0.0));
    r = math_atan2(PyValue::floating(-0.0), PyValue::floating(-1.0));
    ASSERT_TRUE(r.ok());
    // The negative zero selects -pi; a positive zero in its place would give +pi.
    EXPECT_EQ(r->as_float(), -3.141592653589793);
    // The first operand's error is the one reported.
    r = math_atan2(str_value("a"), int_from_bigint(mpz_class(1) << 2000));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::type("a number is required"));
    // The same oversized second operand with a valid first one now reports overflow, which shows
    // that the previous call really had two errors to choose between.
    r = math_atan2(PyValue::integer(1), int_from_bigint(mpz_class(1) << 2000));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Overflow);

    // With true as the second argument NaN becomes a domain error and infinity an overflow. With
    // false both pass through as floats, and an ordinary number such as 2.5 is returned unchanged.
    EXPECT_EQ(math_result_check(kNaN, true).error(), math_domain_error());
    EXPECT_EQ(math_result_check(kInf, true).error().kind, ErrorKind::Overflow);
    EXPECT_TRUE(std::isnan(math_result_check(kNaN, false)->as_float()));
    EXPECT_EQ(math_result_check(-kInf, false)->as_float(), -kInf);
    EXPECT_EQ(math_result_check(2.5, true)->as_float(), 2.5);
}
