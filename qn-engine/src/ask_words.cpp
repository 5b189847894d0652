// The word layer of the search box and the question reader: tokens, content
// words, plural endings, request phrases.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "ask.h"
#include "ask_lexicon.h"
#include "py/methods.h"  // text_lower
#include "py/utf8.h"

#include <span>
#include <sstream>

namespace qn {

namespace {

constexpr size_t kMaxChars = 2000;
constexpr size_t kMaxTokens = 400;
constexpr size_t kBracketSearch = 4000;
constexpr size_t kMaxListNumbers = 2000;

constexpr std::array<std::string_view, 112> kStopWords = {
    "a",        "an",      "the",     "of",      "in",     "on",     "at",      "to",      "for",     "and",
    "or",       "is",      "are",     "was",     "were",   "be",     "been",    "by",      "with",    "from",
    "as",       "that",    "this",    "these",   "those",  "it",     "its",     "what",    "which",   "who",
    "whom",     "find",    "compute", "calculate", "determine", "given", "give", "using",   "use",     "how",
    "does",     "do",      "if",      "when",    "where",  "there",  "then",    "than",    "into",    "per",
    "has",      "have",    "had",     "will",    "would",  "can",    "could",   "should",  "must",    "we",
    "you",      "your",    "our",     "i",       "me",     "my",     "they",    "their",   "he",      "she",
    "his",      "her",     "them",    "so",      "such",   "each",   "any",     "all",     "some",    "about",
    "after",    "before",  "over",    "under",   "between", "through", "during", "out",    "up",      "down",
    "off",      "not",     "no",      "only",    "also",   "very",   "just",    "please",  "evaluate", "obtain",
    "get",      "whats",   "what's",  "let",     "suppose", "assume", "consider", "value", "result",  "answer",
    "am",       "along",
};

struct RequestPhrase {
    std::array<std::string_view, 2> words;
    size_t size;
};

constexpr std::array<RequestPhrase, 19> kRequestPhrases = {{
    {{"please", ""}, 1},  {{"can", "you"}, 2},  {{"could", "you"}, 2}, {{"what", "is"}, 2},
    {{"what", "are"}, 2}, {{"what's", ""}, 1},  {{"whats", ""}, 1},    {{"find", ""}, 1},
    {{"compute", ""}, 1}, {{"calculate", ""}, 1}, {{"determine", ""}, 1}, {{"evaluate", ""}, 1},
    {{"give", ""}, 1},    {{"get", ""}, 1},     {{"obtain", ""}, 1},   {{"tell", "me"}, 2},
    {{"work", "out"}, 2}, {{"me", ""}, 1},      {{"the", ""}, 1},
}};

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_letter(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_letter_or_digit(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c);
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_uppercase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_sign_boundary(char32_t c) {
    return is_white_space_char(c) || c == '(' || c == '[' || c == '{' || c == ',' || c == '=' || c == ':' ||
           c == ';' || c == '<' || c == '>';
}

std::string to_utf8(const std::u32string& chars, size_t from, size_t to) {
    std::string out;
    out.reserve(to - from);
    for (size_t k = from; k < to; ++k) utf8_append(out, chars[k]);
    return out;
}

// ASCII needs no case tables; everything else goes through the full Unicode mapping.
std::string lower_text(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return text_lower(s);
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

double decimal_value(std::string_view text) {
    std::string s(text);
    return std::strtod(s.c_str(), nullptr);
}

// A whole text of digits, signs, points and exponent letters that reads as a decimal number.
bool is_decimal_literal(std::string_view s) {
    if (s.empty()) return false;
    std::string t(s);
    char* end = nullptr;
    std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return false;
    // strtod also takes "inf", "nan" and hexadecimal; the character check has excluded them
    return true;
}

// Rule 2: "(1,2,3)" as one list token; false when the "(" begins no such list.
bool try_paren_list(const std::u32string& c, size_t i, std::vector<Token>& out, size_t& next) {
    if (i + 1 >= c.size()) return false;
    size_t limit = std::min(c.size(), i + 1 + kBracketSearch);
    size_t k = i + 1;
    while (k < limit && c[k] != '(' && c[k] != ')') ++k;
    if (k >= limit || c[k] != ')') return false;
    std::vector<std::string> pieces;
    size_t start = i + 1;
    for (size_t j = i + 1; j <= k; ++j) {
        if (j == k || c[j] == ',') {
            if (pieces.size() >= kMaxListNumbers) return false;
            pieces.push_back(to_utf8(c, start, j));
            start = j + 1;
        }
    }
    if (pieces.size() < 2) return false;
    for (const std::string& p : pieces) {
        bool digit = false;
        for (char ch : p) {
            if (ch >= '0' && ch <= '9')
                digit = true;
            else if (ch != '+' && ch != '-' && ch != '.' && ch != 'e' && ch != 'E')
                return false;
        }
        if (!digit || !is_decimal_literal(p)) return false;
    }
    Token t;
    t.raw = "(";
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (p) t.raw += ", ";
        t.raw += pieces[p];
    }
    t.raw += ")";
    t.lower = t.raw;
    t.value = std::numeric_limits<double>::quiet_NaN();
    t.kind = TokenKind::List;
    out.push_back(std::move(t));
    next = k + 1;
    return true;
}

bool is_group_separator(char32_t c) { return c == ',' || c == 0x2009 || c == 0x202F; }

// Thousands separators: the whole digits run from `digits` to `j` has 1 to 3
// digits and each separator (a comma or a thin space) is followed by exactly
// three digits ("36,000", "10 500"); the number must then be followed by a
// unit or a word, so that lists ("300, 450" with a blank, "[1,2]") read as
// before, by a mark that ends a clause and a word or the end of the question
// ("2,400, wing area ...", "35,000?"), or by a comma, a blank and a number
// written with groups too ("500,000, 150,000 and 40,000 kg"). The end of the
// number's whole part.
size_t after_digit_groups(const std::u32string& c, size_t digits, size_t j) {
    size_t n = c.size();
    auto at = [&](size_t k) -> char32_t { return k < n ? c[k] : 0; };
    if (j - digits < 1 || j - digits > 3) return j;
    size_t k = j;
    while (is_group_separator(at(k)) && is_ascii_digit(at(k + 1)) && is_ascii_digit(at(k + 2)) &&
           is_ascii_digit(at(k + 3)) && !is_ascii_digit(at(k + 4)))
        k += 4;
    if (k == j) return j;
    size_t m = k;
    if (at(m) == '.' && is_ascii_digit(at(m + 1)))
        for (++m; is_ascii_digit(at(m));) ++m;
    while (m < n && is_white_space_char(c[m])) ++m;
    if (m < n && (is_letter(c[m]) || c[m] == 0x00B0 || c[m] == '%')) return k;
    // a unit joined by a hyphen: "a 1,000-kg aircraft"
    if (m == k && at(m) == '-' && is_letter(at(m + 1))) return k;
    // the end of a clause or of the question: "a weight in lb: 2,400, a wing of ...", "... is 35,000?"
    if (m == k && (at(m) == ',' || at(m) == ';' || at(m) == '?' || at(m) == '!' || at(m) == '.')) {
        size_t q = m + 1;
        while (q < n && is_white_space_char(c[q])) ++q;
        if ((q == n || (q > m + 1 && is_letter(c[q]))) && !(at(m) == '.' && is_ascii_digit(at(m + 1)))) return k;
    }
    // the next element of a list of grouped numbers: ", 150,000"
    if (m == k && at(m) == ',' && is_white_space_char(at(m + 1))) {
        size_t q = m + 1;
        while (q < n && is_white_space_char(c[q])) ++q;
        size_t r = q;
        while (r < n && is_ascii_digit(c[r])) ++r;
        if (r > q && r - q <= 3 && at(r) == ',' && is_ascii_digit(at(r + 1)) && is_ascii_digit(at(r + 2)) &&
            is_ascii_digit(at(r + 3)) && !is_ascii_digit(at(r + 4)))
            return k;
    }
    return j;
}

// The end of a number starting at i (sign included), or i when none starts there.
size_t number_end(const std::u32string& c, size_t i) {
    size_t n = c.size();
    auto at = [&](size_t k) -> char32_t { return k < n ? c[k] : 0; };
    size_t j = i;
    char32_t ch = c[i];
    if (ch == '+' || ch == '-') {
        bool boundary = i == 0 || is_sign_boundary(c[i - 1]);
        bool digit_next = is_ascii_digit(at(i + 1)) || (at(i + 1) == '.' && is_ascii_digit(at(i + 2)));
        if (!boundary || !digit_next) return i;
        j = i + 1;
    } else if (!(is_ascii_digit(ch) || (ch == '.' && is_ascii_digit(at(i + 1))))) {
        return i;
    }
    size_t digits = j;
    while (j < n && is_ascii_digit(c[j])) ++j;
    j = after_digit_groups(c, digits, j);
    if (at(j) == '.' && is_ascii_digit(at(j + 1))) {
        ++j;
        while (j < n && is_ascii_digit(c[j])) ++j;
    }
    if (at(j) == 'e' || at(j) == 'E') {
        size_t e = j + 1;
        if (at(e) == '+' || at(e) == '-') ++e;
        if (is_ascii_digit(at(e))) {
            while (e < n && is_ascii_digit(c[e])) ++e;
            if (!(e < n && is_letter(c[e]))) j = e;
        }
    }
    return j;
}

}  // namespace

bool is_white_space_char(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_stop_word(std::string_view word) {
    static const std::unordered_set<std::string_view> set(kStopWords.begin(), kStopWords.end());
    return word.size() <= 9 && set.contains(word);
}

namespace {

// A Latin letter without its accent ("á" as "a", "Kármán" read as "Karman");
// any other character as it is.
char32_t without_accent(char32_t ch) {
    UErrorCode status = U_ZERO_ERROR;
    static const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (!nfd) return ch;
    icu::UnicodeString parts;
    if (!nfd->getDecomposition(static_cast<UChar32>(ch), parts) || parts.length() == 0) return ch;
    UChar32 base = parts.char32At(0);
    return base < 0x80 && ((base >= 'a' && base <= 'z') || (base >= 'A' && base <= 'Z')) ? char32_t(base) : ch;
}

// Words as askers shorten them ("prop eff 0.85", "incl 98 deg"), read as the
// whole word before a plural ending is taken off ("dens" is no plural).
constexpr std::pair<std::string_view, std::string_view> kShortened[] = {
    {"eff", "efficiency"},   {"effy", "efficiency"},   {"incl", "inclination"}, {"alt", "altitude"},
    {"temp", "temperature"}, {"press", "pressure"},    {"pres", "pressure"},    {"dens", "density"},
    {"vel", "speed"},        {"coeff", "coefficient"}, {"coef", "coefficient"}, {"coeffs", "coefficient"},
    {"prop", "propeller"},   {"props", "propeller"},   {"dia", "diameter"},     {"diam", "diameter"},
    {"wt", "weight"},        {"accel", "acceleration"}, {"approx", "approximately"},
    // the rate of climb by its initials ("max ROC")
    {"roc", "climb"}};

// Forms of one word read as that word, before a plural ending is taken off.
constexpr std::pair<std::string_view, std::string_view> kSameForms[] = {
    // where a thing sits ("camber located at 30% chord" is its position)
    {"located", "position"}, {"location", "position"}, {"situated", "position"},
    // a verb in "-oes" is no plural ("goes" is not "goe")
    {"goes", "go"}, {"does", "do"}};

// A shortened word ends with a stop that does not end the sentence when a
// number or a word in lower case follows ("prop. eff. 0.85").
bool shortened_stop(const std::u32string& c, size_t word_start, size_t dot) {
    if (dot >= c.size() || c[dot] != '.' || dot + 1 >= c.size() || !is_white_space_char(c[dot + 1])) return false;
    size_t k = dot + 1;
    while (k < c.size() && is_white_space_char(c[k])) ++k;
    if (k >= c.size()) return false;
    char32_t next = c[k];
    if (!((next >= '0' && next <= '9') || next == '-' || next == '.' || (next >= 'a' && next <= 'z'))) return false;
    std::string word;
    for (size_t i = word_start; i < dot; ++i) {
        if (c[i] >= 0x80) return false;
        word += static_cast<char>(std::tolower(static_cast<int>(c[i])));
    }
    for (const auto& [shortened, whole] : kShortened)
        if (word == shortened) return true;
    return false;
}

}  // namespace

// "1.6 x 10^-5", "1.6×10^-5", "1.6·10⁻⁵": a number times a power of ten, as one
// number written with its exponent ("1.6e-5").
std::vector<Token> with_powers_of_ten(std::vector<Token> tokens) {
    static constexpr std::pair<std::string_view, char> kSuperscripts[] = {
        {"⁰", '0'}, {"¹", '1'}, {"²", '2'}, {"³", '3'}, {"⁴", '4'}, {"⁵", '5'},
        {"⁶", '6'}, {"⁷", '7'}, {"⁸", '8'}, {"⁹", '9'}, {"⁻", '-'}, {"⁺", '+'}};
    auto superscript = [](const Token& t) -> char {
        for (const auto& [sup, plain] : kSuperscripts)
            if (t.kind == TokenKind::Symbol && t.raw == sup) return plain;
        return 0;
    };
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& a = tokens[i];
        bool times = i + 2 < tokens.size() && a.kind == TokenKind::Number &&
                     (std::string_view(tokens[i + 1].raw) == "*" || std::string_view(tokens[i + 1].lower) == "x") && std::string_view(tokens[i + 2].raw) == "10" &&
                     tokens[i + 2].kind == TokenKind::Number;
        if (!times) {
            out.push_back(a);
            continue;
        }
        // the exponent: "^-5" written close, or superscript signs and digits
        std::string exponent;
        size_t k = i + 3;
        if (k + 1 < tokens.size() && std::string_view(tokens[k].raw) == "^" && !tokens[k].space_before) {
            ++k;
            if ((std::string_view(tokens[k].raw) == "-" || std::string_view(tokens[k].raw) == "+") && k + 1 < tokens.size() && !tokens[k + 1].space_before) {
                exponent += tokens[k].raw;
                ++k;
            }
            if (tokens[k].kind == TokenKind::Number && !tokens[k].space_before &&
                std::all_of(tokens[k].raw.begin(), tokens[k].raw.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                exponent += tokens[k].raw;
                ++k;
            } else {
                exponent.clear();
            }
        } else {
            while (k < tokens.size() && !tokens[k].space_before && superscript(tokens[k])) exponent += superscript(tokens[k++]);
        }
        bool digits = !exponent.empty() && exponent.back() >= '0' && exponent.back() <= '9' &&
                      exponent.find_first_of("-+", 1) == std::string::npos;
        if (!digits) {
            out.push_back(a);
            continue;
        }
        Token n = a;
        n.raw = a.raw + "e" + exponent;
        n.lower = n.raw;
        n.value = a.value * std::pow(10.0, std::strtod(exponent.c_str(), nullptr));
        out.push_back(std::move(n));
        i = k - 1;
    }
    return out;
}

namespace {

// Words run together that the capabilities write apart ("groundspeed" is a
// ground speed): the last token becomes the two words.
void split_run_together(std::vector<Token>& out) {
    static constexpr std::array<std::pair<std::string_view, size_t>, 3> kJoined = {
        {{"groundspeed", 6}, {"windspeed", 4}, {"glidepath", 5}}};
    Token& t = out.back();
    for (const auto& [word, cut] : kJoined) {
        if (t.lower != word) continue;
        Token second = t;
        second.raw = t.raw.substr(cut);
        second.lower = t.lower.substr(cut);
        second.space_before = true;
        t.raw.resize(cut);
        t.lower.resize(cut);
        out.push_back(std::move(second));
        return;
    }
}

// The end of "2D", "3-D" or "2-d" written as a word at i, else i.
size_t dimensions_word_end(const std::u32string& c, size_t i) {
    if (c[i] != '2' && c[i] != '3') return i;
    if (i > 0 && (is_letter_or_digit(c[i - 1]) || c[i - 1] == '.')) return i;
    size_t k = i + 1;
    if (k < c.size() && c[k] == '-') ++k;
    bool hyphen = k > i + 1;
    if (k >= c.size() || (c[k] != 'D' && c[k] != 'd')) return i;
    bool lower = c[k] == 'd';
    ++k;
    if (k < c.size() && (is_letter_or_digit(c[k]) || c[k] == '_')) return i;
    // "3d" alone may be three days: a word only before the noun it describes ("a 2d ramp")
    if (lower && !hyphen && !(k + 1 < c.size() && is_white_space_char(c[k]) && is_letter(c[k + 1]))) return i;
    return k;
}

}  // namespace

namespace {

// The value of one number word ("seven", "fifteen", "sixty", "twenty-five"); none for other words.
std::optional<int> number_word_value(std::string_view w) {
    // (a map built once: every word of every question is looked up)
    static const std::unordered_map<std::string, int> kValues = [] {
        const auto& kSmall = lexicon::kNumberWords;
        const auto& kTens = lexicon::kTensWords;
        std::unordered_map<std::string, int> m;
        for (size_t k = 0; k < std::size(kSmall); ++k) m.emplace(kSmall[k], int(k));
        for (size_t k = 0; k < std::size(kTens); ++k) {
            m.emplace(kTens[k], int(20 + 10 * k));
            for (size_t u = 1; u <= 9; ++u)  // "twenty-five"
                m.emplace(std::string(kTens[k]) + "-" + std::string(kSmall[u]), int(20 + 10 * k + u));
        }
        return m;
    }();
    if (w.size() < 3 || w.size() > 14) return std::nullopt;
    auto it = kValues.find(std::string(w));
    if (it == kValues.end()) return std::nullopt;
    return it->second;
}

// A number written in words from token i: its value, the tokens it takes, and
// whether its words can only be a number ("sixty", "five hundred", "one point
// three"); "one" to "twelve" alone may be other words ("one of them").
struct WordsNumber {
    double value = 0.0;
    size_t count = 0;
    bool plainly_number = false;
};

std::optional<WordsNumber> number_in_words(const std::vector<Token>& tokens, size_t i) {
    auto word = [&](size_t k) -> const Token* {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].space_before ? &tokens[k] : nullptr;
    };
    if (i >= tokens.size() || tokens[i].kind != TokenKind::Word) return std::nullopt;
    // "one-and-a-half", "two-and-a-quarter": a whole number and a fraction in one word
    for (auto [tail, part] : {std::pair<std::string_view, double>{"-and-a-half", 0.5}, {"-and-a-quarter", 0.25}})
        if (tokens[i].lower.ends_with(tail))
            if (std::optional<int> whole = number_word_value(
                    std::string_view(tokens[i].lower).substr(0, tokens[i].lower.size() - tail.size())))
                return WordsNumber{*whole + part, 1, true};
    std::optional<int> first = number_word_value(tokens[i].lower);
    // ("nought point four", "oh point seven": a zero before a point)
    const std::string_view lead = tokens[i].lower;
    const bool point_next = word(i + 1) && std::string_view(tokens[i + 1].lower) == "point";
    if (!first && (lead == "nought" || lead == "naught" || (lead == "oh" && point_next))) first = 0;
    // ("Mach point four": the point with no whole number before it)
    const Token* after_point = lead == "point" ? word(i + 1) : nullptr;
    // (not a point of something: "at which point four engines ...", "the point two")
    const bool of_something = i > 0 && (lexicon::among<lexicon::kDeterminers>(tokens[i - 1].lower) ||
                                        std::string_view(tokens[i - 1].lower) == "which" || std::string_view(tokens[i - 1].lower) == "what");
    const bool bare_point = !first && after_point && number_word_value(after_point->lower).value_or(10) <= 9 &&
                            (i == 0 || tokens[i - 1].kind != TokenKind::Number) && !of_something;
    if (bare_point) first = 0;
    if (!first) return std::nullopt;
    WordsNumber n{double(*first), 1, *first > 12};
    size_t k = bare_point ? i : i + 1;
    // "twenty five": tens and a digit as two words
    if (*first >= 20 && *first % 10 == 0)
        if (const Token* t = word(k); t)
            if (std::optional<int> u = number_word_value(t->lower); u && *u >= 1 && *u <= 9) {
                n.value += *u;
                ++k;
            }
    // "five hundred", "three thousand", "twenty-five thousand"
    for (auto [scale, factor] : {std::pair<std::string_view, double>{"hundred", 100.0}, {"thousand", 1000.0}}) {
        const Token* t = word(k);
        if (!t || t->lower != scale) continue;
        n.value *= factor;
        n.plainly_number = true;
        ++k;
        // "two hundred and fifty", "two hundred fifty"
        size_t m = k;
        if (const Token* a = word(m); a && a->lower == "and") ++m;
        if (const Token* r = word(m); r)
            if (std::optional<int> v = number_word_value(r->lower); v && *v >= 1 && double(*v) < factor) {
                n.value += *v;
                k = m + 1;
            }
    }
    // "one point three", "two point five six": the digits after the point one word each
    if (n.value < 1000.0 && word(k) && std::string_view(tokens[k].lower) == "point") {
        std::string digits;
        size_t m = k + 1;
        while (const Token* d = word(m)) {
            std::optional<int> v = number_word_value(d->lower);
            if (!v || *v > 9) break;
            digits += char('0' + *v);
            ++m;
        }
        if (!digits.empty()) {
            n.value += std::strtod(("0." + digits).c_str(), nullptr);
            n.plainly_number = true;
            k = m;
        }
    }
    // "one tenth", "two thirds", "three quarters": a fraction in words
    if (n.value >= 1.0 && n.value <= 9.0 && k == i + 1 && word(k)) {
        static constexpr std::pair<std::string_view, double> kParts[] = {
            {"half", 2},     {"halves", 2},  {"third", 3},  {"thirds", 3}, {"quarter", 4}, {"quarters", 4},
            {"fifth", 5},    {"fifths", 5},  {"tenth", 10}, {"tenths", 10}, {"hundredth", 100}, {"hundredths", 100}};
        for (const auto& [part, over] : kParts)
            if (tokens[k].lower == part) {
                n.value /= over;
                n.plainly_number = true;
                ++k;
                break;
            }
    }
    // "two and a half", "one and a quarter"
    if (n.value < 1000.0 && word(k) && std::string_view(tokens[k].lower) == "and" && word(k + 1) && std::string_view(tokens[k + 1].lower) == "a" &&
        word(k + 2) && (std::string_view(tokens[k + 2].lower) == "half" || std::string_view(tokens[k + 2].lower) == "quarter")) {
        n.value += std::string_view(tokens[k + 2].lower) == "half" ? 0.5 : 0.25;
        n.plainly_number = true;
        k += 3;
    }
    n.count = k - i;
    return n;
}

// "minus 0.6", "negative 0.43", "minus five": a sign written as a word before
// a number, when no number comes before it to be taken from ("200 minus 20").
bool sign_word_before(const std::vector<Token>& tokens, size_t i) {
    if (i + 1 >= tokens.size() || (std::string_view(tokens[i].lower) != "minus" && std::string_view(tokens[i].lower) != "negative")) return false;
    if (i > 0 && tokens[i - 1].kind == TokenKind::Number) return false;
    const Token& next = tokens[i + 1];
    return next.kind == TokenKind::Number && next.space_before && next.raw[0] != '-' && next.raw[0] != '+';
}

}  // namespace

// "nine to one", "9 to one": a ratio whose terms are written as words; at is a
// term of count tokens.
bool ratio_in_words(const std::vector<Token>& tokens, size_t at, size_t count) {
    auto one = [&](size_t k) { return k < tokens.size() && (std::string_view(tokens[k].lower) == "one" || std::string_view(tokens[k].raw) == "1"); };
    size_t to = at + count;
    if (to + 1 < tokens.size() && std::string_view(tokens[to].lower) == "to" && one(to + 1)) return true;  // the first term
    if (!one(at) || at < 2 || std::string_view(tokens[at - 1].lower) != "to") return false;                 // the second
    return tokens[at - 2].kind == TokenKind::Number || number_in_words(tokens, at - 2).has_value();
}

// "M equal three", "gamma equals 1.3", "nu equal to 20 deg": a short symbol, the
// word "equal" and a number are a value written with "=".
static std::vector<Token> with_equal_signs(std::vector<Token> tokens) {
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        const std::string& w = tokens[i].lower;
        if (w != "equal" && w != "equals" && w != "equalling" && w != "equaling") continue;
        const Token& name = tokens[i - 1];
        if (name.kind != TokenKind::Word || name.lower.size() > 5 || is_stop_word(name.lower)) continue;
        size_t value = i + 1;
        if (std::string_view(tokens[value].lower) == "to" && value + 1 < tokens.size()) ++value;
        if (tokens[value].kind != TokenKind::Number && !number_in_words(tokens, value)) continue;
        tokens[i].kind = TokenKind::Symbol;
        tokens[i].raw = tokens[i].lower = "=";
        if (value > i + 1) tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
    return tokens;
}

// Numbers written in words are numbers: "sixty degrees", "an L/D of eighteen",
// "five hundred kilometres", "one point three"; a small number alone ("one" to
// "twelve") only right before a unit spelled out ("in one hour", "two tonnes",
// "three minutes"), as the short unit letters that are also words ("one in 35",
// "one m") leave it a word. A sign in words goes with the number after it.
static std::vector<Token> with_numbers_in_words(std::vector<Token> tokens) {
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        bool negative = sign_word_before(tokens, i);
        size_t at = negative ? i + 1 : i;
        if (!negative && tokens[i].kind == TokenKind::Word && (std::string_view(tokens[i].lower) == "minus" || std::string_view(tokens[i].lower) == "negative") &&
            (i == 0 || tokens[i - 1].kind != TokenKind::Number))
            if (std::optional<WordsNumber> w = number_in_words(tokens, i + 1)) {
                negative = true;
                at = i + 1;
            }
        if (tokens[at].kind == TokenKind::Word) {
            std::optional<WordsNumber> w = number_in_words(tokens, at);
            bool take = w && w->plainly_number;
            if (w && !take) {
                // a small number alone: before a unit of some kind, spelled out
                const Token* next = at + w->count < tokens.size() ? &tokens[at + w->count] : nullptr;
                if (next && next->kind == TokenKind::Word && next->space_before && next->lower.size() >= 3 &&
                    std::all_of(next->lower.begin(), next->lower.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
                    if (std::optional<UnitReading> unit = read_unit_after_number(tokens, tokens.size(), at + w->count - 1);
                        unit && unit->count <= 2 && !is_dimensionless(unit->quantity.dim))  // ("zero deg C")
                        take = true;
                // a sign in words makes any number a number ("minus five"), and so does
                // "a factor of" before it ("a factor of ten")
                take = take || negative ||
                       (at >= 2 && std::string_view(tokens[at - 1].lower) == "of" && std::string_view(tokens[at - 2].lower) == "factor") ||
                       (next && next->lower == "times") ||  // "four times the throat area"
                       ratio_in_words(tokens, at, w->count) ||  // "glides at nine to one"
                       (at > 0 && std::string_view(tokens[at - 1].raw) == "=");   // "M = three"
            }
            if (!take) {
                out.push_back(tokens[i]);
                continue;
            }
            Token t = tokens[i];
            double value = negative ? -w->value : w->value;
            std::ostringstream text;
            text << value;
            t.kind = TokenKind::Number;
            t.raw = t.lower = text.str();
            t.value = value;
            out.push_back(std::move(t));
            i = at + w->count - 1;
            continue;
        }
        if (negative) {
            Token t = tokens[at];
            t.raw = t.lower = "-" + tokens[at].raw;
            t.value = -tokens[at].value;
            t.space_before = tokens[i].space_before;
            out.push_back(std::move(t));
            i = at;
            continue;
        }
        out.push_back(tokens[i]);
    }
    return out;
}

const std::vector<Token>& model_text_tokens(std::string_view text) {
    thread_local std::unordered_map<std::string, std::vector<Token>, TextHash, std::equal_to<>> seen;
    if (auto it = seen.find(text); it != seen.end()) return it->second;
    return seen.emplace(std::string(text), tokenize(text)).first->second;
}

namespace {

// "FL 350" is the flight level "FL350", written with a space: one word, as the
// closed form is, so that every reading of a flight level reads both.
std::vector<Token> with_flight_levels(std::vector<Token> tokens) {
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Word && std::string_view(t.lower) == "fl" && i + 1 < tokens.size()) {
            const Token& n = tokens[i + 1];
            bool level = n.kind == TokenKind::Number && n.space_before && n.raw.size() >= 2 && n.raw.size() <= 3 &&
                         std::all_of(n.raw.begin(), n.raw.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (level) {
                Token joined = t;
                joined.raw += n.raw;
                joined.lower += n.lower;
                out.push_back(std::move(joined));
                ++i;
                continue;
            }
        }
        out.push_back(t);
    }
    return out;
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
    // First pass: the first 2000 characters, typographic characters made plain.
    std::u32string c;
    c.reserve(std::min(text.size(), kMaxChars));
    size_t pos = 0;
    for (size_t read = 0; pos < text.size() && read < kMaxChars; ++read) {
        char32_t ch = utf8_next(text, pos);
        switch (ch) {
            case 0x00A0: c += U' '; break;
            case 0x00B7: case 0x00D7: case 0x22C5: c += U'*'; break;
            case 0x2013: case 0x2014: case 0x2212: c += U'-'; break;
            case 0x2018: case 0x2019: c += U'\''; break;
            case 0x201C: case 0x201D: c += U'"'; break;
            case 0x2264: c += U"<="; break;
            case 0x2265: c += U">="; break;
            default: c += ch >= 0xC0 && ch < 0x250 ? without_accent(ch) : ch;
        }
    }

    std::vector<Token> out;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    size_t n = c.size();
    // a word or a symbol: the characters [from, to)
    auto push_text = [&](size_t from, size_t to, TokenKind kind) {
        Token t;
        t.raw = to_utf8(c, from, to);
        t.lower = lower_text(t.raw);
        t.value = nan;
        t.kind = kind;
        out.push_back(std::move(t));
    };
    size_t i = 0;
    while (i < n) {
        if (out.size() >= kMaxTokens) break;
        char32_t ch = c[i];
        if (is_white_space_char(ch)) {
            ++i;
            continue;
        }
        bool space_before = i == 0 || is_white_space_char(c[i - 1]);
        size_t before = out.size();
        size_t next = i + 1;
        if (ch == '(' && try_paren_list(c, i, out, next)) {
            // a list token was appended
        } else if (ch == '[') {
            int depth = 0;
            size_t limit = std::min(n, i + 1 + kBracketSearch);
            size_t k = i;
            bool closed = false;
            for (; k < limit; ++k) {
                if (c[k] == '[') ++depth;
                else if (c[k] == ']' && --depth == 0) {
                    closed = true;
                    break;
                }
            }
            Token t;
            t.value = nan;
            if (closed) {
                t.raw = to_utf8(c, i, k + 1);
                t.kind = TokenKind::List;
                next = k + 1;
            } else {
                t.raw = "[";
                t.kind = TokenKind::Symbol;
            }
            t.lower = lower_text(t.raw);
            out.push_back(std::move(t));
        } else if (size_t e = dimensions_word_end(c, i); e > i) {
            // "a 2D ramp", "3-D flow": a word, not the number 2 or 3
            push_text(i, e, TokenKind::Word);
            next = e;
        } else if (size_t e = number_end(c, i); e > i) {
            Token t;
            t.raw = to_utf8(c, i, e);
            std::erase_if(t.raw, [](char b) { return b == ','; });
            if (t.raw.find("\u2009") != std::string::npos || t.raw.find("\u202F") != std::string::npos) {
                std::u32string plain;
                for (size_t k = i; k < e; ++k)
                    if (!is_group_separator(c[k])) plain += c[k];
                t.raw = to_utf8(plain, 0, plain.size());
            }
            t.lower = lower_text(t.raw);
            t.value = decimal_value(t.raw);
            t.kind = TokenKind::Number;
            out.push_back(std::move(t));
            next = e;
        } else if (is_letter(ch) || ch == '_') {
            size_t e = i + 1;
            while (e < n) {
                char32_t d = c[e];
                if (is_letter_or_digit(d) || d == '_' || ((d == '-' || d == '\'') && e + 1 < n && is_letter(c[e + 1])))
                    ++e;
                else
                    break;
            }
            // "M2.5", "Mach0.85": a Mach number written against its letter, not "M2" and ".5"
            size_t letters = i;
            while (letters < e && is_ascii_letter(c[letters])) ++letters;
            std::string head = to_utf8(c, i, letters);
            if ((head == "M" || head == "Mach" || head == "MACH" || head == "mach") && letters < e &&
                std::all_of(c.begin() + letters, c.begin() + e, [](char32_t d) { return is_ascii_digit(d); }) &&
                e + 1 < n && c[e] == '.' && is_ascii_digit(c[e + 1]))
                e = letters;
            push_text(i, e, TokenKind::Word);
            // a compound written closed as the capabilities write it with a hyphen
            // ("liftoff mass" is the "lift-off mass")
            static constexpr std::pair<std::string_view, std::string_view> kClosed[] = {
                {"liftoff", "lift-off"}, {"reentry", "re-entry"}, {"bielliptic", "bi-elliptic"}};
            for (const auto& [closed, hyphened] : kClosed)
                if (out.back().lower == closed) out.back().lower = hyphened;
            next = shortened_stop(c, i, e) ? e + 1 : e;
        } else {
            push_text(i, i + 1, TokenKind::Symbol);
        }
        if (out.size() > before) {
            out.back().space_before = space_before;
            if (out.back().kind == TokenKind::Word) split_run_together(out);
        }
        i = next;
    }
    return with_flight_levels(with_numbers_in_words(with_equal_signs(with_powers_of_ten(std::move(out)))));
}

namespace {

// Greek letters as formulas and titles write them, with their names.
constexpr std::pair<std::string_view, std::string_view> kGreek[] = {
    {"σ", "sigma"}, {"μ", "mu"},     {"µ", "mu"}, {"λ", "lambda"}, {"α", "alpha"}, {"β", "beta"},
    {"ρ", "rho"},   {"θ", "theta"}, {"ω", "omega"}, {"δ", "delta"}, {"Δ", "delta"}, {"π", "pi"},
};
// More lower-case letters that lead a formula word ("γ0", "ηp").
constexpr std::pair<std::string_view, std::string_view> kLeadingGreek[] = {
    {"γ", "gamma"}, {"ε", "epsilon"}, {"η", "eta"}, {"φ", "phi"}, {"ϕ", "phi"}, {"ψ", "psi"},
    {"τ", "tau"},   {"ν", "nu"},      {"ξ", "xi"},  {"χ", "chi"}, {"κ", "kappa"}, {"ζ", "zeta"},
};

}  // namespace

std::string spell_leading_greek(std::string s) {
    // (every Greek letter begins with a byte beyond ASCII)
    if (s.empty() || static_cast<unsigned char>(s[0]) < 0x80) return s;
    for (const auto& table : {std::span(kGreek), std::span(kLeadingGreek)})
        for (const auto& [letter, name] : table)
            if (s.size() > letter.size() && s.compare(0, letter.size(), letter) == 0)
                return std::string(name) + "-" + s.substr(letter.size());
    return s;
}

std::optional<std::string> zero_typed_as_o(std::string_view raw) {
    if (raw.size() < 3 || raw.back() != 'o' || !std::all_of(raw.begin(), raw.end() - 1, [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
        return std::nullopt;
    return text_lower(raw.substr(0, raw.size() - 1)) + "0";
}

std::string greek_letter_name(std::string_view word) {
    // (every Greek letter is written with bytes beyond ASCII)
    if (std::all_of(word.begin(), word.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return std::string(word);
    for (const auto& table : {std::span(kGreek), std::span(kLeadingGreek)})
        for (const auto& [letter, name] : table)
            if (word == letter) return std::string(name);
    return std::string(word);
}

namespace {

std::string singular_word(std::string_view w) {
    for (const auto& [letter, name] : kGreek)
        if (w == letter) return std::string(name);
    if (w == "times") return "times";
    size_t n = 0;
    for (size_t p = 0; p < w.size();) {
        utf8_next(w, p);
        ++n;
    }
    if (n < 4) return std::string(w);
    auto ends = [&](std::string_view e) { return w.size() >= e.size() && w.substr(w.size() - e.size()) == e; };
    if (n >= 5 && ends("ies")) return std::string(w.substr(0, w.size() - 3)) + "y";
    if (n >= 6 && ends("sses")) return std::string(w.substr(0, w.size() - 2));  // "masses"
    if (ends("s") && !ends("ss") && !ends("us") && !ends("is")) return std::string(w.substr(0, w.size() - 1));
    return std::string(w);
}

}  // namespace

namespace {
std::string normalize_word_uncached(std::string_view w);
}  // namespace

// Every reading normalises the same few words of its question again, so the
// words seen last are remembered (per thread, forgotten when many).
std::string normalize_word(std::string_view w) {
    thread_local std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> seen;
    if (auto it = seen.find(w); it != seen.end()) return it->second;
    if (seen.size() >= 4096) seen.clear();
    std::string out = normalize_word_uncached(w);
    seen.emplace(std::string(w), out);
    return out;
}

namespace {
std::string normalize_word_uncached(std::string_view w) {
    // Words that askers use for the same thing read as one word.
    static constexpr std::pair<std::string_view, std::string_view> kSameWords[] = {
        {"max", "maximum"}, {"velocity", "speed"}, {"elliptical", "elliptic"}, {"chordwise", "chord"},
        {"radii", "radius"}, {"tailplane", "tail"}, {"std", "standard"}, {"atmos", "atmosphere"},
        // British spellings
        {"disc", "disk"}, {"aerofoil", "airfoil"}, {"centre", "center"}, {"aeroplane", "airplane"},
        // the greatest or the least of a quantity is its maximum or its minimum
        {"largest", "maximum"}, {"greatest", "maximum"}, {"peak", "maximum"}, {"biggest", "maximum"}, {"highest", "maximum"},
        {"min", "minimum"}, {"smallest", "minimum"}, {"lowest", "minimum"},
        // a verb of the flight for the noun the capabilities name it by
        {"expand", "expansion"}, {"expands", "expansion"}, {"expanding", "expansion"}, {"expanded", "expansion"},
        {"climbing", "climb"}, {"climbs", "climb"}, {"climbed", "climb"}, {"glides", "glide"}, {"gliding", "glide"},
        {"cruising", "cruise"}, {"cruises", "cruise"}, {"hovering", "hover"}, {"hovers", "hover"},
        {"burning", "burn"}, {"burns", "burn"}, {"burned", "burn"}, {"burnt", "burn"},
        // what is lost is a loss ("delta-v lost to gravity", "height to be lost")
        {"lost", "loss"}, {"lose", "loss"}, {"loses", "loss"}, {"losing", "loss"},
        // the adjective of gravity for gravity ("gravitational acceleration")
        {"gravitational", "gravity"},
        // the time an aircraft stays up ("hours aloft") is its endurance
        {"aloft", "endurance"},
        // "climb most steeply" is the steepest climb
        {"steeply", "steepest"}};
    // (as maps, built once: every word of every reading is normalised)
    using Map = std::unordered_map<std::string_view, std::string_view>;
    static const Map before = [] {
        Map m;
        for (const auto& [word, whole] : kShortened) m.emplace(word, whole);
        for (const auto& [word, whole] : kSameForms) m.emplace(word, whole);
        return m;
    }();
    static const Map after(std::begin(kSameWords), std::end(kSameWords));
    if (auto it = before.find(w); it != before.end()) return std::string(it->second);
    std::string s = singular_word(w);
    if (auto it = after.find(s); it != after.end()) return std::string(it->second);
    return s;
}
}  // namespace

namespace {
std::vector<std::string> build_content_words(std::string_view text);
}  // namespace

// Remembered by text: the reader asks for the words of the same names and
// meanings of the pack for every reading of every question.
std::vector<std::string> content_words(std::string_view text) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, text, [&] { return build_content_words(text); });
}

namespace {
std::vector<std::string> build_content_words(std::string_view text) {
    std::vector<std::string> out;
    for (const Token& t : tokenize(text)) {
        if (t.kind != TokenKind::Word) continue;
        std::string s;
        s.reserve(t.lower.size());
        for (char ch : t.lower)
            if (ch != '\'') s += ch;
        s = spell_leading_greek(std::move(s));
        if (!is_stop_word(s)) {
            std::string w = normalize_word(s);
            if (!is_stop_word(w)) out.push_back(std::move(w));
        }
        if (s.find('-') != std::string::npos) {
            size_t start = 0;
            while (start <= s.size()) {
                size_t dash = s.find('-', start);
                if (dash == std::string::npos) dash = s.size();
                std::string_view p(s.data() + start, dash - start);
                if (!p.empty() && !is_stop_word(p)) out.push_back(normalize_word(p));
                start = dash + 1;
            }
        }
    }
    return out;
}
}  // namespace

std::pair<size_t, size_t> strip_request_phrase(const std::vector<Token>& tokens) {
    size_t start = 0;
    size_t n = tokens.size();
    bool matched = true;
    while (matched && start < n) {
        matched = false;
        for (const RequestPhrase& ph : kRequestPhrases) {
            if (ph.size >= n - start) continue;
            bool ok = true;
            for (size_t j = 0; j < ph.size && ok; ++j) {
                const Token& t = tokens[start + j];
                ok = t.kind == TokenKind::Word && t.lower == ph.words[j];
            }
            if (ok) {
                start += ph.size;
                matched = true;
                break;
            }
        }
    }
    size_t end = n;
    while (end > start) {
        const Token& t = tokens[end - 1];
        if (t.kind == TokenKind::Symbol && (std::string_view(t.raw) == "." || std::string_view(t.raw) == "?" || std::string_view(t.raw) == "!"))
            --end;
        else
            break;
    }
    return {start, end};
}

bool is_symbol_word(const Token& token) {
    if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
    size_t count = 0;
    bool upper_after_first = false;
    for (size_t p = 0; p < token.raw.size();) {
        char32_t ch = utf8_next(token.raw, p);
        if (count > 0 && is_uppercase(ch)) upper_after_first = true;
        ++count;
    }
    return count < 3 || upper_after_first;
}

std::string strip_whitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t p = 0; p < text.size();) {
        size_t at = p;
        char32_t ch = utf8_next(text, p);
        if (!is_white_space_char(ch)) out.append(text.substr(at, p - at));
    }
    return out;
}

}  // namespace qn
