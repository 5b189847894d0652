// The network figure and the genotype figures.
#include <gtest/gtest.h>

#include "fake_model.h"

#include <functional>
#include <string>

#include "figures.h"
#include "pack.h"

namespace qn {
namespace {

// Resumes the search one character after each hit, so overlapping matches count separately.
size_t occurrences(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// The optional inputs of t_net let a test leave out start and xy and still get a solved run. Both
// procedures are native, so their results come from fake_native and the equations can stay empty.
const char* kPack = R"pack({"kinds": {}, "relations": [], "procedures": [
  {"key": "t_net", "name": "Network test", "method": "", "primary": "d", "native": true,
   "inputs": [{"symbol": "g", "kind": "number", "type": "edges", "meaning": "the network"},
              {"symbol": "start", "kind": "number", "type": "text", "meaning": "the start", "required": false},
              {"symbol": "xy", "kind": "number", "type": "matrix", "meaning": "positions", "required": false}],
   "outputs": [{"symbol": "d", "kind": "number", "meaning": "the distance"}],
   "equations": [], "assumptions": [], "structured_example": "solve('t_net', g='a-b')"},
  {"key": "t_gen", "name": "Genotype test", "method": "", "primary": "p", "native": true,
   "inputs": [{"symbol": "mother", "kind": "number", "type": "text", "meaning": "one parent"},
              {"symbol": "father", "kind": "number", "type": "text", "meaning": "the other parent"}],
   "outputs": [{"symbol": "p", "kind": "number", "meaning": "Chance of the trait"}],
   "equations": [], "assumptions": [], "structured_example": "solve('t_gen', mother='Aa', father='Aa')"}]})pack";

// A global, because fake_native is handed over as a plain function and cannot capture anything. A
// test must assign it before its first run: calling an empty std::function throws.
std::function<NativeOutcome(const InputMap&)> g_answer;
void fake_native(NativeOutcome& out, std::string_view, const InputMap& in) { out = g_answer(in); }

// The pack is loaded once, on the first call, and the same record then serves every test. Tests
// change g_answer, not the model.
const ModelRecord& model() {
    static const ModelRecord m = qn::testing::fake_record(kPack, &fake_native);
    return m;
}

// Performs a real base run, so g_answer has to be installed first and must solve for these inputs.
// The key must be one of those in kPack, since the procedure found is dereferenced without a
// check. Values go in as text, whatever type the pack declares.
FigureContext context(std::string_view key, std::vector<std::pair<std::string, std::string>> kv) {
    FigureContext ctx;
    for (auto& [k, v] : kv) ctx.inputs.push_back(NamedInput{k, InputValue::text(v)});
    const Procedure* p = find_procedure(model().pack.procedures, key);
    for (const InputSpec& s : p->inputs) {
        FigureInputSpec f;
        f.decl = s;
        f.symbol = s.symbol;
        f.input_type = s.type;
        ctx.input_specs.push_back(f);
    }
    RunResult r = run(model(), key, ctx.inputs, std::nullopt);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns a FigureContext.
    EXPECT_EQ(r.outcome, kSolved) << r.message;
    ctx.outputs = collect_outputs(model(), key, r);
    return ctx;
}

TEST(NetworkFigure, CircleWeightsRingsAndFills) {
    g_answer = [](const InputMap&) { return NativeOutcome::solved({{"d", Json::number(2.0)}}, 0.0); };
    FigureContext ctx = context("t_net", {{"g", "a-b"}});
    auto fig = network_figure(ctx);
    ASSERT_TRUE(fig);
    // Two nodes on the circle sit one above the other: a at the top (y = 56), b at the bottom (y =
    // 274), with their edge as the vertical line x = 300. The name is written 4.5 below the centre
    // of its node, hence 60.5 for a.
    EXPECT_NE(fig->body.find("<line class=\"qnp-k\" x1=\"300.0\" y1=\"56.0\" x2=\"300.0\" y2=\"274.0\"/>"),
              std::string::npos)
        << fig->body;
    EXPECT_NE(fig->body.find("r=\"13\"/>"), std::string::npos);
    EXPECT_NE(fig->body.find("<text class=\"qnp-nt\" x=\"300.0\" y=\"60.5\" text-anchor=\"middle\">a</text>"),
              std::string::npos);  // node names in the dark node-text colour
    EXPECT_EQ(fig->title, "The network of g (2 nodes, 1 edges)");
    EXPECT_EQ(fig->caption, "The 1 edges as given, drawn with the nodes on a circle.");

    // Outputs name nodes; another input rings them; a list of one number per node goes under the nodes.
    g_answer = [](const InputMap&) {
        return NativeOutcome::solved({{"d", Json::number(2.0)}}, 0.0);
    };
    ctx = context("t_net", {{"g", "a-b, b-c, c-dddddd"}, {"start", "a"}});
    // Replaces what the base run gave, so the figure reads these four outputs. The caption lists
    // c, a, b: c from best_node, then a and b from path. Had label counted as naming a node, b
    // would have come before a. The four numbers of dist match the four nodes a, b, c and dddddd.
    ctx.outputs = {RunOutput{"best_node", "", "", Json::string("c")}, RunOutput{"label", "", "", Json::string("b")},
                   RunOutput{"dist", "", "", *json_parse("[0, 1.5, 2.25, 3]")},
                   RunOutput{"path", "", "", *json_parse(R"(["a", "b"])")}};
    fig = network_figure(ctx);
    ASSERT_TRUE(fig);
    // The six-letter name dddddd is shortened to fit its node.
    EXPECT_NE(fig->body.find(">d...</text>"), std::string::npos);
    EXPECT_EQ(occurrences(fig->body, "<circle class=\"qnp-d\""), 3u);  // c, a, b
    EXPECT_EQ(occurrences(fig->body, "<circle class=\"qnp-k\""), 1u);  // a, also filled
    EXPECT_NE(fig->body.find(">2.25</text>"), std::string::npos);
    EXPECT_EQ(fig->caption,
              "The 3 edges as given, drawn with the nodes on a circle. Filled: nodes named by the answer (c, a, b). "
              "Ringed: nodes named in the inputs (a). Under each node: its dist.");
}

TEST(NetworkFigure, CoordinatesSizesAndEdgeOutputs) {
    g_answer = [](const InputMap&) { return NativeOutcome::solved({{"d", Json::number(2.0)}}, 0.0); };
    // Rows of xy are matched to nodes by number: three rows serve the nodes 0, 1 and 2, so the
    // graph below with a node 3 falls back to the circle.
    FigureContext ctx = context("t_net", {{"g", "0-1, 1-2"}, {"xy", "0 0; 1 0; 1 1"}});
    auto fig = network_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->caption.find("drawn at the given coordinates."), std::string::npos);
    ctx = context("t_net", {{"g", "0-1, 1-3"}, {"xy", "0 0; 1 0; 1 1"}});  // node 3 has no row
    EXPECT_NE(network_figure(ctx)->caption.find("on a circle"), std::string::npos);
    ctx = context("t_net", {{"g", "0-1"}, {"xy", "5 5; 5 5"}});  // every node on one point: the centre
    EXPECT_NE(network_figure(ctx)->body.find("cx=\"300.0\" cy=\"161.0\""), std::string::npos);

    // 17 nodes: radius 9, ring radius 14.
    std::string star;
    // Gives "h-n1, h-n2, ..., h-n16": 16 edges that share the hub h, so 17 nodes. The explicit
    // std::string is needed because two character pointers cannot be added.
    for (int i = 1; i <= 16; ++i) star += (i > 1 ? ", " : "") + std::string("h-n") + std::to_string(i);
    ctx = context("t_net", {{"g", star}, {"start", "h"}});
    fig = network_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->body.find("r=\"9\"/>"), std::string::npos);
    EXPECT_NE(fig->body.find("r=\"14.0\"/>"), std::string::npos);

    // 31 weighted edges: no weights written, and the caption does not claim them.
    std::string many;
    // The edges run from "a-b0 2" to "a-b30 2". The number after b keeps the far nodes distinct,
    // so these are 31 separate edges of weight 2.
    for (int i = 0; i < 31; ++i) many += (i ? ", " : "") + std::string("a-b") + std::to_string(i) + " 2";
    ctx = context("t_net", {{"g", many}});
    fig = network_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(occurrences(fig->body, "qnp-vt"), 0u);
    EXPECT_EQ(fig->caption.find("weights"), std::string::npos);
    ctx = context("t_net", {{"g", "a-b 2.5"}});
    fig = network_figure(ctx);
    EXPECT_NE(fig->body.find(">2.5</text>"), std::string::npos);
    EXPECT_NE(fig->caption.find(" (weights written on them)"), std::string::npos);

    // Edges computed as an output; an element that is not a pair stops the figure.
    FigureContext out;
    // This context has no inputs at all, so the edges can only come from the output. The pair [1,
    // 2] shows that numbers serve as node names as well as strings.
    out.outputs = {RunOutput{"mst_edges", "", "", *json_parse(R"([["a", "b"], [1, 2]])")}};
    fig = network_figure(out);
    ASSERT_TRUE(fig);
    EXPECT_EQ(fig->title, "The computed mst_edges as a graph");
    out.outputs = {RunOutput{"mst_edges", "", "", *json_parse(R"([["a", "b"], ["c"]])")}};
    EXPECT_FALSE(network_figure(out));
    // Commas, semicolons and spaces all separate, and a run of them or one at either end yields no
    // empty token.
    EXPECT_EQ(split_tokens(" a, b;c  d ,"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(GenotypeFigures, BarsAndGrid) {
    std::vector<std::pair<std::string, std::string>> runs;
    // Every evaluation logs its pair of genotypes, which lets the test count runs. The chance is
    // the share of capitals among the eight letters: AaBb with AABB has 2 + 4 = 6, so p = 6 / 8 =
    // 0.75. Spaces around a genotype do not alter the sum.
    g_answer = [&runs](const InputMap& in) {
        const std::string &m = in.at("mother").as_text(), &f = in.at("father").as_text();
        runs.push_back({m, f});
        double caps = 0;
        for (char c : m + f) caps += c >= 'A' && c <= 'Z';
        return NativeOutcome::solved({{"p", Json::number(caps / 8)}}, 0.0);
    };
    FigureContext ctx = context("t_gen", {{"mother", "AaBb"}, {"father", " AABB "}});
    ctx.series = {SeriesRef{"p", std::nullopt}};
    // Drops the base run made by context(), so that only the runs of the figures are counted.
    runs.clear();
    EvalBudget b = make_budget(model(), "t_gen", std::nullopt, 400, std::nullopt);
    // With the elapsed time held at zero, the number of evaluations is what limits the figures,
    // not the speed of the machine.
    b.fixed_elapsed_us = 0;
    auto figs = genotype_figures(b, ctx);
    ASSERT_EQ(figs.size(), 2u);
    // Bars: two genes of father with three genotypes each make 6, of which AA and BB are as
    // entered and reuse the base run, leaving 4. Grid: 3 x 3 = 9 cells less the entered pair
    // leaves 8.
    EXPECT_EQ(runs.size(), 4u + 8u);
    for (const char* label : {">AA</text>", ">Aa</text>", ">aa</text>", ">BB</text>", ">Bb</text>", ">bb</text>"})
        EXPECT_NE(figs[0].body.find(label), std::string::npos) << label;
    EXPECT_EQ(figs[0].title, "Chance of the trait for each genotype of each gene of father");
    EXPECT_EQ(figs[0].caption,
              "Each bar: chance of the trait with one gene of father changed to the genotype under it, every other "
              "gene and input as you entered them. Highlighted: your father = AABB, which gives p = 0.75.");
    EXPECT_EQ(figs[1].title, "Chance of the trait for every genotype of the first gene of mother and father");
    EXPECT_NE(figs[1].body.find(">mother AA</text>"), std::string::npos);
    EXPECT_NE(figs[1].caption.find("(your mother = AaBb, father = AABB; p = 0.75)."), std::string::npos);

    // Seven evaluations: the bars (4 runs) but no grid.
    EvalBudget seven = make_budget(model(), "t_gen", std::nullopt, 7, std::nullopt);
    seven.fixed_elapsed_us = 0;
    // After the 4 runs of the bars only 3 remain, too few for the 8 the grid needs, so it is left
    // out whole rather than drawn in part.
    EXPECT_EQ(genotype_figures(seven, ctx).size(), 1u);

    // The mixed genotype keeps the letter order given, here aA. When both letters have the same
    // case it is written capital first.
    EXPECT_EQ(gene_genotypes('a', 'A'), (std::vector<std::string>{"AA", "aA", "aa"}));
    EXPECT_EQ(gene_genotypes('a', 'a'), (std::vector<std::string>{"AA", "Aa", "aa"}));
    // Each pair breaks one rule: the parents have different genes, a space stands inside a
    // genotype, the number of letters is odd, or the two letters of a gene differ. The first
    // element fixes the type of the list, so the others can be bare braces.
    for (auto [m, f] : {std::pair{"AaBb", "AaCc"}, {"Aa Bb", "AaBb"}, {"AaB", "AaB"}, {"Ab", "Ab"}}) {
        FigureContext bad = context("t_gen", {{"mother", m}, {"father", f}});
        bad.series = {SeriesRef{"p", std::nullopt}};
        // 400 evaluations are ample, so an empty result comes from the genotypes and not from the
        // budget.
        EvalBudget bb = make_budget(model(), "t_gen", std::nullopt, 400, std::nullopt);
        EXPECT_TRUE(genotype_figures(bb, bad).empty()) << m << " " << f;
    }
}

}  // namespace
}  // namespace qn
