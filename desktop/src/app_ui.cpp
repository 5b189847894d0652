#include "app_ui.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "app.h"

namespace desktop::ui {

FontScope::FontScope(FontFamily family, float size) {
    font_ = current_font_set().pick(family, size);
    if (font_ == nullptr || !(font_->FontSize > 0)) {
        font_ = nullptr;
        return;
    }
    saved_scale_ = font_->Scale;
    font_->Scale = size / font_->FontSize;
    ImGui::PushFont(font_);
}

FontScope::~FontScope() {
    if (font_ == nullptr) return;
    // Restored first: the font below on the stack may be this same font.
    font_->Scale = saved_scale_;
    ImGui::PopFont();
}

void text(std::string_view s, ImU32 colour, TextOptions options) {
    want_glyphs(s);
    FontScope font(options.family, options.size);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    if (options.wrap) ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(s.data(), s.data() + s.size());
    if (options.wrap) ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

float text_width(std::string_view s, FontFamily family, float size) {
    FontScope font(family, size);
    return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x;
}

RightEdge::RightEdge(float right) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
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
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::Dummy(ImVec2(amount, 0.0f));
    ImGui::SameLine(0.0f, 0.0f);
}

void box(const BoxStyle& style, const std::function<void()>& body) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 2 * style.margin.x + 1.0f);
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
    v_space(10.0f);
}

void columns(int n, int count, const std::function<void(int)>& cell, float gap) {
    if (n < 1) n = 1;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float col = std::max((width - gap * float(n - 1)) / float(n), 1.0f);
    float bottom = start.y;
    for (int k = 0; k < count && k < n; ++k) {
        const float x = start.x + float(k) * (col + gap);
        ImGui::SetCursorScreenPos(ImVec2(x, start.y));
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

Flow::Flow() { right_ = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x; }

void Flow::item(float w) {
    if (first_) {
        first_ = false;
        return;
    }
    ImGui::SameLine();
    if (ImGui::GetCursorScreenPos().x + w > right_) ImGui::NewLine();
}

bool link(const char* id, std::string_view label, ImU32 colour, float size) {
    want_glyphs(label);
    FontScope font(FontFamily::Prose, size);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 extent = ImGui::CalcTextSize(label.data(), label.data() + label.size());
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(extent.x, 1.0f), extent.y));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(pos, colour, label.data(), label.data() + label.size());
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        dl->AddLine(ImVec2(pos.x, pos.y + extent.y - 1), ImVec2(pos.x + extent.x, pos.y + extent.y - 1), colour, 1.0f);
    }
    return clicked;
}

bool button(const char* label, ImVec2 min, bool enabled) {
    FontScope font(FontFamily::Prose, kButtonSize);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 extent = ImGui::CalcTextSize(label, nullptr, true);
    const ImVec2 size(std::max(min.x, extent.x + 2 * pad.x), std::max({min.y, extent.y + 2 * pad.y, kInteractHeight}));
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(label, size);
    if (!enabled) ImGui::EndDisabled();
    return clicked && enabled;
}

void tooltip(std::string_view s) {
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
    const float t = float(ImGui::GetTime()) * 6.0f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PathArcTo(centre, r, t, t + 4.2f, 24);
    dl->PathStroke(colour, 0, 2.5f);
}

}  // namespace desktop::ui
