/*
 * Turns calls into the value runtime, which report failure in their result, into ordinary C++
 * expressions that throw. An operator or helper unwraps its Py operands, makes the matching
 * runtime call and passes the result to take or take_bool, which yields the value or throws Fail
 * with the runtime's error. A long formula therefore stops at its first failing step, and nothing
 * between the steps has to test for errors. The exceptions are truth tests, equality and str,
 * whose runtime calls return plain values.
 */
#include "procedures/pyw.h"

#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"
#include "pyfmt.h"
#include "pymath.h"

namespace skyvane {

void raise(qn::PyError error) { throw Fail{std::move(error)}; }

void raise_value(std::string message) { throw Fail{qn::PyError::value(std::move(message))}; }

// Takes the result by value so that either the error or the value can be moved out. A caller that
// passes a named result must not read it afterwards.
Py take(qn::PyResult<qn::PyValue> r) {
    if (!r) raise(std::move(r).error());
    return Py(std::move(*r));
}

// For runtime calls that succeed without a value: only the error matters.
void take(qn::PyResult<void> r) {
    if (!r) raise(std::move(r).error());
}

namespace {
// Unwraps to a plain C++ bool, so comparisons can stand directly in conditions while a failed
// comparison still throws.
bool take_bool(qn::PyResult<bool> r) {
    if (!r) raise(std::move(r).error());
    return *r;
}
}  // namespace

Py::Py(const char* text) : v_(qn::str_value(text)) {}
Py::Py(std::string_view text) : v_(qn::str_value(text)) {}

Py::operator bool() const { return qn::value_truthy(v_); }

Py Py::operator[](const Py& index) const { return take(qn::value_getitem(v_, index.v_)); }

Py Py::operator()(const Py& arg) const { return take(qn::value_call(v_, arg.v_)); }

Py Py::items() const { return take(qn::call_method(v_, "items", {})); }

Py Py::get(const Py& key, const Py& fallback) const {
    const qn::PyValue args[] = {key.v_, fallback.v_};
    return take(qn::call_method(v_, "get", args));
}

// Const because the handle itself stays the same; the change happens in the list it refers to. The
// method's return value is dropped, but its error still throws.
void Py::append(const Py& item) const {
    const qn::PyValue args[] = {item.v_};
    take(qn::call_method(v_, "append", args));
}

// Uses the runtime's in-place addition, unlike the three operators below, which compute a new
// value and rebind this handle. The difference matters for lists: in Python, += extends the
// existing list, while + builds another. If the call fails, take throws before the assignment.
Py& Py::operator+=(const Py& x) {
    *this = take(qn::value_iadd(v_, x.v_));
    return *this;
}
Py& Py::operator-=(const Py& x) {
    *this = take(qn::value_sub(v_, x.v_));
    return *this;
}
Py& Py::operator*=(const Py& x) {
    *this = take(qn::value_mul(v_, x.v_));
    return *this;
}
Py& Py::operator/=(const Py& x) {
    *this = take(qn::value_truediv(v_, x.v_));
    return *this;
}

Py operator+(const Py& a, const Py& b) { return take(qn::value_add(a.value(), b.value())); }
Py operator-(const Py& a, const Py& b) { return take(qn::value_sub(a.value(), b.value())); }
Py operator*(const Py& a, const Py& b) { return take(qn::value_mul(a.value(), b.value())); }
Py operator/(const Py& a, const Py& b) { return take(qn::value_truediv(a.value(), b.value())); }
Py operator%(const Py& a, const Py& b) { return take(qn::value_mod(a.value(), b.value())); }
Py operator-(const Py& a) { return take(qn::value_neg(a.value())); }
Py pow(const Py& a, const Py& b) { return take(qn::value_pow(a.value(), b.value())); }

bool operator<(const Py& a, const Py& b) { return take_bool(qn::value_lt(a.value(), b.value())); }
bool operator<=(const Py& a, const Py& b) { return take_bool(qn::value_le(a.value(), b.value())); }
// Greater-than is less-than with the operands swapped: 3 > 2 asks whether 2 < 3. It is not the
// negation of <=, because with a NaN both comparisons must be false.
bool operator>(const Py& a, const Py& b) { return take_bool(qn::value_lt(b.value(), a.value())); }
bool operator>=(const Py& a, const Py& b) { return take_bool(qn::value_le(b.value(), a.value())); }
bool operator==(const Py& a, const Py& b) { return qn::value_equal(a.value(), b.value()); }

bool is_none(const Py& x) { return x.kind() == qn::Kind::None; }

// Bool counts as a number, as in Python, where True behaves as 1. Code that must refuse booleans
// needs its own test.
bool is_number(const Py& x) {
    switch (x.kind()) {
        case qn::Kind::Bool:
        case qn::Kind::Int:
        case qn::Kind::BigInt:
        case qn::Kind::Float:
            return true;
        default:
            return false;
    }
}

namespace math {
// The function is chosen by its name at run time, so the compiler cannot catch a misspelt string
// here.
Py sqrt(const Py& x) { return take(qn::math_call("sqrt", x.value())); }
Py exp(const Py& x) { return take(qn::math_call("exp", x.value())); }
Py expm1(const Py& x) { return take(qn::math_call("expm1", x.value())); }
Py log(const Py& x) { return take(qn::math_call("log", x.value())); }
Py log1p(const Py& x) { return take(qn::math_call("log1p", x.value())); }
Py sin(const Py& x) { return take(qn::math_call("sin", x.value())); }
Py cos(const Py& x) { return take(qn::math_call("cos", x.value())); }
Py tan(const Py& x) { return take(qn::math_call("tan", x.value())); }
Py asin(const Py& x) { return take(qn::math_call("asin", x.value())); }
Py acos(const Py& x) { return take(qn::math_call("acos", x.value())); }
Py atan(const Py& x) { return take(qn::math_call("atan", x.value())); }
Py sinh(const Py& x) { return take(qn::math_call("sinh", x.value())); }
Py atanh(const Py& x) { return take(qn::math_call("atanh", x.value())); }
Py degrees(const Py& x) { return take(qn::math_call("degrees", x.value())); }
Py radians(const Py& x) { return take(qn::math_call("radians", x.value())); }
// Gives a Py rather than a bool; a condition reads it through the truth test.
Py isfinite(const Py& x) { return take(qn::math_call("isfinite", x.value())); }
// The ordinate comes first, as in the C library; swapping the arguments gives a different angle.
Py atan2(const Py& y, const Py& x) { return take(qn::math_atan2(y.value(), x.value())); }
}  // namespace math

Py abs(const Py& x) { return take(qn::builtin_abs(x.value())); }
Py len(const Py& x) { return take(qn::builtin_len(x.value())); }
Py to_float(const Py& x) { return take(qn::float_from_str(x.value())); }

// Two arguments are compared with each other, even if both are sequences. The flag selects the
// maximum when true and the minimum when false.
Py max(const Py& a, const Py& b) {
    const qn::PyValue args[] = {a.value(), b.value()};
    return take(qn::builtin_min_max(args, true));
}
Py min(const Py& a, const Py& b) {
    const qn::PyValue args[] = {a.value(), b.value()};
    return take(qn::builtin_min_max(args, false));
}
// A single argument is treated as the collection to search, so max of the tuple (2, 5) is 5. The
// length of args is what tells the runtime which form is meant.
Py max(const Py& iterable) {
    const qn::PyValue args[] = {iterable.value()};
    return take(qn::builtin_min_max(args, true));
}
Py min(const Py& iterable) {
    const qn::PyValue args[] = {iterable.value()};
    return take(qn::builtin_min_max(args, false));
}
Py sum(const Py& iterable) { return take(qn::builtin_sum(iterable.value())); }
Py zip(const Py& a, const Py& b) {
    const qn::PyValue args[] = {a.value(), b.value()};
    return take(qn::builtin_zip(args));
}
Py reversed(const Py& iterable) { return take(qn::builtin_reversed(iterable.value())); }
Py enumerate(const Py& iterable) { return take(qn::builtin_enumerate(iterable.value())); }

bool contains(const Py& container, const Py& item) {
    return take_bool(qn::value_contains(container.value(), item.value()));
}

std::string str(const Py& x) { return qn::value_to_string(x.value()); }

std::string format(const Py& x, std::string_view fspec) {
    auto r = qn::builtin_format(x.value(), fspec);
    if (!r) raise(std::move(r).error());
    return std::move(*r);
}

// Collects the items into a vector before the caller's loop starts, so the loop walks that vector
// and not the container. An error during iteration throws before the caller sees any item.
std::vector<Py> iterate(const Py& iterable) {
    auto r = qn::value_iterate(iterable.value());
    if (!r) raise(std::move(r).error());
    std::vector<Py> out;
    out.reserve(r->size());
    for (auto& v : *r) out.emplace_back(std::move(v));
    return out;
}

// The container is const only as a handle; its contents change. Callers rely on this to add
// entries to a result dict after building it, as the glide computation does for the sink rate.
void setitem(const Py& container, const Py& key, const Py& value) {
    take(qn::value_setitem(container.value(), key.value(), value.value()));
}

Py tuple(std::initializer_list<Py> items) {
    std::vector<qn::PyValue> v;
    v.reserve(items.size());
    // Elements of an initializer list are const, so they are copied; the vector overload owns its
    // items and moves them out instead.
    for (const Py& x : items) v.push_back(x.value());
    return Py(qn::tuple_value(std::move(v)));
}

Py tuple(std::vector<Py> items) {
    std::vector<qn::PyValue> v;
    v.reserve(items.size());
    for (Py& x : items) v.push_back(std::move(x).into_value());
    return Py(qn::tuple_value(std::move(v)));
}

Py list(std::initializer_list<Py> items) {
    std::vector<qn::PyValue> v;
    v.reserve(items.size());
    for (const Py& x : items) v.push_back(x.value());
    return Py(qn::list_value(std::move(v)));
}

Py list(std::vector<Py> items) {
    std::vector<qn::PyValue> v;
    v.reserve(items.size());
    for (Py& x : items) v.push_back(std::move(x).into_value());
    return Py(qn::list_value(std::move(v)));
}

// Keys are given as text and become runtime strings; the pairs are handed over in the order
// written.
Py dict(std::initializer_list<std::pair<std::string_view, Py>> entries) {
    std::vector<std::pair<qn::PyValue, qn::PyValue>> pairs;
    pairs.reserve(entries.size());
    for (const auto& [k, v] : entries) pairs.emplace_back(qn::str_value(k), v.value());
    return Py(qn::dict_value(std::move(pairs)));
}

// The count must match exactly: with n = 3, both two and four items raise a Value error. After a
// normal return, indices 0 to n - 1 are valid.
std::vector<Py> unpack_n(const Py& sequence, std::size_t n) {
    std::vector<Py> items = iterate(sequence);
    if (items.size() != n) raise_value("unpack");
    return items;
}

}  // namespace skyvane
