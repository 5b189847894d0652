// Regular expressions: translation of Python's syntax, matching, split, sub and match methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/iter.h"
#include "py/py.h"
#include "pyre.h"
#include "restrict_warning.h"
#include "tsv_table.h"

namespace qn {
namespace {

// A failure is recorded without ending the test, and a default PyValue is returned. The table test
// recognises that by is_none and goes on with the next row.
PyValue compile_ok(std::string_view pattern, int64_t flags = 0) {
    auto r = re_compile(pattern, flags);
    EXPECT_TRUE(r.ok()) << pattern << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : PyValue();
}

// Joins kind and message so that one string checks both. An error without a message leaves the
// colon at the end, as in "Index:".
std::string error_text(const PyError& e) { return std::string(error_kind_name(e.kind)) + ":" + e.message; }

// Each row holds the operation, pattern, flags, subject, an argument and the wanted text. The
// argument depends on the operation: the maxsplit for split, the replacement for sub, and the
// start position for the matching methods, whose name is the operation itself.
TEST(PyRe, AgreesWithPythonTable) {
    const auto table = testdata::read_tsv("pyre.tsv", testdata::Escapes::Backslash);
    ASSERT_FALSE(table.empty());
    int rows = 0;
    for (const testdata::TsvRow& c : table) {
        // Must come before the columns are read by index below, and it names the line of the table
        // that is malformed.
        ASSERT_EQ(c.size(), 6u) << "line " << c.line;
        ++rows;
        const std::string &op = c[0], &pattern = c[1], &want = c[5];
        PyValue pat = compile_ok(pattern, std::stoll(c[2]));
        // compile_ok has already reported the failure, so the row is left without a second,
        // misleading mismatch.
        if (pat.is_none()) continue;
        PyValue subject = str_value(c[3]);
        std::string got;
        if (op == "split") {
            auto r = re_split(pat, subject, std::stoll(c[4]));
            got = r.ok() ? value_repr(*r) : error_text(r.error());
        } else if (op == "sub") {
            auto r = re_sub(pat, str_value(c[4]), subject);
            got = r.ok() ? r->str() : error_text(r.error());
        } else {
            auto r = re_match(pat, op, subject, std::stoll(c[4]));
            // Each outcome becomes text: an error as kind and message, no match as None, and a
            // match as its span followed by its groups. For example (a)(b) on 'ab' gives "(0, 2)
            // ('a', 'b')".
            if (!r.ok()) got = error_text(r.error());
            else if (r->is_none()) got = "None";
            else got = value_repr(*match_method(*r, "span", {})) + " " + value_repr(*match_method(*r, "groups", {}));
        }
        EXPECT_EQ(got, want) << op << " /" << pattern << "/ flags " << c[2] << " on '" << c[3] << "' arg " << c[4];
    }
    // Guards against a table that was cut short, which would otherwise pass with hardly anything
    // tested.
    EXPECT_GT(rows, 150);
}

// The runtime's own rules where they differ from Python.
TEST(PyRe, OwnRules) {
    struct SubCase {
        const char* pattern;
        const char* repl;
        const char* subject;
        const char* want;
    };
    // Traced for x* on 'abxd': empty matches at 0 and 1 put a dash before a and b, the x at 2
    // becomes a dash, the empty match at 3 is skipped because the x ended there, d is copied, and
    // the end gives the last dash.
    const SubCase subs[] = {
        // an empty match that ends where the previous match ended is skipped
        {"x*", "-", "abxd", "-a-b-d-"},
        {"a*", "<\\0>", "baac", "<>b<aa>c<>"},
        // \0 is the whole match; a final lone backslash is copied
        {"b+", "[\\0]", "abbc", "a[bb]c"},
        {"b", "\\", "abc", "a\\c"},
        {"é", "\\g<0>\\g<0>", "aéb", "aééb"},
    };
    for (const SubCase& c : subs) {
        auto r = re_sub(compile_ok(c.pattern), str_value(c.repl), str_value(c.subject));
        ASSERT_TRUE(r.ok()) << c.pattern << " " << error_text(r.error());
        EXPECT_EQ(r->str(), c.want) << c.pattern << " -> " << c.repl;
    }
    auto parts = re_split(compile_ok("x*"), str_value("axbc"), 0);
    ASSERT_TRUE(parts.ok());
    // Splitting follows the same rule as sub: the empty match at 0 gives the leading '', the x
    // separates 'a', the empty match right behind it is skipped, and those at 3 and 4 cut off 'b'
    // and 'c' and leave the final ''.
    EXPECT_EQ(value_repr(*parts), "['', 'a', 'b', 'c', '']");
    // a negative maxsplit splits without limit
    auto all = re_split(compile_ok(","), str_value("a,b,c"), -1);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(value_repr(*all), "['a', 'b', 'c']");
}

TEST(PyRe, CompileErrors) {
    struct Case {
        const char* pattern;
        int64_t flags;
        const char* want;
    };
    // Unsupported flags have an error kind of their own, apart from re.error. An incomplete escape
    // is reported as far as it was read: \x4 keeps its one digit, while \x{41} stops at the brace
    // and gives \x. Octal \400 is 256, one more than the limit 0o377, which is 255.
    const Case cases[] = {
        {"abc\\", 0, "Other:re.error: bad escape (end of pattern)"},
        {"a", 32, "Unsupported:re flags 32"},
        {"a", 1, "Unsupported:re flags 1"},
        // PCRE2's own escapes are refused as Python refuses them
        {"\\h", 0, "Other:re.error: bad escape \\h"},
        {"\\R", 0, "Other:re.error: bad escape \\R"},
        {"\\Qa.b\\E", 0, "Other:re.error: bad escape \\Q"},
        {"\\p{L}", 0, "Other:re.error: bad escape \\p"},
        {"a\\Kb", 0, "Other:re.error: bad escape \\K"},
        {"\\G", 0, "Other:re.error: bad escape \\G"},
        {"[\\Z]", 0, "Other:re.error: bad escape \\Z"},
        {"[\\8]", 0, "Other:re.error: bad escape \\8"},
        {"\\x4", 0, "Other:re.error: incomplete escape \\x4"},
        {"\\x{41}", 0, "Other:re.error: incomplete escape \\x"},
        {"\\u12", 0, "Other:re.error: incomplete escape \\u12"},
        {"\\N{NO SUCH NAME}", 0, "Other:re.error: undefined character name 'NO SUCH NAME'"},
        {"\\N", 0, "Other:re.error: missing {"},
        {"\\400", 0, "Other:re.error: octal escape value \\400 outside of range 0-0o377"},
        {"(?a)\\w", 0, "Other:re.error: ASCII-only matching (?a) is not supported"},
    };
    for (const Case& c : cases) {
        auto r = re_compile(c.pattern, c.flags);
        ASSERT_FALSE(r.ok()) << c.pattern;
        EXPECT_EQ(error_text(r.error()), c.want) << c.pattern;
    }
    // the engine's own description of what it refuses
    for (const char* bad : {"(a", "a)", "*a", "\\2(a)"}) {
        auto r = re_compile(bad, 0);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().kind, ErrorKind::Other);
        // rfind with start 0 tests for a prefix. The rest is the engine's own wording, so these
        // patterns do not pin it.
        EXPECT_EQ(r.error().message.rfind("re.error: ", 0), 0u) << r.error().message;
    }
}

// A run of 40 a's can be divided among the repeated groups in 2^39 ways, and the b makes each of
// them fail at $. The search has to be given up, and that must come out as an error: None would
// claim that there is no match when this was not established.
TEST(PyRe, CatastrophicBacktrackingIsAnError) {
    PyValue pat = compile_ok("(a+)+$");
    auto r = re_match(pat, "search", str_value(std::string(40, 'a') + "b"), 0);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Other);
    EXPECT_EQ(r.error().message.rfind("re.error: ", 0), 0u);
    auto s = re_sub(pat, str_value("x"), str_value(std::string(40, 'a') + "b"));
    // The same holds for sub, which must not return the subject unchanged as if nothing had
    // matched.
    EXPECT_FALSE(s.ok());
}

// Compares object identity, not behaviour: the same text and flags must give the same compiled
// object, while other flags need another entry, since flags change what the pattern means.
TEST(PyRe, CacheSharesCompiledPatterns) {
    PyValue a = compile_ok("k(\\d+)"), b = compile_ok("k(\\d+)"), c = compile_ok("k(\\d+)", 2);
    EXPECT_EQ(a.object(), b.object());
    EXPECT_NE(a.object(), c.object());
    EXPECT_FALSE(re_compile("(", 0).ok());
    EXPECT_FALSE(re_compile("(", 0).ok());  // failures are not cached, and fail again
}

QN_RESTRICT_WARNING_OFF
TEST(PyRe, CacheKeepsTheMostRecentlyUsedPatternsOnly) {
    PyValue kept = compile_ok("kept(\\d)");
    for (int i = 0; i < 2000; ++i) {
        compile_ok("p" + std::to_string(i));
        // Looks up the kept pattern after every hundred new ones. That is well inside a cache of
        // up to 256 entries, so eviction by last use spares it, whereas eviction by age of
        // insertion would drop it and yield a different object.
        if (i % 100 == 0) { EXPECT_EQ(compile_ok("kept(\\d)").object(), kept.object()) << i; }
    }
    // The loop and the kept pattern make 2001 distinct entries, so this bound proves that old ones
    // are dropped.
    EXPECT_LE(re_cache_size(), 256u);
    // The lower bound rules out a cache that empties itself, or nearly so, when it is full.
    EXPECT_GE(re_cache_size(), 100u);
    // A pattern dropped from the cache compiles afresh and still works.
    PyValue again = compile_ok("p0");
    auto m = re_match(again, "fullmatch", str_value("p0"), 0);
    ASSERT_TRUE(m.ok());
    EXPECT_FALSE(m->is_none());
}
QN_RESTRICT_WARNING_ON

// A str made from bytes that are not UTF-8 is refused by the engine, never matched
// by code that assumes UTF-8: an error, not a crash or a read past the text.
TEST(PyRe, SubjectThatIsNotUtf8IsAnError) {
    // Among the faults are the byte ff, which does not occur in UTF-8, a five-byte form starting
    // with f8, a lead byte c3 cut off at the end of the text, and ed a0 80, which would encode the
    // surrogate U+D800.
    const std::string subjects[] = {"\xff\x03", "x\xffx", "sin(\xff)", "\xf8\x88\x80\x80\x80", "ok \xc3", "\xed\xa0\x80",
                                  "[\\o]x\x02]\xff"};
    // The patterns include ones that could succeed before reaching the bad byte: x matches at the
    // start of "x\xffx", yet the whole subject must be refused.
    for (const char* pattern : {"\\s", "[^\\W\\d]+", "x", "(?<=a)b"}) {
        PyValue pat = compile_ok(pattern);
        for (const std::string& s : subjects) {
            PyValue subject = str_value(s);
            for (const char* method : {"match", "search", "fullmatch"}) {
                auto r = re_match(pat, method, subject, 0);
                ASSERT_FALSE(r.ok()) << pattern << " " << method;
                EXPECT_EQ(r.error().message.rfind("re.error: UTF-8 error", 0), 0u) << r.error().message;
            }
            // Iteration, split and sub are checked separately, because each could reach the engine
            // by its own path and skip the check on the text.
            EXPECT_FALSE(re_find_iter(pat, subject).ok());
            EXPECT_FALSE(re_split(pat, subject, 0).ok());
            EXPECT_FALSE(re_sub(pat, str_value("-"), subject).ok());
        }
    }
    // Valid text after a valid prefix is still matched from a later position.
    PyValue pat = compile_ok("\\w+");
    // The start position counts characters: 1 is just after the é. Taken as a byte offset it would
    // fall inside that two-byte character.
    auto r = re_match(pat, "search", str_value("é ab"), 1);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->is_none());
}

// Templates are checked when the first match needs them, so each bad one is tried on a subject
// with a match and on one without.
TEST(PyRe, SubReplacements) {
    // There are two groups, d and an optional one, which makes \3 the first invalid number.
    PyValue pat = compile_ok("(?P<d>\\d)(x)?");
    struct Case {
        const char* repl;
        const char* want;
    };
    const Case errors[] = {
        {"\\q", "Other:re.error: bad escape \\q"},
        {"\\b", "Other:re.error: bad escape \\b"},
        {"\\3", "Other:re.error: invalid group reference 3"},
        {"\\g<9>", "Other:re.error: invalid group reference 9"},
        {"\\g<nosuch>", "Other:re.error: unknown group name 'nosuch'"},
        {"\\g<d", "Other:re.error: missing >"},
        {"\\g>", "Other:re.error: missing <"},
    };
    for (const Case& c : errors) {
        auto r = re_sub(pat, str_value(c.repl), str_value("a1b"));
        ASSERT_FALSE(r.ok()) << c.repl;
        EXPECT_EQ(error_text(r.error()), c.want) << c.repl;
        // without a match the template is never read
        auto unchanged = re_sub(pat, str_value(c.repl), str_value("none"));
        ASSERT_TRUE(unchanged.ok());
        EXPECT_EQ(unchanged->str(), "none");
    }
    auto bad_repl = re_sub(pat, PyValue::integer(5), str_value("a1"));
    ASSERT_FALSE(bad_repl.ok());
    EXPECT_EQ(bad_repl.error(), PyError::type("repl must be a str or a function"));
    // A replacement of the wrong type follows the same rule as a bad template: with no digit in
    // the subject it goes unnoticed and the text comes back as it was.
    EXPECT_EQ(re_sub(pat, PyValue::integer(5), str_value("abc"))->str(), "abc");
    // a group that did not take part gives the empty text
    EXPECT_EQ(re_sub(pat, str_value("<\\2|\\g<d>>"), str_value("1x2"))->str(), "<x|1><|2>");
}

// A replacement function whose behaviour the test can switch. A set `fail` wins over `result`;
// while `result` is None the call answers with the matched text, and otherwise with `result`.
struct Callback final : PyCallable {
    PyValue result;
    bool fail = false;
    int calls = 0;
    PyResult<PyValue> call(std::span<const PyValue> args) override {
        ++calls;
        if (fail) return PyError::value("boom");
        // args[0] is the match object that sub passes in, so the call needs at least one argument.
        if (result.is_none()) return match_method(args[0], "group", {});
        return result;
    }
};

TEST(PyRe, SubWithFunction) {
    PyValue pat = compile_ok("\\d+");
    // The raw pointer is kept beside the function value so that the test can alter the callable
    // between two calls; f has to stay alive as long as cb is used.
    auto* cb = new Callback();
    cb->result = PyValue::integer(5);
    PyValue f = function_value(cb);
    // An integer is accepted from the function and inserted as its text, although the same integer
    // given directly as the replacement is a type error.
    EXPECT_EQ(re_sub(pat, f, str_value("a1b22"))->str(), "a5b5");
    cb->fail = true;
    auto r = re_sub(pat, f, str_value("a1b22"));
    ASSERT_FALSE(r.ok());
    // The function's own error is passed on as it is, without a re.error prefix and without a
    // partly replaced text.
    EXPECT_EQ(r.error(), PyError::value("boom"));
}

TEST(PyRe, MatchMethods) {
    PyValue pat = compile_ok("(?P<word>\\w+)-(x)?(\\d)");
    // The match covers characters 3 to 8, which are bytes 4 to 11, because ç and both é take two
    // bytes each. Any mix-up of the two counts shows in the positions below.
    auto m = re_match(pat, "search", str_value("ça été-7 !"), 0);
    ASSERT_TRUE(m.ok() && m->is(Kind::Match));
    const PyValue& match = *m;
    // Returns the repr or the error text, so values and failures can be compared in one line; this
    // is why expected strings carry quotes.
    auto call = [&](std::string_view name, std::vector<PyValue> args) {
        auto r = match_method(match, name, args);
        return r.ok() ? value_repr(*r) : error_text(r.error());
    };
    EXPECT_EQ(call("group", {}), "'été-7'");
    EXPECT_EQ(call("group", {PyValue::integer(0)}), "'été-7'");
    EXPECT_EQ(call("group", {str_value("word")}), "'été'");
    // Group 2 is the optional x, which took no part. That is None here and the position -1 further
    // down, not an index error.
    EXPECT_EQ(call("group", {PyValue::integer(2)}), "None");
    EXPECT_EQ(call("group", {PyValue::integer(1), PyValue::integer(3)}), "('été', '7')");
    EXPECT_EQ(call("groups", {}), "('été', None, '7')");
    EXPECT_EQ(call("groups", {str_value("-")}), "('été', '-', '7')");
    // positions count characters, not bytes
    EXPECT_EQ(call("start", {}), "3");
    EXPECT_EQ(call("end", {}), "8");
    EXPECT_EQ(call("span", {str_value("word")}), "(3, 6)");
    EXPECT_EQ(call("span", {PyValue::integer(2)}), "(-1, -1)");
    EXPECT_EQ(call("start", {PyValue::integer(2)}), "-1");
    // The pattern has three groups, so 4 is the first number out of range. True and 1.0 are not
    // taken for group 1, and a negative number does not count from the end.
    for (const PyValue& key : {str_value("nosuch"), PyValue::boolean(true), PyValue::integer(4), PyValue::integer(-1),
                               PyValue::floating(1.0)})
        EXPECT_EQ(call("group", {key}), "Index:") << value_repr(key);
    // One bad key fails the whole call, even when the keys before it are valid.
    EXPECT_EQ(call("group", {PyValue::integer(1), PyValue::integer(9)}), "Index:");
    EXPECT_EQ(call("string", {}), "Unsupported:Match.string");
    EXPECT_EQ(value_repr(match), "<re.Match object; span=(3, 8), match='été-7'>");
    // The repr doubles each backslash of the pattern, and the C++ literal doubles them again,
    // which gives four for one.
    EXPECT_EQ(value_repr(pat), "re.compile('(?P<word>\\\\w+)-(x)?(\\\\d)')");
    EXPECT_EQ(match_group(match, str_value("word"))->str(), "été");
    // a pattern without named groups knows no name
    auto plain = re_match(compile_ok("a"), "match", str_value("a"), 0);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(match_group(*plain, str_value("word")).error(), PyError::index());
}

// This entry takes a method name and a list of arguments, and so has to check their number and
// types itself before it matches anything.
TEST(PyRe, PatternMethodsThroughDispatcherEntry) {
    PyValue pat = compile_ok("b");
    auto call = [&](std::string_view name, std::vector<PyValue> args) {
        auto r = pattern_method(pat, name, args);
        return r.ok() ? value_repr(*r) : error_text(r.error());
    };
    EXPECT_EQ(call("search", {str_value("abc")}), "<re.Match object; span=(1, 2), match='b'>");
    EXPECT_EQ(call("match", {str_value("abc")}), "None");
    // True is accepted as the position 1, unlike in Match.group, where it is no valid key.
    // Matching then starts at the b, which is why this succeeds while the line above gives None.
    EXPECT_EQ(call("match", {str_value("abc"), PyValue::boolean(true)}), "<re.Match object; span=(1, 2), match='b'>");
    EXPECT_EQ(call("split", {str_value("abcbd"), PyValue::integer(1)}), "['a', 'cbd']");
    // The replacement comes before the subject, and the last argument limits the count: the second
    // b stays.
    EXPECT_EQ(call("sub", {str_value("X"), str_value("abcb"), PyValue::integer(1)}), "'aXcX'");
    EXPECT_EQ(call("search", {}), "Type:search()");
    EXPECT_EQ(call("split", {}), "Type:split()");
    EXPECT_EQ(call("sub", {str_value("X")}), "Type:sub()");
    EXPECT_EQ(call("search", {PyValue::integer(1)}), "Type:a str is required");
    EXPECT_EQ(call("sub", {str_value("X"), PyValue::integer(1)}), "Type:a str is required");
    EXPECT_EQ(call("search", {str_value("b"), PyValue::floating(1.0)}), "Type:an integer is required");
    // 2^70 is an integer but does not fit in 64 bits, so the answer is Unsupported and not the
    // type error that a float gets.
    EXPECT_EQ(call("search", {str_value("b"), int_from_bigint(mpz_class(1) << 70)}),
              "Unsupported:an integer beyond 64 bits");
    // Refused through this entry although re_match itself accepts "fullmatch".
    EXPECT_EQ(call("fullmatch", {str_value("b")}), "Unsupported:re.fullmatch");
    EXPECT_EQ(call("findall", {str_value("b")}), "Unsupported:re.findall");
}

TEST(PyRe, FindIter) {
    PyValue pat = compile_ok("\\d+");
    auto all = re_find_iter(pat, str_value("a1bé22c333"));
    ASSERT_TRUE(all.ok());
    // Asserted before the indexing below, which needs at least two matches.
    ASSERT_EQ(all->size(), 3u);
    // The span counts characters: the é before 22 is one position, so the match starts at 4, where
    // a byte count would say 5.
    EXPECT_EQ(value_repr((*all)[1]), "<re.Match object; span=(4, 6), match='22'>");
}

}  // namespace
}  // namespace qn
