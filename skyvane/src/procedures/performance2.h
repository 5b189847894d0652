// Computes of the aircraft-performance capabilities for range, endurance, the
// drag polar, gliding and the absolute ceiling. Each takes its inputs in SI
// units, in the solver pack's input order, and returns the rounded result dict
// or the first error (a Value error for its own checks).
#pragma once

#include "procedures/pyw.h"

namespace skyvane {

// Breguet range and endurance.
qn::PyResult<qn::PyValue> skyv_breguet_range_prop(Py eta, Py c, Py LD, Py W0, Py W1);
qn::PyResult<qn::PyValue> skyv_breguet_range_jet(Py V, Py c, Py LD, Py W0, Py W1);
qn::PyResult<qn::PyValue> skyv_breguet_endurance_jet(Py c, Py LD, Py W0, Py W1);

// The parabolic drag polar.
qn::PyResult<qn::PyValue> skyv_induced_drag(Py W, Py S, Py V, Py h, Py AR, Py e);
qn::PyResult<qn::PyValue> skyv_drag_polar_optimum(Py CD0, Py AR, Py e);

// Gliding flight; V is None when no airspeed is given.
qn::PyResult<qn::PyValue> skyv_glide_range(Py dh, Py LD, Py V);

// Jet cruise at constant altitude and the fuel for a cruise range.
qn::PyResult<qn::PyValue> skyv_jet_range_constant_altitude(Py W0, Py W1, Py S, Py h, Py CL, Py CD, Py c);
qn::PyResult<qn::PyValue> skyv_jet_fuel_for_range(Py R, Py V, Py c, Py LD, Py W0);

// The absolute ceiling of a jet whose thrust falls with the air density.
qn::PyResult<qn::PyValue> skyv_absolute_ceiling_jet(Py W, Py S, Py T0, Py CD0, Py AR, Py e);

}  // namespace skyvane
