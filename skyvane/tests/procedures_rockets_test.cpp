// Rocket propulsion and performance: worked examples, edge cases and every
// failure message, one table per group of capabilities. Each row runs through
// the native dispatch (inputs in SI units as the engine hands them over,
// defaults of absent optional inputs filled by the dispatch) and its packer,
// so a solved row also passes the self-check that reruns the compute. The
// last tests go through the engine's JSON entry: units, the bounds of vector
// and integer inputs, and the documented refusals with their full messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"
#include "skyvane.h"
#include "native_table.h"

namespace skyvane::testing {
namespace {

// Stands for an input that is not a number. The row "Isp NaN" expects the ordinary range message,
// so the range test behind it has to come out as a refusal for NaN. A test of the form "refuse if
// below 1 or above 10000" would let NaN through, because both comparisons with NaN are false.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Serves two purposes: as an input it drives the rows that expect an infinite mass or velocity to
// be refused as not "a positive number", and in the direct search below it is the cost of a
// staging that cannot be built, so that a minimiser never prefers one.
const double kInf = std::numeric_limits<double>::infinity();

// The outputs that are lists, one element per stage.
bool list_output(std::string_view key, std::string_view name) {
    // A row writes its expected numbers in braces whether the output is a scalar or a list, and a
    // list may hold a single element: the "one stage" row expects {4078.47107894} for dv_stages
    // just as for the scalar dv. The count therefore cannot tell the two apart. "R" needs the key
    // as well, because it is one number for skyv_propellant_for_delta_v and
    // skyv_identical_stages_payload but one per stage for skyv_optimal_staging. A new capability
    // with a list output has to be added here.
    return name == "dv_stages" || name == "stage_mass" || (key == "skyv_optimal_staging" && name == "R");
}

// Binds the shared checker to this file's list outputs, so that the TEST_P bodies need only the
// row. Inside skyvane::testing the plain name testing means skyvane::testing, which is why the
// call reaches the shared overload, and why googletest's own names are written with a leading ::
// throughout.
void check_row(const Row& r) { testing::check_row(r, list_output); }

class RocketEquationTable : public ::testing::TestWithParam<Row> {};
// The fixture class is empty but has to be distinct for each group: googletest ties an
// instantiation to a fixture name and runs all TEST_P bodies of that fixture on its rows. Sharing
// one fixture would mix the groups in the test report.
TEST_P(RocketEquationTable, Computes) { check_row(GetParam()); }

// The limits are approached from both sides. Isp is accepted at 1 s and 10000 s and refused at
// 0.99 and 10000.5. A mass ratio of 10000 needs 2941.995 ln 10000, about 27096.8 m/s, so 27096 m/s
// still solves with 9997.36 while 27200 m/s is refused. Rows with two bad inputs pin the order of
// the checks: Isp is tested before the masses and before the velocity change. Some descriptions
// occur twice with different keys, and googletest demands unique names within an instantiation, so
// a description alone could not serve as the name.
INSTANTIATE_TEST_SUITE_P(
    RocketEquation, RocketEquationTable,
    ::testing::Values(
        Row{"worked example mass ratio e", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(2718.2818284590453)}, {"mf", N(1000.0)}}, {{"dv", {2941.995}}}},
        Row{"documented 300 s", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(50000.0)}, {"mf", N(15000.0)}}, {{"dv", {3542.08197046}}}},
        Row{"documented 120 t to 30 t", "skyv_rocket_delta_v", {{"Isp", N(450.0)}, {"m0", N(120000.0)}, {"mf", N(30000.0)}}, {{"dv", {6117.70661841}}}},
        Row{"Isp 1 s accepted", "skyv_rocket_delta_v", {{"Isp", N(1.0)}, {"m0", N(4000.0)}, {"mf", N(1000.0)}}, {{"dv", {13.5949035965}}}},
        Row{"Isp 10000 s accepted", "skyv_rocket_delta_v", {{"Isp", N(10000.0)}, {"m0", N(4000.0)}, {"mf", N(1000.0)}}, {{"dv", {135949.035965}}}},
        Row{"Isp below 1 s", "skyv_rocket_delta_v", {{"Isp", N(0.99)}, {"m0", N(4000.0)}, {"mf", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"Isp above 10000 s", "skyv_rocket_delta_v", {{"Isp", N(10000.5)}, {"m0", N(4000.0)}, {"mf", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"Isp NaN", "skyv_rocket_delta_v", {{"Isp", N(kNaN)}, {"m0", N(4000.0)}, {"mf", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"Isp checked before the masses", "skyv_rocket_delta_v", {{"Isp", N(0.5)}, {"m0", N(-1.0)}, {"mf", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"zero initial mass", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(0.0)}, {"mf", N(1000.0)}}, {}, "the initial and final masses must be a positive number"},
        Row{"negative burnout mass", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(1000.0)}, {"mf", N(-5.0)}}, {}, "the initial and final masses must be a positive number"},
        Row{"infinite initial mass", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(kInf)}, {"mf", N(1000.0)}}, {}, "the initial and final masses must be a positive number"},
        Row{"burnout equal to initial", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(1000.0)}, {"mf", N(1000.0)}}, {}, "the final (burnout) mass must be smaller than the initial mass"},
        Row{"documented burnout above initial", "skyv_rocket_delta_v", {{"Isp", N(300.0)}, {"m0", N(1000.0)}, {"mf", N(2000.0)}}, {}, "the final (burnout) mass must be smaller than the initial mass"},
        Row{"worked example ratio e", "skyv_propellant_for_delta_v", {{"dv", N(2941.995)}, {"Isp", N(300.0)}, {"mf", N(1000.0)}}, {{"m0", {2718.28182846}}, {"mp", {1718.28182846}}, {"R", {2.71828182846}}}},
        Row{"documented 4 km/s", "skyv_propellant_for_delta_v", {{"dv", N(4000.0)}, {"Isp", N(320.0)}, {"mf", N(2000.0)}}, {{"m0", {7154.86429794}}, {"mp", {5154.86429794}}, {"R", {3.57743214897}}}},
        Row{"documented 3 t", "skyv_propellant_for_delta_v", {{"dv", N(1500.0)}, {"Isp", N(450.0)}, {"mf", N(3000.0)}}, {{"m0", {4214.44408466}}, {"mp", {1214.44408466}}, {"R", {1.40481469489}}}},
        Row{"ratio just below 10000", "skyv_propellant_for_delta_v", {{"dv", N(27096.0)}, {"Isp", N(300.0)}, {"mf", N(1000.0)}}, {{"m0", {9997364.98363}}, {"mp", {9996364.98363}}, {"R", {9997.36498363}}}},
        Row{"ratio above 10000", "skyv_propellant_for_delta_v", {{"dv", N(27200.0)}, {"Isp", N(300.0)}, {"mf", N(1000.0)}}, {}, "the mass ratio would exceed 10000"},
        Row{"Isp 1 s accepted", "skyv_propellant_for_delta_v", {{"dv", N(1.0)}, {"Isp", N(1.0)}, {"mf", N(1000.0)}}, {{"m0", {1107.35204607}}, {"mp", {107.352046068}}, {"R", {1.10735204607}}}},
        Row{"Isp out of range first", "skyv_propellant_for_delta_v", {{"dv", N(-3000.0)}, {"Isp", N(0.0)}, {"mf", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"documented negative dv", "skyv_propellant_for_delta_v", {{"dv", N(-3000.0)}, {"Isp", N(300.0)}, {"mf", N(1000.0)}}, {}, "the velocity change and the burnout mass must be a positive number"},
        Row{"zero dv", "skyv_propellant_for_delta_v", {{"dv", N(0.0)}, {"Isp", N(300.0)}, {"mf", N(1000.0)}}, {}, "the velocity change and the burnout mass must be a positive number"},
        Row{"zero burnout mass", "skyv_propellant_for_delta_v", {{"dv", N(3000.0)}, {"Isp", N(300.0)}, {"mf", N(0.0)}}, {}, "the velocity change and the burnout mass must be a positive number"}),
    row_name);

// The total is the sum of the single-stage results, each taken from that stage's own ignition and
// burnout mass. In the first row both stages have the ratio e (2718.28 / 1000 and 500 / 183.94),
// so each gives 2941.995 m/s and the total is 5883.99 m/s. The masses are those of the whole
// vehicle at that moment, including the stages above, which is why the later stages list smaller
// numbers.
class MultistageTable : public ::testing::TestWithParam<Row> {};
TEST_P(MultistageTable, Computes) { check_row(GetParam()); }

// A stage's ignition mass must be strictly below the burnout mass of the stage before it, since
// dropping the empty stage removes mass: 500 kg after a burnout at 500 kg is refused. Lists of
// unequal length are refused whichever list is the odd one. Mass messages carry a stage number,
// the Isp message does not. The last row breaks both a rule of stage 1 (burnout equals ignition)
// and one of stage 2 (2000 kg above 1000 kg) and expects stage 1 to be named, so the order of the
// checks is part of the contract.
INSTANTIATE_TEST_SUITE_P(
    MultistageDeltaV, MultistageTable,
    ::testing::Values(
        Row{"worked example two stages of ratio e", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({2718.2818284590453, 500.0})}, {"mf", V({1000.0, 183.93972058572118})}}, {{"dv", {5883.99}}, {"dv_stages", {2941.995, 2941.995}}}},
        Row{"documented two stages", "skyv_multistage_delta_v", {{"Isp", V({290.0, 340.0})}, {"m0", V({120000.0, 30000.0})}, {"mf", V({45000.0, 9000.0})}}, {{"dv", {6803.7678328}}, {"dv_stages", {2789.40826627, 4014.35956652}}}},
        Row{"documented three stages", "skyv_multistage_delta_v", {{"Isp", V({270.0, 320.0, 450.0})}, {"m0", V({500000.0, 120000.0, 25000.0})}, {"mf", V({180000.0, 40000.0, 8000.0})}}, {{"dv", {11181.024506}}, {"dv_stages", {2705.12357578, 3447.58598421, 5028.31494595}}}},
        Row{"one stage", "skyv_multistage_delta_v", {{"Isp", V({300.0})}, {"m0", V({4000.0})}, {"mf", V({1000.0})}}, {{"dv", {4078.47107894}}, {"dv_stages", {4078.47107894}}}},
        Row{"eight stages", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0, 300.0, 300.0, 300.0, 300.0, 300.0, 300.0})}, {"m0", V({8000.0, 7200.0, 6400.0, 5600.0, 4800.0, 4000.0, 3200.0, 2400.0})}, {"mf", V({7900.0, 7100.0, 6300.0, 5500.0, 4700.0, 3900.0, 3100.0, 2300.0})}}, {{"dv", {532.534682486}}, {"dv_stages", {37.0067143587, 41.1474539585, 46.3315874585, 53.0103530964, 61.939024593, 74.4848645007, 93.404511698, 125.210172822}}}},
        Row{"lengths differ", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 400.0, 100.0})}, {"mf", V({500.0, 200.0, 50.0})}}, {}, "give the same number of stages in Isp, m0 and mf"},
        Row{"third list shorter", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 400.0})}, {"mf", V({500.0})}}, {}, "give the same number of stages in Isp, m0 and mf"},
        Row{"Isp out of range in stage 2 has no stage number", "skyv_multistage_delta_v", {{"Isp", V({300.0, 0.5})}, {"m0", V({1000.0, 400.0})}, {"mf", V({500.0, 200.0})}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"burnout equal to ignition in stage 2", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 400.0})}, {"mf", V({500.0, 400.0})}}, {}, "stage 2: the burnout mass must be positive and below the ignition mass"},
        Row{"zero burnout mass in stage 1", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 400.0})}, {"mf", V({0.0, 200.0})}}, {}, "stage 1: the burnout mass must be positive and below the ignition mass"},
        Row{"documented ignition above previous burnout", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 2000.0})}, {"mf", V({500.0, 100.0})}}, {}, "stage 2: its ignition mass must be below the burnout mass of stage 1 (a stage is dropped)"},
        Row{"ignition equal to previous burnout", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 500.0})}, {"mf", V({500.0, 100.0})}}, {}, "stage 2: its ignition mass must be below the burnout mass of stage 1 (a stage is dropped)"},
        Row{"stage 1 checked before stage 2", "skyv_multistage_delta_v", {{"Isp", V({300.0, 300.0})}, {"m0", V({1000.0, 2000.0})}, {"mf", V({1000.0, 100.0})}}, {}, "stage 1: the burnout mass must be positive and below the ignition mass"}),
    row_name);

// The velocity change is split evenly over n stages, which gives R = exp(dv / (n Isp g0)), then
// lam = (1 - eps R) / (R - 1) and a payload fraction of (lam / (1 + lam))^n. In the worked example
// dv is 2941.995 ln 4, so R = 4, lam = 0.6 / 3 = 0.2 and the fraction is 0.2 / 1.2 = 1/6;
// gross_per_payload is its reciprocal, 6.
class IdenticalStagesTable : public ::testing::TestWithParam<Row> {};
TEST_P(IdenticalStagesTable, Computes) { check_row(GetParam()); }

// As eps R approaches 1 the payload shrinks to nothing, so the limit is set at 0.999999. The row
// named for 1 - 5e-7 has R = 9.999995, hence eps R = 0.9999995: still below 1, but past the limit
// and refused. More stages lower R: 12000 m/s would need R of about 59 from one stage, far over
// the 10 that eps 0.1 permits, yet four stages need only 2.77 each. The counts 0 and 7 test the
// compute's own check; a request through the JSON entry is stopped earlier, with another message.
INSTANTIATE_TEST_SUITE_P(
    IdenticalStages, IdenticalStagesTable,
    ::testing::Values(
        Row{"worked example", "skyv_identical_stages_payload", {{"n", I(1)}, {"dv", N(4078.4710789429123)}, {"Isp", N(300.0)}, {"eps", N(0.1)}}, {{"lam", {0.2}}, {"payload_fraction", {0.166666666667}}, {"R", {4.0}}, {"gross_per_payload", {6.0}}}},
        Row{"documented two stages", "skyv_identical_stages_payload", {{"n", I(2)}, {"dv", N(9000.0)}, {"Isp", N(350.0)}, {"eps", N(0.1)}}, {{"lam", {0.232088851821}}, {"payload_fraction", {0.0354833409276}}, {"R", {3.71011807553}}, {"gross_per_payload", {28.1822391539}}}},
        Row{"documented three stages", "skyv_identical_stages_payload", {{"n", I(3)}, {"dv", N(9500.0)}, {"Isp", N(320.0)}, {"eps", N(0.08)}}, {{"lam", {0.447790737877}}, {"payload_fraction", {0.0295874772698}}, {"R", {2.74311509084}}, {"gross_per_payload", {33.7980825766}}}},
        Row{"six stages eps 0.5", "skyv_identical_stages_payload", {{"n", I(6)}, {"dv", N(9000.0)}, {"Isp", N(300.0)}, {"eps", N(0.5)}}, {{"lam", {0.251817611894}}, {"payload_fraction", {6.62628729687e-05}}, {"R", {1.66505491769}}, {"gross_per_payload", {15091.407227}}}},
        Row{"eps 0.01", "skyv_identical_stages_payload", {{"n", I(2)}, {"dv", N(9000.0)}, {"Isp", N(350.0)}, {"eps", N(0.01)}}, {{"lam", {0.355297737003}}, {"payload_fraction", {0.0687251120126}}, {"R", {3.71011807553}}, {"gross_per_payload", {14.55072201}}}},
        Row{"documented 20 km/s unreachable", "skyv_identical_stages_payload", {{"n", I(1)}, {"dv", N(20000.0)}, {"Isp", N(300.0)}, {"eps", N(0.1)}}, {}, "the velocity change is not reachable with this structural coefficient (eps R must be below 0.999999)"},
        Row{"eps R of 1 - 5e-7 refused", "skyv_identical_stages_payload", {{"n", I(1)}, {"dv", N(6774.1923596651495)}, {"Isp", N(300.0)}, {"eps", N(0.1)}}, {}, "the velocity change is not reachable with this structural coefficient (eps R must be below 0.999999)"},
        Row{"more stages reach it", "skyv_identical_stages_payload", {{"n", I(4)}, {"dv", N(12000.0)}, {"Isp", N(300.0)}, {"eps", N(0.1)}}, {{"lam", {0.407783795533}}, {"payload_fraction", {0.00704005428214}}, {"R", {2.77240787894}}, {"gross_per_payload", {142.044359308}}}},
        Row{"eps below 0.01", "skyv_identical_stages_payload", {{"n", I(2)}, {"dv", N(9000.0)}, {"Isp", N(350.0)}, {"eps", N(0.009)}}, {}, "the structural coefficient must lie between 0.01 and 0.5"},
        Row{"eps above 0.5", "skyv_identical_stages_payload", {{"n", I(2)}, {"dv", N(9000.0)}, {"Isp", N(350.0)}, {"eps", N(0.51)}}, {}, "the structural coefficient must lie between 0.01 and 0.5"},
        Row{"zero dv", "skyv_identical_stages_payload", {{"n", I(2)}, {"dv", N(0.0)}, {"Isp", N(350.0)}, {"eps", N(0.1)}}, {}, "the velocity change must be a positive number"},
        Row{"Isp first", "skyv_identical_stages_payload", {{"n", I(2)}, {"dv", N(-1.0)}, {"Isp", N(0.0)}, {"eps", N(0.9)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"seven stages in the compute", "skyv_identical_stages_payload", {{"n", I(7)}, {"dv", N(9000.0)}, {"Isp", N(350.0)}, {"eps", N(0.1)}}, {}, "the number of stages must be 1 to 6"},
        Row{"zero stages in the compute", "skyv_identical_stages_payload", {{"n", I(0)}, {"dv", N(9000.0)}, {"Isp", N(350.0)}, {"eps", N(0.1)}}, {}, "the number of stages must be 1 to 6"}),
    row_name);

// Stages are listed from the bottom up, and the masses are built from the top down: a stage under
// a load m weighs m (R - 1) / (1 - R eps). In the worked example R is 4 and eps 0.1 for both, so
// the upper stage weighs 1000 * 3 / 0.6 = 5000 kg and the lower one 6000 * 5 = 30000 kg. With the
// payload that makes 36000 kg, a payload fraction of 1/36.
class OptimalStagingTable : public ::testing::TestWithParam<Row> {};
// Five identical stages must come out with five equal mass ratios, here exp(12000 / (5 *
// 2941.995)) = 2.26092262332, although their masses fall from 77867 kg at the bottom to 1629 kg at
// the top because each one carries all those above it.
TEST_P(OptimalStagingTable, Computes) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    OptimalStaging, OptimalStagingTable,
    ::testing::Values(
        Row{"worked example", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(8156.942157885825)}, {"m_pl", N(1000.0)}}, {{"m0", {36000.0}}, {"payload_fraction", {0.0277777777778}}, {"R", {4.0, 4.0}}, {"stage_mass", {30000.0, 5000.0}}}},
        Row{"documented three stages", "skyv_optimal_staging", {{"Isp", V({300.0, 350.0, 450.0})}, {"eps", V({0.08, 0.1, 0.12})}, {"dv", N(9000.0)}, {"m_pl", N(5000.0)}}, {{"m0", {89603.0189537}}, {"payload_fraction", {0.0558016912643}}, {"R", {1.29926121137, 2.31949340208, 3.35522720505}}, {"stage_mass", {22433.0731017, 42456.7327649, 19713.2130871}}}},
        Row{"documented two stages", "skyv_optimal_staging", {{"Isp", V({290.0, 340.0})}, {"eps", V({0.06, 0.1})}, {"dv", N(7500.0)}, {"m_pl", N(1000.0)}}, {{"m0", {18104.9715831}}, {"payload_fraction", {0.0552334476422}}, {"R", {3.49643807234, 3.25994183702}}, {"stage_mass", {13751.9710861, 3353.00049699}}}},
        Row{"five identical stages", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0, 300.0, 300.0, 300.0})}, {"eps", V({0.1, 0.1, 0.1, 0.1, 0.1})}, {"dv", N(12000.0)}, {"m_pl", N(1000.0)}}, {{"m0", {125659.434409}}, {"payload_fraction", {0.00795801767452}}, {"R", {2.26092262332, 2.26092262332, 2.26092262332, 2.26092262332, 2.26092262332}}, {"stage_mass", {77867.3380926, 29615.3117316, 11263.6017931, 4283.88958057, 1629.29321151}}}},
        Row{"documented 20 km/s unreachable", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(20000.0)}, {"m_pl", N(1000.0)}}, {}, "the delta-v is not reachable with these stages"},
        Row{"different lengths", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0, 300.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(9000.0)}, {"m_pl", N(1000.0)}}, {}, "give 2 to 5 stages, the same number of specific impulses and structural coefficients"},
        Row{"one stage in the compute", "skyv_optimal_staging", {{"Isp", V({300.0})}, {"eps", V({0.1})}, {"dv", N(3000.0)}, {"m_pl", N(1000.0)}}, {}, "give 2 to 5 stages, the same number of specific impulses and structural coefficients"},
        Row{"six stages in the compute", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0, 300.0, 300.0, 300.0, 300.0})}, {"eps", V({0.1, 0.1, 0.1, 0.1, 0.1, 0.1})}, {"dv", N(9000.0)}, {"m_pl", N(1000.0)}}, {}, "give 2 to 5 stages, the same number of specific impulses and structural coefficients"},
        Row{"Isp out of range", "skyv_optimal_staging", {{"Isp", V({300.0, 0.5})}, {"eps", V({0.1, 0.1})}, {"dv", N(9000.0)}, {"m_pl", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"bottom coefficient before second Isp", "skyv_optimal_staging", {{"Isp", V({300.0, 0.5})}, {"eps", V({0.6, 0.1})}, {"dv", N(9000.0)}, {"m_pl", N(1000.0)}}, {}, "each structural coefficient must lie between 0.01 and 0.5"},
        Row{"coefficient below 0.01", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.1, 0.009})}, {"dv", N(9000.0)}, {"m_pl", N(1000.0)}}, {}, "each structural coefficient must lie between 0.01 and 0.5"},
        Row{"zero payload", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(9000.0)}, {"m_pl", N(0.0)}}, {}, "the delta-v and the payload mass must be a positive number"},
        Row{"negative dv after stage checks", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(-1.0)}, {"m_pl", N(1000.0)}}, {}, "the delta-v and the payload mass must be a positive number"},
        Row{"small dv with unequal stages drops the first", "skyv_optimal_staging", {{"Isp", V({250.0, 450.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(10.0)}, {"m_pl", N(1000.0)}}, {{"m0", {1002.52130824}}, {"payload_fraction", {0.99748503277}}, {"R", {1.0, 1.00226860543}}, {"stage_mass", {0.0, 2.52130823806}}}, nullptr, true},
        Row{"eps limits accepted", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.01, 0.5})}, {"dv", N(13000.0)}, {"m_pl", N(1000.0)}}, {{"m0", {324487.210564}}, {"payload_fraction", {0.00308178556024}}, {"R", {64.4182276324, 1.28836455265}}, {"stage_mass", {322676.782827, 810.427737182}}}},
        Row{"eps limits too little dv drops the second", "skyv_optimal_staging", {{"Isp", V({300.0, 300.0})}, {"eps", V({0.01, 0.5})}, {"dv", N(11000.0)}, {"m_pl", N(1000.0)}}, {{"m0", {71849.3338542}}, {"payload_fraction", {0.0139180135202}}, {"R", {42.0542077826, 1.0}}, {"stage_mass", {70849.3338542, 0.0}}}, nullptr, true},
        Row{"Isp 1 s accepted", "skyv_optimal_staging", {{"Isp", V({1.0, 1.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(30.0)}, {"m_pl", N(1000.0)}}, {{"m0", {59549.8114346}}, {"payload_fraction", {0.0167926644251}}, {"R", {4.61621137268, 4.61621137268}}, {"stage_mass", {51832.9590041, 6716.85243053}}}},
        Row{"Isp 10000 s accepted", "skyv_optimal_staging", {{"Isp", V({10000.0, 10000.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(100000.0)}, {"m_pl", N(1000.0)}}, {{"m0", {3232.48603962}}, {"payload_fraction", {0.309359418027}}, {"R", {1.66505491769, 1.66505491769}}, {"stage_mass", {1434.57446237, 797.911577254}}}},
        Row{"Isp above 10000 s", "skyv_optimal_staging", {{"Isp", V({10000.5, 300.0})}, {"eps", V({0.1, 0.1})}, {"dv", N(9000.0)}, {"m_pl", N(1000.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"}),
    row_name);

// Two capabilities share the burnout speed, Isp g0 ln(m0 / mf) - g tb. In the worked example that
// is 2941.995 - 980.665 = 1961.33 m/s. Coasting from there adds 1961.33 / 9.80665 = 200 s to the
// 100 s burn, which gives t_apex = 300, and v_b^2 / (2 g) = 196133 m to the burnout height, which
// gives h_max. The gravity loss reported by the second capability is the subtracted term g tb.
class VerticalAscentTable : public ::testing::TestWithParam<Row> {};
// An absent g must give the same numbers as g = 9.80665 written out, which the paired rows check
// for both capabilities. A given g changes the weight and the loss only: with 1.62 the loss is
// 1.62 * 30 = 48.6 m/s, while dv_ideal stays at 2246.43562643, the value of the 250 s row under
// standard gravity with the same mass ratio of 2.5. Isp is thus converted with g0 whatever g is.
TEST_P(VerticalAscentTable, Computes) { check_row(GetParam()); }

// The initial thrust-to-weight ratio is Isp g0 (m0 - mf) / (tb m0 g), so a long burn means a weak
// engine. At 300 s, 1000 kg to 400 kg and standard gravity it is 180 / tb: a burn of 1000 s gives
// 0.18 and is refused. The last row sets tb to 180 / 1.001, where the ratio sits at the limit, and
// is refused as well, so the ratio has to exceed 1.001. Each check is repeated for both
// capabilities because their refusals are meant to be worded alike.
INSTANTIATE_TEST_SUITE_P(
    VerticalAscent, VerticalAscentTable,
    ::testing::Values(
        Row{"worked example default g", "skyv_vertical_rocket_trajectory", {{"Isp", N(300.0)}, {"m0", N(2718.2818284590453)}, {"mf", N(1000.0)}, {"tb", N(100.0)}}, {{"v_b", {1961.33}}, {"h_b", {73948.9938274}}, {"h_max", {270081.993827}}, {"t_apex", {300.0}}}},
        Row{"standard g given equals the default", "skyv_vertical_rocket_trajectory", {{"Isp", N(300.0)}, {"m0", N(2718.2818284590453)}, {"mf", N(1000.0)}, {"tb", N(100.0)}, {"g", N(9.80665)}}, {{"v_b", {1961.33}}, {"h_b", {73948.9938274}}, {"h_max", {270081.993827}}, {"t_apex", {300.0}}}},
        Row{"documented 250 s", "skyv_vertical_rocket_trajectory", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(40.0)}}, {{"v_b", {1854.16962643}}, {"h_b", {30316.2299618}}, {"h_max", {205602.642936}}, {"t_apex", {229.072682969}}}},
        Row{"documented moon gravity", "skyv_vertical_rocket_trajectory", {{"Isp", N(250.0)}, {"m0", N(500.0)}, {"mf", N(200.0)}, {"tb", N(30.0)}, {"g", N(1.62)}}, {{"v_b", {2197.83562643}}, {"h_b", {27892.1624713}}, {"h_max", {1518781.49606}}, {"t_apex", {1386.68865829}}}},
        Row{"documented long burn is too weak", "skyv_vertical_rocket_trajectory", {{"Isp", N(300.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(1000.0)}}, {}, "the thrust must exceed the initial weight (thrust-to-weight above 1.001)"},
        Row{"Isp first", "skyv_vertical_rocket_trajectory", {{"Isp", N(0.5)}, {"m0", N(-1.0)}, {"mf", N(400.0)}, {"tb", N(40.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"zero burn time", "skyv_vertical_rocket_trajectory", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(0.0)}}, {}, "the masses, burn time and gravity must be a positive number"},
        Row{"negative gravity", "skyv_vertical_rocket_trajectory", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(40.0)}, {"g", N(-9.8)}}, {}, "the masses, burn time and gravity must be a positive number"},
        Row{"burnout equal to initial", "skyv_vertical_rocket_trajectory", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(1000.0)}, {"tb", N(40.0)}}, {}, "the burnout mass must be smaller than the initial mass"},
        Row{"worked example default g", "skyv_delta_v_gravity_loss", {{"Isp", N(300.0)}, {"m0", N(2718.2818284590453)}, {"mf", N(1000.0)}, {"tb", N(100.0)}}, {{"v_b", {1961.33}}, {"dv_ideal", {2941.995}}, {"loss", {980.665}}}},
        Row{"standard g given equals the default", "skyv_delta_v_gravity_loss", {{"Isp", N(300.0)}, {"m0", N(2718.2818284590453)}, {"mf", N(1000.0)}, {"tb", N(100.0)}, {"g", N(9.80665)}}, {{"v_b", {1961.33}}, {"dv_ideal", {2941.995}}, {"loss", {980.665}}}},
        Row{"documented 250 s", "skyv_delta_v_gravity_loss", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(40.0)}}, {{"v_b", {1854.16962643}}, {"dv_ideal", {2246.43562643}}, {"loss", {392.266}}}},
        Row{"documented moon gravity", "skyv_delta_v_gravity_loss", {{"Isp", N(250.0)}, {"m0", N(500.0)}, {"mf", N(200.0)}, {"tb", N(30.0)}, {"g", N(1.62)}}, {{"v_b", {2197.83562643}}, {"dv_ideal", {2246.43562643}}, {"loss", {48.6}}}},
        Row{"documented long burn is too weak", "skyv_delta_v_gravity_loss", {{"Isp", N(300.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(1000.0)}}, {}, "the thrust must exceed the initial weight (thrust-to-weight above 1.001)"},
        Row{"Isp first", "skyv_delta_v_gravity_loss", {{"Isp", N(0.5)}, {"m0", N(-1.0)}, {"mf", N(400.0)}, {"tb", N(40.0)}}, {}, "the specific impulse must lie between 1 s and 10000 s"},
        Row{"zero burn time", "skyv_delta_v_gravity_loss", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(0.0)}}, {}, "the masses, burn time and gravity must be a positive number"},
        Row{"negative gravity", "skyv_delta_v_gravity_loss", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(40.0)}, {"g", N(-9.8)}}, {}, "the masses, burn time and gravity must be a positive number"},
        Row{"burnout equal to initial", "skyv_delta_v_gravity_loss", {{"Isp", N(250.0)}, {"m0", N(1000.0)}, {"mf", N(1000.0)}, {"tb", N(40.0)}}, {}, "the burnout mass must be smaller than the initial mass"},
        Row{"documented 220 s", "skyv_vertical_rocket_trajectory", {{"Isp", N(220.0)}, {"m0", N(50.0)}, {"mf", N(20.0)}, {"tb", N(10.0)}}, {{"v_b", {1878.79685126}}, {"h_b", {7905.20849159}}, {"h_max", {187878.879843}}, {"t_apex", {201.583961012}}}},
        Row{"documented 100 t", "skyv_delta_v_gravity_loss", {{"Isp", N(300.0)}, {"m0", N(100000.0)}, {"mf", N(30000.0)}, {"tb", N(120.0)}}, {{"v_b", {2365.28397046}}, {"dv_ideal", {3542.08197046}}, {"loss", {1176.798}}}},
        Row{"documented 4 t", "skyv_delta_v_gravity_loss", {{"Isp", N(300.0)}, {"m0", N(4000.0)}, {"mf", N(1000.0)}, {"tb", N(100.0)}}, {{"v_b", {3097.80607894}}, {"dv_ideal", {4078.47107894}}, {"loss", {980.665}}}},
        Row{"thrust 1.001 weight refused", "skyv_delta_v_gravity_loss", {{"Isp", N(300.0)}, {"m0", N(1000.0)}, {"mf", N(400.0)}, {"tb", N(179.82017982017985)}}, {}, "the thrust must exceed the initial weight (thrust-to-weight above 1.001)"}),
    row_name);

// The thrust is mdot ve + (pe - pa) Ae. With exit conditions given, the pressure term is (70000 -
// 101325) * 1.2 = -37590 N, so 750000 N drops to 712410 N. Dividing by mdot gives the effective
// exhaust velocity, 2849.64 m/s, and dividing that by g0 gives the specific impulse, 290.58 s.
// Without exit conditions the pressure term is reported as 0 and c_eff equals ve.
class RocketThrustTable : public ::testing::TestWithParam<Row> {};
TEST_P(RocketThrustTable, Computes) { check_row(GetParam()); }

// The three pressure inputs go together: leaving out one or two is refused, because the missing
// term cannot be guessed. A zero that is given is not the same as an absent input, as the vacuum
// row with pe = 0 and pa = 0 shows by solving. Zero is allowed for the pressures but not for the
// exit area. A pressure term of -750000 N against a momentum term of 750000 N leaves exactly 0,
// which is refused since the thrust must be positive.
INSTANTIATE_TEST_SUITE_P(
    RocketThrust, RocketThrustTable,
    ::testing::Values(
        Row{"worked example", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}}, {{"F", {750000.0}}, {"F_kN", {750.0}}, {"Isp", {305.914863893}}, {"c_eff", {3000.0}}, {"F_pressure", {0.0}}}},
        Row{"documented exit conditions", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(70000.0)}, {"pa", N(101325.0)}, {"Ae", N(1.2)}}, {{"F", {712410.0}}, {"F_kN", {712.41}}, {"Isp", {290.582410915}}, {"c_eff", {2849.64}}, {"F_pressure", {-37590.0}}}},
        Row{"equal pressures", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(101325.0)}, {"pa", N(101325.0)}, {"Ae", N(1.2)}}, {{"F", {750000.0}}, {"F_kN", {750.0}}, {"Isp", {305.914863893}}, {"c_eff", {3000.0}}, {"F_pressure", {0.0}}}},
        Row{"vacuum", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(0.0)}, {"pa", N(0.0)}, {"Ae", N(1.0)}}, {{"F", {750000.0}}, {"F_kN", {750.0}}, {"Isp", {305.914863893}}, {"c_eff", {3000.0}}, {"F_pressure", {0.0}}}},
        Row{"documented exit pressure alone", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(70000.0)}}, {}, "give the exit pressure, ambient pressure and exit area together (or none of them)"},
        Row{"ambient pressure alone", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pa", N(101325.0)}}, {}, "give the exit pressure, ambient pressure and exit area together (or none of them)"},
        Row{"two of three", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(70000.0)}, {"Ae", N(1.2)}}, {}, "give the exit pressure, ambient pressure and exit area together (or none of them)"},
        Row{"negative ambient", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(70000.0)}, {"pa", N(-1.0)}, {"Ae", N(1.2)}}, {}, "pressures must be zero or positive"},
        Row{"zero exit area", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(70000.0)}, {"pa", N(101325.0)}, {"Ae", N(0.0)}}, {}, "the exit area must be a positive number"},
        Row{"pressure thrust cancels the momentum", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(3000.0)}, {"pe", N(0.0)}, {"pa", N(750000.0)}, {"Ae", N(1.0)}}, {}, "the thrust must be positive"},
        Row{"zero mass flow", "skyv_rocket_thrust", {{"mdot", N(0.0)}, {"ve", N(3000.0)}}, {}, "the mass flow and the exhaust velocity must be a positive number"},
        Row{"infinite exhaust velocity", "skyv_rocket_thrust", {{"mdot", N(250.0)}, {"ve", N(kInf)}}, {}, "the mass flow and the exhaust velocity must be a positive number"}),
    row_name);

// The characteristic velocity is sqrt(Ru Tc / Mw) / Gamma, where Gamma depends on gamma alone:
// sqrt(gamma) (2 / (gamma + 1))^((gamma + 1) / (2 (gamma - 1))). For 3000 K, 0.02 kg/mol and gamma
// 1.2 the root is about 1116.8 m/s and Gamma is 0.6485, which gives 1722 m/s. The molar mass
// reaches the compute in kg/mol, although the messages quote its limits in g/mol.
class ChamberGasTable : public ::testing::TestWithParam<Row> {};
// The Mach 2 rows rest on a round number: for gamma 1.4 the factor 1 + 0.2 Me^2 is 1.8, so pe / pc
// = 1.8^-3.5 = 0.1278045. The exit temperature is 3000 / 1.8 = 1666.7 K, where sound travels at
// about 984.9 m/s, and twice that is the expected 1969.79 m/s.
TEST_P(ChamberGasTable, Computes) { check_row(GetParam()); }

// Both capabilities check gamma first, then that the quantities are positive, then the range of
// the molar mass; a molar mass of 0 therefore gets the "positive number" message and 0.0005 the
// range message. The positive check has one shared wording, so it names the chamber pressure even
// for the characteristic velocity, which takes none. Exit pressures fall into separate cases:
// negative or not below the chamber pressure is out of range, zero means an infinite Mach number,
// and 1e-319 Pa over 1e6 Pa underflows to 0 in the division although the input is not 0.
INSTANTIATE_TEST_SUITE_P(
    ChamberGas, ChamberGasTable,
    ::testing::Values(
        Row{"worked example", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}}, {{"c_star", {1721.99492587}}, {"Gamma", {0.648531170706}}}},
        Row{"documented 3500 K", "skyv_characteristic_velocity", {{"Tc", N(3500.0)}, {"Mw", N(0.022)}, {"gamma", N(1.2)}}, {{"c_star", {1773.40904684}}, {"Gamma", {0.648531170706}}}},
        Row{"documented 13.5 kg/kmol", "skyv_characteristic_velocity", {{"Tc", N(3200.0)}, {"Mw", N(0.0135)}, {"gamma", N(1.25)}}, {{"c_star", {2133.32263799}}, {"Gamma", {0.658064791752}}}},
        Row{"gamma 1.05 and 1 g/mol", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.001)}, {"gamma", N(1.05)}}, {{"c_star", {8085.78726338}}, {"Gamma", {0.617668436499}}}},
        Row{"gamma 1.7 and 300 g/mol", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.3)}, {"gamma", N(1.7)}}, {{"c_star", {394.50327595}}, {"Gamma", {0.730914333414}}}},
        Row{"documented gamma 2.5", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(2.5)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"},
        Row{"gamma below 1.05", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.04)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"},
        Row{"zero temperature names the chamber pressure", "skyv_characteristic_velocity", {{"Tc", N(0.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}}, {}, "the chamber pressure, chamber temperature and molar mass must be a positive number"},
        Row{"zero molar mass", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.0)}, {"gamma", N(1.2)}}, {}, "the chamber pressure, chamber temperature and molar mass must be a positive number"},
        Row{"half a gram per mole", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.0005)}, {"gamma", N(1.2)}}, {}, "the molar mass must lie between 1 and 300 g/mol"},
        Row{"above 300 g/mol", "skyv_characteristic_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.31)}, {"gamma", N(1.2)}}, {}, "the molar mass must lie between 1 and 300 g/mol"},
        Row{"gamma before the temperature", "skyv_characteristic_velocity", {{"Tc", N(-1.0)}, {"Mw", N(0.02)}, {"gamma", N(2.0)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"},
        Row{"worked example Mach 2", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"pc", N(1000000.0)}, {"pe", N(127804.52546295093)}}, {{"ve", {1969.79251574}}, {"Isp", {200.86293645}}, {"Me", {2.0}}}},
        Row{"documented 7 MPa", "skyv_ideal_exhaust_velocity", {{"Tc", N(3500.0)}, {"Mw", N(0.022)}, {"gamma", N(1.2)}, {"pc", N(7000000.0)}, {"pe", N(101325.0)}}, {{"ve", {2834.96288313}}, {"Isp", {289.085761511}}, {"Me", {3.20257099165}}}},
        Row{"documented 20 MPa", "skyv_ideal_exhaust_velocity", {{"Tc", N(3300.0)}, {"Mw", N(0.012)}, {"gamma", N(1.25)}, {"pc", N(20000000.0)}, {"pe", N(10000.0)}}, {{"ve", {4226.68632016}}, {"Isp", {431.002056784}}, {"Me", {5.3464384551}}}},
        Row{"documented exit above chamber", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(2000000.0)}}, {}, "the exit pressure must be at least 0 and below the chamber pressure"},
        Row{"exit equal to chamber", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(1000000.0)}}, {}, "the exit pressure must be at least 0 and below the chamber pressure"},
        Row{"negative exit pressure", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(-1.0)}}, {}, "the exit pressure must be at least 0 and below the chamber pressure"},
        Row{"zero exit pressure", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(0.0)}}, {}, "an exit pressure of zero gives an infinite exit Mach number; use a positive exit pressure"},
        // A subnormal exit pressure is tiny, not zero: the message says which.
        Row{"subnormal exit pressure", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(1e-319)}}, {}, "the exit pressure, 1e-319 Pa, is so far below the chamber pressure that the exit Mach number is beyond the numbers this program can represent; use a larger exit pressure"},
        Row{"smallest exit pressure", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(5e-324)}}, {}, "the exit pressure, 4.94e-324 Pa, is so far below the chamber pressure that the exit Mach number is beyond the numbers this program can represent; use a larger exit pressure"},
        Row{"zero chamber pressure", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"pc", N(0.0)}, {"pe", N(1000.0)}}, {}, "the chamber pressure, chamber temperature and molar mass must be a positive number"},
        Row{"molar mass range", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.5)}, {"gamma", N(1.2)}, {"pc", N(1000000.0)}, {"pe", N(1000.0)}}, {}, "the molar mass must lie between 1 and 300 g/mol"},
        Row{"gamma first", "skyv_ideal_exhaust_velocity", {{"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.8)}, {"pc", N(-1.0)}, {"pe", N(1000.0)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"}),
    row_name);

// The optimum nozzle expands exactly to the ambient pressure, so pc / pa alone fixes the exit Mach
// number, and with it the area ratio. In the worked example the pressure ratio is 1.8^3.5 =
// 7.8244, giving Mach 2 and an area ratio of 1.6875. The row at ratio 1e6 can be checked by hand
// too: with gamma 1.2 the sixth root of 1e6 is 10, so Me^2 = (10 - 1) / 0.1 = 90 and Me = 9.4868.
class OptimumExpansionTable : public ::testing::TestWithParam<Row> {};
// Multiplying both pressures by 10 must not change a result, which the "scaled pressures" row
// checks against the worked example. The 7 MPa row expects the same Mach number, 3.20257099165, as
// the exhaust velocity row with the same gamma and pressures, so the two capabilities have to
// agree on the expansion.
TEST_P(OptimumExpansionTable, Computes) { check_row(GetParam()); }

// A pressure ratio of 2 is accepted even where it does not choke the nozzle. For gamma 1.7 the
// flow reaches Mach 1 only at (2.7 / 2)^(1.7 / 0.7), about 2.07, so the expected exit is subsonic
// at Mach 0.971 with an area ratio barely above 1. An ambient pressure of 0 is refused as not
// positive, before a ratio is formed. The final row has a bad gamma as well as a zero ambient
// pressure and expects the gamma message.
INSTANTIATE_TEST_SUITE_P(
    OptimumExpansion, OptimumExpansionTable,
    ::testing::Values(
        Row{"worked example Mach 2", "skyv_optimum_area_ratio", {{"gamma", N(1.4)}, {"pc", N(782444.9066867265)}, {"pa", N(100000.0)}}, {{"eps", {1.6875}}, {"Me", {2.0}}, {"CF", {1.20775276562}}}},
        Row{"documented 7 MPa", "skyv_optimum_area_ratio", {{"gamma", N(1.2)}, {"pc", N(7000000.0)}, {"pa", N(101325.0)}}, {{"eps", {8.97307108026}}, {"Me", {3.20257099165}}, {"CF", {1.598595027}}}},
        Row{"documented 20 MPa", "skyv_optimum_area_ratio", {{"gamma", N(1.25)}, {"pc", N(20000000.0)}, {"pa", N(1000.0)}}, {{"eps", {618.489326278}}, {"Me", {7.06982129153}}, {"CF", {1.9320977663}}}},
        Row{"scaled pressures", "skyv_optimum_area_ratio", {{"gamma", N(1.4)}, {"pc", N(7824449.066867265)}, {"pa", N(1000000.0)}}, {{"eps", {1.6875}}, {"Me", {2.0}}, {"CF", {1.20775276562}}}},
        Row{"ratio 2 with a subsonic exit", "skyv_optimum_area_ratio", {{"gamma", N(1.7)}, {"pc", N(200000.0)}, {"pa", N(100000.0)}}, {{"eps", {1.00061511259}}, {"Me", {0.971467311704}}, {"CF", {0.802679862021}}}},
        Row{"ratio 1e6", "skyv_optimum_area_ratio", {{"gamma", N(1.2)}, {"pc", N(100000000000.0)}, {"pa", N(100000.0)}}, {{"eps", {19734.1750801}}, {"Me", {9.48683298051}}, {"CF", {2.13129090865}}}},
        Row{"documented ratio 1", "skyv_optimum_area_ratio", {{"gamma", N(1.2)}, {"pc", N(100000.0)}, {"pa", N(100000.0)}}, {}, "the chamber-to-ambient pressure ratio must lie between 2 and 1e6"},
        Row{"ratio above 1e6", "skyv_optimum_area_ratio", {{"gamma", N(1.2)}, {"pc", N(110000000000.0)}, {"pa", N(100000.0)}}, {}, "the chamber-to-ambient pressure ratio must lie between 2 and 1e6"},
        Row{"vacuum ambient", "skyv_optimum_area_ratio", {{"gamma", N(1.2)}, {"pc", N(7000000.0)}, {"pa", N(0.0)}}, {}, "the chamber and ambient pressures must be a positive number"},
        Row{"gamma first", "skyv_optimum_area_ratio", {{"gamma", N(1.0)}, {"pc", N(7000000.0)}, {"pa", N(0.0)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"}),
    row_name);

// Here the area ratio is given and the exit Mach number has to be found from it. An area ratio
// above 1 belongs to one subsonic and one supersonic Mach number, and the supersonic one is
// expected: 1.000001 gives 1.0011. The coefficient in vacuum exceeds the one at ambient pressure
// by eps pa / pc. In the sea level row that is 12 * 0.0101325 = 0.12159, the gap between
// 1.73344912889 and 1.61185912889.
class ThrustCoefficientTable : public ::testing::TestWithParam<Row> {};
// With pa = 0 the two coefficients are equal, as the vacuum rows expect. The worked example ties
// in with the optimum nozzle: the matched coefficient 1.20775276562 plus the exit pressure term
// 1.6875 * 0.127804525463 makes 1.42342290234.
TEST_P(ThrustCoefficientTable, Computes) { check_row(GetParam()); }

// An exit pressure below the ambient one is tolerated down to 0.4 of it. The sea level row has pe
// = 0.0085332 * 10 MPa, about 85.3 kPa against 101.3 kPa, and solves. The overexpanded row has
// only about 2.09 kPa against a limit of 40.5 kPa and is refused. An area ratio of exactly 1 is
// excluded while 500 is included. The chamber pressure is checked before the area ratio, as the
// row with both wrong shows.
INSTANTIATE_TEST_SUITE_P(
    ThrustCoefficient, ThrustCoefficientTable,
    ::testing::Values(
        Row{"worked example Mach 2", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(1.6875)}, {"pc", N(1000000.0)}, {"pa", N(0.0)}}, {{"CF", {1.42342290234}}, {"pe_pc", {0.127804525463}}, {"Me", {2.0}}, {"CF_vac", {1.42342290234}}}},
        Row{"documented vacuum", "skyv_thrust_coefficient", {{"gamma", N(1.2)}, {"eps", N(40.0)}, {"pc", N(7000000.0)}, {"pa", N(0.0)}}, {{"CF", {1.88427488527}}, {"pe_pc", {0.00208741992444}}, {"Me", {4.23940168261}}, {"CF_vac", {1.88427488527}}}},
        Row{"documented sea level", "skyv_thrust_coefficient", {{"gamma", N(1.25)}, {"eps", N(12.0)}, {"pc", N(10000000.0)}, {"pa", N(101325.0)}}, {{"CF", {1.61185912889}}, {"pe_pc", {0.00853317485435}}, {"Me", {3.56970906846}}, {"CF_vac", {1.73344912889}}}},
        Row{"area ratio 500", "skyv_thrust_coefficient", {{"gamma", N(1.2)}, {"eps", N(500.0)}, {"pc", N(7000000.0)}, {"pa", N(0.0)}}, {{"CF", {2.03965916807}}, {"pe_pc", {8.91068188312e-05}}, {"Me", {6.10874316644}}, {"CF_vac", {2.03965916807}}}},
        Row{"area ratio just above 1", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(1.000001)}, {"pc", N(1000000.0)}, {"pa", N(0.0)}}, {{"CF", {1.26787681835}}, {"pe_pc", {0.527606613337}}, {"Me", {1.00109577823}}, {"CF_vac", {1.26787681835}}}},
        Row{"gamma 1.05", "skyv_thrust_coefficient", {{"gamma", N(1.05)}, {"eps", N(10.0)}, {"pc", N(7000000.0)}, {"pa", N(0.0)}}, {{"CF", {1.85008701223}}, {"pe_pc", {0.019034613068}}, {"Me", {2.8817312072}}, {"CF_vac", {1.85008701223}}}},
        Row{"gamma 1.7", "skyv_thrust_coefficient", {{"gamma", N(1.7)}, {"eps", N(10.0)}, {"pc", N(7000000.0)}, {"pa", N(0.0)}}, {{"CF", {1.56534087816}}, {"pe_pc", {0.00332794804868}}, {"Me", {5.20385701813}}, {"CF_vac", {1.56534087816}}}},
        Row{"area ratio 1", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(1.0)}, {"pc", N(1000000.0)}, {"pa", N(0.0)}}, {}, "the nozzle area ratio must be greater than 1 and at most 500"},
        Row{"area ratio above 500", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(500.5)}, {"pc", N(1000000.0)}, {"pa", N(0.0)}}, {}, "the nozzle area ratio must be greater than 1 and at most 500"},
        Row{"zero chamber pressure first", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(1.0)}, {"pc", N(0.0)}, {"pa", N(0.0)}}, {}, "the chamber pressure must be a positive number"},
        Row{"ambient equal to chamber", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(2.0)}, {"pc", N(1000000.0)}, {"pa", N(1000000.0)}}, {}, "the ambient pressure must be at least 0 and below the chamber pressure"},
        Row{"negative ambient", "skyv_thrust_coefficient", {{"gamma", N(1.4)}, {"eps", N(2.0)}, {"pc", N(1000000.0)}, {"pa", N(-1.0)}}, {}, "the ambient pressure must be at least 0 and below the chamber pressure"},
        Row{"documented overexpanded", "skyv_thrust_coefficient", {{"gamma", N(1.2)}, {"eps", N(40.0)}, {"pc", N(1000000.0)}, {"pa", N(101325.0)}}, {}, "the nozzle is so overexpanded (pe < 0.4 pa) that the flow is likely to separate; ideal thrust does not apply"},
        Row{"gamma above 1.7", "skyv_thrust_coefficient", {{"gamma", N(1.71)}, {"eps", N(2.0)}, {"pc", N(1000000.0)}, {"pa", N(0.0)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"}),
    row_name);

// This group joins the earlier pieces: F = CF pc At, mdot = pc At / c_star and Isp = F / (mdot
// g0). In the worked example pc At is 10000 N, so F = 12077.5 N and mdot = 10000 / 1630.957 =
// 6.1314 kg/s. Its ambient pressure equals the exit pressure, so no pressure thrust remains and
// Isp g0 = 200.863 * 9.80665 gives back ve. In vacuum ve and mdot stay the same and only CF, F and
// Isp rise.
class EnginePerformanceTable : public ::testing::TestWithParam<Row> {};
// The throat capability runs the same relations backwards: At = F / (CF pc), here 1000 / 1207753 =
// 0.00082798 m^2, and Ae = eps At. Equal gas, area ratio and pressures must therefore give an
// equal Isp in both directions, 200.86293645 in the worked examples and 340.747363093 in the 7 MPa
// vacuum rows, whatever the size of the engine.
TEST_P(EnginePerformanceTable, Computes) { check_row(GetParam()); }

// Several rows break more than one rule to fix which message wins. A bad gamma is reported ahead
// of a zero molar mass, a zero throat area and an area ratio of 1. An ambient pressure of 2 MPa
// over a 1 MPa chamber is reported as out of range, although the nozzle would be overexpanded as
// well. For the throat area a negative thrust is reported ahead of an area ratio of 600.
// Reordering the checks in the compute would fail these rows.
INSTANTIATE_TEST_SUITE_P(
    EnginePerformance, EnginePerformanceTable,
    ::testing::Values(
        Row{"worked example matched exit", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"At", N(0.01)}, {"eps", N(1.6875)}, {"pa", N(127804.52546295093)}}, {{"F", {12077.5276562}}, {"mdot", {6.13137046655}}, {"Isp", {200.86293645}}, {"CF", {1.20775276562}}, {"c_star", {1630.95674198}}, {"pe", {127804.525463}}, {"ve", {1969.79251574}}, {"Me", {2.0}}}},
        Row{"documented vacuum Mach 2", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"At", N(0.01)}, {"eps", N(1.6875)}, {"pa", N(0.0)}}, {{"F", {14234.2290234}}, {"mdot", {6.13137046655}}, {"Isp", {236.731317959}}, {"CF", {1.42342290234}}, {"c_star", {1630.95674198}}, {"pe", {127804.525463}}, {"ve", {1969.79251574}}, {"Me", {2.0}}}},
        Row{"documented 7 MPa", "skyv_rocket_engine_performance", {{"pc", N(7000000.0)}, {"Tc", N(3500.0)}, {"Mw", N(0.022)}, {"gamma", N(1.2)}, {"At", N(0.05)}, {"eps", N(40.0)}, {"pa", N(0.0)}}, {{"F", {659496.209843}}, {"mdot", {197.359994651}}, {"Isp", {340.747363093}}, {"CF", {1.88427488527}}, {"c_star", {1773.40904684}}, {"pe", {14611.9394711}}, {"ve", {3193.51615313}}, {"Me", {4.23940168261}}}},
        Row{"documented 10 MPa sea level", "skyv_rocket_engine_performance", {{"pc", N(10000000.0)}, {"Tc", N(3300.0)}, {"Mw", N(0.02)}, {"gamma", N(1.22)}, {"At", N(0.1)}, {"eps", N(12.0)}, {"pa", N(101325.0)}}, {{"F", {1630045.62715}}, {"mdot", {556.987977853}}, {"Isp", {298.423668013}}, {"CF", {1.63004562715}}, {"c_star", {1795.37088728}}, {"pe", {93043.6454492}}, {"ve", {2944.37818736}}, {"Me", {3.46981091881}}}},
        Row{"documented ambient above chamber", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"At", N(0.01)}, {"eps", N(40.0)}, {"pa", N(2000000.0)}}, {}, "the ambient pressure must be at least 0 and below the chamber pressure"},
        Row{"zero throat area", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"At", N(0.0)}, {"eps", N(1.6875)}, {"pa", N(0.0)}}, {}, "the throat area must be a positive number"},
        Row{"area ratio 1", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"At", N(0.01)}, {"eps", N(1.0)}, {"pa", N(0.0)}}, {}, "the nozzle area ratio must be greater than 1 and at most 500"},
        Row{"area ratio 600", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"At", N(0.01)}, {"eps", N(600.0)}, {"pa", N(0.0)}}, {}, "the nozzle area ratio must be greater than 1 and at most 500"},
        Row{"overexpanded", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"At", N(0.01)}, {"eps", N(40.0)}, {"pa", N(101325.0)}}, {}, "the nozzle is so overexpanded (pe < 0.4 pa) that the flow is likely to separate; ideal thrust does not apply"},
        Row{"half a gram per mole", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.0005)}, {"gamma", N(1.4)}, {"At", N(0.01)}, {"eps", N(1.6875)}, {"pa", N(0.0)}}, {}, "the molar mass must lie between 1 and 300 g/mol"},
        Row{"zero molar mass", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.0)}, {"gamma", N(1.4)}, {"At", N(0.01)}, {"eps", N(1.6875)}, {"pa", N(0.0)}}, {}, "the chamber pressure, chamber temperature and molar mass must be a positive number"},
        Row{"gamma first", "skyv_rocket_engine_performance", {{"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.0)}, {"gamma", N(1.04)}, {"At", N(0.0)}, {"eps", N(1.0)}, {"pa", N(0.0)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"},
        Row{"worked example", "skyv_throat_area_for_thrust", {{"F", N(1000.0)}, {"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"eps", N(1.6875)}, {"pa", N(127804.52546295093)}}, {{"At", {0.000827984028243}}, {"Ae", {0.00139722304766}}, {"mdot", {0.507667681755}}, {"Isp", {200.86293645}}}},
        Row{"documented 100 kN vacuum", "skyv_throat_area_for_thrust", {{"F", N(100000.0)}, {"pc", N(7000000.0)}, {"Tc", N(3500.0)}, {"Mw", N(0.022)}, {"gamma", N(1.2)}, {"eps", N(40.0)}, {"pa", N(0.0)}}, {{"At", {0.00758154470847}}, {"Ae", {0.303261788339}}, {"mdot", {29.9258724623}}, {"Isp", {340.747363093}}}},
        Row{"documented 2 MN sea level", "skyv_throat_area_for_thrust", {{"F", N(2000000.0)}, {"pc", N(10000000.0)}, {"Tc", N(3300.0)}, {"Mw", N(0.02)}, {"gamma", N(1.22)}, {"eps", N(15.0)}, {"pa", N(101325.0)}}, {{"At", {0.123177312594}}, {"Ae", {1.84765968891}}, {"mdot", {686.082822591}}, {"Isp", {297.257467874}}}},
        Row{"documented negative thrust", "skyv_throat_area_for_thrust", {{"F", N(-1000.0)}, {"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"eps", N(2.0)}, {"pa", N(0.0)}}, {}, "the thrust must be a positive number"},
        Row{"thrust checked before the area ratio", "skyv_throat_area_for_thrust", {{"F", N(-1000.0)}, {"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"eps", N(600.0)}, {"pa", N(0.0)}}, {}, "the thrust must be a positive number"},
        Row{"area ratio 600", "skyv_throat_area_for_thrust", {{"F", N(1000.0)}, {"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.4)}, {"eps", N(600.0)}, {"pa", N(0.0)}}, {}, "the nozzle area ratio must be greater than 1 and at most 500"},
        Row{"gamma out of range", "skyv_throat_area_for_thrust", {{"F", N(1000.0)}, {"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.8)}, {"eps", N(2.0)}, {"pa", N(0.0)}}, {}, "the ratio of specific heats gamma must lie between 1.05 and 1.7"},
        Row{"overexpanded", "skyv_throat_area_for_thrust", {{"F", N(1000.0)}, {"pc", N(1000000.0)}, {"Tc", N(3000.0)}, {"Mw", N(0.02)}, {"gamma", N(1.2)}, {"eps", N(40.0)}, {"pa", N(101325.0)}}, {}, "the nozzle is so overexpanded (pe < 0.4 pa) that the flow is likely to separate; ideal thrust does not apply"}),
    row_name);

// ---------------------------------------------------------------- cases outside the tables

TEST(RocketHelpers, ExtremeDeltaVGetsTheCapabilitysOwnAnswer) {
    // A delta-v whose mass ratio would overflow exp is refused by the limits of
    // the capabilities themselves, before exp is called.
    qn::NativeOutcome out = solve("skyv_propellant_for_delta_v", {{"dv", N(3e7)}, {"Isp", N(300.0)}, {"mf", N(1000.0)}});
    // The exponent would be 3e7 / 2941.995, about 10197, while exp of a double overflows above
    // roughly 709.8. The outcome has to be Failed with the capability's own words, not
    // Unrepresentable, which is what a numeric breakdown gives below.
    EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Failed);
    EXPECT_EQ(out.message, "the mass ratio would exceed 10000");
    // One stage is the hardest case here, because the velocity change is not divided among several
    // stages and the exponent is again about 10197.
    out = solve("skyv_identical_stages_payload", {{"n", I(1)}, {"dv", N(3e7)}, {"Isp", N(300.0)}, {"eps", N(0.1)}});
    EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Failed);
    EXPECT_EQ(out.message, "the velocity change is not reachable with this structural coefficient (eps R must be below 0.999999)");
    // A tiny delta-v: R rounds to 1, R - 1 keeps its digits (expm1).
    out = solve("skyv_identical_stages_payload", {{"n", I(1)}, {"dv", N(1e-300)}, {"Isp", N(300.0)}, {"eps", N(0.1)}});
    // An ASSERT rather than an EXPECT, because the next lines index the outputs, which would be
    // out of bounds if the call had not solved.
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
    // With lam near 2.6e303 the fraction lam / (1 + lam) rounds to exactly 1, so the written form
    // can be compared as text.
    EXPECT_EQ(qn::json_write(out.outputs[1].second), "1.0");  // payload fraction
    // For a tiny exponent R - 1 equals dv / (Isp g0), and 1 - eps R is 0.9, which gives lam = 0.9
    // * 2941.995 / 1e-300, about 2.65e303. The tolerance of 1e292 looks huge but is only about 4
    // parts in 1e12 of that. If R were rounded to 1 before the subtraction, lam would be a
    // division by zero.
    EXPECT_NEAR(*out.outputs[0].second.number_as_double(), 0.9 * 300.0 * 9.80665 / 1e-300, 1e292);  // lam
    // One so small that dv / (n Isp g0) is 0 leaves R - 1 at 0: no answer.
    out = solve("skyv_identical_stages_payload", {{"n", I(1)}, {"dv", N(5e-324)}, {"Isp", N(300.0)}, {"eps", N(0.1)}});
    // 5e-324 is the smallest positive double, and dividing it by 2941.995 underflows to 0. The
    // input passes the check for a positive number, so this is not a refusal of the input but a
    // calculation that breaks down, which the outcome reports with its cause.
    EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Unrepresentable);
    EXPECT_EQ(out.trouble, qn::NumericTrouble::ZeroDivision);
}

// ---------------------------------------------------------------- optimal staging against a direct search

// The lightest staging found without the Lagrange multiplier: the delta-v is
// shared out among the stages (x_i = c_i ln R_i, x_i >= 0, sum x_i = dv) and
// ln(m0 / m_pl) = sum ln(R_i (1 - eps_i) / (1 - R_i eps_i)), convex in the
// shares, is lowered by moving delta-v between pairs of stages (a golden-section
// search over each pair's split) until no move helps. Returns the mass ratios.
std::vector<double> staging_by_direct_search(const std::vector<double>& Isp, const std::vector<double>& eps, double dv) {
    // Both lists must have the same length, and dv must lie below the reach computed next; neither
    // is checked here. The function shares no code with the capability, which is what makes the
    // comparison meaningful.
    const std::size_t n = Isp.size();
    std::vector<double> c(n), x(n);
    double reach = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        c[i] = Isp[i] * 9.80665;
        // A stage can at best approach R = 1 / eps, where 1 - R eps becomes 0 and its mass
        // infinite. Its velocity contribution thus stays below c ln(1 / eps), and the sum of these
        // is the most the rocket could approach.
        reach += c[i] * std::log(1.0 / eps[i]);
    }
    // Each stage starts at the same fraction, dv / reach, of its own limit. This makes the shares
    // add up to dv and keeps each R below 1 / eps as long as dv is below reach. For stages of 300
    // s and 450 s with equal eps and dv = 5506 m/s the start is 2202.4 and 3303.6 m/s, in the
    // ratio of the exhaust velocities.
    for (std::size_t i = 0; i < n; ++i) x[i] = dv * c[i] * std::log(1.0 / eps[i]) / reach;  // a feasible start
    // The logarithm turns the product of the stage factors into a sum, so moving velocity between
    // two stages changes just two terms. It does not alter where the minimum lies.
    auto log_mass = [&](const std::vector<double>& shares) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            double R = std::exp(shares[i] / c[i]);
            // At or beyond this point the formula would divide by zero or take the logarithm of a
            // negative number. Returning infinity acts as a wall that the comparisons in the
            // search can handle, where NaN would make them meaningless.
            if (R * eps[i] >= 1.0) return kInf;
            // A stage that gives nothing has R = 1 and adds ln 1 = 0, so dropping it costs
            // nothing. With R = 4 and eps = 0.1 the factor is 3.6 / 0.6 = 6, the same growth per
            // stage as in the worked examples of the tables.
            sum += std::log(R * (1.0 - eps[i]) / (1.0 - R * eps[i]));
        }
        return sum;
    };
    // About 0.618. Its square equals 1 minus itself, and for that reason one of the two inner
    // points of the old interval is again an inner point of the shortened one and its value can be
    // reused.
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    // One sweep over the pairs is not enough with three or more stages, since improving one pair
    // disturbs the balance of the others. The count is an upper bound; the test at the end of the
    // sweep normally ends the loop.
    for (int sweep = 0; sweep < 500; ++sweep) {
        double before = log_mass(x);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                // The sum of the pair stays fixed while its split is searched, and so the total
                // over all stages remains dv without a separate correction.
                double total = x[i] + x[j];
                auto at = [&](double a) {
                    // Works on a copy, so that trial splits leave the current shares alone until
                    // the best one is known.
                    std::vector<double> y = x;
                    y[i] = a;
                    y[j] = total - a;
                    return log_mass(y);
                };
                // The bracket runs from "stage i gives nothing" to "stage j gives nothing", which
                // enforces shares of zero or more for both.
                double a = 0.0, b = total;
                double p = b - golden * (b - a), q = a + golden * (b - a);
                double fp = at(p), fq = at(q);
                // Each step keeps 0.618 of the interval, so a width of 1e-13 of the start takes
                // about 63 steps; 200 is a cap in case rounding stops the shrinking. If both
                // stages of the pair have already been dropped, total is 0, the condition is false
                // at once and both shares stay 0.
                for (int k = 0; k < 200 && b - a > 1e-13 * total; ++k) {
                    if (fp < fq) {
                        // The minimum lies left of q, so q becomes the right end and p the new
                        // right inner point. The order of the assignments matters: q and fq must
                        // take over the old p and fp before these are overwritten, and the new p
                        // needs the new b. Only one new evaluation is made.
                        b = q, q = p, fq = fp, p = b - golden * (b - a), fp = at(p);
                    } else {
                        // The mirror image: the left end moves up to p and the old q takes its
                        // place. Equal values also come here, which is harmless for a convex
                        // function, as its minimum then lies between the two points.
                        a = p, p = q, fp = fq, q = a + golden * (b - a), fq = at(q);
                    }
                }
                // The midpoint comes close to an end of the bracket but does not reach it, while a
                // dropped stage has its optimum exactly at the end. The loop that follows tries
                // both ends and takes one only if it is strictly lighter. Without it a dropped
                // stage would keep a tiny share instead of 0.
                double best = 0.5 * (a + b);
                for (double end : {0.0, total})
                    if (at(end) < at(best)) best = end;
                x[i] = best;
                // Computed from the same total, so if best is total this share is exactly 0 and
                // not a rounding remainder.
                x[j] = total - best;
            }
        }
        // A full sweep that lowers the logarithm by less than 1e-15 has reached the resolution of
        // a double for values of this size, and further sweeps would only shuffle rounding errors.
        if (before - log_mass(x) < 1e-15) break;
    }
    std::vector<double> R(n);
    // A share of exactly 0 gives exp(0) = 1 exactly, the same value the capability reports for a
    // stage it leaves out.
    for (std::size_t i = 0; i < n; ++i) R[i] = std::exp(x[i] / c[i]);
    return R;
}

// Compares the capability with the search above on designs with no stage dropped and with one, two
// and three dropped. Each design is checked for total mass, mass ratios, the list of dropped
// stages and the presence of the note.
TEST(OptimalStaging, AgreesWithADirectSearchWithAndWithoutDroppedStages) {
    struct Design {
        std::vector<double> Isp, eps;
        double dv;
        std::vector<int> dropped;  // stage numbers from 1, bottom first
    };
    // The first two designs are the same stages in opposite order and drop stage 1 and stage 2
    // respectively, so leaving out a stage depends on its quality and not on its position. In
    // both, the 300 s stage is the one that goes. The later designs drop the lower stages, which
    // have the lower specific impulses, except where dv is high enough for all of them to be worth
    // their structure.
    const Design designs[] = {
        {{300, 450}, {0.1, 0.1}, 5506.0, {1}},
        {{450, 300}, {0.1, 0.1}, 5506.0, {2}},
        {{290, 340}, {0.06, 0.1}, 7500.0, {}},
        {{300, 350, 450}, {0.08, 0.1, 0.12}, 9000.0, {}},
        {{250, 300, 350, 450}, {0.1, 0.08, 0.1, 0.12}, 7000.0, {1, 2}},
        {{200, 260, 300, 340, 450}, {0.15, 0.1, 0.1, 0.1, 0.12}, 6000.0, {1, 2, 3}},
        {{300, 320, 340, 360, 380}, {0.1, 0.1, 0.1, 0.1, 0.1}, 14000.0, {}},
    };
    const double m_pl = 1000.0;
    for (const Design& d : designs) {
        // Names the design in a failure report, which would otherwise show the same source line
        // for each pass of the loop.
        SCOPED_TRACE(::testing::PrintToString(d.Isp) + " " + std::to_string(d.dv));
        qn::NativeOutcome out = solve("skyv_optimal_staging", {{"Isp", V(d.Isp)}, {"eps", V(d.eps)}, {"dv", N(d.dv)}, {"m_pl", N(m_pl)}});
        // Stops here on a refusal and prints its message, because the outputs are indexed by
        // position below: 0 is m0, 2 the mass ratios, 3 the stage masses and 4, if present, the
        // note.
        ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
        EXPECT_EQ(out.residual, 0.0);
        std::vector<double> R = numbers(out.outputs[2].second);
        std::vector<double> masses = numbers(out.outputs[3].second);
        std::vector<double> direct = staging_by_direct_search(d.Isp, d.eps, d.dv);
        double m_direct = m_pl;
        // Goes from the top stage down, since a stage's mass follows from the load it carries.
        // Solving R = (m + s) / (m + eps s) for the stage mass s gives m (R - 1) / (1 - R eps).
        // For the first design only the upper stage works: R = 3.48225 gives 1000 * 2.48225 /
        // 0.651775 = 3808.45 kg. Writing the test as i-- > 0 lets the unsigned index stop after 0
        // instead of wrapping round.
        for (std::size_t i = direct.size(); i-- > 0;)
            m_direct += m_direct * (direct[i] - 1.0) / (1.0 - direct[i] * d.eps[i]);
        // The total mass is held to 1e-9 but the ratios further down only to 1e-5. At a minimum
        // the mass hardly reacts to a small shift between stages, so a search that compares masses
        // finds the mass far more sharply than the split.
        EXPECT_NEAR(*out.outputs[0].second.number_as_double() / m_direct, 1.0, 1e-9);
        // Guards the indexing in the loop, which runs over R but also reads direct and masses.
        ASSERT_EQ(R.size(), d.Isp.size());
        std::vector<int> dropped;
        for (std::size_t i = 0; i < R.size(); ++i) {
            EXPECT_NEAR(R[i], direct[i], 1e-5 * direct[i]) << "stage " << i + 1;
            // An exact comparison on purpose: a dropped stage must be reported as 1 and 0, not as
            // something close to them. A ratio such as 1.0000001 would leave the stage out of this
            // list and fail the comparison with d.dropped.
            if (R[i] == 1.0) {
                dropped.push_back(static_cast<int>(i) + 1);
                EXPECT_EQ(masses[i], 0.0);
            }
        }
        EXPECT_EQ(dropped, d.dropped);
        // The note is an extra fifth output that exists only when a stage is left out. Testing the
        // size first keeps the index valid, and the next line demands the note exactly when the
        // design expects a dropped stage, so a superfluous note fails as well.
        const bool noted = out.outputs.size() == 5 && out.outputs[4].first == "note";
        EXPECT_EQ(noted, !d.dropped.empty());
        // Both designs with one dropped stage have two stages, hence the singular "the remaining
        // stage gives" in the expected text.
        if (noted && d.dropped.size() == 1) {
            EXPECT_EQ(out.outputs[4].second.text(), "The lightest design leaves out stage " + std::to_string(d.dropped[0]) +
                                                        ": its mass ratio is 1 and its stage mass 0; the remaining "
                                                        "stage gives the whole delta-v.");
        }
        // Five stages minus three leaves two, so this text uses the plural, along with a list that
        // joins its last number with "and". The single design with three dropped stages loses
        // numbers 1, 2 and 3, which is why they can be written out.
        if (noted && d.dropped.size() == 3) {
            EXPECT_EQ(out.outputs[4].second.text(),
                      "The lightest design leaves out stages 1, 2 and 3: their mass ratios are 1 and their stage masses "
                      "0; the remaining stages give the whole delta-v.");
        }
    }
}

// Ties two outputs of one call together instead of comparing each with a stored number.
TEST(RocketHelpers, VacuumThrustCoefficientIsAboveTheAmbientOneByTheAmbientRatio) {
    qn::NativeOutcome out = solve("skyv_thrust_coefficient",
                                  {{"gamma", N(1.25)}, {"eps", N(12.0)}, {"pc", N(1e7)}, {"pa", N(101325.0)}});
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
    double cf = *out.outputs[0].second.number_as_double();
    double cf_vac = *out.outputs[3].second.number_as_double();
    // The expected gap is 0.0101325 * 12 = 0.12159. Outputs carry 12 significant digits, so each
    // coefficient may be off by up to 5e-12, and the tolerance allows for both.
    EXPECT_NEAR(cf_vac - cf, 101325.0 / 1e7 * 12.0, 1e-11);
}

TEST(RocketHelpers, ExitPressureOfExactlyFortyPercentOfAmbientPasses) {
    // This nozzle's exit pressure is 14611.93947105129 Pa; 0.4 times the first
    // ambient pressure gives exactly that, the next double above does not.
    const double at_limit = 36529.84867762822;
    // The limit is inclusive: the refusal applies to pe below 0.4 pa, so equality passes. The two
    // constants have to stay neighbouring doubles; a wider gap would still pass but would no
    // longer show on which side equality falls.
    const double above = 36529.84867762823;
    qn::NativeOutcome on = solve("skyv_thrust_coefficient", {{"gamma", N(1.2)}, {"eps", N(40.0)}, {"pc", N(7e6)}, {"pa", N(at_limit)}});
    ASSERT_EQ(on.kind, qn::NativeOutcome::Kind::Solved) << on.message;
    // Compared without a tolerance, which works because the output is already rounded to 12
    // significant digits. The value is the vacuum coefficient 1.88427 less 40 * 36529.85 / 7e6,
    // about 0.20874.
    EXPECT_EQ(*on.outputs[0].second.number_as_double(), 1.67553289282);
    qn::NativeOutcome off = solve("skyv_thrust_coefficient", {{"gamma", N(1.2)}, {"eps", N(40.0)}, {"pc", N(7e6)}, {"pa", N(above)}});
    EXPECT_EQ(off.kind, qn::NativeOutcome::Kind::Failed);
}

// ---------------------------------------------------------------- through the engine's JSON entry

qn::Json run(const std::string& request) {
    // Sends one request through the whole chain, text in and text out, so unit parsing, input
    // bounds and the formatting of the reply are tested together. A reply that is not JSON records
    // a failure that shows the raw text and yields an empty value, which lets the calling test run
    // on to its own checks.
    std::string reply = qn::run_json(model_record(), request);
    auto r = qn::json_parse(reply);
    EXPECT_TRUE(r.ok()) << reply;
    return r.ok() ? *r : qn::Json();
}

std::string repeat(const std::string& item, int n) {
    std::string out;
    // The brackets around the conditional are needed, since + binds more tightly than ?: and would
    // otherwise join the item to the empty string only. repeat("300", 3) gives "300, 300, 300",
    // the form in which the requests write a list.
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + item;
    return out;
}

// Runs one count past the limit so that both the last accepted and the first refused number of
// stages are covered.
TEST(RocketRequests, MultistageTakesOneToEightStages) {
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        std::string m0, mf;
        for (int i = 0; i < n; ++i) {
            // Stage i starts at 8000 - 800 i and burns 100 kg, so the next ignition mass (7200) is
            // always below the previous burnout mass (7900) and the masses stay positive even for
            // the ninth stage (1600 and 1500). The number of entries is then the only thing that
            // can be wrong.
            m0 += (i ? ", " : "") + std::to_string(8000 - 800 * i);
            mf += (i ? ", " : "") + std::to_string(7900 - 800 * i);
        }
        qn::Json r = run(R"({"key":"skyv_multistage_delta_v","inputs":{"Isp":")" + repeat("300", n) + R"(","m0":")" + m0 +
                         R"(","mf":")" + mf + R"("}})");
        if (n <= 8) {
            EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
        } else {
            EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT");
            // All three lists have nine entries here, and the message names the first of them. It
            // comes from the bounds of the inputs, before the compute with its own wording is
            // reached.
            EXPECT_EQ(r["message"].text(), "Isp: allows at most 8 entries, got 9.");
        }
    }
}

// The example of the report: stages of 300 s and 450 s, dv 5506 m/s, before
// refused for want of a root, now the lightest design without a first stage.
TEST(OptimalStaging, ReportedExampleDropsTheFirstStage) {
    // Without the first stage the second needs R = exp(5506 / (450 * 9.80665)) = 3.48225 and
    // weighs 3808.45 kg, which with the payload makes the 4808.45 kg expected below.
    qn::Json r = run(R"({"key":"skyv_optimal_staging","inputs":{"Isp":"300, 450","eps":"0.1, 0.1","dv":"5506 m/s","m_pl":"1000 kg"}})");
    ASSERT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    // Comparing the written text also fixes the order of the outputs, their units, the rounding to
    // 12 digits, and that the dropped stage appears as 1.0 and 0.0.
    EXPECT_EQ(qn::json_write(r["values"]),
              R"([["m0",4808.4520748,"kg"],["payload_fraction",0.207967134629,""],["R",[1.0,3.48225278891],""],)"
              R"(["stage_mass",[0.0,3808.4520748],""],["note","The lightest design leaves out stage 1: its mass ratio )"
              R"(is 1 and its stage mass 0; the remaining stage gives the whole delta-v.",""]])");
}

TEST(RocketRequests, OptimalStagingTakesTwoToFiveStages) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // 9 km/s is within reach of two stages of 300 s and eps 0.1, whose limit is about 13.5
        // km/s, so the counts 2 to 5 must solve. It also uses km/s and tonnes, which have to be
        // converted on the way in.
        qn::Json r = run(R"({"key":"skyv_optimal_staging","inputs":{"Isp":")" + repeat("300", n) + R"(","eps":")" +
                         repeat("0.1", n) + R"(","dv":"9 km/s","m_pl":"1 t"}})");
        if (n == 1) {
            // One stage could not reach 9 km/s in any case, its limit being about 6.8 km/s, but
            // the expected message shows that the count is refused first. The compute's wording
            // for the same fault, "give 2 to 5 stages", is covered by the table.
            EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT");
            EXPECT_EQ(r["message"].text(), "Isp: needs at least 2 entries, got 1.");
        } else if (n <= 5) {
            EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
        } else {
            EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT");
            EXPECT_EQ(r["message"].text(), "Isp: allows at most 5 entries, got 6.");
        }
    }
}

TEST(RocketRequests, IdenticalStagesTakeOneToSix) {
    for (int n = 0; n <= 7; ++n) {
        SCOPED_TRACE(n);
        // Here n goes in as a JSON number, unlike the lists, which are text. 6 km/s at 350 s is
        // within reach of a single stage, with R = exp(6000 / 3432.33) = 5.74 and eps R = 0.574,
        // so the counts 1 to 6 all solve and only the bounds on n can refuse.
        qn::Json r = run(R"({"key":"skyv_identical_stages_payload","inputs":{"n":)" + std::to_string(n) +
                         R"(,"dv":"6 km/s","Isp":"350 s","eps":0.1}})");
        if (n == 0) {
            // The bounds of an integer input are reported with the name of the input and the value
            // received, unlike the table row for 0 stages, which sees the compute's "the number of
            // stages must be 1 to 6".
            EXPECT_EQ(r["message"].text(), "n: must be at least 1, got 0.");
        } else if (n == 7) {
            EXPECT_EQ(r["message"].text(), "n: must be at most 6, got 7.");
        } else {
            EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
        }
    }
}

// One request with the outcome it must produce. The strings are literals, so the plain pointers
// stay valid for the whole test.
struct Documented {
    const char* request;
    const char* outcome;
    const char* message;  // checked when not null
};

// A refusal by the compute arrives with the title of the capability in front and a full stop
// behind; the text between is the one the tables expect. An absent required input gives
// NEEDS_INPUT, whereas an incomplete group of optional ones, such as an exit pressure alone for
// skyv_rocket_thrust, is INVALID_INPUT. For skyv_throat_area_for_thrust the ambient pressure is
// required: vacuum must be stated as "0 Pa", and leaving it out asks for input.
TEST(RocketRequests, DocumentedQuestions) {
    const Documented cases[] = {
        {R"({"key":"skyv_rocket_delta_v","inputs":{"Isp":"450 s","m0":"120 t","mf":"30 t"}})", "SOLVED", nullptr},
        {R"({"key":"skyv_rocket_delta_v","inputs":{"Isp":"300 s","m0":"1000 kg","mf":"2000 kg"}})", "INVALID_INPUT",
         "Rocket delta-v from specific impulse (Tsiolkovsky): the final (burnout) mass must be smaller than the initial mass."},
        {R"({"key":"skyv_rocket_delta_v","inputs":{"Isp":"300 s","m0":"1000 kg"}})", "NEEDS_INPUT", nullptr},
        {R"({"key":"skyv_propellant_for_delta_v","inputs":{"dv":"-3 km/s","Isp":"300 s","mf":"1000 kg"}})", "INVALID_INPUT",
         "Propellant mass for a required delta-v: the velocity change and the burnout mass must be a positive number."},
        {R"({"key":"skyv_multistage_delta_v","inputs":{"Isp":"300, 300","m0":"1000, 2000","mf":"500, 100"}})", "INVALID_INPUT",
         "Delta-v of a multistage rocket: stage 2: its ignition mass must be below the burnout mass of stage 1 (a stage is dropped)."},
        {R"({"key":"skyv_identical_stages_payload","inputs":{"n":1,"dv":"20 km/s","Isp":"300 s","eps":0.1}})", "INVALID_INPUT",
         "Payload fraction of a rocket with identical stages: the velocity change is not reachable with this structural "
         "coefficient (eps R must be below 0.999999)."},
        {R"({"key":"skyv_optimal_staging","inputs":{"Isp":"300, 300","eps":"0.1, 0.1","dv":"20 km/s","m_pl":"1000 kg"}})",
         "INVALID_INPUT", "Optimal staging of a multistage rocket: the delta-v is not reachable with these stages."},
        {R"({"key":"skyv_delta_v_gravity_loss","inputs":{"Isp":"250 s","m0":"500 kg","mf":"200 kg","tb":"30 s","g":"1.62 m/s^2"}})",
         "SOLVED", nullptr},
        {R"({"key":"skyv_vertical_rocket_trajectory","inputs":{"Isp":"300 s","m0":"1000 kg","mf":"400 kg","tb":"1000 s"}})",
         "INVALID_INPUT",
         "Burnout height and apogee of a vertical rocket: the thrust must exceed the initial weight (thrust-to-weight above 1.001)."},
        {R"({"key":"skyv_rocket_thrust","inputs":{"mdot":"250 kg/s","ve":"3000 m/s","pe":"70 kPa"}})", "INVALID_INPUT",
         "Rocket thrust and specific impulse from mass flow and exhaust velocity: give the exit pressure, ambient pressure and "
         "exit area together (or none of them)."},
        {R"({"key":"skyv_rocket_thrust","inputs":{"mdot":"250 kg/s"}})", "NEEDS_INPUT", nullptr},
        {R"({"key":"skyv_characteristic_velocity","inputs":{"Tc":"3200 K","Mw":"13.5 kg/kmol","gamma":1.25}})", "SOLVED", nullptr},
        {R"({"key":"skyv_characteristic_velocity","inputs":{"Tc":"3000 K","Mw":"20 g/mol","gamma":2.5}})", "INVALID_INPUT",
         "Characteristic velocity c* of a rocket propellant: the ratio of specific heats gamma must lie between 1.05 and 1.7."},
        {R"({"key":"skyv_ideal_exhaust_velocity","inputs":{"Tc":"3000 K","Mw":"20 g/mol","gamma":1.2,"pc":"1 MPa","pe":"2 MPa"}})",
         "INVALID_INPUT",
         "Ideal rocket exhaust velocity: the exit pressure must be at least 0 and below the chamber pressure."},
        {R"({"key":"skyv_optimum_area_ratio","inputs":{"gamma":1.2,"pc":"100 kPa","pa":"100 kPa"}})", "INVALID_INPUT",
         "Optimum nozzle area ratio: the chamber-to-ambient pressure ratio must lie between 2 and 1e6."},
        {R"({"key":"skyv_thrust_coefficient","inputs":{"gamma":1.2,"eps":40,"pc":"1 MPa","pa":"101325 Pa"}})", "INVALID_INPUT",
         "Nozzle thrust coefficient: the nozzle is so overexpanded (pe < 0.4 pa) that the flow is likely to separate; ideal "
         "thrust does not apply."},
        {R"({"key":"skyv_rocket_engine_performance","inputs":{"pc":"1 MPa","Tc":"3000 K","Mw":"20 g/mol","gamma":1.2,"At":"0.01 m^2","eps":40,"pa":"2 MPa"}})",
         "INVALID_INPUT",
         "Ideal rocket engine performance: the ambient pressure must be at least 0 and below the chamber pressure."},
        {R"({"key":"skyv_throat_area_for_thrust","inputs":{"F":"2 MN","pc":"10 MPa","Tc":"3300 K","Mw":"20 g/mol","gamma":1.22,"eps":15,"pa":"101.325 kPa"}})",
         "SOLVED", nullptr},
        {R"({"key":"skyv_throat_area_for_thrust","inputs":{"F":"-1 kN","pc":"1 MPa","Tc":"3000 K","Mw":"20 g/mol","gamma":1.4,"eps":2,"pa":"0 Pa"}})",
         "INVALID_INPUT", "Throat area of a rocket engine for a required thrust: the thrust must be a positive number."},
        {R"({"key":"skyv_throat_area_for_thrust","inputs":{"F":"1 kN","pc":"1 MPa","Tc":"3000 K","Mw":"20 g/mol","gamma":1.4,"eps":2}})",
         "NEEDS_INPUT", nullptr},
    };
    for (const Documented& c : cases) {
        // Puts the request text into a failure report, since the cases have no names of their own.
        SCOPED_TRACE(c.request);
        qn::Json r = run(c.request);
        EXPECT_EQ(r["outcome"].text(), c.outcome) << qn::json_write(r);
        // The null test has to come first: these cases leave the message open, and comparing a
        // string with a null pointer is undefined.
        if (c.message) {
            EXPECT_EQ(r["message"].text(), c.message);
        }
    }
}

TEST(RocketRequests, TonnesAndKilonewtonsReachTheComputeInSiUnits) {
    qn::Json r = run(R"({"key":"skyv_rocket_delta_v","inputs":{"Isp":"450 s","m0":"120 t","mf":"30 t"}})");
    ASSERT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    // The result is 450 * 9.80665 * ln 4 = 6117.70661841 m/s. The whole list of values is compared
    // as text, so an additional output, another unit or different rounding would fail.
    EXPECT_EQ(qn::json_write(r["values"]), R"([["dv",6117.70661841,"m/s"]])");
}

}  // namespace
}  // namespace skyvane::testing
