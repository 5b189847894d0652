# Tokens of a C++ source for the one-time conversion of its question tables
# (ask_cases_convert.py): string literals decoded and joined, comments kept.
import re
def tokenize(src):
    """C++ tokens: ('str', text) with adjacent literals joined, ('com', text), ('id', x), ('num', x), ('p', c), each with line."""
    toks = []
    i, n, line = 0, len(src), 1
    while i < n:
        c = src[i]
        if c == '\n': line += 1; i += 1; continue
        if c.isspace(): i += 1; continue
        if src.startswith('//', i):
            j = src.find('\n', i)
            toks.append(('com', src[i+2:j].strip(), line)); i = j; continue
        if src.startswith('R"', i):
            m = re.compile(r'R"([^(]*)\(').match(src, i)
            d = m.group(1); end = src.find(')' + d + '"', m.end())
            s = src[m.end():end]; ln = line; line += s.count('\n'); i = end + len(d) + 2
            toks.append(('str', s, ln)); continue
        if c == '"':
            j = i + 1; out = []
            while src[j] != '"':
                if src[j] == '\\':
                    e = src[j+1]
                    if e == 'u': out.append(chr(int(src[j+2:j+6], 16))); j += 6; continue
                    out.append({'n': '\n', 't': '\t', '"': '"', '\\': '\\'}[e]); j += 2; continue
                out.append(src[j]); j += 1
            toks.append(('str', ''.join(out), line)); i = j + 1; continue
        m = re.compile(r'[A-Za-z_][A-Za-z0-9_]*').match(src, i)
        if m: toks.append(('id', m.group(0), line)); i = m.end(); continue
        m = re.compile(r'[0-9][0-9.eE+-]*').match(src, i)
        if m: toks.append(('num', m.group(0), line)); i = m.end(); continue
        if src.startswith('::', i): toks.append(('p', '::', line)); i += 2; continue
        toks.append(('p', c, line)); i += 1
    # join adjacent string literals
    out = []
    for t in toks:
        if t[0] == 'str' and out and out[-1][0] == 'str' and out[-1][3]:
            out[-1] = ('str', out[-1][1] + t[1], out[-1][2], True)
        else:
            out.append(t + ((t[0] == 'str'),))
    return out
