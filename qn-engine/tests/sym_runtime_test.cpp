// Evaluation, polynomials, derivatives and the runtime's dispatch on the
// symbolic kinds (operators, repr, equality, truthiness, JSON and methods).
#include <gtest/gtest.h>

#include <cmath>

#include "json.h"
#include "py/engine_values.h"
#include "py/methods.h"
#include "sym_test_util.h"

namespace qn {
namespace {

using symtest::call;
using symtest::E;
using symtest::S;
using symtest::shown;

// Exercises symbolic values once they exist: numeric evaluation, library functions, derivatives,
// substitution and expansion, polynomials, and the generic value operators applied to them.
// Operands mostly come from E, which reads a text and records a failure if it does not read;
// values the reader refuses are built with the ex_ and expr_ functions. Results mostly pass
// through shown, so values and errors are compared as text, and a separate test of Kind follows
// where the text does not settle the type. The limits on expansion and on polynomial degree are
// checked on both sides of the boundary.
PyResult<PyValue> method(const PyValue& self, std::string_view name, std::vector<PyValue> args = {}) {
    return call_method(self, name, args);
}

TEST(SymEval, FloatConversionAndJson) {
    EXPECT_EQ(*value_to_float(E("1/3")), 1.0 / 3.0);
    EXPECT_EQ(*value_to_float(E("sqrt(2)")), std::sqrt(2.0));
    auto fx = value_to_float(E("x"));
    ASSERT_FALSE(fx.ok());
    EXPECT_EQ(fx.error(), PyError::type("Cannot convert expression to float"));
    EXPECT_EQ(json_write(value_to_json(E("x"))), "\"x\"");
    EXPECT_EQ(json_write(value_to_json(E("1/2"))), "0.5");
    // e to the power 1000 is beyond the range of a double, so JSON gets the expression as text
    // instead of an infinity.
    EXPECT_EQ(json_write(value_to_json(E("exp(1000)"))), "\"exp(1000)\"");
    // A 1 and 400 zeros, also too large for a double (about 1.8e308): all digits are kept in a
    // string.
    std::string big = "1" + std::string(400, '0');
    EXPECT_EQ(json_write(value_to_json(ex_num(mpq_class(mpz_class(big))))), "\"" + big + "\"");
    // An integer power is returned without the finiteness test.
    EXPECT_TRUE(std::isinf(*ex_evaluate(expr_pow(ex_pi(), ex_int(1000)), no_symbol_values)));
    for (const char* bad : {"log(-1)", "asin(2)", "(-2)**pi", "sqrt(-2)"})
        EXPECT_FALSE(ex_evaluate(E(bad), no_symbol_values)) << bad;
    // This overflows a double as well, but unlike pi**1000 above it gives no value instead of
    // infinity.
    EXPECT_FALSE(ex_evaluate(expr_pow(ex_int(2), ex_num(mpq_class(mpz_class("4294967296")))), no_symbol_values));
}

TEST(SymEval, FailureKinds) {
    auto kind = [](const Ex& e) { return expr_eval(e, no_symbol_values).failure; };
    EXPECT_EQ(kind(E("x + 1")), EvalFailure::NoValue);
    EXPECT_EQ(kind(ex_zoo()), EvalFailure::NoValue);
    EXPECT_EQ(kind(E("sqrt(-4)")), EvalFailure::Domain);
    // The real cube root would be -2, but a negative base with a fractional exponent counts as a
    // domain failure.
    EXPECT_EQ(kind(E("(-8)**(1/3)")), EvalFailure::Domain);
    EXPECT_EQ(kind(E("asin(2)")), EvalFailure::Domain);
    EXPECT_EQ(kind(E("log(-1)")), EvalFailure::Domain);
    EXPECT_EQ(kind(E("0**(1/3)")), std::nullopt);  // folds to 0 before evaluation
    EXPECT_EQ(kind(expr_func(ExprFunc::Sin, ex_int(1))), std::nullopt);
    EXPECT_EQ(expr_eval(E("2**(1/2)"), no_symbol_values).value, std::sqrt(2.0));
    // Unlike ex_evaluate with its huge exponent, expr_eval reports overflow as an infinite value.
    EXPECT_TRUE(std::isinf(expr_eval(expr_pow(ex_int(2), ex_num(mpq_class(mpz_class("100000000000000000000")))),
                                     no_symbol_values).value));
    // N: Domain gives a complex NaN, other failures a float NaN.
    EXPECT_EQ(shown(call("N", {PyValue::integer(2)})), "2.0");
    EXPECT_EQ(shown(call("N", {E("pi")})), "3.141592653589793");
    EXPECT_EQ(shown(call("N", {E("x")})), "nan");
    EXPECT_EQ(shown(call("N", {E("sqrt(-1)")})), "(nan+nanj)");
    EXPECT_EQ(shown(call("N", {str_value("1")})), "Type:cannot use str as an expression");
}

TEST(SymLibrary, Functions) {
    struct Row {
        const char* fn;
        std::vector<PyValue> args;
        const char* want;
    };
    // S turns a float into its exact binary value, so 0.1 becomes 3602879701896397/2**55, while
    // the typed text 0.1 reads as 1/10. After a variable, diff takes a count or another variable:
    // x*y by x gives y, then by y gives 1. A count of 0 or less returns the expression as it is,
    // and the row with 1000000000 holds because exp(x) is its own derivative.
    const std::vector<Row> rows = {
        {"S", {PyValue::floating(0.5)}, "1/2"},
        {"S", {PyValue::floating(0.1)}, "3602879701896397/36028797018963968"},
        {"S", {str_value("2x + 1")}, "2*x + 1"},
        {"S", {str_value("")}, "Value:the expression is missing or too long"},
        {"sqrt", {PyValue::integer(4)}, "2"},
        {"sqrt", {E("x")}, "sqrt(x)"},
        {"diff", {E("x**3"), str_value("x")}, "3*x**2"},
        {"diff", {E("x**3"), str_value("x"), PyValue::integer(2)}, "6*x"},
        {"diff", {E("x**3"), str_value("x"), PyValue::integer(0)}, "x**3"},
        {"diff", {E("x**3"), str_value("x"), PyValue::integer(-1)}, "x**3"},
        {"diff", {E("x*y"), str_value("x"), str_value("y")}, "1"},
        {"diff", {E("exp(x)"), str_value("x"), PyValue::integer(1000000000)}, "exp(x)"},
        {"diff", {E("x")}, "Type:diff() needs a variable"},
        {"diff", {E("x"), PyValue::floating(1.5)}, "Type:a variable is expected"},
        {"diff", {}, "Type:sympy.diff() missing an argument"},
        {"Poly", {E("x")}, "Unsupported:Poly without a generator"},
        {"Poly", {E("1/x"), str_value("x")}, "Other:PolynomialError"},
        {"Poly", {E("x**2 + 1"), str_value("x")}, "Poly(x**2 + 1, x, domain='QQ')"},
        {"sign", {PyValue::floating(-2.5)}, "-1"},
        {"sign", {PyValue::integer(0)}, "0"},
        {"sign", {E("pi - 4")}, "-1"},
        {"sign", {E("x")}, "Unsupported:sign"},
        {"sign", {str_value("a")}, "Type:sign() of this value"},
        {"prod", {list_value({PyValue::integer(2), PyValue::integer(3)})}, "6"},
        {"prod", {list_value({})}, "1"},
        {"prod", {PyValue::integer(5)}, "Type:object is not iterable"},
        {"cbrt", {PyValue::integer(1)}, "Unsupported:sympy.cbrt"},
        {"n", {PyValue::integer(1)}, "Unsupported:sympy.n"},
        {"sin", {}, "Type:sympy.sin() missing an argument"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(call(r.fn, r.args)), r.want) << r.fn;
    // S keeps a Poly as it is; sign and prod give Expr numbers.
    PyValue p = *call("Poly", {E("x + 1"), str_value("x")});
    EXPECT_TRUE(call("S", {p})->is(Kind::Poly));
    // A plain integer 1 would print the same, so the kind is checked too.
    EXPECT_TRUE(call("prod", {list_value({})})->is(Kind::Expr));
}

TEST(SymDerivative, Rules) {
    struct Row {
        const char* e;
        const char* var;
        const char* want;
    } rows[] = {
        {"x", "x", "1"},          {"y", "x", "0"},           {"5", "x", "0"},
        {"pi", "x", "0"},         {"x**3", "x", "3*x**2"},   {"2**x", "x", "2**x*log(2)"},
        {"x**x", "x", "(log(x) + 1)*x**x"}, {"3*x", "x", "3"}, {"x*y", "x", "y"},
        {"sin(x**2)", "x", "2*x*cos(x**2)"}, {"sin(y)", "x", "0"}, {"log(x)", "x", "1/x"},
        {"tan(x)", "x", "tan(x)**2 + 1"}, {"asin(x)", "x", "1/sqrt(-x**2 + 1)"},
        {"atan(x)", "x", "1/(x**2 + 1)"}, {"exp(2*x)", "x", "2*exp(2*x)"},
        {"cos(x)", "x", "-sin(x)"},
    };
    for (const Row& r : rows) EXPECT_EQ(ex_display(expr_derivative(E(r.e), r.var)), r.want) << r.e;
    // Abs is built directly because the reader refuses abs(x) as typed text.
    EXPECT_EQ(ex_display(expr_derivative(expr_func(ExprFunc::Abs, ex_symbol("x")), "x")), "x/Abs(x)");
    EXPECT_EQ(ex_display(expr_derivative(ex_zoo(), "x")), "nan");
}

TEST(SymTransform, SubsExpandHas) {
    PyValue e = E("x**2 + x");
    EXPECT_EQ(shown(method(e, "subs", {str_value("x"), PyValue::integer(2)})), "6");
    // The pairs of a dict are replaced at the same time. One after the other, x to y would first
    // give y - y = 0 and the swap would be lost.
    EXPECT_EQ(shown(method(E("x - y"), "subs", {dict_value({{str_value("x"), E("y")}, {str_value("y"), E("x")}})})),
              "y - x");
    EXPECT_EQ(shown(method(E("x + 1"), "subs", {PyValue::integer(2)})), "Type:subs() arguments");
    EXPECT_EQ(shown(method(E("x + 1"), "subs")), "Type:.subs() missing an argument");
    EXPECT_EQ(shown(method(E("x + 1"), "subs", {str_value("x"), str_value("y")})),
              "Type:cannot use str as an expression");
    // Whole positive powers are multiplied out, also inside function arguments; negative,
    // fractional and symbolic exponents stay, so (x + 1)**(-2) is unchanged.
    struct Row {
        const char* e;
        const char* want;
    } rows[] = {
        {"(x + 1)**2", "x**2 + 2*x + 1"},
        {"(x + 1)**3", "x**3 + 3*x**2 + 3*x + 1"},
        {"(x + y)*(x - y)", "-y**2 + x**2"},  // a Mul sorts before a Pow of equal degree
        {"x*(x + 1)", "x**2 + x"},
        {"(x + 1)**(1/2)", "sqrt(x + 1)"},
        {"(x + 1)**(-2)", "(x + 1)**(-2)"},
        {"(x + 1)**y", "(x + 1)**y"},
        {"sin((x + 1)**2)", "sin(x**2 + 2*x + 1)"},
        {"(x*y)**2", "x**2*y**2"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(method(E(r.e), "expand")), r.want) << r.e;
    // Exponent 65 is past the expansion limit and stays a power; 64 still expands, into 65 terms
    // from x**64 down to 1. The power is built directly because the reader refuses exponents above
    // 64.
    EXPECT_EQ(ex_display(ex_expand(expr_pow(E("x + 1"), ex_int(65)))), "(x + 1)**65");
    EXPECT_EQ(ex_expand(expr_pow(E("x + 1"), ex_int(64))).obj_as<ExprObj>().args.size(), 65u);
    // The search matches whole nodes of the tree, so the base x + 1 and the exponent 2 are both
    // found.
    EXPECT_TRUE(ex_has(E("(x + 1)**2"), E("x + 1")));
    EXPECT_TRUE(ex_has(E("(x + 1)**2"), E("2")));
    // A sum is one flat node with three terms, so part of it, x + y, is not found.
    EXPECT_FALSE(ex_has(E("x + y + z"), E("x + y")));
    EXPECT_TRUE(ex_has(E("2*x"), E("2")));
    EXPECT_FALSE(ex_has(E("x"), E("2")));
    EXPECT_EQ(shown(method(E("x + 1"), "has", {E("x")})), "True");
    EXPECT_EQ(shown(method(E("x + 1"), "has", {PyValue::integer(1)})), "False");
    EXPECT_EQ(shown(method(E("x + 1"), "simplify")), "Unsupported:expression method .simplify");
    EXPECT_EQ(shown(method(E("pi"), "evalf", {PyValue::integer(5)})), "3.141592653589793");
    EXPECT_EQ(shown(method(E("x**3"), "diff", {str_value("x")})), "3*x**2");
}

TEST(SymPoly, CoefficientsAndMethods) {
    auto poly = [](const char* text) { return *call("Poly", {E(text), str_value("x")}); };
    EXPECT_EQ(value_repr(poly("0")), "Poly(0, x, domain='QQ')");
    EXPECT_EQ(shown(method(poly("x**2 + 1"), "degree")), "2");
    // The zero polynomial has no leading term, so its degree is minus infinity.
    EXPECT_EQ(shown(method(poly("0"), "degree")), "-inf");
    EXPECT_EQ(shown(method(poly("5 + 3*x + x**2"), "diff")), "Poly(2*x + 3, x, domain='QQ')");
    EXPECT_EQ(shown(method(poly("7"), "diff")), "Poly(0, x, domain='QQ')");
    EXPECT_EQ(shown(method(poly("2 + 4*x"), "monic")), "Poly(x + 1/2, x, domain='QQ')");
    EXPECT_EQ(shown(method(poly("x**2"), "eval", {PyValue::integer(3)})), "9");
    // The type of the point decides the type of the answer: a float gives a float, while an
    // integer or a fraction stays exact.
    EXPECT_EQ(shown(method(poly("x**2"), "eval", {PyValue::floating(0.5)})), "0.25");
    EXPECT_EQ(shown(method(poly("x**2 + 1"), "eval", {fraction_value(mpq_class(1, 2))})), "5/4");
    EXPECT_EQ(shown(method(poly("x**2"), "eval")), "Type:eval() needs a point");
    // The coefficient of x is the symbol y: degree and repr work with it, monic refuses.
    PyValue sym = *call("Poly", {E("y*x + 1"), str_value("x")});
    EXPECT_EQ(shown(method(sym, "degree")), "1");
    EXPECT_EQ(shown(method(sym, "monic")), "Unsupported:method .monic of a polynomial with irrational coefficients");
    EXPECT_EQ(value_repr(sym), "Poly(x*y + 1, x, domain='QQ')");
    // Coefficient lists of expressions.
    EXPECT_EQ(expr_poly_coeffs(E("(x + 1)**2"), "x")->size(), 3u);
    // Degree 512 is the highest that gives a list; 513 gives none.
    EXPECT_TRUE(expr_poly_coeffs(expr_pow(E("x + 1"), ex_int(512)), "x"));
    EXPECT_FALSE(expr_poly_coeffs(expr_pow(E("x + 1"), ex_int(513)), "x"));
    // x may appear just under whole powers that are not negative, and not inside a function.
    for (const char* bad : {"1/x", "sqrt(x)", "sin(x)"}) EXPECT_FALSE(expr_poly_coeffs(E(bad), "x")) << bad;
    EXPECT_EQ(poly_from_expr(E("y"), "x").second, PolyFailure::NotRational);
}

TEST(SymRuntime, OperatorsOnSymbolicKinds) {
    PyValue x = E("x");
    PyValue p = *call("Poly", {E("x + 1"), str_value("x")});
    // got holds a finished result: the operators run while the table is built, before the loop
    // compares.
    struct Row {
        PyResult<PyValue> got;
        const char* want;
    };
    // A Poly stays a Poly with a number, with x, or with a whole non-negative exponent, 2.0
    // included. Otherwise it falls back to an expression: adding y, dividing by 2, or raising to
    // -1 or 1/2. Division by zero is a value here, zoo for x/0 and nan for 0/0, where the reader
    // would refuse the text 1/0.
    const std::vector<Row> rows = {
        {value_add(E("2"), PyValue::integer(3)), "5"},
        {value_add(x, str_value("a")), "Type:unsupported operand for +"},
        {value_add(p, str_value("a")), "Type:cannot use str as an expression"},
        {value_mul(x, PyValue::floating(0.5)), "x/2"},
        {value_mul(x, PyValue::floating(std::nan(""))), "Type:unsupported operand for *"},
        {value_truediv(x, PyValue::integer(0)), "zoo"},
        {value_truediv(E("0"), PyValue::integer(0)), "nan"},
        {value_add(p, PyValue::integer(2)), "Poly(x + 3, x, domain='QQ')"},
        {value_sub(PyValue::integer(2), p), "Poly(-x + 1, x, domain='QQ')"},
        {value_add(p, x), "Poly(2*x + 1, x, domain='QQ')"},
        {value_add(p, E("y")), "x + y + 1"},
        {value_mul(p, p), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {value_pow(p, PyValue::integer(2)), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {value_pow(p, PyValue::floating(2.0)), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {value_pow(p, PyValue::integer(-1)), "1/(x + 1)"},
        {value_pow(p, fraction_value(mpq_class(1, 2))), "sqrt(x + 1)"},
        {value_pow(PyValue::integer(2), p), "2**(x + 1)"},
        {value_truediv(p, PyValue::integer(2)), "x/2 + 1/2"},
        {value_neg(p), "Poly(-x - 1, x, domain='QQ')"},
        {value_neg(x), "-x"},
        {value_pow(x, PyValue::integer(2)), "x**2"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(r.got), r.want);
    // 513 is past the degree limit of 512, so the power becomes an expression instead of a Poly.
    EXPECT_TRUE(value_pow(p, PyValue::integer(513))->is(Kind::Expr));
    EXPECT_TRUE(value_add(E("2"), PyValue::integer(3))->is(Kind::Expr));
    EXPECT_TRUE(value_neg(p)->is(Kind::Poly));
    EXPECT_EQ(shown(value_add(PyValue::integer(1), PyValue::integer(2))), "3");
}

TEST(SymRuntime, EqualityTruthinessAndText) {
    EXPECT_TRUE(value_equal(E("x + y"), E("y + x")));
    EXPECT_TRUE(value_equal(E("2"), PyValue::integer(2)));
    EXPECT_FALSE(value_equal(E("x"), E("y")));
    EXPECT_FALSE(value_truthy(E("0")));
    // Truth asks whether the expression is zero, so a symbol without a value is true; a Poly
    // follows the same rule.
    EXPECT_TRUE(value_truthy(E("x")));
    EXPECT_FALSE(value_truthy(*call("Poly", {E("0"), str_value("x")})));
    EXPECT_TRUE(value_truthy(*call("Poly", {E("x"), str_value("x")})));
    EXPECT_EQ(value_to_string(E("x**2/3")), "x**2/3");
    EXPECT_EQ(value_repr(*call("Poly", {E("x**2 + 1"), str_value("x")})), "Poly(x**2 + 1, x, domain='QQ')");
}

}  // namespace
}  // namespace qn
