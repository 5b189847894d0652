// Python's re module over PCRE2: re.Pattern and re.Match values, compile with
// a per-thread cache, match / search / fullmatch, split, sub and the methods of
// a match.
//
// Patterns are translated from Python's syntax before PCRE2 sees them: escapes
// that PCRE2 reads otherwise get Python's meaning (\v, \xhh, \uXXXX, \U, \N{...},
// octal and group references) or Python's refusal (\h, \R, \Q, \p, \K, \G, ...).
// Positions handed to callers count code points; spans are kept in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/value.h"

struct pcre2_real_code_8;

namespace qn {

// Python's flag values: re.IGNORECASE, re.MULTILINE, re.DOTALL, re.VERBOSE.
inline constexpr int64_t kReIgnoreCase = 2;
inline constexpr int64_t kReMultiline = 8;
inline constexpr int64_t kReDotAll = 16;
inline constexpr int64_t kReVerbose = 64;

// The compiled pattern behind a re.Pattern value; immutable once built.
struct PatternObj final : PyObject {
    pcre2_real_code_8* search_re = nullptr;     // flag group + translation
    pcre2_real_code_8* match_re = nullptr;      // \A(?:...)
    pcre2_real_code_8* fullmatch_re = nullptr;  // \A(?:...)\z
    pcre2_real_code_8* tail_re = nullptr;       // (?:...)\z, for fullmatch from a later position
    std::vector<std::pair<std::string, uint32_t>> group_names;  // named groups, in group order
    std::string pattern;
    int64_t flags = 0;
    uint32_t group_count = 0;  // capturing groups, group 0 not counted

    ~PatternObj() override;
};
using CompiledPattern = PatternObj;

// One group of a match: byte offsets into the subject's UTF-8 text.
struct GroupSpan {
    bool participated = false;
    size_t start = 0;
    size_t end = 0;
};

// The record behind a re.Match value.
struct MatchObj final : PyObject {
    PyValue pattern;  // the re.Pattern (group names and count)
    PyValue subject;  // the str that was searched (shared)
    std::vector<GroupSpan> spans;  // group 0 .. group count

    const PatternObj& pat() const { return pattern.obj_as<PatternObj>(); }
};

// Compiles (or finds in this thread's cache) a pattern; answers a re.Pattern value.
// Errors: Unsupported "re flags {}"; Other "re.error: {}".
PyResult<PyValue> re_compile(std::string_view pattern, int64_t flags);
// How many compiled patterns this thread's cache holds (at most a few hundred, the
// most recently used).
size_t re_cache_size();

// "match", "search" or "fullmatch" of a str subject from character position pos.
// Answers a re.Match value or None; Other "re.error: {}" when the engine fails.
PyResult<PyValue> re_match(const PyValue& pattern, std::string_view method, const PyValue& subject, int64_t pos);

// Every match, leftmost first and non-overlapping; an empty match that ends where the
// previous match ended is not reported.
PyResult<std::vector<PyValue>> re_find_iter(const PyValue& pattern, const PyValue& subject);

// Pattern.split: a list of str (and group values, None for a group that did not take part).
PyResult<PyValue> re_split(const PyValue& pattern, const PyValue& subject, int64_t maxsplit);

// Pattern.sub with a str template or a function; every match is replaced.
PyResult<PyValue> re_sub(const PyValue& pattern, const PyValue& repl, const PyValue& subject);

// The methods of a match: group, groups, start, end, span.
PyResult<PyValue> match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args);

// The text of one group by number or name; None when it did not take part; Index error otherwise.
PyResult<PyValue> match_group(const PyValue& match, const PyValue& key);

// A re.Match value from the spans of one match.
PyValue match_from_captures(const PyValue& pattern, const PyValue& subject, std::vector<GroupSpan> spans);

// The methods of a pattern as the method dispatcher offers them: search, match, split, sub,
// including their argument errors.
PyResult<PyValue> pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args);

// Number of code points before byte offset `byte` of a UTF-8 text.
int64_t re_char_index(std::string_view text, size_t byte);

}  // namespace qn
