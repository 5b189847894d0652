// Text, numeric evaluation, expansion, containment, differentiation,
// substitution and the univariate polynomials of the symbolic layer.
#include <algorithm>
#include <bit>
#include <cmath>

#include "py/py.h"
#include "pymath.h"
#include "restrict_warning.h"
#include "sym.h"

namespace qn {

namespace {

// Recursive walks over expression trees print them, evaluate them in doubles, multiply them out,
// differentiate them and substitute into them; the rest is arithmetic on univariate polynomials
// kept as coefficient lists. A walk switches on the node's kind and joins its children's results
// through builders such as expr_sum and expr_product, leaving the input tree unedited. In a
// coefficient list the index is the power of the generator, and poly_new drops zeros at the high
// end, which poly_monic_of relies on. Where results can grow, the cost goes to sym_work,
// sym_number_work or sym_memory before the work is done, and new steps must keep that order.
const mpq_class& numv(const Ex& e) { return ex(e).num; }

// The work of pairing every item of one list with every item of another.
uint64_t pair_units(size_t a, size_t b) {
    // The 128-bit product cannot wrap, so a huge pairing cannot pass for a small one. Anything
    // over the limit comes back as limit + 1, which still fits 64 bits and still exceeds the
    // limit.
    unsigned __int128 n = static_cast<unsigned __int128>(a) * b;
    return n > kMaxSymWork ? kMaxSymWork + 1 : static_cast<uint64_t>(n);
}
// Relies on q being in GMP's canonical form: an unreduced 4/2 would have denominator 2 and not
// count as an integer.
bool is_integer(const mpq_class& q) { return q.get_den() == 1; }

// Below this many bits a number's text and GMP's scratch space for it fall within the
// margin the memory check keeps.
constexpr uint64_t kSmallNumberBits = 1024;

std::string num_text(const mpq_class& q) {
    // GMP writes the digits of n bits with about n/8 bytes of scratch space for each of a
    // few copies and tables of powers, and n/3 bytes of text: n bytes in all is enough.
    if (uint64_t bits = number_bits(q); bits > kSmallNumberBits) sym_memory(bits);
    // An integer prints without "/1". In canonical form the denominator is positive, so the sign
    // comes from the numerator alone, as in -3/4.
    if (q.get_den() == 1) return q.get_num().get_str();
    return q.get_num().get_str() + "/" + q.get_den().get_str();
}

// Decimal digits of a number of this many bits, and one more.
uint64_t digits_of(uint64_t bits) { return bits * 30103 / 100000 + 1; }

// Bytes of the text of e: the digits of its numbers and a few characters for every other node.
uint64_t text_bytes(const Ex& e) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        // A number of 1024 bits counts as 1024 * 30103 / 100000 + 1 = 309 digits; the 2 more leave
        // room for a sign and a slash.
        case ExprKind::Num: return digits_of(number_bits(o.num)) + 2;
        case ExprKind::Symbol: return o.name.size();
        default: {
            // A flat allowance for the node's own operators, brackets or function name. A subtree
            // used twice is counted twice, because its text is written twice.
            uint64_t n = 8;
            for (const Ex& a : o.args) n += text_bytes(a);
            return n;
        }
    }
}
// A text of more bytes than this is asked of the memory check before it is written, times
// the copies it goes through: the text of a term, the sum it joins (which grows by
// doubling) and the caller's copy.
constexpr uint64_t kSmallText = uint64_t{1} << 20;
constexpr uint64_t kTextCopies = 4;

// Declared ahead because the helpers below call display on their children while display calls
// them: the recursion is mutual.
std::string display(const Ex& e);

// Degree used only to order the terms of a printed sum. A symbol counts 1, a symbol to a numeric
// power counts that power, and a product adds up its factors: 3*x**2*y gives 0 + 2 + 1 = 3. Other
// shapes, such as sin(x) or (x + 1)**2, count 0.
mpq_class term_degree(const Ex& t) {
    const ExprObj& o = ex(t);
    switch (o.kind) {
        case ExprKind::Symbol: return 1;
        case ExprKind::Pow:
            if (ek(o.args[0]) == ExprKind::Symbol && is_num(o.args[1])) return numv(o.args[1]);
            return 0;
        case ExprKind::Mul: {
            mpq_class d = 0;
            for (const Ex& f : o.args) d += term_degree(f);
            return d;
        }
        default: return 0;
    }
}

QN_RESTRICT_WARNING_OFF
std::string paren_if_add(const Ex& e) {
    // In a product or a quotient only a sum binds too loosely to stand bare: x*(y + 1) would
    // otherwise read as x*y + 1.
    if (ek(e) == ExprKind::Add) return "(" + display(e) + ")";
    return display(e);
}
QN_RESTRICT_WARNING_ON

std::string display_add(const ExprObj& o) {
    // The pointer refers into o.args, which outlives the list. The degree is stored so that the
    // sort does not walk the term again at each comparison.
    struct Item { const Ex* t; mpq_class deg; bool num; };
    std::vector<Item> items;
    for (const Ex& t : o.args) items.push_back({&t, term_degree(t), is_num(t)});
    // Highest degree first, and within a degree a plain number goes last: 1, x, x**2 prints as
    // x**2 + x + 1, and 1/x, of degree -1, follows the 1. The stable sort keeps the stored order
    // for ties, so the text is repeatable.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.deg != b.deg) return a.deg > b.deg;
        return !a.num && b.num;
    });
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        // A later term whose text starts with a minus gives that minus to the separator: x and
        // -2*y become "x - 2*y", not "x + -2*y". The first term keeps its own sign.
        std::string s = display(*items[i].t);
        if (i == 0) out = s;
        else if (!s.empty() && s[0] == '-') out += " - " + s.substr(1);
        else out += " + " + s;
    }
    return out;
}

// Writes a product as one fraction. For -3/2 * x * y**(-1) the sign is "-", the upper list is 3, x
// and the lower list is 2, y, giving "-3*x/(2*y)".
std::string display_mul(const Ex& e) {
    auto [c, rest] = expr_split_coeff(e);
    if (uint64_t bits = number_bits(c); bits > kSmallNumberBits) sym_memory(bits);  // as num_text
    std::vector<Ex> factors;
    if (ek(rest) == ExprKind::Mul) factors = ex(rest).args;
    else factors.push_back(rest);
    std::vector<Ex> num, den;
    for (const Ex& f : factors) {
        // A factor with a negative numeric exponent moves below the line with the exponent
        // negated, so x**(-2) appears there as x**2. A symbolic exponent such as -n stays above,
        // since its sign is not known here.
        if (ek(f) == ExprKind::Pow && is_num(ex(f).args[1]) && numv(ex(f).args[1]) < 0)
            den.push_back(expr_pow(ex(f).args[0], ex_num(-numv(ex(f).args[1]))));
        else
            num.push_back(f);
    }
    std::string sign = c < 0 ? "-" : "";
    std::vector<std::string> np, dp;
    mpz_class cn = abs(c.get_num());
    // A coefficient of 1 is left out unless nothing else stands above the line: x needs no "1*",
    // but 1/(x*y) needs its 1.
    if (!(cn == 1 && !num.empty())) np.push_back(cn.get_str());
    for (const Ex& f : num) np.push_back(paren_if_add(f));
    if (c.get_den() != 1) dp.push_back(c.get_den().get_str());
    for (const Ex& f : den) dp.push_back(paren_if_add(f));
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? "*" : "") + v[i];
        return s;
    };
    std::string n = join(np);
    if (dp.empty()) return sign + n;
    // A single lower entry needs no further brackets, because paren_if_add has already wrapped it
    // if it is a sum. Several need them, since a/b*c would read as (a/b)*c.
    if (dp.size() == 1) return sign + n + "/" + dp[0];
    return sign + n + "/(" + join(dp) + ")";
}

std::string display_pow(const ExprObj& o) {
    const Ex& b = o.args[0];
    const Ex& x = o.args[1];
    ExprKind bk = ek(b);
    // Bases that would be misread next to ** get brackets: -2**2 reads as -(2**2), 1/2**3 as
    // 1/(2**3), and x**y**z groups from the right.
    bool paren = bk == ExprKind::Add || bk == ExprKind::Mul || bk == ExprKind::Pow ||
                 (bk == ExprKind::Num && (numv(b) < 0 || !is_integer(numv(b))));
    std::string bt = display(b);
    std::string B = paren ? "(" + bt + ")" : bt;
    switch (ek(x)) {
        case ExprKind::Num: {
            const mpq_class& q = numv(x);
            // The square root forms use the bare text bt, since the call's own brackets already
            // enclose it; B would give sqrt((x + 1)).
            if (q == mpq_class(1, 2)) return "sqrt(" + bt + ")";
            if (q == -1) return "1/" + B;
            if (q == mpq_class(-1, 2)) return "1/sqrt(" + bt + ")";
            // A whole exponent that is not negative stands bare, as in x**3; others are bracketed,
            // as in x**(2/3) or x**(-2). The exponents -1 and -1/2 were taken by the tests above
            // and do not reach this point.
            if (is_integer(q) && q >= 0) return B + "**" + num_text(q);
            return B + "**(" + num_text(q) + ")";
        }
        case ExprKind::Pi: case ExprKind::E: case ExprKind::Symbol: return B + "**" + display(x);
        default: return B + "**(" + display(x) + ")";
    }
}

std::string display(const Ex& e) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Num: return num_text(o.num);
        case ExprKind::Pi: return "pi";
        case ExprKind::E: return "E";
        case ExprKind::Symbol: return o.name;
        case ExprKind::Zoo: return "zoo";
        case ExprKind::Nan: return "nan";
        case ExprKind::Func: return std::string(expr_func_name(o.func)) + "(" + display(o.args[0]) + ")";
        case ExprKind::Add: return display_add(o);
        case ExprKind::Mul: return display_mul(e);
        case ExprKind::Pow: return display_pow(o);
    }
    return "";
}

}  // namespace

std::string ex_display(const Ex& e) {
    // The size comes from a walk that builds no text, so the memory check runs before the first
    // string grows.
    if (uint64_t bytes = text_bytes(e); bytes > kSmallText) sym_memory(kTextCopies * bytes);
    return display(e);
}

// ---------------------------------------------------------------- evaluation

std::optional<double> no_symbol_values(std::string_view) { return std::nullopt; }

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// Turns infinities and NaN into "no value", so a caller can apply a formula first and judge its
// result afterwards.
std::optional<double> finite(double v) {
    if (std::isfinite(v)) return v;
    return std::nullopt;
}

// Evaluates in doubles and gives up, without a reason, as soon as a part has no value. expr_eval
// walks the same shapes but names the failure and lets infinities through; a change to one usually
// needs a look at the other.
std::optional<double> eval_node(const Ex& e, const SymbolEnv& env) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Num: return finite(rational_to_double(o.num));
        case ExprKind::Pi: return kPi;
        case ExprKind::E: return kE;
        case ExprKind::Symbol: {
            auto v = env(o.name);
            if (!v) return std::nullopt;
            return finite(*v);
        }
        case ExprKind::Add: case ExprKind::Mul: {
            double acc = o.kind == ExprKind::Add ? 0.0 : 1.0;
            for (const Ex& t : o.args) {
                auto v = eval_node(t, env);
                if (!v) return std::nullopt;
                acc = o.kind == ExprKind::Add ? acc + *v : acc * *v;
            }
            // One check at the end is enough: once the accumulator is infinite or NaN, further
            // additions or multiplications cannot make it finite again.
            return finite(acc);
        }
        case ExprKind::Pow: {
            auto v = eval_node(o.args[0], env);
            if (!v) return std::nullopt;
            const Ex& x = o.args[1];
            // Whole exponents are taken apart from the general case so that a negative base is
            // allowed: (-2)**3 is -8. The exponent must fit an int, otherwise there is no value.
            if (is_num(x) && is_integer(numv(x))) {
                const mpz_class& n = numv(x).get_num();
                if (!n.fits_sint_p()) return std::nullopt;
                long ni = n.get_si();
                if (*v == 0.0 && ni < 0) return std::nullopt;
                return std::pow(*v, static_cast<double>(ni));
            }
            // Exactly 1/2 goes to sqrt, which is correctly rounded, instead of a general power.
            if (is_num(x) && numv(x) == mpq_class(1, 2)) {
                if (*v < 0) return std::nullopt;
                return std::sqrt(*v);
            }
            auto w = eval_node(x, env);
            if (!w) return std::nullopt;
            // A negative base has a real power only for a whole exponent. The exponent may be
            // whole without being a number node, for example a symbol whose value is 3.0, so the
            // computed value is tested.
            if (*v < 0 && (*w != std::trunc(*w) || std::isnan(*w))) return std::nullopt;
            if (*v == 0 && *w < 0) return std::nullopt;
            return finite(float_pow(*v, *w));
        }
        case ExprKind::Func: {
            auto a = eval_node(o.args[0], env);
            if (!a) return std::nullopt;
            double x = *a;
            switch (o.func) {
                case ExprFunc::Sin: return finite(std::sin(x));
                case ExprFunc::Cos: return finite(std::cos(x));
                case ExprFunc::Tan: return finite(std::tan(x));
                case ExprFunc::Atan: return finite(std::atan(x));
                case ExprFunc::Sec: return finite(1.0 / std::cos(x));
                // Needs no test for a zero sine: floating division by zero gives an infinity or
                // NaN, which finite turns into no value.
                case ExprFunc::Csc: return finite(1.0 / std::sin(x));
                case ExprFunc::Cot: return finite(std::cos(x) / std::sin(x));
                case ExprFunc::Asin:
                    if (std::fabs(x) > 1) return std::nullopt;
                    return finite(std::asin(x));
                case ExprFunc::Acos:
                    if (std::fabs(x) > 1) return std::nullopt;
                    return finite(std::acos(x));
                case ExprFunc::Sinh: return finite(float_sinh(x));
                case ExprFunc::Cosh: return finite(float_cosh(x));
                case ExprFunc::Tanh: return finite(float_tanh(x));
                case ExprFunc::Exp: return finite(float_exp(x));
                case ExprFunc::Log:
                    // Zero is refused together with the negatives here, whereas expr_eval answers
                    // minus infinity for the logarithm of zero.
                    if (x <= 0) return std::nullopt;
                    return finite(float_log(x));
                case ExprFunc::Abs: return finite(std::fabs(x));
            }
            return std::nullopt;
        }
        case ExprKind::Zoo: case ExprKind::Nan: return std::nullopt;
    }
    return std::nullopt;
}

// The 0.0 is only a filler: value means something only when failure is empty, so callers test
// failure first.
EvalResult fail(EvalFailure f) { return EvalResult{0.0, f}; }
EvalResult val(double v) { return EvalResult{v, std::nullopt}; }

}  // namespace

std::optional<double> ex_evaluate(const Ex& e, const SymbolEnv& env) { return eval_node(e, env); }

// Evaluates like eval_node but reports why it failed, and passes infinities and NaN on as ordinary
// values. The first failing part, from left to right, decides the failure reported.
EvalResult expr_eval(const Ex& e, const SymbolEnv& env) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Num: return val(rational_to_double(o.num));
        case ExprKind::Pi: return val(kPi);
        case ExprKind::E: return val(kE);
        case ExprKind::Symbol: {
            auto v = env(o.name);
            if (!v) return fail(EvalFailure::NoValue);
            return val(*v);
        }
        case ExprKind::Add: case ExprKind::Mul: {
            double acc = 0.0;
            for (size_t i = 0; i < o.args.size(); ++i) {
                EvalResult r = expr_eval(o.args[i], env);
                if (r.failure) return r;
                // The first operand becomes the accumulator as it is. Adding it to 0.0 would turn
                // a lone -0.0 into 0.0.
                if (i == 0) acc = r.value;
                else acc = o.kind == ExprKind::Add ? acc + r.value : acc * r.value;
            }
            return val(acc);
        }
        case ExprKind::Pow: {
            EvalResult b = expr_eval(o.args[0], env);
            if (b.failure) return b;
            double v = b.value;
            const Ex& x = o.args[1];
            if (is_num(x) && is_integer(numv(x))) {
                const mpz_class& n = numv(x).get_num();
                long ni = n.fits_sint_p() ? n.get_si() : (n > 0 ? 2147483647L : -2147483648L);
                // Tested before std::pow, which would answer an infinity for zero to a negative
                // power and so hide the division by zero.
                if (v == 0 && ni < 0) return fail(EvalFailure::DivisionByZero);
                return val(std::pow(v, static_cast<double>(ni)));
            }
            if (is_num(x) && numv(x) == mpq_class(1, 2)) {
                if (v < 0) return fail(EvalFailure::Domain);
                return val(std::sqrt(v));
            }
            EvalResult w = expr_eval(x, env);
            if (w.failure) return w;
            if (v == 0 && w.value < 0) return fail(EvalFailure::DivisionByZero);
            // NaN differs from its own trunc, so without the isfinite test a NaN exponent would be
            // reported as a domain error; instead it goes on to float_pow.
            if (v < 0 && std::isfinite(w.value) && w.value != std::trunc(w.value)) return fail(EvalFailure::Domain);
            return val(float_pow(v, w.value));
        }
        case ExprKind::Func: {
            EvalResult a = expr_eval(o.args[0], env);
            if (a.failure) return a;
            double v = a.value;
            switch (o.func) {
                case ExprFunc::Sin: return val(std::sin(v));
                case ExprFunc::Cos: return val(std::cos(v));
                case ExprFunc::Tan: return val(std::tan(v));
                case ExprFunc::Sec: return val(1.0 / std::cos(v));
                case ExprFunc::Csc:
                    // The zero test is needed because val lets infinities pass: the division alone
                    // would return one instead of a failure.
                    if (std::sin(v) == 0) return fail(EvalFailure::DivisionByZero);
                    return val(1.0 / std::sin(v));
                case ExprFunc::Cot:
                    if (std::sin(v) == 0) return fail(EvalFailure::DivisionByZero);
                    return val(std::cos(v) / std::sin(v));
                case ExprFunc::Asin:
                    if (std::fabs(v) > 1) return fail(EvalFailure::Domain);
                    return val(std::asin(v));
                case ExprFunc::Acos:
                    if (std::fabs(v) > 1) return fail(EvalFailure::Domain);
                    return val(std::acos(v));
                case ExprFunc::Atan: return val(std::atan(v));
                case ExprFunc::Sinh: return val(float_sinh(v));
                case ExprFunc::Cosh: return val(float_cosh(v));
                case ExprFunc::Tanh: return val(float_tanh(v));
                case ExprFunc::Exp: return val(float_exp(v));
                case ExprFunc::Log:
                    if (v < 0) return fail(EvalFailure::Domain);
                    // The logarithm of zero is minus infinity by value, not a failure; only
                    // negative arguments are domain errors.
                    if (v == 0) return val(-HUGE_VAL);
                    return val(float_log(v));
                case ExprFunc::Abs: return val(std::fabs(v));
            }
            return fail(EvalFailure::NoValue);
        }
        case ExprKind::Zoo: case ExprKind::Nan: return fail(EvalFailure::NoValue);
    }
    return fail(EvalFailure::NoValue);
}

// ---------------------------------------------------------------- expansion and containment

Ex expand_product(const Ex& a, const Ex& b) {
    // Anything that is not a sum is treated as a list of one term, so a single loop covers sum by
    // sum, sum by factor and factor by factor. (x + 1)*(y + 2) gives 2 * 2 = 4 products, handed to
    // expr_sum in one call.
    std::vector<Ex> ta = ek(a) == ExprKind::Add ? ex(a).args : std::vector<Ex>{a};
    std::vector<Ex> tb = ek(b) == ExprKind::Add ? ex(b).args : std::vector<Ex>{b};
    // Refused before the product's terms are allocated when there would be too many.
    sym_work(pair_units(ta.size(), tb.size()));
    std::vector<Ex> out;
    out.reserve(ta.size() * tb.size());
    for (const Ex& s : ta)
        for (const Ex& t : tb) out.push_back(expr_product({s, t}));
    return expr_sum(std::move(out));
}

Ex ex_expand(const Ex& e) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Add: {
            std::vector<Ex> ts;
            for (const Ex& t : o.args) ts.push_back(ex_expand(t));
            return expr_sum(std::move(ts));
        }
        case ExprKind::Mul: {
            // Folds from 1, multiplying one expanded factor at a time into the result so far. The
            // factors must be expanded first, because expand_product opens only the outermost sum
            // on each side.
            Ex acc = ex_int(1);
            for (const Ex& f : o.args) acc = expand_product(acc, ex_expand(f));
            return acc;
        }
        case ExprKind::Pow: {
            // The base is expanded before its kind is tested: x*(y + 1) is a product, but becomes
            // a sum that the power can then be multiplied out over.
            Ex b2 = ex_expand(o.args[0]);
            const Ex& x = o.args[1];
            // Only whole powers from 1 to 64 of a sum are multiplied out. Larger, negative,
            // fractional and symbolic exponents keep the power form, with the expanded base
            // inside.
            if (ek(b2) == ExprKind::Add && is_num(x) && is_integer(numv(x)) && numv(x) > 0 && numv(x) <= 64) {
                long n = numv(x).get_num().get_si();
                Ex acc = ex_int(1);
                for (long i = 0; i < n; ++i) acc = expand_product(acc, b2);
                return acc;
            }
            return expr_pow(b2, x);
        }
        case ExprKind::Func: return expr_func(o.func, ex_expand(o.args[0]));
        default: return e;
    }
}

bool ex_has(const Ex& e0, const Ex& target) {
    // The walk moves down by reassigning this local handle, so a chain of nested functions or
    // exponents is followed in the loop without using more stack. Only the base of a power and the
    // terms of sums and products recurse.
    Ex e = e0;
    for (;;) {
        // The target is compared with whole nodes, the root included, so it may be a compound
        // expression and not just a symbol.
        if (ex_equal(e, target)) return true;
        const ExprObj& o = ex(e);
        switch (o.kind) {
            case ExprKind::Pow:
                if (ex_has(o.args[0], target)) return true;
                // o was reached through e, so the child is copied into its own handle before e is
                // replaced. The continue belongs to the for loop, which then tests the exponent as
                // the new node.
                e = Ex(o.args[1]);
                continue;
            case ExprKind::Func: e = Ex(o.args[0]); continue;
            case ExprKind::Add: case ExprKind::Mul:
                for (const Ex& t : o.args)
                    if (ex_has(t, target)) return true;
                return false;
            default: return false;
        }
    }
}

// ---------------------------------------------------------------- derivative and substitution

namespace {

Ex fn(ExprFunc k, const Ex& a) { return expr_func(k, a); }
Ex sq(const Ex& a) { return expr_pow(a, ex_int(2)); }

// Derivative of the outer function alone, taken at a; expr_derivative multiplies by the derivative
// of a itself. Tangent and cotangent are expressed through themselves, as 1 + tan(a)**2, so no
// other function enters the result.
Ex outer_derivative(ExprFunc k, const Ex& a) {
    const Ex one = ex_int(1);
    switch (k) {
        case ExprFunc::Sin: return fn(ExprFunc::Cos, a);
        case ExprFunc::Cos: return ex_neg(fn(ExprFunc::Sin, a));
        case ExprFunc::Tan: return ex_add(one, sq(fn(ExprFunc::Tan, a)));
        case ExprFunc::Sec: return ex_mul(fn(ExprFunc::Sec, a), fn(ExprFunc::Tan, a));
        case ExprFunc::Csc: return ex_neg(ex_mul(fn(ExprFunc::Cot, a), fn(ExprFunc::Csc, a)));
        case ExprFunc::Cot: return ex_neg(ex_add(one, sq(fn(ExprFunc::Cot, a))));
        case ExprFunc::Asin: return expr_pow(ex_sub(one, sq(a)), ex_rational(-1, 2));
        case ExprFunc::Acos: return ex_neg(expr_pow(ex_sub(one, sq(a)), ex_rational(-1, 2)));
        case ExprFunc::Atan: return expr_pow(ex_add(one, sq(a)), ex_int(-1));
        case ExprFunc::Sinh: return fn(ExprFunc::Cosh, a);
        case ExprFunc::Cosh: return fn(ExprFunc::Sinh, a);
        case ExprFunc::Tanh: return ex_sub(one, sq(fn(ExprFunc::Tanh, a)));
        case ExprFunc::Exp: return fn(ExprFunc::Exp, a);
        case ExprFunc::Log: return expr_pow(a, ex_int(-1));
        // a/|a| is the sign of a: for a = -3 it is -3/3 = -1.
        case ExprFunc::Abs: return ex_mul(a, expr_pow(fn(ExprFunc::Abs, a), ex_int(-1)));
    }
    return ex_nan();
}

}  // namespace

Ex expr_derivative(const Ex& e, std::string_view v) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Num: case ExprKind::Pi: case ExprKind::E: return ex_int(0);
        case ExprKind::Symbol: return ex_int(o.name == v ? 1 : 0);
        case ExprKind::Add: {
            std::vector<Ex> ds;
            for (const Ex& t : o.args) ds.push_back(expr_derivative(t, v));
            return expr_sum(std::move(ds));
        }
        // Product rule: the sum over i of the derivative of factor i times the other factors. For
        // 3*x*y by x only the middle factor changes with x, so the one term built is 3*y*1.
        case ExprKind::Mul: {
            std::vector<Ex> terms;
            for (size_t i = 0; i < o.args.size(); ++i) {
                Ex d = expr_derivative(o.args[i], v);
                // Skipping a zero derivative avoids copying the other factors into a term that
                // would vanish.
                if (is_num_value(d, 0)) continue;
                std::vector<Ex> fs;
                for (size_t j = 0; j < o.args.size(); ++j)
                    if (j != i) fs.push_back(o.args[j]);
                fs.push_back(d);
                terms.push_back(expr_product(std::move(fs)));
            }
            return expr_sum(std::move(terms));
        }
        case ExprKind::Pow: {
            const Ex& b = o.args[0];
            const Ex& x = o.args[1];
            Ex db = expr_derivative(b, v);
            Ex dx = expr_derivative(x, v);
            // An exponent that does not depend on v uses the plain power rule, which brings in no
            // logarithm: x**3 gives 3 * x**2 * 1. This also serves symbolic exponents, such as
            // x**n by x.
            if (is_num_value(dx, 0))
                return expr_product({x, expr_pow(b, expr_sum({x, ex_neg(ex_int(1))})), db});
            // General rule: b**x * (dx*log(b) + x*db/b). For 2**x by x, dx is 1 and db is 0, which
            // leaves 2**x * log(2).
            return expr_product({expr_pow(b, x), expr_sum({expr_product({dx, expr_func(ExprFunc::Log, b)}),
                                                           ex_div(expr_product({x, db}), b)})});
        }
        case ExprKind::Func: {
            Ex da = expr_derivative(o.args[0], v);
            // An argument free of v ends here, before the outer derivative is built.
            if (is_num_value(da, 0)) return ex_int(0);
            return expr_product({outer_derivative(o.func, o.args[0]), da});
        }
        case ExprKind::Zoo: case ExprKind::Nan: return ex_nan();
    }
    return ex_nan();
}

Ex ex_subs(const Ex& e, const std::vector<std::pair<std::string, Ex>>& subs) {
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Symbol:
            // The first pair with a matching name wins. The replacement is returned without being
            // searched again, so all pairs act at once: x to y together with y to x swaps the two
            // instead of looping.
            for (const auto& [name, r] : subs)
                if (name == o.name) return r;
            return e;
        case ExprKind::Add: case ExprKind::Mul: {
            std::vector<Ex> parts;
            for (const Ex& t : o.args) parts.push_back(ex_subs(t, subs));
            return o.kind == ExprKind::Add ? expr_sum(std::move(parts)) : expr_product(std::move(parts));
        }
        case ExprKind::Pow: return expr_pow(ex_subs(o.args[0], subs), ex_subs(o.args[1], subs));
        case ExprKind::Func: return expr_func(o.func, ex_subs(o.args[0], subs));
        default: return e;
    }
}

// ---------------------------------------------------------------- polynomials

namespace {
// Removes zeros at the high end only: [1, 0, 2, 0] becomes [1, 0, 2]. Afterwards the last entry,
// if there is one, is the non-zero leading coefficient, and the zero polynomial is the empty list.
void trim(std::vector<mpq_class>& c) {
    while (!c.empty() && c.back() == 0) c.pop_back();
}
}  // namespace

// Returns a newly allocated object. Coefficients may arrive with zeros at the high end, left by a
// cancelling sum for example, so callers need not trim them.
PolyObj* poly_new(std::vector<mpq_class> coeffs, std::string gen) {
    auto* p = new PolyObj();
    trim(coeffs);
    p->coeffs = std::move(coeffs);
    p->gen = std::move(gen);
    return p;
}

Ex poly_expr(const PolyObj& p) {
    // With has_symbolic set, the expression is built from the symbolic list alone and coeffs is
    // not read.
    if (p.has_symbolic) {
        std::vector<Ex> terms;
        Ex g = ex_symbol(p.gen);
        for (size_t k = 0; k < p.symbolic.size(); ++k)
            terms.push_back(expr_product({p.symbolic[k], expr_pow(g, ex_int(static_cast<long>(k)))}));
        return expr_sum(std::move(terms));
    }
    sym_memory(numbers_bytes(p.coeffs));  // the terms copy the coefficients
    std::vector<Ex> terms;
    Ex g = ex_symbol(p.gen);
    // Zero coefficients build no term: [1, 0, 3] in x yields only the terms for x**0 and x**2.
    for (size_t k = 0; k < p.coeffs.size(); ++k)
        if (p.coeffs[k] != 0)
            terms.push_back(expr_product({ex_num(p.coeffs[k]), expr_pow(g, ex_int(static_cast<long>(k)))}));
    return expr_sum(std::move(terms));
}

std::vector<Ex> coeff_list_product(const std::vector<Ex>& a, const std::vector<Ex>& b) {
    // An empty list stands for the zero polynomial. Returning early also protects the length
    // below, where 0 + 0 - 1 would wrap to a huge unsigned size.
    if (a.empty() || b.empty()) return {};
    // Only the non-zero coefficients are multiplied: sparse lists cost their terms only.
    auto nonzero = [](const std::vector<Ex>& c) {
        std::vector<size_t> at;
        for (size_t i = 0; i < c.size(); ++i)
            if (!is_num_value(c[i], 0)) at.push_back(i);
        return at;
    };
    std::vector<size_t> na = nonzero(a), nb = nonzero(b);
    // Beyond the pairs, a sixteenth of the combined length is charged for filling the result, so
    // long lists with few non-zero entries are not free.
    sym_work(pair_units(na.size(), nb.size()) + (a.size() + b.size()) / 16);
    // Degrees add under multiplication: lists of 3 and 2 entries have degrees 2 and 1, and the
    // product has 3 + 2 - 1 = 4 entries.
    std::vector<Ex> out(a.size() + b.size() - 1, ex_int(0));
    for (size_t i : na)
        for (size_t j : nb) out[i + j] = expr_sum({out[i + j], expr_product({a[i], b[j]})});
    return out;
}

namespace {

// The product of two coefficient lists, multiplying only the non-zero coefficients; its
// work (pairs of non-zero coefficients, weighed by their size, and the result's length)
// is counted before anything is allocated.
std::vector<mpq_class> coeff_product(const std::vector<mpq_class>& a, const std::vector<mpq_class>& b) {
    if (a.empty() || b.empty()) return {};
    // Position and bit size of one non-zero coefficient.
    struct Nz { size_t at; size_t bits; };
    auto nonzero = [](const std::vector<mpq_class>& c, size_t& max_bits) {
        std::vector<Nz> out;
        max_bits = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            if (sgn(c[i]) == 0) continue;
            size_t b = number_bits(c[i]);
            max_bits = std::max(max_bits, b);
            out.push_back({i, b});
        }
        return out;
    };
    size_t ba = 0, bb = 0;
    std::vector<Nz> na = nonzero(a, ba), nb = nonzero(b, bb);
    uint64_t pairs = pair_units(na.size(), nb.size());
    uint64_t weight = sym_number_units(ba, bb);
    // Comparing by division keeps pairs * weight from overflowing before the limit is tested. It
    // requires a weight of at least 1.
    sym_work(pairs > kMaxSymWork / weight ? kMaxSymWork + 1 : pairs * weight);
    sym_work((a.size() + b.size()) / 8);
    if (ba + bb > kMaxSymNumberBits) sym_refuse(work_limit_error());
    // Each coefficient of the product holds at most about ba + bb bits.
    sym_memory(std::min<uint64_t>(a.size() + b.size(), pairs) * ((ba + bb) / 8 + 64));
    std::vector<mpq_class> out(a.size() + b.size() - 1);
    // One temporary serves for all products, so GMP can reuse its storage instead of allocating
    // for each pair.
    mpq_class t;
    for (const Nz& x : na)
        for (const Nz& y : nb) {
            mpq_mul(t.get_mpq_t(), a[x.at].get_mpq_t(), b[y.at].get_mpq_t());
            out[x.at + y.at] += t;
        }
    return out;
}

// By repeated squaring: the exact power, in a number of multiplications logarithmic in n.
std::vector<mpq_class> coeff_power(std::vector<mpq_class> base, uint64_t n) {
    // Starting from the constant 1 makes the power 0 come out as 1, even for an empty base.
    std::vector<mpq_class> acc{mpq_class(1)};
    // For n = 5, binary 101, acc takes base, then base is squared twice, then acc takes base**4,
    // giving base**5.
    while (n) {
        if (n & 1) acc = coeff_product(acc, base);
        n >>= 1;
        // After the last bit a further square would go unused, and it would be the largest product
        // of the whole loop.
        if (n) base = coeff_product(base, base);
    }
    return acc;
}

// The coefficients of the n-th power of a polynomial given by its coefficient list c
// (not empty). A power of one or two terms comes from the binomial theorem, n + 1 terms
// built; one of numbers only by repeated squaring over the rationals; any other by
// repeated multiplication.
std::vector<Ex> coeff_list_power(const std::vector<Ex>& c, uint64_t n) {
    if (n == 0) return {ex_int(1)};
    std::vector<size_t> at;
    bool numbers = true;
    for (size_t i = 0; i < c.size(); ++i) {
        if (is_num_value(c[i], 0)) continue;
        at.push_back(i);
        numbers = numbers && is_num(c[i]);
    }
    // n is at least 1 here, so a power of zero is zero; the zeroth power was answered above.
    if (at.empty()) return {ex_int(0)};
    if (at.size() <= 2) {
        // The lowest and highest non-zero positions; they are equal when there is a single term.
        size_t p = at.front(), q = at.back();
        // Charges the n + 1 terms and an eighth of the result's length, before the result is
        // allocated.
        sym_work(pair_units(n, q) / 8 + n + 1);
        std::vector<Ex> out(n * q + 1, ex_int(0));
        if (p == q) {
            out[n * p] = expr_pow(c[p], ex_num(mpq_class(mpz_class(n))));
            return out;
        }
        mpz_class binom;
        for (uint64_t k = 0; k <= n; ++k) {  // k factors of the higher term, n - k of the lower
            mpz_bin_uiui(binom.get_mpz_t(), n, k);
            // Since q > p, each k lands in its own slot and nothing has to be added up. For 1 +
            // a*x**2 squared, p = 0 and q = 2: slots 0, 2 and 4 receive 1, 2*a and a**2.
            out[p * (n - k) + q * k] =
                expr_product({ex_num(mpq_class(binom)), expr_pow(c[p], ex_num(mpq_class(mpz_class(n - k)))),
                              expr_pow(c[q], ex_num(mpq_class(mpz_class(k))))});
        }
        return out;
    }
    if (numbers) {
        std::vector<mpq_class> q;
        // Reading num from each entry is valid because the flag covers the non-zero entries and
        // the skipped ones are the number 0.
        for (const Ex& t : c) q.push_back(ex(t).num);
        std::vector<mpq_class> r = coeff_power(std::move(q), n);
        sym_work(r.size());
        std::vector<Ex> out;
        out.reserve(r.size());
        for (mpq_class& x : r) out.push_back(ex_num(std::move(x)));
        return out;
    }
    std::vector<Ex> acc{ex_int(1)};
    for (uint64_t i = 0; i < n; ++i) acc = coeff_list_product(acc, c);
    return acc;
}

}  // namespace

// Coefficients of e as a polynomial in g, lowest power first, or nothing when e is not one. The
// coefficients may contain other symbols.
std::optional<std::vector<Ex>> expr_poly_coeffs(const Ex& e, std::string_view g) {
    // An expression free of g is a constant coefficient, however complex it is. Past this line e
    // contains g, so the Symbol case must be g itself, and so must a bare symbol under a numeric
    // exponent.
    if (!ex_has_symbol(e, g)) return std::vector<Ex>{e};
    const ExprObj& o = ex(e);
    switch (o.kind) {
        case ExprKind::Symbol: return std::vector<Ex>{ex_int(0), ex_int(1)};
        case ExprKind::Add: {
            std::vector<Ex> acc{ex_int(0)};
            for (const Ex& t : o.args) {
                auto c = expr_poly_coeffs(t, g);
                if (!c) return std::nullopt;
                sym_work(c->size());
                // The sum grows to the longest term seen so far; shorter terms leave the higher
                // places as they are.
                if (acc.size() < c->size()) acc.resize(c->size(), ex_int(0));
                for (size_t k = 0; k < c->size(); ++k)
                    if (!is_num_value((*c)[k], 0)) acc[k] = expr_sum({acc[k], (*c)[k]});
            }
            return acc;
        }
        case ExprKind::Mul: {
            std::vector<Ex> acc{ex_int(1)};
            for (const Ex& f : o.args) {
                auto c = expr_poly_coeffs(f, g);
                if (!c) return std::nullopt;
                acc = coeff_list_product(acc, *c);
            }
            return acc;
        }
        case ExprKind::Pow: {
            const Ex& x = o.args[1];
            // Only whole exponents from 0 to 512 are accepted, so 1/g, sqrt(g) and 2**g are
            // refused. The upper bound also limits the length of the lists built below.
            if (!is_num(x) || !is_integer(numv(x)) || numv(x) < 0 || numv(x) > 512) return std::nullopt;
            long n = numv(x).get_num().get_si();
            if (ek(o.args[0]) == ExprKind::Symbol) {  // the generator itself: one coefficient 1
                sym_work(n + 1);
                std::vector<Ex> one(n + 1, ex_int(0));
                one[n] = ex_int(1);
                return one;
            }
            auto c = expr_poly_coeffs(o.args[0], g);
            if (!c) return std::nullopt;
            return coeff_list_power(*c, static_cast<uint64_t>(n));
        }
        // What remains here has g inside a function, such as sin(g), which is no polynomial in g.
        default: return std::nullopt;
    }
}

// Gives either an object and no failure, or a null pointer and the reason. NotPolynomial means
// that no coefficient list exists; NotRational means that one exists but an entry is not a plain
// number, as in a*x taken in x.
std::pair<PolyObj*, std::optional<PolyFailure>> poly_from_expr(const Ex& e, std::string_view g) {
    auto c = expr_poly_coeffs(e, g);
    if (!c) return {nullptr, PolyFailure::NotPolynomial};
    uint64_t bytes = 0;
    for (const Ex& t : *c) {
        if (!is_num(t)) return {nullptr, PolyFailure::NotRational};
        bytes += number_bits(numv(t)) / 8 + 2 * sizeof(mp_limb_t);
    }
    sym_memory(bytes);  // the coefficients are copied out of their terms
    std::vector<mpq_class> q;
    for (const Ex& t : *c) q.push_back(numv(t));
    return {poly_new(std::move(q), std::string(g)), std::nullopt};
}

// The result takes p's generator, so q must already be in the same one. Only the rational
// coefficients of p are read, not its symbolic list.
PolyObj* poly_add(const PolyObj& p, const std::vector<mpq_class>& q) {
    sym_work(std::max(p.coeffs.size(), q.size()));
    sym_memory(numbers_bytes(p.coeffs) + numbers_bytes(q));  // each sum is as long as its terms
    std::vector<mpq_class> out(std::max(p.coeffs.size(), q.size()));
    // New entries start at 0, so where one list has ended the other is simply copied. Leading
    // terms that cancel are trimmed by poly_new: [1, 1] + [0, -1] gives [1].
    for (size_t k = 0; k < out.size(); ++k) {
        if (k < p.coeffs.size()) out[k] += p.coeffs[k];
        if (k < q.size()) out[k] += q[k];
    }
    return poly_new(std::move(out), p.gen);
}

PolyObj* poly_negate(const PolyObj& p) {
    sym_memory(numbers_bytes(p.coeffs));
    std::vector<mpq_class> out;
    for (const mpq_class& c : p.coeffs) out.push_back(-c);
    PolyObj* r = poly_new(std::move(out), p.gen);
    // The symbolic coefficients are negated too, so that poly_expr, which prefers them, agrees
    // with the negated object.
    if (p.has_symbolic) {
        r->has_symbolic = true;
        for (const Ex& s : p.symbolic) r->symbolic.push_back(ex_neg(s));
    }
    return r;
}

// q must be in p's generator. The work and memory limits are checked inside coeff_product.
PolyObj* poly_mul(const PolyObj& p, const std::vector<mpq_class>& q) {
    return poly_new(coeff_product(p.coeffs, q), p.gen);
}

PolyObj* poly_pow(const PolyObj& p, uint32_t n) { return poly_new(coeff_power(p.coeffs, n), p.gen); }

PolyObj* poly_monic_of(const PolyObj& p) {
    // An empty list has no leading coefficient to divide by, so a copy is returned, with the
    // symbolic part carried over unchanged.
    if (p.coeffs.empty()) {
        PolyObj* r = poly_new({}, p.gen);
        r->has_symbolic = p.has_symbolic;
        r->symbolic = p.symbolic;
        return r;
    }
    // Dividing by the last entry needs it to be non-zero, which trimming in poly_new ensures. [2,
    // 0, 4] is multiplied by 1/4 and becomes [1/2, 0, 1].
    mpq_class inv = 1 / p.coeffs.back();
    std::vector<mpq_class> out;
    const uint64_t inv_bits = number_bits(inv);
    for (const mpq_class& c : p.coeffs) {
        sym_number_work(number_bits(c), inv_bits);
        out.push_back(c * inv);
    }
    return poly_new(std::move(out), p.gen);
}

PolyObj* poly_derivative_of(const PolyObj& p) {
    std::vector<mpq_class> out;
    // Starting at 1 drops the constant and moves each entry down one place: [5, 3, 2] becomes [3,
    // 4]. A constant or zero polynomial gives the empty list.
    for (size_t i = 1; i < p.coeffs.size(); ++i) {
        sym_number_work(number_bits(p.coeffs[i]), std::bit_width(i));
        out.push_back(p.coeffs[i] * static_cast<unsigned long>(i));
    }
    return poly_new(std::move(out), p.gen);
}

// Horner's rule from the highest coefficient down: [1, 2, 3] at 2 runs 3, then 3*2 + 2 = 8, then
// 8*2 + 1 = 17. An empty list gives 0.
mpq_class poly_eval_rational(const std::vector<mpq_class>& c, const mpq_class& x) {
    mpq_class acc = 0;
    const uint64_t xb = number_bits(x);
    // The test compares before it decrements, so the unsigned k visits index 0 and stops without
    // wrapping inside the loop.
    for (size_t k = c.size(); k-- > 0;) {
        // The accumulator can lengthen at each step, so its size is measured anew before the
        // multiplication and again before the addition.
        sym_number_work(number_bits(acc), xb);
        acc *= x;
        sym_number_work(number_bits(acc), number_bits(c[k]));
        acc += c[k];
    }
    return acc;
}

}  // namespace qn
