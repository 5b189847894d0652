// format(x, '.12g') and a search with a compiled (cached) pattern.
#include <benchmark/benchmark.h>

#include "py/value.h"
#include "pyfmt.h"
#include "pyre.h"

namespace {

void BM_format_12g(benchmark::State& state) {
    double x = 0.1;
    for (auto _ : state) {
        auto r = qn::builtin_format(qn::PyValue::floating(x), ".12g");
        benchmark::DoNotOptimize(r);
        x += 1.2345678901;
    }
}
BENCHMARK(BM_format_12g);

void BM_format_int_grouped(benchmark::State& state) {
    int64_t i = 1234567;
    for (auto _ : state) {
        auto r = qn::builtin_format(qn::PyValue::integer(i++), ",");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_format_int_grouped);

void BM_re_search_compiled(benchmark::State& state) {
    auto pat = qn::re_compile("(\\w+)\\s*=\\s*([-+]?\\d+(?:\\.\\d*)?)", 0);
    qn::PyValue subject = qn::str_value("mass of the vehicle: m = 1250.5 kg, thrust later");
    for (auto _ : state) {
        auto m = qn::re_match(*pat, "search", subject, 0);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_re_search_compiled);

void BM_re_compile_cached(benchmark::State& state) {
    for (auto _ : state) {
        auto p = qn::re_compile("\\s*[,;]\\s*", 0);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_re_compile_cached);

}  // namespace
