// Truth assignments and Boolean formulas typed into text inputs: their readers,
// the table and Karnaugh-map drawings, and the truth-table figure.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "figures.h"
#include "num.h"

namespace qn {

namespace {

// These tests compare plain ASCII ranges, so the result does not depend on the C locale and a byte
// of a multi-byte UTF-8 character is never taken for a letter, digit or space.
bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Changes A to Z only and copies other bytes as they are, so the result has the same length as the
// input.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string join(const std::vector<std::string>& v, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += sep;
        out += v[i];
    }
    return out;
}

// A JSON true/false as 1/0, a finite number as itself.
std::optional<double> readable(const Json& j) {
    if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
    return json_finite(j);
}

// The first output with this symbol decides. If its value is neither a boolean nor a finite number
// the answer is none, even if a later output has the same symbol.
std::optional<double> read_symbol(const std::vector<RunOutput>& outs, std::string_view symbol) {
    for (const RunOutput& o : outs)
        if (o.symbol == symbol) return readable(o.value);
    return std::nullopt;
}

// Stricter than read_symbol: a number does not count here, which lets the figure pick its formula
// mode by a truth-valued output.
std::optional<double> read_bool_symbol(const std::vector<RunOutput>& outs, std::string_view symbol) {
    for (const RunOutput& o : outs)
        if (o.symbol == symbol) return o.value.is_bool() ? readable(o.value) : std::nullopt;
    return std::nullopt;
}

// Runs the model once on the budget b. A failed run and an unreadable output both come back as
// none, which the tables show as a gap.
std::optional<double> evaluate_symbol(EvalBudget& b, const std::vector<NamedInput>& in, std::string_view symbol) {
    auto run = evaluate_budgeted(b, in);
    if (!run) return std::nullopt;
    return read_symbol(collect_outputs(*b.model, b.key, *run), symbol);
}

// Gray code: successive results differ in one bit, so 0, 1, 2, 3 become 0, 1, 3, 2. Neighbouring
// map cells therefore differ in one variable.
uint32_t gray(uint32_t k) { return k ^ (k >> 1); }

}  // namespace

// ---------------------------------------------------------------- readers

std::optional<std::vector<AssignmentEntry>> parse_assignment(std::string_view s) {
    // Reads entries such as "A=1, B: false". Anything outside that form rejects the whole text, so
    // prose in a text input is not mistaken for an assignment.
    if (s.empty() || s.size() > 400) return std::nullopt;
    std::vector<AssignmentEntry> out;
    size_t i = 0, n = s.size();
    // Each turn skips separators and reads one entry. Leading, repeated and trailing separators
    // are allowed, so "A=1,,B=0;" gives two entries.
    for (;;) {
        while (i < n && (ascii_space(s[i]) || s[i] == ',' || s[i] == ';')) ++i;
        if (i == n) {
            // A text of nothing but separators assigns nothing and is rejected.
            if (out.empty()) return std::nullopt;
            return out;
        }
        if (!ascii_letter(s[i]) && s[i] != '_') return std::nullopt;
        size_t a = i;
        while (i < n && (ascii_letter(s[i]) || ascii_digit(s[i]) || s[i] == '_')) ++i;
        std::string name(s.substr(a, i - a));
        while (i < n && ascii_space(s[i])) ++i;
        if (i == n || (s[i] != ':' && s[i] != '=')) return std::nullopt;
        ++i;
        while (i < n && ascii_space(s[i])) ++i;
        // v0 and i end up as the byte range of the value in s. The figure later cuts the text at
        // these offsets to write another value in the same place.
        size_t v0 = i;
        while (i < n && (ascii_letter(s[i]) || ascii_digit(s[i]))) ++i;
        // The whole run of letters and digits is taken before it is compared, so "10" or "truex"
        // is rejected instead of being read as a value with something left over.
        std::string v = lower(s.substr(v0, i - v0));
        if (v != "true" && v != "false" && v != "t" && v != "f" && v != "1" && v != "0") return std::nullopt;
        // Names are compared with their case, so "p=1, P=0" holds two variables while "p=1, p=0"
        // is rejected.
        for (const AssignmentEntry& e : out)
            if (e.name == name) return std::nullopt;
        // A seventh entry rejects the text, which keeps the table at 64 rows or fewer.
        if (out.size() == 6) return std::nullopt;
        out.push_back({name, v0, i});
        if (i == n) return out;
    }
}

std::optional<FormulaScan> parse_formula(std::string_view s) {
    // The length limit also keeps each offset well inside the int32_t index that U8_NEXT works
    // with below.
    if (s.size() > 400) return std::nullopt;
    // This is a scan of tokens, not a grammar: it collects variable names and checks that each
    // character belongs to a formula. The order of tokens and the pairing of parentheses are not
    // checked, so "p q &" passes too.
    FormulaScan scan;
    size_t ops = 0;
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        int32_t at = i;
        char ch = s[static_cast<size_t>(i)];
        if (ascii_letter(ch) || ch == '_') {
            while (i < n && (ascii_letter(s[i]) || ascii_digit(s[i]) || s[i] == '_')) ++i;
            std::string_view word = s.substr(static_cast<size_t>(at), static_cast<size_t>(i - at));
            // Operators and constants are recognised in either case, while a variable keeps its
            // written spelling, so "p AND P" has two variables.
            std::string w = lower(word);
            // Three outcomes for a word: an operator is counted, true and false are passed over as
            // constants, and anything else is recorded as a variable with its half-open byte
            // range.
            if (w == "or" || w == "and" || w == "not" || w == "xor" || w == "iff" || w == "nor" || w == "nand" ||
                w == "xnor" || w == "implies")
                ++ops;
            else if (w != "true" && w != "false")
                scan.occurrences.push_back({static_cast<uint64_t>(at), static_cast<uint64_t>(i), std::string(word)});
            continue;
        }
        if (ch == '0' || ch == '1') {
            ++i;
            // A digit counts as a constant only when it stands alone. "10", "1.5" and "0x" reject
            // the text, which keeps arithmetic from being taken for a formula.
            if (i < n && (s[i] == '.' || ascii_letter(s[i]) || ascii_digit(s[i]))) return std::nullopt;
            continue;
        }
        if (ch == '-' || ch == '=') {
            // These two characters are accepted only as the start of "->" or "=>", so "p - q" and
            // "p == q" are rejected.
            if (i + 1 >= n || s[i + 1] != '>') return std::nullopt;
            i += 2;
            ++ops;
            continue;
        }
        if (ch == '<') {
            // Only "<->" and "<=>" may begin with "<". A comparison such as "p < q" ends the scan.
            if (i + 2 < n && (s[i + 1] == '-' || s[i + 1] == '=') && s[i + 2] == '>') {
                i += 3;
                ++ops;
                continue;
            }
            return std::nullopt;
        }
        UChar32 c;
        // U8_NEXT moves i past the whole code point and sets c negative for ill-formed UTF-8, so
        // this path needs no increment of its own.
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return std::nullopt;
        if (c == '(' || c == ')' || u_isUWhiteSpace(c)) continue;
        // The continue inside this switch goes on with the while loop. "&&" counts as two
        // operators, which does not matter because ops is only tested for being at least one.
        switch (c) {
            case '!': case '&': case '^': case '|': case '~': case 0xAC: case 0x2192: case 0x2194: case 0x21D2:
            case 0x21D4: case 0x2227: case 0x2228: case 0x2295: ++ops; continue;
            default: return std::nullopt;
        }
    }
    for (const VariableOccurrence& o : scan.occurrences) scan.variables.push_back(o.name);
    // Sorting must come before unique, which drops only adjacent repeats. It also fixes the
    // variable order, and with it the meaning of each row bit, whatever order the formula names
    // them in.
    std::sort(scan.variables.begin(), scan.variables.end());
    scan.variables.erase(std::unique(scan.variables.begin(), scan.variables.end()), scan.variables.end());
    // Without an operator a single word such as "hello" would pass as a formula. Six variables is
    // the limit here too.
    if (ops < 1 || scan.variables.empty() || scan.variables.size() > 6) return std::nullopt;
    return scan;
}

std::string substitute_variables(std::string_view text, const std::vector<VariableOccurrence>& occurrences,
                                 const std::vector<std::string>& variables, uint32_t row, std::string_view true_text,
                                 std::string_view false_text) {
    // The first variable owns the highest bit of row: with variables p and q, row 2 is binary 10,
    // so "p & !q" becomes "1 & !0" when the texts are "1" and "0". Occurrences must be in text
    // order and must not overlap, because the copy only moves forward.
    size_t n = variables.size();
    std::string out;
    size_t from = 0;
    for (const VariableOccurrence& o : occurrences) {
        out += text.substr(from, o.start - from);
        auto it = std::find(variables.begin(), variables.end(), o.name);
        // A name missing from variables is written as false. Testing for end() first also keeps
        // the shift count from wrapping below zero.
        bool bit = it != variables.end() && ((row >> (n - 1 - static_cast<size_t>(it - variables.begin()))) & 1u);
        out += bit ? true_text : false_text;
        from = o.end;
    }
    // Copies what follows the last variable, or the whole text when there were no occurrences.
    out += text.substr(from);
    return out;
}

// Uses the same bit order as substitute_variables, so row 2 of p and q gives "p = 1" and "q = 0".
std::vector<std::string> assignment_labels(const std::vector<std::string>& variables, uint32_t row) {
    std::vector<std::string> out;
    size_t n = variables.size();
    for (size_t i = 0; i < n; ++i) out.push_back(variables[i] + " = " + ((row >> (n - 1 - i)) & 1u ? "1" : "0"));
    return out;
}

// Writes the low w bits of g, highest first and with leading zeros: 2 in width 3 is "010". Width 0
// gives an empty label.
std::string gray_label(uint32_t g, uint32_t w) {
    std::string out;
    for (uint32_t k = w; k-- > 0;) out += (g >> k) & 1u ? '1' : '0';
    return out;
}

// ---------------------------------------------------------------- drawings

void draw_truth_table(std::string& out, const std::vector<std::string>& variables,
                      const std::vector<TruthColumn>& columns, bool ringed, uint32_t ring_row, std::string_view note) {
    // One row per assignment, 2 to the power n in all, with n variable columns followed by m
    // result columns.
    size_t n = variables.size(), m = columns.size();
    double R = std::ldexp(1.0, static_cast<int>(n));
    size_t rows = static_cast<size_t>(R);
    double K = static_cast<double>(n + m);
    // C is the row height and E the column width. The header and all rows share 300 units of
    // height and the columns 440 of width, with caps so that small tables do not stretch: three
    // variables give 300 / 9 = 33.3, cut to 24, while four give 300 / 17, about 17.6.
    double C = std::min(300 / (R + 1), 24.0), E = std::min(440 / K, 72.0);
    double D = C * (R + 1), F = K * E;
    // Centres the table in a band 520 wide and 300 high that starts at y = 34. With three
    // variables and one result, D is 216 and F is 288, so y0 is 76 and x0 is 116.
    double y0 = (300 - D) / 2 + 34, x0 = (520 - F) / 2;
    // The text shrinks with the rows but stays between 8 and 14, so the tightest tables remain
    // legible.
    std::string S = font_size_style(std::min(14.0, std::max(8.0, 0.72 * C)));
    plot_note(out, note, false);  // the table starts right below the heading
    // Allows 6.8 units for each header character: a column 72 wide takes 10. Narrow columns still
    // get at least 3.
    size_t limit = std::max<size_t>(3, static_cast<size_t>(std::floor(E / 6.8)));
    auto cell_text = [&](const char* cls, double x, double y, const std::string& content) {
        out += std::string("<text class=\"") + cls + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) +
               "\" text-anchor=\"middle\"" + S + ">" + content + "</text>";
    };
    for (size_t j = 0; j < n + m; ++j)
        cell_text("qnp-bt", (static_cast<double>(j) + 0.5) * E + x0, y0 + 0.72 * C,
                  xml_escape(truncate_label(j < n ? variables[j] : columns[j - n].name, limit)));
    // One rule parts the variables from the results; the next one runs below the header.
    double vx = x0 + static_cast<double>(n) * E;
    out += "<line class=\"qnp-g\" x1=\"" + fixed1(vx) + "\" y1=\"" + fixed1(y0) + "\" x2=\"" + fixed1(vx) + "\" y2=\"" +
           fixed1(y0 + D) + "\"/>";
    out += "<line class=\"qnp-g\" x1=\"" + fixed1(x0) + "\" y1=\"" + fixed1(y0 + C) + "\" x2=\"" + fixed1(x0 + F) +
           "\" y2=\"" + fixed1(y0 + C) + "\"/>";
    for (size_t r = 0; r < rows; ++r) {
        // Top edge of row r. The + 1 leaves room for the header row.
        double t = static_cast<double>(r + 1) * C + y0;
        for (size_t i = 0; i < n; ++i)
            cell_text("qnp-t", (static_cast<double>(i) + 0.5) * E + x0, t + 0.72 * C, (r >> (n - 1 - i)) & 1u ? "1" : "0");
        for (size_t s = 0; s < m; ++s) {
            double v = x0 + static_cast<double>(n) * E + static_cast<double>(s) * E;
            const auto& cells = columns[s].values;
            // Both a column shorter than the table and a cell without a value fall through to the
            // dash, so a failed run leaves a visible gap and not a false 0.
            if (r < cells.size() && cells[r]) {
                double x = *cells[r];
                // Zero and nonzero cells get different classes. The box is written before its text
                // because SVG paints later elements over earlier ones.
                out += std::string("<rect class=\"") + (x == 0 ? "qnp-b4" : "qnp-b") + "\" x=\"" + fixed1(v + 3) +
                       "\" y=\"" + fixed1(t + 1) + "\" width=\"" + fixed1(E - 6) + "\" height=\"" + fixed1(C - 2) + "\"/>";
                cell_text("qnp-bt", v + E / 2, t + 0.72 * C, xml_escape(format_sig(x, 4)));
            } else {
                cell_text("qnp-t", v + E / 2, t + 0.72 * C, "-");
            }
        }
        // Written after the cells of its row so that the ring lies on top of them.
        if (ringed && r == ring_row)
            out += "<rect class=\"qnp-k\" x=\"" + fixed1(x0 - 2) + "\" y=\"" + fixed1(t) + "\" width=\"" + fixed1(F + 4) +
                   "\" height=\"" + fixed1(C) + "\"/>";
    }
}

void draw_karnaugh_map(std::string& out, const std::vector<std::string>& variables,
                       const std::vector<std::optional<double>>& cells, bool ringed, uint32_t ring_index,
                       std::string_view note) {
    uint32_t n = static_cast<uint32_t>(variables.size());
    // The first half of the variables, rounded down, labels the rows and the rest the columns.
    // Five variables give 2 and 3, a grid of 4 rows by 8 columns.
    uint32_t r = n / 2, c = n - r;
    uint32_t Rn = 1u << r, Cn = 1u << c;
    // Cells are square, so the tighter direction decides: 4 by 8 gives min(47.5, 60, 48) = 47.5,
    // and 8 by 8 gives min(47.5, 30, 48) = 30.
    double Q = std::min({380.0 / Cn, 240.0 / Rn, 48.0});
    double font = std::min(14.0, std::max(8.0, 0.4 * Q));
    std::string S = font_size_style(font);
    // Centres the grid in a band 380 wide that starts at x = 120, leaving the left side for the
    // row labels.
    double x0 = (380 - Cn * Q) / 2 + 120;
    plot_note(out, note, false);  // the table starts right below the heading
    std::vector<std::string> rv(variables.begin(), variables.begin() + r), cv(variables.begin() + r, variables.end());
    out += "<text class=\"qnp-l\" x=\"" + fixed1(x0 + Cn * Q / 2) + "\" y=\"48\" text-anchor=\"middle\">" +
           xml_escape(join(cv, " ")) + "</text>";
    out += "<text class=\"qnp-l\" x=\"" + fixed1(x0 - 40) + "\" y=\"68\" text-anchor=\"end\">" + xml_escape(join(rv, " ")) +
           "</text>";
    for (uint32_t u = 0; u < Cn; ++u)
        out += "<text class=\"qnp-lt\" x=\"" + fixed1((u + 0.5) * Q + x0) + "\" y=\"68\" text-anchor=\"middle\">" +
               gray_label(gray(u), c) + "</text>";
    for (uint32_t v = 0; v < Rn; ++v) {
        double t = 74 + v * Q;
        out += "<text class=\"qnp-lt\" x=\"" + fixed1(x0 - 6) + "\" y=\"" + fixed1(t + Q / 2 + 4) +
               "\" text-anchor=\"end\">" + gray_label(gray(v), r) + "</text>";
        for (uint32_t u = 0; u < Cn; ++u) {
            // Cells are stored in plain binary order but drawn in Gray order. The row supplies the
            // high bits and the column the low c bits: with c = 3, row 1 and column 2 give 1 * 8 +
            // 3 = 11, the assignment 01011.
            uint32_t k = gray(u) + gray(v) * (1u << c);
            double x = u * Q + x0;
            // Begins with the quote that closes the class attribute, so it has to follow a class
            // name whose quote is still open.
            std::string box = "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(t) + "\" width=\"" + fixed1(Q - 2) +
                              "\" height=\"" + fixed1(Q - 2) + "\"/>";
            if (k < cells.size() && cells[k]) {
                double val = *cells[k];
                out += std::string("<rect class=\"") + (val == 0 ? "qnp-b4" : "qnp-b") + box;
                out += "<text class=\"qnp-bt\" x=\"" + fixed1(x + Q / 2 - 1) + "\" y=\"" +
                       fixed1(t + Q / 2 + 0.35 * font) + "\" text-anchor=\"middle\"" + S + ">" +
                       xml_escape(format_sig(val, 4)) + "</text>";
            } else {
                // A cell without a value is drawn as a box with no text.
                out += "<rect class=\"qnp-f" + box;
            }
            // ring_index is an assignment number like k, not a position on the grid, so it is
            // compared after the Gray conversion.
            if (ringed && k == ring_index)
                out += "<rect class=\"qnp-k\" x=\"" + fixed1(x - 2) + "\" y=\"" + fixed1(t - 2) + "\" width=\"" +
                       fixed1(Q + 2) + "\" height=\"" + fixed1(Q + 2) + "\"/>";
        }
    }
}

// ---------------------------------------------------------------- the figure

namespace {

// The occurrences are byte offsets into text, so the two have to be kept together and text must
// not be edited on its own.
struct FormulaInput {
    std::string name, text;
    std::vector<VariableOccurrence> occurrences;
};

// Gives each formula input the same text and leaves the other inputs alone. The list is taken by
// value, so the caller's inputs stay as they were.
std::vector<NamedInput> with_formula_texts(const std::vector<FormulaInput>& formulas, std::vector<NamedInput> in,
                                           const std::string& text) {
    for (const FormulaInput& f : formulas) in = replace_input_text(in, f.name, text);
    return in;
}

// The value text of an assignment entry for a bit, cased like the written one.
std::string assignment_value(std::string_view written, bool bit) {
    // The replacement follows the written style, so that a model that accepted the original
    // spelling sees the same kind of value: "1" gives "0", "T" gives "F", "True" gives "False" and
    // "TRUE" gives "FALSE".
    std::string w = lower(written);
    std::string t = (w == "0" || w == "1") ? (bit ? "1" : "0")
                    : (w == "t" || w == "f") ? (bit ? "t" : "f")
                                             : (bit ? "true" : "false");
    // Digits leave here, because the case shifts below are valid only for lower-case letters.
    if (t == "0" || t == "1") return t;
    bool all_caps = std::all_of(written.begin(), written.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // All capitals is tested before an initial capital, since "TRUE" meets both conditions.
    if (all_caps) {
        for (char& c : t) c = static_cast<char>(c - 'a' + 'A');
    } else if (!written.empty() && written[0] >= 'A' && written[0] <= 'Z') {
        t[0] = static_cast<char>(t[0] - 'a' + 'A');
    }
    return t;
}

}  // namespace

// Tries two readings of the text inputs in turn. If one is an assignment such as "A=1, B=0", the
// model is rerun with each other combination of values; otherwise texts that scan as formulas have
// their variables replaced row by row. None means there is no figure to draw.
std::optional<FigureBody> truth_table_figure(EvalBudget& b, const FigureContext& ctx) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const NamedInput& in : ctx.inputs) {
        const FigureInputSpec* decl = input_decl(ctx, in.name);
        if (!decl || decl->input_type != "text") continue;
        if (auto t = figure_value_text(in.value)) texts.push_back({in.name, *t});
    }
    if (texts.empty()) return std::nullopt;

    std::string A;
    // The primary output is preferred; if it has no readable value, the first output that does
    // takes its place.
    if (read_symbol(ctx.outputs, ctx.primary)) {
        A = ctx.primary;
    } else {
        for (const RunOutput& o : ctx.outputs)
            if (readable(o.value)) {
                A = o.symbol;
                break;
            }
    }
    if (A.empty()) return std::nullopt;
    std::string a_label = output_label(ctx.outputs, A);

    // Assignment mode.
    for (const auto& [X, text] : texts) {
        // The first text that reads as an assignment settles the mode. A later failure then ends
        // with no figure and does not fall back to formulas.
        auto entries = parse_assignment(text);
        if (!entries) continue;
        size_t m = entries->size();
        uint32_t R = 1u << m;
        // One row is already known from the entered inputs, so R - 1 runs are enough: three
        // variables need 7 evaluations left. Checking ahead avoids spending the budget on a table
        // that cannot be finished.
        if (remaining_evaluations(b) + 1 < R) return std::nullopt;
        std::vector<std::string> V;
        uint32_t e = 0;
        for (const AssignmentEntry& en : *entries) {
            V.push_back(en.name);
            std::string w = lower(std::string_view(text).substr(en.value_start, en.value_end - en.value_start));
            // Shifting in one bit per entry puts the first entry highest: "A=1, B=0, C=1" goes 1,
            // 2, 5. This is the row the user entered.
            e = 2 * e + (w == "true" || w == "t" || w == "1" ? 1u : 0u);
        }
        std::vector<std::optional<double>> values;
        auto base = read_symbol(ctx.outputs, A);
        for (uint32_t r = 0; r < R; ++r) {
            // The entered row reuses the outputs already at hand and costs no evaluation.
            if (r == e) {
                values.push_back(base);
                continue;
            }
            std::string t;
            size_t from = 0;
            for (size_t i = 0; i < m; ++i) {
                const AssignmentEntry& en = (*entries)[i];
                t += text.substr(from, en.value_start - from);
                // Only the values are exchanged; names, spaces and separators are copied, so "A=1,
                // B=0" becomes "A=0, B=1" for row 1.
                t += assignment_value(std::string_view(text).substr(en.value_start, en.value_end - en.value_start),
                                      (r >> (m - 1 - i)) & 1u);
                from = en.value_end;
            }
            t += text.substr(from);
            values.push_back(evaluate_symbol(b, replace_input_text(ctx.inputs, X, t), A));
        }
        size_t present = 0, trues = 0;
        for (const auto& v : values)
            if (v) {
                ++present;
                if (*v != 0) ++trues;
            }
        // Fewer than two computed rows would show nothing to compare.
        if (present < 2) return std::nullopt;
        FigureBody fb;
        // From five variables on, a table would need 32 rows or more, so the values are drawn as a
        // map.
        bool map = m >= 5;
        if (map)
            draw_karnaugh_map(fb.body, V, values, true, e, ctx.heading);
        else
            draw_truth_table(fb.body, V, {TruthColumn{A, values}}, true, e, ctx.heading);
        fb.title = "Truth table: " + A + " for every value of " + truncate_label(join(V, ", "), 40);
        fb.caption = upper_first(strip_paren_suffix(a_label)) + " for each of the " + std::to_string(R) +
                     " assignments of 0 and 1 to " + join(V, ", ") + (map ? " (cells ordered as a Karnaugh map)" : "") +
                     ", each computed with that assignment as " + X + " and your other inputs as entered; " +
                     std::to_string(trues) + " of " + std::to_string(R) + " give a nonzero value. " +
                     (map ? "Ringed cell" : "Ringed row") + ": your " + X + " (" + truncate_label(text, 40) +
                     ") gives " + A + " = " + (base ? format_sig(*base, 4) : std::string()) + ".";
        return fb;
    }

    // Formula mode.
    std::string F;
    // Formula mode needs a truth-valued output, because the formula columns are worked out from
    // whether F changes. The primary is preferred again.
    if (read_bool_symbol(ctx.outputs, ctx.primary)) {
        F = ctx.primary;
    } else {
        for (const RunOutput& o : ctx.outputs)
            if (o.value.is_bool()) {
                F = o.symbol;
                break;
            }
    }
    if (F.empty()) return std::nullopt;
    std::vector<FormulaInput> formulas;
    std::vector<std::string> U;
    for (const auto& [name, text] : texts) {
        // At most three formulas take part. Texts that do not scan are skipped and do not use up a
        // place.
        if (formulas.size() == 3) break;
        auto scan = parse_formula(text);
        if (!scan) continue;
        formulas.push_back({name, text, scan->occurrences});
        // The variables of all the formulas are pooled, so one row number means the same
        // assignment in each of them.
        for (const VariableOccurrence& o : scan->occurrences) U.push_back(o.name);
    }
    if (formulas.empty()) return std::nullopt;
    std::sort(U.begin(), U.end());
    U.erase(std::unique(U.begin(), U.end()), U.end());
    size_t n = U.size();
    // A single formula has at most six variables, but two formulas together can exceed that.
    if (n >= 7) return std::nullopt;
    uint32_t R = 1u << n;
    // The least that is needed is one trial run to find the accepted spelling and one column of R
    // rows.
    if (remaining_evaluations(b) < uint64_t{R} + 1) return std::nullopt;

    auto read_f = [&](const std::vector<NamedInput>& in) -> std::optional<double> {
        auto run = evaluate_budgeted(b, in);
        if (!run) return std::nullopt;
        return read_symbol(collect_outputs(*b.model, b.key, *run), F);
    };
    std::string T, Fx;
    // Finds out which constants the model accepts by setting each formula to "1" and, if that
    // yields no value, to "true". P is the answer when all formulas are true. The test is whether
    // P holds a value, so an answer of 0 still counts as a success.
    std::optional<double> P = read_f(with_formula_texts(formulas, ctx.inputs, "1"));
    if (P) {
        T = "1";
        Fx = "0";
    } else if ((P = read_f(with_formula_texts(formulas, ctx.inputs, "true")))) {
        T = "true";
        Fx = "false";
    } else {
        return std::nullopt;
    }
    // The baseline for the single-formula runs: the formulas not being examined stay true.
    std::vector<NamedInput> true_base = with_formula_texts(formulas, ctx.inputs, T);
    std::vector<bool> responds(formulas.size(), false);
    size_t c = 0;
    for (size_t k = 0; k < formulas.size(); ++k) {
        uint64_t rem = remaining_evaluations(b);
        uint64_t room = rem > 0 ? rem - 1 : 0;
        // Before spending a run on the trial, makes sure it leaves room for the c columns already
        // accepted, this one and the combined one. With R = 4 and c = 1 that is 12 runs after the
        // trial, so 13 must remain.
        if ((c + 2) * uint64_t{R} > room) continue;
        auto v = read_f(replace_input_text(true_base, formulas[k].name, Fx));
        // If making this one formula false changes the answer, the answer can serve as a gauge of
        // that formula's truth value. Otherwise it gets no column of its own.
        if (v && *v != *P) {
            responds[k] = true;
            ++c;
        }
    }
    std::vector<TruthColumn> columns;
    for (size_t k = 0; k < formulas.size(); ++k) {
        if (!responds[k]) continue;
        TruthColumn col{formulas[k].name, {}};
        for (uint32_t r = 0; r < R; ++r) {
            std::string t = substitute_variables(formulas[k].text, formulas[k].occurrences, U, r, T, Fx);
            auto v = read_f(replace_input_text(true_base, formulas[k].name, t));
            // The formula counts as true where the answer equals P, even if P itself is 0: when a
            // true formula makes the answer false, a row answering false is shown as 1.
            col.values.push_back(v ? std::optional<double>(*v == *P ? 1.0 : 0.0) : std::nullopt);
        }
        columns.push_back(std::move(col));
    }
    // Adds the answer with all formulas replaced by the same row's values. A lone formula that
    // responds already has its column, so this one is left out then.
    if (!(formulas.size() == 1 && responds[0])) {
        TruthColumn col{F, {}};
        for (uint32_t r = 0; r < R; ++r) {
            std::vector<NamedInput> in = ctx.inputs;
            for (const FormulaInput& f : formulas)
                in = replace_input_text(in, f.name, substitute_variables(f.text, f.occurrences, U, r, T, Fx));
            col.values.push_back(read_f(in));
        }
        columns.push_back(std::move(col));
    }
    // At least one column needs two computed values to be worth drawing.
    bool any = std::any_of(columns.begin(), columns.end(), [](const TruthColumn& col) {
        return std::count_if(col.values.begin(), col.values.end(), [](const auto& v) { return v.has_value(); }) >= 2;
    });
    if (!any) return std::nullopt;

    // Looks for an output that is itself an assignment, such as {"p": true, "q": false}, and marks
    // its row. The first one that fits is taken.
    std::optional<std::pair<std::string, uint32_t>> ring;
    for (const RunOutput& o : ctx.outputs) {
        if (!o.value.is_object()) continue;
        const auto& mem = o.value.members();
        // An empty object would fit trivially and would ring row 0, so it is passed over.
        if (mem.empty() || mem.size() > n) continue;
        bool ok = true;
        uint32_t idx = 0;
        for (const JsonMember& member : mem) {
            const std::string& k = member.key;
            const Json& v = member.value;
            auto it = std::find(U.begin(), U.end(), k);
            auto val = readable(v);
            if (it == U.end() || !val) {
                ok = false;
                break;
            }
            // Uses the row bit order of the columns: with p, q and r, {"p": true, "r": true} gives
            // 4 + 1 = 5. A variable the object does not mention stays 0.
            if (*val != 0) idx |= 1u << (n - 1 - static_cast<size_t>(it - U.begin()));
        }
        if (ok) {
            ring = std::make_pair(o.symbol, idx);
            break;
        }
    }
    // The last column is the combined answer if there is one, otherwise the last formula column. A
    // map has room for just one column, and this is it.
    const TruthColumn& last = columns.back();
    size_t trues = std::count_if(last.values.begin(), last.values.end(), [](const auto& v) { return v && *v != 0; });
    bool map = n >= 5;
    FigureBody fb;
    if (map)
        draw_karnaugh_map(fb.body, U, last.values, ring.has_value(), ring ? ring->second : 0, ctx.heading);
    else
        draw_truth_table(fb.body, U, columns, ring.has_value(), ring ? ring->second : 0, ctx.heading);
    std::vector<std::string> names;
    for (const FormulaInput& f : formulas) names.push_back(f.name);
    fb.title = "Truth table of " + truncate_label(join(names, " and "), 30) + " over " + truncate_label(join(U, ", "), 30);
    fb.caption = "Every assignment of true (1) and false (0) to " + join(U, ", ") + " (" + std::to_string(R) + " " +
                 (map ? "cells, ordered as a Karnaugh map" : "rows") + "), each computed with the variables of " +
                 join(names, " and ") + " replaced by those values. ";
    std::vector<std::string> others;
    for (const TruthColumn& col : columns)
        if (col.name != F) others.push_back(col.name);
    std::string Rs = std::to_string(R), Ts = std::to_string(trues);
    // Holds when a single formula has the only column, so the caption can speak of the formula's
    // value and need not mention the answer.
    if (others.size() == 1 && last.name != F) {
        fb.caption += "Column " + others[0] + ": the formula's value in that row; " + Ts + " of " + Rs +
                      " rows make it true.";
    } else {
        // A map shows only the last column, so the formula columns are described for a table
        // alone.
        if (!others.empty() && !map) fb.caption += "Columns " + join(others, ", ") + ": each formula's value in that row; ";
        fb.caption += "column " + F + " (" + lower_first_if_capitalised(output_label(ctx.outputs, F)) +
                      "): the answer for that row's values alone; " + Ts + " of " + Rs + " rows give true.";
    }
    if (ring) fb.caption += " Ringed: " + ring->first + " (" + join(assignment_labels(U, ring->second), ", ") + ").";
    return fb;
}

}  // namespace qn
