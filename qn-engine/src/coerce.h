// Input coercion: one given input value turned into the checked form a
// procedure receives, by the input's declared type ("integer", "choice",
// "boolean", "text", "vector", "matrix", "edges"). Numbers ("number" inputs)
// are read by the runner itself with the units system.
//
// Every failure is returned: either a message that names the input (without a
// final full stop) or the wrong-kind failure, which carries no text and which
// the runner words itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn_engine.h"
#include "model.h"
#include "pack.h"
#include "py/value.h"

namespace qn {

// The result of coerce_input: a checked value, a message, or the wrong-kind failure.
class Coerced {
public:
    static Coerced ok(CoercedInput v) { return Coerced(std::move(v)); }
    static Coerced fail(std::string message) {
        Coerced c;
        c.message_ = std::move(message);
        return c;
    }
    static Coerced wrong_kind() { return Coerced(); }

    bool ok() const { return value_.has_value(); }
    bool is_wrong_kind() const { return !value_ && !message_; }
    const CoercedInput& value() const { return *value_; }
    CoercedInput&& take() { return std::move(*value_); }
    // The message of a failure that has one.
    const std::optional<std::string>& message() const { return message_; }

private:
    Coerced() = default;
    explicit Coerced(CoercedInput v) : value_(std::move(v)) {}
    std::optional<CoercedInput> value_;
    std::optional<std::string> message_;
};

// Checks and converts one input by its declared type, decl.type (compared exactly).
Coerced coerce_input(const InputSpec& decl, const InputValue& value);

// A finite double from an integer, a double or a number text ("−" read as "-",
// "," removed, then float()'s rules); messages "{}: expected a number, got {}",
// "{}: {} is not a number", "{}: {} is not a finite number" (Value errors).
PyResult<double> coerce_number(const InputValue& value, std::string_view symbol);

// "{name} = {written} is too large: the largest number this program can represent
// is about 1.8e308" ("too large in magnitude" for a negative value; no closing
// point): the refusal of a number beyond the doubles, as written or once in SI.
std::string too_large_message(std::string_view name, std::string_view written);
// "{name} = {written} is too small: the smallest number above zero this program
// can represent is about 4.9e-324" ("too small in magnitude" for a negative
// value): the refusal of a number that is not zero but rounds to zero.
std::string too_small_message(std::string_view name, std::string_view written);
// The one place that tells a number beyond the doubles: the message for the
// number `read` from the text `written` when it overflowed to an infinity
// (too_large_message) or, written with a digit other than 0, underflowed to
// zero (too_small_message); none when the doubles hold it.
std::optional<std::string> unrepresentable_number_message(std::string_view name, std::string_view written,
                                                          double read);
// Whether a number text has a digit other than 0 before its exponent ("1e-400",
// "0.5", "-3 km" yes; "0", "0.0e7", "abc" no).
bool written_nonzero(std::string_view written);

// A given value as messages show it: 3, 2.5, 'abc', True, None, [1, 2].
std::string input_value_repr(const InputValue& value);
// A text value's own text, a JSON number's text as written; input_value_repr for anything else.
std::string input_value_text(const InputValue& value);

// The item texts of a list written as text: "[1, 2, 3]", "1 2 3", "1;2;3".
std::vector<std::string> split_list_text(std::string_view text);
// The items of a JSON list (numbers, strings converted as json_to_input does) or
// the keys of a JSON object as texts; none for anything else.
std::optional<std::vector<InputValue>> input_list_items(const InputValue& value);
// "1,000", "-12_345", "−7": a sign, then a digit, then digits, "," or "_".
bool looks_like_integer_text(std::string_view text);

// The unit word that a list input's meaning names ("departure position vector in
// km" gives "km"): the unit its plain entries are read in. None when it names none.
std::optional<std::string> list_unit_of_meaning(std::string_view meaning);

}  // namespace qn
