// Standard atmosphere, airspeeds and the flight condition: worked examples,
// edge cases and every failure message, one table per group of capabilities.
#include <cctype>
#include <limits>

#include "procedure_table.h"
#include "procedures/helpers.h"

namespace skyvane::testing {
namespace {

// Range checks must be written so that NaN fails them, although ordered comparisons with it are
// false. The altitude row expects the range message and the pressure row the one about a positive
// number.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// An infinite pressure is greater than zero, yet its row expects the message about a positive
// number, so the procedure has to test for finite values as well as for the sign.
const double kInf = std::numeric_limits<double>::infinity();
// Shared by several capabilities, so one change of wording affects rows in both tables. The limits
// apply to geometric altitude: 47000 m is accepted although its geopotential altitude H is 46655
// m. At the lower end -1000 m is accepted and -1000.5 m refused.
constexpr const char* kAltitude = "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)";
// Used for the outside temperature of the density altitude and both airspeed conversions. A
// temperature of 0 K gets a different message in the density altitude row, because the check for a
// positive number comes before this range; total temperature has its own text for the same limits.
constexpr const char* kOat = "the outside air temperature must lie between 150 K and 350 K";

// Stateless fixture for the rows driven by altitude, pressure or density. A row without subset
// also fixes the number and order of the outputs, which is how the flight condition rows show that
// Re appears when a reference length is given and is absent for None.
class AtmosphereTable : public ::testing::TestWithParam<Case> {};
TEST_P(AtmosphereTable, Computes) { check_case(GetParam()); }

// At 11000 m the geopotential altitude is 10981 m, still below the 11000 m layer base, so T =
// 288.15 - 0.0065 * 10981 = 216.7735 and not 216.65. Pressure falls with height, so the upper
// pressure bound returns -1000 m. Warm air at sea level has sigma = 288.15 / 300 = 0.9605, which
// the standard atmosphere reaches at 417.8 m. At -1000 m and 150 K both inputs are in range, but
// the density is about 2.65, above the 1.347 found at -1 km, so the result is refused. EAS is TAS
// * sqrt(sigma): 230 * sqrt(0.297797) = 125.51.
INSTANTIATE_TEST_SUITE_P(
    StandardAtmosphere, AtmosphereTable,
    ::testing::Values(
        Case{"isa sea level", "skyv_isa_properties", {F(0.0)},
             {{"T", 288.15}, {"p", 101325.0}, {"rho", 1.22499915589}, {"a", 340.294107787}, {"mu", 1.78938027808e-05},
              {"sigma", 1.0}, {"delta", 1.0}, {"theta", 1.0}, {"H", 0.0}}},
        Case{"isa 11 km stays in the first layer", "skyv_isa_properties", {F(11000.0)},
             {{"T", 216.773512704}, {"p", 22699.9607392}, {"rho", 0.364801564187}, {"a", 295.153695326},
              {"mu", 1.42229181224e-05}, {"sigma", 0.297797400458}, {"delta", 0.224031194071}, {"theta", 0.752293988216},
              {"H", 10980.9980455}}},
        Case{"isa 20 km isothermal layer", "skyv_isa_properties", {F(20000.0)},
             {{"T", 216.65}, {"p", 5529.3118923}, {"rho", 0.0889099150889}, {"H", 19937.2722788}}, nullptr, true},
        Case{"isa lower bound", "skyv_isa_properties", {F(-1000.0)},
             {{"T", 294.651022693}, {"p", 113931.16144}, {"rho", 1.34701481667}, {"sigma", 1.09960468968},
              {"H", -1000.15733745}}, nullptr, true},
        Case{"isa upper bound", "skyv_isa_properties", {F(47000.0)},
             {{"T", 269.684130854}, {"p", 115.851113765}, {"rho", 0.00149652033496}, {"H", 46655.0467334}}, nullptr, true},
        Case{"isa 60 km", "skyv_isa_properties", {F(60000.0)}, {}, kAltitude},
        Case{"isa below -1 km", "skyv_isa_properties", {F(-1000.5)}, {}, kAltitude},
        Case{"isa NaN", "skyv_isa_properties", {F(kNaN)}, {}, kAltitude},

        Case{"pressure altitude sea level", "skyv_pressure_altitude", {F(101325.0)},
             {{"h", 0.0}, {"h_ft", 0.0}, {"H", 0.0}, {"T_std", 288.15}}},
        Case{"pressure altitude 500 hPa", "skyv_pressure_altitude", {F(50000.0)},
             {{"h", 5579.33015534}, {"h_ft", 18304.8889611}, {"H", 5574.43747451}, {"T_std", 251.916156416}}},
        Case{"pressure altitude upper pressure bound", "skyv_pressure_altitude", {F(113931.16143967435)},
             {{"h", -1000.0}, {"h_ft", -3280.83989501}}, nullptr, true},
        Case{"pressure altitude lower pressure bound", "skyv_pressure_altitude", {F(115.85111376529373)},
             {{"h", 47000.0}, {"h_ft", 154199.475066}, {"T_std", 269.684130854}}, nullptr, true},
        Case{"pressure altitude at the base of layer 1", "skyv_pressure_altitude", {F(22632.06397346291)},
             {{"h", 11019.067832}, {"H", 11000.0}, {"T_std", 216.65}}, nullptr, true},
        Case{"pressure altitude 0.5 hPa", "skyv_pressure_altitude", {F(50.0)}, {},
             "the pressure must lie within the standard atmosphere from -1 km to 47 km"},
        Case{"pressure altitude zero", "skyv_pressure_altitude", {F(0.0)}, {}, "the static pressure must be a positive number"},
        Case{"pressure altitude negative", "skyv_pressure_altitude", {F(-1.0)}, {}, "the static pressure must be a positive number"},
        Case{"pressure altitude NaN", "skyv_pressure_altitude", {F(kNaN)}, {}, "the static pressure must be a positive number"},
        Case{"pressure altitude infinite", "skyv_pressure_altitude", {F(kInf)}, {}, "the static pressure must be a positive number"},

        Case{"geopotential sea level", "skyv_geopotential_altitude", {F(0.0)}, {{"H", 0.0}, {"g", 9.80665}, {"dH", 0.0}}},
        Case{"geopotential 20 km", "skyv_geopotential_altitude", {F(20000.0)},
             {{"H", 19937.2722788}, {"g", 9.74523158647}, {"dH", 62.7277212305}}},
        Case{"geopotential 1000 km accepted", "skyv_geopotential_altitude", {F(1000000.0)},
             {{"H", 864070.707156}, {"g", 7.3218232432}, {"dH", 135929.292844}}},
        Case{"geopotential negative", "skyv_geopotential_altitude", {F(-5000.0)}, {}, "the altitude must lie between 0 and 1000 km"},
        Case{"geopotential above 1000 km", "skyv_geopotential_altitude", {F(1000001.0)}, {},
             "the altitude must lie between 0 and 1000 km"},

        Case{"density altitude standard sea level", "skyv_density_altitude", {F(0.0), F(288.15)},
             {{"rho", 1.22499915589}, {"sigma", 1.0}, {"h_rho", 0.0}, {"h_rho_ft", 0.0}, {"p", 101325.0}}},
        Case{"density altitude warm sea level", "skyv_density_altitude", {F(0.0), F(300.0)},
             {{"rho", 1.17661168923}, {"sigma", 0.9605}, {"h_rho", 417.839207507}, {"h_rho_ft", 1370.86354169},
              {"p", 101325.0}}},
        Case{"density altitude 1500 m 25 C", "skyv_density_altitude", {F(1500.0), F(298.15)},
             {{"rho", 0.988021285813}, {"sigma", 0.806548544189}, {"h_rho", 2184.55447469}, {"h_rho_ft", 7167.17347339},
              {"p", 84559.6766933}}},
        Case{"density altitude in the isothermal layer", "skyv_density_altitude", {F(12000.0), F(230.0)},
             {{"rho", 0.293832173898}, {"sigma", 0.239863164383}, {"h_rho", 12380.6603211}, {"h_rho_ft", 40618.964308},
              {"p", 19399.4484822}}},
        Case{"density altitude in the third layer", "skyv_density_altitude", {F(20000.0), F(350.0)},
             {{"rho", 0.05503523744}, {"sigma", 0.0449267553986}, {"h_rho", 22996.6238216}, {"h_rho_ft", 75448.2408844},
              {"p", 5529.3118923}}},
        Case{"density altitude both bounds", "skyv_density_altitude", {F(47000.0), F(150.0)},
             {{"rho", 0.00269058523892}, {"h_rho", 42754.4231333}, {"p", 115.851113765}}, nullptr, true},
        Case{"density altitude hot", "skyv_density_altitude", {F(2000.0), F(500.0)}, {}, kOat},
        Case{"density altitude too dense", "skyv_density_altitude", {F(-1000.0), F(150.0)}, {},
             "the density lies outside the standard atmosphere from -1 km to 47 km"},
        Case{"density altitude too high", "skyv_density_altitude", {F(50000.0), F(250.0)}, {}, kAltitude},
        Case{"density altitude temperature checked first", "skyv_density_altitude", {F(50000.0), F(500.0)}, {}, kOat},
        Case{"density altitude absolute zero", "skyv_density_altitude", {F(0.0), F(0.0)}, {},
             "the outside air temperature must be a positive number"},

        Case{"flight condition sea level", "skyv_flight_condition", {F(100.0), F(0.0), None()},
             {{"M", 0.293863448446}, {"q", 6124.99577944}, {"EAS", 100.0}, {"EAS_kt", 194.384449244}, {"a", 340.294107787},
              {"rho", 1.22499915589}}},
        Case{"flight condition with a reference length", "skyv_flight_condition", {F(230.0), F(11000.0), F(4.0)},
             {{"M", 0.779255024221}, {"q", 9649.00137273}, {"EAS", 125.512877763}, {"EAS_kt", 243.977516169},
              {"a", 295.153695326}, {"rho", 0.364801564187}, {"Re", 23596946.5733}}},
        Case{"flight condition 90 km", "skyv_flight_condition", {F(230.0), F(90000.0), None()}, {}, kAltitude},
        Case{"flight condition zero length", "skyv_flight_condition", {F(230.0), F(11000.0), F(0.0)}, {},
             "the reference length must be a positive number"},
        Case{"flight condition zero speed", "skyv_flight_condition", {F(0.0), F(0.0), None()}, {},
             "the true airspeed must be a positive number"}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in a test name, so the row name is
        // cleaned on a copy: "tas 120 kt" becomes "tas_120_kt". Names in one table must still
        // differ after this, or registering the tests fails.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Stateless fixture for conversions between speeds, temperatures and pitot pressures. In the TAS
// and CAS rows the third argument is the outside temperature, and None stands for the standard
// value at that altitude.
class AirspeedTable : public ::testing::TestWithParam<Case> {};
TEST_P(AirspeedTable, Computes) { check_case(GetParam()); }

// At sea level in standard air CAS equals TAS, and pt = 101325 + 6258.37 = 107583.37. At -1000 m
// and 350 K, 370 m/s is Mach 0.987, but the higher pressure lifts CAS above the sea-level speed of
// sound, so that row passes the Mach check and fails later. The rise dT depends on speed alone:
// 4.97668 K at 100 m/s for both 150 K and 350 K. With gamma 1.4 the pitot ratio at Mach 1 is
// 1.2^3.5 = 1.892929; 40000 / 26500 = 1.509 lies below it and gives a subsonic result, while 60000
// / 10000 = 6 gives a supersonic one.
INSTANTIATE_TEST_SUITE_P(
    Airspeeds, AirspeedTable,
    ::testing::Values(
        Case{"tas sea level", "skyv_true_airspeed_from_calibrated", {F(100.0), F(0.0), None()},
             {{"TAS", 100.0}, {"TAS_kt", 194.384449244}, {"qc", 6258.3722553}, {"M", 0.293863448446}}},
        Case{"tas 120 kt", "skyv_true_airspeed_from_calibrated", {F(120 * kKnot), F(0.0), None()},
             {{"TAS_kt", 120.0}, {"qc", 2353.50693823}, {"M", 0.181411702174}}, nullptr, true},
        Case{"tas cold day at 5000 m", "skyv_true_airspeed_from_calibrated", {F(120.0), F(5000.0), F(258.15)},
             {{"TAS", 153.54615954}, {"M", 0.476713857342}}, nullptr, true},
        Case{"tas above the sea-level speed of sound", "skyv_true_airspeed_from_calibrated", {F(400.0), F(90000.0), None()}, {},
             "the calibrated airspeed must be below the sea-level speed of sound (subsonic pitot formula)"},
        Case{"tas supersonic", "skyv_true_airspeed_from_calibrated", {F(300.0), F(11000.0), None()}, {},
             "the flight Mach number would be supersonic; the subsonic pitot formula does not apply"},
        Case{"tas altitude", "skyv_true_airspeed_from_calibrated", {F(100.0), F(50000.0), None()}, {}, kAltitude},
        Case{"tas hot", "skyv_true_airspeed_from_calibrated", {F(100.0), F(0.0), F(360.0)}, {}, kOat},
        Case{"tas zero", "skyv_true_airspeed_from_calibrated", {F(0.0), F(0.0), None()}, {},
             "the calibrated airspeed must be a positive number"},

        Case{"cas sea level", "skyv_calibrated_airspeed", {F(100.0), F(0.0), None()},
             {{"CAS", 100.0}, {"CAS_kt", 194.384449244}, {"qc", 6258.3722553}, {"pt", 107583.372255}}},
        Case{"cas 150 kt", "skyv_calibrated_airspeed", {F(77.16666666666667), F(0.0), None()},
             {{"CAS", 77.1666666667}, {"CAS_kt", 150.0}, {"qc", 3694.37662241}, {"pt", 105019.376622}}},
        Case{"cas 250 m/s", "skyv_calibrated_airspeed", {F(250.0), F(0.0), None()},
             {{"CAS", 250.0}, {"CAS_kt", 485.96112311}, {"qc", 43729.0469028}, {"pt", 145054.046903}}},
        Case{"cas 450 kt at 35000 ft", "skyv_calibrated_airspeed", {F(231.5), F(10668.0), None()},
             {{"CAS", 136.303766722}, {"CAS_kt", 264.953326241}, {"qc", 11843.2321541}, {"pt", 35752.1387713}}},
        Case{"cas given temperature", "skyv_calibrated_airspeed", {F(200.0), F(6000.0), F(253.15)},
             {{"CAS", 149.305011187}, {"CAS_kt", 290.225723689}, {"qc", 14323.6469759}, {"pt", 61541.2894518}}},
        Case{"cas standard temperature given", "skyv_calibrated_airspeed", {F(100.0), F(0.0), F(288.15)},
             {{"CAS", 100.0}, {"CAS_kt", 194.384449244}, {"qc", 6258.3722553}, {"pt", 107583.372255}}},
        Case{"cas supersonic", "skyv_calibrated_airspeed", {F(400.0), F(0.0), None()}, {},
             "the flight Mach number must be subsonic (below 1) for the subsonic pitot formula"},
        Case{"cas above a0", "skyv_calibrated_airspeed", {F(370.0), F(-1000.0), F(350.0)}, {},
             "the calibrated airspeed would exceed the sea-level speed of sound"},
        Case{"cas cold", "skyv_calibrated_airspeed", {F(100.0), F(0.0), F(100.0)}, {}, kOat},
        Case{"cas zero", "skyv_calibrated_airspeed", {F(0.0), F(0.0), None()}, {}, "the true airspeed must be a positive number"},

        Case{"total temperature Mach 1", "skyv_total_temperature", {F(316.96778261595074), F(250.0)},
             {{"T0", 300.0}, {"dT", 50.0}, {"M", 1.0}}},
        Case{"total temperature 480 kt", "skyv_total_temperature", {F(480 * kKnot), F(220.0)},
             {{"T0", 250.345842459}, {"dT", 30.3458424586}, {"M", 0.830468685559}}},
        Case{"total temperature hot", "skyv_total_temperature", {F(250.0), F(500.0)}, {},
             "the static air temperature must lie between 150 K and 350 K"},
        Case{"total temperature Mach 8", "skyv_total_temperature", {F(2000.0), F(150.0)}, {},
             "the flight Mach number must be below 5 (calorically perfect air)"},
        Case{"total temperature lower bound", "skyv_total_temperature", {F(100.0), F(150.0)}, {{"T0", 154.976680509}},
             nullptr, true},
        Case{"total temperature upper bound", "skyv_total_temperature", {F(100.0), F(350.0)}, {{"T0", 354.976680509}},
             nullptr, true},
        Case{"total temperature zero speed", "skyv_total_temperature", {F(0.0), F(250.0)}, {},
             "the true airspeed and the static temperature must be a positive number"},

        Case{"pitot on the critical ratio", "skyv_mach_from_pitot", {F(10000.0), F(18929.29158737854), F(1.4)}, {{"M", 1.0}}},
        Case{"pitot subsonic", "skyv_mach_from_pitot", {F(26500.0), F(40000.0), F(1.4)}, {{"M", 0.790055060917}}},
        Case{"pitot supersonic", "skyv_mach_from_pitot", {F(10000.0), F(60000.0), F(1.4)}, {{"M", 2.06902976739}}},
        Case{"pitot Mach 3", "skyv_mach_from_pitot", {F(100000.0), F(1206096.4701266624), F(1.4)}, {{"M", 3.0}}},
        Case{"pitot below static", "skyv_mach_from_pitot", {F(50000.0), F(40000.0), F(1.4)}, {},
             "the pitot (total) pressure must exceed the static pressure"},
        Case{"pitot equal to static", "skyv_mach_from_pitot", {F(50000.0), F(50000.0), F(1.4)}, {},
             "the pitot (total) pressure must exceed the static pressure"},
        Case{"pitot above Mach 20", "skyv_mach_from_pitot", {F(1000.0), F(516000.0), F(1.4)}, {},
             "the pressure ratio corresponds to a Mach number above 20"},
        Case{"pitot gamma first", "skyv_mach_from_pitot", {F(-1.0), F(-1.0), F(1.8)}, {},
             "the ratio of specific heats gamma must lie between 1.05 and 1.7"},
        Case{"pitot zero pressure", "skyv_mach_from_pitot", {F(0.0), F(40000.0), F(1.4)}, {},
             "the static and pitot pressures must be a positive number"}),
    [](const auto& info) {
        // The same cleaning as in the first table; names need to be unique within this suite, not
        // across the file.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A ratio exactly on the pitot ratio at Mach 20 passes the range check and
// comes back as 20 through the root finder's exact-zero end.
TEST(MachFromPitot, RatioAtMach20IsAccepted) {
    // Declared outside the try block because the case below needs it.
    double ratio = 0.0;
    try {
        // The ratio, about 515.5, comes from the helper and not from a typed decimal: the check is
        // made exactly on its limit, and a value one step too high would be refused. The table's
        // row at ratio 516 covers the refusal just above.
        ratio = pitot_pressure_ratio(20.0, 1.4).value().as_float();
    } catch (Fail& f) {
        // FAIL ends the test, so a failed helper call does not go on to the case below with a
        // ratio of zero.
        FAIL() << f.error.debug_text();
    }
    // A static pressure of 1 makes the division of the two pressures exact, so the procedure sees
    // the very double computed above. With another pressure, rounding in the product or the
    // quotient could push it past the limit. M is compared exactly with 20.
    check_case(Case{"pitot Mach 20", "skyv_mach_from_pitot", {F(1.0), F(ratio), F(1.4)}, {{"M", 20.0}}});
}

}  // namespace
}  // namespace skyvane::testing
