// Figures drawn from the base run alone: list entries, mapping bars, side-by-side bars.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "figures.h"
#include "num.h"

namespace qn {

namespace {

// Pairs a list output with its entries read as doubles. The out pointer leads into ctx.outputs, so
// a ListOutput is good only while that container stays alive and unchanged.
struct ListOutput {
    const RunOutput* out;
    std::vector<double> values;
};

// An empty list counts as whole, and one NaN or infinity makes the answer false. So 1, 2, 3 is
// whole, and 1, 2.5, 3 is not.
bool all_whole(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x == std::trunc(x); });
}

// Axis labels carry the unit as a bracketed ending, as in "Value (m)". Titles pass through here so
// that the unit stays on the axis.
std::string drop_unit_suffix(const std::string& s) { return strip_paren_suffix(s); }

// What one entry of a list output is: as its meaning names it, else as the meaning of a list
// input names it ("delta-v of each stage" gives "Stage"); "Entry" when none names one.
std::string entry_word(const FigureContext& ctx, const RunOutput& out) {
    if (std::string w = entry_name(out.meaning); !w.empty()) return upper_first(w);
    // The fallback asks vector inputs in order. The word "component" is passed over and the search
    // goes on to the next input.
    for (const FigureInputSpec& s : ctx.input_specs)
        if (s.input_type == "vector")
            if (std::string w = entry_name(s.meaning); !w.empty() && w != "component") return upper_first(w);
    return "Entry";
}

}  // namespace

// Tries two charts in turn. The first list that can serve as x, and has at least one partner,
// gives an x-y chart and returns at once. Failing that, the first list and those comparable with
// it are drawn entry by entry. Gives nothing when no output is a numeric list of 2 to 400 entries.
std::optional<FigureBody> entries_figure(const FigureContext& ctx) {
    std::vector<ListOutput> lists;
    for (const RunOutput& o : ctx.outputs) {
        if (!o.value.is_array() || o.value.items().size() < 2 || o.value.items().size() > 400) continue;
        if (auto nums = numbers_from_json(o.value.items())) lists.push_back({&o, std::move(*nums)});
    }
    if (lists.empty()) return std::nullopt;
    FigureBody fb;
    // The x-y chart: an increasing list against lists that are not all whole.
    for (const ListOutput& x : lists) {
        // Fewer than four points are left to the entries chart.
        if (x.values.size() < 4) continue;
        bool inc = true;
        // The negated test makes equal neighbours fail as well as falling ones, so 1, 2, 2, 3 is
        // no x list.
        for (size_t i = 1; i < x.values.size(); ++i)
            if (!(x.values[i] > x.values[i - 1])) inc = false;
        if (!inc) continue;
        std::vector<const ListOutput*> partners;
        // Three partners at most, because the class arrays below hold three names each. Equal
        // length is needed because entry i of x is paired with entry i of y. Whole-number lists
        // are left out, so 1, 2, 3, 4 beside 10, 20, 30, 40 goes on to the entries chart.
        for (const ListOutput& y : lists)
            if (partners.size() < 3 && y.out->symbol != x.out->symbol && y.values.size() == x.values.size() &&
                !all_whole(y.values))
                partners.push_back(&y);
        if (partners.empty()) continue;
        size_t n = x.values.size();
        double mn = INFINITY, mx = -INFINITY;
        for (double v : x.values) mn = std::min(mn, v), mx = std::max(mx, v);
        // First gives a range without width some room, then adds 6% on both sides. With lo and hi
        // both 5, w is 0.5, which gives 4.5 to 5.5 and then 4.44 to 5.56. With both at 0, a tenth
        // would still be 0, so w is 1 instead.
        auto widen = [](double& lo, double& hi) {
            if (hi <= lo || !std::isfinite(hi - lo)) {
                double w = lo == 0 ? 1 : 0.1 * std::fabs(lo);
                lo -= w;
                hi += w;
            }
            double m = 0.06 * (hi - lo);
            lo -= m;
            hi += m;
        };
        widen(mn, mx);
        // Starting from 0 keeps zero inside the y range, where the stems below begin. Values from
        // 3 to 5 give 0 to 5, widened to -0.3 to 5.3.
        double lo = 0, hi = 0;
        for (const ListOutput* p : partners)
            for (double v : p->values) lo = std::min(lo, v), hi = std::max(hi, v);
        widen(lo, hi);
        // The y axis runs from 278 down to 44 because SVG y grows downward, so greater values are
        // drawn higher.
        PlotAxis xa{mn, mx, 96, 504, false}, ya{lo, hi, 278, 44, false};
        std::string xt = series_label(ctx.outputs, SeriesRef{x.out->symbol, std::nullopt});
        std::string yt = partners.size() == 1 ? series_label(ctx.outputs, SeriesRef{partners[0]->out->symbol, std::nullopt})
                                              : std::string("Value");
        axes_frame(fb.body, xa, ya, xt, yt, ctx.heading);
        static const char* curve[] = {"qnp-c", "qnp-c2", "qnp-c3"};
        static const char* dot[] = {"qnp-d", "qnp-d2", "qnp-d3"};
        static const char* sw[] = {"qnp-b", "qnp-b2", "qnp-b3"};
        double base = ya.map(0);
        std::vector<LegendEntry> le;
        for (size_t j = 0; j < partners.size(); ++j) {
            std::vector<PlotPoint> pts;
            for (size_t i = 0; i < n; ++i) pts.push_back({true, x.values[i], partners[j]->values[i]});
            fb.body += std::string("<path class=\"") + curve[j] + "\" d=\"" + path_data(pts, xa, ya) + "\"/>";
            // The path above covers all n points, but dots stop after 200 to bound the size of the
            // SVG.
            for (size_t i = 0; i < n && i < 200; ++i) {
                double px = xa.map(pts[i].x), py = ya.map(pts[i].y);
                // Stems from the zero line are drawn for up to 40 points; beyond that the dots
                // stand without them.
                if (n < 41)
                    fb.body += "<line class=\"qnp-g\" x1=\"" + fixed1(px) + "\" y1=\"" + fixed1(base) + "\" x2=\"" +
                               fixed1(px) + "\" y2=\"" + fixed1(py) + "\"/>";
                fb.body += std::string("<circle class=\"") + dot[j] + "\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) +
                           "\" r=\"3.5\"/>";
            }
            le.push_back({partners[j]->out->symbol, sw[j]});
        }
        if (partners.size() >= 2) legend_row(fb.body, le);
        fb.title = truncate_label(drop_unit_suffix(yt), 50) + " against " +
                   lower_first_if_capitalised(truncate_label(drop_unit_suffix(xt), 50));
        std::string syms;
        for (size_t j = 0; j < partners.size(); ++j) syms += (j ? " and " : "") + partners[j]->out->symbol;
        fb.caption = "The computed " + syms + " plotted against " + x.out->symbol + " (" + std::to_string(n) +
                     " points, from your inputs).";
        return fb;
    }
    // The entries chart.
    const ListOutput& l0 = lists.front();
    // The first list sets the length, the unit and the entry word for the whole chart.
    size_t n = l0.values.size();
    std::vector<const ListOutput*> group;
    ComparableSearch search;
    for (const ListOutput& c : lists) search.candidates.push_back({c.out, c.values});
    search.reference = l0.out;
    search.reference_values = l0.values;
    search.allowed = 3;
    // Each call yields one more list comparable with the reference, and the loop ends when it
    // yields none, so the call has to advance the search state itself. The result is matched back
    // by pointer, which works because the candidates carry the same out pointers as lists.
    while (auto found = next_comparable_list(search))
        for (const ListOutput& c : lists)
            if (c.out == found->first) group.push_back(&c);
    std::vector<std::string> cats;
    // The first output that is an array of exactly n strings names the entries; without one they
    // are numbered from 1 to n.
    for (const RunOutput& o : ctx.outputs)
        if (o.value.is_array() && o.value.items().size() == n &&
            std::all_of(o.value.items().begin(), o.value.items().end(), [](const Json& j) { return j.is_string(); })) {
            for (const Json& j : o.value.items()) cats.push_back(j.text());
            break;
        }
    if (cats.empty())
        for (size_t i = 0; i < n; ++i) cats.push_back(std::to_string(i + 1));
    const std::string unit = display_unit(*l0.out);
    std::string yt = group.size() == 1 ? series_label(ctx.outputs, SeriesRef{l0.out->symbol, std::nullopt})
                                       : "Value" + (unit.empty() ? std::string() : " (" + unit + ")");
    const std::string entry = entry_word(ctx, *l0.out);
    // Up to 40 entries get a bar each, labelled from cats. Longer lists become a line over
    // positions 1 to n, and cats is not passed on, so entry names do not appear there.
    if (n < 41) {
        std::vector<BarSeries> bs;
        for (const ListOutput* g : group) {
            BarSeries s{g->out->symbol, {}};
            for (double v : g->values) s.values.push_back(v);
            bs.push_back(std::move(s));
        }
        bar_chart(fb.body, cats, bs, {}, entry, yt, ctx.heading);
    } else {
        std::vector<PlotSeries> ps;
        for (const ListOutput* g : group) {
            PlotSeries s{g->out->symbol, {}};
            for (size_t i = 0; i < g->values.size(); ++i) s.points.push_back({true, double(i + 1), g->values[i]});
            ps.push_back(std::move(s));
        }
        line_plot(fb.body, ps, {}, 1, double(n), entry, yt, Marker{}, {}, ctx.heading, true, false);
    }
    std::string syms;
    for (size_t j = 0; j < group.size(); ++j) syms += (j ? ", " : "") + group[j]->out->symbol;
    fb.title = group.size() == 1 ? computed_title(drop_unit_suffix(yt)) : "The computed " + syms;
    std::string vals;
    // The caption quotes at most the first eight values of the first list; the "..." added below
    // marks a longer one.
    for (size_t i = 0; i < n && i < 8; ++i) vals += (i ? ", " : "") + format_sig(l0.values[i], 4);
    // A plain s makes the plural ("stages"), except for the fallback word "entry".
    std::string things = lower_first(entry) == "entry" ? "entries" : lower_first(entry) + "s";
    // With several lists in the chart the caption names the first one, since the quoted values
    // belong to it alone.
    fb.caption = "Every " + lower_first(entry) + " of " + syms + " as computed for your inputs (" + std::to_string(n) + " " +
                 things + (group.size() >= 2 ? ", " + l0.out->symbol + " first" : std::string()) + ": " + vals +
                 (n > 8 ? ", ..." : "") + (unit.empty() ? "" : " " + unit) + ").";
    return fb;
}

// Draws the first object output that passes all the checks; later ones are not looked at. The
// minimum is the least number of bars worth a figure.
std::optional<FigureBody> mapping_bars_figure(const FigureContext& ctx, size_t minimum) {
    for (const RunOutput& o : ctx.outputs) {
        if (!o.value.is_object()) continue;
        // An object with both "re" and "im" is taken as a complex number, not as a mapping with
        // two entries.
        if (o.value.find("re") && o.value.find("im")) continue;
        size_t m = o.value.members().size();
        // This counts all members, numeric or not, so a mapping of 31 members is passed over even
        // if few of them are numbers.
        if (m < minimum || m > 30) continue;
        std::vector<std::pair<std::string, double>> kept;
        for (const JsonMember& mem : o.value.members())
            if (auto d = json_finite(mem.value)) kept.push_back({mem.key, *d});
        // Members without a finite number were dropped, so the minimum is tested again on what is
        // left. The test for empty matters when minimum is 0.
        if (kept.size() < minimum || kept.empty()) continue;
        std::vector<std::string> cats;
        BarSeries s{o.symbol, {}};
        for (const auto& [k, v] : kept) {
            cats.push_back(k);
            s.values.push_back(v);
        }
        std::string yt = series_label(ctx.outputs, SeriesRef{o.symbol, std::nullopt});
        FigureBody fb;
        bar_chart(fb.body, cats, {s}, {}, "", yt, ctx.heading);
        std::string name = drop_unit_suffix(yt);
        fb.title = computed_title(name);
        std::string parts, u = display_unit(o);
        for (size_t i = 0; i < kept.size(); ++i)
            parts += (i ? ", " : "") + kept[i].first + " " + format_sig(kept[i].second, 4) + (u.empty() ? "" : " " + u);
        fb.caption = upper_first(name) + " for your inputs: " + parts + ".";
        return fb;
    }
    return std::nullopt;
}

// Groups the finite scalar outputs by unit and draws the largest group, one bar for each answer.
std::optional<FigureBody> side_by_side_figure(const FigureContext& ctx, size_t minimum) {
    std::vector<const RunOutput*> numeric;
    for (const RunOutput& o : ctx.outputs)
        if (json_finite(o.value)) numeric.push_back(&o);
    if (numeric.empty()) return std::nullopt;
    // Bars side by side only for answers shown in one unit (a unit written in words counts).
    std::vector<std::string> shown;
    // The key joins the raw unit and the displayed one, so two answers share a chart only when
    // both agree.
    for (const RunOutput* o : numeric) shown.push_back(o->unit + "|" + display_unit(*o));
    std::vector<const RunOutput*> best;
    for (size_t i = 0; i < numeric.size(); ++i) {
        std::vector<const RunOutput*> g;
        for (size_t j = 0; j < numeric.size(); ++j)
            if (shown[j] == shown[i]) g.push_back(numeric[j]);
        // The strict comparison lets the earliest group win a tie: for units m, s, m, s both
        // groups have two answers and the m group stays. Within a group the output order is kept.
        if (g.size() > best.size()) best = std::move(g);
    }
    if (best.size() < std::max<size_t>(minimum, 1)) return std::nullopt;
    // The size test came first; a larger group is then cut to its first twelve answers.
    if (best.size() > 12) best.resize(12);
    // Each answer under its bar in words where every one fits, else by its symbol as a reader writes it.
    std::vector<std::string> cats, words;
    BarSeries s{"", {}};
    for (const RunOutput* o : best) {
        ReaderName n = output_reader_name(ctx.outputs, o->symbol);
        cats.push_back(n.symbol);
        words.push_back(n.words);
        s.values.push_back(json_finite(o->value));
    }
    // One missing name, or words that do not fit, puts every bar back to its symbol, so a chart
    // does not mix the two styles.
    if (std::none_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); }) && bar_labels_fit(words))
        cats = words;
    // Any member would do here, because the displayed unit is part of the grouping key.
    const std::string unit = display_unit(*best.front());
    std::string yt = unit.empty() ? std::string("Value") : "Value (" + unit + ")";
    std::string us = unit.empty() ? std::string() : " " + unit;
    FigureBody fb;
    bar_chart(fb.body, cats, {s}, {}, "", yt, ctx.heading);
    std::string start;
    if (best.size() == 1) {
        fb.title = computed_title(drop_unit_suffix(series_label(ctx.outputs, SeriesRef{best[0]->symbol, std::nullopt})));
        start = "The answer";
    } else {
        fb.title = "The computed values side by side";
        start = "Every answer of one unit";
    }
    std::string parts;
    // The dereference relies on the filter at the top: best holds only outputs for which
    // json_finite gave a number. An answer without a meaning repeats its symbol in the brackets.
    for (size_t i = 0; i < best.size(); ++i)
        parts += (i ? "; " : "") + best[i]->symbol + " (" + (best[i]->meaning.empty() ? best[i]->symbol : best[i]->meaning) +
                 ") = " + format_sig(*json_finite(best[i]->value), 4) + us;
    fb.caption = start + " for your inputs: " + parts + ".";
    return fb;
}

}  // namespace qn
