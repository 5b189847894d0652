// Expression trees of the solver pack: reading them from JSON and evaluating
// them over complex doubles, plainly (eval_node) or with an absolute bound on
// the rounding error (eval_expr), plus the tree walks that estimate a value's
// decimal exponent and sign where the value itself overflows.
//
// Failures are message texts (the Value error's message); arithmetic that
// leaves the doubles (a zero denominator, log 0) yields infinities and NaNs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json.h"
#include "py/value.h"

namespace qn {

// Symbol name -> value, the values against which a tree is evaluated.
using Bindings = std::unordered_map<std::string, double>;

enum class NodeFunction : uint8_t {
    Sin, Cos, Tan, Asin, Acos, Atan, Exp, Expm1, Log, Log1p, Abs, Sinh, Cosh, Tanh,
    LambertW0,   // principal branch
    LambertWm1,  // branch -1
};

struct ExprNode {
    enum class Kind : uint8_t { Number, Rational, Complex, Symbol, Sum, Product, Power, Function };

    Kind kind = Kind::Number;
    double a = 0.0;  // Number: the value; Rational: numerator; Complex: real part
    double b = 0.0;  // Rational: denominator; Complex: imaginary part
    std::string name;                 // Symbol
    NodeFunction fn = NodeFunction::Sin;  // Function
    // Sum and Product: the terms; Power: base and exponent; Function: the arguments
    // (the first is the operand; a LambertW branch stays as the second).
    std::vector<ExprNode> children;

    static ExprNode number(double v) { return ExprNode{Kind::Number, v, 0.0, {}, {}, {}}; }
    static ExprNode rational(double n, double d) { return ExprNode{Kind::Rational, n, d, {}, {}, {}}; }
    static ExprNode complex(double re, double im) { return ExprNode{Kind::Complex, re, im, {}, {}, {}}; }
    static ExprNode symbol(std::string n) { return ExprNode{Kind::Symbol, 0.0, 0.0, std::move(n), {}, {}}; }
    static ExprNode sum(std::vector<ExprNode> t) { return ExprNode{Kind::Sum, 0.0, 0.0, {}, {}, std::move(t)}; }
    static ExprNode product(std::vector<ExprNode> t) { return ExprNode{Kind::Product, 0.0, 0.0, {}, {}, std::move(t)}; }
    static ExprNode power(ExprNode base, ExprNode exponent);
    static ExprNode function(NodeFunction f, std::vector<ExprNode> args) {
        return ExprNode{Kind::Function, 0.0, 0.0, {}, f, std::move(args)};
    }
};

// A complex double.
struct Cplx {
    double re = 0.0;
    double im = 0.0;
    bool operator==(const Cplx&) const = default;
};

// Value with an absolute rounding-error bound (err may be +infinity).
struct BoundedValue {
    double re = 0.0;
    double im = 0.0;
    double err = 0.0;
};

// ---- reading
PyResult<ExprNode> read_expr_node(const Json& j);
// An array of nodes; anything else fails with "bad list".
PyResult<std::vector<ExprNode>> read_expr_list(const Json& j);
// The same, but anything that is not an array fails with "expected a list".
PyResult<std::vector<ExprNode>> read_term_list(const Json& j);

// ---- evaluation
PyResult<Cplx> eval_node(const ExprNode& n, const Bindings& b);
PyResult<BoundedValue> eval_expr(const ExprNode& n, const Bindings& b);

// ---- complex functions
double complex_modulus(double a, double b);
Cplx complex_power(Cplx z, Cplx w);
Cplx complex_log(Cplx z);
Cplx complex_exp(Cplx z);
Cplx complex_sin(Cplx z);
Cplx complex_cos(Cplx z);
Cplx complex_asin(Cplx z);
Cplx complex_acos(Cplx z);

// The principal branch of Lambert's W, or the branch -1 when lower is set.
PyResult<double> lambert_w(double x, bool lower);

// ---- tree walks (they never fail: a failure inside gives none or false)
bool value_determined(const ExprNode& n, const Bindings& b);
std::optional<double> plain_decimal_exponent(const ExprNode& n, const Bindings& b);
std::optional<double> decimal_exponent(const ExprNode& n, const Bindings& b);
bool magnitude_trusted(const ExprNode& n, const Bindings& b);
bool contains_log1p(const ExprNode& n);
std::optional<double> sign_of(const ExprNode& n, const Bindings& b);
// b with name set to value, then every term evaluated with its bound: the sums of
// the real parts and of the bounds; none when a term fails or is not a finite real.
std::optional<std::pair<double, double>> sum_terms_at(const std::vector<ExprNode>& terms, const Bindings& b,
                                                      const std::string& name, double value);

}  // namespace qn
