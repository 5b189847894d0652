// Kind tests shared by the arithmetic, comparison and power operations.
#pragma once

#include "py/value.h"

namespace qn::detail {

// bool or int (the 64-bit integer forms).
inline bool is_small_int(const PyValue& v) { return v.is(Kind::Bool) || v.is(Kind::Int); }
// The 64-bit value of a bool or int.
inline int64_t small_int(const PyValue& v) { return v.is(Kind::Bool) ? int64_t{v.as_bool()} : v.as_int(); }
// bool, int or big int.
inline bool is_integer(const PyValue& v) { return is_small_int(v) || v.is(Kind::BigInt); }
// A "number" of the float rules: bool, int, big int, float or mpf.
inline bool is_real_number(const PyValue& v) { return is_integer(v) || v.is(Kind::Float) || v.is(Kind::Mpf); }
inline bool is_symbolic(const PyValue& v) { return v.is(Kind::Expr) || v.is(Kind::Poly); }

// Largest str (bytes) and list (elements) that repetition builds; beyond them the
// operation fails with Overflow instead of exhausting memory.
inline constexpr uint64_t kMaxRepeatBytes = uint64_t{1} << 30;
inline constexpr uint64_t kMaxRepeatItems = uint64_t{1} << 25;

// Bit-length bound of integer products and powers.
inline constexpr uint64_t kMaxIntBits = uint64_t{1} << 22;

}  // namespace qn::detail
