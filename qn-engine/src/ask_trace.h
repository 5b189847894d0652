// A trace of the question reader's decisions, for developer tools
// (ask-snapshot --trace): for each reading, the steps that placed its inputs or
// gave up on a value, the rules that proposed its asked result (and the rule
// within that chose it) and the rules that added its doubts, each by its C++ function's name,
// so that a rule seen in a trace is found by searching the sources for it.
// Off unless a tool turns it on for its own thread; off, nothing is recorded.
//
//     qn::AskTrace trace;
//     qn::set_ask_trace(&trace);
//     qn::answer_question(model, "...");   // trace.readings: key, target, entries
//     qn::set_ask_trace(nullptr);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qn {

struct Candidate;
struct Doubt;

// One rule's part in a reading: the function's name and what it did
// ("target V_md", "no target", "doubt W is given twice").
struct TraceEntry {
    const char* rule;
    std::string what;
    size_t doubts = 0;  // the reading's doubts once the rule was done
    // of a rule that runs others in their order (read_asked_output): the one whose
    // result it returned, and any that changed it after ("asked_output_by_words_of
    // > one_quantity_of_tied"); empty otherwise
    std::string chosen_by;
};

// A reading as the reader judged it, with its trace.
struct TracedReading {
    std::string key;
    std::optional<std::string> target;
    std::vector<TraceEntry> entries;
};

// The readings of the questions answered on a thread while its trace is on, in
// the order judged (one reading for a documented question's form).
struct AskTrace {
    std::vector<TracedReading> readings;
};

// Turns the trace on for the calling thread, into *trace; null turns it off.
void set_ask_trace(AskTrace* trace);
// The calling thread's trace; null when off.
AskTrace* ask_trace();

// While the trace is on (nothing otherwise):
// the reading's asked result as the rule left it (chosen_by: TraceEntry);
void trace_target(Candidate& reading, const char* rule, std::string chosen_by = {});
// the doubts the reading gained (or lost) since its last entry, as the rule's;
void trace_doubts(Candidate& reading, const char* rule);
void trace_doubts(std::vector<Candidate>& readings, const char* rule);
// what a step of the reading did besides doubts, as the step's ("W = 50 kN");
void trace_step(Candidate& reading, const char* rule, std::string what);
// the readings, as judged, into the thread's trace.
void trace_readings(const std::vector<Candidate>& readings);

// Within a rule that runs others in their order: notes the rule whose result it
// returns (within the rule that ran it, when given), the last noted standing;
// null clears the note. trace_rule_then adds a rule that changed that result.
//     if (std::optional<std::string> s = words_over_symbol(...)) { trace_rule("words_over_symbol"); return s; }
void trace_rule(const char* rule, const char* within = nullptr);
void trace_rule_then(const char* rule);
// The rules noted, joined by " > ", and the note cleared; empty while the trace is off.
std::string take_traced_rule();

// The reading's last doubt, added by the rule after the readings were judged
// (the check before a chosen reading is solved), into the thread's trace.
void trace_last_doubt(const Candidate& reading, const char* rule);
// What a rule did to the reading after the readings were judged, into the thread's trace.
void trace_judged_step(const Candidate& reading, const char* rule, std::string what);
// The doubt added to the reading by the rule.
void add_doubt(Candidate& reading, Doubt d, const char* rule);

}  // namespace qn
