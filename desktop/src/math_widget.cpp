// Painting laid-out formulas, the equation widget and the condition line.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "app_ui.h"
#include "math.h"
#include "math_text.h"

namespace desktop {

using math_detail::arg;
using math_detail::node_tag;

namespace {

constexpr float kConditionMinSize = 11.625f;
constexpr float kMinWidth = 80.0f;

// Paints one line box at the cursor: a rectangle of at most `max_width`, `pad`
// points above and below the ink, clipped 2 points beyond it.
void paint_line(const MathBox& box, float max_width, float pad, ImU32 colour) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 size(std::min(box.width, max_width), box.ascent + box.descent + 2 * pad);
    ImGui::Dummy(size);
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    if (!ImGui::IsRectVisible(pos, end)) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(ImVec2(pos.x - 2, pos.y - 2), ImVec2(end.x + 2, end.y + 2), true);
    paint_math_box(dl, ImVec2(pos.x, pos.y + pad + box.ascent), box.items, colour);
    dl->PopClipRect();
}

// The equation's plain-text form: runs at 20 points, superscripts and subscripts
// at 13.2 at the top and the bottom of the line, wrapped at the available width.
void draw_equation_runs(std::span<const EquationRunView> runs, ImU32 colour, float width) {
    const FontSet fonts = current_font_set();
    constexpr float kMain = 20.0f, kScript = 13.2f, kLine = 24.0f;
    struct Piece {
        std::string_view text;
        float size, dy, width;
        ImFont* font;
    };
    std::vector<std::vector<Piece>> lines(1);
    float x = 0;
    for (const EquationRunView& run : runs) {
        const float size = run.style == 1 || run.style == 2 ? kScript : kMain;
        const float dy = run.style == 1 ? 0.0f : run.style == 2 ? kLine - kScript : (kLine - kMain) / 2;
        std::string_view rest = run.text;
        while (!rest.empty()) {
            // Break after a blank, so wrapped lines end with it.
            size_t cut = rest.find(' ');
            cut = cut == std::string_view::npos ? rest.size() : cut + 1;
            std::string_view word = rest.substr(0, cut);
            rest.remove_prefix(cut);
            ImFont* font = fonts.pick_for_text(FontFamily::Prose, size, word);
            float w = font ? font->CalcTextSizeA(size, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x : 0;
            if (x > 0 && x + w > width) lines.emplace_back(), x = 0;
            lines.back().push_back({word, size, dy, w, font});
            x += w;
        }
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (const auto& line : lines) {
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        float lw = 0;
        for (const Piece& p : line) lw += p.width;
        ImGui::Dummy(ImVec2(lw, kLine));
        if (!ImGui::IsRectVisible(pos, ImVec2(pos.x + lw, pos.y + kLine))) continue;
        float px = pos.x;
        for (const Piece& p : line) {
            if (p.font)
                dl->AddText(p.font, p.size, ImVec2(px, pos.y + p.dy), colour, p.text.data(),
                            p.text.data() + p.text.size());
            px += p.width;
        }
    }
}

bool is_breaking_space(const qn::Json& el) {
    const std::string* tag = node_tag(el);
    if (tag == nullptr || *tag != "s" || !arg(el, 1).is_number()) return false;
    std::optional<double> ems = arg(el, 1).number_as_double();
    return ems && std::isfinite(*ems) && *ems >= 0.99;
}

}  // namespace

void paint_math_box(ImDrawList* painter, ImVec2 origin, std::span<const MathItem> items, ImU32 colour) {
    const bool visible = (colour & IM_COL32_A_MASK) != 0;
    for (const MathItem& item : items) {
        std::visit(
            [&](const auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, MathText>) {
                    if (it.text.empty() || it.font == nullptr) return;
                    painter->AddText(it.font, it.size, ImVec2(origin.x + it.x, origin.y + it.y), colour,
                                     it.text.data(), it.text.data() + it.text.size());
                } else if constexpr (std::is_same_v<T, MathRect>) {
                    painter->AddRectFilled(ImVec2(origin.x + it.x0, origin.y + it.y0),
                                           ImVec2(origin.x + it.x1, origin.y + it.y1), colour);
                } else if constexpr (std::is_same_v<T, MathPolyline>) {
                    if (!(it.stroke > 0) || !visible || it.points.size() < 2) return;
                    std::vector<ImVec2> moved(it.points);
                    for (ImVec2& p : moved) p.x += origin.x, p.y += origin.y;
                    painter->AddPolyline(moved.data(), int(moved.size()), colour, ImDrawFlags_None, it.stroke);
                } else if constexpr (std::is_same_v<T, MathDisc>) {
                    painter->AddCircleFilled(ImVec2(origin.x + it.cx, origin.y + it.cy), it.r, colour);
                } else {
                    if (!(it.stroke > 0) || !visible) return;
                    painter->AddCircle(ImVec2(origin.x + it.cx, origin.y + it.cy), it.r, colour, 0, it.stroke);
                }
            },
            item);
    }
}

std::vector<MathBox> layout_formula_lines(const FontSet& fonts, const qn::Json& math, float available) {
    const MathContext ctx{fonts};
    auto lay = [&](const qn::Json& node, float size) { return layout_formula(ctx, node, MathStyle{size, size, true}); };
    const float w_max = std::max(available, kMinWidth);

    std::vector<MathBox> lines;
    MathBox whole = lay(math, kEquationSize);
    if (whole.width <= w_max) {
        lines.push_back(std::move(whole));
        return lines;
    }
    // Segments: the row's elements between spaces of about an em or more, which
    // separate the equations of one formula; those spaces themselves go.
    const std::string* tag = node_tag(math);
    std::vector<qn::Json> segments;
    if (tag != nullptr && *tag == "g" && arg(math, 1).is_array()) {
        std::vector<qn::Json> current;
        for (const qn::Json& el : arg(math, 1).items()) {
            if (is_breaking_space(el) && !current.empty()) {
                segments.push_back(row_node(std::move(current)));
                current.clear();
            } else {
                current.push_back(el);
            }
        }
        if (!current.empty()) segments.push_back(row_node(std::move(current)));
    } else {
        segments.push_back(math);
    }
    // Fill lines greedily, an em between segments that share a line.
    std::vector<std::vector<qn::Json>> line_nodes;
    std::vector<qn::Json> line;
    float used = 0;
    for (qn::Json& seg : segments) {
        const float w = lay(seg, kEquationSize).width;
        if (!line.empty() && kEquationSize + used + w > w_max) {
            line_nodes.push_back(std::move(line));
            line.clear();
            used = 0;
        }
        if (!line.empty()) {
            line.push_back(qn::Json::array({qn::Json::string("s"), qn::Json::number(1.0)}));
            used += kEquationSize;
        }
        line.push_back(std::move(seg));
        used += w;
    }
    if (!line.empty()) line_nodes.push_back(std::move(line));
    for (auto& nodes : line_nodes) {
        const qn::Json node = row_node(std::move(nodes));
        MathBox box = lay(node, kEquationSize);
        if (box.width > w_max) box = lay(node, kEquationSize * std::max(w_max / box.width, 0.7f));
        lines.push_back(std::move(box));
    }
    return lines;
}

MathBox layout_condition(const FontSet& fonts, const qn::Json& tree, float available) {
    const float w_max = std::max(available, kMinWidth);
    const MathContext ctx{fonts};
    MathBox box = layout_formula(ctx, tree, MathStyle{kConditionSize, kConditionSize, false});
    if (box.width > w_max) {
        const float size = std::max(w_max * kConditionSize / box.width, kConditionMinSize);
        box = layout_formula(ctx, tree, MathStyle{size, size, false});
    }
    return box;
}

void draw_formula(const qn::Json* math, std::span<const EquationRunView> runs, ImU32 colour) {
    const float available = ImGui::GetContentRegionAvail().x;
    if (math == nullptr || math->is_null() || validate_formula(*math)) {
        draw_equation_runs(runs, colour, available);
        return;
    }
    const FontSet fonts = current_font_set();
    const float w_max = std::max(available, kMinWidth);
    for (const MathBox& box : layout_formula_lines(fonts, *math, available)) paint_line(box, w_max, 2, colour);
}

void condition_row(ImU32 formula_colour, ImU32 bullet_colour, const qn::Json* tree, const qn::Json& text) {
    const bool as_text = tree == nullptr || tree->is_null() || validate_formula(*tree);
    const float top = ImGui::GetCursorPosY();
    const float bullet_w = ImGui::CalcTextSize("•").x + ImGui::GetStyle().ItemSpacing.x;
    const float available = ImGui::GetContentRegionAvail().x - bullet_w;
    const FontSet fonts = current_font_set();
    std::optional<MathBox> box;
    if (!as_text) box = layout_condition(fonts, *tree, available);
    // The bullet sits on the formula's baseline, however tall the formula is.
    const float font_ascent = ImGui::GetFont()->Ascent * ImGui::GetFontSize() / ImGui::GetFont()->FontSize;
    if (box) ImGui::SetCursorPosY(top + std::max(1.0f + box->ascent - font_ascent, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, bullet_colour);
    ImGui::TextUnformatted("•");
    ImGui::PopStyleColor();
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    if (as_text) {
        const std::string shown = text.is_string() ? text.text() : qn::json_write(text);
        ui::text(shown, ImGui::GetColorU32(ImGuiCol_Text));
        return;
    }
    paint_line(*box, std::max(available, kMinWidth), 1, formula_colour);
}

}  // namespace desktop
