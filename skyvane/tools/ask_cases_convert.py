#!/usr/bin/env python3
"""One-time conversion of the question reader's case tables (skyvane/tests/ask_table_test.cpp
as it was at commit ce82fb7) into the case file skyvane/tests/data/ask_cases.jsonl.
Kept to show how each row came from its table; the C++ tables are gone.

Usage: ask_cases_convert.py <ask_table_test.cpp> <scratch.json> <ask_cases.jsonl>"""
import json, sys, re
sys.path.insert(0, __import__('os').path.dirname(__file__))
from cpp_literals import tokenize

src = open(sys.argv[1], encoding='utf-8').read()
T = tokenize(src)

def match(i, close):
    """index of the bracket closing the one at i"""
    openc = T[i][1]; d = 0
    for j in range(i, len(T)):
        if T[j][0] == 'p':
            if T[j][1] == openc: d += 1
            elif T[j][1] == close:
                d -= 1
                if d == 0: return j
    raise ValueError(i)

def strings(i, j):
    return [t for t in T[i:j] if t[0] == 'str']

def comment_before(i, lo):
    """the block of comments nearest before token i (not before lo)"""
    j = i - 1
    while j >= lo and T[j][0] != 'com' and not (T[j][0] == 'p' and T[j][1] in ';}' and False):
        j -= 1
        if i - j > 400: return None
    if j < lo: return None
    end = j
    while j - 1 >= lo and T[j - 1][0] == 'com': j -= 1
    return ' '.join(T[k][1] for k in range(j, end + 1))

rows = []          # in order of the source
def row(q, cls, note, line, **checks):
    r = {'q': q}
    r.update(checks)
    r['class'] = cls
    if note: r['note'] = note
    r['_line'] = line
    rows.append(r)

def table_entries(i, j):
    """entries { "q", "outcome", "key", R"(inputs)", "target" } of the table whose braces are T[i], T[j]"""
    out = []; note = None; k = i + 1; last_was_entry = False
    while k < j:
        t = T[k]
        if t[0] == 'com':
            if last_was_entry or note is None: note = t[1]
            else: note += ' ' + t[1]
            last_was_entry = False; k += 1; continue
        if t[0] == 'p' and t[1] == '{':
            e = match(k, '}'); s = strings(k, e)
            # a comment tells of the rows after it while they are of one capability
            if last_was_entry and note is not None and len(s) == 5 and out and len(out[-1][0]) == 5 \
                    and s[2][1] != out[-1][0][2][1]:
                note = None
            out.append((s, note, t[2])); last_was_entry = True; k = e + 1; continue
        k += 1
    return out

def case_row(s, note, line, cls, answer=True):
    q, outcome, key, inputs, target = [x[1] for x in s]
    inputs = json.loads(inputs, object_pairs_hook=lambda p: dict(p))
    row(q, cls, note, line, outcome=outcome, key=key, inputs=inputs, target=target)

# top-level tables and tests
tables = {}   # name -> (i, j)
tests = []    # (name, i, j)
k = 0
while k < len(T):
    t = T[k]
    if t[0] == 'id' and t[1] == 'TEST' and T[k+1][1] == '(':
        name = T[k+4][1]; b = k
        while T[b][1] != '{': b += 1
        e = match(b, '}'); tests.append((name, b, e)); k = e + 1; continue
    if t[0] == 'id' and t[1] == 'Case' and T[k-1][1] == 'const' and T[k+1][0] == 'id' and T[k+2][1] == '[':
        b = k
        while T[b][1] != '{': b += 1
        e = match(b, '}'); tables[T[k+1][1]] = (b, e); k = e + 1; continue
    k += 1

used = set()          # indices of string tokens consumed
manual_asks = []      # (test, str token index)

def consume(i, j):
    for k in range(i, j):
        if T[k][0] == 'str': used.add(k)

for name, b, e in tests:
    k = b + 1
    while k < e:
        t = T[k]
        # tables the test runs
        if t[0] == 'id' and t[1] in tables and (T[k-2][1] == 'begin' or T[k-1][1] == ':'):
            if True:
                tb, te = tables[t[1]]
                for s, note, line in table_entries(tb, te):
                    case_row(s, note, line, name)
                consume(tb, te)
                del tables[t[1]]
            k += 1; continue
        if t[0] == 'id' and t[1] == 'Case' and T[k+1][1] == 'cases':
            tb = k
            while T[tb][1] != '{': tb += 1
            te = match(tb, '}')
            for s, note, line in table_entries(tb, te):
                case_row(s, note or comment_before(k, b), line, name)
            consume(tb, te); k = te + 1; continue
        if t[0] == 'id' and t[1] == 'expect_never_solved' and T[k+2][0] == 'str':
            row(T[k+2][1], name, comment_before(k, b), T[k+2][2], never_solved=True)
            used.add(k + 2); k += 3; continue
        if t[0] == 'id' and t[1] == 'questions' and T[k+1][1] == '[':
            tb = k
            while T[tb][1] != '{': tb += 1
            te = match(tb, '}')
            note = None; last = False
            for m in range(tb + 1, te):
                if T[m][0] == 'com':
                    note = T[m][1] if (last or note is None) else note + ' ' + T[m][1]; last = False
                elif T[m][0] == 'str':
                    row(T[m][1], name, note or comment_before(k, b), T[m][2], never_solved=True); used.add(m); last = True
            k = te + 1; continue
        if t[0] == 'id' and t[1] == 'for' and T[k+2][1] == 'const' and T[k+3][1] == 'char' and T[k+6][1] == ':' and T[k+7][1] == '{':
            lb = k + 7; le = match(lb, '}')
            body_s = le + 2  # after ')'
            if T[body_s][1] == '{': body_e = match(body_s, '}')
            else:
                body_e = body_s
                while T[body_e][1] != ';': body_e += 1
            body = [x[1] for x in T[body_s:body_e + 1]]
            checks = None
            if 'expect_never_solved' in body: checks = dict(never_solved=True)
            elif body.count('EXPECT_EQ') == 1 and 'outcome' in body and 'capability' not in body and 'message' not in body:
                out = [x[1] for x in T[body_s:body_e] if x[0] == 'str' and x[1] != 'outcome']
                checks = dict(outcome=out[0])
            note0 = comment_before(k, b)
            note = None; last = False
            for m in range(lb + 1, le):
                if T[m][0] == 'com':
                    note = T[m][1] if (last or note is None) else note + ' ' + T[m][1]; last = False
                elif T[m][0] == 'str':
                    if checks is None: manual_asks.append((name, m)); continue
                    row(T[m][1], name, note or note0, T[m][2], **checks); used.add(m); last = True
            if checks is not None: consume(body_s, body_e)
            k = body_e + 1; continue
        if t[0] == 'id' and t[1] == 'ask' and T[k+1][1] == '(' and T[k+2][0] == 'str':
            manual_asks.append((name, k + 2)); k += 3; continue
        if t[0] == 'id' and t[1] == 'q' and T[k+1][1] == '=' and T[k+2][0] == 'str':
            manual_asks.append((name, k + 2)); k += 3; continue
        k += 1

assert not tables, tables
json.dump({'rows': rows, 'manual': [(n, T[m][1], T[m][2], comment_before(m, 0)) for n, m in manual_asks]},
          open(sys.argv[2], 'w'), ensure_ascii=False, indent=0)
# every literal is a question used, a check's word, or listed for a manual row
left = [T[m] for m in range(len(T)) if T[m][0] == 'str' and m not in used and m not in {x for _, x in manual_asks}]
for t in left: print('LEFT', t[2], repr(t[1][:100]))
print(len(rows), 'rows;', len(manual_asks), 'manual', file=sys.stderr)

# ---- the checks that are no table row in the source, by the line of their question
MANUAL = {
    562: dict(outcome='NEEDS_INPUT', key='skyv_actuator_disk_forward'),
    572: dict(key='skyv_ballistic_entry_velocity', target='n'),
    705: dict(message_has=["could not place '1.8'"]),
    707: dict(message_has=['Earth']),
    710: dict(outcome_not=['SOLVED', 'INVALID_INPUT'], message_has=["0.5'"]),
    717: dict(message_has=["'180 nm'"]),
    722: dict(outcome='AMBIGUOUS', message_has=['Standard atmosphere at an altitude'], message_lacks=['skyv_']),
    728: dict(outcome='SOLVED', target='v_b'),
    731: dict(outcome='SOLVED', target='v_b'),
    849: dict(message_has=["'T0/T = 1.8'"]),
    978: dict(message_has=['air']),
    1455: dict(key='skyv_rayleigh_flow', target='p_pstar'),
    1463: dict(outcome='SOLVED', key='skyv_calibrated_airspeed'),
    1496: dict(solved_key='skyv_j2_apsidal_rotation', key_not='skyv_j2_nodal_regression'),
    1497: dict(solved_key='skyv_j2_apsidal_rotation', key_not='skyv_j2_nodal_regression'),
    1498: dict(solved_key='skyv_j2_apsidal_rotation', key_not='skyv_j2_nodal_regression'),
    1504: dict(outcome='SOLVED'),
    1917: dict(inputs={'M': 0.3}, message_lacks=["'4"]),
    2324: dict(input={'ar': 4.0}),
    2354: dict(outcome_not=['SOLVED']),
    2622: dict(outcome='SOLVED', key='skyv_ballistic_entry_velocity', target='n'),
    2961: dict(outcome='SOLVED'),
    3027: dict(outcome='SOLVED', target='Cm_le'),
    3199: dict(key_not='skyv_max_rate_of_climb_jet'),
    3263: dict(solved_target_not='V_md'),
    3272: dict(target_not='R'),
    3329: dict(outcome_not=['SOLVED']),
    3345: dict(solved_target_not='p2_p1'),
    3433: dict(solved_inputs={'p': '22 inHg', 'pt': '29 inHg'}, inputs_lack=['"pt":"22 inHg"']),
    3457: dict(outcome='SOLVED', target='CAS'),
    3513: dict(key_not='skyv_takeoff_ground_roll'),
    3517: dict(key_not='skyv_takeoff_ground_roll'),
    3540: dict(outcome='SOLVED'),
    3567: dict(solved_target='CL_mr'),
    3743: dict(solved_target_not='wing_loading'),
}
test_at = lambda line: next((n, b) for n, b, e in tests if T[b][2] <= line <= T[e][2])
for name, m in manual_asks:
    line = T[m][2]
    _, b = test_at(line)
    row(T[m][1], name, comment_before(m, b), line, **MANUAL.pop(line))
assert not MANUAL, MANUAL
# the three small tables of other forms: a symbol given a value, a solved value, a result never given
for name, b, e in tests:
    for k in range(b, e):
        if T[k][0] == 'id' and T[k][1] in ('given', 'values', 'kNever') and T[k+1][1] == '[':
            tb = k
            while T[tb][1] != '{': tb += 1
            te = match(tb, '}')
            for s, note, line in table_entries(tb, te):
                if T[k][1] == 'given':
                    row(s[0][1], name, note or comment_before(k, b), line, target_not=s[1][1])
                elif T[k][1] == 'kNever':
                    row(s[0][1], name, note or comment_before(k, b), line, solved_target_not=s[1][1])
            if T[k][1] == 'values':
                for m in range(tb, te):
                    if T[m][0] == 'str':
                        num = T[m + 2][1]
                        assert T[m + 1][1] == ',' and T[m + 2][0] == 'num', T[m]
                        com = T[m + 5] if T[m + 5][0] == 'com' and T[m + 5][2] == T[m][2] else None
                        row(T[m][1], name, com[1] if com else None, T[m][2], outcome='SOLVED', value=float(num))

# one row a question: the checks of a question asked in two places join
ORDER = ['q', 'outcome', 'key', 'inputs', 'target']
byq = {}
out = []
for r in sorted(rows, key=lambda r: r['_line']):
    if r['q'] in byq:
        first = byq[r['q']]
        for k, v in r.items():
            if k in ('q', '_line', 'class', 'note'): continue
            if k in first and first[k] != v:
                raise SystemExit('conflict %r %s %r %r' % (r['q'], k, first[k], v))
            first[k] = v
        if r['class'] != first['class'] and r['class'] not in first.get('also', []):
            first.setdefault('also', []).append(r['class'])
        if r.get('note') and r.get('note') != first.get('note'):
            first['note'] = (first['note'] + ' / ' if first.get('note') else '') + r['note']
        continue
    byq[r['q']] = r
    out.append(r)
with open(sys.argv[3], 'w', encoding='utf-8') as f:
    for r in out:
        o = {k: r[k] for k in ORDER if k in r}
        o.update({k: v for k, v in r.items() if k not in ORDER and k not in ('class', 'note', 'also', '_line')})
        o['class'] = r['class']
        if 'also' in r: o['also'] = r['also']
        if r.get('note'): o['note'] = r['note']
        f.write(json.dumps(o, ensure_ascii=False) + '\n')
print(len(rows), 'checks in', len(out), 'rows', file=sys.stderr)
