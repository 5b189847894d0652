// Sweep axes and their ranking, the sweep line chart, and the dispatcher.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "coerce.h"
#include "figures.h"
#include "num.h"

namespace qn {

namespace {

// The widest marker text that names its answer and input in words, and the widest legend row
// of names in words; wider ones name them by their symbols.
constexpr double kMarkerWordsRoom = 360, kLegendWordsRoom = 380;

std::string unit_suffix(const std::string& unit) {
    return unit.empty() || unit == "1" ? std::string() : " " + unit;
}

double round_half_away(double x) { return std::round(x); }

// The swept input's value as a marker and a caption write it: every digit typed, as the value is
// read from the entered text (1.013586421, not 1.014, where the answer is steep in it). An entry
// of a list may have been converted from the unit it was typed in, which carries it off its
// decimal by a last-digit error (0.61234567 t is 612.3456699999999 kg): it is written with the
// fewest digits, up to fifteen, that write it exactly, else that read back within that error of
// it, else with every digit.
std::string entered_value_text(const SweepAxis& axis) {
    const double v = axis.value;
    if (axis.element && std::isfinite(v)) {
        if (auto exact = exact_digits(v, 15)) return *exact;
        const double error = 4 * (std::nextafter(std::fabs(v), INFINITY) - std::fabs(v));
        for (uint32_t n = 4; n <= 15; ++n) {
            std::string text = format_sig(v, n);
            if (std::optional<double> back = parse_decimal_text(text); back && std::fabs(*back - v) <= error) return text;
        }
    }
    return exact_digits(v).value_or(telling_digits(v));
}

// A rounded value written with four significant digits at least, trailing zeros kept ("1.000",
// "317.0", "2.000e+04"), so that it tells how near it is.
std::string four_digits_at_least(const std::string& text) {
    const size_t e = std::min(text.find('e'), text.size());
    size_t digits = 0;
    bool leading = true;
    for (size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') {
            leading = leading && text[i] == '0';
            digits += leading ? 0 : 1;
        }
    if (digits >= 4) return text;
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    return mantissa + std::string(4 - digits, '0') + text.substr(e);
}

// The swept input's value in a marker's text: as entered (" = 2718.2818284590453"), then rounded
// and marked so (" \u2248 2718.28"), the most digits first, down to four, for where the whole
// value leaves the text too wide.
std::vector<std::string> marker_value_texts(const SweepAxis& axis) {
    const std::string entered = entered_value_text(axis);
    std::vector<std::string> out{" = " + entered};
    if (!std::isfinite(axis.value)) return out;
    uint32_t digits = 4;
    while (digits < 17 && format_sig(axis.value, digits) != entered) ++digits;
    for (uint32_t n = digits; n-- > 4;)
        if (std::string t = " \u2248 " + four_digits_at_least(format_sig(axis.value, n)); t != out.back())
            out.push_back(std::move(t));
    return out;
}

struct Sample {
    std::vector<std::optional<double>> values;
    double x = 0;
    std::optional<std::string> label;
    bool useful() const {
        return label || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
    }
};

Sample read_sample(const std::vector<RunOutput>& outs, const SweepAxis& axis, double x) {
    Sample s;
    s.x = x;
    for (const SeriesRef& r : axis.plotted) s.values.push_back(series_value(outs, r));
    if (axis.label_output)
        for (const RunOutput& o : outs)
            if (o.symbol == *axis.label_output) {
                s.label = choice_label(o.value);
                break;
            }
    return s;
}

// The y title of one line drawn for several series that coincide: their quantities joined as
// the legend joins their names ("Stall speed = equivalent stall speed (m/s)").
std::string joined_y_title(const std::vector<RunOutput>& outputs, const std::vector<SeriesRef>& plotted,
                           const std::vector<PlotSeries>& series, const std::string& joined, const std::string& unit) {
    const std::string with_unit = unit.empty() ? "" : " (" + unit + ")";
    // Each quantity with its joiner; a second form without the remarks in brackets, for a title
    // that is too long with them.
    std::string named, plain, first, rest = joined;
    for (size_t k = 0; k < series.size(); ++k) {
        const SeriesRef* ref = nullptr;
        for (const SeriesRef& r : plotted)
            if (series_name(r) == series[k].name) ref = &r;
        if (!ref || rest.rfind(series[k].name, 0) != 0) return "Value" + with_unit;
        rest.erase(0, series[k].name.size());
        std::string quantity = series_title(outputs, *ref);
        if (!with_unit.empty() && quantity.size() > with_unit.size() &&
            quantity.compare(quantity.size() - with_unit.size(), with_unit.size(), with_unit) == 0)
            quantity.erase(quantity.size() - with_unit.size());
        if (k > 0) quantity = lower_first_if_capitalised(quantity);
        named += quantity;
        plain += strip_paren_suffix(quantity);
        if (k == 0) first = strip_paren_suffix(quantity);
        for (const char* joiner : {" = ", " \u2248 "})
            if (rest.rfind(joiner, 0) == 0) {
                named += joiner;
                plain += joiner;
                rest.erase(0, std::string_view(joiner).size());
            }
    }
    // One line where it stands whole, else two, broken after the first joiner; else the first
    // quantity alone (the legend names the others).
    std::string last = plain + with_unit;
    for (const std::string& t : {named, plain}) {
        if (y_title_fitted(t + with_unit).first == t + with_unit) return t + with_unit;
        size_t cut = std::min(t.find(" = "), t.find(" \u2248 "));
        if (cut == std::string::npos) continue;
        cut = t.find(' ', cut + 1);
        last = t.substr(0, cut) + "\n" + t.substr(cut + 1) + with_unit;
        if (y_title_fitted(last).first == last) return last;
    }
    return first + with_unit;
}

}  // namespace

std::vector<PlotPoint> broken_at_jumps(const std::vector<PlotPoint>& pts, bool log_x) {
    double lo = INFINITY, hi = -INFINITY;
    for (const PlotPoint& p : pts)
        if (p.defined) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    if (!(hi > lo) || !std::isfinite(hi - lo)) return pts;
    // Where each sample stands along the axis as drawn. The sweep's grid is even there, but the
    // entered value and the values tried past an end of what was answered stand between its
    // points, so steps are compared as slopes: a short step beside a long one is no flatter for
    // being short. Long double keeps a step over a tiny width finite.
    const bool logged = log_x && std::all_of(pts.begin(), pts.end(), [](const PlotPoint& p) { return p.x > 0; });
    std::vector<long double> at;
    for (const PlotPoint& p : pts) at.push_back(logged ? std::log(static_cast<long double>(p.x)) : p.x);
    bool spaced = true;
    for (size_t i = 0; i + 1 < at.size(); ++i) spaced = spaced && at[i + 1] > at[i] && std::isfinite(at[i + 1] - at[i]);
    auto width = [&](ptrdiff_t i) -> long double { return spaced ? at[i + 1] - at[i] : 1.0L; };
    auto step = [&](ptrdiff_t i) -> std::optional<double> {  // from point i to i + 1, both defined
        if (i < 0 || static_cast<size_t>(i) + 1 >= pts.size() || !pts[i].defined || !pts[i + 1].defined)
            return std::nullopt;
        return pts[i + 1].y - pts[i].y;
    };
    auto slope = [&](ptrdiff_t i) -> std::optional<long double> {
        auto s = step(i);
        if (!s) return std::nullopt;
        return *s / width(i);
    };
    // The curve steepens into the step from one side: the two steps before it (dir -1) or after
    // it (dir +1) go its way and the nearer one is the steeper, beyond the rounding of the values
    // (a curve running up to a pole, or down from one at the start of the sweep).
    auto steepens_into = [&](ptrdiff_t i, double d, ptrdiff_t dir) {
        auto near = slope(i + dir), far = slope(i + 2 * dir);
        if (!near || !far || !(*near * d > 0) || !(*far * d > 0)) return false;
        size_t a = static_cast<size_t>(dir < 0 ? i - 2 : i + 1);
        double scale = 0;
        for (size_t k = a; k <= a + 2; ++k) scale = std::max(scale, std::fabs(pts[k].y));
        const long double rounding = 1e-9L * scale / std::min(width(i + dir), width(i + 2 * dir));
        return std::fabs(*near) > 1.2L * std::fabs(*far) + rounding;
    };
    std::vector<PlotPoint> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        out.push_back(pts[i]);
        const ptrdiff_t at_i = static_cast<ptrdiff_t>(i);
        auto d = step(at_i);
        if (!d || std::fabs(*d) < 0.25 * (hi - lo)) continue;
        // The curve steepening away from the step on both sides, against it: the answer runs off
        // to opposite ends on either side of a pole between the two samples (1/(x - c), tan x),
        // however steep the steps beside it.
        const bool pole = steepens_into(at_i, -*d, -1) && steepens_into(at_i, -*d, 1);
        if (!pole) {
            const long double steep = std::fabs(*d / width(at_i));
            auto before = slope(at_i - 1), after = slope(at_i + 1);
            if (!before && !after) continue;
            if ((before && steep <= 10 * std::fabs(*before)) || (after && steep <= 10 * std::fabs(*after))) continue;
            if (steepens_into(at_i, *d, -1) || steepens_into(at_i, *d, 1)) continue;
        }
        PlotPoint gap;
        gap.x = 0.5 * (pts[i].x + pts[i + 1].x);
        out.push_back(gap);
    }
    return out;
}

// ---------------------------------------------------------------- sweep chart

std::optional<FigureBody> sweep_chart(EvalBudget& b, const FigureContext& ctx, const SweepAxis& axis, size_t n) {
    if (axis.plotted.empty() && !axis.label_output) return std::nullopt;
    const double v = axis.value;
    std::vector<Sample> samples;
    std::vector<double> too_long;
    const std::string& model_key = b.key;

    auto evaluate_at = [&](double x) {
        auto r = evaluate_budgeted(b, sample_inputs(ctx.inputs, axis, x));
        if (r) {
            samples.push_back(read_sample(collect_outputs(*b.model, model_key, *r), axis, x));
        } else if (b.interrupted) {
            too_long.push_back(x);
        } else {
            Sample s;
            s.x = x;
            s.values.assign(axis.plotted.size(), std::nullopt);
            samples.push_back(std::move(s));
        }
    };
    Sample base = read_sample(ctx.outputs, axis, v);

    if (!axis.wide_integer) {
        double eps = std::max(std::fabs(v), 1e-300) * 1e-12;
        bool refine = !axis.integer && !axis.step && !axis.sample_values;
        auto pass = [&](const std::vector<double>& grid) {
            for (size_t pos : bisection_order(grid.size())) {
                double x = grid[pos];
                if (std::any_of(samples.begin(), samples.end(), [&](const Sample& s) { return s.x == x; }) ||
                    std::find(too_long.begin(), too_long.end(), x) != too_long.end())
                    continue;
                if (std::fabs(x - v) <= eps) {
                    if (std::none_of(samples.begin(), samples.end(), [&](const Sample& s) { return s.x == v; }))
                        samples.push_back(base);
                    continue;
                }
                if (budget_would_refuse(b)) continue;
                evaluate_at(x);
            }
            std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& c) { return a.x < c.x; });
        };
        pass(sample_grid(axis, std::max<size_t>(3, n)));
        if (refine) {
            size_t cnt = samples.size(), k = 0;
            size_t first = cnt, last = 0;
            for (size_t i = 0; i < cnt; ++i)
                if (samples[i].useful()) {
                    ++k;
                    first = std::min(first, i);
                    last = i;
                }
            if (k >= 1 && cnt > 2 * k && remaining_evaluations(b) >= 8) {
                size_t lo = first == 0 ? 0 : first - 1;
                size_t hi = std::min(last + 1, cnt - 1);
                double a = samples[lo].x, c = samples[hi].x;
                uint64_t m = remaining_evaluations(b);
                uint64_t q = std::min<uint64_t>(25, std::max<uint64_t>(std::min<uint64_t>(m, 8), m / 2));
                std::vector<double> grid;
                for (uint64_t j = 1; j < q; ++j)
                    grid.push_back(a + static_cast<double>(j) * (c - a) / static_cast<double>(q));
                pass(grid);
            }
        }
    } else {
        samples.push_back(base);
        size_t made = 0, limit = 4 * std::max<size_t>(24, n);
        for (int k = 1; k <= 400; ++k) {
            bool stop = false;
            for (double x : {v - k, v + k}) {
                size_t useful = static_cast<size_t>(
                    std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.useful(); }));
                if (made >= limit || useful > 15 || budget_would_refuse(b)) {
                    stop = true;
                    break;
                }
                if ((axis.min && x < *axis.min) || (axis.max && x > *axis.max)) continue;
                ++made;
                evaluate_at(x);
            }
            if (stop) break;
        }
        std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& c) { return a.x < c.x; });
    }

    // The answer at an end of what was answered: a few values a little past it, nearer each time,
    // so that the marker stands inside the plot wherever the inputs allow a value beyond.
    if (!axis.wide_integer && !axis.integer && !axis.step && !axis.sample_values) {
        double ulo = INFINITY, uhi = -INFINITY;
        for (const Sample& s : samples)
            if (s.useful()) ulo = std::min(ulo, s.x), uhi = std::max(uhi, s.x);
        const double width = uhi - ulo;
        for (int side : {-1, 1}) {
            if (!(width > 0) || !std::isfinite(width) || (side < 0 ? ulo < v : uhi > v)) continue;
            for (double part : {0.08, 0.03, 0.01}) {
                double x = v + side * part * width;
                if (axis.min) x = std::max(x, *axis.min);
                if (axis.max) x = std::min(x, *axis.max);
                if (x == v || !std::isfinite(x) || budget_would_refuse(b)) break;
                evaluate_at(x);
                if (samples.back().x == x && samples.back().useful()) break;
            }
        }
        std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& c) { return a.x < c.x; });
    }

    // Judging.
    std::vector<const Sample*> useful;
    for (const Sample& s : samples)
        if (s.useful()) useful.push_back(&s);
    size_t need = (axis.integer || axis.step) ? 2 : 3;
    if (useful.size() < need) return std::nullopt;
    std::vector<std::string> labels;
    for (const Sample* s : useful)
        if (s->label && std::find(labels.begin(), labels.end(), *s->label) == labels.end()) labels.push_back(*s->label);
    bool shading = labels.size() >= 2 && labels.size() <= 4;
    double ymin = INFINITY, ymax = -INFINITY;
    bool anyv = false;
    for (const Sample* s : useful)
        for (const auto& y : s->values)
            if (y) {
                anyv = true;
                ymin = std::min(ymin, *y);
                ymax = std::max(ymax, *y);
            }
    // Outputs that change by less than one displayed digit draw no useful line.
    bool flat = !anyv || within_one_digit(ymin, ymax);
    if (flat && !shading) return std::nullopt;
    double lo = std::min(useful.front()->x, v), hi = std::max(useful.back()->x, v);
    double ux_min = useful.front()->x, ux_max = useful.back()->x;
    std::vector<const Sample*> kept;
    for (const Sample& s : samples)
        if (s.x >= lo && s.x <= hi) kept.push_back(&s);

    // Drawing.
    std::vector<PlotSeries> series;
    if (!flat) {
        for (size_t i = 0; i < axis.plotted.size(); ++i) {
            PlotSeries ps{series_name(axis.plotted[i]), {}};
            size_t defined = 0;
            for (const Sample* s : kept) {
                PlotPoint p;
                if (i < s->values.size() && s->values[i]) {
                    p = PlotPoint{true, s->x, *s->values[i]};
                    ++defined;
                } else {
                    p.x = s->x;
                }
                ps.points.push_back(p);
            }
            if (defined >= 2) series.push_back(std::move(ps));
        }
        for (PlotSeries& ps : series) ps.points = broken_at_jumps(ps.points, axis.log);
    }
    std::vector<BandSample> bands;
    if (shading)
        for (const Sample* s : kept) bands.push_back(BandSample{s->x, s->label});
    std::string y_title;
    const SeriesRef* r1 = axis.plotted.empty() ? nullptr : &axis.plotted.front();
    std::string r1_unit;
    if (r1)
        for (const RunOutput& o : ctx.outputs)
            if (o.symbol == r1->symbol) {
                r1_unit = display_unit(o);
                break;
            }
    // Series that coincide are drawn as one line named by all of them.
    const std::vector<PlotSeries> drawn = merge_coincident(series);
    if (!series.empty() && r1) {
        if (series.size() >= 2 && drawn.size() == 1) {
            y_title = joined_y_title(ctx.outputs, axis.plotted, series, drawn.front().name, r1_unit);
        } else if (axis.plotted.size() == 1 || series.size() == 1) {
            y_title = series_title(ctx.outputs, *r1);
        } else {
            y_title = !r1->is_element() && !r1_unit.empty() ? "Value (" + r1_unit + ")" : "Value";
        }
    }
    std::optional<double> bval;
    if (r1) bval = series_value(ctx.outputs, *r1);
    const std::string us = unit_suffix(axis.unit), ys = unit_suffix(r1_unit);
    Marker marker;
    std::vector<std::string> marker_texts;
    // The marker sits on the first series drawn, which must be the answer it marks.
    if (!flat && bval && !series.empty() && series.front().name == series_name(*r1)) {
        marker = Marker{true, v, *bval};
        // The answer and the input in words where the text stays short with the input's value
        // written in the digits that tell it, else by their symbols; with these names, the input
        // as entered where the text has room for it, else rounded to the most digits it has room
        // for (line_plot takes the first of them that it places).
        const ReaderName answer = series_reader_name(ctx.outputs, *r1), input = input_reader_name(ctx, axis);
        const std::string answer_text = series_value_text(ctx, *r1, *bval);
        const std::vector<std::string> values = marker_value_texts(axis);
        const std::string& telling = values.front() == " = " + telling_digits(v) ? values.front() : values.back();
        auto text = [&](bool answer_words, bool input_words, const std::string& value) {
            const std::string& name = answer.fitting(answer_words);
            return (answer_words && !answer.words.empty() ? upper_first(name) : name) + " = " + answer_text + ys + " at " +
                   input.fitting(input_words) + value + us;
        };
        auto short_enough = [&](const std::string& t) { return text_width(class_font("qnp-mk"), t) <= kMarkerWordsRoom; };
        bool answer_words = false, input_words = false;
        for (auto [a, i] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}})
            if (short_enough(text(a, i, telling))) {
                answer_words = a, input_words = i;
                break;
            }
        const bool words = (answer_words && !answer.words.empty()) || (input_words && !input.words.empty());
        for (const std::string& value : values)
            if (std::string t = text(answer_words, input_words, value); !words || short_enough(t)) marker_texts.push_back(std::move(t));
    }
    // The lines named in the legend in words where every name fits, else by their symbols.
    {
        std::vector<PlotSeries> words = series, symbols = series;
        bool all_words = true;
        for (size_t k = 0; k < series.size(); ++k)
            for (const SeriesRef& r : axis.plotted)
                if (series_name(r) == series[k].name) {
                    ReaderName n = series_reader_name(ctx.outputs, r);
                    all_words = all_words && !n.words.empty();
                    words[k].name = upper_first(n.words);
                    symbols[k].name = n.symbol;
                }
        double need = 0;
        bool each_fits = true;
        for (const PlotSeries& line : merge_coincident(words)) {
            double w = text_width(class_font("qnp-lt"), line.name);
            need += w + 22;
            each_fits = each_fits && w <= 150;
        }
        series = all_words && each_fits && need <= kLegendWordsRoom ? words : symbols;
    }
    FigureBody out;
    const PlotCut cut = line_plot(out.body, series, bands, lo, hi, axis_title(axis), y_title, marker, marker_texts,
                                  ctx.heading, axis.integer || axis.step.has_value(), axis.log);

    // Texts.
    std::string w;
    if (r1 && !flat)
        w = series_label(ctx.outputs, *r1);
    else if (axis.label_output)
        w = output_label(ctx.outputs, *axis.label_output);
    out.title = upper_first(truncate_label(strip_paren_suffix(w), 60)) + " as " +
                lower_first_if_capitalised(truncate_label(axis.label, 50)) + " varies";
    out.caption = upper_first(strip_paren_suffix(w)) + " as " + axis_name(axis) + " runs from " +
                  format_sig(ux_min, 4) + " to " + format_sig(ux_max, 4) + us +
                  ", every other input as you entered it (" + std::to_string(useful.size()) + " solutions).";
    size_t unanswered = static_cast<size_t>(std::count_if(kept.begin(), kept.end(), [](const Sample* s) { return !s->useful(); }));
    if (unanswered > 0)
        out.caption += " Values in this range where the inputs admit no answer (" + std::to_string(unanswered) + " of " +
                       std::to_string(kept.size()) + ") are left out.";
    size_t t = static_cast<size_t>(std::count_if(too_long.begin(), too_long.end(), [&](double x) { return x >= lo && x <= hi; }));
    if (t > 0)
        out.caption += " " + std::to_string(t) + " value" + (t == 1 ? "" : "s") +
                       " that would take too long to compute here " + (t == 1 ? "is" : "are") + " left out.";
    if (marker.shown)
        out.caption += " Marked: your " + axis_name(axis) + " = " + entered_value_text(axis) + us + " gives " +
                       series_name(*r1) + " = " + series_value_text(ctx, *r1, *bval) + ys + ".";
    // A curve that runs out of the range shown says so, and how far it goes.
    for (const auto& [beyond, side, verb] : {std::tuple{&cut.above, "above", " reaches "}, std::tuple{&cut.below, "below", " falls to "}}) {
        if (beyond->empty()) continue;
        out.caption += std::string(" Cut off ") + side + " the range shown:";
        for (size_t i = 0; i < beyond->size(); ++i)
            out.caption += (i ? ";" : "") + (" " + (*beyond)[i].name) + verb + format_sig((*beyond)[i].value, 4) + ys;
        out.caption += ".";
    }
    if (shading) {
        std::string joined;
        for (size_t i = 0; i < labels.size() && i < 4; ++i) joined += (i ? ", " : "") + labels[i];
        out.caption += " Shaded by " + lower_first_if_capitalised(output_label(ctx.outputs, *axis.label_output)) +
                       ": " + joined + ".";
    }
    return out;
}

// ---------------------------------------------------------------- axes and plans

namespace {

struct ProbeSet {
    std::vector<double> values;
    enum Mode { Plain, Step, Symmetric, Log, Wide, Zero, Around } mode = Plain;
    double step = 0;
    bool visible = false;  // taken only when the first series changes visibly over it
};

}  // namespace

std::vector<SweepAxis> plan_axes(EvalBudget& b, const FigureContext& ctx) {
    std::vector<SweepAxis> scalar, embedded, matrix;
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* decl = input_decl(ctx, in.name);
        if (!decl) continue;
        // The quantity's name without the hints for whoever types it; a unit it writes in words
        // ("in degrees") serves when the input has none of its own.
        std::string name = words_of_name(quantity_name(decl->meaning));
        std::string label = name.empty() ? decl->symbol : name;
        const std::string spoken = words_unit(decl->meaning);
        auto own_unit = [&](const std::string& u) { return u.empty() || u == "1" ? spoken : u; };
        SweepAxis base;
        base.symbol = decl->symbol;
        base.label = label;
        auto text = figure_value_text(in.value);
        const std::string& ty = decl->input_type;
        if (ty == "number" || ty == "integer") {
            if (!text) continue;
            auto nu = split_number_unit(*text);
            if (!nu) continue;
            base.min = decl->min;
            base.max = decl->max;
            base.value = nu->first;
            if (ty == "number") {
                base.entered_unit = nu->second;
                base.unit = own_unit(nu->second.empty() ? decl->unit : nu->second);
            } else {
                if (!nu->second.empty() || std::fabs(nu->first) > 1e15 || nu->first != std::trunc(nu->first)) continue;
                base.integer = true;
            }
            scalar.push_back(base);
        } else if (ty == "text") {
            if (!text || text->size() > 400 || parse_assignment(*text) || parse_formula(*text)) continue;
            const std::string& t = *text;
            size_t found = 0;
            for (size_t i = 0; i < t.size() && found < 2;) {
                if (t[i] < '0' || t[i] > '9') {
                    ++i;
                    continue;
                }
                size_t a = i;
                while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
                bool decimal = (a > 0 && t[a - 1] == '.') ||
                               (i + 1 < t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9');
                if (decimal || i - a > 6) continue;
                double v = std::stod(t.substr(a, i - a));
                SweepAxis ax = base;
                ax.min = 0.0;
                ax.value = v;
                ax.integer = true;
                ax.templ = t;
                ax.number_span = {a, i};
                ax.label = "the number " + std::to_string(static_cast<int64_t>(v)) + " in " + decl->symbol + " (" + truncate_label(t, 24) + ")";
                embedded.push_back(std::move(ax));
                ++found;
            }
        } else if ((ty == "vector" || ty == "matrix") && decl->decl) {
            Coerced c = coerce_input(*decl->decl, in.value);
            if (!c.ok()) continue;
            const CoercedInput& ci = c.value();
            if (ty == "vector" && ci.kind() == CoercedInput::Kind::Vector) {
                const auto& vec = ci.as_vector();
                if (vec.empty() || vec.size() > 64) continue;
                for (size_t i = 0; i < vec.size() && i < 6; ++i) {
                    SweepAxis a = base;
                    a.element = i;
                    a.value = vec[i];
                    a.elements = vec;
                    a.unit = own_unit(decl->unit);
                    std::string word = entry_name(decl->meaning);
                    a.label = label + ", " + (word.empty() ? std::string("entry") : word) + " " + std::to_string(i + 1);
                    embedded.push_back(std::move(a));
                }
            } else if (ty == "matrix" && ci.kind() == CoercedInput::Kind::Matrix) {
                const auto& rows = ci.as_matrix();
                if (rows.empty() || rows.size() * rows[0].size() > 400) continue;
                size_t c = rows[0].size();
                std::vector<double> flat;
                for (const auto& r : rows) flat.insert(flat.end(), r.begin(), r.end());
                for (size_t i = 0; i < flat.size() && i < 4; ++i) {
                    SweepAxis a = base;
                    a.element = i;
                    a.matrix_columns = c;
                    a.value = flat[i];
                    a.elements = flat;
                    a.unit = own_unit(decl->unit);
                    size_t cc = std::max<size_t>(c, 1);
                    a.label = label + ", row " + std::to_string(i / cc + 1) + " column " + std::to_string(i % cc + 1);
                    matrix.push_back(std::move(a));
                }
            }
        }
    }
    std::vector<SweepAxis> axes = scalar;
    if (axes.size() < 10) {
        size_t room = std::min<size_t>(10 - axes.size(), 8);
        for (size_t i = 0; i < embedded.size() && i < room; ++i) axes.push_back(embedded[i]);
    }
    if (axes.empty()) axes = matrix;
    if (axes.size() > 10) axes.resize(10);

    // Inputs whose value names a node of a network input identify that node and are not swept.
    {
        std::vector<std::string> nodes;
        bool network = false;
        for (const NamedInput& in : ctx.inputs)
            for (const FigureInputSpec& s : ctx.input_specs) {
                if (s.symbol != in.name) continue;
                if (s.input_type == "edges" && s.decl) {
                    Coerced c = coerce_input(*s.decl, in.value);
                    if (c.ok() && c.value().kind() == CoercedInput::Kind::Edges) {
                        network = true;
                        const auto& edges = c.value().as_edges();
                        for (size_t i = 0; i < edges.size() && i < 200; ++i)
                            for (const std::string* n : {&edges[i].from, &edges[i].to})
                                if (std::find(nodes.begin(), nodes.end(), *n) == nodes.end()) nodes.push_back(*n);
                    }
                }
                break;
            }
        if (network)
            axes.erase(std::remove_if(axes.begin(), axes.end(),
                                      [&](const SweepAxis& a) { return !is_quantity_axis(nodes, ctx.input_specs, a); }),
                       axes.end());
    }

    uint64_t r = remaining_evaluations(b);
    size_t keep = std::max<size_t>(static_cast<size_t>(r / 10), 1);
    if (axes.size() > keep) axes.resize(keep);
    if (axes.empty()) return {};

    if (r <= 9) {
        SweepAxis a = axes.front();
        a.plotted = ctx.series;
        a.label_output = ctx.categorical;
        double v = a.value;
        if (!a.element && a.integer && v >= 16 && !a.templ && r <= 2) {
            std::vector<double> vals;
            for (double f : {1.0 / 2, 1.0 / 4, 3.0 / 4, 1.0 / 8, 3.0 / 8, 1.0 / 16, 7.0 / 8, 1.0 / 32}) {
                double x = round_half_away(v * f);
                if (x >= a.min.value_or(0) && x < v && std::find(vals.begin(), vals.end(), x) == vals.end())
                    vals.push_back(x);
            }
            a.sample_values = vals;
        } else if (!a.integer && v != 0 && r <= 5) {
            a.sample_values = std::vector<double>{0.7 * v, 1.3 * v};
        }
        return {a};
    }

    // Tracked outputs and label outputs.
    std::vector<SeriesRef> tracked;
    if (!ctx.series.empty() && ctx.series.front().is_element()) {
        tracked = ctx.series;
    } else {
        for (const RunOutput& o : ctx.outputs)
            if (json_finite(o.value) && tracked.size() < 12) tracked.push_back(SeriesRef{o.symbol, std::nullopt});
    }
    std::vector<std::optional<double>> base_vals;
    for (const SeriesRef& t : tracked) base_vals.push_back(series_value(ctx.outputs, t));
    std::vector<std::string> label_outs;
    if (ctx.categorical) label_outs.push_back(*ctx.categorical);
    for (const RunOutput& o : ctx.outputs) {
        if (label_outs.size() >= 4) break;
        if (!choice_label(o.value)) continue;
        if (o.symbol.size() >= 6 && o.symbol.compare(o.symbol.size() - 6, 6, "_exact") == 0) continue;
        if (std::find(label_outs.begin(), label_outs.end(), o.symbol) == label_outs.end()) label_outs.push_back(o.symbol);
    }
    auto base_label = [&](const std::string& sym) -> std::optional<std::string> {
        for (const RunOutput& o : ctx.outputs)
            if (o.symbol == sym) return choice_label(o.value);
        return std::nullopt;
    };

    std::vector<std::pair<SweepAxis, double>> plans;
    for (SweepAxis a : axes) {
        if (remaining_evaluations(b) < 3) break;
        double v = a.value;
        auto [lo, hi] = sweep_span(a);
        std::vector<ProbeSet> sets;
        const std::optional<double> usual = usual_scale(a);
        if (!a.integer) {
            if (v != 0) {
                // A span of the value's own size when that is as wide as the quantity's usual scale and the
                // answer visibly changes over it; else spans on the scale of the quantity, a decade wider each
                // time (an altitude of 5 m sweeps a kilometre); else the value's own span for whichever
                // answer changes.
                bool own_size = !usual || 0.4 * std::fabs(v) >= *usual;
                if (own_size) sets.push_back({{0.6 * v, 1.4 * v}, ProbeSet::Plain, 0, true});
                double h = usual && !own_size ? *usual : std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1);
                for (int k = 0; k < 4 && std::isfinite(h); ++k, h *= 10) {
                    std::vector<double> around;
                    if (!a.min || v - h >= *a.min) around.push_back(v - h);
                    if (!a.max || v + h <= *a.max) around.push_back(v + h);
                    if (!around.empty()) sets.push_back({around, ProbeSet::Around, h, true});
                }
                for (double f : {0.4, 0.1, 0.01}) sets.push_back({{(1 - f) * v, (1 + f) * v}, ProbeSet::Plain, 0});
            } else if (a.min && a.max && *a.max > *a.min) {
                sets.push_back({{lo, hi}, ProbeSet::Plain, 0});
            } else {
                // An entered zero: the narrowest span, from the quantity's usual scale and growing by
                // decades, over which the answer visibly changes.
                double h = usual.value_or(1.0);
                for (int k = 0; k < 7 && std::isfinite(h); ++k, h *= 10)
                    sets.push_back({a.min && *a.min >= -h ? std::vector<double>{h} : std::vector<double>{h, -h},
                                    ProbeSet::Zero, h, true});
            }
        } else {
            double h = std::max(round_half_away(0.4 * std::fabs(v)), 1.0);
            for (double d : {h, 1.0, 2.0, 3.0, 4.0, 6.0}) sets.push_back({{v - d, v + d}, ProbeSet::Plain, 0});
        }
        if (!a.integer && std::fabs(v) <= 50 && 2 * v == std::trunc(2 * v) && !a.templ && !a.element) {
            sets.push_back({{v - 0.5, v + 0.5}, ProbeSet::Step, 0.5});
            sets.push_back({{v - 1, v + 1}, ProbeSet::Step, 1});
        }
        if (!a.integer) {
            double w = v == 0 ? 3 : 2 * std::fabs(v);
            sets.push_back({{v - w, v + w}, ProbeSet::Symmetric, 0});
            if (v > 0 && !a.templ && !a.matrix_columns)
                sets.push_back({{v / 10, 10 * v, v / 3, 3 * v}, ProbeSet::Log, 0});
        }
        if (a.integer && std::fabs(v) >= 10 && !a.templ && !a.element) {
            ProbeSet wide{{}, ProbeSet::Wide, 0};
            for (int k = 1; k <= 40; ++k) {
                wide.values.push_back(v - k);
                wide.values.push_back(v + k);
            }
            sets.push_back(wide);
        }
        size_t taken = 0;
        bool decided = false;
        for (const ProbeSet& set : sets) {
            if (set.mode != ProbeSet::Wide && taken >= 14) break;
            if (remaining_evaluations(b) < 3) break;
            struct Answer {
                std::vector<std::optional<double>> vals;
                std::vector<std::optional<std::string>> labels;
            };
            std::vector<Answer> answers;
            size_t wide_n = 0;
            for (double x : set.values) {
                if (set.mode == ProbeSet::Wide) {
                    if (wide_n >= 8) break;
                    if (remaining_evaluations(b) < 3) break;
                    if ((a.min && x < *a.min) || (a.max && x > *a.max)) continue;
                    ++wide_n;
                } else if (a.integer && (x < lo || x > hi || x == v)) {
                    continue;
                }
                ++taken;
                auto res = evaluate_budgeted(b, sample_inputs(ctx.inputs, a, x));
                if (!res) continue;
                auto outs = collect_outputs(*b.model, b.key, *res);
                Answer ans;
                for (const SeriesRef& t : tracked) ans.vals.push_back(series_value(outs, t));
                for (const std::string& l : label_outs) {
                    std::optional<std::string> lab;
                    for (const RunOutput& o : outs)
                        if (o.symbol == l) {
                            lab = choice_label(o.value);
                            break;
                        }
                    ans.labels.push_back(lab);
                }
                answers.push_back(std::move(ans));
            }
            if (answers.empty()) continue;
            std::vector<double> sj(tracked.size(), 0.0);
            for (size_t j = 0; j < tracked.size(); ++j)
                for (const Answer& an : answers)
                    if (base_vals[j] && an.vals[j]) {
                        double y0 = *base_vals[j], y = *an.vals[j];
                        sj[j] = std::max(sj[j], std::fabs(y - y0) / (std::fabs(y0) + std::fabs(y) + 1e-300));
                    }
            // An output that moves by less than one displayed digit over the probe does not count.
            for (size_t j = 0; j < tracked.size(); ++j)
                if (std::all_of(answers.begin(), answers.end(), [&](const Answer& an) {
                        return !base_vals[j] || !an.vals[j] || within_one_digit(*base_vals[j], *an.vals[j]);
                    }))
                    sj[j] = 0;
            if (set.visible) {
                // Such a span must show the first series change by a hundredth.
                std::optional<size_t> first;
                for (size_t j = 0; j < tracked.size() && !ctx.series.empty(); ++j)
                    if (tracked[j] == ctx.series.front() && base_vals[j]) first = j;
                if (first && std::none_of(answers.begin(), answers.end(), [&](const Answer& an) {
                        double y0 = *base_vals[*first];
                        return an.vals[*first] &&
                               std::fabs(*an.vals[*first] - y0) >= 0.01 * std::max(std::fabs(y0), std::fabs(*an.vals[*first]));
                    }))
                    continue;
            }
            double score = sj.empty() ? 0.0 : *std::max_element(sj.begin(), sj.end());
            std::optional<std::string> changed;
            for (size_t l = 0; l < label_outs.size() && !changed; ++l)
                for (const Answer& an : answers)
                    if (an.labels[l] != base_label(label_outs[l])) {
                        changed = label_outs[l];
                        break;
                    }
            if (changed) score += 1;
            if (!(score > 1e-9)) continue;
            if (set.mode == ProbeSet::Symmetric) a.symmetric = true;
            if (set.mode == ProbeSet::Log) a.log = true;
            if (set.mode == ProbeSet::Wide) a.wide_integer = true;
            if (set.mode == ProbeSet::Around) {
                a.around = true;
                a.zero_half_width = set.step;
                // No answer below the value: the sweep starts at zero.
                if (answers.size() < set.values.size() && !a.min && v > 0) a.min = 0.0;
            }
            if (set.mode == ProbeSet::Zero) {
                a.zero_half_width = set.step;
                // No answer below zero: the sweep starts at zero.
                if (answers.size() < set.values.size() && !a.min) a.min = 0.0;
            }
            if (set.mode == ProbeSet::Step) a.step = set.step;
            bool whole_series = false;
            if (!ctx.series.empty()) {
                if (ctx.series.front().is_element()) {
                    whole_series = true;
                } else {
                    for (size_t j = 0; j < tracked.size(); ++j)
                        if (tracked[j] == ctx.series.front()) {
                            whole_series = sj[j] > 1e-9;
                            break;
                        }
                }
            }
            if (whole_series) {
                a.plotted = ctx.series;
            } else {
                std::optional<size_t> best;
                for (size_t j = 0; j < sj.size(); ++j)
                    if (sj[j] > 1e-9 && (!best || sj[j] >= sj[*best])) best = j;
                if (best) a.plotted = {tracked[*best]};
            }
            a.label_output = changed ? changed : ctx.categorical;
            plans.push_back({a, score});
            decided = true;
            break;
        }
        (void)decided;
    }
    std::stable_sort(plans.begin(), plans.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    std::vector<SweepAxis> out;
    for (auto& p : plans) out.push_back(std::move(p.first));
    return out;
}

// ---------------------------------------------------------------- dispatcher

std::vector<Figure> render_figures(const ModelRecord& model, std::string_view key,
                                   const std::vector<NamedInput>& inputs, const std::optional<std::string>& target,
                                   uint64_t max_evaluations, std::optional<double> ms,
                                   std::optional<CachedRun> cached) {
    std::vector<Figure> list;
    EvalBudget b = make_budget(model, std::string(key), target, max_evaluations, ms);
    RunResult base;
    if (cached && cached->result.outcome == kSolved) {
        base = std::move(cached->result);
        b.first_cost = std::max<uint64_t>(cached->cost, 2000);
    } else {
        auto r = evaluate_budgeted(b, inputs);
        if (!r) return list;
        base = std::move(*r);
    }
    FigureContext ctx;
    ctx.outputs = collect_outputs(model, key, base);
    if (ctx.outputs.empty()) return list;
    ctx.value_texts = output_value_texts(ctx.outputs);
    const Procedure* proc = find_procedure(model.pack.procedures, key);
    ctx.primary = proc ? proc->primary : base.target.value_or(std::string());

    // Series.
    std::vector<const RunOutput*> numeric;
    for (const RunOutput& o : ctx.outputs)
        if (json_finite(o.value)) numeric.push_back(&o);
    if (!numeric.empty()) {
        const RunOutput* anchor = numeric.front();
        for (const RunOutput* o : numeric)
            if (o->symbol == ctx.primary) {
                anchor = o;
                break;
            }
        ctx.series.push_back(SeriesRef{anchor->symbol, std::nullopt});
        if (!anchor->unit.empty() && anchor->unit != "1") {
            double a = std::fabs(*json_finite(anchor->value));
            for (const RunOutput* o : numeric) {
                if (ctx.series.size() > 2) break;
                if (o == anchor || o->unit != anchor->unit) continue;
                double c = std::fabs(*json_finite(o->value));
                if (a > 0 && c > 0 && std::max(a / c, c / a) <= 30) ctx.series.push_back(SeriesRef{o->symbol, std::nullopt});
            }
        }
    } else {
        std::vector<const RunOutput*> order;
        for (const RunOutput& o : ctx.outputs)
            if (o.symbol == ctx.primary) order.push_back(&o);
        for (const RunOutput& o : ctx.outputs)
            if (o.symbol != ctx.primary) order.push_back(&o);
        for (const RunOutput* o : order) {
            if (!o->value.is_array() || o->value.items().empty() || o->value.items().size() > 6) continue;
            if (!numbers_from_json(o->value.items())) continue;
            for (uint64_t i = 0; i < std::min<size_t>(o->value.items().size(), 4); ++i)
                ctx.series.push_back(SeriesRef{o->symbol, i});
            break;
        }
    }
    // Categorical output.
    for (const RunOutput& o : ctx.outputs) {
        bool exact = o.symbol.size() >= 6 && o.symbol.compare(o.symbol.size() - 6, 6, "_exact") == 0;
        if (choice_label(o.value) && !exact && o.symbol.find("form") == std::string::npos) {
            ctx.categorical = o.symbol;
            break;
        }
    }
    // Heading.
    {
        const RunOutput* anchor = nullptr;
        for (const RunOutput& o : ctx.outputs)
            if (o.symbol == ctx.primary) {
                if (output_line(o)) anchor = &o;
                break;
            }
        if (!anchor && !ctx.series.empty() && !ctx.series.front().is_element())
            for (const RunOutput& o : ctx.outputs)
                if (o.symbol == ctx.series.front().symbol) {
                    anchor = &o;
                    break;
                }
        if (!anchor) anchor = &ctx.outputs.front();
        // Which answers the heading shows and in which order, as their symbols measure it.
        std::vector<const RunOutput*> shown{anchor};
        std::string l1 = output_line(*anchor).value_or(std::string());
        bool done = false;
        if (!json_finite(anchor->value)) {
            for (const RunOutput& o : ctx.outputs) {
                if (o.symbol == anchor->symbol || !json_finite(o.value)) continue;
                if (auto l2 = output_line(o)) {
                    if (char_count(l1) + char_count(*l2) <= 60)
                        shown.push_back(&o);
                    else
                        shown.insert(shown.begin(), &o);
                    done = true;
                }
                break;
            }
        }
        if (!done && char_count(l1) <= 34)
            for (const RunOutput& o : ctx.outputs) {
                if (o.symbol == anchor->symbol) continue;
                if (auto l2 = output_line(o)) {
                    if (char_count(l1) + char_count(*l2) <= 55) shown.push_back(&o);
                    break;
                }
            }
        // Each answer named in words where the heading then stands on one line, else by its symbol
        // as a reader writes it.
        auto heading = [&](size_t words) {
            std::string h;
            for (size_t i = 0; i < shown.size(); ++i) {
                ReaderName n = output_reader_name(ctx.outputs, shown[i]->symbol);
                std::string name = n.fitting(i < words);
                if (i == 0 && i < words && !n.words.empty()) name = upper_first(name);
                h += (i ? ";  " : "") + output_line(*shown[i], name, series_value_text(ctx, SeriesRef{shown[i]->symbol, std::nullopt}, 0))
                                            .value_or(std::string());
            }
            return h;
        };
        ctx.heading = truncate_label(heading(0), 64);
        for (size_t words = shown.size(); words > 0; --words)
            if (std::string h = heading(words); text_width(class_font("qnp-mt"), h) <= kPictureRight - 96) {
                ctx.heading = h;
                break;
            }
    }
    // Input declarations.
    if (proc) {
        for (const InputSpec& s : proc->inputs) {
            FigureInputSpec f;
            if (s.min) f.min = s.min->value;
            if (s.max) f.max = s.max->value;
            f.decl = s;
            f.symbol = s.symbol;
            f.meaning = s.meaning;
            f.input_type = s.type.empty() ? "number" : s.type;
            f.unit = kind_unit_text(model, s.kind);
            f.choices = f.input_type == "boolean" ? std::vector<std::string>{"true", "false"} : s.choices;
            ctx.input_specs.push_back(std::move(f));
        }
    } else if (const Relation* rel = find_relation(model.pack.relations, key)) {
        for (const RelationSymbol& s : rel->symbols) {
            FigureInputSpec f;
            if (s.sign == "nonnegative" || s.sign == "positive") f.min = 0.0;
            f.symbol = s.name;
            f.meaning = s.desc;
            f.input_type = "number";
            f.unit = kind_unit_text(model, s.kind);
            ctx.input_specs.push_back(std::move(f));
        }
    }
    ctx.inputs = inputs;

    std::string stem(key);
    std::replace(stem.begin(), stem.end(), '_', '-');
    std::string note;
    if (!inputs.empty()) {
        std::string parts;
        for (size_t i = 0; i < inputs.size() && i < 8; ++i) {
            auto t = figure_value_text(inputs[i].value);
            parts += (i ? ", " : "") + inputs[i].name + " = " + (t ? truncate_label(*t, 28) : std::string("(list)"));
        }
        note = " Your inputs: " + parts + ".";
    }

    std::vector<SweepAxis> plans = plan_axes(b, ctx);
    bool first_ok = false;
    if (!budget_would_refuse(b) && !plans.empty()) {
        uint64_t r = remaining_evaluations(b);
        size_t n = static_cast<size_t>(std::min<uint64_t>(41, std::max<uint64_t>(std::min<uint64_t>(r, 9), (r * 4) / 10)));
        auto body = sweep_chart(b, ctx, plans.front(), n);
        first_ok = body.has_value();
        svg_document(note, stem, list, std::move(body));
    } else {
        plans.clear();
    }

    if (!ctx.series.empty()) svg_document(note, stem, list, choice_bars_figure(b, ctx));
    svg_document(note, stem, list, truth_table_figure(b, ctx));
    for (FigureBody& g : genotype_figures(b, ctx)) svg_document(note, stem, list, std::move(g));

    // Single-output figures: the first two that exist.
    {
        std::vector<std::optional<FigureBody>> group;
        group.push_back(network_figure(ctx));
        group.push_back(plane_figure(ctx));
        group.push_back(complex_roots_figure(b, ctx, plans.empty() ? nullptr : &plans.front()));
        group.push_back(entries_figure(ctx));
        group.push_back(matrix_heat_map(ctx));
        group.push_back(mapping_bars_figure(ctx, 2));
        group.push_back(letter_shift_figure(ctx));
        size_t used = 0;
        for (auto& g : group)
            if (g && used < 2) {
                svg_document(note, stem, list, std::move(g));
                ++used;
            }
    }

    if (plans.size() >= 2 && !plans[0].element && !plans[1].element && !plans[0].templ && !plans[1].templ &&
        plans[0].label_output)
        svg_document(note, stem, list, grid_sweep_figure(b, ctx, plans[0], plans[1]));

    std::vector<bool> tried(plans.size(), false);
    if (!plans.empty()) tried[0] = true;
    size_t k = first_ok ? 1 : 0;
    if (k < plans.size() && list.size() < 3) {
        tried[k] = true;
        auto sweep_len = [&] {
            uint64_t r = remaining_evaluations(b);
            return std::min<uint64_t>(29, std::max<uint64_t>(std::min<uint64_t>(r, 9), (r * 6) / 10));
        };
        uint64_t p = sweep_len();
        if (p > 4) {
            auto body = sweep_chart(b, ctx, plans[k], static_cast<size_t>(p));
            bool got = body.has_value();
            svg_document(note, stem, list, std::move(body));
            if (!got && k + 1 < plans.size() && list.size() <= 2) {
                tried[k + 1] = true;
                p = sweep_len();
                if (p > 4) svg_document(note, stem, list, sweep_chart(b, ctx, plans[k + 1], static_cast<size_t>(p)));
            }
        }
    }
    // A whole number with a short allowed range (the number of stages) is swept over all of it
    // whatever the ranking put before it: each of its values is a case of its own.
    for (size_t j = 0; j < plans.size() && list.size() < 4; ++j) {
        const SweepAxis& a = plans[j];
        if (tried[j] || !a.integer || a.element || a.templ || !a.min || !a.max || *a.max - *a.min > 40) continue;
        if (remaining_evaluations(b) < static_cast<uint64_t>(*a.max - *a.min) + 1) break;
        svg_document(note, stem, list, sweep_chart(b, ctx, a, static_cast<size_t>(*a.max - *a.min) + 1));
        break;
    }
    if (list.size() < 2 && !ctx.series.empty() && !ctx.series.front().is_element())
        svg_document(note, stem, list, prefix_figure(b, ctx));
    if (list.size() < 2) {
        svg_document(note, stem, list, side_by_side_figure(ctx, 2));
        if (list.empty()) svg_document(note, stem, list, mapping_bars_figure(ctx, 1));
        if (list.empty()) svg_document(note, stem, list, side_by_side_figure(ctx, 1));
    }
    return list;
}

}  // namespace qn
