// Standard atmosphere, airspeeds and the flight condition.
//
// Every operation below is one runtime operation, written in the order in
// which the formula reads; where both operands of an operator hold runtime
// operations they are bound to names first, so that the evaluation order (and
// with it the work-budget count and the last bit of each result) is fixed.
#include "procedures/atmosphere_airspeeds.h"

#include "procedures/helpers.h"

namespace skyvane {

namespace {

constexpr const char* kOatRange = "the outside air temperature must lie between 150 K and 350 K";

// sqrt((gamma R) T): the speed of sound of air at T.
Py speed_of_sound(const Py& T) {
    Py gR = air_gamma() * air_gas_constant();
    return math::sqrt(gR * T);
}

}  // namespace

qn::PyResult<qn::PyValue> skyv_isa_properties(Py h) {
    return guarded([&]() -> Py {
        auto [T, p, rho] = unpack<3>(standard_atmosphere(h));
        Py a = speed_of_sound(T);
        Py mu = sutherland_viscosity(T);
        Py sigma = rho / sea_level_density();
        Py delta = p / sea_level_pressure();
        Py theta = T / sea_level_temperature();
        Py H = geopotential_height(h);
        return round_result(dict({{"T", T}, {"p", p}, {"rho", rho}, {"a", a}, {"mu", mu}, {"sigma", sigma},
                                  {"delta", delta}, {"theta", theta}, {"H", H}}));
    });
}

qn::PyResult<qn::PyValue> skyv_pressure_altitude(Py p) {
    return guarded([&]() -> Py {
        check_positive("the static pressure", tuple({p}));
        require(isa_min_pressure() <= p && p <= isa_max_pressure(),
                "the pressure must lie within the standard atmosphere from -1 km to 47 km");
        Py H = height_for_pressure(p);
        Py h = geometric_height(H);
        Py h_ft = h / metres_per_foot();
        Py T_std = isa_layer_state(H)[Py(0)];
        return round_result(dict({{"h", h}, {"h_ft", h_ft}, {"H", H}, {"T_std", T_std}}));
    });
}

qn::PyResult<qn::PyValue> skyv_geopotential_altitude(Py h) {
    return guarded([&]() -> Py {
        require(is_number(h) && Py(0) <= h && h <= Py(1000000.0), "the altitude must lie between 0 and 1000 km");
        Py r0 = geopotential_earth_radius();
        Py ratio = r0 / (r0 + h);
        Py r0h = r0 * h;
        Py H = r0h / (r0 + h);
        Py g = (standard_gravity() * ratio) * ratio;
        // h - H is h^2 / (r0 + h): the subtraction would cancel the leading digits of
        // two nearly equal heights (every digit of dH at micrometre heights).
        Py hh = h * h;
        Py dH = hh / (r0 + h);
        return round_result(dict({{"H", H}, {"g", g}, {"dH", dH}}));
    });
}

qn::PyResult<qn::PyValue> skyv_density_altitude(Py hp, Py T) {
    return guarded([&]() -> Py {
        check_positive("the outside air temperature", tuple({T}));
        require(Py(150.0) <= T && T <= Py(350.0), kOatRange);
        Py p = unpack<3>(standard_atmosphere(hp))[1];
        Py RT = air_gas_constant() * T;
        Py rho = p / RT;
        require(isa_min_density() <= rho && rho <= isa_max_density(),
                "the density lies outside the standard atmosphere from -1 km to 47 km");
        Py H = height_for_density(rho);
        Py h = geometric_height(H);
        Py sigma = rho / sea_level_density();
        Py h_ft = h / metres_per_foot();
        return round_result(dict({{"rho", rho}, {"sigma", sigma}, {"h_rho", h}, {"h_rho_ft", h_ft}, {"p", p}}));
    });
}

qn::PyResult<qn::PyValue> skyv_flight_condition(Py V, Py h, Py L) {
    return guarded([&]() -> Py {
        check_positive("the true airspeed", tuple({V}));
        auto [T, p, rho] = unpack<3>(standard_atmosphere(h));
        Py a = speed_of_sound(T);
        Py M = V / a;
        Py q = ((0.5 * rho) * V) * V;
        Py EAS = V * math::sqrt(rho / sea_level_density());
        Py EAS_kt = EAS / mps_per_knot();
        Py out = dict({{"M", M}, {"q", q}, {"EAS", EAS}, {"EAS_kt", EAS_kt}, {"a", a}, {"rho", rho}});
        if (!is_none(L)) {
            check_positive("the reference length", tuple({L}));
            Py rVL = (rho * V) * L;
            Py mu = sutherland_viscosity(T);
            setitem(out, "Re", rVL / mu);
        }
        return round_result(out);
    });
}

qn::PyResult<qn::PyValue> skyv_true_airspeed_from_calibrated(Py CAS, Py hp, Py T) {
    return guarded([&]() -> Py {
        check_positive("the calibrated airspeed", tuple({CAS}));
        Py a0 = sea_level_speed_of_sound();
        require(CAS < a0, "the calibrated airspeed must be below the sea-level speed of sound (subsonic pitot formula)");
        auto [p, T_used] = unpack<2>(outside_air_temperature(hp, T));
        Py p0 = sea_level_pressure();
        Py ratio = total_pressure_ratio(CAS / a0, air_gamma());
        Py qc = p0 * (ratio - 1.0);
        Py base = qc / p + 1.0;
        Py exponent = Py(2.0) / 7.0;
        Py M = math::sqrt(5.0 * (pow(base, exponent) - 1.0));
        require(M < Py(1.0), "the flight Mach number would be supersonic; the subsonic pitot formula does not apply");
        Py TAS = M * speed_of_sound(T_used);
        Py TAS_kt = TAS / mps_per_knot();
        return round_result(dict({{"TAS", TAS}, {"TAS_kt", TAS_kt}, {"qc", qc}, {"M", M}}));
    });
}

qn::PyResult<qn::PyValue> skyv_calibrated_airspeed(Py V, Py hp, Py T) {
    return guarded([&]() -> Py {
        check_positive("the true airspeed", tuple({V}));
        auto [p, T_used] = unpack<2>(outside_air_temperature(hp, T));
        Py M = V / speed_of_sound(T_used);
        require(M < Py(1.0), "the flight Mach number must be subsonic (below 1) for the subsonic pitot formula");
        Py ratio = total_pressure_ratio(M, air_gamma());
        Py qc = p * (ratio - 1.0);
        Py a0 = sea_level_speed_of_sound();
        Py base = qc / sea_level_pressure() + 1.0;
        Py exponent = Py(2.0) / 7.0;
        Py CAS = a0 * math::sqrt(5.0 * (pow(base, exponent) - 1.0));
        require(CAS < a0, "the calibrated airspeed would exceed the sea-level speed of sound");
        Py CAS_kt = CAS / mps_per_knot();
        Py pt = p + qc;
        return round_result(dict({{"CAS", CAS}, {"CAS_kt", CAS_kt}, {"qc", qc}, {"pt", pt}}));
    });
}

qn::PyResult<qn::PyValue> skyv_total_temperature(Py V, Py T) {
    return guarded([&]() -> Py {
        check_positive("the true airspeed and the static temperature", tuple({V, T}));
        require(Py(150.0) <= T && T <= Py(350.0), "the static air temperature must lie between 150 K and 350 K");
        Py gR = air_gamma() * air_gas_constant();
        Py cp = gR / (air_gamma() - 1);
        Py M = V / speed_of_sound(T);
        require(M < Py(5.0), "the flight Mach number must be below 5 (calorically perfect air)");
        Py VV = V * V;
        Py dT = VV / (2 * cp);
        Py T0 = T + dT;
        return round_result(dict({{"T0", T0}, {"dT", dT}, {"M", M}}));
    });
}

qn::PyResult<qn::PyValue> skyv_mach_from_pitot(Py p, Py pt, Py gamma) {
    return guarded([&]() -> Py {
        Py g = check_gamma(gamma);
        check_positive("the static and pitot pressures", tuple({p, pt}));
        Py r = pt / p;
        require(Py(1.0) < r, "the pitot (total) pressure must exceed the static pressure");
        Py rc = total_pressure_ratio(1.0, g);
        Py M;
        if (r <= rc) {
            // Isentropic relation, inverted in closed form.
            Py c = 2.0 / (g - 1.0);
            Py e = (g - 1.0) / g;
            Py t = pow(r, e) - 1.0;
            M = math::sqrt(c * t);
        } else {
            // Normal shock ahead of the probe: Rayleigh pitot formula, by bisection.
            require(r <= pitot_pressure_ratio(20.0, g), "the pressure ratio corresponds to a Mach number above 20");
            Py residual = make_pitot_residual(g, r);
            M = find_root(residual, 1.0, 20.0, 200);
        }
        return round_result(dict({{"M", M}}));
    });
}

}  // namespace skyvane
