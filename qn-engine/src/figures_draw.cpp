// SVG drawing: axes, ticks, paths, legends, line plots, bar charts, documents.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figures.h"
#include "num.h"

namespace qn {

namespace {

const char* kDotClass[] = {"qnp-d", "qnp-d2", "qnp-d3", "qnp-d4"};
const char* kCurveClass[] = {"qnp-c", "qnp-c2", "qnp-c3", "qnp-c4"};
const char* kBarClass[] = {"qnp-b", "qnp-b2", "qnp-b3", "qnp-b4"};
const char* kBandClass[] = {"qnp-s", "qnp-s2", "qnp-s3", "qnp-s4"};

std::string label_text(double v) {
    return xml_escape(format_sig(v, 4));
}

}  // namespace

std::string fixed1(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

double PlotAxis::map(double v) const {
    double t = log ? (std::log10(v) - std::log10(min)) / (std::log10(max) - std::log10(min))
                   : (v - min) / (max - min);
    return pixel_start + t * (pixel_end - pixel_start);
}

std::vector<double> nice_ticks(const PlotAxis& a) {
    std::vector<double> out;
    if (!a.log) {
        double span = a.max - a.min;
        if (!(span > 0) || !std::isfinite(span)) return {a.min};
        double raw = span / 5;
        double mag = std::pow(10.0, std::floor(std::log10(raw)));
        double r = raw / mag;
        double f = r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10;
        double step = mag * f;
        double eps = 1e-9 * step;
        double end = a.max + eps;
        double t = std::ceil(a.min / step) * step;
        while (t <= end && out.size() < 12) {
            out.push_back(std::fabs(t) < eps ? 0.0 : t);
            t += step;
        }
        return out;
    }
    auto sat32 = [](double v) -> int64_t {
        if (std::isnan(v)) return 0;
        return static_cast<int64_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    int64_t lo = sat32(std::ceil(std::log10(a.min))), hi = sat32(std::floor(std::log10(a.max)));
    int64_t decades = hi - lo + 1;
    if (decades < 2) decades = 1;
    int64_t step = std::max<int64_t>(1, (decades + 5) / 6);
    if (hi < lo) return {std::sqrt(a.max / a.min) * a.min};
    for (int64_t e = lo; e <= hi; e += step) out.push_back(std::pow(10.0, static_cast<double>(e)));
    return out;
}

void plot_note(std::string& out, std::string_view note) {
    if (note.empty()) return;
    out += "<text class=\"qnp-mt\" x=\"96\" y=\"20\">" + xml_escape(note) + "</text>";
}

void axes_frame(std::string& out, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
                std::string_view x_title, std::string_view y_title, std::string_view note) {
    if (x) {
        for (double v : nice_ticks(*x)) {
            std::string p = fixed1(x->map(v));
            out += "<line class=\"qnp-g\" x1=\"" + p + "\" y1=\"44\" x2=\"" + p + "\" y2=\"278\"/>";
            out += "<text class=\"qnp-t\" x=\"" + p + "\" y=\"298\" text-anchor=\"middle\">" + label_text(v) + "</text>";
        }
    }
    if (y) {
        for (double v : nice_ticks(*y)) {
            double p = y->map(v);
            out += "<line class=\"qnp-g\" x1=\"96\" y1=\"" + fixed1(p) + "\" x2=\"504\" y2=\"" + fixed1(p) + "\"/>";
            out += "<text class=\"qnp-t\" x=\"90\" y=\"" + fixed1(p + 5) + "\" text-anchor=\"end\">" + label_text(v) +
                   "</text>";
        }
    }
    out += "<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    if (!x_title.empty())
        out += "<text class=\"qnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" +
               xml_escape(truncate_label(x_title, 62)) + "</text>";
    if (!y_title.empty())
        out += "<text class=\"qnp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">" +
               xml_escape(truncate_label(y_title, 34)) + "</text>";
    plot_note(out, note);
}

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
        if (letter == 'L' && any && last_y * p.y < 0 && std::fabs(py - last_py) > 140.4) letter = 'M';
        out += letter;
        out += fixed1(px) + "," + fixed1(py) + " ";
        prev_drawable = true;
        any = true;
        last_y = p.y;
        last_py = py;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void legend_row(std::string& out, const std::vector<LegendEntry>& entries) {
    std::vector<const LegendEntry*> drawn;
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].label.empty()) continue;
        if (drawn.size() == 4) break;
        drawn.push_back(&entries[i]);
    }
    double right = 504;
    for (const LegendEntry* e : drawn) {
        std::string label = truncate_label(e->label, 22);
        double x = right - (7.0 * static_cast<double>(char_count(label)) + 22);
        right = x;
        out += "<rect class=\"" + e->cls + "\" x=\"" + fixed1(x) + "\" y=\"28\" width=\"12\" height=\"10\"/>";
        out += "<text class=\"qnp-lt\" x=\"" + fixed1(x + 16) + "\" y=\"37\">" + xml_escape(label) + "</text>";
    }
}

void line_plot(std::string& out, const std::vector<PlotSeries>& series, const std::vector<BandSample>& bands,
               double x_min, double x_max, std::string_view x_title, std::string_view y_title,
               const Marker& marker, std::string_view marker_label, std::string_view note, bool discrete,
               bool log_x) {
    double xmin_in = x_min, xmax_in = x_max;
    bool xlog = log_x && x_min > 0 && x_max > x_min;
    if (xlog) {
        if (discrete) {
            x_min /= 1.3;
            x_max *= 1.3;
        }
    } else {
        if (x_min >= x_max || !std::isfinite(x_max - x_min)) {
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
    if (marker.shown) ys.push_back(marker.y);
    std::optional<PlotAxis> ya;
    if (!ys.empty()) {
        double lo = INFINITY, hi = -INFINITY;
        for (double v : ys)
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        if (lo > 0 && hi / lo > 1000) {
            ya = PlotAxis{lo / 1.3, hi * 1.3, 278, 44, true};
        } else {
            if (ys.size() >= 10) {
                std::vector<double> s = ys;
                std::sort(s.begin(), s.end());
                size_t n = s.size();
                double p10 = s[n / 10], p90 = s[(9 * n) / 10];
                if (p90 > p10 && hi - lo > 8 * (p90 - p10)) {
                    double d = p90 - p10;
                    lo = std::max(lo, p10 - d);
                    hi = std::min(hi, p90 + d);
                    if (marker.shown) {
                        lo = std::min(lo, marker.y);
                        hi = std::max(hi, marker.y);
                    }
                }
            }
            if (lo >= hi || !std::isfinite(hi - lo)) {
                double w = lo == 0 ? 1 : 0.1 * std::fabs(lo);
                lo -= w;
                hi += w;
            }
            double m = 0.06 * (hi - lo);
            ya = PlotAxis{lo - m, hi + m, 278, 44, false};
        }
    }

    if (!bands.empty()) {
        std::vector<std::string> distinct;
        size_t i = 0;
        while (i < bands.size()) {
            if (!bands[i].label) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j + 1 < bands.size() && bands[j + 1].label == bands[i].label) ++j;
            auto it = std::find(distinct.begin(), distinct.end(), *bands[i].label);
            size_t k = static_cast<size_t>(it - distinct.begin());
            if (it == distinct.end()) distinct.push_back(*bands[i].label);
            double left = i == 0 ? bands[0].x : (bands[i - 1].x + bands[i].x) / 2;
            double right = j + 1 < bands.size() ? (bands[j].x + bands[j + 1].x) / 2 : bands[j].x;
            double l = std::max(xa.map(left), 96.0), r = std::min(xa.map(right), 504.0);
            if (l < r)
                out += std::string("<rect class=\"") + kBandClass[k % 4] + "\" x=\"" + fixed1(l) +
                       "\" y=\"44\" width=\"" + fixed1(r - l) + "\" height=\"234\"/>";
            i = j + 1;
        }
        size_t m = std::min<size_t>(4, distinct.size());
        for (size_t r = 0; r < m; ++r) {
            double y = 270.0 - 16.0 * static_cast<double>(m - 1) + 16.0 * static_cast<double>(r);
            out += std::string("<rect class=\"") + kBandClass[r] + "\" x=\"104\" y=\"" + fixed1(y - 9) +
                   "\" width=\"12\" height=\"10\"/>";
            out += "<text class=\"qnp-lt\" x=\"120\" y=\"" + fixed1(y) + "\">" +
                   xml_escape(truncate_label(distinct[r], 40)) + "</text>";
        }
    }
    axes_frame(out, xa, ya, x_title, y_title, note);
    if (!ya) return;
    out += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>";
    out += "<g clip-path=\"url(#CLIPID)\">";
    for (size_t i = 0; i < series.size(); ++i) {
        const PlotSeries& s = series[i];
        std::string d = path_data(s.points, xa, *ya);
        if (!d.empty()) out += std::string("<path class=\"") + kCurveClass[i % 4] + "\" d=\"" + d + "\"/>";
        size_t present = static_cast<size_t>(std::count_if(s.points.begin(), s.points.end(),
                                                            [](const PlotPoint& p) { return p.defined; }));
        if (discrete || present < 13) {
            size_t drawn = 0;
            for (const PlotPoint& p : s.points) {
                if (!p.defined) continue;
                if (drawn++ >= 64) break;
                if (ya->log && !(p.y > 0)) continue;
                out += std::string("<circle class=\"") + kDotClass[i % 4] + "\" cx=\"" + fixed1(xa.map(p.x)) +
                       "\" cy=\"" + fixed1(ya->map(p.y)) + "\" r=\"3\"/>";
            }
        }
    }
    out += "</g>";
    if (series.size() >= 2) {
        std::vector<LegendEntry> le;
        for (size_t i = 0; i < series.size(); ++i) le.push_back({series[i].name, kBarClass[i % 4]});
        legend_row(out, le);
    }
    if (marker.shown) {
        double px = xa.map(marker.x), py = ya->map(marker.y);
        std::string label = truncate_label(marker_label, 40);
        double w = 9.0 * static_cast<double>(char_count(label));
        double tx = px + 10;
        const char* anchor = "start";
        if (tx + w > 504) {
            tx = px - 10;
            anchor = "end";
            if (tx - w < 96) {
                anchor = "middle";
                tx = std::clamp(300.0, 96 + w / 2, 504 - w / 2);
            }
        }
        double ty = py < 74 ? py + 22 : py - 10;
        out += "<circle class=\"qnp-m\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) + "\" r=\"6\"/>";
        out += "<text class=\"qnp-mt\" x=\"" + fixed1(tx) + "\" y=\"" + fixed1(ty) + "\" text-anchor=\"" + anchor +
               "\">" + xml_escape(label) + "</text>";
    }
}

void bar_chart(std::string& out, const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
               const std::vector<size_t>& highlighted, std::string_view x_title, std::string_view y_title,
               std::string_view note) {
    std::vector<double> vals;
    for (const BarSeries& s : series)
        for (const auto& v : s.values)
            if (v) vals.push_back(*v);
    if (categories.empty() || vals.empty()) return;
    double mn = INFINITY, mx = -INFINITY;
    for (double v : vals)
        if (!std::isnan(v)) {
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    PlotAxis ya;
    if (mn > 0 && mx / mn > 10000) {
        ya = PlotAxis{mn / 1.3, mx * 1.3, 278, 44, true};
    } else {
        double lo = std::min(mn, 0.0), hi = std::max(mx, 0.0);
        if (hi <= lo || !std::isfinite(hi - lo)) {
            double w = lo == 0 ? 1 : 0.1 * std::fabs(lo);
            lo -= w;
            hi += w;
        }
        double m = 0.06 * (hi - lo);
        ya = PlotAxis{lo - m, hi + m, 278, 44, false};
    }
    axes_frame(out, std::nullopt, ya, x_title, y_title, note);
    size_t n = categories.size();
    size_t s = std::max<size_t>(series.size(), 1);
    double slot = 408.0 / static_cast<double>(n);
    double bw = std::min(0.78 * slot / static_cast<double>(s), 60.0);
    double base = ya.log ? 278 : ya.map(0);
    size_t step = std::max<size_t>((n + 13) / 14, 1);
    size_t cut = n < 9 ? 12 : 6;
    bool single_hl = series.size() == 1 && !highlighted.empty();
    for (size_t i = 0; i < n; ++i) {
        double cx = (static_cast<double>(i) + 0.5) * slot + 96;
        for (size_t k = 0; k < series.size(); ++k) {
            if (i >= series[k].values.size() || !series[k].values[i]) continue;
            double v = *series[k].values[i];
            if (ya.log && !(v > 0)) continue;
            double x = cx - static_cast<double>(s) * bw / 2 + static_cast<double>(k) * bw;
            double py = ya.map(v);
            double top = std::min(py, base);
            double h = std::max(std::fabs(base - py), 0.5);
            double w = std::max(bw - 1, 1.0);
            std::string cls = single_hl ? (std::find(highlighted.begin(), highlighted.end(), i) != highlighted.end()
                                               ? "qnp-b"
                                               : "qnp-b4")
                                        : kBarClass[k % 4];
            out += "<rect class=\"" + cls + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(top) + "\" width=\"" +
                   fixed1(w) + "\" height=\"" + fixed1(h) + "\"/>";
            if (s * n <= 16) {
                double ty = (ya.log || v >= 0) ? std::max(top - 4, 55.0) : std::max(top + h + 13, 55.0);
                out += "<text class=\"qnp-bt\" x=\"" + fixed1(x + bw / 2) + "\" y=\"" + fixed1(ty) +
                       "\" text-anchor=\"middle\">" + label_text(v) + "</text>";
            }
        }
        if (i % step == 0)
            out += "<text class=\"qnp-t\" x=\"" + fixed1(cx) + "\" y=\"298\" text-anchor=\"middle\">" +
                   xml_escape(truncate_label(categories[i], cut)) + "</text>";
    }
    if (series.size() >= 2) {
        std::vector<LegendEntry> le;
        for (size_t k = 0; k < series.size(); ++k) le.push_back({series[k].name, kBarClass[k % 4]});
        legend_row(out, le);
    }
}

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
        ".qnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";
    return sheet;
}

void svg_document(std::string_view note, std::string_view slug_stem, std::vector<Figure>& list,
                  std::optional<FigureBody> body) {
    if (!body) return;
    std::string caption = body->caption + std::string(note);
    if (list.size() >= 4) return;
    std::string n = std::to_string(list.size() + 1);
    std::string id = "qnr-" + std::string(slug_stem) + "-" + n;
    std::string slug = std::string(slug_stem) + "-live-" + n;
    std::string inner = body->body;
    const std::string clip = id + "-k";
    for (size_t p = inner.find("CLIPID"); p != std::string::npos; p = inner.find("CLIPID", p + clip.size()))
        inner.replace(p, 6, clip);
    std::string doc;
    doc.reserve(inner.size() + 2000);
    doc += "<svg class=\"qnp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"" + id +
           "-t\" aria-describedby=\"" + id +
           "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" "
           "width=\"520\" height=\"340\">";
    doc += "<style>" + figure_style_sheet() + "</style>";
    doc += "<title id=\"" + id + "-t\">" + xml_escape(body->title) + "</title>";
    doc += "<desc id=\"" + id + "-d\">" + xml_escape(caption) + "</desc>";
    doc += inner;
    doc += "</svg>";
    list.push_back(Figure{std::move(slug), std::move(body->title), std::move(doc), std::move(caption)});
}

}  // namespace qn
