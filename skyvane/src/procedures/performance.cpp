// Aircraft performance: level flight and stall, level turns, jet and
// propeller climb, time to climb, the service ceiling of a jet, the speeds for
// minimum drag and power, propeller endurance, ground rolls and the wind
// triangle.
//
// Every operation below is one runtime operation, written in the order in
// which the formula reads; where both operands of an operator hold runtime
// operations they are bound to names first, so that the evaluation order (and
// with it the work-budget count and the last bit of each result) is fixed.
#include "procedures/performance.h"

#include <string>
#include <string_view>
#include <utility>

#include "procedures/helpers.h"

namespace skyvane {

namespace {

// lo <= x <= hi for a number x; the upper comparison only when the lower holds.
bool between(const Py& x, const Py& lo, const Py& hi) { return is_number(x) && lo <= x && x <= hi; }

// The density of the standard atmosphere at h (the triple unpacked, as the
// level-flight procedures read it).
Py density_at(const Py& h) { return unpack<3>(standard_atmosphere(h))[2]; }

// The checks shared by the procedures with a parabolic drag polar; returns K.
Py polar_checks(const Py& W, const Py& S, const Py& CD0, const Py& AR, const Py& e) {
    check_weight_and_wing_area(W, S);
    check_zero_lift_drag(CD0);
    return induced_drag_factor(AR, e);
}

// log(1 + x) of the ground rolls for x = n / A (A > 0); when a tiny A makes
// the quotient overflow, log(n) - log(A), equal to it in every digit there.
Py log1p_quotient(const Py& x, const Py& n, const Py& A) {
    if (static_cast<bool>(math::isfinite(x))) return math::log1p(x);
    Py log_n = math::log(n);
    return log_n - math::log(A);
}

// sqrt(A B) of the ground rolls (A > 0, B > 0) as sqrt(A) sqrt(B): the
// product of a tiny A and B would underflow to 0.
Py rate_root(const Py& A, const Py& B) {
    Py ra = math::sqrt(A);
    Py rb = math::sqrt(B);
    return ra * rb;
}

// The speed of minimum drag, sqrt(((2 W) / (rho S)) sqrt(K / CD0)), right
// also where a weight or wing area at the ends of the doubles takes the
// quotient beyond them.
Scaled minimum_drag_speed(const Py& W, const Py& S, const Py& rho, const Py& K, const Py& CD0) {
    Scaled twice_w = Scaled(2.0) * Scaled(W);
    Scaled rho_s = Scaled(rho) * Scaled(S);
    Scaled ratio = twice_w / rho_s;
    Scaled root(math::sqrt(K / CD0));
    return sqrt(ratio * root);
}

}  // namespace

// ---------------------------------------------------------------- level flight and stall

qn::PyResult<qn::PyValue> skyv_wing_loading(Py W, Py S) {
    return guarded([&]() -> Py {
        check_weight_and_wing_area(W, S);
        Scaled loading = Scaled(W) / Scaled(S);
        Py wing_loading = loading.value("wing_loading");
        Scaled g0_s = Scaled(standard_gravity()) * Scaled(S);
        Py per_mass = (Scaled(W) / g0_s).value("wing_loading_kg_m2");
        Py ft = metres_per_foot();
        Py psf_unit = newtons_per_pound_force() / pow(ft, 2);
        Py psf = (loading / Scaled(psf_unit)).value("wing_loading_psf");
        return round_result(
            dict({{"wing_loading", wing_loading}, {"wing_loading_kg_m2", per_mass}, {"wing_loading_psf", psf}}));
    });
}

qn::PyResult<qn::PyValue> skyv_level_flight_lift_coefficient(Py W, Py S, Py V, Py h) {
    return guarded([&]() -> Py {
        check_weight_and_wing_area(W, S);
        check_positive("the true airspeed", tuple({V}));
        Py rho = density_at(h);
        Scaled q = ((Scaled(0.5) * Scaled(rho)) * Scaled(V)) * Scaled(V);
        Py CL = (Scaled(W) / (q * Scaled(S))).value("CL");
        Py wing_loading = (Scaled(W) / Scaled(S)).value("wing_loading");
        Py out = dict({{"CL", CL}, {"q", q.value("q")}, {"wing_loading", wing_loading}});
        caution_lift_coefficient(out, CL, "the lift coefficient found");
        return round_result(out);
    });
}

qn::PyResult<qn::PyValue> skyv_stall_speed(Py W, Py S, Py CLmax, Py h) {
    return guarded([&]() -> Py {
        check_weight_and_wing_area(W, S);
        require(between(CLmax, 0.5, 5.0), "the maximum lift coefficient must lie between 0.5 and 5");
        Py rho = density_at(h);
        // 0.5 rho S CLmax overflows for a wing area near the largest double, and
        // 2 W for a weight there, although the speed is an ordinary number.
        Scaled twice_w = Scaled(2.0) * Scaled(W);
        Scaled lift_area = (Scaled(rho) * Scaled(S)) * Scaled(CLmax);
        Scaled speed = sqrt(twice_w / lift_area);
        Py Vs = speed.value("V_stall");
        Py Vs_kt = (speed / Scaled(mps_per_knot())).value("V_stall_kt");
        Py eas = (speed * Scaled(math::sqrt(rho / sea_level_density()))).value("EAS_stall");
        Py wing_loading = (Scaled(W) / Scaled(S)).value("wing_loading");
        return round_result(
            dict({{"V_stall", Vs}, {"V_stall_kt", Vs_kt}, {"EAS_stall", eas}, {"wing_loading", wing_loading}}));
    });
}

// ---------------------------------------------------------------- level turns

qn::PyResult<qn::PyValue> skyv_level_turn_load_factor(Py V, Py n, Py g) {
    return guarded([&]() -> Py {
        check_positive("the speed and gravity", tuple({V, g}));
        require(between(n, 1.0002, 11.5), "the load factor must lie between 1.0002 and 11.5");
        return level_turn_outputs(V, n, g);
    });
}

qn::PyResult<qn::PyValue> skyv_level_turn_bank(Py V, Py phi, Py g) {
    return guarded([&]() -> Py {
        check_positive("the speed and gravity", tuple({V, g}));
        // The bounds are 1 and 85 degrees in radians; the upper one is formed
        // only when the lower test holds.
        bool ok = is_number(phi) && Py(1) * radians_per_degree() <= phi && phi <= Py(85) * radians_per_degree();
        require(ok, "the bank angle must lie between 1 and 85 degrees");
        Py n = 1.0 / math::cos(phi);
        return level_turn_outputs(V, n, g);
    });
}

// ---------------------------------------------------------------- climb

qn::PyResult<qn::PyValue> skyv_max_rate_of_climb_jet(Py W, Py S, Py h, Py T, Py CD0, Py AR, Py e) {
    return guarded([&]() -> Py {
        Py K = polar_checks(W, S, CD0, AR, e);
        check_positive("the thrust", tuple({T}));
        Py D_min = minimum_drag(W, K, CD0);
        require(D_min < T, "the thrust is below the minimum drag: the aircraft cannot hold level flight");
        require(T < 0.8 * W, "the thrust-to-weight ratio must be below 0.8 (small climb angle, lift = weight)");
        Py rho = isa_density(h);
        auto [V, RC] = unpack<2>(jet_max_climb_rate(W, S, rho, T, CD0, K));
        Py gamma = math::degrees(math::asin(RC / V));
        Py out = dict({{"RC_max", RC}, {"V", V}, {"gamma_deg", gamma}});
        caution_supersonic(out, V, h, "the speed found");
        caution_steep_climb(out, gamma);
        return round_result(out);
    });
}

qn::PyResult<qn::PyValue> skyv_max_climb_angle_jet(Py W, Py S, Py h, Py T, Py CD0, Py AR, Py e) {
    return guarded([&]() -> Py {
        Py K = polar_checks(W, S, CD0, AR, e);
        check_positive("the thrust", tuple({T}));
        Py D_min = minimum_drag(W, K, CD0);
        require(D_min < T && T < 0.8 * W, "the thrust must exceed the minimum drag and stay below 0.8 W");
        Py rho = isa_density(h);
        Scaled speed = minimum_drag_speed(W, S, rho, K, CD0);
        Py V = speed.value("V");
        Py s = (T - D_min) / W;
        Py gamma = math::degrees(math::asin(s));
        Py out = dict({{"gamma_max_deg", gamma}, {"V", V}, {"RC", (speed * Scaled(s)).value("RC")}});
        caution_supersonic(out, V, h, "the speed found");
        caution_steep_climb(out, gamma);
        return round_result(out);
    });
}

qn::PyResult<qn::PyValue> skyv_max_rate_of_climb_prop(Py W, Py S, Py h, Py P, Py eta, Py CD0, Py AR, Py e) {
    return guarded([&]() -> Py {
        Py K = polar_checks(W, S, CD0, AR, e);
        check_propeller_efficiency(eta);
        check_positive("the shaft power", tuple({P}));
        Py rho = isa_density(h);
        // The speed of minimum power required.
        Scaled twice_w = Scaled(2.0) * Scaled(W);
        Scaled rho_s = Scaled(rho) * Scaled(S);
        Scaled root = sqrt(twice_w / rho_s);
        Py three_cd0 = 3 * CD0;
        Py fourth = pow(K / three_cd0, 0.25);
        Scaled speed = root * Scaled(fourth);
        Py V = speed.value("V");
        // The drag there: parasite plus induced, the dynamic-pressure product formed for each.
        Py P_R = (drag_at_speed(rho, S, CD0, K, W, speed) * speed).value();
        Py available = eta * P;
        Py RC = (available - P_R) / W;
        require(0 < RC, "the available power is below the minimum power required");
        require(RC / V < 0.5, "the climb would be steeper than 30 degrees (the small-angle model does not apply)");
        Py gamma = math::degrees(math::asin(RC / V));
        Py out = dict({{"RC_max", RC}, {"V", V}, {"gamma_deg", gamma}});
        caution_supersonic(out, V, h, "the speed found");
        return round_result(out);
    });
}

qn::PyResult<qn::PyValue> skyv_time_to_climb(Py RC0, Py Hc, Py h1, Py h2) {
    return guarded([&]() -> Py {
        check_positive("the sea-level rate of climb and the absolute ceiling", tuple({RC0, Hc}));
        bool ordered = is_number(h1) && is_number(h2) && 0 <= h1 && h1 < h2 && h2 < Hc;
        require(ordered, "the altitudes must satisfy 0 <= h1 < h2 < absolute ceiling");
        Py scale = Hc / RC0;
        // log((Hc - h1)/(Hc - h2)) as log1p of the climb over what remains: for a ceiling far
        // above both heights the ratio rounds to 1 and its log to 0.
        Py climb = h2 - h1;
        Py to = Hc - h2;
        // log1p(x) is x below the normal doubles: the time keeps its power of two apart there.
        Scaled share = Scaled(climb) / Scaled(to);
        Scaled time = Scaled(scale) * (share.log10() < -300.0 ? share : Scaled(math::log1p(share.value())));
        Py t = time.value("t");
        return round_result(dict({{"t", t}, {"t_min", (time / Scaled(60.0)).value("t_min")}}));
    });
}

// ---------------------------------------------------------------- ceilings

qn::PyResult<qn::PyValue> skyv_service_ceiling_jet(Py W, Py S, Py T0, Py CD0, Py AR, Py e, Py RCs) {
    return guarded([&]() -> Py {
        Py K = polar_checks(W, S, CD0, AR, e);
        check_positive("the sea-level thrust and the service-ceiling rate of climb", tuple({T0, RCs}));
        require(T0 < 0.8 * W, "the sea-level thrust-to-weight ratio must be below 0.8");
        Py rc = make_climb_rate_at_height(W, S, T0, CD0, K);
        require(RCs < rc(0.0), "the aircraft cannot climb at the service-ceiling rate even at sea level");
        Py hmax = isa_max_height();
        require(rc(hmax) < RCs, "the service ceiling lies above 47 km");
        Py residual = make_shifted_residual(rc, RCs);
        Py h_s = find_root(residual, 0.0, hmax, 200);
        Py out = dict({{"h_s", h_s}, {"h_s_ft", h_s / metres_per_foot()}});
        // The speed of the best climb at the ceiling, with the thrust lapsed there.
        Py rho_s = isa_density(h_s);
        Py T_s = (T0 * rho_s) / sea_level_density();
        Py V_s = unpack<2>(jet_max_climb_rate(W, S, rho_s, T_s, CD0, K))[0];
        caution_supersonic(out, V_s, h_s, "the speed of the best climb at the ceiling");
        return round_result(out);
    });
}

// ---------------------------------------------------------------- speeds for minimum drag and power

qn::PyResult<qn::PyValue> skyv_min_drag_power_speeds(Py W, Py S, Py h, Py CD0, Py AR, Py e) {
    return guarded([&]() -> Py {
        Py K = polar_checks(W, S, CD0, AR, e);
        Py rho = isa_density(h);
        Scaled md = minimum_drag_speed(W, S, rho, K, CD0);
        Scaled mp = md / Scaled(pow(3, 0.25));
        Py V_md = md.value("V_md");
        Py V_mp = mp.value("V_mp");
        Py D_min = minimum_drag(W, K, CD0);
        Py P_min = (drag_at_speed(rho, S, CD0, K, W, mp) * mp).value("P_min");
        Py V_mr = (md * Scaled(pow(3, 0.25))).value("V_mr");
        Py out = dict({{"V_md", V_md}, {"D_min", D_min}, {"V_mp", V_mp}, {"P_min", P_min}, {"V_mr", V_mr}});
        // The slowest of the three speeds that reaches the speed of sound is named.
        const std::pair<const Py*, std::string_view> speeds[] = {
            {&V_mp, "the speed for minimum power found"},
            {&V_md, "the speed for minimum drag found"},
            {&V_mr, "the speed for the best jet range found"}};
        for (const auto& [speed, words] : speeds) {
            if (mach_at_height(*speed, h) < Py(1.0)) continue;
            caution_supersonic(out, *speed, h, words);
            break;
        }
        // The lift coefficient at the slowest speed, sqrt(3 CD0 / K), is the largest.
        Py CL_mp = math::sqrt((3 * CD0) / K);
        caution_lift_coefficient(out, CL_mp, "the lift coefficient at the speed for minimum power");
        return round_result(out);
    });
}

// ---------------------------------------------------------------- endurance

qn::PyResult<qn::PyValue> skyv_prop_endurance_constant_altitude(Py eta, Py c, Py CL, Py CD, Py S, Py h, Py W0,
                                                                Py W1) {
    return guarded([&]() -> Py {
        check_propeller_efficiency(eta);
        check_psfc(c);
        check_lift_drag_coefficients(CL, CD);
        check_positive("the wing area", tuple({S}));
        check_weights(W0, W1);
        Py rho = isa_density(h);
        Py g0 = standard_gravity();
        Py range_factor = eta / (g0 * c);
        Py lift_term = range_factor * pow(CL, 1.5);
        Py ratio = lift_term / CD;
        // 2 rho S overflows for a wing area near the largest double, although
        // its root and the endurance do not.
        Scaled density_term = sqrt((Scaled(2.0) * Scaled(rho)) * Scaled(S));
        Scaled factor = Scaled(ratio) * density_term;
        // 1/sqrt(W1) - 1/sqrt(W0) as (sqrt(W0) - sqrt(W1)) / (sqrt(W0) sqrt(W1)), the
        // difference of the roots kept whole for weights next to each other.
        Py roots = root_difference(W0, W1);
        Py over_root0 = roots / math::sqrt(W0);
        Scaled endurance = factor * Scaled(over_root0 / math::sqrt(W1));
        Py E = endurance.value("E");
        return round_result(dict({{"E", E}, {"E_h", (endurance / Scaled(3600.0)).value("E_h")}}));
    });
}

// ---------------------------------------------------------------- ground rolls
//
// Motion along the runway with an acceleration A - B V^2 (take-off) or a
// deceleration A + B V^2 (landing), integrated in closed form. B takes either
// sign; with x = B V^2 / A small the closed forms lose their digits, so the
// first three terms of their series are used instead.

qn::PyResult<qn::PyValue> skyv_takeoff_ground_roll(Py W, Py S, Py h, Py T, Py mu, Py CL, Py CD, Py VLO) {
    return guarded([&]() -> Py {
        Py B = ground_roll_setup(W, S, h, mu, CL, CD);
        check_positive("the thrust and the lift-off speed", tuple({T, VLO}));
        check_on_wheels(W, S, h, CL, VLO, "lift-off speed");
        Py g = standard_gravity();
        Py A = g * (T / W - mu);
        bool accelerates = 0 < A && 0 < A - (B * VLO) * VLO;
        require(accelerates, "the aircraft would stop accelerating before the lift-off speed (thrust too low)");
        Py BVV = (B * VLO) * VLO;
        Py x = BVV / A;
        Py size = abs(x);
        Py s;
        if (Py(1e-8) < size) {
            Py log_term = -log1p_quotient(-x, -BVV, A);
            s = log_term / (2 * B);
        } else {
            Py base = (VLO * VLO) / (2 * A);
            Py series = (1 + x / 2) + (x * x) / 3;
            s = base * series;
        }
        Py t;
        if (size < Py(1e-6)) {
            Py base = VLO / A;
            Py series = (1 + x / 3) + (x * x) / 5;
            t = base * series;
        } else if (0 < B) {
            Py angle = math::atanh(math::sqrt(x));
            t = angle / rate_root(A, B);
        } else {
            Py angle = math::atan(math::sqrt(-x));
            t = angle / rate_root(A, -B);
        }
        return round_result(dict({{"s", s}, {"t", t}}));
    });
}

qn::PyResult<qn::PyValue> skyv_landing_ground_roll(Py W, Py S, Py h, Py VTD, Py mu, Py CL, Py CD, Py Tr) {
    return guarded([&]() -> Py {
        Py B = ground_roll_setup(W, S, h, mu, CL, CD);
        check_positive("the touchdown speed", tuple({VTD}));
        require(is_number(Tr) && 0 <= Tr, "the reverse thrust must not be negative");
        // An infinite reverse thrust would stop the aircraft in no distance.
        require(static_cast<bool>(math::isfinite(Tr)), "the reverse thrust must be a finite number");
        Py g = standard_gravity();
        Py A = g * (Tr / W + mu);
        check_on_wheels(W, S, h, CL, VTD, "touchdown speed");
        // With the lift at most the weight, friction, reverse thrust and drag all slow the
        // aircraft; without friction or reverse thrust (A = 0) drag alone slows it ever
        // more weakly and never brings it to rest.
        bool stops = 0 < A && 0 < A + (B * VTD) * VTD;
        require(stops,
                "the aircraft would never come to rest: with no braking friction (mu = 0) and no reverse thrust, "
                "drag alone slows it but never stops it");
        Py BVV = (B * VTD) * VTD;
        Py x = BVV / A;
        Py size = abs(x);
        Py s;
        if (Py(1e-8) < size) {
            Py log_term = log1p_quotient(x, BVV, A);
            s = log_term / (2 * B);
        } else {
            Py base = (VTD * VTD) / (2 * A);
            Py series = (1 - x / 2) + (x * x) / 3;
            s = base * series;
        }
        Py t;
        if (size < Py(1e-6)) {
            Py base = VTD / A;
            Py series = (1 - x / 3) + (x * x) / 5;
            t = base * series;
        } else if (0 < B) {
            Py angle = math::atan(math::sqrt(x));
            t = angle / rate_root(A, B);
        } else {
            Py angle = math::atanh(math::sqrt(-x));
            t = angle / rate_root(A, -B);
        }
        return round_result(dict({{"s", s}, {"t", t}}));
    });
}

// ---------------------------------------------------------------- wind triangle

qn::PyResult<qn::PyValue> skyv_wind_triangle(Py TAS, Py course, Py wind_from, Py wind_speed) {
    return guarded([&]() -> Py {
        check_positive("the true airspeed", tuple({TAS}));
        require(is_number(wind_speed) && 0 <= wind_speed, "the wind speed must not be negative");
        const std::pair<std::string_view, const Py*> angles[] = {{"the course", &course},
                                                                 {"the wind direction", &wind_from}};
        for (const auto& [phrase, angle] : angles) {
            std::string message = std::string(phrase) + " must lie between 0 and 360 degrees";
            // Inclusive bounds in radians; 2 pi is formed only when the lower test holds.
            require(is_number(*angle) && 0 <= *angle && *angle <= Py(2) * pi, message);
        }
        Py d = wind_from - course;
        // A wind straight along the course has no crosswind: sin(pi) is 1.2e-16, not 0.
        Py sin_d = math::sin(d);
        Py cos_d = math::cos(d);
        if (abs(sin_d) < Py(1e-12)) sin_d = 0.0;
        if (abs(cos_d) < Py(1e-12)) cos_d = 0.0;
        Py cross = wind_speed * sin_d;
        Py s = cross / TAS;
        require(abs(s) < Py(0.99), "the crosswind is too strong for this airspeed (no heading holds the course)");
        Py wca = math::asin(s);
        Py along = TAS * math::cos(wca);
        Py head = wind_speed * cos_d;
        Py GS = along - head;
        require(0.01 * TAS < GS, "the headwind would stop the aircraft over the ground");
        Py heading = math::degrees(course + wca) % 360.0;
        Py wca_deg = math::degrees(wca);
        Py GS_kt = GS / mps_per_knot();
        return round_result(dict({{"heading_deg", heading}, {"wca_deg", wca_deg}, {"GS", GS}, {"GS_kt", GS_kt}}));
    });
}

}  // namespace skyvane
