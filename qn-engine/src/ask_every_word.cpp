// The last check before a reading is solved: every word of the question that
// bears on the result is accounted for by the reading, or the reader asks.
//
// A reading places what it recognises; a word it passes over may still change
// the answer. The words that change a meaning whatever capability reads the
// question are classes of the lexicon (ask_lexicon.h): a change ("doubled"), a
// negation of a stated value ("is not applied"), a sign in words ("negative"),
// a height gained ("up by"), the state of an engine ("has failed"), the state
// the asked result is at ("at apogee"), a qualifier of a value ("total air
// temperature"). Each is accounted for here by what the reading read: the
// capability's own words, a value placed with the sign the word gives, an
// assumption the capability makes, a value of an engine-less capability; a
// word left over makes the reader ask, naming it. A number written inside an
// expression ("sqrt(3)", "2^0.5") is one the reader could not place.
#include <unordered_map>

#include "ask_reader_internal.h"

namespace qn {

namespace {

using lexicon::among;

// Words that end the words naming a value, going back from it: a join of two
// quantities ("geometric minus geopotential altitude at 60,000 ft"), or a verb
// of what an instrument reads ("the pitot tube reads at 500 km/h").
constexpr std::string_view kNotOfTheValue[] = {"minus", "plus", "versus", "vs"};
// Verbs of what an instrument reads: the instrument names the value it reads
// ("the TAT gauge reads -20 °C", "the airspeed indicator shows 150 kt"), not one
// read at a place or a speed ("the pitot tube reads at 500 km/h").
constexpr std::string_view kReadingVerbs[] = {"read",      "reads",     "reading", "see",   "sees",
                                              "show",      "shows",     "showing", "measure", "measures",
                                              "indicates", "indicate", "displays", "gives"};


// The first number of a placed value as the reading holds it ("-300 m": -300),
// with whether it was written as text.
std::optional<double> leading_number(const InputValue& v) {
    if (v.is_text()) {
        const std::string& t = v.as_text();
        char* end = nullptr;
        double x = std::strtod(t.c_str(), &end);
        if (end == t.c_str()) return std::nullopt;
        return x;
    }
    if (v.is_float()) return v.as_float();
    if (v.is_int()) return static_cast<double>(v.as_int());
    return std::nullopt;
}

struct WholeQuestion {
    const Pack& pack;
    const Procedure& proc;
    const std::vector<Token>& tokens;
    const Candidate& reading;
    std::shared_ptr<const WordSet> own;   // the capability's name, inputs and results
    std::shared_ptr<const WordSet> all;   // ... with its assumptions, keywords and topic
    std::vector<bool> unit_signs;  // the tokens of units written after numbers
    std::pair<size_t, size_t> asked_range{0, 0};  // the asked phrase with its complements

    bool in_asked_phrase(size_t i) const { return i >= asked_range.first && i <= asked_range.second; }

    // The word, its normal form or its stem is the capability's own.
    // (every set asked about is one the reader keeps for the process; its stems
    // are kept with it, and the set is held where they are kept)
    bool owned(const std::shared_ptr<const WordSet>& set, std::string_view w) const {
        if (set->contains(w) || set->contains(normalize_word(w))) return true;
        // (or one stem begins the other: "reversers" of a "reverse thrust")
        std::string stem = word_stem(w);
        for (const std::string& other : stems_of(set)) {
            if (other == stem) return true;
            if (std::min(other.size(), stem.size()) >= 5 && (other.starts_with(stem) || stem.starts_with(other)))
                return true;
        }
        return false;
    }

    static const std::vector<std::string>& stems_of(const std::shared_ptr<const WordSet>& set) {
        thread_local std::unordered_map<const WordSet*, std::pair<std::shared_ptr<const WordSet>, std::vector<std::string>>>
            kept;
        auto [it, fresh] = kept.try_emplace(set.get());
        if (fresh) {
            it->second.first = set;
            for (const std::string& o : *set) it->second.second.push_back(word_stem(o));
        }
        return it->second.second;
    }

    // The input the number at i was placed on, if the reading placed it: by
    // its number, and where two inputs hold that number, by the unit written after it.
    const InputSpec* placed_at(size_t i) const {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Number) return nullptr;
        std::string unit;
        for (size_t k = i + 1; k < tokens.size() && k < unit_signs.size() && unit_signs[k]; ++k)
            unit += tokens[k].raw;
        const InputSpec* found = nullptr;
        for (const NamedInput& in : reading.inputs) {
            std::optional<double> x = leading_number(in.value);
            if (!x) continue;
            double v = t.value;
            bool same = *x == v || *x == -v || (v != 0 && std::fabs(*x * 100 - v) <= 1e-9 * std::fabs(v));
            if (!same) continue;
            const InputSpec* decl = nullptr;
            for (const InputSpec& s : proc.inputs)
                if (s.symbol == in.name) decl = &s;
            if (!decl) continue;
            if (!found) found = decl;
            if (in.value.is_text() && !unit.empty()) {
                std::string written = in.value.as_text();
                size_t blank = written.find(' ');
                std::string u = blank == std::string::npos ? std::string() : written.substr(blank + 1);
                std::erase(u, ' ');
                if (u == unit) return decl;
            }
        }
        return found;
    }
    std::optional<double> placed_value_at(size_t i) const {
        const InputSpec* decl = placed_at(i);
        if (!decl) return std::nullopt;
        for (const NamedInput& in : reading.inputs)
            if (in.name == decl->symbol) return leading_number(in.value);
        return std::nullopt;
    }

    // The text of the value placed from the number at i ("3 °"), or "".
    std::string placed_value_text(size_t i) const {
        const InputSpec* decl = placed_at(i);
        if (!decl) return "";
        for (const NamedInput& in : reading.inputs)
            if (in.name == decl->symbol) return in.value.is_text() ? in.value.as_text() : "";
        return "";
    }

    // [from, to) of the sentence the token at i is in.
    std::pair<size_t, size_t> sentence_of(size_t i) const {
        size_t from = i, to = i;
        while (from > 0 && !is_sentence_end(tokens[from - 1])) --from;
        while (to < tokens.size() && !is_sentence_end(tokens[to])) ++to;
        return {from, to};
    }

    // The reading took what a rocket's motors give: its specific impulse, exhaust
    // speed or burn time, which a motor that fails changes ("if one strap-on fails to ignite").
    bool places_rocket_propulsion() const {
        for (const NamedInput& in : reading.inputs)
            for (const InputSpec& decl : proc.inputs) {
                if (decl.symbol != in.name) continue;
                const std::string& m = lower_meaning(decl.meaning);
                if (m.find("specific impulse") != std::string::npos || m.find("exhaust") != std::string::npos ||
                    m.find("burn time") != std::string::npos)
                    return true;
            }
        return false;
    }

    bool places_engine_value() const {
        for (const NamedInput& in : reading.inputs)
            for (const InputSpec& decl : proc.inputs)
                if (decl.symbol == in.name && adds_over_engines(decl)) return true;
        return false;
    }

    // The number after "by" at i (skipping "about", "some", "another").
    std::optional<size_t> number_after(size_t i) const {
        for (size_t k = i + 1; k < tokens.size() && k <= i + 3; ++k) {
            if (tokens[k].kind == TokenKind::Number) return k;
            if (tokens[k].kind != TokenKind::Word) return std::nullopt;
            const std::string& w = tokens[k].lower;
            if (w != "about" && w != "around" && w != "some" && w != "another" && w != "roughly" &&
                w != "approximately" && w != "further")
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool input_tells_change(const InputSpec& in) const {
        for (const std::string& w : content_words(in.meaning))
            if (among(lexicon::kChangeMeaningWords, w)) return true;
        return false;
    }

    // An engine noun stands in the question, other than at i ("four engines, one of
    // which has failed", "two 180 hp engines; the left one failed").
    bool engine_named(size_t i) const {
        for (size_t k = 0; k < tokens.size(); ++k)
            if (k != i && tokens[k].kind == TokenKind::Word)
                for (const std::string& piece : split_at(tokens[k].lower, '-'))
                    if (engine_noun(normalize_word(piece))) return true;
        return false;
    }

    // "the engine is out", "engine 2 off", "with an engine shut off": the
    // word follows an engine noun, or a form of "be" or "went" after one.
    bool after_engine(size_t i) const {
        size_t k = i;
        while (k > 0 && i - k < 3 && tokens[k - 1].kind != TokenKind::Word) --k;  // "engine 2 out"
        if (k > 0 && (finite_be_word(tokens[k - 1].lower) || tokens[k - 1].lower == "went" ||
                      tokens[k - 1].lower == "shut" || tokens[k - 1].lower == "cut"))
            --k;
        while (k > 0 && i - k < 4 && tokens[k - 1].kind != TokenKind::Word) --k;
        if (k == 0) return false;
        if (engine_noun(normalize_word(tokens[k - 1].lower))) return true;
        // (or a count of the engines the question counts: "two engines of 16 kN each, one
        // out", "one of them out")
        const std::string& before = tokens[k - 1].lower;
        const bool counted = lexicon::number_word(before, 1, 8).has_value() ||
                             ((before == "them" || before == "which") && k >= 2 && tokens[k - 2].lower == "of");
        return counted && read_once_per_question<read_engines>(tokens)->count >= 2;
    }

    // The factor a word of change says ("doubles": 2, "halved": 0.5, "rises ten
    // times": 10), when it says one.
    std::optional<double> change_factor(size_t i, std::string_view w) const {
        if (w.starts_with("doubl") || w == "twice") return 2.0;
        if (w.starts_with("tripl") || w == "thrice") return 3.0;
        if (w.starts_with("quadrupl")) return 4.0;
        if (w.starts_with("halv") || w == "half") return 0.5;
        for (size_t k = i + 1; k + 1 < tokens.size() && k <= i + 2; ++k)
            if (tokens[k].kind == TokenKind::Number && (tokens[k + 1].lower == "times" || tokens[k + 1].lower == "fold"))
                return tokens[k].value;
        // ("raises the static pressure by a factor of 4.5", "nine to one")
        auto [from, to] = sentence_of(i);
        for (size_t k = i + 1; k < to && k <= i + 8; ++k) {
            if (tokens[k].kind != TokenKind::Number) continue;
            bool factor = k >= 2 && tokens[k - 1].lower == "of" && tokens[k - 2].lower == "factor";
            bool to_one = k + 2 < to && tokens[k + 1].lower == "to" &&
                          (tokens[k + 2].lower == "one" || (tokens[k + 2].kind == TokenKind::Number && tokens[k + 2].value == 1));
            if (factor || to_one) return tokens[k].value;
        }
        return std::nullopt;
    }

    // The change the word says is the ratio the reading placed ("the static
    // pressure doubles (ratio 2.0)", "rises ten times": a pressure ratio of 2 or 10).
    bool change_is_placed_ratio(size_t i, std::string_view w) const {
        std::optional<double> f = change_factor(i, w);
        if (!f) return false;
        // (a ratio placed from a number of the change's own sentence)
        auto [from, to] = sentence_of(i);
        for (size_t k = from; k < to; ++k) {
            const InputSpec* in = placed_at(k);
            if (!in || lower_meaning(in->meaning).find("ratio") == std::string::npos) continue;
            if (std::optional<double> x = placed_value_at(k); x && std::fabs(*x - *f) <= 1e-9 * *f) return true;
        }
        return false;
    }

    // A word of the capability's own that stands beside a value the reading
    // placed, in its sentence ("a wedge half-angle of 10°", "10° half angle"),
    // where it names that value rather than changing another.
    bool names_a_placed_value(size_t i) const {
        auto [from, to] = sentence_of(i);
        for (size_t k = i > from + 4 ? i - 4 : from; k < to && k <= i + 5; ++k)
            if (k != i && placed_at(k)) return true;
        return false;
    }

    // A word of the capability's name, results or assumptions, not of an input alone.
    bool model_word(std::string_view w) const {
        const std::string stem = word_stem(w);
        auto says = [&](std::string_view text) {
            for (const std::string& c : content_words(text)) {
                std::string other = word_stem(c);
                if (other == stem || (std::min(other.size(), stem.size()) >= 5 &&
                                      (other.starts_with(stem) || stem.starts_with(other))))
                    return true;
            }
            return false;
        };
        if (says(proc.name)) return true;
        for (const OutputSpec& o : proc.outputs)
            if (says(o.meaning)) return true;
        for (const std::string& a : proc.assumptions)
            if (says(a)) return true;
        return false;
    }

    std::optional<Doubt> change_word(size_t i, const std::string& w) const {
        if (!among(lexicon::kChangeWords, w) || in_asked_phrase(i)) return std::nullopt;
        // (the capability's own word: of its model, "a linearly decreasing rate of climb";
        // of an input, where it names a value: not "each face turns the flow by half of that")
        if (owned(own, w) && (model_word(w) || names_a_placed_value(i))) return std::nullopt;
        if (change_is_placed_ratio(i, w)) return std::nullopt;
        // a change to a value the question states ("decreasing to 50,000 N")
        // (or from one it states to another: "reduced from 60 kN to 50 kN"; not "doubled from its original 6")
        if (i + 1 < tokens.size() && tokens[i + 1].lower == "to") return std::nullopt;
        if (i + 1 < tokens.size() && tokens[i + 1].lower == "from") {
            auto [from, to] = sentence_of(i);
            for (size_t k = i + 2; k < to; ++k)
                if (tokens[k].lower == "to") return std::nullopt;
        }
        if (among(lexicon::kComparativeWords, w)) {
            bool compares = i + 1 < tokens.size() && tokens[i + 1].lower == "than";
            for (size_t k = i >= 2 ? i - 2 : 0; k < i; ++k)
                compares = compares || tokens[k].kind == TokenKind::Number || tokens[k].raw == "%" ||
                           tokens[k].lower == "percent" || tokens[k].lower == "times" || tokens[k].lower == "twice";
            if (!compares) return std::nullopt;
        }
        return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }

    // "minus 40 degrees" placed as 40
    std::optional<Doubt> sign_word(size_t i, const std::string& w) const {
        if ((w != "minus" && w != "negative") || i + 1 >= tokens.size()) return std::nullopt;
        std::optional<double> x = placed_value_at(i + 1);
        if (x && *x > 0) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        return std::nullopt;
    }

    std::optional<Doubt> gain_word(size_t i, const std::string& w) const {
        if (!among(lexicon::kGainWords, w)) return std::nullopt;
        if (change_is_placed_ratio(i, w)) return std::nullopt;
        std::optional<size_t> n = number_after(i);
        if (!n) return std::nullopt;
        const InputSpec* in = placed_at(*n);
        if (!in || input_tells_change(*in)) return std::nullopt;
        if (w == "by") {
            // "250 km by 1500 km": a size written by its two sides
            if (i > 0 && (tokens[i - 1].kind == TokenKind::Number || unit_signs[i - 1])) return std::nullopt;
            // "turns by 15°": the verb before "by" names the input
            if (i > 0 && tokens[i - 1].kind == TokenKind::Word && owned(own_input_words(*in), tokens[i - 1].lower))
                return std::nullopt;
            return doubt(DoubtKind::WordNotAccounted, "by " + tokens[*n].raw);
        }
        if (owned(own, w)) return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }

    // A word that takes a stated thing away: a negation, or a verb of leaving
    // out ("disregard it", "leave the pressure term out", "omit the payload").
    bool negates(size_t i, const std::string& w) const {
        if (is_negation_word(w) || among(lexicon::kLeavingOutVerbs, w)) return true;
        if (w != "leave" && w != "leaving") return false;
        for (size_t k = i + 1; k < tokens.size() && k <= i + 6; ++k)
            if (tokens[k].lower == "out" || tokens[k].lower == "aside") return true;
        return false;
    }

    std::optional<Doubt> negation_word(size_t i, const std::string& w) const {
        if (!negates(i, w)) return std::nullopt;
        if (negation_states_assumption(proc, tokens, i) || negated_effect_assumed_away(proc, tokens, i))
            return std::nullopt;
        // an effect said to be absent never changes a result ("no wind", "zero slope")
        for (size_t k = i + 1; k < tokens.size() && k <= i + 3; ++k)
            if (tokens[k].kind == TokenKind::Word && lexicon::effect_word(tokens[k].lower)) return std::nullopt;
        // "no reversers": what is negated is an input the reading left without a value
        for (size_t k = i + 1; k < tokens.size() && k <= i + 3 && tokens[k].kind == TokenKind::Word; ++k)
            for (const InputSpec& in : proc.inputs) {
                bool given = std::any_of(reading.inputs.begin(), reading.inputs.end(),
                                         [&](const NamedInput& v) { return v.name == in.symbol; });
                if (!given && !in.required && owned(own_input_words(in), tokens[k].lower)) return std::nullopt;
            }
        // a negation after a value, of the value ("the 10 kN reverse thrust is not
        // applied", "isn't used"): the sentence holds a value the reading placed before it
        const bool contracted = w == "isnt" || w == "arent" || w == "wasnt" || w == "dont" || w == "doesnt" ||
                                w == "wont" || w == "cant" || w == "shouldnt";
        auto [from, to] = sentence_of(i);
        // (or of a state said of the thing before it: "flaps not extended", "reversers not used")
        static constexpr std::string_view kStates[] = {"available", "working", "running", "operating", "present",
                                                       "there",     "fitted",  "installed", "on"};
        const std::string next = i + 1 < to && tokens[i + 1].kind == TokenKind::Word ? tokens[i + 1].lower : "";
        const bool of_state = w == "not" && (i + 1 >= to || next.ends_with("ed") || among(kStates, next) ||
                                             among(lexicon::kRelevanceStates, next));
        // ("plays no role", "has no bearing on it": said of the subject before it)
        bool of_role = false;
        for (size_t k = i + 1; k < to && k <= i + 2 && tokens[k].kind == TokenKind::Word; ++k)
            of_role = of_role || among(lexicon::kRoleNouns, tokens[k].lower);
        // ("no longer applies": said of the subject before it)
        const bool no_longer = w == "no" && next == "longer";
        bool after_subject = contracted || of_state || of_role || no_longer ||
                             (i > 0 && tokens[i - 1].lower == "been") ||
                             (i > 0 && (lexicon::finite_be(tokens[i - 1].lower) ||
                                        lexicon::among(lexicon::kAuxiliaryVerbs, tokens[i - 1].lower)));
        if (after_subject) {
            for (size_t k = from; k < i; ++k)
                if (placed_at(k)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
            // (or of a state of a thing the reading took a value for, named in another
            // sentence: "The third stage is not fired on this mission")
            if (of_state)
                for (size_t k = from; k < i; ++k)
                    if (tokens[k].kind == TokenKind::Word && names_a_given_input(tokens[k].lower))
                        return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
            // ("don't use the 1,400 kg dry mass": an imperative, of what follows)
            if (!contracted) return std::nullopt;
        }
        // a negation of what was said before it, by a pronoun ("the 25 s burn time was for
        // the old motor, not this one")
        static constexpr std::string_view kBack[] = {"this", "that", "it", "these", "those", "them", "one", "ours"};
        // (or with a few words between: "but I won't use it", "I have no figure for it")
        bool back = i + 1 < to && among(kBack, tokens[i + 1].lower);
        for (size_t n = i + 2; !back && n < to && n <= i + 4 && tokens[n - 1].kind == TokenKind::Word; ++n)
            back = among(kBack, tokens[n].lower) && tokens[n].lower != "one" && !is_stop_word(tokens[i + 1].lower);
        if (back)
            for (size_t k = from; k < i; ++k)
                if (placed_at(k)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        // a negation of a thing ("without its 200 kg payload", "ignoring the flaps"):
        // of a value the reading placed, or of an input it took one for
        for (size_t k = i + 1; k < to && k <= i + 5; ++k) {
            if (placed_at(k)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
            if (tokens[k].kind == TokenKind::Word && names_a_given_input(tokens[k].lower))
                return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        }
        return std::nullopt;
    }

    // The word names an input the reading took a value for.
    bool names_a_given_input(const std::string& word) const {
        if (is_stop_word(word)) return false;
        const std::string w = without_apostrophes(word);
        for (const NamedInput& given : reading.inputs)
            for (const InputSpec& in : proc.inputs)
                if (in.symbol == given.name && owned(own_input_words(in), w)) return true;
        return false;
    }

    std::optional<Doubt> engine_state_word(size_t i, const std::string& w) const {
        // ("loses an engine", "an engine lost": an engine lost, not efficiency lost)
        const bool loss = w == "loses" || w == "lose" || w == "losing" || w == "lost";
        bool engine_lost = false;
        for (size_t k = w == "lost" && i >= 1 ? i - 1 : i + 1; loss && k < tokens.size() && k <= i + 4; ++k)
            engine_lost = engine_lost || (k != i && tokens[k].kind == TokenKind::Word &&
                                          engine_noun(normalize_word(tokens[k].lower)));
        bool state = among(lexicon::kEngineStateWords, w) && (!loss || engine_lost) &&
                     (w == "oei" || w.starts_with("engine-") || w.starts_with("one-engine") ||
                      ((w == "out" || w == "off") ? after_engine(i) : engine_named(i)));
        // (not "no reversers", a negation: "No." is a position only before its number)
        bool position = among(lexicon::kEnginePositionWords, w) && w != "no" && i + 1 < tokens.size() &&
                        tokens[i + 1].kind == TokenKind::Word && engine_noun(normalize_word(tokens[i + 1].lower));
        // "engine 2", "engine No. 2"
        bool numbered = engine_noun(normalize_word(w)) && i + 1 < tokens.size() &&
                        tokens[i + 1].kind == TokenKind::Number && !tokens[i + 1].raw.empty() &&
                        read_unit_after_number(tokens, tokens.size(), i + 1) == std::nullopt &&
                        tokens[i + 1].value >= 1 && tokens[i + 1].value <= 8 &&
                        std::trunc(tokens[i + 1].value) == tokens[i + 1].value && !placed_at(i + 1);
        // "on one engine", "with a single engine": flying on fewer engines than it has
        bool fewer = (w == "one" || w == "single") && i > 0 && i + 1 < tokens.size() &&
                     (tokens[i - 1].lower == "on" || tokens[i - 1].lower == "with") &&
                     tokens[i + 1].kind == TokenKind::Word && engine_noun(tokens[i + 1].lower);
        if (fewer) {
            std::shared_ptr<const EngineReading> engines = read_once_per_question<read_engines>(tokens);
            fewer = engines->count >= 2 || engines->conflicting;
        }
        if (!state && !position && !numbered && !fewer) return std::nullopt;
        // (an engine's state is no word of a capability of gliding flight, whose
        // premise it is; of any other it changes the flight the values were given for)
        if (!places_engine_value() && !places_rocket_propulsion() && of_gliding_flight(proc)) return std::nullopt;
        // (the reading took the engines the question says still run: "the other three give 50 kN each")
        if (read_once_per_question<read_engines>(tokens)->running > 0 && !fewer) return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }

    // The first family of the table the word is of.
    template <const auto& families>
    static std::optional<size_t> family_of(std::string_view w) {
        return first_group_of<families>(w);
    }

    // The result the reading asks for, as the capability declares it.
    const OutputSpec* target_output() const {
        if (!reading.target) return nullptr;
        for (const OutputSpec& o : proc.outputs)
            if (o.symbol == *reading.target) return &o;
        return nullptr;
    }

    // The set holds a word of the family.
    template <size_t N, size_t M>
    static bool holds_family(const std::string_view (&families)[N][M], size_t f, const WordSet& set) {
        for (std::string_view q : families[f])
            if (!q.empty() && set.contains(q)) return true;
        return false;
    }

    // The set holds a word of every qualifier family the word is of.
    static bool holds_qualifier(std::string_view w, const WordSet& set) {
        for (size_t f = 0; f < std::size(lexicon::kQualifierFamilies); ++f)
            for (std::string_view q : lexicon::kQualifierFamilies[f])
                if (q == w && !holds_family(lexicon::kQualifierFamilies, f, set)) return false;
        return true;
    }

    // The word at k is where or when something is ("at apogee", "when it
    // reaches the top", "on impact", "after burnout").
    bool at_a_moment(size_t k) const {
        static constexpr std::string_view kAt[] = {"at",      "when",    "on",    "upon",   "after", "reaching",
                                                   "reaches", "reach",   "during", "by",    "hits",  "hit",
                                                   "strikes", "strike",  "striking", "hitting", "returns"};
        // (through the words of what it is of: "at the nozzle exit", "when it hits the ground")
        for (size_t j = k, seen = 0; j > 0 && seen < 3; --j, ++seen) {
            if (tokens[j - 1].kind != TokenKind::Word) return false;
            if (among(kAt, tokens[j - 1].lower)) return true;
        }
        return false;
    }

    // The asked phrase's words of a moment ("the speed at apogee") are its
    // result's: a moment that another result of the capability is at, and
    // neither the asked one nor an input, is asked of a result it does not give.
    std::optional<Doubt> asked_moment() const {
        if (!reading.target) return std::nullopt;
        // (the asked phrase, and a "when" clause of the request: "how fast is it going
        // when it hits the ground")
        auto [v, e] = find_request_clause(tokens);
        std::optional<size_t> when;
        for (size_t k = std::max(v, asked_range.second + 1); k < e && k < tokens.size() && !when; ++k)
            if (tokens[k].lower == "when" || tokens[k].lower == "as") when = k;
        // (and the rest of the request's clause up to a value: "what static temperature
        // does it have at the nozzle exit")
        bool up_to = false;
        for (size_t k = asked_range.first; k < tokens.size(); ++k) {
            if (k >= std::max(e, asked_range.second + 1)) break;
            if (k > asked_range.second && tokens[k].kind == TokenKind::Number) break;
            // ("how long until I'm on the ground": the time up to a moment, not a state at it;
            // still a moment another result of the capability ends at, "until it hits the
            // ground again" of the time to apogee)
            if (tokens[k].lower == "until" || tokens[k].lower == "till" || tokens[k].lower == "before" ||
                (tokens[k].lower == "to" && k + 1 < tokens.size() && tokens[k + 1].lower.starts_with("reach"))) {
                up_to = true;
                continue;
            }
            if (tokens[k].kind != TokenKind::Word) continue;
            std::vector<std::string> pieces = split_at(tokens[k].lower, '-');
            pieces.push_back(tokens[k].lower);
            for (const std::string& piece : pieces) {
                std::optional<size_t> f = family_of<lexicon::kMomentFamilies>(piece);
                if (!f || (!up_to && !at_a_moment(k))) continue;
                bool target = false, other = false, input = false;
                for (const OutputSpec& o : proc.outputs) {
                    bool has = holds_family(lexicon::kMomentFamilies, *f, *output_word_set(o));
                    (o.symbol == *reading.target ? target : other) |= has;
                }
                for (const InputSpec& in : proc.inputs)
                    input = input || holds_family(lexicon::kMomentFamilies, *f, *own_input_words(in));
                // (a moment the request says "when" of is the result's, whatever the capability knows)
                bool in_when = when && k > *when;
                // (a result at another place or moment: "the temperature at the nozzle exit" of a throat's)
                bool elsewhere = false;
                const OutputSpec* t = target_output();
                for (size_t g = 0; t && g < std::size(lexicon::kMomentFamilies); ++g)
                    elsewhere = elsewhere || (g != *f && holds_family(lexicon::kMomentFamilies, g, *output_word_set(*t)));
                if (up_to) other = in_when = false;  // (only a time that ends at another moment)
                const bool another_result = among(lexicon::kOtherResultMoments, piece);
                if ((other || in_when || elsewhere || another_result) && !target && !input)
                    return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
            }
        }
        return std::nullopt;
    }

    // Two results of one quantity in two conditions: "LD_max" and "LD_mr", "CL_md" and "CL_mr".
    static bool sibling(const OutputSpec& a, const OutputSpec& b) {
        if (a.symbol == b.symbol || same_result(a, b)) return false;
        size_t ua = a.symbol.find('_'), ub = b.symbol.find('_');
        return ua != std::string::npos && ub != std::string::npos && a.symbol.substr(0, ua) == b.symbol.substr(0, ub);
    }

    // "the lift-to-drag ratio when flown at its best jet-range condition": a word
    // after the asked phrase's head that names the condition of a sibling result
    // of the capability ("L/D at best jet range"), and neither the asked one's nor
    // an input's.
    std::optional<Doubt> asked_condition() const {
        const OutputSpec* t = target_output();
        if (!t) return std::nullopt;
        std::shared_ptr<const WordSet> mine = output_word_set(*t);
        std::pair<size_t, size_t> head = asked_phrase_span(tokens);
        auto [v, e] = find_request_clause(tokens);
        bool joined = false;
        for (size_t k = head.second; k < std::max(e, asked_range.second + 1) && k < tokens.size(); ++k) {
            const Token& tk = tokens[k];
            if (tk.kind == TokenKind::Number || is_sentence_end(tk)) break;
            if (tk.kind != TokenKind::Word) continue;
            static constexpr std::string_view kJoins[] = {"at", "for", "when", "during", "in"};
            joined = joined || among(kJoins, tk.lower);
            if (!joined) continue;
            for (const std::string& piece : split_at(without_apostrophes(tk.lower), '-')) {
                std::string w = normalize_word(piece);
                // (a word of degree goes with the quantity it makes extreme, read by its noun)
                if (is_stop_word(w) || w.size() < 4 || owned(mine, w) || among(lexicon::kDegreeWords, w) ||
                    among(lexicon::kDegreeWords, piece))
                    continue;
                bool input = false, other = false;
                for (const InputSpec& in : proc.inputs) input = input || owned(own_input_words(in), w);
                for (const OutputSpec& o : proc.outputs)
                    other = other || (sibling(o, *t) && output_word_set(o)->contains(w));
                if (other && !input && !owned(name_words(), w)) return doubt(DoubtKind::WordNotAccounted, tk.raw);
            }
        }
        if (std::optional<Doubt> d = extreme_of_the_asked_head()) return d;
        return extreme_at_another_speed(head.second, std::max(e, asked_range.second + 1), *t);
    }

    // "its maximum level-flight speed": an extreme of the asked quantity itself (the
    // word of degree before its head, with no other quantity between) is no result
    // whose name makes another quantity extreme ("speed for the maximum rate of climb").
    std::optional<Doubt> extreme_of_the_asked_head() const {
        const OutputSpec* t = target_output();
        if (!t) return std::nullopt;
        auto is_degree = [](const std::string& w) {
            return among(lexicon::kDegreeWords, w) || among(lexicon::kDegreeWords, normalize_word(w));
        };
        // (the result's name: its head, then what it is of or for)
        const std::vector<Token>& mt = model_text_tokens(t->meaning);
        bool extreme_head = false, extreme_after = false, after = false;
        for (const Token& m : mt) {
            if (m.kind != TokenKind::Word) continue;
            if (m.lower == "for" || m.lower == "of" || m.lower == "at") after = true;
            for (const std::string& piece : split_at(m.lower, '-'))
                (after ? extreme_after : extreme_head) |= is_degree(piece);
        }
        if (extreme_head || !extreme_after) return std::nullopt;
        // (a word of degree in the asked phrase, then the result's head with no word of
        // what the result's name makes extreme between: "maximum level-flight speed", not
        // "best rate of climb speed")
        WordSet after_words;
        {
            bool a = false;
            for (const Token& m : mt) {
                if (m.kind != TokenKind::Word) continue;
                if (m.lower == "for" || m.lower == "of" || m.lower == "at") a = true;
                if (a)
                    for (const std::string& piece : split_at(m.lower, '-')) after_words.insert(normalize_word(piece));
            }
        }
        std::optional<std::string> head = last_head_word_normalized(t->meaning);
        if (!head) return std::nullopt;
        auto [v, e] = asked_phrase_span(tokens);
        std::optional<size_t> degree;
        for (size_t k = v; k < e && k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word) {
                degree.reset();
                continue;
            }
            std::vector<std::string> pieces = split_at(without_apostrophes(tokens[k].lower), '-');
            for (const std::string& piece : pieces) {
                const std::string n = normalize_word(piece);
                if (is_degree(piece)) {
                    degree = k;
                } else if (degree && n == *head) {
                    return doubt(DoubtKind::WordNotAccounted, tokens[*degree].raw);
                } else if (after_words.contains(n) || names_quantity(n)) {
                    degree.reset();
                }
            }
        }
        return std::nullopt;
    }

    // "the drag when flying at the minimum-power speed", "the rate of climb at the
    // best-angle-of-climb speed": a result that is an extreme of its own (the
    // minimum drag, the maximum rate of climb) holds at its own speed, not at one
    // that another condition names.
    std::optional<Doubt> extreme_at_another_speed(size_t from, size_t end, const OutputSpec& t) const {
        std::shared_ptr<const WordSet> mine = output_word_set(t);
        bool extreme = false;
        for (const std::string& w : *mine) extreme = extreme || among(lexicon::kDegreeWords, w);
        static constexpr std::string_view kSpeeds[] = {"speed", "velocity", "airspeed"};
        // (a speed asked at a speed is that speed: "the best-range speed")
        for (std::string_view sp : kSpeeds) extreme = extreme && !mine->contains(sp);
        if (!extreme) return std::nullopt;
        for (size_t k = from; k < end && k < tokens.size(); ++k) {
            if (tokens[k].lower != "at") continue;
            // the words up to the speed they name ("at the minimum-power speed", "at the speed of ...")
            std::vector<std::string> named;
            bool speed = false;
            size_t j = k + 1;
            for (; j < end && j < tokens.size() && tokens[j].kind == TokenKind::Word && j <= k + 8; ++j)
                for (const std::string& piece : split_at(without_apostrophes(tokens[j].lower), '-')) {
                    std::string w = normalize_word(piece);
                    if (among(kSpeeds, piece) || among(kSpeeds, w)) {
                        speed = true;
                        continue;
                    }
                    if (w.empty() || is_stop_word(w) || among(lexicon::kDegreeWords, w) ||
                        among(lexicon::kDegreeWords, piece))
                        continue;
                    named.push_back(w);
                }
            if (!speed || named.empty()) continue;
            for (const std::string& w : named)
                if (!owned(mine, w)) return doubt(DoubtKind::WordNotAccounted, written_text(tokens, k + 1, j));
        }
        return std::nullopt;
    }

    const std::shared_ptr<const WordSet>& name_words() const {
        static std::mutex lock;
        static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
        if (!name_memo)
            name_memo = remembered(seen, lock, proc.key + '\x1f' + proc.name, [&] {
                auto set = std::make_shared<WordSet>();
                add_all(*set, content_words(proc.name));
                return std::shared_ptr<const WordSet>(std::move(set));
            });
        return name_memo;
    }
    mutable std::shared_ptr<const WordSet> name_memo;

    // The words written just before a placed value: a qualifier of another
    // family than the input's own ("total air temperature" of an outside air
    // temperature), or a sign in words the value was not placed with ("a
    // negative angle of attack of 4 degrees", "a descent of 5 m/s"). Words
    // after another value's unit are that value's ("250 m/s true airspeed"),
    // words joined by "and" name the values in turn, and words of the asked
    // phrase name the result.
    // A meaning of the model lower-cased, read once for each text.
    static const std::string& lower_meaning(const std::string& meaning) {
        thread_local std::unordered_map<std::string, std::string> seen;
        auto [it, fresh] = seen.try_emplace(meaning);
        if (fresh) it->second = text_lower(meaning);
        return it->second;
    }

    // The input's own words name a qualifier ("total temperature", "initial mass"); read
    // once for each meaning.
    static bool input_qualified(const InputSpec& in, const WordSet& words) {
        thread_local std::unordered_map<std::string, bool> seen;
        auto [it, fresh] = seen.try_emplace(in.meaning, false);
        if (fresh)
            for (const std::string& w : words) it->second = it->second || family_of<lexicon::kQualifierFamilies>(w);
        return it->second;
    }

    // What is written right after a value and its unit: a datum above sea level, which
    // is no height above the ground below ("9,500 ft MSL over high desert" of the height
    // to lose in a glide; the datum may be read with the unit, "ft MSL"), a sign in
    // words, a rate its unit drops, and what it is an amount of.
    std::optional<Doubt> after_value(size_t i, const InputSpec& in) const {
        size_t after_unit = i + 1;
        while (after_unit < tokens.size() && after_unit < unit_signs.size() && unit_signs[after_unit]) ++after_unit;
        const std::string& m = lower_meaning(in.meaning);
        if (m.find("height") != std::string::npos && m.find("altitude") == std::string::npos) {
            for (size_t a = i + 1; a <= after_unit && a < tokens.size(); ++a) {
                const std::string& w = tokens[a].lower;
                const bool above_sea = w == "msl" || w == "amsl" ||
                                       (a == after_unit && w == "above" && a + 1 < tokens.size() &&
                                        (tokens[a + 1].lower == "sea" || tokens[a + 1].lower == "mean" ||
                                         tokens[a + 1].lower == "msl"));
                if (above_sea) return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
            }
        }
        std::shared_ptr<const WordSet> input = own_input_words(in);
        std::optional<double> x = placed_value_at(i);
        // a sign in words after the value ("600 ft below zero", "300 m below sea level")
        if (after_unit > i + 1 && after_unit + 1 < tokens.size() && x && *x > 0) {
            static constexpr std::string_view kUnder[] = {"below", "beneath", "under"};
            static constexpr std::string_view kDatum[] = {"zero", "sea", "msl", "datum", "mean", "sea-level"};
            if (among(kUnder, tokens[after_unit].lower) && among(kDatum, tokens[after_unit + 1].lower) &&
                !input->contains("below") && !input->contains("descent"))
                return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
        }
        // a value written with a rate its unit drops ("3° per second" is no bank angle)
        if (after_unit > i + 1 && after_unit + 1 < tokens.size() &&
            (tokens[after_unit].lower == "per" || tokens[after_unit].raw == "/") &&
            tokens[after_unit + 1].kind == TokenKind::Word) {
            static constexpr std::string_view kTimes[] = {"second", "seconds", "sec", "s", "minute", "minutes", "min",
                                                          "hour", "hours", "hr", "h", "day", "days"};
            const std::string placed_text = placed_value_text(i);
            if (among(kTimes, tokens[after_unit + 1].lower) && placed_text.find('/') == std::string::npos &&
                placed_text.find("per") == std::string::npos)
                return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw + " " + tokens[after_unit + 1].raw);
        }
        // a value named by what it is an amount of, after it ("60 kN of usable fuel" is no
        // weight at the end of cruise; "12 kN of thrust" is a thrust)
        // (an amount is written without an article: "at 5,000 m of an aircraft" names no amount)
        if (after_unit > i + 1 && after_unit + 1 < tokens.size() && tokens[after_unit].lower == "of" &&
            !lexicon::article(tokens[after_unit + 1].lower)) {
            bool of_input = false;
            std::optional<size_t> noun;
            for (size_t n = after_unit + 1; n < tokens.size() && n <= after_unit + 3; ++n) {
                if (tokens[n].kind != TokenKind::Word || (n < unit_signs.size() && unit_signs[n])) break;
                const std::string w = without_apostrophes(tokens[n].lower);
                if (is_stop_word(w) || is_connector_word(w)) break;
                of_input = of_input || owned(input, w) || owned(input, normalize_word(w));
                noun = n;
            }
            if (noun && !of_input) {
                const std::string w = normalize_word(without_apostrophes(tokens[*noun].lower));
                bool names_other_value = false;
                for (const InputSpec& other : proc.inputs)
                    names_other_value = names_other_value || (&other != &in && owned(own_input_words(other), w));
                if (names_other_value || among(lexicon::kPropellantParts, w))
                    return doubt(DoubtKind::WordNotAccounted, tokens[*noun].raw);
            }
        }
        return std::nullopt;
    }

    std::optional<Doubt> qualified_value(size_t i) const {
        const InputSpec* in = placed_at(i);
        if (!in) return std::nullopt;
        if (std::optional<Doubt> d = after_value(i, *in)) return d;
        size_t k = i;
        // ("the TAT probe at 480 kt": what a value is at is no name of it; but a state of
        // flight that the value is at is its state: "flying the approach at 100 kt" of a
        // touchdown speed)
        if (k > 0 && tokens[k - 1].lower == "at") {
            if (k < 2 || tokens[k - 2].kind != TokenKind::Word) return std::nullopt;
            const std::string w = tokens[k - 2].lower;
            std::shared_ptr<const WordSet> input = own_input_words(*in);
            if (among(lexicon::kStatesOfFlight, w) && family_of<lexicon::kQualifierFamilies>(w) &&
                input_qualified(*in, *input) && !holds_qualifier(w, *input))
                return doubt(DoubtKind::WordNotAccounted, tokens[k - 2].raw);
            return std::nullopt;
        }
        while (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":" || tokens[k - 1].lower == "of" ||
                         finite_be_word(tokens[k - 1].lower)))
            --k;
        const bool named_right_before = k == i || tokens[k].raw == "=" || tokens[k].raw == ":";
        // (a value named by its symbol is that input's: "density altitude hp=1500 m"; but
        // a qualifier before a symbol that is a word still tells its state: "Magnetic
        // course 270°" of the true course)
        if (k > 0 && text_lower(in->symbol) == tokens[k - 1].lower) {
            if (k < 2 || tokens[k - 2].kind != TokenKind::Word) return std::nullopt;
            const std::string w = without_apostrophes(tokens[k - 2].lower);
            std::shared_ptr<const WordSet> input = own_input_words(*in);
            if (family_of<lexicon::kQualifierFamilies>(w) && !among(lexicon::kDefaultQualifiers, w) &&
                input_qualified(*in, *input) && !holds_qualifier(w, *input))
                return doubt(DoubtKind::WordNotAccounted, tokens[k - 2].raw);
            return std::nullopt;
        }
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        const bool qualified = input_qualified(*in, *input);
        std::optional<double> x = placed_value_at(i);
        const bool stagnation_kind = in->kind == "temperature" || in->kind == "pressure" || in->kind == "density";
        // (an input measured the way the sign word says is placed as written:
        // "descending at 20 degrees" of an entry angle below the horizontal)
        bool signed_kind = in->kind == "angle" || in->kind == "speed";
        for (std::string_view sw : lexicon::kSignWords) signed_kind = signed_kind && !input->contains(sw);
        std::optional<Doubt> found;
        size_t taken = 0;  // the words naming the value, up to four
        // (a heading before a colon names no value that its own name follows: "a 5000 lbf
        // engine in vacuum: 1000 psi chamber")
        size_t after_unit = i + 1;
        while (after_unit < tokens.size() && after_unit < unit_signs.size() && unit_signs[after_unit]) ++after_unit;
        const bool named_after = after_unit < tokens.size() && tokens[after_unit].kind == TokenKind::Word &&
                                 owned(input, tokens[after_unit].lower);
        const bool heading = i > 0 && tokens[i - 1].raw == ":" && named_after;
        while (k > 0 && taken < 4 && !heading) {
            const Token& t = tokens[k - 1];
            if (t.kind != TokenKind::Word || (k - 1 < unit_signs.size() && unit_signs[k - 1])) break;
            // (words of the asked phrase before a value name the value too, "the lift
            // coefficient at a negative angle of attack of 3 degrees", unless the value is
            // named after it: "geopotential height of 30 km geometric altitude")
            if (in_asked_phrase(k - 1) && named_after) break;
            if (among(kReadingVerbs, t.lower) || t.lower == "indicating") {
                if (taken > 0 || !named_right_before) break;  // (only right before the value it reads)
                // (what an instrument indicates is an indicated value: "I'm indicating 150 kt"
                // of a true airspeed, unless its unit says another, "indicating 120 KCAS")
                if (t.lower.starts_with("indicat") && input->contains("true") && after_unit > i + 1 &&
                    !family_of<lexicon::kQualifierFamilies>(text_lower(tokens[i + 1].raw)) &&
                    text_lower(tokens[i + 1].raw).find("tas") == std::string::npos &&
                    text_lower(tokens[i + 1].raw).find("cas") == std::string::npos)
                    found = doubt(DoubtKind::WordNotAccounted, t.raw);
                --k;
                continue;
            }
            if (t.lower == "of" && taken > 0) {  // "angle of attack"
                --k;
                continue;
            }
            if (is_connector_word(t.lower) || is_stop_word(t.lower) || among(kNotOfTheValue, t.lower)) break;
            --k;
            ++taken;
            if (found) continue;
            std::string w = without_apostrophes(t.lower);
            bool sign = w == "negative" || w == "minus" || (signed_kind && among(lexicon::kSignWords, w));
            if (sign && x && *x > 0 && !owned(all, w) && !input->contains("below") && !input->contains("descent"))
                found = doubt(DoubtKind::WordNotAccounted, t.raw);
            if (std::optional<Doubt> d = name_of_another(k, w)) found = d;
            // (a moment of the value other than the input's: "its orbital speed before the
            // deorbit burn" of an entry speed)
            if (std::optional<size_t> g = family_of<lexicon::kMomentFamilies>(w);
                g && !holds_family(lexicon::kMomentFamilies, *g, *input)) {
                bool of_moment = false;
                for (size_t h = 0; h < std::size(lexicon::kMomentFamilies); ++h)
                    of_moment = of_moment || holds_family(lexicon::kMomentFamilies, h, *input);
                if (of_moment && !owned(all, w)) found = doubt(DoubtKind::WordNotAccounted, t.raw);
            }
            std::optional<size_t> f = family_of<lexicon::kQualifierFamilies>(w);
            // (or of a piece of a word written joined: "an entry-interface altitude")
            if (!f && w.find('-') != std::string::npos)
                for (const std::string& piece : split_at(w, '-'))
                    if (!f && family_of<lexicon::kQualifierFamilies>(piece)) {
                        f = family_of<lexicon::kQualifierFamilies>(piece);
                        w = piece;
                    }
            // (a total of a mass, a weight or a thrust is the whole of it: "total mass 1.2 kg")
            if (f && (w == "total" || w == "gross") && !stagnation_kind) f.reset();
            if (f && (qualified || among(lexicon::kOtherQuantityQualifiers, w)) && !holds_qualifier(w, *input))
                found = doubt(DoubtKind::WordNotAccounted, t.raw);
        }
        // a value of each of several parts ("each wing panel 13.5 m²", "13.5 m² per side")
        // of an input of the whole; engines are read by their counts apart
        if (!found && !input->contains("each") && !input->contains("per") && !input->contains("one") &&
            !input->contains("single")) {
            size_t a = i + 1;
            while (a < tokens.size() && a < unit_signs.size() && unit_signs[a]) ++a;
            // (the part named: "each wing panel", "13.5 m² each side"; not "Isp 350 s each" of
            // identical stages, nor a part the capability is of, "each rotor", "each stage")
            std::optional<size_t> each, part;  // the word, and the part it counts
            for (size_t n = k > 0 ? k - 1 : 0; n < i && !each; ++n) {
                if (among(lexicon::kEachWords, tokens[n].lower)) each = n;
                // ("per-blade lift 15 kN")
                std::vector<std::string> pieces = split_at(tokens[n].lower, '-');
                if (pieces.size() == 2 && (pieces[0] == "per" || pieces[0] == "each") && !owned(all, pieces[1]) &&
                    !engine_noun(normalize_word(pieces[1])))
                    return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
            }
            // ("the twin's engines each deliver 180 hp": the engines counted before it)
            if (each && *each > 0 && engine_noun(normalize_word(tokens[*each - 1].lower))) each.reset();
            if (each) {
                for (size_t n = *each + 1; n < i && tokens[n].kind == TokenKind::Word && !unit_signs[n]; ++n)
                    if (!is_stop_word(tokens[n].lower)) part = n;  // ("each wing panel": the panel)
            } else if (a + 1 < tokens.size() && among(lexicon::kEachWords, tokens[a].lower) &&
                       tokens[a + 1].kind == TokenKind::Word && !is_stop_word(tokens[a + 1].lower)) {
                each = a;
                part = a + 1;
            }
            if (each && part && !engine_noun(normalize_word(tokens[*part].lower)) && !owned(all, tokens[*part].lower) &&
                tokens[*part].kind == TokenKind::Word)
                return doubt(DoubtKind::WordNotAccounted, tokens[*each].raw);
        }
        // an angle measured the other way than the input's ("3° above the horizontal, still
        // climbing" of an angle below it)
        const std::string& meaning = lower_meaning(in->meaning);
        if (!found && (meaning.find("below") != std::string::npos || meaning.find("descen") != std::string::npos)) {
            auto [from, to] = sentence_of(i);
            for (size_t a = i + 1; a < to && a <= i + 8; ++a)
                if (tokens[a].kind == TokenKind::Word && among(lexicon::kUpwardWords, tokens[a].lower) &&
                    meaning.find(tokens[a].lower) == std::string::npos)
                    return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
        }
        // an angle measured from another reference than the input's ("30° from the
        // vertical" of an angle below the horizontal)
        if (!found && in->kind == "angle") {
            size_t a = i + 1;
            while (a < tokens.size() && a < unit_signs.size() && unit_signs[a]) ++a;
            for (size_t n = a; n < tokens.size() && n <= a + 3 && tokens[n].kind == TokenKind::Word; ++n) {
                const std::string& w = tokens[n].lower;
                if (!among(lexicon::kAngleReferences, w)) continue;
                bool horizontal = w == "horizontal" || w == "horizon";
                bool measured = false;  // (only of an input whose meaning says what it is measured from)
                for (std::string_view r : lexicon::kAngleReferences) measured = measured || meaning.find(r) != std::string::npos;
                if (measured && meaning.find(w) == std::string::npos &&
                    !(horizontal && (meaning.find("horizontal") != std::string::npos ||
                                     meaning.find("horizon") != std::string::npos)))
                    return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
                break;
            }
        }
        // a direction told the other way than the input's ("wind blowing towards 090°" of
        // the direction it blows from)
        if (!found && in->kind == "angle" && meaning.find(" from") != std::string::npos) {
            static constexpr std::string_view kTowards[] = {"towards", "toward"};
            for (size_t b = i; b > 0 && i - b < 3 && tokens[b - 1].kind == TokenKind::Word; --b)
                if (among(kTowards, tokens[b - 1].lower)) return doubt(DoubtKind::WordNotAccounted, tokens[b - 1].raw);
        }
        // a ratio told against another thing than the input's ("an exit area 3 times its
        // inlet area" of an area ratio to the throat)
        if (!found && meaning.find("ratio") != std::string::npos) {
            size_t a = i + 1;
            if (a < tokens.size() && (tokens[a].lower == "times" || tokens[a].lower == "x")) {
                for (size_t n = a + 1; n < tokens.size() && n <= a + 4 && tokens[n].kind == TokenKind::Word; ++n) {
                    const std::string w = without_apostrophes(tokens[n].lower);
                    if (is_stop_word(w) || is_determiner(w)) continue;
                    bool starred = in->meaning.find('*') != std::string::npos && among(lexicon::kSonicWords, w);
                    if (owned(input, w)) break;  // (the reference the input's own words name ends it)
                    if (!owned(all, w) && !starred) return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
                }
            }
        }
        // a qualifier written after the value and its unit ("a 20° included angle", "the
        // 120 km entry altitude"), unless it names the next value ("M 0.8 total temperature 250 K")
        if (!found) {
            size_t a = i + 1;
            while (a < tokens.size() && a < unit_signs.size() && unit_signs[a]) ++a;
            for (size_t n = 0; a < tokens.size() && n < 2 && tokens[a].kind == TokenKind::Word; ++a, ++n) {
                std::string w = without_apostrophes(tokens[a].lower);
                if (in_asked_phrase(a) || is_connector_word(w) || is_stop_word(w) || among(kNotOfTheValue, w)) break;
                if (w.ends_with("ing")) break;  // (a verb of what follows: "20 bar operating at 0.5 bar")
                std::optional<size_t> f = family_of<lexicon::kQualifierFamilies>(w);
                if (!f || (!qualified && !among(lexicon::kOtherQuantityQualifiers, w)) || holds_qualifier(w, *input))
                    continue;
                size_t e = a + 1;
                while (e < tokens.size() && e <= a + 3 && tokens[e].kind == TokenKind::Word &&
                       !is_stop_word(tokens[e].lower))
                    ++e;
                bool next_value = e < tokens.size() && (tokens[e].kind == TokenKind::Number || tokens[e].raw == "=" ||
                                                        tokens[e].raw == ":" || finite_be_word(tokens[e].lower));
                if (!next_value) return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
                break;
            }
        }
        // a value of the products told of a part of the propellant, in its sentence before it
        if (!found && (owned(input, "products") || owned(input, "exhaust"))) {
            auto [from, to] = sentence_of(i);
            for (size_t b = i; b > from && !placed_at(b - 1); --b)
                if (tokens[b - 1].kind == TokenKind::Word && among(lexicon::kPropellantParts, tokens[b - 1].lower) &&
                    !owned(all, tokens[b - 1].lower))
                    return doubt(DoubtKind::WordNotAccounted, tokens[b - 1].raw);
        }
        // a value written as a height ("1.2 km above the pad", "500 ft up") of an input that is no height
        {
            size_t after = i + 1;
            while (after < tokens.size() && after < unit_signs.size() && unit_signs[after]) ++after;
            static constexpr std::string_view kHeightWords[] = {"above", "up", "high", "aloft", "agl", "amsl", "msl"};
            bool height = after < tokens.size() && among(kHeightWords, tokens[after].lower) && in->kind == "length";
            if (height) {
                const std::string& m = lower_meaning(in->meaning);
                bool of_height = m.find("altitude") != std::string::npos || m.find("height") != std::string::npos ||
                                 m.find("elevation") != std::string::npos || m.find("radius") != std::string::npos;
                if (!of_height) return doubt(DoubtKind::WordNotAccounted, tokens[after].raw);
            }
        }
        // a sign in words right after the value and its unit: "3 km below the Earth's surface"
        if (!found && x && *x > 0) {
            size_t after = i + 1;
            while (after < tokens.size() && after < unit_signs.size() && unit_signs[after]) ++after;
            if (after < tokens.size() && tokens[after].kind == TokenKind::Word) {
                std::string w = without_apostrophes(tokens[after].lower);
                bool sign = w == "below" || w == "beneath" || w == "underground" || w == "negative" ||
                            w == "downward" || w == "downwards";
                if (sign && !owned(all, w) && !input->contains("below") && !input->contains("descent"))
                    return doubt(DoubtKind::WordNotAccounted, tokens[after].raw);
            }
        }
        if (!found || k == 0) return found;
        const Token& before = tokens[k - 1];
        bool after_value = before.kind == TokenKind::Number || (k - 1 < unit_signs.size() && unit_signs[k - 1]);
        // (words joined by "and" name the values in turn, "initial and final masses 100 and
        // 40 kg"; not after a value's unit, "600 kN and operating empty weight 350 kN")
        bool joined = before.lower == "and" || before.lower == "or";
        if (joined && k >= 2 && (tokens[k - 2].kind == TokenKind::Number || (k - 2 < unit_signs.size() && unit_signs[k - 2])))
            return found;
        if (after_value || joined || among(kNotOfTheValue, before.lower)) return std::nullopt;
        return found;
    }

    static bool finite_be_word(std::string_view w) { return lexicon::finite_be(w); }

    // "the total thrust of all six" from a capability about one engine: a
    // whole of several engines that it does not give
    std::optional<Doubt> asked_whole_of_engines() const {
        if (!about_one_engine(proc)) return std::nullopt;
        for (size_t k = asked_range.first; k <= asked_range.second && k < tokens.size(); ++k) {
            const std::string& w = tokens[k].lower;
            bool whole = among(lexicon::kWholeWords, w) ||
                         (w == "all" && k + 1 < tokens.size() &&
                          (tokens[k + 1].kind == TokenKind::Number || lexicon::number_word(tokens[k + 1].lower, 2, 19) ||
                           engine_noun(normalize_word(tokens[k + 1].lower))));
            if (whole && !owned(own, w)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
        return std::nullopt;
    }

    // Two words before a value that name another capability ("a normal shock
    // pressure ratio of 4.5" of an isentropic pressure ratio): the two words its
    // name begins with, neither of them this capability's.
    std::optional<Doubt> name_of_another(size_t i, const std::string& w) const {
        if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word || is_stop_word(w)) return std::nullopt;
        std::string a = normalize_word(w), b = normalize_word(without_apostrophes(tokens[i + 1].lower));
        if (is_stop_word(b) || owned(all, a) || owned(all, b)) return std::nullopt;
        for (const auto& [key, first, second] : name_openings())
            if (key != proc.key && first == a && second == b)
                return doubt(DoubtKind::WordNotAccounted, written_text(tokens, i, i + 2));
        return std::nullopt;
    }

    // The first two words of each capability's name, with its key, built once per pack.
    using NameOpenings = std::vector<std::tuple<std::string, std::string, std::string>>;
    const NameOpenings& name_openings() const {
        static std::mutex lock;
        static std::unordered_map<std::string, std::shared_ptr<const NameOpenings>, TextHash, std::equal_to<>> seen;
        if (!openings_memo)
            openings_memo = remembered(seen, lock, std::to_string(reinterpret_cast<uintptr_t>(&pack)), [&] {
                auto openings = std::make_shared<NameOpenings>();
                for (const Procedure& other : pack.procedures) {
                    std::vector<std::string> name = content_words(other.name);
                    if (name.size() >= 2) openings->emplace_back(other.key, name[0], name[1]);
                }
                return std::shared_ptr<const NameOpenings>(std::move(openings));
            });
        return *openings_memo;
    }
    mutable std::shared_ptr<const NameOpenings> openings_memo;

    // "how much velocity does it give away to gravity": a loss asked, which the
    // asked result must be
    std::optional<Doubt> asked_loss() const {
        if (!reading.target) return std::nullopt;
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = v; k < e && k < tokens.size(); ++k) {
            if (!among(lexicon::kLossVerbs, tokens[k].lower)) continue;
            // ("losing 1500 m" tells a value; "lost to gravity" asks what went to it)
            const std::string& w = tokens[k].lower;
            if (w.starts_with("los") && !(k + 1 < tokens.size() && tokens[k + 1].lower == "to")) continue;
            if (const OutputSpec* t = target_output())
                for (const std::string& w : content_words(t->meaning))
                    if (w == "loss" || w == "lost" || w == "losse") return std::nullopt;
            return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
        return std::nullopt;
    }

    // A qualifier of the asked result that its meaning does not hold ("the ratio of the
    // total pressure behind the shock to the static pressure upstream" of the static
    // pressure ratio, "the stick-free neutral point"); not one naming a value given there.
    std::optional<Doubt> asked_qualifier() const {
        const OutputSpec* out = target_output();
        if (!out) return std::nullopt;
        auto words_of = [&](const OutputSpec& o) {
            WordSet held;
            for (const std::string& w : content_words(o.meaning)) held.insert(w);
            for (const std::string& w : content_words(proc.name)) held.insert(w);
            return held;
        };
        std::optional<WordSet> held;  // (read only when a qualifier is there)
        // (the asked phrase with its complements, and the clause that asks)
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = std::min(v, asked_range.first); k < tokens.size() && (k <= asked_range.second || k < e); ++k) {
            if (tokens[k].kind != TokenKind::Word) continue;
            const std::string w = without_apostrophes(tokens[k].lower);
            if (!family_of<lexicon::kQualifierFamilies>(w) || among(lexicon::kDefaultQualifiers, w)) continue;
            if (!held) held = words_of(*out);
            if (holds_qualifier(w, *held)) continue;
            // (a qualifier of a quantity the result is of: "the total pressure", "the stick-free
            // neutral point"; not "the pitot sees", "gravity included", "a 5 MPa chamber")
            bool of_result = false;
            for (size_t n = k + 1; n < tokens.size() && n <= k + 2 && tokens[n].kind == TokenKind::Word; ++n)
                of_result = of_result || held->contains(normalize_word(tokens[n].lower));
            if (!of_result || (k > 0 && (unit_signs[k - 1] || tokens[k - 1].kind == TokenKind::Number))) continue;
            // (where another result of the capability is of that qualifier, or the
            // qualifier makes the result another quantity whatever its words)
            bool told_apart = among(lexicon::kOtherQuantityQualifiers, w);
            // (a result in vacuum, of a capability that takes no ambient pressure to set to 0)
            if (w == "vacuum") {
                told_apart = true;
                for (const InputSpec& in : proc.inputs)
                    if (text_lower(in.meaning).find("ambient") != std::string::npos) told_apart = false;
            }
            for (const OutputSpec& o : proc.outputs)
                told_apart = told_apart || (&o != out && holds_qualifier(w, words_of(o)));
            if (!told_apart) continue;
            bool names_value = false;
            for (size_t n = k + 1; n < tokens.size() && n <= k + 4; ++n) names_value = names_value || placed_at(n);
            if (!names_value) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
        return std::nullopt;
    }

    // A word of the asking clause that this capability never uses and a kin capability
    // names itself by, or uses of its result or keywords: "by how many degrees per day
    // does the argument of perigee rotate" is asked of the apsides, not of the nodes;
    // "what angle will the attached shock make" of a shock, not of an expansion.
    // An ordinal in the asked phrase that the result's name lacks and another
    // result's has: "how long is the coast on the first transfer ellipse alone" is no
    // total transfer time beside a "first burn".
    std::optional<Doubt> asked_part_of_result() const {
        const OutputSpec* out = target_output();
        if (!out) return std::nullopt;
        WordSet held;
        for (const std::string& w : content_words(out->meaning)) held.insert(w);
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = std::min(v, asked_range.first); k < tokens.size() && (k <= asked_range.second || k < e); ++k) {
            if (tokens[k].kind != TokenKind::Word) continue;
            const std::string w = tokens[k].lower;
            if (!among(lexicon::kOrdinalWords, w) || held.contains(w)) continue;
            bool other = false;
            for (const OutputSpec& o : proc.outputs)
                for (const std::string& x : content_words(o.meaning)) other = other || (&o != out && x == w);
            if (!other) continue;
            bool names_value = false;
            for (size_t n = k + 1; n < tokens.size() && n <= k + 4; ++n) names_value = names_value || placed_at(n);
            if (!names_value) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
        return std::nullopt;
    }

    // A station of a duct asked that the result is not at, where the result is at
    // another: "the gas temperature where it leaves the nozzle exit" is no static
    // temperature at the throat.
    std::optional<Doubt> asked_station() const {
        const OutputSpec* out = target_output();
        if (!out) return std::nullopt;
        static constexpr std::string_view kStations[] = {"exit", "outlet", "throat", "inlet", "entrance", "intake"};
        bool at_station = false;
        WordSet held;
        for (const std::string& w : content_words(out->meaning)) {
            held.insert(w);
            at_station = at_station || among(kStations, w);
        }
        if (!at_station) return std::nullopt;
        auto [v, e] = find_request_clause(tokens);
        std::optional<size_t> asked;
        for (size_t k = std::min(v, asked_range.first); k < tokens.size() && (k <= asked_range.second || k < e); ++k) {
            if (tokens[k].kind != TokenKind::Word || !among(kStations, tokens[k].lower)) continue;
            if (held.contains(tokens[k].lower)) return std::nullopt;
            bool names_value = false;
            for (size_t n = k + 1; n < tokens.size() && n <= k + 4; ++n) names_value = names_value || placed_at(n);
            if (!names_value && !asked) asked = k;
        }
        if (!asked) return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, tokens[*asked].raw);
    }

    bool in_brackets(size_t k) const {
        int depth = 0;
        for (size_t n = 0; n < k; ++n) depth += tokens[n].raw == "(" ? 1 : tokens[n].raw == ")" ? -1 : 0;
        return depth > 0;
    }

    std::optional<Doubt> asked_of_a_kin() const {
        auto field = [](std::string_view topic) { return topic.substr(0, topic.find(" / ")); };
        auto [v, e] = find_request_clause(tokens);
        for (size_t k = v; k < e && k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || (k < unit_signs.size() && unit_signs[k])) continue;
            const std::string w = normalize_word(without_apostrophes(tokens[k].lower));
            if (code_point_count(w) < 5 || is_stop_word(w) || all->contains(w) || names_quantity(w)) continue;
            // (a word of few capabilities: "argument", not "required" or "cruise")
            size_t users = 0;
            for (const Procedure& other : pack.procedures) users += procedure_words(other, true)->contains(w) ? 1 : 0;
            for (const Procedure& other : pack.procedures) {
                if (other.key == proc.key || field(other.topic) != field(proc.topic)) continue;
                bool theirs = false, named = false;
                // (the head of the kin's name, "shock" of "Oblique shock"; not as a word of
                // this one's thing, "transfer orbit", "prop disk", nor in an aside in brackets)
                // (nor made extreme, a condition to fly at: "for maximum endurance")
                named = users <= 6 && last_head_word_normalized(other.name) == w && !in_brackets(k) &&
                        !(k > 0 && among(lexicon::kDegreeWords, tokens[k - 1].lower)) &&
                        !(k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
                          all->contains(normalize_word(tokens[k + 1].lower)));
                if (users <= 2 && other.topic == proc.topic) {
                    for (const OutputSpec& o : other.outputs)
                        for (const std::string& x : content_words(o.meaning)) theirs = theirs || x == w;
                    for (const std::string& kw : other.keywords)
                        for (const std::string& x : content_words(kw)) theirs = theirs || x == w;
                }
                if (theirs || named) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
            }
        }
        return std::nullopt;
    }

    // A starred result written as its symbol ("What is T0/T0* at the inlet?") is the
    // result of that symbol, not another of the same letters (T0/T).
    std::optional<Doubt> asked_starred_symbol() const {
        if (!reading.target) return std::nullopt;
        std::optional<std::pair<std::string, std::string>> s = starred_symbol_after_request(tokens);
        if (!s) return std::nullopt;
        // (the target's symbol is the written one cut short: "t0t" of "t0t0star")
        const std::string target = text_lower(plain_symbol(*reading.target));
        if (target == s->second || !s->second.starts_with(target)) return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, s->first);
    }

    // "from a sea-level runway" says the altitude is 0: a reading that placed
    // another number on an altitude it fills from sea level does not use it
    // ("a 35 ft screen height" taken as the airfield's altitude).
    // A value told of one state ("braking friction 0.45, the dry-runway figure")
    // where another sentence says the opposite holds ("The runway is wet today").
    std::optional<Doubt> opposite_state() const {
        auto holds_value = [&](size_t i) {
            auto [from, to] = sentence_of(i);
            for (size_t k = from; k < to; ++k)
                if (placed_at(k)) return true;
            return false;
        };
        // (the words of the pairs the question says, and where: read once)
        std::vector<std::pair<std::string, size_t>> said;
        auto of_a_pair = [](std::string_view w) {
            for (const auto& pair : lexicon::kOppositeStates)
                if (pair[0] == w || pair[1] == w) return true;
            return false;
        };
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind != TokenKind::Word) continue;
            if (tokens[i].lower.find('-') == std::string::npos) {
                if (of_a_pair(tokens[i].lower)) said.emplace_back(tokens[i].lower, i);
                continue;
            }
            for (const std::string& piece : split_at(tokens[i].lower, '-'))
                if (of_a_pair(piece)) said.emplace_back(piece, i);
        }
        if (said.size() < 2) return std::nullopt;
        auto said_at = [&](std::string_view w) {
            std::vector<size_t> at;
            for (const auto& [word, i] : said)
                if (word == w) at.push_back(i);
            return at;
        };
        for (const auto& pair : lexicon::kOppositeStates) {
            std::vector<size_t> one = said_at(pair[0]), other = said_at(pair[1]);
            if (one.empty() || other.empty() || owned(all, pair[0]) || owned(all, pair[1])) continue;
            for (const auto& [told, holds] : {std::pair{&one, &other}, std::pair{&other, &one}})
                for (size_t t : *told)
                    for (size_t h : *holds)
                        if (holds_value(t) && !holds_value(h)) return doubt(DoubtKind::WordNotAccounted, tokens[h].raw);
        }
        return std::nullopt;
    }

    std::optional<Doubt> sea_level_unused() const {
        for (size_t i = 0; i < tokens.size(); ++i) {
            bool joined = tokens[i].lower == "sea-level";
            bool apart = tokens[i].lower == "sea" && i + 1 < tokens.size() && tokens[i + 1].lower == "level";
            if (!joined && !apart) continue;
            size_t after = apart ? i + 2 : i + 1;
            // (only the place of a runway or an airfield: "a sea-level runway", "an airport at
            // sea level"; not a datum, "500 ft above sea level", nor another quantity's state,
            // "the rate of climb at sea level")
            static constexpr std::string_view kFields[] = {"runway", "airfield", "airport", "field", "strip",
                                                           "airstrip", "aerodrome"};
            bool field = false;
            for (size_t k = i >= 3 ? i - 3 : 0; k < tokens.size() && k <= after + 1; ++k)
                field = field || among(kFields, normalize_word(tokens[k].lower));
            if (!field || (i > 0 && (tokens[i - 1].lower == "above" || tokens[i - 1].lower == "below"))) continue;
            size_t altitudes = 0;
            for (const InputSpec& d : proc.inputs) {
                const std::string& m = lower_meaning(d.meaning);
                altitudes += d.kind == "length" && (m.find("altitude") != std::string::npos ||
                                                    m.find("elevation") != std::string::npos);
            }
            if (altitudes != 1) continue;
            for (const NamedInput& in : reading.inputs)
                for (const InputSpec& d : proc.inputs) {
                    if (d.symbol != in.name || d.kind != "length") continue;
                    const std::string& m = lower_meaning(d.meaning);
                    if (m.find("altitude") == std::string::npos && m.find("elevation") == std::string::npos) continue;
                    std::optional<double> x = leading_number(in.value);
                    if (x && *x != 0) return doubt(DoubtKind::WordNotAccounted, written_text(tokens, i, after));
                }
        }
        return std::nullopt;
    }

    // The word is of a class the word checks read (most words of a question are
    // none, and are passed over at once).
    static bool may_change_a_meaning(std::string_view w) {
        static const WordSet kAll = [] {
            WordSet all;
            for (std::string_view x : lexicon::kChangeWords) all.emplace(x);
            for (std::string_view x : lexicon::kGainWords) all.emplace(x);
            for (std::string_view x : lexicon::kSignWords) all.emplace(x);
            for (std::string_view x : lexicon::kEngineStateWords) all.emplace(x);
            for (std::string_view x : lexicon::kEnginePositionWords) all.emplace(x);
            for (std::string_view x : lexicon::kLeavingOutVerbs) all.emplace(x);
            for (std::string_view x : {"one", "single", "leave", "leaving"}) all.emplace(x);
            return all;
        }();
        return kAll.contains(w) || is_negation_word(w) || engine_noun(normalize_word(w));
    }

    std::optional<Doubt> first_left_over() const {
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (t.kind == TokenKind::Number) {
                if (std::optional<Doubt> d = qualified_value(i)) return d;
                continue;
            }
            if (t.kind != TokenKind::Word || unit_signs[i]) continue;
            std::string w = without_apostrophes(t.lower);
            // (a fraction of a thing: "two-fifths of that mass", "a third of the fuel")
            {
                size_t dash = w.rfind('-');
                std::string_view last = dash == std::string::npos ? std::string_view(w) : std::string_view(w).substr(dash + 1);
                if (among(lexicon::kFractionWords, last) && i + 1 < tokens.size() && tokens[i + 1].lower == "of" &&
                    !owned(all, last))
                    return doubt(DoubtKind::WordNotAccounted, t.raw);
            }
            // (a stated value said not to bear on the result, in its sentence)
            if (among(lexicon::kIrrelevanceWords, w)) {
                auto [from, to] = sentence_of(i);
                for (size_t k = from; k < to; ++k)
                    if (placed_at(k)) return doubt(DoubtKind::WordNotAccounted, t.raw);
            }
            if (!may_change_a_meaning(w)) continue;
            for (auto check : {&WholeQuestion::change_word, &WholeQuestion::sign_word, &WholeQuestion::gain_word,
                               &WholeQuestion::negation_word, &WholeQuestion::engine_state_word})
                if (std::optional<Doubt> d = (this->*check)(i, w)) return d;
        }
        if (std::optional<Doubt> d = asked_whole_of_engines()) return d;
        if (std::optional<Doubt> d = asked_loss()) return d;
        if (std::optional<Doubt> d = asked_condition()) return d;
        if (std::optional<Doubt> d = sea_level_unused()) return d;
        if (std::optional<Doubt> d = opposite_state()) return d;
        if (std::optional<Doubt> d = asked_qualifier()) return d;
        if (std::optional<Doubt> d = asked_starred_symbol()) return d;
        if (std::optional<Doubt> d = asked_of_a_kin()) return d;
        if (std::optional<Doubt> d = asked_part_of_result()) return d;
        if (std::optional<Doubt> d = asked_station()) return d;
        return asked_moment();
    }
};

}  // namespace

// A capability of gliding flight: an engine's state is its premise, no change.
bool of_gliding_flight(const Procedure& p) {
    std::shared_ptr<const WordSet> words = procedure_words(p, true);
    return words->contains("glide") || words->contains("gliding");
}

// The tokens of the asked phrase with its complements, [first, last].
std::pair<size_t, size_t> asked_phrase_range(const std::vector<Token>& question) {
    std::pair<size_t, size_t> range{0, 0};
    asked_words_with_complements(question, &range);
    return range;
}

std::optional<Doubt> unaccounted_word(const Pack& pack, const std::vector<Token>& question, const Candidate& reading) {
    const Procedure* p = find_procedure(pack.procedures, reading.key);
    if (!p) return std::nullopt;
    WholeQuestion q{pack, *p, question, reading, procedure_words(*p, false), procedure_words(*p, true),
                    unit_or_symbol_signs(question), {0, 0}, nullptr, nullptr};
    q.asked_range = *read_once_per_question<asked_phrase_range>(question);
    return q.first_left_over();
}

namespace {

// A parenthesised group of a number alone: "(3)", "(2.5)".
bool numeric_group(const Token& t) {
    std::string_view r = t.raw;
    if (r.size() < 3 || r.front() != '(' || r.back() != ')') return false;
    r = r.substr(1, r.size() - 2);
    return r.find_first_not_of("0123456789.+-eE ") == std::string_view::npos &&
           r.find_first_of("0123456789") != std::string_view::npos;
}

}  // namespace

// "sqrt(3)", "2^0.5", "15^2", "10^400": a number written in an expression the
// reader does not evaluate, as written; none when the question has none.
std::optional<std::string> unevaluated_expression(const std::vector<Token>& question) {
    for (size_t i = 0; i < question.size(); ++i) {
        const Token& t = question[i];
        const bool numeric_next =
            i + 1 < question.size() && (question[i + 1].kind == TokenKind::Number ||
                                        (question[i + 1].kind == TokenKind::List && numeric_group(question[i + 1])));
        const bool function = (t.kind == TokenKind::Word && lexicon::among(lexicon::kFunctionWords, t.lower)) ||
                              t.raw == "√";
        if (function && numeric_next) return written_text(question, i, i + 2);
        // "sqrt(3)", "sqrt (2.5)": the function, its brackets and its number
        if (function && i + 2 < question.size() && question[i + 1].raw == "(" &&
            question[i + 2].kind == TokenKind::Number) {
            size_t end = i + 3;
            if (end < question.size() && question[end].raw == ")") ++end;
            return written_text(question, i, end);
        }
        // ("π/12", "pi/4", "2π": a number written with the constant pi)
        if ((t.lower == "pi" || t.raw == "π") && t.kind == TokenKind::Word) {
            if (i + 2 < question.size() && !question[i + 1].space_before && !question[i + 2].space_before &&
                (question[i + 1].raw == "/" || question[i + 1].raw == "*") && question[i + 2].kind == TokenKind::Number)
                return written_text(question, i, i + 3);
            if (i > 0 && !t.space_before && question[i - 1].kind == TokenKind::Number)
                return written_text(question, i - 1, i + 1);
        }
        // ("6²", "10³": a power written in superscript)
        static constexpr std::string_view kSuperscripts[] = {"²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹", "⁰", "¹"};
        if (t.kind == TokenKind::Number && i + 1 < question.size() && !question[i + 1].space_before &&
            lexicon::among(kSuperscripts, question[i + 1].raw))
            return written_text(question, i, i + 2);
        if (t.kind == TokenKind::Number && i + 2 < question.size() && !question[i + 1].space_before &&
            (question[i + 1].raw == "^" || question[i + 1].raw == "**") &&
            question[i + 2].kind == TokenKind::Number) {
            // (a unit's power is read with the unit: "m^2" follows a word, not a number)
            return written_text(question, i, i + 3);
        }
    }
    return std::nullopt;
}

// The last check, on every path to a solved reading: the engines, the effects
// the capability leaves out, the numbers as written and the words left over.
// The reading with what was found, or none when nothing was.
std::optional<Candidate> whole_question_doubts(const Pack& pack, const std::vector<Token>& question,
                                               const Candidate& reading) {
    if (!reading.complete()) return std::nullopt;
    Candidate c = reading;
    if (std::optional<Doubt> d = engine_share_doubt(pack, question, c)) {
        c.doubts.push_back(std::move(*d));
        trace_last_doubt(c, "engine_share_doubt");
        return c;
    }
    if (const Procedure* p = find_procedure(pack.procedures, c.key)) {
        effects_left_out(pack, *p, question, c);  // ask_read_effects.cpp
        trace_doubts(c, "effects_left_out");
        if (!c.complete()) return c;
    }
    if (std::optional<std::string> e = unevaluated_expression(question)) {
        c.unplaced.push_back(*e);
        ++c.unread;
        trace_step(c, "unevaluated_expression", "not placed " + *e);
        return c;
    }
    if (std::optional<Doubt> d = unaccounted_word(pack, question, c)) {
        c.doubts.push_back(std::move(*d));
        trace_last_doubt(c, "unaccounted_word");
        return c;
    }
    return std::nullopt;
}

}  // namespace qn
