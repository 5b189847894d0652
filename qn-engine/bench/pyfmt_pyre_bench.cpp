// format(x, '.12g') and a search with a compiled (cached) pattern.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "py/value.h"
#include "pyfmt.h"
#include "pyre.h"
#include "restrict_warning.h"

namespace {

void BM_format_12g(benchmark::State& state) {
    double x = 0.1;
    for (auto _ : state) {
        auto r = qn::builtin_format(qn::PyValue::floating(x), ".12g");
        benchmark::DoNotOptimize(r);
        // Moving x gives each pass new digits to format (0.1, then 1.3345678901), so the timing
        // does not rest on one repeated value.
        x += 1.2345678901;
    }
}
BENCHMARK(BM_format_12g);

void BM_format_int_grouped(benchmark::State& state) {
    int64_t i = 1234567;
    for (auto _ : state) {
        // The post-increment formats the old value first, so the first result is "1,234,567".
        auto r = qn::builtin_format(qn::PyValue::integer(i++), ",");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_format_int_grouped);

void BM_re_search_compiled(benchmark::State& state) {
    // Compiled before the loop so that only the search is timed. In the subject below, the first
    // match is "m = 1250.5", with groups "m" and "1250.5"; the earlier words fail because no "="
    // follows them.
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
        // The pattern text never changes, so after the first pass this times a cache lookup rather
        // than a compilation.
        auto p = qn::re_compile("\\s*[,;]\\s*", 0);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_re_compile_cached);

// Resident memory of this process in MB (Linux).
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    // The zeros remain if the file cannot be opened, and the function then returns 0.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field counts pages, taken here as 4096 bytes: 25,600 pages give 100 MB.
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// 50,000 distinct patterns in one thread: the compiled-pattern cache stays bounded,
// so the resident memory grows by a few MB at most.
QN_RESTRICT_WARNING_OFF
void BM_re_compile_50000_distinct(benchmark::State& state) {
    // Lives outside the timing loop so that the second iteration does not repeat the first one's
    // patterns: "k0_7(\d+)" is followed by "k1_7(\d+)".
    int round = 0;
    for (auto _ : state) {
        double before = resident_mb();
        for (int i = 0; i < 50000; ++i) {
            auto p = qn::re_compile("k" + std::to_string(round) + "_" + std::to_string(i) + "(\\d+)", 0);
            benchmark::DoNotOptimize(p);
        }
        ++round;
        // Assigned, not summed, so the reported growth is that of the last iteration alone.
        state.counters["rss_growth_MB"] = resident_mb() - before;
        state.counters["cached"] = static_cast<double>(qn::re_cache_size());
    }
}
QN_RESTRICT_WARNING_ON
BENCHMARK(BM_re_compile_50000_distinct)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
