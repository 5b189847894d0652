#include "fonts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

extern "C" {
extern const unsigned char desktop_dejavusans_ttf[], desktop_dejavusans_ttf_end[];
extern const unsigned char desktop_dejavusans_bold_ttf[], desktop_dejavusans_bold_ttf_end[];
extern const unsigned char desktop_dejavusansmono_ttf[], desktop_dejavusansmono_ttf_end[];
extern const unsigned char desktop_dejavuserif_ttf[], desktop_dejavuserif_ttf_end[];
extern const unsigned char desktop_dejavuserif_italic_ttf[], desktop_dejavuserif_italic_ttf_end[];
extern const unsigned char desktop_dejavuserif_bold_ttf[], desktop_dejavuserif_bold_ttf_end[];
extern const unsigned char desktop_notosanssymbols2_regular_ttf[], desktop_notosanssymbols2_regular_ttf_end[];
#if QN_CJK_FACE
extern const unsigned char desktop_cjk_fallback_ttf[], desktop_cjk_fallback_ttf_end[];
#endif
}

namespace desktop {
namespace {

struct Face {
    const unsigned char* begin;
    const unsigned char* end;
};

const Face kSans{desktop_dejavusans_ttf, desktop_dejavusans_ttf_end};
const Face kBold{desktop_dejavusans_bold_ttf, desktop_dejavusans_bold_ttf_end};
const Face kMono{desktop_dejavusansmono_ttf, desktop_dejavusansmono_ttf_end};
const Face kSerif{desktop_dejavuserif_ttf, desktop_dejavuserif_ttf_end};
const Face kSerifIt{desktop_dejavuserif_italic_ttf, desktop_dejavuserif_italic_ttf_end};
const Face kSerifBf{desktop_dejavuserif_bold_ttf, desktop_dejavuserif_bold_ttf_end};
// Signs DejaVu lacks (✈ ★ ☂ ✉ …): the last fallback of every family.
const Face kSymbols{desktop_notosanssymbols2_regular_ttf, desktop_notosanssymbols2_regular_ttf_end};
#if QN_CJK_FACE
// Chinese and Japanese characters and full-width forms, the last fallback of
// every family (the italic one draws the question asked): its glyphs are baked
// only once the window meets them.
const Face kCjk{desktop_cjk_fallback_ttf, desktop_cjk_fallback_ttf_end};
const Face* const kAllFaces[] = {&kSans, &kBold, &kMono, &kSerif, &kSerifIt, &kSerifBf, &kSymbols, &kCjk};
#define QN_CJK , &kCjk
const Face* const kLastResort = &kCjk;
#else
const Face* const kLastResort = nullptr;
const Face* const kAllFaces[] = {&kSans, &kBold, &kMono, &kSerif, &kSerifIt, &kSerifBf, &kSymbols};
#define QN_CJK
#endif
// A character no face has is drawn as this box, not as a question mark that
// reads as typed.
constexpr ImWchar kMissingGlyph = 0x25A1;  // □

// Characters every bake holds from the start: Latin, Greek and the signs of the
// controls (bullet, dashes, ellipsis, minus, sun and moon). Every other
// character a face covers is added when the window first meets it (want_glyphs).
const ImWchar kTextRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0370, 0x03FF,  // Greek
    0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
    0x2212, 0x2212,  // minus
    0x25A1, 0x25A1,  // □, drawn for a character no face has
    0x2600, 0x2600,  // ☀
    0x263E, 0x263E,  // ☾
    0,
};


// The largest formula sizes only draw big operators (sums, products, integrals).
const ImWchar kBigOperatorRanges[] = {
    0x0020, 0x0020,
    0x2140, 0x2140,  // ⅀
    0x220F, 0x2211,  // ∏ ∐ ∑
    0x222B, 0x2233,  // ∫ ∬ ∭ ∮ ∯ ∰ ∱ ∲ ∳
    0x22C0, 0x22C3,  // ⋀ ⋁ ⋂ ⋃
    0x2A00, 0x2A0C,  // ⨀ ⨁ ⨂ ... ⨌
    0,
};

struct FamilyPlan {
    FontFamily family;
    std::vector<const Face*> faces;  // the family's own face first, then fallbacks
    std::vector<float> sizes;
    std::vector<float> big_sizes;  // baked with kBigOperatorRanges only
};

// Sizes in points. Pages: labels 11.5, small 12, fallback scripts 13.2, button 14,
// body 14.5, headings 17 and 22, fallback equation 20, titles 24 and 26.
// Formulas: equation 21 (shrunk to 14.7 at the least), conditions 15.5 (to
// 11.625), scripts 0.71 and limits down to half the size, big operators 1.1 to
// 1.75 times the size.
std::vector<FamilyPlan> family_plans() {
    return {
        {FontFamily::Prose, {&kSans, &kSymbols QN_CJK}, {kBodyTextSize, 12.0f, 17.0f, 20.0f, 26.0f}, {}},
        {FontFamily::Bold, {&kBold, &kSans, &kSymbols QN_CJK}, {11.5f, 14.5f, 17.0f, 22.0f, 26.0f}, {}},
        {FontFamily::Mono, {&kMono, &kSans, &kSymbols QN_CJK}, {14.0f}, {}},
        {FontFamily::Math, {&kSerif, &kSans, &kSymbols QN_CJK}, {11.0f, 15.5f, 21.0f, 26.0f}, {31.0f, 37.0f}},
        {FontFamily::MathIt, {&kSerifIt, &kSerif, &kSans, &kSymbols QN_CJK}, {11.0f, 15.5f, 21.0f, 26.0f}, {}},
        {FontFamily::MathBf, {&kSerifBf, &kSerif, &kSans, &kSymbols QN_CJK}, {11.0f, 15.5f, 21.0f, 26.0f}, {}},
    };
}

size_t planned_font_count() {
    size_t n = 0;
    for (const auto& p : family_plans()) n += p.sizes.size() + p.big_sizes.size();
    return n;
}

bool face_in_use(const Face* face);

void add_family_font(ImFontAtlas& atlas, const FamilyPlan& plan, float size, const ImWchar* ranges) {
    bool first = true;
    for (const Face* face : plan.faces) {
        if (!face_in_use(face)) continue;
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.MergeMode = !first;            // later faces only add glyphs the earlier lack
        cfg.OversampleH = 1;               // FreeType renders at the pixel size
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        std::snprintf(cfg.Name, sizeof cfg.Name, "%.*s %g", int(font_family_name(plan.family).size()),
                      font_family_name(plan.family).data(), double(size));
        ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(face->begin),
                                                  int(face->end - face->begin), size, &cfg, ranges);
        if (first && font != nullptr) font->FallbackChar = kMissingGlyph;
        // The atlas copies font data it does not own, once per bake (tens of
        // megabytes over all bakes). Point it back at the executable's bytes.
        ImFontConfig& added = atlas.ConfigData.back();
        if (added.FontDataOwnedByAtlas && added.FontData != face->begin) {
            IM_FREE(added.FontData);
            added.FontData = const_cast<unsigned char*>(face->begin);
            added.FontDataOwnedByAtlas = false;
        }
        first = false;
    }
}

// The characters met beyond the base ranges. Main thread only.
struct GlyphDemand {
    std::set<ImWchar> met;      // every character checked, drawable or not
    std::set<ImWchar> wanted;   // those some face covers
    uint64_t generation = 0;    // bumped when `wanted` grows
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;

    ~GlyphDemand() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    bool covered(ImWchar c) {
        if (library == nullptr) {
            if (FT_Init_FreeType(&library) != 0) {
                library = nullptr;
                return false;
            }
            for (const Face* face : kAllFaces) {
                FT_Face f = nullptr;
                if (FT_New_Memory_Face(library, face->begin, FT_Long(face->end - face->begin), 0, &f) == 0)
                    faces.push_back(f);
            }
        }
        for (FT_Face f : faces)
            if (FT_Get_Char_Index(f, FT_ULong(c)) != 0) {
                // the large CJK face joins the atlas only once a character needs it
                if (f == faces.back() && faces.size() == std::size(kAllFaces) && kAllFaces[faces.size() - 1] == kLastResort)
                    cjk = true;
                return true;
            }
        return false;
    }
    bool cjk = false;  // some wanted character is in the CJK face alone
};

GlyphDemand& demand() {
    static GlyphDemand d;
    return d;
}

// Every face is baked but the CJK one, which waits until a character needs it.
bool face_in_use(const Face* face) { return face != kLastResort || demand().cjk; }

bool in_base(ImWchar c) {
    for (const ImWchar* r = kTextRanges; r[0] != 0; r += 2)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// The generation of the demand the atlas was last built with.
uint64_t g_installed_generation = 0;
// The glyph ranges of the last install; the atlas reads them while it builds.
ImVector<ImWchar> g_ranges;

bool has_all_glyphs(const ImFont* font, std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0, n = int32_t(text.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0 || c > 0xFFFF) continue;  // drawn as the fallback glyph whatever the bake
        if (font->FindGlyphNoFallback(ImWchar(c)) == nullptr) return false;
    }
    return true;
}

}  // namespace

std::string_view font_family_name(FontFamily f) {
    switch (f) {
        case FontFamily::Prose: return "prose";
        case FontFamily::Bold: return "bold";
        case FontFamily::Mono: return "mono";
        case FontFamily::Math: return "math";
        case FontFamily::MathIt: return "math-it";
        case FontFamily::MathBf: return "math-bf";
    }
    return "prose";
}

bool FontSet::empty() const {
    return std::all_of(families.begin(), families.end(), [](const auto& v) { return v.empty(); });
}

ImFont* FontSet::pick(FontFamily f, float size) const {
    const auto& bakes = families[size_t(f)];
    if (bakes.empty()) return nullptr;
    for (const Baked& b : bakes)
        if (b.size >= size - 0.01f) return b.font;
    return bakes.back().font;
}

ImFont* FontSet::pick_for_text(FontFamily f, float size, std::string_view text) const {
    want_glyphs(text);
    const auto& bakes = families[size_t(f)];
    if (bakes.empty()) return nullptr;
    size_t k = 0;
    while (k + 1 < bakes.size() && bakes[k].size < size - 0.01f) ++k;
    for (size_t j = k + 1; j-- > 0;)
        if (has_all_glyphs(bakes[j].font, text)) return bakes[j].font;
    return bakes[k].font;
}

void install_fonts(ImGuiContext* ctx) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;

    // Installing the same definitions again changes nothing.
    FontSet existing = font_set(atlas);
    size_t existing_count = 0;
    for (const auto& v : existing.families) existing_count += v.size();
    if (existing_count == planned_font_count() && size_t(atlas.Fonts.Size) == existing_count &&
        g_installed_generation == demand().generation) {
        ImGui::SetCurrentContext(previous);
        return;
    }

    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    // Glyphs are drawn scaled; a one-pixel border keeps neighbours from bleeding in.
    atlas.TexGlyphPadding = 1;

    // The base ranges and every character met so far that a face covers.
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(kTextRanges);
    for (ImWchar c : demand().wanted) builder.AddChar(c);
    g_ranges.clear();
    builder.BuildRanges(&g_ranges);
    g_installed_generation = demand().generation;

    for (const FamilyPlan& plan : family_plans()) {
        for (float size : plan.sizes) add_family_font(atlas, plan, size, g_ranges.Data);
        for (float size : plan.big_sizes) add_family_font(atlas, plan, size, kBigOperatorRanges);
    }
    ImGui::GetIO().FontDefault = atlas.Fonts.Size > 0 ? atlas.Fonts[0] : nullptr;
    ImGui::SetCurrentContext(previous);
}

bool want_glyphs(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    const auto n = int32_t(text.size());
    bool grew = false;
    while (i < n) {
        if (s[i] < 0x80) {  // most text is ASCII, always baked
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0 || c > 0xFFFF) continue;  // beyond this toolkit build's 16-bit characters
        const auto w = ImWchar(c);
        if (in_base(w)) continue;
        GlyphDemand& d = demand();
        if (d.met.contains(w)) continue;
        // A letter brings its row of 128 (typing in a script bakes the script
        // once, not once a letter); a sign or an ideograph (one of tens of
        // thousands) comes alone.
        const bool letter = u_isalpha(UChar32(w)) != 0 && u_hasBinaryProperty(UChar32(w), UCHAR_IDEOGRAPHIC) == 0;
        const unsigned first = letter ? unsigned(w) & ~0x7Fu : unsigned(w);
        const unsigned last = letter ? first | 0x7Fu : unsigned(w);
        for (unsigned k = first; k <= last; ++k) {
            const auto ch = ImWchar(k);
            if (!d.met.insert(ch).second || in_base(ch) || !d.covered(ch)) continue;
            d.wanted.insert(ch);
            grew = true;
        }
    }
    if (grew) ++demand().generation;
    return grew;
}

bool fonts_outdated() { return g_installed_generation != demand().generation; }

FontSet font_set(const ImFontAtlas& atlas) {
    FontSet set;
    for (ImFont* font : atlas.Fonts) {
        if (font == nullptr || font->ConfigData == nullptr) continue;
        std::string_view name(font->ConfigData->Name, strnlen(font->ConfigData->Name, sizeof font->ConfigData->Name));
        size_t blank = name.rfind(' ');
        if (blank == std::string_view::npos) continue;
        std::string_view family = name.substr(0, blank), size_text = name.substr(blank + 1);
        float size = 0;
        auto [end, ec] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
        if (ec != std::errc() || end != size_text.data() + size_text.size() || !(size > 0)) continue;
        for (size_t f = 0; f < kFontFamilyCount; ++f)
            if (font_family_name(FontFamily(f)) == family) set.families[f].push_back({size, font});
    }
    for (auto& bakes : set.families)
        std::stable_sort(bakes.begin(), bakes.end(), [](const auto& a, const auto& b) { return a.size < b.size; });
    return set;
}

FontSet current_font_set() {
    if (ImGui::GetCurrentContext() == nullptr) return {};
    return font_set(*ImGui::GetIO().Fonts);
}

}  // namespace desktop
