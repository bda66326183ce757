#!/usr/bin/env python3
"""Compares the two code page 936 dumps (Windows kernel under Wine, iconv).

Usage: cp936_compare.py windows.txt linux.txt

Prints the runs of codes that the Windows side maps into the Private Use Area
(U+E000..U+F8FF) in the format of the table in text/codepage_iconv.cpp, then
every other difference, grouped by kind.
"""
import sys


def load(path):
    table = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            kind, key, value = line.split()
            table[(kind, key)] = value
    return table


def pua_runs(win):
    pairs = sorted((int(v, 16), int(k, 16)) for (kind, k), v in win.items()
                   if kind == "M" and v != "-" and len(v) == 4 and 0xE000 <= int(v, 16) <= 0xF8FF)
    runs = []
    for u, g in pairs:
        if runs and runs[-1][0] + runs[-1][2] == u and consecutive(runs[-1], g):
            runs[-1][2] += 1
        else:
            runs.append([u, g, 1])
    return runs, len(pairs)


def next_code(g):
    """The next GBK code in lead/trail order (trail 0x40..0xFE without 0x7F)."""
    lead, trail = g >> 8, g & 0xFF
    trail += 1
    if trail == 0x7F:
        trail += 1
    if trail > 0xFE:
        lead, trail = lead + 1, 0x40
    return (lead << 8) | trail


def consecutive(run, g):
    code = run[1]
    for _ in range(run[2]):
        code = next_code(code)
    return code == g


def main():
    win, lin = load(sys.argv[1]), load(sys.argv[2])
    runs, total = pua_runs(win)
    print(f"Private Use Area: {total} codes in {len(runs)} runs")
    for u, g, n in runs:
        print(f"  {{0x{u:04X}, 0x{g:04X}, {n}}},")
    diffs = {}
    for key in sorted(win):
        a, b = win[key], lin.get(key)
        if a == b:
            continue
        kind = key[0]
        if kind == "M" and a != "-" and len(a) == 4 and 0xE000 <= int(a, 16) <= 0xF8FF and b == "-":
            continue
        if kind == "W" and 0xE000 <= int(key[1], 16) <= 0xF8FF and b == "-":
            diffs.setdefault("W pua", []).append((key[1], a, b))
            continue
        diffs.setdefault(kind, []).append((key[1], a, b))
    for kind, items in diffs.items():
        print(f"{kind}: {len(items)} differences (code, windows, iconv)")
        for item in items[:60]:
            print("  ", *item)


main()
