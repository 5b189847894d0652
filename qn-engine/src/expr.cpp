/*
 * Reads expression trees from JSON and evaluates them in complex double arithmetic. The reader
 * builds nodes recursively, and eval_node then computes a plain value from a table of real symbol
 * values. eval_expr follows the same tree but carries an absolute error estimate beside the value,
 * taking leaf and function values from eval_node. The later walks build on both to find the
 * decimal exponent or sign of results too large or small for a double, and to judge whether such
 * an answer can be relied on. Real results carry an imaginary part of exactly zero, which many
 * branches test for.
 */
#include "expr.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cfloat>

#include "pymath.h"

namespace qn {

namespace {

// The spacing of doubles at 1, twice the largest relative error of one correctly rounded
// operation. The error estimates charge it per step.
constexpr double kEps = 2.220446049250313e-16;     // 2^-52
constexpr double kTwoEps = 4.440892098500626e-16;  // 2^-51
constexpr double kE = 2.718281828459045;
// The part of e lost in rounding it to kE. Together the two hold e to about twice double
// precision, which lambert_w needs close to -1/e.
constexpr double kELow = 1.4456468917292502e-16;
constexpr double kTwoE = 5.43656365691809;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kLn10 = 2.302585092994046;

PyError fail(std::string m) { return PyError::value(std::move(m)); }

// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    auto d = j.number_as_double();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// Shortest plain decimal text of a double: 2.0 -> "2", 0.5 -> "0.5".
std::string plain_decimal(double d) {
    // Fixed notation takes the most room for the tiniest doubles, with over 320 places after the
    // point, so 400 characters are enough and the error code needs no check.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// LambertW maps to the principal branch here; read_expr_node changes it when a branch argument
// asks for the lower one.
std::optional<NodeFunction> function_by_name(std::string_view f) {
    static const std::pair<std::string_view, NodeFunction> names[] = {
        {"sin", NodeFunction::Sin},     {"cos", NodeFunction::Cos},     {"tan", NodeFunction::Tan},
        {"asin", NodeFunction::Asin},   {"acos", NodeFunction::Acos},   {"atan", NodeFunction::Atan},
        {"exp", NodeFunction::Exp},     {"expm1", NodeFunction::Expm1}, {"log", NodeFunction::Log},
        {"log1p", NodeFunction::Log1p}, {"Abs", NodeFunction::Abs},     {"sinh", NodeFunction::Sinh},
        {"cosh", NodeFunction::Cosh},   {"tanh", NodeFunction::Tanh},   {"LambertW", NodeFunction::LambertW0},
    };
    for (const auto& [n, fn] : names)
        if (n == f) return fn;
    return std::nullopt;
}

// True for both 0.0 and -0.0, and false for NaN.
bool is_zero(double x) { return x == 0.0; }

// Functions are evaluated on their first argument only. An empty argument list is accepted by the
// reader and reported when the node is evaluated.
const ExprNode* operand(const ExprNode& n) { return n.children.empty() ? nullptr : &n.children[0]; }

PyError no_operand() { return fail("a function needs an argument"); }

}  // namespace

// The base is child 0 and the exponent child 1. The evaluators index both without a check, so a
// Power node must have two children.
ExprNode ExprNode::power(ExprNode base, ExprNode exponent) {
    ExprNode n;
    n.kind = Kind::Power;
    n.children.reserve(2);
    n.children.push_back(std::move(base));
    n.children.push_back(std::move(exponent));
    return n;
}

// ---------------------------------------------------------------- reading

PyResult<std::vector<ExprNode>> read_expr_list(const Json& j) {
    // The first entry that fails to read ends the list, and its error is returned.
    if (!j.is_array()) return fail("bad list");
    std::vector<ExprNode> out;
    out.reserve(j.items().size());
    for (const Json& e : j.items()) {
        QN_TRY(ExprNode n, read_expr_node(e));
        out.push_back(std::move(n));
    }
    return out;
}

PyResult<std::vector<ExprNode>> read_term_list(const Json& j) {
    if (!j.is_array()) return fail("expected a list");
    return read_expr_list(j);
}

// The keys are tried in a fixed order and the first that matches decides the node. An "n", "k" or
// "q" of the wrong JSON type is passed over and later keys are tried, while a "c" or "s" of the
// wrong type is an error at once. As an example, {"^": [{"s": "x"}, {"n": 2}]} reads as x squared.
PyResult<ExprNode> read_expr_node(const Json& j) {
    if (!j.is_object()) return fail("an expression node must be an object");
    if (const Json* n = j.find("n"); n && n->is_number()) {
        auto d = finite_number(*n);
        if (!d) return fail("bad number");
        return ExprNode::number(*d);
    }
    if (const Json* k = j.find("k"); k && k->is_string()) {
        if (k->text() == "e") return ExprNode::number(kE);
        if (k->text() == "pi") return ExprNode::number(kPi);
        return fail("unknown constant " + k->text());
    }
    if (const Json* q = j.find("q"); q && q->is_array()) {
        if (q->size() < 2) return fail("bad rational");
        // An entry that is not a finite number does not fail the read: the numerator falls back to
        // 0 and the denominator to 1.
        return ExprNode::rational(finite_number((*q)[size_t{0}]).value_or(0.0), finite_number((*q)[size_t{1}]).value_or(1.0));
    }
    if (const Json* c = j.find("c")) {
        if (!c->is_array() || c->size() < 2) return fail("bad complex");
        return ExprNode::complex(finite_number((*c)[size_t{0}]).value_or(0.0), finite_number((*c)[size_t{1}]).value_or(0.0));
    }
    if (const Json* s = j.find("s")) {
        if (!s->is_string()) return fail("bad symbol");
        return ExprNode::symbol(s->text());
    }
    if (const Json* t = j.find("+")) {
        QN_TRY(auto terms, read_expr_list(*t));
        return ExprNode::sum(std::move(terms));
    }
    if (const Json* t = j.find("*")) {
        QN_TRY(auto factors, read_expr_list(*t));
        return ExprNode::product(std::move(factors));
    }
    if (const Json* t = j.find("^")) {
        QN_TRY(auto parts, read_expr_list(*t));
        if (parts.size() < 2) return fail("bad power");
        // The exponent is the last entry and the base the one before it.
        ExprNode exponent = std::move(parts.back());
        ExprNode base = std::move(parts[parts.size() - 2]);
        return ExprNode::power(std::move(base), std::move(exponent));
    }
    const Json* f = j.find("f");
    const Json* a = j.find("a");
    if (!f || !a) return fail("unknown expression node");
    if (!f->is_string()) return fail("unsupported function ");
    auto fn = function_by_name(f->text());
    if (!fn) return fail("unsupported function " + f->text());
    if (*fn == NodeFunction::LambertW0) {
        if (!a->is_array() || a->size() < 1 || a->size() > 2) return fail("bad LambertW arguments");
        // The branch must be a literal number node, since it is settled while reading and not by
        // evaluation. It stays in the argument list as a second child, which operand passes over.
        if (a->size() == 2) {
            auto branch = finite_number((*a)[size_t{1}]["n"]);
            if (!branch) return fail("bad LambertW branch");
            if (*branch == -1.0) fn = NodeFunction::LambertWm1;
            else if (*branch != 0.0) return fail("unsupported LambertW branch " + plain_decimal(*branch));
        }
    }
    QN_TRY(auto args, read_expr_list(*a));
    return ExprNode::function(*fn, std::move(args));
}

// ---------------------------------------------------------------- complex functions

double complex_modulus(double a, double b) {
    // Computes sqrt(a^2 + b^2) without overflow in the squares and with their rounding errors
    // added back, so the result is closer than the direct formula gives.
    double x = std::fabs(a), y = std::fabs(b);
    // Order by bit pattern, so that a NaN counts above infinity.
    uint64_t bx = std::bit_cast<uint64_t>(x), by = std::bit_cast<uint64_t>(y);
    double big = bx >= by ? x : y;
    double small = bx >= by ? y : x;
    // If one part is infinite and the other NaN, the infinity is the smaller by bits and is
    // returned here. NaN beside a finite number gives NaN on the next line.
    if (!std::isfinite(small)) return small;
    if (small == 0.0 || !std::isfinite(big)) return big;
    int64_t eb = static_cast<int64_t>(std::bit_cast<uint64_t>(big) >> 52);
    int64_t es = static_cast<int64_t>(std::bit_cast<uint64_t>(small) >> 52);
    // The signs are already cleared, so the shifted bits are the plain exponents. Past a gap of 64
    // binary places the smaller part is below the 53 bits of the larger one, and squaring it would
    // gain nothing.
    if (eb - es > 64) return big + small;
    double scale = 1.0;
    // Squares overflow from 2^512 on and lose low bits near the bottom of the range. Scaling by a
    // power of two is exact and is undone in the return.
    if (big >= 0x1p511) {
        big *= 0x1p-700;
        small *= 0x1p-700;
        scale = 0x1p700;
    } else if (small < 0x1p-450) {
        big *= 0x1p700;
        small *= 0x1p700;
        scale = 0x1p-700;
    }
    auto low_part = [](double v) {
        // The factor 2^27 + 1 splits v into a high and a low half whose products are exact. The
        // lambda then returns what v * v lost in rounding. This works only if the operations run
        // in the written order, so the expressions must not be simplified.
        const double c = 134217729.0;
        double vh = (v - v * c) + v * c;
        double vl = v - vh;
        double hi = v * v;
        return ((vh * vh - hi) + 2.0 * vh * vl) + vl * vl;
    };
    double ls = low_part(small), lb = low_part(big);
    // The terms are added from the smallest up, so the two corrections still affect the last bit
    // of the sum.
    return scale * std::sqrt(((ls + lb) + small * small) + big * big);
}

// A positive real stays real. A negative real gets an imaginary part of pi, or of -pi when its
// zero imaginary part is negative, because atan2 looks at the sign of zero.
Cplx complex_log(Cplx z) {
    if (z.re > 0 && is_zero(z.im)) return {float_log(z.re), 0.0};
    return {float_log(complex_modulus(z.re, z.im)), std::atan2(z.im, z.re)};
}

// The real case returns early because exp may overflow to infinity, and infinity times sin(0)
// would make the imaginary part NaN.
Cplx complex_exp(Cplx z) {
    double m = float_exp(z.re);
    if (is_zero(z.im)) return {m, 0.0};
    return {m * std::cos(z.im), m * std::sin(z.im)};
}

// A real argument skips the hyperbolic factors and keeps its imaginary part at exactly 0, as
// complex_cos does too.
Cplx complex_sin(Cplx z) {
    if (is_zero(z.im)) return {std::sin(z.re), 0.0};
    return {std::sin(z.re) * float_cosh(z.im), std::cos(z.re) * float_sinh(z.im)};
}

Cplx complex_cos(Cplx z) {
    if (is_zero(z.im)) return {std::cos(z.re), 0.0};
    return {std::cos(z.re) * float_cosh(z.im), -(std::sin(z.re) * float_sinh(z.im))};
}

// Real powers go to float_pow where the result is real: for a positive base or a whole exponent.
// Everything else but a zero base uses exp(w * log z), the principal value. For (-4)^0.5 the
// logarithm is ln 4 + pi i, so m is 2 and t is pi/2, which gives 2i with a tiny real residue from
// cos(pi/2).
Cplx complex_power(Cplx z, Cplx w) {
    const double a = z.re, b = z.im, c = w.re, d = w.im;
    if (is_zero(b) && is_zero(d)) {
        if (a > 0 || std::trunc(c) == c) return {float_pow(a, c), 0.0};
        // Zero to a fractional power: 0 for a positive exponent and infinity for a negative one.
        // It must be settled before the logarithm of zero is taken.
        if (is_zero(a)) return {c > 0 ? 0.0 : HUGE_VAL, 0.0};
    }
    if (is_zero(b) && is_zero(a) && !is_zero(d)) return {c > 0 ? 0.0 : NAN, 0.0};
    Cplx L = complex_log(z);
    // A real positive base has a logarithm with zero imaginary part, so a real exponent needs no
    // rotation.
    if (is_zero(d) && is_zero(L.im)) return {float_exp(c * L.re), 0.0};
    double m = float_exp(c * L.re - d * L.im);
    double t = L.re * d + c * L.im;
    if (is_zero(t)) return {m, 0.0};
    return {m * std::cos(t), m * std::sin(t)};
}

namespace {

// 1 - z^2 and the logarithm step shared by asin and acos.
Cplx asin_log(Cplx z) {
    const double a = z.re, b = z.im;
    Cplx u;
    if (is_zero(b)) {
        u = {1.0 - a * a, 0.0};
    } else {
        // f and g are the real and imaginary parts of z^2, and u becomes 1 - z^2. The products
        // with 0.0 are those of a full complex multiplication by -1 + 0i; for finite parts they
        // can affect only the sign of a zero, while an infinite part turns into NaN.
        double f = a * a - b * b;
        double g = a * b * 2.0;
        if (is_zero(g)) u = {-f + 1.0, 0.0};
        else u = {(-f - g * 0.0) + 1.0, f * 0.0 - g};
    }
    Cplx s = complex_power(u, {0.5, 0.0});
    // This is log(sqrt(1 - z^2) + i z), since i z has the real part -b and the imaginary part a.
    return complex_log({s.re - b, s.im + a});
}

}  // namespace

// Inside [-1, 1] the real function is used. Elsewhere the result is -i times the shared logarithm,
// which swaps its parts and negates one: asin(2) comes out as about 1.5708 - 1.3170i.
Cplx complex_asin(Cplx z) {
    if (is_zero(z.im) && std::fabs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
    Cplx l = asin_log(z);
    return {l.im, -l.re};
}

Cplx complex_acos(Cplx z) {
    if (is_zero(z.im) && std::fabs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
    Cplx l = asin_log(z);
    // This is pi/2 minus the arcsine, so the imaginary part has the opposite sign to the one in
    // complex_asin.
    return {kHalfPi - l.im, l.re};
}

PyResult<double> lambert_w(double x, bool lower) {
    if (std::isnan(x)) return fail("LambertW of NaN");
    // q is e * x + 1, the scaled distance from the branch point. It cancels heavily near -1/e, so
    // the missing part of e is added separately.
    double q = (kE * x + 1.0) + kELow * x;
    if (q < 0) {
        // A q this slightly below zero is taken as rounding in x, and the value at the branch
        // point is returned.
        if (q >= -0x1p-49) return -1.0;
        return fail("LambertW below -1/e has no real value");
    }
    if (lower && x >= 0) return fail("the lower branch of LambertW is real only for -1/e <= x < 0");
    if (x == 0) return 0.0;
    if (x == HUGE_VAL) return HUGE_VAL;
    double p = std::sqrt(2.0 * q);
    // The sign of r selects the branch: the series around -1 is the same for both, with r positive
    // above and negative below.
    double r = lower ? -p : p;
    auto series = [&] {
        double s = (-1.0 + r) + r * r / -3.0;
        s = s + 0.1527777777777778 * r * r * r;
        s = s + -0.07962962962962963 * r * r * r * r;
        return s;
    };
    // This close to the branch point the next term of the series is of order p^5, at most about
    // 1e-15. The iteration below would divide by w + 1, which is close to zero here.
    if (p < 0.001) return series();
    double w;
    if (p < 0.5) {
        w = series();
    } else if (lower) {
        // With x between -1/e and 0, L1 is below -1, so the second logarithm gets a positive
        // argument. The x >= 3 case has the same form and L1 is above 1 there.
        double L1 = float_log(-x), L2 = float_log(-L1);
        w = L2 / L1 + (L1 - L2);
    } else if (x < 3) {
        w = float_log(1.0 + x);
    } else {
        double L1 = float_log(x), L2 = float_log(L1);
        w = L2 / L1 + (L1 - L2);
    }
    for (int k = 0; k < 64; ++k) {
        double ew = float_exp(w);
        double f = w * ew - x;
        // A Halley step: the Newton slope corrected by the second derivative, so only a few rounds
        // are normally needed from these starting values.
        double d = ew * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
        if (d == 0 || !std::isfinite(d)) break;
        double step = f / d;
        w = w - step;
        // Adding 1 to |w| keeps the test reachable when w is close to zero.
        if ((std::fabs(w) + 1.0) * 0x1p-50 >= std::fabs(step)) return w;
    }
    // Reached when the steps never became small enough or the slope broke down. The value is still
    // accepted if w * e^w gives x back to about 13 digits.
    if (!std::isfinite(w) || std::fabs(w * float_exp(w) - x) > std::fmax(std::fabs(x), 1e-300) * 1e-13)
        return fail("LambertW did not converge");
    return w;
}

// ---------------------------------------------------------------- plain evaluation

namespace {

// Two real factors take the short path, which keeps the imaginary part at exactly 0 and avoids NaN
// from infinity times 0.
Cplx multiply(Cplx acc, Cplx z) {
    if (is_zero(acc.im) && is_zero(z.im)) return {acc.re * z.re, 0.0};
    return {acc.re * z.re - acc.im * z.im, acc.im * z.re + acc.re * z.im};
}

PyResult<Cplx> apply_function(NodeFunction fn, Cplx z) {
    const double x = z.re, y = z.im;
    switch (fn) {
        case NodeFunction::Sin: return complex_sin(z);
        case NodeFunction::Cos: return complex_cos(z);
        case NodeFunction::Tan: {
            // Sine over cosine, computed by multiplying with the conjugate of the cosine and
            // dividing by its squared modulus.
            Cplx s = complex_sin(z), c = complex_cos(z);
            double den = c.im * c.im + c.re * c.re;
            return Cplx{(s.re * c.re + s.im * c.im) / den, (s.im * c.re - s.re * c.im) / den};
        }
        case NodeFunction::Asin: return complex_asin(z);
        case NodeFunction::Acos: return complex_acos(z);
        case NodeFunction::Atan:
            if (!is_zero(y)) return fail("complex atan");
            return Cplx{std::atan(x), 0.0};
        case NodeFunction::Exp: return complex_exp(z);
        case NodeFunction::Expm1:
            if (!is_zero(y)) {
                Cplx e = complex_exp(z);
                return Cplx{e.re - 1.0, e.im};
            }
            return Cplx{float_expm1(x), 0.0};
        case NodeFunction::Log: return complex_log(z);
        case NodeFunction::Log1p:
            // The kernel serves real x above -1. Other values go through the complex logarithm, so
            // log1p(-2) is log(-1), or pi i.
            if (x > -1.0 && is_zero(y)) return Cplx{log1p_kernel(x), 0.0};
            return complex_log({1.0 + x, y});
        case NodeFunction::Abs: return Cplx{complex_modulus(x, y), 0.0};
        case NodeFunction::Sinh: return Cplx{float_sinh(x), 0.0};
        case NodeFunction::Cosh: return Cplx{float_cosh(x), 0.0};
        case NodeFunction::Tanh: return Cplx{float_tanh(x), 0.0};
        case NodeFunction::LambertW0:
        case NodeFunction::LambertWm1: {
            // An imaginary part this small is taken as residue of earlier complex steps and
            // dropped: 1 + 1e-13i passes as 1, while 1 + 1e-9i is an error.
            if (std::fabs(y) > std::fmax(std::fabs(x), 1.0) * 1e-12)
                return fail("LambertW of a complex number");
            QN_TRY(double w, lambert_w(x, fn == NodeFunction::LambertWm1));
            return Cplx{w, 0.0};
        }
    }
    return fail("unsupported function");
}

}  // namespace

// Symbols are bound to real numbers, and a missing one is an error. An empty sum is 0 and an empty
// product 1. Overflow is not an error here: infinities and NaN are passed on for the callers to
// test.
PyResult<Cplx> eval_node(const ExprNode& n, const Bindings& b) {
    switch (n.kind) {
        case ExprNode::Kind::Number: return Cplx{n.a, 0.0};
        case ExprNode::Kind::Rational: return Cplx{n.a / n.b, 0.0};
        case ExprNode::Kind::Complex: return Cplx{n.a, n.b};
        case ExprNode::Kind::Symbol: {
            auto it = b.find(n.name);
            if (it == b.end()) return fail("no value for " + n.name);
            return Cplx{it->second, 0.0};
        }
        case ExprNode::Kind::Sum: {
            Cplx acc;
            for (const ExprNode& t : n.children) {
                QN_TRY(Cplx z, eval_node(t, b));
                acc.re += z.re;
                acc.im += z.im;
            }
            return acc;
        }
        case ExprNode::Kind::Product: {
            Cplx acc{1.0, 0.0};
            for (const ExprNode& t : n.children) {
                QN_TRY(Cplx z, eval_node(t, b));
                acc = multiply(acc, z);
            }
            return acc;
        }
        case ExprNode::Kind::Power: {
            const ExprNode& base = n.children[0];
            const ExprNode& ex = n.children[1];
            // 1/3 has no exact double, so a general power can miss the root: 64^(1/3) may give
            // 3.9999999999999996. Only an exponent stored as the rational 1/3 or -1/3 takes this
            // path, and only for a real base that is not negative; other bases get the principal
            // complex root.
            if (ex.kind == ExprNode::Kind::Rational && ex.b == 3.0 && (ex.a == 1.0 || ex.a == -1.0)) {
                QN_TRY(Cplx z, eval_node(base, b));
                if (z.re >= 0 && is_zero(z.im)) {
                    double r = std::cbrt(z.re);
                    return Cplx{ex.a == 1.0 ? r : 1.0 / r, 0.0};
                }
                return complex_power(z, {ex.a / 3.0, 0.0});
            }
            QN_TRY(Cplx z, eval_node(base, b));
            QN_TRY(Cplx w, eval_node(ex, b));
            return complex_power(z, w);
        }
        case ExprNode::Kind::Function: {
            const ExprNode* op = operand(n);
            if (!op) return no_operand();
            // log(a^p) is taken as p * log(a), so the power itself need not fit a double: the
            // logarithm of 10^400 comes out as about 921.03. Without a positive real base and a
            // real exponent the two forms can differ, so the power is then really computed.
            if (n.fn == NodeFunction::Log && op->kind == ExprNode::Kind::Power) {
                QN_TRY(Cplx a, eval_node(op->children[0], b));
                QN_TRY(Cplx p, eval_node(op->children[1], b));
                if (a.re > 0 && is_zero(a.im) && is_zero(p.im)) return Cplx{p.re * float_log(a.re), 0.0};
                return complex_log(complex_power(a, p));
            }
            QN_TRY(Cplx z, eval_node(*op, b));
            return apply_function(n.fn, z);
        }
    }
    return fail("unknown expression node");
}

// ---------------------------------------------------------------- bounded evaluation

PyResult<BoundedValue> eval_expr(const ExprNode& n, const Bindings& b) {
    // The err field is an absolute error estimate for the modulus of the value. Each case combines
    // the errors of its children and adds something for its own rounding.
    switch (n.kind) {
        case ExprNode::Kind::Number:
        case ExprNode::Kind::Rational:
        case ExprNode::Kind::Symbol: {
            QN_TRY(Cplx v, eval_node(n, b));
            return BoundedValue{v.re, v.im, std::fabs(v.re) * kEps};
        }
        case ExprNode::Kind::Complex:
            return BoundedValue{n.a, n.b, complex_modulus(n.a, n.b) * kEps};
        case ExprNode::Kind::Sum: {
            BoundedValue acc;
            double moduli = 0.0;
            for (const ExprNode& t : n.children) {
                QN_TRY(BoundedValue z, eval_expr(t, b));
                acc.re += z.re;
                acc.im += z.im;
                acc.err += z.err;
                moduli += complex_modulus(z.re, z.im);
            }
            // Rounding is charged on the sum of the moduli, not on the result, so that
            // cancellation shows. For 1e16 and -1e16 the value is 0 and the error about 8.9: 4.4
            // from the two terms and 4.4 from this line.
            acc.err = acc.err + kEps * moduli;
            return acc;
        }
        case ExprNode::Kind::Product: {
            std::vector<BoundedValue> f;
            f.reserve(n.children.size());
            for (const ExprNode& t : n.children) {
                QN_TRY(BoundedValue z, eval_expr(t, b));
                f.push_back(z);
            }
            Cplx p{1.0, 0.0};
            for (const BoundedValue& z : f) p = multiply(p, {z.re, z.im});
            std::vector<double> m(f.size());
            for (size_t i = 0; i < f.size(); ++i) m[i] = complex_modulus(f[i].re, f[i].im);
            double rel = 0.0, extra = 0.0;
            for (size_t i = 0; i < f.size(); ++i) {
                // Relative errors of factors add up. A factor of zero has none, so its absolute
                // error is multiplied by the moduli of the other factors: 0 with error 0.1 times 5
                // adds 0.5.
                if (m[i] > 0) {
                    rel += f[i].err / m[i];
                } else {
                    double others = 1.0;
                    for (size_t j = 0; j < f.size(); ++j)
                        if (j != i) others *= m[j];
                    extra += f[i].err * others;
                }
            }
            return BoundedValue{p.re, p.im, extra + (rel + kEps) * complex_modulus(p.re, p.im)};
        }
        case ExprNode::Kind::Power: {
            QN_TRY(BoundedValue base, eval_expr(n.children[0], b));
            QN_TRY(BoundedValue ex, eval_expr(n.children[1], b));
            Cplx P = complex_power({base.re, base.im}, {ex.re, ex.im});
            double mb = complex_modulus(base.re, base.im);
            // The true base may be zero, and a negative power of it has no bound.
            if (ex.re < 0 && mb <= base.err) return BoundedValue{P.re, P.im, HUGE_VAL};
            double mP = complex_modulus(P.re, P.im);
            double err = mP * kEps;
            if (mb > 0) {
                double mp = complex_modulus(ex.re, ex.im);
                // The first-order change of z^w relative to its size: the error of the exponent
                // times |log of the base|, plus the relative error of the base times the exponent.
                err += mP * (ex.err * std::fabs(float_log(mb)) + (base.err * mp) / mb);
            } else if (base.err > 0) {
                // Around a zero base the result can reach the base error raised to the exponent,
                // so an error of 1e-6 squared gives 1e-12. An exponent that is negative or NaN
                // counts as 0.
                double e = std::isnan(ex.re) ? 0.0 : std::fmax(ex.re, 0.0);
                err += float_pow(base.err, e);
            }
            return BoundedValue{P.re, P.im, err};
        }
        case ExprNode::Kind::Function: {
            const ExprNode* op = operand(n);
            if (!op) return no_operand();
            QN_TRY(BoundedValue z, eval_expr(*op, b));
            // The value comes from evaluating the whole function node, not from the operand just
            // found, so the special handling of log of a power applies here too. The operand is
            // used only for the error.
            QN_TRY(Cplx G, eval_node(n, b));
            const double x = z.re, y = z.im, d = z.err;
            const double mG = complex_modulus(G.re, G.im);
            // The operand error is multiplied by the size of the derivative at this point. For a
            // real argument, sine, cosine, modulus and tanh have slopes of at most 1 and pass it
            // on unchanged.
            double dp = d;
            switch (n.fn) {
                case NodeFunction::Sin:
                case NodeFunction::Cos:
                case NodeFunction::Abs:
                case NodeFunction::Tanh: dp = d; break;
                case NodeFunction::Tan: dp = d * (mG * mG + 1.0); break;
                case NodeFunction::Asin:
                case NodeFunction::Acos:
                    // The slope 1/sqrt(1 - x^2) has no bound at 1 and -1, where the true change is
                    // about sqrt(2d), so the smaller of the two counts. At x = 1 with an error of
                    // 2e-16 that is 2e-8. DBL_MIN keeps the divisor from being zero.
                    dp = std::fmin(d / std::fmax(std::sqrt(std::fabs(1.0 - x * x)), DBL_MIN), std::sqrt(2.0 * d));
                    break;
                case NodeFunction::Atan: dp = d / (x * x + 1.0); break;
                case NodeFunction::Exp: dp = d * mG; break;
                case NodeFunction::Expm1: dp = d * std::fmax(mG + 1.0, float_exp(x)); break;
                case NodeFunction::Log: dp = d / complex_modulus(x, y); break;
                case NodeFunction::Log1p: dp = d / std::fmax(std::fabs(x + 1.0), DBL_MIN); break;
                case NodeFunction::Sinh:
                case NodeFunction::Cosh: dp = d * float_cosh(x); break;
                case NodeFunction::LambertW0:
                case NodeFunction::LambertWm1: {
                    double W = G.re;
                    // The derivative of W is 1 / ((W + 1) e^W), which has no bound at the branch
                    // point. There W moves by about sqrt(2e * d), which serves as the cap.
                    dp = std::fmin(d / std::fmax(std::fabs((W + 1.0) * float_exp(W)), DBL_MIN), std::sqrt(kTwoE * d));
                    break;
                }
            }
            return BoundedValue{G.re, G.im, dp + mG * kTwoEps};
        }
    }
    return fail("unknown expression node");
}

// ---------------------------------------------------------------- tree walks

bool value_determined(const ExprNode& n, const Bindings& b) {
    auto r = eval_expr(n, b);
    if (!r) return false;
    if (!std::isfinite(r->re) || !std::isfinite(r->im) || !std::isfinite(r->err)) return false;
    // The error may be at most half the modulus, so the order of magnitude is known even if few
    // digits are. An exact zero with no error passes as well.
    return r->err <= 0.5 * complex_modulus(r->re, r->im);
}

std::optional<double> plain_decimal_exponent(const ExprNode& n, const Bindings& b) {
    auto r = eval_node(n, b);
    if (!r || !std::isfinite(r->re) || !std::isfinite(r->im)) return std::nullopt;
    // A value that underflowed to zero or overflowed has no answer here; 1000 gives about 3.
    double M = complex_modulus(r->re, r->im);
    if (M > 0) return log10_kernel(M);
    return std::nullopt;
}

namespace {
// A finite real value with imaginary part 0, from eval_node.
std::optional<double> real_value(const ExprNode& n, const Bindings& b) {
    auto r = eval_node(n, b);
    if (!r || !std::isfinite(r->re) || !is_zero(r->im)) return std::nullopt;
    return r->re;
}
}  // namespace

// Finds log10 of the modulus from the logarithms of the parts where the structure allows it, so
// the value itself need not fit a double.
std::optional<double> decimal_exponent(const ExprNode& n, const Bindings& b) {
    switch (n.kind) {
        case ExprNode::Kind::Sum: {
            // The computed value is preferred. The estimate from the terms is used only when the
            // sum came out as zero, infinite or NaN, or could not be evaluated.
            if (auto p = plain_decimal_exponent(n, b)) return p;
            if (n.children.empty()) return std::nullopt;
            std::vector<double> est;
            for (const ExprNode& t : n.children) {
                auto e = decimal_exponent(t, b);
                if (!e) return std::nullopt;
                est.push_back(*e);
            }
            double M = NAN;
            for (double e : est)
                if (!std::isnan(e) && (std::isnan(M) || e > M)) M = e;
            if (std::isnan(M)) return std::nullopt;
            double S = -HUGE_VAL;
            int at_max = 0;
            for (double e : est) {
                if (e == M) ++at_max;
                else if (e < M && e > S) S = e;
            }
            // One term stands for the sum only if it alone is largest and leads by more than 17
            // decades, beyond the digits of a double. Exponents 400 and 380 give 400; 400 and 390
            // give none, and so do two equal ones, which might cancel.
            if (at_max == 1 && M - S > 17) return M;
            return std::nullopt;
        }
        case ExprNode::Kind::Product: {
            double sum = -0.0;
            for (const ExprNode& t : n.children) {
                auto e = decimal_exponent(t, b);
                if (!e) return std::nullopt;
                // Exponents of factors add, so 1e300 times 1e300 gives about 600 although the
                // product overflows. A factor without an exponent, such as zero, leaves the
                // product without one.
                sum += *e;
            }
            return sum;
        }
        case ExprNode::Kind::Power: {
            auto p = real_value(n.children[1], b);
            if (!p) return std::nullopt;
            auto e = decimal_exponent(n.children[0], b);
            if (!e) return std::nullopt;
            // The exponent of the base is scaled by the power, so 10^1000 gives about 1000. This
            // holds only for a real power, which real_value checks.
            return *e * *p;
        }
        case ExprNode::Kind::Function:
            if (n.fn == NodeFunction::Exp) {
                const ExprNode* op = operand(n);
                if (!op) return std::nullopt;
                auto x = real_value(*op, b);
                if (!x) return std::nullopt;
                // exp(x) is 10^(x / ln 10), so exp(-1000) gives about -434.3 although it
                // underflows to zero.
                return *x / kLn10;
            }
            return plain_decimal_exponent(n, b);
        default: return plain_decimal_exponent(n, b);
    }
}

// Tells whether the magnitude survives the rounding errors, going down the same structure as
// decimal_exponent. A sum passes on its own value and error, or else needs a dominant term and
// trust in every term.
bool magnitude_trusted(const ExprNode& n, const Bindings& b) {
    switch (n.kind) {
        case ExprNode::Kind::Sum:
            if (value_determined(n, b)) return true;
            if (!decimal_exponent(n, b)) return false;
            for (const ExprNode& t : n.children)
                if (!magnitude_trusted(t, b)) return false;
            return true;
        case ExprNode::Kind::Product:
            for (const ExprNode& t : n.children)
                if (!magnitude_trusted(t, b)) return false;
            return true;
        case ExprNode::Kind::Power: {
            auto p = eval_expr(n.children[1], b);
            if (!p || !is_zero(p->im) || !std::isfinite(p->re) || !std::isfinite(p->err)) return false;
            if (!magnitude_trusted(n.children[0], b)) return false;
            double r = decimal_exponent(n.children[0], b).value_or(0.0);
            // p->err * |r| is the uncertainty of the result in decades. Up to half a decade is
            // accepted, or one part in 1e9 of the exponent when that is more, as it is for
            // exponents beyond 5e8.
            return std::fmax(std::fabs(p->re * r) * 1e-9, 0.5) >= p->err * std::fabs(r);
        }
        case ExprNode::Kind::Function:
            if (n.fn == NodeFunction::Exp) {
                const ExprNode* op = operand(n);
                if (!op) return false;
                auto z = eval_expr(*op, b);
                if (!z || !is_zero(z->im) || !std::isfinite(z->re) || !std::isfinite(z->err)) return false;
                // X is the decimal exponent of exp and E its uncertainty in decades, held to the
                // same tolerance as for powers.
                double X = z->re / kLn10, E = z->err / kLn10;
                return std::fmax(std::fabs(X) * 1e-9, 0.5) >= E;
            }
            return value_determined(n, b);
        default: return value_determined(n, b);
    }
}

bool contains_log1p(const ExprNode& n) {
    if (n.kind == ExprNode::Kind::Function && n.fn == NodeFunction::Log1p) return true;
    for (const ExprNode& c : n.children)
        if (contains_log1p(c)) return true;
    return false;
}

namespace {
std::optional<double> sign_of_value(const ExprNode& n, const Bindings& b) {
    auto r = eval_node(n, b);
    // Zero has no sign here, and neither has a value that is infinite, NaN or not real.
    if (!r || !is_zero(r->im) || !std::isfinite(r->re) || r->re == 0) return std::nullopt;
    return r->re > 0 ? 1.0 : -1.0;
}
}  // namespace

// Works from the parts, so a sign can be found where the value overflows or underflows. Exp counts
// as positive without being evaluated.
std::optional<double> sign_of(const ExprNode& n, const Bindings& b) {
    switch (n.kind) {
        case ExprNode::Kind::Function:
            if (n.fn == NodeFunction::Exp) return 1.0;
            return sign_of_value(n, b);
        case ExprNode::Kind::Product: {
            double s = 1.0;
            for (const ExprNode& t : n.children) {
                auto f = sign_of(t, b);
                if (!f) return std::nullopt;
                s *= *f;
            }
            return s;
        }
        case ExprNode::Kind::Power: {
            auto s = sign_of(n.children[0], b);
            if (!s) return std::nullopt;
            if (*s > 0) return 1.0;
            // A negative base has a real sign only under a whole exponent, and whether that is
            // even decides it: a power of 3 gives -1 and a power of 2 gives 1.
            auto p = eval_node(n.children[1], b);
            if (!p || !is_zero(p->im) || std::trunc(p->re) != p->re) return std::nullopt;
            return std::fmod(p->re, 2.0) == 0 ? 1.0 : -1.0;
        }
        case ExprNode::Kind::Sum: {
            if (auto s = sign_of_value(n, b)) return s;
            if (n.children.empty()) return std::nullopt;
            auto M = decimal_exponent(n, b);
            if (!M) return std::nullopt;
            for (const ExprNode& t : n.children) {
                auto e = decimal_exponent(t, b);
                // When one term dominates, decimal_exponent returns that term's own estimate
                // unchanged, so an exact comparison finds the term whose sign is the sign of the
                // sum.
                if (e && *e == *M) return sign_of(t, b);
            }
            return std::nullopt;
        }
        default: return sign_of_value(n, b);
    }
}

std::optional<std::pair<double, double>> sum_terms_at(const std::vector<ExprNode>& terms, const Bindings& b,
                                                      const std::string& name, double value) {
    // The copy leaves the caller's bindings as they were, and the given value replaces an existing
    // one of the same name for all terms.
    Bindings local = b;
    local[name] = value;
    double sum = 0.0, err = 0.0;
    for (const ExprNode& t : terms) {
        auto r = eval_expr(t, local);
        // One term that fails, is not finite or is not real leaves the whole sum without a result.
        if (!r || !std::isfinite(r->re) || !is_zero(r->im)) return std::nullopt;
        sum += r->re;
        err += r->err;
    }
    return std::pair<double, double>(sum, err);
}

}  // namespace qn
