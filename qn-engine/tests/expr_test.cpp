/*
 * Turns small JSON expressions into node trees and checks what the engine reads, computes and
 * estimates from them. The helpers form a chain: text is parsed, read into a node, then evaluated
 * against the symbol values a test passes in, with one pair of helpers for success and one for
 * expected errors. Later tests cover rounding-error bounds, the real branches of Lambert W, and
 * walks that find the exponent or sign of values too large for a double. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expr.h"

using qn::Bindings;
using qn::Cplx;
using qn::ExprNode;

namespace {

// Records a failure at either stage and then returns a NaN number. NaN equals nothing, itself
// included, so a later equality check on the value cannot pass by accident.
ExprNode read(std::string_view text) {
    auto j = qn::json_parse(text);
    EXPECT_TRUE(j.ok()) << text;
    auto n = qn::read_expr_node(j.ok() ? *j : qn::Json());
    EXPECT_TRUE(n.ok()) << text << ": " << (n.ok() ? "" : n.error().message);
    return n.ok() ? *n : ExprNode::number(NAN);
}

// The JSON itself must parse; just the step from JSON to node may fail. An accepted node yields an
// empty string, which matches none of the expected messages.
std::string read_error(std::string_view text) {
    auto j = qn::json_parse(text);
    EXPECT_TRUE(j.ok()) << text;
    auto n = qn::read_expr_node(j.ok() ? *j : qn::Json());
    EXPECT_FALSE(n.ok()) << "accepted: " << text;
    return n.ok() ? std::string() : n.error().message;
}

// Both parts are NaN after a failure, so the comparisons that follow fail too.
Cplx eval(std::string_view text, const Bindings& b = {}) {
    auto r = qn::eval_node(read(text), b);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : Cplx{NAN, NAN};
}

// Reading must succeed first, so the errors seen here arise in evaluation alone.
std::string eval_error(std::string_view text, const Bindings& b = {}) {
    auto r = qn::eval_node(read(text), b);
    EXPECT_FALSE(r.ok()) << "evaluated: " << text;
    return r.ok() ? std::string() : r.error().message;
}

}  // namespace

TEST(ExprRead, NodeKinds) {
    // When an object carries several node keys, a usable "n" is taken ahead of "s".
    ExprNode n = read(R"({"n": 1, "s": "x"})");
    EXPECT_EQ(n.kind, ExprNode::Kind::Number);
    EXPECT_EQ(n.a, 1.0);
    // A "k" that is not a string is passed over, and the symbol is read instead. An unknown name
    // such as "tau" is an error, though.
    n = read(R"({"k": 5, "s": "x"})");
    EXPECT_EQ(n.kind, ExprNode::Kind::Symbol);
    EXPECT_EQ(n.name, "x");
    EXPECT_EQ(read(R"({"k": "pi"})").a, 3.141592653589793);
    EXPECT_EQ(read(R"({"k": "e"})").a, 2.718281828459045);
    // Parts that are not numbers fall back to 0 over 1, so the fraction still has a usable
    // denominator.
    n = read(R"({"q": ["a", "b"]})");
    EXPECT_EQ(n.kind, ExprNode::Kind::Rational);
    EXPECT_EQ(n.a, 0.0);
    EXPECT_EQ(n.b, 1.0);
    // A "q" that is not a list is passed over like a "k" that is not a string, whereas a list that
    // is too short is refused.
    EXPECT_EQ(read(R"({"q": "x", "s": "y"})").kind, ExprNode::Kind::Symbol);
    // Entries after the second are ignored.
    n = read(R"({"c": [1, 2, 3]})");
    EXPECT_EQ(n.kind, ExprNode::Kind::Complex);
    EXPECT_EQ(n.b, 2.0);
    // A power keeps the last two nodes.
    n = read(R"({"^": [{"s": "a"}, {"s": "b"}, {"s": "c"}]})");
    ASSERT_EQ(n.kind, ExprNode::Kind::Power);
    EXPECT_EQ(n.children[0].name, "b");
    EXPECT_EQ(n.children[1].name, "c");
    // The branch is settled while reading: a second argument of -1 selects the lower branch. The
    // argument stays among the children, hence two of them.
    n = read(R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})");
    EXPECT_EQ(n.fn, qn::NodeFunction::LambertWm1);
    EXPECT_EQ(n.children.size(), 2u);
    EXPECT_EQ(read(R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})").fn, qn::NodeFunction::LambertW0);
    // A call without arguments can be read; the evaluation tests below show it being refused
    // there.
    EXPECT_EQ(read(R"({"f": "Abs", "a": []})").children.size(), 0u);
    EXPECT_EQ(read(R"({"+": []})").kind, ExprNode::Kind::Sum);
}

TEST(ExprRead, Errors) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A function node needs both "f" and "a", so either one alone is an unknown node. A name that
    // is not a string leaves the end of the "unsupported function" message empty. Errors in nested
    // nodes come out unchanged, as with the 5 inside a sum.
    const Case cases[] = {
        {"5", "an expression node must be an object"},
        {"[]", "an expression node must be an object"},
        {"{}", "unknown expression node"},
        {R"({"n": 1e999})", "bad number"},
        {R"({"k": "tau"})", "unknown constant tau"},
        {R"({"q": [1]})", "bad rational"},
        {R"({"c": [1]})", "bad complex"},
        {R"({"c": 1})", "bad complex"},
        {R"({"s": 3})", "bad symbol"},
        {R"({"+": {}})", "bad list"},
        {R"({"*": 2})", "bad list"},
        {R"({"+": [5]})", "an expression node must be an object"},
        {R"({"^": [{"s": "a"}]})", "bad power"},
        {R"({"^": 1})", "bad list"},
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"a": []})", "unknown expression node"},
        {R"({"f": "Sin", "a": []})", "unsupported function Sin"},
        {R"({"f": 3, "a": []})", "unsupported function "},
        {R"({"f": "sin", "a": 1})", "bad list"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 2}]})", "unsupported LambertW branch 2"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": {}})", "bad LambertW arguments"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.json), c.message) << c.json;
    // The two list readers word the same failure differently.
    EXPECT_EQ(qn::read_term_list(qn::Json()).error().message, "expected a list");
    EXPECT_EQ(qn::read_expr_list(qn::Json()).error().message, "bad list");
}

TEST(ExprEval, Values) {
    // 8 has the exact cube root 2, -8 forces a complex root, and 0 reaches the edge cases of
    // powers.
    Bindings b{{"x", 8.0}, {"y", -8.0}, {"z", 0.0}};
    struct Case {
        const char* json;
        double re, im;
    };
    // Division by zero gives infinity and not an error, both for the fraction 1/0 and for 0 to the
    // power -1. Empty sums and products give 0 and 1. A logarithm of a negative number leaves the
    // real line: log1p(-2) is log(-1), which is pi times i.
    const Case cases[] = {
        {R"({"q": [1, 0]})", HUGE_VAL, 0},
        {R"({"+": [{"s": "x"}, {"n": 1}]})", 9, 0},
        {R"({"*": [{"s": "x"}, {"c": [0, 1]}]})", 0, 8},
        {R"({"+": []})", 0, 0},
        {R"({"*": []})", 1, 0},
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 2, 0},
        {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", 0.5, 0},
        {R"({"^": [{"n": 2}, {"n": 10}]})", 1024, 0},
        {R"({"^": [{"s": "z"}, {"n": -1}]})", HUGE_VAL, 0},
        {R"({"^": [{"s": "z"}, {"n": 0.5}]})", 0, 0},
        {R"({"f": "sinh", "a": [{"c": [0, 1]}]})", 0, 0},
        {R"({"f": "log1p", "a": [{"n": -2}]})", 0, 3.141592653589793},
        {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2}]}]})", 2 * std::log(8.0), 0},
        {R"({"f": "Abs", "a": [{"c": [3, 4]}]})", 5, 0},
        {R"({"f": "atan", "a": [{"n": 1}]})", std::atan(1.0), 0},
        {R"({"f": "LambertW", "a": [{"n": 1}]})", 0.5671432904097838, 0},
        {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", -1, 1.2246467991473532e-16},
    };
    for (const Case& c : cases) {
        Cplx v = eval(c.json, b);
        // Allows a few units in the last place and also accepts equal infinities, which a check on
        // the difference would not, as infinity minus infinity is NaN.
        EXPECT_DOUBLE_EQ(v.re, c.re) << c.json;
        // An absolute tolerance, because many expected imaginary parts are 0, where a relative one
        // would allow nothing.
        EXPECT_NEAR(v.im, c.im, 1e-15) << c.json;
    }
    // The cube-root shortcut is taken only for exactly 1/3; 2/6 goes the general way.
    EXPECT_NE(eval(R"({"^": [{"s": "x"}, {"q": [2, 6]}]})", b).re, 0.0);
    // The principal root is wanted, not the real root -2. The angle of -8 is pi, a third of it is
    // 60 degrees, and 2 at 60 degrees is 1 + 1.732i.
    Cplx root = eval(R"({"^": [{"s": "y"}, {"q": [1, 3]}]})", b);
    EXPECT_NEAR(root.re, 1.0, 1e-12);
    EXPECT_NEAR(root.im, 1.7320508075688772, 1e-12);
    Cplx asin2 = eval(R"({"f": "asin", "a": [{"n": 2}]})");
    EXPECT_NEAR(asin2.re, 1.5707963267948966, 1e-15);
    // The sign of the imaginary part depends on the side of the branch cut, so just its size, ln(2
    // + sqrt 3), is compared.
    EXPECT_NEAR(std::fabs(asin2.im), 1.3169578969248166, 1e-12);
}

TEST(ExprEval, Errors) {
    Bindings b{{"x", 1.0}};
    EXPECT_EQ(eval_error(R"({"s": "w"})", b), "no value for w");
    // A zero factor does not end the product early; the unbound symbol after it is still reported.
    EXPECT_EQ(eval_error(R"({"*": [{"n": 0}, {"s": "w"}]})", b), "no value for w");
    EXPECT_EQ(eval_error(R"({"f": "atan", "a": [{"c": [0, 1]}]})"), "complex atan");
    EXPECT_EQ(eval_error(R"({"f": "LambertW", "a": [{"c": [0, 1]}]})"), "LambertW of a complex number");
    // -0.5 lies below -1/e, about -0.368, where the real branches end.
    EXPECT_EQ(eval_error(R"({"f": "LambertW", "a": [{"n": -0.5}]})"), "LambertW below -1/e has no real value");
    EXPECT_EQ(eval_error(R"({"f": "sin", "a": []})"), "a function needs an argument");
    // The error also has to reach the other walks, each in its own form: a failed result, no
    // exponent, and a magnitude that is not trusted.
    EXPECT_FALSE(qn::eval_expr(read(R"({"f": "exp", "a": []})"), b).ok());
    EXPECT_FALSE(qn::decimal_exponent(read(R"({"f": "exp", "a": []})"), b).has_value());
    EXPECT_FALSE(qn::magnitude_trusted(read(R"({"f": "exp", "a": []})"), b));
}

TEST(ExprEval, ErrorBounds) {
    Bindings b{{"x", 0.0}, {"y", 3.0}};
    auto e = qn::eval_expr(read(R"({"+": []})"), b);
    ASSERT_TRUE(e.ok());
    // Nothing was added, so nothing was rounded.
    EXPECT_EQ(e->err, 0.0);
    e = qn::eval_expr(read(R"({"*": []})"), b);
    EXPECT_EQ(e->re, 1.0);
    // Even the empty product carries one relative rounding step, 2^-52 times its value 1.
    EXPECT_EQ(e->err, 0x1p-52);
    e = qn::eval_expr(read(R"({"^": [{"s": "x"}, {"n": -1}]})"), b);
    // An infinite value can have no finite bound.
    EXPECT_EQ(e->err, HUGE_VAL);
    e = qn::eval_expr(read(R"({"s": "y"})"), b);
    // A symbol's bound is its own modulus times 2^-52, so a symbol equal to 0 has bound 0.
    EXPECT_EQ(e->err, 3.0 * 0x1p-52);
    // Sum: bounds plus eps times the moduli.
    e = qn::eval_expr(read(R"({"+": [{"s": "y"}, {"n": -3}]})"), b);
    EXPECT_EQ(e->re, 0.0);
    // Each 3 brings 3 eps, making 6, and the addition adds eps times 3 + 3, another 6. The value
    // cancels to 0 while its bound stays at 12 eps, which is how lost digits are noticed.
    EXPECT_EQ(e->err, 6.0 * 0x1p-52 + 0x1p-52 * 6.0);
    // A product with a zero factor: its bound times the others' moduli.
    e = qn::eval_expr(read(R"({"*": [{"s": "x"}, {"s": "y"}]})"), b);
    EXPECT_EQ(e->re, 0.0);
    // x is exactly 0 with bound 0, so its share is 0 times 3. The other factor's relative bound is
    // scaled by the product's modulus, also 0, leaving 0 in all.
    EXPECT_EQ(e->err, 0.0 + (3.0 * 0x1p-52 / 3.0 + 0x1p-52) * 0.0);
}

TEST(ExprLambertW, Branches) {
    // The double nearest to -1/e, where the two branches meet. Both must give exactly -1, with no
    // remainder from an iteration.
    const double inv_e = -0.36787944117144233;
    auto w0 = qn::lambert_w(inv_e, false);
    auto wm = qn::lambert_w(inv_e, true);
    ASSERT_TRUE(w0.ok() && wm.ok());
    EXPECT_EQ(*w0, -1.0);
    EXPECT_EQ(*wm, -1.0);
    EXPECT_EQ(qn::lambert_w(-0.5, false).error().message, "LambertW below -1/e has no real value");
    // The lower branch exists just from -1/e up to but not including 0, so a positive argument has
    // no value there although the upper branch has one.
    EXPECT_EQ(qn::lambert_w(0.1, true).error().message, "the lower branch of LambertW is real only for -1/e <= x < 0");
    EXPECT_EQ(qn::lambert_w(NAN, false).error().message, "LambertW of NaN");
    EXPECT_EQ(*qn::lambert_w(0.0, false), 0.0);
    EXPECT_EQ(*qn::lambert_w(HUGE_VAL, false), HUGE_VAL);
    EXPECT_NEAR(*qn::lambert_w(1.0, false), 0.567143290409784, 1e-15);
    // W(x) e^W(x) = x on both branches across their ranges.
    for (double x : {-0.3, -0.1, -1e-5}) {
        // Between -1/e and 0 each x has two real solutions, so both branches are tried on the same
        // values.
        for (bool lower : {false, true}) {
            double w = *qn::lambert_w(x, lower);
            EXPECT_NEAR(w * std::exp(w), x, 1e-14 * std::fabs(x) + 1e-300) << x << " " << lower;
            // Both solutions satisfy the equation above, so swapped branches would go unnoticed
            // there. The side of -1 on which w falls tells them apart.
            if (lower) EXPECT_LT(w, -1.0);
            else EXPECT_GT(w, -1.0);
        }
    }
    for (double x : {0.5, 2.0, 10.0, 1e10, 1e300}) {
        double w = *qn::lambert_w(x, false);
        // Dividing by x makes the error relative, which suits values from 0.5 to 1e300. For 1e300,
        // w is about 684, so its exponential still fits in a double.
        EXPECT_NEAR(w * std::exp(w) / x, 1.0, 1e-13) << x;
    }
}

TEST(ExprComplex, Modulus) {
    EXPECT_EQ(qn::complex_modulus(3, 4), 5.0);
    EXPECT_EQ(qn::complex_modulus(-3, 4), 5.0);
    // An infinite part decides the modulus even when the other part is NaN, the rule C's hypot
    // follows. With a finite part, NaN carries through.
    EXPECT_EQ(qn::complex_modulus(HUGE_VAL, NAN), HUGE_VAL);
    EXPECT_EQ(qn::complex_modulus(NAN, HUGE_VAL), HUGE_VAL);
    EXPECT_TRUE(std::isnan(qn::complex_modulus(NAN, 1.0)));
    // Squaring 1e308 directly would overflow, though the result fits in a double.
    EXPECT_EQ(qn::complex_modulus(1e308, 1e308), 1.4142135623730951e308);
    // The opposite end of the range: these squares would underflow to 0.
    EXPECT_EQ(qn::complex_modulus(3e-320, 4e-320), 5e-320);
    EXPECT_EQ(qn::complex_modulus(0.0, -2.0), 2.0);
    EXPECT_EQ(qn::complex_modulus(1.0, 1e-30), 1.0);
}

TEST(ExprWalks, ExponentsAndSigns) {
    Bindings b{{"x", 5.0}, {"big", 1e300}};
    // The product, 1e600, does not fit in a double, so the exponents are added instead: 300 + 300.
    EXPECT_EQ(qn::decimal_exponent(read(R"({"*": [{"n": 1e300}, {"n": 1e300}]})"), b), 600.0);
    EXPECT_EQ(qn::decimal_exponent(read(R"({"^": [{"s": "big"}, {"n": 3}]})"), b), 900.0);
    auto e = qn::decimal_exponent(read(R"({"f": "exp", "a": [{"n": 1000}]})"), b);
    ASSERT_TRUE(e.has_value());
    // 1000 times log10(e), found without computing the exponential, which would overflow.
    EXPECT_NEAR(*e, 434.29448190325176, 1e-9);
    // A sum dominated by one overflowing term takes that term's exponent.
    e = qn::decimal_exponent(read(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 1}]})"), b);
    EXPECT_EQ(e, 600.0);
    // Two overflowing terms of equal size and opposite sign leave no dominant term, so there is no
    // exponent to give.
    EXPECT_FALSE(qn::decimal_exponent(read(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})"), b));
    // Zero has no decimal exponent.
    EXPECT_FALSE(qn::plain_decimal_exponent(read(R"({"n": 0})"), b));

    // An exponential of a real argument is positive, so the sign is known even though the symbol
    // has no value in the bindings.
    EXPECT_EQ(qn::sign_of(read(R"({"f": "exp", "a": [{"s": "nothing"}]})"), b), 1.0);
    EXPECT_EQ(qn::sign_of(read(R"({"*": [{"n": -2}, {"s": "x"}]})"), b), -1.0);
    // An odd whole power keeps the sign of a negative base and an even one drops it. A fractional
    // power of it is not real, so it has no sign.
    EXPECT_EQ(qn::sign_of(read(R"({"^": [{"n": -2}, {"n": 3}]})"), b), -1.0);
    EXPECT_EQ(qn::sign_of(read(R"({"^": [{"n": -2}, {"n": 2}]})"), b), 1.0);
    EXPECT_FALSE(qn::sign_of(read(R"({"^": [{"n": -2}, {"n": 0.5}]})"), b));
    // The first term is about -1e600, so it decides the sign and the 1 does not matter.
    EXPECT_EQ(qn::sign_of(read(R"({"+": [{"*": [{"n": -1e300}, {"n": 1e300}]}, {"n": 1}]})"), b), -1.0);
    EXPECT_FALSE(qn::sign_of(read(R"({"n": 0})"), b));

    EXPECT_TRUE(qn::value_determined(read(R"({"s": "x"})"), b));
    // The sum cancels to 0 while its error bound does not, so nothing about its value is certain.
    EXPECT_FALSE(qn::value_determined(read(R"({"+": [{"n": 1}, {"n": -1}]})"), b));
    // The value itself overflows, but its size is still known through its exponent.
    EXPECT_TRUE(qn::magnitude_trusted(read(R"({"f": "exp", "a": [{"n": 1000}]})"), b));
    EXPECT_TRUE(qn::magnitude_trusted(read(R"({"*": []})"), b));

    // The search has to go down through the sum and the power to find the function. A plain log
    // does not count.
    EXPECT_TRUE(qn::contains_log1p(read(R"({"+": [{"n": 1}, {"^": [{"f": "log1p", "a": [{"s": "x"}]}, {"n": 2}]}]})")));
    EXPECT_FALSE(qn::contains_log1p(read(R"({"f": "log", "a": [{"s": "x"}]})")));

    std::vector<ExprNode> terms{read(R"({"s": "x"})"), read(R"({"n": 2})")};
    // Evaluates the terms with x set to 3 in place of the bound 5, so x + 2 gives 5 and not 7.
    auto s = qn::sum_terms_at(terms, b, "x", 3.0);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->first, 5.0);
    EXPECT_EQ(b.at("x"), 5.0);  // the caller's bindings stay as they were
    // A complex term gives no result, while an empty list is a valid sum of zero.
    EXPECT_FALSE(qn::sum_terms_at({read(R"({"c": [0, 1]})")}, b, "x", 1.0));
    EXPECT_EQ(qn::sum_terms_at({}, b, "x", 1.0), (std::pair<double, double>(0.0, 0.0)));
}
