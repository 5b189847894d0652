#!/usr/bin/env python3
"""Expected results of math.<name>(x) for the runtime's math module, from Python's math module.

Writes data/math_module.tsv, one case per line:
    <name>\t<argument>\t<expected>\t<ulps>
<argument> is "float:<hex>", "int:<decimal>", "bool:True|False" or "frac:<p>/<q>".
<expected> is "float:<hex>" (also "float:nan", "float:inf", "float:-inf"), "int:<decimal>",
"bool:True|False", "Value:<message>" or "Overflow".
<ulps> is the distance in units in the last place that the runtime may differ by: 0 where the
runtime and Python use the same algorithm, 1 where the runtime's kernel is its own (fdlibm
schemes) or comes from the platform's math library.
Run from qn-engine/tests: python3 gen/math_module.py
"""
import math
import random
import struct
from fractions import Fraction

rng = random.Random(20240611)

# Same algorithm as Python's math module on a glibc platform: must agree bit for bit.
EXACT = {"exp", "log", "log2", "sqrt", "fabs", "radians", "degrees", "gamma", "lgamma",
         "isnan", "isinf", "isfinite", "floor", "ceil", "trunc"}
NAMES = ["exp", "expm1", "log", "log2", "log10", "log1p", "sqrt", "sin", "cos", "tan", "asin",
         "acos", "atan", "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "erf", "erfc", "fabs",
         "radians", "degrees", "isnan", "isinf", "isfinite", "floor", "ceil", "trunc", "gamma",
         "lgamma"]

SPECIAL = [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 2.5, -2.5, 3.0, 1e-300, -1e-300, 5e-324,
           -5e-324, 2.2250738585072014e-308, 1e-20, 1e-21, 1e-8, 0.1, 0.41421356, 0.4142135623730951,
           -0.2928932188134524, -0.29289, -0.9999999999, -1.0000000001, 0.9999999999999999,
           1.0000000000000002, 10.0, 22.0, 21.999999, 100.0, 140.5, 139.5, 170.5, 171.5, 172.0,
           200.5, -170.5, -171.5, -199.5, -250.5, -250.0, 1000.0, -1000.0, 709.0, 709.78,
           709.782712893384, 709.7827128933841, 710.0, 710.4758600739439, 710.475860073944,
           711.0, -745.0, -745.2, 1e15, 1e20, -1e20, 9.2e18, 1.7976931348623157e308,
           -1.7976931348623157e308, math.pi, math.e, math.inf, -math.inf, math.nan]

INTS = [0, 1, -1, 2, 5, 10, 23, 24, -3, 171, 172, 2**53 + 1, 2**63 - 1, -2**63, 2**63, 2**64 + 7,
        10**20, -10**20, 10**300, 10**308, 2**1023 * 2 - 2**970, 2**1024, 10**400, -10**400,
        2**2000 - 1, 3**1000]
FRACS = [Fraction(-7, 2), Fraction(7, 2), Fraction(1, 3), Fraction(-1, 3), Fraction(10**30, 7),
         Fraction(-10**30, 7), Fraction(5, 1), Fraction(0, 1)]


def hexf(x):
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return x.hex()


def arg_text(a):
    if isinstance(a, bool):
        return "bool:" + str(a)
    if isinstance(a, int):
        return "int:" + str(a)
    if isinstance(a, Fraction):
        return "frac:%d/%d" % (a.numerator, a.denominator)
    return "float:" + hexf(a)


def deliberate_difference(name, a):
    # The runtime refuses asin and acos of NaN with "math domain error" where Python gives nan;
    # the C++ tests hold these cases.
    return name in ("asin", "acos") and isinstance(a, float) and math.isnan(a)


def result_text(name, a):
    try:
        r = getattr(math, name)(a)
    except ValueError as e:
        return "Value:" + str(e)
    except OverflowError:
        return "Overflow"
    if isinstance(r, bool):
        return "bool:" + str(r)
    if isinstance(r, int):
        return "int:" + str(r)
    return "float:" + hexf(r)


def random_floats(n):
    out = []
    for _ in range(n):
        out.append(rng.choice([1, -1]) * math.exp(rng.uniform(-40, 6.6)))
    for _ in range(n // 4):
        bits = rng.getrandbits(64)
        out.append(struct.unpack("<d", struct.pack("<Q", bits))[0])
    return out


lines = []
for name in NAMES:
    ulps = "0" if name in EXACT else "1"
    args = SPECIAL + random_floats(60) + INTS + [True, False] + FRACS
    if name in ("gamma", "lgamma"):
        args += [rng.uniform(-180, 180) for _ in range(80)] + [rng.uniform(-1, 1) for _ in range(20)]
    for a in args:
        if deliberate_difference(name, a):
            continue
        lines.append("%s\t%s\t%s\t%s" % (name, arg_text(a), result_text(name, a), ulps))

with open("data/math_module.tsv", "w") as f:
    f.write("\n".join(lines) + "\n")
