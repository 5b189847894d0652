// What the engine needs of a model library: the checked inputs of one run, the
// outcome of a native procedure, and the process-wide model record that pairs
// the loaded solver pack with the model's native entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "json.h"
#include "pack.h"

namespace qn {

// One edge of an "edges" input: from, to and an optional weight.
struct CoercedEdge {
    std::string from, to;
    std::optional<double> weight;
    bool operator==(const CoercedEdge&) const = default;
};

// One checked input; numbers are in SI units (angles in radians), a choice
// arrives as its text.
class CoercedInput {
public:
    enum class Kind : uint8_t { Number, Integer, Text, Boolean, Vector, Matrix, Edges };

    static CoercedInput number(double x) { return CoercedInput(Payload(std::in_place_index<0>, x)); }
    static CoercedInput integer(int64_t i) { return CoercedInput(Payload(std::in_place_index<1>, i)); }
    static CoercedInput text(std::string s) { return CoercedInput(Payload(std::in_place_index<2>, std::move(s))); }
    static CoercedInput boolean(bool b) { return CoercedInput(Payload(std::in_place_index<3>, b)); }
    static CoercedInput vector(std::vector<double> v) {
        return CoercedInput(Payload(std::in_place_index<4>, std::move(v)));
    }
    static CoercedInput matrix(std::vector<std::vector<double>> rows) {
        return CoercedInput(Payload(std::in_place_index<5>, std::move(rows)));
    }
    static CoercedInput edges(std::vector<CoercedEdge> e) {
        return CoercedInput(Payload(std::in_place_index<6>, std::move(e)));
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    double as_number() const { return std::get<0>(v_); }
    int64_t as_integer() const { return std::get<1>(v_); }
    const std::string& as_text() const { return std::get<2>(v_); }
    bool as_boolean() const { return std::get<3>(v_); }
    const std::vector<double>& as_vector() const { return std::get<4>(v_); }
    const std::vector<std::vector<double>>& as_matrix() const { return std::get<5>(v_); }
    const std::vector<CoercedEdge>& as_edges() const { return std::get<6>(v_); }

    bool operator==(const CoercedInput&) const = default;

private:
    using Payload = std::variant<double, int64_t, std::string, bool, std::vector<double>,
                                 std::vector<std::vector<double>>, std::vector<CoercedEdge>>;
    explicit CoercedInput(Payload p) : v_(std::move(p)) {}
    Payload v_;
};

// Text hashing that lets the input map be searched with a string_view.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The checked inputs of one run, by input symbol (matched exactly); one entry
// for each input that the request gave.
using InputMap = std::unordered_map<std::string, CoercedInput, TextHash, std::equal_to<>>;

// What kept a computation from giving a representable result for the user's
// inputs (rather than a check of the procedure refusing them).
enum class NumericTrouble : uint8_t {
    TooLarge,      // a result or a step beyond the largest double (an infinity, an overflow)
    TooNegative,   // a result below the most negative double (minus infinity)
    Undefined,     // a result that is not a number at all (NaN)
    ZeroDivision,  // a step divided by zero
    Domain,        // a step outside a function's domain (the square root of a negative number ...)
    NoRoot,        // the search for a value found none in its bracket
    TooSmall,      // a result above zero but below the smallest double (it would round to 0)
};

// The outcome of one native procedure call.
struct NativeOutcome {
    enum class Kind : uint8_t { Declined, Failed, Solved, Unrepresentable };
    Kind kind = Kind::Declined;
    // Solved: the outputs in the order of the procedure's result, and the
    // self-check residual (0 perfect; NaN or +inf a failed check).
    std::vector<std::pair<std::string, Json>> outputs;
    double residual = 0.0;
    // Failed: the message of the procedure's own check.
    std::string message;
    // Unrepresentable: what went wrong, and the output it concerns (empty
    // when the computation stopped before it had its outputs).
    NumericTrouble trouble = NumericTrouble::TooLarge;
    std::string symbol;
    // The decimal exponent of the output's true size, when the procedure knows it.
    std::optional<double> exponent;

    static NativeOutcome declined() { return {}; }
    static NativeOutcome failed(std::string m) {
        NativeOutcome o;
        o.kind = Kind::Failed;
        o.message = std::move(m);
        return o;
    }
    static NativeOutcome solved(std::vector<std::pair<std::string, Json>> outputs, double residual) {
        NativeOutcome o;
        o.kind = Kind::Solved;
        o.outputs = std::move(outputs);
        o.residual = residual;
        return o;
    }
    static NativeOutcome unrepresentable(NumericTrouble trouble, std::string symbol = {},
                                         std::optional<double> exponent = std::nullopt) {
        NativeOutcome o;
        o.kind = Kind::Unrepresentable;
        o.trouble = trouble;
        o.symbol = std::move(symbol);
        o.exponent = exponent;
        return o;
    }
};

// The model's native entry: fills the outcome for the capability key and the
// checked inputs. It runs on the caller's thread and may run on several at once.
using NativeEntry = void (*)(NativeOutcome& out, std::string_view key, const InputMap& inputs);

// The process-wide record of a model: its loaded solver pack and its native
// entry (empty when the model has no native procedures). Built once, then read
// by any thread without locks.
struct ModelRecord {
    Pack pack;
    NativeEntry native = nullptr;
};

}  // namespace qn
