// Dispatch of formula nodes, text runs, rows, fractions and scripts.
#include <algorithm>
#include <cmath>
#include <cfloat>

#include <unicode/uchar.h>

#include "math.h"
#include "math_text.h"

namespace desktop {

using math_detail::arg;
using math_detail::arg_text;
using math_detail::char_count;
using math_detail::for_each_char;
using math_detail::node_tag;

namespace {

bool contains_char(std::u32string_view set, UChar32 c) { return set.find(char32_t(c)) != std::u32string_view::npos; }

// Characters that reach 0.74 em above the baseline (with every uppercase letter and digit).
constexpr std::u32string_view kTall = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
// Characters that reach 0.22 em below it.
constexpr std::u32string_view kDeep = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";
// Binary operators: 0.22 em on each side, none when unary.
constexpr std::u32string_view kBinary = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";
// A superscript that begins with one of these is a prime.
constexpr std::u32string_view kPrimes = U"′″‴";

// Upper case is decided by the Unicode property, so Greek capitals count as tall too, while digits
// are the ASCII ones.
bool is_tall(UChar32 c) { return u_isUUppercase(c) || (c >= '0' && c <= '9') || contains_char(kTall, c); }
bool is_deep(UChar32 c) { return contains_char(kDeep, c); }

bool is_prime_text(std::string_view t) {
    UChar32 only = -1;
    size_t n = 0;
    for_each_char(t, [&](UChar32 c) { only = c, ++n; });
    // Exactly one character may be a prime: a text of two separate "′" characters fails here and
    // is set as an ordinary superscript. The count is tested first, so the -1 of an empty text is
    // not looked up.
    return n == 1 && contains_char(kPrimes, only);
}

// A roman word such as "sin", "ln", "km": two or more alphabetic characters.
bool is_word_node(const qn::Json& node) {
    const std::string* tag = node_tag(node);
    if (tag == nullptr || *tag != "r" || !arg(node, 1).is_string()) return false;
    size_t n = 0;
    bool alphabetic = true;
    for_each_char(arg(node, 1).text(), [&](UChar32 c) {
        ++n;
        alphabetic = alphabetic && u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
    });
    return n >= 2 && alphabetic;
}

// The spacing class of a row element: "(" for an opening bracket, ")" for a closing
// one, otherwise the node's tag; "" before the first element.
std::string_view row_class(const qn::Json& node, const std::string& tag) {
    // Brackets come back as "open" and "close", the words that layout_row and is_atom_like compare
    // with. Otherwise the view points into the caller's tag string, which must outlive it.
    if (tag == "r") {
        std::string_view t = arg_text(node, 1);
        if (t == "(" || t == "[" || t == "{") return "open";
        if (t == ")" || t == "]" || t == "}") return "close";
    }
    return tag;
}

// The classes that earn a gap before a following word. Unlike is_atom_tag it includes "close",
// because it judges the class of the previous element, not a raw tag.
bool is_atom_like(std::string_view cls) {
    return cls == "close" || cls == "^" || cls == "_" || cls == "^_" || cls == "a" || cls == "d" || cls == "f" ||
           cls == "g" || cls == "i" || cls == "k" || cls == "n" || cls == "q";
}

// Tags that earn a gap after a word. A bracket has the tag "r" and is not among them, so "sin"
// stands tight against "(" but apart from an identifier.
bool is_atom_tag(std::string_view tag) {
    return tag == "^" || tag == "_" || tag == "^_" || tag == "a" || tag == "d" || tag == "f" || tag == "g" ||
           tag == "i" || tag == "k" || tag == "n" || tag == "q";
}

MathStyle smaller_style(const MathStyle& style) {
    // The floor of half the base size stops deep nesting from shrinking without end: from 21 the
    // sizes go 14.91, 10.59, then stay at 10.5.
    return {std::max(0.71f * style.font_size, 0.5f * style.base_size), style.base_size, false};
}

}  // namespace

std::string_view space_error_text() { return "s: em"; }

qn::Json row_node(std::vector<qn::Json> items) {
    return qn::Json::array({qn::Json::string("g"), qn::Json::array(std::move(items))});
}

void append_box(MathBox& parent, MathBox&& child, float dx, float dy) {
    for (MathItem& item : child.items) {
        std::visit(
            [&](auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, MathText>) {
                    it.x += dx, it.y += dy;
                } else if constexpr (std::is_same_v<T, MathRect>) {
                    it.x0 += dx, it.x1 += dx, it.y0 += dy, it.y1 += dy;
                } else if constexpr (std::is_same_v<T, MathPolyline>) {
                    for (ImVec2& p : it.points) p.x += dx, p.y += dy;
                } else {
                    it.cx += dx, it.cy += dy;
                }
            },
            item);
        parent.items.push_back(std::move(item));
    }
    // fmax keeps the parent's value when the child's is not a number.
    parent.ascent = std::fmax(parent.ascent, child.ascent - dy);
    parent.descent = std::fmax(parent.descent, child.descent + dy);
}

MathBox layout_text_run(const FontSet& fonts, std::string_view text, FontFamily family, float size) {
    MathBox box;
    ImFont* font = fonts.pick_for_text(family, size, text);
    float width = 0;
    float baseline = 0.93f * size;
    if (font != nullptr && !text.empty()) {
        width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
        // The font's ascent is scaled from its own size to the drawn size. Without a font or text
        // the estimate of 0.93 em above stays in force.
        baseline = font->Ascent * size / font->FontSize;
    }
    box.items.push_back(MathText{0.0f, -baseline, font, size, width, std::string(text)});
    box.width = width;
    bool tall = false, deep = false;
    for_each_char(text, [&](UChar32 c) {
        tall = tall || is_tall(c);
        deep = deep || is_deep(c);
    });
    // The extents come from character classes, not from glyph measurements. At 21 points "x" gets
    // 11.34 up and 0.42 down, while "(" gets 15.54 and 4.62. Fractions, scripts and fences all
    // build on these values.
    box.ascent = (tall ? 0.74f : 0.54f) * size;
    box.descent = (deep ? 0.22f : 0.02f) * size;
    return box;
}

MathBox layout_row(const MathContext& ctx, std::span<const qn::Json> elements, const MathStyle& style) {
    const float s = style.font_size;
    // Operators keep their full spacing at the base size even outside display style, as in a
    // numerator of a display fraction. Smaller rows, such as scripts, get 0.6 of it.
    const bool full = style.display_style || s >= 0.99f * style.base_size;
    MathBox row;
    float x = 0;
    std::string_view previous;  // "" before the first element
    for (size_t idx = 0; idx < elements.size(); ++idx) {
        const qn::Json& el = elements[idx];
        const std::string* tag = node_tag(el);
        if (tag == nullptr) continue;
        if (*tag == "o") {
            std::string_view text = arg_text(el, 1);
            // An operator with nothing to its left to act on counts as unary: at the start, or
            // after an opening bracket, another operator, punctuation or a space node.
            bool unary = previous.empty() || previous == "open" || previous == "o" || previous == "p" ||
                         previous == "s";
            float k = 0.28f;
            UChar32 only = -1;
            size_t n = 0;
            for_each_char(text, [&](UChar32 c) { only = c, ++n; });
            // Just the single characters of kBinary lose their space when unary; relations and
            // longer operators keep 0.28 em. At 21 points a binary plus gets 4.62 on each side,
            // and in a script of 14.91 points it gets 0.22 * 14.91 * 0.6 = 1.97.
            if (n == 1 && contains_char(kBinary, only)) k = unary ? 0.0f : 0.22f;
            float g = k * s * (full ? 1.0f : 0.6f);
            x += g;
            MathBox op = layout_text_run(ctx.fonts, text, FontFamily::Math, s);
            float w = op.width;
            append_box(row, std::move(op), x, 0);
            x += w + g;
            previous = "o";
            continue;
        }
        bool word = is_word_node(el);
        // A word is held off from an atom on its left here and from one on its right further down.
        // Two neighbouring words get neither gap, since both have the tag "r".
        if (word && is_atom_like(previous)) x += 0.2f * s;
        MathBox child = layout_formula(ctx, el, style);
        float w = child.width;
        append_box(row, std::move(child), x, 0);
        x += w;
        if (*tag == "p") x += 0.17f * s;
        if (word && idx + 1 < elements.size()) {
            const std::string* next = node_tag(elements[idx + 1]);
            if (next != nullptr && is_atom_tag(*next)) x += 0.2f * s;
        }
        previous = row_class(el, *tag);
    }
    // append_box leaves the width alone, so the pen position supplies it, including any space
    // after a final operator or punctuation mark.
    row.width = x;
    return row;
}

MathBox layout_fraction(const MathContext& ctx, const qn::Json& numerator, const qn::Json& denominator, bool rule,
                        const MathStyle& style) {
    const float s = style.font_size;
    // The parts of a display fraction keep the full size but lose display style, so a fraction
    // nested in them shrinks: 21 points, 21 for the numerator, 14.91 inside its own fractions.
    MathStyle child = style.display_style ? MathStyle{s, style.base_size, false} : smaller_style(style);
    MathBox n = layout_formula(ctx, numerator, child);
    MathBox d = layout_formula(ctx, denominator, child);
    const float t = std::max(0.055f * s, 1.0f);
    const float gap = (style.display_style ? 0.16f : 0.1f) * s;
    // The height of the rule's centre above the baseline. layout_big_operator and layout_matrix
    // centre on the same 0.3 em, so a change here must be made there as well.
    const float axis = 0.3f * s;
    const float pad = 0.12f * s;
    const float w = std::max(n.width, d.width) + 2 * pad;
    MathBox box;
    float nw = n.width, nd = n.descent, dw = d.width, da = d.ascent;
    // The numerator's lowest point and the denominator's highest each end one gap from the rule.
    // In display style at 21 points, with a rule of 1.155 and a gap of 3.36, a numerator of
    // descent 0.42 gets its baseline at -10.66 and a denominator of ascent 15.54 gets 13.18.
    append_box(box, std::move(n), (w - nw) / 2, -(axis + t / 2 + gap + nd));
    append_box(box, std::move(d), (w - dw) / 2, gap + t / 2 - axis + da);
    // Without the rule the parts keep the same distance, because its thickness was already counted
    // in both offsets.
    if (rule) box.items.push_back(MathRect{pad / 2, -(axis + t / 2), w - pad / 2, -(axis - t / 2)});
    box.width = w;
    return box;
}

MathBox layout_scripts(const MathContext& ctx, const qn::Json& base, const qn::Json* subscript,
                       const qn::Json* superscript, const MathStyle& style) {
    const float s = style.font_size;
    const std::string* base_tag = node_tag(base);
    // Scripts on a big operator become its limits, and layout_big_operator decides whether they go
    // above and below or beside it.
    if (base_tag != nullptr && *base_tag == "L") {
        static const qn::Json none;
        return layout_big_operator(ctx, arg_text(base, 1), subscript ? *subscript : none,
                                   superscript ? *superscript : none, style);
    }

    MathBox bb = layout_formula(ctx, base, style);

    // Primes sit close to the base, a little above the baseline; whatever follows
    // them in the superscript becomes the superscript proper.
    std::optional<qn::Json> rest;  // the remaining superscript when primes were taken off
    const qn::Json* sup = superscript;
    if (sup != nullptr) {
        const std::string* tag = node_tag(*sup);
        const qn::Json* prime = nullptr;
        bool in_row = false;
        if (tag != nullptr && *tag == "r" && is_prime_text(arg_text(*sup, 1))) {
            prime = sup;
        } else if (tag != nullptr && *tag == "g" && arg(*sup, 1).is_array() && !arg(*sup, 1).items().empty()) {
            const qn::Json& first = arg(*sup, 1).items()[0];
            const std::string* ft = node_tag(first);
            if (ft != nullptr && *ft == "r" && is_prime_text(arg_text(first, 1))) prime = &first, in_row = true;
        }
        if (prime != nullptr) {
            float k = bb.single_letter ? 0.17f : 0.04f;
            MathBox p = layout_text_run(ctx.fonts, arg_text(*prime, 1), FontFamily::Math, 0.92f * s);
            float pw = p.width;
            // The prime is merged into the base box and widens it, so later scripts start to its
            // right. Clearing single_letter gives them the narrow gap. At 21 points a prime after
            // a lone letter starts 3.57 past the letter's width.
            append_box(bb, std::move(p), bb.width + k * s, -0.06f * s);
            bb.width += k * s + pw;
            bb.single_letter = false;
            sup = nullptr;
            if (in_row && arg(*superscript, 1).items().size() > 1) {
                const auto& all = arg(*superscript, 1).items();
                // For a superscript row of "′" and "2" the new row holds just the "2". `rest` owns
                // that row and `sup` points into it, so `rest` has to live until the superscript
                // is laid out below.
                rest = row_node(std::vector<qn::Json>(all.begin() + 1, all.end()));
                sup = &*rest;
            }
            if (sup == nullptr && subscript == nullptr) return bb;
        }
    }

    MathStyle script = smaller_style(style);
    std::optional<MathBox> p, q;
    if (sup != nullptr) p = layout_formula(ctx, *sup, script);
    if (subscript != nullptr) q = layout_formula(ctx, *subscript, script);

    // The superscript rises by the largest of three values: 0.42 em, the base's top less 0.3 em,
    // and enough to keep its own bottom 0.25 em above the baseline. The second makes it follow a
    // tall base such as a fraction.
    float u = std::max(0.42f * s, bb.ascent - 0.3f * s);
    if (p) u = std::max(u, p->descent + 0.25f * s);
    // The subscript drops far enough to pass the base's bottom by 0.06 em and to keep its own top
    // at most 0.55 em above the baseline.
    float d = std::max(0.18f * s, bb.descent + 0.06f * s);
    if (q) d = std::max(d, q->ascent - 0.55f * s);
    if (p && q) {
        d = std::max(d, 0.25f * s);
        // The clear space between the two scripts, measured upward. If it is under 0.12 em, the
        // subscript alone moves down by the shortfall. For an identifier "x" with the digits 2 and
        // 1 at 21 points, u is 8.82 and d is 5.25, leaving 2.74 against the required 2.52, so
        // nothing moves.
        float gap = (u - p->descent) - (q->ascent - d);
        if (gap < 0.12f * s) d += 0.12f * s - gap;
    }

    // After a lone identifier letter the superscript starts further right than the subscript, 0.06
    // em against 0.02 em.
    const float i = bb.single_letter ? 0.06f : 0.02f;
    float script_width = 0;
    if (p) script_width = std::max(script_width, i * s + p->width);
    if (q) script_width = std::max(script_width, 0.02f * s + q->width);
    const float base_width = bb.width;

    MathBox box;
    append_box(box, std::move(bb), 0, 0);
    if (p) append_box(box, std::move(*p), base_width + i * s, -u);
    if (q) append_box(box, std::move(*q), base_width + 0.02f * s, d);
    box.width = base_width + script_width + 0.04f * s;
    return box;
}

MathBox layout_formula(const MathContext& ctx, const qn::Json& node, const MathStyle& style) {
    const std::string* tag_ptr = node_tag(node);
    // Nodes without a tag, and unknown tags further down, give an empty box, so one bad node does
    // not stop the rest of the layout. Finding faults is left to validate_formula.
    if (tag_ptr == nullptr) return {};
    const std::string& tag = *tag_ptr;
    const float s = style.font_size;
    const size_t n = node.items().size() - 1;  // arguments

    // The one tag of two characters has to be handled before the switch, which looks at a single
    // character.
    if (tag == "^_") return layout_scripts(ctx, arg(node, 1), &arg(node, 2), &arg(node, 3), style);
    if (tag.size() != 1) return {};
    switch (tag[0]) {
        case 'g': {
            const qn::Json& items = arg(node, 1);
            return layout_row(ctx, items.is_array() ? std::span<const qn::Json>(items.items())
                                                    : std::span<const qn::Json>(),
                              style);
        }
        case 'i': {
            std::string_view text = arg_text(node, 1);
            MathBox box = layout_text_run(ctx.fonts, text, FontFamily::MathIt, s);
            // Characters are counted, not bytes, so a Greek letter that takes two bytes in UTF-8
            // still counts as one.
            box.single_letter = char_count(text) == 1;
            return box;
        }
        case 'k': return layout_text_run(ctx.fonts, arg_text(node, 1), FontFamily::MathBf, s);
        case 'n':
        case 'o':
        case 'p':
        case 'r': return layout_text_run(ctx.fonts, arg_text(node, 1), FontFamily::Math, s);
        case 't': return layout_text_run(ctx.fonts, arg_text(node, 1), FontFamily::Prose, 0.94f * s);
        case 's': {
            MathBox box;
            std::optional<double> ems = arg(node, 1).is_number() ? arg(node, 1).number_as_double() : std::nullopt;
            // A space is a box with a width and no items; a missing, non-numeric or non-finite
            // amount becomes zero.
            box.width = ems && std::isfinite(*ems) ? float(*ems) * s : 0.0f;
            return box;
        }
        case '_': return layout_scripts(ctx, arg(node, 1), &arg(node, 2), nullptr, style);
        case '^': return layout_scripts(ctx, arg(node, 1), nullptr, &arg(node, 2), style);
        case 'f': {
            const qn::Json& third = arg(node, 3);
            std::optional<double> v = third.is_number() ? third.number_as_double() : std::nullopt;
            // Just a numeric 0 removes the rule; an absent third argument or another value keeps
            // it.
            bool rule = !(v && *v == 0.0);
            return layout_fraction(ctx, arg(node, 1), arg(node, 2), rule, style);
        }
        case 'q': {
            const qn::Json* index = n >= 2 && !arg(node, 2).is_null() ? &arg(node, 2) : nullptr;
            return layout_root(ctx, arg(node, 1), index, style);
        }
        case 'd': {
            MathBox body = layout_formula(ctx, arg(node, 3), style);
            return layout_fenced(ctx.fonts, arg_text(node, 1), arg_text(node, 2), std::move(body), s);
        }
        case 'a': return layout_accent(ctx, arg_text(node, 1), arg(node, 2), style);
        case 'L': return layout_big_operator(ctx, arg_text(node, 1), arg(node, 2), arg(node, 3), style);
        case 'm': {
            const qn::Json& al = arg(node, 4);
            return layout_matrix(ctx, arg(node, 1), arg_text(node, 2), arg_text(node, 3),
                                 al.is_string() ? std::string_view(al.text()) : std::string_view("c"), s,
                                 style.base_size);
        }
        default: return {};
    }
}

MathBox layout_in_font_context(const qn::Json& node, float size) {
    FontSet fonts = current_font_set();
    // The size also serves as the base size, so a condition at 15.5 points has scripts no smaller
    // than 7.75. The box keeps font pointers but no reference to the local font set.
    return layout_formula(MathContext{fonts}, node, MathStyle{size, size, true});
}

}  // namespace desktop
