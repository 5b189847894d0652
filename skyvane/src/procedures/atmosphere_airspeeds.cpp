// Standard atmosphere, airspeeds and the flight condition.
//
// Every operation below is one runtime operation, written in the order in
// which the formula reads; where both operands of an operator hold runtime
// operations they are bound to names first, so that the evaluation order (and
// with it the work-budget count and the last bit of each result) is fixed.
#include "procedures/atmosphere_airspeeds.h"

#include <cmath>

#include "procedures/helpers.h"

namespace skyvane {

namespace {

constexpr const char* kOatRange = "the outside air temperature must lie between 150 K and 350 K";

// sqrt((gamma R) T): the speed of sound of air at T.
Py speed_of_sound(const Py& T) {
    Py gR = air_gamma() * air_gas_constant();
    return math::sqrt(gR * T);
}

// Below this size of x = 0.2 M^2 the pitot relations are taken from the first
// two terms of their series: the plain forms subtract 1 from a number that
// rounds to 1, and lose every digit (CAS 0 for a true airspeed of 1e-150 m/s).
constexpr double kPitotSeries = 1e-8;

// The impact pressure p ((1 + 0.2 M^2)^3.5 - 1) of a subsonic Mach number M.
Scaled impact_pressure(const Py& p, const Scaled& M) {
    Scaled x = (Scaled(0.2) * M) * M;
    if (x.log10() < std::log10(kPitotSeries)) {
        // 3.5 x (1 + 1.25 x)
        Py x1 = x.value();
        return (Scaled(p) * Scaled(3.5)) * x * Scaled(1.0 + 1.25 * x1.value().as_float());
    }
    Py ratio = total_pressure_ratio(M.value(), air_gamma());
    return Scaled(p * (ratio - 1.0));
}

// The Mach number sqrt(5 ((qc / p + 1)^(2/7) - 1)) of an impact pressure qc at the static pressure p.
Scaled pitot_mach(const Scaled& qc, const Py& p) {
    Scaled y = qc / Scaled(p);
    if (y.log10() < std::log10(kPitotSeries)) {
        // 5 (2/7) y (1 - (5/14) y)
        double y1 = y.value().value().as_float();
        return sqrt((Scaled(10.0 / 7.0) * y) * Scaled(1.0 - (5.0 / 14.0) * y1));
    }
    Py base = y.value() + 1.0;
    Py exponent = Py(2.0) / 7.0;
    return Scaled(math::sqrt(5.0 * (pow(base, exponent) - 1.0)));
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
        // Each product kept apart from its power of two: a speed at the ends of
        // the doubles gives the right value or says it lies beyond them.
        Py M = (Scaled(V) / Scaled(a)).value("M");
        Py q = (((Scaled(0.5) * Scaled(rho)) * Scaled(V)) * Scaled(V)).value("q");
        Scaled EAS = Scaled(V) * Scaled(math::sqrt(rho / sea_level_density()));
        Py EAS_kt = (EAS / Scaled(mps_per_knot())).value("EAS_kt");
        Py out = dict({{"M", M}, {"q", q}, {"EAS", EAS.value("EAS")}, {"EAS_kt", EAS_kt}, {"a", a}, {"rho", rho}});
        if (!is_none(L)) {
            check_positive("the reference length", tuple({L}));
            Scaled rVL = (Scaled(rho) * Scaled(V)) * Scaled(L);
            Py mu = sutherland_viscosity(T);
            setitem(out, "Re", (rVL / Scaled(mu)).value("Re"));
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
        Scaled impact = impact_pressure(p0, Scaled(CAS) / Scaled(a0));
        Scaled mach = pitot_mach(impact, p);
        Py M = mach.value("M");
        require(M < Py(1.0), "the flight Mach number would be supersonic; the subsonic pitot formula does not apply");
        Scaled TAS = mach * Scaled(speed_of_sound(T_used));
        Py TAS_kt = (TAS / Scaled(mps_per_knot())).value("TAS_kt");
        return round_result(
            dict({{"TAS", TAS.value("TAS")}, {"TAS_kt", TAS_kt}, {"qc", impact.value("qc")}, {"M", M}}));
    });
}

qn::PyResult<qn::PyValue> skyv_calibrated_airspeed(Py V, Py hp, Py T) {
    return guarded([&]() -> Py {
        check_positive("the true airspeed", tuple({V}));
        auto [p, T_used] = unpack<2>(outside_air_temperature(hp, T));
        Scaled mach = Scaled(V) / Scaled(speed_of_sound(T_used));
        require(mach.value() < Py(1.0), "the flight Mach number must be subsonic (below 1) for the subsonic pitot formula");
        Scaled impact = impact_pressure(p, mach);
        Py qc = impact.value("qc");
        Py a0 = sea_level_speed_of_sound();
        Scaled cas = Scaled(a0) * pitot_mach(impact, sea_level_pressure());
        Py CAS = cas.value("CAS");
        require(CAS < a0, "the calibrated airspeed would exceed the sea-level speed of sound");
        Py CAS_kt = (cas / Scaled(mps_per_knot())).value("CAS_kt");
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
        Py M = (Scaled(V) / Scaled(speed_of_sound(T))).value("M");
        require(M < Py(5.0), "the flight Mach number must be below 5 (calorically perfect air)");
        Py dT = ((Scaled(V) * Scaled(V)) / Scaled(2 * cp)).value("dT");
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
