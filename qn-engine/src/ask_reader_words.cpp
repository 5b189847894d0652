// The question reader's word tables, noun phrases, phrase scores and word sets.
#include <unordered_map>
#include <mutex>
#include <algorithm>
#include <array>
#include <unordered_set>

#include "ask_lexicon.h"
#include "ask_reader_internal.h"  // read_once_per_question
#include "py/methods.h"  // text_lower
#include "py/utf8.h"

namespace qn {

namespace {



// (and the verbs of a polite request: "could you tell me the ...", "I'd like to know the ...")
constexpr std::array<std::string_view, 22> kRequestVerbs = {
    "how", "what", "what's", "whats", "hows", "how's", "find", "give", "which", "state", "obtain", "compute", "express", "predict",
    "estimate", "evaluate", "calculate", "determine", "solve", "tell", "know", "show"};

constexpr std::array<std::string_view, 50> kOpeners = {
    "verify", "check", "show", "prove", "decide", "test", "confirm", "is", "are", "does",
    "do", "can", "will", "would", "should", "could", "if", "given", "suppose", "assume",
    "consider", "let", "use", "using", "with", "for", "in", "a", "an", "there",
    "we", "i", "you", "they", "it", "here", "this", "that", "these", "those",
    "imagine", "assess", "tell", "say", "on", "at", "after", "when", "two", "three"};

constexpr std::array<std::string_view, 131> kConnectors = {
    "given", "with", "when", "if", "where", "using", "that", "which", "whose", "assuming",
    "for", "from", "of", "in", "at", "to", "by", "on", "after", "before",
    "under", "between", "while", "as", "than", "and", "or", "is", "are", "was",
    "were", "be", "will", "does", "do", "would", "should", "can", "could", "must",
    "has", "have", "had", "about", "around", "over", "across", "among", "within", "per",
    "versus", "vs", "into", "onto", "through",
    // more places and an article that begins a new phrase ("Mach number behind a shock")
    "behind", "ahead", "beyond", "along", "near", "past", "inside", "outside", "above", "below",
    "beneath", "toward", "towards", "via", "a", "an",
    // words that end the asked phrase ("efficiency according to", "height corresponding to")
    "according", "corresponding", "corresponds", "correspond", "needed", "required", "including", "need", "needs",
    "expressed", "written",
    // a verb or a time after the asked quantity ("the Reynolds number based on", "what
    // inclination makes", "how long until")
    "based", "make", "makes", "until", "till", "going", "come", "comes", "keep", "keeps", "like",
    // the subject of the asking clause ("what load factor am I pulling", "what groundspeed do we enter")
    "am", "did", "shall", "may", "might", "i", "we", "you", "they", "he", "she", "it", "my", "our", "your", "its",
    // a verb of what the asked quantity brings about ("what area ratio gives optimum expansion")
    "gives", "yields", "produces", "provides", "results", "achieves", "delivers", "maximizes", "maximises",
    "minimizes", "minimises", "ensures", "goes", "went", "gets", "takes",
    // the cause of the asked quantity ("the temperature rise due to ram compression")
    "because", "due", "owing",
    // the moment the asked value holds ("burnout speed once gravity loss is taken off")
    "once", "whenever", "unless"};

constexpr std::array<std::string_view, 35> kLeadIns = {
    "a", "an", "be", "is", "are", "its", "new", "the", "was", "many",
    "much", "that", "this", "were", "will", "exact", "their", "these", "total", "value",
    "would", "needed", "values", "expected", "required", "numerical", "resulting", "approximate",
    "corresponding", "me", "us", "like", "need", "want", "does"};

constexpr std::array<std::string_view, 5> kIntroducers = {"of", "in", "for", "about", "around"};

constexpr std::array<std::string_view, 10> kQualifierSkips = {"a",   "an",   "of",   "the",   "its",
                                                              "for", "this", "each", "these", "their"};

constexpr std::array<std::string_view, 28> kListNouns = {
    "set", "data", "list", "item", "value", "given", "score", "point", "these", "those",
    "above", "below", "entry", "group", "sample", "number", "series", "result", "figure", "record",
    "dataset", "reading", "following", "collection", "observation", "measurement",
    // the normalised forms leave these two plurals as they are
    "values", "results"};

constexpr std::array<std::string_view, 30> kArithmetic = {
    "divided", "divide", "ratio", "times", "plus", "minus", "multiplied", "multiply", "product", "squared",
    "square", "root", "twice", "double", "triple", "half", "adding", "add", "subtract", "subtracting",
    "difference", "quotient", "reciprocal", "inverse", "percent", "percentage", "fraction", "proportion", "total",
    "combined"};

constexpr std::array<std::string_view, 24> kNegations = {
    "no", "not", "nor", "cant", "dont", "isnt", "wont", "omit", "never", "arent",
    "except", "ignore", "rather", "cannot", "doesnt", "without", "neither", "instead", "neglect", "ignoring",
    "shouldnt", "omitting", "excluding", "neglecting"};

bool is_sentence_mark(const Token& t) {
    return t.kind == TokenKind::Symbol && !t.raw.empty() && std::string_view(".?!;").find(t.raw) != std::string_view::npos;
}

bool is_context_mark(const Token& t) {
    return t.kind == TokenKind::Symbol && !t.raw.empty() && std::string_view(".?!;,").find(t.raw) != std::string_view::npos;
}

}  // namespace

std::string without_apostrophes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\'') out += c;
    return out;
}

std::vector<std::string> split_at(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

// A word of one table, looked up in a set built on first use: the reader asks
// of every word of every reading.
template <const auto& Table>
bool in_table(std::string_view w) {
    static const std::unordered_set<std::string_view> set(Table.begin(), Table.end());
    return set.contains(w);
}

bool is_request_verb(std::string_view w) { return in_table<kRequestVerbs>(w); }
bool is_opener_word(std::string_view w) { return in_table<kOpeners>(w); }
bool is_connector_word(std::string_view w) { return in_table<kConnectors>(w); }
bool is_lead_in_word(std::string_view w) { return in_table<kLeadIns>(w); }
bool is_qualifier_introducer(std::string_view w) { return in_table<kIntroducers>(w); }
bool is_qualifier_skip_word(std::string_view w) { return in_table<kQualifierSkips>(w); }
bool is_list_noun(std::string_view w) { return in_table<kListNouns>(w); }
bool is_arithmetic_word(std::string_view w) { return in_table<kArithmetic>(w); }
bool is_negation_word(std::string_view w) { return in_table<kNegations>(w); }

// The "/" at i writes "with" short: "w/" is "with", "w/o" "without".
bool reader::with_written_short(const std::vector<Token>& tokens, size_t i) {
    return i >= 1 && i < tokens.size() && std::string_view(tokens[i].raw) == "/" && std::string_view(tokens[i - 1].lower) == "w" &&
           !tokens[i].space_before && (i == 1 || tokens[i - 1].space_before) &&
           (i + 1 >= tokens.size() || tokens[i + 1].space_before || std::string_view(tokens[i + 1].lower) == "o");
}

size_t code_point_count(std::string_view s) {
    size_t n = 0, i = 0;
    while (i < s.size()) {
        utf8_next(s, i);
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------- phrases

namespace {

size_t clause_end(const std::vector<Token>& tokens, size_t from) {
    for (size_t i = from; i < tokens.size(); ++i)
        if (is_sentence_mark(tokens[i])) return i;
    return tokens.size();
}

}  // namespace

// The words [from, end) state a value, not a quantity asked: "sea level", "in vacuum", "ISA".
bool states_a_value(const std::vector<Token>& tokens, size_t from, size_t end) {
    std::string words;
    for (size_t k = from; k < end && k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word) return false;
        if (std::string_view(tokens[k].lower) == "at" || std::string_view(tokens[k].lower) == "in" || std::string_view(tokens[k].lower) == "a" || std::string_view(tokens[k].lower) == "the")
            continue;
        words += (words.empty() ? "" : " ") + tokens[k].lower;
    }
    return words == "sea level" || words == "sea-level" || words == "msl" || words == "vacuum" || words == "isa" ||
           words == "standard day" || words == "standard atmosphere" || words == "isa day";
}

std::pair<size_t, size_t> read_request_clause(const std::vector<Token>& tokens);

// Remembered for the last question read on this thread: every reading of it asks again.
std::pair<size_t, size_t> find_request_clause(const std::vector<Token>& tokens) {
    // (the same tokens as written and of the same kinds: a rewording may make a word a number)
    thread_local KeptTokens last;
    thread_local std::pair<size_t, size_t> clause;
    if (last.holds(tokens, true)) return clause;
    clause = read_request_clause(tokens);
    last.keep(tokens);
    return clause;
}

// ---------------------------------------------------------------- the request clause
//
// The rules that find the clause a question asks in, in the order
// read_request_clause tries them: the first that finds one decides.

namespace {

using Clause = std::optional<std::pair<size_t, size_t>>;

// What a value is converted to is asked: "Convert a geometric altitude of 30 km to geopotential height".
Clause converted_to(const std::vector<Token>& tokens) {
    size_t k = 0;
    if (k < tokens.size() && std::string_view(tokens[k].lower) == "please") ++k;
    if (k < tokens.size() && (std::string_view(tokens[k].lower) == "convert" || std::string_view(tokens[k].lower) == "converting"))
        for (size_t to = tokens.size(); to-- > k + 2;) {
            if (std::string_view(tokens[to].lower) != "to" && std::string_view(tokens[to].lower) != "into") continue;
            size_t end = to + 1;
            while (end < tokens.size() && (tokens[end].kind == TokenKind::Word || std::string_view(tokens[end].raw) == "-") &&
                   (end == to + 1 || !is_connector_word(tokens[end].lower)))
                ++end;
            // (up to the end, a mark, or the words of the values it is converted at:
            // "to CAS at pressure altitude 9000 m")
            bool closes = end > to + 1 && (end == tokens.size() || is_sentence_mark(tokens[end]) ||
                                           std::string_view(tokens[end].raw) == "(" || std::string_view(tokens[end].raw) == "," ||
                                           is_connector_word(tokens[end].lower));
            if (closes) return std::pair{to + 1, end};
            break;
        }
    return std::nullopt;
}

// Words after a question mark, with no value, that end the text are what it
// asks: "W=12 kN ... e=0.8 ? speed for max RC".
Clause words_after_question_mark(const std::vector<Token>& tokens) {
    size_t end = tokens.size(), from = end;
    while (from > 0 && tokens[from - 1].kind == TokenKind::Word) --from;
    // (not a unit said to suit, nor words that name nothing: "... at 36,000 ft? degrees C is fine")
    bool names = false;
    for (size_t k = from; k < end && !names; ++k)
        names = !is_stop_word(tokens[k].lower) && !lexicon::among<lexicon::kNeutralWords>(tokens[k].lower) &&
                !question_unit(tokens[k].raw).quantity && !unit_alone(tokens, k, k + 1);
    if (from > 1 && from < end && end - from <= 8 && std::string_view(tokens[from - 1].raw) == "?" &&
        tokens[from - 2].kind != TokenKind::Word && names)
        return std::pair{from, end};
    return std::nullopt;
}

// A correction at the end says what is asked, whatever the request before it
// named: "... ? actually I mean the bird's flapping frequency".
Clause correction_at_end(const std::vector<Token>& tokens) {
    for (size_t k = tokens.size(); k-- > 1;) {
        if (std::string_view(tokens[k - 1].lower) != "i" || (std::string_view(tokens[k].lower) != "mean" && std::string_view(tokens[k].lower) != "meant")) continue;
        size_t from = k + 1, end = from;
        while (end < tokens.size() && tokens[end].kind == TokenKind::Word) ++end;
        bool closes = end > from && (end == tokens.size() || is_sentence_mark(tokens[end]));
        if (closes) return std::pair{from, end};
        break;
    }
    return std::nullopt;
}

// A "which" after a preposition begins a relative clause, no request: "the
// largest angle for which the shock stays attached".
bool relative_which(const std::vector<Token>& tokens, size_t i) {
    static constexpr std::string_view kPrepositions[] = {"for", "in", "of", "at", "by", "with", "to", "from", "on", "under", "beyond", "above", "below"};
    // (not a preposition that opens the clause: "...: at which airspeed is ...")
    bool opens = i == 1 || (i >= 2 && tokens[i - 2].kind == TokenKind::Symbol &&
                            (is_sentence_mark(tokens[i - 2]) || std::string_view(tokens[i - 2].raw) == ":"));
    return std::string_view(tokens[i].lower) == "which" && i > 0 && !opens &&
           lexicon::among<kPrepositions>(tokens[i - 1].lower);
}

// A wish is a request, its "like" a lead-in of the phrase: "I'd like the ...",
// "I would like the ...", "I need the ...", "we want the ..." (not "need 9 km/s of delta-v").
bool wish_request(const std::vector<Token>& tokens, size_t i) {
    // (said by someone: "which mass flow need the engine" asks for the mass flow)
    static constexpr std::string_view kWho[] = {"i", "we", "you", "they", "i'd", "we'd", "would", "do", "really"};
    if ((std::string_view(tokens[i].lower) == "need" || std::string_view(tokens[i].lower) == "want") && i + 1 < tokens.size() &&
        std::string_view(tokens[i + 1].lower) == "the" &&
        (i == 0 || lexicon::among<kWho>(tokens[i - 1].lower)))
        return true;
    return std::string_view(tokens[i].lower) == "like" && i > 0 &&
           (std::string_view(tokens[i - 1].lower) == "i'd" || std::string_view(tokens[i - 1].lower) == "id" || std::string_view(tokens[i - 1].lower) == "would" ||
            std::string_view(tokens[i - 1].lower) == "we'd");
}

// A "give" after an auxiliary says what the asked quantity brings about, unless
// it gives "me" or "us": "what pressure altitude would give a density altitude of ...".
bool gives_what_is_brought_about(const std::vector<Token>& tokens, size_t i) {
    if (std::string_view(tokens[i].lower) != "give" || (i + 1 < tokens.size() && (std::string_view(tokens[i + 1].lower) == "me" || std::string_view(tokens[i + 1].lower) == "us")))
        return false;
    for (size_t b = i; b-- > 0 && i - b <= 2;)
        if (lexicon::asks_what_is_done(tokens[b].lower) || std::string_view(tokens[b].lower) == "to") return true;
    // ... or after the noun a "which" or "what" asks for ("which speed give the best climb")
    for (size_t b = i; b-- > 0 && i - b <= 4;) {
        if (tokens[b].kind != TokenKind::Word) return false;
        if (std::string_view(tokens[b].lower) == "which" || std::string_view(tokens[b].lower) == "what") return b + 1 < i;
    }
    return false;
}

// What the asker knows is stated, not asked: "I know the TAS is 250 kt".
bool known_already(const std::vector<Token>& tokens, size_t i) {
    return std::string_view(tokens[i].lower) == "know" && i > 0 &&
           (std::string_view(tokens[i - 1].lower) == "i" || std::string_view(tokens[i - 1].lower) == "we" || std::string_view(tokens[i - 1].lower) == "they");
}

// The words that request: "what thrust does it give with ..." has "what" and
// not "give" (a relative "which", a "give" of what is brought about and a
// "know" of what is known are no requests; a wish is one).
std::vector<size_t> request_verbs(const std::vector<Token>& tokens) {
    std::vector<size_t> verbs;
    // (a noun that heads the values after its colon: "Landing roll estimate: weight 50 kN, ...")
    auto heading_noun = [&](size_t i) {
        return i > 0 && tokens[i - 1].kind == TokenKind::Word && i + 1 < tokens.size() && std::string_view(tokens[i + 1].raw) == ":";
    };
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word &&
            ((is_request_verb(tokens[i].lower) && !relative_which(tokens, i) && !heading_noun(i) &&
              !gives_what_is_brought_about(tokens, i) && !known_already(tokens, i)) ||
             wish_request(tokens, i)))
            verbs.push_back(i);
    return verbs;
}

// A few words after an arrow or a dash that ends the text, with values before
// it, name what is asked as a question mark would: "..., eps 2.5, gamma 1.4 ->
// exit Mach", "... CL max 1.5 at 5000 ft -- stall speed in knots".
Clause words_after_arrow(const std::vector<Token>& tokens) {
    size_t end = tokens.size();
    if (end > 0 && (std::string_view(tokens[end - 1].raw) == "." || std::string_view(tokens[end - 1].raw) == "?")) --end;
    size_t start = end;
    while (start > 0 && tokens[start - 1].kind == TokenKind::Word) --start;
    auto arrow_before = [&](size_t k) {
        if (k == 0) return false;
        const std::string& r = tokens[k - 1].raw;
        return r == "\u2192" || r == "\u21D2" || r == "\u2014" || r == "\u2013" ||
               (r == ">" && k > 1 && !tokens[k - 1].space_before &&
                (std::string_view(tokens[k - 2].raw) == "-" || std::string_view(tokens[k - 2].raw) == "=")) ||
               (r == "-" && tokens[k].space_before &&
                (tokens[k - 1].space_before || (k > 1 && std::string_view(tokens[k - 2].raw) == "-")));
    };
    bool values_before = false;
    for (size_t k = 0; k < start; ++k)
        values_before = values_before || tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List;
    // (not the unit it is asked in alone: "... - in knots please")
    if (start < end && end - start <= 8 && arrow_before(start) && values_before &&
        !is_connector_word(tokens[start].lower))
        return std::pair{start, end};
    return std::nullopt;
}

// Words after the last colon, with no value among them and values before it,
// name what is asked: "NACA 0012 at 5 deg: moment coefficient about the leading edge".
Clause words_after_last_colon(const std::vector<Token>& tokens) {
    size_t end = tokens.size();
    if (end > 0 && std::string_view(tokens[end - 1].raw) == ".") --end;
    size_t colon = end;
    while (colon > 0 && tokens[colon - 1].kind == TokenKind::Word) --colon;
    bool values_before = false;
    for (size_t k = 0; k + 1 < colon; ++k)
        values_before = values_before || tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List;
    if (colon > 0 && colon < end && end - colon <= 12 && std::string_view(tokens[colon - 1].raw) == ":" && values_before &&
        (end == tokens.size() || end + 1 == tokens.size()))
        return std::pair{colon, end};
    return std::nullopt;
}

// ... and so do those after it that a question mark ends, the asked quantity
// first and the values it is asked at after it: "...: deceleration in g at an altitude of 35 km?".
Clause question_after_colon(const std::vector<Token>& tokens) {
    if (tokens.empty() || std::string_view(tokens.back().raw) != "?") return std::nullopt;
    size_t last = tokens.size() - 1, c = last;
    while (c > 0 && std::string_view(tokens[c - 1].raw) != ":" && !is_sentence_mark(tokens[c - 1])) --c;
    bool before = false;
    for (size_t k = 0; k + 1 < c; ++k)
        before = before || tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List;
    // (or after a heading of a few words with no value: "Thin airfoil theory: lift
    // coefficient of a NACA 2412 at 4 degrees angle of attack?")
    bool heading = c > 0 && c <= 5;
    for (size_t k = 0; heading && k + 1 < c; ++k) heading = tokens[k].kind == TokenKind::Word;
    // (the quantity's name then a word that leads to the values: not a value's
    // own name right before it, "...: total delta-v 9 km/s, Isp 350 s?")
    bool leads = false;
    for (size_t k = c; k < last && tokens[k].kind != TokenKind::Number && tokens[k].kind != TokenKind::List; ++k)
        leads = leads || (k > c && tokens[k].kind == TokenKind::Word && is_connector_word(tokens[k].lower));
    if (c > 0 && std::string_view(tokens[c - 1].raw) == ":" && (before || heading) && c + 1 < last &&
        tokens[c].kind == TokenKind::Word && tokens[c + 1].kind == TokenKind::Word &&
        (last - c <= 12 || (last - c <= 16 && leads)))
        return std::pair{c, last};
    // (a sentence of its own after the values, the quantity's name first and a connector
    // leading on to where it is taken: "... absolute ceiling 41,000 ft. Time to climb from
    // sea level to 30,000 ft?")
    if (c > 0 && is_sentence_mark(tokens[c - 1]) && before && leads && c + 1 < last && last - c <= 16 &&
        tokens[c].kind == TokenKind::Word && tokens[c + 1].kind == TokenKind::Word && !is_connector_word(tokens[c].lower) &&
        !is_stop_word(tokens[c].lower))
        return std::pair{c, last};
    return std::nullopt;
}

// (the rules of last_short_question, in their order; end is just past its "?")

// A last short question without values asks for the quantity: "..., gamma 1.3. Mach?".
Clause short_question_without_values(const std::vector<Token>& tokens, size_t end) {
    size_t start = end - 1;
    // set off by a mark: ".", ":", an arrow ("-> ideal power?") or a dash ("— payload ratio?")
    auto dash = [&](size_t k) {
        return std::string_view(tokens[k].raw) == "-" && tokens[k].space_before && k + 1 < tokens.size() &&
               (tokens[k + 1].space_before || std::string_view(tokens[k + 1].raw) == ">" || std::string_view(tokens[k + 1].raw) == "-");
    };
    while (start > 0 && !is_sentence_mark(tokens[start - 1]) && std::string_view(tokens[start - 1].raw) != ":" &&
           std::string_view(tokens[start - 1].raw) != ">" && !dash(start - 1))
        --start;
    bool values = false;
    for (size_t k = start; k < end; ++k)
        values = values || tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List;
    while (start < end - 1 && tokens[start].kind == TokenKind::Symbol) ++start;  // "-- climb angle?"
    // (a longer one where the quantity's name comes first and a connector leads on
    // to where it is taken: "- mach number just upstream of the normal shock in the
    // divergent section?")
    bool leads = false;
    for (size_t k = start + 2; k + 1 < end && k < start + 5; ++k)
        leads = leads || (tokens[k].kind == TokenKind::Word && is_connector_word(tokens[k].lower));
    if (start > 0 && !values && (end - start <= 12 || (end - start <= 17 && leads))) return std::pair{start, end - 1};
    return std::nullopt;
}

// Where the words that open the question name a value, the words after its
// last comma, if they name none: "Mach 3 flow, shock angle 30 deg, flow deflection angle?".
Clause words_after_last_comma(const std::vector<Token>& tokens, size_t end) {
    size_t first_value = 0;
    while (first_value < tokens.size() && first_value < 3 && tokens[first_value].kind == TokenKind::Word)
        ++first_value;
    size_t last = end - 1;
    while (last > 0 && std::string_view(tokens[last - 1].raw) != ",") --last;
    size_t value_at = first_value;  // ("nu = 26.38 deg, M?")
    if (value_at + 1 < tokens.size() && std::string_view(tokens[value_at].raw) == "=") ++value_at;
    bool labelled = first_value > 0 && value_at < tokens.size() &&
                    tokens[value_at].kind == TokenKind::Number &&
                    !is_connector_word(tokens[first_value - 1].lower);  // not "dynamic pressure at 200 m/s"
    // ... or describe the thing the values are of ("retrograde lambert transfer from
    // [8000, 0, 0] km to ..., departure velocity?")
    if (!labelled && first_value > 0 && first_value + 1 < tokens.size() &&
        tokens[first_value - 1].kind == TokenKind::Word && !is_connector_word(tokens[first_value - 1].lower)) {
        size_t after = first_value;
        if (tokens[after].kind == TokenKind::Word && is_connector_word(tokens[after].lower)) ++after;
        labelled = after > first_value && after < tokens.size() &&
                   (tokens[after].kind == TokenKind::Number || tokens[after].kind == TokenKind::List);
    }
    bool plain = last > 0 && last < end - 1 && end - 1 - last <= 8 && tokens[last].kind == TokenKind::Word &&
                 !is_connector_word(tokens[last].lower) && !is_stop_word(tokens[last].lower);
    // (words, and the marks of a unit asked in: "J2 node drift in deg/day")
    for (size_t k = last; plain && k < end - 1; ++k)
        plain = tokens[k].kind == TokenKind::Word ||
                (k > last && tokens[k].kind == TokenKind::Symbol &&
                 (std::string_view(tokens[k].raw) == "/" || std::string_view(tokens[k].raw) == "^" || std::string_view(tokens[k].raw) == "*"));
    // (less a unit it ends with: "argument of perigee drift deg/day")
    size_t phrase_end = end - 1;
    for (size_t k = last + 1; plain && k < end - 1; ++k)
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, end - 1, k - 1);
            u && k + u->count == end - 1 && tokens[k].raw.size() > 1) {
            phrase_end = k;
            break;
        }
    if (labelled && plain && !states_a_value(tokens, last, phrase_end) &&
        !read_noun_phrase(tokens, last, phrase_end).head.empty())
        return std::pair{last, phrase_end};
    return std::nullopt;
}

// Where the question opens with a value after its label (a symbol, "=" or
// ":") and the last value is written after its own label too, the few words
// after that value and its unit ask for the result (a symbol written joined,
// "T0/T0*", is one of them): "V=250 m/s h=11 km M?", "M1 = 2.5, wedge 12°, weak shock angle?".
Clause words_after_labelled_values(const std::vector<Token>& tokens, size_t end) {
    bool opens_labelled = false;
    for (size_t k = 0, words = 0; k < tokens.size() && k < 7; ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Number) {
            opens_labelled = words > 0;
            break;
        }
        if (t.kind == TokenKind::Word) {
            // (a letter of a written ratio is no article: the "A" of "A/A*")
            bool in_symbol = k + 1 < tokens.size() && !tokens[k + 1].space_before &&
                             (std::string_view(tokens[k + 1].raw) == "/" || std::string_view(tokens[k + 1].raw) == "*");
            if ((is_connector_word(t.lower) && !in_symbol) || ++words > 3) break;
        } else if (std::string_view(t.raw) != "=" && std::string_view(t.raw) != ":" && !((std::string_view(t.raw) == "/" || std::string_view(t.raw) == "*") && !t.space_before)) {
            break;
        }
    }
    if (!opens_labelled) return std::nullopt;
    size_t last = end - 1;
    while (last > 0 && tokens[last - 1].kind != TokenKind::Number && tokens[last - 1].kind != TokenKind::List)
        --last;
    if (last > 1 && last < end - 1) {
        size_t n = last - 1;
        const Token& before = tokens[n - 1];
        bool labelled = (before.kind == TokenKind::Word && !is_connector_word(before.lower)) ||
                        std::string_view(before.raw) == "=" || std::string_view(before.raw) == ":";
        size_t from = last;
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), n))
            from = std::max(from, n + 1 + u->count);
        // (the words of the last part: "A/A*=4 supersonic branch, M?")
        for (size_t k = end - 1; k-- > from;)
            if (std::string_view(tokens[k].raw) == "," || std::string_view(tokens[k].raw) == ";") {
                from = k + 1;
                break;
            }
        bool plain = labelled && from < end - 1 && end - 1 - from <= 6 && tokens[from].kind == TokenKind::Word &&
                     !is_connector_word(tokens[from].lower) && !is_stop_word(tokens[from].lower);
        for (size_t k = from; plain && k < end - 1; ++k)
            plain = tokens[k].kind == TokenKind::Word ||
                    ((std::string_view(tokens[k].raw) == "/" || std::string_view(tokens[k].raw) == "*") && !tokens[k].space_before);
        if (plain && !states_a_value(tokens, from, end - 1) && !read_noun_phrase(tokens, from, end - 1).head.empty())
            return std::pair{from, end - 1};
    }
    return std::nullopt;
}

// The words right before an "= ?": "..., rho 1.2 kg/m3, far wake velocity = ?".
Clause words_before_equals_question(const std::vector<Token>& tokens, size_t end) {
    if (end >= 3 && std::string_view(tokens[end - 2].raw) == "=") {
        size_t first = end - 2;
        while (first > 0 && end - 2 - first < 6 && tokens[first - 1].kind == TokenKind::Word) --first;
        if (first < end - 2 && (first == 0 || tokens[first - 1].kind == TokenKind::Symbol) &&
            !read_noun_phrase(tokens, first, end - 2).head.empty())
            return std::pair{first, end - 2};
    }
    return std::nullopt;
}

// A question that ends with a question mark and no request verb: its last
// short question, in the rules above ("..., gamma 1.3. Mach?").
Clause last_short_question(const std::vector<Token>& tokens) {
    size_t end = tokens.size();
    while (end > 0 && tokens[end - 1].kind == TokenKind::Symbol && std::string_view(tokens[end - 1].raw) != "?") --end;
    if (end == 0 || std::string_view(tokens[end - 1].raw) != "?") return std::nullopt;
    if (Clause c = short_question_without_values(tokens, end)) return c;
    if (Clause c = words_after_last_comma(tokens, end)) return c;
    if (Clause c = words_after_labelled_values(tokens, end)) return c;
    return words_before_equals_question(tokens, end);
}

// With no question mark anywhere, a last sentence of words alone after sentences of
// values is what is asked: "8500 ft PA, OAT -2°C, 120 KCAS. TAS in knots".
Clause last_sentence_of_words(const std::vector<Token>& tokens) {
    for (const Token& t : tokens)
        if (std::string_view(t.raw) == "?") return std::nullopt;
    size_t end = tokens.size();
    while (end > 0 && tokens[end - 1].kind == TokenKind::Symbol && std::string_view(tokens[end - 1].raw) == ".") --end;
    size_t from = end;
    while (from > 0 && (tokens[from - 1].kind == TokenKind::Word || std::string_view(tokens[from - 1].raw) == "/")) --from;
    if (from < 2 || from == end || end - from > 8 || std::string_view(tokens[from - 1].raw) != "." || tokens[from].kind != TokenKind::Word)
        return std::nullopt;
    // (a word that names something, not only the unit or the form of the answer: "Number in kN please.")
    bool names = false;
    for (size_t k = from; k < end && !names; ++k)
        names = tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].lower) &&
                !lexicon::among<lexicon::kNeutralWords>(tokens[k].lower) && !question_unit(tokens[k].raw).quantity;
    if (!names) return std::nullopt;
    // (after values: a number in the sentence before)
    bool values = false;
    for (size_t k = from - 1; k-- > 0 && !values && std::string_view(tokens[k].raw) != ".";) values = tokens[k].kind == TokenKind::Number;
    if (!values) return std::nullopt;
    return std::pair{from, end};
}

// The method the question opens with, up to its comma, is how to answer, not
// what is asked: "By simple momentum theory, ideal efficiency of ...".
Clause after_opening_method(const std::vector<Token>& tokens) {
    if (tokens.size() > 3 && tokens[0].kind == TokenKind::Word &&
        (std::string_view(tokens[0].lower) == "by" || std::string_view(tokens[0].lower) == "using" || std::string_view(tokens[0].lower) == "with" ||
         std::string_view(tokens[0].lower) == "applying")) {
        bool method = false;
        for (size_t k = 1; k < tokens.size() && k <= 6 && tokens[k].kind == TokenKind::Word; ++k) {
            const std::string& w = tokens[k].lower;
            method = method || w == "theory" || w == "method" || w == "rule" || w == "correction" ||
                     w == "equation" || w == "relation" || w == "relations";
            if (method && k + 2 < tokens.size() && std::string_view(tokens[k + 1].raw) == "," && tokens[k + 2].kind == TokenKind::Word)
                return std::pair{k + 2, clause_end(tokens, k + 3)};
        }
    }
    return std::nullopt;
}

// The asked phrase follows the "is" of a wish: "what I need is the minimum power required".
Clause what_is_wished(const std::vector<Token>& tokens, const std::vector<size_t>& verbs) {
    for (size_t v : verbs) {
        if (std::string_view(tokens[v].lower) != "what" || v + 3 >= tokens.size()) continue;
        const std::string& who = tokens[v + 1].lower;
        const std::string& wish = tokens[v + 2].lower;
        if ((who != "i" && who != "we" && who != "you") ||
            (wish != "need" && wish != "want" && wish != "require" && wish != "am" && wish != "are"))
            continue;
        for (size_t k = v + 3; k < tokens.size() && k <= v + 6 && tokens[k].kind == TokenKind::Word; ++k)
            if (std::string_view(tokens[k].lower) == "is" && k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word)
                return std::pair{k + 1, clause_end(tokens, k + 1)};
    }
    return std::nullopt;
}

// The asked phrase is the subject before a closing "is what": "The escape speed at 1000 km is what?".
Clause subject_before_is_what(const std::vector<Token>& tokens, const std::vector<size_t>& verbs) {
    size_t v = verbs.back();
    size_t after = v + 1;
    while (after < tokens.size() && tokens[after].kind == TokenKind::Symbol && std::string_view(tokens[after].raw) != ".") ++after;
    if (std::string_view(tokens[v].lower) == "what" && v >= 2 && after >= tokens.size() &&
        (std::string_view(tokens[v - 1].lower) == "is" || std::string_view(tokens[v - 1].lower) == "are" || std::string_view(tokens[v - 1].lower) == "be" ||
         std::string_view(tokens[v - 1].lower) == "was" || std::string_view(tokens[v - 1].raw) == "=")) {
        size_t start = v - 1;
        while (start > 0 && !is_sentence_mark(tokens[start - 1])) --start;
        if (start < v - 1) return std::pair{start, v - 1};
    }
    return std::nullopt;
}

// The last request verb that a noun phrase follows, else the last one:
// "what thrust does it give with ..." asks for the thrust.
std::pair<size_t, size_t> last_verb_with_noun_phrase(const std::vector<Token>& tokens, const std::vector<size_t>& verbs) {
    for (size_t k = verbs.size(); k-- > 0;) {
        size_t end = clause_end(tokens, verbs[k] + 1);
        NounPhrase np = read_noun_phrase(tokens, verbs[k] + 1, end);
        if (!np.head.empty() && !is_connector_word(np.head[0])) return {verbs[k], end};
    }
    return {verbs.back(), clause_end(tokens, verbs.back() + 1)};
}

std::pair<size_t, size_t> read_request_in(const std::vector<Token>& tokens) {
    if (Clause c = converted_to(tokens)) return *c;
    if (Clause c = words_after_question_mark(tokens)) return *c;
    if (Clause c = correction_at_end(tokens)) return *c;
    std::vector<size_t> verbs = request_verbs(tokens);
    if (verbs.empty()) {
        if (Clause c = words_after_arrow(tokens)) return *c;
        if (Clause c = words_after_last_colon(tokens)) return *c;
        if (Clause c = question_after_colon(tokens)) return *c;
        if (Clause c = last_short_question(tokens)) return *c;
        if (Clause c = last_sentence_of_words(tokens)) return *c;
        if (Clause c = after_opening_method(tokens)) return *c;
        // the first clause, after sentences of words alone that say what holds or thank
        // ("ISA. Speed of sound at 9,000 m?", "No wind. Glide range ...", "Please."), and
        // after a greeting up to its comma ("Hi all, orbital period ...?")
        size_t from = 0;
        if (!tokens.empty() && lexicon::among<lexicon::kGreetings>(tokens[0].lower)) {
            static constexpr std::string_view kGreeted[] = {"all", "everyone", "everybody", "there", "folks", "guys", "team"};
            size_t k = 1;
            while (k < tokens.size() && tokens[k].kind == TokenKind::Word && lexicon::among<kGreeted>(tokens[k].lower)) ++k;
            if (k + 1 < tokens.size() && std::string_view(tokens[k].raw) == ",") from = k + 1;
        }
        for (size_t end = clause_end(tokens, from + 1); end + 1 < tokens.size(); end = clause_end(tokens, from + 1)) {
            size_t a = from, b = end;
            while (a < b && std::string_view(tokens[a].raw) == "(") ++a;
            while (b > a && std::string_view(tokens[b - 1].raw) == ")") --b;
            const bool no_effect = a < b && (std::string_view(tokens[a].lower) == "no" || std::string_view(tokens[a].lower) == "zero") &&
                                   b - a <= 3 && b > a + 1 && lexicon::effect_word(tokens[a + 1].lower);
            bool polite = a < b;
            for (size_t k = a; k < b && polite; ++k)
                polite = lexicon::among<lexicon::kPoliteWords>(tokens[k].lower) || lexicon::among<lexicon::kGreetings>(tokens[k].lower) ||
                         std::string_view(tokens[k].lower) == "you" || std::string_view(tokens[k].lower) == "all";
            if (a == b || !(states_a_value(tokens, a, b) || no_effect || polite)) break;
            from = end + 1;
        }
        return {from, clause_end(tokens, from + 1)};
    }
    if (Clause c = what_is_wished(tokens, verbs)) return *c;
    if (Clause c = subject_before_is_what(tokens, verbs)) return *c;
    return last_verb_with_noun_phrase(tokens, verbs);
}

}  // namespace

std::pair<size_t, size_t> read_request_clause(const std::vector<Token>& tokens) {
    // (a statement written after the question asks nothing: the request is sought in the
    // question's own sentences)
    size_t moved = 0;
    while (moved < tokens.size() && tokens[moved].moved_ahead) ++moved;
    if (moved == tokens.size()) moved = 0;
    const size_t end = tokens.size();
    auto read_up_to = [&](size_t last) -> std::pair<size_t, size_t> {
        if (moved == 0 && last == tokens.size()) return read_request_in(tokens);
        std::vector<Token> question(tokens.begin() + static_cast<std::ptrdiff_t>(moved), tokens.begin() + static_cast<std::ptrdiff_t>(last));
        question.front().space_before = false;
        auto [from, to] = read_request_in(question);
        return {from + moved, to + moved};
    };
    const std::pair<size_t, size_t> clause = read_up_to(end);
    // (a request found in a sentence after the last question mark, of a question that asks
    // before it, is a remark's: "... Mach number upstream of the shock? I want to check my
    // answer against the one in the back of the book.")
    // (not a request of its own, "...? Give the fuel mass.", nor a sentence of values)
    size_t asked = end;
    while (asked > moved && std::string_view(tokens[asked - 1].raw) != "?") --asked;
    if (asked <= moved + 1 || asked >= end) return clause;
    for (size_t k = asked; k < end; ++k)
        if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List) return clause;
    // (nor the remark's words taken into the first clause of the whole: "... downstream
    // Mach? tbh I've been staring at this for an hour"; not a unit asked after the
    // question, "TAS?? (knots pls)", "... climb? ft/min please", nor a wish, "I want p/p0")
    if (clause.first < asked) {
        if (tokens[asked].kind != TokenKind::Word || unit_alone(tokens, asked, asked + 1)) return clause;
        for (size_t k = asked; k < end; ++k)
            if (tokens[k].kind == TokenKind::Word &&
                (is_request_verb(tokens[k].lower) || lexicon::among<lexicon::kWantingWords>(tokens[k].lower)))
                return clause;
        return read_up_to(asked);
    }
    size_t opens = clause.first;
    while (opens > asked && !is_sentence_mark(tokens[opens - 1])) --opens;
    if (opens < end && tokens[opens].kind == TokenKind::Word &&
        (is_request_verb(tokens[opens].lower) || lexicon::among<lexicon::kPoliteWords>(tokens[opens].lower)))
        return clause;
    return read_up_to(asked);
}

// "right" or "just" before a word of place ("the Mach number right behind it",
// "just upstream of the shock"), or "upstream" or "downstream" before what it is
// of ("the Mach number upstream of the shock"): the asked phrase ends there.
bool place_adverb(const std::vector<Token>& tokens, size_t i) {
    static constexpr std::string_view kAdverbs[] = {"right", "just", "immediately", "directly"};
    static constexpr std::string_view kPlaces[] = {"behind", "after", "before", "ahead", "upstream", "downstream"};
    if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) return false;
    if ((std::string_view(tokens[i].lower) == "upstream" || std::string_view(tokens[i].lower) == "downstream") && i > 0 &&
        (std::string_view(tokens[i + 1].lower) == "of" || std::string_view(tokens[i + 1].lower) == "from"))
        return true;
    return lexicon::among<kAdverbs>(tokens[i].lower) &&
           lexicon::among<kPlaces>(tokens[i + 1].lower);
}

size_t request_sentence_start(const std::vector<Token>& tokens) {
    const size_t request = find_request_clause(tokens).first;
    size_t start = 0;
    for (size_t k = 0; k < request && k < tokens.size(); ++k) {
        if (is_sentence_mark(tokens[k])) start = k + 1;
        // ("I already know the max L/D speed, what I want is ...": what is known, set
        // off by a comma, is a sentence of its own)
        size_t who = k > 0 && std::string_view(tokens[k - 1].lower) == "already" ? k - 1 : k;
        if (std::string_view(tokens[k].lower) == "know" && who > 0 &&
            (std::string_view(tokens[who - 1].lower) == "i" || std::string_view(tokens[who - 1].lower) == "we" || std::string_view(tokens[who - 1].lower) == "they"))
            for (size_t c = k + 1; c < request && c < tokens.size(); ++c)
                if (std::string_view(tokens[c].raw) == "," || std::string_view(tokens[c].raw) == ";") {
                    start = c + 1;
                    k = c;
                    break;
                }
    }
    return start;
}

bool speed_regime(const std::vector<Token>& tokens, size_t i, std::string_view piece) {
    if (i >= tokens.size() || (piece != "speed" && piece != "mach")) return false;
    const std::string& lower = tokens[i].lower;
    bool joined = lower.starts_with("low-") || lower.starts_with("high-");
    bool apart = i > 0 && tokens[i - 1].kind == TokenKind::Word &&
                 (std::string_view(tokens[i - 1].lower) == "low" || std::string_view(tokens[i - 1].lower) == "high");
    if (!joined && !apart) return false;
    size_t k = i + 1;
    return k >= tokens.size() || (std::string_view(tokens[k].lower) != "of" && tokens[k].kind != TokenKind::Number);
}

// A word written as a symbol is, not as a word: one or two letters ("W", "S"),
// a digit or an underscore ("CD0", "h_cg"), or capitals among small letters
// after its first ("CLmax"); not an abbreviation all in capitals ("ROC").
bool looks_like_symbol(std::string_view raw) {
    if (code_point_count(raw) <= 2) return true;
    bool capital = false, small = false;
    for (size_t k = 0; k < raw.size(); ++k) {
        const unsigned char ch = static_cast<unsigned char>(raw[k]);
        if (std::isdigit(ch) || ch == '_') return true;
        capital = capital || (k > 0 && std::isupper(ch));
        small = small || std::islower(ch);
    }
    return capital && small;
}

NounPhrase read_noun_phrase(const std::vector<Token>& tokens, size_t start, size_t end) {
    NounPhrase np;
    end = std::min(end, tokens.size());
    if (start >= end) return np;
    size_t i = start;
    // Before the first head word.
    for (; i < end; ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Number) continue;
        if (t.kind == TokenKind::Symbol && (std::string_view(t.raw) == "'" || std::string_view(t.raw) == "%")) continue;
        if (t.kind != TokenKind::Word) return np;
        std::string w = without_apostrophes(t.lower);
        if (is_lead_in_word(w)) continue;
        np.head.push_back(std::move(w));
        ++i;
        break;
    }
    if (np.head.empty()) return np;
    // A word that a value is written against ("M = 2.4") is a symbol, not part of the phrase.
    auto assigned = [&](size_t k) {
        if (k + 1 >= tokens.size()) return false;
        if (std::string_view(tokens[k + 1].raw) == "=") return true;
        // a symbol written with "*" or as a ratio: "c*", "p0/p"
        if ((std::string_view(tokens[k + 1].raw) == "*" || std::string_view(tokens[k + 1].raw) == "/") && !tokens[k + 1].space_before) return true;
        // a symbol written right before its value, with no mark: "stall speed W 10 kN S 16 m2"
        if (tokens[k + 1].kind == TokenKind::Number && looks_like_symbol(tokens[k].raw)) return true;
        // (a label and its value after a colon, "CL: 0.5", "W: 2400 lb"; not the last word of a
        // name that heads values of other quantities, "induced drag coefficient: 2400 lb, ...")
        if (std::string_view(tokens[k + 1].raw) != ":" || k + 2 >= tokens.size() || tokens[k + 2].kind == TokenKind::Word ||
            tokens[k + 2].kind == TokenKind::Symbol)
            return false;
        bool heading = k > start && tokens[k + 2].kind == TokenKind::Number && !looks_like_symbol(tokens[k].raw) &&
                       read_unit_after_number(tokens, tokens.size(), k + 2).has_value() &&
                       (std::string_view(tokens[k].lower) == "coefficient" || std::string_view(tokens[k].lower) == "ratio" || std::string_view(tokens[k].lower) == "number" ||
                        std::string_view(tokens[k].lower) == "factor" || std::string_view(tokens[k].lower) == "fraction");
        return !heading;
    };
    for (; i < end && np.head.size() < 8; ++i) {
        const Token& t = tokens[i];
        // a word in parentheses is one more word of the name ("theoretical (absolute) ceiling")
        if (std::string_view(t.raw) == "(" || std::string_view(t.raw) == ")") {
            // only inside the name: a word follows the closing parenthesis
            size_t close = i;
            while (close < end && close < i + 4 && std::string_view(tokens[close].raw) != ")") ++close;
            if (close + 1 < end && std::string_view(tokens[close].raw) == ")" && tokens[close + 1].kind == TokenKind::Word &&
                !is_connector_word(tokens[close + 1].lower))
                continue;
        }
        if (t.kind != TokenKind::Word || assigned(i)) break;
        std::string w = without_apostrophes(t.lower);
        if (is_connector_word(w) || place_adverb(tokens, i)) break;
        np.head.push_back(std::move(w));
    }
    // "delta v" written apart is the one word "delta-v"
    for (size_t h = 0; h + 1 < np.head.size(); ++h)
        if (np.head[h] == "delta" && np.head[h + 1] == "v") {
            np.head[h] = "delta-v";
            np.head.erase(np.head.begin() + static_cast<std::ptrdiff_t>(h + 1));
        }
    // "free stream" and "free-stream" are the one word "freestream" (the flow ahead)
    for (size_t h = 0; h < np.head.size(); ++h) {
        if (np.head[h] == "free-stream") np.head[h] = "freestream";
        if (np.head[h] == "free" && h + 1 < np.head.size() && np.head[h + 1] == "stream") {
            np.head[h] = "freestream";
            np.head.erase(np.head.begin() + static_cast<std::ptrdiff_t>(h + 1));
        }
    }
    // words that add nothing to the name they stand in: a wedge's "half-angle" is
    // the wedge angle; the "characteristic exhaust velocity" the characteristic velocity
    for (size_t h = 0; h + 1 < np.head.size(); ++h) {
        if (np.head[h] == "wedge" && np.head[h + 1] == "half-angle") np.head[h + 1] = "angle";
        if (np.head[h] == "characteristic" && np.head[h + 1] == "exhaust" && h + 2 < np.head.size() &&
            np.head[h + 2] == "velocity")
            np.head.erase(np.head.begin() + static_cast<std::ptrdiff_t>(h + 1));
    }
    if (i >= end) return np;
    // "rate of climb speed": a rate of a motion named before the speed it is
    // flown at is one name, whose last word is the speed
    if (np.head.back() == "rate" && std::string_view(tokens[i].lower) == "of" && i + 2 < end && tokens[i + 1].kind == TokenKind::Word &&
        tokens[i + 2].kind == TokenKind::Word &&
        (std::string_view(tokens[i + 2].lower) == "speed" || std::string_view(tokens[i + 2].lower) == "airspeed" || std::string_view(tokens[i + 2].lower) == "velocity") &&
        !is_connector_word(tokens[i + 1].lower)) {
        np.head.push_back(tokens[i + 1].lower);
        np.head.push_back(tokens[i + 2].lower);
        return np;
    }
    if (!is_qualifier_introducer(tokens[i].lower)) return np;
    for (++i; i < end && np.qualifiers.size() < 6; ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word || assigned(i)) break;
        std::string w = without_apostrophes(t.lower);
        if (is_qualifier_skip_word(w)) continue;
        if (is_connector_word(w)) break;
        np.qualifiers.push_back(std::move(w));
    }
    return np;
}

namespace {
std::vector<std::string> read_asked_phrase_words(const std::vector<Token>& tokens);
}  // namespace

std::vector<std::string> read_asked_phrase(const std::vector<Token>& tokens) {
    return *reader::read_once_per_question<read_asked_phrase_words>(tokens);
}

namespace {
std::vector<std::string> asked_phrase_words_as_written(const std::vector<Token>& tokens);

// The asked phrase, less a polite word that ends it ("geopotential height pls").
std::vector<std::string> read_asked_phrase_words(const std::vector<Token>& tokens) {
    std::vector<std::string> head = asked_phrase_words_as_written(tokens);
    while (head.size() > 1 && lexicon::among<lexicon::kPoliteWords>(head.back())) head.pop_back();
    return head;
}

std::vector<std::string> asked_phrase_words_as_written(const std::vector<Token>& tokens) {
    if (tokens.empty()) return {};
    auto [verb, end] = find_request_clause(tokens);
    if (tokens[verb].kind == TokenKind::Word && is_request_verb(tokens[verb].lower))
        return read_noun_phrase(tokens, past_working_asked(tokens, verb + 1, end), end).head;
    if (verb > 0) return read_noun_phrase(tokens, verb, end).head;  // a last short question ("Mach?")
    // Polite openings ("please could you tell me the ...") come before the phrase.
    size_t start = strip_request_phrase(tokens).first;
    if (start >= end) start = 0;
    // ... and so does the airfoil's designation ("naca 4415 zero lift angle")
    if (start + 2 < end && std::string_view(tokens[start].lower) == "naca" && tokens[start + 1].kind == TokenKind::Number &&
        tokens[start + 2].kind == TokenKind::Word && !is_connector_word(tokens[start + 2].lower))
        start += 2;
    if (tokens[start].kind == TokenKind::Word && !is_opener_word(tokens[start].lower))
        return read_noun_phrase(tokens, start, end).head;
    return {};
}
}  // namespace

// ---------------------------------------------------------------- phrase scores

std::vector<ContextWord> value_context_words(const std::vector<Token>& tokens, size_t position, size_t extra,
                                             const std::vector<bool>* unit_marks) {
    std::vector<ContextWord> out;
    auto contribute = [&](const std::string& word, float weight) {
        auto add = [&](std::string_view piece) {
            std::string w = normalize_word(without_apostrophes(piece));
            if (is_stop_word(w)) return;
            out.push_back({std::move(w), weight});
        };
        add(word);
        for (const std::string& piece : split_at(word, '-')) add(piece);
    };
    auto ends_scan = [](const Token& t) {
        return t.kind == TokenKind::Number || t.kind == TokenKind::List || is_context_mark(t) || std::string_view(t.lower) == "and";
    };
    // The words of the unit of an earlier value are not this value's ("180 knots at FL250").
    auto unit_of_earlier = [&](size_t i) {
        if (unit_marks) return i < unit_marks->size() && (*unit_marks)[i];
        for (size_t k = i; k-- > 0;) {
            if (tokens[k].kind == TokenKind::Number) {
                std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k);
                return u && i <= k + u->count;
            }
            if (i - k >= 3 || tokens[k].kind != TokenKind::Word) return false;
        }
        return false;
    };
    // A colon or a dash standing apart ends a heading or a clause ("Wind
    // correction angle: true airspeed 200 km/h", "8 km/s - payload ratio"), but
    // not a symbol's own words ("Mach: 2").
    auto clause_mark = [&](size_t i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Symbol) return false;
        if (std::string_view(t.raw) == ":") return true;
        bool apart = t.space_before && (i + 1 >= tokens.size() || tokens[i + 1].space_before);
        return std::string_view(t.raw) == "-" && (apart || (i + 1 < tokens.size() && std::string_view(tokens[i + 1].raw) == "-"));
    };
    // A colon right before the value ends a heading, not a symbol's or a short
    // label's own words ("Mach: 2", "wing area: 16 m^2"), when the words before it
    // run on past a connector or four words ("Takeoff roll at sea level: 12,000 lbf").
    auto heading_colon = [&](size_t i) {
        size_t words = 0;
        for (size_t k = i; k-- > 0;) {
            const Token& t = tokens[k];
            if (ends_scan(t) || clause_mark(k)) break;
            if (t.kind != TokenKind::Word) continue;
            if (is_connector_word(t.lower) || ++words > 3) return true;
        }
        return false;
    };
    size_t taken = 0;
    for (size_t i = position; i-- > 0 && taken < 6;) {
        const Token& t = tokens[i];
        if (ends_scan(t) || unit_of_earlier(i) || (clause_mark(i) && (taken > 0 || heading_colon(i)))) break;
        if (t.kind != TokenKind::Word) continue;
        // "... circular orbit via an apoapsis at 300,000 km": "via" begins the value's own phrase
        if (std::string_view(t.lower) == "via") break;
        // "the minimum Cp on an airfoil at low speed is -0.43": the regime of
        // flight takes no place among the value's words
        if (speed_regime(tokens, i, normalize_word(split_at(t.lower, '-').back()))) {
            if (i > 0 && (std::string_view(tokens[i - 1].lower) == "low" || std::string_view(tokens[i - 1].lower) == "high")) --i;
            if (i > 0 && (std::string_view(tokens[i - 1].lower) == "at" || std::string_view(tokens[i - 1].lower) == "in")) --i;
            continue;
        }
        contribute(t.lower, taken < 2 ? 1.0f : 0.8f);
        ++taken;
    }
    taken = 0;
    size_t after = out.size();
    for (size_t i = position + extra + 1; i < tokens.size() && taken < 3; ++i) {
        const Token& t = tokens[i];
        if (ends_scan(t) || clause_mark(i)) {
            // words that lead to the next value are as much its words ("3% of
            // chord, located at 30%"): they count as farther words only
            if (t.kind == TokenKind::Number || t.kind == TokenKind::List)
                for (size_t k = after; k < out.size(); ++k) out[k].weight = std::min(out[k].weight, 0.5f);
            break;
        }
        if (t.kind != TokenKind::Word) continue;
        // "0.03 of the chord, located at 0.5 chord": a participle with "at" before
        // the next value tells where that value is, not what this one is
        bool participle = t.lower.size() > 4 && (t.lower.ends_with("ed") || t.lower.ends_with("ing"));
        if (participle && i + 2 < tokens.size() && std::string_view(tokens[i + 1].lower) == "at" &&
            tokens[i + 2].kind == TokenKind::Number)
            break;
        contribute(t.lower, taken == 0 ? 1.5f : 0.5f);
        ++taken;
    }
    return out;
}

float phrase_score(const std::vector<ContextWord>& context, const WordSet& words, const TermWeights& weights) {
    if (context.empty() || words.empty()) return 0.0f;
    float score = 0.0f;
    std::vector<std::string_view> counted;
    for (const ContextWord& c : context) {
        if (!words.contains(c.word)) continue;
        if (std::find(counted.begin(), counted.end(), c.word) != counted.end()) continue;
        counted.push_back(c.word);
        auto it = weights.find(c.word);
        float tw = it == weights.end() ? 1.0f : std::max(it->second, 0.5f);
        score += c.weight * tw;
    }
    return score;
}

Assignment assign_by_scores(const std::vector<std::vector<float>>& scores, float factor) {
    Assignment a;
    size_t m = scores.size();
    size_t n = m == 0 ? 0 : scores[0].size();
    std::vector<bool> value_open(m, true), value_alive(m, true), slot_open(n, true), slot_alive(n, true);
    if (m > 0 && n > 0) {
        for (size_t step = 0; step < m + n; ++step) {
            bool found = false;
            size_t bv = 0, bs = 0;
            float best = 0.0f;
            for (size_t v = 0; v < m; ++v) {
                if (!value_open[v] || !value_alive[v]) continue;
                for (size_t s = 0; s < n; ++s) {
                    if (!slot_open[s] || !slot_alive[s]) continue;
                    float e = scores[v][s];
                    if (e > 0.0f && (!found || e > best)) {
                        found = true;
                        best = e;
                        bv = v;
                        bs = s;
                    }
                }
            }
            if (!found) break;
            float row_rival = 0.0f, col_rival = 0.0f;
            // an input another value already holds is no rival, nor a value already placed
            for (size_t s = 0; s < n; ++s)
                if (s != bs && slot_open[s]) row_rival = std::max(row_rival, scores[bv][s]);
            for (size_t v = 0; v < m; ++v)
                if (v != bv && value_open[v]) col_rival = std::max(col_rival, scores[v][bs]);
            if (factor * row_rival > best) {
                value_alive[bv] = false;
            } else if (factor * col_rival > best) {
                slot_alive[bs] = false;
            } else {
                value_open[bv] = false;
                slot_open[bs] = false;
                a.pairs.emplace_back(bv, bs);
            }
        }
    }
    for (size_t v = 0; v < m; ++v)
        if (value_open[v]) a.values_left.push_back(v);
    for (size_t s = 0; s < n; ++s)
        if (slot_open[s]) a.slots_left.push_back(s);
    return a;
}

// ---------------------------------------------------------------- word sets

std::vector<std::string> token_words(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        for (const std::string& piece : split_at(t.lower, '-')) {
            if (piece.empty()) continue;
            std::string w = without_apostrophes(piece);
            if (!w.empty()) out.push_back(std::move(w));
        }
    }
    return out;
}

WordSet input_words(const InputSpec& input) {
    WordSet set;
    for (std::string& w : content_words(input.meaning)) set.insert(std::move(w));
    std::string lower = text_lower(input.symbol);
    // (a symbol that shortens a Greek letter's name, "eps", is written by the whole name too)
    for (const std::string& piece : split_at(lower, '_')) {
        if (piece.empty()) continue;
        set.insert(normalize_word(piece));
        for (std::string_view name : lexicon::kGreekLetters)
            if (piece.size() >= 3 && piece.size() < name.size() && name.starts_with(piece)) set.emplace(name);
    }
    return set;
}

std::vector<std::string> build_label_words(std::string_view text);

// Remembered by text (bounded): the names and meanings of the pack are read again
// for every reading.
std::vector<std::string> label_words(std::string_view text) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, text, [&] { return build_label_words(text); });
}

std::vector<std::string> build_label_words(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '-' || c == '_') c = ' ';
    std::vector<std::string> out;
    for (const Token& t : tokenize(s)) {
        if (t.kind != TokenKind::Word) continue;
        std::string w = without_apostrophes(t.lower);
        if (!w.empty()) out.push_back(std::move(w));
    }
    return out;
}

WordSet description_words(std::string_view text) {
    WordSet set;
    for (std::string& w : content_words(text)) {
        if (code_point_count(w) < 3 || w.find('-') != std::string::npos || is_list_noun(w)) continue;
        set.insert(std::move(w));
    }
    return set;
}

void add_description_word(WordSet& set, std::string_view word) {
    std::string w = normalize_word(word);
    if (is_stop_word(w) || is_list_noun(w)) return;
    set.insert(std::move(w));
}

std::vector<std::string> collect_split_words(std::string_view word) {
    std::vector<std::string> out;
    for (const std::string& piece : split_at(word, '-')) out.push_back(normalize_word(piece));
    return out;
}

bool word_in_any_set(const QuestionIndex& index, size_t document, std::string_view word) {
    if (document >= index.documents.size()) return false;
    for (const IndexField& f : index.documents[document].fields)
        if (f.words.contains(word)) return true;
    return false;
}

// Words and phrases that say what a capability's name says in other words:
// the corner a supersonic flow turns around or a convex one is an expansion,
// a concave corner or a compression ramp turns it through an oblique shock,
// an aircraft that stays airborne or loiters is asked its endurance, and a
// nozzle expanded perfectly (to the ambient pressure) is of the optimum area ratio,
// the nodes of an orbit are what its nodal regression moves, and the greatest
// climb gradient is the steepest climb. A
// phrase is its first word and, when given, a second one within three words
// after it ("around a corner", "stay in the air").
struct KinPhrase {
    std::string_view first;
    std::string_view then;
    std::string_view means;
};
constexpr KinPhrase kKinPhrases[] = {
    {"convex", "", "expansion"},        {"around", "corner", "expansion"}, {"round", "corner", "expansion"},
    {"concave", "", "oblique"},         {"compression", "corner", "oblique"},
    {"compression", "ramp", "oblique"}, {"compressive", "corner", "oblique"},
    {"airborne", "", "endurance"},      {"aloft", "", "endurance"},        {"loiter", "", "endurance"},
    {"loiters", "", "endurance"},       {"loitering", "", "endurance"},    {"stay", "air", "endurance"},
    {"remain", "air", "endurance"},     {"keep", "air", "endurance"},
    // a nozzle whose exit pressure is the ambient one has the optimum expansion
    {"perfectly", "expanded", "optimum"}, {"ideally", "expanded", "optimum"}, {"optimally", "expanded", "optimum"},
    {"expanded", "ambient", "optimum"},   {"expanded", "match", "optimum"},
    // the speed a rocket gains is its delta-v
    {"speed", "gain", "delta-v"}, {"velocity", "gain", "delta-v"}, {"gain", "speed", "delta-v"},
    {"gains", "speed", "delta-v"},
    // the line of nodes, or a node, is what a nodal regression moves; the line of
    // apsides what an apsidal rotation does
    {"node", "", "nodal"}, {"nodes", "", "nodal"}, {"apsidal", "", "apsides"},
    // the greatest climb gradient is the steepest climb
    {"gradient", "climb", "steepest"}, {"climb", "gradient", "steepest"},
};

bool kin_phrase_word(std::string_view w) {
    for (const KinPhrase& k : kKinPhrases)
        if (k.first == w) return true;
    return false;
}

std::vector<std::pair<std::string, std::string>> kin_name_words(const std::vector<Token>& tokens) {
    std::vector<std::string> words;
    for (const Token& t : tokens)
        if (t.kind == TokenKind::Word) words.push_back(without_apostrophes(t.lower));
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < words.size(); ++i)
        for (const KinPhrase& k : kKinPhrases) {
            if (words[i] != k.first) continue;
            size_t last = i;
            for (size_t j = i + 1; !k.then.empty() && last == i && j < words.size() && j <= i + 3; ++j)
                if (words[j] == k.then || words[j] == std::string(k.then) + "s") last = j;
            if (!k.then.empty() && last == i) continue;
            std::string means = normalize_word(k.means), written = words[i];
            for (size_t j = i + 1; j <= last; ++j) written += " " + words[j];
            bool known = false;
            for (const auto& o : out) known = known || o.first == means;
            if (!known) out.emplace_back(std::move(means), std::move(written));
        }
    return out;
}

size_t count_shared_words(const WordSet& a, const WordSet& b) {
    size_t n = 0;
    for (const std::string& w : a)
        if (b.contains(w)) ++n;
    return n;
}

}  // namespace qn
