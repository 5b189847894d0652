// The asked result and its tie-breakers: the checks of the asked output against
// the question's words and units.
#include "ask_reader_internal.h"

namespace qn {

void decide_asked_result(Candidate& reading, std::optional<Proposal> proposal) {
    if (!proposal) return;
    reading.target = std::move(proposal->symbol);
    trace_target(reading, proposal->rule, std::move(proposal->chosen_by));
}

}  // namespace qn

namespace qn::reader {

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

// The unit the question asks its result in, unless it is the symbol of one of this
// capability's results: "h = 20200 km, circular, T?" asks for the period T, not in teslas.
std::optional<UnitReading> Reader::unit_asked_for_result_of_this() const {
    std::optional<UnitReading> u = unit_asked_for_result(tokens);
    if (!u || u->count != 1) return u;
    // (not one written after "in": "the roll time in s")
    for (size_t k = tokens.size(); k-- > 1;)
        if (tokens[k].raw == u->unit) {
            if (std::string_view(tokens[k - 1].lower) == "in") return u;
            break;
        }
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == u->unit) return std::nullopt;
    return u;
}

// An asked word that the result's meaning lacks names it beside w in the
// meaning of the same symbol and kind in another capability of the pack
// ("expansion ratio" for an "area ratio" eps: "expansion area ratio Ae/At").
bool Reader::named_elsewhere_with(const OutputSpec& o, const std::string& w) const {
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

// Results of one head noun that differ by what they are for ("speed for minimum
// drag", "speed for minimum power required", "best-range speed of a jet"): where
// the asked words name only what they share, a "for" phrase of the asking
// sentence that names one of them alone says which ("for best jet range, how fast
// to fly?"); one that names two leaves the question unread.
std::optional<Proposal> Reader::sibling_named_for() {
    if (!c.target || written_symbol()) return std::nullopt;
    const OutputSpec* target = nullptr;
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *c.target) target = &o;
    if (!target) return std::nullopt;
    std::optional<std::string> head = last_head_word_normalized(without_parentheses(target->meaning));
    if (!head) return std::nullopt;
    std::vector<const OutputSpec*> siblings;
    for (const OutputSpec& o : proc.outputs) {
        if (o.kind != target->kind || last_head_word_normalized(without_parentheses(o.meaning)) != head) continue;
        bool variant = false;  // ("V_stall_kt" goes with V_stall)
        for (const OutputSpec& b : proc.outputs) variant = variant || (&b != &o && o.symbol.starts_with(b.symbol + "_"));
        if (!variant) siblings.push_back(&o);
    }
    if (siblings.size() < 2) return std::nullopt;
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
        if (own_of(a)) return std::nullopt;
    auto [af, at] = asked_phrase_span(tokens);
    if (af >= at || at > tokens.size()) return std::nullopt;
    size_t from = af, to = at;
    while (from > 0 && !is_sentence_end(tokens[from - 1])) --from;
    while (to < tokens.size() && !is_sentence_end(tokens[to])) ++to;
    std::vector<size_t> found;
    for (size_t k = from; k < to; ++k) {
        if (std::string_view(tokens[k].lower) != "for" || (k >= af && k < at)) continue;
        // (an extreme after "for" says what the result is for: "for best range", "for
        // the minimum power"; "for a geometric altitude of 50 km" names no such thing)
        size_t first = k + 1;
        if (first < to && std::string_view(tokens[first].lower) == "the") ++first;
        if (first >= to || !is_degree_word(normalize_word(tokens[first].lower))) continue;
        for (size_t m = first + 1; m < to && m <= first + 3 && tokens[m].kind == TokenKind::Word &&
                                   !is_connector_word(tokens[m].lower);
             ++m)
            for (const std::string& piece : split_at(tokens[m].lower, '-'))
                if (std::optional<size_t> i = own_of(normalize_word(piece));
                    i && std::find(found.begin(), found.end(), *i) == found.end())
                    found.push_back(*i);
    }
    if (found.size() == 1) return Proposal{siblings[found[0]]->symbol, __func__};
    if (found.size() > 1)
        add_doubt(c,
                  doubt(DoubtKind::NamesBothResults, without_parentheses(siblings[found[0]]->meaning),
                        without_parentheses(siblings[found[1]]->meaning)),
                  __func__);
    return std::nullopt;
}

// "nozzle exit area ratio 2, reservoir 200 kPa, back pressure 150 kPa, Mach just
// before shock": the few words after the last comma that name one result of the
// capability whole ask for it, with a question mark or without.
std::optional<Proposal> Reader::closing_words_result() const {
    if (tokens.empty()) return std::nullopt;
    size_t end = tokens.size();
    if (std::string_view(tokens[end - 1].raw) == "." || std::string_view(tokens[end - 1].raw) == "?") --end;
    size_t from = end;
    while (from > 0 && tokens[from - 1].kind == TokenKind::Word) --from;
    if (from == 0 || from == end || end - from > 6 || std::string_view(tokens[from - 1].raw) != "," ||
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
        return Proposal{named, __func__};
    }
    return std::nullopt;
}

// the asked words are a name the capability is known by ("argument of perigee
// drift"): its primary result
std::optional<Proposal> Reader::primary_by_known_name() const {
    if (!c.target && !proc.primary.empty() && asks_by_known_name(proc, tokens)) {
        std::string chosen = proc.primary;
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
                    chosen = o.symbol;
                    if (o.kind == "number") break;  // (its own unit before the dimensioned one)
                }
            }
        }
        return Proposal{std::move(chosen), __func__};
    }
    return std::nullopt;
}

// A result asked in a unit of another quantity ("the groundspeed in knots" of a
// heading in degrees) is not the one asked, whatever its words.
// Where one other result is measured in that unit's quantity and the question
// writes the last word of its name ("flight time in hours" beside the range),
// that result is the one asked.
std::optional<Proposal> Reader::asked_in_unit_of_another() {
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
                label = label || tokens[m].kind == TokenKind::Number || std::string_view(tokens[m].raw) == "=";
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
            if (std::optional<std::string> other = result_of_asked_unit()) return Proposal{std::move(other), __func__};
            add_doubt(c, doubt(DoubtKind::AsksInOtherUnit, asked_in->unit, without_parentheses(o.meaning)), __func__);
            return std::nullopt;
        }
    return std::nullopt;
}

// An asked word that, of this capability, only an input has, while a result of a
// capability of the same topic has it ("the perigee drift": the perigee's rotation,
// not the node's drift of a capability that reads a perigee height), asks for that result.
// (only where the result's own word that takes its place is unsaid: "node")
bool Reader::input_word_of_kin_result() {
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
        for (auto held = modifier_words(o.meaning); const std::string& w : *held)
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
                            add_doubt(c, doubt(DoubtKind::AskedWordOfKin, w, kin.name), __func__);
                            return true;
                        }
                }
                break;
            }
        }
    }
    return false;
}

// A word of the asked phrase that makes a thing of the capability another case it
// does not model ("the angle of the reflected shock", "a swept wing") asks of that.
bool Reader::unmodelled_case_of_thing() {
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
        if (!lexicon::among<kOtherCases>(w) ||
            own->contains(w))
            continue;
        if (std::find(name.begin(), name.end(), next) == name.end()) continue;
        add_doubt(c, doubt(DoubtKind::AsksOfUnmodelledPair, tokens[k].lower, tokens[k + 1].lower), __func__);
        return true;
    }
    return false;
}

// An extreme asked ("the steepest climb angle") of a result that is none, of a
// capability named for the extreme of another quantity ("maximum rate of climb"),
// is not given where a kin capability is named for the asked one ("Steepest climb
// angle of a jet").
bool Reader::extreme_of_kin_capability() {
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
            add_doubt(c, doubt(DoubtKind::AsksOtherExtreme, *asked_extreme), __func__);
            return true;
        }
    }
    // ... nor where the question flies "for" or "at" the extreme a kin capability is
    // named for ("flying for max climb angle: ... what rate of climb") and this
    // capability's name, of another extreme, lacks its words.
    if (named_extreme) {
        WordSet own;
        add_all(own, content_words(proc.name));
        for (size_t k = 0; k + 1 < tokens.size(); ++k) {
            if (std::string_view(tokens[k].lower) != "for" && std::string_view(tokens[k].lower) != "at") continue;
            size_t m = k + 1;
            if (std::string_view(tokens[m].lower) == "the") ++m;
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
                    add_doubt(c, doubt(DoubtKind::FliesAtNamedExtreme, kin.name), __func__);
                    return true;
                }
            }
        }
    }
    return false;
}

// A result that holds where its meaning says ("speed at peak deceleration") is
// not the one asked where the question says otherwise ("its speed at that altitude").
bool Reader::result_at_another_moment() {
    if (size_t at = asked_phrase_span(tokens).second; at < tokens.size() && std::string_view(tokens[at].lower) == "at") {
        WordSet where;
        size_t k = at + 1;
        while (k < tokens.size() && (std::string_view(tokens[k].lower) == "that" || std::string_view(tokens[k].lower) == "this" || std::string_view(tokens[k].lower) == "the" ||
                                     std::string_view(tokens[k].lower) == "its" || std::string_view(tokens[k].lower) == "a" || std::string_view(tokens[k].lower) == "an"))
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
                add_doubt(c, doubt(DoubtKind::AsksElsewhere, meaning), __func__);
                return true;
            }
        }
    }
    return false;
}

// A number of the asked result's own name is no stated value ("how long does one
// full 360° circle take" of the time for a 360-degree turn).
bool Reader::number_of_own_name() {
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
    return false;
}

// A word before the result's name that the question does not write
// matters only when it tells the result from another quantity of the
// capability with the same name ("stagnation pressure ratio" beside a
// "static pressure ratio"); "the ideal one" of a single exhaust speed does not.
void Reader::unsaid_words_of_result() {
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
                    add_doubt(c, doubt(DoubtKind::ResultExtremeUnsaid, w), __func__);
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
                add_doubt(c, doubt(DoubtKind::ResultExtremeUnsaid, extreme), __func__);
                return;
            }
        return;
    }
}

// The asked result, proposed by the rules in their order (decide_asked_result
// sets it), and the checks of it. A rule that gives a doubt ends the rules: the
// rules after it are not asked.
void Reader::asked_output_checks() {
    decide_asked_result(c, Proposal{read_asked_output(proc, tokens, written_symbol()), "read_asked_output", take_traced_rule()});
    // (over the primary result that the opening words, a value's name, seemed to ask)
    if (c.target && *c.target == proc.primary) decide_asked_result(c, closing_words_result());
    size_t doubts = c.doubts.size();
    decide_asked_result(c, sibling_named_for());
    if (c.doubts.size() > doubts) return;
    decide_asked_result(c, primary_by_known_name());
    if (!c.target) {
        add_doubt(c, doubt(DoubtKind::NamesNoResult), __func__);
        return;
    }
    decide_asked_result(c, asked_in_unit_of_another());
    if (c.doubts.size() > doubts) return;
    if (input_word_of_kin_result()) return;
    if (unmodelled_case_of_thing()) return;
    if (extreme_of_kin_capability()) return;
    if (result_at_another_moment()) return;
    if (number_of_own_name()) return;
    unsaid_words_of_result();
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

// "How much height does a glider lose": the noun after "how much" or "how many"
// names an input of the procedure and none of its results, so the question asks
// for what the capability is given. That input's symbol; none otherwise.
std::optional<std::string> how_much_names_input(const Procedure& procedure, const std::vector<Token>& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "how" || (std::string_view(tokens[i + 1].lower) != "much" && std::string_view(tokens[i + 1].lower) != "many")) continue;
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

// The question asks for an input the capability is given, not a result ("how
// much height does a glider lose", "what pressure altitude does that correspond
// to?" of a density altitude): no asked result, and the doubt that says so.
bool asks_for_a_given_input(const Procedure& procedure, const std::vector<Token>& question,
                            const std::vector<Token>& tokens, Candidate& c) {
    std::optional<std::string> given = how_much_names_input(procedure, question);
    // (asked by a request verb: a question that opens with a value's name asks nothing by it)
    if (size_t v = find_request_clause(tokens).first;
        !given && c.target && v < tokens.size() && is_request_verb(tokens[v].lower))
        given = asked_names_input(procedure, tokens);
    if (given) {
        decide_asked_result(c, Proposal{std::nullopt, __func__});
        add_doubt(c, doubt(DoubtKind::AsksGivenInput, *given), __func__);
        return true;
    }
    return false;
}

}  // namespace qn::reader

namespace qn {

// The result named after the values, when the words before them name none;
// never a phrase that holds the words of an input the question gives.
// (the phrase and its words are the question's, found once for all its readings)
Candidate result_named_after_values(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                                    const std::vector<Token>& question, bool names, bool requested, Candidate c) {
    struct Trailing {
        KeptTokens question;  // the question it was found for, whole
        std::optional<std::vector<Token>> phrase;
        std::vector<std::string> asked;
    };
    thread_local Trailing memo[2];
    Trailing& m = memo[names ? 1 : 0];
    if (question.empty() || !m.question.holds(question, true)) {
        m.question.keep(question);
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
    for (const Doubt& d : c.doubts)
        if (unmentioned_doubt(d) && std::find(t.doubts.begin(), t.doubts.end(), d) == t.doubts.end())
            t.doubts.push_back(d);
    trace_doubts(t, __func__);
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
        if (only_values) return c;
        trace_target(t, __func__);
        return t;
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
    trace_target(t, __func__);
    return t;
}

// The asked phrase, read whole, must fit the result a complete reading gives:
// the result the closing words of the question name ("..., what is the exit
// Mach number?") becomes its asked result; a misfit is a doubt.
void settle_asked_results(const Pack& pack, std::vector<Candidate>& readings, const std::vector<Token>& tokens) {
    for (Candidate& r : readings)
        if (r.complete()) {
            std::optional<Doubt> misfit;
            if (std::optional<std::string> asked = closing_question_result(pack, r, tokens, &misfit))
                decide_asked_result(r, Proposal{std::move(asked), "closing_question_result"});
            if (misfit) add_doubt(r, std::move(*misfit), "closing_question_result");
            if (std::optional<Doubt> why = asked_words_misfit(pack, r, readings, tokens))
                add_doubt(r, *why, "asked_words_misfit");
        }
}

}  // namespace qn
