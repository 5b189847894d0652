// Small drawing helpers of the window's pages: text in a family at a size, page
// cards, regions of a given width, columns, wrapping rows, links, buttons, the
// spinner. Main thread, inside a frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "fonts.h"

namespace desktop {

struct Palette;
struct DesktopApp;

// The toolkit style of a theme, built from the palette and the standard colours.
void apply_theme(bool dark);
// Spacing and padding shared by both themes.
void adjust_text_styles(ImGuiStyle& style);

// The regions' contents (app_pages.cpp).
void top_panel_body(ImU32 accent, DesktopApp& app);
void search_panel(DesktopApp& app, const Palette& p);
void central_panel_body(DesktopApp& app, const Palette& p);
void about_body(ImU32 muted, ImU32 accent);

namespace ui {

inline constexpr float kInteractHeight = 26.0f;
inline constexpr float kSmallSize = 12.0f;
inline constexpr float kButtonSize = 14.0f;
inline constexpr float kMonoSize = 14.0f;
inline constexpr float kHeadingSize = 22.0f;

// Draws with a family at a size while it lives.
class FontScope {
public:
    FontScope(FontFamily family, float size);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    ImFont* font_ = nullptr;
    float saved_scale_ = 1.0f;
};

struct TextOptions {
    FontFamily family = FontFamily::Prose;
    float size = kBodyTextSize;
    bool wrap = true;
};
// The lines of a text wrapped at `width` in the current font: breaks at blanks
// and at line feeds only (a word wider than the line breaks where it must).
std::vector<std::string_view> wrap_lines(std::string_view s, float width);
// The text, cut after its last whole word that fits `width` in the current font
// with an ellipsis after it (mid-word only when no word fits); unchanged when it
// fits.
std::string elide(std::string_view s, float width);
// A label in a colour.
void text(std::string_view s, ImU32 colour, TextOptions options = {});
// The width of a text in a family at a size.
float text_width(std::string_view s, FontFamily family, float size);

// Keeps the layout's right edge at `right` (screen x) while it lives: available
// width, wrapping and default item widths follow it.
class RightEdge {
public:
    explicit RightEdge(float right);
    ~RightEdge();
    RightEdge(const RightEdge&) = delete;
    RightEdge& operator=(const RightEdge&) = delete;

private:
    float work_ = 0, content_ = 0;
};

// Vertical space of `amount` points beyond the item spacing.
void v_space(float amount);
// Horizontal space on the current line.
void h_space(float amount);

// A framed box around what `body` draws: inner margin, rounding, optional
// border, fill, as wide as the available width.
struct BoxStyle {
    ImVec2 margin{16.0f, 16.0f};
    float rounding = 10.0f;
    ImU32 fill = 0;
    ImU32 border = 0;  // 0: no border
};
void box(const BoxStyle& style, const std::function<void()>& body);
// A page card (margin 16, radius 10, 1-point border) and the 10 points after it.
void card(const Palette& p, const std::function<void()>& body);

// `count` cells in `n` equal columns, `gap` apart; `cell(k)` draws cell k.
void columns(int n, int count, const std::function<void(int)>& cell, float gap = 8.0f);

// Items on one line that wrap to the next when the next item does not fit.
class Flow {
public:
    Flow();
    // Call before each item of width `w`.
    void item(float w);

private:
    bool first_ = true;
    float right_ = 0;
};

// What a frame drew where, for the window's own checks: cards, links and the
// form's drop-downs.
enum class LayoutItem { Card, Link, DropDown };
struct LayoutRecord {
    LayoutItem kind;
    ImVec2 min, max;
};
// Records the items drawn from now on into `into`; nullptr stops.
void record_layout(std::vector<LayoutRecord>* into);
void note_layout(LayoutItem kind, ImVec2 min, ImVec2 max);

// A link: text in the colour, underlined under the pointer, wrapped at the
// available width. True when clicked.
bool link(const char* id, std::string_view label, ImU32 colour, float size = kBodyTextSize);
// A button with the button text style; `min` is its least size.
bool button(const char* label, ImVec2 min = ImVec2(0, 0), bool enabled = true);
// The hover text of the last item.
void tooltip(std::string_view s);
// A turning arc as tall as an interactive widget.
void spinner(ImU32 colour);

}  // namespace ui
}  // namespace desktop
