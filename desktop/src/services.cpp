/*
 * Forwards the desktop's requests to the engine, so that callers deal with plain text, optionals
 * and a small reply struct. The ranking and the question reader go through two atomic function
 * pointers that start at the engine's functions and can be swapped while the program runs. The
 * engine's versions of these two, like the example question, work on the first registry entry.
 */
#include "services.h"

#include <atomic>

#include "qn_engine.h"

#include "ask.h"
#include "ask_reader.h"
#include "data.h"
#include "explain.h"
#include "figures.h"

namespace desktop {

EngineReply engine_run_json(const qn::ModelRecord& model, std::string_view request) {
    qn::JsonRun run = qn::run_json_detail(model, request);
    EngineReply reply{std::move(run.reply), std::nullopt};
    // `missing` stays empty when the run carries no result, so a caller has to test it before
    // reading it.
    if (run.result) reply.missing = std::move(run.result->missing);
    return reply;
}

std::optional<std::string> engine_fill_template(std::string_view tmpl, const qn::Json& context) {
    return qn::fill_template(tmpl, context);
}

std::optional<std::string> engine_value_text(const qn::Json& value) {
    return qn::explain_value_text(value);
}

std::string engine_figure_list(const qn::ModelRecord& model, std::string_view request) {
    return qn::figure_list_json(model, request);
}

namespace {

// The engine's capability ranking over the served model's pack.
std::string engine_ranking(std::string_view text, size_t limit) {
    return qn::rank_capabilities(model_registry().front().record().pack, text, limit);
}

// The engine's question reader over the served model.
qn::Json engine_answer(std::string_view question) {
    return qn::answer_question(model_registry().front().record(), question);
}

std::atomic<std::string (*)(std::string_view, size_t)> g_rank{&engine_ranking};
std::atomic<qn::Json (*)(std::string_view)> g_answer{&engine_answer};

}  // namespace

const std::string& ask_example() {
    // A question in words, as people ask, that the reader answers for the
    // served model; none when it does not read it.
    static const std::string example = [] {
        static constexpr const char* kQuestions[] = {
            "What is the stall speed at sea level for a weight of 10 kN, a wing area of 16 m^2 and CLmax 1.6?",
            "What is the escape speed at 500 km altitude?",
        };
        const qn::ModelRecord& record = model_registry().front().record();
        // The first question with the outcome SOLVED wins, so the list is in order of preference.
        // The static keeps that choice for the rest of the run, and the engine is asked directly,
        // so a replaced backend does not change it.
        for (const char* q : kQuestions)
            if (qn::answer_question(record, q)["outcome"].text() == "SOLVED") return std::string(q);
        return std::string();
    }();
    return example;
}

SearchBackend search_backend() { return {g_rank.load(), g_answer.load()}; }

void set_search_backend(SearchBackend backend) {
    // A null member puts the engine's function back, even after an earlier replacement, so an
    // empty backend restores both.
    g_rank.store(backend.rank ? backend.rank : &engine_ranking);
    g_answer.store(backend.answer ? backend.answer : &engine_answer);
}

}  // namespace desktop
