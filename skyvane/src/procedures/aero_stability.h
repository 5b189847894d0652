// Computes of the aerodynamics, stability and rotor capabilities. Each takes
// its inputs in SI units (angles in radians), in the solver pack's input
// order, and returns the rounded result dict or the first error.
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

qn::PyResult<qn::PyValue> skyv_naca4_thin_airfoil(Py m, Py p, Py alpha);
qn::PyResult<qn::PyValue> skyv_critical_mach(Py Cp0, Py rule);
qn::PyResult<qn::PyValue> skyv_elliptic_wing_lifting_line(Py AR, Py alpha, Py a0);
qn::PyResult<qn::PyValue> skyv_neutral_point(Py h_ac, Py a_w, Py a_t, Py St_S, Py lt_c, Py deps, Py h_cg, Py eta_t);
qn::PyResult<qn::PyValue> skyv_actuator_disk_hover(Py T, Py D, Py rho);
qn::PyResult<qn::PyValue> skyv_actuator_disk_forward(Py T, Py V, Py D, Py rho);

}  // namespace skyvane
