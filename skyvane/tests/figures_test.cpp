// Figures of real capabilities: sweep charts, documents, budgets, the cached run.
#include <gtest/gtest.h>

#include <string>

#include "figures.h"
#include "json.h"
#include "lib.h"
#include "py/py.h"

namespace {

std::vector<qn::Json> figure_list(std::string_view request) {
    auto parsed = qn::json_parse(qn::figure_list_json(skyvane::model_record(), request));
    EXPECT_TRUE(parsed.ok());
    return parsed.ok() ? parsed->items() : std::vector<qn::Json>{};
}

// Element nesting is balanced and the document is one root svg element.
bool balanced_svg(const std::string& svg) {
    std::vector<std::string> stack;
    size_t i = 0;
    while ((i = svg.find('<', i)) != std::string::npos) {
        size_t end = svg.find('>', i);
        if (end == std::string::npos) return false;
        std::string tag = svg.substr(i + 1, end - i - 1);
        if (tag.empty()) return false;
        if (tag[0] == '/') {
            std::string name = tag.substr(1);
            if (stack.empty() || stack.back() != name) return false;
            stack.pop_back();
        } else if (tag.back() != '/') {
            stack.push_back(tag.substr(0, tag.find(' ')));
        }
        if (stack.empty() && end + 1 != svg.size() && tag[0] == '/') return false;
        i = end + 1;
    }
    return stack.empty() && svg.rfind("<svg ", 0) == 0;
}

class SweepFigures : public ::testing::TestWithParam<const char*> {};

TEST_P(SweepFigures, DrawsWellFormedSweepChart) {
    auto figs = figure_list(GetParam());
    ASSERT_FALSE(figs.empty()) << GetParam();
    ASSERT_LE(figs.size(), 4u);
    bool sweep = false;
    for (const qn::Json& f : figs) {
        const std::string& svg = f["svg"].text();
        EXPECT_NE(svg.find("viewBox=\"0 0 520 340\""), std::string::npos);
        EXPECT_TRUE(balanced_svg(svg)) << svg;
        EXPECT_FALSE(f["title"].text().empty());
        EXPECT_FALSE(f["caption"].text().empty());
        if (f["title"].text().find(" varies") != std::string::npos && svg.find("<path class=\"qnp-c\"") != std::string::npos)
            sweep = true;
    }
    EXPECT_TRUE(sweep) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Capabilities, SweepFigures,
    ::testing::Values(R"({"key":"skyv_isa_properties","inputs":{"h":"0 m"},"target":null})",
                      R"({"key":"skyv_density_altitude","inputs":{"hp":"0 m","T":"288.15 K"},"target":null})",
                      R"({"key":"skyv_density_altitude","inputs":{"hp":"1500 m","T":"300 K"}})"));

TEST(Figures, IsaSweepNamesAltitude) {
    auto figs = figure_list(R"({"key":"skyv_isa_properties","inputs":{"h":"0 m"}})");
    ASSERT_FALSE(figs.empty());
    EXPECT_EQ(figs[0]["slug"].text(), "skyv-isa-properties-live-1");
    EXPECT_NE(figs[0]["caption"].text().find("Your inputs: h = 0 m."), std::string::npos);
}

TEST(Figures, UnsolvedOrUnknownGivesEmptyList) {
    EXPECT_TRUE(figure_list(R"({"key":"skyv_nothing","inputs":{}})").empty());
    EXPECT_TRUE(figure_list(R"({"key":"skyv_isa_properties","inputs":{"h":"banana"}})").empty());
}

TEST(Figures, BudgetIsRespected) {
    // One evaluation: only the base run, so nothing that needs sampling is drawn.
    auto one = figure_list(R"({"key":"skyv_isa_properties","inputs":{"h":"0 m"},"budget":1})");
    for (const qn::Json& f : one) EXPECT_EQ(f["title"].text().find(" varies"), std::string::npos);
    qn::EvalBudget b = qn::make_budget(skyvane::model_record(), "skyv_isa_properties", std::nullopt, 12, std::nullopt);
    std::vector<qn::NamedInput> in{{"h", qn::InputValue::text("1000 m")}};
    int solved = 0;
    for (int i = 0; i < 30; ++i)
        if (qn::evaluate_budgeted(b, in)) ++solved;
    EXPECT_EQ(solved, 12);
    EXPECT_EQ(b.count, 12u);
    EXPECT_EQ(qn::work_budget().limit, ~uint64_t{0});  // no limit left armed
}

TEST(Figures, ComputeEntryLeavesCachedRun) {
    const char* req = R"({"key":"skyv_isa_properties","inputs":{"h":"0 m"},"target":null})";
    qn::run_json(skyvane::model_record(), req);
    ASSERT_TRUE(qn::last_solved_run().result);
    EXPECT_GE(qn::last_solved_run().cost, 1u);
    EXPECT_EQ(qn::last_solved_run().key, qn::figure_key(*qn::json_parse(req)));
    EXPECT_FALSE(figure_list(req).empty());
    qn::run_json(skyvane::model_record(), R"({"key":"skyv_isa_properties","inputs":{"h":"x"}})");
    EXPECT_FALSE(qn::last_solved_run().result);
}

}  // namespace
