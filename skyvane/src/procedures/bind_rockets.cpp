// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/registry.h"
#include "procedures/rockets.h"

namespace skyvane {

std::span<const Binding> bindings_rockets() {
    static const Binding table[] = {
        SKYV_BIND(skyv_rocket_delta_v),
        SKYV_BIND(skyv_propellant_for_delta_v),
        SKYV_BIND(skyv_multistage_delta_v),
        SKYV_BIND(skyv_identical_stages_payload),
        SKYV_BIND(skyv_optimal_staging),
        SKYV_BIND(skyv_vertical_rocket_trajectory),
        SKYV_BIND(skyv_delta_v_gravity_loss),
        SKYV_BIND(skyv_rocket_thrust),
        SKYV_BIND(skyv_characteristic_velocity),
        SKYV_BIND(skyv_ideal_exhaust_velocity),
        SKYV_BIND(skyv_optimum_area_ratio),
        SKYV_BIND(skyv_thrust_coefficient),
        SKYV_BIND(skyv_rocket_engine_performance),
        SKYV_BIND(skyv_throat_area_for_thrust),
    };
    return table;
}

}  // namespace skyvane
