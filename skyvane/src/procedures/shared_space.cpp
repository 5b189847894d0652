// Shared pieces of the orbit, re-entry, Lambert's-problem and rocket procedures.
#include "procedures/helpers.h"

namespace skyvane {

// ---------------------------------------------------------------- orbits and re-entry

void check_orbit_altitude(const Py& h, const Py& lo, const Py& hi) {
    bool ok = is_number(h) && lo <= h && h <= hi;
    // The limits come in metres and are divided by 1000 for the text, so 100000 reads as 100 km.
    // Both limits themselves are accepted.
    std::string message = "the altitude must lie between " + format(lo / 1000.0, "g") + " km and " +
                          format(hi / 1000.0, "g") + " km";
    require(ok, message);
}

Scaled check_ballistic_entry(const Py& m, const Py& CD, const Py& A, const Py& VE, const Py& gamma_e, const Py& H,
                         const Py& rho0) {
    check_positive("the mass, drag coefficient, area, entry speed, scale height and surface density",
                   tuple({m, CD, A, VE, H, rho0}));
    require(0 < gamma_e && gamma_e <= Py(pi) / 2,
            range_message("the entry flight-path angle (below the horizontal)", "0", End::Excluded, "90 degrees",
                          End::Included));
    // Kept apart from the range test above so that the refusal names its real cause: 1 degree is a
    // valid angle but too shallow for this model, while -1 degree already fails above.
    require(2 * radians_per_degree() <= gamma_e,
            "the straight-line ballistic (Allen-Eggers) model needs an entry angle of at least 2 degrees");
    // Returns m / (CD * A). In Scaled form the product and the quotient may pass through sizes
    // that a double cannot hold; the range matters only when the caller takes the value.
    return Scaled(m) / (Scaled(CD) * Scaled(A));
}

// Returns (a, e, p, n): semi-major axis, eccentricity, semi-latus rectum and mean motion, from
// altitudes in metres and an inclination in radians. With ha None the apogee altitude equals the
// perigee altitude, which makes e exactly 0 and p equal to a.
Py j2_orbit_geometry(const Py& hp, const Py& ha_in, const Py& i) {
    check_orbit_altitude(hp, 100000.0, 100000000.0);
    Py ha = is_none(ha_in) ? hp : ha_in;
    check_orbit_altitude(ha, 100000.0, 100000000.0);
    require(hp <= ha, "the apogee altitude must not be below the perigee altitude");
    Py deg = radians_per_degree();
    require(deg <= i && i <= 179 * deg,
            "the inclination must lie between 1 and 179 degrees (the node and perigee are undefined for an "
            "equatorial orbit)");
    Py rp = earth_radius() + hp;
    Py ra = earth_radius() + ha;
    Py a = (rp + ra) / 2;
    Py diff = ra - rp;
    Py e = diff / (ra + rp);
    Py ee = e * e;
    Py p = a * (1 - ee);
    Py a3 = pow(a, 3);
    Py n = math::sqrt(earth_mu() / a3);
    return tuple({a, e, p, n});
}

// ---------------------------------------------------------------- Lambert's problem

Py stumpff(const Py& z) {
    // Near zero the closed forms divide one tiny number by another, and at zero they are 0/0, so
    // the power series is used. Four terms are enough: at |z| = 0.001 the next term of C,
    // z^4/3628800, is about 3e-19, far below the last digit of 0.5.
    if (abs(z) < 0.001) {
        Py c1 = 0.5 - z / 24;
        Py c2 = (z * z) / 720;
        Py c12 = c1 + c2;
        Py c3 = pow(z, 3) / 40320;
        Py C = c12 - c3;
        Py sixth = Py(1) / 6;
        Py s1 = sixth - z / 120;
        Py s2 = (z * z) / 5040;
        Py s12 = s1 + s2;
        Py s3 = pow(z, 3) / 362880;
        Py S = s12 - s3;
        return tuple({C, S});
    }
    if (0 < z) {
        Py s = math::sqrt(z);
        // 1 - cos(s) is written as 2 sin(s/2)^2, which avoids subtracting two nearly equal numbers
        // when s is small.
        Py half = math::sin(s / 2);
        Py C = (2 * pow(half, 2)) / z;
        Py num = s - math::sin(s);
        Py S = num / pow(s, 3);
        return tuple({C, S});
    }
    // For negative z the circular functions become hyperbolic ones of sqrt(-z). Here cosh(s) - 1
    // is 2 sinh(s/2)^2, and dividing by -z keeps C positive.
    Py nz = -z;
    Py s = math::sqrt(nz);
    Py half = math::sinh(s / 2);
    Py twice = 2 * pow(half, 2);
    Py C = twice / -z;
    Py num = math::sinh(s) - s;
    Py S = num / pow(s, 3);
    return tuple({C, S});
}

// Builds y(z) = r1n + r2n + A (z S - 1) / sqrt(C). At z = 0, where C = 1/2 and S = 1/6, it gives
// r1n + r2n - A sqrt(2).
Py make_lambert_y(const Py& r1n, const Py& r2n, const Py& A) {
    return function([r1n, r2n, A](const Py& z) {
        auto [C, S] = unpack<2>(stumpff(z));
        Py radii = r1n + r2n;
        Py zs = z * S - 1;
        Py scaled = A * zs;
        Py term = scaled / math::sqrt(C);
        return radii + term;
    });
}

// Builds the function of z that is zero where the flight time equals tof, with both sides
// multiplied by sqrt(mu). The y_fn passed in must have been made with the same A, because A enters
// both terms.
Py make_lambert_time_residual(const Py& y_fn, const Py& sqrt_mu, const Py& tof, const Py& A) {
    return function([y_fn, sqrt_mu, tof, A](const Py& z) {
        auto [C, S] = unpack<2>(stumpff(z));
        Py y = y_fn(z);
        if (y <= 0) {
            // With y negative the power and the root below have no real value. For a positive tof
            // this branch gives a negative number instead, so a bisection still gets a sign to
            // work with.
            Py t = -sqrt_mu * tof;
            return t - 1.0;
        }
        Py x = pow(y / C, 1.5) * S;
        Py w = A * math::sqrt(y);
        Py xw = x + w;
        Py target = sqrt_mu * tof;
        return xw - target;
    });
}

// Replaces components that are only rounding noise beside the largest one by 0.0. For (7000,
// 1e-10, 0) the threshold is 7e-10, so the result is (7000, 0, 0). A vector of zeros has threshold
// 0 and stays zero, and an empty one gives an empty list.
Py make_clean_vector() {
    return function([](const Py& v) {
        std::vector<Py> out;
        for (const Py& c : iterate(v)) {
            Py ac = abs(c);
            std::vector<Py> mags;
            for (const Py& x : iterate(v)) mags.push_back(abs(x));
            Py threshold = 1e-13 * max(list(std::move(mags)));
            out.push_back(ac <= threshold ? Py(0.0) : c);
        }
        return list(std::move(out));
    });
}

// ---------------------------------------------------------------- rockets

void check_isp(const Py& Isp) {
    check_range(Isp, 1.0, 10000.0, "the specific impulse must lie between 1 s and 10000 s");
}

Py chamber_gas_constant(const Py& pc, const Py& Tc, const Py& gamma, const Py& Mw) {
    Py g = check_gamma(gamma);
    check_positive("the chamber pressure, chamber temperature and molar mass", tuple({pc, Tc, Mw}));
    // Mw is in kg/mol, so 0.001 to 0.3 is the 1 to 300 g/mol of the message.
    require(0.001 <= Mw && Mw <= 0.3, "the molar mass must lie between 1 and 300 g/mol");
    Py R = universal_gas_constant() / Mw;
    return tuple({g, R});
}

Py vertical_ascent_setup(const Py& Isp, const Py& m0, const Py& mf, const Py& tb, const Py& g) {
    check_isp(Isp);
    check_positive("the masses, burn time and gravity", tuple({m0, mf, tb, g}));
    require(mf < m0, "the burnout mass must be smaller than the initial mass");
    Py c = Isp * standard_gravity();
    Py mp = m0 - mf;
    // Constant thrust: the propellant mass mp leaves at speed c, spread evenly over tb. It serves
    // only the weight test below and is not returned.
    Py T = (c * mp) / tb;
    // A margin above the weight: with the thrust just above it, the burnout height
    // of a mass ratio next to 1 is the difference of two nearly equal numbers, and
    // rounding alone could put it below the ground.
    Py W = (1.001 * m0) * g;
    require(W < T, "the thrust must exceed the initial weight (thrust-to-weight above 1.001)");
    Py R = m0 / mf;
    return tuple({c, R});
}

void check_overexpansion(const Py& pe, const Py& pa) {
    // For pa = 100000 the exit pressure must be at least 40000; a vacuum, pa = 0, sets no lower
    // limit.
    require(pa == 0 || 0.4 * pa <= pe,
            "the nozzle is so overexpanded (pe < 0.4 pa) that the flow is likely to separate; ideal thrust does "
            "not apply");
}

// Sizes the stages from the top down, because each one must carry everything above it; hence the
// reversed lists. The result is the total mass with the payload, and the stage masses in the order
// of the inputs.
Py stage_masses(const Py& R_list, const Py& eps_list, const Py& m_pl) {
    Py m = m_pl;
    Py stages = list({});
    Py rr = reversed(R_list);
    Py re = reversed(eps_list);
    for (const Py& pair : iterate(zip(rr, re))) {
        auto [R, eps] = unpack<2>(pair);
        Py grow = m * (R - 1.0);
        Py den = 1.0 - R * eps;
        // Solves R = (m + ms) / (m + eps * ms) for ms. With m = 1000, R = 3 and eps = 0.1 this is
        // 2000 / 0.7, about 2857. R * eps must stay below 1, since at 1 the divisor is zero.
        Py ms = grow / den;
        stages.append(ms);
        m += ms;
    }
    return tuple({m, reversed(stages)});
}

Py staging_mass_ratio(const Py& lam, const Py& c, const Py& eps) {
    Py num = lam * c - 1.0;
    Py den = (lam * c) * eps;
    Py R = num / den;
    // A ratio below 1 would mean a stage that gives negative speed. Held at 1, its logarithm is 0
    // and the stage adds nothing: for lam * c = 1.05 and eps = 0.1 the plain quotient is about
    // 0.48.
    return max(1.0, R);
}

// Builds the total of c ln(R) over the stages as a function of lam alone. Shifted by a target with
// make_shifted_residual, it takes the form that find_root needs.
Py make_staging_delta_v(const Py& c_list, const Py& eps_list) {
    return function([c_list, eps_list](const Py& lam) {
        Py terms = list({});
        for (const Py& pair : iterate(zip(c_list, eps_list))) {
            auto [c, eps] = unpack<2>(pair);
            Py R = staging_mass_ratio(lam, c, eps);
            terms.append(c * math::log(R));
        }
        return sum(terms);
    });
}

Py make_shifted_residual(const Py& inner, const Py& offset) {
    return function([inner, offset](const Py& x) {
        Py r = inner(x);
        return r - offset;
    });
}

}  // namespace skyvane
