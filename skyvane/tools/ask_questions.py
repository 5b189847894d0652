#!/usr/bin/env python3
"""Collects every question the reader is tested with, one JSON string a line,
for ask-snapshot: the string literals of the question-reader tests, the blind
table's questions and the pack's documented questions with their checks.

    skyvane/tools/ask_questions.py <repo> <assembled pack.json> > questions.jsonl

A literal that is no question (a key, an outcome) is harmless: it gets a reply too.
"""
import glob
import json
import os
import re
import sys

LITERAL = re.compile(r'(?<![A-Za-z0-9_)])"((?:[^"\\\n]|\\.)*)"')


def c_string(body):
    # the escapes the test sources use; anything else is kept as written
    return re.sub(r'\\(["\\nt])', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), body)


def literals(path):
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'R"(\w*)\((.*?)\)\1"', '""', text, flags=re.S)  # raw strings hold JSON, not questions
    text = re.sub(r'^\s*//.*$', '', text, flags=re.M)
    out, last_end, run = [], -1, None
    for m in LITERAL.finditer(text):
        piece = c_string(m.group(1))
        if run is not None and text[last_end:m.start()].strip() == '':
            run += piece  # adjacent literals are one string
        else:
            if run is not None:
                out.append(run)
            run = piece
        last_end = m.end()
    if run is not None:
        out.append(run)
    return [s for s in out if ' ' in s.strip() and len(s.strip()) >= 8]


def main():
    repo, pack_path = sys.argv[1], sys.argv[2]
    seen, questions = set(), []

    def add(q):
        if q not in seen:
            seen.add(q)
            questions.append(q)

    for path in sorted(glob.glob(os.path.join(repo, '*/tests/ask*_test.cpp'))):
        for q in literals(path):
            add(q)
    for path in sorted(glob.glob(os.path.join(repo, 'skyvane/tests/data/ask*.json*'))):
        text = open(path, encoding='utf-8').read()
        rows = json.loads(text) if path.endswith('.json') else [json.loads(l) for l in text.splitlines() if l.strip()]
        for row in rows:
            add(row['q'])
    pack = json.load(open(pack_path, encoding='utf-8'))
    for p in pack['procedures']:
        for q in p.get('questions', []):
            add(q if isinstance(q, str) else q['q'])
    for f in pack.get('forms', []):
        add(f['q'])
        for c in f.get('checks', []):
            add(c['q'])
    for q in questions:
        print(json.dumps(q, ensure_ascii=False))


main()
