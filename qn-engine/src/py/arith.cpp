// The arithmetic operators + - * / and unary minus, with the numeric tower
// bool/int -> big int -> Fraction -> float -> complex, sequence concatenation
// and repetition, set difference, and the in-place += of lists.
#include <cmath>
#include <limits>

#include "py/arith_internal.h"
#include "py/hooks.h"
#include "py/iter_borrow.h"
#include "py/py.h"
#include "pysym.h"

namespace qn {

using namespace detail;

// Callers return this once no rule has accepted the operands. The text names the operator but not
// the operand types, as in "unsupported operand for +".
PyError unsupported_operand(std::string_view op) {
    std::string m = "unsupported operand for ";
    m += op;
    return PyError::type(std::move(m));
}

namespace {

// The mpf and symbolic steps of the common front; nullopt when neither applies.
std::optional<PyResult<PyValue>> special_front(const PyValue& a, const PyValue& b, std::string_view op) {
    // With an Mpf on one side and a symbolic value on the other, the mpf rules are asked first and
    // the symbolic ones only if they decline. An engaged result may itself hold an error, and that
    // too ends the operation.
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) {
        if (auto r = mpf_binary_op(a, b, op)) return r;
    }
    if (is_symbolic(a) || is_symbolic(b)) {
        if (auto r = expr_binary_op(a, b, op)) return r;
    }
    return std::nullopt;
}

// Both operands an int or a float (the common mixed case): their doubles, without
// the general rules' detours. Ints convert to their nearest double as value_to_float does.
inline bool plain_doubles(const PyValue& a, const PyValue& b, double& x, double& y) {
    // x and y are written only when the result is true. A Bool or BigInt operand is refused here
    // and takes the later rules.
    Kind ka = a.kind(), kb = b.kind();
    if ((ka != Kind::Int && ka != Kind::Float) || (kb != Kind::Int && kb != Kind::Float)) return false;
    if (ka == Kind::Int && kb == Kind::Int) return false;  // exact integer rules
    x = ka == Kind::Float ? a.as_float() : static_cast<double>(a.as_int());
    y = kb == Kind::Float ? b.as_float() : static_cast<double>(b.as_int());
    return true;
}

// Depends on the order of the Kind enumeration: the special kinds have to stay at its end, from
// Expr on. A kind added after Expr would be sent to special_front as well, and would go on to the
// ordinary rules if that declines.
inline bool needs_special(const PyValue& a, const PyValue& b) {
    return a.kind() >= Kind::Expr || b.kind() >= Kind::Expr;  // Expr, Poly, Mpf
}

// Both operands converted with value_to_float, a first.
PyResult<std::pair<double, double>> both_floats(const PyValue& a, const PyValue& b) {
    QN_TRY(double x, value_to_float(a));
    QN_TRY(double y, value_to_float(b));
    return std::pair{x, y};
}

// 2**53 is the limit up to which each integer has its own double. Above it the spacing is 2, so
// 2**53 + 1 would already be rounded to 2**53.
constexpr int64_t kExactDoubleInt = int64_t{1} << 53;
bool fits_double_exactly(int64_t v) { return v >= -kExactDoubleInt && v <= kExactDoubleInt; }

// The true quotient of two integers: the exact rational rounded once to the nearest
// double; a zero quotient takes the sign of the divisor, as the float division would.
PyResult<PyValue> integer_quotient(const mpz_class& a, const mpz_class& b) {
    if (sgn(b) == 0) return PyError::zero_division();
    if (sgn(a) == 0) return PyValue::floating(sgn(b) < 0 ? -0.0 : 0.0);
    mpq_class q(a, b);
    // Building an mpq_class from two integers does not reduce it, and GMP expects lowest terms
    // with a positive denominator; 6 and -4 become -3/2 here.
    q.canonicalize();
    double d = rational_to_double(q);
    // A quotient too large for a double is reported as an error and does not become an infinity.
    if (std::isinf(d)) return PyError::overflow();
    return PyValue::floating(d);
}

// The caller has already checked that both operands are of kind k. The result is a new sequence,
// and neither operand is changed.
PyResult<PyValue> concat_items(const PyValue& a, const PyValue& b, Kind k) {
    std::vector<PyValue> out;
    if (k == Kind::List) {
        {
            // The inner block ends this borrow before the one on b is taken, so the two lists are
            // not held at the same time. A refused borrow becomes an error, not a wait.
            ReadBorrow ra(a.list().borrow);
            if (!ra) return borrow_conflict_error();
            out = a.list().items;
        }
        ReadBorrow rb(b.list().borrow);
        if (!rb) return borrow_conflict_error();
        out.insert(out.end(), b.list().items.begin(), b.list().items.end());
        return list_value(std::move(out));
    }
    out = a.tuple().items;
    out.insert(out.end(), b.tuple().items.begin(), b.tuple().items.end());
    return tuple_value(std::move(out));
}

}  // namespace

// ---------------------------------------------------------------- +

PyResult<PyValue> value_add(const PyValue& a, const PyValue& b) {
    // Stands ahead of the fast paths, so that even a plain float sum counts as work and can end in
    // the limit's error.
    QN_CHECK(work_limit_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return PyValue::floating(a.as_float() + b.as_float());
    if (is_small_int(a) && is_small_int(b)) {
        int64_t r;
        // The builtin reports a wrapped sum instead of leaving undefined behaviour. For 2**63 - 1
        // plus 1 it does so, and the sum is made again exactly with mpz_class.
        if (!__builtin_add_overflow(small_int(a), small_int(b), &r)) return PyValue::integer(r);
        return int_from_bigint(mpz_class(static_cast<long>(small_int(a))) + static_cast<long>(small_int(b)));
    }
    if (double x, y; plain_doubles(a, b, x, y)) return PyValue::floating(x + y);
    if (needs_special(a, b)) {
        if (auto r = special_front(a, b, "+")) return std::move(*r);
    }
    // The first helper that accepts the pair decides the kind of the result. Integers and
    // fractions must be tried before the general float rule further down, which rounds whatever it
    // takes.
    if (auto ops = bigint_operands(a, b)) return int_from_bigint(ops->first + ops->second);
    if (auto ops = complex_operands(a, b))
        return PyValue::complex(ops->first.re + ops->second.re, ops->first.im + ops->second.im);
    if (auto ops = fraction_operands(a, b)) return fraction_value(ops->first + ops->second);
    if (auto ops = fraction_float_operands(a, b)) return PyValue::floating(ops->first + ops->second);
    if (is_real_number(a) && is_real_number(b)) {
        // The conversion can fail, and its error is then returned instead of a sum.
        QN_TRY(auto xy, both_floats(a, b));
        return PyValue::floating(xy.first + xy.second);
    }
    if (a.is(Kind::Str) && b.is(Kind::Str)) {
        std::string s;
        s.reserve(a.str().size() + b.str().size());
        s += a.str();
        s += b.str();
        return PyValue::adopt(Kind::Str, new StrObj(std::move(s)));
    }
    // Both sides must be the same kind of sequence: a list plus a tuple finds no rule here,
    // although value_iadd accepts a tuple on the right of a list.
    if (a.is(Kind::List) && b.is(Kind::List)) return concat_items(a, b, Kind::List);
    if (a.is(Kind::Tuple) && b.is(Kind::Tuple)) return concat_items(a, b, Kind::Tuple);
    return unsupported_operand("+");
}

// ---------------------------------------------------------------- -

PyResult<PyValue> value_sub(const PyValue& a, const PyValue& b) {
    QN_CHECK(work_limit_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return PyValue::floating(a.as_float() - b.as_float());
    if (double x, y; plain_doubles(a, b, x, y)) return PyValue::floating(x - y);
    if (needs_special(a, b)) {
        if (auto r = special_front(a, b, "-")) return std::move(*r);
    }
    if (a.is(Kind::Dict) && b.is(Kind::Dict)) return unsupported_operand("-");
    if (is_small_int(a) && is_small_int(b)) {
        int64_t r;
        if (!__builtin_sub_overflow(small_int(a), small_int(b), &r)) return PyValue::integer(r);
        return int_from_bigint(mpz_class(static_cast<long>(small_int(a))) - static_cast<long>(small_int(b)));
    }
    // Lists and sets may be mixed, and the difference is a set even when both sides are lists.
    auto list_or_set = [](const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Set); };
    if (list_or_set(a) && list_or_set(b)) {
        QN_TRY(std::vector<PyValue> xs, value_iterate(a));
        QN_TRY(std::vector<PyValue> ys, value_iterate(b));
        std::vector<PyValue> kept;
        // Each element of a is compared with those of b by value_equal until one matches, so the
        // cost grows with the product of the two sizes. [1, 2, 2, 3] minus [3] keeps 1, 2, 2. The
        // elements are moved out of xs, a local vector, not out of the operand.
        for (PyValue& x : xs) {
            bool found = false;
            for (const PyValue& y : ys)
                if (value_equal(x, y)) { found = true; break; }
            if (!found) kept.push_back(std::move(x));
        }
        // Repeats that came from a list operand are still in kept and have to go before the set is
        // built: 1, 2, 2 becomes {1, 2}.
        return set_value(distinct_values(std::move(kept)));
    }
    if (auto ops = bigint_operands(a, b)) return int_from_bigint(ops->first - ops->second);
    if (auto ops = complex_operands(a, b))
        return PyValue::complex(ops->first.re - ops->second.re, ops->first.im - ops->second.im);
    if (auto ops = fraction_operands(a, b)) return fraction_value(ops->first - ops->second);
    if (auto ops = fraction_float_operands(a, b)) return PyValue::floating(ops->first - ops->second);
    if (is_real_number(a) && is_real_number(b)) {
        QN_TRY(auto xy, both_floats(a, b));
        return PyValue::floating(xy.first - xy.second);
    }
    return unsupported_operand("-");
}

// ---------------------------------------------------------------- *

namespace {

PyResult<PyValue> repeat_str(const std::string& s, int64_t n) {
    // Must come before the casts below: a count of -1 turned into uint64_t would be
    // 18446744073709551615.
    if (n <= 0 || s.empty()) return str_value("");
    uint64_t total;
    // The size is settled before anything is allocated. The overflow test goes first, because a
    // wrapped product could fall below the cap; 3 bytes repeated 4 times give a total of 12.
    if (__builtin_mul_overflow(static_cast<uint64_t>(s.size()), static_cast<uint64_t>(n), &total) ||
        total > kMaxRepeatBytes)
        return PyError::overflow();
    std::string out;
    out.reserve(total);
    for (int64_t i = 0; i < n; ++i) out += s;
    return PyValue::adopt(Kind::Str, new StrObj(std::move(out)));
}

PyResult<PyValue> repeat_list(const PyValue& list, int64_t n) {
    std::vector<PyValue> items;
    {
        // The items are copied under the borrow and the list is released before the long part
        // begins. As this precedes the test of n, a list that is being changed gives an error even
        // for a count of zero.
        ReadBorrow rb(list.list().borrow);
        if (!rb) return borrow_conflict_error();
        items = list.list().items;
    }
    if (n <= 0 || items.empty()) return list_value({});
    uint64_t total;
    // The same guard as in repeat_str, but the cap counts items, not bytes.
    if (__builtin_mul_overflow(static_cast<uint64_t>(items.size()), static_cast<uint64_t>(n), &total) ||
        total > kMaxRepeatItems)
        return PyError::overflow();
    std::vector<PyValue> out;
    out.reserve(total);
    for (int64_t i = 0; i < n; ++i) out.insert(out.end(), items.begin(), items.end());
    return list_value(std::move(out));
}

}  // namespace

PyResult<PyValue> value_mul(const PyValue& a, const PyValue& b) {
    QN_CHECK(work_limit_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return PyValue::floating(a.as_float() * b.as_float());
    if (is_small_int(a) && is_small_int(b)) {
        int64_t r;
        if (!__builtin_mul_overflow(small_int(a), small_int(b), &r)) return PyValue::integer(r);
        return int_from_bigint(mpz_class(static_cast<long>(small_int(a))) * static_cast<long>(small_int(b)));
    }
    if (double x, y; plain_doubles(a, b, x, y)) return PyValue::floating(x * y);
    if (needs_special(a, b)) {
        if (auto r = special_front(a, b, "*")) return std::move(*r);
    }
    if (auto ops = bigint_operands(a, b)) {
        const mpz_class &x = ops->first, &y = ops->second;
        // Zero is settled first because mpz_sizeinbase reports 1 bit for it, and the bounds on the
        // product's length below hold only for factors that are not zero.
        if (sgn(x) == 0 || sgn(y) == 0) return PyValue::integer(0);
        uint64_t lx = mpz_sizeinbase(x.get_mpz_t(), 2), ly = mpz_sizeinbase(y.get_mpz_t(), 2);
        // The product has lx + ly - 1 or lx + ly bits: refuse before multiplying when it
        // cannot fit, and check the finished product only in the one uncertain case.
        if (lx + ly - 1 > kMaxIntBits) return PyError::unsupported("an integer beyond 64 bits");
        // Asked before the multiplication, since x * y is where GMP allocates the product, and by
        // default GMP ends the process when an allocation fails.
        if (!memory_allows((lx + ly) / 2)) return work_limit_error();
        mpz_class p = x * y;
        // Factors of 2 bits each show both cases: 2 * 2 = 4 has 3 bits, 3 * 3 = 9 has 4. Only the
        // finished product tells which one applies.
        if (mpz_sizeinbase(p.get_mpz_t(), 2) > kMaxIntBits) return PyError::unsupported("an integer beyond 64 bits");
        return int_from_bigint(std::move(p));
    }
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        if (auto ops = complex_operands(a, b)) {
            auto [x, y] = *ops;
            // For (1+2j) * (3+4j) this gives 3 - 8 = -5 and 6 + 4 = 10.
            return PyValue::complex(x.re * y.re - x.im * y.im, x.im * y.re + x.re * y.im);
        }
    }
    if (auto ops = fraction_operands(a, b)) return fraction_value(ops->first * ops->second);
    if (auto ops = fraction_float_operands(a, b)) return PyValue::floating(ops->first * ops->second);
    // Repetition takes its count from either side, but only as Kind::Int.
    if (a.is(Kind::Str) && b.is(Kind::Int)) return repeat_str(a.str(), b.as_int());
    if (a.is(Kind::Int) && b.is(Kind::Str)) return repeat_str(b.str(), a.as_int());
    if (a.is(Kind::List) && b.is(Kind::Int)) return repeat_list(a, b.as_int());
    if (a.is(Kind::Int) && b.is(Kind::List)) return repeat_list(b, a.as_int());
    if (is_real_number(a) && is_real_number(b)) {
        QN_TRY(auto xy, both_floats(a, b));
        return PyValue::floating(xy.first * xy.second);
    }
    return unsupported_operand("*");
}

// ---------------------------------------------------------------- /

PyResult<PyValue> value_truediv(const PyValue& a, const PyValue& b) {
    QN_CHECK(work_limit_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) {
        // The comparison is true for -0.0 as well, so neither zero gets as far as the division,
        // which would give an infinity or a NaN.
        if (b.as_float() == 0.0) return PyError::zero_division();
        return PyValue::floating(a.as_float() / b.as_float());
    }
    if (needs_special(a, b)) {
        if (auto r = special_front(a, b, "/")) return std::move(*r);
    }
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        if (auto ops = complex_operands(a, b)) {
            auto [x, y] = *ops;
            double abr = std::fabs(y.re), abi = std::fabs(y.im);
            // Smith's method: scaling by the larger part of the divisor avoids squaring both
            // parts, which could overflow or underflow although the quotient is representable. For
            // (1+2j) / (3+4j) the second branch runs with r = 0.75 and d = 6.25 and gives
            // 0.44+0.08j.
            if (abr >= abi) {
                // In this branch the real part is the larger in size, so a zero here means that
                // the imaginary part is zero too.
                if (y.re == 0.0) return PyError::zero_division();
                double r = y.im / y.re;
                double d = y.im * r + y.re;
                return PyValue::complex((x.re + x.im * r) / d, (x.im - x.re * r) / d);
            }
            // Not a plain else: if a part of the divisor is NaN, both comparisons are false and
            // the quotient is NaN in both parts.
            if (abr < abi) {
                double r = y.re / y.im;
                double d = y.re * r + y.im;
                return PyValue::complex((x.im + x.re * r) / d, (x.im * r - x.re) / d);
            }
            double nan = std::numeric_limits<double>::quiet_NaN();
            return PyValue::complex(nan, nan);
        }
    }
    if (auto ops = fraction_operands(a, b)) {
        // GMP raises a division trap on a zero divisor, so the test has to come before the
        // quotient is formed.
        if (sgn(ops->second) == 0) return PyError::zero_division();
        return fraction_value(ops->first / ops->second);
    }
    if (auto ops = fraction_float_operands(a, b)) {
        // value_truediv of the two floats
        if (ops->second == 0.0) return PyError::zero_division();
        return PyValue::floating(ops->first / ops->second);
    }
    if (is_small_int(a) && is_small_int(b)) {
        int64_t x = small_int(a), y = small_int(b);
        if (y == 0) return PyError::zero_division();
        // Integers up to 2**53 convert exactly, so one division rounds once.
        if (fits_double_exactly(x) && fits_double_exactly(y))
            return PyValue::floating(static_cast<double>(x) / static_cast<double>(y));
        // With a larger operand the conversion could round once and the division again; the exact
        // rational is rounded a single time.
        return integer_quotient(mpz_class(static_cast<long>(x)), mpz_class(static_cast<long>(y)));
    }
    if (auto ops = bigint_operands(a, b)) return integer_quotient(ops->first, ops->second);
    if (!is_real_number(a) || !is_real_number(b)) return unsupported_operand("/");
    // The divisor is converted and tested first, so a zero divisor is reported even when the
    // dividend could not be converted.
    QN_TRY(double y, value_to_float(b));
    if (y == 0.0) return PyError::zero_division();
    QN_TRY(double x, value_to_float(a));
    return PyValue::floating(x / y);
}

// ---------------------------------------------------------------- unary minus and +=

PyResult<PyValue> value_neg(const PyValue& a) {
    switch (a.kind()) {
        // A bool is negated as an integer: True gives -1 and False gives 0.
        case Kind::Bool: return PyValue::integer(a.as_bool() ? -1 : 0);
        case Kind::Int: {
            int64_t r;
            // Only the smallest int64_t overflows here, since -(-2**63) is 2**63, one above the
            // largest value.
            if (!__builtin_sub_overflow(int64_t{0}, a.as_int(), &r)) return PyValue::integer(r);
            return int_from_bigint(-mpz_class(static_cast<long>(a.as_int())));
        }
        case Kind::BigInt: return int_from_bigint(-a.bigint());
        // Negating directly keeps the sign of zero: 0.0 becomes -0.0, while 0.0 - 0.0 would stay
        // 0.0.
        case Kind::Float: return PyValue::floating(-a.as_float());
        case Kind::Complex: return PyValue::complex(-a.real(), -a.imag());
        case Kind::Fraction: return fraction_value(-a.fraction());
        case Kind::Expr: return expr_neg(a);
        case Kind::Poly: return poly_neg(a);
        case Kind::Mpf: return mpf_value_neg(a);
        default: return unsupported_operand("unary -");
    }
}

PyResult<PyValue> value_iadd(const PyValue& target, const PyValue& x) {
    if (target.is(Kind::List) && (x.is(Kind::List) || x.is(Kind::Tuple))) {
        // The snapshot is taken before the write borrow because x may be target itself. Reading it
        // later would meet the list's own write borrow, and a vector must not insert a range of
        // itself. With a = [1, 2], a += a gives [1, 2, 1, 2].
        QN_TRY(std::vector<PyValue> snapshot, value_iterate(x));
        WriteBorrow wb(target.list().borrow);
        if (!wb) return borrow_conflict_error();
        auto& items = target.list().items;
        items.insert(items.end(), std::make_move_iterator(snapshot.begin()), std::make_move_iterator(snapshot.end()));
        // The extended list itself is returned, not a copy, so other holders of it see the new
        // items.
        return target;
    }
    // Other operands get a new value and target stays as it was, so the caller has to store the
    // result.
    return value_add(target, x);
}

}  // namespace qn
