// The explanation under every capability's worked example: each one fills, and
// reads right (every value shows its unit once; nothing is left unfilled).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "compute.h"
#include "data.h"
#include "explain.h"
#include "skyvane.h"
#include "units.h"

namespace {

using desktop::CapabilityForm;

// Unit names that templates might spell out after a value.
const std::set<std::string>& unit_names() {
    static const std::set<std::string> names = {
        "meter",   "meters",  "metre",   "metres",   "kilometer", "kilometers", "kilometre", "kilometres",
        "second",  "seconds", "minute",  "minutes",  "hour",      "hours",      "days",      "radian",
        "radians", "degree",  "degrees", "feet",     "foot",      "knots",      "kelvin",    "Kelvin",
        "newton",  "newtons", "pascal",  "pascals",  "watt",      "watts",      "kilogram",  "kilograms",
        "psf",     "°",
    };
    return names;
}

// The first word of a text, without the punctuation or the choice that may end it.
std::string first_word(std::string_view rest) {
    size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    rest.remove_prefix(b);
    std::string w(rest.substr(0, rest.find_first_of(" {")));  // a wording choice may follow a unit
    while (!w.empty() && (w.back() == '.' || w.back() == ',' || w.back() == ';' || w.back() == ':' || w.back() == ')'))
        w.pop_back();
    return w;
}

bool is_unit_word(const std::string& w) {
    if (w.empty()) return false;
    if (unit_names().count(w)) return true;
    return w != "1" && qn::parse_quantity(w).ok();  // "1" is the unit of a pure number
}

// The words after a placeholder, for the two readings of a doubled unit: "{out:h} m"
// and "{out:h} in meters".
bool unit_follows(std::string_view after) {
    std::string w = first_word(after);
    // "in" is read as a preposition here ("in meters", "in air"), never as the inch.
    if (w == "in") {
        size_t at = after.find("in");
        return is_unit_word(first_word(after.substr(at + 2)));
    }
    return is_unit_word(w);
}

// The unit that the name of a plain-number output states: R_km is in km, i_deg in
// degrees, T_min in minutes, h_ft in feet; none for the others.
std::optional<std::string> unit_in_name(const std::string& symbol) {
    static const std::regex suffix(R"(_(km|deg|deg_day|min|ft|kt|h|days|psf|kN|kg_m2)$)");
    std::smatch m;
    if (!std::regex_search(symbol, m, suffix)) return std::nullopt;
    return m[1].str();
}

struct Rendered {
    std::string capability;
    qn::Json context;
    const desktop::Explain* templates = nullptr;
    std::optional<std::string> shown;
};

// Every capability's worked example run as the window runs it.
const std::vector<Rendered>& rendered() {
    static const std::vector<Rendered> all = [] {
        std::vector<Rendered> out;
        const desktop::ModelEntry& entry = desktop::model_registry().front();
        const desktop::ModelData& data = desktop::first_model_data();
        for (const auto& [id, cap] : data.caps) {
            Rendered r;
            r.capability = id;
            std::optional<CapabilityForm> form = desktop::form_for(id);
            if (!form) {
                out.push_back(std::move(r));
                continue;
            }
            desktop::ComputeRequest request = desktop::build_request(*form);
            desktop::add_input_defaults(request, *form, entry.input_default);
            auto reply = qn::json_parse(qn::run_json(entry.record(), request.text));
            if (reply.ok()) r.context = desktop::explanation_context(*reply, *form, request.explanation_inputs);
            r.templates = data.find_explain(id);
            r.shown = desktop::compute_capability(entry, *form).first.explanation;
            out.push_back(std::move(r));
        }
        return out;
    }();
    return all;
}

TEST(Explanations, EveryWorkedExampleExplains) {
    size_t explained = 0;
    for (const Rendered& r : rendered()) {
        EXPECT_TRUE(r.shown.has_value()) << r.capability;
        if (r.shown) ++explained;
        if (std::getenv("QN_SHOW_EXPLANATIONS")) std::cout << r.capability << ": " << r.shown.value_or("-") << "\n\n";
    }
    EXPECT_EQ(explained, 80u);
}

TEST(Explanations, BothTemplatesReadRight) {
    static const std::regex number_value(R"((^|[ (\[])-?[0-9.]+(e[-+][0-9]+)?( |,|\.|$))");
    static const std::regex leftover(R"(\b(None|nan|inf|-inf)\b)");
    const qn::Pack& pack = desktop::model_registry().front().record().pack;
    for (const Rendered& r : rendered()) {
        ASSERT_NE(r.templates, nullptr) << r.capability;
        const qn::Procedure* proc = qn::find_procedure(pack.procedures, r.capability);
        ASSERT_NE(proc, nullptr) << r.capability;
        for (const std::optional<std::string>* t : {&r.templates->standard, &r.templates->short_text}) {
            ASSERT_TRUE(t->has_value() && !(*t)->empty()) << r.capability;
            const std::string& tmpl = **t;
            SCOPED_TRACE(r.capability + ": " + tmpl);
            std::optional<std::string> filled = qn::fill_template(tmpl, r.context);
            if (filled) {
                EXPECT_EQ(filled->find_first_of("{}"), std::string::npos) << *filled;
                EXPECT_FALSE(std::regex_search(*filled, leftover)) << *filled;
            }
            // Placeholder by placeholder: a value that carries a unit is not followed by
            // one more; a plain number whose name states a unit is.
            for (size_t at = tmpl.find('{'); at != std::string::npos; at = tmpl.find('{', at + 1)) {
                if (auto choice = qn::parse_choice(std::string_view(tmpl).substr(at + 1))) {
                    // A wording that follows a value: the value it reads is a number of this run.
                    for (const std::string* name : {&choice->name, &choice->limit_name}) {
                        if (name->empty()) continue;
                        const qn::Json* v = r.context["outputs"].find(*name);
                        if (!v) v = r.context["inputs"].find(*name);
                        EXPECT_TRUE(v && (*v)["value"].is_number()) << "{cmp:" << *name << "} reads no number";
                    }
                    continue;
                }
                auto ph = qn::parse_placeholder(std::string_view(tmpl).substr(at + 1));
                ASSERT_TRUE(ph.has_value()) << tmpl.substr(at);
                std::string_view after = std::string_view(tmpl).substr(at + 1 + ph->length);
                const qn::Json* group = r.context.find(ph->kind == "in" ? "inputs" : "outputs");
                const qn::Json* entry = group ? group->find(ph->name) : nullptr;
                if (!entry && ph->kind != "in") entry = r.context["inputs"].find(ph->name);
                std::string unit = entry && (*entry)["unit"].is_string() ? (*entry)["unit"].text() : std::string();
                if (!unit.empty() && unit != "1") {
                    EXPECT_FALSE(unit_follows(after)) << "{" << ph->kind << ":" << ph->name << "} " << unit
                                                      << " then" << after.substr(0, 30);
                    continue;
                }
                bool plain_output = false;
                for (const qn::OutputSpec& o : proc->outputs)
                    if (o.symbol == ph->name && o.kind == "number") plain_output = true;
                if (plain_output && unit_in_name(ph->name)) {
                    EXPECT_TRUE(unit_follows(after) || first_word(after) == "per")
                        << "{" << ph->kind << ":" << ph->name << "} shows no unit";
                }
            }
        }
    }
}

// The explanations of one run of a capability, the standard and the short one on
// two lines: its worked example with some inputs replaced ("10 deg"), as the window
// computes it.
std::string explanation_of(const std::string& capability, const std::vector<std::pair<std::string, std::string>>& inputs) {
    std::optional<CapabilityForm> form = desktop::form_for(capability);
    if (!form) return "<no form>";
    for (const auto& [symbol, text] : inputs) {
        bool found = false;
        for (desktop::FormField& f : form->fields)
            if (f.symbol == symbol) {
                f.value = text;
                found = true;
            }
        if (!found) return "<no input " + symbol + ">";
    }
    const desktop::ModelEntry& entry = desktop::model_registry().front();
    desktop::ComputeResult r = desktop::compute_capability(entry, *form).first;
    if (!r.solved) return "<" + r.outcome + ": " + r.message + ">";
    // The short template too, filled from the same run, after the standard one.
    desktop::ComputeRequest request = desktop::build_request(*form);
    desktop::add_input_defaults(request, *form, entry.input_default);
    auto reply = qn::json_parse(qn::run_json(entry.record(), request.text));
    const desktop::Explain* templates = desktop::first_model_data().find_explain(capability);
    std::optional<std::string> short_text;
    if (reply.ok() && templates && templates->short_text)
        short_text = qn::fill_template(*templates->short_text,
                                       desktop::explanation_context(*reply, *form, request.explanation_inputs));
    return r.explanation.value_or("<no explanation>") + "\n" + short_text.value_or("<no short text>");
}

// Every template that states a sign, a regime, a count or a direction, run on
// inputs on both sides of its condition: the wording follows the numbers.
TEST(Explanations, WordingsFollowTheNumbers) {
    struct Case {
        const char* capability;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* says;
        const char* never;
    } cases[] = {
        {"skyv_neutral_point", {{"h_cg", "0.7"}}, "a negative static margin of -0.086", "statically stable"},
        {"skyv_neutral_point", {{"h_cg", "0.7"}}, "statically unstable in pitch: the centre of gravity lies aft of", "positive"},
        {"skyv_neutral_point", {{"h_cg", "0.3"}}, "a positive static margin", "unstable"},
        {"skyv_oblique_shock", {{"M1", "2"}, {"theta", "10 deg"}, {"branch", "strong"}}, "the flow becomes subsonic, with a Mach number of 0.603698", "weak"},
        {"skyv_oblique_shock", {{"M1", "2"}, {"theta", "10 deg"}, {"branch", "weak"}}, "the flow remains supersonic", "subsonic"},
        {"skyv_oblique_shock", {{"M1", "2"}, {"theta", "22.9 deg"}, {"branch", "weak"}}, "the flow becomes subsonic", "remains supersonic"},
        {"skyv_oblique_shock_from_wave_angle", {{"M1", "2"}, {"beta", "85 deg"}}, "the flow becomes subsonic after", "remains supersonic"},
        {"skyv_oblique_shock_from_wave_angle", {{"M1", "2"}, {"beta", "40 deg"}}, "the flow remains supersonic after", "subsonic"},
        {"skyv_expansion_fan", {{"M1", "2"}, {"theta", "10 deg"}}, "turns through the given angle of 10 deg", "required"},
        {"skyv_expansion_fan", {{"M1", "1"}, {"theta", "10 deg"}}, "after a sonic stream turns", "supersonic"},
        {"skyv_expansion_fan", {{"M1", "2"}, {"theta", "10 deg"}}, "after a supersonic stream turns", "a sonic stream"},
        {"skyv_mach_from_prandtl_meyer", {{"nu", "0 deg"}}, "yields a Mach number of 1 (sonic", "supersonic"},
        {"skyv_mach_from_prandtl_meyer", {{"nu", "20 deg"}}, "yields a Mach number of 1.77", "sonic:"},
        {"skyv_j2_nodal_regression", {{"i", "120 deg"}}, "(the node advances eastward)", "regress"},
        {"skyv_j2_nodal_regression", {{"i", "30 deg"}}, "(the node regresses westward)", "advances"},
        {"skyv_j2_nodal_regression", {{"i", "90 deg"}}, "(the node stays fixed)", "regresses"},
        {"skyv_j2_apsidal_rotation", {{"i", "30 deg"}}, "(the perigee advances)", "regresses"},
        {"skyv_j2_apsidal_rotation", {{"i", "80 deg"}}, "(the perigee regresses)", "advances"},
        {"skyv_identical_stages_payload", {{"n", "1"}}, "Given 1 stage, providing all of the total delta-v", "1 stages"},
        {"skyv_identical_stages_payload", {{"n", "3"}}, "Given 3 stages, each providing an equal share", "providing all"},
        {"skyv_geopotential_altitude", {{"h", "0 m"}}, "stays at its sea-level value of 9.80665", "drops"},
        {"skyv_geopotential_altitude", {{"h", "100 km"}}, "the actual gravity drops to 9.5", "stays"},
        {"skyv_ideal_exhaust_velocity", {{"pe", "0.8 MPa"}, {"pc", "1 MPa"}}, "the flow leaves the nozzle subsonic", "supersonic"},
        {"skyv_ideal_exhaust_velocity", {{"pe", "0.01 MPa"}, {"pc", "1 MPa"}}, "the flow leaves the nozzle supersonic", "subsonic"},
        {"skyv_wind_triangle", {{"course", "0 deg"}, {"wind_from", "180 deg"}, {"wind_speed", "20 m/s"}}, "the aircraft heads along its course", "of its course:"},
        {"skyv_wind_triangle", {{"course", "0 deg"}, {"wind_from", "90 deg"}, {"wind_speed", "20 m/s"}}, "the aircraft heads right of its course", "left"},
        {"skyv_wind_triangle", {{"course", "90 deg"}, {"wind_from", "0 deg"}, {"wind_speed", "20 m/s"}}, "the aircraft heads left of its course", "right"},
        {"skyv_bielliptic_transfer", {{"h1", "300 km"}, {"h2", "200000 km"}, {"hb", "900000 km"}}, "less than the", "more than"},
        {"skyv_bielliptic_transfer", {{"h1", "300 km"}, {"h2", "35786 km"}, {"hb", "50000 km"}}, "more than the", "less than"},
        {"skyv_satellite_coverage", {{"h", "800 km"}}, "minimum elevation angle of 0 deg.", "rad"},
        {"skyv_satellite_coverage", {{"h", "800 km"}, {"eps_min", "0.1 rad"}}, "minimum elevation angle of 0.1 rad", " deg."},
        // A Mach number is no velocity; a wave at right angles to the flow is a normal shock.
        {"skyv_oblique_shock", {{"M1", "2"}, {"theta", "10 deg"}}, "upstream Mach number normal to the shock is 1.", "velocity"},
        {"skyv_oblique_shock_from_wave_angle", {{"M1", "2"}, {"beta", "90 deg"}}, "is a normal shock, which does not turn", "oblique"},
        {"skyv_oblique_shock_from_wave_angle", {{"M1", "2"}, {"beta", "90 deg"}}, "0 degrees (a normal shock), the", "velocity"},
        {"skyv_oblique_shock_from_wave_angle", {{"M1", "2"}, {"beta", "40 deg"}}, "(the wave is an oblique shock)", "normal shock,"},
        // The orbit class follows the altitude (about 2,000 km: a period of 127.2 min).
        {"skyv_circular_orbit", {{"h", "400 km"}}, "lies in low Earth orbit", "above low"},
        {"skyv_circular_orbit", {{"h", "1990 km"}}, "lies in low Earth orbit", "above low"},
        {"skyv_circular_orbit", {{"h", "2010 km"}}, "lies above low Earth orbit", "in low"},
        {"skyv_circular_orbit", {{"h", "41294 km"}}, "lies above low Earth orbit", "medium"},
        // An intermediate apoapsis at the final orbit needs no third burn.
        {"skyv_bielliptic_transfer", {{"h1", "300 km"}, {"h2", "35786 km"}, {"hb", "35786 km"}}, "a two-burn maneuver", "three"},
        {"skyv_bielliptic_transfer", {{"h1", "300 km"}, {"h2", "35786 km"}, {"hb", "35786 km"}}, "no third burn is needed", "circularizing"},
        {"skyv_bielliptic_transfer", {{"h1", "300 km"}, {"h2", "35786 km"}, {"hb", "50000 km"}}, "a three-burn maneuver", "two-burn maneuver"},
        // An acceleration is no force; the true and equivalent stall speeds differ away from sea level.
        {"skyv_ballistic_entry_peak_deceleration", {}, "the peak deceleration of a spacecraft", "force"},
        {"skyv_stall_speed", {{"h", "5000 m"}}, "as true airspeed, or ", "equals"},
        {"skyv_altitude_for_period", {}, "equatorial radius (6378.1366 km)", "mean radius"},
        // Air denser or thinner than the standard air at sea level.
        {"skyv_density_altitude", {{"hp", "0 m"}, {"T", "288.15 K"}}, "the air is as dense as the standard air", "thinner"},
        {"skyv_density_altitude", {{"hp", "2000 m"}, {"T", "300 K"}}, "the air is thinner than the standard air", "denser"},
        {"skyv_density_altitude", {{"hp", "1000 m"}, {"T", "240 K"}}, "the air is denser than the standard air", "thinner"},
        {"skyv_ballistic_entry_velocity", {}, "has slowed from its entry speed to 4245.71", "maintains"},
        {"skyv_ballistic_entry_velocity", {}, "127.649 g's.", "below one g"},
        {"skyv_ballistic_entry_velocity", {{"h", "90 km"}}, "The drag is below one g here, so gravity", "maintains"},
        {"skyv_prandtl_meyer", {{"M", "1"}}, "for a flow to expand isentropically from sonic speed", "supersonic flow"},
        // A loss too small for the digits shown is not read as no loss at all.
        {"skyv_normal_shock", {{"M1", "1.002"}}, "of its upstream value (a loss smaller than the digits shown)", "<"},
        {"skyv_normal_shock", {{"M1", "2"}}, "0.720874 of its upstream value, indicating", "smaller than the digits"},
        // A subsonic drag polar says so wherever it finds a speed.
        {"skyv_max_rate_of_climb_jet", {}, "The drag polar is a subsonic one", "<"},
        {"skyv_max_climb_angle_jet", {}, "The drag polar is a subsonic one", "<"},
        {"skyv_max_rate_of_climb_prop", {}, "The drag polar is a subsonic one", "<"},
        {"skyv_min_drag_power_speeds", {}, "The drag polar is a subsonic one", "<"},
    };
    for (const Case& c : cases) {
        std::string text = explanation_of(c.capability, c.inputs);
        SCOPED_TRACE(std::string(c.capability) + ": " + text);
        EXPECT_NE(text.find(c.says), std::string::npos) << c.says;
        EXPECT_EQ(text.find(c.never), std::string::npos) << c.never;
    }
}

}  // namespace
