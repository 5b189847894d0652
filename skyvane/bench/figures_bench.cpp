// Figure list time for two capabilities (no cached run: the base run is included).
#include <benchmark/benchmark.h>

#include "figures.h"
#include "skyvane.h"

namespace {

void BM_FigureList(benchmark::State& state, const char* request) {
    const qn::ModelRecord& model = skyvane::model_record();
    for (auto _ : state) benchmark::DoNotOptimize(qn::figure_list_json(model, request));
}

BENCHMARK_CAPTURE(BM_FigureList, isa_properties, R"({"key":"skyv_isa_properties","inputs":{"h":"0 m"}})")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FigureList, density_altitude,
                  R"({"key":"skyv_density_altitude","inputs":{"hp":"1500 m","T":"300 K"}})")
    ->Unit(benchmark::kMillisecond);

}  // namespace
