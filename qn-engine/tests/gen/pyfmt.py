#!/usr/bin/env python3
"""Regenerates tests/data/pyfmt_format.tsv and tests/data/pyfmt_mod.tsv.

Only cases where the runtime's format() and % agree with Python are written here;
the runtime's own rules (unknown float types fall back to repr, upper-case types are
not upper-cased, the precision-less core for '-', '#', '_' ...) are tested by hand.

Columns of pyfmt_format.tsv: value, format spec, expected. A value is written "kind:text"
(i: int, f: float, b: bool, c: complex as re,im). An expected error is "!Value:message".
Columns of pyfmt_mod.tsv: a, b, expected repr (or "!ZeroDivision"); values as above plus
q: Fraction as num/den.
"""
import itertools
import os
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def enc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def fmt_row(kind, text, value, fspec):
    try:
        out = format(value, fspec)
    except ValueError as e:
        out = "!Value:" + str(e)
    return "\t".join([f"{kind}:{text}", enc(fspec), enc(out)])


def float_cases():
    values = [0.0, -0.0, 0.1, 0.5, 1.5, 2.25, -3.5, 1234.5, 1234567.891, 0.30000000000000004,
              1 / 3, -2 / 3, 123456789012.5, 1e-7, 1.5e-5, 6.02214076e23, 1e300, 5e-324,
              999999.5, 0.125, float("inf"), float("-inf"), float("nan")]
    fspecs = []
    for t in ["f", "e", "g", "%"]:
        for prec in ["", ".0", ".2", ".12"]:
            for head in ["", "+", " ", ",", "+,", "10", "<12", ">12", "^12", "=12", "*^15", "012", "+012", " 9",
                         "é>11"]:
                if "," in head and t == "e":
                    continue
                fspecs.append(head + prec + t)
    # empty type: repr padded
    fspecs += ["10", "<10", "^11", "x>12", " ", " 8", "=10"]
    rows = []
    for v in values:
        for s in fspecs:
            rows.append(fmt_row("f", repr(v), v, s))
    return rows


def int_cases():
    values = [0, 5, -5, 65, 255, 1234567, -1234567, 3735928559, 2**63 - 1, -2**63, 2**70, -(3**50), 10**30]
    fspecs = ["", "d", "5", "<5", "^7", "=+8", "+", " ", ",", "_", ",d", "_d", "b", "#b", "#010b", "o", "#o",
             "x", "#x", "X", "#X", "_x", "_b", "#_x", "08", "+08", "*>10,", ",x", ",b", ".2", ".2d", ".2f",
             "e", ".3e", "g", ".12g", "%", ",.2f", "010.3f", "c", ">5c", "0<5"]
    rows = []
    for v in values:
        for s in fspecs:
            if s.endswith("c") and not (0 <= v < 0xD800):
                continue
            rows.append(fmt_row("i", str(v), v, s))
    for v in [True, False]:
        for s in ["", "d", ">5", "x", ".2f", "+"]:
            rows.append(fmt_row("b", str(v), v, s))
    return rows


def complex_cases():
    rows = []
    for re_, im in [(1.0, 2.0), (1.0, -2.0), (-0.5, 0.25), (0.0, 1.0)]:
        for s in ["", ".1f", ".3e", "g"]:
            rows.append(fmt_row("c", f"{re_!r},{im!r}", complex(re_, im), s))
    return rows


def mod_cases():
    vals = [("i", "-7", -7), ("i", "7", 7), ("i", "3", 3), ("i", "-3", -3), ("i", "0", 0),
            ("i", str(-2**63), -2**63), ("i", "-1", -1), ("i", str(2**80), 2**80), ("i", str(-(2**80) - 5), -(2**80) - 5),
            ("b", "True", True), ("f", "-7.5", -7.5), ("f", "2.0", 2.0), ("f", "-2.0", -2.0), ("f", "-0.0", -0.0),
            ("f", "0.0", 0.0), ("f", "inf", float("inf")), ("f", "-1.0", -1.0), ("f", "nan", float("nan")),
            ("f", "1e300", 1e300), ("f", "0.1", 0.1), ("q", "7/2", Fraction(7, 2)), ("q", "-1/3", Fraction(-1, 3)),
            ("q", "5/1", Fraction(5))]
    rows = []
    for (ka, ta, a), (kb, tb, b) in itertools.product(vals, vals):
        try:
            r = repr(a % b)
        except ZeroDivisionError:
            r = "!ZeroDivision"
        rows.append("\t".join([f"{ka}:{ta}", f"{kb}:{tb}", r]))
    return rows


def main():
    with open(os.path.join(DATA, "pyfmt_format.tsv"), "w", encoding="utf-8") as f:
        for row in float_cases() + int_cases() + complex_cases():
            f.write(row + "\n")
    with open(os.path.join(DATA, "pyfmt_mod.tsv"), "w", encoding="utf-8") as f:
        for row in mod_cases():
            f.write(row + "\n")


if __name__ == "__main__":
    main()
