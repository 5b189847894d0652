/*
 * Converts between Json and InputValue: numbers become integers or floats, strings become text,
 * and the other kinds are carried as Json unchanged.
 */
#include "lib.h"

#include <cmath>

#include "num.h"

namespace qn {

InputValue json_to_input(const Json& j) {
    switch (j.kind()) {
        case JsonKind::Number: {
            // Integers go first, so a large 64-bit value keeps its exact digits.
            if (auto i = j.number_as_int64()) return InputValue::integer(*i);
            auto d = parse_decimal_text(j.text());
            if (d && std::isfinite(*d)) return InputValue::floating(*d);
            // A number beyond the double range, such as 1E400, becomes NaN, which input_to_json
            // turns into null.
            return InputValue::floating(NAN);
        }
        case JsonKind::String: return InputValue::text(j.text());
        default: return InputValue::json(j);
    }
}

Json input_to_json(const InputValue& v) {
    switch (v.kind()) {
        case InputValue::Kind::Int: return Json::integer(v.as_int());
        case InputValue::Kind::Float: return Json::number(v.as_float());
        case InputValue::Kind::Text: return Json::string(v.as_text());
        case InputValue::Kind::Json: return v.as_json();
    }
    return Json();
}

}  // namespace qn
