// Small helpers shared by the typesetter's source files: reading node arguments
// and walking UTF-8 text by characters.
#pragma once

#include <cstdint>
#include <string_view>

#include <unicode/utf8.h>

#include "json.h"

namespace desktop::math_detail {

// Argument i of a node (the element after the tag is argument 1); null when absent.
inline const qn::Json& arg(const qn::Json& node, size_t i) { return node[i]; }

// Argument i as text; the empty text when it is absent or not a string.
inline std::string_view arg_text(const qn::Json& node, size_t i) {
    const qn::Json& a = node[i];
    return a.is_string() ? std::string_view(a.text()) : std::string_view();
}

// The node's tag, or nullptr when the value is not a node (an array whose first
// element is a string).
inline const std::string* node_tag(const qn::Json& v) {
    if (!v.is_array() || v.items().empty() || !v.items()[0].is_string()) return nullptr;
    return &v.items()[0].text();
}

// Calls f(code point) for each character; malformed bytes come as U+FFFD.
template <class F>
void for_each_char(std::string_view text, F&& f) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0, n = int32_t(text.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        f(c < 0 ? UChar32(0xFFFD) : c);
    }
}

inline size_t char_count(std::string_view text) {
    size_t n = 0;
    for_each_char(text, [&](UChar32) { ++n; });
    return n;
}

}  // namespace desktop::math_detail
