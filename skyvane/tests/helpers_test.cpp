// The shared helpers of the procedures: constants, checks, the standard
// atmosphere, the root finder, gas dynamics, rounding and the self-check measure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "procedures/helpers.h"
#include "py/py.h"

namespace skyvane {
namespace {

// Calls the numeric helpers with inputs whose answers are known and compares values, kinds and
// error messages. Calls that may raise go through run, which hands back a result holding either a
// value or an error; ok unwraps the value, expect_value_error demands a refusal with an exact
// text, and f and item take plain doubles out of Py values. Comparisons are exact where the last
// bit matters, to twelve digits through sig12 where it does not, and within a stated tolerance
// where the expected number was itself rounded.
constexpr double inf = std::numeric_limits<double>::infinity();
// NaN compares unequal to everything, itself included, so a test that expects it has to ask
// std::isnan instead of using EXPECT_EQ.
const double nan_ = std::numeric_limits<double>::quiet_NaN();

// The inner lambda's return type is Py, so a body may return anything that converts to Py. A body
// that only performs a check has no value to give and ends with return Py().
template <class Body>
qn::PyResult<qn::PyValue> run(Body body) {
    return guarded([&]() -> Py { return body(); });
}

// A failure is recorded without stopping the test, and None stands in for the missing value. A
// caller that passes this on to f then gets a second failure about the kind, so the first message
// is the one to read.
template <class Body>
Py ok(Body body) {
    auto r = run(body);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().debug_text());
    if (!r.ok()) return Py();
    return Py(std::move(*r));
}

// The message is compared whole, so rewording a helper's error breaks the tests that quote it.
// ASSERT_FALSE leaves only this function when no error came; the calling test carries on with its
// next line.
template <class Body>
void expect_value_error(Body body, const std::string& message) {
    auto r = run(body);
    ASSERT_FALSE(r.ok()) << "expected the error: " << message;
    EXPECT_EQ(r.error().kind, qn::ErrorKind::Value);
    EXPECT_EQ(r.error().message, message);
}

// An Int or Bool fails here even if its number is right, so every comparison made through f also
// pins the result to a Python float.
double f(const Py& x) {
    EXPECT_EQ(x.kind(), qn::Kind::Float);
    return x.value().as_float();
}

// Twelve significant digits hide last-bit differences from powers and exponentials. The %g form
// drops trailing zeros, which is why 11000 metres is expected as "11000" with no decimal point.
std::string sig12(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", x);
    return buf;
}

// The indexing happens inside ok, so a missing entry shows up as a test failure with the error's
// text.
double item(const Py& t, int i) {
    return f(ok([&] { return t[i]; }));
}

// ---------------------------------------------------------------- module constants

TEST(ModuleConstants, StoredValuesAndListKinds) {
    // These are exact comparisons: a constant recomputed in another order of operations could
    // differ in its last bit and fail.
    EXPECT_EQ(f(sea_level_density()), 1.2249991558877125);
    EXPECT_EQ(f(air_gas_constant()), 287.05307204706463);
    EXPECT_EQ(f(sea_level_speed_of_sound()), 340.2941077869353);
    EXPECT_EQ(f(sun_mean_motion()), 1.9910638534437194e-07);
    // A cubic kilometre is 1e9 cubic metres, so the two forms of the constant must differ by
    // exactly this product.
    EXPECT_EQ(f(earth_mu()), f(earth_mu_km()) * 1e9);
    Py Hb = isa_base_heights();
    Py L = isa_lapse_rates();
    EXPECT_EQ(item(Hb, 0), 0.0);
    // A lapse rate of exactly zero marks an isothermal layer. Layers 1 and 4 are the ones tested
    // here, and they need the exponential pressure law because the power law divides by the lapse
    // rate.
    EXPECT_EQ(item(L, 1), 0.0);
    EXPECT_EQ(item(L, 4), 0.0);
    EXPECT_EQ(item(isa_base_pressures(), 1), 22632.06397346291);
}

// Within one thread repeated calls must return the same list object, not an equal copy, while
// another thread must get a list of its own.
TEST(ModuleConstants, OneListObjectPerThread) {
    Py a = isa_base_heights();
    Py b = isa_base_heights();
    EXPECT_EQ(a.value().object(), b.value().object());
    const qn::PyObject* other = nullptr;
    // Only the address is kept, and it is never dereferenced, since the other thread's list may be
    // gone once that thread ends. The list held in a stays alive throughout, so its address cannot
    // be reused. Joining before the comparison makes the write to other visible here.
    std::thread t([&] { other = isa_base_heights().value().object(); });
    t.join();
    EXPECT_NE(other, a.value().object());
}

// ---------------------------------------------------------------- input checks

TEST(InputChecks, Messages) {
    const std::string positive_ws = "the weight and the wing area must be a positive number";
    struct Case {
        const char* what;
        std::function<void()> check;
        std::string message;  // empty: passes
    };
    // Several rows fix the order of checks by breaking two rules at once: an aspect ratio of 0.5
    // with an efficiency of 2.0 must be reported as the aspect ratio, and weights of 0 and -1 as
    // not positive. Others fix the kinds accepted: True counts as 1 and passes the lower end of
    // the lift-to-drag range, while the text "0.1" is refused although it spells a number in
    // range.
    const Case cases[] = {
        {"CD0 lower bound", [] { check_zero_lift_drag(0.002); }, ""},
        {"CD0 upper bound", [] { check_zero_lift_drag(0.2); }, ""},
        {"CD0 above", [] { check_zero_lift_drag(0.21); },
         "the zero-lift drag coefficient must lie between 0.002 and 0.2"},
        {"CD0 text", [] { check_zero_lift_drag("0.1"); },
         "the zero-lift drag coefficient must lie between 0.002 and 0.2"},
        {"CD0 NaN", [] { check_zero_lift_drag(nan_); },
         "the zero-lift drag coefficient must lie between 0.002 and 0.2"},
        {"L/D 60", [] { check_lift_to_drag(60.0); }, ""},
        {"L/D True", [] { check_lift_to_drag(Py::boolean(true)); }, ""},
        {"L/D text", [] { check_lift_to_drag("x"); }, "the lift-to-drag ratio must lie between 1 and 60"},
        {"AR before e", [] { induced_drag_factor(0.5, 2.0); }, "the aspect ratio must lie between 1 and 50"},
        {"e", [] { induced_drag_factor(8.0, 0.2); }, "the Oswald efficiency factor must lie between 0.3 and 1"},
        {"weight zero", [] { check_weight_and_wing_area(0.0, 10.0); }, positive_ws},
        {"weight -0.0", [] { check_weight_and_wing_area(-0.0, 10.0); }, positive_ws},
        {"area inf", [] { check_weight_and_wing_area(1.0, inf); }, positive_ws},
        {"weights positivity first", [] { check_weights(0.0, -1.0); },
         "the initial and final weights must be a positive number"},
        {"weights order", [] { check_weights(1000.0, 1000.0); }, "the final weight must be below the initial weight"},
        {"eta", [] { check_propeller_efficiency(1.01); }, "the propeller efficiency must lie between 0.1 and 1"},
        {"psfc", [] { check_psfc(1e-4); }, "the power-specific fuel consumption must lie between 1e-9 and 1e-5 kg/J"},
        {"tsfc", [] { check_tsfc(0.0); },
         "the thrust-specific fuel consumption must lie between 1e-7 and 1e-3 kg/(N s)"},
        {"CD not below CL", [] { check_lift_drag_coefficients(0.5, 0.5); },
         "the drag coefficient must lie between 0.003 and 0.5 and below CL"},
        {"CL first", [] { check_lift_drag_coefficients(0.04, 0.01); }, "the lift coefficient must lie between 0.05 and 3"},
        {"CL and CD pass", [] { check_lift_drag_coefficients(3.0, 0.5); }, ""},
        {"disk diameter", [] { actuator_disk_area(100.0, 0.0, 1.2); },
         "the thrust, the disk diameter and the air density must be a positive number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored checks return nothing, so an empty Py is returned to satisfy run.
        auto r = run([&] { c.check(); return Py(); });
        if (c.message.empty()) {
            EXPECT_TRUE(r.ok()) << r.error().debug_text();
        } else {
            // An assertion is needed because the next lines read the error, which exists only on
            // failure. It ends the whole test, so the rows after a check that wrongly passes are
            // not run.
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().kind, qn::ErrorKind::Value);
            EXPECT_EQ(r.error().message, c.message);
        }
    }
}

// A range message names each end as its check treats it.
TEST(InputChecks, RangeMessageNamesEachEnd) {
    // Only a range with both ends included may say "between". As soon as one end is excluded the
    // message spells out both, for example "greater than 1 and at most 500".
    const struct {
        End lo, hi;
        const char* expected;
    } cases[] = {
        {End::Included, End::Included, "x must lie between 1 and 500"},
        {End::Excluded, End::Included, "x must be greater than 1 and at most 500"},
        {End::Included, End::Excluded, "x must be at least 1 and less than 500"},
        {End::Excluded, End::Excluded, "x must be greater than 1 and less than 500"},
    };
    for (const auto& c : cases) EXPECT_EQ(range_message("x", "1", c.lo, "500", c.hi), c.expected);
}

// check_positive takes a sequence of values. An empty one passes because nothing in it breaks the
// rule, and booleans count as 1 and 0, so True passes and False is refused.
TEST(InputChecks, CheckPositiveSequencesAndResults) {
    EXPECT_TRUE(run([] { check_positive("x", tuple({})); return Py(); }).ok());
    EXPECT_TRUE(run([] { check_positive("x", tuple({Py::boolean(true)})); return Py(); }).ok());
    // One bad entry is enough to refuse the group, and the message names the group, not the entry.
    expect_value_error([] { check_positive("the group", tuple({1.0, 0.0, nan_})); return Py(); },
                       "the group must be a positive number");
    expect_value_error([] { check_positive("flags", list({Py::boolean(false)})); return Py(); },
                       "flags must be a positive number");
    // A bare number is not a sequence, so this is a Type error even though 3.0 is positive.
    // Callers must wrap single values in a tuple or list.
    auto r = run([] { check_positive("x", 3.0); return Py(); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, qn::ErrorKind::Type);

    // A disk of diameter 2 has radius 1, so its area is pi.
    EXPECT_EQ(f(ok([] { return actuator_disk_area(1.0, 2.0, 1.2).value(); })), 3.141592653589793);
    // The factor is 1 / (pi e AR), about 0.0497 for an efficiency of 0.8 and an aspect ratio of 8.
    // The grouping (pi e) AR is kept because the comparison is exact and another order could round
    // differently.
    EXPECT_EQ(f(ok([] { return induced_drag_factor(8.0, 0.8); })), 1.0 / ((3.141592653589793 * 0.8) * 8.0));
}

// ---------------------------------------------------------------- standard atmosphere

TEST(StandardAtmosphere, SeaLevelAndLimits) {
    // The state holds temperature in kelvin, pressure in pascals and density in kg/m^3, in that
    // order. At height zero no rounding is allowed.
    Py s = ok([] { return standard_atmosphere(0.0); });
    EXPECT_EQ(item(s, 0), 288.15);
    EXPECT_EQ(item(s, 1), 101325.0);
    EXPECT_EQ(item(s, 2), 1.2249991558877125);

    // The input is a geometric altitude, converted to geopotential height before the layer formula
    // is used. Here -1000 m becomes -1000.157 m, and 288.15 + 0.0065 * 1000.157 gives 294.651 K.
    Py low = ok([] { return standard_atmosphere(-1000.0); });
    EXPECT_EQ(sig12(f(ok([] { return geopotential_height(-1000.0); }))), "-1000.15733745");
    EXPECT_EQ(sig12(item(low, 0)), "294.651022693");
    EXPECT_EQ(sig12(item(low, 1)), sig12(113931.16143967435));
    EXPECT_EQ(sig12(item(low, 2)), sig12(1.3470148166735143));

    // At the upper limit 47000 m becomes 46655.05 m, which still lies in the layer that starts at
    // 32000 m: 228.65 + 0.0028 * 14655.05 gives 269.684 K.
    Py high = ok([] { return standard_atmosphere(47000.0); });
    EXPECT_EQ(sig12(f(ok([] { return geopotential_height(47000.0); }))), "46655.0467334");
    EXPECT_EQ(sig12(item(high, 0)), "269.684130854");
    EXPECT_EQ(sig12(item(high, 1)), sig12(115.85111376529373));
    EXPECT_EQ(sig12(item(high, 2)), sig12(0.0014965203349559914));

    // A boolean altitude is treated as a number, so True means one metre and is accepted.
    EXPECT_TRUE(run([] { return standard_atmosphere(Py::boolean(true)); }).ok());
}

TEST(StandardAtmosphere, AltitudeMessage) {
    const std::string msg = "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)";
    // The first two lie a tenth of a millimetre outside the limits. NaN is in the list because a
    // test written as "below the minimum or above the maximum" would let it through.
    const Py bad[] = {-1000.0001, 47000.0001, nan_, inf, "100", Py()};
    for (const Py& h : bad) {
        SCOPED_TRACE(qn::value_repr(h.value()));
        expect_value_error([&] { return standard_atmosphere(h); }, msg);
        // isa_density must refuse the same altitudes with the same words as the full state.
        expect_value_error([&] { return isa_density(h); }, msg);
    }
}

TEST(StandardAtmosphere, LayerBoundaries) {
    // A boundary height belongs to the layer below it. At exactly 11000 m the temperature is still
    // 288.15 - 0.0065 * 11000, which rounds to 216.64999999999998, whereas a micrometre higher the
    // next layer's stored 216.65 is used.
    Py at11 = ok([] { return isa_layer_state(11000.0); });
    EXPECT_EQ(item(at11, 0), 216.64999999999998);
    EXPECT_EQ(sig12(item(at11, 1)), sig12(22632.06397346291));
    EXPECT_EQ(item(ok([] { return isa_layer_state(11000.000001); }), 0), 216.65);
    // Heights below zero extend the lowest layer downward: 288.15 + 0.0065 * 5 is 288.1825.
    EXPECT_EQ(item(ok([] { return isa_layer_state(-5.0); }), 0), 288.1825);
    EXPECT_EQ(item(ok([] { return isa_layer_state(20000.0); }), 0), 216.65);  // layer 1, isothermal
    // 32000 m is still computed from the base at 20000 m, giving 216.65 + 12 = 228.65 K.
    EXPECT_EQ(item(ok([] { return isa_layer_state(32000.0); }), 0), 216.65 + 0.001 * 12000.0);
    // isa_layer_state has no upper limit at 47 km, unlike standard_atmosphere. Above the last base
    // the temperature stays at 270.65 K while the pressure goes on falling.
    Py above = ok([] { return isa_layer_state(50000.0); });
    EXPECT_EQ(item(above, 0), 270.65);
    EXPECT_LT(item(above, 1), 110.90630555496608);
}

TEST(StandardAtmosphere, Inverses) {
    EXPECT_EQ(f(ok([] { return height_for_pressure(101325.0); })), 0.0);
    EXPECT_EQ(sig12(f(ok([] { return height_for_pressure(22632.06397346291); }))), "11000");
    // The next double below the pressure at 11 km must give a height strictly above 11000, so the
    // inverse has to choose the upper layer there and not fall back to the boundary.
    double below = std::nextafter(22632.06397346291, 0.0);
    double h_below = f(ok([&] { return height_for_pressure(below); }));
    EXPECT_GT(h_below, 11000.0);
    // The pressure is the one found for -1000 m geometric. height_for_pressure returns a
    // geopotential height, so geometric_height is needed to get back to -1000.
    Py h_low = ok([] { return geometric_height(height_for_pressure(113931.16143967435)); });
    EXPECT_EQ(sig12(f(h_low)), "-1000");
    EXPECT_EQ(f(ok([] { return height_for_density(1.2249991558877125); })), 0.0);
    // This density belongs to 47000 m geometric, yet the answer is 46655.05 because this inverse
    // also returns geopotential height.
    EXPECT_EQ(sig12(f(ok([] { return height_for_density(0.0014965203349559914); }))), "46655.0467334");
    EXPECT_EQ(f(ok([] { return geopotential_height(0.0); })), 0.0);
    double back = f(ok([] { return geometric_height(geopotential_height(12345.0)); }));
    EXPECT_NEAR(back, 12345.0, 1e-8);
}

TEST(StandardAtmosphere, OutsideAirTemperatureAndViscosity) {
    // With None for the temperature, the standard value at that altitude is used. The result holds
    // the pressure first and the temperature second.
    Py std0 = ok([] { return outside_air_temperature(0.0, Py()); });
    EXPECT_EQ(item(std0, 0), 101325.0);
    EXPECT_EQ(item(std0, 1), 288.15);
    // Both ends of the temperature range, 150 K and 350 K, are accepted, and a given temperature
    // replaces the standard one unchanged.
    EXPECT_EQ(item(ok([] { return outside_air_temperature(0.0, 150.0); }), 1), 150.0);
    EXPECT_EQ(item(ok([] { return outside_air_temperature(0.0, 350.0); }), 1), 350.0);
    const std::string temp = "the outside air temperature must lie between 150 K and 350 K";
    expect_value_error([] { return outside_air_temperature(0.0, 149.9); }, temp);
    expect_value_error([] { return outside_air_temperature(0.0, 350.1); }, temp);
    // Both arguments are out of range; the altitude must be the one reported.
    expect_value_error([] { return outside_air_temperature(50000.0, 100.0); },
                       "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)");
    EXPECT_EQ(sig12(f(ok([] { return sutherland_viscosity(288.15); }))), "1.78938027808e-05");
}

// ---------------------------------------------------------------- root finder

Py linear(double c) {
    // A residual with its only root at c, negative below and positive above. The constant is
    // captured by value, so the function stays valid after this call returns.
    return function([c](const Py& x) { return x - c; });
}

TEST(FindRoot, EndsSignsAndCounts) {
    // An exact zero at an end returns that end, after both ends were evaluated.
    int calls = 0;
    // The counter is captured by reference, so it must outlive every call made through this
    // function.
    Py counted = function([&calls](const Py& x) { ++calls; return x - 3.0; });
    EXPECT_EQ(f(ok([&] { return find_root(counted, 3.0, 5.0, 200); })), 3.0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(f(ok([] { return find_root(linear(5.0), 3.0, 5.0, 200); })), 5.0);
    // An error at b wins over a zero at a.
    Py failing_b = function([](const Py& x) { return x == 5.0 ? Py(1.0) / 0 : x - 3.0; });
    // The value at 3.0 is zero and would be a valid answer, so this passes only if the far end is
    // evaluated before the near one is accepted.
    auto r = run([&] { return find_root(failing_b, 3.0, 5.0, 200); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, qn::ErrorKind::ZeroDivision);

    // Without a sign change there is no answer: the residual is positive at both ends here,
    // negative at both in the next line, and in the last the two ends are the same point.
    expect_value_error([] { return find_root(linear(0.0), 1.0, 2.0, 200); }, "no root in the interval");
    expect_value_error([] { return find_root(linear(10.0), 1.0, 2.0, 200); }, "no root in the interval");
    expect_value_error([] { return find_root(linear(0.0), 1.0, 1.0, 200); }, "no root in the interval");

    // A NaN end counts as not positive.
    Py nan_at_a = function([](const Py& x) { return x == 1.0 ? Py(nan_) : x - 1.5; });
    // With NaN taken as not positive at 1.0 and the value 0.5 at 2.0, the ends still bracket the
    // root at 1.5.
    double root = f(ok([&] { return find_root(nan_at_a, 1.0, 2.0, 200); }));
    EXPECT_NEAR(root, 1.5, 1e-15);

    // n = 0: the midpoint of the ends.
    EXPECT_EQ(f(ok([] { return find_root(linear(1.7), 1.0, 2.0, 0); })), 1.5);

    // A number in place of the function is a Type error, not a message about the interval.
    auto not_callable = run([] { return find_root(1.0, 1.0, 2.0, 200); });
    ASSERT_FALSE(not_callable.ok());
    EXPECT_EQ(not_callable.error().kind, qn::ErrorKind::Type);
}

TEST(FindRoot, LinearRootsAndDescendingBracket) {
    for (double c : {1.25, 2.0, 3.0, 7.123456789, 19.99}) {
        SCOPED_TRACE(c);
        double x = f(ok([&] { return find_root(linear(c), 1.0, 20.0, 200); }));
        // The root may be off by at most one step between neighbouring doubles, about 2.2e-16 at
        // 1.25.
        EXPECT_LE(std::fabs(x - c), std::nextafter(c, inf) - c);
        double y = f(ok([&] { return find_root(linear(c), 20.0, 1.0, 200); }));
        // Swapping the ends must give the same double, not merely a close one.
        EXPECT_EQ(x, y);
    }
    // The pitot residual at a ratio measured at Mach 3.
    Py mach = ok([] { return find_root(make_pitot_residual(1.4, 12.060964701266624), 1.0, 20.0, 200); });
    EXPECT_EQ(sig12(f(mach)), "3");
}

// ---------------------------------------------------------------- gas dynamics

TEST(GasDynamics, IsentropicShockPitotAndExpansion) {
    // A tolerance of zero asks for exact equality. Each evaluation is stored as a function so that
    // it runs later, inside ok, where an error is reported under the row's name.
    struct Row {
        const char* what;
        std::function<Py()> eval;
        double expected;
        double tol;
    };
    // Some rows check each other. An area ratio of 1.6875 has two solutions, Mach 2 and Mach
    // 0.372, and the last argument picks the supersonic or subsonic one, as a boolean or as 1 and
    // 0. At Mach 1 the pitot ratio equals the isentropic pressure ratio, 1.8929, because the shock
    // has no strength there.
    const Row rows[] = {
        {"T0/T at M 1", [] { return total_temperature_ratio(1.0, 1.4); }, 1.2, 0},
        {"p0/p at M 1", [] { return total_pressure_ratio(1.0, 1.4); }, 1.8929292, 5e-8},
        {"A/A* at M 1", [] { return area_ratio(1.0, 1.4); }, 1.0, 1e-15},
        {"A/A* at M 2", [] { return area_ratio(2.0, 1.4); }, 1.6875, 5e-8},
        {"A/A* at M 0.5", [] { return area_ratio(0.5, 1.4); }, 1.3398438, 5e-8},
        {"Vandenkerckhove", [] { return vandenkerckhove(1.4); }, 0.6847315, 5e-8},
        {"PM angle at M 1", [] { return prandtl_meyer_angle(1.0, 1.3); }, 0.0, 0},
        {"PM angle at M 2", [] { return prandtl_meyer_angle(2.0, 1.4); }, 26.380 * 0.017453292519943295, 5e-6},
        {"pitot at M 1", [] { return pitot_pressure_ratio(1.0, 1.4); }, 1.8929292, 5e-8},
        {"pitot at M 2", [] { return pitot_pressure_ratio(2.0, 1.4); }, 5.640441, 5e-7},
        {"shock M2", [] { return normal_shock_relations(2.0, 1.4)[0]; }, 0.5773503, 5e-8},
        {"shock p2/p1", [] { return normal_shock_relations(2.0, 1.4)[1]; }, 4.5, 1e-15},
        {"shock rho2/rho1", [] { return normal_shock_relations(2.0, 1.4)[2]; }, 2.6666667, 5e-8},
        {"shock p02/p01", [] { return normal_shock_relations(2.0, 1.4)[3]; }, 0.7208739, 5e-8},
        {"shock at M 1", [] { return normal_shock_relations(1.0, 1.4)[3]; }, 1.0, 1e-15},
        {"A 1.6875 supersonic", [] { return mach_for_area_ratio(1.6875, 1.4, Py::boolean(true)); }, 2.0, 1e-12},
        {"A 1.6875 subsonic", [] { return mach_for_area_ratio(1.6875, 1.4, Py::boolean(false)); }, 0.3722445, 5e-8},
        {"A 10000 supersonic", [] { return mach_for_area_ratio(10000.0, 1.4, 1); }, 18.3248, 5e-5},
        {"A 10000 subsonic", [] { return mach_for_area_ratio(10000.0, 1.4, 0); }, 5.787e-5, 5e-9},
        {"PM inverse at nu(2)", [] { return prandtl_meyer_inverse(prandtl_meyer_angle(2.0, 1.4), 1.4); }, 2.0, 1e-12},
        {"PM inverse near nu(50)",
         [] { return prandtl_meyer_inverse(prandtl_meyer_angle(49.9, 1.4), 1.4); }, 49.9, 1e-9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double got = f(ok(row.eval));
        if (row.tol == 0) {
            EXPECT_EQ(got, row.expected);
        } else {
            EXPECT_NEAR(got, row.expected, row.tol);
        }
    }
    // At an area ratio of exactly 1 the two branches meet at the throat, and the answer must be
    // exactly 1.0, a float even when the ratio is given as an integer.
    EXPECT_EQ(f(ok([] { return mach_for_area_ratio(1, 1.4, Py::boolean(true)); })), 1.0);
    EXPECT_EQ(f(ok([] { return mach_for_area_ratio(1.0, 1.4, Py::boolean(false)); })), 1.0);
    // The formula takes the square root of M^2 - 1, which is -0.19 at Mach 0.9.
    expect_value_error([] { return prandtl_meyer_angle(0.9, 1.4); }, "math domain error");
}

TEST(GasDynamics, PrandtlMeyerInverseBeyondLargestAngle) {
    // The largest turning angle of 1.4 is (sqrt(6) - 1) pi/2; at or above it there is no Mach number.
    const double largest = (std::sqrt(6.0) - 1.0) * 3.141592653589793 / 2.0;
    // One step below the limit is refused too: a Mach number exists there, but it is far too large
    // to lie in the interval searched.
    for (double target : {largest, std::nextafter(largest, 0.0), largest * 1.01, 3.0}) {
        SCOPED_TRACE(target);
        expect_value_error([&] { return prandtl_meyer_inverse(target, 1.4); }, "no root in the interval");
    }
}

TEST(GasDynamics, CheckGamma) {
    // check_gamma returns the value it accepts, and both ends of the range are included.
    EXPECT_EQ(f(ok([] { return check_gamma(1.05); })), 1.05);
    EXPECT_EQ(f(ok([] { return check_gamma(1.7); })), 1.7);
    const std::string msg = "the ratio of specific heats gamma must lie between 1.05 and 1.7";
    const Py bad[] = {1.0, 1.75, nan_, inf, "1.4", Py()};
    for (const Py& g : bad) {
        SCOPED_TRACE(qn::value_repr(g.value()));
        expect_value_error([&] { return check_gamma(g); }, msg);
    }
}

TEST(GasDynamics, ObliqueShocks) {
    const double deg = 0.017453292519943295;
    for (double M : {1.5, 2.0, 3.0}) {
        // A wave at the Mach angle, asin(1/M), is the weakest possible and turns the flow by
        // nothing. For Mach 2 that angle is 30 degrees.
        double mach_angle = std::asin(1.0 / M);
        EXPECT_NEAR(f(ok([&] { return deflection_angle(M, mach_angle, 1.4); })), 0.0, 1e-15);
    }
    // Below the Mach angle the formula gives a negative deflection instead of an error, so callers
    // must keep to wave angles at or above it.
    EXPECT_NEAR(f(ok([&] { return deflection_angle(2.0, 20.0 * deg, 1.4); })), -0.26759, 5e-6);
    // A normal shock does not turn the flow, but the cosine of the double nearest pi/2 is about
    // 6e-17, so the result is a tiny positive number and not zero.
    double at_normal = f(ok([] { return deflection_angle(2.0, 3.141592653589793 / 2.0, 1.4); }));
    EXPECT_GT(at_normal, 0.0);
    EXPECT_LT(at_normal, 1e-15);
    EXPECT_NEAR(f(ok([&] { return deflection_angle(2.0, 40.0 * deg, 1.4); })) / deg, 10.6229, 5e-5);

    struct Max { double M, beta_deg, theta_deg, tol; };
    for (const Max& m : {Max{2.0, 64.6690, 22.9735, 5e-5}, Max{1.01, 85.358, 0.0516, 5e-4}, Max{20.0, 67.705, 45.293, 5e-4}}) {
        SCOPED_TRACE(m.M);
        // The wave angle found is fed back into deflection_angle, so each row checks both where
        // the maximum lies and how large it is. At Mach 2 a wave at 64.669 degrees turns the flow
        // by 22.9735 degrees.
        double beta = f(ok([&] { return max_deflection_wave_angle(m.M, 1.4); }));
        EXPECT_NEAR(beta / deg, m.beta_deg, m.tol);
        EXPECT_NEAR(f(ok([&] { return deflection_angle(m.M, beta, 1.4); })) / deg, m.theta_deg, m.tol);
    }

    Py s = ok([&] { return oblique_shock_from_beta(2.0, 40.0 * deg, 1.4); });
    // In order: deflection in radians, normal Mach number ahead, Mach number behind, then the
    // pressure, density and total pressure ratios. The first is 10.6229 degrees again, and the
    // second is 2 sin 40 = 1.2856.
    const double expected[] = {0.185405, 1.285575, 1.617319, 1.761488, 1.490555, 0.981791};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(item(s, i), expected[i], 5e-7) << i;

    // At a wave angle of 90 degrees the oblique relations must reduce to the normal shock: the
    // whole Mach number of 2.5 is normal to the wave, and the Mach number behind agrees with
    // normal_shock_relations.
    Py normal = ok([] { return oblique_shock_from_beta(2.5, 3.141592653589793 / 2.0, 1.4); });
    Py ns = ok([] { return normal_shock_relations(2.5, 1.4); });
    EXPECT_EQ(item(normal, 1), 2.5);
    EXPECT_NEAR(item(normal, 2), item(ns, 0), 1e-15);

    // With a second argument of zero the residual is the static-to-total pressure ratio times the
    // area ratio. At Mach 1 that is 1 / 1.8929 * 1 = 0.5283, and at Mach 0.5 it is 0.8430 * 1.3398
    // = 1.1295.
    Py exit = make_exit_mach_residual(1.4, 0.0);
    EXPECT_NEAR(f(ok([&] { return exit(1.0); })), 0.528282, 5e-7);
    EXPECT_NEAR(f(ok([&] { return exit(0.5); })), 1.129514, 5e-7);
}

TEST(GasDynamics, CriticalMach) {
    Py cp_star = make_critical_cp(1.4);
    EXPECT_EQ(f(ok([&] { return cp_star(1.0); })), 0.0);
    EXPECT_NEAR(f(ok([&] { return cp_star(0.5); })), -2.133403, 5e-7);
    Py pg = make_compressible_cp("prandtl-glauert", -0.5);
    Py kt = make_compressible_cp("karman-tsien", -0.5);
    // A name that does not match "prandtl-glauert" exactly, here with a space for the hyphen,
    // gives the Karman-Tsien curve and raises no error.
    Py misspelt = make_compressible_cp("prandtl glauert", -0.5);
    EXPECT_EQ(f(ok([&] { return pg(0.0); })), -0.5);
    EXPECT_EQ(f(ok([&] { return kt(0.0); })), -0.5);
    // Prandtl-Glauert divides by sqrt(1 - M^2): -0.5 / 0.8660 = -0.57735. Karman-Tsien divides by
    // the smaller 0.832532, which gives -0.600578.
    EXPECT_NEAR(f(ok([&] { return pg(0.5); })), -0.577350, 5e-7);
    EXPECT_NEAR(f(ok([&] { return kt(0.5); })), -0.600578, 5e-7);
    EXPECT_EQ(f(ok([&] { return misspelt(0.5); })), f(ok([&] { return kt(0.5); })));
    auto pg1 = run([&] { return pg(1.0); });
    ASSERT_FALSE(pg1.ok());
    EXPECT_EQ(pg1.error().kind, qn::ErrorKind::ZeroDivision);
    // At Mach 1 the Karman-Tsien denominator is -0.25, already past zero, so the coefficient comes
    // out as +2. A search for the critical Mach number must therefore stop before the
    // denominator's root.
    EXPECT_EQ(f(ok([&] { return kt(1.0); })), 2.0);
    expect_value_error([&] { return kt(1.1); }, "math domain error");
    EXPECT_NEAR(f(ok([&] { return make_karman_tsien_denominator(-0.5)(0.5); })), 0.832532, 5e-7);

    // Whole searches as the critical-Mach procedure runs them.
    auto critical = [&](const char* rule, double cp0) {
        // Prandtl-Glauert divides by zero at Mach 1, so the search ends just below it.
        // Karman-Tsien blows up earlier, at the root of its denominator (0.8 for a coefficient of
        // -3), and its upper end is pulled just below that root.
        Py upper = 1.0 - 1e-12;
        if (std::string(rule) == "karman-tsien") {
            Py root = find_root(make_karman_tsien_denominator(cp0), 0.001, 1.0, 200);
            upper = root * (1.0 - 1e-12);
        }
        Py cp_fn = make_critical_cp(1.4);
        // The residual is zero where the corrected pressure coefficient meets the critical one.
        // For Prandtl-Glauert and -0.5 that is at Mach 0.715749, where -0.5 / 0.69836 equals
        // -0.71597, the second value returned.
        Py residual = make_critical_mach_residual(make_compressible_cp(rule, cp0), cp_fn);
        Py M = find_root(residual, 0.001, upper, 200);
        return tuple({M, cp_fn(M)});
    };
    Py a = ok([&] { return critical("prandtl-glauert", -0.5); });
    EXPECT_NEAR(item(a, 0), 0.715749, 5e-7);
    EXPECT_NEAR(item(a, 1), -0.715965, 5e-7);
    Py b = ok([&] { return critical("karman-tsien", -0.5); });
    EXPECT_NEAR(item(b, 0), 0.700191, 5e-7);
    EXPECT_NEAR(item(b, 1), -0.778277, 5e-7);
    Py c = ok([&] { return critical("karman-tsien", -3.0); });
    EXPECT_NEAR(item(c, 0), 0.395161, 5e-7);
    EXPECT_NEAR(f(ok([] { return find_root(make_karman_tsien_denominator(-3.0), 0.001, 1.0, 200); })), 0.8, 1e-15);
}

// ---------------------------------------------------------------- rounding and mismatch

TEST(Rounding, RoundSig12) {
    // Booleans, integers and text pass through with their kind unchanged; turning True into 1 or 3
    // into 3.0 would change how the result is printed.
    EXPECT_EQ(ok([] { return round_sig12(Py::boolean(true)); }).kind(), qn::Kind::Bool);
    Py three = ok([] { return round_sig12(3); });
    EXPECT_EQ(three.kind(), qn::Kind::Int);
    EXPECT_EQ(str(ok([] { return round_sig12("abc"); })), "abc");
    // The sign bit has to be checked because -0.0 == 0.0 is true, so a plain comparison would not
    // notice a negative zero left in place.
    Py zero = ok([] { return round_sig12(-0.0); });
    EXPECT_FALSE(std::signbit(f(zero)));
    EXPECT_TRUE(std::isnan(f(ok([] { return round_sig12(nan_); }))));
    EXPECT_EQ(f(ok([] { return round_sig12(inf); })), inf);
    EXPECT_EQ(f(ok([] { return round_sig12(-inf); })), -inf);
    // The last row is the smallest positive double, which must come back unchanged and not be
    // rounded to zero.
    const std::pair<double, double> table[] = {
        {0.30000000000000004, 0.3},      {2.0 / 3.0, 0.666666666667}, {123456.78901234567, 123456.789012},
        {1.0000000000005, 1.0},          {9.80665, 9.80665},          {5e-324, 5e-324},
    };
    // The capture x = x makes a copy because a structured binding cannot be captured by its bare
    // name before C++20.
    for (auto [x, want] : table) EXPECT_EQ(f(ok([x = x] { return round_sig12(x); })), want) << x;
    // Rounding goes into sequences and always builds a list, even from a tuple; the integer inside
    // stays an integer.
    Py seq = ok([] { return round_sig12(tuple({1.23456789012345, 2})); });
    EXPECT_EQ(seq.kind(), qn::Kind::List);
    EXPECT_EQ(qn::value_repr(seq.value()), "[1.23456789012, 2]");
    auto none = run([] { return round_sig12(Py()); });
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, qn::ErrorKind::Type);
}

TEST(Rounding, RoundResultKeepsKeysAndOrder) {
    Py empty = dict({});
    Py r0 = ok([&] { return round_result(empty); });
    // Even an empty dictionary is copied, so a caller may change the result without touching the
    // original.
    EXPECT_NE(r0.value().object(), empty.value().object());
    EXPECT_EQ(qn::value_repr(r0.value()), "{}");
    Py d = dict({{"b", 0.30000000000000004}, {"a", -0.0}, {"c", "x"}});
    Py r = ok([&] { return round_result(d); });
    EXPECT_EQ(qn::value_repr(r.value()), "{'b': 0.3, 'a': 0.0, 'c': 'x'}");
    // The input must keep its unrounded values and its -0.0 after the call.
    EXPECT_EQ(qn::value_repr(d.value()), "{'b': 0.30000000000000004, 'a': -0.0, 'c': 'x'}");
}

TEST(Rounding, ResultMismatch) {
    struct Case {
        const char* what;
        Py a, b;
        double expected;  // NaN: expect NaN
    };
    // Numbers differ by |a - b| over the larger magnitude: 1.0 against 1.1 gives 0.1 / 1.1 =
    // 0.0909. No floor applies, so 1e-300 against 0 counts as a full 1.0. Different lengths, kinds
    // or texts give infinity. NaN is not symmetric: on the left it gives infinity, on the right
    // NaN, and inside a list that later NaN does not replace the largest difference found so far.
    const Case cases[] = {
        {"[] vs ()", list({}), tuple({}), 0.0},
        {"lengths", list({1.0}), list({1.0, 2.0}), inf},
        {"list vs float", list({1.0}), 1.0, inf},
        {"equal strs", "a", "a", 0.0},
        {"different strs", "a", "b", inf},
        {"equal floats", 1.0, 1.0, 0.0},
        {"zeros", 0.0, -0.0, 0.0},
        {"no floor", 1e-300, 0.0, 1.0},
        {"relative", 1.0, 1.1, 0.09090909090909098},
        {"ints", 2, 3, 0.3333333333333333},
        {"infinities", inf, inf, nan_},
        {"NaN NaN", nan_, nan_, inf},
        {"1 vs NaN", 1.0, nan_, nan_},
        {"NaN vs 1", nan_, 1.0, inf},
        {"None", Py(), Py(), inf},
        {"first NaN survives", list({nan_, 1.0}), list({1.0, 1.0}), inf},
        {"later NaN passed over", list({1.0, 1.0}), list({1.1, nan_}), 0.09090909090909098},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double got = f(ok([&] { return result_mismatch(c.a, c.b); }));
        // An expected NaN needs its own branch, since EXPECT_EQ would fail even when the result is
        // right.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << got;
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
}

// ---------------------------------------------------------------- aircraft performance

TEST(PerformanceHelpers, GroundRollLevelTurnAndClimb) {
    expect_value_error([] { return ground_roll_setup(1000.0, 10.0, 0.0, 0.5, 1.0, 0.004); },
                       "the ground-run drag coefficient must lie between 0.005 and 1");
    expect_value_error([] { return ground_roll_setup(0.0, 10.0, 0.0, 0.9, 1.0, 0.1); },
                       "the weight and the wing area must be a positive number");
    // The upper end of the drag range is included, and zeros for the fourth and fifth arguments
    // are accepted.
    EXPECT_TRUE(run([] { return ground_roll_setup(1000.0, 10.0, 0.0, 0, 0, 1.0); }).ok());
    // The result may be negative, and the setup does not refuse it.
    EXPECT_LT(f(ok([] { return ground_roll_setup(1000.0, 10.0, 0.0, 0.8, 3.0, 0.005); })), 0.0);

    Py turn = ok([] { return level_turn_outputs(100.0, 2.0, 9.80665); });
    // The order of the keys is part of the result, so adding or moving an output changes this
    // list.
    EXPECT_EQ(qn::value_repr(ok([&] { return list(iterate(turn)); }).value()),
              "['n', 'phi_deg', 'R', 'omega', 'omega_deg', 't_360']");
    // The bank angle is acos(1/n), and a load factor of 2 gives exactly 60 degrees.
    EXPECT_EQ(f(ok([&] { return turn["phi_deg"]; })), 60.0);

    // drag at the minimum-drag speed is 2 W sqrt(K CD0).
    const double rho = 1.2, S = 16.0, CD0 = 0.025, K = 0.05, W = 10000.0;
    // At this speed, about 38.4 m/s, parasitic and induced drag are equal, and together they come
    // to 2 * 10000 * sqrt(0.00125), about 707 N.
    const double v_md = std::sqrt(2.0 * W / (rho * S)) * std::pow(K / CD0, 0.25);
    double d = f(ok([&] { return drag_at_speed(rho, S, CD0, K, W, Scaled(v_md)).value(); }));
    EXPECT_NEAR(d, 2.0 * W * std::sqrt(K * CD0), 1e-9 * d);

    Py climb = ok([&] { return jet_max_climb_rate(W, S, rho, 3000.0, CD0, K); });
    double v = item(climb, 0);
    // The rate of climb written out independently: speed times excess thrust over weight. The
    // optimum is confirmed by finding a lower rate 0.1 percent to either side of it.
    auto rc = [&](double x) { return x * (3000.0 - 0.5 * rho * S * CD0 * x * x - 2.0 * K * W * W / (rho * S * x * x)) / W; };
    EXPECT_NEAR(rc(v), item(climb, 1), 1e-9);
    EXPECT_LT(rc(v * 1.001), rc(v));
    EXPECT_LT(rc(v * 0.999), rc(v));

    // The altitude is turned into a density by the standard atmosphere, so height zero must
    // reproduce the sea-level climb rate exactly, and the atmosphere's own limit of 47 km applies.
    Py at_height = make_climb_rate_at_height(W, S, 3000.0, CD0, K);
    Py sea = ok([&] { return jet_max_climb_rate(W, S, 1.2249991558877125, 3000.0, CD0, K); });
    EXPECT_EQ(f(ok([&] { return at_height(0.0); })), item(sea, 1));
    EXPECT_TRUE(run([&] { return at_height(47000.0); }).ok());
    expect_value_error([&] { return at_height(47001.0); },
                       "the altitude must lie between -1 km and 47 km (standard atmosphere layers to 47 km)");
}

// ---------------------------------------------------------------- orbits, Lambert, rockets

TEST(SpaceHelpers, OrbitChecks) {
    // Limits are passed in metres but printed in kilometres, and large ones in short form: 1e9 m
    // is written as 1e+06 km.
    expect_value_error([] { check_orbit_altitude(6000001.0, 100000.0, 6000000.0); return Py(); },
                       "the altitude must lie between 100 km and 6000 km");
    expect_value_error([] { check_orbit_altitude(nan_, 100000.0, 1000000000.0); return Py(); },
                       "the altitude must lie between 100 km and 1e+06 km");
    EXPECT_TRUE(run([] { check_orbit_altitude(100000.0, 100000.0, 1e8); return Py(); }).ok());

    // With no apogee the orbit is circular: both axis and semi-latus rectum are 19134400 +
    // 6378136.6 m, the eccentricity is exactly zero, and the last entry is the mean motion in
    // radians per second.
    Py geo = ok([] { return j2_orbit_geometry(19134400.0, Py(), 0.5); });
    EXPECT_EQ(item(geo, 0), 25512536.6);
    EXPECT_EQ(item(geo, 1), 0.0);
    EXPECT_EQ(item(geo, 2), 25512536.6);
    EXPECT_EQ(item(geo, 3), 0.00015493103663450646);
    expect_value_error([] { return j2_orbit_geometry(500000.0, 400000.0, 0.5); },
                       "the apogee altitude must not be below the perigee altitude");
    expect_value_error([] { return j2_orbit_geometry(500000.0, 2e8, 0.5); },
                       "the altitude must lie between 100 km and 100000 km");
    EXPECT_TRUE(run([] { return j2_orbit_geometry(500000.0, Py(), 0.017453292519943295); }).ok());
    const std::string incl =
        "the inclination must lie between 1 and 179 degrees (the node and perigee are undefined for an equatorial orbit)";
    // Inclinations of 0 and 180 degrees are both equatorial orbits, one in each direction.
    expect_value_error([] { return j2_orbit_geometry(500000.0, Py(), 0.0); }, incl);
    expect_value_error([] { return j2_orbit_geometry(500000.0, Py(), 3.141592653589793); }, incl);

    // The value returned is mass over drag coefficient times area, here 1000 / (1 * 1).
    EXPECT_EQ(f(ok([] { return check_ballistic_entry(1000.0, 1.0, 1.0, 7000.0, 0.3, 7200.0, 1.225).value(); })), 1000.0);
    EXPECT_TRUE(run([] { return check_ballistic_entry(1.0, 1.0, 1.0, 1.0, 3.141592653589793 / 2.0, 1.0, 1.0).value(); }).ok());
    // The drag coefficient and the angle are both bad; positivity is checked first.
    expect_value_error([] { return check_ballistic_entry(1.0, 0.0, 1.0, 1.0, -1.0, 1.0, 1.0).value(); },
                       "the mass, drag coefficient, area, entry speed, scale height and surface density must be a "
                       "positive number");
    // Two limits apply to the angle. Zero and 1.6 rad (91.7 degrees) fall outside the range
    // itself, while 0.03 rad (1.7 degrees) is inside it but too shallow for the model, and so gets
    // a different message.
    const std::string angle = "the entry flight-path angle (below the horizontal) must be greater than 0 and at most 90 degrees";
    expect_value_error([] { return check_ballistic_entry(1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0).value(); }, angle);
    expect_value_error([] { return check_ballistic_entry(1.0, 1.0, 1.0, 1.0, 1.6, 1.0, 1.0).value(); }, angle);
    expect_value_error([] { return check_ballistic_entry(1.0, 1.0, 1.0, 1.0, 0.03, 1.0, 1.0).value(); },
                       "the straight-line ballistic (Allen-Eggers) model needs an entry angle of at least 2 degrees");
}

TEST(SpaceHelpers, StumpffAndCleanVector) {
    Py s0 = ok([] { return stumpff(0); });
    EXPECT_EQ(item(s0, 0), 0.5);
    EXPECT_EQ(item(s0, 1), 0.16666666666666666);
    // At (2 pi)^2 the exact value is zero. Computing it as 1 - cos would round to exactly 0 and
    // fail the first check, so the helper needs a form that keeps the tiny positive remainder.
    const double z = 4.0 * 3.141592653589793 * 3.141592653589793;
    double c = item(ok([&] { return stumpff(z); }), 0);
    EXPECT_GT(c, 0.0);
    EXPECT_LT(c, 1e-32);
    // Both sides of the series threshold agree closely.
    EXPECT_NEAR(item(ok([] { return stumpff(0.0009); }), 0), item(ok([] { return stumpff(0.001); }), 0), 1e-5);
    // Negative arguments take the hyperbolic branch; the expected value is the start of its
    // series, 1/2 + |z|/24 + z^2/720.
    EXPECT_NEAR(item(ok([] { return stumpff(-0.001); }), 0), 0.5 + 0.001 / 24 + 1e-6 / 720, 1e-12);

    // y(0) = 2 + 5 (0 - 1) / sqrt(0.5) is negative: the residual takes its fixed negative value.
    Py y = make_lambert_y(1.0, 1.0, 5.0);
    Py residual = make_lambert_time_residual(y, 2.0, 3.0, 5.0);
    // y(0) is about -5.07 and has no real square root, so the residual returns -7 here instead of
    // raising a domain error.
    EXPECT_EQ(f(ok([&] { return residual(0.0); })), -2.0 * 3.0 - 1.0);

    Py clean = make_clean_vector();
    // Components that are negligible beside 7.5 become plain 0.0; the printed form would show a
    // leftover -0.0. The all-zero and empty vectors below must come through without an error.
    EXPECT_EQ(qn::value_repr(ok([&] { return clean(list({7.5, 1e-14, -3e-13})); }).value()), "[7.5, 0.0, 0.0]");
    EXPECT_EQ(qn::value_repr(ok([&] { return clean(list({0.0, 0.0, 0.0})); }).value()), "[0.0, 0.0, 0.0]");
    EXPECT_EQ(qn::value_repr(ok([&] { return clean(list({1.0, 1e-13})); }).value()), "[1.0, 0.0]");
    EXPECT_EQ(qn::value_repr(ok([&] { return clean(list({})); }).value()), "[]");
}

TEST(SpaceHelpers, Rockets) {
    // Both ends of the range are included, and integers are accepted as well as floats.
    EXPECT_TRUE(run([] { check_isp(1); return Py(); }).ok());
    EXPECT_TRUE(run([] { check_isp(10000); return Py(); }).ok());
    for (double bad : {0.5, 10000.5, nan_}) {
        expect_value_error([&] { check_isp(bad); return Py(); }, "the specific impulse must lie between 1 s and 10000 s");
    }
    Py va = ok([] { return vertical_ascent_setup(300.0, 2718.28, 1000.0, 100.0, 9.80665); });
    // The first entry is the exhaust speed, 300 * 9.80665, and the second the mass ratio, 2718.28
    // / 1000.
    EXPECT_EQ(item(va, 0), 2941.995);
    EXPECT_EQ(item(va, 1), 2.71828);
    expect_value_error([] { return vertical_ascent_setup(300.0, 1000.0, 1000.0, 100.0, 9.80665); },
                       "the burnout mass must be smaller than the initial mass");
    expect_value_error([] { return vertical_ascent_setup(300.0, 2000.0, 1000.0, 0.0, 9.80665); },
                       "the masses, burn time and gravity must be a positive number");
    // Thrust c (m0 - mf) / tb equal to the weight: refused.
    const double c = 300.0 * 9.80665, mf = 1000.0, tb = 100.0, g = 9.80665;
    // Solving c (m0 - mf) / tb = 1.0005 m0 g for m0 gives about 1500.4 kg, a thrust-to-weight
    // ratio of 1.0005. It exceeds 1 but stays under the required 1.001.
    const double m0 = (c * mf / tb) / (c / tb - 1.0005 * g);
    expect_value_error([&] { return vertical_ascent_setup(300.0, m0, mf, tb, g); },
                       "the thrust must exceed the initial weight (thrust-to-weight above 1.001)");

    EXPECT_TRUE(run([] { return chamber_gas_constant(1e6, 3000.0, 1.2, 0.001); }).ok());
    EXPECT_TRUE(run([] { return chamber_gas_constant(1e6, 3000.0, 1.2, 0.3); }).ok());
    expect_value_error([] { return chamber_gas_constant(1e6, 3000.0, 1.2, 0.0009); },
                       "the molar mass must lie between 1 and 300 g/mol");
    // Gamma and the molar mass are both out of range; gamma must be the one reported.
    expect_value_error([] { return chamber_gas_constant(1e6, 3000.0, 1.0, 0.0009); },
                       "the ratio of specific heats gamma must lie between 1.05 and 1.7");
    // The second entry is the specific gas constant: 8.314462618 / 0.02 = 415.7231309 J/(kg K).
    EXPECT_EQ(sig12(item(ok([] { return chamber_gas_constant(1.0, 3000.0, 1.2, 0.02); }), 1)), "415.7231309");

    // Zero ambient pressure passes, even with zero exit pressure, so the check cannot rest on
    // dividing by pa. An exit pressure of exactly 0.4 pa is still allowed.
    for (auto [pe, pa] : {std::pair{0.0, 0.0}, std::pair{5.0, 0.0}, std::pair{40000.0, 100000.0}}) {
        EXPECT_TRUE(run([pe = pe, pa = pa] { check_overexpansion(pe, pa); return Py(); }).ok()) << pe << " " << pa;
    }
    expect_value_error([] { check_overexpansion(39999.0, 100000.0); return Py(); },
                       "the nozzle is so overexpanded (pe < 0.4 pa) that the flow is likely to separate; ideal "
                       "thrust does not apply");

    // Masses are worked out from the top stage down, each stage carrying everything above it. With
    // ratio 2.5 and structural fraction 0.1 a stage weighs twice its load: 2000 for the payload of
    // 1000, then 6000 for the 3000 above it, 9000 in all. With no stages the total is the payload
    // itself.
    Py stages = ok([] { return stage_masses(list({2.5, 2.5}), list({0.1, 0.1}), 1000.0); });
    EXPECT_EQ(qn::value_repr(stages.value()), "(9000.0, [6000.0, 2000.0])");
    EXPECT_EQ(qn::value_repr(ok([] { return stage_masses(list({}), list({}), 5.0); }).value()), "(5.0, [])");

    Py shifted = make_shifted_residual(linear(1.0), 2.0);
    // The shift is subtracted from the inner function: (10 - 1) - 2 = 7.
    EXPECT_EQ(f(ok([&] { return shifted(10.0); })), 7.0);
    Py dv = make_staging_delta_v(list({3000.0}), list({0.1}));
    const double lam = 0.001;
    // With lam * c = 3 the mass ratio is (3 - 1) / (3 * 0.1) = 6.67, which gives about 5690 m/s.
    EXPECT_EQ(f(ok([&] { return dv(lam); })), 3000.0 * std::log((lam * 3000.0 - 1.0) / (lam * 3000.0 * 0.1)));
    // Below the multiplier at which the stage's ratio reaches 1 the stage is
    // left out (ratio 1): it adds nothing, and no logarithm of a ratio <= 0 is taken.
    EXPECT_EQ(f(ok([&] { return dv(0.0002); })), 0.0);
    // Here lam * c is 0.6, so the plain formula would give (0.6 - 1) / 0.06, a negative ratio. For
    // this stage the ratio reaches 1 at a multiplier of about 3.7e-4.
    EXPECT_EQ(f(ok([&] { return staging_mass_ratio(0.0002, 3000.0, 0.1); })), 1.0);
}

}  // namespace
}  // namespace skyvane
