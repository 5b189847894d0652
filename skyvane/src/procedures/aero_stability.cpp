// Aerodynamics (thin airfoil, critical Mach number, elliptic wing), static
// stability (neutral point) and the actuator disk of rotors and propellers.
//
// As in every procedure, each operation is one runtime operation in the order
// of the formula; operands that both hold runtime operations are bound to
// names first so that the order is fixed.
#include "procedures/aero_stability.h"

#include <string>

#include "procedures/helpers.h"

namespace skyvane {

namespace {

// |alpha| <= 15 degrees, the int 15 times the module constant (read only for a number).
bool within_15_degrees(const Py& alpha) {
    if (!is_number(alpha)) return false;
    Py magnitude = abs(alpha);
    Py limit = Py(15) * radians_per_degree();
    return magnitude <= limit;
}

// Integral of cos(n theta) from a to b.
Py cos_n_theta_integral(const Py& n, const Py& a, const Py& b) {
    if (n == Py(0)) return b - a;
    Py sb = math::sin(n * b);
    Py sa = math::sin(n * a);
    return (sb - sa) / n;
}

// Integral from 0 to pi of the NACA four-digit mean-line slope dz/dx times
// cos(n theta), in closed form on the two pieces of the mean line (Glauert's
// substitution x/c = (1 - cos theta)/2).
Py naca4_camber_terms(const Py& n, const Py& m, const Py& p) {
    if (m == Py(0)) return Py(0.0);
    Py theta_p = math::acos(Py(1) - Py(2) * p);
    Py twice_m = Py(2) * m;
    Py fore_k = twice_m / pow(p, Py(2));
    Py twice_m_again = Py(2) * m;
    Py aft_k = twice_m_again / pow(Py(1) - p, Py(2));
    struct Piece {
        Py k, a, b;
    };
    const Piece pieces[2] = {{fore_k, Py(0.0), theta_p}, {aft_k, theta_p, Py(pi)}};
    Py total = 0.0;
    for (const Piece& piece : pieces) {
        Py c = p - 0.5;
        Py own = c * cos_n_theta_integral(n, piece.a, piece.b);
        Py below = cos_n_theta_integral(abs(n - 1), piece.a, piece.b);
        Py above = cos_n_theta_integral(n + 1, piece.a, piece.b);
        Py t = own + 0.25 * (below + above);
        total += piece.k * t;
    }
    return total;
}

}  // namespace

qn::PyResult<qn::PyValue> skyv_naca4_thin_airfoil(Py m, Py p, Py alpha) {
    return guarded([&]() -> Py {
        require(is_number(m) && Py(0) <= m && m <= Py(0.095),
                "the maximum camber must lie between 0 and 0.095 (0 to 9.5% chord)");
        // Without camber the position plays no part, but it is still a number the user
        // gave: 0 (as the digits of a symmetric section write it) or a position in range.
        bool p_in_range = is_number(p) && Py(0.05) <= p && p <= Py(0.95);
        if (m == Py(0))
            require(p_in_range || (is_number(p) && p == Py(0)),
                    "the position of maximum camber must be 0 or lie between 0.05 and 0.95 chord");
        else
            require(p_in_range, "the position of maximum camber must lie between 0.05 and 0.95 chord");
        require(within_15_degrees(alpha), "the angle of attack must lie within +-15 degrees (thin-airfoil theory, unstalled)");
        Py I0 = naca4_camber_terms(0, m, p);
        Py I1 = naca4_camber_terms(1, m, p);
        Py I2 = naca4_camber_terms(2, m, p);
        Py alpha_L0 = -(I1 - I0) / pi;
        Py A1 = (2 * I1) / pi;
        Py A2 = (2 * I2) / pi;
        Py two_pi = Py(2) * pi;
        Py CL = two_pi * (alpha - alpha_L0);
        Py quarter_pi = Py(pi) / 4;
        Py Cm_c4 = quarter_pi * (A2 - A1);
        Py alpha_L0_deg = alpha_L0 / radians_per_degree();
        Py CL_4 = CL / 4;
        Py quarter_pi_again = Py(pi) / 4;
        Py Cm_le = -(CL_4 + quarter_pi_again * (A1 - A2));
        Py r = round_result(dict({{"alpha_L0_deg", alpha_L0_deg}, {"CL", CL}, {"Cm_c4", Cm_c4}, {"Cm_le", Cm_le}}));
        // Exact zeros where theory gives them: a symmetric section has no
        // zero-lift angle and no moment about the quarter chord.
        if (m == Py(0)) {
            setitem(r, "alpha_L0_deg", 0.0);
            setitem(r, "Cm_c4", 0.0);
        }
        if (abs(r[Py("CL")]) < Py(1e-12)) setitem(r, "CL", 0.0);
        return r;
    });
}

qn::PyResult<qn::PyValue> skyv_critical_mach(Py Cp0, Py rule) {
    return guarded([&]() -> Py {
        bool cp_ok = is_number(Cp0);
        if (cp_ok) cp_ok = -Py(3.0) <= Cp0;
        if (cp_ok) cp_ok = Cp0 < -Py(0.01);
        require(cp_ok, range_message("the incompressible minimum pressure coefficient", "-3", End::Included, "-0.01",
                                     End::Excluded));
        require(contains(tuple({"prandtl-glauert", "karman-tsien"}), rule),
                "the compressibility rule must be prandtl-glauert or karman-tsien");
        Py gamma = air_gamma();
        Py critical_cp = make_critical_cp(gamma);
        Py compressible_cp = make_compressible_cp(rule, Cp0);
        Py hi = Py(1.0) - 1e-12;
        if (rule == Py("karman-tsien")) {
            // Stay below the Mach number at which the Karman-Tsien denominator vanishes.
            Py M_s = find_root(make_karman_tsien_denominator(Cp0), 0.001, 1.0, 200);
            Py shrink = Py(1.0) - 1e-12;
            hi = M_s * shrink;
        }
        Py residual = make_critical_mach_residual(compressible_cp, critical_cp);
        Py M_cr = find_root(residual, 0.001, hi, 200);
        Py Cp_cr = critical_cp(M_cr);
        return round_result(dict({{"M_cr", M_cr}, {"Cp_cr", Cp_cr}}));
    });
}

qn::PyResult<qn::PyValue> skyv_elliptic_wing_lifting_line(Py AR, Py alpha, Py a0) {
    return guarded([&]() -> Py {
        check_range(AR, 2.0, 40.0, "the aspect ratio must lie between 2 and 40 (lifting-line theory)");
        check_range(a0, 3.0, 7.5, "the section lift slope must lie between 3 and 7.5 per radian");
        require(within_15_degrees(alpha), "the angle of attack (from zero lift) must lie within +-15 degrees");
        Py pi_AR = Py(pi) * AR;
        Py a = a0 / (1 + a0 / pi_AR);
        // A tiny angle squares below the doubles: CL^2 keeps its power of two apart.
        Scaled lift = Scaled(a) * Scaled(alpha);
        Py CL = lift.value("CL");
        Py pi_AR_2 = Py(pi) * AR;
        Py CDi = ((lift * lift) / Scaled(pi_AR_2)).value("CDi");
        Py pi_AR_3 = Py(pi) * AR;
        Py alpha_i_deg = ((lift / Scaled(pi_AR_3)) / Scaled(radians_per_degree())).value("alpha_i_deg");
        Py out = round_result(dict({{"CL_alpha", a}, {"CL", CL}, {"CDi", CDi}, {"alpha_i_deg", alpha_i_deg}}));
        // No lift at zero angle: positive zeros, also for alpha = -0.0.
        if (alpha == Py(0)) {
            setitem(out, "CL", 0.0);
            setitem(out, "CDi", 0.0);
            setitem(out, "alpha_i_deg", 0.0);
        }
        return out;
    });
}

qn::PyResult<qn::PyValue> skyv_neutral_point(Py h_ac, Py a_w, Py a_t, Py St_S, Py lt_c, Py deps, Py h_cg, Py eta_t) {
    return guarded([&]() -> Py {
        Py minus_one = -Py(1.0);
        Py minus_one_again = -Py(1.0);
        struct Row {
            const char* phrase;
            Py value, lo, hi;
        };
        const Row rows[] = {
            {"the wing aerodynamic-centre position", h_ac, minus_one, 2.0},
            {"the wing lift slope", a_w, 0.5, 8.0},
            {"the tail lift slope", a_t, 0.5, 8.0},
            {"the tail-to-wing area ratio", St_S, 0.01, 1.0},
            {"the tail arm", lt_c, 0.5, 15.0},
            {"the downwash gradient", deps, 0.0, 0.9},
            {"the centre-of-gravity position", h_cg, minus_one_again, 2.0},
            {"the tail efficiency", eta_t, 0.5, 1.2},
        };
        for (const Row& row : rows) {
            bool ok = in_range(row.value, row.lo, row.hi);
            std::string message = format(Py(row.phrase), "") + " must lie between " + format(row.lo, "g") + " and " +
                                  format(row.hi, "g");
            require(ok, message);
        }
        Py tail = (eta_t * St_S) * a_t;
        Py downwash = Py(1) - deps;
        Py z = tail * downwash;
        Py a = a_w + z;
        Py h_n = h_ac + (z * lt_c) / a;
        Py SM = h_n - h_cg;
        // A margin within rounding of zero is neutral stability, not a sign.
        if (abs(SM) < Py(1e-12)) SM = 0.0;
        Py Cm_alpha = SM == 0 ? Py(0.0) : (-a) * SM;
        return round_result(dict({{"h_n", h_n}, {"SM", SM}, {"CL_alpha", a}, {"Cm_alpha", Cm_alpha}}));
    });
}

qn::PyResult<qn::PyValue> skyv_actuator_disk_hover(Py T, Py D, Py rho) {
    return guarded([&]() -> Py {
        Scaled A = actuator_disk_area(T, D, rho);
        Scaled v_i = sqrt(Scaled(T) / ((Scaled(2.0) * Scaled(rho)) * A));
        Py P = (Scaled(T) * v_i).value("P_ideal");
        Py w = (Scaled(2.0) * v_i).value("w");
        return round_result(dict({{"v_i", v_i.value("v_i")}, {"P_ideal", P}, {"w", w}}));
    });
}

qn::PyResult<qn::PyValue> skyv_actuator_disk_forward(Py T, Py V, Py D, Py rho) {
    return guarded([&]() -> Py {
        Scaled A = actuator_disk_area(T, D, rho);
        check_positive("the flight speed", tuple({V}));
        // Each step kept apart from its power of two: a thrust, speed, diameter
        // or density at the ends of the doubles takes k or V^2 beyond them.
        Scaled k = Scaled(T) / ((Scaled(2.0) * Scaled(rho)) * A);
        // v = -V/2 + sqrt(V^2/4 + k), written as a quotient so that no digits
        // are lost when V is large against the induced velocity.
        Scaled half_V = Scaled(V) / Scaled(2.0);
        Scaled VV = Scaled(V) * Scaled(V);
        Scaled root = sqrt(VV / Scaled(4.0) + k);
        Scaled v = k / (half_V + root);
        Scaled P = Scaled(T) * (Scaled(V) + v);
        Scaled TV = Scaled(T) * Scaled(V);
        Py eta = (TV / P).value("eta_ideal");
        Py w = (Scaled(2.0) * v).value("w");
        return round_result(
            dict({{"v_i", v.value("v_i")}, {"P_ideal", P.value("P_ideal")}, {"eta_ideal", eta}, {"w", w}}));
    });
}

}  // namespace skyvane
