// Figure drawing primitives, texts, sample grids and the SVG document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "figures.h"
#include "figures_metrics.h"
#include "restrict_warning.h"

namespace qn {
namespace {

TEST(FigureTexts, TruncateAndCase) {
    // Cuts fall between words and before a remark they would leave open.
    struct Cut {
        const char* text;
        size_t n;
        const char* cut;
    } cuts[] = {
        {"abcdefghij", 10, "abcdefghij"},
        {"ab   cdefghij", 8, "ab..."},
        {"Shock wave angle in degrees", 20, "Shock wave angle..."},
        {"f L*/D with the Darcy friction factor f (= 4 times the Fanning one)", 50,
         "f L*/D with the Darcy friction factor f..."},
        {"dddddd", 4, "d..."},
    };
    for (const Cut& c : cuts) EXPECT_EQ(truncate_label(c.text, c.n), c.cut) << c.text;
    // A name keeps its capital and a symbol its case; other first words change.
    struct Case {
        std::string (*change)(std::string_view);
        const char* text;
        const char* changed;
    } cases[] = {
        {upper_first, "", ""},
        {upper_first, "\xC3\xA9lan", "\xC3\x89lan"},
        {upper_first, "\xC3\x9F", "SS"},
        {upper_first, "1st", "1st"},
        {upper_first, "a value", "A value"},
        {upper_first, "f L*/D with the friction factor", "f L*/D with the friction factor"},
        {upper_first, "pH of the water", "pH of the water"},
        {lower_first_if_capitalised, "Number of stages", "number of stages"},
        {lower_first_if_capitalised, "Mach number", "Mach number"},
        {lower_first_if_capitalised, "NACA number", "NACA number"},
        {lower_first_if_capitalised, "A value", "A value"},
        {lower_first_if_capitalised, "CO2 flow", "CO2 flow"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.change(c.text), c.changed) << c.text;
    EXPECT_EQ(strip_paren_suffix("Speed (m/s)"), "Speed");
    EXPECT_EQ(strip_paren_suffix("(m/s)"), "(m/s)");
    EXPECT_EQ(strip_paren_suffix("Area (m^2) (total)"), "Area (m^2)");
    EXPECT_EQ(strip_paren_suffix("Thrust (kN) at sea level"), "Thrust (kN) at sea level");
    EXPECT_EQ(computed_title("The wing loading"), "The wing loading, as computed");
    EXPECT_EQ(computed_title("Stall speed"), "The computed stall speed");
    EXPECT_EQ(computed_title("CL"), "The computed CL");
    EXPECT_EQ(xml_escape("a'&<>\""), "a'&amp;&lt;&gt;&quot;");
    EXPECT_EQ(shorten_tail("abcdefghij", 8), "..efghij");
}

TEST(FigureTexts, SplitNumberUnit) {
    struct Case {
        const char* text;
        bool ok;
        double v;
        const char* unit;
    } cases[] = {{"\xE2\x88\x92" "3.5 m/s", true, -3.5, "m/s"}, {"1e3kg", true, 1000, "kg"}, {"2e", true, 2, "e"},
                 {"12", true, 12, ""}, {".5 m", true, 0.5, "m"}, {"-", false, 0, ""}, {"abc", false, 0, ""},
                 {"1.2.3 m", false, 0, ""}, {"5 /s", false, 0, ""}, {"3 (m)", false, 0, ""}};
    for (const Case& c : cases) {
        auto r = split_number_unit(c.text);
        ASSERT_EQ(r.has_value(), c.ok) << c.text;
        if (r) {
            EXPECT_EQ(r->first, c.v) << c.text;
            EXPECT_EQ(r->second, c.unit) << c.text;
        }
    }
}

TEST(FigureTexts, OutputLineAndSeriesLabel) {
    auto line = [](const char* sym, const char* unit, const char* json) {
        return output_line(RunOutput{sym, unit, "", *json_parse(json)});
    };
    EXPECT_EQ(line("M", "1", "2.5"), "M = 2.5");
    EXPECT_EQ(line("M", "m/s", "2.5"), "M = 2.5 m/s");
    EXPECT_EQ(line("v", "m", "[1,2,3,4,5,6]"), "v = [1, 2, 3, 4, ...] m");
    EXPECT_EQ(line("z", "", R"({"re":1,"im":-2})"), "z = 1 - 2i");
    EXPECT_EQ(line("ok", "", "true"), "ok = yes");
    std::vector<RunOutput> outs{{"CL", "1", "lift coefficient", Json::number(0.5)},
                                {"xs", "m", "", *json_parse("[1,2]")}};
    EXPECT_EQ(series_label(outs, SeriesRef{"CL", std::nullopt}), "Lift coefficient");
    EXPECT_EQ(series_label(outs, SeriesRef{"xs", 0}), "Xs, entry 1 (m)");
    EXPECT_EQ(series_label(outs, SeriesRef{"q", std::nullopt}), "Q");
    EXPECT_FALSE(series_value(outs, SeriesRef{"xs", 3}));
}

TEST(FigureSampling, SpansAndGrids) {
    SweepAxis a;
    a.value = 2;
    EXPECT_EQ(sweep_span(a), std::make_pair(0.5, 3.5));
    EXPECT_EQ(sample_grid(a, 3), (std::vector<double>{0.5, 2, 3.5}));
    SweepAxis i;
    i.integer = true;
    i.value = 3;
    EXPECT_EQ(sweep_span(i), std::make_pair(0.0, 7.0));
    i.value = 12;
    EXPECT_EQ(sweep_span(i), std::make_pair(-8.0, 32.0));
    SweepAxis s;
    s.value = 1;
    s.step = 0.5;
    EXPECT_EQ(sample_grid(s, 5), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(sample_grid(s, 41).size(), 17u);
    SweepAxis b;
    b.value = 2;
    b.min = 10;
    EXPECT_EQ(sweep_span(b), std::make_pair(10.0, 11.0));
    EXPECT_EQ(thin_evenly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5), (std::vector<double>{0, 2, 5, 7, 10}));
    EXPECT_EQ(bisection_order(5), (std::vector<size_t>{0, 4, 2, 1, 3}));
    EXPECT_EQ(bisection_order(2), (std::vector<size_t>{0, 1}));
}

TEST(FigureSampling, SampleInputs) {
    std::vector<NamedInput> in{{"v", InputValue::text("3 m/s")}, {"n", InputValue::integer(2)}};
    SweepAxis a;
    a.symbol = "v";
    a.entered_unit = "m/s";
    EXPECT_EQ(sample_inputs(in, a, 2.5)[0].value, InputValue::text("2.5 m/s"));
    a.entered_unit.clear();
    a.integer = true;
    EXPECT_EQ(sample_inputs(in, a, 2.5)[0].value, InputValue::text("3"));
    EXPECT_EQ(sample_inputs(in, a, -2.5)[0].value, InputValue::text("-3"));
    SweepAxis e;
    e.symbol = "v";
    e.element = 1;
    e.elements = {1, 2, 3};
    EXPECT_EQ(sample_inputs(in, e, 9)[0].value, InputValue::text("1.0, 9.0, 3.0"));
    e.matrix_columns = 2;
    EXPECT_EQ(sample_inputs(in, e, 9)[0].value, InputValue::text("1.0 9.0; 3.0"));
    SweepAxis t;
    t.symbol = "v";
    t.templ = "batch 12 of 40";
    t.number_span = {6, 8};
    EXPECT_EQ(sample_inputs(in, t, 15.4)[0].value, InputValue::text("batch 15 of 40"));
    EXPECT_EQ(sample_inputs(in, t, 15.4)[1], in[1]);
}

TEST(FigureDrawing, Ticks) {
    auto ticks = nice_ticks(PlotAxis{0, 10, 0, 1, false});
    EXPECT_EQ(ticks, (std::vector<double>{0, 2, 4, 6, 8, 10}));
    auto sym = nice_ticks(PlotAxis{-0.3, 0.3, 0, 1, false});
    ASSERT_EQ(sym.size(), 6u);
    EXPECT_EQ(sym[2], 0.0);
    EXPECT_EQ(nice_ticks(PlotAxis{1, 1e6, 0, 1, true}), (std::vector<double>{1, 100, 1e4, 1e6}));
    auto geo = nice_ticks(PlotAxis{2, 9, 0, 1, true});
    ASSERT_EQ(geo.size(), 1u);
    EXPECT_NEAR(geo[0], std::sqrt(4.5) * 2, 1e-12);
}

TEST(FigureDrawing, PathDataBreaksAndJumps) {
    PlotAxis x{0, 2, 96, 504, false}, y{-1000, 1000, 278, 44, false};
    std::vector<PlotPoint> pts{{true, 0, 1}, {false, 0, 0}, {true, 1, 2}, {true, 2, 3}};
    std::string d = path_data(pts, x, y);
    EXPECT_EQ(d.substr(0, 1), "M");
    EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2);
    EXPECT_EQ(std::count(d.begin(), d.end(), 'L'), 1);
    EXPECT_NE(d.back(), ' ');
    std::vector<PlotPoint> jump{{true, 0, 1000}, {true, 1, -1000}};
    std::string j = path_data(jump, x, y);
    EXPECT_EQ(std::count(j.begin(), j.end(), 'M'), 2);
}

TEST(FigureDrawing, LinePlotDiscreteRangeAndLegend) {
    std::string out;
    PlotSeries a{"alpha", {{true, 1, 1}, {true, 2, 2}, {true, 3, 3}}};
    line_plot(out, {a}, {}, 1, 3, "x", "y", Marker{}, {}, "", true, false);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'c') > 0, true);
    EXPECT_NE(out.find("<circle class=\"qnp-d\""), std::string::npos);
    EXPECT_EQ(out.find("qnp-lt"), std::string::npos);  // one series: no legend
    std::string two;
    PlotSeries b{"beta", {{true, 1, 2}, {true, 2, 3}}};
    line_plot(two, {a, b}, {}, 1, 3, "x", "y", Marker{true, 2, 2}, {"marker"}, "", false, false);
    EXPECT_NE(two.find("<rect class=\"qnp-d2\""), std::string::npos);  // the swatch in the line's own colour
    EXPECT_NE(two.find("clip-path=\"url(#CLIPID)\""), std::string::npos);
    EXPECT_NE(two.find("<circle class=\"qnp-mc\""), std::string::npos);
    // A series lying on another is drawn once and named with it.
    std::string same;
    PlotSeries a2{"alpha_eas", a.points};
    line_plot(same, {a, a2}, {}, 1, 3, "x", "y", Marker{}, {}, "", false, false);
    EXPECT_EQ(same.find("qnp-c2"), std::string::npos);
    EXPECT_NE(same.find(">alpha = alpha_eas</text>"), std::string::npos) << same;
}

TEST(FigureDrawing, NearlyCoincidentSeriesAreNamedTogether) {
    // One line under both names only when the values read the same to the four digits shown at
    // every sample (and lie on one another as drawn); a shown digit apart anywhere: two lines,
    // however close they come on the plot.
    struct Row {
        const char* what;
        double (*other)(double y, int i);  // H at sample i, h being y
        const char* legend;               // the joined name, or none: drawn apart
        bool dashed = false;              // drawn apart, the second line dashed over the first
    } rows[] = {
        {"equal", [](double y, int) { return y; }, "h = H"},
        {"a part in 1e13 apart", [](double y, int) { return y * (1 + 1e-13); }, "h = H"},
        {"a part in 1e5 apart", [](double y, int) { return y * (1 + 1e-5); }, "h \u2248 H"},
        {"a few tenths apart, past the shown digits", [](double y, int i) { return y + (i % 2) * 0.3; }, "h \u2248 H"},
        // Apart in a shown digit yet within a line width of each other: the second dashed.
        {"one shown digit apart at odd samples", [](double y, int i) { return y - (i % 2) * 20.0; }, nullptr, true},
        {"one shown digit apart at one sample", [](double y, int i) { return i == 7 ? y + 10.0 : y; }, nullptr, true},
        {"a tenth of the plot apart", [](double y, int) { return y + 2000.0; }, nullptr},
        // The worked propellant example: m0 = mp + 1000 kg, 4 px apart where the curve is steep.
        {"a constant 1000 under values of 5e4", [](double y, int) { return y + 1000.0; }, nullptr},
    };
    for (const Row& r : rows) {
        std::string out;
        PlotSeries a{"h", {}}, b{"H", {}};
        for (int i = 0; i <= 20; ++i) {
            double y = i == 0 ? 50000.0 : 1000.0 * i + 1234.0;
            a.points.push_back({true, double(i), y});
            b.points.push_back({true, double(i), r.other(y, i)});
        }
        line_plot(out, {a, b}, {}, 0, 20, "x", "y", Marker{}, {}, "", false, false);
        if (r.legend) {
            EXPECT_NE(out.find(std::string(">") + r.legend + "</text>"), std::string::npos) << r.what;
            EXPECT_EQ(out.find("qnp-c2"), std::string::npos) << r.what;
        } else {
            EXPECT_NE(out.find("qnp-c2"), std::string::npos) << r.what;
            EXPECT_EQ(out.find("\u2248"), std::string::npos) << r.what;
            EXPECT_NE(out.find(">h</text>"), std::string::npos) << r.what;
        }
        EXPECT_EQ(out.find("stroke-dasharray") != std::string::npos, r.dashed) << r.what;
    }
    // Two steep curves running together at one end only: the second dashed there too.
    {
        PlotSeries mp{"mp", {}}, m0{"m0", {}};
        for (int i = 0; i <= 40; ++i) {
            double y = 5e4 / (1 + 0.4 * i);
            mp.points.push_back({true, double(i), y});
            m0.points.push_back({true, double(i), y + 1000});
        }
        std::string out;
        line_plot(out, {mp, m0}, {}, 0, 40, "x", "y", Marker{}, {}, "", false, false);
        EXPECT_NE(out.find("<path class=\"qnp-c2\" stroke-dasharray="), std::string::npos) << out;
    }
    std::string apart;
    PlotSeries a{"h", {{true, 0, 0}, {true, 1, 100}}}, b{"H", {{true, 0, 0}, {true, 1, 95}}};
    line_plot(apart, {a, b}, {}, 0, 1, "x", "y", Marker{}, {}, "", false, false);
    EXPECT_NE(apart.find("qnp-c2"), std::string::npos);
}

TEST(FigureDrawing, LogarithmicScaleOnlyWhereALinearOneCrowds) {
    // A growth over decades goes on a logarithmic scale; a value running down to nearly zero stays linear.
    PlotSeries growth{"p0_p", {}}, fall{"RC", {}};
    for (int i = 0; i <= 30; ++i) {
        growth.points.push_back({true, double(i), std::exp(0.35 * i)});
        fall.points.push_back({true, double(i), 10.0 * (30 - i) + 1e-3});
    }
    auto log_y = [](const std::string& out) {  // decade ticks
        return out.find(">1</text>") != std::string::npos && out.find(">10</text>") != std::string::npos &&
               out.find(">100</text>") != std::string::npos;
    };
    std::string a, b;
    line_plot(a, {growth}, {}, 0, 30, "x", "y", Marker{}, {}, "", false, false);
    line_plot(b, {fall}, {}, 0, 30, "x", "y", Marker{}, {}, "", false, false);
    EXPECT_TRUE(log_y(a)) << a;
    EXPECT_FALSE(log_y(b)) << b;
}

TEST(FigureDrawing, LinesBreakWhereTheAnswerJumps) {
    auto gaps = [](const std::vector<PlotPoint>& p) {
        return std::count_if(p.begin(), p.end(), [](const PlotPoint& q) { return !q.defined; });
    };
    // Two branches (270 and 90) met across an undefined point: broken once, between them.
    std::vector<PlotPoint> lambert;
    for (int i = 0; i < 10; ++i) lambert.push_back({true, double(i), i < 4 ? 270.0 + 0.1 * i : 90.0 - 0.1 * i});
    auto broken = broken_at_jumps(lambert);
    EXPECT_EQ(gaps(broken), 1);
    EXPECT_EQ(broken.size(), lambert.size() + 1);
    EXPECT_FALSE(broken[4].defined);
    // Smooth curves, steep ones and a flat line are left whole.
    std::vector<PlotPoint> steep, flat;
    for (int i = 0; i < 12; ++i) {
        steep.push_back({true, double(i), std::exp(0.8 * i)});
        flat.push_back({true, double(i), 5.0});
    }
    EXPECT_EQ(gaps(broken_at_jumps(steep)), 0);
    EXPECT_EQ(gaps(broken_at_jumps(flat)), 0);
    // Random monotone walks with small steps never break.
    uint64_t seed = 7;
    for (int run = 0; run < 50; ++run) {
        std::vector<PlotPoint> walk;
        double y = 0;
        for (int i = 0; i < 30; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            y += 1.0 + double(seed >> 40) / double(1ULL << 24);
            walk.push_back({true, double(i), y});
        }
        EXPECT_EQ(gaps(broken_at_jumps(walk)), 0) << run;
    }
}

TEST(FigureDrawing, SteepCurvesJoinedAndBranchJumpsBroken) {
    // A step is a jump between branches only when the curve's own trend does not lead into it: a
    // curve steepening towards the step in its direction (a pole near the start or end of the
    // sweep, a steep rise inside it) stays whole; a step against the trend, or out of a gentle
    // run, is broken.
    auto grid = [](double first, int n, double h, double (*f)(double)) {
        std::vector<PlotPoint> p{{true, first, f(first)}};
        for (int i = 1; i < n; ++i) p.push_back({true, first + h * i, f(first + h * i)});
        return p;
    };
    auto ends_at = [](std::vector<PlotPoint> p, double x, double y) {  // one more point at the end
        p.push_back({true, x, y});
        return p;
    };
    auto inv_sq = [](double x) { return 1e4 / (x * x); };
    auto inv_sqrt = [](double x) { return 1 / std::sqrt(x); };
    auto ln = [](double x) { return std::log(x); };
    auto flat = [](double) { return 5.0; };
    auto slope = [](double x) { return 2 * x; };
    struct Row {
        const char* what;
        std::vector<PlotPoint> points;
        int gaps;
    } rows[] = {
        {"1/V^2 from V = 0.05", grid(0.05, 41, 0.25, inv_sq), 0},
        {"1/V^2 from V = 5e-5", grid(5e-5, 41, 0.25, inv_sq), 0},
        {"1/V^2 from V = 5e-9", grid(5e-9, 41, 0.25, inv_sq), 0},
        {"1/sqrt(T) from T = 3e-4", grid(3e-4, 41, 0.25, inv_sqrt), 0},
        {"log from 1e-6 (rising into the sweep)", grid(1e-6, 41, 0.25, ln), 0},
        {"-1/V^2 up to V = -0.05 at the end", grid(-10.05, 41, 0.25, [](double x) { return -1e4 / (x * x); }), 0},
        {"a steep rise inside", grid(-5, 41, 0.25, [](double x) { return std::tanh(3 * x); }), 0},
        {"flat, then up to another flat branch", grid(-5, 20, 0.5, [](double x) { return x < 0 ? 5.0 : 90.0; }), 1},
        {"a rising line, then up to another", grid(-5, 20, 0.5, [](double x) { return x < 0 ? x : 100 + x; }), 1},
        {"rising to 270, then down to 90", grid(0, 10, 1, [](double x) { return x < 4 ? 270 + 0.1 * x : 90 - 0.1 * x; }), 1},
        {"the first point on a branch of its own", [&] {
             auto p = grid(0, 20, 1, flat);
             p[0].y = 500;
             return p;
         }(), 1},
        {"the last point on a branch of its own", ends_at(grid(0, 20, 1, slope), 20, -300), 1},
        {"falling from a pole, then a jump up against it", ends_at(grid(0.05, 20, 0.25, inv_sq), 5.1, 4e6), 1},
    };
    for (const Row& r : rows) {
        auto broken = broken_at_jumps(r.points);
        int gaps = static_cast<int>(std::count_if(broken.begin(), broken.end(), [](const PlotPoint& q) { return !q.defined; }));
        EXPECT_EQ(gaps, r.gaps) << r.what;
    }
}

TEST(FigureDrawing, JumpsJudgedBySlopeWhereTheEnteredValueStandsBetweenGridPoints) {
    // A sweep's grid with the entered value put in it, next to a grid point: the short step to
    // that point is as steep as the curve there, and the long step before it no jump for being
    // longer. A steep continuous curve stays one line, not a lone first sample and the rest; a
    // jump between branches, or across a pole, is broken wherever the entered value stands.
    auto with_entered = [](double first, int n, double h, double entered, double (*f)(double)) {
        std::vector<PlotPoint> p;
        for (int i = 0; i < n; ++i) p.push_back({true, first + h * i, f(first + h * i)});
        p.push_back({true, entered, f(entered)});
        std::sort(p.begin(), p.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });
        return p;
    };
    auto inv = [](double x) { return 1e4 / x; };
    auto inv_sq = [](double x) { return 1e3 / (x * x); };
    auto branches = [](double x) { return x < 2 ? 5.0 : 90.0; };
    auto lone_first = [](double x) { return x < 0.1 ? 500.0 : 5.0; };
    auto pole = [](double x) { return 1 / (x - 2.1); };
    auto pole_mid = [](double x) { return 1 / (x - 2.125); };
    struct Row {
        const char* what;
        std::vector<PlotPoint> points;
        bool log_x;
        int gaps;
    } rows[] = {
        // Time to climb over the rate of climb, 1/x, from 0.2625 with 0.5 entered.
        {"1/x from 0.2625, 0.5 beside 0.525", with_entered(0.2625, 40, 0.2625, 0.5, inv), false, 0},
        // Lift coefficient and induced drag over the airspeed, 1/V^2.
        {"1/V^2 from 0.2625, 0.5 beside 0.525", with_entered(0.2625, 40, 0.2625, 0.5, inv_sq), false, 0},
        {"1/V^2 from 0.265, 0.6 after 0.53", with_entered(0.265, 40, 0.265, 0.6, inv_sq), false, 0},
        {"1/V^2 from 0.265, 0.3 beside the first point", with_entered(0.265, 40, 0.265, 0.3, inv_sq), false, 0},
        {"1/V^2 from 1e-3 on a logarithmic axis, 0.0104 beside a point",
         [&] {
             std::vector<PlotPoint> p;
             for (int i = 0; i < 40; ++i) p.push_back({true, 1e-3 * std::pow(1e3, i / 39.0), inv_sq(1e-3 * std::pow(1e3, i / 39.0))});
             p.push_back({true, 0.0104, inv_sq(0.0104)});
             std::sort(p.begin(), p.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });
             return p;
         }(),
         true, 0},
        {"two branches, the entered value just before the jump", with_entered(0, 20, 0.25, 1.999, branches), false, 1},
        {"two branches, the entered value just after the jump", with_entered(0, 20, 0.25, 2.001, branches), false, 1},
        {"two branches, the entered value beside the point before", with_entered(0, 20, 0.25, 1.76, branches), false, 1},
        {"the first sample on a branch of its own, the entered value beside the next",
         with_entered(0, 20, 0.25, 0.26, lone_first), false, 1},
        // A pole inside the sweep: the steps beside it are steep too, but run the other way.
        {"1/(x - 2.1), the entered value beside the pole", with_entered(0, 21, 0.25, 2.05, pole), false, 1},
        {"1/(x - 2.125), midway between two samples", with_entered(0, 21, 0.25, 3, pole_mid), false, 1},
        {"tan x across pi/2", with_entered(0, 41, 0.1, 1.55, [](double x) { return std::tan(x); }), false, 1},
    };
    for (const Row& r : rows) {
        auto broken = broken_at_jumps(r.points, r.log_x);
        int gaps = static_cast<int>(std::count_if(broken.begin(), broken.end(), [](const PlotPoint& q) { return !q.defined; }));
        EXPECT_EQ(gaps, r.gaps) << r.what;
    }
}

TEST(FigureDrawing, ASampleCutOffFromBothNeighboursIsADot) {
    // Twenty samples draw no dots, but one with no answer on either side would vanish.
    PlotSeries s{"y", {}};
    for (int i = 0; i < 20; ++i) s.points.push_back({i != 9 && i != 11, double(i), double(i)});
    std::string out;
    line_plot(out, {s}, {}, 0, 19, "x", "y", Marker{true, 10, 10}, {"y = 10"}, "", false, false);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'M'), 3) << out;
    size_t dot = out.find("<circle class=\"qnp-d\"");
    ASSERT_NE(dot, std::string::npos) << out;
    EXPECT_EQ(out.find("<circle class=\"qnp-d\"", dot + 1), std::string::npos) << out;
    size_t ring = out.find("<circle class=\"qnp-mc\"");
    ASSERT_NE(ring, std::string::npos);
    auto cx = [&](size_t at) { return out.substr(out.find("cx=", at), 12); };
    EXPECT_EQ(cx(dot), cx(ring));
}

TEST(FigureDrawing, MarkerTextStaysOffTheCurves) {
    // Asked for a clear place only, a text goes to a spot no curve crosses, or nowhere.
    std::vector<std::vector<std::pair<double, double>>> curves{{{96, 100}, {504, 100}}};
    std::vector<TextSpot> spots{{110, 104, "start"}, {110, 200, "start"}};
    std::string out;
    ASSERT_TRUE(place_text(out, "qnp-mk", "F = 750 N", spots, kPlotArea, curves, true));
    EXPECT_NE(out.find("y=\"200.0\""), std::string::npos) << out;
    // It stands on a ground of the card's colour, drawn before it, so no grid line runs through it;
    // other texts have none.
    EXPECT_EQ(out.find("<rect class=\"qnp-mb\" x=\"108.0\""), 0u) << out;
    EXPECT_LT(out.find("<rect class=\"qnp-mb\""), out.find("<text class=\"qnp-mk\""));
    std::string tick;
    ASSERT_TRUE(place_text(tick, "qnp-t", "750", spots, kPlotArea, curves, true));
    EXPECT_EQ(tick.find("<rect"), std::string::npos);
    std::string none;
    EXPECT_FALSE(place_text(none, "qnp-mk", "F = 750 N", {spots[0]}, kPlotArea, curves, true));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(place_text(none, "qnp-mk", "F = 750 N", {spots[0]}, kPlotArea, curves));  // else the fewest crossings
    // Two lines across the box: the marker's text still finds a row between them.
    PlotSeries f{"F", {}}, p{"F_pressure", {}};
    for (int i = 0; i <= 20; ++i) {
        f.points.push_back({true, double(i), 800.0 - 5.0 * i});
        p.points.push_back({true, double(i), 50.0 - 9.0 * i});
    }
    std::string plot;
    line_plot(plot, {f, p}, {}, 0, 20, "x", "y", Marker{true, 10, 750}, {"F = 750 N at pa = 1e+05 Pa"}, "", false, false);
    EXPECT_NE(plot.find(">F = 750 N at pa = 1e+05 Pa</text>"), std::string::npos);
}

TEST(FigureDrawing, MarkerTextRoundsItsInputBeforeLeavingItOut) {
    // A dip to the bottom near each side crosses every row there, so a text nearly as wide as
    // the box finds no clear place. The texts are tried in the order given, the input as entered,
    // then rounded; one with the input rounded, placed clear, goes before the answer alone.
    PlotSeries s{"y", {}};
    for (int i = 0; i <= 8; ++i) s.points.push_back({true, double(i), i == 1 || i == 7 ? 0.0 : 100.0});
    const std::string whole = "y = 100 at x = 4.000000000000000888178",
                      rounded = "y = 100 at x \u2248 4.000", too_wide = whole + "41999999999";
    const TextFont f = class_font("qnp-mk");
    ASSERT_LT(text_width(f, whole), 400);
    ASSERT_GT(text_width(f, too_wide), 400);
    struct Row {
        const char* what;
        std::vector<std::string> labels;
        std::string written;
    } rows[] = {
        {"the whole text fits, but not clear of the curve", {whole, rounded}, rounded},
        {"the whole text is too wide", {too_wide, rounded}, rounded},
        {"no rounded text given: the answer alone", {whole}, "y = 100"},
        {"room for the whole text", {"y = 100 at x = 4.5", "y = 100 at x \u2248 4"}, "y = 100 at x = 4.5"},
    };
    for (const Row& r : rows) {
        std::string out;
        line_plot(out, {s}, {}, 0, 8, "x", "y", Marker{true, 4, 100}, r.labels, "", false, false);
        EXPECT_NE(out.find(">" + r.written + "</text>"), std::string::npos) << r.what << "\n" << out;
    }
}

QN_RESTRICT_WARNING_OFF
TEST(FigureDrawing, BarChartHighlightAndLogAxis) {
    std::string out;
    bar_chart(out, {"a", "b", "c"}, {BarSeries{"s", {1.0, 2.0, 3.0}}}, {1}, "", "y", "");
    EXPECT_EQ(out.find("<rect class=\"qnp-b4\"") < out.find("<rect class=\"qnp-b\" "), true);
    std::string lg;
    bar_chart(lg, {"a", "b", "c"}, {BarSeries{"s", {2.0, 50000.0, 7.0}}}, {}, "", "", "");
    EXPECT_NE(lg.find(">1e+04</text>"), std::string::npos) << lg;  // logarithmic value axis: decade ticks
    // Values a hundredfold apart (worked, random and extreme): a logarithmic axis, and every value
    // label above its bar and below the frame's top.
    uint64_t seed = 11;
    std::vector<std::vector<double>> cases{{21, 42440, 2021, 535.9}, {0.3876, 116.5, 20.39, 5.714, 0.003045, 129.2},
                                           {5, 3.9e-6}, {1e-300, 1e300}};
    for (int run = 0; run < 30; ++run) {
        std::vector<double> v;
        for (int k = 0; k < 2 + run % 5; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            v.push_back(std::pow(10.0, double(seed >> 40) / double(1ULL << 24) * 8 - 3));
        }
        v.push_back(v.front() * 150);
        cases.push_back(v);
    }
    for (const auto& v : cases) {
        std::vector<std::string> cats;
        std::vector<std::optional<double>> vals;
        for (size_t k = 0; k < v.size(); ++k) cats.push_back("c" + std::to_string(k)), vals.push_back(v[k]);
        std::string out;
        bar_chart(out, cats, {BarSeries{"s", vals}}, {}, "", "y", "");
        size_t labels = 0;
        for (const TextBox& t : svg_text_boxes(out))
            if (t.cls == "qnp-bt") {
                ++labels;
                EXPECT_GE(t.y0, 44.0) << t.text;
            }
        if (v.size() <= 4) { EXPECT_EQ(labels, v.size()) << v.front(); }  // wider bars: every value labelled
    }
    // Value labels in one notation.
    std::string esc;
    bar_chart(esc, {"v_esc", "v_circ", "dv"}, {BarSeries{"s", {11180.4, 7905.2, 3275.0}}}, {}, "", "y", "");
    size_t with_e = 0, plain = 0;
    for (const TextBox& t : svg_text_boxes(esc))
        if (t.cls == "qnp-bt") (t.text.find('e') != std::string::npos ? with_e : plain)++;
    EXPECT_EQ(with_e + plain, 3u);
    EXPECT_TRUE(with_e == 0 || plain == 0) << esc;
    std::string none;
    bar_chart(none, {}, {}, {}, "", "", "");
    EXPECT_TRUE(none.empty());
    bar_chart(none, {"a", "b"}, {BarSeries{"s", {0.0, 0.0}}}, {}, "", "y", "");  // all zero: nothing to show
    EXPECT_TRUE(none.empty());
}
QN_RESTRICT_WARNING_ON

TEST(FigureDrawing, MarkerTextBesideItsMarkerAcrossABreak) {
    // Two branches with a gap between them (the transfer angle's 270 and 90): nothing is drawn
    // across the gap, so the marker's text may stand beside its marker rather than in a far
    // corner by the other branch.
    PlotSeries s{"dtheta", {}};
    for (int i = 0; i < 20; ++i) s.points.push_back(i == 4 ? PlotPoint{} : PlotPoint{true, double(i), i < 4 ? 270.0 : 90.0});
    s.points[4].x = 4;
    std::string out;
    line_plot(out, {s}, {}, 0, 19, "x", "y", Marker{true, 10, 90}, {"dtheta = 90 deg at r1[1] = 7000 km"}, "", false, false);
    std::vector<TextBox> boxes = svg_text_boxes(out);
    auto text = std::find_if(boxes.begin(), boxes.end(), [](const TextBox& b) { return b.cls == "qnp-mk"; });
    ASSERT_NE(text, boxes.end()) << out;
    const double marker_y = 278 - 234 * 0.06 / 1.12;  // the lower branch, 6 % above the bottom of the range
    EXPECT_LT(std::fabs(text->y1 - marker_y), 40) << out;
}

TEST(FigureDrawing, TickLabelUnderTheMarkerRingIsDropped) {
    PlotSeries s{"h", {}};
    for (int i = 0; i <= 10; ++i) s.points.push_back({true, 100.0 * i, 120.0 * i});
    struct Row {
        const char* what;
        Marker marker;
        bool zero_y_label;  // the y axis still labels its 0 tick
    } rows[] = {
        {"a marker in the corner of the frame", Marker{true, 0, 0}, false},
        {"a marker in the middle", Marker{true, 500, 600}, true},
    };
    for (const Row& r : rows) {
        std::string out;
        line_plot(out, {s}, {}, 0, 1000, "x", "y", r.marker, {"h = 0 m"}, "", false, false);
        EXPECT_EQ(out.find("text-anchor=\"end\">0</text>") != std::string::npos, r.zero_y_label) << r.what;
        EXPECT_NE(out.find(">200</text>"), std::string::npos) << r.what;  // the others stay
    }
}

TEST(FigureDrawing, ACurveCutOffByTheRangeIsReported) {
    // One value far above the rest: the range keeps the others readable and reports the cut.
    PlotSeries spike{"m0", {}}, plain{"m0", {}};
    for (int i = 0; i < 20; ++i) {
        spike.points.push_back({true, double(i), i == 0 ? 6.3e6 : 1e5 + 1e4 * i});
        plain.points.push_back({true, double(i), 1e5 + 1e4 * i});
    }
    std::string a, b;
    PlotCut cut = line_plot(a, {spike}, {}, 0, 19, "x", "y", Marker{}, {}, "", false, false);
    ASSERT_EQ(cut.above.size(), 1u);
    EXPECT_EQ(cut.above[0].name, "m0");
    EXPECT_EQ(cut.above[0].value, 6.3e6);
    EXPECT_TRUE(cut.below.empty());
    cut = line_plot(b, {plain}, {}, 0, 19, "x", "y", Marker{}, {}, "", false, false);
    EXPECT_TRUE(cut.above.empty() && cut.below.empty());
}

TEST(FigureTexts, QuantityNamesLoseInputHintsAndKeepOneUnit) {
    struct Row {
        const char* meaning;
        const char* name;
        const char* words_unit;
    } rows[] = {
        {"aircraft weight (N, kN, lbf)", "aircraft weight", ""},
        {"bank angle (deg)", "bank angle", ""},
        {"direction the wind blows from (deg true)", "direction the wind blows from", ""},
        {"airspeed along the glide path (optional)", "airspeed along the glide path", ""},
        {"atmospheric scale height (default 7.2 km)", "atmospheric scale height", ""},
        {"geometric altitude (m, km, ft), 0 to 1000 km", "geometric altitude", ""},
        {"Mach number (0.05 to 10)", "Mach number", ""},
        {"nozzle exit pressure (> 0)", "nozzle exit pressure", ""},
        {"optimal mass ratio of each stage (list)", "optimal mass ratio of each stage", ""},
        {"shock wave angle in degrees", "shock wave angle", "deg"},
        {"node drift rate in degrees per day (negative = westward regression)", "node drift rate", "deg/day"},
        {"specific impulse of each stage in seconds, bottom stage first", "specific impulse of each stage", "s"},
        {"pitot (total) pressure measured by the probe", "pitot (total) pressure measured by the probe", ""},
        {"change in velocity", "change in velocity", ""},
        {"incompressible minimum pressure coefficient (negative)", "incompressible minimum pressure coefficient", ""},
        // A unit as a part of its own after a comma, and "per <unit>" as the reciprocal unit.
        {"Earth central angle to the coverage edge, degrees", "Earth central angle to the coverage edge", "deg"},
        {"wind correction angle, degrees (positive = right of course)", "wind correction angle", "deg"},
        {"glide angle below the horizon, in degrees", "glide angle below the horizon", "deg"},
        {"tail lift-curve slope (per rad)", "tail lift-curve slope", "1/rad"},
        {"section lift-curve slope per radian (default 2 pi)", "section lift-curve slope", "1/rad"},
        {"fuel burnt per engine", "fuel burnt per engine", ""},
        {"stall speed in knots", "stall speed", "kt"},
        {"pressure altitude in feet", "pressure altitude", "ft"},
        {"lift, drag and side force", "lift, drag and side force", ""},
        // A compound unit written as a unit, after a comma or "in".
        {"ballistic coefficient as weight per drag area, lbf/ft^2", "ballistic coefficient as weight per drag area", "lbf/ft^2"},
        {"wing loading as mass per area, kg/m^2", "wing loading as mass per area", "kg/m^2"},
        {"wing loading in lbf/ft^2", "wing loading", "lbf/ft^2"},
        {"area ratio A/A* (A* = sonic throat area)", "area ratio A/A* (A* = sonic throat area)", ""},
        {"structural coefficient ms/(ms + mp) of every stage", "structural coefficient ms/(ms + mp) of every stage", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(quantity_name(r.meaning), r.name) << r.meaning;
        EXPECT_EQ(words_unit(r.meaning), r.words_unit) << r.meaning;
    }
}

TEST(FigureTexts, ChoiceNamesAndEntryNames) {
    struct Row {
        const char* meaning;
        std::vector<std::string> choices;
        const char* name;
    } rows[] = {
        {"Which branch: subsonic or supersonic", {"subsonic", "supersonic"}, "branch"},
        {"compressibility correction: prandtl-glauert or karman-tsien", {"prandtl-glauert", "karman-tsien"},
         "compressibility correction"},
        {"weak (default) or strong shock solution", {"weak", "strong"}, "shock solution"},
        {"Prograde (default) or retrograde transfer", {"prograde", "retrograde"}, "transfer"},
        {"gas model", {"ideal", "real"}, "gas model"},
        {"ideal or real", {"ideal", "real"}, "ideal or real"},  // nothing but the choices: the text itself
    };
    for (const Row& r : rows) EXPECT_EQ(choice_name(r.meaning, r.choices), r.name) << r.meaning;
    EXPECT_EQ(entry_name("specific impulse of each stage in seconds"), "stage");
    EXPECT_EQ(entry_name("arrival position vector"), "component");
    EXPECT_EQ(entry_name("list of masses"), "");
}

TEST(FigureMetrics, CutTitlesNeverEndInsideAParenthesis) {
    const TextFont f = class_font("qnp-l");
    std::string t = fit_text_end("Aircraft weight (N, kN, lbf) at the start", f, text_width(f, "Aircraft weight (N, kN"));
    EXPECT_EQ(t, "Aircraft weight\u2026");
    // A unit in words stays whole when the title is shortened.
    std::string s = fit_text("Node drift rate of the orbit plane (degrees per day)", f, 260);
    EXPECT_NE(s.find("(degrees per day)"), std::string::npos) << s;
    // Cut between words where that keeps half the room.
    const std::string long_title = "Perigee rotation rate of the line of apsides (deg/day)";
    std::string w = fit_text(long_title, f, 220);
    EXPECT_NE(w.find(" (deg/day)"), std::string::npos) << w;
    size_t cut = w.find("\u2026");
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(long_title.compare(0, cut, w, 0, cut), 0) << w;
    EXPECT_EQ(long_title[cut], ' ') << w;  // the cut ends a whole word
}

TEST(FigureMetrics, YTitlesStayWordsAndShrinkBeforeTheyAreCut) {
    // A title in words is written whole, at a smaller size where it needs to be; cut (its unit
    // kept) only when even 11 px does not hold it. It never turns into the symbol.
    // Before it is cut it drops its remarks and qualifying tail, then takes two lines.
    struct Row {
        const char* title;
        double size;          // 0: cut at 11 px
        const char* written;  // null: the title itself
    } rows[] = {
        {"Density (kg/m^3)", 15, nullptr},
        {"Ideal propulsive efficiency", 15, nullptr},
        {"Sun-synchronous inclination (deg)", 12, nullptr},
        {"Stagnation-to-static pressure ratio", 11, nullptr},
        {"Perigee altitude (or the altitude of a circular orbit) (m)", 15, "Perigee altitude (m)"},
        {"f L*/D with the Darcy friction factor f (= 4 times the Fanning factor)", 11, "f L*/D with the Darcy friction factor f"},
        {"f L*/D with the Darcy friction factor f, the factor four times the Fanning factor", 15, "f L*/D"},
        {"Altitude of the orbit, entry 3 (or the altitude of a circular orbit) (m)", 12, "Altitude of the orbit, entry 3 (m)"},
        {"Pitching-moment slope about the cg (1/rad)", 15, "Pitching-moment slope\nabout the cg (1/rad)"},
        {"Earth central angle to the coverage edge (deg)", 15, "Earth central angle to\nthe coverage edge (deg)"},
        {"Perigee rotation rate of the line of apsides seen from the Earth as it turns (deg/day)", 0, nullptr},
    };
    for (const Row& r : rows) {
        auto [text, size] = y_title_fitted(r.title);
        if (r.size > 0) {
            EXPECT_EQ(text, r.written ? r.written : r.title);
            EXPECT_EQ(size, r.size) << r.title;
        } else {
            EXPECT_EQ(size, 11) << r.title;
            EXPECT_NE(text.find("\u2026"), std::string::npos) << text;
            EXPECT_EQ(text.substr(text.rfind(" (")), std::string(r.title).substr(std::string(r.title).rfind(" ("))) << text;
        }
    }
    // Two lines, sized as one and drawn side by side.
    auto [two, two_size] = y_title_fitted("Vertical speed at burnout \u2248\nideal delta-v (no gravity) (m/s)");
    EXPECT_EQ(two, "Vertical speed at burnout \u2248\nideal delta-v (no gravity) (m/s)");
    EXPECT_EQ(two_size, 13);
    std::string lines;
    axes_frame(lines, std::nullopt, PlotAxis{0, 1, 278, 44, false}, "", two, "");
    EXPECT_NE(lines.find("translate(15,161.0) rotate(-90)\" text-anchor=\"middle\" style=\"font-size:13px\">Vertical speed at burnout \u2248</text>"), std::string::npos) << lines;
    EXPECT_NE(lines.find("translate(31,161.0)"), std::string::npos) << lines;
    std::string out;
    axes_frame(out, std::nullopt, PlotAxis{0, 1, 278, 44, false}, "", "Sun-synchronous inclination (deg)", "");
    EXPECT_NE(out.find("style=\"font-size:12px\">Sun-synchronous inclination (deg)</text>"), std::string::npos) << out;
}

TEST(FigureMetrics, QuantityNamesWithoutTheirFormulas) {
    struct Row {
        const char* name;
        const char* words;
    } rows[] = {
        {"ballistic coefficient m/(CD A)", "ballistic coefficient"},
        {"characteristic velocity c*", "characteristic velocity"},
        {"ideal propulsive efficiency T V/P", "ideal propulsive efficiency"},
        {"stagnation-to-static pressure ratio p0/p", "stagnation-to-static pressure ratio"},
        {"Mach number M2", "Mach number"},
        {"overall payload fraction m_payload/m0", "overall payload fraction"},
        // Words to the end, or nothing but a formula: unchanged.
        {"Mach number downstream", "Mach number downstream"},
        {"Reynolds number Re", "Reynolds number Re"},
        {"lift-to-drag ratio", "lift-to-drag ratio"},
        {"T0/T0*", "T0/T0*"},
        {"thrust (constant during the roll)", "thrust (constant during the roll)"},
        {"burnout mass (dry mass plus payload)", "burnout mass (dry mass plus payload)"},
        {"drag D (at 2 g)", "drag D (at 2 g)"},
        {"ratio (a/b) q_r", "ratio (a/b)"},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(words_of_name(r.name), r.words) << r.name;
    std::vector<RunOutput> outs{{"c_star", "m/s", "characteristic velocity c*", Json()},
                                {"argp_rate_deg_day", "", "perigee rotation rate in degrees per day", Json()},
                                {"i_deg", "", "sun-synchronous inclination in degrees (retrograde, > 90)", Json()},
                                {"xs", "m", "", Json()}};
    EXPECT_EQ(series_title(outs, SeriesRef{"c_star", std::nullopt}), "Characteristic velocity (m/s)");
    EXPECT_EQ(series_title(outs, SeriesRef{"argp_rate_deg_day", std::nullopt}), "Perigee rotation rate (deg/day)");
    EXPECT_EQ(series_title(outs, SeriesRef{"i_deg", std::nullopt}), "Sun-synchronous inclination (deg)");
    EXPECT_EQ(series_title(outs, SeriesRef{"xs", 0}), "Xs, entry 1 (m)");  // no meaning: the symbol
}

TEST(FigureMetrics, HeadingValuesKeepTheDigitsThatTellThem) {
    struct Row {
        double value;
        const char* text;
    } rows[] = {
        {288.15, "288.15"}, {101325, "101325"}, {1.225, "1.225"}, {0.0065, "0.0065"}, {281.65, "281.65"},
        {1234567, "1234567"}, {-56.5, "-56.5"},
        // Values with more digits than that: four significant.
        {1718.281828459045, "1718"}, {2.0 / 3.0, "0.6667"}, {12345678, "1.235e+07"}, {0.1 + 0.2, "0.3"},
    };
    for (const Row& r : rows) EXPECT_EQ(telling_digits(r.value), r.text) << r.value;
    RunOutput t{"T", "K", "temperature", *json_parse("288.15")};
    EXPECT_EQ(output_line(t), "T = 288.15 K");
}

TEST(FigureMetrics, EnteredValuesWrittenWithEveryDigit) {
    // The fewest digits, four or more, that read back as exactly the value: a value typed with
    // eight or more digits is not rounded to four. Fifteen digits at most leave out a value
    // carried off its decimal by a last-digit error (0.1 + 0.2).
    struct Row {
        double value;
        uint32_t most;
        std::optional<std::string> text;
    } rows[] = {
        {1.013586421, 17, "1.013586421"},
        {1.000100001, 17, "1.000100001"},
        {6321.205588285577, 17, "6321.205588285577"},
        {-2.5e-7, 17, "-2.5e-07"},
        {288.15, 17, "288.15"},
        {10000, 17, "1e+04"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {0.1 + 0.2, 15, std::nullopt},
        {1.013586421, 15, "1.013586421"},
        {NAN, 17, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(exact_digits(r.value, r.most), r.text) << r.value << " " << r.most;
}

TEST(FigureMetrics, ValuesShownTogetherKeepTheirOrder) {
    // Each value with its own telling digits, unless a smaller one would then read larger: the
    // pair takes the larger count of digits, which keeps the order (or shows them equal to it).
    struct Row {
        const char* what;
        std::vector<double> values;
        std::vector<std::string> texts;
    } rows[] = {
        {"apart in the shown digits", {288.15, 1.225}, {"288.15", "1.225"}},
        {"a smaller value rounded up past an exact one", {2941.995 - 1e-7, 2941.995}, {"2941.995", "2941.995"}},
        {"a larger value rounded up: already in order", {2941.995 + 1e-7, 2941.995}, {"2942", "2941.995"}},
        {"both inexact: equal digits already", {2941.9951, 2941.9952}, {"2942", "2942"}},
        {"order kept at their own digits", {2942.5, 2941.123456}, {"2942.5", "2941"}},
        {"a pair raised, a third left", {1.0000001, 1.25, 1.0000003, 1.0000002}, {"1", "1.25", "1", "1"}},
        {"a pair raised, a third in order", {2941.9949999, 2941.995, 2941.99}, {"2941.995", "2941.995", "2941.99"}},
        {"negative values", {-56.5 - 1e-9, -56.5}, {"-56.5", "-56.5"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> got = telling_digits_together(r.values);
        EXPECT_EQ(got, r.texts) << r.what;
        // Never a smaller value shown larger.
        for (size_t i = 0; i < got.size(); ++i)
            for (size_t j = 0; j < got.size(); ++j)
                if (r.values[i] < r.values[j]) {
                    EXPECT_LE(std::stod(got[i]), std::stod(got[j])) << r.what;
                }
    }
    // The outputs of one unit are read together; another unit's alone.
    std::vector<RunOutput> outs{{"v_b", "m/s", "", *json_parse("2941.9949999")},
                                {"dv_ideal", "m/s", "", *json_parse("2941.995")},
                                {"t", "s", "", *json_parse("2941.9949999")}};
    auto texts = output_value_texts(outs);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], (std::pair<std::string, std::string>{"v_b", "2941.995"}));
    EXPECT_EQ(texts[1], (std::pair<std::string, std::string>{"dv_ideal", "2941.995"}));
    EXPECT_EQ(texts[2], (std::pair<std::string, std::string>{"t", "2942"}));
}

TEST(FigureDrawing, BarLabelsCutOnlyWhenTheyDoNotFit) {
    // A label takes the room its neighbours leave; a smaller size when that fits them all; cut
    // only when nothing fits. Labels never overlap.
    struct Row {
        const char* what;
        std::vector<std::string> labels;
        size_t whole;  // labels drawn whole
        const char* size;  // the inline size of the labels, "" for the tick size
    } rows[] = {
        {"Rayleigh ratios, five slots", {"T0_T0star", "T_Tstar", "p_pstar", "rho_rhostar", "p0_p0star"}, 5, ""},
        {"Fanno ratios, five slots", {"T_Tstar", "p_pstar", "rho_rhostar", "p0_p0star", "V_Vstar"}, 5, ""},
        {"short words", {"a", "b", "c"}, 3, ""},
        {"long names side by side, six slots",
         {"first_long_name", "second_long_name", "third_long_name", "fourth_long_name", "fifth_long_name", "sixth_name"},
         0, ""},
        {"a little too long each, five slots", {"p0_p0starx", "rho_rhost", "p0_p0starx", "rho_rhost", "p0_p0starx"}, 5,
         "font-size:13px"},
    };
    for (const Row& r : rows) {
        std::vector<std::optional<double>> values;
        for (size_t i = 0; i < r.labels.size(); ++i) values.push_back(1.0 + static_cast<double>(i));
        std::string out;
        bar_chart(out, r.labels, {BarSeries{"v", values}}, {}, "", "Value", "");
        size_t whole = 0;
        for (const std::string& l : r.labels) whole += out.find(">" + l + "</text>") != std::string::npos;
        EXPECT_EQ(whole, r.whole) << r.what << "\n" << out;
        if (*r.size) {
            EXPECT_NE(out.find(r.size), std::string::npos) << r.what;
        }
        std::vector<TextBox> boxes = svg_text_boxes(out);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << r.what << ": " << boxes[i].text << " / " << boxes[j].text;
    }
}

TEST(FigureDocument, IdsSlugsEscapingAndLimit) {
    std::vector<Figure> list;
    svg_document(" Your inputs: a = 1.", "skyv-fanno-flow", list,
                 FigureBody{"Drag & lift <2D>", "<g clip-path=\"url(#CLIPID)\"/><x id=\"CLIPID\"/>", "A."});
    ASSERT_EQ(list.size(), 1u);
    const Figure& f = list[0];
    EXPECT_EQ(f.slug, "skyv-fanno-flow-live-1");
    EXPECT_EQ(f.title, "Drag & lift <2D>");
    EXPECT_EQ(f.caption, "A. Your inputs: a = 1.");
    EXPECT_NE(f.svg.find("<title id=\"qnr-skyv-fanno-flow-1-t\">Drag &amp; lift &lt;2D&gt;</title>"), std::string::npos);
    EXPECT_NE(f.svg.find("<desc id=\"qnr-skyv-fanno-flow-1-d\">"), std::string::npos);
    EXPECT_EQ(f.svg.find("CLIPID"), std::string::npos);
    EXPECT_NE(f.svg.find("url(#qnr-skyv-fanno-flow-1-k)"), std::string::npos);
    EXPECT_NE(f.svg.find("viewBox=\"0 0 520 340\""), std::string::npos);
    EXPECT_EQ(figure_style_sheet().size(), 1599u);
    svg_document("", "s", list, FigureBody{"empty", "", "c"});  // nothing drawn: no figure
    EXPECT_EQ(list.size(), 1u);
    for (int i = 0; i < 4; ++i) svg_document("", "s", list, FigureBody{"t", "<g/>", "c"});
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].slug, "s-live-4");
}

TEST(FigureMetrics, WidthsFollowTheFaces) {
    const TextFont sans{FontFace::Sans, 13}, bold{FontFace::SansBold, 13}, mono{FontFace::Mono, 14};
    EXPECT_LT(text_width(sans, "iii"), text_width(sans, "MMM"));
    EXPECT_LT(text_width(sans, "Mach"), text_width(bold, "Mach"));
    EXPECT_DOUBLE_EQ(text_width(mono, "iii"), text_width(mono, "MMM"));
    EXPECT_NEAR(text_width(mono, "0"), 14 * 1233.0 / 2048, 1e-9);
    EXPECT_GT(text_width(sans, "\xE2\x80\xA6"), 0);       // in the table
    EXPECT_GT(text_width(sans, "\xE4\xB8\xAD"), 0);       // not in the table: the fallback width
}

TEST(FigureMetrics, FittingKeepsUnitAndEntry) {
    const TextFont f = class_font("qnp-l");
    const std::string label = "Geometric altitude above mean sea level (m, km, ft), entry 3 (m)";
    struct Case {
        std::string text;
        double width;
        std::string ends;
    } cases[] = {{label, 200, "\xE2\x80\xA6, entry 3 (m)"},
                 {"Pressure ratio p0/p0* (1)", 120, "\xE2\x80\xA6 (1)"},
                 {"argp_rate_deg_day = -0.04428", 120, "\xE2\x80\xA6"},
                 {"short (m)", 300, "short (m)"}};
    for (const Case& c : cases) {
        std::string fitted = fit_text(c.text, f, c.width);
        EXPECT_LE(text_width(f, fitted), c.width) << c.text;
        ASSERT_GE(fitted.size(), c.ends.size()) << fitted;
        EXPECT_EQ(fitted.substr(fitted.size() - c.ends.size()), c.ends) << fitted;
    }
    EXPECT_EQ(fit_text("abc", f, 1), "");
    auto lines = wrap_text("wing_loading = 5000 N/m^2;  wing_loading_kg_m2 = 509.9", class_font("qnp-mt"), 300);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "wing_loading = 5000 N/m^2");
    EXPECT_EQ(lines[1], "wing_loading_kg_m2 = 509.9");
}

TEST(FigureMetrics, TextBoxesOfAFragment) {
    auto boxes = svg_text_boxes(
        "<text class=\"qnp-t\" x=\"90\" y=\"50\" text-anchor=\"end\">1&amp;2</text>"
        "<text class=\"qnp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">Speed</text>");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "1&2");
    EXPECT_DOUBLE_EQ(boxes[0].x1, 90);
    EXPECT_NEAR(boxes[0].x0, 90 - text_width(class_font("qnp-t"), "1&2"), 1e-9);
    double w = text_width(class_font("qnp-l"), "Speed");
    EXPECT_NEAR(boxes[1].y0, 161 - w / 2, 1e-9);
    EXPECT_NEAR(boxes[1].y1, 161 + w / 2, 1e-9);
    EXPECT_LT(boxes[1].x0, 16);
    EXPECT_GT(boxes[1].x1, 16);
}

TEST(FigureDrawing, TickLabelsTellNeighboursApart) {
    struct Case {
        std::vector<double> ticks;
        std::vector<std::string> want;
    } cases[] = {{{0, 2, 4}, {"0", "2", "4"}},
                 {{1.225, 1.22502, 1.22504}, {"1.225", "1.22502", "1.22504"}},
                 {{2.2e7, 2.4e7}, {"2.2e+07", "2.4e+07"}},
                 // One notation on an axis.
                 {{0, 4000, 8000, 12000}, {"0", "4000", "8000", "12000"}},
                 {{0, 5e-5, 1e-4, 1.5e-4}, {"0", "5e-05", "1e-04", "1.5e-04"}},
                 {{6e6, 8e6, 1e7, 1.2e7}, {"6e+06", "8e+06", "1e+07", "1.2e+07"}}};
    for (const Case& c : cases) EXPECT_EQ(tick_labels(c.ticks), c.want);
    EXPECT_TRUE(within_one_digit(1.225, 1.2252));
    EXPECT_FALSE(within_one_digit(1.225, 1.227));
    EXPECT_TRUE(within_one_digit(0, 0));
}

TEST(FigureDrawing, AxisLabelsStayInsideAndApart) {
    std::string out;
    axes_frame(out, PlotAxis{0, 12000, 96, 504, false}, PlotAxis{1.2250001, 1.2250009, 278, 44, false},
               "Geopotential altitude above mean sea level, the long way round (m, km, ft), entry 3 (m)",
               "Density of the air at this height above the ground (kg/m^3)", "wing_loading = 5000 N/m^2;  wing_loading_kg_m2 = 509.9;  more_outputs_here = 1.234e+05");
    legend_row(out, {{"the first series by its long name", "qnp-b"}, {"beta", "qnp-b2"}, {"gamma", "qnp-b3"}});
    auto boxes = svg_text_boxes(out);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].x0, 0) << boxes[i].text;
        EXPECT_LE(boxes[i].x1, 520) << boxes[i].text;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << boxes[i].text << " / " << boxes[j].text;
    }
    EXPECT_NE(out.find(", entry 3 (m)</text>"), std::string::npos);
    EXPECT_NE(out.find(kSecondHeadingLine), std::string::npos);  // the heading on two lines
    EXPECT_NE(out.find(">gamma</text>"), std::string::npos);       // beside the legend
}

TEST(FigureDrawing, NotFiniteFiguresAreDropped) {
    std::string bars;
    bar_chart(bars, {"a", "b"}, {BarSeries{"s", {1e308, 1.7e308}}}, {}, "", "y", "");
    std::vector<Figure> list;
    svg_document("", "s", list, FigureBody{"t", bars, "c"});
    svg_document("", "s", list, FigureBody{"t", "<circle cx=\"NaN\" cy=\"1.0\" r=\"3\"/>", "c"});
    svg_document("", "s", list, FigureBody{"t", "<text class=\"qnp-t\" x=\"1\" y=\"2\">inf</text>", "c"});
    EXPECT_TRUE(list.empty());
    svg_document("", "s", list, FigureBody{"t", "<text class=\"qnp-bt\" x=\"1\" y=\"2\">r_inf</text>", "c"});
    EXPECT_EQ(list.size(), 1u);
}

TEST(FigureDrawing, CategoryLabelsUseTheRoomTheyHave) {
    std::string out;
    bar_chart(out, {"high_bypass_turbofan", "turbojet"}, {BarSeries{"s", {1.0, 2.0}}}, {}, "", "y", "");
    EXPECT_NE(out.find(">high_bypass_turbofan</text>"), std::string::npos);
}

TEST(FigureTexts, ElementLabel) {
    EXPECT_EQ(element_label("v"), "v");
    EXPECT_EQ(element_label("v", 0), "v[1]");
    EXPECT_EQ(series_name(SeriesRef{"dv", 2}), "dv[3]");
    SweepAxis a;
    a.symbol = "m";
    a.element = 1;
    EXPECT_EQ(axis_name(a), "m[2]");
}

TEST(FigureSampling, ZeroSweepsAShowingSpan) {
    SweepAxis a;
    a.value = 0;
    EXPECT_EQ(sweep_span(a), std::make_pair(-1.0, 1.0));
    a.zero_half_width = 1000;
    EXPECT_EQ(sweep_span(a), std::make_pair(-1000.0, 1000.0));
    a.min = 0;
    EXPECT_EQ(sweep_span(a), std::make_pair(0.0, 1000.0));
    a.max = 86000;
    EXPECT_EQ(sweep_span(a), std::make_pair(0.0, 8600.0));  // a tenth of the allowed range
    a.min = -100;
    a.max = 100;
    EXPECT_EQ(sweep_span(a), std::make_pair(-10.0, 10.0));
}

TEST(FigureSampling, UsualScaleOfAQuantity) {
    // The span over which a quantity plainly changes, in the axis's own unit.
    struct Row {
        const char* unit;
        std::optional<double> min, max;
        std::optional<double> scale;
        const char* label = "geometric altitude";
    } rows[] = {
        {"m", {}, {}, 1000.0},   {"km", {}, {}, 1.0},      {"ft", {}, {}, 1000.0 / 0.3048},
        {"m", {}, {}, 1000.0, "Height to be lost"},        {"m", {}, {}, {}, "rotor (disk) diameter"},
        {"m/s", {}, {}, 10.0},   {"kt", {}, {}, 10.0 / (1852.0 / 3600)},
        {"deg", {}, {}, 10.0},   {"rad", {}, {}, 10.0 * 3.14159265358979323846 / 180},
        {"K", {}, {}, 10.0},     {"Pa", {}, {}, 1000.0},   {"kPa", {}, {}, 1.0},
        {"degC", {}, {}, {}},    {"kg", {}, {}, {}},       {"", {}, {}, {}},
        {"", 0.05, 10.0, 0.995}, {"deg", 0.0, 90.0, 9.0},  // an allowed range: a tenth of it
    };
    for (const Row& r : rows) {
        SweepAxis a;
        a.unit = r.unit;
        a.label = r.label;
        a.min = r.min;
        a.max = r.max;
        auto s = usual_scale(a);
        ASSERT_EQ(s.has_value(), r.scale.has_value()) << r.unit;
        if (s) { EXPECT_NEAR(*s, *r.scale, 1e-9 * *r.scale) << r.unit; }
    }
    SweepAxis n;
    n.integer = true;
    n.unit = "m";
    EXPECT_FALSE(usual_scale(n));  // whole numbers are swept by their own rules
}

TEST(FigureDrawing, BandLegendOnAnOpaqueGroundAboveTheCurves) {
    std::string out;
    PlotSeries a{"alpha", {{true, 1, 1}, {true, 2, 2}, {true, 3, 3}}};
    std::vector<BandSample> bands{{1, "subsonic"}, {2, "subsonic"}, {3, "supersonic flow with a long name"}};
    line_plot(out, {a}, bands, 1, 3, "x", "y", Marker{}, {}, "", false, false);
    size_t ground = out.find("<rect class=\"qnp-lg\"");
    ASSERT_NE(ground, std::string::npos);
    EXPECT_GT(ground, out.find("</g>"));                        // drawn after the curves
    EXPECT_NE(out.find("<rect class=\"qnp-s2\"", ground), std::string::npos);  // its swatches on it
    EXPECT_NE(out.find("<rect class=\"qnp-lg\" x=\"100.0\" y=\"48.0\""), std::string::npos);  // the free corner
    EXPECT_NE(out.find(">supersonic flow with a long name</text>"), std::string::npos);
    EXPECT_NE(figure_style_sheet().find(".qnp-lg{fill:#ffffff"), std::string::npos);
}

}  // namespace
}  // namespace qn
