/*
 * Converts between engine data and Python-style values in both directions. Coerced inputs become
 * floats, integers, strings, booleans, lists and tuples, and results become JSON through a
 * recursive walk over containers. The way out can lose information: sets and tuples become arrays,
 * fractions and mpf numbers become doubles, and values without a JSON form become null. No error
 * is returned; a failed text or number conversion also ends as null.
 */
#include "py/engine_values.h"

#include <cmath>

#include "py/py.h"
#include "pympf.h"
#include "pysym.h"

namespace qn {

namespace {

// Adding 0.0 turns -0.0 into 0.0 and leaves other values as they are.
Json float_json(double d) { return Json::number(d + 0.0); }  // null when not finite

// Reads a container's items under a shared borrow when one can be taken.
template <class Obj, class F>
void read_items(Obj& obj, F&& each) {
    bool borrowed = obj.borrow.try_read();
    for (const auto& item : obj.items) each(item);
    // Released only if try_read succeeded, which keeps the borrow count balanced.
    if (borrowed) obj.borrow.end_read();
}

}  // namespace

PyValue inputs_to_values(const CoercedInput& input) {
    using K = CoercedInput::Kind;
    switch (input.kind()) {
        case K::Number: return PyValue::floating(input.as_number());
        case K::Integer: return PyValue::integer(input.as_integer());
        case K::Text: return str_value(input.as_text());
        case K::Boolean: return PyValue::boolean(input.as_boolean());
        case K::Vector: return float_list_value(input.as_vector());
        case K::Matrix: {
            std::vector<PyValue> rows;
            rows.reserve(input.as_matrix().size());
            for (const auto& row : input.as_matrix()) rows.push_back(float_list_value(row));
            return list_value(std::move(rows));
        }
        case K::Edges: {
            std::vector<PyValue> edges;
            edges.reserve(input.as_edges().size());
            for (const CoercedEdge& e : input.as_edges()) {
                std::vector<PyValue> parts{str_value(e.from), str_value(e.to)};
                // The weight is optional, so an edge is a tuple of two or three parts: ("a", "b")
                // or ("a", "b", 2.5).
                if (e.weight) parts.push_back(PyValue::floating(*e.weight));
                edges.push_back(tuple_value(std::move(parts)));
            }
            return list_value(std::move(edges));
        }
    }
    return PyValue();
}

Json value_to_json(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: return Json::null();
        case Kind::Bool: return Json::boolean(v.as_bool());
        case Kind::Int: return Json::integer(v.as_int());
        case Kind::BigInt: {
            // Written as decimal text, so digits beyond 64 bits or double precision are kept.
            auto text = int_to_decimal(v.bigint());
            return text ? Json::number_text(std::move(*text)) : Json::null();
        }
        case Kind::Float: return float_json(v.as_float());
        case Kind::Complex:
            return Json::object({{"re", float_json(v.real())}, {"im", float_json(v.imag())}});
        // The exact ratio is given up for the nearest JSON number form: 1/3 becomes about 0.3333.
        case Kind::Fraction: return float_json(rational_to_double(v.fraction()));
        case Kind::Str: return Json::string(v.str());
        case Kind::List: {
            Json a = Json::array();
            read_items(v.list(), [&](const PyValue& x) { a.push_back(value_to_json(x)); });
            return a;
        }
        case Kind::Set: {
            Json a = Json::array();
            read_items(v.set(), [&](const PyValue& x) { a.push_back(value_to_json(x)); });
            return a;
        }
        case Kind::Tuple: {
            Json a = Json::array();
            for (const PyValue& x : v.tuple().items) a.push_back(value_to_json(x));
            return a;
        }
        case Kind::Dict: {
            Json o = Json::object();
            read_items(v.dict(), [&](const std::pair<PyValue, PyValue>& kv) {
                // JSON object keys must be strings, so each key is turned into text while its
                // value is converted recursively.
                o.set(value_to_string(kv.first), value_to_json(kv.second));
            });
            return o;
        }
        case Kind::Function:
        case Kind::Pattern:
        case Kind::Match: return Json::null();
        case Kind::Expr: {
            std::vector<std::string> free;
            expr_free_symbols(v, free);
            // An expression without free symbols is a constant and can be evaluated with an empty
            // environment, giving a number, or null if it is not finite. One with free symbols, or
            // one that does not evaluate, is written as text.
            if (free.empty())
                if (auto x = expr_evaluate(v, SymEnv{})) return float_json(*x);
            auto t = expr_text(v);
            return t ? Json::string(std::move(*t)) : Json::null();
        }
        case Kind::Poly: {
            auto t = poly_text(v);
            return t ? Json::string(std::move(*t)) : Json::null();
        }
        case Kind::Mpf: {
            auto m = mpf_from_value(v);
            // Extra mpf precision is dropped here, since the value leaves as a double.
            return m ? float_json(mpf_to_float(*m)) : Json::null();
        }
    }
    return Json::null();
}

}  // namespace qn
