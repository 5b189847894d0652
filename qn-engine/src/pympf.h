// Arbitrary-precision binary floats (the mpf kind), on MPFR.
//
// Each thread has its own context: a working precision (53 bits at the start)
// and MPFR's exponent range set to a signed 32-bit binary exponent. Operations
// compute at the computing precision (117 bits below 54 bits of working
// precision, else working precision + 64) and hand their result back through
// mpf_result: a float while the working precision is below 54 bits, else an
// mpf rounded to the working precision.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <mpfr.h>

#include "py/hooks.h"
#include "py/py.h"
#include "py/value.h"

namespace qn {

// One MPFR number that owns its storage.
class Mpf {
public:
    explicit Mpf(mpfr_prec_t bits) { mpfr_init2(v_, bits); }
    Mpf(const Mpf& o) {
        mpfr_init2(v_, mpfr_get_prec(o.v_));
        mpfr_set(v_, o.v_, MPFR_RNDN);
    }
    Mpf(Mpf&& o) noexcept {
        mpfr_init2(v_, MPFR_PREC_MIN);
        mpfr_swap(v_, o.v_);
    }
    Mpf& operator=(const Mpf& o) {
        if (this != &o) {
            mpfr_set_prec(v_, mpfr_get_prec(o.v_));
            mpfr_set(v_, o.v_, MPFR_RNDN);
        }
        return *this;
    }
    Mpf& operator=(Mpf&& o) noexcept {
        mpfr_swap(v_, o.v_);
        return *this;
    }
    ~Mpf() { mpfr_clear(v_); }

    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    mpfr_prec_t precision() const { return mpfr_get_prec(v_); }

private:
    mpfr_t v_;
};

struct MpfObj final : PyObject {
    Mpf v;
    explicit MpfObj(Mpf x) : v(std::move(x)) {}
};

// ---------------------------------------------------------------- context

// This thread's working precision in bits (53 until changed).
uint64_t mpf_working_precision();
// Sets this thread's working precision (at least 1 bit).
void mpf_set_working_precision(uint64_t bits);
// 117 while the working precision is below 54 bits, else working precision + 64.
uint64_t mpf_computing_precision();

// ---------------------------------------------------------------- values

// Wraps a number as a new mpf value (no rounding).
PyValue mpf_value(Mpf x);
// The number of an mpf value (v.kind() == Kind::Mpf).
const Mpf& mpf_of(const PyValue& v);
// mpf(x): a number or decimal text as an mpf value at the working precision.
// Type "cannot create mpf from {}" (type name) for other kinds; Value for text that is not a number.
PyResult<PyValue> mpf_new(const PyValue& x);

// bool, int, big int, float, Fraction and mpf as a number of max(working precision, 64) bits;
// none for every other kind.
std::optional<Mpf> mpf_from_value(const PyValue& v);
// The result value of an mpf operation (see the file comment).
PyValue mpf_result(const Mpf& x);
// x cut to `bits` bits, to nearest with ties to even; unchanged when bits is 0 or x is shorter.
Mpf mpf_round(const Mpf& x, uint64_t bits);
// Nearest double: rounded to 53 bits first, then scaled into the double range
// (so a subnormal result is rounded a second time); zero gives +0.0.
double mpf_to_float(const Mpf& x);
// Three-way comparison; Unordered when either is NaN.
Ordering mpf_compare_numbers(const Mpf& a, const Mpf& b);
// Decimal text (optional sign, digits, point, exponent) at `bits` bits, to nearest; none when
// the text is not such a number.
std::optional<Mpf> mpf_parse_decimal(std::string_view text, uint64_t bits);
// abs() of an mpf value, through mpf_result.
PyValue mpf_value_abs(const PyValue& v);

// The hooks that the core runtime calls (mpf_binary_op, mpf_compare, mpf_value_to_float,
// mpf_value_is_zero, mpf_value_neg) are declared in py/hooks.h.

}  // namespace qn
