// Computes of the rocket capabilities: the rocket equation and staging, the
// vertical ascent, engine thrust, chamber gas, nozzle expansion and engine
// sizing. Each takes its inputs in SI units, in the solver pack's input order,
// and returns the rounded result dict or the first error (a Value error for
// its own checks).
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

// Rocket equation and staging.
qn::PyResult<qn::PyValue> skyv_rocket_delta_v(Py Isp, Py m0, Py mf);
qn::PyResult<qn::PyValue> skyv_propellant_for_delta_v(Py dv, Py Isp, Py mf);
qn::PyResult<qn::PyValue> skyv_multistage_delta_v(Py Isp, Py m0, Py mf);
qn::PyResult<qn::PyValue> skyv_identical_stages_payload(Py n, Py dv, Py Isp, Py eps);
qn::PyResult<qn::PyValue> skyv_optimal_staging(Py Isp, Py eps, Py dv, Py m_pl);

// Vertical ascent under constant thrust and gravity.
qn::PyResult<qn::PyValue> skyv_vertical_rocket_trajectory(Py Isp, Py m0, Py mf, Py tb, Py g);
qn::PyResult<qn::PyValue> skyv_delta_v_gravity_loss(Py Isp, Py m0, Py mf, Py tb, Py g);

// Engines and nozzles.
qn::PyResult<qn::PyValue> skyv_rocket_thrust(Py mdot, Py ve, Py pe, Py pa, Py Ae);
qn::PyResult<qn::PyValue> skyv_characteristic_velocity(Py Tc, Py Mw, Py gamma);
qn::PyResult<qn::PyValue> skyv_ideal_exhaust_velocity(Py Tc, Py Mw, Py gamma, Py pc, Py pe);
qn::PyResult<qn::PyValue> skyv_optimum_area_ratio(Py gamma, Py pc, Py pa);
qn::PyResult<qn::PyValue> skyv_thrust_coefficient(Py gamma, Py eps, Py pc, Py pa);
qn::PyResult<qn::PyValue> skyv_rocket_engine_performance(Py pc, Py Tc, Py Mw, Py gamma, Py At, Py eps, Py pa);
// Runs the engine-performance compute itself for a throat area of 1 m^2 and
// scales its result to the required thrust.
qn::PyResult<qn::PyValue> skyv_throat_area_for_thrust(Py F, Py pc, Py Tc, Py Mw, Py gamma, Py eps, Py pa);

}  // namespace skyvane
