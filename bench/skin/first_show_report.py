#!/usr/bin/env python3
"""Medians of the first-show lines of several benchmark processes, each library's window
shown and painted first in a process of its own, beside a bare window's made after it.

Reads the lines the --first-show runs printed on stdin; prints each figure's median and
the ratios with their goals. Not a test: nothing here passes or fails on timings.
"""
import re
import statistics
import sys

LINE = re.compile(r"first show of the (\w+) library: shown ([\d.]+) ms, first paint ([\d.]+) ms; "
                  r"bare window shown ([\d.]+) ms, first paint ([\d.]+) ms")


def read_runs(lines):
    runs = {}
    for line in lines:
        match = LINE.search(line)
        if match:
            runs.setdefault(match.group(1), []).append([float(v) for v in match.groups()[1:]])
    return runs


def report(library, runs):
    shown, first, bare_shown, bare_first = (statistics.median(column) for column in zip(*runs))
    both = statistics.median((r[0] + r[1]) / (r[2] + r[3]) for r in runs)
    paint = statistics.median(r[1] / r[3] for r in runs)
    print(f"{library} library, {len(runs)} processes, medians: shown {shown:.2f} ms, first paint {first:.2f} ms; "
          f"a bare window shown {bare_shown:.2f} ms, first paint {bare_first:.2f} ms")
    print(f"ratio {library} library first paint / a bare window's first paint: {paint:.2f} (goal 2)")
    print(f"ratio {library} library show + first paint / a bare window's: {both:.2f} (goal 2)")


def main():
    runs = read_runs(sys.stdin)
    if not runs:
        print("no first-show figures were printed", file=sys.stderr)
        return 1
    for library in sorted(runs):
        report(library, runs[library])
    return 0


if __name__ == "__main__":
    sys.exit(main())
