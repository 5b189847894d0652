// The two conversions at the boundary between the engine and the procedures:
// a checked input into the value a procedure receives, and any value into the
// JSON of an output. Both are total.
#pragma once

#include "json.h"
#include "model.h"
#include "py/value.h"

namespace qn {

// Number -> float, Integer -> int, Text -> str, Boolean -> bool, Vector -> list
// of floats, Matrix -> list of lists of floats, Edges -> list of (from, to) or
// (from, to, weight) tuples. The value owns fresh objects.
PyValue inputs_to_values(const CoercedInput& input);

// None -> null, bool, int and big int as numbers (a big int past the text limit
// -> null), floats in the engine's number form (-0.0 as 0.0; NaN and infinities
// -> null), complex -> {"re", "im"}, Fraction and mpf through the nearest double,
// str -> string, list, tuple and set -> array, dict -> object keyed by str() of
// each key (a repeated key text keeps its first place and takes the later
// value), functions, patterns and matches -> null, Expr -> a number when it
// evaluates with no free symbols, else its display text; Poly -> its text (an
// Expr or Poly whose text memory cannot hold -> null).
Json value_to_json(const PyValue& v);

}  // namespace qn
