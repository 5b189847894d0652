// The asked output by the words a question asks with: the results those words
// name, then the rules that tell the tied ones apart, in their order.
#include "ask_reader_internal.h"

namespace qn::reader {

namespace {

// A plain number whose symbol extends a dimensioned result's ("T_min" beside
// "T"): that result in other units.
bool in_other_units(const std::vector<OutputSpec>& outs, size_t i, size_t j) {
    return j != i && outs[i].symbol.starts_with(outs[j].symbol + "_") && outs[i].kind == "number" &&
           outs[j].kind != "number";
}

// The result a rule decided, the rule noted in the reader's trace (ask_trace.h).
std::optional<std::string> noted(std::optional<std::string> result, const char* rule) {
    if (result) trace_rule(rule, "asked_output_by_words_of");
    return result;
}

// One reading of the asked words: the results still tied, and what the rules
// that tell them apart read of the question. Each rule returns the result it
// decides, or narrows `tied` and returns none.
struct AskedByWords {
    const Procedure& procedure;
    const std::vector<Token>& tokens;
    const std::vector<std::string>& asked;
    const std::vector<OutputSpec>& outs;
    std::optional<std::string> head{};     // the last asked word of more than one letter
    std::optional<std::string> primary{};  // the capability's primary result, when it is one of outs
    std::optional<bool> names_memo{};
    std::vector<size_t> tied{};  // the results of the best score, narrowed by the rules
    WordSet question{};          // the question's words, not the units of its values
    WordSet clause{};            // the words of the request clause that may name a result

    bool names_capability() {
        if (!names_memo) names_memo = head.has_value() && asked_names_capability(procedure, asked);
        return *names_memo;
    }

    std::vector<size_t> results_named_by_head() const;
    void more_asked_words_elsewhere(std::vector<size_t>& candidates) const;
    bool score_by_asked_words(const std::vector<size_t>& candidates);
    std::optional<std::string> every_asked_word_as_written();
    std::optional<std::string> static_is_no_stagnation();
    std::optional<std::string> side_of_the_wave();
    std::optional<std::string> tell_tied_apart();
    void read_question_words();
    std::optional<std::string> unit_variant_named() const;
    std::optional<std::string> primary_or_own_units();
    std::optional<std::string> not_in_another_unit();
    std::optional<std::string> named_by_as_form() const;
    std::optional<std::string> named_by_event_verb() const;
    // Some tied result's words lack the word: it tells them apart.
    bool tells_tied_apart(const std::string& w) const {
        for (size_t j : tied)
            if (!output_word_set(outs[j])->contains(w)) return true;
        return false;
    }
    std::optional<std::string> primary_of_one_shared_word() const;
    std::optional<std::string> own_name_written() const;
    std::optional<std::string> primary_of_whole_name() const;
    void read_clause_words();
    std::optional<std::string> not_opposite_nor_unwritten();
    std::optional<std::string> told_apart_by_own_words() const;
    std::optional<std::string> most_clause_words() const;
    std::optional<std::string> asked_word_in_own_name() const;
    std::optional<std::string> primary_when_capability_named();
    std::optional<std::string> one_quantity_of_tied() const;
    std::optional<std::string> primary_when_capability_asked();
    std::optional<std::string> most_words_of_request() const;
};

// The results whose name's last word is the head word (or says the same
// quantity) or whose symbol has it as a piece ("exit Mach number": every Mach number).
// The noun and the word before it of a name that ends in a participle ("fuel
// weight burned": fuel, weight), normalised; none for another name. Found once
// per name.
std::shared_ptr<const std::optional<std::pair<std::string, std::string>>> participle_head(const std::string& meaning) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const std::optional<std::pair<std::string, std::string>>>,
                              TextHash, std::equal_to<>>
        seen;
    std::shared_ptr<const std::optional<std::pair<std::string, std::string>>> held =
        remembered(seen, lock, meaning, [&] {
            std::optional<std::pair<std::string, std::string>> out;
            const std::vector<Token>& t = model_text_tokens(meaning);
            std::vector<std::string> words = read_noun_phrase(t, 0, t.size()).head;
            const size_t n = words.size();
            if (n >= 3 && words[n - 1].size() > 4 && words[n - 1].ends_with("ed"))
                out.emplace(normalize_word(words[n - 3]), normalize_word(words[n - 2]));
            return std::make_shared<const std::optional<std::pair<std::string, std::string>>>(std::move(out));
        });
    return held;
}

std::vector<size_t> AskedByWords::results_named_by_head() const {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < outs.size(); ++i) {
        std::optional<std::string> last = last_head_word_normalized(outs[i].meaning);
        bool names = last && (*last == *head || same_quantity_words(*last, *head));
        // (a name that ends in a participle, "fuel weight burned", is named by its noun
        // with the word before it: "cruise fuel weight")
        if (!names && last && asked.size() >= 2 && asked[asked.size() - 1] == *head &&
            outs[i].meaning.find("ed") != std::string::npos) {
            const auto held = participle_head(outs[i].meaning);  // (held while it is read)
            const std::optional<std::pair<std::string, std::string>>& p = *held;
            names = p && p->second == *head && p->first == asked[asked.size() - 2];
        }
        if (!names)
            for (const std::string& piece : split_at(text_lower(outs[i].symbol), '_'))
                if (normalize_word(piece) == *head) names = true;
        if (names) candidates.push_back(i);
    }
    return candidates;
}

// Rule: another result with more of the asked words is asked ("fuel weight" is
// the "fuel weight burned", not the "weight at the end of cruise").
void AskedByWords::more_asked_words_elsewhere(std::vector<size_t>& candidates) const {
    if (candidates.empty() || asked.size() < 2) return;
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

// Rule: the results that have the head word, scored by the asked words they
// have, a word that names a quantity counting twice; the best tie. "Static
// temperature ratio" is a temperature ratio before a static one. False when none has it.
bool AskedByWords::score_by_asked_words(const std::vector<size_t>& candidates) {
    bool scored = false;
    size_t best = 0;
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
    return scored;
}

// Rule: of results of different quantities, the one with every asked word as
// written before one with a word of its group only ("exit Mach number": the
// exit's, not the one "after the shock").
std::optional<std::string> AskedByWords::every_asked_word_as_written() {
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
    return std::nullopt;
}

// Rule: a "static" value asked is none of the stagnation ones ("the static
// pressure ratio" beside the pressure ratio and the stagnation pressure ratio).
std::optional<std::string> AskedByWords::static_is_no_stagnation() {
    std::vector<size_t> kept;
    for (size_t i : tied) {
        std::shared_ptr<const WordSet> ws = output_word_set(outs[i]);
        if (ws->contains("static") || !in_group_of(*ws, "stagnation")) kept.push_back(i);
    }
    if (!kept.empty()) tied = std::move(kept);
    if (tied.size() == 1) return outs[tied[0]].symbol;
    return std::nullopt;
}

// Rule: the side of the wave the asking clause names ("the Mach number after the
// oblique shock"): the results on that side, not those on the other.
std::optional<std::string> AskedByWords::side_of_the_wave() {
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
    return std::nullopt;
}

// The question's words of three letters or more, not the units of its values.
void AskedByWords::read_question_words() {
    std::vector<bool> units = unit_or_symbol_signs(tokens);
    std::vector<Token> worded;
    // (nor a while said in a remark: "I've been staring at this for an hour")
    for (size_t i = 0; i < tokens.size(); ++i)
        if (!units[i] && !duration_said(tokens, i)) worded.push_back(tokens[i]);
    for (const std::string& w : token_words(worded))
        if (code_point_count(w) >= 3) question.insert(normalize_word(w));
}

// Rule: a variant in the units the question names ("altitude in feet").
std::optional<std::string> AskedByWords::unit_variant_named() const {
    std::vector<size_t> named;
    for (size_t i : tied)
        for (size_t j : tied) {
            // a plain number beside a dimensioned result: that result in other units
            if (!in_other_units(outs, i, j)) continue;
            bool says = false;
            for (const std::string& w : variant_words(procedure, outs[i], outs[j]))
                says = says || question.contains(w);
            if (says) named.push_back(i);
            break;
        }
    if (named.size() == 1) return outs[named[0]].symbol;
    return std::nullopt;
}

// Rule: no unit telling a result from its variant in other units, the
// capability's primary result where it is one of them ("RAAN drift" in degrees
// per day), else the result in its own units ("stall speed TAS" is no stall speed in knots).
std::optional<std::string> AskedByWords::primary_or_own_units() {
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
    return std::nullopt;
}

// Rule: not a plain number in a unit of its own other than the asked one
// ("peak deceleration in g" asked "in m/s^2").
std::optional<std::string> AskedByWords::not_in_another_unit() {
    std::optional<Quantity> unit = asked_unit(tokens);
    if (!unit) return std::nullopt;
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
    return std::nullopt;
}

// Rule: the one that the form the result is asked "as" names, by a word the
// others lack ("which pressure altitude is that, as a geopotential height?").
std::optional<std::string> AskedByWords::named_by_as_form() const {
    WordSet as_words;
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        if (std::string_view(tokens[k].lower) != "as") continue;
        for (size_t m = k + 1; m < tokens.size() && m < k + 6 && tokens[m].kind == TokenKind::Word; ++m)
            if (!is_stop_word(normalize_word(tokens[m].lower)))
                for (const std::string& w : collect_split_words(tokens[m].lower)) as_words.insert(w);
    }
    std::vector<size_t> naming;
    for (size_t i : tied) {
        bool names = false;
        for (const std::string& w : as_words) {
            if (!output_word_set(outs[i])->contains(w)) continue;
            names = names || tells_tied_apart(w);
        }
        if (names) naming.push_back(i);
    }
    if (naming.size() == 1) return outs[naming[0]].symbol;
    return std::nullopt;
}

// Rule: the one whose name has the event that the verb after the asked phrase
// names ("at what height does the motor burn out": the burnout height).
std::optional<std::string> AskedByWords::named_by_event_verb() const {
    size_t e = find_request_clause(tokens).second;
    size_t v = asked_phrase_span(tokens).second;
    // (or the verb "to be": "what height is the rocket at when its motor burns out")
    // ("what would its thrust coefficient be in vacuum")
    bool be = v < tokens.size() && lexicon::among<lexicon::kFormsOfBe>(tokens[v].lower);
    if (v >= e || v >= tokens.size() || !(is_auxiliary_verb(tokens[v].lower) || be)) v = e;
    WordSet said;
    for (size_t k = v + 1; k < e && k < tokens.size(); ++k) {
        // (what a clause after a comma assumes names no event: "what would the total air
        // temperature be, assuming full ram recovery?")
        if (std::string_view(tokens[k].raw) == "," || std::string_view(tokens[k].raw) == ";") break;
        if (tokens[k].kind != TokenKind::Word) continue;
        std::string w = tokens[k].lower;
        // ("burn out", "burns out" as the one word "burnout")
        if (k + 1 < e && std::string_view(tokens[k + 1].lower) == "out" &&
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
            names = names || tells_tied_apart(w);
        }
        // (not one that lacks an asked word another has: "what total air temperature would a
        // probe with full ram recovery read" asks the total temperature, not the ram rise)
        for (const std::string& a : asked)
            for (size_t j : tied)
                if (names && j != i && output_word_set(outs[j])->contains(a) && !output_word_set(outs[i])->contains(a))
                    names = false;
        if (names) naming.push_back(i);
    }
    if (naming.size() == 1) return outs[naming[0]].symbol;
    return std::nullopt;
}

// Rule: the asked phrase being one word that they all have, the capability's
// primary result ("Apogee, no drag?" is the apogee height, not the time to it,
// whatever the values' words say: "500 kg at lift-off").
// (the word being one of the primary's name and only of what the others are of)
std::optional<std::string> AskedByWords::primary_of_one_shared_word() const {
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
    return std::nullopt;
}

// Rule: the output whose own name the question writes ("geopotential height"
// beside the difference between two heights).
std::optional<std::string> AskedByWords::own_name_written() const {
    std::optional<size_t> own;
    size_t owns = 0;
    for (size_t i : tied) {
        bool variant = false;  // "T_min" beside "T" is T in other units
        for (size_t j : tied)
            variant = variant || in_other_units(outs, i, j);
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
    return std::nullopt;
}

// Rule: the primary result when the question writes the capability's whole
// name ("the delta-v of a bi-elliptic transfer between circular orbits").
std::optional<std::string> AskedByWords::primary_of_whole_name() const {
    if (primary) {
        std::vector<std::string> name = content_words(procedure.name);
        bool whole = name.size() >= 2;
        for (const std::string& w : name) whole = whole && question.contains(w);
        if (whole)
            for (size_t i : tied)
                if (outs[i].symbol == *primary) return primary;
    }
    return std::nullopt;
}

// The other words of the request clause, which may single one out ("total"
// temperature); not a unit, a symbol given a value, a counted thing or the name
// a value is written after.
void AskedByWords::read_clause_words() {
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
    for (size_t i = v; i < e && i < tokens.size(); ++i)
        // (not a symbol given a value: "h" of "h 3 km" is no piece of the result's symbol E_h)
        if (tokens[i].kind == TokenKind::Word && !units[i] &&
            !(code_point_count(tokens[i].lower) == 1 && i + 1 < tokens.size() &&
              (tokens[i + 1].kind == TokenKind::Number || std::string_view(tokens[i + 1].raw) == "=")) &&
            !counted_thing(tokens, i) && !(i > 0 && tokens[i - 1].kind == TokenKind::List) &&  // ("[290, 340] s")
            !names_value(i))
            add_all(clause, content_words(tokens[i].lower));
}

// Rule: a result on the other side of what the clause places ("the Mach number
// behind the shock" is no upstream Mach number) is none of them; nor is one that
// names what the question does not ("of the Hohmann transfer" beside the
// bi-elliptic one's own total).
std::optional<std::string> AskedByWords::not_opposite_nor_unwritten() {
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
    std::vector<size_t> kept;
    // (a result "just before" or "just after" the shock is on one side of it)
    auto sided = [&](size_t i) {
        WordSet ws = *output_word_set(outs[i]);
        for (const Token& t : model_text_tokens(outs[i].meaning)) {
            if (std::string_view(t.lower) == "before") ws.insert("upstream");
            if (std::string_view(t.lower) == "after") ws.insert("downstream");
        }
        return ws;
    };
    for (size_t i : tied)
        if (!says_the_opposite(sided(i), clause) && !names_unwritten(i)) kept.push_back(i);
    if (kept.size() == 1) return outs[kept[0]].symbol;
    if (!kept.empty()) tied = std::move(kept);
    return std::nullopt;
}

// Rule: the words that tell the tied results apart decide: the one result whose
// own such word the question writes ("the Hohmann transfer's delta-v"), else the
// one result that has no such word beside results whose such words the question
// does not write ("total delta-v" beside the "total delta-v of the Hohmann
// transfer"). Words of the capability's name ("transfer", "orbit") tell nothing;
// a word of an input's name written outside the asked phrase is a stated value's
// ("a burnout mass of 300 kg" says nothing of the burnout height).
// (a result in other units goes with the result it extends)
std::optional<std::string> AskedByWords::told_apart_by_own_words() const {
    auto variant_of = [&](size_t i, size_t j) { return in_other_units(outs, i, j); };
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
    // (nor the words of what the question assumes: "assuming full ram recovery" asks
    // no ram rise)
    WordSet assumed;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (std::string_view(tokens[k].lower) != "assuming" && std::string_view(tokens[k].lower) != "assume") continue;
        for (size_t a = k + 1; a < tokens.size() && tokens[a].kind == TokenKind::Word; ++a)
            assumed.insert(normalize_word(tokens[a].lower));
    }
    // (or a word of its group: "TAS" says "true")
    auto said = [&](const std::string& w) {
        bool asked_here = requested.contains(w) || in_group_of(requested, w);
        if (assumed.contains(w) && !asked_here) return false;
        return (question.contains(w) || in_group_of(question, w)) &&
               (!(of_inputs.contains(w) || in_group_of(of_inputs, w)) || asked_here) &&
               (!labels.contains(w) || asked_here);
    };
    // (and a word of the asked phrase itself, even of the capability's name, that tells
    // another apart: "Ram rise question: ... what total air temperature would the probe
    // read?" leaves the rule undecided rather than answer the ram rise)
    std::vector<size_t> marked, plain, asked_for;
    for (size_t i : tied) {
        bool variant = false;
        for (size_t j : tied) variant = variant || variant_of(i, j);
        if (variant) continue;
        bool tells = false, says = false, asked_here = false;
        for (const std::string& w : content_words(outs[i].meaning)) {
            if (code_point_count(w) < 3) continue;
            bool shared = false;
            for (size_t j : tied)
                shared = shared || (j != i && !variant_of(j, i) && output_word_set(outs[j])->contains(w));
            if (shared) continue;
            asked_here = asked_here || requested.contains(w) || in_group_of(requested, w);
            if (of_name.contains(w)) continue;
            tells = true;
            says = says || said(w);
        }
        if (says) marked.push_back(i);
        if (!tells) plain.push_back(i);
        if (asked_here) asked_for.push_back(i);
    }
    if (marked.size() == 1 && asked_for.size() == 1 && asked_for[0] != marked[0]) return std::nullopt;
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
    return std::nullopt;
}

// Rule: the one result with the most words of the request clause ("what is the
// total temperature": the one with "total").
std::optional<std::string> AskedByWords::most_clause_words() const {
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
    return std::nullopt;
}

// Rule: the output whose name, not what it is "of" or "to", has the asked word
// ("apogee height" beside the "time from lift-off to apogee").
std::optional<std::string> AskedByWords::asked_word_in_own_name() const {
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
    return std::nullopt;
}

// Rule: the primary result when the asked words name the capability itself
// ("takeoff ground roll").
std::optional<std::string> AskedByWords::primary_when_capability_named() {
    if (primary && names_capability())
        for (size_t i : tied)
            if (outs[i].symbol == *primary) return primary;
    return std::nullopt;
}

// The rules that tell tied results apart, in their order; none when none decides.
std::optional<std::string> AskedByWords::tell_tied_apart() {
    read_question_words();
    if (std::optional<std::string> s = noted(unit_variant_named(), "unit_variant_named")) return s;
    if (std::optional<std::string> s = noted(primary_or_own_units(), "primary_or_own_units")) return s;
    if (std::optional<std::string> s = noted(not_in_another_unit(), "not_in_another_unit")) return s;
    // ... of a weight and a mass alike named ("fuel weight burned", "fuel mass
    // burned"), the one the question's values are written as ("80 kN")
    if (std::optional<size_t> as_written = weight_or_mass_as_written(procedure, tokens, tied, asked))
        return noted(outs[*as_written].symbol, "weight_or_mass_as_written");
    if (std::optional<std::string> s = noted(named_by_as_form(), "named_by_as_form")) return s;
    if (std::optional<std::string> s = noted(named_by_event_verb(), "named_by_event_verb")) return s;
    if (std::optional<std::string> s = noted(primary_of_one_shared_word(), "primary_of_one_shared_word")) return s;
    if (std::optional<std::string> s = noted(own_name_written(), "own_name_written")) return s;
    if (std::optional<std::string> s = noted(primary_of_whole_name(), "primary_of_whole_name")) return s;
    read_clause_words();
    if (std::optional<std::string> s = noted(not_opposite_nor_unwritten(), "not_opposite_nor_unwritten")) return s;
    if (std::optional<std::string> s = noted(told_apart_by_own_words(), "told_apart_by_own_words")) return s;
    if (std::optional<std::string> s = noted(most_clause_words(), "most_clause_words")) return s;
    if (std::optional<std::string> s = noted(asked_word_in_own_name(), "asked_word_in_own_name")) return s;
    return noted(primary_when_capability_named(), "primary_when_capability_named");
}

// Rule (scored, undecided above): the result that stands for the one quantity the
// tied results are one of ("stall speed": V_stall before V_stall_kt, the same in knots).
std::optional<std::string> AskedByWords::one_quantity_of_tied() const {
    WordSet words;
    for (const std::string& w : token_words(tokens)) words.insert(normalize_word(w));
    std::optional<size_t> one = one_quantity(procedure, tied, words, asked);
    return one ? std::optional<std::string>(outs[*one].symbol) : std::nullopt;
}

// Rule (no result has the head word): the capability's primary result, or its
// only result, when the head word is its name's or the asked words name it
// ("Tsiolkovsky?").
std::optional<std::string> AskedByWords::primary_when_capability_asked() {
    std::optional<std::string> name_head = last_head_word_normalized(procedure.name);
    if ((!name_head || *name_head != *head) && !names_capability()) return std::nullopt;
    for (const OutputSpec& o : outs)
        if (o.symbol == procedure.primary) return o.symbol;
    if (outs.size() == 1) return outs[0].symbol;
    return std::nullopt;
}

// Rule (no asked word of more than one letter): the result with the most words
// of the request clause, when only one has that many.
std::optional<std::string> AskedByWords::most_words_of_request() const {
    auto [v, e] = find_request_clause(tokens);
    WordSet request;
    for (size_t i = v; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[i].lower));
        if (!is_stop_word(w) && !is_list_noun(w)) request.insert(std::move(w));
    }
    if (outs.empty()) return std::nullopt;
    std::vector<std::pair<size_t, size_t>> counts;  // (count, output)
    for (size_t i = 0; i < outs.size(); ++i) {
        WordSet ws;
        add_all(ws, content_words(outs[i].meaning));
        ws.insert(normalize_word(text_lower(outs[i].symbol)));
        counts.emplace_back(count_shared_words(ws, request), i);
    }
    if (counts.size() == 1) return counts[0].first > 0 ? std::optional<std::string>(outs[0].symbol) : std::nullopt;
    std::stable_sort(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.first > b.first; });
    if (counts[0].first > 0 && counts[0].first > counts[1].first) return outs[counts[0].second].symbol;
    return std::nullopt;
}

}  // namespace

// The result the asked words name: the results whose name or symbol has the head
// word, else those with more of the asked words, scored and told apart by the
// rules above in their order. Example: "what is the exit Mach number?"
std::optional<std::string> asked_output_by_words_of(const Procedure& procedure, const std::vector<Token>& tokens,
                                                    const std::vector<std::string>& asked) {
    AskedByWords r{procedure, tokens, asked, procedure.outputs};
    for (const std::string& w : asked)
        if (code_point_count(w) > 1) r.head = w;
    for (const OutputSpec& o : r.outs)
        if (o.symbol == procedure.primary) r.primary = o.symbol;
    if (!r.head) return noted(r.most_words_of_request(), "most_words_of_request");
    std::vector<size_t> candidates = r.results_named_by_head();
    r.more_asked_words_elsewhere(candidates);
    if (candidates.empty())
        for (size_t i = 0; i < r.outs.size(); ++i) candidates.push_back(i);
    bool scored = r.score_by_asked_words(candidates);
    if (scored && r.tied.size() > 1)
        if (std::optional<std::string> s = noted(r.every_asked_word_as_written(), "every_asked_word_as_written"))
            return s;
    if (scored && r.tied.size() > 1 && std::find(asked.begin(), asked.end(), "static") != asked.end())
        if (std::optional<std::string> s = noted(r.static_is_no_stagnation(), "static_is_no_stagnation")) return s;
    if (scored && r.tied.size() > 1)
        if (std::optional<std::string> s = noted(r.side_of_the_wave(), "side_of_the_wave")) return s;
    if (scored && r.tied.size() > 1)
        if (std::optional<std::string> s = r.tell_tied_apart()) return s;
    // (one result of the best score: the scores chose it)
    if (scored)
        return noted(r.one_quantity_of_tied(), r.tied.size() == 1 ? "score_by_asked_words" : "one_quantity_of_tied");
    return noted(r.primary_when_capability_asked(), "primary_when_capability_asked");
}

}  // namespace qn::reader
