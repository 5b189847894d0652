// Numeric health of every capability through the engine's JSON entry: each
// number input in turn at its allowed bounds, one double beyond and within
// them, and at extreme magnitudes (1e300, 1e-300, 5e-324 and the first two
// negated), the other inputs those of the capability's structured example. No reply may be a solved answer without a finite value,
// an internal error, or a bare runtime text; a value inside a declared range is
// answered or refused by the capability's own message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"
#include "skyvane.h"

namespace {

// Radians in one degree (pi / 180), so that the tables can write 15 * kDeg for an angle given in
// degrees while the request still carries SI values.
constexpr double kDeg = 0.017453292519943295;
// Stands in for the missing second end of a one-sided bound, giving nextafter a direction to step
// in.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The declared limits of the number inputs, in SI units (angles in radians).
// Two values: a range, both ends given. One value: a one-sided bound (a
// quantity that must be positive, or at least zero). Inputs not listed take
// any value, or a range that depends on the other inputs.
struct Limits {
    // Has to equal the procedure's key character for character, because the test finds an entry
    // through a map filled from this field.
    const char* key;
    // Each pair is an input symbol and its limits. The length of the vector carries meaning: two
    // values switch on the stricter check for inside probes, one value does not.
    std::vector<std::pair<const char*, std::vector<double>>> inputs;
};

// Serves h and hp alike, so a change here moves the probes of every entry that names it.
const std::vector<double> kIsaHeight = {-1000.0, 47000.0};
// Bounds T in the altitude, airspeed and total-temperature entries. The T of other entries, such
// as hover, climb and take-off, takes kPositive instead, so the symbol alone does not decide the
// range.
const std::vector<double> kOat = {150.0, 350.0};
// The lower end stays above 1, where gas relations that divide by gamma - 1 break down.
const std::vector<double> kGamma = {1.05, 1.7};
// One value makes this a one-sided bound: 0 and 5e-324 are both tried, yet neither counts as
// inside, since 0 itself may rightly be refused.
const std::vector<double> kPositive = {0.0};
const std::vector<double> kCD0 = {0.002, 0.2};
const std::vector<double> kAR = {1.0, 50.0};
const std::vector<double> kOswald = {0.3, 1.0};
const std::vector<double> kIsp = {1.0, 10000.0};
// For the c of the jet entries; the propeller entries use the same symbol with kPsfc, whose range
// lies two decades lower.
const std::vector<double> kTsfc = {1e-7, 1e-3};
const std::vector<double> kPsfc = {1e-9, 1e-5};
const std::vector<double> kLD = {1.0, 60.0};
const std::vector<double> kEta = {0.1, 1.0};
const std::vector<double> kMw = {0.001, 0.3};
const std::vector<double> kOrbit = {1e5, 1e9};
// Ends a decade below kOrbit; the J2 entries for nodal regression and apsidal rotation use it for
// both hp and ha.
const std::vector<double> kJ2Orbit = {1e5, 1e8};
const std::vector<double> kNozzleEps = {1.0, 500.0};
// Mach 1 counts as inside the range, so the limiting case of a vanishing shock must be answered or
// refused in the capability's own words. The maximum deflection entry starts at 1.01 instead.
const std::vector<double> kUpstreamMach = {1.0, 20.0};

// Filled at start-up with copies of the shared vectors, which are constructed first because they
// are defined above it in the same file. An input may be left out of its entry: it is then still
// tried at the five extreme magnitudes, but at no bounds.
const Limits kLimits[] = {
    {"skyv_isa_properties", {{"h", kIsaHeight}}},
    {"skyv_pressure_altitude", {{"p", {115.85111376529373, 113931.16143967435}}}},
    {"skyv_geopotential_altitude", {{"h", {0.0, 1e6}}}},
    {"skyv_density_altitude", {{"hp", kIsaHeight}, {"T", kOat}}},
    {"skyv_flight_condition", {{"V", kPositive}, {"h", kIsaHeight}, {"L", kPositive}}},
    {"skyv_true_airspeed_from_calibrated", {{"CAS", {0.0, 340.2941077869353}}, {"hp", kIsaHeight}, {"T", kOat}}},
    {"skyv_calibrated_airspeed", {{"V", kPositive}, {"hp", kIsaHeight}, {"T", kOat}}},
    {"skyv_total_temperature", {{"V", kPositive}, {"T", kOat}}},
    {"skyv_mach_from_pitot", {{"p", kPositive}, {"pt", kPositive}, {"gamma", kGamma}}},
    {"skyv_naca4_thin_airfoil", {{"m", {0.0, 0.095}}, {"p", {0.05, 0.95}}, {"alpha", {-15 * kDeg, 15 * kDeg}}}},
    {"skyv_critical_mach", {{"Cp0", {-3.0, -0.01}}}},
    {"skyv_elliptic_wing_lifting_line", {{"AR", {2.0, 40.0}}, {"alpha", {-15 * kDeg, 15 * kDeg}}, {"a0", {3.0, 7.5}}}},
    {"skyv_neutral_point",
     {{"h_ac", {-1.0, 2.0}}, {"a_w", {0.5, 8.0}}, {"a_t", {0.5, 8.0}}, {"St_S", {0.01, 1.0}}, {"lt_c", {0.5, 15.0}},
      {"deps", {0.0, 0.9}}, {"h_cg", {-1.0, 2.0}}, {"eta_t", {0.5, 1.2}}}},
    {"skyv_actuator_disk_hover", {{"T", kPositive}, {"D", kPositive}, {"rho", kPositive}}},
    {"skyv_actuator_disk_forward", {{"T", kPositive}, {"V", kPositive}, {"D", kPositive}, {"rho", kPositive}}},
    {"skyv_wing_loading", {{"W", kPositive}, {"S", kPositive}}},
    {"skyv_level_flight_lift_coefficient", {{"W", kPositive}, {"S", kPositive}, {"V", kPositive}, {"h", kIsaHeight}}},
    {"skyv_stall_speed", {{"W", kPositive}, {"S", kPositive}, {"CLmax", {0.5, 5.0}}, {"h", kIsaHeight}}},
    {"skyv_level_turn_load_factor", {{"V", kPositive}, {"n", {1.0002, 11.5}}, {"g", kPositive}}},
    {"skyv_level_turn_bank", {{"V", kPositive}, {"phi", {1 * kDeg, 85 * kDeg}}, {"g", kPositive}}},
    {"skyv_max_rate_of_climb_jet",
     {{"W", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"T", kPositive}, {"CD0", kCD0}, {"AR", kAR}, {"e", kOswald}}},
    {"skyv_max_climb_angle_jet",
     {{"W", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"T", kPositive}, {"CD0", kCD0}, {"AR", kAR}, {"e", kOswald}}},
    {"skyv_max_rate_of_climb_prop",
     {{"W", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"P", kPositive}, {"eta", kEta}, {"CD0", kCD0}, {"AR", kAR},
      {"e", kOswald}}},
    {"skyv_time_to_climb", {{"RC0", kPositive}, {"Hc", kPositive}, {"h1", {0.0}}}},
    {"skyv_service_ceiling_jet",
     {{"W", kPositive}, {"S", kPositive}, {"T0", kPositive}, {"CD0", kCD0}, {"AR", kAR}, {"e", kOswald}, {"RCs", kPositive}}},
    {"skyv_min_drag_power_speeds",
     {{"W", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"CD0", kCD0}, {"AR", kAR}, {"e", kOswald}}},
    {"skyv_prop_endurance_constant_altitude",
     {{"eta", kEta}, {"c", kPsfc}, {"CL", {0.05, 3.0}}, {"CD", {0.003, 0.5}}, {"S", kPositive}, {"h", kIsaHeight},
      {"W0", kPositive}, {"W1", kPositive}}},
    {"skyv_takeoff_ground_roll",
     {{"W", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"T", kPositive}, {"mu", {0.0, 0.8}}, {"CL", {0.0, 3.0}},
      {"CD", {0.005, 1.0}}, {"VLO", kPositive}}},
    {"skyv_landing_ground_roll",
     {{"W", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"VTD", kPositive}, {"mu", {0.0, 0.8}}, {"CL", {0.0, 3.0}},
      {"CD", {0.005, 1.0}}, {"Tr", {0.0}}}},
    {"skyv_wind_triangle",
     {{"TAS", kPositive}, {"course", {0.0, 2 * M_PI}}, {"wind_from", {0.0, 2 * M_PI}}, {"wind_speed", {0.0}}}},
    {"skyv_breguet_range_prop", {{"eta", kEta}, {"c", kPsfc}, {"LD", kLD}, {"W0", kPositive}, {"W1", kPositive}}},
    {"skyv_breguet_range_jet", {{"V", kPositive}, {"c", kTsfc}, {"LD", kLD}, {"W0", kPositive}, {"W1", kPositive}}},
    {"skyv_breguet_endurance_jet", {{"c", kTsfc}, {"LD", kLD}, {"W0", kPositive}, {"W1", kPositive}}},
    {"skyv_induced_drag",
     {{"W", kPositive}, {"S", kPositive}, {"V", kPositive}, {"h", kIsaHeight}, {"AR", kAR}, {"e", kOswald}}},
    {"skyv_drag_polar_optimum", {{"CD0", kCD0}, {"AR", kAR}, {"e", kOswald}}},
    {"skyv_glide_range", {{"dh", kPositive}, {"LD", {0.0, 100.0}}, {"V", kPositive}}},
    {"skyv_jet_range_constant_altitude",
     {{"W0", kPositive}, {"W1", kPositive}, {"S", kPositive}, {"h", kIsaHeight}, {"CL", {0.05, 3.0}},
      {"CD", {0.003, 0.5}}, {"c", kTsfc}}},
    {"skyv_jet_fuel_for_range", {{"R", kPositive}, {"V", kPositive}, {"c", kTsfc}, {"LD", kLD}, {"W0", kPositive}}},
    {"skyv_absolute_ceiling_jet",
     {{"W", kPositive}, {"S", kPositive}, {"T0", kPositive}, {"CD0", kCD0}, {"AR", kAR}, {"e", kOswald}}},
    {"skyv_fanno_flow", {{"M", {0.05, 10.0}}, {"gamma", kGamma}}},
    {"skyv_rayleigh_flow", {{"M", {0.05, 10.0}}, {"gamma", kGamma}}},
    {"skyv_isentropic_flow", {{"M", {0.01, 10.0}}, {"gamma", kGamma}}},
    {"skyv_mach_from_pressure_ratio", {{"pr", {1.0, 1e6}}, {"gamma", kGamma}}},
    {"skyv_mach_from_area_ratio", {{"ar", {1.0, 10000.0}}, {"gamma", kGamma}}},
    {"skyv_normal_shock", {{"M1", kUpstreamMach}, {"gamma", kGamma}}},
    {"skyv_normal_shock_from_pressure_ratio", {{"p21", {1.0, 500.0}}, {"gamma", kGamma}}},
    {"skyv_nozzle_normal_shock", {{"pc", kPositive}, {"pb", kPositive}, {"eps", {1.05, 100.0}}, {"gamma", kGamma}}},
    {"skyv_oblique_shock", {{"M1", kUpstreamMach}, {"theta", {0.0}}, {"gamma", kGamma}}},
    {"skyv_oblique_shock_from_wave_angle", {{"M1", kUpstreamMach}, {"beta", {M_PI / 2}}, {"gamma", kGamma}}},
    {"skyv_max_deflection_angle", {{"M1", {1.01, 20.0}}, {"gamma", kGamma}}},
    {"skyv_prandtl_meyer", {{"M", {1.0, 50.0}}, {"gamma", kGamma}}},
    {"skyv_mach_from_prandtl_meyer", {{"nu", {0.0}}, {"gamma", kGamma}}},
    {"skyv_expansion_fan", {{"M1", kUpstreamMach}, {"theta", {0.0, M_PI / 2}}, {"gamma", kGamma}}},
    {"skyv_choked_mass_flow", {{"p0", kPositive}, {"T0", kPositive}, {"A", kPositive}, {"gamma", kGamma}, {"R", kPositive}}},
    {"skyv_rocket_delta_v", {{"Isp", kIsp}, {"m0", kPositive}, {"mf", kPositive}}},
    {"skyv_propellant_for_delta_v", {{"dv", kPositive}, {"Isp", kIsp}, {"mf", kPositive}}},
    {"skyv_identical_stages_payload", {{"n", {1.0, 6.0}}, {"dv", kPositive}, {"Isp", kIsp}, {"eps", {0.01, 0.5}}}},
    {"skyv_optimal_staging", {{"dv", kPositive}, {"m_pl", kPositive}}},
    {"skyv_vertical_rocket_trajectory",
     {{"Isp", kIsp}, {"m0", kPositive}, {"mf", kPositive}, {"tb", kPositive}, {"g", kPositive}}},
    {"skyv_delta_v_gravity_loss",
     {{"Isp", kIsp}, {"m0", kPositive}, {"mf", kPositive}, {"tb", kPositive}, {"g", kPositive}}},
    {"skyv_rocket_thrust", {{"mdot", kPositive}, {"ve", kPositive}}},
    {"skyv_characteristic_velocity", {{"Tc", kPositive}, {"Mw", kMw}, {"gamma", kGamma}}},
    {"skyv_ideal_exhaust_velocity", {{"Tc", kPositive}, {"Mw", kMw}, {"gamma", kGamma}, {"pc", kPositive}, {"pe", {0.0}}}},
    {"skyv_optimum_area_ratio", {{"gamma", kGamma}, {"pc", kPositive}, {"pa", kPositive}}},
    {"skyv_thrust_coefficient", {{"gamma", kGamma}, {"eps", kNozzleEps}, {"pc", kPositive}, {"pa", {0.0}}}},
    {"skyv_rocket_engine_performance",
     {{"pc", kPositive}, {"Tc", kPositive}, {"Mw", kMw}, {"gamma", kGamma}, {"At", kPositive}, {"eps", kNozzleEps},
      {"pa", {0.0}}}},
    {"skyv_throat_area_for_thrust",
     {{"F", kPositive}, {"pc", kPositive}, {"Tc", kPositive}, {"Mw", kMw}, {"gamma", kGamma}, {"eps", kNozzleEps},
      {"pa", {0.0}}}},
    {"skyv_circular_orbit", {{"h", kOrbit}}},
    {"skyv_altitude_for_period", {{"T", kPositive}}},
    {"skyv_escape_speed", {{"h", {0.0, 1e9}}}},
    {"skyv_bielliptic_transfer", {{"h1", kOrbit}, {"h2", kOrbit}, {"hb", kOrbit}}},
    {"skyv_satellite_coverage", {{"h", kOrbit}, {"eps_min", {0.0, 80 * kDeg}}}},
    {"skyv_j2_nodal_regression", {{"hp", kJ2Orbit}, {"i", {1 * kDeg, 179 * kDeg}}, {"ha", kJ2Orbit}}},
    {"skyv_j2_apsidal_rotation", {{"hp", kJ2Orbit}, {"ha", kJ2Orbit}, {"i", {1 * kDeg, 179 * kDeg}}}},
    {"skyv_sun_synchronous_inclination", {{"h", {1e5, 6e6}}}},
    {"skyv_lambert_problem", {{"tof", kPositive}}},
    {"skyv_ballistic_coefficient", {{"m", kPositive}, {"CD", {0.0, 5.0}}, {"A", kPositive}}},
    {"skyv_ballistic_entry_velocity",
     {{"m", kPositive}, {"CD", kPositive}, {"A", kPositive}, {"VE", kPositive}, {"gamma_e", {2 * kDeg, 90 * kDeg}},
      {"h", {0.0}}, {"H", kPositive}, {"rho0", kPositive}}},
    {"skyv_ballistic_entry_peak_deceleration",
     {{"m", kPositive}, {"CD", kPositive}, {"A", kPositive}, {"VE", kPositive}, {"gamma_e", {2 * kDeg, 90 * kDeg}},
      {"H", kPositive}, {"rho0", kPositive}}},
};

// The inputs of a structured example, solve('key', a=1, b='2 m', c=[1.0, 2.0]):
// a quoted value as a JSON string, a list as the text of its elements (as a
// user types a vector), a bare value as the number it writes.
std::vector<std::pair<std::string, qn::Json>> example_inputs(const std::string& example) {
    // Group 1 is the name, 2 a quoted value, 3 the inside of a list, 4 a bare value. The bare form
    // must stay last: it would also match a quote or bracket and cut the value at its first comma.
    // Static, so the pattern is compiled once and not for each procedure.
    static const std::regex arg(R"((\w+)=(?:'([^']*)'|\[([^\]]*)\]|([^,)]+)))");
    std::vector<std::pair<std::string, qn::Json>> out;
    // The first comma ends the key, so the search for name=value pairs starts there. From
    // solve('k', a=1, b='2 m', c=[1.0, 2.0]) come a as the number 1, b as the string "2 m" and c
    // as the string "1.0, 2.0".
    size_t first = example.find(',');
    // An example with a key alone gives an empty list, which the calling test treats as a failure.
    if (first == std::string::npos) return out;
    for (std::sregex_iterator it(example.begin() + static_cast<std::ptrdiff_t>(first), example.end(), arg), end;
         it != end; ++it) {
        const std::smatch& m = *it;
        // The matched flags tell the three forms apart even when the text is empty, as in a=''. A
        // bare value has to be valid JSON, because the result of the parse is used directly.
        qn::Json value = m[4].matched ? *qn::json_parse(m[4].str()) : qn::Json::string(m[2].matched ? m[2].str() : m[3].str());
        out.emplace_back(m[1].str(), std::move(value));
    }
    return out;
}

std::string number_text(double x) {
    char buf[40];
    // 17 significant digits bring every double back unchanged. With fewer, a bound and its
    // neighbour could be written alike and the two probes would become one. The longest text, such
    // as -4.9406564584124654e-324, takes 24 characters, well within the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// Texts of the value runtime and of the root finder that must never reach a user.
constexpr std::string_view kBareTexts[] = {
    "math domain error", "no root in the interval", "math range error", "division by zero", "unpack",
    "arg is an empty sequence", "could not convert", "cannot convert", "object is not", "an integer is required",
    "work limit", "Internal error", "nan", "inf"};

// The wording of a reply in which a step of the computation failed (rather
// than an answer too large for a double, or a capability's own message).
bool runtime_failure_wording(std::string_view message) {
    // Looked for anywhere in the message, since the capability's name may stand before the
    // wording.
    for (std::string_view w : {"cannot be computed", "has no defined value", "satisfies the equations"})
        if (message.find(w) != std::string_view::npos) return true;
    return false;
}

// Whether every number in a JSON value is finite and no part of it is null.
bool all_finite(const qn::Json& v) {
    // A null counts as a failure because JSON has no way to write a NaN or an infinity as a
    // number.
    if (v.is_null()) return false;
    if (v.is_number()) {
        // A number that yields no double fails just as an infinite one does.
        auto d = v.number_as_double();
        return d && std::isfinite(*d);
    }
    // A vector result is checked element by element, at any depth of nesting; an empty array
    // passes.
    if (v.is_array()) {
        for (const qn::Json& x : v.items())
            if (!all_finite(x)) return false;
    }
    // A value that is no number, such as a string, has nothing to be infinite and passes.
    return true;
}

// One trial value. The flag decides whether the reply must also be free of the wording of a failed
// computation; the other checks apply to every probe.
struct Probe {
    double value;
    bool inside;  // inside a declared two-sided range
};

// The values one number input is tried at.
std::vector<Probe> probes_for(const std::vector<double>* limits) {
    // A two-sided range gives 11 probes (three at each end and the five extremes), a one-sided
    // bound 8, and an input without limits 5.
    std::vector<Probe> out;
    // Null means that no limits are declared for the input.
    if (limits) {
        bool range = limits->size() == 2;
        for (size_t i = 0; i < limits->size(); ++i) {
            double b = (*limits)[i];
            // The inward direction is towards the other end of a range, so the same line serves
            // the lower and the upper end. A single bound takes upwards as inward.
            double inward = range ? (*limits)[1 - i] : kInf;
            // The ends belong to the range and are held to the stricter check. A single bound is
            // not, as it may itself be a forbidden value.
            out.push_back({b, range});
            // For gamma this gives 1.0500000000000003 at the lower end and 1.6999999999999997 at
            // the upper one, the closest doubles still within the range.
            out.push_back({std::nextafter(b, inward), range});
            out.push_back({std::nextafter(b, -inward), false});
        }
    }
    // The flag stays false even where a range happens to contain the value, as 1e-300 lies in 0 to
    // 5; these probes meet the general checks only.
    for (double x : {1e300, 1e-300, 5e-324, -1e300, -1e-300}) out.push_back({x, false});
    return out;
}

// Goes through procedures, inputs and probes, with one engine call for each probe. The EXPECT
// checks record a failure and carry on, so one run reports all the bad probes; the ASSERT checks
// end the whole test, because what follows them could not be read.
TEST(NumericHealth, EveryNumberInputAtItsLimitsAndExtremes) {
    const qn::ModelRecord& model = skyvane::model_record();
    std::map<std::string, const Limits*> limits;
    // Stores pointers into the table, which outlives the map. If a key were listed twice, emplace
    // would keep the first entry and pass over the second.
    for (const Limits& l : kLimits) limits.emplace(l.key, &l);
    int runs = 0;
    for (const qn::Procedure& proc : model.pack.procedures) {
        SCOPED_TRACE(proc.key);
        auto example = example_inputs(proc.structured_example);
        // Without the example's values the other inputs would be absent, and the replies would say
        // nothing about numeric health.
        ASSERT_FALSE(example.empty()) << proc.structured_example;
        auto lim = limits.find(proc.key);
        for (const qn::InputSpec& in : proc.inputs) {
            // An empty type is treated as a number. Inputs of other types are not probed and keep
            // the example's value. An integer input gets the same probes as the rest, fractional
            // ones included.
            if (!in.type.empty() && in.type != "number" && in.type != "integer") continue;
            // Stays null when the procedure has no entry or its entry leaves this input out; only
            // the extremes are then tried.
            const std::vector<double>* bounds = nullptr;
            if (lim != limits.end())
                for (const auto& [symbol, values] : lim->second->inputs)
                    if (in.symbol == symbol) bounds = &values;
            for (const Probe& probe : probes_for(bounds)) {
                // Built anew for each probe, so that a value tried earlier cannot remain in the
                // next request.
                qn::Json inputs = qn::Json::object();
                for (const auto& [name, value] : example) inputs.set(name, value);
                // Set after the example's values so that the probe takes the place of the
                // example's own. It goes in as text to keep the 17 digits that tell neighbouring
                // doubles apart.
                inputs.set(in.symbol, qn::Json::number_text(number_text(probe.value)));
                qn::Json request = qn::Json::object({{"key", qn::Json::string(proc.key)}, {"inputs", inputs}});
                std::string text = qn::json_write(request);
                std::string reply_text = qn::run_json(model, text);
                auto reply = qn::json_parse(reply_text);
                // The checks below read fields of the reply, so a reply that is not JSON cannot be
                // carried further.
                ASSERT_TRUE(reply.ok()) << reply_text;
                ++runs;
                const std::string outcome = (*reply)["outcome"].text();
                const std::string message = (*reply)["message"].text();
                // Holds the full request beside the reply, so a failing probe can be run again
                // from the log alone.
                std::string where = text + "\n  -> " + reply_text;
                EXPECT_NE(outcome, "INTERNAL_ERROR") << where;
                if (outcome == "SOLVED") {
                    // Each entry is a pair of output symbol and value, so only the second element
                    // is tested.
                    for (const qn::Json& entry : (*reply)["values"].items())
                        EXPECT_TRUE(all_finite(entry[1])) << where;
                    // The loop above passes when there are no values at all, so an empty answer
                    // has to be caught separately.
                    EXPECT_FALSE((*reply)["values"].items().empty()) << where;
                }
                // A view into message, which must therefore stay alive and unchanged until the
                // checks on it are done.
                std::string_view own = message;
                // Drops a leading "name: " (the 2 is the colon and the space), because the short
                // texts are compared with the start of the message: "Name: nan" must be seen as
                // "nan".
                if (own.rfind(proc.name + ": ", 0) == 0) own.remove_prefix(proc.name.size() + 2);
                for (std::string_view bare : kBareTexts) {
                    // "nan" and "inf" occur within ordinary words, so they count only as the whole
                    // message with at most one character after: "inf." is a hit, "information" is
                    // not. Longer texts are distinctive enough to be looked for anywhere.
                    bool hit = bare.size() <= 3 ? own.rfind(bare, 0) == 0 && own.size() <= bare.size() + 1
                                                : own.find(bare) != std::string_view::npos;
                    EXPECT_FALSE(hit) << where;
                }
                if (probe.inside) {
                    // A refusal is still allowed here, provided it does not use the wording of a
                    // failed step. Outside the flagged probes that wording is accepted.
                    EXPECT_FALSE(runtime_failure_wording(message)) << "inside the declared range: " << where;
                }
            }
        }
    }
    // Guards against a pass with nothing tested, as would happen if the model listed no procedures
    // or no number inputs.
    EXPECT_GT(runs, 0);
}

// Outputs that cannot be negative (a burn, a height gained, a distance, a time)
// where the formula's plain form is a difference of two nearly equal numbers:
// each comes out exactly 0 where theory makes it so, above 0 where the inputs
// make it so, and in every one of its 12 digits where its value is known (here
// computed to 50 digits).
struct EdgeCase {
    // Shown as the trace of a failure, so it should name the situation and not the formula.
    const char* what;
    // The complete JSON text handed to the engine, quantities with units included.
    const char* request;
    std::vector<std::pair<const char*, double>> exact;  // compared exactly (+0.0 for a zero)
    // Outputs of which only the sign is tested; zero fails here as well as a negative value.
    std::vector<const char*> positive;
};

// The third case can be followed by hand: the burn gives about 2.941995e-5 m/s, gravity takes
// 9.80665e-6 m/s in the 1e-6 s, and v_b is 1.96133e-5 m/s. Half of that times the burn time is
// 9.80665e-12 m, which h_b matches; coasting adds v_b^2 / 2g, about 1.96133e-11 m, for h_max.
const EdgeCase kEdgeCases[] = {
    {"a third burn onto the final orbit at the apoapsis is none",
     R"({"key":"skyv_bielliptic_transfer","inputs":{"h1":"300 km","h2":"800 km","hb":"800 km"}})",
     {{"dv3", 0.0}}, {"dv1", "dv2"}},
    {"a bi-elliptic transfer of 1 cm at geostationary height is the Hohmann one",
     R"({"key":"skyv_bielliptic_transfer","inputs":{"h1":35786000,"h2":35786000.01,"hb":35786000.01}})",
     {{"dv3", 0.0}, {"dv1", 1.82303072566e-07}, {"dv2", 1.82303072556e-07}, {"dv", 3.64606145122e-07},
      {"dv_hohmann", 3.64606145122e-07}},
     {}},
    {"the burnout height of a mass ratio of 1 + 1e-8",
     R"({"key":"skyv_vertical_rocket_trajectory","inputs":{"Isp":300,"m0":1000.00001,"mf":1000,"tb":1e-06}})",
     {{"h_b", 9.80664986479e-12}, {"h_max", 2.94199494220e-11}}, {"v_b"}},
    {"the best climb of a thrust a few doubles above the minimum drag",
     R"({"key":"skyv_max_rate_of_climb_jet","inputs":{"W":627.965242733209,"S":79.56670816132659,"h":0,)"
     R"("T":63.342409513556305,"CD0":0.055229283503197765,"AR":14.434270360448803,"e":0.47881389614825703}})",
     {}, {"RC_max", "gamma_deg"}},
    {"the range of a cruise that burns one double of its weight",
     R"({"key":"skyv_jet_range_constant_altitude","inputs":{"W0":50000,"W1":49999.99999999999,"S":30,)"
     R"("h":10000,"CL":0.5,"CD":0.03,"c":2e-5}})",
     {}, {"R", "R_km", "t"}},
    {"the endurance of a flight that burns one double of its weight",
     R"({"key":"skyv_prop_endurance_constant_altitude","inputs":{"eta":0.8,"c":2.8e-9,"CL":0.5,"CD":0.03,)"
     R"("S":30,"h":3000,"W0":50000,"W1":49999.99999999999}})",
     {}, {"E", "E_h"}},
    {"the coverage of a cap 0.16 degrees wide",
     R"({"key":"skyv_satellite_coverage","inputs":{"h":"100 km","eps_min":"80 deg"}})",
     {{"coverage", 1.85127011738e-06}}, {}},
};

TEST(NumericHealth, OutputsThatCannotBeNegativeAtTheEdges) {
    const qn::ModelRecord& model = skyvane::model_record();
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.what);
        std::string reply_text = qn::run_json(model, c.request);
        auto reply = qn::json_parse(reply_text);
        ASSERT_TRUE(reply.ok()) << reply_text;
        // Only a solved reply has the outputs compared below, so any other outcome ends the test
        // here with the reply shown.
        ASSERT_EQ((*reply)["outcome"].text(), "SOLVED") << reply_text;
        std::map<std::string, double> values;
        // An output that is not a number is stored as NaN, which fails both the equality and the
        // greater-than checks without a special case.
        for (const qn::Json& entry : (*reply)["values"].items())
            values[entry[0].text()] = entry[1].number_as_double().value_or(std::nan(""));
        // Reports a missing symbol by name and returns NaN instead of reading past the end of the
        // map, so the remaining outputs of the case are still checked.
        auto value = [&](const char* symbol) {
            auto it = values.find(symbol);
            EXPECT_NE(it, values.end()) << symbol;
            return it == values.end() ? std::nan("") : it->second;
        };
        for (const auto& [symbol, want] : c.exact) {
            double got = value(symbol);
            // Exact equality of doubles works because the outputs carry 12 digits: the same
            // decimal text in the reply and in the table reads as the same double. A new value
            // must therefore be written with all 12.
            EXPECT_EQ(got, want) << symbol << "\n" << reply_text;
            // Needed beside the equality, for which -0.0 and +0.0 are the same; a negative zero
            // would reach the reader as "-0".
            EXPECT_FALSE(std::signbit(got)) << symbol;
        }
        for (const char* symbol : c.positive) EXPECT_GT(value(symbol), 0.0) << symbol << "\n" << reply_text;
    }
}

}  // namespace
