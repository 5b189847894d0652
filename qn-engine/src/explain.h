// Explanation templates: plain text with {in:x}, {out:x}, {val:x} and {unit:x}
// placeholders, filled from a run's inputs and outputs, and with wordings that
// follow a value: {cmp:x:limit|below|at|above} writes the first text when the
// value of x (an output, else an input) is below the limit, the second when it
// equals it and the third when it is above ("a {cmp:SM:0|negative|zero|positive}
// static margin"). The limit is a number or the name of another value
// ("{cmp:dv:dv_hohmann|...}"). The texts hold no braces or bars; a value that is
// missing or no number leaves the template unfilled.
#pragma once

#include <array>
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

struct Choice {
    std::string name;
    double limit = 0;
    std::string limit_name;  // when set, the limit is this value instead
    std::array<std::string, 3> texts;  // below, at and above the limit
    size_t length = 0;                 // characters after the opening brace, the closing brace included
};

// Reads "cmp:name:limit|below|at|above}" from the text after an opening brace;
// none when it is not a choice.
std::optional<Choice> parse_choice(std::string_view rest);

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
