/*
 * Builds the window's widgets on Dear ImGui's cursor layout, mostly by measuring first and drawing
 * afterwards. Temporary changes to toolkit state (font scale, right edge) sit in scope objects
 * that undo them on destruction, so they must nest strictly and end in the same window they began
 * in. Wrapped text and links share one line breaker, which measures with the font current at the
 * call. Boxes and column rows run a caller's callback inside a narrowed right edge, then rewind
 * the cursor and claim the whole area as a single item. The rectangle of that last item is what
 * cards and links pass to the optional layout log.
 */
#include "app_ui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

#include "app.h"

namespace desktop::ui {

FontScope::FontScope(FontFamily family, float size) {
    font_ = current_font_set().pick(family, size);
    // Without a usable font the scope does nothing and drawing goes on in the current font. The
    // size test also keeps the division below from dividing by zero.
    if (font_ == nullptr || !(font_->FontSize > 0)) {
        font_ = nullptr;
        return;
    }
    saved_scale_ = font_->Scale;
    // The scale lives on the shared font object, so it must be set before PushFont, which works
    // out the current size from it. A font built at 20 and asked for at 14 gets the scale 0.7.
    font_->Scale = size / font_->FontSize;
    ImGui::PushFont(font_);
}

FontScope::~FontScope() {
    if (font_ == nullptr) return;
    // Restored first: the font below on the stack may be this same font.
    font_->Scale = saved_scale_;
    ImGui::PopFont();
}

// The returned views point into the storage of `s`, which must outlive them. The result holds at
// least one line, even for an empty text.
std::vector<std::string_view> wrap_lines(std::string_view s, float width) {
    std::vector<std::string_view> lines;
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    auto measure = [&](std::string_view t) { return font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x; };
    width = std::max(width, 1.0f);
    while (true) {
        const size_t nl = s.find('\n');
        std::string_view para = s.substr(0, nl);
        // Lines break at blanks only, so a number keeps its decimal point and
        // sign; a word longer than the line breaks where it must.
        while (!para.empty()) {
            // `fit` is the end of the longest run of whole words that fits so far. If "ab cd" fits
            // but "ab cd ef" does not, it goes 2, then 5, and stops; the blank at 5 is dropped
            // after the line is stored.
            size_t end = 0, fit = 0;
            while (end < para.size()) {
                size_t next = para.find(' ', end == 0 ? 0 : end + 1);
                if (next == std::string_view::npos) next = para.size();
                if (measure(para.substr(0, next)) > width) break;
                fit = end = next;
                if (next == para.size()) break;
            }
            if (fit == 0) {
                // Not even the first word fits: as many whole characters as do.
                const size_t word_end = std::min(para.find(' '), para.size());
                size_t i = 0;
                while (i < word_end) {
                    const auto c = static_cast<unsigned char>(para[i]);
                    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                    // The first character is taken even when it is wider than the line; otherwise
                    // nothing would be consumed and the loop could not end.
                    if (i > 0 && measure(para.substr(0, i + len)) > width) break;
                    i += len;
                }
                // A multi-byte character cut short at the end of the text can push `i` past it,
                // hence the upper limit.
                fit = std::max<size_t>(std::min(i, para.size()), 1);
            }
            lines.push_back(para.substr(0, fit));
            para.remove_prefix(fit);
            while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
        }
        if (para.empty() && lines.empty()) lines.emplace_back();
        if (nl == std::string_view::npos) break;
        s.remove_prefix(nl + 1);
        // A line feed at the very end leaves an empty last line: "a\n" gives "a" and "".
        if (s.empty()) lines.emplace_back();
    }
    return lines;
}

std::string elide(std::string_view s, float width) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    auto measure = [&](std::string_view t) { return font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x; };
    if (measure(s) <= width) return std::string(s);
    const std::string_view dots = "\u2026";
    // This is negative when the ellipsis alone is wider than `width`; no character then fits and
    // the result is just the ellipsis.
    const float room = width - measure(dots);
    // The longest prefix that ends a word, else the longest that fits at all.
    size_t best_word = 0, best_char = 0;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (measure(s.substr(0, i + len)) > room) break;
        i += len;
        best_char = i;
        if (i < s.size() && s[i] == ' ') best_word = i;
    }
    // A word end counts only when it keeps more than half of what fits. With 10 bytes fitting, a
    // word end at 6 is used, but one at 5 gives way to the cut at 10.
    size_t cut = best_word > best_char / 2 ? best_word : best_char;
    while (cut > 0 && (s[cut - 1] == ' ' || s[cut - 1] == ',')) --cut;
    return std::string(s.substr(0, cut)) + std::string(dots);
}

void text(std::string_view s, ImU32 colour, TextOptions options) {
    want_glyphs(s);
    FontScope font(options.family, options.size);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    if (!options.wrap) {
        ImGui::TextUnformatted(s.data(), s.data() + s.size());
    } else {
        // One item per line: each is drawn only when visible, and a long text
        // never asks the draw list for more vertices than its 16-bit indices hold.
        const float width = ImGui::GetContentRegionAvail().x;
        ImGui::BeginGroup();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
        for (std::string_view line : wrap_lines(s, width)) ImGui::TextUnformatted(line.data(), line.data() + line.size());
        // Popped before EndGroup, so the group as a whole is followed by the normal item spacing
        // while its lines stay tight.
        ImGui::PopStyleVar();
        ImGui::EndGroup();
    }
    ImGui::PopStyleColor();
}

float text_width(std::string_view s, FontFamily family, float size) {
    FontScope font(family, size);
    return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x;
}

RightEdge::RightEdge(float right) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // Both rectangles are changed because the toolkit takes the right edge from one or the other,
    // depending on the widget and on whether a table or columns are active.
    work_ = w->WorkRect.Max.x;
    content_ = w->ContentRegionRect.Max.x;
    w->WorkRect.Max.x = right;
    w->ContentRegionRect.Max.x = right;
}

RightEdge::~RightEdge() {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->WorkRect.Max.x = work_;
    w->ContentRegionRect.Max.x = content_;
}

void v_space(float amount) {
    const float extra = amount - ImGui::GetStyle().ItemSpacing.y;
    if (extra > 0)
        ImGui::Dummy(ImVec2(0.0f, extra));
    else if (extra < 0)
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + extra);
}

void h_space(float amount) {
    // An explicit zero spacing on both sides keeps the gap at exactly `amount`, with no item
    // spacing added.
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::Dummy(ImVec2(amount, 0.0f));
    ImGui::SameLine(0.0f, 0.0f);
}

void box(const BoxStyle& style, const std::function<void()>& body) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 2 * style.margin.x + 1.0f);
    // The background's height is known only after the body has run, so the body draws into channel
    // 1 and the fill and border go into channel 0, which Merge places underneath. A splitter of
    // its own, rather than the draw list's built-in one, lets boxes nest.
    ImDrawListSplitter splitter;
    splitter.Split(dl, 2);
    splitter.SetCurrentChannel(dl, 1);
    ImGui::SetCursorScreenPos(ImVec2(start.x + style.margin.x, start.y + style.margin.y));
    ImGui::BeginGroup();
    float bottom;
    {
        RightEdge edge(start.x + width - style.margin.x);
        body();
        ImGui::EndGroup();
        bottom = ImGui::GetItemRectMax().y;
    }
    // The inner maximum keeps an empty body from making the box shorter than its two margins.
    bottom = std::max(bottom, start.y + style.margin.y) + style.margin.y;
    splitter.SetCurrentChannel(dl, 0);
    const ImVec2 end(start.x + width, bottom);
    if (style.fill != 0) dl->AddRectFilled(start, end, style.fill, style.rounding);
    if (style.border != 0) dl->AddRect(start, end, style.border, style.rounding, 0, 1.0f);
    splitter.Merge(dl);
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, end.y - start.y));
}

void card(const Palette& p, const std::function<void()>& body) {
    box(BoxStyle{ImVec2(16, 16), 10.0f, p.raised, p.border}, body);
    // Must come before v_space, whose spacer can become the last item and replace the box's
    // rectangle. Links drawn in the body are logged before their card.
    note_layout(LayoutItem::Card, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    v_space(10.0f);
}

namespace {
// Borrowed, not owned: the vector has to stay alive until recording is stopped or redirected.
// Records are appended and nothing here clears them.
std::vector<LayoutRecord>* g_layout = nullptr;
}

void record_layout(std::vector<LayoutRecord>* into) { g_layout = into; }

void note_layout(LayoutItem kind, ImVec2 min, ImVec2 max) {
    if (g_layout != nullptr) g_layout->push_back({kind, min, max});
}

void columns(int n, int count, const std::function<void(int)>& cell, float gap) {
    if (n < 1) n = 1;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // For a width of 400, three columns and a gap of 8, each column is (400 - 16) / 3 = 128 wide
    // and they start at 0, 136 and 272.
    const float col = std::max((width - gap * float(n - 1)) / float(n), 1.0f);
    float bottom = start.y;
    // One row only: cells from `n` upwards are not drawn.
    for (int k = 0; k < count && k < n; ++k) {
        const float x = start.x + float(k) * (col + gap);
        ImGui::SetCursorScreenPos(ImVec2(x, start.y));
        // Lets cells use the same widget labels without their IDs clashing.
        ImGui::PushID(k);
        ImGui::BeginGroup();
        {
            RightEdge edge(x + col);
            cell(k);
            ImGui::EndGroup();
        }
        ImGui::PopID();
        bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, bottom - start.y));
}

// The edge is fixed here, so create the object at the start of the row, before its first item.
Flow::Flow() { right_ = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x; }

void Flow::item(float w) {
    if (first_) {
        first_ = false;
        return;
    }
    ImGui::SameLine();
    // The cursor already includes the item spacing after SameLine. With the edge at 300 and the
    // cursor at 220, a width of 80 stays and 90 wraps. The first item returned earlier, so it
    // never wraps, however wide.
    if (ImGui::GetCursorScreenPos().x + w > right_) ImGui::NewLine();
}

bool link(const char* id, std::string_view label, ImU32 colour, float size) {
    want_glyphs(label);
    FontScope font(FontFamily::Prose, size);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // A label wider than the room left wraps onto more lines.
    const float room = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const std::vector<std::string_view> lines = wrap_lines(label, room);
    const float line_h = ImGui::GetTextLineHeight();
    // Starts at 1 because InvisibleButton does not accept a zero size, which an empty label would
    // give.
    float width = 1.0f;
    for (std::string_view l : lines) width = std::max(width, ImGui::CalcTextSize(l.data(), l.data() + l.size()).x);
    // One button covers all the lines, so a wrapped label is a single click target; the text is
    // then painted over it from the position saved beforehand.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, line_h * float(lines.size())));
    const bool hovered = ImGui::IsItemHovered();
    note_layout(LayoutItem::Link, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (size_t i = 0; i < lines.size(); ++i) {
        const ImVec2 at(pos.x, pos.y + line_h * float(i));
        const std::string_view l = lines[i];
        dl->AddText(at, colour, l.data(), l.data() + l.size());
        if (hovered) {
            const float w = ImGui::CalcTextSize(l.data(), l.data() + l.size()).x;
            dl->AddLine(ImVec2(at.x, at.y + line_h - 1), ImVec2(at.x + w, at.y + line_h - 1), colour, 1.0f);
        }
    }
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return clicked;
}

bool button(const char* label, ImVec2 min, bool enabled) {
    FontScope font(FontFamily::Prose, kButtonSize);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    // The last argument leaves out anything after "##", which belongs to the ID and is not shown.
    const ImVec2 extent = ImGui::CalcTextSize(label, nullptr, true);
    const ImVec2 size(std::max(min.x, extent.x + 2 * pad.x), std::max({min.y, extent.y + 2 * pad.y, kInteractHeight}));
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(label, size);
    if (!enabled) ImGui::EndDisabled();
    return clicked && enabled;
}

void tooltip(std::string_view s) {
    // Has to follow its item directly. The flag lets a disabled button still show its hover text.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 36.0f);
    ImGui::TextUnformatted(s.data(), s.data() + s.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void spinner(ImU32 colour) {
    const float h = kInteractHeight;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(h, h));
    const ImVec2 centre(pos.x + h * 0.5f, pos.y + h * 0.5f);
    const float r = h * 0.5f - 4.0f;
    // The angle follows the clock, not a frame count, so the speed does not depend on the frame
    // rate: 6 radians a second is a turn in about 1.05 seconds. The arc spans 4.2 radians, roughly
    // two thirds of a circle, at radius 26 / 2 - 4 = 9.
    const float t = float(ImGui::GetTime()) * 6.0f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PathArcTo(centre, r, t, t + 4.2f, 24);
    dl->PathStroke(colour, 0, 2.5f);
}

}  // namespace desktop::ui
