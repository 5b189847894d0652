// Orderings, equality, identity, the exact form of numbers, distinct values
// and the iteration snapshot.
#include <cmath>

#include "py/arith_internal.h"
#include "py/hooks.h"
#include "py/iter_borrow.h"
#include "py/py.h"
#include "py/utf8.h"
#include "pysym.h"

namespace qn {

using namespace detail;

namespace {

// Nesting guard of equality and ordering: a container that contains itself
// would otherwise recurse without end. Past the limit, equality answers false
// and ordering fails.
thread_local int tls_compare_depth = 0;
// Counts nested guards on one thread, with equality and ordering adding to the same counter.
constexpr int kCompareDepthLimit = 1000;

// The flag is set from the depth before the increment, so 1000 guards can be nested and the next
// one gets ok == false. The counter goes up even then, because the destructor lowers it
// unconditionally. Callers must test ok before they recurse.
struct DepthGuard {
    bool ok;
    DepthGuard() : ok(tls_compare_depth < kCompareDepthLimit) { ++tls_compare_depth; }
    ~DepthGuard() { --tls_compare_depth; }
};

PyError not_supported() { return PyError::type("'<' not supported"); }
PyError nan_error() { return PyError::unsupported("nan"); }
PyError too_deep() { return PyError::unsupported("maximum recursion depth exceeded in comparison"); }

template <class T>
Ordering order_of(const T& x, const T& y) {
    // Needs only operator<. A NaN operand would come out as Equal, so float_order rejects NaN
    // before calling this.
    return x < y ? Ordering::Less : (y < x ? Ordering::Greater : Ordering::Equal);
}

// Reduces a three-way result of any magnitude to an ordering; only the sign of c counts.
Ordering order_of_cmp(int c) { return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal; }

// The float rule's ordering: NaN fails with "nan".
PyResult<Ordering> float_order(const PyValue& a, const PyValue& b) {
    QN_TRY(double x, value_to_float(a));
    QN_TRY(double y, value_to_float(b));
    if (std::isnan(x) || std::isnan(y)) return nan_error();
    return order_of(x, y);
}

// a < b (or a <= b) by the float rule: false when either is NaN.
PyResult<bool> float_rule(const PyValue& a, const PyValue& b, bool or_equal) {
    QN_TRY(double x, value_to_float(a));
    QN_TRY(double y, value_to_float(b));
    return or_equal ? x <= y : x < y;
}

// Exact value side of exact_compare: +1 / -1 for infinities, 0 with the rational in q,
// 2 for a NaN (no exact value); error for other kinds.
PyResult<int> exact_side(const PyValue& v, mpq_class& q) {
    switch (v.kind()) {
        case Kind::Float: {
            double x = v.as_float();
            if (std::isnan(x)) return 2;
            if (std::isinf(x)) return x > 0 ? 1 : -1;
            // A finite double is a binary fraction, so this conversion is exact: 0.5 becomes 1/2.
            // NaN and the infinities have no rational form and must have returned before this
            // point.
            mpq_set_d(q.get_mpq_t(), x);
            return 0;
        }
        case Kind::Bool: case Kind::Int: case Kind::BigInt: case Kind::Fraction:
            // The result is dereferenced without a test, which relies on value_exact_rational
            // having a value for all four of these kinds.
            q = *value_exact_rational(v);
            return 0;
        default: return unsupported_operand("<");
    }
}

}  // namespace

// ---------------------------------------------------------------- orderings

PyResult<Ordering> exact_compare(const PyValue& a, const PyValue& b) {
    // An infinite b is settled here, so the later exact_side(b) can only give 0 or 2.
    // value_compare and value_equal arrive with an infinite b only when a is a big int or
    // Fraction, and therefore finite.
    if (b.is(Kind::Float) && std::isinf(b.as_float())) return b.as_float() > 0 ? Ordering::Less : Ordering::Greater;
    mpq_class qa, qb;
    QN_TRY(int sa, exact_side(a, qa));
    if (sa == 1) return Ordering::Greater;
    if (sa == -1) return Ordering::Less;
    QN_TRY(int sb, exact_side(b, qb));
    if (sa == 2 || sb == 2) return Ordering::Unordered;
    // Comparing rationals avoids rounding: 2**64 + 1 against the float 2.0**64 is Greater,
    // although both would be the same double.
    return order_of_cmp(cmp(qa, qb));
}

// The order of the tests matters. Two small integers are compared as 64-bit values, since doubles
// would merge 2**53 and 2**53 + 1. After that an mpf operand decides the rule, then a symbolic
// expression, then a big int or Fraction, and the float rule is left for the rest. A NaN is an
// error here, not an answer.
PyResult<Ordering> value_compare(const PyValue& a, const PyValue& b) {
    if (is_small_int(a) && is_small_int(b)) return order_of(small_int(a), small_int(b));
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) {
        Ordering o = mpf_compare(a, b);
        if (o == Ordering::Unordered) return PyError::unsupported("nan or not a number");
        return o;
    }
    if (a.is(Kind::Expr) || b.is(Kind::Expr)) return float_order(a, b);
    if (a.is(Kind::BigInt) || b.is(Kind::BigInt) || a.is(Kind::Fraction) || b.is(Kind::Fraction)) {
        QN_TRY(Ordering o, exact_compare(a, b));
        if (o == Ordering::Unordered) return nan_error();
        return o;
    }
    auto plain = [](const PyValue& v) { return is_small_int(v) || v.is(Kind::Float); };
    if (!plain(a) || !plain(b)) {
        // Byte order of UTF-8 text is the same as code point order, so no decoding is needed.
        if (a.is(Kind::Str) && b.is(Kind::Str)) return order_of_cmp(a.str().compare(b.str()));
        if ((a.is(Kind::List) && b.is(Kind::List)) || (a.is(Kind::Tuple) && b.is(Kind::Tuple))) {
            DepthGuard guard;
            if (!guard.ok) return too_deep();
            // The elements are compared on snapshots, so a list that cannot be borrowed gives an
            // error here, whereas value_equal answers false.
            QN_TRY(std::vector<PyValue> xs, value_iterate(a));
            QN_TRY(std::vector<PyValue> ys, value_iterate(b));
            size_t n = std::min(xs.size(), ys.size());
            // The first unequal pair decides: [1, 2] against [1, 3] is Less because 2 < 3. If the
            // common part is equal, the shorter sequence is Less, so [1, 2] comes before [1, 2,
            // 0]. When value_equal answers false at the depth limit, the value_compare call on
            // that pair reports the error.
            for (size_t i = 0; i < n; ++i)
                if (!value_equal(xs[i], ys[i])) return value_compare(xs[i], ys[i]);
            return order_of(xs.size(), ys.size());
        }
        return not_supported();
    }
    return float_order(a, b);
}

PyResult<bool> value_lt(const PyValue& a, const PyValue& b) {
    // Ticks the work limit before any fast path, so even cheap comparisons in a long sort or
    // search are counted.
    QN_CHECK(work_limit_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.as_float() < b.as_float();
    if (is_small_int(a) && is_small_int(b)) return small_int(a) < small_int(b);
    bool sa = a.is(Kind::Set), sb = b.is(Kind::Set);
    // For sets this is the proper subset test, which is only a partial order: {1} < {2} and {2} <
    // {1} are both false.
    if (sa && sb) return set_is_subset(a, b) && !set_is_subset(b, a);
    if (sa || sb) return unsupported_operand("<");
    // An unordered mpf pair gives false here; the same pair in value_compare is an error.
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) return mpf_compare(a, b) == Ordering::Less;
    auto fnum = [](const PyValue& v) { return is_integer(v) || v.is(Kind::Float); };
    if (fnum(a) && fnum(b)) {
        // These pairs use the float rule, where a NaN gives false. A big int paired with a float
        // is left to value_compare, which compares exactly and so also handles integers too large
        // for a double.
        if ((is_small_int(a) && b.is(Kind::Float)) || (a.is(Kind::Float) && !b.is(Kind::BigInt)))
            return float_rule(a, b, false);
    }
    QN_TRY(Ordering o, value_compare(a, b));
    return o == Ordering::Less;
}

// Less-or-equal is worked out directly and not as the negation of b < a, because with a NaN both
// orderings must be false. For two sets it is the plain subset test.
PyResult<bool> value_le(const PyValue& a, const PyValue& b) {
    QN_CHECK(work_limit_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.as_float() <= b.as_float();
    if (is_small_int(a) && is_small_int(b)) return small_int(a) <= small_int(b);
    bool sa = a.is(Kind::Set), sb = b.is(Kind::Set);
    if (sa && sb) return set_is_subset(a, b);
    if (sa || sb) return unsupported_operand("<=");
    if (is_real_number(a) && is_real_number(b)) {
        // Small integers against a float or mpf, and a float or mpf against anything real but a
        // big int, follow the float rule. Other pairs go on to value_compare.
        bool b_float = b.is(Kind::Float) || b.is(Kind::Mpf);
        if (is_small_int(a)) {
            if (b_float) return float_rule(a, b, true);
        } else if (a.is(Kind::Float) || a.is(Kind::Mpf)) {
            if (!b.is(Kind::BigInt)) return float_rule(a, b, true);
        }
    }
    QN_TRY(Ordering o, value_compare(a, b));
    return o == Ordering::Less || o == Ordering::Equal;
}

// ---------------------------------------------------------------- sets and equality

bool set_is_subset(const PyValue& a, const PyValue& b) {
    // There is no error path: a wrong kind or a failed borrow gives false. An empty a is a subset
    // of every set that can be borrowed.
    if (!a.is(Kind::Set) || !b.is(Kind::Set)) return false;
    ReadBorrow ra(a.set().borrow);
    ReadBorrow rb(b.set().borrow);
    if (!ra || !rb) return false;
    // Both borrows last through the scan so the item vectors stay unchanged while value_equal
    // runs. The search is linear for each element, so the cost grows with the product of the two
    // sizes.
    for (const PyValue& x : a.set().items) {
        bool found = false;
        for (const PyValue& y : b.set().items)
            if (value_equal(x, y)) { found = true; break; }
        if (!found) return false;
    }
    return true;
}

namespace {

bool items_equal(const std::vector<PyValue>& xs, const std::vector<PyValue>& ys) {
    if (xs.size() != ys.size()) return false;
    for (size_t i = 0; i < xs.size(); ++i)
        if (!value_equal(xs[i], ys[i])) return false;
    return true;
}

bool poly_equal(const PyValue& a, const PyValue& b) {
    if (poly_generator(a) != poly_generator(b)) return false;
    const auto& ca = poly_coefficients(a);
    const auto& cb = poly_coefficients(b);
    if (ca.size() != cb.size()) return false;
    for (size_t i = 0; i < ca.size(); ++i)
        if (ca[i] != cb[i]) return false;
    const auto* sa = poly_symbolic_form(a);
    const auto* sb = poly_symbolic_form(b);
    // The symbolic form is optional: two polynomials without one are equal at this point, and one
    // with it never equals one without.
    if (!sa || !sb) return !sa && !sb;
    if (sa->size() != sb->size()) return false;
    for (size_t i = 0; i < sa->size(); ++i)
        if (!expr_equal((*sa)[i], (*sb)[i])) return false;
    return true;
}

}  // namespace

// Never fails: depth limits, borrow conflicts and failed conversions all count as unequal. There
// is no identity shortcut, so a list holding a NaN is not equal to itself.
bool value_equal(const PyValue& a, const PyValue& b) {
    Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::Float && kb == Kind::Float) return a.as_float() == b.as_float();
    if (is_small_int(a) && is_small_int(b)) return small_int(a) == small_int(b);
    if (ka == Kind::None) return kb == Kind::None;
    if (ka == Kind::Str && kb == Kind::Str) return a.str() == b.str();
    if (ka == kb && (ka == Kind::List || ka == Kind::Tuple || ka == Kind::Set || ka == Kind::Dict)) {
        DepthGuard guard;
        if (!guard.ok) return false;
        if (ka == Kind::List) {
            ReadBorrow ra(a.list().borrow);
            ReadBorrow rb(b.list().borrow);
            if (!ra || !rb) return false;
            return items_equal(a.list().items, b.list().items);
        }
        if (ka == Kind::Tuple) return items_equal(a.tuple().items, b.tuple().items);
        if (ka == Kind::Set) {
            if (a.set().items.size() != b.set().items.size()) return false;
            // With equal sizes one direction is enough, provided a set holds no duplicates: three
            // distinct elements that all occur among three others must match them all.
            return set_is_subset(a, b);
        }
    }
    if (ka == Kind::Poly && kb == Kind::Poly) return poly_equal(a, b);
    if (ka == Kind::Mpf || kb == Kind::Mpf) return mpf_compare(a, b) == Ordering::Equal;
    if (ka == Kind::Poly || kb == Kind::Poly) return false;
    if (ka == Kind::Expr || kb == Kind::Expr) {
        // Both sides are brought to expression form, so an expression can equal an exact number. A
        // value without an exact rational form is unequal.
        auto ra = value_to_rational(a);
        auto rb = value_to_rational(b);
        return ra && rb && expr_equal(*ra, *rb);
    }
    if (ka == Kind::Dict && kb == Kind::Dict) {
        DepthGuard guard;
        if (!guard.ok) return false;
        ReadBorrow ra(a.dict().borrow);
        ReadBorrow rb(b.dict().borrow);
        if (!ra || !rb) return false;
        const auto& xs = a.dict().items;
        const auto& ys = b.dict().items;
        if (xs.size() != ys.size()) return false;
        // Insertion order does not count: each pair of a is searched for in the whole of b, and
        // the sizes already agree.
        for (const auto& [k, v] : xs) {
            bool found = false;
            for (const auto& [k2, v2] : ys)
                if (value_equal(k, k2) && value_equal(v, v2)) { found = true; break; }
            if (!found) return false;
        }
        return true;
    }
    if (ka == Kind::Complex || kb == Kind::Complex) {
        auto ca = value_to_complex(a);
        auto cb = value_to_complex(b);
        // If either side has no complex form, control falls through to the later tests.
        if (ca && cb) return ca->re == cb->re && ca->im == cb->im;
    }
    if (ka == Kind::BigInt || kb == Kind::BigInt || ka == Kind::Fraction || kb == Kind::Fraction) {
        auto o = exact_compare(a, b);
        // An error, such as a string against a big int, and an unordered NaN both give false.
        return o && *o == Ordering::Equal;
    }
    auto plain = [](const PyValue& v) { return is_small_int(v) || v.is(Kind::Float); };
    if (plain(a) && plain(b)) {
        auto x = value_to_float(a);
        auto y = value_to_float(b);
        return x && y && *x == *y;
    }
    return false;
}

bool value_is(const PyValue& a, const PyValue& b) {
    switch (a.kind()) {
        case Kind::None: return b.is_none();
        case Kind::Bool: return b.is(Kind::Bool) && a.as_bool() == b.as_bool();
        // Imitates the small-integer cache of CPython: equal values from -5 to 256 are identical,
        // while 257 is never identical to 257.
        case Kind::Int: return b.is(Kind::Int) && a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
        case Kind::Str: case Kind::List: case Kind::Tuple: case Kind::Dict: case Kind::Set:
            // Identity here means the same underlying object, so two separately built equal lists
            // are not identical.
            return b.kind() == a.kind() && a.object() == b.object();
        default: return false;
    }
}

std::optional<PyValue> value_to_rational(const PyValue& v) {
    if (v.is(Kind::Expr)) return expr_clone(v);
    auto q = value_exact_rational(v);
    if (!q) return std::nullopt;
    return expr_from_rational(std::move(*q));
}

// Keeps the first of each group of equal values in input order, so 1, True and 1.0 reduce to 1. It
// needs only value_equal, not hashing, and takes quadratic time.
std::vector<PyValue> distinct_values(std::vector<PyValue> values) {
    std::vector<PyValue> kept;
    kept.reserve(values.size());
    for (PyValue& v : values) {
        bool seen = false;
        for (const PyValue& k : kept)
            if (value_equal(v, k)) { seen = true; break; }
        if (!seen) kept.push_back(std::move(v));
    }
    return kept;
}

PyResult<std::vector<PyValue>> value_iterate(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Str: {
            std::vector<PyValue> out;
            std::string_view s = v.str();
            size_t i = 0;
            while (i < s.size()) {
                size_t start = i;
                // Moves i past one character, so the slice from start to i is a one-character
                // string of one or more bytes.
                utf8_next(s, i);
                out.push_back(str_value(s.substr(start, i - start)));
            }
            return out;
        }
        case Kind::List: {
            // The borrow covers only the copy of the vector. Callers can then change the list, or
            // reorder the snapshot, without affecting the other.
            ReadBorrow rb(v.list().borrow);
            if (!rb) return borrow_conflict_error();
            return v.list().items;
        }
        case Kind::Tuple: return v.tuple().items;
        case Kind::Dict: {
            ReadBorrow rb(v.dict().borrow);
            if (!rb) return borrow_conflict_error();
            std::vector<PyValue> out;
            out.reserve(v.dict().items.size());
            // Iterating a dict gives its keys in stored order, without the values.
            for (const auto& kv : v.dict().items) out.push_back(kv.first);
            return out;
        }
        case Kind::Set: {
            ReadBorrow rb(v.set().borrow);
            if (!rb) return borrow_conflict_error();
            return v.set().items;
        }
        default: return PyError::type("object is not iterable");
    }
}

}  // namespace qn
