// The two themes: their palettes and the toolkit style built from them.
#include <algorithm>
#include <cmath>

#include "app.h"
#include "app_ui.h"

namespace desktop {

namespace {

constexpr ImU32 rgb(unsigned hex) { return IM_COL32((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF, 0xFF); }

const Palette kDark{rgb(0x121117), rgb(0x17161D), rgb(0x1D1C25), rgb(0x302E3B), rgb(0xE8E6EF),
                    rgb(0xA09DAC), rgb(0xFF5C93), rgb(0x3DD69B), rgb(0xFF8A7A), rgb(0x14131A)};
const Palette kLight{rgb(0xF5F4F8), rgb(0xEEECF3), rgb(0xFFFFFF), rgb(0xE0DEE8), rgb(0x1D1B26),
                     rgb(0x6B6878), rgb(0xE0306F), rgb(0x128A5E), rgb(0xB43A2A), rgb(0xFAF9FC)};

ImVec4 vec(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// `a` moved towards `b` by t.
ImU32 mix(ImU32 a, ImU32 b, float t) {
    const ImVec4 x = vec(a), y = vec(b);
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.z + (y.z - x.z) * t, x.w + (y.w - x.w) * t));
}

}  // namespace

const Palette& palette_for(bool dark) { return dark ? kDark : kLight; }

ImU32 faded(ImU32 colour, float factor) {
    // The premultiplied channels scaled as stated; the blend only needs the alpha,
    // since the toolkit's renderer takes colours with straight alpha.
    const unsigned a = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    const float scaled = std::clamp(std::floor(float(a) * factor + 0.5f), 0.0f, 255.0f);
    return (colour & ~IM_COL32_A_MASK) | (ImU32(scaled) << IM_COL32_A_SHIFT);
}

void adjust_text_styles(ImGuiStyle& style) {
    // The text sizes (heading 22 bold, body 14.5, button 14, small 12, monospace 14)
    // are the ui:: text styles; the toolkit's style holds the spacing.
    style.ItemSpacing = ImVec2(8.0f, 7.0f);
    // Buttons pad 10 by 5 points; with the 14.5-point body font, 5.75 points above
    // and below make the 26-point interactive height.
    style.FramePadding = ImVec2(10.0f, (ui::kInteractHeight - kBodyTextSize) * 0.5f);
    style.ItemInnerSpacing = ImVec2(6.0f, 4.0f);
}

void apply_theme(bool dark) {
    ImGuiStyle style;
    if (dark)
        ImGui::StyleColorsDark(&style);
    else
        ImGui::StyleColorsLight(&style);
    const Palette& p = palette_for(dark);
    ImVec4* c = style.Colors;

    // Neutral widget fills in place of the toolkit's blue, from the palette.
    const ImU32 widget = dark ? mix(p.raised, p.border, 0.7f) : mix(p.raised, p.border, 0.55f);
    const ImU32 widget_hover = dark ? mix(p.border, p.fg, 0.12f) : mix(p.border, p.fg, 0.08f);
    const ImU32 widget_active = dark ? mix(p.border, p.fg, 0.22f) : mix(p.border, p.fg, 0.16f);

    c[ImGuiCol_Text] = vec(p.fg);
    c[ImGuiCol_TextDisabled] = vec(p.muted);
    c[ImGuiCol_WindowBg] = vec(p.raised);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = vec(p.raised);
    c[ImGuiCol_Border] = vec(p.border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = vec(p.field_bg);
    c[ImGuiCol_FrameBgHovered] = vec(mix(p.field_bg, p.border, 0.5f));
    c[ImGuiCol_FrameBgActive] = vec(p.field_bg);
    c[ImGuiCol_TitleBg] = vec(p.surface);
    c[ImGuiCol_TitleBgActive] = vec(p.surface);
    c[ImGuiCol_TitleBgCollapsed] = vec(p.surface);
    c[ImGuiCol_MenuBarBg] = vec(p.surface);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = vec(p.border);
    c[ImGuiCol_ScrollbarGrabHovered] = vec(widget_hover);
    c[ImGuiCol_ScrollbarGrabActive] = vec(widget_active);
    c[ImGuiCol_CheckMark] = vec(p.accent);
    c[ImGuiCol_SliderGrab] = vec(p.accent);
    c[ImGuiCol_SliderGrabActive] = vec(p.accent);
    c[ImGuiCol_Button] = vec(widget);
    c[ImGuiCol_ButtonHovered] = vec(widget_hover);
    c[ImGuiCol_ButtonActive] = vec(widget_active);
    c[ImGuiCol_Header] = vec(faded(p.accent, dark ? 0.22f : 0.1f));
    c[ImGuiCol_HeaderHovered] = vec(widget_hover);
    c[ImGuiCol_HeaderActive] = vec(widget_active);
    c[ImGuiCol_Separator] = vec(p.border);
    c[ImGuiCol_SeparatorHovered] = vec(widget_hover);
    c[ImGuiCol_SeparatorActive] = vec(p.accent);
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = vec(widget_hover);
    c[ImGuiCol_ResizeGripActive] = vec(p.accent);
    c[ImGuiCol_TextSelectedBg] = vec(faded(p.accent, dark ? 0.45f : 0.25f));
    c[ImGuiCol_NavHighlight] = vec(p.accent);
    c[ImGuiCol_DragDropTarget] = vec(p.accent);

    style.WindowRounding = 10.0f;
    style.ChildRounding = 0.0f;
    style.FrameRounding = 6.0f;
    style.PopupRounding = 6.0f;
    style.GrabRounding = 6.0f;
    style.ScrollbarRounding = 6.0f;
    style.TabRounding = 6.0f;
    style.WindowBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.ChildBorderSize = 0.0f;
    style.WindowPadding = ImVec2(14.0f, 12.0f);
    style.ScrollbarSize = 12.0f;
    style.IndentSpacing = 16.0f;
    style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
    adjust_text_styles(style);
    ImGui::GetStyle() = style;
}

}  // namespace desktop
