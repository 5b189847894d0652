// The engine's run of one capability: a key, named inputs and an optional
// target in, one RunResult out. Procedures are checked and converted here and
// computed by the model's native entry (or their declared output expressions);
// formula relations are solved by the engine itself (engine_relations.cpp).
// Every failure is a RunResult with an outcome code and a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "expr.h"
#include "json.h"
#include "qn_engine.h"
#include "model.h"
#include "pack.h"

namespace qn {

// One output of a run: symbol, value as the computation gave it, unit text
// (empty for dimensionless outputs).
struct ValueEntry {
    std::string symbol;
    Json value;
    std::string unit;
    bool operator==(const ValueEntry&) const = default;
};

// What a run refused for want of inputs names, in parts: the message is
// "{key} needs {inputs}. Example: {example}.", and a caller that shows the
// refusal otherwise (a form names its boxes) reads the parts, not the text.
struct MissingInputs {
    std::string key;      // the capability or relation asked for
    std::string inputs;   // the inputs it needs, as the message names them
    std::string example;  // a call that passes them: "solve('k', W='... N')"
    std::string message() const { return key + " needs " + inputs + ". Example: " + example + "."; }
};

// One input as the finished run used it. A number-typed input has its kind's SI
// unit, its SI value and an empty text; a text input an empty unit, NaN and its text.
struct UsedInput {
    std::string name;
    std::string unit;
    double si = 0.0;
    std::string text;
};

struct RunResult {
    std::optional<double> value;  // the primary output, for SOLVED only, when finite
    std::string outcome;
    std::string message;  // empty for SOLVED
    std::vector<std::pair<std::string, double>> si;
    std::vector<ValueEntry> values;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<UsedInput> used_inputs;  // never written to JSON
    std::optional<MissingInputs> missing;  // NEEDS_INPUT: the message's parts; never written to JSON
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    std::optional<std::string> target;
};

// ---------------------------------------------------------------- outcome codes

inline constexpr std::string_view kSolved = "SOLVED";
inline constexpr std::string_view kNeedsInput = "NEEDS_INPUT";
inline constexpr std::string_view kInvalidInput = "INVALID_INPUT";
inline constexpr std::string_view kUnrecognizedFormat = "UNRECOGNIZED_FORMAT";
inline constexpr std::string_view kAmbiguous = "AMBIGUOUS";
inline constexpr std::string_view kOutOfScope = "OUT_OF_SCOPE";
inline constexpr std::string_view kInternalError = "INTERNAL_ERROR";

// A text output of this name says how the answer breaks an assumption of its
// model (a speed found beyond the model's range, say); a solved run adds it to
// its assumptions, and the answer keeps it among its outputs.
inline constexpr std::string_view kCautionOutput = "caution";

// ---------------------------------------------------------------- the run

// Procedures first (by exact key), then formula relations; any other key is
// "INVALID_INPUT" with "unknown capability '{}'". Only relations read target.
RunResult run(const ModelRecord& model, std::string_view key, const std::vector<NamedInput>& inputs,
              const std::optional<std::string>& target);

// The procedure path of run, for a key that names a procedure.
RunResult run_procedure(const ModelRecord& model, std::string_view key, const std::vector<NamedInput>& inputs,
                        const std::optional<std::string>& target);

// A dimensionless number from a given value: integers, doubles and booleans as
// numbers; texts with every white space removed, "3/4" as a quotient, no letters
// but "e"/"E"; none for anything else.
std::optional<double> read_plain_number(const InputValue& v);

// ---------------------------------------------------------------- results

// The given outcome and message; nothing else.
RunResult fail_result(std::string_view code, std::string message);
// "NEEDS_INPUT" with the message of the missing inputs, which it keeps.
RunResult needs_input_result(MissingInputs missing);
// "INTERNAL_ERROR" with the engine-defect message.
RunResult internal_error_result();
// "INVALID_INPUT" with "{procedure name}: {message}." plus si and solved_for.
RunResult invalid_input_result(const Procedure& proc, std::vector<std::pair<std::string, double>> si,
                               std::string_view message);
// The message (without a final full stop) of a run whose inputs leave no
// representable result: an output beyond the doubles (symbol given; exponent,
// when known, the decimal exponent of its size), or a step of the computation
// that failed (symbol empty: the procedure's primary output is named).
std::string unrepresentable_message(const Procedure& proc, NumericTrouble trouble, std::string_view symbol,
                                    std::optional<double> exponent);
// A kind or situation name as people read it: every "_" becomes a blank.
std::string underscores_to_blanks(std::string_view s);
// "" for the kind "number"; otherwise the SI unit of the pack's kind ("" when unknown).
std::string kind_unit_text(const ModelRecord& model, std::string_view kind);
// Outputs with the unit of the procedure's declared output of each symbol.
std::vector<ValueEntry> output_values(const Procedure& proc, const ModelRecord& model,
                                      std::vector<std::pair<std::string, Json>> outputs);
// The result of a computed run: SOLVED when residual <= 1e-9, else INTERNAL_ERROR.
// texts: the text inputs in the order they were accepted.
RunResult finish_run(const Procedure& proc, std::vector<ValueEntry> values, double residual,
                     std::vector<std::pair<std::string, double>> si, const std::vector<std::string>& order,
                     const Bindings& numbers, const std::vector<std::pair<std::string, std::string>>& texts,
                     const ModelRecord& model);
// "INVALID_INPUT": "{} is given twice: give each input once." (two values for one input)
RunResult given_twice_result(std::string_view name);
// "INVALID_INPUT": "cannot read {}={}: give a number and a unit of {} (e.g. '3 {}')."
RunResult describe_input_value(const NamedInput& input, std::string_view kind_name, const QuantityKind& kind);
// A stated value v in the unit q as the SI value of the kind: v * factor, plus the
// offset unless the kind is a difference. A kind stated by weight also takes a unit
// of its dimension times an acceleration, divided by standard gravity (a thrust-
// specific fuel consumption of 0.6 1/h is 0.6 lb/(lbf*h)). None when the unit's
// dimension fits neither.
// A weight input (weight=true) also takes a mass unit, as that mass under standard gravity.
std::optional<double> stated_value_in_si(double v, const Quantity& q, const QuantityKind& kind, bool weight = false);
// An input of kind force whose meaning names a weight.
bool is_weight_input(std::string_view kind, std::string_view meaning);
// A unit of mass with no offset (kg, t, lb).
bool is_mass_unit(const Quantity& q);
// A quantity input read and converted: its SI value, the number and unit as written
// (the kind's SI unit when none is), and whether a mass was given for a weight.
struct StatedInput {
    double si = 0.0;
    double number = 0.0;
    std::string unit;
    bool by_gravity = false;
};
// Reads a quantity input of the kind, or refuses it: describe_input_value for a
// text that is no quantity, the unit reader's own message for an unknown or
// ambiguous unit, wrong_unit_result for a unit of another dimension, and
// too_large_message for a number beyond the doubles as written or in SI.
std::variant<StatedInput, RunResult> read_stated_input(const NamedInput& in, std::string_view kind_name,
                                                       const QuantityKind& kind, bool weight);
// "INVALID_INPUT" with "{input} is a {kind}: its unit must be like {SI unit}, not '{unit}'.",
// "an" in place of "a" before a kind name that begins with a vowel sound, and
// " Did you mean {unit}?" after it when the unit begins one of the kind ("in": inHg).
RunResult wrong_unit_result(std::string_view input, std::string_view kind_name, const QuantityKind& kind,
                            std::string_view unit);
// The noun with "a" or "an" before it, by the sound it begins with: "an amount of
// substance", "an hour", "a unit", "a one-way trip", "a speed".
std::string with_indefinite_article(std::string_view noun);

// ---------------------------------------------------------------- JSON form

// Appends ,"assumptions":[...] (the separating comma included); nothing for an empty list.
void serialize_assumptions(std::string& out, const std::vector<std::string>& assumptions);
// The compact JSON text of a result: "outcome", "message", "value", "unit", then
// "solved_for", "si", "values", "target", "phrase", "assumptions", "name",
// "equation" each only when present and not empty.
std::string write_run_result(const RunResult& r);
// The same object as a JSON value.
Json run_result_json(const RunResult& r);

// ---------------------------------------------------------------- the JSON entry

// run_json (qn_engine.h) with what a caller may keep: the parsed request (null when
// the text did not parse) and the run's result (none when no run was made).
struct JsonRun {
    std::string reply;
    Json request;
    std::optional<RunResult> result;
};
JsonRun run_json_detail(const ModelRecord& model, std::string_view request);

// ---------------------------------------------------------------- formula relations

// The relation run (engine_relations.cpp).
RunResult run_relation(const Pack& pack, const Relation& rel, const std::vector<NamedInput>& inputs,
                       const std::optional<std::string>& target);

}  // namespace qn
