// Orbits and re-entry: worked examples, edge cases and every failure message,
// one table per group of capabilities. Each row runs through the native
// dispatch (inputs in SI units as the engine hands them over, defaults of
// absent optional inputs filled by the dispatch) and its packer, so a solved
// row also passes the self-check that reruns the compute.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qn_engine.h"  // the engine's run_json
#include "json.h"
#include "skyvane.h"
#include "native_table.h"

namespace skyvane::testing {
namespace {

// Serves two jobs: as an input it probes the range checks, because a test written as "below the
// minimum or above the maximum" is false for NaN and would let it through; as the fallback in the
// end-to-end test it stands for a missing number and equals no expected value, so the comparison
// fails.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Positive infinity passes a plain "greater than zero" test, so the rows that use it for a period
// and a time of flight make sure that "a positive number" also means a finite one.
const double kInf = std::numeric_limits<double>::infinity();

// The two velocity vectors of the Lambert problem are the only list outputs.
bool velocity_vector(std::string_view, std::string_view name) { return name == "v1" || name == "v2"; }

// Binds the shared two-argument check to this file's list outputs, so the tables can pass just a
// row. Inside this namespace "testing" means skyvane::testing, which is why the GoogleTest names
// in this file are written with a leading "::".
void check_row(const Row& r) { testing::check_row(r, velocity_vector); }

// The fixture holds no state; it exists so that its rows form a suite of their own that can be
// filtered by name. A row that should solve lists the expected outputs and no message; a row that
// should be refused has an empty output list and the exact failure text.
class CircularOrbitTable : public ::testing::TestWithParam<Row> {};
TEST_P(CircularOrbitTable, Computes) { check_row(GetParam()); }

// The first row is three Earth radii up, so r is four radii and v is half the surface circular
// speed: 7905.366 / 2 = 3952.683 m/s. At 400 km, T = 5553.62 s gives T_min = T / 60 = 92.56 and
// revs_per_day = 86400 / T = 15.557. Limits are inclusive: 1e9 m solves and one metre more is
// refused. A 60 min period needs a radius near 5077 km, less than the Earth's 6378 km, so it fails
// on altitude, not on period. Escape speed alone accepts h = 0, and there v_esc is sqrt(2) times
// v_circ.
INSTANTIATE_TEST_SUITE_P(
    CircularOrbitsAndEscape, CircularOrbitTable,
    ::testing::Values(
        Row{"worked example", "skyv_circular_orbit", {{"h", N(19134409.799999997)}}, {{"v", {3952.68298345}}, {"T", {40554.746576}}, {"T_min", {675.912442934}}, {"revs_per_day", {2.130453456}}}},
        Row{"low orbit 400 km", "skyv_circular_orbit", {{"h", N(400000.0)}}, {{"v", {7668.55840168}}, {"T", {5553.62377965}}, {"T_min", {92.5603963274}}, {"revs_per_day", {15.5574096172}}}},
        Row{"geostationary altitude a little over one rev a day", "skyv_circular_orbit", {{"h", N(35786000.0)}}, {{"v", {3074.66130359}}, {"T", {86163.989271}}, {"T_min", {1436.06648785}}, {"revs_per_day", {1.00273908777}}}},
        Row{"lowest orbit 100 km", "skyv_circular_orbit", {{"h", N(100000.0)}}, {{"v", {7844.11292385}}, {"T", {5189.02941584}}, {"T_min", {86.4838235973}}, {"revs_per_day", {16.6505126636}}}},
        Row{"highest orbit 1e6 km", "skyv_circular_orbit", {{"h", N(1000000000.0)}}, {{"v", {629.34428279}}, {"T", {10047378.6674}}, {"T_min", {167456.311123}}, {"revs_per_day", {0.0085992578622}}}},
        Row{"50 km is too low", "skyv_circular_orbit", {{"h", N(50000.0)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"just above 1e6 km", "skyv_circular_orbit", {{"h", N(1000000001.0)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"NaN altitude", "skyv_circular_orbit", {{"h", N(kNaN)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"worked example", "skyv_altitude_for_period", {{"T", N(40554.74657601441)}}, {{"h", {19134409.8}}, {"h_km", {19134.4098}}, {"v", {3952.68298345}}}},
        Row{"one sidereal day is geostationary", "skyv_altitude_for_period", {{"T", N(86164.0905)}}, {{"h", {35786033.0241}}, {"h_km", {35786.0330241}}, {"v", {3074.66009952}}}},
        Row{"90 min", "skyv_altitude_for_period", {{"T", N(5400.0)}}, {{"h", {274419.101328}}, {"h_km", {274.419101328}}, {"v", {7740.60004403}}}},
        Row{"60 min orbit would be underground", "skyv_altitude_for_period", {{"T", N(3600.0)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"zero period", "skyv_altitude_for_period", {{"T", N(0.0)}}, {}, "the period must be a positive number"},
        Row{"negative period", "skyv_altitude_for_period", {{"T", N(-5400.0)}}, {}, "the period must be a positive number"},
        Row{"infinite period", "skyv_altitude_for_period", {{"T", N(kInf)}}, {}, "the period must be a positive number"},
        Row{"worked example at the surface", "skyv_escape_speed", {{"h", N(0.0)}}, {{"v_esc", {11179.8757659}}, {"v_circ", {7905.3659669}}, {"dv", {3274.50979901}}}},
        Row{"300 km", "skyv_escape_speed", {{"h", N(300000.0)}}, {{"v_esc", {10925.8752271}}, {"v_circ", {7725.76046345}}, {"dv", {3200.11476361}}}},
        Row{"1e6 km accepted", "skyv_escape_speed", {{"h", N(1000000000.0)}}, {{"v_esc", {890.027220124}}, {"v_circ", {629.34428279}}, {"dv", {260.682937334}}}},
        Row{"below the surface", "skyv_escape_speed", {{"h", N(-10000.0)}}, {}, "the altitude must lie between 0 and 1e6 km"},
        Row{"beyond 1e6 km", "skyv_escape_speed", {{"h", N(1000000001.0)}}, {}, "the altitude must lie between 0 and 1e6 km"},
        Row{"NaN altitude", "skyv_escape_speed", {{"h", N(kNaN)}}, {}, "the altitude must lie between 0 and 1e6 km"}),
    row_name);

// Groups two capabilities that share the 100 km to 1e6 km altitude check and its message, so a
// change to that check shows up here as well as in the circular orbit rows.
class TransferCoverageTable : public ::testing::TestWithParam<Row> {};
TEST_P(TransferCoverageTable, Computes) { check_row(GetParam()); }

// With hb equal to h2 the third burn is zero and dv equals dv_hohmann. Via 200000 km the three
// burns 3027.5 + 798.3 + 288.0 = 4113.8 m/s beat Hohmann's 4142.9; to geostationary height they
// lose, 4153.3 against 3816.0. Altitude ranges are checked before the order h1 < h2 <= hb. For
// coverage, one Earth radius up gives cos(lambda) = 1/2, so lambda is 60 degrees and the fraction
// seen is (1 - 1/2) / 2 = 0.25; lambda, nadir and minimum elevation add up to 90, as in 18.95 +
// 61.05 + 10.
INSTANTIATE_TEST_SUITE_P(
    TransferAndCoverage, TransferCoverageTable,
    ::testing::Values(
        Row{"worked example is a Hohmann transfer", "skyv_bielliptic_transfer", {{"h1", N(6378136.6)}, {"h2", N(19134409.799999997)}, {"hb", N(19134409.799999997)}}, {{"dv1", {864.7664}}, {"dv2", {725.330841972}}, {"dv3", {0.0}}, {"dv", {1590.09724197}}, {"t", {33447.9135801}}, {"t_days", {0.387128629399}}, {"dv_hohmann", {1590.09724197}}}},
        Row{"300 km to 100000 km via 200000 km", "skyv_bielliptic_transfer", {{"h1", N(300000.0)}, {"h2", N(100000000.0)}, {"hb", N(200000000.0)}}, {{"dv1", {3027.51861165}}, {"dv2", {798.276525938}}, {"dv3", {288.032168942}}, {"dv", {4113.82730653}}, {"t", {480724.926397}}, {"t_days", {5.56394590738}}, {"dv_hohmann", {4142.90164734}}}},
        Row{"500 km to geostationary via 80000 km", "skyv_bielliptic_transfer", {{"h1", N(500000.0)}, {"h2", N(35786000.0)}, {"hb", N(80000000.0)}}, {{"dv1", {2748.62305168}}, {"dv2", {914.878902213}}, {"dv3", {489.777865293}}, {"dv", {4153.27981919}}, {"t", {131180.130641}}, {"t_days", {1.51828854909}}, {"dv_hohmann", {3816.0441418}}}},
        Row{"lowest start and highest apoapsis", "skyv_bielliptic_transfer", {{"h1", N(100000.0)}, {"h2", N(35786000.0)}, {"hb", N(1000000000.0)}}, {{"dv1", {3213.60533902}}, {"dv2", {107.297445173}}, {"dv3", {1185.24360163}}, {"dv", {4506.14638583}}, {"t", {3682245.56246}}, {"t_days", {42.6185828989}}, {"dv_hohmann", {3971.89152482}}}},
        Row{"inward transfer refused", "skyv_bielliptic_transfer", {{"h1", N(300000.0)}, {"h2", N(200000.0)}, {"hb", N(400000.0)}}, {}, "the bi-elliptic transfer here is outward: h1 < h2 <= hb"},
        Row{"equal orbits refused", "skyv_bielliptic_transfer", {{"h1", N(300000.0)}, {"h2", N(300000.0)}, {"hb", N(400000.0)}}, {}, "the bi-elliptic transfer here is outward: h1 < h2 <= hb"},
        Row{"apoapsis below the final orbit", "skyv_bielliptic_transfer", {{"h1", N(300000.0)}, {"h2", N(500000.0)}, {"hb", N(400000.0)}}, {}, "the bi-elliptic transfer here is outward: h1 < h2 <= hb"},
        Row{"start 1 m below 100 km", "skyv_bielliptic_transfer", {{"h1", N(99999.0)}, {"h2", N(500000.0)}, {"hb", N(600000.0)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"apoapsis 1 m beyond 1e6 km", "skyv_bielliptic_transfer", {{"h1", N(300000.0)}, {"h2", N(500000.0)}, {"hb", N(1000000001.0)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"two bad altitudes give one message", "skyv_bielliptic_transfer", {{"h1", N(300000.0)}, {"h2", N(50000.0)}, {"hb", N(kNaN)}}, {}, "the altitude must lie between 100 km and 1e+06 km"},
        Row{"worked example one Earth radius up", "skyv_satellite_coverage", {{"h", N(6378136.6)}}, {{"lambda_deg", {60.0}}, {"nadir_deg", {30.0}}, {"slant_range", {11047256.6488}}, {"coverage", {0.25}}}},
        Row{"800 km down to 10 deg", "skyv_satellite_coverage", {{"h", N(800000.0)}, {"eps_min", N(0.17453292519943295)}}, {{"lambda_deg", {18.9489423931}}, {"nadir_deg", {61.0510576069}}, {"slant_range", {2366881.90372}}, {"coverage", {0.0270958392368}}}},
        Row{"geostationary to the horizon", "skyv_satellite_coverage", {{"h", N(35786000.0)}}, {{"lambda_deg", {81.2995123787}}, {"nadir_deg", {8.70048762129}}, {"slant_range", {41678936.9914}}, {"coverage", {0.424365383543}}}},
        Row{"explicit zero elevation", "skyv_satellite_coverage", {{"h", N(6378136.6)}, {"eps_min", N(0.0)}}, {{"lambda_deg", {60.0}}, {"nadir_deg", {30.0}}, {"slant_range", {11047256.6488}}, {"coverage", {0.25}}}},
        Row{"80 deg accepted", "skyv_satellite_coverage", {{"h", N(800000.0)}, {"eps_min", N(1.3962634015954636)}}, {{"lambda_deg", {1.12407935375}}, {"nadir_deg", {8.87592064625}}, {"slant_range", {810938.588816}}, {"coverage", {9.62220833911e-05}}}},
        Row{"85 deg refused", "skyv_satellite_coverage", {{"h", N(800000.0)}, {"eps_min", N(1.4835298641951802)}}, {}, "the minimum elevation angle must lie between 0 and 80 degrees"},
        Row{"negative elevation", "skyv_satellite_coverage", {{"h", N(800000.0)}, {"eps_min", N(-0.017453292519943295)}}, {}, "the minimum elevation angle must lie between 0 and 80 degrees"},
        Row{"altitude checked first", "skyv_satellite_coverage", {{"h", N(50000.0)}, {"eps_min", N(1.4835298641951802)}}, {}, "the altitude must lie between 100 km and 1e+06 km"}),
    row_name);

// The three capabilities here work from the same J2 drift but have different altitude limits:
// 100000 km for the nodal and apsidal rates, 6000 km for the sun-synchronous inclination. The
// expected messages differ accordingly and must not be merged.
class J2Table : public ::testing::TestWithParam<Row> {};
TEST_P(J2Table, Computes) { check_row(GetParam()); }

// The node drifts with -cos(i): west at 60 degrees, not at all at 90, east at 98, and by equal and
// opposite amounts at 1 and 179. Without ha the orbit is circular, so giving ha = hp changes
// nothing. The perigee rate follows 2 - 2.5 sin^2(i), nearly zero at 63.4 degrees and negative at
// 90. Apogee 1 km above a 300 km perigee gives e = 1 / 13357.3 = 7.49e-05, under the 0.0001 limit.
// Sun-synchronous drift is about 0.9856 deg/day; at 6000 km it would need a cosine of about
// -1.007, so none exists.
INSTANTIATE_TEST_SUITE_P(
    J2AndSunSynchronous, J2Table,
    ::testing::Values(
        Row{"worked example", "skyv_j2_nodal_regression", {{"hp", N(19134409.799999997)}, {"i", N(1.0471975511965976)}}, {{"raan_rate_deg_day", {-0.038922066423}}, {"raan_rate", {-7.86247929122e-09}}}},
        Row{"700 km at 98 deg drifts east", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(1.710422666954443)}}, {{"raan_rate_deg_day", {0.963170619586}}, {"raan_rate", {1.94565955674e-07}}}},
        Row{"transfer orbit 250 by 35786 km", "skyv_j2_nodal_regression", {{"hp", N(250000.0)}, {"i", N(0.49741883681838395)}, {"ha", N(35786000.0)}}, {{"raan_rate_deg_day", {-0.36287238664}}, {"raan_rate", {-7.33022906415e-08}}}},
        Row{"apogee equal to perigee", "skyv_j2_nodal_regression", {{"hp", N(19134409.799999997)}, {"i", N(1.0471975511965976)}, {"ha", N(19134409.799999997)}}, {{"raan_rate_deg_day", {-0.038922066423}}, {"raan_rate", {-7.86247929122e-09}}}},
        Row{"polar orbit has no drift", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(1.5707963267948966)}}, {{"raan_rate_deg_day", {0.0}}, {"raan_rate", {0.0}}}},
        Row{"inclination 1 deg accepted", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(0.017453292519943295)}}, {{"raan_rate_deg_day", {-6.91961246385}}, {"raan_rate", {-1.39780116269e-06}}}},
        Row{"inclination 179 deg accepted", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(3.12413936106985)}}, {{"raan_rate_deg_day", {6.91961246385}}, {"raan_rate", {1.39780116269e-06}}}},
        Row{"highest altitudes accepted", "skyv_j2_nodal_regression", {{"hp", N(100000.0)}, {"i", N(1.0471975511965976)}, {"ha", N(100000000.0)}}, {{"raan_rate_deg_day", {-0.0516389152118}}, {"raan_rate", {-1.04313552385e-08}}}},
        Row{"200 deg refused", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(3.490658503988659)}}, {}, "the inclination must lie between 1 and 179 degrees (the node and perigee are undefined for an equatorial orbit)"},
        Row{"equatorial refused", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(0.0)}}, {}, "the inclination must lie between 1 and 179 degrees (the node and perigee are undefined for an equatorial orbit)"},
        Row{"apogee below perigee", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(1.0471975511965976)}, {"ha", N(600000.0)}}, {}, "the apogee altitude must not be below the perigee altitude"},
        Row{"perigee below 100 km", "skyv_j2_nodal_regression", {{"hp", N(99000.0)}, {"i", N(1.0471975511965976)}}, {}, "the altitude must lie between 100 km and 100000 km"},
        Row{"apogee above 100000 km", "skyv_j2_nodal_regression", {{"hp", N(700000.0)}, {"i", N(1.0471975511965976)}, {"ha", N(100000001.0)}}, {}, "the altitude must lie between 100 km and 100000 km"},
        Row{"worked example polar", "skyv_j2_apsidal_rotation", {{"hp", N(12756273.2)}, {"ha", N(25512546.4)}, {"i", N(1.5707963267948966)}}, {{"argp_rate_deg_day", {-0.0442846622413}}, {"argp_rate", {-8.94575421579e-09}}}},
        Row{"Molniya-like at 63.4 deg", "skyv_j2_apsidal_rotation", {{"hp", N(500000.0)}, {"ha", N(39800000.0)}, {"i", N(1.106538745764405)}}, {{"argp_rate_deg_day", {0.000406856844728}}, {"argp_rate", {8.21874019072e-11}}}},
        Row{"300 by 35786 km at 28.5 deg", "skyv_j2_apsidal_rotation", {{"hp", N(300000.0)}, {"ha", N(35786000.0)}, {"i", N(0.49741883681838395)}}, {{"argp_rate_deg_day", {0.58227573692}}, {"argp_rate", {1.17623018099e-07}}}},
        Row{"circular orbit refused", "skyv_j2_apsidal_rotation", {{"hp", N(500000.0)}, {"ha", N(500000.0)}, {"i", N(1.106538745764405)}}, {}, "the orbit must be eccentric (an eccentricity of at least 0.0001, apogee above perigee) for its perigee to be defined; this orbit's is 0"},
        Row{"apogee 1 km above perigee is below the least eccentricity", "skyv_j2_apsidal_rotation", {{"hp", N(300000.0)}, {"ha", N(301000.0)}, {"i", N(0.8726646259971648)}}, {}, "the orbit must be eccentric (an eccentricity of at least 0.0001, apogee above perigee) for its perigee to be defined; this orbit's is 7.49e-05"},
        Row{"circular and too low gives the altitude", "skyv_j2_apsidal_rotation", {{"hp", N(50000.0)}, {"ha", N(50000.0)}, {"i", N(1.106538745764405)}}, {}, "the altitude must lie between 100 km and 100000 km"},
        Row{"inclination before eccentricity", "skyv_j2_apsidal_rotation", {{"hp", N(500000.0)}, {"ha", N(500000.0)}, {"i", N(0.008726646259971648)}}, {}, "the inclination must lie between 1 and 179 degrees (the node and perigee are undefined for an equatorial orbit)"},
        Row{"worked example 700 km", "skyv_sun_synchronous_inclination", {{"h", N(700000.0)}}, {{"i_deg", {98.1879559879}}, {"period_min", {98.7729761461}}}},
        Row{"500 km", "skyv_sun_synchronous_inclination", {{"h", N(500000.0)}}, {{"i_deg", {97.4017843409}}, {"period_min", {94.6162922218}}}},
        Row{"100 km accepted", "skyv_sun_synchronous_inclination", {{"h", N(100000.0)}}, {{"i_deg", {95.9958158186}}, {"period_min", {86.4838235973}}}},
        Row{"6000 km passes the range but has none", "skyv_sun_synchronous_inclination", {{"h", N(6000000.0)}}, {}, "no sun-synchronous circular orbit exists at this altitude (the J2 drift is too slow)"},
        Row{"7000 km refused", "skyv_sun_synchronous_inclination", {{"h", N(7000000.0)}}, {}, "the altitude must lie between 100 km and 6000 km"},
        Row{"99 km refused", "skyv_sun_synchronous_inclination", {{"h", N(99000.0)}}, {}, "the altitude must lie between 100 km and 6000 km"}),
    row_name);

// Positions here are in kilometres and velocities in km/s, unlike the SI inputs of the other
// tables; the time of flight stays in seconds. Mixing the two when adding a row gives a wildly
// wrong orbit, not an error about units.
class LambertTable : public ::testing::TestWithParam<Row> {};
TEST_P(LambertTable, Computes) { check_row(GetParam()); }

// A 7000 km circular orbit takes about 5828.5 s, so a quarter of it, 1457.13 s, returns the
// circular speed 7.546 km/s at both ends; the retrograde choice takes the other 270 degrees. With
// r2 on the z axis the cross product r1 x r2 has no z component, and the tie goes to prograde: 90
// degrees, with 270 for retrograde. Those two rows expect only dtheta_deg. The [7000, 100, 0] row
// is refused because its angle is about 0.82 degrees. Vector length is checked before the time,
// and the direction is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Lambert, LambertTable,
    ::testing::Values(
        Row{"worked example quarter circle", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(1457.1291594215038)}}, {{"v1", {0.0, 7.54605329011, 0.0}}, {"v2", {-7.54605329011, 0.0, 0.0}}, {"dtheta_deg", {90.0}}}},
        Row{"worked example retrograde", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(1457.1291594215038)}, {"direction", T("retrograde")}}, {{"v1", {-6.17190570897, -5.06671697062, 0.0}}, {"v2", {5.06671697062, 6.17190570897, 0.0}}, {"dtheta_deg", {270.0}}}},
        Row{"textbook case one hour", "skyv_lambert_problem", {{"r1", V({5000.0, 10000.0, 2100.0})}, {"r2", V({-14600.0, 2500.0, 7000.0})}, {"tof", N(3600.0)}}, {{"v1", {-5.99249502006, 1.92536671419, 3.24563805049}}, {"v2", {-3.31245850299, -4.19661900781, -0.385289059836}}, {"dtheta_deg", {100.292524207}}}},
        Row{"out of plane prograde", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 8000.0, 1000.0})}, {"tof", N(3600.0)}, {"direction", T("prograde")}}, {{"v1", {4.59677751704, 5.82754679351, 0.728443349189}}, {"v2", {-5.09910344432, -3.7934613797, -0.474182672463}}, {"dtheta_deg", {90.0}}}},
        Row{"cz zero counts as prograde", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 0.0, 7000.0})}, {"tof", N(3600.0)}, {"direction", T("prograde")}}, {{"dtheta_deg", {90.0}}}, nullptr, true},
        Row{"cz zero retrograde", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 0.0, 7000.0})}, {"tof", N(3600.0)}, {"direction", T("retrograde")}}, {{"dtheta_deg", {270.0}}}, nullptr, true},
        Row{"nearly opposite positions", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({-7000.0, 1.0, 0.0})}, {"tof", N(3600.0)}}, {}, "the transfer angle must be between 2 and 358 degrees and not within 2 degrees of 180 (the transfer plane is undefined)"},
        Row{"nearly the same direction", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({7000.0, 100.0, 0.0})}, {"tof", N(3600.0)}}, {}, "the transfer angle must be between 2 and 358 degrees and not within 2 degrees of 180 (the transfer plane is undefined)"},
        Row{"zero time of flight", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(0.0)}}, {}, "the time of flight must be a positive number"},
        Row{"infinite time of flight", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(kInf)}}, {}, "the time of flight must be a positive number"},
        Row{"two components checked before the time", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(0.0)}}, {}, "the positions must be vectors of three components (km)"},
        Row{"direction spelled differently", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(3600.0)}, {"direction", T("Prograde")}}, {}, "the direction must be prograde or retrograde"},
        Row{"position at the centre", "skyv_lambert_problem", {{"r1", V({0.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(3600.0)}}, {}, "the positions must not be at the centre of the Earth"},
        Row{"a day still has a zero-revolution arc", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(86400.0)}}, {{"v1", {9.31701046221, 4.20967334431, 0.0}}, {"v2", {-4.20967334431, -9.31701046221, 0.0}}, {"dtheta_deg", {90.0}}}},
        Row{"too long for a zero-revolution arc", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(1e+18)}}, {}, "the time of flight is too long for a zero-revolution transfer"},
        Row{"ten microseconds", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(1e-05)}}, {}, "no zero-revolution solution found"},
        Row{"a tenth of a millisecond", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(0.0001)}}, {}, "no zero-revolution solution found"},
        Row{"a tenth of a second hyperbola", "skyv_lambert_problem", {{"r1", V({7000.0, 0.0, 0.0})}, {"r2", V({0.0, 7000.0, 0.0})}, {"tof", N(0.1)}}, {{"v1", {-69999.9992661, 70000.0000795, 0.0}}, {"v2", {-70000.0000795, 69999.9992661, 0.0}}, {"dtheta_deg", {90.0}}}}),
    row_name);

// Holds the ballistic coefficient and both entry procedures together because the entry rows depend
// on the same ratio m / (CD A); the velocity and peak procedures also share their angle limits and
// their messages for inputs that are not positive.
class ReentryTable : public ::testing::TestWithParam<Row> {};
TEST_P(ReentryTable, Computes) { check_row(GetParam()); }

// With beta = 1000 kg/m^2 and a vertical entry, the peak lies at h = H ln(rho0 H / (beta sin
// gamma)) = 7200 ln(8.82) = 15674.56 m, where V = 7000 exp(-1/2) = 4245.71 m/s; the velocity
// table's worked example uses that height. A mass of 1e6 kg makes the logarithm negative, hence
// the ground message. The ceiling of 40 scale heights is 288000 m for the default H. Quoted angles
// use 1.5707 because 1.5708 exceeds pi/2. A negative angle gets the range message and 1 degree the
// model message.
INSTANTIATE_TEST_SUITE_P(
    Reentry, ReentryTable,
    ::testing::Values(
        Row{"worked example", "skyv_ballistic_coefficient", {{"m", N(1000.0)}, {"CD", N(1.2)}, {"A", N(1.5)}}, {{"beta", {555.555555556}}, {"beta_psf", {113.786746457}}}},
        Row{"CD of 5 accepted", "skyv_ballistic_coefficient", {{"m", N(1000.0)}, {"CD", N(5.0)}, {"A", N(1.5)}}, {{"beta", {133.333333333}}, {"beta_psf", {27.3088191497}}}},
        Row{"CD above 5", "skyv_ballistic_coefficient", {{"m", N(1000.0)}, {"CD", N(5.000001)}, {"A", N(1.5)}}, {}, "the drag coefficient must be at most 5"},
        Row{"negative CD", "skyv_ballistic_coefficient", {{"m", N(1000.0)}, {"CD", N(-1.2)}, {"A", N(1.5)}}, {}, "the mass, drag coefficient and reference area must be a positive number"},
        Row{"zero mass", "skyv_ballistic_coefficient", {{"m", N(0.0)}, {"CD", N(1.2)}, {"A", N(1.5)}}, {}, "the mass, drag coefficient and reference area must be a positive number"},
        Row{"NaN area", "skyv_ballistic_coefficient", {{"m", N(1000.0)}, {"CD", N(1.2)}, {"A", N(kNaN)}}, {}, "the mass, drag coefficient and reference area must be a positive number"},
        Row{"worked example", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(15674.557464134641)}}, {{"V", {4245.71461799}}, {"n", {127.649297907}}, {"a", {1251.81198732}}}},
        Row{"30 deg entry at 30 km", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.2)}, {"A", N(1.5)}, {"VE", N(7500.0)}, {"gamma_e", N(0.5235987755982988)}, {"h", N(30000.0)}}, {{"V", {5863.60053576}}, {"n", {59.9275237923}}, {"a", {587.688251198}}}},
        Row{"shallow entry with 8 km scale height", "skyv_ballistic_entry_velocity", {{"m", N(250.0)}, {"CD", N(1.0)}, {"A", N(0.4)}, {"VE", N(6000.0)}, {"gamma_e", N(0.17453292519943295)}, {"h", N(20000.0)}, {"H", N(8000.0)}}, {{"V", {147.448475703}}, {"n", {0.178340413744}}, {"a", {1.74892201844}}}},
        Row{"explicit defaults", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(15674.557464134641)}, {"H", N(7200.0)}, {"rho0", N(1.225)}}, {{"V", {4245.71461799}}, {"n", {127.649297907}}, {"a", {1251.81198732}}}},
        Row{"sea level", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(0.0)}}, {{"V", {85.0862483094}}, {"n", {0.452172521856}}, {"a", {4.43429766146}}}},
        Row{"40 scale heights", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(288000.0)}}, {{"V", {7000.0}}, {"n", {1.30017622824e-14}}, {"a", {1.27503732087e-13}}}},
        Row{"example angle 1.5707 rad", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707)}, {"h", N(15674.557464134641)}}, {{"V", {4245.71460814}}, {"n", {127.649297315}}, {"a", {1251.81198151}}}},
        Row{"2 deg accepted", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(0.03490658503988659)}, {"h", N(30000.0)}}, {{"V", {986.885714701}}, {"n", {0.943102294136}}, {"a", {9.24867411279}}}},
        Row{"500 km refused", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(500000.0)}}, {}, "the altitude must lie between sea level and 40 scale heights"},
        Row{"below sea level", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(-1.0)}}, {}, "the altitude must lie between sea level and 40 scale heights"},
        Row{"1.5708 rad is past vertical", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5708)}, {"h", N(30000.0)}}, {}, "the entry flight-path angle (below the horizontal) must be greater than 0 and at most 90 degrees"},
        Row{"zero angle", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(0.0)}, {"h", N(30000.0)}}, {}, "the entry flight-path angle (below the horizontal) must be greater than 0 and at most 90 degrees"},
        Row{"1 deg too shallow", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(0.017453292519943295)}, {"h", N(30000.0)}}, {}, "the straight-line ballistic (Allen-Eggers) model needs an entry angle of at least 2 degrees"},
        Row{"angle before altitude", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(-0.1)}, {"h", N(-1.0)}}, {}, "the entry flight-path angle (below the horizontal) must be greater than 0 and at most 90 degrees"},
        Row{"zero scale height", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(30000.0)}, {"H", N(0.0)}}, {}, "the mass, drag coefficient, area, entry speed, scale height and surface density must be a positive number"},
        Row{"negative surface density", "skyv_ballistic_entry_velocity", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}, {"h", N(30000.0)}, {"H", N(7200.0)}, {"rho0", N(-1.0)}}, {}, "the mass, drag coefficient, area, entry speed, scale height and surface density must be a positive number"},
        Row{"worked example", "skyv_ballistic_entry_peak_deceleration", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}}, {{"n_max", {127.649297907}}, {"a_max", {1251.81198732}}, {"h_peak", {15674.5574641}}, {"V_peak", {4245.71461799}}}},
        Row{"30 deg entry", "skyv_ballistic_entry_peak_deceleration", {{"m", N(1000.0)}, {"CD", N(1.2)}, {"A", N(1.5)}, {"VE", N(7500.0)}, {"gamma_e", N(0.5235987755982988)}}, {{"n_max", {73.2680919109}}, {"a_max", {718.514533538}}, {"h_peak", {24897.2811515}}, {"V_peak", {4548.97994784}}}},
        Row{"shallow entry with 8 km scale height", "skyv_ballistic_entry_peak_deceleration", {{"m", N(250.0)}, {"CD", N(1.0)}, {"A", N(0.4)}, {"VE", N(6000.0)}, {"gamma_e", N(0.17453292519943295)}, {"H", N(8000.0)}}, {{"n_max", {14.656746979}}, {"a_max", {143.733587761}}, {"h_peak", {36024.8800725}}, {"V_peak", {3639.18395828}}}},
        Row{"example angle 1.5707 rad", "skyv_ballistic_entry_peak_deceleration", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707)}}, {{"n_max", {127.649297315}}, {"a_max", {1251.81198151}}, {"h_peak", {15674.5574975}}, {"V_peak", {4245.71461799}}}},
        Row{"heavy body reaches the ground first", "skyv_ballistic_entry_peak_deceleration", {{"m", N(1000000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5707963267948966)}}, {}, "the deceleration would peak below sea level (the body reaches the ground first)"},
        Row{"zero entry speed", "skyv_ballistic_entry_peak_deceleration", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(0.0)}, {"gamma_e", N(1.0)}}, {}, "the mass, drag coefficient, area, entry speed, scale height and surface density must be a positive number"},
        Row{"angle above 90 deg", "skyv_ballistic_entry_peak_deceleration", {{"m", N(1000.0)}, {"CD", N(1.0)}, {"A", N(1.0)}, {"VE", N(7000.0)}, {"gamma_e", N(1.5882496193148399)}}, {}, "the entry flight-path angle (below the horizontal) must be greater than 0 and at most 90 degrees"}),
    row_name);

// The one orbit of the two worked examples, seen from both sides: the period
// of the altitude is the period whose altitude comes back.
TEST(OrbitRoundTrip, PeriodAndAltitudeAgree) {
    // Three Earth radii up, the altitude of the worked example, written with the last bits that
    // the unit conversion leaves. The difference from 19134409.8 is a few nanometres, far inside
    // the tolerance below.
    qn::NativeOutcome orbit = solve("skyv_circular_orbit", {{"h", N(19134409.799999997)}});
    // ASSERT stops the test here on failure, since the next line indexes the outputs and a refused
    // call cannot be relied on to have any.
    ASSERT_EQ(orbit.kind, qn::NativeOutcome::Kind::Solved);
    // Outputs are read by position: 0 is v, 1 is the period T in seconds and 2 is T_min.
    // Reordering them in the capability would feed the wrong quantity, such as minutes, into the
    // inverse call.
    double period = orbit.outputs[1].second.number_as_double().value();
    qn::NativeOutcome back = solve("skyv_altitude_for_period", {{"T", N(period)}});
    ASSERT_EQ(back.kind, qn::NativeOutcome::Kind::Solved);
    // One millimetre in 19134 km is a relative error of about 5e-11, which leaves room for
    // rounding in a square root and a cube root but not for a different gravitational constant or
    // Earth radius in the two procedures.
    EXPECT_NEAR(back.outputs[0].second.number_as_double().value(), 19134409.8, 1e-3);
}

// The published answer of the classic one-hour transfer (r1 = [5000, 10000,
// 2100] km, r2 = [-14600, 2500, 7000] km): v1 = [-5.9925, 1.9254, 3.2456] km/s,
// v2 = [-3.3125, -4.1966, -0.38529] km/s.
TEST(LambertTextbook, OneHourTransfer) {
    // The direction is left out, so this also runs on the default. The same case is a row of the
    // Lambert table, but there the expected numbers have twelve digits; here they are the
    // independent printed ones.
    qn::NativeOutcome out = solve("skyv_lambert_problem",
                                  {{"r1", V({5000, 10000, 2100})}, {"r2", V({-14600, 2500, 7000})}, {"tof", N(3600.0)}});
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    std::vector<double> v1 = numbers(out.outputs[0].second);
    std::vector<double> v2 = numbers(out.outputs[1].second);
    // The printed values carry four or five decimals, so up to 5e-5 of the difference is their own
    // rounding. The third component of v1, for example, is computed as 3.245638 against the
    // printed 3.2456, a gap of 3.8e-5 that the 1e-4 tolerance accepts.
    const double want1[] = {-5.9925, 1.9254, 3.2456};
    const double want2[] = {-3.3125, -4.1966, -0.38529};
    // The sizes are asserted before the loop because it indexes all three components unchecked; a
    // shorter list would otherwise be read past its end.
    ASSERT_EQ(v1.size(), 3u);
    ASSERT_EQ(v2.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v1[i], want1[i], 1e-4) << i;
        EXPECT_NEAR(v2[i], want2[i], 1e-4) << i;
    }
}

// Leaving out the direction is the same as asking for "prograde".
TEST(LambertDirection, DefaultIsPrograde) {
    // These positions give a cross product whose z component is 7000 * 8000, clearly positive, so
    // prograde means 90 degrees and retrograde 270. A default that had flipped to retrograde would
    // therefore change every output and be caught.
    std::vector<std::pair<const char*, qn::CoercedInput>> given = {
        {"r1", V({7000, 0, 0})}, {"r2", V({0, 8000, 1000})}, {"tof", N(3600.0)}};
    qn::NativeOutcome left_out = solve("skyv_lambert_problem", given);
    // Added only after the first solve, so the two calls differ in nothing but the presence of
    // this input.
    given.emplace_back("direction", T("prograde"));
    qn::NativeOutcome explicit_prograde = solve("skyv_lambert_problem", given);
    ASSERT_EQ(left_out.kind, qn::NativeOutcome::Kind::Solved);
    ASSERT_EQ(explicit_prograde.kind, qn::NativeOutcome::Kind::Solved);
    // Checked first because the loop takes its bound from one result and uses the same index in
    // the other.
    ASSERT_EQ(left_out.outputs.size(), explicit_prograde.outputs.size());
    // Comparing the JSON text treats the two velocity lists and the scalar angle alike, and
    // demands identical written values. No tolerance is needed, because the same inputs should
    // take the same path through the solver.
    for (std::size_t i = 0; i < left_out.outputs.size(); ++i)
        EXPECT_EQ(qn::json_write(left_out.outputs[i].second), qn::json_write(explicit_prograde.outputs[i].second));
}

// A very short flight no longer reports the velocity of the residual's jump as
// solved, while short flights with a genuine root still solve: over a range of
// flight times every solved answer meets the chord in about the flight time.
TEST(LambertShortFlights, EverySolvedAnswerCrossesTheChordInTime) {
    // The straight-line distance, about 9899.5 km. It serves as the yardstick for speed because
    // the two radii are equal and at right angles.
    const double chord = std::sqrt(2.0) * 7000.0;  // km, from [7000, 0, 0] to [0, 7000, 0]
    // The times straddle the point where the solver stops finding a root. The Lambert table pins
    // 1e-5 and 1e-4 s as failures; 5e-3 s and longer must solve; 1e-3 s may go either way, as long
    // as a solved answer is right.
    for (double tof : {1e-6, 1e-5, 1e-4, 1e-3, 5e-3, 1e-2, 0.1, 1.0, 10.0}) {
        // Names the flight time in any failure message, which would otherwise not show which pass
        // of the loop went wrong.
        SCOPED_TRACE(tof);
        qn::NativeOutcome out =
            solve("skyv_lambert_problem", {{"r1", V({7000, 0, 0})}, {"r2", V({0, 7000, 0})}, {"tof", N(tof)}});
        // Failing is allowed at the shortest times, but only with this one message. Another
        // refusal, such as the one for the transfer angle or for a time that is not positive,
        // would mean that an input check had caught a valid case.
        if (out.kind == qn::NativeOutcome::Kind::Failed) {
            EXPECT_EQ(out.message, "no zero-revolution solution found");
            // The limit is strict, so a failure at exactly 5e-3 s breaks the test. This keeps the
            // solver from meeting the speed check simply by refusing more and more short flights.
            EXPECT_LT(tof, 5e-3);
            continue;
        }
        // Catches the remaining kind, Declined, which is neither a failure with a message nor an
        // answer whose outputs could be read.
        ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
        std::vector<double> v1 = numbers(out.outputs[0].second);
        // The three-argument hypot gives the length of the whole vector, so a stray z component
        // would count as extra speed and not go unnoticed.
        double speed = std::hypot(v1[0], v1[1], v1[2]);
        // So fast an arc is almost straight: its speed is the chord over the time.
        if (tof <= 1e-2) {
            // At 1e-2 s the speed is about 990000 km/s, and gravity bends or slows such a path by
            // far less than the 0.1 percent allowed. A velocity from a false root would not cover
            // the chord in the given time and would move the ratio away from 1. Slower flights are
            // left out of this check and only have to solve.
            EXPECT_NEAR(speed * tof / chord, 1.0, 1e-3);
        }
    }
}

// At the altitude of peak deceleration the speed-at-altitude procedure gives
// the peak's speed and deceleration, to within rounding.
TEST(BallisticEntry, PeakAgreesWithTheSpeedAtItsAltitude) {
    // The entry angle is 10 degrees in radians and beta is 250 / 0.4 = 625 kg/m^2, which puts the
    // peak near 36025 m. Surface density is left out for both calls, so both take the same
    // default; the scale height is given once here and shared, since the two answers agree only
    // for the same atmosphere.
    std::vector<std::pair<const char*, qn::CoercedInput>> body = {
        {"m", N(250.0)}, {"CD", N(1.0)}, {"A", N(0.4)}, {"VE", N(6000.0)}, {"gamma_e", N(10 * 0.017453292519943295)},
        {"H", N(8000.0)}};
    qn::NativeOutcome peak = solve("skyv_ballistic_entry_peak_deceleration", body);
    ASSERT_EQ(peak.kind, qn::NativeOutcome::Kind::Solved);
    // Position 0 is n_max, the same deceleration in units of g; position 1 is the value in m/s^2,
    // which is what must be compared with output 2 of the velocity procedure.
    double a_max = peak.outputs[1].second.number_as_double().value();
    double h_peak = peak.outputs[2].second.number_as_double().value();
    double V_peak = peak.outputs[3].second.number_as_double().value();
    // The velocity procedure takes the same inputs plus the altitude, so the list is extended, not
    // rebuilt. It must happen after the peak call, which has no h input.
    body.emplace_back("h", N(h_peak));
    qn::NativeOutcome at = solve("skyv_ballistic_entry_velocity", body);
    ASSERT_EQ(at.kind, qn::NativeOutcome::Kind::Solved);
    // A ratio makes the tolerance relative. The speed still changes steeply with height at the
    // peak, so this is the check that would notice an error in h_peak; the expected value is 6000
    // exp(-1/2) = 3639.18 m/s.
    EXPECT_NEAR(at.outputs[0].second.number_as_double().value() / V_peak, 1.0, 1e-9);
    // Deceleration is at its maximum here and so hardly changes with a small shift in height. This
    // line therefore tests that both procedures use the same deceleration formula more than that
    // the height is exact.
    EXPECT_NEAR(at.outputs[2].second.number_as_double().value() / a_max, 1.0, 1e-9);
}

// A compute called without its required inputs (the engine never does this)
// is declined, not crashed.
TEST(OrbitDispatch, MissingRequiredInputIsDeclined) {
    // One capability from each table except the transfer and coverage one. Between them they take
    // single numbers, vectors and optional inputs, so the different ways of reading an input each
    // meet an absent value.
    for (const char* key : {"skyv_circular_orbit", "skyv_lambert_problem", "skyv_ballistic_entry_velocity",
                            "skyv_j2_nodal_regression"}) {
        // Calls the dispatch with an empty input list, going round the engine. A user who leaves
        // an input out gets NEEDS_INPUT from the engine instead, as the end-to-end rows show.
        qn::NativeOutcome out = solve(key, {});
        // Declined is a different kind from Failed: there is no message to compare, so only the
        // kind is checked, and the key is printed to tell the passes apart.
        EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Declined) << key;
    }
}

// ---------------------------------------------------------------- end to end through the engine

struct Request {
    // Becomes part of the GoogleTest test name unchanged, so it must be unique within the table
    // and use only letters, digits and underscores. The names in the native tables go through
    // row_name and may contain spaces.
    const char* name;
    // The JSON text as a caller would send it. Quantities are mostly strings with a unit, such as
    // "400 km", while plain numbers like CD may stand bare.
    const char* request;
    // Compared as text with the reply's "outcome"; the rows use SOLVED, INVALID_INPUT and
    // NEEDS_INPUT.
    const char* outcome;
    // SOLVED: the primary value; otherwise the message.
    double value = 0.0;
    // Must be the engine's whole sentence, not just the text from the compute: for INVALID_INPUT
    // the reply puts the capability's title and a colon in front and a full stop at the end.
    // Solved rows leave it empty, and it is not looked at for them.
    const char* message = "";
};

// The row's name stands for it in test listings.
void PrintTo(const Request& row, std::ostream* os) { *os << row.name; }

// Runs requests through the whole engine, so it covers what the tables above bypass: reading JSON,
// turning text with units into SI inputs, asking for missing inputs and wording the reply.
class OrbitsEndToEnd : public ::testing::TestWithParam<Request> {};
TEST_P(OrbitsEndToEnd, Runs) {
    const Request& r = GetParam();
    // The model record supplies the capabilities that the request's key is looked up in. The reply
    // comes back as one JSON string, and it is printed with each check so that a failure shows the
    // full answer.
    std::string reply = qn::run_json(model_record(), r.request);
    auto doc = qn::json_parse(reply);
    // Must come before any use of *doc, which holds a value only if the reply parsed.
    ASSERT_TRUE(doc.ok()) << reply;
    EXPECT_EQ((*doc)["outcome"].text(), r.outcome) << reply;
    // The field is a plain character pointer, so comparing it directly with the literal would
    // compare addresses; the string_view makes it compare the characters.
    if (std::string_view(r.outcome) == "SOLVED") {
        // The match is exact, with no tolerance, so the reply has to carry the value rounded to
        // the same twelve significant digits as the row, for example 7668.55840168. If the value
        // is absent or not a number, NaN takes its place and the check fails.
        EXPECT_EQ((*doc)["value"].number_as_double().value_or(kNaN), r.value) << reply;
    } else {
        // Matches the full text, so any change to a capability's title, input description or
        // quoted example has to be made in these rows too.
        EXPECT_EQ((*doc)["message"].text(), r.message) << reply;
    }
}

// "value" is the capability's primary output, which need not be its first: for Lambert it is
// dtheta_deg, after the two velocity vectors, and for the peak it is n_max. Requests that repeat a
// table row in other units expect the same number, such as "90 min" for 5400 s. The quoted entry
// example differs a little because it rounds the altitude to 15674.6 m, 4 cm above the peak, which
// raises the speed from 4245.7146 to 4245.7271 m/s.
INSTANTIATE_TEST_SUITE_P(
    Requests, OrbitsEndToEnd,
    ::testing::Values(
        Request{"circular_400_km", R"({"key":"skyv_circular_orbit","inputs":{"h":"400 km"}})", "SOLVED", 7668.55840168},
        Request{"circular_50_km", R"({"key":"skyv_circular_orbit","inputs":{"h":"50 km"}})", "INVALID_INPUT", 0.0,
                "Circular orbit at an altitude above the Earth: the altitude must lie between 100 km and 1e+06 km."},
        Request{"circular_no_altitude", R"({"key":"skyv_circular_orbit","inputs":{}})", "NEEDS_INPUT", 0.0,
                "skyv_circular_orbit needs h (orbit altitude above the Earth (km)). Example: "
                "solve('skyv_circular_orbit', h='1.91344e+07 m')."},
        Request{"period_90_min", R"({"key":"skyv_altitude_for_period","inputs":{"T":"90 min"}})", "SOLVED", 274419.101328},
        Request{"nodal_700_km_98_deg", R"({"key":"skyv_j2_nodal_regression","inputs":{"hp":"700 km","i":"98 deg"}})",
                "SOLVED", 0.963170619586},
        Request{"lambert_textbook_one_hour",
                R"({"key":"skyv_lambert_problem","inputs":{"r1":"5000, 10000, 2100","r2":"-14600, 2500, 7000","tof":"1 h"}})",
                "SOLVED", 100.292524207},
        Request{"lambert_retrograde",
                R"({"key":"skyv_lambert_problem","inputs":{"r1":"7000, 0, 0","r2":"0, 7000, 0","tof":"1457.1291594215038 s","direction":"retrograde"}})",
                "SOLVED", 270.0},
        Request{"lambert_opposite",
                R"({"key":"skyv_lambert_problem","inputs":{"r1":"7000, 0, 0","r2":"-7000, 1, 0","tof":"1 h"}})",
                "INVALID_INPUT", 0.0,
                "Lambert's problem (orbit through two positions in a given time): the transfer angle must be between 2 "
                "and 358 degrees and not within 2 degrees of 180 (the transfer plane is undefined)."},
        Request{"coefficient_negative_cd",
                R"({"key":"skyv_ballistic_coefficient","inputs":{"m":"1000 kg","CD":-1.2,"A":"1.5 m^2"}})",
                "INVALID_INPUT", 0.0,
                "Ballistic coefficient: the mass, drag coefficient and reference area must be a positive number."},
        // The examples that the two entry capabilities quote must themselves run.
        Request{"entry_velocity_quoted_example",
                R"({"key":"skyv_ballistic_entry_velocity","inputs":{"m":"1000 kg","CD":1,"A":"1 m^2","VE":"7000 m/s","gamma_e":"1.5707 rad","h":"15674.6 m"}})",
                "SOLVED", 4245.72714945},
        Request{"entry_velocity_no_altitude",
                R"({"key":"skyv_ballistic_entry_velocity","inputs":{"m":"1000 kg","CD":1,"A":"1 m^2","VE":"7 km/s","gamma_e":"90 deg"}})",
                "NEEDS_INPUT", 0.0,
                "skyv_ballistic_entry_velocity needs h (altitude). Example: solve('skyv_ballistic_entry_velocity', "
                "m='1000 kg', CD=1, A='1 m^2', VE='7000 m/s', gamma_e='1.5707 rad', h='15674.6 m')."},
        Request{"peak_quoted_example",
                R"({"key":"skyv_ballistic_entry_peak_deceleration","inputs":{"m":"1000 kg","CD":1,"A":"1 m^2","VE":"7000 m/s","gamma_e":"1.5707 rad"}})",
                "SOLVED", 127.649297315},
        Request{"peak_no_angle",
                R"({"key":"skyv_ballistic_entry_peak_deceleration","inputs":{"m":"1000 kg","CD":1,"A":"1 m^2","VE":"7 km/s"}})",
                "NEEDS_INPUT", 0.0,
                "skyv_ballistic_entry_peak_deceleration needs gamma_e (entry flight-path angle below the horizontal "
                "(deg)). Example: solve('skyv_ballistic_entry_peak_deceleration', m='1000 kg', CD=1, A='1 m^2', "
                "VE='7000 m/s', gamma_e='1.5707 rad')."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyvane::testing
