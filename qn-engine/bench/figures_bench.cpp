// Wall time of a figure request whose capability takes far longer than the
// figure time limit (250 ms): the limit holds within the run, so the call ends
// close to it.
#include <benchmark/benchmark.h>

#include "figures.h"
#include "pack.h"
#include "py/py.h"

using namespace qn;

namespace {

const char* kPack = R"pack({"kinds": {}, "relations": [], "procedures": [
  {"key": "slow", "name": "Slow", "method": "", "primary": "q", "native": true,
   "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
   "outputs": [{"symbol": "q", "kind": "number", "meaning": "q"}],
   "equations": [], "assumptions": [], "structured_example": "solve('slow', x='1')"}]})pack";

// About a second of steps for every run, were nothing to stop it.
void slow_native(NativeOutcome& out, std::string_view, const InputMap&) {
    for (uint64_t i = 0; i < 2000000000ull; ++i)
        if (!work_limit_tick().ok()) {
            out = NativeOutcome::failed("work limit");
            return;
        }
    out = NativeOutcome::solved({{"q", Json::number(1.0)}}, 0.0);
}

void BM_FigureListSlowCapability(benchmark::State& state) {
    static const ModelRecord model{*load_pack(kPack), &slow_native};
    for (auto _ : state) benchmark::DoNotOptimize(figure_list_json(model, R"({"key":"slow","inputs":{"x":"1"}})"));
}
BENCHMARK(BM_FigureListSlowCapability)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
