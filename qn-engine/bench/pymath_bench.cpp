// math.sqrt, math.exp and ** on floats as the procedures call them: through the runtime's
// values, with argument conversion, domain checks and result checks.
#include <benchmark/benchmark.h>

#include <cmath>

#include "py/py.h"
#include "pymath.h"

namespace {

using qn::PyValue;

void BM_MathSqrt(benchmark::State& state) {
    double x = 2.0;
    for (auto _ : state) {
        auto r = qn::math_call("sqrt", PyValue::floating(x));
        benchmark::DoNotOptimize(r);
        // The step is far above the spacing of doubles near 2, so the argument really changes, yet
        // it stays close enough to 2 to keep the work alike.
        x += 1e-9;
    }
}
BENCHMARK(BM_MathSqrt);

void BM_MathExp(benchmark::State& state) {
    double x = 0.5;
    for (auto _ : state) {
        auto r = qn::math_call("exp", PyValue::floating(x));
        benchmark::DoNotOptimize(r);
        x += 1e-9;
    }
}
BENCHMARK(BM_MathExp);

void BM_MathExpOfInt(benchmark::State& state) {
    for (auto _ : state) {
        // Passing an integer adds its conversion to a float to the measured path, which BM_MathExp
        // does not have.
        auto r = qn::math_call("exp", PyValue::integer(3));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MathExpOfInt);

void BM_PowOperator(benchmark::State& state) {
    double x = 1.5;
    // Built once outside the loop, so each pass wraps only the base.
    const PyValue y = PyValue::floating(2.75);
    for (auto _ : state) {
        auto r = qn::value_pow(PyValue::floating(x), y);
        benchmark::DoNotOptimize(r);
        x += 1e-9;
    }
}
BENCHMARK(BM_PowOperator);

void BM_FloatPowKernel(benchmark::State& state) {
    double x = 1.5;
    for (auto _ : state) {
        // Same start, step and exponent as BM_PowOperator but on plain doubles; the difference
        // between the two timings is the cost of the value layer.
        benchmark::DoNotOptimize(qn::float_pow(x, 2.75));
        x += 1e-9;
    }
}
BENCHMARK(BM_FloatPowKernel);

void BM_MathGamma(benchmark::State& state) {
    // Starts between whole numbers, and at this step would need about 700 million passes to reach
    // 5.
    double x = 4.3;
    for (auto _ : state) {
        auto r = qn::math_call("gamma", PyValue::floating(x));
        benchmark::DoNotOptimize(r);
        x += 1e-9;
    }
}
BENCHMARK(BM_MathGamma);

}  // namespace
