// The window's fonts: six DejaVu faces and a symbol face (Noto Sans Symbols 2)
// carried inside the executable.
//
// Dear ImGui bakes every font at one pixel size, so each family is baked at the
// sizes the pages and the formula typesetter draw at, and text is drawn at any
// other size from the nearest larger bake (scaled down, so it stays sharp). A
// family is one baked font per size whose first face is the family's own and
// whose later faces fill in the glyphs it lacks (the symbol face, then a CJK
// face, last in each):
//
//   family    faces, in order              used for
//   Prose     sans                         body text, formula text nodes
//   Bold      bold, sans                   section labels, headings
//   Mono      mono, sans                   monospace text
//   Math      serif, sans                  numbers, operators, roman text
//   MathIt    serif-it, serif, sans        identifiers
//   MathBf    serif-bf, serif, sans        bold identifiers (vectors)
//
// The baked fonts are named "<family> <size>" in the atlas, so the font set of a
// context can be read back from its atlas at any time (font_set).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace desktop {

enum class FontFamily : unsigned char { Prose, Bold, Mono, Math, MathIt, MathBf };
inline constexpr size_t kFontFamilyCount = 6;

// The family's name as the atlas and the typesetter know it: "prose", "bold",
// "mono", "math", "math-it", "math-bf".
std::string_view font_family_name(FontFamily f);

// The baked fonts of one atlas, by family, each list ascending by size.
struct FontSet {
    struct Baked {
        float size = 0;
        ImFont* font = nullptr;
    };
    std::array<std::vector<Baked>, kFontFamilyCount> families;

    bool empty() const;
    // The font to draw the family's text at `size` with: the smallest bake of at
    // least that size, else the largest one. nullptr when the family has none.
    ImFont* pick(FontFamily f, float size) const;
    // As pick, but a bake that lacks a glyph of `text` is passed over for the next
    // smaller one that has them all (the largest sizes carry fewer characters).
    ImFont* pick_for_text(FontFamily f, float size, std::string_view text) const;
};

// Registers the six faces and their families in the context's font atlas, which
// is cleared first, and selects the FreeType rasteriser. The fonts take effect
// when the atlas is next built (the renderer does it before the next frame; a
// headless caller builds it itself). The first font added, DejaVu Sans at the
// body size, is the context's default font.
void install_fonts(ImGuiContext* ctx);

// Notes the characters of a text that the bakes lack and some embedded face
// covers; true when there were new ones. Each bake holds Latin, Greek and a few
// signs from the start and every other character only once it was met, so the
// atlas stays small. Characters beyond 16 bits are not drawn (this toolkit build
// stores characters in 16 bits). Main thread only.
bool want_glyphs(std::string_view text);
// Characters were met since the atlas was last installed: install_fonts again
// (and upload the atlas) before the next frame.
bool fonts_outdated();

// The font set registered in an atlas by install_fonts (empty before that).
FontSet font_set(const ImFontAtlas& atlas);
// The font set of the current context's atlas.
FontSet current_font_set();

// The body text size of the pages, in points.
inline constexpr float kBodyTextSize = 14.5f;
// A text size here is the face's line height (ascender to descender), as the
// toolkit sizes fonts; the em of the page's face (DejaVu Sans: 2048 units to
// the em, 1901 + 483 from ascender to descender) is this fraction of it.
inline constexpr float kEmPerTextSize = 2048.0f / (1901.0f + 483.0f);

}  // namespace desktop
