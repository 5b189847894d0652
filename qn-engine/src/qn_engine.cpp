/*
 * Takes a JSON request text through one run of a model and back to a reply text. run_json_detail
 * checks the size, parses, has request_inputs turn the inputs into named values, runs the model,
 * and returns the reply with the parsed request and the result. run_json keeps just the reply. The
 * work budget's counter is read around the run, so its cost can be remembered with it.
 */
#include "qn_engine.h"

#include <cmath>

#include "coerce.h"
#include "engine.h"
#include "figures.h"
#include "py/py.h"
#include "num.h"

namespace qn {

InputValue json_to_input(const Json& j) {
    switch (j.kind()) {
        case JsonKind::Number: {
            // Integers are tried first because a double would round large ones: 9007199254740993
            // would become 9007199254740992.
            if (auto i = j.number_as_int64()) return InputValue::integer(*i);
            auto d = parse_decimal_text(j.text());
            // A number beyond the doubles (too large, or not zero but rounding to
            // zero) keeps its text, so that its refusal can quote it.
            if (d && (std::isinf(*d) || (*d == 0.0 && written_nonzero(j.text())))) return InputValue::json(j);
            if (d && std::isfinite(*d)) return InputValue::floating(*d);
            // Reached when the text gives no double or a NaN; infinities have already left above
            // as JSON.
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

// Inputs that are neither an object nor an array, such as null, give an empty list, not an error.
// Names are not checked here.
std::vector<NamedInput> request_inputs(const Json& inputs) {
    std::vector<NamedInput> out;
    if (inputs.is_object()) {
        out.reserve(inputs.members().size());
        for (const JsonMember& m : inputs.members()) out.push_back(NamedInput{m.key, json_to_input(m.value)});
    } else if (inputs.is_array()) {
        out.reserve(inputs.items().size());
        for (const Json& e : inputs.items()) {
            // A malformed entry keeps its place: [5, 2] becomes 2 under an empty name, and a bare
            // 7 becomes an empty name with a default Json.
            std::string name = e.is_array() && e[0].is_string() ? e[0].text() : std::string();
            out.push_back(NamedInput{std::move(name), json_to_input(e.is_array() ? e[1] : Json())});
        }
    }
    return out;
}

JsonRun run_json_detail(const ModelRecord& model, std::string_view request) {
    JsonRun out;
    auto unrecognized = [&](const std::string& message) {
        std::string reply = "{\"outcome\":\"UNRECOGNIZED_FORMAT\",\"message\":";
        json_write_string(reply, message);
        reply += '}';
        out.reply = std::move(reply);
        return out;
    };
    // Far more than anyone types: refused before it is read.
    if (request.size() > kMaxRequestBytes)
        return unrecognized("request too large: " + std::to_string(request.size()) + " bytes, at most " +
                            std::to_string(kMaxRequestBytes));
    auto parsed = json_parse(request);
    if (!parsed) return unrecognized("not a JSON request: " + parsed.error().message);
    out.request = std::move(*parsed);
    const Json& req = out.request;
    std::vector<NamedInput> inputs = request_inputs(req["inputs"]);
    // A key that is not a string becomes empty text, whereas such a target stays unset, which
    // differs from an empty one.
    std::string key = req["key"].is_string() ? req["key"].text() : std::string();
    std::optional<std::string> target;
    if (req["target"].is_string()) target = req["target"].text();
    // The counter is not reset here, so the cost is a difference: 500 before and 740 after give
    // 240.
    uint64_t work_before = work_budget().counter;
    RunResult r = run(model, key, inputs, target);
    // Kept per thread so that the figure request of this computation reuses it.
    remember_run(req, r, work_budget().counter - work_before);
    // Both this and remember_run read r, so they must come before it is moved into out.
    out.reply = write_run_result(r);
    out.result = std::move(r);
    return out;
}

std::string run_json(const ModelRecord& model, std::string_view request) {
    return run_json_detail(model, request).reply;
}

}  // namespace qn
