// Explanation templates and the readable text of JSON values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "explain.h"
#include "json.h"

namespace qn {
namespace {

// Parses test data. A failed parse is recorded and a default value returned, so the test runs on;
// a fatal gtest assertion is not possible here because the function returns a value.
Json P(std::string_view text) {
    auto r = json_parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? *r : Json();
}

std::string fill(std::string_view tmpl, const Json& data) {
    auto r = fill_template(tmpl, data);
    return r ? *r : "<none>";
}

std::string text_of(std::string_view json) {
    auto r = explain_value_text(P(json));
    return r ? *r : "<none>";
}

TEST(Explain, FillsPlaceholders) {
    // The name x is in both groups with different values (2 kg and 5), so the filled text shows
    // which group a placeholder read.
    Json data = P(R"({
      "inputs": {"x": {"value": 2.0, "unit": "kg"}, "n": {"value": 3, "unit": "1"}, "only_in": {"value": "a"},
                 "blank": {"value": null, "unit": "m"}},
      "outputs": {"h": {"value": 1234.56789, "unit": "m"}, "x": {"value": 5, "unit": ""},
                  "k": {"value": 1, "unit": 7}, "bad": 5}
    })");
    struct Case {
        const char* tmpl;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"No placeholders here.", "No placeholders here."},
        {"The ceiling is {out:h}.", "The ceiling is 1234.57 m."},
        {"{in:x} and {out:x} and {val:x}", "2 kg and 5 and 5"},  // val looks in the outputs first
        {"{val:only_in}", "a"},                                   // then in the inputs
        {"{in:h}", "<none>"},                                     // in never looks at the outputs
        {"n = {in:n}", "n = 3"},                                  // unit "1" counts as empty
        {"{unit:h}/{unit:x}", "<none>"},                          // an empty unit clears the fill
        {"{unit:h}", "m"},
        {"{out:k}", "1 7"},                                       // a non-string unit by its JSON text
        {"{out:h} {out:missing}", "<none>"},
        {"{in:blank}", "<none>"},
        {"{out:bad}", "<none>"},                                  // an entry that is no object
        {"{note} {in:1x} {in:x", "{note} {in:1x} {in:x"},
        {"{{in:x}}", "{2 kg}"},
        {"{ in:x}", "{ in:x}"},
    };
    // One placeholder that cannot be filled clears the whole text, while braces that do not form a
    // placeholder are copied as they stand.
    for (const Case& c : cases) EXPECT_EQ(fill(c.tmpl, data), c.expected) << c.tmpl;

    // Missing or malformed groups count as empty.
    EXPECT_EQ(fill("{out:h}", P(R"({"outputs": []})")), "<none>");
    // With nothing to look up, the data is not needed, so even a default JSON value will do.
    EXPECT_EQ(fill("plain", Json()), "plain");
}

// A wording that follows a value: below, at and above its limit, the limit a
// number or another value.
TEST(Explain, ChoiceFollowsTheValue) {
    const char* tmpl = "a {cmp:SM:0|negative|zero|positive} margin of {out:SM}";
    // The comparison has no tolerance around the limit: 1e-300 already counts as positive, and
    // just an exact 0 picks the middle wording.
    const std::pair<const char*, const char*> margins[] = {
        {"-0.0864", "a negative margin of -0.0864"},
        {"0", "a zero margin of 0"},
        {"1e-300", "a positive margin of 1e-300"},
        {"0.12", "a positive margin of 0.12"},
    };
    // The number's text is spliced into the JSON, so the parser sees it exactly as written in the
    // table. There is no unit, so the value stands alone in the result.
    for (const auto& [sm, expected] : margins)
        EXPECT_EQ(fill(tmpl, P(std::string(R"({"outputs": {"SM": {"value": )") + sm + "}}}")), expected) << sm;

    // M1 and n are inputs while M2 and dv are outputs, so the choices below must search both
    // groups. With n = 1 and limit 1, the middle wording "stage" is taken.
    Json data = P(R"({
      "inputs": {"n": {"value": 1}, "M1": {"value": 2.0}, "word": {"value": "weak"}},
      "outputs": {"M2": {"value": 0.603698}, "dv": {"value": 3.9}, "dv_h": {"value": 4.0}, "none": {"value": null}}
    })");
    struct Case {
        const char* tmpl;
        const char* expected;
    } cases[] = {
        {"{in:n} {cmp:n:1|stages|stage|stages}", "1 stage"},
        {"{cmp:M2:1|subsonic|sonic|supersonic} after, {cmp:M1:1|subsonic|sonic|supersonic} before",
         "subsonic after, supersonic before"},
        {"{cmp:M2:0.603698|below|at|above}", "at"},
        {"{cmp:dv:dv_h|less than|as|more than}", "less than"},  // the limit another value
        {"{cmp:dv_h:dv|less than|as|more than}", "more than"},
        {"{cmp:M1:1||| (supersonic)}", " (supersonic)"},         // an empty wording
        {"{cmp:word:0|a|b|c}", "<none>"},                        // a text has no side
        {"{cmp:none:0|a|b|c}", "<none>"},
        {"{cmp:missing:0|a|b|c} {in:n}", "<none>"},
        {"{cmp:M1:missing|a|b|c}", "<none>"},
        {"{cmp:M1:1|a|b} {cmp:M1|a|b|c} {cmp:M1:1|a|b|c|d} {cmp:1x:1|a|b|c}",  // not choices: copied
         "{cmp:M1:1|a|b} {cmp:M1|a|b|c} {cmp:M1:1|a|b|c|d} {cmp:1x:1|a|b|c}"},
    };
    for (const Case& c : cases) EXPECT_EQ(fill(c.tmpl, data), c.expected) << c.tmpl;

    // The parser starts just after the opening brace. The length counts the closing brace but not
    // the text after it: "cmp:SM:-0.5|x|y|z}" is 18 characters.
    auto c = parse_choice("cmp:SM:-0.5|x|y|z} rest");
    // Fatal on purpose, since the lines below dereference the result.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "SM");
    EXPECT_EQ(c->limit, -0.5);
    EXPECT_EQ(c->texts[2], "z");
    EXPECT_EQ(c->length, 18u);
    // An ordinary placeholder is not a choice, even when it is well formed.
    EXPECT_FALSE(parse_choice("in:x}"));
}

TEST(Explain, ParsePlaceholder) {
    // As with choices, the text begins after the opening brace and the length includes the closing
    // one: "out:h_abs}" gives 10.
    auto p = parse_placeholder("out:h_abs} rest");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, "out");
    EXPECT_EQ(p->name, "h_abs");
    EXPECT_EQ(p->length, 10u);
    // In turn: no colon, an empty name, a leading digit, a hyphen, an upper-case kind, no closing
    // brace, and a space in place of the colon.
    for (const char* bad : {"note}", "in:}", "in:1x}", "in:a-b}", "IN:x}", "in:x", "val x}"})
        EXPECT_FALSE(parse_placeholder(bad)) << bad;
}

// Numbers with a fraction or exponent are shortened to six significant digits, as 1234.56789 to
// 1234.57, while a long integer keeps all its digits. A null inside a list or object leaves the
// whole value without text.
TEST(Explain, ValueText) {
    // An integer -0 reads "0", but the float -0.0 keeps its sign. The same holds for an imaginary
    // part: -0.0 gives "1 - 0i", so its sign cannot be found by testing for less than zero. An
    // object with re but no im is listed like an ordinary object.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"null", "<none>"},
        {"true", "yes"},
        {"false", "no"},
        {"2.0", "2"},
        {"1e-7", "1e-07"},
        {"1234.56789", "1234.57"},
        {"12345678901234567890", "12345678901234567890"},
        {"-0", "0"},
        {"-0.0", "-0"},
        {"\"text\"", "text"},
        {"[1.5, true, \"a\"]", "[1.5, yes, a]"},
        {"[1, null]", "<none>"},
        {R"({"re": 1, "im": 0})", "1 + 0i"},
        {R"({"re": 1, "im": -0.0})", "1 - 0i"},
        {R"({"re": 0.5, "im": 1.5})", "0.5 + 1.5i"},
        {R"({"re": 1, "im": -2})", "1 - 2i"},
        {R"({"re": 1, "im": "x"})", "<none>"},
        {R"({"re": 1})", "{re: 1}"},
        {R"({"a": 1, "b": [2]})", "{a: 1, b: [2]}"},
        {R"({"a": null})", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.json), c.expected) << c.json;
}

}  // namespace
}  // namespace qn
