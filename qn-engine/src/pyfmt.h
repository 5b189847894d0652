// Python's format() builtin with the format specification mini-language for
// the runtime's numbers, and the numeric "%" operator.
//
// The formatters are lenient towards numbers: a format spec an integer cannot use
// hands the value to the float formatter, and the float formatter never fails
// (an unknown presentation falls back to the repr text). Strings and
// containers accept only the empty format spec. Neither format() nor "%" ticks the
// work budget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "py/value.h"

namespace qn {

// Largest width a format spec may ask for, in characters.
inline constexpr uint64_t kFormatMaxWidth = 1048576;

struct FormatSpec {
    std::optional<uint64_t> precision;  // digits after "."; absent without "."
    std::string type;                   // the presentation type: empty or one code point (UTF-8)
    uint64_t width = 0;                 // 0 when absent
    char32_t fill = U' ';
    char sign = '-';                    // '-', '+' or ' '
    char align = 0;                     // '<', '=', '>', '^' or 0 for none
    char grouping = 0;                  // ',' or '_' or 0 for none
    bool alternate = false;             // "#"
    bool zero = false;                  // "0" (already folded into fill and align)
};

// Reads [[fill]align][sign][z][#][0][width][grouping][.precision][type].
// With the zero flag and no explicit alignment, fill becomes '0' and align '='.
std::optional<FormatSpec> parse_format_spec(std::string_view fspec);

// The three-way answer of the integer and Fraction formatters.
struct FormatAnswer {
    enum class Status : uint8_t { Text, Error, NotApplicable };
    Status status = Status::NotApplicable;
    std::string text;  // the formatted text, or the Value error's message

    static FormatAnswer ok(std::string t) { return {Status::Text, std::move(t)}; }
    static FormatAnswer error(std::string m) { return {Status::Error, std::move(m)}; }
    static FormatAnswer not_applicable() { return {}; }
};

// An integer given as sign and magnitude. Errors are Value errors for the caller.
FormatAnswer format_int(bool negative, const mpz_class& magnitude, std::string_view fspec);
FormatAnswer format_int(bool negative, uint64_t magnitude, std::string_view fspec);
FormatAnswer format_int(int64_t value, std::string_view fspec);

// A double under any format spec; always answers text.
std::string format_float(double x, std::string_view fspec);

// A Fraction under ".Nf" (N of one or two digits, optionally "+N"): exact rounding, ties to even.
// Not applicable (nullopt) for every other format spec.
std::optional<std::string> format_number(const mpq_class& x, std::string_view fspec);

// Fixed-point text with exactly `decimals` digits after the point, correctly rounded from the
// double's exact value; "nan", "inf", "-inf" for non-finite x.
std::string format_fixed(double x, uint64_t decimals, bool grouping);

// Commas between thousands of the integer part after an optional leading "-".
std::string group_thousands(std::string_view text);

// Pads sign + prefix + body to the format spec's width with its fill and alignment (or `default_align`).
std::string pad_formatted(const FormatSpec& fspec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align);

// format(value, format spec). The caller wraps the text into a str value.
PyResult<std::string> builtin_format(const PyValue& value, std::string_view fspec);

// a % b on numbers: floor remainder with the sign of the divisor.
PyResult<PyValue> value_mod(const PyValue& a, const PyValue& b);
// The float remainder of "%"; ZeroDivision for a zero divisor.
PyResult<double> float_mod(double a, double b);

}  // namespace qn
