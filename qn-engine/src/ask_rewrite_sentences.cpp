// Sentences of a question rewritten before it is read: an aside that says
// nothing of the flight ("Please.", "I am studying for an exam.") is left out,
// and a statement written after the question ("What is the downstream Mach?
// One engine has failed.") is read before it, as the context it is.
#include "ask_reader_internal.h"

namespace qn {

namespace {

constexpr std::string_view kQuestionWords[] = {"how", "what", "whats", "which", "when", "where",
                                               "why", "who", "whose"};

// A full stop, a question mark or an exclamation mark ("W 60 kN; S 25 m²": one sentence).
bool full_stop(const Token& t) {
    return t.kind == TokenKind::Symbol && (std::string_view(t.raw) == "." || std::string_view(t.raw) == "?" || std::string_view(t.raw) == "!");
}

// The sentences of the tokens: [from, to) each, its closing marks included, and the
// bracket a sentence closes ("(It's for a wind tunnel model.)").
std::vector<std::pair<size_t, size_t>> sentences(const std::vector<Token>& tokens) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t from = 0;
    for (size_t k = 0; k < tokens.size(); ++k)
        if (full_stop(tokens[k]) && (k + 1 == tokens.size() || !full_stop(tokens[k + 1]))) {
            if (k + 1 < tokens.size() && std::string_view(tokens[k + 1].raw) == ")") ++k;
            out.emplace_back(from, k + 1);
            from = k + 1;
        }
    if (from < tokens.size()) out.emplace_back(from, tokens.size());
    return out;
}

bool asks(const std::vector<Token>& tokens, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
        if (std::string_view(tokens[k].raw) == "?" || (tokens[k].kind == TokenKind::Word && is_request_verb(tokens[k].lower)))
            return true;
    return false;
}

// A finite verb of being, having or an auxiliary: "(one engine has failed)".
bool statement_verb(std::string_view w) {
    return lexicon::finite_be(w) || w == "has" || w == "have" || w == "had" || lexicon::among<lexicon::kAuxiliaryVerbs>(w);
}

// A remark beside the question: a sentence that says something of someone or
// something ("I'm a new student, so sorry if this is basic.", "It's for a wind
// tunnel model.", "prof says use K-T."), what is assumed ("Assume thrust scales with
// density."), or a remark in brackets; where a request names what it asks ("speed
// for max RC", "TAS please.") or corrects it ("actually I mean ...").
bool remark_beside_the_question(const std::vector<Token>& tokens, size_t from, size_t to) {
    static constexpr std::string_view kStating[] = {"assume", "assuming", "suppose", "consider", "imagine", "note", "ignore", "neglect", "use"};
    // (what someone says or thinks: "prof says use K-T, fwiw.")
    static constexpr std::string_view kReporting[] = {"says", "said", "told", "tells", "thinks", "thought", "reckons", "suggests", "suggested"};
    size_t end = to;
    while (end > from && tokens[end - 1].kind == TokenKind::Symbol && std::string_view(tokens[end - 1].raw) != ")") --end;
    if (end > from + 1 && std::string_view(tokens[from].raw) == "(" && std::string_view(tokens[end - 1].raw) == ")") return true;
    bool said = from < to && tokens[from].kind == TokenKind::Word && lexicon::among<kStating>(tokens[from].lower);
    for (size_t k = from; k < to; ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(tokens[k].lower);
        if (w == "please" || w == "pls" || w == "plz") return false;
        if ((w == "mean" || w == "meant") && k > from && std::string_view(tokens[k - 1].lower) == "i") return false;
        said = said || statement_verb(w) || lexicon::among<lexicon::kPersonWords>(w) || lexicon::among<kReporting>(w);
    }
    return said;
}

// Every capability's own words (procedure_words), once per pack.
const WordSet& capability_words(const Pack& pack) {
    static std::mutex lock;
    static std::unordered_map<const Pack*, WordSet> seen;
    std::lock_guard<std::mutex> hold(lock);
    auto [it, fresh] = seen.try_emplace(&pack);
    if (fresh)
        for (const Procedure& p : pack.procedures) {
            // (held by name: a range over the set of a temporary pointer outlives it)
            const std::shared_ptr<const WordSet> words = procedure_words(p, true);
            for (const std::string& w : *words) it->second.insert(w);
        }
    return it->second;
}

// A word that may change what a question means: of the lexicon's classes of
// change, sign, gain, loss, the state of an engine or of the airframe, a whole or
// a count of engines ("(for both)"), a negation, or a qualifier that makes a value
// another quantity ("(wetted)", "(psig)").
bool meaning_word(std::string_view w) {
    using lexicon::among;
    auto counts = [&] {
        for (const auto& [word, n] : lexicon::kEngineCountWords)
            if (word == w) return true;
        return w == "each" || w == "every" || w == "apiece" || w == "all" || w == "per" ||
               lexicon::number_word(w, 0, 19).has_value();
    };
    // (or a state of the airframe a value may be told of: "(clean)", "(flaps 20)")
    auto state = [&] {
        static constexpr std::string_view kAirframeStates[] = {"clean", "flapped", "retracted", "extended", "deployed"};
        return among<kAirframeStates>(w) || among<lexicon::kDeviceWords>(w);
    };
    return among<lexicon::kChangeWords>(w) || among<lexicon::kSignWords>(w) || among<lexicon::kGainWords>(w) ||
           among<lexicon::kLossVerbs>(w) || among<lexicon::kEngineStateWords>(w) || among<lexicon::kWholeWords>(w) ||
           is_negation_word(w) || counts() || state() || among<lexicon::kOtherQuantityQualifiers>(w);
}

// The sentence says nothing of the flight: no number, no list, no symbol but
// its marks, no word of a capability (its name, inputs, results, assumptions,
// keywords), no symbol or unit, and none that changes a meaning.
bool aside(const Pack& pack, const QuestionIndex& index, const std::vector<Token>& tokens, size_t from, size_t to) {
    if (asks(tokens, from, to)) return false;
    const WordSet& known = capability_words(pack);
    bool words = false;
    for (size_t k = from; k < to; ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Symbol && (full_stop(t) || std::string_view(t.raw) == "," || std::string_view(t.raw) == "'"))
            continue;
        if (t.kind != TokenKind::Word) return false;
        if (lexicon::among<kQuestionWords>(without_apostrophes(t.lower))) return false;
        // (a symbol or a unit: "Γ(γ)", "km please")
        // (not the pronoun "I" or the article "A", which are written as a symbol is)
        if (!is_stop_word(t.lower) && (written_as_symbol(t) || greek_name(t.lower) ||
                                       (std::string_view(t.lower) != "am" && unit_alone(tokens, k, k + 1))))
            return false;
        for (const std::string& piece : split_at(without_apostrophes(t.lower), '-')) {
            std::string w = normalize_word(piece);
            // (a negation of nothing the flight knows changes nothing: "(just curious, no rush)")
            if (is_negation_word(piece)) {
                bool of_flight = false;
                for (size_t n = k + 1; n < to && n <= k + 2; ++n)
                    of_flight = of_flight || tokens[n].kind == TokenKind::Number || tokens[n].kind == TokenKind::List ||
                                (tokens[n].kind == TokenKind::Word && (meaning_word(tokens[n].lower) ||
                                                                       known.contains(normalize_word(tokens[n].lower))));
                if (of_flight || k + 1 >= to) return false;
                continue;
            }
            if (meaning_word(piece) || meaning_word(w)) return false;
            if (is_stop_word(w) || is_stop_word(piece)) continue;
            if (index.input_symbols.contains(piece) || known.contains(w) || kin_phrase_word(w)) return false;
        }
        words = true;
    }
    return words;
}


}  // namespace

void asides_left_out(const Pack& pack, const QuestionIndex& index, std::vector<Token>& tokens) {
    // a remark in brackets: "(please)", "(I am studying for an exam)"
    for (size_t open = 0; open < tokens.size(); ++open) {
        if (std::string_view(tokens[open].raw) != "(") continue;
        size_t close = open + 1;
        while (close < tokens.size() && close < open + 16 && std::string_view(tokens[close].raw) != ")" && std::string_view(tokens[close].raw) != "(") ++close;
        if (close >= tokens.size() || std::string_view(tokens[close].raw) != ")" || close == open + 1) continue;
        if (!aside(pack, index, tokens, open + 1, close)) continue;
        bool space = tokens[open].space_before;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(open),
                     tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
        if (open < tokens.size()) tokens[open].space_before = tokens[open].space_before && (space || open == 0);
        --open;
    }
    std::vector<std::pair<size_t, size_t>> all = sentences(tokens);
    if (all.size() < 2) return;
    std::vector<Token> kept;
    for (size_t s = 0; s < all.size(); ++s) {
        auto [from, to] = all[s];
        // (an abbreviation's stop is no sentence's end: "Textbook ex. 5.3: ..."; one before a
        // bracket is: "I am studying for an exam. (standard atmosphere).")
        bool ends = s + 1 == all.size() || tokens[all[s + 1].first].kind == TokenKind::Word ||
                    std::string_view(tokens[all[s + 1].first].raw) == "(";
        if (!ends || !aside(pack, index, tokens, from, to))
            kept.insert(kept.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from),
                        tokens.begin() + static_cast<std::ptrdiff_t>(to));
    }
    if (kept.empty() || kept.size() == tokens.size()) return;
    kept.front().space_before = false;
    tokens = std::move(kept);
}

void statements_before_the_question(std::vector<Token>& tokens) {
    // a statement in brackets, "(one engine has failed)", is a sentence of its own
    for (size_t open = 0; open < tokens.size(); ++open) {
        if (std::string_view(tokens[open].raw) != "(") continue;
        size_t close = open + 1;
        bool verb = false, words_only = true;
        for (; close < tokens.size() && close < open + 16 && std::string_view(tokens[close].raw) != ")"; ++close) {
            const Token& t = tokens[close];
            words_only = words_only && t.kind == TokenKind::Word;
            verb = verb || statement_verb(t.lower);
        }
        if (close >= tokens.size() || std::string_view(tokens[close].raw) != ")" || !verb || !words_only || close < open + 3) continue;
        std::vector<Token> remark(tokens.begin() + static_cast<std::ptrdiff_t>(open + 1),
                                  tokens.begin() + static_cast<std::ptrdiff_t>(close));
        Token stop = tokens[close];
        stop.raw.assign(1, '.');
        stop.lower = stop.raw;
        remark.push_back(stop);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(open),
                     tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
        if (!tokens.empty()) tokens.front().space_before = true;
        remark.front().space_before = false;
        tokens.insert(tokens.begin(), remark.begin(), remark.end());
        open = remark.size() - 1;
    }
    std::vector<std::pair<size_t, size_t>> all = sentences(tokens);
    // the statements at the end: no number, nothing asked, no unit asked in
    size_t first = all.size();
    while (first > 0) {
        auto [from, to] = all[first - 1];
        bool statement = !asks(tokens, from, to);
        for (size_t k = from; k < to && statement; ++k)
            statement = tokens[k].kind != TokenKind::Number && tokens[k].kind != TokenKind::List &&
                        std::string_view(tokens[k].lower) != "in" && !lexicon::among<lexicon::kWantingWords>(tokens[k].lower) &&
                        !lexicon::among<kQuestionWords>(without_apostrophes(tokens[k].lower));
        // (the units last, read only of a sentence that has no number: most sentences a
        // question ends with hold its values)
        for (size_t k = from; k < to && statement; ++k)
            statement = !(tokens[k].kind == TokenKind::Word && unit_alone(tokens, k, k + 1));
        if (!statement) break;
        --first;
    }
    if (first == 0 || first == all.size()) return;
    // (the request is sought in the question's own sentences where the statements are
    // remarks beside it)
    for (size_t s = first; s < all.size(); ++s)
        if (remark_beside_the_question(tokens, all[s].first, all[s].second))
            for (size_t k = all[s].first; k < all[s].second; ++k) tokens[k].moved_ahead = true;
    size_t cut = all[first].first;
    std::vector<Token> after(tokens.begin() + static_cast<std::ptrdiff_t>(cut), tokens.end());
    tokens.resize(cut);
    if (!full_stop(after.back())) {
        Token stop = after.back();
        stop.kind = TokenKind::Symbol;
        stop.raw.assign(1, '.');
        stop.lower = stop.raw;
        stop.space_before = false;
        after.push_back(stop);
    }
    // (the question keeps its own closing mark, or none)
    tokens.front().space_before = true;
    after.front().space_before = false;
    tokens.insert(tokens.begin(), after.begin(), after.end());
}

}  // namespace qn
