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
#include <algorithm>
#include <unordered_map>

#include "ask_every_word_internal.h"

namespace qn {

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
        const InputSpec* decl = input_named(in.name);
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
        if (const InputSpec* decl = input_named(in.name)) {
            const std::string& m = lower_meaning(decl->meaning);
            if (m.find("specific impulse") != std::string::npos || m.find("exhaust") != std::string::npos ||
                m.find("burn time") != std::string::npos)
                return true;
        }
    return false;
}

bool WholeQuestion::places_engine_value() const {
    for (const NamedInput& in : reading.inputs)
        if (const InputSpec* decl = input_named(in.name); decl && adds_over_engines(*decl)) return true;
    return false;
}

bool WholeQuestion::engines_give_a_placed_value() const {
    const EngineReading& engines = *read_once_per_question<read_engines>(tokens);
    for (size_t p = 0; p < tokens.size() && p < engines.links.size(); ++p) {
        const ValueLink l = engines.links[p];
        // (a value whose share of the engines is unclear or unsaid, only with the engines
        // counted in its sentence: "18 kN of thrust from its two engines")
        // (not across a sentence run on with no mark: "... 40 m/s In total for the three engines")
        bool counted_beside = false;
        if (l == ValueLink::Unclear || l == ValueLink::Apart) {
            auto [from, to] = sentence_of(p);
            size_t start = p, end = p;
            while (start > from && !run_on_start(start)) --start;
            while (end + 1 < to && !run_on_start(end + 1)) ++end;
            for (size_t k = start; k <= end && !counted_beside; ++k)
                counted_beside = k < engines.counting.size() && engines.counting[k];
        }
        if (l != ValueLink::EachEngine && l != ValueLink::OneEngine && l != ValueLink::Whole && !counted_beside) continue;
        // (as written, or times the engines counted or running: "two 200 hp engines" placed as 400 hp)
        const double v = tokens[p].value;
        for (const NamedInput& in : reading.inputs) {
            const InputSpec* decl = input_named(in.name);
            std::optional<double> x = leading_number(in.value);
            if (!decl || !x || !adds_over_engines(*decl)) continue;
            for (size_t times : {size_t{1}, engines.count, engines.running, p < engines.inline_count.size() ? engines.inline_count[p] : 0})
                if (times && std::fabs(*x - v * static_cast<double>(times)) <= 1e-9 * std::fabs(*x)) return true;
        }
    }
    return false;
}

bool WholeQuestion::engines_account() const {
    // (or a capability about one engine asked of one of several: "six engines, ... what thrust
    // does each engine give")
    return engines_give_a_placed_value() || places_rocket_propulsion() ||
           (about_one_engine(proc) && read_once_per_question<read_engines>(tokens)->asked_of_one);
}

bool WholeQuestion::run_on_start(size_t k) const {
    if (k == 0 || k >= tokens.size() || !begins_with_capital(tokens[k])) return false;
    // (a neutral word, or a word written as a sentence's first that a verb of being
    // follows: "... h = 0 m Spoilers are deployed.")
    auto sentence_word = [&] {
        const std::string& raw = tokens[k].raw;
        bool be_follows = false;
        for (size_t j = k + 1; j < tokens.size() && j <= k + 2 && !be_follows && tokens[j].kind == TokenKind::Word; ++j)
            be_follows = lexicon::finite_be(tokens[j].lower);
        // (not a word of the capability's, capitalised as a name: "the entry Mach number is 2")
        return be_follows && raw.size() >= 3 && std::all_of(raw.begin() + 1, raw.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
               !in_vocabulary(normalize_word(tokens[k].lower)) && !in_vocabulary(tokens[k].lower);
    };
    if (!among<lexicon::kNeutralWords>(without_apostrophes(tokens[k].lower)) && !sentence_word()) return false;
    return tokens[k - 1].kind != TokenKind::Symbol || (k - 1 < unit_signs.size() && unit_signs[k - 1]);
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
        if (among<lexicon::kChangeMeaningWords>(w)) return true;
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
    // (or a count before a word of the engines this reader does not know: "one donk out")
    const bool counted = lexicon::number_word(before, 1, 8).has_value() ||
                         ((before == "them" || before == "which") && k >= 2 && std::string_view(tokens[k - 2].lower) == "of") ||
                         (k >= 2 && tokens[k - 1].kind == TokenKind::Word && !is_stop_word(before) &&
                          lexicon::number_word(tokens[k - 2].lower, 1, 8).has_value());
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
    if (!among<lexicon::kChangeWords>(w) || in_asked_phrase(i)) return std::nullopt;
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
    if (among<lexicon::kComparativeWords>(w)) {
        bool compares = i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "than";
        for (size_t k = i >= 2 ? i - 2 : 0; k < i; ++k)
            compares = compares || tokens[k].kind == TokenKind::Number || std::string_view(tokens[k].raw) == "%" ||
                       among<lexicon::kFractionWords>(tokens[k].lower) || std::string_view(tokens[k].lower) == "half" ||
                       lexicon::number_word(tokens[k].lower, 1, 19).has_value() ||
                       std::string_view(tokens[k].lower) == "percent" || std::string_view(tokens[k].lower) == "times" || std::string_view(tokens[k].lower) == "twice";
        // (or in a clause of what would be: "if we swap to the bigger wing", "a larger one instead")
        auto [from, to] = sentence_of(i);
        for (size_t k = i; k > from && k + 6 > i && !compares; --k) {
            const std::string_view b = tokens[k - 1].lower;
            compares = b == "if" || b == "suppose" || b == "supposing" || b == "imagine" || b == "were";
            if (tokens[k - 1].kind != TokenKind::Word) break;
        }
        for (size_t k = i + 1; k < to && k <= i + 3 && !compares; ++k) compares = std::string_view(tokens[k].lower) == "instead";
        if (!compares) return std::nullopt;
    }
    return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
}

bool WholeQuestion::sign_in_words(size_t a) const {
    if (a >= tokens.size() || tokens[a].kind != TokenKind::Word) return false;
    const std::string_view w = tokens[a].lower;
    if (among<lexicon::kSignWords>(w)) return true;
    return (w == "nose" && a + 1 < tokens.size() && std::string_view(tokens[a + 1].lower) == "down") ||
           (w == "down" && a > 0 && std::string_view(tokens[a - 1].lower) == "nose");
}

std::optional<Doubt> WholeQuestion::sign_word(size_t i, const std::string& w) const {
    if (w != "nose" && w != "nose-down" && w != "sinking" && w != "sinks" && w != "minus" && w != "negative") return std::nullopt;
    auto [from, to] = sentence_of(i);
    // (the nose pointed down: "nose-down", "nose 2 degrees down", "with the nose down")
    bool nose_down = w == "nose-down";
    for (size_t d = i + 1; w == "nose" && d < to && d <= i + 4 && !nose_down; ++d) nose_down = std::string_view(tokens[d].lower) == "down";
    // (a speed it sinks at is no airspeed: "sinking at 1 m/s", though a result is the sink rate)
    if (w == "sinking" || w == "sinks") {
        for (size_t k = i + 1; k < to && k <= i + 3; ++k)
            if (const InputSpec* in = placed_at(k); in && in->kind == "speed" && !own_input_words(*in)->contains("sink"))
                return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        return std::nullopt;
    }
    if (w != "minus" && w != "negative" && !nose_down) return std::nullopt;
    // the value it is written before ("minus 20", placed as written)
    if (i + 1 < tokens.size())
        if (std::optional<double> x = placed_value_at(i + 1))
            return *x > 0 ? std::optional<Doubt>(doubt(DoubtKind::WordNotAccounted, tokens[i].raw)) : std::nullopt;
    if (owned(all, w)) return std::nullopt;
    // (it confirms the sign of a value placed negative just before it: "-600 ft (negative, yes)")
    for (size_t k = i; k > 0 && i - k < 4; --k)
        if (std::optional<double> x = placed_value_at(k - 1); x && *x < 0) return std::nullopt;
    // else the values it may sign: those of its sentence ("the angle is 3°, negative"), or,
    // where its sentence states none, any ("lift coefficient at 4°? The section is pitched
    // nose-down."); an angle, or of "minus" and "negative" also a temperature or a speed
    bool states = false;
    for (size_t k = from; k < to && !states; ++k) states = tokens[k].kind == TokenKind::Number;
    for (size_t k = states ? from : 0; k < (states ? to : tokens.size()); ++k) {
        const InputSpec* in = placed_at(k);
        if (!in || !(in->kind == "angle" || (!nose_down && (in->kind == "temperature" || in->kind == "speed")))) continue;
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        if (input->contains("negative") || input->contains("below") || input->contains("descent") || input->contains("down")) continue;
        if (std::optional<double> x = placed_value_at(k); x && *x > 0) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::gain_word(size_t i, const std::string& w) const {
    // (or the last piece of a word written joined: "then step-climb 6,000 ft")
    const size_t dash = w.rfind('-');
    const std::string_view last = dash == std::string::npos ? std::string_view() : std::string_view(w).substr(dash + 1);
    // ("climbing 8000 ft": a verb of going up or down before a value it is an amount of)
    const bool going = among<lexicon::kGoingVerbs>(w);
    if (!among<lexicon::kGainWords>(w) && !among<lexicon::kGainWords>(last) && last != "climb" && last != "descend" && !going)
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
        if ((among<lexicon::kFractionWords>(tokens[f].lower) || std::string_view(tokens[f].lower) == "half") && !of_thing)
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
            noun = lexicon::among<lexicon::kDeterminers>(tokens[b].lower);
        if (i > 0 && tokens[i - 1].kind == TokenKind::Word && owned(own_input_words(*in), tokens[i - 1].lower) && !noun)
            return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, "by " + tokens[*n].raw);
    }
    // (a gain the input itself is of: "climbing 1,500 ft/min" of a rate of climb,
    // "descending 2000 m" of a height to lose; not "climbing 8000 ft" of a final altitude,
    // which is where a climb ends, in a capability about climbing)
    if (owned(own_input_words(*in), w)) return std::nullopt;
    if (lower_meaning(in->meaning).find("altitude") != std::string::npos) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    if (going || owned(own, w)) return std::nullopt;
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
    if (is_negation_word(w) || among<lexicon::kLeavingOutVerbs>(w)) return true;
    // ("drop it", "remove that": of what was said, by a pronoun)
    static constexpr std::string_view kTakingAway[] = {"drop", "drops", "dropped", "dropping",
                                                       "remove", "removes", "removed", "removing"};
    static constexpr std::string_view kPronouns[] = {"it", "that", "this", "them", "those", "these"};
    // ("drop the mask": of a thing named right after a value the reading placed)
    if (among<kTakingAway>(w))
        return i + 1 < tokens.size() && (among<kPronouns>(tokens[i + 1].lower) ||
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
    if (!among<kRemoved>(w) || i == 0) return std::nullopt;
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
    // "no reversers": what is negated is an input the reading left without a value, or
    // placed as the zero it is unless given ("no reverse thrust (0 N)")
    if (negates_unset_default_zero(proc, reading.inputs, tokens, i)) return std::nullopt;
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
    const bool of_state = w == "not" && (i + 1 >= to || next.ends_with("ed") || among<kStates>(next) ||
                                         among<lexicon::kRelevanceStates>(next));
    // ("plays no role", "has no bearing on it": said of the subject before it)
    bool of_role = false;
    for (size_t k = i + 1; k < to && k <= i + 2 && tokens[k].kind == TokenKind::Word; ++k)
        of_role = of_role || among<lexicon::kRoleNouns>(tokens[k].lower);
    // ("no longer applies": said of the subject before it)
    const bool no_longer = w == "no" && next == "longer";
    bool after_subject = contracted || of_state || of_role || no_longer || w == "never" ||
                         (i > 0 && std::string_view(tokens[i - 1].lower) == "been") ||
                         (i > 0 && (lexicon::finite_be(tokens[i - 1].lower) ||
                                    lexicon::among<lexicon::kAuxiliaryVerbs>(tokens[i - 1].lower)));
    if (after_subject) {
        if (places_between(from, i)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        // (or of a state of a thing the reading took a value for, named in another
        // sentence: "The third stage is not fired on this mission", "does not fire")
        // ("doesn't fire", "won't light": a contracted auxiliary's negation is one as well)
        const bool of_doing = (w == "not" && i > 0 && lexicon::among<lexicon::kAuxiliaryVerbs>(tokens[i - 1].lower)) ||
                              w == "never" || (contracted && w != "isnt" && w != "arent" && w != "wasnt");
        if ((of_state || of_doing) && names_given_between(from, i))
            return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
        // ("don't use the 1,400 kg dry mass": an imperative, of what follows)
        if (!contracted) return std::nullopt;
    }
    // a negation of what was said before it, by a pronoun ("the 25 s burn time was for
    // the old motor, not this one")
    static constexpr std::string_view kBack[] = {"this", "that", "it", "these", "those", "them", "one", "ours"};
    // (or with a few words between: "but I won't use it", "I have no figure for it")
    bool back = i + 1 < to && among<kBack>(tokens[i + 1].lower);
    for (size_t n = i + 2; !back && n < to && n <= i + 4 && tokens[n - 1].kind == TokenKind::Word; ++n)
        back = among<kBack>(tokens[n].lower) && std::string_view(tokens[n].lower) != "one" && !is_stop_word(tokens[i + 1].lower);
    if (back && places_between(from, i)) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    // a negation of a thing ("without its 200 kg payload", "ignoring the flaps", "don't carry
    // over the γ = 1.3"): of a value the reading placed, or of an input it took one for
    // (the five words after it, a symbol's "=" not counted)
    for (size_t k = i + 1, last = i + 5; k < to && k <= last; ++k) {
        if (std::string_view(tokens[k].raw) == "=") ++last;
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
    // (or a count of the engines the question counts: "three 60 kN engines, loses one")
    if (loss && !engine_lost && i + 1 < tokens.size() && lexicon::number_word(tokens[i + 1].lower, 1, 8).has_value())
        engine_lost = read_once_per_question<read_engines>(tokens)->count >= 2;
    // (a failure said of a thing the reading took a value for, engine or not: "Third
    // stage failed to ignite", "the booster failed")
    static constexpr std::string_view kFailures[] = {"failed", "fails", "fail", "failure", "failing",
                                                     "inoperative", "inop", "inoperable", "shutdown",
                                                     "flamed", "flameout", "seized"};
    bool of_given = false;
    if (among<kFailures>(w)) {
        const size_t from = sentence_of(i).first;
        of_given = places_between(from, i) || names_given_between(from, i);
    }
    bool state = among<lexicon::kEngineStateWords>(w) && (!loss || engine_lost) &&
                 (w == "oei" || w.starts_with("engine-") || w.starts_with("one-engine") || of_given ||
                  ((w == "out" || w == "off") ? after_engine(i) : engine_named(i)));
    // (not "no reversers", a negation: "No." is a position only before its number)
    bool position = among<lexicon::kEnginePositionWords>(w) && w != "no" && i + 1 < tokens.size() &&
                    tokens[i + 1].kind == TokenKind::Word && engine_noun(normalize_word(tokens[i + 1].lower));
    // "engine 2", "engine No. 2"
    bool numbered = engine_noun(normalize_word(w)) && i + 1 < tokens.size() &&
                    tokens[i + 1].kind == TokenKind::Number && !tokens[i + 1].raw.empty() &&
                    read_unit_after_number(tokens, tokens.size(), i + 1) == std::nullopt &&
                    tokens[i + 1].value >= 1 && tokens[i + 1].value <= 8 &&
                    std::trunc(tokens[i + 1].value) == tokens[i + 1].value && !placed_at(i + 1);
    // "on one engine", "with a single engine", "on the good engine": flying on fewer engines than it has
    // (or "the single-engine service ceiling" of a twin; "a single-engine trainer" is one engine)
    bool fewer = ((w == "one" || w == "single") && i > 0 && i + 1 < tokens.size() &&
                  (std::string_view(tokens[i - 1].lower) == "on" || std::string_view(tokens[i - 1].lower) == "with") &&
                  tokens[i + 1].kind == TokenKind::Word && engine_noun(tokens[i + 1].lower)) ||
                 w == "single-engine" ||
                 // ("running on the good engine", "the working engine": one of them)
                 (among<lexicon::kRunningStates>(w) && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                  normalize_word(tokens[i + 1].lower) == tokens[i + 1].lower && engine_noun(tokens[i + 1].lower));
    if (fewer) {
        std::shared_ptr<const EngineReading> engines = read_once_per_question<read_engines>(tokens);
        fewer = engines->count >= 2 || engines->conflicting;
        // (the one engine the reading took as the one still running: "two 250 hp engines, one
        // feathered ... best single-engine rate of climb")
        if ((w == "single-engine" || among<lexicon::kRunningStates>(w)) && engines->running == 1) return std::nullopt;
    }
    if (!state && !position && !numbered && !fewer) return std::nullopt;
    // (an engine's state is no word of a capability of gliding flight, whose
    // premise it is; of any other it changes the flight the values were given for)
    if (!places_engine_value() && !places_rocket_propulsion() && of_gliding_flight(proc)) return std::nullopt;
    // (the reading took the engines the question says still run: "the other three give 50 kN each")
    if (read_once_per_question<read_engines>(tokens)->running > 0 && !fewer) return std::nullopt;
    return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
}

// An input of the airframe's lift or drag, which the flaps, gear or spoilers change (not
// the span efficiency, which the lift's spread over the span sets).
bool of_lift_or_drag(const InputSpec& in) {
    const std::string& m = WholeQuestion::lower_meaning(in.meaning);
    static constexpr std::string_view kOf[] = {"lift coefficient", "drag coefficient", "lift-to-drag", "drag polar"};
    for (std::string_view o : kOf)
        if (m.find(o) != std::string::npos) return true;
    return false;
}

std::optional<Doubt> WholeQuestion::device_position(size_t i, const std::string& w) const {
    if (!among<lexicon::kDeviceWords>(w) || owned(all, w)) return std::nullopt;
    // (the lift or drag stated in its sentence is for that position: "with spoilers deployed, the
    // lift coefficient is 0.2"; not an altitude, "h = 0 m with the gear down")
    auto [from, to] = sentence_of(i);
    for (size_t k = from; k < to; ++k)
        if (const InputSpec* in = placed_at(k); in && of_lift_or_drag(*in)) return std::nullopt;
    // ("with the gear extended", "flaps down", "extended the speedbrakes")
    for (size_t k = i >= 2 ? i - 2 : 0; k < tokens.size() && k <= i + 2; ++k)
        if (k != i && tokens[k].kind == TokenKind::Word && among<lexicon::kDevicePositions>(tokens[k].lower))
            return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::surface_word(size_t i, const std::string& w) const {
    const bool ice = among<lexicon::kIceWords>(w);
    if ((!ice && !among<lexicon::kRunwaySurfaceWords>(w)) || owned(all, w)) return std::nullopt;
    if (!ice) {
        // (the friction stated for that surface in its sentence: "a grass strip ... rolling friction 0.05";
        // not one set against it, "mu 0.02 for paved runways, but we leave from a grass strip")
        auto [from, to] = sentence_of(i);
        for (size_t k = from; k < to; ++k)
            if (const InputSpec* in = placed_at(k); in && lower_meaning(in->meaning).find("friction") != std::string::npos) {
                bool against = false;
                for (size_t b = std::min(i, k); b < std::max(i, k); ++b)
                    against = against || among<lexicon::kContrastWords>(tokens[b].lower);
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
            // (or of a state: "the tanks are three-quarters full", "half empty")
            static constexpr std::string_view kAmountStates[] = {"full", "empty", "loaded", "fueled", "fuelled",
                                                                 "filled", "used", "burned", "burnt", "gone"};
            const std::string_view next = i + 1 < tokens.size() ? std::string_view(tokens[i + 1].lower) : "";
            // (a fraction of a number is one whatever the capability's own words: "a half-angle
            // of half of 20 degrees")
            const bool of_number = next == "of" && i + 2 < tokens.size() && tokens[i + 2].kind == TokenKind::Number;
            if ((among<lexicon::kFractionWords>(last) || last == "half") && (next == "of" || among<kAmountStates>(next)) &&
                (!owned(all, last) || of_number))
                return doubt(DoubtKind::WordNotAccounted, t.raw);
        }
        // (a kin capability named anywhere by the first two words of its name)
        if (std::optional<Doubt> d = name_of_another(i, w, true)) return d;
        // (a stated value said not to bear on the result, in its sentence, or said to be
        // unavailable: "the 60 kN reverse thrust is inoperative today"; not an engine's
        // state the reading counted the running engines by)
        const bool unavailable = among<lexicon::kUnavailableWords>(w) &&
                                 read_once_per_question<read_engines>(tokens)->running == 0;
        if (among<lexicon::kIrrelevanceWords>(w) || unavailable) {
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
    if (std::optional<Doubt> d = named_unset_default_zero()) return d;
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

namespace every_word {

WholeQuestion whole_question(const Pack& pack, const Procedure& p, const std::vector<Token>& question,
                             const Candidate& reading) {
    return WholeQuestion{pack, p, question, reading, procedure_words(p, false), procedure_words(p, true),
                         unit_or_symbol_signs(question), *read_once_per_question<asked_phrase_range>(question),
                         {}, std::nullopt, nullptr, nullptr, nullptr, gate_vocabulary(pack, p)};
}

}  // namespace every_word

std::optional<Doubt> unaccounted_word(const Pack& pack, const std::vector<Token>& question, const Candidate& reading) {
    const Procedure* p = find_procedure(pack.procedures, reading.key);
    if (!p) return std::nullopt;
    return every_word::whole_question(pack, *p, question, reading).first_left_over();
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
    // ("2½", "⅓": a vulgar fraction, with the number written before it)
    static constexpr std::string_view kVulgarFractions[] = {"¼", "½", "¾", "⅐", "⅑", "⅒", "⅓", "⅔", "⅕", "⅖",
                                                            "⅗", "⅘", "⅙", "⅚", "⅛", "⅜", "⅝", "⅞", "⅟"};
    for (size_t i = 0; i < question.size(); ++i)
        for (std::string_view f : kVulgarFractions)
            if (question[i].raw.find(f) != std::string::npos) {
                const size_t from = i > 0 && question[i - 1].kind == TokenKind::Number && !question[i].space_before ? i - 1 : i;
                return written_text(question, from, i + 1);
            }
    for (size_t i = 0; i < question.size(); ++i) {
        const Token& t = question[i];
        // ("1.6/1.8": a slash between two decimal numbers, two values side by side; a
        // fraction with a whole number in it, "-1/3", "1/1.25", "0.1/8", is read whole)
        if (t.kind == TokenKind::Number && i + 2 < question.size() && std::string_view(question[i + 1].raw) == "/" &&
            !question[i + 1].space_before && !question[i + 2].space_before && question[i + 2].kind == TokenKind::Number &&
            t.raw.find('.') != std::string::npos && question[i + 2].raw.find('.') != std::string::npos)
            return written_text(question, i, i + 3);
        const bool numeric_next =
            i + 1 < question.size() && (question[i + 1].kind == TokenKind::Number ||
                                        (question[i + 1].kind == TokenKind::List && numeric_group(question[i + 1])));
        const bool function = (t.kind == TokenKind::Word && lexicon::among<lexicon::kFunctionWords>(t.lower)) ||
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
        // ("3 squared", "2 cubed", "the square root of 2", "10 to the power 4": a power said in
        // words; "16 m squared" is a unit)
        if (t.kind == TokenKind::Number && i + 1 < question.size() &&
            (std::string_view(question[i + 1].lower) == "squared" || std::string_view(question[i + 1].lower) == "cubed"))
            return written_text(question, i, i + 2);
        if (t.kind == TokenKind::Number && i + 3 < question.size() && std::string_view(question[i + 1].lower) == "to" &&
            std::string_view(question[i + 2].lower) == "the" && std::string_view(question[i + 3].lower) == "power")
            return written_text(question, i, i + 4);
        if (std::string_view(t.lower) == "root" && i + 2 < question.size() && std::string_view(question[i + 1].lower) == "of" &&
            question[i + 2].kind == TokenKind::Number)
            return written_text(question, i, i + 3);
        // ("M 2,2", "e 0,85": a decimal comma, which this reader does not take for a point)
        if (t.kind == TokenKind::Number && i + 2 < question.size() && std::string_view(question[i + 1].raw) == "," &&
            !question[i + 1].space_before && !question[i + 2].space_before && question[i + 2].kind == TokenKind::Number)
            return written_text(question, i, i + 3);
        // ("6²", "10³": a power written in superscript)
        static constexpr std::string_view kSuperscripts[] = {"²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹", "⁰", "¹"};
        if (t.kind == TokenKind::Number && i + 1 < question.size() && !question[i + 1].space_before &&
            lexicon::among<kSuperscripts>(question[i + 1].raw))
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
// the capability leaves out and what it assumes away, the numbers as written and
// the words left over.
// The reading with what was found, or none when nothing was.
std::optional<Candidate> closed_gate(const Pack& pack, const std::vector<Token>& question, const Candidate& reading) {
    std::string accounted;
    std::vector<Doubt> d = ungated_words(pack, question, reading, 1, ask_trace() ? &accounted : nullptr);
    trace_judged_step(reading, "closed_gate", "words by set: " + accounted);
    if (d.empty()) return std::nullopt;
    Candidate c = reading;
    c.doubts.push_back(std::move(d.front()));
    trace_last_doubt(c, "closed_gate");
    return c;
}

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
        // (and what it counts in that the capability assumes away, or a law it states: a
        // reading placed by the formulas passes no other step that reads them)
        counted_in_but_left_out(*p, question, c);  // ask_reader_capability.cpp
        trace_doubts(c, "counted_in_but_left_out");
        stated_power_law(*p, question, c);
        trace_doubts(c, "stated_power_law");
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
    return closed_gate(pack, question, c);
}

}  // namespace qn
