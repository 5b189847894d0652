// A request text through the engine's JSON entry with the real model record.
// The reply is always JSON with an "outcome".
#include <cstdlib>

#include "fuzz_input.h"
#include "json.h"
#include "qn-engine/src/qn_engine.h"
#include "skyvane/src/skyvane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qn::ModelRecord& model = skyvane::model_record();
    std::string reply = qn::run_json(model, qnfuzz::bytes(data, size));
    auto parsed = qn::json_parse(reply);
    if (!parsed || !parsed->find("outcome")) std::abort();
    return 0;
}
