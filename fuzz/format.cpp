// Format specifications applied to values of every formattable kind.
// Input: one byte that picks the value, then the format text.
#include <cmath>
#include <limits>

#include "fuzz_input.h"
#include "py/py.h"
#include "pyfmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A one-byte input leaves this empty, so the empty format specification is covered too.
    std::string_view format_text = qnfuzz::bytes(data + 1, size - 1);
    qn::PyValue value;
    // The remainder folds all 256 byte values onto the twelve cases: byte 25 gives 1 and picks
    // -1234567.
    switch (data[0] % 12) {
        case 0: value = qn::PyValue::integer(0); break;
        case 1: value = qn::PyValue::integer(-1234567); break;
        // The magnitude of this value, 2^63, does not fit in int64_t, so plain negation would
        // overflow.
        case 2: value = qn::PyValue::integer(std::numeric_limits<int64_t>::min()); break;
        // Thirty digits are more than 64 bits hold, hence the construction from an mpz_class.
        case 3: value = qn::int_from_bigint(mpz_class("123456789012345678901234567890")); break;
        case 4: value = qn::PyValue::floating(3.141592653589793); break;
        case 5: value = qn::PyValue::floating(-0.0); break;
        case 6: value = qn::PyValue::floating(std::numeric_limits<double>::infinity()); break;
        case 7: value = qn::PyValue::floating(std::nan("")); break;
        // Below the smallest normal double, about 2.2e-308, so this is a subnormal with reduced
        // precision.
        case 8: value = qn::PyValue::floating(1e-310); break;
        case 9: value = qn::fraction_value(mpq_class(1, 3)); break;
        // Five characters in six bytes, which tells widths counted in characters from widths
        // counted in bytes.
        case 10: value = qn::str_value("h\xc3\xa9llo"); break;
        default: value = qn::PyValue::boolean(true); break;
    }
    (void)qn::builtin_format(value, format_text);
    (void)qn::format_float(1.0 / 7.0, format_text);
    (void)qn::format_number(mpq_class(-22, 7), format_text);
    return 0;
}
