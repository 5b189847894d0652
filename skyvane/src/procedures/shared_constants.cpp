// The module constants: per-thread values, each made on its first read in a
// thread and kept unchanged until the thread ends. The value objects count
// their references with plain integers, so a list constant built in one thread
// must never be handed to another: a function-local thread_local gives every
// thread its own.
#include <array>

#include "procedures/helpers.h"

namespace skyvane {

#define SKYV_FLOAT_CONSTANT(name, literal)                                   \
    Py name() {                                                              \
        thread_local const qn::PyValue slot = qn::PyValue::floating(literal); \
        return Py(slot);                                                     \
    }

#define SKYV_LIST_CONSTANT(name, a, b, c, d, e)                               \
    Py name() {                                                               \
        thread_local const qn::PyValue slot = [] {                            \
            const std::array<double, 5> xs = {a, b, c, d, e};                 \
            return qn::float_list_value(xs);                                  \
        }();                                                                  \
        return Py(slot);                                                      \
    }

SKYV_FLOAT_CONSTANT(sea_level_density, 1.2249991558877125)
SKYV_FLOAT_CONSTANT(sea_level_pressure, 101325.0)
SKYV_FLOAT_CONSTANT(sea_level_temperature, 288.15)
SKYV_FLOAT_CONSTANT(sea_level_speed_of_sound, 340.2941077869353)
SKYV_FLOAT_CONSTANT(air_gas_constant, 287.05307204706463)
SKYV_FLOAT_CONSTANT(air_gamma, 1.4)
SKYV_FLOAT_CONSTANT(universal_gas_constant, 8.314462618)
SKYV_FLOAT_CONSTANT(standard_gravity, 9.80665)
SKYV_FLOAT_CONSTANT(geopotential_earth_radius, 6356766.0)
SKYV_FLOAT_CONSTANT(isa_min_height, -1000.0)
SKYV_FLOAT_CONSTANT(isa_max_height, 47000.0)
SKYV_FLOAT_CONSTANT(isa_min_density, 0.0014965203349559914)
SKYV_FLOAT_CONSTANT(isa_max_density, 1.3470148166735143)
SKYV_FLOAT_CONSTANT(isa_min_pressure, 115.85111376529373)
SKYV_FLOAT_CONSTANT(isa_max_pressure, 113931.16143967435)
SKYV_LIST_CONSTANT(isa_base_heights, 0.0, 11000.0, 20000.0, 32000.0, 47000.0)
SKYV_LIST_CONSTANT(isa_base_temperatures, 288.15, 216.65, 216.65, 228.65, 270.65)
SKYV_LIST_CONSTANT(isa_lapse_rates, -0.0065, 0.0, 0.001, 0.0028, 0.0)
SKYV_LIST_CONSTANT(isa_base_pressures, 101325.0, 22632.06397346291, 5474.8886696777745, 868.0186847552279,
                   110.90630555496608)
SKYV_FLOAT_CONSTANT(earth_mu, 398600441800000.0)
SKYV_FLOAT_CONSTANT(earth_mu_km, 398600.4418)
SKYV_FLOAT_CONSTANT(earth_radius, 6378136.6)
SKYV_FLOAT_CONSTANT(earth_j2, 0.00108263)
SKYV_FLOAT_CONSTANT(sun_mean_motion, 1.9910638534437194e-07)
SKYV_FLOAT_CONSTANT(seconds_per_day, 86400.0)
SKYV_FLOAT_CONSTANT(radians_per_degree, 0.017453292519943295)
SKYV_FLOAT_CONSTANT(metres_per_foot, 0.3048)
SKYV_FLOAT_CONSTANT(mps_per_knot, 0.5144444444444445)
SKYV_FLOAT_CONSTANT(newtons_per_pound_force, 4.4482216152605)

}  // namespace skyvane
