// Circular orbits, escape, the bi-elliptic transfer, satellite coverage, J2
// drift, sun-synchronous orbits, Lambert's problem and ballistic entry.
//
// The Earth is a point mass (earth_mu) with altitudes measured from its
// equatorial radius (earth_radius); every module constant is read afresh where
// its formula uses it. Each operation below is one runtime operation in the
// order in which the formula reads; where both operands of an operator hold
// runtime operations they are bound to names first.
#include "procedures/orbits.h"

#include <vector>

#include "procedures/helpers.h"

namespace skyvane {

namespace {

constexpr double kMinOrbitAltitude = 100000.0;  // 100 km
constexpr double kMaxOrbitAltitude = 1e9;       // one million km
constexpr const char* kPeakBelowSeaLevel =
    "the deceleration would peak below sea level (the body reaches the ground first)";

// The speed at radius r on an orbit of semi-major axis a: sqrt(mu (2/r - 1/a)).
Py vis_viva(const Py& mu, const Py& r, const Py& a) {
    Py twice = Py(2) / r;
    Py inverse = Py(1) / a;
    Py bracket = twice - inverse;
    return math::sqrt(mu * bracket);
}

// sqrt(mu / r): the circular orbital speed at radius r.
Py circular_speed(const Py& mu, const Py& r) { return math::sqrt(mu / r); }

// The burn between the circular orbit of radius r and the ellipse with an apsis
// there and its other apsis at radius `other`, gap = other - r as the inputs
// give it. The two speeds differ by (mu / r) |gap| / (r + other) over their sum:
// written so, the burn is exactly 0 between equal radii and never negative,
// where the plain difference of the speeds is rounding of either sign.
Py apsis_burn(const Py& mu, const Py& r, const Py& other, const Py& gap) {
    Py a = (r + other) / 2;
    Py v_ellipse = vis_viva(mu, r, a);
    Py v_circle = circular_speed(mu, r);
    Py speeds = v_ellipse + v_circle;
    Py per_r = mu / r;
    Py share = abs(gap) / (r + other);
    Py squares = per_r * share;
    return squares / speeds;
}

// sqrt(sum(x*x for x in v)).
Py magnitude(const Py& v) {
    std::vector<Py> squares;
    for (const Py& x : iterate(v)) squares.push_back(x * x);
    return math::sqrt(sum(list(std::move(squares))));
}

// (rate / DEG) * seconds_per_day: a rate in rad/s as degrees per day.
Py degrees_per_day(const Py& rate) {
    Py per_degree = rate / radians_per_degree();
    return per_degree * seconds_per_day();
}

}  // namespace

// ---------------------------------------------------------------- circular orbits and escape

qn::PyResult<qn::PyValue> skyv_circular_orbit(Py h) {
    return guarded([&]() -> Py {
        check_orbit_altitude(h, kMinOrbitAltitude, kMaxOrbitAltitude);
        Py r = earth_radius() + h;
        Py v = circular_speed(earth_mu(), r);
        Py two_pi = 2 * Py(pi);
        Py r3 = pow(r, 3);
        Py root = math::sqrt(r3 / earth_mu());
        Py T = two_pi * root;
        Py T_min = T / 60.0;
        Py revs = seconds_per_day() / T;
        return round_result(dict({{"v", v}, {"T", T}, {"T_min", T_min}, {"revs_per_day", revs}}));
    });
}

qn::PyResult<qn::PyValue> skyv_altitude_for_period(Py T) {
    return guarded([&]() -> Py {
        check_positive("the period", tuple({T}));
        Py two_pi = 2 * Py(pi);
        Py q = T / two_pi;
        // Squaring a q above about 1.3e154 overflows; any q from 1e100 up puts
        // the orbit far beyond the highest altitude, so the altitude check decides.
        if (Py(1e100) < q) check_orbit_altitude(q, kMinOrbitAltitude, kMaxOrbitAltitude);
        Py q2 = pow(q, 2);
        Py cube = earth_mu() * q2;
        Py third = Py(1.0) / 3.0;
        Py r = pow(cube, third);
        Py h = r - earth_radius();
        check_orbit_altitude(h, kMinOrbitAltitude, kMaxOrbitAltitude);
        Py h_km = h / 1000.0;
        Py v = circular_speed(earth_mu(), r);
        return round_result(dict({{"h", h}, {"h_km", h_km}, {"v", v}}));
    });
}

qn::PyResult<qn::PyValue> skyv_escape_speed(Py h) {
    return guarded([&]() -> Py {
        // The surface counts: this range starts at 0, not at the lowest orbit.
        require(is_number(h) && 0 <= h && h <= kMaxOrbitAltitude, "the altitude must lie between 0 and 1e6 km");
        Py r = earth_radius() + h;
        Py two_mu = 2 * earth_mu();
        Py v_esc = math::sqrt(two_mu / r);
        Py v_circ = circular_speed(earth_mu(), r);
        Py dv = v_esc - v_circ;
        return round_result(dict({{"v_esc", v_esc}, {"v_circ", v_circ}, {"dv", dv}}));
    });
}

// ---------------------------------------------------------------- bi-elliptic transfer

qn::PyResult<qn::PyValue> skyv_bielliptic_transfer(Py h1, Py h2, Py hb) {
    return guarded([&]() -> Py {
        check_orbit_altitude(h1, kMinOrbitAltitude, kMaxOrbitAltitude);
        check_orbit_altitude(h2, kMinOrbitAltitude, kMaxOrbitAltitude);
        check_orbit_altitude(hb, kMinOrbitAltitude, kMaxOrbitAltitude);
        Py r1 = earth_radius() + h1;
        Py r2 = earth_radius() + h2;
        Py rb = earth_radius() + hb;
        require(r1 < r2 && r2 <= rb, "the bi-elliptic transfer here is outward: h1 < h2 <= hb");
        Py mu = earth_mu();
        Py a1 = (r1 + rb) / 2;
        Py a2 = (r2 + rb) / 2;

        // Each burn from the difference of the radii it spans (of the altitudes
        // as given), so that hb = h2 leaves no third burn.
        Py dv1 = apsis_burn(mu, r1, rb, hb - h1);
        // At rb, between the two ellipses: the squared speeds differ by mu (a2 - a1) / (a1 a2).
        Py outer2 = vis_viva(mu, rb, a2);
        Py outer1 = vis_viva(mu, rb, a1);
        Py outer = outer2 + outer1;
        Py half_gap = (h2 - h1) / 2;
        Py per_a = mu * half_gap;
        Py a12 = a1 * a2;
        Py dv2 = (per_a / a12) / outer;
        Py dv3 = apsis_burn(mu, r2, rb, hb - h2);

        Py half1 = math::sqrt(pow(a1, 3) / mu);
        Py half2 = math::sqrt(pow(a2, 3) / mu);
        Py halves = half1 + half2;
        Py t = Py(pi) * halves;

        // The two-burn Hohmann transfer between the same circles, for comparison.
        Py burn1 = apsis_burn(mu, r1, r2, h2 - h1);
        Py burn2 = apsis_burn(mu, r2, r1, h2 - h1);
        Py dv_hohmann = burn1 + burn2;

        Py dv12 = dv1 + dv2;
        Py dv = dv12 + dv3;
        Py t_days = t / seconds_per_day();
        return round_result(dict({{"dv1", dv1}, {"dv2", dv2}, {"dv3", dv3}, {"dv", dv}, {"t", t}, {"t_days", t_days},
                                  {"dv_hohmann", dv_hohmann}}));
    });
}

// ---------------------------------------------------------------- satellite coverage

qn::PyResult<qn::PyValue> skyv_satellite_coverage(Py h, Py eps_min) {
    return guarded([&]() -> Py {
        check_orbit_altitude(h, kMinOrbitAltitude, kMaxOrbitAltitude);
        require(is_number(eps_min) && 0 <= eps_min && eps_min <= 80 * radians_per_degree(),
                "the minimum elevation angle must lie between 0 and 80 degrees");
        Py radius = earth_radius() + h;
        Py cos_eps = math::cos(eps_min);
        Py ground = earth_radius() * cos_eps;
        Py sin_eta = ground / radius;
        Py eta = math::asin(sin_eta);
        Py right = Py(pi) / 2;
        Py elevated = right - eps_min;
        Py lam = elevated - eta;
        Py sin_lam = math::sin(lam);
        Py chord = earth_radius() * sin_lam;
        Py d = chord / math::sin(eta);
        Py lambda_deg = math::degrees(lam);
        Py nadir_deg = math::degrees(eta);
        // (1 - cos lam) / 2 as sin^2(lam / 2): a small cap keeps its digits.
        Py half_sin = math::sin(lam / 2);
        Py coverage = pow(half_sin, 2);
        return round_result(dict(
            {{"lambda_deg", lambda_deg}, {"nadir_deg", nadir_deg}, {"slant_range", d}, {"coverage", coverage}}));
    });
}

// ---------------------------------------------------------------- J2 perturbations

qn::PyResult<qn::PyValue> skyv_j2_nodal_regression(Py hp, Py i, Py ha) {
    return guarded([&]() -> Py {
        auto [a, e, p, n] = unpack<4>(j2_orbit_geometry(hp, ha, i));
        Py k = -Py(1.5) * n;
        Py kj = k * earth_j2();
        Py ratio = earth_radius() / p;
        Py ratio2 = pow(ratio, 2);
        Py kjr = kj * ratio2;
        Py rate = kjr * math::cos(i);
        // A polar orbit has no node drift; keep its rate an exact zero.
        if (abs(math::cos(i)) < 1e-12) rate = 0.0;
        Py per_day = degrees_per_day(rate);
        return round_result(dict({{"raan_rate_deg_day", per_day}, {"raan_rate", rate}}));
    });
}

qn::PyResult<qn::PyValue> skyv_j2_apsidal_rotation(Py hp, Py ha, Py i) {
    return guarded([&]() -> Py {
        auto [a, e, p, n] = unpack<4>(j2_orbit_geometry(hp, ha, i));
        require(0.0001 <= e, "the orbit must be eccentric (an eccentricity of at least 0.0001, apogee above perigee) "
                             "for its perigee to be defined; this orbit's is " + format(e, ".3g"));
        Py k = 0.75 * n;
        Py kj = k * earth_j2();
        Py ratio = earth_radius() / p;
        Py ratio2 = pow(ratio, 2);
        Py kjr = kj * ratio2;
        Py c2 = pow(math::cos(i), 2);
        Py factor = 5 * c2 - 1;
        // At the critical inclination the perigee stands still; keep rounding from giving it a direction.
        if (abs(factor) < 1e-12) factor = 0.0;
        Py rate = kjr * factor;
        Py per_day = degrees_per_day(rate);
        return round_result(dict({{"argp_rate_deg_day", per_day}, {"argp_rate", rate}}));
    });
}

// ---------------------------------------------------------------- sun-synchronous inclination

qn::PyResult<qn::PyValue> skyv_sun_synchronous_inclination(Py h) {
    return guarded([&]() -> Py {
        check_orbit_altitude(h, kMinOrbitAltitude, 6e6);
        Py r = earth_radius() + h;
        Py n = math::sqrt(earth_mu() / pow(r, 3));
        Py sun = -sun_mean_motion();
        Py k = 1.5 * n;
        Py kj = k * earth_j2();
        Py ratio = earth_radius() / r;
        Py ratio2 = pow(ratio, 2);
        Py drift = kj * ratio2;
        Py cos_i = sun / drift;
        // cos_i is always negative; only a J2 drift too slow to keep up fails.
        require(-Py(1.0) <= cos_i, "no sun-synchronous circular orbit exists at this altitude (the J2 drift is too slow)");
        Py inclination = math::acos(cos_i);
        Py i_deg = inclination / radians_per_degree();
        Py two_pi = 2 * Py(pi);
        Py period = two_pi / n;
        Py period_min = period / 60.0;
        return round_result(dict({{"i_deg", i_deg}, {"period_min", period_min}}));
    });
}

// ---------------------------------------------------------------- Lambert's problem

qn::PyResult<qn::PyValue> skyv_lambert_problem(Py r1, Py r2, Py tof, Py direction) {
    return guarded([&]() -> Py {
        require(len(r1) == 3 && len(r2) == 3, "the positions must be vectors of three components (km)");
        check_positive("the time of flight", tuple({tof}));
        require(contains(tuple({"prograde", "retrograde"}), direction), "the direction must be prograde or retrograde");
        Py r1n = magnitude(r1);
        Py r2n = magnitude(r2);
        require(0 < r1n && 0 < r2n, "the positions must not be at the centre of the Earth");

        // The sense of motion is judged about the z-axis: cz >= 0 is counter-clockwise.
        Py xy = r1[Py(0)] * r2[Py(1)];
        Py yx = r1[Py(1)] * r2[Py(0)];
        Py cz = xy - yx;
        std::vector<Py> products;
        for (const Py& pair : iterate(zip(r1, r2))) {
            auto [a, b] = unpack<2>(pair);
            products.push_back(a * b);
        }
        Py dot = sum(list(std::move(products)));
        Py norms = r1n * r2n;
        Py q = dot / norms;
        Py clamped = min(Py(1.0), q);
        Py cosine = max(-Py(1.0), clamped);
        Py dth = math::acos(cosine);
        bool prograde = direction == Py("prograde");
        bool counter_clockwise = 0 <= cz;
        if (prograde != counter_clockwise) {
            Py full = 2 * Py(pi);
            dth = full - dth;
        }
        bool angle_ok = math::radians(2) <= dth && dth <= math::radians(358);
        if (angle_ok) {
            Py off = abs(dth - Py(pi));
            angle_ok = math::radians(2) <= off;
        }
        require(angle_ok,
                "the transfer angle must be between 2 and 358 degrees and not within 2 degrees of 180 (the "
                "transfer plane is undefined)");

        Py sin_dth = math::sin(dth);
        Py norms_again = r1n * r2n;
        Py one_minus = Py(1) - math::cos(dth);
        Py A = sin_dth * math::sqrt(norms_again / one_minus);
        Py smu = math::sqrt(earth_mu_km());
        Py y_of = make_lambert_y(r1n, r2n, A);
        Py residual = make_lambert_time_residual(y_of, smu, tof, A);

        // Bracket: the top just below 4 pi^2 (where C(z) vanishes), the bottom
        // pushed down by doubling until the residual is no longer positive.
        Py top = 2 * Py(pi) - 0.0001;
        Py hi = pow(top, 2);
        require(0 < residual(hi), "the time of flight is too long for a zero-revolution transfer");
        Py lo = -Py(4.0);
        while (0 < residual(lo)) {
            lo = lo * 2;
            require(-Py(1e7) < lo, "no zero-revolution solution found");
        }
        Py z = find_root(residual, lo, hi, 400);
        Py y = y_of(z);
        require(0 < y, "no zero-revolution solution found");
        // For a very short flight the bisection can close on the jump of the
        // residual where y(z) changes sign rather than on a root: accept z only
        // when it really meets the time of flight.
        Py miss = abs(residual(z));
        Py target = smu * tof;
        require(miss <= 1e-5 * target, "no zero-revolution solution found");

        Py f = Py(1) - y / r1n;
        Py y_mu = y / earth_mu_km();
        Py g = A * math::sqrt(y_mu);
        Py g_dot = Py(1) - y / r2n;
        std::vector<Py> v1;
        for (const Py& pair : iterate(zip(r1, r2))) {
            auto [a, b] = unpack<2>(pair);
            Py fa = f * a;
            Py diff = b - fa;
            v1.push_back(diff / g);
        }
        std::vector<Py> v2;
        for (const Py& pair : iterate(zip(r1, r2))) {
            auto [a, b] = unpack<2>(pair);
            Py gb = g_dot * b;
            Py diff = gb - a;
            v2.push_back(diff / g);
        }
        Py clean = make_clean_vector();
        Py v1_clean = clean(list(std::move(v1)));
        Py v2_clean = clean(list(std::move(v2)));
        Py dtheta_deg = dth / radians_per_degree();
        return round_result(dict({{"v1", v1_clean}, {"v2", v2_clean}, {"dtheta_deg", dtheta_deg}}));
    });
}

// ---------------------------------------------------------------- re-entry

qn::PyResult<qn::PyValue> skyv_ballistic_coefficient(Py m, Py CD, Py A) {
    return guarded([&]() -> Py {
        check_positive("the mass, drag coefficient and reference area", tuple({m, CD, A}));
        require(CD <= 5, "the drag coefficient must be at most 5");
        // Kept apart from its power of two: a mass near the largest double takes
        // the weight per area beyond it although its value in lbf/ft^2 is not.
        Scaled ratio = Scaled(m) / (Scaled(CD) * Scaled(A));
        Py beta = ratio.value("beta");
        // Weight per drag area (N/m^2) over one lbf/ft^2, from the unrounded ratio.
        Scaled weight = ratio * Scaled(standard_gravity());
        Py foot2 = pow(metres_per_foot(), 2);
        Py psf = newtons_per_pound_force() / foot2;
        Py beta_psf = (weight / Scaled(psf)).value("beta_psf");
        return round_result(dict({{"beta", beta}, {"beta_psf", beta_psf}}));
    });
}

qn::PyResult<qn::PyValue> skyv_ballistic_entry_velocity(Py m, Py CD, Py A, Py VE, Py gamma_e, Py h, Py H, Py rho0) {
    return guarded([&]() -> Py {
        Scaled beta = check_ballistic_entry(m, CD, A, VE, gamma_e, H, rho0);
        require(is_number(h) && 0 <= h && h <= 40 * H, "the altitude must lie between sea level and 40 scale heights");
        Py s = math::sin(gamma_e);
        Py depth = -h / H;
        Py rho = rho0 * math::exp(depth);
        Py column = -rho * H;
        Scaled twice_beta = Scaled(2.0) * beta;
        Scaled slant = twice_beta * Scaled(s);
        Py x = (Scaled(column) / slant).value();
        Py decay = math::exp(x);
        // exp(x) below the doubles: the speed is VE e^x, about 10^(log10 VE + x log10 e).
        Scaled speed = Scaled(VE) * Scaled(decay);
        if (speed.value() == Py(0.0))
            raise_too_small("V", Scaled(VE).log10() + x.value().as_float() * 0.43429448190325182);
        Py V = speed.value("V");
        // Each product kept apart from its power of two: a mass or drag area at
        // the ends of the doubles takes 2 beta beyond them.
        Scaled rvv = (Scaled(rho) * speed) * speed;
        Scaled decel = rvv / twice_beta;
        Py a = decel.value("a");
        Py n = (decel / Scaled(standard_gravity())).value("n");
        return round_result(dict({{"V", V}, {"n", n}, {"a", a}}));
    });
}

qn::PyResult<qn::PyValue> skyv_ballistic_entry_peak_deceleration(Py m, Py CD, Py A, Py VE, Py gamma_e, Py H,
                                                                 Py rho0) {
    return guarded([&]() -> Py {
        Scaled beta = check_ballistic_entry(m, CD, A, VE, gamma_e, H, rho0);
        Py s = math::sin(gamma_e);
        Py column = rho0 * H;
        Scaled load = beta * Scaled(s);
        // Kept apart from its power of two: a tiny mass takes the ratio beyond
        // the doubles although its logarithm, and the height, are ordinary.
        Scaled ratio = Scaled(column) / load;
        // A ratio of at most 1 puts the peak at or below sea level; one so small
        // that it underflows to 0 has no logarithm, so this check comes first.
        require(Scaled(1.0).log10() < ratio.log10(), kPeakBelowSeaLevel);
        Py h_peak = H * log(ratio);
        require(0 < h_peak, kPeakBelowSeaLevel);
        Scaled v2 = Scaled(VE) * Scaled(VE);
        Scaled num = v2 * Scaled(s);
        Py twice_e = 2 * Py(2.718281828459045);
        Py den = twice_e * H;
        Scaled acceleration = num / Scaled(den);
        Py a_max = acceleration.value("a_max");
        Py n_max = (acceleration / Scaled(standard_gravity())).value("n_max");
        Py V_peak = VE * math::exp(-Py(0.5));
        return round_result(dict({{"n_max", n_max}, {"a_max", a_max}, {"h_peak", h_peak}, {"V_peak", V_peak}}));
    });
}

}  // namespace skyvane
