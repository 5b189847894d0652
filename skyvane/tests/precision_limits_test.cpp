// Results next to the limits where a plain formula loses its digits: the Fanno
// friction length and the Prandtl-Meyer angle next to M = 1, the logarithm of a
// mass ratio and exp(x) - 1 next to 1, the geopotential correction at tiny
// heights, and square roots of quotients below the normal doubles. Each table
// holds cases on both sides of the point where the careful form takes over;
// the wanted values were computed with 60-digit arithmetic from the same
// double inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "procedure_table.h"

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

}  // namespace
