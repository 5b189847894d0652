// The formula typesetter on a headless GUI context with the program's fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unicode/utf8.h>

#include "fonts.h"
#include "app_ui.h"
#include "math.h"
#include "restrict_warning.h"

using namespace desktop;

namespace {

// Malformed JSON is recorded with ADD_FAILURE, which does not stop the test and, unlike FAIL, may
// be used in a function that returns a value. The caller then carries on with an empty value, so
// one typing slip can produce further failures after this one.
qn::Json J(std::string_view text) {
    auto r = qn::json_parse(text);
    if (!r) {
        ADD_FAILURE() << "bad JSON in test: " << text;
        return {};
    }
    return *r;
}

// Gathers pointers to the items of one kind in drawing-list order. They point into box.items, so
// the box must outlive them. A temporary box lives only to the end of its full expression, which
// is why the tests read a number from it there and never store the pointer.
template <class T>
std::vector<const T*> items_of(const MathBox& box) {
    std::vector<const T*> out;
    for (const MathItem& it : box.items)
        if (const T* p = std::get_if<T>(&it)) out.push_back(p);
    return out;
}

// Matches a whole run exactly and returns the first hit, so tests pick texts that occur once in a
// formula. Null means no such run. The pointer is valid as long as the box is.
const MathText* find_text(const MathBox& box, std::string_view text) {
    for (const MathText* t : items_of<MathText>(box))
        if (t->text == text) return t;
    return nullptr;
}

// The tests of this fixture share one headless context, made before the first of them and deleted
// after the last. A test that changes the context or its font atlas therefore affects those that
// run after it.
class MathLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { headless_ = new HeadlessMath(); }
    static void TearDownTestSuite() {
        delete headless_;
        headless_ = nullptr;
    }
    static const FontSet& fonts() { return headless_->fonts(); }

    // A base of 0 stands for the size itself. Only a test that imitates nested material passes its
    // own base, as in size 14.91 with base 21 for a script inside a 21-point formula.
    static MathBox lay(std::string_view json, float s = 21, bool display = true, float base = 0) {
        return layout_formula(MathContext{fonts()}, J(json), MathStyle{s, base > 0 ? base : s, display});
    }
    // Expected positions are built from widths measured through the same run layout as the
    // formula, so the tests check spacing rules and do not depend on the advance widths of
    // particular fonts.
    static float w(std::string_view text, FontFamily f, float s) { return layout_text_run(fonts(), text, f, s).width; }
    static float wm(std::string_view text, float s = 21) { return w(text, FontFamily::Math, s); }
    static float wi(std::string_view text, float s = 21) { return w(text, FontFamily::MathIt, s); }

    static HeadlessMath* headless_;
};
HeadlessMath* MathLayout::headless_ = nullptr;

// Tolerance in points for sums of float products. Checks with more rounding in them, such as sizes
// found by scaling to a width, use wider limits of their own.
constexpr float kEps = 1e-3f;

// ---------------------------------------------------------------- validation

TEST(MathValidate, FaultTexts) {
    struct Case {
        const char* tree;
        const char* fault;  // "" when the tree is well-formed
    };
    // The table also fixes which fault is reported first. In the m row with cell ["i"] and two
    // numeric delimiters, the cell's fault wins over "m: text", and a g row reports its first bad
    // element. Invalid values are quoted as written, so 1.50 keeps its trailing zero, and 1E400
    // fails because it exceeds the range of a double.
    const Case cases[] = {
        {R"J(["i"])J", "i: text"},
        {R"J(["i","x","y"])J", ""},
        {R"J(["t",3])J", "t: text"},
        {R"J(["g"])J", "g: row"},
        {R"J(["g","x"])J", "g: row"},
        {R"J(["g",[]])J", ""},
        {R"J(["f",["n","1"]])J", "unknown node f with 1 arguments"},
        {R"J(["f",["n","1"],["n","2"],0])J", ""},
        {R"J(["s","1"])J", "s: em"},
        {R"J(["s",1E400])J", "s: em"},
        {R"J(["s",0.5])J", ""},
        {R"J(["L","∑",null,null])J", ""},
        {R"J(["L",1,null,null])J", "L: text"},
        {R"J(["L","∑",null])J", "unknown node L with 2 arguments"},
        {R"J(["L","∑",["i"],null])J", "i: text"},
        {R"J(["m",[[["i","x"]]],"(",")"])J", ""},
        {R"J(["m",["x"],"(",")"])J", "m: row"},
        {R"J(["m","x","(",")"])J", "m: rows"},
        {R"J(["m",[[["i","x"]]]])J", "unknown node m with 1 arguments"},
        {R"J(["m",[[["i","x"]]],"(",1])J", "m: text"},
        {R"J(["m",[[["i"]]],1,1])J", "i: text"},
        {R"J(["ab",1])J", "unknown node ab with 1 arguments"},
        {R"J(["abc"])J", "unknown node abc with 0 arguments"},
        {R"J(["x",["i","a"]])J", "unknown node x with 1 arguments"},
        {R"J(["^_",["i","x"],["i","i"]])J", "unknown node ^_ with 2 arguments"},
        {R"J(["^_",["i","x"],["i","i"],["n","2"]])J", ""},
        {R"J(["_",["i","x"],["i","i"],["n","2"]])J", "unknown node _ with 3 arguments"},
        {R"J(["a","hat",["i","x"]])J", ""},
        {R"J(["a",1,["i","x"]])J", "a: text"},
        {R"J(["d","(",1,["i","x"]])J", "d: text"},
        {R"J(["d","(",")"])J", "unknown node d with 2 arguments"},
        {R"J(["q"])J", "unknown node q with 0 arguments"},
        {R"J(["q",["n","2"],["n"]])J", "n: text"},
        {R"J(["q",["n","2"],null])J", "not a node: null"},
        {R"J("x")J", "not a node: \"x\""},
        {R"J([])J", "not a node: []"},
        {R"J([1,2])J", "not a node: [1,2]"},
        {R"J(["g",[["i"],["q"]]])J", "i: text"},
        {R"J(["g",[["n","1"],{"a":1.50}]])J", "not a node: {\"a\":1.50}"},
    };
    for (const Case& c : cases) {
        // Adds the tree to the failure message, since the two fault texts alone do not tell which
        // row of the table failed.
        SCOPED_TRACE(c.tree);
        std::optional<std::string> fault = validate_formula(J(c.tree));
        // A well-formed tree yields no value, which value_or turns into the empty string the table
        // uses.
        EXPECT_EQ(fault.value_or(""), c.fault);
    }
}

// ---------------------------------------------------------------- fonts

TEST_F(MathLayout, FontFamiliesAndSizes) {
    for (size_t f = 0; f < kFontFamilyCount; ++f) EXPECT_FALSE(fonts().families[f].empty()) << f;
    // The smallest bake at least as large as asked, else the largest.
    ImFont* f21 = fonts().pick(FontFamily::MathIt, 21);
    EXPECT_FLOAT_EQ(f21->FontSize, 21);
    // 14.91 is 0.71 x 21, the size of a first-level script in a 21-point formula. The nearest bake
    // from above is 15.5.
    EXPECT_FLOAT_EQ(fonts().pick(FontFamily::MathIt, 14.91f)->FontSize, 15.5f);
    // 300 exceeds the largest bake, so the last entry is expected. This relies on each family's
    // list being in ascending order of size.
    EXPECT_FLOAT_EQ(fonts().pick(FontFamily::MathIt, 300)->FontSize, fonts().families[size_t(FontFamily::MathIt)].back().size);
    // The default font is the body text.
    EXPECT_FLOAT_EQ(ImGui::GetIO().FontDefault->FontSize, kBodyTextSize);
    // Large bakes hold only big operators: other text falls back to a smaller bake.
    EXPECT_GT(fonts().pick_for_text(FontFamily::Math, 36.75f, "∫")->FontSize, 26);
    EXPECT_LE(fonts().pick_for_text(FontFamily::Math, 36.75f, "lim")->FontSize, 26);
}

TEST_F(MathLayout, FallbackFacesFillMissingGlyphs) {
    // Characters are baked once met; a typesetter set up after these were met has them.
    want_glyphs("xρΓ∑∫√∞≤→ℓ∂⌈⟨′−·");
    // Must come after want_glyphs: the shared context of the fixture was set up before these
    // characters were asked for, so the check uses a second one.
    HeadlessMath later;
    const FontSet& set = later.fonts();
    // Identifiers in italic serif reach symbols through serif and sans.
    for (FontFamily f : {FontFamily::MathIt, FontFamily::Math, FontFamily::MathBf, FontFamily::Prose, FontFamily::Bold}) {
        ImFont* font = set.pick(f, 21);
        // FindGlyphNoFallback returns null for a missing glyph, where the ordinary lookup would
        // hand back the replacement glyph and hide the gap.
        for (ImWchar c : {u'x', u'ρ', u'Γ', u'∑', u'∫', u'√', u'∞', u'≤', u'→', u'ℓ', u'∂', u'⌈', u'⟨', u'′', u'−', u'·'})
            EXPECT_TRUE(c >= 0 && c <= 0xFFFF && font->FindGlyphNoFallback(ImWchar(c)) != nullptr) << font_family_name(f) << " U+" << std::hex << int(c);
    }
    ImFont* mono = set.pick(FontFamily::Mono, 14);
    EXPECT_NE(mono->FindGlyphNoFallback(u'−'), nullptr);
}

TEST_F(MathLayout, InstallingTwiceChangesNothing) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Copied out because the atlas list is changed in place. Comparing it with itself after the
    // second install would prove nothing.
    std::vector<ImFont*> before(atlas.Fonts.begin(), atlas.Fonts.end());
    install_fonts(ImGui::GetCurrentContext());
    std::vector<ImFont*> after(atlas.Fonts.begin(), atlas.Fonts.end());
    // Compares pointers, so fonts that were rebuilt with equal contents would still fail. Font
    // pointers handed out earlier must stay valid.
    EXPECT_EQ(before, after);
    EXPECT_TRUE(atlas.IsBuilt());
}

// ---------------------------------------------------------------- text runs and rows

TEST_F(MathLayout, TextRunExtents) {
    struct Case {
        const char* node;
        float ascent, descent;  // in ems
    };
    // Extents depend on the letters and not on the font's line height: 0.54 em for low letters,
    // 0.74 em for tall ones and digits, 0.22 em below for descenders. Prose is set at 0.94 of the
    // size, so "hold" rises 0.74 x 0.94 x 21 = 14.61 points. An empty run keeps the extents of a
    // low letter.
    const Case cases[] = {
        {R"J(["i","x"])J", 0.54f, 0.02f}, {R"J(["i","y"])J", 0.54f, 0.22f}, {R"J(["i","M"])J", 0.74f, 0.02f},
        {R"J(["n","2"])J", 0.74f, 0.02f}, {R"J(["i","Γ"])J", 0.74f, 0.02f}, {R"J(["i","β"])J", 0.54f, 0.22f},
        {R"J(["r",""])J", 0.54f, 0.02f},  {R"J(["t","hold"])J", 0.74f * 0.94f, 0.02f * 0.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        MathBox b = lay(c.node);
        EXPECT_NEAR(b.ascent, c.ascent * 21, kEps);
        EXPECT_NEAR(b.descent, c.descent * 21, kEps);
    }
    MathBox x = lay(R"J(["i","x"])J");
    EXPECT_GT(x.width, 0);
    // The flag needs an italic identifier of exactly one letter: "xy" and the digit 2 do not get
    // it. Script placement and accents depend on it.
    EXPECT_TRUE(x.single_letter);
    EXPECT_FALSE(lay(R"J(["i","xy"])J").single_letter);
    EXPECT_FALSE(lay(R"J(["n","2"])J").single_letter);
    // The run's baseline lies on the box's baseline: its top is a font ascent above.
    const MathText* t = items_of<MathText>(x)[0];
    // y grows downwards and the baseline is at 0, so a run's top is negative: here between -21 and
    // -16.8.
    EXPECT_LT(t->y, -0.8f * 21);
    EXPECT_GT(t->y, -1.0f * 21);
    // An empty run has no width but still adds a text item, whose top is checked next: -0.93 x 21
    // = -19.53.
    EXPECT_EQ(lay(R"J(["r",""])J").width, 0);
    EXPECT_NEAR(items_of<MathText>(lay(R"J(["r",""])J"))[0]->y, -0.93f * 21, kEps);
    // Space nodes are ems of the current size.
    EXPECT_NEAR(lay(R"J(["s",0.17])J").width, 0.17f * 21, kEps);
}

TEST_F(MathLayout, RowOperatorSpacing) {
    const float s = 21;
    struct Case {
        const char* row;
        float extra;  // total operator spacing, in ems
    };
    // Spacing is the sum of both sides: a binary operator takes 0.22 em on each, giving 0.44, and
    // a relation 0.28 em on each, giving 0.56. In "= − b" the minus follows an operator, so it is
    // unary and adds nothing to the relation's 0.56.
    const Case cases[] = {
        {R"J(["g",[["i","a"],["o","−"],["i","b"]]])J", 0.44f},              // binary
        {R"J(["g",[["o","−"],["i","b"]]])J", 0.0f},                         // unary at the start
        {R"J(["g",[["o","="],["o","−"],["i","b"]]])J", 0.56f},              // relation, then unary
        {R"J(["g",[["r","("],["o","+"],["i","b"]]])J", 0.0f},               // unary after an opening bracket
        {R"J(["g",[["i","a"],["s",0.5],["o","+"],["i","b"]]])J", 0.5f},     // a space makes it unary
        {R"J(["g",[["o","<="],["i","b"]]])J", 0.56f},                        // longer operators always
        {R"J(["g",[["r",")"],["o","+"],["i","b"]]])J", 0.44f},              // after a closing bracket
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        MathBox b = lay(c.row);
        float glyphs = 0;
        for (const MathText* t : items_of<MathText>(b)) glyphs += t->width;
        // Whatever the runs do not cover is spacing. This counts explicit space nodes as well,
        // hence the 0.5 em in the row that has one.
        EXPECT_NEAR(b.width - glyphs, c.extra * s, kEps);
    }
    // a − b: the minus sits 0.22 em after a.
    MathBox b = lay(R"J(["g",[["i","a"],["o","−"],["i","b"]]])J");
    EXPECT_NEAR(find_text(b, "−")->x, wi("a") + 0.22f * s, kEps);
}

TEST_F(MathLayout, OperatorSpacingShrinksInScripts) {
    // In a superscript of a display formula, a binary operator gets 0.6 of its space.
    MathBox b = lay(R"J(["^",["i","x"],["g",[["i","a"],["o","+"],["i","b"]]]])J");
    // The script size is 0.71 x 21 = 14.91.
    const float ss = 0.71f * 21;
    const MathText* a = find_text(b, "a");
    const MathText* plus = find_text(b, "+");
    ASSERT_TRUE(a && plus);
    EXPECT_NEAR(a->size, ss, kEps);
    // Measured from the right edge of a to the left edge of the plus: 0.22 x 0.6 x 14.91 = 1.97
    // points, against 4.62 in the main row.
    EXPECT_NEAR(plus->x - (a->x + a->width), 0.22f * 0.6f * ss, kEps);
}

TEST_F(MathLayout, WordAndPunctuationSpacing) {
    const float s = 21;
    MathBox ln_group = lay(R"J(["g",[["r","ln"],["d","(",")",["i","x"]]]])J");
    // A word operator is set off from a fenced group by 0.2 em, 4.2 points here. A bracket written
    // as a plain run, as in the next case, touches the word.
    EXPECT_NEAR(find_text(ln_group, "(")->x, wm("ln") + 0.2f * s, kEps);
    MathBox ln_paren = lay(R"J(["g",[["r","ln"],["r","("],["i","x"]]])J");
    EXPECT_NEAR(find_text(ln_paren, "(")->x, wm("ln"), kEps);
    MathBox x_sin = lay(R"J(["g",[["i","x"],["r","sin"]]])J");
    EXPECT_NEAR(find_text(x_sin, "sin")->x, wi("x") + 0.2f * s, kEps);
    MathBox comma = lay(R"J(["g",[["i","a"],["p",","],["i","b"]]])J");
    // The 0.17 em follows the comma. None is put before it, so b starts at the width of a plus
    // that of the comma plus 3.57 points.
    EXPECT_NEAR(find_text(comma, "b")->x, wi("a") + wm(",") + 0.17f * s, kEps);
    // Elements that are not nodes are skipped.
    EXPECT_NEAR(lay(R"J(["g",[3,["i","a"],null]])J").width, wi("a"), kEps);
}

// ---------------------------------------------------------------- fractions and scripts

TEST_F(MathLayout, FractionGeometry) {
    const float s = 21;
    MathBox f = lay(R"J(["f",["n","1"],["n","22"]])J");
    const MathText* num = find_text(f, "1");
    const MathText* den = find_text(f, "22");
    ASSERT_TRUE(num && den);
    EXPECT_NEAR(num->size, s, kEps);  // display style keeps the full size
    // At 21 points these are pad 2.52, rule thickness 1.155, gap 3.36 and axis 6.3. The axis is
    // the height above the baseline on which the rule is centred.
    const float pad = 0.12f * s, t = 0.055f * s, gap = 0.16f * s, axis = 0.3f * s;
    // The wider part sets the width, here the denominator, with the padding on both sides.
    EXPECT_NEAR(f.width, wm("22") + 2 * pad, kEps);
    auto rects = items_of<MathRect>(f);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0]->y1 - rects[0]->y0, t, kEps);
    // The rule reaches half the padding beyond the wider part, so neighbouring fractions keep a
    // visible break between their rules.
    EXPECT_NEAR(rects[0]->x0, pad / 2, kEps);
    EXPECT_NEAR(rects[0]->x1, f.width - pad / 2, kEps);
    // The numerator is centred above the rule, the denominator below it.
    EXPECT_NEAR(num->x + num->width / 2, f.width / 2, kEps);
    // From the baseline up: axis 6.3, half the rule 0.5775, gap 3.36, the numerator's descent 0.42
    // and its ascent 15.54, together 26.1975.
    EXPECT_NEAR(f.ascent, axis + t / 2 + gap + 0.02f * s + 0.74f * s, kEps);
    // The same stack downwards from the axis, so the axis is subtracted: 3.36 + 0.5775 - 6.3 +
    // 15.54 + 0.42 = 13.5975.
    EXPECT_NEAR(f.descent, gap + t / 2 - axis + 0.74f * s + 0.02f * s, kEps);

    // Without a rule; with size 10 the rule is one point thick.
    EXPECT_TRUE(items_of<MathRect>(lay(R"J(["f",["n","1"],["n","2"],0])J")).empty());
    // Only a third argument of 0 removes the rule. Another number such as 0.5 leaves it.
    EXPECT_EQ(items_of<MathRect>(lay(R"J(["f",["n","1"],["n","2"],0.5])J")).size(), 1u);
    MathBox small = lay(R"J(["f",["n","1"],["n","2"]])J", 10);
    auto thin = items_of<MathRect>(small);
    // 0.055 x 10 is 0.55, which is raised to the least thickness of 1.
    EXPECT_NEAR(thin[0]->y1 - thin[0]->y0, 1.0f, kEps);
}

TEST_F(MathLayout, NestedFractionsShrinkToHalfTheBase) {
    // The outer fraction is in display style and keeps 21 for its parts. The one in its numerator
    // is no longer in display style, so from there each level multiplies by 0.71: 14.91 for the 4
    // and 10.59 for the 3. The innermost level stops at half the base.
    MathBox f = lay(R"J(["f",["f",["f",["f",["n","1"],["n","2"]],["n","3"]],["n","4"]],["n","5"]])J");
    EXPECT_NEAR(find_text(f, "5")->size, 21, kEps);
    EXPECT_NEAR(find_text(f, "4")->size, 0.71f * 21, kEps);
    EXPECT_NEAR(find_text(f, "3")->size, 0.71f * 0.71f * 21, kEps);
    EXPECT_NEAR(find_text(f, "1")->size, 10.5f, kEps);  // 0.71^3 x 21 would be 7.5
}

TEST_F(MathLayout, Primes) {
    const float s = 21;
    MathBox m = lay(R"J(["^",["i","M"],["r","′"]])J");
    const MathText* prime = find_text(m, "′");
    ASSERT_NE(prime, nullptr);
    // Primes are not set at script size: 0.92 x 21 = 19.32 rather than 14.91.
    EXPECT_NEAR(prime->size, 0.92f * s, kEps);
    EXPECT_NEAR(prime->x, wi("M") + 0.17f * s, kEps);
    // The same glyph at the same size on the plain baseline. Subtracting its top leaves only the
    // raise of 0.06 em, 1.26 points.
    const float plain_y = items_of<MathText>(layout_text_run(fonts(), "′", FontFamily::Math, 0.92f * s))[0]->y;
    EXPECT_NEAR(prime->y, plain_y - 0.06f * s, kEps);
    EXPECT_NEAR(m.width, wi("M") + 0.17f * s + wm("′", 0.92f * s), kEps);

    // A prime, then the superscript 2 right after it.
    MathBox m2 = lay(R"J(["^",["i","M"],["g",[["r","′"],["n","2"]]]])J");
    // The leading prime is split off the superscript row and set first. The right edge of base and
    // prime then serves as the starting point for the rest, which is an ordinary script at 0.71.
    const float primed = wi("M") + 0.17f * s + wm("′", 0.92f * s);
    EXPECT_NEAR(find_text(m2, "2")->x, primed + 0.02f * s, kEps);
    EXPECT_NEAR(find_text(m2, "2")->size, 0.71f * s, kEps);
}

TEST_F(MathLayout, ScriptPlacement) {
    const float s = 21;
    MathBox sup = lay(R"J(["^",["i","x"],["n","2"]])J");
    const MathText* two = find_text(sup, "2");
    EXPECT_NEAR(two->x, wi("x") + 0.06f * s, kEps);  // one-letter base: further right
    // The comparison run is a 2 of script size on the baseline, so a smaller y proves that the
    // script was raised.
    EXPECT_LT(two->y, items_of<MathText>(lay(R"J(["n","2"])J", 0.71f * s))[0]->y);
    // Besides the offset before it, a script leaves 0.04 em after it, which keeps the next element
    // from touching.
    EXPECT_NEAR(sup.width, wi("x") + 0.06f * s + two->width + 0.04f * s, kEps);

    MathBox sub = lay(R"J(["_",["i","V"],["i","s"]])J");
    const MathText* ss = find_text(sub, "s");
    EXPECT_NEAR(ss->x, wi("V") + 0.02f * s, kEps);
    // The subscript's baseline is 0.18 em down, 3.78 points, and its own descent of 0.02 x 14.91 =
    // 0.298 adds to that: 4.078 in all.
    EXPECT_NEAR(sub.descent, 0.18f * s + 0.02f * 0.71f * s, kEps);

    // A superscript with a deep descent pushes the subscript down, keeping 0.12 em between them.
    MathBox both = lay(R"J(["^_",["i","x"],["g",[["i","i"],["n","1"]]],["f",["n","1"],["n","2"]]])J");
    // Both scripts are laid out alone in the style they have inside the formula: size 14.91, no
    // display style, base 21. With another base the shrink limit, and so the geometry, could
    // differ.
    MathBox frac_alone = lay(R"J(["f",["n","1"],["n","2"]])J", 0.71f * s, false, s);
    MathBox sub_alone = lay(R"J(["g",[["i","i"],["n","1"]]])J", 0.71f * s, false, s);
    // A script moves as a rigid whole, so the displacement of one of its items gives the shift of
    // its baseline. The rule is used for the superscript and the letter i for the subscript.
    const float frac_dy = items_of<MathRect>(both)[0]->y0 - items_of<MathRect>(frac_alone)[0]->y0;
    const float sub_dy = find_text(both, "i")->y - find_text(sub_alone, "i")->y;
    // With y downwards this is the top of the subscript minus the bottom of the superscript. A
    // negative value would mean that they overlap.
    const float gap = (sub_dy - sub_alone.ascent) - (frac_dy + frac_alone.descent);
    EXPECT_GE(gap, 0.12f * s - kEps);
}

TEST_F(MathLayout, ScriptedBigOperatorTakesLimits) {
    // A script attached to a big operator is moved into its empty limit slot. Equal extents and
    // item counts show that both spellings give the same layout.
    MathBox a = lay(R"J(["_",["L","∑",null,null],["i","i"]])J");
    MathBox b = lay(R"J(["L","∑",["i","i"],null])J");
    EXPECT_NEAR(a.width, b.width, kEps);
    EXPECT_NEAR(a.ascent, b.ascent, kEps);
    EXPECT_NEAR(a.descent, b.descent, kEps);
    EXPECT_EQ(a.items.size(), b.items.size());
}

// ---------------------------------------------------------------- roots, delimiters, accents

TEST_F(MathLayout, Roots) {
    // The sign itself takes 0.62 em, 13.02 points. The radicand starts 0.05 em after it.
    const float s = 21, w = 0.62f * s;
    MathBox r = lay(R"J(["q",["n","2"]])J");
    EXPECT_NEAR(r.width, w + wm("2") + 0.16f * s, kEps);
    auto lines = items_of<MathPolyline>(r);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 5u);
    // The last point of the stroke ends the bar, at the radicand's ascent of 15.54 plus a gap of
    // 3.36, so 18.9 above the baseline. The box rises a further stroke width, 1.26, to 20.16.
    EXPECT_NEAR(lines[0]->points[4].y, -(0.74f * s + 0.16f * s), kEps);  // the bar over the radicand
    EXPECT_NEAR(lines[0]->stroke, 0.06f * s, kEps);
    EXPECT_NEAR(find_text(r, "2")->x, w + 0.05f * s, kEps);
    EXPECT_NEAR(r.ascent, 0.9f * s + 0.06f * s, kEps);

    // A narrow index leaves the sign in place; a wide one moves it right.
    EXPECT_NEAR(items_of<MathPolyline>(lay(R"J(["q",["n","2"],["s",0.1]])J"))[0]->points[0].x, 0, kEps);
    MathBox wide = lay(R"J(["q",["n","2"],["n","123"]])J");
    const MathText* idx = find_text(wide, "123");
    // The index may overlap the first 0.35 of the sign, 4.557 points. Only what is wider than that
    // pushes the sign to the right, so the thin space above leaves it at 0.
    EXPECT_NEAR(items_of<MathPolyline>(wide)[0]->points[0].x, idx->width - 0.35f * w, kEps);
    EXPECT_LT(idx->size, 0.71f * s);
    // 0.06 x 10 is 0.6, raised to the least stroke of 1.
    EXPECT_NEAR(items_of<MathPolyline>(lay(R"J(["q",["n","2"]])J", 10))[0]->stroke, 1.0f, kEps);
}

TEST_F(MathLayout, FencedGroups) {
    const float s = 21;
    // A short body keeps the font's glyphs with narrow gaps.
    MathBox x = lay(R"J(["d","(",")",["i","x"]])J");
    // No polyline means that the brackets are font glyphs. The 0.08 em in the width below is 0.04
    // em on each side of the body.
    EXPECT_TRUE(items_of<MathPolyline>(x).empty());
    EXPECT_NEAR(x.width, wm("(") + wi("x") + wm(")") + 0.08f * s, kEps);

    // A fraction is tall: stretched 17-point curves and wider gaps.
    MathBox frac = lay(R"J(["f",["n","1"],["n","2"]])J");
    MathBox f = lay(R"J(["d","(",")",["f",["n","1"],["n","2"]]])J");
    auto curves = items_of<MathPolyline>(f);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->points.size(), 17u);
    // The fence covers the body or ordinary text height, whichever is greater, plus 0.08 em. Here
    // 26.1975 is more than 15.54, giving 27.8775. Downwards 13.5975 exceeds 4.62, giving 15.2775.
    EXPECT_NEAR(f.ascent, std::max(frac.ascent, 0.74f * s) + 0.08f * s, kEps);
    EXPECT_NEAR(f.descent, std::max(frac.descent, 0.22f * s) + 0.08f * s, kEps);
    // Each stretched bracket takes 0.45 em and each gap 0.1 em, so the fraction gains 18.9 + 4.2 =
    // 23.1 points.
    EXPECT_NEAR(f.width, 2 * 0.45f * s + 2 * 0.1f * s + frac.width, kEps);
    EXPECT_NEAR(curves[0]->stroke, 0.075f * s, kEps);

    // An empty delimiter is a small gap; other texts stay glyphs whatever the height.
    MathBox open_less = lay(R"J(["d","",")",["i","x"]])J");
    // The empty side takes 0.05 em in place of a glyph, then comes the usual 0.04 em gap: 1.89
    // points.
    EXPECT_NEAR(find_text(open_less, "x")->x, 0.05f * s + 0.04f * s, kEps);
    MathBox angle = lay(R"J(["d","<",">",["f",["n","1"],["n","2"]]])J");
    EXPECT_TRUE(items_of<MathPolyline>(angle).empty());
    EXPECT_NE(find_text(angle, "<"), nullptr);
}

TEST_F(MathLayout, StretchedDelimiterShapes) {
    // The last argument is the size from which width and stroke follow: 0.45 x 10 = 4.5, and 0.075
    // x 10 = 0.75 before the minimum is applied.
    MathBox bracket = layout_delimiter(fonts(), "[", 10, 5, 10);
    auto l = items_of<MathPolyline>(bracket);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(l[0]->stroke, 1.3f, kEps);  // 0.75 is raised to 1.3
    EXPECT_NEAR(bracket.width, 4.5f, kEps);
    EXPECT_EQ(l[0]->points.size(), 4u);
    EXPECT_EQ(items_of<MathPolyline>(layout_delimiter(fonts(), "‖", 10, 5, 10)).size(), 2u);

    // A brace bends to 0.82 of its width at the ends and to 0.08 in the middle.
    MathBox brace = layout_delimiter(fonts(), "{", 20, 20, 20);
    auto b = items_of<MathPolyline>(brace)[0];
    // 49 points make 48 steps, so index 24 is the exact middle and index 12 a quarter of the way,
    // where the curve is halfway between its extremes: (0.82 + 0.08) / 2 = 0.45.
    ASSERT_EQ(b->points.size(), 49u);
    const float w = 0.45f * 20;
    EXPECT_NEAR(b->points[0].x, 0.82f * w, kEps);
    EXPECT_NEAR(b->points[24].x, 0.08f * w, kEps);
    EXPECT_NEAR(b->points[12].x, 0.45f * w, kEps);
    MathBox right = layout_delimiter(fonts(), "}", 20, 20, 20);
    auto rb = items_of<MathPolyline>(right)[0];
    // The right brace mirrors the left one within the same width: 1 - 0.08 = 0.92.
    EXPECT_NEAR(rb->points[24].x, 0.92f * w, kEps);
}

TEST_F(MathLayout, Accents) {
    const float s = 21;
    MathBox dot = lay(R"J(["a","dot",["i","x"]])J");
    auto d = items_of<MathDisc>(dot);
    ASSERT_EQ(d.size(), 1u);
    // Over a single letter the accent moves 0.08 em right of the centre, 1.68 points here. The box
    // keeps the letter's width all the same.
    EXPECT_NEAR(d[0]->cx, wi("x") / 2 + 0.08f * s, kEps);
    EXPECT_NEAR(dot.width, wi("x"), kEps);
    // The letter's 0.54 em, a gap of 0.1 and 0.22 for the accent make 0.86 em, 18.06 points.
    EXPECT_NEAR(dot.ascent, 0.54f * s + 0.1f * s + 0.22f * s, kEps);
    // The accent takes the flag away from the letter, so the result is no longer treated as a
    // one-letter base.
    EXPECT_FALSE(dot.single_letter);

    // The f is wrapped in a row to lose its single-letter flag. The bar must then lie exactly over
    // the middle.
    MathBox bar = lay(R"J(["a","bar",["g",[["i","f"]]]])J");
    auto r = items_of<MathRect>(bar);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR((r[0]->x0 + r[0]->x1) / 2, wi("f") / 2, kEps);  // a row is not shifted

    EXPECT_EQ(items_of<MathDisc>(lay(R"J(["a","ddot",["i","x"]])J")).size(), 2u);
    EXPECT_EQ(items_of<MathRing>(lay(R"J(["a","ring",["i","A"]])J")).size(), 1u);
    EXPECT_EQ(items_of<MathPolyline>(lay(R"J(["a","vec",["i","v"]])J")).size(), 2u);
    EXPECT_EQ(items_of<MathPolyline>(lay(R"J(["a","hat",["i","x"]])J"))[0]->points.size(), 3u);
    EXPECT_EQ(items_of<MathPolyline>(lay(R"J(["a","tilde",["i","x"]])J"))[0]->points.size(), 13u);

    // The bar is at most 4 em long and at least 0.36 em.
    MathBox over_wide = lay(R"J(["a","bar",["t","a rather long piece of prose text here"]])J");
    auto wide = items_of<MathRect>(over_wide)[0];
    // 4 x 21 = 84 points, however wide the text below is. For the single dot that follows, the
    // lower bound gives 7.56.
    EXPECT_NEAR(wide->x1 - wide->x0, 4 * s, kEps);
    MathBox over_narrow = lay(R"J(["a","bar",["r","."]])J");
    auto narrow = items_of<MathRect>(over_narrow)[0];
    EXPECT_NEAR(narrow->x1 - narrow->x0, 0.36f * s, kEps);
}

// ---------------------------------------------------------------- big operators and matrices

TEST_F(MathLayout, BigOperators) {
    const float s = 21;
    // Integral in display style: 1.75 em, limits beside, the lower one tucked under.
    MathBox integral = lay(R"J(["L","∫",["n","0"],["n","1"]])J");
    const MathText* sign = find_text(integral, "∫");
    ASSERT_NE(sign, nullptr);
    EXPECT_NEAR(sign->size, 1.75f * s, kEps);
    // The sign slants, so the lower limit moves 0.18 em, 3.78 points, back under it. The upper
    // limit starts at the sign's full width.
    EXPECT_NEAR(find_text(integral, "0")->x, sign->width - 0.18f * s, kEps);
    EXPECT_NEAR(find_text(integral, "1")->x, sign->width, kEps);
    EXPECT_LT(find_text(integral, "1")->y, find_text(integral, "0")->y);

    // A sum in display style: 1.45 em with the limit centred below.
    MathBox sum = lay(R"J(["L","∑",["i","i"],null])J");
    const MathText* sigma = find_text(sum, "∑");
    const MathText* i = find_text(sum, "i");
    EXPECT_NEAR(sigma->size, 1.45f * s, kEps);
    // The box carries 0.1 em of space to the right of the operator. It is taken off before
    // halving, or the expected centre would be 1.05 points too far right.
    EXPECT_NEAR(i->x + i->width / 2, (sum.width - 0.1f * s) / 2, kEps);
    // A run's top lies 0.93 of its size above its baseline, so adding that back to y gives the
    // baseline.
    EXPECT_GT(i->y + 0.93f * i->size, 0);  // the limit's baseline is below the formula's

    // In text style the sum is 1.1 em with its limit beside.
    MathBox small = lay(R"J(["L","∑",["i","i"],null])J", s, false);
    EXPECT_NEAR(find_text(small, "∑")->size, 1.1f * s, kEps);
    EXPECT_NEAR(find_text(small, "i")->x, find_text(small, "∑")->width, kEps);

    // Word operators put their limits below in any style.
    MathBox lim = lay(R"J(["L","lim",["i","x"],null])J", s, false);
    const MathText* word = find_text(lim, "lim");
    const MathText* x = find_text(lim, "x");
    EXPECT_NEAR(word->size, s, kEps);
    // Even outside display style the limit is at least half an em lower than the word, so it is
    // below and not beside it.
    EXPECT_GT(x->y, word->y + 0.5f * s);
    EXPECT_NEAR(x->x + x->width / 2, word->x + word->width / 2, kEps);
}

TEST_F(MathLayout, Matrices) {
    const float s = 21;
    MathBox m = lay(R"J(["m",[[["n","1"],["n","2"]],[["n","3"],["n","4"],["n","5"]]],"",""])J");
    // The first row has two cells and the second three. The longest row sets the number of
    // columns, and the missing cell adds no width.
    const float c0 = std::max(wm("1"), wm("3")), c1 = std::max(wm("2"), wm("4")), c2 = wm("5");
    EXPECT_NEAR(m.width, c0 + c1 + c2 + 2 * 0.8f * s, kEps);  // three columns
    EXPECT_LT(find_text(m, "1")->y, find_text(m, "3")->y);
    EXPECT_NEAR(find_text(m, "1")->x, find_text(m, "3")->x, kEps);
    // Each row counts 0.74 em up and at least 0.2 em down, although digits reach only 0.02. Two
    // rows and a 0.28 em gap make 45.36 points. Half of that, 22.68, plus the axis of 6.3 gives
    // 28.98.
    EXPECT_NEAR(m.ascent, (2 * (0.74f + 0.2f) * s + 0.28f * s) / 2 + 0.3f * s, kEps);  // centred on the axis

    // Only "l" and "rl" are special: "r" is centred.
    MathBox r = lay(R"J(["m",[[["n","1"]],[["n","22"]]],"","","r"])J");
    MathBox c = lay(R"J(["m",[[["n","1"]],[["n","22"]]],"",""])J");
    EXPECT_NEAR(find_text(r, "1")->x, find_text(c, "1")->x, kEps);
    EXPECT_NEAR(find_text(c, "1")->x, (wm("22") - wm("1")) / 2, kEps);
    MathBox l = lay(R"J(["m",[[["n","1"],["n","2"]],[["n","33"],["n","4"]]],"","","l"])J");
    EXPECT_NEAR(find_text(l, "1")->x, 0, kEps);
    // With "l" the columns are 1 em apart instead of 0.8.
    EXPECT_NEAR(find_text(l, "2")->x, wm("33") + s, kEps);
    MathBox rl = lay(R"J(["m",[[["n","1"],["n","2"]],[["n","33"],["n","4"]]],"","","rl"])J");
    // In "rl" the first column is flush right, so the narrow 1 starts where its right edge meets
    // that of 33.
    EXPECT_NEAR(find_text(rl, "1")->x, wm("33") - wm("1"), kEps);

    // Delimiters of a matrix are always stretched.
    MathBox p = lay(R"J(["m",[[["n","1"]]],"(",")"])J");
    auto curves = items_of<MathPolyline>(p);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->points.size(), 17u);
    // A matrix leaves 0.18 em inside each delimiter, wider than the 0.1 em of an ordinary fenced
    // group.
    EXPECT_NEAR(p.width, 2 * 0.45f * s + 2 * 0.18f * s + wm("1"), kEps);
    // Rows and cells that are not arrays contribute nothing.
    EXPECT_EQ(lay(R"J(["m","x","",""])J").width, 0);
}

// ---------------------------------------------------------------- the equation widget's lines

TEST_F(MathLayout, EquationBreaksAtWideSpaces) {
    // Holds two kinds of space: the 0.17 em one stays inside a segment, and the 1.0 em one after
    // the comma is where the line may break.
    const qn::Json glide = J(R"J(["g",[["i","R"],["o","="],["i","h"],["s",0.17],["f",["g",[["i","L"]]],["g",[["i","D"]]]],
        ["p",","],["s",1.0],["r","tan"],["i","γ"],["o","="],["f",["g",[["i","D"]]],["g",[["i","L"]]]]]])J");
    // 2000 points is far more than needed, so this gives the natural width that the later limits
    // are derived from.
    auto one = layout_formula_lines(fonts(), glide, 2000);
    ASSERT_EQ(one.size(), 1u);
    const float whole = one[0].width;

    // Ten points short would need only a slight shrink, yet breaking at the wide space comes first
    // and keeps the full size.
    auto two = layout_formula_lines(fonts(), glide, whole - 10);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(find_text(two[0], "R"), nullptr);
    EXPECT_NE(find_text(two[0], ","), nullptr);
    EXPECT_EQ(find_text(two[0], "tan"), nullptr);
    EXPECT_NE(find_text(two[1], "tan"), nullptr);
    // The em space after the comma is gone from both lines.
    EXPECT_NEAR(two[0].width + two[1].width, whole - 21, 0.01f);

    // With room for both segments plus the 21-point space they share a line again.
    EXPECT_EQ(layout_formula_lines(fonts(), glide, whole).size(), 1u);
}

TEST_F(MathLayout, EquationShrinksToSeventyPercentThenBreaks) {
    const qn::Json row = J(R"J(["g",[["i","a"],["o","+"],["i","b"],["o","+"],["i","c"],["o","+"],["i","d"]]])J");
    const float whole = layout_formula_lines(fonts(), row, 2000)[0].width;
    // The row has no wide space to break at, so it is scaled instead: 0.8 x 21 = 16.8, above the
    // limit of 0.7 x 21 = 14.7.
    auto shrunk = layout_formula_lines(fonts(), row, whole * 0.8f);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_NEAR(find_text(shrunk[0], "a")->size, 21 * 0.8f, 0.05f);
    // Too wide at 70 %: it breaks before its operators instead of being cut.
    const float narrow = std::max(whole * 0.5f, 80.0f);  // 80: the least width measured against
    auto broken = layout_formula_lines(fonts(), row, narrow);
    EXPECT_GT(broken.size(), 1u);
    for (const MathBox& line : broken) EXPECT_LE(line.width, narrow + kEps);
    // Once it breaks, the shrinking is undone and the lines are set at the full 21 points.
    EXPECT_NEAR(find_text(broken[0], "a")->size, 21, kEps);

    // A leading wide space stays with the first segment; a trailing one goes.
    const qn::Json spaced = J(R"J(["g",[["s",1.0],["i","a"],["o","="],["i","b"],["s",1.0],["i","c"],["o","="],["i","d"],["s",1.0]]])J");
    const float full = layout_formula_lines(fonts(), spaced, 2000)[0].width;
    auto lines = layout_formula_lines(fonts(), spaced, full - 30);
    ASSERT_EQ(lines.size(), 2u);
    // One em of leading space puts the first letter at x = 21.
    EXPECT_NEAR(find_text(lines[0], "a")->x, 21, kEps);
    // The second line is as wide as its own segment laid out alone, which shows that neither the
    // space before it nor the one at the end was kept.
    EXPECT_NEAR(lines[1].width, layout_in_font_context(J(R"J(["g",[["i","c"],["o","="],["i","d"]]])J"), 21).width, kEps);
}

TEST_F(MathLayout, ConditionShrinksToItsFloor) {
    const qn::Json cond = J(R"J(["g",[["i","a"],["o","≤"],["i","b"],["o","≤"],["i","c"],["o","≤"],["i","d"],["o","≤"],
        ["i","e"],["o","≤"],["i","f"],["o","≤"],["i","g"],["o","≤"],["i","h"],["o","≤"],["i","k"],["o","≤"],
        ["i","l"],["o","≤"],["i","m"],["o","≤"],["i","n"],["o","≤"],["i","p"],["o","≤"],["i","q"]]])J");
    MathBox natural = layout_condition(fonts(), cond, 1000);
    EXPECT_NEAR(find_text(natural, "a")->size, 15.5f, kEps);
    // Guards the next check. The floor 11.625 is 0.75 x 15.5, so at a width of 200 it is reached
    // only if the natural width exceeds 200 / 0.75 = 266.7. With narrower fonts the test would
    // otherwise check nothing.
    ASSERT_GT(natural.width, 200 * 15.5f / 11.625f);
    MathBox floor = layout_condition(fonts(), cond, 200);
    EXPECT_NEAR(find_text(floor, "a")->size, 11.625f, kEps);
    MathBox fits = layout_condition(fonts(), cond, natural.width * 0.9f);
    // 0.9 x 15.5 = 13.95 is above the floor, so the size follows the width directly.
    EXPECT_NEAR(find_text(fits, "a")->size, 15.5f * 0.9f, 0.01f);
}

// ---------------------------------------------------------------- the self-test's probe

TEST_F(MathLayout, Probe) {
    ProbeResult ok = headless_->probe(J(R"J(["g",[["i","V"],["o",">"],["n","0"]]])J"), 15.5f);
    ASSERT_TRUE(ok.ok()) << ok.fault;
    EXPECT_GT(ok.measure->width, 0);
    EXPECT_NEAR(ok.measure->ascent, 0.74f * 15.5f, kEps);

    // A valid tree can still fail the probe when its box has no size. The fault lists width,
    // ascent and descent.
    EXPECT_EQ(headless_->probe(J(R"J(["g",[]])J"), 21).fault, "empty or not finite: 0 x 0+0");
    // Width without height is accepted, so a bare space passes. The negative one below fails with
    // -0.5 x 21 = -10.5.
    EXPECT_EQ(headless_->probe(J(R"J(["s",0.5])J"), 21).fault, "");
    EXPECT_EQ(headless_->probe(J(R"J(["s",-0.5])J"), 21).fault, "empty or not finite: -10.5 x 0+0");
    // A malformed tree gives the validator's own text instead of measurements.
    EXPECT_EQ(headless_->probe(J(R"J(["g",[["i"]]])J"), 21).fault, "i: text");
    // A context without fonts gives empty boxes, never a crash.
    FontSet none;
    EXPECT_FALSE(typeset_probe(none, J(R"J(["i","x"])J"), 21).ok());
}

// ---------------------------------------------------------------- the shipped model's trees

void collect_texts(const qn::Json& node, std::vector<std::pair<FontFamily, std::string>>& out) {
    // Values without a leading string tag end the walk here: nulls, numbers, empty arrays and
    // plain lists passed in as a node.
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string()) return;
    const std::string& tag = node.items()[0].text();
    if (node.items().size() > 1 && node.items()[1].is_string()) {
        // The choice of family has to agree with the one the typesetter makes for each tag. If
        // they part, the glyph check below looks in the wrong font.
        FontFamily f = tag == "i" ? FontFamily::MathIt : tag == "k" ? FontFamily::MathBf
                     : tag == "t" ? FontFamily::Prose : FontFamily::Math;
        // These one-letter tags show their first argument. The length test comes first, because
        // "^_" and similar tags would otherwise be judged by their first character alone.
        if (tag.size() == 1 && std::string_view("ikoprtnLd").find(tag[0]) != std::string_view::npos)
            out.emplace_back(f, node.items()[1].text());
        // A fenced group has a second delimiter after the first one taken above.
        if (tag == "d" && node.items()[2].is_string()) out.emplace_back(FontFamily::Math, node.items()[2].text());
    }
    for (const qn::Json& child : node.items()) {
        if (child.is_array()) {
            // An array that starts with a string is a node of its own. Otherwise it is a list,
            // such as the row of a g node, and its elements are visited one by one.
            if (!child.items().empty() && child.items()[0].is_string()) collect_texts(child, out);
            else
                for (const qn::Json& el : child.items()) collect_texts(el, out);
        }
    }
}

// The data carries no length, so its size is the distance between the two symbols. It is not
// treated as a null-terminated string either.
extern "C" const unsigned char desktop_model[], desktop_model_end[];

TEST_F(MathLayout, EveryEquationOfTheModelFitsItsWidth) {
    std::string_view text(reinterpret_cast<const char*>(desktop_model), size_t(desktop_model_end - desktop_model));
    auto doc = qn::json_parse(text);
    // Stops the test here, since the lines after it dereference the parsed document.
    ASSERT_TRUE(doc) << doc.error().message;
    const qn::Json* caps = doc->find("caps");
    ASSERT_TRUE(caps && caps->is_object());
    // The equation box's width in a 760-point window and wider ones, and the least width.
    for (const float width : {80.0f, 240.0f, 330.0f, 500.0f, 900.0f})
        for (const qn::JsonMember& cap : caps->members()) {
            const qn::Json* math = cap.value.find("math");
            // Entries without an equation and malformed trees are passed over. The latter are
            // reported by the test that probes the model's trees.
            if (math == nullptr || math->is_null() || validate_formula(*math)) continue;
            // 80 is the least width measured against, so the smallest case is also the tightest
            // one the layout has to honour.
            for (const MathBox& line : layout_formula_lines(fonts(), *math, width))
                EXPECT_LE(line.width, width + 0.01f) << cap.key << " at " << width;
        }
    // The critical-Mach equation breaks at its relations and keeps a readable size.
    const qn::Json* crit = caps->find("skyv_critical_mach");
    ASSERT_TRUE(crit && crit->find("math"));
    auto lines = layout_formula_lines(fonts(), *crit->find("math"), 300.0f);
    EXPECT_GE(lines.size(), 2u);
    // The floor is 0.7 x 21 = 14.7. A line without its own "=" run counts as 21 and passes, so the
    // check concerns the lines broken at a relation.
    for (const MathBox& line : lines) EXPECT_GE(find_text(line, "=") ? find_text(line, "=")->size : 21.0f, 14.7f - kEps);
}

TEST_F(MathLayout, EveryTreeOfTheModelTypesets) {
    // The model data as the program embeds it.
    std::string_view text(reinterpret_cast<const char*>(desktop_model), size_t(desktop_model_end - desktop_model));
    auto doc = qn::json_parse(text);
    ASSERT_TRUE(doc) << doc.error().message;
    const qn::Json* caps = doc->find("caps");
    ASSERT_TRUE(caps && caps->is_object());
    // Counts the trees probed, so that renamed or empty keys in the data cannot make the test pass
    // without checking anything.
    size_t trees = 0;
    for (const qn::JsonMember& cap : caps->members()) {
        SCOPED_TRACE(cap.key);
        // The pointers refer into doc, which must stay alive and unchanged while they are used.
        std::vector<std::pair<const qn::Json*, float>> probes;
        // Equations are probed at 21 points and conditions at 15.5, the natural sizes of the two
        // layouts.
        if (const qn::Json* math = cap.value.find("math"); math && !math->is_null()) probes.emplace_back(math, 21.0f);
        if (const qn::Json* conds = cap.value.find("cond_math"))
            for (const qn::Json& c : conds->items())
                if (!c.is_null()) probes.emplace_back(&c, 15.5f);
        for (auto [tree, size] : probes) {
            ++trees;
            ProbeResult r = headless_->probe(*tree, size);
            EXPECT_TRUE(r.ok()) << r.fault << " in " << qn::json_write(*tree);
            // Every character the tree shows has a glyph in its family.
            std::vector<std::pair<FontFamily, std::string>> texts;
            collect_texts(*tree, texts);
            for (const auto& [family, t] : texts) {
                // Conditions are looked up in the 21-point bake too, whatever size they were
                // probed at.
                ImFont* font = fonts().pick(family, 21);
                const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
                int32_t i = 0, n = int32_t(t.size());
                while (i < n) {
                    UChar32 c;
                    // The macro decodes one UTF-8 character and advances i past it. It yields a
                    // negative value for malformed bytes, which the range check below turns into a
                    // failure.
                    U8_NEXT(bytes, i, n, c);
                    // The upper bound is tested before the cast, because a 16-bit ImWchar would
                    // cut a larger code point down to an unrelated character that may well have a
                    // glyph.
                    EXPECT_TRUE(c >= 0 && c <= 0xFFFF && font->FindGlyphNoFallback(ImWchar(c)) != nullptr)
                        << "no glyph for U+" << std::hex << int(c) << " in " << font_family_name(family);
                }
            }
        }
    }
    EXPECT_GT(trees, 0u);
}

}  // namespace

namespace desktop {
namespace {

QN_RESTRICT_WARNING_OFF
TEST_F(MathLayout, TextWrapsAtBlanksAndElidesAtWords) {
    // Every width from narrow to wide: a number never loses its sign or its
    // decimals to the next line, and the lines give back the text.
    const std::string text = "The climb gradient is -0.636304 at 1.5e+04 m, so the aircraft descends.";
    // Steps of 7 from 100 to 597 move the break across the whole sentence, so that many widths
    // would fall inside one of the numbers.
    for (float width = 100.0f; width < 600.0f; width += 7.0f) {
        SCOPED_TRACE(width);
        std::string joined;
        // The lines are views into text, which must outlive them.
        const std::vector<std::string_view> lines = ui::wrap_lines(text, width);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            // A line that shows the start of the number has to hold all of it.
            EXPECT_TRUE(line.find("-0.") == std::string_view::npos || line.find("-0.636304") != std::string_view::npos)
                << line;
            // The sentence's other full stops are decimal points, so only the last line may end in
            // one.
            EXPECT_TRUE(line.back() != '.' || i + 1 == lines.size()) << "a line ends inside a number: " << line;
            // The blank at a break belongs to neither line. Putting a single one back between
            // lines must restore the sentence exactly.
            joined += (joined.empty() ? "" : " ") + std::string(line);
        }
        EXPECT_EQ(joined, text);
    }
    EXPECT_EQ(ui::wrap_lines("one\ntwo", 500.0f), (std::vector<std::string_view>{"one", "two"}));
    // A word wider than the line breaks between characters, none lost.
    std::string pieces;
    // Joined without blanks, since a break inside a word removes nothing.
    for (std::string_view line : ui::wrap_lines("-0.636304636304", 30.0f)) pieces += line;
    EXPECT_EQ(pieces, "-0.636304636304");

    const std::string name = "Speeds for minimum drag, minimum power and best jet range";
    EXPECT_EQ(ui::elide(name, 2000.0f), name);
    const std::string cut = ui::elide(name, 150.0f);
    // Three bytes for the ellipsis and at least one kept character. It also protects the substr
    // calls below, which would otherwise start from a wrapped-around position.
    ASSERT_GE(cut.size(), 4u);
    // U+2026 takes three bytes in UTF-8, hence the 3 here and in the next line.
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    const std::string kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
    // The first character dropped must be a blank: the cut falls right after a whole word, and no
    // blank is left before the ellipsis.
    EXPECT_EQ(name[kept.size()], ' ') << "cut mid-word: " << cut;
}
// Closes the region opened before the test. The two macros have to stay in pairs around it.
QN_RESTRICT_WARNING_ON

}  // namespace
}  // namespace desktop
