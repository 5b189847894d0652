// Aircraft performance (level flight, turns, climb, ceilings, minimum drag and
// power, propeller endurance, ground rolls, wind triangle): worked examples,
// edge cases and every failure message in the order of the checks. Each case
// runs through the native dispatch, as the engine calls it: inputs by symbol in
// SI units (angles in radians), optional inputs left out when a case omits
// them, and the packer's self-check, which must agree exactly.
//
// Expected values are the formulas evaluated in double precision in the order
// in which they read, rounded to 12 significant digits.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "qn_engine.h"  // the engine's run_json
#include "engine.h"
#include "json.h"
#include "skyvane.h"
#include "procedures/registry.h"

namespace skyvane {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Two landing rows share this text; both have mu = 0 and leave out Tr. Drag alone slows the
// aircraft in proportion to V^2, so the speed falls as V0 / (1 + k t) and reaches zero at no
// finite time. A mu of 5e-324, or a Tr of 1000 N with mu = 0, must still solve, so the message
// belongs to the case where both are zero. The compiler joins the two pieces of the literal, so
// the space after "alone" has to stay.
constexpr const char* kDragNeverStops =
    "the aircraft would never come to rest: with no braking friction (mu = 0) and no reverse thrust, drag alone "
    "slows it but never stops it";
// Infinity passes a plain "greater than zero" test, so it needs rows of its own. For weight,
// thrust and shaft power they expect the "positive number" message. Reverse thrust tells the two
// odd values apart: NaN gives "must not be negative", infinity "must be a finite number". An
// infinite wind speed must end in the crosswind message even with course and wind direction both
// 0, where infinity times sin 0 is NaN.
const double kInf = std::numeric_limits<double>::infinity();

// One row of the tables, played by check_run. With message null, the outputs are compared in full.
// With message set, only the kind and the text are compared and outputs is never read, which is
// why failing rows write {} there. The struct is an aggregate filled by brace lists in member
// order, so a solving row can stop after outputs and get the nullptr default. A new member belongs
// at the end with a default of its own; one in the middle would shift the values of the rows.
struct Run {
    // The name serves the failure trace, PrintTo and, through case_name, the name of the test
    // itself. googletest refuses two equal names in one suite, and punctuation turns into "_"
    // first, so "e 1.2" and "e 1-2" would collide. Equal names in different suites are fine
    // because the suite's prefix keeps them apart: "worked example" is used in three of them.
    const char* name;
    // Both routes to a procedure start from this key: native_solve in check_run and
    // find_capability in direct_outputs. The sign check on zeros therefore looks at the same
    // procedure whose values have just been compared.
    const char* key;
    // The order of the pairs is free, since both routes match by symbol, but each symbol should
    // appear once: direct_outputs would take the last of two. The doubles matter to the last bit
    // in some rows. 6.283185307179586 is 2 pi as a double and is accepted as a course, while
    // 6.283185307179587 is the next double up and must be refused. 5e-324 is the smallest positive
    // double, so arithmetic that flushes such values to zero would turn that landing row into the
    // mu = 0 failure.
    std::vector<std::pair<const char*, double>> inputs;
    // The outputs in the result's order, or none when the run must fail.
    std::vector<std::pair<const char*, double>> outputs;
    // The procedure's own message, when the run must fail.
    const char* message = nullptr;
};

// Names the case in test output.
void PrintTo(const Run& r, std::ostream* os) { *os << r.name; }

// The compute's own result dict, for the sign of zero outputs (the JSON form
// never shows a negative zero).
std::vector<std::pair<std::string, double>> direct_outputs(const Run& r) {
    // The early returns below hand back this list still empty, and check_run then has no zero to
    // look at. Nothing is reported from here: check_run has already compared the names and values
    // through native_solve before it calls this function, which serves the sign test alone.
    std::vector<std::pair<std::string, double>> out;
    const Capability* cap = find_capability(r.key);
    // The pointer is null when the lookup finds nothing, and it is dereferenced on the next line,
    // so this test has to come first.
    if (!cap) return out;
    // The compute is called directly here, without native_solve, the packing of the result or the
    // self-check. That is the point of the function: it sees the numbers as the formulas leave
    // them.
    ComputeFn compute = bound_compute(*cap);
    if (!compute) return out;
    // The compute takes its arguments by position, not by symbol, so the list must follow the
    // order of cap->inputs() and hold one entry for each of them. The order in which a row writes
    // its inputs plays no part: a row may give eta first even if the procedure declares the weight
    // first.
    std::vector<qn::PyValue> args;
    for (const CapabilityInput& in : cap->inputs()) {
        // None stands for an input that the row leaves out and that has no default. It still takes
        // up its place in the list; skipping it would move each later argument one position to the
        // left, so that, for example, a drag coefficient could arrive as a wing area.
        qn::PyValue v = qn::PyValue::none();
        // A flag of its own is needed because the value cannot tell the two cases apart: a row may
        // give 0.0 on purpose, as "landing reverse thrust 0 given" does with Tr, and that must not
        // be replaced by the default.
        bool given = false;
        // A linear search is enough for lists of at most eight pairs. It has no break, so the loop
        // runs to the end even after a match. A symbol in the row that matches no declared input
        // is passed over here without a word; it is the InputMap built in check_run that carries
        // the whole row to the engine.
        for (const auto& [symbol, x] : r.inputs)
            if (in.symbol == symbol) {
                // The value goes in as a floating number even when it is whole, such as 100.0 for
                // V, so the compute works in doubles throughout, just as in the run through
                // native_solve where the row's doubles are handed over as numbers.
                v = qn::PyValue::floating(x);
                given = true;
            }
        if (!given) {
            // Defaults are filled in by hand because this route bypasses the engine's own handling
            // of omitted inputs. A turn without g must be computed here with 9.80665 and a service
            // ceiling without RCs with 0.508, or the outputs would not be those that check_run
            // compared. The result is optional: an input without a default yields nothing and v
            // stays None.
            auto d = make_default(in);
            if (d) v = *d;
        }
        // This runs once per declared input, whichever branch set v, and so keeps the list aligned
        // with cap->inputs(). The move is fine because v is created anew in each pass and is not
        // read again.
        args.push_back(std::move(v));
    }
    // The compute reports failure through an empty result, so the test on the next line has to
    // stand before the dereference in the loop. Rows that expect a failure do not get this far,
    // because check_run returns before it asks for the direct outputs.
    auto result = compute(args);
    if (!result) return out;
    // Walking the result uses helpers of the Python-like layer, and a Fail raised on the way ends
    // the loop here. Letting it out would end the test with an exception instead of a check. Pairs
    // stored before the throw stay in the list, so what is returned can be a leading part of the
    // outputs.
    try {
        // The result is a dict, and items() yields its entries as key and value, which the loop
        // takes apart two at a time. No order is relied on here, unlike in check_run: the caller
        // only looks for zeros, wherever they stand.
        for (const Py& item : iterate(Py(*result).items())) {
            auto kv = unpack<2>(item);
            // The number is read as a float straight from the value. It must not go through text
            // or JSON on the way, since that is where the sign of a zero gets lost, and the sign
            // is all the caller wants from it.
            out.emplace_back(str(kv[0]), kv[1].value().as_float());
        }
    } catch (Fail&) {
    }
    return out;
}

// Plays one row in two stages. The first goes through native_solve and compares kind, message or
// outputs. The second runs only when an expected output is zero and asks direct_outputs for the
// sign. The function has to return void, because the ASSERT macros leave it with a plain return;
// that ends this row at the first mismatch which would make the later steps meaningless, while the
// EXPECT macros record a failure and carry on.
void check_run(const Run& r) {
    // Adds the row's name to each failure reported until the function returns. All rows fail at
    // the same few source lines, so without it the line in the report would not tell which row was
    // at fault.
    SCOPED_TRACE(r.name);
    qn::InputMap inputs;
    // Only the inputs that the row gives are entered. An omitted optional input must be absent
    // from the map rather than present with some neutral value, since absence is what the rows
    // without g, RCs or Tr set out to test. The two rows "landing B zero, no reverse thrust" and
    // "landing reverse thrust 0 given" expect the same s and t, which ties the default of Tr to 0.
    for (const auto& [symbol, x] : r.inputs) inputs.emplace(symbol, qn::CoercedInput::number(x));
    qn::NativeOutcome out;
    // The outcome comes back through the first argument: kind says which of the other fields
    // count. The message is checked for a Failed outcome, the residual and outputs for a Solved
    // one, so kind has to be tested before any of them.
    native_solve(out, r.key, inputs);
    // A non-null message is what marks a row as a failing one; the empty outputs list is not
    // looked at. A failing row written without its message would therefore be treated as a solving
    // row and stop at the check for Solved.
    if (r.message) {
        // Checked with ASSERT because the message of an outcome of another kind would say nothing
        // about this row. The expected text is added to the report, so that a run which solved by
        // surprise still shows which check was meant to refuse it.
        ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Failed) << "expected the failure: " << r.message;
        // The whole text must match. This is the procedure's bare message, with no title in front
        // and no full stop, unlike the replies tested end to end. Some texts hold computed
        // numbers, so their formatting is pinned too. For W = 10 kN, S = 10 m^2, CL = 3 at 30 m/s
        // the lift is about 0.5 * 1.225 * 900 * 10 * 3 = 16540 N, which must read "16.5 kN", and
        // the speed where lift equals weight "23.3 m/s".
        EXPECT_EQ(out.message, r.message);
        // A failed run has no outputs to compare, so the steps below, which index into them, must
        // not be reached.
        return;
    }
    // When the run fails by surprise, the procedure's own message is printed, which usually names
    // the input that was refused. The test stops here because the residual and the outputs only
    // count for a solved run.
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    // Equality without a tolerance is intended: the self-check repeats the same arithmetic on the
    // same doubles, so even a difference in the last bit means that the two sides no longer
    // compute in the same order. A NaN residual fails as well, because NaN equals nothing.
    EXPECT_EQ(out.residual, 0.0);
    // A caution (an edge input breaking an assumption) is checked in cautions_test.cpp.
    std::erase_if(out.outputs, [](const auto& o) { return o.first == qn::kCautionOutput; });
    // This has to be an ASSERT, and it has to follow the removal of the caution. The loop below
    // indexes out.outputs up to the size of the row's list, so a shorter result would be read past
    // its end. A caution still in the list would make the count one too high for rows at the edge
    // of a model's range.
    ASSERT_EQ(out.outputs.size(), r.outputs.size());
    // Collects whether the row expects any zero, so that the second computation runs only for the
    // rows that need it, such as the pure headwind with its wca_deg of 0.0.
    bool has_zero = false;
    // The i-th expected output is held against the i-th one returned, so the order of the outputs
    // is part of what is tested. Swapping V and gamma_deg in a climb result would fail on both
    // names and both values.
    for (std::size_t i = 0; i < r.outputs.size(); ++i) {
        const auto& [name, want] = r.outputs[i];
        // EXPECT is enough for the name: after a mismatch the value is still compared, and the
        // report then shows whether an output was renamed or whether two of them changed places.
        EXPECT_EQ(out.outputs[i].first, name);
        // Outputs are held as JSON values, which need not be numbers, so the conversion gives an
        // optional. A text or null in place of a number ends in the check below and not in a bad
        // dereference.
        auto got = out.outputs[i].second.number_as_double();
        ASSERT_TRUE(got.has_value()) << name;
        // Exact equality works because the outputs are already rounded to 12 significant digits,
        // and the row's literal with the same digits is the same double. For example, 600000 / 120
        // / 9.80665 = 509.8581064889..., which is returned as 509.858106489. A new row therefore
        // needs all 12 digits; 509.8581 would fail. The report prints the JSON form, which can be
        // copied and held against the row digit by digit.
        EXPECT_EQ(*got, want) << name << ": got " << qn::json_write(out.outputs[i].second);
        // The test is on the expected value, so a row that lists 0.0 or -0.0 asks for the sign
        // check. Once set, the flag stays set through the later outputs.
        has_zero = has_zero || want == 0.0;
    }
    // The comparison above cannot see the sign, since -0.0 == 0.0 is true. A correction angle can
    // easily come out as -0.0, for instance when a product of a positive wind speed and the sine
    // of a negative zero angle is taken, so the sign needs a look at the unpacked numbers.
    if (has_zero) {
        // All outputs of the direct run are walked, not just those that the row expects to be
        // zero. The names come from the compute's own dict, so no index has to match between the
        // two lists.
        for (const auto& [name, x] : direct_outputs(r)) {
            // This is true for both zeros, which is what is wanted: it picks out the candidates
            // and leaves the sign to signbit. Negative outputs that are not zero, such as a
            // wca_deg of -10.39 with the wind from the left, are legitimate and must be passed
            // over.
            if (x == 0.0) {
                // signbit reads the sign bit itself and is one of the few ways to tell -0.0 from
                // 0.0; a test such as x < 0.0 is false for both. EXPECT lets the loop go on and
                // report each output with the wrong sign.
                EXPECT_FALSE(std::signbit(x)) << name << " must be a positive zero";
            }
        }
    }
}

// googletest accepts only letters, digits and underscores in the name of a parameter, and the row
// names hold spaces, points and minus signs. Each such character becomes one underscore, so
// "take-off mu -0.01" turns into "take_off_mu__0_01". Characters are replaced and not dropped,
// which keeps "eta 0.1" apart from a row called "eta 01".
std::string case_name(const ::testing::TestParamInfo<Run>& info) {
    std::string n = info.param.name;
    // The loop variable must be a reference, or the changes would be made to copies. The cast in
    // the test below is needed because isalnum is undefined for negative arguments, and plain char
    // can be negative for bytes above 127.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // The name must be unique in its suite and must not be empty; googletest checks both when it
    // registers the rows, before any test runs.
    return n;
}

// The fixture holds no state, so the rows cannot influence one another and can run in any order or
// alone. Each table below attaches its rows to this class under a prefix of its own, which gives
// full names such as LevelFlight/PerformanceTable.Computes/wing_loading_zero_area; a filter on the
// prefix runs one table.
class PerformanceTable : public ::testing::TestWithParam<Run> {};
// One body serves all the tables, so a new case needs a row and no code. Two kinds of row deserve
// care. Limits come in pairs: CLmax of 0.5 and 5 must solve, 0.49 and 5.01 must fail. Rows named
// "x before y" break two rules at once and expect the message of the first check: W = 0 with CLmax
// = 9 must complain about the weight. Moving a check within a procedure therefore changes which of
// these rows pass.
TEST_P(PerformanceTable, Computes) { check_run(GetParam()); }

// Wing loading, the lift coefficient of level flight and the stall speed.
INSTANTIATE_TEST_SUITE_P(
    LevelFlight, PerformanceTable,
    ::testing::Values(
        Run{"wing loading 600 kN on 120 m2", "skyv_wing_loading", {{"W", 600000.0}, {"S", 120.0}},
            {{"wing_loading", 5000.0}, {"wing_loading_kg_m2", 509.858106489}, {"wing_loading_psf", 104.427171166}}},
        Run{"wing loading 2400 lbf on 160 ft2", "skyv_wing_loading", {{"W", 10675.7318766252}, {"S", 14.8644864}},
            {{"wing_loading", 718.203884705}, {"wing_loading_kg_m2", 73.2364145457}, {"wing_loading_psf", 15.0}}},
        Run{"wing loading zero area", "skyv_wing_loading", {{"W", 600000.0}, {"S", 0.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"wing loading negative area", "skyv_wing_loading", {{"W", 600000.0}, {"S", -120.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"wing loading infinite weight", "skyv_wing_loading", {{"W", kInf}, {"S", 120.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"wing loading NaN weight", "skyv_wing_loading", {{"W", kNaN}, {"S", 120.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"lift coefficient sea level", "skyv_level_flight_lift_coefficient", {{"W", 10000.0}, {"S", 16.0}, {"V", 50.0}, {"h", 0.0}},
            {{"CL", 0.40816354656}, {"q", 1531.24894486}, {"wing_loading", 625.0}}},
        Run{"lift coefficient 11 km", "skyv_level_flight_lift_coefficient", {{"W", 600000.0}, {"S", 120.0}, {"V", 230.0}, {"h", 11000.0}},
            {{"CL", 0.518188339586}, {"q", 9649.00137273}, {"wing_loading", 5000.0}}},
        Run{"lift coefficient lowest altitude", "skyv_level_flight_lift_coefficient", {{"W", 10000.0}, {"S", 16.0}, {"V", 50.0}, {"h", -1000.0}},
            {{"CL", 0.371191165688}, {"q", 1683.76852084}, {"wing_loading", 625.0}}},
        Run{"lift coefficient highest altitude", "skyv_level_flight_lift_coefficient", {{"W", 10000.0}, {"S", 16.0}, {"V", 50.0}, {"h", 47000.0}},
            {{"CL", 334.108390191}, {"q", 1.87065041869}, {"wing_loading", 625.0}}},
        Run{"lift coefficient 80 km", "skyv_level_flight_lift_coefficient", {{"W", 10000.0}, {"S", 16.0}, {"V", 50.0}, {"h", 80000.0}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"lift coefficient zero speed before the altitude", "skyv_level_flight_lift_coefficient", {{"W", 10000.0}, {"S", 16.0}, {"V", 0.0}, {"h", 80000.0}},
            {}, "the true airspeed must be a positive number"},
        Run{"stall sea level", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 1.6}, {"h", 0.0}},
            {{"V_stall", 25.2538223146}, {"V_stall_kt", 49.0895034194}, {"EAS_stall", 25.2538223146}, {"wing_loading", 625.0}}},
        Run{"stall 11 km keeps the equivalent airspeed", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 1.6}, {"h", 11000.0}},
            {{"V_stall", 46.2771568616}, {"V_stall_kt", 89.9555964913}, {"EAS_stall", 25.2538223146}, {"wing_loading", 625.0}}},
        Run{"stall CLmax 0.5", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 0.5}, {"h", 0.0}},
            {{"V_stall", 45.1754107098}, {"V_stall_kt", 87.813973302}, {"EAS_stall", 45.1754107098}, {"wing_loading", 625.0}}},
        Run{"stall CLmax 5", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 5.0}, {"h", 0.0}},
            {{"V_stall", 14.2857192077}, {"V_stall_kt", 27.7692166024}, {"EAS_stall", 14.2857192077}, {"wing_loading", 625.0}}},
        Run{"stall CLmax 0.49", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 0.49}, {"h", 0.0}},
            {}, "the maximum lift coefficient must lie between 0.5 and 5"},
        Run{"stall CLmax 5.01", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 5.01}, {"h", 0.0}},
            {}, "the maximum lift coefficient must lie between 0.5 and 5"},
        Run{"stall CLmax NaN", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", kNaN}, {"h", 0.0}},
            {}, "the maximum lift coefficient must lie between 0.5 and 5"},
        Run{"stall zero weight before CLmax", "skyv_stall_speed", {{"W", 0.0}, {"S", 16.0}, {"CLmax", 9.0}, {"h", 0.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"stall CLmax before the altitude", "skyv_stall_speed", {{"W", 10000.0}, {"S", 16.0}, {"CLmax", 9.0}, {"h", 80000.0}},
            {}, "the maximum lift coefficient must lie between 0.5 and 5"}),
    case_name);

// Level coordinated turns at a load factor and at a bank angle (g defaults to 9.80665 m/s^2).
INSTANTIATE_TEST_SUITE_P(
    LevelTurns, PerformanceTable,
    ::testing::Values(
        Run{"load factor 2 at 100 m/s", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 2.0}},
            {{"n", 2.0}, {"phi_deg", 60.0}, {"R", 588.73343006}, {"omega", 0.16985616052}, {"omega_deg", 9.73204112212}, {"t_360", 36.991212376}}},
        Run{"load factor 2 at 120 m/s", "skyv_level_turn_load_factor", {{"V", 120.0}, {"n", 2.0}},
            {{"n", 2.0}, {"phi_deg", 60.0}, {"R", 847.776139286}, {"omega", 0.141546800434}, {"omega_deg", 8.11003426843}, {"t_360", 44.3894548512}}},
        Run{"load factor 6 at 400 kt", "skyv_level_turn_load_factor", {{"V", 205.7777777777778}, {"n", 6.0}},
            {{"n", 6.0}, {"phi_deg", 80.4059317731}, {"R", 729.864512802}, {"omega", 0.281939694516}, {"omega_deg", 16.153954573}, {"t_360", 22.2855647125}}},
        Run{"load factor on the moon", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 2.0}, {"g", 1.62}},
            {{"n", 2.0}, {"phi_deg", 60.0}, {"R", 3563.89055055}, {"omega", 0.0280592230826}, {"omega_deg", 1.60767505905}, {"t_360", 223.925847436}}},
        Run{"load factor lowest", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 1.0002}},
            {{"n", 1.0002}, {"phi_deg", 1.14582010961}, {"R", 50983.2615495}, {"omega", 0.00196142806405}, {"omega_deg", 0.112381549888}, {"t_360", 3203.3727988}}},
        Run{"load factor highest", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 11.5}},
            {{"n", 11.5}, {"phi_deg", 85.0114580244}, {"R", 89.0081282542}, {"omega", 1.12349289847}, {"omega_deg", 64.3714013954}, {"t_360", 5.59254563666}}},
        Run{"load factor 1", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 1.0}},
            {}, "the load factor must lie between 1.0002 and 11.5"},
        Run{"load factor 0.5", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 0.5}},
            {}, "the load factor must lie between 1.0002 and 11.5"},
        Run{"load factor 11.6", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 11.6}},
            {}, "the load factor must lie between 1.0002 and 11.5"},
        Run{"load factor NaN", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", kNaN}},
            {}, "the load factor must lie between 1.0002 and 11.5"},
        Run{"load factor zero gravity", "skyv_level_turn_load_factor", {{"V", 100.0}, {"n", 2.0}, {"g", 0.0}},
            {}, "the speed and gravity must be a positive number"},
        Run{"load factor zero speed before the load factor", "skyv_level_turn_load_factor", {{"V", 0.0}, {"n", 0.5}},
            {}, "the speed and gravity must be a positive number"},
        Run{"bank 45 deg at 100 m/s", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 0.7853981633974483}},
            {{"n", 1.41421356237}, {"phi_deg", 45.0}, {"R", 1019.71621298}, {"omega", 0.0980665}, {"omega_deg", 5.61879656162}, {"t_360", 64.0706592688}}},
        Run{"bank 0.785398 rad", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 0.785398}},
            {{"n", 1.41421333129}, {"phi_deg", 44.999990638}, {"R", 1019.71654622}, {"omega", 0.0980664679524}, {"omega_deg", 5.61879472543}, {"t_360", 64.0706802067}}},
        Run{"bank 45 deg at 250 kt", "skyv_level_turn_bank", {{"V", 128.61111111111111}, {"phi", 0.7853981633974483}},
            {{"n", 1.41421356237}, {"phi_deg", 45.0}, {"R", 1686.69401898}, {"omega", 0.0762504103672}, {"omega_deg", 4.36882670018}, {"t_360", 82.4019867818}}},
        Run{"bank 1 deg", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 0.017453292519943295}},
            {{"n", 1.00015232804}, {"phi_deg", 1.0}, {"R", 58419.5027158}, {"omega", 0.00171175712478}, {"omega_deg", 0.0980764588015}, {"t_360", 3670.60561116}}},
        Run{"bank 85 deg", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 1.4835298641951802}},
            {{"n", 11.4737132457}, {"phi_deg", 85.0}, {"R", 89.2136086492}, {"omega", 1.12090522415}, {"omega_deg", 64.2231385779}, {"t_360", 5.60545635065}}},
        Run{"bank 89 deg", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 1.5533430342749532}},
            {}, "the bank angle must lie between 1 and 85 degrees"},
        Run{"bank 0 rad", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 0.0}},
            {}, "the bank angle must lie between 1 and 85 degrees"},
        Run{"bank negative", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", -0.5}},
            {}, "the bank angle must lie between 1 and 85 degrees"},
        Run{"bank negative gravity before the angle", "skyv_level_turn_bank", {{"V", 100.0}, {"phi", 1.5533430342749532}, {"g", -9.8}},
            {}, "the speed and gravity must be a positive number"}),
    case_name);

// Jet climb: the best rate and the steepest angle, with every check in its order.
INSTANTIATE_TEST_SUITE_P(
    JetClimb, PerformanceTable,
    ::testing::Values(
        Run{"best rate worked example", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {{"RC_max", 31.1332149566}, {"V", 167.945431035}, {"gamma_deg", 10.6831112971}}},
        Run{"steepest angle worked example", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {{"gamma_max_deg", 13.4482164379}, {"V", 95.784337976}, {"RC", 22.2762231484}}},
        Run{"best rate thrust below minimum drag", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 1000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust is below the minimum drag: the aircraft cannot hold level flight"},
        Run{"steepest angle thrust below minimum drag", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 1000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust must exceed the minimum drag and stay below 0.8 W"},
        Run{"best rate thrust 0.8 W", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 80000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust-to-weight ratio must be below 0.8 (small climb angle, lift = weight)"},
        Run{"steepest angle thrust 0.8 W", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 80000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust must exceed the minimum drag and stay below 0.8 W"},
        Run{"best rate CD0 0.002", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.002}, {"AR", 7.0}, {"e", 0.8}},
            {{"RC_max", 103.735689334}, {"V", 522.624419535}, {"gamma_deg", 11.4486686739}}},
        Run{"best rate CD0 0.2", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.2}, {"AR", 7.0}, {"e", 0.8}},
            {{"RC_max", 4.91009512654}, {"V", 59.3171684954}, {"gamma_deg", 4.74820371684}}},
        Run{"best rate AR 1", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 1.0}, {"e", 0.8}},
            {{"RC_max", 20.5473671805}, {"V", 182.038027321}, {"gamma_deg", 6.48101794367}}},
        Run{"best rate AR 50", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 50.0}, {"e", 0.8}},
            {{"RC_max", 32.729263727}, {"V", 165.391969586}, {"gamma_deg", 11.4135449066}}},
        Run{"best rate e 0.3", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.3}},
            {{"RC_max", 28.1043680095}, {"V", 172.417474514}, {"gamma_deg", 9.38117772838}}},
        Run{"best rate e 1", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 1.0}},
            {{"RC_max", 31.5022280702}, {"V", 167.368488289}, {"gamma_deg", 10.8489693593}}},
        Run{"steepest angle at 47 km", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 47000.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {{"gamma_max_deg", 13.4482164379}, {"V", 2740.44496889}, {"RC", 637.335549246}}},
        Run{"steepest angle at -1 km", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", -1000.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {{"gamma_max_deg", 13.4482164379}, {"V", 91.3431975108}, {"RC", 21.2433628904}}},
        Run{"best rate CD0 0.001", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.001}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the zero-lift drag coefficient must lie between 0.002 and 0.2"},
        Run{"steepest angle CD0 0.21", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.21}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the zero-lift drag coefficient must lie between 0.002 and 0.2"},
        Run{"best rate AR 0.9", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 0.9}, {"e", 0.8}},
            {}, "the aspect ratio must lie between 1 and 50"},
        Run{"steepest angle AR 51", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 51.0}, {"e", 0.8}},
            {}, "the aspect ratio must lie between 1 and 50"},
        Run{"best rate e 0.29", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.29}},
            {}, "the Oswald efficiency factor must lie between 0.3 and 1"},
        Run{"steepest angle e 1.01", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 1.01}},
            {}, "the Oswald efficiency factor must lie between 0.3 and 1"},
        Run{"best rate 47001 m", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 47001.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"steepest angle -1001 m", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", -1001.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"best rate zero thrust", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 0.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust must be a positive number"},
        Run{"steepest angle NaN thrust", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", kNaN}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust must be a positive number"},
        Run{"best rate infinite thrust", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", kInf}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust must be a positive number"},
        Run{"zero weight before CD0", "skyv_max_rate_of_climb_jet", {{"W", 0.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.5}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"AR before e", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 0.0}, {"T", 30000.0}, {"CD0", 0.02}, {"AR", 60.0}, {"e", 2.0}},
            {}, "the aspect ratio must lie between 1 and 50"},
        Run{"thrust before altitude", "skyv_max_rate_of_climb_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 50000.0}, {"T", 1000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust is below the minimum drag: the aircraft cannot hold level flight"},
        Run{"steepest thrust before altitude", "skyv_max_climb_angle_jet", {{"W", 100000.0}, {"S", 30.0}, {"h", 50000.0}, {"T", 1000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the thrust must exceed the minimum drag and stay below 0.8 W"}),
    case_name);

// Propeller climb at the speed of minimum power; the altitude is checked before the power tests.
INSTANTIATE_TEST_SUITE_P(
    PropellerClimb, PerformanceTable,
    ::testing::Values(
        Run{"worked example", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 120000.0}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {{"RC_max", 6.02264823833}, {"V", 29.3560450996}, {"gamma_deg", 11.838789727}}},
        Run{"1 kW", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 1000.0}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the available power is below the minimum power required"},
        Run{"1 MW too steep", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 1000000.0}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the climb would be steeper than 30 degrees (the small-angle model does not apply)"},
        Run{"eta 1", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 120000.0}, {"eta", 1.0}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {{"RC_max", 8.20446642015}, {"V", 29.3560450996}, {"gamma_deg", 16.2292510909}}},
        Run{"eta 0.1 passes its range test", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 120000.0}, {"eta", 0.1}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the available power is below the minimum power required"},
        Run{"eta 0.09", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 120000.0}, {"eta", 0.09}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the propeller efficiency must lie between 0.1 and 1"},
        Run{"eta 1.2", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 120000.0}, {"eta", 1.2}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the propeller efficiency must lie between 0.1 and 1"},
        Run{"zero power", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 0.0}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the shaft power must be a positive number"},
        Run{"infinite power", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", kInf}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the shaft power must be a positive number"},
        Run{"altitude before the power test", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 50000.0}, {"P", 1000.0}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"eta before the power", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 0.0}, {"eta", 1.2}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 0.8}},
            {}, "the propeller efficiency must lie between 0.1 and 1"},
        Run{"e 1.2", "skyv_max_rate_of_climb_prop", {{"W", 11000.0}, {"S", 16.0}, {"h", 0.0}, {"P", 120000.0}, {"eta", 0.8}, {"CD0", 0.03}, {"AR", 7.5}, {"e", 1.2}},
            {}, "the Oswald efficiency factor must lie between 0.3 and 1"}),
    case_name);

// Time to climb with a rate that falls linearly to zero at the absolute ceiling.
INSTANTIATE_TEST_SUITE_P(
    TimeToClimb, PerformanceTable,
    ::testing::Values(
        Run{"one time constant", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 0.0}, {"h2", 6321.205588285577}},
            {{"t", 1000.0}, {"t_min", 16.6666666667}}},
        Run{"structured example", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 0.0}, {"h2", 6321.21}},
            {{"t", 1000.00119923}, {"t_min", 16.6666866538}}},
        Run{"one metre below the ceiling", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 0.0}, {"h2", 9999.0}},
            {{"t", 9210.34037198}, {"t_min", 153.505672866}}},
        Run{"1500 ft/min to 10000 ft", "skyv_time_to_climb", {{"RC0", 7.62}, {"Hc", 5486.400000000001}, {"h1", 0.0}, {"h2", 3048.0}},
            {{"t", 583.869755676}, {"t_min", 9.7311625946}}},
        // A ceiling far above both heights: t tends to (h2 - h1) / RC0 = 632.12 s, not to 0.
        Run{"ceiling 1e6 m", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 1e6}, {"h1", 0.0}, {"h2", 6321.205588285577}},
            {{"t", 634.1269003}, {"t_min", 10.5687816717}}},
        Run{"ceiling 1e19 m", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 1e19}, {"h1", 0.0}, {"h2", 6321.205588285577}},
            {{"t", 632.120558829}, {"t_min", 10.5353426471}}},
        Run{"ceiling 1e300 m", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 1e300}, {"h1", 1000.0}, {"h2", 7321.205588285577}},
            {{"t", 632.120558829}, {"t_min", 10.5353426471}}},
        Run{"1 km to 11 km", "skyv_time_to_climb", {{"RC0", 20.0}, {"Hc", 15000.0}, {"h1", 1000.0}, {"h2", 11000.0}},
            {{"t", 939.572226372}, {"t_min", 15.6595371062}}},
        Run{"above the ceiling", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 0.0}, {"h2", 12000.0}},
            {}, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling"},
        Run{"at the ceiling", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 0.0}, {"h2", 10000.0}},
            {}, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling"},
        Run{"equal altitudes", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 5000.0}, {"h2", 5000.0}},
            {}, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling"},
        Run{"descending", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 6000.0}, {"h2", 5000.0}},
            {}, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling"},
        Run{"below sea level", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", -1.0}, {"h2", 5000.0}},
            {}, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling"},
        Run{"NaN altitude", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", 10000.0}, {"h1", 0.0}, {"h2", kNaN}},
            {}, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling"},
        Run{"zero rate before the altitudes", "skyv_time_to_climb", {{"RC0", 0.0}, {"Hc", 10000.0}, {"h1", 6000.0}, {"h2", 5000.0}},
            {}, "the sea-level rate of climb and the absolute ceiling must be a positive number"},
        Run{"NaN ceiling", "skyv_time_to_climb", {{"RC0", 10.0}, {"Hc", kNaN}, {"h1", 0.0}, {"h2", 5000.0}},
            {}, "the sea-level rate of climb and the absolute ceiling must be a positive number"}),
    case_name);

// Service ceiling of a jet by bisection (RCs defaults to 100 ft/min = 0.508 m/s).
INSTANTIATE_TEST_SUITE_P(
    ServiceCeiling, PerformanceTable,
    ::testing::Values(
        Run{"structured example, default rate", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {{"h_s", 12557.9201664}, {"h_s_ft", 41200.5254804}}},
        Run{"the default rate given", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}, {"RCs", 0.508}},
            {{"h_s", 12557.9201664}, {"h_s_ft", 41200.5254804}}},
        Run{"5 m/s", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}, {"RCs", 5.0}},
            {{"h_s", 10477.7980694}, {"h_s_ft", 34375.977918}}},
        Run{"more thrust", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 40000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {{"h_s", 14421.5719667}, {"h_s_ft", 47314.8686571}}},
        Run{"1 kN cannot climb", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 1000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the aircraft cannot climb at the service-ceiling rate even at sea level"},
        Run{"rate above the sea-level rate", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}, {"RCs", 40.0}},
            {}, "the aircraft cannot climb at the service-ceiling rate even at sea level"},
        Run{"thrust 0.8 W", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 80000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the sea-level thrust-to-weight ratio must be below 0.8"},
        Run{"zero rate", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}, {"RCs", 0.0}},
            {}, "the sea-level thrust and the service-ceiling rate of climb must be a positive number"},
        Run{"negative thrust", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", -30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}},
            {}, "the sea-level thrust and the service-ceiling rate of climb must be a positive number"},
        Run{"zero weight before the rate", "skyv_service_ceiling_jet", {{"W", 0.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 0.8}, {"RCs", 0.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"e 1.2", "skyv_service_ceiling_jet", {{"W", 100000.0}, {"S", 30.0}, {"T0", 30000.0}, {"CD0", 0.02}, {"AR", 7.0}, {"e", 1.2}},
            {}, "the Oswald efficiency factor must lie between 0.3 and 1"}),
    case_name);

// Speeds for minimum drag, minimum power and best jet range.
INSTANTIATE_TEST_SUITE_P(
    MinimumDragAndPower, PerformanceTable,
    ::testing::Values(
        Run{"worked example", "skyv_min_drag_power_speeds", {{"W", 10000.0}, {"S", 20.0}, {"h", 0.0}, {"CD0", 0.02}, {"AR", 10.0}, {"e", 0.8}},
            {{"V_md", 33.9324049658}, {"D_min", 564.189583548}, {"V_mp", 25.783052193}, {"P_min", 16796.8854214}, {"V_mr", 44.6575563725}}},
        Run{"3000 m", "skyv_min_drag_power_speeds", {{"W", 50000.0}, {"S", 30.0}, {"h", 3000.0}, {"CD0", 0.025}, {"AR", 8.0}, {"e", 0.8}},
            {{"V_md", 71.9083482097}, {"D_min", 3526.18489717}, {"V_mp", 54.638529066}, {"P_min", 222471.021236}, {"V_mr", 94.6367083931}}},
        Run{"11 km", "skyv_min_drag_power_speeds", {{"W", 600000.0}, {"S", 120.0}, {"h", 11000.0}, {"CD0", 0.02}, {"AR", 9.5}, {"e", 0.85}},
            {{"V_md", 196.173822383}, {"D_min", 33693.8037539}, {"V_mp", 149.059870837}, {"P_min", 5799361.09682}, {"V_mr", 258.17926966}}},
        Run{"-1 km", "skyv_min_drag_power_speeds", {{"W", 10000.0}, {"S", 20.0}, {"h", -1000.0}, {"CD0", 0.02}, {"AR", 10.0}, {"e", 0.8}},
            {{"V_md", 32.3590937131}, {"D_min", 564.189583548}, {"V_mp", 24.5875941585}, {"P_min", 16018.0803567}, {"V_mr", 42.5869623185}}},
        Run{"47 km", "skyv_min_drag_power_speeds", {{"W", 10000.0}, {"S", 20.0}, {"h", 47000.0}, {"CD0", 0.02}, {"AR", 10.0}, {"e", 0.8}},
            {{"V_md", 970.825611327}, {"D_min", 564.189583548}, {"V_mp", 737.667944031}, {"P_min", 480568.547205}, {"V_mr", 1277.67835818}}},
        Run{"negative weight", "skyv_min_drag_power_speeds", {{"W", -10000.0}, {"S", 20.0}, {"h", 0.0}, {"CD0", 0.02}, {"AR", 10.0}, {"e", 0.8}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"47001 m", "skyv_min_drag_power_speeds", {{"W", 10000.0}, {"S", 20.0}, {"h", 47001.0}, {"CD0", 0.02}, {"AR", 10.0}, {"e", 0.8}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"CD0 before the altitude", "skyv_min_drag_power_speeds", {{"W", 10000.0}, {"S", 20.0}, {"h", 80000.0}, {"CD0", 0.3}, {"AR", 10.0}, {"e", 0.8}},
            {}, "the zero-lift drag coefficient must lie between 0.002 and 0.2"},
        Run{"AR 11 with e 1.2", "skyv_min_drag_power_speeds", {{"W", 10000.0}, {"S", 20.0}, {"h", 0.0}, {"CD0", 0.02}, {"AR", 11.0}, {"e", 1.2}},
            {}, "the Oswald efficiency factor must lie between 0.3 and 1"}),
    case_name);

// Endurance of a propeller aircraft at constant altitude and lift coefficient.
INSTANTIATE_TEST_SUITE_P(
    PropellerEndurance, PerformanceTable,
    ::testing::Values(
        Run{"worked example", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {{"E", 571040.882524}, {"E_h", 158.622467368}}},
        Run{"0.45 lb/(hp h) at 2000 m", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 7.603467348022014e-08}, {"CL", 0.9}, {"CD", 0.06}, {"S", 16.0}, {"h", 2000.0}, {"W0", 11000.0}, {"W1", 9000.0}},
            {{"E", 87194.8465312}, {"E_h", 24.2207907031}}},
        Run{"at 5 km", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 5000.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {{"E", 442756.124606}, {"E_h", 122.98781239}}},
        Run{"weights swapped", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 10000.0}, {"W1", 40000.0}},
            {}, "the final weight must be below the initial weight"},
        Run{"equal weights", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 40000.0}},
            {}, "the final weight must be below the initial weight"},
        Run{"CD equal to CL", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 1.0}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {}, "the drag coefficient must lie between 0.003 and 0.5 and below CL"},
        Run{"CL 3.1", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 3.1}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {}, "the lift coefficient must lie between 0.05 and 3"},
        Run{"eta 1.2", "skyv_prop_endurance_constant_altitude", {{"eta", 1.2}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {}, "the propeller efficiency must lie between 0.1 and 1"},
        Run{"fuel consumption 0.10000014 kg/J", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 0.10000014}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {}, "the power-specific fuel consumption must lie between 1e-9 and 1e-5 kg/J"},
        Run{"eta before the weights", "skyv_prop_endurance_constant_altitude", {{"eta", 1.2}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 40000.0}, {"W1", 40000.0}},
            {}, "the propeller efficiency must lie between 0.1 and 1"},
        Run{"zero weight", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 0.0}, {"W0", 0.0}, {"W1", 10000.0}},
            {}, "the initial and final weights must be a positive number"},
        Run{"wing area before the altitude", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 0.0}, {"h", 80000.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {}, "the wing area must be a positive number"},
        Run{"80 km", "skyv_prop_endurance_constant_altitude", {{"eta", 0.8}, {"c", 1e-07}, {"CL", 1.0}, {"CD", 0.05}, {"S", 20.0}, {"h", 80000.0}, {"W0", 40000.0}, {"W1", 10000.0}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"}),
    case_name);

// Take-off and landing ground rolls: the closed forms for B > 0 and B < 0, the series for small x
// (B zero exactly, |x| <= 1e-8 for both, 1e-8 < |x| < 1e-6 for the time only), and every check in order.
INSTANTIATE_TEST_SUITE_P(
    GroundRolls, PerformanceTable,
    ::testing::Values(
        Run{"take-off B zero", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {{"s", 291.347489422}, {"t", 14.5673744711}}},
        Run{"take-off B positive", "skyv_takeoff_ground_roll", {{"W", 60000.0}, {"S", 25.0}, {"h", 0.0}, {"T", 15000.0}, {"mu", 0.02}, {"CL", 0.3}, {"CD", 0.05}, {"VLO", 50.0}},
            {{"s", 591.046333638}, {"t", 23.1420619312}}},
        Run{"take-off B negative", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.01}, {"VLO", 40.0}},
            {{"s", 286.364840688}, {"t", 14.4009040242}}},
        Run{"take-off x between 1e-8 and 1e-6", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02000014}, {"VLO", 40.0}},
            {{"s", 291.347560802}, {"t", 14.5673768505}}},
        Run{"take-off x below 1e-8", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.020000001400000002}, {"VLO", 40.0}},
            {{"s", 291.347490136}, {"t", 14.5673744949}}},
        Run{"take-off 1500 m, 150 kt", "skyv_takeoff_ground_roll", {{"W", 700000.0}, {"S", 125.0}, {"h", 1500.0}, {"T", 220000.0}, {"mu", 0.02}, {"CL", 0.6}, {"CD", 0.08}, {"VLO", 77.16666666666667}},
            {{"s", 1105.16378198}, {"t", 27.9969631718}}},
        Run{"take-off thrust too low", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 100.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the aircraft would stop accelerating before the lift-off speed (thrust too low)"},
        Run{"take-off mu 0.8", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.8}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the aircraft would stop accelerating before the lift-off speed (thrust too low)"},
        Run{"take-off drag too high near lift-off", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.0}, {"CL", 0.0}, {"CD", 1.0}, {"VLO", 80.0}},
            {}, "the aircraft would stop accelerating before the lift-off speed (thrust too low)"},
        Run{"take-off mu 0 CL 0 CD 0.005", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.0}, {"CL", 0.0}, {"CD", 0.005}, {"VLO", 40.0}},
            {{"s", 274.16951847}, {"t", 13.6709739707}}},
        Run{"take-off mu -0.01", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", -0.01}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the friction coefficient must lie between 0 and 0.8"},
        Run{"take-off mu 0.81", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.81}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the friction coefficient must lie between 0 and 0.8"},
        Run{"take-off CL 3.01", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 3.01}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the ground-run lift coefficient must lie between 0 and 3"},
        Run{"take-off CD 0.004", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.004}, {"VLO", 40.0}},
            {}, "the ground-run drag coefficient must lie between 0.005 and 1"},
        Run{"take-off CD 1.01", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 1.01}, {"VLO", 40.0}},
            {}, "the ground-run drag coefficient must lie between 0.005 and 1"},
        Run{"take-off 47001 m", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 47001.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"take-off zero lift-off speed", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 0.0}},
            {}, "the thrust and the lift-off speed must be a positive number"},
        Run{"take-off infinite thrust", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", kInf}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the thrust and the lift-off speed must be a positive number"},
        Run{"take-off bad weight before bad mu", "skyv_takeoff_ground_roll", {{"W", -1.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.9}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the weight and the wing area must be a positive number"},
        Run{"take-off bad CD before bad altitude", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 50000.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 2.0}, {"VLO", 40.0}},
            {}, "the ground-run drag coefficient must lie between 0.005 and 1"},
        Run{"take-off bad altitude before bad thrust", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 50000.0}, {"T", 0.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.02}, {"VLO", 40.0}},
            {}, "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)"},
        Run{"landing B zero, no reverse thrust", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}},
            {{"s", 114.71807396}, {"t", 7.64787159733}}},
        Run{"landing reverse thrust 0 given", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}, {"Tr", 0.0}},
            {{"s", 114.71807396}, {"t", 7.64787159733}}},
        Run{"landing B positive", "skyv_landing_ground_roll", {{"W", 55000.0}, {"S", 25.0}, {"h", 0.0}, {"VTD", 40.0}, {"mu", 0.4}, {"CL", 0.2}, {"CD", 0.1}},
            {{"s", 201.705228193}, {"t", 10.1224518655}}},
        Run{"landing B negative", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.443}, {"CD", 0.1}},
            {{"s", 121.291167574}, {"t", 7.93784199247}}},
        Run{"landing x between 1e-8 and 1e-6", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.10000010000000001}},
            {{"s", 114.718066055}, {"t", 7.64787124601}}},
        Run{"landing 500 m with reverse thrust", "skyv_landing_ground_roll", {{"W", 600000.0}, {"S", 125.0}, {"h", 500.0}, {"VTD", 66.87777777777778}, {"mu", 0.35}, {"CL", 0.1}, {"CD", 0.12}, {"Tr", 80000.0}},
            {{"s", 450.589920178}, {"t", 13.6839497453}}},
        Run{"landing negative reverse thrust", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}, {"Tr", -5000.0}},
            {}, "the reverse thrust must not be negative"},
        Run{"landing NaN reverse thrust", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}, {"Tr", kNaN}},
            {}, "the reverse thrust must not be negative"},
        Run{"landing infinite reverse thrust", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}, {"Tr", kInf}},
            {}, "the reverse thrust must be a finite number"},
        Run{"landing no braking", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.0}, {"CL", 0.25}, {"CD", 0.1}},
            {}, kDragNeverStops},
        // Braking of one subnormal: B V^2 / A overflows, yet s and t are doubles.
        Run{"landing friction of the smallest double", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 5e-324}, {"CL", 0.25}, {"CD", 0.1}},
            {{"s", 617259.534223}, {"t", 9.11830917813e+162}}},
        Run{"landing reverse thrust alone", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.0}, {"CL", 0.25}, {"CD", 0.1}, {"Tr", 1000.0}},
            {{"s", 365.483867487}, {"t", 26.3145297842}}},
        Run{"landing lift unloads the brakes", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.8}, {"CL", 3.0}, {"CD", 0.005}},
            {}, "at the touchdown speed the lift, 16.5 kN, exceeds the weight, 10.0 kN (the lift equals the weight at 23.3 m/s): the aircraft is not on its wheels, and the ground-roll model does not apply"},
        // The lift just below the weight: x = B V^2 / A close to -1.
        Run{"landing x near -1", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 23.3168}, {"mu", 0.8}, {"CL", 3.0}, {"CD", 0.005}},
            {{"s", 200.963495717}, {"t", 10.6664985796}}},
        // On the wheels or not: the lift at the touchdown or lift-off speed against the weight.
        Run{"landing lift 1.10 W at touchdown", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 2.0}, {"CD", 0.1}},
            {}, "at the touchdown speed the lift, 11.0 kN, exceeds the weight, 10.0 kN (the lift equals the weight at 28.6 m/s): the aircraft is not on its wheels, and the ground-roll model does not apply"},
        Run{"landing lift 3.5 W with brakes and drag", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.4}, {"CL", 6.35}, {"CD", 0.1}},
            {}, "the ground-run lift coefficient must lie between 0 and 3"},
        Run{"landing lift 0.99 W at touchdown", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 28.4}, {"mu", 0.4}, {"CL", 2.0}, {"CD", 0.1}},
            {{"s", 237.717327855}, {"t", 12.9017834612}}},
        Run{"landing lift 3.3 W, 5 MN weight", "skyv_landing_ground_roll", {{"W", 5e6}, {"S", 1000.0}, {"h", 0.0}, {"VTD", 70.0}, {"mu", 0.4}, {"CL", 2.7}, {"CD", 0.1}},
            {}, "at the touchdown speed the lift, 8.10 MN, exceeds the weight, 5.00 MN (the lift equals the weight at 55.0 m/s): the aircraft is not on its wheels, and the ground-roll model does not apply"},
        Run{"landing drag alone with lift", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 30.0}, {"mu", 0.0}, {"CL", 1.0}, {"CD", 0.3}},
            {}, kDragNeverStops},
        Run{"take-off lift 2.2 W at lift-off", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.05}, {"VLO", 60.0}},
            {}, "at the lift-off speed the lift, 22.0 kN, exceeds the weight, 10.0 kN (the lift equals the weight at 40.4 m/s): the aircraft is not on its wheels, and the ground-roll model does not apply"},
        Run{"take-off lift 0.99 W at lift-off", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 1.0}, {"CD", 0.05}, {"VLO", 40.0}},
            {{"s", 307.806004072}, {"t", 15.1119776124}}},
        Run{"take-off no lift", "skyv_takeoff_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"T", 3000.0}, {"mu", 0.02}, {"CL", 0.0}, {"CD", 0.05}, {"VLO", 60.0}},
            {{"s", 833.191777789}, {"t", 25.6738379976}}},
        Run{"landing zero touchdown speed", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 0.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}},
            {}, "the touchdown speed must be a positive number"},
        Run{"landing touchdown speed before reverse thrust", "skyv_landing_ground_roll", {{"W", 10000.0}, {"S", 10.0}, {"h", 0.0}, {"VTD", 0.0}, {"mu", 0.4}, {"CL", 0.25}, {"CD", 0.1}, {"Tr", -5000.0}},
            {}, "the touchdown speed must be a positive number"}),
    case_name);

// Wind triangle: heading, wind correction angle and ground speed; headings wrap into [0, 360].
INSTANTIATE_TEST_SUITE_P(
    WindTriangle, PerformanceTable,
    ::testing::Values(
        Run{"pure headwind", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 1.5707963267948966}, {"wind_from", 1.5707963267948966}, {"wind_speed", 20.0}},
            {{"heading_deg", 90.0}, {"wca_deg", 0.0}, {"GS", 80.0}, {"GS_kt", 155.507559395}}},
        Run{"structured example", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 1.5708}, {"wind_from", 1.5708}, {"wind_speed", 20.0}},
            {{"heading_deg", 90.0002104591}, {"wca_deg", 0.0}, {"GS", 80.0}, {"GS_kt", 155.507559395}}},
        Run{"100 kt into 20 kt", "skyv_wind_triangle", {{"TAS", 51.44444444444445}, {"course", 1.5707963267948966}, {"wind_from", 1.5707963267948966}, {"wind_speed", 10.28888888888889}},
            {{"heading_deg", 90.0}, {"wca_deg", 0.0}, {"GS", 41.1555555556}, {"GS_kt", 80.0}}},
        Run{"wind from the left", "skyv_wind_triangle", {{"TAS", 61.733333333333334}, {"course", 1.5707963267948966}, {"wind_from", 0.5235987755982988}, {"wind_speed", 12.861111111111112}},
            {{"heading_deg", 79.6056613115}, {"wca_deg", -10.3943386885}, {"GS", 54.2896907399}, {"GS_kt", 105.530716341}}},
        Run{"450 km/h", "skyv_wind_triangle", {{"TAS", 125.0}, {"course", 4.363323129985824}, {"wind_from", 5.235987755982989}, {"wind_speed", 16.666666666666668}},
            {{"heading_deg", 255.862371889}, {"wca_deg", 5.86237188908}, {"GS", 113.633136922}, {"GS_kt", 220.885147365}}},
        Run{"crosswind 120 kt", "skyv_wind_triangle", {{"TAS", 51.44444444444445}, {"course", 1.5707963267948966}, {"wind_from", 0.0}, {"wind_speed", 61.733333333333334}},
            {}, "the crosswind is too strong for this airspeed (no heading holds the course)"},
        Run{"crosswind 0.99 TAS", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 1.5707963267948966}, {"wind_speed", 99.0}},
            {}, "the crosswind is too strong for this airspeed (no heading holds the course)"},
        Run{"crosswind 0.989 TAS", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 1.5707963267948966}, {"wind_speed", 98.9}},
            {{"heading_deg", 81.4938530465}, {"wca_deg", 81.4938530465}, {"GS", 14.7915516427}, {"GS_kt", 28.7524761954}}},
        Run{"headwind leaves 0.01 TAS", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 0.0}, {"wind_speed", 99.0}},
            {}, "the headwind would stop the aircraft over the ground"},
        Run{"headwind leaves 0.011 TAS", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 0.0}, {"wind_speed", 98.9}},
            {{"heading_deg", 0.0}, {"wca_deg", 0.0}, {"GS", 1.1}, {"GS_kt", 2.13822894168}}},
        Run{"wraps above 360", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 6.1086523819801535}, {"wind_from", 1.3962634015954636}, {"wind_speed", 30.0}},
            {{"heading_deg", 7.45760312372}, {"wca_deg", 17.4576031237}, {"GS", 95.3939201417}, {"GS_kt", 185.43094628}}},
        Run{"wraps below 0", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.08726646259971647}, {"wind_from", 4.799655442984406}, {"wind_speed", 30.0}},
            {{"heading_deg", 347.542396876}, {"wca_deg", -17.4576031237}, {"GS", 95.3939201417}, {"GS_kt", 185.43094628}}},
        Run{"no wind", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 2.1467549799530254}, {"wind_from", 0.6981317007977318}, {"wind_speed", 0.0}},
            {{"heading_deg", 123.0}, {"wca_deg", 0.0}, {"GS", 100.0}, {"GS_kt", 194.384449244}}},
        Run{"course 2 pi", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 6.283185307179586}, {"wind_from", 0.0}, {"wind_speed", 20.0}},
            {{"heading_deg", 0.0}, {"wca_deg", 0.0}, {"GS", 80.0}, {"GS_kt", 155.507559395}}},
        Run{"wind from 2 pi", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 6.283185307179586}, {"wind_speed", 20.0}},
            {{"heading_deg", 0.0}, {"wca_deg", 0.0}, {"GS", 80.0}, {"GS_kt", 155.507559395}}},
        Run{"direct tailwind", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 3.141592653589793}, {"wind_speed", 20.0}},
            {{"heading_deg", 0.0}, {"wca_deg", 0.0}, {"GS", 120.0}, {"GS_kt", 233.261339093}}},
        Run{"course above 2 pi", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 6.283185307179587}, {"wind_from", 0.0}, {"wind_speed", 20.0}},
            {}, "the course must lie between 0 and 360 degrees"},
        Run{"wind direction above 2 pi", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 6.283185307179587}, {"wind_speed", 20.0}},
            {}, "the wind direction must lie between 0 and 360 degrees"},
        Run{"NaN course", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", kNaN}, {"wind_from", 0.0}, {"wind_speed", 20.0}},
            {}, "the course must lie between 0 and 360 degrees"},
        Run{"infinite wind speed", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", 0.0}, {"wind_from", 0.0}, {"wind_speed", kInf}},
            {}, "the crosswind is too strong for this airspeed (no heading holds the course)"},
        Run{"zero airspeed first", "skyv_wind_triangle", {{"TAS", 0.0}, {"course", -1.0}, {"wind_from", 0.0}, {"wind_speed", -5.0}},
            {}, "the true airspeed must be a positive number"},
        Run{"negative wind before a bad course", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", -1.0}, {"wind_from", 0.0}, {"wind_speed", -5.0}},
            {}, "the wind speed must not be negative"},
        Run{"bad course before a bad wind direction", "skyv_wind_triangle", {{"TAS", 100.0}, {"course", -1.0}, {"wind_from", 7.0}, {"wind_speed", 5.0}},
            {}, "the course must lie between 0 and 360 degrees"}),
    case_name);

// ---------------------------------------------------------------- end to end through the engine
//
// A request as the desktop sends it (texts with units, numbers for plain
// coefficients, optional inputs left out): the outcome, the message and the
// values of the reply.

struct EndToEnd {
    // Follows the same rule as the name of a Run: it becomes part of the test's name after the
    // punctuation is replaced, so it has to stay unique within the Requests suite.
    const char* name;
    // The JSON text goes to the engine unchanged. The rows write it as a raw literal so that the
    // quotes need no escapes. Quantities with a dimension are texts with their unit, plain
    // coefficients are numbers, and the numbers in values assume the conversion to SI: "600 kN" on
    // "120 m^2" must give a wing loading of 5000.0 and "45 deg" the same turn as
    // 0.7853981633974483 rad.
    const char* request;
    // Compared as text with the reply's "outcome". The rows use SOLVED and INVALID_INPUT; the
    // second is what a refusal by one of the procedure's own checks looks like from outside, where
    // a Run sees the kind Failed.
    const char* outcome;
    // Here an empty text, not a null pointer, means that the message is not compared, since the
    // test reads message[0] and a null would be dereferenced. A failing request expects the full
    // sentence shown to the user: the title of the procedure, a colon, the bare message and a full
    // stop, as in "Landing ground roll: the reverse thrust must not be negative."
    const char* message;
    // Names and numbers in the order of the reply. For a failing request the list is empty, and
    // that is checked too: the sizes must agree, so a reply that refuses the input must not carry
    // values.
    std::vector<std::pair<const char*, double>> values;
};

// googletest finds this overload by looking in the namespace of the argument's type, so it has to
// stay in the same namespace as EndToEnd. Without it a failing case would be shown as a dump of
// the struct's bytes.
void PrintTo(const EndToEnd& r, std::ostream* os) { *os << r.name; }

// A second fixture is needed because a parameterized fixture has exactly one parameter type, and
// PerformanceTable is bound to Run.
class PerformanceEndToEnd : public ::testing::TestWithParam<EndToEnd> {};

// Follows one request from its text to the reply. It covers what check_run leaves out, because
// that starts from SI doubles: the parsing of the request and its units, the sentence built around
// a message, and the writing of the values as JSON. The numbers repeat those of rows in the tables
// above, so a request that fails while its row passes points at these outer layers and not at the
// formula.
TEST_P(PerformanceEndToEnd, Replies) {
    const EndToEnd& c = GetParam();
    // The same model record serves each request, and nothing is carried over from one call to the
    // next in this test, so the requests do not depend on their order.
    std::string reply = qn::run_json(model_record(), c.request);
    // The reply is read back with a parser instead of being compared as one string, so that fields
    // this test does not look at can change without breaking it.
    auto doc = qn::json_parse(reply);
    // An ASSERT, because doc is dereferenced in each of the steps below. The raw reply is printed,
    // which is the only useful thing to see when the text is not valid JSON.
    ASSERT_TRUE(doc.ok()) << reply;
    // A wrong outcome does not stop the test: the message and the values are still compared. The
    // whole reply is attached, so a refusal shows its reason next to the failed check.
    EXPECT_EQ((*doc)["outcome"].text(), c.outcome) << reply;
    // Only rows that carry a text are compared here. For the solving rows the reply's message is
    // left open, so a change in its wording does not affect them.
    if (c.message[0] != '\0') { EXPECT_EQ((*doc)["message"].text(), c.message); }
    // Each entry of "values" is itself a list, with the name at index 0 and the number at index 1.
    // It is a list of pairs and not an object, which is why the order of the outputs can be tested
    // here as well.
    const qn::Json& values = (*doc)["values"];
    // The count is settled before the loop indexes into the reply. For a failing request this is
    // the last real check, since both lists must be empty and the loop then does nothing.
    ASSERT_EQ(values.size(), c.values.size()) << reply;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_EQ(values[i][0].text(), c.values[i].first);
        // A value that is not a number gives an empty optional, and the ASSERT below stops before
        // it is dereferenced. The reply in the report shows what stood there instead.
        auto got = values[i][1].number_as_double();
        ASSERT_TRUE(got.has_value()) << reply;
        // Still an exact comparison, although the number has been written as text and read back.
        // The reply holds at most 12 significant digits, and reading such a decimal gives the same
        // double as the literal with the same digits in the row. Here the name is attached to the
        // report and not the reply, which earlier checks print.
        EXPECT_EQ(*got, c.values[i].second) << c.values[i].first;
    }
}

// Each procedure of the tables above appears here at least once; the stall speed and the landing
// roll appear twice, with a refused input as the second case. The last row shows units and
// wrapping together. With the course at 350 deg and the wind from 80 deg the angle between them is
// 90 deg, so the correction is asin(30 / 100) = 17.4576 deg, the heading 350 + 17.4576 - 360 =
// 7.4576 deg, and the ground speed 100 cos(17.4576 deg) = 95.394 m/s.
INSTANTIATE_TEST_SUITE_P(
    Requests, PerformanceEndToEnd,
    ::testing::Values(
        EndToEnd{"wing loading", R"({"key": "skyv_wing_loading", "inputs": {"W": "600 kN", "S": "120 m^2"}, "target": null})", "SOLVED", "", {{"wing_loading", 5000.0}, {"wing_loading_kg_m2", 509.858106489}, {"wing_loading_psf", 104.427171166}}},
        EndToEnd{"lift coefficient", R"({"key": "skyv_level_flight_lift_coefficient", "inputs": {"W": "10 kN", "S": "16 m^2", "V": "50 m/s", "h": "0 m"}, "target": null})", "SOLVED", "", {{"CL", 0.40816354656}, {"q", 1531.24894486}, {"wing_loading", 625.0}}},
        EndToEnd{"stall speed", R"({"key": "skyv_stall_speed", "inputs": {"W": "10 kN", "S": "16 m^2", "CLmax": 1.6, "h": "0 m"}, "target": null})", "SOLVED", "", {{"V_stall", 25.2538223146}, {"V_stall_kt", 49.0895034194}, {"EAS_stall", 25.2538223146}, {"wing_loading", 625.0}}},
        EndToEnd{"stall speed CLmax 9", R"({"key": "skyv_stall_speed", "inputs": {"W": "10 kN", "S": "16 m^2", "CLmax": 9, "h": "0 m"}, "target": null})", "INVALID_INPUT", "Stall speed in level flight: the maximum lift coefficient must lie between 0.5 and 5.", {}},
        EndToEnd{"load factor, g by default", R"({"key": "skyv_level_turn_load_factor", "inputs": {"V": "100 m/s", "n": 2}, "target": null})", "SOLVED", "", {{"n", 2.0}, {"phi_deg", 60.0}, {"R", 588.73343006}, {"omega", 0.16985616052}, {"omega_deg", 9.73204112212}, {"t_360", 36.991212376}}},
        EndToEnd{"bank angle in degrees", R"({"key": "skyv_level_turn_bank", "inputs": {"V": "100 m/s", "phi": "45 deg"}, "target": null})", "SOLVED", "", {{"n", 1.41421356237}, {"phi_deg", 45.0}, {"R", 1019.71621298}, {"omega", 0.0980665}, {"omega_deg", 5.61879656162}, {"t_360", 64.0706592688}}},
        EndToEnd{"jet best rate", R"({"key": "skyv_max_rate_of_climb_jet", "inputs": {"W": "100 kN", "S": "30 m^2", "h": "0 m", "T": "30 kN", "CD0": 0.02, "AR": 7, "e": 0.8}, "target": null})", "SOLVED", "", {{"RC_max", 31.1332149566}, {"V", 167.945431035}, {"gamma_deg", 10.6831112971}}},
        EndToEnd{"jet steepest angle 1 kN", R"({"key": "skyv_max_climb_angle_jet", "inputs": {"W": "100 kN", "S": "30 m^2", "h": "0 m", "T": "1 kN", "CD0": 0.02, "AR": 7, "e": 0.8}, "target": null})", "INVALID_INPUT", "Steepest climb angle of a jet: the thrust must exceed the minimum drag and stay below 0.8 W.", {}},
        EndToEnd{"propeller climb", R"({"key": "skyv_max_rate_of_climb_prop", "inputs": {"W": "11 kN", "S": "16 m^2", "h": "0 m", "P": "120 kW", "eta": 0.8, "CD0": 0.03, "AR": 7.5, "e": 0.8}, "target": null})", "SOLVED", "", {{"RC_max", 6.02264823833}, {"V", 29.3560450996}, {"gamma_deg", 11.838789727}}},
        EndToEnd{"time to climb", R"({"key": "skyv_time_to_climb", "inputs": {"RC0": "10 m/s", "Hc": "10 km", "h1": "0 m", "h2": "6321.205588285577 m"}, "target": null})", "SOLVED", "", {{"t", 1000.0}, {"t_min", 16.6666666667}}},
        EndToEnd{"service ceiling, RCs by default", R"({"key": "skyv_service_ceiling_jet", "inputs": {"W": "100 kN", "S": "30 m^2", "T0": "30 kN", "CD0": 0.02, "AR": 7, "e": 0.8}, "target": null})", "SOLVED", "", {{"h_s", 12557.9201664}, {"h_s_ft", 41200.5254804}}},
        EndToEnd{"minimum drag and power", R"({"key": "skyv_min_drag_power_speeds", "inputs": {"W": "10 kN", "S": "20 m^2", "h": "0 m", "CD0": 0.02, "AR": 10, "e": 0.8}, "target": null})", "SOLVED", "", {{"V_md", 33.9324049658}, {"D_min", 564.189583548}, {"V_mp", 25.783052193}, {"P_min", 16796.8854214}, {"V_mr", 44.6575563725}}},
        EndToEnd{"propeller endurance", R"({"key": "skyv_prop_endurance_constant_altitude", "inputs": {"eta": 0.8, "c": "0.0000001 kg/J", "CL": 1, "CD": 0.05, "S": "20 m^2", "h": "0 m", "W0": "40 kN", "W1": "10 kN"}, "target": null})", "SOLVED", "", {{"E", 571040.882524}, {"E_h", 158.622467368}}},
        EndToEnd{"take-off", R"({"key": "skyv_takeoff_ground_roll", "inputs": {"W": "10 kN", "S": "10 m^2", "h": "0 m", "T": "3 kN", "mu": 0.02, "CL": 1, "CD": 0.02, "VLO": "40 m/s"}, "target": null})", "SOLVED", "", {{"s", 291.347489422}, {"t", 14.5673744711}}},
        EndToEnd{"landing, Tr by default", R"({"key": "skyv_landing_ground_roll", "inputs": {"W": "10 kN", "S": "10 m^2", "h": "0 m", "VTD": "30 m/s", "mu": 0.4, "CL": 0.25, "CD": 0.1}, "target": null})", "SOLVED", "", {{"s", 114.71807396}, {"t", 7.64787159733}}},
        EndToEnd{"landing negative reverse thrust", R"({"key": "skyv_landing_ground_roll", "inputs": {"W": "10 kN", "S": "10 m^2", "h": "0 m", "VTD": "30 m/s", "mu": 0.4, "CL": 0.25, "CD": 0.1, "Tr": "-5 kN"}, "target": null})", "INVALID_INPUT", "Landing ground roll: the reverse thrust must not be negative.", {}},
        EndToEnd{"wind triangle in degrees", R"({"key": "skyv_wind_triangle", "inputs": {"TAS": "100 m/s", "course": "350 deg", "wind_from": "80 deg", "wind_speed": "30 m/s"}, "target": null})", "SOLVED", "", {{"heading_deg", 7.45760312372}, {"wca_deg", 17.4576031237}, {"GS", 95.3939201417}, {"GS_kt", 185.43094628}}}),
    [](const ::testing::TestParamInfo<EndToEnd>& info) {
        // The steps are those of case_name, which cannot be passed here because it takes the
        // information of a Run parameter. A change to the naming rule has to be made in both
        // places to keep the names of the two fixtures alike.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // As an example, "load factor, g by default" becomes "load_factor__g_by_default", with two
        // underscores where the comma and the space stood. That is the form to use in a test
        // filter.
        return n;
    });

}  // namespace
}  // namespace skyvane
