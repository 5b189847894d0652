#!/usr/bin/env python3
"""Regenerates the expected-value tables of the core value runtime tests:

  py_core_arith.tsv   op, left, right, expected    (arithmetic, powers, comparisons, conversions)
  py_core_repr.tsv    operand, expected repr       (float and complex texts)
  py_core_fraction.tsv float, Fraction(x), Fraction(repr(x))

Only cases where the runtime's rules agree with Python 3 are written here.
Operands are encoded as: N (None), T / F (bool), i:<decimal> (int of any size), x:<hex> (large int),
f:<float.hex()>, c:<re hex>:<im hex>, q:<num>/<den> (Fraction), s:<text>.
Expected values are "<type name>:<repr>" or "!<error kind>".

Run: python3 qn-engine/tests/gen/py_core.py  (writes into qn-engine/tests/data)
"""
import math
import os
import random
import struct
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def enc(v):
    if v is None:
        return "N"
    if v is True:
        return "T"
    if v is False:
        return "F"
    if isinstance(v, int):
        if v.bit_length() > 3000:
            return "x:" + ("-" if v < 0 else "") + format(abs(v), "x")
        return "i:%d" % v
    if isinstance(v, float):
        return "f:" + v.hex()
    if isinstance(v, complex):
        return "c:%s:%s" % (v.real.hex(), v.imag.hex())
    if isinstance(v, Fraction):
        return "q:%d/%d" % (v.numerator, v.denominator)
    if isinstance(v, str):
        return "s:" + v
    raise TypeError(v)


def type_name(v):
    return {bool: "bool", int: "int", float: "float", complex: "complex", Fraction: "Fraction",
            str: "str", type(None): "NoneType"}[type(v)]


def outcome(f):
    try:
        r = f()
    except ZeroDivisionError:
        return "!ZeroDivision"
    except OverflowError:
        return "!Overflow"
    except TypeError:
        return "!Type"
    except ValueError:
        return "!Value"
    if isinstance(r, int) and not isinstance(r, bool) and r.bit_length() > 14000:
        return None
    return "%s:%r" % (type_name(r), r)


NAN = float("nan")
INF = float("inf")
I64MAX = 2**63 - 1
I64MIN = -2**63

ints = [0, 1, -1, 2, -7, 256, 2**53, -2**53, 2**62, I64MAX, I64MIN, I64MIN + 1, 3037000500]
bigs = [2**63, -2**63 - 1, 2**64 + 5, 10**20, -10**20, 10**30 + 1, 2**100, -(3**70), 10**310,
        2**53 * 2**80 + 2**79, 10**309]
# Conversion-only integers near the end of the double range (round-to-even at the top).
big_conv = [2**1024, 2**1024 - 2**970, 2**1024 - 2**971, 2**1024 - 2**971 - 1, 10**400]
floats = [0.0, -0.0, 0.5, 1.0, -1.0, 2.5, 0.1, 1e-5, 1e16, 1e300, 5e-324, 1.7976931348623157e308,
          INF, -INF, NAN, 9007199254740992.0, 1e20, 1e23]
fracs = [Fraction(1, 3), Fraction(-2, 7), Fraction(3, 1), Fraction(0), Fraction(10**30, 7), Fraction(1, 10**30),
         Fraction(5, 2)]
complexes = [0j, 1j, complex(1.5, -2.0), complex(-0.0, 1.0), complex(3, 4), complex(1e300, 1e300),
             complex(0.0, NAN), complex(-2.0, 0.0), complex(1e-310, 2e-310)]
bools = [True, False]
strs = ["ab", ""]

numbers = bools + ints + bigs + floats + fracs + complexes


def exact_float(x):
    return isinstance(x, float) and math.isfinite(x)


def representable(n):
    return abs(n) <= 2**53 or float(n) == n


def int64(v):
    return isinstance(v, int) and I64MIN <= v <= I64MAX


rows = []


def overflows(v):
    try:
        float(v)
        return False
    except OverflowError:
        return True
    except TypeError:
        return False


def runtime_differs(op, a, b):
    """Cases where the runtime's rules deliberately give another answer (own tests)."""
    if b is ...:
        return False
    num = (int, float, Fraction)
    # A complex with a number that has no double: the complex rule does not apply -> Type.
    if (isinstance(a, complex) or isinstance(b, complex)) and (overflows(a) or overflows(b)):
        return True
    if op == "**":
        # Complex powers with an infinite or NaN part, and -inf to a fractional power, follow
        # the runtime's polar rule (no domain error, a complex result).
        if isinstance(a, complex) or isinstance(b, complex):
            parts = [complex(a).real, complex(a).imag, complex(b).real, complex(b).imag] \
                if not (overflows(a) or overflows(b)) else []
            if any(not math.isfinite(x) for x in parts):
                return True
        if isinstance(a, float) and a == -math.inf and isinstance(b, (float, Fraction)) and \
                math.isfinite(b) and b != int(b):
            return True
    if op == "/":
        # The divisor is converted (and checked for zero) before the dividend.
        if isinstance(b, num) and not isinstance(b, Fraction) and b == 0 and overflows(a):
            return True
        # An exact zero quotient has no sign.
        if isinstance(a, int) and isinstance(b, int) and a == 0 and b < 0:
            return True
    return False


def add(op, a, b, exp):
    if exp is None or runtime_differs(op, a, b):
        return
    rows.append((op, enc(a), enc(b) if b is not ... else "-", exp))


def is_int(v):
    return isinstance(v, int)


def has_nan(v):
    return (isinstance(v, float) and math.isnan(v)) or (isinstance(v, complex) and (math.isnan(v.real) or math.isnan(v.imag)))


random.seed(7)
pairs = [(a, b) for a in numbers for b in numbers]

for a, b in pairs:
    # + - * follow Python for every pair of numbers.
    add("+", a, b, outcome(lambda: a + b))
    add("-", a, b, outcome(lambda: a - b))
    add("*", a, b, outcome(lambda: a * b) if not (isinstance(a, int) and isinstance(b, int) and
                                                  (abs(a).bit_length() + abs(b).bit_length() > 4194304)) else None)
    # /: two 64-bit ints are each rounded to a double first (Python divides exactly).
    if not (int64(a) and int64(b) and not (representable(a) and representable(b))):
        if not (isinstance(a, complex) or isinstance(b, complex)) or True:
            add("/", a, b, outcome(lambda: a / b))
    # Comparisons: the runtime compares a 64-bit int and a float through the int's
    # nearest double, and refuses NaN with big ints and Fractions; those cases live
    # in the hand-written tables.
    if isinstance(a, complex) or isinstance(b, complex):
        add("==", a, b, outcome(lambda: a == b))
        continue
    mixed_int_float = (int64(a) and isinstance(b, float) and not representable(a)) or \
                      (int64(b) and isinstance(a, float) and not representable(b))
    exactish = isinstance(a, (Fraction,)) or isinstance(b, Fraction) or \
        (is_int(a) and not int64(a)) or (is_int(b) and not int64(b))
    if not mixed_int_float:
        add("==", a, b, outcome(lambda: a == b))
        if not (has_nan(a) or has_nan(b)) or not exactish:
            add("<", a, b, outcome(lambda: a < b))
            add("<=", a, b, outcome(lambda: a <= b))

# Powers: small operands only (Python would take too long on the runtime's refusals).
pow_bases = [0, 1, -1, 2, -2, 3, 10, 7, I64MAX, 2**63, -(2**64), True, False, 0.0, -0.0, 0.5, 2.0, -8.0, 10.0,
             1e300, INF, -INF, NAN, Fraction(2, 3), Fraction(-1, 2), Fraction(0), Fraction(4), 1j, complex(1, 1),
             0j, complex(-1.5, 2.0)]
pow_exps = [0, 1, 2, 3, 10, 62, 63, 64, 100, -1, -2, True, False, 0.5, -0.5, 1.0 / 3, 2.0, -1.0, 400.0, INF, -INF, NAN,
            Fraction(1, 2), Fraction(-1), Fraction(3), 2**64, -(2**64), 1j, complex(2, 0), complex(0.5, 1)]
for a in pow_bases:
    for b in pow_exps:
        if isinstance(b, int) and not isinstance(b, bool) and b >= 2**64 and not (a in (0, 1, -1) and not isinstance(a, (float, complex, Fraction))):
            continue
        if isinstance(b, int) and b <= -2**64 and isinstance(a, Fraction):
            continue
        if isinstance(a, int) and not isinstance(a, bool) and abs(a) > 2**63 and isinstance(b, int) and b > 100:
            continue
        add("**", a, b, outcome(lambda: a ** b))

# Conversions
for v in ints + bigs + big_conv + fracs + bools + floats + [2**53 + 1, 2**53 + 3, -(2**53 + 1), 2**54 + 2, 2**1023 * 3,
                                                  Fraction(1, 3 * 2**1074), Fraction(2**1024 - 1, 1), Fraction(1, 2**1075)]:
    add("float", v, ..., outcome(lambda: float(v)))
for v in numbers:
    add("neg", v, ..., outcome(lambda: -v))
for v in complexes + [complex(3e-320, 4e-320), complex(1e308, 1e308), complex(INF, NAN), complex(NAN, 1.0),
                      complex(0.1, 0.2), complex(-5.5, 1e-20), complex(6e-200, 8e-200)]:
    add("abs", v, ..., outcome(lambda: abs(v)))
for n in [10**4299, -10**4299, 10**4300 - 1, 2**14284 - 1, 10**4300, -(10**4300), 2**14288, 2**14289]:
    try:
        exp = "int:" + repr(n)
    except ValueError:
        exp = "!Value"
    rows.append(("int_to_decimal", enc(n), "-", exp))

with open(os.path.join(DATA, "py_core_arith.tsv"), "w") as f:
    f.write("# op\tleft\tright\texpected (generated by tests/gen/py_core.py)\n")
    for r in rows:
        f.write("\t".join(r) + "\n")

# ---------------------------------------------------------------- float and complex texts
fl = [0.1, 1e-4, 1e-5, 123456789012345678.0, 1e16, 9999999999999998.0, -2.5, 5e-324, 1e15, 100.0, 0.001234, 123.45,
      1.7976931348623157e308, 2.2250738585072014e-308, 0.3, 2.0 / 3, 1e22, 1e-7, 12345678901234567.0, 0.0, -0.0,
      INF, -INF, NAN, 1.5e-05, 4.35, 1e23, 9.999999999999999e-05, 0.0001, 1e+16 - 2]
for _ in range(3000):
    bits = random.getrandbits(64)
    x = struct.unpack("<d", struct.pack("<Q", bits))[0]
    if math.isfinite(x):
        fl.append(x)
for _ in range(1500):
    fl.append(random.uniform(-1, 1) * 10 ** random.randint(-30, 30))
    fl.append(float(random.randint(1, 10**6)) / random.choice([1, 10, 100, 1000, 7]))
with open(os.path.join(DATA, "py_core_repr.tsv"), "w") as f:
    f.write("# operand\trepr (generated by tests/gen/py_core.py)\n")
    for x in fl:
        f.write("%s\t%r\n" % (enc(x), x))
    cx = [complex(0.0, 1.0), complex(0.0, -2.0), complex(-0.0, 1.0), complex(1.5, -2.0), complex(1.0, NAN),
          complex(INF, -INF), complex(0.0, 0.0), complex(-0.0, -0.0), complex(1e16, 1e-5), complex(0.0, 1e16),
          complex(NAN, NAN), complex(2.0, 0.0), complex(-1e300, 5e-324)]
    for z in cx:
        f.write("%s\t%r\n" % (enc(z), z))

# ---------------------------------------------------------------- fractions from doubles
with open(os.path.join(DATA, "py_core_fraction.tsv"), "w") as f:
    f.write("# float\tFraction(x)\tFraction(repr(x)) (generated by tests/gen/py_core.py)\n")
    for x in fl[:400] + [0.5, -3.0, 5e-324, 1e300, 0.1, 1e-05, 123.0, -0.0, 2.5]:
        if not math.isfinite(x):
            continue
        a = Fraction(x)
        b = Fraction(repr(x))
        f.write("%s\t%d/%d\t%d/%d\n" % (enc(x), a.numerator, a.denominator, b.numerator, b.denominator))
