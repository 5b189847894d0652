// Figures in the plane: vectors from the origin, the rows of a two-column
// matrix as points, and the roots of a capability in the complex plane.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "coerce.h"
#include "figures.h"
#include "num.h"
#include "units.h"

namespace qn {

namespace {

// An arrow from the origin to (x, y). The from_output flag tells same_unit where to look up the
// unit and selects the line style.
struct PlaneVector {
    std::string name;
    double x = 0, y = 0;
    bool from_output = false;
};
struct NamedPoints {
    std::string name;
    std::vector<std::pair<double, double>> rows;
};

// Looks up the declaration of an input and coerces its value. An undeclared input and a failed
// coercion both give nothing, so callers simply skip them.
std::optional<CoercedInput> coerced(const FigureContext& ctx, const NamedInput& in) {
    const FigureInputSpec* s = input_decl(ctx, in.name);
    if (!s || !s->decl) return std::nullopt;
    Coerced c = coerce_input(*s->decl, in.value);
    if (!c.ok()) return std::nullopt;
    return c.value();
}

// Finds the unit by name among the outputs or the input declarations and compares it as text. Two
// spellings of one physical unit therefore count as different, and a name that is not found has
// the empty unit.
bool same_unit(const FigureContext& ctx, const std::string& unit, const PlaneVector& v) {
    std::string u;
    if (v.from_output) {
        for (const RunOutput& o : ctx.outputs)
            if (o.symbol == v.name) {
                u = o.unit;
                break;
            }
    } else if (const FigureInputSpec* s = input_decl(ctx, v.name)) {
        u = s->unit;
    }
    return u == unit;
}

// Accepts a unit only if it parses and has a nonzero exponent in the kDimM dimension. An empty
// unit and "1" are turned away before parsing.
bool geometric_unit(const std::string& unit) {
    if (unit.empty() || unit == "1") return false;
    auto q = parse_quantity(unit);
    return q.ok() && q->dim.exp[kDimM].num != 0;
}

// Opens a group clipped to the plot box, which spans 96 to 504 across and 44 to 278 down like the
// axes of equal_scale_axes. The caller has to append the closing g tag itself.
std::string clip_open() {
    return "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
           "<g clip-path=\"url(#CLIPID)\">";
}

}  // namespace

std::pair<PlotAxis, PlotAxis> equal_scale_axes(const std::vector<double>& xs, const std::vector<double>& ys) {
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (double x : xs)
        if (!std::isnan(x)) xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    for (double y : ys)
        if (!std::isnan(y)) ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    double dx = xmax - xmin, dy = ymax - ymin;
    // std::max returns its first argument when the second is NaN only by way of a failed
    // comparison, so the NaN case of dy is spelled out here.
    double span = std::isnan(dy) ? dx : std::max(dx, dy);
    // The negated test also catches a NaN span, as well as the negative infinity that comes from
    // two empty lists.
    if (!(span >= 1e-300)) span = 1e-300;
    double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
    double h = 0.58 * span, w = h * 408 / 234;
    double xlo = cx - w, xhi = cx + w, ylo = cy - h, yhi = cy + h;
    // Covers limits that rounding has made equal, as when all points coincide away from zero. A
    // lone point at 50 gets an axis from 45 to 55.
    auto widen = [](double& lo, double& hi) {
        if (!(hi > lo) || !std::isfinite(hi - lo)) {
            double p = lo == 0 ? 1 : 0.1 * std::fabs(lo);
            lo -= p;
            hi += p;
        }
    };
    widen(xlo, xhi);
    widen(ylo, yhi);
    // The y axis goes from pixel 278 to pixel 44, so larger values appear higher up.
    return {PlotAxis{xlo, xhi, 96, 504, false}, PlotAxis{ylo, yhi, 278, 44, false}};
}

std::optional<FigureBody> plane_figure(const FigureContext& ctx) {
    std::vector<PlaneVector> vectors;
    std::optional<NamedPoints> points;
    // Two-entry vectors are all collected, but only the first matrix of suitable shape becomes the
    // points. Finding one switches the whole function from the arrow figure to the points figure.
    for (const NamedInput& in : ctx.inputs) {
        auto c = coerced(ctx, in);
        if (!c) continue;
        if (c->kind() == CoercedInput::Kind::Vector && c->as_vector().size() == 2) {
            vectors.push_back({in.name, c->as_vector()[0], c->as_vector()[1], false});
        } else if (c->kind() == CoercedInput::Kind::Matrix && !points) {
            const auto& m = c->as_matrix();
            // Only the first row is checked for two columns, which is why the loop below tests the
            // length of each row before reading it.
            if (m.size() >= 3 && m.size() <= 400 && m.front().size() == 2) {
                NamedPoints p{in.name, {}};
                for (const auto& r : m)
                    if (r.size() >= 2) p.rows.push_back({r[0], r[1]});
                points = std::move(p);
            }
        }
    }
    // An edges input rules this figure out altogether, even when suitable vectors or points were
    // found.
    for (const NamedInput& in : ctx.inputs)
        if (const FigureInputSpec* s = input_decl(ctx, in.name); s && s->input_type == "edges") return std::nullopt;

    FigureBody fb;
    if (!points) {
        for (const RunOutput& o : ctx.outputs) {
            // Output arrays of exactly two numbers join the vectors behind the inputs. This
            // happens only when there are no points.
            if (!o.value.is_array() || o.value.items().size() != 2) continue;
            if (auto nums = numbers_from_json(o.value.items())) vectors.push_back({o.symbol, (*nums)[0], (*nums)[1], true});
        }
        // The first output vector sets the unit for the figure. Vectors in another unit are
        // dropped below, because they could not share the axes.
        auto first_out = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_output; });
        if (first_out != vectors.end()) {
            std::string unit;
            for (const RunOutput& o : ctx.outputs)
                if (o.symbol == first_out->name) {
                    unit = o.unit;
                    break;
                }
            // Arrows in the plane add up only for geometric quantities (a position, a
            // velocity, a force) of one physical unit; lists of other numbers are no vectors.
            if (!geometric_unit(unit)) return std::nullopt;
            std::vector<PlaneVector> kept;
            for (const PlaneVector& v : vectors)
                if (same_unit(ctx, unit, v)) kept.push_back(v);
            vectors = std::move(kept);
        }
        // A zero vector has no direction to draw, so it is set aside and only named in the
        // caption.
        std::vector<std::string> zeros;
        std::vector<PlaneVector> nonzero;
        for (const PlaneVector& v : vectors) {
            if (v.x == 0 && v.y == 0)
                zeros.push_back(v.name);
            else
                nonzero.push_back(v);
        }
        // At least two arrows are needed, and one of them must be an answer. Inputs alone are not
        // worth a figure here.
        if (nonzero.size() < 2 ||
            std::none_of(nonzero.begin(), nonzero.end(), [](const PlaneVector& v) { return v.from_output; }))
            return std::nullopt;
        // Cut before the axes are computed, so that a vector left out does not stretch the scale.
        if (nonzero.size() > 5) nonzero.resize(5);
        // Both lists start with 0, which keeps the common starting point of the arrows inside the
        // frame.
        std::vector<double> xs{0}, ys{0};
        for (const PlaneVector& v : nonzero) xs.push_back(v.x), ys.push_back(v.y);
        auto [xa, ya] = equal_scale_axes(xs, ys);
        axes_frame(fb.body, xa, ya, "First entry", "Second entry", ctx.heading);
        std::string ox = fixed1(xa.map(0)), oy = fixed1(ya.map(0));
        static const char* line[] = {"qnp-c", "qnp-c2", "qnp-c3"};
        static const char* dot[] = {"qnp-d", "qnp-d2", "qnp-d3"};
        std::string listed;
        std::vector<std::tuple<std::string, double, double>> tips;
        for (size_t i = 0; i < nonzero.size(); ++i) {
            const PlaneVector& v = nonzero[i];
            double px = xa.map(v.x), py = ya.map(v.y);
            // The style index is the position in the whole list, inputs included. After two input
            // vectors the first answer has i = 2 and gets the third style, while the inputs all
            // share the fourth.
            std::string lc = v.from_output ? line[i % 3] : "qnp-c4", dc = v.from_output ? dot[i % 3] : "qnp-d4";
            std::string pair = "(" + format_sig(v.x, 4) + ", " + format_sig(v.y, 4) + ")";
            fb.body += "<line class=\"" + lc + "\" x1=\"" + ox + "\" y1=\"" + oy + "\" x2=\"" + fixed1(px) + "\" y2=\"" +
                       fixed1(py) + "\"/><circle class=\"" + dc + "\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) +
                       "\" r=\"4.5\"/>";
            tips.push_back({v.name + " " + pair, px, py});
            listed += (i ? ", " : "") + v.name + " = " + pair;
        }
        // The labels by the tips, where they stay inside the box and clear of each other.
        for (const auto& [text, px, py] : tips) {
            std::string label = fit_text(text, class_font("qnp-bt"), 220);
            place_text(fb.body, "qnp-bt", label,
                       {{px + 7, py - 7, "start"}, {px - 7, py - 7, "end"}, {px + 7, py + 17, "start"}, {px - 7, py + 17, "end"}},
                       kPlotArea, {});
        }
        fb.title = "The vectors in the plane";
        fb.caption = "Each vector drawn from the origin: " + listed + " (answers drawn bold).";
        if (!zeros.empty()) {
            std::string z;
            for (size_t i = 0; i < zeros.size(); ++i) z += (i ? ", " : "") + zeros[i];
            fb.caption += " Zero (not drawn): " + z + ".";
        }
        return fb;
    }

    // The points figure.
    size_t n = points->rows.size();
    // The name of the quantity that colours the points, together with one text for each row. An
    // output of matching length is preferred, and an input vector is used only if there is none.
    std::optional<std::pair<std::string, std::vector<std::string>>> labels;
    for (const RunOutput& o : ctx.outputs) {
        // The length must equal the number of drawn points, because entry i colours row i.
        if (!o.value.is_array() || o.value.items().size() != n) continue;
        const auto& items = o.value.items();
        if (!std::all_of(items.begin(), items.end(), [](const Json& j) { return j.is_number() || j.is_string(); })) continue;
        std::vector<std::string> t;
        for (const Json& j : items)
            t.push_back(j.is_string() ? j.text() : (json_finite(j) ? format_sig(*json_finite(j), 4) : std::string("0")));
        labels = std::make_pair(o.symbol, std::move(t));
        break;
    }
    if (!labels)
        for (const NamedInput& in : ctx.inputs) {
            auto c = coerced(ctx, in);
            if (!c || c->kind() != CoercedInput::Kind::Vector || c->as_vector().size() != n) continue;
            std::vector<std::string> t;
            for (double v : c->as_vector()) t.push_back(format_sig(v, 4));
            labels = std::make_pair(in.name, std::move(t));
            break;
        }
    // Further two-column matrices, from the outputs and from the other inputs, drawn as squares
    // over the points.
    std::vector<NamedPoints> squares;
    for (const RunOutput& o : ctx.outputs) {
        auto m = matrix_from_value(o.value);
        if (!m || m->front().size() != 2) continue;
        NamedPoints p{o.symbol, {}};
        for (const auto& r : *m) p.rows.push_back({r[0], r[1]});
        squares.push_back(std::move(p));
    }
    for (const NamedInput& in : ctx.inputs) {
        // This matrix is already drawn as the points.
        if (in.name == points->name) continue;
        auto c = coerced(ctx, in);
        if (!c || c->kind() != CoercedInput::Kind::Matrix) continue;
        const auto& m = c->as_matrix();
        // Inputs with more than 20 rows are not overlaid. As above, only the first row is checked
        // here, and the loop below guards the rest.
        if (m.empty() || m.size() > 20 || m.front().size() != 2) continue;
        NamedPoints p{in.name, {}};
        for (const auto& r : m)
            if (r.size() >= 2) p.rows.push_back({r[0], r[1]});
        squares.push_back(std::move(p));
    }
    // In this branch vectors holds inputs only, since outputs are added only when there are no
    // points. An input vector named w is therefore read as the normal of a line, not as a point.
    std::optional<PlaneVector> w;
    for (const PlaneVector& v : vectors)
        if (v.name == "w") {
            w = v;
            break;
        }
    // The number of the input b, with its unit discarded. Without both w and b no line is drawn
    // and the caption does not mention one.
    std::optional<double> bias;
    if (w)
        for (const NamedInput& in : ctx.inputs)
            if (in.name == "b") {
                if (auto t = figure_value_text(in.value))
                    if (auto nu = split_number_unit(*t)) bias = nu->first;
                break;
            }
    std::vector<PlaneVector> stars;
    for (const PlaneVector& v : vectors)
        if (v.name != "w") stars.push_back(v);

    // The limits cover the points, squares and stars but not the line from w and b. That line can
    // leave the box, which the clip group takes care of.
    std::vector<double> xs, ys;
    for (auto [x, y] : points->rows) xs.push_back(x), ys.push_back(y);
    for (const NamedPoints& p : squares)
        for (auto [x, y] : p.rows) xs.push_back(x), ys.push_back(y);
    for (const PlaneVector& s : stars) xs.push_back(s.x), ys.push_back(s.y);
    // A named pair is used instead of a structured binding because the lambda below captures the
    // axes, and capturing structured bindings is not allowed before C++20.
    const auto axes = equal_scale_axes(xs, ys);
    const PlotAxis &xa = axes.first, &ya = axes.second;
    axes_frame(fb.body, xa, ya, "First column", "Second column", ctx.heading);
    fb.body += clip_open();
    if (w && bias) {
        double wx = w->x, wy = w->y, b = *bias;
        auto line = [&](double x1, double y1, double x2, double y2) {
            fb.body += "<line class=\"qnp-c4\" stroke-dasharray=\"6 4\" x1=\"" + fixed1(xa.map(x1)) + "\" y1=\"" +
                       fixed1(ya.map(y1)) + "\" x2=\"" + fixed1(xa.map(x2)) + "\" y2=\"" + fixed1(ya.map(y2)) + "\"/>";
        };
        // Solves w.x + b = 0 for y at both ends of the x axis. With w = (1, 2) and b = -4 the line
        // passes through (0, 2) and (4, 0). When wy is practically zero the line is vertical at x
        // = -b / wx, and when both are, nothing is drawn.
        if (std::fabs(wy) > 1e-300)
            line(xa.min, -(wx * xa.min + b) / wy, xa.max, -(wx * xa.max + b) / wy);
        else if (std::fabs(wx) > 1e-300)
            line(-b / wx, ya.min, -b / wx, ya.max);
    }
    static const char* dot[] = {"qnp-d", "qnp-d2", "qnp-d3", "qnp-d4"};
    std::vector<std::string> distinct;
    for (size_t i = 0; i < n; ++i) {
        size_t k = 0;
        if (labels) {
            // The conditional mixes an element with a temporary, so it yields a new string, and
            // binding it to the const reference keeps that string alive for this pass.
            const std::string& t = i < labels->second.size() ? labels->second[i] : std::string();
            auto it = std::find(distinct.begin(), distinct.end(), t);
            if (it == distinct.end()) {
                distinct.push_back(t);
                it = distinct.end() - 1;
            }
            // The colour is the rank of first appearance: the labels 1, 0, 1 give 0, 1, 0. Without
            // labels k stays 0 and all points look alike.
            k = static_cast<size_t>(it - distinct.begin());
        }
        fb.body += std::string("<circle class=\"") + dot[k % 4] + "\" cx=\"" + fixed1(xa.map(points->rows[i].first)) +
                   "\" cy=\"" + fixed1(ya.map(points->rows[i].second)) + "\" r=\"5\"/>";
    }
    // At most 40 squares are drawn per matrix. Taking off 6 centres the 12 pixel square on its
    // point.
    for (const NamedPoints& p : squares)
        for (size_t i = 0; i < p.rows.size() && i < 40; ++i)
            fb.body += "<rect class=\"qnp-k\" x=\"" + fixed1(xa.map(p.rows[i].first) - 6) + "\" y=\"" +
                       fixed1(ya.map(p.rows[i].second) - 6) + "\" width=\"12\" height=\"12\"/>";
    for (const PlaneVector& s : stars) {
        double px = xa.map(s.x), py = ya.map(s.y);
        // One closed stroke through five corners, starting at the top and crossing itself, which
        // makes a five-pointed star about the point.
        fb.body += "<path class=\"qnp-m\" d=\"M" + fixed1(px) + "," + fixed1(py - 9) + " L" + fixed1(px + 8) + "," +
                   fixed1(py + 6) + " L" + fixed1(px - 8) + "," + fixed1(py - 3) + " L" + fixed1(px + 8) + "," +
                   fixed1(py - 3) + " L" + fixed1(px - 8) + "," + fixed1(py + 6) + " Z\"/>";
    }
    // Closes the group opened by clip_open. It has to come before the legend, which would
    // otherwise be clipped as well.
    fb.body += "</g>";
    // There are four dot styles, so with more than four distinct labels the colours repeat and a
    // legend would be ambiguous. The limit also keeps dot[k] in range.
    if (labels && distinct.size() <= 4) {
        std::vector<LegendEntry> le;
        for (size_t k = 0; k < distinct.size(); ++k) le.push_back({labels->first + " " + distinct[k], dot[k]});
        legend_row(fb.body, le);
    }
    fb.title = "The points of " + points->name + " in the plane";
    fb.caption = "The " + std::to_string(n) + " rows of " + points->name + " as points (first column across, second up)" +
                 (labels ? ", coloured by " + labels->first : std::string()) + ".";
    for (const NamedPoints& p : squares)
        fb.caption += " Squares: " + p.name + " (" + std::to_string(p.rows.size()) + " points).";
    for (const PlaneVector& s : stars)
        fb.caption += " Star: " + s.name + " = (" + format_sig(s.x, 4) + ", " + format_sig(s.y, 4) + ").";
    if (w && bias) fb.caption += " Line: where w.x + b = 0.";
    return fb;
}

// Marks the roots at the entered inputs and, if an axis is given, traces them over a sweep that
// spends evaluations from b. A null axis leaves just the markers.
std::optional<FigureBody> complex_roots_figure(EvalBudget& b, const FigureContext& ctx, const SweepAxis* axis) {
    std::vector<std::string> roots;
    // At most four roots are taken, which matches the four line styles in cls below. An output
    // qualifies when it is an object with both re and im.
    for (const RunOutput& o : ctx.outputs)
        if (roots.size() < 4 && o.value.is_object() && o.value.find("re") && o.value.find("im")) roots.push_back(o.symbol);
    if (roots.empty()) return std::nullopt;
    // Reads a root by symbol, so it serves the entered outputs and those of each sample alike. A
    // missing symbol gives nothing.
    auto read_root = [](const std::vector<RunOutput>& outs, const std::string& sym) -> std::optional<std::pair<double, double>> {
        for (const RunOutput& o : outs)
            if (o.symbol == sym) return complex_from_json(o.value);
        return std::nullopt;
    };
    std::vector<std::pair<std::string, std::pair<double, double>>> entered;
    for (const std::string& r : roots)
        if (auto c = read_root(ctx.outputs, r)) entered.push_back({r, *c});
    // The unit circle is drawn when an output is called radius or has that word in its meaning.
    bool circle = false;
    for (const RunOutput& o : ctx.outputs)
        circle |= o.meaning.find("radius") != std::string::npos || o.symbol == "radius";

    std::vector<std::vector<std::pair<double, double>>> traces(roots.size());
    if (axis) {
        // Takes 30 percent of the remaining evaluations, but up to 9 if the budget is small, and
        // keeps the result between 2 and 31. With 20 left it asks for 9 samples, with 50 for 15,
        // and with 200 for 31.
        uint64_t r = remaining_evaluations(b);
        size_t n = static_cast<size_t>(
            std::min<uint64_t>(31, std::max<uint64_t>(2, std::max<uint64_t>(std::min<uint64_t>(r, 9), (r * 3) / 10))));
        std::vector<double> values = sample_grid(*axis, n);
        std::vector<std::pair<double, std::vector<std::optional<std::pair<double, double>>>>> samples;
        for (size_t i : bisection_order(values.size())) {
            // The sweep stops quietly when the budget is spent, and the samples gathered so far
            // are still drawn.
            if (budget_would_refuse(b)) break;
            auto run = evaluate_budgeted(b, sample_inputs(ctx.inputs, *axis, values[i]));
            // A failed evaluation is left out, so the trace joins its neighbours directly.
            if (!run) continue;
            auto outs = collect_outputs(*b.model, b.key, *run);
            std::vector<std::optional<std::pair<double, double>>> pts;
            for (const std::string& s : roots) pts.push_back(read_root(outs, s));
            samples.push_back({values[i], std::move(pts)});
        }
        // The samples were taken in the order given by bisection_order. They must be sorted by
        // axis value before they are joined, or the path would jump back and forth.
        std::stable_sort(samples.begin(), samples.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
        for (const auto& s : samples)
            for (size_t j = 0; j < roots.size(); ++j)
                if (s.second[j]) traces[j].push_back(*s.second[j]);
    }
    // The origin is always included in the limits.
    std::vector<double> xs{0}, ys{0};
    for (const auto& t : traces)
        for (auto [re, im] : t) xs.push_back(re), ys.push_back(im);
    for (const auto& e : entered) xs.push_back(e.second.first), ys.push_back(e.second.second);
    // Adding -1 and 1 both ways makes room for the whole unit circle.
    if (circle) {
        xs.insert(xs.end(), {-1.0, 1.0});
        ys.insert(ys.end(), {-1.0, 1.0});
    }
    auto [xa, ya] = equal_scale_axes(xs, ys);
    FigureBody fb;
    axes_frame(fb.body, xa, ya, "Real part", "Imaginary part", ctx.heading);
    fb.body += clip_open();
    // The radius is the pixel length of one unit along x. It is right for both directions only
    // because the axes have equal scales.
    if (circle)
        fb.body += "<circle class=\"qnp-c4\" stroke-dasharray=\"5 4\" cx=\"" + fixed1(xa.map(0)) + "\" cy=\"" +
                   fixed1(ya.map(0)) + "\" r=\"" + fixed1(std::fabs(xa.map(1) - xa.map(0))) + "\"/>";
    static const char* cls[] = {"qnp-c", "qnp-c2", "qnp-c3", "qnp-c4"};
    for (size_t j = 0; j < traces.size(); ++j) {
        std::vector<PlotPoint> pts;
        for (auto [re, im] : traces[j]) pts.push_back({true, re, im});
        std::string d = path_data(pts, xa, ya);
        if (!d.empty()) fb.body += std::string("<path class=\"") + cls[j] + "\" d=\"" + d + "\"/>";
    }
    fb.body += "</g>";
    std::string listed;
    for (size_t i = 0; i < entered.size(); ++i) {
        double px = xa.map(entered[i].second.first), py = ya.map(entered[i].second.second);
        std::string label = entered[i].first + " = " + complex_text(entered[i].second.first, entered[i].second.second);
        fb.body += "<circle class=\"qnp-m\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) + "\" r=\"6\"/>";
        // Shifts each label by 16 pixels more than the one before, giving -8, 8, 24 and 40, so
        // that the labels of roots lying close together do not start at the same height.
        double dy = 16 * static_cast<double>(i) - 8;
        place_text(fb.body, "qnp-mt", fit_text(label, class_font("qnp-mt"), 300),
                   {{px + 9, py + dy, "start"}, {px - 9, py + dy, "end"}, {px + 9, py + dy + 24, "start"},
                    {px - 9, py + dy + 24, "end"}},
                   kPlotArea, {});
        listed += (i ? ", " : "") + label;
    }
    fb.title = axis ? "The roots in the complex plane as " + axis_name(*axis) + " varies" : "The roots in the complex plane";
    fb.caption = "Your inputs give " + listed + ".";
    if (axis) {
        auto [lo, hi] = sweep_span(*axis);
        fb.caption += " The lines trace each root as " + axis_name(*axis) + " runs from " + format_sig(lo, 4) + " to " +
                      format_sig(hi, 4) + " (the other inputs as entered).";
    }
    if (circle) fb.caption += " Dashed: the unit circle.";
    return fb;
}

}  // namespace qn
