#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_expr_expressions from the expression case
files: every distinct expression text of tests/expr/cases/expressions.cases,
functions.cases and arrays.cases becomes fuzz/expr/expressions_seeds/case-NNNN.txt
(as the runtime reads it: code page 1252 bytes). The seeds taken from the
documentation's examples (NNN.txt) stay as they are.

Run it from the root of the checkout after changing those case files:

    python3 scripts/expr-fuzz-seeds.py
"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CASES = ROOT / 'tests' / 'expr' / 'cases'
SEEDS = ROOT / 'fuzz' / 'expr' / 'expressions_seeds'
FILES = ['expressions.cases', 'functions.cases', 'arrays.cases']

ARROW, OPEN, CLOSE = '\u2192', '\u27e8', '\u27e9'


def cp1252(text):
    out = bytearray()
    for ch in text:
        code = ord(ch)
        if 0x2400 <= code <= 0x241F:       # a control picture: the byte it shows
            out.append(code - 0x2400)
        elif code in (0x81, 0x8D, 0x8F, 0x90, 0x9D):
            out.append(code)
        else:
            out += ch.encode('cp1252', errors='replace')
    return bytes(out)


def fields(line):
    parts = line.split(ARROW)
    out = []
    for k, p in enumerate(parts):
        if k > 0 and p.startswith(' '):
            p = p[1:]
        if k + 1 < len(parts) and p.endswith(' '):
            p = p[:-1]
        if p.startswith(OPEN) and p.endswith(CLOSE):
            p = p[1:-1]
        out.append(p)
    return out


def main():
    texts = []
    seen = set()
    for name in FILES:
        for line in (CASES / name).read_text(encoding='utf-8').splitlines():
            if ARROW not in line:
                continue
            for text in fields(line)[:-1]:
                data = cp1252(text)
                if data and data not in seen:
                    seen.add(data)
                    texts.append(data)
    for old in SEEDS.glob('case-*.txt'):
        old.unlink()
    for k, data in enumerate(texts, 1):
        (SEEDS / ('case-%04d.txt' % k)).write_bytes(data)
    print('%d seeds from the case files in %s' % (len(texts), SEEDS.relative_to(ROOT)))


if __name__ == '__main__':
    main()
