#!/usr/bin/env python3
"""Regenerates tests/data/pyre.tsv: re search / match / fullmatch / split / sub as Python 3 answers them.

Only cases where the runtime agrees with Python are listed (no empty match next to a
previous match, no "\\0" in templates); the runtime's own rules are tested by hand.

Columns: op, pattern, flags, subject, argument, expected.
- search / match / fullmatch: argument is pos; expected "None" or "span groups" with the
  repr of the span tuple and of groups().
- split: argument is maxsplit; expected the repr of the list.
- sub: argument is the template; expected the result text.
Backslash, tab and line feed are escaped in every field.
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def enc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


MATCH_CASES = [
    # pattern, flags, subject, pos
    (r"a$", 0, "xa", 0), (r"a$", 0, "xa\n", 0), (r"a$", 0, "xa\nb", 0), (r"a$", 8, "xa\nb", 0),
    (r"^b", 8, "a\nb", 0), (r"^b", 0, "a\nb", 0), (r"a\Z", 0, "a", 0), (r"a\Z", 0, "a\n", 0),
    (r"[\]x]+", 0, "a]x]b", 0), (r"[]a]+", 0, "b]a]c", 0), (r"[^]a]+", 0, "]]bcd", 0), (r"a{2}", 0, "caaa", 0),
    (r"a{x}", 0, "a{x}", 0), (r"a{,3}b", 0, "aaab", 0), (r"a{2,}", 0, "aaaa", 0), (r"x{1, 2}", 0, "x{1, 2}", 0),
    (r"{}", 0, "a{}", 0), (r"a{", 0, "a{b", 0), (r"ab", 0, "cab", 1), (r"b", 0, "ab", 0), (r"a+", 0, "aaa", 0),
    (r"a+", 0, "aab", 0), (r"ab", 0, "cab", -3), (r"(?P<year>\d{4})-(?P<mon>\d\d)", 0, "on 2024-05-17", 0),
    (r"(a)|(b)", 0, "xb", 0), (r"(\w+)@(\w+)\.com", 0, "mail joe@example.com now", 0), (r"é+", 0, "caféé!", 0),
    (r"(\w+) (\w+)", 0, "héllo wörld", 0), (r"\bfoo\b", 0, "a foo b", 0), (r"\d+", 0, "x٣٤y", 0),
    (r"(?i)straße", 0, "STRASSE Straße", 0), (r"hello", 2, "say HeLLo", 0), (r"a.b", 0, "a\nb", 0),
    (r"a.b", 16, "a\nb", 0), (r"a b # comment", 64, "xab", 0), (r"(?<=a)b", 0, "ab", 1), (r"\Ab", 0, "ab", 1),
    (r"^b", 0, "ab", 1), (r"(a)(?:b)(c)?", 0, "abd", 0), (r"\x41\u00e9\U0001F600", 0, "-Aé\U0001F600-", 0),
    (r"\N{LATIN SMALL LETTER E WITH ACUTE}", 0, "café", 0), (r"a\vb", 0, "a\x0bb", 0), (r"[\v]", 0, "x\x0b", 0),
    (r"\101\0", 0, "xA\x00", 0), (r"(a)\1", 0, "xaa", 0), (r"[\1]", 0, "a\x01", 0), (r"\t\n", 0, "a\t\n", 0),
    (r"(?m)x$", 0, "x\ny", 0), (r"a\.b\-c", 0, "a.b-c", 0), (r"[a\-z]+", 0, "-a-z-", 0), (r"\s+", 0, "a \u2003 b", 0),
    (r"(\d+)(?=px)", 0, "10em 20px", 0), (r"(?!a)\w", 0, "ab", 0), (r"a++b", 0, "aab", 0), (r"(?>a+)b", 0, "aab", 0),
    (r"x*", 0, "abc", 0), (r"colou?r", 0, "my color", 3), (r"c", 0, "abc", 10), (r"[[]", 0, "a[", 0),
]

SPLIT_CASES = [
    (r"[;,]\s*", 0, "a; b,c", 0), (r"(-)", 0, "a-b", 0), (r"-", 0, "a-b-c", 1), (r"(a)|(b)", 0, "xaybz", 0),
    (r"\s+", 0, "  lead and trail  ", 0), (r",", 0, "", 0), (r",", 0, "a,b,c", 2),
    (r"(,)(\s)?", 0, "a, b,c", 0), (r"é", 0, "aébéc", 0), (r"\n", 0, "l1\nl2\n", 0),
]

SUB_CASES = [
    (r"(\w+)@(\w+)", 0, "joe@site and ann@web", r"\2 at \1"), (r"(?P<w>\d+)", 0, "a1b22", r"<\g<w>>"),
    (r"(\d)", 0, "a1b2", r"\g<1>\g<1>"), (r"(a)|(b)", 0, "ab", r"[\1\2]"), (r"x", 0, "axbx", r"\n\t"),
    (r"x", 0, "axb", r"\\"), (r"x", 0, "axb", r"\-"), (r"é", 0, "aébé", "E"),
    (r"\s+", 0, "a  b   c", " "), (r"nomatch", 0, "unchanged", "z"), (r"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", 0,
                                                                         "abcdefghijkl", r"\12\11"),
    (r"a", 2, "AaA", "-"), (r"^", 8, "l1\nl2", "> "), (r"(\d+)", 0, "1 22 333", r"\g<+1>!"),
]


def match_row(op, pat, flags, subject, pos):
    rx = re.compile(pat, flags)
    m = getattr(rx, op)(subject, pos)
    out = "None" if m is None else f"{m.span()!r} {m.groups()!r}"
    return [op, pat, str(flags), subject, str(pos), out]


def main():
    rows = []
    for pat, flags, subject, pos in MATCH_CASES:
        for op in ("search", "match", "fullmatch"):
            rows.append(match_row(op, pat, flags, subject, pos))
    for pat, flags, subject, maxsplit in SPLIT_CASES:
        rows.append(["split", pat, str(flags), subject, str(maxsplit),
                     repr(re.compile(pat, flags).split(subject, maxsplit))])
    for pat, flags, subject, repl in SUB_CASES:
        rows.append(["sub", pat, str(flags), subject, repl, re.compile(pat, flags).sub(repl, subject)])
    with open(os.path.join(DATA, "pyre.tsv"), "w", encoding="utf-8") as f:
        for row in rows:
            f.write("\t".join(enc(c) for c in row) + "\n")


if __name__ == "__main__":
    main()
