#!/usr/bin/env python3
"""Hard cases of the exp, log, log2 and pow kernels, with the results of the published
table-driven algorithms as the C library of this machine (glibc 2.28 or later) computes them.

Writes data/math_kernels.tsv, one case per line:
    <kernel>\t<x hex>\t<y hex or ->\t<expected hex>
with "nan", "inf" and "-inf" for the special values. The raw kernel is called through ctypes,
so overflow gives inf and domain errors give nan instead of Python exceptions.
Run from qn-engine/tests: python3 gen/math_kernels.py
"""
import ctypes
import ctypes.util
import math
import random
import struct

libm = ctypes.CDLL(ctypes.util.find_library("m"))
for fn in ("exp", "log", "log2"):
    getattr(libm, fn).restype = ctypes.c_double
    getattr(libm, fn).argtypes = [ctypes.c_double]
libm.pow.restype = ctypes.c_double
libm.pow.argtypes = [ctypes.c_double, ctypes.c_double]
gnu_get_libc_version = ctypes.CDLL(None).gnu_get_libc_version
gnu_get_libc_version.restype = ctypes.c_char_p
major, minor = (int(p) for p in gnu_get_libc_version().decode().split(".")[:2])
assert (major, minor) >= (2, 28), "needs the C library that carries the published algorithms"

rng = random.Random(20240612)
INF, NAN = math.inf, math.nan
MIN_SUB = 5e-324
MIN_NORM = 2.2250738585072014e-308
MAX = 1.7976931348623157e308


def hexf(x):
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return x.hex()


def nxt(x, k=1):
    return math.nextafter(x, INF) if k > 0 else math.nextafter(x, -INF)


exp_cases = [0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, -1e-300, 5e-324, 2.0 ** -54, -(2.0 ** -54),
             2.0 ** -53, 709.782712893384, nxt(709.782712893384), 709.7827128933839, 709.0, 710.0,
             1000.0, 1024.0, -1024.0, 512.0, -512.0, 511.9999999, -708.3964185322641,
             -708.3964185322642, -708.4, -720.0, -744.44007192138122, -745.1332191019411,
             -745.1332191019412, -745.13321910194122, -746.0, -1000.0, INF, -INF, NAN,
             math.log(2.0), 88.72283905206835, 1.0 / 128, 0.6931471805599453 * 7,
             -0.6931471805599453 * 1022, -0.6931471805599453 * 1074, 1e-10, 17.0, 36.0, 37.0]
exp_cases += [math.log(k) for k in range(2, 40)]
exp_cases += [rng.uniform(-745.2, 709.8) for _ in range(300)]
exp_cases += [rng.uniform(-1, 1) * 2.0 ** rng.randint(-60, 0) for _ in range(100)]

log_cases = [1.0, nxt(1.0), nxt(1.0, -1), 0.0, -0.0, -1.0, INF, -INF, NAN, MIN_SUB, 2 * MIN_SUB,
             MIN_NORM, nxt(MIN_NORM, -1), MAX, 2.0, 0.5, 10.0, math.e, 1 - 2.0 ** -4, 1 + 2.0 ** -4,
             1 + float.fromhex("0x1.09p-4"), nxt(1 + float.fromhex("0x1.09p-4"), -1), 0.9375, nxt(0.9375, -1), 1e-310, 1e308, 3.0,
             0.7, 1.1, 0.99, 1.01, 100.0, 1e100, 1e-100, float(2 ** 53 + 2)]
log_cases += [2.0 ** k for k in range(-1074, 1024, 37)]
log_cases += [10.0 ** k for k in range(-300, 301, 25)]
log_cases += [math.exp(rng.uniform(-700, 700)) for _ in range(200)]
log_cases += [1 + rng.uniform(-0.07, 0.07) for _ in range(150)]
log_cases += [rng.uniform(0, 1) * MIN_NORM for _ in range(30)]

pow_cases = [(2.0, 0.5), (-8.0, 1 / 3), (-2.0, 3.0), (0.0, -1.0), (-0.0, -1.0), (-0.0, -2.0),
             (-0.0, 3.0), (0.0, 0.0), (NAN, 0.0), (1.0, NAN), (NAN, 1.0), (-1.0, INF), (-1.0, -INF),
             (0.5, INF), (0.5, -INF), (2.0, INF), (2.0, -INF), (INF, -1.0), (-INF, 3.0), (-INF, 2.0),
             (-INF, -3.0), (-INF, -2.0), (-INF, 0.5), (10.0, 308.0), (10.0, 309.0), (10.0, -308.0),
             (10.0, -323.0), (10.0, -324.0), (2.0, -1074.0), (2.0, -1075.0), (0.5, 1074.0),
             (0.5, 1075.0), (2.0, 1023.0), (2.0, 1024.0), (2.0, -1022.0), (2.0, 1023.5),
             (1.0000000000000002, 2.0 ** 52), (0.9999999999999999, 2.0 ** 53), (1.5, 1750.0),
             (1.5, -1840.0), (-1.5, 1751.0), (-2.0, 1025.0), (-2.0, -1075.0), (-1.0, 1e300),
             (-1.0, 3.0), (3.0, 2.0), (5.0, 3.0), (7.0, 5.0), (9.0, 0.5), (0.25, 0.5), (1e300, 1.1),
             (1e-300, 1.1), (1e-300, -1.1), (MIN_SUB, 0.5), (MIN_SUB, -0.5), (MIN_SUB, 1.0),
             (MIN_NORM, 1.0), (MAX, 1.0), (MAX, 0.5), (MAX, -1.0), (2.0, 0.5 ** 60), (2.0, 1e-300),
             (-2.0, 1e-300), (1.0 + 2 ** -40, 1e15), (123456.789, 60.0), (0.1, 2.0), (0.1, 3.0),
             (1.1, 1000.0), (3.0, -2.0), (-3.0, -3.0), (4.0, -0.5), (2.718281828459045, 709.0),
             (2.0, 2.0 ** 63), (2.0, -(2.0 ** 63)), (0.999, 2.0 ** 63), (-0.999, 2.0 ** 64 + 2 ** 12)]
pow_cases += [(rng.uniform(0, 10), rng.uniform(-300, 300)) for _ in range(200)]
pow_cases += [(-rng.uniform(0, 10), float(rng.randint(-300, 300))) for _ in range(50)]
pow_cases += [(float(rng.randint(2, 50)), float(rng.randint(-20, 20))) for _ in range(50)]

lines = []
for x in exp_cases:
    lines.append("exp\t%s\t-\t%s" % (hexf(x), hexf(libm.exp(x))))
for x in log_cases:
    lines.append("log\t%s\t-\t%s" % (hexf(x), hexf(libm.log(x))))
    lines.append("log2\t%s\t-\t%s" % (hexf(x), hexf(libm.log2(x))))
for x, y in pow_cases:
    lines.append("pow\t%s\t%s\t%s" % (hexf(x), hexf(y), hexf(libm.pow(x, y))))

with open("data/math_kernels.tsv", "w") as f:
    f.write("\n".join(lines) + "\n")
