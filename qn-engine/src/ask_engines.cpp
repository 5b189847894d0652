// The engines a question counts and how each of its values stands to them:
// "two 180 hp engines" (a value for each engine), "a twin with 30 kN of thrust"
// (the whole aircraft's), "the two engines give 30 kN" (either). Read once per
// question; the reader multiplies a value for each engine by the count
// (ask_read_counts.cpp), and before a reading is solved one check over the
// whole question (engine_share_doubt) refuses a thrust, power or flow that
// stands to counted engines in any other way than the reading took it.
#include "ask_reader_internal.h"
#include <unordered_map>

namespace qn::reader {

namespace {

// The engine noun of a word as normalize_word gives it ("engines": "engine"); empty for any other.
std::string engine_noun_of(std::string_view word) {
    std::string w = normalize_word(word);
    return lexicon::among<lexicon::kEngineNouns>(w) ? w : std::string();
}

template <size_t N>
int count_in(const std::pair<std::string_view, int> (&table)[N], std::string_view w) {
    for (const auto& [word, count] : table)
        if (word == w) return count;
    return 0;
}

// The count a number word gives ("two", "nine", "thirty"); 0 for any other word.
int number_word_count(std::string_view w) {
    if (std::optional<int> k = lexicon::number_word(w, 1, 19)) return *k;
    for (size_t k = 0; k < std::size(lexicon::kTensWords); ++k)
        if (lexicon::kTensWords[k] == w) return 20 + 10 * static_cast<int>(k);
    return 0;
}

// A whole number of engines written as digits, with no unit after it ("2", "33").
int digit_count(const std::vector<Token>& tokens, size_t i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Number || !(t.value >= 1.0 && t.value <= 99.0) || t.value != std::trunc(t.value))
        return 0;
    if (read_unit_after_number(tokens, tokens.size(), i)) return 0;
    return static_cast<int>(t.value);
}

// The count that the word at i writes: a number, a number word or a counting
// word ("twin", "both"); 0 for none.
int count_at(const std::vector<Token>& tokens, size_t i) {
    if (int k = digit_count(tokens, i)) return k;
    if (tokens[i].kind != TokenKind::Word) return 0;
    if (int k = number_word_count(tokens[i].lower)) return k;
    return count_in(lexicon::kEngineCountWords, tokens[i].lower);
}

// The part of a joined word after its count names engines: an engine noun, one
// made an adjective ("engined", "motored"), or "jet" ("twin-jet").
bool engine_part(std::string_view w) {
    if (w == "jet" || !engine_noun_of(w).empty()) return true;
    for (std::string_view end : lexicon::kEngineAdjectiveEndings)
        if (w.size() > end.size() && w.ends_with(end) && !engine_noun_of(w.substr(0, w.size() - end.size())).empty())
            return true;
    return false;
}

// A word joined of a count and an engine noun ("twin-engine", "four-engined",
// "twin-turboprop", "3-rotor") or a vehicle named by its count ("trijet",
// "quadcopter", "a light twin"): the count; 0 for any other word.
int counted_word(const Token& t) {
    if (t.kind != TokenKind::Word) return 0;
    std::string_view w = t.lower;
    if (w.ends_with("'s")) w.remove_suffix(2);  // "the twin's engines"
    if (int k = count_in(lexicon::kCountedVehicleWords, w)) return k;
    std::vector<std::string> parts = split_at(w, '-');
    if (parts.size() != 2 || !engine_part(parts[1])) return 0;
    if (int k = number_word_count(parts[0])) return k;
    if (int k = count_in(lexicon::kEngineCountWords, parts[0])) return k;
    return count_in(lexicon::kCountedVehicleWords, parts[0]);
}

// The words that rate an engine ("rated at 15 kN", "a 15 kN class engine").
constexpr std::string_view kRatingWords[] = {"rated", "rating", "class"};

// The words before an "each" that give a value to each of the engines ("15 kN from each engine").
constexpr std::string_view kEachPrepositions[] = {"from", "for", "on", "per", "of", "to", "in", "by", "at"};

// The words that end a phrase: joining words, prepositions, verbs of being and having.
bool phrase_break(const Token& t) {
    if (t.kind != TokenKind::Word) return t.kind != TokenKind::Number;
    static constexpr std::string_view kBreaks[] = {"and", "or", "with", "to", "for", "from", "by", "in", "on",
                                                   "at", "of", "than", "but", "then", "each", "every", "per",
                                                   "has", "have", "had", "apiece", "that", "which", "while"};
    return lexicon::among<kBreaks>(t.lower) || lexicon::finite_be(t.lower);
}

struct Reading {
    const std::vector<Token>& tokens;
    std::vector<size_t> value_of;  // for a token inside a value's span: the value's number; npos outside
    EngineReading out;

    explicit Reading(const std::vector<Token>& t) : tokens(t), value_of(t.size(), std::string::npos) {
        out.value_end.assign(t.size(), 0);
        out.links.assign(t.size(), ValueLink::None);
        out.inline_count.assign(t.size(), 0);
        out.standing.assign(t.size(), false);
        out.counting.assign(t.size(), false);
        out.units.assign(t.size(), std::nullopt);
        for (size_t p = 0; p < t.size(); ++p) {
            if (t[p].kind != TokenKind::Number) continue;
            std::optional<UnitReading> u = read_unit_after_number(t, t.size(), p);
            if (!u || is_dimensionless(u->quantity.dim)) continue;
            size_t e = std::min(t.size(), p + 1 + u->count);
            out.value_end[p] = e;
            for (size_t k = p; k < e; ++k) value_of[k] = p;
            out.units[p] = std::move(u);
        }
        engine_word.assign(t.size(), false);
        counted_noun.assign(t.size(), false);
        for (size_t i = 0; i < t.size(); ++i) {
            // ("a turboprop", "the booster": one is the vehicle, several are its engines; "a
            // propeller aircraft", "a 4-engine jet": the word describes the vehicle)
            engine_word[i] = t[i].kind == TokenKind::Word && value_of[i] == std::string::npos &&
                             !engine_noun_of(t[i].lower).empty() &&
                             !(!t[i].lower.ends_with('s') && is_vehicle_noun(t[i].lower)) &&
                             !(i + 1 < t.size() && t[i + 1].kind == TokenKind::Word &&
                               is_vehicle_noun(normalize_word(t[i + 1].lower))) &&
                             !(i > 0 && t[i - 1].raw == "-" && !t[i].space_before);
            // ("propeller efficiency", "engine thrust": a noun that only says whose the quantity is;
            // not "engines power the twin")
            bool modifier = engine_word[i] && !t[i].lower.ends_with('s') && i + 1 < t.size() &&
                            t[i + 1].kind == TokenKind::Word && names_quantity(normalize_word(t[i + 1].lower));
            out.standing[i] = engine_word[i] && !modifier;
        }
        // engines by a name of their own ("two Lycomings of 180 hp", "three 14,000 lbf JT8Ds"):
        // a counted plural noun that a thrust, power or flow is written with
        for (size_t i = 1; i < t.size(); ++i) {
            if (engine_word[i] || t[i].kind != TokenKind::Word || value_of[i] != std::string::npos ||
                !t[i].lower.ends_with('s') || code_point_count(t[i].lower) < 3 ||
                is_vehicle_noun(normalize_word(t[i].lower)))
                continue;
            size_t b = before_remark(i);
            size_t before = b > 0 && value_of[b - 1] != std::string::npos ? value_of[b - 1] : i;
            bool valued = before < i && engine_quantity(before);
            if (!valued && i + 2 < t.size() && (t[i + 1].lower == "of" || t[i + 1].lower == "rated") &&
                t[i + 2].kind == TokenKind::Number && out.value_end[i + 2])
                valued = engine_quantity(i + 2);
            // ("each of its three JT8Ds makes 14,000 lbf", "three Merlins each give 1,000 hp")
            if (!valued && before == i && count_at(t, i - 1) >= 2 && distributed(i - 1, i))
                for (size_t k = i + 1; k < t.size() && !is_sentence_end(t[k]) && t[k].raw != "," && !valued; ++k)
                    valued = out.value_end[k] && engine_quantity(k);
            // ("a pair of 11 kN fans")
            bool pair = before >= 2 && t[before - 1].lower == "of" && t[before - 2].lower == "pair";
            if (valued && before > 0 && (count_at(t, before - 1) >= 2 || pair)) engine_word[i] = out.standing[i] = true;
        }
    }

    // The things counted at `count`, named at `noun`, are each given their own: "each of (its)
    // three JT8Ds", "every one of the four Merlins", "three Merlins each".
    bool distributed(size_t count, size_t noun) const {
        if (noun + 1 < tokens.size() && each_word(tokens[noun + 1])) return true;
        size_t b = count;
        if (b > 0 && lexicon::among<lexicon::kDeterminers>(tokens[b - 1].lower)) --b;
        if (b < 2 || std::string_view(tokens[b - 1].lower) != "of") return false;
        return each_word(tokens[b - 2]) || (std::string_view(tokens[b - 2].lower) == "one" && b >= 3 && each_word(tokens[b - 3]));
    }

    // The value at p is a thrust, a power or a flow of mass, as its unit says.
    bool engine_quantity(size_t p) const {
        const std::optional<UnitReading>& u = out.units[p];
        if (!u) return false;
        static const Dimension kForce = Dimension::whole({1, 1, -2, 0, 0, 0, 0, 0});
        static const Dimension kPower = Dimension::whole({1, 2, -3, 0, 0, 0, 0, 0});
        static const Dimension kMassFlow = Dimension::whole({1, 0, -1, 0, 0, 0, 0, 0});
        return u->quantity.dim == kForce || u->quantity.dim == kPower || u->quantity.dim == kMassFlow;
    }

    std::vector<bool> engine_word;   // an engine noun, standing or before a quantity's name
    std::vector<bool> counted_noun;  // an engine noun with its count before it ("the two engines")

    // (no engine noun ends in "s" but its plural)
    bool plural(size_t i) const { return tokens[i].lower.ends_with('s'); }

    // The count k, written by the token at; whether it is one.
    bool found(int k, size_t at) {
        if (k <= 0) return false;
        if (out.count && out.count != static_cast<size_t>(k)) out.conflicting = true;
        out.count = static_cast<size_t>(k);
        out.counting[at] = true;
        if (tokens[at].kind == TokenKind::Number) out.count_tokens.push_back(at);
        return true;
    }

    // A remark in brackets from k on ("7,000 lbf (SL static) fans") is read past: the
    // token after it, or k.
    size_t after_remark(size_t k) const {
        if (k >= tokens.size() || std::string_view(tokens[k].raw) != "(") return k;
        for (size_t j = k + 1; j < tokens.size() && j <= k + 6; ++j)
            if (std::string_view(tokens[j].raw) == ")") return j + 1;
        return k;
    }
    // ... and one that ends just before k: where it begins, or k.
    size_t before_remark(size_t k) const {
        if (k == 0 || std::string_view(tokens[k - 1].raw) != ")") return k;
        for (size_t j = k - 1; j-- > 0 && j + 7 >= k;)
            if (std::string_view(tokens[j].raw) == "(") return j;
        return k;
    }

    // The count written before the engine noun at i: "two engines", "two 180 hp
    // engines", "two Rolls-Royce engines", "two of its engines", "a pair of turbofans";
    // whether there is one.
    bool count_before(size_t i) {
        size_t b = before_remark(i), skipped = 0;
        while (b-- > 0 && skipped <= 3) {
            if (value_of[b] != std::string::npos) {  // a value before the noun ("two 180 hp engines")
                b = value_of[b];
                ++skipped;
                continue;
            }
            if (int k = count_at(tokens, b)) {
                if (std::string_view(tokens[b].lower) == "both" && b + 1 < tokens.size() && std::string_view(tokens[b + 1].lower) == "of") return false;
                // ("the power of one rotor", "per one engine": one of them picked out, no count)
                if (k == 1 && b > 0 && lexicon::among<kEachPrepositions>(tokens[b - 1].lower)) return false;
                return found(k, b);
            }
            const std::string& w = tokens[b].lower;
            if (w == "pair" && b + 1 < i && std::string_view(tokens[b + 1].lower) == "of") return found(2, b);
            // "two of its engines", "each of the four engines"
            if (w == "of" && b > 0 && std::string_view(tokens[b - 1].lower) == "pair") return found(2, b - 1);
            if (w == "of" && b > 0 && b + 1 < i && lexicon::among<lexicon::kDeterminers>(tokens[b + 1].lower))
                return found(count_at(tokens, b - 1), b - 1);
            if (lexicon::among<lexicon::kDeterminers>(w)) {
                ++skipped;
                continue;
            }
            if (phrase_break(tokens[b]) || is_sentence_end(tokens[b])) return false;
            ++skipped;
        }
        return false;
    }

    // The count written after the engines are named: "..., and there are two",
    // "four of them", "engines: 4", "the number of engines is 3".
    void count_after(size_t first_noun) {
        for (size_t k = first_noun + 1; k < tokens.size(); ++k) {
            int n = digit_count(tokens, k);
            if (!n && tokens[k].kind == TokenKind::Word) n = number_word_count(tokens[k].lower);
            if (!n) continue;
            auto word = [&](size_t j) -> std::string_view { return j < tokens.size() ? std::string_view(tokens[j].lower) : ""; };
            auto ends = [&](size_t j) { return j >= tokens.size() || is_sentence_end(tokens[j]) || std::string_view(tokens[j].raw) == ","; };
            bool them = word(k + 1) == "of" && (word(k + 2) == "them" || word(k + 2) == "these" || word(k + 2) == "those");
            bool there = k >= 2 && word(k - 2) == "there" && lexicon::finite_be(word(k - 1));
            bool has = k >= 1 && (word(k - 1) == "has" || word(k - 1) == "have") && ends(k + 1);
            bool named = k >= 1 && (out.standing[k - 1] || ((std::string_view(tokens[k - 1].raw) == ":" || std::string_view(tokens[k - 1].raw) == "=" ||
                                                              lexicon::finite_be(word(k - 1))) &&
                                                             k >= 2 && out.standing[k - 2]));
            if (them || (there && ends(k + 1)) || has || (named && ends(k + 1))) found(n, k);
        }
    }

    void count() {
        std::optional<size_t> first;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (out.standing[i]) {
                if (!first) first = i;
                if (out.noun.empty()) out.noun = tokens[i].lower;
                counted_noun[i] = count_before(i);
                continue;
            }
            if (value_of[i] != std::string::npos) continue;
            // "4-engine": a number, a dash and an engine noun
            if (tokens[i].kind == TokenKind::Number && i + 2 < tokens.size() && std::string_view(tokens[i + 1].raw) == "-" &&
                tokens[i].value >= 1.0 && tokens[i].value <= 99.0 && tokens[i].value == std::trunc(tokens[i].value)) {
                if (tokens[i + 2].kind == TokenKind::Word && engine_part(tokens[i + 2].lower))
                    found(static_cast<int>(tokens[i].value), i);
                continue;
            }
            if (int k = counted_word(tokens[i])) {
                // ("twin engines": a count before the noun, read there)
                if (i + 1 < tokens.size() && out.standing[i + 1] && count_in(lexicon::kEngineCountWords, tokens[i].lower))
                    continue;
                found(k, i);
            }
        }
        if (first) count_after(*first);
        if (out.conflicting) out.count = 0;
        asked_of_one();
    }

    static constexpr std::string_view kStates[] = {"failed", "fails",  "inoperative", "inop", "inoperable",
                                                   "shut",   "dead",   "oei",         "feathered", "stopped",
                                                   "flameout", "quit", "shutdown",    "out", "lost",
                                                   "loses",    "failing"};

    // All the engines are said to have failed or to give no thrust: "both engines flamed out", "all
    // engines shut down", "the engines are at idle the whole time".
    bool all_said_failed() const {
        auto no_thrust = [](std::string_view w) { return lexicon::among<kStates>(w) || w == "idle" || w == "idling" || w == "windmilling"; };
        for (size_t k = 0; k + 1 < tokens.size(); ++k) {
            const std::string_view w = tokens[k].lower, next = tokens[k + 1].lower;
            // ("the engines": every engine, where no count follows the article)
            const bool every = w == "both" || w == "all" || (w == "the" && next.size() > 1 && next.back() == 's' && engine_noun(next));
            for (size_t j = k + 1; every && j < tokens.size() && j <= k + 4; ++j)
                if (tokens[j].kind == TokenKind::Word && no_thrust(tokens[j].lower)) return true;
        }
        return false;
    }

    // Where an engine has failed or is shut down, the engines the question says
    // still run: "the other three", "the remaining two", "three working engines",
    // "two engines still running".
    void running() {
        auto running_state = [](std::string_view w) { return lexicon::among<lexicon::kRunningStates>(w); };
        // (and the words of those left running: "the other three", "the remaining two", "still")
        auto said_running = [&](std::string_view w) {
            return running_state(w) || w == "other" || w == "remaining" || w == "still";
        };
        bool failed = false;
        for (const Token& t : tokens)
            if (!failed && t.kind == TokenKind::Word && lexicon::among<kStates>(t.lower)) {
                failed = true;
                out.failure_word = t.raw;
            }
        auto word = [&](size_t k) -> std::string_view {
            return k < tokens.size() && tokens[k].kind == TokenKind::Word ? std::string_view(tokens[k].lower) : "";
        };
        // (the engines counted, or the count written with their value alone: "4 × 60 kN, one shut down")
        size_t basis = out.count;
        if (basis < 2 && !out.conflicting)
            for (size_t n : out.inline_count)
                if (n >= 2) basis = basis < 2 || basis == n ? n : SIZE_MAX;
        if (basis < 2 || basis == SIZE_MAX) return;
        // "only three of the four 50 kN engines running": a part of the engines said to run
        for (size_t k = 0; k + 3 < tokens.size(); ++k) {
            int n = count_at(tokens, k);
            if (n < 1 || static_cast<size_t>(n) >= basis || word(k + 1) != "of") continue;
            size_t m = k + 2;
            // ("of the", "of its", "of our four")
            static constexpr std::string_view kOwners[] = {"the", "its", "their", "our", "my", "your", "these", "those"};
            if (lexicon::among<kOwners>(word(m))) ++m;
            if (count_at(tokens, m) != static_cast<int>(basis)) continue;
            // ("all but one of the four engines are running": the others)
            const bool all_but = k >= 2 && word(k - 2) == "all" && (word(k - 1) == "but" || word(k - 1) == "except");
            auto [cs, ce] = clause_of(k);
            for (size_t j = m + 1; j < ce && j <= m + 7; ++j)
                if (running_state(word(j)) || word(j) == "still") {
                    out.running = all_but ? basis - static_cast<size_t>(n) : static_cast<size_t>(n);
                    return;
                }
        }
        // "but only three are running", "with just two running": fewer said to run
        for (size_t k = 1; k + 1 < tokens.size(); ++k) {
            int n = count_at(tokens, k);
            if (n < 1 || static_cast<size_t>(n) >= basis || (word(k - 1) != "only" && word(k - 1) != "just"))
                continue;
            size_t j = lexicon::finite_be(word(k + 1)) ? k + 2 : k + 1;
            if (running_state(word(j))) {
                out.running = static_cast<size_t>(n);
                return;
            }
        }
        // "with two operating", "three working", "two engines running": fewer said to run, by a
        // verb of running right after their count (no failure needs saying)
        for (size_t k = 0; k + 1 < tokens.size(); ++k) {
            int n = count_at(tokens, k);
            if (n < 1 || static_cast<size_t>(n) >= basis) continue;
            // (not "all but one ... running", read above, nor "one of ... running")
            if (k >= 1 && (word(k - 1) == "but" || word(k - 1) == "except")) continue;
            // (with where they are and what they are between: "only the two inboard ones working")
            size_t j = k + 1;
            while (j < tokens.size() && j <= k + 3 &&
                   (engine_word[j] || word(j) == "ones" || lexicon::among<lexicon::kEnginePositionWords>(word(j))))
                ++j;
            if (lexicon::finite_be(word(j))) ++j;
            if (running_state(word(j))) {
                out.running = static_cast<size_t>(n);
                return;
            }
            // "flying on three", "on two engines": the engines it flies on
            const bool flies_on = k >= 1 && word(k - 1) == "on" && (engine_word[k + 1] || k + 1 >= tokens.size() ||
                                                                     tokens[k + 1].kind != TokenKind::Word);
            if (flies_on) {
                out.running = static_cast<size_t>(n);
                return;
            }
        }
        if (!failed) return;
        // ("... with all of them running": said both ways, so none is taken)
        for (size_t k = 0; k < tokens.size(); ++k)
            if ((word(k) == "all" || word(k) == "every") && said_running(word(k + 1)))
                return;
            else if ((word(k) == "all" || word(k) == "every"))
                for (size_t j = k + 1; j < tokens.size() && j <= k + 4; ++j)
                    if (running_state(word(j)) || word(j) == "still") return;
        for (size_t k = 0; k < tokens.size(); ++k) {
            int n = count_at(tokens, k);
            if (n < 1 || static_cast<size_t>(n) >= basis) continue;
            bool said = said_running(word(k > 0 ? k - 1 : tokens.size())) || said_running(word(k + 1)) ||
                        (engine_word[k + 1 < tokens.size() ? k + 1 : k] && said_running(word(k + 2)));
            if (said) {
                out.running = static_cast<size_t>(n);
                return;
            }
            // "two engines of 16 kN each, one out", "one inop": the others run (not an
            // engine's number: "engine 3 is shut down")
            if (k == 0 || (!engine_noun(normalize_word(std::string(word(k - 1)))) && std::string_view(tokens[k - 1].raw) != "#" &&
                           word(k - 1) != "no" && word(k - 1) != "number")) {
                size_t j = k + 1;
                if (lexicon::finite_be(word(j))) ++j;
                if (lexicon::among<kStates>(word(j)) && word(j) != "lost" && word(j) != "loses") {
                    out.running = basis - static_cast<size_t>(n);
                    return;
                }
            }
            // "four 45 kN engines, one of which has failed", "two of them are out": the others run
            bool of_them = word(k + 1) == "of" &&
                           (word(k + 2) == "which" || word(k + 2) == "them" || word(k + 2) == "these");
            if (of_them) {
                auto [cs, ce] = clause_of(k);
                for (size_t j = k + 3; j < ce && j <= k + 7; ++j)
                    if (lexicon::among<kStates>(word(j))) {
                        out.running = basis - static_cast<size_t>(n);
                        return;
                    }
            }
        }
    }

    // The asked phrase names one engine: "the thrust of one engine", "the thrust per
    // engine", "how much does each engine produce", "of a single motor".
    void asked_of_one() {
        // (in the asked phrase or the clause that asks: "what thrust does a single engine make")
        auto [from, to] = asked_phrase_span(tokens);
        auto [v, e] = find_request_clause(tokens);
        from = std::min(from, v);
        to = std::max(to, e);
        static constexpr std::string_view kOne[] = {"one", "each", "every", "single", "per"};
        // (a heading that asks, with no question mark or question word, runs on into the
        // values: only up to the first value stated, for "Absolute ceiling of a twin jet: W
        // 100 kN, ..., each engine 20 kN" asks of the jet)
        bool heading = true;
        for (size_t k = from; k < to && k < tokens.size(); ++k)
            heading = heading && std::string_view(tokens[k].raw) != "?" && !is_request_verb(tokens[k].lower);
        for (size_t k = std::max<size_t>(from, 1); k < to && k < tokens.size() && !(heading && tokens[k].kind == TokenKind::Number); ++k)
            if (engine_word[k] && !plural(k) && lexicon::among<kOne>(tokens[k - 1].lower)) out.asked_of_one = true;
    }

    // The clause of token i: from after the last sentence end before it to the next.
    std::pair<size_t, size_t> clause_of(size_t i) const {
        size_t s = i, e = i;
        while (s > 0 && !is_sentence_end(tokens[s - 1])) --s;
        while (e < tokens.size() && !is_sentence_end(tokens[e])) ++e;
        return {s, e};
    }

    // "each", "every", "apiece": a word that gives a value for each of several.
    static bool each_word(const Token& t) {
        return std::string_view(t.lower) == "each" || std::string_view(t.lower) == "every" || std::string_view(t.lower) == "apiece";
    }

    // The "each" at k opens a phrase of its own ("each of the engines", "each engine", "every one").
    bool opens_phrase(size_t k) const {
        return k + 1 < tokens.size() &&
               (std::string_view(tokens[k + 1].lower) == "of" || std::string_view(tokens[k + 1].lower) == "one" || engine_word[k + 1]);
    }

    // The sentence [cs, ce) of several engines says "each", "every", "apiece" or "per
    // engine" of something that no rule gave to a value ("mass flow 250 kg/s and exhaust
    // velocity 3000 m/s for each engine; the stage has three"): whose its values are is unsaid.
    bool unattached_each(size_t cs, size_t ce) const {
        if (!several()) return false;
        for (size_t k = cs; k < ce; ++k)
            if (each_word(tokens[k]) || (std::string_view(tokens[k].lower) == "per" && k + 1 < ce && engine_word[k + 1])) return true;
        return false;
    }

    // Several engines are counted, so that a value of one of them is not the whole's.
    bool several() const { return out.count >= 2 || out.conflicting; }

    ValueLink link(size_t p) const {
        const size_t e = out.value_end[p];
        auto [cs, ce] = clause_of(p);
        // back to the value before this one in the clause, or the clause's start
        size_t from = p;
        while (from > cs && value_of[from - 1] == std::string::npos) --from;
        // back to the last comma before this one
        size_t chunk = p;
        while (chunk > cs && std::string_view(tokens[chunk - 1].raw) != ",") --chunk;
        // stated as the whole: "total thrust 30 kN", "30 kN combined", "in all", "of all four engines"
        auto whole_at = [&](size_t k) {
            const std::string& w = tokens[k].lower;
            if (lexicon::among<lexicon::kWholeWords>(w)) return true;
            // "14,000 lbf (for both)", "30 kN from both engines"
            if (w == "both" && k > 0 && lexicon::among<kEachPrepositions>(tokens[k - 1].lower)) return true;
            if (w == "all" && k > 0 && (std::string_view(tokens[k - 1].lower) == "in" || std::string_view(tokens[k - 1].lower) == "of" ||
                                        std::string_view(tokens[k - 1].lower) == "from"))
                return true;
            return w == "between" && k + 1 < tokens.size() && std::string_view(tokens[k + 1].lower) == "them";
        };
        // for each engine, said after the value: "15 kN each", "12 kN apiece", "220 hp per engine",
        // "15 kN/engine", "15 kN a side", "15 kN from each of its two engines"; before a whole
        // said ahead of it ("on both engines with 40 kN from each reverser"), not after a whole
        // said after it ("30 kN in total for each ...")
        if (e + 1 < ce && std::string_view(tokens[e].raw) == "/" && engine_word[e + 1]) return ValueLink::EachEngine;
        for (size_t k = e; k < ce && k < e + 5 && tokens[k].kind == TokenKind::Word; ++k) {
            if (whole_at(k)) break;
            if (each_word(tokens[k])) {
                // (not the "each" that opens a phrase of its own: "at 3000 m each of the engines
                // makes 45 kN", "at 10,000 ft every one of them", but "15 kN from each engine")
                bool after_preposition = k > e && lexicon::among<kEachPrepositions>(tokens[k - 1].lower);
                if (opens_phrase(k) && !after_preposition) break;
                return ValueLink::EachEngine;
            }
            if (k + 1 < tokens.size() && (std::string_view(tokens[k].lower) == "per" || std::string_view(tokens[k].lower) == "a") &&
                (std::string_view(tokens[k + 1].lower) == "piece" || std::string_view(tokens[k + 1].lower) == "side" ||
                 (std::string_view(tokens[k].lower) == "per" && (engine_word[k + 1] || std::string_view(tokens[k + 1].lower) == "unit"))))
                return ValueLink::EachEngine;
            if (std::string_view(tokens[k].lower) == "and") break;
        }
        for (size_t k = std::max(from, p >= 8 ? p - 8 : 0); k < p; ++k)
            if (whole_at(k)) return ValueLink::Whole;
        // (a whole-word after the value is its own only before another thing is named:
        // "two 200 hp engines and a total weight of 3,800 lbf" says nothing of the power)
        for (size_t k = e; k < ce && k < e + 5 && value_of[k] == std::string::npos; ++k) {
            if (whole_at(k)) return ValueLink::Whole;
            if (std::string_view(tokens[k].lower) == "and" || std::string_view(tokens[k].raw) == "," || engine_word[k] ||
                lexicon::among<lexicon::kDeterminers>(tokens[k].lower))
                break;
        }
        // the value names the engine: "two 180 hp engines", "15 kN turbofans", "a pair of 1,000 kW
        // turboprops"; of one engine, "a 119 kW engine" is the aircraft's unless several are counted,
        // and "200 kW engine power" names the power plant's, the aircraft's
        for (size_t k = after_remark(e), words = 0; k < ce && words <= 2; k = after_remark(k + 1), ++words) {
            if (engine_word[k]) {
                if (plural(k)) return ValueLink::EachEngine;
                // ("200 kW engine power" of a twin: one engine's, or the power plant's?)
                if (several()) return out.standing[k] ? ValueLink::EachEngine : ValueLink::Unclear;
                return ValueLink::Apart;
            }
            if (tokens[k].kind != TokenKind::Word || phrase_break(tokens[k]) ||
                lexicon::among<lexicon::kDeterminers>(tokens[k].lower))
                break;
        }
        // for each engine, said before the value in its phrase: "each engine gives", "each of the
        // two engines is 0.3 m across and lifts 5 N", "nine engines each burn", "three engines,
        // each with", "each delivers" (not the "each" that ends another value: "15 kN each and W
        // 60 kN"); the phrase's other values may be the vehicle's ("each engine gives 15 kN at 3000 m")
        if (several() || !out.noun.empty())
            for (size_t k = chunk; k < p; ++k)
                if (each_word(tokens[k]) && std::string_view(tokens[k].lower) != "apiece" &&
                    (opens_phrase(k) || !(k > 0 && value_of[k - 1] != std::string::npos)))
                    return ValueLink::OneEngine;
        // after the engine noun, by a word of rating: "two engines of 15 kN", "engines rated at 12 kN"
        for (size_t k = p; k-- > from && k + 4 >= p;) {
            const std::string& w = tokens[k].lower;
            if (w != "of" && !lexicon::among<kRatingWords>(w)) continue;
            // (not "of" a thing the value is of: "the two rotors of a 90 kN helicopter")
            bool of_thing = false;
            for (size_t j = k + 1; j < p && w == "of"; ++j) of_thing = of_thing || lexicon::among<lexicon::kDeterminers>(tokens[j].lower);
            if (of_thing) continue;
            size_t n = k;
            while (n > from && (std::string_view(tokens[n - 1].lower) == "rated" || std::string_view(tokens[n - 1].raw) == ",")) --n;
            if (n > from && engine_word[n - 1] && (several() || plural(n - 1))) return ValueLink::EachEngine;
        }
        // the engine named last before the value, in its sentence: one engine of several ("the
        // engine gives 15 kN", "quadcopter rotor 0.3 m, T = 5 N") is that engine's, while "engine
        // thrust 15 kN" names the power plant's; engines that label the value ("engines: 15 kN")
        // leave it unsaid whose; engines that give it ("the two engines give 30 kN", "its engines
        // make 30 kN") give it together
        for (size_t k = p; k-- > cs;) {
            if (!engine_word[k]) continue;
            // ("engine power 180 kW" of a twin: one engine's, or the power plant's?)
            if (!plural(k)) {
                if (several()) return out.standing[k] ? ValueLink::OneEngine : ValueLink::Unclear;
                return ValueLink::Apart;
            }
            size_t next = k + 1;
            while (next < p && (std::string_view(tokens[next].raw) == ":" || std::string_view(tokens[next].raw) == "=" || std::string_view(tokens[next].raw) == ",")) ++next;
            if (next == p) return ValueLink::Unclear;
            // ("the two turbofans on our bizjet are rated at 15 kN", "the engines are 15 kN class":
            // a rating is each one's)
            for (size_t j = k + 1; j < std::min(ce, e + 1); ++j)
                if (j < p || j == e)
                    if (lexicon::among<kRatingWords>(tokens[j].lower)) return ValueLink::EachEngine;
            // ("both engines make 15 kN", "the two engines produce 30 kN": each, or together?)
            if (counted_noun[k]) return ValueLink::Unclear;
            return unattached_each(cs, ce) ? ValueLink::Unclear : ValueLink::Whole;
        }
        return unattached_each(cs, ce) ? ValueLink::Unclear : ValueLink::Apart;
    }

    void links() {
        for (size_t p = 0; p < tokens.size(); ++p) {
            if (!out.value_end[p]) continue;
            // "2 x 15 kN", "4 × 220 hp" (never "2 x 10^5 kg"): a count of its own
            if (p >= 2 && (std::string_view(tokens[p - 1].lower) == "x" || std::string_view(tokens[p - 1].raw) == "×" || std::string_view(tokens[p - 1].raw) == "*") &&
                small_count(tokens[p - 2]) && !read_unit_after_number(tokens, tokens.size(), p - 2) &&
                !(p + 1 < tokens.size() && std::string_view(tokens[p + 1].raw) == "^")) {
                out.inline_count[p] = small_count(tokens[p - 2]);
                out.links[p] = ValueLink::EachEngine;
                continue;
            }
            out.links[p] = link(p);
        }
    }
};

}  // namespace

EngineReading read_engines(const std::vector<Token>& tokens) {
    Reading r(tokens);
    r.count();
    r.links();
    r.running();
    // (some said to run and all said to have failed: "the left one failed ... both engines
    // flamed out", counted two ways)
    if (r.out.running > 0 && r.all_said_failed()) r.out.conflicting = true;
    return std::move(r.out);
}

bool engine_noun(std::string_view word) { return !engine_noun_of(word).empty(); }

// The capability is about one engine, propeller or rotor: an engine noun
// heads its name ("Ideal rocket engine performance", "Ideal hover power of a
// rotor"), not one that describes a vehicle ("a propeller aircraft").
// (read once per name: the gate asks it of every question)
bool about_one_engine(const Procedure& p) {
    thread_local std::unordered_map<std::string, bool, TextHash, std::equal_to<>> seen;
    if (auto it = seen.find(p.name); it != seen.end()) return it->second;
    const std::vector<Token>& name = model_text_tokens(p.name);
    bool one = false;
    for (size_t i = 0; i < name.size() && !one; ++i) {
        if (name[i].kind != TokenKind::Word || !engine_noun(name[i].lower)) continue;
        one = !(i + 1 < name.size() && name[i + 1].kind == TokenKind::Word && is_vehicle_noun(normalize_word(name[i + 1].lower)));
    }
    return seen.emplace(p.name, one).first->second;
}

// An input that several engines add up: a thrust, a power or a flow of mass.
bool adds_over_engines(std::string_view kind, std::string_view meaning) {
    if (kind == "power" || kind == "mass_flow_rate") return true;
    // (an engine's nozzle: "a total throat area of 0.40 m²" of five engines)
    if (kind == "area") {
        const std::string m = text_lower(meaning);
        return m.find("throat") != std::string::npos || m.find("nozzle exit") != std::string::npos;
    }
    return kind == "force" && text_lower(meaning).find("thrust") != std::string::npos;
}

bool adds_over_engines(const InputSpec& in) { return adds_over_engines(in.kind, in.meaning); }

namespace {

// The count as the doubt writes it: "two", "four", "33".
std::string count_text(size_t n) {
    if (n < std::size(lexicon::kNumberWords)) return std::string(lexicon::kNumberWords[n]);
    return std::to_string(n);
}

}  // namespace

}  // namespace qn::reader

namespace qn {

// Before a reading is solved: a thrust, power or flow that the reading placed
// must stand to the engines the question counts as the reading took it. For a
// capability about the whole vehicle, a value for each engine is multiplied by
// the count, and one placed as written is the whole's (stated so, or written
// apart from the engines); for a capability about one engine, the value is one
// engine's. Any other way, why the reading is unsure.
std::optional<Doubt> engine_share_doubt(const Pack& pack, const std::vector<Token>& question, const Candidate& reading) {
    const Procedure* proc = find_procedure(pack.procedures, reading.key);
    if (!proc) return std::nullopt;
    std::shared_ptr<const EngineReading> held = read_once_per_question<read_engines>(question);
    const EngineReading& engines = *held;
    bool counted = engines.count >= 2 || engines.conflicting;
    bool inline_counts = std::any_of(engines.inline_count.begin(), engines.inline_count.end(), [](size_t n) { return n > 0; });
    if (!counted && !inline_counts) return std::nullopt;
    const bool one = about_one_engine(*proc) || engines.asked_of_one;
    for (const NamedInput& given : reading.inputs) {
        const InputSpec* in = nullptr;
        for (const InputSpec& s : proc->inputs)
            if (s.symbol == given.name) in = &s;
        if (!in || !adds_over_engines(*in)) continue;
        const QuantityKind* kind = pack.find_kind(in->kind);
        if (!kind) continue;
        auto placed = read_stated_input(given, in->kind, *kind, false);
        if (!std::holds_alternative<StatedInput>(placed)) continue;
        const double si = std::get<StatedInput>(placed).si;
        std::optional<size_t> wrong;  // the value written that the reading took otherwise than it stands
        bool right = false;
        for (size_t p = 0; p < question.size() && !right; ++p) {
            const std::optional<UnitReading>& u = engines.units[p];
            if (!u) continue;
            std::optional<double> stated = stated_value_in_si(question[p].value, u->quantity, *kind, false);
            if (!stated || !(*stated > 0.0)) continue;
            // (the engines still running where fewer than all run: "but only three are running")
            const bool fewer_run = engines.running > 0 && engines.running < engines.count;
            const size_t n = engines.inline_count[p] ? engines.inline_count[p]
                             : fewer_run             ? engines.running
                                                     : engines.count;
            const bool as_written = numbers_close(*stated, si);
            const bool multiplied = n >= 2 && numbers_close(*stated * static_cast<double>(n), si);
            if (!as_written && !multiplied) continue;
            const ValueLink link = engines.links[p];
            if (const size_t written = engines.inline_count[p]) {  // "2 x 15 kN"
                // (fewer running than written: "4 × 60 kN, one shut down"; or one failed
                // and how many run unsaid: "3 × 24,000 lbf, centre engine shut down")
                const bool fewer = engines.running > 0 && engines.running < written;
                if (one)
                    right = as_written;
                else if (fewer)
                    right = numbers_close(*stated * static_cast<double>(engines.running), si);
                else
                    right = multiplied && engines.failure_word.empty();
            }
            else if (!counted)  // (a value for each of engines not counted is left unplaced)
                right = one || (link != ValueLink::EachEngine && link != ValueLink::OneEngine);
            else if (in->kind == "area") {
                // (a nozzle's area is one engine's unless the question says it is a total:
                // "a total throat area of 0.40 m²" of five engines)
                bool total = false;
                for (size_t k = p >= 4 ? p - 4 : 0; k < p; ++k)
                    total = total || lexicon::among<lexicon::kWholeWords>(question[k].lower);
                right = as_written && !total;
            } else if (one)
                right = as_written && (link == ValueLink::EachEngine || link == ValueLink::OneEngine);
            else if (fewer_run && engines.running == 1 && as_written)  // (one engine left: its own value)
                right = link == ValueLink::EachEngine || link == ValueLink::OneEngine;
            else
                right = multiplied ? link == ValueLink::EachEngine || link == ValueLink::OneEngine
                                   : (link == ValueLink::Whole || link == ValueLink::Apart) && !fewer_run;
            if (!right && !wrong) wrong = p;
        }
        if (right || !wrong) continue;
        // (a count written with the value, and an engine said to have failed)
        if (engines.inline_count[*wrong] && !engines.failure_word.empty())
            return doubt(DoubtKind::WordNotAccounted, engines.failure_word);
        const std::string written = written_text(question, *wrong, engines.value_end[*wrong]);
        std::string noun = engines.noun.empty() ? std::string("engines") : engines.noun;
        if (normalize_word(noun) == noun) noun += "s";
        if (engines.count < 2) return doubt(DoubtKind::EngineCountUnclear, noun, written);
        return doubt(DoubtKind::EngineShareUnclear, count_text(engines.count) + " " + noun, written,
                     engines.count == 2 ? std::string("both") : "all " + count_text(engines.count));
    }
    return std::nullopt;
}

}  // namespace qn
