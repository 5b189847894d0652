// Sentences of a question rewritten before it is read: an aside that says
// nothing of the flight ("Please.", "I am studying for an exam.") is left out,
// and a statement written after the question ("What is the downstream Mach?
// One engine has failed.") is read before it, as the context it is.
#include "ask_reader_internal.h"

namespace qn {

namespace {

// A full stop set after the token at: a sentence's end the question did not write.
Token full_stop_after(const Token& at) {
    Token stop = at;
    stop.kind = TokenKind::Symbol;
    stop.raw.assign(1, '.');
    stop.lower = stop.raw;
    stop.space_before = false;
    return stop;
}

// The words a question of its own opens with, as written at its start.
constexpr std::string_view kAsking[] = {"Is", "Are", "Can", "Could", "Would", "Does", "Do", "Should", "Will"};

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

// The word at k changes nothing: a neutral word, one of two that together change
// nothing ("ground school"), or of a greeting ("good morning", "hi all").
bool neutral_at(const std::vector<Token>& tokens, size_t k) {
    return lexicon::among<lexicon::kNeutralWords>(without_apostrophes(tokens[k].lower)) || in_neutral_pair(tokens, k) ||
           in_greeting(tokens, k);
}

// The token at k is of a year of study written with digits: "2nd year", "3rd yr".
bool year_of_study(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kSuffixes[] = {"st", "nd", "rd", "th"};
    static constexpr std::string_view kYears[] = {"year", "years", "yr"};
    for (size_t s = k >= 2 ? k - 2 : 0; s <= k; ++s)
        if (s + 2 < tokens.size() && tokens[s].kind == TokenKind::Number && !tokens[s + 1].space_before &&
            lexicon::among<kSuffixes>(tokens[s + 1].lower) && lexicon::among<kYears>(tokens[s + 2].lower))
            return true;
    return false;
}

bool wants_to_check(const std::vector<Token>& tokens, size_t k);

// The wanting word at k asks for something, "I'd like the ...", "I want the ..."; not a wish
// to check, nor a likeness, "something like this could come up".
bool wish_at(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kWishers[] = {"i", "id", "we", "wed", "would", "youd", "theyd"};
    const std::string w = without_apostrophes(tokens[k].lower);
    if (!lexicon::among<lexicon::kWantingWords>(w) || wants_to_check(tokens, k)) return false;
    return w != "like" || (k > 0 && lexicon::among<kWishers>(without_apostrophes(tokens[k - 1].lower)));
}

// The word at k is of what the asker compares their answer with, no question nor a word of
// the flight: "want to compare with what my textbook got", "check my answer against the one
// in the back of the book".
bool compared_with(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kComparing[] = {"compare", "check", "checking", "comparing", "match", "matches"};
    static constexpr std::string_view kAgainst[] = {"with", "against", "to"};
    auto compared_before = [&](size_t n, size_t within) {
        for (size_t m = n; m-- > 0 && m + within >= n;)
            if (lexicon::among<kComparing>(tokens[m].lower)) return true;
        return false;
    };
    const std::string w = without_apostrophes(tokens[k].lower);
    if (lexicon::among<kAgainst>(w)) return compared_before(k, 3);
    if (k < 2) return false;
    if (lexicon::among<kQuestionWords>(w)) return lexicon::among<kAgainst>(tokens[k - 1].lower) && compared_before(k - 1, 3);
    return w == "one" && std::string_view(tokens[k - 1].lower) == "the" && lexicon::among<kAgainst>(tokens[k - 2].lower) &&
           compared_before(k - 2, 3);
}

// The word at k is one of a remark's words that change nothing: a neutral word, a while, an
// age or a rounding said ("for an hour", "like I'm five", "to 3 significant figures"), or a
// wish to compare and what is compared ("want to compare with what my book got").
bool remark_word_at(const std::vector<Token>& tokens, size_t k) {
    return neutral_at(tokens, k) || duration_said(tokens, k) || age_said(tokens, k) || precision_said(tokens, k) ||
           compared_with(tokens, k) || (k >= 2 && wants_to_check(tokens, k - 2));
}

// The number at k is of an age or a rounding said, no value: "like I'm 5", "to 3 sig figs".
bool said_number(const std::vector<Token>& tokens, size_t k) {
    return tokens[k].kind == TokenKind::Number && (age_said(tokens, k) || precision_said(tokens, k));
}

// The word at k asks for the working, not a result: "show steps pls", "explain the method".
bool working_asked(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kWorking[] = {"steps", "step", "working", "workings", "work", "method", "solution"};
    if (std::string_view(tokens[k].lower) != "show" && std::string_view(tokens[k].lower) != "explain") return false;
    for (size_t n = k + 1; n < tokens.size() && n <= k + 3; ++n)
        if (lexicon::among<kWorking>(tokens[n].lower)) return true;
    return false;
}

// The question word or request verb at k asks: not what is compared or to be understood ("trying
// to understand what's going on"), nor a request for the working ("show steps pls").
bool asking_word(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kUnderstanding[] = {"understand", "understanding", "learn", "learning", "see"};
    const std::string w = without_apostrophes(tokens[k].lower);
    if (!lexicon::among<kQuestionWords>(w) && !is_request_verb(tokens[k].lower)) return false;
    return !compared_with(tokens, k) && !(k > 0 && lexicon::among<kUnderstanding>(tokens[k - 1].lower)) && !working_asked(tokens, k);
}

// A "?" or a request verb: not a wish to check, "I want to check ...", nor a noun after its
// determiner, "my answer", nor what is to be understood.
bool asks(const std::vector<Token>& tokens, size_t from, size_t to) {
    static constexpr std::string_view kDeterminers[] = {"my", "our", "your", "the", "an", "a", "their", "his", "her"};
    for (size_t k = from; k < to; ++k) {
        if (std::string_view(tokens[k].raw) == "?") return true;
        if (tokens[k].kind != TokenKind::Word || !is_request_verb(tokens[k].lower)) continue;
        if (k >= from + 2 && lexicon::among<lexicon::kWantingWords>(tokens[k - 2].lower) && wants_to_check(tokens, k - 2)) continue;
        if (k > from && lexicon::among<kDeterminers>(tokens[k - 1].lower)) continue;
        // (nor what is to be understood: "trying to understand what's actually going on")
        static constexpr std::string_view kUnderstanding[] = {"understand", "understanding", "learn", "learning", "see"};
        if (k > from && lexicon::among<kUnderstanding>(tokens[k - 1].lower)) continue;
        return true;
    }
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

// The words [from, to) ask for something: "can you", "would u", "work out", "figure out".
bool request_among(const std::vector<Token>& tokens, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
        const std::string_view w = tokens[k].lower;
        if (w == "out" || ((w == "you" || w == "u") && k > from && lexicon::among<lexicon::kAuxiliaryVerbs>(tokens[k - 1].lower)))
            return true;
    }
    return false;
}

// A word that opens a remark: a greeting, a polite or chat word, or one of the lexicon's openers ("sorry").
bool remark_opener(const Token& t) {
    if (t.kind != TokenKind::Word) return false;
    const std::string w = without_apostrophes(t.lower);
    return lexicon::among<lexicon::kRemarkOpeners>(w) || lexicon::among<lexicon::kGreetings>(w) ||
           lexicon::among<lexicon::kPoliteWords>(w) || lexicon::among<lexicon::kChatWords>(w);
}

// The word at k is of the asker's remark: the asker ("my", "I'm"; not the "i" of an "i.e."), a
// polite or chat word, or one of two neutral words together ("ground school", "quick one").
bool asker_word(const std::vector<Token>& tokens, size_t k) {
    const std::string w = without_apostrophes(tokens[k].lower);
    const bool abbreviation = k + 1 < tokens.size() && full_stop(tokens[k + 1]);
    return remark_opener(tokens[k]) || in_neutral_pair(tokens, k) ||
           (lexicon::among<lexicon::kPersonWords>(w) && w != "it" && w != "its" && !abbreviation);
}

// The words [from, to) hold an asker's word, or a word of study or thanks: "this is from my ppl
// ground school homework", "Quick one for the", "the chapter asks for", "using metric units
// would be great"; not "The figure is for".
bool asker_among(const std::vector<Token>& tokens, size_t from, size_t to) {
    static constexpr std::string_view kStudy[] = {"chapter", "homework", "exam", "quiz", "textbook", "book", "class", "lecture",
                                                  "assignment", "course", "student", "midterm", "tutorial", "worksheet",
                                                  "great", "appreciated", "awesome", "helpful"};
    for (size_t k = from; k < to; ++k)
        if (asker_word(tokens, k) || lexicon::among<kStudy>(without_apostrophes(tokens[k].lower))) return true;
    return false;
}


// The neutral words [k, to) read as a remark of the asker's in small letters: four words or
// more, or fewer with the asker or a polite or chat word in them ("this is from my ppl ground
// school homework", "asking for a friend lol"); not the neutral words that end an asked
// phrase or lead into a value ("across it", "and the").
bool remark_words(const std::vector<Token>& tokens, size_t k, size_t to) {
    size_t words = 0;
    bool asker = false;
    for (size_t n = k; n < to; ++n) {
        if (tokens[n].kind != TokenKind::Word) continue;
        // (a wish asks: "..., I'd like the ideal induced power")
        if (wish_at(tokens, n)) return false;
        ++words;
        asker = asker || asker_word(tokens, n) || working_asked(tokens, n);
    }
    return words >= 4 || (words >= 1 && asker);
}

// ... run on at the end after the question's own last word, bracket or comma: "... density ratio
// this is from my ppl ground school homework", "... (thin airfoil theory) quick one", "..., 12
// deg, answer in SI units if u can."; not
// words that go on from it, "... chapter 3 of my book", "... but drop it for this calculation".
constexpr std::string_view kPrepositions[] = {"of", "on", "in", "at", "for", "to", "from", "with", "by", "about"};

bool asker_remark(const std::vector<Token>& tokens, size_t k, size_t to) {
    const std::string_view first = tokens[k].lower;
    if (k == 0 || tokens[k].kind != TokenKind::Word || lexicon::among<kPrepositions>(first) || first == "it" || first == "them")
        return false;
    const Token& before = tokens[k - 1];
    const bool after_question = before.kind == TokenKind::Word ? !neutral_at(tokens, k - 1) : before.raw == ")" || before.raw == "*" || before.raw == ",";
    return after_question && remark_words(tokens, k, to);
}

// After a heading of neutral words from..mark that signs off ("Regards,"), a name of one or
// two words in capitals or an initial and its full stop ("J.", "Tom."): the end of the name's
// sentence, its stop included; else mark. No word that changes a meaning is a name ("Mars").
size_t signed_name_end(const std::vector<Token>& tokens, size_t from, size_t mark) {
    bool signs = std::string_view(tokens[mark].raw) == ",";
    bool off = false;
    for (size_t k = from; k < mark && signs; ++k) off = off || lexicon::among<lexicon::kSignOffs>(tokens[k].lower);
    if (!signs || !off) return mark;
    size_t k = mark + 1;
    while (k < tokens.size() && k <= mark + 2 && tokens[k].kind == TokenKind::Word && begins_with_capital(tokens[k]) &&
           !lexicon::changes_a_meaning(tokens[k].lower))
        ++k;
    // (the name ends the text, with or without its stop: "Kind regards, Tom")
    if (k > mark + 1 && k == tokens.size()) return k;
    static constexpr std::string_view kFollowing[] = {"(", "-", "\u2014", "\u2013"};
    const bool named = k > mark + 1 && k < tokens.size() && std::string_view(tokens[k].raw) == "." &&
                       (k + 1 == tokens.size() || tokens[k + 1].kind == TokenKind::Word || lexicon::among<kFollowing>(tokens[k + 1].raw));
    return named ? k + 1 : mark;
}

// The sentence says nothing of the flight: every word of it is one of the
// lexicon's neutral words ("Please.", "(I am studying for an exam)"), and it holds
// no number, list or symbol but its marks. A sentence with any other word is kept,
// and the last check reads its words like the rest.
bool aside(const std::vector<Token>& tokens, size_t from, size_t to) {
    // (a request of neutral words asks for the working, not a result: "Please show the steps.")
    // ("Can you show the working?", "Could you walk me through it?", "Let me know.": a
    // question or request of neutral words that asks for the working or a reply)
    // ("Is there a quick way to do this?": a way of working asked)
    static constexpr std::string_view kWorkingRequests[] = {"show", "explain", "help", "walk", "let", "know", "write", "way"};
    bool working = false;
    for (size_t k = from; k < to; ++k) working = working || lexicon::among<kWorkingRequests>(tokens[k].lower);
    // (a sign-off and the asker's name: "Regards, J.")
    for (size_t m = from + 1; m < to; ++m)
        if (std::string_view(tokens[m].raw) == ",") {
            if (signed_name_end(tokens, from, m) != to) break;
            // ("Best, K.": the sign-off's words, which may be no neutral words elsewhere)
            bool signed_off = true;
            for (size_t k = from; k < m && signed_off; ++k)
                signed_off = lexicon::among<lexicon::kSignOffs>(tokens[k].lower) || neutral_at(tokens, k);
            if (signed_off) return true;
            to = m;
            break;
        }
    // (a request of neutral words alone asks for nothing: "Please give the answer in SI units.";
    // a question of them is kept, "Vs?", "... am I really going?")
    for (size_t k = from; k < to; ++k)
        if (std::string_view(tokens[k].raw) == "?" && !working) return false;
    // (a while said is no unit asked: "tbh I've been staring at this for an hour")
    bool words = false;
    for (size_t k = from; k < to; ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Symbol && (full_stop(t) || std::string_view(t.raw) == "," || std::string_view(t.raw) == "'"))
            continue;
        if (year_of_study(tokens, k)) continue;  // ("(engineering undergrad, 2nd year)")
        if (t.kind != TokenKind::Word && !said_number(tokens, k)) return false;
        const std::string w = without_apostrophes(t.lower);
        if ((lexicon::among<kQuestionWords>(w) && asking_word(tokens, k)) || !remark_word_at(tokens, k)) return false;
        words = true;
    }
    return words;
}

// A remark of neutral words set in after a comma, the question going on after it: "Oblique
// shock, M1 = 2.5, 12 degree wedge, thx a lot density ratio".
void remark_runs_left_out(std::vector<Token>& tokens) {
    // (a remark set off by a dash at the end: "Density at 2,000 m in the ISA — just curious")
    for (size_t k = tokens.size(); k-- > 1;) {
        const std::string_view r = tokens[k].raw;
        if (r != "\u2014" && r != "\u2013" && !(r == "-" && tokens[k].space_before)) continue;
        size_t end = k + 1;
        while (end < tokens.size() && tokens[end].kind == TokenKind::Word && neutral_at(tokens, end) &&
               !lexicon::among<kQuestionWords>(without_apostrophes(tokens[end].lower)))
            ++end;
        // (or the asker's name alone: "... ambient 100 kPa. - Marco")
        if (end == k + 1 && end < tokens.size() && full_stop(tokens[k - 1]))
            while (end < tokens.size() && end <= k + 2 && tokens[end].kind == TokenKind::Word && begins_with_capital(tokens[end]) &&
                   !looks_like_symbol(tokens[end].raw) && !lexicon::changes_a_meaning(tokens[end].lower))
                ++end;
        while (end < tokens.size() && full_stop(tokens[end])) ++end;
        if (end == tokens.size() && end > k + 1) tokens.resize(k);
        break;
    }
    // (or opening a sentence or set in after a comma, before the word that begins the question's
    // own words: "thx a lot Vacuum CF for ...", "exam is tomorrow so any help appreciated Turn
    // radius ...", "hey hope ur having a good day How long does ...")
    for (size_t k = 0; k < tokens.size(); ++k) {
        const bool opens = k == 0 || full_stop(tokens[k - 1]);
        if ((!opens && std::string_view(tokens[k - 1].raw) != ",") || tokens[k].kind != TokenKind::Word) continue;
        // (a word with its capital after the first begins the question: not "I")
        auto begins_question = [&](size_t n) {
            return n > k && begins_with_capital(tokens[n]) && !lexicon::among<lexicon::kPersonWords>(without_apostrophes(tokens[n].lower));
        };
        size_t end = k;
        while (end < tokens.size() && (tokens[end].kind == TokenKind::Word || said_number(tokens, end)) && remark_word_at(tokens, end) &&
               !begins_question(end) &&
               !asking_word(tokens, end))
            ++end;
        if (end == k || end >= tokens.size() || tokens[end].kind != TokenKind::Word || (neutral_at(tokens, end) && !begins_question(end)))
            continue;
        // (begun with a remark's word, or a remark of the asker's: "..., this is from my ppl
        // ground school homework density ratio"; not a count that goes on into the question,
        // "..., one of the two engines")
        if (!remark_opener(tokens[k]) && (!remark_words(tokens, k, end) || lexicon::number_word(tokens[end].lower, 0, 19)))
            continue;
        // (opening a sentence, the question's words begin with a capital, "exam is tomorrow so any
        // help appreciated Turn radius ..."; at the text's start they may not after a remark of
        // four words or more with the asker in it, or one closed with a polite word, that asks
        // nothing, "this is from my ppl ground school homework vacuum CF ...", "show steps pls prop
        // aircraft ...", not "Can you work out my pressure altitude ...", "The figure is for ...")
        if (opens && !remark_opener(tokens[k]) && !begins_question(end) &&
            (k > 0 || (end < k + 4 && !remark_opener(tokens[end - 1])) || request_among(tokens, k, end) || !asker_among(tokens, k, end)))
            continue;
        // (at the text's start the question may go on in small letters: "thx a lot jet max RC ...")
        if (opens && k > 0 && !begins_with_capital(tokens[end])) continue;
        // (not the words that go with what follows: "..., sorry if this is a dumb question in minutes")
        // (a preposition or an article only: "... for the combustor inlet", not "ok so psf?", "...
        // killing me psf?")
        static constexpr std::string_view kArticles[] = {"the", "a", "an"};
        while (end > k + 1 && (lexicon::among<kPrepositions>(tokens[end - 1].lower) || lexicon::among<kArticles>(tokens[end - 1].lower)))
            --end;
        tokens[end].space_before = k > 0;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// The sentences at the end that name nothing, after one that does: "Normal shock at Mach
// 2.2, downstream Mach? What is it?", "... in degrees. Could you give me that?". They ask
// what the sentences before them name; a symbol in capitals ("Vs?") names something.
void closing_sentences_naming_nothing_left_out(std::vector<Token>& tokens) {
    auto names = [&](size_t k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Symbol) return !full_stop(t) && std::string_view(t.raw) != "," && std::string_view(t.raw) != "'";
        if (t.kind != TokenKind::Word) return true;
        // (a short word in capitals is a symbol, "Vs?"; not one that opens its sentence, "Is there ...?")
        const bool opens = (k == 0 || full_stop(tokens[k - 1])) && lexicon::among<kAsking>(t.raw);
        if (t.raw != t.lower && code_point_count(t.raw) <= 3 && !opens) return true;
        const std::string w = without_apostrophes(t.lower);
        return !lexicon::among<kQuestionWords>(w) && !neutral_at(tokens, k);
    };
    for (;;) {
        std::vector<std::pair<size_t, size_t>> all = sentences(tokens);
        if (all.size() < 2) return;
        auto [from, to] = all.back();
        bool nothing = true, before = false;
        for (size_t k = from; k < to && nothing; ++k) nothing = !names(k);
        for (size_t k = 0; k < from && !before; ++k) before = names(k);
        if (!nothing || !before) break;
        tokens.resize(from);
    }
    // (and a question of the same words before them: "Is there a quick way to do this? Turn
    // radius at 110 kt ...?")
    for (;;) {
        std::vector<std::pair<size_t, size_t>> all = sentences(tokens);
        if (all.size() < 2) return;
        auto [from, to] = all.front();
        bool nothing = to > from && std::string_view(tokens[to - 1].raw) == "?", after = false;
        for (size_t k = from; k < to && nothing; ++k) nothing = !names(k);
        for (size_t k = to; k < tokens.size() && !after; ++k) after = names(k);
        if (!nothing || !after) return;
        tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(to));
        tokens.front().space_before = false;
    }
}

}  // namespace

void exclamations_as_full_stops(std::vector<Token>& tokens) {
    // ("... downstream Mach!", "... far wake velocity increment!! Thanks!": each sentence ends
    // as with a full stop; not "?!", which asks)
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Symbol || std::string_view(tokens[k].raw) != "!") continue;
        if (k > 0 && (std::string_view(tokens[k - 1].raw) == "?" || std::string_view(tokens[k - 1].raw) == ".")) {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k--));
            continue;
        }
        tokens[k].raw.assign(1, '.');
        tokens[k].lower = tokens[k].raw;
    }
}

// A sentence run on into the next with no mark ends where a "please" is followed by a word
// with its capital ("give me the thrust per engine please Rocket engine ...": not "please
// Mach 2", "pls CL"), or where the asker goes on of themself ("... total delta-v I want to
// check my answer ...", "... for max RC I'm a flight sim hobbyist ..."; not "what I need is").
void run_on_sentences_ended(std::vector<Token>& tokens) {
    auto end_before = [&](size_t k) { tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k), full_stop_after(tokens[k - 1])); };
    static constexpr std::string_view kOwnVerbs[] = {"want", "wanted", "need", "needed", "am", "have", "think", "was",
                                                     "just", "really", "already", "tried", "got", "hope", "guess", "keep"};
    static constexpr std::string_view kJoining[] = {"what", "that", "which", "so", "and", "but", "if", "when", "as", "because",
                                                    "where", "how", "than", "since", "until", "once", "unless", "though",
                                                    "although", "while", "whether", "or", "do", "did", "can", "could",
                                                    "should", "would", "will", "am", "have", "shall", "may", "might"};
    for (size_t k = 2; k + 1 < tokens.size(); ++k) {
        const Token& t = tokens[k];
        const Token& before = tokens[k - 1];
        if (t.kind != TokenKind::Word || !t.space_before || before.kind == TokenKind::Symbol) continue;
        const std::string w = without_apostrophes(t.lower);
        const bool contracted = t.raw.size() > 1 && t.raw[0] == 'I' && (w == "im" || w == "ive");
        const bool own = t.raw == "I" && tokens[k + 1].kind == TokenKind::Word && lexicon::among<kOwnVerbs>(tokens[k + 1].lower);
        if (!contracted && !own) continue;
        // (after a word of the question, not a chat word, "tbh I've been ...", nor the "how far"
        // that asks, "how far I'll roll")
        if (before.kind == TokenKind::Word && (lexicon::among<kJoining>(without_apostrophes(before.lower)) || is_stop_word(before.lower) ||
                                               neutral_at(tokens, k - 1) || std::string_view(tokens[k - 2].lower) == "how"))
            continue;
        end_before(k);
        ++k;
    }
    // (or where a question of its own begins with its capital: "... density ratio Is there a quick
    // way to do this?")
    for (size_t k = 1; k < tokens.size(); ++k)
        if (const std::string_view before = tokens[k - 1].raw;
            tokens[k].kind == TokenKind::Word && tokens[k].space_before && lexicon::among<kAsking>(tokens[k].raw) &&
            !full_stop(tokens[k - 1]) && before != "," && before != ":" && before != ";" && before != "(" && before != "\"") {
            end_before(k);
            ++k;
        }
    // (or after a request's "if you can", "if possible": "..., answer in SI units if u can
    // deceleration in g at 30 km?")
    for (size_t k = 1; k + 1 < tokens.size(); ++k) {
        const std::string_view w = tokens[k].lower, before = tokens[k - 1].lower;
        const bool can = w == "can" && k >= 2 && (before == "you" || before == "u") && std::string_view(tokens[k - 2].lower) == "if";
        const bool possible = w == "possible" && before == "if";
        if ((can || possible) && tokens[k + 1].kind == TokenKind::Word && tokens[k + 1].space_before) end_before(k + 1);
    }
    for (size_t k = 1; k + 1 < tokens.size(); ++k) {
        const Token& next = tokens[k + 1];
        if (std::string_view(tokens[k].lower) != "please" && std::string_view(tokens[k].lower) != "pls") continue;
        const bool article = (next.raw == "A" || next.raw == "An") && k + 2 < tokens.size() && tokens[k + 2].kind == TokenKind::Word &&
                             !looks_like_symbol(tokens[k + 2].raw);
        if (tokens[k].kind != TokenKind::Word || next.kind != TokenKind::Word || !next.space_before ||
            !std::isupper(static_cast<unsigned char>(next.raw[0])) || (looks_like_symbol(next.raw) && !article) ||
            std::string_view(next.lower) == "mach" || full_stop(tokens[k - 1]))
            continue;
        end_before(k + 1);
    }
}

void asides_left_out(std::vector<Token>& tokens) {
    // a rounding asked changes no result: "... - to 3 sig figs please", "rounded to 3 decimals"
    for (size_t k = 1; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Number || !precision_said(tokens, k)) continue;
        static constexpr std::string_view kRounding[] = {"round", "rounded", "rounding", "correct"};
        size_t from = k, to = k + 1;
        if (std::string_view(tokens[from - 1].lower) == "to") --from;
        if (from > 0 && lexicon::among<kRounding>(tokens[from - 1].lower)) --from;
        // (and the request it closes, where that opens its clause: "..., please give the final
        // answer to 3 significant figures L/D = 16 ...")
        size_t opens = from;
        while (opens > 0 && tokens[opens - 1].kind == TokenKind::Word && neutral_at(tokens, opens - 1)) --opens;
        if (opens == 0 || tokens[opens - 1].kind == TokenKind::Symbol) from = opens;
        while (to < tokens.size() && tokens[to].kind == TokenKind::Word && precision_said(tokens, to)) ++to;
        // (and its sentence's stop, where the request was the whole sentence)
        if (to < tokens.size() && full_stop(tokens[to]) && (from == 0 || full_stop(tokens[from - 1]) || std::string_view(tokens[from - 1].raw) == ","))
            ++to;
        const bool space = tokens[from].space_before;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
        if (from < tokens.size()) tokens[from].space_before = space;
        k = from;
    }
    // a heading of neutral words that opens a sentence: "quick one:", "Quick sanity check -",
    // "Hi all,", "Please. quick one: ..."
    for (size_t from = 0; from < tokens.size(); ++from) {
        if (from > 0 && !full_stop(tokens[from - 1])) continue;
        for (size_t k = from; k < tokens.size() && k <= from + 5; ++k) {
            const std::string_view r = tokens[k].raw;
            const bool mark = r == ":" || r == "," || (r == "-" && tokens[k].space_before && k + 1 < tokens.size() && tokens[k + 1].space_before);
            if (mark && k > from && k + 1 < tokens.size() && !full_stop(tokens[k + 1])) {
                const bool space = tokens[from].space_before;
                // (a sign-off with the asker's name or initial goes whole: "Regards, J.", "Cheers, Tom.")
                const size_t end = signed_name_end(tokens, from, k);
                if (end > k) k = end - 1;
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1));
                if (from == tokens.size()) break;
                tokens[from].space_before = space;
                break;
            }
            if (tokens[k].kind != TokenKind::Word ||
                !neutral_at(tokens, k) ||
                lexicon::among<kQuestionWords>(tokens[k].lower) || is_request_verb(tokens[k].lower))
                break;
        }
    }
    // a polite word that ends a sentence after its words: "TAS in knots please", "... pls?"
    for (size_t k = tokens.size(); k-- > 1;) {
        const bool ends = k + 1 == tokens.size() || full_stop(tokens[k + 1]);
        if (ends && tokens[k].kind == TokenKind::Word &&
            (lexicon::among<lexicon::kPoliteWords>(tokens[k].lower) || lexicon::among<lexicon::kChatWords>(tokens[k].lower)) &&
            tokens[k - 1].kind == TokenKind::Word && !lexicon::among<lexicon::kPoliteWords>(tokens[k - 1].lower))
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // a remark in brackets: "(please)", "(I am studying for an exam)"
    for (size_t open = 0; open < tokens.size(); ++open) {
        if (std::string_view(tokens[open].raw) != "(") continue;
        size_t close = open + 1;
        while (close < tokens.size() && close < open + 16 && std::string_view(tokens[close].raw) != ")" && std::string_view(tokens[close].raw) != "(") ++close;
        if (close >= tokens.size() || std::string_view(tokens[close].raw) != ")" || close == open + 1) continue;
        if (!aside(tokens, open + 1, close)) continue;
        bool space = tokens[open].space_before;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(open),
                     tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
        // (and the stop set after it where it opened the text or followed a comma: "(sorry if this
        // is a dumb question) Is there ...", "For best jet range, (sorry ...) Can you ...?")
        while (open < tokens.size() && full_stop(tokens[open]) && (open == 0 || std::string_view(tokens[open - 1].raw) == ","))
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(open));
        if (open < tokens.size()) tokens[open].space_before = tokens[open].space_before && (space || open == 0);
        --open;
    }
    std::vector<std::pair<size_t, size_t>> all = sentences(tokens);
    std::vector<Token> kept;
    for (size_t s = 0; s < all.size(); ++s) {
        auto [from, to] = all[s];
        // (an abbreviation's stop is no sentence's end: "Textbook ex. 5.3: ..."; one before a
        // bracket is: "I am studying for an exam. (standard atmosphere).")
        bool ends = s + 1 == all.size() || tokens[all[s + 1].first].kind == TokenKind::Word ||
                    std::string_view(tokens[all[s + 1].first].raw) == "(";
        if (ends && aside(tokens, from, to)) continue;
        // (a remark run on after the question with no mark between, begun with a capital:
        // "... total delta-v Thank you.", "... (thin airfoil theory) Cheers.", "... in knots,
        // Cheers": left out)
        size_t tail = to;
        for (size_t k = from + 1; k < to && tail == to; ++k) {
            const std::string_view before = tokens[k - 1].raw;
            // (not a word joined to the one before: "As/At", "p0/P", "x = A")
            static constexpr std::string_view kJoins[] = {"(", "=", ":", "/", "-", "^"};
            if (!lexicon::among<kJoins>(before) &&
                (begins_with_capital(tokens[k]) || remark_opener(tokens[k]) || asker_remark(tokens, k, to)) && aside(tokens, k, to))
                tail = k;
        }
        // (and the chat words in small letters that lead into it: "... increment lol I feel so dumb asking this.")
        while (tail < to && tail > from + 1 && tokens[tail - 1].kind == TokenKind::Word &&
               lexicon::among<lexicon::kChatWords>(tokens[tail - 1].lower))
            --tail;
        if (tail == to) {
            kept.insert(kept.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from),
                        tokens.begin() + static_cast<std::ptrdiff_t>(to));
            continue;
        }
        // (set in among the values, the question going on after it, and after any asides that
        // follow, in small letters: "gamma 12 deg, Thanks! deceleration at 30 km?", its comma
        // kept and its marks gone; else the sentence ends where the remark began)
        size_t next = s + 1;
        while (next < all.size() && aside(tokens, all[next].first, all[next].second)) ++next;
        const bool goes_on = next < all.size() && tokens[all[next].first].kind == TokenKind::Word &&
                             !begins_with_capital(tokens[all[next].first]);
        size_t end = tail;
        if (!goes_on && std::string_view(tokens[end - 1].raw) == ",") --end;
        kept.insert(kept.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from),
                    tokens.begin() + static_cast<std::ptrdiff_t>(end));
        for (size_t k = tail; k < to && !goes_on && next < all.size(); ++k)
            if (full_stop(tokens[k])) {
                kept.push_back(tokens[k]);
                break;
            }
    }
    if (!kept.empty() && kept.size() != tokens.size()) {
        kept.front().space_before = false;
        tokens = std::move(kept);
    }
    remark_runs_left_out(tokens);
    closing_sentences_naming_nothing_left_out(tokens);
}

namespace {

// The wish at k is one to check or understand, no request: "I want to check my answer
// against the one in the back of the book."
bool wants_to_check(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kChecking[] = {"check", "verify", "confirm", "compare", "understand", "double-check", "learn"};
    return k + 2 < tokens.size() && std::string_view(tokens[k + 1].lower) == "to" && lexicon::among<kChecking>(tokens[k + 2].lower);
}

// The words from i to the sentence's end say where the question was met, not a unit
// asked in: "It came up in class.", "in my textbook", "in the exam".
bool where_said(const std::vector<Token>& tokens, size_t i, size_t to) {
    bool named = false;
    for (size_t k = i; k < to; ++k) {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Word) return named && full_stop(t) && k + 1 == to;
        if (neutral_at(tokens, k) && !is_stop_word(t.lower) && !unit_alone(tokens, k, k + 1))
            named = true;
        else if (!is_stop_word(t.lower))
            return false;
    }
    return named;
}

}  // namespace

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
                        !(std::string_view(tokens[k].lower) == "in" && !where_said(tokens, k + 1, to)) &&
                        !wish_at(tokens, k) &&
                        !(lexicon::among<kQuestionWords>(without_apostrophes(tokens[k].lower)) && k == from);
        // (a question word asks where it opens the sentence, not within it: "I'm a hobbyist
        // trying to understand what's actually going on.")
        // (the units last, read only of a sentence that has no number: most sentences a
        // question ends with hold its values)
        // ("in" of a place, not inches: "It came up in class.")
        for (size_t k = from; k < to && statement; ++k)
            statement = !(tokens[k].kind == TokenKind::Word && unit_alone(tokens, k, k + 1) &&
                          !(std::string_view(tokens[k].lower) == "in" && where_said(tokens, k + 1, to)));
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
    if (!full_stop(after.back())) after.push_back(full_stop_after(after.back()));
    // (the question keeps its own closing mark, or none)
    tokens.front().space_before = true;
    after.front().space_before = false;
    tokens.insert(tokens.begin(), after.begin(), after.end());
}

}  // namespace qn
