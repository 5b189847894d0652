// The model record, the native dispatch with its capability table, and the
// packer that finishes every call with a self-check.
#include "skyvane.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "procedures/helpers.h"
#include "pymath.h"
#include "py/engine_values.h"
#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"

// The embedded solver pack (followed by a NUL byte).
extern "C" {
extern const unsigned char skyvane_pack[];
extern const unsigned char skyvane_pack_end[];
}

namespace skyvane {

namespace {

// ---------------------------------------------------------------- the table

constexpr CapabilityInput req(std::string_view s) { return {s, InputDefault::Required, 0.0, {}, nullptr}; }
// An input left out reaches the compute as None, so the compute itself can tell that it was not
// given.
constexpr CapabilityInput opt_none(std::string_view s) { return {s, InputDefault::None, 0.0, {}, nullptr}; }
constexpr CapabilityInput opt_float(std::string_view s, double x) { return {s, InputDefault::Float, x, {}, nullptr}; }
constexpr CapabilityInput opt_str(std::string_view s, std::string_view t) {
    return {s, InputDefault::Text, 0.0, t, nullptr};
}
// The table holds only the function; make_default calls it when the input is missing, and its
// failure is then handled like that of any other default.
constexpr CapabilityInput opt_fn(std::string_view s, qn::PyResult<qn::PyValue> (*make)()) {
    return {s, InputDefault::Function, 0.0, {}, make};
}
// The order of the inputs here is the order of the compute's arguments: native_solve and
// self_check both walk this list to build them.
constexpr Capability cap(std::string_view key, std::initializer_list<CapabilityInput> inputs) {
    Capability c;
    c.key = key;
    for (const CapabilityInput& in : inputs) c.input_slots[c.input_count++] = in;
    return c;
}

// Inputs in the order of the solver pack, ordered by key length, then key.
const Capability kTable[] = {
    cap("skyv_fanno_flow", {req("M"), opt_float("gamma", 1.4)}),
    cap("skyv_glide_range", {req("dh"), req("LD"), opt_none("V")}),
    cap("skyv_stall_speed", {req("W"), req("S"), req("CLmax"), req("h")}),
    cap("skyv_escape_speed", {req("h")}),
    cap("skyv_induced_drag", {req("W"), req("S"), req("V"), req("h"), req("AR"), req("e")}),
    cap("skyv_normal_shock", {req("M1"), opt_float("gamma", 1.4)}),
    cap("skyv_wing_loading", {req("W"), req("S")}),
    cap("skyv_critical_mach", {req("Cp0"), req("rule")}),
    cap("skyv_expansion_fan", {req("M1"), req("theta"), opt_float("gamma", 1.4)}),
    cap("skyv_neutral_point", {req("h_ac"), req("a_w"), req("a_t"), req("St_S"), req("lt_c"), req("deps"), req("h_cg"), opt_float("eta_t", 1.0)}),
    cap("skyv_oblique_shock", {req("M1"), req("theta"), opt_str("branch", "weak"), opt_float("gamma", 1.4)}),
    cap("skyv_prandtl_meyer", {req("M"), opt_float("gamma", 1.4)}),
    cap("skyv_rayleigh_flow", {req("M"), opt_float("gamma", 1.4)}),
    cap("skyv_rocket_thrust", {req("mdot"), req("ve"), opt_none("pe"), opt_none("pa"), opt_none("Ae")}),
    cap("skyv_time_to_climb", {req("RC0"), req("Hc"), req("h1"), req("h2")}),
    cap("skyv_wind_triangle", {req("TAS"), req("course"), req("wind_from"), req("wind_speed")}),
    cap("skyv_circular_orbit", {req("h")}),
    cap("skyv_isa_properties", {req("h")}),
    cap("skyv_rocket_delta_v", {req("Isp"), req("m0"), req("mf")}),
    cap("skyv_isentropic_flow", {req("M"), opt_float("gamma", 1.4)}),
    cap("skyv_lambert_problem", {req("r1"), req("r2"), req("tof"), opt_str("direction", "prograde")}),
    cap("skyv_level_turn_bank", {req("V"), req("phi"), opt_fn("g", &default_g)}),
    cap("skyv_mach_from_pitot", {req("p"), req("pt"), opt_float("gamma", 1.4)}),
    cap("skyv_optimal_staging", {req("Isp"), req("eps"), req("dv"), req("m_pl")}),
    cap("skyv_choked_mass_flow", {req("p0"), req("T0"), req("A"), opt_float("gamma", 1.4), opt_fn("R", &default_R)}),
    cap("skyv_density_altitude", {req("hp"), req("T")}),
    cap("skyv_flight_condition", {req("V"), req("h"), opt_none("L")}),
    cap("skyv_breguet_range_jet", {req("V"), req("c"), req("LD"), req("W0"), req("W1")}),
    cap("skyv_pressure_altitude", {req("p")}),
    cap("skyv_total_temperature", {req("V"), req("T")}),
    cap("skyv_breguet_range_prop", {req("eta"), req("c"), req("LD"), req("W0"), req("W1")}),
    cap("skyv_drag_polar_optimum", {req("CD0"), req("AR"), req("e")}),
    cap("skyv_jet_fuel_for_range", {req("R"), req("V"), req("c"), req("LD"), req("W0")}),
    cap("skyv_multistage_delta_v", {req("Isp"), req("m0"), req("mf")}),
    cap("skyv_naca4_thin_airfoil", {req("m"), req("p"), req("alpha")}),
    cap("skyv_optimum_area_ratio", {req("gamma"), req("pc"), req("pa")}),
    cap("skyv_satellite_coverage", {req("h"), opt_float("eps_min", 0.0)}),
    cap("skyv_thrust_coefficient", {req("gamma"), req("eps"), req("pc"), req("pa")}),
    cap("skyv_actuator_disk_hover", {req("T"), req("D"), req("rho")}),
    cap("skyv_altitude_for_period", {req("T")}),
    cap("skyv_bielliptic_transfer", {req("h1"), req("h2"), req("hb")}),
    cap("skyv_calibrated_airspeed", {req("V"), req("hp"), opt_none("T")}),
    cap("skyv_j2_apsidal_rotation", {req("hp"), req("ha"), req("i")}),
    cap("skyv_j2_nodal_regression", {req("hp"), req("i"), opt_none("ha")}),
    cap("skyv_landing_ground_roll", {req("W"), req("S"), req("h"), req("VTD"), req("mu"), req("CL"), req("CD"), opt_float("Tr", 0.0)}),
    cap("skyv_max_climb_angle_jet", {req("W"), req("S"), req("h"), req("T"), req("CD0"), req("AR"), req("e")}),
    cap("skyv_nozzle_normal_shock", {req("pc"), req("pb"), req("eps"), opt_float("gamma", 1.4)}),
    cap("skyv_service_ceiling_jet", {req("W"), req("S"), req("T0"), req("CD0"), req("AR"), req("e"), opt_float("RCs", 0.508)}),
    cap("skyv_takeoff_ground_roll", {req("W"), req("S"), req("h"), req("T"), req("mu"), req("CL"), req("CD"), req("VLO")}),
    cap("skyv_absolute_ceiling_jet", {req("W"), req("S"), req("T0"), req("CD0"), req("AR"), req("e")}),
    cap("skyv_delta_v_gravity_loss", {req("Isp"), req("m0"), req("mf"), req("tb"), opt_fn("g", &default_g)}),
    cap("skyv_mach_from_area_ratio", {req("ar"), req("regime"), opt_float("gamma", 1.4)}),
    cap("skyv_max_deflection_angle", {req("M1"), opt_float("gamma", 1.4)}),
    cap("skyv_actuator_disk_forward", {req("T"), req("V"), req("D"), req("rho")}),
    cap("skyv_ballistic_coefficient", {req("m"), req("CD"), req("A")}),
    cap("skyv_breguet_endurance_jet", {req("c"), req("LD"), req("W0"), req("W1")}),
    cap("skyv_geopotential_altitude", {req("h")}),
    cap("skyv_max_rate_of_climb_jet", {req("W"), req("S"), req("h"), req("T"), req("CD0"), req("AR"), req("e")}),
    cap("skyv_min_drag_power_speeds", {req("W"), req("S"), req("h"), req("CD0"), req("AR"), req("e")}),
    cap("skyv_ideal_exhaust_velocity", {req("Tc"), req("Mw"), req("gamma"), req("pc"), req("pe")}),
    cap("skyv_level_turn_load_factor", {req("V"), req("n"), opt_fn("g", &default_g)}),
    cap("skyv_max_rate_of_climb_prop", {req("W"), req("S"), req("h"), req("P"), req("eta"), req("CD0"), req("AR"), req("e")}),
    cap("skyv_propellant_for_delta_v", {req("dv"), req("Isp"), req("mf")}),
    cap("skyv_throat_area_for_thrust", {req("F"), req("pc"), req("Tc"), req("Mw"), req("gamma"), req("eps"), req("pa")}),
    cap("skyv_characteristic_velocity", {req("Tc"), req("Mw"), req("gamma")}),
    cap("skyv_mach_from_prandtl_meyer", {req("nu"), opt_float("gamma", 1.4)}),
    cap("skyv_ballistic_entry_velocity", {req("m"), req("CD"), req("A"), req("VE"), req("gamma_e"), req("h"), opt_float("H", 7200.0), opt_float("rho0", 1.225)}),
    cap("skyv_identical_stages_payload", {req("n"), req("dv"), req("Isp"), req("eps")}),
    cap("skyv_mach_from_pressure_ratio", {req("pr"), opt_float("gamma", 1.4)}),
    cap("skyv_rocket_engine_performance", {req("pc"), req("Tc"), req("Mw"), req("gamma"), req("At"), req("eps"), req("pa")}),
    cap("skyv_elliptic_wing_lifting_line", {req("AR"), req("alpha"), opt_fn("a0", &default_a0)}),
    cap("skyv_vertical_rocket_trajectory", {req("Isp"), req("m0"), req("mf"), req("tb"), opt_fn("g", &default_g)}),
    cap("skyv_jet_range_constant_altitude", {req("W0"), req("W1"), req("S"), req("h"), req("CL"), req("CD"), req("c")}),
    cap("skyv_sun_synchronous_inclination", {req("h")}),
    cap("skyv_level_flight_lift_coefficient", {req("W"), req("S"), req("V"), req("h")}),
    cap("skyv_oblique_shock_from_wave_angle", {req("M1"), req("beta"), opt_float("gamma", 1.4)}),
    cap("skyv_true_airspeed_from_calibrated", {req("CAS"), req("hp"), opt_none("T")}),
    cap("skyv_normal_shock_from_pressure_ratio", {req("p21"), opt_float("gamma", 1.4)}),
    cap("skyv_prop_endurance_constant_altitude", {req("eta"), req("c"), req("CL"), req("CD"), req("S"), req("h"), req("W0"), req("W1")}),
    cap("skyv_ballistic_entry_peak_deceleration", {req("m"), req("CD"), req("A"), req("VE"), req("gamma_e"), opt_float("H", 7200.0), opt_float("rho0", 1.225)}),
};

constexpr std::size_t kCount = sizeof(kTable) / sizeof(kTable[0]);
// The lengths of the shortest and longest keys, skyv_fanno_flow with 15 and
// skyv_ballistic_entry_peak_deceleration with 38. find_capability refuses other lengths unseen, so
// a new key outside this range needs these bounds changed too.
constexpr std::size_t kMinKey = 15;
constexpr std::size_t kMaxKey = 38;

// First table index of each key length (and one past the last).
struct LengthIndex {
    // The two extra places cover length 0 and the length after the longest key, so first[size + 1]
    // exists even for a key of 38 characters. An index must fit in eight bits, which limits the
    // table to 255 entries.
    std::array<uint8_t, kMaxKey + 2> first{};
};

// Built on the first call and then shared. The index i only moves forward, so the table must stay
// ordered by key length; a shorter key placed after a longer one would fall outside the range
// searched for it. With the present table first[15] is 0, first[16] is 1 and first[17] is 3, so
// keys of length 16 are entries 1 and 2.
const LengthIndex& length_index() {
    static const LengthIndex index = [] {
        LengthIndex ix;
        std::size_t i = 0;
        for (std::size_t len = 0; len <= kMaxKey + 1; ++len) {
            while (i < kCount && kTable[i].key.size() < len) ++i;
            ix.first[len] = static_cast<uint8_t>(i);
        }
        return ix;
    }();
    return index;
}

// For mistakes in the program's own bindings, not for user input: it ends the process. The flush
// comes first because abort need not write out buffered text.
[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The computes bound by the topics, by table index; built once.
const std::array<ComputeFn, kCount>& computes() {
    static const std::array<ComputeFn, kCount> bound = [] {
        std::array<ComputeFn, kCount> fns{};
        for (BindingTopic topic : binding_topics()) {
            for (const Binding& b : topic()) {
                const Capability* c = find_capability(b.key);
                if (c == nullptr) broken("a compute is bound to the unknown capability " + std::string(b.key));
                // find_capability returns a pointer into kTable, so the difference is the table
                // index. Entries that no topic binds stay null, and native_solve declines them.
                std::size_t i = static_cast<std::size_t>(c - kTable);
                if (fns[i] != nullptr) broken("two computes are bound to " + std::string(b.key));
                // native_solve passes one argument per table input, so a compute written for
                // another number would read its arguments wrongly. The mismatch is caught here,
                // when the bindings are first used.
                if (b.arity != c->input_count) broken("the compute of " + std::string(b.key) + " takes the wrong number of inputs");
                fns[i] = b.compute;
            }
        }
        return fns;
    }();
    return bound;
}

// Only the presence of the variable counts: set to an empty text or to 0, it still turns the debug
// lines on.
bool debugging() { return std::getenv("QN_DEBUG") != nullptr; }

void debug_line(const std::string& line) {
    // The newline is joined to the text first, so that the whole line goes out in a single write.
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string escaped(std::string_view text) {
    std::string out;
    // The bytes are read as unsigned, since as signed chars those from 0x80 up could be negative
    // and pass for control characters. They are copied unchanged, which leaves UTF-8 text whole.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// Where the self-check ended: with a residual, or with an error to report.
struct Check {
    // When error is set, residual carries no meaning; pack_capability then replaces it by NaN.
    double residual = 0.0;
    std::optional<qn::PyError> error;
};

// What a runtime error of a compute tells about the user's inputs: an
// overflow, a division by zero, a math function outside its domain or a search
// without a root are what these inputs do to the formulas. None for the
// procedures' own refusals and for errors that no input should cause.
std::optional<qn::NumericTrouble> input_trouble(const qn::PyError& e) {
    switch (e.kind) {
        case qn::ErrorKind::Overflow: return qn::NumericTrouble::TooLarge;
        case qn::ErrorKind::ZeroDivision: return qn::NumericTrouble::ZeroDivision;
        case qn::ErrorKind::Value:
            // Domain errors and missing roots share the kind Value with the procedures' own
            // refusals, so they are told apart by the whole error or by the message. A change to
            // the text of kNoRootMessage must therefore reach both find_root and this test, as the
            // shared constant ensures.
            if (e == qn::math_domain_error()) return qn::NumericTrouble::Domain;
            if (e.message == kNoRootMessage) return qn::NumericTrouble::NoRoot;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// The first number in an output that is not finite (in a list or a tuple too).
std::optional<qn::NumericTrouble> non_finite(const qn::PyValue& v) {
    // NaN is tested first as a case of its own; the sign of an infinity then decides between too
    // large and too negative.
    auto classify = [](double x) -> std::optional<qn::NumericTrouble> {
        if (std::isnan(x)) return qn::NumericTrouble::Undefined;
        if (std::isinf(x)) return x < 0 ? qn::NumericTrouble::TooNegative : qn::NumericTrouble::TooLarge;
        return std::nullopt;
    };
    switch (v.kind()) {
        case qn::Kind::Float: return classify(v.as_float());
        case qn::Kind::Complex: {
            if (auto t = classify(v.real())) return t;
            return classify(v.imag());
        }
        case qn::Kind::List:
            for (const qn::PyValue& x : v.list().items)
                if (auto t = non_finite(x)) return t;
            return std::nullopt;
        case qn::Kind::Tuple:
            for (const qn::PyValue& x : v.tuple().items)
                if (auto t = non_finite(x)) return t;
            return std::nullopt;
        // Kinds not listed above, such as whole numbers and texts, are passed over without a
        // finding.
        default: return std::nullopt;
    }
}

// Runs the compute a second time and measures how far its result lies from the first. A residual
// of 0 means agreement, and infinity means that the second run failed or that a result does not
// match in form. An error is returned for an unsupported operation or when the comparison itself
// breaks down.
Check self_check(const Capability& cap, ComputeFn compute, const qn::PyValue& first, const qn::InputMap& inputs) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The second run, on values converted afresh from the checked inputs.
    std::vector<std::pair<qn::PyValue, qn::PyValue>> given;
    given.reserve(inputs.size());
    for (const auto& [symbol, in] : inputs) given.emplace_back(qn::str_value(symbol), qn::inputs_to_values(in));
    // The arguments come out of a dict of all the inputs by lookup, a different path from the
    // direct search in native_solve, so the two runs share no argument values built here.
    qn::PyValue d = qn::dict_value(std::move(given));
    std::vector<qn::PyValue> args;
    args.reserve(cap.input_count);
    for (const CapabilityInput& in : cap.inputs()) {
        qn::PyValue key = qn::str_value(in.symbol);
        qn::PyResult<qn::PyValue> arg = qn::PyValue();
        if (in.required()) {
            arg = qn::value_getitem(d, key);
        } else {
            // The default is made even when the input is present, because get takes it as an
            // argument; it is used only if the key is absent.
            auto fallback = make_default(in);
            if (fallback) {
                const qn::PyValue get_args[] = {key, *fallback};
                arg = qn::call_method(d, "get", get_args);
            } else {
                arg = std::move(fallback).error();
            }
        }
        if (!arg) {
            // An unsupported operation says nothing about whether the numbers agree, so it is
            // reported as an error. Other failures contradict the first run, which succeeded, and
            // count as an infinite mismatch.
            if (arg.error().kind == qn::ErrorKind::Unsupported) return {0.0, std::move(arg).error()};
            return {inf, std::nullopt};
        }
        args.push_back(std::move(*arg));
    }
    auto second = compute(args);
    if (!second) {
        if (second.error().kind == qn::ErrorKind::Unsupported) return {0.0, std::move(second).error()};
        return {inf, std::nullopt};
    }
    // The comparison: the worst mismatch over the second result's entries.
    auto compared = guarded([&]() -> Py {
        Py a(first);
        Py b(std::move(*second));
        Py worst = 0.0;
        for (const Py& pair : iterate(b.items())) {
            auto [k, v] = unpack<2>(pair);
            // A key of the second result that the first lacks leaves nothing to compare, so the
            // check ends at once with infinity.
            if (!contains(a, k)) return inf;
            Py mismatch = result_mismatch(a[k], v);
            // Two equal infinities (or a NaN) compare as NaN: a number that is not
            // finite fails the check instead of being passed over.
            if (!(mismatch == mismatch)) return inf;
            worst = max(worst, mismatch);
        }
        return worst;
    });
    if (!compared) return {0.0, std::move(compared).error()};
    // worst is a Py and may hold another kind of number, so it is converted to a double and the
    // conversion is checked as well.
    auto residual = qn::value_to_float(*compared);
    if (!residual) return {0.0, std::move(residual).error()};
    return {*residual, std::nullopt};
}

}  // namespace

// ---------------------------------------------------------------- public

std::span<const Capability> capability_table() { return {kTable, kCount}; }

std::span<const BindingTopic> binding_topics() {
    // Static, because the returned span only points at the array and must outlast this call. A new
    // group of procedures takes effect once its function is listed here.
    static constexpr BindingTopic topics[] = {&bindings_atmosphere_airspeeds, &bindings_aero_stability,
                                              &bindings_performance,          &bindings_compressible,
                                              &bindings_rockets,              &bindings_orbits};
    return topics;
}

const Capability* find_capability(std::string_view key) {
    // This test also protects the index: a size above kMaxKey would make first[size + 1] lie past
    // the end of the array. Within the bounds only keys of equal length are compared.
    if (key.size() < kMinKey || key.size() > kMaxKey) return nullptr;
    const LengthIndex& ix = length_index();
    for (std::size_t i = ix.first[key.size()]; i < ix.first[key.size() + 1]; ++i) {
        if (kTable[i].key == key) return &kTable[i];
    }
    return nullptr;
}

// cap must be an entry of kTable itself, as find_capability returns it. For a copy the pointer
// difference would not be an index.
ComputeFn bound_compute(const Capability& cap) { return computes()[static_cast<std::size_t>(&cap - kTable)]; }

qn::PyResult<qn::PyValue> default_g() { return standard_gravity().into_value(); }

qn::PyResult<qn::PyValue> default_a0() {
    return qn::value_mul(qn::PyValue::integer(2), qn::PyValue::floating(pi));
}

qn::PyResult<qn::PyValue> default_R() { return air_gas_constant().into_value(); }

qn::PyResult<qn::PyValue> make_default(const CapabilityInput& input) {
    switch (input.fill) {
        // Both give None. The callers in this file test required() beforehand, so a missing
        // required input does not reach this case through them.
        case InputDefault::Required:
        case InputDefault::None:
            return qn::PyValue();
        case InputDefault::Float:
            return qn::PyValue::floating(input.number);
        case InputDefault::Text:
            return qn::str_value(input.text);
        case InputDefault::Function:
            return input.make();
    }
    return qn::PyValue();
}

// Writes a double in plain decimals without an exponent. For 1.5e-07 the digits are 15 and the
// decimal point moves from 1 to -6, which gives 0.00000015.
std::string residual_text(double residual) {
    if (std::isnan(residual)) return "NaN";
    if (std::isinf(residual)) return residual > 0 ? "inf" : "-inf";
    std::string repr = qn::float_repr(residual);  // shortest round-trip digits
    std::string sign;
    if (!repr.empty() && repr[0] == '-') {
        sign = "-";
        repr.erase(0, 1);
    }
    std::string mantissa = repr;
    long exponent = 0;
    if (auto e = repr.find('e'); e != std::string::npos) {
        mantissa = repr.substr(0, e);
        // stol reads the sign and the leading zeros of an exponent such as -07.
        exponent = std::stol(repr.substr(e + 1));
    }
    std::string digits;
    long point = 0;  // digits before the decimal point
    if (auto dot = mantissa.find('.'); dot != std::string::npos) {
        digits = mantissa.substr(0, dot) + mantissa.substr(dot + 1);
        point = static_cast<long>(dot);
    } else {
        digits = mantissa;
        point = static_cast<long>(mantissa.size());
    }
    point += exponent;
    // Drop leading and trailing zeros of the digit string, keeping the place.
    while (digits.size() > 1 && digits[0] == '0') {
        // Each leading zero removed moves the point one place left. For 0.001 the digits 0001 with
        // point 1 become 1 with point -2, and the value is unchanged; trailing zeros need no such
        // correction.
        digits.erase(0, 1);
        --point;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Zero would otherwise come out as 0 with extra places; a negative zero keeps its sign and
    // gives -0.
    if (digits == "0") return sign + "0";
    std::string out;
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<long>(digits.size())) {
        // The digits end before the decimal point, so the missing places are filled with zeros:
        // 1e+16 has the digit 1 and point 17, which adds sixteen zeros.
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return sign + out;
}

// Turns a compute's result into an outcome. A failed run becomes an unrepresentable number, a
// refusal with its message, or a decline, tested in that order. A good one is converted to JSON
// and then checked by a second run.
qn::NativeOutcome pack_capability(const Capability& cap, ComputeFn compute, qn::PyResult<qn::PyValue> first,
                                  const qn::InputMap& inputs) {
    if (!first) {
        // This comes first because the record holds the symbol and the exponent, which the error
        // alone does not offer in usable form. Taking the record also clears it, so it cannot be
        // matched with a later error on this thread.
        if (auto tiny = take_too_small(first.error()))
            return qn::NativeOutcome::unrepresentable(qn::NumericTrouble::TooSmall, tiny->symbol, tiny->exponent);
        // Must precede the test for Value below: domain errors and missing roots are of that kind
        // too, and would otherwise be passed on as if they were a procedure's own refusal.
        if (auto trouble = input_trouble(first.error())) {
            if (debugging()) debug_line("input error: " + first.error().debug_text());
            return qn::NativeOutcome::unrepresentable(*trouble);
        }
        if (first.error().kind == qn::ErrorKind::Value) return qn::NativeOutcome::failed(first.error().message);
        if (debugging()) debug_line("internal error: " + first.error().debug_text());
        return qn::NativeOutcome::declined();
    }
    const qn::PyValue& result = *first;
    if (!result.is(qn::Kind::Dict)) return qn::NativeOutcome::declined();
    std::vector<std::pair<std::string, qn::Json>> outputs;
    outputs.reserve(result.dict().items.size());
    for (const auto& [k, v] : result.dict().items) {
        // A number beyond the doubles has no JSON form: the inputs leave no answer.
        if (auto trouble = non_finite(v)) return qn::NativeOutcome::unrepresentable(*trouble, qn::value_to_string(k));
        outputs.emplace_back(qn::value_to_string(k), qn::value_to_json(v));
    }

    Check check = self_check(cap, compute, result, inputs);
    if (check.error) {
        if (debugging()) debug_line("check error: " + check.error->debug_text());
        // The outputs are still returned, but with NaN as residual, so that a check which could
        // not be completed does not look like one that passed.
        check.residual = std::numeric_limits<double>::quiet_NaN();
    }
    // Written as a negated comparison so that NaN counts as failed. The limit governs only the
    // debug line; the residual itself goes into the outcome whatever its size.
    if (!(check.residual <= 1e-9) && debugging()) debug_line("check failed: residual " + residual_text(check.residual));
    return qn::NativeOutcome::solved(std::move(outputs), check.residual);
}

// Answers one call: finds the procedure, puts its arguments in table order, runs it and hands the
// result to pack_capability. An unknown key, an unbound procedure, a missing required input or a
// failing default is declined before anything is computed.
void native_solve(qn::NativeOutcome& out, std::string_view key, const qn::InputMap& inputs) {
    const Capability* cap = find_capability(key);
    if (cap == nullptr) {
        out = qn::NativeOutcome::declined();
        return;
    }
    ComputeFn compute = bound_compute(*cap);
    if (compute == nullptr) {  // no topic has bound this procedure
        out = qn::NativeOutcome::declined();
        return;
    }
    std::vector<qn::PyValue> args;
    args.reserve(cap->input_count);
    for (const CapabilityInput& in : cap->inputs()) {
        // Inputs are looked up by symbol, so their order in the map does not matter, and a symbol
        // that the table does not list is not passed to the compute.
        auto it = inputs.find(in.symbol);
        if (it != inputs.end()) {
            args.push_back(qn::inputs_to_values(it->second));
            continue;
        }
        if (in.required()) {
            out = qn::NativeOutcome::declined();
            return;
        }
        auto fallback = make_default(in);
        if (!fallback) {
            out = qn::NativeOutcome::declined();
            return;
        }
        args.push_back(std::move(*fallback));
    }
    auto first = compute(args);
    // Failures go to pack_capability as well, since it decides what each error means for the
    // caller.
    out = pack_capability(*cap, compute, std::move(first), inputs);
}

namespace {
qn::ModelRecord init_model_record() {
    const auto* begin = reinterpret_cast<const char*>(skyvane_pack);
    const auto* end = reinterpret_cast<const char*>(skyvane_pack_end);
    // The length comes from the two symbols' addresses, so the data is not searched for an end
    // mark and may contain zero bytes.
    auto pack = qn::load_pack(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    if (!pack) {
        throw std::runtime_error("the bundled model data is valid: \"" + escaped(pack.error().message) + "\"");
    }
    qn::ModelRecord record;
    record.pack = std::move(*pack);
    // Ties the pack's data to the native code: whoever holds the record reaches every procedure
    // through this one function.
    record.native = &native_solve;
    return record;
}
}  // namespace

const qn::ModelRecord& model_record() {
    // Loaded on the first call, once even if several threads arrive together, and kept until the
    // program ends, so the reference stays valid. If loading throws, the static remains unset and
    // the next call tries again.
    static const qn::ModelRecord record = init_model_record();
    return record;
}

}  // namespace skyvane
