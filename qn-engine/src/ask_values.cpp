// Reading stated values: the unit written after a number and list texts.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "ask.h"
#include "ask_lexicon.h"
#include "py/iter_utf8.h"
#include "py/utf8.h"
#include "restrict_warning.h"

namespace qn {

namespace {

constexpr size_t kMaxListElements = 2000;

bool unit_incomplete(std::string_view u) {
    if (u.empty()) return false;
    char last = u.back();
    return last == '(' || last == '*' || last == '-' || last == '/' || last == '^';
}

// A unit written as a word that the unit table does not read, as its symbol
// ("grams" is g, "kilowatt-hour" is kW*h); the word itself when the table reads
// it ("hours"); none for any other word.
std::optional<std::string> unit_in_words(std::string_view word) {
    static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
        {"gram", "g"},          {"grams", "g"},          {"kilogram", "kg"},        {"kilograms", "kg"},
        {"kilo", "kg"},         {"kilos", "kg"},         {"pound", "lb"},           {"pounds", "lb"},
        {"pound-force", "lbf"}, {"pounds-force", "lbf"}, {"newton", "N"},           {"newtons", "N"},
        {"kilonewton", "kN"},   {"kilonewtons", "kN"},   {"watt", "W"},             {"watts", "W"},
        {"kilowatt", "kW"},     {"kilowatts", "kW"},     {"megawatt", "MW"},        {"megawatts", "MW"},
        {"horsepower", "hp"},   {"hour", "h"},           {"hours", "h"},            {"hr", "h"},
        {"minute", "min"},      {"minutes", "min"},      {"second", "s"},           {"seconds", "s"},
        {"sec", "s"},           {"secs", "s"},           {"mins", "min"},           {"hrs", "h"},
        {"metre", "m"},         {"metres", "m"},         {"meter", "m"},            {"meters", "m"},
        {"kilometre", "km"},    {"kilometres", "km"},    {"kilometer", "km"},       {"kilometers", "km"},
        {"foot", "ft"},         {"feet", "ft"},          {"ton", "t"},              {"tons", "t"},
        {"tonne", "t"},         {"tonnes", "t"},         {"knot", "kt"},            {"knots", "kt"},
        {"radian", "rad"},      {"radians", "rad"},      {"millibar", "mbar"},      {"millibars", "mbar"},
        {"hectopascal", "hPa"}, {"hectopascals", "hPa"}, {"kilopascal", "kPa"},     {"kilopascals", "kPa"},
        {"megapascal", "MPa"},  {"megapascals", "MPa"},  {"pascal", "Pa"},          {"pascals", "Pa"},
        {"mile", "mi"},         {"miles", "mi"},         {"inch", "in"},            {"inches", "in"},
        // an area run together ("174 sqft")
        {"sqft", "ft^2"},       {"sqm", "m^2"},          {"sqin", "in^2"},
        // a nautical mile as pilots write it ("a 2 nm radius")
        {"nm", "nmi"}};
    std::string lower;
    for (char ch : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& [w, symbol] : kWords)
        if (lower == w) return std::string(symbol);
    if (lower.find('-') != std::string::npos && lower.front() != '-' && lower.back() != '-') {
        // "kilowatt-hour", "horsepower-hour": a product of units
        std::string product;
        size_t start = 0;
        while (start <= lower.size()) {
            size_t dash = std::min(lower.find('-', start), lower.size());
            std::optional<std::string> piece = unit_in_words(lower.substr(start, dash - start));
            if (!piece) return std::nullopt;
            product += (product.empty() ? "" : "*") + *piece;
            start = dash + 1;
        }
        return product;
    }
    if (question_unit(word).quantity) return std::string(word);
    return std::nullopt;
}

bool unit_symbol_ok(std::string_view raw, bool first) {
    if (first) return raw == "%" || raw == "°";
    return raw == "/" || raw == "^" || raw == "*" || raw == "(" || raw == ")" || raw == "°" || raw == "%" || raw == "-";
}

}  // namespace

std::optional<double> finite_json_number(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    std::optional<double> d = j.number_as_double();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::optional<InputValue> whole_input(double v) {
    if (!std::isfinite(v) || std::floor(v) != v || std::fabs(v) > 9e15) return std::nullopt;
    return InputValue::integer(static_cast<int64_t>(v));
}

bool numbers_close(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return std::fabs(x - y) <= 1e-9 * std::max({std::fabs(x), std::fabs(y), 1e-300});
}

QuestionUnit question_unit(std::string_view unit_text) {
    static std::mutex lock;
    static std::unordered_map<std::string, QuestionUnit, TextHash, std::equal_to<>> seen;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (auto it = seen.find(unit_text); it != seen.end()) return it->second;
    }
    QuestionUnit u;
    // "J/kg*K", "J/kg-K", "kg/N*s": all that follows a single stroke is what it divides by
    std::string over;
    if (size_t stroke = unit_text.find('/'); stroke != std::string_view::npos && stroke > 0 &&
                                             unit_text.find('/', stroke + 1) == std::string_view::npos &&
                                             unit_text.find_first_of("()") == std::string_view::npos) {
        std::string under(unit_text.substr(stroke + 1));
        bool product = false;
        for (size_t k = 1; k + 1 < under.size(); ++k)
            if ((under[k] == '*' || under[k] == '-') && std::isalpha(static_cast<unsigned char>(under[k - 1])) &&
                std::isalpha(static_cast<unsigned char>(under[k + 1]))) {
                under[k] = '*';
                product = true;
            }
        if (product) over = std::string(unit_text.substr(0, stroke)) + "/(" + under + ")";
    }
    UnitResult q = read_unit_text(over.empty() ? unit_text : std::string_view(over));
    if (q && !over.empty()) u.spelled = over;
    if (!q && unit_text.find_first_of("/*^") != std::string_view::npos) {
        // a unit of several written with words the table does not read as units ("m/sec", "ft/secs")
        std::string spelled;
        for (size_t i = 0; i < unit_text.size();) {
            size_t j = i;
            while (j < unit_text.size() && std::isalpha(static_cast<unsigned char>(unit_text[j]))) ++j;
            if (j == i) {
                spelled += unit_text[i++];
                continue;
            }
            std::string_view word = unit_text.substr(i, j - i);
            std::optional<std::string> symbol = unit_in_words(word);
            // "J/kgK": two unit symbols run together, a product ("J/(kg*K)") when
            // one way alone splits them
            if (!symbol && word.size() >= 2 && word.size() <= 6) {
                std::optional<std::string> product;
                int ways = 0;
                for (size_t cut = 1; cut < word.size(); ++cut) {
                    std::string a(word.substr(0, cut)), b(word.substr(cut));
                    if (parse_quantity(a) && parse_quantity(b)) {
                        product = "(" + a + "*" + b + ")";
                        ++ways;
                    }
                }
                if (ways == 1) symbol = product;
            }
            spelled += symbol ? *symbol : std::string(word);
            i = j;
        }
        if (spelled != unit_text)
            if (UnitResult again = read_unit_text(spelled)) {
                q = std::move(again);
                u.spelled = spelled;
            }
    }
    if (q)
        u.quantity = *q;
    else
        u.error = q.error();
    std::lock_guard<std::mutex> guard(lock);
    if (seen.size() >= 4096) seen.clear();  // bounded: questions may write anything
    seen.emplace(std::string(unit_text), u);
    return u;
}

std::optional<std::string> airspeed_knots_kind(std::string_view raw) {
    if (raw.size() != 4 || (raw[0] != 'K' && raw[0] != 'k')) return std::nullopt;
    std::string kind;
    for (char ch : raw.substr(1)) kind += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (kind != "cas" && kind != "tas" && kind != "eas" && kind != "ias") return std::nullopt;
    // written in capitals or in lower case, not mixed ("Kias")
    bool upper = std::all_of(raw.begin(), raw.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
    bool lower = std::all_of(raw.begin(), raw.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
    if (!upper && !lower) return std::nullopt;
    return kind;
}

QN_RESTRICT_WARNING_OFF
// ---------------------------------------------------------------- the unit after a number
//
// The rules of read_unit_after_number, in their order; i is the number's token
// and count the end of what may be read.

namespace {

using Unit = std::optional<UnitReading>;

// Knots of an airspeed, which airspeed being the reader's to tell: "250 KCAS".
Unit knots_of_airspeed(const std::vector<Token>& tokens, size_t count, size_t i) {
    if (i + 1 < count && tokens[i + 1].kind == TokenKind::Word && airspeed_knots_kind(tokens[i + 1].raw))
        if (QuestionUnit q = question_unit("kt"); q.quantity) return UnitReading{"kt", 1, *q.quantity};
    return std::nullopt;
}

// A temperature scale's name alone is its degrees: "minus ten Celsius", "59 Fahrenheit".
Unit temperature_scale_named(const std::vector<Token>& tokens, size_t count, size_t i) {
    if (i + 1 < count && tokens[i + 1].kind == TokenKind::Word) {
        const std::string& w = tokens[i + 1].lower;
        const char* sign = w == "celsius" || w == "centigrade" ? "\u00B0C" : w == "fahrenheit" ? "\u00B0F" : nullptr;
        if (sign)
            if (QuestionUnit q = question_unit(sign); q.quantity) return UnitReading{sign, 1, *q.quantity};
    }
    return std::nullopt;
}

// The longest run of tokens after the number, up to a blank, that the unit
// table reads: "9.81 m/s^2", "350 kg/(N s)", "1.2 hr⁻¹".
Unit unit_written_after(const std::vector<Token>& tokens, size_t count, size_t i) {
    std::optional<UnitReading> best;
    std::string unit;
    size_t k = 1;
    while (true) {
        if (i + k >= count) break;
        const Token& t = tokens[i + k];
        // A blank ends the unit, except inside its parentheses ("kg/(N s)").
        bool in_parentheses = std::count(unit.begin(), unit.end(), '(') > std::count(unit.begin(), unit.end(), ')');
        if (k > 1 && t.space_before && !in_parentheses) break;
        if (k > 1 && t.space_before) unit += '*';  // "N s" inside them is a product
        bool take = false;
        switch (t.kind) {
            case TokenKind::Word: take = true; break;
            // "1/h", "1/s": a reciprocal unit begins with the number 1
            case TokenKind::Number:
                take = k > 1 || (std::string_view(t.raw) == "1" && i + k + 1 < count && std::string_view(tokens[i + k + 1].raw) == "/" &&
                                 !tokens[i + k + 1].space_before);
                break;
            case TokenKind::List: take = false; break;
            case TokenKind::Symbol: take = unit_symbol_ok(t.raw, k == 1); break;
        }
        // a power written in superscripts after a unit ("hr⁻¹", "s⁻²"): "^-1"
        static constexpr std::pair<std::string_view, std::string_view> kPowers[] = {
            {"\u207B", "-"}, {"\u00B9", "1"}, {"\u00B2", "2"}, {"\u00B3", "3"}};
        std::optional<std::string_view> power;
        if (k > 1 && t.kind == TokenKind::Symbol && !unit.empty())
            for (const auto& [sign, plain] : kPowers)
                if (t.raw == sign) power = plain;
        if (power) {
            unit += unit.back() == '^' || unit.back() == '-' ? std::string(*power) : "^" + std::string(*power);
            if (unit_incomplete(unit)) {
                ++k;
                if (k == 8) break;
                continue;
            }
            if (QuestionUnit q = question_unit(unit); q.quantity) best = UnitReading{unit, k, *q.quantity};
            if (k == 7) break;
            ++k;
            continue;
        }
        if (!take) break;
        unit += t.raw;
        if (unit_incomplete(unit)) {
            ++k;
            if (k == 8) break;
            continue;
        }
        if (unit != "1") {
            QuestionUnit q = question_unit(unit);
            if (q.quantity) best = UnitReading{q.spelled.empty() ? unit : q.spelled, k, *q.quantity};
        }
        if (k == 7) break;
        ++k;
    }
    return best;
}

// The unit joined to its number by a hyphen: "a 12-hour period".
Unit joined_by_hyphen(const std::vector<Token>& tokens, size_t count, size_t i) {
    if (i + 2 >= count || tokens[i + 2].kind != TokenKind::Word) return std::nullopt;
    const Token& joint = tokens[i + 1];
    if (std::string_view(joint.raw) == "-" && !joint.space_before && !tokens[i + 2].space_before) {
        if (QuestionUnit q = question_unit(tokens[i + 2].raw); q.quantity)
            return UnitReading{tokens[i + 2].raw, 2, *q.quantity};
    }
    return std::nullopt;
}

// A rate written in words: "0.5 per hour", "4.5 per rad" (and "4.8 per radian").
Unit rate_per_word(const std::vector<Token>& tokens, size_t count, size_t i) {
    if (i + 2 >= count || tokens[i + 2].kind != TokenKind::Word) return std::nullopt;
    const Token& joint = tokens[i + 1];
    if (joint.kind == TokenKind::Word && std::string_view(joint.raw) == "per" && tokens[i + 2].space_before) {
        std::string rate = "1/" + tokens[i + 2].raw;
        if (QuestionUnit q = question_unit(rate); q.quantity) return UnitReading{rate, 2, *q.quantity};
        // ... with its unit in words the table does not read ("4.8 per radian")
        if (std::optional<std::string> under = unit_in_words(tokens[i + 2].raw)) {
            rate = "1/" + *under;
            if (QuestionUnit q = question_unit(rate); q.quantity) return UnitReading{rate, 2, *q.quantity};
        }
    }
    return std::nullopt;
}

// A rate written with its stroke only: "0.6/hr", "0.55/h", "0.55 /h".
Unit rate_after_stroke(const std::vector<Token>& tokens, size_t count, size_t i) {
    if (i + 2 < count && std::string_view(tokens[i + 1].raw) == "/" &&
        tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].space_before &&
        (i + 3 >= count || tokens[i + 3].space_before || tokens[i + 3].kind == TokenKind::Symbol)) {
        std::string rate = "1/" + tokens[i + 2].raw;
        if (QuestionUnit q = question_unit(rate); q.quantity) return UnitReading{rate, 2, *q.quantity};
    }
    return std::nullopt;
}

// The word "in" before a word is no inch, unless that word is what an inch
// measures: "4.5 in air", "3 in isentropic flow" (but "a 72 in propeller", "6 in long").
bool in_is_preposition(const std::vector<Token>& tokens, size_t count, size_t i) {
    static constexpr std::string_view kInchMeasures[] = {
        "diameter", "dia",  "span", "chord", "radius", "long",      "wide",  "across", "thick", "high",
        "deep",     "tall", "by",   "x",     "bore",   "propeller", "prop",  "wheel",  "tire",  "tyre"};
    // (nor before a number: "to [-5000, 6000, 0] in 50 minutes")
    return i + 2 < count && std::string_view(tokens[i + 1].raw) == "in" && tokens[i + 2].space_before &&
           ((tokens[i + 2].kind == TokenKind::Word &&
             !lexicon::among<kInchMeasures>(tokens[i + 2].lower)) ||
            tokens[i + 2].kind == TokenKind::Number);
}

// A unit in words: "300 grams per kilowatt-hour", "0.45 pounds per
// horsepower-hour" (the rate, which decides), "2,400 pounds" (the best so far).
Unit unit_in_words_after(const std::vector<Token>& tokens, size_t count, size_t i, Unit& best) {
    bool per = i + 3 < count && std::string_view(tokens[i + 2].lower) == "per";
    if (i + 1 < count && tokens[i + 1].kind == TokenKind::Word && (!best || (best->count == 1 && per))) {
        std::optional<std::string> over = unit_in_words(tokens[i + 1].raw);
        if (over && i + 3 < count && std::string_view(tokens[i + 2].lower) == "per" && tokens[i + 3].kind == TokenKind::Word &&
            tokens[i + 3].space_before) {
            if (std::optional<std::string> under = unit_in_words(tokens[i + 3].raw)) {
                std::string rate = *over + "/(" + *under + ")";
                if (QuestionUnit q = question_unit(rate); q.quantity) return UnitReading{rate, 3, *q.quantity};
            } else if (i + 4 < count && tokens[i + 4].kind == TokenKind::Word && tokens[i + 4].space_before) {
                // ... over a unit of two words: "0.0023 slugs per cubic foot"
                std::string rate = *over + "/(" + tokens[i + 3].raw + " " + tokens[i + 4].raw + ")";
                if (QuestionUnit q = question_unit(rate); q.quantity) return UnitReading{rate, 4, *q.quantity};
            }
        }
        if (over && !best)
            if (QuestionUnit q = question_unit(*over); q.quantity) best = UnitReading{*over, 1, *q.quantity};
    }
    return std::nullopt;
}

// A unit of two words: "174 sq ft", "30 degrees C" (a temperature in words as
// its sign: "32 degrees Celsius" is 32 °C, short enough for a unit box).
void unit_of_two_words(const std::vector<Token>& tokens, size_t count, size_t i, Unit& best) {
    if (i + 2 < count && tokens[i + 1].kind == TokenKind::Word && tokens[i + 2].kind == TokenKind::Word &&
        tokens[i + 2].space_before && (!best || best->count == 1)) {
        std::string two = tokens[i + 1].raw + " " + tokens[i + 2].raw;
        if (QuestionUnit q = question_unit(two); q.quantity) {
            if (q.quantity->offset != 0.0)
                for (const char* sign : {"°C", "°F"})
                    if (QuestionUnit s = question_unit(sign); s.quantity && s.quantity->offset == q.quantity->offset &&
                                                               s.quantity->factor == q.quantity->factor)
                        two = sign;
            best = UnitReading{two, 2, *q.quantity};
        }
    }
}

// A unit of two words cut short: "180 sq. ft.".
void two_words_cut_short(const std::vector<Token>& tokens, size_t count, size_t i, Unit& best) {
    if (!best && i + 3 < count && tokens[i + 1].kind == TokenKind::Word && std::string_view(tokens[i + 2].raw) == "." &&
        !tokens[i + 2].space_before && tokens[i + 3].kind == TokenKind::Word && tokens[i + 3].space_before) {
        std::string two = tokens[i + 1].raw + " " + tokens[i + 3].raw;
        size_t taken = 3;
        if (i + 4 < count && std::string_view(tokens[i + 4].raw) == "." && !tokens[i + 4].space_before) ++taken;
        if (QuestionUnit q = question_unit(two); q.quantity) best = UnitReading{two, taken, *q.quantity};
    }
}

// (the rules by which the unit read is none after all)

// Letters that run on into a starred symbol's stroke are that symbol: "M=0.3 fL*/D?".
bool runs_into_starred_symbol(const std::vector<Token>& tokens, size_t count, size_t i, const UnitReading& best) {
    if (i + best.count + 2 < count) {
        const Token& star = tokens[i + best.count + 1];
        const Token& stroke = tokens[i + best.count + 2];
        if (std::string_view(star.raw) == "*" && !star.space_before && std::string_view(stroke.raw) == "/" && !stroke.space_before) return true;
    }
    return false;
}

// Letters run on to an "=" are the next value's symbol: "a_t=4.2 St/S=0.2".
bool runs_into_next_value(const std::vector<Token>& tokens, size_t count, size_t i, const UnitReading&) {
    size_t k = i + 2;
    // (a comma or semicolon between them ends the unit: "W=2400 lb;S=174 ft2")
    while (k < count && k <= i + 6 && !tokens[k].space_before && std::string_view(tokens[k].raw) != "=" && std::string_view(tokens[k].raw) != ";" &&
           std::string_view(tokens[k].raw) != ",")
        ++k;
    return k > i + 2 && k < count && std::string_view(tokens[k].raw) == "=" && !tokens[k].space_before;
}

// A word given a value of its own is the next symbol: "CD=1 A=2 m^2".
bool word_given_own_value(const std::vector<Token>& tokens, size_t count, size_t i, const UnitReading& best) {
    return best.count == 1 && tokens[i + 1].kind == TokenKind::Word && i + 2 < count && std::string_view(tokens[i + 2].raw) == "=";
}

using NotAUnit = bool (*)(const std::vector<Token>&, size_t, size_t, const UnitReading&);
constexpr NotAUnit kNotAUnit[] = {runs_into_starred_symbol, runs_into_next_value, word_given_own_value};

}  // namespace

std::optional<UnitReading> read_unit_after_number(const std::vector<Token>& tokens, size_t count, size_t i) {
    count = std::min(count, tokens.size());
    if (Unit u = knots_of_airspeed(tokens, count, i)) return u;
    if (Unit u = temperature_scale_named(tokens, count, i)) return u;
    Unit best = unit_written_after(tokens, count, i);
    if (!best) {
        if (Unit u = joined_by_hyphen(tokens, count, i)) return u;
        if (Unit u = rate_per_word(tokens, count, i)) return u;
        if (Unit u = rate_after_stroke(tokens, count, i)) return u;
    }
    if (best && best->count == 1 && in_is_preposition(tokens, count, i)) return std::nullopt;
    if (Unit rate = unit_in_words_after(tokens, count, i, best)) return rate;
    unit_of_two_words(tokens, count, i, best);
    two_words_cut_short(tokens, count, i, best);
    if (best)
        for (NotAUnit rule : kNotAUnit)
            if (rule(tokens, count, i, *best)) return std::nullopt;
    return best;
}
QN_RESTRICT_WARNING_ON

bool list_shape_ok(const Json& value, int level) {
    if (value.is_number()) return true;
    if (!value.is_array()) return false;
    if (level + 1 > 2 || value.items().size() > kMaxListElements) return false;
    for (const Json& e : value.items())
        if (!list_shape_ok(e, level + 1)) return false;
    return true;
}

std::optional<Json> read_list_chars(const std::u32string& c, size_t& pos, int depth) {
    if (depth > 3 || pos >= c.size() || c[pos] != '[') return std::nullopt;
    ++pos;
    Json list = Json::array();
    auto skip_white = [&] {
        while (pos < c.size() && is_white_space_char(c[pos])) ++pos;
    };
    while (true) {
        skip_white();
        if (pos >= c.size()) return std::nullopt;
        if (c[pos] == ']') {
            ++pos;
            return list;
        }
        if (c[pos] == '[') {
            std::optional<Json> inner = read_list_chars(c, pos, depth + 1);
            if (!inner) return std::nullopt;
            list.push_back(std::move(*inner));
        } else {
            std::string run;
            while (pos < c.size() && ((c[pos] >= '0' && c[pos] <= '9') || c[pos] == '+' || c[pos] == '-' ||
                                      c[pos] == '.' || c[pos] == 'e' || c[pos] == 'E')) {
                run += static_cast<char>(c[pos]);
                ++pos;
            }
            if (run.empty()) return std::nullopt;
            char* end = nullptr;
            double d = std::strtod(run.c_str(), &end);
            if (end != run.c_str() + run.size() || !std::isfinite(d)) return std::nullopt;
            list.push_back(Json::number(d));
        }
        if (list.items().size() > kMaxListElements) return std::nullopt;
        skip_white();
        if (pos >= c.size()) return std::nullopt;
        if (c[pos] == ',') {
            ++pos;
        } else if (c[pos] != ']') {
            return std::nullopt;
        }
    }
}

QN_RESTRICT_WARNING_OFF
std::optional<Json> parse_value_list_text(std::string_view text) {
    std::string t(utf8::trim_white_space(text));
    size_t chars = 0;
    for (size_t p = 0; p < t.size() && chars < 2;) {
        utf8_next(t, p);
        ++chars;
    }
    if (chars >= 2 && t.front() == '(' && t.back() == ')') t = "[" + t.substr(1, t.size() - 2) + "]";
    std::optional<Json> value;
    if (PyResult<Json> parsed = json_parse(t)) {
        value = std::move(*parsed);
    } else {
        std::string_view again = utf8::trim_white_space(t);
        std::u32string c;
        for (size_t p = 0; p < again.size();) c += utf8_next(again, p);
        size_t pos = 0;
        value = read_list_chars(c, pos, 0);
        if (!value || pos != c.size()) return std::nullopt;
    }
    if (!value->is_array() || value->items().size() > kMaxListElements) return std::nullopt;
    for (const Json& e : value->items())
        if (!list_shape_ok(e, 0)) return std::nullopt;
    return value;
}
QN_RESTRICT_WARNING_ON

bool values_close(const Json& a, const Json& b) {
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (size_t k = 0; k < a.items().size(); ++k)
            if (!values_close(a.items()[k], b.items()[k])) return false;
        return true;
    }
    if (a.is_number() && b.is_number()) {
        std::optional<double> x = finite_json_number(a), y = finite_json_number(b);
        return x && y && numbers_close(*x, *y);
    }
    return false;
}

bool same_dimension(const Dimension& a, const Dimension& b) { return a == b; }

bool is_dimensionless(const Dimension& d) {
    for (const Rational64& r : d.exp)
        if (r.num != 0 || r.den != 1) return false;
    return true;
}

}  // namespace qn
