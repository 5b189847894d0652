// The regular expression module: compile, then every matching entry over a
// subject. Input: one flags byte, one byte of start position, then
// pattern NUL subject NUL replacement template.
#include "fuzz_input.h"
#include "py/py.h"
#include "pyre.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int64_t flags = data[0] & 0x5a;  // IGNORECASE, MULTILINE, DOTALL, VERBOSE and ASCII-free flags
    int64_t pos = data[1] % 8;
    auto parts = qnfuzz::split_parts(qnfuzz::bytes(data + 2, size - 2), 3);
    auto pattern = qn::re_compile(parts[0], flags);
    if (!pattern) return 0;
    qn::PyValue subject = qn::str_value(parts.size() > 1 ? parts[1] : std::string_view());
    for (std::string_view method : {"match", "search", "fullmatch"}) {
        for (int64_t p : {int64_t{0}, pos}) {
            auto m = qn::re_match(*pattern, method, subject, p);
            if (m && !m->is_none()) {
                (void)qn::match_method(*m, "span", {});
                (void)qn::match_method(*m, "groups", {});
                (void)qn::match_method(*m, "groupdict", {});
            }
        }
    }
    (void)qn::re_find_iter(*pattern, subject);
    (void)qn::re_split(*pattern, subject, pos);
    qn::PyValue repl = qn::str_value(parts.size() > 2 ? parts[2] : std::string_view("-"));
    (void)qn::re_sub(*pattern, repl, subject);
    return 0;
}
