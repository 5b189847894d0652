// The value wrapper's modulo operator and the math functions that keep their
// digits near 0 (log1p, expm1), with Python's results and errors.
#include <gtest/gtest.h>

#include <string>

#include "procedures/pyw.h"
#include "py/py.h"

namespace skyvane {
namespace {

// The repr of a body's value, or the kind and message of its error.
template <class Body>
std::string outcome(Body body) {
    auto r = guarded([&]() -> Py { return body(); });
    return r ? qn::value_repr(*r) : r.error().debug_text();
}

TEST(PyWrapper, ModuloTakesTheSignOfTheDivisor) {
    const std::pair<std::string, std::string> table[] = {
        {outcome([] { return Py(-7.5) % 360.0; }), "352.5"},
        {outcome([] { return Py(725.0) % 360.0; }), "5.0"},
        {outcome([] { return Py(7) % -3; }), "-2"},
        {outcome([] { return Py(-7) % 3; }), "2"},
        {outcome([] { return Py(-0.0) % 360.0; }), "0.0"},
        {outcome([] { return Py(1.0) % 0.0; }), "ZeroDivision"},
    };
    for (const auto& [got, want] : table) EXPECT_EQ(got, want);
}

TEST(PyWrapper, MathNearZeroAndDomains) {
    const std::pair<std::string, std::string> table[] = {
        {outcome([] { return math::log1p(1e-10); }), "9.999999999500001e-11"},
        {outcome([] { return math::expm1(1e-10); }), "1.00000000005e-10"},
        {outcome([] { return math::atanh(0.5); }), "0.5493061443340548"},
        {outcome([] { return math::radians(180); }), "3.141592653589793"},
        {outcome([] { return math::log1p(-1.0); }), "Value(\"math domain error\")"},
        {outcome([] { return math::atanh(1.0); }), "Value(\"math domain error\")"},
        {outcome([] { return math::expm1(1000.0); }), "Overflow"},
    };
    for (const auto& [got, want] : table) EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace skyvane
