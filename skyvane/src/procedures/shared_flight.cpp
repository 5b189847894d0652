// Flight mechanics shared by the aircraft-performance procedures.
#include "procedures/helpers.h"

namespace skyvane {

Py ground_roll_setup(const Py& W, const Py& S, const Py& h, const Py& mu, const Py& CL, const Py& CD) {
    check_weight_and_wing_area(W, S);
    check_range(mu, 0, 0.8, "the friction coefficient must lie between 0 and 0.8");
    check_range(CL, 0, 3.0, "the ground-run lift coefficient must lie between 0 and 3");
    check_range(CD, 0.005, 1.0, "the ground-run drag coefficient must lie between 0.005 and 1");
    Py rho = isa_density(h);
    Py g = standard_gravity();
    Py gs = (g * rho) * S;
    Py net = CD - mu * CL;
    Py top = gs * net;
    return top / (2 * W);
}

namespace {

// Three significant digits, trailing zeros kept: "11.0", "5.00", "22.1".
std::string three_digits(const Py& x) {
    std::string t = format(x, ".3g");
    if (t.find_first_of("e") != std::string::npos) return t;
    size_t digits = 0;
    bool leading = true;
    for (char c : t) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    if (digits == 0 || digits >= 3) return t;
    if (t.find('.') == std::string::npos) t += '.';
    return t + std::string(3 - digits, '0');
}

// A force for a message, to three digits in N, kN or MN: "11.0 kN".
std::string force_text(const Py& F) {
    Py size = abs(F);
    if (size < Py(1e3)) return three_digits(F) + " N";
    if (size < Py(1e6)) return three_digits(F / 1e3) + " kN";
    return three_digits(F / 1e6) + " MN";
}

}  // namespace

void check_on_wheels(const Py& W, const Py& S, const Py& h, const Py& CL, const Py& V, std::string_view speed) {
    if (!(0 < CL)) return;
    Py rho = isa_density(h);
    Py qS = ((0.5 * rho) * S) * CL;
    Py lift = (qS * V) * V;
    if (!(W < lift)) return;
    // The speed at which the lift equals the weight.
    Py V_equal = math::sqrt(W / qS);
    raise_value("at the " + std::string(speed) + " the lift, " + force_text(lift) + ", exceeds the weight, " +
                force_text(W) + " (the lift equals the weight at " + three_digits(V_equal) +
                " m/s): the aircraft is not on its wheels, and the ground-roll model does not apply");
}

Py level_turn_outputs(const Py& V, const Py& n, const Py& g) {
    Py root = math::sqrt(n * n - 1);
    // Kept apart from its power of two: the radius V^2 / (g root) of a tiny
    // speed lies below the doubles, and is not 0.
    Scaled rate = (Scaled(g) * Scaled(root)) / Scaled(V);
    Py omega = rate.value("omega");
    Py phi_deg = math::degrees(math::acos(1.0 / n));
    Py R = (Scaled(V) / rate).value("R");
    Py omega_deg = (rate / Scaled(radians_per_degree())).value("omega_deg");
    Py t_360 = (Scaled(Py(2) * pi) / rate).value("t_360");
    return round_result(
        dict({{"n", n}, {"phi_deg", phi_deg}, {"R", R}, {"omega", omega}, {"omega_deg", omega_deg}, {"t_360", t_360}}));
}

Py minimum_drag(const Py& W, const Py& K, const Py& CD0) {
    Py twice_w = 2 * W;
    Py root = math::sqrt(K * CD0);
    return twice_w * root;
}

Py root_difference(const Py& W0, const Py& W1) {
    Py root0 = math::sqrt(W0);
    Py root1 = math::sqrt(W1);
    Py burned = W0 - W1;
    return burned / (root0 + root1);
}

Py jet_max_climb_rate(const Py& W, const Py& S, const Py& rho, const Py& T, const Py& CD0, const Py& K) {
    Py a = ((0.5 * rho) * S) * CD0;
    Py bn = ((2 * K) * W) * W;
    Py b = bn / (rho * S);
    Py tt = T * T;
    Py ab = (12 * a) * b;
    Py disc = math::sqrt(tt + ab);
    Py num = T + disc;
    Py V2 = num / (6 * a);
    Py V = math::sqrt(V2);
    // The excess thrust T - a V^2 - b / V^2 at this speed is 2 (T^2 - 4ab) / (2T + disc),
    // and 4ab is the square of the minimum drag: written with T - D_min it has the
    // sign of that difference, where the plain one is rounding of either sign for
    // a thrust just above the minimum drag.
    Py D_min = minimum_drag(W, K, CD0);
    Py above = T - D_min;
    Py both = T + D_min;
    Py twice = 2 * above;
    Py top = twice * both;
    Py bottom = 2 * T + disc;
    Py net = top / bottom;
    Py RC = (V * net) / W;
    return tuple({V, RC});
}

Scaled drag_at_speed(const Py& rho, const Py& S, const Py& CD0, const Py& K, const Py& W, const Scaled& V) {
    // Each product kept apart from its power of two: a wing area or weight at
    // the ends of the doubles takes q S or K W^2 beyond them.
    Scaled q = ((Scaled(0.5) * Scaled(rho)) * V) * V;
    Scaled parasite = (q * Scaled(S)) * Scaled(CD0);
    Scaled kww = (Scaled(K) * Scaled(W)) * Scaled(W);
    Scaled induced = kww / (q * Scaled(S));
    return parasite + induced;
}

Py make_climb_rate_at_height(const Py& W, const Py& S, const Py& T0, const Py& CD0, const Py& K) {
    return function([W, S, T0, CD0, K](const Py& h) {
        Py rho = isa_density(h);
        Py T = (T0 * rho) / sea_level_density();
        return jet_max_climb_rate(W, S, rho, T, CD0, K)[1];
    });
}

}  // namespace skyvane
