// The symbolic layer as the value runtime sees it: conversions of values into
// expressions and polynomials, the binary operators on the symbolic kinds and
// the functions of the "sympy" module.
#include "pysym.h"

#include <cmath>
#include <limits>
#include <memory>

#include "py/py.h"
#include "sym.h"

namespace qn {

namespace {

const PolyObj& poly_of(const PyValue& v) { return v.obj_as<PolyObj>(); }
PyValue wrap_poly(PolyObj* p) { return PyValue::adopt(Kind::Poly, p); }

PyError cannot_use(const PyValue& v) {
    return PyError::type("cannot use " + std::string(kind_type_name(v.kind())) + " as an expression");
}

PyError missing_argument(std::string_view fn) {
    return PyError::type("sympy." + std::string(fn) + "() missing an argument");
}

// Duplicates a polynomial under the name gen. The memory for the coefficient list is charged
// before the list is copied, and both symbolic fields are carried over by hand because poly_new is
// only given the rational list.
PolyObj* copy_poly(const PolyObj& p, std::string gen) {
    sym_memory(numbers_bytes(p.coeffs));
    PolyObj* r = poly_new(p.coeffs, std::move(gen));
    r->has_symbolic = p.has_symbolic;
    r->symbolic = p.symbolic;
    return r;
}

// The value as a polynomial in gen, or none. A polynomial with symbolic
// coefficients never combines as a polynomial: its rational list does not
// describe it, so such operands take the expression road.
PolyObj* value_to_poly(const PyValue& v, const std::string& gen) {
    if (v.is(Kind::Poly)) {
        const PolyObj& p = poly_of(v);
        if (p.has_symbolic) return nullptr;
        if (p.gen == gen) return copy_poly(p, gen);
        // A polynomial in another generator is turned back into an expression and read again in
        // gen. The pointer is null when that reading fails, which symbolic_binary_op takes as a
        // sign to work on expressions.
        return poly_from_expr(poly_expr(p), gen).first;
    }
    std::optional<PyValue> r = value_to_rational(v);
    if (!r) return nullptr;
    // value_to_rational can also answer an expression that is not a number, so the result still
    // has to be read as a polynomial in gen.
    return poly_from_expr(*r, gen).first;
}

// A Num that is a whole number from 0 to 512.
std::optional<uint32_t> small_power(const PyValue& v) {
    std::optional<PyValue> r = value_to_rational(v);
    if (!r || !is_num(*r)) return std::nullopt;
    const mpq_class& q = ex(*r).num;
    // The range is tested before get_ui, so the conversion cannot lose a sign or high digits. An
    // exponent of 3 passes; 1/2, -1 and 513 give none, and the power is then built as an
    // expression.
    if (q.get_den() != 1 || q < 0 || q > 512) return std::nullopt;
    return static_cast<uint32_t>(q.get_num().get_ui());
}

// Division by the number 0 gives complex infinity (0/0 gives nan), as the builders do.
Ex apply_op(const Ex& a, const Ex& b, std::string_view op) {
    if (op == "+") return ex_add(a, b);
    if (op == "-") return ex_sub(a, b);
    if (op == "*") return ex_mul(a, b);
    if (op == "/") return ex_div(a, b);
    // Every operator other than the four above ends here, so callers must pass nothing but "**" as
    // the fifth.
    return expr_pow(a, b);
}

SymbolEnv env_of(const SymEnv& env) {
    if (env.empty()) return no_symbol_values;
    // The returned function keeps a reference to env, not a copy, so env must outlive it. When a
    // name occurs twice, the first entry wins.
    return [&env](std::string_view name) -> std::optional<double> {
        for (const auto& [n, v] : env)
            if (n == name) return v;
        return std::nullopt;
    };
}

bool is_plain_number(const PyValue& v) {
    return v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt) || v.is(Kind::Float);
}

// diff's repeat count: the value truncated toward zero into 0 .. 2**64 - 1 (a big int
// beyond that range takes the nearer end).
PyResult<uint64_t> diff_count(const PyValue& v) {
    // For a big int the sign alone decides, so it is never converted to a double.
    if (v.is(Kind::BigInt)) return sgn(v.bigint()) < 0 ? uint64_t{0} : std::numeric_limits<uint64_t>::max();
    QN_TRY(double d, value_to_float(v));
    // Written as a negated comparison so that NaN gives 0 as well, along with zero and negative
    // counts.
    if (!(d > 0)) return uint64_t{0};
    // The constant is 2**64. Casting a double that large to uint64_t would be undefined, so it is
    // caught before the cast below, which turns 2.9 into 2.
    if (d >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(std::trunc(d));
}

// Repeated derivatives stop early at 0 and at a fixed point; beyond this many
// steps that change the expression the call is refused as too much work.
constexpr uint64_t kMaxDerivativeSteps = 100000;

// Reads the arguments after the expression from left to right as variables, each with an optional
// count behind it: diff(e, x, 2, y) derives twice by x and then once by y. Each derivative is
// taken of the previous result.
PyResult<PyValue> sym_diff(std::span<const PyValue> args) {
    if (args.empty()) return missing_argument("diff");
    QN_TRY(PyValue e, value_to_expr(args[0]));
    if (args.size() < 2) return PyError::type("diff() needs a variable");
    size_t i = 1;
    while (i < args.size()) {
        QN_TRY(std::string name, variable_name(args[i]));
        uint64_t count = 1;
        // A number right after a variable is its count. A Bool is not accepted as one and would be
        // read as the next variable, which variable_name refuses.
        if (i + 1 < args.size() &&
            (args[i + 1].is(Kind::Int) || args[i + 1].is(Kind::BigInt) || args[i + 1].is(Kind::Float))) {
            QN_TRY(count, diff_count(args[i + 1]));
            ++i;
        }
        for (uint64_t k = 0; k < count; ++k) {
            if (k >= kMaxDerivativeSteps) return work_limit_error();
            QN_CHECK(work_limit_tick());
            Ex d = expr_derivative(e, name);
            // The comparison needs the old expression, so it comes before e is overwritten. For
            // x**2 with a count of 10 the steps give 2*x, 2, 0 and 0; the fourth changes nothing
            // and ends the loop.
            bool done = ex_equal(d, e);
            sym_work(0);
            e = std::move(d);
            if (done) break;
        }
        ++i;
    }
    return e;
}

PyResult<PyValue> sym_poly(std::span<const PyValue> args) {
    if (args.empty()) return missing_argument("Poly");
    if (args.size() < 2) return PyError::unsupported("Poly without a generator");
    QN_TRY(std::string gen, variable_name(args[1]));
    if (args[0].is(Kind::Poly)) return wrap_poly(poly_new(poly_of(args[0]).coeffs, gen));
    QN_TRY(PyValue x, value_to_expr(args[0]));
    // Exactly one outcome is expected: a polynomial with rational coefficients, or a failure that
    // says why there is none.
    auto [p, failure] = poly_from_expr(x, gen);
    if (p) return wrap_poly(p);
    if (*failure == PolyFailure::NotPolynomial) return PyError::other("PolynomialError");
    // A failure other than NotPolynomial leads here: the expression is read again with its
    // coefficients kept as expressions. Zeros at the end of the list are then dropped, so it ends
    // in a coefficient that is not the number 0.
    auto coeffs = expr_poly_coeffs(x, gen);
    std::vector<Ex> sym = std::move(*coeffs);
    while (!sym.empty() && is_num_value(sym.back(), 0)) sym.pop_back();
    // The limit applies to the sizes of all coefficients together, not to each one alone.
    uint64_t size = 0;
    for (const Ex& c : sym) size += ex(c).size;
    sym_check_size(size);
    // The rational list stays empty. has_symbolic tells readers such as value_to_poly and
    // poly_symbolic_form that the coefficients are in the other list.
    PolyObj* r = poly_new({}, gen);
    r->has_symbolic = true;
    r->symbolic = std::move(sym);
    return wrap_poly(r);
}

// Plain numbers go straight to a float; everything else is evaluated as an expression without
// values for its symbols. A failed evaluation is not an error for the caller but a NaN: complex
// for a domain failure, a float otherwise.
PyResult<PyValue> sym_n(const PyValue& x) {
    if (is_plain_number(x)) {
        QN_TRY(double d, value_to_float(x));
        return PyValue::floating(d);
    }
    QN_TRY(PyValue e, value_to_expr(x));
    EvalResult r = expr_eval(e, no_symbol_values);
    if (!r.failure) return PyValue::floating(r.value);
    double nan = std::numeric_limits<double>::quiet_NaN();
    if (*r.failure == EvalFailure::Domain) return PyValue::complex(nan, nan);
    return PyValue::floating(nan);
}

PyResult<PyValue> sym_s(const PyValue& x) {
    if (x.is(Kind::Str)) {
        ReadResult r = read_expression(x.str());
        if (!r.expr) return PyError::value(r.message);
        return *r.expr;
    }
    // Tested before value_to_expr, which would turn the polynomial into an expression.
    if (x.is(Kind::Poly)) return x;
    return value_to_expr(x);
}

PyResult<PyValue> sym_sign(const PyValue& x) {
    std::optional<PyValue> r = value_to_rational(x);
    if (!r) return PyError::type("sign() of this value");
    // A number takes the sign of its exact rational, so -3/4 gives -1 without rounding. Other
    // expressions are judged by their floating value, and one that cannot be evaluated is refused.
    if (is_num(*r)) return ex_int(sgn(ex(*r).num));
    EvalResult v = expr_eval(*r, no_symbol_values);
    if (v.failure) return PyError::unsupported("sign");
    return ex_int(v.value > 0 ? 1 : v.value < 0 ? -1 : 0);
}

PyResult<PyValue> sym_prod(std::span<const PyValue> args) {
    if (args.empty()) return missing_argument("prod");
    QN_TRY(std::vector<PyValue> items, value_iterate(args[0]));
    // The product starts from the symbolic 1, which is also the answer for an empty iterable.
    // value_mul does the multiplying, and the first item it refuses ends the call with its error.
    PyValue acc = ex_int(1);
    for (const PyValue& item : items) {
        QN_TRY(acc, value_mul(acc, item));
    }
    return acc;
}

std::optional<ExprFunc> function_named(std::string_view name) {
    // The walk covers the enum values from 0 up to and including Abs, so a function placed after
    // Abs in ExprFunc would not be found by name.
    for (int k = 0; k <= static_cast<int>(ExprFunc::Abs); ++k)
        if (name == expr_func_name(static_cast<ExprFunc>(k))) return static_cast<ExprFunc>(k);
    return std::nullopt;
}

}  // namespace

namespace {

using PolyPtr = std::unique_ptr<PolyObj>;

// Tries polynomial arithmetic first when an operand is a Poly, and otherwise, or when that does
// not work out, converts both operands and combines them as expressions. Division involving a Poly
// always takes the expression road.
PyResult<PyValue> symbolic_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    const bool pa = a.is(Kind::Poly), pb = b.is(Kind::Poly);
    if (!pa && !pb) {
        std::optional<PyValue> ra = value_to_rational(a);
        std::optional<PyValue> rb = value_to_rational(b);
        if (!ra || !rb) return PyError::type("unsupported operand for " + std::string(op));
        return apply_op(*ra, *rb, op);
    }
    // The left operand's generator wins when both are polynomials; the right one is then read
    // again in it.
    const std::string gen = poly_of(pa ? a : b).gen;
    if (op == "+" || op == "-" || op == "*") {
        PolyPtr qa(value_to_poly(a, gen));
        // The right operand is not converted when the left one already failed. Both results are
        // temporaries owned by the PolyPtr, so they are released on every way out.
        PolyPtr qb(qa ? value_to_poly(b, gen) : nullptr);
        if (qa && qb) {
            if (op == "+") return wrap_poly(poly_add(*qa, qb->coeffs));
            if (op == "*") return wrap_poly(poly_mul(*qa, qb->coeffs));
            // Subtraction is addition of the negated right operand, which needs one more
            // temporary.
            PolyPtr nb(poly_negate(*qb));
            return wrap_poly(poly_add(*qa, nb->coeffs));
        }
    }
    if (op == "**" && pa && !poly_of(a).has_symbolic) {
        if (auto n = small_power(b)) return wrap_poly(poly_pow(poly_of(a), *n));
    }
    QN_TRY(PyValue xa, value_to_expr(a));
    QN_TRY(PyValue xb, value_to_expr(b));
    return apply_op(xa, xb, op);
}

}  // namespace

// An empty optional means that neither operand is symbolic and the operator is not handled here; a
// failure on symbolic operands comes back as an error inside the optional.
std::optional<PyResult<PyValue>> expr_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is(Kind::Expr) && !b.is(Kind::Expr) && !a.is(Kind::Poly) && !b.is(Kind::Poly)) return std::nullopt;
    return sym_run([&] { return symbolic_binary_op(a, b, op); });
}

PyResult<std::string> expr_text(const PyValue& expr) {
    return sym_run<std::string>([&] { return ex_display(expr); });
}

PyResult<std::string> poly_text(const PyValue& poly) {
    return sym_run<std::string>([&] { return ex_display(poly_expr(poly_of(poly))); });
}

PyValue poly_to_expr(const PyValue& poly) { return poly_expr(poly_of(poly)); }

std::optional<double> expr_evaluate(const PyValue& expr, const SymEnv& env) {
    return ex_evaluate(expr, env_of(env));
}

void expr_free_symbols(const PyValue& expr, std::vector<std::string>& names) { ex_free_symbols(expr, names); }

PyValue expr_clone(const PyValue& expr) { return expr; }

bool expr_equal(const PyValue& a, const PyValue& b) { return ex_equal(a, b); }

PyResult<PyValue> expr_neg(const PyValue& expr) {
    return sym_run([&] { return ex_neg(expr); });
}

PyResult<PyValue> poly_neg(const PyValue& poly) {
    return sym_run([&] { return wrap_poly(poly_negate(poly_of(poly))); });
}

// The common gate into expressions: a Poly is rewritten through its generator, whatever
// value_to_rational accepts is taken over, and the rest becomes a type error naming the kind.
PyResult<PyValue> value_to_expr(const PyValue& v) {
    if (v.is(Kind::Poly)) return poly_to_expr(v);
    if (std::optional<PyValue> r = value_to_rational(v)) return std::move(*r);
    return cannot_use(v);
}

PyValue expr_value(ExprObj* e) { return PyValue::adopt(Kind::Expr, e); }
PyValue poly_value(PolyObj* p) { return wrap_poly(p); }
PyValue expr_from_rational(mpq_class r) { return ex_num(std::move(r)); }

// Answers only when the expression is itself a number node; nothing is simplified or evaluated to
// get there. The kind is tested first because is_num looks inside an expression.
std::optional<mpq_class> expr_rational(const PyValue& expr) {
    if (!expr.is(Kind::Expr) || !is_num(expr)) return std::nullopt;
    return ex(expr).num;
}

bool expr_has(const PyValue& expr, const PyValue& target) { return ex_has(expr, target); }

PyResult<PyValue> expr_expand(const PyValue& expr) {
    return sym_run([&] { return ex_expand(expr); });
}

PyResult<PyValue> expr_subs(const PyValue& expr, const std::vector<SymSubst>& subs) {
    std::vector<std::pair<std::string, Ex>> pairs;
    pairs.reserve(subs.size());
    for (const SymSubst& s : subs) pairs.emplace_back(s.name, s.expr);
    return sym_run([&] { return ex_subs(expr, pairs); });
}

// Keys may be strings or symbols, as variable_name allows. Order and repeated names are kept, and
// the first bad key or value fails the whole list.
PyResult<std::vector<SymSubst>> subs_pairs(const std::vector<std::pair<PyValue, PyValue>>& pairs) {
    std::vector<SymSubst> out;
    for (const auto& [k, v] : pairs) {
        QN_TRY(std::string name, variable_name(k));
        QN_TRY(PyValue e, value_to_expr(v));
        out.push_back(SymSubst{std::move(name), std::move(e)});
    }
    return out;
}

// A string is taken as it stands, without checking its form. Among expressions only a bare symbol
// counts, so x + 1 is refused.
PyResult<std::string> variable_name(const PyValue& v) {
    if (v.is(Kind::Str)) return v.str();
    if (v.is(Kind::Expr) && ek(v) == ExprKind::Symbol) return ex(v).name;
    return PyError::type("a variable is expected");
}

namespace {

PyResult<PyValue> sympy_function(std::string_view name, std::span<const PyValue> args) {
    const size_t n = name.size();
    // A quick filter by length: the names compared below have 1, 3 or 4 characters. A function
    // whose name has another length would be reported as unsupported until this test is widened.
    if (n == 1 || n == 3 || n == 4) {
        if (name == "diff") return sym_diff(args);
        if (name == "Poly") return sym_poly(args);
        if (name == "prod") return sym_prod(args);
        // Settled before the arguments are looked at, so an unknown name gives "unsupported" even
        // when it is called without arguments.
        const bool known = name == "N" || name == "S" || name == "sign" || name == "sqrt" || function_named(name);
        if (known) {
            if (args.empty()) return missing_argument(name);
            const PyValue& x = args[0];
            if (name == "N") return sym_n(x);
            if (name == "S") return sym_s(x);
            if (name == "sign") return sym_sign(x);
            QN_TRY(PyValue e, value_to_expr(x));
            if (name == "sqrt") return expr_sqrt(e);
            // The lookup cannot come back empty here: the other names that make known true have
            // all returned above.
            return expr_func(*function_named(name), e);
        }
    }
    return PyError::unsupported("sympy." + std::string(name));
}

}  // namespace

PyResult<PyValue> sympy_call(std::string_view name, std::span<const PyValue> args) {
    return sym_run([&] { return sympy_function(name, args); });
}

// Refers to the list inside the polynomial object, so it must not be used after that object is
// gone. For a polynomial that sym_poly built with symbolic coefficients the list is empty;
// poly_symbolic_form tells the two cases apart.
const std::vector<mpq_class>& poly_coefficients(const PyValue& poly) { return poly_of(poly).coeffs; }

std::string poly_generator(const PyValue& poly) { return poly_of(poly).gen; }

// The pointer leads into the polynomial object and lives no longer than it does; null means that
// the rational coefficients describe the polynomial.
const std::vector<PyValue>* poly_symbolic_form(const PyValue& poly) {
    const PolyObj& p = poly_of(poly);
    return p.has_symbolic ? &p.symbolic : nullptr;
}

PyResult<PyValue> poly_derivative(const PyValue& poly) {
    return sym_run([&] { return wrap_poly(poly_derivative_of(poly_of(poly))); });
}

PyResult<PyValue> poly_monic(const PyValue& poly) {
    return sym_run([&] { return wrap_poly(poly_monic_of(poly_of(poly))); });
}

// Works on a bare coefficient list and stays in exact rationals: x**2 + 1 at 1/2 gives 5/4.
PyResult<PyValue> poly_eval_at(const std::vector<mpq_class>& coeffs, const mpq_class& point) {
    return sym_run([&] { return ex_num(poly_eval_rational(coeffs, point)); });
}

PyError eval_needs_point() { return PyError::type("eval() needs a point"); }

}  // namespace qn
