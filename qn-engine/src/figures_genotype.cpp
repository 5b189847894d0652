// Genotype figures: the answer for every genotype of every gene of one
// genotype input, and over the first gene of two of them.
#include <algorithm>
#include <cmath>

#include "figures.h"
#include "num.h"

namespace qn {

namespace {

char up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char low(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Text made up entirely of whitespace comes back empty through the early return. After that check
// both searches must succeed, and since e is the index of the last kept character, the length
// needs the + 1.
std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(a, e - a + 1));
}

std::string drop_last_paren(const std::string& s) { return strip_paren_suffix(s); }

}  // namespace

// Keeps, in the order of ctx.inputs, the inputs declared as text whose trimmed value is one to
// eight letter pairs, where both letters of a pair are the same apart from case. "AaBb" becomes
// (A,a), (B,b), while "AB" is dropped because a and b differ. The stored text is the trimmed one,
// so it matches the genes taken from it.
std::vector<GenotypeInput> genotype_inputs(const FigureContext& ctx) {
    std::vector<GenotypeInput> out;
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* decl = input_decl(ctx, in.name);
        if (!decl || decl->input_type != "text") continue;
        auto text = figure_value_text(in.value);
        if (!text) continue;
        std::string t = trim(*text);
        // The even length is what makes reading t[i + 1] valid in the pair loop below.
        if (t.size() < 2 || t.size() > 16 || t.size() % 2) continue;
        bool ok = std::all_of(t.begin(), t.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
        GenotypeInput g{in.name, t, {}};
        // A character that is not a letter skips this loop altogether. A mismatched pair is still
        // pushed, but it ends the loop and the whole candidate is then discarded.
        for (size_t i = 0; ok && i < t.size(); i += 2) {
            if (low(t[i]) != low(t[i + 1])) ok = false;
            g.genes.push_back({t[i], t[i + 1]});
        }
        if (ok) out.push_back(std::move(g));
    }
    return out;
}

std::string gene_letters(const std::vector<std::pair<char, char>>& genes) {
    std::string s;
    for (const auto& g : genes) s += low(g.first);
    return s;
}

// Gives the three genotypes in a fixed order: both upper case, mixed, both lower case. A mixed
// pair keeps the order it was entered in, so "aA" yields AA, aA, aa, and "AA" yields AA, Aa, aa.
// The entered pair is therefore always one of the three, which lets the callers find it by
// comparing strings.
std::vector<std::string> gene_genotypes(char x, char y) {
    std::string middle = x == y ? std::string{up(x), low(x)} : std::string{x, y};
    return {std::string{up(x), up(x)}, middle, std::string{low(x), low(x)}};
}

// Rebuilds the full text with gene k swapped out: for AaBb, k = 1 and "bb" the result is "Aabb".
std::string with_gene_genotype(const std::vector<std::pair<char, char>>& genes, size_t k, std::string_view genotype) {
    std::string s;
    for (size_t i = 0; i < genes.size(); ++i) s += i == k ? std::string(genotype) : std::string{genes[i].first, genes[i].second};
    return s;
}

// Builds up to two figures from one evaluation budget. The bar chart comes first, and the heat map
// is tried only with what is left.
std::vector<FigureBody> genotype_figures(EvalBudget& b, const FigureContext& ctx) {
    std::vector<FigureBody> out;
    if (ctx.series.empty()) return out;
    const SeriesRef& target = ctx.series.front();
    auto gs = genotype_inputs(ctx);
    if (gs.size() < 2) return out;
    // The inputs must name the same genes in the same order: AaBb and AAbb both reduce to "ab",
    // but BbAa gives "ba" and ends the function with no figures.
    std::string letters = gene_letters(gs.front().genes);
    for (const GenotypeInput& g : gs)
        if (gene_letters(g.genes) != letters) return out;
    auto base = series_value(ctx.outputs, target);
    std::string A = target_label(ctx.outputs, target);
    std::string P = drop_last_paren(A);
    std::string base_text = base ? format_sig(*base, 4) : std::string();
    // Runs the model on changed inputs and reads the target series from the result. It is empty
    // when the run gives nothing, so a caller can leave a gap instead of failing.
    auto answer = [&](const std::vector<NamedInput>& in) -> std::optional<double> {
        auto run = evaluate_budgeted(b, in);
        if (!run) return std::nullopt;
        return series_value(collect_outputs(*b.model, b.key, *run), target);
    };

    const GenotypeInput& G = gs.back();
    // Each gene has three genotypes, and the entered one reuses base, so two evaluations per gene
    // are enough: three genes need six.
    if (remaining_evaluations(b) >= 2 * G.genes.size()) {
        std::vector<std::string> labels;
        BarSeries series{"", {}};
        std::vector<size_t> highlighted;
        for (size_t k = 0; k < G.genes.size(); ++k) {
            std::string entered{G.genes[k].first, G.genes[k].second};
            for (const std::string& gt : gene_genotypes(G.genes[k].first, G.genes[k].second)) {
                if (gt == entered) {
                    // labels.size() is the index of the bar being added, so this must run before
                    // the label is pushed at the end of the loop body.
                    highlighted.push_back(labels.size());
                    series.values.push_back(base);
                } else {
                    series.values.push_back(answer(replace_input_text(ctx.inputs, G.name, with_gene_genotype(G.genes, k, gt))));
                }
                labels.push_back(gt);
            }
        }
        // A bar without a value keeps its place, so values, labels and highlighted indexes stay
        // aligned. Only the bars that have one count towards the minimum of two.
        size_t present = std::count_if(series.values.begin(), series.values.end(), [](const auto& v) { return v.has_value(); });
        if (present >= 2) {
            FigureBody fb;
            bar_chart(fb.body, labels, {series}, highlighted, "Genotype of one gene of " + G.name, A, ctx.heading);
            fb.title = truncate_label(upper_first(P), 50) + " for each genotype of each gene of " + G.name;
            fb.caption = "Each bar: " + lower_first_if_capitalised(P) + " with one gene of " + G.name +
                         " changed to the genotype under it, every other gene and input as you entered them. "
                         "Highlighted: your " + G.name + " = " + G.text + ", which gives " + series_name(target) +
                         " = " + base_text + ".";
            out.push_back(std::move(fb));
        }
    }

    const GenotypeInput &Ga = gs[0], &Gb = gs[1];
    // The grid has nine cells and the entered combination reuses base, so eight evaluations are
    // needed. Returning out here keeps a bar chart that was already built.
    if (remaining_evaluations(b) <= 7) return out;
    auto rows = gene_genotypes(Ga.genes[0].first, Ga.genes[0].second);
    auto cols = gene_genotypes(Gb.genes[0].first, Gb.genes[0].second);
    std::string ea{Ga.genes[0].first, Ga.genes[0].second}, eb{Gb.genes[0].first, Gb.genes[0].second};
    // Cells start as NaN, and a cell whose run gives no finite value stays that way.
    Matrix grid(3, std::vector<double>(3, NAN));
    size_t finite = 0;
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) {
            std::optional<double> v;
            if (rows[i] == ea && cols[j] == eb) {
                v = base;
            } else {
                // The second replacement works on the result of the first, so both changed
                // genotypes reach the same run.
                auto in = replace_input_text(ctx.inputs, Ga.name, with_gene_genotype(Ga.genes, 0, rows[i]));
                v = answer(replace_input_text(in, Gb.name, with_gene_genotype(Gb.genes, 0, cols[j])));
            }
            if (v && std::isfinite(*v)) {
                grid[i][j] = *v;
                ++finite;
            }
        }
    // Fewer than four finite cells out of nine are not drawn as a map.
    if (finite < 4) return out;
    std::vector<std::string> rl, cl;
    for (const std::string& r : rows) rl.push_back(Ga.name + " " + r);
    for (const std::string& c : cols) cl.push_back(Gb.name + " " + c);
    FigureBody fb;
    heat_map_figure(fb.body, grid, rl, cl, ctx.heading);
    fb.title = truncate_label(upper_first(P), 40) + " for every genotype of the first gene of " + Ga.name + " and " + Gb.name;
    fb.caption = "Each cell: " + lower_first_if_capitalised(P) + " with the first gene of " + Ga.name + " (row) and of " +
                 Gb.name + " (column) as labelled, every other gene and input as you entered them (your " + Ga.name +
                 " = " + Ga.text + ", " + Gb.name + " = " + Gb.text + "; " + series_name(target) + " = " + base_text + ").";
    out.push_back(std::move(fb));
    return out;
}

}  // namespace qn
