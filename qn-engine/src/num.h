// Significant-digit number text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// x with n significant digits in the layout of C's %.{n}g: correctly rounded
// from the exact binary value (ties to even), plain notation for decimal
// exponents -4 <= E < n, exponent notation ("1.23457e+06", "1e-05") otherwise,
// no trailing zeros and no trailing point. n = 0 counts as 1; n must not exceed 65536.
// "nan", "inf", "-inf", "0" and "-0" for the special values.
std::string format_sig(double x, uint32_t n);

// The standard decimal reader for doubles: an optional sign, then digits with an
// optional point (at least one digit on either side) and an optional exponent,
// or "inf", "infinity", "nan" in any letter case; nothing else, no white space.
// Correctly rounded; an overflow gives an infinity and an underflow a zero.
std::optional<double> parse_decimal_text(std::string_view text);

// The text with the digit groups of its numbers joined: "1,000" and "10 000" become
// "1000" and "10000". A group is a run of 1 to 3 digits (not after a digit, a point
// or a letter) followed by groups of exactly three digits, each after the same one
// separator: a comma, a blank, a no-break space or a thin space. Anything else is
// left as it is ("1,00", "12,3456", "1, 000").
std::string without_digit_groups(std::string_view text);
// The end of the run of digits that begins at text[i], its digit groups included
// ("1,000 m" from 0 gives 5; "1234,567" gives 4).
size_t grouped_digits_end(std::string_view text, size_t i);

// The message the decimal reader gives for a text it refuses:
// "cannot parse float from empty string" or "invalid float literal".
const char* float_parse_error(std::string_view text);

}  // namespace qn
