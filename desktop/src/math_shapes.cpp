// Nodes that draw shapes of their own: stretched delimiters, delimited groups,
// roots, accents, big operators and matrices.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "math.h"
#include "math_text.h"

namespace desktop {

using math_detail::char_count;
using math_detail::node_tag;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The whole string must match, so an entry of several characters is not stretched.
bool is_stretchable(std::string_view c) {
    static constexpr std::string_view kStretchable[] = {"(", ")", "[", "]", "{", "}", "|",
                                                        "‖", "⌊", "⌋", "⌈", "⌉", "⟨", "⟩"};
    return std::find(std::begin(kStretchable), std::end(kStretchable), c) != std::end(kStretchable);
}

bool is_integral(std::string_view op) { return op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯"; }

// The horizontal position of a brace's stroke, in widths, at height y.
float brace_offset(float y, float mid, float half_height) {
    // The distance from the middle as a share of the half height, held to 1. A brace of no height
    // also takes 1, which avoids a division by zero.
    float r = half_height > 0 ? std::min(std::fabs(y - mid) / half_height, 1.0f) : 1.0f;
    if (r > 0.82f) {
        float u = (r - 0.82f) / 0.18f;
        // The cubic u * u * (3 - 2 * u) is flat at both ends, so the curve joins the straight part
        // at 0.45 without a kink. At r = 0.91, u is 0.5 and the offset 0.635; the ends reach 0.82
        // and the middle tip 0.08.
        return 0.45f + 0.37f * u * u * (3 - 2 * u);
    }
    if (r < 0.18f) {
        float u = (0.18f - r) / 0.18f;
        return 0.45f - 0.37f * u * u * (3 - 2 * u);
    }
    return 0.45f;
}

}  // namespace

MathBox layout_delimiter(const FontSet& fonts, std::string_view c, float a, float d, float s) {
    // Other delimiters are set as plain text at size s, and the requested ascent and descent are
    // ignored.
    if (!is_stretchable(c)) return layout_text_run(fonts, c, FontFamily::Math, s);
    const float t = std::max(0.075f * s, 1.3f);
    const float w = 0.45f * s;
    // Halfway between the top at -a and the bottom at d: with a = 20 and d = 10 it is -5, above
    // the baseline.
    const float mid = (d - a) / 2;
    MathBox box;
    box.width = w;
    // The shapes below are pushed straight into the items, which does not grow the box, so the
    // extents are set here.
    box.ascent = a;
    box.descent = d;
    auto line = [&](std::initializer_list<ImVec2> pts) { box.items.push_back(MathPolyline{std::vector<ImVec2>(pts), t}); };
    if (c == "[") line({{0.8f * w, -a}, {0.35f * w, -a}, {0.35f * w, d}, {0.8f * w, d}});
    else if (c == "]") line({{0.2f * w, -a}, {0.65f * w, -a}, {0.65f * w, d}, {0.2f * w, d}});
    else if (c == "⌈") line({{0.8f * w, -a}, {0.35f * w, -a}, {0.35f * w, d}});
    else if (c == "⌊") line({{0.35f * w, -a}, {0.35f * w, d}, {0.8f * w, d}});
    else if (c == "⌉") line({{0.2f * w, -a}, {0.65f * w, -a}, {0.65f * w, d}});
    else if (c == "⌋") line({{0.65f * w, -a}, {0.65f * w, d}, {0.2f * w, d}});
    else if (c == "|") line({{0.5f * w, -a}, {0.5f * w, d}});
    else if (c == "‖") {
        line({{0.35f * w, -a}, {0.35f * w, d}});
        line({{0.65f * w, -a}, {0.65f * w, d}});
    } else if (c == "⟨") line({{0.8f * w, -a}, {0.25f * w, mid}, {0.8f * w, d}});
    else if (c == "⟩") line({{0.2f * w, -a}, {0.75f * w, mid}, {0.2f * w, d}});
    else if (c == "(" || c == ")") {
        MathPolyline p{{}, t};
        for (int i = 0; i <= 16; ++i) {
            float f = float(i) / 16;
            // The sine is zero at both ends and largest in the middle, so "(" runs from 0.7 of the
            // width out to 0.25 and back, and ")" mirrors it.
            float bulge = 0.45f * w * std::sin(kPi * f);
            p.points.push_back({c == "(" ? 0.7f * w - bulge : 0.3f * w + bulge, -a + f * (a + d)});
        }
        box.items.push_back(std::move(p));
    } else {  // braces
        // Just the two braces arrive here, because the other stretchable delimiters have branches
        // above. One added to kStretchable without a branch would be drawn as a closing brace.
        MathPolyline p{{}, t};
        for (int i = 0; i <= 48; ++i) {
            float y = -a + (float(i) / 48) * (a + d);
            float e = brace_offset(y, mid, (a + d) / 2);
            p.points.push_back({c == "{" ? e * w : (1 - e) * w, y});
        }
        box.items.push_back(std::move(p));
    }
    return box;
}

MathBox layout_fenced(const FontSet& fonts, std::string_view opening, std::string_view closing, MathBox body,
                      float s) {
    const float h = body.ascent + body.descent;
    // At 21 points the limit is 24.15. A line of text with both tall and deep letters measures
    // 20.16 and keeps ordinary glyphs, while a stacked fraction gets stretched strokes.
    const bool tall = h > 1.15f * s;
    const float a = std::max(body.ascent, 0.74f * s), d = std::max(body.descent, 0.22f * s);
    auto delimiter = [&](std::string_view c) {
        if (c.empty()) {
            MathBox gap;
            // An empty delimiter leaves a thin gap without items, which allows groups fenced on
            // one side.
            gap.width = 0.05f * s;
            return gap;
        }
        if (!tall) return layout_text_run(fonts, c, FontFamily::Math, s);
        // Stretched strokes reach 0.08 em past the body at both ends, and a and d are at least the
        // extents of a normal bracket.
        return layout_delimiter(fonts, c, a + 0.08f * s, d + 0.08f * s, s);
    };
    const float gap = (tall ? 0.1f : 0.04f) * s;
    MathBox box;
    float x = 0;
    MathBox open = delimiter(opening);
    float w = open.width;
    append_box(box, std::move(open), x, 0);
    x += w + gap;
    w = body.width;
    append_box(box, std::move(body), x, 0);
    x += w + gap;
    MathBox close = delimiter(closing);
    w = close.width;
    append_box(box, std::move(close), x, 0);
    box.width = x + w;
    return box;
}

MathBox layout_root(const MathContext& ctx, const qn::Json& radicand, const qn::Json* index,
                    const MathStyle& style) {
    const float s = style.font_size;
    MathBox r = layout_formula(ctx, radicand, style);
    const float w = 0.62f * s;
    const float top = r.ascent + 0.16f * s;
    const float bottom = r.descent + 0.04f * s;
    MathBox box;
    float x0 = 0;
    if (index != nullptr) {
        const float half = 0.5f * style.base_size;
        // The index is reduced twice, each time with half the base size as the floor: 21 gives
        // 14.91 and then 10.59, while a root already at 14.91 gives 10.5.
        MathStyle is{std::max(0.71f * std::max(0.71f * s, half), half), style.base_size, false};
        MathBox i = layout_formula(ctx, *index, is);
        float iw = i.width, id = i.descent;
        append_box(box, std::move(i), 0, -(0.15f * top + id + 0.1f * s));
        // The index may overlap the first 0.35 of the sign's width, and just the excess pushes the
        // sign right. At 21 points that share is 4.56, so an index 10 wide moves it by 5.44 and
        // one 4 wide not at all.
        x0 = std::max(iw - 0.35f * w, 0.0f);
    }
    const float stroke = std::max(0.06f * s, 1.0f);
    const float rw = r.width;
    // One stroke draws the whole sign: the short hook, the fall to the bottom, the rise, and the
    // line over the radicand. The radicand starts 0.05 em after the rise, so the line runs 0.05 em
    // past its end.
    box.items.push_back(MathPolyline{{{x0, -0.3f * top},
                                      {x0 + 0.18f * w, -0.4f * top},
                                      {x0 + 0.48f * w, bottom},
                                      {x0 + w, -top},
                                      {x0 + w + rw + 0.1f * s, -top}},
                                     stroke});
    append_box(box, std::move(r), x0 + w + 0.05f * s, 0);
    box.width = x0 + w + rw + 0.16f * s;
    // The stroke was pushed without append_box, so the box is enlarged by hand; otherwise a fence
    // or fraction around the root could touch the line.
    box.ascent = std::max(box.ascent, top + stroke);
    box.descent = std::max(box.descent, bottom);
    return box;
}

MathBox layout_accent(const MathContext& ctx, std::string_view kind, const qn::Json& body, const MathStyle& style) {
    const float s = style.font_size;
    MathBox box = layout_formula(ctx, body, style);
    const float shift = box.single_letter ? 0.08f * s : 0.0f;
    const float cx = box.width / 2 + shift;
    // The mark's half width follows the body but stays between 0.18 and 2 em: at 21 points a body
    // 10 wide gets 4.5, and one 8 wide gets the minimum of 3.78.
    const float hw = std::min(std::max(0.18f * s, 0.45f * box.width), 2 * s);
    const float top = box.ascent + 0.1f * s;
    const float st = std::max(0.05f * s, 1.0f);
    if (kind == "hat") {
        box.items.push_back(MathPolyline{{{cx - hw, -top}, {cx, -top - 0.16f * s}, {cx + hw, -top}}, st});
    } else if (kind == "bar") {
        box.items.push_back(MathRect{cx - hw, -top - st, cx + hw, -top});
    } else if (kind == "vec") {
        const float y = -top - 0.08f * s;
        box.items.push_back(MathPolyline{{{cx - hw, y}, {cx + hw, y}}, st});
        box.items.push_back(
            MathPolyline{{{cx + hw - 0.12f * s, y - 0.08f * s}, {cx + hw, y}, {cx + hw - 0.12f * s, y + 0.08f * s}}, st});
    } else if (kind == "dot") {
        box.items.push_back(MathDisc{cx, -top - 0.06f * s, 0.055f * s});
    } else if (kind == "ddot") {
        box.items.push_back(MathDisc{cx - 0.12f * s, -top - 0.06f * s, 0.055f * s});
        box.items.push_back(MathDisc{cx + 0.12f * s, -top - 0.06f * s, 0.055f * s});
    } else if (kind == "ring") {
        box.items.push_back(MathRing{cx, -top - 0.09f * s, 0.08f * s, 0.8f * st});
    } else {  // a wave for any other kind (tilde)
        MathPolyline wave{{}, st};
        for (int k = 0; k <= 12; ++k)
            wave.points.push_back({cx - hw + 2 * hw * float(k) / 12,
                                   -top - 0.08f * s - 0.06f * s * std::sin(2 * kPi * float(k) / 12)});
        box.items.push_back(std::move(wave));
    }
    // Each kind reserves the same 0.22 em above the gap of 0.1 em, so an accent placed on an
    // accented body clears the first mark. The width is left as it was.
    box.ascent = std::max(box.ascent, top + 0.22f * s);
    box.single_letter = false;
    return box;
}

MathBox layout_big_operator(const MathContext& ctx, std::string_view op, const qn::Json& lower, const qn::Json& upper,
                            const MathStyle& style) {
    const float s = style.font_size;
    MathStyle limit_style{std::max(0.71f * s, 0.5f * style.base_size), style.base_size, false};
    std::optional<MathBox> lo, up;
    if (!lower.is_null()) lo = layout_formula(ctx, lower, limit_style);
    if (!upper.is_null()) up = layout_formula(ctx, upper, limit_style);

    // Names such as "lim" count as words. The test is on characters, so a multi-byte symbol like
    // "∬" is still one glyph.
    const bool word = char_count(op) >= 2;
    const bool integral = !word && is_integral(op);
    MathBox o;
    if (word) {
        o = layout_text_run(ctx.fonts, op, FontFamily::Math, s);
    } else {
        float factor = style.display_style ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
        MathBox glyph = layout_text_run(ctx.fonts, op, FontFamily::Math, s * factor);
        const float a = (integral ? 0.93f : 0.77f) * s * factor;
        const float b = (integral ? 0.26f : 0.25f) * s * factor;
        // For a display "∑" at 21 points the glyph is 30.45 in size, a is 23.45 and b is 7.61. Its
        // middle lies 7.92 above the baseline, so it is lowered by 1.62 to bring it to 6.3.
        const float dy = (a - b) / 2 - 0.3f * s;  // centres the glyph on the axis
        const float gw = glyph.width;
        append_box(o, std::move(glyph), 0, dy);
        o.width = gw;
        // These replace the extents that append_box took from the text run, so the limits are
        // placed against the a and b chosen above.
        o.ascent = a - dy;
        o.descent = b + dy;
    }

    MathBox box;
    const float ow = o.width, oa = o.ascent, od = o.descent;
    // Words take limits above and below in both styles, integrals in neither, and other symbols
    // just in display style.
    if (word || (!integral && style.display_style)) {  // limits above and below
        const float w = std::max({ow, lo ? lo->width : 0.0f, up ? up->width : 0.0f});
        append_box(box, std::move(o), (w - ow) / 2, 0);
        if (up) {
            float uw = up->width, ud = up->descent;
            append_box(box, std::move(*up), (w - uw) / 2, -(oa + 0.12f * s + ud));
        }
        if (lo) {
            float lw = lo->width, la = lo->ascent;
            append_box(box, std::move(*lo), (w - lw) / 2, od + 0.12f * s + la);
        }
        box.width = w + 0.1f * s;
    } else {  // limits beside
        const float j = integral ? 0.0f : 0.04f * s;
        // An integral's lower limit is tucked 0.18 em back under the sign, while its upper limit
        // starts at the sign's edge.
        const float m = integral ? 0.18f * s : 0.0f;
        const float uw = up ? up->width : 0.0f, lw = lo ? lo->width : 0.0f;
        append_box(box, std::move(o), 0, 0);
        if (up) {
            float ud = up->descent;
            // The upper limit hangs from the operator's top, and its own descent lifts it by at
            // most 0.1 em.
            append_box(box, std::move(*up), ow + j, -(oa - 0.35f * s + std::min(ud, 0.1f * s)));
        }
        if (lo) {
            float la = lo->ascent;
            append_box(box, std::move(*lo), ow - m, od - 0.1f * s + 0.5f * la);
        }
        box.width = ow + std::max({uw, lw, 0.0f}) + 0.12f * s;
    }
    return box;
}

MathBox layout_matrix(const MathContext& ctx, const qn::Json& rows, std::string_view opening,
                      std::string_view closing, std::string_view al, float s, float base_size) {
    const MathStyle cell_style{s, base_size, false};
    std::vector<std::vector<MathBox>> cells;
    if (rows.is_array())
        for (const qn::Json& row : rows.items()) {
            // Each row gets an entry, even one that is not an array, so it still takes up its
            // height. Rows may differ in length; the longest sets the number of columns.
            cells.emplace_back();
            if (row.is_array())
                for (const qn::Json& cell : row.items()) cells.back().push_back(layout_formula(ctx, cell, cell_style));
        }

    size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    std::vector<float> col_width(columns, 0.0f);
    for (const auto& row : cells)
        for (size_t j = 0; j < row.size(); ++j) col_width[j] = std::max(col_width[j], row[j].width);

    std::vector<float> row_ascent, row_descent;
    float h = 0;
    for (const auto& row : cells) {
        // A row is at least 0.9 em high, so rows that are empty or hold small cells do not
        // collapse.
        float a = 0.7f * s, d = 0.2f * s;
        for (const MathBox& c : row) a = std::max(a, c.ascent), d = std::max(d, c.descent);
        row_ascent.push_back(a);
        row_descent.push_back(d);
        h += a + d;
    }
    // The check for emptiness matters because size() - 1 is unsigned and would wrap to a huge
    // count without rows.
    if (!cells.empty()) h += 0.28f * s * float(cells.size() - 1);
    // Two rows of digits at 21 points take 19.74 each plus 5.88 between them, 45.36 in all. The
    // top is then 28.98 above the baseline, and the row baselines fall at -13.44 and 12.18.
    const float top = h / 2 + 0.3f * s;  // centred on the axis

    auto gap_after = [&](size_t j) {
        if (al == "l") return s;
        if (al == "rl") return j % 2 == 0 ? s : 0.0f;
        return 0.8f * s;
    };
    std::vector<float> col_start(columns, 0.0f);
    float inner_width = 0;
    for (size_t j = 0; j < columns; ++j) {
        col_start[j] = inner_width;
        inner_width += col_width[j] + (j + 1 < columns ? gap_after(j) : 0.0f);
    }

    MathBox inner;
    float y = -top;
    for (size_t r = 0; r < cells.size(); ++r) {
        const float baseline = y + row_ascent[r];
        for (size_t j = 0; j < cells[r].size(); ++j) {
            const float c = cells[r][j].width, cw = col_width[j];
            // With "l" cells sit flush left, with "rl" even columns are flush right and odd ones
            // flush left, and with other values cells are centred.
            float dx = al == "l" ? 0.0f : al == "rl" ? (j % 2 == 0 ? cw - c : 0.0f) : (cw - c) / 2;
            append_box(inner, std::move(cells[r][j]), col_start[j] + dx, baseline);
        }
        y += row_ascent[r] + row_descent[r] + 0.28f * s;
    }
    inner.width = inner_width;
    // A matrix without rows still gets an ascent of 0.3 em, and its descent stays at zero.
    inner.ascent = std::max(inner.ascent, top);
    inner.descent = std::max({inner.descent, h - top, 0.0f});
    if (opening.empty() && closing.empty()) return inner;

    const float a = inner.ascent + 0.06f * s, d = inner.descent + 0.06f * s;
    MathBox box;
    float x = 0;
    if (!opening.empty()) {
        MathBox p = layout_delimiter(ctx.fonts, opening, a, d, s);
        float w = p.width;
        append_box(box, std::move(p), 0, 0);
        x += w;
    }
    // The padding is added on both sides once either delimiter is present, also on the side
    // without one; a matrix with neither has already been returned bare.
    x += 0.18f * s;
    const float iw = inner.width;
    append_box(box, std::move(inner), x, 0);
    x += iw + 0.18f * s;
    if (!closing.empty()) {
        MathBox q = layout_delimiter(ctx.fonts, closing, a, d, s);
        float w = q.width;
        append_box(box, std::move(q), x, 0);
        x += w;
    }
    box.width = x;
    return box;
}

}  // namespace desktop
