// The network figure: a graph given as an edges input (or computed as an edge
// list), nodes on a circle or at given coordinates.
#include <algorithm>
#include <cmath>

#include "coerce.h"
#include "figures.h"
#include "num.h"

namespace qn {

namespace {

// One drawn connection, holding node names rather than indices. Edges computed by the program
// carry no weight, so weight stays empty for them even when an entry has a third element.
struct Edge {
    std::string from, to;
    std::optional<double> weight;
};

// Strips ASCII blanks from both ends. A text of blanks only gives an empty string, which
// split_tokens drops.
std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(a, e - a + 1));
}

// The decimal text of an integer JSON number.
std::optional<std::string> integer_text(const Json& j) {
    auto d = json_finite(j);
    // The bound of 9e15 lies below 2^53, so every accepted value is an exact integer and fits the
    // int64_t cast. 5.0 becomes "5", while 2.5 gives nothing.
    if (!d || *d != std::trunc(*d) || std::fabs(*d) > 9e15) return std::nullopt;
    return std::to_string(static_cast<int64_t>(*d));
}

// Brings an output entry into the form of a node name, so that the number 3 matches the node "3".
// Strings pass unchanged, and a number that is not whole gives nothing.
std::optional<std::string> entry_text(const Json& j) {
    if (j.is_string()) return j.text();
    return integer_text(j);
}

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Reads a node name as a zero-based matrix row. An optional plus sign and leading zeros are
// accepted, so "+3" and "03" both mean row 3, while "-1", "a" and any index at or past the row
// count give nothing.
std::optional<size_t> node_index(const std::string& name, size_t rows) {
    std::string_view d = name;
    if (!d.empty() && d[0] == '+') d.remove_prefix(1);
    // At most 18 digits always fit the 64-bit result of std::stoull, so the conversion below
    // cannot throw for overflow. The length is taken after the plus sign is gone.
    if (d.empty() || d.size() > 18) return std::nullopt;
    for (char c : d)
        if (c < '0' || c > '9') return std::nullopt;
    size_t k = std::stoull(std::string(d));
    if (k >= rows) return std::nullopt;
    return k;
}

// Opens up a range that has collapsed, because the callers divide by hi - lo. With lo = hi = 50 it
// becomes 45 to 55, and with both at 0 it becomes -1 to 1.
void widen(double& lo, double& hi) {
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        double w = lo == 0 ? 1 : 0.1 * std::fabs(lo);
        lo -= w;
        hi += w;
    }
}

}  // namespace

std::vector<std::string> split_tokens(std::string_view text) {
    std::vector<std::string> out;
    size_t a = 0;
    // The index runs one past the end so that the last token is flushed like the others. "a, b;c"
    // gives a, b and c, since the empty piece between the comma and the blank is dropped. Tabs and
    // newlines are trimmed at the ends of a token but do not split it.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == ',' || text[i] == ';' || text[i] == ' ') {
            std::string t = trim(text.substr(a, i - a));
            if (!t.empty()) out.push_back(std::move(t));
            a = i + 1;
        }
    return out;
}

std::optional<FigureBody> network_figure(const FigureContext& ctx) {
    std::vector<Edge> edges;
    std::string source;
    bool from_input = false;
    // The first edges input that coerces successfully decides, and later ones are not looked at.
    // If it holds no edges, the search goes on in the outputs below.
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* s = input_decl(ctx, in.name);
        if (!s || s->input_type != "edges" || !s->decl) continue;
        Coerced c = coerce_input(*s->decl, in.value);
        if (!c.ok() || c.value().kind() != CoercedInput::Kind::Edges) continue;
        for (const CoercedEdge& e : c.value().as_edges()) edges.push_back({e.from, e.to, e.weight});
        if (!edges.empty()) {
            source = in.name;
            from_input = true;
        }
        break;
    }
    if (edges.empty()) {
        for (const RunOutput& o : ctx.outputs) {
            // An output counts as an edge list when its symbol contains "edge" and its value is an
            // array.
            if (o.symbol.find("edge") == std::string::npos || !o.value.is_array()) continue;
            const auto& items = o.value.items();
            for (size_t i = 0; i < items.size() && i < 60; ++i) {
                const Json& e = items[i];
                // One entry that is not an array of at least two elements abandons the whole
                // figure, so a plain list of numbers under such a symbol is not drawn as a graph.
                if (!e.is_array() || e.items().size() < 2) return std::nullopt;
                // Strings are taken without quotes and other values as their JSON text, so the
                // endpoints 1 and "1" name the same node.
                auto name = [](const Json& j) { return j.is_string() ? j.text() : json_write(j); };
                edges.push_back({name(e.items()[0]), name(e.items()[1]), std::nullopt});
            }
            source = o.symbol;
        }
    }
    if (edges.empty() || edges.size() > 60) return std::nullopt;
    // Names in order of first appearance: the edges 2-5 and 5-1 give 2, 5, 1. This order is the
    // index shared by pos, idx and values, so it must not change after this point.
    std::vector<std::string> nodes;
    for (const Edge& e : edges)
        for (const std::string* n : {&e.from, &e.to})
            if (!contains(nodes, *n)) nodes.push_back(*n);
    if (nodes.size() > 32) return std::nullopt;
    size_t N = nodes.size();

    // Coordinates from a matrix input whose rows the node names index.
    std::vector<std::pair<double, double>> pos(N);
    bool placed = false;
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* s = input_decl(ctx, in.name);
        if (!s || s->input_type != "matrix" || !s->decl) continue;
        Coerced c = coerce_input(*s->decl, in.value);
        if (!c.ok() || c.value().kind() != CoercedInput::Kind::Matrix) continue;
        const auto& rows = c.value().as_matrix();
        // Each row must have exactly two columns, because the code below reads entries 0 and 1
        // without checking again.
        if (rows.empty() || std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.size() != 2; })) continue;
        std::vector<size_t> idx;
        for (const std::string& n : nodes)
            if (auto k = node_index(n, rows.size())) idx.push_back(*k);
        // A single name that is not a valid row leaves idx short, and the matrix is passed over.
        // From here on idx[i] is the row of nodes[i].
        if (idx.size() != N) continue;
        double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
        for (size_t k : idx) {
            double x = rows[k][0], y = rows[k][1];
            // NaN coordinates are kept out of the limits, so one undefined entry does not spoil
            // the scale for the other nodes.
            if (!std::isnan(x)) xmin = std::min(xmin, x), xmax = std::max(xmax, x);
            if (!std::isnan(y)) ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        }
        double sp = std::max({xmax - xmin, ymax - ymin, 1e-300});
        // The plot box is 408 by 234 pixels, and the half-width is stretched by that ratio so that
        // one unit has the same length both ways. A spread of 10 gives h = 5.8 and hx of about
        // 10.11, which is about 20.17 pixels per unit on either axis. The factor 0.58 leaves a
        // margin around the outermost nodes.
        double h = 0.58 * sp, hx = h * 408 / 234;
        double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
        double xlo = cx - hx, xhi = cx + hx, ylo = cy - h, yhi = cy + h;
        // Needed when all nodes share one point: at x = 5 the tiny spread vanishes in rounding,
        // both limits become 5, and widen turns them into 4.5 and 5.5 before the division below.
        widen(xlo, xhi);
        widen(ylo, yhi);
        // Maps x onto pixels 96 to 504 and y onto 278 down to 44. The y term is subtracted because
        // SVG coordinates grow downwards.
        for (size_t i = 0; i < N; ++i)
            pos[i] = {96 + 408 * (rows[idx[i]][0] - xlo) / (xhi - xlo), 278 - 234 * (rows[idx[i]][1] - ylo) / (yhi - ylo)};
        placed = true;
        break;
    }
    if (!placed)
        for (size_t i = 0; i < N; ++i) {
            // The quarter turn taken off puts the first node at the top, and the rest follow
            // clockwise on the screen. With four nodes, the first lands at (300, 56) and the
            // second at (436.25, 165).
            double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(N) - M_PI / 2;
            pos[i] = {300 + 136.25 * std::cos(a), 165 + 109 * std::sin(a)};
        }

    // Filled nodes and node values from the outputs.
    std::vector<std::string> filled, ringed, values;
    std::string values_symbol;
    for (const RunOutput& o : ctx.outputs) {
        if (o.value.is_string() || o.value.is_number()) {
            auto t = entry_text(o.value);
            bool named = false;
            // A lone value fills a node only if its symbol contains one of these words. Otherwise
            // an output that merely counts something, say 3, would mark node 3.
            for (const char* w : {"best", "most", "node", "nearest", "farthest"})
                named |= o.symbol.find(w) != std::string::npos;
            if (t && named && contains(nodes, *t) && !contains(filled, *t)) filled.push_back(*t);
        } else if (o.value.is_array() && !o.value.items().empty() && o.value.items().size() <= 64) {
            const auto& items = o.value.items();
            std::vector<std::optional<std::string>> texts;
            for (const Json& j : items) texts.push_back(entry_text(j));
            // True when each entry is the name of a node. It separates a selection of nodes from a
            // list of measurements, which matters where nodes are named by numbers.
            bool all_names = std::all_of(texts.begin(), texts.end(), [&](const auto& t) { return t && contains(nodes, *t); });
            auto nums = numbers_from_json(items);
            // One number per node is shown under the nodes, in the order of the nodes list, and
            // the first such output wins. If all N entries are also node names, the list is
            // ambiguous and neither branch uses it.
            if (items.size() == N && nums && values.empty() && !all_names) {
                values_symbol = o.symbol;
                for (double v : *nums) values.push_back(format_sig(v, 3));
            } else if (all_names && items.size() < N) {
                for (const auto& t : texts)
                    if (!contains(filled, *t)) filled.push_back(*t);
            }
        }
    }
    // Ringed nodes from the other inputs.
    for (const NamedInput& in : ctx.inputs) {
        // The edge list itself names the nodes, so it must not ring them.
        if (in.name == source) continue;
        const FigureInputSpec* s = input_decl(ctx, in.name);
        if (!s) continue;
        auto text = figure_value_text(in.value);
        std::vector<std::string> tokens;
        if (s->input_type == "text" || s->input_type == "integer" || s->input_type == "vector") {
            if (text) tokens = split_tokens(*text);
        } else if (s->input_type == "number") {
            if (text) tokens.push_back(trim(*text));
        }
        // An input that has as many tokens as there are nodes, or more, singles nothing out and is
        // skipped.
        if (tokens.empty() || tokens.size() >= N) continue;
        // All tokens must be node names. One foreign token rejects the input as a whole, so no
        // partial match is ringed.
        if (!std::all_of(tokens.begin(), tokens.end(), [&](const std::string& t) { return contains(nodes, t); })) continue;
        for (const std::string& t : tokens)
            if (!contains(ringed, t)) ringed.push_back(t);
    }

    FigureBody fb;
    plot_note(fb.body, ctx.heading);
    bool weighted = false;
    // The lookup always succeeds, because nodes was built from the ends of these same edges.
    // Calling it with any other name could index past the end of pos.
    auto at = [&](const std::string& n) { return pos[static_cast<size_t>(std::find(nodes.begin(), nodes.end(), n) - nodes.begin())]; };
    // Edges are written before the nodes, since SVG paints in document order and the discs then
    // cover the line ends.
    for (const Edge& e : edges) {
        auto [x1, y1] = at(e.from);
        auto [x2, y2] = at(e.to);
        fb.body += "<line class=\"qnp-k\" x1=\"" + fixed1(x1) + "\" y1=\"" + fixed1(y1) + "\" x2=\"" + fixed1(x2) +
                   "\" y2=\"" + fixed1(y2) + "\"/>";
        if (e.weight) weighted = true;
        // With more than 30 edges the weights are left out. The caption tests the same limit, so
        // both must change together.
        if (edges.size() <= 30 && e.weight)
            fb.body += "<text class=\"qnp-vt\" x=\"" + fixed1((x1 + x2) / 2 + 4) + "\" y=\"" + fixed1((y1 + y2) / 2 - 4) +
                       "\" text-anchor=\"middle\">" + xml_escape(format_sig(*e.weight, 4)) + "</text>";
    }
    // Must agree with the literal radii "13" and "9" written below, because the ring and the value
    // text are placed relative to R.
    double R = N <= 16 ? 13 : 9;
    for (size_t i = 0; i < N; ++i) {
        auto [x, y] = pos[i];
        if (contains(ringed, nodes[i]))
            fb.body += "<circle class=\"qnp-k\" cx=\"" + fixed1(x) + "\" cy=\"" + fixed1(y) + "\" r=\"" + fixed1(R + 5) + "\"/>";
        fb.body += std::string("<circle class=\"") + (contains(filled, nodes[i]) ? "qnp-d" : "qnp-d4") + "\" cx=\"" +
                   fixed1(x) + "\" cy=\"" + fixed1(y) + "\" r=\"" + (N <= 16 ? "13" : "9") + "\"/>";
        // Node names in a dark text colour that reads on both node fills (contrast above 4.5:1).
        fb.body += "<text class=\"qnp-nt\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y + 4.5) + "\" text-anchor=\"middle\">" +
                   xml_escape(truncate_label(nodes[i], 4)) + "</text>";
        // If values is not empty it has exactly N entries, so index i is in range.
        if (!values.empty())
            fb.body += "<text class=\"qnp-vt\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y + R + 15) +
                       "\" text-anchor=\"middle\">" + xml_escape(values[i]) + "</text>";
    }
    auto joined = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
        return s;
    };
    fb.title = from_input ? "The network of " + source + " (" + std::to_string(N) + " nodes, " +
                                std::to_string(edges.size()) + " edges)"
                          : "The computed " + source + " as a graph";
    // The weights are only claimed when they are written on the edges.
    fb.caption = "The " + std::to_string(edges.size()) + " edges as given" +
                 (weighted && edges.size() <= 30 ? " (weights written on them)" : "") + ", drawn " +
                 (placed ? "at the given coordinates" : "with the nodes on a circle") + ".";
    if (!filled.empty()) fb.caption += " Filled: nodes named by the answer (" + joined(filled) + ").";
    if (!ringed.empty()) fb.caption += " Ringed: nodes named in the inputs (" + joined(ringed) + ").";
    if (!values.empty()) fb.caption += " Under each node: its " + values_symbol + ".";
    return fb;
}

}  // namespace qn
