// The self-test: every capability's worked example computed, its figures drawn
// and its explanation filled, every worked-example question asked, and every
// formula typeset, with one report on standard output.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace desktop {

struct SelftestRow {
    uint64_t model_index = 0;
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figures_not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;
    uint64_t capabilities = 0;
    uint64_t solved = 0;
    uint64_t figures = 0;
    uint64_t capabilities_with_figures = 0;
    uint64_t explained = 0;
    double ms = 0.0;
};

struct SelftestTotals {
    uint64_t capabilities = 0, solved = 0, figures = 0, capabilities_with_figures = 0, explained = 0;
    std::vector<std::string> not_answered, crashed, figures_not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;
};

struct QuestionCounts {
    uint64_t asked = 0, own = 0, own_in_top6 = 0;
};

struct MathCounts {
    uint64_t formulas = 0, typeset = 0, conditions = 0, conditions_typeset = 0;
    std::vector<std::string> failures;
};

// The number of worker threads for a reported processor count (0: none reported).
unsigned selftest_worker_count(unsigned processors);
inline constexpr size_t kSelftestStackBytes = 64u << 20;

// Checks one model of the registry into a row. Stops on nothing: a capability
// that throws is counted as crashed (its message goes to `err` when verbose).
SelftestRow check_model(uint64_t model_index, bool verbose, std::ostream& err);

void sort_selftest_rows(std::vector<SelftestRow>& rows);

// The report's pieces, in the order they are written.
void write_header(std::ostream& out, const std::string& title, size_t models);
SelftestTotals write_table(std::ostream& out, const std::vector<SelftestRow>& rows);
void write_failures(std::ostream& out, const SelftestTotals& totals);
void write_ask_line(std::ostream& out, const QuestionCounts& q);
void write_math_lines(std::ostream& out, const MathCounts& m);
// PASS needs at least one capability checked, every one solved, no crash, no
// figure left undrawn and no formula that failed to typeset.
bool selftest_passes(const SelftestTotals& totals, const MathCounts& m);
void write_summary(std::ostream& out, size_t models, const SelftestTotals& totals, double total_seconds,
                   unsigned threads, bool pass);

// The worked-example questions of the served model routed through the question adapter.
QuestionCounts check_questions();
// Every formula and condition tree of the served model typeset in a headless context.
MathCounts check_formulas();

// The whole run; 0 on PASS, 1 on FAIL.
int run_selftest(std::ostream& out, std::ostream& err);

}  // namespace desktop
