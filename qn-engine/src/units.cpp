/*
 * Reads unit text such as "kN/m^2" into a Quantity: eight rational exponents over base units, a
 * factor and, for temperatures, an offset. The text is normalised one code point at a time, cut
 * into tokens, has its two-word phrases joined, and is then read by a recursive pair of functions,
 * one for products and one for single terms with their power. A failure travels back as a
 * UnitError holding a fault and perhaps a suggested spelling, and becomes a message only when a
 * caller asks for one. The unit tables are constant, and the list of spellings used for
 * suggestions is built once from them. Entered values take a separate path that splits the number
 * from the unit text and leaves that text unread.
 */
#include "units.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "num.h"
#include "py/iter_utf8.h"
#include "pymath.h"
#include "restrict_warning.h"

namespace qn {

namespace {

// ---------------------------------------------------------------- exponent arithmetic

using i128 = __int128;

// Euclid's algorithm on magnitudes, so the result is never negative. make_rational passes a
// numerator and denominator that are not zero, so it can divide by the result.
i128 gcd128(i128 a, i128 b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// num/den reduced with a positive denominator; none when it does not fit 64 bits.
std::optional<Rational64> make_rational(i128 num, i128 den) {
    if (den == 0) return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Zero has the single form 0/1, whatever the denominator was, so exponents that cancel end
    // with the same fields as ones never set by a unit.
    if (num == 0) return Rational64{0, 1};
    // The fraction is reduced before the range check, so that only the lowest terms have to fit:
    // 2^64/4 becomes 2^62/1 and is accepted, although its numerator did not fit at first.
    i128 g = gcd128(num, den);
    num /= g;
    den /= g;
    if (num > INT64_MAX || num < INT64_MIN || den > INT64_MAX) return std::nullopt;
    return Rational64{static_cast<int64_t>(num), static_cast<int64_t>(den)};
}

// Cross-multiplies in 128 bits and lets make_rational reduce. For 1/2 minus 1/3, x is 3, y is -2
// and the denominator 6, which gives 1/6.
std::optional<Rational64> add_rational(Rational64 a, Rational64 b, bool subtract) {
    // Widened before the sign is changed, because the negative of INT64_MIN does not fit 64 bits.
    i128 bn = subtract ? -static_cast<i128>(b.num) : static_cast<i128>(b.num);
    // Products of two 64-bit values fit 127 bits; their sum may not, so check.
    i128 x = static_cast<i128>(a.num) * b.den;
    i128 y = bn * a.den;
    i128 sum;
    if (__builtin_add_overflow(x, y, &sum)) return std::nullopt;
    return make_rational(sum, static_cast<i128>(a.den) * b.den);
}

Quantity dimensionless() { return Quantity{}; }

// The factor is passed apart from the entry so that a prefixed symbol can keep the entry's
// exponents and bring its own scaled factor. The offset is left as Quantity sets it.
Quantity from_entry(const UnitEntry& e, double factor) {
    Quantity q;
    q.dim = Dimension::whole(e.exp);
    q.factor = factor;
    return q;
}

UnitError not_a_unit(std::string_view text) { return UnitError{UnitFault::NotAUnit, std::string(text), {}, false}; }
UnitError fault(UnitFault f) { return UnitError{f, {}, {}, false}; }

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Letters of unit words besides ASCII: degree sign, micro sign, Greek mu, Omega.
bool is_word_char(char32_t c) {
    return is_ascii_letter(c) || c == 0x00B0 || c == 0x00B5 || c == 0x03BC || c == 0x03A9;
}

// Letters of any script count, and so do the number categories, which hold digits of other scripts
// and characters such as fractions. tokenize uses this to refuse a digit that runs on into more
// text.
bool is_unicode_alnum(char32_t c) {
    UChar32 u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
    int8_t t = u_charType(u);
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// One unit that is a plain multiple of SI base units. The exponents follow the column order given
// above the table, so N is {1, 1, -2, ...}, kg m s^-2. A value times the factor is the value in
// those base units. Only a prefixable row may follow a prefix letter, which is why "kPa" is read
// and "kft" is not.
struct UnitRow {
    std::string_view symbol;
    std::array<int64_t, 8> exp;
    double factor;
    bool prefixable;
};

//                 kg  m   s   A  K mol cd rad
const UnitRow kUnitRows[] = {
    {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false},
    {"A", {0, 0, 0, 1, 0, 0, 0, 0}, 1, true},
    {"C", {0, 0, 1, 1, 0, 0, 0, 0}, 1, true},
    {"F", {-1, -2, 4, 2, 0, 0, 0, 0}, 1, true},
    {"H", {1, 2, -2, -2, 0, 0, 0, 0}, 1, true},
    {"J", {1, 2, -2, 0, 0, 0, 0, 0}, 1, true},
    {"K", {0, 0, 0, 0, 1, 0, 0, 0}, 1, true},
    {"L", {0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"N", {1, 1, -2, 0, 0, 0, 0, 0}, 1, true},
    {"S", {-1, -2, 3, 2, 0, 0, 0, 0}, 1, true},
    {"T", {1, 0, -2, -1, 0, 0, 0, 0}, 1, true},
    {"V", {1, 2, -3, -1, 0, 0, 0, 0}, 1, true},
    {"W", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"g", {1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"h", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"m", {0, 1, 0, 0, 0, 0, 0, 0}, 1, true},
    {"s", {0, 0, 1, 0, 0, 0, 0, 0}, 1, true},
    {"t", {1, 0, 0, 0, 0, 0, 0, 0}, 1000, false},
    {"kg", {1, 0, 0, 0, 0, 0, 0, 0}, 1, false},
    {"cd", {0, 0, 0, 0, 0, 0, 1, 0}, 1, false},
    {"hr", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"Pa", {1, -1, -2, 0, 0, 0, 0, 0}, 1, true},
    {"Hz", {0, 0, -1, 0, 0, 0, 0, 0}, 1, true},
    {"\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, 1, true},
    {"Wb", {1, 2, -2, -1, 0, 0, 0, 0}, 1, true},
    {"eV", {1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true},
    {"Wh", {1, 2, -2, 0, 0, 0, 0, 0}, 3600, true},
    {"Nm", {1, 2, -2, 0, 0, 0, 0, 0}, 1, false},
    {"ft", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false},
    {"mi", {0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false},
    {"yd", {0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false},
    {"hp", {1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false},
    {"yr", {0, 0, 1, 0, 0, 0, 0, 0}, 31557600, false},
    {"VA", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"mol", {0, 0, 0, 0, 0, 1, 0, 0}, 1, true},
    {"rad", {0, 0, 0, 0, 0, 0, 0, 1}, 1, true},
    {"min", {0, 0, 1, 0, 0, 0, 0, 0}, 60, false},
    {"day", {0, 0, 1, 0, 0, 0, 0, 0}, 86400, false},
    {"atm", {1, -1, -2, 0, 0, 0, 0, 0}, 101325, false},
    {"bar", {1, -1, -2, 0, 0, 0, 0, 0}, 100000, true},
    {"ohm", {1, 2, -3, -2, 0, 0, 0, 0}, 1, true},
    {"mph", {0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false},
    {"cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true},
    {"Cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4184, false},
    {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false},
    {"var", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"VAr", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"mho", {-1, -2, 3, 2, 0, 0, 0, 0}, 1, false},
    {"mmHg", {1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false},
    // Units of flight: knot, nautical mile, pound-force, pound (mass),
    // hectopascal, inch of mercury, pound-force per square inch.
    {"kt", {0, 1, -1, 0, 0, 0, 0, 0}, 1852.0 / 3600.0, false},
    {"nmi", {0, 1, 0, 0, 0, 0, 0, 0}, 1852, false},
    {"lbf", {1, 1, -2, 0, 0, 0, 0, 0}, 4.4482216152605, false},
    {"lb", {1, 0, 0, 0, 0, 0, 0, 0}, 0.45359237, false},
    {"hPa", {1, -1, -2, 0, 0, 0, 0, 0}, 100, false},
    {"inHg", {1, -1, -2, 0, 0, 0, 0, 0}, 3386.389, false},
    {"psi", {1, -1, -2, 0, 0, 0, 0, 0}, 6894.757293168361, false},
    // pounds per square inch written as an absolute pressure, as engine data give it
    {"psia", {1, -1, -2, 0, 0, 0, 0, 0}, 6894.757293168361, false},
    {"psf", {1, -1, -2, 0, 0, 0, 0, 0}, 4.4482216152605 / (0.3048 * 0.3048), false},
    // The slug (the pound-force per foot per second squared), the pound of mass
    // written as such, shaft horsepower, feet per second and kilometres per hour.
    {"slug", {1, 0, 0, 0, 0, 0, 0, 0}, 4.4482216152605 / 0.3048, false},
    {"slugs", {1, 0, 0, 0, 0, 0, 0, 0}, 4.4482216152605 / 0.3048, false},
    {"lbm", {1, 0, 0, 0, 0, 0, 0, 0}, 0.45359237, false},
    {"shp", {1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false},
    {"fps", {0, 1, -1, 0, 0, 0, 0, 0}, 0.3048, false},
    {"kph", {0, 1, -1, 0, 0, 0, 0, 0}, 1000.0 / 3600.0, false},
    // Spellings people type for the units above, and the inch and the foot per minute.
    {"knot", {0, 1, -1, 0, 0, 0, 0, 0}, 1852.0 / 3600.0, false},
    {"knots", {0, 1, -1, 0, 0, 0, 0, 0}, 1852.0 / 3600.0, false},
    {"kts", {0, 1, -1, 0, 0, 0, 0, 0}, 1852.0 / 3600.0, false},
    {"foot", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false},
    {"feet", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false},
    {"fpm", {0, 1, -1, 0, 0, 0, 0, 0}, 0.3048 / 60.0, false},
    {"lbs", {1, 0, 0, 0, 0, 0, 0, 0}, 0.45359237, false},
    {"mbar", {1, -1, -2, 0, 0, 0, 0, 0}, 100, false},
    {"mb", {1, -1, -2, 0, 0, 0, 0, 0}, 100, false},
    {"in", {0, 1, 0, 0, 0, 0, 0, 0}, 0.0254, false},
    {"inch", {0, 1, 0, 0, 0, 0, 0, 0}, 0.0254, false},
    {"inches", {0, 1, 0, 0, 0, 0, 0, 0}, 0.0254, false},
    {"metre", {0, 1, 0, 0, 0, 0, 0, 0}, 1, false},
    {"metres", {0, 1, 0, 0, 0, 0, 0, 0}, 1, false},
    {"meter", {0, 1, 0, 0, 0, 0, 0, 0}, 1, false},
    {"meters", {0, 1, 0, 0, 0, 0, 0, 0}, 1, false},
    {"second", {0, 0, 1, 0, 0, 0, 0, 0}, 1, false},
    {"seconds", {0, 0, 1, 0, 0, 0, 0, 0}, 1, false},
    {"kilogram", {1, 0, 0, 0, 0, 0, 0, 0}, 1, false},
    {"kilograms", {1, 0, 0, 0, 0, 0, 0, 0}, 1, false},
    {"minute", {0, 0, 1, 0, 0, 0, 0, 0}, 60, false},
    {"minutes", {0, 0, 1, 0, 0, 0, 0, 0}, 60, false},
    {"mins", {0, 0, 1, 0, 0, 0, 0, 0}, 60, false},
    {"hour", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"hours", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"hrs", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"days", {0, 0, 1, 0, 0, 0, 0, 0}, 86400, false},
    {"tonne", {1, 0, 0, 0, 0, 0, 0, 0}, 1000, false},
    {"tonnes", {1, 0, 0, 0, 0, 0, 0, 0}, 1000, false},
};

// A unit of one base dimension to the first power, found by exact spelling and never with a
// prefix. The offset is added after the factor and is therefore in the base unit: 32 degF is 32 *
// 5/9 + 255.372, or 273.15 K. An offset other than zero also bars the unit from products and
// powers.
struct SpecialUnit {
    std::string_view symbol;
    size_t dim;
    double factor;
    double offset;
};

constexpr SpecialUnit kSpecialUnits[] = {
    {"\u00B0", kDimRad, 0.017453292519943295, 0.0},
    {"deg", kDimRad, 0.017453292519943295, 0.0},
    {"degree", kDimRad, 0.017453292519943295, 0.0},
    {"degrees", kDimRad, 0.017453292519943295, 0.0},
    {"rev", kDimRad, 6.283185307179586, 0.0},
    {"\u00B0C", kDimK, 1.0, 273.15},
    {"degC", kDimK, 1.0, 273.15},
    // Degrees Fahrenheit: K = (F + 459.67) * 5/9; a difference of 1 degF is 5/9 K.
    {"\u00B0F", kDimK, 5.0 / 9.0, 459.67 * 5.0 / 9.0},
    {"degF", kDimK, 5.0 / 9.0, 459.67 * 5.0 / 9.0},
};

// SI prefixes; a symbol takes at most one.
std::optional<double> prefix_factor(char32_t c) {
    // The three spellings of micro share one factor: the letter u, the micro sign and the Greek
    // mu. There is no case for "h", so hPa needs a row of its own in the table.
    switch (c) {
        case 'G': return 1e9;
        case 'M': return 1e6;
        case 'k': return 1000.0;
        case 'c': return 0.01;
        case 'm': return 0.001;
        case 'u':
        case 0x00B5:
        case 0x03BC: return 1e-6;
        case 'n': return 1e-9;
        case 'p': return 1e-12;
        case 'f': return 1e-15;
        default: return std::nullopt;
    }
}

// Splits a normalised unit text into tokens; false on a character that begins none.
bool tokenize(std::string_view s, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < s.size()) {
        // Kept because utf8_next moves i past the character, while word and exponent tokens are
        // cut from the text beginning at that character.
        size_t start = i;
        char32_t c = utf8_next(s, i);
        if (utf8::is_white_space(c)) continue;
        if (c == '(' || c == ')' || c == '*' || c == '/' || c == '%') {
            out.emplace_back(1, static_cast<char>(c));
            continue;
        }
        if (is_ascii_digit(c)) {
            // The only number that can stand as a term is a lone 1, as in "1/s". Texts such as
            // "10", "1.5" and "1m" are refused here or by the look at the next character below.
            if (c != '1') return false;
            if (i < s.size()) {
                size_t j = i;
                char32_t next = utf8_next(s, j);
                if (is_unicode_alnum(next) || next == '.' || next == '_') return false;
            }
            out.emplace_back("1");
            continue;
        }
        if (is_word_char(c)) {
            // A word is the longest run of word characters, so "Nm" is one token and "N m" two.
            // Nothing inserts a multiplication between the two, and read_whole_unit then refuses
            // the token left over.
            while (i < s.size()) {
                size_t j = i;
                if (!is_word_char(utf8_next(s, j))) break;
                i = j;
            }
            out.emplace_back(s.substr(start, i - start));
            // "m2", "ft2", "m3": a square or a cube written without the caret.
            if (i < s.size() && (s[i] == '2' || s[i] == '3')) {
                // The digit counts as a power only if it ends there: "m2/s" gives "m", "^2", "/",
                // "s". In "m25" it is left alone, and the next round refuses the text at the 2. At
                // the end of the text a blank stands in for the next character.
                size_t j = i + 1;
                char32_t next = j < s.size() ? utf8_next(s, j) : U' ';
                if (!is_unicode_alnum(next) && next != '.' && next != '_') {
                    out.push_back(std::string("^") + s[i]);
                    ++i;
                }
            }
            continue;
        }
        if (c == '^') {
            // Moves k past a run of digits and tells whether there was at least one, so that a
            // caret or a slash without a number after it is refused.
            auto digits = [&](size_t& k) {
                size_t b = k;
                while (k < s.size() && is_ascii_digit(static_cast<unsigned char>(s[k]))) ++k;
                return k > b;
            };
            // Decodes whole characters, since white space may take several bytes, and moves k only
            // after the character has proved to be blank.
            auto blanks = [&](size_t& k) {
                while (k < s.size()) {
                    size_t j = k;
                    if (!utf8::is_white_space(utf8_next(s, j))) break;
                    k = j;
                }
            };
            size_t k = i;
            // Only inside parentheses does a slash belong to the exponent, as in "^(-1/2)".
            // Without them it divides the unit: "m^2/s" ends the exponent at the 2. Blanks are
            // accepted inside the parentheses but not between the caret and its number.
            if (k < s.size() && s[k] == '(') {
                ++k;
                blanks(k);
                if (k < s.size() && s[k] == '-') ++k;
                if (!digits(k)) return false;
                blanks(k);
                if (k < s.size() && s[k] == '/') {
                    ++k;
                    blanks(k);
                    if (!digits(k)) return false;
                    blanks(k);
                }
                if (k >= s.size() || s[k] != ')') return false;
                ++k;
            } else {
                if (k < s.size() && s[k] == '-') ++k;
                if (!digits(k)) return false;
                // The point is taken only with a digit behind it. In "m^2." it stays unread, and
                // the next round refuses it as a character that begins no token.
                if (k + 1 < s.size() && s[k] == '.' && is_ascii_digit(static_cast<unsigned char>(s[k + 1]))) {
                    ++k;
                    digits(k);
                }
            }
            // The token keeps its caret, parentheses and blanks. read_unit knows an exponent by
            // the caret and strips the rest before parsing.
            out.emplace_back(s.substr(start, k - start));
            i = k;
            continue;
        }
        return false;
    }
    return true;
}

// Reads a signed whole number of ASCII digits that fits 64 bits.
std::optional<int64_t> whole_number(std::string_view t) {
    bool neg = false;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i >= t.size()) return std::nullopt;
    i128 v = 0;
    for (; i < t.size(); ++i) {
        if (!is_ascii_digit(static_cast<unsigned char>(t[i]))) return std::nullopt;
        v = v * 10 + (t[i] - '0');
        // Checked after every digit, so v stays near 2^63 and cannot overflow 128 bits however
        // long the text is. The magnitude 2^63 itself is let through because it is valid with a
        // minus sign; the check after the sign is applied refuses it without one.
        if (v > static_cast<i128>(INT64_MAX) + 1) return std::nullopt;
    }
    if (neg) v = -v;
    if (v > INT64_MAX || v < INT64_MIN) return std::nullopt;
    return static_cast<int64_t>(v);
}

}  // namespace

// ---------------------------------------------------------------- table

Dimension Dimension::whole(std::array<int64_t, 8> e) {
    Dimension d;
    for (size_t k = 0; k < 8; ++k) d.exp[k] = Rational64{e[k], 1};
    return d;
}

// An exact, case-sensitive search that knows nothing of prefixes. read_unit calls it first with
// the whole token and then, if need be, with what follows a prefix letter.
std::optional<UnitEntry> unit_symbol(std::string_view s) {
    for (const UnitRow& r : kUnitRows)
        if (r.symbol == s) return UnitEntry{r.exp, r.factor, r.prefixable};
    return std::nullopt;
}

std::string normalize_unit_text(char32_t c) {
    switch (c) {
        case 0x00B2: return "^2";
        case 0x00B3: return "^3";
        case 0x00B7:
        case 0x22C5: return "*";
        case 0x2212: return "-";
        default: {
            std::string s;
            utf8_append(s, c);
            return s;
        }
    }
}

// ---------------------------------------------------------------- exponents

std::optional<Rational64> parse_exponent(std::string_view raw) {
    // Accepts a fraction, a decimal or a whole number and keeps the value as an exact ratio, so
    // that exponents which should cancel do so without rounding.
    std::string_view t = utf8::trim_white_space(raw);
    size_t slash = t.find('/');
    if (slash != std::string_view::npos) {
        auto num = whole_number(utf8::trim_white_space(t.substr(0, slash)));
        auto den = whole_number(utf8::trim_white_space(t.substr(slash + 1)));
        if (!num || !den || *den == 0) return std::nullopt;
        return make_rational(*num, *den);
    }
    size_t point = t.find('.');
    if (point != std::string_view::npos) {
        std::string_view before = t.substr(0, point);
        std::string_view after = t.substr(point + 1);
        bool neg = false;
        if (!before.empty() && (before[0] == '+' || before[0] == '-')) {
            // The sign is set aside because the digits on both sides of the point are joined into
            // one number. "-0.5" becomes the digits "05" over 10 with the sign put back, which
            // reduces to -1/2.
            neg = before[0] == '-';
            before.remove_prefix(1);
        }
        // Ten to the power of the number of decimals is the denominator, and 10^18 is the largest
        // power of ten that fits 64 bits.
        if (after.size() > 18) return std::nullopt;
        std::string joined(before);
        joined += after;
        // Either side of the point may be empty, as in "2." or ".5", but not both.
        if (joined.empty()) return std::nullopt;
        for (char c : joined)
            if (!is_ascii_digit(static_cast<unsigned char>(c))) return std::nullopt;
        auto whole = whole_number(joined);
        if (!whole) return std::nullopt;
        int64_t den = 1;
        for (size_t k = 0; k < after.size(); ++k) den *= 10;
        return make_rational(neg ? -static_cast<i128>(*whole) : static_cast<i128>(*whole), den);
    }
    auto whole = whole_number(t);
    if (!whole) return std::nullopt;
    return Rational64{*whole, 1};
}

// Raising a unit to a power multiplies each exponent by it: m^2 raised to 1/2 gives 2/2, reduced
// to 1. The products are formed in 128 bits, and none is returned when a reduced exponent does not
// fit 64.
std::optional<Dimension> raise_dimension(const Dimension& d, Rational64 p) {
    Dimension out;
    for (size_t k = 0; k < 8; ++k) {
        auto r = make_rational(static_cast<i128>(d.exp[k].num) * p.num, static_cast<i128>(d.exp[k].den) * p.den);
        if (!r) return std::nullopt;
        out.exp[k] = *r;
    }
    return out;
}

// ---------------------------------------------------------------- grammar

namespace {

// Declared ahead because the two readers call each other: a product is made of terms, and a term
// may be a product in parentheses. Both start at tokens[pos] and, on success, leave pos at the
// first token they did not use. The text serves only error messages, and the expected dimension
// only the suggestions in them.
UnitResult read_product(const std::vector<std::string>& tokens, size_t& pos, std::string_view text,
                                const Dimension* expected);
UnitResult read_unit(const std::vector<std::string>& tokens, size_t& pos, std::string_view text,
                             const Dimension* expected);

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Edits (insert, delete, replace, swap two neighbours) from a to b, over bytes.
size_t edit_distance(std::string_view a, std::string_view b) {
    // d[i][j] is the number of edits that turn the first i bytes of a into the first j bytes of b.
    // The first row and column are pure insertions and deletions, and each other cell builds on
    // cells already filled.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours in the wrong order cost one edit instead of two replacements, so "tf"
            // is one step from "ft" and is still near enough for a token of two characters.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Every spelling a unit token may have, with what it reads as and whether it
// is a prefix before a symbol of the table: the table, the special symbols,
// then the prefixed symbols (commonest prefixes first).
struct Spelling {
    std::string text;
    Quantity q;
    bool prefixed = false;
};

const std::vector<Spelling>& known_spellings() {
    // Built on the first call and not changed afterwards, so pointers to its texts stay valid, as
    // unknown_unit needs. The order counts as well: of several spellings equally near to a token,
    // the first in the list is offered.
    static const std::vector<Spelling> all = [] {
        std::vector<Spelling> out;
        for (const UnitRow& r : kUnitRows)
            out.push_back({std::string(r.symbol), from_entry(UnitEntry{r.exp, r.factor, r.prefixable}, r.factor), false});
        for (const SpecialUnit& sp : kSpecialUnits) {
            Quantity q;
            q.dim.exp[sp.dim] = Rational64{1, 1};
            q.factor = sp.factor;
            q.offset = sp.offset;
            out.push_back({std::string(sp.symbol), q, false});
        }
        // Each letter here needs a case in prefix_factor, because its result is dereferenced below
        // without a check.
        for (char prefix : std::string_view("kmcMGunpf")) {
            for (const UnitRow& r : kUnitRows) {
                std::string symbol = prefix + std::string(r.symbol);
                // Keeps the list in step with read_unit. "nm" is refused there as ambiguous, and a
                // symbol with a row of its own, such as "kg" or "mbar", is read from that row and
                // is already in the list.
                if (!r.prefixable || symbol == "nm" || unit_symbol(symbol)) continue;
                out.push_back({symbol,
                               from_entry(UnitEntry{r.exp, r.factor, r.prefixable},
                                          *prefix_factor(static_cast<unsigned char>(prefix)) * r.factor),
                               true});
            }
        }
        return out;
    }();
    return all;
}

// Spellings the reader refuses as ambiguous, in lower case, with the unit to
// write instead: written so ("nm") the token is refused as ambiguous; in any
// other case ("NM", "Nm") it is offered that unit, never a neighbouring symbol.
struct AmbiguousSpelling {
    std::string_view spelling;
    std::string_view instead;
    std::string_view meaning;  // what the unit to write instead measures in
};
constexpr AmbiguousSpelling kAmbiguousSpellings[] = {{"nm", "nmi", "nautical miles"}};

// The ambiguous spelling a token is exactly; none for any other.
const AmbiguousSpelling* ambiguous_spelling(std::string_view token) {
    for (const AmbiguousSpelling& a : kAmbiguousSpellings)
        if (token == a.spelling) return &a;
    return nullptr;
}

// The refusal of a token that is no unit, naming the nearest known spelling: one
// that differs only in case, else one a typing slip or two away. With an expected
// dimension, only spellings of that dimension are offered. No spelling is offered
// where the guess would more likely be wrong than right: a prefixed symbol that
// shares with a token of two characters only its prefix ("PS", a horsepower the
// table lacks, is no slip for "pW").
QN_RESTRICT_WARNING_OFF
UnitError unknown_unit(std::string_view token, const Dimension* expected) {
    UnitError unknown{UnitFault::UnknownWord, std::string(token), {}, false};
    const std::string folded = ascii_lower(token);
    // This has to come before the search. "NM" folds to "nm", which the search would match to the
    // table's "Nm" as a mere difference in case, and so offer a torque for a distance.
    for (const AmbiguousSpelling& a : kAmbiguousSpellings)
        if (folded == a.spelling) {
            unknown.instead = a.instead;
            return unknown;
        }
    const size_t length = utf8::count(token);
    // Longer words leave more room for slips: five characters or more allow two edits, two to four
    // allow one. A single character allows none, so it can only be offered a spelling that differs
    // in case.
    const size_t allowed = length >= 5 ? 2 : length >= 2 ? 1 : 0;
    const std::string* nearest = nullptr;
    // Starting one above the limit makes the test "d < best" enforce the limit and also keep the
    // first of equally near spellings.
    size_t best = allowed + 1;
    for (const Spelling& known : known_spellings()) {
        if (expected && !(known.q.dim == *expected)) continue;
        const std::string lower = ascii_lower(known.text);
        // A match apart from case ends the search at once, even if a near spelling was found
        // earlier. "KN" is thus offered "kN", and the flag lets the message say that case matters.
        if (lower == folded) {
            unknown.instead = known.text;
            unknown.case_only = true;
            return unknown;
        }
        if (known.prefixed && length <= 2 && folded[0] == lower[0]) continue;
        size_t d = edit_distance(folded, lower);
        if (d < best) {
            best = d;
            nearest = &known.text;
        }
    }
    if (nearest) unknown.instead = *nearest;
    return unknown;
}
QN_RESTRICT_WARNING_ON

// Phrases of two words read as one unit: "sq m" and "square feet" (a square),
// "cubic feet" (a cube), "nautical miles", "statute miles" and "pounds force",
// "degrees C", "deg F" and "degrees Celsius" (a temperature).
void join_phrases(std::vector<std::string>& tokens) {
    struct Named {
        std::string_view first, second, unit;
    };
    static constexpr Named kNamed[] = {{"nautical", "mile", "nmi"}, {"nautical", "miles", "nmi"},
                                       {"statute", "mile", "mi"},   {"statute", "miles", "mi"},
                                       {"pound", "force", "lbf"},   {"pounds", "force", "lbf"}};
    // The size is read again in each round because a joined phrase removes a token. The references
    // t and next point into the vector and must not be used once it has been erased from.
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        const std::string& t = tokens[k];
        const std::string& next = tokens[k + 1];
        size_t first = 0;
        const std::string_view* named = nullptr;
        for (const Named& p : kNamed)
            if (t == p.first && next == p.second) named = &p.unit;
        if (named) {
            tokens[k] = std::string(*named);
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        } else if ((t == "sq" || t == "square" || t == "cubic") && is_word_char(utf8_next(next, first))) {
            // Chosen before tokens[k] is overwritten, since t refers to that token. The tokens
            // "sq", "m" become "m", "^2", the same as for "m^2", so the count does not change and
            // nothing is erased.
            std::string power = t == "cubic" ? "^3" : "^2";
            tokens[k] = next;
            tokens[k + 1] = std::move(power);
        } else if ((t == "deg" || t == "degree" || t == "degrees") &&
                   (next == "C" || next == "F" || next == "Celsius" || next == "celsius" || next == "centigrade" ||
                    next == "Fahrenheit" || next == "fahrenheit")) {
            tokens[k] = next == "F" || next == "Fahrenheit" || next == "fahrenheit" ? "\u00B0F" : "\u00B0C";
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        }
    }
}

QN_RESTRICT_WARNING_OFF
UnitResult read_whole_unit(std::string_view text, const Dimension* expected) {
    std::string norm;
    norm.reserve(text.size());
    for (size_t i = 0; i < text.size();) norm += normalize_unit_text(utf8_next(text, i));
    // Two asterisks are another way to write a power, so "m**2" becomes "m^2". This must happen
    // before tokenizing, which would take them for two multiplications.
    for (size_t at; (at = norm.find("**")) != std::string::npos;) norm.replace(at, 2, "^");
    std::string_view s = utf8::trim_white_space(norm);
    // The length is counted in characters after normalising, so a superscript two counts as two.
    // The limit also bounds how deeply parentheses can nest in the recursion below.
    if (s.empty() || utf8::count(s) > 60) return fault(UnitFault::EmptyOrOversized);
    std::vector<std::string> tokens;
    // Errors quote the text as it was given, not its normalised form.
    if (!tokenize(s, tokens)) return not_a_unit(text);
    join_phrases(tokens);
    // An expected dimension guides the hint for a unit of one word only.
    if (tokens.size() > 2 || (tokens.size() == 2 && tokens[1][0] != '^')) expected = nullptr;
    size_t pos = 0;
    QN_TRY(Quantity q, read_product(tokens, pos, text, expected));
    // The product reader stops at a token it cannot use, such as the "m" of "N m" or a stray
    // closing parenthesis. Without this check the rest of the text would be ignored silently.
    if (pos < tokens.size()) return not_a_unit(text);
    return q;
}
QN_RESTRICT_WARNING_ON

UnitResult read_product(const std::vector<std::string>& tokens, size_t& pos, std::string_view text,
                                const Dimension* expected) {
    QN_TRY(Quantity acc, read_unit(tokens, pos, text, expected));
    // Multiplication and division have equal rank and are applied from left to right, so "J/kg/K"
    // is (J/kg)/K, while "J/kg*K" multiplies by K.
    while (pos < tokens.size() && (tokens[pos] == "*" || tokens[pos] == "/")) {
        bool divide = tokens[pos] == "/";
        ++pos;
        QN_TRY(Quantity term, read_unit(tokens, pos, text, expected));
        // A unit with an offset is no plain multiple, so a product of factors cannot express it.
        // This refuses "1/degC" too, while "1/K" is read. A lone "degC" never enters the loop and
        // keeps its offset.
        if (acc.offset != 0.0 || term.offset != 0.0)
            return fault(UnitFault::OffsetCombined);
        for (size_t k = 0; k < 8; ++k) {
            // Dividing subtracts the exponents of the term: for "m/s" the exponent of the second
            // goes from 0 to -1. A result that does not fit 64 bits makes the whole text no unit.
            auto r = add_rational(acc.dim.exp[k], term.dim.exp[k], divide);
            if (!r) return not_a_unit(text);
            acc.dim.exp[k] = *r;
        }
        acc.factor = divide ? acc.factor / term.factor : acc.factor * term.factor;
        acc.offset = 0.0;
    }
    return acc;
}

UnitResult read_unit(const std::vector<std::string>& tokens, size_t& pos, std::string_view text,
                             const Dimension* expected) {
    if (pos >= tokens.size()) return not_a_unit(text);
    // pos moves on at once, so the branches below see the token after this one at tokens[pos].
    const std::string& tok = tokens[pos++];
    Quantity term;
    if (tok == "1") {
        term = dimensionless();
    } else if (tok == "(") {
        QN_TRY(Quantity inner, read_product(tokens, pos, text, expected));
        // The inner product stops at the first token it cannot use, which must be the matching
        // parenthesis. The result keeps its offset, so "(degC)" reads like "degC".
        if (pos >= tokens.size() || tokens[pos] != ")") return fault(UnitFault::UnbalancedParenthesis);
        ++pos;
        term = inner;
    } else if (tok[0] == ')' || tok[0] == '*' || tok[0] == '/' || tok[0] == '^') {
        return not_a_unit(text);
    } else if (const AmbiguousSpelling* a = ambiguous_spelling(tok)) {
        // Nanometres are no input of this program; a pilot's "nm" is a nautical mile.
        return UnitError{UnitFault::Ambiguous, tok, std::string(a->instead), false};
    } else if (auto e = unit_symbol(tok)) {
        // The whole token is tried before any split into prefix and symbol, so a symbol with its
        // own row, such as "kg", is never taken apart.
        term = from_entry(*e, e->factor);
    } else {
        bool found = false;
        for (const SpecialUnit& sp : kSpecialUnits) {
            if (sp.symbol == tok) {
                term = Quantity{};
                term.dim.exp[sp.dim] = Rational64{1, 1};
                term.factor = sp.factor;
                term.offset = sp.offset;
                found = true;
                break;
            }
        }
        if (!found) {
            // The last attempt splits off one prefix character. "mg" becomes 0.001 times the 0.001
            // of "g", or 1e-6 kg. The rest is cut at i, not at 1, because the micro sign takes two
            // bytes.
            size_t i = 0;
            char32_t first = utf8_next(tok, i);
            auto pf = prefix_factor(first);
            if (pf && i < tok.size()) {
                auto e = unit_symbol(std::string_view(tok).substr(i));
                if (e && e->prefixable) {
                    term = from_entry(*e, *pf * e->factor);
                    found = true;
                }
            }
        }
        if (!found) return unknown_unit(tok, expected);
    }

    // The power applies to the whole term, so after a parenthesis it covers the group, as in
    // "(m/s)^2". Only one exponent is taken; a second one is left over and makes the caller refuse
    // the text.
    if (pos < tokens.size() && tokens[pos][0] == '^') {
        std::string_view body = std::string_view(tokens[pos]).substr(1);
        ++pos;
        auto strip = [](char32_t c) { return c == '(' || c == ')' || utf8::is_white_space(c); };
        // Strip blanks and parentheses from both ends, then drop the inner blanks.
        while (!body.empty()) {
            size_t i = 0;
            if (!strip(utf8_next(body, i))) break;
            body.remove_prefix(i);
        }
        // The end is tested byte by byte, so a blank of several bytes is not removed here. The
        // loop below drops it with the inner blanks, and "(-1 / 2)" reaches parse_exponent as
        // "-1/2".
        while (!body.empty() && (body.back() == '(' || body.back() == ')' || body.back() == ' ' ||
                                 (body.back() >= '\t' && body.back() <= '\r')))
            body.remove_suffix(1);
        std::string compact;
        for (size_t i = 0; i < body.size();) {
            size_t b = i;
            char32_t c = utf8_next(body, i);
            if (!utf8::is_white_space(c)) compact.append(body.substr(b, i - b));
        }
        auto p = parse_exponent(compact);
        if (!p) return not_a_unit(text);
        // Tested before the factor is changed, and for every power, even 1: "degC^1" is refused,
        // whereas "K^2" passes because its offset is zero.
        if (term.offset != 0.0) return fault(UnitFault::OffsetRaised);
        // The prefix is raised along with the unit: "cm^2" has the factor 0.01 squared, or 1e-4.
        // Only the factor goes through floating point; the exponents stay exact ratios.
        term.factor = float_pow(term.factor, static_cast<double>(p->num) / static_cast<double>(p->den));
        auto d = raise_dimension(term.dim, *p);
        if (!d) return not_a_unit(text);
        term.dim = *d;
    }
    return term;
}

}  // namespace

UnitResult read_unit_text(std::string_view text) { return read_whole_unit(text, nullptr); }

PyResult<Quantity> parse_quantity(std::string_view text) { return read_unit_text(text).py(); }

UnitResult read_input_unit_text(std::string_view text, const Dimension& expected) {
    // A temperature input reads a bare "C" or "F" as degrees Celsius or Fahrenheit.
    std::string_view t = utf8::trim_white_space(text);
    // For any other expected dimension the two letters keep their rows in the table, where "C" is
    // ampere second and "F" a capacitance. Only a bare letter is changed, not one inside a longer
    // unit.
    if (expected == Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0}) && (t == "C" || t == "F"))
        return read_whole_unit(t == "C" ? "\u00B0C" : "\u00B0F", nullptr);
    return read_whole_unit(text, &expected);
}

PyResult<Quantity> parse_input_unit(std::string_view text, const Dimension& expected) {
    return read_input_unit_text(text, expected).py();
}

std::string UnitError::message() const {
    // For NotAUnit the text is the whole unit as given, while for UnknownWord and Ambiguous it is
    // the one token at fault.
    switch (fault) {
        case UnitFault::EmptyOrOversized: return "empty or oversized unit";
        case UnitFault::NotAUnit: return "not a unit: " + text;
        case UnitFault::UnknownWord: {
            std::string m = "'" + text + "' is not a unit";
            if (instead.empty()) return m;
            // For "KN" this reads: 'KN' is not a unit (units are case-sensitive): did you mean kN?
            return m + (case_only ? " (units are case-sensitive)" : "") + ": did you mean " + instead + "?";
        }
        case UnitFault::Ambiguous: {
            std::string m = "'" + text + "' is ambiguous: write " + instead;
            // The error carries no meaning field, so the entry is found again through the unit it
            // recommends. Entries that share a recommended unit would all get the meaning of the
            // first.
            for (const AmbiguousSpelling& a : kAmbiguousSpellings)
                if (a.instead == instead) return m + " for " + std::string(a.meaning);
            return m;
        }
        case UnitFault::UnbalancedParenthesis: return "unbalanced parenthesis";
        case UnitFault::OffsetCombined: return "an offset unit cannot be combined with another unit";
        case UnitFault::OffsetRaised: return "an offset unit cannot be raised to a power";
    }
    return "not a unit: " + text;
}

// The message is made here, on conversion. Callers that need the kind of fault or the suggestion
// as data must take the UnitResult instead.
PyResult<Quantity> UnitResult::py() const {
    if (*this) return **this;
    return PyError::value(error().message());
}

// Finds the one longer spelling of the expected dimension that a typed unit begins: "in" where a
// pressure is expected gives "inHg". The comparison is case-sensitive.
std::optional<std::string> unit_of_dimension_beginning(std::string_view unit_text, const Dimension& expected) {
    const std::string_view t = utf8::trim_white_space(unit_text);
    if (t.empty()) return std::nullopt;
    std::optional<std::string> found;
    for (const Spelling& known : known_spellings()) {
        const std::string& spelling = known.text;
        if (!(known.q.dim == expected) || spelling.size() <= t.size() || !spelling.starts_with(t)) continue;
        // The unit is a word of the spelling, the rest no unit of its own: "in" of
        // "inHg", not "m" of "min" nor the prefix "m" of "mPa".
        const char next = spelling[t.size()];
        // A lower-case letter after the typed part means that it stops in the middle of a word, as
        // "m" does in "min".
        if (next >= 'a' && next <= 'z') continue;
        // If the remainder is a unit, the typed part is only its prefix: "m" before "Pa". For
        // "inHg" the remainder "Hg" reads as no unit, so the spelling stays a candidate.
        if (parse_quantity(std::string_view(spelling).substr(t.size()))) continue;
        // Two different candidates leave no single answer, so none is given rather than the first.
        if (found && *found != spelling) return std::nullopt;
        found = spelling;
    }
    return found;
}

// For callers with tokens of their own. These skip the normalising, the joining of phrases and the
// length limit of read_whole_unit, and the caller must look at pos to learn whether tokens are
// left over.
PyResult<Quantity> parse_unit_product(const std::vector<std::string>& tokens, size_t& pos, std::string_view text) {
    return read_product(tokens, pos, text, nullptr).py();
}

PyResult<Quantity> parse_unit(const std::vector<std::string>& tokens, size_t& pos, std::string_view text) {
    return read_unit(tokens, pos, text, nullptr).py();
}

// ---------------------------------------------------------------- entered quantities

std::optional<std::pair<double, std::string>> read_input_quantity(const InputValue& v, std::string_view default_unit) {
    // A bare number takes the default unit. The unit comes back as text that has not been checked,
    // so "12.5 kN" gives 12.5 and "kN", and the caller still has to parse the second part.
    if (v.is_int()) return std::pair<double, std::string>(static_cast<double>(v.as_int()), std::string(default_unit));
    if (v.is_float()) return std::pair<double, std::string>(v.as_float(), std::string(default_unit));
    if (v.is_json() && v.as_json().is_number()) {
        // A JSON number beyond the doubles: its infinity, for the caller to refuse.
        auto d = v.as_json().number_as_double();
        if (d) return std::pair<double, std::string>(*d, std::string(default_unit));
        return std::nullopt;
    }
    if (!v.is_text()) return std::nullopt;
    // Named so that it outlives s, which is only a view of it. The results are copied into strings
    // of their own before returning.
    const std::string ungrouped = without_digit_groups(v.as_text());
    std::string_view s = ungrouped;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        if (!utf8::is_white_space(utf8_next(s, j))) break;
        i = j;
    }
    if (i >= s.size()) return std::nullopt;
    // False beyond the end of the text, so the scans below can look ahead without a bounds check
    // of their own.
    auto digit = [&](size_t k) { return k < s.size() && is_ascii_digit(static_cast<unsigned char>(s[k])); };
    // The sign: "+", "-" or the minus sign U+2212, which reads as "-".
    std::string number_text;
    if (s[i] == '+' || s[i] == '-') {
        number_text += s[i++];
    } else if (s.substr(i, 3) == "\u2212") {
        number_text += '-';
        // U+2212 takes three bytes in UTF-8. The number text gets an ASCII minus in its place.
        i += 3;
    }
    // Set after the sign, which number_text already holds; starting earlier would add it twice.
    const size_t start = i;
    // An infinity as a word ("inf N", "-Infinity"): read, for the caller to refuse as too large.
    for (std::string_view word : {std::string_view("infinity"), std::string_view("inf")}) {
        std::string head(s.substr(i, word.size()));
        for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (head != word) continue;
        size_t k = i + word.size();
        // A letter right after the word means that it is part of a longer one, such as "info". No
        // digit follows either, so such text ends as none.
        if (k < s.size() && is_ascii_letter(static_cast<unsigned char>(s[k]))) continue;
        std::string_view rest = utf8::trim_white_space(s.substr(k));
        double inf = number_text == "-" ? -HUGE_VAL : HUGE_VAL;
        return std::pair<double, std::string>(inf, rest.empty() ? std::string(default_unit) : std::string(rest));
    }
    if (digit(i)) {
        while (digit(i)) ++i;
        // Digits may stand on either side of the point, so "5.", "5.2" and ".5" are numbers, but a
        // point alone is not.
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (digit(i)) ++i;
        }
    } else if (i < s.size() && s[i] == '.' && digit(i + 1)) {
        ++i;
        while (digit(i)) ++i;
    } else {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        // The "e" belongs to the number only if digits follow, with or without a sign. In "3e2 N"
        // it does, giving 300; in "5eV" i stays at the "e", and the unit is "eV".
        if (digit(k)) {
            while (digit(k)) ++k;
            i = k;
        }
    }
    number_text.append(s.substr(start, i - start));
    auto number = parse_decimal_text(number_text);
    if (!number) return std::nullopt;
    // Whatever follows the number is taken as the unit, inner blanks included, so "3 sq m" passes
    // on "sq m" for the unit reader to join.
    std::string_view rest = utf8::trim_white_space(s.substr(i));
    return std::pair<double, std::string>(*number, rest.empty() ? std::string(default_unit) : std::string(rest));
}

}  // namespace qn
