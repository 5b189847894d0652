// The functions that the procedures share: input checks and their messages,
// module constants, the standard atmosphere, the root finder, the gas-dynamics
// relations, and the shared pieces of the aircraft-performance, orbit, Lambert
// and rocket procedures.
//
// All of them work on `Py` values (procedures/pyw.h): every operation is a
// runtime operation, and the first failure throws `Fail`, so they are called
// from inside a compute's `guarded` body (or a function value's body). Tuple
// results are taken apart with `unpack<N>`. Function values are built by the
// `make_*` functions and called with `f(x)` or handed to `find_root`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "procedures/pyw.h"

namespace skyvane {

class Scaled;  // below, with the forms that keep digits near the limits

// ---------------------------------------------------------------- module constants
// Per-thread values, built on first use in each thread; a list constant is one
// list object per thread and every read hands out another reference to it.

Py sea_level_density();          // 1.2249991558877125 kg/m^3
Py sea_level_pressure();         // 101325.0 Pa
Py sea_level_temperature();      // 288.15 K
Py sea_level_speed_of_sound();   // 340.2941077869353 m/s
Py air_gas_constant();           // 287.05307204706463 J/(kg K)
Py air_gamma();                  // 1.4
Py universal_gas_constant();     // 8.314462618 J/(mol K)
Py standard_gravity();           // 9.80665 m/s^2
Py geopotential_earth_radius();  // 6356766.0 m
Py isa_min_height();             // -1000.0 m
Py isa_max_height();             // 47000.0 m
Py isa_min_density();            // 0.0014965203349559914 kg/m^3 (at 47 km)
Py isa_max_density();            // 1.3470148166735143 kg/m^3 (at -1 km)
Py isa_min_pressure();           // 115.85111376529373 Pa (at 47 km)
Py isa_max_pressure();           // 113931.16143967435 Pa (at -1 km)
Py isa_base_heights();           // list of 5 floats, geopotential m
Py isa_base_temperatures();      // list of 5 floats, K
Py isa_lapse_rates();            // list of 5 floats, K/m
Py isa_base_pressures();         // list of 5 floats, Pa
Py earth_mu();                   // 398600441800000.0 m^3/s^2
Py earth_mu_km();                // 398600.4418 km^3/s^2
Py earth_radius();               // 6378136.6 m
Py earth_j2();                   // 0.00108263
Py sun_mean_motion();            // 1.9910638534437194e-07 rad/s
Py seconds_per_day();            // 86400.0 s
Py radians_per_degree();         // 0.017453292519943295
Py metres_per_foot();            // 0.3048
Py mps_per_knot();               // 0.5144444444444445
Py newtons_per_pound_force();    // 4.4482216152605

// The float pi, 3.141592653589793.
inline constexpr double pi = 3.141592653589793;

// ---------------------------------------------------------------- checks

// Raises the Value error str(message) unless cond is truthy.
void require(bool cond, std::string_view message);
void require(const Py& cond, const Py& message);
// The range-check condition: x is a number, then lo <= x, then x <= hi
// (short-circuit, so a non-number or NaN makes it false without an error).
bool in_range(const Py& x, const Py& lo, const Py& hi);
// require(in_range(x, lo, hi), message).
void check_range(const Py& x, const Py& lo, const Py& hi, std::string_view message);
// The message of a range check that names each end as the check treats it:
// "<what> must lie between <lo> and <hi>" when both ends are allowed, else
// "<what> must be greater than <lo> and at most <hi>" and the like.
enum class End { Included, Excluded };
std::string range_message(std::string_view what, std::string_view lo, End lo_end, std::string_view hi, End hi_end);
// Every element of values (a tuple or list) must be a finite number above 0,
// else the Value error "<what> must be a positive number".
void check_positive(const Py& what, const Py& values);

void check_weight_and_wing_area(const Py& W, const Py& S);
void check_zero_lift_drag(const Py& CD0);
Py induced_drag_factor(const Py& AR, const Py& e);       // K = 1.0 / ((pi * e) * AR)
// A = ((pi * D) * D) / 4, kept apart from its power of two (a diameter of 1e300 m squares beyond the doubles).
Scaled actuator_disk_area(const Py& T, const Py& D, const Py& rho);
void check_tsfc(const Py& c);
void check_lift_to_drag(const Py& LD);
void check_weights(const Py& W0, const Py& W1);
void check_propeller_efficiency(const Py& eta);
void check_psfc(const Py& c);
void check_lift_drag_coefficients(const Py& CL, const Py& CD);

// ---------------------------------------------------------------- digits near the limits

// ln(a / b) for a, b > 0; next to a ratio of 1 as log1p((a - b) / b), which
// keeps the digits that the rounded quotient loses; ln a - ln b where the
// quotient leaves the normal doubles.
Py log_ratio(const Py& a, const Py& b);
// log(1 + u) - u by its series, for |u| < 1/16 (terms to u^13: the first left
// out is below 1e-16 of the sum): the plain difference cancels to nothing
// where it is of the size of u^2.
Py log1p_minus_identity(const Py& u);
// sqrt(a / b) for a >= 0, b > 0, right also where the quotient itself falls
// below the normal doubles or beyond the largest.
Py sqrt_quotient(const Py& a, const Py& b);

// A product, quotient or root of numbers whose steps may leave the doubles
// although the result does not (0.5 rho S CL overflows for S = 1.7e308, while
// W over it is an ordinary number). The value is kept as a double mantissa
// times a power of two: every step rounds the mantissa exactly as the plain
// double step rounds, so where the plain formula stays inside the normal
// doubles the result is the same to the last bit.
class Scaled {
public:
    explicit Scaled(double x);
    explicit Scaled(const Py& x);  // float(x)

    friend Scaled operator+(const Scaled& a, const Scaled& b);
    friend Scaled operator*(const Scaled& a, const Scaled& b);
    // Fails with ZeroDivision for a zero divisor, as the plain division does.
    friend Scaled operator/(const Scaled& a, const Scaled& b);
    friend Scaled sqrt(const Scaled& a);  // a >= 0

    // ln of the value (above 0): math.log itself where the value is a normal double.
    friend Py log(const Scaled& a);

    bool is_zero() const { return mantissa_ == 0.0; }
    // The decimal exponent of the value, log10 |value|.
    double log10() const;
    // The nearest double: an infinity beyond the largest (the packer reports
    // the output as too large), 0 below the smallest.
    Py value() const;
    // As value(), but a value that is not zero and rounds to 0 ends the
    // procedure with raise_too_small for the output `symbol`.
    Py value(std::string_view symbol) const;

private:
    Scaled(double mantissa, long exponent) : mantissa_(mantissa), exponent_(exponent) {}
    static Scaled normal(double mantissa, long exponent);
    double mantissa_ = 0.0;  // 0, or of magnitude in [0.5, 1)
    long exponent_ = 0;
};

// Ends the procedure: the output `symbol` is above zero but comes out at about
// 10^exponent, below the smallest double. The packer reports it in words.
[[noreturn]] void raise_too_small(std::string_view symbol, double exponent);
// The output and exponent of an error raised by raise_too_small, with the error
// itself: the record stays with the thread that raised it until it is taken.
struct TooSmall {
    std::string symbol;
    double exponent;
    qn::PyError error;
};
// The record of the last raise_too_small on this thread, when `e` is its error
// (not one raised after it); the record is cleared either way.
std::optional<TooSmall> take_too_small(const qn::PyError& e);

// ---------------------------------------------------------------- cautions
// A result that breaks an assumption of its model keeps its numbers and says so
// in the text output "caution" (several cautions joined by "; ").

inline constexpr const char* kCautionOutput = "caution";
// Adds a caution to a result dict (before round_result).
void add_caution(Py& out, const std::string& text);
// V / a at the geometric height h of the standard atmosphere.
Py mach_at_height(const Py& V, const Py& h);
// "<speed> is Mach 1.30 at 10,094 m, above the subsonic range of this model's
// drag polar ..." when V is at least the speed of sound at h.
void caution_supersonic(Py& out, const Py& V, const Py& h, std::string_view speed);
// A climb steeper than 30 degrees, where lift = weight no longer holds.
void caution_steep_climb(Py& out, const Py& gamma_deg);
// "<coefficient> is 13.4, above 5, the largest maximum lift coefficient ..."
void caution_lift_coefficient(Py& out, const Py& CL, std::string_view coefficient);

// ---------------------------------------------------------------- rounding and the self-check

// A value rounded to 12 significant digits (bools, strs and ints unchanged,
// sequences element by element into a list, every zero +0.0, NaN and
// infinities unchanged).
Py round_sig12(const Py& x);
// A new dict with every value through round_sig12; every compute returns its
// result through it.
Py round_result(const Py& d);
// Relative mismatch of a first-run value a and a second-run value b (a float).
Py result_mismatch(const Py& a, const Py& b);

// ---------------------------------------------------------------- standard atmosphere (SI units)

Py standard_atmosphere(const Py& h);      // tuple (T, p, rho) at geometric h; altitude check
Py geopotential_height(const Py& h);      // H = (r0 h) / (r0 + h)
Py geometric_height(const Py& H);         // h = (r0 H) / (r0 - H)
Py isa_layer_state(const Py& H);          // tuple (T, p) at geopotential H
Py isa_layer_pressure(const Py& pb, const Py& Tb, const Py& L, const Py& dH);
Py isa_density(const Py& h);              // rho of standard_atmosphere(h)
Py height_for_pressure(const Py& p);      // geopotential H of a pressure (no check)
Py height_for_density(const Py& rho);     // geopotential H of a density (no check)
Py outside_air_temperature(const Py& hp, const Py& T);  // tuple (p, T); T None: standard
Py sutherland_viscosity(const Py& T);     // Pa s

// ---------------------------------------------------------------- root finder

// The message of a search whose bracket holds no root.
inline constexpr std::string_view kNoRootMessage = "no root in the interval";

// Bisection of the function value f over [a, b] with at most n halvings
// (callers pass the int 200, Lambert's problem 400). Fails with the Value error
// kNoRootMessage when the ends have the same sign class; the packer reports it
// as a result these inputs leave without a value, never as the bare text.
Py find_root(const Py& f, const Py& a, const Py& b, const Py& n);

// ---------------------------------------------------------------- gas dynamics

Py check_gamma(const Py& gamma);  // range check 1.05..1.7; returns float(gamma)
Py total_temperature_ratio(const Py& M, const Py& gamma);
Py total_pressure_ratio(const Py& M, const Py& gamma);
Py area_ratio(const Py& M, const Py& gamma);
Py mach_for_area_ratio(const Py& ratio, const Py& gamma, const Py& supersonic);
Py vandenkerckhove(const Py& gamma);
Py normal_shock_relations(const Py& M1, const Py& gamma);  // tuple (M2, p2/p1, rho2/rho1, p02/p01)
Py pitot_pressure_ratio(const Py& M, const Py& gamma);
Py prandtl_meyer_angle(const Py& M, const Py& gamma);     // radians
// The Mach number >= 1 of a Prandtl-Meyer angle. A target at or above the
// largest angle of gamma fails with the root finder's "no root in the interval".
Py prandtl_meyer_inverse(const Py& nu, const Py& gamma);

// Function values (argument: the Mach number).
Py make_area_ratio_residual(const Py& gamma, const Py& target);       // area_ratio(M) - target
Py make_prandtl_meyer_residual(const Py& gamma, const Py& target);    // nu(M) - target
Py make_pitot_residual(const Py& gamma, const Py& measured);          // pitot ratio(M) - measured

// ---------------------------------------------------------------- oblique shocks and nozzle residuals

Py deflection_angle(const Py& M, const Py& beta, const Py& gamma);   // theta, radians
Py max_deflection_wave_angle(const Py& M, const Py& gamma);          // beta*, radians
// tuple (theta, Mn1, M2, p2/p1, rho2/rho1, p02/p01)
Py oblique_shock_from_beta(const Py& M1, const Py& beta, const Py& gamma);

// Function values.
Py make_wave_angle_residual(const Py& M1, const Py& gamma, const Py& theta);  // arg beta
Py make_normal_shock_residual(const Py& gamma, const Py& target);             // arg M: p02/p01 - target
Py make_exit_mach_residual(const Py& gamma, const Py& target);                // arg Me: A/A* / p0/p - target

// ---------------------------------------------------------------- critical-Mach pressure coefficients
// Function values of the critical-Mach procedure (argument: the Mach number).

Py make_critical_cp(const Py& gamma);                       // Cp*
Py make_compressible_cp(const Py& rule, const Py& Cp0);     // Cp by "prandtl-glauert" or Karman-Tsien
Py make_karman_tsien_denominator(const Py& Cp0);
Py make_critical_mach_residual(const Py& F, const Py& G);   // F(M) - G(M)

// ---------------------------------------------------------------- aircraft performance

// Checks W, S, mu, CL, CD and the altitude; returns B = ((g rho) S)(CD - mu CL)/(2W).
Py ground_roll_setup(const Py& W, const Py& S, const Py& h, const Py& mu, const Py& CL, const Py& CD);
// Refuses a ground roll in which the lift at the speed V (the touchdown or lift-off
// speed, named by `speed`) exceeds the weight: the aircraft is then not on its wheels.
void check_on_wheels(const Py& W, const Py& S, const Py& h, const Py& CL, const Py& V, std::string_view speed);
// The rounded result dict of the level-turn procedures.
Py level_turn_outputs(const Py& V, const Py& n, const Py& g);
// sqrt(W0) - sqrt(W1) for W0 > W1, as (W0 - W1) / (sqrt(W0) + sqrt(W1)): for
// weights next to each other the plain difference of the roots keeps few of
// its digits, or none (a range or an endurance of 0 for a flight that burns fuel).
Py root_difference(const Py& W0, const Py& W1);
// The minimum drag of level flight, (2 W) sqrt(K CD0).
Py minimum_drag(const Py& W, const Py& K, const Py& CD0);
// tuple (V, RC): speed and rate of the maximum rate of climb.
Py jet_max_climb_rate(const Py& W, const Py& S, const Py& rho, const Py& T, const Py& CD0, const Py& K);
// The drag of level flight at the speed V: (q S) CD0 + (K W) W / (q S).
Scaled drag_at_speed(const Py& rho, const Py& S, const Py& CD0, const Py& K, const Py& W, const Scaled& V);
// Function values.
Py make_climb_rate_at_height(const Py& W, const Py& S, const Py& T0, const Py& CD0, const Py& K);  // arg h

// ---------------------------------------------------------------- orbits and re-entry

// Altitude range check in metres; the message gives the limits in km ("g" format).
void check_orbit_altitude(const Py& h, const Py& lo, const Py& hi);
// Checks of the ballistic entry model; returns beta = m / (CD * A).
Scaled check_ballistic_entry(const Py& m, const Py& CD, const Py& A, const Py& VE, const Py& gamma_e, const Py& H,
                         const Py& rho0);
// tuple (a, e, p, n) of the J2 procedures (ha None: circular).
Py j2_orbit_geometry(const Py& hp, const Py& ha, const Py& i);

// ---------------------------------------------------------------- Lambert's problem

Py stumpff(const Py& z);  // tuple (C, S)
// Function values.
Py make_lambert_y(const Py& r1n, const Py& r2n, const Py& A);                                // arg z
Py make_lambert_time_residual(const Py& y_fn, const Py& sqrt_mu, const Py& tof, const Py& A);  // arg z
Py make_clean_vector();                                                                      // arg v

// ---------------------------------------------------------------- rockets

void check_isp(const Py& Isp);
// tuple (float(gamma), universal_gas_constant / Mw).
Py chamber_gas_constant(const Py& pc, const Py& Tc, const Py& gamma, const Py& Mw);
// tuple (c, m0 / mf), after the checks of the vertical-ascent procedures.
Py vertical_ascent_setup(const Py& Isp, const Py& m0, const Py& mf, const Py& tb, const Py& g);
void check_overexpansion(const Py& pe, const Py& pa);
// tuple (m0, stage masses bottom stage first).
Py stage_masses(const Py& R_list, const Py& eps_list, const Py& m_pl);
// The optimal mass ratio of a stage of exhaust speed c and structural
// coefficient eps for the multiplier lam, (lam c - 1)/((lam c) eps), and 1.0
// where that is not above 1: a stage the optimum leaves out.
Py staging_mass_ratio(const Py& lam, const Py& c, const Py& eps);
// Function values.
Py make_staging_delta_v(const Py& c_list, const Py& eps_list);  // arg lam
Py make_shifted_residual(const Py& inner, const Py& offset);     // arg x: inner(x) - offset

}  // namespace skyvane
