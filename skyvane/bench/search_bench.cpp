// The question index of the model's pack and one ranking call of the search box.
#include <benchmark/benchmark.h>

#include "ask.h"
#include "skyvane.h"

namespace {

// The index is a local of the loop body, so each iteration times its destruction as well as a full
// build from the pack; the pack lookup stays outside.
void BM_BuildQuestionIndex(benchmark::State& state) {
    const qn::Pack& pack = skyvane::model_record().pack;
    for (auto _ : state) {
        qn::QuestionIndex ix = qn::build_question_index(pack);
        benchmark::DoNotOptimize(ix.documents.data());
    }
}
BENCHMARK(BM_BuildQuestionIndex)->Unit(benchmark::kMillisecond);

// The capture macro binds text and appends its second argument to the benchmark name, as in
// BM_RankCapabilities/two_words, so renaming a case breaks comparison with earlier results.
void BM_RankCapabilities(benchmark::State& state, const char* text) {
    const qn::Pack& pack = skyvane::model_record().pack;
    (void)qn::rank_capabilities(pack, "energy", 1);  // the warm-up: the index exists before timing
    for (auto _ : state) {
        std::string hits = qn::rank_capabilities(pack, text, 60);
        // Handing the buffer to DoNotOptimize keeps the compiler from dropping a result that
        // nothing else reads.
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK_CAPTURE(BM_RankCapabilities, two_words, "stall speed")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RankCapabilities, typing_mistyped, "takeof ground rol")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RankCapabilities, question,
                  "Could you please compute the Breguet range of a jet with L/D 15 and TSFC 0.6?")
    ->Unit(benchmark::kMicrosecond);

// Times tokenizing alone, without pack or index, on text that mixes words, symbols, numbers and
// units.
void BM_Tokenize(benchmark::State& state) {
    const char* q = "Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7, e = 0.8";
    for (auto _ : state) {
        auto t = qn::tokenize(q);
        benchmark::DoNotOptimize(t.data());
    }
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMicrosecond);

}  // namespace
