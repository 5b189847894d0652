// Computes of the standard-atmosphere and airspeed capabilities. Each takes
// its inputs in SI units, in the solver pack's input order, and returns the
// rounded result dict or the first error (a Value error for its own checks).
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

qn::PyResult<qn::PyValue> skyv_isa_properties(Py h);
qn::PyResult<qn::PyValue> skyv_pressure_altitude(Py p);
qn::PyResult<qn::PyValue> skyv_geopotential_altitude(Py h);
qn::PyResult<qn::PyValue> skyv_density_altitude(Py hp, Py T);
qn::PyResult<qn::PyValue> skyv_flight_condition(Py V, Py h, Py L);
qn::PyResult<qn::PyValue> skyv_true_airspeed_from_calibrated(Py CAS, Py hp, Py T);
qn::PyResult<qn::PyValue> skyv_calibrated_airspeed(Py V, Py hp, Py T);
qn::PyResult<qn::PyValue> skyv_total_temperature(Py V, Py T);
qn::PyResult<qn::PyValue> skyv_mach_from_pitot(Py p, Py pt, Py gamma);

}  // namespace skyvane
