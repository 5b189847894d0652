// Writes the question reader's whole reply to every question of a list, one
// JSON line each, in the order given, so that two builds of the reader can be
// compared line by line:
//
//     ask-snapshot questions.jsonl > replies.jsonl
//
// Each line of the list is one question as a JSON string. Each output line is
// {"q": <question>, "reply": <the reply of answer_question>}.
//
//     ask-snapshot --trace "In a level turn at 4 g, what's the turn radius?"
//
// reads one question with the reader's trace on (ask_trace.h) and prints the
// reply's outcome, then each reading in the order judged: its key, its asked
// result, and the rules (C++ functions) that decided the result (down to the
// rule within read_asked_output that chose it), placed an input or added a doubt.
//
//     ask-snapshot --unaccounted questions.jsonl
//
// prints, for each question, the words the last check (the closed gate) could not
// account for, as "<capability key>\t<word>" lines: what the pack's table of other
// words (terms "other_words") may lack.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ask_reader.h"
#include "ask_trace.h"
#include "json.h"
#include "skyvane.h"
#include "py/methods.h"  // text_lower

namespace {

int print_trace(const std::string& question) {
    qn::AskTrace trace;
    qn::set_ask_trace(&trace);
    qn::Json reply = qn::answer_question(skyvane::model_record(), question);
    qn::set_ask_trace(nullptr);
    const qn::Json* outcome = reply.find("outcome");
    std::cout << "outcome " << (outcome && outcome->is_string() ? outcome->text() : std::string("?")) << "\n";
    if (trace.readings.empty()) std::cout << "(no reading)\n";
    for (const qn::TracedReading& r : trace.readings) {
        std::cout << r.key << "  target " << (r.target ? *r.target : std::string("none")) << "\n";
        for (const qn::TraceEntry& e : r.entries) {
            std::cout << "    " << e.rule;
            if (!e.chosen_by.empty()) std::cout << " > " << e.chosen_by;
            std::cout << ": " << e.what << "\n";
        }
    }
    return 0;
}

// The words the last check could not account for, in the reading it judged, as
// "<capability key>\t<word>" lines: what a table of other words may lack.
std::string unaccounted_words(const qn::ModelRecord& model, const std::string& question) {
    qn::AskTrace trace;
    qn::set_ask_trace(&trace);
    qn::answer_question(model, question);
    qn::set_ask_trace(nullptr);
    std::string out;
    for (const qn::TracedReading& r : trace.readings)
        for (const qn::TraceEntry& e : r.entries) {
            if (std::string_view(e.rule) != "closed_gate" || !e.what.starts_with("words by set: ")) continue;
            std::string_view list = std::string_view(e.what).substr(14);
            for (size_t at = 0; at < list.size();) {
                size_t end = list.find(", ", at);
                if (end == std::string_view::npos) end = list.size();
                std::string_view pair = list.substr(at, end - at);
                if (pair.ends_with(": none")) {
                    std::string word = qn::text_lower(std::string(pair.substr(0, pair.size() - 6)));
                    out += r.key + "\t" + word + "\n";
                }
                at = end + 2;
            }
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--trace") return print_trace(argv[2]);
    const bool unaccounted = argc == 3 && std::string_view(argv[1]) == "--unaccounted";
    if (argc != 2 && !unaccounted) {
        std::cerr << "usage: ask-snapshot <questions.jsonl>\n"
                     "       ask-snapshot --trace \"<question>\"\n"
                     "       ask-snapshot --unaccounted <questions.jsonl>\n";
        return 2;
    }
    std::ifstream in(argv[argc - 1]);
    if (!in) {
        std::cerr << "ask-snapshot: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::vector<std::string> questions;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        qn::PyResult<qn::Json> q = qn::json_parse(line);
        if (!q || !q->is_string()) {
            std::cerr << "ask-snapshot: not a JSON string: " << line << "\n";
            return 2;
        }
        questions.push_back(q->text());
    }
    const qn::ModelRecord& model = skyvane::model_record();
    std::vector<std::string> lines(questions.size());
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < n; ++w)
        workers.emplace_back([&, w] {
            for (size_t i = w; i < questions.size(); i += n) {
                if (unaccounted) {
                    lines[i] = unaccounted_words(model, questions[i]);
                    continue;
                }
                qn::Json line = qn::Json::object();
                line.set("q", qn::Json::string(questions[i]));
                line.set("reply", qn::answer_question(model, questions[i]));
                lines[i] = qn::json_write(line);
            }
        });
    for (std::thread& t : workers) t.join();
    for (const std::string& l : lines) std::cout << l << (unaccounted ? "" : "\n");
    return 0;
}
