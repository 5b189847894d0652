// Perfect-gas relations: isentropic ratios, the area-Mach relation, normal and
// oblique shocks, the pitot formula, Prandtl-Meyer expansion and the
// critical-Mach pressure coefficients. Each formula is evaluated one runtime
// operation at a time, innermost first, left operand before right.
#include "procedures/helpers.h"

namespace skyvane {

Py check_gamma(const Py& gamma) {
    require(is_number(gamma) && 1.05 <= gamma && gamma <= 1.7,
            "the ratio of specific heats gamma must lie between 1.05 and 1.7");
    return to_float(gamma);
}

Py total_temperature_ratio(const Py& M, const Py& g) {
    Py k = 0.5 * (g - 1.0);
    Py kM = k * M;
    return 1.0 + kM * M;
}

Py total_pressure_ratio(const Py& M, const Py& g) {
    Py t = total_temperature_ratio(M, g);
    Py e = g / (g - 1.0);
    return pow(t, e);
}

Py area_ratio(const Py& M, const Py& g) {
    Py c = 2.0 / (g + 1.0);
    Py t = total_temperature_ratio(M, g);
    Py base = c * t;
    Py num = g + 1.0;
    Py den = 2.0 * (g - 1.0);
    Py e = num / den;
    return pow(base, e) / M;
}

Py vandenkerckhove(const Py& g) {
    Py root = math::sqrt(g);
    Py c = 2.0 / (g + 1.0);
    Py num = g + 1.0;
    Py den = 2.0 * (g - 1.0);
    Py e = num / den;
    return root * pow(c, e);
}

Py normal_shock_relations(const Py& M1, const Py& g) {
    Py m2 = M1 * M1;
    Py twog = 2.0 * g;
    Py jump = twog / (g + 1.0);
    Py excess = m2 - 1.0;
    Py p21 = 1.0 + jump * excess;
    Py rnum = (g + 1.0) * m2;
    Py rden = (g - 1.0) * m2 + 2.0;
    Py r21 = rnum / rden;
    Py half = 0.5 * (g - 1.0);
    Py mnum = 1.0 + half * m2;
    Py gm2 = g * m2;
    Py mden = gm2 - 0.5 * (g - 1.0);
    Py M2 = math::sqrt(mnum / mden);
    Py P2 = total_pressure_ratio(M2, g);
    Py top = p21 * P2;
    Py P1 = total_pressure_ratio(M1, g);
    Py p0r = top / P1;
    return tuple({M2, p21, r21, p0r});
}

Py pitot_pressure_ratio(const Py& M, const Py& g) {
    Py m = M * M;
    Py an = pow(g + 1.0, 2) * m;
    Py fg = (4.0 * g) * m;
    Py ad = fg - 2.0 * (g - 1.0);
    Py a = an / ad;
    Py b = pow(a, g / (g - 1.0));
    Py c1 = 1.0 - g;
    Py c2 = (2.0 * g) * m;
    Py c = c1 + c2;
    Py bc = b * c;
    return bc / (g + 1.0);
}

Py prandtl_meyer_angle(const Py& M, const Py& g) {
    Py kn = g + 1.0;
    Py kd = g - 1.0;
    // Next to M = 1 the two arc tangents below agree in all but the last few
    // digits; the angle is then the sum of their series, with s^2 = (M - 1)(M + 1)
    // and r = (g - 1)/(g + 1): sum over n >= 1 of (-1)^n (r^n - 1) s^(2n+1)/(2n+1).
    if (is_number(M) && Py(1.0) <= M && M < Py(1.005)) {
        Py ss = (M - 1.0) * (M + 1.0);
        Py s = math::sqrt(ss);
        Py r = kd / kn;
        Py sum = 0.0;
        Py power = s * ss;
        Py rn = r;
        for (int n = 1; n <= 10; ++n) {
            Py term = ((rn - 1.0) * power) / Py(static_cast<double>(2 * n + 1));
            sum = n % 2 == 0 ? sum + term : sum - term;
            power = power * ss;
            rn = rn * r;
        }
        return sum;
    }
    Py k = math::sqrt(kn / kd);
    Py s = math::sqrt(M * M - 1.0);
    Py first = k * math::atan(s / k);
    Py second = math::atan(s);
    return first - second;
}

Py make_prandtl_meyer_residual(const Py& gamma, const Py& target) {
    return function([gamma, target](const Py& M) { return prandtl_meyer_angle(M, gamma) - target; });
}

Py prandtl_meyer_inverse(const Py& nu, const Py& g) {
    // The angle approaches (k - 1) pi/2 only as M grows without bound, so a
    // target at or above it would double forever. The doubling stops at
    // M = 2^20, far beyond any Mach number the procedures admit (they stop at
    // the angle of M = 50, a bracket ending at 64); beyond that the root finder
    // reports the bracket without a root.
    constexpr int max_doublings = 19;
    Py hi = 2.0;
    for (int n = 0; n < max_doublings && prandtl_meyer_angle(hi, g) < nu; ++n) hi = hi * 2.0;
    Py f = make_prandtl_meyer_residual(g, nu);
    return find_root(f, 1.0, hi, 200);
}

Py make_area_ratio_residual(const Py& gamma, const Py& target) {
    return function([gamma, target](const Py& M) { return area_ratio(M, gamma) - target; });
}

Py mach_for_area_ratio(const Py& ratio, const Py& g, const Py& supersonic) {
    if (ratio == 1.0) return 1.0;
    Py lo;
    Py hi;
    if (supersonic) {
        hi = 2.0;
        while (area_ratio(hi, g) < ratio) hi = hi * 2.0;
        lo = 1.0;
    } else {
        lo = 0.5;
        while (area_ratio(lo, g) < ratio) lo = lo * 0.5;
        hi = 1.0;
    }
    Py f = make_area_ratio_residual(g, ratio);
    return find_root(f, lo, hi, 200);
}

Py make_pitot_residual(const Py& gamma, const Py& measured) {
    return function([gamma, measured](const Py& M) { return pitot_pressure_ratio(M, gamma) - measured; });
}

// ---------------------------------------------------------------- oblique shocks

Py deflection_angle(const Py& M, const Py& beta, const Py& g) {
    Py n = M * math::sin(beta);
    Py an = 2.0 * (pow(n, 2) - 1.0);
    Py a = an / math::tan(beta);
    Py mm = M * M;
    Py c = g + math::cos(2.0 * beta);
    Py b = mm * c + 2.0;
    return math::atan2(a, b);
}

Py max_deflection_wave_angle(const Py& M, const Py& g) {
    Py m = M * M;
    Py gm = (g + 1.0) * m;
    Py a = gm / 4.0 - 1.0;
    Py half = 0.5 * (g - 1.0);
    Py b = 1.0 + half * m;
    Py gmm = ((g + 1.0) * m) * m;
    Py c = gmm / 16.0;
    Py gp1 = g + 1.0;
    Py bc = b + c;
    Py d = math::sqrt(gp1 * bc);
    Py num = a + d;
    Py s = num / (g * m);
    return math::asin(math::sqrt(s));
}

Py oblique_shock_from_beta(const Py& M1, const Py& beta, const Py& g) {
    Py Mn1 = M1 * math::sin(beta);
    Py theta = deflection_angle(M1, beta, g);
    auto [Mn2, p21, r21, p0r] = unpack<4>(normal_shock_relations(Mn1, g));
    Py M2 = Mn2 / math::sin(beta - theta);
    return tuple({theta, Mn1, M2, p21, r21, p0r});
}

Py make_wave_angle_residual(const Py& M1, const Py& gamma, const Py& theta) {
    return function([M1, gamma, theta](const Py& beta) { return deflection_angle(M1, beta, gamma) - theta; });
}

Py make_normal_shock_residual(const Py& gamma, const Py& target) {
    return function([gamma, target](const Py& M) { return normal_shock_relations(M, gamma)[3] - target; });
}

Py make_exit_mach_residual(const Py& gamma, const Py& target) {
    return function([gamma, target](const Py& Me) {
        Py ar = area_ratio(Me, gamma);
        Py pr = total_pressure_ratio(Me, gamma);
        return ar / pr - target;
    });
}

// ---------------------------------------------------------------- critical-Mach pressure coefficients

Py make_critical_cp(const Py& gamma) {
    return function([gamma](const Py& M) {
        Py gM = gamma * M;
        Py q = 2.0 / (gM * M);
        Py tM = total_temperature_ratio(M, gamma);
        Py t1 = total_temperature_ratio(1.0, gamma);
        Py r = tM / t1;
        Py e = gamma / (gamma - 1.0);
        Py bracket = pow(r, e) - 1.0;
        return q * bracket;
    });
}

Py make_compressible_cp(const Py& rule, const Py& Cp0) {
    return function([rule, Cp0](const Py& M) {
        Py b = math::sqrt(1.0 - M * M);
        if (rule == "prandtl-glauert") return Cp0 / b;
        Py mm = M * M;
        Py frac = mm / (1.0 + b);
        Py term = (frac * Cp0) / 2.0;
        return Cp0 / (b + term);
    });
}

Py make_karman_tsien_denominator(const Py& Cp0) {
    return function([Cp0](const Py& M) {
        Py first = math::sqrt(1.0 - M * M);
        Py mm = M * M;
        Py second = math::sqrt(1.0 - M * M);
        Py frac = mm / (1.0 + second);
        Py term = (frac * Cp0) / 2.0;
        return first + term;
    });
}

Py make_critical_mach_residual(const Py& F, const Py& G) {
    return function([F, G](const Py& M) {
        Py f = F(M);
        Py g = G(M);
        return f - g;
    });
}

}  // namespace skyvane
