// The engine services the desktop calls, in one place: the compute entry, the
// explanation filler, the figure generator's entry, the capability ranking and
// the question reader.
//
// Tests may replace the ranking and the question reader (set_search_backend).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine.h"
#include "json.h"
#include "model.h"

namespace desktop {

// The engine's JSON entry: request text in, reply text out, with the parts of
// a refusal for want of inputs (none for any other reply).
struct EngineReply {
    std::string text;
    std::optional<qn::MissingInputs> missing;
};
EngineReply engine_run_json(const qn::ModelRecord& model, std::string_view request);

// The capability's explanation template filled from a context
// {"inputs": {...}, "outputs": {...}}; nothing when a placeholder cannot be filled.
std::optional<std::string> engine_fill_template(std::string_view tmpl, const qn::Json& context);
// A JSON value as explanations write it; nothing when it has no such text.
std::optional<std::string> engine_value_text(const qn::Json& value);

// The figure list JSON (an array of {"slug","title","svg","caption"}) for a
// figure request text, drawn on the calling thread.
std::string engine_figure_list(const qn::ModelRecord& model, std::string_view request);

// The ask box's example: a question in words that the reader answers for
// the served model ("" when it answers none).
const std::string& ask_example();

// The ranking and the question reader.
struct SearchBackend {
    // JSON text of an array of hits {key, name, kind, topic, score, snippet}, best first.
    std::string (*rank)(std::string_view text, size_t limit) = nullptr;
    // The question reader's reply object.
    qn::Json (*answer)(std::string_view question) = nullptr;
};
// The backend in force (the engine's, unless a test replaced it).
SearchBackend search_backend();
// Replaces the backend; a member left null keeps the engine's.
void set_search_backend(SearchBackend backend);

}  // namespace desktop
