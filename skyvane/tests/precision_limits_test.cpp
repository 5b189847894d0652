// Results next to the limits where a plain formula loses its digits: the Fanno
// friction length and the Prandtl-Meyer angle next to M = 1, the logarithm of a
// mass ratio and exp(x) - 1 next to 1, the geopotential correction at tiny
// heights, square roots of quotients below the normal doubles, and products
// whose steps leave the doubles although their results do not. Each table
// holds cases on both sides of the point where the careful form takes over;
// the wanted values were computed with 60-digit arithmetic from the same
// double inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine.h"
#include "py/py.h"
#include "procedure_table.h"
#include "procedures/helpers.h"
#include "skyvane.h"

namespace {

using skyvane::Py;
using skyvane::testing::F;

struct Precise {
    const char* key;
    std::vector<double> args;
    const char* output;
    double want;
};

void PrintTo(const Precise& c, std::ostream* os) {
    *os << c.key << "(";
    for (double a : c.args) *os << a << " ";
    *os << ")";
}

class PrecisionTable : public ::testing::TestWithParam<Precise> {};

TEST_P(PrecisionTable, KeepsTwelveDigits) {
    const Precise& c = GetParam();
    std::vector<qn::PyValue> args;
    for (double a : c.args) args.push_back(F(a));
    auto r = skyvane::testing::run_compute(c.key, std::move(args));
    ASSERT_TRUE(r.ok()) << r.error().debug_text();
    double got = Py(*r)[Py(c.output)].value().as_float();
    // The result carries 12 significant digits: it may differ from the exact
    // value by half a unit of the twelfth.
    EXPECT_NEAR(got, c.want, std::fabs(c.want) * 6e-12) << c.output;
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.output << " has the wrong sign";
}

const double below_one = std::nextafter(1.0, 0.0);

INSTANTIATE_TEST_SUITE_P(
    FannoNextToSonic, PrecisionTable,
    ::testing::Values(Precise{"skyv_fanno_flow", {below_one, 1.4}, "fLD", 1.4673751957236087e-32},
                      Precise{"skyv_fanno_flow", {0.999999999999, 1.05}, "fLD", 1.858222080466112e-24},
                      Precise{"skyv_fanno_flow", {0.999999999, 1.4}, "fLD", 1.1904761253869366e-18},
                      Precise{"skyv_fanno_flow", {0.999999, 1.7}, "fLD", 8.714614487199072e-13},
                      Precise{"skyv_fanno_flow", {0.99, 1.4}, "fLD", 0.00012132811103170808},
                      Precise{"skyv_fanno_flow", {0.95, 1.05}, "fLD", 0.0050689431930427496},
                      Precise{"skyv_fanno_flow", {0.93, 1.4}, "fLD", 0.0066872939485406471},
                      Precise{"skyv_fanno_flow", {1.000000000001, 1.05}, "fLD", 1.8586347206806892e-24},
                      Precise{"skyv_fanno_flow", {1.000001, 1.4}, "fLD", 1.1904739416062111e-12},
                      Precise{"skyv_fanno_flow", {1.03, 1.7}, "fLD", 0.00073893810781253361},
                      Precise{"skyv_fanno_flow", {1.07, 1.4}, "fLD", 0.0051313459235243237},
                      Precise{"skyv_fanno_flow", {0.5, 1.4}, "fLD", 1.0690603127182561},
                      Precise{"skyv_fanno_flow", {2.0, 1.4}, "fLD", 0.30499650258147967}));

INSTANTIATE_TEST_SUITE_P(
    PrandtlMeyerNextToSonic, PrecisionTable,
    ::testing::Values(Precise{"skyv_prandtl_meyer", {1.000000000001, 1.4}, "nu_deg", 4.5021818839599163e-17},
                      Precise{"skyv_prandtl_meyer", {1.000001, 1.4}, "nu_deg", 4.5015786542037704e-8},
                      Precise{"skyv_prandtl_meyer", {1.004, 1.4}, "nu_deg", 0.011358662482549753},
                      Precise{"skyv_prandtl_meyer", {1.0049, 1.4}, "nu_deg", 0.015391391655713225},
                      Precise{"skyv_prandtl_meyer", {1.0051, 1.4}, "nu_deg", 0.016341154310451358},
                      Precise{"skyv_prandtl_meyer", {1.5, 1.4}, "nu_deg", 11.905208826739658}));

INSTANTIATE_TEST_SUITE_P(
    MassRatioNextToOne, PrecisionTable,
    ::testing::Values(Precise{"skyv_rocket_delta_v", {450.0, 1000.0000000010001, 1000.0}, "dv", 4.4134475299961861e-9},
                      Precise{"skyv_rocket_delta_v", {450.0, 1000.001, 1000.0}, "dv", 0.0044129902934008674},
                      Precise{"skyv_rocket_delta_v", {450.0, 1001.0, 1000.0}, "dv", 4.4107874736451335},
                      Precise{"skyv_rocket_delta_v", {450.0, 1062.0, 1000.0}, "dv", 265.45881024912275},
                      Precise{"skyv_rocket_delta_v", {450.0, 1070.0, 1000.0}, "dv", 298.57710827508116},
                      Precise{"skyv_rocket_delta_v", {450.0, 3000.0, 1000.0}, "dv", 4848.1677903002028},
                      Precise{"skyv_propellant_for_delta_v", {1e-9, 300.0, 1000.0}, "mp", 3.3990540432603389e-10},
                      Precise{"skyv_propellant_for_delta_v", {1.0, 300.0, 1000.0}, "mp", 0.33996317871367789},
                      Precise{"skyv_propellant_for_delta_v", {600.0, 300.0, 1000.0}, "mp", 226.22855393114522},
                      Precise{"skyv_propellant_for_delta_v", {3000.0, 300.0, 1000.0}, "mp", 1772.4078789397676}));

INSTANTIATE_TEST_SUITE_P(
    GeopotentialCorrection, PrecisionTable,
    ::testing::Values(Precise{"skyv_geopotential_altitude", {1e-6}, "dH", 1.5731269642454081e-19},
                      Precise{"skyv_geopotential_altitude", {1.0}, "dH", 1.5731267167728501e-7},
                      Precise{"skyv_geopotential_altitude", {1000.0}, "dH", 0.15728795303255892},
                      Precise{"skyv_geopotential_altitude", {11000.0}, "dH", 19.001954531620666},
                      Precise{"skyv_geopotential_altitude", {1e6}, "dH", 135929.29284416549}));

// A weight or thrust below the normal doubles (against the wing or disk) still
// has a speed far above them.
INSTANTIATE_TEST_SUITE_P(
    RootsOfTinyQuotients, PrecisionTable,
    ::testing::Values(Precise{"skyv_stall_speed", {5e-324, 1.0, 1.6, 0.0}, "V_stall", 2.2453261803130388e-162},
                      Precise{"skyv_stall_speed", {1e-300, 16.0, 1.6, 0.0}, "V_stall", 2.5253822314648287e-151},
                      Precise{"skyv_stall_speed", {1e4, 16.0, 1.6, 0.0}, "V_stall", 25.253822314648286},
                      Precise{"skyv_actuator_disk_hover", {1e-100, 1e110, 1.225}, "v_i", 7.2089500629147428e-161},
                      Precise{"skyv_actuator_disk_hover", {1e-100, 1e110, 1.225}, "P_ideal", 7.2089500629147429e-261},
                      Precise{"skyv_actuator_disk_hover", {1000.0, 10.0, 1.225}, "v_i", 2.2796701737224724}));


// A step that leaves the doubles although the result does not: 0.5 rho S CL
// overflows for a wing area of 1.7e308 m^2, m0 / mf for a burnout mass of
// 5e-324 kg, R Tc for a chamber temperature of 1.7e308 K. Each result here is
// an ordinary double and once came out as 0 or as too large.
INSTANTIATE_TEST_SUITE_P(
    StepsBeyondTheDoubles, PrecisionTable,
    ::testing::Values(
        Precise{"skyv_stall_speed", {1e4, 1.7e308, 1.6, 0.0}, "V_stall", 7.7475190199630792e-153},
        Precise{"skyv_stall_speed", {1.7e308, 16.0, 1.6, 0.0}, "V_stall", 3.2926955834843086e+153},
        Precise{"skyv_level_flight_lift_coefficient", {1e4, 1.7e308, 50.0, 0.0}, "CL", 3.8415392617401392e-308},
        Precise{"skyv_induced_drag", {1e200, 1.7e308, 50.0, 0.0, 8.0, 0.8}, "Di", 1.910624883086042e+87},
        Precise{"skyv_wing_loading", {60000.0, 1.7e308}, "wing_loading_kg_m2", 3.5989983987456294e-305},
        Precise{"skyv_rocket_delta_v", {300.0, 1000.0, 5e-324}, "dv", 2210461.550884333},
        Precise{"skyv_actuator_disk_hover", {1000.0, 1e300, 1.225}, "v_i", 2.2796701737224723e-299},
        Precise{"skyv_actuator_disk_hover", {1000.0, 10.0, 5e-324}, "v_i", 1.1351355708777063e+162},
        Precise{"skyv_characteristic_velocity", {1.7e308, 0.02, 1.2}, "c_star", 4.0991678391353057e+155},
        Precise{"skyv_choked_mass_flow", {1e5, 1.7e308, 1e-3, 1.4, 287.05307204706463}, "V_star",
                2.3860467854312458e+155},
        Precise{"skyv_ballistic_coefficient", {1.7e308, 1.5, 2.0}, "beta_psf", 1.1606248138609564e+307},
        Precise{"skyv_level_turn_load_factor", {100.0, 2.0, 1.7e308}, "omega", 2.9444863728670913e+306},
        Precise{"skyv_jet_fuel_for_range", {1e7, 1.7e308, 2e-5, 15.0, 1e5}, "Wf", 7.6914901960784318e-302}));

// A result above zero but below the smallest double is said to be so, naming
// its output, never answered as 0; one beyond the largest stays too large.
struct Beyond {
    const char* key;
    std::vector<double> args;
    const char* output;
    bool too_small;
};

void PrintTo(const Beyond& c, std::ostream* os) {
    *os << c.key << "(";
    for (double a : c.args) *os << a << " ";
    *os << ") " << c.output;
}

class BeyondTable : public ::testing::TestWithParam<Beyond> {};

TEST_P(BeyondTable, NamesTheOutput) {
    const Beyond& c = GetParam();
    std::vector<qn::PyValue> args;
    for (double a : c.args) args.push_back(F(a));
    auto r = skyvane::testing::run_compute(c.key, std::move(args));
    if (c.too_small) {
        ASSERT_FALSE(r.ok()) << "answered " << qn::value_repr(*r);
        auto tiny = skyvane::take_too_small(r.error());
        ASSERT_TRUE(tiny.has_value()) << r.error().debug_text();
        EXPECT_EQ(tiny->symbol, c.output);
        EXPECT_LT(tiny->exponent, -323.0);
    } else {
        ASSERT_TRUE(r.ok()) << r.error().debug_text();
        double got = Py(*r)[Py(c.output)].value().as_float();
        EXPECT_TRUE(std::isinf(got)) << c.output << " = " << got;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResultsBeyondTheDoubles, BeyondTable,
    ::testing::Values(Beyond{"skyv_wing_loading", {5e-324, 12.0}, "wing_loading", true},
                      Beyond{"skyv_stall_speed", {5e-324, 16.0, 1.6, 0.0}, "wing_loading", true},
                      Beyond{"skyv_level_flight_lift_coefficient", {1e4, 16.0, 1e300, 0.0}, "CL", true},
                      // CL is 6.5e-300 and Di 3e-297, but CDi = K CL^2 is 1e-600.
                      Beyond{"skyv_induced_drag", {1e4, 1e300, 50.0, 0.0, 8.0, 0.8}, "CDi", true},
                      Beyond{"skyv_actuator_disk_hover", {5e-324, 10.0, 1.225}, "P_ideal", true},
                      Beyond{"skyv_elliptic_wing_lifting_line", {8.0, 1e-300, 6.283185307179586}, "CDi", true},
                      Beyond{"skyv_ballistic_entry_velocity", {1e-300, 1.5, 2.0, 7000.0, 0.3, 0.0, 7200.0, 1.225},
                             "V", true},
                      Beyond{"skyv_stall_speed", {1e4, 5e-324, 1.6, 0.0}, "wing_loading", false},
                      Beyond{"skyv_wing_loading", {1e4, 5e-324}, "wing_loading", false},
                      Beyond{"skyv_level_turn_load_factor", {1e300, 2.0, 9.80665}, "R", false}));

// The reader sees the size and the output in words.
TEST(BeyondTheDoubles, TooSmallInWords) {
    const qn::ModelRecord& model = skyvane::model_record();
    std::string reply = qn::run_json(
        model, R"({"key": "skyv_level_flight_lift_coefficient", "inputs": {"W": "10000 N", "S": "16 m^2", "V": "1e300 m/s", "h": "0 m"}})");
    EXPECT_NE(reply.find("INVALID_INPUT"), std::string::npos) << reply;
    EXPECT_NE(reply.find("the lift coefficient (CL) comes out at about 1e-597, smaller than the smallest number this "
                         "program can represent (about 1e-308): it is effectively zero."),
              std::string::npos)
        << reply;
}

}  // namespace
