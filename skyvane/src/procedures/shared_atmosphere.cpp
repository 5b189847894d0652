// The International Standard Atmosphere (the US 1976 layers to 47 km) and its
// closed-form inverses. Heights inside the layer formulas are geopotential.
#include "procedures/helpers.h"

namespace skyvane {

namespace {

// Index of the layer whose lower-bound test stops the walk through `bases`:
// the first i with i + 1 < len(bases) and not (x < bases[i + 1]) (ties stay below).
Py falling_layer(const Py& x, const Py& bases) {
    Py i = 0;
    Py n = len(bases);
    while (i + 1 < n && x < bases[i + 1]) i += 1;
    return i;
}

// What the inverses read: the layer base heights, base temperatures, lapse
// rates and base pressures, the gas constant of air and standard gravity,
// fetched in this order.
struct InverseTables {
    Py Hb, Tb, L, pb, R, g0;
};

InverseTables inverse_tables() {
    // A braced initialiser evaluates its elements in order.
    return InverseTables{isa_base_heights(), isa_base_temperatures(), isa_lapse_rates(),
                         isa_base_pressures(), air_gas_constant(), standard_gravity()};
}

// The height in the isothermal layer i at which a quantity that falls
// exponentially through it (pressure and density alike) has fallen from its
// base value bases[i] to x.
Py isothermal_height(const Py& Hb, const Py& Tb, const Py& bases, const Py& i, const Py& x, const Py& R,
                     const Py& g0) {
    Py scale = (R * Tb[i]) / g0;
    Py ratio = bases[i] / x;
    return Hb[i] + scale * math::log(ratio);
}

}  // namespace

Py geopotential_height(const Py& h) {
    Py r0 = geopotential_earth_radius();
    Py num = r0 * h;
    Py den = r0 + h;
    return num / den;
}

Py geometric_height(const Py& H) {
    Py r0 = geopotential_earth_radius();
    Py num = r0 * H;
    Py den = r0 - H;
    return num / den;
}

Py isa_layer_pressure(const Py& pb, const Py& Tb, const Py& L, const Py& dH) {
    Py g0 = standard_gravity();
    Py R = air_gas_constant();
    if (L == 0.0) {
        Py num = -g0 * dH;
        Py den = R * Tb;
        return pb * math::exp(num / den);
    }
    Py T = Tb + L * dH;
    Py ratio = Tb / T;
    Py exponent = g0 / (R * L);
    return pb * pow(ratio, exponent);
}

Py isa_layer_state(const Py& H) {
    Py Hb = isa_base_heights();
    Py Tb = isa_base_temperatures();
    Py L = isa_lapse_rates();
    Py pb = isa_base_pressures();
    Py i;
    if (H <= 0.0) {
        i = 0;
    } else {
        bool found = false;
        for (const Py& entry : iterate(enumerate(Hb))) {
            auto [k, hb] = unpack<2>(entry);
            if (H <= hb) {
                i = k - 1;
                found = true;
                break;
            }
        }
        if (!found) i = len(Hb) - 1;
    }
    Py Tbi = Tb[i];
    Py Li = L[i];
    Py dH = H - Hb[i];
    Py T = Tbi + Li * dH;
    Py pbi = pb[i];
    Py dH2 = H - Hb[i];
    Py p = isa_layer_pressure(pbi, Tbi, Li, dH2);
    return tuple({T, p});
}

Py standard_atmosphere(const Py& h) {
    require(is_number(h) && isa_min_height() <= h && h <= isa_max_height(),
            "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)");
    Py H = geopotential_height(h);
    auto [T, p] = unpack<2>(isa_layer_state(H));
    Py R = air_gas_constant();
    Py rho = p / (R * T);
    return tuple({T, p, rho});
}

Py isa_density(const Py& h) { return standard_atmosphere(h)[2]; }

Py height_for_pressure(const Py& p) {
    auto [Hb, Tb, L, pb, R, g0] = inverse_tables();
    Py i = falling_layer(p, pb);
    if (L[i] == 0.0) return isothermal_height(Hb, Tb, pb, i, p, R, g0);
    Py ratio = p / pb[i];
    Py exponent = (-R * L[i]) / g0;
    Py T = Tb[i] * pow(ratio, exponent);
    Py rise = (T - Tb[i]) / L[i];
    return Hb[i] + rise;
}

Py height_for_density(const Py& rho) {
    auto [Hb, Tb, L, pb, R, g0] = inverse_tables();
    std::vector<Py> bases;
    const std::size_t layers = iterate(Hb).size();
    for (std::size_t j = 0; j < layers; ++j) {  // range(len(Hb)): the loop itself costs no step
        Py k = static_cast<long long>(j);
        Py pk = pb[k];
        bases.push_back(pk / (R * Tb[k]));
    }
    Py rho_b = list(std::move(bases));
    Py i = falling_layer(rho, rho_b);
    if (L[i] == 0.0) return isothermal_height(Hb, Tb, rho_b, i, rho, R, g0);
    Py ex = g0 / (R * L[i]);
    Py ratio = rho / rho_b[i];
    Py exponent = -1.0 / (ex + 1.0);
    Py T = Tb[i] * pow(ratio, exponent);
    Py rise = (T - Tb[i]) / L[i];
    return Hb[i] + rise;
}

Py outside_air_temperature(const Py& hp, const Py& T) {
    auto [T_std, p, rho] = unpack<3>(standard_atmosphere(hp));
    Py temperature = is_none(T) ? T_std : T;
    require(150.0 <= temperature && temperature <= 350.0,
            "the outside air temperature must lie between 150 K and 350 K");
    return tuple({p, temperature});
}

Py sutherland_viscosity(const Py& T) {
    Py a = 1.458e-6 * T;
    Py num = a * math::sqrt(T);
    Py den = T + 110.4;
    return num / den;
}

}  // namespace skyvane
