// Input checks: require, check_positive, the range-check pattern and the
// checks that several procedures share.
#include <string>

#include "procedures/helpers.h"
#include "py/iter.h"

namespace skyvane {

void require(bool cond, std::string_view message) {
    if (!cond) raise_value(std::string(message));
}

// Takes a message held as a runtime value; it is turned into text only when the condition fails.
void require(const Py& cond, const Py& message) {
    if (!cond) raise_value(str(message));
}

// The type test comes first, so a non-number is refused before it reaches the comparisons. Both
// ends belong to the range, and NaN fails because its comparisons are false.
bool in_range(const Py& x, const Py& lo, const Py& hi) { return is_number(x) && lo <= x && x <= hi; }

// A value of the wrong type gets the same message as one outside the range.
void check_range(const Py& x, const Py& lo, const Py& hi, std::string_view message) {
    require(in_range(x, lo, hi), message);
}

// Only a range closed at both ends uses the "between" wording. With 0 excluded and 1 included the
// text reads "must be greater than 0 and at most 1" after the name.
std::string range_message(std::string_view what, std::string_view lo, End lo_end, std::string_view hi, End hi_end) {
    std::string out(what);
    if (lo_end == End::Included && hi_end == End::Included) return out + " must lie between " + std::string(lo) + " and " + std::string(hi);
    out += lo_end == End::Included ? " must be at least " : " must be greater than ";
    out += lo;
    out += hi_end == End::Included ? " and at most " : " and less than ";
    out += hi;
    return out;
}

// Stops at the first element that fails. The message names the whole group given in what, not the
// element at fault, and an empty group passes.
void check_positive(const Py& what, const Py& values) {
    // A list is read in place, element by element; anything else through a snapshot.
    auto it = qn::value_iter(values.value());
    if (!it) raise(std::move(it).error());
    while (auto next = qn::iter_next(*it)) {
        Py x(std::move(*next));
        bool ok = is_number(x);
        // Needed besides the sign test below, which positive infinity would pass. It runs only
        // once x is known to be a number.
        if (ok) ok = static_cast<bool>(math::isfinite(x));
        if (ok) ok = 0 < x;
        if (!ok) raise_value(format(what, "") + " must be a positive number");
    }
}

void check_weight_and_wing_area(const Py& W, const Py& S) {
    check_positive("the weight and the wing area", tuple({W, S}));
}

void check_zero_lift_drag(const Py& CD0) {
    check_range(CD0, 0.002, 0.2, "the zero-lift drag coefficient must lie between 0.002 and 0.2");
}

// Returns K = 1 / (pi e AR), the factor of CL squared in the drag polar. An aspect ratio of 10
// with e = 0.8 gives 1 / 25.13, about 0.0398.
Py induced_drag_factor(const Py& AR, const Py& e) {
    check_range(AR, 1.0, 50.0, "the aspect ratio must lie between 1 and 50");
    check_range(e, 0.3, 1.0, "the Oswald efficiency factor must lie between 0.3 and 1");
    Py pe = pi * e;
    return 1.0 / (pe * AR);
}

// The area pi D^2 / 4 depends on D alone; the thrust and the density are only checked here, so
// callers need not repeat that.
Scaled actuator_disk_area(const Py& T, const Py& D, const Py& rho) {
    check_positive("the thrust, the disk diameter and the air density", tuple({T, D, rho}));
    // The check above admits any finite positive diameter, so D squared could leave the range of
    // doubles; the scaled form carries its power of two separately.
    Scaled pd = Scaled(pi) * Scaled(D);
    return (pd * Scaled(D)) / Scaled(4.0);
}

void check_tsfc(const Py& c) {
    check_range(c, 1e-7, 1e-3, "the thrust-specific fuel consumption must lie between 1e-7 and 1e-3 kg/(N s)");
}

void check_lift_to_drag(const Py& LD) {
    check_range(LD, 1.0, 60.0, "the lift-to-drag ratio must lie between 1 and 60");
}

// Equal weights are refused too, so a pair that passes always has some fuel burned.
void check_weights(const Py& W0, const Py& W1) {
    check_positive("the initial and final weights", tuple({W0, W1}));
    require(W1 < W0, "the final weight must be below the initial weight");
}

void check_propeller_efficiency(const Py& eta) {
    check_range(eta, 0.1, 1.0, "the propeller efficiency must lie between 0.1 and 1");
}

void check_psfc(const Py& c) {
    check_range(c, 1e-9, 1e-5, "the power-specific fuel consumption must lie between 1e-9 and 1e-5 kg/J");
}

// CL is checked first, so the comparison of CD with CL below has a number on both sides. That
// comparison is strict: with CL = 0.05, a CD of 0.05 is refused although it lies within its own
// range.
void check_lift_drag_coefficients(const Py& CL, const Py& CD) {
    check_range(CL, 0.05, 3.0, "the lift coefficient must lie between 0.05 and 3");
    require(is_number(CD) && 0.003 <= CD && CD <= 0.5 && CD < CL,
            "the drag coefficient must lie between 0.003 and 0.5 and below CL");
}

}  // namespace skyvane
