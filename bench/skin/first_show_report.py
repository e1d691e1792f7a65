#!/usr/bin/env python3
"""Medians of the first-show lines of several benchmark processes: each library's window
shown and painted first in a process of its own, beside a bare window's made after it,
and a bare window's shown first in a process of its own.

A process's first window pays the platform for things no later window pays again: its
first activation, the input method's window, its first surface. The goal's reference is
therefore the bare window that is the first window of its process, as the skinned window
is in its own; the bare window made after the skinned one, in the same process, is
printed beside it.

Reads the lines the --first-show and --bare-first-show runs printed on stdin; prints each
figure's median and the ratios with their goals. Not a test: nothing here passes or fails
on timings.
"""
import re
import statistics
import sys

SKINNED = re.compile(r"first show of the (\w+) library: shown ([\d.]+) ms, first paint ([\d.]+) ms; "
                     r"bare window shown ([\d.]+) ms, first paint ([\d.]+) ms")
BARE_FIRST = re.compile(r"first show of a bare window in the (\w+) library's benchmark: shown ([\d.]+) ms, "
                        r"first paint ([\d.]+) ms")


def read_runs(lines):
    skinned, bare_first = {}, {}
    for line in lines:
        match = SKINNED.search(line)
        if match:
            skinned.setdefault(match.group(1), []).append([float(v) for v in match.groups()[1:]])
            continue
        match = BARE_FIRST.search(line)
        if match:
            bare_first.setdefault(match.group(1), []).append([float(v) for v in match.groups()[1:]])
    return skinned, bare_first


def report(library, runs, bare_runs):
    shown, first, bare_shown, bare_first = (statistics.median(column) for column in zip(*runs))
    both = statistics.median(r[0] + r[1] for r in runs)
    paint = statistics.median(r[1] / r[3] for r in runs)
    after = statistics.median((r[0] + r[1]) / (r[2] + r[3]) for r in runs)
    print(f"{library} library, {len(runs)} processes, medians: shown {shown:.2f} ms, first paint {first:.2f} ms; "
          f"a bare window made after it shown {bare_shown:.2f} ms, first paint {bare_first:.2f} ms")
    if bare_runs:
        lone_shown, lone_first = (statistics.median(column) for column in zip(*bare_runs))
        lone_both = statistics.median(r[0] + r[1] for r in bare_runs)
        print(f"a bare window first in its process, {len(bare_runs)} processes, medians: shown {lone_shown:.2f} ms, "
              f"first paint {lone_first:.2f} ms")
    print(f"ratio {library} library first paint / a bare window's first paint: {paint:.2f} (goal 2)")
    if bare_runs:
        print(f"ratio {library} library show + first paint / a bare window's, each the first window of its process: "
              f"{both / lone_both:.2f} (goal 2)")
    else:
        print(f"no bare window was shown first in a process of its own for the {library} library", file=sys.stderr)
    print(f"ratio {library} library show + first paint / a bare window's made after it in the same process: "
          f"{after:.2f}")


def main():
    skinned, bare_first = read_runs(sys.stdin)
    if not skinned:
        print("no first-show figures were printed", file=sys.stderr)
        return 1
    for library in sorted(skinned):
        report(library, skinned[library], bare_first.get(library, []))
    return 0


if __name__ == "__main__":
    sys.exit(main())
