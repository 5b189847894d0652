// A thin value wrapper for writing procedures over the value runtime.
//
// `Py` holds one qn::PyValue. Every operator, comparison and math call on it is
// one runtime operation (so it counts against the thread's work budget and
// fails with the runtime's error kinds). A failing operation throws `Fail`,
// which ends the procedure at once; `guarded` turns it back into the PyResult
// at the edge of a compute or of a function value's body. Nothing is ever
// thrown out of the procedures: every compute wraps its body in `guarded`.
//
// Literals keep their Python type: `2` is an int and `2.0` a float, exactly as
// they would be in the formula. At least one operand of an operator must be a
// `Py` (1 + 2 would be plain C++ arithmetic). `&&`, `||` and `!` are the
// built-in ones on the C++ bools that comparisons return, so they short-circuit
// like Python's `and`, `or` and `not` in a condition.
//
// Evaluation order: C++ does not order the two operands of an overloaded
// binary operator. When both operands of one +, -, *, / (or of one function
// call's arguments) contain runtime operations, bind them to named values in
// the order in which the formula reads:
//     Py t = total_temperature_ratio(M, g);  Py e = g / (g - 1.0);  Py r = pow(t, e);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/value.h"

namespace skyvane {

// A runtime failure travelling up through a procedure. Only `guarded` catches it.
struct Fail {
    qn::PyError error;
};

// Ends the procedure with this error.
[[noreturn]] void raise(qn::PyError error);
// Ends the procedure with the Value error carrying message (a procedure's own check).
[[noreturn]] void raise_value(std::string message);

class Py {
public:
    Py() = default;  // None
    Py(qn::PyValue v) : v_(std::move(v)) {}
    Py(int i) : v_(qn::PyValue::integer(i)) {}
    Py(long i) : v_(qn::PyValue::integer(i)) {}
    Py(long long i) : v_(qn::PyValue::integer(i)) {}
    Py(double d) : v_(qn::PyValue::floating(d)) {}
    Py(const char* text);
    Py(std::string_view text);
    Py(const std::string& text) : Py(std::string_view(text)) {}
    Py(bool) = delete;  // write Py::boolean(b): a bare bool would turn into the int 1

    static Py none() { return Py(); }
    static Py boolean(bool b) { return Py(qn::PyValue::boolean(b)); }

    const qn::PyValue& value() const& { return v_; }
    qn::PyValue into_value() && { return std::move(v_); }
    operator const qn::PyValue&() const& { return v_; }
    qn::Kind kind() const { return v_.kind(); }

    // Python truthiness (`if x:`); never fails.
    explicit operator bool() const;

    // x[i] (list, tuple, str or dict subscript).
    Py operator[](const Py& index) const;
    // f(x): call of a function value with one argument (no budget step).
    Py operator()(const Py& arg) const;
    // Methods used by the procedures.
    Py items() const;                                 // dict.items(): list of (key, value) tuples
    Py get(const Py& key, const Py& fallback) const;  // dict.get(key, fallback)
    void append(const Py& item) const;                // list.append(item), in place

    Py& operator+=(const Py& x);  // value_iadd
    Py& operator-=(const Py& x);
    Py& operator*=(const Py& x);
    Py& operator/=(const Py& x);

private:
    qn::PyValue v_;
};

// Arithmetic: value_add, value_sub, value_mul, value_truediv, value_mod (each one
// budget step). a % b is Python's modulo: the result takes the sign of b.
Py operator+(const Py& a, const Py& b);
Py operator-(const Py& a, const Py& b);
Py operator*(const Py& a, const Py& b);
Py operator/(const Py& a, const Py& b);
Py operator%(const Py& a, const Py& b);
Py operator-(const Py& a);  // value_neg
// a ** b (value_pow; no budget step).
Py pow(const Py& a, const Py& b);

// Comparisons: < and <= are value_lt / value_le (one budget step each); a > b is
// b < a and a >= b is b <= a, as in the runtime. == and != are value_equal
// (never fail, no step).
bool operator<(const Py& a, const Py& b);
bool operator<=(const Py& a, const Py& b);
bool operator>(const Py& a, const Py& b);
bool operator>=(const Py& a, const Py& b);
bool operator==(const Py& a, const Py& b);
// `x is None`.
bool is_none(const Py& x);

// The number test of the procedures' checks: bool, int, big int or float.
bool is_number(const Py& x);

// The math module. Each converts its argument with float() first; a NaN result
// of a non-NaN argument fails with "math domain error", an infinite result of a
// finite argument with Overflow.
namespace math {
Py sqrt(const Py& x);
Py exp(const Py& x);
Py expm1(const Py& x);  // exp(x) - 1 without the cancellation near 0
Py log(const Py& x);
Py log1p(const Py& x);  // log(1 + x) without the cancellation near 0
Py sin(const Py& x);
Py cos(const Py& x);
Py tan(const Py& x);
Py asin(const Py& x);
Py acos(const Py& x);
Py atan(const Py& x);
Py sinh(const Py& x);
Py atanh(const Py& x);
Py degrees(const Py& x);
Py radians(const Py& x);
Py isfinite(const Py& x);  // a bool value
Py atan2(const Py& y, const Py& x);
}  // namespace math

// Builtins.
Py abs(const Py& x);
Py len(const Py& x);
Py to_float(const Py& x);                      // float(x)
Py max(const Py& a, const Py& b);             // max(a, b): keeps a unless a < b
Py min(const Py& a, const Py& b);             // min(a, b): keeps a unless b < a
Py max(const Py& iterable);                   // max(xs)
Py min(const Py& iterable);                   // min(xs)
Py sum(const Py& iterable);                   // sum(xs), starting from the int 0
Py zip(const Py& a, const Py& b);             // list of 2-tuples
Py reversed(const Py& iterable);              // a new list
Py enumerate(const Py& iterable);             // list of (index, element) tuples
bool contains(const Py& container, const Py& item);  // `item in container`
std::string str(const Py& x);                 // str(x)
std::string format(const Py& x, std::string_view fspec);  // format(x, format spec)
// The elements of an iterable (list, tuple, str, dict keys), for a C++ range-for.
std::vector<Py> iterate(const Py& iterable);
// d[key] = value on a dict or a list.
void setitem(const Py& container, const Py& key, const Py& value);

// Containers.
Py tuple(std::initializer_list<Py> items);
Py tuple(std::vector<Py> items);
Py list(std::initializer_list<Py> items);
Py list(std::vector<Py> items);
// A dict with str keys in the order given: dict({{"M2", M2}, {"p2_p1", p21}}).
Py dict(std::initializer_list<std::pair<std::string_view, Py>> entries);

// Takes a returned tuple apart: exactly N elements, else the Value error "unpack".
std::vector<Py> unpack_n(const Py& sequence, std::size_t n);
template <std::size_t N>
std::array<Py, N> unpack(const Py& sequence) {
    std::vector<Py> items = unpack_n(sequence, N);
    std::array<Py, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = std::move(items[i]);
    return out;
}

// Takes the payload of a runtime result, or throws its error.
Py take(qn::PyResult<qn::PyValue> r);
void take(qn::PyResult<void> r);

// Runs a procedure body (a callable returning Py) and returns its value, or the
// first error it met. This is the only place a `Fail` is caught.
template <class Body>
qn::PyResult<qn::PyValue> guarded(Body&& body) {
    try {
        return std::forward<Body>(body)().into_value();
    } catch (Fail& f) {
        return std::move(f.error);
    }
}

// ---------------------------------------------------------------- function values

// A function value whose body is C++ code over Py. The body is called with the
// first argument (None when there is none) and may capture Py copies; a failure
// inside the body becomes the call's error, never an exception in the caller's
// runtime code.
template <class Body>
class Closure final : public qn::PyCallable {
public:
    explicit Closure(Body body) : body_(std::move(body)) {}
    qn::PyResult<qn::PyValue> call(std::span<const qn::PyValue> args) override {
        Py x = args.empty() ? Py() : Py(args[0]);
        return guarded([&]() -> Py { return body_(x); });
    }

private:
    Body body_;
};

// Wraps a body `Py(const Py& x)` as a function value:
//     Py f = function([g, A](const Py& M) { return area_ratio(M, g) - A; });
template <class Body>
Py function(Body body) {
    return Py(qn::function_value(new Closure<Body>(std::move(body))));
}

}  // namespace skyvane
