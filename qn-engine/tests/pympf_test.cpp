/*
 * Runs tables of Python expressions through the mpf functions and compares the kind and the value
 * of each result with fixed expectations. The working precision is state shared by the calls on
 * one thread: at 53 bits the operators give floats, above that they give mpf values, so a test
 * that raises it relies on the fixture to put it back. An operator's result has two layers, an
 * optional that is empty when no mpf rule applies, and inside it a value or a Python error, and
 * the tests unwrap them in that order. The last test enters through the general value functions to
 * show that they reach the same rules.
 */
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "py/hooks.h"
#include "py/py.h"
#include "pympf.h"

using namespace qn;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Compares unequal even to itself, so a table that wants it has to go through same_double; a plain
// EXPECT_EQ would fail on a correct result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every test starts and ends at the default working precision of 53 bits.
class MpfTest : public ::testing::Test {
protected:
    void SetUp() override { mpf_set_working_precision(53); }
    // Also runs when a failed ASSERT has left the test body early, so tests may change the
    // precision without cleaning up themselves.
    void TearDown() override { mpf_set_working_precision(53); }
};

// Dereferences the result unchecked, so it suits only inputs that mpf_new accepts. To test a
// refused input, call mpf_new directly and look at its error, as ConversionsAndText does.
PyValue mpf(double x) { return *mpf_new(PyValue::floating(x)); }
PyValue mpf_text(const char* t) { return *mpf_new(str_value(t)); }

// A number of `bits` bits with the value m * 2^e.
Mpf number(long m, long e, mpfr_prec_t bits = 64) {
    // The value is exact as long as `bits` is at least the length of m; with fewer bits the next
    // line would round it, and a test of rounding would start from the wrong number.
    Mpf r(bits);
    mpfr_set_si_2exp(r.get(), m, e, MPFR_RNDN);
    return r;
}

// Stricter than == for zeros and looser for NaN: 0.0 and -0.0 differ, which the signed zero rows
// depend on, and two NaNs count as the same.
bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

// Asserts the Float kind besides the value, so an operator that handed back an mpf at 53 bits
// would fail even with the right number.
TEST_F(MpfTest, ArithmeticAtDoublePrecisionGivesFloats) {
    struct Case {
        const char* what;
        PyValue a, b;
        const char* op;
        double want;
    };
    // The mpf may stand on either side. The rows reach both ends of the double range: 1e300 *
    // 1e300 is near 1e600 and becomes inf, while 5e-324 / 4 is 2^-1076, a quarter of the least
    // subnormal, and becomes 0.0. Powers have rules of their own: mpf(0) ** nan is 0.0 here, where
    // std::pow gives nan.
    const Case cases[] = {
        {"mpf(2) + 1", mpf(2), PyValue::integer(1), "+", 3.0},
        {"1 - mpf(0.5)", PyValue::integer(1), mpf(0.5), "-", 0.5},
        {"mpf(1) / 3", mpf(1), PyValue::integer(3), "/", 0.3333333333333333},
        {"mpf(0.1) * 3", mpf(0.1), PyValue::integer(3), "*", 0.30000000000000004},
        // computed at 117 bits and rounded once: 0.1 + 0.2 is exact to 117 bits here
        {"mpf(0.1) + 0.2", mpf(0.1), PyValue::floating(0.2), "+", 0.30000000000000004},
        {"True + mpf(1)", PyValue::boolean(true), mpf(1), "+", 2.0},
        {"mpf(1) + 2**64", mpf(1), int_from_bigint(mpz_class(1) << 64), "+", 18446744073709551616.0},
        {"mpf(1) / Fraction(1, 3)", mpf(1), fraction_value(mpq_class(1, 3)), "/", 3.0},
        {"mpf(-2) ** 3", mpf(-2), PyValue::integer(3), "**", -8.0},
        {"mpf(2) ** 0.5", mpf(2), PyValue::floating(0.5), "**", 1.4142135623730951},
        {"mpf(0) ** 0", mpf(0), PyValue::integer(0), "**", 1.0},
        {"mpf(0) ** 0.5", mpf(0), PyValue::floating(0.5), "**", 0.0},
        {"mpf(-0.0) ** 0.5", mpf(-0.0), PyValue::floating(0.5), "**", 0.0},
        {"mpf(0) ** inf", mpf(0), PyValue::floating(kInf), "**", 0.0},
        {"mpf(0) ** nan", mpf(0), PyValue::floating(kNaN), "**", 0.0},
        {"mpf(2) ** -2", mpf(2), PyValue::integer(-2), "**", 0.25},
        {"mpf(10) ** -1", mpf(10), PyValue::integer(-1), "**", 0.1},
        {"mpf(inf) ** -1", mpf(kInf), PyValue::integer(-1), "**", 0.0},
        {"mpf(inf) ** 0.5", mpf(kInf), PyValue::floating(0.5), "**", kInf},
        {"mpf(nan) ** 0", mpf(kNaN), PyValue::integer(0), "**", 1.0},
        {"mpf(nan) ** 0.5", mpf(kNaN), PyValue::floating(0.5), "**", kNaN},
        {"mpf(2) ** 1e10", mpf(2), PyValue::floating(1e10), "**", kInf},
        {"mpf(inf) - mpf(inf)", mpf(kInf), mpf(kInf), "-", kNaN},
        {"mpf(1e300) * 1e300", mpf(1e300), PyValue::floating(1e300), "*", kInf},
        {"mpf(5e-324) / 4", mpf(5e-324), PyValue::integer(4), "/", 0.0},
        {"mpf(-1) * 0", mpf(-1), PyValue::integer(0), "*", 0.0},  // mpf has no negative zero
    };
    for (const auto& c : cases) {
        const auto r = mpf_binary_op(c.a, c.b, c.op);
        // The outer layer comes first: an empty optional holds no result whose ok() could be
        // asked.
        ASSERT_TRUE(r.has_value()) << c.what;
        ASSERT_TRUE(r->ok()) << c.what << ": " << r->error().debug_text();
        ASSERT_TRUE((*r)->is(Kind::Float)) << c.what;
        EXPECT_TRUE(same_double((*r)->as_float(), c.want)) << c.what << ": got " << (*r)->as_float();
    }
}

// Tells two kinds of refusal apart: a filled optional with an error, when the mpf rules own the
// operation and reject it, and an empty optional, when they leave it to others.
TEST_F(MpfTest, ErrorsAndNotApplicable) {
    struct Case {
        const char* what;
        PyValue a, b;
        const char* op;
        PyError want;
    };
    // A divisor of -0.0 counts as zero, and so does a zero base under any of the negative
    // exponents tried, -inf included. A negative base is refused for the exponent 0.5, whereas
    // mpf(-2) ** 3 in the table above is fine because the exponent is whole.
    const Case cases[] = {
        {"mpf(1) / 0", mpf(1), PyValue::integer(0), "/", PyError::zero_division()},
        {"mpf(1) / -0.0", mpf(1), PyValue::floating(-0.0), "/", PyError::zero_division()},
        {"mpf(0) ** -1", mpf(0), PyValue::integer(-1), "**", PyError::zero_division()},
        {"mpf(0) ** -0.5", mpf(0), PyValue::floating(-0.5), "**", PyError::zero_division()},
        {"mpf(0) ** -inf", mpf(0), PyValue::floating(-kInf), "**", PyError::zero_division()},
        {"mpf(-8) ** 0.5", mpf(-8), PyValue::floating(0.5), "**",
         PyError::unsupported("a complex power (mpc) of a negative mpf")},
        {"mpf(-inf) ** 0.5", mpf(-kInf), PyValue::floating(0.5), "**",
         PyError::unsupported("a complex power (mpc) of a negative mpf")},
        {"mpf(1) + 'a'", mpf(1), str_value("a"), "+", PyError::type("unsupported operand type(s) for +")},
        {"None ** mpf(1)", PyValue::none(), mpf(1), "**", PyError::type("unsupported operand type(s) for **")},
        {"mpf(1) * []", mpf(1), list_value({}), "*", PyError::type("unsupported operand type(s) for *")},
    };
    for (const auto& c : cases) {
        const auto r = mpf_binary_op(c.a, c.b, c.op);
        ASSERT_TRUE(r.has_value()) << c.what;
        ASSERT_FALSE(r->ok()) << c.what;
        EXPECT_EQ(r->error(), c.want) << c.what << ": " << r->error().debug_text();
    }
    // A complex operand, or no mpf at all: the operator's other rules apply.
    EXPECT_FALSE(mpf_binary_op(mpf(1), PyValue::complex(1, 1), "+").has_value());
    EXPECT_FALSE(mpf_binary_op(PyValue::complex(1, 1), mpf(1), "**").has_value());
    EXPECT_FALSE(mpf_binary_op(PyValue::integer(1), PyValue::floating(2), "+").has_value());
}

TEST_F(MpfTest, HigherWorkingPrecisionGivesMpfValues) {
    mpf_set_working_precision(100);
    // The computing precision lies 64 bits above the working precision: 100 + 64 = 164 here, and
    // 53 + 64 gives the 117 bits mentioned in the addition row above.
    EXPECT_EQ(mpf_computing_precision(), 164u);
    const auto r = mpf_binary_op(mpf(1), PyValue::integer(3), "/");
    ASSERT_TRUE(r && r->ok());
    ASSERT_TRUE((*r)->is(Kind::Mpf));
    const Mpf& third = mpf_of(**r);
    // The quotient has been cut from the computing precision to the working one; 164 here would
    // mean that the extra bits had leaked into the result.
    EXPECT_EQ(third.precision(), 100);
    // Within half an ulp of 1/3 at 100 bits: |3x - 1| <= 3 * 2^-102.
    Mpf err(300);
    // Three times a 100-bit number needs at most 102 bits, so with 300 bits this product and the
    // subtraction after it are exact, and err holds nothing but the error of `third`.
    mpfr_mul_ui(err.get(), third.get(), 3, MPFR_RNDN);
    mpfr_sub_ui(err.get(), err.get(), 1, MPFR_RNDN);
    // 1/3 lies between 2^-2 and 2^-1, where one ulp at 100 bits is 2^-101. Half of that is 2^-102,
    // and the multiplication by 3 scales it to the bound used here.
    EXPECT_LE(std::fabs(mpfr_get_d(err.get(), MPFR_RNDN)), 3 * std::ldexp(1.0, -102));
    // Its nearest double and its sign-flipped value.
    EXPECT_EQ(mpf_value_to_float(**r), 1.0 / 3.0);
    // Negation follows the working precision just as the operators do: an mpf at 100 bits, but a
    // float at 53 bits in ZeroNegationAndAbs.
    const PyValue neg = mpf_value_neg(**r);
    ASSERT_TRUE(neg.is(Kind::Mpf));
    EXPECT_EQ(mpf_value_to_float(neg), -1.0 / 3.0);
    // 2 ** 0.5 carries more than a double's digits.
    const auto root = mpf_binary_op(mpf(2), PyValue::floating(0.5), "**");
    ASSERT_TRUE(root && root->ok() && (*root)->is(Kind::Mpf));
    Mpf sq(300);
    // The square of a 100-bit number fits in 200 bits, so it is exact in 300 and the difference
    // from 2 comes from the root alone.
    mpfr_sqr(sq.get(), mpf_of(**root).get(), MPFR_RNDN);
    mpfr_sub_ui(sq.get(), sq.get(), 2, MPFR_RNDN);
    // The root lies in [1, 2), where half an ulp at 100 bits is 2^-100. Squaring turns that into
    // about 2 * 1.414 * 2^-100, roughly 2^-98.5, which is below the bound; a root with 53 bits
    // would miss it by far.
    EXPECT_LE(std::fabs(mpfr_get_d(sq.get(), MPFR_RNDN)), std::ldexp(1.0, -97));
    // Back at 53 bits the same operation gives a float again.
    mpf_set_working_precision(53);
    const auto f = mpf_binary_op(mpf(1), PyValue::integer(3), "/");
    ASSERT_TRUE(f && f->ok());
    EXPECT_TRUE((*f)->is(Kind::Float));
}

// Raises the precision on this thread and then looks at a fresh one, which must see the default
// and not the 200 set here.
TEST_F(MpfTest, ContextIsPerThread) {
    mpf_set_working_precision(200);
    uint64_t other_precision = 0;
    mpfr_exp_t other_emin = 0, other_emax = 0;
    std::thread t([&] {
        other_precision = mpf_working_precision();
        // MPFR's own default exponent range is narrower than the int32 limits wanted below, so
        // they can match only if the range has been widened for this thread too.
        other_emin = mpfr_get_emin();
        other_emax = mpfr_get_emax();
    });
    // The thread writes to locals captured by reference; the join has to come before they are
    // read, or the reads would race with the writes.
    t.join();
    EXPECT_EQ(other_precision, 53u);
    EXPECT_EQ(other_emin, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(other_emax, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(mpf_working_precision(), 200u);
}

TEST_F(MpfTest, ToFloatRoundsTo53BitsThenIntoTheDoubleRange) {
    struct Case {
        const char* what;
        Mpf x;
        double want;
    };
    // One number for each special value, set through MPFR directly so that no conversion under
    // test takes part in building the inputs.
    Mpf nan(64), pinf(64), minf(64), zero(64), negzero(64);
    mpfr_set_nan(nan.get());
    mpfr_set_inf(pinf.get(), 1);
    mpfr_set_inf(minf.get(), -1);
    mpfr_set_zero(zero.get(), 1);
    mpfr_set_zero(negzero.get(), -1);
    // 2^-1075 (1 + 2^-60): correctly rounded it is the least subnormal, but rounded to 53 bits
    // first it becomes the tie 2^-1075, which goes to the even zero.
    Mpf above_half_ulp(128);
    // The sum 2^-1075 + 2^-1135 spans 61 bits and so is exact in 128. The roundings that the row
    // sees are therefore those of mpf_to_float.
    mpfr_set_ui_2exp(above_half_ulp.get(), 1, -1075, MPFR_RNDN);
    Mpf tiny(128);
    mpfr_set_ui_2exp(tiny.get(), 1, -1135, MPFR_RNDN);
    mpfr_add(above_half_ulp.get(), above_half_ulp.get(), tiny.get(), MPFR_RNDN);
    // 1 + 2^-53 + 2^-80 rounds up to 1 + 2^-52 (sticky bits of the lower words count).
    Mpf sticky(128);
    // The full sum needs 81 bits. In 64 bits the 2^-80 would be lost, leaving the tie 1 + 2^-53,
    // which goes to the even 1.0 and would hide a missing sticky bit.
    mpfr_set_ui(sticky.get(), 1, MPFR_RNDN);
    mpfr_add(sticky.get(), sticky.get(), number(1, -53).get(), MPFR_RNDN);
    mpfr_add(sticky.get(), sticky.get(), number(1, -80).get(), MPFR_RNDN);
    // In units of the least subnormal 2^-1074, 3 * 2^-1076 is 0.75 and rounds to 1, while 3 *
    // 2^-1075 is 1.5, a tie that goes to the even 2, written 1e-323. A stored negative zero loses
    // its sign, but a negative number that underflows keeps it: -2^-1076 gives -0.0.
    const Case cases[] = {
        {"nan", nan, kNaN},
        {"+inf", pinf, kInf},
        {"-inf", minf, -kInf},
        {"+0", zero, 0.0},
        {"-0 gives +0.0", negzero, 0.0},
        {"2^-1074", number(1, -1074), 5e-324},
        {"2^-1075 ties to zero", number(1, -1075), 0.0},
        {"-2^-1076", number(-1, -1076), -0.0},
        {"3 * 2^-1076 rounds up", number(3, -1076), 5e-324},
        {"3 * 2^-1075 ties to even", number(3, -1075), 1e-323},
        {"double rounding below the normal range", above_half_ulp, 0.0},
        {"sticky bits", sticky, 1.0000000000000002},
        {"2^1024", number(1, 1024), kInf},
        {"-2^5000", number(-1, 5000), -kInf},
        {"2^-5000", number(1, -5000), 0.0},
        {"largest double", number(0x1fffffffffffff, 971), 1.7976931348623157e308},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same_double(mpf_to_float(c.x), c.want)) << c.what << ": got " << mpf_to_float(c.x);
}

TEST_F(MpfTest, RoundToBits) {
    // 0b1011 cut to 3 bits: the discarded 1 is exactly one half, the kept 101 is odd: up to 110.
    EXPECT_EQ(mpfr_get_d(mpf_round(number(11, 0), 3).get(), MPFR_RNDN), 12.0);
    // 0b1001 to 3 bits: the tie goes to the even 100.
    EXPECT_EQ(mpfr_get_d(mpf_round(number(9, 0), 3).get(), MPFR_RNDN), 8.0);
    // 0b10011 to 3 bits: more than one half discarded.
    EXPECT_EQ(mpfr_get_d(mpf_round(number(19, 0), 3).get(), MPFR_RNDN), 20.0);
    // The result also takes on the shorter precision; it is not a rounded value in a 64-bit
    // number.
    EXPECT_EQ(mpf_round(number(11, 0), 3).precision(), 3);
    // A carry out of the top exponent overflows to the signed infinity.
    Mpf top(64);
    // 0xffff fills 16 bits, so this number sits at the largest exponent that int32 allows. Cutting
    // its sixteen ones to 8 bits carries into a new top bit, one exponent too high, and the result
    // must be -inf rather than a wrapped exponent.
    mpfr_set_si_2exp(top.get(), -0xffff, std::numeric_limits<int32_t>::max() - 16, MPFR_RNDN);
    const Mpf cut = mpf_round(top, 8);
    EXPECT_TRUE(mpfr_inf_p(cut.get()) && mpfr_sgn(cut.get()) < 0);
    // Shorter numbers, zero and bits = 0 stay unchanged.
    EXPECT_EQ(mpf_round(number(11, 0, 10), 20).precision(), 10);
    EXPECT_EQ(mpf_round(number(11, 0), 0).precision(), 64);
}

TEST_F(MpfTest, Compare) {
    struct Case {
        const char* what;
        PyValue a, b;
        Ordering want;
    };
    // At 2^64 neighbouring 64-bit numbers are 2 apart, so 2^11 more stays visible. Doubles are
    // 4096 apart there, and 2048 would be a tie falling back to 2^64, so the Greater row fails if
    // the comparison goes through doubles. Unordered stands both for NaN and for kinds without an
    // order, such as str, and even for a complex number with no imaginary part.
    const Case cases[] = {
        {"mpf(1) < 2", mpf(1), PyValue::integer(2), Ordering::Less},
        {"mpf(2) = 2.0", mpf(2), PyValue::floating(2.0), Ordering::Equal},
        {"mpf(0) = -0.0", mpf(0), PyValue::floating(-0.0), Ordering::Equal},
        // Both sides convert at 64 bits, where 2**64 + 1 rounds to 2**64.
        {"2**64 + 1 = mpf(2**64)", int_from_bigint((mpz_class(1) << 64) + 1), mpf(18446744073709551616.0),
         Ordering::Equal},
        {"2**64 + 2**11 > mpf(2**64)", int_from_bigint((mpz_class(1) << 64) + 2048), mpf(18446744073709551616.0),
         Ordering::Greater},
        {"mpf(-inf) < -1e308", mpf(-kInf), PyValue::floating(-1e308), Ordering::Less},
        {"mpf(inf) = inf", mpf(kInf), PyValue::floating(kInf), Ordering::Equal},
        {"mpf(-1) > mpf(-2)", mpf(-1), mpf(-2), Ordering::Greater},
        {"Fraction(1, 3) < mpf(0.34)", fraction_value(mpq_class(1, 3)), mpf(0.34), Ordering::Less},
        {"mpf(1) vs nan", mpf(1), PyValue::floating(kNaN), Ordering::Unordered},
        {"mpf(nan) vs mpf(nan)", mpf(kNaN), mpf(kNaN), Ordering::Unordered},
        {"mpf(1) vs 'a'", mpf(1), str_value("a"), Ordering::Unordered},
        {"mpf(1) vs 1j", mpf(1), PyValue::complex(1, 0), Ordering::Unordered},
    };
    for (const auto& c : cases) EXPECT_EQ(mpf_compare(c.a, c.b), c.want) << c.what;
}

TEST_F(MpfTest, ConversionsAndText) {
    // Operands convert at max(working precision, 64) bits: 2^64 + 1 fits exactly only from 65 bits.
    const auto big = mpf_from_value(int_from_bigint((mpz_class(1) << 64) + 1));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->precision(), 64);
    EXPECT_EQ(mpfr_cmp_d(big->get(), 18446744073709551616.0), 0);
    mpf_set_working_precision(80);
    const auto exact = mpf_from_value(int_from_bigint((mpz_class(1) << 64) + 1));
    ASSERT_TRUE(exact);
    EXPECT_GT(mpfr_cmp_d(exact->get(), 18446744073709551616.0), 0);
    mpf_set_working_precision(53);
    // Text is refused as an operand although mpf_new reads it: were it accepted here, mpf(1) + '1'
    // could become a sum instead of a type error.
    EXPECT_FALSE(mpf_from_value(str_value("1")).has_value());
    EXPECT_FALSE(mpf_from_value(PyValue::none()).has_value());
    EXPECT_FALSE(mpf_from_value(PyValue::complex(1, 0)).has_value());

    // Decimal text: correctly rounded at the requested bits; anything else is refused.
    const auto tenth = mpf_parse_decimal("0.1", 53);
    ASSERT_TRUE(tenth);
    EXPECT_EQ(mpf_to_float(*tenth), 0.1);
    const auto neg = mpf_parse_decimal("-12.5e-1", 53);
    ASSERT_TRUE(neg);
    EXPECT_EQ(mpf_to_float(*neg), -1.25);
    // The decimal reader is stricter than the constructor: inf, nan and outer spaces are refused
    // here, but mpf_new takes "-inf", "nan" and "  2.5 " below.
    for (const char* bad : {"", "-", ".", "1e", "e5", "1.2.3", "0x10", "inf", "nan", " 1", "1 ", "1_000"})
        EXPECT_FALSE(mpf_parse_decimal(bad, 53).has_value()) << bad;

    // mpf(x) makes an mpf value even at 53 bits; text reads through the decimal reader.
    EXPECT_TRUE(mpf_text("  2.5 ").is(Kind::Mpf));
    // 1e400 lies beyond the largest double, about 1.8e308, so its conversion to a float gives inf.
    EXPECT_EQ(mpf_value_to_float(mpf_text("1e400")), kInf);
    EXPECT_EQ(mpf_value_to_float(mpf_text("-inf")), -kInf);
    EXPECT_TRUE(std::isnan(mpf_value_to_float(mpf_text("nan"))));
    EXPECT_EQ(mpf_new(str_value("abc")).error().kind, ErrorKind::Value);
    EXPECT_EQ(mpf_new(PyValue::none()).error(), PyError::type("cannot create mpf from NoneType"));
}

// A Fraction converts as numerator and denominator, each rounded to 64 bits, then their
// quotient rounded to 64 bits: here that lands one ulp away from the correctly rounded double.
TEST_F(MpfTest, FractionConvertsInTwoSteps) {
    // Multiplying by mpf(1) adds no error, so the product shows the converted fraction itself
    // after the last rounding to 53 bits.
    const mpq_class f(mpz_class("355012675393902116784327052"), mpz_class("1115650307531465484622603305"));
    const auto r = mpf_binary_op(mpf(1), fraction_value(f), "*");
    ASSERT_TRUE(r && r->ok());
    EXPECT_EQ((*r)->as_float(), 0x1.45d9375155dd2p-2);
    // The direct conversion gives the neighbouring double, one higher in the last hex digit. Both
    // values are pinned so that neither path can be replaced by the other unnoticed.
    EXPECT_EQ(rational_to_double(f), 0x1.45d9375155dd3p-2);
}

TEST_F(MpfTest, ZeroNegationAndAbs) {
    EXPECT_TRUE(mpf_value_is_zero(mpf(0)));
    EXPECT_TRUE(mpf_value_is_zero(mpf(-0.0)));
    EXPECT_FALSE(mpf_value_is_zero(mpf(kNaN)));
    EXPECT_FALSE(mpf_value_is_zero(mpf(kInf)));
    // Zero means exactly zero, without a tolerance: even the least subnormal counts as nonzero.
    EXPECT_FALSE(mpf_value_is_zero(mpf(5e-324)));
    const PyValue n = mpf_value_neg(mpf(2.5));
    ASSERT_TRUE(n.is(Kind::Float));
    EXPECT_EQ(n.as_float(), -2.5);
    const PyValue a = mpf_value_abs(mpf(-2.5));
    ASSERT_TRUE(a.is(Kind::Float));
    EXPECT_EQ(a.as_float(), 2.5);
}

// The core runtime reaches mpf through its operators, comparisons, truthiness and repr.
TEST_F(MpfTest, ThroughTheRuntime) {
    // The general functions return a single result layer, so the empty optional of mpf_binary_op
    // does not show up here.
    auto sum = value_add(mpf(2), PyValue::integer(1));
    ASSERT_TRUE(sum.ok()) << sum.error().debug_text();
    ASSERT_TRUE(sum->is(Kind::Float));
    EXPECT_EQ(sum->as_float(), 3.0);
    auto q = value_truediv(mpf(1), PyValue::integer(0));
    ASSERT_FALSE(q.ok());
    EXPECT_EQ(q.error().kind, ErrorKind::ZeroDivision);
    auto p = value_pow(mpf(-8), PyValue::floating(0.5));
    ASSERT_FALSE(p.ok());
    // The error of the mpf rules arrives unchanged, with the same text as in the direct call.
    EXPECT_EQ(p.error(), PyError::unsupported("a complex power (mpc) of a negative mpf"));
    auto bad = value_add(mpf(1), str_value("a"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), PyError::type("unsupported operand type(s) for +"));
    auto lt = value_lt(mpf(1), PyValue::integer(2));
    ASSERT_TRUE(lt.ok());
    EXPECT_TRUE(*lt);
    EXPECT_TRUE(value_equal(mpf(2), PyValue::integer(2)));
    EXPECT_FALSE(value_equal(mpf(kNaN), mpf(kNaN)));
    EXPECT_FALSE(value_truthy(mpf(0)));
    // Truth asks just whether the value is zero, and mpf_value_is_zero says no for NaN, so NaN is
    // true.
    EXPECT_TRUE(value_truthy(mpf(kNaN)));
    // The repr shows the short digits that identify the number, not the long expansion of the
    // binary value nearest to 0.1.
    EXPECT_EQ(value_repr(mpf(0.1)), "mpf('0.1')");
    auto f = value_to_float(mpf(0.25));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(*f, 0.25);
}
