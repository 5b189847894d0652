// The engine library's entry: input values as callers hand them over, and
// their conversion from and to JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json.h"

namespace qn {

struct ModelRecord;

// One input value of a run. JSON null, booleans, arrays and objects stay JSON;
// JSON numbers become Int or Float and JSON strings Text, so a Json held here
// is never a number or a string.
class InputValue {
public:
    enum class Kind : uint8_t { Json, Text, Int, Float };

    InputValue() : v_(qn::Json()) {}
    static InputValue json(qn::Json j) { return InputValue(std::move(j)); }
    static InputValue text(std::string s) { return InputValue(std::move(s)); }
    static InputValue integer(int64_t i) { return InputValue(i); }
    static InputValue floating(double d) { return InputValue(d); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_json() const { return v_.index() == 0; }
    bool is_text() const { return v_.index() == 1; }
    bool is_int() const { return v_.index() == 2; }
    bool is_float() const { return v_.index() == 3; }
    bool is_null() const { return is_json() && as_json().is_null(); }
    bool is_bool() const { return is_json() && as_json().is_bool(); }
    bool is_array() const { return is_json() && as_json().is_array(); }
    bool is_object() const { return is_json() && as_json().is_object(); }

    const qn::Json& as_json() const { return std::get<0>(v_); }
    const std::string& as_text() const { return std::get<1>(v_); }
    int64_t as_int() const { return std::get<2>(v_); }
    double as_float() const { return std::get<3>(v_); }

    bool operator==(const InputValue&) const = default;

private:
    explicit InputValue(qn::Json j) : v_(std::move(j)) {}
    explicit InputValue(std::string s) : v_(std::move(s)) {}
    explicit InputValue(int64_t i) : v_(i) {}
    explicit InputValue(double d) : v_(d) {}
    std::variant<qn::Json, std::string, int64_t, double> v_;
};

// A named input of a run; a list of them, in the caller's order, is the run's inputs.
struct NamedInput {
    std::string name;
    InputValue value;
    bool operator==(const NamedInput&) const = default;
};

// A JSON number becomes Int when its text is a decimal 64-bit integer, else Float
// (NaN when it overflows); a string becomes Text; anything else stays JSON.
InputValue json_to_input(const Json& j);
// Int and Float as JSON numbers (NaN and infinities as null), Text as a string.
Json input_to_json(const InputValue& v);

// The engine's JSON entry: a request text {"key", "inputs", "target"} in, the
// run's reply text out (compact JSON, members in the RunResult order). A text
// that is not JSON gives "UNRECOGNIZED_FORMAT" with "not a JSON request: {}";
// one longer than kMaxRequestBytes gives "UNRECOGNIZED_FORMAT" with
// "request too large: {n} bytes, at most 1048576".
inline constexpr size_t kMaxRequestBytes = size_t{1} << 20;
// "inputs" may be an object (name -> value) or an array of [name, value] pairs.
std::string run_json(const ModelRecord& model, std::string_view request);

// The inputs of a request's "inputs" member, in order.
std::vector<NamedInput> request_inputs(const Json& inputs);

}  // namespace qn
