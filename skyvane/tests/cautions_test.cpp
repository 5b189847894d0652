// Answers that break an assumption of their own model keep their numbers and
// say so, with the number, in a "caution" output that the engine also lists
// among the answer's assumptions. Each table pairs inputs on both sides of the
// assumption's limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine.h"
#include "skyvane.h"

namespace {

// Sends capability requests through the JSON engine and checks whether a solved answer carries a
// caution. Rows of three tables feed one parameterized test, which builds a request from the row,
// insists on a solved result, picks the caution out of the result's values and compares it with
// the closing assumption. A separate test at the end pins the numbers of one cautioned answer,
// since the tables look at wording and not at values. The tests keep no state between them, so
// rows can run in any order.
struct CautionCase {
    const char* name;
    const char* key;
    // Pasted unchanged between the braces of the request, so this must be valid JSON members
    // separated by commas, without braces of its own. Quantities with a unit are quoted strings
    // ("30 m^2"); dimensionless ones are bare numbers (0.02).
    const char* inputs;  // members of the request's "inputs" object
    // A fragment the caution must hold, or nullptr when the answer has none.
    const char* caution;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CautionCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const CautionCase& c, std::ostream* os) { *os << c.name; }

class CautionTable : public ::testing::TestWithParam<CautionCase> {};

// One row, one request. Rows get no name generator, so GoogleTest numbers them by position and
// inserting a row shifts the numbers of those after it.
TEST_P(CautionTable, SaysWhenTheAnswerLeavesTheModel) {
    const CautionCase& c = GetParam();
    // Key and inputs go in without escaping, giving for example
    // {"key":"skyv_induced_drag","inputs":{"W":"100000 N",...}}.
    std::string request = std::string("{\"key\":\"") + c.key + "\",\"inputs\":{" + c.inputs + "}}";
    qn::JsonRun run = qn::run_json_detail(skyvane::model_record(), request);
    // Must stop the test here rather than carry on: the result is dereferenced on the next line.
    // The reply text shows why the engine gave none.
    ASSERT_TRUE(run.result.has_value()) << run.reply;
    const qn::RunResult& r = *run.result;
    // A caution does not change the outcome: rows on both sides of a limit must be solved.
    ASSERT_EQ(r.outcome, "SOLVED") << run.reply;
    // Stays empty when no value has the caution symbol, which keeps "no caution" distinct from a
    // caution with empty text.
    std::optional<std::string> caution;
    for (const qn::ValueEntry& e : r.values)
        if (e.symbol == qn::kCautionOutput) caution = e.value.text();
    // The row expects no caution. The early return also keeps the null fragment away from find(),
    // which needs a real string.
    if (!c.caution) {
        EXPECT_FALSE(caution.has_value()) << *caution;
        return;
    }
    ASSERT_TRUE(caution.has_value()) << run.reply;
    // A substring match leaves the rest of the sentence free, and a fragment may stop inside a
    // number: "Mach 1.1" accepts anything printed from 1.10 to 1.19.
    EXPECT_NE(caution->find(c.caution), std::string::npos) << *caution;
    // The same words close the answer's assumptions, after the model's own.
    ASSERT_FALSE(r.assumptions.empty());
    // back() needs the non-empty check above. Equality, unlike the fragment match, requires the
    // whole caution text to be repeated word for word.
    EXPECT_EQ(r.assumptions.back(), *caution);
    // At least one assumption besides the caution must remain, so the caution is added to the
    // model's list and does not replace it.
    EXPECT_GT(r.assumptions.size(), 1u);
}

// The three minimum-drag rows differ in weight alone. At a fixed lift coefficient speed grows with
// the square root of weight, so the Mach 1.20 for minimum power at 600 kN becomes about 1.20 *
// sqrt(190/600) = 0.68 at 190 kN. There the faster best-range speed is still supersonic, and the
// caution must name that one; at 50 kN it is subsonic too.
INSTANTIATE_TEST_SUITE_P(
    SubsonicPolar, CautionTable,
    ::testing::Values(
        CautionCase{"best rate above Mach 1", "skyv_max_rate_of_climb_jet",
                    R"("W":"117478 N","S":"22.9526 m^2","h":"10094.3 m","T":"29657.6 N","CD0":0.014297,"AR":9.14021,"e":0.755549)",
                    "the speed found is Mach 1.30 at 10,094 m, above the subsonic range of this model's drag polar"},
        CautionCase{"best rate subsonic", "skyv_max_rate_of_climb_jet",
                    R"("W":"100000 N","S":"30 m^2","h":"0 m","T":"30000 N","CD0":0.02,"AR":7,"e":0.8)", nullptr},
        CautionCase{"propeller climb above Mach 1", "skyv_max_rate_of_climb_prop",
                    R"("W":"200000 N","S":"10 m^2","h":"11000 m","P":"8000000 W","eta":0.8,"CD0":0.02,"AR":7,"e":0.8)",
                    "the speed found is Mach 1.1"},
        CautionCase{"propeller climb subsonic", "skyv_max_rate_of_climb_prop",
                    R"("W":"10000 N","S":"16 m^2","h":"0 m","P":"150000 W","eta":0.8,"CD0":0.025,"AR":7.5,"e":0.8)",
                    nullptr},
        CautionCase{"minimum power already above Mach 1", "skyv_min_drag_power_speeds",
                    R"("W":"600000 N","S":"30 m^2","h":"12000 m","CD0":0.02,"AR":7,"e":0.8)",
                    "the speed for minimum power found is Mach 1.20 at 12,000 m"},
        CautionCase{"only the best-range speed above Mach 1", "skyv_min_drag_power_speeds",
                    R"("W":"190000 N","S":"30 m^2","h":"12000 m","CD0":0.02,"AR":7,"e":0.8)",
                    "the speed for the best jet range found is Mach 1.1"},
        CautionCase{"every optimum speed subsonic", "skyv_min_drag_power_speeds",
                    R"("W":"50000 N","S":"30 m^2","h":"12000 m","CD0":0.02,"AR":7,"e":0.8)", nullptr},
        CautionCase{"absolute ceiling flown above Mach 1", "skyv_absolute_ceiling_jet",
                    R"("W":"900000 N","S":"20 m^2","T0":"300000 N","CD0":0.02,"AR":7,"e":0.8)",
                    "the speed of flight at the ceiling is Mach 2.65 at 13,465 m"},
        CautionCase{"absolute ceiling flown subsonic", "skyv_absolute_ceiling_jet",
                    R"("W":"100000 N","S":"30 m^2","T0":"30000 N","CD0":0.02,"AR":7,"e":0.8)", nullptr},
        CautionCase{"service ceiling climbed above Mach 1", "skyv_service_ceiling_jet",
                    R"("W":"900000 N","S":"20 m^2","T0":"300000 N","CD0":0.02,"AR":7,"e":0.8,"RCs":"0.5 m/s")",
                    "the speed of the best climb at the ceiling is Mach 2.65 at 13,405 m"},
        CautionCase{"service ceiling climbed subsonic", "skyv_service_ceiling_jet",
                    R"("W":"100000 N","S":"30 m^2","T0":"30000 N","CD0":0.02,"AR":7,"e":0.8,"RCs":"0.5 m/s")",
                    nullptr}));

// The small-angle climb holds up to 30 degrees; the steepest climb of a jet is
// 28.8 degrees with 55 kN of thrust and 31.2 degrees with 58.5 kN.
INSTANTIATE_TEST_SUITE_P(
    SmallClimbAngle, CautionTable,
    ::testing::Values(CautionCase{"steepest climb below 30 degrees", "skyv_max_climb_angle_jet",
                                  R"("W":"100000 N","S":"30 m^2","h":"0 m","T":"55000 N","CD0":0.02,"AR":7,"e":0.8)",
                                  nullptr},
                      CautionCase{"steepest climb above 30 degrees", "skyv_max_climb_angle_jet",
                                  R"("W":"100000 N","S":"30 m^2","h":"0 m","T":"58500 N","CD0":0.02,"AR":7,"e":0.8)",
                                  "the climb angle found is 31.2 degrees, steeper than the 30 degrees"},
                      CautionCase{"steepest climb far above 30 degrees", "skyv_max_climb_angle_jet",
                                  R"("W":"100000 N","S":"30 m^2","h":"0 m","T":"75000 N","CD0":0.01,"AR":20,"e":0.9)",
                                  "the climb angle found is 46.3 degrees"}));

// No wing holds a lift coefficient above 5 (the largest maximum lift
// coefficient of the model); 100 kN on 30 m^2 at sea level reaches it at 33 m/s.
INSTANTIATE_TEST_SUITE_P(
    LiftCoefficient, CautionTable,
    ::testing::Values(CautionCase{"level flight at 34 m/s", "skyv_level_flight_lift_coefficient",
                                  R"("W":"100000 N","S":"30 m^2","V":"34 m/s","h":"0 m")", nullptr},
                      CautionCase{"level flight at 32 m/s", "skyv_level_flight_lift_coefficient",
                                  R"("W":"100000 N","S":"30 m^2","V":"32 m/s","h":"0 m")",
                                  "the lift coefficient found is 5.31, above 5"},
                      CautionCase{"level flight at 20 m/s", "skyv_level_flight_lift_coefficient",
                                  R"("W":"100000 N","S":"30 m^2","V":"20 m/s","h":"0 m")",
                                  "the lift coefficient found is 13.6, above 5"},
                      CautionCase{"induced drag at 34 m/s", "skyv_induced_drag",
                                  R"("W":"100000 N","S":"30 m^2","V":"34 m/s","h":"0 m","AR":8,"e":0.8)", nullptr},
                      CautionCase{"induced drag at 32 m/s", "skyv_induced_drag",
                                  R"("W":"100000 N","S":"30 m^2","V":"32 m/s","h":"0 m","AR":8,"e":0.8)",
                                  "the lift coefficient found is 5.31"},
                      CautionCase{"polar optimum within the lift range", "skyv_drag_polar_optimum",
                                  R"("CD0":0.02,"AR":7,"e":0.8)", nullptr},
                      CautionCase{"polar optimum beyond the lift range", "skyv_drag_polar_optimum",
                                  R"("CD0":0.2,"AR":50,"e":1)",
                                  "the lift coefficient for minimum power is 9.71, above 5"}));

// The caution keeps the answer's numbers: the issue's supersonic best climb.
TEST(Cautions, KeepTheNumbers) {
    // Same inputs as the first row of the subsonic table. The two raw literals are joined by the
    // compiler into one JSON text, so the comma ending the first is needed.
    qn::JsonRun run = qn::run_json_detail(
        skyvane::model_record(),
        R"({"key":"skyv_max_rate_of_climb_jet","inputs":{"W":"117478 N","S":"22.9526 m^2","h":"10094.3 m",)"
        R"("T":"29657.6 N","CD0":0.014297,"AR":9.14021,"e":0.755549}})");
    ASSERT_TRUE(run.result.has_value());
    ASSERT_TRUE(run.result->value.has_value());
    // EXPECT_DOUBLE_EQ tolerates four units in the last place, so these literals must carry every
    // digit the engine reports; shortening them would fail.
    EXPECT_DOUBLE_EQ(*run.result->value, 61.635025873);
    // The speed is read by position, so an output inserted ahead of it breaks this test. About
    // 389.7 m/s over a speed of sound near 299 m/s at this height is the Mach 1.30 the table
    // expects.
    EXPECT_EQ(run.result->values[1].symbol, "V");
    EXPECT_DOUBLE_EQ(*run.result->values[1].value.number_as_double(), 389.687017133);
}

}  // namespace
