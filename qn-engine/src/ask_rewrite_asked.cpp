// The asked result named by its meaning in words, rewritten to the name the
// reader reads: each rule rewrites the question's tokens before any reading.
#include "ask_reader_internal.h"

namespace qn {

namespace {

bool word_among(const Token& t, std::initializer_list<std::string_view> words) {
    return t.kind == TokenKind::Word && std::find(words.begin(), words.end(), t.lower) != words.end();
}

// "smaller", "higher": a comparison of two amounts
bool comparative(const Token& t) {
    return word_among(t, {"smaller", "larger", "less", "greater", "lower", "higher", "bigger"});
}

Token word_like(const Token& at, std::string_view w) {
    Token t = at;
    t.kind = TokenKind::Word;
    t.raw = t.lower = std::string(w);
    t.space_before = true;
    return t;
}


// The noun phrase [from, to) names a quantity that a shock or a flow with
// losses only lowers, the stagnation (total) pressure: a share of it kept is
// below one. A share of one that rises ("the static pressure") is no share.
bool falls_only(const std::vector<Token>& tokens, size_t from, size_t to) {
    bool stagnation = false, pressure = false;
    for (size_t k = from; k < to; ++k) {
        stagnation = stagnation || word_among(tokens[k], {"stagnation", "total"});
        pressure = pressure || word_among(tokens[k], {"pressure"});
    }
    return stagnation && pressure;
}

}  // namespace

// "what fraction of the stagnation pressure is kept across a normal shock",
// "what fraction of the total pressure survives": the share of the stagnation
// pressure that is kept is its ratio after to before ("what is the stagnation
// pressure ratio across ..."). A share lost is none: it is one less the ratio,
// and is left as written.
void fraction_kept_as_ratio(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 4 < tokens.size(); ++i) {
        if (!word_among(tokens[i], {"what", "which"}) || !word_among(tokens[i + 1], {"fraction", "proportion"}) ||
            !word_among(tokens[i + 2], {"of"}))
            continue;
        size_t e = i + 3;  // the noun phrase [i + 3, e)
        while (e < tokens.size() && e < i + 9 && tokens[e].kind == TokenKind::Word &&
               !lexicon::among<lexicon::kFormsOfBe>(tokens[e].lower) &&
               !word_among(tokens[e], {"survives", "survive", "remains", "remain"}))
            ++e;
        if (e == i + 3 || e >= tokens.size() || tokens[e].kind != TokenKind::Word) continue;
        size_t verb_end = 0;
        if (word_among(tokens[e], {"survives", "survive", "remains", "remain"}))
            verb_end = e + 1;
        else if (e + 1 < tokens.size() && lexicon::among<lexicon::kFormsOfBe>(tokens[e].lower) &&
                 word_among(tokens[e + 1], {"kept", "retained", "preserved", "recovered"}))
            verb_end = e + 2;
        if (!verb_end || !falls_only(tokens, i + 3, e)) continue;
        std::vector<Token> phrase{tokens[i], word_like(tokens[i], "is")};
        phrase.insert(phrase.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 3),
                      tokens.begin() + static_cast<std::ptrdiff_t>(e));
        phrase.push_back(word_like(tokens[e], "ratio"));
        phrase.front().space_before = tokens[i].space_before;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                     tokens.begin() + static_cast<std::ptrdiff_t>(verb_end));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), phrase.begin(), phrase.end());
        return;
    }
}

// "by how many metres is the geopotential height smaller than the geometric
// altitude", "by how much is X lower than Y": the amount asked is the
// difference, as "how much smaller is X than Y" asks it.
void by_how_much_compared(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 6 < tokens.size(); ++i) {
        if (!word_among(tokens[i], {"by"}) || !word_among(tokens[i + 1], {"how"}) ||
            !word_among(tokens[i + 2], {"much", "many"}))
            continue;
        size_t be = i + 3;  // ("by how many metres is": the unit's words before the verb)
        while (be < tokens.size() && be < i + 6 && tokens[be].kind == TokenKind::Word &&
               !lexicon::among<lexicon::kFormsOfBe>(tokens[be].lower))
            ++be;
        if (be >= tokens.size() || !lexicon::among<lexicon::kFormsOfBe>(tokens[be].lower)) continue;
        if (std::string_view(tokens[i + 2].lower) == "much" && be != i + 3) continue;
        size_t c = be + 1;
        while (c < tokens.size() && c < be + 9 && tokens[c].kind == TokenKind::Word && !comparative(tokens[c]))
            ++c;
        if (c == be + 1 || c + 1 >= tokens.size() || !comparative(tokens[c]) ||
            !word_among(tokens[c + 1], {"than"}))
            continue;
        std::vector<Token> phrase{word_like(tokens[i], "how"), word_like(tokens[i], "much"), tokens[c], tokens[be]};
        phrase.front().space_before = tokens[i].space_before;
        phrase.insert(phrase.end(), tokens.begin() + static_cast<std::ptrdiff_t>(be + 1),
                      tokens.begin() + static_cast<std::ptrdiff_t>(c));
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                     tokens.begin() + static_cast<std::ptrdiff_t>(c + 1));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), phrase.begin(), phrase.end());
        return;
    }
}

// "Delta-v? Answer in km/s.", "What thrust? In kN please.", "Give it in feet.":
// a closing sentence that says only the unit the result is wanted in asks for
// nothing of its own. Its unit is the asked result's, written at the end of the
// sentence before it ("Delta-v in km/s?"); the closing sentence goes. Its words
// before "in" are all words of asking or wanting ("I'd like it", "express the
// answer"), never a quantity's name ("Speed in knots?" asks for the speed).
void unit_of_closing_sentence(std::vector<Token>& tokens) {
    auto closing = [&](const Token& t) {
        return is_sentence_end(t) || (t.kind == TokenKind::Word && lexicon::among<lexicon::kPoliteWords>(t.lower));
    };
    size_t end = tokens.size();
    while (end > 0 && closing(tokens[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !is_sentence_end(tokens[start - 1])) --start;
    if (start < 2 || start >= end) return;  // (one sentence, or nothing after the last mark)
    size_t in = start;
    for (; in < end && std::string_view(tokens[in].lower) != "in"; ++in) {
        const Token& t = tokens[in];
        if (std::string_view(t.raw) == ",") continue;
        if (t.kind != TokenKind::Word) return;
        std::string w = without_apostrophes(t.lower);
        if (!is_stop_word(w) && !is_request_verb(w) && !lexicon::among<lexicon::kWantingWords>(w) &&
            !lexicon::among<lexicon::kPoliteWords>(w))
            return;
    }
    if (in >= end || in + 1 >= end || tokens[in + 1].kind != TokenKind::Word) return;
    std::optional<UnitReading> u = read_unit_after_number(tokens, end, in);
    if (!u) return;
    for (size_t k = in + 1 + u->count; k < end; ++k)
        if (std::string_view(tokens[k].raw) != "," && !closing(tokens[k])) return;
    std::vector<Token> unit(tokens.begin() + static_cast<std::ptrdiff_t>(in),
                            tokens.begin() + static_cast<std::ptrdiff_t>(in + 1 + u->count));
    unit.front().space_before = true;
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end());
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(start - 1), unit.begin(), unit.end());
}

}  // namespace qn
