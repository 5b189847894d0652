// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/aero_stability.h"
#include "procedures/registry.h"

namespace skyvane {

std::span<const Binding> bindings_aero_stability() {
    static const Binding table[] = {
        SKYV_BIND(skyv_naca4_thin_airfoil),
        SKYV_BIND(skyv_critical_mach),
        SKYV_BIND(skyv_elliptic_wing_lifting_line),
        SKYV_BIND(skyv_neutral_point),
        SKYV_BIND(skyv_actuator_disk_hover),
        SKYV_BIND(skyv_actuator_disk_forward),
    };
    return table;
}

}  // namespace skyvane
