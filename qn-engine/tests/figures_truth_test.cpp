// Truth assignments and Boolean formulas in text inputs: the readers, the table
// and Karnaugh-map drawings and the truth-table figure.
#include <gtest/gtest.h>

#include "fake_model.h"

#include <cmath>
#include <functional>
#include <string>

#include "figures.h"
#include "pack.h"

namespace qn {
namespace {

// A refused text gives an empty list, so a comparison with a list of names also checks that the
// text was read.
std::vector<std::string> names_of(const std::optional<std::vector<AssignmentEntry>>& a) {
    std::vector<std::string> out;
    if (a)
        for (const AssignmentEntry& e : *a) out.push_back(e.name);
    return out;
}

size_t occurrences(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(TruthReaders, Assignments) {
    using V = std::vector<std::string>;
    EXPECT_EQ(names_of(parse_assignment("A=1, B=0")), (V{"A", "B"}));
    EXPECT_EQ(names_of(parse_assignment("b : TRUE ;a=f")), (V{"b", "a"}));
    EXPECT_EQ(names_of(parse_assignment("A=1,B=0,")), (V{"A", "B"}));
    auto a = parse_assignment("b : TRUE ;a=f");
    // value_start is the offset of the value's first character and value_end is one past its last:
    // TRUE fills offsets 4 to 7. The difference is thus the length to pass to substr.
    EXPECT_EQ((*a)[0].value_start, 4u);
    EXPECT_EQ((*a)[0].value_end, 8u);
    // Refused in turn: a repeated name, a word that is no truth value, a number other than 0 or 1,
    // a missing separator, a name starting with a digit, a missing equals sign, separators alone,
    // empty text, seven names, and a vertical tab between entries.
    for (const char* bad : {"A=1, B=0, A=0", "A=yes", "A=10", "A=1B=0", "1A=1", "A 1", " ,; ", "",
                            "a=1 b=0 c=1 d=0 e=1 f=0 g=1", "A=1\vB=0"})
        EXPECT_FALSE(parse_assignment(bad)) << bad;
    // Six names are still accepted, and spaces alone can separate the entries.
    EXPECT_TRUE(parse_assignment("a=1 b=0 c=1 d=0 e=1 f=0"));
    // Three characters and 398 spaces make a text of 401 characters, which is refused although its
    // one entry is well formed.
    EXPECT_FALSE(parse_assignment("A=1" + std::string(398, ' ')));
}

TEST(TruthReaders, Formulas) {
    using V = std::vector<std::string>;
    // One text and what the scan should find. The scan collects names and does not check grammar:
    // an unclosed bracket or a doubled operator passes, while A B, which has no operator, is
    // refused. Comparison and arithmetic signs are refused, as are numbers other than 0 and 1.
    struct Case {
        // Where an escaped byte comes before the letter A the literal is split in two, because A
        // is a hex digit and would otherwise be read as part of the escape.
        std::string text;
        // Empty when the text must be refused. Names are distinct, case-sensitive and sorted with
        // capitals first, so a AND A gives A, a. Here t and f are names, although assignments read
        // them as values.
        std::optional<V> variables;
        // Counts places in the text, not distinct names: A or A has one variable and two
        // occurrences. Refused texts keep the default, which is not compared.
        size_t occurrences = 0;
    } cases[] = {
        {"A and B", V{"A", "B"}, 2},     {"A or A", V{"A"}, 2},         {"A", std::nullopt},
        {"not A", V{"A"}, 1},            {"true or false", std::nullopt}, {"A - B", std::nullopt},
        {"A = B", std::nullopt},         {"A <= B", std::nullopt},      {"A -> B", V{"A", "B"}, 2},
        {"A => B", V{"A", "B"}, 2},      {"A <-> B", V{"A", "B"}, 2},   {"A <=> B", V{"A", "B"}, 2},
        {"a AND A", V{"A", "a"}, 2},     {"t or f", V{"f", "t"}, 2},    {"x1 & x_2", V{"x1", "x_2"}, 2},
        {"A & 10", std::nullopt},        {"A & 1.5", std::nullopt},     {"A & 2", std::nullopt},
        {"A & 1", V{"A"}, 1},            {"A & 0", V{"A"}, 1},          {"((A and B", V{"A", "B"}, 2},
        {"A and and B", V{"A", "B"}, 2}, {"A B or", V{"A", "B"}, 2},    {"A B", std::nullopt},
        {"a | b | c | d | e | f | g", std::nullopt},                   {"\xC2\xAC" "A \xE2\x88\xA7 B", V{"A", "B"}, 2},
        {"A Implies B", V{"A", "B"}, 2}, {"A && B", V{"A", "B"}, 2},    {"A and \xC3\xA9", std::nullopt},
        {"A &" + std::string(398, ' '), std::nullopt},
    };
    for (const Case& c : cases) {
        auto scan = parse_formula(c.text);
        // Checked before the scan is dereferenced, so a wrong refusal ends the test here.
        ASSERT_EQ(scan.has_value(), c.variables.has_value()) << c.text;
        if (!scan) continue;
        EXPECT_EQ(scan->variables, *c.variables) << c.text;
        EXPECT_EQ(scan->occurrences.size(), c.occurrences) << c.text;
    }
    auto scan = parse_formula("a and not b");
    // The row number is read in binary with the first variable as the highest bit: row 2 of a, b
    // is 10, so a = 1 and b = 0. Replacement goes by recorded positions, so the letter a inside
    // and is left alone.
    EXPECT_EQ(substitute_variables("a and not b", scan->occurrences, scan->variables, 2, "1", "0"), "1 and not 0");
    scan = parse_formula("x or y");
    EXPECT_EQ(substitute_variables("x or y", scan->occurrences, scan->variables, 1, "true", "false"), "false or true");
    // Row 5 is 101 in binary.
    EXPECT_EQ(assignment_labels({"A", "B", "C"}, 5), (V{"A = 1", "B = 0", "C = 1"}));
}

TEST(TruthDrawing, TableLayout) {
    std::string out;
    // Row 0 is passed as the ring row, but the flag before it is false, so nothing is ringed.
    draw_truth_table(out, {"A"}, {TruthColumn{"F", {0.0, 1.0}}}, false, 0, "");
    EXPECT_EQ(out.rfind("<text class=\"qnp-bt\"", 0), 0u);  // no note
    EXPECT_NE(out.find("style=\"font-size:14px\""), std::string::npos);
    EXPECT_NE(out.find("<rect class=\"qnp-b4\""), std::string::npos);
    // The closing quote in the pattern keeps qnp-b from also matching qnp-b4. The nonzero cell has
    // class qnp-b and the zero cell qnp-b4.
    EXPECT_EQ(occurrences(out, "<rect class=\"qnp-b\""), 1u);
    EXPECT_EQ(occurrences(out, "qnp-k"), 0u);

    out.clear();
    // Four variables: 16 rows of 300/17, y0 = 34; a short column shows "-"; NaN shades like a nonzero value.
    draw_truth_table(out, {"A", "B", "C", "D"}, {TruthColumn{"F", {-0.0, 0.5, NAN}}}, true, 20, "note");
    // Sixteen rows and a header share the height 300, and the font size is 0.72 of the resulting
    // 17.65.
    EXPECT_NE(out.find("style=\"font-size:12.705882352941178px\""), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("y1=\"34.0\""), std::string::npos);
    // Three of the 16 rows have a value, which leaves 13 dashes.
    EXPECT_EQ(occurrences(out, ">-</text>"), 13u);
    // Negative zero is shaded as zero; 0.5 and NaN are the two cells counted on the next line.
    EXPECT_EQ(occurrences(out, "<rect class=\"qnp-b4\""), 1u);
    EXPECT_EQ(occurrences(out, "<rect class=\"qnp-b\""), 2u);
    EXPECT_EQ(occurrences(out, "qnp-k"), 0u);  // ring row outside the table

    out.clear();
    draw_truth_table(out, {"A", "B"}, {TruthColumn{"F", {1.0, 1.0, 1.0, 1.0}}}, true, 2, "");
    EXPECT_EQ(occurrences(out, "<rect class=\"qnp-k\""), 1u);
}

TEST(TruthDrawing, KarnaughMapInGrayOrder) {
    std::string out;
    // Cells are indexed by the plain binary row number, 32 for five variables, and not by where
    // they are drawn. An empty one means no value is known.
    std::vector<std::optional<double>> cells(32);
    cells[0] = 1.0;
    cells[3] = 0.0;
    // Cell 3 is 00011, so it belongs in row 00 and column 011. The first two variables label the
    // four rows, the last three the eight columns.
    draw_karnaugh_map(out, {"a", "b", "c", "d", "e"}, cells, true, 3, "");
    for (const char* label : {">00</text>", ">01</text>", ">11</text>", ">10</text>", ">000</text>", ">001</text>",
                              ">011</text>", ">010</text>", ">110</text>", ">111</text>", ">101</text>", ">100</text>"})
        EXPECT_NE(out.find(label), std::string::npos) << label;
    // The leading bracket keeps the search for 00 from matching inside 000. Each order check
    // starts at the first label of its own group.
    size_t cols = out.find(">000</text>"), rows = out.find(">00</text>");
    // In Gray order neighbouring labels differ in one bit, so 011 is followed by 010 and 11 by 10,
    // unlike in counting order.
    EXPECT_LT(out.find(">011</text>", cols), out.find(">010</text>", cols));
    EXPECT_LT(out.find(">11</text>", rows), out.find(">10</text>", rows));
    EXPECT_NE(out.find("width=\"45.5\""), std::string::npos);  // cell 47.5
    EXPECT_NE(out.find(">c d e</text>"), std::string::npos);
    EXPECT_NE(out.find(">a b</text>"), std::string::npos);
    // Two of the 32 cells were given values; the other 30 are drawn as empty.
    EXPECT_EQ(occurrences(out, "<rect class=\"qnp-f\""), 30u);
    EXPECT_EQ(occurrences(out, "<rect class=\"qnp-k\""), 1u);
    EXPECT_EQ(gray_label(0, 0), "");
}

// ---------------------------------------------------------------- the figure

const char* kPack = R"pack({"kinds": {}, "relations": [], "procedures": [
  {"key": "t_bool", "name": "Boolean test", "method": "", "primary": "F", "native": true,
   "inputs": [{"symbol": "p", "kind": "number", "type": "text", "meaning": "the first text"},
              {"symbol": "r", "kind": "number", "type": "text", "meaning": "the second text", "required": false}],
   "outputs": [{"symbol": "F", "kind": "number", "meaning": "Whether it holds"},
               {"symbol": "model", "kind": "number", "meaning": "a satisfying assignment"}],
   "equations": [], "assumptions": [], "structured_example": "solve('t_bool', p='A and B')"}]})pack";

// Each test must assign this before it calls context(), which already runs the model once.
std::function<NativeOutcome(const InputMap&)> g_answer;
void fake_native(NativeOutcome& out, std::string_view, const InputMap& in) { out = g_answer(in); }

// A tiny reader of the formulas the fake capability accepts: "X and Y", "X or Y"
// over 1/0 or true/false, and assignments "x=..., y=...".
std::optional<bool> truth(const std::string& t, bool words) {
    // Only the chosen spelling is read: with words set, 1 gives no value, just as true gives none
    // without it.
    if (t == (words ? "true" : "1")) return true;
    if (t == (words ? "false" : "0")) return false;
    return std::nullopt;
}
std::optional<bool> eval_formula(const std::string& f, bool words) {
    // The text is split once, at the first operator found, and both sides must then be bare
    // constants. A variable left in place, or a second operator, makes the result empty.
    for (const char* op : {" and ", " or "}) {
        size_t p = f.find(op);
        if (p == std::string::npos) continue;
        auto a = truth(f.substr(0, p), words), b = truth(f.substr(p + std::string(op).size()), words);
        if (!a || !b) return std::nullopt;
        return std::string(op) == " and " ? (*a && *b) : (*a || *b);
    }
    return truth(f, words);
}

// Holds what both kinds of test share: one model record, contexts filled by a real run, and
// budgets with a chosen number of evaluations.
class TruthFigure : public ::testing::Test {
protected:
    static const ModelRecord& model() {
        static const ModelRecord m = qn::testing::fake_record(kPack, &fake_native);
        return m;
    }
    // The outputs come from running g_answer on the entered texts, so they agree with it unless a
    // test overwrites them. That run happens outside any figure's budget.
    static FigureContext context(std::vector<std::pair<std::string, std::string>> kv) {
        FigureContext ctx;
        for (auto& [k, v] : kv) ctx.inputs.push_back(NamedInput{k, InputValue::text(v)});
        RunResult r = run(model(), "t_bool", ctx.inputs, std::nullopt);
        // An ASSERT here would not compile, since those macros return without a value and this
        // function returns a context.
        EXPECT_EQ(r.outcome, kSolved) << r.message;
        ctx.outputs = collect_outputs(model(), "t_bool", r);
        ctx.primary = "F";
        for (const char* s : {"p", "r"}) {
            FigureInputSpec f;
            f.symbol = s;
            f.input_type = "text";
            ctx.input_specs.push_back(f);
        }
        return ctx;
    }
    static EvalBudget budget(uint64_t n) {
        EvalBudget b = make_budget(model(), "t_bool", std::nullopt, n, std::nullopt);
        b.fixed_elapsed_us = 0;
        return b;
    }
};

TEST_F(TruthFigure, AssignmentMode) {
    std::vector<std::string> seen;
    // The lambda keeps a reference to the local seen, so it may be called only while this test
    // runs; the next test installs its own.
    g_answer = [&seen](const InputMap& in) {
        std::string p = in.at("p").as_text();
        seen.push_back(p);
        auto a = parse_assignment(p);
        if (!a) return NativeOutcome::failed("not an assignment");
        // F is the number of true entries, so only the all-false assignment gives zero: 3 of 4
        // rows are nonzero for two names.
        double count = 0;
        for (const AssignmentEntry& e : *a) {
            std::string v = p.substr(e.value_start, e.value_end - e.value_start);
            count += (v == "1" || v == "t" || v == "T" || v == "true" || v == "True" || v == "TRUE") ? 1 : 0;
        }
        return NativeOutcome::solved({{"F", Json::number(count)}}, 0.0);
    };
    FigureContext ctx = context({{"p", "x=1, y=0"}});
    // Drops the call that context() made, leaving just the figure's own evaluations.
    seen.clear();
    EvalBudget b = budget(400);
    auto fig = truth_table_figure(b, ctx);
    ASSERT_TRUE(fig);
    // Two names have four assignments, but the answer for the entered one, x=1, y=0, is already in
    // the outputs and is not computed again.
    EXPECT_EQ(b.count, 3u);
    EXPECT_EQ(seen, (std::vector<std::string>{"x=0, y=0", "x=0, y=1", "x=1, y=1"}));
    EXPECT_EQ(fig->title, "Truth table: F for every value of x, y");
    EXPECT_EQ(fig->caption,
              "Whether it holds for each of the 4 assignments of 0 and 1 to x, y, each computed with that assignment "
              "as p and your other inputs as entered; 3 of 4 give a nonzero value. Ringed row: your p (x=1, y=0) "
              "gives F = 1.");

    // Written values keep their style when rewritten.
    FigureContext styled = context({{"p", "a=TRUE; b=True; c=true; d=T; e=t; f=1"}});
    seen.clear();
    EvalBudget b2 = budget(400);
    auto map = truth_table_figure(b2, styled);
    ASSERT_TRUE(map);
    // The first row sets every name to false. Each value takes the false form of its own spelling,
    // and names, separators and spaces stay as typed.
    EXPECT_EQ(seen.front(), "a=FALSE; b=False; c=false; d=F; e=f; f=0");
    EXPECT_NE(map->caption.find(" (cells ordered as a Karnaugh map)"), std::string::npos);
    EXPECT_NE(map->caption.find("Ringed cell: "), std::string::npos);

    // Three names need 7 evaluations.
    EvalBudget six = budget(6);
    EXPECT_FALSE(truth_table_figure(six, context({{"p", "a=1, b=0, c=1"}})));
    EvalBudget seven = budget(7);
    EXPECT_TRUE(truth_table_figure(seven, context({{"p", "a=1, b=0, c=1"}})));
}

TEST_F(TruthFigure, FormulaModeOneAndTwoFormulas) {
    // The capability reads "1"/"0" only as text: the "true" probe decides.
    g_answer = [](const InputMap& in) {
        auto p = eval_formula(in.at("p").as_text(), true);
        // When r is not given it counts as true, which leaves the conjunction equal to p.
        std::optional<bool> r = true;
        if (in.count("r")) r = eval_formula(in.at("r").as_text(), true);
        std::vector<std::pair<std::string, Json>> outs;
        // The string answer is how the figure can tell that a substituted text was not understood,
        // as happens with 1 and 0 here.
        outs.push_back({"F", (p && r) ? Json::boolean(*p && *r) : Json::string("unread")});
        // The model lists no value for B and writes C as a number, so both truth forms and a
        // missing name are covered.
        outs.push_back({"model", *json_parse(R"({"A": true, "C": 1})")});
        return NativeOutcome::solved(outs, 0.0);
    };
    FigureContext one = context({{"p", "A and B"}});
    // The entered text still contains variables, so the run in context() answered with the string
    // unread. A Boolean is put in its place.
    one.outputs[0].value = Json::boolean(false);
    EvalBudget b = budget(400);
    auto fig = truth_table_figure(b, one);
    ASSERT_TRUE(fig);
    EXPECT_EQ(fig->title, "Truth table of p over A, B");
    EXPECT_EQ(fig->caption,
              "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the variables of p "
              "replaced by those values. Column p: the formula's value in that row; 1 of 4 rows make it true.");
    EXPECT_EQ(occurrences(fig->body, "qnp-k"), 0u);  // C is not a variable here: no ring

    FigureContext two = context({{"p", "A and B"}, {"r", "B or C"}});
    two.outputs[0].value = Json::boolean(true);
    EvalBudget b2 = budget(400);
    fig = truth_table_figure(b2, two);
    ASSERT_TRUE(fig);
    EXPECT_EQ(fig->title, "Truth table of p and r over A, B, C");
    // F needs A and B as well as B or C, which holds only for 110 and 111, hence 2 of 8 rows.
    EXPECT_NE(fig->caption.find("(8 rows), each computed with the variables of p and r replaced"), std::string::npos);
    EXPECT_NE(fig->caption.find("Columns p, r: each formula's value in that row; column F (whether it holds): the "
                                "answer for that row's values alone; 2 of 8 rows give true."),
              std::string::npos)
        << fig->caption;
    // B is missing from the model and is taken as 0, giving 101, which is row 5.
    EXPECT_NE(fig->caption.find(" Ringed: model (A = 1, B = 0, C = 1)."), std::string::npos);
    EXPECT_EQ(occurrences(fig->body, "<rect class=\"qnp-k\""), 1u);

    // R + 1 evaluations are needed.
    EvalBudget seven = budget(7);
    EXPECT_FALSE(truth_table_figure(seven, two));
}

}  // namespace
}  // namespace qn
