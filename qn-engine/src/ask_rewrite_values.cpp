// Values written in words that the reader reads in their written-sign form, and
// a value said again in brackets: each rule rewrites the question's tokens before
// any reading.
#include <cmath>

#include "ask_reader_internal.h"

namespace qn {

namespace {

// The tokens from i that say "percent" after a number: "80 percent", "80 per
// cent", "80 per-cent"; 0 when they do not.
size_t percent_words_at(const std::vector<Token>& tokens, size_t i) {
    if (i >= tokens.size() || tokens[i].kind != TokenKind::Word || !tokens[i].space_before) return 0;
    const std::string& w = tokens[i].lower;
    if (w == "percent" || w == "per-cent") return 1;
    if (w == "per" && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word && std::string_view(tokens[i + 1].lower) == "cent" &&
        tokens[i + 1].space_before)
        return 2;
    return 0;
}

}  // namespace

// "an efficiency of 80 per cent", "85 percent": the words after a number are
// its percent sign, so that the value reads as "80%" does.
void percent_in_words(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Number) continue;
        size_t words = percent_words_at(tokens, i + 1);
        if (words == 0) continue;
        Token sign = tokens[i + 1];
        sign.kind = TokenKind::Symbol;
        sign.raw.assign(1, '%');
        sign.lower = sign.raw;
        sign.space_before = false;
        tokens[i + 1] = std::move(sign);
        if (words == 2) tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
}

double half_last_digit(std::string_view raw) {
    const size_t dot = raw.find('.');
    size_t decimals = 0;
    if (dot != std::string_view::npos)
        for (size_t k = dot + 1; k < raw.size() && raw[k] >= '0' && raw[k] <= '9'; ++k) ++decimals;
    return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

// "5,000 ft (1,524 m)", "10 kN (2,248 lbf)", "2 pi per rad (6.2832)": a value said
// again in brackets, in another unit or rounded, is the same value; the brackets
// are left out. Brackets with another value ("5,000 ft (1,600 m)") stay and are
// read as written.
void restated_values_left_out(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 3 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Number) continue;
        const std::optional<UnitReading> first = read_unit_after_number(tokens, tokens.size(), i);
        const size_t open = i + 1 + (first ? first->count : 0);
        if (open + 2 >= tokens.size() || std::string_view(tokens[open].raw) != "(" || tokens[open + 1].kind != TokenKind::Number)
            continue;
        const std::optional<UnitReading> again = read_unit_after_number(tokens, tokens.size(), open + 1);
        const size_t close = open + 2 + (again ? again->count : 0);
        if (close >= tokens.size() || std::string_view(tokens[close].raw) != ")") continue;
        double a = tokens[i].value, b = tokens[open + 1].value, step = half_last_digit(tokens[open + 1].raw);
        if (again) {
            // (in another unit of the same quantity, compared in SI units)
            if (!first || !(first->quantity.dim == again->quantity.dim)) continue;
            a = a * first->quantity.factor + first->quantity.offset;
            b = b * again->quantity.factor + again->quantity.offset;
            step *= again->quantity.factor;
        }
        if (!(std::fabs(a - b) <= std::max(step, 0.005 * std::fabs(a)))) continue;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(open), tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
    }
}

// "CD = 0.025 + CL^2/(pi*AR*e)": the parabolic drag polar written out, its induced
// term in the aspect ratio and the span efficiency that the question gives apart, is
// the zero-lift drag coefficient "CD0 = 0.025". A polar written with another induced
// term ("CD = 0.02 + 0.05 CL^2") is left as written.
void drag_polar_written_out(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 4 < tokens.size(); ++i) {
        if ((tokens[i].lower != "cd" && tokens[i].lower != "c_d") || std::string_view(tokens[i + 1].raw) != "=" ||
            tokens[i + 2].kind != TokenKind::Number || std::string_view(tokens[i + 3].raw) != "+")
            continue;
        std::string term;
        size_t end = i + 4;
        int depth = 0;
        for (; end < tokens.size() && end < i + 24; ++end) {
            const std::string_view r = tokens[end].raw;
            if (depth == 0 && (r == "," || r == ";" || is_sentence_end(tokens[end]) || (end > i + 4 && tokens[end].space_before &&
                                                                                       tokens[end].kind == TokenKind::Word &&
                                                                                       tokens[end - 1].raw != "/")))
                break;
            depth += r == "(" ? 1 : r == ")" ? -1 : 0;
            term += tokens[end].lower;
            if (depth == 0 && r == ")") {
                ++end;
                break;
            }
        }
        std::string bare;
        for (size_t k = 0; k < term.size(); ++k) {
            if (term.compare(k, 2, "\u03c0") == 0) {
                bare += "pi";
                ++k;
            } else if (term.compare(k, 2, "\u00b2") == 0) {
                bare += "^2";
                ++k;
            } else if (term[k] != '*' && term[k] != ' ' && term.compare(k, 2, "\u00b7") != 0) {
                bare += term[k];
            } else if (term.compare(k, 2, "\u00b7") == 0) {
                ++k;
            }
        }
        static constexpr std::string_view kInduced[] = {"cl^2/(piare)", "cl^2/(piear)", "cl^2/(epiar)", "cl^2/(arpie)",
                                                        "cl^2/piare",   "cl^2/piear",   "cl^2/(pi(ar)e)"};
        if (!lexicon::among<kInduced>(bare)) continue;
        tokens[i].raw = tokens[i].raw.starts_with('C') ? "CD0" : "cd0";
        tokens[i].lower = "cd0";
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 3), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// "the total (stagnation) temperature": a word in brackets that names what the word
// before it names is that word said again; the brackets are left out, the word before
// them kept.
void synonyms_in_brackets_left_out(std::vector<Token>& tokens) {
    for (size_t i = 1; i + 3 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].raw) != "(" || std::string_view(tokens[i + 2].raw) != ")") continue;
        const Token& before = tokens[i - 1];
        const Token& inside = tokens[i + 1];
        if (before.kind != TokenKind::Word || inside.kind != TokenKind::Word || tokens[i + 3].kind != TokenKind::Word ||
            before.lower == inside.lower || !same_quantity_words(normalize_word(before.lower), normalize_word(inside.lower)))
            continue;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
}

}  // namespace qn
