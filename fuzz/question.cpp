// A question in words through the question reader with the real model record.
#include <cstdlib>

#include "ask_reader.h"
#include "fuzz_input.h"
#include "skyvane/src/skyvane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qn::ModelRecord& model = skyvane::model_record();
    qn::Json reply = qn::answer_question(model, qnfuzz::bytes(data, size));
    if (!reply.find("outcome")) std::abort();
    return 0;
}
