// Canonical sums, products, powers, functions and their text.
#include <gtest/gtest.h>

#include "sym_test_util.h"

namespace qn {
namespace {

using symtest::E;
using symtest::S;
using symtest::shown;

// Pins the canonical form that the symbolic layer gives an expression, by comparing its displayed
// text with an expected string. Most tests are tables: an input text is read, which already
// simplifies it, then printed and matched exactly, so a change in term order, spacing or root
// notation fails as surely as a wrong value. Results that cannot come from text, such as complex
// infinity, are built with the expression constructors instead. The last test leaves text aside
// for the most part and checks the ordering, equality and symbol listing that canonical forms rely
// on.
struct Case {
    const char* input;
    const char* want;
};

// Uses a non-fatal check, so one wrong row does not hide the rows after it; the input is added to
// the message because several rows share the same expected text.
void check_table(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(shown(S(c.input)), c.want) << "input: " << c.input;
}

TEST(SymForms, SumsAndProducts) {
    // A number is multiplied into a lone sum, so 2*(x + 1) becomes 2*x + 2, but a product with
    // another symbolic factor stays factored, as 2*y*(x + 1) shows. Equal factors merge into a
    // power before any expansion, and exponentials merge by adding exponents, with e counting as
    // exp(1).
    check_table({
        {"1 + 2", "3"},
        {"x + 0", "x"},
        {"0*x", "0"},
        {"1*x", "x"},
        {"2*x + 3*x", "5*x"},
        {"2*x - 2*x", "0"},
        {"x - x", "0"},
        {"x/x", "1"},
        {"-(-x)", "x"},
        {"x*x", "x**2"},
        {"x*x**-1", "1"},
        {"3*(x + y)", "3*x + 3*y"},
        {"(x + y)*(x + y)", "(x + y)**2"},
        {"2*(x + 1)", "2*x + 2"},
        {"2*y*(x + 1)", "2*y*(x + 1)"},
        {"exp(x)*exp(y)", "exp(x + y)"},
        {"e*exp(x)", "exp(x + 1)"},
        {"y + 2*x", "y + 2*x"},  // equal degrees keep the canonical order
        {"1/2", "1/2"},
        {"-(2*x)", "-2*x"},
        {"-(x - 1)", "-x + 1"},
        {"x**2 + 2*x + 1", "x**2 + 2*x + 1"},
        {"x - 3", "x - 3"},
        {"x - 1/2", "x - 1/2"},
        {"2 + pi", "pi + 2"},
        {"1 + sin(x)", "sin(x) + 1"},
        {"1 + x + sqrt(x)", "x + sqrt(x) + 1"},
        {"x/2", "x/2"},
        {"2/x", "2/x"},
        {"-1/x", "-1/x"},
        {"-3/(2*x)", "-3/(2*x)"},
        {"x/y**2", "x/y**2"},
        {"3*x/(4*y)", "3*x/(4*y)"},
        {"(x + 1)*(y + 1)", "(x + 1)*(y + 1)"},
        {"2*(x + 1)**3", "2*(x + 1)**3"},
        {"sin(x + 1)", "sin(x + 1)"},
        {"-3/4", "-3/4"},
    });
}

TEST(SymForms, PowersAndRoots) {
    // Roots of positive integers give up their exact part: 12 is 2**2*3, so its square root is
    // 2*sqrt(3), and 8**(2/3) is 2**2, or 4. Symbols may be negative, so sqrt(x**2) must be
    // Abs(x), while sqrt(x**4) is plainly x**2 and sqrt(x**3) is left alone. Negative bases under
    // a fractional power also stay as written.
    check_table({
        {"x**0", "1"},
        {"0**0", "1"},
        {"x**1", "x"},
        {"1**x", "1"},
        {"0**x", "0**x"},
        {"e**x", "exp(x)"},
        {"e**1", "E"},
        {"e**0", "1"},
        {"0**2", "0"},
        {"0**(1/2)", "0"},
        {"2**-2", "1/4"},
        {"(-2)**3", "-8"},
        {"(2/3)**-2", "9/4"},
        {"4**(1/2)", "2"},
        {"8**(1/2)", "2*sqrt(2)"},
        {"12**(1/2)", "2*sqrt(3)"},
        {"8**(2/3)", "4"},
        {"(1/4)**(1/2)", "1/2"},
        {"2**(-1/2)", "sqrt(2)/2"},
        {"(1/2)**(1/2)", "1/sqrt(2)"},
        {"(3/2)**(1/2)", "sqrt(3)/sqrt(2)"},
        {"2**(3/2)", "2*sqrt(2)"},
        {"(-8)**(1/3)", "(-8)**(1/3)"},
        {"(-1)**(1/2)", "sqrt(-1)"},
        {"(x**2)**(1/2)", "Abs(x)"},
        {"(x**4)**(1/2)", "x**2"},
        {"(x**3)**(1/2)", "sqrt(x**3)"},
        {"(x**2)**(1/3)", "(x**2)**(1/3)"},
        {"(x**(1/2))**2", "x"},
        {"exp(x)**3", "exp(3*x)"},
        {"exp(x)**(1/2)", "sqrt(exp(x))"},
        {"(2*x)**3", "8*x**3"},
        {"(x*y)**(1/2)", "sqrt(x*y)"},
        {"(x + 1)**2", "(x + 1)**2"},
        {"x**(1/2)", "sqrt(x)"},
        {"(x + 1)**(1/2)", "sqrt(x + 1)"},
        {"x**(-1/2)", "1/sqrt(x)"},
        {"(x + 1)**-1", "1/(x + 1)"},
        {"x**-2", "x**(-2)"},
        {"x**(3/2)", "x**(3/2)"},
        {"(-2)**x", "(-2)**x"},
        {"(1/2)**x", "(1/2)**x"},
        {"x**y", "x**y"},
        {"x**(y + 1)", "x**(y + 1)"},
        {"x**sin(y)", "x**(sin(y))"},
        {"x**(2*y)", "x**(2*y)"},
        {"(x**2)**y", "(x**2)**y"},
    });
}

TEST(SymForms, RadicalOfLargePrimeSquare) {
    // 100003 is prime and beyond the trial divisors: the perfect-power test finds it.
    mpq_class p2(mpz_class(100003) * 100003);
    EXPECT_EQ(ex_display(expr_sqrt(ex_num(p2))), "100003");
    // Twice the square, 2 * 10000600009, is no longer a perfect power, so the large prime is not
    // found and the whole number stays under the root.
    EXPECT_EQ(ex_display(expr_sqrt(ex_num(2 * p2))), "sqrt(20001200018)");
}

TEST(SymForms, HugeIntegerPowersStayUnevaluated) {
    // An exact power whose result would run to millions of digits is left as a power.
    Ex p = expr_pow(ex_int(3), ex_num(mpq_class(mpz_class("100000000000"))));
    EXPECT_EQ(ex_display(p), "3**100000000000");
    // A base of -1 never grows, so the size bound must not stop it: the odd exponent gives -1 at
    // once.
    EXPECT_EQ(ex_display(expr_pow(ex_int(-1), ex_num(mpq_class(mpz_class("100000000001"))))), "-1");
}

TEST(SymForms, ComplexInfinityAndUndefined) {
    Ex x = ex_symbol("x");
    // Each value is built directly because the text reader reports undefined results as errors
    // rather than returning them. The sum of two infinities is nan since their directions are
    // unknown, and a zeroth power gives 1 for zoo but not for nan, which absorbs everything here.
    struct Row {
        Ex got;
        const char* want;
    } rows[] = {
        {ex_add(x, ex_zoo()), "zoo"},
        {ex_add(ex_zoo(), ex_zoo()), "nan"},
        {ex_sub(ex_zoo(), ex_zoo()), "nan"},
        {ex_add(ex_nan(), ex_zoo()), "nan"},
        {ex_mul(ex_int(0), ex_zoo()), "nan"},
        {ex_mul(ex_int(2), ex_zoo()), "zoo"},
        {ex_mul(x, ex_zoo()), "zoo"},
        {ex_mul(x, ex_nan()), "nan"},
        {ex_div(x, ex_int(0)), "zoo"},
        {ex_div(ex_int(0), ex_int(0)), "nan"},
        {expr_pow(ex_zoo(), ex_int(0)), "1"},
        {expr_pow(ex_nan(), ex_int(0)), "nan"},
        {expr_pow(ex_zoo(), ex_int(2)), "zoo"},
        {expr_pow(ex_zoo(), ex_int(-1)), "0"},
        {expr_pow(ex_zoo(), x), "nan"},
        {expr_pow(ex_int(0), ex_int(-1)), "zoo"},
        {expr_pow(ex_int(0), ex_rational(-1, 2)), "zoo"},
        {expr_sum({}), "0"},
        {expr_product({}), "1"},
    };
    for (const Row& r : rows) EXPECT_EQ(ex_display(r.got), r.want);
}

TEST(SymForms, FunctionSpecialValues) {
    // Arguments are reduced by the period before lookup: 13*pi/6 is 2*pi + pi/6, giving 1/2, while
    // 7*pi/6 is pi + pi/6, giving -1/2. Odd functions move a leading minus outside, so sin(1 - x)
    // and sin(x - 1) share one inner form. Angles without a listed value, such as pi/5, stay
    // unevaluated.
    check_table({
        {"sin(0)", "0"},       {"cos(0)", "1"},         {"tan(0)", "0"},         {"sec(0)", "1"},
        {"sin(pi)", "0"},      {"cos(pi)", "-1"},       {"sin(pi/2)", "1"},      {"cos(pi/2)", "0"},
        {"cot(pi/2)", "0"},    {"sin(pi/6)", "1/2"},    {"cos(pi/3)", "1/2"},    {"sin(pi/4)", "sqrt(2)/2"},
        {"sin(pi/3)", "sqrt(3)/2"}, {"tan(pi/4)", "1"}, {"tan(pi/3)", "sqrt(3)"}, {"sec(pi/4)", "sqrt(2)"},
        {"sin(7*pi/6)", "-1/2"}, {"sin(-pi/6)", "-1/2"}, {"sin(13*pi/6)", "1/2"},
        {"sin(pi/5)", "sin(pi/5)"}, {"sin(-pi/5)", "-sin(pi/5)"}, {"cos(-pi/5)", "cos(pi/5)"},
        {"sin(-x)", "-sin(x)"}, {"cos(-x)", "cos(x)"},   {"sin(2)", "sin(2)"},    {"sin(-2)", "-sin(2)"},
        {"asin(1)", "pi/2"},   {"asin(-1)", "-pi/2"},   {"acos(-1)", "pi"},      {"acos(0)", "pi/2"},
        {"atan(-1)", "-pi/4"}, {"atan(2)", "atan(2)"},  {"atan(-2)", "-atan(2)"}, {"acos(-1/2)", "acos(-1/2)"},
        {"exp(0)", "1"},       {"exp(1)", "E"},         {"exp(log(x))", "x"},    {"log(exp(x))", "x"},
        {"log(e)", "1"},       {"log(1)", "0"},         {"log(-1)", "log(-1)"},
        {"sin(x - 1)", "sin(x - 1)"}, {"sin(1 - x)", "-sin(x - 1)"},
        {"cosh(0)", "1"},      {"sinh(-x)", "-sinh(x)"}, {"tanh(0)", "0"},
    });
    // Poles and the absolute value are reached through the module functions.
    auto f = [](const char* fn, const char* arg) {
        return shown(symtest::call(fn, {symtest::E(arg)}));
    };
    EXPECT_EQ(f("csc", "0"), "zoo");
    EXPECT_EQ(f("cot", "0"), "zoo");
    EXPECT_EQ(f("tan", "pi/2"), "zoo");
    EXPECT_EQ(f("sec", "pi/2"), "zoo");
    EXPECT_EQ(f("log", "0"), "zoo");
    EXPECT_EQ(f("Abs", "-x"), "Abs(x)");
    EXPECT_EQ(f("Abs", "-3/4"), "3/4");
    // An even power cannot be negative, so Abs drops away; an odd one keeps it.
    EXPECT_EQ(f("Abs", "x**2"), "x**2");
    EXPECT_EQ(f("Abs", "x**3"), "Abs(x**3)");
    EXPECT_EQ(ex_display(expr_func(ExprFunc::Abs, expr_func(ExprFunc::Abs, ex_symbol("x")))), "Abs(x)");
    EXPECT_EQ(ex_display(expr_pow(expr_func(ExprFunc::Abs, ex_symbol("x")), ex_int(2))), "x**2");
    EXPECT_EQ(ex_display(expr_pow(expr_func(ExprFunc::Abs, ex_symbol("x")), ex_int(3))), "Abs(x)**3");
    // Sine and exp have no single limit at complex infinity, hence nan, whereas the size of log
    // and Abs grows without bound, hence zoo.
    EXPECT_EQ(ex_display(expr_func(ExprFunc::Sin, ex_zoo())), "nan");
    EXPECT_EQ(ex_display(expr_func(ExprFunc::Exp, ex_zoo())), "nan");
    EXPECT_EQ(ex_display(expr_func(ExprFunc::Log, ex_zoo())), "zoo");
    EXPECT_EQ(ex_display(expr_func(ExprFunc::Abs, ex_zoo())), "zoo");
    // Covers the enumerators from zero up to Abs, so a function added after Abs would need this
    // bound moved.
    for (int k = 0; k <= static_cast<int>(ExprFunc::Abs); ++k)
        EXPECT_EQ(ex_display(expr_func(static_cast<ExprFunc>(k), ex_nan())), "nan");
}

TEST(SymModel, OrderAndEquality) {
    Ex x = ex_symbol("x");
    // Kind is compared before value: 1000 sorts ahead of pi although it is larger.
    EXPECT_LT(expr_order(ex_int(1000), ex_pi()), 0);
    EXPECT_LT(expr_order(ex_pi(), ex_e()), 0);
    EXPECT_LT(expr_order(ex_e(), ex_symbol("a")), 0);
    EXPECT_LT(expr_order(x, ex_symbol("xa")), 0);
    EXPECT_LT(expr_order(ex_symbol("X"), x), 0);
    EXPECT_LT(expr_order(E("1 + x"), E("1 + x + y")), 0);
    EXPECT_LT(expr_order(E("x**2"), E("x**3")), 0);
    // The function decides before its argument does, so sin(y) precedes cos(x); only with equal
    // functions does y against x count.
    EXPECT_LT(expr_order(E("sin(y)"), E("cos(x)")), 0);
    EXPECT_GT(expr_order(E("sin(y)"), E("sin(x)")), 0);
    // Equality is structural, so nan equals itself, unlike a floating-point NaN.
    EXPECT_TRUE(ex_equal(ex_nan(), ex_nan()));
    EXPECT_TRUE(ex_equal(ex_zoo(), ex_zoo()));
    EXPECT_TRUE(ex_equal(E("x + y"), E("y + x")));
    EXPECT_EQ(ex_display(ex_rational(-1, 2)), "-1/2");
    EXPECT_EQ(ex_display(ex_rational(512, 1)), "512");
    EXPECT_TRUE(ex_is_constant(E("log(2)")));
    EXPECT_FALSE(ex_is_constant(E("x + 1")));
    std::vector<std::string> names;
    ex_free_symbols(E("x*y + y**x"), names);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
    names.clear();
    // Each name is listed once, and the list is not alphabetical: z comes before t.
    ex_free_symbols(E("z + sin(t)"), names);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "t"}));
}

}  // namespace
}  // namespace qn
