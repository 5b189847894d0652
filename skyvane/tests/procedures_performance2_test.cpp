// Range, endurance, the drag polar, gliding, jet cruise with its fuel and the
// absolute ceiling: worked examples, bounds and every failure message, one
// table per group of capabilities, run end to end through the engine's JSON
// request path (units converted by the engine, the native dispatch, the
// packer's self-check). A few cases that JSON cannot carry (NaN, infinities,
// results beyond the float range) call the computes through their bindings.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "skyvane.h"
#include "procedures/pyw.h"
#include "py/py.h"
#include "procedures/registry.h"

namespace skyvane {
namespace {

// Outcome words as they appear in the engine's result. They are spelt out here instead of being
// shared with the engine, so a renamed outcome fails the tests.
constexpr const char* kSolved = "SOLVED";
constexpr const char* kInvalid = "INVALID_INPUT";
constexpr const char* kNeeds = "NEEDS_INPUT";

// The texts below are compared word for word with the procedures' messages, so any change of
// wording, unit or printed limit has to be made here as well. Limits that read "between" include
// both ends: the rows named "inside" solve with eta at exactly 0.1 and at exactly 1.
constexpr const char* kEta = "the propeller efficiency must lie between 0.1 and 1";
constexpr const char* kPsfc = "the power-specific fuel consumption must lie between 1e-9 and 1e-5 kg/J";
constexpr const char* kTsfc = "the thrust-specific fuel consumption must lie between 1e-7 and 1e-3 kg/(N s)";
// This 1 to 60 limit belongs to the Breguet and fuel procedures. Gliding has its own upper limit
// of 100, so a ratio of 100 is refused in a Breguet row and solves in a glide row.
constexpr const char* kLD = "the lift-to-drag ratio must lie between 1 and 60";
// One message serves both weights, whichever of them is zero or negative. The order of the two
// weights is a separate rule with its own text, which equal weights also break.
constexpr const char* kWeights = "the initial and final weights must be a positive number";
constexpr const char* kFinalBelow = "the final weight must be below the initial weight";
constexpr const char* kFlightSpeed = "the flight speed must be a positive number";
constexpr const char* kWeightArea = "the weight and the wing area must be a positive number";
constexpr const char* kTrueAirspeed = "the true airspeed must be a positive number";
constexpr const char* kAR = "the aspect ratio must lie between 1 and 50";
constexpr const char* kOswald = "the Oswald efficiency factor must lie between 0.3 and 1";
// The message speaks of kilometres while a bare number in a row is in metres, so the accepted ends
// appear in the tables as -1000 and 47000 and the refused value as 47001.
constexpr const char* kAltitude = "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)";
constexpr const char* kCD0 = "the zero-lift drag coefficient must lie between 0.002 and 0.2";
// Zero or negative height and zero or negative ratio share this text. It takes precedence over the
// upper limit on the ratio: a height of 0 with a ratio of 150 gives this message, not the one
// about 100.
constexpr const char* kGlidePositive = "the height and the lift-to-drag ratio must be a positive number";
constexpr const char* kGlideLD = "the lift-to-drag ratio must be at most 100";
constexpr const char* kAirspeed = "the airspeed must be a positive number";
constexpr const char* kWingArea = "the wing area must be a positive number";
constexpr const char* kCL = "the lift coefficient must lie between 0.05 and 3";
// Two conditions end in this one message: the absolute interval, broken by CD = 0.8, and the
// comparison with CL, broken by CD = CL = 0.3 although 0.3 lies inside the interval.
constexpr const char* kCD = "the drag coefficient must lie between 0.003 and 0.5 and below CL";
constexpr const char* kRangeSpeed = "the range and the speed must be a positive number";
constexpr const char* kInitialWeight = "the initial weight must be a positive number";
// The limit itself is allowed: burning exactly 80% of the initial weight solves, and only a longer
// range is refused.
constexpr const char* kFuelLimit = "the fuel needed would exceed 80% of the initial weight";
constexpr const char* kThrustPositive = "the sea-level thrust must be a positive number";
// Thrust that is positive but too small gets this text, while zero thrust gets the one above.
// Equality counts as too small, as the row with the thrust equal to the minimum drag shows.
constexpr const char* kBelowDrag =
    "the sea-level thrust is below the minimum drag: the aircraft cannot fly level even at sea level";
constexpr const char* kAbove47 = "the ceiling lies above 47 km";

// One request: the members of its "inputs" object as JSON text, and either
// every output in the result's order (compared exactly: both sides are the
// double nearest to the same 12-digit decimal) or the outcome with its message
// (for INVALID_INPUT the procedure's own message).
struct Row {
    // Becomes the test's name through row_name, so within one table it must stay unique after
    // every character other than a letter or digit has turned into an underscore.
    const char* name;
    const char* key;
    // Members only, without the enclosing braces, which check_row adds. The rows use raw strings
    // with the delimiter j because a unit such as "250 g/(kW*h)" contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    const char* inputs;
    // Left empty for rows that don't solve, since check_row returns before it looks at the outputs
    // of such a row.
    std::vector<std::pair<const char*, double>> outputs;
    // A row that lists outputs can stop there: the defaults make it a solved case with no message
    // to compare.
    const char* outcome = kSolved;
    const char* message = nullptr;  // checked when given
};

// The row's name stands for it in test listings.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Runs one row from request text to checked result. It has to return void because the ASSERT
// macros leave the function with a plain return. They end only this row's test, so the other rows
// of the table still run.
void check_row(const Row& row) {
    SCOPED_TRACE(row.name);
    // The inputs are pasted in unchanged, so the engine parses exactly the digits written in the
    // row. Printing them from a double could round a value such as 1.0000000000000002 back onto
    // the limit it is meant to miss. Nothing is escaped, so the key must not contain quotes or
    // backslashes.
    std::string request = std::string("{\"key\":\"") + row.key + "\",\"inputs\":{" + row.inputs + "}}";
    qn::JsonRun run = qn::run_json_detail(model_record(), request);
    // The result is optional, and dereferencing it when empty would be undefined. Stopping here
    // prints the reply text instead, which shows how the engine answered the request.
    ASSERT_TRUE(run.result.has_value()) << run.reply;
    const qn::RunResult& r = *run.result;
    ASSERT_EQ(r.outcome, row.outcome) << run.reply;
    // Rows without a message check the outcome alone, for example most of the rows that leave out
    // a required input.
    if (row.message) {
        // A procedure's own message reaches the user after the capability's name.
        std::string want = row.message;
        // For INVALID_INPUT the row holds only the bare sentence, so the expected text is built as
        // name, colon, space, sentence, full stop. Other outcomes are compared with the row's text
        // as it stands, which is why the messages about missing inputs are written out in full,
        // final full stop included.
        if (r.outcome == kInvalid) {
            const qn::Procedure* proc = qn::find_procedure(model_record().pack.procedures, row.key);
            // Must be fatal, because the next line reads the name through this pointer.
            ASSERT_NE(proc, nullptr);
            want = proc->name + ": " + want + ".";
        }
        EXPECT_EQ(r.message, want);
    }
    if (r.outcome != kSolved) return;
    // A caution (an edge input breaking an assumption) is checked in cautions_test.cpp.
    std::vector<qn::ValueEntry> values = r.values;
    // Works on a copy, so the result itself keeps its cautions. They have to go before the size
    // check and the comparison by position below, where an additional entry would shift or
    // lengthen the list.
    std::erase_if(values, [](const qn::ValueEntry& e) { return e.symbol == qn::kCautionOutput; });
    // Fatal because the loop indexes both lists with the same counter. It also catches outputs
    // that should not be there, such as a sink rate in a glide request without an airspeed.
    ASSERT_EQ(values.size(), row.outputs.size()) << run.reply;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Comparing position by position makes the order of the outputs part of the test: the
        // right values in a different order fail.
        EXPECT_EQ(values[i].symbol, row.outputs[i].first);
        auto got = values[i].value.number_as_double();
        // An output that can't be read as a double ends the row here, before the optional is
        // dereferenced.
        ASSERT_TRUE(got.has_value()) << values[i].symbol;
        EXPECT_EQ(*got, row.outputs[i].second) << values[i].symbol;
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name and
// requires the names within a suite to differ. "prop eta 1.5" becomes "prop_eta_1_5", so two rows
// that differ only in punctuation or spaces would clash.
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    std::string n = info.param.name;
    // The cast to unsigned char in the condition matters: isalnum is undefined for negative
    // values, which a plain char can hold for bytes outside ASCII.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// ---------------------------------------------------------------- Breguet range and endurance

class BreguetTable : public ::testing::TestWithParam<Row> {};
// The "below" and "above" rows miss a limit only in the last digits of a double, so a check with a
// tolerance would let them through and fail here. Rows that break several rules fix the order of
// the checks: with V = 0, c = 1 and W1 above W0 the jet procedure must complain about the speed,
// and the endurance procedure reports c before LD and the weights.
TEST_P(BreguetTable, Runs) { check_row(GetParam()); }

// The worked examples use a weight ratio of e, which makes the logarithm 1. Propeller: R = eta LD
// ln(W0/W1) / (g0 c) = 0.8 * 15 / (9.80665 * 1e-7) = 12236594.56 m. Jet: g0 c is 1/3600 per
// second, so t = 15 * 3600 = 54000 s and R = 200 * 54000 = 1.08e7 m. Endurance is the same time
// without the speed. In the jet rows t_h is t / 3600, so the 54000 s must appear as 15 h.
INSTANTIATE_TEST_SUITE_P(
    Breguet, BreguetTable,
    ::testing::Values(
        // Propeller aircraft.
        Row{"prop worked example", "skyv_breguet_range_prop",
            R"j("eta": 0.8, "c": "1e-07 kg/J", "LD": 15, "W0": "27182.818284590452 N", "W1": "10000 N")j",
            {{"R", 12236594.5557}, {"R_km", 12236.5945557}}},
        Row{"prop lb per hp h converted", "skyv_breguet_range_prop",
            R"j("LD": 14.0, "W0": "12 kN", "W1": "10 kN", "c": "7.603467348022014e-08 kg/J", "eta": 0.8)j",
            {{"R", 2738568.96597}, {"R_km", 2738.56896597}}},
        Row{"prop g per kW h", "skyv_breguet_range_prop",
            R"j("eta": 0.85, "c": "250 g/(kW*h)", "LD": 16, "W0": "200 kN", "W1": "170 kN")j",
            {{"R", 3245522.90057}, {"R_km", 3245.52290057}}},
        Row{"prop lower bounds inside", "skyv_breguet_range_prop",
            R"j("eta": 0.1, "c": 1e-9, "LD": 1, "W0": 2, "W1": 1)j", {{"R", 7068134.17997}, {"R_km", 7068.13417997}}},
        Row{"prop upper bounds inside", "skyv_breguet_range_prop",
            R"j("eta": 1, "c": 1e-5, "LD": 60, "W0": 2, "W1": 1)j", {{"R", 424088.050798}, {"R_km", 424.088050798}}},
        Row{"prop eta 1.5", "skyv_breguet_range_prop",
            R"j("eta": 1.5, "c": "0.0000001 kg/J", "LD": 15, "W0": "20 kN", "W1": "10 kN")j", {}, kInvalid, kEta},
        Row{"prop eta checked before LD", "skyv_breguet_range_prop",
            R"j("eta": 1.5, "c": 1e-7, "LD": 100, "W0": 2, "W1": 1)j", {}, kInvalid, kEta},
        Row{"prop eta below", "skyv_breguet_range_prop", R"j("eta": 0.09999999999999999, "c": 1e-7, "LD": 15, "W0": 2, "W1": 1)j",
            {}, kInvalid, kEta},
        Row{"prop eta above", "skyv_breguet_range_prop", R"j("eta": 1.0000000000000002, "c": 1e-7, "LD": 15, "W0": 2, "W1": 1)j",
            {}, kInvalid, kEta},
        Row{"prop c below", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 9.999999999999999e-10, "LD": 15, "W0": 2, "W1": 1)j",
            {}, kInvalid, kPsfc},
        Row{"prop c above", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 1.0000000000000003e-05, "LD": 15, "W0": 2, "W1": 1)j",
            {}, kInvalid, kPsfc},
        Row{"prop LD below", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 1e-7, "LD": 0.9999999999999999, "W0": 2, "W1": 1)j",
            {}, kInvalid, kLD},
        Row{"prop LD above", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 1e-7, "LD": 60.00000000000001, "W0": 2, "W1": 1)j",
            {}, kInvalid, kLD},
        Row{"prop W1 zero", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 1e-7, "LD": 15, "W0": 2, "W1": 0)j", {}, kInvalid,
            kWeights},
        Row{"prop W0 negative", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 1e-7, "LD": 15, "W0": -2, "W1": 1)j", {},
            kInvalid, kWeights},
        Row{"prop equal weights", "skyv_breguet_range_prop", R"j("eta": 0.8, "c": 1e-7, "LD": 15, "W0": 2, "W1": 2)j", {},
            kInvalid, kFinalBelow},
        Row{"prop without W1", "skyv_breguet_range_prop",
            R"j("eta": 0.8, "c": "0.0000001 kg/J", "LD": 15, "W0": "20 kN")j", {}, kNeeds,
            "skyv_breguet_range_prop needs W1 (final weight). Example: solve('skyv_breguet_range_prop', eta=0.8, "
            "c='1e-07 kg/J', LD=15, W0='27182.8 N', W1='10000 N')."},

        // Jet range (cruise-climb).
        Row{"jet worked example", "skyv_breguet_range_jet",
            R"j("V": "200 m/s", "c": "2.832545036049801e-05 kg/(N*s)", "LD": 15, "W0": "271.8281828459045 kN", "W1": "100 kN")j",
            {{"R", 1.08e7}, {"R_km", 10800.0}, {"t", 54000.0}, {"t_h", 15.0}}},
        Row{"jet 230 m/s", "skyv_breguet_range_jet",
            R"j("LD": 17.0, "V": "230 m/s", "W0": "2000 kN", "W1": "1500 kN", "c": "1.6995270216298805e-05 kg/(N*s)")j",
            {{"R", 6749021.41972}, {"R_km", 6749.02141972}, {"t", 29343.5713901}, {"t_h", 8.1509920528}}},
        Row{"jet knots and pounds converted", "skyv_breguet_range_jet",
            R"j("LD": 15.0, "V": "231.50000000000003 m/s", "W0": "711715.45844168 N", "W1": "533786.59383126 N",
                "c": "1.5578997698273907e-05 kg/(N*s)")j",
            {{"R", 6538751.97767}, {"R_km", 6538.75197767}, {"t", 28245.1489316}, {"t_h", 7.84587470323}}},
        Row{"jet tsfc lower bound inside", "skyv_breguet_range_jet", R"j("V": 200, "c": 1e-7, "LD": 15, "W0": 2, "W1": 1)j",
            {{"R", 2120440253.99}, {"R_km", 2120440.25399}, {"t", 10602201.27}, {"t_h", 2945.05590832}}},
        Row{"jet tsfc upper bound inside", "skyv_breguet_range_jet", R"j("V": 200, "c": 1e-3, "LD": 15, "W0": 2, "W1": 1)j",
            {{"R", 212044.025399}, {"R_km", 212.044025399}, {"t", 1060.220127}, {"t_h", 0.294505590832}}},
        Row{"jet final weight above initial", "skyv_breguet_range_jet",
            R"j("V": "200 m/s", "c": "1.6995270216298805e-05 kg/(N*s)", "LD": 15, "W0": "100 kN", "W1": "150 kN")j", {},
            kInvalid, kFinalBelow},
        Row{"jet zero speed checked first", "skyv_breguet_range_jet", R"j("V": 0, "c": 1, "LD": 15, "W0": 1, "W1": 2)j", {},
            kInvalid, kFlightSpeed},
        Row{"jet tsfc below", "skyv_breguet_range_jet", R"j("V": 200, "c": 9.999999999999998e-08, "LD": 15, "W0": 2, "W1": 1)j",
            {}, kInvalid, kTsfc},
        Row{"jet tsfc above", "skyv_breguet_range_jet", R"j("V": 200, "c": 0.0010000000000000002, "LD": 15, "W0": 2, "W1": 1)j",
            {}, kInvalid, kTsfc},
        Row{"jet LD 100", "skyv_breguet_range_jet", R"j("V": 200, "c": 1e-5, "LD": 100, "W0": 2, "W1": 1)j", {}, kInvalid, kLD},
        Row{"jet W0 zero", "skyv_breguet_range_jet", R"j("V": 200, "c": 1e-5, "LD": 15, "W0": 0, "W1": 1)j", {}, kInvalid,
            kWeights},
        Row{"jet without W1", "skyv_breguet_range_jet", R"j("V": "200 m/s", "c": 1.6995270216298805e-05, "LD": 15, "W0": "100 kN")j", {},
            kNeeds},

        // Jet endurance.
        Row{"endurance worked example", "skyv_breguet_endurance_jet",
            R"j("c": "2.832545036049801e-05 kg/(N*s)", "LD": 15, "W0": "271.8281828459045 kN", "W1": "100 kN")j",
            {{"E", 54000.0}, {"E_h", 15.0}}},
        Row{"endurance 0.6 per hour converted", "skyv_breguet_endurance_jet",
            R"j("LD": 18.0, "W0": "300 kN", "W1": "240 kN", "c": "1.6995270216298805e-05 kg/(N*s)")j",
            {{"E", 24099.5035419}, {"E_h", 6.69430653943}}},
        Row{"endurance pounds converted", "skyv_breguet_endurance_jet",
            R"j("LD": 16.0, "W0": "400339.945373445 N", "W1": "311375.51306823496 N", "c": "0.0000185 kg/(N*s)")j",
            {{"E", 22163.8397469}, {"E_h", 6.15662215191}}},
        Row{"endurance LD 100", "skyv_breguet_endurance_jet",
            R"j("c": 1.6995270216298805e-05, "LD": 100, "W0": "300 kN", "W1": "240 kN")j", {}, kInvalid, kLD},
        Row{"endurance tsfc checked first", "skyv_breguet_endurance_jet", R"j("c": 1, "LD": 100, "W0": 1, "W1": 2)j", {},
            kInvalid, kTsfc},
        Row{"endurance equal weights", "skyv_breguet_endurance_jet", R"j("c": 1e-5, "LD": 15, "W0": 5, "W1": 5)j", {},
            kInvalid, kFinalBelow},
        Row{"endurance negative weight", "skyv_breguet_endurance_jet", R"j("c": 1e-5, "LD": 15, "W0": 5, "W1": -1)j", {},
            kInvalid, kWeights},
        Row{"endurance without W1", "skyv_breguet_endurance_jet", R"j("c": 1.6995270216298805e-05, "LD": 15, "W0": "300 kN")j", {},
            kNeeds}),
    row_name);

// ---------------------------------------------------------------- induced drag and the drag polar

class DragPolarTable : public ::testing::TestWithParam<Row> {};
// Rows with two faults fix which one is reported. For induced drag, weight and area come before
// the speed, and e before the altitude. For the polar the order is CD0, then AR, then e.
// Reordering the checks in a procedure changes the message a user sees and fails these rows.
TEST_P(DragPolarTable, Runs) { check_row(GetParam()); }

// Induced example: q is about 0.5 * 1.225 * 50^2 = 1531 Pa, CL = 10000 / (q * 16) = 0.408, CDi =
// CL^2 / (pi * 8 * 0.8) = 0.00829, Di = q * 16 * CDi = 203 N and the power is Di * 50 = 10150 W.
// CL has no upper limit here: at 47 km the thin air gives 334 and the row still solves. Polar
// example: CL_md = sqrt(pi * 10 * 0.8 * 0.02) = 0.709 and LD_max = CL_md / 0.04 = 17.72.
INSTANTIATE_TEST_SUITE_P(
    DragPolar, DragPolarTable,
    ::testing::Values(
        Row{"induced worked example", "skyv_induced_drag",
            R"j("W": "10 kN", "S": "16 m^2", "V": "50 m/s", "h": "0 m", "AR": 8, "e": 0.8)j",
            {{"CL", 0.40816354656}, {"CDi", 0.00828587892703}, {"Di", 203.003893828}, {"P_induced", 10150.1946914}}},
        Row{"induced at 11 km", "skyv_induced_drag",
            R"j("W": "600 kN", "S": "120 m^2", "V": "230 m/s", "h": "11 km", "AR": 9.5, "e": 0.85)j",
            {{"CL", 0.518188339586}, {"CDi", 0.0105848051711}, {"Di", 12255.9359551}, {"P_induced", 2818865.26967}}},
        Row{"induced lower bounds inside", "skyv_induced_drag",
            R"j("W": 10000, "S": 16, "V": 50, "h": -1000, "AR": 1, "e": 0.3)j",
            {{"CL", 0.371191165688}, {"CDi", 0.146192177745}, {"Di", 3938.46059009}, {"P_induced", 196923.029504}}},
        Row{"induced upper bounds inside", "skyv_induced_drag",
            R"j("W": 10000, "S": 16, "V": 50, "h": 47000, "AR": 50, "e": 1)j",
            {{"CL", 334.108390191}, {"CDi", 710.648570357}, {"Di", 21270.0007309}, {"P_induced", 1063500.03655}}},
        Row{"induced e 1.4", "skyv_induced_drag",
            R"j("W": "10 kN", "S": "16 m^2", "V": "50 m/s", "h": "0 m", "AR": 8, "e": 1.4)j", {}, kInvalid, kOswald},
        Row{"induced AR 50.5", "skyv_induced_drag", R"j("W": 10000, "S": 16, "V": 50, "h": 0, "AR": 50.5, "e": 0.8)j", {},
            kInvalid, kAR},
        Row{"induced h 47001", "skyv_induced_drag", R"j("W": 10000, "S": 16, "V": 50, "h": 47001, "AR": 8, "e": 0.8)j", {},
            kInvalid, kAltitude},
        Row{"induced e before h", "skyv_induced_drag", R"j("W": 10000, "S": 16, "V": 50, "h": 47001, "AR": 8, "e": 1.4)j", {},
            kInvalid, kOswald},
        Row{"induced zero weight", "skyv_induced_drag", R"j("W": 0, "S": 16, "V": 50, "h": 0, "AR": 8, "e": 0.8)j", {},
            kInvalid, kWeightArea},
        Row{"induced zero area", "skyv_induced_drag", R"j("W": 10000, "S": 0, "V": 50, "h": 0, "AR": 8, "e": 0.8)j", {},
            kInvalid, kWeightArea},
        Row{"induced weight before speed", "skyv_induced_drag", R"j("W": -1, "S": 16, "V": 0, "h": 0, "AR": 8, "e": 0.8)j",
            {}, kInvalid, kWeightArea},
        Row{"induced zero speed", "skyv_induced_drag", R"j("W": 10000, "S": 16, "V": 0, "h": 0, "AR": 8, "e": 0.8)j", {},
            kInvalid, kTrueAirspeed},
        // The dynamic pressure is about 1e-400: the lift coefficient W / (q S)
        // lies beyond the largest double.
        Row{"induced vanishing speed", "skyv_induced_drag", R"j("W": 10000, "S": 16, "V": 1e-200, "h": 0, "AR": 8, "e": 0.8)j",
            {}, kInvalid,
            "with these inputs, the lift coefficient (CL) comes out larger than the largest number this program can "
            "represent (about 1.8e308)"},
        Row{"induced without e", "skyv_induced_drag",
            R"j("W": "10 kN", "S": "16 m^2", "V": "50 m/s", "h": "0 m", "AR": 8)j", {}, kNeeds},

        Row{"polar worked example", "skyv_drag_polar_optimum", R"j("CD0": 0.02, "AR": 10, "e": 0.8)j",
            {{"CL_md", 0.708981540362}, {"LD_max", 17.7245385091}, {"CL_mp", 1.22799204954}, {"LD_mp", 15.3499006192},
             {"CL_mr", 0.409330683179}, {"LD_mr", 15.3499006192}}},
        Row{"polar CD0 0.025", "skyv_drag_polar_optimum", R"j("CD0": 0.025, "AR": 8.0, "e": 0.8)j",
            {{"CL_md", 0.708981540362}, {"LD_max", 14.1796308072}, {"CL_mp", 1.22799204954}, {"LD_mp", 12.2799204954},
             {"CL_mr", 0.409330683179}, {"LD_mr", 12.2799204954}}},
        Row{"polar CD0 0.018", "skyv_drag_polar_optimum", R"j("CD0": 0.018, "AR": 10.0, "e": 0.85)j",
            {{"CL_md", 0.693299124476}, {"LD_max", 19.2583090132}, {"CL_mp", 1.20082930844}, {"LD_mp", 16.6781848394},
             {"CL_mr", 0.400276436145}, {"LD_mr", 16.6781848394}}},
        Row{"polar lower bounds inside", "skyv_drag_polar_optimum", R"j("CD0": 0.002, "AR": 1, "e": 0.3)j",
            {{"CL_md", 0.0434160752735}, {"LD_max", 10.8540188184}, {"CL_mp", 0.0751988482389}, {"LD_mp", 9.39985602987},
             {"CL_mr", 0.0250662827463}, {"LD_mr", 9.39985602987}}},
        Row{"polar upper bounds inside", "skyv_drag_polar_optimum", R"j("CD0": 0.2, "AR": 50, "e": 1)j",
            {{"CL_md", 5.6049912164}, {"LD_max", 14.012478041}, {"CL_mp", 9.70812956278}, {"LD_mp", 12.1351619535},
             {"CL_mr", 3.23604318759}, {"LD_mr", 12.1351619535}}},
        Row{"polar e 1.5", "skyv_drag_polar_optimum", R"j("CD0": 0.02, "AR": 10, "e": 1.5)j", {}, kInvalid, kOswald},
        Row{"polar CD0 0.21", "skyv_drag_polar_optimum", R"j("CD0": 0.21, "AR": 10, "e": 0.8)j", {}, kInvalid, kCD0},
        Row{"polar CD0 before AR", "skyv_drag_polar_optimum", R"j("CD0": 0.001, "AR": 0.5, "e": 0.8)j", {}, kInvalid, kCD0},
        Row{"polar AR before e", "skyv_drag_polar_optimum", R"j("CD0": 0.02, "AR": 0.5, "e": 1.5)j", {}, kInvalid, kAR},
        Row{"polar without e", "skyv_drag_polar_optimum", R"j("CD0": 0.02, "AR": 10)j", {}, kNeeds}),
    row_name);

// ---------------------------------------------------------------- gliding flight

class GlideTable : public ::testing::TestWithParam<Row> {};
// The airspeed is optional. Without it the result has three outputs; with it the sink rate and the
// time follow them. An airspeed of 0 counts as given and is refused, not treated as left out. The
// ratio is checked before the airspeed, as the row with LD 150 and V 0 shows.
TEST_P(GlideTable, Runs) { check_row(GetParam()); }

// Worked example: range = 2000 * 15 = 30000 m and the glide angle is atan(1/15) = 3.814 degrees.
// With V = 30 m/s along the path, the sink rate is 30 * sin(3.814 deg) = 1.9956 m/s and the time
// 2000 / 1.9956 = 1002.2 s. Using V / LD = 2 m/s for the sink rate would give 1000 s and fail, so
// the expected values tell the exact formula from the small-angle one.
INSTANTIATE_TEST_SUITE_P(
    Glide, GlideTable,
    ::testing::Values(
        Row{"worked example without airspeed", "skyv_glide_range", R"j("dh": "2000 m", "LD": 15)j",
            {{"range", 30000.0}, {"range_km", 30.0}, {"glide_angle_deg", 3.81407483429}}},
        Row{"airspeed appends sink rate and time", "skyv_glide_range", R"j("dh": "2000 m", "LD": 15, "V": "30 m/s")j",
            {{"range", 30000.0},
             {"range_km", 30.0},
             {"glide_angle_deg", 3.81407483429},
             {"sink_rate", 1.99557031571},
             {"time", 1002.21975856}}},
        Row{"sailplane", "skyv_glide_range", R"j("dh": "1000 m", "LD": 40, "V": "25 m/s")j",
            {{"range", 40000.0},
             {"range_km", 40.0},
             {"glide_angle_deg", 1.43209618416},
             {"sink_rate", 0.624804779005},
             {"time", 1600.4999219}}},
        Row{"LD 100 inside", "skyv_glide_range", R"j("dh": 500, "LD": 100)j",
            {{"range", 50000.0}, {"range_km", 50.0}, {"glide_angle_deg", 0.572938697683}}},
        Row{"LD just above 100", "skyv_glide_range", R"j("dh": 500, "LD": 100.00000000000001)j", {}, kInvalid, kGlideLD},
        Row{"negative LD", "skyv_glide_range", R"j("dh": "2000 m", "LD": -15)j", {}, kInvalid, kGlidePositive},
        Row{"zero LD", "skyv_glide_range", R"j("dh": 2000, "LD": 0)j", {}, kInvalid, kGlidePositive},
        Row{"zero height", "skyv_glide_range", R"j("dh": 0, "LD": 15)j", {}, kInvalid, kGlidePositive},
        Row{"zero height before LD 150", "skyv_glide_range", R"j("dh": 0, "LD": 150)j", {}, kInvalid, kGlidePositive},
        Row{"LD 150 before the airspeed", "skyv_glide_range", R"j("dh": 2000, "LD": 150, "V": 0)j", {}, kInvalid, kGlideLD},
        Row{"zero airspeed", "skyv_glide_range", R"j("dh": 2000, "LD": 15, "V": 0)j", {}, kInvalid, kAirspeed},
        Row{"negative airspeed", "skyv_glide_range", R"j("dh": 2000, "LD": 15, "V": -5)j", {}, kInvalid, kAirspeed},
        // V sin(gamma) underflows to zero: the time divides by zero.
        Row{"vanishing airspeed", "skyv_glide_range", R"j("dh": 2000, "LD": 15, "V": 1e-323)j", {}, kInvalid},
        Row{"without LD", "skyv_glide_range", R"j("dh": "2000 m")j", {}, kNeeds}),
    row_name);

// ---------------------------------------------------------------- jet cruise at constant altitude and fuel

class JetCruiseTable : public ::testing::TestWithParam<Row> {};
// The two procedures take LD differently: constant altitude gets CL and CD separately, because its
// range depends on sqrt(CL) / CD, while the fuel procedure takes the ratio itself. In the
// constant-altitude checks, c is reported before the altitude.
TEST_P(JetCruiseTable, Runs) { check_row(GetParam()); }

// In the first example R = 2 / (g0 c) * sqrt(2 / (rho S)) * sqrt(CL) / CD * (sqrt(W0) - sqrt(W1)),
// roughly 20394 * 0.12778 * 14.142 * 316.23 = 1.1654e7 m. Fuel inverts the Breguet equation: W1 =
// W0 exp(-R g0 c / (V LD)). For 10800 km the exponent is 1.08e7 / 3600 / (200 * 15) = 1, so W1 is
// W0 / e, Wf the difference and mf = Wf / g0 = 17521.6 kg. The 80% limit is reached at an exponent
// of ln 5; the row just beyond it adds only about 1.5e-8 m of range.
INSTANTIATE_TEST_SUITE_P(
    JetCruise, JetCruiseTable,
    ::testing::Values(
        // t = (10 / (g0 c)) ln 4 = 141362.68359938 s.
        Row{"constant altitude worked example", "skyv_jet_range_constant_altitude",
            R"j("W0": "400 kN", "W1": "100 kN", "S": "100 m^2", "h": "0 m", "CL": 0.5, "CD": 0.05, "c": "0.00001 kg/(N*s)")j",
            {{"R", 11653903.5921}, {"R_km", 11653.9035921}, {"t", 141362.683599}, {"t_h", 39.2674121109}}},
        Row{"constant altitude at 11 km", "skyv_jet_range_constant_altitude",
            R"j("W0": "600 kN", "W1": "450 kN", "S": "120 m^2", "h": "11 km", "CL": 0.5, "CD": 0.03,
                "c": "1.6995270216298805e-05 kg/(N*s)")j",
            {{"R", 6273921.84577}, {"R_km", 6273.92184577}, {"t", 28768.2072452}, {"t_h", 7.99116867922}}},
        Row{"constant altitude lower bounds inside", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 100, "h": -1000, "CL": 0.05, "CD": 0.003, "c": 1e-7)j",
            {{"R", 5857359485.75}, {"R_km", 5857359.48575}, {"t", 23560447.2666}, {"t_h", 6544.56868516}}},
        Row{"constant altitude upper bounds inside", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 100, "h": 47000, "CL": 3, "CD": 0.5, "c": 1e-3)j",
            {{"R", 816720.825373}, {"R_km", 816.720825373}, {"t", 848.176101596}, {"t_h", 0.235604472666}}},
        Row{"constant altitude CD 0.8", "skyv_jet_range_constant_altitude",
            R"j("W0": "400 kN", "W1": "100 kN", "S": "100 m^2", "h": "0 m", "CL": 0.5, "CD": 0.8, "c": "0.00001 kg/(N*s)")j",
            {}, kInvalid, kCD},
        Row{"constant altitude CD equal to CL", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 100, "h": 0, "CL": 0.3, "CD": 0.3, "c": 1e-5)j", {}, kInvalid, kCD},
        Row{"constant altitude CL low", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 100, "h": 0, "CL": 0.04, "CD": 0.01, "c": 1e-5)j", {}, kInvalid, kCL},
        Row{"constant altitude equal weights", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 400000, "S": 100, "h": 0, "CL": 0.5, "CD": 0.05, "c": 1e-5)j", {}, kInvalid,
            kFinalBelow},
        Row{"constant altitude W1 zero", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 0, "S": 100, "h": 0, "CL": 0.5, "CD": 0.05, "c": 1e-5)j", {}, kInvalid, kWeights},
        Row{"constant altitude zero area", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 0, "h": 0, "CL": 0.5, "CD": 0.05, "c": 1e-5)j", {}, kInvalid, kWingArea},
        Row{"constant altitude tsfc before altitude", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 100, "h": 47001, "CL": 0.5, "CD": 0.05, "c": 2e-3)j", {}, kInvalid, kTsfc},
        Row{"constant altitude h 47001", "skyv_jet_range_constant_altitude",
            R"j("W0": 400000, "W1": 100000, "S": 100, "h": 47001, "CL": 0.5, "CD": 0.05, "c": 1e-5)j", {}, kInvalid,
            kAltitude},
        Row{"constant altitude without h", "skyv_jet_range_constant_altitude",
            R"j("W0": "400 kN", "W1": "100 kN", "S": "100 m^2", "CL": 0.5, "CD": 0.05, "c": "0.00001 kg/(N*s)")j", {}, kNeeds},

        // ln(W0 / W1) is 1 to within rounding: W1 comes back as 100 kN.
        Row{"fuel worked example", "skyv_jet_fuel_for_range",
            R"j("R": "10800 km", "V": "200 m/s", "c": "2.832545036049801e-05 kg/(N*s)", "LD": 15, "W0": "271.8281828459045 kN")j",
            {{"W1", 100000.0}, {"Wf", 171828.182846}, {"mf", 17521.5983895}}},
        Row{"fuel 5000 km", "skyv_jet_fuel_for_range",
            R"j("R": "5000 km", "V": "230 m/s", "c": "1.6995270216298805e-05 kg/(N*s)", "LD": 17, "W0": "2000 kN")j",
            {{"W1", 1616104.22035}, {"Wf", 383895.779655}, {"mf", 39146.4750608}}},
        Row{"fuel nautical miles converted", "skyv_jet_fuel_for_range",
            R"j("R": "4630000.0 m", "V": "241.78888888888892 m/s", "c": "1.6428761209088844e-05 kg/(N*s)", "LD": 16,
                "W0": "756197.674594285 N")j",
            {{"W1", 623584.117243}, {"Wf", 132613.557352}, {"mf", 13522.8194492}}},
        // Wf from expm1 keeps its digits where W0 - W1 = 0.0032688832725 would not.
        Row{"fuel for one metre", "skyv_jet_fuel_for_range", R"j("R": 1, "V": 200, "c": 1e-5, "LD": 15, "W0": 100000)j",
            {{"W1", 99999.9967311}, {"Wf", 0.00326888327991}, {"mf", 0.000333333327885}}},
        Row{"fuel lower bounds inside", "skyv_jet_fuel_for_range",
            R"j("R": 1000000, "V": 200, "c": 1e-7, "LD": 1, "W0": 100000)j",
            {{"W1", 99510.8676674}, {"Wf", 489.132332602}, {"mf", 49.8776169846}}},
        Row{"fuel upper bounds inside", "skyv_jet_fuel_for_range", R"j("R": 100000, "V": 200, "c": 1e-3, "LD": 60, "W0": 100000)j",
            {{"W1", 92152.803111}, {"Wf", 7847.196889}, {"mf", 800.191389415}}},
        // This range leaves exactly 0.2 W0: the limit itself is accepted.
        Row{"fuel exactly 80 percent", "skyv_jet_fuel_for_range",
            R"j("R": 49235097.992712095, "V": 200, "c": 1e-5, "LD": 15, "W0": 100000)j",
            {{"W1", 20000.0}, {"Wf", 80000.0}, {"mf", 8157.72970382}}},
        Row{"fuel just beyond 80 percent", "skyv_jet_fuel_for_range",
            R"j("R": 49235097.99271211, "V": 200, "c": 1e-5, "LD": 15, "W0": 100000)j", {}, kInvalid, kFuelLimit},
        Row{"fuel 100000 km", "skyv_jet_fuel_for_range",
            R"j("R": "100000 km", "V": "200 m/s", "c": "2.832545036049801e-05 kg/(N*s)", "LD": 15, "W0": "100 kN")j", {},
            kInvalid, kFuelLimit},
        Row{"fuel zero range", "skyv_jet_fuel_for_range", R"j("R": 0, "V": 200, "c": 1e-5, "LD": 15, "W0": 100000)j", {},
            kInvalid, kRangeSpeed},
        Row{"fuel negative speed", "skyv_jet_fuel_for_range", R"j("R": 1000, "V": -200, "c": 1e-5, "LD": 15, "W0": 100000)j",
            {}, kInvalid, kRangeSpeed},
        Row{"fuel tsfc above", "skyv_jet_fuel_for_range", R"j("R": 1000, "V": 200, "c": 0.0011, "LD": 15, "W0": 100000)j", {},
            kInvalid, kTsfc},
        Row{"fuel LD 61", "skyv_jet_fuel_for_range", R"j("R": 1000, "V": 200, "c": 1e-5, "LD": 61, "W0": 100000)j", {},
            kInvalid, kLD},
        Row{"fuel zero weight", "skyv_jet_fuel_for_range", R"j("R": 1000, "V": 200, "c": 1e-5, "LD": 15, "W0": 0)j", {},
            kInvalid, kInitialWeight},
        Row{"fuel without W0", "skyv_jet_fuel_for_range",
            R"j("R": "1000 km", "V": "200 m/s", "c": "2.832545036049801e-05 kg/(N*s)", "LD": 15)j", {}, kNeeds}),
    row_name);

// ---------------------------------------------------------------- absolute ceiling

class CeilingTable : public ::testing::TestWithParam<Row> {};
// These rows separate the three ways a thrust can fail: not positive, no more than the minimum
// drag at sea level, and so large that the ceiling leaves the atmosphere model. CD0 is checked
// before the thrust, so CD0 = 0.3 with zero thrust reports CD0.
TEST_P(CeilingTable, Runs) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Ceiling, CeilingTable,
    ::testing::Values(
        Row{"worked example in the lowest layer", "skyv_absolute_ceiling_jet",
            R"j("W": 100000, "S": 30, "T0": 13486.71062689471, "CD0": 0.02, "AR": 7, "e": 0.8)j",
            {{"h_abs", 6669.76749044}, {"h_abs_ft", 21882.4392731}, {"sigma", 0.5}}},
        Row{"30 kN reaches the isothermal layer", "skyv_absolute_ceiling_jet",
            R"j("W": "100 kN", "S": "30 m^2", "T0": "30 kN", "CD0": 0.02, "AR": 7, "e": 0.8)j",
            {{"h_abs", 12794.2010602}, {"h_abs_ft", 41975.7252632}, {"sigma", 0.224778510448}}},
        Row{"wing area changes nothing", "skyv_absolute_ceiling_jet",
            R"j("W": "100 kN", "S": "31 m^2", "T0": "30 kN", "CD0": 0.02, "AR": 7, "e": 0.8)j",
            {{"h_abs", 12794.2010602}, {"h_abs_ft", 41975.7252632}, {"sigma", 0.224778510448}}},
        // This thrust puts the ceiling density exactly on the 47 km density.
        Row{"ceiling at 47 km accepted", "skyv_absolute_ceiling_jet",
            R"j("W": 100000, "S": 30, "T0": 5519874.587649257, "CD0": 0.02, "AR": 7, "e": 0.8)j",
            {{"h_abs", 47000.0}, {"h_abs_ft", 154199.475066}, {"sigma", 0.00122165009483}}},
        Row{"ceiling just above 47 km", "skyv_absolute_ceiling_jet",
            R"j("W": 100000, "S": 30, "T0": 5519874.587649258, "CD0": 0.02, "AR": 7, "e": 0.8)j", {}, kInvalid, kAbove47},
        Row{"6000 kN", "skyv_absolute_ceiling_jet",
            R"j("W": 100000, "S": 30, "T0": "6000 kN", "CD0": 0.02, "AR": 7, "e": 0.8)j", {}, kInvalid, kAbove47},
        Row{"1 kN cannot fly", "skyv_absolute_ceiling_jet",
            R"j("W": "100 kN", "S": "30 m^2", "T0": "1 kN", "CD0": 0.02, "AR": 7, "e": 0.8)j", {}, kInvalid, kBelowDrag},
        Row{"thrust equal to the minimum drag", "skyv_absolute_ceiling_jet",
            R"j("W": 100000, "S": 30, "T0": 6743.355313447355, "CD0": 0.02, "AR": 7, "e": 0.8)j", {}, kInvalid, kBelowDrag},
        Row{"e 1.2", "skyv_absolute_ceiling_jet",
            R"j("W": "100 kN", "S": "30 m^2", "T0": "30 kN", "CD0": 0.02, "AR": 7, "e": 1.2)j", {}, kInvalid, kOswald},
        Row{"zero area", "skyv_absolute_ceiling_jet", R"j("W": 100000, "S": 0, "T0": 30000, "CD0": 0.02, "AR": 7, "e": 0.8)j",
            {}, kInvalid, kWeightArea},
        Row{"CD0 before thrust", "skyv_absolute_ceiling_jet",
            R"j("W": 100000, "S": 30, "T0": 0, "CD0": 0.3, "AR": 7, "e": 0.8)j", {}, kInvalid, kCD0},
        Row{"AR below 1", "skyv_absolute_ceiling_jet", R"j("W": 100000, "S": 30, "T0": 30000, "CD0": 0.02, "AR": 0.5, "e": 0.8)j",
            {}, kInvalid, kAR},
        Row{"zero thrust", "skyv_absolute_ceiling_jet", R"j("W": 100000, "S": 30, "T0": 0, "CD0": 0.02, "AR": 7, "e": 0.8)j",
            {}, kInvalid, kThrustPositive},
        Row{"without T0", "skyv_absolute_ceiling_jet",
            R"j("W": "100 kN", "S": "30 m^2", "CD0": 0.02, "AR": 7, "e": 0.8)j", {}, kNeeds,
            "skyv_absolute_ceiling_jet needs T0 (sea-level thrust). Example: solve('skyv_absolute_ceiling_jet', "
            "W='100000 N', S='30 m^2', T0='13486.7 N', CD0=0.02, AR=7, e=0.8)."}),
    row_name);

// ---------------------------------------------------------------- documented questions

constexpr std::string_view kKeys[] = {
    "skyv_breguet_range_prop",          "skyv_breguet_range_jet",  "skyv_breguet_endurance_jet",
    "skyv_induced_drag",                "skyv_drag_polar_optimum", "skyv_glide_range",
    "skyv_jet_range_constant_altitude", "skyv_jet_fuel_for_range", "skyv_absolute_ceiling_jet",
};

// The parameter and the table entries are string views, so the comparison goes by characters and
// not by address. A capability added to this group has to be added to kKeys too, or the documented
// questions and the binding test pass over it.
bool is_own_key(std::string_view key) {
    for (std::string_view k : kKeys)
        if (k == key) return true;
    return false;
}

// The stored inputs of every answered documented question solve as they stand
// (units as the engine reads them, SI values where the question's unit is one
// it does not read).
TEST(DocumentedQuestions, StoredInputsSolve) {
    // Counts the forms that were really run. The loop skips what it doesn't recognise, so without
    // the count a renamed key or an empty list of forms would let the test pass having checked
    // nothing.
    std::size_t seen = 0;
    for (const qn::Json& form : model_record().pack.forms) {
        const qn::Json& key = form["key"];
        // A form may have a key that isn't a string, so the type is tested before the text is
        // read. Forms that belong to other capabilities are left out here.
        if (!key.is_string() || !is_own_key(key.text())) continue;
        ++seen;
        SCOPED_TRACE(form["q"].text());
        // Every form that names one of these nine keys must be recorded as solved. A stored
        // question with another outcome fails here, and its request is still run so that both
        // facts show up in the log.
        EXPECT_EQ(form["outcome"].text(), "SOLVED");
        // The stored inputs are written back to JSON text so that they take the same path as the
        // tables above, through parsing and unit conversion.
        std::string request =
            "{\"key\":" + qn::json_quote(key.text()) + ",\"inputs\":" + qn::json_write(form["inputs"]) + "}";
        qn::JsonRun run = qn::run_json_detail(model_record(), request);
        ASSERT_TRUE(run.result.has_value()) << run.reply;
        EXPECT_EQ(run.result->outcome, kSolved) << run.reply;
    }
    // The type suffix keeps both sides of the comparison unsigned and avoids a signed/unsigned
    // warning inside the macro.
    EXPECT_GT(seen, 0u);
}

// ---------------------------------------------------------------- through the bindings

const Binding* performance_binding(std::string_view key) {
    // The returned pointer refers to an element of the binding table itself, so it is valid only
    // as long as that table is, and the caller must not free it. An unknown key gives null.
    for (const Binding& b : bindings_performance())
        if (b.key == key) return &b;
    return nullptr;
}

// Calls a compute directly, past JSON parsing, unit conversion and the dispatch. Arguments are
// positional and in SI units. An optional input still takes its place and is passed as none, as
// the glide case with a NaN ratio does.
qn::PyResult<qn::PyValue> compute(std::string_view key, std::vector<qn::PyValue> args) {
    const Binding* b = performance_binding(key);
    if (!b) return qn::PyError::other("no binding");
    // A wrong count comes back as an error and not as a call. Its text matches none of the
    // expected messages, so a mistake in a test's argument list can't pass for a rejected input.
    if (b->arity != args.size()) return qn::PyError::other("wrong argument count");
    return b->compute(args);
}

qn::PyValue F(double x) { return qn::PyValue::floating(x); }

// Ties the tables together for each key: a binding exists, a capability exists, both agree on the
// number of inputs, and the capability resolves to the very function the binding holds. The last
// point means that the direct calls below exercise the same code as a dispatched request.
TEST(PerformanceBindings, EveryCapabilityIsBound) {
    for (std::string_view key : kKeys) {
        const Binding* b = performance_binding(key);
        ASSERT_NE(b, nullptr) << key;
        const Capability* cap = find_capability(key);
        ASSERT_NE(cap, nullptr) << key;
        // The count includes optional inputs: the glide range is bound with three arguments
        // although it also solves with two inputs.
        EXPECT_EQ(b->arity, cap->input_count) << key;
        EXPECT_EQ(bound_compute(*cap), b->compute) << key;
    }
}

// Inputs JSON cannot carry: NaN and infinities fail the range checks with the
// checks' own messages; a weight ratio beyond the float range gives infinite
// outputs without an error.
TEST(PerformanceBindings, NonFiniteInputs) {
    // Every ordered comparison with NaN is false, so a check written as "below the minimum or
    // above the maximum" would let it pass. The cases below hold only if each check asks whether
    // the value lies inside its range and refuses everything else.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity is greater than zero, so a plain positivity test would accept it. The expected
    // messages require the "must be a positive number" checks to refuse it as well.
    const double inf = std::numeric_limits<double>::infinity();
    struct Failing {
        const char* key;
        std::vector<qn::PyValue> args;
        const char* message;
    };
    // Each case has a single non-finite argument among otherwise valid ones, so the message shows
    // which check caught it. The arguments follow each procedure's own order, for example W, S, V,
    // h, AR, e for induced drag.
    const Failing cases[] = {
        {"skyv_breguet_range_prop", {F(nan), F(1e-7), F(15.0), F(2.0), F(1.0)}, kEta},
        {"skyv_breguet_range_jet", {F(inf), F(1e-5), F(15.0), F(2.0), F(1.0)}, kFlightSpeed},
        {"skyv_breguet_endurance_jet", {F(1e-5), F(15.0), F(inf), F(1.0)}, kWeights},
        {"skyv_induced_drag", {F(1e4), F(16.0), F(50.0), F(nan), F(8.0), F(0.8)}, kAltitude},
        {"skyv_drag_polar_optimum", {F(nan), F(10.0), F(0.8)}, kCD0},
        {"skyv_glide_range", {F(2000.0), F(15.0), F(inf)}, kAirspeed},
        {"skyv_glide_range", {F(2000.0), F(nan), qn::PyValue::none()}, kGlidePositive},
        {"skyv_jet_range_constant_altitude", {F(4e5), F(1e5), F(100.0), F(0.0), F(0.5), F(nan), F(1e-5)}, kCD},
        {"skyv_jet_fuel_for_range", {F(1000.0), F(200.0), F(1e-5), F(15.0), F(inf)}, kInitialWeight},
        {"skyv_absolute_ceiling_jet", {F(1e5), F(30.0), F(nan), F(0.02), F(7.0), F(0.8)}, kThrustPositive},
    };
    for (const Failing& c : cases) {
        auto r = compute(c.key, c.args);
        // Fatal because reading the error of a successful result would make no sense. It ends the
        // whole test, so the cases after it are not run.
        ASSERT_FALSE(r.ok()) << c.key;
        // The kind must be Value, which sets a deliberate refusal of an input apart from an
        // arithmetic error that happens to stop the calculation.
        EXPECT_EQ(r.error().kind, qn::ErrorKind::Value) << c.key;
        EXPECT_EQ(r.error().message, c.message) << c.key;
    }

    // A weight ratio beyond the doubles still has an ordinary logarithm, ln(1e616).
    auto r = compute("skyv_breguet_endurance_jet", {F(1e-5), F(15.0), F(1e308), F(1e-308)});
    ASSERT_TRUE(r.ok()) << r.error().debug_text();
    // 1e308 / 1e-308 overflows to infinity, yet the expected endurance is finite: 15 / (9.80665 *
    // 1e-5) * 616 * ln 10 = 152957 * 1418.4, about 2.1695e8 s. Taking the logarithm of the plain
    // quotient would give infinity and fail here. Comparing the printed form also fixes the order
    // of the keys and the rounding of the values.
    EXPECT_EQ(qn::value_repr(*r), "{'E': 216953661.64, 'E_h': 60264.9060112}");
}

// Without an airspeed the glide result holds three keys, and the self-check of
// the dispatch compares the same three.
TEST(PerformanceBindings, GlideWithoutAirspeedThroughTheDispatch) {
    // V is left out of the map altogether, not set to none as in the direct calls above, so this
    // also covers how the dispatch handles an input that is absent.
    qn::InputMap inputs;
    inputs.insert_or_assign("dh", qn::CoercedInput::number(2000.0));
    inputs.insert_or_assign("LD", qn::CoercedInput::number(15.0));
    qn::NativeOutcome out;
    native_solve(out, "skyv_glide_range", inputs);
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    // Fatal because the next line indexes the third output. The count also shows that no empty
    // sink rate or time is added when the airspeed is missing.
    ASSERT_EQ(out.outputs.size(), 3u);
    EXPECT_EQ(out.outputs[2].first, "glide_angle_deg");
    // Compared with exactly zero, without a tolerance: the self-check must find no difference at
    // all between the values it compares.
    EXPECT_EQ(out.residual, 0.0);
}

}  // namespace
}  // namespace skyvane
