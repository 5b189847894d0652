// The dispatcher's entry, its argument accessors, and the methods of str.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <unicode/ucasemap.h>

#include "py/iter_utf8.h"
#include "py/methods.h"
#include "py/py.h"

namespace qn {

// ---------------------------------------------------------------- argument accessors

PyResult<PyValue> method_arg(std::span<const PyValue> args, size_t i, std::string_view name) {
    // The bounds check comes first because indexing a span past its end is undefined. The name
    // serves only the message, so "find" gives "find() missing an argument".
    if (i >= args.size()) return PyError::type(std::string(name) + "() missing an argument");
    return args[i];
}

// Fetches argument i as text: a missing argument and a value of another kind are separate type
// errors. The result is a view, so it is usable only as long as the string behind it lives.
PyResult<std::string_view> str_arg(std::span<const PyValue> args, size_t i) {
    if (i >= args.size()) return PyError::type("missing argument");
    if (!args[i].is(Kind::Str)) return PyError::type("a str is required");
    return std::string_view(args[i].str());
}

// ---------------------------------------------------------------- case maps

namespace {

// Stateless deleter that lets unique_ptr release the C handle through ucasemap_close.
struct CaseMapCloser {
    void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

// The root locale's case maps: full mappings, no language tailoring.
UCaseMap* root_case_map() {
    // Each thread opens its own map on first use and keeps it until the thread ends, so calls need
    // no lock. Callers borrow the pointer and must not close it.
    thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode err = U_ZERO_ERROR;
        return std::unique_ptr<UCaseMap, CaseMapCloser>(ucasemap_open("", 0, &err));
    }();
    return map.get();
}

using Utf8CaseFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// Runs one ICU mapping, chosen by fn, over the whole text, guessing the output size first and
// retrying with the exact size if the guess was short.
std::string map_case(std::string_view s, Utf8CaseFn fn) {
    if (s.empty()) return {};
    UCaseMap* cm = root_case_map();
    // A mapping can lengthen the text, so the first buffer has some slack; a result that outgrows
    // it goes through the retry below.
    std::string out(s.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The code is reset on every pass, because ICU functions return at once when they are
        // handed a failure code.
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = fn(cm, out.data(), static_cast<int32_t>(out.size()), s.data(), static_cast<int32_t>(s.size()), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU still returns the full length it needs, so the second pass has
            // exactly enough room.
            out.assign(static_cast<size_t>(n), '\0');
            continue;
        }
        // A result that fills the buffer exactly leaves no room for a terminating NUL. ICU reports
        // that as a warning, which U_FAILURE does not count, so the result is kept.
        if (U_FAILURE(err)) return std::string(s);  // cannot happen for valid UTF-8
        out.resize(static_cast<size_t>(n));
        return out;
    }
    return std::string(s);
}

}  // namespace

std::string text_upper(std::string_view s) { return map_case(s, ucasemap_utf8ToUpper); }
std::string text_lower(std::string_view s) {
    // ASCII text lowers letter by letter, as the full case map would do it
    if (std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        std::string out(s);
        for (char& ch : out)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return out;
    }
    return map_case(s, ucasemap_utf8ToLower);
}

namespace {

// Each word between U+0020 blanks: its first character upper-cased, the rest
// lower-cased. Only the blank starts a word ("mach-number" -> "Mach-number").
std::string text_title(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    while (true) {
        size_t end = s.find(' ', start);
        // The last word has no blank after it, so it takes the rest of the text.
        std::string_view word = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Adjacent blanks give an empty word here. It is skipped, but its blank is still appended
        // below, so "a  b" becomes "A  B" with both blanks kept.
        if (!word.empty()) {
            size_t first_end = utf8::seq_len(static_cast<unsigned char>(word[0]));
            std::string_view first = word.substr(0, first_end);
            out += text_upper(first);
            // Lower the whole word so that context rules (final sigma) see the
            // first character too, then drop the first character's own mapping,
            // which no context rule changes at the start of a text.
            std::string lowered = text_lower(word);
            std::string first_lower = text_lower(first);
            // For "ΑΣ" the lowered word is "ας" and the first character alone gives "α"; dropping
            // that prefix leaves "ς", and the result is "Ας". Lowering "Σ" alone would have given
            // "σ". The other branch covers a prefix that does not match.
            if (lowered.compare(0, first_lower.size(), first_lower) == 0)
                out.append(lowered, first_lower.size(), std::string::npos);
            else
                out += text_lower(word.substr(first_end));
        }
        if (end == std::string_view::npos) break;
        out += ' ';
        start = end + 1;
    }
    return out;
}

std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) out.push_back(utf8_next(s, i));
    return out;
}

// Trims characters for which `drop` holds from the left and/or right.
template <class Pred>
std::string_view trim_if(std::string_view s, bool left, bool right, Pred drop) {
    size_t b = 0, e = s.size();
    if (left) {
        while (b < e) {
            // Decoding moves a copy of the position, so b advances only once the character is
            // known to be dropped.
            size_t i = b;
            if (!drop(utf8_next(s, i))) break;
            b = i;
        }
    }
    if (right) {
        while (e > b) {
            // Steps back over continuation bytes to the lead byte, so that a whole character is
            // tested and removed. The bound b keeps the scan out of the part already trimmed on
            // the left.
            size_t lead = e - 1;
            while (lead > b && utf8::is_continuation(static_cast<unsigned char>(s[lead]))) --lead;
            size_t i = lead;
            if (!drop(utf8_next(s, i))) break;
            e = lead;
        }
    }
    return s.substr(b, e - b);
}

PyResult<PyValue> str_strip(std::string_view s, std::span<const PyValue> args, bool left, bool right) {
    if (args.empty()) return str_value(trim_if(s, left, right, utf8::is_white_space));
    QN_TRY(std::string_view chars, str_arg(args, 0));
    // The argument is a set of characters, not a prefix or suffix: stripping "xyabyx" with "xy"
    // leaves "ab".
    std::vector<char32_t> set = code_points(chars);
    auto in_set = [&](char32_t c) {
        for (char32_t x : set)
            if (x == c) return true;
        return false;
    };
    return str_value(trim_if(s, left, right, in_set));
}

PyResult<PyValue> str_split(std::string_view s, std::span<const PyValue> args) {
    std::vector<PyValue> out;
    if (args.empty()) {
        // run holds the byte offset where the current word began, or npos between words. For " a
        // b" it is set at 1, closed at 2 to give "a", set again at 4, and the tail after the loop
        // gives "b". Blank text therefore gives an empty list.
        size_t i = 0, run = std::string_view::npos;
        while (i < s.size()) {
            size_t at = i;
            bool ws = utf8::is_white_space(utf8_next(s, i));
            if (ws && run != std::string_view::npos) {
                out.push_back(str_value(s.substr(run, at - run)));
                run = std::string_view::npos;
            } else if (!ws && run == std::string_view::npos) {
                run = at;
            }
        }
        if (run != std::string_view::npos) out.push_back(str_value(s.substr(run)));
        return list_value(std::move(out));
    }
    QN_TRY(std::string_view sep, str_arg(args, 0));
    if (sep.empty()) {
        // A boundary before every character and after the last.
        out.push_back(str_value(""));
        size_t i = 0;
        while (i < s.size()) {
            size_t at = i;
            utf8_next(s, i);
            out.push_back(str_value(s.substr(at, i - at)));
        }
        out.push_back(str_value(""));
        return list_value(std::move(out));
    }
    // Pieces are cut at non-overlapping hits from the left, and the remainder is appended even
    // when empty: "a,,b" split at "," gives "a", "", "b", and an empty text gives one empty piece.
    size_t start = 0;
    while (true) {
        size_t hit = s.find(sep, start);
        if (hit == std::string_view::npos) break;
        out.push_back(str_value(s.substr(start, hit - start)));
        start = hit + sep.size();
    }
    out.push_back(str_value(s.substr(start)));
    return list_value(std::move(out));
}

// The start position of find, index and count, in code points, clamped to
// 0 .. n + 1 (n + 1 finds nothing). An absent or None start is 0.
PyResult<int64_t> search_start(std::span<const PyValue> args, int64_t n) {
    if (args.size() < 2 || args[1].is_none()) return int64_t{0};
    QN_TRY(int64_t start, value_to_i64(args[1]));
    // With n = 5, a start of -2 becomes 3, -9 becomes 0 and 9 becomes 6.
    if (start < 0) {
        start = start < -n ? 0 : start + n;
    } else if (start > n + 1) {
        start = n + 1;
    }
    return start;
}

enum class SearchOp { Find, Index, Count };

PyResult<PyValue> str_search(std::string_view s, std::span<const PyValue> args, SearchOp op) {
    QN_TRY(std::string_view sub, str_arg(args, 0));
    int64_t n = static_cast<int64_t>(utf8::count(s));
    QN_TRY(int64_t start, search_start(args, n));
    // Only n + 1 gets here. A start equal to n goes on, since an empty substring is still found at
    // the very end.
    if (start > n) {
        if (op == SearchOp::Index) return PyError::value("substring not found");
        return PyValue::integer(op == SearchOp::Count ? 0 : -1);
    }
    // Positions are code points for the caller but bytes for string_view::find, so the start is
    // converted here and the hit is converted back at the end.
    size_t from = utf8::offset_of(s, static_cast<size_t>(start));
    if (op == SearchOp::Count) {
        // An empty substring matches at each boundary from start to n: "abc" from 1 gives 3. It
        // must be handled here, because the loop below would advance by zero bytes and never
        // finish.
        if (sub.empty()) return PyValue::integer(n - start + 1);
        int64_t hits = 0;
        // Resuming after the whole hit keeps matches from overlapping, so "aa" occurs twice in
        // "aaaa".
        for (size_t at = s.find(sub, from); at != std::string_view::npos; at = s.find(sub, at + sub.size())) ++hits;
        return PyValue::integer(hits);
    }
    size_t at = s.find(sub, from);
    if (at == std::string_view::npos) {
        if (op == SearchOp::Index) return PyError::value("substring not found");
        return PyValue::integer(-1);
    }
    // In "éab", searching "b" from 1 starts at byte 2 and hits byte 3; the one character between
    // them plus the start gives 2.
    return PyValue::integer(start + static_cast<int64_t>(utf8::count(s.substr(from, at - from))));
}

// Results of the padding methods are refused past this many bytes: a width
// typed by mistake must not exhaust memory.
constexpr uint64_t kMaxPaddedBytes = uint64_t{1} << 28;

PyResult<PyValue> str_zfill(std::string_view s, std::span<const PyValue> args) {
    if (args.empty()) return PyError::type("zfill");
    QN_TRY(int64_t width, value_to_i64(args[0]));
    int64_t n = static_cast<int64_t>(utf8::count(s));
    // Past this check width exceeds n, so the difference is positive and the cast to unsigned is
    // sound.
    if (width <= n) return str_value(s);
    uint64_t zeros = static_cast<uint64_t>(width - n);
    if (zeros + s.size() > kMaxPaddedBytes) return PyError::overflow();
    std::string out;
    out.reserve(zeros + s.size());
    std::string_view rest = s;
    // Zeros go after a leading sign: "-7" at width 5 has n = 2, so three zeros follow the sign and
    // give "-0007".
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        out += s[0];
        rest.remove_prefix(1);
    }
    out.append(zeros, '0');
    out += rest;
    return str_value(out);
}

enum class Justify { Left, Right, Center };

PyResult<PyValue> str_justify(std::string_view s, std::span<const PyValue> args, Justify how) {
    if (args.empty()) return PyError::type("width");
    QN_TRY(int64_t width, value_to_i64(args[0]));
    std::string_view fill = " ";
    if (args.size() >= 2) {
        QN_TRY(std::string_view f, str_arg(args, 1));
        // Only the first character of the fill text is used, with all its bytes; an empty one
        // leaves the blank in place.
        if (!f.empty()) fill = f.substr(0, utf8::seq_len(static_cast<unsigned char>(f[0])));
    }
    int64_t n = static_cast<int64_t>(utf8::count(s));
    if (width <= n) return str_value(s);
    int64_t pad = width - n;
    // The limit counts bytes while pad counts characters. The division is tested first so that the
    // product in the second test cannot wrap.
    if (static_cast<uint64_t>(pad) > kMaxPaddedBytes / fill.size() ||
        static_cast<uint64_t>(pad) * fill.size() + s.size() > kMaxPaddedBytes)
        return PyError::overflow();
    // Number of fill characters before the text; the remaining pad - left go after it. Justify
    // names the side where the text stands, so Left puts none in front.
    int64_t left = 0;
    switch (how) {
        case Justify::Left: left = 0; break;
        case Justify::Right: left = pad; break;
        // An odd pad leaves one extra fill character, which goes in front only when width is odd
        // too: "ab" at width 5 gets 2 before and 1 after, "abc" at width 6 gets 1 before and 2
        // after.
        case Justify::Center: left = pad / 2 + ((pad & width & 1) ? 1 : 0); break;
    }
    std::string out;
    out.reserve(static_cast<size_t>(pad) * fill.size() + s.size());
    for (int64_t k = 0; k < left; ++k) out += fill;
    out += s;
    for (int64_t k = left; k < pad; ++k) out += fill;
    return str_value(out);
}

PyResult<PyValue> str_join(std::string_view s, std::span<const PyValue> args) {
    if (args.empty()) return PyError::type("join");
    QN_TRY(auto items, value_iterate(args[0]));
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is(Kind::Str)) return PyError::type("a str is required");
        // The separator goes before each item but the first, so one item comes back unchanged and
        // no items give an empty string.
        if (i) out += s;
        out += items[i].str();
    }
    return str_value(out);
}

}  // namespace

// Selects the method by comparing names in turn; variants such as find, index and count share one
// helper and differ by the flag passed. The kind of self is not tested here, so callers must pass
// a str. A name that matches nothing becomes an unsupported error carrying that name.
PyResult<PyValue> str_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    std::string_view s = self.str();
    if (name == "join") return str_join(s, args);
    if (name == "find") return str_search(s, args, SearchOp::Find);
    if (name == "index") return str_search(s, args, SearchOp::Index);
    if (name == "count") return str_search(s, args, SearchOp::Count);
    if (name == "upper") return str_value(text_upper(s));
    if (name == "lower") return str_value(text_lower(s));
    if (name == "title") return str_value(text_title(s));
    if (name == "strip") return str_strip(s, args, true, true);
    if (name == "lstrip") return str_strip(s, args, true, false);
    if (name == "rstrip") return str_strip(s, args, false, true);
    if (name == "split") return str_split(s, args);
    if (name == "zfill") return str_zfill(s, args);
    if (name == "ljust") return str_justify(s, args, Justify::Left);
    if (name == "rjust") return str_justify(s, args, Justify::Right);
    if (name == "center") return str_justify(s, args, Justify::Center);
    return PyError::unsupported("str." + std::string(name));
}

}  // namespace qn
