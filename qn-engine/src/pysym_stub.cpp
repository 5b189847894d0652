// Placeholder of the symbolic layer: no Expr or Poly value can be made yet, so
// every operation that can fail answers that symbolic expressions are not
// available, and the infallible readers answer empty results.
#include "pysym.h"

namespace qn {

namespace {
// The text after the colon names what was asked for. For sympy_call that is the function's own
// name, so "diff" gives "symbolic expressions are not available: diff".
PyError unavailable(std::string_view op) {
    return PyError::unsupported("symbolic expressions are not available: " + std::string(op));
}
bool is_symbolic(const PyValue& v) { return v.is(Kind::Expr) || v.is(Kind::Poly); }
}  // namespace

// The two layers of the result mean different things. An outer nullopt says the operator does not
// concern this layer, while a PyResult holding an error says it does and failed. One symbolic
// operand on either side is enough for the second.
std::optional<PyResult<PyValue>> expr_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!is_symbolic(a) && !is_symbolic(b)) return std::nullopt;
    return PyResult<PyValue>(unavailable(op));
}
std::string expr_display(const PyValue&) { return "<Expr>"; }
PyValue poly_to_expr(const PyValue&) { return PyValue(); }
std::optional<double> expr_evaluate(const PyValue&, const SymEnv&) { return std::nullopt; }
void expr_free_symbols(const PyValue&, std::vector<std::string>&) {}
PyValue expr_clone(const PyValue& expr) { return expr; }
bool expr_equal(const PyValue&, const PyValue&) { return false; }
PyValue expr_neg(const PyValue& expr) { return expr; }
PyValue poly_neg(const PyValue& poly) { return poly; }
PyResult<PyValue> value_to_expr(const PyValue&) { return unavailable("value_to_expr"); }
PyValue expr_value(ExprObj*) { return PyValue(); }
PyValue poly_value(PolyObj*) { return PyValue(); }
PyValue expr_from_rational(mpq_class) { return PyValue(); }
// The interface already uses nullopt for an Expr that is not a plain rational number, so a caller
// needs no separate case for this answer.
std::optional<mpq_class> expr_rational(const PyValue&) { return std::nullopt; }
bool expr_has(const PyValue&, const PyValue&) { return false; }
PyValue expr_expand(const PyValue& expr) { return expr; }
PyValue expr_subs(const PyValue& expr, const std::vector<SymSubst>&) { return expr; }
PyResult<std::vector<SymSubst>> subs_pairs(const std::vector<std::pair<PyValue, PyValue>>&) {
    return unavailable("subs");
}
PyResult<std::string> variable_name(const PyValue&) { return unavailable("variable_name"); }
PyResult<PyValue> sympy_call(std::string_view name, std::span<const PyValue>) { return unavailable(name); }
// The result is a reference, so the vector must outlive the call. One constant static serves all
// calls, and by the interface's convention its emptiness reads as the zero polynomial.
const std::vector<mpq_class>& poly_coefficients(const PyValue&) {
    static const std::vector<mpq_class> none;
    return none;
}
std::string poly_generator(const PyValue&) { return "x"; }
// A null pointer is the interface's sign for an absent form, so callers must test it before
// looking inside.
const std::vector<PyValue>* poly_symbolic_form(const PyValue&) { return nullptr; }
PyValue poly_derivative(const PyValue& poly) { return poly; }
PyValue poly_monic(const PyValue& poly) { return poly; }
PyValue poly_eval_at(const std::vector<mpq_class>&, const mpq_class&) { return PyValue(); }
// Complete as it stands: it reports a missing argument, not a missing layer, and so does not go
// through unavailable.
PyError eval_needs_point() { return PyError::type("eval() needs a point"); }

}  // namespace qn
