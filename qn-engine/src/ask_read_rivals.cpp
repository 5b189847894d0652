// Rivals: another capability that answers the question as it is written better,
// and the words that close a question.
#include "ask_reader_internal.h"

namespace qn::reader {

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

// The capability's name is of one kind of vehicle or engine ("of a jet
// aircraft", "of a propeller aircraft", "a vertical rocket burn").
bool names_a_vehicle(const Procedure& p) {
    for (const std::string& w : content_words(p.name))
        if ((is_vehicle_noun(w) && w != "aircraft" && w != "vehicle" && w != "body") || w == "propeller" ||
            w == "prop" || w == "rotor")
            return true;
    return false;
}

// Some output of the procedure has the last asked word among its words.
// With a result read, every word of its meaning that the question writes
// ("speed of sound", not only "speed", which an orbit's speed also has).
bool Reader::gives_asked(const Procedure& other) const {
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

// The other capability is a case of this one: its assumptions or input
// meanings write this one's subject, the words of its name before the first
// connector ("circular orbit" of "Circular orbit at an altitude above the
// Earth"), and the question says none of the words of the other's name
// that this one's lacks. d, dp: the description words of the two names.
bool Reader::unnamed_case_of_this(const Procedure& other, const WordSet& d, const WordSet& dp) {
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
const WordSet& Reader::question_stems() {
    if (!stems) {
        stems.emplace();
        for (const std::string& w : qset) stems->insert(word_stem(w));
    }
    return *stems;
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
            if (other.key == proc.key || field_of(other.topic) != field_of(proc.topic)) continue;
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
                    of = of || std::string_view(tokens[j].lower) == "of";
                }
                all = all && theirs_after;
            }
            return any && all;
        };
        for (const std::string& w : content_words(proc.name))
            own_said = own_said || (!theirs->contains(w) && (qset.contains(w) || qkin.contains(w)) && !of_theirs(w));
        if (!own_said) {
            c.doubts.push_back(doubt(DoubtKind::RivalWord, written ? *written : *said, other.name));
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
            c.doubts.push_back(doubt(DoubtKind::DistinguishingWordUnsaid, distinguishing[0], other->name));
            return;
        }
    }
}

std::vector<AskedWord> asked_words_with_complements(const std::vector<Token>& tokens,
                                                    std::pair<size_t, size_t>* read) {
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
            if ((std::string_view(t.raw) == "/" || std::string_view(t.raw) == "*") && !t.space_before) continue;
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
            if (next < end && std::string_view(tokens[next].raw) == "=") ++next;
            if (next < end && tokens[next].kind == TokenKind::Number) break;
        }
        if (std::string_view(t.lower) == "in" && read_unit_after_number(tokens, tokens.size(), k)) break;  // "in deg/day", "in rad/s"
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
std::vector<std::string> closing_question_words(const std::vector<Token>& tokens, size_t* from,
                                                size_t* after_value) {
    size_t end = tokens.size();
    const bool asked = end >= 3 && std::string_view(tokens[end - 1].raw) == "?";
    if (end < 3) return {};
    if (asked || std::string_view(tokens[end - 1].raw) == ".") --end;
    // (a note in parentheses after it says how, not what: "..., leading-edge moment
    // coefficient (thin airfoil theory)")
    if (end > 0 && std::string_view(tokens[end - 1].raw) == ")") {
        size_t open = end - 1;
        while (open > 0 && end - open <= 6 && std::string_view(tokens[open].raw) != "(") --open;
        bool words = std::string_view(tokens[open].raw) == "(";
        for (size_t k = open + 1; words && k + 1 < end; ++k) words = tokens[k].kind == TokenKind::Word;
        if (words && open > 0 && tokens[open - 1].kind == TokenKind::Word) end = open;
    }
    size_t start = end;
    while (start > 0 && (tokens[start - 1].kind == TokenKind::Word ||
                         ((std::string_view(tokens[start - 1].raw) == "/" || std::string_view(tokens[start - 1].raw) == "*") && !tokens[start - 1].space_before)))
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
        if (std::string_view(tokens[end - 1].raw) == "*" && tokens[end - 1].kind == TokenKind::Symbol) {
            if (from) *from = value;
            if (after_value) *after_value = value;
            return {};
        }
        if (after > start) start = after;
        while (start < end && !(tokens[start].kind == TokenKind::Word ||
                                ((std::string_view(tokens[start].raw) == "/" || std::string_view(tokens[start].raw) == "*") && !tokens[start].space_before)))
            ++start;
        if (start >= end || after != start || is_connector_word(tokens[start].lower) || end - start < 2) return {};
    }
    if (from) *from = start;
    if (after_value) *after_value = letters_after_value;
    std::vector<std::string> out;
    for (size_t k = start; k < end; ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        if (is_request_verb(tokens[k].lower) || std::string_view(tokens[k].lower) == "what" || std::string_view(tokens[k].lower) == "how") return {};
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

}  // namespace qn::reader

namespace qn {

// A short closing question ("... . velocity at arrival?") of which the reading's
// result names no word, while one other result of its capability names every
// word; or that both the reading's result and the capability's primary one name
// whole, the primary with fewer words unsaid. That result's symbol; none else.
std::optional<std::string> closing_question_result(const Pack& pack, const Candidate& reading,
                                                   const std::vector<Token>& tokens,
                                                   std::optional<Doubt>* misfit) {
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
                    // (or a ratio written with its extreme, "best L/D", "(L/D)max": the written
                    // symbol is the whole name, not "best" of another result's words)
                    bool extreme_result = false;
                    for (const std::string& w : content_words(o.meaning))
                        extreme_result = extreme_result || lexicon::among<lexicon::kGreatestWords>(w);
                    for (const Token& t : closing)
                        if (extreme_result && t.kind == TokenKind::Word && lexicon::among<lexicon::kGreatestWords>(t.lower))
                            return std::nullopt;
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
            *misfit = doubt(DoubtKind::LettersNameOther, written_letters, without_parentheses(found->meaning));
        return std::nullopt;
    }
    return found->symbol;
}

// "how much of its ideal delta-v is eaten by gravity", "how much of its delta v does
// gravity eat": a part of a result the capability gives, which only a result that is
// such a part (a loss, a fraction) answers
std::optional<Doubt> part_of_a_result_asked(const Procedure* p, const OutputSpec* target,
                                                  const std::vector<Token>& tokens) {
    for (size_t k = 0; k + 3 < tokens.size(); ++k) {
        if (std::string_view(tokens[k].lower) != "how" || (std::string_view(tokens[k + 1].lower) != "much" && std::string_view(tokens[k + 1].lower) != "many") ||
            std::string_view(tokens[k + 2].lower) != "of")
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
                    return doubt(DoubtKind::AsksPartOfResult, without_parentheses(target->meaning));
            }
        }
        break;
    }
    return std::nullopt;
}

// "the geopotential minus geometric altitude" is not the "geometric minus
// geopotential height": a difference asked the other way round
std::optional<Doubt> difference_the_other_way_round(const OutputSpec* target, const std::vector<Token>& tokens) {
    for (size_t k = 1; k + 1 < tokens.size(); ++k) {
        if (std::string_view(tokens[k].lower) != "minus" || tokens[k - 1].kind != TokenKind::Word || tokens[k + 1].kind != TokenKind::Word)
            continue;
        const std::vector<Token>& mt = model_text_tokens(target->meaning);
        for (size_t m = 1; m + 1 < mt.size(); ++m)
            if (mt[m].lower == "minus" && normalize_word(mt[m - 1].lower) == normalize_word(tokens[k + 1].lower) &&
                normalize_word(mt[m + 1].lower) == normalize_word(tokens[k - 1].lower))
                return doubt(DoubtKind::AsksInverse, without_parentheses(target->meaning));
        break;
    }
    return std::nullopt;
}

// A result that is an extreme ("maximum deflection angle") answers only a question
// that asks for one in some word ("largest", "best", "detachment", ...).
std::optional<Doubt> extreme_not_asked(const Candidate& reading, const OutputSpec* target,
                                             const std::optional<std::string>& written, const std::vector<Token>& tokens) {
    // (with the question's words normalised too: normalize_word reads "largest",
    // "greatest", "peak", "highest", "max" as "maximum" and "smallest", "lowest", "min"
    // as "minimum")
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
                        if (next + 1 < tokens.size() && std::string_view(tokens[next].raw) == "-" && !tokens[next].space_before &&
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
        ((has("maximum") && !says(lexicon::kGreatestWords)) || (has("minimum") && !says(lexicon::kLeastWords))))
        return doubt(DoubtKind::UnaskedExtreme, without_parentheses(target->meaning));
    return std::nullopt;
}

// "level flight" written in the asked phrase of a result that is not of level
// flight, by its own name or its capability's ("maximum level flight speed" is no
// speed for the best climb)
std::optional<Doubt> level_flight_of_another(const Procedure* p, const OutputSpec* target,
                                                   const std::vector<AskedWord>& asked) {
    WordSet own;
    add_all(own, content_words(target->meaning));
    add_all(own, content_words(p->name));
    for (size_t i = 0; i + 1 < asked.size(); ++i)
        if (asked[i].head && asked[i].forms[0] == "level" && asked[i + 1].forms[0] == "flight" &&
            !own.contains("level"))
            return doubt(DoubtKind::AsksLevelFlight, without_parentheses(target->meaning));
    return std::nullopt;
}

// The asked phrase, read whole with its complements, names something the
// reading's result is not: another of its capability's results names as many
// of the asked noun's words and more of the whole phrase's ("vertical speed at
// burnout including gravity losses" is no gravity loss; "kg of rocket at
// lift-off per kg of payload" no payload fraction), or what the asked quantity
// is "of" is a word that another reading's capability names a result by and
// this one's never uses ("J2 drift of the argument of perigee" of a node's
// drift). Why, or none.
std::optional<Doubt> asked_words_misfit(const Pack& pack, const Candidate& reading,
                                              const std::vector<Candidate>& readings,
                                              const std::vector<Token>& tokens) {
    if (!reading.target) return std::nullopt;
    const Procedure* p = find_procedure(pack.procedures, reading.key);
    if (!p) return std::nullopt;
    const OutputSpec* target = nullptr;
    for (const OutputSpec& o : p->outputs)
        if (o.symbol == *reading.target) target = &o;
    if (!target) return std::nullopt;
    if (std::optional<Doubt> why = part_of_a_result_asked(p, target, tokens)) return why;
    if (std::optional<Doubt> why = difference_the_other_way_round(target, tokens)) return why;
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
        if (after < tokens.size() && std::string_view(tokens[after].raw) == "," && after + 1 < tokens.size() &&
            (std::string_view(tokens[after + 1].lower) == "including" || std::string_view(tokens[after + 1].lower) == "incl" ||
             std::string_view(tokens[after + 1].lower) == "with" || std::string_view(tokens[after + 1].lower) == "after"))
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
                return doubt(DoubtKind::NamesOtherMore, without_parentheses(o.meaning),
                             without_parentheses(target->meaning));
        }
        // A ratio asked "of A to B" is told by the words of A and B: one that only
        // another result of the capability has ("the ratio of pitot pressure to
        // upstream static pressure" beside the static pressure ratio) leaves the
        // asked ratio in doubt.
        std::vector<std::string> parts;  // the words of A and B
        for (size_t k = read.first; k + 2 < read.second && parts.empty(); ++k) {
            if (std::string_view(tokens[k].lower) != "ratio" || std::string_view(tokens[k + 1].lower) != "of") continue;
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
                    return doubt(DoubtKind::NamesOtherAsWell, without_parentheses(o.meaning),
                                 without_parentheses(target->meaning));
        }
    }
    if (std::optional<Doubt> why = extreme_not_asked(reading, target, written, tokens)) return why;
    if (std::optional<Doubt> why = level_flight_of_another(p, target, asked)) return why;
    // what the asked quantity is of ("drift of the argument of perigee")
    size_t first = asked_phrase_span(tokens).second;
    size_t k = first;
    if (k < tokens.size() && std::string_view(tokens[k].lower) == "of") ++k;
    while (k < tokens.size() && lexicon::article(tokens[k].lower)) ++k;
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
        if (named) return doubt(DoubtKind::Unmentioned, w);
    }
    return std::nullopt;
}

}  // namespace qn
