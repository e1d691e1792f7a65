#!/usr/bin/env python3
"""Usage: include_circles.py <folder>. Prints the circles in the graph of `#include "..."` between the files of one
folder: each header with its source file of the same name is one node, so a
source that includes the header of a file that includes its own header shows
as a circle. Headers of other folders are left out."""
import os, re, sys

folder = sys.argv[1]
files = [f for f in os.listdir(folder) if f.endswith(('.h', '.cpp'))]
units = {os.path.splitext(f)[0] for f in files if f.endswith('.h')}
graph = {u: set() for u in units}
for name in files:
    unit = os.path.splitext(name)[0]
    if unit not in graph:
        graph[unit] = set()
    with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
        for inc in re.findall(r'^\s*#\s*include\s+"([^"]+)"', f.read(), re.M):
            target = os.path.splitext(inc)[0]
            if inc.endswith('.h') and target in units and target != unit:
                graph[unit].add(target)

circles = set()
def walk(node, path):
    for nxt in sorted(graph[node]):
        if nxt in path:
            c = path[path.index(nxt):]
            k = c.index(min(c))
            circles.add(tuple(c[k:] + c[:k]))
        else:
            walk(nxt, path + [nxt])
for n in sorted(graph):
    walk(n, [n])
for c in sorted(circles, key=lambda c: (len(c), c)):
    print(' -> '.join(c + (c[0],)))
print(f'{len(circles)} circle(s) among {len(graph)} files')
