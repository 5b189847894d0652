// The question's words read once for every capability (QuestionWords), and the
// word and token helpers that the steps of a reading share.
#include "ask_reader_internal.h"
#include "restrict_warning.h"

namespace qn::reader {

void add_all(WordSet& set, std::vector<std::string> words) {
    for (std::string& w : words) set.insert(std::move(w));
}

void add_symbol_pieces(WordSet& set, std::string_view symbol) {
    for (const std::string& piece : split_at(text_lower(symbol), '_'))
        if (!piece.empty()) set.insert(normalize_word(piece));
}

// The words a capability uses of itself: its name, inputs and results; with
// `all`, also its key, assumptions, keywords and the last part of its topic ("isentropic
// flow"; the first, "propellers and rotors", is the field of all its kin).
// Remembered by key.
std::shared_ptr<const WordSet> procedure_words(const Procedure& p, bool all) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, p.key + '\x1f' + p.name + (all ? "\x1f*" : ""), [&] {
        auto set = std::make_shared<WordSet>();
        for (const std::string& w : content_words(p.name)) set->insert(w);
        for (const InputSpec& in : p.inputs)
            for (const std::string& w : content_words(in.meaning)) set->insert(w);
        for (const OutputSpec& o : p.outputs)
            for (const std::string& w : content_words(o.meaning)) set->insert(w);
        if (all) {
            for (const std::string& piece : split_at(p.key, '_')) set->insert(normalize_word(piece));
            for (const std::string& a : p.assumptions)
                for (const std::string& w : content_words(a)) set->insert(w);
            for (const std::string& k : p.keywords)
                for (const std::string& w : content_words(k)) set->insert(w);
            if (size_t slash = p.topic.rfind('/'); slash != std::string::npos)
                for (const std::string& w : content_words(std::string_view(p.topic).substr(slash + 1)))
                    set->insert(w);
        }
        return std::shared_ptr<const WordSet>(std::move(set));
    });
}

// Where a meaning says what the input's default is: "(default ...)" or ", default
// ..." as [start, end); {npos, npos} when it says none.
std::pair<size_t, size_t> default_clause(std::string_view m) {
    size_t at = m.find("(default");
    if (at == std::string_view::npos) at = m.find(", default");
    if (at == std::string_view::npos) return {at, at};
    size_t close = m.find(')', at);
    return {at, close == std::string_view::npos ? m.size() : close + 1};
}

// A meaning without what it says of the input's default ("apogee altitude
// (default: circular orbit)" names no circular orbit).
std::string meaning_without_default(std::string m) {
    auto [at, end] = default_clause(m);
    if (at == std::string::npos) return m;
    return m.substr(0, at) + m.substr(end);
}

// What a meaning says of the input's default ("default: circular orbit"); empty when nothing.
std::string_view meaning_default(std::string_view m) {
    auto [at, end] = default_clause(m);
    return at == std::string_view::npos ? std::string_view() : m.substr(at, end - at);
}

// Shared, not copied: every reading asks for the words of every output.
std::shared_ptr<const WordSet> output_word_set(const OutputSpec& o) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, o.symbol + '\x1f' + o.meaning,
                      [&] { return std::make_shared<const WordSet>(build_output_word_set(o)); });
}

// Meaning words, "_" pieces of the symbol and the whole symbol.
WordSet build_output_word_set(const OutputSpec& o) {
    WordSet set;
    add_all(set, content_words(o.meaning));
    add_symbol_pieces(set, o.symbol);
    set.insert(normalize_word(text_lower(o.symbol)));
    // a burn written "dv" is a delta-v ("burn from the circular orbit to escape")
    if (o.symbol == "dv" && o.kind == "speed") {
        set.insert("delta-v");
        set.insert("delta");
    }
    // the side of a wave written with "before" or "after" ("Mach number just
    // after the shock") is its upstream or downstream side
    for (const std::string& w : label_words(o.meaning)) {
        std::string x = text_lower(w);
        if (x == "before") set.insert("upstream");
        if (x == "after") set.insert("downstream");
        // the far wake of a propeller is behind it, in its slipstream
        if (x == "far-wake" || x == "wake") {
            set.insert("behind");
            set.insert("slipstream");
            set.insert("wake");
        }
        // an increment of a speed is its increase
        if (x == "increment") set.insert("increase");
    }
    return set;
}

bool is_number_type(std::string_view t) { return t == "number" || t == "integer" || t.empty(); }

std::optional<std::string> last_head_word_normalized(std::string_view text) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::optional<std::string>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, std::string(text), [&] { return build_last_head_word(text); });
}

// The normalised words of the head of a meaning's noun phrase ("static pressure"
// of "static pressure at the pressure altitude").
std::vector<std::string> meaning_head_words(std::string_view meaning) {
    const std::vector<Token>& mt = model_text_tokens(meaning);
    std::vector<std::string> out;
    for (const std::string& h : read_noun_phrase(mt, 0, mt.size()).head)
        for (const std::string& piece : split_at(h, '-'))
            if (!piece.empty()) out.push_back(normalize_word(piece));
    return out;
}

std::optional<std::string> build_last_head_word(std::string_view text) {
    std::vector<Token> t = tokenize(text);
    NounPhrase np = read_noun_phrase(t, 0, t.size());
    if (np.head.empty()) return std::nullopt;
    return normalize_word(np.head.back());
}

// An abbreviation written in capitals: at least two characters, each an
// upper-case letter or a digit (with at least one letter when `need_letter`).
bool is_capital_abbreviation(std::string_view raw, bool need_letter) {
    size_t i = 0, n = 0;
    bool letter = false;
    while (i < raw.size()) {
        char32_t c = utf8_next(raw, i);
        ++n;
        if (u_isupper(static_cast<UChar32>(c))) {
            letter = true;
        } else if (!u_isdigit(static_cast<UChar32>(c))) {
            return false;
        }
    }
    return n >= 2 && (letter || !need_letter);
}

// The tokens that are signs of a unit written after a number ("m/s",
// "kg*m^2") or of a symbol that holds a "*" ("fL*/D", "M*"): not arithmetic.
std::vector<bool> unit_or_symbol_signs(const std::vector<Token>& tokens) {
    size_t n = tokens.size();
    std::vector<bool> marks(n, false);
    for (size_t p = 0; p < n; ++p) {
        if (tokens[p].kind != TokenKind::Number) continue;
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, n, p))
            for (size_t k = 1; k <= u->count && p + k < n; ++k) marks[p + k] = true;
    }
    // the unit a result is asked in: "in kg/m²", "in deg/s"
    for (size_t p = 0; p + 1 < n; ++p) {
        if (std::string_view(tokens[p].lower) != "in") continue;
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, n, p))
            for (size_t k = 1; k <= u->count && p + k < n; ++k)
                if (tokens[p + k].kind == TokenKind::Symbol) marks[p + k] = true;
    }
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;  // the close-written run [start, end)
        while (end < n && !tokens[end].space_before) ++end;
        bool starred = false;
        for (size_t k = start + 1; k < end; ++k)
            starred = starred || (std::string_view(tokens[k].raw) == "*" && tokens[k - 1].kind == TokenKind::Word);
        if (starred && tokens[start].kind == TokenKind::Word)
            for (size_t k = start; k < end; ++k)
                if (std::string_view(tokens[k].raw) == "*" || std::string_view(tokens[k].raw) == "/") marks[k] = true;
        start = end;
    }
    return marks;
}

// A word written as a symbol: one capital letter, a Greek letter, or a word
// with a digit or a capital after its first letter ("M", "γ", "CD0", "TSFC"),
// not a capitalised word ("At").
bool written_as_symbol(const Token& t) {
    const std::string& r = t.raw;
    if (greek_letter_name(t.lower) != t.lower) return true;
    if (r.size() == 1) return r[0] >= 'A' && r[0] <= 'Z';
    for (size_t k = 0; k < r.size(); ++k)
        if ((r[k] >= '0' && r[k] <= '9') || (k > 0 && r[k] >= 'A' && r[k] <= 'Z')) return true;
    return false;
}

bool digits_only(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// "FL350": a flight level.
bool flight_level(const Token& t) {
    const std::string& r = t.raw;
    if (r.size() < 4 || (r[0] != 'F' && r[0] != 'f') || (r[1] != 'L' && r[1] != 'l')) return false;
    return digits_only(std::string_view(r).substr(2));
}

bool glued_second_number(const Token& t) {
    return t.kind == TokenKind::Word && t.lower.size() >= 2 && t.lower[0] == 'x' &&
           digits_only(std::string_view(t.lower).substr(1));
}

// "the flow", "the induced flow through the disk", "what Mach number is the
// flow": the moving air itself, as "the air" or "the stream", names no quantity.
// A flow with an amount ("mass flow", "fuel flow", "flow rate") is one.
bool flow_amount_word(std::string_view w) {
    static constexpr std::string_view kAmounts[] = {"mass", "volume", "volumetric", "fuel", "propellant",
                                                    "oxidizer", "heat", "weight", "rate"};
    return lexicon::among<kAmounts>(w);
}

bool flow_of_the_air(const std::vector<Token>& tokens, size_t i) {
    if (i >= tokens.size() || normalize_word(tokens[i].lower) != "flow") return false;
    for (size_t k : {i - 1, i + 1})
        if (k < tokens.size() && tokens[k].kind == TokenKind::Word && flow_amount_word(normalize_word(tokens[k].lower)))
            return false;
    return true;
}

// ... the same of the words an asked quantity is of ("the Mach number of the flow").
bool flow_of_the_air(const std::vector<std::string>& words) {
    bool flow = false;
    for (const std::string& w : words) {
        for (const std::string& piece : split_at(w, '-')) {
            std::string x = normalize_word(piece);
            if (flow_amount_word(x)) return false;
            flow = flow || x == "flow";
        }
    }
    return flow;
}

// A word that names a physical quantity.
// A word of degree that makes a quantity its extreme ("maximum rate of climb",
// "best range", "steepest climb"), as normalize_word gives it or cut short.
bool is_degree_word(std::string_view w) {
    return lexicon::among<lexicon::kDegreeWords>(w);
}

bool names_quantity(std::string_view w) {
    static constexpr std::string_view kMore[] = {"energy", "frequency", "torque", "current", "voltage", "wavelength",
                                                 "moment", "heading", "payload", "force", "dose", "cost", "price",
                                                 "volume", "flow", "acceleration", "deceleration", "load"};
    return quantity_group(w).has_value() || lexicon::among<kMore>(w);
}

// Two words of one quantity group ("altitude" and "height").
bool same_quantity_words(std::string_view a, std::string_view b) {
    std::optional<size_t> g = quantity_group(a);
    return g && g == quantity_group(b);
}

// Some word of w's quantity group is in the set ("weighing" for "weight").
bool in_group_of(const WordSet& set, std::string_view w) {
    std::optional<size_t> g = quantity_group(w);
    if (!g) return false;
    for (std::string_view x : kQuantityNames[*g])
        if (!x.empty() && set.contains(x)) return true;
    return false;
}

// The text with what its parentheses hold left out ("stall speed in knots (TAS)"),
// and the blanks that then end it.
std::string without_parentheses(std::string_view text) {
    std::string out;
    int depth = 0;
    for (char ch : text) {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        if (depth == 0 && ch != ')') out += ch;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The tokens [from, end) are a unit and nothing else ("psf", "km"), not a ratio
// of capital letters ("W/S", which asks for the wing loading).
std::optional<UnitReading> unit_alone(const std::vector<Token>& tokens, size_t from, size_t end) {
    if (from == 0 || from >= end) return std::nullopt;
    std::optional<UnitReading> u = read_unit_after_number(tokens, end, from - 1);
    size_t capitals = 0;
    for (size_t k = from; k < end; ++k)
        capitals += tokens[k].raw.size() == 1 && tokens[k].raw[0] >= 'A' && tokens[k].raw[0] <= 'Z' ? 1 : 0;
    if (!u || from + u->count != end || capitals >= 2) return std::nullopt;
    return u;
}

// The word at i is a time unit of a while said, no unit asked: "for an hour", "for hours",
// "for a minute or two".
bool duration_said(const std::vector<Token>& tokens, size_t i) {
    static const Dimension kTime = Dimension::whole({0, 0, 1, 0, 0, 0, 0, 0});
    if (i < 2 || i >= tokens.size() || tokens[i].kind != TokenKind::Word) return false;
    const std::string_view before = tokens[i - 1].lower;
    const bool said = before == "for" || ((before == "a" || before == "an") && std::string_view(tokens[i - 2].lower) == "for");
    if (!said) return false;
    const std::optional<UnitReading> u = unit_alone(tokens, i, i + 1);
    return u && u->quantity.dim == kTime;
}

// The number at i is the asker's age, or the age they ask to be answered for, no value: "I'm
// 14 and this is for a science fair", "explain like I'm five"; not "I'm 14 km out".
bool age_said(const std::vector<Token>& tokens, size_t i) {
    if (i < 1 || i >= tokens.size() || without_apostrophes(tokens[i - 1].lower) != "im") return false;
    const bool number = tokens[i].kind == TokenKind::Number || lexicon::number_word(tokens[i].lower, 1, 19);
    // (not an article, "like im five A two-stage rocket")
    return number && !(i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word && tokens[i + 1].lower != "a" &&
                       unit_alone(tokens, i + 1, i + 2));
}

// The number at i, or a word after it, says how the result is to be rounded, no value: "to 3
// significant figures", "2 decimal places", "3 sig figs", "2 dp".
bool precision_said(const std::vector<Token>& tokens, size_t i) {
    static constexpr std::string_view kPrecisions[] = {"significant", "sig", "decimal", "decimals", "sf", "dp"};
    static constexpr std::string_view kPlaces[] = {"figures", "figure", "figs", "places", "place", "digits"};
    auto said_after = [&](size_t n) {
        return n + 1 < tokens.size() && (tokens[n].kind == TokenKind::Number || lexicon::number_word(tokens[n].lower, 1, 19)) &&
               lexicon::among<kPrecisions>(tokens[n + 1].lower);
    };
    if (i >= tokens.size()) return false;
    return said_after(i) || (i >= 1 && said_after(i - 1)) || (i >= 2 && said_after(i - 2) && lexicon::among<kPlaces>(tokens[i].lower));
}

// The unit a question asks its result in: an "in" and a unit that no value
// follows ("the range in km?", not "weight in lb: 2,400").
std::optional<UnitReading> unit_asked_for_result(const std::vector<Token>& tokens) {
    // "= ?" or "?" at k, nothing after it
    auto unknown_after = [&](size_t k) {
        if (k < tokens.size() && std::string_view(tokens[k].raw) == "=") ++k;
        return k + 1 == tokens.size() && std::string_view(tokens[k].raw) == "?";
    };
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "in" || tokens[i + 1].kind != TokenKind::Word) continue;
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), i);
        // ("beta in psf = ?": the unknown's "=" is no value of a symbol "psf")
        if (!u && unknown_after(i + 2)) u = read_unit_after_number(tokens, i + 2, i);
        if (!u) continue;
        size_t k = i + 1 + u->count;
        // "in kg per square metre": the unit over the one after "per"
        if (k + 1 < tokens.size() && std::string_view(tokens[k].lower) == "per")
            if (std::optional<UnitReading> per = read_unit_after_number(tokens, tokens.size(), k)) {
                QuestionUnit both = question_unit(u->unit + "/(" + per->unit + ")");
                if (both.quantity) {
                    u->unit += "/(" + per->unit + ")";
                    u->quantity = *both.quantity;
                    k += 1 + per->count;
                }
            }
        while (k < tokens.size() && k <= i + 3 + u->count &&
               (std::string_view(tokens[k].raw) == ":" || std::string_view(tokens[k].raw) == "=" || std::string_view(tokens[k].lower) == "is" || std::string_view(tokens[k].lower) == "of"))
            ++k;
        // (the unit of the value written after it, "weight in pounds: 2,400"; not when
        // that value has its own unit: "range in km: 480 kt TAS, ...")
        if (k < tokens.size() && tokens[k].kind == TokenKind::Number && !read_unit_after_number(tokens, tokens.size(), k))
            continue;
        // (nor of the values a heading with a colon leads to, under their labels:
        // "masses in kg: m0 = [500000, 120000], ...")
        if (k > 0 && std::string_view(tokens[k - 1].raw) == ":" && k + 2 < tokens.size() && tokens[k].kind == TokenKind::Word &&
            std::string_view(tokens[k + 1].raw) == "=" &&
            (tokens[k + 2].kind == TokenKind::List ||
             (tokens[k + 2].kind == TokenKind::Number && !read_unit_after_number(tokens, tokens.size(), k + 2))))
            continue;
        return u;
    }
    // ... or in parentheses after the asked name at the end: "stall speed (kt)?", "beta (psf) = ?"
    for (size_t open = 1; open + 2 < tokens.size(); ++open) {
        if (std::string_view(tokens[open].raw) != "(" || tokens[open - 1].kind != TokenKind::Word) continue;
        size_t close = open + 1;
        while (close < tokens.size() && close < open + 8 && std::string_view(tokens[close].raw) != ")") ++close;
        if (close >= tokens.size() || std::string_view(tokens[close].raw) != ")" || !unknown_after(close + 1)) continue;
        // (not a ratio of capitalised symbols: "where does the shock sit (As/At)?")
        auto capital = [&](size_t k) { return tokens[k].raw[0] >= 'A' && tokens[k].raw[0] <= 'Z'; };
        bool ratio = false;
        for (size_t k = open + 2; k + 1 < close; ++k)
            ratio = ratio || (std::string_view(tokens[k].raw) == "/" && capital(k - 1) && capital(k + 1));
        if (ratio) continue;
        if (std::optional<UnitReading> u = unit_alone(tokens, open + 1, close)) return u;
    }
    // ... or a unit alone after the last mark: "W/S for 2,550 lb and 174 ft^2, psf?", "... km please."
    size_t end = tokens.size();
    while (end > 0 && (std::string_view(tokens[end - 1].raw) == "?" || std::string_view(tokens[end - 1].raw) == "." || std::string_view(tokens[end - 1].raw) == "!" ||
                       std::string_view(tokens[end - 1].lower) == "please" || std::string_view(tokens[end - 1].lower) == "pls"))
        --end;
    // (less the words that say it suits: "Minutes is fine.", "Minutes would be easiest for my readers.")
    static constexpr std::string_view kSuits[] = {"is",   "would", "be",   "fine",     "ok",       "okay",
                                                  "good", "great", "best", "easiest",  "preferred", "nice",
                                                  "for",  "me",    "my",   "readers",  "please",    "pls"};
    size_t suits_end = end;
    while (suits_end > 1 && tokens[suits_end - 1].kind == TokenKind::Word && lexicon::among<kSuits>(tokens[suits_end - 1].lower))
        --suits_end;
    for (size_t stop : {end, suits_end}) {
        for (size_t p = stop >= 2 ? stop - 2 : 0; p + 1 < stop && stop - p <= 5 && p > 0; --p) {
            const std::string& mark = tokens[p].raw;
            if (mark != "," && mark != "." && mark != ";" && mark != ":" && mark != "?") continue;
            if (std::optional<UnitReading> u = unit_alone(tokens, p + 1, stop)) return u;
            break;
        }
        if (suits_end == end) break;
    }
    // ... or right after the asked quantity's name, at the end of a question: "turn rate deg/s?"
    if (end < tokens.size() && std::string_view(tokens[end].raw) == "?")
        for (size_t from = end > 4 ? end - 4 : 1; from + 1 <= end; ++from) {
            const Token& before = tokens[from - 1];
            auto lower_letters = [](const std::string& raw, size_t least) {
                return raw.size() >= least &&
                       std::all_of(raw.begin(), raw.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
            };
            // (a name in lower-case words before a unit in lower-case letters: not "W/S?", "T0/T?")
            if (before.kind != TokenKind::Word || !lower_letters(before.raw, 3) || std::string_view(before.lower) == "per" ||
                std::string_view(before.lower) == "each" || std::string_view(before.lower) == "every" || is_connector_word(before.lower) ||
                is_stop_word(before.lower) || !lower_letters(tokens[from].raw, 1) || std::string_view(tokens[from].lower) == "per")
                continue;
            if (from >= 2 && tokens[from - 2].kind == TokenKind::Number) continue;  // ("150 kt TAS?")
            // ("what delta-v does that buy us?": a verb's person, no microseconds)
            if (lexicon::among<lexicon::kPersonWords>(tokens[from].lower)) continue;
            // ("on a standard day?", "on a hot day?": the day the question is told of, no unit)
            if (lexicon::among<lexicon::kTimesOfDay>(tokens[from].lower) &&
                !names_quantity(normalize_word(before.lower)))
                continue;
            if (std::optional<UnitReading> u = unit_alone(tokens, from, end)) return u;
        }
    return std::nullopt;
}

// Two units are the same unit: one dimension, factor and offset ("ft" and "feet").
bool same_unit(const Quantity& a, const Quantity& b) {
    return a.dim == b.dim && numbers_close(a.factor, b.factor) && a.offset == b.offset;
}

// The unit a plain-number result is given in, as its meaning writes it ("range
// in km", "bank angle, degrees", "Prandtl-Meyer angle (deg)"); a pure number where
QN_RESTRICT_WARNING_OFF
// the meaning writes none; none where what it writes there reads as no unit.
std::optional<Quantity> number_result_unit(const OutputSpec& o) {
    auto read = [](std::string text) -> std::optional<Quantity> {
        for (size_t at; (at = text.find(" per ")) != std::string::npos;) text.replace(at, 5, "/");
        return question_unit(text).quantity;
    };
    std::string bare = without_parentheses(o.meaning);
    size_t in = bare.rfind(" in "), comma = bare.rfind(", ");
    if (in != std::string::npos && (comma == std::string::npos || in > comma)) return read(bare.substr(in + 4));
    if (comma != std::string::npos)
        if (std::optional<Quantity> q = read(bare.substr(comma + 2))) return q;
    size_t open = o.meaning.rfind('('), close = o.meaning.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open)
        if (std::optional<Quantity> q = read(o.meaning.substr(open + 1, close - open - 1))) return q;
    return Quantity{};
}
QN_RESTRICT_WARNING_ON

// Of tied results, one a weight and one a mass, the one the asked words or the
// asked unit name ("fuel mass", "in kg"), else the one whose kind the question's values are written in:
// weights in a force unit, masses in a mass unit; none when it writes both or neither.
std::optional<size_t> weight_or_mass_as_written(const Procedure& procedure, const std::vector<Token>& tokens,
                                                const std::vector<size_t>& tied, const std::vector<std::string>& asked) {
    std::optional<size_t> weight, mass;
    for (size_t i : tied) {
        if (procedure.outputs[i].kind == "force") weight = weight ? std::optional<size_t>() : std::optional<size_t>(i);
        if (procedure.outputs[i].kind == "mass") mass = mass ? std::optional<size_t>() : std::optional<size_t>(i);
    }
    if (!weight || !mass) return std::nullopt;
    for (const std::string& w : asked) {
        if (w == "mass") return mass;
        if (w == "weight") return weight;
    }
    static const Dimension force = parse_quantity("N")->dim;
    if (std::optional<Quantity> unit = asked_unit(tokens)) {
        if (unit->dim == force) return weight;
        if (is_mass_unit(*unit)) return mass;
    }
    // (or the unit in brackets after an asked word: "How much fuel (kg) does ... take?")
    {
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = v; k + 2 < e && k + 2 < tokens.size(); ++k) {
            if (std::string_view(tokens[k].raw) != "(" || std::string_view(tokens[k + 2].raw) != ")" || tokens[k + 1].kind != TokenKind::Word) continue;
            if (k == 0 || tokens[k - 1].kind != TokenKind::Word) continue;
            std::optional<Quantity> unit = question_unit(tokens[k + 1].raw).quantity;
            if (!unit) continue;
            if (unit->dim == force) return weight;
            if (is_mass_unit(*unit)) return mass;
        }
    }
    // (values called weights though written in pounds are weights: "start weight 200,000 lb";
    // values called masses, masses)
    bool weights = false, named_masses = false;
    for (const Token& t : tokens) {
        weights = weights || std::string_view(t.lower) == "weight" || std::string_view(t.lower) == "weighs" || std::string_view(t.lower) == "weighing";
        named_masses = named_masses || std::string_view(t.lower) == "mass";
    }
    if (weights != named_masses) return weights ? weight : mass;
    bool forces = false, masses = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Number) continue;
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k);
        if (!u) continue;
        // (a pound is a weight in flight: "starting the cruise at 350,000 lb"; not so "lbm")
        bool pounds = u->unit == "lb" || u->unit == "lbs" || u->unit == "pound" || u->unit == "pounds";
        forces = forces || u->quantity.dim == force || pounds;
        masses = masses || (is_mass_unit(u->quantity) && !pounds);
    }
    if (forces == masses) return std::nullopt;
    return forces ? weight : mass;
}

std::optional<size_t> quantity_group(std::string_view w) { return first_group_of<kQuantityNames>(w); }

// The one word of the procedure's results that a word written with a full
// stop after it begins ("incl." for "inclination"); none when the word is
// whole, shorter than three letters, or begins no word or several.
std::optional<std::string> abbreviated_word(const Procedure& procedure, const std::vector<Token>& tokens,
                                            std::string_view w) {
    if (code_point_count(w) < 3) return std::nullopt;
    bool dotted = false;
    for (size_t k = 0; k + 1 < tokens.size() && !dotted; ++k)
        dotted = tokens[k].kind == TokenKind::Word && tokens[k].lower == w && std::string_view(tokens[k + 1].raw) == "." &&
                 !tokens[k + 1].space_before;
    if (!dotted) return std::nullopt;
    std::optional<std::string> found;
    for (const OutputSpec& o : procedure.outputs)
        for (const std::string& word : content_words(o.meaning)) {
            if (word == w) return std::nullopt;
            if (!word.starts_with(w)) continue;
            if (found && *found != word) return std::nullopt;
            found = word;
        }
    return found;
}

// A last word of an asked phrase that names no quantity of its own ("the
// Prandtl-Meyer function", "the stall parameter").
bool is_generic_head(std::string_view w) { return w == "function" || w == "parameter" || w == "quantity"; }

// The kind of result that a word names by itself ("force" for a force, "time" for a time).
std::string_view kind_named_by(std::string_view w) {
    static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
        {"force", "force"}, {"power", "power"},     {"speed", "speed"},   {"time", "time"},
        {"duration", "time"}, {"mass", "mass"},     {"distance", "length"}, {"length", "length"},
        {"pressure", "pressure"}, {"temperature", "temperature"}};
    for (const auto& [word, kind] : kKinds)
        if (word == w) return kind;
    return {};
}

// Words that many inputs share and that tell none of them apart.
bool is_generic_input_word(std::string_view w) {
    return w == "ratio" || w == "number" || w == "coefficient" || w == "factor" || w == "angle" || w == "rate";
}

// Remembered by the input's symbol and meaning: every reading of every
// question asks for them.
std::shared_ptr<const WordSet> evidence_words(const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, in.symbol + '\x1f' + in.meaning,
                      [&] { return std::make_shared<const WordSet>(build_evidence_words(in)); });
}

QN_RESTRICT_WARNING_OFF
WordSet build_own_input_words(const InputSpec& in) {
    std::string m = meaning_without_default(text_lower(in.meaning));
    size_t from = m.find(" from "), to = from == std::string::npos ? from : m.find(" to ", from);
    InputSpec head = in;
    if (to == std::string::npos) {
        head.meaning = m;
        return input_words(head);
    }
    size_t end = m.find_first_of("/(,;", to);
    head.meaning = m.substr(0, from) + (end == std::string::npos ? "" : " " + m.substr(end));
    return input_words(head);
}
QN_RESTRICT_WARNING_ON

std::shared_ptr<const WordSet> own_input_words(const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, in.symbol + '\x1f' + in.meaning,
                      [&] { return std::make_shared<const WordSet>(build_own_input_words(in)); });
}

WordSet build_evidence_words(const InputSpec& in) {
    WordSet set = input_words(in);
    std::vector<std::string> more;
    for (const std::string& w : set)
        if (std::optional<size_t> g = quantity_group(w))
            for (std::string_view x : kQuantityNames[*g])
                if (!x.empty()) more.emplace_back(x);
    const std::string& sym = in.symbol;
    if (sym.size() >= 2 && std::isalpha(static_cast<unsigned char>(sym[sym.size() - 2]))) {
        std::string_view group = sym.back() == '1' ? "upstream" : sym.back() == '2' ? "downstream" : "";
        if (!group.empty())
            for (std::string_view x : kQuantityNames[*quantity_group(group)])
                if (!x.empty()) more.emplace_back(x);
    }
    // a nozzle's exit-to-throat area ratio is its expansion ratio
    std::string meaning = text_lower(in.meaning);
    if (meaning.find("ae/at") != std::string::npos || meaning.find("exit-to-throat") != std::string::npos)
        more.emplace_back("expansion");
    for (std::string& w : more) set.insert(std::move(w));
    return set;
}

// Past the working asked for beside the result, from i: "show (your) working for the
// departure velocity" asks for the departure velocity; i itself where none is asked.
size_t past_working_asked(const std::vector<Token>& tokens, size_t i, size_t end) {
    // (past the particle of the request verb: "work out c*", "figure out the ...")
    if (i > 0 && i < end && std::string_view(tokens[i].lower) == "out")
        for (const auto& [verb, particle] : lexicon::kNeutralPairs)
            if (particle == "out" && verb == tokens[i - 1].lower) {
                ++i;
                break;
            }
    size_t k = i;
    if (k < end && (std::string_view(tokens[k].lower) == "your" || std::string_view(tokens[k].lower) == "the" ||
                    std::string_view(tokens[k].lower) == "all"))
        ++k;
    const std::string_view w = k < end ? std::string_view(tokens[k].lower) : "";
    if (k + 2 < end && (w == "working" || w == "workings" || w == "steps" || w == "work") &&
        (std::string_view(tokens[k + 1].lower) == "for" || std::string_view(tokens[k + 1].lower) == "of"))
        return k + 2;
    return i;
}

// Where the asked phrase begins: after the request verb and the working asked beside
// the result ("show your working for the departure velocity"), after a request phrase
// that opens the question ("Work out c* for ..."), or where the request clause begins.
size_t asked_phrase_start(const std::vector<Token>& tokens) {
    const auto [v, e] = find_request_clause(tokens);
    if (v < tokens.size() && tokens[v].kind == TokenKind::Word && is_request_verb(tokens[v].lower))
        return past_working_asked(tokens, v + 1, std::min(e, tokens.size()));
    return v == 0 ? strip_request_phrase(tokens).first : v;
}

// The tokens [start, end) of the asked noun phrase with its qualifiers ("the
// orbital period of a circular orbit"); empty when none.
std::pair<size_t, size_t> asked_phrase_span(const std::vector<Token>& tokens) {
    size_t i = asked_phrase_start(tokens);
    size_t e = std::min(find_request_clause(tokens).second, tokens.size());
    size_t start = i;
    // (an owner's word begins the phrase too: "what's my turn radius")
    auto owner = [](std::string_view w) { return w == "my" || w == "our" || w == "your" || w == "its" || w == "their"; };
    while (i < e && tokens[i].kind == TokenKind::Word && (is_lead_in_word(tokens[i].lower) || owner(tokens[i].lower)))
        ++i;
    // "revolutions per day": "per" joins the words of one quantity, and
    // "outside" is a word of the "outside air temperature"
    auto joins = [&](size_t k) {
        return (std::string_view(tokens[k].lower) == "per" || std::string_view(tokens[k].lower) == "outside") && k + 1 < e &&
               tokens[k + 1].kind == TokenKind::Word && (std::string_view(tokens[k].lower) == "per" || std::string_view(tokens[k + 1].lower) == "air");
    };
    // a symbol written joined ("rho0/rho", "A/A*") is one word of the phrase
    auto in_symbol = [&](size_t k) {
        return k > start && tokens[k].kind == TokenKind::Symbol && (std::string_view(tokens[k].raw) == "/" || std::string_view(tokens[k].raw) == "*") &&
               !tokens[k].space_before && tokens[k - 1].kind == TokenKind::Word;
    };
    while (i < e && ((tokens[i].kind == TokenKind::Word && (!is_connector_word(tokens[i].lower) || joins(i)) &&
                      !place_adverb(tokens, i)) ||
                     in_symbol(i)))
        ++i;
    if (i < e && is_qualifier_introducer(tokens[i].lower)) {
        size_t introducer = i;
        for (++i; i < e && tokens[i].kind == TokenKind::Word; ++i) {
            if (is_qualifier_skip_word(tokens[i].lower)) continue;
            if (is_connector_word(tokens[i].lower)) break;
        }
        // words that a value follows are that value's ("qc for a true airspeed of 230 m/s")
        size_t k = i;
        if (k < e && (std::string_view(tokens[k].lower) == "of" || std::string_view(tokens[k].lower) == "is" || std::string_view(tokens[k].raw) == "=")) ++k;
        if (k < e && tokens[k].kind == TokenKind::Number && i > introducer + 1) return {start, introducer};
    }
    // the unit the result is asked in: "rate of turn in degrees per second"
    if (i + 1 < e && std::string_view(tokens[i].lower) == "in" && tokens[i + 1].kind == TokenKind::Word)
        for (++i; i < e && (tokens[i].kind == TokenKind::Word || std::string_view(tokens[i].raw) == "/"); ++i)
            if (is_connector_word(tokens[i].lower) && std::string_view(tokens[i].lower) != "per") break;
    // (less a polite word that ends it: "geopotential height pls")
    while (i > start + 1 && tokens[i - 1].kind == TokenKind::Word && lexicon::among<lexicon::kPoliteWords>(tokens[i - 1].lower)) --i;
    return {start, i};
}

bool is_vehicle_noun(std::string_view w) {
    static constexpr std::string_view kVehicles[] = {
        "aircraft", "airplane", "aeroplane", "plane",     "airliner",   "jet",     "glider",  "helicopter", "drone",
        "rocket",   "missile",  "launcher",  "vehicle",   "capsule",    "probe",   "satellite", "spacecraft", "craft",
        "uav",      "fighter",  "single",    "twin",      "bizjet",     "turboprop", "cessna", "boeing",   "airbus",
        "sailplane", "orbiter", "iss",       "booster",   "stage",      "body",    "projectile", "airship", "quadcopter",
        "trainer",  "geo",      "leo",       "lander"};
    return lexicon::among<kVehicles>(w);
}

// The word at i is one of two that together change nothing ("work out", "problem set",
// "need to load"): lexicon::kNeutralPairs.
bool in_neutral_pair(const std::vector<Token>& tokens, size_t i) {
    const std::string_view w = tokens[i].lower;
    const auto& words = lexicon::kNeutralPairWordsInOrder;
    if (!std::binary_search(words.begin(), words.end(), w)) return false;
    for (const auto& [first, second] : lexicon::kNeutralPairs)
        if ((w == first && i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == second) ||
            (w == second && i > 0 && std::string_view(tokens[i - 1].lower) == first))
            return true;
    return false;
}

bool in_greeting(const std::vector<Token>& tokens, size_t i) {
    const std::string_view w = tokens[i].lower;
    const std::string_view next = i + 1 < tokens.size() ? std::string_view(tokens[i + 1].lower) : std::string_view();
    const std::string_view before = i > 0 ? std::string_view(tokens[i - 1].lower) : std::string_view();
    // (not "two still good")
    return (lexicon::among<lexicon::kGoodWishes>(w) && lexicon::among<lexicon::kWishedGood>(next)) ||
           (lexicon::among<lexicon::kWishedGood>(w) && lexicon::among<lexicon::kGoodWishes>(before)) ||
           // (those greeted, not all of something: "hi all", "morning everyone", "hope you're all well")
           ((w == "all" || w == "everyone") &&
            (lexicon::among<lexicon::kGreetings>(before) || lexicon::among<lexicon::kWishedGood>(before) ||
             without_apostrophes(before) == "you" || without_apostrophes(before) == "youre"));
}

// A craft's type written as its maker's letters and model number: "C172", "PA28",
// "A320", "B737", "DA40", "SR22".
bool craft_designation(const Token& t) {
    static constexpr std::string_view kPrefixes[] = {"C", "PA", "A", "B", "DA", "SR", "BE", "PC", "TB", "MD", "DC", "CRJ", "ERJ", "ATR"};
    const std::string& r = t.raw;
    size_t letters = 0;
    while (letters < r.size() && r[letters] >= 'A' && r[letters] <= 'Z') ++letters;
    const std::string_view digits = std::string_view(r).substr(letters);
    return t.kind == TokenKind::Word && letters > 0 && lexicon::among<kPrefixes>(std::string_view(r).substr(0, letters)) &&
           digits.size() >= 2 && digits.size() <= 4 && digits_only(digits) && (digits.size() >= 3 || letters >= 2);
}

// "RC" before a craft: a radio-controlled one ("my RC plane", "an RC foamie"), not a rate of climb.
bool radio_controlled_craft(const std::vector<Token>& tokens, size_t i) {
    return i + 1 < tokens.size() && std::string_view(tokens[i].lower) == "rc" &&
           (is_vehicle_noun(normalize_word(tokens[i + 1].lower)) || lexicon::among<lexicon::kCraftTypes>(tokens[i + 1].lower));
}

// A Greek letter written by its name ("lambda", "nu").
bool greek_name(std::string_view w) {
    return lexicon::among<lexicon::kGreekLetters>(w);
}

std::optional<WrittenSymbol> written_symbol_at(const std::vector<Token>& tokens, size_t i, size_t e) {
    if (i >= e || i >= tokens.size() || tokens[i].kind != TokenKind::Word) return std::nullopt;
    WrittenSymbol w;
    w.from = i;
    size_t k = i;
    for (; k < e && k < tokens.size() && (k == i || !tokens[k].space_before); ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Word || (t.kind == TokenKind::Number && k > i)) {
            std::string lower = t.kind == TokenKind::Word ? greek_letter_name(t.lower) : t.lower;
            bool leading_greek = false;  // "θmax" as "theta-max"
            if (t.kind == TokenKind::Word && lower == t.lower) {
                lower = spell_leading_greek(t.lower);
                leading_greek = lower != t.lower;
            }
            for (char ch : lower)
                if (ch != '_' && ch != '-') {
                    w.plain += ch;
                    w.starred += ch;
                }
            w.joined = w.joined || written_as_symbol(t) || t.lower.find('_') != std::string::npos || greek_name(lower) ||
                       leading_greek;
        } else if (std::string_view(t.raw) == "*") {
            w.starred += "star";
            w.joined = true;
        } else if (std::string_view(t.raw) == "/" && k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
                   !tokens[k + 1].space_before) {
            w.joined = true;
        } else {
            break;
        }
    }
    w.to = k;
    return w;
}

std::string plain_symbol(std::string_view symbol) {
    std::string out;
    for (char ch : text_lower(symbol))
        if (ch != '_') out += ch;
    return out;
}

// The output a one-token symbol names by a subscript written longer or shorter
// than its own ("M_crit" for M_cr, "V_s" for V_stall), or by a Greek
// delta before the rest of its symbol ("Δv" for dv): the letters before the "_"
// are the same (a one-letter one as written), and one subscript begins the other.
// None when more than one output, or any input, is written so: the symbol then
// tells nothing. (A result in other units, "V_stall_kt" beside V_stall, goes with
// the result it extends.)
std::optional<std::string> output_of_subscript(const Procedure& procedure, const Token& t) {
    const std::string& raw = t.raw;
    std::string lower = text_lower(raw);
    auto split = [](std::string_view s) -> std::pair<std::string, std::string> {
        size_t cut = s.find('_');
        if (cut == std::string_view::npos || cut == 0 || cut + 1 >= s.size()) return {};
        std::string sub;
        for (char ch : s.substr(cut + 1))
            if (ch != '_' && ch != ',') sub += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return {std::string(s.substr(0, cut)), sub};
    };
    // the delta: "Δv", "δv", "ΔV" (a symbol "d" and the rest)
    std::string delta_rest;
    {
        std::string spelled = spell_leading_greek(t.lower);
        if (spelled != t.lower && spelled.starts_with("delta-") && spelled.size() > 6 && spelled.size() <= 9)
            delta_rest = spelled.substr(6);
    }
    const std::pair<std::string, std::string> parts = split(raw);
    const std::string& stem = parts.first;  // (named, not bound: the lambdas below use them)
    const std::string& sub = parts.second;
    if (stem.empty() && delta_rest.empty()) return std::nullopt;
    auto same_stem = [&](const std::string& a, const std::string& b) {
        return code_point_count(a) == 1 ? a == b : text_lower(a) == text_lower(b);
    };
    auto matches = [&](std::string_view symbol) {
        if (!delta_rest.empty()) return plain_symbol(symbol) == "d" + delta_rest;
        auto [os, osub] = split(symbol);
        if (os.empty() || !same_stem(os, stem) || osub == sub) return false;
        // (the subscript up to its own next "_": "stall" of V_stall_kt)
        std::string own = osub;
        if (size_t cut = std::string(symbol).find('_', os.size() + 1); cut != std::string::npos)
            own = text_lower(std::string(symbol.substr(os.size() + 1, cut - os.size() - 1)));
        return own.starts_with(sub) || sub.starts_with(own);
    };
    // (the longer subscript begins a word of the result's meaning: "crit" of the
    // "critical Mach number", "stall" of the "stall speed"; "T_s" is no "T_star")
    auto spelled_in_meaning = [&](const OutputSpec& o) {
        if (!delta_rest.empty()) return true;
        auto [os, osub] = split(o.symbol);
        std::string own = osub;
        if (size_t cut = o.symbol.find('_', os.size() + 1); cut != std::string::npos)
            own = text_lower(o.symbol.substr(os.size() + 1, cut - os.size() - 1));
        const std::string& longer = own.size() >= sub.size() ? own : sub;
        for (const std::string& w : content_words(o.meaning))
            if (w.starts_with(longer)) return true;
        return false;
    };
    for (const InputSpec& in : procedure.inputs)
        if (matches(in.symbol) || plain_symbol(in.symbol) == plain_symbol(lower)) return std::nullopt;
    std::vector<const OutputSpec*> found;
    for (const OutputSpec& o : procedure.outputs)
        if (matches(o.symbol)) found.push_back(&o);
    std::vector<const OutputSpec*> own;
    std::erase_if(found, [&](const OutputSpec* o) { return !spelled_in_meaning(*o); });
    for (const OutputSpec* o : found) {
        bool variant = false;
        for (const OutputSpec* b : found)
            variant = variant || (b != o && o->symbol.starts_with(b->symbol + "_") && o->kind == "number" && b->kind != "number");
        if (!variant) own.push_back(o);
    }
    if (own.size() != 1) return std::nullopt;
    return own[0]->symbol;
}

// The output a written symbol names: its symbol in any case, a one-letter
// symbol only as written ("M", not "m"), with or without its star.
std::optional<std::string> output_of_written(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const WrittenSymbol& w) {
    if (w.plain.empty()) return std::nullopt;
    // (a Greek letter as typed is its name: "ν" for nu_deg)
    bool one_letter = code_point_count(tokens[w.from].lower) == 1 && w.to == w.from + 1 &&
                      greek_letter_name(tokens[w.from].lower) == tokens[w.from].lower;
    for (const std::string* form : {&w.plain, &w.starred})
        for (const OutputSpec& o : procedure.outputs) {
            if (plain_symbol(o.symbol) != *form) continue;
            if (one_letter && tokens[w.from].raw != o.symbol) continue;
            return o.symbol;
        }
    // the one output whose symbol's stem, before its "_", is the written symbol
    // ("ν" for nu_deg, "θ" for theta_deg); a one-letter stem only as written
    {
        std::optional<std::string> stemmed;
        size_t count = 0;
        for (const OutputSpec& o : procedure.outputs) {
            size_t cut = o.symbol.find('_');
            if (cut == std::string::npos || cut == 0) continue;
            std::string stem = o.symbol.substr(0, cut);
            if (plain_symbol(stem) != w.plain || (one_letter && tokens[w.from].raw != stem)) continue;
            stemmed = o.symbol;
            ++count;
        }
        if (count == 1) return stemmed;
    }
    // the one output whose symbol, less the unit after its last "_", is the written
    // symbol ("θmax" for theta_max_deg)
    {
        std::optional<std::string> found;
        size_t count = 0;
        for (const OutputSpec& o : procedure.outputs) {
            size_t cut = o.symbol.rfind('_');
            if (cut == std::string::npos || cut == 0) continue;
            std::string_view unit = std::string_view(o.symbol).substr(cut + 1);
            if (unit != "deg" && unit != "kt" && unit != "ft" && unit != "km" && unit != "min" && unit != "h")
                continue;
            if (plain_symbol(o.symbol.substr(0, cut)) != w.plain || (one_letter && tokens[w.from].raw != o.symbol.substr(0, cut)))
                continue;
            found = o.symbol;
            ++count;
        }
        if (count == 1) return found;
    }
    // a Greek name that the symbol shortens ("lambda" for lam, "epsilon" for eps)
    if (w.to == w.from + 1 && greek_name(w.plain))
        for (const OutputSpec& o : procedure.outputs) {
            std::string plain = plain_symbol(o.symbol);
            if (plain.size() >= 3 && plain != w.plain && w.plain.starts_with(plain)) return o.symbol;
        }
    if (w.to == w.from + 1)
        if (std::optional<std::string> s = output_of_subscript(procedure, tokens[w.from])) return s;
    return std::nullopt;
}

bool same_tokens(const std::vector<Token>& a, const std::vector<Token>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Token& x = a[i];
        const Token& y = b[i];
        if (x.kind != y.kind || x.space_before != y.space_before || x.moved_ahead != y.moved_ahead || x.raw != y.raw ||
            x.lower != y.lower)
            return false;
        if (x.kind == TokenKind::Number && x.value != y.value) return false;
    }
    return true;
}

bool same_written_tokens(const std::vector<Token>& a, const std::vector<Token>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].space_before != b[i].space_before || a[i].moved_ahead != b[i].moved_ahead ||
            a[i].raw != b[i].raw || a[i].lower != b[i].lower)
            return false;
    return true;
}

namespace {
thread_local const QuestionInHand* innermost_in_hand = nullptr;
thread_local uint64_t questions_in_hand = 0;
}  // namespace

QuestionInHand::QuestionInHand(const std::vector<Token>& tokens)
    : tokens_(&tokens), number_(++questions_in_hand), outer_(innermost_in_hand) {
    innermost_in_hand = this;
}

QuestionInHand::~QuestionInHand() { innermost_in_hand = outer_; }

uint64_t QuestionInHand::number_of(const std::vector<Token>& tokens) {
    for (const QuestionInHand* q = innermost_in_hand; q; q = q->outer_)
        if (q->tokens_ == &tokens) return q->number_;
    return 0;
}

bool KeptTokens::holds(const std::vector<Token>& t, bool written_only) const {
    if (!tokens) return false;
    const uint64_t number = QuestionInHand::number_of(t);
    if (number != 0 && in_hand == number) return true;
    if (!(written_only ? same_written_tokens(*tokens, t) : same_tokens(*tokens, t))) return false;
    if (number != 0) in_hand = number;
    return true;
}

void KeptTokens::keep(const std::vector<Token>& t) {
    tokens = t;
    in_hand = QuestionInHand::number_of(t);
}

std::shared_ptr<const QuestionWords> question_words(const std::vector<Token>& tokens) {
    thread_local std::shared_ptr<const QuestionWords> last;
    thread_local KeptTokens kept;
    if (last && kept.holds(tokens, true)) return last;
    kept.keep(tokens);
    auto fresh = std::make_shared<QuestionWords>();
    fresh->unit_signs = unit_or_symbol_signs(tokens);
    std::vector<Token> worded;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (!fresh->unit_signs[i]) worded.push_back(tokens[i]);
    fresh->qwords = token_words(worded);
    for (const std::string& w : fresh->qwords) {
        fresh->qset.insert(w);
        fresh->qset.insert(normalize_word(w));  // "max" also as "maximum", "velocity" as "speed"
        // and the words that name the same quantity ("behind" as "downstream")
        if (std::optional<size_t> g = quantity_group(normalize_word(w)))
            for (std::string_view x : kQuantityNames[*g])
                if (!x.empty()) fresh->qsame.emplace(x);
    }
    // "how fast am I really going through the air": the true airspeed
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string& w = tokens[i].lower;
        const std::string& next = tokens[i + 1].lower;
        if (((w == "really" || w == "actually") &&
             (next == "going" || next == "flying" || next == "moving" || next == "doing" || next == "travelling" ||
              next == "traveling")) ||
            ((w == "actual" || w == "real") && (next == "speed" || next == "airspeed" || next == "velocity")))
            fresh->qset.insert("true");
    }
    // "the motor burns out": its burnout
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string& w = tokens[i].lower;
        if ((w == "burn" || w == "burns" || w == "burned" || w == "burnt") && std::string_view(tokens[i + 1].lower) == "out")
            fresh->qset.insert("burnout");
    }
    for (auto& [means, written] : kin_name_words(tokens)) fresh->qkin.emplace(std::move(means), std::move(written));
    last = std::move(fresh);
    return last;
}

// ---------------------------------------------------------------- choices and assembly

bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    if (run.empty() || run.size() > words.size()) return false;
    for (size_t i = 0; i + run.size() <= words.size(); ++i)
        if (std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

bool is_auxiliary_verb(std::string_view w) {
    return lexicon::among<lexicon::kAuxiliaryVerbs>(w);
}

// A verb of something moving along, whose "how fast" is a speed (not "climb",
// "sink" or "turn", whose "how fast" is a rate).
bool is_motion_verb(std::string_view w) {
    return lexicon::among<lexicon::kMotionVerbs>(w);
}

bool is_sentence_end(const Token& t) {
    return t.kind == TokenKind::Symbol && (std::string_view(t.raw) == "." || std::string_view(t.raw) == "?" || std::string_view(t.raw) == "!" || std::string_view(t.raw) == ";");
}

bool is_determiner(std::string_view w) {
    return lexicon::form_determiner(w);
}

}  // namespace qn::reader
