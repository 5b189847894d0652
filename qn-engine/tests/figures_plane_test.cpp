// Vectors and points in the plane, and roots in the complex plane.
#include <gtest/gtest.h>

#include "fake_model.h"

#include <cmath>
#include <functional>
#include <string>

#include "figures.h"
#include "pack.h"

namespace qn {
namespace {

// The search resumes one character after each hit, so overlapping matches are counted separately.
size_t occurrences(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Every input is optional, so each test can supply just the ones its figure needs. Kind speed
// carries the unit m/s while number has none, which lets the same lists of numbers be tried with
// and without a physical unit.
const char* kPack = R"pack({"kinds": {"speed": {"dim": ["0", "1", "-1"], "unit": "m/s"}}, "relations": [], "procedures": [
  {"key": "t_plane", "name": "Plane test", "method": "", "primary": "dv", "native": true,
   "inputs": [{"symbol": "Isp", "kind": "number", "type": "vector", "meaning": "a", "required": false},
              {"symbol": "m0", "kind": "number", "type": "vector", "meaning": "b", "required": false},
              {"symbol": "mf", "kind": "number", "type": "vector", "meaning": "c", "required": false},
              {"symbol": "X", "kind": "number", "type": "matrix", "meaning": "points", "required": false},
              {"symbol": "Y", "kind": "number", "type": "matrix", "meaning": "more points", "required": false},
              {"symbol": "w", "kind": "number", "type": "vector", "meaning": "weights", "required": false},
              {"symbol": "b", "kind": "number", "meaning": "bias", "required": false},
              {"symbol": "g", "kind": "number", "type": "edges", "meaning": "a network", "required": false},
              {"symbol": "k", "kind": "number", "meaning": "gain", "required": false},
              {"symbol": "va", "kind": "speed", "type": "vector", "meaning": "wind", "required": false},
              {"symbol": "vb", "kind": "speed", "type": "vector", "meaning": "airspeed", "required": false},
              {"symbol": "vc", "kind": "speed", "type": "vector", "meaning": "gust", "required": false}],
   "outputs": [{"symbol": "dv", "kind": "number", "meaning": "the answer"}],
   "equations": [], "assumptions": [], "structured_example": "solve('t_plane')"}]})pack";

// The record holds one fixed function, fake_native, so a test changes the answers by assigning
// this variable. It must be set before anything evaluates the model, because calling an empty
// std::function throws.
std::function<NativeOutcome(const InputMap&)> g_answer;
void fake_native(NativeOutcome& out, std::string_view, const InputMap& in) { out = g_answer(in); }

const ModelRecord& model() {
    // Built on the first call and kept until the program ends, so references to it stay valid for
    // the budgets made from it.
    static const ModelRecord m = qn::testing::fake_record(kPack, &fake_native);
    return m;
}

// Builds a figure's context without running the model: the outputs are whatever the caller passes.
// A test that also sweeps must therefore pass outputs that agree with g_answer at the entered
// inputs.
FigureContext context(std::vector<std::pair<std::string, std::string>> kv, std::vector<RunOutput> outputs) {
    FigureContext ctx;
    for (auto& [k, v] : kv) ctx.inputs.push_back(NamedInput{k, InputValue::text(v)});
    // Specs are added for all the inputs the pack declares, including those the test leaves out.
    for (const InputSpec& s : find_procedure(model().pack.procedures, "t_plane")->inputs) {
        FigureInputSpec f;
        f.decl = s;
        f.symbol = s.symbol;
        f.input_type = s.type.empty() ? "number" : s.type;
        // This has to be spelled like the unit in the pack and in the outputs, since the vector
        // tests turn on whether the units of inputs and outputs agree.
        f.unit = s.kind == "speed" ? "m/s" : "";
        ctx.input_specs.push_back(f);
    }
    ctx.outputs = std::move(outputs);
    return ctx;
}

RunOutput out(std::string symbol, std::string json, std::string unit = "", std::string meaning = "") {
    // The parse result is dereferenced at once, so json must be valid JSON.
    return RunOutput{std::move(symbol), std::move(unit), std::move(meaning), *json_parse(json)};
}

TEST(PlaneFigure, Vectors) {
    // Lists of numbers without a physical unit (specific impulses, masses) are no vectors.
    auto ctx = context({{"Isp", "300, 350"}, {"m0", "10, 4"}, {"mf", "0, 0"}}, {out("dv", "[1.5, 2]")});
    EXPECT_FALSE(plane_figure(ctx));

    // The same numbers as above, now as speeds, do give a figure. The zero vector vc has no
    // direction to draw, so it takes no place in the drawing order and the caption names it
    // separately.
    ctx = context({{"va", "300, 350"}, {"vb", "10, 4"}, {"vc", "0, 0"}}, {out("dv", "[1.5, 2]", "m/s")});
    auto fig = plane_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(occurrences(fig->body, "<line class=\"qnp-c4\""), 2u);
    EXPECT_NE(fig->body.find("<line class=\"qnp-c3\""), std::string::npos);  // the third drawn vector
    EXPECT_EQ(fig->title, "The vectors in the plane");
    EXPECT_EQ(fig->caption,
              "Each vector drawn from the origin: va = (300, 350), vb = (10, 4), dv = (1.5, 2) (answers drawn "
              "bold). Zero (not drawn): vc.");

    ctx = context({{"va", "300, 350"}}, {out("dv", "[1.5, 2, 3]", "m/s")});
    EXPECT_FALSE(plane_figure(ctx));  // no output vector
    ctx = context({{"Isp", "300, 350"}}, {out("dv", "[1.5, 2]", "m/s")});
    EXPECT_FALSE(plane_figure(ctx));  // the input's unit differs from the output's
    // One output in another unit does not stop the figure: dv and v share m/s and are drawn, and u
    // in metres is left out.
    ctx = context({}, {out("dv", "[1.5, 2]", "m/s"), out("u", "[1, 1]", "m"), out("v", "[2, 1]", "m/s")});
    fig = plane_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_EQ(fig->caption.find("u ="), std::string::npos);
    EXPECT_FALSE(plane_figure(context({}, {out("t", "[1, 2]", "s"), out("u", "[2, 1]", "s")})));  // times: no geometry

    // Seven vectors would qualify, but the list in the caption ends with v5.
    std::vector<RunOutput> seven;
    for (int i = 1; i <= 7; ++i) seven.push_back(out("v" + std::to_string(i), "[" + std::to_string(i) + ", 1]", "N"));
    fig = plane_figure(context({}, seven));
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->caption.find("v5 = (5, 1) (answers"), std::string::npos);
    EXPECT_EQ(fig->caption.find("v6"), std::string::npos);

    // va and dv alone would be drawn, so the refusal comes from g.
    ctx = context({{"va", "300, 350"}, {"g", "a-b"}}, {out("dv", "[1.5, 2]", "m/s")});
    EXPECT_FALSE(plane_figure(ctx));  // an edges input
}

TEST(PlaneFigure, PointsLabelsSquaresStarsAndLine) {
    // Both X and m0 have two coordinates per point. X has six rows and cls six labels, one for
    // each row in order.
    auto ctx = context({{"X", "0 0; 1 1; 2 0; 3 1; 4 0; 5 1"}, {"Y", "1 2"}, {"m0", "2, 2"}},
                       {out("cls", R"(["a", "b", "a", "c", "d", "e"])")});
    auto fig = plane_figure(ctx);
    ASSERT_TRUE(fig);
    std::string classes;
    // The opening text searched for is 15 characters long, so p + 15 is where the class name
    // starts; it runs to the next quote.
    for (size_t p = fig->body.find("<circle class=\""); p != std::string::npos; p = fig->body.find("<circle class=\"", p + 1))
        classes += fig->body.substr(p + 15, fig->body.find('"', p + 15) - p - 15) + " ";
    // Classes follow the order in which labels first appear: a, b, c and d take the four classes,
    // a repeats its own, and the fifth label e starts again at qnp-d.
    EXPECT_EQ(classes, "qnp-d qnp-d2 qnp-d qnp-d3 qnp-d4 qnp-d ");
    EXPECT_EQ(fig->body.find("y=\"28\""), std::string::npos);  // five labels: no legend
    EXPECT_EQ(occurrences(fig->body, "<rect class=\"qnp-k\""), 1u);
    EXPECT_EQ(occurrences(fig->body, "<path class=\"qnp-m\""), 1u);
    EXPECT_NE(fig->body.find("<g clip-path=\"url(#CLIPID)\">"), std::string::npos);
    EXPECT_EQ(fig->title, "The points of X in the plane");
    EXPECT_EQ(fig->caption,
              "The 6 rows of X as points (first column across, second up), coloured by cls. Squares: Y (1 points). "
              "Star: m0 = (2, 2).");

    // Two distinct labels do get a legend. With w = (0, 2) and b = 4 the line is 2y + 4 = 0, or y
    // = -2, below all three points, and it is still written. The unit on b does not prevent that.
    ctx = context({{"X", "0 0; 1 1; 2 2"}, {"w", "0, 2"}, {"b", "4 m"}}, {out("lab", "[1, -1, 1]")});
    fig = plane_figure(ctx);
    ASSERT_TRUE(fig);
    EXPECT_NE(fig->body.find(">lab -1</text>"), std::string::npos);
    EXPECT_NE(fig->body.find("stroke-dasharray=\"6 4\""), std::string::npos);
    EXPECT_NE(fig->caption.find(" Line: where w.x + b = 0."), std::string::npos);
    // With w = (0, 0) the equation becomes 4 = 0, which no point satisfies, so there is no dashed
    // line, though the caption keeps its sentence.
    ctx = context({{"X", "0 0; 1 1; 2 2"}, {"w", "0, 0"}, {"b", "4"}}, {});
    fig = plane_figure(ctx);
    EXPECT_EQ(fig->body.find("stroke-dasharray"), std::string::npos);
    EXPECT_NE(fig->caption.find(" Line: where w.x + b = 0."), std::string::npos);

    EXPECT_FALSE(plane_figure(context({{"X", "0 0; 1 1"}}, {})));  // two rows: not a points matrix
    // The text has 21 rows, 0 0 followed by 20 more. A second matrix of that size is not drawn as
    // squares, but the points of X still are.
    std::string big21 = "0 0";
    for (int i = 1; i < 21; ++i) big21 += "; " + std::to_string(i) + " 1";
    fig = plane_figure(context({{"X", "0 0; 1 1; 2 2"}, {"Y", big21}}, {}));
    EXPECT_EQ(fig->caption.find("Squares"), std::string::npos);
}

TEST(PlaneFigure, EqualScaleRange) {
    auto [x, y] = equal_scale_axes({0, 2}, {0, 1});
    // The wider data interval sets the scale: 0.58 of its length 2 on either side of the middle
    // gives y a range of 2.32. The x range is then 408/234 times that, about 4.05, so the scales
    // stay equal.
    EXPECT_DOUBLE_EQ(y.max - y.min, 2 * 0.58 * 2);
    EXPECT_DOUBLE_EQ((x.max - x.min) / (y.max - y.min), 408.0 / 234.0);
    // A single point has no extent to scale by, yet it must map to finite coordinates in the
    // middle of the axes.
    auto [x1, y1] = equal_scale_axes({5, 5}, {5, 5});
    EXPECT_NEAR(x1.map(5), 300, 1e-9);
    EXPECT_NEAR(y1.map(5), 161, 1e-9);
    // Neighbouring doubles near 1e300 lie about 1e284 apart, so an ordinary margin vanishes in
    // rounding and would leave min equal to max.
    auto [x2, y2] = equal_scale_axes({1e300, 1e300}, {0, 0});
    EXPECT_LT(x2.min, x2.max);  // the collapsed interval is widened
}

TEST(RootsFigure, EnteredRootsTracesAndCircle) {
    // r3 has text as its real part, so it is passed over without spoiling the figure; the roots
    // after it can still be shown.
    auto ctx = context({{"k", "1"}}, {out("r1", R"({"re": 2, "im": 3})"), out("r2", R"({"re": 2, "im": -3})"),
                                      out("r3", R"({"re": "x", "im": 0})"), out("r4", R"({"re": 0, "im": 0})"),
                                      out("r5", R"({"re": 1, "im": 0})"), out("rho", "1", "", "spectral radius")});
    EvalBudget b = make_budget(model(), "t_plane", std::nullopt, 400, std::nullopt);
    // Holding the elapsed time at zero keeps the machine's speed from affecting the result.
    b.fixed_elapsed_us = 0;
    // Without an axis there is nothing to sweep, so the figure uses only the given outputs and
    // spends no evaluations.
    auto fig = complex_roots_figure(b, ctx, nullptr);
    ASSERT_TRUE(fig);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(fig->title, "The roots in the complex plane");
    EXPECT_EQ(fig->caption, "Your inputs give r1 = 2 + 3i, r2 = 2 - 3i, r4 = 0. Dashed: the unit circle.");
    EXPECT_EQ(occurrences(fig->body, "<circle class=\"qnp-m\""), 3u);
    EXPECT_NE(fig->body.find("stroke-dasharray=\"5 4\""), std::string::npos);

    // Traces: the roots of z^2 + k = 0 as k varies.
    g_answer = [](const InputMap& in) {
        double k = in.at("k").as_number();
        double s = std::sqrt(std::fabs(k));
        Json a = k >= 0 ? *json_parse("{\"re\": 0, \"im\": " + std::to_string(s) + "}") : Json::number(s);
        Json c = k >= 0 ? *json_parse("{\"re\": 0, \"im\": " + std::to_string(-s) + "}") : Json::number(-s);
        return NativeOutcome::solved({{"z1", a}, {"z2", c}}, 0.0);
    };
    // These are the roots at the entered k = 1, matching what g_answer returns there.
    ctx = context({{"k", "1"}}, {out("z1", R"({"re": 0, "im": 1})"), out("z2", R"({"re": 0, "im": -1})")});
    SweepAxis axis;
    axis.symbol = axis.label = "k";
    axis.value = 1;
    // The range reaches 2 to either side of the entered 1, from -1 to 3, so the sweep passes
    // through zero, where the roots turn from real to imaginary.
    axis.symmetric = true;
    EvalBudget b2 = make_budget(model(), "t_plane", std::nullopt, 20, std::nullopt);
    b2.fixed_elapsed_us = 0;
    fig = complex_roots_figure(b2, ctx, &axis);
    ASSERT_TRUE(fig);
    EXPECT_EQ(b2.count, 9u);  // r = 20 gives 9 samples
    EXPECT_NE(fig->body.find("<path class=\"qnp-c\""), std::string::npos);
    EXPECT_NE(fig->body.find("<path class=\"qnp-c2\""), std::string::npos);
    EXPECT_EQ(fig->title, "The roots in the complex plane as k varies");
    EXPECT_EQ(fig->caption,
              "Your inputs give z1 = 0 + 1i, z2 = 0 - 1i. The lines trace each root as k runs from -1 to 3 (the other "
              "inputs as entered).");

    EvalBudget b3 = make_budget(model(), "t_plane", std::nullopt, 400, std::nullopt);
    // A plain number is no complex root, so even with an axis the figure is refused before any
    // evaluation is spent.
    EXPECT_FALSE(complex_roots_figure(b3, context({}, {out("x", "1")}), &axis));
    EXPECT_EQ(b3.count, 0u);
}

}  // namespace
}  // namespace qn
