// Reading a question against one procedure: values by symbol, lists, numbers by
// their wording, choices by name; the asked output; the wording checks.
#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ask_reader.h"
#include "engine.h"  // stated_value_in_si
#include "py/methods.h"  // text_lower
#include "py/utf8.h"
#include "restrict_warning.h"

namespace qn {

namespace {

std::string fmt1(std::string_view pattern, std::string_view a) {
    std::string out;
    size_t p = pattern.find("{}");
    out.append(pattern.substr(0, p));
    out.append(a);
    out.append(pattern.substr(p + 2));
    return out;
}

// The doubt of a word the question writes that the capability does not have.
constexpr const char* kUnmentioned = "the question asks about '{}', which this capability does not mention";

// The asked phrase with its complements is a name the capability is known by.
bool asks_by_known_name(const Procedure& p, const std::vector<Token>& tokens);

// Two results that are one in other units.
bool same_result(const OutputSpec& a, const OutputSpec& b);
bool unmentioned_doubt(std::string_view d) {
    return d.starts_with("the question asks about '") && d.ends_with("which this capability does not mention");
}

std::string fmt2(std::string_view pattern, std::string_view a, std::string_view b) {
    std::string first = fmt1(pattern, a);
    size_t p = first.find("{}", pattern.find("{}") + a.size());
    return first.substr(0, p) + std::string(b) + first.substr(p + 2);
}

void add_all(WordSet& set, std::vector<std::string> words) {
    for (std::string& w : words) set.insert(std::move(w));
}

void add_symbol_pieces(WordSet& set, std::string_view symbol) {
    for (const std::string& piece : split_at(text_lower(symbol), '_'))
        if (!piece.empty()) set.insert(normalize_word(piece));
}


WordSet build_output_word_set(const OutputSpec& o);

std::string without_parentheses(std::string_view text);

// The words before the last word of a meaning's name ("node" and "drift" of
// "node drift rate"), normalised, of three letters or more; remembered.
std::shared_ptr<const std::vector<std::string>> modifier_words(std::string_view meaning) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, std::string(meaning), [&] {
        std::vector<Token> mt = tokenize(without_parentheses(meaning));
        std::vector<std::string> head = read_noun_phrase(mt, 0, mt.size()).head;
        auto out = std::make_shared<std::vector<std::string>>();
        for (size_t h = 0; h + 1 < head.size(); ++h) {
            std::string w = normalize_word(head[h]);
            if (code_point_count(w) >= 3 && !is_stop_word(w)) out->push_back(std::move(w));
        }
        return std::shared_ptr<const std::vector<std::string>>(std::move(out));
    });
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

// The words of a capability's other parts than one optional input, and of that
// input's default: mentioning them says nothing of a value for it. Remembered.
std::shared_ptr<const WordSet> words_beside_input(const Procedure& p, const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, p.key + '\x1f' + in.symbol + '\x1f' + in.meaning, [&] {
        auto set = std::make_shared<WordSet>();
        auto add = [&](std::string_view text) {
            for (const std::string& w : content_words(text)) set->insert(w);
        };
        add(p.name);
        for (const InputSpec& other : p.inputs)
            if (&other != &in) add(other.meaning);
        for (const OutputSpec& o : p.outputs) add(o.meaning);
        for (const std::string& a : p.assumptions) add(a);
        add(meaning_default(in.meaning));
        return std::shared_ptr<const WordSet>(std::move(set));
    });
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

bool is_list_type(std::string_view t) { return t == "edges" || t == "vector" || t == "matrix"; }
bool is_number_type(std::string_view t) { return t == "number" || t == "integer" || t.empty(); }

std::optional<std::string> build_last_head_word(std::string_view text);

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

size_t list_depth(const Json& v) {
    size_t d = 0;
    const Json* p = &v;
    while (p->is_array()) {
        ++d;
        if (p->items().empty()) break;
        p = &p->items()[0];
    }
    return d;
}

bool list_fits(const InputSpec& in, const Json& v) {
    size_t d = list_depth(v);
    if (in.type == "vector") return d == 1;
    if (in.type == "matrix" || in.type == "edges") return d == 2;
    return false;
}

int64_t saturating_trunc(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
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
        if (tokens[p].lower != "in") continue;
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, n, p))
            for (size_t k = 1; k <= u->count && p + k < n; ++k)
                if (tokens[p + k].kind == TokenKind::Symbol) marks[p + k] = true;
    }
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;  // the close-written run [start, end)
        while (end < n && !tokens[end].space_before) ++end;
        bool starred = false;
        for (size_t k = start + 1; k < end; ++k)
            starred = starred || (tokens[k].raw == "*" && tokens[k - 1].kind == TokenKind::Word);
        if (starred && tokens[start].kind == TokenKind::Word)
            for (size_t k = start; k < end; ++k)
                if (tokens[k].raw == "*" || tokens[k].raw == "/") marks[k] = true;
        start = end;
    }
    return marks;
}

// Words that name a quantity, each group with the words that name the same
// one. A value whose own words name a quantity that an input is not does not
// go on that input ("an upstream Mach of 2.5" is no pressure ratio, "a
// temperature ratio of 1.8" no pressure ratio, "a CAS of 180 kt" no true airspeed).
constexpr std::string_view kQuantityNames[][8] = {
    {"mach"},
    {"temperature", "temp", "oat", "sat", "tat"},
    {"density", "rho"},
    {"pitot"},
    {"mass", "weight", "weighing", "weigh"},
    {"initial", "liftoff", "lift-off", "gross", "ignition", "start", "starting", "launch"},
    {"final", "burnout", "empty", "dry", "end"},
    {"pressure"},
    {"speed", "airspeed", "velocity"},
    {"altitude", "height", "elevation", "ceiling"},
    {"geopotential"},
    {"thrust"},
    {"drag"},
    {"area"},
    {"upstream", "ahead", "freestream"},
    {"downstream", "behind", "exit", "outlet"},
    {"stagnation", "total", "reservoir", "chamber"},
    {"calibrated", "cas"},
    {"true", "tas"},
    {"equivalent", "eas"},
    {"indicated", "ias"},
    {"period"},
    {"inclination"},
    {"apogee", "apoapsis"},
    {"perigee", "periapsis"},
    {"power"},
    {"efficiency"},
    {"diameter", "span", "wingspan", "radius", "axis", "semi-major"},
    // a blade's or a wing's chord is no length across it ("blade chord 3 cm" is no rotor diameter)
    {"chord"},
    // the stall's speed is no other speed ("stall speed 35 m/s" is no lift-off speed), and
    // the cabin's altitude or pressure none of the flight's
    {"stall"},
    {"cabin"},
    {"runway", "length"},
    {"range", "distance", "arm"},
    {"deflection", "wedge", "turning", "ramp"},
    {"wave"},
    {"bank"},
    {"isp", "impulse"},
};

// The stem that a noun and the verb or adjective made from it share:
// "landing" and "lands", "heating" and "heat", "deflected" and "deflection",
// "orbital" and "orbit", "circular" and "circles". Short words are their own stems.
std::string word_stem(std::string_view w) {
    std::string s(w);
    if (s.size() > 4 && s.back() == 's' && s[s.size() - 2] != 's') s.pop_back();
    // "circular" of a circle
    if (s.size() > 6 && s.ends_with("ular")) s.replace(s.size() - 4, 4, "le");
    for (std::string_view suffix : {"ation", "ition", "ion", "ing", "ed", "al", "ate"})
        if (s.size() >= suffix.size() + 4 && s.ends_with(suffix)) {
            s.resize(s.size() - suffix.size());
            break;
        }
    if (s.size() > 4 && s.back() == 'e') s.pop_back();
    return s;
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

// "FL350": a flight level.
bool flight_level(const Token& t) {
    const std::string& r = t.raw;
    if (r.size() < 4 || (r[0] != 'F' && r[0] != 'f') || (r[1] != 'L' && r[1] != 'l')) return false;
    return std::all_of(r.begin() + 2, r.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// "the flow", "the induced flow through the disk", "what Mach number is the
// flow": the moving air itself, as "the air" or "the stream", names no quantity.
// A flow with an amount ("mass flow", "fuel flow", "flow rate") is one.
bool flow_amount_word(std::string_view w) {
    static constexpr std::string_view kAmounts[] = {"mass", "volume", "volumetric", "fuel", "propellant",
                                                    "oxidizer", "heat", "weight", "rate"};
    return std::find(std::begin(kAmounts), std::end(kAmounts), w) != std::end(kAmounts);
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

std::optional<size_t> quantity_group(std::string_view w);

// A word that names a physical quantity.
// A word of degree that makes a quantity its extreme ("maximum rate of climb",
// "best range", "steepest climb"), as normalize_word gives it or cut short.
bool is_degree_word(std::string_view w) {
    static constexpr std::string_view kDegrees[] = {"maximum", "minimum", "max",     "min",
                                                    "best",    "optimum", "optimal", "steepest"};
    return std::find(std::begin(kDegrees), std::end(kDegrees), w) != std::end(kDegrees);
}

bool names_quantity(std::string_view w) {
    static constexpr std::string_view kMore[] = {"energy", "frequency", "torque", "current", "voltage", "wavelength",
                                                 "moment", "heading", "payload", "force", "dose", "cost", "price",
                                                 "volume", "flow", "acceleration", "deceleration", "load"};
    return quantity_group(w).has_value() || std::find(std::begin(kMore), std::end(kMore), w) != std::end(kMore);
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

std::optional<Quantity> asked_unit(const std::vector<Token>& tokens);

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

// The unit a question asks its result in: an "in" and a unit that no value
// follows ("the range in km?", not "weight in lb: 2,400").
std::optional<UnitReading> unit_asked_for_result(const std::vector<Token>& tokens) {
    // "= ?" or "?" at k, nothing after it
    auto unknown_after = [&](size_t k) {
        if (k < tokens.size() && tokens[k].raw == "=") ++k;
        return k + 1 == tokens.size() && tokens[k].raw == "?";
    };
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].lower != "in" || tokens[i + 1].kind != TokenKind::Word) continue;
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), i);
        // ("beta in psf = ?": the unknown's "=" is no value of a symbol "psf")
        if (!u && unknown_after(i + 2)) u = read_unit_after_number(tokens, i + 2, i);
        if (!u) continue;
        size_t k = i + 1 + u->count;
        // "in kg per square metre": the unit over the one after "per"
        if (k + 1 < tokens.size() && tokens[k].lower == "per")
            if (std::optional<UnitReading> per = read_unit_after_number(tokens, tokens.size(), k)) {
                QuestionUnit both = question_unit(u->unit + "/(" + per->unit + ")");
                if (both.quantity) {
                    u->unit += "/(" + per->unit + ")";
                    u->quantity = *both.quantity;
                    k += 1 + per->count;
                }
            }
        while (k < tokens.size() && k <= i + 3 + u->count &&
               (tokens[k].raw == ":" || tokens[k].raw == "=" || tokens[k].lower == "is" || tokens[k].lower == "of"))
            ++k;
        // (the unit of the value written after it, "weight in pounds: 2,400"; not when
        // that value has its own unit: "range in km: 480 kt TAS, ...")
        if (k < tokens.size() && tokens[k].kind == TokenKind::Number && !read_unit_after_number(tokens, tokens.size(), k))
            continue;
        // (nor of the values a heading with a colon leads to, under their labels:
        // "masses in kg: m0 = [500000, 120000], ...")
        if (k > 0 && tokens[k - 1].raw == ":" && k + 2 < tokens.size() && tokens[k].kind == TokenKind::Word &&
            tokens[k + 1].raw == "=" &&
            (tokens[k + 2].kind == TokenKind::List ||
             (tokens[k + 2].kind == TokenKind::Number && !read_unit_after_number(tokens, tokens.size(), k + 2))))
            continue;
        return u;
    }
    // ... or in parentheses after the asked name at the end: "stall speed (kt)?", "beta (psf) = ?"
    for (size_t open = 1; open + 2 < tokens.size(); ++open) {
        if (tokens[open].raw != "(" || tokens[open - 1].kind != TokenKind::Word) continue;
        size_t close = open + 1;
        while (close < tokens.size() && close < open + 8 && tokens[close].raw != ")") ++close;
        if (close >= tokens.size() || tokens[close].raw != ")" || !unknown_after(close + 1)) continue;
        // (not a ratio of capitalised symbols: "where does the shock sit (As/At)?")
        auto capital = [&](size_t k) { return tokens[k].raw[0] >= 'A' && tokens[k].raw[0] <= 'Z'; };
        bool ratio = false;
        for (size_t k = open + 2; k + 1 < close; ++k)
            ratio = ratio || (tokens[k].raw == "/" && capital(k - 1) && capital(k + 1));
        if (ratio) continue;
        if (std::optional<UnitReading> u = unit_alone(tokens, open + 1, close)) return u;
    }
    // ... or a unit alone after the last mark: "W/S for 2,550 lb and 174 ft^2, psf?", "... km please."
    size_t end = tokens.size();
    while (end > 0 && (tokens[end - 1].raw == "?" || tokens[end - 1].raw == "." || tokens[end - 1].raw == "!" ||
                       tokens[end - 1].lower == "please" || tokens[end - 1].lower == "pls"))
        --end;
    for (size_t p = end >= 2 ? end - 2 : 0; p + 1 < end && end - p <= 5 && p > 0; --p) {
        const std::string& mark = tokens[p].raw;
        if (mark != "," && mark != "." && mark != ";" && mark != ":" && mark != "?") continue;
        if (std::optional<UnitReading> u = unit_alone(tokens, p + 1, end)) return u;
        break;
    }
    // ... or right after the asked quantity's name, at the end of a question: "turn rate deg/s?"
    if (end < tokens.size() && tokens[end].raw == "?")
        for (size_t from = end > 4 ? end - 4 : 1; from + 1 <= end; ++from) {
            const Token& before = tokens[from - 1];
            auto lower_letters = [](const std::string& raw, size_t least) {
                return raw.size() >= least &&
                       std::all_of(raw.begin(), raw.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
            };
            // (a name in lower-case words before a unit in lower-case letters: not "W/S?", "T0/T?")
            if (before.kind != TokenKind::Word || !lower_letters(before.raw, 3) || before.lower == "per" ||
                before.lower == "each" || before.lower == "every" || is_connector_word(before.lower) ||
                is_stop_word(before.lower) || !lower_letters(tokens[from].raw, 1) || tokens[from].lower == "per")
                continue;
            if (from >= 2 && tokens[from - 2].kind == TokenKind::Number) continue;  // ("150 kt TAS?")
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
// the meaning writes none; none where what it writes there reads as no unit.
QN_RESTRICT_WARNING_OFF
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
    // (values called weights though written in pounds are weights: "start weight 200,000 lb";
    // values called masses, masses)
    bool weights = false, named_masses = false;
    for (const Token& t : tokens) {
        weights = weights || t.lower == "weight" || t.lower == "weighs" || t.lower == "weighing";
        named_masses = named_masses || t.lower == "mass";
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

// The words place a quantity on one side ("behind", "final", "apogee") and
// the result's words on the other ("upstream", "initial", "perigee").
bool says_the_opposite(const WordSet& result, const WordSet& words) {
    static constexpr std::pair<std::string_view, std::string_view> kSides[] = {
        {"upstream", "downstream"}, {"initial", "final"}, {"apogee", "perigee"}};
    for (const auto& [a, b] : kSides) {
        bool words_a = false, words_b = false;
        for (const std::string& w : words) {
            words_a = words_a || same_quantity_words(w, a);
            words_b = words_b || same_quantity_words(w, b);
        }
        if (words_a == words_b) continue;
        bool result_a = in_group_of(result, a), result_b = in_group_of(result, b);
        if (result_a != result_b && result_a == words_b) return true;
    }
    return false;
}

std::optional<size_t> quantity_group(std::string_view w) {
    static const std::unordered_map<std::string_view, size_t> groups = [] {
        std::unordered_map<std::string_view, size_t> m;
        for (size_t g = 0; g < std::size(kQuantityNames); ++g)
            for (std::string_view x : kQuantityNames[g])
                if (!x.empty()) m.emplace(x, g);
        return m;
    }();
    auto it = groups.find(w);
    return it == groups.end() ? std::nullopt : std::optional<size_t>(it->second);
}

// The one word of the procedure's results that a word written with a full
// stop after it begins ("incl." for "inclination"); none when the word is
// whole, shorter than three letters, or begins no word or several.
std::optional<std::string> abbreviated_word(const Procedure& procedure, const std::vector<Token>& tokens,
                                            std::string_view w) {
    if (code_point_count(w) < 3) return std::nullopt;
    bool dotted = false;
    for (size_t k = 0; k + 1 < tokens.size() && !dotted; ++k)
        dotted = tokens[k].kind == TokenKind::Word && tokens[k].lower == w && tokens[k + 1].raw == "." &&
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

// The words of an input with the words that name the same quantity: "tas"
// for a true airspeed, "upstream" for a symbol ending in 1 ("M1", "p1"),
// "downstream" for one ending in 2.
WordSet build_evidence_words(const InputSpec& in);

// Remembered by the input's symbol and meaning: every reading of every
// question asks for them.
std::shared_ptr<const WordSet> evidence_words(const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, in.symbol + '\x1f' + in.meaning,
                      [&] { return std::make_shared<const WordSet>(build_evidence_words(in)); });
}


// The input's own words (its meaning and symbol pieces), remembered as above;
// not the ends of a "from ... to ..." in its meaning, which name other things
// ("distance from the wing aerodynamic centre to the tail ..." is no centre).
// The input is where a thing is: its meaning's head, before "of", is a
// position or a location ("chordwise position of maximum camber").
bool names_a_position(const InputSpec& in) {
    std::string m = text_lower(in.meaning);
    size_t of = m.find(" of ");
    if (of == std::string::npos) return false;
    std::string_view head(m.data(), of);
    return head.ends_with("position") || head.ends_with("location");
}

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

std::shared_ptr<const WordSet> own_input_words(const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, in.symbol + '\x1f' + in.meaning,
                      [&] { return std::make_shared<const WordSet>(build_own_input_words(in)); });
}

// How strongly a value's words name an input: its own words in full, words
// that only name the same quantity ("height" for an altitude) at half, so an
// input the question names in its own words wins over one named by a kin word
// (an "altitude" is the altitude, not the atmosphere's scale height).
float evidence_score(const std::vector<ContextWord>& ctx, const WordSet& own, const WordSet& evidence,
                     const TermWeights& weights) {
    float all = phrase_score(ctx, evidence, weights);
    if (all == 0.0f) return 0.0f;
    float direct = phrase_score(ctx, own, weights);
    return direct + 0.5f * std::max(0.0f, all - direct);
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

// The tokens [start, end) of the asked noun phrase with its qualifiers ("the
// orbital period of a circular orbit"); empty when none.
std::pair<size_t, size_t> asked_phrase_span(const std::vector<Token>& tokens) {
    const std::pair<size_t, size_t> clause = find_request_clause(tokens);
    size_t i = clause.first, e = clause.second;
    if (i < tokens.size() && tokens[i].kind == TokenKind::Word && is_request_verb(tokens[i].lower))
        ++i;
    else if (i == 0)
        i = strip_request_phrase(tokens).first;
    e = std::min(e, tokens.size());
    size_t start = i;
    // (an owner's word begins the phrase too: "what's my turn radius")
    auto owner = [](std::string_view w) { return w == "my" || w == "our" || w == "your" || w == "its" || w == "their"; };
    while (i < e && tokens[i].kind == TokenKind::Word && (is_lead_in_word(tokens[i].lower) || owner(tokens[i].lower)))
        ++i;
    // "revolutions per day": "per" joins the words of one quantity, and
    // "outside" is a word of the "outside air temperature"
    auto joins = [&](size_t k) {
        return (tokens[k].lower == "per" || tokens[k].lower == "outside") && k + 1 < e &&
               tokens[k + 1].kind == TokenKind::Word && (tokens[k].lower == "per" || tokens[k + 1].lower == "air");
    };
    // a symbol written joined ("rho0/rho", "A/A*") is one word of the phrase
    auto in_symbol = [&](size_t k) {
        return k > start && tokens[k].kind == TokenKind::Symbol && (tokens[k].raw == "/" || tokens[k].raw == "*") &&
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
        if (k < e && (tokens[k].lower == "of" || tokens[k].lower == "is" || tokens[k].raw == "=")) ++k;
        if (k < e && tokens[k].kind == TokenKind::Number && i > introducer + 1) return {start, introducer};
    }
    // the unit the result is asked in: "rate of turn in degrees per second"
    if (i + 1 < e && tokens[i].lower == "in" && tokens[i + 1].kind == TokenKind::Word)
        for (++i; i < e && (tokens[i].kind == TokenKind::Word || tokens[i].raw == "/"); ++i)
            if (is_connector_word(tokens[i].lower) && tokens[i].lower != "per") break;
    return {start, i};
}

// The word at i follows a value through words and "in" or "of" only.
bool owned_by_value(const std::vector<Token>& tokens, const std::vector<bool>& unit_marks, size_t i) {
    for (size_t k = i; k-- > 0;) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Number || unit_marks[k]) return true;
        if (t.kind != TokenKind::Word) return false;
        if (t.lower == "in" || t.lower == "of") continue;
        if (is_stop_word(t.lower) || is_connector_word(t.lower)) return false;
    }
    return false;
}

// Words of a motion that a count repeats ("two revolutions", "three laps").
constexpr std::string_view kRepeatedMotions[] = {"revolution", "rev", "lap", "loop"};

bool is_vehicle_noun(std::string_view w) {
    static constexpr std::string_view kVehicles[] = {
        "aircraft", "airplane", "aeroplane", "plane",     "airliner",   "jet",     "glider",  "helicopter", "drone",
        "rocket",   "missile",  "launcher",  "vehicle",   "capsule",    "probe",   "satellite", "spacecraft", "craft",
        "uav",      "fighter",  "single",    "twin",      "bizjet",     "turboprop", "cessna", "boeing",   "airbus",
        "sailplane", "orbiter", "iss",       "booster",   "stage",      "body",    "projectile", "airship", "quadcopter",
        "trainer",  "geo",      "leo",       "lander"};
    return std::find(std::begin(kVehicles), std::end(kVehicles), w) != std::end(kVehicles);
}

// The capability's name is of one kind of vehicle or engine ("of a jet
// aircraft", "of a propeller aircraft", "a vertical rocket burn").
bool names_a_vehicle(const Procedure& p) {
    for (const std::string& w : content_words(p.name))
        if ((is_vehicle_noun(w) && w != "aircraft" && w != "vehicle" && w != "body") || w == "propeller" ||
            w == "prop" || w == "rotor")
            return true;
    return false;
}

// The value at p (its unit to p + extra) is written between an article or an
// owner's word and the vehicle it is of: "a 600 kg probe", "my 2,400 lbf plane".
bool value_of_vehicle(const std::vector<Token>& tokens, size_t p, size_t extra) {
    size_t after = p + extra + 1;
    if (p == 0 || after >= tokens.size() || tokens[after].kind != TokenKind::Word || !is_vehicle_noun(tokens[after].lower))
        return false;
    static constexpr std::string_view kBefore[] = {"a", "an", "the", "my", "our", "your", "its", "their", "this"};
    return std::find(std::begin(kBefore), std::end(kBefore), tokens[p - 1].lower) != std::end(kBefore);
}

// "at 10,000 ft", "passing 60 km", "when it reaches 20 km": a length after these
// words is a height the vehicle is at.
bool at_height_word(std::string_view w) {
    static constexpr std::string_view kWords[] = {"at",       "passing", "passes", "crossing", "crosses", "reaching",
                                                  "reaches",  // (and as the word layer writes them without "s")
                                                  "passe",    "crosse",  "reache"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

// The word near the value at p that names another quantity than the input: a
// word of a quantity group that the input's words lack, among the words
// before the value (up to the last value, mark or "and"; the asked phrase
// left out) or the first word after its unit. None when the value's words
// allow the input.
std::optional<std::string> forbidding_word(const std::vector<Token>& tokens, const std::vector<bool>& unit_marks,
                                           size_t p, size_t extra, const WordSet& input,
                                           std::pair<size_t, size_t> asked) {
    bool areas_times = false;
    if (size_t k = p + extra + 1; input.contains("area") && input.contains("ratio") && k < tokens.size() &&
                                  tokens[k].lower == "times")
        for (size_t j = k + 1; j < tokens.size() && j <= k + 3; ++j) areas_times = areas_times || tokens[j].lower == "area";
    auto check = [&](const Token& t, size_t at = std::numeric_limits<size_t>::max()) -> std::optional<std::string> {
        std::string lower = without_apostrophes(t.lower);
        std::vector<std::string> words{normalize_word(lower)};
        if (lower.find('-') != std::string::npos)
            for (const std::string& piece : split_at(lower, '-')) words.push_back(normalize_word(piece));
        // a true airspeed is what a plain speed of flight is, unless the input
        // is a calibrated or equivalent one
        bool plain_speed = input.contains("speed") && !input.contains("cas") && !input.contains("eas");
        auto word_at = [&](size_t k) { return k < tokens.size() && tokens[k].kind == TokenKind::Word ? tokens[k].lower : std::string(); };
        for (const std::string& w : words) {
            // "total" names the stagnation state only of a pressure or temperature ("total thrust" is all of it)
            if (w == "total" && at < tokens.size()) {
                std::string next = normalize_word(word_at(at + 1));
                if (next != "pressure" && next != "temperature" && next != "head" && next != "enthalpy") continue;
            }
            // "at low speed", "a high-speed wing": a regime of flight, not a speed's value
            if (at < tokens.size() ? speed_regime(tokens, at, w)
                                   : (w == "speed" || w == "mach") && (lower.starts_with("low-") || lower.starts_with("high-")))
                continue;
            // "the exit is 4 times the throat area": the stations a ratio of areas is taken between
            if (areas_times && (w == "exit" || w == "throat" || w == "inlet" || w == "outlet")) continue;
            // a satellite written short ("sat at 20,200 km"), not a static air temperature ("SAT")
            if (w == "sat" && t.raw == "sat") continue;
            // a gross weight is the weight where no end of a pair is asked for ("at its gross weight of 2,400 lb")
            if (w == "gross" && (input.contains("weight") || input.contains("mass")) && !input.contains("final")) continue;
            if (quantity_group(w) && !input.contains(w) && !(plain_speed && same_quantity_words(w, "tas")))
                return w;
            // a wind's speed ("into a 20 kt headwind") is no speed of the aircraft's own
            if ((w == "wind" || w == "headwind" || w == "tailwind" || w == "crosswind" || w == "gust") &&
                !input.contains("wind"))
                return w;
        }
        return std::nullopt;
    };
    // (a parenthesis too: "(dry mass with payload) a delta-v of 2 km/s")
    auto ends = [](const Token& t) {
        return t.kind == TokenKind::Number || t.kind == TokenKind::List || t.lower == "and" ||
               (t.kind == TokenKind::Symbol && std::string_view(".?!;,:()").find(t.raw) != std::string_view::npos);
    };
    // "250 KTAS": the airspeed that a unit of knots names by its letters
    if (extra >= 1 && p + 1 < tokens.size() && tokens[p + 1].kind == TokenKind::Word)
        if (std::optional<std::string> kind = airspeed_knots_kind(tokens[p + 1].raw)) {
            Token letters = tokens[p + 1];
            letters.lower = *kind;
            if (std::optional<std::string> w = check(letters)) return w;
        }
    // "a 600 kg probe": the value is the vehicle's; the words before the article are the clause's
    // (so is "a 2,000 km cruise" with a word of the input after the value)
    bool of_vehicle = value_of_vehicle(tokens, p, extra);
    if (size_t a = p + extra + 1; !of_vehicle && p > 0 && (tokens[p - 1].lower == "a" || tokens[p - 1].lower == "an") &&
                                  a < tokens.size() && tokens[a].kind == TokenKind::Word &&
                                  input.contains(normalize_word(without_apostrophes(tokens[a].lower))))
        of_vehicle = true;
    // "1,500 m elevation": the input's own quantity word right after the value names it
    if (size_t a = p + extra + 1; a < tokens.size() && tokens[a].kind == TokenKind::Word && !(a >= asked.first && a < asked.second)) {
        std::string w = normalize_word(without_apostrophes(tokens[a].lower));
        if (quantity_group(w) && input.contains(w)) return std::nullopt;
    }
    // "fly for minimum drag at 10,000 ft": a height after "at" is where the words
    // before it happen, unless they name a height themselves ("density altitude at 8,000 ft")
    if (p >= 2 && at_height_word(tokens[p - 1].lower) && tokens[p - 2].kind == TokenKind::Word && extra >= 1 &&
        (input.contains("altitude") || input.contains("height"))) {
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), p);
        if (u && u->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}) &&
            !same_quantity_words(normalize_word(tokens[p - 2].lower), "altitude"))
            of_vehicle = true;
    }
    size_t taken = 0;
    for (size_t i = p; !of_vehicle && i-- > 0 && taken < 6;) {
        const Token& t = tokens[i];
        if (ends(t) || unit_marks[i]) break;  // a value, or the unit of one
        if (t.kind != TokenKind::Word) continue;
        // a clause of its own ("at the altitude where the pressure is 500 hPa"), or the
        // vehicle the value is of ("the ceiling of a jet weighing 22,000 lb")
        if (t.lower == "where" || t.lower == "when" || t.lower == "whose" || t.lower == "which" ||
            t.lower == "while" || t.lower == "if" || is_vehicle_noun(t.lower))
            break;
        // the words right after another value are that value's ("140 kt CAS at
        // 9,000 ft", "2.4 m in diameter is producing 3 kN")
        if (owned_by_value(tokens, unit_marks, i)) break;
        ++taken;
        if (i >= asked.first && i < asked.second) continue;
        if (std::optional<std::string> w = check(t, i)) return w;
        // the input's own quantity word nearest the value names it; the words
        // before that word are another thing's ("a runway with a touchdown speed of 40 m/s")
        // (with the word written before it: a "density altitude", a "downstream Mach")
        if (quantity_group(normalize_word(without_apostrophes(t.lower))) &&
            input.contains(normalize_word(without_apostrophes(t.lower)))) {
            // (but the stations an area ratio is taken between name no other quantity:
            // "exit area ratio", "exit-to-throat area ratio" of an area ratio)
            auto stations = [&](const Token& q) {
                for (const std::string& piece : split_at(q.lower, '-'))
                    if (piece != "exit" && piece != "throat" && piece != "to" && piece != "inlet" && piece != "outlet")
                        return false;
                return true;
            };
            // ("the exit area is 4 times the throat area": a ratio of the areas too)
            bool times = p + extra + 1 < tokens.size() && tokens[p + extra + 1].lower == "times";
            bool area_ratio = input.contains("area") && input.contains("ratio") && t.lower == "area" &&
                              ((i + 1 < tokens.size() && tokens[i + 1].lower == "ratio") || times);
            if (i > 0 && tokens[i - 1].kind == TokenKind::Word && !(i - 1 >= asked.first && i - 1 < asked.second) &&
                !(area_ratio && stations(tokens[i - 1])))
                if (std::optional<std::string> w = check(tokens[i - 1], i - 1)) return w;
            break;
        }
    }
    for (size_t i = p + extra + 1; i < tokens.size() && i <= p + extra + 2; ++i) {
        const Token& t = tokens[i];
        if (ends(t) || t.kind != TokenKind::Word) break;
        if (t.lower == "of" || t.lower == "in") continue;  // "3 kN of thrust"
        if (is_stop_word(t.lower) || is_connector_word(t.lower)) break;  // "at FL250 with OAT ..."
        if (i >= asked.first && i < asked.second) break;
        // the name of the next value ("perigee 250 km apogee 1000 km", "static pressure
        // 20 inHg pitot pressure 28 inHg") is not this one's
        bool names_next = false;
        for (size_t k = i + 1; k < tokens.size() && k <= i + 3 && !names_next; ++k) {
            if (tokens[k].kind == TokenKind::Number) names_next = true;
            if (tokens[k].kind != TokenKind::Word || is_connector_word(tokens[k].lower)) break;
        }
        if (names_next) break;
        if (std::optional<std::string> w = check(t, i)) return w;
        break;
    }
    return std::nullopt;
}

constexpr float kOnlyKindBonus = 1.0f;
constexpr float kFartherAfterWeight = 0.5f;  // a context word after the value, not the first


// A symbol as a question writes it from the word at i: words and digits joined
// without blanks by "/", "*" or "_" ("p02/p01", "A/A*", "Cm_alpha"), a Greek
// letter by its name ("ν" as "nu"). plain leaves out the joins ("p02p01"),
// starred writes "*" as "star" ("aastar").
struct WrittenSymbol {
    size_t from = 0, to = 0;
    std::string plain, starred;
    bool joined = false;  // written with "/", "*", "_", a digit or a capital after its first letter
};

// A Greek letter written by its name ("lambda", "nu").
bool greek_name(std::string_view w) {
    static constexpr std::string_view kNames[] = {"alpha", "beta",  "gamma",   "delta", "epsilon", "zeta",
                                                  "eta",   "theta", "iota",    "kappa", "lambda",  "mu",
                                                  "nu",    "xi",    "omicron", "pi",    "rho",     "sigma",
                                                  "tau",   "upsilon", "phi",   "chi",   "psi",     "omega"};
    return std::find(std::begin(kNames), std::end(kNames), w) != std::end(kNames);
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
        } else if (t.raw == "*") {
            w.starred += "star";
            w.joined = true;
        } else if (t.raw == "/" && k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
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

// The result that a name pilots write in capitals for a speed or a temperature
// stands for ("Vs", "Vy", "TAT"): the first whose meaning is the name's.
std::optional<std::string> pilot_named_output(const Procedure& procedure, const Token& t) {
    static constexpr std::pair<std::string_view, std::string_view> kPilotNames[] = {
        {"vs", "stall speed"},
        {"vy", "speed for the maximum rate of climb"},
        {"vx", "speed for the steepest climb"},
        {"vmd", "speed for minimum drag"},
        {"vmp", "speed for minimum power"},
        {"tat", "total (stagnation) temperature"}};
    if (t.kind != TokenKind::Word || t.raw.empty() || t.raw[0] < 'A' || t.raw[0] > 'Z') return std::nullopt;
    for (const auto& [name, meaning] : kPilotNames) {
        if (t.lower != name) continue;
        for (const OutputSpec& o : procedure.outputs)
            if (o.meaning.find(meaning) != std::string::npos) return o.symbol;
    }
    return std::nullopt;
}

// A symbol written as the unknown of an equation: "i = ?", "i=?".
bool asked_as_unknown(const std::vector<Token>& tokens, const WrittenSymbol& w) {
    return w.to + 1 < tokens.size() && tokens[w.to].raw == "=" && tokens[w.to + 1].raw == "?";
}

// A written symbol given a value ("p0/p = 3", "M1 2.2", "L/D of 15") or
// written after one ("250 kt TAS"): a stated input, not the asked result.
bool written_with_value(const std::vector<Token>& tokens, const WrittenSymbol& w) {
    size_t k = w.to;
    if (asked_as_unknown(tokens, w)) return false;
    if (k < tokens.size() && (tokens[k].raw == "=" || tokens[k].raw == ":" || tokens[k].lower == "of" ||
                              tokens[k].lower == "is" || tokens[k].lower == "was"))
        ++k;
    if (k < tokens.size() && (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List ||
                              (tokens[k].raw == "-" && k + 1 < tokens.size() &&
                               tokens[k + 1].kind == TokenKind::Number)))
        return true;
    // right after a number or the unit written after one (not a symbol that ends the
    // question after a value its own "=" names: "S=122.6 m2 W/S?")
    // (or with the unit it is asked in: "W/S in psf?")
    size_t after = w.to;
    if (k == w.to && after < tokens.size() && tokens[after].lower == "in")
        for (++after; after < tokens.size() && after < w.to + 5 && tokens[after].kind != TokenKind::Number &&
                      tokens[after].raw != "?";)
            ++after;
    bool ends_question = k == w.to && after < tokens.size() && tokens[after].raw == "?";
    for (size_t n = w.from, back = 0; n-- > 0 && back < 4; ++back) {
        if (tokens[n].kind == TokenKind::Number) {
            if (ends_question && n > 0 && tokens[n - 1].raw == "=") return false;
            if (n + 1 == w.from) return true;
            std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), n);
            return u && n + u->count >= w.from - 1 && n + 1 + u->count > w.from - 1;
        }
        if (tokens[n].kind != TokenKind::Word && tokens[n].kind != TokenKind::Symbol) return false;
    }
    return false;
}

bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run);

// The words of the question, without the units written after numbers: the same
// for every capability read, so read once per question (and thread).
struct QuestionWords {
    std::vector<std::string> raw;  // the question's tokens and their blanks, to know it again
    std::vector<bool> unit_signs;
    std::vector<std::string> qwords;
    WordSet qset, qsame;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> qkin;
    // the unit read after each token, found when first asked for
    mutable std::vector<std::optional<std::optional<UnitReading>>> units_after;
};

std::shared_ptr<const QuestionWords> question_words(const std::vector<Token>& tokens) {
    thread_local std::shared_ptr<const QuestionWords> last;
    auto key = [](const Token& t) { return (t.space_before ? " " : "") + t.raw; };
    bool same = last && last->raw.size() == tokens.size();
    for (size_t i = 0; same && i < tokens.size(); ++i) same = last->raw[i] == key(tokens[i]);
    if (same) return last;
    auto fresh = std::make_shared<QuestionWords>();
    for (const Token& t : tokens) fresh->raw.push_back(key(t));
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
        if ((w == "burn" || w == "burns" || w == "burned" || w == "burnt") && tokens[i + 1].lower == "out")
            fresh->qset.insert("burnout");
    }
    for (auto& [means, written] : kin_name_words(tokens)) fresh->qkin.emplace(std::move(means), std::move(written));
    last = std::move(fresh);
    return last;
}

// The working state of one reading.
struct Reader {
    const QuestionIndex& index;
    const Pack& pack;
    const Procedure& proc;
    const std::vector<Token>& tokens;
    Candidate c;
    std::vector<bool> used;
    std::map<std::string, InputValue> placed;  // by symbol
    std::shared_ptr<const QuestionWords> words;  // the question's own words, read once for every capability
    const std::vector<bool>& unit_signs;  // unit_or_symbol_signs of the question
    std::vector<std::string> lower_symbols;  // of the procedure's inputs, in their order
    const std::vector<std::string>& qwords;
    const WordSet& qset;
    WordSet qsame;  // the words naming the same quantities as words of the question
    // the words of capabilities' names that the question says in other words, with the word it writes
    const std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>& qkin;
    float threshold = 0.0f;
    std::optional<size_t> document;

    Reader(const QuestionIndex& ix, const Pack& pk, const Procedure& pr, const std::vector<Token>& tk)
        : index(ix), pack(pk), proc(pr), tokens(tk), used(tk.size(), false), words(question_words(tk)),
          unit_signs(words->unit_signs), qwords(words->qwords), qset(words->qset), qsame(words->qsame),
          qkin(words->qkin) {
        c.key = proc.key;
        for (const InputSpec& in : proc.inputs) lower_symbols.push_back(text_lower(in.symbol));
        // "after the expansion", "before the shock": the side of the capability's own
        // wave that the question names
        std::vector<std::string> name_words = content_words(proc.name);
        for (size_t i = 0; i + 1 < qwords.size(); ++i) {
            if (qwords[i] != "after" && qwords[i] != "before") continue;
            size_t k = i + 1;
            if (k + 1 < qwords.size() && (qwords[k] == "the" || qwords[k] == "a" || qwords[k] == "this")) ++k;
            std::string next = normalize_word(qwords[k]);
            if (std::find(name_words.begin(), name_words.end(), next) != name_words.end())
                qsame.emplace(qwords[i] == "after" ? "downstream" : "upstream");
        }
        // "optimally staged": the extreme that the capability's optimum is ("minimum lift-off mass")
        {
            auto optimal = [](const std::string& w) { return w.starts_with("optim"); };
            bool said = std::any_of(qwords.begin(), qwords.end(), optimal);
            if (said && std::any_of(name_words.begin(), name_words.end(), optimal)) {
                qsame.emplace("minimum");
                qsame.emplace("maximum");
            }
        }
        threshold = static_cast<float>(std::log(1.0 + static_cast<double>(index.documents.size()) / 15.0));
        for (size_t d = 0; d < index.documents.size(); ++d)
            if (index.documents[d].key == proc.key) {
                document = d;
                break;
            }
    }

    const Dimension* dimension_of(std::string_view kind) const {
        const QuantityKind* k = pack.find_kind(kind);
        return k ? &k->dim : nullptr;
    }
    // The unit reads as a value of the input's kind (by weight too: "0.6 1/h"
    // for a fuel consumption per thrust).
    // A bare "C" or "F" reads as degrees for a temperature, a mass as a weight
    // for a weight input, as the engine reads them when it runs.
    bool fits(const UnitReading& u, const InputSpec& in) const {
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
    bool bare_angle(const InputSpec& in) const { return in.kind == "angle"; }
    // "dry mass plus payload", "the dry mass with the payload": the words at i
    // ("plus" or "payload") of the mass left at burnout
    bool dry_and_payload(size_t i) const {
        size_t k = i;
        if (tokens[k].lower == "plus") {
            if (k + 1 >= tokens.size() || tokens[k + 1].lower != "payload") return false;
        } else {
            if (tokens[k].lower != "payload" || k == 0) return false;
            --k;
            if (tokens[k].lower == "the" && k > 0) --k;
            if (tokens[k].lower != "plus" && tokens[k].lower != "with" && tokens[k].lower != "including") return false;
        }
        if (k == 0) return false;
        --k;
        if ((tokens[k].lower == "mass" || tokens[k].lower == "weight") && k > 0) --k;
        return tokens[k].lower == "dry";
    }
    // A short word right after a number that may be a unit the table does not
    // read ("a 2 xm radius"): the number is then not a bare one.
    bool unread_unit_after(size_t last) const {
        if (last + 1 >= tokens.size()) return false;
        const Token& t = tokens[last + 1];
        if (t.kind != TokenKind::Word || !t.space_before || t.raw.size() > 3 || is_stop_word(t.lower)) return false;
        return std::all_of(t.raw.begin(), t.raw.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
    }
    // The unit the question asks its result in, unless it is the symbol of one of this
    // capability's results: "h = 20200 km, circular, T?" asks for the period T, not in teslas.
    std::optional<UnitReading> unit_asked_for_result_of_this() const {
        std::optional<UnitReading> u = unit_asked_for_result(tokens);
        if (!u || u->count != 1) return u;
        // (not one written after "in": "the roll time in s")
        for (size_t k = tokens.size(); k-- > 1;)
            if (tokens[k].raw == u->unit) {
                if (tokens[k - 1].lower == "in") return u;
                break;
            }
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == u->unit) return std::nullopt;
        return u;
    }
    // The result may be given in the unit the question asks for: one of its
    // kind's (a mass for a weight: "in lb"), or the unit of a plain-number
    // result ("range in km" asked "in miles"); "in g" may be a load or an acceleration.
    bool result_in_asked_unit(const OutputSpec& o, const std::optional<UnitReading>& asked) const {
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
    std::optional<std::string> bare_zero(size_t p, const InputSpec& in) const {
        if (p >= tokens.size() || tokens[p].kind != TokenKind::Number || tokens[p].value != 0.0 || unit_after(p))
            return std::nullopt;
        const QuantityKind* k = pack.find_kind(in.kind);
        if (!k || k->unit.empty() || k->dim == Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0})) return std::nullopt;
        return "0 " + k->unit;
    }
    // A molar mass written without a unit ("Mw = 21") is the molecular weight,
    // in g/mol; it too is read only where its symbol or words name the input.
    bool bare_molar_mass(const InputSpec& in) const { return in.kind == "molar_mass"; }
    // ... and by its words, where the number is one a gas's molecular weight can be
    // ("molar mass 23.3"): from hydrogen's 2 to the heaviest of propellant products
    bool bare_molar_mass_by_words(const InputSpec& in, double x) const {
        return bare_molar_mass(in) && x >= 1.0 && x <= 300.0;
    }
    // An air density written by its symbol with no unit ("rho=1.225"): only
    // kilograms per cubic metre give air a density from 0.1 to 1.5 (slug/ft^3,
    // lb/ft^3 and g/cm^3 give it less than 0.1), so the number tells its unit.
    bool bare_air_density(const InputSpec& in, double x) const {
        return in.kind == "density" && text_lower(in.meaning).find("air") != std::string::npos && x >= 0.1 && x <= 1.5;
    }
    // Nothing after the number at last that could be a unit: the end, a mark, or a small word.
    bool nothing_after(size_t last) const {
        if (last + 1 >= tokens.size()) return true;
        const Token& t = tokens[last + 1];
        if (t.kind == TokenKind::Symbol) return std::string_view(",.;?!)").find(t.raw) != std::string_view::npos;
        return t.kind == TokenKind::Word && t.space_before && (is_stop_word(t.lower) || is_connector_word(t.lower));
    }
    bool dimensioned(const InputSpec& in) const {
        const Dimension* d = dimension_of(in.kind);
        return d && !is_dimensionless(*d);
    }
    const InputSpec* input_spec(std::string_view symbol) const {
        for (const InputSpec& x : proc.inputs)
            if (x.symbol == symbol) return &x;
        return nullptr;
    }
    const OutputSpec* target_output() const {
        if (c.target)
            for (const OutputSpec& o : proc.outputs)
                if (o.symbol == *c.target) return &o;
        return nullptr;
    }
    // The number among the tokens [span.first, span.second) that gave an input its value.
    std::optional<size_t> value_number(std::pair<size_t, size_t> span) const {
        size_t number = span.first;
        while (number < span.second && number < tokens.size() && tokens[number].kind != TokenKind::Number) ++number;
        if (number >= tokens.size() || tokens[number].kind != TokenKind::Number) return std::nullopt;
        return number;
    }
    // "launch" as the state a value is at ("launch mass", "at launch"), not the verb
    bool launch_state(size_t i) const {
        if (i > 0 && (tokens[i - 1].lower == "at" || tokens[i - 1].lower == "on" || tokens[i - 1].lower == "before"))
            return true;
        if (i + 1 >= tokens.size()) return false;
        std::string next = normalize_word(tokens[i + 1].lower);
        return next == "mass" || next == "weight";
    }
    // "SL": the sea level, of a capability whose words say it ("SL thrust")
    bool sea_level_initials(std::string_view w) const {
        return w == "sl" && procedure_words(proc, true)->contains("sea");
    }
    bool distinctive(std::string_view w) const {
        auto it = index.term_weights.find(w);
        return it != index.term_weights.end() && it->second >= threshold;
    }
    std::optional<UnitReading> unit_after(size_t p) const {
        auto& memo = words->units_after;
        if (memo.size() != tokens.size()) memo.assign(tokens.size(), std::nullopt);
        if (p >= memo.size()) return read_unit_after_number(tokens, tokens.size(), p);
        if (!memo[p]) memo[p] = read_unit_after_number(tokens, tokens.size(), p);
        // "CD 0.045 S 25 m2": a one-letter unit that is an input's symbol, with a value
        // of its own after it, is that symbol, where no input is measured in that unit
        if (const std::optional<UnitReading>& u = *memo[p]; u && u->count == 1 && p + 2 < tokens.size() &&
                                                           (tokens[p + 2].kind == TokenKind::Number || tokens[p + 2].raw == "=") &&
                                                           tokens[p + 1].raw.size() == 1 && input_named(tokens[p + 1])) {
            bool measured = false;
            for (const InputSpec& in : proc.inputs) measured = measured || (dimensioned(in) && fits(*u, in));
            if (!measured) return std::nullopt;
        }
        return *memo[p];
    }
    void place(const std::string& symbol, InputValue v) { placed[symbol] = std::move(v); }
    // The tokens [from, to) that gave an input its value (a stage's reading hands them on).
    void place(const std::string& symbol, InputValue v, size_t from, size_t to) {
        place(symbol, std::move(v));
        spans[symbol] = {from, to};
    }
    // The tokens [from, to) as the question writes them.
    std::string written(size_t from, size_t to) const {
        std::string out;
        for (size_t k = from; k < to && k < tokens.size(); ++k) {
            if (k > from && tokens[k].space_before) out += ' ';
            out += tokens[k].raw;
        }
        return out;
    }
    // A stated value that the reading does not place, with its unit as written.
    void not_placed(size_t from, size_t to) {
        c.unread += 1;
        c.unplaced.push_back(written(from, to));
    }
    size_t value_end(size_t p) const {
        std::optional<UnitReading> u = unit_after(p);
        if (u) return p + 1 + u->count;
        // a word written as a unit that the unit table does not read ("180 nm")
        if (p + 1 < tokens.size() && tokens[p + 1].kind == TokenKind::Word) {
            QuestionUnit q = question_unit(tokens[p + 1].raw);
            if (!q.quantity && (q.error.find("ambiguous") != std::string::npos ||
                                q.error.find("did you mean") != std::string::npos))
                return p + 2;
        }
        return p + 1 < tokens.size() && tokens[p + 1].raw == "%" ? p + 2 : p + 1;
    }
    // Some word before a value, or the word right after it, is no word of the
    // capability's name, its inputs or results, or the asked phrase, nor a
    // symbol or a name of a vehicle ("a 500 kg capsule").
    // open_words: the words of the open inputs, which most context words are.
    bool foreign_context(const std::vector<ContextWord>& ctx,
                         const std::vector<std::shared_ptr<const WordSet>>& open_words) {
        for (const ContextWord& w : ctx) {
            if (w.weight == kFartherAfterWeight || is_vehicle_noun(w.word)) continue;
            if (code_point_count(w.word) < 2 || index.input_symbols.contains(w.word)) continue;
            // a word no capability has is an ordinary one ("go", "fly"); nor does a
            // word that names no quantity ("engine failure", "AGL") tell of another input
            if (!index.term_weights.contains(w.word)) continue;
            if (!names_quantity(w.word) && w.word != "fuel" && w.word != "propellant") continue;
            bool known = false;
            for (const auto& set : open_words) known = known || set->contains(w.word);
            if (known) continue;
            if (!words_known().contains(w.word)) return true;
        }
        return false;
    }
    // The words of the capability's name, of its placed inputs, of its results
    // and of the asked phrase.
    const WordSet& words_known() {
        if (!known_words) {
            known_words.emplace();
            add_all(*known_words, content_words(proc.name));
            for (const InputSpec& in : proc.inputs)
                if (placed.contains(in.symbol))
                    for (const std::string& iw : input_words(in)) known_words->insert(iw);
            for (const OutputSpec& o : proc.outputs) add_all(*known_words, content_words(o.meaning));
            for (const std::string& aw : read_asked_phrase(tokens)) {
                known_words->insert(normalize_word(aw));
                for (const std::string& piece : split_at(aw, '-')) known_words->insert(normalize_word(piece));
            }
        }
        return *known_words;
    }
    // The input has a default that its meaning states ("scale height (default 7.2 km)").
    static bool defaulted(const InputSpec& in) {
        return !in.required && default_clause(in.meaning).first != std::string::npos;
    }
    // "a 50 ft obstacle": the noun after "a", a length and its unit is the thing
    // the length sizes; one that the capability and the open inputs do not know
    // is something else than an input that the unit alone would fit.
    bool measures_another_thing(size_t pos, size_t extra,
                                const std::vector<std::shared_ptr<const WordSet>>& open_words) {
        if (pos == 0 || (tokens[pos - 1].lower != "a" && tokens[pos - 1].lower != "an")) return false;
        // (a length: "a 300 s engine" or "a 60 kN jet" is what has the value, not what it sizes)
        std::optional<UnitReading> unit = unit_after(pos);
        if (!unit || !(unit->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))) return false;
        size_t k = pos + extra + 1;
        if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || !tokens[k].space_before) return false;
        // the noun and the words it runs on with ("a 3,000 lb re-entry vehicle"); a
        // name written with a capital is a make ("a 2400 lbf Piper")
        std::shared_ptr<const WordSet> own;
        for (size_t e = k; e < tokens.size() && e < k + 3 && tokens[e].kind == TokenKind::Word; ++e) {
            if (is_connector_word(tokens[e].lower)) break;
            if (tokens[e].raw[0] >= 'A' && tokens[e].raw[0] <= 'Z') return false;
            for (const std::string& piece : split_at(without_apostrophes(tokens[e].lower), '-')) {
                std::string w = normalize_word(piece);
                if (code_point_count(w) < 3 || is_stop_word(w) || is_vehicle_noun(w) || question_unit(w).quantity ||
                    index.input_symbols.contains(w) || words_known().contains(w))
                    return false;
                for (const auto& set : open_words)
                    if (set->contains(w)) return false;
                if (!own) own = procedure_words(proc, true);
                if (own->contains(w)) return false;
                // (the word a known one begins with: "a 1,500 m/s burn" of a "burnout mass")
                if (code_point_count(w) >= 4)
                    for (const std::string& o : *own)
                        if (o.starts_with(w)) return false;
            }
        }
        return !is_connector_word(tokens[k].lower);
    }
    // A group of 1 to 3 digits and a group of exactly 3 digits written apart
    // by a blank ("1 500"): p is either of them.
    bool split_digit_group(size_t p) const {
        auto digits = [&](size_t k, size_t lo, size_t hi) {
            const std::string& r = tokens[k].raw;
            return tokens[k].kind == TokenKind::Number && r.size() >= lo && r.size() <= hi &&
                   std::all_of(r.begin(), r.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        };
        if (p > 0 && digits(p - 1, 1, 3) && digits(p, 3, 3) && tokens[p].space_before) return true;
        return p + 1 < tokens.size() && digits(p, 1, 3) && digits(p + 1, 3, 3) && tokens[p + 1].space_before;
    }
    // p is the second group of "1 500".
    bool split_digit_group_before(size_t p) const {
        return p > 0 && split_digit_group(p - 1) && tokens[p - 1].kind == TokenKind::Number &&
               tokens[p].space_before && tokens[p].raw.size() == 3;
    }
    // Some output of the procedure has the last asked word among its words.
    // With a result read, every word of its meaning that the question writes
    // ("speed of sound", not only "speed", which an orbit's speed also has).
    bool gives_asked(const Procedure& other) const {
        if (asked.empty()) return true;
        std::vector<std::string> written;
        if (c.target)
            for (const OutputSpec& o : proc.outputs)
                if (o.symbol == *c.target)
                    for (const std::string& w : content_words(o.meaning))
                        if (qset.contains(w) && !is_list_noun(w)) written.push_back(w);
        if (written.empty()) written.push_back(asked.back());
        for (const OutputSpec& o : other.outputs) {
            std::shared_ptr<const WordSet> held = output_word_set(o);
            const WordSet& ws = *held;
            // (a result in other units has the words of the result it extends too)
            const OutputSpec* base = nullptr;
            for (const OutputSpec& b : other.outputs)
                if (o.symbol.starts_with(b.symbol + "_")) base = &b;
            std::shared_ptr<const WordSet> base_words = base ? output_word_set(*base) : nullptr;
            bool all = true;
            for (const std::string& w : written) all = all && (ws.contains(w) || (base_words && base_words->contains(w)));
            if (all) return true;
        }
        return false;
    }
    // "l" "/" "d" written close together, ending at i: "ld"; none otherwise.
    std::optional<std::string> ratio_symbol(size_t i) const {
        if (i < 2 || tokens[i].kind != TokenKind::Word || tokens[i - 1].raw != "/" ||
            tokens[i - 2].kind != TokenKind::Word || tokens[i - 1].space_before || tokens[i].space_before)
            return std::nullopt;
        return tokens[i - 2].lower + tokens[i].lower;
    }
    // A ratio written as a symbol that ends at token i: two words written close
    // around a "/", either of them with a star ("L/D", "St/S", "p0/p", "A/A*").
    struct WrittenRatio {
        size_t start = 0;
        std::string over, under;  // lower-cased, stars kept ("a", "a*")
    };
    std::optional<WrittenRatio> written_ratio(size_t i) const {
        auto close = [&](size_t k) { return !tokens[k].space_before; };
        auto star = [&](size_t k) { return tokens[k].kind == TokenKind::Symbol && tokens[k].raw == "*" && close(k); };
        if (i >= tokens.size()) return std::nullopt;
        WrittenRatio r;
        size_t k = i;
        if (star(k) && k > 0) {
            r.under = "*";
            --k;
        }
        if (k < 2 || tokens[k].kind != TokenKind::Word || !close(k) || tokens[k - 1].raw != "/" || !close(k - 1))
            return std::nullopt;
        r.under = tokens[k].lower + r.under;
        k -= 2;
        if (star(k) && k > 0) {
            r.over = "*";
            --k;
        }
        if (tokens[k].kind != TokenKind::Word) return std::nullopt;
        r.over = tokens[k].lower + r.over;
        r.start = k;
        return r;
    }
    // The one input that a written ratio names: its symbol ("ld" or "l_d" for
    // "L/D", "st_s" for "St/S"), or the ratio as its meaning writes it.
    const InputSpec* input_by_ratio(const WrittenRatio& r) const {
        auto plain = [](std::string s) {
            std::erase(s, '*');
            return s;
        };
        std::string joined = plain(r.over) + plain(r.under), underscored = plain(r.over) + "_" + plain(r.under);
        for (size_t k = 0; k < proc.inputs.size(); ++k)
            if (lower_symbols[k] == joined || lower_symbols[k] == underscored) return &proc.inputs[k];
        // a derivative written short ("de/da", "deps/dalpha") for the one meaning
        // that writes it in full ("d(epsilon)/d(alpha)")
        if (r.over.size() >= 2 && r.under.size() >= 2 && r.over[0] == 'd' && r.under[0] == 'd') {
            const InputSpec* derivative = nullptr;
            size_t count = 0;
            for (const InputSpec& s : proc.inputs) {
                std::string m = text_lower(s.meaning);
                size_t a = m.find("d("), b = a == std::string::npos ? a : m.find(")/d(", a);
                size_t c = b == std::string::npos ? b : m.find(')', b + 4);
                if (c == std::string::npos) continue;
                std::string top = m.substr(a + 2, b - a - 2), bottom = m.substr(b + 4, c - b - 4);
                // (a Greek letter by its name: "dε/dα")
                if (top.starts_with(greek_letter_name(r.over.substr(1))) &&
                    bottom.starts_with(greek_letter_name(r.under.substr(1)))) {
                    derivative = &s;
                    ++count;
                }
            }
            if (count == 1) return derivative;
        }
        std::string text = r.over + "/" + r.under;
        const InputSpec* found = nullptr;
        for (const InputSpec& s : proc.inputs) {
            std::string m = text_lower(s.meaning);
            for (size_t at = m.find(text); at != std::string::npos; at = m.find(text, at + 1)) {
                size_t after = at + text.size();
                bool start = at == 0 || m[at - 1] == ' ' || m[at - 1] == '(';
                bool end = after == m.size() || m[after] == ' ' || m[after] == ')' || m[after] == ',';
                if (start && end) {
                    if (found && found != &s) return nullptr;
                    found = &s;
                    break;
                }
            }
        }
        return found;
    }
    // The input a written symbol names: its symbol ("AR", "cd0" for "CD0";
    // a one-letter symbol only as written, and no article "a"), a Greek
    // letter by its name ("γ" for gamma), or an abbreviation of its meaning
    // ("TAS" for the true airspeed, "OAT" for the outside air temperature).
    const InputSpec* input_named(const Token& name) const {
        std::string lower = greek_letter_name(name.lower);
        for (size_t k = 0; k < proc.inputs.size(); ++k) {
            const InputSpec& s = proc.inputs[k];
            // a Greek letter for a symbol that shortens its name ("ε" for eps, "λ" for lam)
            // (or the letter's name typed out: "epsilon = 40" for eps)
            bool greek = (lower != name.lower || greek_name(lower)) && lower_symbols[k].size() >= 2 &&
                         lower != lower_symbols[k] && lower.starts_with(lower_symbols[k]);
            if (lower_symbols[k] != lower && !greek) continue;
            if (code_point_count(s.symbol) == 1 && name.raw != s.symbol && lower == name.lower) continue;
            if (name.raw == "a" && s.symbol != "a") continue;
            return &s;
        }
        // the symbol with its subscript written apart ("C_Lmax" or "CL_max" for CLmax, "m_0" for m0)
        // (only a name written with "_": "at" is no a_t)
        if (lower.find('_') != std::string::npos) {
            auto plain = [](std::string x) {
                std::erase(x, '_');
                return x;
            };
            std::string bare = plain(lower);
            const InputSpec* found = nullptr;
            size_t count = 0;
            if (code_point_count(bare) >= 2)
                for (size_t k = 0; k < proc.inputs.size(); ++k)
                    if (plain(lower_symbols[k]) == bare) {
                        found = &proc.inputs[k];
                        ++count;
                    }
            if (count == 1) return found;
        }
        // in order: the first meaning that exactly one input has
        static constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
            {"tas", "true airspeed"},    {"tas", "flight speed"},       {"tas", "cruise speed"},
            {"cas", "calibrated airspeed"}, {"eas", "equivalent airspeed"},
            {"oat", "temperature"},      {"sat", "temperature"},        {"tsfc", "fuel consumption"},
            {"sfc", "fuel consumption"}, {"bsfc", "fuel consumption"},  {"isp", "specific impulse"},
            {"mtow", "weight"},          {"ld", "lift-to-drag"},
        };
        if (!is_capital_abbreviation(name.raw, true)) return nullptr;
        for (const auto& [abbreviation, meaning] : kAbbreviations) {
            if (lower != abbreviation) continue;
            const InputSpec* found = nullptr;
            size_t count = 0;
            for (const InputSpec& s : proc.inputs)
                if (text_lower(s.meaning).find(meaning) != std::string::npos) {
                    found = &s;
                    ++count;
                }
            if (count == 1) return found;
            if (count > 1) return nullptr;
        }
        return nullptr;
    }

    // A symbol written with its "max"/"min" subscript apart: "CL max", "CL,max",
    // "C_L,max" for CLmax; "Cp_min" or "Cp0,min" for the Cp0 whose meaning is a
    // minimum. The name with the subscript joined is the input's symbol, or the
    // name is the symbol (or the symbol without its "0") and the input's meaning
    // says "maximum"/"minimum". Gives the input (none when no one input is the
    // symbol) and the symbol's last token.
    struct SplitSymbol {
        const InputSpec* input = nullptr;
        size_t last = 0;
    };
    std::optional<SplitSymbol> split_symbol(size_t i) const {
        size_t n = tokens.size();
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word) return std::nullopt;
        auto qualifier = [](std::string_view w) -> std::string_view {
            if (w == "max" || w == "maximum") return "max";
            if (w == "min" || w == "minimum") return "min";
            return {};
        };
        std::string base;
        std::string_view qual;
        size_t last = i;
        size_t cut = t.lower.rfind('_');
        if (cut != std::string::npos && cut > 0 && !qualifier(t.lower.substr(cut + 1)).empty()) {
            base = t.lower.substr(0, cut);  // "cp_min"
            qual = qualifier(t.lower.substr(cut + 1));
        } else if (i + 2 < n && tokens[i + 1].raw == "," && !tokens[i + 1].space_before &&
                   tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].space_before &&
                   !qualifier(tokens[i + 2].lower).empty()) {
            base = t.lower;  // "CL,max"
            qual = qualifier(tokens[i + 2].lower);
            last = i + 2;
        } else if (i + 1 < n && is_capital_abbreviation(t.raw, true) && tokens[i + 1].kind == TokenKind::Word &&
                   tokens[i + 1].space_before && !qualifier(tokens[i + 1].lower).empty()) {
            base = t.lower;  // "CL max"
            qual = qualifier(tokens[i + 1].lower);
            last = i + 1;
        } else {
            return std::nullopt;
        }
        std::string greek = greek_letter_name(base);  // "ε,min": "epsilon", for eps_min
        if (greek == base && !greek_name(base)) greek.clear();
        std::erase(base, '_');
        if (code_point_count(base) < 2 && greek.empty()) return std::nullopt;
        std::string_view word = qual == "max" ? "maximum" : "minimum";
        const InputSpec* found = nullptr;
        size_t count = 0;
        for (size_t k = 0; k < proc.inputs.size(); ++k) {
            std::string symbol = lower_symbols[k];
            std::erase(symbol, '_');
            bool joined = symbol == base + std::string(qual);
            size_t sub = lower_symbols[k].rfind('_');
            if (!greek.empty() && sub != std::string::npos && sub >= 2 && lower_symbols[k].substr(sub + 1) == qual)
                joined = joined || greek.starts_with(lower_symbols[k].substr(0, sub));
            // (not a "0" that names a point the meaning states: RC0 "... at sea level")
            std::string meaning = text_lower(proc.inputs[k].meaning);
            bool named = (symbol == base || (symbol == base + "0" && meaning.find(" at ") == std::string::npos)) &&
                         meaning.find(word) != std::string::npos;
            if (joined || named) {
                found = &proc.inputs[k];
                ++count;
            }
        }
        // (the form with no one input of it: "CL max" where CL is another lift coefficient)
        return SplitSymbol{count == 1 ? found : nullptr, last};
    }

    // The open input that a symbol written under another spelling names: "M",
    // "Ma" or "Mach" before a plain number for the one Mach-number input (or
    // the upstream one of several); a molar-mass symbol ("M = 22 g/mol" for Mw)
    // or a mass symbol for a weight ("m = 20 t" for W) when the unit fits that
    // one open input alone. vp: the value's token.
    const InputSpec* input_by_alias(const Token& name, size_t vp) const {
        std::optional<UnitReading> unit = unit_after(vp);
        auto open_number = [&](const InputSpec& s) { return is_number_type(s.type) && !placed.contains(s.symbol); };
        // Symbols that books write for an input the capability names otherwise:
        // "A" for the aspect ratio, "p0" or "pt" for a stagnation (reservoir,
        // chamber, total) pressure; the one open input whose meaning says so,
        // where no input has the symbol as written.
        {
            static constexpr std::pair<std::string_view, std::string_view> kBookSymbols[] = {
                {"A", "aspect ratio"}, {"p0", "stagnation"}, {"P0", "stagnation"}, {"pt", "stagnation"},
                {"p0", "chamber"}, {"P0", "chamber"}, {"pt", "total pressure"}, {"p0", "total pressure"},
                // ("k = 1.24": the ratio of specific heats, as rocket books write it)
                {"k", "specific heats"}};
            bool own = false;
            for (const InputSpec& s : proc.inputs) own = own || text_lower(s.symbol) == name.lower;
            for (const auto& [symbol, meaning] : kBookSymbols) {
                if (own || name.raw != symbol) continue;
                bool pressure = symbol != "A" && symbol != "k";
                if (pressure != (unit && !is_dimensionless(unit->quantity.dim))) continue;
                const InputSpec* only = nullptr;
                size_t count = 0;
                for (const InputSpec& s : proc.inputs) {
                    if (!open_number(s) || (pressure ? s.kind != "pressure" || !fits(*unit, s) : dimensioned(s))) continue;
                    if (text_lower(s.meaning).find(meaning) == std::string::npos) continue;
                    only = &s;
                    ++count;
                }
                if (count == 1) return only;
            }
        }
        // "eta_p = 0.82" of a propeller efficiency "eta": a subscript the input's symbol
        // leaves out, where a word of its meaning begins with it and no input is so written
        if (size_t bar = name.lower.find('_'); bar != std::string::npos && bar > 0 && bar + 1 < name.lower.size()) {
            std::string base = name.lower.substr(0, bar), sub = name.lower.substr(bar + 1);
            const InputSpec* only = nullptr;
            size_t count = 0;
            bool written = false;
            for (const InputSpec& s : proc.inputs) {
                std::string symbol = text_lower(s.symbol);
                written = written || symbol == name.lower;
                if (symbol != base || !open_number(s)) continue;
                if (dimensioned(s) ? !(unit && fits(*unit, s)) : (unit && !is_dimensionless(unit->quantity.dim))) continue;
                bool told = false;
                for (const std::string& w : content_words(s.meaning)) told = told || w.starts_with(sub);
                if (!told) continue;
                only = &s;
                ++count;
            }
            if (!written && count == 1) return only;
        }
        // "γ = 6°" of an entry angle "gamma_e": the symbol without its subscript, where
        // the one open input so written takes the value's unit and no input is the bare symbol
        if (unit && !is_dimensionless(unit->quantity.dim)) {
            std::string base = text_lower(greek_letter_name(name.lower));
            const InputSpec* only = nullptr;
            size_t count = 0;
            bool bare = false;
            for (const InputSpec& s : proc.inputs) {
                std::string symbol = text_lower(s.symbol);
                bare = bare || symbol == base;
                if (open_number(s) && dimensioned(s) && fits(*unit, s) && symbol.size() > base.size() + 1 &&
                    symbol.starts_with(base + "_")) {
                    only = &s;
                    ++count;
                }
            }
            if (!bare && count == 1) return only;
        }
        if (!unit || is_dimensionless(unit->quantity.dim)) {
            if (name.raw != "M" && name.raw != "Ma" && name.lower != "mach") return nullptr;
            const InputSpec* only = nullptr;
            const InputSpec* upstream = nullptr;
            size_t count = 0, upstreams = 0;
            for (const InputSpec& s : proc.inputs) {
                if (!open_number(s) || dimensioned(s)) continue;
                if (text_lower(s.meaning).find("mach number") == std::string::npos) continue;
                only = &s;
                ++count;
                if (path_role(s) == '1') {
                    upstream = &s;
                    ++upstreams;
                }
            }
            if (count == 1) return only;
            return upstreams == 1 ? upstream : nullptr;
        }
        static constexpr std::string_view kMolar[] = {"M", "MW", "Mw", "mw"};
        static constexpr std::string_view kMass[] = {"m", "W"};
        bool molar = std::find(std::begin(kMolar), std::end(kMolar), name.raw) != std::end(kMolar);
        bool mass = std::find(std::begin(kMass), std::end(kMass), name.raw) != std::end(kMass);
        if (!molar && !mass) return nullptr;
        const InputSpec* only = nullptr;
        size_t count = 0;
        for (const InputSpec& s : proc.inputs)
            if (open_number(s) && dimensioned(s) && fits(*unit, s)) {
                only = &s;
                ++count;
            }
        if (count != 1) return nullptr;
        if (molar && only->kind == "molar_mass") return only;
        // a weight written as a mass ("m = 20 t"), or the one mass written as a weight ("W = 2,000 kg")
        if (mass && name.raw == "m" && is_weight_input(only->kind, only->meaning)) return only;
        if (mass && name.raw == "W" && only->kind == "mass" && only->symbol == "m") return only;
        return nullptr;
    }
    // A word next to a symbol read under another spelling that names another
    // quantity than the input ("downstream M = 0.5" is no upstream Mach
    // number): up to three words right before the symbol (articles skipped,
    // up to any other small word) and the first word after the value.
    bool alias_forbidden(size_t name_at, size_t after, const InputSpec& in) const {
        std::shared_ptr<const WordSet> held = evidence_words(in);
        const WordSet& allowed = *held;
        auto names_other = [&](const Token& t) {
            for (const std::string& piece : split_at(without_apostrophes(t.lower), '-')) {
                std::string w = normalize_word(piece);
                if (quantity_group(w) && !allowed.contains(w)) return true;
            }
            return false;
        };
        for (size_t k = name_at, words = 0; k-- > 0 && words < 3;) {
            const Token& t = tokens[k];
            if (t.kind != TokenKind::Word) break;
            if (t.lower == "a" || t.lower == "an" || t.lower == "the") continue;
            // "to M 2.2" ends a path that the upstream value starts, "from M 0.5" the other way
            char role = path_role(in);
            if ((t.lower == "to" && role == '1') || (t.lower == "from" && role == '2')) return true;
            if (is_stop_word(t.lower) || is_connector_word(t.lower)) break;
            if (names_other(t)) return true;
            ++words;
        }
        // (not a word that leads to the next value: "M 1.5 turning 10 degrees")
        bool leads = false;
        for (size_t k = after + 1; k < tokens.size() && k <= after + 2; ++k) {
            if (tokens[k].kind == TokenKind::Number) leads = true;
            if (tokens[k].kind != TokenKind::Word || !is_stop_word(tokens[k].lower)) break;
        }
        if (after < tokens.size() && tokens[after].kind == TokenKind::Word && !is_stop_word(tokens[after].lower) &&
            !leads && names_other(tokens[after]))
            return true;
        return false;
    }

    // "half-angle": the angle of a wedge or a cone measured from its axis, an
    // angle of the capability when it has one.
    bool half_angle(std::string_view word) const {
        if (word != "half-angle" && word != "half-angles") return false;
        for (const InputSpec& in : proc.inputs)
            if (in.kind == "angle") return true;
        for (const OutputSpec& o : proc.outputs)
            for (const std::string& w : content_words(o.meaning))
                if (w == "angle") return true;
        return false;
    }

    // The word at i and a "max" or "min" after it (past a comma: "CL,max") spell
    // an input's symbol ("CLmax").
    bool symbol_with_extreme_after(size_t i) const {
        size_t k = i + 1;
        if (k < tokens.size() && tokens[k].raw == "," && !tokens[k].space_before) ++k;
        if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return false;
        std::string extreme = tokens[k].lower;
        if (extreme == "maximum") extreme = "max";
        if (extreme == "minimum") extreme = "min";
        if (extreme != "max" && extreme != "min") return false;
        std::string joined = tokens[i].lower + extreme;
        for (const std::string& s : lower_symbols) {
            std::string plain;
            for (char ch : s)
                if (ch != '_') plain += ch;
            if (plain == joined) return true;
        }
        return false;
    }

    // The exit of a nozzle, where a nozzle capability reads its area ratio and
    // its Mach number ("the exit Mach number for an exit area ratio of 4").
    bool nozzle_exit(std::string_view w) const {
        return (w == "exit" || w == "outlet") && document && word_in_any_set(index, *document, "nozzle");
    }

    // A word of w's quantity group is a word of the capability ("behind" for "downstream"),
    // or, for a side of a flow, the word of that side that a meaning writes
    // ("upstream" of "the Mach number just before the shock", "behind" of "after" it).
    bool group_word_in_document(std::string_view w) const {
        std::optional<size_t> g = quantity_group(w);
        if (!g || !document) return false;
        if (nozzle_exit(w)) return true;
        for (std::string_view x : kQuantityNames[*g])
            if (!x.empty() && word_in_any_set(index, *document, x)) return true;
        if (g == quantity_group("upstream") || g == quantity_group("downstream")) {
            std::string_view side = g == quantity_group("upstream") ? "before" : "after";
            // (as written: "before" and "after" are no content words)
            for (const OutputSpec& o : proc.outputs)
                for (const std::string& x : label_words(o.meaning))
                    if (text_lower(x) == side) return true;
            for (const InputSpec& in : proc.inputs)
                for (const std::string& x : label_words(in.meaning))
                    if (text_lower(x) == side) return true;
        }
        return false;
    }

    // The end of a flow path an input's meaning names: '1' for a chamber, an
    // inlet or a start ("expanding from 20 bar"), '2' for an exit, an outlet or
    // an end ("to 1 bar"); 0 for any other.
    static char meaning_path_role(const InputSpec& in) {
        static constexpr std::string_view kStart[] = {"chamber", "inlet", "initial", "start", "reservoir", "ignition"};
        static constexpr std::string_view kEnd[] = {"exit", "outlet", "final", "end", "back", "burnout"};
        for (const std::string& w : content_words(in.meaning)) {
            if (std::find(std::begin(kStart), std::end(kStart), w) != std::end(kStart)) return '1';
            if (std::find(std::begin(kEnd), std::end(kEnd), w) != std::end(kEnd)) return '2';
        }
        return 0;
    }
    // The end of a path an input is: '1' or '2' for the lower or the higher
    // digit of a pair of inputs of one stem ("W0" and "W1", "h1" and "h2"), an
    // unpaired symbol ending in 1 or 2 by its digit, any other by its meaning
    // ("m0", the initial mass).
    char path_role(const InputSpec& in) const {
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
    // A load factor written in g ("a 7 g turn"), not a mass in grams.
    static bool load_in_g(const std::optional<UnitReading>& unit, const InputSpec& in) {
        return unit && (unit->unit == "g" || unit->unit == "G") &&
               text_lower(in.meaning).find("load factor") != std::string::npos;
    }
    // A rate per angle ("4.5 per rad", "0.1 /deg") for a plain-number input
    // whose meaning says it is per radian (a lift-curve slope).
    static bool per_angle(const std::optional<UnitReading>& unit, const InputSpec& in) {
        if (!unit || unit->quantity.offset != 0.0) return false;
        Dimension per_rad;
        per_rad.exp[7] = Rational64{-1, 1};
        if (!(unit->quantity.dim == per_rad)) return false;
        std::string m = text_lower(in.meaning);
        return m.find("per rad") != std::string::npos || m.find("1/rad") != std::string::npos;
    }
    // The input holds a value that words or a symbol of the question gave it.
    bool kind_free_placed(const std::string& symbol) const {
        if (kind_placed.contains(symbol)) return false;
        for (const NamedInput& in : c.inputs)
            if (in.name == symbol) return true;
        return false;
    }
    // '1' for a value whose last token is at `last` and that "to" or "down to"
    // and another number follow ("600 kN down to 480 kN"); 0 otherwise.
    char starts_path(size_t last) const { return path_next(last) ? '1' : 0; }
    // The number after "to", "down to" or an arrow ("600 kN down to 480 kN", "12 t -> 4 t")
    // that follows the value whose last token is at `last`; 0 when none.
    size_t path_next(size_t last) const {
        size_t k = last + 1;
        // ("12 kN falling to 10 kN", "0.5 kg going down to 0.4 kg")
        static constexpr std::string_view kGoing[] = {"falling", "falls", "dropping", "drops", "going",
                                                      "goes", "decreasing", "decreases", "reducing", "coming"};
        if (k < tokens.size() && std::find(std::begin(kGoing), std::end(kGoing), tokens[k].lower) != std::end(kGoing))
            ++k;
        if (k < tokens.size() && tokens[k].lower == "down") ++k;
        if (k < tokens.size() && (tokens[k].lower == "to" || tokens[k].raw == "\u2192")) {
            ++k;
        } else if (k + 1 < tokens.size() && tokens[k].raw == "-" && tokens[k + 1].raw == ">" && !tokens[k + 1].space_before) {
            k += 2;
        } else {
            return 0;
        }
        return k < tokens.size() && tokens[k].kind == TokenKind::Number ? k : 0;
    }
    // '1' for a word that names the start of a pair ("initial", "takeoff"), '2' for its end.
    static char order_text(std::string_view w, bool lists = false) {
        static constexpr std::string_view kStart[] = {
            "initial",   "starting",  "start",  "beginning", "begin",     "takeoff",  "take-off", "before",
            "departure", "depart",    "departs", "departing", "ignition", "liftoff", "lift-off", "full", "fueled", "wet"};
        static constexpr std::string_view kEnd[] = {"final",   "ending",  "end",      "landing", "land",    "lands",
                                                    "after",   "arrival", "arrive",   "arrives", "arriving", "burnout",
                                                    "touchdown", "empty"};
        if (std::find(std::begin(kStart), std::end(kStart), w) != std::end(kStart)) return '1';
        if (std::find(std::begin(kEnd), std::end(kEnd), w) != std::end(kEnd)) return '2';
        if (lists && w == "first") return '1';
        if (lists && w == "second") return '2';
        return 0;
    }
    char order_word(const Token& t, bool lists = false) const {
        if (t.kind != TokenKind::Word) return 0;
        size_t at = static_cast<size_t>(&t - tokens.data());
        // "after 30 minutes" tells a time, not an end
        if ((t.lower == "before" || t.lower == "after") && at + 1 < tokens.size() &&
            tokens[at + 1].kind == TokenKind::Number)
            return 0;
        // "takes off at 80 t"
        if (t.lower == "off" && at > 0 &&
            (tokens[at - 1].lower == "take" || tokens[at - 1].lower == "takes" || tokens[at - 1].lower == "took"))
            return '1';
        return order_text(t.lower, lists);
    }
    // "initial and final weights 200 kN and 150 kN", "perigee and apogee
    // altitudes of 500 and 40,000 km": two values joined by "and" after two
    // words joined by "and" take those words in order. The word the value
    // at p (its unit to p + extra) takes; none otherwise.
    std::optional<size_t> respective_word(size_t p, size_t extra) const {
        bool second = false;
        std::optional<size_t> a = respective_and(p, extra, &second);
        if (!a) return std::nullopt;
        return second ? *a + 1 : *a - 1;
    }
    // The "and" between the two words of that form; `second` tells whether p is the second value.
    std::optional<size_t> respective_and(size_t p, size_t extra, bool* second_value = nullptr) const {
        size_t n = tokens.size(), first = p;
        bool second = false;
        if (p + extra + 2 < n && tokens[p + extra + 1].lower == "and" && tokens[p + extra + 2].kind == TokenKind::Number) {
            // p is the first of the two values
        } else if (p >= 2 && tokens[p - 1].lower == "and") {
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
            if (t.lower == "and") {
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
    bool respective_nouns_fit(size_t p, size_t extra, const WordSet& evidence) const {
        std::optional<size_t> a = respective_and(p, extra);
        if (!a) return false;
        for (size_t k = *a + 2; k < tokens.size() && tokens[k].kind == TokenKind::Word; ++k) {
            std::string x = normalize_word(without_apostrophes(tokens[k].lower));
            if (!is_stop_word(x) && !evidence.contains(x)) return false;
        }
        return true;
    }
    // The value at p and the one after its "and" follow the two ends of one pair ("initial and final").
    bool paired_ends(size_t p) const {
        std::optional<size_t> w = respective_word(p, 0);
        if (!w || *w + 2 >= tokens.size()) return false;
        char a = order_word(tokens[*w]), b = order_word(tokens[*w + 2]);
        return a && b && a != b;
    }
    // '1' or '2' for the end of a pair that the words next to a value name:
    // "starting at 2400 lb", "takeoff weight 70 t", "3200 lb before", "240 kN
    // at the end" ('1' start, '2' end); the three words before the value (back
    // to another value, a mark or "and") and the three after it. 0 when none
    // names one or they disagree. `lists` also reads "first" and "second", which
    // name the positions of a pair of lists.
    char order_role(size_t p, size_t extra, bool lists = false) const {
        auto role = [&](const Token& t) { return order_word(t, lists); };
        auto ends = [&](const Token& t) {
            return t.kind == TokenKind::Number || t.kind == TokenKind::List || t.lower == "and" ||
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
    char path_end(size_t p) const {
        auto after_between = [&](size_t q) {
            for (size_t k = q, words = 0; k-- > 0 && words < 4; ++words) {
                if (tokens[k].kind != TokenKind::Word) return false;
                if (tokens[k].lower == "between") return true;
                if (!is_lead_in_word(tokens[k].lower) && tokens[k].lower != "a" && tokens[k].lower != "an") return false;
            }
            return false;
        };
        if (p > 0 && (tokens[p - 1].raw == "\u2192" || (tokens[p - 1].raw == ">" && p > 1 && tokens[p - 2].raw == "-")))
            return '2';  // "12 t -> 4 t"
        for (size_t k = p, words = 0; k-- > 0 && words < 4;) {
            if (tokens[k].kind != TokenKind::Word) return 0;
            if (tokens[k].lower == "from" || tokens[k].lower == "between") return '1';
            if (tokens[k].lower == "to") return '2';
            if (tokens[k].lower == "and") {
                size_t q = k;
                while (q > 0 && unit_signs[q - 1]) --q;
                if (q > 1 && tokens[q - 2].kind == TokenKind::List)  // "between [..] km and [..] km"
                    if (std::optional<UnitReading> u = unit_after(q - 2); u && q - 2 + u->count == q - 1) --q;
                bool value = q > 0 && (tokens[q - 1].kind == TokenKind::Number || tokens[q - 1].kind == TokenKind::List);
                if (q > 0 && tokens[q - 1].raw == ")")  // "(7000, 0, 0)" written with blanks
                    for (size_t r = q - 1; r-- > 0 && !value;) {
                        if (tokens[r].raw == "(") {
                            value = true;
                            q = r + 1;
                        } else if (tokens[r].kind != TokenKind::Number && tokens[r].raw != ",") {
                            break;
                        }
                    }
                return value && after_between(q - 1) ? '2' : 0;
            }
            if (!is_lead_in_word(tokens[k].lower) && tokens[k].lower != "a" && tokens[k].lower != "an") return 0;
            ++words;
        }
        return 0;
    }

    // "at 40 km": a value written right after "at" is where something happens
    // (an altitude, a station), never the size of a thing.
    bool at_place(size_t p) const { return p > 0 && tokens[p - 1].lower == "at"; }
    // The input is a length that sizes a thing: a diameter, a span, a scale height.
    static bool names_a_size(const InputSpec& in) {
        static constexpr std::string_view kSizes[] = {"scale", "diameter", "span", "chord", "length",
                                                      "thickness", "width", "arm"};
        for (const std::string& w : content_words(in.meaning))
            if (std::find(std::begin(kSizes), std::end(kSizes), w) != std::end(kSizes)) return true;
        return false;
    }

    // A word of the asked phrase that no capability has and that is no ordinary
    // word of asking: not a stop word, an owner ("the glider's"), a vehicle, a
    // word with digits, nor one of the adjectives that say how a value is had.
    bool unknown_modifier(std::string_view word) const {
        static constexpr std::string_view kOrdinary[] = {
            "approximate", "approximately", "estimated", "expected", "resulting", "resultant", "corresponding",
            "actual",      "theoretical",   "new",       "final",    "overall",   "required",  "needed",
            "achievable",  "possible",      "typical",   "nominal",  "exact",     "current",   "predicted",
            "calculated",  "computed",      "likely",    "real",     "respective", "associated", "attainable",
            "available",   "whole",         "full",      "entire",   "net",       "same",      "resulting",
            "following",   "above",         "said",      "unknown",  "desired",   "wanted",    "asked",
            "approx",      "roughly",       "about",     "exactly",  "precise",   "correct",   "right",
            "ideal",       "standard",      "usual",     "normal",   "simple",    "basic",     "instantaneous"};
        if (word.find('\'') != std::string_view::npos || word.ends_with("s'")) return false;  // an owner
        std::string w = normalize_word(without_apostrophes(word));
        if (code_point_count(w) < 3 || is_stop_word(w) || is_list_noun(w) || is_vehicle_noun(w)) return false;
        if (std::any_of(w.begin(), w.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
        if (std::find(std::begin(kOrdinary), std::end(kOrdinary), w) != std::end(kOrdinary)) return false;
        if (index.term_weights.contains(w) || is_request_verb(w) || is_lead_in_word(w)) return false;
        if (initials_of_name(w)) return false;  // "SSO" of a sun-synchronous orbit
        if (piece_of_own_symbol(w)) return false;  // "RAAN" of raan_rate
        if (cut_short_word(w)) return false;       // "crit" of the critical Mach number
        for (const std::string& piece : collect_split_words(w))
            if (index.term_weights.contains(piece)) return false;
        return true;
    }

    // The word, four letters or more, is a word of the capability's name or of a
    // result's cut short, written before the word that follows it there ("crit
    // Mach" of the critical Mach number); never a word that begins an input's word.
    bool cut_short_word(std::string_view w) const {
        if (code_point_count(w) < 4) return false;
        for (const InputSpec& in : proc.inputs)
            for (const std::string& x : content_words(in.meaning))
                if (x.starts_with(w)) return false;
        auto pair_in = [&](std::string_view text, std::string_view next) {
            std::vector<std::string> words = content_words(text);
            for (size_t k = 0; k + 1 < words.size(); ++k)
                if (words[k].size() > w.size() && words[k].starts_with(w) && words[k + 1] == next) return true;
            return false;
        };
        for (size_t k = 0; k + 1 < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || normalize_word(tokens[k].lower) != w ||
                tokens[k + 1].kind != TokenKind::Word)
                continue;
            std::string next = normalize_word(tokens[k + 1].lower);
            if (pair_in(proc.name, next)) return true;
            for (const OutputSpec& o : proc.outputs)
                if (pair_in(o.meaning, next)) return true;
        }
        return false;
    }

    // The word tells some result of another capability from its kin ("sink" of
    // a sink rate: a "minimum sink speed" is no minimum-drag speed), and this
    // capability has it nowhere.
    // So does a word that makes another result's whole name with the asked
    // quantity ("dynamic pressure" is no pressure of the atmosphere), unless the
    // result read has that word too.
    bool names_another_result(const std::string& w, const WordSet& own) const {
        static std::mutex lock;
        static std::unordered_map<const Pack*, std::shared_ptr<const WordSet>> seen, seen_pairs;
        std::shared_ptr<const WordSet> results, pairs;
        {
            std::lock_guard<std::mutex> guard(lock);
            std::shared_ptr<const WordSet>& slot = seen[&pack];
            std::shared_ptr<const WordSet>& pair_slot = seen_pairs[&pack];
            if (!slot) {
                auto set = std::make_shared<WordSet>();
                auto two = std::make_shared<WordSet>();
                // the words that qualify a result's own name ("sink" of "sink rate"),
                // not those of what it is for ("the end of cruise")
                for (const Procedure& p : pack.procedures)
                    for (const OutputSpec& o : p.outputs) {
                        const std::vector<Token>& t = model_text_tokens(o.meaning);
                        std::vector<std::string> head = read_noun_phrase(t, 0, t.size()).head;
                        for (size_t k = 0; k + 1 < head.size(); ++k)
                            for (const std::string& piece : split_at(head[k], '-'))
                                set->insert(normalize_word(text_lower(piece)));
                        if (head.size() == 2)
                            two->insert(normalize_word(text_lower(head[0])) + ' ' +
                                        normalize_word(text_lower(head[1])));
                    }
                slot = std::move(set);
                pair_slot = std::move(two);
            }
            results = slot;
            pairs = pair_slot;
        }
        if (is_generic_input_word(w)) return false;
        // words of degree tell the case of a result, not another result
        static constexpr std::string_view kDegree[] = {"maximum", "minimum", "best",  "optimum", "optimal",
                                                       "peak",    "total",   "mean",  "average", "least",
                                                       "most",    "highest", "lowest", "air",    "ideal"};
        if (std::find(std::begin(kDegree), std::end(kDegree), w) != std::end(kDegree)) return false;
        if (!asked_np.head.empty() && pairs->contains(w + ' ' + normalize_word(asked_np.head.back()))) {
            // the result's own meaning, not the pack's labels of its kind
            WordSet mine;
            add_all(mine, content_words(proc.name));
            // (and of the result it gives in other units: "period in minutes" of the "orbital period")
            for (const OutputSpec& o : proc.outputs)
                if (c.target && (o.symbol == *c.target || c.target->starts_with(o.symbol + "_")))
                    add_all(mine, content_words(o.meaning));
            if (!mine.contains(w)) return true;
        }
        if (own.contains(w)) return false;
        if (!results->contains(w) || !distinctive(w)) return false;
        if (names_quantity(w) || code_point_count(w) < 3) return false;  // checked as a quantity below
        return !(document && word_in_any_set(index, *document, w)) && !group_word_in_document(w);
    }

    // The word is a piece of one of the capability's symbols ("raan" of raan_rate,
    // "t0" of T0_T: two characters only with a digit).
    bool piece_of_own_symbol(std::string_view w) const {
        bool digit = std::any_of(w.begin(), w.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        if (code_point_count(w) < (digit ? 2 : 3)) return false;
        auto has = [&](const std::string& symbol) {
            for (const std::string& piece : split_at(text_lower(symbol), '_'))
                if (piece == w) return true;
            return false;
        };
        for (const OutputSpec& o : proc.outputs)
            if (has(o.symbol)) return true;
        for (const InputSpec& in : proc.inputs)
            if (has(in.symbol)) return true;
        return false;
    }

    // The capability reads the standard atmosphere at an altitude it is given.
    bool uses_standard_atmosphere() const {
        auto says = [](std::string_view text) {
            std::string lower = text_lower(text);
            if (lower.find("standard atmosphere") != std::string::npos ||
                lower.find("standard temperature") != std::string::npos)
                return true;
            std::vector<std::string> words = content_words(text);
            return std::find(words.begin(), words.end(), "isa") != words.end();
        };
        if (says(proc.name) || says(proc.topic) || says(proc.method)) return true;
        for (const InputSpec& in : proc.inputs)
            if (says(in.meaning)) return true;
        for (const std::string& a : proc.assumptions)
            if (says(a)) return true;
        return false;
    }

    // The count at p counts revolutions, orbits, turns or laps ("two complete revolutions").
    bool counts_repeated_motion(size_t p) const {
        // (an orbit, a turn or a circle only when whole: "two circular orbits" are two orbits)
        static constexpr std::string_view kWhole[] = {"orbit", "turn", "circle"};
        auto in = [](const auto& list, std::string_view w) {
            return std::find(std::begin(list), std::end(list), w) != std::end(list);
        };
        bool whole = false;
        for (size_t k = p + 1; k < tokens.size() && k <= p + 3 && tokens[k].kind == TokenKind::Word; ++k) {
            std::string w = normalize_word(tokens[k].lower);
            whole = whole || w == "full" || w == "complete" || w == "whole";
            if (in(kRepeatedMotions, w) || (whole && in(kWhole, w))) return true;
        }
        return false;
    }

    // The word is one of an input that the question gives a value ("upstream" of
    // an upstream Mach number stated beside the asked one).
    bool input_given_word(std::string_view w) const {
        for (const NamedInput& given : c.inputs)
            for (const InputSpec& in : proc.inputs)
                if (in.symbol == given.name && evidence_words(in)->contains(w)) return true;
        return false;
    }

    // The word is written right before the last word of the asked phrase's head.
    bool written_before_head(std::string_view word) const {
        if (asked_np.head.empty()) return false;
        const std::string& last = asked_np.head.back();
        for (size_t i = 1; i < tokens.size(); ++i)
            if (tokens[i].lower == last && tokens[i - 1].lower == word) return true;
        return false;
    }

    // The asked word is the stem of the asked result's symbol, before its "_"
    // ("cl" of CL_md, "cm" of Cm_c4); two letters or more.
    bool names_target_by_stem(std::string_view w) const {
        std::string name = greek_letter_name(w);
        if (!c.target || code_point_count(name) < 2) return false;
        size_t cut = c.target->find('_');
        return cut != std::string::npos && text_lower(c.target->substr(0, cut)) == name;
    }

    // A short word that the capability's name writes ("J2" of the "nodal regression
    // from the Earth's oblateness (J2)"): a word of the question, no symbol asked.
    bool short_word_of_name(std::string_view w) const {
        if (code_point_count(w) < 2) return false;
        for (const Token& t : model_text_tokens(proc.name))
            if (t.kind == TokenKind::Word && normalize_word(t.lower) == w) return true;
        return false;
    }

    // Some output's meaning writes the ratio a/b, its parentheses and "sqrt"
    // left out ("sqrt(CL)/CD" for "CL/CD").
    bool ratio_in_output_meaning(std::string_view a, std::string_view b) const {
        for (const OutputSpec& o : proc.outputs)
            if (ratio_in_meaning(o, a, b)) return true;
        return false;
    }
    static bool ratio_in_meaning(const OutputSpec& o, std::string_view a, std::string_view b) {
        std::string text = std::string(a) + "/" + std::string(b);
        std::string m;
        for (char ch : text_lower(o.meaning))
            if (ch != '(' && ch != ')') m += ch;
        for (size_t at; (at = m.find("sqrt")) != std::string::npos;) m.erase(at, 4);
        for (size_t at = m.find(text); at != std::string::npos; at = m.find(text, at + 1)) {
            size_t after = at + text.size();
            if ((at == 0 || m[at - 1] == ' ') && (after == m.size() || !std::isalnum(static_cast<unsigned char>(m[after]))))
                return true;
        }
        return false;
    }
    // The short word w is one side of a ratio written joined ("L/D") that the asked
    // result's meaning writes ("L/D at best jet range"), of no two inputs ("W/S").
    bool ratio_of_target_meaning(std::string_view w) const {
        const OutputSpec* target = target_output();
        if (!target) return false;
        auto input = [&](std::string_view x) {
            return std::find(lower_symbols.begin(), lower_symbols.end(), x) != lower_symbols.end();
        };
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || tokens[k].lower != w) continue;
            if (k + 2 < tokens.size() && tokens[k + 1].raw == "/" && tokens[k + 2].kind == TokenKind::Word &&
                ratio_in_meaning(*target, w, tokens[k + 2].lower) && !(input(w) && input(tokens[k + 2].lower)))
                return true;
            if (k >= 2 && tokens[k - 1].raw == "/" && tokens[k - 2].kind == TokenKind::Word &&
                ratio_in_meaning(*target, tokens[k - 2].lower, w) && !(input(w) && input(tokens[k - 2].lower)))
                return true;
        }
        return false;
    }

    size_t asked_unit_start = 0, asked_unit_end = 0;  // "in" and the unit after it, when read

    // An abbreviation of three letters or more made of the initials of words of
    // the capability's name, its pieces of hyphenated words counted ("sso" of
    // "sun-synchronous orbit").
    bool initials_of_name(std::string_view w) const {
        if (code_point_count(w) < 3) return false;
        std::string initials;
        for (const std::string& piece : label_words(proc.name))
            if (!piece.empty()) initials += piece[0];
        return text_lower(initials).find(w) != std::string::npos;
    }

    // The asked result's own name has a word before its last one that the
    // question does not write ("prandtl-meyer" of the "Prandtl-Meyer angle").
    bool other_modifier_of_target() const {
        if (!c.target) return false;
        for (const OutputSpec& o : proc.outputs) {
            if (o.symbol != *c.target) continue;
            const std::vector<Token>& mt = model_text_tokens(o.meaning);
            std::vector<std::string> head = read_noun_phrase(mt, 0, mt.size()).head;
            for (size_t k = 0; k + 1 < head.size(); ++k) {
                std::string w = normalize_word(head[k]);
                if (!is_stop_word(w) && !qset.contains(w) && !qsame.contains(w)) return true;
            }
        }
        return false;
    }

    // An asked word that the result's meaning lacks names it beside w in the
    // meaning of the same symbol and kind in another capability of the pack
    // ("expansion ratio" for an "area ratio" eps: "expansion area ratio Ae/At").
    bool named_elsewhere_with(const OutputSpec& o, const std::string& w) const {
        WordSet own;
        add_all(own, content_words(o.meaning));
        std::vector<std::string> extra;
        for (const std::string& a : asked)
            if (!own.contains(a) && code_point_count(a) >= 3) extra.push_back(a);
        if (extra.empty()) return false;
        auto names = [&](std::string_view meaning) {
            std::vector<std::string> words = content_words(meaning);
            if (std::find(words.begin(), words.end(), w) == words.end()) return false;
            for (const std::string& a : extra)
                if (std::find(words.begin(), words.end(), a) == words.end()) return false;
            return true;
        };
        for (const Procedure& p : pack.procedures) {
            for (const InputSpec& in : p.inputs)
                if (in.symbol == o.symbol && in.kind == o.kind && names(in.meaning)) return true;
            for (const OutputSpec& x : p.outputs)
                if (x.symbol == o.symbol && x.kind == o.kind && names(x.meaning)) return true;
        }
        return false;
    }

    // written_output_symbol of the question, read once.
    const std::optional<std::string>& written_symbol() {
        if (!written_symbol_memo) written_symbol_memo = written_output_symbol(proc, tokens);
        return *written_symbol_memo;
    }
    std::optional<std::optional<std::string>> written_symbol_memo;

    // The word names the kind of the asked result ("force" of the minimum drag).
    bool names_target_kind(std::string_view w) const {
        std::string_view kind = kind_named_by(w);
        if (kind.empty() || !c.target) return false;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) return o.kind == kind;
        return false;
    }

    // The "total" at i names a stagnation state: "total pressure", "total air
    // temperature", "total enthalpy", "total head" (with "air" between); or the
    // whole of a distance that a ground roll is a part of ("total landing distance").
    bool stagnation_total(size_t i) const {
        for (size_t k = i + 1; k < tokens.size() && k <= i + 2 && tokens[k].kind == TokenKind::Word; ++k) {
            std::string next = normalize_word(tokens[k].lower);
            if (next == "pressure" || next == "temperature" || next == "head" || next == "enthalpy") return true;
            if (next == "distance" || next == "landing" || next == "takeoff" || next == "take-off") return true;
            if (next != "air") return false;
        }
        return false;
    }

    // The abbreviation at i names the thing the capability is about: "CD" or
    // "C-D" before a nozzle that the capability's words name, or a propellant
    // ("LOX", "LH2", "RP-1", "MMH") in a capability of propellants or rockets.
    bool names_own_thing(size_t i) const {
        static constexpr std::string_view kPropellants[] = {"lox", "lh2", "rp-1", "rp1", "rp", "mmh", "udmh", "nto",
                                                            "htp", "lch4", "ch4", "n2o4", "ap", "htpb"};
        std::string w = text_lower(tokens[i].raw);
        std::shared_ptr<const WordSet> own = procedure_words(proc, true);
        // the airspeed indicator of an airspeed's capability
        if (w == "asi") return own->contains("airspeed");
        if ((w == "cd" || w == "c-d") && i + 1 < tokens.size() && normalize_word(tokens[i + 1].lower) == "nozzle")
            return own->contains("nozzle");
        if (std::find(std::begin(kPropellants), std::end(kPropellants), w) == std::end(kPropellants)) return false;
        return own->contains("propellant") || own->contains("rocket") || own->contains("combustion");
    }

    // The word at i says in what form the result is asked: "as a fraction of
    // the mean chord", "as a percentage of the chord", where the words after
    // "of" are the capability's own.
    bool asked_as_part_of(size_t i) const {
        static constexpr std::string_view kParts[] = {"fraction", "percentage", "percent", "proportion", "multiple"};
        if (std::find(std::begin(kParts), std::end(kParts), tokens[i].lower) == std::end(kParts)) return false;
        size_t k = i;
        if (k > 0 && (tokens[k - 1].lower == "a" || tokens[k - 1].lower == "an")) --k;
        if (k == 0 || (tokens[k - 1].lower != "as" && tokens[k - 1].lower != "in")) return false;
        if (i + 1 >= tokens.size() || tokens[i + 1].lower != "of") return false;
        size_t words = 0;
        for (size_t j = i + 2; j < tokens.size() && tokens[j].kind == TokenKind::Word; ++j) {
            std::string w = normalize_word(tokens[j].lower);
            if (is_stop_word(w)) continue;
            if (is_connector_word(w)) break;
            if (!word_in_any_set(index, *document, w)) return false;
            ++words;
        }
        return words > 0;
    }

    // The word is one of the capability's assumptions, a piece of a hyphenated
    // word counted ("inverse" of "inverse-square gravity").
    bool assumed(std::string_view w) const {
        for (const std::string& a : proc.assumptions)
            for (const std::string& word : content_words(a))
                for (const std::string& piece : split_at(word, '-'))
                    if (normalize_word(piece) == w) return true;
        return false;
    }

    // The words of the quantities of the asked result's symbol when the question
    // writes that symbol ("the static temperature ratio T/T*"); empty otherwise.
    const WordSet& spelled_target_words() {
        if (!spelled) {
            spelled.emplace();
            if (c.target && written_symbol() == c.target) *spelled = words_a_ratio_symbol_spells(*c.target);
        }
        return *spelled;
    }
    std::optional<WordSet> spelled;

    // The other capability is a case of this one: its assumptions or input
    // meanings write this one's subject, the words of its name before the first
    // connector ("circular orbit" of "Circular orbit at an altitude above the
    // Earth"), and the question says none of the words of the other's name
    // that this one's lacks. d, dp: the description words of the two names.
    bool unnamed_case_of_this(const Procedure& other, const WordSet& d, const WordSet& dp) {
        std::vector<std::string> subject;
        for (const std::string& w : label_words(proc.name)) {
            std::string lw = normalize_word(text_lower(w));
            if (is_connector_word(lw)) break;
            if (!is_stop_word(lw)) subject.push_back(lw);
        }
        if (subject.size() < 2) return false;
        bool writes = false;
        auto holds = [&](std::string_view text) {
            std::vector<std::string> words;
            for (const std::string& w : label_words(text)) words.push_back(normalize_word(text_lower(w)));
            return contains_run(words, subject);
        };
        for (const std::string& a : other.assumptions) writes = writes || holds(a);
        for (const InputSpec& in : other.inputs) writes = writes || holds(in.meaning);
        if (!writes) return false;
        for (const std::string& w : dp)
            if (!d.contains(w) && (qset.contains(w) || question_stems().contains(word_stem(w)))) return false;
        return true;
    }

    // The stems of the question's words ("lands" as "land"), found once.
    const WordSet& question_stems() {
        if (!stems) {
            stems.emplace();
            for (const std::string& w : qset) stems->insert(word_stem(w));
        }
        return *stems;
    }
    std::optional<WordSet> stems;

    // The word at i follows a negation that states an assumption of the procedure.
    bool negated_assumption(size_t i) const {
        for (size_t k = i, n = 0; k-- > 0 && n < 3; ++n)
            if (tokens[k].kind == TokenKind::Word && is_negation_word(without_apostrophes(tokens[k].lower)))
                return negation_states_assumption(proc, tokens, k);
        return false;
    }

    // The tokens from k that write a fraction of the chord after a number
    // ("c", "of the mean chord", "mean chords", "chord"); 0 when none.
    size_t chord_fraction(size_t k) const {
        size_t start = k;
        auto word = [&](std::string_view w) { return k < tokens.size() && tokens[k].lower == w; };
        if (word("of")) ++k;
        if (word("the")) ++k;
        if (word("mean")) ++k;
        if (word("aerodynamic")) ++k;
        if (word("chord") || word("chords") || word("mac") || (k == start && tokens.size() > k && tokens[k].raw == "c")) {
            ++k;
            // "c = 0.5", "c 0.5": the symbol of another value
            if (k < tokens.size() && (tokens[k].raw == "=" || tokens[k].kind == TokenKind::Number)) return 0;
            return k - start;
        }
        return 0;
    }
    // A pure number written as a fraction at p ("5/3"), the three tokens close
    // together and no unit or number after them; none otherwise.
    std::optional<double> fraction_at(size_t p) const {
        if (p + 2 >= tokens.size() || tokens[p].kind != TokenKind::Number || tokens[p + 1].raw != "/" ||
            tokens[p + 2].kind != TokenKind::Number || tokens[p + 1].space_before || tokens[p + 2].space_before)
            return std::nullopt;
        if (p + 3 < tokens.size() && !tokens[p + 3].space_before &&
            (tokens[p + 3].kind == TokenKind::Word || tokens[p + 3].kind == TokenKind::Number))
            return std::nullopt;
        double d = tokens[p + 2].value;
        if (!(d != 0.0) || !std::isfinite(tokens[p].value / d)) return std::nullopt;
        return tokens[p].value / d;
    }
    // A word of the set written right next to the value at p (its unit to p +
    // extra): the first word after it, or the last before it with "of", "is",
    // "at", "=" or an article between ("an altitude of 30 km", "150,000 km altitude").
    bool named_next_to(size_t p, size_t extra, const WordSet& words) const {
        size_t n = tokens.size();
        auto names = [&](size_t k) {
            if (k >= n || tokens[k].kind != TokenKind::Word) return false;
            std::string lower = without_apostrophes(tokens[k].lower);
            if (words.contains(normalize_word(lower))) return true;
            for (const std::string& piece : split_at(lower, '-'))
                if (words.contains(normalize_word(piece))) return true;
            return false;
        };
        static constexpr std::string_view kBetween[] = {"of", "is", "a", "an", "the", "at", "was",
                                                        "equals", "equal", "to", "set"};
        size_t k = p;
        while (k > 0 && tokens[k - 1].kind == TokenKind::Word &&
               std::find(std::begin(kBetween), std::end(kBetween), tokens[k - 1].lower) != std::end(kBetween))
            --k;
        if (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":")) --k;
        size_t after = p + extra + 1;  // "3 kN of thrust"
        if (after + 1 < n && tokens[after].lower == "of") ++after;
        return (k > 0 && names(k - 1)) || names(after);
    }
    // The word w at i tells which end of a weight or mass it is ("gross",
    // "empty", "dry") right before the word of an input that holds a value.
    bool end_of_placed_weight(size_t i, std::string_view w) const {
        if (!same_quantity_words(w, "initial") && !same_quantity_words(w, "final")) return false;
        if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) return false;
        std::string next = normalize_word(tokens[i + 1].lower);
        if (!same_quantity_words(next, "weight")) return false;
        for (const NamedInput& given : c.inputs)
            for (const InputSpec& in : proc.inputs)
                if (in.symbol == given.name && in_group_of(input_words(in), next)) return true;
        return false;
    }
    void symbol_pairs();
    Procedure single_value_procedure(const std::vector<const InputSpec*>& list_inputs) const;
    static std::optional<double> element_number(const InputValue& v, const InputSpec& in);
    void stages();
    void same_for_every_stage(size_t count);
    void lists();
    void apsides();
    void numbers_by_wording();
    void designations();
    bool temperature_deviation(size_t p);
    void naca_digits(std::string_view digits);
    void elevations();
    void sea_level();
    void vacuum();
    void choices();
    void assemble();
    void asked_output_checks();
    std::optional<std::string> closing_words_result() const;
    void sibling_named_for();
    void unmentioned_words();
    void counted_motions();
    void ratio_words();
    void kin_value_words();
    void asked_result_stated();
    void differences_of_inputs();
    void asked_rate_and_ratio();
    void rivals();
    void sibling_words();
    void asked_phrase_checks();

    std::map<std::string, std::pair<size_t, size_t>> spans;  // by symbol, where known
    std::string circular_default;  // the apogee input left to its default, a circular orbit
    size_t apsides_join = std::numeric_limits<size_t>::max();  // the "x" or "/" of "700 x 1500 km"
    WordSet kind_placed;  // inputs that received a value by its unit's kind alone
    std::vector<std::string> asked = asked_words(tokens);
    std::optional<WordSet> known_words;  // built on first use by foreign_context
    bool sea_level_read = false;
    bool vacuum_read = false;
    NounPhrase asked_np;  // steps 11 and 12
    bool asked_read = false;
};

namespace {

// The unit a list input's elements are in, as its meaning writes it ("specific
// impulse of each stage in seconds", "position vector in km"); none for plain
// numbers.
std::optional<Quantity> build_element_unit(std::string_view meaning) {
    std::vector<Token> t = tokenize(meaning);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].lower != "in" || t[i + 1].kind != TokenKind::Word) continue;
        QuestionUnit q = question_unit(t[i + 1].raw);
        if (q.quantity && q.quantity->offset == 0.0 && !is_dimensionless(q.quantity->dim)) return q.quantity;
    }
    return std::nullopt;
}

std::optional<Quantity> element_unit(const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::optional<Quantity>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, in.meaning, [&] { return build_element_unit(in.meaning); });
}

// The input takes a value for each stage of a rocket ("specific impulse of each stage").
bool per_stage(const InputSpec& in) {
    if (in.type != "vector") return false;
    std::string m = text_lower(in.meaning);
    return m.find("each stage") != std::string::npos || m.find("stage's") != std::string::npos;
}

// 1 to 8 for "one" to "eight" or "first" to "eighth"; 0 otherwise.
size_t count_word(std::string_view w, bool ordinal) {
    static constexpr std::string_view kCounts[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    static constexpr std::string_view kOrdinals[] = {"first", "second", "third",   "fourth",
                                                     "fifth", "sixth",  "seventh", "eighth"};
    const auto& table = ordinal ? kOrdinals : kCounts;
    auto it = std::find(std::begin(table), std::end(table), w);
    return it == std::end(table) ? 0 : static_cast<size_t>(it - std::begin(table)) + 1;
}

// A whole number 1 to 8 written as digits.
size_t small_count(const Token& t) {
    if (t.kind != TokenKind::Number || !(t.value >= 1.0 && t.value <= 8.0) || t.value != std::trunc(t.value)) return 0;
    return static_cast<size_t>(t.value);
}

// The list in the unit the input's elements are in: "[120, 30] t" is [120000, 30000]
// for masses in kilograms. None when the unit is not of the elements' kind.
std::optional<Json> in_element_unit(const Json& list, const std::optional<UnitReading>& unit, const InputSpec& in) {
    std::optional<Quantity> want = element_unit(in);
    if (!unit || is_dimensionless(unit->quantity.dim)) return list;
    if (!want || !(want->dim == unit->quantity.dim) || unit->quantity.offset != 0.0) return std::nullopt;
    double factor = unit->quantity.factor / want->factor;
    if (numbers_close(factor, 1.0)) return list;
    std::function<Json(const Json&)> scale = [&](const Json& v) -> Json {
        if (!v.is_array()) return Json::number(v.number_as_double().value_or(0.0) * factor);
        Json out = Json::array();
        for (const Json& e : v.items()) out.push_back(scale(e));
        return out;
    };
    return scale(list);
}

bool length_fits(const InputSpec& in, const Json& v) {
    if (!v.is_array()) return false;
    size_t size = v.items().size();
    return (!in.min_length || size >= *in.min_length) && (!in.max_length || size <= *in.max_length);
}

}  // namespace

// ---------------------------------------------------------------- symbol = value

void Reader::symbol_pairs() {
    size_t n = tokens.size();
    if (n < 2) return;
    // "250 KCAS": knots of the airspeed that the letters after the "K" name
    for (size_t p = 0; p + 1 < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<std::string> kind = airspeed_knots_kind(tokens[p + 1].raw);
        if (!kind || tokens[p + 1].kind != TokenKind::Word) continue;
        Token letters = tokens[p + 1];
        letters.lower = *kind;
        letters.raw = text_upper(*kind);
        const InputSpec* in = input_named(letters);
        std::optional<UnitReading> unit = unit_after(p);
        if (!in || !unit || !is_number_type(in->type) || placed.contains(in->symbol) || !dimensioned(*in) ||
            !fits(*unit, *in))
            continue;
        place(in->symbol, InputValue::text(tokens[p].raw + " " + unit->unit));
        used[p] = used[p + 1] = true;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // (only a word or a ratio's last token names an input)
        if (tokens[i].kind != TokenKind::Word && !written_ratio(i)) continue;
        // "V∞", "M∞", "V_inf": the free-stream value of the symbol before the mark
        Token name = tokens[i];
        size_t e = i + 1;  // the token after the name
        if (name.kind == TokenKind::Word && tokens[e].raw == "∞" && !tokens[e].space_before && e + 1 < n) ++e;
        for (std::string_view mark : {"_inf", "_infinity"})
            if (name.kind == TokenKind::Word && name.lower.size() > mark.size() && name.lower.ends_with(mark)) {
                name.raw = name.raw.substr(0, name.raw.size() - mark.size());
                name.lower = name.lower.substr(0, name.lower.size() - mark.size());
            }
        // a ratio written as a symbol ends at i ("L/D", "A/A*"); from: its first token
        std::optional<WrittenRatio> ratio = written_ratio(i);
        if (name.kind != TokenKind::Word && !ratio) continue;
        size_t from = ratio ? ratio->start : i;
        // "CL max 1.5", "Cp_min (low speed) = -0.6": a symbol with its subscript apart,
        // and the words in brackets after it
        std::optional<SplitSymbol> split;
        if (!ratio) split = split_symbol(i);
        // (a name that is no input's, "RC max 12 m/s", is left to the value's other words and unit)
        if (split && !split->input && !input_named(name)) split.reset();
        if (split) {
            e = split->last + 1;
            if (e < n && tokens[e].raw == "(") {
                size_t k = e + 1;
                while (k < n && k < e + 6 && tokens[k].kind == TokenKind::Word) ++k;
                if (k < n && k > e + 1 && tokens[k].raw == ")") e = k + 1;
            }
            if (e >= n) continue;
            if (!split->input) {
                // the extreme of an input's quantity, which no input is ("CL max 1.8"
                // where CL is the lift coefficient of the ground run)
                size_t vp = tokens[e].raw == "=" || tokens[e].raw == ":" ? e + 1 : e;
                if (vp < n && tokens[vp].kind == TokenKind::Number && !used[vp]) {
                    used[vp] = true;
                    not_placed(i, value_end(vp));
                }
                continue;
            }
        }
        // "A 300 m/s airliner": the article that begins a sentence; "a 500/40000 km
        // orbit": the article anywhere, unless "=" gives it a value
        if (name.raw == "A" && (i == 0 || (tokens[i - 1].kind == TokenKind::Symbol &&
                                           std::string_view(".?!:;").find(tokens[i - 1].raw) != std::string_view::npos)))
            continue;
        if (name.raw == "a" && e < n && tokens[e].raw != "=") continue;
        // "AR 8", "TAS 250 m/s", "L/D 16", "Mach 2", "an L/D of 15", "L/D is 18": a symbol and its value without "="
        size_t vp = e;
        bool symbol_like = ratio || split || written_as_symbol(name) || is_capital_abbreviation(name.raw, true);
        if (symbol_like && vp + 1 < n && (tokens[vp].lower == "of" || tokens[vp].lower == "is") &&
            tokens[vp + 1].kind == TokenKind::Number)
            ++vp;
        // (not the unit of a number before it: "20 m 5"; not "A 2-stage rocket":
        // a number joined to a word by a hyphen)
        bool joined = vp + 2 < n && tokens[vp + 1].raw == "-" && !tokens[vp + 1].space_before &&
                      tokens[vp + 2].kind == TokenKind::Word && !tokens[vp + 2].space_before;
        if (tokens[vp].kind == TokenKind::Number && !used[vp] && !joined &&
            (from == 0 || tokens[from - 1].kind != TokenKind::Number || !unit_signs[from])) {
            const InputSpec* in = ratio ? input_by_ratio(*ratio) : split ? split->input : input_named(name);
            if (!in && !ratio)
                if ((in = input_by_alias(name, vp)) && alias_forbidden(i, value_end(vp), *in)) in = nullptr;
            if (!in && (ratio || (written_as_symbol(name) &&
                                  index.input_symbols.contains(greek_letter_name(name.lower))))) {
                // the value of another quantity ("M 0.5" where no input is M, "T0/T 1.2")
                used[vp] = true;
                not_placed(from, value_end(vp));
                continue;
            }
            // ("epsilon 0.07 and 0.09": the first of a stage's values, which the lists read)
            if (in && per_stage(*in)) {
                std::optional<UnitReading> u = unit_after(vp);
                size_t after = vp + 1 + (u ? u->count : 0);
                if (after + 1 < n && (tokens[after].lower == "and" || tokens[after].raw == ",") &&
                    tokens[after + 1].kind == TokenKind::Number)
                    continue;
            }
            if (in && is_number_type(in->type) && !placed.contains(in->symbol)) {
                std::optional<UnitReading> unit = unit_after(vp);
                std::optional<InputValue> value;
                bool unit_taken = false;
                if (dimensioned(*in)) {
                    if (unit && fits(*unit, *in)) {
                        value = InputValue::text(tokens[vp].raw + " " + unit->unit);
                        unit_taken = true;
                    }
                    if (!unit && bare_angle(*in)) value = InputValue::text(tokens[vp].raw + " deg");
                    if (!unit && bare_molar_mass(*in)) value = InputValue::text(tokens[vp].raw + " g/mol");
                    if (!value) value = bare_zero(vp, *in) ? std::optional<InputValue>(InputValue::text(*bare_zero(vp, *in))) : std::nullopt;
                } else if (per_angle(unit, *in)) {
                    value = InputValue::floating(tokens[vp].value * unit->quantity.factor);  // per rad
                    unit_taken = true;
                } else if (std::optional<double> q = fraction_at(vp)) {
                    value = InputValue::floating(*q);  // "gamma 5/3"
                    used[vp + 1] = used[vp + 2] = true;
                } else if (!unit || is_dimensionless(unit->quantity.dim)) {
                    bool pct = vp + 1 < n && tokens[vp + 1].raw == "%";
                    value = InputValue::floating(pct ? tokens[vp].value / 100.0 : tokens[vp].value);
                    if (pct) used[vp + 1] = true;
                }
                if (value) {
                    place(in->symbol, std::move(*value), from, value_end(vp));
                    for (size_t k = from; k <= vp; ++k) used[k] = true;
                    if (unit_taken)
                        for (size_t k = 1; k <= unit->count && vp + k < n; ++k) used[vp + k] = true;
                }
            }
            continue;
        }
        if (e + 1 >= n || (tokens[e].raw != "=" && tokens[e].raw != ":")) continue;
        const Token& v = tokens[e + 1];
        bool value_token = v.kind == TokenKind::Number || v.kind == TokenKind::List;
        const InputSpec* in = ratio ? input_by_ratio(*ratio) : split ? split->input : input_named(name);
        if (!in && !ratio && v.kind == TokenKind::Number)
            if ((in = input_by_alias(name, e + 1)) && alias_forbidden(i, value_end(e + 1), *in)) in = nullptr;
        if (!in) {
            // a symbol of another quantity: a ratio that names no input ("T0/T = 1.2"),
            // or a symbol that only other capabilities have
            if (value_token && (ratio || index.input_symbols.contains(greek_letter_name(name.lower)))) {
                used[e + 1] = true;
                not_placed(from, value_end(e + 1));
            }
            continue;
        }
        std::optional<InputValue> value;
        bool unit_taken = false;
        std::optional<UnitReading> unit;
        if (v.kind == TokenKind::Word) {
            if (in->type == "choice" || in->type == "text") {
                bool last = e + 2 >= n;
                bool ends = last || tokens[e + 2].lower == "and";
                if (!last) {
                    const std::string& r = tokens[e + 2].raw;
                    ends = ends || r == "!" || r == "," || r == "." || r == ";" || r == "?";
                }
                if (ends)
                    value = InputValue::text(v.raw);
                else
                    c.doubts.push_back(fmt1("{} is written as an expression this reader does not read", in->symbol));
            }
        } else if (v.kind == TokenKind::Number) {
            if (is_number_type(in->type)) {
                unit = unit_after(e + 1);
                if (dimensioned(*in)) {
                    if (unit && fits(*unit, *in)) {
                        unit_taken = true;
                        value = InputValue::text(v.raw + " " + unit->unit);
                    } else if (!unit && bare_molar_mass(*in)) {
                        value = InputValue::text(v.raw + " g/mol");
                    } else if (!unit && bare_air_density(*in, v.value) && nothing_after(e + 1)) {
                        value = InputValue::text(v.raw + " kg/m^3");  // "rho=1.225"
                    } else if (std::optional<std::string> zero = bare_zero(e + 1, *in)) {
                        value = InputValue::text(*zero);  // "h = 0"
                    } else {
                        c.doubts.push_back(fmt1("{} needs a unit of its kind", in->symbol));
                    }
                } else if (std::optional<double> q = fraction_at(e + 1)) {
                    value = InputValue::floating(*q);  // "γ = 5/3"
                    used[e + 2] = used[e + 3] = true;
                } else if (per_angle(unit, *in)) {
                    unit_taken = true;
                    value = InputValue::floating(v.value * unit->quantity.factor);  // "6.0 per rad"
                } else if (unit && !is_dimensionless(unit->quantity.dim)) {
                    c.doubts.push_back(fmt1("{} is a pure number, but a unit is written after it", in->symbol));
                } else if (e + 2 < n && tokens[e + 2].raw == "%") {
                    used[e + 2] = true;
                    value = InputValue::floating(v.value / 100.0);
                } else {
                    value = InputValue::floating(v.value);
                }
            }
        } else if (v.kind == TokenKind::List) {
            if (!is_number_type(in->type)) {
                if (std::optional<Json> list = parse_value_list_text(v.raw)) {
                    // "m0 = [120, 30] t": in the unit its values are in
                    std::optional<UnitReading> unit = unit_after(i + 2);
                    if (std::optional<Json> in_unit = in_element_unit(*list, unit, *in))
                        value = InputValue::json(std::move(*in_unit));
                    else
                        c.doubts.push_back(fmt1("{} is written in a unit its values are not in", in->symbol));
                }
            }
        }
        if (!value) continue;
        // (the same value twice agrees with itself: "NACA 2412 ... (m = 0.02, p = 0.4)")
        if (auto it = placed.find(in->symbol);
            it != placed.end() && !(it->second == *value) &&
            !(it->second.is_float() && value->is_float() && numbers_close(it->second.as_float(), value->as_float())))
            c.doubts.push_back(fmt1("{} is given twice", in->symbol));
        place(in->symbol, std::move(*value), from, v.kind == TokenKind::Number ? value_end(e + 1) : e + 2);
        for (size_t k = from; k <= e + 1; ++k) used[k] = true;
        if (unit_taken)
            for (size_t k = 1; k <= unit->count && e + 1 + k < n; ++k) used[e + 1 + k] = true;
    }
}

// ---------------------------------------------------------------- lists

// The procedure with the given list inputs taking single values of their
// elements' kind ("Isp" a time in seconds, "m0" a mass), to read one stage's
// values with the reader's own rules.
Procedure Reader::single_value_procedure(const std::vector<const InputSpec*>& list_inputs) const {
    Procedure one = proc;
    for (InputSpec& in : one.inputs) {
        auto it = std::find_if(list_inputs.begin(), list_inputs.end(),
                               [&](const InputSpec* s) { return s->symbol == in.symbol; });
        if (it == list_inputs.end()) continue;
        in.type = "number";
        in.min_length.reset();
        in.max_length.reset();
        std::optional<Quantity> unit = element_unit(in);
        if (!unit) continue;  // plain numbers: kind "number"
        in.kind.clear();
        for (const auto& [name, kind] : pack.kinds)
            if (kind.dim == unit->dim && !kind.difference && !kind.by_weight && (in.kind.empty() || name < in.kind))
                in.kind = name;
        if (in.kind.empty()) in.type = "unread";  // no kind of the pack holds it
    }
    return one;
}

// A single value read for a list input, as a number in its elements' unit
// ("290 s" is 290 for seconds, "120 t" 120000 for kilograms).
std::optional<double> Reader::element_number(const InputValue& v, const InputSpec& in) {
    if (v.is_float()) return v.as_float();
    if (v.is_int()) return static_cast<double>(v.as_int());
    if (!v.is_text()) return std::nullopt;
    const std::string& text = v.as_text();
    size_t blank = text.find(' ');
    std::optional<Quantity> want = element_unit(in);
    QuestionUnit u = question_unit(text.substr(blank == std::string::npos ? text.size() : blank + 1));
    if (!want || !u.quantity || !(u.quantity->dim == want->dim) || u.quantity->offset != 0.0) return std::nullopt;
    return std::strtod(text.c_str(), nullptr) * u.quantity->factor / want->factor;
}

// "Isp 300 s for both stages", "each with eps 0.1": one value that every
// stage shares, read for an input that takes one for each stage when the
// number of stages is known.
void Reader::same_for_every_stage(size_t count) {
    std::vector<const InputSpec*> open;
    for (const InputSpec& in : proc.inputs)
        if (per_stage(in) && !placed.contains(in.symbol)) open.push_back(&in);
    if (open.empty()) return;
    bool shared_word = false;
    for (const std::string& w : qwords) shared_word = shared_word || w == "each" || w == "both" || w == "every" || w == "all";
    if (!shared_word) return;
    Procedure one = single_value_procedure(open);
    Reader r(index, pack, one, tokens);
    r.used = used;
    r.symbol_pairs();
    r.numbers_by_wording();
    size_t n = tokens.size();
    auto shared_near = [&](size_t a, size_t b) {
        auto is_shared = [](const Token& t) {
            return t.lower == "each" || t.lower == "both" || t.lower == "every" || t.lower == "all";
        };
        for (size_t k = b, words = 0; k < n && words < 4; ++k) {
            if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List) break;
            if (tokens[k].kind == TokenKind::Symbol && std::string_view(".;,?!").find(tokens[k].raw) != std::string_view::npos) break;
            if (tokens[k].kind != TokenKind::Word) continue;
            ++words;
            if (is_shared(tokens[k])) return true;
        }
        for (size_t k = a, words = 0; k-- > 0 && words < 4;) {
            if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List || unit_signs[k]) break;
            if (tokens[k].kind == TokenKind::Symbol && std::string_view(".;?!").find(tokens[k].raw) != std::string_view::npos) break;
            if (tokens[k].kind != TokenKind::Word) continue;
            ++words;
            if (is_shared(tokens[k])) return true;
        }
        return false;
    };
    for (const InputSpec* in : open) {
        auto got = r.placed.find(in->symbol);
        auto span = r.spans.find(in->symbol);
        if (got == r.placed.end() || span == r.spans.end()) continue;
        auto [a, b] = span->second;
        if (!shared_near(a, b)) continue;
        std::optional<double> x = element_number(got->second, *in);
        if (!x) continue;
        Json arr = Json::array();
        for (size_t k = 0; k < count; ++k) arr.push_back(Json::number(*x));
        place(in->symbol, InputValue::json(std::move(arr)));
        for (size_t k = a; k < b && k < n; ++k) used[k] = true;
    }
}

// "stage 1 has Isp 290 s and goes from 120 t to 40 t; stage 2 ...": the values
// written for each stage, read stage by stage as single values of the inputs
// that take one for each stage, and placed as lists in stage order. The
// values of a stage that name none of them are left to the whole question.
void Reader::stages() {
    std::vector<const InputSpec*> stage_inputs;
    for (const InputSpec& in : proc.inputs)
        if (per_stage(in) && !placed.contains(in.symbol)) stage_inputs.push_back(&in);
    if (stage_inputs.empty()) return;
    size_t n = tokens.size();
    struct Marker {
        size_t start, end, index;
    };
    std::vector<Marker> marks;
    for (size_t i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word && t.kind != TokenKind::Number) continue;
        auto is_stage = [&](size_t k) { return k < n && tokens[k].lower == "stage"; };
        size_t k = 0;
        if (is_stage(i) && i + 1 < n) {  // "stage 2", "stage two"
            k = small_count(tokens[i + 1]);
            if (!k && tokens[i + 1].kind == TokenKind::Word) k = count_word(tokens[i + 1].lower, false);
            if (k && !unit_after(i + 1)) marks.push_back({i, i + 2, k});
        } else if (t.kind == TokenKind::Word && (k = count_word(t.lower, true)) && is_stage(i + 1)) {  // "first stage"
            marks.push_back({i, i + 2, k});
        } else if (t.kind == TokenKind::Word && is_stage(i + 1) &&
                   (t.lower == "lower" || t.lower == "bottom" || t.lower == "upper" || t.lower == "top")) {
            marks.push_back({i, i + 2, t.lower == "lower" || t.lower == "bottom" ? size_t{1} : size_t{0}});
        } else if ((k = small_count(t)) && i + 2 < n && !tokens[i + 1].space_before && is_stage(i + 2)) {  // "2nd stage"
            static constexpr std::string_view kEndings[] = {"st", "nd", "rd", "th"};
            if (std::find(std::begin(kEndings), std::end(kEndings), tokens[i + 1].lower) != std::end(kEndings))
                marks.push_back({i, i + 3, k});
        } else if (t.kind == TokenKind::Word && t.lower.find('-') != std::string::npos) {  // "first-stage"
            std::vector<std::string> parts = split_at(t.lower, '-');
            if (parts.size() == 2 && parts[1] == "stage" && (k = count_word(parts[0], true))) marks.push_back({i, i + 1, k});
        }
    }
    if (marks.size() < 2) return;
    // "the lower stage ... the upper stage": the first and the last of two
    if (marks.size() == 2 && marks[0].index == 1 && marks[1].index == 0) marks[1].index = 2;
    for (size_t m = 0; m < marks.size(); ++m)
        if (marks[m].index != m + 1) return;

    Procedure one = single_value_procedure(stage_inputs);
    std::map<std::string, std::vector<std::optional<double>>> values;
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> where;
    for (size_t m = 0; m < marks.size(); ++m) {
        for (size_t k = marks[m].start; k < marks[m].end; ++k) used[k] = true;
        size_t from = marks[m].end;
        size_t to = m + 1 < marks.size() ? marks[m + 1].start : n;
        if (m + 1 == marks.size())  // the last stage ends with its sentence
            for (size_t k = from; k < to; ++k)
                if (tokens[k].kind == TokenKind::Symbol && std::string_view(".;?!").find(tokens[k].raw) != std::string_view::npos) {
                    to = k;
                    break;
                }
        if (from >= to) continue;
        std::vector<Token> part(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                                tokens.begin() + static_cast<std::ptrdiff_t>(to));
        Reader r(index, pack, one, part);
        for (size_t k = from; k < to; ++k) r.used[k - from] = used[k];
        r.symbol_pairs();
        r.numbers_by_wording();
        for (const InputSpec* in : stage_inputs) {
            auto got = r.placed.find(in->symbol);
            auto span = r.spans.find(in->symbol);
            if (got == r.placed.end() || span == r.spans.end()) continue;
            std::optional<double> x = element_number(got->second, *in);
            if (!x) continue;
            auto& list = values[in->symbol];
            list.resize(marks.size());
            list[m] = x;
            where[in->symbol].push_back({span->second.first + from, span->second.second + from});
        }
    }
    for (const auto& [symbol, list] : values) {
        bool every = std::all_of(list.begin(), list.end(), [](const std::optional<double>& x) { return x.has_value(); });
        for (auto [a, b] : where[symbol]) {
            for (size_t k = a; k < b && k < n; ++k) used[k] = true;
            if (!every) not_placed(a, b);
        }
        if (!every) {
            c.doubts.push_back(fmt1("{} is not given for every stage", symbol));
            continue;
        }
        Json arr = Json::array();
        for (const std::optional<double>& x : list) arr.push_back(Json::number(*x));
        place(symbol, InputValue::json(std::move(arr)));
    }
}

void Reader::lists() {
    size_t n = tokens.size();
    bool has_list_input = false;
    for (const InputSpec& in : proc.inputs) has_list_input = has_list_input || is_list_type(in.type);

    // "2-stage", "three stages": the number of stages, which the lists of
    // stage values must agree with (read here when no input takes it).
    std::optional<size_t> stage_count;
    bool stage_lists = false, count_input = false;
    for (const InputSpec& in : proc.inputs) {
        stage_lists = stage_lists || per_stage(in);
        count_input = count_input || (in.type == "integer" && text_lower(in.meaning).find("stage") != std::string::npos);
    }
    if (stage_lists && !count_input) {
        auto stage_word = [](const Token& t) { return t.lower == "stage" || t.lower == "stages"; };
        for (size_t i = 0; i < n; ++i) {
            if (used[i]) continue;
            const Token& t = tokens[i];
            size_t k = 0, end = i;
            if ((k = small_count(t)) && i + 2 < n && tokens[i + 1].raw == "-" && !tokens[i + 1].space_before &&
                !tokens[i + 2].space_before && stage_word(tokens[i + 2])) {
                end = i + 3;  // "2-stage"
            } else if (k && i + 1 < n && tokens[i + 1].space_before && stage_word(tokens[i + 1])) {
                end = i + 2;  // "2 stages"
            } else if (t.kind == TokenKind::Word) {
                std::vector<std::string> parts = split_at(t.lower, '-');
                if (parts.size() == 2 && (parts[1] == "stage" || parts[1] == "stages")) {
                    k = count_word(parts[0], false);  // "two-stage"
                    end = i + 1;
                } else if ((k = count_word(t.lower, false)) && i + 1 < n && stage_word(tokens[i + 1])) {
                    end = i + 2;  // "three stages"
                } else {
                    k = 0;
                }
            } else {
                k = 0;
            }
            if (!k) continue;
            if (stage_count && *stage_count != k) c.doubts.push_back("the number of stages is written twice, differently");
            stage_count = k;
            for (size_t j = i; j < end; ++j) used[j] = true;
        }
    }
    if (stage_lists) stages();

    struct Record {
        size_t pos;                        // the list, or the first number of one written without brackets
        size_t extra;                      // the tokens after pos that it and its unit take
        Json value;
        std::optional<UnitReading> unit;   // written after it, or after each of its numbers
        bool loose = false;                // "260 s and 320 s": given back when no input takes it
        std::vector<size_t> taken;         // the tokens it holds
    };
    std::vector<Record> records;
    // "(5000, 10000, 2100)" written with blanks: numbers between parentheses
    // (the list token takes them only when written close); the end of the
    // list (past its ")") when one starts at j.
    auto spaced_paren = [&](size_t j) -> size_t {
        if (!has_list_input || tokens[j].raw != "(" || tokens[j].kind != TokenKind::Symbol) return 0;
        size_t k = j + 1, count = 0;
        while (k < n && tokens[k].kind == TokenKind::Number) {
            ++count;
            if (k + 1 < n && tokens[k + 1].raw == ",") {
                k += 2;
                continue;
            }
            ++k;
            break;
        }
        return count >= 2 && k < n && tokens[k].raw == ")" && tokens[k - 1].kind == TokenKind::Number ? k + 1 : 0;
    };
    size_t paren_lists = 0;
    for (size_t j = 0; j < n; ++j)
        if ((tokens[j].kind == TokenKind::List && !tokens[j].raw.empty() && tokens[j].raw[0] == '(') ||
            spaced_paren(j))
            ++paren_lists;
    // Points written as pairs "(1, 2)" are read only by a documented form; a
    // position written "(5000, 10000, 2100)" is a vector that an input takes.
    auto paren_vector = [&](const Json& list) {
        for (const InputSpec& in : proc.inputs)
            if (in.type == "vector" && in.min_length && *in.min_length >= 3 && length_fits(in, list)) return true;
        return false;
    };

    std::vector<bool> no_run_from(n, false);
    for (size_t j = 0; j < n; ++j) {
        const Token& t = tokens[j];
        if (used[j]) continue;
        size_t paren_end = spaced_paren(j);
        if (t.kind == TokenKind::List || paren_end) {
            std::optional<Json> list;
            size_t last = j;  // the list's last token
            if (paren_end) {
                list = Json::array();
                for (size_t k = j + 1; k + 1 < paren_end; k += 2) list->push_back(Json::number(tokens[k].value));
                last = paren_end - 1;
            } else {
                list = parse_value_list_text(t.raw);
            }
            if (!t.raw.empty() && t.raw[0] == '(' && paren_lists >= 2 && !(list && paren_vector(*list)))
                c.doubts.push_back("points written as pairs are read only by a documented form");
            for (size_t k = j; k <= last; ++k) used[k] = true;
            if (!list) {
                c.doubts.push_back("a list that is not a list of numbers");
                continue;
            }
            std::optional<UnitReading> unit = unit_after(last);
            Record rec{j, last - j + (unit ? unit->count : 0), std::move(*list), unit, false, {}};
            for (size_t k = j; k <= last; ++k) rec.taken.push_back(k);
            if (unit)
                for (size_t k = 1; k <= unit->count && last + k < n; ++k) used[last + k] = true;
            records.push_back(std::move(rec));
            j = last;
        } else if (t.kind == TokenKind::Number && has_list_input && !no_run_from[j]) {
            // "270, 310 and 420 s", "260 s and 320 s", "0.1 and 0.15"
            std::vector<size_t> run{j};
            std::optional<UnitReading> run_unit = unit_after(j);
            size_t end = j + 1 + (run_unit ? run_unit->count : 0);  // past the last number and its unit
            for (;;) {
                size_t k = end;
                bool comma = false, and_seen = false;
                if (k < n && tokens[k].raw == ",") {
                    ++k;
                    comma = true;
                }
                if (k < n && tokens[k].lower == "and") {
                    ++k;
                    and_seen = true;
                    // "1, 2 and 3, 4": not one list (nor does one begin at the 3); but "0.08
                    // and 0.1, 9.5 km/s": a value of its own unit after the plain numbers
                    std::optional<UnitReading> next_unit =
                        k + 2 < n && !run_unit ? unit_after(k + 2) : std::optional<UnitReading>();
                    bool own_value = next_unit && !is_dimensionless(next_unit->quantity.dim);
                    if (k + 2 < n && tokens[k + 1].raw == "," && tokens[k + 2].kind == TokenKind::Number && !own_value) {
                        no_run_from[k] = true;
                        break;
                    }
                }
                if (!((comma || and_seen) && k < n && tokens[k].kind == TokenKind::Number && !used[k])) break;
                if (run.size() >= 2000) break;
                std::optional<UnitReading> u = unit_after(k);
                // once a number has a unit, every later one has the same
                if (run_unit && (!u || u->unit != run_unit->unit)) break;
                if (u && !run_unit) run_unit = u;
                run.push_back(k);
                end = k + 1 + (u ? u->count : 0);
                if (and_seen) break;
            }
            bool loose = run.size() == 2 || run_unit.has_value();
            if (run.size() >= 2 && (loose || run.size() >= 3)) {
                Json arr = Json::array();
                std::vector<size_t> taken;
                for (size_t k : run) {
                    double x = tokens[k].value;
                    arr.push_back(std::isfinite(x) ? Json::number(x) : Json());
                }
                for (size_t k = j; k < end; ++k)
                    if (!used[k]) {
                        used[k] = true;
                        taken.push_back(k);
                    }
                records.push_back({j, end - j - 1, std::move(arr), run_unit, loose, std::move(taken)});
            }
        }
    }

    // Lists to list inputs: by the words before and after them ("specific
    // impulses 260 s and 320 s", "burnout masses ..."), the end of a path they
    // stand at ("from [..] km to [..] km", "initial position", "arrival"), or a
    // unit that only one open input's elements are in.
    std::vector<const InputSpec*> open;
    for (const InputSpec& in : proc.inputs)
        if (is_list_type(in.type) && !placed.contains(in.symbol)) open.push_back(&in);
    std::vector<std::vector<float>> scores;
    std::vector<std::vector<std::optional<Json>>> converted;
    bool positive = false;
    std::pair<size_t, size_t> asked_span = records.empty() ? std::pair<size_t, size_t>{} : asked_phrase_span(tokens);
    for (const Record& rec : records) {
        std::vector<ContextWord> ctx = value_context_words(tokens, rec.pos, rec.extra, &unit_signs);
        size_t d = list_depth(rec.value);
        char end = path_end(rec.pos);
        if (!end) end = order_role(rec.pos, rec.extra, true);
        std::vector<float> row;
        std::vector<std::optional<Json>> values;
        size_t fitting = 0;
        for (const InputSpec* in : open) {
            std::optional<Json> v;
            bool ruled_out = (in->type == "vector" && d == 2) || (in->type != "vector" && d == 1);
            if (!ruled_out) v = in_element_unit(rec.value, rec.unit, *in);
            if (v && in->type == "vector" && !length_fits(*in, *v)) v.reset();
            char role = end ? path_role(*in) : 0;
            if (v && role && role != end) v.reset();
            // words that name another quantity ("propellant masses", "dry masses" for ignition masses)
            if (v) {
                std::shared_ptr<const WordSet> evidence = evidence_words(*in);
                if (forbidding_word(tokens, unit_signs, rec.pos, rec.extra, *evidence, asked_span)) v.reset();
                for (const ContextWord& w : ctx)
                    if (w.weight >= 0.8f && (w.word == "propellant" || w.word == "fuel" || w.word == "payload") &&
                        !evidence->contains(w.word))
                        v.reset();
            }
            values.push_back(std::move(v));
        }
        // Only the words that tell an input from the other open ones that
        // could take the list count ("ignition masses", not "masses").
        for (size_t b = 0; b < open.size(); ++b) {
            float s = 0.0f;
            if (values[b]) {
                std::vector<ContextWord> own;
                for (const ContextWord& w : ctx) {
                    // the order a list is written in ("bottom stage first") tells no input
                    static constexpr std::string_view kOrder[] = {"bottom", "top", "first", "last", "lower", "upper"};
                    if (std::find(std::begin(kOrder), std::end(kOrder), w.word) != std::end(kOrder)) continue;
                    bool shared = false;
                    for (size_t o = 0; o < open.size() && !shared; ++o)
                        shared = o != b && values[o] && own_input_words(*open[o])->contains(w.word);
                    if (!shared) own.push_back(w);
                }
                s = phrase_score(own, *own_input_words(*open[b]), index.term_weights);
                char role = end ? path_role(*open[b]) : 0;
                if (role && role == end) s += kOnlyKindBonus;
                if (rec.unit && !is_dimensionless(rec.unit->quantity.dim)) ++fitting;
            }
            positive = positive || s > 0.0f;
            row.push_back(s);
        }
        // a unit that only one open input's elements are in ("260 s and 320 s")
        if (fitting == 1)
            for (size_t b = 0; b < open.size(); ++b)
                if (values[b]) {
                    row[b] += kOnlyKindBonus;
                    positive = true;
                }
        scores.push_back(std::move(row));
        converted.push_back(std::move(values));
    }
    auto release = [&](const Record& rec) {
        for (size_t k : rec.taken) used[k] = false;
    };
    Assignment a = assign_by_scores(scores, 1.25f);
    std::vector<bool> done(records.size(), false);
    if (a.values_left.empty() && a.pairs.size() == records.size()) {
        for (auto [v, s] : a.pairs) place(open[s]->symbol, InputValue::json(std::move(*converted[v][s])));
        done.assign(records.size(), true);
    } else if (positive) {
        // the lists that their words place; the others are not read
        for (auto [v, s] : a.pairs) {
            place(open[s]->symbol, InputValue::json(std::move(*converted[v][s])));
            done[v] = true;
        }
        size_t strict_left = 0;
        for (size_t r = 0; r < records.size(); ++r) {
            if (done[r]) continue;
            if (records[r].loose) {
                release(records[r]);
            } else {
                ++strict_left;
                not_placed(records[r].pos, records[r].pos + records[r].extra + 1);
            }
        }
        if (strict_left >= 2) c.doubts.push_back("which list is which is not clear from the words before them");
    } else {
        // no words tell the lists apart: in the inputs' order, as the documented forms write them
        size_t cursor = 0;
        for (size_t r = 0; r < records.size(); ++r) {
            const Record& rec = records[r];
            if (rec.loose) {
                release(rec);
                continue;
            }
            while (cursor < open.size() && !open[cursor]->required && !list_fits(*open[cursor], rec.value)) ++cursor;
            std::optional<Json> v;
            if (cursor < open.size() && list_fits(*open[cursor], rec.value))
                v = in_element_unit(rec.value, rec.unit, *open[cursor]);
            if (v) {
                place(open[cursor]->symbol, InputValue::json(std::move(*v)));
                ++cursor;
            } else {
                not_placed(rec.pos, rec.pos + 1);
            }
        }
    }

    // the number of stages: as written, or the length of the stage lists read
    std::optional<size_t> stages_known = stage_count;
    if (!stages_known)
        for (const InputSpec& in : proc.inputs)
            if (auto it = placed.find(in.symbol); per_stage(in) && it != placed.end() && it->second.is_array()) {
                size_t size = it->second.as_json().items().size();
                if (stages_known && *stages_known != size) {
                    stages_known.reset();
                    break;
                }
                stages_known = size;
            }
    if (stage_lists && stages_known) same_for_every_stage(*stages_known);

    if (stage_count)
        for (const InputSpec& in : proc.inputs) {
            auto it = placed.find(in.symbol);
            if (!per_stage(in) || it == placed.end() || !it->second.is_array()) continue;
            if (it->second.as_json().items().size() != *stage_count) {
                c.doubts.push_back(fmt2("the question names {} stages, but gives {} a different number of values",
                                        std::to_string(*stage_count), in.symbol));
                break;
            }
        }
}

// ---------------------------------------------------------------- perigee and apogee

// "a 700 x 1500 km orbit", "700 by 1500 km", "500/40000 km": the perigee and
// the apogee altitude, the lower the perigee. "a 420 km circular orbit": one
// altitude for both, or the perigee alone when the apogee's default is a
// circular orbit (and then also a single orbit altitude without those words).
void Reader::apsides() {
    const InputSpec* peri = nullptr;
    const InputSpec* apo = nullptr;
    for (const InputSpec& in : proc.inputs) {
        bool p = in.meaning.find("perigee") != std::string::npos, a = in.meaning.find("apogee") != std::string::npos;
        if (!(p || a) || placed.contains(in.symbol) || !is_number_type(in.type) || !dimensioned(in)) continue;
        std::shared_ptr<const WordSet> words = own_input_words(in);
        if (p && words->contains("perigee")) peri = peri ? nullptr : &in;
        if (a && words->contains("apogee")) apo = apo ? nullptr : &in;
    }
    if (!peri || !apo || peri == apo || peri->kind != apo->kind) return;
    size_t n = tokens.size();
    for (size_t p = 0; p + 1 < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> first = unit_after(p);
        size_t q = p + 1 + (first ? first->count : 0);
        std::string other;  // the second number as written
        size_t at = 0;      // its token
        const Token& join = tokens[q < n ? q : p];
        if (q + 1 < n && (join.lower == "x" || join.lower == "by" || join.raw == "*" || join.raw == "/") &&
            tokens[q + 1].kind == TokenKind::Number && !used[q + 1]) {
            other = tokens[q + 1].raw;
            at = q + 1;
        } else if (!first && q < n && join.kind == TokenKind::Word && !join.space_before && join.lower.size() >= 2 &&
                   join.lower[0] == 'x' &&
                   std::all_of(join.lower.begin() + 1, join.lower.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            other = join.lower.substr(1);  // "700x1500 km"
            at = q;
        } else {
            continue;
        }
        std::optional<UnitReading> second = unit_after(at);
        if (!second || !fits(*second, *peri) || (first && !fits(*first, *peri))) continue;
        // "radii of 6878 x 46378 km" are no altitudes
        std::pair<size_t, size_t> asked = asked_phrase_span(tokens);
        if (forbidding_word(tokens, unit_signs, p, 0, *evidence_words(*peri), asked) ||
            forbidding_word(tokens, unit_signs, at, second->count, *evidence_words(*apo), asked))
            continue;
        const UnitReading& u1 = first ? *first : *second;
        std::string a = tokens[p].raw + " " + u1.unit, b = other + " " + second->unit;
        bool swap = tokens[p].value * u1.quantity.factor > std::strtod(other.c_str(), nullptr) * second->quantity.factor;
        size_t last = at + second->count;
        place(peri->symbol, InputValue::text(swap ? b : a), p, last + 1);
        place(apo->symbol, InputValue::text(swap ? a : b), p, last + 1);
        for (size_t k = p; k <= last; ++k) used[k] = true;
        apsides_join = q;
        return;
    }
    // "perigee and apogee altitudes of 500 and 40,000 km"
    for (size_t p = 0; p + 2 < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> first = unit_after(p);
        size_t q = p + 1 + (first ? first->count : 0) + 1;  // the second value
        if (q >= n || tokens[q - 1].lower != "and" || tokens[q].kind != TokenKind::Number || used[q]) continue;
        std::optional<UnitReading> second = unit_after(q);
        if (!second || !fits(*second, *peri) || (first && !fits(*first, *peri))) continue;
        std::optional<size_t> w = respective_word(p, first ? first->count : 0);
        if (!w) continue;
        auto apsis = [&](size_t k) -> char {
            std::string x = normalize_word(tokens[k].lower);
            return x == "perigee" || x == "periapsis" ? 'p' : x == "apogee" || x == "apoapsis" ? 'a' : 0;
        };
        char a = apsis(*w), b = apsis(*w + 2);
        if (!a || !b || a == b || tokens[*w + 1].lower != "and") continue;
        if (!respective_nouns_fit(p, first ? first->count : 0, *evidence_words(*peri))) continue;
        std::string x = tokens[p].raw + " " + (first ? *first : *second).unit, y = tokens[q].raw + " " + second->unit;
        size_t last = q + second->count;
        place((a == 'p' ? peri : apo)->symbol, InputValue::text(x), p, q);
        place((a == 'p' ? apo : peri)->symbol, InputValue::text(y), q, last + 1);
        for (size_t k = p; k <= last; ++k) used[k] = true;
        return;
    }
    // one altitude of a circular orbit
    for (std::string_view w : {"perigee", "apogee", "periapsis", "apoapsis", "perigees", "apogees"})
        if (qset.contains(w)) return;
    std::optional<size_t> only;
    size_t count = 0;
    for (size_t p = 0; p < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> u = unit_after(p);
        if (!u || !fits(*u, *peri)) continue;
        only = p;
        ++count;
    }
    if (count != 1) return;
    size_t p = *only;
    std::optional<UnitReading> u = unit_after(p);
    std::vector<ContextWord> ctx = value_context_words(tokens, p, u->count, &unit_signs);
    bool circular = false, orbit = false;  // the words next to it name a circular orbit, an orbit's altitude
    for (const ContextWord& w : ctx) {
        if (w.weight < 1.0f) continue;
        circular = circular || w.word == "circular";
        orbit = orbit || w.word == "circular" || w.word == "orbit" || w.word == "altitude" || w.word == "height" ||
                w.word == "up" || w.word == "high";
    }
    if (!orbit) return;
    if (forbidding_word(tokens, unit_signs, p, u->count, *evidence_words(*peri), asked_phrase_span(tokens))) return;
    std::string value = tokens[p].raw + " " + u->unit;
    // ("apogee altitude (default: circular orbit)": what the meaning says of its default)
    std::vector<std::string> said = content_words(meaning_default(apo->meaning));
    bool default_circular = !apo->required && std::find(said.begin(), said.end(), "circular") != said.end();
    if (default_circular) {
        place(peri->symbol, InputValue::text(value), p, p + 1 + u->count);
        circular_default = apo->symbol;
    } else if (circular) {
        place(peri->symbol, InputValue::text(value), p, p + 1 + u->count);
        place(apo->symbol, InputValue::text(value), p, p + 1 + u->count);
    } else {
        return;
    }
    for (size_t k = p; k <= p + u->count; ++k) used[k] = true;
}

// ---------------------------------------------------------------- numbers by wording

void Reader::numbers_by_wording() {
    size_t n = tokens.size();
    struct Free {
        size_t pos = 0;
        double x = 0.0;
        bool percent = false;
        std::optional<UnitReading> unit{};
        bool unitless = false;           // set by add_free, from the unit
        std::vector<ContextWord> ctx{};  // set by add_free, from the words around the value
        std::string number{};  // as written, without thousands blanks
        size_t extra = 0;    // the tokens after pos that the value and its unit take
        bool in_words = false;  // a count written as a word ("two stages"): only for a whole-number input
        bool of_chord = false;  // a fraction of the chord ("0.25 c"): only for an input told in chords
        std::string counts{};   // the noun a whole number is joined to ("3-stage"): a count of it
        std::vector<ContextWord> clause{};  // "a 600 kg probe": the words before the article, not the value's own
    };
    std::vector<Free> free;
    const std::vector<bool>& unit_marks = unit_signs;
    std::vector<bool> value_units(n, false);  // the tokens of the unit after each number
    for (size_t p = 0; p < n; ++p)
        if (tokens[p].kind == TokenKind::Number)
            if (std::optional<UnitReading> u = unit_after(p))
                for (size_t k = 1; k <= u->count && p + k < n; ++k) value_units[p + k] = true;
    auto add_free = [&](Free f) {
        f.unitless = !f.unit || is_dimensionless(f.unit->quantity.dim);
        f.ctx = value_context_words(tokens, f.pos, f.extra, &value_units);
        // "a 12,000 lbf jet": only the vehicle after the value is its word; the words
        // before the article are the clause's (kept to tell a propellant's mass)
        if (value_of_vehicle(tokens, f.pos, f.extra)) {
            f.clause = f.ctx;
            std::erase_if(f.ctx, [](const ContextWord& w) { return w.weight != 1.5f && w.weight != 0.5f; });
        }

        // "the disc is 1.9 m across": a length across a thing is its diameter
        if (f.unit && f.unit->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}) &&
            f.pos + f.extra + 1 < n && tokens[f.pos + f.extra + 1].lower == "across")
            f.ctx.push_back({"diameter", 1.5f});
        // "4 times the throat area", "by a factor of 10": a plain number that says how many
        // times one thing is another's is a ratio
        if (f.unitless) {
            size_t after = f.pos + f.extra + 1;
            bool times = after < n && tokens[after].lower == "times" && tokens[after].space_before;
            bool factor = f.pos >= 2 && tokens[f.pos - 1].lower == "of" && tokens[f.pos - 2].lower == "factor";
            if (times || factor) f.ctx.push_back({"ratio", 1.0f});
        }
        // "at 10,000 ft", "at FL310": a length with no words of its own but "at" is where one flies
        bool own = false;
        for (const ContextWord& w : f.ctx) own = own || (!is_vehicle_noun(w.word) && !at_height_word(w.word));
        if (!own && f.unit && f.unit->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}) && f.pos > 0 &&
            at_height_word(tokens[f.pos - 1].lower))
            f.ctx.push_back({"altitude", 0.5f});
        free.push_back(std::move(f));
    };
    for (size_t p = 0; p < n; ++p) {
        if (tokens[p].kind == TokenKind::Word && flight_level(tokens[p]) && !used[p]) {
            // "FL350": a pressure altitude of 35,000 ft
            PyResult<Quantity> ft = parse_quantity("ft");
            std::string digits = tokens[p].raw.substr(2);
            double x = std::strtod(digits.c_str(), nullptr) * 100.0;
            if (ft) {
                add_free({.pos = p, .x = x, .unit = UnitReading{"ft", 0, *ft}, .number = std::to_string(int64_t(x))});
                // it names its own quantity: the words of a neighbour's ("CAS 280 kt FL350 TAS?") are not its
                std::erase_if(free.back().ctx, [](const ContextWord& w) {
                    return names_quantity(w.word) && !same_quantity_words(w.word, "altitude") &&
                           !same_quantity_words(w.word, "pressure") && !same_quantity_words(w.word, "initial") &&
                           !same_quantity_words(w.word, "final");
                });
                free.back().ctx.push_back({"altitude", 1.0f});
            }
            continue;
        }
        // "load factor two,", "L/D nine to one": a number in words after the words
        // that name it, a plain number that only those words place
        auto named_before = [&](size_t k) {  // "load factor two", "a load factor of two"
            if (k > 1 && (tokens[k - 1].lower == "of" || tokens[k - 1].lower == "is")) --k;
            return k > 0 && tokens[k - 1].kind == TokenKind::Word && !is_stop_word(tokens[k - 1].lower) &&
                   !is_connector_word(tokens[k - 1].lower);
        };
        if (tokens[p].kind == TokenKind::Word && !used[p] && p > 0 && named_before(p)) {
            static constexpr std::string_view kNumbers[] = {"two", "three", "four",  "five",  "six",   "seven",
                                                            "eight", "nine", "ten", "eleven", "twelve"};
            auto it = std::find(std::begin(kNumbers), std::end(kNumbers), tokens[p].lower);
            bool against_one = p + 2 < n && tokens[p + 1].lower == "to" && tokens[p + 2].lower == "one";
            bool ends = p + 1 >= n || (tokens[p + 1].kind == TokenKind::Symbol && tokens[p + 1].raw != "-");
            if (it != std::end(kNumbers) && (against_one || ends)) {
                std::string number = std::to_string(it - std::begin(kNumbers) + 2);
                // after a ratio written as its symbol ("L/D nine to one"): that input's
                size_t named_end = p - 1;
                if (named_end > 0 && (tokens[named_end].lower == "of" || tokens[named_end].lower == "is")) --named_end;
                if (std::optional<WrittenRatio> ratio = written_ratio(named_end))
                    if (const InputSpec* in = input_by_ratio(*ratio);
                        in && is_number_type(in->type) && !dimensioned(*in) && !placed.contains(in->symbol)) {
                        place(in->symbol, InputValue::floating(double(it - std::begin(kNumbers) + 2)), p,
                              p + (against_one ? 3 : 1));
                        for (size_t k = ratio->start; k < p + (against_one ? 3 : 1); ++k) used[k] = true;
                        continue;
                    }
                Free f{.pos = p, .x = double(it - std::begin(kNumbers) + 2), .number = number,
                       .extra = size_t(against_one ? 2 : 0)};
                if (against_one) used[p + 1] = used[p + 2] = true;
                add_free(std::move(f));
                continue;
            }
        }
        if (tokens[p].kind == TokenKind::Word && !used[p]) {
            // "a three-stage rocket": a count of stages in words, as "a 3-stage rocket"
            std::vector<std::string> parts = split_at(tokens[p].lower, '-');
            if (size_t k = parts.size() == 2 ? count_word(parts[0], false) : 0; k && code_point_count(parts[1]) >= 3) {
                Free f{.pos = p, .x = double(k), .number = parts[0]};
                f.counts = normalize_word(parts[1]);
                f.in_words = true;
                add_free(std::move(f));
                continue;
            }
        }
        if (tokens[p].kind == TokenKind::Word && !used[p] && p + 1 < n && tokens[p + 1].kind == TokenKind::Word) {
            // "two identical stages": a count written as a word before a noun
            static constexpr std::string_view kCounts[] = {"two", "three", "four", "five", "six", "seven", "eight"};
            auto it = std::find(std::begin(kCounts), std::end(kCounts), tokens[p].lower);
            if (it != std::end(kCounts)) {
                Free f{.pos = p, .x = double(it - std::begin(kCounts) + 2), .number = tokens[p].lower};
                f.in_words = true;
                add_free(std::move(f));
            }
            continue;
        }
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        if (p > 0 && tokens[p - 1].raw == "^") continue;
        if (value_units[p]) continue;  // a number of the unit of the value before ("0.55 1/h")
        // "4fL*/D": a number joined to letters that a star or a stroke carries on is a symbol's
        if (p + 2 < n && tokens[p + 1].kind == TokenKind::Word && !tokens[p + 1].space_before) {
            std::optional<UnitReading> u = unit_after(p);
            size_t k = p + 1 + (u ? u->count : 1);
            if (k + 1 < n && (tokens[k].raw == "*" || tokens[k].raw == "/") && !tokens[k].space_before &&
                !tokens[k + 1].space_before) {
                for (size_t j = p; j < k; ++j) used[j] = true;
                continue;
            }
        }
        if (split_digit_group(p)) {
            // "10 000 ft" with a plain blank and a unit is 10000 ft; "1 500" without
            // a unit may be two values, so neither is read.
            std::optional<UnitReading> unit = p + 1 < n ? unit_after(p + 1) : std::nullopt;
            bool first = p + 1 < n && tokens[p + 1].kind == TokenKind::Number && !used[p + 1] &&
                         !(p > 0 && tokens[p - 1].kind == TokenKind::Number && !tokens[p].space_before);
            if (first && unit && !split_digit_group_before(p)) {
                std::string number = tokens[p].raw + tokens[p + 1].raw;
                add_free({.pos = p, .x = std::strtod(number.c_str(), nullptr), .unit = unit, .number = number,
                          .extra = 1 + unit->count});
                used[p + 1] = true;
                continue;
            }
            if (!used[p]) not_placed(p, value_end(p));
            continue;
        }
        // ... and the "to 1" of a ratio that a symbol already took ("L/D of 15 to 1")
        if (p >= 2 && tokens[p].raw == "1" && (tokens[p - 1].lower == "to" || tokens[p - 1].raw == ":") &&
            tokens[p - 2].kind == TokenKind::Number && used[p - 2] && !unit_after(p - 2) && !unit_after(p) &&
            !(p + 1 < n && tokens[p + 1].kind == TokenKind::Number)) {
            used[p - 1] = used[p] = true;
            continue;
        }
        // "1:20", "1 in 20": one against a number, that number (a glide of one in twenty)
        if (p + 2 < n && tokens[p].raw == "1" && (!unit_after(p) || tokens[p + 1].lower == "in") &&
            ((tokens[p + 1].raw == ":" && !tokens[p + 1].space_before && !tokens[p + 2].space_before) ||
             tokens[p + 1].lower == "in") &&
            tokens[p + 2].kind == TokenKind::Number && !unit_after(p + 2) && tokens[p + 2].value > 1.0) {
            Free f{.pos = p, .x = tokens[p + 2].value, .number = tokens[p + 2].raw, .extra = 2};
            used[p + 1] = used[p + 2] = true;
            add_free(std::move(f));
            continue;
        }
        // "40 to 1", "12:1", "nine to one": a ratio written against one, a plain number
        if (p + 2 < n && !unit_after(p) && (tokens[p + 1].lower == "to" || (tokens[p + 1].raw == ":" && !tokens[p + 1].space_before && !tokens[p + 2].space_before)) &&
            ((tokens[p + 2].kind == TokenKind::Number && tokens[p + 2].raw == "1") || tokens[p + 2].lower == "one") &&
            !unit_after(p + 2) && !(p + 3 < n && tokens[p + 3].kind == TokenKind::Number)) {
            Free f{.pos = p, .x = tokens[p].value, .number = tokens[p].raw, .extra = 2};
            used[p + 1] = used[p + 2] = true;
            add_free(std::move(f));
            continue;
        }
        // "a 3-stage rocket": a count of stages, for the input that counts them alone
        if (p + 2 < n && tokens[p + 1].raw == "-" && !tokens[p + 1].space_before && !tokens[p + 2].space_before &&
            tokens[p + 2].kind == TokenKind::Word && small_count(tokens[p]) && !unit_after(p)) {
            Free f{.pos = p, .x = tokens[p].value, .number = tokens[p].raw, .extra = 2};
            f.counts = normalize_word(tokens[p + 2].lower);
            used[p + 1] = used[p + 2] = true;
            add_free(std::move(f));
            continue;
        }
        bool percent = p + 1 < n && tokens[p + 1].raw == "%";
        std::optional<UnitReading> unit = unit_after(p);
        size_t extra = percent ? 1 : (unit ? unit->count : 0);
        // "from 2 to 8 km", "initial and final weights of 200 and 150 kN": the
        // first of two values in the unit of the second
        if (!unit && !percent)
            if (size_t next = path_next(p) ? path_next(p)
                              : p + 2 < n && tokens[p + 1].lower == "and" && paired_ends(p) ? p + 2 : 0;
                next && !used[next] && tokens[next].kind == TokenKind::Number)
                if (std::optional<UnitReading> end_unit = unit_after(next); end_unit && !is_dimensionless(end_unit->quantity.dim)) {
                    UnitReading borrowed = *end_unit;
                    borrowed.count = 0;
                    unit = borrowed;
                }
        Free f{.pos = p, .x = tokens[p].value, .percent = percent, .unit = unit, .number = tokens[p].raw, .extra = extra};
        if (!unit || percent)
            if (size_t chord = chord_fraction(p + 1 + extra)) {
                f.extra += chord;
                f.of_chord = true;
            }
        add_free(std::move(f));
    }
    // A value with no words of its own that "at" or "with" joins to the value
    // before it shares that value's words ("wind from 225 degrees at 40 km/h"
    // is the wind's speed), at half their weight.
    for (size_t r = 1; r < free.size(); ++r) {
        Free& f = free[r];
        const Free& before = free[r - 1];
        if (!f.ctx.empty() || f.in_words || before.in_words || before.pos + before.extra + 2 != f.pos) continue;
        const std::string& joint = tokens[f.pos - 1].lower;
        if (joint != "at" && joint != "with") continue;
        // only a word that names the thing both values are of: one open input that
        // the value before fits and one that this value fits have it ("wind")
        auto named_for = [&](const Free& x, std::string_view w) {
            for (const InputSpec& in : proc.inputs) {
                if (!is_number_type(in.type) || placed.contains(in.symbol) || !dimensioned(in)) continue;
                bool fitting = x.unit ? fits(*x.unit, in) : bare_angle(in);  // "wind from 270 at 20 kt"
                if (fitting && own_input_words(in)->contains(w)) return true;
            }
            return false;
        };
        for (const ContextWord& w : before.ctx)
            if (w.weight != kFartherAfterWeight && named_for(before, w.word) && named_for(f, w.word))
                f.ctx.push_back({w.word, 0.5f * w.weight});
    }
    std::vector<const InputSpec*> open;
    for (const InputSpec& in : proc.inputs)
        if (is_number_type(in.type) && !placed.contains(in.symbol)) open.push_back(&in);
    std::vector<std::shared_ptr<const WordSet>> sets, own_sets;
    for (const InputSpec* b : open) {
        sets.push_back(evidence_words(*b));
        own_sets.push_back(own_input_words(*b));
    }
    std::pair<size_t, size_t> asked_span = asked_phrase_span(tokens);

    auto whole = [](double x) { return !std::isnan(x) && x - std::trunc(x) == 0.0; };
    std::vector<std::vector<float>> scores(free.size(), std::vector<float>(open.size(), 0.0f));
    std::vector<std::vector<bool>> forbidden(free.size(), std::vector<bool>(open.size(), false));
    std::vector<std::vector<bool>> by_role(free.size(), std::vector<bool>(open.size(), false));
    for (size_t r = 0; r < free.size(); ++r) {
        const Free& f = free[r];
        char end = path_end(f.pos);  // "from" is no input ending a path, "to" none starting one
        if (!end) end = starts_path(f.pos + f.extra);
        if (!end) end = order_role(f.pos, f.extra);  // "starting at 2400 lb", "55 t at landing"
        bool respective = end && respective_word(f.pos, f.extra);
        const std::vector<ContextWord>& all_words = f.clause.empty() ? f.ctx : f.clause;
        // "dry mass plus payload 1200 kg", "dry mass with payload": the two together are
        // what is left at burnout, no payload of its own
        bool dry_with_payload = false;
        for (size_t k = f.pos, words = 0; k-- > 0 && words < 6;) {
            const Token& t = tokens[k];
            if (t.kind == TokenKind::Number || t.kind == TokenKind::List ||
                (t.kind == TokenKind::Symbol && std::string_view(".?!;,").find(t.raw) != std::string_view::npos))
                break;
            if (t.kind != TokenKind::Word) continue;
            ++words;
            if (t.lower != "payload" || k < 2) continue;
            size_t j = k - 1;
            if (tokens[j].lower == "the" && j > 0) --j;
            bool joined = tokens[j].lower == "plus" || tokens[j].lower == "with" || tokens[j].lower == "including" ||
                          tokens[j].raw == "+";
            if (!joined || j == 0) continue;
            size_t d = j - 1;
            if ((tokens[d].lower == "mass" || tokens[d].lower == "weight") && d > 0) --d;
            dry_with_payload = tokens[d].lower == "dry";
        }
        bool other_mass = std::any_of(all_words.begin(), all_words.end(), [&](const ContextWord& w) {
            return w.word == "propellant" || w.word == "fuel" || (w.word == "payload" && !dry_with_payload);
        });
        for (size_t b = 0; b < open.size(); ++b) {
            const InputSpec& in = *open[b];
            bool ok;
            // (a zero without a unit for a kind without an offset only where words name the input: "ambient pressure 0")
            if (dimensioned(in))
                ok = (f.unit && fits(*f.unit, in)) ||
                     (!f.unit && ((bare_angle(in) && !unread_unit_after(f.pos + f.extra)) ||
                                  (bare_zero(f.pos, in) && named_next_to(f.pos, f.extra, *sets[b])) ||
                                  ((bare_air_density(in, f.x) || bare_molar_mass_by_words(in, f.x)) &&
                                   nothing_after(f.pos + f.extra) && named_next_to(f.pos, f.extra, *sets[b]))));
            else
                ok = f.unitless || per_angle(f.unit, in) || load_in_g(f.unit, in);
            if (in.type == "integer") ok = ok && whole(f.x) && !f.percent;
            if (f.in_words && in.type != "integer") ok = false;
            if (f.of_chord && !own_sets[b]->contains("chord") && !own_sets[b]->contains("chordwise")) ok = false;
            // the position of a thing ("chordwise position of maximum camber") only for
            // a value whose words say it is a position ("located at 0.4 chord"): the
            // thing's own value ("maximum camber 0.03") is not where it is
            if (ok && names_a_position(in) &&
                std::none_of(f.ctx.begin(), f.ctx.end(), [](const ContextWord& w) {
                    return w.word == "position" || w.word == "location" || w.word == "located";
                })) {
                ok = false;
                forbidden[r][b] = true;
            }
            bool counted = !f.counts.empty() && own_sets[b]->contains(f.counts) &&
                           text_lower(in.meaning).starts_with("number of");
            if (!f.counts.empty() && !counted) ok = false;
            char role = end ? path_role(in) : 0;
            // the end of a pair is no "propellant mass" or "fuel weight" ("propellant mass 8 t" is no ignition mass)
            // (nor any mass whose own words are another's: "2 t of propellant", "fuel 300 kg")
            // "a 2000 kg burnout mass": the mass's own word right after the value names
            // it, whatever the asking words before it say ("how much propellant does ...")
            bool named_right_after = false;
            if (size_t after = f.pos + f.extra + 1; other_mass && after < n && tokens[after].kind == TokenKind::Word) {
                std::string w = normalize_word(without_apostrophes(tokens[after].lower));
                std::string head = text_lower(in.meaning);
                head = head.substr(0, head.find('('));
                std::vector<std::string> words = content_words(head);
                named_right_after = w != "propellant" && w != "fuel" && w != "payload" && w != "mass" &&
                                    w != "weight" && std::find(words.begin(), words.end(), w) != words.end();
            }
            if (ok && other_mass && !named_right_after && (sets[b]->contains("mass") || sets[b]->contains("weight"))) {
                // (a part that the meaning adds in parentheses is not the whole: "burnout
                // mass (dry mass plus payload)" is no payload)
                static const WordSet kOtherMasses{"propellant", "fuel", "payload"};
                std::string head = text_lower(in.meaning);
                head = head.substr(0, head.find('('));
                WordSet other_words;
                for (const std::string& w : kOtherMasses)
                    if (head.find(w) == std::string::npos) other_words.insert(w);
                if (named_next_to(f.pos, f.extra, other_words)) {
                    ok = false;
                    forbidden[r][b] = true;
                }
            }
            if (ok && other_mass && !named_right_after && (sets[b]->contains("mass") || sets[b]->contains("weight")) &&
                path_role(in))
                for (const ContextWord& w : all_words)
                    if (w.weight >= 0.8f && (w.word == "propellant" || w.word == "fuel" || w.word == "payload") &&
                        !sets[b]->contains(w.word)) {
                        ok = false;
                        forbidden[r][b] = true;
                    }
            if (ok && end && role && role != end) {
                ok = false;
                forbidden[r][b] = true;  // nor is it the only input of the value's kind
            }
            if (f.unit && !f.unitless && at_place(f.pos) && names_a_size(in)) {  // (not "at 40% chord")
                ok = false;
                forbidden[r][b] = true;
            }
            // "h 20 km" is no scale height "H": a one-letter symbol is read in its own case, as
            // written against its value, whatever the value's kind
            if (ok && code_point_count(in.symbol) == 1) {
                size_t l = f.pos;
                if (l > 0 && (tokens[l - 1].raw == "=" || tokens[l - 1].raw == ":")) --l;
                // (not the article: "through a 10 cm^2 throat")
                if (l > 0 && tokens[l - 1].kind == TokenKind::Word && tokens[l - 1].raw.size() == 1 &&
                    tokens[l - 1].lower != "a" && tokens[l - 1].raw != in.symbol &&
                    tokens[l - 1].lower == text_lower(in.symbol)) {
                    ok = false;
                    forbidden[r][b] = true;
                }
            }
            // "initial and final weights 200 kN and 150 kN": the other word of the pair is not this value's
            bool paired = respective && role == end && respective_nouns_fit(f.pos, f.extra, *sets[b]);
            std::optional<std::string> other;
            // (a flight level names its own quantity, whatever words stand next to it)
            bool named_itself = tokens[f.pos].kind == TokenKind::Word && flight_level(tokens[f.pos]);
            if (ok && !paired && !named_itself)
                other = forbidding_word(tokens, unit_marks, f.pos, f.extra, *sets[b], asked_span);
            // "from 50 t at liftoff down to 18 t": the word of the other end is not this value's
            if (other && end && role == end && order_text(*other) && order_text(*other) != end) other.reset();
            if (other) {
                ok = false;
                forbidden[r][b] = true;
            }
            if (ok) scores[r][b] = evidence_score(f.ctx, *own_sets[b], *sets[b], index.term_weights);
            // "from 300 km ... to 35,786 km": the ends of a path, inputs ending in 1 and 2
            if (ok && end && role == end) {
                scores[r][b] += kOnlyKindBonus;
                by_role[r][b] = true;
            }
            if (ok && load_in_g(f.unit, in)) scores[r][b] += kOnlyKindBonus;  // "a 7 g turn" names it
            if (ok && counted) scores[r][b] += kOnlyKindBonus;
        }
        // A value whose unit fits exactly one open input goes there ("at 100
        // m/s" when the speed is the only one), unless a word next to it names
        // something else ("a runway of 1,500 m" is no altitude).
        if (f.unitless) continue;
        std::optional<size_t> only;
        size_t fitting = 0;
        for (size_t b = 0; b < open.size(); ++b)
            if (dimensioned(*open[b]) && fits(*f.unit, *open[b]) && !forbidden[r][b]) {
                only = b;
                ++fitting;
            }
        // (not an input with a default, which stands for what the question does not
        // name: "when it passes 20 km" is no scale height)
        if (fitting == 1 && !defaulted(*open[*only]) && !foreign_context(f.ctx, sets) &&
            !measures_another_thing(f.pos, f.extra, sets))
            scores[r][*only] += kOnlyKindBonus;
    }
    Assignment a = assign_by_scores(scores, 1.5f);
    // Values whose words name several inputs alike ("the wing lift-curve slope"
    // and "the tail lift-curve slope" share three words) are placed by the
    // words that tell those inputs apart ("wing", "tail").
    if (!a.values_left.empty() && a.slots_left.size() >= 2) {
        std::vector<std::vector<float>> apart(free.size(), std::vector<float>(open.size(), 0.0f));
        for (size_t r : a.values_left)
            for (size_t b : a.slots_left) {
                if (scores[r][b] <= 0.0f) continue;
                WordSet own = *own_sets[b];
                // (every word of the other input, not only its own: "aerodynamic
                // centre" tells nothing against a distance between two of them)
                for (size_t o : a.slots_left)
                    if (o != b && scores[r][o] > 0.0f)
                        for (const std::string& w : *sets[o]) own.erase(w);
                apart[r][b] = phrase_score(free[r].ctx, own, index.term_weights);
            }
        Assignment d = assign_by_scores(apart, 1.5f);
        for (auto [r, b] : d.pairs) {
            a.pairs.emplace_back(r, b);
            std::erase(a.values_left, r);
            std::erase(a.slots_left, b);
        }
        // Once those are placed, a value left whose words named only them and one
        // input still open goes there ("3.0 mean chords" from the aerodynamic centre
        // to the tail's, once "0.30 of the mean chord" is the centre of gravity).
        if (!d.pairs.empty() && !a.values_left.empty() && !a.slots_left.empty()) {
            std::vector<std::vector<float>> rest(free.size(), std::vector<float>(open.size(), 0.0f));
            for (size_t r : a.values_left)
                for (size_t b : a.slots_left) rest[r][b] = scores[r][b];
            Assignment e = assign_by_scores(rest, 1.5f);
            for (auto [r, b] : e.pairs) {
                a.pairs.emplace_back(r, b);
                std::erase(a.values_left, r);
                std::erase(a.slots_left, b);
            }
        }
    }
    // Once the values that words name are placed, a value with a unit that
    // fits exactly one input still open goes there, when no other value left
    // fits it ("15,000 lbf" beside "4,000 lbf of thrust" is the weight; "a 12
    // kg vehicle" beside "7 kg at burnout" the initial mass).
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < a.values_left.size() && !moved; ++i) {
            size_t r = a.values_left[i];
            const Free& f = free[r];
            if (f.unitless || f.in_words) continue;
            auto fitting = [&](size_t v, size_t b) {
                return dimensioned(*open[b]) && fits(*free[v].unit, *open[b]) && !forbidden[v][b];
            };
            // a value written before the vehicle ("a 60,000 N airplane") is its weight or mass
            size_t after = f.pos + f.extra + 1;
            bool of_vehicle = after < n && tokens[after].kind == TokenKind::Word && is_vehicle_noun(tokens[after].lower);
            std::optional<size_t> slot;
            size_t count = 0;
            for (bool weight_only : {false, true}) {
                if (weight_only && (count < 2 || !of_vehicle)) break;
                slot.reset();
                count = 0;
                for (size_t b : a.slots_left)
                    if (fitting(r, b) && (!weight_only || sets[b]->contains("weight") || sets[b]->contains("mass"))) {
                        slot = b;
                        ++count;
                    }
            }
            if (count != 1 || defaulted(*open[*slot]) || foreign_context(f.ctx, sets) ||
                measures_another_thing(f.pos, f.extra, sets))
                continue;
            bool rival = false;
            for (size_t v : a.values_left)
                rival = rival || (v != r && !free[v].unitless && !free[v].in_words && fitting(v, *slot));
            // nor beside another value of its kind with nothing between ("12,000 lbf and 3,500 lbf")
            auto joined = [&](const Free& x, const Free& y) {
                if (x.pos > y.pos) return false;
                for (size_t k = x.pos + x.extra + 1; k < y.pos; ++k)
                    if (tokens[k].lower != "and" && tokens[k].lower != "or" && tokens[k].raw != ",") return false;
                return true;
            };
            for (size_t v = 0; v < free.size(); ++v)
                if (v != r && !free[v].unitless && !free[v].in_words && fits(*free[v].unit, *open[*slot]) &&
                    (joined(free[v], f) || joined(f, free[v])))
                    rival = true;
            if (rival) continue;
            a.pairs.emplace_back(r, *slot);
            a.values_left.erase(a.values_left.begin() + static_cast<std::ptrdiff_t>(i));
            std::erase(a.slots_left, *slot);
            moved = true;
        }
    }

    std::vector<WordSet> out_sets;
    for (const OutputSpec& o : proc.outputs) {
        WordSet ws;
        add_all(ws, content_words(o.meaning));
        add_symbol_pieces(ws, o.symbol);
        out_sets.push_back(std::move(ws));
    }
    // The words of the asked phrase name the result, so they are not held
    // against a value they stand before ("inclination for a 700 km orbit");
    // nor are words that an input's meaning or the capability's name shares
    // ("at 100 m/s with a bank angle"). Built only when some result's words
    // come before a value.
    std::optional<WordSet> not_results;
    auto build_not_results = [&] {
        WordSet set;
        std::vector<std::string> asked_phrase = read_asked_phrase(tokens);
        if (!asked_phrase.empty()) {
            // the head and its qualifiers ("speed of sound")
            auto [v, e] = find_request_clause(tokens);
            size_t skip = v < tokens.size() && is_request_verb(tokens[v].lower) ? 1 : 0;
            NounPhrase np = read_noun_phrase(tokens, v + skip, e);
            if (np.head.empty()) np.head = asked_phrase;
            asked_phrase = np.head;
            asked_phrase.insert(asked_phrase.end(), np.qualifiers.begin(), np.qualifiers.end());
        }
        for (const std::string& w : asked_phrase) {
            set.insert(normalize_word(w));
            for (const std::string& piece : split_at(w, '-')) set.insert(normalize_word(piece));
        }
        for (size_t k = asked_span.first; k < asked_span.second && k < tokens.size(); ++k)
            if (tokens[k].kind == TokenKind::Word)
                for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-'))
                    set.insert(normalize_word(piece));
        for (const InputSpec& in : proc.inputs)
            for (const std::string& w : input_words(in)) set.insert(w);
        for (const std::string& w : content_words(proc.name)) set.insert(w);
        return set;
    };
    for (auto [r, b] : a.pairs) {
        // the end of a pair that the value's words name is its own word too ("ending at 2100 lb")
        float own = phrase_score(free[r].ctx, *sets[b], index.term_weights) + (by_role[r][b] ? kOnlyKindBonus : 0.0f);
        c.evidence += evidence_score(free[r].ctx, *own_sets[b], *sets[b], index.term_weights);
        if (own == 0.0f) {
            c.by_kind += 1;
            kind_placed.insert(open[b]->symbol);
        }
        if (by_role[r][b]) continue;  // "ending at 2100 lb": its words name the input's end, not a result
        // Only a result measured in the value's quantity can be what its words
        // describe: "from a 300 km circular parking orbit" states a height, not
        // the circular speed.
        const Free& value = free[r];
        auto could_be = [&](size_t o) {
            return !value.unit || value.unitless || is_dimensionless(value.unit->quantity.dim) ||
                   result_in_asked_unit(proc.outputs[o], value.unit);
        };
        bool before_result = false;
        for (size_t o = 0; o < out_sets.size(); ++o)
            before_result = before_result ||
                            (could_be(o) && phrase_score(free[r].ctx, out_sets[o], index.term_weights) > own);
        if (!before_result) continue;
        if (!not_results) not_results = build_not_results();
        const Free& f = free[r];
        // A word of the input written right next to the value names it ("at an
        // altitude of 30 km", "150,000 km altitude", "480 kt TAS"): what comes
        // before that word is another thing's.
        if (named_next_to(f.pos, f.extra, *sets[b])) continue;
        // "6,000 ft above the ground", "3000 ft AGL": a height, whose words the
        // result's "over the ground" does not take
        if (sets[b]->contains("height") && f.unit && !is_dimensionless(f.unit->quantity.dim)) {
            size_t k = f.pos + f.extra + 1;
            bool above = k < n && tokens[k].lower == "agl";
            if (k + 1 < n && tokens[k].lower == "above") {
                size_t g = k + 1 < n && tokens[k + 1].lower == "the" ? k + 2 : k + 1;
                above = g < n && (tokens[g].lower == "ground" || tokens[g].lower == "terrain");
            }
            if (above) continue;
        }
        // The words of the asking clause before its first value ask for the
        // result ("how much fuel does a jet burn over 3,000 nmi"), not of the value.
        WordSet asking;
        {
            auto [v, e] = find_request_clause(tokens);
            bool first = v <= f.pos && f.pos < e;
            for (size_t k = v; first && k < f.pos; ++k) first = tokens[k].kind != TokenKind::Number;
            for (size_t k = v; first && k < f.pos; ++k)
                if (tokens[k].kind == TokenKind::Word)
                    for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-'))
                        asking.insert(normalize_word(piece));
        }
        std::vector<ContextWord> unasked;
        // nor a unit word after the value ("... ending at 2,100 lb in hours": the result's unit)
        for (const ContextWord& w : free[r].ctx)
            if (!not_results->contains(w.word) && !asking.contains(w.word) && !question_unit(w.word).quantity)
                unasked.push_back(w);
        for (size_t o = 0; o < out_sets.size(); ++o)
            if (could_be(o) && phrase_score(unasked, out_sets[o], index.term_weights) > own) {
                c.doubts.push_back(fmt2("the words before {} describe a result, not {}", tokens[free[r].pos].raw,
                                        open[b]->symbol));
                break;
            }
    }
    for (auto [r, b] : a.pairs) {
        const Free& f = free[r];
        const InputSpec& in = *open[b];
        const std::string& written = f.number;
        for (size_t k = f.pos; k <= f.pos + f.extra && k < n; ++k) used[k] = true;
        spans[in.symbol] = {f.pos, f.pos + f.extra + 1};
        if (dimensioned(in) && !f.unit && bare_air_density(in, f.x) && !bare_angle(in))
            place(in.symbol, InputValue::text(written + " kg/m^3"));  // "air density 1.1"
        else if (dimensioned(in) && !f.unit && bare_molar_mass_by_words(in, f.x))
            place(in.symbol, InputValue::text(written + " g/mol"));  // "molar mass 23.3"
        else if (dimensioned(in) && !f.unit && !bare_angle(in))
            place(in.symbol, InputValue::text(*bare_zero(f.pos, in)));
        else if (dimensioned(in) && !f.unit)
            place(in.symbol, InputValue::text(written + " deg"));  // a bare angle: degrees
        else if (dimensioned(in))
            place(in.symbol, InputValue::text(written + " " + f.unit->unit));
        else if (load_in_g(f.unit, in))
            place(in.symbol, InputValue::floating(f.x));
        else if (per_angle(f.unit, in))
            place(in.symbol, InputValue::floating(f.x * f.unit->quantity.factor));  // per rad
        else if (f.percent && text_lower(in.meaning).find("percent") == std::string::npos)
            place(in.symbol, InputValue::floating(f.x / 100.0));
        else if (in.type == "integer")
            place(in.symbol, InputValue::integer(saturating_trunc(f.x)));
        else
            place(in.symbol, InputValue::floating(f.x));
    }
    for (size_t r : a.values_left) {
        const Free& f = free[r];
        // an ordinary word where no count is asked ("two engines"), but not a count of
        // a motion repeated ("two complete revolutions", "three full turns"): the
        // capability gives one
        if (f.in_words && !counts_repeated_motion(f.pos)) continue;
        if (!f.counts.empty()) continue;  // "a 4-engine jet": a word of the vehicle where no count is asked
        not_placed(f.pos, f.extra > 0 ? f.pos + 1 + f.extra : value_end(f.pos));
    }
}

// ---------------------------------------------------------------- choices and assembly

bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    if (run.empty() || run.size() > words.size()) return false;
    for (size_t i = 0; i + run.size() <= words.size(); ++i)
        if (std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

// Numbers that name a thing rather than state a value: a model ("a 747",
// "my 172-type plane", "Cessna 172", "F-16"), an airfoil section ("NACA
// 2412", whose digits are the camber and its position for a capability that
// takes them), a full turn ("one 360° circle"). They are read here so that no
// step places them.
void Reader::designations() {
    size_t n = tokens.size();
    auto word = [&](size_t k, std::string_view w) {
        return k < n && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    auto digits_only = [](const std::string& r) {
        return !r.empty() && std::all_of(r.begin(), r.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    auto close = [&](size_t k) { return k < n && !tokens[k].space_before; };
    static constexpr std::string_view kMakers[] = {
        "cessna", "boeing",  "piper",    "airbus", "embraer",  "beechcraft", "beech",    "cirrus",  "mooney",
        "learjet", "gulfstream", "bombardier", "tupolev", "ilyushin", "antonov", "sukhoi", "lockheed", "douglas",
        "dassault", "saab",  "pilatus",  "diamond", "tecnam",  "robin",      "extra",    "socata",  "dhc"};
    static constexpr std::string_view kArticles[] = {"a",  "an",  "the", "my",    "our",  "your",
                                                     "his", "her", "its", "their", "this", "that"};
    static constexpr std::string_view kKinds[] = {"type", "class", "series", "model", "variant", "like", "style"};
    static constexpr std::string_view kFullTurns[] = {"turn",     "turns",    "circle",   "circles",  "orbit",
                                                      "revolution", "rotation", "loop",    "orbits",   "revolutions"};
    auto in = [](const auto& list, std::string_view w) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (size_t p = 0; p < n; ++p) {
        const Token& t = tokens[p];
        // "NACA2412" written as one word
        if (t.kind == TokenKind::Word && t.lower.size() == 8 && t.lower.starts_with("naca") &&
            digits_only(t.lower.substr(4))) {
            naca_digits(t.lower.substr(4));
            used[p] = true;
            continue;
        }
        if (t.kind == TokenKind::Number && !used[p] && temperature_deviation(p)) continue;
        if (t.kind != TokenKind::Number || used[p] || !digits_only(t.raw)) continue;
        std::optional<UnitReading> unit = unit_after(p);
        // "NACA 2412", "NACA-0012"
        size_t before = p > 0 && tokens[p - 1].raw == "-" && close(p) && close(p - 1) ? p - 1 : p;
        if (before > 0 && word(before - 1, "naca")) {
            if (t.raw.size() == 4) naca_digits(t.raw);
            for (size_t u = before - 1; u <= p; ++u) used[u] = true;  // the section's name, read
            continue;
        }
        if (unit && t.raw != "360") continue;
        if (t.raw == "360") {
            // "one full 360° circle", "a 360-degree turn": the turn itself
            size_t k = p + 1 + (unit ? unit->count : 0);
            if (!unit && k < n && tokens[k].raw == "-" && close(k)) k += 2;  // "360-degree"
            bool degrees = !unit || (unit->quantity.dim == Dimension::whole({0, 0, 0, 0, 0, 0, 0, 1}));
            if (degrees && k < n && tokens[k].kind == TokenKind::Word && in(kFullTurns, tokens[k].lower)) {
                for (size_t u = p; u < k; ++u) used[u] = true;
                continue;
            }
        }
        if (unit || (p + 1 < n && tokens[p + 1].raw == "%")) continue;
        bool model = false;
        // "Cessna 172", "Boeing 747"
        if (p > 0 && tokens[p - 1].kind == TokenKind::Word && in(kMakers, tokens[p - 1].lower)) model = true;
        // "F-16", "C-130", "MiG-29": a capital-lettered name joined to the number
        if (before != p && before > 0 && tokens[before - 1].kind == TokenKind::Word &&
            tokens[before - 1].raw.size() <= 4 && tokens[before - 1].raw[0] >= 'A' && tokens[before - 1].raw[0] <= 'Z')
            model = true;
        // "a 172-type plane", "747-class"
        if (p + 2 < n && tokens[p + 1].raw == "-" && close(p + 1) && close(p + 2) &&
            tokens[p + 2].kind == TokenKind::Word && in(kKinds, tokens[p + 2].lower))
            model = true;
        // "a 747 at 396,000 kg", "my 172": an article before a number of three or more digits with no unit
        // (not a value joined to the next one: "a 700 x 1500 km orbit", "a 500 to 600 m climb")
        static constexpr std::string_view kJoints[] = {"x", "by", "*", "/", "to", "and", "or", "times", "per"};
        bool joined = p + 2 < n && in(kJoints, tokens[p + 1].lower) && tokens[p + 2].kind == TokenKind::Number;
        // ("40000x500 km": the second number glued to the "x")
        if (p + 1 < n && close(p + 1) && tokens[p + 1].kind == TokenKind::Word && tokens[p + 1].lower.size() >= 2 &&
            tokens[p + 1].lower[0] == 'x' && digits_only(tokens[p + 1].lower.substr(1)))
            joined = true;
        if (p > 0 && tokens[p - 1].kind == TokenKind::Word && in(kArticles, tokens[p - 1].lower) &&
            t.raw.size() >= 3 && t.raw[0] != '0' && (p + 1 >= n || tokens[p + 1].kind != TokenKind::Number) && !joined)
            model = true;
        if (!model) continue;
        used[p] = true;
        // "737-800": the variant joined to it
        if (p + 2 < n && tokens[p + 1].raw == "-" && close(p + 1) && close(p + 2) &&
            tokens[p + 2].kind == TokenKind::Number)
            used[p + 2] = true;
    }
}

// A temperature told from the standard one ("15 C above standard", "ISA+10",
// "ISA -5"): no temperature, so not placed; true when the value at p is one.
bool Reader::temperature_deviation(size_t p) {
    auto word = [&](size_t k, std::initializer_list<std::string_view> ws) {
        if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return false;
        for (std::string_view w : ws)
            if (tokens[k].lower == w) return true;
        return false;
    };
    size_t from = p, to = p + 1;
    bool deviation = false;
    if (p > 0 && word(p - 1, {"isa", "std"})) {
        from = p - 1;  // "ISA -5 C"
        deviation = true;
    } else if (p > 1 && tokens[p - 1].raw == "+" && word(p - 2, {"isa", "std"})) {
        from = p - 2;  // "ISA+15"
        deviation = true;
    }
    std::optional<UnitReading> unit = unit_after(p);
    // a bare "C" or "F" after a number is degrees, as the reader places it
    bool kelvin = unit && (unit->quantity.dim == Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0}) || unit->unit == "C" ||
                           unit->unit == "F");
    if (unit && !kelvin && !deviation) return false;
    if (unit) to = p + 1 + unit->count;
    if (!deviation && kelvin) {
        size_t k = to;
        if (!word(k, {"above", "below", "warmer", "colder", "hotter", "cooler"})) return false;
        ++k;
        if (word(k, {"than"})) ++k;
        if (word(k, {"the"})) ++k;
        if (!word(k, {"standard", "isa", "std", "iso"})) return false;
        deviation = true;
    }
    if (!deviation) return false;
    for (size_t k = from; k < to; ++k) used[k] = true;
    not_placed(from, to);
    return true;
}

// The digits of a NACA four-digit section for a capability whose inputs are
// its maximum camber (first digit / 100) and the camber's position (second
// digit / 10), and its thickness (last two / 100) when it has one.
void Reader::naca_digits(std::string_view digits) {
    if (digits.size() != 4) return;
    for (const InputSpec& in : proc.inputs) {
        if (!is_number_type(in.type) || dimensioned(in) || placed.contains(in.symbol)) continue;
        std::string m = text_lower(in.meaning);
        double first = digits[0] - '0', second = digits[1] - '0', last = (digits[2] - '0') * 10 + (digits[3] - '0');
        if (m.find("first digit") != std::string::npos)
            place(in.symbol, InputValue::floating(first / 100.0));
        else if (m.find("second digit") != std::string::npos)
            place(in.symbol, InputValue::floating(second / 10.0));
        else if (m.find("thickness") != std::string::npos && m.find("chord") != std::string::npos)
            place(in.symbol, InputValue::floating(last / 100.0));
    }
}

// "a runway 500 feet above sea level": a length written with its height above
// (or below) the sea is an altitude, whatever the words before it name, and goes
// on the one open input that is an altitude or elevation (no pressure altitude,
// which the weather sets, and no height to lose or to orbit at).
void Reader::elevations() {
    auto word = [&](size_t k, std::string_view w) {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> unit = unit_after(p);
        if (!unit || unit->quantity.dim != Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0})) continue;
        size_t k = p + 1 + unit->count;
        bool sea;
        size_t said = k;  // the tokens [said, k) that tell the level
        if (word(k, "amsl") || word(k, "msl")) {
            sea = true;
            ++k;
        } else {
            if (!word(k, "above") && !word(k, "below")) continue;
            ++k;
            if (word(k, "the")) ++k;
            if (word(k, "mean")) ++k;
            sea = (word(k, "sea") && word(k + 1, "level")) || word(k, "sea-level") || word(k, "msl");
            k += word(k, "sea") ? 2 : 1;
        }
        if (!sea) continue;
        const InputSpec* only = nullptr;
        size_t count = 0;
        for (const InputSpec& in : proc.inputs) {
            if (placed.contains(in.symbol) || !is_number_type(in.type) || !dimensioned(in) || !fits(*unit, in)) continue;
            std::vector<std::string> words = content_words(in.meaning);
            auto has = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
            if (!(has("altitude") || has("elevation")) || has("pressure") || has("density") || has("orbit") ||
                has("perigee") || has("apogee") || has("apoapsis") || has("periapsis") || has("intermediate") ||
                has("satellite"))
                continue;
            only = &in;
            ++count;
        }
        if (count != 1) continue;
        place(only->symbol, InputValue::text(tokens[p].raw + " " + unit->unit));
        for (size_t u = p; u <= p + unit->count; ++u) used[u] = true;
        for (size_t u = said; u < k && u < tokens.size(); ++u) used[u] = true;
        // the place whose elevation it is ("a runway", "the airfield")
        static constexpr std::string_view kPlaces[] = {"runway", "airfield", "field",     "airport",
                                                       "strip",  "airstrip", "aerodrome", "airstrips"};
        for (size_t b = p; b-- > 0 && p - b <= 2;)
            if (std::find(std::begin(kPlaces), std::end(kPlaces), tokens[b].lower) != std::end(kPlaces)) used[b] = true;
    }
}

// "at sea level" states an altitude of 0 m when exactly one open input is an
// altitude or height.
void Reader::sea_level() {
    // "at sea level", "sea level", "a sea-level runway": not "sea-level thrust"
    // or "sea-level rate of climb", which name another quantity at sea level.
    bool stated = false;
    char end_of_path = 0;  // "from sea level": the input ending in 1; "to sea level": in 2
    for (size_t i = 0; i < tokens.size() && !stated; ++i) {
        end_of_path = i > 0 && tokens[i - 1].lower == "from" ? '1' : i > 0 && tokens[i - 1].lower == "to" ? '2' : 0;
        // "500 feet above sea level" is the level that a height is told from
        if (i > 0 && (tokens[i - 1].lower == "above" || tokens[i - 1].lower == "below" ||
                      (tokens[i - 1].lower == "mean" && i > 1 &&
                       (tokens[i - 2].lower == "above" || tokens[i - 2].lower == "below"))))
            continue;
        size_t next;
        if (tokens[i].lower == "sea-level") {
            next = i + 1;
        } else if ((tokens[i].lower == "sea" || tokens[i].lower == "ground") && i + 1 < tokens.size() &&
                   tokens[i + 1].lower == "level") {
            next = i + 2;
        } else if (tokens[i].lower == "surface" && i > 0 &&
                   (tokens[i - 1].lower == "earth's" || tokens[i - 1].lower == "earths" ||
                    tokens[i - 1].lower == "earth" || tokens[i - 1].lower == "the")) {
            next = i + 1;  // "from the Earth's surface"; not a "surface density"
        } else {
            continue;
        }
        if (next >= tokens.size() || tokens[next].kind != TokenKind::Word) {
            stated = true;
            break;
        }
        // "sea level CD0 0.03": the symbol of an input that is no quantity at sea level begins the next value
        if (written_as_symbol(tokens[next])) {
            const InputSpec* in = input_named(tokens[next]);
            stated = in && text_lower(in->meaning).find("sea") == std::string::npos;
            if (stated) break;
            continue;  // "Sea-level ROC 1,500 ft/min ... from sea level to 10,000 ft": a later mention may state it
        }
        std::string w = normalize_word(tokens[next].lower);
        stated = w == "runway" || w == "airfield" || w == "airport" || w == "condition" || w == "standard" ||
                 is_connector_word(w) || is_stop_word(w) ||
                 (!quantity_group(w) && !is_generic_input_word(w) && !index.term_weights.contains(w));
    }
    if (!stated) return;
    std::optional<std::string> only;
    size_t count = 0;
    for (const InputSpec& in : proc.inputs) {
        if (placed.contains(in.symbol) || !is_number_type(in.type) || !dimensioned(in)) continue;
        if (!same_dimension(*dimension_of(in.kind), Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))) continue;
        bool altitude = false;
        for (const std::string& w : content_words(in.meaning))
            altitude = altitude || w == "altitude" || w == "height" || w == "elevation";
        if (!altitude) continue;
        only = in.symbol;
        ++count;
    }
    if (count > 1 && end_of_path) {
        count = 0;
        for (const InputSpec& in : proc.inputs)
            if (!placed.contains(in.symbol) && dimensioned(in) && in.symbol.size() >= 2 &&
                in.symbol.back() == end_of_path && std::isalpha(static_cast<unsigned char>(in.symbol[in.symbol.size() - 2])) &&
                same_dimension(*dimension_of(in.kind), Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))) {
                only = in.symbol;
                ++count;
            }
    }
    if (count == 1) {
        place(*only, InputValue::text("0 m"));
        sea_level_read = true;
        return;
    }
    // with no altitude to place, the one air density is the standard one at sea level
    if (count == 0) {
        const InputSpec* air = nullptr;
        size_t airs = 0;
        for (const InputSpec& in : proc.inputs)
            if (!placed.contains(in.symbol) && is_number_type(in.type) && in.kind == "density" &&
                text_lower(in.meaning).find("air density") != std::string::npos) {
                air = &in;
                ++airs;
            }
        if (airs == 1) {
            place(air->symbol, InputValue::text("1.225 kg/m^3"));
            sea_level_read = true;
        }
    }
}

// "in vacuum" states an ambient (back) pressure of 0 Pa when exactly one open
// input is one.
void Reader::vacuum() {
    if (std::find(qwords.begin(), qwords.end(), "vacuum") == qwords.end()) return;
    std::optional<std::string> only;
    size_t count = 0;
    for (const InputSpec& in : proc.inputs) {
        if (placed.contains(in.symbol) || !is_number_type(in.type) || in.kind != "pressure") continue;
        std::string m = text_lower(in.meaning);
        if (m.find("ambient") == std::string::npos && m.find("back pressure") == std::string::npos) continue;
        only = in.symbol;
        ++count;
    }
    if (count == 1) {
        place(*only, InputValue::text("0 Pa"));
        vacuum_read = true;
    }
}

// (the question's words come without accents from the tokenizer: "Kármán–Tsien")
void Reader::choices() {
    for (const InputSpec& in : proc.inputs) {
        if (in.type != "choice" || placed.contains(in.symbol)) continue;
        std::vector<const std::string*> named;
        for (const std::string& choice : in.choices)
            if (contains_run(qwords, label_words(choice))) named.push_back(&choice);
        if (named.size() == 1)
            place(in.symbol, InputValue::text(*named[0]));
        else if (named.size() > 1)
            c.doubts.push_back(fmt1("several values of {} are written", in.symbol));
    }
}

void Reader::assemble() {
    for (const InputSpec& in : proc.inputs) {
        auto it = placed.find(in.symbol);
        if (it != placed.end()) {
            c.inputs.push_back({in.symbol, std::move(it->second)});
            placed.erase(it);
        } else if (in.required) {
            c.needs.push_back(in.symbol);
        } else if (in.type != "choice" && in.symbol != circular_default) {
            // The words that the capability's other parts share say nothing of this
            // input ("atmosphere" of an entry), nor do those of its default
            // ("standard" of "default: standard temperature"), nor those of the
            // asked result ("lift-curve slope" beside a "section lift-curve slope" input).
            std::shared_ptr<const WordSet> beside;
            for (const std::string& w : content_words(in.meaning)) {
                if (is_list_noun(w) || !qset.contains(w) || !distinctive(w)) continue;
                if (std::find(asked.begin(), asked.end(), w) != asked.end()) continue;
                // "constant gravity", "uniform gravity": the default the capability assumes
                bool assumed_default = true;
                for (size_t k = 0; k < tokens.size(); ++k)
                    if (tokens[k].kind == TokenKind::Word && normalize_word(tokens[k].lower) == w)
                        assumed_default = assumed_default && k > 0 &&
                                          (tokens[k - 1].lower == "constant" || tokens[k - 1].lower == "uniform");
                if (assumed_default) continue;
                if (!beside) beside = words_beside_input(proc, in);
                if (!beside->contains(w)) {
                    c.doubts.push_back(
                        fmt2("the question mentions '{}' of the optional input {}, which is not read", w, in.symbol));
                    break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- wording checks

bool is_sentence_end(const Token& t);

// Results of one head noun that differ by what they are for ("speed for minimum
// drag", "speed for minimum power required", "best-range speed of a jet"): where
// the asked words name only what they share, a "for" phrase of the asking
// sentence that names one of them alone says which ("for best jet range, how fast
// to fly?"); one that names two leaves the question unread.
void Reader::sibling_named_for() {
    if (!c.target || written_symbol()) return;
    const OutputSpec* target = nullptr;
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *c.target) target = &o;
    if (!target) return;
    std::optional<std::string> head = last_head_word_normalized(without_parentheses(target->meaning));
    if (!head) return;
    std::vector<const OutputSpec*> siblings;
    for (const OutputSpec& o : proc.outputs) {
        if (o.kind != target->kind || last_head_word_normalized(without_parentheses(o.meaning)) != head) continue;
        bool variant = false;  // ("V_stall_kt" goes with V_stall)
        for (const OutputSpec& b : proc.outputs) variant = variant || (&b != &o && o.symbol.starts_with(b.symbol + "_"));
        if (!variant) siblings.push_back(&o);
    }
    if (siblings.size() < 2) return;
    // (words of degree are no thing a result is for: "best", "minimum")
    std::vector<WordSet> words(siblings.size());
    for (size_t i = 0; i < siblings.size(); ++i)
        for (const std::string& w : content_words(siblings[i]->meaning))
            for (const std::string& piece : split_at(w, '-'))
                if (std::string n = normalize_word(piece); !is_degree_word(n) && !is_stop_word(n)) words[i].insert(n);
    auto own_of = [&](const std::string& w) -> std::optional<size_t> {
        std::optional<size_t> only;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (words[i].contains(w)) {
                if (only) return std::nullopt;
                only = i;
            }
        return only;
    };
    // (the asked words name one of them already)
    for (const std::string& a : asked)
        if (own_of(a)) return;
    auto [af, at] = asked_phrase_span(tokens);
    if (af >= at || at > tokens.size()) return;
    size_t from = af, to = at;
    while (from > 0 && !is_sentence_end(tokens[from - 1])) --from;
    while (to < tokens.size() && !is_sentence_end(tokens[to])) ++to;
    std::vector<size_t> found;
    for (size_t k = from; k < to; ++k) {
        if (tokens[k].lower != "for" || (k >= af && k < at)) continue;
        // (an extreme after "for" says what the result is for: "for best range", "for
        // the minimum power"; "for a geometric altitude of 50 km" names no such thing)
        size_t first = k + 1;
        if (first < to && tokens[first].lower == "the") ++first;
        if (first >= to || !is_degree_word(normalize_word(tokens[first].lower))) continue;
        for (size_t m = first + 1; m < to && m <= first + 3 && tokens[m].kind == TokenKind::Word &&
                                   !is_connector_word(tokens[m].lower);
             ++m)
            for (const std::string& piece : split_at(tokens[m].lower, '-'))
                if (std::optional<size_t> i = own_of(normalize_word(piece));
                    i && std::find(found.begin(), found.end(), *i) == found.end())
                    found.push_back(*i);
    }
    if (found.size() == 1) c.target = siblings[found[0]]->symbol;
    else if (found.size() > 1)
        c.doubts.push_back(fmt2("the question names both the {} and the {}", without_parentheses(siblings[found[0]]->meaning),
                                without_parentheses(siblings[found[1]]->meaning)));
}

std::optional<std::string> asked_output_by_words_of(const Procedure& procedure, const std::vector<Token>& tokens,
                                                    const std::vector<std::string>& asked);

// "nozzle exit area ratio 2, reservoir 200 kPa, back pressure 150 kPa, Mach just
// before shock": the few words after the last comma that name one result of the
// capability whole ask for it, with a question mark or without.
std::optional<std::string> Reader::closing_words_result() const {
    if (tokens.empty()) return std::nullopt;
    size_t end = tokens.size();
    if (tokens[end - 1].raw == "." || tokens[end - 1].raw == "?") --end;
    size_t from = end;
    while (from > 0 && tokens[from - 1].kind == TokenKind::Word) --from;
    if (from == 0 || from == end || end - from > 6 || tokens[from - 1].raw != "," ||
        is_connector_word(tokens[from].lower))
        return std::nullopt;
    std::vector<std::string> words;
    bool quantity = false;  // (a quantity named, not a case: "..., vertical", "..., air, choked")
    for (size_t k = from; k < end; ++k)
        if (std::string w = normalize_word(without_apostrophes(tokens[k].lower)); !is_stop_word(w)) {
            quantity = quantity || names_quantity(w);
            words.push_back(w);
        }
    if (!quantity) return std::nullopt;
    std::optional<std::string> named = asked_output_by_words_of(proc, tokens, words);
    if (!named) return std::nullopt;
    for (const OutputSpec& o : proc.outputs) {
        if (o.symbol != *named) continue;
        std::shared_ptr<const WordSet> own = output_word_set(o);
        for (const std::string& w : words)
            if (!own->contains(w) && !in_group_of(*own, w)) return std::nullopt;
        return named;
    }
    return std::nullopt;
}

void Reader::asked_output_checks() {
    c.target = read_asked_output(proc, tokens, written_symbol());
    // (over the primary result that the opening words, a value's name, seemed to ask)
    if (c.target && *c.target == proc.primary)
        if (std::optional<std::string> closing = closing_words_result()) c.target = closing;
    const size_t doubts = c.doubts.size();
    sibling_named_for();
    if (c.doubts.size() > doubts) return;
    // the asked words are a name the capability is known by ("argument of perigee
    // drift"): its primary result
    if (!c.target && !proc.primary.empty() && asks_by_known_name(proc, tokens)) {
        c.target = proc.primary;
        // ... in the unit it is asked in ("in rad/s")
        if (std::optional<UnitReading> in = unit_asked_for_result_of_this()) {
            const OutputSpec* primary = nullptr;
            for (const OutputSpec& o : proc.outputs)
                if (o.symbol == proc.primary) primary = &o;
            for (const OutputSpec& o : proc.outputs) {
                if (!primary || !same_result(o, *primary)) continue;
                bool fits = false;
                if (o.kind != "number" && !o.kind.empty()) {
                    const QuantityKind* k = pack.find_kind(o.kind);
                    fits = k && k->dim == in->quantity.dim;
                } else if (std::optional<Quantity> own = number_result_unit(o)) {
                    fits = same_unit(*own, in->quantity);
                }
                if (fits) {
                    c.target = o.symbol;
                    if (o.kind == "number") break;  // (its own unit before the dimensioned one)
                }
            }
        }
    }
    if (!c.target) {
        c.doubts.push_back("the question does not name a result this capability gives");
        return;
    }
    // A result asked in a unit of another quantity ("the groundspeed in knots" of a
    // heading in degrees) is not the one asked, whatever its words.
    // Where one other result is measured in that unit's quantity and the question
    // writes the last word of its name ("flight time in hours" beside the range),
    // that result is the one asked.
    auto measured_in = [&](const OutputSpec& o, const Quantity& u) {
        if (o.kind != "number" && !o.kind.empty()) {
            const QuantityKind* k = pack.find_kind(o.kind);
            return k && k->dim == u.dim && !is_dimensionless(u.dim);
        }
        std::optional<Quantity> own = number_result_unit(o);
        return own && own->dim == u.dim && !is_dimensionless(u.dim);
    };
    const std::optional<UnitReading> asked_in = unit_asked_for_result_of_this();
    auto result_of_asked_unit = [&]() -> std::optional<std::string> {
        const std::optional<UnitReading>& asked = asked_in;
        if (!asked) return std::nullopt;
        // (written in the request, not as a stated value's name: "burn time 30 s")
        WordSet written;
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = v; k < e && k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word) continue;
            bool label = false;
            for (size_t m = k + 1; m < tokens.size() && m <= k + 2; ++m)
                label = label || tokens[m].kind == TokenKind::Number || tokens[m].raw == "=";
            if (!label) written.insert(normalize_word(without_apostrophes(tokens[k].lower)));
        }
        std::vector<const OutputSpec*> found;
        for (const OutputSpec& o : proc.outputs) {
            if (o.symbol == *c.target || !measured_in(o, asked->quantity)) continue;
            std::optional<std::string> last = last_head_word_normalized(without_parentheses(o.meaning));
            if (last && written.contains(*last)) found.push_back(&o);
        }
        // (a result in other units goes with the result it extends: the one in the asked unit)
        std::vector<const OutputSpec*> bases;
        for (const OutputSpec* o : found) {
            bool variant = false;
            for (const OutputSpec* b : found)
                variant = variant || (b != o && o->symbol.starts_with(b->symbol + "_"));
            if (!variant) bases.push_back(o);
        }
        if (bases.size() != 1) return std::nullopt;
        for (const OutputSpec* o : found)
            if (o != bases[0] && o->kind == "number")
                if (std::optional<Quantity> own = number_result_unit(*o))
                    if (same_unit(*own, asked->quantity)) return o->symbol;
        return bases[0]->symbol;
    };
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *c.target && !result_in_asked_unit(o, asked_in)) {
            if (std::optional<std::string> other = result_of_asked_unit()) {
                c.target = *other;
                break;
            }
            c.doubts.push_back(fmt2("the question asks for its result in {}, which is no unit of the {}",
                                    asked_in->unit, without_parentheses(o.meaning)));
            return;
        }
    // An asked word that, of this capability, only an input has, while a result of a
    // capability of the same topic has it ("the perigee drift": the perigee's rotation,
    // not the node's drift of a capability that reads a perigee height), asks for that result.
    // (only where the result's own word that takes its place is unsaid: "node")
    for (const OutputSpec& o : proc.outputs) {
        if (o.symbol != *c.target) continue;
        std::shared_ptr<const WordSet> own = output_word_set(o);
        bool unsaid = false;
        // (a word is said by its stem too: "orbital" by "circular orbit speed")
        auto stem_said = [&](const std::string& w) {
            for (const std::string& q : qset)
                if (code_point_count(q) >= 5 && w.size() > q.size() && w.starts_with(q)) return true;
            return false;
        };
        for (const std::string& w : *modifier_words(o.meaning))
            unsaid = unsaid || (!qset.contains(w) && !qsame.contains(w) && !stem_said(w));
        if (!unsaid || asked_names_capability(proc, asked)) break;  // ("circular orbit": the capability itself)
        for (const std::string& w : asked) {
            // (the capability's name may hold the input's word: "from the deflection angle")
            if (code_point_count(w) < 3 || own->contains(w) || in_group_of(*own, w)) continue;
            for (const InputSpec& in : proc.inputs) {
                std::vector<std::string> words = content_words(in.meaning);
                if (std::find(words.begin(), words.end(), w) == words.end()) continue;
                for (const Procedure& kin : pack.procedures) {
                    if (kin.key == proc.key || kin.topic != proc.topic) continue;
                    for (const OutputSpec& theirs : kin.outputs)
                        if (output_word_set(theirs)->contains(w)) {
                            c.doubts.push_back(fmt2("the asked '{}' is a word of a result of {}, not of this one", w,
                                                    kin.name));
                            return;
                        }
                }
                break;
            }
        }
    }
    // A word of the asked phrase that makes a thing of the capability another case it
    // does not model ("the angle of the reflected shock", "a swept wing") asks of that.
    {
        size_t v = 0, e = tokens.size();  // (anywhere: "swept wing, ...: lift coefficient?")
        std::shared_ptr<const WordSet> own = procedure_words(proc, true);
        std::vector<std::string> name = content_words(proc.name);
        for (size_t k = v; k + 1 < e && k + 1 < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || tokens[k + 1].kind != TokenKind::Word) continue;
            std::string w = normalize_word(without_apostrophes(tokens[k].lower));
            std::string next = normalize_word(tokens[k + 1].lower);
            static constexpr std::string_view kOtherCases[] = {"reflected", "detached", "refracted",    "curved",
                                                              "swept",     "tapered",  "twisted",      "conical",
                                                              "axisymmetric", "coaxial", "ducted", "tandem"};
            if (std::find(std::begin(kOtherCases), std::end(kOtherCases), w) == std::end(kOtherCases) ||
                own->contains(w))
                continue;
            if (std::find(name.begin(), name.end(), next) == name.end()) continue;
            c.doubts.push_back(fmt2("the question asks of a {} {}, which this capability does not model", tokens[k].lower,
                                    tokens[k + 1].lower));
            return;
        }
    }
    // An extreme asked ("the steepest climb angle") of a result that is none, of a
    // capability named for the extreme of another quantity ("maximum rate of climb"),
    // is not given where a kin capability is named for the asked one ("Steepest climb
    // angle of a jet").
    {
        auto extreme = [](const std::string& w) { return is_degree_word(w); };
        std::optional<std::string> asked_extreme;
        for (const std::string& w : asked)
            if (extreme(w)) asked_extreme = w;
        bool named_extreme = false;
        for (const std::string& w : content_words(proc.name)) named_extreme = named_extreme || extreme(w);
        if (asked_extreme && named_extreme) {
            bool result_extreme = false;
            for (const OutputSpec& o : proc.outputs)
                if (o.symbol == *c.target || c.target->starts_with(o.symbol + "_"))
                    for (const std::string& w : content_words(o.meaning)) result_extreme = result_extreme || extreme(w);
            bool kin_named = false;
            for (const Procedure& kin : pack.procedures) {
                if (kin.key == proc.key || kin.topic != proc.topic) continue;
                std::vector<std::string> words = content_words(kin.name);
                bool all = true;
                for (const std::string& w : asked) all = all && std::find(words.begin(), words.end(), w) != words.end();
                kin_named = kin_named || all;
            }
            if (!result_extreme && kin_named) {
                c.doubts.push_back(fmt1("the question asks for a {} value, which this result is not", *asked_extreme));
                return;
            }
        }
        // ... nor where the question flies "for" or "at" the extreme a kin capability is
        // named for ("flying for max climb angle: ... what rate of climb") and this
        // capability's name, of another extreme, lacks its words.
        if (named_extreme) {
            WordSet own;
            add_all(own, content_words(proc.name));
            for (size_t k = 0; k + 1 < tokens.size(); ++k) {
                if (tokens[k].lower != "for" && tokens[k].lower != "at") continue;
                size_t m = k + 1;
                if (tokens[m].lower == "the") ++m;
                // (the words, a hyphen's pieces each, and the rate of climb by its initials:
                // "at the max-ROC speed")
                std::vector<std::string> words;
                for (; m < tokens.size() && words.size() < 5 && tokens[m].kind == TokenKind::Word &&
                       !is_connector_word(tokens[m].lower);
                     ++m)
                    for (const std::string& piece : split_at(tokens[m].lower, '-')) {
                        if (piece == "roc" || piece == "rc") {
                            words.push_back("rate");
                            words.push_back("climb");
                        } else {
                            words.push_back(normalize_word(piece));
                        }
                    }
                if (words.empty() || !extreme(words.front())) continue;
                // (less the speed or the point it is flown at: "the max-ROC speed" is the max ROC's)
                std::vector<std::string> quantity;
                for (size_t q = 1; q < words.size() && quantity.size() < 3; ++q)
                    if (words[q] != "speed" && words[q] != "airspeed" && words[q] != "condition" && words[q] != "point")
                        quantity.push_back(words[q]);
                if (quantity.empty() || std::all_of(quantity.begin(), quantity.end(), [&](const std::string& w) {
                        return own.contains(w);
                    }))
                    continue;
                for (const Procedure& kin : pack.procedures) {
                    if (kin.key == proc.key || kin.topic != proc.topic) continue;
                    std::vector<std::string> words = content_words(kin.name);
                    bool all = std::any_of(words.begin(), words.end(), extreme);
                    for (const std::string& w : quantity)
                        all = all && std::find(words.begin(), words.end(), w) != words.end();
                    if (all) {
                        c.doubts.push_back(fmt1("the question flies at the extreme that {} is named for", kin.name));
                        return;
                    }
                }
            }
        }
    }
    // A result that holds where its meaning says ("speed at peak deceleration") is
    // not the one asked where the question says otherwise ("its speed at that altitude").
    if (size_t at = asked_phrase_span(tokens).second; at < tokens.size() && tokens[at].lower == "at") {
        WordSet where;
        size_t k = at + 1;
        while (k < tokens.size() && (tokens[k].lower == "that" || tokens[k].lower == "this" || tokens[k].lower == "the" ||
                                     tokens[k].lower == "its" || tokens[k].lower == "a" || tokens[k].lower == "an"))
            ++k;
        for (; k < tokens.size() && tokens[k].kind == TokenKind::Word && !is_connector_word(tokens[k].lower); ++k)
            if (!is_stop_word(normalize_word(tokens[k].lower))) add_all(where, content_words(tokens[k].lower));
        bool value = k < tokens.size() && tokens[k].kind == TokenKind::Number;
        for (const OutputSpec& o : proc.outputs) {
            if (o.symbol != *c.target || value || where.empty()) continue;
            std::string meaning = without_parentheses(o.meaning);
            size_t own = meaning.find(" at ");
            // ("at that speed": the point the capability itself is about)
            if (own == std::string::npos || meaning.compare(own + 4, 5, "that ") == 0 ||
                meaning.compare(own + 4, 5, "this ") == 0)
                continue;
            WordSet there;  // (a result named by its symbol: "at M_cr", the critical Mach number)
            for (const std::string& w : split_at(meaning.substr(own + 4), ' ')) {
                add_all(there, content_words(w));
                for (const OutputSpec& named : proc.outputs)
                    if (named.symbol == w) add_all(there, content_words(named.meaning));
            }
            bool shared = false;
            for (const std::string& w : where) shared = shared || there.contains(w) || in_group_of(there, w);
            if (!shared) {
                c.doubts.push_back(fmt1("the question asks for the {}, elsewhere", meaning));
                return;
            }
        }
    }
    // A number of the asked result's own name is no stated value ("how long does one
    // full 360° circle take" of the time for a 360-degree turn).
    if (c.unread > 0) {
        std::string name;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) name = text_lower(o.symbol) + " " + text_lower(o.meaning);
        for (char& ch : name)
            if (ch == '_' || ch == '-') ch = ' ';
        std::vector<std::string> pieces = split_at(name, ' ');
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = v; k < e && k < tokens.size() && c.unread > 0; ++k) {
            if (tokens[k].kind != TokenKind::Number || used[k]) continue;
            const std::string& raw = tokens[k].raw;
            if (std::find(pieces.begin(), pieces.end(), raw) == pieces.end()) continue;
            for (auto it = c.unplaced.begin(); it != c.unplaced.end(); ++it) {
                if (!it->starts_with(raw) || (it->size() > raw.size() && (std::isdigit(static_cast<unsigned char>((*it)[raw.size()])) || (*it)[raw.size()] == '.')))
                    continue;
                c.unplaced.erase(it);
                c.unread -= 1;
                break;
            }
        }
    }
    // A word before the result's name that the question does not write
    // matters only when it tells the result from another quantity of the
    // capability with the same name ("stagnation pressure ratio" beside a
    // "static pressure ratio"); "the ideal one" of a single exhaust speed does not.
    auto told_apart = [&](const std::string& symbol, const std::vector<std::string>& head, const std::string& w) {
        auto other = [&](std::string_view meaning) {
            std::vector<std::string> oh = meaning_head_words(meaning);
            return !oh.empty() && oh.back() == head.back() && std::find(oh.begin(), oh.end(), w) == oh.end();
        };
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol != symbol && !o.symbol.starts_with(symbol + "_") && !symbol.starts_with(o.symbol + "_") &&
                other(o.meaning))
                return true;
        // (an input is told apart, too, by another word of the result that the asked
        // words name it by, where the input has not: a "deflection angle" is no "shock
        // wave angle"; not a word of another quantity asked, "lift coefficient")
        auto has_asked = [&](const std::string& word) {
            return std::find(asked.begin(), asked.end(), normalize_word(word)) != asked.end();
        };
        auto tells = [&](std::string_view meaning) {
            std::vector<std::string> oh = meaning_head_words(meaning);
            for (size_t h = 0; h + 1 < head.size(); ++h)
                if (head[h] != w && has_asked(head[h]) && std::find(oh.begin(), oh.end(), head[h]) == oh.end() &&
                    (has_asked(head.back()) || asked.back() == normalize_word(head[h])))
                    return true;
            return false;
        };
        for (const InputSpec& in : proc.inputs)
            if (other(in.meaning) && !tells(in.meaning)) return true;
        return false;
    };
    auto airfoil_named = [&] {
        for (const Token& t : tokens)
            for (const std::string& piece : split_at(t.lower, '-'))
                if (piece == "airfoil" || piece == "aerofoil" || piece == "airfoils" || piece == "naca") return true;
        return false;
    };
    std::optional<bool> named;  // the primary result, by the capability's name, or the result by its symbol
    auto by_name = [&] {
        if (!named) {
            named = asked_names_capability(proc, asked) || written_symbol().has_value();
            for (const std::string& w : asked) *named = *named || names_target_by_stem(w);
        }
        return *named;
    };
    for (const OutputSpec& o : proc.outputs) {
        if (o.symbol != *c.target) continue;
        const std::vector<Token>& mt = model_text_tokens(o.meaning);
        NounPhrase np = read_noun_phrase(mt, 0, mt.size());
        std::vector<std::string> head = meaning_head_words(o.meaning);
        // (a word in parentheses restates the name: "critical (sonic) pressure coefficient")
        WordSet noted;
        {
            std::string inner;
            int depth = 0;
            for (char ch : o.meaning) {
                if (ch == ')') --depth;
                if (depth > 0) inner += ch;
                if (ch == '(') {
                    ++depth;
                    inner += ' ';
                }
            }
            add_all(noted, content_words(inner));
        }
        for (size_t h = 0; h + 1 < np.head.size(); ++h) {
            for (const std::string& piece : split_at(np.head[h], '-')) {
                std::string w = normalize_word(piece);
                if (noted.contains(w)) continue;
                // (a weight beside a mass of the same name, told by the values' units: "W0 = 600 kN")
                if (w == "weight" || w == "mass") {
                    std::vector<size_t> pair;
                    for (size_t k = 0; k < proc.outputs.size(); ++k) {
                        std::vector<std::string> oh = meaning_head_words(proc.outputs[k].meaning);
                        if (!oh.empty() && oh.back() == head.back()) pair.push_back(k);
                    }
                    std::optional<size_t> as_written = weight_or_mass_as_written(proc, tokens, pair, asked);
                    if (as_written && proc.outputs[*as_written].symbol == o.symbol) continue;
                }
                // (an airfoil's own result is its section's: "the lift coefficient of a NACA 2412")
                if (w == "section" && airfoil_named()) continue;
                // (an apogee is the greatest height: "maximum height", "peak altitude")
                if ((w == "apogee" || w == "apex") &&
                    std::any_of(qwords.begin(), qwords.end(), [](const std::string& q) {
                        return q == "maximum" || q == "max" || q == "peak" || q == "highest" || q == "greatest";
                    }))
                    continue;
                if (code_point_count(w) >= 3 && !is_stop_word(w) && !is_list_noun(w) && !qset.contains(w) &&
                    !qsame.contains(w) &&
                    told_apart(o.symbol, head, w) && !by_name() && !named_elsewhere_with(o, w)) {
                    c.doubts.push_back(fmt1("the result is the '{}' one, which the question does not say", w));
                    return;
                }
            }
        }
        // "speed at peak deceleration": a quantity at the moment another one is
        // greatest, which a question that says no such moment does not ask for
        // ("what's the velocity?" of an entry at no altitude given)
        std::string meaning = text_lower(o.meaning);
        for (std::string_view extreme : {"peak", "maximum", "minimum"})
            if (meaning.find(" at " + std::string(extreme) + " ") != std::string::npos &&
                !qset.contains(normalize_word(extreme)) && !by_name()) {
                c.doubts.push_back(fmt1("the result is the '{}' one, which the question does not say", extreme));
                return;
            }
        return;
    }
}

// A ratio input read from a question that names only ratios of other
// quantities ("the temperature ratio across a normal shock is 1.69" is no
// pressure ratio): the reading is not complete.
void Reader::ratio_words() {
    static constexpr std::string_view kOther[] = {"temperature", "density", "pitot", "area", "mass",
                                                  "velocity",    "speed",   "weight", "energy"};
    for (const NamedInput& given : c.inputs) {
        const InputSpec* in = nullptr;
        for (const InputSpec& x : proc.inputs)
            if (x.symbol == given.name) in = &x;
        if (!in) continue;
        std::vector<std::string> own = content_words(in->meaning);
        // only a ratio of a named quantity ("static pressure ratio"), not "ratio of specific heats"
        auto at = std::find(own.begin(), own.end(), "ratio");
        if (at == own.end() || at == own.begin()) continue;
        const std::string& of = *(at - 1);
        if (of != "pressure" && std::find(std::begin(kOther), std::end(kOther), of) == std::end(kOther)) continue;
        bool matching = false;
        std::string other;
        // (the ratio asked for is no ratio given: "p2/p1 = 10 ... what is the temperature ratio")
        std::pair<size_t, size_t> asked_span = asked_phrase_span(tokens);
        for (size_t i = 1; i < tokens.size(); ++i) {
            if (tokens[i].kind != TokenKind::Word || normalize_word(tokens[i].lower) != "ratio") continue;
            if (i >= asked_span.first && i < asked_span.second) continue;
            for (size_t k = i - 1, n = 0; n < 2 && tokens[k].kind == TokenKind::Word; --k, ++n) {
                for (const std::string& w : content_words(tokens[k].lower)) {
                    if (std::find(own.begin(), own.end(), w) != own.end()) matching = true;
                    else if (std::find(std::begin(kOther), std::end(kOther), w) != std::end(kOther)) other = w;
                }
                if (k == 0) break;
            }
        }
        if (!matching && !other.empty())
            c.doubts.push_back(fmt1("the question gives a {} ratio, which is not ", other) + in->meaning);
    }
}

namespace {
std::string without_hyphens(std::string_view w) {
    std::string out;
    for (char ch : w)
        if (ch != '-') out += ch;
    return out;
}
}  // namespace

// A value whose own words name, past the input's, the input of a kin capability
// of the same kind ("shock angle 25 deg" of a capability that takes the deflection
// angle, beside the one that takes the shock wave angle) is that input's, not this one's.
// A value written right after words that name the asked result, and nothing
// else, with nothing between ("normal shock upstream mach 1.5 static pressure
// ratio" of the Mach number from a pressure ratio), states that result, in a unit
// it may have: the question gives what this reading would compute.
void Reader::asked_result_stated() {
    if (!c.complete()) return;
    const OutputSpec* target = target_output();
    if (!target) return;
    std::shared_ptr<const WordSet> result_words = output_word_set(*target);
    for (const auto& [symbol, span] : spans) {
        const InputSpec* in = input_spec(symbol);
        if (!in) continue;
        std::optional<size_t> at = value_number(span);
        if (!at || *at == 0) continue;
        const size_t number = *at;
        // the words right before it: all the result's, one at least not the input's own
        std::shared_ptr<const WordSet> own = own_input_words(*in);
        // (an input's symbol is its own name: "h_cg 0.28")
        const std::string& own_symbol = lower_symbols[static_cast<size_t>(in - proc.inputs.data())];
        auto owns = [&](const std::string& w, const Token& t) {
            return own->contains(w) || in_group_of(*own, w) || t.lower == own_symbol;
        };
        // (or in parentheses right before it: "indicates (calibrated) 110 knots")
        size_t named = 0, others = 0, end = number;
        if (end > 0 && tokens[end - 1].raw == ")") --end;
        size_t k = end;
        for (; k > 0 && end - k < 3 && tokens[k - 1].kind == TokenKind::Word; --k) {
            std::string w = normalize_word(without_apostrophes(tokens[k - 1].lower));
            if (is_stop_word(w) || is_connector_word(w) || !result_words->contains(w)) break;
            ++named;
            others += !owns(w, tokens[k - 1]);
        }
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), number);
        bool before = named > 0 && others > 0;
        if (before && end != number) {
            if (k == 0 || tokens[k - 1].raw != "(") before = false;
            else --k;
        }
        // (the word before them may make them the input's name: "downwash slope 0.42")
        if (before && k > 0 && tokens[k - 1].kind == TokenKind::Word) {
            std::vector<std::string> head = meaning_head_words(in->meaning);
            std::string w = normalize_word(without_apostrophes(tokens[k - 1].lower));
            if (std::find(head.begin(), head.end(), w) != head.end() || tokens[k - 1].lower == own_symbol) before = false;
        }
        // ... or the words right after it and its unit, whole: "for a 10% static margin"
        if (!before) {
            size_t from = number + 1 + (u ? u->count : 0), m = from;
            named = others = 0;
            for (; m < tokens.size() && m < from + 3 && tokens[m].kind == TokenKind::Word; ++m) {
                std::string w = normalize_word(without_apostrophes(tokens[m].lower));
                if (is_stop_word(w) || is_connector_word(w) || !result_words->contains(w)) break;
                ++named;
                others += !owns(w, tokens[m]);
            }
            // (not the asked words that close the question: "... eta_t=0.9 static margin?")
            auto [af, at] = asked_phrase_span(tokens);
            bool whole = m < tokens.size() && tokens[m].raw != "?" && !is_sentence_end(tokens[m]) &&
                         (tokens[m].kind != TokenKind::Word || is_connector_word(tokens[m].lower) ||
                          is_stop_word(normalize_word(tokens[m].lower))) &&
                         (at <= from || af >= m);
            if (named < 2 || others == 0 || !whole) continue;
        }
        bool fits = false;
        if (u) {
            fits = result_in_asked_unit(*target, u);
        } else if (target->kind == "number" || target->kind.empty()) {
            std::optional<Quantity> q = number_result_unit(*target);
            fits = q && is_dimensionless(q->dim);
        } else if (const Dimension* d = dimension_of(target->kind)) {
            fits = is_dimensionless(*d);
        }
        if (!fits) continue;
        c.doubts.push_back(fmt2("the question gives the {} ({}), which this capability computes",
                                without_parentheses(target->meaning), tokens[number].raw));
        return;
    }
}

// A value whose words call it a change of something ("the cabin differential
// is 8 psi", "a temperature deviation of 10 C") is not an input that is no such
// change: the question gives a difference where the capability reads the value.
void Reader::differences_of_inputs() {
    static constexpr std::array<std::string_view, 16> kChanges = {
            "differential", "difference", "deviation", "change", "delta", "increment", "increase", "decrease",
            "drop",         "rise",       "gain",      "loss",   "lost",  "excess",    "offset",   "variation"};
    auto change = [](std::string_view w) { return std::find(kChanges.begin(), kChanges.end(), w) != kChanges.end(); };
    for (const auto& [symbol, span] : spans) {
        const InputSpec* in = input_spec(symbol);
        if (!in) continue;
        bool own_change = false;
        for (const std::string& w : content_words(in->meaning)) own_change = own_change || change(w);
        if (own_change) continue;
        std::optional<size_t> at = value_number(span);
        if (!at) continue;
        const size_t number = *at;
        // the words right before it, over "of", "is", articles and "=" ...
        std::vector<size_t> said;
        for (size_t k = number, n = 0; k > 0 && n < 4; --k, ++n) {
            const Token& t = tokens[k - 1];
            if (t.raw == "=" || t.lower == "of" || t.lower == "is" || t.lower == "a" || t.lower == "an" ||
                t.lower == "the")
                continue;
            if (t.kind != TokenKind::Word || is_connector_word(t.lower)) break;
            said.push_back(k - 1);
        }
        // ... and the word right after its unit ("8 psi differential")
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), number);
        if (size_t after = number + 1 + (u ? u->count : 0);
            u && after < tokens.size() && tokens[after].kind == TokenKind::Word)
            said.push_back(after);
        // (the noun, not a verb of the change: "the static pressure rises ten times" is a factor)
        for (size_t k : said) {
            std::string w = normalize_word(without_apostrophes(tokens[k].lower));
            if (!change(w) || w != tokens[k].lower) continue;
            c.doubts.push_back(fmt2("the question gives a {} of the {}, not its value",
                                    tokens[k].lower, without_parentheses(in->meaning)));
            return;
        }
    }
}

void Reader::kin_value_words() {
    for (const auto& [symbol, span] : spans) {
        const InputSpec* in = input_spec(symbol);
        if (!in) continue;
        std::optional<size_t> at = value_number(span);
        if (!at) continue;
        const size_t number = *at;
        std::vector<std::string> own = content_words(in->meaning);
        std::optional<std::string> head = last_head_word_normalized(without_parentheses(in->meaning));
        if (!head) continue;
        // The word at k, right before the kind's own word at k + 1 ("shock angle"),
        // names a kin capability's input of that kind: that input's meaning.
        auto kin_input = [&](size_t k) -> std::optional<std::string> {
            if (k + 1 >= tokens.size() || tokens[k + 1].kind != TokenKind::Word ||
                normalize_word(tokens[k + 1].lower) != *head)
                return std::nullopt;
            std::vector<std::string> written = content_words(tokens[k].lower);
            // ("touch-down" as "touchdown")
            if (std::string joined = without_hyphens(tokens[k].lower); joined != tokens[k].lower)
                written.push_back(normalize_word(joined));
            for (const std::string& w : written) {
                if (code_point_count(w) < 4 || std::find(own.begin(), own.end(), w) != own.end()) continue;
                WordSet mine;
                add_all(mine, own);
                if (in_group_of(mine, w)) continue;
                // (a word of another of its inputs is the placing's own business: "apogee and perigee altitudes of ...")
                bool ours = false;
                for (const InputSpec& other : proc.inputs) {
                    std::vector<std::string> words = content_words(other.meaning);
                    ours = ours || (std::find(words.begin(), words.end(), w) != words.end() &&
                                    last_head_word_normalized(without_parentheses(other.meaning)) == head);
                }
                if (ours) continue;
                for (const Procedure& kin : pack.procedures) {
                    if (kin.key == proc.key || kin.topic != proc.topic) continue;
                    for (const InputSpec& theirs : kin.inputs) {
                        std::vector<std::string> words = content_words(theirs.meaning);
                        if (std::find(words.begin(), words.end(), w) == words.end() ||
                            last_head_word_normalized(without_parentheses(theirs.meaning)) != head)
                            continue;
                        return without_parentheses(theirs.meaning);
                    }
                }
            }
            return std::nullopt;
        };
        size_t k = number;
        while (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":" || tokens[k - 1].lower == "of" ||
                         tokens[k - 1].lower == "is"))
            --k;
        for (size_t n = 0; k > 0 && n < 3 && tokens[k - 1].kind == TokenKind::Word &&
                           !is_connector_word(tokens[k - 1].lower);
             --k, ++n)
            if (k < tokens.size())
                if (std::optional<std::string> theirs = kin_input(k - 1)) {
                    c.doubts.push_back(fmt2("the words before {} name the {}, not ", tokens[number].raw, *theirs) +
                                       without_parentheses(in->meaning));
                    return;
                }
        // ... or after it and its unit ("20,000 lbf of reverse thrust")
        size_t a = span.second;
        if (a < tokens.size() && tokens[a].lower == "of") ++a;
        for (size_t n = 0; a + 1 < tokens.size() && n < 3 && tokens[a].kind == TokenKind::Word &&
                           !is_connector_word(tokens[a].lower);
             ++a, ++n)
            if (std::optional<std::string> theirs = kin_input(a)) {
                c.doubts.push_back(fmt2("the words after {} name the {}, not ", tokens[number].raw, *theirs) +
                                   without_parentheses(in->meaning));
                return;
            }
    }
}

// The asked quantity's form against the result's: a count per time ("orbits
// per day") of a result that is none, a ratio of two sides of a result that is
// no ratio, or the ratio written the other way round from the result's symbol
// ("the static-to-stagnation pressure ratio" of p0/p, "the ratio of static to
// stagnation temperature" of T0/T): its inverse. None of them is an answer.
void Reader::asked_rate_and_ratio() {
    if (!c.target) return;
    std::vector<std::string> pieces = split_at(*c.target, '_');
    if (pieces.size() != 2) pieces = {*c.target, *c.target};  // (no ratio: its order is not read)
    // the side of the flow each piece of the symbol is at
    auto piece_side = [](const std::string& piece) -> std::string_view {
        if (piece.ends_with("star")) return "sonic";
        if (piece.empty()) return "";
        if (piece.back() == '0') return "stagnation";
        if (piece.back() == '1') return "upstream";
        if (piece.back() == '2') return "downstream";
        return "static";
    };
    auto word_side = [](std::string_view raw) -> std::string_view {
        std::string w = normalize_word(raw);
        if (w == "static") return "static";
        if (w == "sonic" || w == "critical") return "sonic";
        if (same_quantity_words(w, "stagnation")) return "stagnation";
        if (same_quantity_words(w, "upstream")) return "upstream";
        if (same_quantity_words(w, "downstream")) return "downstream";
        return "";
    };
    auto [v, e] = find_request_clause(tokens);
    // "how many orbits per day": a count per time asked, which a result whose
    // meaning and symbol name no such time (an orbital speed) is not
    static constexpr std::string_view kTimes[] = {"day", "hour", "minute", "second", "year", "week", "month"};
    for (size_t i = v; i + 1 < e && i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Number) break;  // (the asked phrase comes before the values)
        if (tokens[i].lower != "per" || i == v || tokens[i - 1].kind != TokenKind::Word) continue;
        if (i >= 2 && tokens[i - 2].lower == "in") break;  // "in degrees per second": the unit asked
        std::string time = normalize_word(tokens[i + 1].lower);
        if (std::find(std::begin(kTimes), std::end(kTimes), time) == std::end(kTimes)) break;
        bool named = text_lower(*c.target).find(time.substr(0, 3)) != std::string::npos;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) {
                for (const std::string& w : content_words(o.meaning)) named = named || w == time;
                // an amount per time of a result named a flow or a rate ("how much propellant
                // per second" of a mass flow rate, "how much does it climb per minute" of a
                // rate of climb), not a count of motions ("orbits per day" of a speed)
                std::string before = normalize_word(tokens[i - 1].lower);
                bool counted = before == "orbit" || before == "time" || before == "turn" || before == "cycle" ||
                               std::find(std::begin(kRepeatedMotions), std::end(kRepeatedMotions), before) !=
                                       std::end(kRepeatedMotions);
                bool rate = false;
                for (const std::string& w : content_words(o.meaning)) rate = rate || w == "rate" || w == "flow";
                const Dimension* d = o.kind.empty() || o.kind == "number" ? nullptr : dimension_of(o.kind);
                if (!counted && rate && d && d->exp[kDimS].num < 0) named = true;
            }
        if (!named) {
            c.doubts.push_back(fmt2("the question asks for a number per {}, which {} is not", time, *c.target));
            return;
        }
        break;
    }
    // "downstream to upstream pressure ratio", "static-to-total ratio": a ratio of
    // two sides asked, which a result that is no ratio (M2) does not give
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::vector<std::string> parts = split_at(tokens[i].lower, '-');
        auto plain = [](std::string_view w) { return code_point_count(w) >= 2 && !is_stop_word(w); };
        size_t after = 0;
        if (parts.size() == 3 && parts[1] == "to" && plain(parts[0]) && plain(parts[2]))
            after = i + 1;
        else if (i + 2 < e && tokens[i + 1].lower == "to" && plain(tokens[i].lower) &&
                 tokens[i + 2].kind == TokenKind::Word && plain(tokens[i + 2].lower))
            after = i + 3;
        if (after == 0) continue;
        bool ratio_asked = false;
        for (size_t k = after; k < e && k < after + 3 && tokens[k].kind == TokenKind::Word; ++k) {
            if (normalize_word(tokens[k].lower) != "ratio") continue;
            // (not the name of a value: "a lift-to-drag ratio of 12", "lift-to-drag ratio 15")
            size_t n = k + 1;
            while (n < tokens.size() && n <= k + 2 &&
                   (tokens[n].lower == "of" || tokens[n].lower == "is" || tokens[n].raw == "=" || tokens[n].raw == ":"))
                ++n;
            ratio_asked = !(n < tokens.size() && tokens[n].kind == TokenKind::Number);
        }
        if (!ratio_asked) continue;
        // (a ratio by its name's head, "maximum lift-to-drag ratio", or by its symbol, "T0/T0*";
        // not a coefficient "for max sqrt(CL)/CD")
        bool ratio_result = !words_a_ratio_symbol_spells(*c.target).empty();
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) {
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head)
                    ratio_result = ratio_result || normalize_word(w) == "ratio" || w.ends_with("-ratio");
                ratio_result = ratio_result || (mt.size() >= 3 && mt[1].raw == "/" && !mt[1].space_before);
            }
        if (!ratio_result) {
            c.doubts.push_back(fmt1("the question asks for a ratio, which {} is not", *c.target));
            return;
        }
        break;
    }
    // "the drag-to-lift ratio" of a "maximum lift-to-drag ratio": the result's own
    // words written the other way round
    std::string meaning;
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *c.target) meaning = text_lower(o.meaning);
    for (size_t i = v; i < e && i < tokens.size() && !meaning.empty(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string a, b;
        std::vector<std::string> parts = split_at(tokens[i].lower, '-');
        if (parts.size() == 3 && parts[1] == "to") {
            a = parts[0];
            b = parts[2];
        } else if (i + 2 < e && tokens[i + 1].lower == "to" && tokens[i + 2].kind == TokenKind::Word &&
                   (i == v || tokens[i - 1].lower != "from")) {
            a = tokens[i].lower;
            b = tokens[i + 2].lower;
        }
        if (a.empty() || b.empty() || a == b) continue;
        auto writes = [&](const std::string& x, const std::string& y) {
            return meaning.find(x + "-to-" + y) != std::string::npos || meaning.find(x + " to " + y) != std::string::npos;
        };
        if (writes(b, a) && !writes(a, b)) {
            c.doubts.push_back(fmt1("the question asks for the ratio the other way round, the inverse of {}",
                                    *c.target));
            return;
        }
    }
    // "what is p01/p02", "T0*/T0": the result's symbol written upside down
    if (pieces[0] != pieces[1])
        for (size_t i = std::max<size_t>(v, 1); i + 1 < e && i + 1 < tokens.size(); ++i) {
            if (tokens[i].raw != "/" || tokens[i].space_before || tokens[i + 1].space_before) continue;
            size_t l = i - 1, r = i + 1;
            bool left_star = tokens[l].raw == "*" && l > 0 && !tokens[l].space_before;
            if (left_star) --l;
            if (tokens[l].kind != TokenKind::Word || tokens[r].kind != TokenKind::Word) continue;
            bool right_star = r + 1 < tokens.size() && tokens[r + 1].raw == "*" && !tokens[r + 1].space_before;
            size_t end = right_star ? r + 2 : r + 1;
            // (a ratio given a value is a stated input, not the asked one)
            if (end < tokens.size() && (tokens[end].raw == "=" || tokens[end].kind == TokenKind::Number)) continue;
            std::string a = text_lower(tokens[l].raw) + (left_star ? "star" : "");
            std::string b = text_lower(tokens[r].raw) + (right_star ? "star" : "");
            if (a == text_lower(pieces[1]) && b == text_lower(pieces[0])) {
                c.doubts.push_back(fmt1("the question asks for the ratio the other way round, the inverse of {}",
                                        *c.target));
                return;
            }
        }
    std::string_view top = piece_side(pieces[0]), bottom = piece_side(pieces[1]);
    if (top.empty() || bottom.empty() || top == bottom) return;
    auto inverse = [&](std::string_view a, std::string_view b) {
        return !word_side(a).empty() && word_side(a) == bottom && word_side(b) == top;
    };
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        bool from = i > 0 && tokens[i - 1].lower == "from";  // "from upstream to downstream" names no order
        std::vector<std::string> parts = split_at(tokens[i].lower, '-');
        bool reversed = parts.size() == 3 && parts[1] == "to" && inverse(parts[0], parts[2]);
        if (!reversed && !from && i + 2 < e && tokens[i + 1].lower == "to" && tokens[i + 2].kind == TokenKind::Word)
            reversed = inverse(tokens[i].lower, tokens[i + 2].lower);
        if (reversed) {
            c.doubts.push_back(fmt1("the question asks for the ratio the other way round, the inverse of {}",
                                    *c.target));
            return;
        }
    }
}

void Reader::unmentioned_words() {
    if (!document) return;
    // A word that says the opposite of the capability's own ("isothermal" flow of an
    // adiabatic one) names a case it does not model.
    static constexpr std::pair<std::string_view, std::string_view> kOpposites[] = {
        {"isothermal", "adiabatic"}, {"isothermal", "isentropic"}, {"viscous", "inviscid"},
        {"heating", "isentropic"}, {"heating", "adiabatic"}, {"heated", "isentropic"}, {"heated", "adiabatic"},
        // a wing of another planform than the elliptic one
        {"rectangular", "elliptic"}, {"tapered", "elliptic"}, {"trapezoidal", "elliptic"}, {"delta", "elliptic"},
        // a rotor moving along its disk, not along its axis
        {"edgewise", "axial"},
        // a turn in the vertical plane ("a pull-up into a loop"), not a level one
        {"loop", "level"}, {"looping", "level"}, {"pull-up", "level"}, {"pullup", "level"},
        // a smooth, isentropic compression, without the shock a capability's case is
        {"isentropic", "shock"},
        // friction, heat or a boundary layer in a flow taken as isentropic
        {"friction", "isentropic"}, {"heat", "isentropic"}, {"boundary", "isentropic"}};
    {
        std::shared_ptr<const WordSet> own = procedure_words(proc, true);
        for (const auto& [said, theirs] : kOpposites)
            if (qset.contains(said) && !own->contains(said) && own->contains(theirs)) {
                c.doubts.push_back(fmt2("the question says '{}', but this capability's case is {}", said, theirs));
                return;
            }
        // "the Reynolds number at which the boundary layer becomes turbulent": a state of
        // the flow the capability has no word for is one it does not model
        for (std::string_view state : {"turbulent", "laminar", "transition", "separation", "separated"})
            if (qset.contains(std::string(state)) && !own->contains(std::string(state))) {
                c.doubts.push_back(fmt1("the question asks of a {} flow, which this capability does not model",
                                        std::string(state)));
                return;
            }
        // "in ground effect", "with compressibility effects": an effect named by a word
        // the capability does not have is one it does not model
        if (!own->contains("effect"))
            for (size_t k = 0; k + 1 < tokens.size(); ++k) {
                const std::string& e = tokens[k + 1].lower;
                if ((e != "effect" && e != "effects") || tokens[k].kind != TokenKind::Word) continue;
                std::string w = normalize_word(without_apostrophes(tokens[k].lower));
                if (code_point_count(w) < 3 || is_stop_word(w) || is_connector_word(w) || own->contains(w) ||
                    in_group_of(*own, w))
                    continue;
                c.doubts.push_back(fmt2("the question says '{} {}', which this capability does not model", tokens[k].lower, e));
                return;
            }
        // "using the vortex panel method", "by blade element theory": a method whose
        // words the capability does not have is not the one it uses
        for (size_t i = 1; i < tokens.size(); ++i) {
            const std::string& m = tokens[i].lower;
            if (m != "method" && m != "methods" && m != "theory" && m != "scheme") continue;
            for (size_t k = i; k-- > 0 && i - k <= 3 && tokens[k].kind == TokenKind::Word;) {
                if (is_stop_word(tokens[k].lower) || is_connector_word(tokens[k].lower)) break;
                // (whose it is, "Prandtl's lifting-line theory"; a verb, "explaining momentum theory")
                if (tokens[k].lower.ends_with("'s") || tokens[k].lower.ends_with("s'") ||
                    (tokens[k].lower.size() > 5 && tokens[k].lower.ends_with("ing")))
                    break;
                for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-')) {
                    std::string w = normalize_word(piece);
                    static constexpr std::string_view kPlain[] = {
                        "simple", "simplified", "basic",  "classical", "classic", "standard", "ideal",   "linear",
                        "linearized", "linearised", "exact", "approximate", "usual", "same", "textbook",
                        "elementary", "given", "above", "following", "this", "that", "your", "our"};
                    if (code_point_count(w) < 3 || is_stop_word(w) || own->contains(w) || in_group_of(*own, w) ||
                        std::find(std::begin(kPlain), std::end(kPlain), w) != std::end(kPlain))
                        continue;
                    c.doubts.push_back(fmt2("the question asks for the '{} {}', which this capability does not use",
                                            tokens[k].lower, m));
                    return;
                }
            }
        }
    }
    // the unit the result is asked in, as the unit table reads it
    for (size_t k = 0; k + 1 < tokens.size(); ++k)
        if (tokens[k].lower == "in" && tokens[k + 1].kind == TokenKind::Word)
            if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k)) {
                asked_unit_start = k;
                asked_unit_end = k + 1 + u->count;
                // ... with the unit it is per ("in kg per square metre")
                if (asked_unit_end + 1 < tokens.size() && tokens[asked_unit_end].lower == "per")
                    if (std::optional<UnitReading> per = read_unit_after_number(tokens, tokens.size(), asked_unit_end))
                        asked_unit_end += 1 + per->count;
            }
    const char* pattern = kUnmentioned;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word || !is_capital_abbreviation(t.raw, true) || used[i]) continue;
        if (input_named(t) || is_vehicle_noun(t.lower) || flight_level(t)) continue;
        // the thing a capability is about, by its usual letters: a "CD nozzle"
        // (converging-diverging) of a nozzle's capability, "LOX/RP-1" of a propellant's
        if (names_own_thing(i)) continue;
        std::string w = normalize_word(t.lower);
        if (w == "isa" && uses_standard_atmosphere()) continue;
        if (sea_level_initials(w)) continue;  // "SL thrust"
        if (piece_of_own_symbol(w)) continue;  // "RAAN" of raan_rate
        if (symbol_with_extreme_after(i)) continue;  // "CL,max" of CLmax
        if (index.term_weights.contains(w) && !word_in_any_set(index, *document, w) &&
            !initials_of_name(t.lower)) {  // "SSO" of a sun-synchronous orbit
            c.doubts.push_back(fmt1(pattern, w));
            return;
        }
    }
    auto [v, e] = find_request_clause(tokens);
    std::vector<bool> written_unit = unit_or_symbol_signs(tokens);
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // the words read with a value: a ratio's "/" ("St/S = 0.2"), the place an
        // elevation is of; "500/40000 km" reads as two altitudes
        if (written_unit[i] || used[i] || i == apsides_join) continue;
        if (t.kind == TokenKind::Symbol) {
            if (t.raw == "/" && i + 1 < tokens.size() && i >= 1) {
                std::optional<std::string> ratio = ratio_symbol(i + 1);
                if (ratio && index.input_symbols.contains(*ratio)) continue;
                bool output = false;  // "p0/p" for the output p0_p
                for (const OutputSpec& o : proc.outputs)
                    output = output || (ratio && text_lower(o.symbol) == tokens[i - 1].lower + "_" + tokens[i + 1].lower);
                if (output) continue;
                // a result's symbol written joined ("A/A*", "As/At"), or a ratio that a
                // result's meaning writes ("√CL/CD" of "max sqrt(CL)/CD")
                size_t from = i - 1;
                while (from > 0 && !tokens[from].space_before && tokens[from - 1].kind != TokenKind::Number) --from;
                if (std::optional<WrittenSymbol> w = written_symbol_at(tokens, from, tokens.size()))
                    if (w->to > i && output_of_written(proc, tokens, *w)) continue;
                if (ratio && ratio_in_output_meaning(tokens[i - 1].lower, tokens[i + 1].lower)) continue;
            }
            // "a/c" is an aircraft
            if (t.raw == "/" && i >= 1 && i + 1 < tokens.size() && tokens[i - 1].lower == "a" &&
                tokens[i + 1].lower == "c" && !tokens[i].space_before && !tokens[i + 1].space_before)
                continue;
            // "w/" is "with", "w/o" "without"
            if (t.raw == "/" && i >= 1 && tokens[i - 1].lower == "w" && !tokens[i].space_before &&
                (i == 1 || tokens[i - 1].space_before) &&
                (i + 1 >= tokens.size() || tokens[i + 1].space_before || tokens[i + 1].lower == "o"))
                continue;
            // "LOX/kerosene", "LOX/LH2": a pair of propellants
            if (t.raw == "/" && i >= 1 && tokens[i - 1].kind == TokenKind::Word && names_own_thing(i - 1)) continue;
            // "5.9 /rad": a slope per angle written apart from its number
            if (t.raw == "/" && i >= 1 && i + 1 < tokens.size() && tokens[i - 1].kind == TokenKind::Number) {
                std::string after = normalize_word(tokens[i + 1].lower);
                if (after == "rad" || after == "radian" || after == "deg" || after == "degree") continue;
            }
            // "tail area / wing area", "lift/drag": a ratio of two of the capability's own quantities
            if (t.raw == "/" && i >= 1 && i + 1 < tokens.size() && tokens[i - 1].kind == TokenKind::Word &&
                tokens[i + 1].kind == TokenKind::Word) {
                auto own = [&](const Token& x) {
                    std::string w = normalize_word(without_apostrophes(x.lower));
                    return code_point_count(w) >= 3 && !is_stop_word(w) &&
                           (word_in_any_set(index, *document, w) || procedure_words(proc, true)->contains(w));
                };
                if (own(tokens[i - 1]) && own(tokens[i + 1])) continue;
            }
            // "TAT - SAT": a minus standing apart between two abbreviations
            bool minus = t.raw == "-" && t.space_before && i >= 1 && i + 1 < tokens.size() &&
                         tokens[i + 1].space_before && tokens[i - 1].kind == TokenKind::Word &&
                         tokens[i + 1].kind == TokenKind::Word && is_capital_abbreviation(tokens[i - 1].raw, false) &&
                         is_capital_abbreviation(tokens[i + 1].raw, false);
            if (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|" || minus) {
                c.doubts.push_back(fmt1(pattern, t.raw));
                return;
            }
            continue;
        }
        if (t.kind != TokenKind::Word) continue;
        bool abbreviation = is_capital_abbreviation(t.raw, false);
        for (const std::string& raw_piece : split_at(t.lower, '-')) {
            std::string w = normalize_word(without_apostrophes(raw_piece));
            if (is_stop_word(w) || code_point_count(w) < 2) continue;
            if ((sea_level_read && (w == "sea" || w == "level")) || (vacuum_read && w == "vacuum")) continue;
            if (negated_assumption(i)) continue;  // "with no drag" of a drag-free model
            if (names_target_kind(w)) continue;    // "drag force" of a minimum drag
            // Ordinary words (verbs, the vehicle, the place) do not stop a
            // reading; a word that names a quantity this capability lacks does.
            if (is_vehicle_noun(w) || input_named(t) || flight_level(t)) continue;
            if (i < asked_unit_end && i > asked_unit_start) continue;  // "in kg per square metre"
            if (t.raw == "sat" || t.raw == "sats") continue;            // a satellite, not a static air temperature
            if (asked_as_part_of(i)) continue;                          // "as a fraction of the mean chord"
            if (abbreviation && names_own_thing(i)) continue;           // "a CD nozzle", "LOX/RP-1"
            if (w == "isa" && uses_standard_atmosphere()) continue;     // "at 2000 m ISA"
            if (abbreviation && sea_level_initials(w)) continue;        // "SL thrust"
            if (end_of_placed_weight(i, w)) continue;                   // "a gross weight of 2,300 lb"
            if (symbol_with_extreme_after(i)) continue;                 // "CL max 1.5", "CL,max = 1.5"
            if (w == "half" && half_angle(t.lower)) continue;           // a wedge's "half-angle" is its angle
            // "dry mass plus payload": the mass left at burnout, no sum asked for
            if ((w == "plus" || w == "payload") && dry_and_payload(i)) continue;
            if (flow_of_the_air(tokens, i)) continue;                   // "what Mach number is the flow"
            if (speed_regime(tokens, i, w)) continue;                   // "the Cp at low speed"
            // "70 kN total", "total thrust": a sum; "total" names a stagnation state
            // only of a pressure, a temperature or an enthalpy
            if (w == "total" && !stagnation_total(i)) continue;
            if (t.lower == "times" && i > 0 && tokens[i - 1].kind == TokenKind::Number &&
                used[i - 1])
                continue;  // "2 times the static pressure": the placed ratio's own word
            // ("launch into": the verb, not the state at launch of a "launch mass")
            if (w == "launch" && !launch_state(i)) continue;
            if (!(abbreviation || is_arithmetic_word(w) || names_quantity(w))) continue;
            // "upstream" of a result "just before the shock", "downstream" of one "just after" it
            if (c.target && (same_quantity_words(w, "upstream") || same_quantity_words(w, "downstream"))) {
                std::string_view side = same_quantity_words(w, "upstream") ? "before" : "after";
                bool said = false;
                for (const OutputSpec& o : proc.outputs)
                    if (o.symbol == *c.target)
                        for (const Token& m : model_text_tokens(o.meaning)) said = said || m.lower == side;
                if (said) continue;
            }
            // (nor a word the asked result's own words imply: "behind" of a far wake)
            auto of_target = [&] {
                for (const OutputSpec& o : proc.outputs)
                    if (c.target && o.symbol == *c.target) return output_word_set(o)->contains(w);
                return false;
            };
            if (!word_in_any_set(index, *document, w) && !group_word_in_document(w) &&
                !(abbreviation && initials_of_name(w)) && !piece_of_own_symbol(w) && !assumed(w) &&
                !spelled_target_words().contains(w) && !of_target()) {
                c.doubts.push_back(fmt1(pattern, w));
                return;
            }
        }
    }
}

// A count of revolutions or laps written in words ("a two-revolution transfer",
// "multiple revolutions") that no input of the capability takes.
void Reader::counted_motions() {
    static constexpr std::string_view kCounts[] = {"two",      "three",    "four", "five", "six",  "several",
                                                   "multiple", "multi",    "many", "ten",  "twice", "double",
                                                   "triple",   "numerous", "n"};
    auto in = [](const auto& list, std::string_view w) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (const InputSpec& input : proc.inputs)
        for (const std::string& w : content_words(input.meaning))
            if (in(kRepeatedMotions, w)) return;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::vector<std::string> pieces = split_at(tokens[i].lower, '-');
        bool counted = false;
        if (pieces.size() >= 2) {  // "two-revolution", "multi-rev", "2-rev" is a number before a word
            counted = in(kCounts, pieces[0]) && in(kRepeatedMotions, normalize_word(pieces[1]));
        } else if (in(kRepeatedMotions, normalize_word(tokens[i].lower))) {
            for (size_t k = i; k-- > 0 && i - k <= 2 && tokens[k].kind == TokenKind::Word;)
                counted = counted || in(kCounts, tokens[k].lower);
            // "2-rev", "3 revolutions" written with a number
            for (size_t k = i; k-- > 0 && i - k <= 2;)
                if (tokens[k].kind == TokenKind::Number && tokens[k].value > 1) counted = true;
        }
        if (counted) {
            c.doubts.push_back(fmt1("the question counts '{}', which this capability does not take", tokens[i].raw));
            return;
        }
    }
}

// A capability of the same topic whose name says what the question says and
// this one's words do not ("a propeller in forward flight" is no hover, "a
// turboprop" no jet), unless the question says this one's own words too. In
// the same field under another topic, only the proper names of its topic or
// name count ("Rayleigh flow" is no normal shock; "nozzle" is every rocket's).
void Reader::sibling_words() {
    if (proc.topic.empty()) return;
    struct Kin {
        const Procedure* procedure;
        std::optional<WordSet> names;  // the proper names, for a kin of another topic
    };
    // the capabilities of the same field, found once per capability
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const std::vector<Kin>>, TextHash, std::equal_to<>> seen;
    std::shared_ptr<const std::vector<Kin>> kin = remembered(seen, lock, std::to_string(reinterpret_cast<uintptr_t>(&pack)) + '\x1f' + proc.key, [&] {
        auto field = [](std::string_view topic) { return topic.substr(0, topic.find(" / ")); };
        // words written with a capital in the topic, or past the first word of the name
        auto proper = [](const Procedure& p) {
            WordSet names;
            auto add = [&](std::string_view text, bool skip_first) {
                std::vector<Token> t = tokenize(text);
                bool first = true;
                for (const Token& w : t) {
                    if (w.kind != TokenKind::Word) continue;
                    if (!(first && skip_first) && !w.raw.empty() && w.raw[0] >= 'A' && w.raw[0] <= 'Z')
                        for (const std::string& x : content_words(w.raw)) names.insert(x);
                    first = false;
                }
            };
            add(p.topic, false);
            add(p.name, true);
            return names;
        };
        auto list = std::make_shared<std::vector<Kin>>();
        for (const Procedure& other : pack.procedures) {
            if (other.key == proc.key || field(other.topic) != field(proc.topic)) continue;
            Kin k{&other, std::nullopt};
            if (other.topic != proc.topic) k.names = proper(other);
            list->push_back(std::move(k));
        }
        return std::shared_ptr<const std::vector<Kin>>(std::move(list));
    });
    std::shared_ptr<const WordSet> own;
    WordSet topic;
    for (const Kin& sibling : *kin) {
        const Procedure& other = *sibling.procedure;
        if (sibling.names && sibling.names->empty() && qkin.empty()) continue;
        if (!own) {
            own = procedure_words(proc, true);
            add_all(topic, content_words(proc.topic));  // the field of all its kin ("orbits")
        }
        std::optional<std::string> said, written;
        for (const std::string& w : content_words(other.name))
            if (!own->contains(w) && !topic.contains(w) && !is_generic_input_word(w) && qset.contains(w) && distinctive(w) &&
                w != "earth" && !is_connector_word(w) && w != "above" && w != "below" &&
                (!sibling.names || sibling.names->contains(w)))
                said = w, written.reset();
            // said in other words ("a convex corner" of an expansion fan), in any topic of the field
            else if (!own->contains(w) && qkin.contains(w))
                said = w, written = qkin.find(w)->second;
        if (!said) continue;
        // Staying aloft said in other words asks how long: a time this reading
        // gives ("how long does the glider stay in the air") is that, whatever
        // the other capability calls it.
        if (written && *said == "endurance" && c.target) {
            bool time = false;
            for (const OutputSpec& o : proc.outputs) time = time || (o.symbol == *c.target && o.kind == "time");
            if (time) continue;
        }
        // The vehicle a question is of ("a business jet") tells nothing against a
        // capability whose name is of no one kind of vehicle ("lift coefficient in level flight").
        if (!written && is_vehicle_noun(*said) && !names_a_vehicle(proc)) continue;
        std::shared_ptr<const WordSet> theirs = procedure_words(other, false);
        bool own_said = false;
        // (not a word of this one's name said of the other's thing: "the rotation of
        // the line of nodes" is no rotation of the line of apsides)
        auto of_theirs = [&](const std::string& w) {
            if (!written) return false;
            const std::string first = written->substr(0, written->find(' '));
            bool any = false, all = true;
            for (size_t k = 0; k < tokens.size(); ++k) {
                if (tokens[k].kind != TokenKind::Word || normalize_word(tokens[k].lower) != w) continue;
                any = true;
                bool of = false, theirs_after = false;
                for (size_t j = k + 1; j < tokens.size() && j <= k + 5 && tokens[j].kind == TokenKind::Word; ++j) {
                    if (tokens[j].lower == first) {
                        theirs_after = of;
                        break;
                    }
                    of = of || tokens[j].lower == "of";
                }
                all = all && theirs_after;
            }
            return any && all;
        };
        for (const std::string& w : content_words(proc.name))
            own_said = own_said || (!theirs->contains(w) && (qset.contains(w) || qkin.contains(w)) && !of_theirs(w));
        if (!own_said) {
            c.doubts.push_back(fmt2("the question says '{}', which is a word of {}", written ? *written : *said, other.name));
            return;
        }
    }
}

void Reader::rivals() {
    std::vector<std::string> keys;
    auto collect = [&](const TextPairs& sig) {
        auto it = index.input_signatures.find(sig);
        if (it == index.input_signatures.end()) return;
        for (const std::string& k : it->second)
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    };
    collect(sorted_text_pairs(proc.inputs, true));
    TextPairs full = sorted_text_pairs(proc.inputs, false);
    full.emplace_back("*", "all");
    collect(full);
    if (keys.size() < 2) return;
    WordSet d = description_words(proc.name);
    size_t examined = 0;
    for (const std::string& k : keys) {
        if (k == proc.key) continue;
        if (examined++ >= 64) break;
        const Procedure* other = find_procedure(pack.procedures, k);
        if (!other) continue;
        WordSet dp = description_words(other->name);
        std::vector<std::string> distinguishing;
        for (const std::string& w : d)
            if (!dp.contains(w)) distinguishing.push_back(w);
        if (distinguishing.empty()) continue;
        std::sort(distinguishing.begin(), distinguishing.end());
        bool said = false;
        for (const std::string& w : distinguishing)
            said = said || qset.contains(w) || qkin.contains(w) || question_stems().contains(word_stem(w));
        if (said && !qset.empty()) continue;
        // A value written against an input that the other capability lacks
        // ("M1 = 2.5", "an upstream Mach number of 3") already tells them apart.
        bool told = false;
        for (const NamedInput& in : c.inputs) {
            if (kind_placed.contains(in.name)) continue;
            bool shared = false;
            for (const InputSpec& o : other->inputs) shared = shared || o.symbol == in.name;
            told = told || !shared;
        }
        // So does an asked result that the other capability does not give, or one
        // asked by a symbol that none of the other's results has ("g at 250 km").
        if (!told && c.target && written_symbol() == c.target) {
            bool theirs = false;
            for (const OutputSpec& o : other->outputs) theirs = theirs || o.symbol == *c.target;
            told = !theirs;
        }
        // Nor is the other a rival when it is a case of this one that the question
        // does not name ("the orbital period at 600 km" is no sun-synchronous orbit's,
        // whose altitude is "of the circular orbit").
        if (!told && !(c.target && !gives_asked(*other)) && !unnamed_case_of_this(*other, d, dp)) {
            c.doubts.push_back(fmt2("the question does not say '{}', which tells this capability from {}",
                                    distinguishing[0], other->name));
            return;
        }
    }
}

void Reader::asked_phrase_checks() {
    auto [v, e] = find_request_clause(tokens);
    size_t skip = (v < tokens.size() && tokens[v].kind == TokenKind::Word && is_request_verb(tokens[v].lower)) ? 1 : 0;
    if (!read_asked_phrase(tokens).empty()) asked_np = read_noun_phrase(tokens, v + skip, e);
    const std::vector<std::string>& H = asked_np.head;
    const std::vector<std::string>& Q = asked_np.qualifiers;
    if (H.empty() && !(c.target && written_symbol() == c.target))
        c.doubts.push_back("the question does not say which quantity it asks for");
    WordSet P;
    for (const std::string& w : H) add_description_word(P, w);
    for (const std::string& w : Q) add_description_word(P, w);
    if (c.target) {
        const std::string& t = *c.target;
        WordSet T;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == t) add_all(T, content_words(o.meaning));
        T.insert(normalize_word(text_lower(t)));
        size_t shared = count_shared_words(P, T);
        c.reading_score = static_cast<float>(shared) + (t == proc.primary ? 1.5f : 0.0f);
        // the head of the asked phrase with its lead-in words ("total air temperature"),
        // not what it is "for" ("the Mach number for an area ratio")
        WordSet PH;
        for (const std::string& w : H) add_description_word(PH, w);
        std::pair<size_t, size_t> span = asked_phrase_span(tokens);
        for (size_t k = span.first; k < span.second && k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || is_connector_word(tokens[k].lower)) break;
            if (is_lead_in_word(tokens[k].lower) && !is_stop_word(tokens[k].lower))
                add_description_word(PH, tokens[k].lower);
        }
        // (an input that a stated value of the question holds is not what it asks:
        // "the total air temperature ... with an OAT of -55 °C")
        // (nor the letters of a result written as its symbol: "W/S" of the wing loading)
        bool by_symbol = written_symbol().has_value() &&
                         (*written_symbol() == t || t.starts_with(*written_symbol() + "_"));
        WordSet TS = T;  // (with the words of its symbol as the question writes it)
        for (const std::string& w : spelled_target_words()) TS.insert(w);
        for (const InputSpec& in : proc.inputs)
            if (!by_symbol && !kind_free_placed(in.symbol) &&
                count_shared_words(input_words(in), PH) > count_shared_words(PH, TS) &&
                !asked_names_capability(proc, asked)) {
                c.doubts.push_back(fmt1("the asked quantity is the input {}", in.symbol));
                break;
            }
        // (an asked phrase all of whose words are those of a stated value's input, and none
        // the result's, asks for what is given: "V=250 m/s h=11 km altitude?")
        if (!by_symbol && !PH.empty() && count_shared_words(PH, TS) == 0)
            for (const NamedInput& given : c.inputs)
                for (const InputSpec& in : proc.inputs) {
                    if (in.symbol != given.name) continue;
                    WordSet own = input_words(in);
                    bool all = true;
                    for (const std::string& w : PH) all = all && own.contains(w);
                    if (all) {
                        c.doubts.push_back(fmt1("the asked quantity is the input {}", in.symbol));
                        break;
                    }
                }
    }

    // Step 12: the asked words against the capability's words.
    WordSet V;
    add_all(V, content_words(proc.name));
    add_all(V, content_words(proc.topic));
    for (const std::string& k : proc.keywords) add_all(V, content_words(k));
    if (c.target) {
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) {
                add_all(V, content_words(o.meaning));
                add_symbol_pieces(V, o.symbol);
                V.insert(normalize_word(text_lower(o.symbol)));
                for (const std::string& w : *output_word_set(o)) V.insert(w);
                for (const std::string& w : spelled_target_words()) V.insert(w);
                // A label of the pack that the asked phrase writes and that names
                // the result's kind ("air density" for a density) is the result's wording.
                for (const auto& [phrase, label] : pack.labels) {
                    if (label.kind != o.kind) continue;
                    std::vector<std::string> lw = label_words(phrase);
                    if (contains_run(H, lw))
                        for (const std::string& w : lw) V.insert(normalize_word(w));
                }
                break;
            }
        // (a result in other units has the words of the result it extends: "period in
        // minutes" of the "orbital period")
        for (const OutputSpec& b : proc.outputs)
            if (c.target->starts_with(b.symbol + "_")) add_all(V, content_words(b.meaning));
    }
    // Words that name what the result's own words do: a node's "precession" is its
    // drift or regression; the "freestream" the flight or upstream flow.
    // (by the result's own words, not the capability's)
    WordSet own_words;
    if (c.target)
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) own_words = *output_word_set(o);
    auto counted_in = [&](const std::string& target, const std::string& w) {
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == target) {
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                for (size_t k = 0; k + 1 < mt.size(); ++k)
                    if (mt[k].lower == "in" && mt[k + 1].lower == w) return true;
            }
        return false;
    };
    auto said_otherwise = [&](const std::string& w) {
        if (w == "precession") return own_words.contains("drift") || own_words.contains("regression");
        if (w == "freestream") return own_words.contains("flight") || in_group_of(own_words, "upstream");
        // "static" before a pressure or temperature is the plain one ("the static pressure" of the atmosphere)
        if (w == "static")
            return !own_words.contains("stagnation") && !own_words.contains("total") && !own_words.contains("pitot");
        return false;
    };
    for (size_t h = 0; h < H.size(); ++h) {
        const std::string& word = H[h];
        std::string w = normalize_word(word);
        if (is_stop_word(w) || is_list_noun(w)) continue;
        if (h > 0 && h + 1 == H.size() && (is_generic_head(w) || names_target_kind(w))) continue;
        if (h + 1 < H.size() && said_otherwise(w)) continue;
        // The asked quantity is the last word of the phrase; a word before it
        // matters when it names a quantity ("Mach" in "Mach angle"), not when
        // it tells the case ("light airplane", "supersonic Mach number") ...
        // A word before it that no capability of the pack knows may name another
        // quantity of the same kind ("detachment angle", "hinge moment"), unless it
        // only tells how the value is had ("approximate", "resulting") or whose it is;
        // so may a word that another capability's result is named by ("sink speed").
        if (h + 2 == H.size() && c.target && written_before_head(word) && !spelled_target_words().contains(w) &&
            (unknown_modifier(word) || names_another_result(w, V))) {
            c.doubts.push_back(fmt2("the question asks for the '{} {}', which this capability does not give", word,
                                    H.back()));
            break;
        }
        // ... and a word no capability knows where the result's own name has
        // another word ("detachment angle" is no "Prandtl-Meyer angle").
        if (h + 1 < H.size() && !names_quantity(w) && code_point_count(w) >= 3) {
            if (unknown_modifier(word) && other_modifier_of_target()) {
                c.doubts.push_back(fmt1("the asked '{}' is not a word of this capability", w));
                break;
            }
            continue;
        }
        // the result's own symbol, last in the phrase ("θmax")
        if (h + 1 == H.size() && c.target && written_symbol() == c.target) {
            std::optional<WrittenSymbol> own;
            for (size_t k = 0; k < tokens.size() && !own; ++k)
                if (tokens[k].kind == TokenKind::Word && without_apostrophes(tokens[k].lower) == word)
                    own = written_symbol_at(tokens, k, tokens.size());
            if (own && output_of_written(proc, tokens, *own) == c.target) continue;
        }
        if (code_point_count(w) < 3) {
            if (written_symbol()) break;  // the result's own symbol ("fL*/D", "p0/p")
            if (ratio_of_target_meaning(w)) continue;  // "L/D" of an "L/D at best jet range"
            if (names_target_by_stem(w)) continue;  // "CL" of CL_md, "Cm" of Cm_c4
            if (short_word_of_name(w)) continue;    // "J2" of the rotation of the apsides from J2
            // the unit the result is counted in, last in the phrase ("peak g" of the
            // "peak deceleration in g")
            if (h + 1 == H.size() && c.target && counted_in(*c.target, w)) continue;
            c.doubts.push_back(fmt1("the asked quantity is written as the symbol '{}'", w));
            break;
        }
        bool accepted = V.contains(w) || (document && word_in_any_set(index, *document, w)) ||
                        in_group_of(V, w) || group_word_in_document(w) || piece_of_own_symbol(w);
        // a word before the asked quantity that names another quantity must be the
        // result's own ("pitot pressure" is no static pressure ratio), not only
        // some word of the capability
        if (accepted && h + 1 < H.size() && quantity_group(w) && c.target && !V.contains(w) && !in_group_of(V, w) &&
            !input_given_word(w) && !names_target_kind(w) && !nozzle_exit(w))
            accepted = false;
        if (!accepted && word.find('-') != std::string::npos) {
            accepted = true;
            for (const std::string& piece : collect_split_words(word))
                if (!(code_point_count(piece) < 3 || is_stop_word(piece) || is_list_noun(piece) || V.contains(piece) ||
                      (piece == "half" && half_angle(word))))
                    accepted = false;
        }
        if (!accepted) accepted = abbreviated_word(proc, tokens, w).has_value();
        if (!accepted) {
            c.doubts.push_back(fmt1("the asked '{}' is not a word of this capability", w));
            break;
        }
    }
    if (!Q.empty()) {
        WordSet A;
        add_all(A, content_words(proc.name));
        for (const OutputSpec& o : proc.outputs) {
            add_all(A, content_words(o.meaning));
            A.insert(normalize_word(text_lower(o.symbol)));
            A.merge(words_a_ratio_symbol_spells(o.symbol));  // "T/T*" is a temperature ratio
        }
        for (const InputSpec& in : proc.inputs) {
            add_all(A, content_words(in.meaning));
            A.insert(normalize_word(text_lower(in.symbol)));
        }
        for (const std::string& k : proc.keywords) add_all(A, content_words(k));
        for (const std::string& q : Q)
            for (const std::string& piece : collect_split_words(q)) {
                if (is_stop_word(piece) || is_list_noun(piece) || !names_quantity(piece)) continue;
                if (piece == "flow" && flow_of_the_air(Q)) continue;
                if (!A.contains(piece) && !in_group_of(A, piece)) {
                    c.doubts.push_back(
                        fmt1("the question asks about a result of '{}', which this capability does not name", piece));
                    return;
                }
            }
    }
}

// The words that tell an output in other units from its base output ("feet" of
// "density altitude in feet"): its meaning's words that the base's meaning and the
// inputs' meanings lack, so that an input's words ("reference area") never ask
// for a variant ("weight per drag area").
std::vector<std::string> variant_words(const Procedure& procedure, const OutputSpec& variant, const OutputSpec& base) {
    WordSet known;
    add_all(known, content_words(base.meaning));
    for (const InputSpec& in : procedure.inputs) add_all(known, content_words(in.meaning));
    // (not what its parentheses say of the quantity: "TAS" of "stall speed in knots (TAS)"
    // is the base's true airspeed)
    std::vector<std::string> out;  // (not a unit's letters: "m", "s" of "in m/s")
    for (const std::string& w : content_words(without_parentheses(variant.meaning)))
        if (!known.contains(w) && !in_group_of(known, w) && code_point_count(w) >= 2) out.push_back(w);
    return out;
}

// The output among equally named ones that the question asks for, when they
// are one quantity: a plain number whose symbol extends a dimensioned output's
// symbol ("V_stall_kt" beside "V_stall", "R_km" beside "R") is that output in
// another unit and gives way to it; when several remain, the primary output
// wins over outputs of its own kind and name ("stall speed" as true and as
// equivalent airspeed). None when the tied outputs may be different quantities.
std::optional<size_t> one_quantity(const Procedure& procedure, const std::vector<size_t>& tied,
                                   const WordSet& question, const std::vector<std::string>& asked) {
    const auto& outs = procedure.outputs;
    auto base_of = [&](size_t i) -> std::optional<size_t> {
        if (outs[i].kind != "number") return std::nullopt;
        for (size_t j : tied)
            if (j != i && outs[j].kind != "number" && outs[i].symbol.starts_with(outs[j].symbol + "_")) return j;
        return std::nullopt;
    };
    // A variant whose own words ("in feet", "in knots") the question writes is asked for itself.
    std::vector<size_t> named;
    for (size_t i : tied)
        if (std::optional<size_t> base = base_of(i))
            for (const std::string& w : variant_words(procedure, outs[i], outs[*base]))
                if (question.contains(w)) {
                    named.push_back(i);
                    break;
                }
    if (named.size() == 1) return named[0];
    std::vector<size_t> left;
    for (size_t i : tied)
        if (!base_of(i)) left.push_back(i);
    if (left.size() == 1) return left[0];
    std::optional<size_t> primary;
    for (size_t i : left)
        if (outs[i].symbol == procedure.primary) primary = i;
    // Plain numbers share one kind whatever they measure, so only a
    // dimensioned kind says the outputs are one quantity.
    if (!primary) return std::nullopt;
    auto name_of = [&](size_t i) {
        const std::vector<Token>& t = model_text_tokens(outs[i].meaning);
        std::vector<std::string> head;
        for (const std::string& w : read_noun_phrase(t, 0, t.size()).head) head.push_back(normalize_word(w));
        return head;
    };
    // The primary output's own name, word for word ("thrust" beside a "pressure thrust").
    std::vector<std::string> name = name_of(*primary);
    if (name == asked) return primary;
    // ... or the same name: "stall speed (true airspeed)" and "stall speed as
    // equivalent airspeed" are one stall speed; "minimum-drag speed" and
    // "minimum-power speed" are two speeds.
    if (outs[*primary].kind == "number" || outs[*primary].kind.empty()) return std::nullopt;
    for (size_t i : left)
        if (outs[i].kind != outs[*primary].kind || name_of(i) != name) return std::nullopt;
    return primary;
}

}  // namespace

// The normalised asked words, stop words and list nouns left out.
std::vector<std::string> asked_words(const std::vector<Token>& tokens) {
    std::vector<std::string> asked;
    std::vector<std::string> phrase = read_asked_phrase(tokens);
    // "total" before a pressure or a temperature is its stagnation value ("total pressure
    // ratio"), not the lead-in of a sum ("total delta-v")
    if (!phrase.empty() && (phrase[0] == "pressure" || phrase[0] == "temperature")) {
        std::pair<size_t, size_t> span = asked_phrase_span(tokens);
        for (size_t k = span.first; k + 1 < span.second && k + 1 < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || !is_lead_in_word(tokens[k].lower)) break;
            if (tokens[k].lower == "total" && tokens[k + 1].lower == phrase[0]) {
                phrase.insert(phrase.begin(), "total");
                break;
            }
        }
    }
    // a generic last word names nothing more than the words before it ("Prandtl-Meyer function")
    if (phrase.size() >= 2 && is_generic_head(normalize_word(phrase.back()))) phrase.pop_back();
    for (const std::string& word : phrase) {
        auto keep = [&](std::string w) {
            if (!is_stop_word(w) && !is_list_noun(w)) asked.push_back(std::move(w));
        };
        keep(normalize_word(word));
        if (word.find('-') != std::string::npos)
            for (const std::string& piece : split_at(word, '-'))
                if (!piece.empty()) keep(normalize_word(piece));
    }
    return asked;
}

// The asked words name the capability itself ("takeoff ground roll",
// "flight condition", "wind triangle"): they are words of the head of its name,
// its last word among them, or words of its key, its last piece among them. A
// single word of its name names it when no result has that word ("Tsiolkovsky";
// "speed" names too little). "Oblique shock" does not name "Maximum deflection angle of an
// attached oblique shock".
bool asked_names_capability(const Procedure& procedure, const std::vector<std::string>& asked) {
    if (asked.empty()) return false;
    auto covers = [&](const std::vector<std::string>& words) {
        if (words.empty() || std::find(asked.begin(), asked.end(), words.back()) == asked.end()) return false;
        for (const std::string& w : asked)
            if (std::find(words.begin(), words.end(), w) == words.end()) return false;
        return true;
    };
    const std::vector<Token>& t = model_text_tokens(procedure.name);
    std::vector<std::string> head;
    for (const std::string& w : read_noun_phrase(t, 0, t.size()).head) {
        head.push_back(normalize_word(w));
        if (w.find('-') != std::string::npos)
            for (const std::string& piece : split_at(w, '-'))
                if (!piece.empty()) head.push_back(normalize_word(piece));
    }
    std::vector<std::string> key;
    for (const std::string& piece : split_at(procedure.key, '_'))
        if (!piece.empty()) key.push_back(normalize_word(piece));
    if (asked.size() == 1) {
        // one word: a word of the name that no result has ("Tsiolkovsky")
        std::vector<std::string> all = content_words(procedure.name);
        if (!covers(head) && !covers(key) && std::find(all.begin(), all.end(), asked[0]) == all.end()) return false;
        for (const OutputSpec& o : procedure.outputs)
            if (output_word_set(o)->contains(asked[0])) return false;
        return true;
    }
    return covers(head) || covers(key);
}

// ---------------------------------------------------------------- assumptions

// The negation at i ("no drag", "neglecting drag", "without wind") states an
// assumption of the procedure: a word of the next two, past "any" and "the",
// is written in an assumption that itself says no or neglected ("constant g,
// no drag", "gravity and lift neglected").
bool negation_states_assumption(const Procedure& procedure, const std::vector<Token>& tokens, size_t i) {
    static constexpr std::string_view kAbsent[] = {"no", "neglected", "neglecting", "without", "ignored", "negligible", "zero"};
    for (size_t k = i + 1, n = 0; k < tokens.size() && n < 2 && tokens[k].kind == TokenKind::Word; ++k) {
        const std::string& w = tokens[k].lower;
        if (w == "any" || w == "the" || w == "air") continue;
        ++n;
        std::string x = normalize_word(w);
        for (const std::string& a : procedure.assumptions)
            for (const std::string& item : split_at(a, ',')) {
                std::vector<std::string> words = label_words(text_lower(item));
                bool has = false, absent = false;
                for (const std::string& iw : words) {
                    has = has || normalize_word(iw) == x;
                    absent = absent || std::find(std::begin(kAbsent), std::end(kAbsent), iw) != std::end(kAbsent);
                }
                if (has && absent) return true;
            }
    }
    return false;
}

// ---------------------------------------------------------------- asked output

namespace {

// The output that the asked phrase or a written result symbol names: a symbol
// among the head words of the asked phrase ("impact pressure qc", "jet
// endurance E"), else the one output symbol written joined ("p02/p01", "A/A*",
// "Cm_alpha") that the question gives no value.
std::optional<std::string> output_symbol_in_question(const Procedure& procedure, const std::vector<Token>& tokens) {
    std::pair<size_t, size_t> span = asked_phrase_span(tokens);
    bool quantity_named = false;  // (a symbol after a quantity's name and a joining word is what it is for:
                                  // "best climb speed for max RC")
    size_t joined_at = span.second;
    for (size_t k = span.first; k < span.second && k < tokens.size(); ++k) {
        if (tokens[k].kind == TokenKind::Word && is_connector_word(tokens[k].lower) && quantity_named) {
            joined_at = k;
            break;
        }
        if (tokens[k].kind != TokenKind::Word || is_connector_word(tokens[k].lower)) continue;
        quantity_named = quantity_named || names_quantity(normalize_word(tokens[k].lower));
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, span.second);
        if (!w) continue;
        bool plain_word = !w->joined && code_point_count(w->plain) >= 3;  // "range", "time" are words
        if (!plain_word && !written_with_value(tokens, *w))
            if (std::optional<std::string> s = output_of_written(procedure, tokens, *w)) return s;
        k = w->to - 1;
    }
    std::optional<std::string> found;
    // (nor a symbol of a sentence before the request: "I know the min-drag speed is the
    // max L/D speed; what I need is the minimum power required")
    const size_t last_mark = request_sentence_start(tokens);
    auto before_request = [&](size_t k) { return k < last_mark; };
    // (only a word that can begin a joined symbol: a capital or a digit after its
    // first letter, a "_", or a "/" or "*" right after it)
    auto may_begin = [&](size_t k) {
        const Token& t = tokens[k];
        if (t.lower.find('_') != std::string::npos) return true;
        if (k + 1 < tokens.size() && !tokens[k + 1].space_before && (tokens[k + 1].raw == "/" || tokens[k + 1].raw == "*"))
            return true;
        const std::string& r = t.raw;
        for (size_t j = 1; j < r.size(); ++j)
            if ((r[j] >= '0' && r[j] <= '9') || (r[j] >= 'A' && r[j] <= 'Z')) return true;
        return false;
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before && tokens[k - 1].kind != TokenKind::Symbol))
            continue;
        if (!may_begin(k) || (k >= joined_at && k < span.second) || before_request(k)) continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w) continue;
        k = w->to - 1;
        if (!w->joined || code_point_count(w->plain) < 2 || written_with_value(tokens, *w)) continue;
        std::optional<std::string> s = output_of_written(procedure, tokens, *w);
        if (!s) continue;
        if (found && *found != *s) return std::nullopt;
        found = s;
    }
    return found;
}

// The output whose symbol the request writes right after its verb and lead-in
// words ("what is fL*/D", "what's M?").
std::optional<std::string> symbol_after_request(const Procedure& procedure, const std::vector<Token>& tokens) {
    auto [v, e] = find_request_clause(tokens);
    if (v >= tokens.size()) return std::nullopt;
    // after the request verb, or at the start of a question that has none ("c* for ...")
    size_t i = is_request_verb(tokens[v].lower) ? v + 1 : v == 0 ? strip_request_phrase(tokens).first : v;
    while (i < e && tokens[i].kind == TokenKind::Word && is_lead_in_word(tokens[i].lower)) ++i;
    // up to two plain words before the symbol qualify it ("vacuum CF", "section cl")
    for (size_t k = i; k < e && k < i + 3 && tokens[k].kind == TokenKind::Word; ++k) {
        if (written_as_symbol(tokens[k]) || tokens[k].raw.size() == 1 || (k + 1 < e && !tokens[k + 1].space_before)) {
            if (k > i && k + 1 < tokens.size() && tokens[k + 1].raw != "=") i = k;
            break;
        }
    }
    if (i >= e || tokens[i].kind != TokenKind::Word) return std::nullopt;
    if (i + 1 >= tokens.size() || (tokens[i + 1].raw != "=" && tokens[i + 1].space_before) || tokens[i + 1].raw == "?")
        if (std::optional<std::string> s = pilot_named_output(procedure, tokens[i])) return s;
    std::string written, starred;  // "T0/T0*" as "t0t0" and as "t0t0star"
    // a one-letter factor may stand apart from the rest ("f L*/D")
    bool apart = i + 1 < e && tokens[i].raw.size() == 1 && tokens[i + 1].kind == TokenKind::Word;
    for (size_t k = i; k < e && (k == i || !tokens[k].space_before || (apart && k == i + 1)); ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Number) {
            written += t.lower;
            starred += t.lower;
        } else if (t.raw == "*") {
            starred += "star";
        } else if (t.raw != "/" && t.raw != "_") {
            return std::nullopt;
        }
    }
    if (i + 1 < tokens.size() && tokens[i + 1].raw == "=") return std::nullopt;  // an input's value
    if (code_point_count(written) < 2 && starred == written) {
        // one letter ("c*" is two): a symbol only as written, a capital ("what's M?"),
        // or alone in a short question after the values ("V=200 m/s h=5 km q?")
        bool alone = v > 0 && v == i && i + 1 < tokens.size() && tokens[i + 1].raw == "?";
        if (!written_as_symbol(tokens[i]) && !alone) return std::nullopt;
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == tokens[i].raw) return o.symbol;
    }
    // a Greek letter, or the stem of one output's symbol ("what's ν?")
    if (std::optional<WrittenSymbol> w = written_symbol_at(tokens, i, e))
        if (w->joined && (w->to >= tokens.size() || tokens[w->to].raw != "="))
            if (std::optional<std::string> s = output_of_written(procedure, tokens, *w)) return s;
    if (code_point_count(written) < 2 && starred == written) return std::nullopt;
    for (const OutputSpec& o : procedure.outputs) {
        std::string plain;
        for (char ch : text_lower(o.symbol))
            if (ch != '_') plain += ch;
        if (plain == written) return o.symbol;
    }
    for (const OutputSpec& o : procedure.outputs) {
        std::string plain;
        for (char ch : text_lower(o.symbol))
            if (ch != '_') plain += ch;
        if (plain == starred) return o.symbol;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The symbols of more than one token that a result's meaning writes ("W/S" of
// "wing loading W/S"), as (plain, starred); remembered by the result.
std::shared_ptr<const std::vector<std::pair<std::string, std::string>>> symbols_in_meaning(const OutputSpec& o) {
    using List = std::vector<std::pair<std::string, std::string>>;
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const List>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, o.symbol + '\x1f' + o.meaning, [&] {
        auto list = std::make_shared<List>();
        const std::vector<Token>& mt = model_text_tokens(o.meaning);
        for (size_t j = 0; j < mt.size(); ++j) {
            if (mt[j].kind != TokenKind::Word || (j > 0 && !mt[j].space_before)) continue;
            std::optional<WrittenSymbol> ow = written_symbol_at(mt, j, mt.size());
            if (!ow) continue;
            if (ow->to > ow->from + 1) list->emplace_back(ow->plain, ow->starred);
            j = ow->to - 1;
        }
        return std::shared_ptr<const List>(std::move(list));
    });
}

}  // namespace

std::optional<std::string> written_output_symbol(const Procedure& procedure, const std::vector<Token>& tokens) {
    // (what the forms below need, looked for once: "= ?", "max" or "min", a "/")
    bool unknown = false, extreme = false, ratio = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& w = tokens[k].lower;
        unknown = unknown || (w == "=" && k + 1 < tokens.size() && tokens[k + 1].raw == "?");
        extreme = extreme || w == "max" || w == "min" || w == "maximum" || w == "minimum";
        ratio = ratio || w == "/";
    }
    // the unknown of an equation ("h = 1000 km: i = ?")
    for (size_t k = 0; unknown && k + 2 < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before && tokens[k - 1].kind == TokenKind::Word))
            continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w || !asked_as_unknown(tokens, *w)) continue;
        // (not a condition of the quantity before it: "V for max RC = ?" asks for V)
        size_t c = k;
        if (c > 0 && is_degree_word(normalize_word(tokens[c - 1].lower))) --c;
        if (c > 1 && (tokens[c - 1].lower == "for" || tokens[c - 1].lower == "at") &&
            (tokens[c - 2].kind == TokenKind::Word || tokens[c - 2].raw == ")"))
            continue;
        WrittenSymbol exact = *w;
        if (std::optional<std::string> s = output_of_written(procedure, tokens, exact)) return s;
        if (w->to == w->from + 1)
            if (std::optional<std::string> s = pilot_named_output(procedure, tokens[k])) return s;
    }
    // a ratio with "max" or "min" after it ("(L/D)max", "L/D max"); a ratio of two
    // coefficients is the ratio of what they measure ("CL/CD max" is the best L/D)
    for (size_t k = 0; extreme && ratio && k + 2 < tokens.size(); ++k) {
        size_t from = tokens[k].raw == "(" ? k + 1 : k;
        if (from == k && (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before))) continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, from, tokens.size());
        if (!w || w->to > tokens.size()) continue;
        size_t after = w->to;
        bool closed = from == k + 1 && after < tokens.size() && tokens[after].raw == ")";
        if (from == k + 1 && !closed) continue;
        if (closed) ++after;
        if (after >= tokens.size() || tokens[after].kind != TokenKind::Word) continue;
        std::string extreme = tokens[after].lower;
        if (extreme == "maximum") extreme = "max";
        if (extreme == "minimum") extreme = "min";
        if (extreme != "max" && extreme != "min") continue;
        std::vector<std::string> parts;
        bool ratio = false;
        for (size_t m = w->from; m < w->to; ++m)
            if (tokens[m].raw == "/") ratio = true;
            else if (tokens[m].kind == TokenKind::Word) parts.push_back(tokens[m].lower);
        if (!ratio || parts.size() != 2) continue;
        std::string plain = parts[0] + parts[1], measured;
        if (parts[0].size() == 2 && parts[1].size() == 2 && parts[0][0] == 'c' && parts[1][0] == 'c')
            measured = parts[0].substr(1) + parts[1].substr(1);
        for (const OutputSpec& o : procedure.outputs) {
            std::string own = plain_symbol(o.symbol);
            if (own == plain + extreme || (!measured.empty() && own == measured + extreme)) return o.symbol;
        }
    }
    if (std::optional<std::string> s = symbol_after_request(procedure, tokens)) return s;
    if (std::optional<std::string> s = output_symbol_in_question(procedure, tokens)) return s;
    // a ratio that one result's meaning writes as its symbol ("W/S" of the "wing loading W/S"),
    // not in a sentence before the request ("I know the min-drag speed is the max L/D speed; what ...")
    std::optional<std::string> found;
    for (size_t k = request_sentence_start(tokens); ratio && k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before)) continue;
        if (k + 1 >= tokens.size() || tokens[k + 1].raw != "/" || tokens[k + 1].space_before) continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w) continue;
        bool ratio = false;
        for (size_t m = w->from; m < w->to; ++m) ratio = ratio || tokens[m].raw == "/";
        // (a unit is no symbol: "in kg/m^2", "500 N/m^2")
        bool unit = k > 0 && (tokens[k - 1].lower == "in" || tokens[k - 1].kind == TokenKind::Number);
        if (!ratio || unit || written_with_value(tokens, *w)) {
            k = w->to - 1;
            continue;
        }
        for (const OutputSpec& o : procedure.outputs)
            for (const auto& [plain, starred] : *symbols_in_meaning(o))
                if (plain == w->plain && starred == w->starred) {
                    if (found && *found != o.symbol) return std::nullopt;
                    found = o.symbol;
                }
        k = w->to - 1;
    }
    return found;
}

namespace {

std::optional<std::string> asked_output_by_words(const Procedure& procedure, const std::vector<Token>& tokens,
                                                 const std::optional<std::string>& written);
std::optional<std::string> asked_output_by_words_of(const Procedure& procedure, const std::vector<Token>& tokens,
                                                    const std::vector<std::string>& asked);

// The unit a question asks its result in ("range in km", "in knots"): the
// unit read after an "in"; none when the question writes none.
std::optional<Quantity> asked_unit(const std::vector<Token>& tokens) {
    std::optional<UnitReading> u = unit_asked_for_result(tokens);
    return u ? std::optional<Quantity>(u->quantity) : std::nullopt;
}

}  // namespace

// The asked output, or its variant in the unit the question asks for: "R_km"
// ("range in km") when the question asks for the range in km.
std::optional<std::string> read_asked_output(const Procedure& procedure, const std::vector<Token>& tokens) {
    return read_asked_output(procedure, tokens, written_output_symbol(procedure, tokens));
}

QN_RESTRICT_WARNING_OFF
std::optional<std::string> read_asked_output(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const std::optional<std::string>& written) {
    std::optional<std::string> symbol = asked_output_by_words(procedure, tokens, written);
    if (!symbol) return symbol;
    std::optional<Quantity> unit;
    bool looked = false;
    // A result in a fixed unit asked in another unit ("the rotation rate in rad/s"
    // of a rate in degrees per day) is the dimensioned result it extends.
    for (const OutputSpec& o : procedure.outputs) {
        if (o.symbol != *symbol || o.kind != "number") continue;
        const OutputSpec* base = nullptr;
        for (const OutputSpec& b : procedure.outputs)
            if (b.kind != "number" && !b.kind.empty() && o.symbol.starts_with(b.symbol + "_")) base = &b;
        size_t in = o.meaning.rfind(" in ");
        if (!base || in == std::string::npos) break;
        unit = asked_unit(tokens);
        looked = true;
        if (!unit) break;
        std::string text = o.meaning.substr(in + 4);
        if (size_t open = text.find(" ("); open != std::string::npos) text.resize(open);
        for (size_t at; (at = text.find(" per ")) != std::string::npos;) text.replace(at, 5, "/");
        QuestionUnit own = question_unit(text);
        if (own.quantity && !same_unit(*own.quantity, *unit))
            return base->symbol;
        break;
    }
    for (const OutputSpec& o : procedure.outputs) {
        if (o.kind != "number" || !o.symbol.starts_with(*symbol + "_")) continue;
        // the unit after " in " or after the last comma ("as mass per area, kg/m^2")
        size_t in = o.meaning.rfind(" in ");
        size_t comma = o.meaning.rfind(", ");
        if (in == std::string::npos && comma == std::string::npos) continue;
        if (!looked) {
            unit = asked_unit(tokens);
            looked = true;
        }
        if (!unit) return symbol;
        std::string text = without_parentheses(in != std::string::npos && (comma == std::string::npos || in > comma)
                                                   ? o.meaning.substr(in + 4)
                                                   : o.meaning.substr(comma + 2));  // not "(TAS)" of "in knots (TAS)"
        // "degrees per second" as "degrees/second"
        for (size_t at; (at = text.find(" per ")) != std::string::npos;) text.replace(at, 5, "/");
        QuestionUnit own = question_unit(text);
        if (!own.quantity || own.quantity->offset != unit->offset) continue;
        if (own.quantity->dim == unit->dim && numbers_close(own.quantity->factor, unit->factor)) return o.symbol;
        // a mass unit asked for a weight ("in lb/ft^2" for lbf/ft^2): that mass under standard gravity
        Dimension weighed = unit->dim;
        if (weighed.exp[kDimM].den == 1 && weighed.exp[kDimS].den == 1) {
            weighed.exp[kDimM].num += 1;
            weighed.exp[kDimS].num -= 2;
            if (own.quantity->dim == weighed && numbers_close(own.quantity->factor, unit->factor * 9.80665))
                return o.symbol;
        }
    }
    return symbol;
}
QN_RESTRICT_WARNING_ON

namespace {

bool is_auxiliary_verb(std::string_view w);

// "does gravity eat", "drag takes": the verb at k tells of a loss to gravity or drag.
bool taken_by_gravity(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kTaking[] = {"eat",  "eats",  "ate",    "eaten", "take",  "takes", "took",
                                                   "steal", "steals", "cost", "costs", "rob",   "robs"};
    return k > 0 && k < tokens.size() && (tokens[k - 1].lower == "gravity" || tokens[k - 1].lower == "drag") &&
           std::find(std::begin(kTaking), std::end(kTaking), tokens[k].lower) != std::end(kTaking);
}

// The result that the words around a written symbol name in its place, when
// they name another one of this capability: "climb angle at max RC" asks for the
// climb angle, at the condition the symbol names; "dv of each stage" for the
// delta-v of each stage, not the total.
std::optional<std::string> words_over_symbol(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const std::string& symbol) {
    const OutputSpec* own = nullptr;
    for (const OutputSpec& o : procedure.outputs)
        if (o.symbol == symbol) own = &o;
    if (!own) return std::nullopt;
    // where the question writes the symbol, in the sentence of the request
    std::optional<WrittenSymbol> at;
    for (size_t k = request_sentence_start(tokens); k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before && tokens[k - 1].kind == TokenKind::Word))
            continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w) continue;
        std::optional<std::string> s = output_of_written(procedure, tokens, *w);
        if (!s && w->to == w->from + 1) s = pilot_named_output(procedure, tokens[k]);
        if (s == symbol) at = w;
        k = w->to - 1;
    }
    if (!at) return std::nullopt;
    // (another quantity, not the symbol's in other units: "speed for the maximum
    // rate of climb" holds all the words of the "maximum rate of climb")
    auto other_result = [&](const std::string& s) {
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == s)
                return !same_result(o, *own) ||
                       last_head_word_normalized(o.meaning) != last_head_word_normalized(own->meaning);
        return false;
    };
    std::pair<size_t, size_t> span = asked_phrase_span(tokens);
    bool in_phrase = at->from >= span.first && at->from < span.second;
    if (!in_phrase && span.second > span.first && at->from > span.second) {
        // the asked noun phrase right before the symbol's condition ("at max RC", "for
        // M_cr", "with V_md"), naming a result by its own head word
        static constexpr std::string_view kConditions[] = {"at", "for", "with", "when", "during", "near"};
        // (after a verb of coming about: "what climb angle results at the max RC speed")
        size_t condition = span.second;
        static constexpr std::string_view kComing[] = {"results", "result", "occurs", "occur", "applies", "holds"};
        if (condition + 1 < at->from &&
            std::find(std::begin(kComing), std::end(kComing), tokens[condition].lower) != std::end(kComing))
            ++condition;
        if (std::find(std::begin(kConditions), std::end(kConditions), tokens[condition].lower) ==
            std::end(kConditions))
            return std::nullopt;
        // (with the motion it is of between: "when climbing at max RC", "when flying at the max-RC speed")
        for (size_t k = condition + 1; k < at->from; ++k) {
            const std::string& w = tokens[k].lower;
            bool motion = w.size() > 5 && w.ends_with("ing") && k + 1 < at->from;
            if (w != "the" && w != "its" && w != "max" && w != "min" && w != "maximum" && w != "minimum" &&
                w != "best" && w != "at" && w != "for" && w != "with" && !motion)
                return std::nullopt;
        }
        std::vector<std::string> asked = asked_words(tokens);
        if (asked.empty() || asked_names_capability(procedure, asked)) return std::nullopt;
        std::optional<std::string> named = asked_output_by_words_of(procedure, tokens, asked);
        if (!named || !other_result(*named)) return std::nullopt;
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == *named && !output_word_set(o)->contains(asked.back())) return std::nullopt;
        return named;
    }
    // "vacuum CF": a word right before the symbol that only a result written as the
    // symbol and a subscript has ("CF_vac", the vacuum thrust coefficient)
    if (at->from > 0 && tokens[at->from - 1].kind == TokenKind::Word) {
        std::string w = normalize_word(tokens[at->from - 1].lower);
        std::shared_ptr<const WordSet> own_words = output_word_set(*own);
        std::optional<std::string> found;
        size_t count = 0;
        if (code_point_count(w) >= 3 && !is_stop_word(w) && !own_words->contains(w))
            for (const OutputSpec& o : procedure.outputs)
                if (o.symbol.starts_with(symbol + "_") && output_word_set(o)->contains(w)) {
                    found = o.symbol;
                    ++count;
                }
        if (count == 1) return found;
    }
    if (!in_phrase) return std::nullopt;
    // "max RC climb angle": the symbol as a modifier of the head words after it, which
    // name another result whole, ending in its own last word
    {
        std::vector<std::string> after;
        for (size_t k = at->to; k < span.second && k < tokens.size() && tokens[k].kind == TokenKind::Word; ++k) {
            if (is_connector_word(tokens[k].lower)) break;
            std::string w = normalize_word(tokens[k].lower);
            if (code_point_count(w) >= 3 && !is_stop_word(w)) after.push_back(std::move(w));
        }
        std::shared_ptr<const WordSet> own_words = output_word_set(*own);
        if (!after.empty() && !own_words->contains(after.back())) {
            std::optional<std::string> found;
            for (const OutputSpec& o : procedure.outputs) {
                if (!other_result(o.symbol) || same_result(o, *own)) continue;
                std::shared_ptr<const WordSet> words = output_word_set(o);
                bool all = last_head_word_normalized(without_parentheses(o.meaning)) == after.back();
                for (const std::string& w : after) all = all && words->contains(w);
                if (!all) continue;
                if (found && *found != o.symbol && !o.symbol.starts_with(*found + "_") &&
                    !found->starts_with(o.symbol + "_"))
                    return std::nullopt;
                if (!found || found->starts_with(o.symbol + "_")) found = o.symbol;
            }
            if (found) return found;
        }
    }
    // "dv of each stage", "V per stage": a word after the symbol that another
    // result of the same quantity has and the symbol's does not
    size_t k = at->to;
    if (k + 1 >= tokens.size()) return std::nullopt;
    bool each = tokens[k + 1].lower == "each" || tokens[k + 1].lower == "every";
    bool per = tokens[k].lower == "per";
    if (tokens[k].lower != "of" && !per && !(tokens[k].lower == "for" && each)) return std::nullopt;
    for (++k; k < tokens.size() && (tokens[k].lower == "each" || tokens[k].lower == "every" ||
                                      tokens[k].lower == "the" || tokens[k].lower == "a" || tokens[k].lower == "an");)
        ++k;
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || code_point_count(tokens[k].lower) < 3 ||
        is_stop_word(tokens[k].lower))
        return std::nullopt;
    // (the vehicle the symbol is of, "Cm_alpha of the airplane", names no other result;
    // each of its parts does: "dv of each stage", "dv per stage")
    if (is_vehicle_noun(tokens[k].lower) && !each && !per) return std::nullopt;
    std::string w = normalize_word(tokens[k].lower);
    std::shared_ptr<const WordSet> own_words = output_word_set(*own);
    if (own_words->contains(w) || in_group_of(*own_words, w)) return std::nullopt;
    std::optional<std::string> quantity = last_head_word_normalized(own->meaning), found;
    for (const OutputSpec& o : procedure.outputs) {
        if (!other_result(o.symbol) || !output_word_set(o)->contains(w)) continue;
        if (last_head_word_normalized(o.meaning) != quantity) continue;
        if (found) return std::nullopt;
        found = o.symbol;
    }
    return found;
}

std::optional<std::string> asked_output_by_words(const Procedure& procedure, const std::vector<Token>& tokens,
                                                 const std::optional<std::string>& written) {
    // "how much dv do I lose to gravity": what the asking clause says is lost is the
    // capability's one loss, whatever it is written as
    {
        auto [v, e] = find_request_clause(tokens);
        bool lost = false;  // (a verb of losing, not the name of a value: "losing 1500 m"; nor
                            // the noun: "speed at burnout after gravity losses")
        for (size_t k = v; k < e && k < tokens.size(); ++k)
            lost = lost || (tokens[k].kind == TokenKind::Word && tokens[k].lower != "loss" && tokens[k].lower != "losses" &&
                            normalize_word(tokens[k].lower) == "loss" &&
                            !(k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Number));
        // ... and so is what gravity or drag "eats", "takes" or "costs"
        for (size_t k = v; k < e && k < tokens.size(); ++k) lost = lost || taken_by_gravity(tokens, k);
        if (lost) {
            std::optional<std::string> loss;
            size_t losses = 0;
            for (const OutputSpec& o : procedure.outputs)
                if (last_head_word_normalized(without_parentheses(o.meaning)) == std::optional<std::string>("loss")) {
                    loss = o.symbol;
                    ++losses;
                }
            if (losses == 1) return loss;
        }
    }
    if (written)
        if (std::optional<std::string> named = words_over_symbol(procedure, tokens, *written)) return named;
    if (const std::optional<std::string>& symbol = written) {
        // ... or its variant in the unit the question names ("the CAS in knots")
        std::vector<size_t> tied;
        for (size_t i = 0; i < procedure.outputs.size(); ++i)
            if (procedure.outputs[i].symbol == *symbol || procedure.outputs[i].symbol.starts_with(*symbol + "_"))
                tied.push_back(i);
        WordSet question;  // the words, not the units of the values ("0.5 per hour")
        {
            std::vector<bool> units = unit_or_symbol_signs(tokens);
            std::vector<Token> worded;
            for (size_t i = 0; i < tokens.size(); ++i)
                if (!units[i]) worded.push_back(tokens[i]);
            for (const std::string& w : token_words(worded)) question.insert(normalize_word(w));
        }
        if (tied.size() > 1)
            if (std::optional<size_t> one = one_quantity(procedure, tied, question, asked_words(tokens)))
                return procedure.outputs[*one].symbol;
        return symbol;
    }
    std::vector<std::string> asked = asked_words(tokens);
    const auto& outs = procedure.outputs;
    // A word cut short with a full stop ("incl.") is the one word of the results it begins.
    for (std::string& a : asked)
        if (std::optional<std::string> whole = abbreviated_word(procedure, tokens, a)) a = *whole;
    // A last word that names only the kind of a result that the words before
    // it name ("minimum drag force"): the result of those words, of that kind.
    std::string_view kind;
    if (asked.size() >= 2 && !kind_named_by(asked.back()).empty()) {
        bool named = false;
        for (const OutputSpec& o : outs) named = named || output_word_set(o)->contains(asked.back());
        if (!named) {
            kind = kind_named_by(asked.back());
            asked.pop_back();
        }
    }
    if (!kind.empty()) {
        std::optional<std::string> s = asked_output_by_words_of(procedure, tokens, asked);
        for (const OutputSpec& o : outs)
            if (s && o.symbol == *s && o.kind == kind) return s;
        return std::nullopt;
    }
    return asked_output_by_words_of(procedure, tokens, asked);
}

// The word at i is the thing a count names in a compound ("two-stage", "2-stage"
// rocket): it tells no result of each such thing.
bool counted_thing(const std::vector<Token>& tokens, size_t i) {
    std::vector<std::string> parts = split_at(tokens[i].lower, '-');
    if (parts.size() == 2 && (count_word(parts[0], false) || parts[0] == "multi")) return true;
    return i >= 2 && tokens[i - 1].raw == "-" && !tokens[i - 1].space_before && tokens[i - 2].kind == TokenKind::Number;
}

std::optional<std::string> asked_output_by_words_of(const Procedure& procedure, const std::vector<Token>& tokens,
                                                    const std::vector<std::string>& asked) {
    std::optional<std::string> head;
    for (const std::string& w : asked)
        if (code_point_count(w) > 1) head = w;
    const auto& outs = procedure.outputs;
    std::optional<bool> names_memo;
    auto names_capability = [&] {
        if (!names_memo) names_memo = head.has_value() && asked_names_capability(procedure, asked);
        return *names_memo;
    };
    std::optional<std::string> primary;
    for (const OutputSpec& o : outs)
        if (o.symbol == procedure.primary) primary = o.symbol;
    if (head) {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < outs.size(); ++i) {
            std::optional<std::string> last = last_head_word_normalized(outs[i].meaning);
            bool names = last && (*last == *head || same_quantity_words(*last, *head));
            if (!names)
                for (const std::string& piece : split_at(text_lower(outs[i].symbol), '_'))
                    if (normalize_word(piece) == *head) names = true;
            if (names) candidates.push_back(i);
        }
        // ... unless another output has more of the asked words ("fuel weight" is
        // the "fuel weight burned", not the "weight at the end of cruise")
        if (!candidates.empty() && asked.size() >= 2) {
            auto shared = [&](size_t i) {
                std::shared_ptr<const WordSet> wsp = output_word_set(outs[i]);
                const WordSet& ws = *wsp;
                size_t s = 0;
                for (const std::string& w : asked) s += ws.contains(w) || in_group_of(ws, w) ? 1 : 0;
                return ws.contains(*head) || in_group_of(ws, *head) ? s : 0;
            };
            size_t most = 0;
            for (size_t i : candidates) most = std::max(most, shared(i));
            // (not a ratio or a fraction of the asked quantity: "optimal mass of each stage"
            // is no "optimal mass ratio of each stage")
            auto measure_of_it = [&](size_t i) {
                std::optional<std::string> last = last_head_word_normalized(outs[i].meaning);
                return last && *last != *head &&
                       (*last == "ratio" || *last == "fraction" || *last == "coefficient" || *last == "factor" ||
                        *last == "rate" || *last == "number");
            };
            std::vector<size_t> more;
            for (size_t i = 0; i < outs.size(); ++i)
                if (std::find(candidates.begin(), candidates.end(), i) == candidates.end() && shared(i) > most &&
                    !measure_of_it(i))
                    more.push_back(i);
            if (!more.empty()) candidates = std::move(more);
        }
        if (candidates.empty())
            for (size_t i = 0; i < outs.size(); ++i) candidates.push_back(i);
        bool scored = false;
        size_t best = 0;
        std::vector<size_t> tied;
        for (size_t i : candidates) {
            std::shared_ptr<const WordSet> wsp = output_word_set(outs[i]);
            const WordSet& ws = *wsp;
            if (!ws.contains(*head) && !in_group_of(ws, *head)) continue;
            // (a word that names a quantity counts twice: "static temperature ratio"
            // is a temperature ratio before a static one)
            size_t s = 0;
            for (const std::string& w : asked)
                if (ws.contains(w) || in_group_of(ws, w)) s += names_quantity(w) ? 2 : 1;
            if (!scored || s > best) {
                best = s;
                tied = {i};
            } else if (s == best) {
                tied.push_back(i);
            }
            scored = true;
        }
        // Of results of different quantities, the one with every asked word as written
        // before one with a word of its group only ("exit Mach number": the exit's,
        // not the one "after the shock")
        if (scored && tied.size() > 1) {
            std::vector<size_t> exact;
            for (size_t i : tied) {
                std::shared_ptr<const WordSet> ws = output_word_set(outs[i]);
                bool all = true;
                for (const std::string& w : asked) all = all && ws->contains(w);
                if (all) exact.push_back(i);
            }
            bool distinct = !exact.empty() && exact.size() < tied.size();
            for (size_t i : exact)
                for (size_t j : tied)
                    if (std::find(exact.begin(), exact.end(), j) == exact.end())
                        distinct = distinct && !same_result(outs[i], outs[j]);
            if (distinct) tied = std::move(exact);
            if (tied.size() == 1) return outs[tied[0]].symbol;
        }
        // A "static" value asked is none of the stagnation ones ("the static pressure
        // ratio" beside the pressure ratio and the stagnation pressure ratio).
        if (scored && tied.size() > 1 && std::find(asked.begin(), asked.end(), "static") != asked.end()) {
            std::vector<size_t> kept;
            for (size_t i : tied) {
                std::shared_ptr<const WordSet> ws = output_word_set(outs[i]);
                if (ws->contains("static") || !in_group_of(*ws, "stagnation")) kept.push_back(i);
            }
            if (!kept.empty()) tied = std::move(kept);
            if (tied.size() == 1) return outs[tied[0]].symbol;
        }
        // The side of the wave the asking clause names ("the Mach number after the
        // oblique shock"): the results on that side, not those on the other.
        if (scored && tied.size() > 1) {
            auto [v, e] = find_request_clause(tokens);
            bool after = false, before = false;
            for (size_t k = v; k < e && k < tokens.size(); ++k) {
                const std::string& w = tokens[k].lower;
                after = after || w == "after" || w == "behind" || w == "downstream";
                before = before || w == "before" || w == "ahead" || w == "upstream";
            }
            if (after != before) {
                std::vector<size_t> kept;
                for (size_t i : tied) {
                    std::shared_ptr<const WordSet> ws = output_word_set(outs[i]);
                    if (!in_group_of(*ws, after ? "upstream" : "downstream")) kept.push_back(i);
                }
                if (kept.size() == 1) return outs[kept[0]].symbol;
                if (!kept.empty()) tied = std::move(kept);
            }
        }
        if (scored && tied.size() > 1) {
            // A variant in the units the question names ("in feet") ...
            WordSet question;  // the words, not the units of the values
            {
                std::vector<bool> units = unit_or_symbol_signs(tokens);
                std::vector<Token> worded;
                for (size_t i = 0; i < tokens.size(); ++i)
                    if (!units[i]) worded.push_back(tokens[i]);
                for (const std::string& w : token_words(worded))
                    if (code_point_count(w) >= 3) question.insert(normalize_word(w));
            }
            std::vector<size_t> named;
            for (size_t i : tied)
                for (size_t j : tied) {
                    // a plain number beside a dimensioned result: that result in other units
                    if (j == i || !outs[i].symbol.starts_with(outs[j].symbol + "_") || outs[i].kind != "number" ||
                        outs[j].kind == "number")
                        continue;
                    bool says = false;
                    for (const std::string& w : variant_words(procedure, outs[i], outs[j]))
                        says = says || question.contains(w);
                    if (says) named.push_back(i);
                    break;
                }
            if (named.size() == 1) return outs[named[0]].symbol;
            // ... else no unit tells a result from its variant in other units: the
            // capability's primary result where it is one of them ("RAAN drift" in
            // degrees per day), else the result in its own units ("stall speed TAS"
            // is no stall speed in knots)
            {
                // (its name being the result's name and a unit: "stall speed in knots",
                // not "delta-v of each stage in m/s" beside the total delta-v)
                auto variant_of = [&](size_t i, size_t j) {
                    if (i == j || outs[i].kind != "number" || outs[j].kind == "number" ||
                        !outs[i].symbol.starts_with(outs[j].symbol + "_"))
                        return false;
                    size_t in = outs[i].meaning.find(" in ");
                    if (in == std::string::npos) return false;
                    std::vector<std::string> base = content_words(outs[j].meaning);
                    for (const std::string& w : content_words(outs[i].meaning.substr(0, in)))
                        if (std::find(base.begin(), base.end(), w) == base.end()) return false;
                    return true;
                };
                std::vector<size_t> kept;
                for (size_t i : tied) {
                    bool dropped = false;
                    for (size_t j : tied)
                        dropped = dropped || (variant_of(i, j) && outs[i].symbol != procedure.primary) ||
                                  (variant_of(j, i) && outs[j].symbol == procedure.primary);
                    if (!dropped) kept.push_back(i);
                }
                if (kept.size() == 1) return outs[kept[0]].symbol;
                if (!kept.empty()) tied = std::move(kept);
            }
            // ... else not a plain number in a unit of its own other than the asked one
            // ("peak deceleration in g" asked "in m/s^2")
            if (std::optional<Quantity> unit = asked_unit(tokens)) {
                std::vector<size_t> kept;
                for (size_t i : tied) {
                    size_t in = outs[i].meaning.rfind(" in ");
                    if (outs[i].kind == "number" && in != std::string::npos) {
                        std::string own = without_parentheses(outs[i].meaning.substr(in + 4));
                        QuestionUnit q = question_unit(own);
                        if (q.quantity && !same_unit(*q.quantity, *unit))
                            continue;
                    }
                    kept.push_back(i);
                }
                if (kept.size() == 1) return outs[kept[0]].symbol;
                if (!kept.empty()) tied = std::move(kept);
            }
            // ... else, of a weight and a mass alike named ("fuel weight burned", "fuel
            // mass burned"), the one the question's values are written as ("80 kN")
            if (std::optional<size_t> as_written = weight_or_mass_as_written(procedure, tokens, tied, asked))
                return outs[*as_written].symbol;
            // ... else the one that the form the result is asked "as" names ("which pressure
            // altitude is that, as a geopotential height?"), by a word the others lack
            {
                WordSet as_words;
                for (size_t k = 0; k + 1 < tokens.size(); ++k) {
                    if (tokens[k].lower != "as") continue;
                    for (size_t m = k + 1; m < tokens.size() && m < k + 6 && tokens[m].kind == TokenKind::Word; ++m)
                        if (!is_stop_word(normalize_word(tokens[m].lower)))
                            for (const std::string& w : collect_split_words(tokens[m].lower)) as_words.insert(w);
                }
                std::vector<size_t> naming;
                for (size_t i : tied) {
                    bool names = false;
                    for (const std::string& w : as_words) {
                        if (!output_word_set(outs[i])->contains(w)) continue;
                        bool everyone = true;
                        for (size_t j : tied) everyone = everyone && output_word_set(outs[j])->contains(w);
                        names = names || !everyone;
                    }
                    if (names) naming.push_back(i);
                }
                if (naming.size() == 1) return outs[naming[0]].symbol;
            }
            // ... else the one whose name has the event that the verb after the asked
            // phrase names ("at what height does the motor burn out": the burnout height)
            {
                size_t e = find_request_clause(tokens).second;
                size_t v = asked_phrase_span(tokens).second;
                // (or the verb "to be": "what height is the rocket at when its motor burns out")
                // ("what would its thrust coefficient be in vacuum")
                bool be = v < tokens.size() && (tokens[v].lower == "is" || tokens[v].lower == "are" ||
                                                tokens[v].lower == "was" || tokens[v].lower == "were" ||
                                                tokens[v].lower == "be");
                if (v >= e || v >= tokens.size() || !(is_auxiliary_verb(tokens[v].lower) || be)) v = e;
                WordSet said;
                for (size_t k = v + 1; k < e && k < tokens.size(); ++k) {
                    if (tokens[k].kind != TokenKind::Word) continue;
                    std::string w = tokens[k].lower;
                    // ("burn out", "burns out" as the one word "burnout")
                    if (k + 1 < e && tokens[k + 1].lower == "out" &&
                        (w == "burn" || w == "burns" || w == "burned" || w == "burnt"))
                        w = "burnout";
                    said.insert(normalize_word(w));
                }
                std::vector<size_t> naming;
                for (size_t i : tied) {
                    const std::vector<Token>& t = model_text_tokens(outs[i].meaning);
                    std::vector<std::string> name = read_noun_phrase(t, 0, t.size()).head;
                    bool names = false;
                    for (size_t n = 0; n + 1 < name.size(); ++n) {
                        std::string w = normalize_word(name[n]);
                        // (a word joined by hyphens is said in its pieces: "best-range" of "its best range")
                        if (!said.contains(w) && w.find('-') != std::string::npos) {
                            bool all = true;
                            for (const std::string& piece : split_at(w, '-'))
                                all = all && !piece.empty() && said.contains(normalize_word(piece));
                            if (all) said.insert(w);
                        }
                        if (!said.contains(w) || std::find(asked.begin(), asked.end(), w) != asked.end()) continue;
                        bool everyone = true;
                        for (size_t j : tied) everyone = everyone && output_word_set(outs[j])->contains(w);
                        names = names || !everyone;
                    }
                    if (names) naming.push_back(i);
                }
                if (naming.size() == 1) return outs[naming[0]].symbol;
            }
            // ... else, the asked phrase being one word that they all have, the
            // capability's primary result ("Apogee, no drag?" is the apogee height, not
            // the time to it, whatever the values' words say: "500 kg at lift-off")
            // (the word being one of the primary's name and only of what the others are of)
            if (asked.size() == 1 && primary) {
                auto in_name = [&](const OutputSpec& o) {
                    const std::vector<Token>& t = model_text_tokens(o.meaning);
                    for (const std::string& w : read_noun_phrase(t, 0, t.size()).head)
                        if (normalize_word(w) == asked[0]) return true;
                    return false;
                };
                bool primary_named = false, other_named = false;
                for (size_t i : tied)
                    (outs[i].symbol == *primary ? primary_named : other_named) |= in_name(outs[i]);
                if (primary_named && !other_named) return *primary;
            }
            // ... else the output whose own name the question writes ("geopotential
            // height" beside the difference between two heights).
            std::optional<size_t> own;
            size_t owns = 0;
            for (size_t i : tied) {
                bool variant = false;  // "T_min" beside "T" is T in other units
                for (size_t j : tied)
                    variant = variant || (j != i && outs[i].symbol.starts_with(outs[j].symbol + "_") &&
                                          outs[i].kind == "number" && outs[j].kind != "number");
                if (variant) continue;
                const std::vector<Token>& t = model_text_tokens(outs[i].meaning);
                std::vector<std::string> name;
                for (const std::string& w : read_noun_phrase(t, 0, t.size()).head)
                    if (!is_stop_word(normalize_word(w))) name.push_back(normalize_word(w));
                if (name == asked) {
                    own = i;
                    ++owns;
                }
            }
            if (owns == 1) return outs[*own].symbol;
            // ... else the primary result when the question writes the capability's whole name
            if (primary) {
                std::vector<std::string> name = content_words(procedure.name);
                bool whole = name.size() >= 2;
                for (const std::string& w : name) whole = whole && question.contains(w);
                if (whole)
                    for (size_t i : tied)
                        if (outs[i].symbol == *primary) return primary;
            }
            // The other words of the request clause may single one out ("total" temperature).
            auto [v, e] = find_request_clause(tokens);
            std::vector<bool> units = unit_or_symbol_signs(tokens);
            // (not the name a value is written after: "parasite drag coefficient .02" says
            // nothing of the lift coefficient for minimum drag)
            auto names_value = [&](size_t i) {
                for (size_t k = i + 1; k < tokens.size() && k <= i + 3; ++k) {
                    if (tokens[k].kind == TokenKind::Number) return true;
                    if (tokens[k].kind != TokenKind::Word || is_connector_word(tokens[k].lower)) return false;
                }
                return false;
            };
            WordSet clause;
            for (size_t i = v; i < e && i < tokens.size(); ++i)
                // (not a symbol given a value: "h" of "h 3 km" is no piece of the result's symbol E_h)
                if (tokens[i].kind == TokenKind::Word && !units[i] &&
                    !(code_point_count(tokens[i].lower) == 1 && i + 1 < tokens.size() &&
                      (tokens[i + 1].kind == TokenKind::Number || tokens[i + 1].raw == "=")) &&
                    !counted_thing(tokens, i) && !(i > 0 && tokens[i - 1].kind == TokenKind::List) &&  // ("[290, 340] s")
                    !names_value(i))
                    add_all(clause, content_words(tokens[i].lower));
            // A result on the other side of what the clause places ("the Mach number
            // behind the shock" is no upstream Mach number) is none of them.
            // Nor is one that names what the question does not ("of the Hohmann transfer"
            // beside the bi-elliptic one's own total).
            auto names_unwritten = [&](size_t i) {
                const std::vector<Token>& t = model_text_tokens(outs[i].meaning);
                for (size_t k = 1; k < t.size(); ++k) {
                    const std::string& r = t[k].raw;
                    if (t[k].kind != TokenKind::Word || r.size() < 3 || r[0] < 'A' || r[0] > 'Z' ||
                        is_capital_abbreviation(r, false) || r.starts_with("Mach"))
                        continue;
                    bool written = false;
                    for (const Token& q : tokens) written = written || q.lower == t[k].lower;
                    if (!written) return true;
                }
                return false;
            };
            {
                std::vector<size_t> kept;
                // (a result "just before" or "just after" the shock is on one side of it)
                auto sided = [&](size_t i) {
                    WordSet ws = *output_word_set(outs[i]);
                    for (const Token& t : model_text_tokens(outs[i].meaning)) {
                        if (t.lower == "before") ws.insert("upstream");
                        if (t.lower == "after") ws.insert("downstream");
                    }
                    return ws;
                };
                for (size_t i : tied)
                    if (!says_the_opposite(sided(i), clause) && !names_unwritten(i)) kept.push_back(i);
                if (kept.size() == 1) return outs[kept[0]].symbol;
                if (!kept.empty()) tied = std::move(kept);
            }
            // The words that tell the tied results apart decide: the one result whose
            // own such word the question writes ("the Hohmann transfer's delta-v"), else
            // the one result that has no such word beside results whose such words the
            // question does not write ("total delta-v" beside the "total delta-v of the
            // Hohmann transfer"). Words of the capability's name ("transfer", "orbit")
            // tell nothing; a word of an input's name written outside the asked phrase is a
            // stated value's ("a burnout mass of 300 kg" says nothing of the burnout height).
            // (a result in other units goes with the result it extends)
            auto variant_of = [&](size_t i, size_t j) {
                return j != i && outs[i].symbol.starts_with(outs[j].symbol + "_") && outs[i].kind == "number" &&
                       outs[j].kind != "number";
            };
            {
                WordSet of_name, of_inputs, requested;
                add_all(of_name, content_words(procedure.name));
                for (const InputSpec& in : procedure.inputs) add_all(of_inputs, content_words(in.meaning));
                {
                    auto [v, e] = asked_phrase_span(tokens);
                    for (size_t k = v; k < e && k < tokens.size(); ++k)
                        if (tokens[k].kind == TokenKind::Word) {
                            requested.insert(normalize_word(tokens[k].lower));
                            for (const std::string& w : collect_split_words(tokens[k].lower)) requested.insert(w);
                        }
                }
                // (nor the words a value is written after: "lift-off mass 500 kg" says
                // nothing of the time from lift-off)
                WordSet labels;
                for (size_t k = 0; k < tokens.size(); ++k) {
                    if (tokens[k].kind != TokenKind::Number) continue;
                    for (size_t b = k; b-- > 0 && k - b <= 3 && tokens[b].kind == TokenKind::Word;) {
                        labels.insert(normalize_word(tokens[b].lower));
                        for (const std::string& w : collect_split_words(tokens[b].lower)) labels.insert(w);
                    }
                }
                // (or a word of its group: "TAS" says "true")
                auto said = [&](const std::string& w) {
                    bool asked_here = requested.contains(w) || in_group_of(requested, w);
                    return (question.contains(w) || in_group_of(question, w)) &&
                           (!(of_inputs.contains(w) || in_group_of(of_inputs, w)) || asked_here) &&
                           (!labels.contains(w) || asked_here);
                };
                std::vector<size_t> marked, plain;
                for (size_t i : tied) {
                    bool variant = false;
                    for (size_t j : tied) variant = variant || variant_of(i, j);
                    if (variant) continue;
                    bool tells = false, says = false;
                    for (const std::string& w : content_words(outs[i].meaning)) {
                        if (code_point_count(w) < 3 || of_name.contains(w)) continue;
                        bool shared = false;
                        for (size_t j : tied)
                            shared = shared || (j != i && !variant_of(j, i) && output_word_set(outs[j])->contains(w));
                        if (shared) continue;
                        tells = true;
                        says = says || said(w);
                    }
                    if (says) marked.push_back(i);
                    if (!tells) plain.push_back(i);
                }
                std::optional<size_t> pick;
                if (marked.size() == 1) pick = marked[0];
                else if (marked.empty() && plain.size() == 1) pick = plain[0];
                // (a plain number or a result of unknown kind may be any quantity)
                if (pick && outs[*pick].kind != "number" && !outs[*pick].kind.empty()) {
                    std::vector<size_t> own{*pick};
                    for (size_t j : tied)
                        if (variant_of(j, *pick)) own.push_back(j);
                    if (own.size() == 1) return outs[*pick].symbol;
                    std::optional<size_t> one = one_quantity(procedure, own, question, asked);
                    if (one) return outs[*one].symbol;
                }
            }
            size_t top = 0, count = 0;
            std::optional<size_t> pick;
            for (size_t i : tied) {
                size_t n = count_shared_words(*output_word_set(outs[i]), clause);
                if (n > top) {
                    top = n;
                    count = 1;
                    pick = i;
                } else if (n == top) {
                    ++count;
                }
            }
            if (pick && count == 1) return outs[*pick].symbol;
            // ... else the output whose name, not what it is "of" or "to", has the
            // asked word ("apogee height" beside the "time from lift-off to apogee")
            {
                std::optional<size_t> in_name;
                size_t names = 0;
                for (size_t i : tied) {
                    std::vector<Token> t = tokenize(without_parentheses(outs[i].meaning));
                    bool has = false;
                    for (const std::string& w : read_noun_phrase(t, 0, t.size()).head)
                        for (const std::string& piece : collect_split_words(w)) has = has || piece == *head;
                    if (has) {
                        in_name = i;
                        ++names;
                    }
                }
                if (names == 1) return outs[*in_name].symbol;
            }
            if (primary && names_capability())
                for (size_t i : tied)
                    if (outs[i].symbol == *primary) return primary;
        }
        if (scored) {
            WordSet question;
            for (const std::string& w : token_words(tokens)) question.insert(normalize_word(w));
            std::optional<size_t> one = one_quantity(procedure, tied, question, asked);
            return one ? std::optional<std::string>(outs[*one].symbol) : std::nullopt;
        }
        std::optional<std::string> name_head = last_head_word_normalized(procedure.name);
        if ((!name_head || *name_head != *head) && !names_capability()) return std::nullopt;
        for (const OutputSpec& o : outs)
            if (o.symbol == procedure.primary) return o.symbol;
        if (outs.size() == 1) return outs[0].symbol;
        return std::nullopt;
    }
    auto [v, e] = find_request_clause(tokens);
    WordSet clause;
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[i].lower));
        if (!is_stop_word(w) && !is_list_noun(w)) clause.insert(std::move(w));
    }
    if (outs.empty()) return std::nullopt;
    std::vector<std::pair<size_t, size_t>> counts;  // (count, output)
    for (size_t i = 0; i < outs.size(); ++i) {
        WordSet ws;
        add_all(ws, content_words(outs[i].meaning));
        ws.insert(normalize_word(text_lower(outs[i].symbol)));
        counts.emplace_back(count_shared_words(ws, clause), i);
    }
    if (counts.size() == 1) return counts[0].first > 0 ? std::optional<std::string>(outs[0].symbol) : std::nullopt;
    std::stable_sort(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.first > b.first; });
    if (counts[0].first > 0 && counts[0].first > counts[1].first) return outs[counts[0].second].symbol;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- the reading

namespace {

// The tokens before `at`, then "what" in the place of the token at `at` (written
// apart when `apart`): the start of a question rewritten to ask "what ...".
std::vector<Token> tokens_then_what(const std::vector<Token>& tokens, size_t at, bool apart = false) {
    std::vector<Token> out(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(at));
    Token what = tokens[at];
    what.raw = what.lower = "what";
    if (apart) what.space_before = true;
    out.push_back(std::move(what));
    return out;
}

// "How long is the ground roll", "how long a runway": the length of a thing, not
// a time ("how long does it take"). The question as "what is the ground roll
// distance", the noun being the first of its names that some length result of
// the procedure has; for "how long is the X", only when a length result has X's
// last word ("how long is the orbital period" asks the period). None when the
// question has no such form.
std::optional<std::vector<Token>> how_long_a_thing(const Procedure& procedure, const std::vector<Token>& tokens,
                                                   size_t i) {
    size_t k = i + 1;
    if (k + 2 >= tokens.size() || tokens[k].lower != "long") return std::nullopt;
    ++k;
    bool article = tokens[k].lower == "a" || tokens[k].lower == "an";
    bool is = tokens[k].lower == "is" || tokens[k].lower == "was";
    if (!article && !is) return std::nullopt;
    size_t from = k + 1;  // the thing, after "is the" or "a"
    if (is && from < tokens.size() &&
        (tokens[from].lower == "the" || tokens[from].lower == "its" || tokens[from].lower == "my" ||
         tokens[from].lower == "our" || tokens[from].lower == "this" || tokens[from].lower == "that"))
        ++from;
    size_t to = from;
    while (to < tokens.size() && tokens[to].kind == TokenKind::Word && !is_connector_word(tokens[to].lower)) ++to;
    if (to == from) return std::nullopt;
    std::string last = normalize_word(without_apostrophes(tokens[to - 1].lower));
    // the thing is a time of its own ("the orbital period", "the flight") when a
    // result that is no length has its word
    bool timed = false;
    for (const OutputSpec& o : procedure.outputs) timed = timed || (o.kind != "length" && output_word_set(o)->contains(last));
    std::optional<std::string_view> pick;
    for (std::string_view n : {"distance", "length", "range"}) {
        for (const OutputSpec& o : procedure.outputs)
            if (o.kind == "length" && output_word_set(o)->contains(n)) {
                if (is && timed && !output_word_set(o)->contains(last)) continue;
                pick = n;
                break;
            }
        if (pick) break;
    }
    if (!pick) return std::nullopt;
    std::vector<Token> out = tokens_then_what(tokens, i);
    // "how long is the ground roll": "what is the ground roll distance"; "how long a
    // runway": "what distance", the thing being what has that length
    if (is) {
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k), tokens.begin() + static_cast<std::ptrdiff_t>(from));
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
    }
    Token noun = tokens[to - 1];
    noun.raw = noun.lower = std::string(*pick);
    out.push_back(noun);
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(to), tokens.end());
    return out;
}

bool is_auxiliary_verb(std::string_view w) {
    static constexpr std::string_view kAux[] = {"does", "do", "did", "will", "would", "can", "could", "must", "should"};
    return std::find(std::begin(kAux), std::end(kAux), w) != std::end(kAux);
}

// A verb of something moving along, whose "how fast" is a speed (not "climb",
// "sink" or "turn", whose "how fast" is a rate).
bool is_motion_verb(std::string_view w) {
    static constexpr std::string_view kMoving[] = {
        "go",     "goes",   "going", "fly",    "flies",  "flying",  "travel", "travels", "travelling", "traveling",
        "move",   "moves",  "moving", "circle",  "circles", "run",    "runs",       "stall",
        "stalls", "land",   "lands", "touch",  "lift",   "leave",   "leaves", "exit",    "exits",      "flow",
        "flows",  "come",   "comes", "hit",    "hits",   "reach",   "reaches", "pass",   "passes",     "cruise",
        "cruises", "need",  "needs", "have",   "has",    "get",     "gets",   "escape",  "enter",      "enters",
        "arrive", "arrives", "impact", "strike", "strikes", "be", "glide", "glides"};
    return std::find(std::begin(kMoving), std::end(kMoving), w) != std::end(kMoving);
}

bool is_sentence_end(const Token& t) {
    return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

bool is_determiner(std::string_view w) {
    static constexpr std::string_view kDeterminers[] = {"the", "a", "an", "its", "their", "this", "that", "his", "her"};
    return std::find(std::begin(kDeterminers), std::end(kDeterminers), w) != std::end(kDeterminers);
}

// The question with the "how" at i written as "what <noun>", the noun put in
// place of the words from i to `to`.
std::vector<Token> asked_as(const std::vector<Token>& tokens, size_t i, size_t to,
                            const std::vector<std::string>& noun) {
    std::vector<Token> out = tokens_then_what(tokens, i);
    for (const std::string& word : noun) {
        Token n = tokens[i];
        n.raw = n.lower = word;
        n.space_before = true;
        out.push_back(n);
    }
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(to), tokens.end());
    return out;
}

// Forms of "how" that ask for one result by what it does rather than by its name:
// "how high does it go" (the top it reaches: an apogee or a ceiling, unless the
// sentence says when: "at burnout"), "how many times a day" (revolutions per day),
// "how much is the flow deflected" (the result named by the verb: the deflection).
// None when the form is not one of these or no result has its noun.
std::optional<std::vector<Token>> how_form_of_a_result(const Procedure& procedure, const std::vector<Token>& tokens,
                                                       size_t i) {
    auto has = [&](std::string_view n) {
        for (const OutputSpec& o : procedure.outputs)
            if (output_word_set(o)->contains(normalize_word(n))) return true;
        return false;
    };
    size_t e = i + 1;
    while (e < tokens.size() && !is_sentence_end(tokens[e])) ++e;
    const std::string& next = tokens[i + 1].lower;
    if (next == "high" && i + 2 < e && is_auxiliary_verb(tokens[i + 2].lower)) {
        for (size_t m = i + 3; m < e; ++m)
            if (tokens[m].lower == "at" || tokens[m].lower == "when" || tokens[m].lower == "after" ||
                tokens[m].lower == "by" || tokens[m].lower == "burnout" || tokens[m].lower == "within")
                return std::nullopt;
        // (the height that names the top, by the words of its name: "apogee height")
        for (std::string_view n : {"apogee", "ceiling"})
            for (const OutputSpec& o : procedure.outputs) {
                if (o.kind != "length" || !output_word_set(o)->contains(n)) continue;
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                std::vector<std::string> name = read_noun_phrase(mt, 0, mt.size()).head;
                if (std::find(name.begin(), name.end(), n) == name.end()) continue;
                return asked_as(tokens, i, i + 2, name);
            }
        return std::nullopt;
    }
    // "... the turn radius at 100 kt in a 30 degree bank. How big is it?": the one
    // result of a size that the sentence before names, whole, by its own name
    if ((next == "big" || next == "large") && i + 3 < tokens.size() &&
        (tokens[i + 2].lower == "is" || tokens[i + 2].lower == "was") &&
        (tokens[i + 3].lower == "it" || tokens[i + 3].lower == "that") && i > 0) {
        std::vector<std::string> before;
        for (size_t k = 0; k < i; ++k)
            if (tokens[k].kind == TokenKind::Word) before.push_back(normalize_word(without_apostrophes(tokens[k].lower)));
        std::optional<std::vector<std::string>> named;
        for (const OutputSpec& o : procedure.outputs) {
            if (o.kind != "length" && o.kind != "area") continue;
            const std::vector<Token>& mt = model_text_tokens(o.meaning);
            std::vector<std::string> name;
            for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head) name.push_back(normalize_word(w));
            if (name.size() < 2 || !contains_run(before, name)) continue;
            if (named && *named != name) return std::nullopt;
            named = name;
        }
        if (named) return asked_as(tokens, i, i + 2, *named);
    }
    // "how big a throat", "how large is the wing": the size of that thing, a result
    // whose name has the thing's word and "area", "diameter" or "span"
    if ((next == "big" || next == "large") && i + 3 < e) {
        size_t from = i + 2;
        const std::string& joint = tokens[from].lower;
        if (joint != "a" && joint != "an" && joint != "is" && joint != "are" && joint != "must" && joint != "should")
            return std::nullopt;
        ++from;
        if (from < e && (tokens[from].lower == "the" || tokens[from].lower == "my" || tokens[from].lower == "its")) ++from;
        size_t to = from;
        while (to < e && tokens[to].kind == TokenKind::Word && !is_connector_word(tokens[to].lower)) ++to;
        if (to == from) return std::nullopt;
        std::string thing = normalize_word(without_apostrophes(tokens[to - 1].lower));
        for (std::string_view n : {"area", "diameter", "span", "radius"})
            for (const OutputSpec& o : procedure.outputs) {
                std::shared_ptr<const WordSet> ws = output_word_set(o);
                if (!ws->contains(thing) || !ws->contains(n)) continue;
                std::vector<std::string> noun;
                for (size_t k = from; k < to; ++k) noun.push_back(tokens[k].lower);
                noun.emplace_back(n);
                return asked_as(tokens, i, to, noun);
            }
        // "how big is the induced angle": no size, the named result itself ("what is
        // the induced angle"), when the thing's last word is the last word of a
        // result's name (not "how big is the wing" beside the wing loading)
        if (joint == "is" || joint == "are" || joint == "was")
            for (const OutputSpec& o : procedure.outputs)
                if (last_head_word_normalized(o.meaning) == std::optional<std::string>(thing))
                    return asked_as(tokens, i, i + 2, {});
        return std::nullopt;
    }
    // "how much does the temperature rise", "how much will its velocity change": the
    // change that the verb names, of the thing before it ("what is the temperature rise")
    if (next == "much" && i + 4 < e &&
        (tokens[i + 2].lower == "does" || tokens[i + 2].lower == "will" || tokens[i + 2].lower == "did" ||
         tokens[i + 2].lower == "do")) {
        static constexpr std::string_view kChanges[] = {"rise", "change", "increase", "decrease", "drop", "fall", "grow"};
        size_t to = i + 3;
        while (to < e && tokens[to].kind == TokenKind::Word && !is_connector_word(tokens[to].lower) &&
               std::find(std::begin(kChanges), std::end(kChanges), tokens[to].lower) == std::end(kChanges))
            ++to;
        if (to > i + 3 && to < e &&
            std::find(std::begin(kChanges), std::end(kChanges), tokens[to].lower) != std::end(kChanges) &&
            (to + 1 >= tokens.size() || tokens[to + 1].kind != TokenKind::Word || is_connector_word(tokens[to + 1].lower) ||
             tokens[to + 1].lower == "because" || tokens[to + 1].lower == "due")) {
            std::vector<Token> out = tokens_then_what(tokens, i);
            Token is = tokens[i + 2];
            is.raw = is.lower = "is";
            out.push_back(is);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 3), tokens.end());
            return out;
        }
    }
    // "how far off nadir must the antenna look": the off-nadir angle
    if (next == "far" && i + 3 < e && tokens[i + 2].lower == "off" && tokens[i + 3].lower == "nadir" && has("nadir"))
        return asked_as(tokens, i, i + 4, {"off-nadir", "angle"});
    // "how much speed does the stage gain", "how much velocity will it add": a change of
    // speed, the delta-v where a result is one
    if (next == "much" && i + 4 < e && (tokens[i + 2].lower == "speed" || tokens[i + 2].lower == "velocity") &&
        is_auxiliary_verb(tokens[i + 3].lower) && has("delta-v")) {
        static constexpr std::string_view kGains[] = {"gain", "gains", "gained", "add", "adds", "added", "pick", "picks"};
        for (size_t m = i + 4; m < e && m < i + 8 && tokens[m].kind == TokenKind::Word; ++m)
            if (std::find(std::begin(kGains), std::end(kGains), tokens[m].lower) != std::end(kGains))
                return asked_as(tokens, i, i + 3, {"delta-v"});
    }
    if (next == "many" && i + 4 < e && tokens[i + 2].lower == "times" &&
        (tokens[i + 3].lower == "a" || tokens[i + 3].lower == "per") && tokens[i + 4].lower == "day" &&
        has("revolutions"))
        return asked_as(tokens, i, i + 3, {"revolutions", "per"});
    // "how much does the ram effect warm the air", "how much does the air heat up":
    // a rise of temperature, where a result is named one ("ram temperature rise")
    if (next == "much" && i + 3 < e && is_auxiliary_verb(tokens[i + 2].lower)) {
        bool warms = false;
        for (size_t m = i + 3; m < e && m < i + 9 && !warms; ++m) {
            const std::string& w = tokens[m].lower;
            warms = w == "heat" || w == "heats" || w == "warm" || w == "warms";
        }
        if (warms)
            for (const OutputSpec& o : procedure.outputs) {
                if (o.kind.find("temperature") == std::string::npos) continue;
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                std::vector<std::string> name = read_noun_phrase(mt, 0, mt.size()).head;
                if (name.size() >= 2 && name.back() == "rise" && name[name.size() - 2] == "temperature")
                    return asked_as(tokens, i, i + 2, name);
            }
    }
    if (next == "much" && i + 2 < e &&
        (tokens[i + 2].lower == "is" || tokens[i + 2].lower == "was" || tokens[i + 2].lower == "will" ||
         tokens[i + 2].lower == "does")) {
        for (size_t m = i + 3; m < e; ++m) {
            const std::string& w = tokens[m].lower;
            if (tokens[m].kind != TokenKind::Word || w.size() < 6 || !w.ends_with("ed")) continue;
            std::string stem = w.substr(0, w.size() - 2);  // "deflected": "deflect"
            for (const OutputSpec& o : procedure.outputs)
                for (const std::string& x : content_words(o.meaning))
                    if (x.starts_with(stem) && (x.ends_with("ion") || x.ends_with("ment")) &&
                        x.size() <= stem.size() + 4) {
                        return asked_as(tokens, i, i + 2, {x});
                    }
        }
    }
    return std::nullopt;
}

// A stream of air or gas, whose speed "how fast is the ... flow" asks.
bool moving_medium(std::string_view w) {
    return w == "flow" || w == "airflow" || w == "stream" || w == "airstream";
}

// "How fast is the induced flow through the disk": the speed of a flow is its
// velocity. The question as "what is the induced velocity through the disk";
// none when the question has no such form.
std::optional<std::vector<Token>> how_fast_a_flow(const std::vector<Token>& tokens, size_t i) {
    if (i + 3 >= tokens.size() || tokens[i + 1].lower != "fast") return std::nullopt;
    const std::string& verb = tokens[i + 2].lower;
    if (verb != "is" && verb != "was" && verb != "are") return std::nullopt;
    for (size_t m = i + 3; m < tokens.size() && m < i + 8 && tokens[m].kind == TokenKind::Word; ++m) {
        if (is_connector_word(tokens[m].lower)) return std::nullopt;
        if (!moving_medium(tokens[m].lower)) continue;
        if (m + 1 < tokens.size() && tokens[m + 1].kind == TokenKind::Word && !is_connector_word(tokens[m + 1].lower))
            return std::nullopt;  // "the flow speed", "the flow field"
        std::vector<Token> out = tokens_then_what(tokens, i);
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.end());
        Token& medium = out[m - 1];
        medium.raw = medium.lower = "velocity";
        return out;
    }
    return std::nullopt;
}

// "How far", "how long", "how high", "how fast" ask for a quantity; "how many
// hours" for a time, "how much fuel" for the fuel. The question with that form written as "what <the
// quantity>", the quantity being the first of its names that some result of
// the procedure has; none when the question has no such form.
std::optional<std::vector<Token>> question_form_as_quantity(const Procedure& procedure,
                                                            const std::vector<Token>& tokens) {
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kForms = {
        {"far", {"range", "distance"}},
        {"long", {"time", "endurance", "period", "duration", "roll"}},
        {"high", {"altitude", "height", "ceiling", "apogee"}},
        {"fast", {"speed", "rate"}},
        {"hot", {"temperature"}},
        {"cold", {"temperature"}},
        {"warm", {"temperature"}},
        {"heavy", {"weight", "mass"}},
        {"steep", {"angle", "gradient"}},
        // "how strong is gravity": its acceleration
        {"strong", {"acceleration"}},
        {"hours", {"endurance", "time"}},
        {"hour", {"endurance", "time"}},
        {"minutes", {"time", "period"}},
        {"seconds", {"time"}},
        {"km", {"altitude", "range", "distance"}},
        {"meters", {"distance", "roll", "altitude"}},
        {"metres", {"distance", "roll", "altitude"}},
        {"feet", {"distance", "roll", "altitude"}},
        {"degrees", {"angle"}},
        // "how many g do I pull": the load factor, counted in g; of a body slowed
        // by the air ("how many g is the probe pulling"), its deceleration in g
        {"g", {"load", "deceleration"}},
        {"gs", {"load", "deceleration"}},
    };
    // "Size a throat for 100 kN: ...", "size the wing for ...": as "how big a throat"
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        bool opens = i == 0 || is_sentence_end(tokens[i - 1]) || tokens[i - 1].raw == ":";
        if (!opens || tokens[i].lower != "size" ||
            (tokens[i + 1].lower != "a" && tokens[i + 1].lower != "an" && tokens[i + 1].lower != "the"))
            continue;
        std::vector<Token> how(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
        how.back().raw = how.back().lower = "how";
        Token big = tokens[i];
        big.raw = big.lower = "big";
        big.space_before = true;
        how.push_back(big);
        Token a = tokens[i + 1];
        a.raw = a.lower = "a";
        how.push_back(a);
        how.insert(how.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.end());
        if (std::optional<std::vector<Token>> sized = how_form_of_a_result(procedure, how, i)) return sized;
    }
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].lower != "how") continue;
        if (std::optional<std::vector<Token>> length = how_long_a_thing(procedure, tokens, i)) return length;
        if (std::optional<std::vector<Token>> other = how_form_of_a_result(procedure, tokens, i)) return other;
        if (std::optional<std::vector<Token>> flow = how_fast_a_flow(tokens, i)) return flow;
        // "how big is our turn radius", "how much is the far wake speed": what the
        // size is asked of is named after the verb ("what is our turn radius")
        if (i + 3 < tokens.size() &&
            (tokens[i + 1].lower == "big" || tokens[i + 1].lower == "large" || tokens[i + 1].lower == "much") &&
            (tokens[i + 2].lower == "is" || tokens[i + 2].lower == "are" || tokens[i + 2].lower == "was" ||
             tokens[i + 2].lower == "will") &&
            tokens[i + 3].kind == TokenKind::Word && (is_determiner(tokens[i + 3].lower) || tokens[i + 3].lower == "our" ||
                                                       tokens[i + 3].lower == "my" || tokens[i + 3].lower == "its")) {
            std::vector<Token> out = tokens_then_what(tokens, i);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.end());
            return out;
        }
        // "how fast, as a Mach number, is the air moving": the quantity named after "as"
        if (i + 4 < tokens.size() && tokens[i + 1].kind == TokenKind::Word && tokens[i + 2].raw == "," &&
            tokens[i + 3].lower == "as") {
            size_t from = i + 4;
            if (from < tokens.size() && (tokens[from].lower == "a" || tokens[from].lower == "an")) ++from;
            size_t to = from;
            while (to < tokens.size() && to < from + 4 && tokens[to].kind == TokenKind::Word &&
                   !is_connector_word(tokens[to].lower))
                ++to;
            if (to > from && to < tokens.size() && tokens[to].raw == ",") {
                std::vector<Token> out = tokens_then_what(tokens, i);
                out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from),
                           tokens.begin() + static_cast<std::ptrdiff_t>(to));
                out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(to + 1), tokens.end());
                return out;
            }
        }
        size_t k = i + 1;
        if (tokens[k].lower == "many" || tokens[k].lower == "much") ++k;
        if (k >= tokens.size()) return std::nullopt;
        // "how quickly" asks what "how fast" does
        // ("g's" as "gs")
        std::string plain = without_apostrophes(tokens[k].lower);
        std::string_view form = plain == "quickly" && k == i + 1 ? "fast" : std::string_view(plain);
        // ("how many kilometres", "how many nautical miles": any spelling of a unit of
        // length, time or angle, as the form of its kind and size)
        size_t unit_count = 1;
        if (k == i + 2 && std::none_of(kForms.begin(), kForms.end(), [&](const auto& f) { return f.first == form; }))
            if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k - 1)) {
                const Quantity& q = u->quantity;
                if (q.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))
                    form = q.factor >= 1000 ? "km" : "metres";
                else if (q.dim == Dimension::whole({0, 0, 1, 0, 0, 0, 0, 0}))
                    form = q.factor >= 3600 ? "hours" : q.factor >= 60 ? "minutes" : "seconds";
                else if (q.dim == Dimension::whole({0, 0, 0, 0, 0, 0, 0, 1}))
                    form = "degrees";
                if (form != plain) unit_count = u->count;
            }
        for (const auto& [word, names] : kForms) {
            if (form != word) continue;
            // ("how far", "how hot": an adjective right after "how"; "how many hours": a unit after "many")
            bool adjective = word == "far" || word == "long" || word == "high" || word == "fast" || word == "hot" ||
                             word == "cold" || word == "warm" || word == "heavy" || word == "steep" ||
                             word == "strong";
            if (k == i + 1 && !adjective) return std::nullopt;
            if (k == i + 2 && adjective) return std::nullopt;
            std::string_view pick = names.front();
            // "how fast does the node regress": the rate of what the verb names; a
            // speed only of what moves ("how fast does it go", "how fast do I stall")
            if (word == "fast" && k + 1 < tokens.size() && is_auxiliary_verb(tokens[k + 1].lower)) {
                bool moves = false;
                // (in the sentence, and not a noun after an article or a preposition:
                // "in a circular orbit", "at cruise")
                // (a pronoun before the verb is its subject: "how fast should I fly")
                static constexpr std::string_view kSubjects[] = {"i", "we", "you", "they", "he", "she", "it"};
                auto subject = [&](std::string_view w) {
                    return std::find(std::begin(kSubjects), std::end(kSubjects), w) != std::end(kSubjects);
                };
                for (size_t m = k + 2; m < tokens.size() && !is_sentence_end(tokens[m]); ++m)
                    moves = moves || (is_motion_verb(tokens[m].lower) && !is_determiner(tokens[m - 1].lower) &&
                                      (!is_connector_word(tokens[m - 1].lower) || subject(tokens[m - 1].lower)));
                if (!moves) pick = "rate";
            }
            for (std::string_view n : names) {
                if (pick == "rate") break;
                bool has = false;
                for (const OutputSpec& o : procedure.outputs) has = has || output_word_set(o)->contains(n);
                if (has) {
                    pick = n;
                    break;
                }
            }
            // "how many degrees per day does the node drift": a rate, in that unit per that unit
            bool per = k == i + 2 && k + 2 < tokens.size() && tokens[k + 1].lower == "per" &&
                       tokens[k + 2].kind == TokenKind::Word && read_unit_after_number(tokens, k + 3, k + 1);
            if (per) pick = "rate";
            std::vector<Token> out = tokens_then_what(tokens, i);
            Token noun = tokens[k];
            noun.raw = noun.lower = std::string(pick);
            out.push_back(noun);
            size_t rest = per ? k + 3 : k + unit_count;
            // "how many hours of endurance": the quantity named after "of", in hours
            bool of = k == i + 2 && rest < tokens.size() && tokens[rest].lower == "of";
            if (of) {
                out.pop_back();
                ++rest;
            }
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(rest), tokens.end());
            if (k == i + 2) {
                // (in the sentence that asks: "how many g does it pull at most?" as
                // "what deceleration does it pull at most in g?")
                size_t at = out.size() - (tokens.size() - rest);
                while (at < out.size() && !is_sentence_end(out[at])) ++at;
                Token in = tokens[k];
                in.raw = in.lower = "in";
                Token unit = tokens[k];  // ("g's" counted in g)
                if (plain == "gs") unit.raw = unit.lower = "g";
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {in, unit});
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + 2),
                           tokens.begin() + static_cast<std::ptrdiff_t>(k + 1),
                           tokens.begin() + static_cast<std::ptrdiff_t>(k + unit_count));
                if (per)
                    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + 2), {tokens[k + 1], tokens[k + 2]});
            }
            return out;
        }
        // "how much fuel", "how many revolutions": the quantity the noun names;
        // "how much delta-v is lost to gravity": the loss of it, where a result is one
        // "how many kg of lift-off mass per kg of payload": the quantity named after
        // the unit it is counted in
        // (or "at" the event it is counted at: "how many kg at lift-off per kg of payload")
        if (k == i + 2 && k + 2 < tokens.size() && (tokens[k + 1].lower == "of" || tokens[k + 1].lower == "at") &&
            tokens[k + 2].kind == TokenKind::Word)
            if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k - 1); u && u->count == 1) {
                std::vector<Token> out = tokens_then_what(tokens, i);
                out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 2), tokens.end());
                // ... asked in that unit ("in kg"), unless it is per a unit of its own
                bool per = false;
                for (size_t m = k + 2; m < tokens.size() && m < k + 8 && tokens[m].kind == TokenKind::Word; ++m)
                    per = per || tokens[m].lower == "per";
                if (!per) {
                    Token in = tokens[k];
                    in.raw = in.lower = "in";
                    out.push_back(in);
                    out.push_back(tokens[k]);
                }
                return out;
            }
        if (k == i + 2 && tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].lower)) {
            std::vector<Token> out = tokens_then_what(tokens, i);
            out.push_back(tokens[k]);
            bool lost = false;
            for (size_t m = k + 1; m < tokens.size() && m < k + 6 && tokens[m].kind == TokenKind::Word; ++m)
                lost = lost || normalize_word(tokens[m].lower) == "loss";
            bool loss_result = false;
            for (const OutputSpec& o : procedure.outputs)
                loss_result = loss_result || last_head_word_normalized(o.meaning) == std::optional<std::string>("loss");
            if (lost && loss_result) {
                Token loss = tokens[k];
                loss.raw = loss.lower = "loss";
                out.push_back(loss);
            }
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1), tokens.end());
            return out;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A question without a request verb whose result is named after its values
// ("bielliptic h1=500 km h2=40000 km hb=150000 km transfer time in days"):
// the question with "what" before that last phrase. The phrase follows the last
// value and its unit (or a mark after them), has at most 8 tokens, words and
// written symbols only, and begins with a word that is no connector; none when
// the question has no such phrase.
// A request verb asks for what it names, unless that is the capability itself
// ("solve Lambert's problem from ... to ..., arrival velocity?"): names_capability.
std::optional<std::vector<Token>> trailing_result_phrase(const std::vector<Token>& tokens, bool names_capability) {
    for (const Token& t : tokens)
        if (t.kind == TokenKind::Word && is_request_verb(t.lower) && !names_capability) return std::nullopt;
    size_t last = tokens.size();
    for (size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List) last = k;
    if (last == tokens.size()) return std::nullopt;
    size_t from = last + 1;
    if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), last)) from += u->count;
    if (from < tokens.size() && tokens[from].raw == "%") ++from;
    auto mark = [&](size_t k) {
        return tokens[k].raw == "," || tokens[k].raw == ":" || tokens[k].raw == ";" || tokens[k].raw == "-" ||
               tokens[k].raw == ".";
    };
    // past the value's own words ("1000 m of height, glide range"), up to a mark
    for (size_t k = from; k < tokens.size() && k < from + 5 && tokens[k].kind == TokenKind::Word; ++k)
        if (k + 1 < tokens.size() && mark(k + 1)) {
            from = k + 1;
            break;
        }
    if (from < tokens.size() && mark(from)) ++from;
    size_t end = tokens.size();
    while (end > from && (tokens[end - 1].raw == "?" || tokens[end - 1].raw == "." || tokens[end - 1].raw == "!")) --end;
    // "..., deceleration in g at 25 km?": the asked words after the last mark,
    // then "at" or "for" and the last value, which ends the question
    if (from >= end && last >= 2 && (tokens[last - 1].lower == "at" || tokens[last - 1].lower == "for")) {
        size_t start = last - 1;
        while (start > 0 && start + 8 > last && tokens[start - 1].kind == TokenKind::Word) --start;
        if (start > 0 && (tokens[start - 1].raw == "," || tokens[start - 1].raw == ":" || tokens[start - 1].raw == ";") &&
            start + 1 < last && !is_connector_word(tokens[start].lower) && !is_stop_word(tokens[start].lower) &&
            !is_request_verb(tokens[start].lower)) {
            std::vector<Token> out = tokens_then_what(tokens, start, true);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end());
            return out;
        }
    }
    // the words of the last part ("..., 9 km, linear RC decrease, time to climb?"):
    // the parts before it tell how the values are had
    // (or after a dash set off by blanks: "..., weak shock - downstream mach number")
    for (size_t k = end; k-- > from;)
        if (tokens[k].raw == "," || tokens[k].raw == ";" ||
            (tokens[k].raw == "-" && tokens[k].space_before && k + 1 < end && tokens[k + 1].space_before)) {
            from = k + 1;
            break;
        }
    if (from >= end || end - from > 8) return std::nullopt;
    // (a unit alone is the unit the result is asked in: "..., psf?", "... km please")
    if (unit_alone(tokens, from, end)) return std::nullopt;
    if (tokens[from].kind != TokenKind::Word || is_connector_word(tokens[from].lower) || is_stop_word(tokens[from].lower))
        return std::nullopt;
    for (size_t k = from; k < end; ++k)
        if (tokens[k].kind != TokenKind::Word && tokens[k].raw != "/" && tokens[k].raw != "*") return std::nullopt;
    std::vector<Token> out = tokens_then_what(tokens, from, true);
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end());
    return out;
}

// names: set to whether the asked words name the capability itself, when the reading has a target.
Candidate read_with(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                    const std::vector<Token>& tokens, bool* names = nullptr) {
    Reader r(index, pack, procedure, tokens);
    r.designations();
    r.symbol_pairs();
    r.lists();
    r.apsides();
    r.elevations();
    r.numbers_by_wording();
    r.sea_level();
    r.vacuum();
    r.choices();
    r.assemble();
    r.asked_output_checks();
    r.ratio_words();
    r.kin_value_words();
    r.asked_result_stated();
    r.differences_of_inputs();
    r.asked_rate_and_ratio();
    r.unmentioned_words();
    r.counted_motions();
    r.rivals();
    r.sibling_words();
    r.asked_phrase_checks();
    if (names) *names = r.c.target && asked_names_capability(procedure, r.asked);
    return std::move(r.c);
}

}  // namespace

namespace {

// "How much height does a glider lose": the noun after "how much" or "how many"
// names an input of the procedure and none of its results, so the question asks
// for what the capability is given. That input's symbol; none otherwise.
std::optional<std::string> how_much_names_input(const Procedure& procedure, const std::vector<Token>& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].lower != "how" || (tokens[i + 1].lower != "much" && tokens[i + 1].lower != "many")) continue;
        std::string w = normalize_word(tokens[i + 2].lower);
        for (const OutputSpec& o : procedure.outputs)
            if (last_head_word_normalized(o.meaning) == w) return std::nullopt;
        for (const InputSpec& in : procedure.inputs)
            if (last_head_word_normalized(in.meaning) == w) return in.symbol;
        return std::nullopt;
    }
    return std::nullopt;
}


// "What pressure altitude does that correspond to?" of a density altitude: the
// asked words, two or more, are the whole name of an input, and no result's name
// holds them all. That input's symbol; none otherwise.
std::optional<std::string> asked_names_input(const Procedure& procedure, const std::vector<Token>& tokens) {
    std::vector<std::string> asked = asked_words(tokens);
    std::erase_if(asked, [](const std::string& w) { return w.find('-') != std::string::npos; });
    if (asked.size() < 2) return std::nullopt;
    auto holds = [&](const std::vector<std::string>& words) {
        for (const std::string& w : asked)
            if (std::find(words.begin(), words.end(), w) == words.end()) return false;
        return true;
    };
    for (const OutputSpec& o : procedure.outputs)
        if (holds(meaning_head_words(without_parentheses(o.meaning)))) return std::nullopt;
    for (const InputSpec& in : procedure.inputs) {
        std::vector<std::string> name = meaning_head_words(without_parentheses(in.meaning));
        if (name.size() == asked.size() && holds(name)) return in.symbol;
    }
    return std::nullopt;
}

}  // namespace

// "How fast does the ascending node regress": the words between the question
// form's verb and the next connector are what the asked quantity is of. The
// first that some capability uses and this one does not ("node" of a circular
// orbit's speed); none when all are its own or ordinary words.
std::optional<std::string> subject_unknown_to(const QuestionIndex& index, const Procedure& procedure,
                                              const std::vector<Token>& tokens) {
    static constexpr std::string_view kVerbs[] = {"does", "do", "did", "is", "are", "was", "will", "would", "can", "could"};
    for (size_t i = 0; i + 3 < tokens.size(); ++i) {
        if (tokens[i].lower != "how") continue;
        size_t k = i + 1;
        if (tokens[k].lower == "much" || tokens[k].lower == "many") ++k;
        if (k + 2 >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
        ++k;
        if (std::find(std::begin(kVerbs), std::end(kVerbs), tokens[k].lower) == std::end(kVerbs)) return std::nullopt;
        std::shared_ptr<const WordSet> own;
        for (size_t e = k + 1; e < tokens.size() && e < k + 7 && tokens[e].kind == TokenKind::Word; ++e) {
            if (is_connector_word(tokens[e].lower)) break;
            for (const std::string& piece : split_at(without_apostrophes(tokens[e].lower), '-')) {
                std::string w = normalize_word(piece);
                if (code_point_count(w) < 3 || is_stop_word(w) || is_vehicle_noun(w) || !index.term_weights.contains(w))
                    continue;
                if (e > k + 1 && is_generic_head(w)) continue;  // "the Prandtl-Meyer function"
                if (flow_of_the_air(tokens, e) || (tokens[i + 1].lower == "fast" && moving_medium(w)))
                    continue;  // "how fast is the induced flow"
                if (!own) own = procedure_words(procedure, true);
                if (!own->contains(w) && !in_group_of(*own, w)) return w;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool word_names_quantity(std::string_view w) { return names_quantity(w); }

Candidate read_capability(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                          const std::vector<Token>& question) {
    std::optional<std::vector<Token>> rewritten = question_form_as_quantity(procedure, question);
    const std::vector<Token>& tokens = rewritten ? *rewritten : question;
    bool names = false;
    Candidate c = read_with(index, pack, procedure, tokens, &names);
    // "thrust varies as sigma^0.7": a power law the question states, which no
    // assumption or method of the capability writes
    bool power = std::any_of(question.begin(), question.end(), [](const Token& t) { return t.raw == "^"; });
    for (size_t k = 0; power && k + 4 < question.size(); ++k) {
        static constexpr std::string_view kLaws[] = {"varies",  "vary",  "varying", "scales", "scaling", "proportional",
                                                     "goes",    "lapses", "lapse",  "falls",  "decreases", "drops"};
        if (std::find(std::begin(kLaws), std::end(kLaws), question[k].lower) == std::end(kLaws)) continue;
        for (size_t j = k + 1; j + 1 < question.size() && j <= k + 5; ++j) {
            if (question[j].raw != "^" || question[j + 1].kind != TokenKind::Number) continue;
            if (question[j + 1].value == 1.0) break;
            std::string power = "^" + question[j + 1].raw;
            bool assumed = procedure.method.find(power) != std::string::npos;
            for (const std::string& a : procedure.assumptions) assumed = assumed || a.find(power) != std::string::npos;
            if (!assumed)
                c.doubts.push_back(fmt1("the question states a law ({}) that this capability does not assume",
                                        question[j - 1].raw + power));
            break;
        }
    }
    // "including gravity and drag losses" of a capability that assumes "no gravity or
    // drag" (or "gravity and lift neglected"): what the question counts in, it leaves out
    {
        std::vector<std::pair<std::string, std::string>> counted;  // (assumption, the words it leaves out)
        std::vector<std::string> unmodelled;
        for (size_t k = 0; k + 1 < question.size(); ++k) {
            static constexpr std::string_view kIncluding[] = {"including", "include", "includes", "included",
                                                              "accounting", "counting", "incl"};
            // ("with drag": a "with" right before what it counts in, not "with no drag")
            const bool with = question[k].lower == "with";
            // ("left after drag and gravity losses": an "after" the losses it takes off)
            bool after_losses = false;
            if (question[k].lower == "after")
                for (size_t j = k + 1; j < question.size() && j <= k + 5 && question[j].kind == TokenKind::Word; ++j)
                    after_losses = after_losses || normalize_word(question[j].lower) == "loss";
            if (std::find(std::begin(kIncluding), std::end(kIncluding), question[k].lower) == std::end(kIncluding) &&
                !with && !after_losses)
                continue;
            if (with && question[k + 1].kind == TokenKind::Word && is_negation_word(question[k + 1].lower)) continue;
            // (the words after it, or before a closing "included": "with aerodynamic drag included")
            bool after = question[k].lower == "included" && (k + 1 >= question.size() || question[k + 1].kind != TokenKind::Word);
            size_t from = after ? (k >= 4 ? k - 4 : 0) : k + 1,
                   to = after ? k : std::min(question.size(), k + (with ? 3 : 7));
            // ("with gravity and lift neglected", "with minimum drag": no amount counted in)
            if (with) {
                static constexpr std::string_view kNotCounted[] = {"neglected", "ignored",  "omitted", "excluded",
                                                                   "minimum",   "maximum",  "min",     "max",
                                                                   "zero",      "negligible", "least", "lowest"};
                bool not_counted = false;
                for (size_t j = k + 1; j < question.size() && j <= k + 5 && question[j].kind == TokenKind::Word; ++j)
                    not_counted = not_counted || std::find(std::begin(kNotCounted), std::end(kNotCounted),
                                                           question[j].lower) != std::end(kNotCounted);
                if (not_counted) continue;
            }
            for (size_t j = from; j < to; ++j) {
                if (question[j].kind != TokenKind::Word) {
                    if (after) continue;
                    break;
                }
                std::string w = normalize_word(question[j].lower);
                if (code_point_count(w) < 3 || is_stop_word(w)) continue;
                for (const std::string& a : procedure.assumptions) {
                    const std::vector<Token>& at = model_text_tokens(a);
                    // the word said left out: after a "no" in the same clause, or before "neglected"
                    bool left_out = false;
                    for (size_t m = 0; m < at.size() && !left_out; ++m) {
                        if (normalize_word(at[m].lower) != w) continue;
                        for (size_t b = m; b-- > 0 && m - b <= 3 && at[b].kind == TokenKind::Word;)
                            left_out = left_out || at[b].lower == "no" || at[b].lower == "without";
                        for (size_t f = m + 1; f < at.size() && f <= m + 3 && at[f].kind == TokenKind::Word; ++f)
                            left_out = left_out || at[f].lower == "neglected" || at[f].lower == "ignored";
                    }
                    if (!left_out) continue;
                    auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& x) { return x.first == a; });
                    if (it == counted.end()) counted.emplace_back(a, question[j].lower);
                    else it->second += " and " + question[j].lower;
                    break;
                }
                // ... or a quantity that none of the capability's words is ("including J3 and
                // drag" of a node's regression from J2 alone)
                if (!with && !after_losses && names_quantity(w) && !procedure_words(procedure, true)->contains(w) &&
                    std::none_of(unmodelled.begin(), unmodelled.end(), [&](const std::string& u) { return u == w; }))
                    unmodelled.push_back(question[j].lower);
            }
        }
        for (const auto& [a, words] : counted)
            c.doubts.push_back(fmt2("the question counts in {}, which this capability leaves out ({})", words, a));
        for (const std::string& w : unmodelled)
            c.doubts.push_back(fmt1("the question counts in {}, which this capability does not model", w));
    }
    std::optional<std::string> given = how_much_names_input(procedure, question);
    // (asked by a request verb: a question that opens with a value's name asks nothing by it)
    if (size_t v = find_request_clause(tokens).first;
        !given && c.target && v < tokens.size() && is_request_verb(tokens[v].lower))
        given = asked_names_input(procedure, tokens);
    if (given) {
        c.target.reset();
        c.doubts.push_back(fmt1("the question asks for {}, which this capability is given, not a result", *given));
        return c;
    }
    if (rewritten)
        if (std::optional<std::string> w = subject_unknown_to(index, procedure, question))
            c.doubts.push_back(fmt1(kUnmentioned, *w));
    // (the words before the values may name the capability itself: "Bi-elliptic transfer, h1=...")
    // (... or a given input's: "airfield pressure altitude 1500 m, ..., density altitude?")
    bool words_of_given = false;
    bool requested = false;  // (a request verb asks what it names; then the phrase after the values only names a result)
    for (const Token& t : question) requested = requested || (t.kind == TokenKind::Word && is_request_verb(t.lower));
    if (c.target && !names && !rewritten && !requested) {
        // (the asked words the capability uses at all: "airfield" is none of them)
        std::shared_ptr<const WordSet> known = procedure_words(procedure, false);
        std::vector<std::string> asked;
        // (or an input's symbol: "TAS 460 kt, ..." gives the true airspeed)
        for (const std::string& w : asked_words(tokens))
            if (known->contains(w) || index.input_symbols.contains(w)) asked.push_back(w);
        for (const NamedInput& given : c.inputs)
            for (const InputSpec& in : procedure.inputs) {
                if (in.symbol != given.name || asked.empty()) continue;
                std::shared_ptr<const WordSet> own = evidence_words(in);
                bool all = true;
                std::string symbol = text_lower(in.symbol);
                for (const std::string& w : asked) all = all && (own->contains(w) || w == symbol);
                words_of_given = words_of_given || all;
            }
    }
    // (nor when the words before the values name no result of this capability:
    // "circular earth orbit with 12 h period, altitude in km?")
    bool phrase_doubted = false;
    for (const std::string& d : c.doubts)
        phrase_doubted = phrase_doubted || d.starts_with("the question asks for the '") || d.starts_with("the asked '");
    if (rewritten || (c.target && !names && !words_of_given && (requested || !phrase_doubted))) return c;
    // (words before the values that are a result's whole name ask for it, though
    // they name the capability too: "gravity loss, Isp=220 s, ..., vertical")
    if (c.target && names)
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == *c.target) {
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                std::vector<std::string> name;
                for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head)
                    if (!is_stop_word(normalize_word(w))) name.push_back(normalize_word(w));
                std::vector<std::string> asked = asked_words(tokens);
                std::erase_if(asked, [](const std::string& w) { return w.find('-') != std::string::npos; });
                if (!name.empty() && name == asked) return c;
            }
    // (a reading that cannot hold the question's values is not read again for its result)
    if (!c.needs.empty() || c.unread > 0) return c;
    // The result named after the values, when the words before them name none;
    // never a phrase that holds the words of an input the question gives.
    // (the phrase and its words are the question's, found once for all its readings)
    struct Trailing {
        std::string text;  // the question's tokens as written, joined
        std::optional<std::vector<Token>> phrase;
        std::vector<std::string> asked;
    };
    thread_local Trailing memo[2];
    Trailing& m = memo[names ? 1 : 0];
    std::string text;
    for (const Token& q : question) (text += q.raw) += '\x1f';
    if (m.text != text || text.empty()) {
        m.text = std::move(text);
        m.phrase = trailing_result_phrase(question, names);
        m.asked = m.phrase ? asked_words(*m.phrase) : std::vector<std::string>{};
    }
    const std::optional<std::vector<Token>>& trailing = m.phrase;
    if (!trailing) return c;
    // (read again only for a capability that has some result of the phrase's words)
    bool shares = false;
    for (const std::string& w : m.asked)
        for (const OutputSpec& o : procedure.outputs) shares = shares || output_word_set(o)->contains(w);
    // (or that writes one of its results as its symbol: "..., γ=1.3, θmax?")
    if (!shares && !written_output_symbol(procedure, *trailing)) return c;
    Candidate t = read_with(index, pack, procedure, *trailing);
    // (the words the whole question writes that the capability does not have still count:
    // "drag coefficient at a Reynolds number of 3 million and 4 degrees angle of attack")
    for (const std::string& d : c.doubts)
        if (unmentioned_doubt(d) && std::find(t.doubts.begin(), t.doubts.end(), d) == t.doubts.end())
            t.doubts.push_back(d);
    // (when the words before the values only name the capability, the phrase after
    // them is what is asked, read or not: never the primary result in its place)
    if (!t.target) {
        if (!c.target || requested) return c;
        // ... unless it holds only the words of a value ("150,000 lb end",
        // "60 degrees inclination", ", sea level"), which ask for nothing
        WordSet value_words{"sea", "level", "vacuum", "start", "end"};
        for (const InputSpec& in : procedure.inputs)
            for (const std::string& w : input_words(in)) value_words.insert(w);
        bool only_values = true;
        for (const std::string& w : m.asked) only_values = only_values && value_words.contains(w);
        return only_values ? c : t;
    }
    const std::vector<std::string>& asked = m.asked;
    WordSet result;  // (a word of the result's own name is the result's: "glide range")
    for (const OutputSpec& o : procedure.outputs)
        if (o.symbol == *t.target) {
            const std::vector<Token>& mt = model_text_tokens(o.meaning);
            for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head)
                for (const std::string& piece : collect_split_words(w)) result.insert(piece);
        }
    // (a phrase of the capability's own assumptions, "..., vertical" of a vertical
    // flight, asks for nothing)
    {
        WordSet assumed;
        for (const std::string& a : procedure.assumptions) add_all(assumed, content_words(a));
        // (unless the phrase is the result's whole name: "..., groundspeed in knots?"
        // beside an assumed "positive ground speed")
        bool only_assumed = !asked.empty();
        for (const std::string& w : asked) only_assumed = only_assumed && assumed.contains(w);
        bool whole_name = !asked.empty() && asked.size() >= result.size();
        for (const std::string& w : asked) whole_name = whole_name && result.contains(w);
        if (only_assumed && !whole_name) return c;
    }
    for (const InputSpec& in : procedure.inputs) {
        bool given = false;  // by either reading
        for (const NamedInput& v : t.inputs) given = given || v.name == in.symbol;
        for (const NamedInput& v : c.inputs) given = given || v.name == in.symbol;
        if (!given) continue;
        WordSet own = input_words(in);
        for (const std::string& w : asked)
            if (own.contains(w) && !is_generic_input_word(w) && !result.contains(w)) return c;
    }
    return t;
}

namespace {

// The words of the asked phrase with its complements, one group for each word
// written ("delta-v": "delta-v" and "delta"): "J2 drift of the argument of
// perigee", "vertical speed at burnout including gravity losses", "kg of
// rocket at lift-off per kg of payload". The phrase runs on through words that
// join the parts of one quantity, up to a value, a mark, a unit it is asked in,
// or a word that opens a clause of its own ("for", "with", "if"). A group is of
// the asked noun phrase itself (`head`) or of a complement.
struct AskedWord {
    std::vector<std::string> forms;
    bool head;
    bool in_phrase = false;  // of the asked noun phrase, head or not ("minimum power" of "speed for minimum power")
};

std::vector<AskedWord> asked_words_with_complements(const std::vector<Token>& tokens,
                                                    std::pair<size_t, size_t>* read = nullptr) {
    static constexpr std::string_view kJoins[] = {"of",     "at",     "per",    "behind", "ahead", "including", "on",
                                                  "after",  "before", "across", "through", "from", "to",       "the",
                                                  "a",      "an",     "its",    "between", "along", "past",    "beyond",
                                                  "inside", "outside", "above", "below",  "near",  "into",     "under",
                                                  "in"};
    // the verbs of a loss ("how much delta-v is lost to gravity"), which normalize_word
    // reads as "loss"
    static constexpr std::string_view kLost[] = {"lost", "lose", "loses", "losing"};
    auto in = [](auto& list, std::string_view w) { return std::find(std::begin(list), std::end(list), w) != std::end(list); };
    std::pair<size_t, size_t> clause = find_request_clause(tokens);
    std::pair<size_t, size_t> span = asked_phrase_span(tokens);
    size_t end = std::min(clause.second, tokens.size());
    std::vector<AskedWord> out;
    size_t words = 0;
    bool past_join = false, quantity_named = false;
    if (read) *read = {span.first, span.first};
    for (size_t k = span.first; k < end && words < 14; ++k) {
        if (read) read->second = k;
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Word) {
            // a symbol written joined ("p02/p01") is a word of the phrase
            if ((t.raw == "/" || t.raw == "*") && !t.space_before) continue;
            break;
        }
        ++words;
        // (the words after a joining word are what the head is of or for: "flight
        // speed for the maximum climb angle" is a speed)
        past_join = past_join || (quantity_named && (is_connector_word(t.lower) || in(kJoins, t.lower)));
        for (const std::string& piece : split_at(t.lower, '-'))
            quantity_named = quantity_named || names_quantity(normalize_word(piece));
        bool head = k < span.second && !past_join;
        {
            // the words a value is written after are the value's ("at Mach 3", "mdot 120 kg/s")
            size_t next = k + 1;
            if (next < end && tokens[next].raw == "=") ++next;
            if (next < end && tokens[next].kind == TokenKind::Number) break;
        }
        if (t.lower == "in" && read_unit_after_number(tokens, tokens.size(), k)) break;  // "in deg/day", "in rad/s"
        if (k >= span.second) {  // (past the span: words joined on, up to a clause of its own)
            if (is_connector_word(t.lower) && !in(kJoins, t.lower)) {
                // ... but what the question says is lost is still asked ("how much delta-v is lost")
                for (size_t j = k; j < end && j < k + 5 && tokens[j].kind == TokenKind::Word; ++j)
                    if (in(kLost, tokens[j].lower) || taken_by_gravity(tokens, j)) out.push_back({{"loss"}, false});
                break;
            }
        }
        AskedWord group{{}, head, k < span.second};
        for (const std::string& piece : collect_split_words(without_apostrophes(t.lower))) {
            std::string w = normalize_word(piece);
            if (code_point_count(w) < 3 || is_stop_word(w) || is_connector_word(w) || is_lead_in_word(w) ||
                is_list_noun(w) || is_vehicle_noun(w))
                continue;
            group.forms.push_back(std::move(w));
        }
        if (!group.forms.empty()) out.push_back(std::move(group));
        if (read) read->second = k + 1;
    }
    return out;
}

// Two results that are one in other units: a symbol with a unit after it
// ("T_min" of "T", "h_ft" of "h"), or meanings whose words hold each other's
// ("node drift rate" and "node drift rate in degrees per day").
bool same_result(const OutputSpec& a, const OutputSpec& b) {
    if (a.symbol == b.symbol) return true;
    static constexpr std::string_view kUnitEnds[] = {"kt",  "ft", "km",   "kN",      "psf",  "min",
                                                     "h",   "days", "deg", "deg_day", "kg_m2"};
    for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
        if (y->symbol.size() > x->symbol.size() + 1 && y->symbol.starts_with(x->symbol) &&
            y->symbol[x->symbol.size()] == '_' &&
            std::find(std::begin(kUnitEnds), std::end(kUnitEnds),
                      std::string_view(y->symbol).substr(x->symbol.size() + 1)) != std::end(kUnitEnds))
            return true;
    std::vector<std::string> wa = content_words(without_parentheses(a.meaning)),
                             wb = content_words(without_parentheses(b.meaning));
    auto holds = [](const std::vector<std::string>& big, const std::vector<std::string>& small) {
        for (const std::string& w : small)
            if (std::find(big.begin(), big.end(), w) == big.end()) return false;
        return !small.empty();
    };
    return holds(wa, wb) || holds(wb, wa);
}

// Every asked word, two or more, is a word of one of the capability's keywords
// ("argument of perigee drift", "J2 argument of perigee drift").
bool asks_by_known_name(const Procedure& p, const std::vector<Token>& tokens) {
    if (p.keywords.empty()) return false;
    std::vector<AskedWord> asked = asked_words_with_complements(tokens);
    if (asked.size() < 2) return false;
    for (const std::string& k : p.keywords) {
        std::vector<std::string> known = content_words(k);
        for (const std::string& piece : split_at(p.key, '_')) known.push_back(normalize_word(piece));
        bool all = true;
        for (const AskedWord& a : asked) {
            bool one = false;
            for (const std::string& w : a.forms) one = one || std::find(known.begin(), known.end(), w) != known.end();
            all = all && one;
        }
        if (all) return true;
    }
    return false;
}

// The words of a short question that ends the text after its last mark, with no
// value in it ("..., prograde. velocity at arrival?", "... no drag. apogee?"):
// what is asked, whatever the words before it say. Empty when there is none.
std::vector<std::string> closing_question_words(const std::vector<Token>& tokens, size_t* from = nullptr,
                                                size_t* after_value = nullptr) {
    size_t end = tokens.size();
    const bool asked = end >= 3 && tokens[end - 1].raw == "?";
    if (end < 3) return {};
    if (asked || tokens[end - 1].raw == ".") --end;
    // (a note in parentheses after it says how, not what: "..., leading-edge moment
    // coefficient (thin airfoil theory)")
    if (end > 0 && tokens[end - 1].raw == ")") {
        size_t open = end - 1;
        while (open > 0 && end - open <= 6 && tokens[open].raw != "(") --open;
        bool words = tokens[open].raw == "(";
        for (size_t k = open + 1; words && k + 1 < end; ++k) words = tokens[k].kind == TokenKind::Word;
        if (words && open > 0 && tokens[open - 1].kind == TokenKind::Word) end = open;
    }
    size_t start = end;
    while (start > 0 && (tokens[start - 1].kind == TokenKind::Word ||
                         ((tokens[start - 1].raw == "/" || tokens[start - 1].raw == "*") && !tokens[start - 1].space_before)))
        --start;
    if (start == 0 || start == end || end - start > 6) return {};
    const std::string& mark = tokens[start - 1].raw;
    bool marked = mark == "." || mark == "?" || mark == "!" || mark == ":" || mark == ";" || mark == ",";
    // (", vertical": a state, not a question; "...; delta-v of each stage" after a
    // sentence's mark, at the end of the text, is one)
    // (nor after a comma a name of two words or more, "..., leading-edge moment coefficient")
    if (marked && !asked && mark != ";" && mark != "." && !(mark == "," && end - start >= 2)) return {};
    size_t letters_after_value = tokens.size();
    if (!marked) {
        // ... or words after the last value and its unit, with no mark ("..., rho=1.225 kg/m^3
        // far wake velocity increment"); not words that say what the value is of ("800 m of height")
        size_t value = start;
        while (value > 0 && tokens[value - 1].kind != TokenKind::Number) --value;
        if (value == 0) return {};
        // (not where a request before the values asks already: "how many revolutions per
        // day does a sat at 550 km circular do")
        if (size_t v = find_request_clause(tokens).first; v < value && is_request_verb(tokens[v].lower)) return {};
        letters_after_value = value;  // ("M=3 T/T*": the letters after it may be no unit)
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), value - 1);
        size_t after = value + (u ? u->count : 0);
        // (a ratio to the sonic value read as a unit: "M=3 T/T*")
        if (tokens[end - 1].raw == "*" && tokens[end - 1].kind == TokenKind::Symbol) {
            if (from) *from = value;
            if (after_value) *after_value = value;
            return {};
        }
        if (after > start) start = after;
        while (start < end && !(tokens[start].kind == TokenKind::Word ||
                                ((tokens[start].raw == "/" || tokens[start].raw == "*") && !tokens[start].space_before)))
            ++start;
        if (start >= end || after != start || is_connector_word(tokens[start].lower) || end - start < 2) return {};
    }
    if (from) *from = start;
    if (after_value) *after_value = letters_after_value;
    std::vector<std::string> out;
    for (size_t k = start; k < end; ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        if (is_request_verb(tokens[k].lower) || tokens[k].lower == "what" || tokens[k].lower == "how") return {};
        for (const std::string& piece : collect_split_words(without_apostrophes(tokens[k].lower))) {
            std::string w = normalize_word(piece);
            // (a vehicle's part is kept: "mass of each stage")
            if (code_point_count(w) < 3 || is_stop_word(w) || is_connector_word(w) || is_lead_in_word(w) ||
                is_list_noun(w))
                continue;
            out.push_back(std::move(w));
        }
    }
    return out;
}

}  // namespace

// A short closing question ("... . velocity at arrival?") of which the reading's
// result names no word, while one other result of its capability names every
// word; or that both the reading's result and the capability's primary one name
// whole, the primary with fewer words unsaid. That result's symbol; none else.
std::optional<std::string> closing_question_result(const Pack& pack, const Candidate& reading,
                                                   const std::vector<Token>& tokens, std::string* misfit) {
    if (!reading.target) return std::nullopt;
    const Procedure* p = find_procedure(pack.procedures, reading.key);
    if (!p) return std::nullopt;
    size_t from = tokens.size(), after_value = tokens.size();
    std::vector<std::string> asked = closing_question_words(tokens, &from, &after_value);
    const OutputSpec* target = nullptr;
    for (const OutputSpec& o : p->outputs)
        if (o.symbol == *reading.target) target = &o;
    if (!target || std::min(from, after_value) >= tokens.size()) return std::nullopt;
    // a result's symbol written there ("fanno M=3 T/T*")
    std::string written_letters;
    {
        // (with the mark before it: a symbol that opens the text may be a word, "Me")
        size_t begin = std::min(from, after_value);
        if (begin > 0 && tokens[begin - 1].kind == TokenKind::Symbol) --begin;
        std::vector<Token> closing(tokens.begin() + static_cast<std::ptrdiff_t>(begin), tokens.end());
        // (the reading's own symbol may still be told apart by the words: "dv of each stage?")
        if (std::optional<std::string> symbol = written_output_symbol(*p, closing)) {
            std::optional<std::string> asked_symbol = read_asked_output(*p, closing, symbol);
            for (const OutputSpec& o : p->outputs)
                if (o.symbol == asked_symbol.value_or(*symbol)) {
                    if (!same_result(o, *target)) return o.symbol;
                    // (the reading's own, written whole: the words after it say where, not
                    // what: "g at that height?"; its first letters only ("v" of v_b) leave
                    // the words to say which)
                    for (const Token& t : closing)
                        if (t.raw == o.symbol) return std::nullopt;
                    for (const Token& t : closing)
                        if (written_letters.empty() && t.kind == TokenKind::Word && o.symbol.starts_with(t.raw))
                            written_letters = t.raw;
                }
        }
    }
    if (asked.empty()) return std::nullopt;
    // (after a value with no mark, words of an input are that value's: "at 4 degrees angle of attack")
    // (the unit before them may be a sign: "at 4° angle of attack")
    if (after_value < tokens.size())
        for (const InputSpec& in : p->inputs) {
            std::vector<std::string> own = content_words(in.meaning);
            bool all = true;
            for (const std::string& w : asked) all = all && std::find(own.begin(), own.end(), w) != own.end();
            if (all) return std::nullopt;
        }
    auto words_of = [&](const OutputSpec& of) {
        WordSet words;
        add_all(words, content_words(of.meaning));
        add_symbol_pieces(words, of.symbol);
        words.insert(normalize_word(text_lower(of.symbol)));
        return words;
    };
    auto names_all = [&](const OutputSpec& of) {
        WordSet words = words_of(of);
        for (const std::string& w : asked)
            if (!words.contains(w) && !in_group_of(words, w)) return false;
        return true;
    };
    auto unsaid = [&](const OutputSpec& of) {
        size_t n = 0;
        for (const std::string& w : content_words(without_parentheses(of.meaning)))
            n += std::find(asked.begin(), asked.end(), w) == asked.end();
        return n;
    };
    // (both name every word: the primary result, when it leaves fewer of its own
    // words unsaid: "apogee?" is the apogee height, not the time to apogee)
    if (names_all(*target) && target->symbol != p->primary)
        for (const OutputSpec& o : p->outputs)
            if (o.symbol == p->primary && !same_result(o, *target) && names_all(o) && unsaid(o) < unsaid(*target))
                return o.symbol;
    // (one other result that names every word, where the reading's does not: "delta-v
    // of each stage" beside the total delta-v)
    // (of the same head noun: "optimal mass of each stage" is no mass ratio of each stage)
    std::optional<std::string> head;
    for (size_t k = from; k < tokens.size() && tokens[k].kind == TokenKind::Word; ++k) {
        if (is_connector_word(tokens[k].lower)) break;
        head = normalize_word(tokens[k].lower);
    }
    if (!names_all(*target) && head) {
        const OutputSpec* whole = nullptr;
        bool one = true;
        for (const OutputSpec& o : p->outputs) {
            if (same_result(o, *target) || !names_all(o) ||
                last_head_word_normalized(without_parentheses(o.meaning)) != head)
                continue;
            if (whole && !same_result(*whole, o)) one = false;
            if (!whole || whole->symbol.starts_with(o.symbol + "_")) whole = &o;
        }
        if (whole && one) return whole->symbol;
    }
    for (const OutputSpec& o : p->outputs) {
        if (!same_result(o, *target)) continue;
        WordSet own = words_of(o);
        for (const std::string& w : asked)
            if (own.contains(w) || in_group_of(own, w)) return std::nullopt;
    }
    const OutputSpec* found = nullptr;
    for (const OutputSpec& o : p->outputs) {
        if (same_result(o, *target)) continue;
        WordSet words = words_of(o);
        bool all = true;
        for (const std::string& w : asked) all = all && (words.contains(w) || in_group_of(words, w));
        if (!all) continue;
        if (found && !same_result(*found, o)) return std::nullopt;
        if (!found || found->symbol.starts_with(o.symbol + "_")) found = &o;  // (the result a variant extends)
    }
    if (!found) return std::nullopt;
    if (!written_letters.empty()) {
        if (misfit)
            *misfit = fmt2("the question writes '{}' and names the {}", written_letters,
                           without_parentheses(found->meaning));
        return std::nullopt;
    }
    return found->symbol;
}

// The asked phrase, read whole with its complements, names something the
// reading's result is not: another of its capability's results names as many
// of the asked noun's words and more of the whole phrase's ("vertical speed at
// burnout including gravity losses" is no gravity loss; "kg of rocket at
// lift-off per kg of payload" no payload fraction), or what the asked quantity
// is "of" is a word that another reading's capability names a result by and
// this one's never uses ("J2 drift of the argument of perigee" of a node's
// drift). Why, or none.
std::optional<std::string> asked_words_misfit(const Pack& pack, const Candidate& reading,
                                              const std::vector<Candidate>& readings,
                                              const std::vector<Token>& tokens) {
    if (!reading.target) return std::nullopt;
    const Procedure* p = find_procedure(pack.procedures, reading.key);
    if (!p) return std::nullopt;
    const OutputSpec* target = nullptr;
    for (const OutputSpec& o : p->outputs)
        if (o.symbol == *reading.target) target = &o;
    if (!target) return std::nullopt;
    // "how much of its ideal delta-v is eaten by gravity", "how much of its delta v does
    // gravity eat": a part of a result the capability gives, which only a result that is
    // such a part (a loss, a fraction) answers
    for (size_t k = 0; k + 3 < tokens.size(); ++k) {
        if (tokens[k].lower != "how" || (tokens[k + 1].lower != "much" && tokens[k + 1].lower != "many") ||
            tokens[k + 2].lower != "of")
            continue;
        std::vector<std::string> own = content_words(target->meaning);
        if (std::find(own.begin(), own.end(), "loss") != own.end() ||
            std::find(own.begin(), own.end(), "fraction") != own.end())
            break;
        WordSet results;
        for (const OutputSpec& o : p->outputs) {
            std::shared_ptr<const WordSet> words = output_word_set(o);
            results.insert(words->begin(), words->end());
        }
        for (size_t j = k + 3; j < tokens.size() && j < k + 9 && tokens[j].kind == TokenKind::Word; ++j) {
            if (is_connector_word(tokens[j].lower) && j > k + 3) break;
            for (const std::string& piece : collect_split_words(without_apostrophes(tokens[j].lower))) {
                std::string w = normalize_word(piece);
                if (code_point_count(w) >= 3 && !is_stop_word(w) && results.contains(w))
                    return fmt1("the question asks for a part of a result, which the {} is not",
                                without_parentheses(target->meaning));
            }
        }
        break;
    }
    // "the geopotential minus geometric altitude" is not the "geometric minus
    // geopotential height": a difference asked the other way round
    for (size_t k = 1; k + 1 < tokens.size(); ++k) {
        if (tokens[k].lower != "minus" || tokens[k - 1].kind != TokenKind::Word || tokens[k + 1].kind != TokenKind::Word)
            continue;
        const std::vector<Token>& mt = model_text_tokens(target->meaning);
        for (size_t m = 1; m + 1 < mt.size(); ++m)
            if (mt[m].lower == "minus" && normalize_word(mt[m - 1].lower) == normalize_word(tokens[k + 1].lower) &&
                normalize_word(mt[m + 1].lower) == normalize_word(tokens[k - 1].lower))
                return fmt1("the question asks for the {} the other way round", without_parentheses(target->meaning));
        break;
    }
    std::pair<size_t, size_t> read;
    std::vector<AskedWord> asked = asked_words_with_complements(tokens, &read);
    if (asked.empty()) return std::nullopt;
    // the question names the result elsewhere, so the reader had it from there
    // ("jet range at constant altitude and CL, time in hours?")
    bool named_elsewhere = false;
    {
        WordSet given;
        for (const InputSpec& in : p->inputs) given.merge(input_words(in));
        std::vector<std::string> own = content_words(without_parentheses(target->meaning));
        // (the words up to the next mark or value still go with the phrase:
        // "vertical velocity at burnout with gravity losses, ...")
        size_t after = read.second;
        while (after < tokens.size() && tokens[after].kind == TokenKind::Word) ++after;
        // (nor the words of what qualifies it after a comma: "speed at burnout, including the gravity loss")
        if (after < tokens.size() && tokens[after].raw == "," && after + 1 < tokens.size() &&
            (tokens[after + 1].lower == "including" || tokens[after + 1].lower == "incl" ||
             tokens[after + 1].lower == "with" || tokens[after + 1].lower == "after"))
            for (++after; after < tokens.size() && tokens[after].kind == TokenKind::Word; ++after) {
            }
        for (size_t k = 0; k < tokens.size() && !named_elsewhere; ++k) {
            if ((k >= read.first && k < after) || tokens[k].kind != TokenKind::Word) continue;
            for (const std::string& piece : collect_split_words(without_apostrophes(tokens[k].lower))) {
                std::string w = normalize_word(piece);
                if (!given.contains(w) && std::find(own.begin(), own.end(), w) != own.end()) named_elsewhere = true;
            }
        }
    }
    // (a result written as its symbol is asked by it: "..., a0=5.9 /rad -> CDi?")
    std::optional<std::string> written = written_output_symbol(*p, tokens);
    if (!written && !named_elsewhere) {
        // (a complement that names the capability's own thing favours no other of its
        // results over the reading's: "the Mach number behind the weak oblique shock")
        WordSet name;
        add_all(name, content_words(p->name));
        auto words_of = [&](const OutputSpec& of) {
            WordSet words;
            for (const OutputSpec& o : p->outputs)
                if (same_result(o, of)) {
                    add_all(words, content_words(without_parentheses(o.meaning)));
                    add_symbol_pieces(words, o.symbol);
                }
            return words;
        };
        const WordSet mine = words_of(*target);
        // how many of the asked noun's words, and of the whole phrase's, a result names
        auto count = [&](const OutputSpec& of) {
            WordSet words = words_of(of);
            std::pair<size_t, size_t> n{0, 0};
            for (const AskedWord& a : asked) {
                bool named = false, of_name = !a.in_phrase, in_mine = false;
                for (const std::string& w : a.forms) {
                    named = named || words.contains(w);
                    of_name = of_name && name.contains(w);
                    in_mine = in_mine || mine.contains(w);
                }
                if (!named || (of_name && !in_mine)) continue;
                n.first += a.head;
                ++n.second;
            }
            return n;
        };
        size_t heads = 0;
        for (const AskedWord& a : asked) heads += a.head;
        const auto [head, whole] = count(*target);
        for (const OutputSpec& o : p->outputs) {
            if (same_result(o, *target)) continue;
            const auto [their_head, their_whole] = count(o);
            if ((heads == 0 || their_head == heads || (their_head >= 2 && their_head > head)) && their_whole > whole)
                return fmt2("the asked words name the {} more than the {}", without_parentheses(o.meaning),
                            without_parentheses(target->meaning));
        }
        // A ratio asked "of A to B" is told by the words of A and B: one that only
        // another result of the capability has ("the ratio of pitot pressure to
        // upstream static pressure" beside the static pressure ratio) leaves the
        // asked ratio in doubt.
        std::vector<std::string> parts;  // the words of A and B
        for (size_t k = read.first; k + 2 < read.second && parts.empty(); ++k) {
            if (tokens[k].lower != "ratio" || tokens[k + 1].lower != "of") continue;
            for (size_t j = k + 2; j < read.second && tokens[j].kind == TokenKind::Word; ++j)
                for (const std::string& piece : collect_split_words(without_apostrophes(tokens[j].lower)))
                    if (std::string w = normalize_word(piece); code_point_count(w) >= 3 && !is_stop_word(w))
                        parts.push_back(std::move(w));
        }
        for (const OutputSpec& o : p->outputs) {
            if (parts.empty() || same_result(o, *target)) continue;
            WordSet theirs = words_of(o);
            for (const std::string& w : parts)
                if (theirs.contains(w) && !mine.contains(w) && !name.contains(w))
                    return fmt2("the asked words name the {} as well as the {}", without_parentheses(o.meaning),
                                without_parentheses(target->meaning));
        }
    }
    // A result that is an extreme ("maximum deflection angle") answers only a question
    // that asks for one in some word ("largest", "best", "detachment", ...).
    {
        // (with the question's words normalised too: normalize_word reads "largest",
        // "greatest", "peak", "highest", "max" as "maximum" and "smallest", "lowest", "min"
        // as "minimum")
        static constexpr std::string_view kMost[] = {"maximum", "best",       "most",      "top",      "steepest",
                                                     "fastest", "limit",      "limiting",  "detach",   "detachment",
                                                     "detaches", "detached",  "optimum",   "optimal",  "ceiling",
                                                     "farthest", "optimally", "optimized", "optimised"};
        static constexpr std::string_view kLeast[] = {"minimum", "least",     "fewest",    "optimum",  "optimal",
                                                      "best",    "optimally", "optimized", "optimised"};
        std::vector<std::string> own = content_words(without_parentheses(target->meaning));
        auto has = [&](std::string_view w) { return std::find(own.begin(), own.end(), w) != own.end(); };
        std::vector<std::string> said;  // (the question's words, as written and normalised)
        auto says = [&](const auto& words) {
            // (not an extreme of another quantity whose abbreviation follows it: "the climb
            // angle at the max-RC speed")
            WordSet own_set;
            add_all(own_set, own);
            auto of_another = [&](const std::string& next, std::string_view raw) {
                std::string w = normalize_word(next);
                bool abbreviation = raw.size() >= 2 && raw.size() <= 4 &&
                                    std::all_of(raw.begin(), raw.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
                if (!abbreviation || own_set.contains(w) || in_group_of(own_set, w)) return false;
                // (nor the initials of the result's own words: "RC" of a "rate of climb")
                for (size_t a = 0; a + raw.size() <= own.size(); ++a) {
                    bool initials = true;
                    for (size_t b = 0; b < raw.size() && initials; ++b)
                        initials = !own[a + b].empty() && own[a + b][0] == std::tolower(static_cast<unsigned char>(raw[b]));
                    if (initials) return false;
                }
                return true;
            };
            if (said.empty())
                for (size_t k = 0; k < tokens.size(); ++k) {
                    const Token& t = tokens[k];
                    if (t.kind != TokenKind::Word) continue;
                    std::vector<std::string> pieces = split_at(without_apostrophes(t.lower), '-');
                    std::vector<std::string> raws = split_at(t.raw, '-');
                    for (const std::string& piece : collect_split_words(without_apostrophes(t.lower))) {
                        std::string w = normalize_word(piece);
                        if (w == "maximum" || w == "minimum") {
                            auto at = std::find_if(pieces.begin(), pieces.end(),
                                                   [&](const std::string& x) { return normalize_word(x) == w; });
                            size_t j = static_cast<size_t>(at - pieces.begin());
                            if (at != pieces.end() && j + 1 < pieces.size() && j + 1 < raws.size() &&
                                of_another(pieces[j + 1], raws[j + 1]))
                                continue;
                            // (the next word, or the one a hyphen joins on: "max-RC")
                            size_t next = k + 1;
                            if (next + 1 < tokens.size() && tokens[next].raw == "-" && !tokens[next].space_before &&
                                !tokens[next + 1].space_before)
                                ++next;
                            if (at != pieces.end() && j + 1 == pieces.size() && next < tokens.size() &&
                                tokens[next].kind == TokenKind::Word && of_another(tokens[next].lower, tokens[next].raw))
                                continue;
                        }
                        said.push_back(piece);
                        said.push_back(w);
                        // (and a symbol's subscript: "speed at RC_max")
                        if (piece.find('_') != std::string::npos)
                            for (const std::string& sub : split_at(piece, '_')) said.push_back(normalize_word(sub));
                    }
                }
            for (std::string_view w : words)
                if (std::find(said.begin(), said.end(), w) != said.end()) return true;
            return false;
        };
        // (nor when it writes the result's symbol, "θmax?", or asks what can be done: "how fast can it climb")
        static constexpr std::string_view kCan[] = {"can", "could", "possible"};
        if ((has("maximum") || has("minimum")) && written != reading.target && !says(kCan) &&
            ((has("maximum") && !says(kMost)) || (has("minimum") && !says(kLeast))))
            return fmt1("the {} is an extreme, which the question does not ask for",
                        without_parentheses(target->meaning));
    }
    // "level flight" written in the asked phrase of a result that is not of level
    // flight, by its own name or its capability's ("maximum level flight speed" is no
    // speed for the best climb)
    {
        WordSet own;
        add_all(own, content_words(target->meaning));
        add_all(own, content_words(p->name));
        for (size_t i = 0; i + 1 < asked.size(); ++i)
            if (asked[i].head && asked[i].forms[0] == "level" && asked[i + 1].forms[0] == "flight" &&
                !own.contains("level"))
                return fmt1("the question asks for a quantity of level flight, which the {} is not",
                            without_parentheses(target->meaning));
    }
    // what the asked quantity is of ("drift of the argument of perigee")
    size_t first = asked_phrase_span(tokens).second;
    size_t k = first;
    if (k < tokens.size() && tokens[k].lower == "of") ++k;
    while (k < tokens.size() && (tokens[k].lower == "the" || tokens[k].lower == "a" || tokens[k].lower == "an")) ++k;
    if (k == first || k >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
    std::string w = normalize_word(without_apostrophes(tokens[k].lower));
    if (code_point_count(w) < 3 || is_stop_word(w) || is_vehicle_noun(w) || is_connector_word(w)) return std::nullopt;
    std::shared_ptr<const WordSet> capability = procedure_words(*p, true);
    if (capability->contains(w) || in_group_of(*capability, w)) return std::nullopt;
    for (const Candidate& x : readings) {
        const Procedure* xp = x.key == reading.key ? nullptr : find_procedure(pack.procedures, x.key);
        if (!xp) continue;
        bool named = false;
        for (const OutputSpec& o : xp->outputs) named = named || output_word_set(o)->contains(w);
        for (const std::string& kw : xp->keywords)
            for (const std::string& piece : content_words(kw)) named = named || piece == w;
        if (named) return fmt1(kUnmentioned, w);
    }
    return std::nullopt;
}

// The words of the quantities a ratio's symbol is written with: "T0_T0star"
// is a stagnation temperature ratio, "p_pstar" a static pressure ratio,
// "rho_rhostar" a density ratio ("0" a stagnation or total value, "star" the
// sonic one, no mark a static one). Empty for a symbol that is no such ratio.
WordSet words_a_ratio_symbol_spells(std::string_view symbol) {
    static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
        {"T", "temperature"}, {"p", "pressure"}, {"rho", "density"}, {"V", "speed"}, {"M", "mach"}, {"A", "area"}};
    WordSet out;
    std::vector<std::string> pieces = split_at(symbol, '_');
    if (pieces.size() != 2) return {};
    for (std::string piece : pieces) {
        bool star = piece.ends_with("star");
        if (star) piece.resize(piece.size() - 4);
        bool total = !piece.empty() && piece.back() == '0';
        if (total) piece.pop_back();
        std::string_view word;
        for (const auto& [letters, name] : kLetters)
            if (piece == letters) word = name;
        if (word.empty()) return {};
        out.emplace(word);
        if (star) for (std::string_view w : {"sonic", "critical", "star"}) out.emplace(w);
        if (total) for (std::string_view w : {"stagnation", "total", "reservoir"}) out.emplace(w);
        if (!star && !total) out.emplace("static");
    }
    out.emplace("ratio");
    return out;
}

}  // namespace qn


