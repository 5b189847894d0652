// Matrix outputs as heat maps, and the figures the dispatcher prepares from the
// request's own inputs: bars per choice of a choice input and letter shifts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "figures.h"
#include "num.h"

namespace qn {

namespace {

// Draws a matrix output as a heat map, and charts the request's own inputs as bars. A matrix value
// is checked by matrix_from_value, then passed to heat_map_figure, which appends SVG to the body.
// The choice chart runs the model again for the choices not entered and draws on the evaluation
// budget it is given; the letter chart only compares texts already at hand. Each builder takes the
// first candidate that qualifies and returns nullopt when none does.
std::string fixed2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Nullopt covers both a run that did not happen and a run whose output gave no value. It reads
// ctx.series.front(), so the caller must first make sure that series is not empty.
std::optional<double> run_series_value(EvalBudget& b, const FigureContext& ctx, const std::vector<NamedInput>& in) {
    auto run = evaluate_budgeted(b, in);
    if (!run) return std::nullopt;
    return series_value(collect_outputs(*b.model, b.key, *run), ctx.series.front());
}

// Needs two present values that differ by more than rounding noise, measured against the larger
// magnitude. For values near 1000 the threshold is 1e-9, so a difference of 1e-10 counts as equal.
// All zeros give 0 > 0, which is false.
bool spread(const std::vector<std::optional<double>>& values) {
    double lo = INFINITY, hi = -INFINITY;
    size_t n = 0;
    for (const auto& v : values)
        if (v) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
            ++n;
        }
    return n >= 2 && hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

// Bytes outside A to Z pass unchanged, so UTF-8 letters beyond ASCII stay intact but keep their
// case.
std::string lower_ascii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

std::string trim_blanks(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // A text of blanks only must leave here, because substr would throw on a start of npos.
    if (a == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, e - a + 1));
}

// Digits, blanks, punctuation and non-ASCII bytes are dropped, so "Ab, c!" gives "Abc" and two
// texts can be compared letter by letter.
std::string letters_of(std::string_view s) {
    std::string out;
    for (char ch : s)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) out += ch;
    return out;
}

}  // namespace

// Accepts 1 to 40 rows of 1 to 40 numbers, all rows equally long. One bad row rejects the whole
// value.
std::optional<Matrix> matrix_from_value(const Json& j) {
    if (!j.is_array() || j.items().empty() || j.items().size() > 40) return std::nullopt;
    Matrix rows;
    for (const Json& row : j.items()) {
        if (!row.is_array()) return std::nullopt;
        auto nums = numbers_from_json(row.items());
        if (!nums) return std::nullopt;
        rows.push_back(std::move(*nums));
    }
    // front() is valid because an empty array was rejected at the top. The equal widths checked
    // here let callers take the column count from the first row.
    size_t c = rows.front().size();
    if (c < 1 || c > 40) return std::nullopt;
    for (const auto& r : rows)
        if (r.size() != c) return std::nullopt;
    return rows;
}

void heat_map_figure(std::string& out, const Matrix& rows, const std::vector<std::string>& row_labels,
                     const std::vector<std::string>& column_labels, std::string_view note) {
    // The note is written even when the matrix is empty and no cells follow.
    plot_note(out, note);
    if (rows.empty() || rows.front().empty()) return;
    double R = static_cast<double>(rows.size()), C = static_cast<double>(rows.front().size());
    // Cells are square and fit an area of 394 by 254, with 70 as the largest side. A 3 x 3 matrix
    // gets 70, a 40 x 40 one gets 254 / 40 = 6.35.
    double cell = std::min({394 / C, 254 / R, 70.0});
    // Centres the grid in the band that starts at x = 110: three columns of 70 start at (394 -
    // 210) / 2 + 110 = 202.
    double x0 = (394 - cell * C) / 2 + 110;
    // Only finite entries set the scale, so one infinity does not fade all the others to the
    // lowest shade.
    double vmax = 0;
    for (const auto& r : rows)
        for (double v : r)
            if (std::isfinite(v)) vmax = std::max(vmax, std::fabs(v));
    double font = std::min(std::max(0.32 * cell, 8.0), 14.0);
    double label_font = std::max(std::min(0.6 * cell, 12.0), 8.0);
    // Numbers are written in the cells up to 144 entries, such as 12 x 12; larger grids show shade
    // only.
    bool texts = R * C <= 144;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            double v = rows[r][c];
            double x = x0 + static_cast<double>(c) * cell, y = 52 + static_cast<double>(r) * cell;
            // An entry that is not finite has no sign or size to show, so it gets its own class at
            // full cell size, without opacity or number.
            if (!std::isfinite(v)) {
                out += "<rect class=\"qnp-f\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(cell) +
                       "\" height=\"" + fixed1(cell) + "\"/>";
                continue;
            }
            // Opacity runs from 0.12 for zero to 0.90 for the largest magnitude, and the sign goes
            // into the class. With vmax 10, an entry of -5 gets 0.12 + 0.39 = 0.51. The test on
            // vmax avoids 0 / 0 in an all-zero matrix.
            double op = vmax > 0 ? 0.12 + 0.78 * std::fabs(v) / vmax : 0.12;
            out += std::string("<rect class=\"") + (v < 0 ? "qnp-hn" : "qnp-hp") + "\" x=\"" + fixed1(x) + "\" y=\"" +
                   fixed1(y) + "\" width=\"" + fixed1(cell - 1) + "\" height=\"" + fixed1(cell - 1) +
                   "\" fill-opacity=\"" + fixed2(op) + "\"/>";
            if (texts)
                out += "<text class=\"qnp-ht\" x=\"" + fixed1(x + cell / 2) + "\" y=\"" + fixed1(y + cell / 2 + 0.35 * font) +
                       "\" text-anchor=\"middle\"" + font_size_style(font) + ">" +
                       xml_escape(format_sig(v, 3)) + "</text>";
        }
    // Keeps at most 16 row labels when there is one per row: 40 rows give a step of 3, so rows 1,
    // 4, up to 40 are named.
    size_t rstep = std::max<size_t>(static_cast<size_t>(std::ceil(R / 16)), 1);
    for (size_t i = 0; i < row_labels.size(); i += rstep)
        out += "<text class=\"qnp-lt\" x=\"" + fixed1(x0 - 5) + "\" y=\"" +
               fixed1(52 + (static_cast<double>(i) + 0.5) * cell + 4) + "\" text-anchor=\"end\"" +
               font_size_style(label_font) + ">" + xml_escape(truncate_label(row_labels[i], 10)) + "</text>";
    size_t cstep = std::max<size_t>(static_cast<size_t>(std::ceil(C / 16)), 1);
    // Characters allowed per column label, at 7.5 units each across the columns one label spans,
    // held between 2 and 8. A cell of 6.35 with a step of 3 gives 19.05 / 7.5, so 2.
    size_t limit = std::min<size_t>(
        std::max<size_t>(static_cast<size_t>(std::floor(cell * static_cast<double>(cstep) / 7.5)), 2), 8);
    for (size_t j = 0; j < column_labels.size(); j += cstep)
        out += "<text class=\"qnp-lt\" x=\"" + fixed1(x0 + (static_cast<double>(j) + 0.5) * cell) + "\" y=\"" +
               fixed1(52 + R * cell + 15) + "\" text-anchor=\"middle\"" + font_size_style(label_font) + ">" +
               xml_escape(shorten_tail(column_labels[j], limit)) + "</text>";
}

std::optional<FigureBody> matrix_heat_map(const FigureContext& ctx) {
    for (const RunOutput& o : ctx.outputs) {
        if (o.symbol.find("edge") != std::string::npos) continue;
        auto m = matrix_from_value(o.value);
        // A single entry is no matrix worth shading. front() is valid because matrix_from_value
        // returns at least one row.
        if (!m || m->size() * m->front().size() <= 1) continue;
        std::vector<std::string> rl, cl;
        for (size_t i = 0; i < m->size(); ++i) rl.push_back(std::to_string(i + 1));
        for (size_t i = 0; i < m->front().size(); ++i) cl.push_back(std::to_string(i + 1));
        FigureBody fb;
        heat_map_figure(fb.body, *m, rl, cl, ctx.heading);
        std::string label = o.meaning.empty() ? o.symbol : o.meaning;
        fb.title = computed_title(truncate_label(label, 60)) + " (" + std::to_string(m->size()) + " x " +
                   std::to_string(m->front().size()) + ")";
        fb.caption = "Each cell is one entry of " + o.symbol +
                     " for your inputs (row by row; shade by size and sign).";
        return fb;
    }
    return std::nullopt;
}

std::optional<FigureBody> choice_bars_figure(EvalBudget& b, const FigureContext& ctx) {
    if (ctx.series.empty()) return std::nullopt;
    // The value for the inputs as entered is already known and is reused below instead of spending
    // a run on it.
    auto base = series_value(ctx.outputs, ctx.series.front());
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* decl = input_decl(ctx, in.name);
        if (!decl || (decl->input_type != "boolean" && decl->input_type != "choice")) continue;
        size_t nc = decl->choices.size();
        if (nc < 2 || nc > 12) continue;
        // An input is tried only if the budget covers its other choices: four choices, one of them
        // entered, need three runs.
        if (remaining_evaluations(b) < nc - 1) continue;
        // Blanks around the entered text and ASCII case are ignored, so " Yes " matches the choice
        // "yes".
        std::string entered = lower_ascii(trim_blanks(figure_value_text(in.value).value_or(std::string())));
        std::vector<std::optional<double>> values;
        std::vector<size_t> highlighted;
        for (size_t k = 0; k < nc; ++k) {
            if (lower_ascii(decl->choices[k]) == entered) {
                values.push_back(base);
                // Choices that differ only in case would both match; only the first is
                // highlighted.
                if (highlighted.empty()) highlighted.push_back(k);
            } else {
                // A failed run still adds an empty value, which keeps values in step with
                // decl->choices.
                values.push_back(run_series_value(b, ctx, replace_input_text(ctx.inputs, in.name, decl->choices[k])));
            }
        }
        // Equal bars would show nothing about this input, so the next one is tried.
        if (!spread(values)) continue;
        std::string series = series_label(ctx.outputs, ctx.series.front());
        std::string meaning = choice_name(decl->meaning, decl->choices);
        if (meaning.empty()) meaning = decl->symbol;
        FigureBody fb;
        bar_chart(fb.body, decl->choices, {BarSeries{series, values}}, highlighted,
                  upper_first(meaning), series, ctx.heading);
        std::string bare = strip_paren_suffix(series);
        fb.title = truncate_label(bare, 60) + " for each choice of " +
                   lower_first_if_capitalised(truncate_label(meaning, 50));
        std::string list;
        auto labels = value_labels(decl->choices, values);
        for (size_t k = 0; k < labels.size(); ++k) list += (k ? "; " : "") + labels[k];
        fb.caption = upper_first(bare) + " for every choice of " + in.name +
                     ", every other input as you entered it (highlighted: your choice). " + list + ".";
        return fb;
    }
    return std::nullopt;
}

std::optional<FigureBody> letter_shift_figure(const FigureContext& ctx) {
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* decl = input_decl(ctx, in.name);
        if (!decl || decl->input_type != "text") continue;
        auto text = figure_value_text(in.value);
        // The search ends at the first text input without a readable value; later text inputs are
        // not tried.
        if (!text) return std::nullopt;
        std::string a = letters_of(*text);
        size_t n = a.size();
        for (const RunOutput& o : ctx.outputs) {
            if (!o.value.is_string()) continue;
            std::string z = letters_of(o.value.text());
            // Letters are paired by position, so both texts need the same number of letters, from
            // 2 to 400.
            if (z.size() != n || n < 2 || n > 400) continue;
            std::vector<std::string> cats;
            BarSeries s{"shift", {}};
            for (size_t i = 0; i < n && i < 40; ++i) {
                cats.push_back(std::string{a[i], z[i]});
                // Lower case lies above upper case in ASCII, so one comparison picks the right
                // base. This relies on letters_of having left only ASCII letters.
                int up_a = a[i] >= 'a' ? a[i] - 'a' : a[i] - 'A';
                int up_z = z[i] >= 'a' ? z[i] - 'a' : z[i] - 'A';
                // The remainder of a negative number is negative in C++, hence the added 26. From
                // Y to B: 1 - 24 = -23, plus 26 is 3.
                s.values.push_back(static_cast<double>(((up_z - up_a) % 26 + 26) % 26));
            }
            if (cats.size() <= 1) continue;
            FigureBody fb;
            bar_chart(fb.body, cats, {s}, {}, "Letter (in, out)", "Shift in the alphabet", ctx.heading);
            fb.title = "How far each letter of " + in.name + " moves";
            fb.caption = "For each letter of " + in.name + " and the same position of " + o.symbol +
                         ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                         (n > 40 ? " (first 40 letters)" : "") + ".";
            return fb;
        }
    }
    return std::nullopt;
}

}  // namespace qn
