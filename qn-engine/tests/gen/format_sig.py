#!/usr/bin/env python3
"""Expected texts of format_sig: Python's '%.{n}g' (C's %g) for a spread of doubles.

Writes data/format_sig.tsv: one line per case, "<repr of x>\t<n>\t<text>".
Run from qn-engine/tests: python3 gen/format_sig.py
"""
import math
import random
import struct

rng = random.Random(20240605)
values = [
    0.1, 1234.5, 123456.7, 1234567.0, 999999.5, 0.0001, 0.00001, 1.5e-7, 1e100, -2.5, 100.0,
    3.14159, 12345.0, 2.5, 3.5, 0.5, 1.5, 9.9999996, 99999.95, 0.000099999, 1e-5, 1e16, 1e15,
    5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.3, 2.675, 1.005, 1e22, 1e23,
    123456789012345678.0, 0.1 + 0.2, 1 / 3, 2 / 3, 6.02214076e23, 1.602176634e-19, 299792458.0,
    9.5, 10.5, 0.95, 0.0095, 8.5e-5, 125.0, 1250.0, 0.125, -0.000123456, -9.87654321e-10,
]
for _ in range(400):
    e = rng.uniform(-30, 30)
    values.append(rng.choice([1, -1]) * 10 ** e)
for _ in range(150):
    # exact halves of small integers at various scales: ties that must go to even
    k = rng.randint(1, 99999)
    values.append((k + 0.5) * 2.0 ** rng.randint(-6, 6))
for _ in range(80):
    bits = rng.getrandbits(64)
    x = struct.unpack("<d", struct.pack("<Q", bits))[0]
    if math.isfinite(x):
        values.append(x)

digit_counts = [0, 1, 2, 3, 4, 5, 6, 7, 10, 12, 15, 16, 17, 20, 25, 40]
with open("data/format_sig.tsv", "w") as f:
    for x in values:
        for n in rng.sample(digit_counts, 5) + [6, 4]:
            f.write(f"{x!r}\t{n}\t{'%.*g' % (n, x)}\n")
    # very long digit counts on a few values
    for x in [0.1, 1 / 3, 5e-324, 1.7976931348623157e308, -2.5e-300]:
        for n in [100, 400, 800]:
            f.write(f"{x!r}\t{n}\t{'%.*g' % (n, x)}\n")
