// Hostile input through the engine's JSON entry with the real model: values
// that are not numbers must never come back as a SOLVED answer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine.h"
#include "json.h"
#include "skyvane.h"

namespace {

// The name=value pairs of a structured example such as
// solve('skyv_stall_speed', W='10000 N', CLmax=1.6): quoted values as JSON
// strings, bare values as written (numbers).
std::vector<std::pair<std::string, std::string>> example_inputs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = text.find(',');
    while (i != std::string_view::npos && i < text.size()) {
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string name(text.substr(i, eq - i));
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '\'') {
            size_t close = text.find('\'', i + 1);
            qn::json_write_string(value, text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = text.find_first_of(",)", i);
            value = std::string(text.substr(i, end - i));
            i = end;
        }
        out.emplace_back(std::move(name), std::move(value));
        i = text.find(',', i);
    }
    return out;
}

std::string request(std::string_view key, const std::vector<std::pair<std::string, std::string>>& inputs) {
    std::string out = "{\"key\":";
    qn::json_write_string(out, key);
    out += ",\"inputs\":{";
    for (size_t k = 0; k < inputs.size(); ++k) {
        if (k) out += ',';
        qn::json_write_string(out, inputs[k].first);
        out += ':' + inputs[k].second;
    }
    return out + "},\"target\":null}";
}

// A JSON number beyond the double range reaches the engine as a NaN (its SI
// value is NaN whatever the input's kind). Every capability must refuse it in
// every number-typed input, unless the procedure does not look at that input
// for the other given values: a symmetric NACA section (m = 0) ignores p.
TEST(RunJsonHostile, NaNInAnyNumberInputIsNeverSolved) {
    const qn::ModelRecord& model = skyvane::model_record();
    int refused = 0;
    for (const qn::Procedure& proc : model.pack.procedures) {
        auto example = example_inputs(proc.structured_example);
        ASSERT_FALSE(example.empty()) << proc.key;
        for (const qn::InputSpec& in : proc.inputs) {
            if (!in.type.empty() && in.type != "number") continue;
            auto inputs = example;
            bool replaced = false;
            for (auto& [name, value] : inputs) {
                if (name == in.symbol) {
                    value = "1e400";
                    replaced = true;
                }
            }
            if (!replaced) inputs.emplace_back(in.symbol, "1e400");
            std::string reply = qn::run_json(model, request(proc.key, inputs));
            auto r = qn::json_parse(reply);
            ASSERT_TRUE(r.ok()) << reply;
            if (proc.key == "skyv_naca4_thin_airfoil" && in.symbol == "p") continue;
            EXPECT_NE((*r)["outcome"].text(), "SOLVED") << proc.key << " with " << in.symbol << " = NaN: " << reply;
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(RunJsonHostile, ValuesAUserMightType) {
    const qn::ModelRecord& model = skyvane::model_record();
    struct Case {
        const char* request;
        const char* outcome;
        const char* message;
    } cases[] = {
        // Celsius and Fahrenheit are offset units for a temperature; Rankine is no unit here.
        {R"({"key":"skyv_density_altitude","inputs":{"hp":"0 m","T":"15 degC"}})", "SOLVED", ""},
        {R"({"key":"skyv_density_altitude","inputs":{"hp":"5000 ft","T":"59 °F"}})", "SOLVED", ""},
        {R"({"key":"skyv_density_altitude","inputs":{"hp":"0 m","T":"519 degR"}})", "INVALID_INPUT",
         "T: 'degR' is not a unit: did you mean degC?"},
        {R"({"key":"skyv_pressure_altitude","inputs":{"p":"10 km"}})", "INVALID_INPUT",
         "p is a pressure: its unit must be like Pa, not 'km'."},
        // Digit groups as people write them.
        {R"({"key":"skyv_pressure_altitude","inputs":{"p":"1,000 Pa"}})", "SOLVED", ""},
        {R"({"key":"skyv_pressure_altitude","inputs":{"p":"1,00 Pa"}})", "INVALID_INPUT",
         "cannot read p='1,00 Pa': give a number and a unit of pressure (e.g. '3 Pa')."},
        {R"({"key":"skyv_stall_speed","inputs":{"W":"10000 N","S":"16 m^2","CLmax":"inf","h":"0 m"}})",
         "INVALID_INPUT", "CLmax='inf' is not a number."},
        {R"({"key":"skyv_identical_stages_payload","inputs":{"n":"3.0","dv":"9 km/s","Isp":"300 s","eps":"0.1"}})",
         "SOLVED", ""},
        {R"({"key":"skyv_identical_stages_payload","inputs":{"n":"3.5","dv":"9 km/s","Isp":"300 s","eps":"0.1"}})",
         "INVALID_INPUT", "n: expected a whole number written exactly, got '3.5'."},
        {R"({"key":"skyv_identical_stages_payload","inputs":{"n":1e5000,"dv":"9 km/s","Isp":"300 s","eps":"0.1"}})",
         "INVALID_INPUT",
         "n = 1e5000 is too large: the largest number this program can represent is about 1.8e308."},
        // A value finite as written but beyond the doubles in SI.
        {R"({"key":"skyv_stall_speed","inputs":{"W":"1e308 kN","S":"16 m^2","CLmax":"1.6","h":"0 m"}})",
         "INVALID_INPUT",
         "W = 1e308 kN is too large: the largest number this program can represent is about 1.8e308."},
        {R"({"key":"skyv_stall_speed","inputs":{"W":"1100 kg","S":"16 m^2","CLmax":"1.6","h":"0 m"}})", "SOLVED",
         ""},
        {R"({"key":"skyv_lambert_problem","inputs":{"r1":"[7000, 0, 0] km","r2":"0 km, 7000 km, 0 km","tof":"1 h"}})",
         "SOLVED", ""},
        {R"({"key":"skyv_jet_fuel_for_range","inputs":{"R":"2000 nm","V":"200 m/s","c":"1e-5","LD":"15","W0":"1e5"}})",
         "INVALID_INPUT", "R: 'nm' is ambiguous: write nmi for nautical miles"},
        {R"({"key":"skyv_critical_mach","inputs":{"Cp0":"-0.43","rule":" KARMAN-Tsien "}})", "SOLVED", ""},
        {R"({"key":"skyv_critical_mach","inputs":{"Cp0":"-0.43","rule":"karman tsien"}})", "INVALID_INPUT",
         "rule: one of prandtl-glauert, karman-tsien; got 'karman tsien'."},
        {R"({"key":"skyv_lambert_problem","inputs":{"r1":[7000000,0],"r2":[0,7000000,0],"tof":"1 h"}})",
         "INVALID_INPUT", "r1: needs at least 3 entries, got 2."},
        {R"({"key":"skyv_lambert_problem","inputs":{"r1":"7000000 x 0","r2":[0,7000000,0],"tof":"1 h"}})",
         "INVALID_INPUT", "r1: 'x' is not a number."},
    };
    for (const Case& c : cases) {
        auto r = qn::json_parse(qn::run_json(model, c.request));
        ASSERT_TRUE(r.ok()) << c.request;
        EXPECT_EQ((*r)["outcome"].text(), c.outcome) << c.request;
        EXPECT_EQ((*r)["message"].text(), c.message) << c.request;
    }
}

}  // namespace
