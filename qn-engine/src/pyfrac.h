// Exact rationals from doubles, for the Fraction kind and the readers of
// typed numbers. A Fraction value itself is made with fraction_value (py.h).
#pragma once

#include <optional>
#include <string_view>

#include <gmpxx.h>

#include "py/value.h"

namespace qn {

// Exact binary value of a double. Value "cannot convert NaN to integer ratio"; Overflow for infinities.
PyResult<mpq_class> fraction_from_float(double x);
// The rational of the shortest decimal text of x (float_repr); none for NaN and infinities.
std::optional<mpq_class> fraction_from_text(double x);
// Reads a decimal or "p/q" text into a rational; none when it breaks the rules or the
// decimal exponent lies outside -100000 .. 100000.
std::optional<mpq_class> rational_from_decimal_text(std::string_view text);

}  // namespace qn
