// Warm answers of the question reader over the model's pack: the index is
// built before timing, so each iteration reads one question and runs the
// chosen capability (or builds the refusal).
#include <benchmark/benchmark.h>

#include "ask_reader.h"
#include "skyvane.h"

namespace {

void BM_AnswerQuestion(benchmark::State& state, const char* question) {
    const qn::ModelRecord& model = skyvane::model_record();
    (void)qn::answer_question(model, question);  // the warm-up: the index exists before timing
    for (auto _ : state) {
        qn::Json reply = qn::answer_question(model, question);
        benchmark::DoNotOptimize(&reply);
    }
}
BENCHMARK_CAPTURE(BM_AnswerQuestion, documented, "Fanno flow: M = 2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, symbols_and_units,
                  "Stall speed of an aircraft with W = 10 kN, S = 16 m^2, CLmax = 1.6 and h = 0 m")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, words_knots_feet, "True airspeed for 140 kt CAS at 9,000 ft")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, placed_by_kind, "Turn radius at 100 m/s with a bank angle of 30 deg")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, needs_input, "Normal shock at M1 = 2.5: what is the pressure ratio?")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, other_field, "What dose of paracetamol for a 20 kg child?")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, question_form, "How far can a glider glide from 3000 ft with a glide ratio of 25?")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, forbidden_value,
                  "What is the Mach number if the stagnation-to-static temperature ratio is 1.8?")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnswerQuestion, many_worded_values,
                  "Light airplane: weight 10,600 N, wing area 16.2 m\u00b2, sea level, 119 kW engine, prop efficiency "
                  "0.8, CD0 0.027, AR 7.4, e 0.8. Max rate of climb?")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
