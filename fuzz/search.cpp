// The search box's ranking over the real model's pack.
#include <cstdlib>

#include "ask.h"
#include "fuzz_input.h"
#include "json.h"
#include "skyvane/src/skyvane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the record is obtained once and reused for every later input in the process.
    static const qn::ModelRecord& model = skyvane::model_record();
    std::string hits = qn::rank_capabilities(model.pack, qnfuzz::bytes(data, size), 60);
    auto parsed = qn::json_parse(hits);
    // The bound repeats the limit passed to the ranking; an empty array passes.
    if (!parsed || !parsed->is_array() || parsed->size() > 60) std::abort();
    return 0;
}
