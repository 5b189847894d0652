// Documented questions (value slots, checks, matching) and the reading of units
// after numbers and of list texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask.h"

namespace qn {
namespace {

// The failure is recorded with EXPECT, since gtest's ASSERT macros need a void function; a text
// that does not parse then gives a default Json and the test runs on.
Json J(std::string_view text) {
    auto r = json_parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? *r : Json();
}

// Cuts a question down to the half-open token range [s, e) that strip_request_phrase returns and
// copies it out. The matching tests pass their questions through here before
// match_documented_question sees them.
std::vector<Token> substance(std::string_view q) {
    std::vector<Token> all = tokenize(q);
    auto [s, e] = strip_request_phrase(all);
    return std::vector<Token>(all.begin() + static_cast<std::ptrdiff_t>(s), all.begin() + static_cast<std::ptrdiff_t>(e));
}

// A function-local static is built once and lives until the program ends, so the returned
// reference stays valid for whatever a test reads from it.
const Pack& empty_pack() {
    static const Pack p;
    return p;
}

// ---------------------------------------------------------------- units after numbers

TEST(AskUnits, ReadUnitAfterNumber) {
    // The count is the number of tokens the unit takes after the number: "kg/m^3" is kg, /, m, ^,
    // 3 and so 5, while the degree sign and C make 2. A unit ends at white space, which leaves "m"
    // of "m / s", and a dangling operator is left out, so "m^" also reads as "m".
    struct Case {
        const char* text;
        const char* unit;  // nullptr: none
        size_t count;
    } cases[] = {
        {"rho = 1.225 kg/m^3, x", "kg/m^3", 5},
        {"c = 0.0000185 kg/(N*s), LD", "kg/(N*s)", 7},
        {"V = 60 m/s", "m/s", 3},
        {"V = 60 m / s", "m", 1},
        {"T = 30 °C", "°C", 2},
        {"f = 30 %", "%", 1},
        {"x = 30, y", nullptr, 0},
        {"x = 30 m^", "m", 1},
        {"x = 30", nullptr, 0},
        {"x = 30 [1, 2]", nullptr, 0},
        // A reciprocal unit begins with the number 1; a lone 1 is no unit.
        {"c = 0.6 1/h, LD", "1/h", 3},
        {"c = 1.5e-4 1/s", "1/s", 3},
        {"x = 0.6 1, y", nullptr, 0},
        {"x = 0.6 1 / h", nullptr, 0},
        {"x = 0.6 2/h", nullptr, 0},
    };
    for (const Case& c : cases) {
        auto t = tokenize(c.text);
        // The scan for the number has no end check, so a case text without a number token would
        // run past the vector.
        size_t i = 0;
        while (t[i].kind != TokenKind::Number) ++i;
        auto u = read_unit_after_number(t, t.size(), i);
        // A row without a unit ends here, because the checks below dereference the result.
        if (!c.unit) {
            EXPECT_FALSE(u.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(u.has_value()) << c.text;
        EXPECT_EQ(u->unit, c.unit) << c.text;
        EXPECT_EQ(u->count, c.count) << c.text;
    }
    // The tokens are T, =, 30, so index 2 is the number. Celsius shows that the quantity comes
    // back with its offset as well as the unit text.
    auto t = tokenize("T = 30 °C");
    auto u = read_unit_after_number(t, t.size(), 2);
    EXPECT_DOUBLE_EQ(u->quantity.offset, 273.15);
    // The count bounds the tokens read.
    t = tokenize("V = 60 m/s");
    // Indices 0 to 2 hold V, = and 60, so a bound of 3 ends right after the number and "m/s" is
    // out of reach.
    EXPECT_FALSE(read_unit_after_number(t, 3, 2).has_value());
}

// ---------------------------------------------------------------- lists

TEST(AskLists, ParseValueListText) {
    // The rows fix the accepted grammar: round or square brackets, a trailing comma, and nesting
    // up to three levels, with a fourth refused. A missing comma, a text element, an unclosed
    // bracket or text after the list gives none, and so does 1e999, which is beyond the range of a
    // double.
    struct Case {
        const char* text;
        const char* json;  // nullptr: none
    } cases[] = {
        {"[5000, 10000, 2100]", "[5000,10000,2100]"},
        {"(1, 2)", "[1,2]"},
        {" [1e3, 2,] ", "[1000.0,2.0]"},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
        {"[[[1]]]", "[[[1]]]"},
        {"[[[[1]]]]", nullptr},
        {"[1 2]", nullptr},
        {"[1, \"a\"]", nullptr},
        {"[]", "[]"},
        {"[1, 2] x", nullptr},
        {"[1, [2]", nullptr},
        {"[1e999, 2,]", nullptr},
        {"5", nullptr},
    };
    for (const Case& c : cases) {
        auto l = parse_value_list_text(c.text);
        if (!c.json) {
            EXPECT_FALSE(l.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(l.has_value()) << c.text;
        // Comparing the written JSON also checks the number types: "(1, 2)" must stay whole as
        // [1,2], whereas the row with 1e3 gives 2.0 for its written 2.
        EXPECT_EQ(json_write(*l), c.json) << c.text;
    }
    // Probes the size limit from both sides: 2001 elements are refused and 2000 are accepted.
    std::string big = "[";
    for (int k = 0; k < 2001; ++k) big += (k ? ",1" : "1");
    EXPECT_FALSE(parse_value_list_text(big + "]").has_value());
    // Dropping the last two characters removes the final ",1", which leaves 2000 elements.
    EXPECT_TRUE(parse_value_list_text(big.substr(0, big.size() - 2) + "]").has_value());
}

TEST(AskLists, Comparisons) {
    // The second elements differ by about 5e-11 of their value, which counts as close; in the next
    // check the difference is 5e-4 and does not.
    EXPECT_TRUE(values_close(J("[1, 2.0000000001]"), J("[1.0, 2]")));
    EXPECT_FALSE(values_close(J("[1, 2.001]"), J("[1, 2]")));
    // Closeness is for numbers and lists of them: even two identical texts are not close, nor is a
    // one-element list close to its bare number.
    EXPECT_FALSE(values_close(J("\"a\""), J("\"a\"")));
    EXPECT_FALSE(values_close(J("[1]"), J("1")));
    EXPECT_TRUE(is_dimensionless(Dimension{}));
    // The second exponent belongs to the metre, so this dimension is a length.
    EXPECT_FALSE(is_dimensionless(Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0})));

    // Texts with a unit are compared by value with a tolerance, here about 3e-10 of 30 kN, and not
    // character by character.
    EXPECT_TRUE(same_documented_value(J("\"30 kN\""), J("\"30.00000001 kN\""), false));
    EXPECT_FALSE(same_documented_value(J("100"), J("101"), false));
    // A list written as text without brackets equals the JSON list of the same numbers.
    EXPECT_TRUE(same_documented_value(J("\"1, 2\""), J("[1, 2]"), false));
    // With the last argument true the values are given as {"si": number}; 5 and 5.000001 differ by
    // 2e-7 of their value and still count as the same.
    EXPECT_TRUE(same_documented_value(J("{\"si\": 5}"), J("{\"si\": 5.000001}"), true));
    // Unlike the comparisons above, json_equal is exact and tells a whole number from a double.
    // The order of object members does not matter, but an additional member does.
    EXPECT_FALSE(json_equal(J("7"), J("7.0")));
    EXPECT_TRUE(json_equal(J("{\"a\": [1, null], \"b\": true}"), J("{\"b\": true, \"a\": [1, null]}")));
    EXPECT_FALSE(json_equal(J("{\"a\": 1}"), J("{\"a\": 1, \"b\": 2}")));
}

// ---------------------------------------------------------------- documented questions

const char* kCeiling = R"js({
  "q": "Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7.0, e = 0.8",
  "outcome": "SOLVED", "key": "jet_ceiling",
  "inputs": {"AR": 7.0, "CD0": 0.02, "S": "30 m^2", "T0": "30 kN", "W": "100 kN", "e": 0.8},
  "checks": [
    {"q": "Absolute ceiling: W = 120 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7.0, e = 0.8",
     "inputs": {"AR": 7.0, "CD0": 0.02, "S": "30 m^2", "T0": "30 kN", "W": "120 kN", "e": 0.8}},
    {"q": "Absolute ceiling: W = 100 kN, S = 35 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7.0, e = 0.8",
     "inputs": {"AR": 7.0, "CD0": 0.02, "S": "35 m^2", "T0": "30 kN", "W": "100 kN", "e": 0.8}},
    {"q": "Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 35 kN, CD0 = 0.02, AR = 7.0, e = 0.8",
     "inputs": {"AR": 7.0, "CD0": 0.02, "S": "30 m^2", "T0": "35 kN", "W": "100 kN", "e": 0.8}},
    {"q": "Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.025, AR = 7.0, e = 0.8",
     "inputs": {"AR": 7.0, "CD0": 0.025, "S": "30 m^2", "T0": "30 kN", "W": "100 kN", "e": 0.8}},
    {"q": "Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 8.0, e = 0.8",
     "inputs": {"AR": 8.0, "CD0": 0.02, "S": "30 m^2", "T0": "30 kN", "W": "100 kN", "e": 0.8}},
    {"q": "Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7.0, e = 0.85",
     "inputs": {"AR": 7.0, "CD0": 0.02, "S": "30 m^2", "T0": "30 kN", "W": "100 kN", "e": 0.85}}
  ]})js";

// Puts the kind before the value, so that an expected string tells "int 4" from "float 4.0" and a
// text from a JSON list.
std::string describe(const InputValue& v) {
    switch (v.kind()) {
        case InputValue::Kind::Int: return "int " + std::to_string(v.as_int());
        case InputValue::Kind::Float: return "float " + json_double_text(v.as_float());
        case InputValue::Kind::Text: return "text " + v.as_text();
        case InputValue::Kind::Json: return "json " + json_write(v.as_json());
    }
    // Each kind listed above returns inside the switch; this gives the function a value on the
    // remaining path.
    return "";
}

// A match that carries no inputs gives an empty string, which differs from "no match"; tests of
// questions without inputs rely on this.
std::string describe(const std::optional<std::vector<NamedInput>>& r) {
    if (!r) return "no match";
    std::string out;
    for (const NamedInput& n : *r) out += (out.empty() ? "" : "; ") + n.name + "=" + describe(n.value);
    return out;
}

// A slot is a number in the question that a matching question may change; a given input keeps its
// documented value. The checks vary S and T0 one at a time, yet that does not settle which 30
// belongs to which, so both stay given.
TEST(AskDocumented, SlotsOfTheCeilingQuestion) {
    auto d = read_documented_questions(empty_pack(), J(kCeiling));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->key, "jet_ceiling");
    ASSERT_EQ(d->inputs.size(), 6u);
    // 30 is written twice: S and T0 keep their documented texts.
    std::string kinds;
    for (const FormInput& in : d->inputs) kinds += in.name + (in.stated() ? ":slot " : ":given ");
    EXPECT_EQ(kinds, "AR:slot CD0:slot S:given T0:given W:slot e:slot ");
    // Inputs keep the order of the JSON object, which puts W at index 4.
    const FormInput& w = d->inputs[4];
    EXPECT_EQ(w.slot().form.kind, SlotForm::Kind::Written);
    EXPECT_EQ(w.slot().form.unit, "kN");
    // The marks run parallel to the question's tokens: the unit kN directly after the number is
    // marked, the number itself is not.
    EXPECT_TRUE(d->unit_marks[w.slot().token + 1]);
    EXPECT_FALSE(d->unit_marks[w.slot().token]);
    // The input is a bare number, so the form is Plain. As it is documented as 7.0 and not as a
    // whole number, "AR = 9" in the matching test comes back as float 9.0.
    EXPECT_EQ(d->inputs[0].slot().form.kind, SlotForm::Kind::Plain);
    EXPECT_FALSE(d->inputs[0].slot().form.integer);  // "7.0"
}

TEST(AskDocumented, MatchingTheCeilingQuestion) {
    auto d = read_documented_questions(empty_pack(), J(kCeiling));
    ASSERT_TRUE(d.has_value());
    auto m = [&](std::string_view q) { return describe(match_documented_question(*d, substance(q))); };
    // The four slots take the new numbers while S and T0 return their documented texts. The small
    // first letter and the closing question mark do not prevent the match.
    EXPECT_EQ(m("absolute ceiling: W = 150 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.03, AR = 9, e = 0.7?"),
              "AR=float 9.0; CD0=float 0.03; S=text 30 m^2; T0=text 30 kN; W=text 150 kN; e=float 0.7");
    // A slot frees the number but not its unit: N in place of kN is refused.
    EXPECT_EQ(m("Absolute ceiling: W = 150 N, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7, e = 0.8"), "no match");
    // S has no slot, so its number must stay 30.
    EXPECT_EQ(m("Absolute ceiling: W = 100 kN, S = 40 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7, e = 0.8"), "no match");
    // Case is ignored for the word "Absolute" but not for a symbol: w is not W.
    EXPECT_EQ(m("Absolute ceiling: w = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7, e = 0.8"), "no match");
    EXPECT_EQ(m("Absolute ceiling: W = 100 kN, S = 30 m^2, T0 = 30 kN, CD0 = 0.02, AR = 7, e = 0.8 now"), "no match");
}

TEST(AskDocumented, ChecksConfirmAndRefute) {
    // Without checks every unambiguous candidate is a slot; an empty checks array leaves none.
    Json e = J(R"js({"q": "Speed: V = 60 m/s, n = 3", "outcome": "SOLVED", "key": "k",
                   "inputs": {"V": "60 m/s", "n": 3}})js");
    auto d = read_documented_questions(empty_pack(), e);
    ASSERT_TRUE(d.has_value());
    // 60 and 3 each occur once in the question, so each input has a single candidate.
    EXPECT_TRUE(d->inputs[0].stated() && d->inputs[1].stated());
    EXPECT_TRUE(d->inputs[1].slot().form.integer);
    EXPECT_EQ(describe(match_documented_question(*d, substance("Speed: V = 70 m/s, n = 4"))),
              "V=text 70 m/s; n=int 4");
    // The documented n is the whole number 3, so its slot refuses 3.5.
    EXPECT_EQ(describe(match_documented_question(*d, substance("Speed: V = 70 m/s, n = 3.5"))), "no match");

    // Absent and empty checks differ: once the array is there, a slot needs a check that confirms
    // it, and an empty array confirms nothing.
    e.set("checks", Json::array());
    d = read_documented_questions(empty_pack(), e);
    EXPECT_FALSE(d->inputs[0].stated() || d->inputs[1].stated());

    // A check that changes one token but two inputs refutes the slot there, even after a confirmation.
    e.set("checks", J(R"js([
        {"q": "Speed: V = 70 m/s, n = 3", "inputs": {"V": "70 m/s", "n": 3}},
        {"q": "Speed: V = 80 m/s, n = 3", "inputs": {"V": "80 m/s", "n": 4}},
        {"q": "Speed: V = 60 m/s, n = 5", "inputs": {"V": "60 m/s", "n": 5}},
        {"q": "Speed: V = 60 m/s, n = 5, x", "inputs": {"V": "60 m/s", "n": 6}},
        {"q": "Speed: V = 61 m/s, n = 6", "inputs": {"V": "61 m/s", "n": 6}}])js"));
    // The first check confirms V, but the second changes only 60 to 80 while n also moves to 4,
    // which refutes V. The third confirms n. The fourth has an additional word and the fifth
    // changes two numbers, so neither counts against n.
    d = read_documented_questions(empty_pack(), e);
    EXPECT_FALSE(d->inputs[0].stated());
    EXPECT_TRUE(d->inputs[1].stated());
}

TEST(AskDocumented, PercentConvertedAndLists) {
    Json e = J(R"js({"q": "Lambert problem: r1 = [5000, 10000, 2100], r2 = [-14600, 2500, 7000], tof = 1 h, eff = 80 %, L = 2 ft, k = (1,2,3)",
                   "outcome": "SOLVED", "key": "lambert",
                   "inputs": {"r1": "5000, 10000, 2100", "r2": [-14600, 2500, 7000], "tof": "1 h",
                              "eff": 0.8, "L": 0.6096, "k": 3}})js");
    auto d = read_documented_questions(empty_pack(), e);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->inputs.size(), 6u);
    // r1 is documented as a text, without the brackets the question has, hence ListText with
    // bracketed false; r2 is documented as a JSON list and becomes a WholeList.
    EXPECT_EQ(d->inputs[0].slot().form.kind, SlotForm::Kind::ListText);
    EXPECT_FALSE(d->inputs[0].slot().form.bracketed);
    EXPECT_EQ(d->inputs[1].slot().form.kind, SlotForm::Kind::WholeList);
    EXPECT_EQ(d->inputs[2].slot().form.kind, SlotForm::Kind::Written);
    EXPECT_EQ(d->inputs[2].slot().form.unit, "h");
    // 80 % is documented as the fraction 0.8.
    EXPECT_EQ(d->inputs[3].slot().form.kind, SlotForm::Kind::Percent);
    // 2 ft is documented as its SI value, 2 * 0.3048 = 0.6096.
    EXPECT_EQ(d->inputs[4].slot().form.kind, SlotForm::Kind::Converted);
    // k is 3, the last element of (1,2,3), so the slot lies inside a list.
    EXPECT_EQ(d->inputs[5].slot().form.kind, SlotForm::Kind::ListElement);

    auto q = substance(
        "Lambert problem: r1 = [5000, 10000,2200], r2 = [1, 2, 3], tof = 2 h, eff = 50 %, L = 10 ft, k = (1,2,7)");
    // Each form decides what comes back: r1 keeps the question's own spacing but loses the
    // brackets, 50 % becomes 0.5, and the converted length returns as the text "10 ft" rather than
    // in metres.
    EXPECT_EQ(describe(match_documented_question(*d, q)),
              "r1=text 5000, 10000,2200; r2=json [1,2,3]; tof=text 2 h; eff=float 0.5; L=text 10 ft; k=int 7");
    // The list element slot wants the other elements unchanged and the same length.
    q = substance("Lambert problem: r1 = [5000, 10000,2200], r2 = [1, 2, 3], tof = 2 h, eff = 50 %, L = 10 ft, k = (2,2,7)");
    // The first element went from 1 to 2, and only the third belongs to the slot.
    EXPECT_EQ(describe(match_documented_question(*d, q)), "no match");
    q = substance("Lambert problem: r1 = [5000, 10000,2200], r2 = [[1], [2]], tof = 2 h, eff = 50 %, L = 10 ft, k = (1,2,7)");
    EXPECT_EQ(describe(match_documented_question(*d, q)), "no match");  // list depths differ
}

TEST(AskDocumented, OtherOutcomesAndMalformedEntries) {
    auto d = read_documented_questions(empty_pack(), J(R"js({"q": "Stall speed with W = -1 kN?", "outcome": "INVALID_INPUT",
                                                            "key": "x", "inputs": {"W": "-1 kN"}})js"));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->outcome, "INVALID_INPUT");
    // The key and inputs written in the entry are dropped for this outcome.
    EXPECT_EQ(d->key, "");
    EXPECT_TRUE(d->inputs.empty());
    // Without inputs, a question matches on its words alone.
    EXPECT_EQ(describe(match_documented_question(*d, substance("stall speed with W = -1 kN"))), "");
    // With no slot to free it, the number has to stay -1.
    EXPECT_EQ(describe(match_documented_question(*d, substance("stall speed with W = -2 kN"))), "no match");

    // Three entries that cannot be used: a question that is not a text, then a solved one without
    // a key, then a solved one without inputs.
    EXPECT_FALSE(read_documented_questions(empty_pack(), J(R"js({"q": 5, "outcome": "SOLVED"})js")).has_value());
    EXPECT_FALSE(read_documented_questions(empty_pack(), J(R"js({"q": "x", "outcome": "SOLVED", "inputs": {}})js")).has_value());
    EXPECT_FALSE(read_documented_questions(empty_pack(), J(R"js({"q": "x", "outcome": "SOLVED", "key": "k"})js")).has_value());
    // No numbers: every input given.
    d = read_documented_questions(empty_pack(), J(R"js({"q": "Sea level", "outcome": "SOLVED", "key": "k", "inputs": {"h": 0},
                                                       "target": "T"})js"));
    ASSERT_TRUE(d.has_value());
    EXPECT_FALSE(d->inputs[0].stated());
    EXPECT_EQ(d->target, "T");
    // The given input returns its documented value, since the question holds no number to take it
    // from.
    EXPECT_EQ(describe(match_documented_question(*d, substance("sea level"))), "h=int 0");
}

TEST(AskDocumented, ListTokensDifferingInWhiteSpace) {
    auto d = read_documented_questions(empty_pack(), J(R"js({"q": "Path [1, 2] n = 3", "outcome": "SOLVED", "key": "k",
                                                            "inputs": {"n": 3}})js"));
    ASSERT_TRUE(d.has_value());
    // The list feeds no input, and the missing space inside it does not prevent the match.
    EXPECT_EQ(describe(match_documented_question(*d, substance("Path [1,2] n = 4"))), "n=int 4");
}

// ---------------------------------------------------------------- formula relations

namespace relations {

// A pack with one relation. Each "dim" lists exponents from kg, m, s onwards and may stop early:
// energy is kg m^2 s^-2 and mass just kg. The residual terms cancel when the equation holds: m = 2
// and v = 3 give E = 9 and -0.5 * 2 * 9 = -9.
const char* kRelationPack = R"pack({
  "kinds": {
    "energy": {"dim": ["1", "2", "-2"], "unit": "J"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"}
  },
  "relations": [
    {"key": "ke", "name": "Kinetic energy", "equation": "E = m v^2 / 2", "lhs": "E", "order": ["E", "m", "v"],
     "symbols": {"E": {"kind": "energy", "desc": "kinetic energy"},
                 "m": {"kind": "mass", "desc": "mass"},
                 "v": {"kind": "speed", "desc": "speed"}},
     "forms": {"E": [{"form": {"*": [{"q": [1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "E"}, {"*": [{"n": -0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}],
     "residual_bounded": [], "assumptions": ["no relativity"], "examples": ["A 3 kg object moves at 4 m/s"],
     "dimensions_consistent": true}
  ],
  "procedures": []
})pack";

// Loaded once, on first use. If loading fails, the error message is recorded as a test failure and
// an empty pack takes its place, so the tests that use it fail in turn.
const Pack& relation_pack() {
    static const Pack p = [] {
        auto r = load_pack(kRelationPack);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? std::move(*r) : Pack{};
    }();
    return p;
}

TEST(AskRelations, FormulaDocumentsAndHits) {
    auto ix = question_index(relation_pack());
    ASSERT_EQ(ix->documents.size(), 1u);
    EXPECT_EQ(ix->documents[0].kind, "formula");
    EXPECT_EQ(ix->documents[0].topic, "formulas");
    EXPECT_EQ(ix->documents[0].fields.size(), 6u);
    // The symbol E is indexed in lower case.
    EXPECT_TRUE(ix->input_symbols.contains("e"));
    auto r = json_parse(rank_capabilities(relation_pack(), "kinetic energy", 20));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0]["kind"].text(), "formula");
    EXPECT_EQ((*r)[0]["snippet"].text(), "E = m v^2 / 2");  // the example holds neither word
    r = json_parse(rank_capabilities(relation_pack(), "object moves", 20));
    // Here the query words occur in the example, so the example is the snippet instead of the
    // equation.
    EXPECT_EQ((*r)[0]["snippet"].text(), "A 3 kg object moves at 4 m/s");
}

// The key names a relation, so the inputs are documented as {"si": number} and must be traced back
// to the numbers and units in the question.
TEST(AskRelations, DocumentedQuestionsInSiUnits) {
    auto d = read_documented_questions(relation_pack(), J(R"js({"q": "Kinetic energy: m = 2000 g, v = 3 m/s, x = 1",
        "outcome": "SOLVED", "key": "ke", "inputs": {"m": {"si": 2}, "v": {"si": -3}, "x": {"si": 1}}})js"));
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->inputs.size(), 3u);
    // 2000 g is 2 kg in SI, so the slot keeps the written unit g.
    EXPECT_EQ(d->inputs[0].slot().form.unit, "g");
    // The question writes 3 but the documented value is -3, so the slot is marked as reversing the
    // sign.
    EXPECT_TRUE(d->inputs[1].slot().form.negated);
    EXPECT_FALSE(d->inputs[2].stated());  // no quantity "x" in the relation
    // The given value is unwrapped from its {"si": 1} object and comes out as a double.
    EXPECT_EQ(json_write(d->inputs[2].given()), "1.0");
    // The reversed sign applies to new numbers too: the written -5 m/s returns as 5 m/s.
    EXPECT_EQ(describe(match_documented_question(*d, substance("Kinetic energy: m = 500 g, v = -5 m/s, x = 1"))),
              "m=text 500 g; v=text 5 m/s; x=float 1.0");
    // An input without a slot and without an SI value makes the entry unusable.
    EXPECT_FALSE(read_documented_questions(relation_pack(), J(R"js({"q": "Kinetic energy", "outcome": "SOLVED",
        "key": "ke", "inputs": {"m": 2}})js")).has_value());
}

}  // namespace relations

}  // namespace
}  // namespace qn
