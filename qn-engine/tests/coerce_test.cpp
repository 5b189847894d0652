// Input coercion by declared type, with every message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coerce.h"
#include "json.h"
#include "num.h"
#include "restrict_warning.h"

namespace qn {
namespace {

// Reads a JSON value the way a caller's JSON input arrives. If the test's own JSON is malformed,
// the failure is recorded and a default Json is used, so the result is not dereferenced and the
// remaining cases still run.
InputValue J(std::string_view json) {
    auto r = json_parse(json);
    EXPECT_TRUE(r.ok()) << json;
    return json_to_input(r.ok() ? *r : Json());
}
// The text route, kept apart from J because the two are coerced differently. For a boolean, J("1")
// and T("1") are both true, but for a vector J("5") is the wrong kind while T("inf") is a list of
// one entry.
InputValue T(std::string s) { return InputValue::text(std::move(s)); }

QN_RESTRICT_WARNING_OFF
InputSpec decl(std::string type) {
    // The symbol shows up in the expected messages: they begin "!x: ", or "!x = " where the value
    // itself is out of range.
    InputSpec s;
    s.symbol = "x";
    s.type = std::move(type);
    return s;
}
QN_RESTRICT_WARNING_ON

// The coerced value written as JSON-like text, or "!" + message, or "WRONG_KIND".
QN_RESTRICT_WARNING_OFF
std::string show(const InputSpec& s, const InputValue& v) {
    // A wrong kind is its own outcome, so it is told apart before ok() is asked and shows as a
    // bare word, not as a message.
    Coerced c = coerce_input(s, v);
    if (c.is_wrong_kind()) return "WRONG_KIND";
    if (!c.ok()) return "!" + *c.message();
    const CoercedInput& in = c.value();
    // Seventeen significant digits tell any two doubles apart, so a result that is off in its last
    // bit fails the comparison. That is why 1.852 is expected as 1.8520000000000001.
    auto num = [](double d) { return format_sig(d, 17); };
    std::string out;
    switch (in.kind()) {
        case CoercedInput::Kind::Number: return "num " + num(in.as_number());
        case CoercedInput::Kind::Integer: return "int " + std::to_string(in.as_integer());
        case CoercedInput::Kind::Text: return "text " + in.as_text();
        case CoercedInput::Kind::Boolean: return in.as_boolean() ? "true" : "false";
        case CoercedInput::Kind::Vector:
            // The space goes before each entry but the first, so an empty vector shows as "vec()".
            for (double d : in.as_vector()) out += (out.empty() ? "" : " ") + num(d);
            return "vec(" + out + ")";
        case CoercedInput::Kind::Matrix:
            // Each row gets its own parentheses, so the expected text fixes the shape as well as
            // the numbers. The inner loop tests the index, not out.empty(), because out already
            // holds the opening parenthesis.
            for (const auto& row : in.as_matrix()) {
                out += "(";
                for (size_t i = 0; i < row.size(); ++i) out += (i ? " " : "") + num(row[i]);
                out += ")";
            }
            return "mat" + out;
        case CoercedInput::Kind::Edges:
            for (const CoercedEdge& e : in.as_edges()) {
                out += (out.empty() ? "" : "; ") + e.from + "-" + e.to;
                // This asks whether a weight is present, not whether it is nonzero, so a weight of
                // 0 would still be shown.
                if (e.weight) out += " " + num(*e.weight);
            }
            return "edges(" + out + ")";
    }
    // Reached only if the kind matches none of the cases above; the switch has no default.
    return "?";
}
QN_RESTRICT_WARNING_ON

struct Case {
    const char* type;
    InputValue value;
    // The whole text show() must return. Messages are compared character by character, so
    // rewording one in the coercion code means changing it here too.
    const char* expected;
};

// Each case works on a fresh copy of the base declaration, which supplies the meaning and the
// bounds, while the type comes from the case. EXPECT_EQ lets the remaining cases run after a
// mismatch, and the failure names the type and the input.
void run_cases(const std::vector<Case>& cases, InputSpec base = decl("")) {
    for (const Case& c : cases) {
        InputSpec s = base;
        s.type = c.type;
        EXPECT_EQ(show(s, c.value), c.expected) << c.type << " " << input_value_repr(c.value);
    }
}

// Text is split at spaces, commas and semicolons after one pair of square brackets is taken off;
// round brackets stay part of the entry. A lone JSON number, null or boolean is not a list and
// gives the wrong kind, whereas a null or boolean inside a list gives a message about that entry.
TEST(Coerce, Vector) {
    // Out-of-range entries are quoted as they were written, also from JSON: [1e400] is reported as
    // 1e400, which could not be recovered from a double because it would already be infinite. Zero
    // with a large negative exponent is still zero, so 0e-999 passes where 1e-400 is refused.
    run_cases({
        {"vector", T("[1, 2, 3]"), "vec(1 2 3)"},
        {"vector", T("1 2 3"), "vec(1 2 3)"},
        {"vector", T("1;2;3"), "vec(1 2 3)"},
        {"vector", T("1,000"), "vec(1 0)"},
        // Entries are read as float() reads them: underscores between digits, white space around.
        {"vector", J(R"(["1_000", " 5 ", "1e1_0"])"), "vec(1000 5 10000000000)"},
        {"vector", T("1__0"), "!x: '1__0' is not a number"},
        {"vector", J(R"([1, "2", 3.5])"), "vec(1 2 3.5)"},
        {"vector", J(R"({"1": 0, "2": 0})"), "vec(1 2)"},  // an object gives its keys
        {"vector", J("5"), "WRONG_KIND"},
        {"vector", J("null"), "WRONG_KIND"},
        {"vector", J("true"), "WRONG_KIND"},
        {"vector", T("[]"), "vec()"},
        {"vector", T("1 nan"), "!x: 'nan' is not a finite number"},
        {"vector", T("inf"), "!x = inf is too large: the largest number this program can represent is about 1.8e308"},
        {"vector", T("1 abc"), "!x: 'abc' is not a number"},
        {"vector", T("(1, 2)"), "!x: '(1' is not a number"},
        {"vector", T("\xE2\x88\x92" "2.5"), "vec(-2.5)"},
        {"vector", J("[true]"), "!x: expected a number, got True"},
        {"vector", J("[null]"), "!x: a value is missing (null): give a number"},
        {"vector", J("[1, null, 3]"), "!x: a value is missing (null): give a number"},
        {"vector", J("[1, 2, 3]"), "vec(1 2 3)"},
        {"vector", J("[[1]]"), "!x: [1] is not a number"},
        {"vector", J("[1e400]"), "!x = 1e400 is too large: the largest number this program can represent is about 1.8e308"},
        {"vector", J("[1, -1e999]"), "!x = -1e999 is too large in magnitude: the largest number this program can "
                                     "represent is about 1.8e308"},
        {"vector", T("1 2e999"), "!x = 2e999 is too large: the largest number this program can represent is about 1.8e308"},
        // Not zero, yet rounding to zero; zero itself and the smallest doubles pass.
        {"vector", T("1 1e-400"), "!x = 1e-400 is too small: the smallest number above zero this program can represent "
                                  "is about 4.9e-324"},
        {"vector", J("[1, -2.5e-400]"), "!x = -2.5e-400 is too small in magnitude: the smallest number above zero this "
                                        "program can represent is about 4.9e-324"},
        {"vector", T("0 0.0e-400 -0"), "vec(0 0 -0)"},
        {"vector", J("[0e-999, 5e-324]"), "vec(0 4.9406564584124654e-324)"},
    });
    // Without a minimum "[]" is a valid empty vector, as above; with one, its count of 0 is
    // refused.
    InputSpec bounded = decl("vector");
    bounded.min_length = 3;
    EXPECT_EQ(show(bounded, T("[]")), "!x: needs at least 3 entries, got 0");
    // A bad entry is reported before a wrong count.
    EXPECT_EQ(show(bounded, T("a")), "!x: 'a' is not a number");
    // The minimum is cleared so that the next messages can come only from the maximum.
    bounded.min_length.reset();
    bounded.max_length = 2;
    EXPECT_EQ(show(bounded, T("1 2 3")), "!x: allows at most 2 entries, got 3");
    // Too many entries are refused before any entry is read, bad entries included.
    EXPECT_EQ(show(bounded, J(R"(["a", "b", "c"])")), "!x: allows at most 2 entries, got 3");
    // Text has to be split before its entries can be counted, but they are still not read as
    // numbers: the count is reported, not 'a'.
    EXPECT_EQ(show(bounded, T("a b c")), "!x: allows at most 2 entries, got 3");
}

// A list whose meaning names its unit takes entries with units, converted to it.
TEST(Coerce, VectorWithUnits) {
    // The unit is found in the wording of the meaning, here "in km". The limit of 3 also shows
    // that a unit after the list is not counted as an entry: "[0, 8000, 0] km" passes.
    InputSpec km = decl("vector");
    km.meaning = "departure position vector in km, e.g. '[7000, 0, 0]'";
    km.max_length = 3;
    // Here the meaning spells the unit out as "seconds", and entries in s, seconds or min are all
    // accepted: 5 min becomes 300.
    InputSpec seconds = decl("vector");
    seconds.meaning = "specific impulse of each stage in seconds, e.g. '[290, 340]'";
    // Entries without units are taken to be in the meaning's unit already, and others are
    // converted: 7000000 m gives 7000 and 1 nmi gives 1.852. A unit on only some entries is
    // refused, even where the bare ones are zero.
    run_cases({
                  {"vector", T("[0, 8000, 0] km"), "vec(0 8000 0)"},
                  {"vector", T("7000 km, 0 km, 0 km"), "vec(7000 0 0)"},
                  {"vector", T("7000km 0km 0km"), "vec(7000 0 0)"},
                  {"vector", T("[7000000, 0, 0] m"), "vec(7000 0 0)"},
                  {"vector", T("1 nmi, 0 km, 0 km"), "vec(1.8520000000000001 0 0)"},
                  {"vector", T("[7000, 0, 0]"), "vec(7000 0 0)"},
                  {"vector", T("7000 km, 0, 0"), "!x: give one unit after the list, or a unit after every entry"},
                  {"vector", T("[1, 2, 3] s"), "!x: its entries need a unit like the one its meaning names, not 's'"},
                  {"vector", T("[1, 2, 3] KM"), "!x: 'KM' is not a unit (units are case-sensitive): did you mean km?"},
                  {"vector", T("[1, 2, 3, 4] km"), "!x: allows at most 3 entries, got 4"},
                  {"vector", T("[1, 1e999, 3] km"), "!x = 1e999 is too large: the largest number this program "
                                                   "can represent is about 1.8e308"},
              },
              km);
    run_cases({{"vector", T("[290, 340] s"), "vec(290 340)"}, {"vector", T("290 seconds, 5 min"), "vec(290 300)"}},
              seconds);
    // A list whose meaning names no unit reads plain numbers only.
    run_cases({{"vector", T("1 2 km"), "!x: 'km' is not a number"}});
}

TEST(Coerce, Matrix) {
    // Rows are parted by semicolons or by inner brackets, with or without a comma between them. A
    // JSON string serves as a row of its characters, so "12" gives 1 and 2. Uneven rows, no rows
    // and an empty row share one message, while a flat JSON list of numbers is the wrong kind.
    run_cases({
        {"matrix", T("1 2; 3 4"), "mat(1 2)(3 4)"},
        {"matrix", T("[1, 2]; [3, 4]"), "mat(1 2)(3 4)"},
        {"matrix", T("[[1, 2], [3, 4]]"), "mat(1 2)(3 4)"},
        {"matrix", T(" [[1, 2] [3, 4]] "), "mat(1 2)(3 4)"},
        {"matrix", T("[[1, 2]]"), "mat(1 2)"},
        {"matrix", J(R"(["12", "34"])"), "mat(1 2)(3 4)"},
        {"matrix", J("[[1, 2], [3, 4]]"), "mat(1 2)(3 4)"},
        {"matrix", T("1 2; 3"), "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", T(""), "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", J("[[]]"), "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", J("[]"), "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", T("1 a; 3 4"), "!x: 'a' is not a number"},
        {"matrix", J("[1, 2]"), "WRONG_KIND"},
        {"matrix", J("7"), "WRONG_KIND"},
    });
}

TEST(Coerce, Edges) {
    // In text a hyphen, an en dash or a space parts the two names. In "A - B -1e2" the first dash
    // does that and the second, set against the digits, is the sign of the weight, giving -100.
    // JSON strings are taken by character, so "AB" is the edge A-B but "ABCD" has four parts and
    // is refused. Unlike a matrix, empty text is accepted and gives no edges.
    run_cases({
        {"edges", T("A-B 4; B-C 2.5"), "edges(A-B 4; B-C 2.5)"},
        {"edges", T("A B, B C"), "edges(A-B; B-C)"},
        {"edges", T("A\xE2\x80\x93" "B"), "edges(A-B)"},
        {"edges", T("A - B -1e2"), "edges(A-B -100)"},
        {"edges", T("A-B 4; B-C"), "!x: give a weight for every edge or for none"},
        {"edges", T("A"), "!x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'"},
        {"edges", T("A B C D"), "!x: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"},
        {"edges", T("A-B 1.2.3"), "!x: '1.2.3' is not a number"},
        {"edges", T(""), "edges()"},
        {"edges", J(R"([["a", "b"], ["b", "c", 2]])"), "!x: give a weight for every edge or for none"},
        {"edges", J(R"([["a", "b", 1], ["b", "c", 2]])"), "edges(a-b 1; b-c 2)"},
        {"edges", J(R"(["AB", "BC"])"), "edges(A-B; B-C)"},
        {"edges", J(R"([["a"]])"), "!x: each edge is (u, v) or (u, v, weight); got ['a']"},
        {"edges", J(R"(["ABCD"])"), "!x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"},
        {"edges", J(R"([[" ", "b"]])"), "!x: an edge needs two node names; got [' ', 'b']"},
        {"edges", J(R"([[1, 2, "w"]])"), "!x: 'w' is not a number"},
        {"edges", J(R"([["a", "b", true]])"), "!x: expected a number, got True"},
        {"edges", J("[5]"), "WRONG_KIND"},
        {"edges", J("5"), "WRONG_KIND"},
    });
    InputSpec bounded = decl("edges");
    bounded.min_length = 2;
    EXPECT_EQ(show(bounded, T("A-B")), "!x: needs at least 2 entries, got 1");
    // The minimum of 2 still stands. All three edges here are malformed, yet the count is what
    // gets reported, so the maximum is checked before the edges are read.
    bounded.max_length = 2;
    EXPECT_EQ(show(bounded, J(R"([["a"], ["b"], ["c"]])")), "!x: allows at most 2 entries, got 3");
}

// A comma groups digits here, so "1,000" is 1000, where the vector type splits the same text into
// 1 and 0.
TEST(Coerce, Integer) {
    // Plain digits are kept exactly up to 9223372036854775807, which a double cannot hold. Values
    // written with a point or an exponent must be whole and small enough to be exact:
    // 9007199254740992.0, which is 2 to the 53rd, passes and 9007199254740994.0 does not. So 1e20
    // is called inexact, while twenty nines written out are called too large.
    run_cases({
        {"integer", T("1,000"), "int 1000"},
        {"integer", T(" -12_345 "), "int -12345"},
        {"integer", T("\xE2\x88\x92" "7"), "int -7"},
        {"integer", T("+5"), "int 5"},
        {"integer", T("3.0"), "int 3"},
        {"integer", T("1e3"), "int 1000"},
        {"integer", J("42"), "int 42"},
        {"integer", J("4.0"), "int 4"},
        {"integer", T("2.5"), "!x: expected a whole number written exactly, got '2.5'"},
        {"integer", T("1e20"), "!x: expected a whole number written exactly, got '1e20'"},
        // A whole number too large to hold is called that; one that is not whole is not.
        {"integer", T("9223372036854775807"), "int 9223372036854775807"},
        {"integer", T("9223372036854775808"), "!x = 9223372036854775808 is too large: the largest whole number this "
                                              "program can represent is 9223372036854775807"},
        {"integer", T("99999999999999999999"), "!x = 99999999999999999999 is too large: the largest whole number this "
                                               "program can represent is 9223372036854775807"},
        {"integer", T("-99,999,999,999,999,999,999"), "!x = -99,999,999,999,999,999,999 is too large in magnitude: the "
                                                      "largest whole number this program can represent is "
                                                      "9223372036854775807"},
        {"integer", T(std::string(400, '9')), "!x = 999999999999999999999999\u2026 (400 characters) is too large: the "
                                              "largest whole number this program can represent is 9223372036854775807"},
        {"integer", T("1e400"), "!x = 1e400 is too large: the largest number this program can represent is about 1.8e308"},
        {"integer", T("1e-400"), "!x = 1e-400 is too small: the smallest number above zero this program can represent "
                                 "is about 4.9e-324"},
        {"integer", T("0e-400"), "int 0"},
        {"integer", J("true"), "!x: expected a whole number, got True"},
        {"integer", T("abc"), "!x: 'abc' is not a number"},
        {"integer", J("null"), "!x: a value is missing (null): give a number"},
        {"integer", J("[1]"), "!x: [1] is not a number"},
        {"integer", J("9007199254740992.0"), "int 9007199254740992"},
        {"integer", J("9007199254740994.0"), "!x: expected a whole number written exactly, got 9007199254740994.0"},
    });
    // Both bounds are inclusive, so 6 passes. The minimum need not be whole: with 0.5, the value 0
    // is refused.
    InputSpec bounded = decl("integer");
    bounded.max = NumberBound{6.0, "6"};
    bounded.min = NumberBound{0.5, "0.5"};
    EXPECT_EQ(show(bounded, T("7")), "!x: must be at most 6, got 7");
    EXPECT_EQ(show(bounded, T("0")), "!x: must be at least 0.5, got 0");
    EXPECT_EQ(show(bounded, T("6")), "int 6");
    // The refused value is shown to six significant digits, so 12345678 appears as 1.23457e+07.
    EXPECT_EQ(show(bounded, J("12345678")), "!x: must be at most 6, got 1.23457e+07");
}

TEST(Coerce, ChoiceBooleanText) {
    InputSpec choice = decl("choice");
    // Matching ignores case and outer spaces, but the result is the spelling declared here, not
    // the one typed.
    choice.choices = {"Prandtl-Glauert", "karman-tsien"};
    EXPECT_EQ(show(choice, T("KARMAN-TSIEN ")), "text karman-tsien");
    EXPECT_EQ(show(choice, T("prandtl-glauert")), "text Prandtl-Glauert");
    EXPECT_EQ(show(choice, T("laitone")), "!x: one of Prandtl-Glauert, karman-tsien; got 'laitone'");
    EXPECT_EQ(show(choice, J("3")), "!x: one of Prandtl-Glauert, karman-tsien; got 3");
    choice.choices = {"Äther"};
    EXPECT_EQ(show(choice, T("äTHER")), "text Äther");  // full Unicode lower-casing

    // Booleans take the whole numbers 0 and 1 but not 1.0, and null gets the boolean message, not
    // the one about a missing value. Text is never made from a number. Type names are
    // case-sensitive, and an unknown one is refused even when the value would read well.
    run_cases({
        {"boolean", T("YES"), "true"},
        {"boolean", T(" false "), "false"},
        {"boolean", T("1"), "true"},
        {"boolean", J("0"), "false"},
        {"boolean", J("1"), "true"},
        {"boolean", J("true"), "true"},
        {"boolean", J("1.0"), "!x: expected true or false, got 1.0"},
        {"boolean", T("y"), "!x: expected true or false, got 'y'"},
        {"boolean", J("null"), "!x: expected true or false, got None"},
        {"text", T("anything at all"), "text anything at all"},
        {"text", J("3"), "!x: expected text, got 3"},
        {"text", J("[\"a\"]"), "!x: expected text, got ['a']"},
        {"number", T("3"), "!x: unknown input type 'number'"},
        {"Vector", T("3"), "!x: unknown input type 'Vector'"},
    });
    // Length counts characters, not bytes: "äöü" takes six bytes in UTF-8 and still fits a maximum
    // of 3.
    InputSpec text = decl("text");
    text.max_length = 3;
    EXPECT_EQ(show(text, T("äöü")), "text äöü");
    EXPECT_EQ(show(text, T("abcd")), "!x: allows at most 3 entries, got 4");
    text.max_length.reset();
    text.min_length = 2;
    EXPECT_EQ(show(text, T("a")), "!x: needs at least 2 entries, got 1");
}

TEST(Coerce, HelperReaders) {
    EXPECT_EQ(input_value_repr(J("3")), "3");
    EXPECT_EQ(input_value_repr(J("2.5")), "2.5");
    // Quotes switch from single to double when the text holds an apostrophe, as Python's repr
    // does; null and true likewise show as None and True.
    EXPECT_EQ(input_value_repr(T("it's")), "\"it's\"");
    EXPECT_EQ(input_value_repr(J("[1, null, true]")), "[1, None, True]");
    // Unlike the repr form, this gives text without quotes.
    EXPECT_EQ(input_value_text(T("abc")), "abc");
    EXPECT_EQ(input_value_text(J("false")), "False");

    for (const char* t : {"1,000", "-12_345", "\xE2\x88\x92" "7", " 5 "}) EXPECT_TRUE(looks_like_integer_text(t)) << t;
    // The test is on the written form, not the value: "1e3" fails here although the integer type
    // reads it as 1000.
    for (const char* t : {"1.0", "1e3", "", "-", "_1", "+-1"}) EXPECT_FALSE(looks_like_integer_text(t)) << t;

    EXPECT_EQ(split_list_text(" [1, 2 ,3] "), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(split_list_text("[]"), std::vector<std::string>{});
    // Brackets come off only as a pair, so a lone "[" stays as an entry, while "[]" gives no
    // entries.
    EXPECT_EQ(split_list_text("["), std::vector<std::string>{"["});

    // A single number takes the comma as a thousands separator, as the integer type does.
    auto n = coerce_number(T("1,234.5"), "v");
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 1234.5);
    // The second argument is the name that begins the message. NaN is reported as not finite,
    // while infinity is reported as too large.
    EXPECT_EQ(coerce_number(InputValue::floating(NAN), "v").error().message, "v: nan is not a finite number");
    EXPECT_EQ(coerce_number(T("inf"), "v").error().message, "v = inf is too large: the largest number this program can represent is about 1.8e308");
}

}  // namespace
}  // namespace qn
