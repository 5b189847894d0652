// The word layer of search and questions: tokens, content words, plural
// endings, request phrases, symbol words; and the candidate order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask.h"

namespace qn {
namespace {

// "W:x N:3 L:(1, 2) S:=" with a "_" before a token that has no space before it.
std::string shape(std::string_view text) {
    std::string out;
    for (const Token& t : tokenize(text)) {
        if (!out.empty()) out += ' ';
        if (!t.space_before) out += '_';
        out += "WNLS"[static_cast<int>(t.kind)];
        out += ':';
        out += t.raw;
    }
    return out;
}

TEST(AskTokenize, Shapes) {
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"x = -3", "W:x S:= N:-3"},
        {"5 - 3", "N:5 S:- N:3"},
        {"x-3", "W:x _S:- _N:3"},
        {"5 -3", "N:5 N:-3"},
        {"3kg", "N:3 _W:kg"},
        {".5", "N:.5"},
        {"1.2.3", "N:1.2 _N:.3"},
        {"1.", "N:1 _S:."},
        {"2e", "N:2 _W:e"},
        {"2e5x", "N:2 _W:e5x"},
        {"(3)", "S:( _N:3 _S:)"},
        {"(1,2)", "L:(1, 2)"},
        {"(1, 2, 3)", "S:( _N:1 _S:, N:2 _S:, N:3 _S:)"},
        {"(a,b)", "S:( _W:a _S:, _W:b _S:)"},
        {"[1, 2, [3]]", "L:[1, 2, [3]]"},
        {"[1, 2", "S:[ _N:1 _S:, N:2"},
        {"\u2265", "S:> _S:="},
        {"2\u00d73", "N:2 _S:* _N:3"},
        {"don\u2019t lift-to-drag T0 m\u00b2 \u00b5m", "W:don't W:lift-to-drag W:T0 W:m\u00b2 W:\u00b5m"},
        {"x-2", "W:x _S:- _N:2"},
        {"a\u2013b", "W:a-b"},
        // dimensions written as a word; "3d" alone may be three days
        {"a 2D ramp", "W:a W:2D W:ramp"},
        {"3-D flow", "W:3-D W:flow"},
        {"a 2d wedge", "W:a W:2d W:wedge"},
        {"tof 3d", "W:tof N:3 _W:d"},
        {"x 12D", "W:x N:12 _W:D"},
        {"", ""},
        {" \t\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(c.text), c.tokens) << c.text;
}

// Numbers in words become numbers where their words can be nothing else, or a
// unit follows; a sign in words goes with the number after it.
TEST(AskTokenize, NumbersInWords) {
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"L/D eighteen", "W:L _S:/ _W:D N:18"},
        {"twenty-five deg", "N:25 W:deg"},
        {"twenty five", "N:25"},
        {"two hundred and fifty km", "N:250 W:km"},
        {"three thousand ft", "N:3000 W:ft"},
        {"one point zero five", "N:1.05"},
        {"minus 0.6", "N:-0.6"},
        {"negative five", "N:-5"},
        {"two tonnes", "N:2 W:tonnes"},
        // words that may be other words stay words
        {"one of them", "W:one W:of W:them"},
        {"ten", "W:ten"},
        {"at one point the", "W:at W:one W:point W:the"},
        {"minus the drag", "W:minus W:the W:drag"},
        // "minus" between numbers takes one from the other
        {"40 minus 5", "N:40 W:minus N:5"},
        // a Mach number against its letter; other letters keep their digits
        {"M2.5", "W:M _N:2.5"},
        {"Mach0.8", "W:Mach _N:0.8"},
        {"CD0.02", "W:CD0 _N:.02"},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(c.text), c.tokens) << c.text;
}

TEST(AskTokenize, ThousandsSeparators) {
    struct Case {
        const char* text;
        const char* tokens;
        double first;  // the first token's value
    } cases[] = {
        {"36,000 ft", "N:36000 W:ft", 36000},
        {"10,500 ft", "N:10500 W:ft", 10500},
        {"1,234,567.5 kg", "N:1234567.5 W:kg", 1234567.5},
        {"11\u2009000 m", "N:11000 W:m", 11000},
        {"11\u202f000m", "N:11000 _W:m", 11000},
        {"5,000 and", "N:5000 W:and", 5000},
        // a list of grouped numbers
        {"500,000, 150,000 and 40,000 kg", "N:500000 _S:, N:150000 W:and N:40000 W:kg", 500000},
        {"1,500, 2,000", "N:1500 _S:, N:2 _S:, _N:000", 1500},
        // at the end of a clause or of the question, after its unit was written before it
        {"2,400, wing area", "N:2400 _S:, W:wing W:area", 2400},
        {"35,000?", "N:35000 _S:?", 35000},
        {"12,500. Then", "N:12500 _S:. W:Then", 12500},
        // Lists and other commas read as before.
        {"300, 450 s", "N:300 _S:, N:450 W:s", 300},
        {"1,2345 m", "N:1 _S:, _N:2345 W:m", 1},
        {"1234,567 m", "N:1234 _S:, _N:567 W:m", 1234},
        {"36,000", "N:36 _S:, _N:000", 36},
        {"36,000, 2", "N:36 _S:, _N:000 _S:, N:2", 36},
        {"(1,000)", "L:(1, 000)", std::nan("")},
        {"[1,000, 2]", "L:[1,000, 2]", std::nan("")},
        {"11 000 m", "N:11 N:000 W:m", 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape(c.text), c.tokens) << c.text;
        auto t = tokenize(c.text);
        ASSERT_FALSE(t.empty());
        if (std::isnan(c.first))
            EXPECT_TRUE(std::isnan(t[0].value)) << c.text;
        else
            EXPECT_DOUBLE_EQ(t[0].value, c.first) << c.text;
    }
}

TEST(AskTokenize, NumberValuesAndLowerCase) {
    auto t = tokenize("1E-3 1e999 ΣΑΣ Mach");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].lower, "1e-3");
    EXPECT_DOUBLE_EQ(t[0].value, 0.001);
    EXPECT_TRUE(std::isinf(t[1].value) && t[1].value > 0);
    EXPECT_EQ(t[2].lower, "σας");  // a final capital sigma becomes a final sigma
    EXPECT_TRUE(std::isnan(t[2].value));
    EXPECT_EQ(t[3].lower, "mach");
    EXPECT_EQ(t[3].raw, "Mach");
}

TEST(AskTokenize, Limits) {
    std::string text(1999, ' ');
    text += "ab";  // the 2001st character is dropped
    auto t = tokenize(text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].raw, "a");

    std::string many;
    for (int k = 0; k < 500; ++k) many += "x ";
    EXPECT_EQ(tokenize(many).size(), 400u);
}

TEST(AskWords, ContentWords) {
    using V = std::vector<std::string>;
    EXPECT_EQ(content_words("What's the wing loading?"), (V{"wing", "loading"}));
    EXPECT_EQ(content_words("lift-to-drag"), (V{"lift-to-drag", "lift", "drag"}));
    EXPECT_EQ(content_words("the value of the result"), V{});
    EXPECT_EQ(content_words("Wings 3 kg"), (V{"wing", "kg"}));
}

TEST(AskWords, NormalizeWord) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"σ", "sigma"}, {"Δ", "delta"},   {"µ", "mu"},       {"μ", "mu"},     {"Σ", "Σ"},         {"ς", "ς"},
        {"gas", "gas"}, {"mass", "mass"}, {"radius", "radius"}, {"axis", "axis"}, {"times", "times"},
        {"flies", "fly"}, {"ties", "tie"}, {"properties", "property"}, {"wings", "wing"}, {"bus", "bus"},
        {"masses", "mass"}, {"radii", "radius"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalize_word(c.in), c.out) << c.in;
}

TEST(AskWords, StripRequestPhrase) {
    struct Case {
        const char* text;
        size_t start, end;
    } cases[] = {
        {"Could you please compute the lift?", 5, 6},
        {"compute", 0, 1},
        {"What is the value?", 3, 4},
        {"What is the stall speed?!", 3, 5},
        {"", 0, 0},
        {"??", 0, 0},
    };
    for (const Case& c : cases) {
        auto t = tokenize(c.text);
        EXPECT_EQ(strip_request_phrase(t), std::make_pair(c.start, c.end)) << c.text;
    }
}

TEST(AskWords, SymbolWords) {
    auto t = tokenize("v CL CD0 mDot lift Mach Isp a i 3 [1] =");
    std::vector<bool> expected = {true, true, true, true, false, false, false, false, false, false, false, false};
    ASSERT_EQ(t.size(), expected.size());
    for (size_t k = 0; k < t.size(); ++k) EXPECT_EQ(is_symbol_word(t[k]), expected[k]) << t[k].raw;
    EXPECT_EQ(strip_whitespace(" a\u00a0b \t c\u3000"), "abc");
}

struct Reading {
    float score;
    std::string key;
    int made;
};

TEST(AskCandidateOrder, ScoreThenKeyStable) {
    std::vector<Reading> r = {{2.5f, "b", 0}, {3.0f, "c", 1}, {2.5f, "a", 2}};
    sort_candidates(r);
    EXPECT_EQ(r[0].key + r[1].key + r[2].key, "cab");

    std::vector<Reading> none;
    sort_candidates(none);
    EXPECT_TRUE(none.empty());

    // Long lists take the merge path and give the same order, equal entries kept in order made.
    std::vector<Reading> many;
    for (int k = 0; k < 50; ++k) many.push_back({static_cast<float>(k % 3), k % 2 ? "x" : "w", k});
    std::vector<Reading> small(many.begin(), many.begin() + 20);
    sort_candidates(many);
    for (size_t k = 1; k < many.size(); ++k) {
        const Reading& a = many[k - 1];
        const Reading& b = many[k];
        ASSERT_TRUE(a.score > b.score || (a.score == b.score && (a.key < b.key || (a.key == b.key && a.made < b.made))));
    }
    sort_candidates(small);
    for (size_t k = 1; k < small.size(); ++k) {
        const Reading& a = small[k - 1];
        const Reading& b = small[k];
        ASSERT_TRUE(a.score > b.score || (a.score == b.score && (a.key < b.key || (a.key == b.key && a.made < b.made))));
    }
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {
TEST(AskWords, LeadingGreekLetterIsSpelledOut) {
    using V = std::vector<std::string>;
    EXPECT_EQ(content_words("\u0394v"), (V{"delta-v", "delta", "v"}));
    EXPECT_EQ(content_words("delta-v"), (V{"delta-v", "delta", "v"}));
    EXPECT_EQ(content_words("\u03b3 ratio"), (V{"\u03b3", "ratio"}));
}
}  // namespace
}  // namespace qn
