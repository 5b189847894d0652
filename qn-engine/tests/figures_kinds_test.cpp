// Figure kinds beyond the sweep chart: matrix heat maps, the two-input region
// map, choice bars, letter shifts, list entries and the network filter.
#include <gtest/gtest.h>

#include "fake_model.h"

#include <cmath>
#include <functional>
#include <string>

#include "figures.h"
#include "pack.h"
#include "py/py.h"

namespace qn {
namespace {

// One native procedure with an input for each kind of figure: plain numbers, a choice, a text and
// a network. Only x and y are required, so a test adds the others as it needs them. The type is
// left out for x and y, which context() turns into "number". The output zone comes first, yet q is
// the primary answer.
const char* kPack = R"pack({
  "kinds": {"length": {"dim": ["0", "1"], "unit": "m"}},
  "relations": [],
  "procedures": [
    {"key": "t_fig", "name": "Figure test", "method": "", "primary": "q", "native": true,
     "inputs": [
       {"symbol": "x", "kind": "number", "meaning": "the first number"},
       {"symbol": "y", "kind": "number", "meaning": "the second number"},
       {"symbol": "mode", "kind": "number", "type": "choice", "choices": ["low", "mid", "high"], "meaning": "Mode of work", "required": false},
       {"symbol": "s", "kind": "number", "type": "text", "meaning": "a word", "required": false},
       {"symbol": "g", "kind": "number", "type": "edges", "meaning": "a network", "required": false}
     ],
     "outputs": [{"symbol": "zone", "kind": "number", "meaning": "the zone"},
                 {"symbol": "q", "kind": "number", "meaning": "the answer"},
                 {"symbol": "w", "kind": "number", "meaning": "the word"}],
     "equations": [], "assumptions": [], "structured_example": "solve('t_fig', x='4', y='4')"}
  ]
})pack";

// The fake capability: the test installs how it answers.
std::function<NativeOutcome(const InputMap&)> g_answer;

// Passes each run on to whatever g_answer holds at that moment, so a test may swap the answer
// between two figures without touching the model.
void fake_native(NativeOutcome& out, std::string_view, const InputMap& inputs) { out = g_answer(inputs); }

// Throws if the input is absent, so it suits the required x and y; an optional input such as mode
// has to be looked up with find first.
double num(const InputMap& in, const char* s) { return in.at(s).as_number(); }

// Counts markup fragments in a figure. The text searched for should include the closing quote of a
// class, as in class="qnp-b", or it would also count classes that merely begin the same way, such
// as qnp-b2.
size_t occurrences(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Shared ground for the tests that run the fake procedure: context() makes the base run a figure
// starts from, budget() limits the further runs, and axis() describes a swept input. SetUp()
// restores the default answer before each test, because g_answer is global and would otherwise
// keep the one installed by the test before.
class FigureKinds : public ::testing::Test {
protected:
    static const ModelRecord& model() {
        static const ModelRecord m = qn::testing::fake_record(kPack, &fake_native);
        return m;
    }
    static EvalBudget budget(uint64_t n) {
        EvalBudget b = make_budget(model(), "t_fig", std::nullopt, n, std::nullopt);
        // Holds the elapsed time at zero, so a figure is refused for its number of runs and never
        // because the machine was slow.
        b.fixed_elapsed_us = 0;
        return b;
    }
    // Keeps the order given and any repeated symbol. Numbers travel as text too: "4" reaches the
    // fake as a number it can read with as_number().
    static std::vector<NamedInput> inputs(std::vector<std::pair<std::string, std::string>> kv) {
        std::vector<NamedInput> out;
        for (auto& [k, v] : kv) out.push_back(NamedInput{k, InputValue::text(v)});
        return out;
    }
    // The context of the base run of these inputs.
    static FigureContext context(const std::vector<NamedInput>& in) {
        // The base run uses the g_answer in force at this moment. A test that installs another one
        // afterwards changes the runs of the figure but not the outputs stored here.
        FigureContext ctx;
        ctx.inputs = in;
        RunResult r = run(model(), "t_fig", in, std::nullopt);
        EXPECT_EQ(r.outcome, kSolved) << r.message;
        ctx.outputs = collect_outputs(model(), "t_fig", r);
        const Procedure* p = find_procedure(model().pack.procedures, "t_fig");
        for (const InputSpec& s : p->inputs) {
            FigureInputSpec f;
            f.decl = s;
            f.symbol = s.symbol;
            f.meaning = s.meaning;
            f.input_type = s.type.empty() ? "number" : s.type;
            f.choices = s.choices;
            ctx.input_specs.push_back(f);
        }
        // Makes q the series that the figures plot; zone and w stay available as outputs.
        ctx.series.push_back(SeriesRef{"q", std::nullopt});
        return ctx;
    }
    // Watches zone as the label of each cell. grid_sweep_figure needs this on its x axis and draws
    // nothing without it.
    static SweepAxis axis(std::string symbol, double v) {
        SweepAxis a;
        a.symbol = a.label = std::move(symbol);
        a.value = v;
        a.label_output = "zone";
        return a;
    }
    // Gives all three outputs in one call. An empty w is still an output, a string without
    // letters.
    static NativeOutcome answer(std::string zone, double q, std::string w = "") {
        return NativeOutcome::solved({{"zone", Json::string(std::move(zone))}, {"q", Json::number(q)},
                                      {"w", Json::string(std::move(w))}},
                                     0.0);
    }
    // The default splits the plane along x + y = 10, which gives a region map two labels, while q
    // = x * y varies with both inputs.
    void SetUp() override {
        g_answer = [](const InputMap& in) {
            double x = num(in, "x"), y = num(in, "y");
            return answer(x + y < 10 ? "low" : "high", x * y);
        };
    }
};

// ---------------------------------------------------------------- matrices

TEST(FigureMatrix, ReadsOnlyRectangularFiniteArrays) {
    // Writes an r by c array of ones as JSON: rows(2, 3) gives [[1,1,1],[1,1,1]].
    auto rows = [](int r, int c) {
        std::string s = "[";
        for (int i = 0; i < r; ++i) {
            s += i ? ",[" : "[";
            for (int j = 0; j < c; ++j) s += j ? ",1" : "1";
            s += "]";
        }
        return s + "]";
    };
    // Refused are rows of unequal length, empty rows or arrays, strings, a flat list and 1e999,
    // which is beyond the range of a double. The last three cases pin the size limit: 40 is
    // accepted in both directions, 41 in either one is not.
    struct Case {
        std::string text;
        bool reads;
    } cases[] = {{"[[1, 2], [3, 4]]", true}, {"[[1, -2]]", true},       {"[[1, 2], [3]]", false},
                 {"[[1, 2], []]", false},    {"[[]]", false},           {"[]", false},
                 {"[[1, \"2\"]]", false},    {"[1, 2]", false},         {"[[1e999]]", false},
                 {rows(40, 40), true},       {rows(41, 1), false},      {rows(1, 41), false}};
    for (const Case& c : cases) EXPECT_EQ(matrix_from_value(*json_parse(c.text)).has_value(), c.reads) << c.text;
    EXPECT_EQ(*matrix_from_value(*json_parse("[[1, 2], [3, 4]]")), (Matrix{{1, 2}, {3, 4}}));
}

TEST(FigureMatrix, HeatMapCellsShadesAndLabels) {
    std::string out;
    heat_map_figure(out, {{1, 2}, {3, 4}}, {"1", "2"}, {"1", "2"}, "");
    // Cells lie 70 apart and are drawn 69 wide, leaving a gap of 1. The opacities expected here
    // run from 0.12 for zero to 0.90 for the largest magnitude: 1 out of 4 gives 0.12 + 0.78 / 4 =
    // 0.315, written as 0.32.
    EXPECT_NE(out.find("<rect class=\"qnp-hp\" x=\"237.0\" y=\"52.0\" width=\"69.0\" height=\"69.0\" fill-opacity=\"0.32\"/>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("fill-opacity=\"0.90\""), std::string::npos);
    EXPECT_EQ(occurrences(out, "class=\"qnp-ht\""), 4u);
    EXPECT_NE(out.find("style=\"font-size:14px\">4</text>"), std::string::npos) << out;

    // Emptied before each drawing, so that the counts and the checks on how the text begins
    // concern one heat map only.
    out.clear();
    heat_map_figure(out, {{1, -2}}, {"1"}, {"1", "2"}, "note");
    EXPECT_NE(out.find("<rect class=\"qnp-hn\""), std::string::npos);
    // The shade follows the magnitude and the class follows the sign: -2 is the largest entry by
    // size, so it gets the full 0.90 together with the negative class. Its x is one cell to the
    // right, 237 + 70 = 307.
    EXPECT_NE(out.find("class=\"qnp-hn\" x=\"307.0\" y=\"52.0\" width=\"69.0\" height=\"69.0\" fill-opacity=\"0.90\""),
              std::string::npos)
        << out;
    // rfind with position 0 can match only at the very start, so this checks that the note is
    // written before everything else.
    EXPECT_EQ(out.rfind("<text class=\"qnp-mt\" x=\"96\" y=\"20\">note</text>", 0), 0u);

    out.clear();
    heat_map_figure(out, Matrix(13, std::vector<double>(12, 1.0)), std::vector<std::string>(13, "r"),
                    std::vector<std::string>(12, "c"), "");
    // With 13 x 12 = 156 cells the numbers are no longer written into them, while each of the 13
    // rows still has its label.
    EXPECT_EQ(occurrences(out, "qnp-ht"), 0u);
    EXPECT_EQ(occurrences(out, "text-anchor=\"end\""), 13u);

    out.clear();
    std::vector<std::string> long_labels(20, "abcdef");
    heat_map_figure(out, Matrix(20, std::vector<double>(20, 0.0)), long_labels, long_labels, "");
    // With 20 rows and 20 columns every second label is drawn, 10 on each side. All entries are
    // zero, so there is no largest magnitude to scale by: all 400 cells take the faintest shade,
    // and zero does not count as negative.
    EXPECT_EQ(occurrences(out, "text-anchor=\"end\""), 10u);
    EXPECT_EQ(occurrences(out, ">..f</text>"), 10u);  // column labels cut to 3 characters
    EXPECT_EQ(occurrences(out, "fill-opacity=\"0.12\""), 400u);
    EXPECT_EQ(occurrences(out, "qnp-hn"), 0u);

    out.clear();
    heat_map_figure(out, {{NAN, 1}}, {}, {}, "");
    // An entry that is not a number gets a plain rectangle of the full 70 x 70, without shade or
    // gap. There are no labels or note, so it comes first in the text.
    EXPECT_EQ(out.rfind("<rect class=\"qnp-f\" x=\"237.0\" y=\"52.0\" width=\"70.0\" height=\"70.0\"/>", 0), 0u) << out;
}

TEST_F(FigureKinds, MatrixHeatMapSkipsEdgesAndSingleCells) {
    FigureContext ctx;
    // Three candidates in order: a matrix named as edges, a single cell, and K. Only K is drawn,
    // although it comes last; once it is removed the other two yield no figure.
    ctx.outputs = {RunOutput{"edges_matrix", "", "", *json_parse("[[1, 2], [3, 4]]")},
                   RunOutput{"one", "", "", *json_parse("[[5]]")},
                   RunOutput{"K", "", "the stiffness matrix", *json_parse("[[1, 2, 3], [4, 5, 6]]")}};
    auto fig = matrix_heat_map(ctx);
    ASSERT_TRUE(fig);
    // The title is built from the meaning with its first letter raised, and the size reads rows by
    // columns.
    EXPECT_EQ(fig->title, "The stiffness matrix, as computed (2 x 3)");
    EXPECT_EQ(fig->caption, "Each cell is one entry of K for your inputs (row by row; shade by size and sign).");
    ctx.outputs.pop_back();
    EXPECT_FALSE(matrix_heat_map(ctx));
}

// ---------------------------------------------------------------- region map

TEST_F(FigureKinds, RegionMapNeedsTwentyFiveEvaluations) {
    auto in = inputs({{"x", "4"}, {"y", "4"}});
    FigureContext ctx = context(in);
    SweepAxis xa = axis("x", 4), ya = axis("y", 4);
    xa.symmetric = ya.symmetric = true;  // spans -4 to 12, crossing x + y = 10
    EvalBudget small = budget(24);
    // One run short of the smallest map, 5 x 5. The refusal comes before anything is evaluated, so
    // the budget stays whole for other figures.
    EXPECT_FALSE(grid_sweep_figure(small, ctx, xa, ya));
    EXPECT_EQ(small.count, 0u);

    EvalBudget b = budget(25);
    auto fig = grid_sweep_figure(b, ctx, xa, ya);
    ASSERT_TRUE(fig);
    // The cell at (4, 4) is evaluated like the others even though it equals the base run, so all
    // 25 cells cost a run.
    EXPECT_EQ(b.count, 25u);
    EXPECT_EQ(fig->title, "The zone over x and y");
    // The inputs x = 4 and y = 4 add up to 8, below 10, hence the label low for the ring.
    EXPECT_EQ(fig->caption,
              "The zone for 25 5 x 5 combinations of x and y around your inputs (the other inputs as entered); the "
              "ring marks your inputs, which give low. Blank cells admit no answer.");
    // The first label met (lowest y first) takes the first class; a two-entry legend.
    // x, y in {-4, 0, 4, 8, 12}: x + y < 10 in 15 of the 25 cells; one swatch each in the legend.
    EXPECT_EQ(occurrences(fig->body, "<rect class=\"qnp-b\" x="), 15u + 1u);
    // For x = -4, 0, 4, 8, 12 the sum stays below 10 for 5, 4, 3, 2 and 1 values of y: 15 low
    // cells, which leaves 10 high ones.
    EXPECT_EQ(occurrences(fig->body, "<rect class=\"qnp-b2\" x="), 10u + 1u);
    EXPECT_NE(fig->body.find("<circle class=\"qnp-k\""), std::string::npos);
    EXPECT_NE(fig->body.find(">low</text>"), std::string::npos);
    EXPECT_NE(fig->body.find(">high</text>"), std::string::npos);
    // The rectangles stay inside the plot box.
    EXPECT_EQ(fig->body.find("x=\"95."), std::string::npos);
}

TEST_F(FigureKinds, RegionMapRefusals) {
    auto in = inputs({{"x", "4"}, {"y", "4"}});
    // Taken under the default answer. The answers installed further down reach only the cells of
    // the maps, so the base run stays solved even where they fail.
    FigureContext ctx = context(in);
    SweepAxis xa = axis("x", 4), ya = axis("y", 4);
    xa.symmetric = ya.symmetric = true;

    // A fifth distinct label abandons the figure.
    g_answer = [](const InputMap& in) {
        // The label depends on the whole part of x alone. Over the span from -4 to 12 this gives
        // at least z-4, z0, z4, z8 and z12, already five.
        return answer("z" + std::to_string(static_cast<int>(std::floor(num(in, "x")))), 1);
    };
    EvalBudget b1 = budget(100);
    EXPECT_FALSE(grid_sweep_figure(b1, ctx, xa, ya));

    // One label only.
    g_answer = [](const InputMap&) { return answer("same", 1); };
    EvalBudget b2 = budget(100);
    EXPECT_FALSE(grid_sweep_figure(b2, ctx, xa, ya));

    // Fewer than 8 answered cells.
    g_answer = [](const InputMap& in) {
        double x = num(in, "x"), y = num(in, "y");
        // Of the five values of y only -4 is answered, which leaves 5 cells. They carry both
        // labels (a for x = -4 and 0, b for 4, 8 and 12), so the map is refused for the number of
        // cells and not for having a single label.
        if (y > -3.9) return NativeOutcome::failed("no");
        return answer(x < 4 ? "a" : "b", 1);
    };
    EvalBudget b3 = budget(25);
    EXPECT_FALSE(grid_sweep_figure(b3, ctx, xa, ya));

    // No watched output on the x axis.
    xa.label_output.reset();
    // Only xa has lost its label output; ya still names zone, and that alone is not enough.
    EvalBudget b4 = budget(100);
    EXPECT_FALSE(grid_sweep_figure(b4, ctx, xa, ya));
}

TEST_F(FigureKinds, RegionMapBooleanLabelsAndMissingBaseLabel) {
    g_answer = [](const InputMap& in) {
        double x = num(in, "x");
        std::vector<std::pair<std::string, Json>> outs{{"q", Json::number(x)}};
        // At x = 4 the answer has no zone, so the base run has no label to report and the caption
        // reads "which give ." with nothing between. Elsewhere the label is a boolean, shown in
        // words: x below 4 gives false, written as no.
        if (x != 4) outs.insert(outs.begin(), {"zone", Json::boolean(x > 4)});
        return NativeOutcome::solved(outs, 0.0);
    };
    auto in = inputs({{"x", "4"}, {"y", "4"}});
    FigureContext ctx = context(in);
    SweepAxis xa = axis("x", 4), ya = axis("y", 4);
    EvalBudget b = budget(400);
    auto fig = grid_sweep_figure(b, ctx, xa, ya);
    ASSERT_TRUE(fig);
    // 400 runs would allow a grid of 20 x 20, so it is the cap on the size that decides here and
    // not the budget.
    EXPECT_EQ(b.count, 121u);  // 11 x 11 at most
    EXPECT_NE(fig->caption.find("11 x 11"), std::string::npos);
    EXPECT_NE(fig->caption.find("which give . Blank cells admit no answer."), std::string::npos) << fig->caption;
    EXPECT_NE(fig->body.find(">no</text>"), std::string::npos);
}

TEST_F(FigureKinds, DispatcherDrawsTheRegionMap) {
    // Goes through the dispatcher instead of calling grid_sweep_figure directly, which checks that
    // the map is planned from the inputs alone and that no more than four figures come back.
    std::vector<Figure> figs = render_figures(model(), "t_fig", inputs({{"x", "4"}, {"y", "4"}}), std::nullopt, 400,
                                              std::nullopt, std::nullopt);
    bool found = false;
    for (const Figure& f : figs) found |= f.title.find("The zone over") == 0;
    EXPECT_TRUE(found);
    EXPECT_LE(figs.size(), 4u);
}

// ---------------------------------------------------------------- choices and letters

TEST_F(FigureKinds, ChoiceBars) {
    // A run without mode counts as low. The comparison is exact, so any other spelling would fall
    // through to 4.
    g_answer = [](const InputMap& in) {
        auto it = in.find("mode");
        std::string m = it == in.end() ? "low" : it->second.as_text();
        return answer("a", m == "low" ? 1 : m == "mid" ? 2 : 4);
    };
    // Entered with spaces and in capitals on purpose. The caption expects mid: 2 from the base
    // run, so the fake must have been handed the choice as the pack spells it.
    FigureContext ctx = context(inputs({{"x", "1"}, {"y", "2"}, {"mode", " MID "}}));
    EvalBudget b = budget(400);
    auto fig = choice_bars_figure(b, ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(b.count, 2u);  // the entered choice reuses the base run
    EXPECT_EQ(fig->title, "The answer for each choice of mode of work");
    EXPECT_EQ(fig->caption,
              "The answer for every choice of mode, every other input as you entered it (highlighted: your choice). "
              "low: 1; mid: 2; high: 4.");

    EvalBudget one = budget(1);
    EXPECT_FALSE(choice_bars_figure(one, ctx));  // 3 choices need 2 evaluations

    // The same answer for each choice makes bars of one height, which say nothing, so no figure is
    // drawn.
    g_answer = [](const InputMap&) { return answer("a", 3); };
    FigureContext flat = context(inputs({{"x", "1"}, {"y", "2"}, {"mode", "low"}}));
    EvalBudget b2 = budget(400);
    EXPECT_FALSE(choice_bars_figure(b2, flat));

    // Index 2 is mode, the third input of the pack. Only the copy in this context changes; the
    // model keeps its three choices.
    flat.input_specs[2].choices = std::vector<std::string>(13, "c");
    EvalBudget b3 = budget(400);
    EXPECT_FALSE(choice_bars_figure(b3, flat));
}

TEST_F(FigureKinds, LetterShift) {
    // Each bar is labelled with the letter of s followed by the letter of w at the same position:
    // abc and bcd give ab, bc, cd. The second case wraps round from Z to a and mixes upper and
    // lower case, and its shifts are still 1.
    struct Case {
        const char* in;
        const char* out;
        const char* labels;
    } cases[] = {{"abc", "bcd", ">ab</text>|>bc</text>|>cd</text>"}, {"Zoo", "aPP", ">Za</text>|>oP</text>"}};
    for (const Case& c : cases) {
        std::string w = c.out;
        // Captures the word by value, because g_answer outlives this pass of the loop.
        g_answer = [w](const InputMap&) { return answer("a", 1, w); };
        FigureContext ctx = context(inputs({{"x", "1"}, {"y", "2"}, {"s", c.in}}));
        auto fig = letter_shift_figure(ctx);
        ASSERT_TRUE(fig) << c.in;
        std::string labels = c.labels;
        // Takes the expected labels apart at each bar sign. After the last one q is set to the
        // length, so p = q + 1 ends the loop.
        for (size_t p = 0, q; p < labels.size(); p = q + 1) {
            q = labels.find('|', p);
            if (q == std::string::npos) q = labels.size();
            EXPECT_NE(fig->body.find(labels.substr(p, q - p)), std::string::npos) << c.in << fig->body;
        }
        EXPECT_EQ(fig->title, "How far each letter of s moves");
        EXPECT_EQ(fig->caption,
                  "For each letter of s and the same position of w: how many places along the alphabet (A to Z, "
                  "wrapping round) it moved.");
    }
    // Every shift of "Zoo" to "aPP" is 1: the bars are all of one height.
    FigureContext ctx = context(inputs({{"x", "1"}, {"y", "2"}, {"s", "ab"}}));
    // The last answer of the loop is still installed, so w is "aPP" here: three letters against
    // the two of s.
    EXPECT_FALSE(letter_shift_figure(ctx));  // "" has no letters to pair
}

// ---------------------------------------------------------------- list entries

TEST(FigureEntries, ComparableLists) {
    // Next to the reference wing_span only wing_chord agrees in unit, number of values and first
    // word. root_chord and span_ratio begin with another word, wing_five has five values and
    // wing_area is in m^2. The candidates point into this vector, so it must not grow once they
    // are taken.
    std::vector<RunOutput> outs = {
        {"wing_span", "m", "", Json()},  {"root_chord", "m", "", Json()}, {"span_ratio", "m", "", Json()},
        {"wing_chord", "m", "", Json()}, {"wing_five", "m", "", Json()},  {"wing_area", "m^2", "", Json()}};
    std::vector<double> four{1.5, 2, 3, 4};
    ComparableSearch s;
    for (size_t i = 0; i < outs.size(); ++i)
        s.candidates.push_back({&outs[i], i == 4 ? std::vector<double>{1, 2, 3, 4, 5} : four});
    s.reference = &outs[0];
    s.reference_values = four;
    s.allowed = 3;
    // Each call moves the search on and returns the next match, so the order of these checks
    // matters. The reference itself is the first result.
    EXPECT_EQ(next_comparable_list(s)->first->symbol, "wing_span");
    EXPECT_EQ(next_comparable_list(s)->first->symbol, "wing_chord");
    EXPECT_FALSE(next_comparable_list(s));
    EXPECT_FALSE(next_comparable_list(s));  // no result allowed any more

    RunOutput a{"a", "", "", Json()}, b{"b", "", "", Json()}, c{"c", "", "", Json()};
    // Five results are allowed here, so the search ends because of the values and not because of
    // the allowance.
    ComparableSearch t{{{&a, {1.5}}, {&b, {2.5}}, {&c, {3}}}, 0, &a, {1.5}, 5};
    EXPECT_EQ(next_comparable_list(t)->first, &a);
    EXPECT_EQ(next_comparable_list(t)->first, &b);
    EXPECT_FALSE(next_comparable_list(t));  // c is whole, a is not
}

TEST(FigureEntries, EntriesChartAndXyChart) {
    FigureContext ctx;
    ctx.outputs = {RunOutput{"r1", "m", "", *json_parse("[1.5, 2.5, 3.5]")},
                   RunOutput{"r2", "m", "", *json_parse("[0.5, 1.25, 2.75]")}};
    auto fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    // Both lists are in metres and have three entries, so they share one chart. The title names
    // both, while the caption spells out only the values of the first.
    EXPECT_EQ(fig->title, "The computed r1, r2");
    EXPECT_EQ(fig->caption, "Every entry of r1, r2 as computed for your inputs (3 entries, r1 first: 1.5, 2.5, 3.5 m).");

    // t rises steadily and h has an entry that is not whole (10.5), so h is plotted against t. The
    // title is made from the meanings, the caption from the symbols.
    ctx.outputs = {RunOutput{"t", "s", "time", *json_parse("[0, 1, 2, 3, 4]")},
                   RunOutput{"h", "m", "altitude", *json_parse("[0, 10.5, 20, 30, 40]")}};
    fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(fig->title, "Altitude against time");
    EXPECT_EQ(fig->caption, "The computed h plotted against t (5 points, from your inputs).");
    EXPECT_EQ(occurrences(fig->body, "r=\"3.5\"/>"), 5u);
    EXPECT_EQ(fig->body.find("<rect class=\"qnp-b\""), std::string::npos);  // one partner, no legend

    // An increasing list whose only companion is whole: the entries chart.
    ctx.outputs[1].value = *json_parse("[0, 10, 20, 30, 40]");
    fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(fig->title.find("against"), std::string::npos);

    // 9 values: the first 8 and ", ..."; string labels name the bars.
    ctx.outputs = {RunOutput{"v", "", "", *json_parse("[9, 8, 7, 6, 5, 4, 3, 2, 1]")},
                   RunOutput{"names", "", "", *json_parse(R"(["a","b","c","d","e","f","g","h","a long name"])")}};
    // v falls from 9 to 1, so it cannot serve as the axis of another list. The strings in names
    // are as many as its values and go under the bars.
    fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->caption.find("9, 8, 7, 6, 5, 4, 3, 2, ...)."), std::string::npos) << fig->caption;
    EXPECT_NE(fig->body.find("text-anchor=\"middle\">h</text>"), std::string::npos) << fig->body;

    // A list of each stage with its unit in words: bars per stage, the unit on the axis and in the caption.
    ctx.outputs = {RunOutput{"dv_stages", "", "delta-v of each stage in m/s (list)", *json_parse("[2942, 3100]")}};
    // The unit field is empty, so m/s is taken from the words "in m/s" of the meaning, and the
    // axis title leaves out both that phrase and "(list)". The words "each stage" turn the entries
    // into stages, on the axis as in the caption.
    fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->body.find(">Stage</text>"), std::string::npos) << fig->body;
    EXPECT_NE(fig->body.find(">Delta-v of each stage (m/s)</text>"), std::string::npos) << fig->body;
    EXPECT_EQ(fig->caption, "Every stage of dv_stages as computed for your inputs (2 stages: 2942, 3100 m/s).");
    ctx.outputs = {RunOutput{"v1", "km/s", "departure velocity vector", *json_parse("[0, 7.5, 0]")}};
    fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    // A meaning that speaks of a vector makes its entries components.
    EXPECT_NE(fig->body.find(">Component</text>"), std::string::npos) << fig->body;

    // 41 values: a line plot instead of bars; 401 values or a single number: not a list.
    std::string big = "[";
    // The values cycle through 0 to 6. They do not rise throughout, so the list cannot become the
    // axis of a chart of its own.
    for (int i = 0; i < 41; ++i) big += (i ? "," : "") + std::to_string(i % 7);
    ctx.outputs = {RunOutput{"v", "", "", *json_parse(big + "]")}};
    fig = entries_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->body.find("<path class=\"qnp-c\""), std::string::npos);
    std::string huge = "[";
    // 401 entries exceed what is accepted as a list, and neither a lone number nor a string is
    // one, so nothing is left to draw.
    for (int i = 0; i < 401; ++i) huge += (i ? "," : "") + std::to_string(i);
    ctx.outputs = {RunOutput{"v", "", "", *json_parse(huge + "]")}, RunOutput{"n", "", "", Json::number(2.0)},
                   RunOutput{"s", "", "", Json::string("x")}};
    EXPECT_FALSE(entries_figure(ctx));
}

// ---------------------------------------------------------------- network filter

TEST(FigureAxes, QuantityAxisAgainstNodeNames) {
    std::vector<std::string> nodes{"1", "2", "3"};
    std::vector<FigureInputSpec> decls(3);
    decls[0].symbol = "src";
    decls[0].input_type = "number";
    decls[1].symbol = "k";
    decls[1].input_type = "integer";
    decls[2].symbol = "v";
    decls[2].input_type = "vector";
    // A number input is taken for a node when its value is one of the names: 2 is, while 2.5 and 7
    // are not. An integer input counts as a quantity even at 2, a vector entry equal to a name
    // does not, and a symbol without a declaration counts as a quantity.
    struct Case {
        const char* symbol;
        double value;
        bool quantity;
    } cases[] = {{"src", 2, false}, {"src", 2.5, true}, {"src", 7, true},
                 {"k", 2, true},    {"v", 3, false},    {"unknown", 2, true}};
    for (const Case& c : cases) {
        SweepAxis a;
        a.symbol = c.symbol;
        a.value = c.value;
        EXPECT_EQ(is_quantity_axis(nodes, decls, a), c.quantity) << c.symbol << " " << c.value;
    }
}

TEST_F(FigureKinds, NetworkInputsDropNodeAxes) {
    // Depends on x and on y, so x cannot have been dropped for lack of effect. It goes because 2
    // is a node of "1-2, 2-3"; 5 is not one, so y stays as the only axis.
    g_answer = [](const InputMap& in) { return answer("a", num(in, "x") * 3 + num(in, "y")); };
    auto in = inputs({{"x", "2"}, {"y", "5"}, {"g", "1-2, 2-3"}});
    FigureContext ctx = context(in);
    EvalBudget b = budget(400);
    std::vector<SweepAxis> plans = plan_axes(b, ctx);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].symbol, "y");
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// ---------------------------------------------------------------- prefixes of text inputs

TEST(FigurePrefixes, LetterTextInputsAndLengths) {
    std::vector<FigureInputSpec> decls(2);
    decls[0].symbol = "s";
    decls[0].input_type = "text";
    decls[1].symbol = "n";
    decls[1].input_type = "number";
    // The input has to be text of at least three letters, where spaces and accented letters are
    // allowed but digits and hyphens are not. 401 letters are too many, and a value that is a
    // number does not qualify although s is declared as text.
    struct Case {
        InputValue value;
        bool qualifies;
    } cases[] = {{InputValue::text("two words"), true},       {InputValue::text("ab"), false},
                 {InputValue::text("abc1"), false},           {InputValue::text("a-b-c"), false},
                 {InputValue::text(std::string(401, 'a')), false}, {InputValue::text("caf\xC3\xA9"), true},
                 {InputValue::json(Json::number(3.0)), false}};
    for (const Case& c : cases) {
        auto got = letter_text_inputs({NamedInput{"s", c.value}}, decls, 2);
        EXPECT_EQ(got.size(), c.qualifies ? 1u : 0u) << figure_value_text(c.value).value_or("(none)");
    }
    // n holds letters but is declared a number, so it is passed over. Each of the repeated s
    // inputs counts by itself, and the limit of 2 drops the third, leaving abc and def.
    auto two = letter_text_inputs({NamedInput{"n", InputValue::text("abc")}, NamedInput{"s", InputValue::text("abc")},
                                   NamedInput{"s", InputValue::text("def")}, NamedInput{"s", InputValue::text("ghi")}},
                                  decls, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].text, "def");

    EXPECT_EQ(prefix_lengths(5, 10), (std::vector<size_t>{1, 2, 3, 4, 5}));
    // When not every length fits, the chosen ones are spread evenly and keep both ends: from 1 to
    // 10 in four points is a step of 9 / 3 = 3. A single point has no step, and it is the full
    // length.
    EXPECT_EQ(prefix_lengths(10, 4), (std::vector<size_t>{1, 4, 7, 10}));
    EXPECT_EQ(prefix_lengths(7, 1), (std::vector<size_t>{7}));
    // A row label has room for six characters. Propul just fits; the full word becomes two dots
    // and its last four letters.
    EXPECT_EQ(prefix_row_labels({1, 6, 10}, "Propulsion"), (std::vector<std::string>{"P", "Propul", "..sion"}));
    // Lengths count characters and not bytes: the first two characters take three bytes, and a cut
    // after two bytes would lose the t.
    EXPECT_EQ(prefix_column_labels({2}, "\xC3\xA9t\xC3\xA9"), (std::vector<std::string>{"\xC3\xA9t"}));
}

TEST_F(FigureKinds, PrefixLineAndGrid) {
    // The answer counts the letters of s (and of w, the second text).
    g_answer = [](const InputMap& in) {
        // The answer is the length of the text, so the prefixes of abcdef give 1 to 5 and the full
        // text gives the q = 6 of the caption.
        double q = static_cast<double>(in.at("s").as_text().size());
        return answer("a", q);
    };
    FigureContext ctx = context(inputs({{"x", "1"}, {"y", "2"}, {"s", "abcdef"}}));
    EvalBudget b = budget(400);
    auto fig = prefix_figure(b, ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(b.count, 5u);  // the full text reuses the base run
    EXPECT_EQ(fig->title, "The answer for growing prefixes of s");
    EXPECT_EQ(fig->caption, "The answer for the first 1, 2, ... letters of s; the last point is your full input (q = 6).");

    // Two texts: a grid, only when the square root of the evaluations left exceeds 2.
    const char* kTwo = R"pack({"kinds": {}, "relations": [], "procedures": [
      {"key": "t_two", "name": "Two texts", "method": "", "primary": "q", "native": true,
       "inputs": [{"symbol": "a", "kind": "number", "type": "text", "meaning": "a"},
                  {"symbol": "c", "kind": "number", "type": "text", "meaning": "c"}],
       "outputs": [{"symbol": "q", "kind": "number", "meaning": "the shared length"}],
       "equations": [], "assumptions": [], "structured_example": "solve('t_two')"}]})pack";
    // Needs its own model because the procedure t_fig has only one text input. The answer is the
    // product of the two lengths, whatever the output is called, so every prefix pair has a value
    // that is easy to check.
    static const ModelRecord two{*load_pack(kTwo), [](NativeOutcome& out, std::string_view, const InputMap& in) {
                                     double q = static_cast<double>(in.at("a").as_text().size() *
                                                                    in.at("c").as_text().size());
                                     out = NativeOutcome::solved({{"q", Json::number(q)}}, 0.0);
                                 }};
    FigureContext c2;
    c2.inputs = inputs({{"a", "abcd"}, {"c", "xyz"}});
    for (const char* s : {"a", "c"}) {
        FigureInputSpec f;
        f.symbol = s;
        f.input_type = "text";
        c2.input_specs.push_back(f);
    }
    // Written by hand instead of taken from a run. It must equal what the fake gives for the full
    // texts, 4 x 3 = 12, because the bottom-right cell shows this value without evaluating it.
    c2.outputs = {RunOutput{"q", "", "the shared length", Json::number(12.0)}};
    c2.series = {SeriesRef{"q", std::nullopt}};
    // The side of the grid is the whole part of the square root: 8 runs give 2 and no figure, 9
    // give 3 and a 3 x 3 grid.
    EvalBudget small = make_budget(two, "t_two", std::nullopt, 8, std::nullopt);
    small.fixed_elapsed_us = 0;
    EXPECT_FALSE(prefix_figure(small, c2));
    EvalBudget big = make_budget(two, "t_two", std::nullopt, 9, std::nullopt);
    big.fixed_elapsed_us = 0;
    auto grid = prefix_figure(big, c2);
    ASSERT_TRUE(grid);
    EXPECT_EQ(big.count, 8u);  // 3 x 3 cells, the full pair from the base run
    EXPECT_EQ(grid->title, "The shared length for the prefixes of a and c");
    EXPECT_EQ(grid->caption,
              "Each cell: the shared length for the first letters of a (row, its last letters shown) and of c "
              "(column); the bottom-right cell is your full input.");
    EXPECT_NE(grid->body.find(">12</text>"), std::string::npos);
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

TEST_F(FigureKinds, NumbersInsideTextInputs) {
    // The answer is the sum of every whole number of up to six digits written in s (a change of
    // a seven-digit one would hide the others' below the displayed digits).
    g_answer = [](const InputMap& in) {
        double sum = 0;
        const std::string& s = in.at("s").as_text();
        // Steps over other characters one by one and over a run of digits as a whole, so 3.5 adds
        // 3 and 5 separately.
        for (size_t i = 0; i < s.size();) {
            if (s[i] < '0' || s[i] > '9') {
                ++i;
                continue;
            }
            size_t a = i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i - a <= 6) sum += std::stod(s.substr(a, i - a));
        }
        return answer("a", sum);
    };
    // The labels are expected in the order of the axes, which need not be that of the text: 40
    // comes before 12, and 7 gets no axis. Part of a decimal such as 3.5, a digit after an equals
    // sign and a digit attached to a letter give none either. A long text is cut in the label.
    struct Case {
        const char* text;
        std::vector<std::string> labels;
    } cases[] = {
        {"take 12 of 3.5 and 1234567", {"The number 12 in s (take 12 of 3.5 and...)"}},
        {"batch 12 of 40 and 7", {"The number 40 in s (batch 12 of 40 and 7)", "The number 12 in s (batch 12 of 40 and 7)"}},
        {"A=1, B=0", {}},
        {"x1 and x2", {}},
    };
    for (const Case& c : cases) {
        FigureContext ctx = context(inputs({{"x", "1"}, {"y", "1"}, {"s", c.text}}));
        // Only the declarations of x and y are removed. Their values stay in the inputs, because
        // the procedure requires them in each run.
        ctx.input_specs.erase(ctx.input_specs.begin(), ctx.input_specs.begin() + 2);  // only the text varies
        EvalBudget b = budget(400);
        std::vector<std::string> labels;
        for (const SweepAxis& a : plan_axes(b, ctx)) labels.push_back(axis_title(a));
        EXPECT_EQ(labels, c.labels) << c.text;
    }
    SweepAxis a;
    a.symbol = "s";
    a.templ = "batch 12 of 40";
    // The span is half open: characters 6 and 7 of the template are the digits of 12. A sampled
    // 15.4 is written as 15, so a whole number in the text stays whole, and the rest of the text
    // is kept.
    a.number_span = {6, 8};
    EXPECT_EQ(sample_inputs(inputs({{"s", "batch 12 of 40"}}), a, 15.4)[0].value, InputValue::text("batch 15 of 40"));
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// A run that would go on for minutes stops when the figure time is up, the base run included.
TEST_F(FigureKinds, TimeLimitStopsARunningEvaluation) {
    // On the steady clock, not the tests' fixed one (which stops no run mid-way).
    struct SteadyClock {
        // Setting a clock returns the one it replaces. The destructor puts that one back however
        // the test ends, so later tests have the fixed clock again.
        FigureTestClock fixed = set_figure_test_clock({});
        ~SteadyClock() { set_figure_test_clock(fixed); }
    } steady;
    g_answer = [](const InputMap&) {
        // Far too many steps to finish, so the loop ends only when a tick reports that the limit
        // is reached. A native run can be stopped only where it asks in this way.
        for (uint64_t i = 0; i < 100000000000ull; ++i)
            if (!work_limit_tick().ok()) return NativeOutcome::failed("work limit");
        return answer("low", 1);
    };
    // Made directly and not with budget(), which would hold the elapsed time at zero.
    EvalBudget b = make_budget(model(), "t_fig", std::nullopt, 400, std::nullopt);
    EXPECT_FALSE(evaluate_budgeted(b, inputs({{"x", "1"}, {"y", "2"}})));
    EXPECT_TRUE(b.interrupted);
    EXPECT_EQ(work_budget().limit, ~uint64_t{0});  // nothing left armed
    EXPECT_EQ(work_budget().deadline_ns, 0);
    // Here the base run is itself the one that never finishes. The result is an empty list, which
    // is still valid JSON for the caller.
    EXPECT_EQ(figure_list_json(model(), R"({"key":"t_fig","inputs":{"x":"1","y":"2"}})"), "[]");
}

}  // namespace
}  // namespace qn
