// Rounding of results to 12 significant digits, and the mismatch measure of
// the self-check.
#include <limits>

#include "procedures/helpers.h"
#include "py/py.h"

namespace skyvane {

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();

bool is_sequence(const Py& x) { return x.kind() == qn::Kind::List || x.kind() == qn::Kind::Tuple; }
}  // namespace

// Recurses through lists and tuples, and a tuple comes back as a list. Booleans, strings and
// integers of any size are returned unchanged, so only floats lose digits.
Py round_sig12(const Py& x) {
    switch (x.kind()) {
        case qn::Kind::Bool:
        case qn::Kind::Str:
        case qn::Kind::Int:
        case qn::Kind::BigInt:
            return x;
        case qn::Kind::List:
        case qn::Kind::Tuple: {
            std::vector<Py> out;
            for (const Py& e : iterate(x)) out.push_back(round_sig12(e));
            return list(std::move(out));
        }
        default:
            break;
    }
    if (x == 0) return 0.0;  // every zero, -0.0 included, leaves as +0.0
    // Infinities and NaN have no significant digits to cut and pass through as they are.
    if (!math::isfinite(x)) return x;
    // The rounding goes through decimal text: 2/3 becomes "0.666666666667", which is then read
    // back as the nearest double.
    Py rounded = to_float(Py(format(x, ".12g")));
    return rounded + 0.0;
}

// Builds a new dict in the order of d's items; the keys are kept and only the values are rounded.
Py round_result(const Py& d) {
    std::vector<std::pair<qn::PyValue, qn::PyValue>> pairs;
    for (const Py& item : iterate(d.items())) {
        auto [k, v] = unpack<2>(item);
        Py r = round_sig12(v);
        pairs.emplace_back(std::move(k).into_value(), std::move(r).into_value());
    }
    return Py(qn::dict_value(std::move(pairs)));
}

// Gives 0 for equal values, the difference relative to the larger magnitude for numbers, and
// infinity for values that cannot be compared. For 100 and 101 that is 1/101, about 0.0099.
// Sequences must agree in length and yield their worst element, found by recursion.
Py result_mismatch(const Py& a, const Py& b) {
    if (is_sequence(a) || is_sequence(b)) {
        if (!(is_sequence(a) && is_sequence(b))) return inf;
        Py la = len(a);
        Py lb = len(b);
        if (!(la == lb)) return inf;
        std::vector<Py> parts;
        for (const Py& pair : iterate(zip(a, b))) {
            auto [x, y] = unpack<2>(pair);
            parts.push_back(result_mismatch(x, y));
        }
        // Gives max an element even when both sequences are empty, so two empty ones match with 0.
        parts.push_back(0.0);
        return max(list(std::move(parts)));
    }
    if (a.kind() == qn::Kind::Str || a.kind() == qn::Kind::Bool || b.kind() == qn::Kind::Str ||
        b.kind() == qn::Kind::Bool) {
        return a == b ? Py(0.0) : Py(inf);
    }
    double fa = 0.0;
    double fb = 0.0;
    for (auto [src, dst] : {std::pair{&a, &fa}, std::pair{&b, &fb}}) {
        auto r = qn::value_to_float(src->value());
        if (!r) {
            // A value that does not convert to a number counts as a total mismatch; an error of
            // another kind is passed on to the caller.
            qn::ErrorKind k = r.error().kind;
            if (k == qn::ErrorKind::Value || k == qn::ErrorKind::Type) return inf;
            raise(std::move(r).error());
        }
        *dst = *r;
    }
    Py x = fa;
    Py y = fb;
    Py diff = abs(x - y);
    // Two zeros leave here, before the division by the larger magnitude.
    if (diff == 0) return 0.0;
    Py ax = abs(x);
    Py ay = abs(y);
    Py scale = max(ax, ay);
    if (0 < scale) return diff / scale;
    return inf;
}

}  // namespace skyvane
