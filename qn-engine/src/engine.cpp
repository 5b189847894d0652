/*
 * Runs a named calculation on the caller's inputs and returns a RunResult, which can then be
 * written out as JSON. Control enters at run, which passes the key to a procedure or a relation.
 * The procedure path reads each input into SI, refuses missing inputs, checks whole numbers and
 * conditions, and only then computes, either through the model's native function or from the
 * declared output expressions. Both routes end in finish_run, which shows the values only if their
 * residual is small enough. A refusal at any stage is an early return of a RunResult holding an
 * outcome code and a message, so later stages can rely on the earlier checks.
 */
#include "engine.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>

#include <unicode/uchar.h>

#include "coerce.h"
#include "num.h"
#include "py/iter_utf8.h"
#include "py/utf8.h"
#include "units.h"

namespace qn {

namespace {

// Stands for "no number here": a condition that cannot be evaluated, a text input in the list of
// used inputs, or an output that does not read back as finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The pointer returned points into proc.inputs, so it is good only while the procedure lives and
// its inputs are not changed. An undeclared symbol gives nullptr, which callers must test.
const InputSpec* find_input(const Procedure& proc, std::string_view symbol) {
    for (const InputSpec& in : proc.inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

const OutputSpec* find_output(const Procedure& proc, std::string_view symbol) {
    for (const OutputSpec& out : proc.outputs)
        if (out.symbol == symbol) return &out;
    return nullptr;
}

// Sets a key in an ordered list of pairs. A key already there keeps its position and takes the new
// value, and a new one goes to the end, so the list stays in order of first insertion. The search
// is linear.
template <class V>
void put(std::vector<std::pair<std::string, V>>& map, const std::string& key, V value) {
    for (auto& [k, v] : map) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    map.emplace_back(key, std::move(value));
}

// The real value of a complex one when its imaginary part is negligible, else NaN.
double test_value(const PyResult<Cplx>& z) {
    // NaN makes every comparison in condition_holds false, so a condition whose expression cannot
    // be evaluated counts as not holding.
    if (!z) return kNaN;
    // The tolerance is relative for large values and absolute below 1: with a real part of 1000 an
    // imaginary part up to 1e-9 is ignored, with a real part of 0.001 only up to 1e-12.
    return std::fabs(z->im) <= 1e-12 * std::max(std::fabs(z->re), 1.0) ? z->re : kNaN;
}

// Compares a difference with zero, so "a > b" is tested as a - b > 0. An operator that is not
// listed gives false, and the caller then refuses the inputs.
bool condition_holds(const std::string& op, double v) {
    if (op == ">") return v > 0;
    if (op == "<") return v < 0;
    if (op == ">=") return v >= 0;
    if (op == "<=") return v <= 0;
    // The one test with a tolerance: a difference of 1e-13 is taken as rounding noise and counts
    // as equal, while the four order tests are exact.
    if (op == "!=") return std::fabs(v) > 1e-12;
    return false;
}

// Builds the list shown after an unknown input name, such as "m (mass), v (speed)", in the order
// of declaration.
std::string takes_list(const Procedure& proc) {
    std::string out;
    for (size_t i = 0; i < proc.inputs.size(); ++i) {
        if (i) out += ", ";
        out += proc.inputs[i].symbol + " (" + proc.inputs[i].meaning + ")";
    }
    return out;
}

// Lets the exponent mark of "1e5" through the letter test of read_plain_number; any other letter
// there means the text is not a plain number.
bool is_double_word_char(char32_t c) { return c == 'e' || c == 'E'; }

// What is wrong with a JSON output that holds a number beyond the doubles
// (written as such, or inside a list or an object); none when every number in
// it is finite.
std::optional<NumericTrouble> non_finite_number(const Json& value) {
    if (value.is_number()) {
        auto d = value.number_as_double();
        // A JSON number that yields no double at all is reported in the same way as a NaN.
        if (!d || std::isnan(*d)) return NumericTrouble::Undefined;
        if (std::isinf(*d)) return *d < 0 ? NumericTrouble::TooNegative : NumericTrouble::TooLarge;
        return std::nullopt;
    }
    if (value.is_array()) {
        // Goes depth first and stops at the first trouble, so the earliest bad number in the
        // output decides the message.
        for (const Json& x : value.items())
            if (auto t = non_finite_number(x)) return t;
    } else if (value.is_object()) {
        for (const JsonMember& m : value.members())
            if (auto t = non_finite_number(m.value)) return t;
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- results

RunResult fail_result(std::string_view code, std::string message) {
    // Adds no punctuation of its own, so a caller that builds its message from a fragment must
    // append the final stop first.
    RunResult r;
    r.outcome = std::string(code);
    r.message = std::move(message);
    return r;
}

RunResult needs_input_result(MissingInputs missing) {
    // The message has to be taken before missing is moved from on the next line.
    RunResult r = fail_result(kNeedsInput, missing.message());
    r.missing = std::move(missing);
    return r;
}

RunResult internal_error_result() {
    return fail_result(kInternalError,
                       "Internal error: this is a defect in the engine, not a property of your question. Please "
                       "report it with the question.");
}

// Takes the message as a fragment, without a final stop, and sets it between the procedure's name
// and a full stop. The SI values read so far go with the refusal, so the caller can see how the
// inputs were understood.
RunResult invalid_input_result(const Procedure& proc, std::vector<std::pair<std::string, double>> si,
                               std::string_view message) {
    RunResult r = fail_result(kInvalidInput, proc.name + ": " + std::string(message) + ".");
    r.si = std::move(si);
    r.solved_for = proc.primary;
    return r;
}

namespace {

// "the meaning (symbol)" of an output, or the bare symbol when it has no meaning.
std::string output_phrase(const Procedure& proc, std::string_view symbol) {
    const OutputSpec* out = find_output(proc, symbol);
    if (!out || out->meaning.empty()) return std::string(symbol);
    // Each rfind with position 0 is a starts-with test. "turn radius" becomes "the turn radius
    // (R)", while "a turn radius" keeps its own article.
    bool article = out->meaning.rfind("the ", 0) == 0 || out->meaning.rfind("a ", 0) == 0 ||
                   out->meaning.rfind("an ", 0) == 0;
    return (article ? "" : "the ") + out->meaning + " (" + std::string(symbol) + ")";
}

// Rounds a decimal exponent down to a whole number: 400.7 gives "400" and -320.5 gives "-321".
// snprintf keeps the text within the buffer by cutting anything longer.
std::string exponent_text(double m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(m));
    return buf;
}

constexpr std::string_view kCheckInputs = "Check each value and its unit";

}  // namespace

// Returns a fragment without a final stop, since invalid_input_result adds one. With a symbol, the
// first switch words the four troubles that describe an output's own value. Everything else goes
// on to the second switch, which speaks of a failed step.
std::string unrepresentable_message(const Procedure& proc, NumericTrouble trouble, std::string_view symbol,
                                    std::optional<double> exponent) {
    const std::string check(kCheckInputs);
    // An output that came out beyond the doubles: named by its meaning and its
    // symbol ("the turn radius (R)"), as the other numeric messages name it.
    if (!symbol.empty()) {
        const std::string lead = "with these inputs, " + output_phrase(proc, symbol);
        // The size is mentioned only when a finite estimate was passed. An exponent of 400.7 with
        // TooLarge reads "comes out at about 1e400, larger than the largest number".
        const bool sized = exponent && std::isfinite(*exponent);
        switch (trouble) {
            case NumericTrouble::TooLarge:
                return lead + " comes out" + (sized ? " at about 1e" + exponent_text(*exponent) + "," : "") +
                       " larger than the largest number this program can represent (about 1.8e308)";
            case NumericTrouble::TooNegative:
                return lead + " comes out" + (sized ? " at about -1e" + exponent_text(*exponent) + "," : "") +
                       " below the most negative number this program can represent (about -1.8e308)";
            case NumericTrouble::TooSmall:
                return lead + " comes out" + (sized ? " at about 1e" + exponent_text(*exponent) + "," : "") +
                       " smaller than the smallest number this program can represent (about 1e-308): it is "
                       "effectively zero";
            case NumericTrouble::Undefined:
                return lead +
                       " has no defined value: its calculation goes beyond the range of numbers this program can "
                       "represent (about 1e-308 to 1.8e308). " + check;
            // A division by zero, a domain error or a search without a root says nothing of the
            // output's size, so it leaves this switch and takes the wording below, still naming
            // the symbol.
            default: break;
        }
    }
    // A step of the computation failed: the answer as a whole is named.
    const std::string what = output_phrase(proc, symbol.empty() ? std::string_view(proc.primary) : symbol);
    const std::string cannot = "with these inputs, " + what + " cannot be computed: a step of the calculation ";
    const std::string keep = check + ", and keep them within the ranges this capability states";
    switch (trouble) {
        case NumericTrouble::TooLarge:
        case NumericTrouble::TooNegative:
            return cannot + "goes beyond the largest number this program can represent (about 1.8e308). " + check +
                   ": one of them is probably far larger or smaller than intended";
        case NumericTrouble::TooSmall:
            return cannot + "comes out smaller than the smallest number this program can represent (about 1e-308). " +
                   check + ": one of them is probably far larger or smaller than intended";
        case NumericTrouble::Undefined:
            return cannot + "has no defined value. " + keep;
        case NumericTrouble::ZeroDivision:
            return cannot + "would divide by zero. " + check +
                   ": one of them is probably far smaller than intended, or two of them are almost equal";
        case NumericTrouble::Domain:
            return cannot + "has no real value (such as the square root or the logarithm of a negative number). " +
                   keep;
        case NumericTrouble::NoRoot:
            return "with these inputs, no value of " + what + " satisfies the equations in the range this capability "
                   "searches. " + keep;
    }
    // Catches a trouble that has no case above and words it as Undefined.
    return cannot + "has no defined value. " + keep;
}

// Works byte by byte, which cannot damage UTF-8 text because the bytes of a multi-byte character
// never equal an underscore.
std::string underscores_to_blanks(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

// Gives the unit in which the kind's values are reported. A pure number and a kind the pack does
// not know both give an empty unit, so an unknown kind is not an error here.
std::string kind_unit_text(const ModelRecord& model, std::string_view kind) {
    if (kind == "number") return "";
    const QuantityKind* k = model.pack.find_kind(kind);
    return k ? k->unit : "";
}

// Pairs each output with the unit of its declared kind and keeps the order given. An output the
// procedure does not declare is kept too, with an empty unit.
std::vector<ValueEntry> output_values(const Procedure& proc, const ModelRecord& model,
                                      std::vector<std::pair<std::string, Json>> outputs) {
    std::vector<ValueEntry> out;
    out.reserve(outputs.size());
    for (auto& [symbol, value] : outputs) {
        // The lookup must come before the symbol is moved into the entry below. The pointer refers
        // to the procedure, so it outlives that move.
        const OutputSpec* decl = find_output(proc, symbol);
        std::string unit = decl ? kind_unit_text(model, decl->kind) : "";
        out.push_back(ValueEntry{std::move(symbol), std::move(value), std::move(unit)});
    }
    return out;
}

// The last gate before an answer is shown. The descriptive fields are filled in whether or not the
// check passes, but value and values are set only when it does.
RunResult finish_run(const Procedure& proc, std::vector<ValueEntry> values, double residual,
                     std::vector<std::pair<std::string, double>> si, const std::vector<std::string>& order,
                     const Bindings& numbers, const std::vector<std::pair<std::string, std::string>>& texts,
                     const ModelRecord& model) {
    RunResult r;
    const OutputSpec* primary = find_output(proc, proc.primary);
    // Stays empty when the primary output is absent, is not a number or is not finite. The run can
    // still count as solved, with the output carried in values alone.
    std::optional<double> candidate;
    for (const ValueEntry& e : values) {
        if (e.symbol != proc.primary) continue;
        if (e.value.is_number()) {
            auto d = e.value.number_as_double();
            if (d && std::isfinite(*d)) candidate = *d;
        }
        break;
    }
    // Written so that a NaN residual fails as well, since NaN <= 1e-9 is false. The computed
    // values are then dropped and not returned.
    if (residual <= 1e-9) {
        r.outcome = std::string(kSolved);
        r.value = candidate;
        r.values = std::move(values);
    } else {
        r.outcome = std::string(kInternalError);
        r.message = "I computed a value but it did not pass the checks, so I am not showing it.";
    }
    r.unit = primary ? kind_unit_text(model, primary->kind) : "";
    r.si = std::move(si);
    r.phrase = proc.outputs.empty() ? "" : proc.outputs.front().meaning;
    // This is the result's own copy, as a caution may be appended to it below. When the residual
    // check failed, r.values is empty and no caution is added.
    r.assumptions = proc.assumptions;
    // A result that breaks an assumption of its model says so among them.
    for (const ValueEntry& e : r.values)
        if (e.symbol == kCautionOutput && e.value.is_string()) r.assumptions.push_back(e.value.text());
    r.name = proc.name;
    r.equation = proc.method;
    // Numeric inputs come first, in the order they were given, and text inputs follow. A text
    // entry carries NaN as its number and an empty unit.
    for (const std::string& name : order) {
        const InputSpec* decl = find_input(proc, name);
        auto it = numbers.find(name);
        r.used_inputs.push_back(
            UsedInput{name, decl ? kind_unit_text(model, decl->kind) : "", it == numbers.end() ? kNaN : it->second, ""});
    }
    for (const auto& [name, text] : texts) r.used_inputs.push_back(UsedInput{name, "", kNaN, text});
    r.solved_for = proc.primary;
    r.target = proc.primary;
    return r;
}

namespace {

// The kind is tested first, so as_json is asked only of a value that holds JSON.
bool is_null_value(const InputValue& v) { return v.kind() == InputValue::Kind::Json && v.as_json().is_null(); }

}  // namespace

RunResult given_twice_result(std::string_view name) {
    return fail_result(kInvalidInput, std::string(name) + " is given twice: give each input once.");
}

// Explains a value that could not be read, with the kind's own unit in the example. Null has its
// own wording because nothing was given that could be quoted back.
RunResult describe_input_value(const NamedInput& input, std::string_view kind_name, const QuantityKind& kind) {
    if (is_null_value(input.value))
        return fail_result(kInvalidInput, "the value of " + input.name + " is missing (null): give a number and a unit of " +
                                              underscores_to_blanks(kind_name) + " (e.g. '3 " + kind.unit + "').");
    return fail_result(kInvalidInput, "cannot read " + input.name + "=" + input_value_repr(input.value) +
                                          ": give a number and a unit of " + underscores_to_blanks(kind_name) +
                                          " (e.g. '3 " + kind.unit + "').");
}

namespace {
constexpr double kStandardGravity = 9.80665;  // m/s^2
}  // namespace

// Decides whether a force may be stated in a unit of mass. Both tests are needed, as other forces
// must not be converted by gravity; the search for "weight" is case-sensitive.
bool is_weight_input(std::string_view kind, std::string_view meaning) {
    return kind == "force" && meaning.find("weight") != std::string_view::npos;
}

// The unit must have the first base dimension to the power one, no other dimension and no zero
// offset, so that multiplying by its factor is the whole conversion.
bool is_mass_unit(const Quantity& q) { return q.offset == 0.0 && q.dim == Dimension::whole({1, 0, 0, 0, 0, 0, 0, 0}); }

// Tries three readings in order: a unit of the kind itself, a mass given for a weight, and a
// weight-based unit for a kind that allows it. An empty result means the unit does not fit, not
// that the value is bad.
std::optional<double> stated_value_in_si(double v, const Quantity& q, const QuantityKind& kind, bool weight) {
    // A kind that is a difference leaves the offset out. With factor 1 and offset 273.15, a stated
    // 10 becomes 283.15 as a level but stays 10 as a difference.
    if (q.dim == kind.dim) return v * q.factor + (kind.difference ? 0.0 : q.offset);
    // A mass stated for a weight becomes a force under standard gravity: 10 kg gives 98.0665 N.
    if (weight && is_mass_unit(q)) return v * q.factor * kStandardGravity;
    if (!kind.by_weight || q.offset != 0.0) return std::nullopt;
    // The kind's dimension times m/s^2; its exponents are reduced fractions, and adding a
    // whole number to one keeps it reduced.
    Dimension by_weight = kind.dim;
    for (auto [index, step] : {std::pair{kDimM, int64_t{1}}, std::pair{kDimS, int64_t{-2}}}) {
        // Adds step to a fraction as step * den over den. An exponent of 1/2 with step -2 has
        // shift -4 and becomes -3/2. If the arithmetic overflows, the unit is treated as one that
        // does not match.
        Rational64& e = by_weight.exp[index];
        int64_t shift = 0;
        if (__builtin_mul_overflow(step, e.den, &shift) || __builtin_add_overflow(e.num, shift, &e.num))
            return std::nullopt;
    }
    if (!(q.dim == by_weight)) return std::nullopt;
    // The reverse of the weight case: dividing by gravity turns 9806.65 N/m^3 into 1000 kg/m^3.
    return v * q.factor / kStandardGravity;
}

// Turns one input into its SI value, or into the refusal to return. The number is checked as
// written before its unit is read, and again after conversion, since a factor can push a valid
// number out of range.
std::variant<StatedInput, RunResult> read_stated_input(const NamedInput& in, std::string_view kind_name,
                                                       const QuantityKind& kind, bool weight) {
    auto read = read_input_quantity(in.value, kind.unit);
    if (!read) return describe_input_value(in, kind_name, kind);
    const std::string written = input_value_text(in.value);
    if (auto m = unrepresentable_number_message(in.name, written, read->first)) return fail_result(kInvalidInput, *m + ".");
    // The expected dimension is handed to the unit reader along with the text. A unit that reads
    // well but has another dimension is refused further down.
    UnitResult q = read_input_unit_text(read->second, kind.dim);
    if (!q) {
        const UnitError& why = q.error();
        // A unit the table does not know, or one it refuses as ambiguous, is named.
        if (why.names_the_word()) {
            // The example is added only when the unit error does not already offer a unit, so the
            // reader gets one suggestion and not two.
            return fail_result(kInvalidInput, in.name + ": " + why.message() +
                                                  (why.offers_a_unit() ? "" : "; give a number and a unit of " +
                                                                   underscores_to_blanks(kind_name) + " (e.g. '3 " +
                                                                   kind.unit + "')."));
        }
        return describe_input_value(in, kind_name, kind);
    }
    std::optional<double> stated = stated_value_in_si(read->first, *q, kind, weight);
    if (!stated) return wrong_unit_result(in.name, kind_name, kind, read->second);
    // Catches overflow caused by the conversion, in either direction: 1e308 with a factor of 1000
    // is infinite although 1e308 itself is a valid double.
    if (std::isinf(*stated)) return fail_result(kInvalidInput, too_large_message(in.name, written) + ".");
    // Far below the smallest double once in SI ("1e-320 pm").
    if (auto m = unrepresentable_number_message(in.name, written, read->first * q->factor))
        return fail_result(kInvalidInput, *m + ".");
    // Keeps the number and the unit as written beside the SI value, with a flag that tells when a
    // weight was stated as a mass.
    return StatedInput{*stated, read->first, read->second, weight && is_mass_unit(*q)};
}

// For a unit that was understood but measures something else, as in "R is a length: its unit must
// be like m, not 's'."
RunResult wrong_unit_result(std::string_view input, std::string_view kind_name, const QuantityKind& kind,
                            std::string_view unit) {
    std::string message = std::string(input) + " is " + with_indefinite_article(underscores_to_blanks(kind_name)) +
                          ": its unit must be like " + kind.unit + ", not '" + std::string(unit) + "'.";
    // A unit that begins a unit of the kind ("in" of inHg) is offered it.
    if (auto offer = unit_of_dimension_beginning(unit, kind.dim)) message += " Did you mean " + *offer + "?";
    return fail_result(kInvalidInput, std::move(message));
}

// Picks the article by sound, from the first six bytes in lower case, which is as long as the
// longest prefix tested below. So "angle" gives "an angle", "unit" gives "a unit" and "hour" gives
// "an hour". The noun is returned in its own case.
std::string with_indefinite_article(std::string_view noun) {
    std::string lower;
    for (char c : noun.substr(0, 6)) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    auto starts = [&](std::string_view p) { return lower.starts_with(p); };
    bool vowel_sound = !lower.empty() && std::string_view("aeiou").find(lower[0]) != std::string_view::npos;
    // A "u" or "eu" read as "you", and an "o" read as "w", begin with a consonant sound;
    // a silent "h" leaves the vowel after it.
    if (starts("uni") || starts("use") || starts("usu") || starts("uti") || starts("ura") || starts("eu") ||
        starts("one") || starts("once"))
        vowel_sound = false;
    if (starts("hour") || starts("honest") || starts("honor") || starts("honour") || starts("heir")) vowel_sound = true;
    return (vowel_sound ? "an " : "a ") + std::string(noun);
}

// ---------------------------------------------------------------- JSON form

void serialize_assumptions(std::string& out, const std::vector<std::string>& assumptions) {
    // Writes its own leading comma, so it must be called after at least one member of the object
    // is in place. An empty list writes nothing.
    if (assumptions.empty()) return;
    out += ",\"assumptions\":[";
    for (size_t i = 0; i < assumptions.size(); ++i) {
        if (i) out += ',';
        json_write_string(out, assumptions[i]);
    }
    out += ']';
}

// outcome, message, value and unit are present in every result, as null where a value or unit is
// absent; the other members are left out when empty. run_result_json builds the same members in
// the same order, so a change to one needs the same change in the other. The used inputs and the
// missing-input details are in neither.
std::string write_run_result(const RunResult& r) {
    std::string out = "{\"outcome\":";
    json_write_string(out, r.outcome);
    out += ",\"message\":";
    json_write_string(out, r.message);
    out += ",\"value\":";
    out += r.value ? json_double_text(*r.value) : "null";  // a non-finite value writes null
    out += ",\"unit\":";
    if (r.unit) {
        json_write_string(out, *r.unit);
    } else {
        out += "null";
    }
    if (r.solved_for) {
        out += ",\"solved_for\":";
        json_write_string(out, *r.solved_for);
    }
    if (!r.si.empty()) {
        out += ",\"si\":[";
        for (size_t i = 0; i < r.si.size(); ++i) {
            if (i) out += ',';
            out += '[';
            json_write_string(out, r.si[i].first);
            out += ',';
            out += json_double_text(r.si[i].second);
            out += ']';
        }
        out += ']';
    }
    if (!r.values.empty()) {
        out += ",\"values\":[";
        for (size_t i = 0; i < r.values.size(); ++i) {
            if (i) out += ',';
            out += '[';
            json_write_string(out, r.values[i].symbol);
            out += ',';
            json_write_to(out, r.values[i].value);
            out += ',';
            json_write_string(out, r.values[i].unit);
            out += ']';
        }
        out += ']';
    }
    if (r.target) {
        out += ",\"target\":";
        json_write_string(out, *r.target);
    }
    if (!r.phrase.empty()) {
        out += ",\"phrase\":";
        json_write_string(out, r.phrase);
    }
    serialize_assumptions(out, r.assumptions);
    if (!r.name.empty()) {
        out += ",\"name\":";
        json_write_string(out, r.name);
    }
    if (!r.equation.empty()) {
        out += ",\"equation\":";
        json_write_string(out, r.equation);
    }
    out += '}';
    return out;
}

// The tree form of write_run_result, for callers that need a Json value and not its text.
Json run_result_json(const RunResult& r) {
    Json o = Json::object();
    o.append("outcome", Json::string(r.outcome));
    o.append("message", Json::string(r.message));
    o.append("value", r.value ? Json::number(*r.value) : Json::null());
    o.append("unit", r.unit ? Json::string(*r.unit) : Json::null());
    if (r.solved_for) o.append("solved_for", Json::string(*r.solved_for));
    if (!r.si.empty()) {
        Json a = Json::array();
        for (const auto& [name, v] : r.si) a.push_back(Json::array({Json::string(name), Json::number(v)}));
        o.append("si", std::move(a));
    }
    if (!r.values.empty()) {
        Json a = Json::array();
        for (const ValueEntry& e : r.values)
            a.push_back(Json::array({Json::string(e.symbol), e.value, Json::string(e.unit)}));
        o.append("values", std::move(a));
    }
    if (r.target) o.append("target", Json::string(*r.target));
    if (!r.phrase.empty()) o.append("phrase", Json::string(r.phrase));
    if (!r.assumptions.empty()) {
        Json a = Json::array();
        for (const std::string& s : r.assumptions) a.push_back(Json::string(s));
        o.append("assumptions", std::move(a));
    }
    if (!r.name.empty()) o.append("name", Json::string(r.name));
    if (!r.equation.empty()) o.append("equation", Json::string(r.equation));
    return o;
}

// ---------------------------------------------------------------- the run

std::optional<double> read_plain_number(const InputValue& v) {
    // Values that are already numeric are returned without parsing, and a JSON boolean counts as 1
    // or 0. Only text goes on to the code below.
    switch (v.kind()) {
        case InputValue::Kind::Int: return static_cast<double>(v.as_int());
        case InputValue::Kind::Float: return v.as_float();
        case InputValue::Kind::Json:
            if (v.is_bool()) return v.as_json().as_bool() ? 1.0 : 0.0;
            if (v.as_json().is_number()) return v.as_json().number_as_double();  // beyond the doubles
            return std::nullopt;
        case InputValue::Kind::Text: break;
    }
    // Drop every white space (a blank used as a thousands separator included) and
    // the commas of digit groups.
    std::string t;
    // Must stay a named string, because the view s below points into it.
    const std::string ungrouped = without_digit_groups(v.as_text());
    std::string_view s = ungrouped;
    bool letters = false;
    size_t i = 0;
    // Steps through whole code points and copies the original bytes of each one kept, so white
    // space outside ASCII is dropped as well. "1 000e3" becomes "1000e3".
    while (i < s.size()) {
        size_t start = i;
        char32_t c = utf8_next(s, i);
        if (utf8::is_white_space(c)) continue;
        if (u_isUAlphabetic(static_cast<UChar32>(c)) && !is_double_word_char(c)) letters = true;
        t.append(s.substr(start, i - start));
    }
    // Reads a simple fraction, so "3/4" gives 0.75. Only the first slash divides; a second one
    // stays in the denominator's text. A zero denominator is refused, not turned into infinity.
    if (size_t slash = t.find('/'); slash != std::string::npos) {
        auto num = parse_decimal_text(std::string_view(t).substr(0, slash));
        auto den = parse_decimal_text(std::string_view(t).substr(slash + 1));
        if (!num || !den || *den == 0.0) return std::nullopt;
        return *num / *den;
    }
    // The letter test comes before parsing, so words such as "inf" and "nan" are not taken as
    // numbers here.
    if (t.empty() || letters) return std::nullopt;
    return parse_decimal_text(t);
}

// Procedures are looked up first, so a key found in both tables runs the procedure. The target
// matters only to a relation.
RunResult run(const ModelRecord& model, std::string_view key, const std::vector<NamedInput>& inputs,
              const std::optional<std::string>& target) {
    if (find_procedure(model.pack.procedures, key)) return run_procedure(model, key, inputs, target);
    if (const Relation* rel = find_relation(model.pack.relations, key)) return run_relation(model.pack, *rel, inputs, target);
    return fail_result(kInvalidInput, "unknown capability '" + std::string(key) + "'");
}

// Looks the key up itself and so does not depend on run having done it. The target is ignored
// because a procedure computes its declared outputs and reports the primary one as solved for.
RunResult run_procedure(const ModelRecord& model, std::string_view key, const std::vector<NamedInput>& inputs,
                        const std::optional<std::string>& /*target*/) {
    const Procedure* found = find_procedure(model.pack.procedures, key);
    if (!found) return fail_result(kInvalidInput, "unknown capability '" + std::string(key) + "'");
    const Procedure& proc = *found;
    const Pack& pack = model.pack;

    // numbers holds SI values by name and feeds the expressions; order remembers the sequence in
    // which numeric inputs were given; texts holds text inputs for display. accepted holds every
    // input that was taken, of either sort, for the missing-input check and the native function.
    Bindings numbers;
    std::vector<std::string> order;
    std::vector<std::pair<std::string, std::string>> texts;
    InputMap accepted;

    for (size_t at = 0; at < inputs.size(); ++at) {
        const NamedInput& in = inputs[at];
        const InputSpec* decl = find_input(proc, in.name);
        if (!decl)
            return fail_result(kInvalidInput, "'" + in.name + "' is not an input of " + std::string(key) +
                                                  ". It takes: " + takes_list(proc) + ".");
        // Two values for one input: neither can be taken for the other.
        for (size_t before = 0; before < at; ++before)
            if (inputs[before].name == in.name) return given_twice_result(in.name);
        const std::string& type = decl->type;
        if (!type.empty() && type != "number") {
            // The declared expressions see only the numeric bindings, so an input of another type,
            // apart from a choice, is of use only to a native procedure.
            if (type != "choice" && !proc.native)
                return fail_result(kInvalidInput, in.name + ": " + with_indefinite_article(type) +
                                                      " input is not supported by this build.");
            Coerced c = coerce_input(*decl, in.value);
            // Null is looked at only after coercion has failed, so a type that accepts null keeps
            // it.
            if (!c.ok() && is_null_value(in.value)) {
                std::string wanted = with_indefinite_article(type);
                if (!decl->choices.empty()) {
                    wanted = "one of ";
                    for (size_t i = 0; i < decl->choices.size(); ++i) wanted += (i ? ", " : "") + decl->choices[i];
                }
                return fail_result(kInvalidInput, "the value of " + in.name + " is missing (null): give " + wanted + ".");
            }
            if (!c.ok()) {
                if (c.message()) return fail_result(kInvalidInput, *c.message() + ".");
                return fail_result(kInvalidInput,
                                   in.name + ": expected " + with_indefinite_article(type) + ", got " +
                                       input_value_repr(in.value) + ".");
            }
            // Only a value that was coerced to text is listed among the used inputs; other
            // non-numeric values go to accepted alone.
            if (c.value().kind() == CoercedInput::Kind::Text) put(texts, in.name, c.value().as_text());
            accepted.insert_or_assign(in.name, c.take());
            continue;
        }

        double si = 0.0;
        // A null kind means that the input is read as a plain number without a unit. That covers
        // the kind "number", a pack without kinds and a kind the pack does not know.
        const QuantityKind* kind = decl->kind == "number" || pack.kinds.empty() ? nullptr : pack.find_kind(decl->kind);
        if (!kind) {
            auto x = read_plain_number(in.value);
            if (!x && is_null_value(in.value))
                return fail_result(kInvalidInput, "the value of " + in.name + " is missing (null): give a number.");
            if (!x) return fail_result(kInvalidInput, in.name + "=" + input_value_repr(in.value) + " is not a number.");
            if (auto m = unrepresentable_number_message(in.name, input_value_text(in.value), *x))
                return fail_result(kInvalidInput, *m + ".");
            si = *x;
        } else {
            auto stated = read_stated_input(in, decl->kind, *kind, is_weight_input(decl->kind, decl->meaning));
            if (auto* refused = std::get_if<RunResult>(&stated)) return std::move(*refused);
            si = std::get<StatedInput>(stated).si;
        }
        // Both containers must be filled together: si below and the used inputs in finish_run
        // follow order and look the values up in numbers.
        if (numbers.find(in.name) == numbers.end()) order.push_back(in.name);
        numbers[in.name] = si;
        accepted.insert_or_assign(in.name, CoercedInput::number(si));
    }

    // Gathers all the missing required inputs before answering, so one reply can ask for them
    // together, in the form "m, v (mass; speed)".
    std::vector<const InputSpec*> missing;
    for (const InputSpec& decl : proc.inputs)
        if (decl.required && accepted.find(decl.symbol) == accepted.end()) missing.push_back(&decl);
    if (!missing.empty()) {
        std::string symbols, meanings;
        for (size_t i = 0; i < missing.size(); ++i) {
            symbols += (i ? ", " : "") + missing[i]->symbol;
            meanings += (i ? "; " : "") + missing[i]->meaning;
        }
        return needs_input_result({std::string(key), symbols + " (" + meanings + ")", proc.structured_example});
    }

    // From here on, refusals carry the numeric inputs in SI, in the order given. Text inputs do
    // not appear in this list.
    std::vector<std::pair<std::string, double>> si;
    si.reserve(order.size());
    for (const std::string& name : order) si.emplace_back(name, numbers[name]);

    for (const InputSpec& decl : proc.inputs) {
        // An optional whole-number input that was not given is skipped, as the required ones were
        // checked above.
        if (decl.kind != "integer") continue;
        auto it = numbers.find(decl.symbol);
        if (it == numbers.end()) continue;
        double x = it->second;
        // 2.5 differs from its truncation, 2, and is refused. A NaN is unequal even to itself, so
        // it is refused too.
        if (!(x == std::trunc(x)) && !std::isinf(x))
            return invalid_input_result(proc, si, decl.symbol + " must be a whole number");
    }

    // Conditions are tested on the inputs in SI before any output is computed, so they cannot
    // refer to an output. The first one that fails ends the run.
    for (const Condition& c : proc.conditions) {
        double v = test_value(eval_node(c.diff, numbers));
        if (!condition_holds(c.op, v))
            return invalid_input_result(proc, si, "the condition " + c.text + " does not hold for these inputs");
    }

    if (proc.native) {
        // A procedure marked native has no other way to be computed here, so a model without the
        // function, or a function that declines the key, is an internal error and not a bad input.
        if (!model.native) return internal_error_result();
        NativeOutcome out;
        model.native(out, key, accepted);
        switch (out.kind) {
            case NativeOutcome::Kind::Declined: return internal_error_result();
            case NativeOutcome::Kind::Failed: return invalid_input_result(proc, std::move(si), out.message);
            case NativeOutcome::Kind::Unrepresentable:
                return invalid_input_result(proc, std::move(si),
                                            unrepresentable_message(proc, out.trouble, out.symbol, out.exponent));
            case NativeOutcome::Kind::Solved:
                // Each output, nested lists and objects included, must be finite before any is
                // accepted. The first one that is not is named in the refusal.
                for (const auto& [symbol, value] : out.outputs) {
                    if (auto trouble = non_finite_number(value))
                        return invalid_input_result(proc, std::move(si),
                                                    unrepresentable_message(proc, *trouble, symbol, std::nullopt));
                }
                // The residual comes from the native function itself; the equation check at the
                // end is not run on this route.
                return finish_run(proc, output_values(proc, model, std::move(out.outputs)), out.residual, std::move(si),
                                  order, numbers, texts, model);
        }
        return internal_error_result();
    }

    // Outputs from their declared expressions.
    std::vector<ValueEntry> values;
    // Outputs are evaluated from the inputs alone, so no output expression can use another output.
    // extended adds the results for the equation check, which needs both.
    Bindings extended = numbers;
    for (const OutputSpec& out : proc.outputs) {
        if (!out.expr) return internal_error_result();
        auto z = eval_node(*out.expr, numbers);
        if (!z)
            return invalid_input_result(proc, si,
                                        unrepresentable_message(proc, NumericTrouble::Domain, out.symbol, std::nullopt));
        if (!std::isfinite(z->re) || !std::isfinite(z->im)) {
            // A NaN in either part means undefined, and a real part of minus infinity means too
            // negative. Anything else, an infinite imaginary part included, is reported as too
            // large.
            NumericTrouble trouble = std::isnan(z->re) || std::isnan(z->im) ? NumericTrouble::Undefined
                                     : z->re < 0 && std::isinf(z->re)      ? NumericTrouble::TooNegative
                                                                           : NumericTrouble::TooLarge;
            std::optional<double> m;
            if (trouble != NumericTrouble::Undefined) {
                m = decimal_exponent(*out.expr, numbers);
                // Drops an estimate that does not confirm the overflow: 400 is kept and shown,
                // while 250 or NaN would contradict the message.
                if (m && !(*m > 307)) m.reset();
            }
            return invalid_input_result(proc, si, unrepresentable_message(proc, trouble, out.symbol, m));
        }
        // The same tolerance as in test_value, here leading to a refusal of its own.
        if (std::fabs(z->im) > 1e-12 * std::max(std::fabs(z->re), 1.0))
            return invalid_input_result(proc, si, out.symbol + " has no real value for these inputs");
        int cls = std::fpclassify(z->re);
        // Tells a true zero from an underflow. 1e-200 times 1e-200 is 0 in doubles, but an
        // estimated exponent near -400 shows that the answer was lost, so it is refused. Without a
        // finite estimate below -307 the result stands.
        if (cls == FP_ZERO || cls == FP_SUBNORMAL) {
            auto m = decimal_exponent(*out.expr, numbers);
            if (m && std::isfinite(*m) && *m < -307)
                return invalid_input_result(proc, si,
                                            unrepresentable_message(proc, NumericTrouble::TooSmall, out.symbol, m));
        }
        // Adding 0.0 turns a negative zero into a plain one, so the answer is not shown as -0.
        Json number = Json::number(z->re + 0.0);
        // The equations are checked with the number read back from the Json that is reported, not
        // with the raw result.
        auto back = number.number_as_double();
        extended[out.symbol] = back && std::isfinite(*back) ? *back : kNaN;
        values.push_back(ValueEntry{out.symbol, std::move(number), kind_unit_text(model, out.kind)});
    }
    // Keeps the worst mismatch over the equations, for finish_run to compare with 1e-9. A
    // procedure without equations keeps 0 and passes.
    double residual = 0.0;
    for (const Equation& eq : proc.equations) {
        auto l = eval_node(eq.lhs, extended);
        auto r = eval_node(eq.rhs, extended);
        // Remains infinite when either side cannot be evaluated, which makes the check fail.
        double contribution = std::numeric_limits<double>::infinity();
        if (l && r) {
            double diff = complex_modulus(l->re - r->re, l->im - r->im);
            // The floor of 1 keeps tiny sides from inflating the ratio. Sides of 100 and 100.0001
            // differ by 1e-4 over a scale of about 200, giving 5e-7, which fails; sides of 1e-12
            // and 2e-12 give 1e-12, which passes.
            double scale = std::max(complex_modulus(l->re, l->im) + complex_modulus(r->re, r->im), 1.0);
            contribution = diff / scale;
        }
        if (std::isnan(contribution)) continue;
        residual = std::max(residual, contribution);
    }
    return finish_run(proc, std::move(values), residual, std::move(si), order, numbers, texts, model);
}

}  // namespace qn
