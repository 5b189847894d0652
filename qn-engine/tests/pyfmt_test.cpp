// format() with the format specification mini-language, and the numeric "%".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "py/py.h"
#include "pyfmt.h"
#include "tsv_table.h"

namespace qn {
namespace {

// "i:-5", "f:0.1", "b:True", "c:1.0,2.0", "q:7/2"
PyValue value_of(const std::string& text) {
    // Drops the kind letter and the colon, so "i:-5" leaves "-5". substr throws std::out_of_range
    // for a text shorter than two characters, which ends the running test.
    std::string body = text.substr(2);
    switch (text[0]) {
        // The explicit base 10 matters: with GMP's default base, a leading zero would make the
        // digits octal.
        case 'i': return int_from_bigint(mpz_class(body, 10));
        // strtod reads "inf" and "nan" and turns an overflowing literal into infinity, where
        // std::stod would throw.
        case 'f': return PyValue::floating(std::strtod(body.c_str(), nullptr));
        case 'b': return PyValue::boolean(body == "True");
        case 'c': {
            size_t comma = body.find(',');
            return PyValue::complex(std::strtod(body.substr(0, comma).c_str(), nullptr),
                                    std::strtod(body.substr(comma + 1).c_str(), nullptr));
        }
        case 'q': {
            mpq_class q(body, 10);
            // The mpq_class constructor keeps the fraction as written, and GMP's rational
            // operations expect lowest terms with a positive denominator. "6/4" becomes 3/2 here.
            q.canonicalize();
            return fraction_value(q);
        }
    }
    // An unknown kind letter records a non-fatal failure and yields a default value, so the
    // remaining rows still run.
    ADD_FAILURE() << "bad value " << text;
    return PyValue();
}

// Folds success and failure into one string, so a single comparison covers both and a table row
// can expect an error. A failure reads "!", the kind, ":" and the message; with an empty message
// it ends at the colon, as in "!Overflow:".
std::string answer_text(const PyResult<std::string>& r) {
    if (r.ok()) return *r;
    return std::string("!") + error_kind_name(r.error().kind) + ":" + r.error().message;
}

TEST(PyFmt, FormatAgreesWithPythonTable) {
    auto rows = testdata::read_tsv("pyfmt_format.tsv", testdata::Escapes::Backslash);
    // A missing or cut-down table would let the loop pass without checking much, so the row count
    // is asserted first.
    ASSERT_GT(rows.size(), 1000u);
    int failures = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        std::string got = answer_text(builtin_format(value_of(row[0]), row[1]));
        // The counter moves only on a mismatch, because && stops at the first false operand. With
        // 100 mismatches, 40 are printed in detail and the final check reports the count of 100.
        if (got != row[2] && ++failures <= 40)
            ADD_FAILURE() << "format(" << row[0] << ", '" << row[1] << "') gave '" << got << "', want '" << row[2] << "'";
    }
    EXPECT_EQ(failures, 0);
}

// The runtime's own rules where they differ from Python, and cases Python cannot answer.
TEST(PyFmt, OwnRules) {
    struct Case {
        PyValue v;
        const char* fspec;
        const char* want;
    };
    // Worked rows: 1234 under "010," is "1,234", five characters, and five zeros go in front
    // without separators of their own. 1/8 is 0.125, a tie that goes to the even 0.12, while
    // -27/200 is -0.135 and goes to -0.14. Width 2000000 lies above the parser's limit checked in
    // ParserInvariants, and the value still comes out as a plain "5", not an error.
    const Case cases[] = {
        // a format spec with a sign but no width keeps the 12-digit core; "+" with no type
        {PyValue::floating(1.0 / 3), "+", "+0.333333333333"},
        {PyValue::floating(1.0 / 3), "+10", "+0.333333333333"},
        {PyValue::floating(1.5), ".3", "1.5"},
        {PyValue::floating(1.0), ".3", "1"},
        {PyValue::floating(0.1 + 0.2), ".12g", "0.3"},
        // the core sees no precision behind "_", "-", "#" or "z"
        {PyValue::floating(1234.5), "_.2f", "1234.500000"},
        {PyValue::floating(1234.5), "-.2f", "1234.500000"},
        {PyValue::floating(1234.5), "#.2f", "1234.500000"},
        {PyValue::floating(1234.5), "z.2f", "1234.5"},
        // upper-case types are not upper-cased
        {PyValue::floating(1234.5), "E", "1.234500e+03"},
        {PyValue::floating(INFINITY), "F", "inf"},
        {PyValue::floating(1234567.0), "G", "1.23457e+06"},
        {PyValue::floating(NAN), "+e", "+nan"},
        // unknown float types give the repr
        {PyValue::floating(2.5), "d", "2.5"},
        {PyValue::floating(2.5), "x", "2.5"},
        {PyValue::floating(2.5), "10d", "       2.5"},
        {PyValue::integer(5), "s", "5.0"},
        {PyValue::integer(5), "abc", "5.0"},
        {PyValue::integer(5), "2000000", "5"},
        // the zero flag gives way to an explicit alignment; separators stay out of the padding
        {PyValue::integer(5), "<05", "5    "},
        {PyValue::integer(1234), "010,", "000001,234"},
        {PyValue::floating(1234.5), "010,.1f", "0001,234.5"},
        // complex parts are padded one by one
        {PyValue::complex(1.0, 2.0), "5.1f", "  1.0+  2.0j"},
        {PyValue::complex(1.0, -2.0), ".1f", "1.0-2.0j"},
        // "c" ignores sign and precision; a multi-byte fill is repeated whole
        {PyValue::integer(65), "+c", "A"},
        {PyValue::integer(65), "5c", "A    "},
        {PyValue::integer(65), "é^5c", "ééAéé"},
        // Fractions: exact rounding, ties to even; anything else through the float
        {fraction_value(mpq_class(1, 8)), ".2f", "0.12"},
        {fraction_value(mpq_class(3, 8)), ".2f", "0.38"},
        {fraction_value(mpq_class(-1, 1000)), ".2f", "-0.00"},
        {fraction_value(mpq_class(-1, 8)), ".2f", "-0.12"},
        {fraction_value(mpq_class(-27, 200)), ".2f", "-0.14"},
        {fraction_value(mpq_class(2, 3)), ".0f", "1"},
        {fraction_value(mpq_class(5, 2)), ".0f", "2"},
        {fraction_value(mpq_class(1, 3)), ".+2f", "0.33"},
        {fraction_value(mpq_class(2, 3)), "10.2f", "      0.67"},
        {fraction_value(mpq_class(1, 3)), "", "1/3"},
        {fraction_value(mpq_class(1, 3)), "g", "0.333333"},
        // other kinds with the empty format spec
        {PyValue::boolean(true), "", "True"},
        {PyValue::none(), "", "None"},
        {str_value("abc"), "", "abc"},
        {PyValue::complex(1.0, 2.0), "", "(1+2j)"},
    };
    // The value's repr and the format spec are added to the failure text, since the rows have no
    // names of their own.
    for (const Case& c : cases)
        EXPECT_EQ(answer_text(builtin_format(c.v, c.fspec)), c.want) << value_repr(c.v) << " '" << c.fspec << "'";
}

TEST(PyFmt, Errors) {
    // The three arguments below are a negative number, a surrogate code point and the first number
    // past the last code point, 0x10FFFF. They share one message, although 0xD800 lies inside the
    // range it names.
    const std::string range = "!Value:%c arg not in range(0x110000)";
    EXPECT_EQ(answer_text(builtin_format(PyValue::integer(-1), "c")), range);
    EXPECT_EQ(answer_text(builtin_format(PyValue::integer(0xD800), "c")), range);
    EXPECT_EQ(answer_text(builtin_format(PyValue::integer(0x110000), "c")), range);
    EXPECT_EQ(answer_text(builtin_format(PyValue::integer(255), ",X")), "!Value:Cannot specify ',' with 'X'.");
    EXPECT_EQ(answer_text(builtin_format(PyValue::none(), ">5")), "!Unsupported:format spec >5 for this value");
    EXPECT_EQ(answer_text(builtin_format(str_value("abc"), "s")), "!Unsupported:format spec s for this value");
    EXPECT_EQ(answer_text(builtin_format(list_value({}), "d")), "!Unsupported:format spec d for this value");

    // 4300 digits: refused by bit length, or counted near the edge
    mpz_class big;
    // 10**4300 is a 1 followed by 4300 zeros, so it has 4301 digits, one more than the limit
    // allows.
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 4300);
    // The expected text is built from the runtime's own error, so a change of its wording does not
    // break these checks.
    std::string limit = "!Value:" + int_text_limit_error().message;
    EXPECT_EQ(answer_text(builtin_format(int_from_bigint(big), "")), limit);
    EXPECT_EQ(answer_text(builtin_format(int_from_bigint(big), "d")), limit);
    EXPECT_EQ(answer_text(builtin_format(int_from_bigint(big), "_")), limit);
    // The square has 8601 digits, far past the edge, so this covers the case where the size alone
    // settles the refusal.
    EXPECT_EQ(answer_text(builtin_format(int_from_bigint(big * big), ">5")), limit);
    // The digit limit does not apply to hexadecimal output, so the same integer formats in full.
    EXPECT_EQ(builtin_format(int_from_bigint(big), "x")->size(), big.get_str(16).size());
    // 10**4299 has exactly 4300 digits and is accepted; the "+" sign accounts for the 4301st
    // character.
    mpz_class fits = big / 10;
    EXPECT_EQ(builtin_format(int_from_bigint(fits), "+")->size(), 4301u);
    // a big int beyond the double range in the float path
    EXPECT_EQ(answer_text(builtin_format(int_from_bigint(big), ".2f")), "!Overflow:");
}

TEST(PyFmt, ParserInvariants) {
    // Uses the parts of a spec together, in their required order. The explicit fill and alignment
    // must survive the zero flag, which is recorded separately.
    auto s = parse_format_spec("*<+#012,.3f");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fill, U'*');
    EXPECT_EQ(s->align, '<');
    EXPECT_EQ(s->sign, '+');
    EXPECT_TRUE(s->alternate && s->zero);
    EXPECT_EQ(s->width, 12u);
    EXPECT_EQ(s->grouping, ',');
    EXPECT_EQ(*s->precision, 3u);
    EXPECT_EQ(s->type, "f");

    // With no explicit alignment the zero flag supplies both the fill '0' and the alignment '=',
    // which puts the padding between the sign and the digits.
    auto z = parse_format_spec("08");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->fill, U'0');
    EXPECT_EQ(z->align, '=');

    EXPECT_TRUE(parse_format_spec(""));
    // 1048576 is the largest accepted width and the next number is refused. The twenty-digit width
    // and precision exceed 64 bits and must be refused too, not wrap round to a small number. A
    // point needs digits after it, and text after the type is an error.
    EXPECT_TRUE(parse_format_spec("1048576"));
    for (const char* bad : {"1048577", "99999999999999999999", ".", ".f", "ff", ".99999999999999999999f", "5.2fx"})
        EXPECT_FALSE(parse_format_spec(bad)) << bad;
}

TEST(PyFmt, LargeAndClampedPrecision) {
    // The double nearest 0.1 has 55 decimal places when written exactly, so the 60 requested
    // places show its true digits and then five zeros.
    EXPECT_EQ(format_float(0.1, ".60f"), "0.100000000000000005551115123125782702118158340454101562500000");
    // A precision of 70000 is cut to 65535 places; the other two characters are "1.".
    EXPECT_EQ(format_float(1.0, ".70000f").size(), 2u + 65535u);
    // 0.25 is exact in binary, so one place is a true tie and goes to the even digit 2.
    EXPECT_EQ(format_fixed(-1234567.25, 1, true), "-1,234,567.2");
    // Separators go into the integer digits alone: the sign and the fraction stay as they are, and
    // text without digits comes back unchanged.
    EXPECT_EQ(group_thousands("-1234567.5"), "-1,234,567.5");
    EXPECT_EQ(group_thousands("inf"), "inf");
}

TEST(PyFmt, ModAgreesWithPythonTable) {
    auto rows = testdata::read_tsv("pyfmt_mod.tsv", testdata::Escapes::Backslash);
    ASSERT_GT(rows.size(), 100u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        auto r = value_mod(value_of(row[0]), value_of(row[1]));
        // Errors are compared by kind and not by message, so the table does not pin the wording;
        // ModOwnRules checks one message in full.
        std::string got = r.ok() ? value_repr(*r) : std::string("!") + error_kind_name(r.error().kind);
        EXPECT_EQ(got, row[2]) << row[0] << " % " << row[1];
    }
}

TEST(PyFmt, ModOwnRules) {
    // A str on the left is a type error: this operator does no string formatting.
    auto r = value_mod(str_value("a"), PyValue::integer(2));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::type("unsupported operand for %"));
    EXPECT_FALSE(value_mod(PyValue::complex(1, 1), PyValue::integer(2)).ok());
    // a Fraction meeting a float is float arithmetic
    auto f = value_mod(fraction_value(mpq_class(7, 2)), PyValue::floating(2.0));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(value_repr(*f), "1.5");
    // the result of Fraction % int stays a Fraction even when whole
    auto w = value_mod(fraction_value(mpq_class(6, 1)), PyValue::integer(4));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(value_repr(*w), "Fraction(2, 1)");
    // A negative zero divisor counts as zero.
    EXPECT_EQ(value_mod(PyValue::floating(5.0), PyValue::floating(-0.0)).error(), PyError::zero_division());
    // The result takes the divisor's sign, as in Python: the C remainder of -1 by infinity is -1,
    // and adding the divisor gives infinity.
    EXPECT_EQ(*float_mod(-1.0, INFINITY), INFINITY);
}

}  // namespace
}  // namespace qn
