// The Fraction kind's two ways of making an exact rational from a double: its
// exact binary value and the value of its shortest decimal text.
#include "pyfrac.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "py/py.h"

namespace qn {

// NaN and infinity are turned away first because mpq_set_d can only take a finite double. The
// result is the stored binary value: 0.1 gives 3602879701896397/36028797018963968, while
// fraction_from_text gives 1/10.
PyResult<mpq_class> fraction_from_float(double x) {
    if (std::isnan(x)) return PyError::value("cannot convert NaN to integer ratio");
    if (std::isinf(x)) return PyError::overflow();
    mpq_class q;
    mpq_set_d(q.get_mpq_t(), x);  // the exact binary value, in lowest terms
    return q;
}

namespace {
// True for empty text too, so callers that need at least one digit check for emptiness themselves.
bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

std::optional<mpq_class> rational_from_decimal_text(std::string_view t) {
    bool neg = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    mpq_class result;
    if (size_t slash = t.find('/'); slash != std::string_view::npos) {
        std::string_view p = t.substr(0, slash), q = t.substr(slash + 1);
        // Only the one leading sign already removed is accepted: "1/-2" fails here, and so does
        // "1/2/3", whose second slash lands in q.
        if (p.empty() || q.empty() || !all_digits(p) || !all_digits(q)) return std::nullopt;
        mpz_class num(std::string(p), 10), den(std::string(q), 10);
        // Must come before canonicalize, which divides by the denominator.
        if (sgn(den) == 0) return std::nullopt;
        result = mpq_class(num, den);
        result.canonicalize();
    } else {
        std::string_view mant = t, expo;
        bool has_exp = false;
        if (size_t e = t.find_first_of("eE"); e != std::string_view::npos) {
            mant = t.substr(0, e);
            expo = t.substr(e + 1);
            has_exp = true;
        }
        int64_t exponent = 0;
        if (has_exp) {
            bool eneg = false;
            std::string_view ed = expo;
            if (!ed.empty() && (ed[0] == '+' || ed[0] == '-')) {
                eneg = ed[0] == '-';
                ed.remove_prefix(1);
            }
            if (ed.empty() || !all_digits(ed)) return std::nullopt;
            uint64_t mag = 0;
            auto [ptr, ec] = std::from_chars(ed.data(), ed.data() + ed.size(), mag);
            if (ec != std::errc() || ptr != ed.data() + ed.size()) return std::nullopt;
            if (eneg) {
                // A magnitude of 2^63 is legal only with a minus sign; it maps straight to the
                // int64 minimum because its positive counterpart does not exist.
                if (mag > uint64_t{1} << 63) return std::nullopt;
                exponent = mag == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(mag);
            } else {
                if (mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
                exponent = static_cast<int64_t>(mag);
            }
        }
        std::string_view ip = mant, fp;
        if (size_t dot = mant.find('.'); dot != std::string_view::npos) {
            ip = mant.substr(0, dot);
            fp = mant.substr(dot + 1);
        }
        // One side of the point may be empty, so "5." and ".5" pass but "." does not.
        if (ip.empty() && fp.empty()) return std::nullopt;
        if (!all_digits(ip) || !all_digits(fp)) return std::nullopt;
        std::string digits = std::string(ip) + std::string(fp);
        size_t nz = digits.find_first_not_of('0');
        digits = nz == std::string::npos ? "0" : digits.substr(nz);
        int64_t k;
        // The digits are read as one integer, so the exponent drops by the number of fraction
        // digits: "1.25e1" becomes 125 with k = 1 - 2 = -1, hence 125/10 = 25/2.
        if (__builtin_sub_overflow(exponent, static_cast<int64_t>(fp.size()), &k)) return std::nullopt;
        // Keeps the power of ten to a bounded size. The limit applies to the shifted exponent, so
        // "1.5e100001" passes with k = 100000, and "0e100001" is refused although its value is
        // zero.
        if (k < -100000 || k > 100000) return std::nullopt;
        mpz_class d(digits, 10), p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
        if (k >= 0) {
            result = mpq_class(d * p);
        } else {
            result = mpq_class(d, p);
            // Reduces to lowest terms, which GMP's rational arithmetic and comparison expect; the
            // k >= 0 branch has denominator 1 and needs no such step.
            result.canonicalize();
        }
    }
    if (neg) result = -result;
    return result;
}

std::optional<mpq_class> fraction_from_text(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    return rational_from_decimal_text(float_repr(x));
}

}  // namespace qn
