// Runs Python-style regular expressions on PCRE2. re_compile has Translator rewrite a pattern into
// PCRE2 syntax, compiles four programs from it and keeps the result in a per-thread cache.
// Matching goes through run_engine, which copies the engine's byte offsets into spans; split, sub
// and the iterator first gather their matches with find_all. Match objects keep those byte offsets
// and convert them to character positions when asked. Contexts, JIT stack and match data are per
// thread as well. The define must precede pcre2.h, which uses it to select the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "pyre.h"

#include <pcre2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "py/hooks.h"
#include "py/iter.h"
#include "py/py.h"
#include "py/utf8.h"

namespace qn {

// The object owns its four compiled programs. pcre2_code_free accepts null, so a slot holding null
// needs no test.
PatternObj::~PatternObj() {
    pcre2_code_free(search_re);
    pcre2_code_free(match_re);
    pcre2_code_free(fullmatch_re);
    pcre2_code_free(tail_re);
}

namespace {

// Backtracking beyond this many steps of the engine ends the search with "match limit exceeded".
constexpr uint32_t kMatchLimit = 5'000'000;
// Counted per thread, in patterns; each entry holds four compiled programs.
constexpr size_t kRegexCacheCapacity = 256;

// The exception's name travels inside the message text, since the error is built with the general
// PyError::other.
PyError re_error(std::string_view what) { return PyError::other("re.error: " + std::string(what)); }

// PCRE2 answers a negative length when the code is unknown or the text does not fit the buffer;
// the bare number is used then.
std::string engine_message(int code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(code, buf, sizeof buf);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// ---------------------------------------------------------------- translation

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character that is_hex accepted. Setting bit 0x20 folds upper case to lower: 'F'
// becomes 'f', which gives 15.
uint32_t hex_value(char c) {
    return static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Writes the character as an escape, not as itself, so it stays literal even when it is a
// metacharacter: a pattern's \x2e becomes \x{2e} and matches a dot, not any character.
void append_code_point_escape(std::string& out, uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\x{%x}", cp);
    out += buf;
}

// Length of the UTF-8 sequence that starts with byte b.
size_t utf8_len(unsigned char b) { return b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1; }

// Rewrites a pattern in one pass from left to right, appending to out. The methods that take i by
// reference move it past what they consumed on success; on failure they set error and return
// false, which ends run.
struct Translator {
    std::string_view p;
    // Decides how '$' is written. The flag itself reaches PCRE2 separately, through the pattern
    // text or the prefix that re_compile adds.
    bool multiline = false;
    // Decides whether '#' outside a class opens a comment.
    bool verbose = false;
    std::string out;
    std::string error;  // the re.error text when translation fails

    bool fail(std::string msg) {
        error = std::move(msg);
        return false;
    }

    // Fixed-width hex escapes \xhh, \uXXXX, \UXXXXXXXX; i points at the letter.
    bool hex_escape(size_t& i, size_t digits) {
        char letter = p[i];
        size_t j = i + 1;
        uint32_t v = 0;
        // Stops at the first character that is not a hex digit, so a short escape is reported with
        // just the digits found: \x4g fails as "incomplete escape \x4".
        while (j < p.size() && j < i + 1 + digits && is_hex(p[j])) {
            v = v * 16 + hex_value(p[j]);
            ++j;
        }
        if (j - i - 1 != digits)
            return fail("incomplete escape \\" + std::string(1, letter) + std::string(p.substr(i + 1, j - i - 1)));
        // Reachable with the eight-digit form alone, since two or four digits cannot exceed
        // 0xFFFF.
        if (v > 0x10FFFF) return fail("bad escape \\" + std::string(p.substr(i, j - i)));
        append_code_point_escape(out, v);
        i = j;
        return true;
    }

    // \N{NAME}; i points at "N".
    bool named_escape(size_t& i) {
        if (i + 1 >= p.size() || p[i + 1] != '{') return fail("missing {");
        size_t close = p.find('}', i + 2);
        if (close == std::string_view::npos) return fail("missing }, unterminated name");
        std::string name(p.substr(i + 2, close - i - 2));
        if (name.empty()) return fail("missing character name");
        UErrorCode status = U_ZERO_ERROR;
        UChar32 c = u_charFromName(U_UNICODE_CHAR_NAME, name.c_str(), &status);
        // A name unknown as a standard character name gets a second try as an alias. The status
        // must be reset first, because ICU functions return at once when they are handed a failure
        // code.
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            c = u_charFromName(U_CHAR_NAME_ALIAS, name.c_str(), &status);
        }
        if (U_FAILURE(status)) return fail("undefined character name '" + name + "'");
        append_code_point_escape(out, static_cast<uint32_t>(c));
        i = close + 1;
        return true;
    }

    // Up to three octal digits starting at i (the first already known to be octal).
    bool octal_escape(size_t& i, size_t max_digits) {
        uint32_t v = 0;
        size_t j = i;
        while (j < p.size() && j < i + max_digits && is_octal(p[j])) v = v * 8 + static_cast<uint32_t>(p[j++] - '0');
        // Three octal digits can reach 0777, which is 511, but the largest accepted value is 0377,
        // which is 255.
        if (v > 0377) return fail("octal escape value \\" + std::string(p.substr(i, j - i)) + " outside of range 0-0o377");
        append_code_point_escape(out, v);
        i = j;
        return true;
    }

    // An escape; i points at the backslash and moves past the escape.
    bool escape(size_t& i, bool in_class) {
        if (i + 1 >= p.size()) return fail("bad escape (end of pattern)");
        size_t k = i + 1;
        char c = p[k];
        // Keeps the backslash and the whole character after it. Taking its full UTF-8 length
        // matters because the pattern is compiled in UTF mode and a split sequence would be
        // invalid.
        auto copy = [&] {
            size_t n = utf8_len(static_cast<unsigned char>(c));
            out.append(p.substr(i, 1 + n));
            i = k + n;
            return true;
        };
        auto bad = [&] { return fail("bad escape \\" + std::string(1, c)); };
        switch (c) {
            case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
            case 'a': case 'f': case 'n': case 'r': case 't':
                return copy();
            case 'b':
                // Inside a class \b is the backspace character; outside it is a word boundary,
                // which PCRE2 spells the same way.
                if (in_class) { out += "\\x{8}"; i = k + 1; return true; }
                return copy();
            case 'A': case 'B':
                return in_class ? bad() : copy();
            case 'Z':
                if (in_class) return bad();
                // PCRE2's own \Z would also match before a final newline. Its \z matches at the
                // very end alone, which is the meaning wanted here.
                out += "\\z";
                i = k + 1;
                return true;
            case 'z':
                // End of text, as in the newest Python.
                return in_class ? bad() : copy();
            case 'v':
                // PCRE2 reads \v as any vertical white space, so the single vertical tab is
                // written by number.
                out += "\\x{b}";
                i = k + 1;
                return true;
            // i is moved from the backslash to the letter, which is where the helper expects it.
            case 'x': i = k; return hex_escape(i, 2);
            case 'u': i = k; return hex_escape(i, 4);
            case 'U': i = k; return hex_escape(i, 8);
            case 'N': i = k; return named_escape(i);
            default: break;
        }
        if (is_ascii_digit(c)) {
            if (in_class) {
                // A class cannot hold a group reference, so digits there have to form an octal
                // escape, and \8 or \9 is refused.
                if (!is_octal(c)) return bad();
                i = k;
                return octal_escape(i, 3);
            }
            if (c == '0') {
                i = k;
                return octal_escape(i, 3);
            }
            // Three octal digits are an octal escape; otherwise one or two digits name a group.
            if (k + 2 < p.size() && is_octal(c) && is_octal(p[k + 1]) && is_octal(p[k + 2])) {
                i = k;
                return octal_escape(i, 3);
            }
            // Takes at most two digits, and the braces keep a following digit out of the number:
            // \189 becomes \g{18} followed by a literal 9.
            size_t n = (k + 1 < p.size() && is_ascii_digit(p[k + 1])) ? 2 : 1;
            out += "\\g{";
            out.append(p.substr(k, n));
            out += '}';
            i = k + n;
            return true;
        }
        // Refusing the remaining ASCII letters keeps PCRE2's own escapes, such as \K or \R, from
        // gaining a meaning here. Without \K a match cannot have its start moved, which code that
        // subtracts start from end relies on.
        if (is_ascii_letter(c)) return bad();
        return copy();
    }

    // A valid quantifier at p[i] == '{': {n}, {n,}, {,n}, {n,m}. Answers the end (after '}').
    std::optional<size_t> quantifier(size_t i) const {
        // Anything between the braces that is not a count, as in a{x}, answers nullopt, and run
        // then writes the brace as a literal.
        size_t close = p.find('}', i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view body = p.substr(i + 1, close - i - 1);
        size_t comma = body.find(',');
        auto digits = [](std::string_view s) {
            for (char ch : s)
                if (!is_ascii_digit(ch)) return false;
            return true;
        };
        if (comma == std::string_view::npos) {
            if (body.empty() || !digits(body)) return std::nullopt;
        } else {
            std::string_view lo = body.substr(0, comma), hi = body.substr(comma + 1);
            if (!digits(lo) || !digits(hi) || (lo.empty() && hi.empty())) return std::nullopt;
        }
        return close + 1;
    }

    // "(?" followed by inline flags: refuse those Python reads differently from PCRE2.
    bool inline_flags(size_t i) {
        size_t j = i + 2;
        std::string letters;
        while (j < p.size() && (is_ascii_letter(p[j]) || p[j] == '-')) letters += p[j++];
        // Other constructs pass through untouched. For (?P<year> the letters read are "P" and the
        // next character is '<', so this is not a flag group.
        if (letters.empty() || j >= p.size() || (p[j] != ')' && p[j] != ':')) return true;
        if (letters.find('a') != std::string::npos) return fail("ASCII-only matching (?a) is not supported");
        if (letters.find('L') != std::string::npos) return fail("bad inline flag: cannot use 'L' flag with a str pattern");
        return true;
    }

    bool run() {
        // Leading inline flags apply to the whole pattern, as the flags argument does.
        if (p.size() > 2 && p[0] == '(' && p[1] == '?') {
            size_t j = 2;
            while (j < p.size() && is_ascii_letter(p[j])) {
                if (p[j] == 'm') multiline = true;
                if (p[j] == 'x') verbose = true;
                ++j;
            }
        }
        bool in_class = false;
        out.reserve(p.size() + 16);
        size_t i = 0;
        // Works byte by byte. That is sound for UTF-8, because the special characters are ASCII
        // and no byte of a longer sequence falls in that range.
        while (i < p.size()) {
            char c = p[i];
            if (c == '\\') {
                if (!escape(i, in_class)) return false;
                continue;
            }
            if (in_class) {
                // PCRE2 would read "[:alpha:]" inside a class as a POSIX class; escaping the
                // bracket makes it an ordinary member.
                if (c == '[') out += "\\[";
                else {
                    out += c;
                    if (c == ']') in_class = false;
                }
                ++i;
                continue;
            }
            switch (c) {
                case '[': {
                    out += '[';
                    ++i;
                    if (i < p.size() && p[i] == '^') out += p[i++];
                    // A ']' straight after the opening '[' or '[^' is a member, not the end: []a]
                    // becomes [\]a] and matches ']' or 'a'.
                    if (i < p.size() && p[i] == ']') {
                        out += "\\]";
                        ++i;
                    }
                    in_class = true;
                    continue;
                }
                case '{': {
                    if (auto end = quantifier(i)) {
                        std::string_view q = p.substr(i, *end - i);
                        // An omitted lower bound is written out as zero, so {,3} becomes {0,3}.
                        if (q.size() > 1 && q[1] == ',') {
                            out += "{0";
                            out.append(q.substr(1));
                        } else {
                            out.append(q);
                        }
                        i = *end;
                    } else {
                        out += "\\{";
                        ++i;
                    }
                    continue;
                }
                // A brace that closed a quantifier was consumed with it above, so one that arrives
                // here is literal.
                case '}': out += "\\}"; ++i; continue;
                case '$':
                    // In multiline mode PCRE2's '$' serves as it is. Otherwise the replacement
                    // matches at the end of the text or just before a final newline: in "abc\n" at
                    // offsets 3 and 4.
                    if (multiline) out += '$';
                    else out += "(?:\\z|(?=\\n\\z))";
                    ++i;
                    continue;
                case '(':
                    if (i + 1 < p.size() && p[i + 1] == '?' && !inline_flags(i)) return false;
                    out += c;
                    ++i;
                    continue;
                case '#':
                    // The comment is copied untranslated, so brackets or backslashes in it cannot
                    // upset the scan or raise an error. It ends at a line feed, the newline that
                    // the compile context sets for PCRE2.
                    if (verbose) {
                        size_t nl = p.find('\n', i);
                        size_t end = nl == std::string_view::npos ? p.size() : nl;
                        out.append(p.substr(i, end - i));
                        // a comment that runs to the end must not swallow the wrapper's ")"
                        if (nl == std::string_view::npos) out += '\n';
                        i = end;
                        continue;
                    }
                    break;
                default: break;
            }
            out += c;
            ++i;
        }
        return true;
    }
};

// ---------------------------------------------------------------- engine state per thread

struct EngineThread {
    pcre2_compile_context* ccontext = nullptr;
    pcre2_match_context* mcontext = nullptr;
    pcre2_jit_stack* jit_stack = nullptr;
    pcre2_match_data* data = nullptr;
    uint32_t data_pairs = 0;

    EngineThread() {
        ccontext = pcre2_compile_context_create(nullptr);
        // Fixes the newline to a line feed whatever PCRE2's build default is; '$', '^', the dot
        // and verbose comments depend on it.
        pcre2_set_newline(ccontext, PCRE2_NEWLINE_LF);
        mcontext = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(mcontext, kMatchLimit);
        // Starts at 32 KB and may grow to 1 MB. Creation answers null when JIT is not available,
        // and matching then goes on without this stack.
        jit_stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        // With a null callback, PCRE2 takes the last argument as the stack itself.
        if (jit_stack) pcre2_jit_stack_assign(mcontext, nullptr, jit_stack);
    }
    ~EngineThread() {
        pcre2_match_data_free(data);
        pcre2_jit_stack_free(jit_stack);
        pcre2_match_context_free(mcontext);
        pcre2_compile_context_free(ccontext);
    }
    // Grows to the largest number of pairs asked for and is then reused. The next run overwrites
    // its contents, so run_engine copies the offsets out before returning.
    pcre2_match_data* match_data(uint32_t pairs) {
        if (pairs > data_pairs) {
            pcre2_match_data_free(data);
            data = pcre2_match_data_create(pairs, nullptr);
            data_pairs = pairs;
        }
        return data;
    }
};

EngineThread& engine() {
    thread_local EngineThread t;
    return t;
}

// Flags are part of the key because the same text compiles to different programs under different
// flags.
struct CacheKey {
    std::string pattern;
    int64_t flags;
    bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
        return std::hash<std::string>()(k.pattern) ^ (std::hash<int64_t>()(k.flags) * 0x9E3779B97F4A7C15ull);
    }
};

// This thread's most recently used compiled patterns. A compiled pattern holds
// about 8 KB, so the cache keeps a bounded number and drops the least recently used.
class RegexCache {
public:
    std::optional<PyValue> find(const CacheKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        // splice relinks the node without copying or moving it, so the iterators stored in index_
        // stay valid.
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }
    // Expects a key that is not yet present, which holds because re_compile adds after a failed
    // find. A duplicate would leave index_ pointing at the older node.
    void add(CacheKey key, PyValue value) {
        order_.emplace_front(key, std::move(value));
        index_.emplace(std::move(key), order_.begin());
        if (order_.size() > kRegexCacheCapacity) {
            // The index entry has to go before the list node, because the key passed to erase
            // lives in that node. The 257th pattern pushes out the one used longest ago.
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }
    size_t size() const { return order_.size(); }

private:
    std::list<std::pair<CacheKey, PyValue>> order_;  // most recently used first
    std::unordered_map<CacheKey, std::list<std::pair<CacheKey, PyValue>>::iterator, CacheKeyHash> index_;
};

RegexCache& regex_cache() {
    thread_local RegexCache cache;
    return cache;
}

PyResult<pcre2_code*> compile_one(const std::string& text) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    // UCP makes \w, \d, \s and \b follow Unicode properties. ALT_CIRCUMFLEX lets a multiline '^'
    // match after a newline that ends the text, so in "a\n" it matches at offsets 0 and 2.
    // NEVER_BACKSLASH_C bars matching a single byte of a character.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &code, &offset,
                                   engine().ccontext);
    if (!re) return re_error(engine_message(code));
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);  // falls back to the interpreter when JIT is unavailable
    return re;
}

// One run of the engine. Answers the spans of the match, nullopt for no match, or an error.
// Unless the caller says an earlier run from offset 0 checked the subject, the engine
// checks that it is valid UTF-8 (the compiled match code must never see anything else).
PyResult<std::optional<std::vector<GroupSpan>>> run_engine(const pcre2_code* re, uint32_t groups,
                                                             std::string_view subject, size_t start,
                                                             uint32_t options, bool subject_checked = false) {
    EngineThread& e = engine();
    // One pair for the whole match and one for each group. With that much room a successful run
    // cannot return 0, PCRE2's sign for too few pairs.
    pcre2_match_data* md = e.match_data(groups + 1);
    if (subject_checked) options |= PCRE2_NO_UTF_CHECK;
    int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, options, md,
                         e.mcontext);
    if (rc == PCRE2_ERROR_NOMATCH) return std::optional<std::vector<GroupSpan>>();
    if (rc < 0) return re_error(engine_message(rc));
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    std::vector<GroupSpan> spans(groups + 1);
    for (uint32_t g = 0; g <= groups; ++g) {
        PCRE2_SIZE s = ov[2 * g], t = ov[2 * g + 1];
        // rc is one more than the highest group that matched. For (a)|(b), the text "a" gives rc
        // 2, so group 2 keeps its default span; the text "b" gives rc 3, and group 1 is skipped as
        // PCRE2_UNSET.
        if (g < static_cast<uint32_t>(rc) && s != PCRE2_UNSET) spans[g] = {true, s, t};
    }
    return std::optional<std::vector<GroupSpan>>(std::move(spans));
}

// Turns a character position into a byte offset: with "é1", position 1 is byte 2. Negative
// positions become 0 and those past the end become the size, so PCRE2 is not given a start beyond
// the text.
size_t char_to_byte(std::string_view s, int64_t pos) {
    if (pos <= 0) return 0;
    size_t i = 0;
    int64_t n = 0;
    while (i < s.size() && n < pos) {
        i += utf8_len(static_cast<unsigned char>(s[i]));
        ++n;
    }
    return std::min(i, s.size());
}

const PatternObj& pat_of(const PyValue& v) { return v.obj_as<PatternObj>(); }
const MatchObj& match_of(const PyValue& v) { return v.obj_as<MatchObj>(); }

PyResult<std::vector<std::vector<GroupSpan>>> find_all(const PatternObj& pat, std::string_view text) {
    std::vector<std::vector<GroupSpan>> found;
    size_t start = 0;
    std::optional<size_t> last_end;
    // Checking once suffices because the text does not change during the loop. Later runs skip the
    // check, which spares rescanning the text for each match.
    bool checked = false;  // the first run, from offset 0, checks the whole subject
    while (start <= text.size()) {
        QN_TRY(auto m, run_engine(pat.search_re, pat.group_count, text, start, 0, checked));
        checked = true;
        if (!m) break;
        GroupSpan whole = (*m)[0];
        bool empty = whole.start == whole.end;
        if (empty) {
            // Steps over a whole character, since a start inside a UTF-8 sequence would be invalid
            // for the unchecked runs. At the end of the text the extra 1 makes the loop condition
            // fail.
            start = whole.end < text.size() ? whole.end + utf8_len(static_cast<unsigned char>(text[whole.end]))
                                            : text.size() + 1;
            if (last_end && *last_end == whole.end) continue;
        } else {
            start = whole.end;
        }
        last_end = whole.end;
        found.push_back(std::move(*m));
    }
    return found;
}

PyValue group_text(std::string_view subject, const GroupSpan& s) {
    return s.participated ? str_value(subject.substr(s.start, s.end - s.start)) : PyValue::none();
}

// Resolves a group key to its number; nullopt for the Index error.
std::optional<uint32_t> group_index(const MatchObj& m, const PyValue& key) {
    const PatternObj& pat = m.pat();
    if (key.is(Kind::Str)) {
        for (const auto& [name, number] : pat.group_names)
            if (name == key.str()) return number;
        return std::nullopt;
    }
    if (key.is(Kind::Int) && key.as_int() >= 0 && key.as_int() <= static_cast<int64_t>(pat.group_count))
        return static_cast<uint32_t>(key.as_int());
    return std::nullopt;
}

// One piece of a parsed replacement template: literal text, or a group number.
struct TemplatePart {
    std::string text;
    int64_t group = -1;
};

PyResult<std::vector<TemplatePart>> parse_template(const PatternObj& pat, std::string_view t) {
    std::vector<TemplatePart> parts;
    std::string lit;
    // A moved-from string has an unspecified value, so clear is needed before lit collects the
    // next literal.
    auto flush = [&] {
        if (!lit.empty()) parts.push_back({std::move(lit), -1});
        lit.clear();
    };
    auto group = [&](int64_t g) -> PyResult<void> {
        if (g > static_cast<int64_t>(pat.group_count)) return re_error("invalid group reference " + std::to_string(g));
        // The pending literal must be stored before the group, or the pieces would change places
        // in the output.
        flush();
        parts.push_back({{}, g});
        return {};
    };
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (c != '\\' || i + 1 == t.size()) {
            lit += c;
            ++i;
            continue;
        }
        char d = t[i + 1];
        switch (d) {
            case '\\': lit += '\\'; i += 2; continue;
            case 'a': lit += '\a'; i += 2; continue;
            case 'f': lit += '\f'; i += 2; continue;
            case 'n': lit += '\n'; i += 2; continue;
            case 'r': lit += '\r'; i += 2; continue;
            case 't': lit += '\t'; i += 2; continue;
            case 'v': lit += '\v'; i += 2; continue;
            default: break;
        }
        if (is_ascii_digit(d)) {
            int64_t g = d - '0';
            i += 2;
            if (i < t.size() && is_ascii_digit(t[i])) g = g * 10 + (t[i++] - '0');
            QN_CHECK(group(g));
            continue;
        }
        if (d == 'g') {
            if (i + 2 < t.size() && t[i + 2] == '>') return re_error("missing <");
            size_t close = i + 3 <= t.size() ? t.find('>', i + 3) : std::string_view::npos;
            if (close == std::string_view::npos) return re_error("missing >");
            std::string_view name = t.substr(i + 3, close - i - 3);
            std::string_view digits = name;
            if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
            bool numeric = !digits.empty();
            for (char ch : digits) numeric = numeric && is_ascii_digit(ch);
            if (numeric) {
                int64_t g = 0;
                // Capping at 2^40 keeps a long run of digits from overflowing, and the result
                // still exceeds any 32-bit group count, so the range test below refuses it.
                for (char ch : digits) g = std::min<int64_t>(g * 10 + (ch - '0'), int64_t{1} << 40);
                if (g > static_cast<int64_t>(pat.group_count))
                    return re_error("invalid group reference " + std::string(digits));
                QN_CHECK(group(g));
            } else {
                std::optional<uint32_t> number;
                for (const auto& [n, num] : pat.group_names)
                    if (n == name) number = num;
                if (!number) return re_error("unknown group name '" + std::string(name) + "'");
                QN_CHECK(group(*number));
            }
            i = close + 1;
            continue;
        }
        if (is_ascii_letter(d)) return re_error("bad escape \\" + std::string(1, d));
        // Before a character that is not an ASCII letter or digit the backslash stays in the
        // output: \. gives both characters.
        lit += c;
        lit += d;
        i += 2;
    }
    flush();
    return parts;
}

// Called after integer_arg has refused the value. A big integer is a proper integer that does not
// fit, so it gets a different error from a wrong type.
PyError integer_arg_error(const PyValue& v) {
    if (v.is(Kind::BigInt)) return PyError::unsupported("an integer beyond 64 bits");
    return PyError::type("an integer is required");
}

std::optional<int64_t> integer_arg(const PyValue& v) {
    if (v.is(Kind::Int)) return v.as_int();
    if (v.is(Kind::Bool)) return v.as_bool() ? 1 : 0;
    return std::nullopt;
}

}  // namespace

int64_t re_char_index(std::string_view text, size_t byte) {
    int64_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
    // character.
    for (size_t i = 0; i < byte && i < text.size(); ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// ---------------------------------------------------------------- compile

PyResult<PyValue> re_compile(std::string_view pattern, int64_t flags) {
    auto& cache = regex_cache();
    CacheKey key{std::string(pattern), flags};
    // Looking up before the flag test is harmless, because an entry is added only after its flags
    // passed and its programs compiled.
    if (auto hit = cache.find(key)) return *hit;

    // Any bit outside the mask is refused outright instead of being ignored.
    if (flags & ~int64_t{0x5a}) return PyError::unsupported("re flags " + std::to_string(flags));
    std::string group;
    if (flags & kReIgnoreCase) group += 'i';
    if (flags & kReMultiline) group += 'm';
    if (flags & kReDotAll) group += 's';
    if (flags & kReVerbose) group += 'x';
    if (!group.empty()) group = "(?" + group + ")";

    Translator tr;
    tr.p = pattern;
    tr.multiline = (flags & kReMultiline) != 0;
    tr.verbose = (flags & kReVerbose) != 0;
    if (!tr.run()) return re_error(tr.error);
    const std::string& t = tr.out;

    auto* obj = new PatternObj();
    // The object is handed to a PyValue before anything can fail; the compile loop below may
    // return early and does not delete obj itself.
    PyValue value = PyValue::adopt(Kind::Pattern, obj);
    // The anchored forms keep \A and \z inside the pattern so that the engine backtracks to
    // satisfy them: a|ab must give up "a" to match "ab" in full. The (?:...) makes the anchors
    // cover each alternative and adds no group number, so numbering is the same in all four.
    const std::string texts[4] = {group + t, group + "\\A(?:" + t + ")", group + "\\A(?:" + t + ")\\z",
                                  group + "(?:" + t + ")\\z"};
    pcre2_code** slots[4] = {&obj->search_re, &obj->match_re, &obj->fullmatch_re, &obj->tail_re};
    for (int k = 0; k < 4; ++k) {
        QN_TRY(*slots[k], compile_one(texts[k]));
    }

    uint32_t count = 0, name_count = 0, entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(obj->search_re, PCRE2_INFO_CAPTURECOUNT, &count);
    pcre2_pattern_info(obj->search_re, PCRE2_INFO_NAMECOUNT, &name_count);
    pcre2_pattern_info(obj->search_re, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(obj->search_re, PCRE2_INFO_NAMETABLE, &table);
    obj->group_count = count;
    for (uint32_t k = 0; k < name_count; ++k) {
        PCRE2_SPTR entry = table + static_cast<size_t>(k) * entry_size;
        // An entry starts with the group number in two bytes, high byte first, followed by the
        // zero-terminated name. Bytes 1 and 4 mean group 260.
        uint32_t number = (static_cast<uint32_t>(entry[0]) << 8) | entry[1];
        obj->group_names.emplace_back(reinterpret_cast<const char*>(entry + 2), number);
    }
    // PCRE2 keeps its table in alphabetical order; sorting by number restores the order of the
    // groups in the pattern.
    std::sort(obj->group_names.begin(), obj->group_names.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    obj->pattern = std::string(pattern);
    obj->flags = flags;
    // Reached after full success, so a pattern that fails is translated again at the next call.
    cache.add(std::move(key), value);
    return value;
}

size_t re_cache_size() { return regex_cache().size(); }

// ---------------------------------------------------------------- matching

PyValue match_from_captures(const PyValue& pattern, const PyValue& subject, std::vector<GroupSpan> spans) {
    // Pattern and subject are kept with the spans because the spans are byte offsets into the
    // subject and group names are looked up in the pattern.
    auto* m = new MatchObj();
    m->pattern = pattern;
    m->subject = subject;
    m->spans = std::move(spans);
    return PyValue::adopt(Kind::Match, m);
}

PyResult<PyValue> re_match(const PyValue& pattern, std::string_view method, const PyValue& subject, int64_t pos) {
    const PatternObj& pat = pat_of(pattern);
    std::string_view text = subject.str();
    size_t start = char_to_byte(text, pos);
    const pcre2_code* re;
    uint32_t options = 0;
    // From the start, anchoring is compiled into the program, which lets JIT code run; PCRE2 does
    // not support PCRE2_ANCHORED as a match-time option in JIT code.
    if (start == 0) {
        re = method == "match" ? pat.match_re : method == "fullmatch" ? pat.fullmatch_re : pat.search_re;
    } else if (method == "fullmatch") {
        // From a later position \A would fail, as it means the start of the text and not pos. The
        // tail form has no \A, and the option ties the match to start. The text before pos stays
        // visible to lookbehind and \b.
        re = pat.tail_re;
        options = PCRE2_ANCHORED;
    } else {
        re = pat.search_re;
        if (method == "match") options = PCRE2_ANCHORED;  // only a match that starts at pos
    }
    QN_TRY(auto m, run_engine(re, pat.group_count, text, start, options));
    if (!m) return PyValue::none();
    return match_from_captures(pattern, subject, std::move(*m));
}

PyResult<std::vector<PyValue>> re_find_iter(const PyValue& pattern, const PyValue& subject) {
    // The whole subject is scanned before the first match is returned, so an engine error loses
    // the matches found before it.
    QN_TRY(auto all, find_all(pat_of(pattern), subject.str()));
    std::vector<PyValue> out;
    out.reserve(all.size());
    for (auto& spans : all) out.push_back(match_from_captures(pattern, subject, std::move(spans)));
    return out;
}

PyResult<PyValue> re_split(const PyValue& pattern, const PyValue& subject, int64_t maxsplit) {
    const PatternObj& pat = pat_of(pattern);
    std::string_view text = subject.str();
    QN_TRY(auto all, find_all(pat, text));
    std::vector<PyValue> items;
    size_t prev = 0;
    int64_t used = 0;
    for (const auto& spans : all) {
        // A limit of 0 means no limit. Splitting "a,b,c" at commas with limit 1 stops after one
        // match and gives "a" and "b,c".
        if (maxsplit >= 1 && used >= maxsplit) break;
        items.push_back(str_value(text.substr(prev, spans[0].start - prev)));
        // Groups are inserted between the pieces, with None for a group that took no part, so each
        // match used adds 1 + group_count items.
        for (uint32_t g = 1; g <= pat.group_count; ++g) items.push_back(group_text(text, spans[g]));
        prev = spans[0].end;
        ++used;
    }
    items.push_back(str_value(text.substr(prev)));
    return list_value(std::move(items));
}

PyResult<PyValue> re_sub(const PyValue& pattern, const PyValue& repl, const PyValue& subject) {
    const PatternObj& pat = pat_of(pattern);
    std::string_view text = subject.str();
    QN_TRY(auto all, find_all(pat, text));
    if (all.empty()) return subject;
    if (!repl.is(Kind::Str) && !repl.is(Kind::Function)) return PyError::type("repl must be a str or a function");
    std::vector<TemplatePart> parts;
    if (repl.is(Kind::Str)) {
        QN_TRY(parts, parse_template(pat, repl.str()));
    }
    std::string out;
    out.reserve(text.size());
    size_t prev = 0;
    for (auto& spans : all) {
        out.append(text.substr(prev, spans[0].start - prev));
        prev = spans[0].end;
        if (repl.is(Kind::Str)) {
            for (const auto& part : parts) {
                // A negative group marks literal text. A group that did not take part in this
                // match adds nothing.
                if (part.group < 0) out += part.text;
                else if (const GroupSpan& s = spans[static_cast<size_t>(part.group)]; s.participated)
                    out.append(text.substr(s.start, s.end - s.start));
            }
        } else {
            // Moves the spans away, so the text before the match and prev must be taken from them
            // first, as above. The function may itself use regular expressions: the matches were
            // copied out of the thread's match data before this loop.
            PyValue m = match_from_captures(pattern, subject, std::move(spans));
            QN_TRY(PyValue r, value_call(repl, m));
            out += value_to_string(r);
        }
    }
    out.append(text.substr(prev));
    return str_value(out);
}

// ---------------------------------------------------------------- methods

PyResult<PyValue> match_group(const PyValue& match, const PyValue& key) {
    const MatchObj& m = match_of(match);
    auto g = group_index(m, key);
    if (!g) return PyError::index();
    return group_text(m.subject.str(), m.spans[*g]);
}

PyResult<PyValue> match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args) {
    const MatchObj& m = match_of(match);
    std::string_view text = m.subject.str();
    if (name == "group") {
        if (args.empty()) return group_text(text, m.spans[0]);
        // One key answers the bare value, two or more a tuple; the first key that cannot be
        // resolved ends the call with its error.
        if (args.size() == 1) return match_group(match, args[0]);
        std::vector<PyValue> items;
        for (const PyValue& k : args) {
            QN_TRY(PyValue v, match_group(match, k));
            items.push_back(std::move(v));
        }
        return tuple_value(std::move(items));
    }
    if (name == "groups") {
        // The optional argument replaces None for groups that took no part.
        PyValue def = args.empty() ? PyValue::none() : args[0];
        std::vector<PyValue> items;
        for (size_t g = 1; g < m.spans.size(); ++g)
            items.push_back(m.spans[g].participated ? group_text(text, m.spans[g]) : def);
        return tuple_value(std::move(items));
    }
    if (name == "start" || name == "end" || name == "span") {
        std::optional<uint32_t> g = args.empty() ? std::optional<uint32_t>(0) : group_index(m, args[0]);
        if (!g) return PyError::index();
        const GroupSpan& s = m.spans[*g];
        int64_t a = s.participated ? re_char_index(text, s.start) : -1;
        // Counts the matched slice alone instead of starting again from the beginning of the text.
        // For "llo" in "héllo" the bytes are 3 to 6, so a is 2 and b is 2 + 3 = 5. A group that
        // took no part gives -1 for both.
        int64_t b = s.participated ? a + re_char_index(text.substr(s.start), s.end - s.start) : -1;
        if (name == "start") return PyValue::integer(a);
        if (name == "end") return PyValue::integer(b);
        return tuple_value({PyValue::integer(a), PyValue::integer(b)});
    }
    return PyError::unsupported("Match." + std::string(name));
}

PyResult<PyValue> pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args) {
    if (name == "search" || name == "match" || name == "split") {
        if (args.empty()) return PyError::type(std::string(name) + "()");
        if (!args[0].is(Kind::Str)) return PyError::type("a str is required");
        // The second argument is a start position for search and match but a limit for split. The
        // default 0 suits both: start at the beginning, or split without limit.
        int64_t n = 0;
        if (args.size() > 1) {
            auto v = integer_arg(args[1]);
            if (!v) return integer_arg_error(args[1]);
            n = *v;
        }
        if (name == "split") return re_split(pattern, args[0], n);
        return re_match(pattern, name, args[0], n);
    }
    if (name == "sub") {
        if (args.size() < 2) return PyError::type("sub()");
        if (!args[1].is(Kind::Str)) return PyError::type("a str is required");
        // The replacement comes first in the arguments and the subject second.
        return re_sub(pattern, args[0], args[1]);
    }
    return PyError::unsupported("re." + std::string(name));
}

// ---------------------------------------------------------------- repr hooks

std::string re_pattern_repr(const PyValue& v) { return "re.compile(" + str_repr(pat_of(v).pattern) + ")"; }

std::string re_match_repr(const PyValue& v) {
    const MatchObj& m = match_of(v);
    std::string_view text = m.subject.str();
    const GroupSpan& s = m.spans[0];
    int64_t a = 0, b = 0;
    std::string_view matched;
    if (s.participated) {
        // The printed span is in characters, like the one from match_method, while the matched
        // text is cut by byte offsets.
        a = re_char_index(text, s.start);
        b = a + re_char_index(text.substr(s.start), s.end - s.start);
        matched = text.substr(s.start, s.end - s.start);
    }
    return "<re.Match object; span=(" + std::to_string(a) + ", " + std::to_string(b) + "), match=" + str_repr(matched) +
           ">";
}

}  // namespace qn
