// How the figures name an output or an input to a reader: in the short words of its meaning
// where they fit, else by its symbol written as a reader writes it (Greek letters as letters,
// "rho_rhostar" as "ρ/ρ*", "i_deg" as "i" beside its unit) rather than as code.
#include <algorithm>
#include <cctype>

#include "ask_lexicon.h"
#include "figures.h"
#include "py/utf8.h"

namespace qn {

namespace {

bool all_alpha(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string utf8_of(uint32_t cp) {
    std::string out;
    utf8_append(out, static_cast<char32_t>(cp));
    return out;
}

// The Greek letter a name spells ("rho" gives "ρ", "Delta" gives "Δ"); empty for any other word.
std::string greek_letter(std::string_view name) {
    if (name.empty()) return std::string();
    std::string low(name);
    low[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(low[0])));
    const bool capital = std::isupper(static_cast<unsigned char>(name[0])) != 0;
    uint32_t i = 0;
    for (std::string_view n : lexicon::kGreekLetters) {
        if (n == low) {
            // The alphabet from alpha; the small letters keep a place for the final sigma, the
            // capitals leave that place empty: both skip it from sigma on.
            uint32_t cp = (capital ? 0x391u : 0x3B1u) + i + (i >= 17 ? 1 : 0);
            return utf8_of(cp);
        }
        ++i;
    }
    return std::string();
}

// One part of a symbol between "_" as a reader writes it: a Greek name as its letter, then any
// digits, and "star" as "*" ("rho2" gives "ρ2", "rhostar" "ρ*", "p0star" "p0*", "star" "*").
std::string reader_part(std::string_view p) {
    std::string star;
    if (p.size() >= 4 && p.substr(p.size() - 4) == "star") {
        star = "*";
        p.remove_suffix(4);
    }
    size_t d = p.size();
    while (d > 0 && std::isdigit(static_cast<unsigned char>(p[d - 1]))) --d;
    std::string letter = greek_letter(p.substr(0, d));
    return (letter.empty() ? std::string(p.substr(0, d)) : letter) + std::string(p.substr(d)) + star;
}

// A part without its digits and star: what a ratio's two sides have in common ("p02" and "p01").
std::string stem(std::string_view p) {
    std::string s = reader_part(p);
    while (!s.empty() && (s.back() == '*' || std::isdigit(static_cast<unsigned char>(s.back())))) s.pop_back();
    return s;
}

// The unit a symbol's last parts name ("deg" of "i_deg", "deg/day" of "raan_rate_deg_day").
struct UnitEnding {
    std::string_view parts, unit;
};
constexpr UnitEnding kUnitEndings[] = {
    {"deg_day", "deg/day"}, {"kg_m2", "kg/m^2"}, {"deg", "deg"}, {"rad", "rad"}, {"kt", "kt"},   {"ft", "ft"},
    {"km", "km"},           {"min", "min"},      {"h", "h"},     {"days", "day"}, {"psf", "lbf/ft^2"}};

bool word_part(std::string_view p) {
    return p.size() >= 3 && all_alpha(p) && greek_letter(p).empty() &&
           std::all_of(p.begin(), p.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string reader_symbol(std::string_view symbol, std::string_view meaning, std::string_view unit) {
    // An element of a list keeps its "[i]".
    std::string_view index;
    if (size_t b = symbol.find('['); b != std::string_view::npos) {
        index = symbol.substr(b);
        symbol = symbol.substr(0, b);
    }
    std::vector<std::string_view> parts;
    for (size_t a = 0; a <= symbol.size();) {
        size_t e = symbol.find('_', a);
        if (e == std::string_view::npos) e = symbol.size();
        if (e > a) parts.push_back(symbol.substr(a, e - a));
        a = e + 1;
    }
    if (parts.empty()) return std::string(symbol) + std::string(index);
    // A unit at the end that the value shows beside it.
    for (const UnitEnding& u : kUnitEndings) {
        size_t n = static_cast<size_t>(std::count(u.parts.begin(), u.parts.end(), '_')) + 1;
        if (parts.size() <= n || u.unit != unit) continue;
        std::string tail;
        for (size_t k = parts.size() - n; k < parts.size(); ++k) {
            if (!tail.empty()) tail += '_';
            tail += parts[k];
        }
        if (tail == u.parts) {
            parts.resize(parts.size() - n);
            break;
        }
    }
    std::string out;
    if (std::all_of(parts.begin(), parts.end(), word_part)) {
        // A name in words ("wing_loading"): the words.
        for (std::string_view p : parts) {
            if (!out.empty()) out += ' ';
            out += p;
        }
        return out + std::string(index);
    }
    // A ratio of two like quantities ("p02_p01", "rho_rhostar", "T0_T"), or one its meaning writes
    // as a ratio ("As/At", "... / mean chord").
    if (parts.size() == 2) {
        std::string slash = std::string(parts[0]) + "/" + std::string(parts[1]);
        if (stem(parts[0]) == stem(parts[1]) || meaning.find(slash) != std::string_view::npos)
            return reader_part(parts[0]) + "/" + reader_part(parts[1]) + std::string(index);
    }
    // A base and its subscripts: joined to a one-letter or capital base ("Vstall", "RCmax") and
    // where short ("Cmc4"), after a blank to any other ("dv ideal").
    out = reader_part(parts[0]);
    const bool tight = parts[0].size() == 1 || !greek_letter(parts[0]).empty() ||
                       std::all_of(parts[0].begin(), parts[0].end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
    for (size_t k = 1; k < parts.size(); ++k) {
        std::string p = reader_part(parts[k]);
        out += (p == "*" || tight || parts[k].size() <= 2 ? "" : " ") + p;
    }
    return out + std::string(index);
}

std::string short_words(std::string_view meaning) {
    std::string name = words_of_name(quantity_name(meaning));
    std::vector<std::string> shorter = shorter_wordings(name);
    if (!shorter.empty()) name = shorter.back();
    // A preposition left at the end by a symbol taken off ("pressure coefficient at M_cr").
    for (bool again = true; again;) {
        again = false;
        size_t blank = name.rfind(' ');
        if (blank == std::string::npos) break;
        std::string_view last = std::string_view(name).substr(blank + 1);
        for (std::string_view w : {"at", "of", "for", "to", "in", "with", "by", "about", "from", "and", "the", "a"})
            if (last == w) {
                name.erase(blank);
                again = true;
                break;
            }
    }
    // Words, not a formula: some word of three letters and no symbol marks.
    bool word = false;
    for (size_t a = 0; a < name.size();) {
        size_t e = name.find(' ', a);
        if (e == std::string::npos) e = name.size();
        std::string_view w = std::string_view(name).substr(a, e - a);
        if (w != "/" && w.find_first_of("_*/=^") != std::string_view::npos) return std::string();
        word = word || (w.size() >= 3 && std::all_of(w.begin(), w.end(), [](char c) {
                            return std::isalpha(static_cast<unsigned char>(c)) || c == '-';
                        }));
        a = e + 1;
    }
    return word ? name : std::string();
}

ReaderName output_reader_name(const std::vector<RunOutput>& outputs, std::string_view symbol) {
    for (const RunOutput& o : outputs)
        if (o.symbol == symbol) return {short_words(o.meaning), reader_symbol(symbol, o.meaning, display_unit(o))};
    return {std::string(), reader_symbol(symbol, "", "")};
}

ReaderName input_reader_name(const FigureContext& ctx, const SweepAxis& axis) {
    std::string symbol = axis_name(axis);
    if (axis.templ) return {std::string(), symbol};
    const FigureInputSpec* decl = input_decl(ctx, axis.symbol);
    std::string meaning = decl ? decl->meaning : std::string();
    std::string words = axis.element ? std::string() : short_words(meaning);
    return {words, reader_symbol(symbol, meaning, axis.unit)};
}

ReaderName series_reader_name(const std::vector<RunOutput>& outputs, const SeriesRef& r) {
    ReaderName n = output_reader_name(outputs, r.symbol);
    if (r.index) {
        n.words.clear();
        n.symbol = reader_symbol(series_name(r), "", "");
        for (const RunOutput& o : outputs)
            if (o.symbol == r.symbol) n.symbol = reader_symbol(r.symbol, o.meaning, display_unit(o)) + "[" +
                                                 std::to_string(*r.index + 1) + "]";
    }
    return n;
}

}  // namespace qn
