// The self-test: its report lines, the PASS rule and the check of the built capabilities.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data.h"
#include "selftest.h"

namespace {

using desktop::MathCounts;
using desktop::SelftestRow;

// Tests the program's self-test in two parts. The first tests feed hand-made rows, totals and
// counts to the report writers and the pass rule, comparing text exactly, so a change in wording
// or rounding shows up here. The last two run the real checks over the built model and its
// formulas. A report is built in order: the table returns the totals, which the failure lines, the
// summary and the pass rule then take.
TEST(Selftest, WorkerCount) {
    // Zero CPUs gives two workers; any other count is used as it is up to a ceiling of eight, so
    // 16 gives 8.
    const std::pair<unsigned, unsigned> cases[] = {{0, 2}, {1, 1}, {4, 4}, {8, 8}, {16, 8}};
    for (auto [cpus, workers] : cases) EXPECT_EQ(desktop::selftest_worker_count(cpus), workers) << cpus;
}

// The timings are picked for their rounding: 1234.5 is an exact tie when printed without decimals,
// and 120.4 shortens to 120.
SelftestRow row_with(uint64_t caps, uint64_t solved) {
    SelftestRow r;
    r.capabilities = caps;
    r.solved = solved;
    r.figures = 3;
    r.explained = solved;
    r.ms = 1234.5;
    r.slowest_ms = 120.4;
    r.slowest = "skyvane/skyv_lambert_problem";
    return r;
}

TEST(Selftest, TableAndFailureLines) {
    SelftestRow r = row_with(80, 39);
    // 41 entries is one more than the report prints for each kind of failure, so the limit of 40
    // is reached and passed.
    for (int i = 0; i < 41; ++i) r.not_answered.push_back("skyvane/c" + std::to_string(i) + ": NEEDS_INPUT m");
    r.crashed = {"skyvane/a", "skyvane/b"};
    for (int i = 0; i < 41; ++i) r.figures_not_drawn.push_back("skyvane/f#s" + std::to_string(i));
    std::ostringstream out;
    desktop::SelftestTotals t = desktop::write_table(out, {r});
    desktop::write_failures(out, t);
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "model                       caps  solved  figures  explain        ms");
    std::getline(lines, line);
    EXPECT_EQ(line, "skyvane                       80      39        3       39      1234");  // ties to even
    std::getline(lines, line);
    EXPECT_EQ(line, "  not answered: skyvane/c0: NEEDS_INPUT m");
    // Starts at 1 because the first such line was already read above.
    size_t not_answered = 1, crashed = 0, undrawn = 0;
    while (std::getline(lines, line)) {
        // rfind with position 0 tests whether the line starts with the prefix, and the comparison
        // adds 1 or 0.
        not_answered += line.rfind("  not answered: ", 0) == 0;
        crashed += line.rfind("  crashed: ", 0) == 0;
        undrawn += line.rfind("  figure not drawn: skyvane/f#s", 0) == 0;
    }
    EXPECT_EQ(not_answered, 40u);
    EXPECT_EQ(crashed, 2u);
    EXPECT_EQ(undrawn, 40u);
    // The limit applies to printing only; the totals keep all 41, and the summary below reports
    // that number.
    EXPECT_EQ(t.not_answered.size(), 41u);

    std::ostringstream summary;
    desktop::write_summary(summary, 1, t, 3.14159, 8, false);
    EXPECT_EQ(summary.str(),
              "SUMMARY models=1 capabilities=80 solved=39 not_answered=41 crashed=2 figures=3 (capabilities with "
              "figures 0) figures_not_drawn=41 explained=39 slowest=120ms (skyvane/skyv_lambert_problem) total=3.1s "
              "threads=8 => FAIL\n");
}

TEST(Selftest, AskAndMathLines) {
    std::ostringstream out;
    desktop::write_ask_line(out, {73, 70, 72});
    // With no questions the shares print as 0.0% instead of dividing by zero.
    desktop::write_ask_line(out, {0, 0, 0});
    MathCounts m;
    m.formulas = 80;
    m.typeset = 79;
    m.conditions = 246;
    m.conditions_typeset = 160;
    // One more than the 20 failures that are listed; the MATH line still says failed=21.
    for (int i = 0; i < 21; ++i) m.failures.push_back("skyvane/x: g: row");
    desktop::write_math_lines(out, m);
    std::string s = out.str();
    EXPECT_NE(s.find("ASK example_questions=73 read_as_own_capability=70 (95.9%) own_in_top6=72 (98.6%)\n"),
              std::string::npos);
    EXPECT_NE(s.find("ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n"),
              std::string::npos);
    size_t listed = 0;
    for (size_t at = s.find("  formula not typeset: "); at != std::string::npos;
         at = s.find("  formula not typeset: ", at + 1))
        ++listed;
    EXPECT_EQ(listed, 20u);
    // 79 of 80 is 98.75%, and the one formula left over is reported as shown as text.
    EXPECT_NE(s.find("MATH formulas=80 typeset=79 (98.75%) shown_as_text=1 conditions=246 "
                     "conditions_with_typeset_math=160 failed=21\n"),
              std::string::npos);
}

TEST(Selftest, PassRule) {
    desktop::SelftestTotals all;
    all.capabilities = all.solved = 80;
    MathCounts clean;
    EXPECT_TRUE(desktop::selftest_passes(all, clean));

    // Each case starts again from the passing totals and spoils one thing, so every condition is
    // shown to fail the run by itself.
    desktop::SelftestTotals t = all;
    t.solved = 79;
    EXPECT_FALSE(desktop::selftest_passes(t, clean));
    t = all;
    t.crashed = {"skyvane/x"};
    EXPECT_FALSE(desktop::selftest_passes(t, clean));
    t = all;
    t.figures_not_drawn = {"skyvane/x#s"};
    EXPECT_FALSE(desktop::selftest_passes(t, clean));
    MathCounts failed;
    failed.failures = {"skyvane/x: g: row"};
    EXPECT_FALSE(desktop::selftest_passes(all, failed));
    // Nothing checked is not a pass.
    EXPECT_FALSE(desktop::selftest_passes(desktop::SelftestTotals{}, clean));
}

TEST(Selftest, BuiltCapabilitiesAreSolved) {
    std::ostringstream err;
    // The stream must stay empty, so anything the check reports there fails the test.
    SelftestRow row = desktop::check_model(0, false, err);
    EXPECT_EQ(row.capabilities, 80u);
    EXPECT_TRUE(row.crashed.empty());
    EXPECT_EQ(err.str(), "");
    // Every capability the model data already has is computed from its worked example.
    const desktop::ModelData& data = desktop::first_model_data();
    for (const std::string& line : row.not_answered) {
        // Cuts the key out of a line such as "skyvane/c0: NEEDS_INPUT m": it starts after the 8
        // characters of the prefix and runs to the colon, at position 10, which gives "c0".
        std::string key = line.substr(std::string("skyvane/").size(), line.find(':') - std::string("skyvane/").size());
        // A capability may go unanswered only while the model data has no entry for it.
        EXPECT_EQ(data.find_cap(key), nullptr) << line;
    }
    // Each capability must end up in exactly one of the two groups, so none can drop out
    // unnoticed.
    EXPECT_EQ(row.solved + row.not_answered.size(), 80u);
    EXPECT_GE(row.solved, 15u);
    EXPECT_EQ(row.explained, row.solved);  // every answer comes with its explanation
    EXPECT_FALSE(row.slowest.empty());
}

TEST(Selftest, EveryFormulaOfTheModelTypesets) {
    MathCounts m = desktop::check_formulas();
    // Compared with the model's own list, so that a capability skipped by the check is noticed as
    // well as one that fails.
    EXPECT_EQ(m.formulas, desktop::first_model_data().caps.size());
    EXPECT_EQ(m.typeset, m.formulas);
    EXPECT_TRUE(m.failures.empty()) << (m.failures.empty() ? "" : m.failures[0]);
}

}  // namespace
