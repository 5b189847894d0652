// The last check's reading of the asked result: its moment, its condition, its
// extreme, its qualifiers, a part or a station of it, the capability a kin names,
// and the states of flight the question says hold.
#include "ask_every_word_internal.h"

namespace qn::every_word {

bool WholeQuestion::at_a_moment(size_t k) const {
    static constexpr std::string_view kAt[] = {"at",      "when",    "on",    "upon",   "after", "reaching",
                                               "reaches", "reach",   "during", "by",    "hits",  "hit",
                                               "strikes", "strike",  "striking", "hitting", "returns", "onto"};
    // (through the words of what it is of: "at the nozzle exit", "when it hits the ground")
    for (size_t j = k, seen = 0; j > 0 && seen < 3; --j, ++seen) {
        if (tokens[j - 1].kind != TokenKind::Word) return false;
        if (among<kAt>(tokens[j - 1].lower)) return true;
    }
    return false;
}

std::optional<Doubt> WholeQuestion::asked_moment() const {
    if (!reading.target) return std::nullopt;
    // (the asked phrase, and a "when" clause of the request: "how fast is it going
    // when it hits the ground")
    auto [v, e] = find_request_clause(tokens);
    std::optional<size_t> when;
    for (size_t k = std::max(v, asked_range.second + 1); k < e && k < tokens.size() && !when; ++k)
        if (std::string_view(tokens[k].lower) == "when" || std::string_view(tokens[k].lower) == "as") when = k;
    // (and the rest of the request's clause up to a value: "what static temperature
    // does it have at the nozzle exit")
    bool up_to = false;
    for (size_t k = asked_range.first; k < tokens.size(); ++k) {
        if (k >= std::max(e, asked_range.second + 1)) break;
        if (k > asked_range.second && tokens[k].kind == TokenKind::Number) break;
        // ("how long until I'm on the ground": the time up to a moment, not a state at it;
        // still a moment another result of the capability ends at, "until it hits the
        // ground again" of the time to apogee)
        if (std::string_view(tokens[k].lower) == "until" || std::string_view(tokens[k].lower) == "till" || std::string_view(tokens[k].lower) == "before" ||
            (std::string_view(tokens[k].lower) == "to" && k + 1 < tokens.size() && tokens[k + 1].lower.starts_with("reach"))) {
            up_to = true;
            continue;
        }
        if (tokens[k].kind != TokenKind::Word) continue;
        std::vector<std::string> pieces = split_at(tokens[k].lower, '-');
        pieces.push_back(tokens[k].lower);
        // ("at max height", "at its maximum altitude": the apogee)
        static constexpr std::string_view kHighest[] = {"max", "maximum", "greatest"};
        static constexpr std::string_view kHeights[] = {"height", "altitude"};
        if (among<kHighest>(tokens[k].lower) && k + 1 < tokens.size() && among<kHeights>(normalize_word(tokens[k + 1].lower)))
            pieces.push_back("apogee");
        for (const std::string& piece : pieces) {
            std::optional<size_t> f = family_of<lexicon::kMomentFamilies>(piece);
            // (in a "when" clause the moment is the result's: "when it comes back down and hits the pad")
            if (!f || (!up_to && !at_a_moment(k) && !(when && k > *when))) continue;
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
            const bool another_result = among<lexicon::kOtherResultMoments>(piece);
            if ((other || in_when || elsewhere || another_result) && !target && !input)
                return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::asked_condition() const {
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
        joined = joined || among<kJoins>(tk.lower);
        if (!joined) continue;
        for (const std::string& piece : split_at(without_apostrophes(tk.lower), '-')) {
            std::string w = normalize_word(piece);
            // (a word of degree goes with the quantity it makes extreme, read by its noun)
            if (is_stop_word(w) || w.size() < 4 || owned(mine, w) || among<lexicon::kDegreeWords>(w) ||
                among<lexicon::kDegreeWords>(piece))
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

std::optional<Doubt> WholeQuestion::extreme_of_the_asked_head() const {
    const OutputSpec* t = target_output();
    if (!t) return std::nullopt;
    auto is_degree = [](const std::string& w) {
        return among<lexicon::kDegreeWords>(w) || among<lexicon::kDegreeWords>(normalize_word(w));
    };
    // (the result's name: its head, then what it is of or for)
    const std::vector<Token>& mt = model_text_tokens(t->meaning);
    bool extreme_head = false, extreme_after = false, after = false;
    for (const Token& m : mt) {
        if (m.kind != TokenKind::Word) continue;
        if (std::string_view(m.lower) == "for" || std::string_view(m.lower) == "of" || std::string_view(m.lower) == "at") after = true;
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
            if (std::string_view(m.lower) == "for" || std::string_view(m.lower) == "of" || std::string_view(m.lower) == "at") a = true;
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
    return other_quantity_made_extreme(after_words);
}

// "At what altitude is its convective heating rate highest?", "altitude of maximum
// heating" of an altitude of peak deceleration: the result's name makes one quantity
// extreme, the question another. The nouns a word of degree goes with, after it
// ("the highest heating rate") or before it back to a form of "be" ("is its heating
// rate highest"), must hold one of the words the result's name makes extreme.
std::optional<Doubt> WholeQuestion::other_quantity_made_extreme(const WordSet& after_words) const {
    static constexpr std::string_view kMoreDegrees[] = {"greatest", "largest", "strongest", "worst", "hardest"};
    // (what may follow a word of degree without naming a quantity: "the largest possible")
    static constexpr std::string_view kNoQuantity[] = {"possible", "attainable", "achievable", "allowable",
                                                       "permissible", "value", "values", "one"};
    auto [v, e] = find_request_clause(tokens);
    const size_t from = std::min(v, asked_range.first), to = std::min(tokens.size(), std::max(e, asked_range.second + 1));
    auto degree_at = [&](size_t k) {
        return tokens[k].kind == TokenKind::Word &&
               (among<lexicon::kDegreeWords>(tokens[k].lower) || among<kMoreDegrees>(tokens[k].lower));
    };
    auto content = [&](size_t k) {
        return tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].lower) && !finite_be_word(tokens[k].lower) &&
               !degree_at(k) && !among<kNoQuantity>(tokens[k].lower);
    };
    // (a word of this capability's own, or a symbol's letters: "max RC" of "RC_max", "optimum CF")
    auto held = [&](size_t k) {
        if (owned(all, tokens[k].lower)) return true;
        const std::string written = text_lower(tokens[k].raw);
        for (const OutputSpec& o : proc.outputs) {
            const std::string sym = text_lower(o.symbol);
            if (sym == written || sym.starts_with(written + "_")) return true;
        }
        for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-'))
            if (after_words.contains(normalize_word(piece))) return true;
        return false;
    };
    // (every quantity made extreme: one of them the result's is enough, "maximum
    // endurance (minimum power required)")
    std::optional<size_t> foreign;
    for (size_t d = from; d < to; ++d) {
        if (!degree_at(d)) continue;
        std::vector<size_t> nouns;
        for (size_t k = d + 1; k < to && k <= d + 3 && content(k); ++k) nouns.push_back(k);
        if (nouns.empty())
            for (size_t k = d; k-- > from && k + 4 >= d && content(k);) nouns.push_back(k);
        if (nouns.empty()) continue;
        if (std::any_of(nouns.begin(), nouns.end(), held)) return std::nullopt;
        if (!foreign && !in_brackets(d)) foreign = nouns.front();
    }
    if (!foreign) return std::nullopt;
    return doubt(DoubtKind::WordNotAccounted, tokens[*foreign].raw);
}

std::optional<Doubt> WholeQuestion::extreme_at_another_speed(size_t from, size_t end, const OutputSpec& t) const {
    std::shared_ptr<const WordSet> mine = output_word_set(t);
    bool extreme = false;
    for (const std::string& w : *mine) extreme = extreme || among<lexicon::kDegreeWords>(w);
    static constexpr std::string_view kSpeeds[] = {"speed", "velocity", "airspeed"};
    // (a speed asked at a speed is that speed: "the best-range speed")
    for (std::string_view sp : kSpeeds) extreme = extreme && !mine->contains(sp);
    if (!extreme) return std::nullopt;
    for (size_t k = from; k < end && k < tokens.size(); ++k) {
        if (std::string_view(tokens[k].lower) != "at") continue;
        // the words up to the speed they name ("at the minimum-power speed", "at the speed of ...")
        std::vector<std::string> named;
        bool speed = false;
        size_t j = k + 1;
        for (; j < end && j < tokens.size() && tokens[j].kind == TokenKind::Word && j <= k + 8; ++j)
            for (const std::string& piece : split_at(without_apostrophes(tokens[j].lower), '-')) {
                std::string w = normalize_word(piece);
                if (among<kSpeeds>(piece) || among<kSpeeds>(w)) {
                    speed = true;
                    continue;
                }
                if (w.empty() || is_stop_word(w) || among<lexicon::kDegreeWords>(w) ||
                    among<lexicon::kDegreeWords>(piece))
                    continue;
                named.push_back(w);
            }
        if (!speed || named.empty()) continue;
        for (const std::string& w : named)
            if (!owned(mine, w)) return doubt(DoubtKind::WordNotAccounted, written_text(tokens, k + 1, j));
    }
    return std::nullopt;
}

const std::shared_ptr<const WordSet>& WholeQuestion::name_words() const {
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

std::optional<Doubt> WholeQuestion::asked_whole_of_engines() const {
    if (!about_one_engine(proc)) return std::nullopt;
    for (size_t k = asked_range.first; k <= asked_range.second && k < tokens.size(); ++k) {
        const std::string& w = tokens[k].lower;
        bool whole = among<lexicon::kWholeWords>(w) ||
                     (w == "all" && k + 1 < tokens.size() &&
                      (tokens[k + 1].kind == TokenKind::Number || lexicon::number_word(tokens[k + 1].lower, 2, 19) ||
                       engine_noun(normalize_word(tokens[k + 1].lower))));
        if (whole && !owned(own, w)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::asked_loss() const {
    if (!reading.target) return std::nullopt;
    auto [v, e] = find_request_clause(tokens);
    for (size_t k = v; k < e && k < tokens.size(); ++k) {
        if (!among<lexicon::kLossVerbs>(tokens[k].lower)) continue;
        // ("losing 1500 m" tells a value; "lost to gravity" asks what went to it)
        const std::string& w = tokens[k].lower;
        if (w.starts_with("los") && !(k + 1 < tokens.size() && std::string_view(tokens[k + 1].lower) == "to")) continue;
        if (const OutputSpec* t = target_output())
            for (const std::string& w : content_words(t->meaning))
                if (w == "loss" || w == "lost" || w == "losse") return std::nullopt;
        return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::asked_qualifier() const {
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
        if (!family_of<lexicon::kQualifierFamilies>(w) || among<lexicon::kDefaultQualifiers>(w)) continue;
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
        bool told_apart = among<lexicon::kOtherQuantityQualifiers>(w);
        // (a result in vacuum, of a capability that takes no ambient pressure to set to 0)
        if (w == "vacuum") {
            told_apart = true;
            for (const InputSpec& in : proc.inputs)
                if (text_lower(in.meaning).find("ambient") != std::string::npos) told_apart = false;
        }
        for (const OutputSpec& o : proc.outputs)
            told_apart = told_apart || (&o != out && holds_qualifier(w, words_of(o)));
        if (!told_apart) continue;
        if (!value_placed_within(k)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::asked_part_of_result() const {
    const OutputSpec* out = target_output();
    if (!out) return std::nullopt;
    WordSet held;
    for (const std::string& w : content_words(out->meaning)) held.insert(w);
    auto [v, e] = find_request_clause(tokens);
    for (size_t k = std::min(v, asked_range.first); k < tokens.size() && (k <= asked_range.second || k < e); ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        const std::string w = tokens[k].lower;
        if (!among<lexicon::kOrdinalWords>(w) || held.contains(w)) continue;
        bool other = false;
        for (const OutputSpec& o : proc.outputs) other = other || (&o != out && output_word_set(o)->contains(w));
        if (!other) continue;
        if (!value_placed_within(k)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::asked_station() const {
    const OutputSpec* out = target_output();
    if (!out) return std::nullopt;
    static constexpr std::string_view kStations[] = {"exit", "outlet", "throat", "inlet", "entrance", "intake"};
    bool at_station = false;
    WordSet held;
    for (const std::string& w : content_words(out->meaning)) {
        held.insert(w);
        at_station = at_station || among<kStations>(w);
    }
    if (!at_station) return std::nullopt;
    auto [v, e] = find_request_clause(tokens);
    std::optional<size_t> asked;
    for (size_t k = std::min(v, asked_range.first); k < tokens.size() && (k <= asked_range.second || k < e); ++k) {
        if (tokens[k].kind != TokenKind::Word || !among<kStations>(tokens[k].lower)) continue;
        if (held.contains(tokens[k].lower)) return std::nullopt;
        if (!value_placed_within(k) && !asked) asked = k;
    }
    if (!asked) return std::nullopt;
    return doubt(DoubtKind::WordNotAccounted, tokens[*asked].raw);
}

bool WholeQuestion::in_brackets(size_t k) const {
    int depth = 0;
    for (size_t n = 0; n < k; ++n) depth += std::string_view(tokens[n].raw) == "(" ? 1 : std::string_view(tokens[n].raw) == ")" ? -1 : 0;
    return depth > 0;
}

namespace {

// What the kin check asks of every capability, built once per pack: which
// capabilities use a word, the words of each one's results and keywords, the
// head of its name and its field.
struct KinIndex {
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> users;
    std::vector<WordSet> result_words;
    std::vector<std::string> name_head;
    std::vector<std::string> field;
};

std::shared_ptr<const KinIndex> kin_index(const Pack& pack) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const KinIndex>, TextHash, std::equal_to<>> seen;
    std::shared_ptr<const KinIndex> held =
        remembered(seen, lock, std::to_string(reinterpret_cast<uintptr_t>(&pack)), [&] {
            auto index = std::make_shared<KinIndex>();
            for (const Procedure& p : pack.procedures) {
                // (held by name: a range over the set of a temporary pointer outlives it)
                const std::shared_ptr<const WordSet> words_of_p = procedure_words(p, true);
                for (const std::string& w : *words_of_p) ++index->users[w];
                WordSet words;
                for (const OutputSpec& o : p.outputs) add_all(words, content_words(o.meaning));
                for (const std::string& kw : p.keywords) add_all(words, content_words(kw));
                index->result_words.push_back(std::move(words));
                index->name_head.push_back(last_head_word_normalized(p.name).value_or(""));
                index->field.emplace_back(field_of(p.topic));
            }
            return std::shared_ptr<const KinIndex>(std::move(index));
        });
    return held;
}

}  // namespace

std::optional<Doubt> WholeQuestion::asked_of_a_kin() const {
    const std::shared_ptr<const KinIndex> held = kin_index(pack);  // (held while it is read)
    const KinIndex& index = *held;
    const std::string_view own_field = field_of(proc.topic);
    std::vector<size_t> kin;  // (the capabilities of this one's field)
    auto [v, e] = find_request_clause(tokens);
    for (size_t k = v; k < e && k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k < unit_signs.size() && unit_signs[k])) continue;
        const std::string w = normalize_word(without_apostrophes(tokens[k].lower));
        if (code_point_count(w) < 5 || is_stop_word(w) || all->contains(w) || names_quantity(w)) continue;
        // (a word of few capabilities: "argument", not "required" or "cruise")
        auto found = index.users.find(w);
        const size_t users = found == index.users.end() ? 0 : found->second;
        if (users == 0 || users > 6) continue;
        if (kin.empty())
            for (size_t o = 0; o < pack.procedures.size(); ++o)
                if (pack.procedures[o].key != proc.key && index.field[o] == own_field) kin.push_back(o);
        // (the head of a kin's name, "shock" of "Oblique shock"; not as a word of this
        // one's thing, "transfer orbit", "prop disk", nor in an aside in brackets, nor made
        // extreme, a condition to fly at: "for maximum endurance")
        auto may_name = [&] {
            return !in_brackets(k) && !(k > 0 && among<lexicon::kDegreeWords>(tokens[k - 1].lower)) &&
                   !(k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
                     all->contains(normalize_word(tokens[k + 1].lower)));
        };
        for (size_t o : kin) {
            const Procedure& other = pack.procedures[o];
            const bool named = index.name_head[o] == w && may_name();
            // (a word of a kin of its topic's results or keywords: "the argument of perigee")
            const bool theirs = users <= 2 && other.topic == proc.topic && index.result_words[o].contains(w);
            if (theirs || named) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::qualified_elsewhere() const {
    const OutputSpec* t = target_output();
    if (!t) return std::nullopt;
    std::shared_ptr<const WordSet> mine = output_word_set(*t);
    auto [v, e] = find_request_clause(tokens);
    const size_t from = std::min(v, asked_range.first), to = std::min(tokens.size(), std::max(e, asked_range.second + 1));
    auto said_in = [&](const std::string& w, size_t a, size_t b) {
        for (size_t k = a; k < b; ++k)
            if (tokens[k].kind == TokenKind::Word)
                for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-'))
                    if (normalize_word(piece) == w) return true;
        return false;
    };
    for (const OutputSpec& o : proc.outputs) {
        if (o.symbol == t->symbol || o.kind != t->kind) continue;
        std::shared_ptr<const WordSet> plain = output_word_set(o);
        if (plain->size() >= mine->size() ||
            !std::all_of(plain->begin(), plain->end(), [&](const std::string& w) { return mine->contains(w); }))
            continue;
        // (the words the asked result has over the plain one: said in the asking clause, or only outside it)
        std::optional<std::string> outside;
        for (const std::string& w : *mine) {
            // (not a word of the capability's own name: "orbits" of "... between circular orbits")
            if (plain->contains(w) || is_stop_word(w) || w.size() < 4 || name_words()->contains(w)) continue;
            if (said_in(w, from, to)) return std::nullopt;
            if (!outside && (said_in(w, 0, from) || said_in(w, to, tokens.size()))) outside = w;
        }
        if (outside)
            for (size_t k = 0; k < tokens.size(); ++k)
                if (tokens[k].kind == TokenKind::Word && (k < from || k >= to) && said_in(*outside, k, k + 1))
                    return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::asked_starred_symbol() const {
    if (!reading.target) return std::nullopt;
    std::optional<std::pair<std::string, std::string>> s = starred_symbol_after_request(tokens);
    if (!s) return std::nullopt;
    // (the target's symbol is the written one cut short: "t0t" of "t0t0star")
    const std::string target = text_lower(plain_symbol(*reading.target));
    if (target == s->second || !s->second.starts_with(target)) return std::nullopt;
    return doubt(DoubtKind::WordNotAccounted, s->first);
}

std::optional<Doubt> WholeQuestion::opposite_state() const {
    // (a value in the word's clause: "CLmax 1.6 with the flaps down, sea level, flaps up")
    auto holds_value = [&](size_t i) {
        auto [from, to] = sentence_of(i);
        auto mark = [&](size_t k) {
            const std::string_view m = tokens[k].raw;
            return m == "," || m == ";" || m == ":";
        };
        size_t a = i, b = i;
        while (a > from && !mark(a - 1)) --a;
        while (b < to && !mark(b)) ++b;
        for (size_t k = a; k < b; ++k)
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
    // ("up" and "down" only of a device: "flaps up", "gear down"; not "straight up")
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        const std::string_view w = tokens[i].lower;
        // (with words of how between: "the gear still down", "flaps fully down", "the gear is
        // stuck down")
        static constexpr std::string_view kHow[] = {"still", "fully", "partly", "partially", "now", "all", "left", "stuck", "jammed"};
        bool of_device = false;
        for (size_t d = i; d > 0 && i - d < 3 && !of_device; --d) {
            of_device = among<lexicon::kDeviceWords>(tokens[d - 1].lower);
            if (!of_device && !among<kHow>(tokens[d - 1].lower) && !finite_be_word(tokens[d - 1].lower)) break;
        }
        if ((w == "up" || w == "down") && !of_device) continue;
        if (w.find('-') == std::string::npos) {
            if (of_a_pair(w)) said.emplace_back(tokens[i].lower, i);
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

std::optional<Doubt> WholeQuestion::sea_level_unused() const {
    for (size_t i = 0; i < tokens.size(); ++i) {
        bool joined = std::string_view(tokens[i].lower) == "sea-level";
        bool apart = std::string_view(tokens[i].lower) == "sea" && i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "level";
        if (!joined && !apart) continue;
        size_t after = apart ? i + 2 : i + 1;
        // (only the place of a runway or an airfield: "a sea-level runway", "an airport at
        // sea level"; not a datum, "500 ft above sea level", nor another quantity's state,
        // "the rate of climb at sea level")
        static constexpr std::string_view kFields[] = {"runway", "airfield", "airport", "field", "strip",
                                                       "airstrip", "aerodrome"};
        bool field = false;
        for (size_t k = i >= 3 ? i - 3 : 0; k < tokens.size() && k <= after + 1; ++k)
            field = field || among<kFields>(normalize_word(tokens[k].lower));
        // (or "sea level" standing alone in a list of the flight's values: "..., lift-off 145 kt,
        // sea level.")
        auto mark = [&](size_t k) { return std::string_view(tokens[k].raw) == "," || std::string_view(tokens[k].raw) == ";" || is_sentence_end(tokens[k]); };
        const bool listed = (i == 0 || mark(i - 1)) && (after >= tokens.size() || mark(after));
        if ((!field && !listed) || (i > 0 && (std::string_view(tokens[i - 1].lower) == "above" || std::string_view(tokens[i - 1].lower) == "below")))
            continue;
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

}  // namespace qn::every_word
