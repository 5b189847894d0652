// Figure request reading, the evaluation budget and the last solved run.
#include <gtest/gtest.h>

#include "figures.h"
#include "py/py.h"

namespace qn {
namespace {

// Checks how a figure request's JSON becomes a budget, a time and a list of inputs, how an
// EvalBudget turns its limits, first cost, elapsed time and count into the evaluations still
// allowed, and what remember_run leaves for last_solved_run. The budget tests assign those fields
// directly, so their numbers depend on neither a model run nor the clock. Requests pass through
// this helper, which dereferences the parse result unchecked and so needs valid JSON.
Json parse(std::string_view s) { return *json_parse(s); }

TEST(FigureRequest, BudgetMember) {
    // Zero is raised to 1 and 1000 comes down to 400; a negative, fractional, quoted or absent
    // budget gives 400 too.
    struct Case {
        const char* text;
        uint64_t want;
    } cases[] = {{R"({"budget":0})", 1},     {R"({"budget":1000})", 400}, {R"({"budget":-5})", 400},
                 {R"({"budget":12.5})", 400}, {R"({"budget":1e3})", 400},  {R"({"budget":"7"})", 400},
                 {R"({"budget":37})", 37},    {R"({})", 400}};
    for (const Case& c : cases) EXPECT_EQ(read_budget_member(parse(c.text)), c.want) << c.text;
}

TEST(FigureRequest, MsMember) {
    EXPECT_FALSE(read_ms_member(parse(R"({"ms":0})")));
    EXPECT_FALSE(read_ms_member(parse(R"({"ms":-2})")));
    EXPECT_FALSE(read_ms_member(parse(R"({"ms":"5"})")));
    EXPECT_EQ(read_ms_member(parse(R"({"ms":2.5})")), 2.5);
}

TEST(FigureRequest, InputsArrayFormAndLimit) {
    // A pair lacking its second entry gets a null value, and an entry that is no array still holds
    // its place, with an empty name.
    auto in = read_figure_inputs(parse(R"([["m", 3], ["v"], 7])"));
    ASSERT_EQ(in.size(), 3u);
    EXPECT_EQ(in[0].name, "m");
    EXPECT_EQ(in[0].value, InputValue::integer(3));
    EXPECT_EQ(in[1].name, "v");
    EXPECT_TRUE(in[1].value.is_null());
    EXPECT_EQ(in[2].name, "");
    EXPECT_TRUE(in[2].value.is_null());

    std::string obj = "{";
    for (int i = 0; i < 70; ++i) obj += (i ? ",\"x" : "\"x") + std::to_string(i) + "\":1";
    obj += "}";
    Json req = Json::object({{"key", Json::string("k")}, {"inputs", parse(obj)}});
    EXPECT_EQ(read_figure_inputs(req["inputs"]).size(), 64u);
    EXPECT_NE(figure_key(req).find("\"x69\":1"), std::string::npos);  // the key keeps all 70
}

TEST(FigureRequest, FigureKeyWritesMissingMembersAsNull) {
    EXPECT_EQ(figure_key(parse(R"({"key":"a","inputs":{"x":1.50}})")), R"(["a",{"x":1.50},null])");
    // Numbers enter the key as written, so 1.5 and 1.50 give different keys though equal in value.
    EXPECT_NE(figure_key(parse(R"({"key":"a","inputs":{"x":1.5}})")),
              figure_key(parse(R"({"key":"a","inputs":{"x":1.50}})")));
}

TEST(FigureRequest, NonJsonGivesEmptyList) {
    ModelRecord model;
    EXPECT_EQ(figure_list_json(model, "not json"), "[]");
    EXPECT_EQ(figure_list_json(model, R"({"key":"nothing"})"), "[]");
}

TEST(EvalBudget, AllowanceWithoutMs) {
    ModelRecord model;
    EvalBudget b = make_budget(model, "k", std::nullopt, 400, std::nullopt);
    b.first_cost = 2000;
    EXPECT_EQ(work_allowance(b), 1200000u);
    EXPECT_EQ(evaluation_cap(b), 400u);
    EXPECT_EQ(remaining_evaluations(b), 400u);
}

TEST(EvalBudget, AllowanceWithMs) {
    ModelRecord model;
    // With ms given and a first cost of 20000, the cap is 400 rather than the 5 passed here.
    EvalBudget b = make_budget(model, "k", std::nullopt, 5, 1.0);
    b.first_cost = 20000;
    EXPECT_EQ(evaluation_cap(b), 400u);
    EXPECT_EQ(work_allowance(b), 400u * 20000u);
    b.ms = 900;
    EXPECT_EQ(work_allowance(b), 10000u);
    b.first_cost = 2000;
    EXPECT_EQ(evaluation_cap(b), 5u);  // ms with a first cost below 20000 keeps the budget
}

TEST(EvalBudget, TimeLimitAndRate) {
    ModelRecord model;
    EvalBudget b = make_budget(model, "k", std::nullopt, 400, std::nullopt);
    b.first_cost = 2000;
    b.fixed_elapsed_us = 250000;
    EXPECT_EQ(remaining_evaluations(b), 0u);
    EXPECT_FALSE(evaluate_budgeted(b, {}));
    EXPECT_EQ(b.count, 0u);  // a refused evaluation is not counted
    b.fixed_elapsed_us = 100000;
    b.count = 10;
    // Ten evaluations in 100000 us take 10000 us each, so the 150000 us left of 250000 hold 15
    // more, fewer than the 390 left by count.
    EXPECT_EQ(remaining_evaluations(b), 15u);
}

TEST(EvalBudget, CountCapRefuses) {
    ModelRecord model;
    EvalBudget b = make_budget(model, "k", std::nullopt, 0, std::nullopt);
    EXPECT_EQ(b.max_evaluations, 1u);
    b.count = 1;
    EXPECT_TRUE(budget_would_refuse(b));
    EXPECT_EQ(remaining_evaluations(b), 0u);
}

TEST(LastSolvedRun, KeepsOnlySolvedRuns) {
    Json req = parse(R"({"key":"a","inputs":{"x":1}})");
    RunResult solved;
    solved.outcome = "SOLVED";
    remember_run(req, solved, 1234);
    ASSERT_TRUE(last_solved_run().result);
    EXPECT_EQ(last_solved_run().cost, 1234u);
    EXPECT_EQ(last_solved_run().key, figure_key(req));
    RunResult failed;
    failed.outcome = "INVALID_INPUT";
    // An unsolved run clears the record, even for the same request, instead of leaving the earlier
    // solved run in place.
    remember_run(req, failed, 5);
    EXPECT_FALSE(last_solved_run().result);
}

}  // namespace
}  // namespace qn
