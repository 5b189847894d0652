#!/usr/bin/env python3
"""Regenerates tests/data/py_iter_methods.tsv: subscripts, membership, the
builtins and the str, list, tuple and dict methods, for the cases where the
runtime behaves as Python 3 does. Python is only the oracle here.

Columns: op, receiver literal, argument tuple literal, expected, receiver after.
expected is "= <repr>" for a result, "! <Kind>" for an error, or "! <Kind> <text>"
for Value and Key errors, whose texts the runtime shares with Python.

Run: python3 qn-engine/tests/gen/py_iter_methods.py > qn-engine/tests/data/py_iter_methods.tsv
"""

BIG = 2**70

CASES = []


def case(op, recv, *args):
    CASES.append((op, recv, args))


# ---- subscripts
for c, i in [
    ([10, 20, 30], 0), ([10, 20, 30], -1), ([10, 20, 30], 2), ([10, 20, 30], 3), ([10, 20, 30], -3),
    ([10, 20, 30], -4), ([10, 20], True), ([10, 20], False), ([1], 2.0), ([1], None), ([1], "0"), ([], 0),
    ((1, 2), 1), ((1, 2), -2), ((1, 2), 2), ((), 0),
    ("héllo", 1), ("héllo", -1), ("héllo", 5), ("a\U0001F600b", 1), ("a\U0001F600b", 2), ("", 0), ("abc", 1.5),
    ({1: "a"}, 1.0), ({1: "a"}, True), ({"a": 1}, "b"), ({"a": 1}, "a"), ({(1, 2): "t"}, (1, 2)),
    ({1.5: "f"}, 1.5), ({}, 0), ({"x": 1}, 1),
    (5, 0), (None, 0), (1.5, 0), ({1, 2}, 0), (BIG, 0),
]:
    case("getitem", c, i)

# ---- membership
for c, x in [
    ("abc", ""), ("abc", "bc"), ("abc", "ac"), ("héllo", "él"), ("", ""), ("abc", 1),
    ([1, 2], 2.0), ([1, 2], 3), ([[1], 2], [1]), ([1, 2], True), ((1, 2), 1), ((), 1),
    ({"a": 1}, "a"), ({"a": 1}, 1), ({1: 0}, 1.0), ({1, 2}, 2), (5, 1), (None, 1), (1.5, 1.5),
]:
    case("contains", c, x)

# ---- len
for x in ["héllo", "", "a\U0001F600", [1, 2, 3], (), {"a": 1, "b": 2}, {1, 2}, 5, None, 1.5]:
    case("len", x)

# ---- float()
for t in [
    "1e3", "  +1_000.5 ", "-INF", "inf", "Infinity", "-iNfInItY", "nAn", "-nan", "+nan", "1e", ".", "e5", "+-1",
    "0x10", "", "   ", "abc", "-0", " 1e-3 ", "1e400", "-1e400", "1e-400", "5e-324", "2e-324", ".5", "5.", "1.e5",
    "_1", "1_", "1__0", "1_.5", "1._5", "1_0e1_0", "1e_1", "1.5e+3", "1.5E-3", "--1", "+", "-", "1 2",
    "\u00a01.5\u2003", "\t\n2.5\r\x0b\x0c", "0.1", "123456789012345678901234567890", "2.2250738585072011e-308",
    "1.7976931348623157e308", "1.7976931348623159e308", "9007199254740993", "+.5e1", "inf5", "in", "nana",
]:
    case("float", t)
for x in [True, 3, BIG, 2.5, None, [1]]:
    case("float", x)

# ---- abs()
for x in [-3, 3, 0, True, False, -9223372036854775808, 9223372036854775807, -BIG, -2.5, -0.0, 3 + 4j,
          -1.5 - 2j, "x", None, [1]]:
    case("abs", x)

# ---- sum(), zip(), min()/max(), reversed(), enumerate(), dict()
for args in [([],), ([], 5), ([1, 2],), ([1, 2], 10), ([BIG, -BIG],), ([True, True],), ([[1], [2]], []),
             ([(1,), (2,)], ()), (5,), ([1, "a"],)]:
    case("sum", None, *args)
for args in [([1, 2, 3], "ab"), (), ([1, 2],), ([1], [2], [3]), ({"a": 1, "b": 2}, (7, 8, 9)), ([1], 5)]:
    case("zip", None, *args)
for args in [([3, 1, 2],), (1, 2), (2, 1), (1, 1.0), ([1, 1.0, True],), (["b", "a", "c"],), ("hello",),
             ([3, "a"],), ([[1, 2], [1, 3]],), ([(2,), (1, 5)],), (5,), ({"b": 1, "a": 2},), ([1.5, -2, 0],)]:
    case("min", None, *args)
    case("max", None, *args)
case("min", None, [])  # max([]) keeps min's message: see the hand-written differences
for x in [(1, 2), [1, 2, 3], "abc", {"a": 1, "b": 2}, [], 5]:
    case("reversed", x)
for x in ["ab", [5, 6], (), {"k": 1}, 5]:
    case("enumerate", x)
for x in [[("a", 1), ("a", 2)], [("a", 1), ["b", 2]], ["ab", "cd"], {"x": 1}, [], [1],
          [(1, "a"), (1.0, "b"), (True, "c")], 5]:
    case("dict", x)

# ---- str methods
STR_CASES = [
    ("abc", "upper"), ("straße", "upper"), ("ǆ", "upper"), ("ﬁx", "upper"), ("ΟΔΟΣ", "lower"), ("ΑΣ Β", "lower"),
    ("İ", "lower"), ("MiXeD 123", "lower"), ("", "upper"), ("ÀÉÎ", "lower"),
    ("hello WORLD", "title"), ("a  b", "title"), (" a b ", "title"),
    ("", "title"), ("ΑΣ ΒΣ", "title"),
    ("xxaxx", "strip", "x"), ("  a b  ", "strip"), ("\u00a0\u2003a\u3000", "strip"), ("abc", "strip", ""),
    ("abcba", "strip", "ab"), ("  a  ", "lstrip"), ("  a  ", "rstrip"), ("xxa", "lstrip", "x"),
    ("axx", "rstrip", "x"), ("a", "strip", 1), ("éaé", "strip", "é"), ("", "strip"), ("   ", "strip"),
    ("  a \t b\n", "split"), ("", "split"), ("   ", "split"), ("a,,b", "split", ","), ("a,b,", "split", ","),
    ("", "split", ","), (",", "split", ","), ("a--b--c", "split", "--"), ("aaa", "split", "aa"),
    ("a\u2003b\u00a0c", "split"), ("a b", "split", 1),
    ("hello", "find", "l"), ("hello", "find", "l", 3), ("hello", "find", "l", -1), ("hello", "find", "l", -2),
    ("hello", "find", "", 5), ("hello", "find", "", 6), ("hello", "find", "z"), ("héllo", "find", "l"),
    ("hello", "find", "l", -100), ("hello", "find", "l", 100), ("hello", "find", "l", None), ("hello", "find", "h", True),
    ("hello", "find", "l", 2.0), ("hello", "find", 1),
    ("hello", "index", "l"), ("hello", "index", "z"), ("hello", "index", "l", 4), ("hello", "index", "", 6),
    ("aaa", "count", "aa"), ("abc", "count", ""), ("abc", "count", "", 3), ("abc", "count", "", 4),
    ("abab", "count", "ab", 1), ("abab", "count", "ab", -2), ("héhé", "count", "é"), ("abc", "count", "z"),
    ("-42", "zfill", 6), ("+7", "zfill", 4), ("abc", "zfill", 2), ("7", "zfill", True), ("", "zfill", 3),
    ("-", "zfill", 3), ("é", "zfill", 3), ("x", "zfill", 2.0),
    ("ab", "center", 5), ("abc", "center", 6), ("ab", "center", 6), ("abc", "center", 5), ("a", "center", 4, "*"),
    ("ab", "ljust", 4, "é"), ("ab", "rjust", 4), ("ab", "ljust", 1), ("ab", "center", True), ("ab", "ljust", 2.0),
    ("ab", "rjust", -3), ("é", "rjust", 3, "-"),
    ("-", "join", ["a", "b"]), ("", "join", []), ("-", "join", ["a", 1]), (", ", "join", ("x", "y", "z")),
    ("-", "join", "abc"), ("-", "join", {"k": 1, "j": 2}), ("-", "join", 5), ("é", "join", ["a", "b"]),
]
for recv, name, *args in STR_CASES:
    case("method:" + name, recv, *args)

# ---- list, tuple and dict methods (sets keep insertion order here: see the hand-written tests)
SEQ_CASES = [
    ([1, 2, 1], "index", 1), ([1.0, True], "count", 1), ((1, 2), "count", 2), ([1, 2], "index", 3),
    ([[1], [2]], "index", [2]), ([], "count", 1),
    ([1], "append", 2), ([], "append", [1]), ([1, 2], "extend", (3, 4)), ([1], "extend", "ab"),
    ([1], "extend", {"k": 1}), ([1], "extend", 5),
    ([1, 2, 3], "insert", -10, 0), ([1], "insert", 5, 2), ([1, 2], "insert", 1, 9), ([1, 2], "insert", -1, 9),
    ([1], "insert", "a", 2), ([1], "insert", 1.0, 2),
    ([], "pop"), ([1, 2, 3], "pop"), ([1, 2, 3], "pop", -1), ([1, 2, 3], "pop", 0), ([1, 2, 3], "pop", 3),
    ([1, 2, 3], "pop", -4), ([1], "pop", 1.0), ([1, 2], "pop", True),
    ([1, 2], "remove", 3), ([1, 2, 1], "remove", 1), ([1, 2], "remove", 2.0),
    ([1, 2], "copy"), ([1, 2], "clear"),
    ({"a": 1}, "get", "b"), ({"a": 1}, "get", "b", 0), ({1: "x"}, "get", True), ({"a": 1}, "get", "a", 0),
    ({"a": 1}, "pop", "b"), ({"a": 1, "b": 2, "c": 3}, "pop", "b"), ({"a": 1}, "pop", "b", None),
    ({"a": 1}, "pop", "a", 5), ({1: 2}, "pop", 1.0),
    ({"a": 1, "b": 2}, "keys"), ({"a": 1, "b": 2}, "values"), ({"a": 1, "b": 2}, "items"), ({}, "items"),
    ({"a": 1}, "copy"), ({"a": 1}, "clear"),
    ({"a": 1, "b": 2}, "update", {"a": 9, "c": 3}), ({1: "a"}, "update", {1.0: "b", True: "c"}),
]
for recv, name, *args in SEQ_CASES:
    case("method:" + name, recv, *args)


def outcome(op, recv, args):
    if op == "getitem":
        return recv[args[0]]
    if op == "contains":
        return args[0] in recv
    if op == "len":
        return len(recv)
    if op == "float":
        return float(recv)
    if op == "abs":
        return abs(recv)
    if op == "sum":
        return sum(*args)
    if op == "zip":
        return list(zip(*args))
    if op in ("min", "max"):
        if len(args) == 1 and not hasattr(args[0], "__iter__"):
            raise TypeError("object is not iterable")
        return (min if op == "min" else max)(*args)
    if op == "reversed":
        return list(reversed(list(recv) if isinstance(recv, (str, dict)) else recv))
    if op == "enumerate":
        return list(enumerate(recv))
    if op == "dict":
        return dict(recv)
    name = op.split(":", 1)[1]
    r = getattr(recv, name)(*args)
    if name in ("keys", "values", "items"):
        r = list(r)
    return r


def expected(op, recv, args):
    try:
        r = outcome(op, recv, args)
    except IndexError:
        return "! Index"
    except KeyError as e:
        return "! Key " + str(e)
    except TypeError:
        return "! Type"
    except ValueError as e:
        return "! Value " + str(e)
    return "= " + repr(r)


def recv_literal(op, recv):
    return repr(recv)


def main():
    import copy
    for op, recv, args in CASES:
        if op in ("getitem", "contains"):
            args_text = repr((args[0],))
            rcv = recv
        elif op in ("len", "float", "abs", "reversed", "enumerate", "dict"):
            args_text = "()"
            rcv = recv
        elif op in ("sum", "zip", "min", "max"):
            args_text = repr(tuple(args))
            rcv = None
        else:
            args_text = repr(tuple(args))
            rcv = recv
        work = copy.deepcopy(rcv)
        exp = expected(op, work, args)
        after = repr(work) if op.startswith("method:") and isinstance(rcv, (list, dict)) else ""
        print("\t".join([op, repr(rcv), args_text, exp, after]))


if __name__ == "__main__":
    main()
