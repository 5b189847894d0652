/*
 * Turns doubles into text with a chosen number of significant digits, and decimal text into
 * doubles. Digit grouping is a separate step: without_digit_groups finds each number's start and
 * drops the separators inside the span that grouped_digits_end measures. parse_decimal_text takes
 * no separators, so grouped text has to pass through that step first. The functions share no
 * state.
 */
#include "num.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace qn {

// Rounds once, in scientific form, then lays out the resulting digits by the exponent after
// rounding. With n = 3, 9.996 becomes 1.00e+01 and so prints as "10". Zero digits are treated as
// one.
std::string format_sig(double x, uint32_t n) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0) return std::signbit(x) ? "-0" : "0";
    const uint32_t p = n == 0 ? 1 : n;

    // Scientific text with p - 1 digits after the point: d.ddd...e±XX, exactly rounded.
    char small[96];
    std::string big;
    char* buf = small;
    size_t cap = sizeof small;
    // The text needs at most p + 6 characters, so to_chars cannot run out of room and its error
    // code is not checked.
    if (p + 32 > cap) {
        big.resize(p + 32);
        buf = big.data();
        cap = big.size();
    }
    auto r = std::to_chars(buf, buf + cap, std::fabs(x), std::chars_format::scientific, static_cast<int>(p - 1));
    const char* end = r.ptr;
    const char* epos = buf;
    while (epos < end && *epos != 'e') ++epos;
    int e = 0;
    const char* es = epos + 1;
    // from_chars accepts a minus sign but not a plus, so the plus is skipped here.
    if (es < end && *es == '+') ++es;
    std::from_chars(es, end, e);

    // digits d1..dp without the point
    std::string digits;
    digits.reserve(p);
    for (const char* q = buf; q < epos; ++q)
        if (*q != '.') digits.push_back(*q);

    std::string out;
    out.reserve(p + 8);
    if (x < 0) out.push_back('-');
    const int ip = static_cast<int>(p);
    // Plain notation covers exponents -4 to p - 1; with n = 6, 1234567 has exponent 6 and gives
    // "1.23457e+06".
    if (e >= -4 && e < ip) {
        if (e >= 0) {
            out.append(digits, 0, static_cast<size_t>(e + 1));
            size_t last = digits.find_last_not_of('0');
            // Trailing zeros are cut only after the point: digits 1250 with e = 1 give "12.5",
            // while 100 with e = 2 stays "100".
            if (last != std::string::npos && last > static_cast<size_t>(e)) {
                out.push_back('.');
                out.append(digits, static_cast<size_t>(e + 1), last - static_cast<size_t>(e));
            }
        } else {
            out += "0.";
            // For 0.00123, e is -3, so two zeros go between the point and the digits.
            out.append(static_cast<size_t>(-e - 1), '0');
            size_t last = digits.find_last_not_of('0');
            out.append(digits, 0, last + 1);
        }
    } else {
        out.push_back(digits[0]);
        size_t last = digits.find_last_not_of('0');
        if (last != std::string::npos && last >= 1) {
            out.push_back('.');
            out.append(digits, 1, last);
        }
        out.push_back('e');
        out.push_back(e < 0 ? '-' : '+');
        int a = e < 0 ? -e : e;
        if (a < 10) out.push_back('0');
        out += std::to_string(a);
    }
    return out;
}

namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the separator at s[i] ("," " " U+00A0 U+2009 U+202F), 0 for none.
size_t group_separator(std::string_view s, size_t i) {
    if (i >= s.size()) return 0;
    if (s[i] == ',' || s[i] == ' ') return 1;
    for (std::string_view sep : {std::string_view("\u00A0"), std::string_view("\u2009"), std::string_view("\u202F")})
        if (s.substr(i, sep.size()) == sep) return sep.size();
    return 0;
}

}  // namespace

// Returns the index just past the number starting at i, which must be a digit. "1,234,567" is
// taken whole, but "1234,567" ends after 1234 because a leading group has at most three digits.
size_t grouped_digits_end(std::string_view s, size_t i) {
    size_t j = i;
    while (j < s.size() && ascii_digit(s[j])) ++j;
    if (j - i > 3) return j;
    size_t end = j;
    std::string_view sep;
    while (size_t n = group_separator(s, end)) {
        std::string_view this_sep = s.substr(end, n);
        // One number keeps one separator: "1,234 567" ends after "1,234".
        if (!sep.empty() && this_sep != sep) break;
        size_t d = end + n;
        size_t e = d;
        while (e < s.size() && ascii_digit(s[e])) ++e;
        // A group has exactly three digits, so in "1,23" and "1,2345" the number ends before the
        // comma.
        if (e - d != 3) break;
        sep = this_sep;
        end = e;
    }
    return end;
}

std::string without_digit_groups(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // A digit right after a letter, digit or point does not start a number, so "x1,234" and the
    // decimals of "0.123,456" stay as written.
    auto joined_to = [](char c) {
        char lower = static_cast<char>(c | 0x20);
        return ascii_digit(c) || c == '.' || (lower >= 'a' && lower <= 'z');
    };
    size_t i = 0;
    while (i < s.size()) {
        if (!ascii_digit(s[i]) || (i > 0 && joined_to(s[i - 1]))) {
            out += s[i++];
            continue;
        }
        size_t end = grouped_digits_end(s, i);
        for (; i < end; ++i)
            if (ascii_digit(s[i])) out += s[i];
    }
    return out;
}

namespace {

// Only a is lowered, so b must be given in lower case.
bool ascii_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

// Checks the whole text before converting, since from_chars would accept a valid prefix and ignore
// the rest. "5." and ".5" pass; ".", "1e" and surrounding blanks give nullopt.
std::optional<double> parse_decimal_text(std::string_view t) {
    bool neg = false;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    std::string_view body = t.substr(i);
    if (ascii_ieq(body, "inf") || ascii_ieq(body, "infinity")) return neg ? -HUGE_VAL : HUGE_VAL;
    if (ascii_ieq(body, "nan")) return neg ? -NAN : NAN;

    // Validate: digits [. digits] | . digits, then [eE][+-]digits.
    size_t k = 0, n = body.size();
    size_t int_digits = 0, frac_digits = 0;
    while (k < n && body[k] >= '0' && body[k] <= '9') ++k, ++int_digits;
    if (k < n && body[k] == '.') {
        ++k;
        while (k < n && body[k] >= '0' && body[k] <= '9') ++k, ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return std::nullopt;
    size_t mant_end = k;
    long long exp10 = 0;
    if (k < n && (body[k] == 'e' || body[k] == 'E')) {
        ++k;
        bool eneg = false;
        if (k < n && (body[k] == '+' || body[k] == '-')) eneg = body[k++] == '-';
        size_t s = k;
        while (k < n && body[k] >= '0' && body[k] <= '9') {
            // Later digits are dropped once the exponent reaches 1e9, which prevents integer
            // overflow.
            if (exp10 < 1000000000LL) exp10 = exp10 * 10 + (body[k] - '0');
            ++k;
        }
        if (k == s) return std::nullopt;
        if (eneg) exp10 = -exp10;
    }
    if (k != n) return std::nullopt;

    double d = 0;
    auto r = std::from_chars(body.data(), body.data() + n, d, std::chars_format::general);
    // from_chars reports overflow and underflow with the same code and leaves d unset.
    if (r.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal exponent of the
        // first significant digit.
        std::string_view mant = body.substr(0, mant_end);
        size_t point = mant.find('.');
        if (point == std::string_view::npos) point = mant.size();
        size_t first = mant.find_first_not_of("0.");
        bool seen = first != std::string_view::npos;
        long long lead = 0;
        // "1234e400" has lead 3, sum 403, hence infinity; "0.001e-400" has lead -3, sum -403,
        // hence zero with the sign kept.
        if (seen) lead = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
        double m = (seen && lead + exp10 > 0) ? HUGE_VAL : 0.0;
        return neg ? -m : m;
    }
    if (r.ec != std::errc() || r.ptr != body.data() + n) return std::nullopt;
    return neg ? -d : d;
}

// Separates only empty text from the rest; it does not parse, so it suits text already refused.
const char* float_parse_error(std::string_view text) {
    return text.empty() ? "cannot parse float from empty string" : "invalid float literal";
}

}  // namespace qn
