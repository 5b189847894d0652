// Compressible flow and nozzles: worked examples, edge cases and every failure
// message, one table per group of capabilities; a few rows against the
// published gamma = 1.4 gas tables; and runs through the native dispatch.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "json.h"
#include "skyvane.h"
#include "procedure_table.h"
#include "procedures/helpers.h"

namespace skyvane::testing {
namespace {

// Serves two purposes: an input that has to be refused, and the value output() returns after a
// failure. NaN compares false with everything, so an EXPECT_EQ, EXPECT_GE or EXPECT_NEAR on a
// missing output fails as well and cannot pass by chance.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Used as an out-of-range input and as the direction argument of std::nextafter in above() and
// below().
const double kInf = std::numeric_limits<double>::infinity();
// Shared by the tables because the tests expect gamma to be checked before the other inputs. Rows
// named "gamma first" make a second input wrong too: Mach 20 with gamma 1.88 must give this text
// and not the Mach message.
constexpr const char* kGamma = "the ratio of specific heats gamma must lie between 1.05 and 1.7";
// Shocks need M1 above 1; an expansion fan may start at sonic speed.
constexpr const char* kUpstream = "the upstream Mach number must be greater than 1 and at most 20";
// Kept apart from kUpstream because Mach 1 is a valid start here: the fan row with M1 = 1 is
// solved, while the shock rows with M1 = 1 are refused.
constexpr const char* kFanUpstream = "the upstream Mach number must lie between 1 and 20";

// The next double up, the tightest probe of an upper bound. above(10.0) is 10 + 2^-49, about
// 1.8e-15 past the limit, so a row using it fails if the range check has any slack, while the row
// at exactly 10.0 shows that the limit itself is admitted.
double above(double x) { return std::nextafter(x, kInf); }
// The next double down, for lower bounds such as below(0.01). Just under a power of two the
// spacing is halved, so below(1.0) is 1 - 2^-53 while above(1.0) is 1 + 2^-52.
double below(double x) { return std::nextafter(x, -kInf); }

// One output of a successful run, unrounded beyond the procedure's own rounding.
double output(const char* key, std::vector<qn::PyValue> args, const char* name) {
    // Runs the procedure directly with positional arguments, so the caller has to pass all of them
    // in the procedure's own order. Defaults are exercised later, in the dispatch and engine
    // tests.
    auto r = run_compute(key, std::move(args));
    // ADD_FAILURE is used because FAIL and the ASSERT macros return without a value and so do not
    // compile in a function that returns double. The test carries on with NaN after the failure is
    // recorded.
    if (!r.ok()) {
        ADD_FAILURE() << key << ": " << r.error().debug_text();
        return kNaN;
    }
    // Looks the output up by name, so these tests do not depend on the order of outputs. The order
    // is checked once, in the dispatch test.
    for (const auto& [k, v] : dict_entries(*r))
        if (k == name) return v.value().as_float();
    // Reached when the run succeeded but the name is absent, for example after an output is
    // renamed or misspelt. It is reported separately from a refused input.
    ADD_FAILURE() << key << " has no output " << name;
    return kNaN;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
// within one suite must differ. "isentropic M 0.6 gamma 1.3" becomes "isentropic_M_0_6_gamma_1_3".
// Two rows that differ only in punctuation or spacing would therefore collide, which matters when
// a row is added.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    // Works on a copy, so the row keeps its readable name. The cast to unsigned char inside the
    // loop is needed because std::isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// Each group of capabilities has a fixture class of its own, since GoogleTest ties TEST_P and its
// instantiation together through the class name. That also lets one group be run alone with a test
// filter.
class IsentropicTable : public ::testing::TestWithParam<Case> {};
// One test body serves all the rows. A row gives the procedure key and arguments, then either the
// expected outputs or, after empty braces, the expected failure message.
TEST_P(IsentropicTable, Computes) { check_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Isentropic, IsentropicTable,
    ::testing::Values(
        Case{"isentropic M 2", "skyv_isentropic_flow", {F(2.0), F(1.4)},
             {{"T0_T", 1.8}, {"p0_p", 7.82444906687}, {"rho0_rho", 4.34691614826}, {"A_Astar", 1.6875}}},
        Case{"isentropic M 3", "skyv_isentropic_flow", {F(3.0), F(1.4)},
             {{"T0_T", 2.8}, {"p0_p", 36.732721805}, {"rho0_rho", 13.1188292161}, {"A_Astar", 4.23456790123}}},
        Case{"isentropic sonic", "skyv_isentropic_flow", {F(1.0), F(1.4)},
             {{"T0_T", 1.2}, {"p0_p", 1.89292915874}, {"rho0_rho", 1.57744096561}, {"A_Astar", 1.0}}},
        Case{"isentropic M 0.6 gamma 1.3", "skyv_isentropic_flow", {F(0.6), F(1.3)},
             {{"T0_T", 1.054}, {"p0_p", 1.25596049834}, {"rho0_rho", 1.19161337603}, {"A_Astar", 1.19324430409}}},
        Case{"isentropic lower bound", "skyv_isentropic_flow", {F(0.01), F(1.4)},
             {{"T0_T", 1.00002}, {"p0_p", 1.00007000175}, {"rho0_rho", 1.00005000075}, {"A_Astar", 57.873842662}}},
        Case{"isentropic upper bound", "skyv_isentropic_flow", {F(10.0), F(1.4)},
             {{"T0_T", 21.0}, {"p0_p", 42439.233511}, {"rho0_rho", 2020.91588148}, {"A_Astar", 535.9375}}},
        Case{"isentropic M 10 gamma 1.05", "skyv_isentropic_flow", {F(10.0), F(1.05)},
             {{"T0_T", 3.5}, {"p0_p", 266335422556.0}, {"rho0_rho", 76095835015.9}, {"A_Astar", 8581351049.77}}},
        Case{"isentropic below 0.01", "skyv_isentropic_flow", {F(below(0.01)), F(1.4)}, {},
             "the Mach number must lie between 0.01 and 10"},
        Case{"isentropic above 10", "skyv_isentropic_flow", {F(above(10.0)), F(1.4)}, {},
             "the Mach number must lie between 0.01 and 10"},
        Case{"isentropic NaN", "skyv_isentropic_flow", {F(kNaN), F(1.4)}, {}, "the Mach number must lie between 0.01 and 10"},
        Case{"isentropic text Mach", "skyv_isentropic_flow", {S("2"), F(1.4)}, {},
             "the Mach number must lie between 0.01 and 10"},
        Case{"isentropic gamma 3", "skyv_isentropic_flow", {F(2.0), F(3.0)}, {}, kGamma},
        Case{"isentropic gamma first", "skyv_isentropic_flow", {F(20.0), F(1.88)}, {}, kGamma},
        Case{"isentropic gamma NaN", "skyv_isentropic_flow", {F(2.0), F(kNaN)}, {}, kGamma},

        Case{"pressure ratio worked example", "skyv_mach_from_pressure_ratio", {F(7.824449066867265), F(1.4)},
             {{"M", 2.0}, {"T0_T", 1.8}, {"A_Astar", 1.6875}}},
        Case{"pressure ratio sonic", "skyv_mach_from_pressure_ratio", {F(1.8929291587378538), F(1.4)},
             {{"M", 1.0}, {"T0_T", 1.2}, {"A_Astar", 1.0}}},
        Case{"pressure ratio 1.5", "skyv_mach_from_pressure_ratio", {F(1.5), F(1.4)},
             {{"M", 0.783658924512}, {"T0_T", 1.12282426199}, {"A_Astar", 1.04535678627}}},
        Case{"pressure ratio 1e6 accepted", "skyv_mach_from_pressure_ratio", {F(1e6), F(1.4)},
             {{"M", 15.9365533903}, {"T0_T", 51.7947467923}, {"A_Astar", 5045.67185376}}},
        Case{"pressure ratio 1e6 gamma 1.7", "skyv_mach_from_pressure_ratio", {F(1e6), F(1.7)}, {},
             "the Mach number would exceed 20"},
        Case{"pressure ratio 1", "skyv_mach_from_pressure_ratio", {F(1.0), F(1.4)}, {},
             "the pressure ratio p0/p must be greater than 1 and at most 1e6"},
        Case{"pressure ratio 0.5", "skyv_mach_from_pressure_ratio", {F(0.5), F(1.4)}, {},
             "the pressure ratio p0/p must be greater than 1 and at most 1e6"},
        Case{"pressure ratio above 1e6", "skyv_mach_from_pressure_ratio", {F(above(1e6)), F(1.4)}, {},
             "the pressure ratio p0/p must be greater than 1 and at most 1e6"},
        Case{"pressure ratio gamma first", "skyv_mach_from_pressure_ratio", {F(0.5), F(2.02)}, {}, kGamma},

        Case{"area ratio worked example", "skyv_mach_from_area_ratio", {F(1.6875), S("supersonic"), F(1.4)},
             {{"M", 2.0}, {"p_p0", 0.127804525463}, {"T_T0", 0.555555555556}}},
        Case{"area ratio 4 supersonic", "skyv_mach_from_area_ratio", {F(4.0), S("supersonic"), F(1.4)},
             {{"M", 2.94017916931}, {"p_p0", 0.0297869625826}, {"T_T0", 0.366443895591}}},
        Case{"area ratio 2.5 subsonic gamma 1.3", "skyv_mach_from_area_ratio", {F(2.5), S("subsonic"), F(1.3)},
             {{"M", 0.242077797943}, {"p_p0", 0.962785494839}, {"T_T0", 0.991286346149}}},
        Case{"area ratio 1 subsonic", "skyv_mach_from_area_ratio", {F(1.0), S("subsonic"), F(1.4)},
             {{"M", 1.0}, {"p_p0", 0.528281787717}, {"T_T0", 0.833333333333}}},
        Case{"area ratio 1 supersonic", "skyv_mach_from_area_ratio", {F(1.0), S("supersonic"), F(1.4)},
             {{"M", 1.0}, {"p_p0", 0.528281787717}, {"T_T0", 0.833333333333}}},
        Case{"area ratio 2 subsonic", "skyv_mach_from_area_ratio", {F(2.0), S("subsonic"), F(1.4)},
             {{"M", 0.305903834189}, {"p_p0", 0.937162502432}, {"T_T0", 0.981628401238}}},
        Case{"area ratio 2 supersonic", "skyv_mach_from_area_ratio", {F(2.0), S("supersonic"), F(1.4)},
             {{"M", 2.19719812165}, {"p_p0", 0.0939326457328}, {"T_T0", 0.508767095666}}},
        Case{"area ratio 10000 supersonic", "skyv_mach_from_area_ratio", {F(10000.0), S("supersonic"), F(1.4)},
             {{"M", 18.3248064799}, {"p_p0", 3.8251899763e-07}, {"T_T0", 0.014671424677}}},
        Case{"area ratio 10000 subsonic", "skyv_mach_from_area_ratio", {F(10000.0), S("subsonic"), F(1.4)}, {},
             "the Mach number lies outside 1e-4 to 100"},
        Case{"area ratio 0.5", "skyv_mach_from_area_ratio", {F(0.5), S("subsonic"), F(1.4)}, {},
             "the area ratio A/A* must lie between 1 and 10000"},
        Case{"area ratio above 10000", "skyv_mach_from_area_ratio", {F(above(10000.0)), S("supersonic"), F(1.4)}, {},
             "the area ratio A/A* must lie between 1 and 10000"},
        Case{"area ratio capital regime", "skyv_mach_from_area_ratio", {F(2.0), S("Supersonic"), F(1.4)}, {},
             "the regime must be subsonic or supersonic"},
        Case{"area ratio padded regime", "skyv_mach_from_area_ratio", {F(2.0), S(" subsonic"), F(1.4)}, {},
             "the regime must be subsonic or supersonic"},
        Case{"area ratio numeric regime", "skyv_mach_from_area_ratio", {F(2.0), F(1.0), F(1.4)}, {},
             "the regime must be subsonic or supersonic"},
        Case{"area ratio checked before regime", "skyv_mach_from_area_ratio", {F(0.5), S("sideways"), F(1.4)}, {},
             "the area ratio A/A* must lie between 1 and 10000"},
        Case{"area ratio gamma first", "skyv_mach_from_area_ratio", {F(0.5), S("sideways"), F(1.88)}, {}, kGamma}),
    case_name);

// The subsonic branch admits area ratios up to that of Mach 1e-4.
TEST(MachFromAreaRatio, SubsonicLimitIsTheRatioAtMach1e4) {
    // Declared outside the try block because the checks after it need the value. It comes to about
    // 5787, since A/A* is close to 0.5787 / M at very low Mach numbers.
    double limit = 0.0;
    try {
        // Taken from the helper at full precision. A literal rounded to a few digits could lie on
        // the wrong side of the limit, as the two checks below are only 1e-9 away from it.
        limit = area_ratio(1e-4, 1.4).value().as_float();
    } catch (Fail& f) {
        // FAIL returns from the test body, so the checks below never run with limit still at 0.
        FAIL() << f.error.debug_text();
    }
    // On the subsonic branch the area ratio falls as the Mach number rises, so an area ratio
    // slightly under the limit has to give a Mach number slightly over 1e-4. A NaN from a failed
    // run fails this comparison too.
    EXPECT_GE(output("skyv_mach_from_area_ratio", {F(limit * (1 - 1e-9)), S("subsonic"), F(1.4)}, "M"), 1e-4);
    // The same relative step on the other side has to be refused. Together the two checks pin the
    // cut-off to within 1e-9 of the area ratio at Mach 1e-4.
    check_case(Case{"just above the limit", "skyv_mach_from_area_ratio", {F(limit * (1 + 1e-9)), S("subsonic"), F(1.4)}, {},
               "the Mach number lies outside 1e-4 to 100"});
}

// A ratio one double above 1 lies inside the admitted range: its temperature
// ratio rounds to 1, yet the Mach number keeps its digits, sqrt(5 (2/7) 2^-52).
TEST(MachFromPressureRatio, RatioJustAboveOneIsAnswered) {
    // Exact comparison works because the outputs are already rounded to twelve significant digits.
    // The value is sqrt(10/7 * 2.22e-16) = 1.781e-8. Computing M from a temperature ratio already
    // rounded to 1 would give 0, so this check guards the way the small difference is formed.
    EXPECT_EQ(output("skyv_mach_from_pressure_ratio", {F(above(1.0)), F(1.4)}, "M"), 1.78102941712e-8);
    // (1 + 2^-52)^(2/7) exceeds 1 by about 6.3e-17, less than half the spacing of doubles there,
    // so the nearest double is 1.0 itself.
    EXPECT_EQ(output("skyv_mach_from_pressure_ratio", {F(above(1.0)), F(1.4)}, "T0_T"), 1.0);
    // At such a low Mach number A/A* is 0.5787 / M, and 0.5787 / 1.781e-8 is about 3.25e7. The
    // area ratio is thus evaluated at the unrounded Mach number and far below the 1e-4 floor of
    // the area-ratio inverse.
    EXPECT_EQ(output("skyv_mach_from_pressure_ratio", {F(above(1.0)), F(1.4)}, "A_Astar"), 32492652.7401);
}

// Holds both directions of the normal shock, forward from the upstream Mach number and backward
// from the static pressure ratio, so that a change to the shared relations shows up in one suite.
class NormalShockTable : public ::testing::TestWithParam<Case> {};
TEST_P(NormalShockTable, Computes) { check_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    NormalShocks, NormalShockTable,
    ::testing::Values(
        Case{"normal shock M1 2", "skyv_normal_shock", {F(2.0), F(1.4)},
             {{"M2", 0.57735026919}, {"p2_p1", 4.5}, {"T2_T1", 1.6875}, {"rho2_rho1", 2.66666666667},
              {"p02_p01", 0.720873861485}, {"p02_p1", 5.64044081282}}},
        Case{"normal shock M1 3.5 gamma 1.3", "skyv_normal_shock", {F(3.5), F(1.3)},
             {{"M2", 0.424114627331}, {"p2_p1", 13.7173913043}, {"T2_T1", 2.76295281818}, {"rho2_rho1", 4.96475770925},
              {"p02_p01", 0.167746382462}, {"p02_p1", 15.3948431109}}},
        Case{"normal shock M1 20 accepted", "skyv_normal_shock", {F(20.0), F(1.4)},
             {{"M2", 0.380387347006}, {"p2_p1", 466.5}, {"T2_T1", 78.721875}, {"rho2_rho1", 5.92592592593},
              {"p02_p01", 0.000107774903963}, {"p02_p1", 515.484024635}}},
        Case{"normal shock M1 1", "skyv_normal_shock", {F(1.0), F(1.4)}, {}, kUpstream},
        Case{"normal shock M1 0.8", "skyv_normal_shock", {F(0.8), F(1.4)}, {}, kUpstream},
        Case{"normal shock above 20", "skyv_normal_shock", {F(above(20.0)), F(1.4)}, {}, kUpstream},
        Case{"normal shock infinite", "skyv_normal_shock", {F(kInf), F(1.4)}, {}, kUpstream},
        Case{"normal shock gamma bounds inside", "skyv_normal_shock", {F(2.0), F(1.05)}, {{"p2_p1", 4.07317073171}}, nullptr,
             true},
        Case{"normal shock gamma 1.7", "skyv_normal_shock", {F(2.0), F(1.7)}, {{"p2_p1", 4.77777777778}}, nullptr, true},
        Case{"normal shock gamma first", "skyv_normal_shock", {F(0.8), F(2.02)}, {}, kGamma},

        Case{"from pressure ratio 4.5", "skyv_normal_shock_from_pressure_ratio", {F(4.5), F(1.4)},
             {{"M1", 2.0}, {"M2", 0.57735026919}, {"T2_T1", 1.6875}, {"rho2_rho1", 2.66666666667},
              {"p02_p01", 0.720873861485}}},
        Case{"from pressure ratio 10 gamma 1.3", "skyv_normal_shock_from_pressure_ratio", {F(10.0), F(1.3)},
             {{"M1", 2.99358288035}, {"M2", 0.451493248949}, {"T2_T1", 2.27467811159}, {"rho2_rho1", 4.39622641509},
              {"p02_p01", 0.284018670082}}},
        Case{"from pressure ratio 500 passes Mach 20", "skyv_normal_shock_from_pressure_ratio", {F(500.0), F(1.4)},
             {{"M1", 20.7054168206}, {"M2", 0.380225497003}, {"T2_T1", 84.3052315895}, {"rho2_rho1", 5.93083003953},
              {"p02_p01", 9.08822696174e-05}}},
        Case{"from pressure ratio 1", "skyv_normal_shock_from_pressure_ratio", {F(1.0), F(1.4)}, {},
             "the static pressure ratio p2/p1 must be greater than 1 and at most 500"},
        Case{"from pressure ratio 0.5", "skyv_normal_shock_from_pressure_ratio", {F(0.5), F(1.4)}, {},
             "the static pressure ratio p2/p1 must be greater than 1 and at most 500"},
        Case{"from pressure ratio above 500", "skyv_normal_shock_from_pressure_ratio", {F(above(500.0)), F(1.4)}, {},
             "the static pressure ratio p2/p1 must be greater than 1 and at most 500"},
        Case{"from pressure ratio gamma first", "skyv_normal_shock_from_pressure_ratio", {F(0.5), F(1.88)}, {}, kGamma}),
    case_name);

// The procedure under test finds where a shock stands for a given back pressure, so its rows
// expect positions and Mach numbers from a search and not from one closed formula.
class NozzleShockTable : public ::testing::TestWithParam<Case> {};
TEST_P(NozzleShockTable, Computes) { check_case(GetParam()); }

constexpr const char* kBackPressure =
    "a normal shock stands inside the nozzle only for back pressures between the exit-shock and the critical subsonic "
    "pressures";
// Expected ahead of kBackPressure when both would apply, as in the row with area ratio 1.04 and
// 999 kPa. NaN is refused with this text as well.
constexpr const char* kNozzleRatio = "the nozzle area ratio must lie between 1.05 and 100";
// Zero, negative and infinite pressures share this text. It is expected before the area ratio
// message and after the gamma message.
constexpr const char* kPressures = "the chamber and back pressures must be a positive number";

// In the worked example the shock stands at A/At = 1.6875, where M1 = 2 and p02/p01 = 0.7209.
// Downstream the exit area ratio counts as 3 * 0.7209 = 2.163, whose subsonic solution is Me =
// 0.2804, and 0.7209 / 1.0561 gives the back pressure ratio 0.68256 that was put in. Doubling both
// pressures leaves the result unchanged. At area ratio 1.05 the range shrinks to roughly 0.64 to
// 0.67, so 0.7 is refused.
INSTANTIATE_TEST_SUITE_P(
    NozzleShock, NozzleShockTable,
    ::testing::Values(
        Case{"nozzle worked example", "skyv_nozzle_normal_shock", {F(1e6), F(682558.5882398435), F(3.0), F(1.4)},
             {{"As_At", 1.6875}, {"M1", 2.0}, {"M2", 0.57735026919}, {"Me", 0.280418456215}, {"p02_p01", 0.720873861485}}},
        Case{"nozzle 700 kPa", "skyv_nozzle_normal_shock", {F(1e6), F(7e5), F(3.0), F(1.4)},
             {{"As_At", 1.63891107569}, {"M1", 1.96469283359}, {"M2", 0.583529218357}, {"Me", 0.273534183216},
              {"p02_p01", 0.7373531822}}},
        Case{"nozzle only the pressure ratio counts", "skyv_nozzle_normal_shock", {F(2e6), F(1.4e6), F(3.0), F(1.4)},
             {{"As_At", 1.63891107569}, {"M1", 1.96469283359}, {"M2", 0.583529218357}, {"Me", 0.273534183216},
              {"p02_p01", 0.7373531822}}},
        Case{"nozzle 500 to 400 kPa", "skyv_nozzle_normal_shock", {F(5e5), F(4e5), F(2.0), F(1.4)},
             {{"As_At", 1.29718469608}, {"M1", 1.65566058017}, {"M2", 0.652388402215}, {"Me", 0.357162369823},
              {"p02_p01", 0.873743725547}}},
        Case{"nozzle area ratio 100", "skyv_nozzle_normal_shock", {F(1e6), F(1e5), F(100.0), F(1.4)},
             {{"As_At", 15.0901492729}, {"M1", 4.39077816127}, {"M2", 0.425734981738}, {"Me", 0.0578510123815},
              {"p02_p01", 0.100234467852}}},
        Case{"nozzle back pressure above subsonic exit", "skyv_nozzle_normal_shock", {F(1e6), F(999e3), F(3.0), F(1.4)}, {},
             kBackPressure},
        Case{"nozzle back pressure below exit shock", "skyv_nozzle_normal_shock", {F(2e6), F(7e5), F(3.0), F(1.4)}, {},
             kBackPressure},
        Case{"nozzle area ratio 1.05 range is narrow", "skyv_nozzle_normal_shock", {F(1e6), F(7e5), F(1.05), F(1.4)}, {},
             kBackPressure},
        Case{"nozzle area ratio 1.04", "skyv_nozzle_normal_shock", {F(1e6), F(7e5), F(1.04), F(1.4)}, {}, kNozzleRatio},
        Case{"nozzle area ratio first when both fail", "skyv_nozzle_normal_shock", {F(1e6), F(999e3), F(1.04), F(1.4)},
             {}, kNozzleRatio},
        Case{"nozzle area ratio above 100", "skyv_nozzle_normal_shock", {F(1e6), F(7e5), F(above(100.0)), F(1.4)}, {},
             kNozzleRatio},
        Case{"nozzle area ratio NaN", "skyv_nozzle_normal_shock", {F(1e6), F(7e5), F(kNaN), F(1.4)}, {}, kNozzleRatio},
        Case{"nozzle zero chamber pressure first", "skyv_nozzle_normal_shock", {F(0.0), F(7e5), F(1.04), F(1.4)}, {},
             kPressures},
        Case{"nozzle negative back pressure", "skyv_nozzle_normal_shock", {F(1e6), F(-1.0), F(3.0), F(1.4)}, {},
             kPressures},
        Case{"nozzle infinite back pressure", "skyv_nozzle_normal_shock", {F(1e6), F(kInf), F(3.0), F(1.4)}, {},
             kPressures},
        Case{"nozzle gamma first", "skyv_nozzle_normal_shock", {F(0.0), F(7e5), F(3.0), F(2.02)}, {}, kGamma}),
    case_name);

// The two ends of the admitted back pressures: both are refused, and just
// inside them the shock sits at the throat (weak) or at the exit plane.
struct NozzleLimits : ::testing::Test {
    // Back pressure in pascals at which the throat is just sonic and the flow stays subsonic to
    // the exit, about 973 kPa for a 1 MPa chamber. It is the upper end of the range.
    double p_sub = 0.0;
    // Static pressure behind a normal shock standing in the exit plane, about 376 kPa for the same
    // chamber. It is the lower end of the range.
    double p_shock = 0.0;
    // Exit Mach number of the fully supersonic nozzle, about 2.64 for area ratio 3. A shock that
    // reaches the exit must have this as its upstream Mach number.
    double Me_sup = 0.0;
    // Derives the limits from the library's helpers before each test. A fatal failure in SetUp
    // makes GoogleTest skip the test body, so the tests never run with the zeros the fields start
    // with.
    void SetUp() override {
        try {
            Py g = 1.4;
            // The last argument selects the root: false gives the subsonic Mach number for area
            // ratio 3 and true the supersonic one. Both are kept as Py values so that nothing is
            // rounded for output before the pressures are formed.
            Py sub = mach_for_area_ratio(3.0, g, Py::boolean(false));
            Py sup = mach_for_area_ratio(3.0, g, Py::boolean(true));
            // Full precision matters here because BoundsAreRefused sends this very value back as
            // the back pressure. Regrouping the arithmetic could move it by one rounding step to
            // the accepted side of the limit.
            p_sub = (Py(1e6) / total_pressure_ratio(sub, g)).value().as_float();
            // Element 1 of the relations is the static pressure ratio p2/p1. Picking another
            // element would still compile but give a wrong lower limit.
            Py p21 = normal_shock_relations(sup, g)[Py(1)];
            // The chamber pressure is first expanded to the supersonic exit and then raised by the
            // jump across the shock: 1e6 / 21.1 * 7.95 is about 376 kPa.
            p_shock = ((Py(1e6) / total_pressure_ratio(sup, g)) * p21).value().as_float();
            Me_sup = sup.value().as_float();
        } catch (Fail& f) {
            FAIL() << f.error.debug_text();
        }
    }
    // Fixes the chamber pressure, exit area ratio and gamma to the values SetUp used. Changing
    // them in one place only would make the computed limits meaningless for these arguments.
    std::vector<qn::PyValue> at(double pb) { return {F(1e6), F(pb), F(3.0), F(1.4)}; }
};

TEST_F(NozzleLimits, BoundsAreRefused) {
    // At this pressure the shock would have zero strength at the throat, so the upper end of the
    // range is open.
    check_case(Case{"at p_sub", "skyv_nozzle_normal_shock", at(p_sub), {}, kBackPressure});
    // With the shock exactly in the exit plane it no longer stands inside the nozzle, so the lower
    // end is open too.
    check_case(Case{"at p_shock", "skyv_nozzle_normal_shock", at(p_shock), {}, kBackPressure});
}

TEST_F(NozzleLimits, ShockMovesFromThroatToExit) {
    // One part in 1e9 under the upper limit is enough to be admitted while leaving an extremely
    // weak shock.
    double near_sub = p_sub * (1 - 1e-9);
    // The tolerance is looser than those below for a reason. The stagnation pressure loss grows
    // with the cube of M1 - 1, so a change of 1e-9 in back pressure already moves M1 to about
    // 1.0009. Tightening 1e-3 or enlarging the 1e-9 step would make this check fail.
    EXPECT_NEAR(output("skyv_nozzle_normal_shock", at(near_sub), "M1"), 1.0, 1e-3);
    // The area ratio differs from 1 only by about 0.83 * (M1 - 1)^2, which is near 7e-7 for M1 =
    // 1.0009. That fits within 1e-6, though not by much.
    EXPECT_NEAR(output("skyv_nozzle_normal_shock", at(near_sub), "As_At"), 1.0, 1e-6);
    EXPECT_NEAR(output("skyv_nozzle_normal_shock", at(near_sub), "p02_p01"), 1.0, 1e-6);

    // Slightly above the lower limit, so the shock has just moved from the exit plane into the
    // nozzle. The shock is strong here, and its position responds smoothly to pressure, so 1e-6
    // suffices for M1 as well.
    double near_shock = p_shock * (1 + 1e-9);
    EXPECT_NEAR(output("skyv_nozzle_normal_shock", at(near_shock), "As_At"), 3.0, 1e-6);
    EXPECT_NEAR(output("skyv_nozzle_normal_shock", at(near_shock), "M1"), Me_sup, 1e-6);
    // The Mach number right behind the shock. With almost no duct left between shock and exit, the
    // flow has no room to slow down further, so the exit Mach number has to match it.
    double M2 = output("skyv_nozzle_normal_shock", at(near_shock), "M2");
    EXPECT_NEAR(output("skyv_nozzle_normal_shock", at(near_shock), "Me"), M2, 1e-6);
}

// Groups three procedures that share the relation between Mach number, wave angle and deflection:
// one solves it for the wave angle, one evaluates it, and one finds its maximum.
class ObliqueShockTable : public ::testing::TestWithParam<Case> {};
TEST_P(ObliqueShockTable, Computes) { check_case(GetParam()); }

constexpr const char* kDetached = "the deflection exceeds the maximum for an attached oblique shock (the shock detaches)";
// Covers the fixed limits of the angle, both excluded. It is expected after the branch message, as
// the row with branch "medium" and angle 0 shows.
constexpr const char* kDeflection = "the deflection angle must be greater than 0 and less than 90 degrees";
// The lower bound is excluded and is compared in radians. For M1 = 2 the Mach angle is 30 degrees,
// and the product 30 * kDeg lands just under asin(0.5), so that row expects a refusal. Exactly 90
// degrees is admitted.
constexpr const char* kWaveAngle = "the wave angle must be greater than the Mach angle asin(1/M1) and at most 90 degrees";
// The largest deflection has its own lower Mach limit, 1.01 instead of just above 1. At that limit
// the answer is already down to 0.05 degrees.
constexpr const char* kMaxDeflectionMach = "the upstream Mach number must lie between 1.01 and 20";
// Pi / 2 as a double. It has to be the exact boundary value, because it is refused as a deflection
// or turning angle but accepted as a wave angle, where it stands for the normal shock.
constexpr double kHalfPi = 1.5707963267948966;

INSTANTIATE_TEST_SUITE_P(
    ObliqueShocks, ObliqueShockTable,
    ::testing::Values(
        Case{"oblique worked example", "skyv_oblique_shock", {F(2.0), F(0.18540474909716562), S("weak"), F(1.4)},
             {{"beta_deg", 40.0}, {"M2", 1.61731883403}, {"p2_p1", 1.76148758544}, {"T2_T1", 1.18176610363},
              {"rho2_rho1", 1.49055517841}, {"p02_p01", 0.981791426013}, {"Mn1", 1.28557521937}}},
        Case{"oblique M1 2 theta 10", "skyv_oblique_shock", {F(2.0), F(10 * kDeg), S("weak"), F(1.4)},
             {{"beta_deg", 39.3139318448}, {"M2", 1.640522229}, {"p2_p1", 1.706578604}, {"T2_T1", 1.1701512843},
              {"rho2_rho1", 1.45842561291}, {"p02_p01", 0.984644022503}, {"Mn1", 1.26713803645}}},
        Case{"oblique M1 3 theta 20 weak", "skyv_oblique_shock", {F(3.0), F(20 * kDeg), S("weak"), F(1.4)},
             {{"beta_deg", 37.7636341484}, {"M2", 1.99413166556}, {"p2_p1", 3.77125746308}, {"T2_T1", 1.55961730162},
              {"rho2_rho1", 2.41806593141}, {"p02_p01", 0.796018254597}, {"Mn1", 1.83721624742}}},
        Case{"oblique M1 3 theta 20 strong", "skyv_oblique_shock", {F(3.0), F(20 * kDeg), S("strong"), F(1.4)},
             {{"beta_deg", 82.1466710237}, {"M2", 0.539362860068}, {"p2_p1", 10.1372998836}, {"T2_T1", 2.64604650765},
              {"rho2_rho1", 3.83111175646}, {"p02_p01", 0.336380752576}, {"Mn1", 2.97186327559}}},
        Case{"oblique strong beta 80", "skyv_oblique_shock", {F(3.0), F(23.92671996284097 * kDeg), S("strong"), F(1.4)},
             {{"beta_deg", 80.0}, {"M2", 0.576005530346}, {"p2_p1", 10.0167195925}, {"T2_T1", 2.62576358633},
              {"rho2_rho1", 3.81478349559}, {"p02_p01", 0.341452928436}, {"Mn1", 2.95442325904}}},
        Case{"oblique vanishing deflection weak", "skyv_oblique_shock", {F(2.0), F(1e-17), S("weak"), F(1.4)},
             {{"beta_deg", 30.0}, {"M2", 2.0}, {"p2_p1", 1.0}, {"T2_T1", 1.0}, {"rho2_rho1", 1.0}, {"p02_p01", 1.0},
              {"Mn1", 1.0}}},
        // Below the relation's rounding at 90 degrees: the strong shock is the normal shock.
        Case{"oblique vanishing deflection strong", "skyv_oblique_shock", {F(2.0), F(1e-17), S("strong"), F(1.4)},
             {{"beta_deg", 90.0}, {"M2", 0.57735026919}, {"p2_p1", 4.5}, {"T2_T1", 1.6875}, {"rho2_rho1", 2.66666666667},
              {"p02_p01", 0.720873861485}, {"Mn1", 2.0}}},
        Case{"oblique detached", "skyv_oblique_shock", {F(2.0), F(30 * kDeg), S("weak"), F(1.4)}, {}, kDetached},
        Case{"oblique theta 0", "skyv_oblique_shock", {F(2.0), F(0.0), S("weak"), F(1.4)}, {}, kDeflection},
        Case{"oblique theta 90", "skyv_oblique_shock", {F(2.0), F(kHalfPi), S("weak"), F(1.4)}, {}, kDeflection},
        Case{"oblique theta NaN", "skyv_oblique_shock", {F(2.0), F(kNaN), S("weak"), F(1.4)}, {}, kDeflection},
        Case{"oblique capital branch", "skyv_oblique_shock", {F(3.0), F(20 * kDeg), S("Strong"), F(1.4)}, {},
             "the branch must be weak or strong"},
        Case{"oblique branch before angle", "skyv_oblique_shock", {F(3.0), F(0.0), S("medium"), F(1.4)}, {},
             "the branch must be weak or strong"},
        Case{"oblique M1 1", "skyv_oblique_shock", {F(1.0), F(10 * kDeg), S("weak"), F(1.4)}, {}, kUpstream},
        Case{"oblique M1 20 accepted", "skyv_oblique_shock", {F(20.0), F(10 * kDeg), S("weak"), F(1.4)},
             {{"beta_deg", 12.7075998301}}, nullptr, true},
        Case{"oblique gamma first", "skyv_oblique_shock", {F(1.0), F(10 * kDeg), S("weak"), F(1.88)}, {}, kGamma},

        Case{"wave angle normal shock", "skyv_oblique_shock_from_wave_angle", {F(2.0), F(kHalfPi), F(1.4)},
             {{"theta_deg", 0.0}, {"M2", 0.57735026919}, {"p2_p1", 4.5}, {"T2_T1", 1.6875}, {"rho2_rho1", 2.66666666667},
              {"p02_p01", 0.720873861485}, {"Mn1", 2.0}}},
        Case{"wave angle 40 inverts the worked example", "skyv_oblique_shock_from_wave_angle", {F(2.0), F(40 * kDeg), F(1.4)},
             {{"theta_deg", 10.6229096249}, {"M2", 1.61731883403}, {"p2_p1", 1.76148758544}, {"T2_T1", 1.18176610363},
              {"rho2_rho1", 1.49055517841}, {"p02_p01", 0.981791426013}, {"Mn1", 1.28557521937}}},
        Case{"wave angle M1 3 beta 30 gamma 1.3", "skyv_oblique_shock_from_wave_angle", {F(3.0), F(30 * kDeg), F(1.3)},
             {{"theta_deg", 13.3829450291}, {"M2", 2.42766880336}, {"p2_p1", 2.41304347826}, {"T2_T1", 1.24732199118},
              {"rho2_rho1", 1.93457943925}, {"p02_p01", 0.926100182945}, {"Mn1", 1.5}}},
        Case{"wave angle below the Mach angle", "skyv_oblique_shock_from_wave_angle", {F(2.0), F(20 * kDeg), F(1.4)}, {},
             kWaveAngle},
        Case{"wave angle 30 deg rounds below asin 0.5", "skyv_oblique_shock_from_wave_angle", {F(2.0), F(30 * kDeg), F(1.4)},
             {}, kWaveAngle},
        Case{"wave angle 91", "skyv_oblique_shock_from_wave_angle", {F(2.0), F(91 * kDeg), F(1.4)}, {}, kWaveAngle},
        Case{"wave angle M1 checked first", "skyv_oblique_shock_from_wave_angle", {F(0.9), F(20 * kDeg), F(1.4)}, {},
             kUpstream},
        Case{"wave angle gamma first", "skyv_oblique_shock_from_wave_angle", {F(3.0), F(30 * kDeg), F(1.88)}, {}, kGamma},

        Case{"max deflection M1 2", "skyv_max_deflection_angle", {F(2.0), F(1.4)},
             {{"theta_max_deg", 22.9735317609}, {"beta_deg", 64.6689798306}, {"M2", 0.924255748662},
              {"p2_p1", 3.64575131106}}},
        Case{"max deflection M1 3 gamma 1.3", "skyv_max_deflection_angle", {F(3.0), F(1.3)},
             {{"theta_max_deg", 37.0685379605}, {"beta_deg", 66.5572847255}, {"M2", 0.953455116039},
              {"p2_p1", 8.43325009722}}},
        Case{"max deflection M1 1.01", "skyv_max_deflection_angle", {F(1.01), F(1.4)},
             {{"theta_max_deg", 0.0515622647469}, {"beta_deg", 85.3583902097}, {"M2", 0.996713364092},
              {"p2_p1", 1.01565652313}}},
        Case{"max deflection M1 20", "skyv_max_deflection_angle", {F(20.0), F(1.4)},
             {{"theta_max_deg", 45.293184197}, {"beta_deg", 67.7054452904}, {"M2", 0.998754441199},
              {"p2_p1", 399.337215714}}},
        Case{"max deflection M1 0.9", "skyv_max_deflection_angle", {F(0.9), F(1.4)}, {}, kMaxDeflectionMach},
        Case{"max deflection below 1.01", "skyv_max_deflection_angle", {F(below(1.01)), F(1.4)}, {}, kMaxDeflectionMach},
        Case{"max deflection gamma first", "skyv_max_deflection_angle", {F(0.9), F(1.88)}, {}, kGamma}),
    case_name);

// A deflection equal to the largest one is refused; just below it both
// branches meet near the wave angle of the largest deflection.
TEST(ObliqueShock, DeflectionAtAndNearTheMaximum) {
    // Only a reference for the comparisons at the end, where twelve digits in degrees are ample.
    // The refusal check needs the unrounded angle instead, which is why the maximum is computed a
    // second time below.
    double beta_star_deg = output("skyv_max_deflection_angle", {F(2.0), F(1.4)}, "beta_deg");
    double theta_max = 0.0;
    try {
        // Evaluates the deflection at the wave angle of the maximum with the helpers, in radians
        // and unrounded. Converting theta_max_deg back would bring in rounding that could put the
        // input on either side of the limit.
        Py bs = max_deflection_wave_angle(2.0, 1.4);
        theta_max = deflection_angle(2.0, bs, 1.4).value().as_float();
    } catch (Fail& f) {
        FAIL() << f.error.debug_text();
    }
    // Equality counts as detached, although at this angle the weak and strong solutions coincide
    // in a single one.
    check_case(Case{"at theta max", "skyv_oblique_shock", {F(2.0), F(theta_max), S("weak"), F(1.4)}, {}, kDetached});
    // Near its maximum the deflection varies with the square of the distance in wave angle. A
    // relative step of 1e-12 therefore shifts the wave angle by something like 1e-6 radians, far
    // more than the step itself but well within the 1e-3 degrees allowed below.
    double near = theta_max * (1 - 1e-12);
    EXPECT_NEAR(output("skyv_oblique_shock", {F(2.0), F(near), S("weak"), F(1.4)}, "beta_deg"), beta_star_deg, 1e-3);
    // The strong root has to be found in the same narrow gap, on the other side of the maximum.
    // Both branches are tried because each has to bracket its root with almost no room between it
    // and the maximum.
    EXPECT_NEAR(output("skyv_oblique_shock", {F(2.0), F(near), S("strong"), F(1.4)}, "beta_deg"), beta_star_deg, 1e-3);
}

// Covers the Prandtl-Meyer angle, its inverse and the expansion fan, which adds the turning angle
// to the upstream Prandtl-Meyer angle and inverts the sum.
class PrandtlMeyerTable : public ::testing::TestWithParam<Case> {};
TEST_P(PrandtlMeyerTable, Computes) { check_case(GetParam()); }

// The limit is the angle at Mach 50 and not the theoretical maximum. For gamma 1.4 these are
// 124.73 and 130.45 degrees, so the row at 127 degrees is refused although a finite Mach number
// exists for it. Zero is admitted, yet even -1e-300 is not.
constexpr const char* kPmAngle = "the Prandtl-Meyer angle must be at least 0 and less than nu(50)";
// Concerns the turning angle by itself, with both ends excluded. A turn inside this range can
// still fail with kTurnTooFar.
constexpr const char* kTurn = "the turning angle must be greater than 0 and less than 90 degrees";
// Depends on the sum of angles. From Mach 20 the flow starts at 116.2 degrees, so a turn of 89
// would need 205.2, beyond the 124.73 degrees at Mach 50, while a turn of 1 degree is solved.
constexpr const char* kTurnTooFar = "the turn exceeds what the gas can expand through (downstream Mach above 50)";
// Equals 26.37976 degrees. It is the input of the inverse example and also the turning angle of
// the first fan row: starting at Mach 1, where the Prandtl-Meyer angle is 0, that turn must end at
// Mach 2.
constexpr double kNu2 = 0.46041368208269473;  // nu(2) for gamma 1.4, radians

// Across a fan the stagnation values stay the same, so the ratios follow from the two Mach
// numbers. From Mach 1 to 2, T2/T1 = 1.2 / 1.8 = 0.6667 and p2/p1 = 0.6667^3.5 = 0.2419. In the
// second fan row the angles simply add, 26.37976 + 10 = 36.37976 degrees, and the result is Mach
// 2.385. The limit of 20 applies to the upstream Mach number alone, so a fan from Mach 20 may end
// at 21.5.
INSTANTIATE_TEST_SUITE_P(
    PrandtlMeyer, PrandtlMeyerTable,
    ::testing::Values(
        Case{"pm angle M 2", "skyv_prandtl_meyer", {F(2.0), F(1.4)}, {{"nu_deg", 26.3797608134}}},
        Case{"pm angle M 1", "skyv_prandtl_meyer", {F(1.0), F(1.4)}, {{"nu_deg", 0.0}}},
        Case{"pm angle M 3.2 gamma 1.3", "skyv_prandtl_meyer", {F(3.2), F(1.3)}, {{"nu_deg", 60.2017499666}}},
        Case{"pm angle M 50", "skyv_prandtl_meyer", {F(50.0), F(1.4)}, {{"nu_deg", 124.728695578}}},
        Case{"pm angle M 0.5", "skyv_prandtl_meyer", {F(0.5), F(1.4)}, {}, "the Mach number must lie between 1 and 50"},
        Case{"pm angle above 50", "skyv_prandtl_meyer", {F(above(50.0)), F(1.4)}, {},
             "the Mach number must lie between 1 and 50"},
        Case{"pm angle gamma 1.88", "skyv_prandtl_meyer", {F(2.0), F(1.88)}, {}, kGamma},

        Case{"pm inverse worked example", "skyv_mach_from_prandtl_meyer", {F(kNu2), F(1.4)},
             {{"M", 2.0}, {"nu_max_deg", 130.45407685}}},
        Case{"pm inverse 0", "skyv_mach_from_prandtl_meyer", {F(0.0), F(1.4)}, {{"M", 1.0}, {"nu_max_deg", 130.45407685}}},
        Case{"pm inverse 0.5 rad gamma 1.3", "skyv_mach_from_prandtl_meyer", {F(0.5), F(1.3)},
             {{"M", 1.99893723474}, {"nu_max_deg", 159.198715888}}},
        Case{"pm inverse 26.38 deg", "skyv_mach_from_prandtl_meyer", {F(26.38 * kDeg), F(1.4)},
             {{"M", 2.00000867674}, {"nu_max_deg", 130.45407685}}},
        Case{"pm inverse 150 deg", "skyv_mach_from_prandtl_meyer", {F(150 * kDeg), F(1.4)}, {}, kPmAngle},
        Case{"pm inverse between nu 50 and nu max", "skyv_mach_from_prandtl_meyer", {F(127 * kDeg), F(1.4)}, {}, kPmAngle},
        Case{"pm inverse negative", "skyv_mach_from_prandtl_meyer", {F(-1e-300), F(1.4)}, {}, kPmAngle},
        Case{"pm inverse gamma first", "skyv_mach_from_prandtl_meyer", {F(150 * kDeg), F(1.88)}, {}, kGamma},

        Case{"fan worked example", "skyv_expansion_fan", {F(1.0), F(kNu2), F(1.4)},
             {{"M2", 2.0}, {"nu1_deg", 0.0}, {"nu2_deg", 26.3797608134}, {"p2_p1", 0.241924912867},
              {"T2_T1", 0.666666666667}, {"rho2_rho1", 0.362887369301}}},
        Case{"fan M1 2 theta 10", "skyv_expansion_fan", {F(2.0), F(10 * kDeg), F(1.4)},
             {{"M2", 2.38488715459}, {"nu1_deg", 26.3797608134}, {"nu2_deg", 36.3797608134}, {"p2_p1", 0.547968731277},
              {"T2_T1", 0.84209054951}, {"rho2_rho1", 0.650724238142}}},
        Case{"fan M1 1.5 theta 15 gamma 1.3", "skyv_expansion_fan", {F(1.5), F(15 * kDeg), F(1.3)},
             {{"M2", 1.96824487943}, {"nu1_deg", 12.6928494822}, {"nu2_deg", 27.6928494822}, {"p2_p1", 0.484304069287},
              {"T2_T1", 0.845931019341}, {"rho2_rho1", 0.572510119873}}},
        Case{"fan M1 20 passes Mach 20 downstream", "skyv_expansion_fan", {F(20.0), F(1 * kDeg), F(1.4)},
             {{"M2", 21.521758267}, {"nu1_deg", 116.195297575}, {"nu2_deg", 117.195297575}, {"p2_p1", 0.602043462164},
              {"T2_T1", 0.865040671324}, {"rho2_rho1", 0.695971278718}}},
        Case{"fan turn just below 90", "skyv_expansion_fan", {F(1.0), F(89.9 * kDeg), F(1.4)},
             {{"M2", 6.80090595276}, {"nu1_deg", 0.0}, {"nu2_deg", 89.9}, {"p2_p1", 0.000548948966678},
              {"T2_T1", 0.117067867207}, {"rho2_rho1", 0.00468915151334}}},
        Case{"fan turn too far", "skyv_expansion_fan", {F(20.0), F(89 * kDeg), F(1.4)}, {}, kTurnTooFar},
        Case{"fan theta 0", "skyv_expansion_fan", {F(2.0), F(0.0), F(1.4)}, {}, kTurn},
        Case{"fan theta 90", "skyv_expansion_fan", {F(2.0), F(kHalfPi), F(1.4)}, {}, kTurn},
        Case{"fan M1 0.5", "skyv_expansion_fan", {F(0.5), F(10 * kDeg), F(1.4)}, {}, kFanUpstream},
        Case{"fan M1 before theta", "skyv_expansion_fan", {F(0.5), F(0.0), F(1.4)}, {}, kFanUpstream},
        Case{"fan gamma first", "skyv_expansion_fan", {F(0.5), F(0.0), F(1.88)}, {}, kGamma}),
    case_name);

// The largest admitted angle needs the widest bracket the inverse builds.
TEST(MachFromPrandtlMeyer, AngleJustBelowMach50) {
    // In radians, about 2.177. It is computed and not written out because the two checks below
    // differ by a single double.
    double nu50 = 0.0;
    try {
        nu50 = prandtl_meyer_angle(50.0, 1.4).value().as_float();
    } catch (Fail& f) {
        FAIL() << f.error.debug_text();
    }
    // The upper end is open: the angle of Mach 50 itself is refused by the inverse, although the
    // forward procedure accepts Mach 50.
    check_case(Case{"at nu(50)", "skyv_mach_from_prandtl_meyer", {F(nu50), F(1.4)}, {}, kPmAngle});
    // The angle changes by only about 0.002 radians per unit of Mach number here, so rounding
    // errors in the angle are magnified some 500 times in the Mach number. The tolerance of 1e-6
    // leaves room for that.
    EXPECT_NEAR(output("skyv_mach_from_prandtl_meyer", {F(below(nu50)), F(1.4)}, "M"), 50.0, 1e-6);
}

// Adiabatic duct flow with friction. The rows cover both sides of Mach 1 and its immediate
// neighbourhood, where the friction length tends to zero.
class FannoTable : public ::testing::TestWithParam<Case> {};
TEST_P(FannoTable, Computes) { check_case(GetParam()); }

// Mach 1 is left out of the range, but only that exact value: the doubles next to it on either
// side have to be answered.
constexpr const char* kFannoMach = "the Mach number must lie between 0.05 and 10 (not 1)";

// For M = 2 and gamma = 1.4, T/T* = 1.2 / 1.8 = 0.6667, p/p* = sqrt(0.6667) / 2 = 0.4082 and fLD =
// -3/5.6 + 0.8571 * ln(2.6667) = 0.3050. p0/p0* follows the same formula as A/A*, hence the
// familiar 1.6875. At below(1.0) fLD shrinks with the square of 1 - M, to about 1.5e-32.
// Subtracting the two terms of the formula directly leaves rounding errors near 1e-16, so a
// rewrite in that form would break this row.
INSTANTIATE_TEST_SUITE_P(
    Fanno, FannoTable,
    ::testing::Values(
        Case{"fanno M 2", "skyv_fanno_flow", {F(2.0), F(1.4)},
             {{"fLD", 0.304996502581}, {"p_pstar", 0.408248290464}, {"T_Tstar", 0.666666666667},
              {"rho_rhostar", 0.612372435696}, {"p0_p0star", 1.6875}}},
        Case{"fanno M 0.3", "skyv_fanno_flow", {F(0.3), F(1.4)},
             {{"fLD", 5.29925310509}, {"p_pstar", 3.61905746684}, {"T_Tstar", 1.17878192534},
              {"rho_rhostar", 3.07016708437}, {"p0_p0star", 2.03506526235}}},
        Case{"fanno M 2.5", "skyv_fanno_flow", {F(2.5), F(1.4)},
             {{"fLD", 0.431976689422}, {"p_pstar", 0.292118697336}, {"T_Tstar", 0.533333333333},
              {"rho_rhostar", 0.547722557505}, {"p0_p0star", 2.63671875}}},
        Case{"fanno lower bound", "skyv_fanno_flow", {F(0.05), F(1.4)},
             {{"fLD", 280.020306115}, {"p_pstar", 21.9034271277}, {"T_Tstar", 1.19940029985},
              {"rho_rhostar", 18.2619823677}, {"p0_p0star", 11.5914438672}}},
        Case{"fanno upper bound", "skyv_fanno_flow", {F(10.0), F(1.4)},
             {{"fLD", 0.786830832907}, {"p_pstar", 0.0239045721867}, {"T_Tstar", 0.0571428571429},
              {"rho_rhostar", 0.418330013267}, {"p0_p0star", 535.9375}}},
        Case{"fanno M 10 gamma 1.05", "skyv_fanno_flow", {F(10.0), F(1.05)},
             {{"fLD", 2.35383554841}, {"p_pstar", 0.0541162769282}, {"T_Tstar", 0.292857142857},
              {"rho_rhostar", 0.184787287072}, {"p0_p0star", 8581351049.77}}},
        Case{"fanno just below 1", "skyv_fanno_flow", {F(below(1.0)), F(1.4)},
             {{"fLD", 1.46737519572e-32}, {"p_pstar", 1.0}, {"T_Tstar", 1.0}, {"rho_rhostar", 1.0}, {"p0_p0star", 1.0}}},
        Case{"fanno M 1", "skyv_fanno_flow", {F(1.0), F(1.4)}, {}, kFannoMach},
        Case{"fanno below 0.05", "skyv_fanno_flow", {F(below(0.05)), F(1.4)}, {}, kFannoMach},
        Case{"fanno above 10", "skyv_fanno_flow", {F(above(10.0)), F(1.4)}, {}, kFannoMach},
        Case{"fanno gamma 2.02", "skyv_fanno_flow", {F(2.5), F(2.02)}, {}, kGamma},
        Case{"fanno gamma before M 1", "skyv_fanno_flow", {F(1.0), F(2.02)}, {}, kGamma}),
    case_name);

TEST(FannoFlow, JustAboveSonic) {
    // The upper neighbour of Mach 1 sits twice as far away as the lower one used in the table, and
    // it approaches the limit from the supersonic side.
    double fLD = output("skyv_fanno_flow", {F(above(1.0)), F(1.4)}, "fLD");
    // Checks the size and not the digits: the friction length has to vanish towards Mach 1 without
    // a jump. The absolute value also bounds a result that rounds below zero.
    EXPECT_LT(std::fabs(fLD), 1e-12);
    EXPECT_EQ(output("skyv_fanno_flow", {F(above(1.0)), F(1.4)}, "p0_p0star"), 1.0);
}

// Frictionless duct flow with heat addition. Unlike the Fanno rows, these include Mach 1 itself,
// where all five ratios are exactly 1.
class RayleighTable : public ::testing::TestWithParam<Case> {};
TEST_P(RayleighTable, Computes) { check_case(GetParam()); }

// The same numeric range as for Fanno flow but without the exclusion of Mach 1, so the two
// messages cannot be merged.
constexpr const char* kRayleighMach = "the Mach number must lie between 0.05 and 10";

// For M = 2 and gamma = 1.4, p/p* = 2.4 / 6.6 = 0.3636, T/T* = (2 * 0.3636)^2 = 0.5289, rho/rho* =
// 0.3636 / 0.5289 = 0.6875 and T0/T0* = 0.5289 * 1.8 / 1.2 = 0.7934. The row at Mach 20 with gamma
// 2.02 has two faults and expects the gamma message.
INSTANTIATE_TEST_SUITE_P(
    Rayleigh, RayleighTable,
    ::testing::Values(
        Case{"rayleigh sonic", "skyv_rayleigh_flow", {F(1.0), F(1.4)},
             {{"T0_T0star", 1.0}, {"T_Tstar", 1.0}, {"p_pstar", 1.0}, {"rho_rhostar", 1.0}, {"p0_p0star", 1.0}}},
        Case{"rayleigh M 2", "skyv_rayleigh_flow", {F(2.0), F(1.4)},
             {{"T0_T0star", 0.793388429752}, {"T_Tstar", 0.528925619835}, {"p_pstar", 0.363636363636},
              {"rho_rhostar", 0.6875}, {"p0_p0star", 1.50309597853}}},
        Case{"rayleigh M 0.4", "skyv_rayleigh_flow", {F(0.4), F(1.4)},
             {{"T0_T0star", 0.529027297193}, {"T_Tstar", 0.615148019992}, {"p_pstar", 1.96078431373},
              {"rho_rhostar", 3.1875}, {"p0_p0star", 1.15657660505}}},
        Case{"rayleigh lower bound", "skyv_rayleigh_flow", {F(0.05), F(1.4)},
             {{"T0_T0star", 0.0119223971704}, {"T_Tstar", 0.0142997267412}, {"p_pstar", 2.39162929746},
              {"rho_rhostar", 167.25}, {"p0_p0star", 1.26566662792}}},
        Case{"rayleigh M 10 gamma 1.05", "skyv_rayleigh_flow", {F(10.0), F(1.05)},
             {{"T0_T0star", 0.127714489142}, {"T_Tstar", 0.0374021003916}, {"p_pstar", 0.0193396226415},
              {"rho_rhostar", 0.517073170732}, {"p0_p0star", 3066731498.86}}},
        Case{"rayleigh M 20", "skyv_rayleigh_flow", {F(20.0), F(1.4)}, {}, kRayleighMach},
        Case{"rayleigh below 0.05", "skyv_rayleigh_flow", {F(below(0.05)), F(1.4)}, {}, kRayleighMach},
        Case{"rayleigh above 10", "skyv_rayleigh_flow", {F(above(10.0)), F(1.4)}, {}, kRayleighMach},
        Case{"rayleigh gamma 2.02", "skyv_rayleigh_flow", {F(2.0), F(2.02)}, {}, kGamma},
        Case{"rayleigh gamma before M 20", "skyv_rayleigh_flow", {F(20.0), F(2.02)}, {}, kGamma}),
    case_name);

// The arguments are stagnation pressure, stagnation temperature, throat area, gamma and gas
// constant, in SI units. Gamma comes fourth, yet it is still expected to be checked first.
class ChokedFlowTable : public ::testing::TestWithParam<Case> {};
TEST_P(ChokedFlowTable, Computes) { check_case(GetParam()); }

// A single text for four inputs, so a failing row does not show which one was rejected. The rows
// therefore spoil one input at a time, apart from the one that tests gamma before area.
constexpr const char* kChokedPositive =
    "the stagnation pressure, stagnation temperature, throat area and gas constant must be a positive number";
// Has to agree with the default gas constant closely enough for twelve digits: the dispatch test
// omits the constant and expects the same mass flow as the first row below.
constexpr double kAirR = 287.05307204706463;

INSTANTIATE_TEST_SUITE_P(
    ChokedFlow, ChokedFlowTable,
    ::testing::Values(
        Case{"choked worked example", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(1.4), F(kAirR)},
             {{"mdot", 0.233334282967}, {"p_star", 52828.1787717}, {"T_star", 250.0}, {"V_star", 316.967782616}}},
        Case{"choked same p0 A", "skyv_choked_mass_flow", {F(5e5), F(300.0), F(2e-4), F(1.4), F(kAirR)},
             {{"mdot", 0.233334282967}, {"p_star", 264140.893859}, {"T_star", 250.0}, {"V_star", 316.967782616}}},
        Case{"choked rocket gas", "skyv_choked_mass_flow", {F(7e6), F(3200.0), F(0.05), F(1.2), F(350.0)},
             {{"mdot", 214.481524395}, {"p_star", 3951317.51038}, {"T_star", 2909.09090909}, {"V_star", 1105.35884753}}},
        Case{"choked gamma 1.05", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(1.05), F(kAirR)},
             {{"T_star", 292.682926829}}, nullptr, true},
        Case{"choked gamma 1.7", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(1.7), F(kAirR)},
             {{"T_star", 222.222222222}}, nullptr, true},
        Case{"choked gamma above 1.7", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(above(1.7)), F(kAirR)}, {},
             kGamma},
        Case{"choked gamma below 1.05", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(below(1.05)), F(kAirR)},
             {}, kGamma},
        Case{"choked gamma before area", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.0), F(2.0), F(kAirR)}, {}, kGamma},
        Case{"choked zero area", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.0), F(1.4), F(kAirR)}, {}, kChokedPositive},
        Case{"choked negative pressure", "skyv_choked_mass_flow", {F(-1e5), F(300.0), F(0.001), F(1.4), F(kAirR)}, {},
             kChokedPositive},
        Case{"choked negative temperature", "skyv_choked_mass_flow", {F(1e5), F(-300.0), F(0.001), F(1.4), F(kAirR)}, {},
             kChokedPositive},
        Case{"choked zero gas constant", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(1.4), F(0.0)}, {},
             kChokedPositive},
        Case{"choked no upper limit on R", "skyv_choked_mass_flow", {F(1e5), F(300.0), F(0.001), F(1.4), F(1e6)},
             {{"T_star", 250.0}}, nullptr, true}),
    case_name);

// ---------------------------------------------------------------- published gamma = 1.4 gas tables

TEST(GasTables, AgreeWithPublishedValues) {
    struct Row {
        // Passed to output(), so a table row can name a procedure of any group.
        const char* key;
        std::vector<qn::PyValue> args;
        const char* output;
        double table;  // the value as printed, five significant digits
        // Half a unit in the last printed digit, the largest error a correctly rounded table entry
        // can have. It has to be set together with the printed value: 39.314 takes 0.0005 and
        // 0.72087 takes 0.000005.
        double half_unit;
    };
    // These expectations come from outside the code, so they catch an error in a formula that has
    // also found its way into the computed expectations of the suites above.
    const Row rows[] = {
        {"skyv_isentropic_flow", {F(2.0), F(1.4)}, "p0_p", 7.8244, 0.00005},
        {"skyv_isentropic_flow", {F(2.0), F(1.4)}, "A_Astar", 1.6875, 0.00005},
        {"skyv_normal_shock", {F(2.0), F(1.4)}, "p02_p01", 0.72087, 0.000005},
        {"skyv_oblique_shock", {F(2.0), F(10 * kDeg), S("weak"), F(1.4)}, "beta_deg", 39.314, 0.0005},
        {"skyv_prandtl_meyer", {F(2.0), F(1.4)}, "nu_deg", 26.380, 0.0005},
        {"skyv_fanno_flow", {F(2.0), F(1.4)}, "fLD", 0.30500, 0.000005},
        {"skyv_rayleigh_flow", {F(2.0), F(1.4)}, "T0_T0star", 0.79339, 0.000005},
    };
    // The margin can be thin: the procedure gives 7.824449 for p0/p against 7.8244 in the table, a
    // difference of 0.000049 with 0.00005 allowed. The streamed key and output name identify the
    // row, as the loop itself adds no trace.
    for (const Row& r : rows) EXPECT_NEAR(output(r.key, r.args, r.output), r.table, r.half_unit) << r.key << " " << r.output;
}

// ---------------------------------------------------------------- through the native dispatch

struct Dispatch : ::testing::Test {
    // Named inputs, as opposed to the positional lists used above. GoogleTest builds a new fixture
    // for each test, but within one test the map persists, so it must be cleared before the next
    // procedure is run.
    qn::InputMap inputs;
    // Starts from a fresh outcome each time, so outputs or a message from an earlier run cannot
    // leak into the next check.
    qn::NativeOutcome run(std::string_view key) {
        qn::NativeOutcome out;
        native_solve(out, key, inputs);
        return out;
    }
    // Returns the output as JSON text, which lets the tests check the written form as well: a
    // whole number in a floating-point output has to appear as "40.0" and not "40". An absent
    // output gives "missing" and so fails the comparison readably.
    static std::string value(const qn::NativeOutcome& out, std::string_view name) {
        for (const auto& [k, v] : out.outputs)
            if (k == name) return qn::json_write(v);
        return "missing";
    }
};

TEST_F(Dispatch, DefaultsFillGammaBranchAndGasConstant) {
    // Leaves out branch and gamma. The expected 40 degrees is the weak solution at gamma 1.4, so a
    // changed default for either one shows up here.
    inputs.emplace("M1", qn::CoercedInput::number(2.0));
    inputs.emplace("theta", qn::CoercedInput::number(0.18540474909716562));
    qn::NativeOutcome out = run("skyv_oblique_shock");
    // Has to be an ASSERT: the outputs are read next, and they mean nothing unless the run was
    // solved. The message is streamed to show why it was not.
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    EXPECT_EQ(out.residual, 0.0);
    EXPECT_EQ(value(out, "beta_deg"), "40.0");
    // Stops the test before front() and back(), which are undefined on an empty sequence.
    ASSERT_EQ(out.outputs.size(), 7u);
    // Checks the first and last entries because the sequence of the outputs is part of the result
    // here, whereas the lookups by name would not notice a reordering.
    EXPECT_EQ(out.outputs.front().first, "beta_deg");
    EXPECT_EQ(out.outputs.back().first, "Mn1");

    // Without this the Mach number and angle of the oblique shock would be passed on to the choked
    // flow procedure.
    inputs.clear();
    inputs.emplace("p0", qn::CoercedInput::number(1e5));
    inputs.emplace("T0", qn::CoercedInput::number(300.0));
    inputs.emplace("A", qn::CoercedInput::number(0.001));
    out = run("skyv_choked_mass_flow");
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    EXPECT_EQ(out.residual, 0.0);
    EXPECT_EQ(value(out, "T_star"), "250.0");
    // Equals the first choked flow row, which passes gamma 1.4 and kAirR explicitly. It confirms
    // both defaults at once, since the mass flow depends on each.
    EXPECT_EQ(value(out, "mdot"), "0.233334282967");
}

TEST_F(Dispatch, SearchesReproduceOnTheSelfCheck) {
    // A back pressure whose shock position has to be searched for, with no round answer such as
    // Mach 2 that a lucky starting point could hit.
    inputs.emplace("pc", qn::CoercedInput::number(1e6));
    inputs.emplace("pb", qn::CoercedInput::number(7e5));
    inputs.emplace("eps", qn::CoercedInput::number(3.0));
    qn::NativeOutcome out = run("skyv_nozzle_normal_shock");
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    // Compared with exact zero on purpose: a search has to reproduce its own answer without any
    // tolerance. A search whose result depended on earlier state would fail here even if its
    // twelve digits were right.
    EXPECT_EQ(out.residual, 0.0);
    EXPECT_EQ(value(out, "M1"), "1.96469283359");

    inputs.clear();
    inputs.emplace("ar", qn::CoercedInput::number(2.5));
    // Text input travels through the dispatch beside numbers. Gamma is given as 1.3 so that the
    // result cannot come from the default.
    inputs.emplace("regime", qn::CoercedInput::text("subsonic"));
    inputs.emplace("gamma", qn::CoercedInput::number(1.3));
    out = run("skyv_mach_from_area_ratio");
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    EXPECT_EQ(out.residual, 0.0);
    EXPECT_EQ(value(out, "M"), "0.242077797943");
}

TEST_F(Dispatch, OwnChecksFailAndRuntimeErrorsLeaveNoAnswer) {
    // Exactly Mach 1, the one value excluded from inside the Fanno range.
    inputs.emplace("M", qn::CoercedInput::number(1.0));
    qn::NativeOutcome out = run("skyv_fanno_flow");
    // A refusal by the procedure itself counts as Failed and carries the procedure's message
    // unchanged. The engine tests further down expect the same text with a title in front and a
    // full stop behind.
    EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Failed);
    EXPECT_EQ(out.message, "the Mach number must lie between 0.05 and 10 (not 1)");

    // A deflection inside the admitted range but below the rounding of the
    // theta-beta-M relation at 90 degrees: the strong shock is a normal shock.
    inputs.clear();
    inputs.emplace("M1", qn::CoercedInput::number(2.0));
    // Positive, hence within the admitted angles, but far too small to shift a wave angle near 90
    // degrees by even one double.
    inputs.emplace("theta", qn::CoercedInput::number(1e-17));
    inputs.emplace("branch", qn::CoercedInput::text("strong"));
    out = run("skyv_oblique_shock");
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
    EXPECT_EQ(value(out, "beta_deg"), "90.0");
    // The Mach number behind a normal shock at Mach 2, sqrt(1/3). It shows that the strong branch
    // was taken, as the weak one would leave the flow at Mach 2.
    EXPECT_EQ(value(out, "M2"), "0.57735026919");

    // The regime has no default.
    inputs.clear();
    inputs.emplace("ar", qn::CoercedInput::number(2.0));
    // A missing required input gives Declined, a different outcome from a value that was supplied
    // and refused.
    EXPECT_EQ(run("skyv_mach_from_area_ratio").kind, qn::NativeOutcome::Kind::Declined);
}

}  // namespace
}  // namespace skyvane::testing

// ---------------------------------------------------------------- end to end through the engine

namespace skyvane::testing {
namespace {

qn::Json engine_run(std::string_view request) {
    // Goes through the whole engine in text form, so that reading the request, the units and the
    // written reply are all part of the test.
    std::string reply = qn::run_json(model_record(), request);
    auto r = qn::json_parse(reply);
    if (!r.ok()) {
        // Reports the raw reply, the only useful evidence when it cannot be parsed. The function
        // returns a value, so it has to record the failure without leaving the test.
        ADD_FAILURE() << reply;
        return qn::Json();
    }
    return *r;
}

// Builds the request text from inputs that are already JSON, so the documented questions are sent
// just as they are stored, units included.
std::string request(std::string_view key, const qn::Json& inputs) {
    qn::Json req = qn::Json::object();
    req.set("key", qn::Json::string(std::string(key)));
    req.set("inputs", inputs);
    req.set("target", qn::Json());
    return qn::json_write(req);
}

bool is_compressible(std::string_view key) {
    // Kept in a local variable so that begin() and end() belong to the same table.
    auto table = bindings_compressible();
    // Membership is decided by the binding table, so a new compressible capability is covered by
    // the test below without a change here.
    return std::any_of(table.begin(), table.end(), [&](const Binding& b) { return b.key == key; });
}

// Every answered documented question of these capabilities is answered by the
// engine, with its units read and its checks passed.
TEST(CompressibleEndToEnd, DocumentedQuestionsAreSolved) {
    // Counts the questions checked. Without it the test would pass with nothing done if the forms
    // were empty or none of the keys matched.
    std::size_t solved = 0;
    for (const qn::Json& form : model_record().pack.forms) {
        std::string key = form["key"].text();
        // Skips questions documented with another outcome, as well as those belonging to other
        // groups of capabilities.
        if (form["outcome"].text() != "SOLVED" || !is_compressible(key)) continue;
        qn::Json reply = engine_run(request(key, form["inputs"]));
        // Compares the outcome and not the numbers. The question and the whole reply are printed
        // on failure, because the loop goes on and several questions may fail in one run.
        EXPECT_EQ(reply["outcome"].text(), "SOLVED") << form["q"].text() << ": " << qn::json_write(reply);
        ++solved;
    }
    EXPECT_GT(solved, 0u);
}

struct EngineRow {
    // The literal JSON sent to the engine. Quantities are written as text with their units, for
    // example "10 cm^2" for 0.001 m^2.
    const char* request;
    const char* outcome;
    const char* message;  // the reply's message, or the output "symbol=value" for a SOLVED row
};

TEST(CompressibleEndToEnd, WorkedExamplesAndRefusals) {
    // Repeats the worked examples in user form: 682.5585882398435 kPa out of 1 MPa has to give the
    // shock at area ratio 1.6875, just as the pascal values do above. Refusals arrive as
    // INVALID_INPUT with the capability's title, a colon and the procedure's message, and a
    // missing required input as NEEDS_INPUT. The numeric text "2" is accepted here, although the
    // procedure called directly refuses a text Mach number.
    const EngineRow rows[] = {
        {R"({"key":"skyv_isentropic_flow","inputs":{"M":"2"}})", "SOLVED", "A_Astar=1.6875"},
        {R"({"key":"skyv_isentropic_flow","inputs":{"M":"2","gamma":"3"}})", "INVALID_INPUT",
         "Isentropic flow ratios at a Mach number: the ratio of specific heats gamma must lie between 1.05 and 1.7."},
        {R"({"key":"skyv_isentropic_flow","inputs":{"gamma":"1.4"}})", "NEEDS_INPUT", nullptr},
        {R"({"key":"skyv_mach_from_area_ratio","inputs":{"ar":"1.6875","regime":"supersonic"}})", "SOLVED", "M=2.0"},
        {R"({"key":"skyv_mach_from_area_ratio","inputs":{"ar":"2"}})", "NEEDS_INPUT", nullptr},
        {R"({"key":"skyv_normal_shock_from_pressure_ratio","inputs":{"p21":"4.5"}})", "SOLVED", "M1=2.0"},
        {R"({"key":"skyv_nozzle_normal_shock","inputs":{"pc":"1 MPa","pb":"682.5585882398435 kPa","eps":"3"}})", "SOLVED",
         "As_At=1.6875"},
        {R"({"key":"skyv_nozzle_normal_shock","inputs":{"pc":"1 MPa","pb":"999 kPa","eps":"3"}})", "INVALID_INPUT",
         "Normal shock position in a converging-diverging nozzle: a normal shock stands inside the nozzle only for back "
         "pressures between the exit-shock and the critical subsonic pressures."},
        {R"({"key":"skyv_oblique_shock","inputs":{"M1":"2","theta":"10.62290962494955 deg"}})", "SOLVED", "beta_deg=40.0"},
        {R"({"key":"skyv_oblique_shock","inputs":{"M1":"3","theta":"23.92671996284097 deg","branch":"strong"}})", "SOLVED",
         "beta_deg=80.0"},
        {R"({"key":"skyv_oblique_shock","inputs":{"M1":"2","theta":"30 deg"}})", "INVALID_INPUT",
         "Oblique shock from the deflection angle: the deflection exceeds the maximum for an attached oblique shock (the "
         "shock detaches)."},
        {R"({"key":"skyv_oblique_shock_from_wave_angle","inputs":{"M1":"2","beta":"90 deg"}})", "SOLVED", "theta_deg=0.0"},
        {R"({"key":"skyv_max_deflection_angle","inputs":{"M1":"0.9"}})", "INVALID_INPUT",
         "Maximum deflection angle of an attached oblique shock: the upstream Mach number must lie between 1.01 and 20."},
        {R"({"key":"skyv_mach_from_prandtl_meyer","inputs":{"nu":"26.379760813416457 deg"}})", "SOLVED", "M=2.0"},
        {R"({"key":"skyv_mach_from_prandtl_meyer","inputs":{"nu":"150 deg"}})", "INVALID_INPUT",
         "Mach number from the Prandtl-Meyer angle: the Prandtl-Meyer angle must be at least 0 and less than nu(50)."},
        {R"({"key":"skyv_expansion_fan","inputs":{"M1":"1","theta":"26.379760813416457 deg"}})", "SOLVED", "M2=2.0"},
        {R"({"key":"skyv_fanno_flow","inputs":{"M":"1"}})", "INVALID_INPUT",
         "Fanno flow (adiabatic duct flow with friction): the Mach number must lie between 0.05 and 10 (not 1)."},
        {R"({"key":"skyv_rayleigh_flow","inputs":{"M":"20"}})", "INVALID_INPUT",
         "Rayleigh flow (duct flow with heat addition): the Mach number must lie between 0.05 and 10."},
        {R"({"key":"skyv_choked_mass_flow","inputs":{"p0":"100 kPa","T0":"300 K","A":"10 cm^2"}})", "SOLVED",
         "T_star=250.0"},
        {R"({"key":"skyv_choked_mass_flow","inputs":{"p0":"100 kPa","T0":"300 K","A":"0 cm^2"}})", "INVALID_INPUT",
         "Choked mass flow through a nozzle throat: the stagnation pressure, stagnation temperature, throat area and gas "
         "constant must be a positive number."},
        {R"({"key":"skyv_choked_mass_flow","inputs":{"p0":"100 kPa","T0":"300 K"}})", "NEEDS_INPUT", nullptr},
    };
    for (const EngineRow& row : rows) {
        // Adds the request to any failure inside the loop, which would otherwise point to the same
        // source line for all the rows.
        SCOPED_TRACE(row.request);
        qn::Json reply = engine_run(row.request);
        EXPECT_EQ(reply["outcome"].text(), row.outcome) << qn::json_write(reply);
        // A null message means that the outcome alone is checked. The NEEDS_INPUT rows use this.
        if (!row.message) continue;
        // Wrapped in string_view so that the characters are compared; two const char pointers
        // would be compared by address.
        if (std::string_view(row.outcome) != "SOLVED") {
            EXPECT_EQ(reply["message"].text(), row.message);
            continue;
        }
        std::string want = row.message;
        // The part before the equals sign names the output, so "As_At=1.6875" looks for As_At. The
        // rest is compared as text, including the trailing ".0" of whole numbers.
        std::string symbol = want.substr(0, want.find('='));
        // Stays in place if no value carries the symbol, so that the comparison fails with a
        // readable word instead of an empty string.
        std::string found = "missing";
        // Each entry is an array with the symbol first and the value's text second. The match is
        // rebuilt in the "symbol=value" form, which makes the failure show both in one line.
        for (const qn::Json& v : reply["values"].items())
            if (v[0].text() == symbol) found = symbol + "=" + v[1].text();
        EXPECT_EQ(found, want);
    }
}

}  // namespace
}  // namespace skyvane::testing
