// The engine's JSON entry over the model record, end to end.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "json.h"
#include "skyvane.h"
#include "structured_example.h"

namespace {

// Sends requests as JSON text through run_json and checks the parsed replies. One test pins a
// solved calculation down to its values and the SI inputs echoed back, the next pins the wording
// of refusals, and the last turns each procedure's structured example into a request that must
// solve. All of them read the same model record, so a change to a key, symbol or meaning there can
// fail a message here.
TEST(RunJson, DensityAltitudeWorkedExample) {
    std::string reply = qn::run_json(skyvane::model_record(),
                                     R"({"key":"skyv_density_altitude","inputs":{"hp":"0 m","T":"288.15 K"},"target":null})");
    auto r = qn::json_parse(reply);
    ASSERT_TRUE(r.ok()) << reply;
    EXPECT_EQ((*r)["outcome"].text(), "SOLVED") << reply;
    EXPECT_EQ((*r)["solved_for"].text(), "h_rho");
    EXPECT_EQ((*r)["unit"].text(), "m");
    auto values = (*r)["values"];
    ASSERT_EQ(values.size(), 5u) << reply;
    // Finds an entry by its symbol, so the order of the values is not pinned. A missing symbol or
    // a value that is no number gives -1e300, which fails the comparisons below with a visible
    // figure.
    auto value_of = [&](std::string_view symbol) -> double {
        for (const qn::Json& v : values.items())
            if (v[0].text() == symbol) return v[1].number_as_double().value_or(-1e300);
        return -1e300;
    };
    EXPECT_NEAR(value_of("rho"), 1.225, 1e-5);  // the worked example gives 4 digits
    EXPECT_DOUBLE_EQ(value_of("sigma"), 1.0);
    // Around zero a comparison by relative precision leaves almost no room, hence the absolute
    // tolerance.
    EXPECT_NEAR(value_of("h_rho"), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(value_of("p"), 101325.0);
    EXPECT_EQ(json_write((*r)["si"]), R"([["hp",0.0],["T",288.15]])");
}

TEST(RunJson, RefusalsThroughTheModel) {
    const auto& m = skyvane::model_record();
    auto outcome = [&](std::string_view req) { return (*qn::json_parse(qn::run_json(m, req)))["message"].text(); };
    EXPECT_EQ(outcome(R"({"key":"skyv_nope","inputs":{}})"), "unknown capability 'skyv_nope'");
    // T is left out altogether here; an input given as null gets another message, checked further
    // down.
    EXPECT_EQ(outcome(R"({"key":"skyv_density_altitude","inputs":{"hp":"0 m"}})"),
              "skyv_density_altitude needs T (outside air temperature (K, °C, °F)). Example: "
              "solve('skyv_density_altitude', hp='0 m', T='288.15 K').");
    // "15 m" reads well as a quantity; it is refused for its kind, not its form.
    EXPECT_EQ(outcome(R"({"key":"skyv_density_altitude","inputs":{"hp":"0 m","T":"15 m"}})"),
              "T is a temperature: its unit must be like K, not 'm'.");
    // The article goes with the word of the input's type; a number beyond the
    // doubles inside a list is quoted as written.
    EXPECT_EQ(outcome(R"({"key":"skyv_identical_stages_payload","inputs":{"n":null,"dv":"9 km/s","Isp":"300 s","eps":0.1}})"),
              "the value of n is missing (null): give an integer.");
    EXPECT_EQ(outcome(R"({"key":"skyv_multistage_delta_v","inputs":{"Isp":null,"m0":"2, 1","mf":"1, 0.5"}})"),
              "the value of Isp is missing (null): give a vector.");
    EXPECT_EQ(outcome(R"({"key":"skyv_wing_loading","inputs":{"W":[1e999, 1],"S":"10 m^2"}})"),
              "cannot read W=[1e999, 1]: give a number and a unit of force (e.g. '3 N').");
    EXPECT_EQ(outcome(R"({"key":"skyv_isentropic_flow","inputs":{"M":[-1E400, 2.5],"gamma":1.4}})"),
              "M=[-1E400, 2.5] is not a number.");
}

}  // namespace

namespace {

// Every capability's structured example, the one that "needs" messages quote,
// must itself compute: solve('key', a=1, b='2 m', ...).
TEST(RunJson, EveryStructuredExampleSolves) {
    const auto& m = skyvane::model_record();
    for (const auto& proc : m.pack.procedures) {
        SCOPED_TRACE(proc.key);
        const std::string& ex = proc.structured_example;
        // structured_example_inputs starts at the first comma and returns an empty object without
        // one, so such an example would be sent with no inputs.
        ASSERT_NE(ex.find(','), std::string::npos) << ex;
        // Each value becomes a JSON string: a=1 is sent as "1" and c=[1, 2] as "1, 2".
        qn::Json inputs = structured_example_inputs(ex);
        qn::Json request = qn::Json::object({{"key", qn::Json::string(proc.key)}, {"inputs", inputs}});
        auto reply = qn::json_parse(qn::run_json(m, qn::json_write(request)));
        ASSERT_TRUE(reply.ok());
        EXPECT_EQ((*reply)["outcome"].text(), "SOLVED") << ex << "\n" << qn::json_write(*reply);
    }
}

}  // namespace
