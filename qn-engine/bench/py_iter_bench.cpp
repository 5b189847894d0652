// The container operations the procedures run on every computation: dict
// get/items, list append, subscripts, a for loop, sum() and max().
#include <benchmark/benchmark.h>

#include <vector>

#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"

namespace qn {
namespace {

// Six string keys that share the value 1.5, so a lookup's result does not depend on which key is
// asked for. The dict benchmarks below each build their own copy outside the timed loop.
PyValue sample_dict() {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (const char* k : {"mass", "speed", "altitude", "gamma", "area", "cd"})
        pairs.emplace_back(str_value(k), PyValue::floating(1.5));
    return dict_value(std::move(pairs));
}

// Ascending values 0, 0.1, 0.2 and so on; n = 100 ends near 9.9, and n = 0 gives an empty list.
PyValue float_list(size_t n) {
    std::vector<double> xs(n);
    for (size_t i = 0; i < n; ++i) xs[i] = 0.1 * static_cast<double>(i);
    return float_list_value(xs);
}

// The key "cd" is in the sample dict, so this times a successful lookup while the default 0.0 is
// merely passed along.
void BM_DictGetWithDefault(benchmark::State& state) {
    PyValue d = sample_dict();
    std::vector<PyValue> args{str_value("cd"), PyValue::floating(0.0)};
    for (auto _ : state) benchmark::DoNotOptimize(call_method(d, "get", args));
}
BENCHMARK(BM_DictGetWithDefault);

void BM_DictSubscript(benchmark::State& state) {
    PyValue d = sample_dict();
    PyValue key = str_value("area");
    for (auto _ : state) benchmark::DoNotOptimize(value_getitem(d, key));
}
BENCHMARK(BM_DictSubscript);

void BM_DictItems(benchmark::State& state) {
    PyValue d = sample_dict();
    for (auto _ : state) benchmark::DoNotOptimize(call_method(d, "items", {}));
}
BENCHMARK(BM_DictItems);

// Each iteration starts from a new empty list, so the length never passes 64 and the timing
// includes creating the list and growing it.
void BM_ListAppend(benchmark::State& state) {
    std::vector<PyValue> args{PyValue::floating(2.0)};
    for (auto _ : state) {
        PyValue l = list_value({});
        for (int i = 0; i < 64; ++i) benchmark::DoNotOptimize(call_method(l, "append", args));
    }
    // Reports throughput per append rather than per list; the factor must match the inner loop's
    // 64.
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ListAppend);

void BM_TupleSubscript(benchmark::State& state) {
    PyValue t = tuple_value({PyValue::floating(1.0), PyValue::floating(2.0)});
    PyValue i = PyValue::integer(1);
    for (auto _ : state) benchmark::DoNotOptimize(value_getitem(t, i));
}
BENCHMARK(BM_TupleSubscript);

void BM_ForLoopOverList(benchmark::State& state) {
    PyValue l = float_list(100);
    for (auto _ : state) {
        // An iterator is used up by one pass, so every iteration needs a new one, and its creation
        // is part of the measured time.
        auto it = value_iter(l);
        while (auto v = iter_next(*it)) benchmark::DoNotOptimize(*v);
    }
    // The 100 here and in the two benchmarks below must equal the length given to float_list, or
    // the items-per-second figure is wrong.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ForLoopOverList);

void BM_SumFloats(benchmark::State& state) {
    PyValue l = float_list(100);
    for (auto _ : state) benchmark::DoNotOptimize(builtin_sum(l));
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SumFloats);

void BM_MaxFloats(benchmark::State& state) {
    // The list is the single argument, so the comparison runs over its elements. As they ascend,
    // the largest one comes last.
    std::vector<PyValue> args{float_list(100)};
    for (auto _ : state) benchmark::DoNotOptimize(builtin_min_max(args, true));
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_MaxFloats);

}  // namespace
}  // namespace qn
