// The trace of the question reader's decisions (ask_trace.h).
#include "ask_trace.h"

#include <utility>

#include "ask_reader.h"

namespace qn {

namespace {

// Borrowed, not owned: trace_readings and trace_judged_step write through this pointer, so the
// AskTrace must outlive its use here or be unset with null first.
thread_local AskTrace* current = nullptr;
thread_local std::string noted_rule;  // trace_rule's note, only while the trace is on

// The reading's doubts that its trace has given a rule.
size_t traced_doubts(const Candidate& reading) { return reading.trace.empty() ? 0 : reading.trace.back().doubts; }

}  // namespace

void set_ask_trace(AskTrace* trace) { current = trace; }

AskTrace* ask_trace() { return current; }

void trace_target(Candidate& reading, const char* rule, std::string chosen_by) {
    if (!current) return;
    // (a doubt not yet traced stays for the rule that traces it next)
    reading.trace.push_back(TraceEntry{rule, reading.target ? "target " + *reading.target : std::string("no target"),
                                       traced_doubts(reading), std::move(chosen_by)});
}

// The doubt count is carried over from the last entry, not taken from doubts.size(), so
// trace_doubts can still find and record doubts added in between.
void trace_step(Candidate& reading, const char* rule, std::string what) {
    if (!current) return;
    reading.trace.push_back(TraceEntry{rule, std::move(what), traced_doubts(reading), {}});
}

// With within "a" and rule "b" the note becomes "a > b"; a following trace_rule_then("c") makes it
// "a > b > c".
void trace_rule(const char* rule, const char* within) {
    if (!current) return;
    noted_rule.clear();
    if (!rule) return;
    if (within) noted_rule.append(within).append(" > ");
    noted_rule += rule;
}

void trace_rule_then(const char* rule) {
    if (!current) return;
    if (!noted_rule.empty()) noted_rule += " > ";
    noted_rule += rule;
}

std::string take_traced_rule() {
    if (!current) return {};
    // The exchange empties the note, so the next rule that takes it doesn't inherit this one's.
    return std::exchange(noted_rule, {});
}

void trace_doubts(Candidate& reading, const char* rule) {
    if (!current) return;
    size_t from = traced_doubts(reading);
    // With 3 doubts traced and 1 left, the entry says 2 were removed and stores the count 1, so
    // the next doubt added is traced from index 1.
    if (reading.doubts.size() < from) {
        std::string what = "removed " + std::to_string(from - reading.doubts.size()) + " doubt(s)";
        reading.trace.push_back(TraceEntry{rule, std::move(what), reading.doubts.size(), {}});
        return;
    }
    // (each doubt its own entry, so the count after it is its own)
    for (size_t i = from; i < reading.doubts.size(); ++i)
        reading.trace.push_back(TraceEntry{rule, "doubt " + doubt_text(reading.doubts[i]), i + 1, {}});
}

void trace_doubts(std::vector<Candidate>& readings, const char* rule) {
    if (!current) return;
    for (Candidate& r : readings) trace_doubts(r, rule);
}

void trace_readings(const std::vector<Candidate>& readings) {
    if (!current) return;
    for (const Candidate& r : readings) current->readings.push_back(TracedReading{r.key, r.target, r.trace});
}

void trace_last_doubt(const Candidate& reading, const char* rule) {
    if (!current || reading.doubts.empty()) return;
    trace_judged_step(reading, rule, "doubt " + doubt_text(reading.doubts.back()));
}

void trace_judged_step(const Candidate& reading, const char* rule, std::string what) {
    if (!current) return;
    TraceEntry entry{rule, std::move(what), reading.doubts.size(), {}};
    // Searched from the newest back: one trace can hold several questions' readings, and an equal
    // key may occur in an earlier one.
    for (size_t i = current->readings.size(); i-- > 0;)
        if (current->readings[i].key == reading.key) {
            current->readings[i].entries.push_back(std::move(entry));
            return;
        }
    // No reading with this key was recorded yet, so it is copied in with its trace so far before
    // the entry is added.
    current->readings.push_back(TracedReading{reading.key, reading.target, reading.trace});
    current->readings.back().entries.push_back(std::move(entry));
}

// The doubt is added even while the trace is off; only its recording depends on the trace.
void add_doubt(Candidate& reading, Doubt d, const char* rule) {
    reading.doubts.push_back(std::move(d));
    trace_doubts(reading, rule);
}

}  // namespace qn
