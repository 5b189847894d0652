// Computes of the aircraft-performance capabilities. Each takes its inputs in
// SI units (angles in radians), in the solver pack's input order, and returns
// the rounded result dict or the first error (a Value error for its own checks).
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

// Level flight and stall, level turns, climb, ceilings, speeds for minimum
// drag and power, endurance at constant altitude, ground rolls, wind triangle.

qn::PyResult<qn::PyValue> skyv_wing_loading(Py W, Py S);
qn::PyResult<qn::PyValue> skyv_level_flight_lift_coefficient(Py W, Py S, Py V, Py h);
qn::PyResult<qn::PyValue> skyv_stall_speed(Py W, Py S, Py CLmax, Py h);
qn::PyResult<qn::PyValue> skyv_level_turn_load_factor(Py V, Py n, Py g);
qn::PyResult<qn::PyValue> skyv_level_turn_bank(Py V, Py phi, Py g);
qn::PyResult<qn::PyValue> skyv_max_rate_of_climb_jet(Py W, Py S, Py h, Py T, Py CD0, Py AR, Py e);
qn::PyResult<qn::PyValue> skyv_max_climb_angle_jet(Py W, Py S, Py h, Py T, Py CD0, Py AR, Py e);
qn::PyResult<qn::PyValue> skyv_max_rate_of_climb_prop(Py W, Py S, Py h, Py P, Py eta, Py CD0, Py AR, Py e);
qn::PyResult<qn::PyValue> skyv_time_to_climb(Py RC0, Py Hc, Py h1, Py h2);
qn::PyResult<qn::PyValue> skyv_service_ceiling_jet(Py W, Py S, Py T0, Py CD0, Py AR, Py e, Py RCs);
qn::PyResult<qn::PyValue> skyv_min_drag_power_speeds(Py W, Py S, Py h, Py CD0, Py AR, Py e);
qn::PyResult<qn::PyValue> skyv_prop_endurance_constant_altitude(Py eta, Py c, Py CL, Py CD, Py S, Py h, Py W0,
                                                                Py W1);
qn::PyResult<qn::PyValue> skyv_takeoff_ground_roll(Py W, Py S, Py h, Py T, Py mu, Py CL, Py CD, Py VLO);
qn::PyResult<qn::PyValue> skyv_landing_ground_roll(Py W, Py S, Py h, Py VTD, Py mu, Py CL, Py CD, Py Tr);
qn::PyResult<qn::PyValue> skyv_wind_triangle(Py TAS, Py course, Py wind_from, Py wind_speed);

}  // namespace skyvane
