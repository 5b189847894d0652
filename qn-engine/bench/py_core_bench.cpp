// Cost of the runtime's scalar operators and of a large integer product.
#include <benchmark/benchmark.h>

#include "py/py.h"

using namespace qn;

namespace {

// In these benchmarks the operands are built before the loop, so only the operator and the
// handling of its result are timed. DoNotOptimize keeps the compiler from dropping a result nobody
// reads.
void BM_FloatAdd(benchmark::State& st) {
    PyValue a = PyValue::floating(1.25), b = PyValue::floating(2.5);
    for (auto _ : st) benchmark::DoNotOptimize(value_add(a, b));
}
void BM_FloatMul(benchmark::State& st) {
    PyValue a = PyValue::floating(1.25), b = PyValue::floating(2.5);
    for (auto _ : st) benchmark::DoNotOptimize(value_mul(a, b));
}
void BM_FloatLt(benchmark::State& st) {
    PyValue a = PyValue::floating(1.25), b = PyValue::floating(2.5);
    for (auto _ : st) benchmark::DoNotOptimize(value_lt(a, b));
}
void BM_IntAdd(benchmark::State& st) {
    PyValue a = PyValue::integer(12345), b = PyValue::integer(678);
    for (auto _ : st) benchmark::DoNotOptimize(value_add(a, b));
}
void BM_IntMul(benchmark::State& st) {
    PyValue a = PyValue::integer(12345), b = PyValue::integer(678);
    for (auto _ : st) benchmark::DoNotOptimize(value_mul(a, b));
}
void BM_IntLt(benchmark::State& st) {
    PyValue a = PyValue::integer(12345), b = PyValue::integer(678);
    for (auto _ : st) benchmark::DoNotOptimize(value_lt(a, b));
}
// Mixed operand kinds, 3 + 0.5, to set beside the int-only and float-only additions.
void BM_IntFloatAdd(benchmark::State& st) {
    PyValue a = PyValue::integer(3), b = PyValue::floating(0.5);
    for (auto _ : st) benchmark::DoNotOptimize(value_add(a, b));
}
// Product of two 10,000-digit integers.
void BM_BigIntProduct10000Digits(benchmark::State& st) {
    mpz_class x, y;
    // 10^9999 is a one followed by 9999 zeros, which makes 10,000 digits.
    mpz_ui_pow_ui(x.get_mpz_t(), 10, 9999);
    // Fills the low end, which would otherwise be a long run of zero bits since 10^9999 is
    // divisible by 2^9999. The digit count stays the same.
    x += 123456789;
    mpz_ui_pow_ui(y.get_mpz_t(), 7, 11832);  // 10,000 digits
    PyValue a = int_from_bigint(x), b = int_from_bigint(y);
    for (auto _ : st) benchmark::DoNotOptimize(value_mul(a, b));
}

}  // namespace

// Registration has to stay in this source file, because the functions above sit in an unnamed
// namespace.
BENCHMARK(BM_FloatAdd);
BENCHMARK(BM_FloatMul);
BENCHMARK(BM_FloatLt);
BENCHMARK(BM_IntAdd);
BENCHMARK(BM_IntMul);
BENCHMARK(BM_IntLt);
BENCHMARK(BM_IntFloatAdd);
BENCHMARK(BM_BigIntProduct10000Digits);
