// Figures of real capabilities: sweep charts, documents, budgets, the cached run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "figures.h"
#include "json.h"
#include "num.h"
#include "skyvane.h"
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

TEST(Figures, TimeLimitStopsTheRuns) {
    // The clock jumps past the time limit once a given number of runs is made: no run
    // starts after it, and what was drawn before is kept. On the tests' fixed clock the
    // same request draws its sweeps.
    const char* req = R"({"key":"skyv_isa_properties","inputs":{"h":"0 m"}})";
    auto sweeps = [](const std::vector<qn::Json>& figs) {
        size_t n = 0;
        for (const qn::Json& f : figs) n += f["title"].text().find(" varies") != std::string::npos;
        return n;
    };
    ASSERT_GT(sweeps(figure_list(req)), 0u);
    struct Restore {
        qn::FigureTestClock fixed;
        ~Restore() { qn::set_figure_test_clock(fixed); }
    };
    for (uint64_t jump_after : {1u, 12u}) {
        uint64_t most_runs = 0;
        Restore restore{qn::set_figure_test_clock([&](uint64_t runs) {
            most_runs = std::max(most_runs, runs);
            return runs >= jump_after ? uint64_t{300000} : uint64_t{0};
        })};
        auto figs = figure_list(req);
        EXPECT_EQ(most_runs, jump_after) << "runs made before the clock jumped past the limit";
        if (jump_after == 1) {
            EXPECT_EQ(sweeps(figs), 0u);  // the base run alone samples nothing
        }
        for (const qn::Json& f : figs) EXPECT_TRUE(balanced_svg(f["svg"].text())) << jump_after;
    }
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

// The span "as <sym> runs from A to B" of the figure sweeping `sym`, or none.
std::optional<std::pair<double, double>> swept_span(const std::vector<qn::Json>& figs, const std::string& sym) {
    const std::string key = " as " + sym + " runs from ";
    for (const qn::Json& f : figs) {
        const std::string& c = f["caption"].text();
        size_t at = c.find(key);
        if (at == std::string::npos) continue;
        const char* p = c.c_str() + at + key.size();
        char* end = nullptr;
        double a = std::strtod(p, &end);
        if (std::string(end).rfind(" to ", 0) != 0) continue;
        double b = std::strtod(end + 4, nullptr);
        return std::make_pair(a, b);
    }
    return std::nullopt;
}

std::string request(const std::string& key, const std::string& inputs) {
    return R"({"key":")" + key + R"(","inputs":{)" + inputs + "}}";
}

TEST(Figures, SweepsSpanTheQuantitysOwnScale) {
    // Zero, tiny and small values sweep a span on the quantity's usual scale (a kilometre of
    // altitude, tens of metres per second, ten degrees), not a sliver around the value.
    struct Row {
        std::string key, inputs, swept;
        double at_least;
    };
    std::vector<Row> rows{
        {"skyv_density_altitude", R"("hp":"0 m","T":"288.15 K")", "hp", 1000},
        {"skyv_density_altitude", R"("hp":"0 m","T":"323.15 K")", "hp", 1000},
        {"skyv_geopotential_altitude", R"("h":"5 m")", "h", 1000},
        {"skyv_geopotential_altitude", R"("h":"0 m")", "h", 1000},
        {"skyv_isa_properties", R"("h":"1e-9 m")", "h", 1000},
        {"skyv_satellite_coverage", R"("h":"100 km","eps_min":"0 deg")", "eps_min", 10},
        {"skyv_total_temperature", R"("V":"0.001 m/s","T":"250 K")", "V", 10},
        {"skyv_isa_properties", R"("h":"20000 m")", "h", 1000},
    };
    uint64_t seed = 31;
    for (int i = 0; i < 6; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        double h = std::round(double(seed >> 40) / double(1ULL << 24) * 100);  // 0 to 100 m
        rows.push_back({"skyv_geopotential_altitude", R"("h":")" + std::to_string(int(h)) + R"( m")", "h", 1000});
    }
    for (const Row& r : rows) {
        auto figs = figure_list(request(r.key, r.inputs));
        auto span = swept_span(figs, r.swept);
        ASSERT_TRUE(span) << r.key << " " << r.inputs;
        EXPECT_GE(span->second - span->first, r.at_least) << r.key << " " << r.inputs;
    }
}

TEST(Figures, NumberOfStagesSweptAtEveryCount) {
    // Whatever the count entered, the sweep over all the allowed counts is drawn: from 1 where every
    // count reaches the delta-v, from the first that does otherwise (one stage cannot give 9 km/s here).
    for (const auto& [rest, first] : {std::make_pair(std::string(R"("dv":"4078 m/s","Isp":"300 s","eps":"0.1")"), 1),
                                      std::make_pair(std::string(R"("dv":"9000 m/s","Isp":"350 s","eps":"0.08")"), 2)})
        for (int n = first; n <= 6; ++n) {
            auto figs = figure_list(
                request("skyv_identical_stages_payload", R"("n":")" + std::to_string(n) + R"(",)" + rest));
            auto span = swept_span(figs, "n");
            ASSERT_TRUE(span) << n << " " << rest;
            EXPECT_EQ(*span, std::make_pair(double(first), 6.0)) << n << " " << rest;
        }
}

TEST(Figures, UnitsWrittenAfterACommaAndChoiceNames) {
    // "..., degrees" outputs: bars only beside other angles, titles and markers with the unit.
    auto cov = figure_list(request("skyv_satellite_coverage", R"("h":"6378.1366 km")"));
    for (const qn::Json& f : cov) {
        const std::string& c = f["caption"].text();
        if (c.rfind("Every answer of one unit", 0) == 0) { EXPECT_EQ(c.find("coverage ("), std::string::npos) << c; }
        if (c.find(" runs from ") != std::string::npos) {
            EXPECT_NE(c.find("gives lambda_deg = 60 deg."), std::string::npos) << c;
            EXPECT_NE(f["svg"].text().find("(deg)</text>"), std::string::npos);
        }
    }
    // A choice's bars are titled by what is chosen, not by the prompt.
    auto crit = figure_list(request("skyv_critical_mach", R"("Cp0":-0.43,"rule":"prandtl-glauert")"));
    bool bars = false;
    for (const qn::Json& f : crit)
        if (f["title"].text().find("for each choice of") != std::string::npos) {
            bars = true;
            EXPECT_EQ(f["title"].text(), "Critical Mach number for each choice of compressibility correction");
            EXPECT_EQ(f["svg"].text().find("prandtl-glauert or"), std::string::npos);
        }
    EXPECT_TRUE(bars);
}

TEST(Figures, SteepCurveNearZeroDrawnAsOneLine) {
    // A small entered value: the sweep starts near zero and the entered value stands between its
    // first grid points. The steep start of the curve (1/x, 1/V^2) is drawn joined to the rest,
    // not as a lone dot in the corner.
    const std::string climb = R"("Hc":"10000 m","h1":"0 m","h2":"6321.205588285577 m")";
    const std::string wing = R"("W":"10 kN","S":"16 m^2","h":"0 m")";
    const std::string drag = R"("W":"600 kN","S":"120 m^2","h":"11 km","AR":9.5,"e":0.85)";
    for (const std::string& r : {request("skyv_time_to_climb", R"("RC0":"0.5 m/s",)" + climb),
                                 request("skyv_level_flight_lift_coefficient", R"("V":"0.5 m/s",)" + wing),
                                 request("skyv_level_flight_lift_coefficient", R"("V":"0.6 m/s",)" + wing),
                                 request("skyv_induced_drag", R"("V":"0.5 m/s",)" + drag),
                                 request("skyv_induced_drag", R"("V":"0.6 m/s",)" + drag)}) {
        auto figs = figure_list(r);
        ASSERT_FALSE(figs.empty()) << r;
        const std::string& svg = figs[0]["svg"].text();
        size_t path = svg.find("<path class=\"qnp-c\" d=\"");
        ASSERT_NE(path, std::string::npos) << r;
        const std::string d = svg.substr(path, svg.find("\"/>", path) - path);
        EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 1) << r << "\n" << d;
        EXPECT_EQ(svg.find("<circle class=\"qnp-d\""), std::string::npos) << r;
    }
}

TEST(Figures, MarkerWritesTheInputAsEntered) {
    // Where the answer is steep in the input, the input rounded to four digits names another
    // point of the curve ("at M = 1.014"), or one with no answer at all ("at M1 = 1"): the marker
    // and the caption write every digit entered. Where the marker's text is too wide with every
    // digit (m0 = 2718.2818284590453 kg), it writes the input rounded to the most digits it has
    // room for, four or more, with "\u2248" and never "=", rather than leave the input out; the
    // caption still writes it whole.
    struct Row {
        std::string request;
        std::string at;       // the marker's text up to the input's value
        std::string entered;  // the input's value as entered
        std::string caption;
        bool whole;  // the marker writes the value as entered
    } rows[] = {
        {request("skyv_fanno_flow", R"("M":"1.013586421")"), " at M", "1.013586421", "your M = 1.013586421 gives", true},
        // Named in words, the text has no room for every digit: M1 rounded to four, and said so.
        {request("skyv_normal_shock", R"("M1":"1.000100001")"), "ratio = 1 at M1", "1.000100001", "your M1 = 1.000100001 gives", false},
        {request("skyv_normal_shock", R"("M1":"1.0001")"), " at M1", "1.0001", "your M1 = 1.0001 gives", true},
        {request("skyv_rocket_delta_v", R"("Isp":"300 s","m0":"2718.2818284590453 kg","mf":"1000 kg")"), " at m0",
         "2718.2818284590453", "your m0 = 2718.2818284590453 kg gives", false},
        // An entry of a list: every digit as well, in the caption (not the four that tell it).
        {request("skyv_multistage_delta_v", R"("Isp":"300, 300","m0":"2718.2818284590453, 500","mf":"1000, 183.93972058572118")"),
         " at m0[1]", "2718.2818284590453", "your m0[1] = 2718.2818284590453 kg gives", false},
        // Typed in tonnes, it is 612.3456699999999 kg: the last digit's error of the conversion is
        // no digit entered, nor is the value written with the four digits that tell it (612.3).
        {request("skyv_multistage_delta_v", R"("Isp":"300, 300","m0":"[1.23456, 0.61234567] t","mf":"1000, 183.93972058572118")"),
         " at m0[2]", "612.34567", "your m0[2] = 612.34567 kg gives", true},
    };
    for (const Row& r : rows) {
        auto figs = figure_list(r.request);
        ASSERT_FALSE(figs.empty()) << r.request;
        const std::string& svg = figs[0]["svg"].text();
        EXPECT_NE(figs[0]["caption"].text().find(r.caption), std::string::npos) << figs[0]["caption"].text();
        size_t at = svg.find(r.at + " ");
        EXPECT_NE(at, std::string::npos) << r.request << "\n" << svg;
        if (at == std::string::npos) continue;
        at += r.at.size();
        const std::string value_and_unit = svg.substr(at, svg.find('<', at) - at);
        if (r.whole) {
            EXPECT_EQ(value_and_unit.rfind(" = " + r.entered, 0), 0u) << value_and_unit;
            continue;
        }
        const std::string approx = " \u2248 ";
        EXPECT_EQ(value_and_unit.rfind(approx, 0), 0u) << value_and_unit;
        if (value_and_unit.rfind(approx, 0) != 0) continue;
        const std::string shown = value_and_unit.substr(approx.size(), value_and_unit.find(' ', approx.size()) - approx.size());
        // The entered value rounded to the digits shown, four or more ("1.000"), not all of them.
        size_t digits = 0;
        for (char c : shown.substr(0, shown.find('e')))
            if (std::isdigit(static_cast<unsigned char>(c)) && (digits > 0 || c != '0')) ++digits;
        const double entered = std::strtod(r.entered.c_str(), nullptr), value = std::strtod(shown.c_str(), nullptr);
        EXPECT_GE(digits, 4u) << shown;
        EXPECT_EQ(value, std::strtod(qn::format_sig(entered, static_cast<uint32_t>(digits)).c_str(), nullptr)) << shown;
        EXPECT_NE(value, entered) << shown;
        EXPECT_EQ(svg.find(r.at + " = "), std::string::npos) << value_and_unit;
    }
}

TEST(Figures, MergedLinesTitlesAndHeadingsSayWhatTheValuesAre) {
    // The first figure (the sweep) of each request: whether one line is drawn for two series and
    // under which legend, and texts the figure must or must not hold.
    struct Row {
        std::string request;
        bool two_lines;                    // both series drawn
        std::vector<std::string> has, lacks;
    } rows[] = {
        // m0 = mp + mf: never one line; the legend names the lines in words where they fit.
        {request("skyv_propellant_for_delta_v", R"("dv":"2941.995 m/s","Isp":"300 s","mf":"1000 kg")"), true,
         {">Propellant mass</text>", ">Initial mass</text>"}, {"\u2248"}},
        {request("skyv_propellant_for_delta_v", R"("dv":"2941.995 m/s","Isp":"300 s","mf":"1e9 kg")"), true, {}, {"\u2248"}},
        // At sea level the true and equivalent stall speeds are equal: one line, named by both in
        // the legend (by their symbols as a reader writes them); the y title too long with both
        // names the first.
        {request("skyv_stall_speed", R"("W":"10000 N","S":"16 m^2","CLmax":"1.6","h":"0 m")"), false,
         {">Vstall = EASstall</text>", ">Stall speed (m/s)</text>"}, {">Value (m/s)<", ">V_stall", "\u2026"}},
        // A metre up they differ in the fourth digit: two lines.
        {request("skyv_stall_speed", R"("W":"10000 N","S":"16 m^2","CLmax":"1.6","h":"1 m")"), true, {}, {"\u2248"}},
        // Headings keep the digits of 288.15 K; titles are words.
        {request("skyv_isa_properties", R"("h":"0 m")"), false, {"T = 288.15 K"}, {"T = 288.1 K"}},
        {request("skyv_isentropic_flow", R"("M":"9.979")"), false, {">Stagnation-to-static pressure ratio</text>"},
         {">p0_p</text>"}},
        {request("skyv_characteristic_velocity", R"("Tc":"3000 K","Mw":"20 g/mol","gamma":"1.2")"), false,
         {">Characteristic velocity (m/s)</text>"}, {"c_star (m/s)"}},
    };
    for (const Row& r : rows) {
        auto figs = figure_list(r.request);
        ASSERT_FALSE(figs.empty()) << r.request;
        const std::string& svg = figs[0]["svg"].text();
        if (r.two_lines) {
            EXPECT_NE(svg.find("qnp-c2"), std::string::npos) << r.request;
        }
        for (const std::string& t : r.has) EXPECT_NE(svg.find(t), std::string::npos) << r.request << ": " << t;
        for (const std::string& t : r.lacks) EXPECT_EQ(svg.find(t), std::string::npos) << r.request << ": " << t;
    }
}

}  // namespace
