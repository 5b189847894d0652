// The rocket equation, staging, vertical ascent, engine thrust, chamber gas,
// nozzle expansion and engine sizing.
//
// Every operation below is one runtime operation, written in the order in
// which the formula reads; where both operands of an operator hold runtime
// operations they are bound to names first, so that the evaluation order (and
// with it the work-budget count and the last bit of each result) is fixed.
#include "procedures/rockets.h"

#include <limits>
#include <string>

#include "procedures/helpers.h"

namespace skyvane {

namespace {

constexpr const char* kMassRatioLimit = "the mass ratio would exceed 10000";
// eps R must stay below 1 - 1e-6: nearer 1 the difference 1 - eps R, and with
// it the payload ratio, is mostly rounding.
constexpr const char* kNotReachable =
    "the velocity change is not reachable with this structural coefficient (eps R must be below 0.999999)";

// An int value of the runtime (bool, int or big int), as `isinstance(n, int)`.
bool is_integer(const Py& x) {
    switch (x.kind()) {
        case qn::Kind::Bool:
        case qn::Kind::Int:
        case qn::Kind::BigInt:
            return true;
        default:
            return false;
    }
}

// all() and any() over a list of values, short-circuiting as the builtins do.
bool all_of(const Py& items) {
    for (const Py& x : iterate(items))
        if (!x) return false;
    return true;
}

bool any_of(const Py& items) {
    for (const Py& x : iterate(items))
        if (x) return true;
    return false;
}

// The nozzle checks shared by the thrust-coefficient and engine-performance
// computes: the area ratio (1 excluded, 500 included), then the ambient
// pressure (a vacuum allowed, the chamber pressure not).
void check_nozzle(const Py& eps, const Py& pa, const Py& pc) {
    require(is_number(eps) && Py(1.0) < eps && eps <= Py(500.0),
            range_message("the nozzle area ratio", "1", End::Excluded, "500", End::Included));
    require(is_number(pa) && Py(0) <= pa && pa < pc,
            "the ambient pressure must be at least 0 and below the chamber pressure");
}

// sqrt((2/(g-1)) * (x ** (-(g-1)/g) - 1)): the Mach number at which the
// isentropic static-to-total pressure ratio equals x.
Py mach_for_pressure_ratio(const Py& x, const Py& g) {
    Py gm1 = g - 1.0;
    Py factor = 2.0 / gm1;
    Py e = -(g - 1.0) / g;
    Py power = pow(x, e);
    Py bracket = power - 1.0;
    return math::sqrt(factor * bracket);
}

// The momentum thrust coefficient sqrt((2g/(g-1)) (1 - x ** ((g-1)/g))) before
// the factor Gamma, x the exit-to-chamber pressure ratio.
Py expansion_root(const Py& x, const Py& g) {
    Py twog = 2.0 * g;
    Py lead = twog / (g - 1.0);
    Py e = (g - 1.0) / g;
    Py power = pow(x, e);
    Py bracket = 1.0 - power;
    return math::sqrt(lead * bracket);
}

// The ideal exhaust velocity sqrt((2g/(g-1)) R Tc (1 - x ** ((g-1)/g))), x the
// exit-to-chamber pressure ratio. The product with a chamber temperature near
// the largest double leaves the doubles although its root does not.
Scaled ideal_exhaust_speed(const Py& g, const Py& R, const Py& Tc, const Py& x) {
    Py twog = 2.0 * g;
    Py lead = twog / (g - 1.0);
    Py lead_R = lead * R;
    Scaled a = Scaled(lead_R) * Scaled(Tc);
    Py e = (g - 1.0) / g;
    Py b = 1.0 - pow(x, e);
    return sqrt(a * Scaled(b));
}

// The characteristic velocity sqrt(R Tc) / Gamma.
Scaled characteristic_speed(const Py& R, const Py& Tc, const Py& Gamma) {
    Scaled root = sqrt(Scaled(R) * Scaled(Tc));
    return root / Scaled(Gamma);
}

// 1 - ln R / (R - 1), the share of c tb that a vertical burn climbs beyond the
// drop under gravity. For a mass ratio next to 1 both terms are next to 1 and
// the difference is of the size of (R - 1)/2: there it is taken from the
// series of log(1 + x) - x with x = (m0 - mf)/mf (m0 - mf exact there), so it
// never cancels to 0 or below (a burnout height under the ground).
Py burn_height_share(const Py& m0, const Py& mf, const Py& R) {
    Py x = (m0 - mf) / mf;
    if (x < Py(0.0625)) {
        Py below = log1p_minus_identity(x);
        return -below / x;
    }
    Py lnR = log_ratio(m0, mf);
    Py Rm1 = R - 1.0;
    Py quotient = lnR / Rm1;
    return 1.0 - quotient;
}

// The sentence that says which stages the lightest staging leaves out (stage
// numbers from 1, bottom first) and how many remain.
Py dropped_stages_note(const Py& dropped, const Py& remaining) {
    std::vector<std::string> numbers;
    for (const Py& k : iterate(dropped)) numbers.push_back(format(k, ""));
    std::string listed = numbers.back();
    if (numbers.size() > 1) {
        listed = numbers.front();
        for (std::size_t i = 1; i + 1 < numbers.size(); ++i) listed += ", " + numbers[i];
        listed += " and " + numbers.back();
    }
    bool one = numbers.size() == 1;
    std::string rest = remaining == Py(1) ? "the remaining stage gives" : "the remaining stages give";
    return Py("The lightest design leaves out " + std::string(one ? "stage " : "stages ") + listed + ": " +
              (one ? "its mass ratio is 1 and its stage mass 0" : "their mass ratios are 1 and their stage masses 0") +
              "; " + rest + " the whole delta-v.");
}

}  // namespace

// ---------------------------------------------------------------- rocket equation

qn::PyResult<qn::PyValue> skyv_rocket_delta_v(Py Isp, Py m0, Py mf) {
    return guarded([&]() -> Py {
        check_isp(Isp);
        check_positive("the initial and final masses", tuple({m0, mf}));
        require(mf < m0, "the final (burnout) mass must be smaller than the initial mass");
        Py c = Isp * standard_gravity();
        Py ln_ratio = log_ratio(m0, mf);
        Py dv = c * ln_ratio;
        return round_result(dict({{"dv", dv}}));
    });
}

qn::PyResult<qn::PyValue> skyv_propellant_for_delta_v(Py dv, Py Isp, Py mf) {
    return guarded([&]() -> Py {
        check_isp(Isp);
        check_positive("the velocity change and the burnout mass", tuple({dv, mf}));
        Py c = Isp * standard_gravity();
        Scaled ratio = Scaled(dv) / Scaled(c);
        Py q = ratio.value();
        // exp overflows for q beyond about 709.8; every q from 700 up gives a
        // mass ratio far above the limit, so the limit's own message decides.
        require(q < Py(700.0), kMassRatioLimit);
        Py R = math::exp(q);
        require(R <= Py(10000.0), kMassRatioLimit);
        Py m0 = mf * R;
        // R - 1 for a small velocity change is mostly the rounding of R: expm1 keeps its digits.
        Py mp = mf * (q < Py(0.0625) ? math::expm1(q) : R - 1.0);
        // Below the normal doubles expm1(q) is q, and mf q keeps its power of
        // two apart (or says the propellant lies below the doubles).
        if (q < Py(1e-300)) mp = (Scaled(mf) * ratio).value("mp");
        return round_result(dict({{"m0", m0}, {"mp", mp}, {"R", R}}));
    });
}

// ---------------------------------------------------------------- staging

qn::PyResult<qn::PyValue> skyv_multistage_delta_v(Py Isp, Py m0, Py mf) {
    return guarded([&]() -> Py {
        require(len(Isp) == len(m0) && len(m0) == len(mf), "give the same number of stages in Isp, m0 and mf");
        Py dv_stages = list({});
        for (const Py& entry : iterate(enumerate(Isp))) {
            auto [i, Isp_i] = unpack<2>(entry);
            Py m0_i = m0[i];
            Py mf_i = mf[i];
            Py k = i + 1;
            check_isp(Isp_i);
            require(Py(0) < mf_i && mf_i < m0_i,
                    "stage " + format(k, "") + ": the burnout mass must be positive and below the ignition mass");
            if (Py(0) < i) {
                Py previous_burnout = mf[i - 1];
                require(m0_i < previous_burnout, "stage " + format(k, "") +
                                                     ": its ignition mass must be below the burnout mass of stage " +
                                                     format(i, "") + " (a stage is dropped)");
            }
            Py c = Isp_i * standard_gravity();
            Py ln_ratio = log_ratio(m0_i, mf_i);
            dv_stages.append(c * ln_ratio);
        }
        Py dv = sum(dv_stages);
        return round_result(dict({{"dv", dv}, {"dv_stages", dv_stages}}));
    });
}

qn::PyResult<qn::PyValue> skyv_identical_stages_payload(Py n, Py dv, Py Isp, Py eps) {
    return guarded([&]() -> Py {
        check_isp(Isp);
        check_positive("the velocity change", tuple({dv}));
        require(is_integer(n) && Py(1) <= n && n <= Py(6), "the number of stages must be 1 to 6");
        require(is_number(eps) && Py(0.01) <= eps && eps <= Py(0.5),
                "the structural coefficient must lie between 0.01 and 0.5");
        Py nIsp = n * Isp;
        Py c_total = nIsp * standard_gravity();
        Py q = dv / c_total;
        // exp overflows for q beyond about 709.8; from 700 up eps R is far above 1.
        require(q < Py(700.0), kNotReachable);
        Py R = math::exp(q);
        Py epsR = eps * R;
        Py bound = Py(1.0) - 1e-6;
        require(epsR < bound, kNotReachable);
        Py epsR_again = eps * R;
        Py num = 1.0 - epsR_again;
        // R - 1 from expm1: a small velocity change keeps its digits.
        Py lam = num / math::expm1(q);
        Py share = lam / (1.0 + lam);
        Py payload_fraction = pow(share, n);
        Py gross_per_payload = 1.0 / payload_fraction;
        return round_result(dict({{"lam", lam},
                                  {"payload_fraction", payload_fraction},
                                  {"R", R},
                                  {"gross_per_payload", gross_per_payload}}));
    });
}

qn::PyResult<qn::PyValue> skyv_optimal_staging(Py Isp, Py eps, Py dv, Py m_pl) {
    return guarded([&]() -> Py {
        Py n = len(Isp);
        require(Py(2) <= n && n <= Py(5) && len(Isp) == len(eps),
                "give 2 to 5 stages, the same number of specific impulses and structural coefficients");
        for (const Py& pair : iterate(zip(Isp, eps))) {
            auto [Isp_i, eps_i] = unpack<2>(pair);
            check_isp(Isp_i);
            require(Py(0.01) <= eps_i && eps_i <= Py(0.5), "each structural coefficient must lie between 0.01 and 0.5");
        }
        check_positive("the delta-v and the payload mass", tuple({dv, m_pl}));

        // Exhaust speeds, bottom stage first.
        Py c = list({});
        for (const Py& Isp_i : iterate(Isp)) c.append(Isp_i * standard_gravity());

        // The delta-v of the stages with no payload at all.
        Py limits = list({});
        for (const Py& pair : iterate(zip(c, eps))) {
            auto [c_i, eps_i] = unpack<2>(pair);
            Py ln_inverse = math::log(1.0 / eps_i);
            limits.append(c_i * ln_inverse);
        }
        Py dv_max = sum(limits);
        require(dv < 0.999 * dv_max, "the delta-v is not reachable with these stages");

        // The multiplier: bracketed from just above the point where the weakest
        // stage's mass ratio reaches 1, then bisected.
        Py delta_v = make_staging_delta_v(c, eps);
        Py inverses = list({});
        for (const Py& pair : iterate(zip(c, eps))) {
            auto [c_i, eps_i] = unpack<2>(pair);
            Py kept = c_i * (1.0 - eps_i);
            inverses.append(1.0 / kept);
        }
        Py widest = max(inverses);
        Py nudge = Py(1.0) + 1e-15;
        Py lo = widest * nudge;
        Py hi = lo * 2.0;
        while (delta_v(hi) < dv) hi = hi * 2.0;
        Py residual = make_shifted_residual(delta_v, dv);
        if (Py(0) < residual(lo)) {
            // The stages give more than dv even where the weakest one has mass
            // ratio 1: the lightest design leaves out one or more stages (mass
            // ratio 1, no mass), and the multiplier lies below, down to just
            // under the point where the strongest stage's ratio reaches 1.
            hi = lo;
            Py narrowest = min(inverses);
            Py shrink = Py(1.0) - 1e-15;
            lo = narrowest * shrink;
        }
        Py lam = find_root(residual, lo, hi, 200);

        // Optimal mass ratios, with the operation order of the delta-v function.
        Py R = list({});
        Py dropped = list({});
        for (const Py& entry : iterate(enumerate(zip(c, eps)))) {
            auto [i, pair] = unpack<2>(entry);
            auto [c_i, eps_i] = unpack<2>(pair);
            Py R_i = staging_mass_ratio(lam, c_i, eps_i);
            R.append(R_i);
            if (R_i == Py(1.0)) dropped.append(i + 1);
        }
        auto [m0, stage_mass] = unpack<2>(stage_masses(R, eps, m_pl));
        Py payload_fraction = m_pl / m0;
        Py out = dict({{"m0", m0}, {"payload_fraction", payload_fraction}, {"R", R}, {"stage_mass", stage_mass}});
        Py left_out = len(dropped);
        if (Py(0) < left_out && left_out < n) setitem(out, "note", dropped_stages_note(dropped, n - left_out));
        return round_result(out);
    });
}

// ---------------------------------------------------------------- vertical ascent

qn::PyResult<qn::PyValue> skyv_vertical_rocket_trajectory(Py Isp, Py m0, Py mf, Py tb, Py g) {
    return guarded([&]() -> Py {
        auto [c, R] = unpack<2>(vertical_ascent_setup(Isp, m0, mf, tb, g));
        Py c_lnR = c * log_ratio(m0, mf);
        Py gtb = g * tb;
        Py v_b = c_lnR - gtb;

        Py ctb = c * tb;
        Py burn_share = burn_height_share(m0, mf, R);
        Py powered = ctb * burn_share;
        Py half_g = 0.5 * g;
        Py half_gt = half_g * tb;
        Py drop = half_gt * tb;
        Py h_b = powered - drop;

        Py v2 = v_b * v_b;
        Py two_g = 2.0 * g;
        Py coast = v2 / two_g;
        Py h_max = h_b + coast;
        Py t_apex = tb + v_b / g;
        return round_result(dict({{"v_b", v_b}, {"h_b", h_b}, {"h_max", h_max}, {"t_apex", t_apex}}));
    });
}

qn::PyResult<qn::PyValue> skyv_delta_v_gravity_loss(Py Isp, Py m0, Py mf, Py tb, Py g) {
    return guarded([&]() -> Py {
        auto [c, R] = unpack<2>(vertical_ascent_setup(Isp, m0, mf, tb, g));
        Py dv = c * log_ratio(m0, mf);
        Py v_b = dv - g * tb;
        Py loss = g * tb;
        return round_result(dict({{"v_b", v_b}, {"dv_ideal", dv}, {"loss", loss}}));
    });
}

// ---------------------------------------------------------------- thrust

qn::PyResult<qn::PyValue> skyv_rocket_thrust(Py mdot, Py ve, Py pe, Py pa, Py Ae) {
    return guarded([&]() -> Py {
        check_positive("the mass flow and the exhaust velocity", tuple({mdot, ve}));
        Py present = list({});
        for (const Py& x : iterate(tuple({pe, pa, Ae}))) present.append(Py::boolean(!is_none(x)));
        require(all_of(present) || !any_of(present),
                "give the exit pressure, ambient pressure and exit area together (or none of them)");
        Py F_pressure = 0.0;
        if (all_of(present)) {
            require(Py(0) <= pe && Py(0) <= pa, "pressures must be zero or positive");
            check_positive("the exit area", tuple({Ae}));
            F_pressure = (pe - pa) * Ae;
        }
        // Each quotient of the thrust kept apart from its power of two: a tiny
        // exhaust velocity gives a specific impulse below the doubles, not 0.
        Scaled thrust = Scaled(mdot) * Scaled(ve) + Scaled(F_pressure);
        Py F = thrust.value("F");
        require(Py(0) < F, "the thrust must be positive");
        Py F_kN = (thrust / Scaled(1000.0)).value("F_kN");
        Py Isp = (thrust / (Scaled(mdot) * Scaled(standard_gravity()))).value("Isp");
        Py c_eff = (thrust / Scaled(mdot)).value("c_eff");
        return round_result(
            dict({{"F", F}, {"F_kN", F_kN}, {"Isp", Isp}, {"c_eff", c_eff}, {"F_pressure", F_pressure}}));
    });
}

// ---------------------------------------------------------------- chamber gas

qn::PyResult<qn::PyValue> skyv_characteristic_velocity(Py Tc, Py Mw, Py gamma) {
    return guarded([&]() -> Py {
        // There is no chamber pressure here: 1.0 stands in for it.
        auto [g, R] = unpack<2>(chamber_gas_constant(1.0, Tc, gamma, Mw));
        Py Gamma = vandenkerckhove(g);
        Py c_star = characteristic_speed(R, Tc, Gamma).value("c_star");
        return round_result(dict({{"c_star", c_star}, {"Gamma", Gamma}}));
    });
}

qn::PyResult<qn::PyValue> skyv_ideal_exhaust_velocity(Py Tc, Py Mw, Py gamma, Py pc, Py pe) {
    return guarded([&]() -> Py {
        auto [g, R] = unpack<2>(chamber_gas_constant(pc, Tc, gamma, Mw));
        require(is_number(pe) && Py(0) <= pe && pe < pc,
                "the exit pressure must be at least 0 and below the chamber pressure");
        Py x = pe / pc;
        Scaled exhaust = ideal_exhaust_speed(g, R, Tc, x);
        Py ve = exhaust.value("ve");
        Py Me = Py(0) < x ? mach_for_pressure_ratio(x, g) : Py(std::numeric_limits<double>::infinity());
        require(pe != 0, "an exit pressure of zero gives an infinite exit Mach number; use a positive exit pressure");
        // A positive exit pressure so far below the chamber pressure that the Mach
        // number overflows (a subnormal 1e-319 Pa) is not zero, and is not called so.
        require(static_cast<bool>(math::isfinite(Me)),
                "the exit pressure, " + format(pe, ".3g") + " Pa, is so far below the chamber pressure that the exit "
                "Mach number is beyond the numbers this program can represent; use a larger exit pressure");
        Py Isp = (exhaust / Scaled(standard_gravity())).value("Isp");
        return round_result(dict({{"ve", ve}, {"Isp", Isp}, {"Me", Me}}));
    });
}

// ---------------------------------------------------------------- nozzles

qn::PyResult<qn::PyValue> skyv_optimum_area_ratio(Py gamma, Py pc, Py pa) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_positive("the chamber and ambient pressures", tuple({pc, pa}));
        require(Py(2.0) <= pc / pa && pc / pa <= Py(1e6),
                "the chamber-to-ambient pressure ratio must lie between 2 and 1e6");
        Py x = pa / pc;
        Py Me = mach_for_pressure_ratio(x, g);
        Py eps = area_ratio(Me, g);
        Py Gamma = vandenkerckhove(g);
        Py CF = Gamma * expansion_root(x, g);
        return round_result(dict({{"eps", eps}, {"Me", Me}, {"CF", CF}}));
    });
}

qn::PyResult<qn::PyValue> skyv_thrust_coefficient(Py gamma, Py eps, Py pc, Py pa) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_positive("the chamber pressure", tuple({pc}));
        check_nozzle(eps, pa, pc);
        Py Me = mach_for_area_ratio(eps, g, Py::boolean(true));
        Py p0_p = total_pressure_ratio(Me, g);
        Py pe_pc = pow(p0_p, -Py(1.0));
        Py pe = pe_pc * pc;
        check_overexpansion(pe, pa);
        Py Gamma = vandenkerckhove(g);
        Py CFm = Gamma * expansion_root(pe_pc, g);
        Py pa_pc = pa / pc;
        Py pressure_term = (pe_pc - pa_pc) * eps;
        Py CF = CFm + pressure_term;
        Py CF_vac = CFm + pe_pc * eps;
        return round_result(dict({{"CF", CF}, {"pe_pc", pe_pc}, {"Me", Me}, {"CF_vac", CF_vac}}));
    });
}

// ---------------------------------------------------------------- engine performance and sizing

qn::PyResult<qn::PyValue> skyv_rocket_engine_performance(Py pc, Py Tc, Py Mw, Py gamma, Py At, Py eps, Py pa) {
    return guarded([&]() -> Py {
        auto [g, R] = unpack<2>(chamber_gas_constant(pc, Tc, gamma, Mw));
        check_positive("the throat area", tuple({At}));
        check_nozzle(eps, pa, pc);
        Py Me = mach_for_area_ratio(eps, g, Py::boolean(true));
        Py pe_pc = 1.0 / total_pressure_ratio(Me, g);
        Py pe = pe_pc * pc;
        check_overexpansion(pe, pa);

        // Each product kept apart from its power of two: a chamber pressure,
        // temperature or throat area at the ends of the doubles takes a step
        // beyond them although the impulse and thrust coefficient stay ordinary.
        Scaled c_star = characteristic_speed(R, Tc, vandenkerckhove(g));
        Scaled pcAt = Scaled(pc) * Scaled(At);
        Scaled mdot = pcAt / c_star;

        Scaled ve = ideal_exhaust_speed(g, R, Tc, pe_pc);

        Scaled momentum = mdot * ve;
        Py pe_again = pe_pc * pc;
        Py excess = pe_again - pa;
        Py per_throat = excess * eps;
        Scaled pressure = Scaled(per_throat) * Scaled(At);
        Scaled F = momentum + pressure;
        Py Isp = (F / (mdot * Scaled(standard_gravity()))).value("Isp");
        Py CF = (F / pcAt).value("CF");
        return round_result(dict({{"F", F.value("F")},
                                  {"mdot", mdot.value("mdot")},
                                  {"Isp", Isp},
                                  {"CF", CF},
                                  {"c_star", c_star.value("c_star")},
                                  {"pe", pe},
                                  {"ve", ve.value("ve")},
                                  {"Me", Me}}));
    });
}

qn::PyResult<qn::PyValue> skyv_throat_area_for_thrust(Py F, Py pc, Py Tc, Py Mw, Py gamma, Py eps, Py pa) {
    return guarded([&]() -> Py {
        check_positive("the thrust", tuple({F}));
        // The unit-throat engine: its already rounded result is read back by key.
        Py r = take(skyv_rocket_engine_performance(pc, Tc, Mw, gamma, 1.0, eps, pa));
        Py CF = r["CF"];
        require(Py(0) < CF, "the thrust coefficient is not positive at this ambient pressure");
        Scaled throat = Scaled(F) / (Scaled(CF) * Scaled(pc));
        Py At = throat.value("At");
        Py Ae = (throat * Scaled(eps)).value("Ae");
        Scaled pcAt = Scaled(pc) * throat;
        Py mdot = (pcAt / Scaled(r["c_star"])).value("mdot");
        Py Isp = r["Isp"];
        return round_result(dict({{"At", At}, {"Ae", Ae}, {"mdot", mdot}, {"Isp", Isp}}));
    });
}

}  // namespace skyvane
