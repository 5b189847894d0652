// The builtin functions float(), abs(), len(), sum(), zip(), min(), max(),
// reversed(), dict() and enumerate(), and the float text reader.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "py/iter.h"
#include "py/iter_borrow.h"
#include "py/iter_utf8.h"
#include "py/py.h"
#include "pympf.h"

namespace qn {

// ---------------------------------------------------------------- float text

namespace {

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal magnitude of a literal whose value is out of the double range:
// positive means it overflowed, otherwise it underflowed to zero.
bool literal_overflows(std::string_view s) {
    size_t e_pos = s.find_first_of("eE");
    std::string_view mant = s.substr(0, e_pos);
    long long exp10 = 0;
    if (e_pos != std::string_view::npos) {
        std::string_view ex = s.substr(e_pos + 1);
        bool neg = false;
        if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) { neg = ex[0] == '-'; ex.remove_prefix(1); }
        for (char c : ex) {
            exp10 = exp10 * 10 + (c - '0');
            if (exp10 > 1000000000LL) { exp10 = 1000000000LL; break; }
        }
        if (neg) exp10 = -exp10;
    }
    // position of the first non-zero digit relative to the point
    size_t point = mant.find('.');
    std::string_view int_part = mant.substr(0, point);
    std::string_view frac_part = point == std::string_view::npos ? std::string_view{} : mant.substr(point + 1);
    size_t lead = int_part.find_first_not_of('0');
    long long mag;
    if (lead != std::string_view::npos) {
        mag = static_cast<long long>(int_part.size() - lead);
    } else {
        size_t z = frac_part.find_first_not_of('0');
        mag = z == std::string_view::npos ? -1000000000LL : -static_cast<long long>(z);
    }
    return mag + exp10 > 0;
}

}  // namespace

std::optional<double> parse_float_text(std::string_view text) {
    std::string_view s = utf8::trim_white_space(text);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    if (ascii_iequal(s, "inf") || ascii_iequal(s, "infinity"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (ascii_iequal(s, "nan")) return std::nan("");

    if (s[0] == '_') return std::nullopt;
    std::string clean;
    clean.reserve(s.size());
    bool digit_seen = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '_') {
            if (i == 0 || i + 1 >= s.size() || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) return std::nullopt;
            continue;
        }
        if (is_digit(c)) {
            digit_seen = true;
        } else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') {
            return std::nullopt;
        }
        clean += c;
    }
    if (!digit_seen) return std::nullopt;
    char first = clean[0];
    if (first == 'e' || first == 'E' || first == '+' || first == '-') return std::nullopt;

    double value = 0.0;
    const char* b = clean.data();
    const char* e = b + clean.size();
    auto r = std::from_chars(b, e, value, std::chars_format::general);
    if (r.ptr != e) return std::nullopt;  // trailing text ("1e", "1.2.3") or nothing read
    if (r.ec == std::errc::result_out_of_range) {
        value = literal_overflows(clean) ? HUGE_VAL : 0.0;
    } else if (r.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------- float()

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
            if ((std::isinf(re) && std::isnan(im)) || (std::isnan(re) && std::isinf(im)))
                return PyValue::floating(HUGE_VAL);
            double m = complex_abs(re, im);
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
    for (size_t k = i; all_float && k < items.size(); ++k) all_float = is_float_summable(items[k]);
    if (all_float) {
        QN_TRY(double f, value_to_float(total));
        double c = 0.0;
        for (; i < items.size(); ++i) {
            QN_TRY(double h, value_to_float(items[i]));
            double t = f + h;
            if (std::fabs(h) > std::fabs(f) || std::isnan(h) || std::isnan(f))
                c += (h - t) + f;
            else
                c += (f - t) + h;
            f = t;
        }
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
    std::vector<std::vector<PyValue>> snaps;
    snaps.reserve(iterables.size());
    for (const PyValue& it : iterables) {
        QN_TRY(auto s, value_iterate(it));
        snaps.push_back(std::move(s));
    }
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
        for (auto& s : snaps) row.push_back(std::move(s[i]));
        out.push_back(tuple_value(std::move(row)));
    }
    return list_value(std::move(out));
}

// ---------------------------------------------------------------- min(), max()

PyResult<PyValue> builtin_min_max(std::span<const PyValue> args, bool is_max) {
    std::vector<PyValue> candidates;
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
        QN_TRY(bool better, is_max ? value_lt(b, c) : value_lt(c, b));
        if (better) best = i;
    }
    return std::move(candidates[best]);
}

// ---------------------------------------------------------------- reversed()

PyResult<PyValue> builtin_reversed(const PyValue& iterable) {
    QN_TRY(auto items, value_iterate(iterable));
    std::reverse(items.begin(), items.end());
    return list_value(std::move(items));
}

// ---------------------------------------------------------------- dict()

PyResult<PyValue> dict_from_pairs(const PyValue& source, std::span<const std::pair<PyValue, PyValue>> extra) {
    PyValue d = dict_value({});
    if (source.is(Kind::Dict)) {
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
            QN_TRY(auto kv, value_iterate(e));
            if (kv.size() != 2) return PyError::value("dictionary update sequence element has the wrong length");
            QN_CHECK(value_setitem(d, kv[0], std::move(kv[1])));
        }
    }
    for (const auto& [k, v] : extra) QN_CHECK(value_setitem(d, k, v));
    return d;
}

// ---------------------------------------------------------------- enumerate()

PyResult<PyValue> builtin_enumerate(const PyValue& iterable) {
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
