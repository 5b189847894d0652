// UTF-8 helpers of the str operations (subscripts, membership, methods), beside
// the decoder and encoder of py/utf8.h.
// A str always holds valid UTF-8, so these walk lead bytes without validating.
// Every position, length and width of a str counts code points, never bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "py/utf8.h"  // utf8_next, utf8_append

namespace qn::utf8 {

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Number of code points.
inline size_t count(std::string_view s) {
    size_t n = 0;
    for (unsigned char b : s) n += !is_continuation(b);
    return n;
}

// Byte length of the sequence that starts with lead byte b.
inline size_t seq_len(unsigned char b) {
    if (b < 0x80) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    return 4;
}

// Byte offset of code point number `cp` (s.size() when cp is at or past the end).
inline size_t offset_of(std::string_view s, size_t cp) {
    size_t i = 0;
    while (cp > 0 && i < s.size()) {
        i += seq_len(static_cast<unsigned char>(s[i]));
        --cp;
    }
    return i < s.size() ? i : s.size();
}

// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 (not U+001C..U+001F).
bool is_white_space(char32_t c);

// Trims Unicode white space from both ends.
std::string_view trim_white_space(std::string_view s);

}  // namespace qn::utf8
