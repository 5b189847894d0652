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

// Floor for the shrinking in layout_condition. A condition that would need a smaller size stays
// too wide and is cut at the edge by paint_line.
constexpr float kConditionMinSize = 11.625f;
// Floor for the layout width, so that a very narrow or negative remaining space still gives a
// positive width to divide and compare by.
constexpr float kMinWidth = 80.0f;

// Paints one line box at the cursor: a rectangle of at most `max_width`, `pad`
// points above and below the ink, clipped 2 points beyond it.
void paint_line(const MathBox& box, float max_width, float pad, ImU32 colour) {
    // Read before Dummy, which moves the cursor on to the next line.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 size(std::min(box.width, max_width), box.ascent + box.descent + 2 * pad);
    // Space is reserved even when the line is scrolled out of view; returning earlier would change
    // the content height while scrolling.
    ImGui::Dummy(size);
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    if (!ImGui::IsRectVisible(pos, end)) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(ImVec2(pos.x - 2, pos.y - 2), ImVec2(end.x + 2, end.y + 2), true);
    // The box is painted from its baseline. With pad 2, ascent 15 and descent 5 the line is 24
    // points high and the baseline lies 17 points below its top.
    paint_math_box(dl, ImVec2(pos.x, pos.y + pad + box.ascent), box.items, colour);
    dl->PopClipRect();
}

// The equation's plain-text form: runs at 20 points, superscripts and subscripts
// at 13.2 at the top and the bottom of the line, wrapped at the available width.
void draw_equation_runs(std::span<const EquationRunView> runs, ImU32 colour, float width) {
    const FontSet fonts = current_font_set();
    constexpr float kMain = 20.0f, kScript = 13.2f, kLine = 24.0f;
    // The text is a view into the caller's runs, so pieces must not outlive this call.
    struct Piece {
        std::string_view text;
        float size, dy, width;
        ImFont* font;
    };
    // Starts with one empty line, so lines.back() is valid from the first word on; without any
    // text that line still takes up its 24 points.
    std::vector<std::vector<Piece>> lines(1);
    float x = 0;
    for (const EquationRunView& run : runs) {
        const float size = run.style == 1 || run.style == 2 ? kScript : kMain;
        // Offset from the top of the line: 0 for a superscript, 24 - 13.2 = 10.8 for a subscript
        // and (24 - 20) / 2 = 2 for normal text.
        const float dy = run.style == 1 ? 0.0f : run.style == 2 ? kLine - kScript : (kLine - kMain) / 2;
        std::string_view rest = run.text;
        while (!rest.empty()) {
            // Break after a blank, so wrapped lines end with it.
            size_t cut = rest.find(' ');
            cut = cut == std::string_view::npos ? rest.size() : cut + 1;
            std::string_view word = rest.substr(0, cut);
            rest.remove_prefix(cut);
            ImFont* font = fonts.pick_for_text(FontFamily::Prose, size, word);
            // A word without a font counts as zero width and is passed over when drawing.
            float w = font ? font->CalcTextSizeA(size, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x : 0;
            // The test for x > 0 keeps a word wider than the whole line from leaving an empty line
            // before it; such a word simply runs over the edge.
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

// True for a space node of 0.99 em or more, so ["s", 1] separates equations while ["s", 0.5] stays
// inside one. layout_formula_lines splits a formula at these.
bool is_breaking_space(const qn::Json& el) {
    const std::string* tag = node_tag(el);
    if (tag == nullptr || *tag != "s" || !arg(el, 1).is_number()) return false;
    std::optional<double> ems = arg(el, 1).number_as_double();
    return ems && std::isfinite(*ems) && *ems >= 0.99;
}

// The elements of a row split before each of its top-level relations, or before
// each of its top-level operators; a node that is not a row, or has none to
// split at, comes back whole.
std::vector<qn::Json> split_before_operators(const qn::Json& node, bool relations_only) {
    // The escapes are ≤, ≥, ≈, ≠, ∝ and ≡.
    static constexpr std::string_view kRelations[] = {"=", "<", ">", "\u2264", "\u2265", "\u2248", "\u2260", "\u221D", "\u2261"};
    const std::string* tag = node_tag(node);
    if (tag == nullptr || *tag != "g" || !arg(node, 1).is_array()) return {node};
    std::vector<qn::Json> parts;
    std::vector<qn::Json> current;
    for (const qn::Json& el : arg(node, 1).items()) {
        const std::string* t = node_tag(el);
        bool breaks = false;
        if (t != nullptr && *t == "o" && arg(el, 1).is_string()) {
            const std::string& op = arg(el, 1).text();
            breaks = !relations_only;
            for (std::string_view r : kRelations) breaks = breaks || op == r;
        }
        // An operator opens a new part and stays at its head. For the elements a = b + c,
        // splitting at relations gives "a" and "= b + c"; splitting that second part at all
        // operators gives "= b" and "+ c", because its leading "=" finds nothing collected before
        // it.
        if (breaks && !current.empty()) {
            parts.push_back(row_node(std::move(current)));
            // After the move the vector's content is unspecified, so it is emptied before reuse.
            current.clear();
        }
        current.push_back(el);
    }
    if (!current.empty()) parts.push_back(row_node(std::move(current)));
    return parts;
}

}  // namespace

// Item coordinates are relative to the origin, which is added only while drawing; the items stay
// unchanged and a box can be painted again elsewhere.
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
                    // Written as a negation so that a NaN stroke is refused as well. Testing the
                    // alpha here also spares the copy of the points for an invisible colour.
                    if (!(it.stroke > 0) || !visible || it.points.size() < 2) return;
                    std::vector<ImVec2> moved(it.points);
                    for (ImVec2& p : moved) p.x += origin.x, p.y += origin.y;
                    painter->AddPolyline(moved.data(), int(moved.size()), colour, ImDrawFlags_None, it.stroke);
                } else if constexpr (std::is_same_v<T, MathDisc>) {
                    painter->AddCircleFilled(ImVec2(origin.x + it.cx, origin.y + it.cy), it.r, colour);
                } else {
                    if (!(it.stroke > 0) || !visible) return;
                    // Zero segments lets ImGui choose the number from the radius.
                    painter->AddCircle(ImVec2(origin.x + it.cx, origin.y + it.cy), it.r, colour, 0, it.stroke);
                }
            },
            item);
    }
}

// Tries the formula as one line first. If that is too wide, it is cut into segments, the segments
// into units, and the units are packed into lines, each of which is then laid out again and shrunk
// if needed. The tree is expected to have passed validate_formula, as draw_formula ensures.
std::vector<MathBox> layout_formula_lines(const FontSet& fonts, const qn::Json& math, float available) {
    const MathContext ctx{fonts};
    auto lay = [&](const qn::Json& node, float size) { return layout_formula(ctx, node, MathStyle{size, size, true}); };
    const float w_max = std::max(available, kMinWidth);
    constexpr float kLeast = 0.7f;  // the smallest share of the size a line shrinks to before it breaks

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
            // Only a space with something before it splits. A leading one, or the second of two in
            // a row, becomes an element of the segment that follows.
            if (is_breaking_space(el) && !current.empty()) {
                segments.push_back(row_node(std::move(current)));
                current.clear();
            } else {
                current.push_back(el);
            }
        }
        if (!current.empty()) segments.push_back(row_node(std::move(current)));
    } else {
        // A formula that is not a row, such as a single fraction, is one segment.
        segments.push_back(math);
    }
    // A segment too wide even shrunk breaks before its relations ("=", "<", ...),
    // and a piece still too wide before its other operators; the pieces of one
    // segment share a line without the em space that separates segments.
    struct Unit {
        qn::Json node;
        bool spaced;  // an em before it when it follows another unit on its line
    };
    std::vector<Unit> units;
    for (qn::Json& seg : segments) {
        std::vector<qn::Json> pieces{std::move(seg)};
        // Relations are tried first, then all operators, and each pass measures afresh at 70
        // percent of the size. With a width of 400, a piece 500 wide measures about 350 then and
        // stays whole, to be shrunk later rather than broken.
        for (const bool relations_only : {true, false}) {
            std::vector<qn::Json> next;
            for (qn::Json& piece : pieces) {
                if (lay(piece, kEquationSize * kLeast).width <= w_max) {
                    next.push_back(std::move(piece));
                    continue;
                }
                for (qn::Json& part : split_before_operators(piece, relations_only)) next.push_back(std::move(part));
            }
            pieces = std::move(next);
        }
        // Only the first piece of a segment asks for an em before it.
        for (size_t i = 0; i < pieces.size(); ++i) units.push_back({std::move(pieces[i]), i == 0});
    }
    // Fill lines greedily.
    std::vector<std::vector<qn::Json>> line_nodes;
    std::vector<qn::Json> line;
    float used = 0;
    for (Unit& unit : units) {
        const float w = lay(unit.node, kEquationSize).width;
        const float gap = unit.spaced ? kEquationSize : 0.0f;
        // Testing for an empty line gives an oversized unit a line of its own without pushing an
        // empty one first. The gap counts only when the unit would join other units.
        if (!line.empty() && gap + used + w > w_max) {
            line_nodes.push_back(std::move(line));
            line.clear();
            used = 0;
        }
        if (!line.empty() && unit.spaced) {
            // Puts back the em that was dropped at the split, but only between units, so no line
            // starts with it.
            line.push_back(qn::Json::array({qn::Json::string("s"), qn::Json::number(1.0)}));
            used += kEquationSize;
        }
        line.push_back(std::move(unit.node));
        used += w;
    }
    if (!line.empty()) line_nodes.push_back(std::move(line));
    for (auto& nodes : line_nodes) {
        const qn::Json node = row_node(std::move(nodes));
        float size = kEquationSize;
        // The summed widths above came from separate layouts, so the joined row is measured again.
        MathBox box = lay(node, size);
        if (box.width > w_max) {
            size = kEquationSize * std::max(w_max / box.width, kLeast);
            box = lay(node, size);
        }
        // One piece that cannot break (a wide fraction) shrinks until it fits.
        for (int pass = 0; pass < 8 && box.width > w_max && size > 2.0f; ++pass) {
            size *= w_max / box.width * 0.995f;
            box = lay(node, size);
        }
        lines.push_back(std::move(box));
    }
    return lines;
}

// Keeps the condition on one line and shrinks it at most once, in proportion to the excess, down
// to kConditionMinSize. The returned box can therefore be wider than the available space.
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
    // validate_formula returns a fault text, so a true result means the tree must not be laid out
    // and the plain runs are drawn instead.
    if (math == nullptr || math->is_null() || validate_formula(*math)) {
        draw_equation_runs(runs, colour, available);
        return;
    }
    const FontSet fonts = current_font_set();
    // The same floor as in layout_formula_lines, so lines laid out for 80 points are not clipped
    // to a narrower space.
    const float w_max = std::max(available, kMinWidth);
    for (const MathBox& box : layout_formula_lines(fonts, *math, available)) paint_line(box, w_max, 2, colour);
}

// Draws one bullet with either the laid-out condition or, when the tree is absent or faulty, its
// text.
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
    // The 1.0 matches the pad given to paint_line below. A formula ascent of 30 and a font ascent
    // of 15 lower the bullet by 16; for a short formula the shift stops at zero, so the bullet
    // does not rise above the row.
    if (box) ImGui::SetCursorPosY(top + std::max(1.0f + box->ascent - font_ascent, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, bullet_colour);
    ImGui::TextUnformatted("•");
    ImGui::PopStyleColor();
    ImGui::SameLine();
    // The bullet may have been lowered, so the cursor goes back to the top of the row for the
    // formula.
    ImGui::SetCursorPosY(top);
    if (as_text) {
        // A value that is not a string is shown as its JSON text.
        const std::string shown = text.is_string() ? text.text() : qn::json_write(text);
        ui::text(shown, ImGui::GetColorU32(ImGuiCol_Text));
        return;
    }
    paint_line(*box, std::max(available, kMinWidth), 1, formula_colour);
}

}  // namespace desktop
