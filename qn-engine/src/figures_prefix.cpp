// Figures about text inputs made of letters: the answer for growing prefixes of
// one text (a line) or of two texts (a heat map).
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

#include "figures.h"
#include "num.h"

namespace qn {

namespace {

// Byte offsets of every character of s, with s.size() at the end.
std::vector<size_t> char_starts(std::string_view s) {
    // The text "aé" gives 0, 1, 3, because é takes two bytes. The number of characters is
    // therefore the size of the result minus one, and an empty text gives just 0.
    std::vector<size_t> out;
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        out.push_back(static_cast<size_t>(i));
        UChar32 c;
        // U8_NEXT moves i forward even over malformed bytes, so the loop always ends.
        U8_NEXT(s.data(), i, n, c);
        (void)c;
    }
    out.push_back(s.size());
    return out;
}

// Accepts letters of any script and plain spaces. Digits, punctuation, tabs and newlines make it
// fail, which keeps number lists and code out of the prefix figures.
bool letters_and_blanks(std::string_view s) {
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        // U8_NEXT reports malformed UTF-8 as a negative value, and such text is rejected.
        if (c < 0) return false;
        bool ascii_letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ascii_letter && c != ' ' && !(c > 0xA9 && u_isUAlphabetic(c))) return false;
    }
    return true;
}

// Takes the first k characters, where starts must come from char_starts on the same text. Cutting
// at these offsets never splits a multi-byte character, and a k past the end gives the whole text.
std::string prefix_text(std::string_view s, const std::vector<size_t>& starts, size_t k) {
    return std::string(s.substr(0, starts[std::min(k, starts.size() - 1)]));
}

// Labels each prefix by its shortened form, one label per length and in the same order, so the
// labels line up with the rows or columns of the grid.
std::vector<std::string> prefix_labels(const std::vector<size_t>& lengths, std::string_view text) {
    auto starts = char_starts(text);
    std::vector<std::string> out;
    for (size_t k : lengths) out.push_back(shorten_tail(prefix_text(text, starts, k), 6));
    return out;
}

}  // namespace

// Returns up to max_count declared text inputs, in input order, that have 3 to 400 characters and
// consist of letters and blanks.
std::vector<TextInputPair> letter_text_inputs(const std::vector<NamedInput>& inputs,
                                              const std::vector<FigureInputSpec>& decls, size_t max_count) {
    std::vector<TextInputPair> out;
    for (const NamedInput& in : inputs) {
        if (out.size() >= max_count) break;
        const FigureInputSpec* decl = nullptr;
        for (const FigureInputSpec& s : decls)
            if (s.symbol == in.name) {
                decl = &s;
                break;
            }
        if (!decl || decl->input_type != "text") continue;
        auto text = figure_value_text(in.value);
        if (!text) continue;
        size_t n = char_count(*text);
        if (n < 3 || n > 400 || !letters_and_blanks(*text)) continue;
        out.push_back({in.name, *text});
    }
    return out;
}

// Picks at most n lengths from 1 to a, spread evenly and ending at a. For a = 5 and n = 10 it
// gives 1 to 5, and for a = 10 and n = 4 it gives 1, 4, 7, 10. If n is 0 or 1 and a is larger,
// only the full length a remains.
std::vector<size_t> prefix_lengths(size_t a, size_t n) {
    std::vector<size_t> out;
    if (n >= a) {
        for (size_t k = 1; k <= a; ++k) out.push_back(k);
    } else if (n <= 1) {
        out.push_back(a);
    } else {
        for (size_t i = 0; i < n; ++i) {
            size_t k = i * (a - 1) / (n - 1) + 1;
            if (out.empty() || out.back() != k) out.push_back(k);
        }
    }
    return out;
}

std::vector<std::string> prefix_row_labels(const std::vector<size_t>& lengths, std::string_view text) {
    return prefix_labels(lengths, text);
}
std::vector<std::string> prefix_column_labels(const std::vector<size_t>& lengths, std::string_view text) {
    return prefix_labels(lengths, text);
}

// Draws a heat map when two letter texts are present and a line when there is one. It follows only
// the first series, which must not be an element of a larger value.
std::optional<FigureBody> prefix_figure(EvalBudget& b, const FigureContext& ctx) {
    if (ctx.series.empty() || ctx.series.front().is_element()) return std::nullopt;
    auto cands = letter_text_inputs(ctx.inputs, ctx.input_specs, 2);
    if (cands.empty()) return std::nullopt;
    const SeriesRef& ref = ctx.series.front();
    // The value for the full texts is already known from the outputs, so neither figure spends an
    // evaluation on it.
    auto base = series_value(ctx.outputs, ref);
    // Evaluates one changed set of inputs against the budget. A failed run and a run without this
    // series both give nothing and appear as a gap.
    auto sampled = [&](const std::vector<NamedInput>& in) -> std::optional<double> {
        auto run = evaluate_budgeted(b, in);
        if (!run) return std::nullopt;
        return series_value(collect_outputs(*b.model, b.key, *run), ref);
    };
    std::string label = series_label(ctx.outputs, ref);
    std::string bare = strip_paren_suffix(label);
    uint64_t r = remaining_evaluations(b);

    if (cands.size() == 2) {
        // Finds the largest k with k * k at most r, correcting any rounding of the floating-point
        // root in the two loops below. With 50 evaluations left, k is 7 and the grid needs at most
        // 49. Below 9 evaluations the map is not attempted.
        size_t k = static_cast<size_t>(std::sqrt(static_cast<double>(r)));
        while ((k + 1) * (k + 1) <= r) ++k;
        while (k * k > r) --k;
        if (k <= 2) return std::nullopt;
        size_t n = std::min<size_t>(k, 10);
        const TextInputPair &p = cands[0], &q = cands[1];
        auto ps = char_starts(p.text), qs = char_starts(q.text);
        size_t np = ps.size() - 1, nq = qs.size() - 1;
        auto rows = prefix_lengths(np, n), cols = prefix_lengths(nq, n);
        Matrix grid;
        size_t finite = 0;
        for (size_t i : rows) {
            std::vector<double> line;
            for (size_t j : cols) {
                std::optional<double> v;
                if (i == np && j == nq) {
                    v = base;
                } else {
                    // The two texts are replaced one after the other, each on top of the previous
                    // result, so the cell sees both prefixes.
                    auto in = replace_input_text(ctx.inputs, p.name, prefix_text(p.text, ps, i));
                    v = sampled(replace_input_text(in, q.name, prefix_text(q.text, qs, j)));
                }
                if (v) ++finite;
                // A cell without a value is stored as NAN, which keeps every row at full length.
                line.push_back(v.value_or(NAN));
            }
            grid.push_back(std::move(line));
        }
        // Fewer than four cells with a value are too few for a map.
        if (finite <= 3) return std::nullopt;
        FigureBody fb;
        heat_map_figure(fb.body, grid, prefix_row_labels(rows, p.text), prefix_column_labels(cols, q.text), ctx.heading);
        fb.title = truncate_label(bare, 50) + " for the prefixes of " + p.name + " and " + q.name;
        fb.caption = "Each cell: " + lower_first_if_capitalised(bare) + " for the first letters of " + p.name +
                     " (row, its last letters shown) and of " + q.name +
                     " (column); the bottom-right cell is your full input.";
        return fb;
    }

    const TextInputPair& p = cands[0];
    auto ps = char_starts(p.text);
    size_t N = ps.size() - 1;
    // At most 40 lengths are sampled, and no more than the budget allows. With an empty budget
    // only the full length is left, and the check on present below ends the figure.
    auto lengths = prefix_lengths(N, static_cast<size_t>(std::min<uint64_t>(r, 40)));
    PlotSeries series{series_name(ref), {}};
    double lo = INFINITY, hi = -INFINITY;
    size_t present = 0;
    for (size_t l : lengths) {
        std::optional<double> v = l == N ? base : sampled(replace_input_text(ctx.inputs, p.name, prefix_text(p.text, ps, l)));
        // A missing value keeps its place in the series but is flagged as absent, so the 0.0 is
        // only a filler. It does not enter lo and hi.
        series.points.push_back({v.has_value(), static_cast<double>(l), v.value_or(0.0)});
        if (v) {
            ++present;
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    }
    // Asks for at least three values, a known full result and a visible change. The change is
    // measured relative to the larger magnitude, so a constant 5 fails because 0 is not above
    // 5e-12, and the negated test also rejects NaN.
    if (present <= 2 || !base || !(hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi)))) return std::nullopt;
    FigureBody fb;
    // The marker sits at length N, which is always the last sampled length, so it coincides with
    // the end of the line.
    line_plot(fb.body, {series}, {}, 1, static_cast<double>(N), "Length of the prefix of " + p.name, label,
              Marker{true, static_cast<double>(N), *base}, {"your full input"}, ctx.heading, false, false);
    fb.title = truncate_label(bare, 50) + " for growing prefixes of " + p.name;
    fb.caption = upper_first(bare) + " for the first 1, 2, ... letters of " + p.name +
                 "; the last point is your full input (" + series_name(ref) + " = " + format_sig(*base, 4) + ").";
    return fb;
}

}  // namespace qn
