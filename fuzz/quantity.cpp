// The unit reader and the reader of entered quantities ("3.5 km", "20°C").
#include "fuzz_input.h"
#include "units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = qnfuzz::bytes(data, size);
    (void)qn::parse_quantity(text);
    (void)qn::parse_exponent(text);
    if (auto q = qn::read_input_quantity(qn::InputValue::text(std::string(text)), "m"))
        (void)qn::parse_quantity(q->second);
    return 0;
}
