// Aircraft performance: Breguet range and endurance, induced drag and the
// optimum points of a parabolic drag polar, gliding flight, jet cruise at
// constant altitude with the fuel for a cruise range, and the absolute ceiling
// of a jet.
//
// Every operation below is one runtime operation, written in the order in
// which the formula reads; where both operands of an operator hold runtime
// operations they are bound to names first, so that the evaluation order (and
// with it the work-budget count and the last bit of each result) is fixed.
#include "procedures/performance2.h"

#include "procedures/helpers.h"

namespace skyvane {

namespace {

// ln(W0 / W1), the weight ratio of a cruise.
Py log_weight_ratio(const Py& W0, const Py& W1) {
    return log_ratio(W0, W1);
}

}  // namespace

// ---------------------------------------------------------------- Breguet range and endurance

qn::PyResult<qn::PyValue> skyv_breguet_range_prop(Py eta, Py c, Py LD, Py W0, Py W1) {
    return guarded([&]() -> Py {
        check_propeller_efficiency(eta);
        check_psfc(c);
        check_lift_to_drag(LD);
        check_weights(W0, W1);
        Py g0 = standard_gravity();
        Py a = g0 * c;
        Py b = eta / a;
        Py d = b * LD;
        Py l = log_weight_ratio(W0, W1);
        Py R = d * l;
        Py R_km = R / 1000.0;
        return round_result(dict({{"R", R}, {"R_km", R_km}}));
    });
}

qn::PyResult<qn::PyValue> skyv_breguet_range_jet(Py V, Py c, Py LD, Py W0, Py W1) {
    return guarded([&]() -> Py {
        check_positive("the flight speed", tuple({V}));
        check_tsfc(c);
        check_lift_to_drag(LD);
        check_weights(W0, W1);
        Py a = V * LD;
        Py g0 = standard_gravity();
        Py b = g0 * c;
        Py k = a / b;
        Py l = log_weight_ratio(W0, W1);
        Py R = k * l;
        Py R_km = R / 1000.0;
        Py t = R / V;
        Py t_h = (R / V) / 3600.0;
        return round_result(dict({{"R", R}, {"R_km", R_km}, {"t", t}, {"t_h", t_h}}));
    });
}

qn::PyResult<qn::PyValue> skyv_breguet_endurance_jet(Py c, Py LD, Py W0, Py W1) {
    return guarded([&]() -> Py {
        check_tsfc(c);
        check_lift_to_drag(LD);
        check_weights(W0, W1);
        Py g0 = standard_gravity();
        Py a = g0 * c;
        Py k = LD / a;
        Py l = log_weight_ratio(W0, W1);
        Py E = k * l;
        Py E_h = E / 3600.0;
        return round_result(dict({{"E", E}, {"E_h", E_h}}));
    });
}

// ---------------------------------------------------------------- the drag polar

qn::PyResult<qn::PyValue> skyv_induced_drag(Py W, Py S, Py V, Py h, Py AR, Py e) {
    return guarded([&]() -> Py {
        check_weight_and_wing_area(W, S);
        check_positive("the true airspeed", tuple({V}));
        Py K = induced_drag_factor(AR, e);
        Py rho = unpack<3>(standard_atmosphere(h))[2];
        // q S overflows for a wing area near the largest double although the
        // drag is an ordinary number: each product keeps its power of two apart.
        Scaled q = ((Scaled(0.5) * Scaled(rho)) * Scaled(V)) * Scaled(V);
        Scaled qS = q * Scaled(S);
        Scaled lift = Scaled(W) / qS;
        Scaled induced = (Scaled(K) * lift) * lift;
        Scaled drag = qS * induced;
        Py CL = lift.value("CL");
        Py CDi = induced.value("CDi");
        Py Di = drag.value("Di");
        Py P_induced = (drag * Scaled(V)).value("P_induced");
        Py out = dict({{"CL", CL}, {"CDi", CDi}, {"Di", Di}, {"P_induced", P_induced}});
        caution_lift_coefficient(out, CL, "the lift coefficient found");
        return round_result(out);
    });
}

qn::PyResult<qn::PyValue> skyv_drag_polar_optimum(Py CD0, Py AR, Py e) {
    return guarded([&]() -> Py {
        check_zero_lift_drag(CD0);
        Py K = induced_drag_factor(AR, e);
        Py CL_md = math::sqrt(CD0 / K);
        Py CL_mp = math::sqrt((3 * CD0) / K);
        Py CL_mr = math::sqrt(CD0 / (3 * K));
        // Each ratio in the order of its key; the drag coefficients are 4 CD0
        // at minimum power and 4/3 CD0 at the best jet range.
        Py root = math::sqrt(CD0 * K);
        Py LD_max = 1.0 / (2.0 * root);
        Py LD_mp = CL_mp / (4.0 * CD0);
        Py CD_mr = (CD0 * 4.0) / 3.0;
        Py LD_mr = CL_mr / CD_mr;
        Py out = dict({{"CL_md", CL_md},
                       {"LD_max", LD_max},
                       {"CL_mp", CL_mp},
                       {"LD_mp", LD_mp},
                       {"CL_mr", CL_mr},
                       {"LD_mr", LD_mr}});
        // The slowest optimum, minimum power, has the largest lift coefficient.
        caution_lift_coefficient(out, CL_mp, "the lift coefficient for minimum power");
        return round_result(out);
    });
}

// ---------------------------------------------------------------- gliding flight

qn::PyResult<qn::PyValue> skyv_glide_range(Py dh, Py LD, Py V) {
    return guarded([&]() -> Py {
        check_positive("the height and the lift-to-drag ratio", tuple({dh, LD}));
        require(LD <= Py(100), "the lift-to-drag ratio must be at most 100");
        Py gamma = math::atan(1.0 / LD);
        Scaled distance = Scaled(dh) * Scaled(LD);
        Py range = distance.value("range");
        Py range_km = (distance / Scaled(1000.0)).value("range_km");
        Py angle_deg = gamma / radians_per_degree();
        Py out = dict({{"range", range}, {"range_km", range_km}, {"glide_angle_deg", angle_deg}});
        if (!is_none(V)) {
            // The sink rate and the time aloft only when an airspeed is given.
            check_positive("the airspeed", tuple({V}));
            setitem(out, "sink_rate", V * math::sin(gamma));
            Py sink = V * math::sin(gamma);
            setitem(out, "time", dh / sink);
        }
        return round_result(out);
    });
}

// ---------------------------------------------------------------- jet cruise and fuel

qn::PyResult<qn::PyValue> skyv_jet_range_constant_altitude(Py W0, Py W1, Py S, Py h, Py CL, Py CD, Py c) {
    return guarded([&]() -> Py {
        check_weights(W0, W1);
        check_positive("the wing area", tuple({S}));
        check_lift_drag_coefficients(CL, CD);
        check_tsfc(c);
        Py rho = isa_density(h);
        Py g0 = standard_gravity();
        // R = (((2 / (g0 c)) sqrt(2 / (rho S))) sqrt(CL) / CD) (sqrt(W0) - sqrt(W1))
        // rho S overflows for a wing area near the largest double, and its
        // inverse for one near the smallest, although the range does not.
        Py a = g0 * c;
        Py b = 2.0 / a;
        Scaled d = Scaled(rho) * Scaled(S);
        Scaled f = sqrt(Scaled(2.0) / d);
        Scaled k = Scaled(b) * f;
        Scaled m = k * Scaled(math::sqrt(CL));
        Scaled n = m / Scaled(CD);
        Py p = root_difference(W0, W1);
        Scaled range = n * Scaled(p);
        Py R = range.value("R");
        // t = ((CL / CD) / (g0 c)) ln(W0 / W1)
        Py q = CL / CD;
        Py r = g0 * c;
        Py s = q / r;
        Py t = s * log_weight_ratio(W0, W1);
        Py R_km = (range / Scaled(1000.0)).value("R_km");
        Py t_h = t / 3600.0;
        return round_result(dict({{"R", R}, {"R_km", R_km}, {"t", t}, {"t_h", t_h}}));
    });
}

qn::PyResult<qn::PyValue> skyv_jet_fuel_for_range(Py R, Py V, Py c, Py LD, Py W0) {
    return guarded([&]() -> Py {
        check_positive("the range and the speed", tuple({R, V}));
        check_tsfc(c);
        check_lift_to_drag(LD);
        check_positive("the initial weight", tuple({W0}));
        Py g0 = standard_gravity();
        // The Breguet exponent x = ((R g0) c) / (V LD).
        Scaled Rgc = (Scaled(R) * Scaled(g0)) * Scaled(c);
        Scaled VL = Scaled(V) * Scaled(LD);
        // A speed near the largest double takes V LD beyond it although the
        // exponent is an ordinary (small) number.
        Scaled exponent = Rgc / VL;
        Py x = exponent.value();
        Py W1 = W0 * math::exp(-x);
        Py limit = 0.2 * W0;
        require(limit <= W1, "the fuel needed would exceed 80% of the initial weight");
        // The fuel weight from expm1, so a short cruise keeps its digits.
        Py minus_w0 = -W0;
        Py Wf = minus_w0 * math::expm1(-x);
        Py mf = Wf / g0;
        // Below the normal doubles expm1(-x) is -x: the fuel is W0 x, whose
        // product keeps its digits (or says it lies below the doubles).
        if (!exponent.is_zero() && x < Py(1e-300)) {
            Scaled fuel = Scaled(W0) * exponent;
            Wf = fuel.value("Wf");
            mf = (fuel / Scaled(g0)).value("mf");
        }
        return round_result(dict({{"W1", W1}, {"Wf", Wf}, {"mf", mf}}));
    });
}

// ---------------------------------------------------------------- absolute ceiling

qn::PyResult<qn::PyValue> skyv_absolute_ceiling_jet(Py W, Py S, Py T0, Py CD0, Py AR, Py e) {
    return guarded([&]() -> Py {
        check_weight_and_wing_area(W, S);
        check_zero_lift_drag(CD0);
        Py K = induced_drag_factor(AR, e);
        check_positive("the sea-level thrust", tuple({T0}));
        // The thrust falls with the density.
        Py Dmin = minimum_drag(W, K, CD0);
        Py sigma = Dmin / T0;
        require(sigma < Py(1.0),
                "the sea-level thrust is below the minimum drag: the aircraft cannot fly level even at sea level");
        Py rho = sigma * sea_level_density();
        require(isa_min_density() <= rho, "the ceiling lies above 47 km");
        Py H = height_for_density(rho);
        Py h_abs = geometric_height(H);
        Py h_abs_ft = h_abs / metres_per_foot();
        Py out = dict({{"h_abs", h_abs}, {"h_abs_ft", h_abs_ft}, {"sigma", sigma}});
        // At the absolute ceiling the aircraft flies at its minimum-drag speed there.
        Py twice_w = 2 * W;
        Py rho_s = rho * S;
        Py V = math::sqrt((twice_w / rho_s) * math::sqrt(K / CD0));
        caution_supersonic(out, V, h_abs, "the speed of flight at the ceiling");
        return round_result(out);
    });
}

}  // namespace skyvane
