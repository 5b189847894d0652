// The one value type of the runtime: PyValue, its shared objects, PyError and PyResult.
//
// Values belong to the thread that made them and never cross threads: reference
// counts and borrow cells are plain integers, not atomics. Whatever leaves a
// computation for another thread leaves it as text or JSON.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <gmpxx.h>

namespace qn {

// ---------------------------------------------------------------- errors

enum class ErrorKind : uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
    ErrorKind kind = ErrorKind::Value;
    std::string message;  // empty for ZeroDivision, Overflow and Index

    static PyError value(std::string m) { return {ErrorKind::Value, std::move(m)}; }
    static PyError zero_division() { return {ErrorKind::ZeroDivision, {}}; }
    static PyError overflow() { return {ErrorKind::Overflow, {}}; }
    static PyError type(std::string m) { return {ErrorKind::Type, std::move(m)}; }
    static PyError key(std::string repr) { return {ErrorKind::Key, std::move(repr)}; }
    static PyError index() { return {ErrorKind::Index, {}}; }
    static PyError unsupported(std::string m) { return {ErrorKind::Unsupported, std::move(m)}; }
    static PyError other(std::string m) { return {ErrorKind::Other, std::move(m)}; }

    bool has_message() const {
        return kind != ErrorKind::ZeroDivision && kind != ErrorKind::Overflow && kind != ErrorKind::Index;
    }
    // "Value(\"...\")" or the bare kind name; see error_debug_text in value.cpp.
    std::string debug_text() const;
    bool operator==(const PyError&) const = default;
};

const char* error_kind_name(ErrorKind k);

// ---------------------------------------------------------------- results

// Success with a payload, or a PyError. Operations never throw; callers pass
// the first error on unchanged.
template <class T>
class [[nodiscard]] PyResult {
public:
    PyResult(T v) : v_(std::in_place_index<0>, std::move(v)) {}
    PyResult(PyError e) : v_(std::in_place_index<1>, std::move(e)) {}
    template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, PyError> &&
                                                !std::is_same_v<std::decay_t<U>, T>>>
    PyResult(U&& u) : v_(std::in_place_index<0>, T(std::forward<U>(u))) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& operator*() & { return std::get<0>(v_); }
    const T& operator*() const& { return std::get<0>(v_); }
    T&& operator*() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const PyError& error() const& { return std::get<1>(v_); }
    PyError&& error() && { return std::get<1>(std::move(v_)); }

private:
    std::variant<T, PyError> v_;
};

template <>
class [[nodiscard]] PyResult<void> {
public:
    PyResult() = default;
    PyResult(PyError e) : err_(std::move(e)), failed_(true) {}
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const PyError& error() const& { return err_; }
    PyError&& error() && { return std::move(err_); }

private:
    PyError err_;
    bool failed_ = false;
};

#define QN_CAT2(a, b) a##b
#define QN_CAT(a, b) QN_CAT2(a, b)
// QN_TRY(auto x, expr);  binds the payload or returns the error from the enclosing function.
#define QN_TRY(lhs, expr)                                                               \
    auto QN_CAT(qn_try_, __LINE__) = (expr);                                            \
    if (!QN_CAT(qn_try_, __LINE__)) return std::move(QN_CAT(qn_try_, __LINE__)).error(); \
    lhs = std::move(*QN_CAT(qn_try_, __LINE__))
// QN_CHECK(expr);  for PyResult<void> (or any result whose payload is dropped).
#define QN_CHECK(expr)                                                                  \
    do {                                                                                \
        auto qn_chk_ = (expr);                                                          \
        if (!qn_chk_) return std::move(qn_chk_).error();                                \
    } while (0)

// ---------------------------------------------------------------- kinds

// Tag order matters: dispatch relies on it, and Str..Set (7..11) are tested as a range.
enum class Kind : uint8_t {
    None = 0, Bool = 1, Int = 2, BigInt = 3, Float = 4, Complex = 5, Fraction = 6,
    Str = 7, List = 8, Tuple = 9, Dict = 10, Set = 11,
    Function = 12, Pattern = 13, Match = 14, Expr = 15, Poly = 16, Mpf = 17,
};

const char* kind_type_name(Kind k);  // "NoneType", "bool", "int" (also for big int), ...

// ---------------------------------------------------------------- shared objects

// Heap record of a shared kind. Plain (non-atomic) reference count: see the file comment.
struct PyObject {
    uint64_t refcount = 1;
    virtual ~PyObject() = default;
};

class PyValue;

// Reentrancy guard of a mutable container: 0 free, n > 0 readers, -1 one writer.
struct BorrowCell {
    int64_t state = 0;
    bool try_read() { if (state < 0) return false; ++state; return true; }
    void end_read() { --state; }
    bool try_write() { if (state != 0) return false; state = -1; return true; }
    void end_write() { state = 0; }
};

struct BigIntObj final : PyObject { mpz_class v; explicit BigIntObj(mpz_class x) : v(std::move(x)) {} };
struct FractionObj final : PyObject { mpq_class v; explicit FractionObj(mpq_class x) : v(std::move(x)) {} };
struct StrObj final : PyObject { std::string text; explicit StrObj(std::string t) : text(std::move(t)) {} };
// The containers hold PyValues, so they are defined after PyValue below.
struct ListObj;
struct TupleObj;
struct DictObj;
struct SetObj;

// A function value. The runtime calls it only through value_call, with one argument.
struct PyCallable : PyObject {
    virtual PyResult<PyValue> call(std::span<const PyValue> args) = 0;
};

// Defined by their own modules (pyre, sym, pympf); value.h only holds pointers.
struct PatternObj;
struct MatchObj;
struct ExprObj;
struct PolyObj;
struct MpfObj;

// ---------------------------------------------------------------- PyValue

// Tagged union: None, bool, int, float and complex inline (no allocation);
// every other kind refers to a shared, reference-counted PyObject.
class PyValue {
public:
    PyValue() noexcept : kind_(Kind::None) { u_.obj = nullptr; }
    ~PyValue() { release(); }
    PyValue(const PyValue& o) noexcept : kind_(o.kind_), u_(o.u_) { retain(); }
    PyValue(PyValue&& o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = Kind::None; o.u_.obj = nullptr; }
    PyValue& operator=(const PyValue& o) noexcept {
        if (this != &o) { PyValue t(o); swap(t); }
        return *this;
    }
    PyValue& operator=(PyValue&& o) noexcept {
        if (this != &o) { release(); kind_ = o.kind_; u_ = o.u_; o.kind_ = Kind::None; o.u_.obj = nullptr; }
        return *this;
    }
    void swap(PyValue& o) noexcept { std::swap(kind_, o.kind_); std::swap(u_, o.u_); }

    // inline constructors
    static PyValue none() { return PyValue(); }
    static PyValue boolean(bool b) { PyValue v; v.kind_ = Kind::Bool; v.u_.b = b; return v; }
    static PyValue integer(int64_t i) { PyValue v; v.kind_ = Kind::Int; v.u_.i = i; return v; }
    static PyValue floating(double d) { PyValue v; v.kind_ = Kind::Float; v.u_.f = d; return v; }
    static PyValue complex(double re, double im) { PyValue v; v.kind_ = Kind::Complex; v.u_.c = {re, im}; return v; }
    // Takes over an object that starts with one reference; obj's dynamic type must match k.
    static PyValue adopt(Kind k, PyObject* obj) { PyValue v; v.kind_ = k; v.u_.obj = obj; return v; }

    Kind kind() const { return kind_; }
    bool is(Kind k) const { return kind_ == k; }
    bool is_none() const { return kind_ == Kind::None; }
    bool is_shared() const { return kind_ >= Kind::BigInt && kind_ != Kind::Float && kind_ != Kind::Complex; }

    bool as_bool() const { return u_.b; }
    int64_t as_int() const { return u_.i; }
    double as_float() const { return u_.f; }
    double real() const { return u_.c.re; }
    double imag() const { return u_.c.im; }
    PyObject* object() const { return is_shared() ? u_.obj : nullptr; }
    // Gives up this value's reference without releasing it (the caller now owns it) and
    // leaves None behind; nullptr for a kind that holds no object.
    PyObject* detach() noexcept {
        PyObject* o = object();
        kind_ = Kind::None;
        u_.obj = nullptr;
        return o;
    }

    const mpz_class& bigint() const { return static_cast<BigIntObj*>(u_.obj)->v; }
    const mpq_class& fraction() const { return static_cast<FractionObj*>(u_.obj)->v; }
    const std::string& str() const { return static_cast<StrObj*>(u_.obj)->text; }
    ListObj& list() const;
    TupleObj& tuple() const;
    DictObj& dict() const;
    SetObj& set() const;
    PyCallable& function() const { return *static_cast<PyCallable*>(u_.obj); }
    template <class T> T& obj_as() const { return *static_cast<T*>(u_.obj); }

private:
    void retain() noexcept { if (is_shared() && u_.obj) ++u_.obj->refcount; }
    void release() noexcept {
        if (is_shared() && u_.obj && --u_.obj->refcount == 0) delete u_.obj;
    }
    Kind kind_;
    union U {
        bool b;
        int64_t i;
        double f;
        struct { double re, im; } c;
        PyObject* obj;
    } u_;
};

struct ListObj final : PyObject { BorrowCell borrow; std::vector<PyValue> items; };
struct TupleObj final : PyObject { std::vector<PyValue> items; };
struct DictObj final : PyObject { BorrowCell borrow; std::vector<std::pair<PyValue, PyValue>> items; };
struct SetObj final : PyObject { BorrowCell borrow; std::vector<PyValue> items; };

inline ListObj& PyValue::list() const { return *static_cast<ListObj*>(u_.obj); }
inline TupleObj& PyValue::tuple() const { return *static_cast<TupleObj*>(u_.obj); }
inline DictObj& PyValue::dict() const { return *static_cast<DictObj*>(u_.obj); }
inline SetObj& PyValue::set() const { return *static_cast<SetObj*>(u_.obj); }

// ---------------------------------------------------------------- constructors

PyValue clone_value(const PyValue& v);  // same as copying
PyValue tuple_value(std::vector<PyValue> items);
PyValue str_value(std::string_view utf8);
PyValue list_value(std::vector<PyValue> items);
PyValue dict_value(std::vector<std::pair<PyValue, PyValue>> pairs);  // caller supplies distinct keys
PyValue set_value(std::vector<PyValue> items);                        // caller guarantees pairwise unequal
PyValue float_list_value(std::span<const double> xs);
PyValue function_value(PyCallable* callable);                        // takes over one reference

PyResult<int64_t> value_to_i64(const PyValue& v);
bool value_truthy(const PyValue& v);

}  // namespace qn
