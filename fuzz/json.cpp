// The JSON reader; what it reads must write back to text that reads the same.
#include <cstdlib>

#include "fuzz_input.h"
#include "json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto first = qn::json_parse(qnfuzz::bytes(data, size));
    if (!first) return 0;
    std::string text = qn::json_write(*first);
    auto again = qn::json_parse(text);
    if (!again || !(*again == *first)) std::abort();
    auto pretty = qn::json_parse(qn::json_pretty(*first));
    if (!pretty || !(*pretty == *first)) std::abort();
    return 0;
}
