// Cautions: what a result says when it breaks an assumption of the model that
// computed it (a speed beyond the subsonic range of a drag polar without wave
// drag, a climb too steep for lift = weight, a lift coefficient no wing
// reaches). The result keeps its numbers; the text joins the answer as its
// "caution" output, which the engine adds to the answer's assumptions and the
// window to its explanation.
#include "procedures/helpers.h"

#include <string>

namespace skyvane {

namespace {

// The largest maximum lift coefficient this model takes for a wing (the stall
// speed's stated range of CL_max).
constexpr double kLargestLiftCoefficient = 5.0;
// The steepest climb the small-angle climb model admits (the propeller climb
// refuses steeper ones).
constexpr double kSteepestSmallAngleDeg = 30.0;

}  // namespace

void add_caution(Py& out, const std::string& text) {
    if (contains(out, Py(kCautionOutput))) {
        Py before = out[Py(kCautionOutput)];
        setitem(out, kCautionOutput, Py(str(before) + "; " + text));
    } else {
        setitem(out, kCautionOutput, Py(text));
    }
}

Py mach_at_height(const Py& V, const Py& h) {
    Py T = unpack<3>(standard_atmosphere(h))[0];
    Py gR = air_gamma() * air_gas_constant();
    Py a = math::sqrt(gR * T);
    return V / a;
}

void caution_supersonic(Py& out, const Py& V, const Py& h, std::string_view speed) {
    Py M = mach_at_height(V, h);
    if (M < Py(1.0)) return;
    add_caution(out, std::string(speed) + " is Mach " + format(M, ".2f") + " at " + format(h, ",.0f") +
                         " m, above the subsonic range of this model's drag polar (it holds no wave drag)");
}

void caution_steep_climb(Py& out, const Py& gamma_deg) {
    if (!(Py(kSteepestSmallAngleDeg) < gamma_deg)) return;
    add_caution(out, "the climb angle found is " + format(gamma_deg, ".1f") + " degrees, steeper than the " +
                         format(Py(kSteepestSmallAngleDeg), ".0f") +
                         " degrees up to which this model's small-angle climb (lift = weight) holds");
}

void caution_lift_coefficient(Py& out, const Py& CL, std::string_view coefficient) {
    if (!(Py(kLargestLiftCoefficient) < CL)) return;
    add_caution(out, std::string(coefficient) + " is " + format(CL, ".3g") + ", above " +
                         format(Py(kLargestLiftCoefficient), "g") +
                         ", the largest maximum lift coefficient of this model: no wing holds it unstalled");
}

}  // namespace skyvane
