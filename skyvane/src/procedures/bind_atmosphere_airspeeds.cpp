// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/atmosphere_airspeeds.h"
#include "procedures/registry.h"

namespace skyvane {

std::span<const Binding> bindings_atmosphere_airspeeds() {
    static const Binding table[] = {
        SKYV_BIND(skyv_isa_properties),
        SKYV_BIND(skyv_pressure_altitude),
        SKYV_BIND(skyv_geopotential_altitude),
        SKYV_BIND(skyv_density_altitude),
        SKYV_BIND(skyv_flight_condition),
        SKYV_BIND(skyv_true_airspeed_from_calibrated),
        SKYV_BIND(skyv_calibrated_airspeed),
        SKYV_BIND(skyv_total_temperature),
        SKYV_BIND(skyv_mach_from_pitot),
    };
    return table;
}

}  // namespace skyvane
