// Cost of the symbolic operations that once ran without bound: radicals of huge
// numbers, expansions and polynomial powers, repeated additions onto one sum, and
// how soon an operation beyond the layer's work ceiling is refused.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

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

// The time of a unit of the work budget: "time_per_unit" should stay about flat across
// the benchmarks that count their units, small numbers or big.
void report_units(benchmark::State& st, uint64_t units) {
    st.counters["units"] = static_cast<double>(units);
    st.counters["time_per_unit"] = benchmark::Counter(
        static_cast<double>(units), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void expand_value(benchmark::State& st, const PyValue& e) {
    uint64_t units = 0;
    for (auto _ : st) {
        uint64_t before = work_budget().counter;
        auto r = call_method(e, "expand", {});
        units = work_budget().counter - before;
        benchmark::DoNotOptimize(r);
    }
    report_units(st, units);
}
void expand_text(benchmark::State& st, std::string_view text) { expand_value(st, S(text)); }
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

// (x + (3/7)**k)**16 expanded: sums and products of fractions whose parts share factors.
void BM_ExpandBigFraction(benchmark::State& st) {
    PyValue c = *value_pow(S("3/7"), I(st.range(0)));
    expand_value(st, *value_pow(*value_add(S("x"), c), I(16)));
}

// a/b + c/d and (a/b) * (c/d) for unrelated odd parts of `bits` bits: the gcds at full size.
void BM_BigFractionWork(benchmark::State& st) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(7);
    const unsigned long bits = static_cast<unsigned long>(st.range(0));
    auto part = [&] { return mpz_class(random.get_z_bits(bits) | 1 | (mpz_class(1) << (bits - 1))); };
    std::vector<PyValue> xs;
    for (int i = 0; i < 4; ++i) {
        mpq_class q(part(), part());
        q.canonicalize();
        xs.push_back(ex_num(q));
    }
    uint64_t units = 0;
    for (auto _ : st) {
        uint64_t before = work_budget().counter;
        auto s = sym_run([&] { return ex_add(xs[0], xs[1]); });
        auto p = sym_run([&] { return ex_mul(xs[2], xs[3]); });
        units = work_budget().counter - before;
        if (!s || !p) st.SkipWithError("refused");
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(p);
    }
    report_units(st, units);
}

}  // namespace

BENCHMARK(BM_ExpandBigFraction)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigFractionWork)->RangeMultiplier(4)->Range(64, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqrtOfHugePower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandBinomial64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandTrinomial55)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyPower512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyOf200Terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditionsOntoOneSum)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace qn
