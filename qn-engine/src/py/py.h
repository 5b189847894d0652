// The core operations of the value runtime: text of values, numeric
// conversions and the work budget, arithmetic, comparisons, equality,
// iteration snapshots, fractions and powers.
//
// Every operation takes its operands by reference and never changes them
// (except value_iadd on a list target); results are new values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "py/value.h"

namespace qn {

class Json;

// ---------------------------------------------------------------- shared small types

// Three-way ordering. value_compare never answers Unordered; exact_compare and
// mpf_compare do (a NaN, or an operand without an exact value).
enum class Ordering : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// A complex number as its two parts.
struct ComplexParts {
    double re = 0.0;
    double im = 0.0;
};

// ---------------------------------------------------------------- work budget

// Per-thread operation budget. counter only grows; limit is the highest counter
// value still allowed (all ones: unlimited); tripped is set when an operation
// was refused. Callers that budget a run set limit / clear tripped themselves.
struct WorkBudget {
    uint64_t counter = 0;
    uint64_t limit = ~uint64_t{0};
    bool tripped = false;
    // A wall-clock deadline (steady clock, nanoseconds since its epoch; 0: none).
    // While one is set, `limit` is a checkpoint: past it the clock is read, and
    // the run goes on to the next checkpoint (at most `cap`) until the deadline.
    int64_t deadline_ns = 0;
    uint64_t cap = ~uint64_t{0};
};

inline thread_local WorkBudget tls_work_budget;

// This thread's budget (readable and writable).
inline WorkBudget& work_budget() { return tls_work_budget; }

// The "work limit" refusal.
PyError work_limit_error();

// Past a checkpoint of a budget with a deadline: true when the run may go on.
bool work_checkpoint(WorkBudget& b);

// Whether the work counted so far may go on: past the limit (and past the
// deadline, when one is set) it may not, and the budget is marked tripped.
inline bool work_within_limit(WorkBudget& b) {
    if (b.counter <= b.limit) [[likely]] return true;
    if (b.deadline_ns != 0 && work_checkpoint(b)) return true;
    b.tripped = true;
    return false;
}

// Counts one operation; fails with Unsupported "work limit" past the limit (and sets tripped).
inline PyResult<void> work_limit_tick() {
    WorkBudget& b = tls_work_budget;
    ++b.counter;
    if (work_within_limit(b)) [[likely]] return {};
    return work_limit_error();
}

// ---------------------------------------------------------------- memory

// Memory still free for this process: what its address-space limit and the memory limit
// of its control group leave (the smaller); all ones when neither is set. A few system
// calls: memory_allows keeps a reading and calls this only when that is used up.
uint64_t memory_headroom();

// Whether an operation may take `bytes` more memory and still leave a margin for the
// work around it. Big-number work is asked about before GMP starts it: GMP's allocator
// ends the process when memory runs out, so a failure must be foreseen, not caught.
bool memory_allows(uint64_t bytes);

// ---------------------------------------------------------------- numeric conversions

// Nearest double of a value: bool, int, big int, float, Fraction, Expr, mpf.
// Type "a number is required" for other kinds; Overflow for a big int or Fraction out of range.
PyResult<double> value_to_float(const PyValue& v);
// (re, im) of a complex, or (value_to_float, 0.0) of a number; none when that fails.
std::optional<ComplexParts> value_to_complex(const PyValue& v);
// The one way an arbitrary-size integer becomes a value: int when it fits 64 bits, else big int.
PyValue int_from_bigint(mpz_class n);
// Convenience: int_from_bigint without taking over (copies n when it does not fit).
PyValue int_from_bigint_ref(const mpz_class& n);
// A Fraction value holding r (r must already be canonical; mpq_class arithmetic keeps it so).
PyValue fraction_value(mpq_class r);
// Nearest double of an integer, ties to even; infinity when out of range (no error).
double bigint_to_double(const mpz_class& n);
// Nearest double of a rational, ties to even; ±infinity when out of range, ±0 on underflow.
double rational_to_double(const mpq_class& r);
// Magnitude of a complex number without intermediate overflow or underflow (within 1 ulp).
double complex_abs(double re, double im);
// Integer part toward zero of a finite double, as int or big int.
PyValue float_to_int(double x);

// Operand forms: each answers nullopt ("not applicable") when its condition does not hold.
// Either is a big int and the other bool, int or big int: both as integers.
std::optional<std::pair<mpz_class, mpz_class>> bigint_operands(const PyValue& a, const PyValue& b);
// Either is complex and both convert with value_to_complex.
std::optional<std::pair<ComplexParts, ComplexParts>> complex_operands(const PyValue& a, const PyValue& b);
// Either is a Fraction and the other bool, int, big int or Fraction: both as rationals.
std::optional<std::pair<mpq_class, mpq_class>> fraction_operands(const PyValue& a, const PyValue& b);
// One is a Fraction and the other a float: both as doubles (nullopt when a conversion fails).
std::optional<std::pair<double, double>> fraction_float_operands(const PyValue& a, const PyValue& b);

// Integer value of bool, int or big int (nullopt for any other kind).
std::optional<mpz_class> value_to_mpz(const PyValue& v);
// Exact rational of bool, int, big int, Fraction or finite float (nullopt otherwise).
std::optional<mpq_class> value_exact_rational(const PyValue& v);

// ---------------------------------------------------------------- text of values

// repr() of any value; never fails.
std::string value_repr(const PyValue& v);
// str() of any value; never fails.
std::string value_to_string(const PyValue& v);
// Shortest round-trip text of a double, Python style ("0.1", "1e+16", "nan", "-0.0").
std::string float_repr(double x);
// float_repr without a final ".0" ("1", "-0", "1.5"); "nan", "inf", "-inf".
std::string complex_part_repr(double x);
// repr() of a complex (re, im): "1j", "(1.5-2j)", "(-0+1j)".
std::string complex_repr(double re, double im);
// Quoted, escaped text the way repr() writes a str.
std::string str_repr(std::string_view utf8);
// Decimal text of an integer; Value error past 4300 digits.
PyResult<std::string> int_to_decimal(const mpz_class& n);
// The repr text of each element of a list, tuple or set (other kinds give nothing).
std::vector<std::string> repr_list(const PyValue& v);
// The error message of the integer text limit.
PyError int_text_limit_error();
// A JSON value written in the style of repr() (numbers by their text: integers exactly, others
// through float_repr; a number that does not read as a finite double as it is written).
std::string json_display(const Json& j);

// ---------------------------------------------------------------- arithmetic

PyResult<PyValue> value_add(const PyValue& a, const PyValue& b);      // a + b (ticks the budget)
PyResult<PyValue> value_sub(const PyValue& a, const PyValue& b);      // a - b (ticks); list/set difference
PyResult<PyValue> value_mul(const PyValue& a, const PyValue& b);      // a * b (ticks); str/list repetition
PyResult<PyValue> value_truediv(const PyValue& a, const PyValue& b);  // a / b (ticks); never an integer
PyResult<PyValue> value_neg(const PyValue& a);                        // -a (no tick)
// target += x: a list target extended in place by a list or tuple (returns the target), else value_add.
PyResult<PyValue> value_iadd(const PyValue& target, const PyValue& x);
// Type "unsupported operand for {op}".
PyError unsupported_operand(std::string_view op);

// ---------------------------------------------------------------- powers

PyResult<PyValue> value_pow(const PyValue& x, const PyValue& y);  // x ** y (no tick)
// Double to a double power with Python's special cases; a complex value for a negative base
// and a fractional exponent.
PyResult<PyValue> float_pow_checked(double x, double y);
// Complex power; ZeroDivision, Overflow.
PyResult<ComplexParts> complex_pow(ComplexParts base, ComplexParts exponent);
// Integer power without overflow; Unsupported "an integer beyond 64 bits" past the size bound.
PyResult<PyValue> bigint_pow(const mpz_class& base, uint64_t e);
// Rational to an integer power; ZeroDivision, Unsupported "an exact power beyond 100000".
PyResult<mpq_class> exact_power(const mpq_class& r, int64_t e);

// ---------------------------------------------------------------- comparisons

// Three-way ordering (never Unordered). Errors: Type "'<' not supported", Unsupported "nan", ...
PyResult<Ordering> value_compare(const PyValue& a, const PyValue& b);
// Exact ordering of numbers where one is a big int or a Fraction; Unordered for NaN.
PyResult<Ordering> exact_compare(const PyValue& a, const PyValue& b);
PyResult<bool> value_lt(const PyValue& a, const PyValue& b);  // a < b (ticks); a > b is value_lt(b, a)
PyResult<bool> value_le(const PyValue& a, const PyValue& b);  // a <= b (ticks); a >= b is value_le(b, a)
// Every element of set a equals some element of set b.
bool set_is_subset(const PyValue& a, const PyValue& b);
// Python ==; never fails (errors count as not equal).
bool value_equal(const PyValue& a, const PyValue& b);
// Python `is`.
bool value_is(const PyValue& a, const PyValue& b);
// The exact rational of a number as a symbolic rational-number Expr (none for NaN, inf, others).
std::optional<PyValue> value_to_rational(const PyValue& v);
// The first of each group of equal values, in input order.
std::vector<PyValue> distinct_values(std::vector<PyValue> values);
// Snapshot of an iterable's elements (str: one str per code point; dict: keys).
// Type "object is not iterable".
PyResult<std::vector<PyValue>> value_iterate(const PyValue& v);

}  // namespace qn
