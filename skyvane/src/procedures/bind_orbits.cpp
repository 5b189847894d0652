// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/orbits.h"
#include "procedures/registry.h"

namespace skyvane {

std::span<const Binding> bindings_orbits() {
    static const Binding table[] = {
        SKYV_BIND(skyv_circular_orbit),
        SKYV_BIND(skyv_altitude_for_period),
        SKYV_BIND(skyv_escape_speed),
        SKYV_BIND(skyv_bielliptic_transfer),
        SKYV_BIND(skyv_satellite_coverage),
        SKYV_BIND(skyv_j2_nodal_regression),
        SKYV_BIND(skyv_j2_apsidal_rotation),
        SKYV_BIND(skyv_sun_synchronous_inclination),
        SKYV_BIND(skyv_lambert_problem),
        SKYV_BIND(skyv_ballistic_coefficient),
        SKYV_BIND(skyv_ballistic_entry_velocity),
        SKYV_BIND(skyv_ballistic_entry_peak_deceleration),
    };
    return table;
}

}  // namespace skyvane
