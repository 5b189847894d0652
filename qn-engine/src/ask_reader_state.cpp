// The working state of one reading (Reader): where values go, the units they
// are in, the order words and paths that the steps share.
#include "ask_reader_internal.h"

namespace qn::reader {

const Dimension* Reader::dimension_of(std::string_view kind) const {
    const QuantityKind* k = pack.find_kind(kind);
    return k ? &k->dim : nullptr;
}

// The unit reads as a value of the input's kind (by weight too: "0.6 1/h"
// for a fuel consumption per thrust).
// A bare "C" or "F" reads as degrees for a temperature, a mass as a weight
// for a weight input, as the engine reads them when it runs.
bool Reader::fits(const UnitReading& u, const InputSpec& in) const {
    const QuantityKind* k = pack.find_kind(in.kind);
    if (!k) return false;
    // (what it depends on: the unit, the kind and whether the input is a weight)
    const bool weight = is_weight_input(in.kind, in.meaning);
    static std::mutex lock;
    static std::unordered_map<std::string, bool, TextHash, std::equal_to<>> seen;
    std::string key = u.unit + '\x1f' + in.kind + (weight ? "\x1fw" : "");
    return remembered(seen, lock, std::move(key), [&] {
        PyResult<Quantity> q = parse_input_unit(u.unit, k->dim);
        return q && stated_value_in_si(1.0, *q, *k, weight).has_value();
    });
}

// An angle written without a unit ("course 090", "wind from 250") is in
// degrees, as bearings and bank angles are told; it is read only where its
// words or symbol name the input.
bool Reader::bare_angle(const InputSpec& in) const { return in.kind == "angle"; }

// The result may be given in the unit the question asks for: one of its
// kind's (a mass for a weight: "in lb"), or the unit of a plain-number
// result ("range in km" asked "in miles"); "in g" may be a load or an acceleration.
bool Reader::result_in_asked_unit(const OutputSpec& o, const std::optional<UnitReading>& asked) const {
    if (!asked || asked->unit == "g") return true;
    const Quantity& u = asked->quantity;
    if (o.kind != "number" && !o.kind.empty()) {
        const QuantityKind* k = pack.find_kind(o.kind);
        // (a mass unit stands for a weight only where the result is a force)
        return !k || stated_value_in_si(1.0, u, *k, k->dim == Dimension::whole({1, 1, -2, 0, 0, 0, 0, 0})).has_value();
    }
    std::optional<Quantity> own = number_result_unit(o);
    if (!own || own->dim == u.dim) return true;
    Dimension weighed = u.dim;  // a mass asked for a weight ("in lb/ft^2" of lbf/ft^2)
    weighed.exp[kDimM].num += 1;
    weighed.exp[kDimS].num -= 2;
    if (u.dim.exp[kDimKg] == Rational64{1, 1} && own->dim == weighed) return true;
    if (is_dimensionless(own->dim)) {  // a slope per radian, a ratio "in degrees"
        Dimension angle = u.dim;
        angle.exp[kDimRad] = {};
        return is_dimensionless(angle);
    }
    return false;
}

// A zero written without a unit ("h = 0") is zero in every unit of a kind
// without an offset: the kind's own unit; none otherwise.
std::optional<std::string> Reader::bare_zero(size_t p, const InputSpec& in) const {
    if (p >= tokens.size() || tokens[p].kind != TokenKind::Number || tokens[p].value != 0.0 || unit_after(p))
        return std::nullopt;
    const QuantityKind* k = pack.find_kind(in.kind);
    if (!k || k->unit.empty() || k->dim == Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0})) return std::nullopt;
    return "0 " + k->unit;
}

// A molar mass written without a unit ("Mw = 21") is the molecular weight,
// in g/mol; it too is read only where its symbol or words name the input.
bool Reader::bare_molar_mass(const InputSpec& in) const { return in.kind == "molar_mass"; }

// An air density written by its symbol with no unit ("rho=1.225"): only
// kilograms per cubic metre give air a density from 0.1 to 1.5 (slug/ft^3,
// lb/ft^3 and g/cm^3 give it less than 0.1), so the number tells its unit.
bool Reader::bare_air_density(const InputSpec& in, double x) const {
    return in.kind == "density" && text_lower(in.meaning).find("air") != std::string::npos && x >= 0.1 && x <= 1.5;
}

// Nothing after the number at last that could be a unit: the end, a mark, or a small word.
bool Reader::nothing_after(size_t last) const {
    if (last + 1 >= tokens.size()) return true;
    const Token& t = tokens[last + 1];
    if (t.kind == TokenKind::Symbol) return std::string_view(",.;?!)").find(t.raw) != std::string_view::npos;
    return t.kind == TokenKind::Word && t.space_before && (is_stop_word(t.lower) || is_connector_word(t.lower));
}

bool Reader::dimensioned(const InputSpec& in) const {
    const Dimension* d = dimension_of(in.kind);
    return d && !is_dimensionless(*d);
}

bool Reader::distinctive(std::string_view w) const {
    auto it = index.term_weights.find(w);
    return it != index.term_weights.end() && it->second >= threshold;
}

std::optional<UnitReading> Reader::unit_after(size_t p) const {
    auto& memo = words->units_after;
    if (memo.size() != tokens.size()) memo.assign(tokens.size(), std::nullopt);
    if (p >= memo.size()) return read_unit_after_number(tokens, tokens.size(), p);
    if (!memo[p]) memo[p] = read_unit_after_number(tokens, tokens.size(), p);
    // "CD 0.045 S 25 m2": a one-letter unit that is an input's symbol, with a value
    // of its own after it, is that symbol, where no input is measured in that unit
    if (const std::optional<UnitReading>& u = *memo[p]; u && u->count == 1 && p + 2 < tokens.size() &&
                                                       (tokens[p + 2].kind == TokenKind::Number || std::string_view(tokens[p + 2].raw) == "=") &&
                                                       tokens[p + 1].raw.size() == 1 && input_named(tokens[p + 1])) {
        bool measured = false;
        for (const InputSpec& in : proc.inputs) measured = measured || (dimensioned(in) && fits(*u, in));
        if (!measured) return std::nullopt;
    }
    return *memo[p];
}

void Reader::place(const std::string& symbol, InputValue v) { placed[symbol] = std::move(v); }

// The tokens [from, to) that gave an input its value (a stage's reading hands them on).
void Reader::place(const std::string& symbol, InputValue v, size_t from, size_t to) {
    place(symbol, std::move(v));
    spans[symbol] = {from, to};
}

// The tokens [from, to) as the question writes them.
std::string Reader::written(size_t from, size_t to) const { return written_text(tokens, from, to); }

// The tokens [from, to) as the question writes them, with their blanks.
std::string written_text(const std::vector<Token>& tokens, size_t from, size_t to) {
    std::string out;
    for (size_t k = from; k < to && k < tokens.size(); ++k) {
        if (k > from && tokens[k].space_before) out += ' ';
        out += tokens[k].raw;
    }
    return out;
}

// A stated value that the reading does not place, with its unit as written.
void Reader::not_placed(size_t from, size_t to) {
    c.unread += 1;
    c.unplaced.push_back(written(from, to));
}

size_t Reader::value_end(size_t p) const {
    std::optional<UnitReading> u = unit_after(p);
    if (u) return p + 1 + u->count;
    // a word written as a unit that the unit table does not read ("180 nm")
    if (p + 1 < tokens.size() && tokens[p + 1].kind == TokenKind::Word) {
        QuestionUnit q = question_unit(tokens[p + 1].raw);
        if (q.error && q.error->offers_a_unit()) return p + 2;
    }
    return p + 1 < tokens.size() && std::string_view(tokens[p + 1].raw) == "%" ? p + 2 : p + 1;
}

// The end of a flow path an input's meaning names: '1' for a chamber, an
// inlet or a start ("expanding from 20 bar"), '2' for an exit, an outlet or
// an end ("to 1 bar"); 0 for any other.
char Reader::meaning_path_role(const InputSpec& in) {
    static constexpr std::string_view kStart[] = {"chamber", "inlet", "initial", "start", "reservoir", "ignition"};
    static constexpr std::string_view kEnd[] = {"exit", "outlet", "final", "end", "back", "burnout"};
    for (const std::string& w : content_words(in.meaning)) {
        if (lexicon::among<kStart>(w)) return '1';
        if (lexicon::among<kEnd>(w)) return '2';
    }
    return 0;
}

// The end of a path an input is: '1' or '2' for the lower or the higher
// digit of a pair of inputs of one stem ("W0" and "W1", "h1" and "h2"), an
// unpaired symbol ending in 1 or 2 by its digit, any other by its meaning
// ("m0", the initial mass).
char Reader::path_role(const InputSpec& in) const {
    const std::string& sym = in.symbol;
    if (sym.size() < 2 || !std::isdigit(static_cast<unsigned char>(sym.back())) ||
        !std::isalpha(static_cast<unsigned char>(sym[sym.size() - 2])))
        return meaning_path_role(in);
    std::string_view stem(sym.data(), sym.size() - 1);
    for (const InputSpec& other : proc.inputs)
        if (other.symbol.size() == sym.size() && other.symbol != sym && other.symbol.starts_with(stem) &&
            std::isdigit(static_cast<unsigned char>(other.symbol.back())))
            return sym.back() < other.symbol.back() ? '1' : '2';
    // an unpaired "M1" by its digit, "m0" (with "mf") by its meaning ("initial mass")
    return sym.back() == '1' || sym.back() == '2' ? sym.back() : meaning_path_role(in);
}

// A rate per angle ("4.5 per rad", "0.1 /deg") for a plain-number input
// whose meaning says it is per radian (a lift-curve slope).
bool Reader::per_angle(const std::optional<UnitReading>& unit, const InputSpec& in) {
    if (!unit || unit->quantity.offset != 0.0) return false;
    Dimension per_rad;
    per_rad.exp[7] = Rational64{-1, 1};
    if (!(unit->quantity.dim == per_rad)) return false;
    std::string m = text_lower(in.meaning);
    return m.find("per rad") != std::string::npos || m.find("1/rad") != std::string::npos;
}

// '1' for a word that names the start of a pair ("initial", "takeoff"), '2' for its end.
char Reader::order_text(std::string_view w, bool lists) {
    static constexpr std::string_view kStart[] = {
        "initial",   "starting",  "start",  "beginning", "begin",     "takeoff",  "take-off", "before",
        "departure", "depart",    "departs", "departing", "ignition", "liftoff", "lift-off", "full", "fueled", "wet"};
    static constexpr std::string_view kEnd[] = {"final",   "ending",  "end",      "landing", "land",    "lands",
                                                "after",   "arrival", "arrive",   "arrives", "arriving", "burnout",
                                                "touchdown", "empty"};
    if (lexicon::among<kStart>(w)) return '1';
    if (lexicon::among<kEnd>(w)) return '2';
    if (lists && w == "first") return '1';
    if (lists && w == "second") return '2';
    return 0;
}

char Reader::order_word(const Token& t, bool lists) const {
    if (t.kind != TokenKind::Word) return 0;
    size_t at = static_cast<size_t>(&t - tokens.data());
    // "after 30 minutes" tells a time, not an end
    if ((std::string_view(t.lower) == "before" || std::string_view(t.lower) == "after") && at + 1 < tokens.size() &&
        tokens[at + 1].kind == TokenKind::Number)
        return 0;
    // "takes off at 80 t"
    if (std::string_view(t.lower) == "off" && at > 0 &&
        (std::string_view(tokens[at - 1].lower) == "take" || std::string_view(tokens[at - 1].lower) == "takes" || std::string_view(tokens[at - 1].lower) == "took"))
        return '1';
    return order_text(t.lower, lists);
}

// "initial and final weights 200 kN and 150 kN", "perigee and apogee
// altitudes of 500 and 40,000 km": two values joined by "and" after two
// words joined by "and" take those words in order. The word the value
// at p (its unit to p + extra) takes; none otherwise.
std::optional<size_t> Reader::respective_word(size_t p, size_t extra) const {
    bool second = false;
    std::optional<size_t> a = respective_and(p, extra, &second);
    if (!a) return std::nullopt;
    return second ? *a + 1 : *a - 1;
}

// The "and" between the two words of that form; `second` tells whether p is the second value.
std::optional<size_t> Reader::respective_and(size_t p, size_t extra, bool* second_value) const {
    size_t n = tokens.size(), first = p;
    bool second = false;
    if (p + extra + 2 < n && std::string_view(tokens[p + extra + 1].lower) == "and" && tokens[p + extra + 2].kind == TokenKind::Number) {
        // p is the first of the two values
    } else if (p >= 2 && std::string_view(tokens[p - 1].lower) == "and") {
        size_t q = p - 1;
        while (q > 0 && unit_signs[q - 1]) --q;
        if (q == 0 || tokens[q - 1].kind != TokenKind::Number) return std::nullopt;
        first = q - 1;
        second = true;
    } else {
        return std::nullopt;
    }
    for (size_t k = first, words = 0; k-- > 1 && words < 6; ++words) {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Word || unit_signs[k]) return std::nullopt;
        if (std::string_view(t.lower) == "and") {
            if (tokens[k - 1].kind != TokenKind::Word || k + 1 >= first) return std::nullopt;
            if (second_value) *second_value = second;
            return k;
        }
    }
    return std::nullopt;
}

// The words between the pair's second word and the first value ("initial
// and final weights of 200 and 150 kN") are the input's words or stop
// words: "perigee and apogee radii" are no altitudes.
bool Reader::respective_nouns_fit(size_t p, size_t extra, const WordSet& evidence) const {
    std::optional<size_t> a = respective_and(p, extra);
    if (!a) return false;
    for (size_t k = *a + 2; k < tokens.size() && tokens[k].kind == TokenKind::Word; ++k) {
        std::string x = normalize_word(without_apostrophes(tokens[k].lower));
        if (!is_stop_word(x) && !evidence.contains(x)) return false;
    }
    return true;
}

// '1' or '2' for the end of a pair that the words next to a value name:
// "starting at 2400 lb", "takeoff weight 70 t", "3200 lb before", "240 kN
// at the end" ('1' start, '2' end); the three words before the value (back
// to another value, a mark or "and") and the three after it. 0 when none
// names one or they disagree. `lists` also reads "first" and "second", which
// name the positions of a pair of lists.
char Reader::order_role(size_t p, size_t extra, bool lists) const {
    auto role = [&](const Token& t) { return order_word(t, lists); };
    auto ends = [&](const Token& t) {
        return t.kind == TokenKind::Number || t.kind == TokenKind::List || std::string_view(t.lower) == "and" ||
               (t.kind == TokenKind::Symbol && std::string_view(".?!;,:").find(t.raw) != std::string_view::npos);
    };
    if (std::optional<size_t> w = respective_word(p, extra)) return role(tokens[*w]);
    char found = 0;
    auto take = [&](char r) {
        if (!r) return true;
        if (found && found != r) return false;
        found = r;
        return true;
    };
    for (size_t k = p, words = 0; k-- > 0 && words < 3;) {
        if (ends(tokens[k]) || unit_signs[k]) break;
        if (tokens[k].kind != TokenKind::Word) continue;
        ++words;
        if (!take(role(tokens[k]))) return 0;
    }
    for (size_t k = p + extra + 1, words = 0; k < tokens.size() && words < 3; ++k) {
        if (ends(tokens[k])) break;
        if (tokens[k].kind != TokenKind::Word) continue;
        ++words;
        if (!take(role(tokens[k]))) return 0;
    }
    return found;
}

// '1' for a value written after "from" or "between", '2' after "to" ("from
// a 300 km orbit to 35,786 km") or after the "and" of "between 2,000 m and 8,000 m".
char Reader::path_end(size_t p) const {
    auto after_between = [&](size_t q) {
        for (size_t k = q, words = 0; k-- > 0 && words < 4; ++words) {
            if (tokens[k].kind != TokenKind::Word) return false;
            if (std::string_view(tokens[k].lower) == "between") return true;
            if (!is_lead_in_word(tokens[k].lower) && !lexicon::indefinite_article(tokens[k].lower)) return false;
        }
        return false;
    };
    if (p > 0 && (std::string_view(tokens[p - 1].raw) == "\u2192" || (std::string_view(tokens[p - 1].raw) == ">" && p > 1 && std::string_view(tokens[p - 2].raw) == "-")))
        return '2';  // "12 t -> 4 t"
    for (size_t k = p, words = 0; k-- > 0 && words < 4;) {
        if (tokens[k].kind != TokenKind::Word) return 0;
        if (std::string_view(tokens[k].lower) == "from" || std::string_view(tokens[k].lower) == "between") return '1';
        if (std::string_view(tokens[k].lower) == "to") return '2';
        if (std::string_view(tokens[k].lower) == "and") {
            size_t q = k;
            while (q > 0 && unit_signs[q - 1]) --q;
            if (q > 1 && tokens[q - 2].kind == TokenKind::List)  // "between [..] km and [..] km"
                if (std::optional<UnitReading> u = unit_after(q - 2); u && q - 2 + u->count == q - 1) --q;
            bool value = q > 0 && (tokens[q - 1].kind == TokenKind::Number || tokens[q - 1].kind == TokenKind::List);
            if (q > 0 && std::string_view(tokens[q - 1].raw) == ")")  // "(7000, 0, 0)" written with blanks
                for (size_t r = q - 1; r-- > 0 && !value;) {
                    if (std::string_view(tokens[r].raw) == "(") {
                        value = true;
                        q = r + 1;
                    } else if (tokens[r].kind != TokenKind::Number && std::string_view(tokens[r].raw) != ",") {
                        break;
                    }
                }
            return value && after_between(q - 1) ? '2' : 0;
        }
        if (!is_lead_in_word(tokens[k].lower) && !lexicon::indefinite_article(tokens[k].lower)) return 0;
        ++words;
    }
    return 0;
}

// The asked word is the stem of the asked result's symbol, before its "_"
// ("cl" of CL_md, "cm" of Cm_c4); two letters or more. One letter is a stem
// before the result's index where the word before it is a word of the result's
// meaning ("upstream M" of M1, the upstream Mach number).
bool Reader::names_target_by_stem(std::string_view w, std::string_view before) const {
    std::string name = greek_letter_name(w);
    if (!c.target || name.empty()) return false;
    if (code_point_count(name) < 2) {
        size_t digit = c.target->find_first_of("0123456789");
        if (before.empty() || digit == std::string::npos || text_lower(c.target->substr(0, digit)) != name) return false;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target)
                for (const std::string& m : content_words(o.meaning))
                    if (m == normalize_word(before)) return true;
        return false;
    }
    size_t cut = c.target->find('_');
    return cut != std::string::npos && text_lower(c.target->substr(0, cut)) == name;
}

// written_output_symbol of the question, read once.
const std::optional<std::string>& Reader::written_symbol() {
    if (!written_symbol_memo) written_symbol_memo = written_output_symbol(proc, tokens);
    return *written_symbol_memo;
}

// The word is one of the capability's assumptions, a piece of a hyphenated
// word counted ("inverse" of "inverse-square gravity").
bool Reader::assumed(std::string_view w) const {
    for (const std::string& a : proc.assumptions)
        for (const std::string& word : content_words(a))
            for (const std::string& piece : split_at(word, '-'))
                if (normalize_word(piece) == w) return true;
    return false;
}

}  // namespace qn::reader
