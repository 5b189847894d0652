// The two-input region map: a label-valued output shaded over a grid of two
// inputs around the entered values.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "figures.h"

namespace qn {

namespace {

// Column and row index the x and y samples. Label indexes the list of distinct labels, and the
// same number picks the rectangle's class and its legend entry.
struct GridCell {
    size_t column = 0, row = 0;
    size_t label = 0;
};

// Cell edges of position i among the sorted sample values.
std::pair<double, double> cell_edges(const std::vector<double>& v, size_t i) {
    size_t n = v.size();
    double lo, hi;
    // An inner edge lies halfway to the neighbouring sample, and an outer edge extends by half the
    // nearest gap. Samples 0, 10, 30 give the cells -5 to 5, 5 to 20 and 20 to 40, so neighbours
    // meet without gaps. A single sample yields a cell of zero width. The list must not be empty.
    if (i == 0) {
        double next = n > 1 ? v[1] : v[0];
        lo = v[0] - (next - v[0]) / 2;
    } else {
        lo = (v[i - 1] + v[i]) / 2;
    }
    if (i + 1 < n) {
        hi = (v[i] + v[i + 1]) / 2;
    } else {
        double prev = i == 0 ? v[0] : v[i - 1];
        hi = v[i] + (v[i] - prev) / 2;
    }
    return {lo, hi};
}

// Adds 6% of the span on each side, so samples from 10 to 20 plot over 9.4 to 20.6. Equal ends are
// first pushed apart, by 1 around zero or by a tenth of the value otherwise, so that the mapping
// to pixels does not divide by zero. Expects a sorted list that is not empty.
std::pair<double, double> plot_range(const std::vector<double>& v) {
    double lo = v.front(), hi = v.back();
    if (hi <= lo || !std::isfinite(hi - lo)) {
        double pad = lo == 0 ? 1 : 0.1 * std::fabs(lo);
        lo -= pad;
        hi += pad;
    }
    double span = hi - lo;
    return {lo - 0.06 * span, hi + 0.06 * span};
}

}  // namespace

// The first output with the symbol decides, even if its value has no choice label.
std::optional<std::string> output_value_text(const std::vector<RunOutput>& outputs,
                                             const std::optional<std::string>& symbol) {
    if (!symbol) return std::nullopt;
    for (const RunOutput& o : outputs)
        if (o.symbol == *symbol) return choice_label(o.value);
    return std::nullopt;
}

std::optional<FigureBody> grid_sweep_figure(EvalBudget& b, const FigureContext& ctx, const SweepAxis& xa,
                                            const SweepAxis& ya) {
    if (!xa.label_output) return std::nullopt;
    const std::string& watched = *xa.label_output;
    uint64_t r = remaining_evaluations(b);
    // Spends about 60% of the remaining evaluations, but at least 25 when that many are left and
    // at most 121. With 100 left c is 60 and the grid is 7 by 7; with 30 left c is 25 and it is 5
    // by 5.
    uint64_t c = std::min<uint64_t>(std::max<uint64_t>(std::min<uint64_t>(r, 25), (r * 6) / 10), 121);
    size_t n = static_cast<size_t>(std::sqrt(static_cast<double>(c)));
    while ((n + 1) * (n + 1) <= c) ++n;
    while (n * n > c) --n;
    // A side below 5 means fewer than 25 evaluations remain, and none has been spent here yet.
    if (n < 5) return std::nullopt;

    std::vector<double> xs = thin_evenly(sample_grid(xa, n - 1), n);
    std::vector<double> ys = thin_evenly(sample_grid(ya, n - 1), n);
    if (xs.empty() || ys.empty()) return std::nullopt;

    std::vector<std::string> labels;
    std::vector<GridCell> cells;
    for (size_t j = 0; j < ys.size(); ++j)
        for (size_t i = 0; i < xs.size(); ++i) {
            auto in = sample_inputs(sample_inputs(ctx.inputs, xa, xs[i]), ya, ys[j]);
            auto run = evaluate_budgeted(b, in);
            // A combination without a run or a label adds no cell, which leaves a blank in the
            // map.
            if (!run) continue;
            auto outs = collect_outputs(*b.model, b.key, *run);
            auto label = output_value_text(outs, watched);
            if (!label) continue;
            auto it = std::find(labels.begin(), labels.end(), *label);
            if (it == labels.end()) {
                // There are four rectangle classes, so a fifth distinct label abandons the figure.
                // This also keeps every cell.label inside kClass.
                if (labels.size() == 4) return std::nullopt;
                labels.push_back(*label);
                // push_back may reallocate the vector and invalidate it, so the iterator is taken
                // again before the index is computed.
                it = labels.end() - 1;
            }
            cells.push_back({i, j, static_cast<size_t>(it - labels.begin())});
        }
    if (labels.size() < 2 || cells.size() < 8) return std::nullopt;

    double x_lo, x_hi, y_lo, y_hi;
    std::tie(x_lo, x_hi) = plot_range(xs);
    std::tie(y_lo, y_hi) = plot_range(ys);
    PlotAxis px{x_lo, x_hi, 96, 504, false}, py{y_lo, y_hi, 278, 44, false};
    // Plot area in pixels: x runs from 96 to 504 (408 wide) and y from 278 up to 44 (234 high).
    // SVG y grows downwards, so map_y subtracts. These numbers must agree with px and py above.
    auto map_x = [&](double v) { return (v - x_lo) / (x_hi - x_lo) * 408 + 96; };
    auto map_y = [&](double v) { return 278 - (v - y_lo) / (y_hi - y_lo) * 234; };
    static const char* kClass[] = {"qnp-b", "qnp-b2", "qnp-b3", "qnp-b4"};

    FigureBody fb;
    for (const GridCell& cell : cells) {
        auto [left, right] = cell_edges(xs, cell.column);
        auto [bottom, top] = cell_edges(ys, cell.row);
        // Outer cells can reach past the plot margin: with five even samples half a gap is 12.5%
        // of the span against a margin of 6%. Clipping keeps them inside the frame.
        double l = std::max(map_x(left), 96.0), rr = std::min(map_x(right), 504.0);
        double t = std::max(map_y(top), 44.0), bt = std::min(map_y(bottom), 278.0);
        // Written as a negation so that NaN edges are skipped as well as empty rectangles.
        if (!(rr > l && bt > t)) continue;
        fb.body += std::string("<rect class=\"") + kClass[cell.label] + "\" x=\"" + fixed1(l) + "\" y=\"" + fixed1(t) +
                   "\" width=\"" + fixed1(rr - l) + "\" height=\"" + fixed1(bt - t) + "\"/>";
    }
    axes_frame(fb.body, px, py, axis_title(xa), axis_title(ya), ctx.heading);
    std::string cx = fixed1(map_x(xa.value)), cy = fixed1(map_y(ya.value));
    // SVG paints in document order, so the marker is appended after the cells to stay visible on
    // top of them.
    fb.body += "<circle class=\"qnp-k\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"8\"/><circle class=\"qnp-m\" cx=\"" + cx +
               "\" cy=\"" + cy + "\" r=\"4\"/>";
    std::vector<LegendEntry> legend;
    for (size_t k = 0; k < labels.size(); ++k) legend.push_back({labels[k], kClass[k]});
    legend_row(fb.body, legend);

    std::string name = upper_first(output_label(ctx.outputs, watched));
    fb.title = truncate_label(name, 50) + " over " + axis_name(xa) + " and " + axis_name(ya);
    fb.caption = name + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) + " x " +
                 std::to_string(ys.size()) + " combinations of " + axis_name(xa) + " and " + axis_name(ya) +
                 " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                 output_value_text(ctx.outputs, watched).value_or(std::string()) + ". Blank cells admit no answer.";
    return fb;
}

}  // namespace qn
