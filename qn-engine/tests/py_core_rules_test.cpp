// The runtime's own rules where they differ from Python 3 or where Python has no
// counterpart: error texts, limits, the work budget, truthiness, identity,
// containers, and the symbolic stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json.h"
#include "py/py.h"
#include "pyfrac.h"
#include "pysym.h"

using namespace qn;

namespace {

// One-letter builders keep the tables below close to the Python expressions they stand for.
PyValue I(int64_t i) { return PyValue::integer(i); }
PyValue F(double d) { return PyValue::floating(d); }
PyValue S(const char* s) { return str_value(s); }
// int_from_bigint picks the small integer kind when the number fits in 64 bits, so big does not
// guarantee a BigInt: big("9007199254740993") is still a plain Int.
PyValue big(const char* dec) { return int_from_bigint(mpz_class(dec, 10)); }
// Builds the power with GMP directly rather than with value_pow, so the operands do not depend on
// the operator under test or on its size limits.
PyValue pow10(unsigned long e) {
    mpz_class n;
    mpz_ui_pow_ui(n.get_mpz_t(), 10, e);
    return int_from_bigint(n);
}
PyValue pow2(unsigned long e) {
    mpz_class n;
    mpz_ui_pow_ui(n.get_mpz_t(), 2, e);
    return int_from_bigint(n);
}
// GMP arithmetic and comparison expect lowest terms and a positive denominator, hence
// canonicalize. d must not be zero.
PyValue Q(long n, long d) {
    mpq_class q(n, d);
    q.canonicalize();
    return fraction_value(q);
}
PyValue L(std::vector<PyValue> v) { return list_value(std::move(v)); }
PyValue T(std::vector<PyValue> v) { return tuple_value(std::move(v)); }
PyValue Set(std::vector<PyValue> v) { return set_value(std::move(v)); }
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// "kind:repr" of a value result, or the error's debug text.
std::string show(const PyResult<PyValue>& r) {
    // Errors become text too, so one table can hold both values and failures.
    if (!r) return r.error().debug_text();
    return std::string(kind_type_name(r->kind())) + ":" + value_repr(*r);
}
std::string show(const PyResult<bool>& r) { return r ? (*r ? "True" : "False") : r.error().debug_text(); }
// Ordering has a fourth outcome for NaN, where neither operand is less and they are not equal.
std::string show(const PyResult<Ordering>& r) {
    if (!r) return r.error().debug_text();
    switch (*r) {
        case Ordering::Less: return "less";
        case Ordering::Equal: return "equal";
        case Ordering::Greater: return "greater";
        default: return "unordered";
    }
}

// got is filled while the table is being built, so all the operations of a table have run before
// check compares the first row.
struct Case {
    const char* what;
    std::string got;
    std::string want;
};

// A wrong row is reported with its label and the loop goes on, so one run lists all the differing
// rows.
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace

// Where the runtime answers differently from Python 3 on purpose.
TEST(PyCoreRules, DeliberateDifferencesFromPython) {
    // An Int meets a float as a double: 2**53+1 rounds to 2**53 and compares equal to it. A BigInt
    // is compared exactly, so 10**23 differs from 1e23, whose stored value is slightly lower. NaN
    // splits the same way: < between an Int and NaN is False, but a BigInt or Fraction gives an
    // Unsupported error. Subtracting lists gives a set, so [1, 2, 2, 3] - [2] is {1, 3}.
    check({
        {"str * bool", show(value_mul(S("ab"), PyValue::boolean(true))), "Type(\"unsupported operand for *\")"},
        {"tuple * int", show(value_mul(T({I(1), I(2)}), I(2))), "Type(\"unsupported operand for *\")"},
        {"list - list is a set", show(value_sub(L({I(1), I(2), I(2), I(3)}), L({I(2)}))), "set:{1, 3}"},
        {"set - list", show(value_sub(Set({I(1), I(2)}), L({I(1)}))), "set:{2}"},
        {"dict - dict", show(value_sub(dict_value({}), dict_value({}))), "Type(\"unsupported operand for -\")"},
        {"int and float compare by the int's double",
         value_equal(big("9007199254740993"), F(9007199254740992.0)) ? "True" : "False", "True"},
        {"big int and float compare exactly", value_equal(pow10(23), F(1e23)) ? "True" : "False", "False"},
        {"2**53+1 < 2**53 as float", show(value_lt(big("9007199254740992"), F(9007199254740992.0))), "False"},
        {"big int < NaN", show(value_lt(pow10(30), F(NaN))), "Unsupported(\"nan\")"},
        {"compare 1.0 with NaN", show(value_compare(F(1.0), F(NaN))), "Unsupported(\"nan\")"},
        {"1 < NaN", show(value_lt(I(1), F(NaN))), "False"},
        {"NaN <= NaN", show(value_le(F(NaN), F(NaN))), "False"},
        {"Fraction < NaN", show(value_lt(Q(1, 3), F(NaN))), "Unsupported(\"nan\")"},
        {"list < int", show(value_le(L({I(1)}), pow10(30))), "Type(\"unsupported operand for <\")"},
        {"list with str vs list", show(value_lt(L({I(1), S("a")}), L({I(1), I(2)}))), "Type(\"'<' not supported\")"},
        {"list < tuple", show(value_lt(L({I(1)}), T({I(1)}))), "Type(\"'<' not supported\")"},
        {"None < 1", show(value_lt(PyValue::none(), I(1))), "Type(\"'<' not supported\")"},
        {"set < list", show(value_lt(Set({I(1)}), L({I(1)}))), "Type(\"unsupported operand for <\")"},
        {"set <= list", show(value_le(Set({I(1)}), L({I(1)}))), "Type(\"unsupported operand for <=\")"},
        {"10**400 / 0.0 checks the divisor first", show(value_truediv(pow10(400), F(0.0))), "ZeroDivision"},
        {"10**400 + 1j", show(value_add(pow10(400), PyValue::complex(0, 1))), "Type(\"unsupported operand for +\")"},
        {"1j ** inf", show(value_pow(PyValue::complex(0, 1), F(Inf))), "complex:(nan+nanj)"},
        {"none + 1", show(value_add(PyValue::none(), I(1))), "Type(\"unsupported operand for +\")"},
        {"unary minus of str", show(value_neg(S("a"))), "Type(\"unsupported operand for unary -\")"},
        {"str ** 2", show(value_pow(S("a"), I(2))), "Type(\"unsupported operand for **\")"},
    });
    // Only numbers convert. A string is refused even when its text is a number, as "1" is below.
    auto f = value_to_float(PyValue::none());
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.error().debug_text(), "Type(\"a number is required\")");
    auto f2 = value_to_float(S("1"));
    EXPECT_EQ(f2.error().debug_text(), "Type(\"a number is required\")");
    // 2**1024 is the first power of two past the largest double, so the conversion reports
    // Overflow instead of returning infinity.
    EXPECT_FALSE(value_to_float(pow2(1024)).ok());
    EXPECT_EQ(value_to_float(pow2(1024)).error().kind, ErrorKind::Overflow);
}

TEST(PyCoreRules, ArithmeticEdgesAndLimits) {
    // Results change representation as they cross 64 bits: INT64_MAX + 1 becomes a BigInt, and
    // 2**63 - 1 comes back as an Int. Both print as "int", so the row on negating 2**63 compares
    // the kinds themselves. 10**400 / 10**399 is 10.0 although neither operand fits a double,
    // while 10**400 + 1.0 has to convert the integer and overflows. A Fraction with an int stays a
    // Fraction, and with a float becomes a float.
    check({
        {"i64 max + 1", show(value_add(I(INT64_MAX), I(1))), "int:9223372036854775808"},
        {"back to int", show(value_sub(big("9223372036854775808"), I(1))), "int:9223372036854775807"},
        {"-(i64 min)", show(value_neg(I(INT64_MIN))), "int:9223372036854775808"},
        {"-(2**63) is the least int", std::to_string(static_cast<int>(value_neg(big("9223372036854775808"))->kind())),
         std::to_string(static_cast<int>(Kind::Int))},
        {"-True", show(value_neg(PyValue::boolean(true))), "int:-1"},
        {"-(-0.0)", show(value_neg(F(-0.0))), "float:0.0"},
        {"2**62 * 4", show(value_mul(I(int64_t{1} << 62), I(4))), "int:18446744073709551616"},
        {"1/0", show(value_truediv(I(1), I(0))), "ZeroDivision"},
        {"1.0/-0.0", show(value_truediv(F(1.0), F(-0.0))), "ZeroDivision"},
        {"10**400 / 10**399", show(value_truediv(pow10(400), pow10(399))), "float:10.0"},
        {"10**400 + 1.0", show(value_add(pow10(400), F(1.0))), "Overflow"},
        {"ab * 3", show(value_mul(S("ab"), I(3))), "str:'ababab'"},
        {"ab * -1", show(value_mul(S("ab"), I(-1))), "str:''"},
        {"[1] * 0", show(value_mul(L({I(1)}), I(0))), "list:[]"},
        {"3 * [1, 2]", show(value_mul(I(3), L({I(1), I(2)}))), "list:[1, 2, 1, 2, 1, 2]"},
        {"huge repetition refused", show(value_mul(S("ab"), I(INT64_MAX))), "Overflow"},
        {"(1+2j)*(3-1j)", show(value_mul(PyValue::complex(1, 2), PyValue::complex(3, -1))), "complex:(5+5j)"},
        {"1 / 0j", show(value_truediv(I(1), PyValue::complex(0, 0))), "ZeroDivision"},
        {"Fraction(1,3) + 1", show(value_add(Q(1, 3), I(1))), "Fraction:Fraction(4, 3)"},
        {"Fraction(1,2) + 0.5", show(value_add(Q(1, 2), F(0.5))), "float:1.0"},
        {"Fraction(2) / 2", show(value_truediv(Q(2, 1), I(2))), "Fraction:Fraction(1, 1)"},
        {"Fraction / 0", show(value_truediv(Q(2, 1), I(0))), "ZeroDivision"},
        {"str + str", show(value_add(S("a"), S("é"))), "str:'aé'"},
        {"tuple + tuple", show(value_add(T({I(1)}), T({I(2)}))), "tuple:(1, 2)"},
        {"list + tuple", show(value_add(L({I(1)}), T({I(2)}))), "Type(\"unsupported operand for +\")"},
    });
    // Products past 2**22 bits are refused (two 2,100,000-bit integers).
    EXPECT_EQ(show(value_mul(pow2(2100000), pow2(2100000))), "Unsupported(\"an integer beyond 64 bits\")");
    // 2**2000000 squared is 2**4000000, which has 4000001 bits and stays below the limit of 2**22
    // = 4194304.
    auto p = value_mul(pow2(2000000), pow2(2000000));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(mpz_sizeinbase(p->bigint().get_mpz_t(), 2), 4000001u);
}

TEST(PyCoreRules, InPlaceAddExtendsTheSharedList) {
    PyValue a = L({I(1)});
    // Copying a PyValue shares the list object, so alias shows whether the items were added in
    // place.
    PyValue alias = a;
    // The in-place form takes a tuple on the right, which plain list + tuple refuses.
    auto r = value_iadd(a, T({I(2), I(3)}));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(value_is(*r, a));
    EXPECT_EQ(value_repr(alias), "[1, 2, 3]");
    // The source is the list being extended, so the operation must stop after the three items
    // present at the start.
    auto twice = value_iadd(a, a);  // a += a doubles a
    ASSERT_TRUE(twice.ok());
    EXPECT_EQ(value_repr(a), "[1, 2, 3, 1, 2, 3]");
    // A string is refused here, although Python's += would add its characters. The next check
    // shows that a failed call leaves the list as it was.
    auto bad = value_iadd(a, S("x"));
    EXPECT_EQ(bad.error().debug_text(), "Type(\"unsupported operand for +\")");
    EXPECT_EQ(value_repr(a), "[1, 2, 3, 1, 2, 3]");
    // Tuples cannot change, so this gives the same result as a plain +.
    auto t = value_iadd(T({I(1)}), T({I(2)}));
    EXPECT_EQ(show(t), "tuple:(1, 2)");
}

TEST(PyCoreRules, Powers) {
    // An exact integer power is refused by an estimate made before it is computed: bits of the
    // base less one, times the exponent, against 4194304. For 10, which has 4 bits, 3 * 1398102 =
    // 4194306 is too much. For 3 the factor is 1, so 4194305 is too much. Base -1 stays small at
    // exponent 2**40 and is answered. A whole Fraction exponent keeps the result exact, while 1/2
    // switches to floats.
    check({
        {"2**10", show(value_pow(I(2), I(10))), "int:1024"},
        {"2**63", show(value_pow(I(2), I(63))), "int:9223372036854775808"},
        {"(-2)**63", show(value_pow(I(-2), I(63))), "int:-9223372036854775808"},
        {"2**-1", show(value_pow(I(2), I(-1))), "float:0.5"},
        {"0**-1", show(value_pow(I(0), I(-1))), "ZeroDivision"},
        {"0**0", show(value_pow(I(0), I(0))), "int:1"},
        {"(-1)**(2**40)", show(value_pow(I(-1), I(int64_t{1} << 40))), "int:1"},
        {"3**(2**32)", show(value_pow(I(3), I(int64_t{1} << 32))), "Unsupported(\"an integer beyond 64 bits\")"},
        {"10**1398102", show(value_pow(I(10), I(1398102))), "Unsupported(\"an integer beyond 64 bits\")"},
        {"3**4194305", show(value_pow(I(3), I(4194305))), "Unsupported(\"an integer beyond 64 bits\")"},
        {"big ** big", show(value_pow(pow2(70), pow2(70))), "Unsupported(\"an integer beyond 64 bits\")"},
        {"Fraction(2,3)**2", show(value_pow(Q(2, 3), I(2))), "Fraction:Fraction(4, 9)"},
        {"Fraction(2,3)**-2", show(value_pow(Q(2, 3), I(-2))), "Fraction:Fraction(9, 4)"},
        {"2 ** Fraction(-1)", show(value_pow(I(2), Q(-1, 1))), "Fraction:Fraction(1, 2)"},
        {"4 ** Fraction(1,2)", show(value_pow(I(4), Q(1, 2))), "float:2.0"},
        {"Fraction(1,2)**100001", show(value_pow(Q(1, 2), I(100001))),
         "Unsupported(\"an exact power beyond 100000\")"},
        {"Fraction(0)**-1", show(value_pow(Q(0, 1), I(-1))), "ZeroDivision"},
        {"Fraction exponent beyond 64 bits", show(value_pow(I(2), fraction_value(mpq_class(mpz_class("100000000000000000000"))))),
         "Unsupported(\"an integer beyond 64 bits\")"},
        {"(1+1j)**2", show(value_pow(PyValue::complex(1, 1), I(2))), "complex:2j"},
        {"0j ** -1", show(value_pow(PyValue::complex(0, 0), I(-1))), "ZeroDivision"},
        {"0j ** 0.5", show(value_pow(PyValue::complex(0, 0), F(0.5))), "complex:0j"},
        {"NaN ** 0", show(value_pow(F(NaN), I(0))), "float:1.0"},
        {"1.0 ** NaN", show(value_pow(F(1.0), F(NaN))), "float:1.0"},
        {"10.0 ** 400", show(value_pow(F(10.0), I(400))), "Overflow"},
        {"0.0 ** -1.0", show(value_pow(F(0.0), F(-1.0))), "ZeroDivision"},
        {"0.0 ** -inf", show(value_pow(F(0.0), F(-Inf))), "float:inf"},
    });
    // 3 * 1398101 = 4194303 is just within the limit. The estimate is low for bases that are not
    // powers of two, so the real result has over 4600000 bits.
    auto r = value_pow(I(10), I(1398101));  // the estimate 3 * 1398101 lets it through
    ASSERT_TRUE(r.ok());
    EXPECT_GT(mpz_sizeinbase(r->bigint().get_mpz_t(), 2), 4600000u);
    // A negative base with a fractional exponent gives the principal complex root, 2 * (cos 60° +
    // i sin 60°), and not the real root -2. Rounding makes a tolerance necessary.
    auto c = value_pow(F(-8.0), F(1.0 / 3));
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c->is(Kind::Complex));
    EXPECT_NEAR(c->real(), 1.0, 1e-15);
    EXPECT_NEAR(c->imag(), 1.7320508075688772, 1e-15);
    // A huge exact power is refused before it is built.
    EXPECT_FALSE(exact_power(mpq_class(pow2(4000000).bigint()), 100000).ok());
}

TEST(PyCoreRules, WorkBudget) {
    // The budget is a shared object reached by reference, so what this test changes stays in force
    // for later code until it is reset.
    WorkBudget& b = work_budget();
    // The limit is set relative to the counter because earlier operations may already have moved
    // it. It leaves room for exactly two counted operations, the addition and the comparison
    // below.
    b.limit = b.counter + 2;
    b.tripped = false;
    EXPECT_TRUE(value_add(I(1), I(2)).ok());
    EXPECT_TRUE(value_pow(I(2), I(3)).ok());  // ** does not count
    EXPECT_TRUE(value_lt(I(1), I(2)).ok());
    // The third counted operation passes the limit. It fails although its operands are fine, and
    // it sets tripped.
    auto third = value_mul(I(2), I(3));
    EXPECT_EQ(third.error().debug_text(), "Unsupported(\"work limit\")");
    EXPECT_TRUE(b.tripped);
    // Comparisons keep failing after the trip as well.
    EXPECT_EQ(value_le(I(1), I(2)).error().debug_text(), "Unsupported(\"work limit\")");
    EXPECT_TRUE(value_neg(I(1)).ok());   // unary minus does not tick
    EXPECT_TRUE(value_equal(I(1), I(1)));  // neither does equality
    // Puts the budget back to no practical limit. The checks above are EXPECT and not ASSERT, so a
    // failed one cannot leave the test early and skip this reset.
    b.limit = ~uint64_t{0};
    b.tripped = false;
    EXPECT_TRUE(value_add(I(1), I(2)).ok());
}

TEST(PyCoreRules, ConversionsAndOperandForms) {
    // A bool counts as an integer here, but a float does not, even a whole one such as 3.0 below.
    EXPECT_EQ(value_to_i64(PyValue::boolean(true)).value(), 1);
    EXPECT_EQ(value_to_i64(pow2(70)).error().debug_text(), "Unsupported(\"an integer beyond 64 bits\")");
    EXPECT_EQ(value_to_i64(F(3.0)).error().debug_text(), "Type(\"an integer is required\")");
    // 2**53 + 1 lies halfway between two doubles, and the tie goes to 2**53.
    EXPECT_EQ(*value_to_float(big("9007199254740993")), 9007199254740992.0);  // ties to even
    // The fraction is cut off towards zero; rounding down would give -3.
    EXPECT_EQ(value_repr(float_to_int(-2.5)), "-2");
    EXPECT_EQ(value_repr(float_to_int(1e19)), "10000000000000000000");
    // 1e19 is above INT64_MAX, about 9.22e18, so it needs the big form. 9.2e18 and exactly -2**63
    // still fit in 64 bits.
    EXPECT_TRUE(float_to_int(1e19).is(Kind::BigInt));
    EXPECT_TRUE(float_to_int(9.2e18).is(Kind::Int));
    EXPECT_EQ(value_repr(float_to_int(9.2e18)), "9200000000000000000");
    EXPECT_TRUE(float_to_int(-9223372036854775808.0).is(Kind::Int));
    EXPECT_TRUE(int_from_bigint(mpz_class(0)).is(Kind::Int));
    // No pair comes back when one side is not an integer.
    EXPECT_FALSE(bigint_operands(I(1), F(1.0)).has_value());
    // 2**1100 has no finite double, so the pair cannot be formed.
    EXPECT_FALSE(fraction_float_operands(fraction_value(mpq_class(pow2(1100).bigint())), F(1.0)).has_value());
    EXPECT_EQ(complex_abs(3, 4), 5.0);
    // An infinite part decides the result even when the other part is NaN.
    EXPECT_EQ(complex_abs(Inf, NaN), Inf);
    EXPECT_TRUE(std::isnan(complex_abs(NaN, 1.0)));
    // Squaring the parts directly would underflow to 0 here and overflow to infinity in the next
    // check.
    EXPECT_EQ(complex_abs(3e-320, 4e-320), 5e-320);
    EXPECT_EQ(complex_abs(3e300, 4e300), 5e300);
}

TEST(PyCoreRules, Fractions) {
    // This is the exact binary value of 0.1, with denominator 2**55. fraction_from_text below goes
    // through the decimal spelling instead and gives 1/10.
    EXPECT_EQ(fraction_from_float(0.1).value(), mpq_class("3602879701896397/36028797018963968"));
    EXPECT_EQ(fraction_from_float(NaN).error().debug_text(), "Value(\"cannot convert NaN to integer ratio\")");
    EXPECT_EQ(fraction_from_float(-Inf).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(*fraction_from_text(0.1), mpq_class(1, 10));
    EXPECT_FALSE(fraction_from_text(Inf).has_value());
    EXPECT_FALSE(fraction_from_text(NaN).has_value());
    mpq_class tiny(1);
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, 323);
    // 5e-324 is 5/10**324, which reduces to 1/(2 * 10**323); ten holds 10**323. The smallest
    // double's exact binary value would be a different fraction.
    EXPECT_EQ(*fraction_from_text(5e-324), mpq_class(mpz_class(1), 2 * ten));
    // A null want means the text is refused, apart from 1e100000, which the loop treats
    // separately. Exponents are limited to 100000 either way, and digits after the point count:
    // 0.1e-100000 is 1e-100001 and falls outside.
    struct { const char* text; const char* want; } texts[] = {
        {"+1.5", "3/2"}, {"-2/4", "-1/2"}, {"1e3", "1000"}, {".5", "1/2"}, {"5.", "5"}, {"1E-2", "1/100"},
        {"1e100000", nullptr}, {"1e100001", nullptr}, {"1e-100001", nullptr}, {"1/0", nullptr}, {".", nullptr},
        {"1e", nullptr}, {"a", nullptr}, {"1/x", nullptr}, {"1e99999999999999999999", nullptr},
        {"0.1e-100000", nullptr},
    };
    for (auto& t : texts) {
        auto r = rational_from_decimal_text(t.text);
        if (!t.want) {
            // This text sits at the limit and must be accepted. Its value is not compared.
            if (std::string(t.text) == "1e100000") EXPECT_TRUE(r.has_value()) << t.text;
            else EXPECT_FALSE(r.has_value()) << t.text;
        } else {
            ASSERT_TRUE(r.has_value()) << t.text;
            // mpq_class does not reduce a fraction given as text, so each want has to be written
            // in lowest terms for the comparison to hold.
            EXPECT_EQ(*r, mpq_class(t.want)) << t.text;
        }
    }
    // The str form drops a denominator of 1, while the repr form below keeps it.
    EXPECT_EQ(value_to_string(Q(3, 1)), "3");
    EXPECT_EQ(value_repr(Q(3, 1)), "Fraction(3, 1)");
    EXPECT_EQ(value_to_string(Q(-1, 2)), "-1/2");
}

TEST(PyCoreRules, TruthinessAndIdentity) {
    // Zero of each number kind, None and the empty containers are false, and the sign of a zero
    // does not matter.
    for (const PyValue& v : {F(0.0), F(-0.0), S(""), L({}), T({}), dict_value({}), Set({}), PyValue::complex(0, 0),
                             PyValue::none(), I(0), Q(0, 1)})
        EXPECT_FALSE(value_truthy(v)) << value_repr(v);
    // NaN is not equal to zero, so it is true, also as one part of a complex number.
    for (const PyValue& v : {F(NaN), PyValue::complex(0, NaN), pow2(70), S("a"), Q(1, 2), I(-1)})
        EXPECT_TRUE(value_truthy(v)) << value_repr(v);
    // Integers up to 256 count as the same object, like CPython's cached small integers. From 257
    // on, two separately made values are different.
    EXPECT_TRUE(value_is(I(256), I(256)));
    EXPECT_FALSE(value_is(I(257), I(257)));
    EXPECT_FALSE(value_is(F(1.5), F(1.5)));
    PyValue s = S("x");
    // A string is identical to itself but not to a second one with the same text, so identity
    // follows the object and not the content.
    EXPECT_TRUE(value_is(s, s));
    EXPECT_FALSE(value_is(S("x"), S("x")));
    EXPECT_TRUE(value_is(PyValue::none(), PyValue::none()));
    EXPECT_FALSE(value_is(pow2(70), pow2(70)));
}

TEST(PyCoreRules, EqualityOfContainersAndDictKeys) {
    // 10**20 is exactly representable as a double, so the exact comparison succeeds, unlike the
    // 10**23 case above.
    EXPECT_TRUE(value_equal(pow10(20), F(1e20)));
    // Keys are matched by numeric equality, so 1 finds 1.0.
    EXPECT_TRUE(value_equal(dict_value({{I(1), I(2)}}), dict_value({{F(1.0), F(2.0)}})));
    EXPECT_TRUE(value_equal(Set({I(1), I(2)}), Set({I(2), I(1)})));
    EXPECT_FALSE(value_equal(T({I(1), I(2)}), L({I(1), I(2)})));
    EXPECT_FALSE(value_equal(F(NaN), F(NaN)));
    // Equality crosses the number kinds: a Fraction, a complex without imaginary part and True can
    // all equal 1.
    EXPECT_TRUE(value_equal(Q(1, 1), PyValue::complex(1, 0)));
    EXPECT_TRUE(value_equal(PyValue::boolean(true), Q(1, 1)));
    EXPECT_FALSE(value_equal(S("1"), I(1)));
    // A list that contains itself neither loops nor crashes.
    PyValue selfish = L({I(1)});
    // list() reaches the shared object, so the list now holds a reference to itself.
    selfish.list().items.push_back(selfish);
    EXPECT_EQ(value_repr(selfish), "[1, [...]]");
    PyValue other = L({I(1)});
    other.list().items.push_back(other);
    // The two lists have the same shape, so comparing them item by item would not end. Equality
    // answers false, and value_compare below returns an error.
    EXPECT_FALSE(value_equal(selfish, other));
    EXPECT_FALSE(value_compare(selfish, other).ok());
    selfish.list().items.clear();  // break the cycles so that the lists are released
    other.list().items.clear();
}

TEST(PyCoreRules, OrderingRules) {
    // Sets are ordered by inclusion, so {1} < {1} is False while <= is True. Sequences are decided
    // by the first items that differ, or by length when one is a prefix of the other.
    // exact_compare places infinities beyond any finite number without converting the big operand.
    check({
        {"1 < 2.5", show(value_lt(I(1), F(2.5))), "True"},
        {"2 <= 2", show(value_le(I(2), I(2))), "True"},
        {"B < a", show(value_lt(S("B"), S("a"))), "True"},
        {"ab < abc", show(value_lt(S("ab"), S("abc"))), "True"},
        {"[1,2] < [1,2,3]", show(value_lt(L({I(1), I(2)}), L({I(1), I(2), I(3)}))), "True"},
        {"{1} < {1,2}", show(value_lt(Set({I(1)}), Set({I(1), I(2)}))), "True"},
        {"{1} < {1}", show(value_lt(Set({I(1)}), Set({I(1)}))), "False"},
        {"{1} <= {1}", show(value_le(Set({I(1)}), Set({I(1)}))), "True"},
        {"10**30 vs inf", show(exact_compare(pow10(30), F(Inf))), "less"},
        {"-inf vs Fraction", show(exact_compare(F(-Inf), Q(1, 2))), "less"},
        {"NaN vs big", show(exact_compare(F(NaN), pow10(30))), "unordered"},
        {"str vs big", show(exact_compare(S("a"), pow10(30))), "Type(\"unsupported operand for <\")"},
        {"(1,'a') vs (1,'b')", show(value_compare(T({I(1), S("a")}), T({I(1), S("b")}))), "less"},
    });
}

TEST(PyCoreRules, IterationSnapshotsAndDistinctValues) {
    auto s = value_iterate(S("héllo"));
    ASSERT_TRUE(s.ok());
    // Iteration goes by character: é takes two bytes in UTF-8 but counts as one of the five items.
    ASSERT_EQ(s->size(), 5u);
    EXPECT_EQ((*s)[1].str(), "é");
    EXPECT_EQ(value_iterate(I(5)).error().debug_text(), "Type(\"object is not iterable\")");
    auto keys = value_iterate(dict_value({{S("a"), I(1)}, {S("b"), I(2)}}));
    // Iterating a dict gives its keys in the order they were put in, without the values.
    EXPECT_EQ(value_repr(list_value(*keys)), "['a', 'b']");
    // The first of equal values is kept, in order of appearance. 1.0 and True are dropped as equal
    // to 1, and Fraction(2, 1) as equal to 2.
    auto d = distinct_values({I(1), F(1.0), PyValue::boolean(true), I(2), Q(2, 1), S("x")});
    EXPECT_EQ(value_repr(list_value(d)), "[1, 2, 'x']");
}

TEST(PyCoreRules, TextOfValues) {
    // Strings are put in single quotes, and in double quotes when they hold only a single quote.
    // With both kinds present, single quotes are used and the inner one is escaped. Control bytes
    // without a short escape become \x and two hex digits, while printable characters outside
    // ASCII stay as they are.
    check({
        {"tuple of one", value_repr(T({I(1)})), "(1,)"},
        {"empty tuple", value_repr(T({})), "()"},
        {"empty set", value_repr(Set({})), "set()"},
        {"dict", value_repr(dict_value({{S("a"), I(1)}})), "{'a': 1}"},
        {"nested", value_repr(L({S("x"), T({F(0.5), PyValue::none()}), Set({PyValue::boolean(false)})})),
         "['x', (0.5, None), {False}]"},
        {"it's", str_repr("it's"), "\"it's\""},
        {"both quotes", str_repr("a'b\"c"), "'a\\'b\"c'"},
        {"tab", str_repr("a\tb"), "'a\\tb'"},
        {"bell", str_repr("\x07"), "'\\x07'"},
        {"del", str_repr("\x7f"), "'\\x7f'"},
        {"accented", str_repr("é"), "'é'"},
        {"backslash", str_repr("\\"), "'\\\\'"},
        {"function", value_repr(PyValue()), "None"},
        {"str() of str", value_to_string(S("a'b")), "a'b"},
        {"str() of list", value_to_string(L({S("a")})), "['a']"},
        {"complex part", complex_part_repr(1e16), "1e+16"},
        {"complex -0", complex_part_repr(-0.0), "-0"},
    });
    // 10**4300 has 14,285 bits and 4301 digits.
    EXPECT_EQ(value_repr(pow10(4300)), "<int of 14285 bits>");
    // Displaying a value must not fail, so an integer too long for decimal text is described by
    // its bit count. int_to_decimal below returns the error instead.
    EXPECT_EQ(value_to_string(pow10(4300)), "<int of 14285 bits>");
    EXPECT_EQ(int_to_decimal(pow10(4300).bigint()).error().debug_text(),
              "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use "
              "sys.set_int_max_str_digits() to increase the limit\")");
    // 10**4299 has exactly 4300 digits, the longest decimal text allowed.
    EXPECT_EQ(int_to_decimal(pow10(4299).bigint())->size(), 4300u);
    EXPECT_EQ(value_repr(pow2(1000000)), "<int of 1000001 bits>");
}

TEST(PyCoreRules, ErrorDebugText) {
    EXPECT_EQ(PyError::value("say \"hi\"").debug_text(), "Value(\"say \\\"hi\\\"\")");
    // An error kind without a message prints its bare name, with no parentheses.
    EXPECT_EQ(PyError::index().debug_text(), "Index");
    EXPECT_EQ(PyError::zero_division().debug_text(), "ZeroDivision");
    // The length 8 is needed to carry the zero byte and the c after it, since construction from
    // the literal alone would stop at the zero.
    EXPECT_EQ(PyError::type(std::string("a\tb\n\r\\\0c", 8)).debug_text(), "Type(\"a\\tb\\n\\r\\\\\\0c\")");
    EXPECT_EQ(PyError::other("x\x01y\u00a0é").debug_text(), "Other(\"x\\u{1}y\\u{a0}é\")");
    EXPECT_EQ(PyError::key("'k'").debug_text(), "Key(\"'k'\")");
}

TEST(PyCoreRules, JsonDisplay) {
    auto show_json = [](const char* text) {
        auto j = json_parse(text);
        EXPECT_TRUE(j.ok()) << text;
        return json_display(*j);
    };
    // An integer beyond int64_t is shown as a double, with its rounding.
    EXPECT_EQ(show_json("12345678901234567890"), "1.2345678901234567e+19");
    // 1E400 has no finite double, so its source text is shown unchanged.
    EXPECT_EQ(show_json("1E400"), "1E400");
    EXPECT_EQ(show_json("[-1e999, 1]"), "[-1e999, 1]");
    EXPECT_EQ(show_json("2.50"), "2.5");
    // -0 is read as an integer, which has no negative zero.
    EXPECT_EQ(show_json("-0"), "0");
    EXPECT_EQ(show_json("[null, true, \"a'\", {\"k\": 1.0}]"), "[None, True, \"a'\", {'k': 1.0}]");
}

TEST(PyCoreRules, ReleasingValues) {
    // Dropping the last reference to a list of lists releases the inner lists.
    PyValue inner = L({I(1)});
    // A raw pointer that does not add to the count. It stays valid because inner holds a reference
    // until the end of the test.
    PyObject* obj = inner.object();
    {
        PyValue outer = L({inner, L({I(2)})});
        // One reference belongs to inner and one to the copy inside outer. Leaving the block
        // destroys outer, which must give back its share.
        EXPECT_EQ(obj->refcount, 2u);
    }
    EXPECT_EQ(obj->refcount, 1u);
    PyValue d = dict_value({{I(1), S("a")}});
    EXPECT_EQ(value_repr(d), "{1: 'a'}");
}

TEST(PyCoreRules, SymbolicCallsRefuseMissingArguments) {
    // With two plain integers the symbolic operator returns nothing rather than an error or a sum.
    EXPECT_FALSE(expr_binary_op(I(1), I(2), "+").has_value());
    // An empty argument list is reported as a Type error that names the called function.
    EXPECT_EQ(sympy_call("diff", {}).error().debug_text(), "Type(\"sympy.diff() missing an argument\")");
}
