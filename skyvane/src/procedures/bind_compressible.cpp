// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/compressible.h"
#include "procedures/registry.h"

namespace skyvane {

std::span<const Binding> bindings_compressible() {
    static const Binding table[] = {
        SKYV_BIND(skyv_isentropic_flow),
        SKYV_BIND(skyv_mach_from_pressure_ratio),
        SKYV_BIND(skyv_mach_from_area_ratio),
        SKYV_BIND(skyv_normal_shock),
        SKYV_BIND(skyv_normal_shock_from_pressure_ratio),
        SKYV_BIND(skyv_nozzle_normal_shock),
        SKYV_BIND(skyv_oblique_shock),
        SKYV_BIND(skyv_oblique_shock_from_wave_angle),
        SKYV_BIND(skyv_max_deflection_angle),
        SKYV_BIND(skyv_prandtl_meyer),
        SKYV_BIND(skyv_mach_from_prandtl_meyer),
        SKYV_BIND(skyv_expansion_fan),
        SKYV_BIND(skyv_fanno_flow),
        SKYV_BIND(skyv_rayleigh_flow),
        SKYV_BIND(skyv_choked_mass_flow),
    };
    return table;
}

}  // namespace skyvane
