// The builtin functions float(), abs(), len(), sum(), zip(), min(), max(),
// reversed(), dict() and enumerate(), and the float text reader.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "num.h"
#include "py/iter.h"
#include "py/iter_borrow.h"
#include "py/iter_utf8.h"
#include "py/py.h"
#include "pympf.h"

namespace qn {

// ---------------------------------------------------------------- float text

namespace {

// ASCII digits only, and free of the locale and of the sign problem of std::isdigit, whose
// argument must not be a negative char.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Python's float() syntax: surrounding white space, one sign and underscores
// between digits are this reader's own; the rest (digits, point, exponent, the
// words for infinity and NaN, overflow and underflow) is the decimal reader's.
std::optional<double> parse_float_text(std::string_view text) {
    // The sign is taken off here and put back at the end, so the decimal reader sees unsigned text
    // and "-0" still yields -0.0.
    std::string_view s = utf8::trim_white_space(text);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Empty, a second sign, or a leading underscore.
    if (s.empty() || s[0] == '+' || s[0] == '-' || s[0] == '_') return std::nullopt;
    std::string clean;
    clean.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            // An underscore needs a digit on both sides: "1_000.5" becomes "1000.5", while "1__0",
            // "1_.5" and "1_" are rejected. Reading s[i - 1] stays in range because a leading
            // underscore has already returned, so i is at least 1 here.
            if (i + 1 >= s.size() || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) return std::nullopt;
            continue;
        }
        clean += s[i];
    }
    auto value = parse_decimal_text(clean);
    if (!value) return std::nullopt;
    if (std::isnan(*value)) return std::nan("");  // NaN drops the sign
    return negative ? -*value : *value;
}

// A str goes through parse_float_text, and text it rejects becomes a value error that quotes the
// repr. Other kinds take value_to_float, whose error is passed on unchanged.
PyResult<PyValue> float_from_str(const PyValue& x) {
    if (x.is(Kind::Str)) {
        if (auto d = parse_float_text(x.str())) return PyValue::floating(*d);
        return PyError::value("could not convert string to float: " + value_repr(x));
    }
    QN_TRY(double d, value_to_float(x));
    return PyValue::floating(d);
}

// ---------------------------------------------------------------- abs()

PyResult<PyValue> builtin_abs(const PyValue& x) {
    switch (x.kind()) {
        case Kind::Bool:
            return PyValue::integer(x.as_bool() ? 1 : 0);
        case Kind::Int: {
            int64_t i = x.as_int();
            if (i >= 0) return x;
            if (i == INT64_MIN) return int_from_bigint(-mpz_class(i));  // 2**63 does not fit
            return PyValue::integer(-i);
        }
        case Kind::BigInt:
            return int_from_bigint(abs(x.bigint()));
        case Kind::Float:
            return PyValue::floating(std::fabs(x.as_float()));
        case Kind::Complex: {
            double re = x.real(), im = x.imag();
            // An infinite part outweighs a NaN in the other part, so the modulus is infinity and
            // not NaN.
            if ((std::isinf(re) && std::isnan(im)) || (std::isnan(re) && std::isinf(im)))
                return PyValue::floating(HUGE_VAL);
            double m = complex_abs(re, im);
            // Finite parts can have a modulus beyond the double range: 1.7e308 in both gives about
            // 2.4e308, which is an overflow error. An infinity that was already in the input is a
            // valid result and is returned.
            if (std::isinf(m) && std::isfinite(re) && std::isfinite(im)) return PyError::overflow();
            return PyValue::floating(m);
        }
        case Kind::Fraction:
            return fraction_value(abs(x.fraction()));
        case Kind::Mpf:
            return mpf_value_abs(x);
        default:
            return PyError::type("unsupported operand for abs");
    }
}

// ---------------------------------------------------------------- len()

PyResult<PyValue> builtin_len(const PyValue& x) {
    // Sizes come straight from the item vectors without a snapshot. Strings go through the UTF-8
    // counter, since their byte size would be too large for text with multi-byte characters.
    size_t n;
    switch (x.kind()) {
        case Kind::Str: n = utf8::count(x.str()); break;
        case Kind::List: n = x.list().items.size(); break;
        case Kind::Tuple: n = x.tuple().items.size(); break;
        case Kind::Dict: n = x.dict().items.size(); break;
        case Kind::Set: n = x.set().items.size(); break;
        default: return PyError::type("object has no len()");
    }
    return PyValue::integer(static_cast<int64_t>(n));
}

// ---------------------------------------------------------------- sum()

namespace {

bool is_integral(const PyValue& v) { return v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt); }
bool is_float_summable(const PyValue& v) { return is_integral(v) || v.is(Kind::Float) || v.is(Kind::Mpf); }

}  // namespace

// Three phases share total and i, and each one continues where the one before stopped. For [1, 2,
// 0.5] the exact phase reaches 3 with i at 2, then the double phase adds 0.5 and returns 3.5.
PyResult<PyValue> builtin_sum(const PyValue& iterable, const PyValue* start) {
    QN_TRY(auto items, value_iterate(iterable));
    PyValue total = start ? *start : PyValue::integer(0);
    size_t i = 0;

    // Exact phase: integers stay exact.
    while (i < items.size() && (total.is(Kind::Int) || total.is(Kind::BigInt)) && is_integral(items[i])) {
        QN_TRY(total, value_add(total, items[i]));
        ++i;
    }
    if (i == items.size()) return total;

    // Double phase: a running sum with a compensation term, when every
    // remaining element converts to a float.
    bool all_float = is_float_summable(total);
    // The whole remainder is checked before the double phase starts, so one Fraction or string
    // near the end sends all remaining elements to the generic phase and no partial double sum has
    // to be undone.
    for (size_t k = i; all_float && k < items.size(); ++k) all_float = is_float_summable(items[k]);
    if (all_float) {
        QN_TRY(double f, value_to_float(total));
        double c = 0.0;
        for (; i < items.size(); ++i) {
            QN_TRY(double h, value_to_float(items[i]));
            double t = f + h;
            // The low bits lost in f + h are recovered from the operand of smaller magnitude, so
            // the larger one must come first in the subtraction. For [1.0, 1e100, 1.0, -1e100], f
            // ends at 0.0 and c at 2.0, giving 2.0 where a plain running sum gives 0.0.
            if (std::fabs(h) > std::fabs(f) || std::isnan(h) || std::isnan(f))
                c += (h - t) + f;
            else
                c += (f - t) + h;
            f = t;
        }
        // After an overflow c can be NaN or infinite, and adding it would spoil an infinite f.
        // Skipping a zero c also keeps a negative zero, because -0.0 + 0.0 is 0.0.
        return PyValue::floating(std::isfinite(c) && c != 0.0 ? f + c : f);
    }

    // Generic phase: strings, lists, tuples, complex numbers, Fractions, ...
    for (; i < items.size(); ++i) {
        QN_TRY(total, value_add(total, items[i]));
    }
    return total;
}

// ---------------------------------------------------------------- zip()

PyResult<PyValue> builtin_zip(std::span<const PyValue> iterables) {
    // Every argument is snapshotted before a row is built, so a non-iterable argument fails the
    // call early. The same object passed twice gets two separate snapshots.
    std::vector<std::vector<PyValue>> snaps;
    snaps.reserve(iterables.size());
    for (const PyValue& it : iterables) {
        QN_TRY(auto s, value_iterate(it));
        snaps.push_back(std::move(s));
    }
    // The shortest snapshot sets the row count: lengths 3 and 2 give 2 rows. With no arguments n
    // stays 0 and the result is an empty list.
    size_t n = 0;
    if (!snaps.empty()) {
        n = snaps[0].size();
        for (const auto& s : snaps) n = std::min(n, s.size());
    }
    std::vector<PyValue> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        std::vector<PyValue> row;
        row.reserve(snaps.size());
        // Each snapshot slot is used in exactly one row, so its element can be moved out.
        for (auto& s : snaps) row.push_back(std::move(s[i]));
        out.push_back(tuple_value(std::move(row)));
    }
    return list_value(std::move(out));
}

// ---------------------------------------------------------------- min(), max()

PyResult<PyValue> builtin_min_max(std::span<const PyValue> args, bool is_max) {
    std::vector<PyValue> candidates;
    // A single argument is the iterable to search; otherwise the arguments themselves are the
    // candidates. No arguments at all leaves the list empty and ends in the value error below.
    if (args.size() == 1) {
        QN_TRY(candidates, value_iterate(args[0]));
    } else {
        candidates.assign(args.begin(), args.end());
    }
    if (candidates.empty()) return PyError::value("min() arg is an empty sequence");
    size_t best = 0;
    for (size_t i = 1; i < candidates.size(); ++i) {
        const PyValue& b = candidates[best];
        const PyValue& c = candidates[i];
        // Both directions use a strict less-than, so the first of several equal candidates wins. A
        // float NaN compares false either way: it stays if it comes first and is passed over
        // later. A failed comparison ends the search with its error.
        QN_TRY(bool better, is_max ? value_lt(b, c) : value_lt(c, b));
        if (better) best = i;
    }
    return std::move(candidates[best]);
}

// ---------------------------------------------------------------- reversed()

PyResult<PyValue> builtin_reversed(const PyValue& iterable) {
    // Works on a snapshot, so the source keeps its order. A dict yields its keys, reversed.
    QN_TRY(auto items, value_iterate(iterable));
    std::reverse(items.begin(), items.end());
    return list_value(std::move(items));
}

// ---------------------------------------------------------------- dict()

PyResult<PyValue> dict_from_pairs(const PyValue& source, std::span<const std::pair<PyValue, PyValue>> extra) {
    PyValue d = dict_value({});
    if (source.is(Kind::Dict)) {
        // A dict needs its own branch because value_iterate would give only its keys. The pairs
        // are copied inside the inner scope so that the borrow on the source has ended before
        // value_setitem runs.
        std::vector<std::pair<PyValue, PyValue>> pairs;
        {
            ReadBorrow rb(source.dict().borrow);
            if (!rb) return borrow_conflict_error();
            pairs = source.dict().items;
        }
        for (auto& [k, v] : pairs) QN_CHECK(value_setitem(d, k, std::move(v)));
    } else {
        QN_TRY(auto elems, value_iterate(source));
        for (const PyValue& e : elems) {
            // An element may be any iterable of length two, so the string "ab" maps "a" to "b".
            QN_TRY(auto kv, value_iterate(e));
            if (kv.size() != 2) return PyError::value("dictionary update sequence element has the wrong length");
            QN_CHECK(value_setitem(d, kv[0], std::move(kv[1])));
        }
    }
    // Applied after the source, so for a key present in both, the assignment from extra comes
    // last.
    for (const auto& [k, v] : extra) QN_CHECK(value_setitem(d, k, v));
    return d;
}

// ---------------------------------------------------------------- enumerate()

PyResult<PyValue> builtin_enumerate(const PyValue& iterable) {
    // Builds the complete list of (index, element) tuples at once, counting from 0. Elements can
    // be moved because items is a private snapshot.
    QN_TRY(auto items, value_iterate(iterable));
    std::vector<PyValue> out;
    out.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<PyValue> pair;
        pair.reserve(2);
        pair.push_back(PyValue::integer(static_cast<int64_t>(i)));
        pair.push_back(std::move(items[i]));
        out.push_back(tuple_value(std::move(pair)));
    }
    return list_value(std::move(out));
}

}  // namespace qn
