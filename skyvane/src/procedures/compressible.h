// Computes of the compressible-flow and nozzle capabilities: isentropic flow
// and its inverses, normal and oblique shocks, the normal shock in a nozzle,
// Prandtl-Meyer expansion, Fanno and Rayleigh flow and choked mass flow. Each
// takes its inputs in SI units (angles in radians), in the solver pack's input
// order (gamma 1.4 when the request left it out), and returns the rounded
// result dict or the first error (a Value error for its own checks).
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

qn::PyResult<qn::PyValue> skyv_isentropic_flow(Py M, Py gamma);
qn::PyResult<qn::PyValue> skyv_mach_from_pressure_ratio(Py pr, Py gamma);
qn::PyResult<qn::PyValue> skyv_mach_from_area_ratio(Py ar, Py regime, Py gamma);

qn::PyResult<qn::PyValue> skyv_normal_shock(Py M1, Py gamma);
qn::PyResult<qn::PyValue> skyv_normal_shock_from_pressure_ratio(Py p21, Py gamma);
qn::PyResult<qn::PyValue> skyv_nozzle_normal_shock(Py pc, Py pb, Py eps, Py gamma);

qn::PyResult<qn::PyValue> skyv_oblique_shock(Py M1, Py theta, Py branch, Py gamma);
qn::PyResult<qn::PyValue> skyv_oblique_shock_from_wave_angle(Py M1, Py beta, Py gamma);
qn::PyResult<qn::PyValue> skyv_max_deflection_angle(Py M1, Py gamma);

qn::PyResult<qn::PyValue> skyv_prandtl_meyer(Py M, Py gamma);
qn::PyResult<qn::PyValue> skyv_mach_from_prandtl_meyer(Py nu, Py gamma);
qn::PyResult<qn::PyValue> skyv_expansion_fan(Py M1, Py theta, Py gamma);

qn::PyResult<qn::PyValue> skyv_fanno_flow(Py M, Py gamma);
qn::PyResult<qn::PyValue> skyv_rayleigh_flow(Py M, Py gamma);
qn::PyResult<qn::PyValue> skyv_choked_mass_flow(Py p0, Py T0, Py A, Py gamma, Py R);

}  // namespace skyvane
