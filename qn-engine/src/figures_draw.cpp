// SVG drawing: axes, ticks, paths, legends, line plots, bar charts, documents.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "figures.h"
#include "figures_metrics.h"
#include "num.h"
#include "restrict_warning.h"

namespace qn {

namespace {

// Four colour slots per kind of mark. The same index gives the same hue in all four arrays (see
// figure_style_sheet), so a curve, its dots and its legend swatch match as long as they are
// indexed by one series number. Callers index modulo 4, so a fifth series repeats the first one's
// colour.
const char* kDotClass[] = {"qnp-d", "qnp-d2", "qnp-d3", "qnp-d4"};
const char* kCurveClass[] = {"qnp-c", "qnp-c2", "qnp-c3", "qnp-c4"};
const char* kBarClass[] = {"qnp-b", "qnp-b2", "qnp-b3", "qnp-b4"};
const char* kBandClass[] = {"qnp-s", "qnp-s2", "qnp-s3", "qnp-s4"};

}  // namespace

// One decimal is the resolution of every coordinate written through here. Non-finite values come
// out as words rather than digits, and figure_body_finite looks for those words in the numeric
// attributes, so a bad coordinate makes svg_document drop the figure.
std::string fixed1(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// to_chars writes the shortest form that reads back to the same value, whatever the locale: 14
// becomes "14" and 12.5 becomes "12.5". The leading blank lets callers append the result straight
// after another attribute.
std::string font_size_style(double size) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, size);
    return " style=\"font-size:" + std::string(buf, r.ptr) + "px\"";
}

// Linear interpolation, on the values or on their logarithms. With min 0, max 10 and pixels 96 to
// 504, the value 2.5 gives t = 0.25 and lands at 198. Nothing is clamped, so a value outside the
// axis maps outside the frame. Vertical axes pass 278 as start and 44 as end, which makes larger
// values go up. On a logarithmic axis zero or less gives no finite position, so callers filter
// such values first.
double PlotAxis::map(double v) const {
    double t = log ? (std::log10(v) - std::log10(min)) / (std::log10(max) - std::log10(min))
                   : (v - min) / (max - min);
    return pixel_start + t * (pixel_end - pixel_start);
}

// `parts` is a target and not a promise, because the step is rounded to 1, 2, 5 or 10 times a
// power of ten. For 0 to 100 in 4 parts the raw step is 25, mag is 10 and r is 2.5, so the step
// becomes 20 and six ticks come out. x_ticks and y_ticks therefore measure the result and retry
// with fewer parts.
std::vector<double> nice_ticks(const PlotAxis& a, int parts) {
    std::vector<double> out;
    parts = std::max(parts, 1);
    if (!a.log) {
        double span = a.max - a.min;
        // Written as a negated comparison so that a NaN span is caught along with zero and
        // negative ones. Past this point the logarithm of the raw step needs a positive, finite
        // span.
        if (!(span > 0) || !std::isfinite(span)) return {a.min};
        double raw = span / parts;
        double mag = std::pow(10.0, std::floor(std::log10(raw)));
        double r = raw / mag;
        double f = r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10;
        double step = mag * f;
        // A billionth of a step absorbs rounding: it keeps a last tick that lands a hair above the
        // maximum, and turns a tick that should be zero but came out as a tiny remainder into a
        // plain 0.
        double eps = 1e-9 * step;
        double end = a.max + eps;
        double k0 = std::ceil(a.min / step);
        // Each tick is a whole multiple of the step, computed afresh instead of by repeated
        // addition, so errors don't build up along the axis. The first is the smallest multiple
        // not below the minimum, and the count stops at twelve whatever the range.
        for (int i = 0; out.size() < 12; ++i) {
            double t = (k0 + i) * step;
            if (!(t <= end)) break;
            out.push_back(std::fabs(t) < eps ? 0.0 : t);
        }
        return out;
    }
    // Converting a double outside the integer's range is undefined behaviour, so the exponent is
    // clamped to 32 bits first and NaN becomes 0. The sums on the 64-bit results below then can't
    // overflow.
    auto sat32 = [](double v) -> int64_t {
        if (std::isnan(v)) return 0;
        return static_cast<int64_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    int64_t lo = sat32(std::ceil(std::log10(a.min))), hi = sat32(std::floor(std::log10(a.max)));
    int64_t decades = hi - lo + 1;
    if (decades < 2) decades = 1;
    // Rounds up so that about `parts` + 1 ticks cover the whole decades. From 1 to 1e6 there are 7
    // decades: with 5 parts the step is (7 + 5) / 6 = 2, giving 1, 1e2, 1e4 and 1e6; with 2 parts
    // it is 3, giving 1, 1e3 and 1e6.
    int64_t step = std::max<int64_t>(1, (decades + parts) / (parts + 1));
    // No power of ten lies inside the axis, so a single tick goes at its geometric middle. From 2
    // to 8, lo is 1 and hi is 0, and the tick is sqrt(8 / 2) * 2 = 4.
    if (hi < lo) return {std::sqrt(a.max / a.min) * a.min};
    for (int64_t e = lo; e <= hi; e += step) out.push_back(std::pow(10.0, static_cast<double>(e)));
    return out;
}

// Works in two passes. The first finds the fewest significant digits, from 4 up to 17, at which
// neighbouring labels differ. The second runs only when that left plain and exponent forms mixed,
// and rewrites every label in one notation. The result runs parallel to `ticks`.
std::vector<std::string> tick_labels(const std::vector<double>& ticks) {
    std::vector<std::string> t;
    for (int digits = 4; digits <= 17; ++digits) {
        t.clear();
        for (double v : ticks) t.push_back(format_sig(v, digits));
        bool distinct = true;
        for (size_t i = 1; i < t.size(); ++i) distinct = distinct && t[i] != t[i - 1];
        if (distinct) break;
    }
    // One notation on an axis: not "8000" beside "1e+04".
    auto exponent = [](const std::string& s) { return s.find('e') != std::string::npos; };
    bool some_e = false, some_plain = false, whole = true, large = true;
    for (size_t i = 0; i < t.size(); ++i) {
        // Zero has no say in the choice of notation, since it can stand as "0" beside either form.
        if (ticks[i] == 0) continue;
        (exponent(t[i]) ? some_e : some_plain) = true;
        whole = whole && ticks[i] == std::trunc(ticks[i]);
        large = large && std::fabs(ticks[i]) >= 1;
    }
    if (!some_e || !some_plain) return t;
    double widest = 0;
    for (double v : ticks) widest = std::max(widest, std::fabs(v));
    std::vector<std::string> same;
    // Whole values below 1e5 are short enough to print in full, and the cast to an integer loses
    // nothing: 8000 and 10000 become "8000" and "10000".
    if (whole && large && widest < 1e5) {
        for (double v : ticks) same.push_back(std::to_string(static_cast<int64_t>(v)));
        return same;
    }
    // Looks for the fewest mantissa digits at which every label reads back as its tick. For
    // 150000, zero digits give "2e+05", which fails the check below, and one digit gives
    // "1.5e+05", which passes.
    for (int digits = 0; digits <= 16; ++digits) {
        same.clear();
        for (double v : ticks) {
            if (v == 0) {
                same.push_back("0");
                continue;
            }
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*e", digits, v);
            std::string s = buf;
            // `e` marks the exponent and `d` walks back over the mantissa's trailing zeros, then
            // over a bare point: "2.000e+05" becomes "2e+05". The leading digit of a non-zero
            // value is never 0, so the walk can't eat the whole mantissa.
            size_t e = s.find('e'), d = e;
            while (d > 0 && s[d - 1] == '0') --d;
            if (d > 0 && s[d - 1] == '.') --d;
            same.push_back(s.substr(0, d) + s.substr(e));
        }
        // Each label the tick's own value (to a part in a billion), not only different from its neighbours.
        bool exact = true;
        for (size_t i = 0; i < same.size(); ++i)
            exact = exact && std::fabs(std::strtod(same[i].c_str(), nullptr) - ticks[i]) <= 1e-9 * std::fabs(ticks[i]);
        if (exact) return same;
    }
    return t;
}

namespace {

// Value labels of bars to four significant digits, all plain or all with an exponent: not
// "1.118e+04" beside "7905".
std::vector<std::string> value_label_texts(const std::vector<double>& values) {
    // The result keeps one text per value in the order given; bar_chart relies on that when it
    // pairs texts with bars by a running index.
    std::vector<std::string> t;
    bool some_e = false, some_plain = false;
    // The largest and smallest non-zero sizes decide between the two notations for the whole set,
    // so one very small or very large bar moves all the labels to exponents.
    double widest = 0, smallest = INFINITY;
    for (double v : values) {
        t.push_back(format_sig(v, 4));
        if (v == 0) continue;
        (t.back().find('e') != std::string::npos ? some_e : some_plain) = true;
        widest = std::max(widest, std::fabs(v));
        smallest = std::min(smallest, std::fabs(v));
    }
    if (!some_e || !some_plain) return t;
    for (size_t i = 0; i < values.size(); ++i) {
        double v = values[i];
        if (v == 0) continue;
        char buf[64];
        if (widest < 1e6 && smallest >= 1e-3) {
            if (std::fabs(v) < 1e4) continue;  // already plain
            // Rounds to four significant digits while staying plain. For 11183 the logarithm's
            // floor is 4, the unit is 10, and the label reads "11180".
            double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 3);
            std::snprintf(buf, sizeof buf, "%.0f", std::round(v / unit) * unit);
            t[i] = buf;
        } else {
            // Four significant digits with an exponent, then trailing zeros cut as in tick_labels:
            // 7905 becomes "7.905e+03" and 2000 becomes "2e+03".
            std::snprintf(buf, sizeof buf, "%.3e", v);
            std::string e = buf;
            size_t at = e.find('e'), d = at;
            while (d > 0 && e[d - 1] == '0') --d;
            if (d > 0 && e[d - 1] == '.') --d;
            t[i] = e.substr(0, d) + e.substr(at);
        }
    }
    return t;
}

}  // namespace

// The precondition for map: without it the division there could be by zero or by infinity. Two
// finite ends aren't enough, since -1e308 and 1e308 lie an infinite distance apart in a double. A
// logarithmic axis also needs a positive minimum.
bool PlotAxis::valid() const {
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min) || !std::isfinite(max - min)) return false;
    return !log || (min > 0 && std::isfinite(std::log10(max) - std::log10(min)));
}

// Tries three layouts in turn: one line starting at the frame's left edge, one line starting at
// the picture's edge with more room, and, if allowed, two lines. With `two_lines` false the text
// is cut to one line instead. An empty note draws nothing.
void plot_note(std::string& out, std::string_view note, bool two_lines) {
    if (note.empty()) return;
    const TextFont f = class_font("qnp-mt");
    if (text_width(f, note) <= kPictureRight - 96) {
        out += "<text class=\"qnp-mt\" x=\"96\" y=\"20\">" + xml_escape(note) + "</text>";
        return;
    }
    const double width = kPictureRight - kPictureLeft;
    std::vector<std::string> lines = two_lines ? wrap_text(note, f, width)
                                               : std::vector<std::string>{fit_text(note, f, width)};
    if (lines.size() == 1) {
        out += "<text class=\"qnp-mt\" x=\"8\" y=\"20\">" + xml_escape(lines[0]) + "</text>";
        return;
    }
    out += "<text class=\"qnp-mt\" x=\"8\" y=\"16\">" + xml_escape(lines[0]) + "</text>";
    // The second line opens with a shared constant because narrow_second_heading_line later
    // searches the output for exactly that text to shorten it. Writing the tag out by hand here
    // would break that link.
    out += std::string(kSecondHeadingLine) + xml_escape(lines[1]) + "</text>";
}

namespace {

// The vectors run parallel, one entry per tick. `at` is where the label goes and can differ from
// where the tick's grid line goes, because x_ticks pushes labels inward at the picture's edges.
struct TickPlan {
    std::vector<double> values;
    std::vector<std::string> texts;
    std::vector<double> at;  // label position along the axis
    double font = 14;
};

// The most ticks (5 parts down to 2) whose labels stand apart and inside the picture.
TickPlan x_ticks(const PlotAxis& x) {
    const TextFont f = class_font("qnp-t");
    TickPlan plan;
    for (int parts : {5, 4, 3, 2}) {
        plan = TickPlan{nice_ticks(x, parts), {}, {}, 14};
        plan.texts = tick_labels(plan.values);
        bool fits = true;
        // Minus infinity lets the first label pass the gap test below, whatever its position.
        double prev_right = -INFINITY;
        for (size_t i = 0; i < plan.values.size(); ++i) {
            double w = text_width(f, plan.texts[i]);
            // A label near an end is moved inward until it lies wholly inside the picture. The
            // grid line isn't moved; axes_frame maps the value again for it.
            double c = std::clamp(x.map(plan.values[i]), kPictureLeft + w / 2, kPictureRight - w / 2);
            plan.at.push_back(c);
            if (c - w / 2 < prev_right + 8) fits = false;
            prev_right = c + w / 2;
        }
        if (fits) break;
    }
    // When even two parts don't fit, the last plan tried is returned with its crowded labels
    // rather than none.
    return plan;
}

// The most ticks whose labels fit between the y title (when there is one) and the box.
TickPlan y_ticks(const PlotAxis& y, int title_lines) {
    // Labels end at x = 90, so the room is what lies between there and the title: 52 units beside
    // a title of two lines, 67 beside one line. This is why axes_frame must fit the y title before
    // it plans these ticks.
    const double room = 90 - (title_lines == 2 ? 38.0 : title_lines == 1 ? 23.0 : kPictureLeft);
    TickPlan plan;
    // Plain labels first; then with the exponent written short (1.5e+05 as 1.5e5).
    for (bool compact : {false, true})
    for (int parts : {5, 4, 3, 2}) {
        // The nesting of the loops is the order of preference: a smaller font is tried before
        // fewer ticks, and fewer ticks before short exponents. Five parts at 9 px therefore win
        // over four parts at 14 px.
        std::vector<double> v = nice_ticks(y, parts);
        std::vector<std::string> t = tick_labels(v);
        if (compact)
            for (std::string& s : t) {
                size_t e = s.find('e');
                if (e == std::string::npos) continue;
                // Drops a plus sign and leading zeros from the exponent but keeps a minus and at
                // least one digit, so "1.5e-05" becomes "1.5e-5". The value read is the same.
                std::string mant = s.substr(0, e), exp = s.substr(e + 1);
                bool neg = !exp.empty() && exp[0] == '-';
                if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
                while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
                s = mant + "e" + (neg ? "-" : "") + exp;
            }
        for (double size : {14.0, 13.0, 12.0, 11.0, 10.0, 9.0}) {
            TextFont f{FontFace::Mono, size};
            double widest = 0;
            for (const std::string& s : t) widest = std::max(widest, text_width(f, s));
            plan = TickPlan{v, t, {}, size};
            if (widest <= room) {
                for (double tv : v) plan.at.push_back(y.map(tv));
                return plan;
            }
        }
    }
    // Nothing fitted. The last plan tried (two parts, short exponents, the smallest font) is drawn
    // anyway, and still needs its positions filled in.
    for (double tv : plan.values) plan.at.push_back(y.map(tv));
    return plan;
}

// At the normal size the class in the style sheet already sets the font, so no attribute is
// written. The exact comparison works because both sizes come from the same constants.
std::string font_size_attr(double size, double normal) {
    return size == normal ? std::string() : font_size_style(size);
}

}  // namespace

// The length a y axis title may take alongside the box, clear of the heading.
constexpr double kYTitleRoom = 234;

// The room an x axis title takes under the box, centred on it.
constexpr double kXTitleRoom = 2 * (kPictureRight - 300);

namespace {

std::vector<std::string_view> title_lines(std::string_view t) {
    // Splits at the first line break only. The pieces are views into `t`, so the text passed in
    // must outlive them.
    if (size_t nl = t.find('\n'); nl != std::string_view::npos) return {t.substr(0, nl), t.substr(nl + 1)};
    return {t};
}

// The title broken at the blank that leaves the longer of its two lines shortest; empty when it
// has no blank.
std::string two_line_form(std::string_view t, const TextFont& f) {
    // Each blank is tried as the break. "one two three" can split as "one" and "two three" or as
    // "one two" and "three"; the second has the shorter longest line and wins. On a tie the
    // earlier blank stays, since only a strictly smaller width replaces it.
    size_t best = std::string_view::npos;
    double widest = INFINITY;
    for (size_t i = t.find(' '); i != std::string_view::npos; i = t.find(' ', i + 1)) {
        double w = std::max(text_width(f, t.substr(0, i)), text_width(f, t.substr(i + 1)));
        if (w < widest) widest = w, best = i;
    }
    if (best == std::string_view::npos) return std::string();
    return std::string(t.substr(0, best)) + "\n" + std::string(t.substr(best + 1));
}

}  // namespace

// A title as written: whole at the style's size where it fits the room, else at a smaller size
// down to 11 px; else in a shorter wording (without its remarks, then without a qualifying tail);
// else, where `two_lines` allows, on two lines; else shortened at 11 px (its unit kept). A title
// that holds a line break is two lines already, sized as one.
QN_RESTRICT_WARNING_OFF
std::pair<std::string, double> title_fitted(std::string_view title, double room, bool two_lines) {
    TextFont f = class_font("qnp-l");
    const double normal = f.size;
    // Ordered from the full title to its shortest wording. Both searches below try all the sizes
    // of one wording before going on to the next, so a smaller font is preferred to lost words.
    std::vector<std::string> wordings{std::string(title)};
    if (title.find('\n') == std::string_view::npos)
        for (std::string& w : shorter_wordings(title)) wordings.push_back(std::move(w));
    auto fits = [&](std::string_view t, double size) {
        TextFont g = f;
        g.size = size;
        // A title of two lines fits only when each line does on its own; the room is a length
        // along the title and not an area.
        std::vector<std::string_view> lines = title_lines(t);
        return std::all_of(lines.begin(), lines.end(), [&](std::string_view l) { return text_width(g, l) <= room; });
    };
    for (const std::string& w : wordings)
        for (double size : {normal, 14.0, 13.0, 12.0, 11.0})
            if (size <= normal && fits(w, size)) return {w, size};
    if (two_lines && title.find('\n') == std::string_view::npos)
        for (const std::string& w : wordings)
            for (double size : {normal, 14.0, 13.0, 12.0, 11.0}) {
                TextFont g = f;
                g.size = size;
                // The break is chosen again for each size, as the widths of the two halves depend
                // on the font.
                std::string t = two_line_form(w, g);
                if (size <= normal && !t.empty() && fits(t, size)) return {t, size};
            }
    f.size = 11;
    std::string fitted;
    for (std::string_view l : title_lines(wordings.back())) {
        // A ratio keeps what it is divided by ("Distance from ... to the… / mean chord").
        size_t per = l.rfind(" / ");
        // Only a ratio outside brackets counts: "Speed (m / s)" has a closing bracket after the
        // slash and is shortened in the ordinary way. The kept tail must also take less than a
        // third of the room, or too little would be left for the words before it.
        bool ratio = per != std::string_view::npos && l.find(')', per) == std::string_view::npos &&
                     text_width(f, l.substr(per)) < room / 3;
        fitted += (fitted.empty() ? "" : "\n") + (ratio ? fit_text_keeping(l, per, f, room) : fit_text(l, f, room));
    }
    return {fitted, f.size};
}

// The y title has as its room the height of the frame, 278 - 44 = 234, and may take two lines
// because y_ticks narrows its labels to make space. The x title has to stay on one line.
std::pair<std::string, double> y_title_fitted(std::string_view title) { return title_fitted(title, kYTitleRoom, true); }
std::pair<std::string, double> x_title_fitted(std::string_view title) { return title_fitted(title, kXTitleRoom, false); }
QN_RESTRICT_WARNING_ON

void axes_frame(std::string& out, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
                std::string_view x_title, std::string_view y_title, std::string_view note) {
    // An axis that can't be mapped leaves only the mark in the output. svg_document searches for
    // it and discards the whole figure. An absent axis is not an error: bar_chart passes none for
    // x, and the frame and titles are still drawn.
    if ((x && !x->valid()) || (y && !y->valid())) {
        out += kNotFiniteMark;
        return;
    }
    if (x) {
        TickPlan plan = x_ticks(*x);
        for (size_t i = 0; i < plan.values.size(); ++i) {
            std::string p = fixed1(x->map(plan.values[i]));
            out += "<line class=\"qnp-g\" x1=\"" + p + "\" y1=\"44\" x2=\"" + p + "\" y2=\"278\"/>";
            out += "<text class=\"qnp-t\" x=\"" + fixed1(plan.at[i]) + "\" y=\"298\" text-anchor=\"middle\">" +
                   xml_escape(plan.texts[i]) + "</text>";
        }
    }
    // Fitted ahead of the ticks because its number of lines decides how wide the tick labels may
    // be.
    const auto [y_text, y_size] = y_title.empty() ? std::pair<std::string, double>() : y_title_fitted(y_title);
    if (y) {
        TickPlan plan = y_ticks(*y, y_text.empty() ? 0 : y_text.find('\n') == std::string::npos ? 1 : 2);
        for (size_t i = 0; i < plan.values.size(); ++i) {
            double p = plan.at[i];
            out += "<line class=\"qnp-g\" x1=\"96\" y1=\"" + fixed1(p) + "\" x2=\"504\" y2=\"" + fixed1(p) + "\"/>";
            // The baseline sits 5 units under the grid line so that the digits are roughly centred
            // on it. The size is compared with 14 because that is what the style sheet gives this
            // class.
            out += "<text class=\"qnp-t\" x=\"90\" y=\"" + fixed1(p + 5) + "\" text-anchor=\"end\"" +
                   font_size_attr(plan.font, 14) + ">" + xml_escape(plan.texts[i]) + "</text>";
        }
    }
    // SVG paints in document order, so the frame comes after the grid lines and covers their ends.
    out += "<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    const TextFont title = class_font("qnp-l");
    if (!x_title.empty()) {
        auto [text, size] = x_title_fitted(x_title);
        out += "<text class=\"qnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\"" + font_size_attr(size, title.size) +
               ">" + xml_escape(text) + "</text>";
    }
    if (!y_title.empty()) {
        const std::string& text = y_text;
        const double size = y_size;
        size_t nl = text.find('\n');
        // Rotated text is placed by its baseline's x: 16 for one line, 15 and 31 for two. Both
        // centre on y = 161, the middle of the frame between 44 and 278.
        std::vector<std::pair<std::string, std::string>> lines;  // baseline, text
        if (nl == std::string::npos)
            lines.push_back({"16", text});
        else
            lines = {{"15", text.substr(0, nl)}, {"31", text.substr(nl + 1)}};
        for (const auto& [at, line] : lines)
            out += "<text class=\"qnp-l\" transform=\"translate(" + at + ",161.0) rotate(-90)\" text-anchor=\"middle\"" +
                   font_size_attr(size, title.size) + ">" + xml_escape(line) + "</text>";
    }
    plot_note(out, note);
}

// Builds the `d` attribute as move and line commands. A point that is undefined, or has no place
// on a logarithmic axis, breaks the curve, and the next good one starts a new sub-path. Points
// beyond the axis are kept; line_plot clips them to the frame.
std::string path_data(const std::vector<PlotPoint>& points, const PlotAxis& x, const PlotAxis& y) {
    std::string out;
    bool prev_drawable = false, any = false;
    double last_y = 0, last_py = 0;
    for (const PlotPoint& p : points) {
        bool ok = p.defined && (!x.log || p.x > 0) && (!y.log || p.y > 0);
        double px = 0, py = 0;
        if (ok) {
            px = x.map(p.x);
            py = y.map(p.y);
            ok = std::isfinite(px) && std::isfinite(py);
        }
        if (!ok) {
            prev_drawable = false;
            continue;
        }
        char letter = prev_drawable ? 'L' : 'M';
        // Where the value changes sign and the curve would jump more than 140.4 units, six tenths
        // of the frame's height, the two points are taken as the sides of a pole, as in a tangent
        // at 90 degrees. Starting a new sub-path avoids a false, nearly vertical line.
        if (letter == 'L' && any && last_y * p.y < 0 && std::fabs(py - last_py) > 140.4) letter = 'M';
        out += letter;
        // The blank after each point is part of a format that lone_points reads back: it finds the
        // end of a point by it and then looks at the next letter. Change the two together.
        out += fixed1(px) + "," + fixed1(py) + " ";
        prev_drawable = true;
        any = true;
        last_y = p.y;
        last_py = py;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

namespace {

// The second line of a wrapped heading, refitted to end before `right`.
void narrow_second_heading_line(std::string& out, double right) {
    // A heading of one line doesn't contain this tag, and then nothing changes.
    size_t at = out.find(kSecondHeadingLine);
    if (at == std::string::npos) return;
    size_t from = at + std::string_view(kSecondHeadingLine).size();
    size_t to = out.find("</text>", from);
    if (to == std::string::npos) return;
    // Measures the element as already written, from its opening tag to the end of the 7 characters
    // of "</text>", and leaves it alone if it ends before `right`.
    std::vector<TextBox> boxes = svg_text_boxes(std::string_view(out).substr(at, to + 7 - at));
    if (boxes.empty() || boxes[0].x1 <= right) return;
    std::string fitted = fit_text(boxes[0].text, class_font("qnp-mt"), std::max(right - kPictureLeft - 4, 0.0));
    out.replace(from, to - from, xml_escape(fitted));
}

}  // namespace

// Draws the legend right to left in the band above the frame. It must run after the heading has
// been written, because it measures the text already in `out` to find its room, and may shorten
// the heading's second line.
void legend_row(std::string& out, const std::vector<LegendEntry>& entries) {
    std::vector<const LegendEntry*> drawn;
    // Entries are taken from last to first and drawn from the right, so they read in their
    // original order from left to right. With more than four labelled entries, the earliest ones
    // are left out. Entries without a label take no place.
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].label.empty()) continue;
        if (drawn.size() == 4) break;
        drawn.push_back(&entries[i]);
    }
    if (drawn.empty()) return;
    const TextFont f = class_font("qnp-lt");
    // Each label at most 150 wide; the row shares what the heading leaves of the band above the box.
    std::vector<std::string> labels;
    double need = 0;
    for (const LegendEntry* e : drawn) {
        labels.push_back(fit_text(e->label, f, 150));
        // 22 units beside the text are the swatch (12), the gap after it (4) and the space before
        // the next entry (6).
        need += text_width(f, labels.back()) + 22;
    }
    const double keep_heading = 150;
    // Must come before the measuring below, or the legend would be squeezed by words that are
    // about to go. The heading keeps at least 150 units however long the legend is.
    narrow_second_heading_line(out, std::max(504 - need - 10, kPictureLeft + keep_heading));
    double left = kPictureLeft;
    // Any text that reaches into the legend's strip pushes its left limit to 10 units past that
    // text.
    for (const TextBox& b : svg_text_boxes(out))
        if (b.y0 < 41 && b.y1 > 26 && b.x0 < 504) left = std::max(left, b.x1 + 10);
    double room = 504 - left;
    if (need > room) {
        // Equal shares when the row is too long: 200 units for four entries leave 200 / 4 - 22 =
        // 28 for each text. Labels are fitted again from their full wording, and one with no room
        // becomes empty and is skipped below.
        double each = room / static_cast<double>(drawn.size()) - 22;
        need = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            labels[i] = each > 0 ? fit_text(drawn[i]->label, f, each) : std::string();
            need += text_width(f, labels[i]) + 22;
        }
    }
    double right = 504;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (labels[i].empty()) continue;
        double x = right - (text_width(f, labels[i]) + 22);
        // The small tolerance keeps an entry that fills the room exactly from being lost to
        // rounding. Stopping here drops the leftmost entries, which are the earlier series.
        if (x < left - 1e-9) break;
        right = x;
        out += "<rect class=\"" + drawn[i]->cls + "\" x=\"" + fixed1(x) + "\" y=\"28\" width=\"12\" height=\"10\"/>";
        out += "<text class=\"qnp-lt\" x=\"" + fixed1(x + 16) + "\" y=\"37\">" + xml_escape(labels[i]) + "</text>";
    }
}

namespace {

// In view-box units. A lone dot is held as a segment whose two ends are the same point.
struct Segment {
    double x0, y0, x1, y1;
};

bool segment_meets_box(const Segment& s, const TextBox& b) {
    double t0, t1;
    return clip_segment_to_rect(s.x0, s.y0, s.x1, s.y1, b.x0, b.y0, b.x1, b.y1, t0, t1);
}

// True when segment i of the polyline (or its only point) meets the box.
bool box_meets_polyline(const TextBox& b, const std::vector<std::pair<double, double>>& c, size_t i) {
    // A polyline of one point has no segment, so the point itself is tested. The last index of a
    // longer one starts no segment and gives false, which lets line_plot loop over every index
    // without a special case.
    if (c.size() == 1) return c[0].first >= b.x0 && c[0].first <= b.x1 && c[0].second >= b.y0 && c[0].second <= b.y1;
    if (i + 1 >= c.size()) return false;
    return segment_meets_box(Segment{c[i].first, c[i].second, c[i + 1].first, c[i + 1].second}, b);
}

}  // namespace

// Writes the text at the spot that crosses the fewest curves, and returns false with `out`
// unchanged when no spot will do. A spot must lie inside `area` and keep 2 units from all text
// already in `out`, so the order in which texts are placed matters. With `clear_only` a spot that
// touches any curve is refused as well.
bool place_text(std::string& out, std::string_view cls, std::string_view text, const std::vector<TextSpot>& spots,
                const TextBox& area, const std::vector<std::vector<std::pair<double, double>>>& curves,
                bool clear_only) {
    if (text.empty() || spots.empty()) return false;
    const TextFont f = class_font(cls);
    std::vector<TextBox> taken = svg_text_boxes(out);
    std::vector<Segment> segs;
    for (const auto& c : curves)
        for (size_t i = 0; i + 1 < c.size(); ++i) segs.push_back({c[i].first, c[i].second, c[i + 1].first, c[i + 1].second});
    // A point on its own (a dot) counts as well.
    for (const auto& c : curves)
        if (c.size() == 1) segs.push_back({c[0].first, c[0].second, c[0].first, c[0].second});
    auto inside = [&](const TextBox& b) { return b.x0 >= area.x0 && b.x1 <= area.x1 && b.y0 >= area.y0 && b.y1 <= area.y1; };
    auto crossings = [&](const TextBox& b) {
        // The box is widened by 3 units on each side before the test, so that the text keeps a gap
        // from the curves and not merely avoids their centre lines.
        TextBox grown{std::string(), std::string(), b.x0 - 3, b.y0 - 3, b.x1 + 3, b.y1 + 3};
        return static_cast<size_t>(std::count_if(segs.begin(), segs.end(), [&](const Segment& s) { return segment_meets_box(s, grown); }));
    };
    const TextSpot* best = nullptr;
    size_t best_cross = SIZE_MAX;
    for (const TextSpot& s : spots) {
        TextBox b = text_box(f, s.x, s.y, s.anchor, text);
        if (!inside(b) || box_collides(b, taken, 2)) continue;
        size_t c = crossings(b);
        // Only a strictly smaller count replaces the choice, so the order of `spots` is an order
        // of preference. The first spot with no crossing ends the search.
        if (c < best_cross) {
            best = &s;
            best_cross = c;
            if (c == 0) break;
        }
    }
    if (!best || (clear_only && best_cross > 0)) return false;
    // A marker's text stands on a ground of the card's colour, so no grid line runs through it.
    if (cls == "qnp-mk") {
        // Written before the text so that it lies beneath it, and wider than the text by 2 units
        // at each side and 1 above and below.
        TextBox g = text_box(f, best->x, best->y, best->anchor, text);
        out += "<rect class=\"qnp-mb\" x=\"" + fixed1(g.x0 - 2) + "\" y=\"" + fixed1(g.y0 - 1) + "\" width=\"" +
               fixed1(g.x1 - g.x0 + 4) + "\" height=\"" + fixed1(g.y1 - g.y0 + 2) + "\" rx=\"2\"/>";
    }
    out += "<text class=\"" + std::string(cls) + "\" x=\"" + fixed1(best->x) + "\" y=\"" + fixed1(best->y) + "\"" +
           (std::string_view(best->anchor) == "start" ? std::string() : " text-anchor=\"" + std::string(best->anchor) + "\"") +
           ">" + xml_escape(text) + "</text>";
    return true;
}

namespace {

// Positive values three decades apart go on a logarithmic scale, unless a linear one shows them
// well: a quantity running down towards zero (a rate of climb near the ceiling) crowds few of its
// values into the bottom twentieth of a linear scale.
bool log_scale_for(const std::vector<double>& ys, double lo, double hi) {
    // Also false for no values at all: the caller's starting limits, plus and minus infinity, fail
    // the test on their ratio.
    if (!(lo > 0 && hi / lo > 1000)) return false;
    size_t low = static_cast<size_t>(std::count_if(ys.begin(), ys.end(), [&](double y) { return y <= lo + 0.05 * (hi - lo); }));
    // Three values in ten, in whole numbers. Of 20 values at least 6 must lie in the lowest
    // twentieth of the range for the logarithmic scale to be taken.
    return low * 10 >= ys.size() * 3;
}

}  // namespace

// The series with each one that lies on an earlier one drawn once, under both names: equal
// ("V_stall = EAS_stall"), or equal to the four digits the figure shows wherever either has a
// value, and within two line widths of it as drawn ("h \u2248 H"). Series that differ in a shown
// digit anywhere along the sweep are drawn apart, however close their lines come.
std::vector<PlotSeries> merge_coincident(const std::vector<PlotSeries>& in) {
    double lo = INFINITY, hi = -INFINITY;
    std::vector<double> ys;
    for (const PlotSeries& s : in)
        for (const PlotPoint& p : s.points)
            if (p.defined && std::isfinite(p.y)) lo = std::min(lo, p.y), hi = std::max(hi, p.y), ys.push_back(p.y);
    // Compared as drawn: on the logarithmic scale line_plot takes for such values.
    const bool log = log_scale_for(ys, lo, hi);
    auto drawn = [&](double y) { return log ? std::log(y) : y; };
    // With no finite range the span is 0, so the tolerance is 0 too and only values drawn at the
    // same height can merge.
    const double span = std::isfinite(hi - lo) ? drawn(hi) - drawn(lo) : 0.0;
    // A little over two per cent of the drawn range: for values from 0 to 100, two points may lie
    // 2.15 apart and still count as one line, provided their shown digits agree as well.
    const double tol = 5.0 / 232 * span;
    auto equal = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(a); };
    auto same = [&](const PlotSeries& a, const PlotSeries& b) {
        if (a.points.size() != b.points.size()) return false;
        for (size_t i = 0; i < a.points.size(); ++i) {
            const PlotPoint &p = a.points[i], &q = b.points[i];
            // Only series sampled at the same x values and with the same gaps are compared;
            // nothing is interpolated. A single point that differs keeps the two apart.
            if (p.defined != q.defined || p.x != q.x) return false;
            if (!p.defined || equal(p.y, q.y)) continue;
            if (!same_digits(p.y, q.y) || !(std::fabs(drawn(p.y) - drawn(q.y)) <= tol)) return false;
        }
        return true;
    };
    // Called only for a pair that `same` has accepted, so both have equally many points and the
    // shared index stays in range.
    auto exact = [&](const PlotSeries& a, const PlotSeries& b) {
        for (size_t i = 0; i < a.points.size(); ++i)
            if (a.points[i].defined && !equal(a.points[i].y, b.points[i].y)) return false;
        return true;
    };
    std::vector<PlotSeries> out;
    for (const PlotSeries& s : in) {
        auto it = std::find_if(out.begin(), out.end(), [&](const PlotSeries& o) { return same(o, s); });
        if (it == out.end())
            out.push_back(s);
        else if (!s.name.empty())
            it->name += (it->name.empty() ? "" : exact(*it, s) ? " = " : " \u2248 ") + s.name;
    }
    return out;
}

namespace {

// One sink per thread, null when nothing is recorded. The vector belongs to whoever set it, and
// must stay alive until the pointer is changed.
thread_local std::vector<DrawnLinePlot>* line_plot_record = nullptr;

// The points of path data that begin a sub-path and end it at once, as cx and cy attributes.
std::vector<std::string> lone_points(std::string_view d) {
    // Reads the text made by path_data. In "M1,2 M3,4 L5,6" the first point is followed by another
    // M and is returned as cx 1 and cy 2, while the second begins a line and is skipped. A last M
    // with no blank after it is also on its own.
    std::vector<std::string> out;
    for (size_t p = d.find('M'); p != std::string_view::npos; p = d.find('M', p + 1)) {
        size_t end = d.find(' ', p);
        if (end != std::string_view::npos && d.substr(end + 1, 1) == "L") continue;
        std::string_view xy = d.substr(p + 1, end == std::string_view::npos ? std::string_view::npos : end - p - 1);
        size_t comma = xy.find(',');
        if (comma == std::string_view::npos) continue;
        out.push_back("cx=\"" + std::string(xy.substr(0, comma)) + "\" cy=\"" + std::string(xy.substr(comma + 1)) + "\"");
    }
    return out;
}

// The dash pattern of each line as drawn: none, unless it lies within a line width of an
// earlier line over a good part of the sweep (a quarter of its points, or three in a row, as
// where two steep curves run together at one end): then a pattern of its own, so that the line
// beneath it shows through its gaps.
std::vector<std::string> hidden_line_dashes(const std::vector<PlotSeries>& series, const PlotAxis& x, const PlotAxis& y) {
    static constexpr const char* kDashes[] = {"9 5", "3 4", "12 4 3 4"};
    using Pt = std::pair<double, double>;
    // Each line as drawn: its points in view-box units, a break left empty.
    std::vector<std::vector<std::optional<Pt>>> drawn;
    for (const PlotSeries& s : series) {
        std::vector<std::optional<Pt>> d;
        for (const PlotPoint& p : s.points) {
            // The same conditions under which path_data draws a point. A gap keeps its place as an
            // empty entry, so that the points on either side of it aren't taken for neighbours.
            bool ok = p.defined && !(y.log && !(p.y > 0)) && !(x.log && !(p.x > 0));
            double px = ok ? x.map(p.x) : NAN, py = ok ? y.map(p.y) : NAN;
            d.push_back(std::isfinite(px) && std::isfinite(py) ? std::optional<Pt>(Pt{px, py}) : std::nullopt);
        }
        drawn.push_back(std::move(d));
    }
    auto distance_to = [](const Pt& p, const std::vector<std::optional<Pt>>& line) {
        double best = INFINITY;
        for (size_t k = 0; k < line.size(); ++k) {
            if (!line[k]) continue;
            const Pt& a = *line[k];
            const Pt b = k + 1 < line.size() && line[k + 1] ? *line[k + 1] : a;
            double dx = b.first - a.first, dy = b.second - a.second, len2 = dx * dx + dy * dy;
            // Projects the point on the segment and clamps to its ends, giving the distance to the
            // segment and not to the endless line through it. A lone point, or the last before a
            // gap, has length 0 and is measured directly.
            double t = len2 > 0 ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy));
        }
        return best;
    };
    std::vector<std::string> out(series.size());
    size_t used = 0;
    // Each line is compared only with earlier ones, those painted beneath it, so the first is
    // never dashed. Once the three patterns are used up, later lines stay solid.
    for (size_t i = 1; i < series.size() && used < std::size(kDashes); ++i) {
        bool hidden = false;
        for (size_t j = 0; j < i && !hidden; ++j) {
            size_t points = 0, close = 0, run = 0, longest = 0;
            for (const auto& p : drawn[i]) {
                if (!p) {
                    run = 0;
                    continue;
                }
                ++points;
                bool near = distance_to(*p, drawn[j]) <= 3.0;
                close += near ? 1 : 0;
                run = near ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // Of 40 points, 10 close ones are enough, or 3 in a row. At least 2 are needed, so
            // that a line of four points isn't dashed merely for crossing another at one sample.
            hidden = close >= 2 && (close * 4 >= points || longest >= 3);
        }
        if (hidden) out[i] = kDashes[used++];
    }
    return out;
}

// Takes out each tick label that meets `box` (a marker's ring at a corner of the frame hides it).
void drop_tick_labels_under(std::string& out, const TextBox& box) {
    // Must match the opening that axes_frame writes for tick labels, character for character. Only
    // labels go; their grid lines stay.
    static constexpr std::string_view kTick = "<text class=\"qnp-t\"";
    for (size_t at = out.find(kTick); at != std::string::npos;) {
        size_t end = out.find("</text>", at);
        if (end == std::string::npos) break;
        end += 7;
        std::vector<TextBox> b = svg_text_boxes(std::string_view(out).substr(at, end - at));
        if (!b.empty() && b[0].overlaps(box)) {
            out.erase(at, end - at);
            // After an erase the following text has moved up to `at`, so the search goes on from
            // there and not from `end`, which would skip a label.
            at = out.find(kTick, at);
        } else {
            at = out.find(kTick, end);
        }
    }
}

}  // namespace

// Later line plots on this thread are added to `sink`; null stops the recording.
void record_line_plots(std::vector<DrawnLinePlot>* sink) { line_plot_record = sink; }

// Sets up both axes, then writes in painting order: band shading, grid and frame, curves, legends,
// marker. The marker's text comes last because place_text steers clear of the text already there.
// Returns the series that run beyond the y axis, which can happen since outlying values are cut
// from the scale.
PlotCut line_plot(std::string& out, const std::vector<PlotSeries>& given, const std::vector<BandSample>& bands,
                  double x_min, double x_max, std::string_view x_title, std::string_view y_title,
                  const Marker& marker, const std::vector<std::string>& marker_labels, std::string_view note,
                  bool discrete, bool log_x) {
    PlotCut cut;
    const std::vector<PlotSeries> series = merge_coincident(given);
    // Stored before any drawing, so a plot whose axes turn out unusable is recorded too.
    if (line_plot_record) line_plot_record->push_back({given, series, marker});
    double xmin_in = x_min, xmax_in = x_max;
    bool xlog = log_x && x_min > 0 && x_max > x_min;
    if (xlog) {
        if (discrete) {
            // Widens a logarithmic axis by a factor at each end, the counterpart of the margin
            // added below, so that the dots of the outer samples don't sit on the frame.
            x_min /= 1.3;
            x_max *= 1.3;
        }
    } else {
        if (x_min >= x_max || !std::isfinite(x_max - x_min)) {
            // Gives an axis without width something to show. For a single x of 50 it becomes 45 to
            // 55, and the margin below then makes it 44.4 to 55.6; for 0 it starts as -1 to 1.
            double w = x_min == 0 ? 1 : 0.1 * std::fabs(x_min);
            x_min -= w;
            x_max += w;
        }
        if (discrete || xmin_in == xmax_in) {
            double m = 0.06 * (x_max - x_min);
            x_min -= m;
            x_max += m;
        }
    }
    PlotAxis xa{x_min, x_max, 96, 504, xlog};

    std::vector<double> ys;
    for (const PlotSeries& s : series)
        for (const PlotPoint& p : s.points)
            if (p.defined) ys.push_back(p.y);
    // The marker's value counts towards the range, so the ring is inside the frame even where no
    // sample comes near it.
    if (marker.shown) ys.push_back(marker.y);
    std::optional<PlotAxis> ya;
    if (!ys.empty()) {
        double lo = INFINITY, hi = -INFINITY;
        for (double v : ys)
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        if (log_scale_for(ys, lo, hi)) {
            ya = PlotAxis{lo / 1.3, hi * 1.3, 278, 44, true};
        } else {
            if (ys.size() >= 10) {
                std::vector<double> s = ys;
                std::sort(s.begin(), s.end());
                size_t n = s.size();
                double p10 = s[n / 10], p90 = s[(9 * n) / 10];
                // Keeps a few extreme values, as near a pole, from flattening the rest. With the
                // tenth percentile at 1 and the ninetieth at 9, d is 8; if the full range is over
                // 64, the axis is cut to at most -7 to 17. What lies outside is clipped and
                // reported in `cut`.
                if (p90 > p10 && hi - lo > 8 * (p90 - p10)) {
                    double d = p90 - p10;
                    lo = std::max(lo, p10 - d);
                    hi = std::min(hi, p90 + d);
                    // The cut may have left the marker outside, so the limits are opened again to
                    // hold it.
                    if (marker.shown) {
                        lo = std::min(lo, marker.y);
                        hi = std::max(hi, marker.y);
                    }
                }
            }
            if (lo >= hi || !std::isfinite(hi - lo)) {
                // A constant curve at 20 gets the range 18 to 22 and so runs through the middle of
                // the frame.
                double w = lo == 0 ? 1 : 0.1 * std::fabs(lo);
                lo -= w;
                hi += w;
            }
            double m = 0.06 * (hi - lo);
            ya = PlotAxis{lo - m, hi + m, 278, 44, false};
        }
    }

    std::vector<std::string> band_names;
    if (!bands.empty()) {
        std::vector<std::string> distinct;
        size_t i = 0;
        while (i < bands.size()) {
            if (!bands[i].label) {
                ++i;
                continue;
            }
            // Consecutive samples with one label become a single rectangle. The colour follows the
            // label's place in `distinct`, so a label that returns further along keeps its colour.
            size_t j = i;
            while (j + 1 < bands.size() && bands[j + 1].label == bands[i].label) ++j;
            auto it = std::find(distinct.begin(), distinct.end(), *bands[i].label);
            size_t k = static_cast<size_t>(it - distinct.begin());
            if (it == distinct.end()) distinct.push_back(*bands[i].label);
            // A band ends halfway to the neighbouring sample. With samples at 1, 2, 3 and 4 and
            // the label on 2 and 3, it runs from 1.5 to 3.5. At either end of the list it stops at
            // the sample itself.
            double left = i == 0 ? bands[0].x : (bands[i - 1].x + bands[i].x) / 2;
            double right = j + 1 < bands.size() ? (bands[j].x + bands[j + 1].x) / 2 : bands[j].x;
            double l = std::max(xa.map(left), 96.0), r = std::min(xa.map(right), 504.0);
            if (l < r)
                out += std::string("<rect class=\"") + kBandClass[k % 4] + "\" x=\"" + fixed1(l) +
                       "\" y=\"44\" width=\"" + fixed1(r - l) + "\" height=\"234\"/>";
            i = j + 1;
        }
        band_names = std::move(distinct);
    }
    axes_frame(out, xa, ya, x_title, y_title, note);
    // Without a usable axis there is nothing to map the curves with. When no sample is defined,
    // the frame, titles and x axis drawn above remain as an empty plot.
    if (!ya || !ya->valid() || !xa.valid()) return cut;
    // Uses the series as given, not as merged, so that each is reported under its own name. Points
    // outside the x axis are ignored, and a series with none inside leaves the infinities, which
    // trigger neither report.
    for (const PlotSeries& s : given) {
        double top = -INFINITY, bottom = INFINITY;
        for (const PlotPoint& p : s.points)
            if (p.defined && p.x >= xa.min && p.x <= xa.max) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
        if (top > ya->max) cut.above.push_back({s.name, top});
        if (bottom < ya->min) cut.below.push_back({s.name, bottom});
    }
    // The clip path keeps curves with cut-off values inside the frame. CLIPID is a placeholder
    // that svg_document replaces with an id of the figure's own, as ids must not repeat when
    // several figures share a page.
    out += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>";
    out += "<g clip-path=\"url(#CLIPID)\">";
    const std::vector<std::string> dashes = hidden_line_dashes(series, xa, *ya);
    for (size_t i = 0; i < series.size(); ++i) {
        const PlotSeries& s = series[i];
        std::string d = path_data(s.points, xa, *ya);
        if (!d.empty())
            out += std::string("<path class=\"") + kCurveClass[i % 4] + "\"" +
                   (dashes[i].empty() ? std::string() : " stroke-dasharray=\"" + dashes[i] + "\"") + " d=\"" + d + "\"/>";
        size_t present = static_cast<size_t>(std::count_if(s.points.begin(), s.points.end(),
                                                            [](const PlotPoint& p) { return p.defined; }));
        // With twelve samples or fewer each one gets a dot on the line, since the samples
        // themselves are then worth seeing. The count stops at 64 dots per series.
        if (discrete || present < 13) {
            size_t drawn = 0;
            for (const PlotPoint& p : s.points) {
                if (!p.defined) continue;
                if (drawn++ >= 64) break;
                if (ya->log && !(p.y > 0)) continue;
                out += std::string("<circle class=\"") + kDotClass[i % 4] + "\" cx=\"" + fixed1(xa.map(p.x)) +
                       "\" cy=\"" + fixed1(ya->map(p.y)) + "\" r=\"3\"/>";
            }
        } else {
            // A sample cut off from both neighbours would draw nothing: a dot shows it.
            for (const std::string& at : lone_points(d))
                out += std::string("<circle class=\"") + kDotClass[i % 4] + "\" " + at + " r=\"3\"/>";
        }
    }
    // Closed before the legends and the marker, which must not be clipped to the frame.
    out += "</g>";
    // Tests the number of series given, not the number left after merging: two that became one
    // still need the legend, as it shows their joined name.
    if (given.size() >= 2) {
        std::vector<LegendEntry> le;
        for (size_t i = 0; i < series.size(); ++i) le.push_back({series[i].name, kDotClass[i % 4]});
        legend_row(out, le);
    }
    // The curves in view-box units, which the legend and the marker text keep clear of: each
    // piece drawn on its own, with nothing across a break (a jump, or values left out).
    std::vector<std::vector<std::pair<double, double>>> curves;
    for (const PlotSeries& s : series) {
        std::vector<std::pair<double, double>> c;
        for (const PlotPoint& p : s.points) {
            double cx = xa.map(p.x), cy = p.defined && !(ya->log && !(p.y > 0)) ? ya->map(p.y) : NAN;
            if (std::isfinite(cx) && std::isfinite(cy)) {
                // The height is limited to the view box, so a value far off the axis doesn't
                // produce a segment of enormous length in the collision tests.
                c.push_back({cx, std::clamp(cy, 0.0, 340.0)});
            } else if (!c.empty()) {
                curves.push_back(std::move(c));
                // A moved-from vector is in an unspecified state, so it is emptied explicitly
                // before the next piece is collected.
                c.clear();
            }
        }
        if (!c.empty()) curves.push_back(std::move(c));
    }
    if (!band_names.empty()) {
        // The legend of the shading, on an opaque ground so that its swatches show the bands' own
        // colours, in the corner of the box that the curves cross least.
        const TextFont f = class_font("qnp-lt");
        // At most four names are listed, which also keeps the direct index into kBandClass below
        // in range.
        size_t m = std::min<size_t>(4, band_names.size());
        std::vector<std::string> names;
        double widest = 0;
        for (size_t r = 0; r < m; ++r) {
            names.push_back(fit_text(band_names[r], f, 260));
            widest = std::max(widest, text_width(f, names.back()));
        }
        double w = widest + 28, h = 16.0 * static_cast<double>(m) + 2;
        // Bottom left, top left, top right, bottom right, in order of preference, as a tie keeps
        // the earlier one. For two names h is 34, so the lower boxes start at y = 242 and end at
        // 276, just inside the frame.
        std::pair<double, double> corners[] = {{100, 276 - h}, {100, 48}, {500 - w, 48}, {500 - w, 276 - h}};
        size_t best = 0, best_hits = SIZE_MAX;
        for (size_t k = 0; k < 4; ++k) {
            TextBox box{std::string(), std::string(), corners[k].first, corners[k].second, corners[k].first + w,
                        corners[k].second + h};
            size_t hits = 0;
            for (const auto& c : curves)
                for (size_t i = 0; i < c.size(); ++i)
                    if (box_meets_polyline(box, c, i)) ++hits;
            if (hits < best_hits) best = k, best_hits = hits;
        }
        auto [left, top] = corners[best];
        out += "<rect class=\"qnp-lg\" x=\"" + fixed1(left) + "\" y=\"" + fixed1(top) + "\" width=\"" + fixed1(w) +
               "\" height=\"" + fixed1(h) + "\"/>";
        for (size_t r = 0; r < m; ++r) {
            double y = top + 13 + 16.0 * static_cast<double>(r);
            out += std::string("<rect class=\"") + kBandClass[r] + "\" x=\"" + fixed1(left + 4) + "\" y=\"" +
                   fixed1(y - 9) + "\" width=\"12\" height=\"10\"/>";
            out += "<text class=\"qnp-lt\" x=\"" + fixed1(left + 20) + "\" y=\"" + fixed1(y) + "\">" +
                   xml_escape(names[r]) + "</text>";
        }
    }
    if (marker.shown) {
        double px = xa.map(marker.x), py = ya->map(marker.y);
        // A ring and its text in the colour of the first series, the one marked.
        out += "<circle class=\"qnp-mc\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) + "\" r=\"6\"/>";
        // Done before the text is placed, so that a label removed here no longer blocks a spot.
        drop_tick_labels_under(out, TextBox{std::string(), std::string(), px - 8, py - 8, px + 8, py + 8});
        const TextFont f = class_font("qnp-mk");
        // The texts that fit whole, in the order given (the input as entered, then rounded).
        std::vector<std::string> whole;
        for (const std::string& l : marker_labels)
            if (text_width(f, l) <= 400) whole.push_back(l);
        const std::string first = marker_labels.empty() ? std::string() : marker_labels.front(),
                          last = marker_labels.empty() ? std::string() : marker_labels.back();
        // Shortened in the output's name, so that both values stay ("argp_r… = -0.04428 at i = 1.047").
        size_t eq = last.find(" = ");
        // Only when no text fits whole is the last one, the rounded form, cut to 400 units.
        std::string label = whole.empty() ? fit_text_keeping(last, eq == std::string::npos ? 0 : eq, f, 400) : whole.front();
        // Two crossed strokes stand in for the ring, so that place_text keeps the marker's text
        // off it.
        curves.push_back({{px - 6, py}, {px + 6, py}});
        curves.push_back({{px, py - 6}, {px, py + 6}});
        // Best spots first: beside the ring on either side, then centred above and below it, then
        // rows along the frame's left, right and middle, going from the top and bottom edges
        // towards the centre.
        std::vector<TextSpot> spots;
        for (double dy : {-10.0, 22.0, -26.0, 38.0, -42.0, 54.0})
            for (double dx : {10.0, -10.0}) spots.push_back({px + dx, py + dy, dx > 0 ? "start" : "end"});
        for (double dy : {-14.0, 26.0}) spots.push_back({px, py + dy, "middle"});
        for (double y : {62.0, 270.0, 78.0, 254.0, 94.0, 238.0, 110.0, 222.0, 126.0, 206.0, 142.0, 190.0, 158.0, 174.0}) {
            spots.push_back({100, y, "start"});
            spots.push_back({500, y, "end"});
            spots.push_back({300, y, "middle"});
        }
        // Clear of every curve if anywhere it can be, each whole text in turn; else without the
        // input's value (the caption gives it); else where it crosses the fewest.
        size_t at = first.find(" at ");
        // The part before " at ": from "V = 12 at h = 3" it keeps "V = 12". It stays empty when
        // the text has no such part.
        std::string short_label = at == std::string::npos ? std::string() : fit_text(first.substr(0, at), f, 400);
        // Whole without the input's value rather than cut.
        if (whole.empty() && !short_label.empty() && short_label == first.substr(0, at)) label = short_label;
        bool placed = false;
        for (const std::string& l : whole.empty() ? std::vector<std::string>{label} : whole)
            if ((placed = place_text(out, "qnp-mk", l, spots, kPlotArea, curves, true))) break;
        // Each step runs only if the one before it placed nothing: the whole texts clear of all
        // curves, the short form clear of them, the label where it crosses fewest, and at last two
        // fixed spots with the curves ignored. If other text blocks those as well, the ring stands
        // alone.
        if (!placed && (short_label.empty() || !place_text(out, "qnp-mk", short_label, spots, kPlotArea, curves, true)) &&
            !place_text(out, "qnp-mk", label, spots, kPlotArea, curves))
            place_text(out, "qnp-mk", label, {{300, 62, "middle"}, {300, 270, "middle"}}, kPlotArea, {});
    }
    return cut;
}

namespace {

struct CategoryLabels {
    std::vector<std::string> texts;  // one per category (empty where none is drawn)
    double size = 14;
};

// The labels under the bars (every `step`-th category, centred on its slot): whole wherever they
// fit, a label taking the room its neighbours leave unused on both sides; at a smaller size
// (down to 11 px) when that makes every one fit; else at the tick size, each shortened to the
// room it has.
CategoryLabels category_labels(const std::vector<std::string>& categories, size_t step, double slot) {
    // `own` is a label's fair share, the distance between labels less a gap of 6. With 10
    // categories the slot is 40.8 and the share 34.8.
    const double pitch = slot * static_cast<double>(step), own = pitch - 6;
    std::vector<size_t> shown;
    for (size_t i = 0; i < categories.size(); i += step) shown.push_back(i);
    auto rooms = [&](const TextFont& f) {
        std::vector<double> width, room;
        for (size_t i : shown) width.push_back(text_width(f, categories[i]));
        for (size_t k = 0; k < shown.size(); ++k) {
            double cx = (static_cast<double>(shown[k]) + 0.5) * slot + 96;
            // What a neighbour (or the picture's edge) leaves of its own room.
            double left = k == 0 ? 2 * (cx - own / 2 - kPictureLeft) : own - width[k - 1];
            double right = k + 1 == shown.size() ? 2 * (kPictureRight - cx - own / 2) : own - width[k + 1];
            // A label grows equally on both sides because it is centred, so the tighter side
            // decides. With a share of 34.8 and neighbours 20 and 10 wide, they leave 14.8 and
            // 24.8, and the room is 49.6. A neighbour wider than its own share gives nothing.
            room.push_back(own + std::max(0.0, std::min(left, right)));
        }
        return std::make_pair(width, room);
    };
    CategoryLabels out;
    out.texts.assign(categories.size(), std::string());
    // All or nothing at each size: one label too wide sends the whole row to the next size, so the
    // labels under a chart share one font.
    for (double size : {14.0, 13.0, 12.0, 11.0}) {
        TextFont f = class_font("qnp-t");
        f.size = size;
        auto [width, room] = rooms(f);
        bool all = true;
        for (size_t k = 0; k < shown.size(); ++k) all = all && width[k] <= room[k];
        if (!all) continue;
        for (size_t i : shown) out.texts[i] = categories[i];
        out.size = size;
        return out;
    }
    const TextFont f = class_font("qnp-t");
    auto [width, room] = rooms(f);
    for (size_t k = 0; k < shown.size(); ++k) out.texts[shown[k]] = fit_text(categories[shown[k]], f, room[k]);
    return out;
}

}  // namespace

// Tells a caller beforehand whether bar_chart would draw the category names uncut. It must use the
// same step and slot as bar_chart, or the answer would be about another layout.
bool bar_labels_fit(const std::vector<std::string>& categories) {
    if (categories.empty()) return true;
    // Rounds n / 14 up, so at most 14 labels are drawn: 14 categories show each label, 15 show
    // every second and 29 every third.
    const size_t n = categories.size(), step = std::max<size_t>((n + 13) / 14, 1);
    const CategoryLabels labels = category_labels(categories, step, 408.0 / static_cast<double>(n));
    for (size_t i = 0; i < n; i += step)
        if (labels.texts[i] != categories[i]) return false;
    return true;
}

// Draws one group of bars per category. Missing values leave their place in the group empty. With
// no categories, no values or nothing but zeros it writes nothing, and svg_document then adds no
// figure for the empty body.
void bar_chart(std::string& out, const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
               const std::vector<size_t>& highlighted, std::string_view x_title, std::string_view y_title,
               std::string_view note) {
    std::vector<double> vals;
    for (const BarSeries& s : series)
        for (const auto& v : s.values)
            if (v) vals.push_back(*v);
    // Nothing to show: no values, or every one zero.
    if (categories.empty() || std::all_of(vals.begin(), vals.end(), [](double v) { return v == 0; })) return;
    double mn = INFINITY, mx = -INFINITY;
    for (double v : vals)
        if (!std::isnan(v)) {
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    PlotAxis ya;
    // Positive values a hundredfold apart: bars on a linear scale would leave the small ones
    // invisible, so the scale is logarithmic, with a tenth of its height above the tallest bar
    // for the value labels.
    if (mn > 0 && mx / mn > 100) {
        double lo = mn / 3;  // the smallest bar a stub one can see
        // Adds an eighth of the logarithmic range above the tallest bar. For bars from 1 to 900,
        // lo is 0.333 and hi about 2416. The cap keeps the end finite when the largest value is
        // near the limit of a double.
        double hi = std::min(std::exp(std::log(mx) + (std::log(mx) - std::log(lo)) / 8), DBL_MAX);
        ya = PlotAxis{lo, hi, 278, 44, true};
    } else {
        // Zero is always part of a linear scale, because the bars' lengths are measured from it.
        double lo = std::min(mn, 0.0), hi = std::max(mx, 0.0);
        if (hi <= lo || !std::isfinite(hi - lo)) {
            double w = lo == 0 ? 1 : 0.1 * std::fabs(lo);
            lo -= w;
            hi += w;
        }
        // Room for the value labels above (below) the tallest (deepest) bar, so that they
        // clear the frame instead of sitting on the bar.
        bool labelled = std::max<size_t>(series.size(), 1) * categories.size() <= 16;
        double m = 0.06 * (hi - lo);
        // For labelled bars from 0 to 100 the margins are 10 above and 6 below, so the axis runs
        // from -6 to 110. The limit of 16 bars is the same one that decides below whether labels
        // are drawn; keep the two equal.
        double top = labelled && hi > 0 ? 0.1 * (hi - lo) : m, bottom = labelled && lo < 0 ? 0.1 * (hi - lo) : m;
        ya = PlotAxis{lo - bottom, hi + top, 278, 44, false};
    }
    axes_frame(out, std::nullopt, ya, x_title, y_title, note);
    if (!ya.valid()) return;
    size_t n = categories.size();
    size_t s = std::max<size_t>(series.size(), 1);
    double slot = 408.0 / static_cast<double>(n);
    // A group fills 78 per cent of its slot and no bar is wider than 60. Two series in ten
    // categories give 0.78 * 40.8 / 2, about 15.9 each.
    double bw = std::min(0.78 * slot / static_cast<double>(s), 60.0);
    // A logarithmic scale has no zero, so its bars stand on the bottom of the frame.
    double base = ya.log ? 278 : ya.map(0);
    size_t step = std::max<size_t>((n + 13) / 14, 1);
    const TextFont value_font = class_font("qnp-bt");
    const CategoryLabels labels = category_labels(categories, step, slot);
    std::vector<TextBox> value_boxes;
    // Highlighting works only with a single series: the chosen categories keep the main colour and
    // the others turn grey. With several series the colour already tells them apart.
    bool single_hl = series.size() == 1 && !highlighted.empty();
    // Collected by category and then by series, the same order as the drawing loop, because the
    // texts are matched to the bars by position.
    std::vector<double> shown;
    for (size_t i = 0; i < n; ++i)
        for (const BarSeries& bs : series)
            if (i < bs.values.size() && bs.values[i]) shown.push_back(*bs.values[i]);
    const std::vector<std::string> shown_text = value_label_texts(shown);
    size_t shown_at = 0;
    for (size_t i = 0; i < n; ++i) {
        double cx = (static_cast<double>(i) + 0.5) * slot + 96;
        for (size_t k = 0; k < series.size(); ++k) {
            if (i >= series[k].values.size() || !series[k].values[i]) continue;
            double v = *series[k].values[i];
            // The index advances before the test that may skip this bar; moving it below that test
            // would shift the labels of all the bars after it.
            const std::string& t = shown_text[shown_at++];
            if (ya.log && !(v > 0)) continue;
            // The group is centred on cx: half its width to the left, then one bar width per
            // series.
            double x = cx - static_cast<double>(s) * bw / 2 + static_cast<double>(k) * bw;
            double py = ya.map(v);
            double top = std::min(py, base);
            // A bar of value zero still shows as a thin line half a unit high.
            double h = std::max(std::fabs(base - py), 0.5);
            double w = std::max(bw - 1, 1.0);
            std::string cls = single_hl ? (std::find(highlighted.begin(), highlighted.end(), i) != highlighted.end()
                                               ? "qnp-b"
                                               : "qnp-b4")
                                        : kBarClass[k % 4];
            out += "<rect class=\"" + cls + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(top) + "\" width=\"" +
                   fixed1(w) + "\" height=\"" + fixed1(h) + "\"/>";
            if (s * n <= 16) {
                // A value label only where it stands clear of the others.
                double ty = (ya.log || v >= 0) ? std::max(top - 4, 55.0) : std::max(top + h + 13, 55.0);
                TextBox box = text_box(value_font, x + bw / 2, ty, "middle", t);
                // The limit of 278 keeps a label under a negative bar inside the frame, away from
                // the category names below it. A label that collides is left out, not moved.
                if (box.x0 >= kPictureLeft && box.x1 <= kPictureRight && box.y1 <= 278 && !box_collides(box, value_boxes, 2)) {
                    value_boxes.push_back(box);
                    out += "<text class=\"qnp-bt\" x=\"" + fixed1(x + bw / 2) + "\" y=\"" + fixed1(ty) +
                           "\" text-anchor=\"middle\">" + xml_escape(t) + "</text>";
                }
            }
        }
        if (i % step == 0)
            out += "<text class=\"qnp-t\" x=\"" + fixed1(cx) + "\" y=\"298\" text-anchor=\"middle\"" +
                   font_size_attr(labels.size, 14) + ">" + xml_escape(labels.texts[i]) + "</text>";
    }
    if (series.size() >= 2) {
        std::vector<LegendEntry> le;
        for (size_t k = 0; k < series.size(); ++k) le.push_back({series[k].name, kBarClass[k % 4]});
        legend_row(out, le);
    }
}

// The last check before a figure is accepted. It scans the finished text for non-finite numbers,
// in the attributes that hold numbers and in labels, so it covers every drawing routine without
// each having to report failure.
bool figure_body_finite(std::string_view body) {
    static constexpr std::string_view kNumeric[] = {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r",
                                                    "width", "height", "d", "transform", "font-size", "fill-opacity", "style"};
    // Lower-cased first because the spelling varies: fixed1 writes "NaN". A search inside the
    // value is needed, since path data holds many numbers in one attribute.
    auto not_finite = [](std::string_view v) {
        std::string low(v);
        for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return low.find("nan") != std::string::npos || low.find("inf") != std::string::npos;
    };
    for (size_t p = body.find("=\""); p != std::string_view::npos; p = body.find("=\"", p + 2)) {
        // Walks back from the equals sign over letters, digits and hyphens to recover the
        // attribute's name. Names that aren't in the list, such as class, may hold any word.
        size_t a = p;
        while (a > 0 && (std::isalnum(static_cast<unsigned char>(body[a - 1])) || body[a - 1] == '-')) --a;
        std::string_view name = body.substr(a, p - a);
        size_t e = body.find('"', p + 2);
        // A quote that never closes means the markup is broken, so the body is refused.
        if (e == std::string_view::npos) return false;
        if (std::find(std::begin(kNumeric), std::end(kNumeric), name) != std::end(kNumeric) &&
            not_finite(body.substr(p + 2, e - p - 2)))
            return false;
    }
    for (const TextBox& b : svg_text_boxes(body))
        for (std::string_view word : {"inf", "-inf", "+inf", "nan", "-nan"})
            if (b.text == word) return false;
    return true;
}

// Built once, on the first call, and returned by reference, which stays good for the rest of the
// program. The font sizes are relied on elsewhere: drawing code leaves out the size attribute when
// a text has its normal size, such as 14 px for tick labels.
const std::string& figure_style_sheet() {
    static const std::string sheet =
        ".qnp-g{stroke:#8a879455;stroke-width:1}"
        ".qnp-f{fill:none;stroke:#8a8794}"
        ".qnp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
        ".qnp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
        ".qnp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
        ".qnp-c2,.qnp-c3,.qnp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
        ".qnp-c2{stroke:#18a874}"
        ".qnp-c3{stroke:#7a5cf0}"
        ".qnp-c4{stroke:#8a8794;stroke-width:1.8}"
        ".qnp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
        ".qnp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
        ".qnp-mc{fill:none;stroke:#e0306f;stroke-width:2.5}"
        ".qnp-mk{fill:#d42a66;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600;"
        "paint-order:stroke;stroke:#ffffff;stroke-width:4px;stroke-linejoin:round}"
        ".qnp-mb{fill:#ffffff;fill-opacity:0.85}"
        ".qnp-d{fill:#e0306f}"
        ".qnp-d2{fill:#18a874}"
        ".qnp-d3{fill:#7a5cf0}"
        ".qnp-d4{fill:#8a8794}"
        ".qnp-b{fill:#e0306f99}"
        ".qnp-b2{fill:#18a87499}"
        ".qnp-b3{fill:#7a5cf099}"
        ".qnp-b4{fill:#8a879473}"
        ".qnp-s{fill:#e0306f40}"
        ".qnp-s2{fill:#18a87440}"
        ".qnp-s3{fill:#7a5cf040}"
        ".qnp-s4{fill:#8a879440}"
        ".qnp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
        ".qnp-lt{fill:#7f7c8a;font-size:13px}"
        ".qnp-k{fill:none;stroke:#8a8794;stroke-width:2}"
        ".qnp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
        ".qnp-hp{fill:#e0306f}"
        ".qnp-hn{fill:#7a5cf0}"
        ".qnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"
        ".qnp-lg{fill:#ffffff;stroke:#8a879455;stroke-width:1}"
        ".qnp-nt{fill:#000000;font-size:13px;font-weight:600}";
    return sheet;
}

// Wraps a drawn body as a complete SVG document and appends it to `list`. A body that is absent,
// empty, marked as not finite or fails the scan is dropped without a message, and so is any figure
// after the fourth.
void svg_document(std::string_view note, std::string_view slug_stem, std::vector<Figure>& list,
                  std::optional<FigureBody> body) {
    if (!body || body->body.empty() || body->body.find(kNotFiniteMark) != std::string::npos || !figure_body_finite(body->body)) return;
    std::string caption = body->caption + std::string(note);
    if (list.size() >= 4) return;
    // The number is the figure's place in the list, counting from 1, so ids and slugs differ
    // within one list; across lists the stem has to tell them apart.
    std::string n = std::to_string(list.size() + 1);
    std::string id = "qnr-" + std::string(slug_stem) + "-" + n;
    std::string slug = std::string(slug_stem) + "-live-" + n;
    std::string inner = body->body;
    const std::string clip = id + "-k";
    // The search resumes after the inserted id and never rereads it, so the loop ends even if the
    // id itself held the placeholder. Both the definition and the reference to it are replaced,
    // which keeps them matched.
    for (size_t p = inner.find("CLIPID"); p != std::string::npos; p = inner.find("CLIPID", p + clip.size()))
        inner.replace(p, 6, clip);
    std::string doc;
    doc.reserve(inner.size() + 2000);
    // The ids of the title and description below are named here so that screen readers announce
    // them for the image; all of them derive from the one `id`.
    doc += "<svg class=\"qnp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"" + id +
           "-t\" aria-describedby=\"" + id +
           "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" "
           "width=\"520\" height=\"340\">";
    doc += "<style>" + figure_style_sheet() + "</style>";
    doc += "<title id=\"" + id + "-t\">" + xml_escape(body->title) + "</title>";
    doc += "<desc id=\"" + id + "-d\">" + xml_escape(caption) + "</desc>";
    doc += inner;
    doc += "</svg>";
    // The title and caption are moved only now, after the document has been built from them.
    list.push_back(Figure{std::move(slug), std::move(body->title), std::move(doc), std::move(caption)});
}

}  // namespace qn
