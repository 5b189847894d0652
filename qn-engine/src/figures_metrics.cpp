// Text measurement and fitting for the figures.
#include "figures_metrics.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "restrict_warning.h"

namespace qn {

namespace {

// Measures UTF-8 text with per-face advance tables, shortens or wraps it to a width, and recovers
// the boxes of texts in finished SVG. The fitting functions all rest on text_width: fit_text finds
// a tail worth keeping, fit_text_keeping shortens the head before it, and fit_text_end is the
// fallback that cuts at the end. For SVG, svg_text_boxes picks the font from class and attributes,
// and text_box turns anchor and baseline into edges that box_collides can compare. Nothing is
// stored between calls.
const char* const kEllipsis = "\xE2\x80\xA6";

const font_data::FaceMetrics& face_metrics(FontFace f) {
    switch (f) {
        case FontFace::SansBold: return font_data::kSansBold;
        case FontFace::Mono: return font_data::kMono;
        case FontFace::Sans: break;
    }
    return font_data::kSans;
}

// The runs must be sorted by their first code point. upper_bound finds the first run that starts
// after c, so only the run before it can hold c. With runs 32 to 126 and 160 to 255, code point
// 140 steps back to the first run, lies past its end and gets the fallback.
uint16_t advance_of(const font_data::FaceMetrics& m, uint32_t c) {
    const font_data::AdvanceRun* end = m.runs + m.count;
    const font_data::AdvanceRun* it =
        std::upper_bound(m.runs, end, c, [](uint32_t v, const font_data::AdvanceRun& r) { return v < r.first; });
    if (it == m.runs) return m.fallback;
    --it;
    return c <= it->last ? it->advance : m.fallback;
}

// Byte offsets of the code point boundaries of a text (0 .. size).
std::vector<size_t> boundaries(std::string_view s) {
    // Starting with 0 means the list is never empty, so callers may subtract one from its size.
    std::vector<size_t> out{0};
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        // Moves i past a whole code point, or past a malformed sequence, so the loop always
        // advances and no cut falls inside a valid character.
        U8_NEXT(s.data(), i, n, c);
        out.push_back(static_cast<size_t>(i));
    }
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Commas and semicolons go as well as blanks, so a cut text does not end in a mark before the
// ellipsis: "span, " gives "span".
std::string trim_end(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && (is_blank(s[e - 1]) || s[e - 1] == ',' || s[e - 1] == ';')) --e;
    return std::string(s.substr(0, e));
}

// A cut text that ends inside a parenthesis ends before it ("Weight (N, k" is "Weight").
std::string before_open_paren(std::string s) {
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only the outermost open parenthesis is remembered, so "a (b (c" is cut back to "a",
        // while "f(x) (N" keeps its closed pair and gives "f(x)".
        if (s[i] == '(' && depth++ == 0) open = i;
        if (s[i] == ')' && depth > 0) --depth;
    }
    return depth > 0 ? trim_end(std::string_view(s).substr(0, open)) : s;
}

std::string trim_start(std::string_view s) {
    size_t a = 0;
    while (a < s.size() && is_blank(s[a])) ++a;
    return std::string(s.substr(a));
}

// Where the protected tail of a label starts: a final unit in parentheses
// (balanced, no blank inside), and an ", entry N" right before it.
size_t tail_start(std::string_view s) {
    // A start equal to the size means there is no tail.
    size_t start = s.size();
    if (!s.empty() && s.back() == ')') {
        int depth = 0;
        for (size_t i = s.size(); i-- > 0;) {
            if (s[i] == ')') ++depth;
            if (s[i] == '(' && --depth == 0) {
                // A unit has no blank inside ("(kg/(N*s))") unless written in words ("(degrees per day)");
                // "(0.05 to 10, not 1)" is part of the text.
                std::string_view inside = s.substr(i + 1, s.size() - i - 2);
                size_t per = inside.find(" per ");
                bool unit = inside.find(' ') == std::string_view::npos ||
                            (per != std::string_view::npos && inside.substr(0, per).find(' ') == std::string_view::npos &&
                             inside.substr(per + 5).find(' ') == std::string_view::npos);
                // The blank before the parenthesis belongs to the tail: "Lift (N)" gives 4.
                // Without that blank, as in "f(x)", the parenthesis is part of the name.
                if (unit && i > 0 && s[i - 1] == ' ') start = i - 1;
                break;
            }
        }
    }
    std::string_view before = s.substr(0, start);
    size_t k = before.size();
    while (k > 0 && before[k - 1] >= '0' && before[k - 1] <= '9') --k;
    constexpr std::string_view kEntry = ", entry ";
    // Digits alone are not enough; ", entry " must stand right before them. In "Speed, entry 3
    // (m/s)" the unit starts at 14 and the entry moves the start to 5.
    if (k < before.size() && k >= kEntry.size() && before.substr(k - kEntry.size(), kEntry.size()) == kEntry)
        start = k - kEntry.size();
    return start;
}

// A single pass from left to right, so a decoded ampersand is not decoded again: "&amp;lt;" gives
// "&lt;". An ampersand that starts none of the four entities is copied as it is.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            for (auto [ent, ch] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
                std::string_view e(ent);
                if (s.substr(i, e.size()) == e) {
                    out += ch;
                    // Stops on the entity's last character, because the loop's own increment takes
                    // the final step.
                    i += e.size() - 1;
                    goto next;
                }
            }
        }
        out += s[i];
    next:;
    }
    return out;
}

// A text as SVG draws it: blanks at the ends dropped and each run of blanks drawn as one.
std::string collapse_blanks(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (is_blank(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

QN_RESTRICT_WARNING_OFF
std::string attribute(std::string_view tag, std::string_view name) {
    // The leading blank keeps a search for "x" from matching the end of a longer name such as
    // "rx". A missing attribute and an empty one both give an empty string.
    std::string key = " " + std::string(name) + "=\"";
    size_t p = tag.find(key);
    if (p == std::string_view::npos) return {};
    p += key.size();
    size_t e = tag.find('"', p);
    return e == std::string_view::npos ? std::string() : std::string(tag.substr(p, e - p));
}
QN_RESTRICT_WARNING_ON

double number(std::string_view s) {
    double v = 0;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // from_chars does not skip blanks, hence the loop before it. It stops at the first character
    // that is not part of the number, so "14px" gives 14, and v stays 0 when there is no number.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// True when the figure style sheet gives the class its own font size.
bool class_sets_size(std::string_view cls) {
    // A class left out here, such as qnp-ht, lets a font-size attribute replace the size from
    // class_font.
    return cls == "qnp-t" || cls == "qnp-l" || cls == "qnp-mt" || cls == "qnp-mk" || cls == "qnp-bt" || cls == "qnp-nt" || cls == "qnp-lt" ||
           cls == "qnp-vt";
}

}  // namespace

// Unlisted classes count as Sans 12. The sizes must match what is drawn, or the measured boxes
// drift from the visible text.
TextFont class_font(std::string_view cls) {
    if (cls == "qnp-t") return {FontFace::Mono, 14};
    if (cls == "qnp-l") return {FontFace::SansBold, 15};
    if (cls == "qnp-mt" || cls == "qnp-mk") return {FontFace::Mono, 15};
    if (cls == "qnp-bt" || cls == "qnp-nt") return {FontFace::SansBold, 13};
    if (cls == "qnp-lt") return {FontFace::Sans, 13};
    if (cls == "qnp-vt") return {FontFace::Mono, 13};
    if (cls == "qnp-ht") return {FontFace::Mono, 12};
    return {FontFace::Sans, 12};
}

// Adds advances in font units and scales once at the end; kerning is not counted. Advances of 500
// and 600 at 1000 units per em and size 12 give 13.2. Malformed bytes are measured as the
// replacement character.
double text_width(const TextFont& f, std::string_view text) {
    const font_data::FaceMetrics& m = face_metrics(f.face);
    uint64_t units = 0;
    int32_t i = 0, n = static_cast<int32_t>(text.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(text.data(), i, n, c);
        units += advance_of(m, c < 0 ? 0xFFFD : static_cast<uint32_t>(c));
    }
    return static_cast<double>(units) * f.size / m.units_per_em;
}

// Ascent and descent are fixed shares that add up to the font size: at size 12, 9.12 above the
// baseline and 2.88 below.
double text_ascent(const TextFont& f) { return 0.76 * f.size; }
double text_descent(const TextFont& f) { return 0.24 * f.size; }

namespace {

// The longest start of `s` that fits `room`, closing no open parenthesis: ending at a word's end
// when one keeps at least a quarter of the room, else at any character; empty when none fits.
std::string longest_fitting_start(std::string_view s, const TextFont& f, double room) {
    // The full length of s is not tried, since both callers come here only after finding it too
    // wide for the room.
    std::vector<size_t> b = boundaries(s);
    for (bool words : {true, false})
        for (size_t k = b.size() - 1; k-- > 0;) {
            if (words && (b[k] >= s.size() || !is_blank(s[b[k]]))) continue;
            std::string t = before_open_paren(trim_end(s.substr(0, b[k])));
            if (t.empty()) break;
            double w = text_width(f, t);
            // Earlier word ends give no longer text, so the search by characters takes over. With
            // a room of 100, a word end at 20 is passed over for a fuller cut.
            if (words && w < room / 4) break;
            if (w <= room) return t;
        }
    return std::string();
}

}  // namespace

std::string fit_text_end(std::string_view text, const TextFont& f, double width) {
    if (text_width(f, text) <= width) return std::string(text);
    // The ellipsis is paid for before the search, so the start and the ellipsis together stay
    // within the width.
    std::string s = longest_fitting_start(text, f, width - text_width(f, kEllipsis));
    if (!s.empty()) return s + kEllipsis;
    return text_width(f, kEllipsis) <= width ? std::string(kEllipsis) : std::string();
}

// Protects a closing unit or entry number, so a long label loses words from its middle and still
// shows its unit.
std::string fit_text(std::string_view text, const TextFont& f, double width) {
    return fit_text_keeping(text, tail_start(text), f, width);
}

std::string fit_text_keeping(std::string_view text, size_t t, const TextFont& f, double width) {
    if (text_width(f, text) <= width) return std::string(text);
    // With no head or no tail there is nothing to keep apart, and a plain cut at the end does.
    if (t == 0 || t >= text.size()) return fit_text_end(text, f, width);
    std::string_view head = text.substr(0, t), tail = text.substr(t);
    double room = width - text_width(f, tail) - text_width(f, kEllipsis);
    if (room <= 0) return fit_text_end(text, f, width);
    std::string s = longest_fitting_start(head, f, room);
    if (!s.empty()) return s + kEllipsis + std::string(tail);
    // No start of the head fits beside the tail, so the tail loses its protection.
    return fit_text_end(text, f, width);
}

// Gives one line if the text fits, else two at most, with the second shortened by fit_text.
// Semicolons are preferred to commas and commas to blanks, even when a lesser break would fill the
// first line better.
std::vector<std::string> wrap_text(std::string_view text, const TextFont& f, double width) {
    if (text_width(f, text) <= width) return {std::string(text)};
    // The last break of the best kind whose first line fits.
    for (char kind : {';', ',', ' '}) {
        size_t best = std::string_view::npos;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != kind) continue;
            // Cutting after a mark keeps it off the second line, and trim_end takes it off the
            // first: "Lift; drag" becomes "Lift" and "drag".
            size_t cut = kind == ' ' ? i : i + 1;
            std::string first = trim_end(text.substr(0, cut));
            if (first.empty()) continue;
            if (text_width(f, first) <= width) best = cut;
        }
        if (best != std::string_view::npos) {
            std::string first = trim_end(text.substr(0, best));
            std::string second = trim_start(text.substr(best));
            // A text whose only overflow was a closing mark or blank needs no second line.
            if (second.empty()) return {first};
            return {first, fit_text(second, f, width)};
        }
    }
    std::vector<size_t> b = boundaries(text);
    // No break fits, so the text is cut between characters. Stopping at k = 1 leaves one character
    // on the first line even if it is too wide, so the line is not empty.
    size_t k = b.size() - 1;
    while (k > 1 && text_width(f, text.substr(0, b[k])) > width) --k;
    return {std::string(text.substr(0, b[k])), fit_text(trim_start(text.substr(b[k])), f, width)};
}

// y is the baseline, and x is the start, middle or end of the text by anchor. At x = 100 and width
// 30, "middle" spans 85 to 115 and "end" 70 to 100. The class stays empty for the caller to fill
// in.
TextBox text_box(const TextFont& f, double x, double y, std::string_view anchor, std::string_view text) {
    double w = text_width(f, text);
    double x0 = anchor == "middle" ? x - w / 2 : anchor == "end" ? x - w : x;
    return TextBox{std::string(), std::string(text), x0, y - text_ascent(f), x0 + w, y + text_descent(f)};
}

std::vector<TextBox> svg_text_boxes(std::string_view svg) {
    std::vector<TextBox> out;
    size_t p = 0;
    while ((p = svg.find("<text", p)) != std::string_view::npos) {
        size_t close = svg.find('>', p);
        if (close == std::string_view::npos) break;
        std::string_view tag = svg.substr(p, close - p);
        size_t end = svg.find("</text>", close);
        if (end == std::string_view::npos) break;
        // The content is measured as plain characters, so markup nested in a text element would
        // count towards its width.
        std::string content = collapse_blanks(unescape(svg.substr(close + 1, end - close - 1)));
        p = end + 7;
        std::string cls = attribute(tag, "class");
        TextFont f = class_font(cls);
        // A size in the style attribute beats the class's, which beats a font-size attribute.
        std::string fs = attribute(tag, "font-size");
        if (!fs.empty() && !class_sets_size(cls)) f.size = number(fs);
        std::string style = attribute(tag, "style");
        // This comes last so that the style overrides both earlier sizes; 10 is the length of
        // "font-size:".
        if (size_t at = style.find("font-size:"); at != std::string::npos) f.size = number(std::string_view(style).substr(at + 10));
        std::string anchor = attribute(tag, "text-anchor");
        std::string transform = attribute(tag, "transform");
        TextBox b;
        if (!transform.empty()) {
            // translate(a,b) rotate(-90): the text runs upwards from (a, b).
            size_t o = transform.find('('), c = transform.find(',');
            double a = number(std::string_view(transform).substr(o + 1, c - o - 1));
            double bb = number(std::string_view(transform).substr(c + 1));
            TextBox h = text_box(f, 0, 0, anchor, content);
            // Turning by -90 maps (x, y) to (y, -x), so the heights become the x range and the
            // text's end becomes the top. For translate(20,100), width 40, size 12 and a start
            // anchor, the box spans x 10.88 to 22.88 and y 60 to 100.
            b = TextBox{cls, content, a + h.y0, bb - h.x1, a + h.y1, bb - h.x0};
        } else {
            b = text_box(f, number(attribute(tag, "x")), number(attribute(tag, "y")), anchor, content);
            b.cls = cls;
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Finds the part of the segment inside the rectangle as fractions t0 to t1 of its length. From
// (0,5) to (10,5) against x 2 to 6 and y 0 to 10 the result is 0.2 to 0.6. Touching an edge counts
// as inside. After a false return t0 and t1 may be half updated and mean nothing.
bool clip_segment_to_rect(double x0, double y0, double x1, double y1, double rx0, double ry0, double rx1, double ry1,
                          double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    auto axis = [&](double p0, double d, double lo, double hi) {
        // A segment that does not move along this axis would divide by zero; it passes if it lies
        // between the two bounds.
        if (d == 0.0) return !(p0 - lo < 0.0 || hi - p0 < 0.0);
        double r = (p0 - lo) / (-d);
        // Moving upwards, the low bound is where the segment enters and raises t0; moving
        // downwards, it is where it leaves and lowers t1. The high bound below works the other way
        // round.
        if (d > 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        r = (hi - p0) / d;
        if (d < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    // The second call narrows the range left by the first, so both axes must pass on the same
    // stretch.
    return axis(x0, x1 - x0, rx0, rx1) && axis(y0, y1 - y0, ry0, ry1);
}

// An empty list gives false. Every entry may be tested, including b itself if the list holds it.
bool box_collides(const TextBox& b, const std::vector<TextBox>& others, double gap) {
    return std::any_of(others.begin(), others.end(), [&](const TextBox& o) { return b.overlaps(o, gap); });
}

}  // namespace qn
