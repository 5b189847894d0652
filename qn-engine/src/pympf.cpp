// The mpf kind: conversions, arithmetic, comparison and the per-thread context.
#include "pympf.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace qn {

namespace {

// A binary exponent of the mpf kind is a signed 32-bit integer (value in
// [0.5, 1) times 2 to the exponent), which is MPFR's convention as well.
constexpr mpfr_exp_t kEmin = std::numeric_limits<int32_t>::min();
constexpr mpfr_exp_t kEmax = std::numeric_limits<int32_t>::max();

struct MpfContext {
    uint64_t working_precision = 53;
    // MPFR keeps its constants (log 2, pi, ...) in per-thread caches that it fills on first
    // use; they go with the thread, as every computation runs on a thread of its own.
    ~MpfContext() { mpfr_free_cache(); }
};

thread_local MpfContext tls_mpf_context;

// This thread's context, with MPFR's (per-thread) exponent range set to ours.
MpfContext& context() {
    if (mpfr_get_emin() != kEmin) mpfr_set_emin(kEmin);
    if (mpfr_get_emax() != kEmax) mpfr_set_emax(kEmax);
    return tls_mpf_context;
}

// Precision at which operands are converted.
mpfr_prec_t conversion_precision() {
    const uint64_t wp = context().working_precision;
    return static_cast<mpfr_prec_t>(wp > 64 ? wp : 64);
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// [+-]? (digits [. digits*] | . digits) ([eE] [+-]? digits)?
bool is_decimal_text(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t int_digits = 0, frac_digits = 0;
    while (i < t.size() && ascii_digit(t[i])) ++i, ++int_digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && ascii_digit(t[i])) ++i, ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < t.size() && ascii_digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == t.size();
}

PyError unsupported_mpf_operand(std::string_view op) {
    return PyError::type("unsupported operand type(s) for " + std::string(op));
}

// a ** b at q bits.
PyResult<Mpf> mpf_power(const Mpf& a, const Mpf& b, mpfr_prec_t q) {
    mpfr_srcptr x = a.get();
    mpfr_srcptr y = b.get();
    // An integral exponent of moderate size: the library's integer power.
    if (mpfr_number_p(y) && mpfr_integer_p(y) && std::fabs(mpfr_get_d(y, MPFR_RNDN)) < 1e9) {
        if (mpfr_zero_p(x) && mpfr_sgn(y) < 0) return PyError::zero_division();
        const long n = mpfr_get_si(y, MPFR_RNDN);
        Mpf r(q);
        if (n >= 0) {
            mpfr_pow_ui(r.get(), x, static_cast<unsigned long>(n), MPFR_RNDN);
        } else {
            // 1 / a^-n: the power is rounded first, then the quotient.
            Mpf t(q);
            mpfr_pow_ui(t.get(), x, static_cast<unsigned long>(-n), MPFR_RNDN);
            mpfr_ui_div(r.get(), 1, t.get(), MPFR_RNDN);
        }
        return r;
    }
    // NaN, +infinity and positive finite bases: the general power.
    if (mpfr_nan_p(x) || (mpfr_inf_p(x) && mpfr_sgn(x) > 0) || (mpfr_number_p(x) && mpfr_sgn(x) > 0)) {
        Mpf r(q);
        mpfr_pow(r.get(), x, y, MPFR_RNDN);
        return r;
    }
    // A zero base (mpf has no signed zero: -0 counts as zero, not as negative).
    if (mpfr_zero_p(x)) {
        if ((mpfr_inf_p(y) && mpfr_sgn(y) < 0) || (mpfr_number_p(y) && mpfr_sgn(y) < 0))
            return PyError::zero_division();
        Mpf r(q);
        if (mpfr_zero_p(y))
            mpfr_set_ui(r.get(), 1, MPFR_RNDN);
        else
            mpfr_set_zero(r.get(), 1);
        return r;
    }
    return PyError::unsupported("a complex power (mpc) of a negative mpf");
}

}  // namespace

// ---------------------------------------------------------------- context

uint64_t mpf_working_precision() { return context().working_precision; }

void mpf_set_working_precision(uint64_t bits) {
    const uint64_t max_bits = static_cast<uint64_t>(MPFR_PREC_MAX) - 64;
    if (bits < 1) bits = 1;
    if (bits > max_bits) bits = max_bits;
    context().working_precision = bits;
}

uint64_t mpf_computing_precision() {
    const uint64_t wp = context().working_precision;
    return wp < 54 ? 117 : wp + 64;
}

// ---------------------------------------------------------------- values

PyValue mpf_value(Mpf x) { return PyValue::adopt(Kind::Mpf, new MpfObj(std::move(x))); }

const Mpf& mpf_of(const PyValue& v) { return v.obj_as<MpfObj>().v; }

std::optional<Mpf> mpf_parse_decimal(std::string_view text, uint64_t bits) {
    if (!is_decimal_text(text)) return std::nullopt;
    context();
    const std::string s(text);
    Mpf r(static_cast<mpfr_prec_t>(bits ? bits : 1));
    mpfr_strtofr(r.get(), s.c_str(), nullptr, 10, MPFR_RNDN);
    return r;
}

std::optional<Mpf> mpf_from_value(const PyValue& v) {
    const mpfr_prec_t p = conversion_precision();
    Mpf r(p);
    switch (v.kind()) {
        case Kind::Bool: mpfr_set_ui(r.get(), v.as_bool() ? 1 : 0, MPFR_RNDN); return r;
        case Kind::Int: mpfr_set_si(r.get(), v.as_int(), MPFR_RNDN); return r;  // exact: p >= 64
        // Rounded once to p bits: the same number as reading the decimal text at p bits.
        case Kind::BigInt: mpfr_set_z(r.get(), v.bigint().get_mpz_t(), MPFR_RNDN); return r;
        case Kind::Float: mpfr_set_d(r.get(), v.as_float(), MPFR_RNDN); return r;  // exact: p >= 53
        case Kind::Fraction: {
            // Numerator and denominator each rounded to p bits, then the quotient rounded.
            Mpf num(p), den(p);
            mpfr_set_z(num.get(), v.fraction().get_num_mpz_t(), MPFR_RNDN);
            mpfr_set_z(den.get(), v.fraction().get_den_mpz_t(), MPFR_RNDN);
            mpfr_div(r.get(), num.get(), den.get(), MPFR_RNDN);
            return r;
        }
        case Kind::Mpf: return mpf_of(v);
        default: return std::nullopt;
    }
}

PyResult<PyValue> mpf_new(const PyValue& x) {
    const uint64_t wp = mpf_working_precision();
    if (x.is(Kind::Str)) {
        std::string t = x.str();
        const size_t b = t.find_first_not_of(" \t\n\r\f\v");
        const size_t e = t.find_last_not_of(" \t\n\r\f\v");
        t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
        std::string body = t;
        int sign = 1;
        if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
            if (body[0] == '-') sign = -1;
            body.erase(0, 1);
        }
        std::string lower;
        for (char c : body) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "inf" || lower == "infinity" || lower == "nan") {
            Mpf r(static_cast<mpfr_prec_t>(wp));
            if (lower == "nan")
                mpfr_set_nan(r.get());
            else
                mpfr_set_inf(r.get(), sign);
            return mpf_value(std::move(r));
        }
        auto r = mpf_parse_decimal(t, wp);
        if (!r) return PyError::value("could not convert string to mpf: " + str_repr(x.str()));
        return mpf_value(std::move(*r));
    }
    auto r = mpf_from_value(x);
    if (!r) return PyError::type(std::string("cannot create mpf from ") + kind_type_name(x.kind()));
    return mpf_value(mpf_round(*r, wp));
}

Mpf mpf_round(const Mpf& x, uint64_t bits) {
    if (!mpfr_number_p(x.get()) || mpfr_zero_p(x.get()) || bits == 0 ||
        static_cast<uint64_t>(x.precision()) <= bits)
        return x;
    context();
    Mpf r(static_cast<mpfr_prec_t>(bits));
    mpfr_set(r.get(), x.get(), MPFR_RNDN);  // overflow at the top exponent gives the signed infinity
    return r;
}

double mpf_to_float(const Mpf& x) {
    mpfr_srcptr v = x.get();
    if (mpfr_nan_p(v)) return std::numeric_limits<double>::quiet_NaN();
    if (mpfr_inf_p(v)) return mpfr_sgn(v) > 0 ? std::numeric_limits<double>::infinity()
                                               : -std::numeric_limits<double>::infinity();
    if (mpfr_zero_p(v)) return 0.0;
    context();
    // Two steps, as the kind defines it: to 53 bits at the full exponent range, then into
    // the double range (where a subnormal result rounds again, and overflow gives infinity).
    Mpf t(53);
    mpfr_set(t.get(), v, MPFR_RNDN);
    return mpfr_get_d(t.get(), MPFR_RNDN);
}

Ordering mpf_compare_numbers(const Mpf& a, const Mpf& b) {
    if (mpfr_nan_p(a.get()) || mpfr_nan_p(b.get())) return Ordering::Unordered;
    const int c = mpfr_cmp(a.get(), b.get());
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

PyValue mpf_result(const Mpf& x) {
    const uint64_t wp = mpf_working_precision();
    if (wp < 54) return PyValue::floating(mpf_to_float(x));
    return mpf_value(mpf_round(x, wp));
}

PyValue mpf_value_abs(const PyValue& v) {
    Mpf r = mpf_of(v);
    mpfr_abs(r.get(), r.get(), MPFR_RNDN);
    return mpf_result(r);
}

// ---------------------------------------------------------------- hooks of the core runtime

std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return std::nullopt;
    auto x = mpf_from_value(a);
    if (!x) return PyResult<PyValue>(unsupported_mpf_operand(op));
    auto y = mpf_from_value(b);
    if (!y) return PyResult<PyValue>(unsupported_mpf_operand(op));
    const auto q = static_cast<mpfr_prec_t>(mpf_computing_precision());
    Mpf r(q);
    if (op == "+") {
        mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "-") {
        mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "*") {
        mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "/") {
        if (mpfr_zero_p(y->get())) return PyResult<PyValue>(PyError::zero_division());
        mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "**") {
        auto p = mpf_power(*x, *y, q);
        if (!p) return PyResult<PyValue>(std::move(p).error());
        return PyResult<PyValue>(mpf_result(*p));
    } else {
        return PyResult<PyValue>(unsupported_mpf_operand(op));
    }
    return PyResult<PyValue>(mpf_result(r));
}

Ordering mpf_compare(const PyValue& a, const PyValue& b) {
    auto x = mpf_from_value(a);
    if (!x) return Ordering::Unordered;
    auto y = mpf_from_value(b);
    if (!y) return Ordering::Unordered;
    return mpf_compare_numbers(*x, *y);
}

double mpf_value_to_float(const PyValue& v) { return mpf_to_float(mpf_of(v)); }

bool mpf_value_is_zero(const PyValue& v) { return mpfr_zero_p(mpf_of(v).get()) != 0; }

PyValue mpf_value_neg(const PyValue& v) {
    Mpf r = mpf_of(v);
    mpfr_neg(r.get(), r.get(), MPFR_RNDN);
    return mpf_result(r);
}

}  // namespace qn
