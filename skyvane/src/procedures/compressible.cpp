// Compressible flow and nozzles.
//
// gamma is always checked first and its float replaces the input from then on.
// Every operation is one runtime operation, written in the order in which the
// formula reads; where both operands of an operator hold runtime operations
// they are bound to names first, so the evaluation order (and with it the
// work-budget count and the last bit of each result) is fixed. The relations
// themselves (isentropic ratios, area-Mach, shocks, Prandtl-Meyer, the
// residual functions and the root finder) are the shared ones of helpers.h.
#include "procedures/compressible.h"

#include <string>
#include <string_view>

#include "procedures/helpers.h"

namespace skyvane {

namespace {

// pi / 2 as the runtime computes it (a float divided by the int 2).
Py half_pi() { return Py(pi) / 2; }

// M1 is a number and 1 < M1 <= 20 (the oblique and normal shocks).
void check_upstream_mach(const Py& M1) {
    require(is_number(M1) && Py(1.0) < M1 && M1 <= Py(20.0),
            range_message("the upstream Mach number", "1", End::Excluded, "20", End::Included));
}

// An angle in (0, 90) degrees: a deflection or a turn.
void check_turn_angle(const Py& theta, std::string_view what) {
    require(Py(0) < theta && theta < half_pi(), range_message(what, "0", End::Excluded, "90 degrees", End::Excluded));
}

// The result of an oblique shock whose wave angle is known, led by the angle
// found (or given) in degrees.
Py oblique_shock_result(std::string_view angle_key, const Py& angle_deg, const Py& Mn1, const Py& M2, const Py& p21,
                        const Py& r21, const Py& p0r) {
    Py T21 = p21 / r21;
    return round_result(dict({{angle_key, angle_deg},
                              {"M2", M2},
                              {"p2_p1", p21},
                              {"T2_T1", T21},
                              {"rho2_rho1", r21},
                              {"p02_p01", p0r},
                              {"Mn1", Mn1}}));
}

}  // namespace

// ---------------------------------------------------------------- isentropic flow

qn::PyResult<qn::PyValue> skyv_isentropic_flow(Py M, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        Py lo = 0.01;
        Py hi = 10.0;
        std::string message = "the Mach number must lie between " + format(lo, "g") + " and " + format(hi, "g");
        require(is_number(M) && lo <= M && M <= hi, message);
        Py T0_T = total_temperature_ratio(M, g);
        Py pe = g / (g - 1.0);
        Py p0_p = pow(T0_T, pe);
        Py re = 1.0 / (g - 1.0);
        Py rho0_rho = pow(T0_T, re);
        Py A_Astar = area_ratio(M, g);
        return round_result(dict({{"T0_T", T0_T}, {"p0_p", p0_p}, {"rho0_rho", rho0_rho}, {"A_Astar", A_Astar}}));
    });
}

qn::PyResult<qn::PyValue> skyv_mach_from_pressure_ratio(Py pr, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(pr) && Py(1.0) < pr && pr <= Py(1000000.0),
                range_message("the pressure ratio p0/p", "1", End::Excluded, "1e6", End::Included));
        Py e = (g - 1.0) / g;
        Py T0_T = pow(pr, e);
        Py c = 2.0 / (g - 1.0);
        // T0/T - 1 as expm1(e log1p(pr - 1)): a ratio just above 1 keeps its
        // digits (pr - 1 is exact there), so M stays above 0 and the area
        // ratio, which divides by M, is defined for every admitted ratio.
        Py ln_pr = math::log1p(pr - 1.0);
        Py excess = math::expm1(e * ln_pr);
        Py M = math::sqrt(c * excess);
        require(M <= Py(20.0), "the Mach number would exceed 20");
        Py A_Astar = area_ratio(M, g);
        return round_result(dict({{"M", M}, {"T0_T", T0_T}, {"A_Astar", A_Astar}}));
    });
}

qn::PyResult<qn::PyValue> skyv_mach_from_area_ratio(Py ar, Py regime, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(ar) && Py(1.0) <= ar && ar <= Py(10000.0), "the area ratio A/A* must lie between 1 and 10000");
        require(contains(tuple({"subsonic", "supersonic"}), regime), "the regime must be subsonic or supersonic");
        Py supersonic = Py::boolean(regime == Py("supersonic"));
        Py M = mach_for_area_ratio(ar, g, supersonic);
        require(Py(1e-4) <= M && M <= Py(100.0), "the Mach number lies outside 1e-4 to 100");
        Py T0_T = total_temperature_ratio(M, g);
        Py neg = -g;
        Py e = neg / (g - 1.0);
        Py p_p0 = pow(T0_T, e);
        Py T_T0 = 1.0 / T0_T;
        return round_result(dict({{"M", M}, {"p_p0", p_p0}, {"T_T0", T_T0}}));
    });
}

// ---------------------------------------------------------------- normal shocks

qn::PyResult<qn::PyValue> skyv_normal_shock(Py M1, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_upstream_mach(M1);
        auto [M2, p21, r21, p0r] = unpack<4>(normal_shock_relations(M1, g));
        Py T21 = p21 / r21;
        Py P2 = total_pressure_ratio(M2, g);
        Py p02_p1 = p21 * P2;
        return round_result(dict({{"M2", M2},
                                  {"p2_p1", p21},
                                  {"T2_T1", T21},
                                  {"rho2_rho1", r21},
                                  {"p02_p01", p0r},
                                  {"p02_p1", p02_p1}}));
    });
}

qn::PyResult<qn::PyValue> skyv_normal_shock_from_pressure_ratio(Py p21, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(p21) && Py(1.0) < p21 && p21 <= Py(500.0),
                range_message("the static pressure ratio p2/p1", "1", End::Excluded, "500", End::Included));
        // The pressure-ratio relation solved for M1 in closed form.
        Py excess = p21 - 1.0;
        Py num = excess * (g + 1.0);
        Py den = 2.0 * g;
        Py q = num / den;
        Py M1 = math::sqrt(q + 1.0);
        auto [M2, p21x, r21, p0r] = unpack<4>(normal_shock_relations(M1, g));
        (void)p21x;  // the input ratio is the one reported and used
        Py T21 = p21 / r21;
        return round_result(
            dict({{"M1", M1}, {"M2", M2}, {"T2_T1", T21}, {"rho2_rho1", r21}, {"p02_p01", p0r}}));
    });
}

qn::PyResult<qn::PyValue> skyv_nozzle_normal_shock(Py pc, Py pb, Py eps, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_positive("the chamber and back pressures", tuple({pc, pb}));
        require(is_number(eps) && Py(1.05) <= eps && eps <= Py(100.0), "the nozzle area ratio must lie between 1.05 and 100");
        Py Me_sub = mach_for_area_ratio(eps, g, Py::boolean(false));
        Py Me_sup = mach_for_area_ratio(eps, g, Py::boolean(true));
        // The critical subsonic exit pressure and the pressure just behind a
        // shock standing in the exit plane bound the shock-in-nozzle regime.
        Py p_sub = pc / total_pressure_ratio(Me_sub, g);
        Py p21x = unpack<4>(normal_shock_relations(Me_sup, g))[1];
        Py p_exit_sup = pc / total_pressure_ratio(Me_sup, g);
        Py p_shock = p_exit_sup * p21x;
        require(p_shock < pb && pb < p_sub,
                "a normal shock stands inside the nozzle only for back pressures between the exit-shock and the "
                "critical subsonic pressures");
        // The subsonic exit Mach number that passes the choked mass flow at pb.
        Py pbc = pb / pc;
        Py k_exit = pbc * eps;
        Py exit_mach_residual = make_exit_mach_residual(g, k_exit);
        Py Me = find_root(exit_mach_residual, 1e-9, 1.0, 200);
        // Isentropic from behind the shock to the exit at pb.
        Py pbc_again = pb / pc;
        Py p0r = pbc_again * total_pressure_ratio(Me, g);
        Py normal_shock_residual = make_normal_shock_residual(g, p0r);
        Py M1 = find_root(normal_shock_residual, 1.0, Me_sup, 200);
        Py M2 = unpack<4>(normal_shock_relations(M1, g))[0];
        Py As_At = area_ratio(M1, g);
        return round_result(dict({{"As_At", As_At}, {"M1", M1}, {"M2", M2}, {"Me", Me}, {"p02_p01", p0r}}));
    });
}

// ---------------------------------------------------------------- oblique shocks

qn::PyResult<qn::PyValue> skyv_oblique_shock(Py M1, Py theta, Py branch, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_upstream_mach(M1);
        require(contains(tuple({"weak", "strong"}), branch), "the branch must be weak or strong");
        check_turn_angle(theta, "the deflection angle");
        Py beta_star = max_deflection_wave_angle(M1, g);
        Py theta_max = deflection_angle(M1, beta_star, g);
        require(theta < theta_max, "the deflection exceeds the maximum for an attached oblique shock (the shock detaches)");
        Py mu = math::asin(1.0 / M1);
        Py wave_angle_residual = make_wave_angle_residual(M1, g, theta);
        // Weak: between the Mach angle and the wave angle of the largest
        // deflection; strong: from there to a normal shock. A deflection below
        // what the relation gives at the far end of the branch through rounding
        // alone (a few 1e-17 rad) is that end: the Mach wave, or the normal shock.
        bool weak = branch == Py("weak");
        Py end = weak ? mu : half_pi();
        Py beta;
        if (Py(0) < wave_angle_residual(end))
            beta = end;
        else
            beta = weak ? find_root(wave_angle_residual, mu, beta_star, 200)
                        : find_root(wave_angle_residual, beta_star, half_pi(), 200);
        auto [theta_found, Mn1, M2, p21, r21, p0r] = unpack<6>(oblique_shock_from_beta(M1, beta, g));
        (void)theta_found;
        Py beta_deg = beta / radians_per_degree();
        return oblique_shock_result("beta_deg", beta_deg, Mn1, M2, p21, r21, p0r);
    });
}

qn::PyResult<qn::PyValue> skyv_oblique_shock_from_wave_angle(Py M1, Py beta, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_upstream_mach(M1);
        Py mu = math::asin(1.0 / M1);
        require(mu < beta && beta <= half_pi(),
                range_message("the wave angle", "the Mach angle asin(1/M1)", End::Excluded, "90 degrees", End::Included));
        auto [theta, Mn1, M2, p21, r21, p0r] = unpack<6>(oblique_shock_from_beta(M1, beta, g));
        // A normal shock turns nothing; the relation leaves ~1e-16 rad at 90 degrees.
        if (beta == half_pi()) theta = 0.0;
        Py theta_deg = theta / radians_per_degree();
        return oblique_shock_result("theta_deg", theta_deg, Mn1, M2, p21, r21, p0r);
    });
}

qn::PyResult<qn::PyValue> skyv_max_deflection_angle(Py M1, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(M1) && Py(1.01) <= M1 && M1 <= Py(20.0), "the upstream Mach number must lie between 1.01 and 20");
        Py beta_star = max_deflection_wave_angle(M1, g);
        auto [theta, Mn1, M2, p21, r21, p0r] = unpack<6>(oblique_shock_from_beta(M1, beta_star, g));
        Py theta_max_deg = theta / radians_per_degree();
        Py beta_deg = beta_star / radians_per_degree();
        return round_result(dict({{"theta_max_deg", theta_max_deg}, {"beta_deg", beta_deg}, {"M2", M2}, {"p2_p1", p21}}));
    });
}

// ---------------------------------------------------------------- Prandtl-Meyer expansion

qn::PyResult<qn::PyValue> skyv_prandtl_meyer(Py M, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(M) && Py(1.0) <= M && M <= Py(50.0), "the Mach number must lie between 1 and 50");
        Py nu = prandtl_meyer_angle(M, g);
        return round_result(dict({{"nu_deg", nu / radians_per_degree()}}));
    });
}

qn::PyResult<qn::PyValue> skyv_mach_from_prandtl_meyer(Py nu, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        // The turn of an expansion to vacuum (M -> infinity); reported only:
        // the admitted angles stop at the angle of Mach 50.
        Py k_num = g + 1.0;
        Py k = math::sqrt(k_num / (g - 1.0));
        Py km1 = k - 1.0;
        Py nu_max = (km1 * pi) / 2;
        require(is_number(nu) && Py(0) <= nu && nu < prandtl_meyer_angle(50.0, g),
                range_message("the Prandtl-Meyer angle", "0", End::Included, "nu(50)", End::Excluded));
        Py M = Py(0) < nu ? prandtl_meyer_inverse(nu, g) : Py(1.0);
        return round_result(dict({{"M", M}, {"nu_max_deg", nu_max / radians_per_degree()}}));
    });
}

qn::PyResult<qn::PyValue> skyv_expansion_fan(Py M1, Py theta, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(M1) && Py(1.0) <= M1 && M1 <= Py(20.0),
                range_message("the upstream Mach number", "1", End::Included, "20", End::Included));
        check_turn_angle(theta, "the turning angle");
        Py nu1 = prandtl_meyer_angle(M1, g);
        Py nu2 = nu1 + theta;
        require(nu2 < prandtl_meyer_angle(50.0, g),
                "the turn exceeds what the gas can expand through (downstream Mach above 50)");
        Py M2 = prandtl_meyer_inverse(nu2, g);
        Py t1 = total_temperature_ratio(M1, g);
        Py t2 = total_temperature_ratio(M2, g);
        Py r = t1 / t2;
        Py e = g / (g - 1.0);
        Py p = pow(r, e);
        Py nu1_deg = nu1 / radians_per_degree();
        Py nu2_deg = nu2 / radians_per_degree();
        Py rho = pow(p, 1.0 / g);
        return round_result(dict({{"M2", M2},
                                  {"nu1_deg", nu1_deg},
                                  {"nu2_deg", nu2_deg},
                                  {"p2_p1", p},
                                  {"T2_T1", r},
                                  {"rho2_rho1", rho}}));
    });
}

// ---------------------------------------------------------------- Fanno and Rayleigh flow

namespace {

// 4f L*/D of Fanno flow, (1 - M^2)/(g M^2) + (g + 1)/(2g) ln((g + 1) M^2 / (2 + (g - 1) M^2)).
// Next to M = 1 both terms are of the size of M^2 - 1 and cancel to a length of
// the size of its square; there, with x = M^2 - 1 (formed as (M - 1)(M + 1), so
// without rounding of M^2) and u = 2x/(2 + (g - 1) M^2), the length is
// (g + 1)/(2g) [(log(1 + u) - u) + 4x^2/((g + 1)^2 (1 + c x)(1 + x))], c = (g - 1)/(g + 1):
// two terms of the size of x^2 that do not cancel, so it is never negative.
Py fanno_friction_length(const Py& M, const Py& g) {
    Py M2 = M * M;
    Py coef_num = g + 1.0;
    Py coefficient = coef_num / (2.0 * g);
    Py x = (M - 1.0) * (M + 1.0);
    if (abs(x) < Py(0.0625)) {
        Py gp1 = g + 1.0;
        Py den = 2.0 + (g - 1.0) * M2;
        Py u = (2.0 * x) / den;
        Py c = (g - 1.0) / gp1;
        Py xx4 = (4.0 * x) * x;
        Py scale = ((gp1 * gp1) * (1.0 + c * x)) * (1.0 + x);
        Py gap = xx4 / scale;
        Py series = log1p_minus_identity(u);
        return coefficient * (series + gap);
    }
    Py first_num = 1.0 - M2;
    Py first = first_num / (g * M2);
    Py arg_num = (g + 1.0) * M2;
    Py arg_den_term = (g - 1.0) * M2;
    Py argument = arg_num / (2.0 + arg_den_term);
    return first + coefficient * math::log(argument);
}

}  // namespace

qn::PyResult<qn::PyValue> skyv_fanno_flow(Py M, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(M) && Py(0.05) <= M && M <= Py(10.0) && !(M == Py(1.0)),
                "the Mach number must lie between 0.05 and 10 (not 1)");
        Py M2 = M * M;
        Py gp1 = g + 1.0;
        Py gm1_M2 = (g - 1.0) * M2;
        Py T_Tstar = gp1 / (2.0 + gm1_M2);
        // f L*/D: the friction length from M to the sonic state.
        Py fLD = fanno_friction_length(M, g);
        Py p_pstar = math::sqrt(T_Tstar) / M;
        Py rho_rhostar = 1.0 / (M * math::sqrt(T_Tstar));
        Py inv = 1.0 / T_Tstar;
        Py e_num = g + 1.0;
        Py e = e_num / (2.0 * (g - 1.0));
        Py p0_p0star = pow(inv, e) / M;
        return round_result(dict({{"fLD", fLD},
                                  {"p_pstar", p_pstar},
                                  {"T_Tstar", T_Tstar},
                                  {"rho_rhostar", rho_rhostar},
                                  {"p0_p0star", p0_p0star}}));
    });
}

qn::PyResult<qn::PyValue> skyv_rayleigh_flow(Py M, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        require(is_number(M) && Py(0.05) <= M && M <= Py(10.0), "the Mach number must lie between 0.05 and 10");
        Py M2 = M * M;
        Py p_num = 1.0 + g;
        Py p_pstar = p_num / (1.0 + g * M2);
        Py a = (g + 1.0) * M2;
        Py b_term = (g - 1.0) * M2;
        Py b = 2.0 + b_term;
        Py num = a * b;
        Py den = pow(1.0 + g * M2, 2);
        Py T0_T0star = num / den;
        Py T_Tstar = (M2 * p_pstar) * p_pstar;
        Py rho_rhostar = 1.0 / (M2 * p_pstar);
        Py c_term = (g - 1.0) * M2;
        Py c_num = 2.0 + c_term;
        Py c = c_num / (g + 1.0);
        Py e = g / (g - 1.0);
        Py p0_p0star = p_pstar * pow(c, e);
        return round_result(dict({{"T0_T0star", T0_T0star},
                                  {"T_Tstar", T_Tstar},
                                  {"p_pstar", p_pstar},
                                  {"rho_rhostar", rho_rhostar},
                                  {"p0_p0star", p0_p0star}}));
    });
}

// ---------------------------------------------------------------- choked mass flow

qn::PyResult<qn::PyValue> skyv_choked_mass_flow(Py p0, Py T0, Py A, Py gamma, Py R) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_positive("the stagnation pressure, stagnation temperature, throat area and gas constant",
                       tuple({p0, T0, A, R}));
        Py tr = 2.0 / (g + 1.0);  // T*/T0
        Py Gamma = vandenkerckhove(g);
        // Each product kept apart from its power of two: R T0 overflows for a
        // temperature or gas constant near the largest double although its root
        // does not, and a tiny pressure gives a flow below the doubles, not 0.
        Scaled flow = (Scaled(Gamma) * Scaled(p0)) * Scaled(A);
        Py mdot = (flow / sqrt(Scaled(R) * Scaled(T0))).value("mdot");
        Py e = g / (g - 1.0);
        Py p_star = p0 * pow(tr, e);
        Py T_star = T0 * tr;
        Py V_star = sqrt(((Scaled(g) * Scaled(R)) * Scaled(T0)) * Scaled(tr)).value("V_star");
        return round_result(dict({{"mdot", mdot}, {"p_star", p_star}, {"T_star", T_star}, {"V_star", V_star}}));
    });
}

}  // namespace skyvane
