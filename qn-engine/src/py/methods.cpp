// call_method: selects by the receiver's kind, then by the exact name. Also the
// argument handling of the symbolic kinds' methods (the work is the symbolic
// layer's) and the hand-over of re.Pattern and re.Match methods to pyre.
#include <cmath>
#include <string>
#include <vector>

#include "py/iter_borrow.h"
#include "py/methods.h"
#include "py/py.h"
#include "pyre.h"
#include "pysym.h"

namespace qn {

namespace {

// Routes a method call to code chosen first by the receiver's kind and then by the exact method
// name. call_method is the entry point, and the expression and polynomial branches are handled in
// this file. Those two check and convert their arguments and leave the algebra to symbolic
// functions, except that a polynomial at a floating-point argument is evaluated here. A name that
// no branch answers ends in an unsupported error.
PyResult<PyValue> expr_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    if (name == "has") {
        // Arguments of other kinds are skipped, not rejected, so a call without any expression
        // argument answers false. One hit is enough for true.
        for (const PyValue& a : args)
            if (a.is(Kind::Expr) && expr_has(self, a)) return PyValue::boolean(true);
        return PyValue::boolean(false);
    }
    if (name == "subs") {
        if (args.empty()) return PyError::type(".subs() missing an argument");
        std::vector<SymSubst> subs;
        // The number of arguments selects the form: a single one must be a dict of replacements,
        // while with two or more the first is the variable and the second its replacement.
        if (args.size() == 1) {
            if (!args[0].is(Kind::Dict)) return PyError::type("subs() arguments");
            std::vector<std::pair<PyValue, PyValue>> pairs;
            {
                // The pairs are copied so that the borrow ends before subs_pairs works on them.
                ReadBorrow rb(args[0].dict().borrow);
                if (!rb) return borrow_conflict_error();
                pairs = args[0].dict().items;
            }
            QN_TRY(subs, subs_pairs(pairs));
        } else {
            QN_TRY(std::string var, variable_name(args[0]));
            QN_TRY(PyValue e, value_to_expr(args[1]));
            subs.push_back(SymSubst{std::move(var), std::move(e)});
        }
        return expr_subs(self, subs);
    }
    if (name == "diff") {
        // The receiver becomes the first argument, so f.diff(x, 2) turns into diff(f, x, 2).
        std::vector<PyValue> call_args;
        call_args.reserve(args.size() + 1);
        call_args.push_back(self);
        call_args.insert(call_args.end(), args.begin(), args.end());
        return sympy_call("diff", call_args);
    }
    if (name == "evalf") return sympy_call("N", std::span<const PyValue>(&self, 1));
    if (name == "expand") return expr_expand(self);
    return PyError::unsupported("expression method ." + std::string(name));
}

PyResult<PyValue> poly_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    // A non-null pointer marks a polynomial with irrational coefficients, for which only the
    // degree is answered. Three entries give degree 2.
    if (const std::vector<PyValue>* symbolic = poly_symbolic_form(self)) {
        if (name == "degree") return PyValue::integer(static_cast<int64_t>(symbolic->size()) - 1);
        return PyError::unsupported("method ." + std::string(name) + " of a polynomial with irrational coefficients");
    }
    const std::vector<mpq_class>& coeffs = poly_coefficients(self);
    if (name == "degree") {
        // The zero polynomial has no coefficients, and the size rule below would give it degree
        // -1; it gets negative infinity as a float instead.
        if (coeffs.empty()) return PyValue::floating(-HUGE_VAL);
        return PyValue::integer(static_cast<int64_t>(coeffs.size()) - 1);
    }
    if (name == "diff") return poly_derivative(self);
    if (name == "monic") return poly_monic(self);
    if (name == "eval") {
        if (args.empty()) return eval_needs_point();
        const PyValue& x = args[0];
        // A float goes straight to floating-point evaluation. Other values are tried as exact
        // rationals first and fall through to the float path when they have no rational form.
        if (!x.is(Kind::Float)) {
            if (std::optional<PyValue> r = value_to_rational(x)) {
                if (std::optional<mpq_class> q = expr_rational(*r)) return poly_eval_at(coeffs, *q);
            }
        }
        QN_TRY(double xd, value_to_float(x));
        double acc = 0.0;
        // Horner's rule from the highest power down, where coeffs[k] belongs to power k.
        // Coefficients 1, 2, 3 at x = 2 give 3, then 3*2+2 = 8, then 8*2+1 = 17. The test comes
        // before the decrement, so k reaches 0 without wrapping and an empty vector gives 0.0. A
        // NaN, once added, stays to the end.
        for (size_t k = coeffs.size(); k-- > 0;) {
            double c = rational_to_double(coeffs[k]);
            acc = acc * xd + (std::isinf(c) ? std::nan("") : c);  // a coefficient beyond the doubles
        }
        return PyValue::floating(acc);
    }
    return PyError::unsupported("polynomial method ." + std::string(name));
}

}  // namespace

PyResult<PyValue> call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    switch (receiver.kind()) {
        case Kind::Str: return str_method(receiver, name, args);
        case Kind::List: return list_method(receiver, name, args);
        case Kind::Tuple:
            if (name == "index" || name == "count") return sequence_index_count(receiver, name, args);
            break;
        case Kind::Dict: return dict_method(receiver, name, args);
        case Kind::Set: return set_method(receiver, name, args);
        case Kind::Pattern: return pattern_method(receiver, name, args);
        case Kind::Match: return match_method(receiver, name, args);
        case Kind::Expr: return expr_method(receiver, name, args);
        case Kind::Poly: return poly_method(receiver, name, args);
        default: break;
    }
    return PyError::unsupported("method ." + std::string(name));
}

}  // namespace qn
