// Checks for cases a capability does not model: words the question writes that
// the capability does not mention, ratios, rates, differences, stated results.
#include "ask_reader_internal.h"

namespace qn::reader {

// "dry mass plus payload", "the dry mass with the payload": the words at i
// ("plus" or "payload") of the mass left at burnout
bool Reader::dry_and_payload(size_t i) const {
    size_t k = i;
    if (std::string_view(tokens[k].lower) == "plus") {
        if (k + 1 >= tokens.size() || std::string_view(tokens[k + 1].lower) != "payload") return false;
    } else {
        if (std::string_view(tokens[k].lower) != "payload" || k == 0) return false;
        --k;
        if (std::string_view(tokens[k].lower) == "the" && k > 0) --k;
        if (std::string_view(tokens[k].lower) != "plus" && std::string_view(tokens[k].lower) != "with" && std::string_view(tokens[k].lower) != "including") return false;
    }
    if (k == 0) return false;
    --k;
    if ((std::string_view(tokens[k].lower) == "mass" || std::string_view(tokens[k].lower) == "weight") && k > 0) --k;
    return std::string_view(tokens[k].lower) == "dry";
}

const InputSpec* Reader::input_spec(std::string_view symbol) const {
    for (const InputSpec& x : proc.inputs)
        if (x.symbol == symbol) return &x;
    return nullptr;
}

const OutputSpec* Reader::target_output() const {
    if (c.target)
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) return &o;
    return nullptr;
}

// The number among the tokens [span.first, span.second) that gave an input its value.
std::optional<size_t> Reader::value_number(std::pair<size_t, size_t> span) const {
    size_t number = span.first;
    while (number < span.second && number < tokens.size() && tokens[number].kind != TokenKind::Number) ++number;
    if (number >= tokens.size() || tokens[number].kind != TokenKind::Number) return std::nullopt;
    return number;
}

// "launch" as the state a value is at ("launch mass", "at launch"), not the verb
bool Reader::launch_state(size_t i) const {
    if (i > 0 && (std::string_view(tokens[i - 1].lower) == "at" || std::string_view(tokens[i - 1].lower) == "on" || std::string_view(tokens[i - 1].lower) == "before"))
        return true;
    if (i + 1 >= tokens.size()) return false;
    std::string next = normalize_word(tokens[i + 1].lower);
    return next == "mass" || next == "weight";
}

// "SL": the sea level, of a capability whose words say it ("SL thrust")
bool Reader::sea_level_initials(std::string_view w) const {
    return w == "sl" && (sea_level_read || procedure_words(proc, true)->contains("sea"));
}

// "half-angle": the angle of a wedge or a cone measured from its axis, an
// angle of the capability when it has one.
bool Reader::half_angle(std::string_view word) const {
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
bool Reader::symbol_with_extreme_after(size_t i) const {
    size_t k = i + 1;
    if (k < tokens.size() && std::string_view(tokens[k].raw) == "," && !tokens[k].space_before) ++k;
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
bool Reader::nozzle_exit(std::string_view w) const {
    return (w == "exit" || w == "outlet") && document && word_in_any_set(index, *document, "nozzle");
}

// A word of w's quantity group is a word of the capability ("behind" for "downstream"),
// or, for a side of a flow, the word of that side that a meaning writes
// ("upstream" of "the Mach number just before the shock", "behind" of "after" it).
bool Reader::group_word_in_document(std::string_view w) const {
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

// The input holds a value that words or a symbol of the question gave it.
bool Reader::kind_free_placed(const std::string& symbol) const {
    if (kind_placed.contains(symbol)) return false;
    for (const NamedInput& in : c.inputs)
        if (in.name == symbol) return true;
    return false;
}

// A word of the asked phrase that no capability has and that is no ordinary
// word of asking: not a stop word, an owner ("the glider's"), a vehicle, a
// word with digits, nor one of the adjectives that say how a value is had.
bool Reader::unknown_modifier(std::string_view word) const {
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
    if (lexicon::among<kOrdinary>(w)) return false;
    if (index.term_weights.contains(w) || is_request_verb(w) || is_lead_in_word(w)) return false;
    if (initials_of_name(w)) return false;  // "SSO" of a sun-synchronous orbit
    if (piece_of_own_symbol(w)) return false;  // "RAAN" of raan_rate
    if (cut_short_word(w)) return false;       // "crit" of the critical Mach number
    for (const std::string& piece : collect_split_words(w))
        if (index.term_weights.contains(piece)) return false;
    // (a word the pack writes joined: "take-off" of a "takeoff")
    std::string joined;
    for (char ch : w)
        if (ch != '-') joined += ch;
    if (joined != w && index.term_weights.contains(normalize_word(joined))) return false;
    return true;
}

// The word, four letters or more, is a word of the capability's name or of a
// result's cut short, written before the word that follows it there ("crit
// Mach" of the critical Mach number); never a word that begins an input's word.
bool Reader::cut_short_word(std::string_view w) const {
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
bool Reader::names_another_result(const std::string& w, const WordSet& own) const {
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
    if (lexicon::among<lexicon::kDegreeWords>(w) || lexicon::among<lexicon::kCaseWords>(w)) return false;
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
bool Reader::piece_of_own_symbol(std::string_view w) const {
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
bool Reader::uses_standard_atmosphere() const {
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

// The word is one of an input that the question gives a value ("upstream" of
// an upstream Mach number stated beside the asked one).
bool Reader::input_given_word(std::string_view w) const {
    for (const NamedInput& given : c.inputs)
        for (const InputSpec& in : proc.inputs)
            if (in.symbol == given.name && evidence_words(in)->contains(w)) return true;
    return false;
}

// The word is written right before the last word of the asked phrase's head.
bool Reader::written_before_head(std::string_view word) const {
    if (asked_np.head.empty()) return false;
    const std::string& last = asked_np.head.back();
    for (size_t i = 1; i < tokens.size(); ++i)
        if (tokens[i].lower == last && tokens[i - 1].lower == word) return true;
    return false;
}

// A short word that the capability's name writes ("J2" of the "nodal regression
// from the Earth's oblateness (J2)"): a word of the question, no symbol asked.
bool Reader::short_word_of_name(std::string_view w) const {
    if (code_point_count(w) < 2) return false;
    for (const Token& t : model_text_tokens(proc.name))
        if (t.kind == TokenKind::Word && normalize_word(t.lower) == w) return true;
    return false;
}

// Some output's meaning writes the ratio a/b, its parentheses and "sqrt"
// left out ("sqrt(CL)/CD" for "CL/CD").
bool Reader::ratio_in_output_meaning(std::string_view a, std::string_view b) const {
    for (const OutputSpec& o : proc.outputs)
        if (ratio_in_meaning(o, a, b)) return true;
    return false;
}

bool Reader::ratio_in_meaning(const OutputSpec& o, std::string_view a, std::string_view b) {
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
bool Reader::ratio_of_target_meaning(std::string_view w) const {
    const OutputSpec* target = target_output();
    if (!target) return false;
    auto input = [&](std::string_view x) {
        return std::find(lower_symbols.begin(), lower_symbols.end(), x) != lower_symbols.end();
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || tokens[k].lower != w) continue;
        if (k + 2 < tokens.size() && std::string_view(tokens[k + 1].raw) == "/" && tokens[k + 2].kind == TokenKind::Word &&
            ratio_in_meaning(*target, w, tokens[k + 2].lower) && !(input(w) && input(tokens[k + 2].lower)))
            return true;
        if (k >= 2 && std::string_view(tokens[k - 1].raw) == "/" && tokens[k - 2].kind == TokenKind::Word &&
            ratio_in_meaning(*target, tokens[k - 2].lower, w) && !(input(w) && input(tokens[k - 2].lower)))
            return true;
    }
    return false;
}

// An abbreviation of three letters or more made of the initials of words of
// the capability's name, its pieces of hyphenated words counted ("sso" of
// "sun-synchronous orbit").
bool Reader::initials_of_name(std::string_view w) const {
    if (code_point_count(w) < 3) return false;
    std::string initials;
    for (const std::string& piece : label_words(proc.name))
        if (!piece.empty()) initials += piece[0];
    return text_lower(initials).find(w) != std::string::npos;
}

// The asked result's own name has a word before its last one that the
// question does not write ("prandtl-meyer" of the "Prandtl-Meyer angle").
bool Reader::other_modifier_of_target() const {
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

// The word names the kind of the asked result ("force" of the minimum drag).
bool Reader::names_target_kind(std::string_view w) const {
    std::string_view kind = kind_named_by(w);
    if (kind.empty() || !c.target) return false;
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *c.target) return o.kind == kind;
    return false;
}

// The "total" at i names a stagnation state: "total pressure", "total air
// temperature", "total enthalpy", "total head" (with "air" between); or the
// whole of a distance that a ground roll is a part of ("total landing distance").
bool Reader::stagnation_total(size_t i) const {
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
bool Reader::names_own_thing(size_t i) const {
    static constexpr std::string_view kPropellants[] = {"lox", "lh2", "rp-1", "rp1", "rp", "mmh", "udmh", "nto",
                                                        "htp", "lch4", "ch4", "n2o4", "ap", "htpb"};
    std::string w = text_lower(tokens[i].raw);
    std::shared_ptr<const WordSet> own = procedure_words(proc, true);
    // the airspeed indicator of an airspeed's capability
    if (w == "asi") return own->contains("airspeed");
    if ((w == "cd" || w == "c-d") && i + 1 < tokens.size() && normalize_word(tokens[i + 1].lower) == "nozzle")
        return own->contains("nozzle");
    if (!lexicon::among<kPropellants>(w)) return false;
    return own->contains("propellant") || own->contains("rocket") || own->contains("combustion");
}

// The word at i says in what form the result is asked: "as a fraction of
// the mean chord", "as a percentage of the chord", where the words after
// "of" are the capability's own.
bool Reader::asked_as_part_of(size_t i) const {
    static constexpr std::string_view kParts[] = {"fraction", "percentage", "percent", "proportion", "multiple"};
    if (!lexicon::among<kParts>(tokens[i].lower)) return false;
    size_t k = i;
    if (k > 0 && lexicon::indefinite_article(tokens[k - 1].lower)) --k;
    if (k == 0 || (std::string_view(tokens[k - 1].lower) != "as" && std::string_view(tokens[k - 1].lower) != "in")) return false;
    if (i + 1 >= tokens.size() || std::string_view(tokens[i + 1].lower) != "of") return false;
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

// The words of the quantities of the asked result's symbol when the question
// writes that symbol ("the static temperature ratio T/T*"); empty otherwise.
const WordSet& Reader::spelled_target_words() {
    if (!spelled) {
        spelled.emplace();
        if (c.target && written_symbol() == c.target) *spelled = words_a_ratio_symbol_spells(*c.target);
    }
    return *spelled;
}

// The word at i follows a negation that states an assumption of the procedure.
bool Reader::negated_assumption(size_t i) const {
    for (size_t k = i, n = 0; k-- > 0 && n < 3; ++n)
        if (tokens[k].kind == TokenKind::Word && is_negation_word(without_apostrophes(tokens[k].lower)))
            return negation_states_assumption(proc, tokens, k);
    return false;
}

// The word w at i tells which end of a weight or mass it is ("gross",
// "empty", "dry") right before the word of an input that holds a value.
bool Reader::end_of_placed_weight(size_t i, std::string_view w) const {
    if (!same_quantity_words(w, "initial") && !same_quantity_words(w, "final")) return false;
    if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) return false;
    std::string next = normalize_word(tokens[i + 1].lower);
    if (!same_quantity_words(next, "weight")) return false;
    for (const NamedInput& given : c.inputs)
        for (const InputSpec& in : proc.inputs)
            if (in.symbol == given.name && in_group_of(input_words(in), next)) return true;
    return false;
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
        if (of != "pressure" && !lexicon::among<kOther>(of)) continue;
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
                    else if (lexicon::among<kOther>(w)) other = w;
                }
                if (k == 0) break;
            }
        }
        if (!matching && !other.empty())
            c.doubts.push_back(doubt(DoubtKind::OtherRatio, other, in->meaning));
    }
}

std::string without_hyphens(std::string_view w) {
    std::string out;
    for (char ch : w)
        if (ch != '-') out += ch;
    return out;
}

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
        if (end > 0 && std::string_view(tokens[end - 1].raw) == ")") --end;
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
            if (k == 0 || std::string_view(tokens[k - 1].raw) != "(") before = false;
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
            bool whole = m < tokens.size() && std::string_view(tokens[m].raw) != "?" && !is_sentence_end(tokens[m]) &&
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
        c.doubts.push_back(doubt(DoubtKind::GivesComputedResult, without_parentheses(target->meaning),
                                 tokens[number].raw));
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
            if (std::string_view(t.raw) == "=" || std::string_view(t.lower) == "of" || std::string_view(t.lower) == "is" || lexicon::article(t.lower))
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
            c.doubts.push_back(doubt(DoubtKind::GivesPartOfInput, tokens[k].lower, without_parentheses(in->meaning)));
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
        while (k > 0 && (std::string_view(tokens[k - 1].raw) == "=" || std::string_view(tokens[k - 1].raw) == ":" || std::string_view(tokens[k - 1].lower) == "of" ||
                         std::string_view(tokens[k - 1].lower) == "is"))
            --k;
        for (size_t n = 0; k > 0 && n < 3 && tokens[k - 1].kind == TokenKind::Word &&
                           !is_connector_word(tokens[k - 1].lower);
             --k, ++n)
            if (k < tokens.size())
                if (std::optional<std::string> theirs = kin_input(k - 1)) {
                    c.doubts.push_back(doubt(DoubtKind::WordsBeforeNameOther, tokens[number].raw, *theirs,
                                             without_parentheses(in->meaning)));
                    return;
                }
        // ... or after it and its unit ("20,000 lbf of reverse thrust")
        size_t a = span.second;
        if (a < tokens.size() && std::string_view(tokens[a].lower) == "of") ++a;
        for (size_t n = 0; a + 1 < tokens.size() && n < 3 && tokens[a].kind == TokenKind::Word &&
                           !is_connector_word(tokens[a].lower);
             ++a, ++n)
            if (std::optional<std::string> theirs = kin_input(a)) {
                c.doubts.push_back(doubt(DoubtKind::WordsAfterNameOther, tokens[number].raw, *theirs,
                                         without_parentheses(in->meaning)));
                return;
            }
    }
}

namespace {

// The side of the flow a piece of a ratio's symbol is at ("p0": stagnation,
// "p2": downstream, "Astar": sonic, "p": static).
std::string_view flow_side_of_piece(const std::string& piece) {
    if (piece.ends_with("star")) return "sonic";
    if (piece.empty()) return "";
    if (piece.back() == '0') return "stagnation";
    if (piece.back() == '1') return "upstream";
    if (piece.back() == '2') return "downstream";
    return "static";
}

// The side of the flow a word names ("total": stagnation, "critical": sonic).
std::string_view flow_side_of_word(std::string_view raw) {
    std::string w = normalize_word(raw);
    if (w == "static") return "static";
    if (w == "sonic" || w == "critical") return "sonic";
    if (same_quantity_words(w, "stagnation")) return "stagnation";
    if (same_quantity_words(w, "upstream")) return "upstream";
    if (same_quantity_words(w, "downstream")) return "downstream";
    return "";
}

}  // namespace

// The asked quantity's form against the result's: a count per time ("orbits
// per day") of a result that is none, a ratio of two sides of a result that is
// no ratio, or the ratio written the other way round from the result's symbol
// ("the static-to-stagnation pressure ratio" of p0/p, "the ratio of static to
// stagnation temperature" of T0/T): its inverse. None of them is an answer.
// "how many orbits per day": a count per time asked, which a result whose
// meaning and symbol name no such time (an orbital speed) is not
bool Reader::count_per_time_asked(size_t v, size_t e) {
    static constexpr std::string_view kTimes[] = {"day", "hour", "minute", "second", "year", "week", "month"};
    for (size_t i = v; i + 1 < e && i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Number) break;  // (the asked phrase comes before the values)
        if (std::string_view(tokens[i].lower) != "per" || i == v || tokens[i - 1].kind != TokenKind::Word) continue;
        if (i >= 2 && std::string_view(tokens[i - 2].lower) == "in") break;  // "in degrees per second": the unit asked
        std::string time = normalize_word(tokens[i + 1].lower);
        if (!lexicon::among<kTimes>(time)) break;
        bool named = text_lower(*c.target).find(time.substr(0, 3)) != std::string::npos;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *c.target) {
                for (const std::string& w : content_words(o.meaning)) named = named || w == time;
                // an amount per time of a result named a flow or a rate ("how much propellant
                // per second" of a mass flow rate, "how much does it climb per minute" of a
                // rate of climb), not a count of motions ("orbits per day" of a speed)
                std::string before = normalize_word(tokens[i - 1].lower);
                bool counted = before == "orbit" || before == "time" || before == "turn" || before == "cycle" ||
                               lexicon::among<kRepeatedMotions>(before);
                bool rate = false;
                for (const std::string& w : content_words(o.meaning)) rate = rate || w == "rate" || w == "flow";
                const Dimension* d = o.kind.empty() || o.kind == "number" ? nullptr : dimension_of(o.kind);
                if (!counted && rate && d && d->exp[kDimS].num < 0) named = true;
            }
        if (!named) {
            c.doubts.push_back(doubt(DoubtKind::AsksRatePer, time, *c.target));
            return true;
        }
        break;
    }
    return false;
}

// "downstream to upstream pressure ratio", "static-to-total ratio": a ratio of
// two sides asked, which a result that is no ratio (M2) does not give
bool Reader::sides_of_a_ratio_asked(size_t v, size_t e) {
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::vector<std::string> parts = split_at(tokens[i].lower, '-');
        auto plain = [](std::string_view w) { return code_point_count(w) >= 2 && !is_stop_word(w); };
        size_t after = 0;
        if (parts.size() == 3 && parts[1] == "to" && plain(parts[0]) && plain(parts[2]))
            after = i + 1;
        else if (i + 2 < e && std::string_view(tokens[i + 1].lower) == "to" && plain(tokens[i].lower) &&
                 tokens[i + 2].kind == TokenKind::Word && plain(tokens[i + 2].lower))
            after = i + 3;
        if (after == 0) continue;
        bool ratio_asked = false;
        for (size_t k = after; k < e && k < after + 3 && tokens[k].kind == TokenKind::Word; ++k) {
            if (normalize_word(tokens[k].lower) != "ratio") continue;
            // (not the name of a value: "a lift-to-drag ratio of 12", "lift-to-drag ratio 15")
            size_t n = k + 1;
            while (n < tokens.size() && n <= k + 2 &&
                   (std::string_view(tokens[n].lower) == "of" || std::string_view(tokens[n].lower) == "is" || std::string_view(tokens[n].raw) == "=" || std::string_view(tokens[n].raw) == ":"))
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
            c.doubts.push_back(doubt(DoubtKind::AsksRatio, *c.target));
            return true;
        }
        break;
    }
    return false;
}

// "the drag-to-lift ratio" of a "maximum lift-to-drag ratio": the result's own
// words written the other way round
bool Reader::own_words_reversed(size_t v, size_t e) {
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
        } else if (i + 2 < e && std::string_view(tokens[i + 1].lower) == "to" && tokens[i + 2].kind == TokenKind::Word &&
                   (i == v || std::string_view(tokens[i - 1].lower) != "from")) {
            a = tokens[i].lower;
            b = tokens[i + 2].lower;
        }
        if (a.empty() || b.empty() || a == b) continue;
        auto writes = [&](const std::string& x, const std::string& y) {
            return meaning.find(x + "-to-" + y) != std::string::npos || meaning.find(x + " to " + y) != std::string::npos;
        };
        if (writes(b, a) && !writes(a, b)) {
            c.doubts.push_back(doubt(DoubtKind::AsksInverseRatio, *c.target));
            return true;
        }
    }
    return false;
}

// "what is p01/p02", "T0*/T0": the result's symbol written upside down
bool Reader::symbol_upside_down(size_t v, size_t e, const std::vector<std::string>& pieces) {
    if (pieces[0] != pieces[1])
        for (size_t i = std::max<size_t>(v, 1); i + 1 < e && i + 1 < tokens.size(); ++i) {
            if (std::string_view(tokens[i].raw) != "/" || tokens[i].space_before || tokens[i + 1].space_before) continue;
            size_t l = i - 1, r = i + 1;
            bool left_star = std::string_view(tokens[l].raw) == "*" && l > 0 && !tokens[l].space_before;
            if (left_star) --l;
            if (tokens[l].kind != TokenKind::Word || tokens[r].kind != TokenKind::Word) continue;
            bool right_star = r + 1 < tokens.size() && std::string_view(tokens[r + 1].raw) == "*" && !tokens[r + 1].space_before;
            size_t end = right_star ? r + 2 : r + 1;
            // (a ratio given a value is a stated input, not the asked one)
            if (end < tokens.size() && (std::string_view(tokens[end].raw) == "=" || tokens[end].kind == TokenKind::Number)) continue;
            std::string a = text_lower(tokens[l].raw) + (left_star ? "star" : "");
            std::string b = text_lower(tokens[r].raw) + (right_star ? "star" : "");
            if (a == text_lower(pieces[1]) && b == text_lower(pieces[0])) {
                c.doubts.push_back(doubt(DoubtKind::AsksInverseRatio, *c.target));
                return true;
            }
        }
    return false;
}

void Reader::ratio_the_other_way_round(size_t v, size_t e, const std::vector<std::string>& pieces) {
    std::string_view top = flow_side_of_piece(pieces[0]), bottom = flow_side_of_piece(pieces[1]);
    if (top.empty() || bottom.empty() || top == bottom) return;
    auto inverse = [&](std::string_view a, std::string_view b) {
        return !flow_side_of_word(a).empty() && flow_side_of_word(a) == bottom && flow_side_of_word(b) == top;
    };
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        bool from = i > 0 && std::string_view(tokens[i - 1].lower) == "from";  // "from upstream to downstream" names no order
        std::vector<std::string> parts = split_at(tokens[i].lower, '-');
        bool reversed = parts.size() == 3 && parts[1] == "to" && inverse(parts[0], parts[2]);
        if (!reversed && !from && i + 2 < e && std::string_view(tokens[i + 1].lower) == "to" && tokens[i + 2].kind == TokenKind::Word)
            reversed = inverse(tokens[i].lower, tokens[i + 2].lower);
        if (reversed) {
            c.doubts.push_back(doubt(DoubtKind::AsksInverseRatio, *c.target));
            return;
        }
    }
}

void Reader::asked_rate_and_ratio() {
    if (!c.target) return;
    std::vector<std::string> pieces = split_at(*c.target, '_');
    if (pieces.size() != 2) pieces = {*c.target, *c.target};  // (no ratio: its order is not read)
    auto [v, e] = find_request_clause(tokens);
    if (count_per_time_asked(v, e)) return;
    if (sides_of_a_ratio_asked(v, e)) return;
    if (own_words_reversed(v, e)) return;
    if (symbol_upside_down(v, e, pieces)) return;
    ratio_the_other_way_round(v, e, pieces);
}

namespace {

constexpr std::pair<std::string_view, std::string_view> kOpposites[] = {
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
constexpr std::string_view kFlowStates[] = {"turbulent", "laminar", "transition", "separation", "separated"};

// A word the question says that a capability may not have: the word (normalized)
// with the token it was read from and the word it goes with ("ground" of "ground
// effect", "panel" of "vortex panel method").
struct SaidWord {
    std::string word;
    size_t at = 0;
    std::string with;
};

// What opposite_of_own_word reads from the question alone, the same for every
// capability it is read against.
struct SaidCases {
    std::array<bool, std::size(kOpposites)> opposite{};
    std::array<bool, std::size(kFlowStates)> state{};
    std::vector<SaidWord> effects;  // a word before "effect(s)"
    std::vector<SaidWord> methods;  // a word of a named method or theory
};

SaidCases read_said_cases(const std::vector<Token>& tokens) {
    SaidCases said;
    const WordSet& qset = question_words(tokens)->qset;
    for (size_t i = 0; i < std::size(kOpposites); ++i) said.opposite[i] = qset.contains(kOpposites[i].first);
    for (size_t i = 0; i < std::size(kFlowStates); ++i) said.state[i] = qset.contains(kFlowStates[i]);
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        const std::string& e = tokens[k + 1].lower;
        if ((e != "effect" && e != "effects") || tokens[k].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[k].lower));
        if (code_point_count(w) < 3 || is_stop_word(w) || is_connector_word(w)) continue;
        said.effects.push_back({std::move(w), k, e});
    }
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
                if (code_point_count(w) < 3 || is_stop_word(w) ||
                    lexicon::among<kPlain>(w))
                    continue;
                said.methods.push_back({std::move(w), k, m});
            }
        }
    }
    return said;
}

}  // namespace

// A word that says the opposite of the capability's own ("isothermal" flow of an
// adiabatic one) names a case it does not model.
bool Reader::opposite_of_own_word() {
    const auto held = read_once_per_question<read_said_cases>(tokens);
    const SaidCases& said = *held;
    std::shared_ptr<const WordSet> own = procedure_words(proc, true);
    for (size_t i = 0; i < std::size(kOpposites); ++i) {
        const auto& [word, theirs] = kOpposites[i];
        if (said.opposite[i] && !own->contains(word) && own->contains(theirs)) {
            c.doubts.push_back(doubt(DoubtKind::OtherCase, word, theirs));
            return true;
        }
    }
    // "the Reynolds number at which the boundary layer becomes turbulent": a state of
    // the flow the capability has no word for is one it does not model
    for (size_t i = 0; i < std::size(kFlowStates); ++i)
        if (said.state[i] && !own->contains(kFlowStates[i])) {
            c.doubts.push_back(doubt(DoubtKind::UnmodelledFlow, std::string(kFlowStates[i])));
            return true;
        }
    // "in ground effect", "with compressibility effects": an effect named by a word
    // the capability does not have is one it does not model
    if (!own->contains("effect"))
        for (const SaidWord& w : said.effects) {
            if (own->contains(w.word) || in_group_of(*own, w.word)) continue;
            c.doubts.push_back(doubt(DoubtKind::UnmodelledSaying, tokens[w.at].lower, w.with));
            return true;
        }
    // "using the vortex panel method", "by blade element theory": a method whose
    // words the capability does not have is not the one it uses
    for (const SaidWord& w : said.methods) {
        if (own->contains(w.word) || in_group_of(*own, w.word)) continue;
        c.doubts.push_back(doubt(DoubtKind::UnusedMethod, tokens[w.at].lower, w.with));
        return true;
    }
    return false;
}

// the unit the result is asked in, as the unit table reads it
void Reader::asked_unit_span() {
    for (size_t k = 0; k + 1 < tokens.size(); ++k)
        if (std::string_view(tokens[k].lower) == "in" && tokens[k + 1].kind == TokenKind::Word)
            if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k)) {
                asked_unit_start = k;
                asked_unit_end = k + 1 + u->count;
                // ... with the unit it is per ("in kg per square metre")
                if (asked_unit_end + 1 < tokens.size() && std::string_view(tokens[asked_unit_end].lower) == "per")
                    if (std::optional<UnitReading> per = read_unit_after_number(tokens, tokens.size(), asked_unit_end))
                        asked_unit_end += 1 + per->count;
            }
}

bool Reader::unknown_abbreviation() {
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word || !is_capital_abbreviation(t.raw, true) || used[i]) continue;
        if (input_named(t) || is_vehicle_noun(t.lower) || flight_level(t) || radio_controlled_craft(tokens, i)) continue;
        // the thing a capability is about, by its usual letters: a "CD nozzle"
        // (converging-diverging) of a nozzle's capability, "LOX/RP-1" of a propellant's
        if (names_own_thing(i)) continue;
        std::string w = normalize_word(t.lower);
        if (w == "isa" && uses_standard_atmosphere()) continue;
        if (standard_conditions_word(tokens, i)) continue;  // "ISA" of a capability the air does not touch
        if (sea_level_initials(w)) continue;  // "SL thrust"
        if (piece_of_own_symbol(w)) continue;  // "RAAN" of raan_rate
        if (symbol_with_extreme_after(i)) continue;  // "CL,max" of CLmax
        if (index.term_weights.contains(w) && !word_in_any_set(index, *document, w) &&
            !initials_of_name(t.lower)) {  // "SSO" of a sun-synchronous orbit
            c.doubts.push_back(doubt(DoubtKind::Unmentioned, w));
            return true;
        }
    }
    return false;
}

void Reader::unmentioned_in_request() {
    auto [v, e] = find_request_clause(tokens);
    std::vector<bool> written_unit = unit_or_symbol_signs(tokens);
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // the words read with a value: a ratio's "/" ("St/S = 0.2"), the place an
        // elevation is of; "500/40000 km" reads as two altitudes
        if (written_unit[i] || used[i] || i == apsides_join) continue;
        if (t.kind == TokenKind::Symbol) {
            if (std::string_view(t.raw) == "/" && i + 1 < tokens.size() && i >= 1) {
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
            if (std::string_view(t.raw) == "/" && i >= 1 && i + 1 < tokens.size() && std::string_view(tokens[i - 1].lower) == "a" &&
                std::string_view(tokens[i + 1].lower) == "c" && !tokens[i].space_before && !tokens[i + 1].space_before)
                continue;
            if (with_written_short(tokens, i)) continue;
            // "LOX/kerosene", "LOX/LH2": a pair of propellants
            if (std::string_view(t.raw) == "/" && i >= 1 && tokens[i - 1].kind == TokenKind::Word && names_own_thing(i - 1)) continue;
            // "5.9 /rad": a slope per angle written apart from its number
            if (std::string_view(t.raw) == "/" && i >= 1 && i + 1 < tokens.size() && tokens[i - 1].kind == TokenKind::Number) {
                std::string after = normalize_word(tokens[i + 1].lower);
                if (after == "rad" || after == "radian" || after == "deg" || after == "degree") continue;
            }
            // "tail area / wing area", "lift/drag": a ratio of two of the capability's own quantities
            if (std::string_view(t.raw) == "/" && i >= 1 && i + 1 < tokens.size() && tokens[i - 1].kind == TokenKind::Word &&
                tokens[i + 1].kind == TokenKind::Word) {
                auto own = [&](const Token& x) {
                    std::string w = normalize_word(without_apostrophes(x.lower));
                    return code_point_count(w) >= 3 && !is_stop_word(w) &&
                           (word_in_any_set(index, *document, w) || procedure_words(proc, true)->contains(w));
                };
                if (own(tokens[i - 1]) && own(tokens[i + 1])) continue;
            }
            // "burnout mass (dry + payload)": the parts a bracket says a quantity holds
            if (std::string_view(t.raw) == "+" && i >= 2 && i + 2 < tokens.size() && std::string_view(tokens[i - 2].raw) == "(" &&
                std::string_view(tokens[i + 2].raw) == ")" && tokens[i - 1].kind == TokenKind::Word && tokens[i + 1].kind == TokenKind::Word &&
                procedure_words(proc, true)->contains(normalize_word(tokens[i - 1].lower)) &&
                procedure_words(proc, true)->contains(normalize_word(tokens[i + 1].lower)))
                continue;
            // "TAT - SAT": a minus standing apart between two abbreviations
            bool minus = std::string_view(t.raw) == "-" && t.space_before && i >= 1 && i + 1 < tokens.size() &&
                         tokens[i + 1].space_before && tokens[i - 1].kind == TokenKind::Word &&
                         tokens[i + 1].kind == TokenKind::Word && is_capital_abbreviation(tokens[i - 1].raw, false) &&
                         is_capital_abbreviation(tokens[i + 1].raw, false);
            if (std::string_view(t.raw) == "/" || std::string_view(t.raw) == "+" || std::string_view(t.raw) == "*" || std::string_view(t.raw) == "|" || minus) {
                c.doubts.push_back(doubt(DoubtKind::Unmentioned, t.raw));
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
            if (std::string_view(t.raw) == "sat" || std::string_view(t.raw) == "sats") continue;            // a satellite, not a static air temperature
            if (radio_controlled_craft(tokens, i)) continue;  // "my RC plane", not a rate of climb
            if (in_neutral_pair(tokens, i)) continue;         // "how much propellant do I need to load"
            if (asked_as_part_of(i)) continue;                          // "as a fraction of the mean chord"
            if (abbreviation && names_own_thing(i)) continue;           // "a CD nozzle", "LOX/RP-1"
            if (w == "isa" && uses_standard_atmosphere()) continue;     // "at 2000 m ISA"
            if (standard_conditions_word(tokens, i)) continue;         // "no wind", "ISA conditions"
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
            // "combined booster thrust", "what do the two boosters add up to": the sum over the
            // engines the question counts, which the reading has made
            if (sums_over_engines(i, w)) continue;
            if (std::string_view(t.lower) == "times" && i > 0 && tokens[i - 1].kind == TokenKind::Number &&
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
                c.doubts.push_back(doubt(DoubtKind::Unmentioned, w));
                return;
            }
        }
    }
}

void Reader::unmentioned_words() {
    if (!document) return;
    if (opposite_of_own_word()) return;
    asked_unit_span();
    if (unknown_abbreviation()) return;
    unmentioned_in_request();
}

namespace {

bool is_repeated_motion(std::string_view w) {
    return lexicon::among<kRepeatedMotions>(w);
}

// The token of the first count of revolutions or laps the question writes; none
// when it writes none.
std::optional<size_t> read_counted_motion(const std::vector<Token>& tokens) {
    auto count = [](std::string_view w) {
        return lexicon::number_word(w, 2, 12) || lexicon::among<lexicon::kIndefiniteCounts>(w);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::vector<std::string> pieces = split_at(tokens[i].lower, '-');
        bool counted = false;
        if (pieces.size() >= 2) {  // "two-revolution", "multi-rev", "2-rev" is a number before a word
            counted = count(pieces[0]) && is_repeated_motion(normalize_word(pieces[1]));
        } else if (is_repeated_motion(normalize_word(tokens[i].lower))) {
            for (size_t k = i; k-- > 0 && i - k <= 2 && tokens[k].kind == TokenKind::Word;)
                counted = counted || count(tokens[k].lower);
            // "2-rev", "3 revolutions" written with a number
            for (size_t k = i; k-- > 0 && i - k <= 2;)
                if (tokens[k].kind == TokenKind::Number && tokens[k].value > 1) counted = true;
        }
        if (counted) return i;
    }
    return std::nullopt;
}

}  // namespace

// A count of revolutions or laps written in words ("a two-revolution transfer",
// "multiple revolutions") that no input of the capability takes.
void Reader::counted_motions() {
    const std::optional<size_t> at = *read_once_per_question<read_counted_motion>(tokens);
    if (!at) return;
    for (const InputSpec& input : proc.inputs)
        for (const std::string& w : content_words(input.meaning))
            if (is_repeated_motion(w)) return;
    c.doubts.push_back(doubt(DoubtKind::CountsUntaken, tokens[*at].raw));
}

// Step 11: the asked phrase against the asked result. Its shared words score the
// reading; a phrase that is an input's name asks for what is given ("the total air
// temperature ... with an OAT of -55 °C", "V=250 m/s h=11 km altitude?").
void Reader::asked_phrase_fits_result(const std::vector<std::string>& H, const WordSet& P) {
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
                c.doubts.push_back(doubt(DoubtKind::AsksInput, in.symbol));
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
                        c.doubts.push_back(doubt(DoubtKind::AsksInput, in.symbol));
                        break;
                    }
                }
    }
}

// Step 12: the asked words against the capability's words ("the node precession"
// of a node's drift is its own; "the asked '...' is not a word of this capability").
void Reader::asked_head_words_known(const std::vector<std::string>& H) {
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
                for (auto held = output_word_set(o); const std::string& w : *held) V.insert(w);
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
        if (is_stop_word(w) || is_list_noun(w) || lexicon::among<lexicon::kPoliteWords>(w)) continue;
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
            c.doubts.push_back(doubt(DoubtKind::UngivenResult, word, H.back()));
            break;
        }
        // ... and a word no capability knows where the result's own name has
        // another word ("detachment angle" is no "Prandtl-Meyer angle").
        if (h + 1 < H.size() && !names_quantity(w) && code_point_count(w) >= 3) {
            if (unknown_modifier(word) && other_modifier_of_target()) {
                c.doubts.push_back(doubt(DoubtKind::AskedNotWord, w));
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
            if (names_target_by_stem(w, h > 0 ? std::string_view(H[h - 1]) : std::string_view())) continue;  // "CL" of CL_md
            if (short_word_of_name(w)) continue;    // "J2" of the rotation of the apsides from J2
            // the unit the result is counted in, last in the phrase ("peak g" of the
            // "peak deceleration in g")
            if (h + 1 == H.size() && c.target && counted_in(*c.target, w)) continue;
            c.doubts.push_back(doubt(DoubtKind::AskedAsSymbol, w));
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
            c.doubts.push_back(doubt(DoubtKind::AskedNotWord, w));
            break;
        }
    }
}

// The quantities the asked phrase's qualifiers name ("the period of a result of
// X") must be words of the capability, its results or its inputs.
void Reader::asked_qualifiers_named(const std::vector<std::string>& Q) {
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
                    c.doubts.push_back(doubt(DoubtKind::UnnamedResultOf, piece));
                    return;
                }
            }
    }
}

void Reader::asked_phrase_checks() {
    auto [v, e] = find_request_clause(tokens);
    if (!read_asked_phrase(tokens).empty()) asked_np = read_noun_phrase(tokens, std::min(asked_phrase_start(tokens), e), e);
    const std::vector<std::string>& H = asked_np.head;
    const std::vector<std::string>& Q = asked_np.qualifiers;
    if (H.empty() && !(c.target && written_symbol() == c.target))
        c.doubts.push_back(doubt(DoubtKind::AskedQuantityUnsaid));
    WordSet P;
    for (const std::string& w : H) add_description_word(P, w);
    for (const std::string& w : Q) add_description_word(P, w);
    asked_phrase_fits_result(H, P);
    asked_head_words_known(H);
    asked_qualifiers_named(Q);
}

}  // namespace qn::reader

namespace qn {

// ---------------------------------------------------------------- assumptions

// The negation at i ("no drag", "neglecting drag", "without wind") states an
// assumption of the procedure: a word of the next two, past "any" and "the",
// is written in an assumption that itself says no or neglected ("constant g,
// no drag", "gravity and lift neglected").
// A negation before the whole name of an optional input that is zero unless given,
// where the reading gave it no value: "no reverse thrust" of a reverse thrust of
// default 0 (not "no reverse thrust on the left engine", which says more).
bool negates_unset_default_zero(const Procedure& procedure, const std::vector<NamedInput>& given,
                                const std::vector<Token>& tokens, size_t i) {
    for (const InputSpec& in : procedure.inputs) {
        if (in.required || text_lower(in.meaning).find("(default 0)") == std::string::npos) continue;
        // (unless placed as zero, as the negation says: "no reverse thrust (0 N)")
        auto zero = [](const InputValue& v) {
            if (v.is_float()) return v.as_float() == 0.0;
            if (v.is_int()) return v.as_int() == 0;
            return v.is_text() && std::strtod(v.as_text().c_str(), nullptr) == 0.0 && !v.as_text().empty() &&
                   (v.as_text()[0] == '0' || v.as_text().starts_with("-0") || v.as_text().starts_with("+0"));
        };
        if (std::any_of(given.begin(), given.end(), [&](const NamedInput& v) { return v.name == in.symbol && !zero(v.value); }))
            continue;
        std::shared_ptr<const WordSet> own = own_input_words(in);
        size_t named = 0, k = i + 1;
        for (; k < tokens.size() && k <= i + 3 && tokens[k].kind == TokenKind::Word; ++k, ++named)
            if (const std::string x = without_apostrophes(tokens[k].lower); !own->contains(x) && !own->contains(normalize_word(x))) break;
        if (named >= 2 && (k >= tokens.size() || tokens[k].kind != TokenKind::Word)) return true;
    }
    return false;
}

bool negation_states_assumption(const Procedure& procedure, const std::vector<Token>& tokens, size_t i) {
    static constexpr std::string_view kAbsent[] = {"no", "neglected", "neglecting", "without", "ignored", "negligible", "zero"};
    // ("no wind", "no-wind" of a glide in still air: an effect its assumptions leave out)
    for (size_t k = i; k < tokens.size() && k <= i + 2 && tokens[k].kind == TokenKind::Word; ++k)
        if (negated_effect_assumed_away(procedure, tokens, k)) return true;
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
                    absent = absent || lexicon::among<kAbsent>(iw);
                }
                if (has && absent) return true;
            }
    }
    return false;
}

}  // namespace qn
