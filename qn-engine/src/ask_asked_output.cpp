// The asked output: by the symbol a question writes, by the words it asks with.
#include "ask_reader_internal.h"
#include "restrict_warning.h"

namespace qn::reader {

// The words place a quantity on one side ("behind", "final", "apogee") and
// the result's words on the other ("upstream", "initial", "perigee").
bool says_the_opposite(const WordSet& result, const WordSet& words) {
    static constexpr std::pair<std::string_view, std::string_view> kSides[] = {
        {"upstream", "downstream"}, {"initial", "final"}, {"apogee", "perigee"}};
    for (const auto& [a, b] : kSides) {
        bool words_a = false, words_b = false;
        for (const std::string& w : words) {
            words_a = words_a || same_quantity_words(w, a);
            words_b = words_b || same_quantity_words(w, b);
        }
        if (words_a == words_b) continue;
        bool result_a = in_group_of(result, a), result_b = in_group_of(result, b);
        if (result_a != result_b && result_a == words_b) return true;
    }
    return false;
}

// The result that a name pilots write in capitals for a speed or a temperature
// stands for ("Vs", "Vy", "TAT"): the first whose meaning is the name's.
std::optional<std::string> pilot_named_output(const Procedure& procedure, const Token& t) {
    static constexpr std::pair<std::string_view, std::string_view> kPilotNames[] = {
        {"vs", "stall speed"},
        {"vy", "speed for the maximum rate of climb"},
        {"vx", "speed for the steepest climb"},
        {"vmd", "speed for minimum drag"},
        {"vmp", "speed for minimum power"},
        {"tat", "total (stagnation) temperature"}};
    if (t.kind != TokenKind::Word || t.raw.empty() || t.raw[0] < 'A' || t.raw[0] > 'Z') return std::nullopt;
    for (const auto& [name, meaning] : kPilotNames) {
        if (t.lower != name) continue;
        for (const OutputSpec& o : procedure.outputs)
            if (o.meaning.find(meaning) != std::string::npos) return o.symbol;
    }
    return std::nullopt;
}

// A symbol written as the unknown of an equation: "i = ?", "i=?".
bool asked_as_unknown(const std::vector<Token>& tokens, const WrittenSymbol& w) {
    return w.to + 1 < tokens.size() && std::string_view(tokens[w.to].raw) == "=" && std::string_view(tokens[w.to + 1].raw) == "?";
}

// A written symbol given a value ("p0/p = 3", "M1 2.2", "L/D of 15") or
// written after one ("250 kt TAS"): a stated input, not the asked result.
bool written_with_value(const std::vector<Token>& tokens, const WrittenSymbol& w) {
    size_t k = w.to;
    if (asked_as_unknown(tokens, w)) return false;
    if (k < tokens.size() && (std::string_view(tokens[k].raw) == "=" || std::string_view(tokens[k].raw) == ":" || std::string_view(tokens[k].lower) == "of" ||
                              std::string_view(tokens[k].lower) == "is" || std::string_view(tokens[k].lower) == "was"))
        ++k;
    if (k < tokens.size() && (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List ||
                              (std::string_view(tokens[k].raw) == "-" && k + 1 < tokens.size() &&
                               tokens[k + 1].kind == TokenKind::Number)))
        return true;
    // right after a number or the unit written after one (not a symbol that ends the
    // question after a value its own "=" names: "S=122.6 m2 W/S?")
    // (or with the unit it is asked in: "W/S in psf?")
    size_t after = w.to;
    if (k == w.to && after < tokens.size() && std::string_view(tokens[after].lower) == "in")
        for (++after; after < tokens.size() && after < w.to + 5 && tokens[after].kind != TokenKind::Number &&
                      std::string_view(tokens[after].raw) != "?";)
            ++after;
    bool ends_question = k == w.to && after < tokens.size() && std::string_view(tokens[after].raw) == "?";
    for (size_t n = w.from, back = 0; n-- > 0 && back < 4; ++back) {
        if (tokens[n].kind == TokenKind::Number) {
            if (ends_question && n > 0 && std::string_view(tokens[n - 1].raw) == "=") return false;
            if (n + 1 == w.from) return true;
            std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), n);
            return u && n + u->count >= w.from - 1 && n + 1 + u->count > w.from - 1;
        }
        if (tokens[n].kind != TokenKind::Word && tokens[n].kind != TokenKind::Symbol) return false;
    }
    return false;
}

}  // namespace qn::reader

namespace qn {

namespace {
std::vector<std::string> read_asked_words(const std::vector<Token>& tokens);
}  // namespace

std::vector<std::string> asked_words(const std::vector<Token>& tokens) {
    return *reader::read_once_per_question<read_asked_words>(tokens);
}

namespace {
// The normalised asked words, stop words and list nouns left out.
std::vector<std::string> read_asked_words(const std::vector<Token>& tokens) {
    std::vector<std::string> asked;
    std::vector<std::string> phrase = read_asked_phrase(tokens);
    // "total" before a pressure or a temperature is its stagnation value ("total pressure
    // ratio"), not the lead-in of a sum ("total delta-v")
    // (also of the air: "total air temperature")
    const size_t of_air = phrase.size() >= 2 && phrase[0] == "air" ? 1 : 0;
    if (phrase.size() > of_air && (phrase[of_air] == "pressure" || phrase[of_air] == "temperature")) {
        std::pair<size_t, size_t> span = asked_phrase_span(tokens);
        for (size_t k = span.first; k + 1 < span.second && k + 1 < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || !is_lead_in_word(tokens[k].lower)) break;
            if (std::string_view(tokens[k].lower) == "total" && tokens[k + 1].lower == phrase[0]) {
                phrase.insert(phrase.begin(), "total");
                break;
            }
        }
    }
    // a generic last word names nothing more than the words before it ("Prandtl-Meyer function")
    if (phrase.size() >= 2 && is_generic_head(normalize_word(phrase.back()))) phrase.pop_back();
    for (const std::string& word : phrase) {
        auto keep = [&](std::string w) {
            if (!is_stop_word(w) && !is_list_noun(w)) asked.push_back(std::move(w));
        };
        keep(normalize_word(word));
        if (word.find('-') != std::string::npos)
            for (const std::string& piece : split_at(word, '-'))
                if (!piece.empty()) keep(normalize_word(piece));
    }
    return asked;
}
}  // namespace

// The asked words name the capability itself ("takeoff ground roll",
// "flight condition", "wind triangle"): they are words of the head of its name,
// its last word among them, or words of its key, its last piece among them. A
// single word of its name names it when no result has that word ("Tsiolkovsky";
// "speed" names too little). "Oblique shock" does not name "Maximum deflection angle of an
// attached oblique shock".
bool asked_names_capability(const Procedure& procedure, const std::vector<std::string>& asked) {
    if (asked.empty()) return false;
    auto covers = [&](const std::vector<std::string>& words) {
        if (words.empty() || std::find(asked.begin(), asked.end(), words.back()) == asked.end()) return false;
        auto has = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
        // (a word written with a hyphen that the name writes joined, and its pieces: "take-off" of a "takeoff")
        std::vector<std::string> joined_pieces;
        for (const std::string& w : asked)
            if (w.find('-') != std::string::npos) {
                std::string joined;
                for (const std::string& piece : split_at(w, '-')) joined += piece;
                if (has(joined))
                    for (const std::string& piece : split_at(w, '-')) joined_pieces.push_back(normalize_word(piece));
                if (has(joined)) joined_pieces.push_back(w);
            }
        for (const std::string& w : asked)
            if (!has(w) && std::find(joined_pieces.begin(), joined_pieces.end(), w) == joined_pieces.end()) return false;
        return true;
    };
    const std::vector<Token>& t = model_text_tokens(procedure.name);
    std::vector<std::string> head;
    for (const std::string& w : read_noun_phrase(t, 0, t.size()).head) {
        head.push_back(normalize_word(w));
        if (w.find('-') != std::string::npos)
            for (const std::string& piece : split_at(w, '-'))
                if (!piece.empty()) head.push_back(normalize_word(piece));
    }
    std::vector<std::string> key;
    for (const std::string& piece : split_at(procedure.key, '_'))
        if (!piece.empty()) key.push_back(normalize_word(piece));
    if (asked.size() == 1) {
        // one word: a word of the name that no result has ("Tsiolkovsky")
        std::vector<std::string> all = content_words(procedure.name);
        if (!covers(head) && !covers(key) && std::find(all.begin(), all.end(), asked[0]) == all.end()) return false;
        for (const OutputSpec& o : procedure.outputs)
            if (output_word_set(o)->contains(asked[0])) return false;
        return true;
    }
    return covers(head) || covers(key);
}

}  // namespace qn

namespace qn::reader {

namespace {

// The symbols a question writes where it may name its asked result, read from
// its tokens alone: the same for every procedure the question is read against,
// so read once per question and only matched against each procedure's outputs.
// Each list keeps the order in which the forms below look for a symbol.
struct WrittenAskedSymbols {
    // the unknowns of equations ("h = 1000 km: i = ?")
    std::vector<WrittenSymbol> unknowns;
    // a ratio with "max" or "min" ("(L/D)max", "best L/D"): its plain symbol with
    // the extreme, and for a ratio of two coefficients the ratio of what they
    // measure with the extreme ("CL/CD max" as "ldmax"), else empty
    std::vector<std::pair<std::string, std::string>> extreme_ratios;
    // the symbol right after the request's verb and lead-in words ("what is fL*/D")
    struct AfterRequest {
        size_t at = 0;
        bool pilot_name = false;  // may be a name pilots write ("Vs", "TAT")
        bool spelled = false;     // written in letters, "*", "/" and "_" only, and given no value
        bool one_letter = false, one_letter_symbol = false;
        std::optional<WrittenSymbol> symbol;  // a Greek letter or a stem, written joined
        std::string written, starred;         // "T0/T0*" as "t0t0" and as "t0t0star"
    };
    std::optional<AfterRequest> after_request;
    // the symbols among the head words of the asked phrase ("impact pressure qc")
    std::vector<WrittenSymbol> in_asked_phrase;
    // the symbols written joined elsewhere that the question gives no value ("A/A*")
    std::vector<WrittenSymbol> joined;
    // the ratios of the request's sentence that a result's meaning may write ("W/S")
    std::vector<WrittenSymbol> ratios;
};

std::optional<WrittenAskedSymbols::AfterRequest> read_symbol_after_request(const std::vector<Token>& tokens) {
    auto [v, e] = find_request_clause(tokens);
    if (v >= tokens.size()) return std::nullopt;
    // after the request verb, or at the start of a question that has none ("c* for ...")
    size_t i = is_request_verb(tokens[v].lower) ? v + 1 : v == 0 ? strip_request_phrase(tokens).first : v;
    while (i < e && tokens[i].kind == TokenKind::Word && is_lead_in_word(tokens[i].lower)) ++i;
    // up to two plain words before the symbol qualify it ("vacuum CF", "section cl")
    for (size_t k = i; k < e && k < i + 3 && tokens[k].kind == TokenKind::Word; ++k) {
        if (written_as_symbol(tokens[k]) || tokens[k].raw.size() == 1 || (k + 1 < e && !tokens[k + 1].space_before)) {
            if (k > i && k + 1 < tokens.size() && std::string_view(tokens[k + 1].raw) != "=") i = k;
            break;
        }
    }
    if (i >= e || tokens[i].kind != TokenKind::Word) return std::nullopt;
    WrittenAskedSymbols::AfterRequest a;
    a.at = i;
    a.pilot_name =
        i + 1 >= tokens.size() || (std::string_view(tokens[i + 1].raw) != "=" && tokens[i + 1].space_before) || std::string_view(tokens[i + 1].raw) == "?";
    // a one-letter factor may stand apart from the rest ("f L*/D")
    bool apart = i + 1 < e && tokens[i].raw.size() == 1 && tokens[i + 1].kind == TokenKind::Word;
    for (size_t k = i; k < e && (k == i || !tokens[k].space_before || (apart && k == i + 1)); ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Number) {
            a.written += t.lower;
            a.starred += t.lower;
        } else if (std::string_view(t.raw) == "*") {
            a.starred += "star";
        } else if (std::string_view(t.raw) != "/" && std::string_view(t.raw) != "_") {
            return a;  // (only a name pilots write)
        }
    }
    if (i + 1 < tokens.size() && std::string_view(tokens[i + 1].raw) == "=") return a;  // an input's value
    a.spelled = true;
    if (code_point_count(a.written) < 2 && a.starred == a.written) {
        // one letter ("c*" is two): a symbol only as written, a capital ("what's M?"),
        // or alone in a short question after the values ("V=200 m/s h=5 km q?")
        bool alone = v > 0 && v == i && i + 1 < tokens.size() && std::string_view(tokens[i + 1].raw) == "?";
        a.one_letter = true;
        a.one_letter_symbol = written_as_symbol(tokens[i]) || alone;
    }
    // a Greek letter, or the stem of one output's symbol ("what's ν?")
    if (std::optional<WrittenSymbol> w = written_symbol_at(tokens, i, e))
        if (w->joined && (w->to >= tokens.size() || std::string_view(tokens[w->to].raw) != "=")) a.symbol = std::move(w);
    return a;
}

void read_symbols_in_asked_phrase(const std::vector<Token>& tokens, WrittenAskedSymbols& out) {
    std::pair<size_t, size_t> span = asked_phrase_span(tokens);
    bool quantity_named = false;  // (a symbol after a quantity's name and a joining word is what it is for:
                                  // "best climb speed for max RC")
    size_t joined_at = span.second;
    for (size_t k = span.first; k < span.second && k < tokens.size(); ++k) {
        if (tokens[k].kind == TokenKind::Word && is_connector_word(tokens[k].lower) && quantity_named) {
            joined_at = k;
            break;
        }
        if (tokens[k].kind != TokenKind::Word || is_connector_word(tokens[k].lower)) continue;
        quantity_named = quantity_named || names_quantity(normalize_word(tokens[k].lower));
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, span.second);
        if (!w) continue;
        bool plain_word = !w->joined && code_point_count(w->plain) >= 3;  // "range", "time" are words
        k = w->to - 1;
        if (!plain_word && !written_with_value(tokens, *w)) out.in_asked_phrase.push_back(std::move(*w));
    }
    // (nor a symbol of a sentence before the request: "I know the min-drag speed is the
    // max L/D speed; what I need is the minimum power required")
    const size_t last_mark = request_sentence_start(tokens);
    // (only a word that can begin a joined symbol: a capital or a digit after its
    // first letter, a "_", or a "/" or "*" right after it)
    auto may_begin = [&](size_t k) {
        const Token& t = tokens[k];
        if (t.lower.find('_') != std::string::npos) return true;
        if (k + 1 < tokens.size() && !tokens[k + 1].space_before && (std::string_view(tokens[k + 1].raw) == "/" || std::string_view(tokens[k + 1].raw) == "*"))
            return true;
        const std::string& r = t.raw;
        for (size_t j = 1; j < r.size(); ++j)
            if ((r[j] >= '0' && r[j] <= '9') || (r[j] >= 'A' && r[j] <= 'Z')) return true;
        return false;
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before && tokens[k - 1].kind != TokenKind::Symbol))
            continue;
        if (!may_begin(k) || (k >= joined_at && k < span.second) || k < last_mark) continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w) continue;
        k = w->to - 1;
        if (!w->joined || code_point_count(w->plain) < 2 || written_with_value(tokens, *w)) continue;
        out.joined.push_back(std::move(*w));
    }
}

WrittenAskedSymbols read_written_asked_symbols(const std::vector<Token>& tokens) {
    WrittenAskedSymbols out;
    // (what the forms below need, looked for once: "= ?", "max" or "min", a "/")
    bool unknown = false, extreme = false, ratio = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& w = tokens[k].lower;
        unknown = unknown || (w == "=" && k + 1 < tokens.size() && std::string_view(tokens[k + 1].raw) == "?");
        extreme = extreme || w == "max" || w == "min" || w == "maximum" || w == "minimum" || w == "best";
        ratio = ratio || w == "/";
    }
    // the unknown of an equation ("h = 1000 km: i = ?")
    for (size_t k = 0; unknown && k + 2 < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before && tokens[k - 1].kind == TokenKind::Word))
            continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w || !asked_as_unknown(tokens, *w)) continue;
        // (not a condition of the quantity before it: "V for max RC = ?" asks for V)
        size_t c = k;
        if (c > 0 && is_degree_word(normalize_word(tokens[c - 1].lower))) --c;
        if (c > 1 && (std::string_view(tokens[c - 1].lower) == "for" || std::string_view(tokens[c - 1].lower) == "at") &&
            (tokens[c - 2].kind == TokenKind::Word || std::string_view(tokens[c - 2].raw) == ")"))
            continue;
        out.unknowns.push_back(std::move(*w));
    }
    // a ratio with "max" or "min" after it ("(L/D)max", "L/D max"), or with "best"
    // before it where that is what is asked ("what's the best L/D", "Best L/D
    // with ..."; not "speed for best L/D", "minimum drag (best L/D)", "a best
    // L/D of 18" nor "best L/D speed"); a ratio of two coefficients is the ratio
    // of what they measure ("CL/CD max" is the best L/D)
    auto asked_best = [&](size_t k, size_t after) {
        if (k == 0 || std::string_view(tokens[k - 1].lower) != "best") return false;
        const size_t b = k - 1;
        bool opens = b == 0 || is_sentence_end(tokens[b - 1]) || lexicon::among<lexicon::kDeterminers>(tokens[b - 1].lower);
        if (!opens) return false;
        if (after >= tokens.size()) return true;
        const Token& next = tokens[after];
        if (next.kind == TokenKind::Number || std::string_view(next.raw) == "=" || std::string_view(next.raw) == ":" || std::string_view(next.raw) == "(") return false;
        if (next.kind != TokenKind::Word) return true;
        return std::string_view(next.lower) != "of" && !lexicon::among<lexicon::kFormsOfBe>(next.lower) &&
               !names_quantity(normalize_word(next.lower));
    };
    for (size_t k = 0; extreme && ratio && k + 2 < tokens.size(); ++k) {
        size_t from = std::string_view(tokens[k].raw) == "(" ? k + 1 : k;
        if (from == k && (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before))) continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, from, tokens.size());
        if (!w || w->to > tokens.size()) continue;
        size_t after = w->to;
        bool closed = from == k + 1 && after < tokens.size() && std::string_view(tokens[after].raw) == ")";
        if (from == k + 1 && !closed) continue;
        if (closed) ++after;
        std::string extreme;
        if (after < tokens.size() && tokens[after].kind == TokenKind::Word) extreme = tokens[after].lower;
        if (extreme == "maximum") extreme = "max";
        if (extreme == "minimum") extreme = "min";
        if (extreme != "max" && extreme != "min") extreme = !closed && asked_best(k, after) ? "max" : "";
        if (extreme.empty()) continue;
        std::vector<std::string> parts;
        bool ratio = false;
        for (size_t m = w->from; m < w->to; ++m)
            if (std::string_view(tokens[m].raw) == "/") ratio = true;
            else if (tokens[m].kind == TokenKind::Word) parts.push_back(tokens[m].lower);
        if (!ratio || parts.size() != 2) continue;
        std::string measured;
        if (parts[0].size() == 2 && parts[1].size() == 2 && parts[0][0] == 'c' && parts[1][0] == 'c')
            measured = parts[0].substr(1) + parts[1].substr(1) + extreme;
        out.extreme_ratios.emplace_back(parts[0] + parts[1] + extreme, std::move(measured));
    }
    out.after_request = read_symbol_after_request(tokens);
    read_symbols_in_asked_phrase(tokens, out);
    // a ratio that one result's meaning writes as its symbol ("W/S" of the "wing loading W/S"),
    // not in a sentence before the request ("I know the min-drag speed is the max L/D speed; what ...")
    for (size_t k = request_sentence_start(tokens); ratio && k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before)) continue;
        if (k + 1 >= tokens.size() || std::string_view(tokens[k + 1].raw) != "/" || tokens[k + 1].space_before) continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w) continue;
        bool ratio = false;
        for (size_t m = w->from; m < w->to; ++m) ratio = ratio || std::string_view(tokens[m].raw) == "/";
        // (a unit is no symbol: "in kg/m^2", "500 N/m^2")
        bool unit = k > 0 && (std::string_view(tokens[k - 1].lower) == "in" || tokens[k - 1].kind == TokenKind::Number);
        k = w->to - 1;
        if (!ratio || unit || written_with_value(tokens, *w)) continue;
        out.ratios.push_back(std::move(*w));
    }
    return out;
}

std::shared_ptr<const WrittenAskedSymbols> written_asked_symbols(const std::vector<Token>& tokens) {
    return read_once_per_question<read_written_asked_symbols>(tokens);
}

std::optional<std::string> output_symbol_in_question(const Procedure& procedure, const std::vector<Token>& tokens,
                                                     const WrittenAskedSymbols& written) {
    for (const WrittenSymbol& w : written.in_asked_phrase)
        if (std::optional<std::string> s = output_of_written(procedure, tokens, w)) return s;
    std::optional<std::string> found;
    for (const WrittenSymbol& w : written.joined) {
        std::optional<std::string> s = output_of_written(procedure, tokens, w);
        if (!s) continue;
        if (found && *found != *s) return std::nullopt;
        found = s;
    }
    return found;
}

std::optional<std::string> symbol_after_request(const Procedure& procedure, const std::vector<Token>& tokens,
                                                const WrittenAskedSymbols& written) {
    if (!written.after_request) return std::nullopt;
    const WrittenAskedSymbols::AfterRequest& a = *written.after_request;
    if (a.pilot_name)
        if (std::optional<std::string> s = pilot_named_output(procedure, tokens[a.at])) return s;
    if (!a.spelled) return std::nullopt;
    if (a.one_letter) {
        if (!a.one_letter_symbol) return std::nullopt;
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == tokens[a.at].raw) return o.symbol;
    }
    if (a.symbol)
        if (std::optional<std::string> s = output_of_written(procedure, tokens, *a.symbol)) return s;
    if (a.one_letter) return std::nullopt;
    for (const OutputSpec& o : procedure.outputs)
        if (plain_symbol(o.symbol) == a.written) return o.symbol;
    for (const OutputSpec& o : procedure.outputs)
        if (plain_symbol(o.symbol) == a.starred) return o.symbol;
    return std::nullopt;
}

}  // namespace

// The output that the asked phrase or a written result symbol names: a symbol
// among the head words of the asked phrase ("impact pressure qc", "jet
// endurance E"), else the one output symbol written joined ("p02/p01", "A/A*",
// "Cm_alpha") that the question gives no value.
std::optional<std::string> output_symbol_in_question(const Procedure& procedure, const std::vector<Token>& tokens) {
    return output_symbol_in_question(procedure, tokens, *written_asked_symbols(tokens));
}

// The output whose symbol the request writes right after its verb and lead-in
// words ("what is fL*/D", "what's M?").
std::optional<std::string> symbol_after_request(const Procedure& procedure, const std::vector<Token>& tokens) {
    return symbol_after_request(procedure, tokens, *written_asked_symbols(tokens));
}

std::optional<std::pair<std::string, std::string>> starred_symbol_after_request(const std::vector<Token>& tokens) {
    const std::shared_ptr<const WrittenAskedSymbols> held = written_asked_symbols(tokens);
    if (!held->after_request || !held->after_request->spelled) return std::nullopt;
    const WrittenAskedSymbols::AfterRequest& a = *held->after_request;
    if (a.starred == a.written) return std::nullopt;
    size_t to = a.at + 1;
    while (to < tokens.size() && !tokens[to].space_before) ++to;
    return std::pair{written_text(tokens, a.at, to), a.starred};
}

// The symbols of more than one token that a result's meaning writes ("W/S" of
// "wing loading W/S"), as (plain, starred); remembered by the result.
std::shared_ptr<const std::vector<std::pair<std::string, std::string>>> symbols_in_meaning(const OutputSpec& o) {
    using List = std::vector<std::pair<std::string, std::string>>;
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const List>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, o.symbol + '\x1f' + o.meaning, [&] {
        auto list = std::make_shared<List>();
        const std::vector<Token>& mt = model_text_tokens(o.meaning);
        for (size_t j = 0; j < mt.size(); ++j) {
            if (mt[j].kind != TokenKind::Word || (j > 0 && !mt[j].space_before)) continue;
            std::optional<WrittenSymbol> ow = written_symbol_at(mt, j, mt.size());
            if (!ow) continue;
            if (ow->to > ow->from + 1) list->emplace_back(ow->plain, ow->starred);
            j = ow->to - 1;
        }
        return std::shared_ptr<const List>(std::move(list));
    });
}

}  // namespace qn::reader

namespace qn {

std::optional<std::string> written_output_symbol(const Procedure& procedure, const std::vector<Token>& tokens) {
    using namespace reader;
    const std::shared_ptr<const WrittenAskedSymbols> held = written_asked_symbols(tokens);
    const WrittenAskedSymbols& written = *held;
    // the unknown of an equation ("h = 1000 km: i = ?")
    for (const WrittenSymbol& w : written.unknowns) {
        if (std::optional<std::string> s = output_of_written(procedure, tokens, w)) return s;
        if (w.to == w.from + 1)
            if (std::optional<std::string> s = pilot_named_output(procedure, tokens[w.from])) return s;
    }
    // a ratio with "max" or "min" ("(L/D)max", "best L/D", "CL/CD max")
    for (const auto& [plain, measured] : written.extreme_ratios)
        for (const OutputSpec& o : procedure.outputs) {
            std::string own = plain_symbol(o.symbol);
            if (own == plain || (!measured.empty() && own == measured)) return o.symbol;
        }
    if (std::optional<std::string> s = symbol_after_request(procedure, tokens, written)) return s;
    if (std::optional<std::string> s = output_symbol_in_question(procedure, tokens, written)) return s;
    // a ratio that one result's meaning writes as its symbol ("W/S" of the "wing loading W/S")
    std::optional<std::string> found;
    for (const WrittenSymbol& w : written.ratios)
        for (const OutputSpec& o : procedure.outputs)
            for (auto held = symbols_in_meaning(o); const auto& [plain, starred] : *held)
                if (plain == w.plain && starred == w.starred) {
                    if (found && *found != o.symbol) return std::nullopt;
                    found = o.symbol;
                }
    return found;
}

}  // namespace qn

namespace qn::reader {

// The unit a question asks its result in ("range in km", "in knots"): the
// unit read after an "in"; none when the question writes none.
std::optional<Quantity> asked_unit(const std::vector<Token>& tokens) {
    std::optional<UnitReading> u = unit_asked_for_result(tokens);
    return u ? std::optional<Quantity>(u->quantity) : std::nullopt;
}

}  // namespace qn::reader

namespace qn {

// The asked output, or its variant in the unit the question asks for: "R_km"
// ("range in km") when the question asks for the range in km.
std::optional<std::string> read_asked_output(const Procedure& procedure, const std::vector<Token>& tokens) {
    return read_asked_output(procedure, tokens, written_output_symbol(procedure, tokens));
}

std::optional<std::string> read_asked_output(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const std::optional<std::string>& written) {
    trace_rule(nullptr);
    std::optional<std::string> symbol = reader::asked_output_by_words(procedure, tokens, written);
    if (!symbol) {
        trace_rule(nullptr);
        return symbol;
    }
    if (!ask_trace()) return reader::result_in_asked_unit(procedure, tokens, std::move(symbol));
    std::optional<std::string> in_unit = reader::result_in_asked_unit(procedure, tokens, symbol);
    if (in_unit != symbol) trace_rule_then("result_in_asked_unit");
    return in_unit;
}

}  // namespace qn

namespace qn::reader {

// The asked result, or the result it extends or its variant in the unit the
// question asks ("range in km": R_km for R).
QN_RESTRICT_WARNING_OFF
std::optional<std::string> result_in_asked_unit(const Procedure& procedure, const std::vector<Token>& tokens,
                                                std::optional<std::string> symbol) {
    std::optional<Quantity> unit;
    bool looked = false;
    // A result in a fixed unit asked in another unit ("the rotation rate in rad/s"
    // of a rate in degrees per day) is the dimensioned result it extends.
    for (const OutputSpec& o : procedure.outputs) {
        if (o.symbol != *symbol || o.kind != "number") continue;
        const OutputSpec* base = nullptr;
        for (const OutputSpec& b : procedure.outputs)
            if (b.kind != "number" && !b.kind.empty() && o.symbol.starts_with(b.symbol + "_")) base = &b;
        size_t in = o.meaning.rfind(" in ");
        if (!base || in == std::string::npos) break;
        unit = asked_unit(tokens);
        looked = true;
        if (!unit) break;
        std::string text = o.meaning.substr(in + 4);
        if (size_t open = text.find(" ("); open != std::string::npos) text.resize(open);
        for (size_t at; (at = text.find(" per ")) != std::string::npos;) text.replace(at, 5, "/");
        QuestionUnit own = question_unit(text);
        if (own.quantity && !same_unit(*own.quantity, *unit))
            return base->symbol;
        break;
    }
    for (const OutputSpec& o : procedure.outputs) {
        if (o.kind != "number" || !o.symbol.starts_with(*symbol + "_")) continue;
        // the unit after " in " or after the last comma ("as mass per area, kg/m^2")
        size_t in = o.meaning.rfind(" in ");
        size_t comma = o.meaning.rfind(", ");
        if (in == std::string::npos && comma == std::string::npos) continue;
        if (!looked) {
            unit = asked_unit(tokens);
            looked = true;
        }
        if (!unit) return symbol;
        std::string text = without_parentheses(in != std::string::npos && (comma == std::string::npos || in > comma)
                                                   ? o.meaning.substr(in + 4)
                                                   : o.meaning.substr(comma + 2));  // not "(TAS)" of "in knots (TAS)"
        // "degrees per second" as "degrees/second"
        for (size_t at; (at = text.find(" per ")) != std::string::npos;) text.replace(at, 5, "/");
        QuestionUnit own = question_unit(text);
        if (!own.quantity || own.quantity->offset != unit->offset) continue;
        if (own.quantity->dim == unit->dim && numbers_close(own.quantity->factor, unit->factor)) return o.symbol;
        // a mass unit asked for a weight ("in lb/ft^2" for lbf/ft^2): that mass under standard gravity
        Dimension weighed = unit->dim;
        if (weighed.exp[kDimM].den == 1 && weighed.exp[kDimS].den == 1) {
            weighed.exp[kDimM].num += 1;
            weighed.exp[kDimS].num -= 2;
            if (own.quantity->dim == weighed && numbers_close(own.quantity->factor, unit->factor * 9.80665))
                return o.symbol;
        }
    }
    return symbol;
}
QN_RESTRICT_WARNING_ON

}  // namespace qn::reader

namespace qn::reader {

// "does gravity eat", "drag takes": the verb at k tells of a loss to gravity or drag.
bool taken_by_gravity(const std::vector<Token>& tokens, size_t k) {
    static constexpr std::string_view kTaking[] = {"eat",  "eats",  "ate",    "eaten", "take",  "takes", "took",
                                                   "steal", "steals", "cost", "costs", "rob",   "robs"};
    return k > 0 && k < tokens.size() && (std::string_view(tokens[k - 1].lower) == "gravity" || std::string_view(tokens[k - 1].lower) == "drag") &&
           lexicon::among<kTaking>(tokens[k].lower);
}

// The result that the words around a written symbol name in its place, when
// they name another one of this capability: "climb angle at max RC" asks for the
// climb angle, at the condition the symbol names; "dv of each stage" for the
// delta-v of each stage, not the total.
std::optional<std::string> words_over_symbol(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const std::string& symbol) {
    const OutputSpec* own = nullptr;
    for (const OutputSpec& o : procedure.outputs)
        if (o.symbol == symbol) own = &o;
    if (!own) return std::nullopt;
    // where the question writes the symbol, in the sentence of the request
    std::optional<WrittenSymbol> at;
    for (size_t k = request_sentence_start(tokens); k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || (k > 0 && !tokens[k].space_before && tokens[k - 1].kind == TokenKind::Word))
            continue;
        std::optional<WrittenSymbol> w = written_symbol_at(tokens, k, tokens.size());
        if (!w) continue;
        std::optional<std::string> s = output_of_written(procedure, tokens, *w);
        if (!s && w->to == w->from + 1) s = pilot_named_output(procedure, tokens[k]);
        if (s == symbol) at = w;
        k = w->to - 1;
    }
    if (!at) return std::nullopt;
    // (another quantity, not the symbol's in other units: "speed for the maximum
    // rate of climb" holds all the words of the "maximum rate of climb")
    auto other_result = [&](const std::string& s) {
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == s)
                return !same_result(o, *own) ||
                       last_head_word_normalized(o.meaning) != last_head_word_normalized(own->meaning);
        return false;
    };
    std::pair<size_t, size_t> span = asked_phrase_span(tokens);
    bool in_phrase = at->from >= span.first && at->from < span.second;
    if (!in_phrase && span.second > span.first && at->from > span.second) {
        // the asked noun phrase right before the symbol's condition ("at max RC", "for
        // M_cr", "with V_md"), naming a result by its own head word
        static constexpr std::string_view kConditions[] = {"at", "for", "with", "when", "during", "near"};
        // (after a verb of coming about: "what climb angle results at the max RC speed")
        size_t condition = span.second;
        static constexpr std::string_view kComing[] = {"results", "result", "occurs", "occur", "applies", "holds"};
        if (condition + 1 < at->from &&
            lexicon::among<kComing>(tokens[condition].lower))
            ++condition;
        if (!lexicon::among<kConditions>(tokens[condition].lower))
            return std::nullopt;
        // (with the motion it is of between: "when climbing at max RC", "when flying at the max-RC speed")
        for (size_t k = condition + 1; k < at->from; ++k) {
            const std::string& w = tokens[k].lower;
            bool motion = w.size() > 5 && w.ends_with("ing") && k + 1 < at->from;
            if (w != "the" && w != "its" && w != "max" && w != "min" && w != "maximum" && w != "minimum" &&
                w != "best" && w != "at" && w != "for" && w != "with" && !motion)
                return std::nullopt;
        }
        std::vector<std::string> asked = asked_words(tokens);
        if (asked.empty() || asked_names_capability(procedure, asked)) return std::nullopt;
        std::optional<std::string> named = asked_output_by_words_of(procedure, tokens, asked);
        if (!named || !other_result(*named)) return std::nullopt;
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == *named && !output_word_set(o)->contains(asked.back())) return std::nullopt;
        return named;
    }
    // "vacuum CF": a word right before the symbol that only a result written as the
    // symbol and a subscript has ("CF_vac", the vacuum thrust coefficient)
    if (at->from > 0 && tokens[at->from - 1].kind == TokenKind::Word) {
        std::string w = normalize_word(tokens[at->from - 1].lower);
        std::shared_ptr<const WordSet> own_words = output_word_set(*own);
        std::optional<std::string> found;
        size_t count = 0;
        if (code_point_count(w) >= 3 && !is_stop_word(w) && !own_words->contains(w))
            for (const OutputSpec& o : procedure.outputs)
                if (o.symbol.starts_with(symbol + "_") && output_word_set(o)->contains(w)) {
                    found = o.symbol;
                    ++count;
                }
        if (count == 1) return found;
    }
    if (!in_phrase) return std::nullopt;
    // "max RC climb angle": the symbol as a modifier of the head words after it, which
    // name another result whole, ending in its own last word
    {
        std::vector<std::string> after;
        for (size_t k = at->to; k < span.second && k < tokens.size() && tokens[k].kind == TokenKind::Word; ++k) {
            if (is_connector_word(tokens[k].lower)) break;
            std::string w = normalize_word(tokens[k].lower);
            if (code_point_count(w) >= 3 && !is_stop_word(w)) after.push_back(std::move(w));
        }
        std::shared_ptr<const WordSet> own_words = output_word_set(*own);
        if (!after.empty() && !own_words->contains(after.back())) {
            std::optional<std::string> found;
            for (const OutputSpec& o : procedure.outputs) {
                if (!other_result(o.symbol) || same_result(o, *own)) continue;
                std::shared_ptr<const WordSet> words = output_word_set(o);
                bool all = last_head_word_normalized(without_parentheses(o.meaning)) == after.back();
                for (const std::string& w : after) all = all && words->contains(w);
                if (!all) continue;
                if (found && *found != o.symbol && !o.symbol.starts_with(*found + "_") &&
                    !found->starts_with(o.symbol + "_"))
                    return std::nullopt;
                if (!found || found->starts_with(o.symbol + "_")) found = o.symbol;
            }
            if (found) return found;
        }
    }
    // "dv of each stage", "V per stage": a word after the symbol that another
    // result of the same quantity has and the symbol's does not
    size_t k = at->to;
    if (k + 1 >= tokens.size()) return std::nullopt;
    bool each = std::string_view(tokens[k + 1].lower) == "each" || std::string_view(tokens[k + 1].lower) == "every";
    bool per = std::string_view(tokens[k].lower) == "per";
    if (std::string_view(tokens[k].lower) != "of" && !per && !(std::string_view(tokens[k].lower) == "for" && each)) return std::nullopt;
    for (++k; k < tokens.size() && (std::string_view(tokens[k].lower) == "each" || std::string_view(tokens[k].lower) == "every" ||
                                      lexicon::article(tokens[k].lower));)
        ++k;
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || code_point_count(tokens[k].lower) < 3 ||
        is_stop_word(tokens[k].lower))
        return std::nullopt;
    // (the vehicle the symbol is of, "Cm_alpha of the airplane", names no other result;
    // each of its parts does: "dv of each stage", "dv per stage")
    if (is_vehicle_noun(tokens[k].lower) && !each && !per) return std::nullopt;
    std::string w = normalize_word(tokens[k].lower);
    std::shared_ptr<const WordSet> own_words = output_word_set(*own);
    if (own_words->contains(w) || in_group_of(*own_words, w)) return std::nullopt;
    std::optional<std::string> quantity = last_head_word_normalized(own->meaning), found;
    for (const OutputSpec& o : procedure.outputs) {
        if (!other_result(o.symbol) || !output_word_set(o)->contains(w)) continue;
        if (last_head_word_normalized(o.meaning) != quantity) continue;
        if (found) return std::nullopt;
        found = o.symbol;
    }
    return found;
}

// "how much dv do I lose to gravity": what the asking clause says is lost is the
// capability's one loss, whatever it is written as.
std::optional<std::string> the_one_loss_asked(const Procedure& procedure, const std::vector<Token>& tokens) {
    auto [v, e] = find_request_clause(tokens);
    bool lost = false;  // (a verb of losing, not the name of a value: "losing 1500 m"; nor
                        // the noun: "speed at burnout after gravity losses")
    for (size_t k = v; k < e && k < tokens.size(); ++k)
        lost = lost || (tokens[k].kind == TokenKind::Word && std::string_view(tokens[k].lower) != "loss" && std::string_view(tokens[k].lower) != "losses" &&
                        normalize_word(tokens[k].lower) == "loss" &&
                        !(k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Number));
    // ... and so is what gravity or drag "eats", "takes" or "costs"
    for (size_t k = v; k < e && k < tokens.size(); ++k) lost = lost || taken_by_gravity(tokens, k);
    if (lost) {
        std::optional<std::string> loss;
        size_t losses = 0;
        for (const OutputSpec& o : procedure.outputs)
            if (last_head_word_normalized(without_parentheses(o.meaning)) == std::optional<std::string>("loss")) {
                loss = o.symbol;
                ++losses;
            }
        if (losses == 1) return loss;
    }
    return std::nullopt;
}

// The written result's variant in the unit the question names ("the CAS in
// knots": CAS_kt); none when no variant is told apart.
std::optional<std::string> unit_variant_of_written(const Procedure& procedure, const std::vector<Token>& tokens,
                                                   const std::string& written) {
    std::vector<size_t> tied;
    for (size_t i = 0; i < procedure.outputs.size(); ++i)
        if (procedure.outputs[i].symbol == written || procedure.outputs[i].symbol.starts_with(written + "_"))
            tied.push_back(i);
    WordSet question;  // the words, not the units of the values ("0.5 per hour")
    {
        std::vector<bool> units = unit_or_symbol_signs(tokens);
        std::vector<Token> worded;
        for (size_t i = 0; i < tokens.size(); ++i)
            if (!units[i]) worded.push_back(tokens[i]);
        for (const std::string& w : token_words(worded)) question.insert(normalize_word(w));
    }
    if (tied.size() > 1)
        if (std::optional<size_t> one = one_quantity(procedure, tied, question, asked_words(tokens)))
            return procedure.outputs[*one].symbol;
    return std::nullopt;
}

// "what mass of fuel", "the weight of fuel burned": a measure asked of a substance
// asks for the substance's measure ("fuel mass"). The words after "of" join the
// asked words when they are words of this capability's results; a vehicle after
// "of" ("the mass of the probe") is whose measure it is, and names nothing more.
void substance_of_measure(const Procedure& procedure, const std::vector<Token>& tokens,
                          std::vector<std::string>& asked) {
    if (asked.size() != 1 || (asked[0] != "mass" && asked[0] != "weight")) return;
    auto [first, end] = asked_phrase_span(tokens);
    size_t k = first;
    while (k < end && k < tokens.size() && normalize_word(tokens[k].lower) != asked[0]) ++k;
    if (k >= end || k + 1 >= tokens.size() || std::string_view(tokens[k + 1].lower) != "of") return;
    k += 2;
    if (k < tokens.size() && std::string_view(tokens[k].lower) == "the") ++k;
    std::vector<std::string> more;
    for (; k < tokens.size() && tokens[k].kind == TokenKind::Word && !is_connector_word(tokens[k].lower); ++k) {
        if (is_vehicle_noun(tokens[k].lower)) return;
        std::string w = normalize_word(tokens[k].lower);
        bool named = false;
        for (const OutputSpec& o : procedure.outputs) named = named || output_word_set(o)->contains(w);
        if (!named) break;
        more.push_back(std::move(w));
    }
    if (!more.empty()) asked.insert(asked.begin(), more.begin(), more.end());
}

// The rules in their order; each notes itself in the trace when it decides (ask_trace.h).
std::optional<std::string> asked_output_by_words(const Procedure& procedure, const std::vector<Token>& tokens,
                                                 const std::optional<std::string>& written) {
    if (std::optional<std::string> loss = the_one_loss_asked(procedure, tokens)) {
        trace_rule("the_one_loss_asked");
        return loss;
    }
    if (written)
        if (std::optional<std::string> named = words_over_symbol(procedure, tokens, *written)) {
            trace_rule("words_over_symbol");
            return named;
        }
    if (written) {
        if (std::optional<std::string> variant = unit_variant_of_written(procedure, tokens, *written)) {
            // (the written result itself, when it is the one of its variants asked)
            trace_rule(*variant != *written ? "unit_variant_of_written" : "written_output_symbol");
            return variant;
        }
        trace_rule("written_output_symbol");
        return written;
    }
    std::vector<std::string> asked = asked_words(tokens);
    const auto& outs = procedure.outputs;
    substance_of_measure(procedure, tokens, asked);
    // A word cut short with a full stop ("incl.") is the one word of the results it begins.
    for (std::string& a : asked)
        if (std::optional<std::string> whole = abbreviated_word(procedure, tokens, a)) a = *whole;
    // A last word that names only the kind of a result that the words before
    // it name ("minimum drag force"): the result of those words, of that kind.
    std::string_view kind;
    if (asked.size() >= 2 && !kind_named_by(asked.back()).empty()) {
        bool named = false;
        for (const OutputSpec& o : outs) named = named || output_word_set(o)->contains(asked.back());
        if (!named) {
            kind = kind_named_by(asked.back());
            asked.pop_back();
        }
    }
    if (!kind.empty()) {
        std::optional<std::string> s = asked_output_by_words_of(procedure, tokens, asked);
        for (const OutputSpec& o : outs)
            if (s && o.symbol == *s && o.kind == kind) {
                trace_rule_then("kind_named_by");
                return s;
            }
        return std::nullopt;
    }
    return asked_output_by_words_of(procedure, tokens, asked);
}

// The word at i is the thing a count names in a compound ("two-stage", "2-stage"
// rocket): it tells no result of each such thing.
bool counted_thing(const std::vector<Token>& tokens, size_t i) {
    std::vector<std::string> parts = split_at(tokens[i].lower, '-');
    if (parts.size() == 2 && (count_word(parts[0], false) || parts[0] == "multi")) return true;
    return i >= 2 && std::string_view(tokens[i - 1].raw) == "-" && !tokens[i - 1].space_before && tokens[i - 2].kind == TokenKind::Number;
}

}  // namespace qn::reader
