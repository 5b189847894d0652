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

#include "ask_every_word_internal.h"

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

}  // namespace

namespace every_word {

const InputSpec* WholeQuestion::placed_at(size_t i) const {
    // (a number written as a word is one too: "four identical stages — sorry, not four, two")
    if (tokens[i].kind != TokenKind::Number && !(tokens[i].kind == TokenKind::Word && lexicon::number_word(tokens[i].lower, 2, 19)))
        return nullptr;
    if (placed_memo.size() != tokens.size()) placed_memo.assign(tokens.size(), std::nullopt);
    if (!placed_memo[i]) placed_memo[i] = find_placed(i);
    return *placed_memo[i];
}

const InputSpec* WholeQuestion::find_placed(size_t i) const {
    const Token& t = tokens[i];
    std::string unit;
    for (size_t k = i + 1; k < tokens.size() && k < unit_signs.size() && unit_signs[k]; ++k)
        unit += tokens[k].raw;
    const InputSpec* found = nullptr;
    const double v = t.kind == TokenKind::Number ? t.value : *lexicon::number_word(t.lower, 2, 19);
    for (const NamedInput& in : reading.inputs) {
        std::optional<double> x = leading_number(in.value);
        if (!x) continue;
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

std::optional<double> WholeQuestion::placed_value_at(size_t i) const {
    const InputSpec* decl = placed_at(i);
    if (!decl) return std::nullopt;
    for (const NamedInput& in : reading.inputs)
        if (in.name == decl->symbol) return leading_number(in.value);
    return std::nullopt;
}

std::string WholeQuestion::placed_value_text(size_t i) const {
    const InputSpec* decl = placed_at(i);
    if (!decl) return "";
    for (const NamedInput& in : reading.inputs)
        if (in.name == decl->symbol) return in.value.is_text() ? in.value.as_text() : "";
    return "";
}

std::pair<size_t, size_t> WholeQuestion::sentence_of(size_t i) const {
    size_t from = i, to = i;
    while (from > 0 && !is_sentence_end(tokens[from - 1])) --from;
    while (to < tokens.size() && !is_sentence_end(tokens[to])) ++to;
    return {from, to};
}

bool WholeQuestion::places_between(size_t from, size_t to) const {
    for (size_t k = from; k < to; ++k)
        if (placed_at(k)) return true;
    return false;
}

bool WholeQuestion::names_given_between(size_t from, size_t to) const {
    for (size_t k = from; k < to; ++k)
        if (tokens[k].kind == TokenKind::Word && names_a_given_input(tokens[k].lower)) return true;
    return false;
}

bool WholeQuestion::places_rocket_propulsion() const {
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

bool WholeQuestion::places_engine_value() const {
    for (const NamedInput& in : reading.inputs)
        for (const InputSpec& decl : proc.inputs)
            if (decl.symbol == in.name && adds_over_engines(decl)) return true;
    return false;
}

std::optional<size_t> WholeQuestion::number_after(size_t i) const {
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

bool WholeQuestion::input_tells_change(const InputSpec& in) const {
    for (const std::string& w : content_words(in.meaning))
        if (among(lexicon::kChangeMeaningWords, w)) return true;
    return false;
}

bool WholeQuestion::engine_named(size_t i) const {
    for (size_t k = 0; k < tokens.size(); ++k)
        if (k != i && tokens[k].kind == TokenKind::Word)
            for (const std::string& piece : split_at(tokens[k].lower, '-'))
                if (engine_noun(normalize_word(piece))) return true;
    return false;
}

bool WholeQuestion::after_engine(size_t i) const {
    size_t k = i;
    while (k > 0 && i - k < 3 && tokens[k - 1].kind != TokenKind::Word) --k;  // "engine 2 out"
    if (k > 0 && (finite_be_word(tokens[k - 1].lower) || std::string_view(tokens[k - 1].lower) == "went" ||
                  std::string_view(tokens[k - 1].lower) == "shut" || std::string_view(tokens[k - 1].lower) == "cut"))
        --k;
    while (k > 0 && i - k < 4 && tokens[k - 1].kind != TokenKind::Word) --k;
    if (k == 0) return false;
    if (engine_noun(normalize_word(tokens[k - 1].lower))) return true;
    // (or a count of the engines the question counts: "two engines of 16 kN each, one
    // out", "one of them out")
    const std::string& before = tokens[k - 1].lower;
    const bool counted = lexicon::number_word(before, 1, 8).has_value() ||
                         ((before == "them" || before == "which") && k >= 2 && std::string_view(tokens[k - 2].lower) == "of");
    return counted && read_once_per_question<read_engines>(tokens)->count >= 2;
}

std::optional<double> WholeQuestion::change_factor(size_t i, std::string_view w) const {
    if (w.starts_with("doubl") || w == "twice") return 2.0;
    if (w.starts_with("tripl") || w == "thrice") return 3.0;
    if (w.starts_with("quadrupl")) return 4.0;
    if (w.starts_with("halv") || w == "half") return 0.5;
    for (size_t k = i + 1; k + 1 < tokens.size() && k <= i + 2; ++k)
        if (tokens[k].kind == TokenKind::Number && (std::string_view(tokens[k + 1].lower) == "times" || std::string_view(tokens[k + 1].lower) == "fold"))
            return tokens[k].value;
    // ("raises the static pressure by a factor of 4.5", "nine to one")
    auto [from, to] = sentence_of(i);
    for (size_t k = i + 1; k < to && k <= i + 8; ++k) {
        if (tokens[k].kind != TokenKind::Number) continue;
        bool factor = k >= 2 && std::string_view(tokens[k - 1].lower) == "of" && std::string_view(tokens[k - 2].lower) == "factor";
        bool to_one = k + 2 < to && std::string_view(tokens[k + 1].lower) == "to" &&
                      (std::string_view(tokens[k + 2].lower) == "one" || (tokens[k + 2].kind == TokenKind::Number && tokens[k + 2].value == 1));
        if (factor || to_one) return tokens[k].value;
    }
    return std::nullopt;
}

bool WholeQuestion::change_is_placed_ratio(size_t i, std::string_view w) const {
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

bool WholeQuestion::names_a_placed_value(size_t i) const {
    auto [from, to] = sentence_of(i);
    for (size_t k = i > from + 4 ? i - 4 : from; k < to && k <= i + 5; ++k)
        if (k != i && placed_at(k)) return true;
    return false;
}

bool WholeQuestion::model_word(std::string_view w) const {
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

std::optional<Doubt> WholeQuestion::change_word(size_t i, const std::string& w) const {
    if (!among(lexicon::kChangeWords, w) || in_asked_phrase(i)) return std::nullopt;
    // (the capability's own word: of its model, "a linearly decreasing rate of climb";
    // of an input, where it names a value: not "each face turns the flow by half of that")
    if (owned(own, w) && (model_word(w) || names_a_placed_value(i))) return std::nullopt;
    if (change_is_placed_ratio(i, w)) return std::nullopt;
    // a change to a value the question states ("decreasing to 50,000 N")
    // (or from one it states to another: "reduced from 60 kN to 50 kN"; not "doubled from its original 6")
    if (i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "to") return std::nullopt;
    if (i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "from") {
        auto [from, to] = sentence_of(i);
        for (size_t k = i + 2; k < to; ++k)
            if (std::string_view(tokens[k].lower) == "to") return std::nullopt;
    }
    if (among(lexicon::kComparativeWords, w)) {
        bool compares = i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "than";
        for (size_t k = i >= 2 ? i - 2 : 0; k < i; ++k)
            compares = compares || tokens[k].kind == TokenKind::Number || std::string_view(tokens[k].raw) == "%" ||
                       among(lexicon::kFractionWords, tokens[k].lower) || std::string_view(tokens[k].lower) == "half" ||
                       lexicon::number_word(tokens[k].lower, 1, 19).has_value() ||
                       std::string_view(tokens[k].lower) == "percent" || std::string_view(tokens[k].lower) == "times" || std::string_view(tokens[k].lower) == "twice";
        if (!compares) return std::nullopt;
    }
    return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
}

bool WholeQuestion::sign_in_words(size_t a) const {
    if (a >= tokens.size() || tokens[a].kind != TokenKind::Word) return false;
    const std::string_view w = tokens[a].lower;
    if (among(lexicon::kSignWords, w)) return true;
    return (w == "nose" && a + 1 < tokens.size() && std::string_view(tokens[a + 1].lower) == "down") ||
           (w == "down" && a > 0 && std::string_view(tokens[a - 1].lower) == "nose");
}

std::optional<Doubt> WholeQuestion::sign_word(size_t i, const std::string& w) const {
    if ((w != "minus" && w != "negative") || i + 1 >= tokens.size()) return std::nullopt;
    std::optional<double> x = placed_value_at(i + 1);
    if (x && *x > 0) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::gain_word(size_t i, const std::string& w) const {
    // (or the last piece of a word written joined: "then step-climb 6,000 ft")
    const size_t dash = w.rfind('-');
    const std::string_view last = dash == std::string::npos ? std::string_view() : std::string_view(w).substr(dash + 1);
    if (!among(lexicon::kGainWords, w) && !among(lexicon::kGainWords, last) && last != "climb" && last != "descend")
        return std::nullopt;
    if (change_is_placed_ratio(i, w)) return std::nullopt;
    std::optional<size_t> n = number_after(i);
    // ("cut by a third", "raised by half": a change by a fraction of the value)
    if (!n && w == "by" && i + 1 < tokens.size()) {
        size_t f = i + 1;
        if (f + 1 < tokens.size() && (std::string_view(tokens[f].lower) == "a" || std::string_view(tokens[f].lower) == "one"))
            ++f;
        // (not a fraction of a thing the reading worked out: "turns the flow by half of that")
        const bool of_thing = f + 1 < tokens.size() && std::string_view(tokens[f + 1].lower) == "of";
        if ((among(lexicon::kFractionWords, tokens[f].lower) || std::string_view(tokens[f].lower) == "half") && !of_thing)
            return doubt(DoubtKind::WordNotAccounted,
                         "by " + (f > i + 1 ? tokens[i + 1].raw + " " : std::string()) + tokens[f].raw);
    }
    if (!n) return std::nullopt;
    const InputSpec* in = placed_at(*n);
    if (!in || input_tells_change(*in)) return std::nullopt;
    if (w == "by") {
        // "250 km by 1500 km": a size written by its two sides
        if (i > 0 && (tokens[i - 1].kind == TokenKind::Number || unit_signs[i - 1])) return std::nullopt;
        // "turns by 15°": the verb before "by" names the input (not a noun after its
        // article: "raise the circular orbit by 10,000 km")
        bool noun = false;
        for (size_t b = i - 1; b-- > 0 && b + 4 >= i && tokens[b].kind == TokenKind::Word && !noun;)
            noun = lexicon::among(lexicon::kDeterminers, tokens[b].lower);
        if (i > 0 && tokens[i - 1].kind == TokenKind::Word && owned(own_input_words(*in), tokens[i - 1].lower) && !noun)
            return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, "by " + tokens[*n].raw);
    }
    if (owned(own, w)) return std::nullopt;
    return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
}

bool WholeQuestion::names_a_placed_value_after(const std::string& word) const {
    if (is_stop_word(word) || is_connector_word(word)) return false;
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || !placed_at(p)) continue;
        const size_t a = past_unit(p);
        for (size_t n = a; n < tokens.size() && n < a + 3 && tokens[n].kind == TokenKind::Word; ++n)
            if (tokens[n].lower == word) return true;
    }
    return false;
}

bool WholeQuestion::negates(size_t i, const std::string& w) const {
    if (is_negation_word(w) || among(lexicon::kLeavingOutVerbs, w)) return true;
    // ("drop it", "remove that": of what was said, by a pronoun)
    static constexpr std::string_view kTakingAway[] = {"drop", "drops", "dropped", "dropping",
                                                       "remove", "removes", "removed", "removing"};
    static constexpr std::string_view kPronouns[] = {"it", "that", "this", "them", "those", "these"};
    // ("drop the mask": of a thing named right after a value the reading placed)
    if (among(kTakingAway, w))
        return i + 1 < tokens.size() && (among(kPronouns, tokens[i + 1].lower) ||
                                         (std::string_view(tokens[i + 1].lower) == "the" && i + 2 < tokens.size() &&
                                          names_a_placed_value_after(tokens[i + 2].lower)));
    if (w != "leave" && w != "leaving") return false;
    for (size_t k = i + 1; k < tokens.size() && k <= i + 6; ++k)
        if (std::string_view(tokens[k].lower) == "out" || std::string_view(tokens[k].lower) == "aside") return true;
    return false;
}

std::optional<Doubt> WholeQuestion::removal_word(size_t i, const std::string& w) const {
    // ("the camber is taken out", "the payload was removed", "the fairing gets dropped")
    static constexpr std::string_view kRemoved[] = {"removed", "eliminated", "deleted", "dropped", "omitted",
                                                    "excluded", "taken", "left", "stripped"};
    if (!among(kRemoved, w) || i == 0) return std::nullopt;
    if ((w == "taken" || w == "left" || w == "stripped") &&
        !(i + 1 < tokens.size() && (std::string_view(tokens[i + 1].lower) == "out" ||
                                    std::string_view(tokens[i + 1].lower) == "off" ||
                                    std::string_view(tokens[i + 1].lower) == "away")))
        return std::nullopt;
    const std::string_view before = tokens[i - 1].lower;
    if (!finite_be_word(before) && before != "been" && before != "gets" && before != "got" && before != "get")
        return std::nullopt;
    // (of the thing named right before it, a thing given: not a result of the capability
    // taken off another, "once the gravity loss is taken off")
    bool given = false;
    for (size_t k = i - 1; k-- > 0 && k + 5 >= i && tokens[k].kind == TokenKind::Word;) {
        if (model_word(tokens[k].lower) && !names_a_given_input(tokens[k].lower)) return std::nullopt;
        given = given || names_a_given_input(tokens[k].lower);
    }
    if (given) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::negation_word(size_t i, const std::string& w) const {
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
    bool after_subject = contracted || of_state || of_role || no_longer || w == "never" ||
                         (i > 0 && std::string_view(tokens[i - 1].lower) == "been") ||
                         (i > 0 && (lexicon::finite_be(tokens[i - 1].lower) ||
                                    lexicon::among(lexicon::kAuxiliaryVerbs, tokens[i - 1].lower)));
    if (after_subject) {
        if (places_between(from, i)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        // (or of a state of a thing the reading took a value for, named in another
        // sentence: "The third stage is not fired on this mission", "does not fire")
        const bool of_doing = (w == "not" && i > 0 && lexicon::among(lexicon::kAuxiliaryVerbs, tokens[i - 1].lower)) ||
                              w == "never";
        if ((of_state || of_doing) && names_given_between(from, i))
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
        back = among(kBack, tokens[n].lower) && std::string_view(tokens[n].lower) != "one" && !is_stop_word(tokens[i + 1].lower);
    if (back && places_between(from, i)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    // a negation of a thing ("without its 200 kg payload", "ignoring the flaps"):
    // of a value the reading placed, or of an input it took one for
    for (size_t k = i + 1; k < to && k <= i + 5; ++k) {
        if (placed_at(k)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        if (tokens[k].kind == TokenKind::Word &&
            (names_a_given_input(tokens[k].lower) || names_a_placed_value_after(tokens[k].lower)))
            return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }
    return std::nullopt;
}

bool WholeQuestion::names_a_given_input(const std::string& word) const {
    if (is_stop_word(word)) return false;
    const std::string w = without_apostrophes(word);
    // (by its own words, or by the word of its kind: "forget the speed" of an airspeed)
    const std::string_view kind = kind_named_by(normalize_word(w));
    for (const NamedInput& given : reading.inputs)
        for (const InputSpec& in : proc.inputs)
            if (in.symbol == given.name && (owned(own_input_words(in), w) || (!kind.empty() && in.kind == kind)))
                return true;
    return false;
}

std::optional<Doubt> WholeQuestion::engine_state_word(size_t i, const std::string& w) const {
    // ("loses an engine", "an engine lost", "losing one of its four engines": an engine
    // lost, not efficiency lost; the words between are words, no value or mark)
    const bool loss = w == "loses" || w == "lose" || w == "losing" || w == "lost";
    bool engine_lost = false;
    for (size_t k = w == "lost" && i >= 1 ? i - 1 : i + 1;
         loss && k < tokens.size() && k <= i + 6 && tokens[k].kind == TokenKind::Word; ++k)
        engine_lost = engine_lost || (k != i && engine_noun(normalize_word(tokens[k].lower)));
    // (a failure said of a thing the reading took a value for, engine or not: "Third
    // stage failed to ignite", "the booster failed")
    static constexpr std::string_view kFailures[] = {"failed", "fails", "fail", "failure", "failing",
                                                     "inoperative", "inop", "inoperable", "shutdown",
                                                     "flamed", "flameout", "seized"};
    bool of_given = false;
    if (among(kFailures, w)) {
        const size_t from = sentence_of(i).first;
        of_given = places_between(from, i) || names_given_between(from, i);
    }
    bool state = among(lexicon::kEngineStateWords, w) && (!loss || engine_lost) &&
                 (w == "oei" || w.starts_with("engine-") || w.starts_with("one-engine") || of_given ||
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
                 (std::string_view(tokens[i - 1].lower) == "on" || std::string_view(tokens[i - 1].lower) == "with") &&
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

std::optional<Doubt> WholeQuestion::device_position(size_t i, const std::string& w) const {
    if (!among(lexicon::kDeviceWords, w) || owned(all, w)) return std::nullopt;
    // (the values stated in its sentence are for that position: "with spoilers deployed, the
    // lift coefficient is 0.2")
    auto [from, to] = sentence_of(i);
    if (places_between(from, to)) return std::nullopt;
    // ("with the gear extended", "flaps down", "extended the speedbrakes")
    for (size_t k = i >= 2 ? i - 2 : 0; k < tokens.size() && k <= i + 2; ++k)
        if (k != i && tokens[k].kind == TokenKind::Word && among(lexicon::kDevicePositions, tokens[k].lower))
            return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::surface_word(size_t i, const std::string& w) const {
    const bool ice = among(lexicon::kIceWords, w);
    if ((!ice && !among(lexicon::kRunwaySurfaceWords, w)) || owned(all, w)) return std::nullopt;
    if (!ice) {
        // (the friction stated for that surface in its sentence: "a grass strip ... rolling friction 0.05";
        // not one set against it, "mu 0.02 for paved runways, but we leave from a grass strip")
        auto [from, to] = sentence_of(i);
        for (size_t k = from; k < to; ++k)
            if (const InputSpec* in = placed_at(k); in && lower_meaning(in->meaning).find("friction") != std::string::npos) {
                bool against = false;
                for (size_t b = std::min(i, k); b < std::max(i, k); ++b)
                    against = against || among(lexicon::kContrastWords, tokens[b].lower);
                if (!against) return std::nullopt;
            }
        // (a rocket's "wet mass", "120 t wet": a mass with its propellant)
        const std::string_view next = i + 1 < tokens.size() ? std::string_view(tokens[i + 1].lower) : "";
        if (next == "mass" || next == "masses" || next == "weight") return std::nullopt;
        for (size_t k = i >= 3 ? i - 3 : 0; k < tokens.size() && k <= i + 2; ++k)
            if (const InputSpec* in = placed_at(k); in && in->kind == "mass") return std::nullopt;
    }
    return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
}

std::optional<Doubt> WholeQuestion::range_split() const {
    // (a flight level is a value of its own: "FL390", 39,000 ft)
    auto flight_level = [&](size_t n) -> std::optional<double> {
        const std::string_view w = tokens[n].lower;
        if (tokens[n].kind != TokenKind::Word || w.size() < 3 || !w.starts_with("fl") ||
            !std::all_of(w.begin() + 2, w.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return 100.0 * std::stod(std::string(w.substr(2)));
    };
    // (the number within two words: "from about 600 kN", "from FL390")
    auto number_within = [&](size_t a, size_t limit) -> std::optional<size_t> {
        for (size_t n = a; n < tokens.size() && n < a + limit; ++n) {
            if (tokens[n].kind == TokenKind::Number || flight_level(n)) return n;
            if (tokens[n].kind != TokenKind::Word) return std::nullopt;
        }
        return std::nullopt;
    };
    auto placed_from = [&](size_t n) -> const InputSpec* {
        std::optional<double> level = flight_level(n);
        if (!level) return placed_at(n);
        for (const NamedInput& given : reading.inputs)
            if (leading_number(given.value) == *level)
                for (const InputSpec& in : proc.inputs)
                    if (in.symbol == given.name) return &in;
        return nullptr;
    };
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "from") continue;
        std::optional<size_t> x = number_within(i + 1, 2);
        if (!x) continue;
        // ("from 39,000 ft down to", "from 2 km all the way up to")
        const size_t after = tokens[*x].kind == TokenKind::Number ? past_unit(*x) : *x + 1;
        size_t to = after;
        while (to < tokens.size() && to < after + 4 && tokens[to].kind == TokenKind::Word &&
               std::string_view(tokens[to].lower) != "to")
            ++to;
        if (to >= tokens.size() || std::string_view(tokens[to].lower) != "to") continue;
        std::optional<size_t> y = number_within(to + 1, 2);
        if (!y) continue;
        const InputSpec* a = placed_from(*x);
        const InputSpec* b = placed_from(*y);
        if (!a || !b || a == b) continue;
        bool pair = a->kind == b->kind;
        if (pair) {
            std::shared_ptr<const WordSet> wa = own_input_words(*a), wb = own_input_words(*b);
            pair = false;
            for (const std::string& w : *wa)
                pair = pair || (!is_stop_word(w) && !is_generic_input_word(w) && wb->contains(w));
        }
        if (!pair) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::optional_by_kind_alone() const {
    for (size_t i = 0; i < tokens.size(); ++i) {
        const InputSpec* in = tokens[i].kind == TokenKind::Number ? placed_at(i) : nullptr;
        if (!in || in->required || in->kind == "number") continue;
        // (only where its kind does not tell it: another input is of that kind)
        if (std::none_of(proc.inputs.begin(), proc.inputs.end(),
                         [&](const InputSpec& other) { return &other != in && other.kind == in->kind; }))
            continue;
        // (nor a nothing, "in vacuum (0 bar)", nor one of a pair written by its sides:
        // "a 250 x 1500 km orbit", "500/40000 km")
        if (tokens[i].value == 0) continue;
        auto joins = [&](size_t k) {
            const std::string m = text_lower(tokens[k].raw);
            return m == "x" || m == "×" || m == "*" || m == "by" || m == "/" || m == "-" || m == "to";
        };
        // ("40000x500 km": the second number glued to the "x")
        bool of_pair = i + 1 < tokens.size() && tokens[i + 1].lower.size() > 1 && tokens[i + 1].lower[0] == 'x' &&
                       std::all_of(tokens[i + 1].lower.begin() + 1, tokens[i + 1].lower.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
        for (size_t k = i >= 3 ? i - 3 : 0; k < tokens.size() && k <= i + 4 && !of_pair; ++k)
            if (k != i && tokens[k].kind == TokenKind::Number && placed_at(k) && placed_at(k)->kind == in->kind)
                for (size_t b = std::min(i, k) + 1; b < std::max(i, k); ++b) of_pair = of_pair || joins(b);
        if (of_pair) continue;
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        const std::string symbol = text_lower(in->symbol);
        bool named = false;
        for (size_t k = 0; k < tokens.size() && !named; ++k)
            named = k != i && (tokens[k].kind == TokenKind::Word || tokens[k].kind == TokenKind::Symbol) &&
                    (tokens[k].lower == symbol || owned(input, without_apostrophes(tokens[k].lower)) ||
                     owned(input, normalize_word(tokens[k].lower)));
        if (!named) {
            std::string as_written = tokens[i].raw;
            for (size_t k = i + 1; k < past_unit(i); ++k) as_written += " " + tokens[k].raw;
            std::string meaning = meaning_without_default(lower_meaning(in->meaning));
            while (!meaning.empty() && (meaning.back() == ' ' || meaning.back() == ')' || meaning.back() == '(')) meaning.pop_back();
            return doubt(DoubtKind::ValueUnnamed, as_written, meaning);
        }
    }
    return std::nullopt;
}

const OutputSpec* WholeQuestion::target_output() const {
    if (!reading.target) return nullptr;
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *reading.target) return &o;
    return nullptr;
}

std::optional<Doubt> WholeQuestion::after_value(size_t i, const InputSpec& in) const {
    size_t after_unit = past_unit(i);
    const std::string& m = lower_meaning(in.meaning);
    if (m.find("height") != std::string::npos && m.find("altitude") == std::string::npos) {
        for (size_t a = i + 1; a <= after_unit && a < tokens.size(); ++a) {
            const std::string& w = tokens[a].lower;
            const bool above_sea = w == "msl" || w == "amsl" ||
                                   (a == after_unit && w == "above" && a + 1 < tokens.size() &&
                                    (std::string_view(tokens[a + 1].lower) == "sea" || std::string_view(tokens[a + 1].lower) == "mean" ||
                                     std::string_view(tokens[a + 1].lower) == "msl"));
            if (above_sea) return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
        }
    }
    std::shared_ptr<const WordSet> input = own_input_words(in);
    std::optional<double> x = placed_value_at(i);
    // a sign in words right after the value and its unit ("600 ft below zero", "3 km
    // below the Earth's surface", "2 degrees below its zero-lift angle")
    if (after_unit > i + 1 && after_unit < tokens.size() && tokens[after_unit].kind == TokenKind::Word && x && *x > 0) {
        const std::string w = without_apostrophes(tokens[after_unit].lower);
        const bool sign = w == "below" || w == "beneath" || w == "underground" || w == "negative" ||
                          w == "downward" || w == "downwards";
        // (below a datum or the input's own reference, whatever else the capability says "below" of)
        static constexpr std::string_view kDatum[] = {"zero", "sea", "msl", "datum", "mean", "sea-level"};
        size_t d = after_unit + 1;
        if (d + 1 < tokens.size() && lexicon::among(lexicon::kDeterminers, tokens[d].lower)) ++d;
        const bool of_datum = d < tokens.size() && tokens[d].kind == TokenKind::Word &&
                              (among(kDatum, tokens[d].lower) || tokens[d].lower.starts_with("zero-") ||
                               (d > after_unit + 1 && owned(input, tokens[d].lower)));
        if (sign && (!owned(all, w) || of_datum) && !input->contains("below") && !input->contains("descent"))
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
        // (of an angle or a speed, the way it points: "3 degrees nose-down", "5 m/s
        // descending"; not a place it is said of, "250 kt below 10,000 ft")
        const bool signed_kind = in.kind == "angle" || in.kind == "speed";
        if (signed_kind && !sign && sign_in_words(after_unit) && w != "aft" && !owned(all, w) &&
            !input->contains(w) && !input->contains("descent") && !input->contains("sink"))
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
    }
    // a value told against another ("40,000 km beyond the final orbit", "2 km more than
    // the apogee"): what it is reached from is not read
    if (after_unit > i + 1 && after_unit + 1 < tokens.size()) {
        static constexpr std::string_view kBeyond[] = {"beyond", "past"};
        static constexpr std::string_view kMore[] = {"more", "higher", "further", "farther", "greater", "larger",
                                                     "less", "lower", "longer", "shorter"};
        const std::string& a = tokens[after_unit].lower;
        if (among(kBeyond, a) || (among(kMore, a) && std::string_view(tokens[after_unit + 1].lower) == "than"))
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
        // (or above a thing other than the datum heights are measured from: "20,000 km above
        // the final orbit", "1,500 ft above the field")
        static constexpr std::string_view kDatums[] = {"sea",     "msl",   "mean",  "surface", "ground", "earth",
                                                       "earths",  "planet", "terrain", "datum", "zero",  "sea-level",
                                                       "amsl",    "agl",    "level",   "mars",  "moon",  "it",
                                                       "equator", "pole",   "poles"};
        if ((a == "above" || a == "over") && in.kind == "length" && input->contains("altitude")) {
            size_t d = after_unit + 1;
            while (d < tokens.size() && lexicon::among(lexicon::kDeterminers, tokens[d].lower)) ++d;
            if (d < tokens.size() && tokens[d].kind == TokenKind::Word) {
                const std::string w = without_apostrophes(tokens[d].lower);
                if (!among(kDatums, w) && !owned(input, w) && !among(lexicon::kSignWords, w))
                    return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
            }
        }
    }
    // a value written with a rate its unit drops ("3° per second" is no bank angle)
    if (after_unit > i + 1 && after_unit + 1 < tokens.size() &&
        (std::string_view(tokens[after_unit].lower) == "per" || std::string_view(tokens[after_unit].raw) == "/") &&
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
    if (after_unit > i + 1 && after_unit + 1 < tokens.size() && std::string_view(tokens[after_unit].lower) == "of" &&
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
    // ("a lift-off mass of 560 kg, of which 350 kg is propellant": the part the value is)
    static constexpr std::string_view kParts[] = {"propellant", "propellants", "payload", "structure", "cargo"};
    if (after_unit + 1 < tokens.size() && finite_be_word(tokens[after_unit].lower)) {
        size_t n = after_unit + 1;
        if (n < tokens.size() && lexicon::article(tokens[n].lower)) ++n;
        if (n < tokens.size() && tokens[n].kind == TokenKind::Word &&
            (among(kParts, tokens[n].lower) || among(lexicon::kPropellantParts, tokens[n].lower)) &&
            !owned(input, tokens[n].lower))
            return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::qualified_value(size_t i) const {
    const InputSpec* in = placed_at(i);
    if (!in) return std::nullopt;
    if (std::optional<Doubt> d = after_value(i, *in)) return d;
    // (a pressure said of a difference in its sentence is no pressure of one place: "the
    // differential gauge between pitot and static reads 50 kPa" of a pitot pressure)
    if (in->kind == "pressure") {
        static constexpr std::string_view kDifference[] = {"differential", "difference", "delta"};
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        const bool of_difference = input->contains("dynamic") || input->contains("impact") ||
                                   std::any_of(std::begin(kDifference), std::end(kDifference),
                                               [&](std::string_view d) { return input->contains(std::string(d)); });
        for (size_t k = sentence_of(i).first; k < i && !of_difference; ++k)
            if (among(kDifference, tokens[k].lower)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    size_t k = i;
    // ("the TAT probe at 480 kt": what a value is at is no name of it; but a state of
    // flight that the value is at is its state: "flying the approach at 100 kt" of a
    // touchdown speed)
    if (k > 0 && std::string_view(tokens[k - 1].lower) == "at") {
        if (k < 2 || tokens[k - 2].kind != TokenKind::Word) return std::nullopt;
        const std::string w = tokens[k - 2].lower;
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        if (among(lexicon::kStatesOfFlight, w) && family_of<lexicon::kQualifierFamilies>(w) &&
            input_qualified(*in, *input) && !holds_qualifier(w, *input))
            return doubt(DoubtKind::WordNotAccounted, tokens[k - 2].raw);
        // (a speed of going the other way than the input's, with a word between:
        // "descending vertically at 3 m/s" of a climb speed)
        if (in->kind == "speed" && placed_value_at(i).value_or(0.0) > 0.0)
            for (size_t a = k - 1; a-- > 0 && a + 4 >= k - 1 && tokens[a].kind == TokenKind::Word;)
                if (among(lexicon::kSignWords, tokens[a].lower) && !input->contains(tokens[a].lower) &&
                    !input->contains("descent") && !input->contains("below") && !owned(all, tokens[a].lower))
                    return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
        return std::nullopt;
    }
    // (a value an instrument is set to is its setting, no reading of what it measures: "the
    // Kollsman window is set to 29.92 inHg" of a static pressure)
    {
        static constexpr std::string_view kSetting[] = {"set", "setting", "dialled", "dialed", "selected"};
        size_t a = k;
        if (a > 0 && (std::string_view(tokens[a - 1].lower) == "to" || std::string_view(tokens[a - 1].lower) == "at" ||
                      std::string_view(tokens[a - 1].lower) == "of" || std::string_view(tokens[a - 1].lower) == "in"))
            --a;
        // (of an instrument's dial, not of a pressure the rig is set to: "back pressure set to 350 kPa")
        static constexpr std::string_view kInstruments[] = {"altimeter", "altimeters", "altimeter's", "kollsman",
                                                            "subscale", "baro", "barometric"};
        bool instrument = false;
        for (size_t b = sentence_of(i).first; b < a; ++b) instrument = instrument || among(kInstruments, tokens[b].lower);
        if (a > 0 && instrument && among(kSetting, tokens[a - 1].lower)) {
            std::shared_ptr<const WordSet> input = own_input_words(*in);
            if (!input->contains("setting") && !input->contains("set") && !owned(all, "setting"))
                return doubt(DoubtKind::WordNotAccounted, tokens[a - 1].raw);
        }
    }
    // ("was the TAT, −8 °C": a qualifier set off by a comma names the value after it)
    // (not one that holds a value of its own: "20 t at lift-off, 8 t at burnout")
    if (k >= 2 && std::string_view(tokens[k - 1].raw) == "," && tokens[k - 2].kind == TokenKind::Word &&
        family_of<lexicon::kQualifierFamilies>(without_apostrophes(tokens[k - 2].lower))) {
        bool own_value = false;
        for (size_t b = k - 2; b-- > 0 && !is_sentence_end(tokens[b]) && std::string_view(tokens[b].raw) != ",";)
            own_value = own_value || tokens[b].kind == TokenKind::Number;
        if (!own_value) --k;
    }
    while (k > 0 && (std::string_view(tokens[k - 1].raw) == "=" || std::string_view(tokens[k - 1].raw) == ":" || std::string_view(tokens[k - 1].lower) == "of" ||
                     finite_be_word(tokens[k - 1].lower)))
        --k;
    const bool named_right_before = k == i || std::string_view(tokens[k].raw) == "=" || std::string_view(tokens[k].raw) == ":";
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
    std::optional<Doubt> found, not_scale;
    size_t taken = 0;  // the words naming the value, up to four
    // (a heading before a colon names no value that its own name follows: "a 5000 lbf
    // engine in vacuum: 1000 psi chamber")
    size_t after_unit = past_unit(i);
    const bool named_after = after_unit < tokens.size() && tokens[after_unit].kind == TokenKind::Word &&
                             owned(input, tokens[after_unit].lower);
    const bool heading = i > 0 && std::string_view(tokens[i - 1].raw) == ":" && named_after;
    while (k > 0 && taken < 4 && !heading) {
        const Token& t = tokens[k - 1];
        // (one word in brackets among the value's words is one of them: "the pitot (total)
        // pressure"; not a remark the value is in, "in vacuum (ambient 0 Pa)")
        // (or right before "is": "the altimeter setting (QNH) is 1002 hPa")
        const bool before_be = k < tokens.size() && (finite_be_word(tokens[k].lower) || std::string_view(tokens[k].raw) == "=");
        if (std::string_view(t.raw) == ")" && (taken > 0 || before_be) && k >= 3 && tokens[k - 2].kind == TokenKind::Word &&
            std::string_view(tokens[k - 3].raw) == "(") {
            k -= 3;
            const std::string w = without_apostrophes(tokens[k + 1].lower);
            if (std::optional<size_t> f = family_of<lexicon::kQualifierFamilies>(w);
                f && !found && (qualified || among(lexicon::kOtherQuantityQualifiers, w)) && !holds_qualifier(w, *input))
                found = doubt(DoubtKind::WordNotAccounted, tokens[k + 1].raw);
            continue;
        }
        // (an aside of a few words right before "is": "whose radius (from the Earth's centre) is")
        if (std::string_view(t.raw) == ")" && before_be && taken == 0) {
            size_t open = k - 1;
            while (open > 0 && open + 8 >= k && std::string_view(tokens[open].raw) != "(") --open;
            if (std::string_view(tokens[open].raw) == "(") {
                k = open;
                continue;
            }
        }
        if (t.kind != TokenKind::Word || (k - 1 < unit_signs.size() && unit_signs[k - 1])) break;
        // (words of the asked phrase before a value name the value too, "the lift
        // coefficient at a negative angle of attack of 3 degrees", unless the value is
        // named after it: "geopotential height of 30 km geometric altitude")
        if (in_asked_phrase(k - 1) && named_after) break;
        if (among(kReadingVerbs, t.lower) || std::string_view(t.lower) == "indicating") {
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
        if (std::string_view(t.lower) == "of" && taken > 0) {  // "angle of attack"
            --k;
            continue;
        }
        if (is_connector_word(t.lower) || is_stop_word(t.lower) || among(kNotOfTheValue, t.lower)) break;
        --k;
        ++taken;
        if (found) continue;
        std::string w = without_apostrophes(t.lower);
        bool sign = w == "negative" || w == "minus" || (signed_kind && sign_in_words(k));
        if (sign && x && *x > 0 && !owned(all, w) && !input->contains("below") && !input->contains("descent"))
            found = doubt(DoubtKind::WordNotAccounted, t.raw);
        if (std::optional<Doubt> d = name_of_another(k, w)) found = d;
        // (an altitude of an input that is a scale height: "starts its entry at an altitude of 120 km")
        // (after the words before it: "an entry altitude" names the entry)
        if ((w == "altitude" || w == "elevation" || w == "height") && input->contains("scale") &&
            !(k > 0 && std::string_view(tokens[k - 1].lower) == "scale") && !not_scale)
            not_scale = doubt(DoubtKind::WordNotAccounted, t.raw);
        // (a distance from the centre of an input measured from the surface: "whose radius is"
        // of an altitude)
        if ((w == "radius" || w == "radii" || w == "geocentric") && !input->contains(w) &&
            (input->contains("altitude") || input->contains("height")))
            found = doubt(DoubtKind::WordNotAccounted, t.raw);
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
    if (!found) found = not_scale;
    // a value of each of several parts ("each wing panel 13.5 m²", "13.5 m² per side")
    // of an input of the whole; engines are read by their counts apart
    if (!found && !input->contains("each") && !input->contains("per") && !input->contains("one") &&
        !input->contains("single")) {
        size_t a = past_unit(i);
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
        } else if (a < tokens.size() && among(lexicon::kEachWords, tokens[a].lower)) {
            // ("two burns of 1.6 km/s each": the part counted before the value, in its sentence)
            each = a;
            for (size_t n = sentence_of(i).first; n + 1 < i; ++n) {
                const bool count = (tokens[n].kind == TokenKind::Number && tokens[n].value >= 2 && !placed_at(n)) ||
                                   (tokens[n].kind == TokenKind::Word && lexicon::number_word(tokens[n].lower, 2, 19));
                if (count && tokens[n + 1].kind == TokenKind::Word && !unit_signs[n + 1]) part = n + 1;
            }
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
        size_t a = past_unit(i);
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
        if (a < tokens.size() && (std::string_view(tokens[a].lower) == "times" || std::string_view(tokens[a].lower) == "x")) {
            // (the reference named by a word of the input's own that tells it, after where it
            // is: "3.2 times the test-section static pressure" of a ratio to the static pressure)
            bool own_reference = false;
            for (size_t n = a + 1; n < tokens.size() && n <= a + 4 && tokens[n].kind == TokenKind::Word; ++n) {
                const std::string w = without_apostrophes(tokens[n].lower);
                own_reference = own_reference || (!is_stop_word(w) && owned(input, w) && kind_named_by(w).empty() &&
                                                  !is_generic_input_word(w) && w != "area");
            }
            for (size_t n = a + 1; !own_reference && n < tokens.size() && n <= a + 4 && tokens[n].kind == TokenKind::Word; ++n) {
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
        size_t a = past_unit(i);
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
            bool next_value = e < tokens.size() && (tokens[e].kind == TokenKind::Number || std::string_view(tokens[e].raw) == "=" ||
                                                    std::string_view(tokens[e].raw) == ":" || finite_be_word(tokens[e].lower));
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
        size_t after = past_unit(i);
        static constexpr std::string_view kHeightWords[] = {"above", "up", "high", "aloft", "agl", "amsl", "msl"};
        bool height = after < tokens.size() && among(kHeightWords, tokens[after].lower) && in->kind == "length";
        if (height) {
            const std::string& m = lower_meaning(in->meaning);
            bool of_height = m.find("altitude") != std::string::npos || m.find("height") != std::string::npos ||
                             m.find("elevation") != std::string::npos || m.find("radius") != std::string::npos;
            if (!of_height) return doubt(DoubtKind::WordNotAccounted, tokens[after].raw);
        }
    }
    if (!found || k == 0) return found;
    const Token& before = tokens[k - 1];
    bool after_value = before.kind == TokenKind::Number || (k - 1 < unit_signs.size() && unit_signs[k - 1]);
    // (words joined by "and" name the values in turn, "initial and final masses 100 and
    // 40 kg"; not after a value's unit, "600 kN and operating empty weight 350 kN")
    bool joined = std::string_view(before.lower) == "and" || std::string_view(before.lower) == "or";
    if (joined && k >= 2 && (tokens[k - 2].kind == TokenKind::Number || (k - 2 < unit_signs.size() && unit_signs[k - 2])))
        return found;
    if (after_value || joined || among(kNotOfTheValue, before.lower)) return std::nullopt;
    return found;
}

std::optional<Doubt> WholeQuestion::name_of_another(size_t i, const std::string& w, bool kin_only) const {
    if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word || is_stop_word(w)) return std::nullopt;
    // (the openings first, as written or without a plural's "s": most words open no
    // capability's name)
    {
        const WordSet& firsts = opening_words();
        const std::string_view bare = w.size() > 3 && w.back() == 's' ? std::string_view(w).substr(0, w.size() - 1) : w;
        if (!firsts.contains(w) && !firsts.contains(bare)) return std::nullopt;
    }
    std::string a = normalize_word(w);
    bool opens = false;
    for (const auto& [key, first, second] : name_openings()) opens = opens || (first == a && key != proc.key);
    if (!opens) return std::nullopt;
    std::string b = normalize_word(without_apostrophes(tokens[i + 1].lower));
    if (is_stop_word(b) || owned(all, a) || owned(all, b)) return std::nullopt;
    for (const auto& [key, first, second] : name_openings()) {
        if (key == proc.key || first != a || second != b) continue;
        if (kin_only) {
            // (a capability of this one's field under another topic, by words that are no
            // name of the field: "across the normal shock" of an isentropic ratio)
            const Procedure* other = find_procedure(pack.procedures, key);
            if (!other || field_of(other->topic) != field_of(proc.topic) || other->topic == proc.topic) continue;
            const std::vector<std::string> field_words = content_words(field_of(proc.topic));
            if (std::find(field_words.begin(), field_words.end(), a) != field_words.end() ||
                std::find(field_words.begin(), field_words.end(), b) != field_words.end())
                continue;
        }
        return doubt(DoubtKind::WordNotAccounted, written_text(tokens, i, i + 2));
    }
    return std::nullopt;
}

const WordSet& WholeQuestion::opening_words() const {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    if (!opening_memo)
        opening_memo = remembered(seen, lock, std::to_string(reinterpret_cast<uintptr_t>(&pack)), [&] {
            auto words = std::make_shared<WordSet>();
            for (const auto& [key, first, second] : name_openings()) {
                words->insert(first);
                // (as people write it: "isentropic" of "isentropic", "shocks" normalised to "shock")
                for (const std::string& raw : content_words(first)) words->insert(raw);
            }
            return std::shared_ptr<const WordSet>(std::move(words));
        });
    return *opening_memo;  // (held by this reading of the question)
}

const WholeQuestion::NameOpenings& WholeQuestion::name_openings() const {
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

std::optional<Doubt> WholeQuestion::first_left_over() const {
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
            if (among(lexicon::kFractionWords, last) && i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "of" &&
                !owned(all, last))
                return doubt(DoubtKind::WordNotAccounted, t.raw);
        }
        // (a kin capability named anywhere by the first two words of its name)
        if (std::optional<Doubt> d = name_of_another(i, w, true)) return d;
        // (a stated value said not to bear on the result, in its sentence, or said to be
        // unavailable: "the 60 kN reverse thrust is inoperative today"; not an engine's
        // state the reading counted the running engines by)
        const bool unavailable = among(lexicon::kUnavailableWords, w) &&
                                 read_once_per_question<read_engines>(tokens)->running == 0;
        if (among(lexicon::kIrrelevanceWords, w) || unavailable) {
            auto [from, to] = sentence_of(i);
            if (places_between(from, to) || names_given_between(from, i)) return doubt(DoubtKind::WordNotAccounted, t.raw);
        }
        if (std::optional<Doubt> d = surface_word(i, w)) return d;
        if (std::optional<Doubt> d = removal_word(i, w)) return d;
        if (!may_change_a_meaning(w)) continue;
        for (auto check : {&WholeQuestion::change_word, &WholeQuestion::sign_word, &WholeQuestion::gain_word,
                           &WholeQuestion::negation_word, &WholeQuestion::engine_state_word})
            if (std::optional<Doubt> d = (this->*check)(i, w)) return d;
    }
    if (std::optional<Doubt> d = asked_whole_of_engines()) return d;
    if (std::optional<Doubt> d = asked_loss()) return d;
    if (std::optional<Doubt> d = asked_condition()) return d;
    if (std::optional<Doubt> d = sea_level_unused()) return d;
    if (std::optional<Doubt> d = range_split()) return d;
    if (std::optional<Doubt> d = optional_by_kind_alone()) return d;
    if (std::optional<Doubt> d = opposite_state()) return d;
    // (after the opposite states, which name the position itself: "flaps retracted")
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word)
            if (std::optional<Doubt> d = device_position(i, tokens[i].lower)) return d;
    if (std::optional<Doubt> d = asked_qualifier()) return d;
    if (std::optional<Doubt> d = asked_starred_symbol()) return d;
    if (std::optional<Doubt> d = asked_of_a_kin()) return d;
    if (std::optional<Doubt> d = asked_part_of_result()) return d;
    if (std::optional<Doubt> d = qualified_elsewhere()) return d;
    if (std::optional<Doubt> d = asked_station()) return d;
    return asked_moment();
}

}  // namespace every_word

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
    every_word::WholeQuestion q{pack, *p, question, reading, procedure_words(*p, false), procedure_words(*p, true),
                                unit_or_symbol_signs(question), *read_once_per_question<asked_phrase_range>(question),
                                {}, nullptr, nullptr, nullptr};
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
                              std::string_view(t.raw) == "√";
        if (function && numeric_next) return written_text(question, i, i + 2);
        // "sqrt(3)", "sqrt (2.5)": the function, its brackets and its number
        if (function && i + 2 < question.size() && std::string_view(question[i + 1].raw) == "(" &&
            question[i + 2].kind == TokenKind::Number) {
            size_t end = i + 3;
            if (end < question.size() && std::string_view(question[end].raw) == ")") ++end;
            return written_text(question, i, end);
        }
        // ("π/12", "pi/4", "2π": a number written with the constant pi)
        if ((std::string_view(t.lower) == "pi" || std::string_view(t.raw) == "π") && t.kind == TokenKind::Word) {
            if (i + 2 < question.size() && !question[i + 1].space_before && !question[i + 2].space_before &&
                (std::string_view(question[i + 1].raw) == "/" || std::string_view(question[i + 1].raw) == "*") && question[i + 2].kind == TokenKind::Number)
                return written_text(question, i, i + 3);
            if (i > 0 && !t.space_before && question[i - 1].kind == TokenKind::Number)
                return written_text(question, i - 1, i + 1);
        }
        // ("M 2,2", "e 0,85": a decimal comma, which this reader does not take for a point)
        if (t.kind == TokenKind::Number && i + 2 < question.size() && std::string_view(question[i + 1].raw) == "," &&
            !question[i + 1].space_before && !question[i + 2].space_before && question[i + 2].kind == TokenKind::Number)
            return written_text(question, i, i + 3);
        // ("6²", "10³": a power written in superscript)
        static constexpr std::string_view kSuperscripts[] = {"²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹", "⁰", "¹"};
        if (t.kind == TokenKind::Number && i + 1 < question.size() && !question[i + 1].space_before &&
            lexicon::among(kSuperscripts, question[i + 1].raw))
            return written_text(question, i, i + 2);
        if (t.kind == TokenKind::Number && i + 2 < question.size() && !question[i + 1].space_before &&
            (std::string_view(question[i + 1].raw) == "^" || std::string_view(question[i + 1].raw) == "**") &&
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
