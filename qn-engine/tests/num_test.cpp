/*
 * Checks qn::format_sig, which writes a double with a given number of significant digits in the
 * style of printf's %g. One test reads rows of input, digit count and expected text from a table;
 * the other lists special values and layout limits.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "num.h"
#include "tsv_table.h"

using qn::format_sig;

TEST(FormatSig, MatchesPrintfG) {
    const auto table = qn::testdata::read_tsv("format_sig.tsv");
    // An empty table would let the loop pass without checking anything.
    ASSERT_FALSE(table.empty());
    size_t count = 0;
    for (const qn::testdata::TsvRow& row : table) {
        ASSERT_EQ(row.size(), 3u) << "line " << row.line;
        const std::string &xs = row[0], &ns = row[1], &want = row[2];
        double x = 0;
        auto r = std::from_chars(xs.data(), xs.data() + xs.size(), x);
        ASSERT_EQ(r.ec, std::errc()) << xs;
        EXPECT_EQ(format_sig(x, static_cast<uint32_t>(std::stoul(ns))), want) << "x=" << xs << " n=" << ns;
        ++count;
    }
    EXPECT_GT(count, 0u);
}

TEST(FormatSig, SpecialValuesAndLayout) {
    struct Case {
        double x;
        uint32_t n;
        const char* text;
    };
    // Rounding comes before the layout choice: 999999.5 at 6 digits becomes 1000000, whose
    // exponent 6 is no longer below 6, hence 1e+06. Ties go to the even digit, and 0 digits act as
    // 1, so 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {NAN, 6, "nan"},         {-NAN, 6, "nan"},       {HUGE_VAL, 6, "inf"},    {-HUGE_VAL, 3, "-inf"},
        {0.0, 6, "0"},           {-0.0, 6, "-0"},        {0.1, 6, "0.1"},         {1234.5, 6, "1234.5"},
        {123456.7, 6, "123457"}, {1234567.0, 6, "1.23457e+06"}, {999999.5, 6, "1e+06"}, {0.0001, 6, "0.0001"},
        {0.00001, 6, "1e-05"},   {1.5e-7, 6, "1.5e-07"}, {1e100, 6, "1e+100"},    {-2.5, 6, "-2.5"},
        {100.0, 6, "100"},       {3.14159, 4, "3.142"},  {12345.0, 4, "1.234e+04"}, {2.5, 0, "2"},
        {3.5, 0, "4"},           {9.9999996, 6, "10"},   {1e-300, 1, "1e-300"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_sig(c.x, c.n), c.text) << c.x << " n=" << c.n;
    // A long digit count writes the exact binary value.
    EXPECT_EQ(format_sig(0.1, 30), "0.100000000000000005551115123126");
    EXPECT_EQ(format_sig(5e-324, 65536).substr(0, 12), "4.9406564584");
}
