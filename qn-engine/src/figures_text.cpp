// Figure records, value readers, label texts and sample values.
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "figures.h"
#include "num.h"
#include "py/py.h"
#include "units.h"

namespace qn {

namespace {

// The code points of a UTF-8 text with their byte offsets.
struct CodePoint {
    // Negative when the bytes are not well-formed UTF-8, which is how U8_NEXT reports them. Such a
    // value matches no character test here, so broken bytes count as ordinary non-blank text.
    UChar32 c;
    size_t begin, end;
};

// The entries adjoin: one's end is the next one's begin, and together they cover the whole text.
// Callers can therefore decide on a cut by character index and then slice the original bytes at
// these offsets without splitting a character.
std::vector<CodePoint> code_points(std::string_view s) {
    std::vector<CodePoint> out;
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        int32_t b = i;
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        out.push_back({c, static_cast<size_t>(b), static_cast<size_t>(i)});
    }
    return out;
}

std::string to_utf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Maps the first character alone and copies the remaining bytes as they are. The root locale keeps
// the result the same whatever language the process runs in. The mapped part may be longer than
// what it replaces, as when "ß" becomes "SS", so it is joined on rather than written in place.
std::string case_first(std::string_view s, bool upper) {
    if (s.empty()) return std::string();
    // A UTF-8 character takes at most four bytes, so decoding that much is enough to find where
    // the first one ends.
    auto cps = code_points(s.substr(0, std::min<size_t>(s.size(), 4)));
    size_t end = cps.front().end;
    icu::UnicodeString first = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(end)));
    if (upper)
        first.toUpper(icu::Locale::getRoot());
    else
        first.toLower(icu::Locale::getRoot());
    return to_utf8(first) + std::string(s.substr(end));
}

bool is_ws(UChar32 c) { return u_isUWhiteSpace(c); }

// Works by Unicode white space, so a no-break space goes too. A text of blanks alone gives an
// empty string.
std::string trim_ws(std::string_view s) {
    auto cps = code_points(s);
    size_t a = 0, b = cps.size();
    while (a < b && is_ws(cps[a].c)) ++a;
    while (b > a && is_ws(cps[b - 1].c)) --b;
    if (a == b) return std::string();
    return std::string(s.substr(cps[a].begin, cps[b - 1].end - cps[a].begin));
}

// Rounds halves away from zero (2.5 gives 3) and saturates at the ends of int64_t.
int64_t whole(double x) {
    if (std::isnan(x)) return 0;
    double r = std::round(x);
    // This literal is 2^63 as a double, one above the largest int64_t. Converting a double outside
    // the integer's range is undefined, so both ends are handled before the cast.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

}  // namespace

// ---------------------------------------------------------------- texts

size_t char_count(std::string_view s) {
    // Counts as code_points does, without building the vector: an ill-formed sequence counts as
    // one character.
    size_t n = 0;
    int32_t i = 0, len = static_cast<int32_t>(s.size());
    while (i < len) {
        UChar32 c;
        U8_NEXT(s.data(), i, len, c);
        ++n;
    }
    return n;
}

// The limit n counts characters, not bytes, and includes the three dots. For n of 3 or less
// nothing but the dots is left of a text that is too long. "Specific impulse of the nozzle" with n
// = 21 gives keep = 18, inside "of"; the cut moves back to 17, the blank is trimmed and the result
// is "Specific impulse...".
std::string truncate_label(std::string_view text, size_t n) {
    auto cps = code_points(text);
    if (cps.size() <= n) return std::string(text);
    size_t keep = n >= 3 ? n - 3 : 0;
    // Cut between words when a word boundary lies in the second half, and before a remark
    // in parentheses that the cut would leave open.
    if (keep < cps.size() && !is_ws(cps[keep].c)) {
        // Walks back to the start of the word being cut. If that would give up more than about
        // half of the room, as with one very long word, the cut stays inside the word.
        size_t k = keep;
        while (k > 0 && !is_ws(cps[k - 1].c)) --k;
        if (k > 0 && k >= keep / 2) keep = k;
    }
    // After the loop a positive depth means the kept part has an unclosed bracket, and open is
    // where the outermost one starts. A closing bracket without a partner is ignored, so depth
    // stays at zero or above.
    int depth = 0;
    size_t open = 0;
    for (size_t i = 0; i < keep; ++i) {
        if (cps[i].c == '(' && depth++ == 0) open = i;
        if (cps[i].c == ')' && depth > 0) --depth;
    }
    // The whole remark goes only if at least a third of the room remains before it; otherwise the
    // label would lose too much and the open bracket is kept.
    if (depth > 0 && open >= keep / 3) keep = open;
    while (keep > 0 && (is_ws(cps[keep - 1].c) || cps[keep - 1].c == ',')) --keep;
    std::string out(text.substr(0, keep == 0 ? 0 : cps[keep - 1].end));
    return out + "...";
}

namespace {

// A first word written as a symbol ("f L*/D", "pH", "x_1"): its case carries meaning.
bool symbol_first_word(std::string_view s) {
    // Only the first word matters, so a prefix is decoded rather than the whole text.
    auto cps = code_points(s.substr(0, std::min<size_t>(s.size(), 64)));
    size_t j = 0;
    while (j < cps.size() && !is_ws(cps[j].c)) ++j;
    // One letter followed by more text is a symbol, except the article "a". A text that is a
    // single letter and nothing else is not taken as one here, so upper_first does capitalise it.
    if (j == 1 && j < cps.size() && cps[0].c != 'a' && cps[0].c != 'A') return true;
    // Starts at the second character because a leading capital is normal at the start of a
    // sentence. "pH" is caught by its H and "x_1" by its underscore.
    for (size_t k = 1; k < j; ++k)
        if (u_isUUppercase(cps[k].c) || u_isdigit(cps[k].c) || cps[k].c == '_') return true;
    return false;
}

// Names that keep their capital inside a sentence.
bool proper_name(std::string_view w) {
    // The whole word must match, capital included. lower_first_if_capitalised passes the first
    // word without the blanks around it.
    for (std::string_view n : {"Mach", "Reynolds", "Prandtl", "Oswald", "Earth", "Sun", "Moon", "Darcy", "Fanno",
                               "Rayleigh", "Kepler", "Hohmann", "Lambert", "Newton", "Vandenkerckhove", "Celsius",
                               "Fahrenheit", "Kelvin", "Karman", "Glauert", "Tsiolkovsky", "Breguet", "Pitot"})
        if (w == n) return true;
    return false;
}

}  // namespace

// The two are not symmetric: upper_first leaves a symbol alone, while lower_first changes the
// first character without any test. Text that may begin with a symbol or a name should go through
// lower_first_if_capitalised instead.
std::string upper_first(std::string_view s) { return symbol_first_word(s) ? std::string(s) : case_first(s, true); }
std::string lower_first(std::string_view s) { return case_first(s, false); }

// Lowers the first word only when it is a capital followed by nothing but lower-case letters and
// is not a proper name. "Thrust at lift-off" becomes "thrust at lift-off", while "NASA data",
// "Mach number" and "L over D" come back unchanged.
std::string lower_first_if_capitalised(std::string_view s) {
    auto cps = code_points(s);
    size_t i = 0;
    while (i < cps.size() && is_ws(cps[i].c)) ++i;
    if (i == cps.size()) return std::string(s);
    size_t j = i;
    while (j < cps.size() && !is_ws(cps[j].c)) ++j;
    if (j - i < 2) return std::string(s);
    if (!u_isUUppercase(cps[i].c)) return std::string(s);
    if (proper_name(s.substr(cps[i].begin, cps[j - 1].end - cps[i].begin))) return std::string(s);
    // An inner capital, digit or mark means an abbreviation or a symbol, whose case must not
    // change.
    for (size_t k = i + 1; k < j; ++k)
        if (!u_isULowercase(cps[k].c)) return std::string(s);
    // The first character of the text is the word's first (leading blanks are kept).
    return std::string(s.substr(0, cps[i].begin)) + lower_first(s.substr(cps[i].begin));
}

// The blank before the bracket is required, so the call brackets of "f(x)" stay while "thrust (sea
// level)" becomes "thrust".
std::string strip_paren_suffix(std::string_view s) {
    if (s.empty() || s.back() != ')') return std::string(s);
    size_t p = s.rfind(" (");
    if (p == std::string_view::npos) return std::string(s);
    return std::string(s.substr(0, p));
}

namespace {

// The word must end where w ends: "per rad" starts with "per", but "percent" does not. The cast is
// needed because isalpha is undefined for negative char values.
bool starts_with_word(std::string_view s, std::string_view w) {
    return s.size() >= w.size() && s.substr(0, w.size()) == w &&
           (s.size() == w.size() || !std::isalpha(static_cast<unsigned char>(s[w.size()])));
}

// The parts of a text separated by commas outside parentheses.
std::vector<std::string> top_level_parts(std::string_view s) {
    // Begins with one empty part, so the result has at least one entry even for an empty text.
    // Going byte by byte is sound in UTF-8, since the bytes of a longer character never equal a
    // comma or a bracket. "N, kN (or lbf, kip)" gives two parts.
    std::vector<std::string> out{std::string()};
    int depth = 0;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0)
            out.emplace_back();
        else
            out.back() += c;
    }
    for (std::string& p : out) p = trim_ws(p);
    return out;
}

// A unit, "per <unit>" or a unit and a word about it ("deg true").
bool unit_text(std::string_view s) {
    // The length limit rejects long prose before it is tried as a quantity.
    if (s.empty() || s.size() > 24) return false;
    if (s.substr(0, 4) == "per ") s.remove_prefix(4);
    // A second word is dropped only when there is exactly one blank: "deg true" is tested as
    // "deg", while a longer phrase is tested whole.
    if (size_t sp = s.find(' '); sp != std::string_view::npos && s.find(' ', sp + 1) == std::string_view::npos)
        s = s.substr(0, sp);
    return parse_quantity(s).ok();
}

// True when a parenthesised remark is a hint for whoever types the input: the units it
// accepts ("N, kN, lbf"), "optional", a default, an allowed range ("0.05 to 10", "> 0"), "list".
bool input_hint(std::string_view inside) {
    // The tests run from the plain cases to the general one, and the "per" test has to come early:
    // unit_text strips "per " itself, so "(per rad)" would otherwise pass as a list of units and
    // be removed from the meaning.
    std::string t = trim_ws(inside);
    if (t.empty()) return true;
    // "(per rad)" is the unit of the quantity, not a hint.
    if (starts_with_word(t, "per")) return false;
    for (std::string_view w : {"optional", "default", "list", "e.g.", "negative", "positive"})
        if (starts_with_word(t, w)) return true;
    unsigned char c0 = static_cast<unsigned char>(t[0]);
    // The two bytes start the UTF-8 form of signs such as "≤" and "≥", so "≥ 0" is read as a range
    // just as "> 0" is.
    if (std::isdigit(c0) || t[0] == '-' || t[0] == '<' || t[0] == '>' || t.rfind("\xE2\x89", 0) == 0) return true;
    std::vector<std::string> parts = top_level_parts(t);
    // Every part must be a unit. One part that is prose makes the remark a piece of the meaning,
    // and it stays.
    return std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return unit_text(p); });
}

// Units written in words in meanings, and how an axis writes them.
constexpr std::pair<std::string_view, std::string_view> kUnitWords[] = {
    {"degrees", "deg"}, {"degree", "deg"},  {"radians", "rad"},    {"radian", "rad"},    {"deg", "deg"},
    {"rad", "rad"},    {"seconds", "s"},     {"second", "s"},       {"minutes", "min"},   {"minute", "min"},
    {"hours", "h"},     {"hour", "h"},     {"days", "day"},    {"day", "day"},        {"percent", "%"},     {"kilograms", "kg"},
    {"metres", "m"},    {"meters", "m"},    {"kilometres", "km"},  {"kilometers", "km"}, {"newtons", "N"},
    {"kelvin", "K"},    {"g", "g"},         {"km", "km"},          {"m/s", "m/s"},       {"km/s", "km/s"},
    {"kg", "kg"},       {"kN", "kN"},       {"kPa", "kPa"},        {"knots", "kt"},      {"feet", "ft"},
    {"foot", "ft"},     {"miles", "mi"},    {"pounds", "lb"}};

// Case matters in the lookup. The view returned for a compound unit points into the argument, so
// the caller's string must outlive it; the others point into the constant table.
std::optional<std::string_view> unit_word(std::string_view w) {
    for (const auto& [word, symbol] : kUnitWords)
        if (w == word) return symbol;
    // A compound unit written as a unit ("lbf/ft^2", "kg/m^2"): itself.
    if (w.find_first_of("/^") != std::string_view::npos && unit_text(w)) return w;
    return std::nullopt;
}

// Where a final " in <unit>" ("in degrees", "in degrees per day", "in km/s") starts, or npos.
size_t words_unit_start(std::string_view s) {
    // Looks at the last " in " and accepts it only if the unit runs to the end of the text.
    // "inclination in degrees" gives 11, while "angle in degrees at launch" gives npos. The word
    // after "per" is not checked, only that nothing follows it.
    size_t at = s.rfind(" in ");
    if (at == std::string_view::npos) return at;
    std::string_view rest = s.substr(at + 4);
    size_t sp = rest.find(' ');
    std::string_view first = rest.substr(0, sp);
    if (!unit_word(first)) return std::string_view::npos;
    if (sp == std::string_view::npos) return at;
    std::string_view more = rest.substr(sp + 1);
    if (more.substr(0, 4) == "per " && more.find(' ', 4) == std::string_view::npos) return at;
    return std::string_view::npos;
}

// The meaning without its hints, and without what follows a hint after a comma or
// semicolon (", 0 to 1000 km").
std::string without_hints(std::string_view s) {
    // Copies the text and skips each bracket that input_hint accepts, along with the blanks before
    // it. "thrust (N, kN, lbf)" becomes "thrust", and "altitude (km), 0 to 1000 km" becomes
    // "altitude".
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '(') {
            // Finds the partner of this bracket, counting nested ones. With no partner j reaches
            // the end and the bracket is copied like any other character.
            int depth = 0;
            size_t j = i;
            for (; j < s.size(); ++j) {
                if (s[j] == '(') ++depth;
                if (s[j] == ')' && --depth == 0) break;
            }
            if (j < s.size() && input_hint(s.substr(i + 1, j - i - 1))) {
                while (!out.empty() && out.back() == ' ') out.pop_back();
                i = j + 1;
                // What follows a unit hint after a comma or semicolon is a further hint.
                if (i < s.size() && (s[i] == ',' || s[i] == ';')) break;
                continue;
            }
        }
        // For a bracket that is no hint only the "(" itself is copied, so the scan goes on inside
        // it and can still drop a hint nested there.
        out += s[i++];
    }
    return trim_ws(out);
}

}  // namespace

namespace {

// The first " in <unit>" of a meaning whose hints are gone, up to a comma, semicolon or remark:
// where it starts and the unit; npos when there is none.
std::pair<size_t, std::string> find_words_unit(const std::string& t) {
    // A part of its own after a comma: ", degrees", ", in degrees".
    for (size_t c = t.find(','); c != std::string::npos; c = t.find(',', c + 1)) {
        // Three searches follow one another, and the first to succeed wins: a comma part, an " in
        // ", then a closing "per". The position returned is where the unit phrase starts,
        // separator included, so that quantity_name can erase from there.
        std::string_view rest = std::string_view(t).substr(c + 1);
        std::string head = trim_ws(rest.substr(0, rest.find_first_of(",;(")));
        if (head.rfind("in ", 0) == 0) head = trim_ws(std::string_view(head).substr(3));
        // Putting " in " in front lets words_unit_start judge a bare unit. A result of 0 means the
        // added " in " is the one it accepted, so the whole head is a unit. "true anomaly,
        // degrees" gives position 12 and "degrees".
        if (!head.empty() && words_unit_start(" in " + head) == 0) return {c, head};
    }
    // Goes through every " in " from the left, since a meaning may hold one that introduces no
    // unit. "speed in km/s, relative to the ground" gives 5 and "km/s".
    for (size_t in = t.find(" in "); in != std::string::npos; in = t.find(" in ", in + 1)) {
        std::string_view rest = std::string_view(t).substr(in + 4);
        std::string head = trim_ws(rest.substr(0, rest.find_first_of(",;(")));
        if (words_unit_start(" in " + head) == 0) return {in, head};
    }
    // "per <unit>" at the end, bare or in parentheses: the reciprocal unit.
    for (std::string_view open : {" (per ", " per "}) {
        // Reached only when no " in " unit was found, so "in degrees per day" is not mistaken for
        // a reciprocal day. "lift slope (per rad)" gives 10 and "1 per rad"; words_unit relies on
        // that "1 per " prefix.
        size_t at = t.rfind(open);
        if (at == std::string::npos) continue;
        std::string u = t.substr(at + open.size());
        if (open[1] == '(') {
            if (u.empty() || u.back() != ')') continue;
            u.pop_back();
        }
        u = trim_ws(u);
        // The unit must be a single word, which keeps phrases such as "per stage of the rocket" in
        // the name.
        if (u.find(' ') != std::string::npos || u.empty()) continue;
        if (auto w = unit_word(u)) return {at, "1 per " + std::string(*w)};
        if (unit_text(u)) return {at, "1 per " + u};
    }
    return {std::string::npos, std::string()};
}

}  // namespace

// Hints are removed first because they could stand between the name and its unit. Everything from
// the unit on is then erased, later remarks included: "speed in km/s, relative to the ground"
// becomes "speed". The result can be empty, which series_name covers by keeping the symbol.
std::string quantity_name(std::string_view meaning) {
    std::string t = without_hints(meaning);
    size_t at = find_words_unit(t).first;
    if (at != std::string::npos) t.erase(at);
    t = trim_ws(t);
    while (!t.empty() && (t.back() == ',' || t.back() == ';')) t.pop_back();
    return trim_ws(t);
}

// Takes words that look like code off the end one at a time and stops at the first plain word or
// closing remark. "lift L" becomes "lift". The first word is never taken, so a name that is only a
// formula comes back whole.
std::string words_of_name(std::string_view name) {
    // A formula or a symbol: marks of one ("/", "*", "_", brackets, a digit) or a lone letter.
    auto code = [](std::string_view w) {
        if (w.size() == 1 && std::isalpha(static_cast<unsigned char>(w[0]))) return true;
        return std::any_of(w.begin(), w.end(), [](char c) {
            return std::strchr("/*_()[]^=", c) != nullptr || (c >= '0' && c <= '9');
        });
    };
    // A remark in brackets at the end ("thrust (constant during the roll)") is words, not a formula.
    auto remark_at_end = [](std::string_view t) {
        if (t.empty() || t.back() != ')') return false;
        int depth = 0;
        // Scans back from the final bracket to its partner. A blank before the partner marks a
        // remark; in "m/(CD A)" the partner follows a slash, so it belongs to a formula.
        for (size_t i = t.size(); i-- > 0;) {
            depth += t[i] == ')' ? 1 : t[i] == '(' ? -1 : 0;
            if (depth == 0) return i > 0 && t[i - 1] == ' ';
        }
        return false;
    };
    // A closing bracket that comes before its opening one fails as well, not only unequal counts.
    auto balanced = [](std::string_view t) {
        int depth = 0;
        for (char c : t) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth < 0) return false;
        }
        return depth == 0;
    };
    std::string t = trim_ws(name);
    // A formula may contain blanks. For "ballistic coefficient m/(CD A)" the loop drops "A)" and
    // then "m/(CD", which leaves "ballistic coefficient". If it stops halfway the brackets no
    // longer match, and the full name is returned.
    for (;;) {
        size_t blank = t.rfind(' ');
        if (blank == std::string::npos || remark_at_end(t) || !code(std::string_view(t).substr(blank + 1))) break;
        t = trim_ws(std::string_view(t).substr(0, blank));
    }
    // Nothing but words may stand before a formula at the end ("lift L", "ratio p0/p").
    return t.empty() || !balanced(t) ? trim_ws(name) : t;
}

// Gives wordings to try when the title is too long: first without its remarks, then also without
// its qualifying tail. "Altitude (or radius) of orbit with drag (km)" gives "Altitude of orbit
// with drag (km)" and "Altitude of orbit (km)". The list is empty when nothing can be left out.
std::vector<std::string> shorter_wordings(std::string_view title) {
    std::string t = trim_ws(title), unit;
    // A closing unit in brackets ("(m)", "(deg/day)") stays with every wording.
    if (!t.empty() && t.back() == ')') {
        // Only a bracket holding one word without a further bracket counts as the unit. A longer
        // one is a remark and is dealt with below.
        size_t open = t.rfind(" (");
        if (open != std::string::npos && t.find(' ', open + 2) == std::string::npos &&
            t.find('(', open + 2) == std::string::npos) {
            unit = t.substr(open);
            t.erase(open);
        }
    }
    // So does the entry of a list it names (", entry 3", ", stage 2").
    if (size_t comma = t.rfind(", "); comma != std::string::npos) {
        std::string_view part = std::string_view(t).substr(comma + 2);
        size_t blank = part.find(' ');
        // The part must be one word, a blank and digits. The last condition is needed because
        // all_of is true for an empty range, so "entry " without a number would pass.
        if (blank != std::string_view::npos && blank > 0 && part.find(' ', blank + 1) == std::string_view::npos &&
            std::all_of(part.begin() + static_cast<ptrdiff_t>(blank) + 1, part.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            blank + 1 < part.size()) {
            // The entry goes in front of the unit already taken, which restores the order of the
            // title: ", entry 3 (m)".
            unit = t.substr(comma) + unit;
            t.erase(comma);
        }
    }
    std::vector<std::string> out;
    // Skips an empty wording, one equal to the title and one already listed, so callers need not
    // compare again.
    auto add = [&](std::string w) {
        w = trim_ws(w);
        while (!w.empty() && (w.back() == ',' || w.back() == ';')) w.pop_back();
        w = trim_ws(w);
        if (!w.empty() && w + unit != std::string(title) &&
            std::find(out.begin(), out.end(), w + unit) == out.end())
            out.push_back(w + unit);
    };
    // Remarks in brackets after a blank ("(or the altitude of a circular orbit)"); brackets that
    // belong to a formula ("m/(CD A)") stay.
    std::string plain;
    // Only a bracket at depth 0 after a blank starts a remark. From there characters are dropped
    // until its partner, nested brackets included.
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (depth == 0 && t[i] == '(' && i > 0 && t[i - 1] == ' ') {
            depth = 1;
            while (!plain.empty() && plain.back() == ' ') plain.pop_back();
            continue;
        }
        if (depth > 0) {
            depth += t[i] == '(' ? 1 : t[i] == ')' ? -1 : 0;
            continue;
        }
        plain += t[i];
    }
    add(plain);
    // A tail that qualifies the quantity: ", e.g. the chord", " with the Darcy friction factor f",
    // " or the altitude of a circular orbit".
    size_t cut = std::string::npos;
    // The earliest of the three tails decides, so one cut removes all that follows it. A tail at
    // the very start is ignored, since nothing would remain.
    for (std::string_view tail : {", ", " with ", " or "}) {
        size_t at = plain.find(tail);
        if (at != std::string::npos && at > 0) cut = std::min(cut, at);
    }
    if (cut != std::string::npos) add(plain.substr(0, cut));
    return out;
}

std::string choice_name(std::string_view meaning, const std::vector<std::string>& choices) {
    // With a colon the words before it are the name; otherwise the choices themselves are taken
    // out. "Which branch: subsonic or supersonic" ends as "branch", and "Weak or strong shock
    // solution" with the choices weak and strong ends as "shock solution".
    std::string t = quantity_name(meaning);
    // "Which branch: subsonic or supersonic", "Compressibility correction: a or b": the words before the colon.
    if (size_t colon = t.find(':'); colon != std::string::npos && colon > 0) t = trim_ws(std::string_view(t).substr(0, colon));
    else {
        // "Weak or strong shock solution": the words that are neither a choice nor "or".
        std::string kept;
        size_t i = 0;
        bool dropped = false;
        while (i < t.size()) {
            size_t j = t.find(' ', i);
            if (j == std::string::npos) j = t.size();
            std::string w = t.substr(i, j - i), low = w;
            std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
            // Both sides are compared in lower case, while kept receives the word as written.
            bool choice = low == "or" || std::any_of(choices.begin(), choices.end(), [&](const std::string& c) {
                std::string lc = c;
                std::transform(lc.begin(), lc.end(), lc.begin(), [](unsigned char x) { return std::tolower(x); });
                return lc == low;
            });
            if (choice) dropped = true;
            else kept += (kept.empty() ? "" : " ") + w;
            i = j + 1;
        }
        // If every word is a choice or "or", nothing would be left to name the input, so the text
        // stays as it was.
        if (dropped && !kept.empty()) t = kept;
    }
    for (std::string_view w : {"which ", "Which "})
        if (t.rfind(w, 0) == 0 && t.size() > w.size()) t = t.substr(w.size());
    return t;
}

// Goes through the same search as quantity_name, so the unit given here is the one cut from the
// name there. An empty result means that the wording states no unit.
std::string words_unit(std::string_view meaning) {
    // Written as a unit: "degrees per day" is "deg/day".
    std::string words = find_words_unit(without_hints(meaning)).second;
    if (words.empty()) return words;
    if (words.rfind("1 per ", 0) == 0) return "1/" + words.substr(6);
    size_t per = words.find(" per ");
    // Without a " per " the position is npos, and substr then takes the whole text as the head. A
    // word missing from the table is kept as it stands.
    std::string_view head = std::string_view(words).substr(0, per);
    std::string out(unit_word(head).value_or(head));
    if (per != std::string::npos) {
        std::string_view tail = std::string_view(words).substr(per + 5);
        out += "/" + std::string(unit_word(tail).value_or(tail));
    }
    return out;
}

// The unit in words comes first. A closing bracket is read separately because without_hints has
// already removed a lone "(N)" as a hint. "thrust (N)" gives "N".
std::string meaning_unit(std::string_view meaning) {
    std::string u = words_unit(meaning);
    if (!u.empty() || meaning.empty() || meaning.back() != ')') return u;
    size_t open = meaning.rfind('(');
    if (open == std::string_view::npos) return u;
    std::string inside = trim_ws(meaning.substr(open + 1, meaning.size() - open - 2));
    // A blank or comma means several accepted units or prose, and neither tells which unit the
    // value is in.
    if (inside.empty() || inside.find_first_of(" ,") != std::string::npos || !parse_quantity(inside).ok()) return u;
    return std::string(unit_word(inside).value_or(inside));
}

std::string display_unit(const RunOutput& o) {
    // A stated unit wins. An empty unit or "1" carries nothing to display, so the meaning may
    // supply one, such as the angle unit of a quantity recorded as dimensionless.
    if (!o.unit.empty() && o.unit != "1") return o.unit;
    return meaning_unit(o.meaning);
}

// The label is cut to 70 characters before the added words, so the title can be somewhat longer
// than that. "Lift coefficient" gives "The computed lift coefficient", and "the lift" gives "The
// lift, as computed", which avoids a doubled article.
std::string computed_title(std::string_view label) {
    std::string t = truncate_label(label, 70);
    std::string low = t.substr(0, 4);
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    if (low == "the ") return upper_first(t) + ", as computed";
    return "The computed " + lower_first_if_capitalised(t);
}

// The first output with this symbol decides. The symbol itself stands in when the meaning is empty
// or no output matches.
std::string output_label(const std::vector<RunOutput>& outputs, std::string_view symbol) {
    for (const RunOutput& o : outputs)
        if (o.symbol == symbol) return o.meaning.empty() ? o.symbol : o.meaning;
    return std::string(symbol);
}

// Indices count from 0 in the data and from 1 in texts: index 2 of v reads "v[3]".
std::string element_label(std::string_view name, std::optional<uint64_t> index) {
    if (!index) return std::string(name);
    return std::string(name) + "[" + std::to_string(*index + 1) + "]";
}

std::string series_name(const SeriesRef& r) { return element_label(r.symbol, r.index); }

// Finds what one element of a list stands for: "thrust of each stage" gives "stage". The test of
// the character before "each" keeps "reach " from matching. An empty result makes series_name keep
// its plain "entry".
std::string entry_name(std::string_view m) {
    size_t at = m.find("each ");
    if (at != std::string_view::npos && (at == 0 || m[at - 1] == ' ')) {
        std::string_view rest = m.substr(at + 5);
        size_t e = 0;
        while (e < rest.size() && std::isalpha(static_cast<unsigned char>(rest[e]))) ++e;
        // Shorter words, such as "of", do not name an entry.
        if (e >= 3) return std::string(rest.substr(0, e));
    }
    if (m.find("vector") != std::string_view::npos) return "component";
    return std::string();
}

namespace {

// A series' quantity name (or its symbol), its entry ("entry 2", "stage 2") and
// its unit in brackets; `words` keeps the name's words alone, without a closing
// formula or symbol.
struct SeriesName {
    std::string base, entry, unit;
};

SeriesName series_name(const std::vector<RunOutput>& outputs, const SeriesRef& r, bool words) {
    // These defaults also serve when no output has the symbol. The loop replaces what the first
    // matching output can improve and then stops.
    SeriesName n{r.symbol, r.index ? ", entry " + std::to_string(*r.index + 1) : std::string(), ""};
    for (const RunOutput& o : outputs) {
        if (o.symbol != r.symbol) continue;
        if (std::string w = entry_name(o.meaning); r.index && !w.empty())
            n.entry = ", " + w + " " + std::to_string(*r.index + 1);
        std::string name = quantity_name(o.meaning);
        if (words) name = words_of_name(name);
        // The name can come out empty when the meaning is nothing but hints or a unit; the symbol
        // then remains.
        if (!name.empty()) n.base = name;
        std::string u = display_unit(o);
        if (!u.empty()) n.unit = " (" + u + ")";
        break;
    }
    return n;
}

}  // namespace

// Only the name is shortened. Entry and unit are appended afterwards, so two entries of one list
// stay distinct however long the name is.
std::string series_label(const std::vector<RunOutput>& outputs, const SeriesRef& r) {
    SeriesName n = series_name(outputs, r, false);
    return truncate_label(upper_first(n.base), 48) + n.entry + n.unit;
}

// Unlike series_label, this drops a closing formula or symbol and sets no length limit.
std::string series_title(const std::vector<RunOutput>& outputs, const SeriesRef& r) {
    SeriesName n = series_name(outputs, r, true);
    return upper_first(n.base) + n.entry + n.unit;
}

namespace {

// The fewest significant digits (4 to 7) that write x exactly; 4 when none does.
uint32_t telling_count(double x) {
    // Reads each text back and compares. 2.5 needs no more than the minimum of 4 digits, 1234.5
    // needs 5, and a third is exact at no count, so it falls back to 4. The relative tolerance
    // forgives the last bits of a computed value.
    for (uint32_t n = 4; n <= 7; ++n) {
        std::optional<double> back = parse_decimal_text(format_sig(x, n));
        if (back && std::fabs(*back - x) <= 1e-12 * std::fabs(x)) return n;
    }
    return 4;
}

}  // namespace

std::string telling_digits(double x) { return format_sig(x, telling_count(x)); }

// Stricter than telling_count: the text must read back as exactly the same double, and without
// such a text there is no result instead of a rounded one. A limit under 4 never yields a text.
std::optional<std::string> exact_digits(double x, uint32_t most) {
    if (!std::isfinite(x)) return std::nullopt;
    for (uint32_t n = 4; n <= most; ++n) {
        std::string text = format_sig(x, n);
        if (parse_decimal_text(text) == x) return text;
    }
    return std::nullopt;
}

// Keeps values shown side by side from appearing in the wrong order. 1234.56789 has no short exact
// form and would show as 1235, above 1234.7 with its 5 digits. Both then take 5 digits, and the
// first reads 1234.6.
std::vector<std::string> telling_digits_together(const std::vector<double>& xs) {
    std::vector<uint32_t> n;
    for (double x : xs) n.push_back(telling_count(x));
    // Captures n by reference, so later tests see the raised counts.
    auto shown = [&](size_t i) { return parse_decimal_text(format_sig(xs[i], n[i])).value_or(xs[i]); };
    // Rounding to one number of digits keeps the order, so a pair read the wrong way round takes
    // the larger count for both; a value raised so may meet another pair, hence the repeat (the
    // counts only grow, to 7 at most).
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < xs.size(); ++i)
            for (size_t j = 0; j < xs.size(); ++j)
                if (xs[i] < xs[j] && shown(i) > shown(j) && n[i] != n[j]) {
                    n[i] = n[j] = std::max(n[i], n[j]);
                    again = true;
                }
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < xs.size(); ++i) out.push_back(format_sig(xs[i], n[i]));
    return out;
}

std::string target_label(const std::vector<RunOutput>& outputs, const SeriesRef& r) {
    return series_label(outputs, r);
}

std::vector<std::string> value_labels(const std::vector<std::string>& names,
                                      const std::vector<std::optional<double>>& values) {
    std::vector<std::string> out;
    // Pairs the two lists by position and stops at the shorter one. An absent value still gets a
    // label, which keeps the labels in step with the names.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        out.push_back(names[i] + ": " + (values[i] ? format_sig(*values[i], 4) : std::string("no answer")));
    return out;
}

// One pass over the input, so the "&" of an inserted entity is not escaped again. The apostrophe
// is not replaced, so attribute values built from this text must stand in double quotes.
std::string xml_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Keeps the end of the text, where truncate_label keeps the start. "long_model_name" with n = 8
// gives "..l_name". It expects n of 3 or more: two characters go to the dots and at least one must
// remain.
std::string shorten_tail(std::string_view s, size_t n) {
    auto cps = code_points(s);
    if (cps.size() <= n) return std::string(s);
    size_t from = cps.size() - (n - 2);
    return ".." + std::string(s.substr(cps[from].begin));
}

// ---------------------------------------------------------------- readers

std::optional<double> json_finite(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    // The number is read from its written text. One beyond the range of a double gives no value,
    // so callers never have to handle infinity or NaN.
    auto d = parse_decimal_text(j.text());
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// A key that names a procedure gives one record per value, in the order of the run. Any other key
// is treated as a relation, which has a single target and gives at most one record.
std::vector<RunOutput> collect_outputs(const ModelRecord& model, std::string_view key, const RunResult& r) {
    std::vector<RunOutput> out;
    if (const Procedure* p = find_procedure(model.pack.procedures, key)) {
        for (const ValueEntry& v : r.values) {
            RunOutput o{v.symbol, v.unit, std::string(), v.value};
            // Joins each value to its declaration by symbol. A value that is not declared is still
            // returned, with an empty meaning, and label code then uses the symbol.
            for (const OutputSpec& s : p->outputs)
                if (s.symbol == v.symbol) {
                    o.meaning = s.meaning;
                    break;
                }
            out.push_back(std::move(o));
        }
        return out;
    }
    if (!r.value) return out;
    std::string sym = r.target.value_or(std::string());
    std::string meaning;
    if (const Relation* rel = find_relation(model.pack.relations, key))
        if (const RelationSymbol* s = rel->find_symbol(sym)) meaning = s->desc;
    // Only a finite value is written as a number. The record is added in either case, so the
    // target's symbol, unit and meaning are still available.
    Json v = std::isfinite(*r.value) ? Json::number(*r.value) : Json();
    out.push_back(RunOutput{sym, r.unit.value_or(std::string()), meaning, v});
    return out;
}

std::optional<double> series_value(const std::vector<RunOutput>& outputs, const SeriesRef& r) {
    // The first output with the symbol settles the result; later ones are not tried. An index
    // needs an array long enough to hold it, and without an index the value itself must be a
    // number.
    for (const RunOutput& o : outputs) {
        if (o.symbol != r.symbol) continue;
        if (!r.index) return json_finite(o.value);
        if (!o.value.is_array() || o.value.items().size() <= *r.index) return std::nullopt;
        return json_finite(o.value.items()[*r.index]);
    }
    return std::nullopt;
}

// All or nothing: one item that is not a finite number rejects the whole list. Skipping it would
// shift the later items and break the match between index and entry.
std::optional<std::vector<double>> numbers_from_json(const std::vector<Json>& items) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const Json& j : items) {
        auto d = json_finite(j);
        if (!d) return std::nullopt;
        out.push_back(*d);
    }
    return out;
}

std::optional<std::string> choice_label(const Json& j) {
    if (j.is_bool()) return std::string(j.as_bool() ? "yes" : "no");
    if (j.is_string()) {
        // The length counts characters, so accented text gets the same room as plain text. An
        // empty or long string is no label.
        size_t n = char_count(j.text());
        if (n >= 1 && n <= 48) return j.text();
    }
    return std::nullopt;
}

std::optional<std::pair<double, double>> complex_from_json(const Json& j) {
    // A plain number is accepted as a complex one with imaginary part zero, so callers that treat
    // the two differently must test json_finite first, as output_line does.
    if (auto d = json_finite(j)) return std::make_pair(*d, 0.0);
    if (j.is_object()) {
        const Json* re = j.find("re");
        const Json* im = j.find("im");
        if (!re || !im) return std::nullopt;
        auto a = json_finite(*re), b = json_finite(*im);
        if (a && b) return std::make_pair(*a, *b);
    }
    return std::nullopt;
}

// The sign of the imaginary part becomes the operator and its magnitude follows, which avoids "+
// -". A zero imaginary part is left out.
std::string complex_text(double re, double im) {
    if (im == 0) return format_sig(re, 4);
    return format_sig(re, 4) + (im < 0 ? " - " : " + ") + format_sig(std::fabs(im), 4) + "i";
}

// Values with the same display unit are formatted together, so that their texts compare correctly.
// The result follows these groups and not the order of the outputs: units m, s, m give both
// lengths before the time. Outputs that are not numbers are left out.
std::vector<std::pair<std::string, std::string>> output_value_texts(const std::vector<RunOutput>& outputs) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<bool> done(outputs.size(), false);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (done[i] || !json_finite(outputs[i].value)) continue;
        const std::string unit = display_unit(outputs[i]);
        std::vector<size_t> group;
        std::vector<double> xs;
        // Starting at i is enough, because an earlier output of this unit would already have
        // gathered the whole group.
        for (size_t j = i; j < outputs.size(); ++j)
            if (!done[j] && display_unit(outputs[j]) == unit)
                if (auto x = json_finite(outputs[j].value)) {
                    done[j] = true;
                    group.push_back(j);
                    xs.push_back(*x);
                }
        std::vector<std::string> texts = telling_digits_together(xs);
        for (size_t k = 0; k < group.size(); ++k) out.push_back({outputs[group[k]].symbol, texts[k]});
    }
    return out;
}

std::string series_value_text(const FigureContext& ctx, const SeriesRef& r, double value) {
    // A whole value uses the text prepared in the context, so a figure shows the same digits as
    // the other places that use it. An element of a list has no prepared text of its own and is
    // formatted alone.
    if (!r.index)
        for (const auto& [symbol, text] : ctx.value_texts)
            if (symbol == r.symbol) return text;
    return telling_digits(value);
}

// The order of the tests matters: a plain number must be caught before the complex test, which
// would accept it too and lose its unit. A value of a kind not handled here gives no line.
std::optional<std::string> output_line(const RunOutput& o, std::string_view name, std::string_view value_text) {
    std::string shown = display_unit(o);
    std::string unit = shown.empty() || shown == "1" ? std::string() : " " + shown;
    const std::string sym = name.empty() ? o.symbol : std::string(name);
    if (auto x = json_finite(o.value))
        return sym + " = " + (value_text.empty() ? telling_digits(*x) : std::string(value_text)) + unit;
    if (auto c = complex_from_json(o.value)) return sym + " = " + complex_text(c->first, c->second);
    // A list shows its first four numbers and then ", ..." if there are more. It is shown only if
    // all its items are finite numbers and there are no more than 400.
    if (o.value.is_array() && !o.value.items().empty() && o.value.items().size() <= 400) {
        if (auto nums = numbers_from_json(o.value.items())) {
            std::string s;
            for (size_t i = 0; i < std::min<size_t>(nums->size(), 4); ++i) {
                if (i) s += ", ";
                s += format_sig((*nums)[i], 4);
            }
            if (nums->size() > 4) s += ", ...";
            return sym + " = [" + s + "]" + unit;
        }
    }
    if (auto l = choice_label(o.value)) return sym + " = " + *l;
    return std::nullopt;
}

// Gives values in input form, so booleans read "true" and "false", where choice_label writes "yes"
// and "no" for readers. JSON of other kinds has no text here.
std::optional<std::string> figure_value_text(const InputValue& v) {
    switch (v.kind()) {
        case InputValue::Kind::Text: return v.as_text();
        case InputValue::Kind::Int: return std::to_string(v.as_int());
        case InputValue::Kind::Float: return float_repr(v.as_float());
        case InputValue::Kind::Json:
            if (v.as_json().is_bool()) return std::string(v.as_json().as_bool() ? "true" : "false");
            if (v.as_json().is_string()) return v.as_json().text();
            return std::nullopt;
    }
    return std::nullopt;
}

// Splits "2e3 m" into 2000 and "m". The unit is returned as written and is not checked, and it is
// empty for a bare number. Text that does not begin with a number gives no result.
std::optional<std::pair<double, std::string>> split_number_unit(std::string_view text) {
    std::string t = trim_ws(text);
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        // The typographic minus sign takes three bytes in UTF-8. It becomes an ASCII "-" so that
        // the number parser can read it; the extra 2 and the loop's own step pass over all three.
        if (t.compare(i, 3, "\xE2\x88\x92") == 0) {
            s += '-';
            i += 2;
        } else {
            s += t[i];
        }
    }
    if (s.empty()) return std::nullopt;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        ++i;
        if (i == s.size()) return std::nullopt;
    }
    size_t m0 = i;
    // At least one digit is required, so a lone "." is not taken as a number.
    bool digit = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        if (s[i] != '.') digit = true;
        ++i;
    }
    if (i == m0 || !digit) return std::nullopt;
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only if digits follow it. In "5eV" none do, so the number ends after
        // the 5 and the unit is "eV"; in "2e3" the end moves past the 3.
        size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        size_t d0 = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
        if (k > d0) end = k;
    }
    auto v = parse_decimal_text(std::string_view(s).substr(0, end));
    if (!v || !std::isfinite(*v)) return std::nullopt;
    std::string unit = trim_ws(std::string_view(s).substr(end));
    // An operator after the number means an expression such as "2*3" or "4 - 1", which must not be
    // split into a number and a unit.
    if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
    return std::make_pair(*v, unit);
}

// ---------------------------------------------------------------- sampling

std::vector<NamedInput> replace_input_text(const std::vector<NamedInput>& inputs, std::string_view symbol,
                                           std::string text) {
    // Works on a copy, so the caller's inputs stay as they were. The text is copied rather than
    // moved because more than one entry may carry the name; if none does, the copy is returned
    // unchanged.
    std::vector<NamedInput> out = inputs;
    for (NamedInput& in : out)
        if (in.name == symbol) in.value = InputValue::text(text);
    return out;
}

// Writes x back in the form the user entered and replaces that input's text. The cases are tried
// in order: a number inside a text, one element of a list or matrix, a whole number, and a plain
// number.
std::vector<NamedInput> sample_inputs(const std::vector<NamedInput>& inputs, const SweepAxis& axis, double x) {
    std::string t;
    if (axis.templ) {
        const std::string& tp = *axis.templ;
        // The span is a pair of byte offsets, start and end. With "n=12 bolts", span 2 to 4 and x
        // = 14.6 the text becomes "n=15 bolts".
        t = tp.substr(0, axis.number_span.first) + std::to_string(whole(x)) + tp.substr(axis.number_span.second);
    } else if (axis.element) {
        std::vector<double> el = axis.elements;
        // An element index past the end leaves the list as it is.
        if (*axis.element < el.size()) el[*axis.element] = x;
        if (!axis.matrix_columns) {
            for (size_t i = 0; i < el.size(); ++i) t += (i ? ", " : "") + float_repr(el[i]);
        } else {
            // A column count of 0 would make the remainder below undefined, so it is taken as 1.
            size_t c = std::max<uint64_t>(*axis.matrix_columns, 1);
            for (size_t i = 0; i < el.size(); ++i) {
                // Elements are stored row by row: a, b, c, d in two columns is written "a b; c d".
                if (i) t += i % c == 0 ? "; " : " ";
                t += float_repr(el[i]);
            }
        }
    } else if (axis.integer) {
        t = std::to_string(whole(x));
    } else {
        t = float_repr(x);
        // The number is in the unit the user typed, so that unit is put back unconverted.
        if (!axis.entered_unit.empty()) t += " " + axis.entered_unit;
    }
    return replace_input_text(inputs, axis.symbol, std::move(t));
}

// Offers a typical step for the axis, in the axis's own unit, or nothing when none is plain. A
// known range takes precedence over the unit, and axes of whole numbers are left to sweep_span.
std::optional<double> usual_scale(const SweepAxis& a) {
    if (a.integer || a.templ) return std::nullopt;
    // An allowed range: a tenth of it.
    if (a.min && a.max && std::isfinite(*a.max - *a.min) && *a.max > *a.min) return (*a.max - *a.min) / 10;
    if (a.unit.empty() || a.unit == "1") return std::nullopt;
    auto q = parse_quantity(a.unit);
    // A step is a difference and converts by the factor alone, so units with an offset zero, such
    // as degrees Celsius, are refused.
    if (!q.ok() || q.value().offset != 0 || !(q.value().factor > 0)) return std::nullopt;
    // The step over which such a quantity plainly changes, in SI: a kilometre of length or altitude,
    // ten metres per second of speed, ten degrees of angle, ten kelvin, a kilopascal.
    const std::pair<std::array<int64_t, 8>, double> kScales[] = {
        {{0, 1, 0, 0, 0, 0, 0, 0}, 1000.0},
        {{0, 1, -1, 0, 0, 0, 0, 0}, 10.0},
        {{0, 0, 0, 0, 0, 0, 0, 1}, 10.0 * 3.14159265358979323846 / 180},
        {{0, 0, 0, 0, 1, 0, 0, 0}, 10.0},
        {{1, -1, -2, 0, 0, 0, 0, 0}, 1000.0},
    };
    // A length is on the kilometre scale as an altitude, height or distance; a diameter or a
    // chord has no usual size.
    static const Dimension length = Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0});
    if (q.value().dim == length) {
        std::string low = a.label;
        std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
        bool far = false;
        for (std::string_view w : {"altitude", "height", "elevation", "distance", "range"})
            far = far || low.find(w) != std::string::npos;
        if (!far) return std::nullopt;
    }
    // The steps are in SI, and dividing by the factor turns them into the axis's unit: 1000 m is 1
    // for an axis in km and about 3281 for one in feet.
    for (const auto& [exp, si] : kScales)
        if (q.value().dim == Dimension::whole(exp)) return si / q.value().factor;
    return std::nullopt;
}

// The first case that fits sets the span, and the allowed range then clips it. The order matters:
// a user's step wins over everything, and logarithmic and symmetric axes come before the rules for
// whole numbers.
std::pair<double, double> sweep_span(const SweepAxis& a) {
    double x = a.value, lo, hi;
    if (a.step) {
        lo = x - 8 * *a.step;
        hi = x + 8 * *a.step;
    } else if (a.log && x > 0) {
        lo = x / 10;
        hi = x * 10;
    } else if (a.symmetric) {
        double w = x == 0 ? 3 : 2 * std::fabs(x);
        lo = x - w;
        hi = x + w;
    } else if (a.integer && a.min && a.max && *a.max >= *a.min && *a.max - *a.min <= 40) {
        // A short allowed range of whole numbers (stages 1 to 6): all of it.
        lo = *a.min;
        hi = *a.max;
    } else if (a.integer && x >= 10) {
        lo = x - 20;
        hi = x + 20;
    } else if (a.integer) {
        // At least 4 to each side, and not below zero for an input that is not negative. x = 3
        // gives 0 to 7, and x = 8 gives 2 to 14.
        double w = std::max(std::ceil(0.75 * std::fabs(x)), 4.0);
        hi = x + w;
        lo = x < 0 ? x - w : std::max(x - w, 0.0);
    } else if (a.around) {
        lo = x - a.zero_half_width;
        hi = x + a.zero_half_width;
    } else if (x != 0) {
        // A negative x reverses the two products, hence the minimum and maximum: x = -4 gives -7
        // to -1.
        lo = std::min(0.25 * x, 1.75 * x);
        hi = std::max(0.25 * x, 1.75 * x);
    } else if (a.min && a.max && std::isfinite(*a.max - *a.min) && *a.max > *a.min) {
        // Zero inside an allowed range: a tenth of the range, from zero when zero is an end.
        double w = (*a.max - *a.min) / 10;
        // Starts centred on zero and then slides to keep its width. A range of 0 to 100 gives 0 to
        // 10, and one of -100 to 0 gives -10 to 0.
        lo = std::max(-w / 2, *a.min);
        hi = std::min(lo + w, *a.max);
        lo = std::max(hi - w, *a.min);
    } else {
        lo = -a.zero_half_width;
        hi = a.zero_half_width;
    }
    if (a.min) lo = std::max(lo, *a.min);
    if (a.max) hi = std::min(hi, *a.max);
    // Clipping can leave no room between the ends, for example when the value sits on a limit. A
    // small width is then set from lo, because sample_grid divides the span into steps.
    if (!(lo < hi)) hi = lo + (a.integer ? 4 : 1);
    return {lo, hi};
}

bool within_one_digit(double lo, double hi) {
    // Compares the difference with one unit in the fourth significant digit of the larger value.
    // For 1234 and 1234.6 that unit is 1, so a difference of 0.6 counts as none. Two zeros pass
    // and an infinite end does not.
    double m = std::max(std::fabs(lo), std::fabs(hi));
    if (!(m > 0) || !std::isfinite(m)) return !(m > 0);
    double digit = std::pow(10.0, std::floor(std::log10(m)) - 3);
    return std::fabs(hi - lo) < digit;
}

// Not the same test as within_one_digit: 1234.4 and 1234.6 lie within one unit of the fourth digit
// but are written differently, so this one is false.
bool same_digits(double a, double b) { return format_sig(a, 4) == format_sig(b, 4); }

// Builds the points of a sweep, with the current value among them so that the figure can mark it.
// As that value may be added to a full grid, the result can hold more than n points.
std::vector<double> sample_grid(const SweepAxis& a, size_t n) {
    n = std::max<size_t>(n, 2);
    auto [lo, hi] = sweep_span(a);
    double x = a.value;
    std::vector<double> out;
    if (a.sample_values) {
        // Given values are used in their own order, without those that are not finite and up to 64
        // of them. If none is usable the result is empty.
        for (double v : *a.sample_values) {
            if (!std::isfinite(v)) continue;
            out.push_back(v);
            if (out.size() == 64) break;
        }
        if (out.empty()) return out;
    } else if (a.step) {
        // Between 1 and 8 steps to each side, to match the span of 8 steps. Points outside the
        // allowed range are dropped, not moved to its edge, so the spacing stays the user's step.
        int64_t k = std::clamp<int64_t>(static_cast<int64_t>(n / 2), 1, 8);
        for (int64_t i = -k; i <= k; ++i) {
            double v = x + static_cast<double>(i) * *a.step;
            if (lo <= v && v <= hi) out.push_back(v);
        }
    } else if (a.integer) {
        double d = hi - lo;
        // There is one more whole number than the distance between the ends. The cap keeps the
        // cast within range and leaves room for adding that 1.
        uint64_t count = (d > 0 ? (d >= 1.8e19 ? std::numeric_limits<uint64_t>::max() - 1 : static_cast<uint64_t>(d))
                                : 0) + 1;
        // Division rounded up, so that the stride gives no more than n points: 41 numbers and n =
        // 9 give a stride of 5 and the 9 points 0, 5, up to 40 above lo.
        uint64_t stride = std::max<uint64_t>((count + n - 1) / n, 1);
        for (uint64_t j = 0; j < count; j += stride) out.push_back(lo + static_cast<double>(j));
    } else if (a.log && lo > 0) {
        // Equal ratios between neighbours, which look evenly spaced on a logarithmic axis. The
        // ratio needs a positive lo; otherwise the linear branch is used.
        for (size_t i = 0; i < n; ++i)
            out.push_back(n == 1 ? lo : lo * std::pow(hi / lo, static_cast<double>(i) / static_cast<double>(n - 1)));
    } else {
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<double>(i) * (hi - lo) / static_cast<double>(n - 1) + lo);
    }
    // Steps computed in floating point can miss x by a few last bits, and an exact comparison
    // would then add a near duplicate. The small constant keeps the tolerance above zero when x is
    // 0.
    double tol = std::max(std::fabs(x), 1e-300) * 1e-12;
    bool has = std::any_of(out.begin(), out.end(), [&](double v) { return std::fabs(v - x) <= tol; });
    if (!has) {
        out.push_back(x);
        std::stable_sort(out.begin(), out.end());
    }
    return out;
}

std::vector<double> thin_evenly(const std::vector<double>& v, size_t n) {
    if (v.size() <= n || n < 2) return v;
    std::vector<double> out;
    // Integer arithmetic keeps the first and last values: 10 values with n = 4 give the indices 0,
    // 3, 6 and 9.
    for (size_t i = 0; i < n; ++i) out.push_back(v[i * (v.size() - 1) / (n - 1)]);
    return out;
}

// Orders the indices so that stopping early still leaves points spread over the whole range: the
// ends first, then midpoints of ever smaller intervals. For n = 5 the order is 0, 4, 2, 1, 3, and
// every index appears once.
std::vector<size_t> bisection_order(size_t n) {
    std::vector<size_t> out;
    if (n == 0) return out;
    out.push_back(0);
    if (n > 1) out.push_back(n - 1);
    std::vector<std::pair<size_t, size_t>> queue{{0, n - 1}};
    for (size_t q = 0; q < queue.size(); ++q) {
        // The pair is copied, since push_back below may reallocate the queue and would leave a
        // reference dangling.
        auto [a, b] = queue[q];
        size_t m = (a + b) / 2;
        // When the ends are neighbours the midpoint falls on one of them, so the interval has
        // nothing new and is not divided further.
        if (m != a && m != b) {
            out.push_back(m);
            queue.push_back({a, m});
            queue.push_back({m, b});
        }
    }
    return out;
}

std::string axis_name(const SweepAxis& a) {
    if (a.templ) return "the number in " + a.symbol;
    if (!a.element) return a.symbol;
    if (a.matrix_columns) {
        uint64_t c = std::max<uint64_t>(*a.matrix_columns, 1);
        // Elements are numbered row by row from 0, and the name counts from 1: element 4 with 3
        // columns is "[2,2]".
        return a.symbol + "[" + std::to_string(*a.element / c + 1) + "," + std::to_string(*a.element % c + 1) + "]";
    }
    return element_label(a.symbol, a.element);
}

std::string axis_title(const SweepAxis& a) {
    std::string t = upper_first(a.label);
    if (!a.unit.empty() && a.unit != "1") t += " (" + a.unit + ")";
    return t;
}

}  // namespace qn

namespace qn {

namespace {

// True for an empty list as well.
bool whole_list(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x == std::trunc(x); });
}

// A rough test by spelling: equal names, two names both under 3 characters, or a common start or
// end of at least 3 characters. "mass_wet" goes with "mass_dry" and "x_max" with "y_max".
bool related_symbols(const std::string& a, const std::string& b) {
    if (a == b || (a.size() < 3 && b.size() < 3)) return true;
    size_t n = std::min(a.size(), b.size());
    size_t p = 0;
    while (p < n && a[p] == b[p]) ++p;
    if (p >= 3) return true;
    size_t s = 0;
    while (s < n && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    return s >= 3;
}

}  // namespace

// Each call resumes where the last one stopped, as s keeps the position, so repeated calls go
// through the candidates once. The output pointer in the result is the candidate's own, not a copy
// of the output.
std::optional<std::pair<const RunOutput*, std::vector<double>>> next_comparable_list(ComparableSearch& s) {
    if (s.allowed == 0 || !s.reference) return std::nullopt;
    // Every call uses up one of the allowed searches, even if it then finds nothing.
    --s.allowed;
    bool ref_whole = whole_list(s.reference_values);
    while (s.position < s.candidates.size()) {
        const auto& c = s.candidates[s.position++];
        // A list is comparable when it can share the reference's axes: the same length, the same
        // unit, and both whole numbers or both not, so that counts are not drawn beside measured
        // values.
        if (c.second.size() != s.reference_values.size()) continue;
        if (c.first->unit != s.reference->unit) continue;
        if (whole_list(c.second) != ref_whole) continue;
        if (!related_symbols(c.first->symbol, s.reference->symbol)) continue;
        return c;
    }
    return std::nullopt;
}

bool is_quantity_axis(const std::vector<std::string>& nodes, const std::vector<FigureInputSpec>& decls,
                      const SweepAxis& axis) {
    // Tells a quantity from a label: a value that is also the name of a node identifies that node,
    // and sweeping it would mean nothing. With nodes "1" and "2", a "number" input of 2 is not a
    // quantity. An input without a declaration counts as one.
    bool names_node = false;
    double v = axis.value;
    if (std::isfinite(v) && v == std::trunc(v)) {
        // Node names are texts, so the value is written as an integer to compare it. The bounds
        // are tested first for the same reason as in whole.
        int64_t k = v >= 9.2233720368547758e18 ? INT64_MAX : v <= -9.2233720368547758e18 ? INT64_MIN : int64_t(v);
        names_node = std::find(nodes.begin(), nodes.end(), std::to_string(k)) != nodes.end();
    }
    for (const FigureInputSpec& s : decls)
        if (s.symbol == axis.symbol) return !(names_node && (s.input_type == "number" || s.input_type == "vector"));
    return true;
}

// The pointer refers to an element of ctx.input_specs and holds only while that list lives and is
// not changed. It is null when the symbol is not declared, so callers must test it.
const FigureInputSpec* input_decl(const FigureContext& ctx, std::string_view symbol) {
    for (const FigureInputSpec& s : ctx.input_specs)
        if (s.symbol == symbol) return &s;
    return nullptr;
}

}  // namespace qn
