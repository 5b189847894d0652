// Cost of the symbolic operations that once ran without bound: radicals of huge
// numbers, expansions and polynomial powers, repeated additions onto one sum, and
// how soon an operation beyond the layer's work ceiling is refused.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "py/methods.h"
#include "py/py.h"
#include "pysym.h"
#include "sym.h"

namespace qn {
namespace {

PyValue S(std::string_view text) {
    PyValue a = str_value(text);
    return *sympy_call("S", std::span<const PyValue>(&a, 1));
}
PyValue I(int64_t v) { return PyValue::integer(v); }

// sqrt(((210**64)**64)**64): an exact square of 2 million bits.
void BM_SqrtOfHugePower(benchmark::State& st) {
    PyValue n = *value_pow(*value_pow(*value_pow(I(210), I(64)), I(64)), I(64));
    for (auto _ : st) benchmark::DoNotOptimize(sympy_call("sqrt", std::span<const PyValue>(&n, 1)));
}

void expand_text(benchmark::State& st, std::string_view text) {
    PyValue e = S(text);
    for (auto _ : st) benchmark::DoNotOptimize(call_method(e, "expand", {}));
}
void BM_ExpandBinomial64(benchmark::State& st) { expand_text(st, "(x+1)**64"); }
void BM_ExpandTrinomial55(benchmark::State& st) { expand_text(st, "(t-x-1)**55"); }
// Refused at the layer's ceiling: the time it takes to say so.
void BM_ExpandRefused(benchmark::State& st) { expand_text(st, "(x+y+z+t)**64"); }

void BM_PolyPower512(benchmark::State& st) {
    PyValue x = str_value("x");
    PyValue p = *sympy_call("Poly", std::vector<PyValue>{S("x**64+1"), x});
    for (auto _ : st) benchmark::DoNotOptimize(value_pow(p, I(512)));
}

void BM_PolyOf200Terms(benchmark::State& st) {
    PyValue s = I(0);
    for (int k = 0; k < 200; ++k) s = *value_add(s, *value_mul(I(k + 1), *value_pow(S("x"), I(k))));
    std::vector<PyValue> args{s, str_value("x")};
    for (auto _ : st) benchmark::DoNotOptimize(sympy_call("Poly", args));
}

// n runtime additions of new terms onto one sum.
void BM_AdditionsOntoOneSum(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    std::vector<PyValue> powers;
    for (int k = 2; k < n + 2; ++k) powers.push_back(*value_pow(S("x"), I(k)));
    for (auto _ : st) {
        PyValue s = S("x");
        for (const PyValue& p : powers) s = *value_add(s, p);
        benchmark::DoNotOptimize(s);
    }
}

}  // namespace

BENCHMARK(BM_SqrtOfHugePower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandBinomial64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandTrinomial55)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyPower512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyOf200Terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditionsOntoOneSum)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace qn
