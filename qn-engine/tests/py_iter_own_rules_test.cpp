// Where the runtime deliberately differs from Python 3 (its own error texts,
// insertion-ordered sets, sum's compensation, title's word rule, ignored extra
// arguments, ...), and the behaviours a one-shot table cannot show: loops over
// changing lists, item assignment, aliasing, calls, the work budget.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"
#include "pyiter_harness.h"
#include "pyiter_literal.h"
#include "pympf.h"
#include "pyre.h"

namespace qn {
namespace {

// One hand-written case. op is handed to run_op, with a "method:" prefix when it names a method;
// recv and args are Python literals that are parsed afresh for each case, so no case sees
// another's changes. For the free functions sum, min and max the receiver is a plain None and the
// values sit in args.
struct OwnCase {
    const char* op;
    const char* recv;
    const char* args;
    const char* expected;  // "= repr" or "! Kind message"
    const char* after;     // receiver after the call, or ""
};

// Some rows need working through. sum of [1e100, 1.0, -1e100] is 1.0 because the compensation
// keeps the 1.0 that plain doubles would lose. max of [nan, 1.0, 2.0] stays nan, since no
// comparison with nan is true and the first element is held; with nan in the middle it is passed
// over and 2.0 wins. find('l', 0, 1) gives 2 because the bounds are ignored. List add and update
// append a value only when no equal one is present, so 2.0 is not added to [1, 2]. An unknown set
// method given 5 reports the argument first, as arguments are iterated before the name is looked
// up.
const OwnCase kOwnRules[] = {
    // subscripts, membership, len
    {"getitem", "[1]", "(2.0,)", "! Type an integer is required", ""},
    {"getitem", "[1]", "(18446744073709551616,)", "! Unsupported an integer beyond 64 bits", ""},
    {"getitem", "'abc'", "(18446744073709551616,)", "! Unsupported an integer beyond 64 bits", ""},
    {"getitem", "[10, 20, 30]", "(-4,)", "! Index", ""},
    {"getitem", "5", "(0,)", "! Type object is not subscriptable", ""},
    {"getitem", "{1, 2}", "(0,)", "! Type object is not subscriptable", ""},
    {"getitem", "{'a': 1}", "('b',)", "! Key 'b'", ""},
    {"getitem", "{[1]: 'list key'}", "([1],)", "= 'list key'", ""},
    {"contains", "'abc'", "(1,)", "! Type a str is required", ""},
    {"contains", "5", "(1,)", "! Type object is not iterable", ""},
    {"len", "5", "()", "! Type object has no len()", ""},
    // float(), abs()
    {"float", "'abc'", "()", "! Value could not convert string to float: 'abc'", ""},
    {"float", "'\\x1c1.5'", "()", "! Value could not convert string to float: '\\x1c1.5'", ""},
    {"float", "None", "()", "! Type a number is required", ""},
    {"float", "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792", "()", "! Overflow", ""},
    {"abs", "'x'", "()", "! Type unsupported operand for abs", ""},
    {"abs", "-9223372036854775808", "()", "= 9223372036854775808", ""},
    {"abs", "(1.5e308+1.5e308j)", "()", "! Overflow", ""},
    // sum(): exact integers, then a compensated double sum, then generic addition
    {"sum", "None", "([0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1],)", "= 1.0", ""},
    {"sum", "None", "([1e100, 1.0, -1e100],)", "= 1.0", ""},
    {"sum", "None", "([1, 2.5, 3],)", "= 6.5", ""},
    {"sum", "None", "([1, 2], True)", "= 4.0", ""},
    {"sum", "None", "(['a', 'b'], '')", "= 'ab'", ""},
    {"sum", "None", "([1, 'a'],)", "! Type unsupported operand for +", ""},
    {"sum", "None", "([1, 2, 1.5j],)", "= (3+1.5j)", ""},
    // min(), max(), dict()
    {"max", "None", "([],)", "! Value min() arg is an empty sequence", ""},
    {"min", "None", "([3, 'a'],)", "! Type '<' not supported", ""},
    {"max", "None", "([nan, 1.0, 2.0],)", "= nan", ""},
    {"max", "None", "([1.0, nan, 2.0],)", "= 2.0", ""},
    {"dict", "[(1, 2, 3)]", "()", "! Value dictionary update sequence element has the wrong length", ""},
    {"dict", "[1]", "()", "! Type object is not iterable", ""},
    // str methods: the word rule of title, ignored extra arguments, argument texts
    {"method:title", "'mach-number'", "()", "= 'Mach-number'", ""},
    {"method:title", "'ßa'", "()", "= 'SSa'", ""},
    {"method:title", "'123abc'", "()", "= '123abc'", ""},
    {"method:title", "'x'", "('y',)", "= 'X'", ""},
    {"method:find", "'hello'", "('l', 0, 1)", "= 2", ""},
    {"method:find", "'hello'", "('l', 1180591620717411303424)", "! Unsupported an integer beyond 64 bits", ""},
    {"method:find", "'hello'", "()", "! Type missing argument", ""},
    {"method:count", "'hello'", "(None,)", "! Type a str is required", ""},
    {"method:index", "'hello'", "('z',)", "! Value substring not found", ""},
    {"method:strip", "'a'", "(None,)", "! Type a str is required", ""},
    {"method:strip", "'\\x1ca\\x1c '", "()", "= '\\x1ca\\x1c'", ""},
    {"method:split", "'\\x1ca\\x1cb c'", "()", "= ['\\x1ca\\x1cb', 'c']", ""},
    {"method:split", "'abc'", "('',)", "= ['', 'a', 'b', 'c', '']", ""},
    {"method:split", "'a b c'", "(' ', 1)", "= ['a', 'b', 'c']", ""},
    {"method:split", "'a'", "(None,)", "! Type a str is required", ""},
    {"method:ljust", "'ab'", "(4, '*-')", "= 'ab**'", ""},
    {"method:rjust", "'ab'", "(4, '')", "= '  ab'", ""},
    {"method:center", "'ab'", "(True,)", "= 'ab'", ""},
    {"method:ljust", "'ab'", "(2.0,)", "! Type an integer is required", ""},
    {"method:ljust", "'ab'", "()", "! Type width", ""},
    {"method:center", "'ab'", "(1180591620717411303424,)", "! Unsupported an integer beyond 64 bits", ""},
    {"method:rjust", "'ab'", "(4, None)", "! Type a str is required", ""},
    {"method:rjust", "'ab'", "(1099511627776,)", "! Overflow", ""},
    {"method:zfill", "'x'", "()", "! Type zfill", ""},
    {"method:zfill", "'x'", "(1180591620717411303424,)", "! Unsupported an integer beyond 64 bits", ""},
    {"method:join", "'-'", "()", "! Type join", ""},
    {"method:join", "'-'", "(['a', 1],)", "! Type a str is required", ""},
    {"method:join", "'-'", "(5,)", "! Type object is not iterable", ""},
    {"method:foo", "'x'", "()", "! Unsupported str.foo", ""},
    {"method:bit_length", "3", "()", "! Unsupported method .bit_length", ""},
    {"method:foo", "None", "()", "! Unsupported method .foo", ""},
    {"method:upper", "1.5", "()", "! Unsupported method .upper", ""},
    // index and count of list and tuple
    {"method:index", "[1, 2, 3]", "(3, 0, 1)", "= 2", ""},
    {"method:index", "(1, 2)", "(3,)", "! Value 3 is not in list", ""},
    {"method:index", "('a',)", "('b',)", "! Value 'b' is not in list", ""},
    {"method:index", "[]", "()", "! Type index() missing an argument", ""},
    {"method:count", "(1,)", "()", "! Type count() missing an argument", ""},
    {"method:index", "{}", "(1,)", "! Unsupported method .index", ""},
    {"method:append", "(1,)", "(2,)", "! Unsupported method .append", ""},
    // list methods
    {"method:add", "[1, 2]", "(2.0,)", "= None", "[1, 2]"},
    {"method:add", "[1, 2]", "(3,)", "= None", "[1, 2, 3]"},
    {"method:update", "[1]", "([2, 2, 1, 3],)", "= None", "[1, 2, 3]"},
    {"method:update", "[1]", "(5,)", "! Type object is not iterable", "[1]"},
    {"method:pop", "[]", "('a',)", "! Index", "[]"},
    {"method:pop", "[1]", "(1.0,)", "! Type an integer is required", "[1]"},
    {"method:insert", "[1]", "('a',)", "! Type an integer is required", "[1]"},
    {"method:insert", "[1]", "(0,)", "! Type insert() missing an argument", "[1]"},
    {"method:insert", "[1]", "(18446744073709551616, 2)", "! Unsupported an integer beyond 64 bits", "[1]"},
    {"method:append", "[]", "()", "! Type append() missing an argument", "[]"},
    {"method:remove", "[1, 2]", "(3,)", "! Value list.remove(x): x not in list", "[1, 2]"},
    {"method:sort", "[2, 1]", "()", "! Unsupported method .sort", "[2, 1]"},
    // dict methods
    {"method:update", "{'a': 1}", "([('b', 2)],)", "! Unsupported dict.update with a non-dict", "{'a': 1}"},
    {"method:update", "{'a': 1}", "()", "! Type update() missing an argument", "{'a': 1}"},
    {"method:pop", "{}", "()", "! Type pop() missing an argument", "{}"},
    {"method:get", "{}", "()", "! Type get() missing an argument", "{}"},
    {"method:pop", "{'a': 1}", "('b',)", "! Key 'b'", "{'a': 1}"},
    {"method:keys", "{'a': 1, 'b': 2}", "()", "= ['a', 'b']", ""},
    {"method:setdefault", "{}", "(1,)", "! Unsupported method .setdefault", "{}"},
    // set methods: insertion order, snapshots of every argument first
    {"method:pop", "{3, 1, 2}", "()", "= 3", "{1, 2}"},
    {"method:pop", "set()", "()", "! Key 'pop from an empty set'", "set()"},
    {"method:union", "{1, 2}", "([2, 3], (4,))", "= {1, 2, 3, 4}", "{1, 2}"},
    {"method:union", "{2, 1}", "()", "= {2, 1}", ""},
    {"method:intersection", "{1, 2, 3}", "([3, 1],)", "= {1, 3}", ""},
    {"method:intersection", "{1, 2, 3}", "([3, 1], [1])", "= {1}", ""},
    {"method:difference", "{1, 2}", "()", "= {1, 2}", ""},
    {"method:difference", "{1, 2, 3}", "([1], (3,))", "= {2}", ""},
    {"method:symmetric_difference", "{1, 2}", "([2, 3, 3],)", "= {1, 3}", ""},
    {"method:symmetric_difference", "{3, 1}", "([2, 1.0],)", "= {3, 2}", ""},
    {"method:issubset", "{1}", "()", "! Type issubset() missing an argument", ""},
    {"method:symmetric_difference", "{1}", "()", "! Type symmetric_difference() missing an argument", ""},
    {"method:issubset", "set()", "([],)", "= True", ""},
    {"method:issubset", "{1, 2}", "([2, 1.0, 5],)", "= True", ""},
    {"method:issubset", "{1, 2}", "([2],)", "= False", ""},
    {"method:issuperset", "{1, 2}", "([1, 1],)", "= True", ""},
    {"method:issuperset", "{1, 2}", "([3],)", "= False", ""},
    {"method:isdisjoint", "{1}", "([1.0],)", "= False", ""},
    {"method:isdisjoint", "{1}", "('ab',)", "= True", ""},
    {"method:remove", "{1}", "(2,)", "! Key 2", "{1}"},
    {"method:remove", "{1, 2}", "(True,)", "= None", "{2}"},
    {"method:discard", "{1}", "(2,)", "= None", "{1}"},
    {"method:copy", "{1}", "(5,)", "! Type object is not iterable", "{1}"},
    {"method:add", "{1}", "(2, 5)", "= None", "{1, 2}"},
    {"method:add", "{1}", "(1.0,)", "= None", "{1}"},
    {"method:add", "{1}", "()", "! Type add() missing an argument", "{1}"},
    {"method:update", "{1}", "([3, 1], 'a')", "= None", "{1, 3, 'a'}"},
    {"method:intersection_update", "{1, 2, 3}", "([3, 2],)", "= None", "{2, 3}"},
    {"method:difference_update", "{1, 2, 3}", "([3, 2],)", "= None", "{1}"},
    {"method:clear", "{1, 2}", "()", "= None", "set()"},
    {"method:foo", "{1}", "([],)", "! Unsupported method set.foo", "{1}"},
    {"method:foo", "{1}", "(5,)", "! Type object is not iterable", "{1}"},
};

// Runs the rows in order, parsing, executing and comparing text. Unlike the table generated with
// Python, all message texts are compared here, so rewording a runtime error means changing its row
// too.
TEST(PyOwnRules, Table) {
    for (const OwnCase& c : kOwnRules) {
        SCOPED_TRACE(std::string(c.op) + " " + c.recv + " " + c.args);
        PyValue recv = testlit::parse(c.recv);
        std::vector<PyValue> args = testlit::parse_args(c.args);
        PyResult<PyValue> r = testlit::run_op(c.op, recv, args);
        EXPECT_EQ(testlit::outcome_text(r, /*all_messages=*/true), c.expected);
        // Tests the first character, so "" skips the check. An emptied container still prints as
        // "set()" or "[]" and is therefore compared.
        if (*c.after) {
            EXPECT_EQ(value_repr(recv), c.after) << "receiver after the call";
        }
    }
}

// ---------------------------------------------------------------- complex abs with NaN

TEST(PyOwnRules, AbsOfComplexWithInfiniteAndNanParts) {
    // An infinite part decides the result even when the other part is NaN, whichever position it
    // is in and whatever its sign. The magnitude is then positive infinity, the same rule as C's
    // hypot.
    for (auto [re, im] : {std::pair{HUGE_VAL, std::nan("")}, std::pair{std::nan(""), -HUGE_VAL}}) {
        auto r = builtin_abs(PyValue::complex(re, im));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->as_float(), HUGE_VAL);
    }
    // With no infinite part to override it, NaN carries through. The result has to be checked with
    // isnan because NaN does not compare equal to itself.
    auto n = builtin_abs(PyValue::complex(std::nan(""), 1.0));
    ASSERT_TRUE(n);
    EXPECT_TRUE(std::isnan(n->as_float()));
}

TEST(PyOwnRules, AbsOfMpfFollowsTheWorkingPrecision) {
    // The working precision is state shared beyond this test, so it is remembered here and put
    // back at the end.
    uint64_t saved = mpf_working_precision();
    mpf_set_working_precision(100);
    // Built from text at 100 bits. -2.5 is exact in binary, so the comparisons below can ask for
    // exact equality at either precision.
    auto x = mpf_new(str_value("-2.5"));
    ASSERT_TRUE(x);
    auto a = builtin_abs(*x);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->is(Kind::Mpf));
    EXPECT_EQ(*value_to_float(*a), 2.5);
    // The same x is used again without rebuilding it, which shows that the kind of the result
    // depends on the precision at the time of the call and not on the precision x was made with.
    mpf_set_working_precision(53);
    auto f = builtin_abs(*x);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->is(Kind::Float)) << "below 54 bits an mpf result is a float";
    EXPECT_EQ(f->as_float(), 2.5);
    mpf_set_working_precision(saved);
}

// ---------------------------------------------------------------- float text reader

TEST(PyOwnRules, ParseFloatTextSignsAndRefusals) {
    auto neg_zero = parse_float_text("-0");
    ASSERT_TRUE(neg_zero);
    // -0.0 == 0.0 is true, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(*neg_zero));
    // Surrounding spaces, a leading plus and an underscore between two digits are all accepted
    // together.
    EXPECT_EQ(parse_float_text("  +1_000.5 "), 1000.5);
    EXPECT_EQ(parse_float_text("-INF"), -HUGE_VAL);
    // An exponent too large for a 64-bit integer must still be read as a huge one and give
    // infinity, rather than wrap round or refuse the text. The next line is the same case towards
    // zero, where the comparison accepts a zero of either sign.
    EXPECT_EQ(parse_float_text("1e99999999999999999999"), HUGE_VAL);
    EXPECT_EQ(parse_float_text("-1e-99999999999999999999"), 0.0);
    // A zero mantissa wins over a large exponent: the value is 0.0 and not infinity.
    EXPECT_EQ(parse_float_text("0.000e99999"), 0.0);
    EXPECT_EQ(parse_float_text("1e1_0"), 1e10);
    auto nan = parse_float_text("-nan");  // NaN drops the sign
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_FALSE(std::signbit(*nan));
    // An underscore is refused unless it has a digit on both sides, as are two signs, hex, a
    // missing mantissa or exponent, and digits outside ASCII. The literals "\x1c" "1" and "\xa0"
    // "2" are written in two pieces because a C++ hex escape takes in every hex digit that
    // follows; joined up, the digit would become part of the escape.
    for (const char* bad :
         {"1e", ".", "e5", "+-1", "-+1", "1_e5", "1._5", "in_f", "0x10", "", "\x1c" "1", "1\xc2\xa0" "2", "١"})
        EXPECT_FALSE(parse_float_text(bad)) << bad;
}

// ---------------------------------------------------------------- loops

std::vector<std::string> drain(PyIter& it) {
    // Runs the iterator to its end and keeps the repr of each value, so a whole loop can be
    // compared as a list of strings. The iterator is passed by reference and is used up
    // afterwards.
    std::vector<std::string> seen;
    while (auto v = iter_next(it)) seen.push_back(value_repr(*v));
    return seen;
}

// A list iterator holds a position and looks at the list's current length on each step, so changes
// made during the loop count. Both directions are tried: growth while looping, then shrinking
// below the next position.
TEST(PyIteration, ListLoopSeesAppendsAndRemovals) {
    PyValue l = testlit::parse("[1, 2]");
    auto it = value_iter(l);
    ASSERT_TRUE(it);
    std::vector<std::string> seen;
    while (auto v = iter_next(*it)) {
        seen.push_back(value_repr(*v));
        // Appends once, after the first element. Appending on each pass would keep the end out of
        // reach and the loop would not finish.
        if (seen.size() == 1) {
            ASSERT_TRUE(call_method(l, "append", std::vector<PyValue>{PyValue::integer(3)}));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(iter_next(*it)) << "the end mark repeats";

    PyValue shrink = testlit::parse("[1, 2, 3]");
    auto it2 = value_iter(shrink);
    ASSERT_TRUE(it2);
    // This step moves the position to 1. The two pops leave [1], whose length is 1, so the next
    // step finds nothing left although two elements were still waiting when the loop began.
    ASSERT_TRUE(iter_next(*it2));
    ASSERT_TRUE(call_method(shrink, "pop", {}));
    ASSERT_TRUE(call_method(shrink, "pop", {}));
    EXPECT_FALSE(iter_next(*it2));
}

// Dict and str iterators take their items when they are created, in contrast to lists.
TEST(PyIteration, SnapshotKindsIgnoreLaterChanges) {
    PyValue d = testlit::parse("{'a': 1, 'b': 2}");
    auto it = value_iter(d);
    ASSERT_TRUE(it);
    // Added after the iterator was made but before its first step, so the snapshot must already
    // exist by then; key 'c' does not show up in the drained values.
    ASSERT_TRUE(value_setitem(d, str_value("c"), PyValue::integer(3)));
    EXPECT_EQ(drain(*it), (std::vector<std::string>{"'a'", "'b'"}));

    auto s = value_iter(str_value("héllo"));
    ASSERT_TRUE(s);
    // Steps go by character and not by byte: é takes two bytes in UTF-8, so the text has six bytes
    // but yields five items.
    EXPECT_EQ(drain(*s).size(), 5u);

    auto bad = value_iter(PyValue::integer(5));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), PyError::type("object is not iterable"));
}

TEST(PyIteration, LoopKeepsItsListAlive) {
    // The optional lets the iterator be made inside the block and outlive it. Below, *it is the
    // result and **it the iterator within.
    std::optional<PyResult<PyIter>> it;
    {
        // l is the only named handle to this list and goes away at the closing brace. The iterator
        // has to hold its own reference, or the next step would read a released list. The nested
        // [7] checks that the elements survive as well.
        PyValue l = testlit::parse("[[7], 8]");
        it.emplace(value_iter(l));
    }
    ASSERT_TRUE(*it);
    auto first = iter_next(**it);
    ASSERT_TRUE(first);
    EXPECT_EQ(value_repr(*first), "[7]");
}

// ---------------------------------------------------------------- item assignment

TEST(PySetItem, ListAndDict) {
    PyValue l = testlit::parse("[1, 2, 3]");
    // A negative index counts from the end, so -1 in a list of three is position 2.
    ASSERT_TRUE(value_setitem(l, PyValue::integer(-1), str_value("z")));
    EXPECT_EQ(value_repr(l), "[1, 2, 'z']");
    // Index 3 equals the length and is refused: assignment replaces an element and does not extend
    // the list.
    EXPECT_EQ(value_setitem(l, PyValue::integer(3), PyValue::none()).error(), PyError::index());
    // A float is refused as an index even when its value is whole. Dict keys follow another rule,
    // as 1.0 finds the key 1 further down.
    EXPECT_EQ(value_setitem(l, PyValue::floating(0.0), PyValue::none()).error(),
              PyError::type("an integer is required"));
    // Both refused assignments must leave the list as it was.
    EXPECT_EQ(value_repr(l), "[1, 2, 'z']");

    // An equal key keeps its first form and place; a new key goes last.
    PyValue d = testlit::parse("{1: 'x'}");
    // 1.0 equals 1, so only the value is replaced and the key still prints as 1, not 1.0.
    ASSERT_TRUE(value_setitem(d, PyValue::floating(1.0), str_value("y")));
    ASSERT_TRUE(value_setitem(d, PyValue::integer(2), str_value("z")));
    // A list is accepted as a key here, where Python would raise an error because lists cannot be
    // hashed.
    ASSERT_TRUE(value_setitem(d, testlit::parse("[1]"), str_value("list key")));
    EXPECT_EQ(value_repr(d), "{1: 'y', 2: 'z', [1]: 'list key'}");

    // These kinds are refused whatever the index, so the error is the general one and not Index or
    // Type for a bad subscript, even for 'abc' and ('a',), where position 0 exists.
    for (const char* target : {"('a',)", "'abc'", "{1}", "5", "None"}) {
        EXPECT_EQ(value_setitem(testlit::parse(target), PyValue::integer(0), PyValue::integer(1)).error(),
                  PyError::type("object does not support item assignment"))
            << target;
    }
}

// ---------------------------------------------------------------- aliasing

TEST(PyMethodsAliasing, ContainerPassedToItself) {
    // Copying a PyValue that holds a container copies the handle, so receiver and argument are the
    // same list here. extend has to settle what it will add before it starts to grow the list, or
    // it would run after its own additions.
    PyValue x = testlit::parse("[1, 2]");
    ASSERT_TRUE(call_method(x, "extend", std::vector<PyValue>{x}));
    EXPECT_EQ(value_repr(x), "[1, 2, 1, 2]");

    PyValue y = testlit::parse("[1, 2]");
    // List update skips values already present, and here each one is, so nothing is added.
    ASSERT_TRUE(call_method(y, "update", std::vector<PyValue>{y}));
    EXPECT_EQ(value_repr(y), "[1, 2]");

    PyValue d = testlit::parse("{'a': 1}");
    ASSERT_TRUE(call_method(d, "update", std::vector<PyValue>{d}));
    EXPECT_EQ(value_repr(d), "{'a': 1}");

    PyValue s = testlit::parse("{1, 2}");
    // The in-place form is not among the supported set methods, and its refusal comes back as an
    // error value. The form that returns a new set is tested next on the same s.
    ASSERT_TRUE(call_method(s, "symmetric_difference_update", std::vector<PyValue>{s}).error().kind ==
                ErrorKind::Unsupported);
    // Each element is on both sides, so none is left over.
    auto sd = call_method(s, "symmetric_difference", std::vector<PyValue>{s});
    ASSERT_TRUE(sd);
    EXPECT_EQ(value_repr(*sd), "set()");

    // A list that holds itself can still be searched and counted.
    PyValue z = testlit::parse("[1]");
    // z is now [1, z]. count compares 1 with the number and then with z itself, and has to come
    // back without following the cycle; only the number matches.
    ASSERT_TRUE(call_method(z, "append", std::vector<PyValue>{z}));
    auto c = call_method(z, "count", std::vector<PyValue>{PyValue::integer(1)});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->as_int(), 1);
    ASSERT_TRUE(call_method(z, "clear", {}));  // breaks the cycle so the list can be released
}

// A copy has its own outer list but shares the elements. Appending 3 to the copy stays there,
// while 9 goes into the inner list that both reach, giving [[1, 9], 2] and [[1, 9], 2, 3].
TEST(PyMethodsAliasing, CopiesAreShallowAndIndependent) {
    PyValue l = testlit::parse("[[1], 2]");
    auto c = call_method(l, "copy", {});
    ASSERT_TRUE(c);
    ASSERT_TRUE(call_method(*c, "append", std::vector<PyValue>{PyValue::integer(3)}));
    // Subscripting returns a handle to the shared inner list and not a copy of it, so the append
    // below is seen through l as well.
    auto inner = value_getitem(*c, PyValue::integer(0));
    ASSERT_TRUE(inner);
    ASSERT_TRUE(call_method(*inner, "append", std::vector<PyValue>{PyValue::integer(9)}));
    EXPECT_EQ(value_repr(l), "[[1, 9], 2]");
    EXPECT_EQ(value_repr(*c), "[[1, 9], 2, 3]");

    PyValue d = testlit::parse("{'a': 1}");
    // The pairs are built at the time of the call, so the key added next must not appear among
    // them.
    auto items = call_method(d, "items", {});
    ASSERT_TRUE(items);
    ASSERT_TRUE(value_setitem(d, str_value("b"), PyValue::integer(2)));
    EXPECT_EQ(value_repr(*items), "[('a', 1)]") << "items is a list, not a view";
}

// ---------------------------------------------------------------- calls

struct AddOne final : PyCallable {
    // Lets the test tell that the callee really ran. It goes up before the argument check, so a
    // refused call counts as well.
    int calls = 0;
    PyResult<PyValue> call(std::span<const PyValue> args) override {
        ++calls;
        // Errors are returned as values through PyResult; nothing is thrown.
        if (args.size() != 1) return PyError::other("wrong argument count");
        // Passes on whatever value_add returns, so adding 1 to a str gives the caller value_add's
        // own Type error.
        return value_add(args[0], PyValue::integer(1));
    }
};

TEST(PyCall, FunctionValuesAndOthers) {
    // The raw pointer is kept beside the function value only to read the call counter after the
    // call.
    auto* f = new AddOne();
    PyValue fn = function_value(f);
    auto r = value_call(fn, PyValue::integer(41));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_int(), 42);
    EXPECT_EQ(f->calls, 1);
    auto err = value_call(fn, str_value("x"));
    EXPECT_EQ(err.error().kind, ErrorKind::Type) << "the callee's error comes back unchanged";
    // Values that are not functions must be refused by value_call itself, with one fixed text for
    // each kind tried.
    for (const char* callee : {"None", "5", "'f'", "[1]"})
        EXPECT_EQ(value_call(testlit::parse(callee), PyValue::none()).error(), PyError::type("object is not callable"));
}

// ---------------------------------------------------------------- work budget

class PyBudget : public ::testing::Test {
protected:
    // The budget is shared by the whole process, so a small limit or a set tripped flag would
    // spill over into later tests. The limit goes back to the largest 64-bit value. GoogleTest
    // runs this even when an ASSERT has ended the test early.
    void TearDown() override {
        work_budget().limit = ~uint64_t{0};
        work_budget().tripped = false;
    }
    // Grants this many further steps. The counter is not reset, so the limit is set relative to
    // it: with the counter at 10, allow(3) sets 13. The flag is cleared as well, because it stays
    // set after a refusal.
    void allow(uint64_t steps) {
        work_budget().limit = work_budget().counter + steps;
        work_budget().tripped = false;
    }
};

TEST_F(PyBudget, MinMaxCountEveryComparison) {
    // Four elements take three comparisons, each new one against the best so far. Three steps are
    // just enough, and with two the last comparison is refused.
    PyValue l = testlit::parse("[1, 2, 3, 4]");
    allow(3);
    auto ok = builtin_min_max(std::vector<PyValue>{l}, true);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->as_int(), 4);
    allow(2);
    // The second argument picks the direction: true gives the maximum, false the minimum. Both
    // count in the same way.
    auto refused = builtin_min_max(std::vector<PyValue>{l}, false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), PyError::unsupported("work limit"));
    // The flag outlives the call, so a caller can tell an exhausted budget from other Unsupported
    // errors.
    EXPECT_TRUE(work_budget().tripped);
}

TEST_F(PyBudget, SumTicksOnlyWhereItAdds) {
    // exact phase: one value_add per element
    allow(2);
    // Three additions are needed, as the first element is added to the start value 0, so two steps
    // run out at the third.
    EXPECT_FALSE(builtin_sum(testlit::parse("[1, 2, 3]")));
    // double phase: plain doubles, no ticks
    allow(0);
    // The leading 0.5 moves the sum to doubles at once and the integer 1 is then added as a
    // double, so 4.0 is reached without a single step.
    auto r = builtin_sum(testlit::parse("[0.5, 1, 2.5]"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_float(), 4.0);
    // methods and lookups do not tick
    allow(0);
    // With no steps left, a search that compares elements still succeeds, and so does the dict
    // lookup after it.
    EXPECT_TRUE(call_method(testlit::parse("[1, 2]"), "index", std::vector<PyValue>{PyValue::integer(2)}));
    EXPECT_TRUE(value_contains(testlit::parse("{1: 2}"), PyValue::integer(1)));
}

// ---------------------------------------------------------------- re values through the dispatcher

TEST(PyMethodsDispatch, PatternAndMatchValues) {
    // Group 1 is (a); group 2 is optional and can also be reached by its name n. Searching "xab"
    // skips the x and matches "ab", so both groups are set.
    auto p = re_compile("(a)(?P<n>b)?", 0);
    ASSERT_TRUE(p);
    auto m = call_method(*p, "search", std::vector<PyValue>{str_value("xab")});
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->is(Kind::Match));
    // A match can be subscripted by group number or group name, and both go through the same
    // value_getitem as lists and dicts. Group 0, read through the group method below, is the whole
    // match.
    EXPECT_EQ(value_repr(*value_getitem(*m, PyValue::integer(1))), "'a'");
    EXPECT_EQ(value_repr(*value_getitem(*m, str_value("n"))), "'b'");
    EXPECT_EQ(value_repr(*call_method(*m, "group", std::vector<PyValue>{PyValue::integer(0)})), "'ab'");
    // The pattern has two groups, so 5 is out of range and gives an Index error instead of None.
    EXPECT_EQ(value_getitem(*m, PyValue::integer(5)).error().kind, ErrorKind::Index);

    // Too few arguments give a Type error whose text is just the method name with brackets; sub is
    // refused in the same way when it gets one argument.
    EXPECT_EQ(call_method(*p, "match", {}).error(), PyError::type("match()"));
    EXPECT_EQ(call_method(*p, "sub", std::vector<PyValue>{str_value("x")}).error(), PyError::type("sub()"));
    // The argument would be fine here; it is the method that is refused, under a name starting
    // with "re." and not with the generic "method ." text used for other kinds.
    EXPECT_EQ(call_method(*p, "fullmatch", std::vector<PyValue>{str_value("a")}).error(),
              PyError::unsupported("re.fullmatch"));
    // Only the match takes subscripts; the pattern it came from gets the general refusal.
    EXPECT_EQ(value_getitem(*p, PyValue::integer(0)).error(), PyError::type("object is not subscriptable"));
}

}  // namespace
}  // namespace qn
