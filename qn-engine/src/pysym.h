// The symbolic-algebra interface that the value runtime reaches for values of
// the Expr and Poly kinds: arithmetic, display, evaluation, equality, negation
// and the readers the runtime needs (rational-number form, polynomial parts).
// Expr and Poly values are PyValues of Kind::Expr / Kind::Poly.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "py/value.h"

namespace qn {

// Symbol name -> optional value; the runtime always passes an empty environment.
using SymEnv = std::vector<std::pair<std::string, std::optional<double>>>;
// One substitution of expr_subs: a symbol name and the Expr that replaces it.
struct SymSubst {
    std::string name;
    PyValue expr;
};

// "+", "-", "*", "/", "**" when either operand is an Expr or a Poly; nullopt (not applicable) otherwise.
std::optional<PyResult<PyValue>> expr_binary_op(const PyValue& a, const PyValue& b, std::string_view op);
// Text of an Expr in the symbolic syntax ("pi", "E", "**", "sqrt(...)", "zoo"); the "work
// limit" error when memory is too short to hold it.
PyResult<std::string> expr_text(const PyValue& expr);
// Text of the Expr a Poly denotes ("x**2 + 2*x + 1"); the "work limit" error when memory is
// too short to hold it.
PyResult<std::string> poly_text(const PyValue& poly);
// The Expr a Poly denotes; never fails.
PyValue poly_to_expr(const PyValue& poly);
// Numeric value of an Expr under env; nullopt when not evaluable.
std::optional<double> expr_evaluate(const PyValue& expr, const SymEnv& env);
// Appends the names of the Expr's symbols not yet in names, in order of first appearance.
void expr_free_symbols(const PyValue& expr, std::vector<std::string>& names);
// A copy sharing sub-expressions.
PyValue expr_clone(const PyValue& expr);
// Structural equality of canonical forms.
bool expr_equal(const PyValue& a, const PyValue& b);
// -1 times the Expr, canonical (refused only by the limits of the symbolic layer).
PyResult<PyValue> expr_neg(const PyValue& expr);
// The Poly with every coefficient (and symbolic form) negated; the "work limit" error when
// memory is too short for the new coefficients.
PyResult<PyValue> poly_neg(const PyValue& poly);
// Poly -> its Expr; numbers -> rational number; Expr -> itself; else Type "cannot use {} as an expression".
PyResult<PyValue> value_to_expr(const PyValue& v);
// Wraps an Expr object (taken over) as a value.
PyValue expr_value(ExprObj* e);
// Wraps a Poly object (taken over) as a value.
PyValue poly_value(PolyObj* p);
// The rational-number Expr of r (what value_to_rational builds).
PyValue expr_from_rational(mpq_class r);
// The rational of an Expr in rational-number form; nullopt for every other form.
std::optional<mpq_class> expr_rational(const PyValue& expr);
// True when target equals expr or one of its sub-expressions.
bool expr_has(const PyValue& expr, const PyValue& target);
// The expanded Expr; the "work limit" error when it would take too much work.
PyResult<PyValue> expr_expand(const PyValue& expr);
// Replaces symbols by the first matching substitution, canonical result (refused only by
// the limits of the symbolic layer).
PyResult<PyValue> expr_subs(const PyValue& expr, const std::vector<SymSubst>& subs);
// Substitutions from a dict's pairs (keys by variable_name, values by value_to_expr).
PyResult<std::vector<SymSubst>> subs_pairs(const std::vector<std::pair<PyValue, PyValue>>& pairs);
// Symbol name of a str or a single-symbol Expr; else Type "a variable is expected".
PyResult<std::string> variable_name(const PyValue& v);
// The symbolic function `name` applied to args ("diff", "N", ...).
PyResult<PyValue> sympy_call(std::string_view name, std::span<const PyValue> args);
// Coefficients of a Poly, index = power, trailing zeros removed (empty for the zero polynomial).
const std::vector<mpq_class>& poly_coefficients(const PyValue& poly);
// The generator's name of a Poly.
std::string poly_generator(const PyValue& poly);
// The symbolic-coefficient form of a Poly (Exprs), or nullptr when absent.
const std::vector<PyValue>* poly_symbolic_form(const PyValue& poly);
// Derivative of a Poly; the "work limit" error when it would take too much work or memory.
PyResult<PyValue> poly_derivative(const PyValue& poly);
// The Poly divided by its leading coefficient; the "work limit" error when it would take too
// much work or memory.
PyResult<PyValue> poly_monic(const PyValue& poly);
// Exact value of the polynomial (coefficients lowest power first) at point, as a rational
// Expr; the work limit when the numbers grow past what the budget allows.
PyResult<PyValue> poly_eval_at(const std::vector<mpq_class>& coeffs, const mpq_class& point);
// Type "eval() needs a point".
PyError eval_needs_point();

}  // namespace qn
