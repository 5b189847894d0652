// The typed-expression reader: rewrites, tokenizer and parser limits, the
// conversion's refusals and their messages.
#include <gtest/gtest.h>

#include "sym_test_util.h"

namespace qn {
namespace {

using symtest::S;
using symtest::shown;

// Feeds typed texts through S and compares the printed outcome, so a row pins both whether the
// reader takes a text and the exact form it gives back. shown turns a value into its repr and an
// error into kind, colon and message, which lets the accepted and the refused tables use the same
// pair of strings. Later tests build their texts in code to stand right at the length and weight
// limits, and the last one checks which expressions count as undefined. No state passes from one
// row to the next.
struct Case {
    std::string input;
    std::string want;
};

TEST(SymReader, AcceptedTexts) {
    // The right side is the normal form, not an echo: 2.5e1 + .5 + 5. is 25 + 1/2 + 5 = 61/2
    // exactly, and 2**3**2 groups from the right as 2**9 = 512. An e after digits is an exponent
    // when more digits follow (3e5 is 300000) and the constant otherwise (2e is 2*E).
    const std::vector<Case> cases = {
        {"x^2 + 2x + 1", "x**2 + 2*x + 1"},
        {"sin^2(x) + cos^2(x)", "sin(x)**2 + cos(x)**2"},
        {"sin ** 2 (x+1)", "sin(x + 1)**2"},
        {"x(x+1)", "x*(x + 1)"},
        {"2xy", "2*x*y"},
        {"3e5 + 2e", "2*E + 300000"},
        {"4\u00b7x \u00d7 y \u2212 1", "4*x*y - 1"},
        {"[x + 1]{2}", "2*x + 2"},
        {"sin(x)cos(x)", "sin(x)*cos(x)"},
        {"2 (x+1)", "2*x + 2"},
        {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
        {"tex", "E*t*x"},
        {"arcsin(x)", "asin(x)"},
        {"ln(x)", "log(x)"},
        {"sqrt(x)", "sqrt(x)"},
        {"+x", "x"},
        {"-x", "-x"},
        {"0.1", "1/10"},
        {"1e5", "100000"},
        {"2**64", "18446744073709551616"},
        {"2**x", "2**x"},
        {"x**0.5", "sqrt(x)"},
        {"1_0 + 00 + 1_0e1", "110"},
        {"2.5e1 + .5 + 5.", "61/2"},
        {"2**3**2", "512"},
        {"-x**2", "-x**2"},
        {"2**-1", "1/2"},
        {"sin(x,)", "sin(x)"},
        {"x # note", "x"},
        {"(x +\n 1)", "x + 1"},
        {"x\n# note\n", "x"},
        {"  x  ", "x"},
        {std::string(298, ' ') + "x", "x"},
        {"\u03c0", "pi"},
        {"x\u00b2", "x**2"},
    };
    // A mismatch does not stop the loop, and the printed input tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(shown(S(c.input)), c.want) << "input: " << c.input;
}

TEST(SymReader, RefusedTexts) {
    // The message quotes the typed text as a Python repr would: a line feed shows as \n, and a
    // text holding a single quote is put in double quotes.
    const std::string unsupported = "Value:unsupported syntax in ";
    const std::string unknown_tail = " (this capability uses x, y, z, t)";
    // Which message wins matters: foo(w) is refused as a call before w is reported as a name.
    // Values are judged after folding, so x**(2**7) fails with exponent 128 and x/(x-x) is a
    // division by zero, while 0**-1 is reported as undefined instead.
    const std::vector<Case> cases = {
        {"", "Value:the expression is missing or too long"},
        {"   ", "Value:the expression is missing or too long"},
        {std::string(299, ' ') + "xy", "Value:the expression is missing or too long"},
        {"1 +", "Value:cannot read the expression '1 +'"},
        {"sin**2(x", "Value:cannot read the expression 'sin**2(x'"},
        {"(x", "Value:cannot read the expression '(x'"},
        {")(", "Value:cannot read the expression ')('"},
        {"1\n2", "Value:cannot read the expression '1\\n2'"},
        {"x \u221a 2", "Value:cannot read the expression 'x \u221a 2'"},
        {"a ! b", "Value:cannot read the expression 'a ! b'"},
        {"'abc", "Value:cannot read the expression \"'abc\""},
        {"x if y", "Value:cannot read the expression 'x if y'"},
        {"lambda x=1: x", "Value:cannot read the expression 'lambda x=1: x'"},
        {"f(k=1, x)", "Value:cannot read the expression 'f(k=1, x)'"},
        {"007", "Value:cannot read the expression '007'"},
        {"1__0", "Value:cannot read the expression '1__0'"},
        {"1.2.3", "Value:cannot read the expression '1.2.3'"},
        {"0b12", "Value:unknown name 'b12' (this capability uses x, y, z, t)"},  // 0b12 reads as 0*b12
        {"await x", "Value:cannot read the expression 'await x'"},
        {"x.if", "Value:cannot read the expression 'x.if'"},
        {"# only a comment", "Value:cannot read the expression '# only a comment'"},
        {"x // 2", unsupported + "'x // 2'"},
        {"x % 2", unsupported + "'x % 2'"},
        {"1, 2", unsupported + "'1, 2'"},
        {"sin(x, y)", unsupported + "'sin(x, y)'"},
        {"sin()", unsupported + "'sin()'"},
        {"sin(x=1)", unsupported + "'sin(x=1)'"},
        {"abs(x)", unsupported + "'abs(x)'"},
        {"foo(w)", unsupported + "'foo(w)'"},
        {"1e400", unsupported + "'1e400'"},
        {"True", unsupported + "'True'"},
        {"'a' 'b'", unsupported + "\"'a' 'b'\""},
        {"2j", "Value:unknown name 'j' (this capability uses x, y, z, t)"},
        {"[y for y in x if z]", unsupported + "'[y for y in x if z]'"},
        {"x if y else z", unsupported + "'x if y else z'"},
        {"lambda x, y: x", unsupported + "'lambda x, y: x'"},
        {"x[1:2]", "Value:cannot read the expression 'x[1:2]'"},  // brackets become parentheses
        {"x.y", unsupported + "'x.y'"},
        {"x < y < z", unsupported + "'x < y < z'"},
        {"not x", unsupported + "'not x'"},
        {"x is not y", unsupported + "'x is not y'"},
        {"x @ y", unsupported + "'x @ y'"},
        {"w", "Value:unknown name 'w'" + unknown_tail},
        {"E", "Value:unknown name 'E'" + unknown_tail},
        {"Pi", "Value:unknown name 'Pi'" + unknown_tail},
        {"1/w", "Value:unknown name 'w'" + unknown_tail},
        {"1/0", "Value:division by zero in the expression"},
        {"1/0.0", "Value:division by zero in the expression"},
        {"1/(2-2)", "Value:division by zero in the expression"},
        {"x/(x-x)", "Value:division by zero in the expression"},
        {"2**65", "Value:exponents are limited to 64 in size"},
        {"2**-65", "Value:exponents are limited to 64 in size"},
        {"x**100", "Value:exponents are limited to 64 in size"},
        {"2**64.5", "Value:exponents are limited to 64 in size"},
        {"x**(2**7)", "Value:exponents are limited to 64 in size"},
        {"log(0)", "Value:the expression is undefined"},
        {"tan(pi/2)", "Value:the expression is undefined"},
        {"0**-1", "Value:the expression is undefined"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(S(c.input)), c.want) << "input: " << c.input;
}

TEST(SymReader, TextLimitCountsCodePoints) {
    // 300 code points of valid input read normally; one more is refused.
    std::string ok = "x";
    while (ok.size() < 298) ok += " ";
    ok += "+1";
    // The checks below mean nothing unless the text sits exactly on the limit: 298 characters plus
    // the two of +1.
    ASSERT_EQ(ok.size(), 300u);
    EXPECT_EQ(shown(S(ok)), "x + 1");
    // A blank at the end is ignored in the result but still counts towards the length.
    EXPECT_EQ(shown(S(ok + " ")), "Value:the expression is missing or too long");
    // Multi-byte characters count once: 150 two-byte characters stay within the limit.
    std::string theta;
    for (int i = 0; i < 150; ++i) theta += "\u00b7";
    EXPECT_NE(shown(S(theta)), "Value:the expression is missing or too long");
}

TEST(SymReader, WeightLimit) {
    // 40 terms weigh 40*2 + 39*2 = 158: accepted; 41 terms weigh 162.
    auto sum_of = [](int n) {
        // 41 terms make 81 characters, far below the text limit, so the refusal below comes from
        // weight alone.
        std::string s = "x";
        for (int i = 1; i < n; ++i) s += "+x";
        return s;
    };
    EXPECT_EQ(shown(S(sum_of(40))), "40*x");
    // The sum would fold to 41*x, yet it is refused, so weight is taken from the typed terms and
    // not from the folded result.
    EXPECT_EQ(shown(S(sum_of(41))), "Value:the expression is too complex");
    // The deepest nesting the text limit allows still reads.
    std::string deep(149, '(');
    // 149 pairs around x make 299 characters; one more pair would need 301.
    deep += "x" + std::string(149, ')');
    EXPECT_EQ(shown(S(deep)), "x");
}

TEST(SymReader, ExpressionsNeverDefinedAsUndefined) {
    // Built directly, since the reader answers texts such as log(0) with an error.
    EXPECT_TRUE(expr_is_undefined(ex_zoo()));
    EXPECT_TRUE(expr_is_undefined(ex_nan()));
    EXPECT_FALSE(expr_is_undefined(symtest::E("x**2 + sin(y)")));
}

}  // namespace
}  // namespace qn
