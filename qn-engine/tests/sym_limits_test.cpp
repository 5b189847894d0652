// The bounds of the symbolic layer and a few runtime rules: deep expressions,
// operations refused for their work or for the memory left, diff counts,
// truthiness and equality, text that is not UTF-8, and negative infinity, zero
// quotients and big-int division.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "py/engine_values.h"
#include "py/methods.h"
#include "sym_test_util.h"

namespace qn {
namespace {

using symtest::call;
using symtest::E;
using symtest::S;
using symtest::shown;

PyValue I(int64_t v) { return PyValue::integer(v); }
PyValue big(const char* decimal) { return int_from_bigint(mpz_class(decimal)); }
PyValue pow_of(PyValue a, PyValue b) {
    auto r = value_pow(a, b);
    EXPECT_TRUE(r.ok()) << shown(r);
    return r.ok() ? *r : PyValue();
}

// A work allowance for the body's thread, as a budgeted run sets it.
class Allowance {
public:
    explicit Allowance(uint64_t units) {
        WorkBudget& b = work_budget();
        b.limit = b.counter + units;
        b.tripped = false;
    }
    ~Allowance() {
        WorkBudget& b = work_budget();
        b.limit = ~uint64_t{0};
        b.tripped = false;
    }
};

const PyError kWorkLimit = PyError::unsupported("work limit");

// ---------------------------------------------------------------- deep expressions

TEST(SymLimits, DeepExpressionsAreRefusedOrComputedNeverCrash) {
    const PyValue x = E("x");
    struct Case {
        const char* what;
        std::function<PyResult<PyValue>(const PyValue&)> step;
    };
    const Case cases[] = {
        {"sin(e)", [](const PyValue& e) { return call("sin", {e}); }},
        {"exp(e)", [](const PyValue& e) { return call("exp", {e}); }},
        {"e*x + 1", [&](const PyValue& e) {
             auto p = value_mul(e, x);
             return p ? value_add(*p, I(1)) : p;
         }},
        {"(e + 1)**x", [&](const PyValue& e) {
             auto s = value_add(e, I(1));
             return s ? value_pow(*s, x) : s;
         }},
        {"e.subs(x, sin(x))", [&](const PyValue& e) {
             PyValue sx = *call("sin", {x});
             return call_method(e, "subs", std::vector<PyValue>{x, sx});
         }},
    };
    for (const Case& c : cases) {
        PyValue e = x;
        PyResult<PyValue> r = e;
        int steps = 0;
        for (; steps < 1000000 && r.ok(); ++steps) {
            e = *r;
            r = c.step(e);
        }
        ASSERT_FALSE(r.ok()) << c.what << " was never refused";
        EXPECT_EQ(r.error().kind, ErrorKind::Unsupported) << c.what;
        EXPECT_NE(r.error().message.find("nested more than"), std::string::npos) << c.what << ": " << shown(r);
        // The deepest value the layer built prints, evaluates and differentiates.
        EXPECT_FALSE(value_repr(e).empty()) << c.what;
        (void)value_to_float(e);
        auto d = call("diff", {e, str_value("x")});
        EXPECT_TRUE(d.ok() || d.error().kind == ErrorKind::Unsupported) << c.what << ": " << shown(d);
    }
}

TEST(SymLimits, MillionLevelsBuiltDirectlyAreDestroyedWithoutRecursion) {
    // Outside an operation of the layer nothing is refused: the destruction itself must cope.
    const Ex y = ex_symbol("y");
    for (int kind = 0; kind < 3; ++kind) {
        Ex e = ex_symbol("x");
        for (int i = 0; i < 1000000; ++i) {
            if (kind == 0) e = expr_func(ExprFunc::Sin, e);
            else if (kind == 1) e = expr_pow(e, y);
            else e = expr_func(ExprFunc::Exp, expr_pow(y, e));
        }
        EXPECT_GT(ex(e).depth, 1000000u);
        Ex shared = e;  // a second holder: the first release must leave the chain whole
        e = Ex();
        EXPECT_GT(ex(shared).depth, 1000000u);
    }
}

TEST(SymLimits, ReaderBeyondItsLengthLimitStaysBounded) {
    std::string flat = "x";
    for (int i = 0; i < 100000; ++i) flat += "+x";
    EXPECT_EQ(read_expression(flat, 1u << 30).message, "the expression is too complex");
    std::string deep = std::string(100000, '(') + "x" + std::string(100000, ')');
    EXPECT_EQ(read_expression(deep, 1u << 30).message, "cannot read the expression '" + deep + "'");
    std::string unary = std::string(100000, '-') + "x";
    EXPECT_FALSE(read_expression(unary, 1u << 30).expr);
}

// ---------------------------------------------------------------- work

TEST(SymLimits, HeavyOperationsFinishWithinTheBudgetOrAreRefused) {
    const PyValue x = str_value("x");
    auto expand = [](const char* text) { return call_method(E(text), "expand", {}); };
    auto poly_x = [&](PyValue e) { return call("Poly", {e, x}); };
    struct Case {
        const char* what;
        std::function<PyResult<PyValue>()> run;
        const char* result;  // nullptr: refused with the work limit
    };
    auto terms = [](PyResult<PyValue> r) {
        return r ? PyResult<PyValue>(I(static_cast<int64_t>(ex(*r).args.size()))) : r;
    };
    const Case cases[] = {
        {"(x+y+z+t)**64 expanded", [&] { return expand("(x+y+z+t)**64"); }, nullptr},
        {"(x+y+z+t+1)**64 expanded", [&] { return expand("(x+y+z+t+1)**64"); }, nullptr},
        {"(t-x-1)**55 expanded", [&] { return terms(expand("(t-x-1)**55")); }, "1596"},
        {"(e-z-2)**52 expanded", [&] { return terms(expand("(e-z-2)**52")); }, "1431"},
        {"four 64th powers expanded", [&] { return expand("(x+1)**64*(y+1)**64*(z+1)**64*(t+1)**64"); }, nullptr},
        {"(x+1)**64 expanded", [&] { return terms(expand("(x+1)**64")); }, "65"},
        {"Poly(x**64+1)**512", [&] {
             auto p = poly_x(E("x**64+1"));
             if (!p) return p;
             auto q = value_pow(*p, I(512));
             return q ? call_method(*q, "degree", {}) : q;
         }, "32768"},
        // Coefficients that share their parts: small in memory, vast as trees (and as text).
        {"Poly((x**2+x+y+z+t)**64, 'x')", [&] { return poly_x(E("(x**2+x+y+z+t)**64")); }, nullptr},
        // A power of two terms takes the binomial theorem: its coefficients are powers.
        {"Poly((x+y+z+t)**64, 'x')", [&] {
             auto p = poly_x(E("(x+y+z+t)**64"));
             return p ? call_method(*p, "degree", {}) : p;
         }, "64"},
        {"e.subs(x, e*e) repeated, expanded", [&] {
             PyValue e = E("x + y");
             for (int k = 0; k < 8; ++k) {
                 auto r = call_method(e, "subs", std::vector<PyValue>{E("x"), *value_mul(e, e)});
                 if (!r) return r;
                 e = *r;
             }
             return call_method(e, "expand", {});
         }, nullptr},
        {"Poly of a 200-term sum", [&] {
             PyValue s = I(0);
             for (int k = 0; k < 200; ++k) s = *value_add(s, *value_mul(I(k + 1), pow_of(E("x"), I(k))));
             auto p = poly_x(s);
             return p ? call_method(*p, "degree", {}) : p;
         }, "199"},
        {"Poly(x**512)**512**512", [&] {
             auto p = poly_x(pow_of(E("x"), I(512)));
             if (!p) return p;
             auto q = value_pow(*p, I(512));
             return q ? value_pow(*q, I(512)) : q;
         }, nullptr},
        {"diff(x**x, x, 16)", [&] { return call("diff", {E("x**x"), x, I(16)}); }, nullptr},
        {"additions onto one sum", [&] {
             PyValue s = E("x");
             for (int k = 2; k < 10002; ++k) {
                 auto r = value_add(s, pow_of(E("x"), I(k)));
                 if (!r) return r;
                 s = *r;
             }
             return terms(s);
         }, nullptr},
        {"squaring a big number", [&] {
             PyValue v = pow_of(E("3"), I(2000000));
             for (int k = 0; k < 40; ++k) {
                 auto r = value_mul(v, v);
                 if (!r) return r;
                 v = *r;
             }
             return PyResult<PyValue>(v);
         }, nullptr},
    };
    for (const Case& c : cases) {
        Allowance budget(5'000'000);
        PyResult<PyValue> r = c.run();
        if (c.result) {
            EXPECT_EQ(shown(r), c.result) << c.what;
        } else {
            ASSERT_FALSE(r.ok()) << c.what << " gave " << shown(r).substr(0, 80);
            EXPECT_EQ(r.error(), kWorkLimit) << c.what;
        }
    }
    {
        // A small allowance refuses what the layer's own ceiling lets through, and trips the budget.
        Allowance budget(300'000);
        EXPECT_EQ(expand("(t-x-1)**55").error(), kWorkLimit);
        EXPECT_TRUE(work_budget().tripped);
    }
    // Without a budget the layer's own ceiling refuses what the budget would.
    EXPECT_EQ(expand("(x+y+z+t)**64").error(), kWorkLimit);
    EXPECT_EQ(expand("(x+1)**64*(y+1)**64*(z+1)**64*(t+1)**64").error(), kWorkLimit);
}

// Work on big numbers is counted by what GMP takes for it (its gcds grow faster than the
// numbers), and polynomial powers of one or two terms take the binomial theorem.
TEST(SymLimits, BigFractionsAndPolynomialPowersUnderTheBudget) {
    const PyValue x = str_value("x");
    auto expand = [](PyResult<PyValue> e) { return e ? call_method(*e, "expand", {}) : e; };
    auto poly_x = [&](PyResult<PyValue> e) { return e ? call("Poly", {*e, x}) : e; };
    struct Case {
        const char* what;
        std::function<PyResult<PyValue>()> run;
        const char* result;  // nullptr: an answer or the work limit, whichever the budget allows
    };
    const Case cases[] = {
        {"((x+((3/7)**64)**64)**64+1)**2 expanded",
         [&] { return expand(S("((x+((3/7)**64)**64)**64+1)**2")); }, nullptr},
        {"S('(x+((3/7)**64)**64)**64').expand()", [&] { return expand(S("(x+((3/7)**64)**64)**64")); }, nullptr},
        {"(x+(3/7)**4096)**64 built by the runtime, expanded",
         [&] { return expand(value_pow(*value_add(E("x"), pow_of(E("3/7"), I(4096))), I(64))); }, nullptr},
        {"Poly((x+1)**512, 'x') at 1",
         [&] {
             auto p = poly_x(value_pow(E("x+1"), I(512)));
             return p ? call_method(*p, "eval", std::vector<PyValue>{I(1)}) : p;
         },
         "13407807929942597099574024998205846127479365820592393377723561443721764030073546976801874298166903427690031858186486050853753882811946569946433649006084096"},
        {"Poly((x+y)**300, 'x')",
         [&] {
             auto p = poly_x(value_pow(E("x+y"), I(300)));
             return p ? call_method(*p, "degree", {}) : p;
         }, "300"},
        {"Poly((x**2+x+1)**200, 'x')",
         [&] {
             auto p = poly_x(value_pow(E("x**2+x+1"), I(200)));
             return p ? call_method(*p, "degree", {}) : p;
         }, "400"},
        {"Poly((x**64+1)**512, 'x').eval((3/7)**64)",
         [&] {
             auto p = poly_x(pow_of(E("x**64+1"), I(512)));
             return p ? call_method(*p, "eval", std::vector<PyValue>{E("(3/7)**64")}) : p;
         }, nullptr},
        {"Poly((x**64+1)**512, 'x')",
         [&] {
             auto p = poly_x(pow_of(E("x**64+1"), I(512)));
             return p ? call_method(*p, "degree", {}) : p;
         }, "32768"},
    };
    for (const Case& c : cases) {
        Allowance budget(5'000'000);
        PyResult<PyValue> r = c.run();
        if (c.result)
            EXPECT_EQ(shown(r), c.result) << c.what;
        else
            EXPECT_TRUE(r.ok() || r.error() == kWorkLimit) << c.what << " gave " << shown(r).substr(0, 80);
    }
    // A power's polynomial is the product's, whichever way the power is taken.
    for (const char* base : {"x-2*y", "x+y+1", "2*x**2+3*y/5", "x**2+x+y", "x**3-1/2", "x**2-x/3+2", "y"}) {
        for (int64_t n : {0, 1, 3, 7}) {
            PyValue product = I(1);
            for (int64_t k = 0; k < n; ++k) product = *value_mul(product, E(base));
            // Built from its factors one by one, so that the product stays unexpanded.
            auto as_product = poly_x(E(base)) ? call("Poly", {product, x}) : poly_x(E(base));
            EXPECT_EQ(shown(poly_x(value_pow(E(base), I(n)))), shown(as_product)) << base << " ** " << n;
        }
    }
}

TEST(SymLimits, RadicalsOfHugeNumbers) {
    struct Case {
        std::function<PyValue()> value;
        std::function<PyValue()> expected;  // a runtime integer, or an Expr
    };
    const Case cases[] = {
        {[] { return *call("sqrt", {pow_of(pow_of(pow_of(I(210), I(64)), I(64)), I(64))}); },
         [] { return pow_of(I(210), I(131072)); }},
        {[] { return *call("sqrt", {pow_of(pow_of(pow_of(pow_of(I(210), I(64)), I(64)), I(64)), I(2))}); },
         [] { return pow_of(pow_of(pow_of(I(210), I(64)), I(64)), I(64)); }},
        {[] { return pow_of(E("((3**64)**64)**64"), E("1/2")); }, [] { return pow_of(I(3), I(131072)); }},
        {[] { return pow_of(value_to_expr(pow_of(I(2), I(2097152))).value(), E("1/2")); },
         [] { return pow_of(I(2), I(1048576)); }},
        {[] { return *call("sqrt", {I(27648)}); }, [] { return E("96*sqrt(3)"); }},
        {[] { return pow_of(E("80000"), E("1/3")); }, [] { return E("20*10**(1/3)"); }},
        {[] { return pow_of(E("2**64*3**7"), E("1/4")); }, [] { return E("196608*27**(1/4)"); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(value_equal(cases[i].value(), cases[i].expected())) << "case " << i;
    // A radicand above the size bound that is no exact power stays a radical.
    PyValue r = *call("sqrt", {*value_mul(I(2), pow_of(I(3), I(100000)))});
    EXPECT_EQ(ek(r), ExprKind::Pow);
}

// ---------------------------------------------------------------- out of memory

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// How a run in a child process ended.
enum class ChildEnd { Answered, WorkLimit, OtherError, Threw, Crashed };
std::ostream& operator<<(std::ostream& os, ChildEnd e) {
    const char* names[] = {"answered", "work limit", "another error", "an exception escaped", "crashed"};
    return os << names[static_cast<int>(e)];
}

// Runs f in a child process whose address space may grow by only `room` bytes past what it
// holds when it starts: whatever f does, the child must end with an answer or an error.
ChildEnd run_with_memory_room(uint64_t room, const std::function<PyResult<PyValue>()>& f) {
    pid_t pid = fork();
    if (pid < 0) return ChildEnd::Crashed;
    if (pid == 0) {
        uint64_t pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%" SCNu64, &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + room;
        if (pages == 0 || setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
        try {
            PyResult<PyValue> r = f();
            _exit(r.ok() ? 0 : r.error() == kWorkLimit ? 1 : 2);
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ChildEnd::Crashed;
    switch (WEXITSTATUS(status)) {
        case 0: return ChildEnd::Answered;
        case 1: return ChildEnd::WorkLimit;
        case 2: return ChildEnd::OtherError;
        case 4: return ChildEnd::Threw;
        default: return ChildEnd::Crashed;
    }
}

TEST(SymLimits, RunningOutOfMemoryGivesTheWorkLimitNeverACrash) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than a small limit allows";
    const PyValue expanded_sum = E("(x+y+z+t)**20");
    const PyValue two = E("2");
    const PyValue sum64 = E("(x+y+z+t)**64");
    struct Case {
        const char* what;
        uint64_t room;  // bytes
        std::function<PyResult<PyValue>()> run;
    };
    const Case cases[] = {
        // Terms pile up until memory runs out, and what was built is taken apart again.
        {"(x+y+z+t)**20 expanded, 12 MB", 12u << 20, [&] { return call_method(expanded_sum, "expand", {}); }},
        {"(x+y+z+t)**20 expanded, 24 MB", 24u << 20, [&] { return call_method(expanded_sum, "expand", {}); }},
        {"Poly((x+y+z+t)**64, 'x'), 16 MB", 16u << 20, [&] { return call("Poly", {sum64, str_value("x")}); }},
        // A power whose GMP work alone needs more than is left.
        {"Expr(2)**4194304, 2 MB", 2u << 20, [&] { return value_pow(two, I(4194304)); }},
        {"Expr(2)**4194304, 9 MB", 9u << 20, [&] { return value_pow(two, I(4194304)); }},
        {"2**4194303 as an int, 2 MB", 2u << 20, [&] { return value_pow(I(2), I(4194303)); }},
        {"3**1000 squared 11 times as ints, 2 MB", 2u << 20, [&] {
             PyValue v = pow_of(I(3), I(1000));
             for (int k = 0; k < 11; ++k) {
                 auto r = value_mul(v, v);
                 if (!r) return r;
                 v = *r;
             }
             return PyResult<PyValue>(v);
         }},
    };
    for (const Case& c : cases) {
        ChildEnd end = run_with_memory_room(c.room, c.run);
        EXPECT_TRUE(end == ChildEnd::Answered || end == ChildEnd::WorkLimit) << c.what << ": " << end;
    }

    // Showing a large polynomial writes out its coefficients (65 of up to 740,000 bits each,
    // about 11 MB of digits) outside any other operation: its text, and the derivative,
    // monic form, negation and sum (new coefficients as large), are refused when memory runs
    // short; repr and JSON, which never fail, then name the polynomial without its text.
    auto big_poly = call("Poly", {E("(x+((3/7)**64)**64)**64"), str_value("x")});
    ASSERT_TRUE(big_poly.ok()) << shown(big_poly);
    const PyValue poly = *big_poly;
    struct Shown {
        const char* what;
        std::function<PyResult<PyValue>()> run;
    };
    const Shown shown_cases[] = {
        {"text", [&]() -> PyResult<PyValue> {
             QN_TRY(std::string t, poly_text(poly));
             return I(static_cast<int64_t>(t.size()));
         }},
        {"repr", [&] { return PyResult<PyValue>(I(static_cast<int64_t>(value_repr(poly).size()))); }},
        {"JSON", [&] { return PyResult<PyValue>(I(static_cast<int64_t>(value_to_json(poly).text().size()))); }},
        {".diff()", [&] { return call_method(poly, "diff", {}); }},
        {".monic()", [&] { return call_method(poly, "monic", {}); }},
        {"negated", [&] { return value_neg(poly); }},
        {"added to itself", [&] { return value_add(poly, poly); }},
    };
    for (const Shown& c : shown_cases)
        for (uint64_t mb : {1, 3, 5, 8, 16, 32, 64}) {
            ChildEnd end = run_with_memory_room(mb << 20, c.run);
            EXPECT_TRUE(end == ChildEnd::Answered || end == ChildEnd::WorkLimit)
                << "Poly((x+((3/7)**64)**64)**64, x) " << c.what << ", " << mb << " MB: " << end;
        }

    // An expression let go when not even a small block can be had (as while an exhausted
    // memory unwinds) is taken apart all the same.
    PyValue chain = E("x");
    for (int i = 0; i < 2000; ++i) chain = expr_func(ExprFunc::Sin, expr_sum({chain, ex_symbol("y")}));
    auto let_go_when_full = [&]() -> PyResult<PyValue> {
        PyValue e = std::move(chain);
        struct Block { Block* next; };
        Block* held = nullptr;
        try {
            for (;;) {
                auto* b = new Block{held};
                held = b;
            }
        } catch (const std::bad_alloc&) {
        }
        e = PyValue();
        while (held) {
            Block* next = held->next;
            delete held;
            held = next;
        }
        return I(0);
    };
    EXPECT_EQ(run_with_memory_room(16u << 20, let_go_when_full), ChildEnd::Answered);
}

// ---------------------------------------------------------------- diff counts

TEST(SymLimits, DiffCountKinds) {
    const PyValue x3 = E("x**3");
    const PyValue x = str_value("x");
    struct Case {
        PyValue count;
        const char* result;
    };
    const Case cases[] = {
        {I(2), "6*x"},
        {I(0), "x**3"},
        {I(-1), "x**3"},
        {PyValue::floating(2.7), "6*x"},
        {PyValue::floating(NAN), "x**3"},
        {PyValue::floating(1e30), "0"},
        {big("1180591620717411303424"), "0"},  // 2**70
        {big("-1180591620717411303424"), "x**3"},
        {pow_of(I(10), I(400)), "0"},
        {PyValue::boolean(true), "Type:a variable is expected"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(call("diff", {x3, x, c.count})), c.result) << value_repr(c.count);
    EXPECT_EQ(shown(call("diff", {E("x**2*y"), x, big("1180591620717411303424"), str_value("y")})), "0");
}

// ---------------------------------------------------------------- truthiness and equality

TEST(SymLimits, TruthinessEqualityAndUndefinedParts) {
    const PyValue x = str_value("x");
    EXPECT_TRUE(value_truthy(*call("Poly", {E("x*y + 1"), x})));
    EXPECT_TRUE(value_truthy(*call("Poly", {E("y"), x})));
    EXPECT_FALSE(value_truthy(*call("Poly", {E("0"), x})));
    EXPECT_TRUE(value_truthy(*call("Poly", {E("x"), x})));
    EXPECT_FALSE(value_truthy(E("0")));
    EXPECT_TRUE(value_truthy(E("x - x + 1")));

    for (int64_t n : {2097152, 4194304}) {
        PyValue e = pow_of(E("2"), I(n));
        PyValue i = pow_of(I(2), I(n));
        EXPECT_TRUE(value_equal(e, i)) << n;
        EXPECT_TRUE(is_num(e)) << n;
    }
    // Beyond the runtime's own bound the power stays a power, as the runtime refuses it.
    EXPECT_EQ(ek(pow_of(E("3"), I(4194305))), ExprKind::Pow);
    EXPECT_EQ(value_pow(I(3), I(4194305)).error(), PyError::unsupported("an integer beyond 64 bits"));

    struct Div { PyValue a, b; const char* result; };
    const Div divs[] = {
        {E("0"), I(0), "nan"},
        {I(0), E("0"), "nan"},
        {E("5"), I(0), "zoo"},
        {E("x"), I(0), "zoo"},
        {E("x"), E("0"), "zoo"},
    };
    for (const Div& d : divs)
        EXPECT_EQ(shown(value_truediv(d.a, d.b)), d.result) << value_repr(d.a) << " / " << value_repr(d.b);

    struct Read { const char* text; const char* message; };
    const Read reads[] = {
        {"5/0**-2", "the expression is undefined"},
        {"(0**-1)**-1", "the expression is undefined"},
        {"1/log(0)", "the expression is undefined"},
        {"x + 0**-1", "the expression is undefined"},
        {"1/0", "division by zero in the expression"},
        {"0**-1", "the expression is undefined"},
    };
    for (const Read& r : reads) EXPECT_EQ(read_expression(r.text).message, r.message) << r.text;
}

// ---------------------------------------------------------------- text that is not UTF-8

TEST(SymLimits, ReaderRefusesTextThatIsNotUtf8) {
    const std::string bad[] = {
        "\xff\x03", "x\xffx", "sin(\xff)", "\xf8\x88\x80\x80\x80", "1\xc0\xaf" "2",  // overlong "/"
        "\xed\xa0\x80", "x + \xe2\x88", "\x80", "x\xc3",
    };
    for (const std::string& text : bad) {
        ReadResult r = read_expression(text);
        EXPECT_FALSE(r.expr) << text;
        EXPECT_EQ(r.message, "the expression is not valid UTF-8 text");
        EXPECT_EQ(shown(S(text)), "Value:the expression is not valid UTF-8 text");
    }
    // Valid text beyond ASCII still reads.
    EXPECT_EQ(value_repr(*read_expression("\u03c0\u00b7x\u00b2").expr), "pi*x**2");
    EXPECT_EQ(read_expression("1/2").message, "");
}

// ---------------------------------------------------------------- runtime rules

TEST(RuntimeRules, NegativeInfinityPowersZeroQuotientsAndIntegerDivision) {
    const double inf = INFINITY;
    struct Case { PyResult<PyValue> got; const char* repr; };
    const Case cases[] = {
        // Negative infinity to a power that is no integer, as IEEE and Python give it.
        {value_pow(PyValue::floating(-inf), PyValue::floating(0.5)), "inf"},
        {value_pow(PyValue::floating(-inf), PyValue::floating(-0.5)), "0.0"},
        {value_pow(PyValue::floating(-inf), PyValue::floating(1.5)), "inf"},
        {value_pow(PyValue::floating(-inf), PyValue::floating(-2.5)), "0.0"},
        {value_pow(PyValue::floating(-inf), PyValue::floating(3.0)), "-inf"},
        {value_pow(PyValue::floating(-inf), PyValue::floating(-3.0)), "-0.0"},
        {value_pow(PyValue::floating(-8.0), PyValue::floating(0.5)), "(1.7319121124709868e-16+2.8284271247461903j)"},
        // The sign of a zero quotient follows the operands, whatever their size.
        {value_truediv(I(0), I(-5)), "-0.0"},
        {value_truediv(I(0), big("-18446744073709551616")), "-0.0"},
        {value_truediv(I(0), big("18446744073709551616")), "0.0"},
        {value_truediv(PyValue::boolean(false), I(-3)), "-0.0"},
        {value_truediv(I(1), value_neg(pow_of(I(10), I(400))).value()), "-0.0"},
        {value_truediv(I(0), I(0)), "ZeroDivision:"},
        // Integer quotients are rounded once, from the exact value.
        {value_truediv(I(9007199254740993), I(3)), "3002399751580331.0"},
        {value_truediv(I(9007199254740993), I(1)), "9007199254740992.0"},
        {value_truediv(I(9007199254740995), I(1)), "9007199254740996.0"},
        {value_truediv(I(INT64_MAX), I(-7)), "-1.3176245766935393e+18"},
        {value_truediv(I(INT64_MIN), I(3)), "-3.0744573456182584e+18"},
        {value_truediv(I(6), I(4)), "1.5"},
        {value_truediv(big("36893488147419103233"), I(3)), "1.2297829382473034e+19"},
        {value_truediv(pow_of(I(10), I(400)), pow_of(I(10), I(399))), "10.0"},
        {value_truediv(pow_of(I(10), I(400)), I(3)), "Overflow:"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown(cases[i].got), cases[i].repr) << "case " << i;
}

}  // namespace
}  // namespace qn
