/*
 * Pins down the JSON reader, the Json value type, the compact and pretty writers and the number
 * helpers by exact results. Most cases feed a text through parse_ok or parse_error, which wrap
 * qn::json_parse and record a test failure when the outcome is the wrong one, then compare the
 * value, the written text or the full message. Numbers are held as their source text, so many
 * checks compare spelling as well as value. The last test applies a repeatable pseudo-random
 * series of edits and checks that whatever still parses survives a write and a second parse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json.h"

using qn::Json;
using qn::JsonKind;

namespace {

// EXPECT is used because ASSERT can only return from a void function. After a failed parse the
// caller gets a null Json, so its later checks run on null instead of dereferencing an error
// result.
Json parse_ok(std::string_view text) {
    auto r = qn::json_parse(text);
    EXPECT_TRUE(r.ok()) << text << " -> " << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : Json();
}

// An accepted text yields an empty string, which matches none of the expected messages, so the
// caller's comparison fails as well.
std::string parse_error(std::string_view text) {
    auto r = qn::json_parse(text);
    EXPECT_FALSE(r.ok()) << "accepted: " << text;
    return r.ok() ? std::string() : r.error().message;
}

}  // namespace

TEST(Json, ReadsEveryKind) {
    Json v = parse_ok(R"( {"a": null, "b": true, "c": false, "d": -12.5e+3, "e": "x", "f": [1, [2]], "g": {}} )");
    ASSERT_TRUE(v.is_object());
    EXPECT_TRUE(v["a"].is_null());
    EXPECT_TRUE(v["b"].as_bool());
    EXPECT_TRUE(v["c"].is_bool());
    EXPECT_FALSE(v["c"].as_bool());
    EXPECT_EQ(v["d"].kind(), JsonKind::Number);
    EXPECT_EQ(v["d"].text(), "-12.5e+3");
    EXPECT_EQ(v["e"].text(), "x");
    EXPECT_EQ(v["f"].size(), 2u);
    // Element 1 of "f" is the inner list [2], and element 0 of that is the number 2.
    EXPECT_EQ(v["f"][1][0].text(), "2");
    EXPECT_TRUE(v["g"].is_object());
    EXPECT_EQ(v["g"].size(), 0u);
    // Absent members and out-of-range elements read as null, never crash.
    EXPECT_TRUE(v["zz"].is_null());
    EXPECT_TRUE(v["f"][7].is_null());
    // "e" is a string, and looking up a member on a non-object also gives null.
    EXPECT_TRUE(v["e"]["x"].is_null());
    // Indexing cannot tell an absent member from one stored as null, as "a" is here. find can,
    // because it returns a null pointer only for the absent one.
    EXPECT_EQ(v.find("zz"), nullptr);
}

TEST(Json, ObjectsKeepMemberOrderAndDuplicates) {
    Json v = parse_ok(R"({"z": 1, "a": 2, "m": 3, "a": 4})");
    // Parsing does not merge the two "a" members: both stay in the list at their source positions,
    // 1 and 3.
    ASSERT_EQ(v.members().size(), 4u);
    EXPECT_EQ(v.members()[0].key, "z");
    EXPECT_EQ(v.members()[1].key, "a");
    EXPECT_EQ(v.members()[3].key, "a");
    EXPECT_EQ(v["a"].text(), "4");  // the last one wins for lookups
    // The pointer is checked with ASSERT first because the next line dereferences it.
    ASSERT_NE(v.duplicate_key(), nullptr);
    EXPECT_EQ(*v.duplicate_key(), "a");
    // The writer emits the stored list as it stands, duplicates included, and adds no spaces.
    EXPECT_EQ(qn::json_write(v), R"({"z":1,"a":2,"m":3,"a":4})");
    EXPECT_EQ(parse_ok(R"({"a": {"x": 1, "x": 2}})").duplicate_key(), nullptr);  // only its own members
}

TEST(Json, NumbersKeepTheirText) {
    // Several of these would change if they went through a machine number: 1E400 is past the range
    // of double, the 30-digit integer is past 64 bits, and 0.10 would lose its last zero.
    for (const char* t : {"0", "-0", "7", "7.0", "7e0", "1E400", "-1e-400", "123456789012345678901234567890", "0.10",
                          "2.5E-3", "-0.0"}) {
        Json v = parse_ok(t);
        ASSERT_TRUE(v.is_number()) << t;
        EXPECT_EQ(v.text(), t);
        EXPECT_EQ(qn::json_write(v), t);
    }
}

TEST(Json, NumberConversions) {
    struct Case {
        const char* text;
        // Empty when the text is not a plain integer that fits in int64_t. 7.0 is whole in value
        // but still has no integer reading.
        std::optional<int64_t> i;
        double d;
    };
    // The exponent combines with the position of the point before range is judged. 123.456e307 is
    // 1.23456e309 and overflows to infinity, while 123.456e306 is 1.23456e308 and fits. In the
    // same way 100000000000000000000e-30 is 1e-10, and 0.0000000001e-320 is 1e-330, which
    // underflows to zero.
    const Case cases[] = {
        {"7", 7, 7.0},
        {"-0", 0, -0.0},
        {"7.0", std::nullopt, 7.0},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"1e400", std::nullopt, HUGE_VAL},
        {"-1e400", std::nullopt, -HUGE_VAL},
        {"1e-400", std::nullopt, 0.0},
        {"-1e-400", std::nullopt, -0.0},
        {"0.0000000001e-320", std::nullopt, 0.0},
        {"100000000000000000000e-30", std::nullopt, 1e-10},
        {"123.456e307", std::nullopt, HUGE_VAL}, {"123.456e306", std::nullopt, 123.456e306},
        {"0.001e-305", std::nullopt, 1e-308},
        {"5e-324", std::nullopt, 5e-324},
        {"0.1", std::nullopt, 0.1},
    };
    for (const Case& c : cases) {
        Json v = parse_ok(c.text);
        EXPECT_EQ(v.number_as_int64(), c.i) << c.text;
        auto d = v.number_as_double();
        // Overflow and underflow still produce a value, infinity or a signed zero, so an empty
        // result here is a failure.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.d) << c.text;
        // -0.0 == 0.0 is true, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(*d), std::signbit(c.d)) << c.text;
    }
    // A string whose content looks like a number is not converted.
    EXPECT_EQ(Json::string("7").number_as_int64(), std::nullopt);
    EXPECT_EQ(Json::string("7").number_as_double(), std::nullopt);
    // This is the largest uint64_t, twice INT64_MAX plus one, so it is readable only through the
    // unsigned conversion.
    EXPECT_EQ(parse_ok("18446744073709551615").number_as_uint64(), UINT64_MAX);
    EXPECT_EQ(parse_ok("-1").number_as_uint64(), std::nullopt);
}

TEST(Json, StringEscapesAndSurrogatePairs) {
    EXPECT_EQ(parse_ok(R"("a\"b\\c\/d\b\f\n\r\t")").text(), "a\"b\\c/d\b\f\n\r\t");
    // One, two and three UTF-8 bytes come out of these escapes, and hex digits are accepted in
    // either case.
    EXPECT_EQ(parse_ok(R"("\u0041\u00e9\u20AC")").text(), "A\xC3\xA9\xE2\x82\xAC");
    // The pair combines as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) = 0x1F600,
    // written as four bytes.
    EXPECT_EQ(parse_ok(R"("\ud83d\ude00")").text(), "\xF0\x9F\x98\x80");  // U+1F600
    EXPECT_EQ(parse_ok(R"("\uDBFF\uDFFF")").text(), "\xF4\x8F\xBF\xBF");  // U+10FFFF
    // The expected string needs an explicit length, since a literal would end at the zero byte and
    // compare as empty.
    EXPECT_EQ(parse_ok(R"("\u0000")").text(), std::string(1, '\0'));
    // The literal is split before the C because a \x escape takes in as many hex digits as follow
    // it.
    EXPECT_EQ(parse_ok("\"\xC2\xB0" "C \xCE\xA9\"").text(), "\xC2\xB0" "C \xCE\xA9");  // raw UTF-8 passes
}

TEST(Json, MalformedTextsGiveLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"True", "expected value at line 1 column 1"},
        {"[1, 2", "EOF while parsing a list at line 1 column 5"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{a:1}", "key must be a string at line 1 column 2"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"{\n  \"a\": 1,\n  \"b\": x\n}", "expected value at line 3 column 8"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e3", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {".5", "expected value at line 1 column 1"},
        {"+1", "expected value at line 1 column 1"},
        {"NaN", "expected value at line 1 column 1"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\udc00\"", "lone trailing surrogate in hex escape at line 1 column 7"},
        {"\"\xFF\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xC0\xAF\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xED\xA0\x80\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xE2\x82\"", "invalid UTF-8 at line 1 column 2"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"\"\xC3\xA9\" x", "trailing characters at line 1 column 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_error(c.text), c.message) << c.text;
}

TEST(Json, NestingDepthIsBounded) {
    // Builds n openers followed by n closers, so n is exactly the nesting depth.
    auto nest = [](size_t n, char open, char close) { return std::string(n, open) + std::string(n, close); };
    EXPECT_TRUE(qn::json_parse(nest(qn::kJsonMaxDepth, '[', ']')).ok());
    // The limit itself is allowed. One level more fails at the opener that crosses it, which on a
    // single line is column kJsonMaxDepth + 1.
    EXPECT_EQ(parse_error(nest(qn::kJsonMaxDepth + 1, '[', ']')),
              "recursion limit exceeded at line 1 column " + std::to_string(qn::kJsonMaxDepth + 1));
    std::string objs;
    // Objects count towards the depth too. The check relies on kJsonMaxDepth being below 200.
    for (size_t k = 0; k < 200; ++k) objs += "{\"a\":";
    objs += "1" + std::string(200, '}');
    EXPECT_NE(parse_error(objs).find("recursion limit exceeded"), std::string::npos);
    // Deep but unterminated input fails without running away.
    EXPECT_NE(parse_error(std::string(100000, '[')).find("recursion limit exceeded"), std::string::npos);
    // The optional second argument replaces the default limit: depth 3 passes under 3, depth 4
    // does not.
    EXPECT_TRUE(qn::json_parse(nest(3, '[', ']'), 3).ok());
    EXPECT_FALSE(qn::json_parse(nest(4, '[', ']'), 3).ok());
}

TEST(Json, WriterEscapesAndRoundTrips) {
    Json v = Json::object({{"q", Json::string("say \"hi\"\\ \n\t\x01\x1f/\xC2\xB0")},
                           {"n", Json::number_text("1E400")},
                           {"l", Json::array({Json(), Json::boolean(true), Json::integer(-5)})},
                           {"e", Json::object()}});
    std::string text = qn::json_write(v);
    EXPECT_EQ(text, "{\"q\":\"say \\\"hi\\\"\\\\ \\n\\t\\u0001\\u001f/\xC2\xB0\",\"n\":1E400,\"l\":[null,true,-5],\"e\":{}}");
    EXPECT_EQ(parse_ok(text), v);
    // DEL (0x7f) is above the control range that JSON requires to be escaped, so it is written
    // raw.
    EXPECT_EQ(qn::json_quote(std::string("\b\f\r\x7f", 4)), "\"\\b\\f\\r\x7f\"");
}

TEST(Json, PrettyPrinter) {
    Json v = parse_ok(R"({"a":[1,{"b":null}],"c":{},"d":[]})");
    // Nesting indents by two spaces, empty containers stay on one line, and no newline follows the
    // last bracket.
    EXPECT_EQ(qn::json_pretty(v),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {},\n  \"d\": []\n}");
    EXPECT_EQ(parse_ok(qn::json_pretty(v)), v);
    EXPECT_EQ(qn::json_pretty(Json::string("x")), "\"x\"");
}

TEST(Json, Builders) {
    // A default Json is null. The first set turns it into an object, and push_back below turns
    // another into an array.
    Json o;
    o.set("a", Json::integer(1));
    o.set("b", Json::integer(2));
    o.set("a", Json::integer(3));  // replaces in place
    // append does not look for an existing key, so "b" appears twice, unlike with set.
    o.append("b", Json::integer(4));
    EXPECT_EQ(qn::json_write(o), R"({"a":3,"b":2,"b":4})");
    Json arr;
    arr.push_back(Json::string("x"));
    EXPECT_EQ(qn::json_write(arr), R"(["x"])");
    EXPECT_EQ(qn::json_write(Json::uinteger(UINT64_MAX)), "18446744073709551615");
    EXPECT_EQ(qn::json_write(Json::integer(INT64_MIN)), "-9223372036854775808");
    // JSON has no spelling for NaN or infinity, so the builder yields null.
    EXPECT_TRUE(Json::number(NAN).is_null());
    EXPECT_TRUE(Json::number(-HUGE_VAL).is_null());
    // Numbers compare by text, so equal values with different spellings are unequal.
    EXPECT_NE(Json::number_text("1"), Json::number_text("1.0"));
}

TEST(Json, DoubleText) {
    struct Case {
        double d;
        const char* text;
    };
    // The text is a short form that still reads back as the same double, with ".0" added to whole
    // numbers. Plain notation holds from 0.00001 up to but not including 1e16; outside that an
    // exponent is used. 1234567890123456.7 is stored as ...456.75, since doubles are 0.25 apart
    // there, and prints as ...456.8.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {100.0, "100.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {123456789012345.0, "123456789012345.0"},
        {123.45, "123.45"},
        {0.1, "0.1"},
        {0.00012, "0.00012"},
        {0.00001, "0.00001"},
        {1e-6, "1e-6"},
        {2.5e-6, "2.5e-6"},
        {1.5e-7, "1.5e-7"},
        {1e100, "1e+100"},
        {-2.5, "-2.5"},
        {-1.25e20, "-1.25e+20"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {9.223372036854776e18, "9.223372036854776e+18"},
        {1234567890123456.7, "1234567890123456.8"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const Case& c : cases) EXPECT_EQ(qn::json_double_text(c.d), c.text) << c.text;
    EXPECT_EQ(qn::json_double_text(NAN), "null");
    EXPECT_TRUE(qn::json_is_number_text("-0.5e-3"));
    EXPECT_FALSE(qn::json_is_number_text("0.5e"));
    EXPECT_FALSE(qn::json_is_number_text("00"));
    EXPECT_FALSE(qn::json_is_number_text(""));
}

TEST(Json, MutatedTextsNeverCrashAndRoundTrip) {
    // Deterministic byte mutations of a document with every construct: each text
    // either reads (and then writes back to an equal value) or fails with a place.
    const std::string seed =
        R"({"key": "skyv_x", "inputs": {"W": "10000 N", "n": [1, -2.5e-3, true, null], "s": "\u00b0\ud83d\ude00\n"}, "target": null})";
    const char extra[] = {'{', '}', '[', ']', '"', '\\', ',', ':', '0', '-', 'e', '.', 'u', ' ', '\n', '\x80', '\xff', 'n', 't'};
    // An xorshift state must not be zero, or it would stay zero. The fixed start makes a failing
    // round repeatable.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string t = seed;
        int edits = 1 + static_cast<int>(next() % 3);
        // The empty check keeps the remainder by t.size() below from dividing by zero.
        for (int k = 0; k < edits && !t.empty(); ++k) {
            size_t at = next() % t.size();
            switch (next() % 3) {
                case 0: t[at] = extra[next() % sizeof extra]; break;
                case 1: t.erase(at, 1 + next() % 4); break;
                default: t.insert(at, 1, extra[next() % sizeof extra]); break;
            }
        }
        auto r = qn::json_parse(t);
        if (r.ok()) {
            // The second parse is compared by value, because the writer drops the spacing of the
            // mutated text.
            auto again = qn::json_parse(qn::json_write(*r));
            ASSERT_TRUE(again.ok()) << t;
            EXPECT_EQ(*again, *r) << t;
        } else {
            EXPECT_NE(r.error().message.find(" at line "), std::string::npos) << t;
        }
    }
}
