/*
 * Turns values into text under a Python-style format spec and computes the remainder for the %
 * operator. builtin_format chooses a path by kind: integers go to format_int first, and only a
 * "not applicable" answer sends them on to the float formatter, while an error answer is final.
 * parse_format_spec splits a spec into fields, float_core lays out the number itself, and
 * pad_formatted adds sign, prefix and fill up to the width. Fractions are rounded exactly for a
 * few short specs and otherwise formatted as doubles. value_mod tries exact integer and fraction
 * arithmetic before it falls back to doubles.
 */
#include "pyfmt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "py/py.h"
#include "py/utf8.h"

#if __has_include("num.h")
#include "num.h"
#else
namespace qn {
// Provided by the engine module `num`: the %.{n}g layout of x with n significant digits
// (n = 0 taken as 1; n at most 65536).
std::string format_sig(double x, uint32_t n);
}  // namespace qn
#endif

namespace qn {

namespace {

// The float core writes at most this many decimals ("e", "f", "%") and one more
// significant digit for "g" and the empty type; larger precisions are clamped.
constexpr uint64_t kMaxDecimals = 65535;
constexpr uint64_t kMaxSignificant = 65536;

bool is_align(char32_t c) { return c == U'<' || c == U'=' || c == U'>' || c == U'^'; }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Reads a run of ASCII digits at s[i] into v; false on 64-bit overflow.
bool read_u64(std::string_view s, size_t& i, uint64_t& v) {
    // An empty run of digits also returns true, with v = 0 and i unmoved, so callers have to check
    // for themselves that a digit was there.
    v = 0;
    while (i < s.size() && is_digit(static_cast<unsigned char>(s[i]))) {
        uint64_t d = static_cast<uint64_t>(s[i] - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. With v =
        // 1844674407370955161, a next digit of 5 gives exactly the 64-bit maximum and passes,
        // while 6 is refused.
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
        v = v * 10 + d;
        ++i;
    }
    return true;
}

size_t count_code_points(std::string_view s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters: a two-byte letter adds one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// printf-style conversion into a string; both conversions are exact (correctly rounded
// from the binary value, ties to even).
std::string printf_double(const char* fmt, int prec, double x) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, fmt, prec, x);
    // snprintf returns the length it needed even when the buffer was too small. 1e300 with two
    // decimals needs 304 characters, so it is written again into a string of the exact size.
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, prec, x);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format_sci(double x, uint64_t decimals) {
    if (!std::isfinite(x)) return format_sig(x, 6);
    // Clamped before the cast, because the precision may be any 64-bit number while printf takes
    // an int.
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    return printf_double("%.*e", static_cast<int>(decimals), x);
}

// The float core: a format spec text without fill, alignment or width ("+,.3f", ".12g", "%").
std::string float_core(double x, std::string_view s) {
    bool plus = false, grouping = false;
    // The plus sign and the comma are recognised only in this order, which is also the order in
    // which format_float rebuilds a spec.
    if (!s.empty() && s[0] == '+') {
        plus = true;
        s.remove_prefix(1);
    }
    if (!s.empty() && s[0] == ',') {
        grouping = true;
        s.remove_prefix(1);
    }
    // Everything before the first letter or percent sign is precision text and the rest is the
    // type, so ".3f" splits into ".3" and "f".
    size_t t = 0;
    while (t < s.size()) {
        char c = s[t];
        if (c == '%' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) break;
        ++t;
    }
    std::string_view prec_part = s.substr(0, t), type = s.substr(t);

    std::optional<uint64_t> precision;
    if (prec_part.size() >= 2 && prec_part[0] == '.') {
        size_t i = 1;
        if (prec_part[i] == '+') ++i;
        uint64_t v = 0;
        // The precision is set only if the digits reach the end of their part. Otherwise it stays
        // empty and the type's default applies, without an error.
        if (i < prec_part.size() && read_u64(prec_part, i, v) && i == prec_part.size()) precision = v;
    }

    std::string out;
    // The limit is applied before narrowing to 32 bits; without it a precision of 4294967296 would
    // wrap to 0.
    auto sig = [&](uint64_t n) { return format_sig(x, static_cast<uint32_t>(std::min(n, kMaxSignificant))); };
    if (type.empty()) {
        // With no type the default is 12 significant digits, against 6 for an explicit g.
        out = sig(precision.value_or(12));
        if (grouping) out = group_thousands(out);
    } else if (type == "g" || type == "G") {
        out = sig(precision.value_or(6));
        if (grouping) out = group_thousands(out);
    } else if (type == "f" || type == "F") {
        out = format_fixed(x, precision.value_or(6), grouping);
    } else if (type == "%") {
        // The scaling is done in double and the product is then rounded half to even, so 0.125
        // under ".0%" becomes 12.5 and prints as 12%.
        out = format_fixed(x * 100.0, precision.value_or(6), grouping);
        out += '%';
    } else if (type == "e" || type == "E") {
        out = format_sci(x, precision.value_or(6));
    } else {
        out = float_repr(x);
    }
    // The sign is judged from the text, not from x: -0.001 under "+.2f" is already "-0.00" and
    // gets no plus. This must follow grouping, because group_thousands skips a leading minus but
    // not a plus.
    if (plus && (out.empty() || out[0] != '-')) out.insert(out.begin(), '+');
    return out;
}

// Digits of a magnitude in base 2, 8, 10 or 16, lower-case letters.
std::string digits_of(uint64_t m, int base) {
    // The longest result is 64 binary digits, so to_chars cannot run out of room.
    char buf[72];
    auto r = std::to_chars(buf, buf + sizeof buf, m, base);
    return std::string(buf, r.ptr);
}

std::string digits_of(const mpz_class& m, int base) { return m.get_str(base); }

// Separator before every digit (not the first) that starts a full group from the right.
std::string group_digits(std::string_view digits, char sep, size_t group) {
    std::string out;
    out.reserve(digits.size() + digits.size() / group);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: in 1234567 with groups of three, separators fall where
        // 6 and 3 digits remain, giving 1,234,567.
        if (i != 0 && (digits.size() - i) % group == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// Above this bit length a decimal text may exceed 4300 digits; above the next it always does.
constexpr size_t kCountBits = 14284;
// 10^4300 lies between 2^14284 and 2^14285. A number of at most 14284 bits therefore has no more
// than 4300 digits, and one of more than 14288 bits has at least 4301. Only the few lengths
// between need their digits counted.
constexpr size_t kRefuseBits = 14288;
constexpr size_t kMaxDecimalDigits = 4300;

// Zero is handled apart in both overloads: __builtin_clzll is undefined for 0, and mpz_sizeinbase
// reports 1 for it.
size_t bit_length(uint64_t m) { return m == 0 ? 0 : 64 - static_cast<size_t>(__builtin_clzll(m)); }
size_t bit_length(const mpz_class& m) { return sgn(m) == 0 ? 0 : mpz_sizeinbase(m.get_mpz_t(), 2); }

bool is_scalar(uint64_t m) { return m <= 0x10FFFF && !(m >= 0xD800 && m <= 0xDFFF); }
// The range test must come first, since get_ui keeps only the low bits of a larger number and
// could make it look like a valid code point.
bool is_scalar(const mpz_class& m) { return m.fits_ulong_p() && is_scalar(static_cast<uint64_t>(m.get_ui())); }
uint64_t to_u64(uint64_t m) { return m; }
uint64_t to_u64(const mpz_class& m) { return m.get_ui(); }

// Shared by the 64-bit and big integer overloads, which pass sign and magnitude apart. "Not
// applicable" means the spec is no integer spec and the caller may try another formatter; an error
// means it is one but is not allowed.
template <class Mag>
FormatAnswer format_int_impl(bool negative, const Mag& magnitude, std::string_view spec_text) {
    auto parsed = parse_format_spec(spec_text);
    if (!parsed) return FormatAnswer::not_applicable();
    const FormatSpec& fspec = *parsed;

    int base;
    bool upper = false;
    const std::string& type = fspec.type;
    if (type.empty() || type == "d" || type == "n") base = 10;
    else if (type == "b") base = 2;
    else if (type == "o") base = 8;
    else if (type == "x") base = 16;
    else if (type == "X") base = 16, upper = true;
    else if (type == "c") {
        // Surrogates are refused along with negative and too large numbers, as they have no UTF-8
        // form.
        if (negative || !is_scalar(magnitude)) return FormatAnswer::error("%c arg not in range(0x110000)");
        std::string ch;
        utf8_append(ch, static_cast<char32_t>(to_u64(magnitude)));
        // Returns before the precision and grouping checks, and passes no sign or prefix, so those
        // fields do not affect a character. It is left-aligned by default, unlike numbers.
        return FormatAnswer::ok(pad_formatted(fspec, "", "", ch, '<'));
    } else {
        return FormatAnswer::not_applicable();
    }

    // Comes after the type test, so ".2f" on an integer has already left as not applicable and can
    // be formatted as a float.
    if (fspec.precision) return FormatAnswer::error("Precision not allowed in integer format specifier");
    if (fspec.grouping == ',' && base != 10) return FormatAnswer::error("Cannot specify ',' with '" + type + "'.");

    size_t bits = bit_length(magnitude);
    // Refuses on bit length alone, before the costly conversion of a huge number to decimal.
    if (base == 10 && bits > kRefuseBits) return FormatAnswer::error(int_text_limit_error().message);
    std::string digits = digits_of(magnitude, base);
    if (base == 10 && bits > kCountBits && digits.size() > kMaxDecimalDigits)
        return FormatAnswer::error(int_text_limit_error().message);
    if (upper)
        for (char& c : digits)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    // Decimal digits are grouped by three, other bases by four: 255 under "_b" gives 1111_1111.
    // Padding is added later and is not grouped.
    if (fspec.grouping) digits = group_digits(digits, fspec.grouping, base == 10 ? 3 : 4);

    std::string_view sign = negative ? "-" : fspec.sign == '+' ? "+" : fspec.sign == ' ' ? " " : "";
    std::string_view prefix;
    if (fspec.alternate) {
        if (type == "b") prefix = "0b";
        else if (type == "o") prefix = "0o";
        else if (type == "x") prefix = "0x";
        else if (type == "X") prefix = "0X";
    }
    return FormatAnswer::ok(pad_formatted(fspec, sign, prefix, digits, '>'));
}

}  // namespace

// ---------------------------------------------------------------- format spec parser

std::optional<FormatSpec> parse_format_spec(std::string_view fspec) {
    // Reads the optional fields in one fixed order, so each step either consumes its field or
    // leaves i alone. "*^+#012,.3f" gives fill *, centring, plus sign, alternate form, zero flag,
    // width 12, comma, precision 3 and type f.
    FormatSpec out;
    size_t i = 0;
    // Alignment: a fill character may be any code point, so look at the second one.
    {
        size_t j = 0;
        if (!fspec.empty()) {
            char32_t first = utf8_next(fspec, j);
            if (j < fspec.size()) {
                size_t k = j;
                char32_t second = utf8_next(fspec, k);
                // The second character is tried first so that an alignment sign can itself be the
                // fill: "<<5" means fill < and align left, while "<5" has only the alignment.
                if (is_align(second)) {
                    out.fill = first;
                    out.align = static_cast<char>(second);
                    i = k;
                }
            }
            if (out.align == 0 && is_align(first)) {
                out.align = static_cast<char>(first);
                i = j;
            }
        }
    }
    if (i < fspec.size() && (fspec[i] == '+' || fspec[i] == '-' || fspec[i] == ' ')) out.sign = fspec[i++];
    if (i < fspec.size() && fspec[i] == 'z') ++i;
    if (i < fspec.size() && fspec[i] == '#') out.alternate = true, ++i;
    // Taken before the width, so "08" is the zero flag followed by width 8.
    if (i < fspec.size() && fspec[i] == '0') out.zero = true, ++i;
    if (i < fspec.size() && is_digit(static_cast<unsigned char>(fspec[i]))) {
        uint64_t w = 0;
        // The bound on the width limits how much fill pad_formatted can be asked to build.
        if (!read_u64(fspec, i, w) || w > kFormatMaxWidth) return std::nullopt;
        out.width = w;
    }
    if (i < fspec.size() && (fspec[i] == ',' || fspec[i] == '_')) out.grouping = fspec[i++];
    if (i < fspec.size() && fspec[i] == '.') {
        ++i;
        if (i >= fspec.size() || !is_digit(static_cast<unsigned char>(fspec[i]))) return std::nullopt;
        uint64_t p = 0;
        // Only 64-bit overflow is rejected here; the float formatters clamp large precisions
        // themselves.
        if (!read_u64(fspec, i, p)) return std::nullopt;
        out.precision = p;
    }
    std::string_view rest = fspec.substr(i);
    // Any single character passes as a type, even a non-ASCII one; whether it means anything is
    // left to the formatters.
    if (count_code_points(rest) > 1) return std::nullopt;
    out.type = std::string(rest);
    // An explicit alignment wins over the zero flag. Without one, zeros go between sign and
    // digits, so -42 under "06" becomes -00042.
    if (out.zero && out.align == 0) {
        out.fill = U'0';
        out.align = '=';
    }
    return out;
}

// ---------------------------------------------------------------- padding and grouping

std::string pad_formatted(const FormatSpec& fspec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align) {
    size_t len = count_code_points(sign) + count_code_points(prefix) + count_code_points(body);
    std::string out;
    // Text that already fills the width is returned whole, never cut.
    if (len >= fspec.width) {
        out.reserve(sign.size() + prefix.size() + body.size());
        out.append(sign).append(prefix).append(body);
        return out;
    }
    size_t n = static_cast<size_t>(fspec.width) - len;
    std::string fill;
    utf8_append(fill, fspec.fill);
    auto fills = [&](size_t k) {
        for (size_t i = 0; i < k; ++i) out += fill;
    };
    out.reserve(sign.size() + prefix.size() + body.size() + n * fill.size());
    switch (fspec.align ? fspec.align : default_align) {
        case '<': out.append(sign).append(prefix).append(body); fills(n); break;
        // Fill goes after the prefix, so 255 under "#06x" becomes 0x00ff.
        case '=': out.append(sign).append(prefix); fills(n); out.append(body); break;
        // An odd fill puts the extra character on the right: three fills become one before and two
        // after.
        case '^': fills(n / 2); out.append(sign).append(prefix).append(body); fills(n - n / 2); break;
        default: fills(n); out.append(sign).append(prefix).append(body); break;
    }
    return out;
}

std::string group_thousands(std::string_view text) {
    size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Only the first run of digits is grouped, so decimals and exponents stay as they are:
    // -1234567.891 becomes -1,234,567.891. Text with no leading digits passes through unchanged.
    size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    std::string out(text.substr(0, start));
    out += group_digits(text.substr(start, end - start), ',', 3);
    out.append(text.substr(end));
    return out;
}

// ---------------------------------------------------------------- formatters

std::string format_fixed(double x, uint64_t decimals, bool grouping) {
    if (!std::isfinite(x)) return format_sig(x, 6);
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    // Rounds the stored binary value, not the decimal one typed: 2.675 is held slightly below
    // that, so two decimals give 2.67.
    std::string out = printf_double("%.*f", static_cast<int>(decimals), x);
    return grouping ? group_thousands(out) : out;
}

FormatAnswer format_int(bool negative, const mpz_class& magnitude, std::string_view fspec) {
    return format_int_impl(negative, magnitude, fspec);
}

FormatAnswer format_int(bool negative, uint64_t magnitude, std::string_view fspec) {
    return format_int_impl(negative, magnitude, fspec);
}

FormatAnswer format_int(int64_t value, std::string_view fspec) {
    // Negates in unsigned arithmetic, because -value would overflow for the smallest int64_t; this
    // way its magnitude comes out as 2^63.
    uint64_t mag = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    return format_int_impl(value < 0, mag, fspec);
}

std::string format_float(double x, std::string_view spec_text) {
    if (spec_text.empty()) return float_repr(x);
    auto fspec = parse_format_spec(spec_text);
    // Without width, alignment or a blank sign there is nothing to pad, so the original text goes
    // straight to float_core. So does a spec the parser rejected.
    if (!fspec || !(fspec->width > 0 || fspec->align != 0 || fspec->sign == ' ')) return float_core(x, spec_text);

    // Rebuilds a spec without width, fill, alignment and blank sign, which are dealt with below
    // once the number has its text.
    std::string core;
    if (fspec->sign == '+') core += '+';
    if (fspec->grouping) core += fspec->grouping;
    if (fspec->precision) {
        core += '.';
        core += std::to_string(*fspec->precision);
    }
    core += fspec->type;
    // A spec such as ">10" leaves the core empty; float_repr then gives the same digits as an
    // empty spec, where float_core would round to 12 significant digits.
    std::string result = core.empty() ? float_repr(x) : float_core(x, core);
    std::string_view body = result, sign;
    // The sign is split off so that fill can go behind it: -3.5 under "07.2f" gives sign "-" and
    // body "3.50", padded to -003.50.
    if (!result.empty() && (result[0] == '-' || result[0] == '+')) {
        sign = body.substr(0, 1);
        body.remove_prefix(1);
    } else if (fspec->sign == ' ') {
        sign = " ";
    }
    return pad_formatted(*fspec, sign, "", body, '>');
}

// Rounds from the exact fraction rather than through a double. nullopt means the spec is outside
// this narrow form, and builtin_format then uses format_float.
std::optional<std::string> format_number(const mpq_class& x, std::string_view fspec) {
    // Only ".Nf" / ".+Nf" with one or two digits.
    if (fspec.size() < 3 || fspec[0] != '.' || fspec.back() != 'f') return std::nullopt;
    std::string_view digits = fspec.substr(1, fspec.size() - 2);
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    unsigned n = 0;
    for (char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');

    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, n);
    mpq_class scaled = x * mpq_class(scale);
    mpz_class q;
    // Floor division leaves a remainder from 0 up to 1 for either sign, so one rounding test
    // serves both. Under ".2f", 1/8 scales to 12.5, floors to the even 12 and stays; -1/8 floors
    // to -13, which is odd, and moves to -12.
    mpz_fdiv_q(q.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    mpq_class rem = scaled - mpq_class(q);
    int c = cmp(rem, mpq_class(1, 2));
    if (c > 0 || (c == 0 && mpz_odd_p(q.get_mpz_t()))) q += 1;

    // A negative number that rounds to zero keeps its minus, so -1/1000 with two decimals gives
    // -0.00.
    bool minus = sgn(q) < 0 || (sgn(q) == 0 && sgn(x) < 0);
    std::string body = mpz_class(abs(q)).get_str(10);
    // Ensures at least one digit before the point: with two decimals, 5 becomes 005 and then 0.05.
    if (body.size() < n + 1) body.insert(0, n + 1 - body.size(), '0');
    if (n > 0) body.insert(body.size() - n, 1, '.');
    if (minus) body.insert(body.begin(), '-');
    return body;
}

// ---------------------------------------------------------------- format()

PyResult<std::string> builtin_format(const PyValue& v, std::string_view fspec) {
    auto unsupported = [&] { return PyError::unsupported("format spec " + std::string(fspec) + " for this value"); };
    // The fallback is passed as a callable so that the float conversion runs only when the integer
    // formatter does not apply.
    auto from_answer = [&](FormatAnswer a, auto&& fallback) -> PyResult<std::string> {
        switch (a.status) {
            case FormatAnswer::Status::Text: return std::move(a.text);
            case FormatAnswer::Status::Error: return PyError::value(std::move(a.text));
            default: return fallback();
        }
    };
    switch (v.kind()) {
        case Kind::Bool:
            if (fspec.empty()) return std::string(v.as_bool() ? "True" : "False");
            // With any non-empty spec a bool is formatted as the number 1 or 0, so True under "d"
            // gives 1.
            return from_answer(format_int(false, uint64_t{v.as_bool() ? 1u : 0u}, fspec),
                               [&] { return format_float(v.as_bool() ? 1.0 : 0.0, fspec); });
        case Kind::Int:
            return from_answer(format_int(v.as_int(), fspec),
                               [&] { return format_float(static_cast<double>(v.as_int()), fspec); });
        case Kind::BigInt: {
            const mpz_class& n = v.bigint();
            // Plain decimal forms bypass format_int, so an error from int_to_decimal reaches the
            // caller with its own kind.
            if (fspec.empty() || fspec == "d") return int_to_decimal(n);
            if (fspec == "," || fspec == ",d") {
                QN_TRY(std::string text, int_to_decimal(n));
                return group_thousands(text);
            }
            mpz_class mag = abs(n);
            return from_answer(format_int(sgn(n) < 0, mag, fspec), [&]() -> PyResult<std::string> {
                double d = bigint_to_double(n);
                // An integer too large for a double becomes infinite in the conversion and is
                // reported as Overflow instead of being printed as infinity.
                if (std::isinf(d)) return PyError::overflow();
                return format_float(d, fspec);
            });
        }
        case Kind::Float:
            return format_float(v.as_float(), fspec);
        case Kind::Complex: {
            if (fspec.empty()) return value_to_string(v);
            std::string re = format_float(v.real(), fspec), im = format_float(v.imag(), fspec);
            if (im.empty() || im[0] != '-') im.insert(im.begin(), '+');
            return re + im + "j";
        }
        case Kind::Fraction: {
            if (fspec.empty()) return value_to_string(v);
            // The exact route comes first; only specs it declines go through a double, which may
            // round the fraction.
            if (auto s = format_number(v.fraction(), fspec)) return std::move(*s);
            return format_float(rational_to_double(v.fraction()), fspec);
        }
        case Kind::Str:
            if (fspec.empty()) return v.str();
            return unsupported();
        default:
            if (fspec.empty()) return value_to_string(v);
            return unsupported();
    }
}

// ---------------------------------------------------------------- "%"

PyResult<double> float_mod(double a, double b) {
    if (b == 0.0) return PyError::zero_division();
    double r = std::fmod(a, b);
    // fmod gives a zero the sign of a, while the result here follows b: 4.0 mod -2.0 is -0.0.
    if (r == 0.0) return std::copysign(0.0, b);
    // fmod follows the sign of the dividend, so a mismatch is shifted by one divisor: for -7.5 mod
    // 2.0 the remainder -1.5 becomes 0.5.
    if ((r < 0) != (b < 0)) r += b;
    return r;
}

// Tries the operand pairs from most exact to least: 64-bit integers, big integers, fractions, then
// doubles. The order matters, since a later step could lose digits that an earlier one keeps.
PyResult<PyValue> value_mod(const PyValue& a, const PyValue& b) {
    auto small_int = [](const PyValue& v, int64_t& out) {
        if (v.is(Kind::Int)) return out = v.as_int(), true;
        if (v.is(Kind::Bool)) return out = v.as_bool() ? 1 : 0, true;
        return false;
    };
    int64_t x, y;
    if (small_int(a, x) && small_int(b, y)) {
        if (y == 0) return PyError::zero_division();
        // The smallest int64_t % -1 is undefined in C++ because the quotient overflows, and the
        // remainder for -1 is 0 whatever x is.
        if (y == -1) return PyValue::integer(0);
        int64_t r = x % y;
        // Moves the remainder to the divisor's sign, as -7 % 3 goes from -1 to 2. The two terms
        // have opposite signs, so the sum cannot overflow.
        if (r != 0 && ((r < 0) != (y < 0))) r += y;
        return PyValue::integer(r);
    }
    if (auto ops = bigint_operands(a, b)) {
        if (sgn(ops->second) == 0) return PyError::zero_division();
        mpz_class r;
        // Floor division already gives the remainder the divisor's sign, so no correction follows
        // as in the 64-bit case.
        mpz_fdiv_r(r.get_mpz_t(), ops->first.get_mpz_t(), ops->second.get_mpz_t());
        return int_from_bigint(std::move(r));
    }
    if (auto ops = fraction_operands(a, b)) {
        if (sgn(ops->second) == 0) return PyError::zero_division();
        mpq_class ratio = ops->first / ops->second;
        mpz_class fl;
        mpz_fdiv_q(fl.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
        // Computes a - b * floor(a / b): for 7/2 and 2/3 the ratio 21/4 floors to 5, leaving 7/2 -
        // 10/3 = 1/6.
        mpq_class r = ops->first - ops->second * mpq_class(fl);
        r.canonicalize();
        return fraction_value(std::move(r));
    }
    if (a.is(Kind::Fraction) || b.is(Kind::Fraction)) {
        // A Fraction with a float: both as floats (an out-of-range Fraction is an Overflow).
        const PyValue& other = a.is(Kind::Fraction) ? b : a;
        // Float is the only partner accepted here, so a Fraction with an Mpf is refused although
        // Mpf takes part in the general case below.
        if (!other.is(Kind::Float)) return unsupported_operand("%");
        QN_TRY(double fa, value_to_float(a));
        QN_TRY(double fb, value_to_float(b));
        QN_TRY(double r, float_mod(fa, fb));
        return PyValue::floating(r);
    }
    auto real_kind = [](const PyValue& v) {
        switch (v.kind()) {
            case Kind::Bool: case Kind::Int: case Kind::BigInt: case Kind::Float: case Kind::Mpf: return true;
            default: return false;
        }
    };
    if (real_kind(a) && real_kind(b)) {
        // Each QN_TRY names its temporary after the source line, so two of them must not share a
        // line. A failed conversion returns its own error unchanged.
        QN_TRY(double fa, value_to_float(a));
        QN_TRY(double fb, value_to_float(b));
        QN_TRY(double r, float_mod(fa, fb));
        return PyValue::floating(r);
    }
    return unsupported_operand("%");
}

}  // namespace qn
