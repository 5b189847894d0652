// The engine's JSON entry, one benchmark per capability of the solver pack,
// each run on the inputs of its structured example.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "json.h"
#include "skyvane.h"

namespace {

// solve('key', a='1 m', b=2, v=[1, 2]) -> {"key":"key","inputs":{"a":"1 m","b":"2","v":"[1, 2]"},"target":null}
std::string request_of(std::string_view key, std::string_view example) {
    qn::Json inputs = qn::Json::object();
    size_t i = example.find(',');  // past solve('key'
    while (i != std::string_view::npos && i < example.size()) {
        while (i < example.size() && (example[i] == ',' || example[i] == ' ')) ++i;
        size_t eq = example.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string name(example.substr(i, eq - i));
        size_t j = eq + 1;
        std::string value;
        if (j < example.size() && example[j] == '\'') {
            size_t close = example.find('\'', j + 1);
            if (close == std::string_view::npos) break;
            value = example.substr(j + 1, close - j - 1);
            i = close + 1;
        } else {
            int depth = 0;
            size_t k = j;
            for (; k < example.size(); ++k) {
                char c = example[k];
                if (c == '[' || c == '(') ++depth;
                if (c == ']' || c == ')') {
                    if (depth == 0) break;
                    --depth;
                }
                if (c == ',' && depth == 0) break;
            }
            value = example.substr(j, k - j);
            i = k;
        }
        inputs.append(std::move(name), qn::Json::string(std::move(value)));
    }
    qn::Json req = qn::Json::object();
    req.append("key", qn::Json::string(std::string(key)));
    req.append("inputs", std::move(inputs));
    req.append("target", qn::Json::null());
    return qn::json_write(req);
}

void run_request(benchmark::State& state, const std::string& request) {
    const qn::ModelRecord& m = skyvane::model_record();
    auto reply = qn::json_parse(qn::run_json(m, request));
    state.SetLabel(reply ? (*reply)["outcome"].text() : "?");
    for (auto _ : state) benchmark::DoNotOptimize(qn::run_json(m, request));
}

// Registration reads only the pack; nothing runs a capability before main.
const bool registered = [] {
    for (const qn::Procedure& p : skyvane::model_record().pack.procedures) {
        std::string req = request_of(p.key, p.structured_example);
        benchmark::RegisterBenchmark(("run_json/" + p.key).c_str(), [req](benchmark::State& s) { run_request(s, req); });
    }
    benchmark::RegisterBenchmark("run_json/unknown_key",
                                 [](benchmark::State& s) { run_request(s, R"({"key":"skyv_nope","inputs":{}})"); });
    // Requests too large to be typed: a list far over an input's eight entries, in a
    // request under the request size limit and in one of 22 MB.
    auto big_list = [](size_t entries) {
        std::string req = R"({"key":"skyv_multistage_delta_v","inputs":{"m0":"8000","mf":"7900","Isp":[)";
        for (size_t k = 0; k < entries; ++k) req += k ? R"(,"300.000000000000 s")" : R"("300.000000000000 s")";
        return req + "]}}";
    };
    std::string list_40k = big_list(40000), huge = big_list(1000000);
    benchmark::RegisterBenchmark("run_json/list_40000_entries", [list_40k](benchmark::State& s) { run_request(s, list_40k); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("run_json/request_22MB", [huge](benchmark::State& s) { run_request(s, huge); })
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
