// The expression model and its canonical builders: order, equality, sums,
// products, powers, radicals and the special values of functions.
#include "sym.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string>

#include "py/py.h"

namespace qn {

namespace {

ExprObj* node(ExprKind k) {
    auto* o = new ExprObj();
    o->kind = k;
    return o;
}
// Takes over a complete node: sets its depth and size, and refuses one too deep or too large.
Ex wrap(ExprObj* o) {
    Ex e = PyValue::adopt(Kind::Expr, o);
    uint32_t d = 0;
    uint64_t n = 1;
    for (const Ex& a : o->args) {
        d = std::max(d, ex(a).depth);
        n += ex(a).size;
    }
    o->depth = d + 1;
    o->size = n;
    sym_check_size(n);
    if (o->depth > kMaxExprDepth)
        sym_refuse(PyError::unsupported("an expression nested more than " + std::to_string(kMaxExprDepth) +
                                        " levels deep"));
    return e;
}
Ex mk_compound(ExprKind k, std::vector<Ex> args) {
    ExprObj* o = node(k);
    o->args = std::move(args);
    return wrap(o);
}
Ex mk_pow(const Ex& b, const Ex& c) { return mk_compound(ExprKind::Pow, {b, c}); }

struct ExLess {
    bool operator()(const Ex& a, const Ex& b) const { return expr_order(a, b) < 0; }
};

bool is_integer(const mpq_class& q) { return q.get_den() == 1; }
const mpq_class& numv(const Ex& e) { return ex(e).num; }
bool is_func(const Ex& e, ExprFunc f) { return ek(e) == ExprKind::Func && ex(e).func == f; }

// Exact results of integer powers are kept below this many bits; larger ones stay powers.
constexpr unsigned long kMaxPowerBits = 1ul << 22;

size_t bits(const mpz_class& z) { return mpz_sizeinbase(z.get_mpz_t(), 2); }

// At least the bits of x**e (x > 0): e times the base-2 logarithm of x, and one more.
uint64_t power_bits(const mpz_class& x, unsigned long e) {
    long exp = 0;
    double m = mpz_get_d_2exp(&exp, x.get_mpz_t());  // x = m * 2**exp, m in [0.5, 1)
    double lg = static_cast<double>(exp) + std::log2(m);
    return static_cast<uint64_t>(std::ceil(static_cast<double>(e) * lg * (1 + 1e-12))) + 1;
}

// a**n for n >= 0, none when the result would be too large.
std::optional<mpq_class> rational_ipow(const mpq_class& a, const mpz_class& n) {
    if (n == 0) return mpq_class(1);
    mpz_class an = abs(a.get_num());
    const mpz_class& ad = a.get_den();
    if (an == 1 && ad == 1) {
        if (a < 0 && mpz_odd_p(n.get_mpz_t())) return mpq_class(-1);
        return mpq_class(1);
    }
    if (an == 0) return mpq_class(0);
    // The runtime's own bound on integer powers (n times one less than the bit length), so
    // that Expr(2)**n and 2**n are built for the same n.
    size_t b = std::max(bits(an), bits(ad));
    if (!n.fits_ulong_p() || n.get_ui() > kMaxPowerBits / (b - 1)) return std::nullopt;
    unsigned long e = n.get_ui();
    uint64_t result_bits = power_bits(an, e) + power_bits(ad, e);
    if (result_bits > kMaxSymNumberBits) return std::nullopt;
    sym_power_work(result_bits);
    mpq_class r;
    mpz_pow_ui(r.get_num_mpz_t(), a.get_num().get_mpz_t(), e);
    mpz_pow_ui(r.get_den_mpz_t(), ad.get_mpz_t(), e);
    return r;  // powers of a canonical fraction's coprime parts stay coprime
}

// Counts one operation on two numbers of the layer, refused when its result could exceed
// the size bound of numbers.
void number_work(const mpq_class& a, const mpq_class& b) { sym_number_work(number_bits(a), number_bits(b)); }

bool fits_i64(const mpz_class& z) {
    static const mpz_class lo("-9223372036854775808"), hi("9223372036854775807");
    return z >= lo && z <= hi;
}

struct SymState {
    int active = 0;       // SymOperations running on this thread
    uint64_t spent = 0;   // work of the outermost one
    uint64_t visits = 0;  // nodes compared by expr_order, not yet counted as work
};
// Comparing deep expressions is work too: this many node visits make one unit.
constexpr uint64_t kVisitsPerUnit = 64;
thread_local SymState tls_sym;

}  // namespace

// ---------------------------------------------------------------- limits

SymOperation::SymOperation() {
    if (tls_sym.active++ == 0) {
        tls_sym.spent = 0;
        tls_sym.visits = 0;
    }
}
SymOperation::~SymOperation() { --tls_sym.active; }

PyError sym_out_of_memory() { return work_limit_error(); }

void sym_refuse(PyError err) {
    if (tls_sym.active > 0) throw SymRefusal{std::move(err)};
}

void sym_check_size(uint64_t size) {
    if (size > kMaxExprSize) sym_refuse(work_limit_error());
}

namespace {

// Counts units of work that may take `bytes` of memory.
void charge(uint64_t units, uint64_t bytes) {
    units += tls_sym.visits / kVisitsPerUnit;
    tls_sym.visits %= kVisitsPerUnit;
    WorkBudget& b = work_budget();
    b.counter += units;
    tls_sym.spent += units;
    if (tls_sym.active == 0) return;
    if (!work_within_limit(b)) sym_refuse(work_limit_error());
    if (tls_sym.spent > kMaxSymWork) sym_refuse(work_limit_error());
    if (!memory_allows(bytes)) sym_refuse(sym_out_of_memory());
}

uint64_t limbs(uint64_t bits) { return bits / 64; }
uint64_t log2_of(uint64_t n) { return static_cast<uint64_t>(std::bit_width(n)); }
// A unit is about the time building a term takes (two or three times what GMP takes to
// add two fractions of one limb each). GMP multiplies n limbs in about n log n of those
// units at the sizes that matter here, and takes a gcd of n limbs in about n² up to a
// thousand limbs, n log² n beyond; reducing a fraction (every sum and product of
// fractions does) needs one or two gcds. The benchmark BM_BigFractionWork shows the time of a unit stays flat.
uint64_t mul_units(uint64_t n) { return n * std::max<uint64_t>(1, log2_of(n) / 4) / 4; }
uint64_t gcd_units(uint64_t n) {
    uint64_t lg = log2_of(n);
    return n * std::max<uint64_t>(1, std::min(n / 64, lg * lg / 6)) / 2;
}
// Bytes GMP may hold at once for a result of `bits` bits: the result and its scratch space.
uint64_t number_bytes(uint64_t bits) { return bits / 2; }
// Below this many bits in all, an operation on numbers counts as one unit and its memory
// falls within the margin the memory check keeps.
constexpr uint64_t kSmallNumberBits = 1024;

}  // namespace

void sym_work(uint64_t units) { charge(units, units * kBytesPerUnit); }

uint64_t sym_number_units(uint64_t a_bits, uint64_t b_bits) {
    uint64_t total = a_bits + b_bits;
    if (total <= kSmallNumberBits) return 1;
    uint64_t g = gcd_units(limbs(std::min(a_bits, b_bits) / 2));
    return std::max<uint64_t>(1, g + g / 2 + mul_units(limbs(total / 2)));
}

void sym_number_work(uint64_t a_bits, uint64_t b_bits) {
    uint64_t total = a_bits + b_bits;
    if (total > kMaxSymNumberBits) sym_refuse(work_limit_error());
    charge(sym_number_units(a_bits, b_bits), total <= kSmallNumberBits ? 0 : number_bytes(total));
}

void sym_memory(uint64_t bytes) { charge(0, bytes); }

uint64_t numbers_bytes(const std::vector<mpq_class>& numbers) {
    uint64_t bytes = 0;
    for (const mpq_class& q : numbers) bytes += number_bits(q) / 8 + 2 * sizeof(mp_limb_t);
    return bytes;
}

void sym_power_work(uint64_t result_bits) {
    if (result_bits <= kSmallNumberBits) return charge(1, 0);
    charge(2 * mul_units(limbs(result_bits)), number_bytes(result_bits));
}

ExprObj::~ExprObj() {
    if (args.empty()) return;
    // Sub-expressions held only here are taken out of their holders and kept on a list
    // threaded through the nodes themselves, then emptied one at a time before they go:
    // each destructor below sees no arguments, the deepest chain needs no deeper stack,
    // and nothing is allocated (this runs while an exhausted memory unwinds, too).
    ExprObj* dying = nullptr;
    auto take_apart = [&dying](std::vector<PyValue>& from) noexcept {
        for (PyValue& a : from) {
            PyObject* o = a.object();
            if (!o) continue;
            if (o->refcount == 1) {
                auto* e = static_cast<ExprObj*>(a.detach());
                e->next_dying = dying;
                dying = e;
            } else {
                a = PyValue();  // another holder remains: only the count goes down
            }
        }
        from.clear();
    };
    take_apart(args);
    while (dying) {
        ExprObj* e = dying;
        dying = e->next_dying;
        take_apart(e->args);
        delete e;
    }
}

const char* expr_func_name(ExprFunc f) {
    static const char* const names[] = {"sin",  "cos",  "tan",  "sec", "csc", "cot", "asin", "acos",
                                        "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
    return names[static_cast<int>(f)];
}

bool is_num_value(const Ex& e, long v) { return is_num(e) && numv(e) == v; }

// ---------------------------------------------------------------- leaves

Ex ex_num(mpq_class q) {
    ExprObj* o = node(ExprKind::Num);
    o->num = std::move(q);
    return wrap(o);
}
Ex ex_int(long v) { return ex_num(mpq_class(v)); }
Ex ex_rational(long n, long d) {
    mpq_class q(n, d);
    q.canonicalize();
    return ex_num(std::move(q));
}
Ex ex_pi() { return wrap(node(ExprKind::Pi)); }
Ex ex_e() { return wrap(node(ExprKind::E)); }
Ex ex_symbol(std::string_view name) {
    ExprObj* o = node(ExprKind::Symbol);
    o->name = std::string(name);
    return wrap(o);
}
Ex ex_zoo() { return wrap(node(ExprKind::Zoo)); }
Ex ex_nan() { return wrap(node(ExprKind::Nan)); }

// ---------------------------------------------------------------- order and equality

int expr_order(const Ex& a, const Ex& b) {
    if (a.object() == b.object()) return 0;
    ++tls_sym.visits;
    const ExprObj &x = ex(a), &y = ex(b);
    if (x.kind != y.kind) return x.kind < y.kind ? -1 : 1;
    switch (x.kind) {
        case ExprKind::Num: {
            int c = cmp(x.num, y.num);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        case ExprKind::Symbol: {
            int c = x.name.compare(y.name);  // unsigned byte order, shorter prefix first
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        case ExprKind::Func:
            if (x.func != y.func) return x.func < y.func ? -1 : 1;
            return expr_order(x.args[0], y.args[0]);
        case ExprKind::Add: case ExprKind::Mul: case ExprKind::Pow: {
            size_t n = std::min(x.args.size(), y.args.size());
            for (size_t i = 0; i < n; ++i)
                if (int c = expr_order(x.args[i], y.args[i])) return c;
            if (x.args.size() == y.args.size()) return 0;
            return x.args.size() < y.args.size() ? -1 : 1;
        }
        default: return 0;
    }
}

bool ex_equal(const Ex& a, const Ex& b) { return expr_order(a, b) == 0; }

void ex_free_symbols(const Ex& e, std::vector<std::string>& names) {
    const ExprObj& o = ex(e);
    if (o.kind == ExprKind::Symbol) {
        if (std::find(names.begin(), names.end(), o.name) == names.end()) names.push_back(o.name);
        return;
    }
    for (const Ex& a : o.args) ex_free_symbols(a, names);
}

bool ex_has_symbol(const Ex& e, std::string_view name) {
    const ExprObj& o = ex(e);
    if (o.kind == ExprKind::Symbol) return o.name == name;
    for (const Ex& a : o.args)
        if (ex_has_symbol(a, name)) return true;
    return false;
}

bool ex_is_constant(const Ex& e) {
    const ExprObj& o = ex(e);
    if (o.kind == ExprKind::Symbol) return false;
    for (const Ex& a : o.args)
        if (!ex_is_constant(a)) return false;
    return true;
}

// ---------------------------------------------------------------- sums and products

std::pair<mpq_class, Ex> expr_split_coeff(const Ex& term) {
    const ExprObj& o = ex(term);
    if (o.kind == ExprKind::Mul && is_num(o.args[0])) {
        if (o.args.size() == 2) return {numv(o.args[0]), o.args[1]};
        return {numv(o.args[0]), mk_compound(ExprKind::Mul, std::vector<Ex>(o.args.begin() + 1, o.args.end()))};
    }
    return {mpq_class(1), term};
}

Ex expr_scale(const mpq_class& c, const Ex& term) {
    if (c == 0) return ex_int(0);
    if (is_num_value(term, 1)) return ex_num(c);
    if (c == 1) return term;
    const ExprObj& o = ex(term);
    if (o.kind == ExprKind::Add) {
        std::vector<Ex> ts;
        for (const Ex& t : o.args) ts.push_back(expr_product({ex_num(c), t}));
        return expr_sum(std::move(ts));
    }
    std::vector<Ex> fs{ex_num(c)};
    if (o.kind == ExprKind::Mul) fs.insert(fs.end(), o.args.begin(), o.args.end());
    else fs.push_back(term);
    return mk_compound(ExprKind::Mul, std::move(fs));
}

namespace {

// True when the term, without its leading number, is rest (no node is built to see it).
bool term_has_rest(const Ex& term, const Ex& rest) {
    const ExprObj& o = ex(term);
    if (o.kind != ExprKind::Mul || !is_num(o.args[0])) return ex_equal(term, rest);
    if (o.args.size() == 2) return ex_equal(o.args[1], rest);
    const ExprObj& r = ex(rest);
    if (r.kind != ExprKind::Mul || r.args.size() != o.args.size() - 1) return false;
    for (size_t i = 1; i < o.args.size(); ++i)
        if (!ex_equal(o.args[i], r.args[i - 1])) return false;
    return true;
}

// Adds one term (not a sum, not zoo or nan) to the terms of a canonical sum, which stay
// canonical: like terms combined, none zero, in the canonical order.
void add_term(std::vector<Ex>& terms, const Ex& t) {
    if (is_num(t)) {
        if (!terms.empty() && is_num(terms[0])) {
            number_work(numv(terms[0]), numv(t));
            mpq_class c = numv(terms[0]) + numv(t);
            if (c == 0) terms.erase(terms.begin());
            else terms[0] = ex_num(std::move(c));
        } else if (numv(t) != 0) {
            terms.insert(terms.begin(), t);
        }
        return;
    }
    auto [c, rest] = expr_split_coeff(t);
    Ex term = t;
    for (size_t i = 0; i < terms.size(); ++i) {
        if (is_num(terms[i]) || !term_has_rest(terms[i], rest)) continue;
        mpq_class ci = expr_split_coeff(terms[i]).first;
        number_work(ci, c);
        c += ci;
        terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(i));
        if (c == 0) return;
        term = expr_scale(c, rest);
        break;
    }
    terms.insert(std::lower_bound(terms.begin(), terms.end(), term, ExLess{}), term);
}

}  // namespace

Ex expr_sum(std::vector<Ex> terms) {
    // A canonical sum and a few more terms: each is merged in, in time linear in the sum.
    if (terms.size() == 2) {
        size_t big = ek(terms[0]) == ExprKind::Add ? 0 : 1;
        const Ex& other = terms[1 - big];
        const ExprObj& sum = ex(terms[big]);
        size_t few = ek(other) == ExprKind::Add ? ex(other).args.size() : 1;
        auto special = [](const Ex& t) { return ek(t) == ExprKind::Zoo || ek(t) == ExprKind::Nan; };
        if (sum.kind == ExprKind::Add && few <= 4 && sum.args.size() > 4 * few && !special(other)) {
            sym_work(sum.args.size() + few);
            std::vector<Ex> out = sum.args;
            if (ek(other) == ExprKind::Add)
                for (const Ex& t : ex(other).args) add_term(out, t);
            else
                add_term(out, other);
            if (out.empty()) return ex_int(0);
            if (out.size() == 1) return out[0];
            return mk_compound(ExprKind::Add, std::move(out));
        }
    }
    std::vector<Ex> flat;
    flat.reserve(terms.size());
    for (Ex& t : terms) {
        if (ek(t) == ExprKind::Add) flat.insert(flat.end(), ex(t).args.begin(), ex(t).args.end());
        else flat.push_back(std::move(t));
    }
    int zoos = 0;
    for (const Ex& t : flat) {
        if (ek(t) == ExprKind::Nan) return ex_nan();
        if (ek(t) == ExprKind::Zoo) ++zoos;
    }
    if (zoos >= 2) return ex_nan();
    if (zoos == 1) return ex_zoo();
    sym_work(flat.size());
    mpq_class constant(0);
    std::map<Ex, mpq_class, ExLess> m;
    for (const Ex& t : flat) {
        if (is_num(t)) {
            number_work(constant, numv(t));
            constant += numv(t);
            continue;
        }
        auto [c, rest] = expr_split_coeff(t);
        mpq_class& acc = m[rest];
        number_work(acc, c);
        acc += c;
    }
    std::vector<Ex> out;
    if (constant != 0) out.push_back(ex_num(constant));
    for (auto& [rest, c] : m)
        if (c != 0) out.push_back(expr_scale(c, rest));
    std::stable_sort(out.begin(), out.end(), ExLess{});
    sym_work(0);
    if (out.empty()) return ex_int(0);
    if (out.size() == 1) return out[0];
    return mk_compound(ExprKind::Add, std::move(out));
}

Ex expr_product(std::vector<Ex> factors) {
    std::vector<Ex> flat;
    flat.reserve(factors.size());
    for (Ex& f : factors) {
        if (ek(f) == ExprKind::Mul) flat.insert(flat.end(), ex(f).args.begin(), ex(f).args.end());
        else flat.push_back(std::move(f));
    }
    bool zero = false, zoo = false;
    for (const Ex& f : flat) {
        if (ek(f) == ExprKind::Nan) return ex_nan();
        if (ek(f) == ExprKind::Zoo) zoo = true;
        if (is_num_value(f, 0)) zero = true;
    }
    if (zoo) return zero ? ex_nan() : ex_zoo();
    if (zero) return ex_int(0);
    sym_work(flat.size());
    mpq_class coeff(1);
    auto scale = [&coeff](const mpq_class& q) {
        number_work(coeff, q);
        coeff *= q;
    };
    std::map<Ex, std::vector<Ex>, ExLess> m;
    for (const Ex& f : flat) {
        const ExprObj& o = ex(f);
        if (o.kind == ExprKind::Num) scale(o.num);
        else if (o.kind == ExprKind::Func && o.func == ExprFunc::Exp) m[ex_e()].push_back(o.args[0]);
        else if (o.kind == ExprKind::Pow) m[o.args[0]].push_back(o.args[1]);
        else m[f].push_back(ex_int(1));
    }
    std::vector<Ex> out;
    for (auto& [base, exps] : m) {
        Ex p = expr_pow(base, expr_sum(std::move(exps)));
        switch (ek(p)) {
            case ExprKind::Num: scale(numv(p)); break;
            case ExprKind::Mul:
                for (const Ex& f : ex(p).args) {
                    if (is_num(f)) scale(numv(f));
                    else out.push_back(f);
                }
                break;
            case ExprKind::Zoo: return ex_zoo();
            case ExprKind::Nan: return ex_nan();
            default: out.push_back(p);
        }
    }
    if (coeff == 0) return ex_int(0);
    std::stable_sort(out.begin(), out.end(), ExLess{});
    sym_work(0);
    if (out.empty()) return ex_num(coeff);
    if (out.size() == 1 && coeff == 1) return out[0];
    if (out.size() == 1 && ek(out[0]) == ExprKind::Add) {
        std::vector<Ex> ts;
        for (const Ex& t : ex(out[0]).args) ts.push_back(expr_product({ex_num(coeff), t}));
        return expr_sum(std::move(ts));
    }
    if (coeff != 1) out.insert(out.begin(), ex_num(coeff));
    return mk_compound(ExprKind::Mul, std::move(out));
}

Ex ex_mul(const Ex& a, const Ex& b) { return expr_product({a, b}); }
Ex ex_add(const Ex& a, const Ex& b) { return expr_sum({a, b}); }
Ex ex_neg(const Ex& a) { return expr_product({ex_int(-1), a}); }
Ex ex_sub(const Ex& a, const Ex& b) { return expr_sum({a, ex_neg(b)}); }
Ex ex_div(const Ex& a, const Ex& b) { return expr_product({a, expr_pow(b, ex_int(-1))}); }

// ---------------------------------------------------------------- powers

namespace {
// Radicands above this many bits are not searched for small factors; only an exact root
// is taken out of them.
constexpr size_t kMaxRadicandBits = 1u << 12;
}  // namespace

std::pair<mpz_class, mpz_class> extract_power(const mpz_class& n, unsigned long q) {
    mpz_class s = 1, m = n, t;
    sym_power_work(bits(n));  // the root taken below costs about a few products of n's size
    if (bits(n) <= kMaxRadicandBits) {
        // m keeps what is left of each small factor (its power modulo q); cofactor is
        // n without the factors tried so far and bounds the search.
        mpz_class cofactor = n, dp;
        unsigned long d = 2;
        for (; d < 100000 && mpz_class(d) * d <= cofactor; ++d) {
            if (!mpz_divisible_ui_p(cofactor.get_mpz_t(), d)) continue;
            mp_bitcnt_t k = mpz_remove(cofactor.get_mpz_t(), cofactor.get_mpz_t(), mpz_class(d).get_mpz_t());
            if (k < q) continue;
            // d**(k // q) comes out of the radical in one step.
            mpz_ui_pow_ui(dp.get_mpz_t(), d, k / q);
            s *= dp;
            mpz_ui_pow_ui(dp.get_mpz_t(), d, (k / q) * q);
            mpz_divexact(m.get_mpz_t(), m.get_mpz_t(), dp.get_mpz_t());
        }
        sym_work(d * (1 + bits(n) / 64) / 64);  // the trial divisions, a machine word each
    }
    if (mpz_root(t.get_mpz_t(), m.get_mpz_t(), q) != 0) {
        s *= t;
        m = 1;
    }
    return {s, m};
}

std::optional<Ex> expr_pow_rational(const mpq_class& a, const mpq_class& b) {
    const mpz_class& p = b.get_num();
    const mpz_class& q = b.get_den();
    if (q == 1) {
        if (!fits_i64(p)) return std::nullopt;
        if (a == 0) return p > 0 ? ex_int(0) : ex_zoo();
        mpq_class base = a;
        mpz_class n = p;
        if (n < 0) { base = 1 / base; n = -n; }
        auto r = rational_ipow(base, n);
        if (!r) return std::nullopt;
        return ex_num(std::move(*r));
    }
    if (a == 0) return b > 0 ? ex_int(0) : ex_zoo();
    if (a < 0) return std::nullopt;
    if (!q.fits_ulong_p() || q.get_ui() > 0xffffffffUL) return std::nullopt;
    unsigned long qq = q.get_ui();
    mpz_class k;
    mpz_fdiv_q(k.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
    mpz_class r = p - k * q;
    if (!fits_i64(k)) return std::nullopt;
    std::optional<mpq_class> c;
    if (k >= 0) c = rational_ipow(a, k);
    else c = rational_ipow(1 / a, mpz_class(-k));
    if (!c) return std::nullopt;
    auto [sn, mn] = extract_power(a.get_num(), qq);
    auto [sd, md] = extract_power(a.get_den(), qq);
    sym_number_work(bits(sn), bits(sd));
    mpq_class ratio(sn, sd);
    ratio.canonicalize();
    auto rr = rational_ipow(ratio, r);
    if (!rr) return std::nullopt;
    number_work(*c, *rr);
    *c *= *rr;
    mpq_class e(r, q);
    e.canonicalize();
    std::vector<Ex> rads;
    if (mn != 1) rads.push_back(mk_pow(ex_num(mpq_class(mn)), ex_num(e)));
    if (md != 1) rads.push_back(mk_pow(ex_num(mpq_class(md)), ex_num(-e)));
    if (rads.empty()) return ex_num(*c);
    if (rads.size() == 1) return expr_scale(*c, rads[0]);
    return expr_scale(*c, mk_compound(ExprKind::Mul, std::move(rads)));
}

Ex expr_pow(const Ex& b, const Ex& c) {
    ExprKind bk = ek(b), ck = ek(c);
    if (bk == ExprKind::Nan || ck == ExprKind::Nan) return ex_nan();
    if (is_num_value(c, 0)) return ex_int(1);
    if (is_num_value(c, 1)) return b;
    if (bk == ExprKind::E) return expr_func(ExprFunc::Exp, c);
    if (bk == ExprKind::Zoo) {
        if (ck != ExprKind::Num) return ex_nan();
        return numv(c) > 0 ? ex_zoo() : ex_int(0);
    }
    if (is_num_value(b, 1)) return ex_int(1);
    if (ck != ExprKind::Num) return mk_pow(b, c);
    const mpq_class& cv = numv(c);
    bool c_int = is_integer(cv);
    bool c_even = c_int && mpz_even_p(cv.get_num_mpz_t());
    if (is_func(b, ExprFunc::Abs) && c_even) return expr_pow(ex(b).args[0], c);
    if (bk == ExprKind::Pow && cv == mpq_class(1, 2)) {
        const Ex& a = ex(b).args[0];
        const Ex& e = ex(b).args[1];
        if (is_num(e) && is_integer(numv(e)) && numv(e) > 0 && mpz_even_p(numv(e).get_num_mpz_t()) &&
            !ex_is_constant(a))
            return expr_pow(expr_func(ExprFunc::Abs, a), ex_num(numv(e) / 2));
    }
    if (bk == ExprKind::Num) {
        if (auto r = expr_pow_rational(numv(b), cv)) return *r;
        if (numv(b) == 0) return cv > 0 ? ex_int(0) : ex_zoo();
    }
    if (c_int) {
        if (is_func(b, ExprFunc::Exp)) return expr_func(ExprFunc::Exp, ex_mul(ex(b).args[0], c));
        if (bk == ExprKind::Pow) return expr_pow(ex(b).args[0], ex_mul(ex(b).args[1], c));
        if (bk == ExprKind::Mul) {
            std::vector<Ex> fs;
            for (const Ex& f : ex(b).args) fs.push_back(expr_pow(f, c));
            return expr_product(std::move(fs));
        }
    }
    return mk_pow(b, c);
}

Ex expr_sqrt(const Ex& a) { return expr_pow(a, ex_rational(1, 2)); }

// ---------------------------------------------------------------- functions

namespace {

std::optional<mpq_class> pi_multiple(const Ex& a) {
    const ExprObj& o = ex(a);
    if (o.kind == ExprKind::Pi) return mpq_class(1);
    if (o.kind == ExprKind::Num && o.num == 0) return mpq_class(0);
    if (o.kind == ExprKind::Mul && o.args.size() == 2 && is_num(o.args[0]) && ek(o.args[1]) == ExprKind::Pi)
        return numv(o.args[0]);
    return std::nullopt;
}

bool looks_negative(const Ex& x) {
    if (is_num(x)) return numv(x) < 0;  // a negative number is its own negative coefficient
    auto [c, rest] = expr_split_coeff(x);
    if (c < 0) return true;
    if (ek(x) == ExprKind::Add) {
        for (const Ex& t : ex(x).args) {
            if (is_num(t)) continue;
            return expr_split_coeff(t).first < 0;
        }
    }
    return false;
}

std::optional<Ex> negate_if_negative(const Ex& x) {
    if (!looks_negative(x)) return std::nullopt;
    Ex y = expr_product({ex_int(-1), x});
    if (looks_negative(y) && expr_order(y, x) > 0) return std::nullopt;
    return y;
}

Ex mk_func(ExprFunc k, const Ex& a) {
    ExprObj* o = node(ExprKind::Func);
    o->func = k;
    o->args.push_back(a);
    return wrap(o);
}

bool is_odd_func(ExprFunc k) {
    switch (k) {
        case ExprFunc::Sin: case ExprFunc::Tan: case ExprFunc::Csc: case ExprFunc::Cot: case ExprFunc::Asin:
        case ExprFunc::Atan: case ExprFunc::Sinh: case ExprFunc::Tanh:
            return true;
        default: return false;
    }
}

// Odd or even symmetry; none when the argument does not look negative.
std::optional<Ex> symmetry(ExprFunc k, const Ex& a) {
    auto y = negate_if_negative(a);
    if (!y) return std::nullopt;
    if (is_odd_func(k)) return ex_neg(expr_func(k, *y));
    return expr_func(k, *y);
}

}  // namespace

std::optional<Ex> expr_sin_pi_multiple(const mpq_class& k) {
    mpz_class fl;
    mpq_class half = k / 2;
    mpz_fdiv_q(fl.get_mpz_t(), half.get_num_mpz_t(), half.get_den_mpz_t());
    mpq_class kp = k - 2 * mpq_class(fl);
    long sign = 1;
    if (kp >= 1) { sign = -1; kp -= 1; }
    if (kp > mpq_class(1, 2)) kp = 1 - kp;
    Ex v;
    if (kp == 0) v = ex_int(0);
    else if (kp == mpq_class(1, 6)) v = ex_rational(1, 2);
    else if (kp == mpq_class(1, 4)) v = expr_product({expr_pow(ex_int(2), ex_rational(1, 2)), expr_pow(ex_int(2), ex_int(-1))});
    else if (kp == mpq_class(1, 3)) v = expr_product({expr_pow(ex_int(3), ex_rational(1, 2)), expr_pow(ex_int(2), ex_int(-1))});
    else if (kp == mpq_class(1, 2)) v = ex_int(1);
    else return std::nullopt;
    return expr_product({ex_int(sign), v});
}

Ex expr_func(ExprFunc k, const Ex& a) {
    if (ek(a) == ExprKind::Zoo) return (k == ExprFunc::Log || k == ExprFunc::Abs) ? ex_zoo() : ex_nan();
    if (ek(a) == ExprKind::Nan) return ex_nan();
    switch (k) {
        case ExprFunc::Sin: case ExprFunc::Cos: case ExprFunc::Tan:
        case ExprFunc::Sec: case ExprFunc::Csc: case ExprFunc::Cot: {
            if (auto m = pi_multiple(a)) {
                auto s = expr_sin_pi_multiple(*m);
                auto c = expr_sin_pi_multiple(*m + mpq_class(1, 2));
                if (s && c) {
                    bool c0 = is_num_value(*c, 0), s0 = is_num_value(*s, 0);
                    switch (k) {
                        case ExprFunc::Sin: return *s;
                        case ExprFunc::Cos: return *c;
                        case ExprFunc::Tan: return c0 ? ex_zoo() : ex_div(*s, *c);
                        case ExprFunc::Sec: return c0 ? ex_zoo() : ex_div(ex_int(1), *c);
                        case ExprFunc::Csc: return s0 ? ex_zoo() : ex_div(ex_int(1), *s);
                        default: return s0 ? ex_zoo() : ex_div(*c, *s);
                    }
                }
            }
            if (auto r = symmetry(k, a)) return *r;
            return mk_func(k, a);
        }
        case ExprFunc::Asin: case ExprFunc::Atan: {
            if (is_num_value(a, 0)) return ex_int(0);
            Ex top = ex_div(ex_pi(), ex_int(k == ExprFunc::Asin ? 2 : 4));
            if (is_num_value(a, 1)) return top;
            if (is_num_value(a, -1)) return ex_neg(top);
            if (auto r = symmetry(k, a)) return *r;
            return mk_func(k, a);
        }
        case ExprFunc::Acos:
            if (is_num_value(a, 0)) return ex_div(ex_pi(), ex_int(2));
            if (is_num_value(a, 1)) return ex_int(0);
            if (is_num_value(a, -1)) return ex_pi();
            return mk_func(k, a);
        case ExprFunc::Sinh: case ExprFunc::Tanh:
            if (is_num_value(a, 0)) return ex_int(0);
            if (auto r = symmetry(k, a)) return *r;
            return mk_func(k, a);
        case ExprFunc::Cosh:
            if (is_num_value(a, 0)) return ex_int(1);
            if (auto r = symmetry(k, a)) return *r;
            return mk_func(k, a);
        case ExprFunc::Exp:
            if (is_num_value(a, 0)) return ex_int(1);
            if (is_num_value(a, 1)) return ex_e();
            if (is_func(a, ExprFunc::Log)) return ex(a).args[0];
            return mk_func(k, a);
        case ExprFunc::Log:
            if (is_num_value(a, 1)) return ex_int(0);
            if (is_num_value(a, 0)) return ex_zoo();
            if (ek(a) == ExprKind::E) return ex_int(1);
            if (is_func(a, ExprFunc::Exp)) return ex(a).args[0];
            return mk_func(k, a);
        case ExprFunc::Abs:
            if (is_num(a)) return ex_num(abs(numv(a)));
            if (auto r = symmetry(k, a)) return *r;
            if (is_func(a, ExprFunc::Abs)) return a;
            if (ek(a) == ExprKind::Pow && is_num(ex(a).args[1]) && is_integer(numv(ex(a).args[1])) &&
                mpz_even_p(numv(ex(a).args[1]).get_num_mpz_t()))
                return a;
            return mk_func(k, a);
    }
    return mk_func(k, a);
}

}  // namespace qn
