// Computes of the orbit and re-entry capabilities. Each takes its inputs in SI
// units (Lambert's problem: positions in km, as the user writes them), in the
// solver pack's input order, and returns the rounded result dict or the first
// error (a Value error for its own checks).
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

// Circular orbits and escape.
qn::PyResult<qn::PyValue> skyv_circular_orbit(Py h);
qn::PyResult<qn::PyValue> skyv_altitude_for_period(Py T);
qn::PyResult<qn::PyValue> skyv_escape_speed(Py h);

// Transfers, coverage and J2 drift.
qn::PyResult<qn::PyValue> skyv_bielliptic_transfer(Py h1, Py h2, Py hb);
qn::PyResult<qn::PyValue> skyv_satellite_coverage(Py h, Py eps_min);
qn::PyResult<qn::PyValue> skyv_j2_nodal_regression(Py hp, Py i, Py ha);
qn::PyResult<qn::PyValue> skyv_j2_apsidal_rotation(Py hp, Py ha, Py i);
qn::PyResult<qn::PyValue> skyv_sun_synchronous_inclination(Py h);

// Lambert's problem (zero revolutions, universal variables).
qn::PyResult<qn::PyValue> skyv_lambert_problem(Py r1, Py r2, Py tof, Py direction);

// Re-entry.
qn::PyResult<qn::PyValue> skyv_ballistic_coefficient(Py m, Py CD, Py A);
qn::PyResult<qn::PyValue> skyv_ballistic_entry_velocity(Py m, Py CD, Py A, Py VE, Py gamma_e, Py h, Py H, Py rho0);
qn::PyResult<qn::PyValue> skyv_ballistic_entry_peak_deceleration(Py m, Py CD, Py A, Py VE, Py gamma_e, Py H, Py rho0);

}  // namespace skyvane
