// Thin airfoil, critical Mach number, elliptic wing, neutral point and the
// actuator disk: worked examples, edge cases and every failure message.
#include <cctype>
#include <cmath>
#include <limits>

#include "procedure_table.h"

namespace skyvane::testing {
namespace {

// An ordered comparison with NaN is false, so a range check written as two rejecting comparisons
// would let it through. The rows that pass it expect the same message as an ordinary out-of-range
// value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The product is taken once so that accepted and refused rows share one double. Plus and minus
// this value must compute, while the next double above it, from nextafter, must fail: the limit is
// inclusive and has no tolerance.
constexpr double k15Deg = 15 * kDeg;  // the largest accepted angle of attack
// The message must match the procedure's text in full, so a change of wording there has to be made
// here too. The bound itself, 0.095, is accepted and 0.0951 is refused.
constexpr const char* kCamber = "the maximum camber must lie between 0 and 0.095 (0 to 9.5% chord)";
// Expected when there is camber: a position of 0 with camber 0.02 fails with this text, although
// the same 0 is accepted at zero camber.
constexpr const char* kPosition = "the position of maximum camber must lie between 0.05 and 0.95 chord";
constexpr const char* kAirfoilAngle = "the angle of attack must lie within +-15 degrees (thin-airfoil theory, unstalled)";
constexpr const char* kSymmetricPosition =
    "the position of maximum camber must be 0 or lie between 0.05 and 0.95 chord";
// The two ends differ: -3 is accepted and has its own expected results, while -0.01 is refused.
// Rows at -0.0100001 check that values just inside the open end still give a solution.
constexpr const char* kCp0 = "the incompressible minimum pressure coefficient must be at least -3 and less than -0.01";
constexpr const char* kAspect = "the aspect ratio must lie between 2 and 40 (lifting-line theory)";
// The limit is the same 15 degrees as for the airfoil, but the wording differs because this angle
// is measured from zero lift, so the two constants are not interchangeable.
constexpr const char* kWingAngle = "the angle of attack (from zero lift) must lie within +-15 degrees";
// One text covers three inputs, so a failing row shows which input was bad by its own name and
// arguments, not by the message.
constexpr const char* kDisk = "the thrust, the disk diameter and the air density must be a positive number";
// The harness does not fill in defaults, so rows that mean the default slope have to pass it
// themselves.
constexpr double kTwoPi = 6.283185307179586;  // the default section lift slope

// GoogleTest accepts letters, digits and underscores in a parameter name, so other characters
// become underscores: "naca symmetric p -1e300" turns into "naca_symmetric_p__1e300". The results
// must stay unique within a suite, so two row names that differ just in punctuation would clash
// when the tests are registered.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    // The cast is needed because isalnum is undefined for a negative char other than EOF.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// Neutral-point inputs in the pack's order, eta_t last (1.0 when not given).
std::vector<qn::PyValue> np(double h_ac, double a_w, double a_t, double St_S, double lt_c, double deps, double h_cg,
                            double eta_t = 1.0) {
    // Compute receives its arguments by position, so this order must stay that of the binding. The
    // tail efficiency is passed even when the caller leaves it out, since run_compute refuses a
    // list whose length differs from the binding's arity.
    return {F(h_ac), F(a_w), F(a_t), F(St_S), F(lt_c), F(deps), F(h_cg), F(eta_t)};
}

// The fixture holds no state. Each row becomes a separate test, so a fatal failure in one row does
// not stop the others.
class AerodynamicsTable : public ::testing::TestWithParam<Case> {};
TEST_P(AerodynamicsTable, Computes) { check_case(GetParam()); }

// An empty output list with subset set and no message asks just that the call succeed; without
// subset it would demand an empty dict. For NACA 2412 at 4 degrees, CL = 2 pi (4 + 2.0772404049)
// degrees in radians = 0.666444, and Cm_le = Cm_c4 - CL/4 = -0.053120 - 0.166611 = -0.219731. For
// the wing of aspect ratio 8 at 5 degrees, the slope is 2 pi / (1 + 2/8) = 5.026548, CL is
// 0.438649 and the induced angle CL / (8 pi) is 1 degree. Rows with two bad inputs fix the order
// of the checks.
INSTANTIATE_TEST_SUITE_P(
    Aerodynamics, AerodynamicsTable,
    ::testing::Values(
        Case{"naca symmetric", "skyv_naca4_thin_airfoil", {F(0.0), F(0.4), F(0.1)},
             {{"alpha_L0_deg", 0.0}, {"CL", 0.628318530718}, {"Cm_c4", 0.0}, {"Cm_le", -0.157079632679}}},
        // Without camber the position is unused, yet checked: 0 (as "NACA 0012" writes it) or in range.
        Case{"naca symmetric p 0", "skyv_naca4_thin_airfoil", {F(0.0), F(0.0), F(0.1)},
             {{"alpha_L0_deg", 0.0}, {"CL", 0.628318530718}, {"Cm_c4", 0.0}, {"Cm_le", -0.157079632679}}},
        Case{"naca symmetric p 7", "skyv_naca4_thin_airfoil", {F(0.0), F(7.0), F(0.1)}, {}, kSymmetricPosition},
        Case{"naca symmetric p infinite", "skyv_naca4_thin_airfoil", {F(0.0), F(std::numeric_limits<double>::infinity()), F(0.1)}, {}, kSymmetricPosition},
        Case{"naca symmetric p -1e300", "skyv_naca4_thin_airfoil", {F(0.0), F(-1e300), F(0.1)}, {}, kSymmetricPosition},
        Case{"naca symmetric p 0.04", "skyv_naca4_thin_airfoil", {F(0.0), F(0.04), F(0.1)}, {}, kSymmetricPosition},
        Case{"naca symmetric p NaN", "skyv_naca4_thin_airfoil", {F(0.0), F(kNaN), F(0.1)}, {}, kSymmetricPosition},
        Case{"naca 2412 at 4 deg", "skyv_naca4_thin_airfoil", {F(0.02), F(0.4), F(4 * kDeg)},
             {{"alpha_L0_deg", -2.0772404049}, {"CL", 0.666443984964}, {"Cm_c4", -0.0531195134601},
              {"Cm_le", -0.219730509701}}},
        Case{"naca 4412 at 6 deg", "skyv_naca4_thin_airfoil", {F(0.04), F(0.4), F(6 * kDeg)},
             {{"alpha_L0_deg", -4.15448080981}, {"CL", 1.11356342768}, {"Cm_c4", -0.10623902692},
              {"Cm_le", -0.38462988384}}},
        Case{"naca inclusive bounds", "skyv_naca4_thin_airfoil", {F(0.095), F(0.05), F(k15Deg)}, {}, nullptr, true},
        Case{"naca inclusive bounds aft", "skyv_naca4_thin_airfoil", {F(0.095), F(0.95), F(-k15Deg)}, {}, nullptr, true},
        Case{"naca camber too large", "skyv_naca4_thin_airfoil", {F(0.0951), F(0.4), F(0.1)}, {}, kCamber},
        Case{"naca camber negative", "skyv_naca4_thin_airfoil", {F(-0.001), F(0.4), F(0.1)}, {}, kCamber},
        Case{"naca camber NaN", "skyv_naca4_thin_airfoil", {F(kNaN), F(0.4), F(0.1)}, {}, kCamber},
        Case{"naca camber before angle", "skyv_naca4_thin_airfoil", {F(0.2), F(0.4), F(1.0)}, {}, kCamber},
        Case{"naca position zero", "skyv_naca4_thin_airfoil", {F(0.02), F(0.0), F(0.1)}, {}, kPosition},
        Case{"naca position forward", "skyv_naca4_thin_airfoil", {F(0.02), F(0.04), F(0.1)}, {}, kPosition},
        Case{"naca position aft", "skyv_naca4_thin_airfoil", {F(0.02), F(0.96), F(0.1)}, {}, kPosition},
        Case{"naca position NaN", "skyv_naca4_thin_airfoil", {F(0.02), F(kNaN), F(0.1)}, {}, kPosition},
        Case{"naca angle above", "skyv_naca4_thin_airfoil", {F(0.02), F(0.4), F(std::nextafter(k15Deg, 1.0))}, {},
             kAirfoilAngle},
        Case{"naca angle NaN", "skyv_naca4_thin_airfoil", {F(0.02), F(0.4), F(kNaN)}, {}, kAirfoilAngle},

        Case{"critical Mach Prandtl-Glauert", "skyv_critical_mach", {F(-0.43), S("prandtl-glauert")},
             {{"M_cr", 0.737105914227}, {"Cp_cr", -0.636304358584}}},
        Case{"critical Mach Karman-Tsien", "skyv_critical_mach", {F(-0.43), S("karman-tsien")},
             {{"M_cr", 0.7229047251}, {"Cp_cr", -0.688549202652}}},
        Case{"critical Mach -0.6 Karman-Tsien", "skyv_critical_mach", {F(-0.6), S("karman-tsien")},
             {{"M_cr", 0.671400705298}, {"Cp_cr", -0.904400522594}}},
        Case{"critical Mach -0.6 Prandtl-Glauert", "skyv_critical_mach", {F(-0.6), S("prandtl-glauert")},
             {{"M_cr", 0.688572291216}, {"Cp_cr", -0.827394816686}}},
        Case{"critical Mach lower bound PG", "skyv_critical_mach", {F(-3.0), S("prandtl-glauert")},
             {{"M_cr", 0.418135533852}, {"Cp_cr", -3.30256570781}}},
        Case{"critical Mach lower bound KT", "skyv_critical_mach", {F(-3.0), S("karman-tsien")},
             {{"M_cr", 0.39516051521}, {"Cp_cr", -3.76633545068}}},
        Case{"critical Mach near the upper bound PG", "skyv_critical_mach", {F(-0.0100001), S("prandtl-glauert")},
             {{"M_cr", 0.97417740851}}, nullptr, true},
        Case{"critical Mach near the upper bound KT", "skyv_critical_mach", {F(-0.0100001), S("karman-tsien")},
             {{"M_cr", 0.973884665921}}, nullptr, true},
        Case{"critical Mach strict upper bound", "skyv_critical_mach", {F(-0.01), S("prandtl-glauert")}, {}, kCp0},
        Case{"critical Mach positive", "skyv_critical_mach", {F(0.5), S("prandtl-glauert")}, {}, kCp0},
        Case{"critical Mach unknown rule", "skyv_critical_mach", {F(-0.43), S("linear")}, {},
             "the compressibility rule must be prandtl-glauert or karman-tsien"},
        Case{"critical Mach coefficient before rule", "skyv_critical_mach", {F(0.5), S("linear")}, {}, kCp0},

        Case{"elliptic wing worked example", "skyv_elliptic_wing_lifting_line", {F(2.0), F(0.1), F(kTwoPi)},
             {{"CL_alpha", 3.14159265359}, {"CL", 0.314159265359}, {"CDi", 0.0157079632679}, {"alpha_i_deg", 2.86478897565}}},
        Case{"elliptic wing AR 8 at 5 deg", "skyv_elliptic_wing_lifting_line", {F(8.0), F(0.08726646259971647), F(kTwoPi)},
             {{"CL_alpha", 5.02654824574}, {"CL", 0.438649084493}, {"CDi", 0.00765587078526}, {"alpha_i_deg", 1.0}}},
        Case{"elliptic wing given section slope", "skyv_elliptic_wing_lifting_line", {F(6.0), F(4 * kDeg), F(6.1)},
             {{"CL_alpha", 4.60859068927}, {"CL", 0.321740325618}, {"CDi", 0.00549173877409},
              {"alpha_i_deg", 0.977973318512}}},
        Case{"elliptic wing negative angle", "skyv_elliptic_wing_lifting_line", {F(8.0), F(-0.08726646259971647), F(kTwoPi)},
             {{"CL_alpha", 5.02654824574}, {"CL", -0.438649084493}, {"CDi", 0.00765587078526}, {"alpha_i_deg", -1.0}}},
        Case{"elliptic wing zero angle", "skyv_elliptic_wing_lifting_line", {F(8.0), F(0.0), F(kTwoPi)},
             {{"CL_alpha", 5.02654824574}, {"CL", 0.0}, {"CDi", 0.0}, {"alpha_i_deg", 0.0}}},
        Case{"elliptic wing negative zero angle", "skyv_elliptic_wing_lifting_line", {F(8.0), F(-0.0), F(kTwoPi)},
             {{"CL_alpha", 5.02654824574}, {"CL", 0.0}, {"CDi", 0.0}, {"alpha_i_deg", 0.0}}},
        Case{"elliptic wing 15 deg", "skyv_elliptic_wing_lifting_line", {F(8.0), F(0.2617993877991494), F(kTwoPi)},
             {{"CL", 1.31594725348}, {"CDi", 0.0689028370673}, {"alpha_i_deg", 3.0}}, nullptr, true},
        Case{"elliptic wing above 15 deg", "skyv_elliptic_wing_lifting_line",
             {F(8.0), F(std::nextafter(0.2617993877991494, 1.0)), F(kTwoPi)}, {}, kWingAngle},
        Case{"elliptic wing AR 1", "skyv_elliptic_wing_lifting_line", {F(1.0), F(5 * kDeg), F(kTwoPi)}, {}, kAspect},
        Case{"elliptic wing AR 2 and 40", "skyv_elliptic_wing_lifting_line", {F(40.0), F(0.1), F(kTwoPi)}, {}, nullptr, true},
        Case{"elliptic wing section slope", "skyv_elliptic_wing_lifting_line", {F(8.0), F(0.1), F(8.0)}, {},
             "the section lift slope must lie between 3 and 7.5 per radian"},
        Case{"elliptic wing aspect ratio first", "skyv_elliptic_wing_lifting_line", {F(1.0), F(0.1), F(8.0)}, {}, kAspect}),
    case_name);

// Kept apart from the aerodynamics table so that a test filter can select these rows by suite
// name; the row check is the same.
class StabilityAndRotorTable : public ::testing::TestWithParam<Case> {};
TEST_P(StabilityAndRotorTable, Computes) { check_case(GetParam()); }

// Neutral point: z = 1 * 0.2 * 5 * (1 - 0.5) = 0.5, total slope 5 + 0.5 = 5.5, h_n = 0.25 + 0.5 *
// 4 / 5.5 = 0.613636, SM = h_n - 0.3 and Cm_alpha = -5.5 * SM = -1.725. Propeller: thrust 8 pi
// over area pi at 3 m/s gives v_i = -1.5 + sqrt(2.25 + 4) = 1, so the efficiency is 3 / (3 + 1) =
// 0.75. In the fast-flight row that subtraction would take 500 from 500.000159 and keep about nine
// good digits, too few for the twelve compared here.
INSTANTIATE_TEST_SUITE_P(
    StabilityAndRotors, StabilityAndRotorTable,
    ::testing::Values(
        Case{"neutral point worked example", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 0.5, 0.3),
             {{"h_n", 0.613636363636}, {"SM", 0.313636363636}, {"CL_alpha", 5.5}, {"Cm_alpha", -1.725}}},
        Case{"neutral point with tail efficiency", "skyv_neutral_point", np(0.24, 4.8, 4.2, 0.18, 3.5, 0.35, 0.28, 0.9),
             {{"h_n", 0.535275320186}, {"SM", 0.255275320186}, {"CL_alpha", 5.24226}, {"Cm_alpha", -1.3382196}}},
        Case{"neutral point every bound", "skyv_neutral_point", np(-1, 0.5, 0.5, 0.01, 0.5, 0, 2, 0.5),
             {{"h_n", -0.997512437811}, {"SM", -2.99751243781}, {"CL_alpha", 0.5025}, {"Cm_alpha", 1.50625}}},
        Case{"neutral point downwash", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 1.5, 0.3), {},
             "the downwash gradient must lie between 0 and 0.9"},
        Case{"neutral point tail efficiency", "skyv_neutral_point", np(0.24, 4.8, 4.2, 0.18, 3.5, 0.35, 0.28, 1.33), {},
             "the tail efficiency must lie between 0.5 and 1.2"},
        Case{"neutral point earlier row wins", "skyv_neutral_point", np(0.25, 9, 5, 0.2, 4, 1, 0.3), {},
             "the wing lift slope must lie between 0.5 and 8"},
        Case{"neutral point aerodynamic centre", "skyv_neutral_point", np(-1.5, 5, 5, 0.2, 4, 0.5, 0.3), {},
             "the wing aerodynamic-centre position must lie between -1 and 2"},
        Case{"neutral point tail slope", "skyv_neutral_point", np(0.25, 5, 0.4, 0.2, 4, 0.5, 0.3), {},
             "the tail lift slope must lie between 0.5 and 8"},
        Case{"neutral point area ratio", "skyv_neutral_point", np(0.25, 5, 5, 1.5, 4, 0.5, 0.3), {},
             "the tail-to-wing area ratio must lie between 0.01 and 1"},
        Case{"neutral point tail arm", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 16, 0.5, 0.3), {},
             "the tail arm must lie between 0.5 and 15"},
        Case{"neutral point centre of gravity NaN", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 0.5, kNaN), {},
             "the centre-of-gravity position must lie between -1 and 2"},

        Case{"hover worked example", "skyv_actuator_disk_hover", {F(6.283185307179586), F(2.0), F(1.0)},
             {{"v_i", 1.0}, {"P_ideal", 6.28318530718}, {"w", 2.0}}},
        Case{"hover structured example", "skyv_actuator_disk_hover", {F(6.28319), F(2.0), F(1.0)},
             {{"v_i", 1.00000037344}, {"P_ideal", 6.28319234641}, {"w", 2.00000074689}}},
        Case{"hover 20 kN", "skyv_actuator_disk_hover", {F(20000.0), F(10.0), F(1.225)},
             {{"v_i", 10.1949949494}, {"P_ideal", 203899.898989}, {"w", 20.3899898989}}},
        Case{"hover 50 N", "skyv_actuator_disk_hover", {F(50.0), F(0.4), F(1.2)},
             {{"v_i", 12.8758067341}, {"P_ideal", 643.790336705}, {"w", 25.7516134682}}},
        Case{"hover zero diameter", "skyv_actuator_disk_hover", {F(20000.0), F(0.0), F(1.225)}, {}, kDisk},
        Case{"hover negative thrust", "skyv_actuator_disk_hover", {F(-1.0), F(10.0), F(1.225)}, {}, kDisk},
        Case{"hover NaN density", "skyv_actuator_disk_hover", {F(20000.0), F(10.0), F(kNaN)}, {}, kDisk},

        Case{"propeller worked example", "skyv_actuator_disk_forward", {F(25.132741228718345), F(3.0), F(2.0), F(1.0)},
             {{"v_i", 1.0}, {"P_ideal", 100.530964915}, {"eta_ideal", 0.75}, {"w", 2.0}}},
        Case{"propeller 3 kN at 60 m/s", "skyv_actuator_disk_forward", {F(3000.0), F(60.0), F(2.0), F(1.225)},
             {{"v_i", 5.91332910734}, {"P_ideal", 197739.987322}, {"eta_ideal", 0.910286292812}, {"w", 11.8266582147}}},
        Case{"propeller fast flight keeps its digits", "skyv_actuator_disk_forward", {F(1.0), F(1000.0), F(2.0), F(1.0)},
             {{"v_i", 0.000159154917762}, {"P_ideal", 1000.00015915}, {"eta_ideal", 0.999999840845},
              {"w", 0.000318309835523}}},
        Case{"propeller negative speed", "skyv_actuator_disk_forward", {F(3000.0), F(-60.0), F(2.0), F(1.225)}, {},
             "the flight speed must be a positive number"},
        Case{"propeller zero speed", "skyv_actuator_disk_forward", {F(3000.0), F(0.0), F(2.0), F(1.225)}, {},
             "the flight speed must be a positive number"},
        Case{"propeller area checked first", "skyv_actuator_disk_forward", {F(3000.0), F(-60.0), F(0.0), F(1.225)}, {}, kDisk}),
    case_name);

// alpha_L0 and Cm_c4 do not depend on the angle of attack; at the zero-lift
// angle (read back from the rounded output) the lift is an exact zero and
// Cm_le equals Cm_c4 up to rounding.
TEST(NacaThinAirfoil, ZeroLiftAngle) {
    auto first = run_compute("skyv_naca4_thin_airfoil", {F(0.02), F(0.4), F(4 * kDeg)});
    // The result may be dereferenced only when it is ok, and ASSERT leaves the test here if it is
    // not.
    ASSERT_TRUE(first.ok());
    auto entries = dict_entries(*first);
    // Outputs are read by position, in the order of the table rows: alpha_L0_deg, CL, Cm_c4,
    // Cm_le. The angle is reported in degrees but taken in radians, hence kDeg.
    double alpha_L0 = entries[0].second.value().as_float() * kDeg;
    auto at_zero_lift = run_compute("skyv_naca4_thin_airfoil", {F(0.02), F(0.4), F(alpha_L0)});
    ASSERT_TRUE(at_zero_lift.ok());
    auto z = dict_entries(*at_zero_lift);
    // Exact equality is fair here because both sides have gone through the same rounding and
    // neither quantity uses the angle of attack.
    EXPECT_EQ(z[0].second.value().as_float(), entries[0].second.value().as_float());
    EXPECT_EQ(z[2].second.value().as_float(), entries[2].second.value().as_float());
    // The angle was rounded to 12 significant digits, so it can be off by 5e-12 degrees, which is
    // worth about 5.5e-13 in CL. Rounding to significant digits would keep such a residue, so this
    // passes only if the procedure itself turns it into zero.
    EXPECT_EQ(z[1].second.value().as_float(), 0.0);
    // Negative zero compares equal to 0.0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(z[1].second.value().as_float()));
    // The two moments differ by CL/4, about 1.4e-13 for the residue above, which the tolerance of
    // 1e-12 covers. Exact equality would be too strict.
    EXPECT_NEAR(z[3].second.value().as_float(), z[2].second.value().as_float(), 1e-12);
}

// A centre of gravity on the neutral point: SM is reported as computed, and
// Cm_alpha is an exact zero within 1e-12 chords.
TEST(NeutralPoint, CentreOfGravityOnTheNeutralPoint) {
    // z = 0.5, a = 5.5, h_n = 0.25 + 2/5.5 (computed as the procedure does).
    double z = ((1.0 * 0.2) * 5.0) * (1 - 0.5);
    // The value is 0.25 + 2 / 5.5 = 0.613636. Keep the grouping of both expressions:
    // floating-point results depend on the order of operations, and another grouping could move
    // the last bit, so the first case would no longer sit exactly on the point.
    double h_n = 0.25 + (z * 4.0) / (5.0 + z);
    // Subset is set because h_n and CL_alpha are left out, and in that mode the sign of a zero is
    // not checked. A fatal failure inside check_case leaves just that function, so the later cases
    // still run.
    check_case(Case{"on the neutral point", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 0.5, h_n),
                    {{"SM", 0.0}, {"Cm_alpha", 0.0}}, nullptr, true});
    // Between 0.5 and 1 one step is 2^-53, about 1.1e-16 chords, far inside the neutral band of
    // 1e-12.
    double above = std::nextafter(h_n, 1.0);
    check_case(Case{"one ulp aft", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 0.5, above),
                    {{"SM", 0.0}, {"Cm_alpha", 0.0}}, nullptr, true});  // within rounding of zero: neutral
    // A shift of 1e-6 is well outside the band, so real values must appear: a centre of gravity
    // aft gives a negative SM and a positive Cm_alpha = 5.5e-6. The trailing 3 in 1.00000000003 is
    // the rounding of h_n + 1e-6 to a double, about 3e-17, which twelve significant digits still
    // show.
    check_case(Case{"1e-6 aft", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 0.5, h_n + 1e-6),
                    {{"SM", -1.00000000003e-06}, {"Cm_alpha", 5.50000000016e-06}}, nullptr, true});
    // The mirror case: both signs flip, so a band that worked on one side alone would be caught.
    check_case(Case{"1e-6 forward", "skyv_neutral_point", np(0.25, 5, 5, 0.2, 4, 0.5, h_n - 1e-6),
                    {{"SM", 1.00000000003e-06}, {"Cm_alpha", -5.50000000016e-06}}, nullptr, true});
}

}  // namespace
}  // namespace skyvane::testing
