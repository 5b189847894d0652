// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/performance.h"
#include "procedures/performance2.h"
#include "procedures/registry.h"

namespace skyvane {

std::span<const Binding> bindings_performance() {
    static const Binding table[] = {
        // Level flight, turns, climb, ceilings, minimum drag and power,
        // propeller endurance, ground rolls and the wind triangle.
        SKYV_BIND(skyv_wing_loading),
        SKYV_BIND(skyv_level_flight_lift_coefficient),
        SKYV_BIND(skyv_stall_speed),
        SKYV_BIND(skyv_level_turn_load_factor),
        SKYV_BIND(skyv_level_turn_bank),
        SKYV_BIND(skyv_max_rate_of_climb_jet),
        SKYV_BIND(skyv_max_climb_angle_jet),
        SKYV_BIND(skyv_max_rate_of_climb_prop),
        SKYV_BIND(skyv_time_to_climb),
        SKYV_BIND(skyv_service_ceiling_jet),
        SKYV_BIND(skyv_min_drag_power_speeds),
        SKYV_BIND(skyv_prop_endurance_constant_altitude),
        SKYV_BIND(skyv_takeoff_ground_roll),
        SKYV_BIND(skyv_landing_ground_roll),
        SKYV_BIND(skyv_wind_triangle),

        // ---- The remaining capabilities of the topic (ranges, endurance of
        // jets, glides, ceilings and the rest) go below this line.
        SKYV_BIND(skyv_breguet_range_prop),
        SKYV_BIND(skyv_breguet_range_jet),
        SKYV_BIND(skyv_breguet_endurance_jet),
        SKYV_BIND(skyv_induced_drag),
        SKYV_BIND(skyv_drag_polar_optimum),
        SKYV_BIND(skyv_glide_range),
        SKYV_BIND(skyv_jet_range_constant_altitude),
        SKYV_BIND(skyv_jet_fuel_for_range),
        SKYV_BIND(skyv_absolute_ceiling_jet),
    };
    return table;
}

}  // namespace skyvane
