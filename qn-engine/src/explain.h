// Explanation templates: plain text with {in:x}, {out:x}, {val:x} and {unit:x}
// placeholders, filled from a run's inputs and outputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json.h"

namespace qn {

struct Placeholder {
    std::string kind;  // "in", "out", "val" or "unit"
    std::string name;
    size_t length = 0;  // characters after the opening brace, the closing brace included
};

// Reads "kind:name}" from the text after an opening brace; none when it is not a placeholder.
std::optional<Placeholder> parse_placeholder(std::string_view rest);

// data: {"inputs": {symbol: {"value", "unit"}}, "outputs": {...}}. None when a
// placeholder cannot be filled (missing symbol, a value without text, an empty unit).
std::optional<std::string> fill_template(std::string_view tmpl, const Json& data);

// A JSON value as readable text: numbers with a point or an exponent to 6
// significant digits, integers as written, booleans "yes"/"no", {"re","im"} as
// "1 - 2i"; none for null or anything that holds a null.
std::optional<std::string> explain_value_text(const Json& value);

}  // namespace qn
