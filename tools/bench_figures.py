#!/usr/bin/env python3
"""The page of the latest benchmark figures, written by the benchmarks
themselves rather than typed.

Each benchmark script starts itself again through this tool
(`bench_record_figures` in bench/bench_wine.sh):

    bench_figures.py run NAME BUILD_DIR -- COMMAND...

runs COMMAND with its output passed through as it comes, and once it has
ended well and printed at least one figure, keeps the run's figures in
docs/benchmark-figures.json: every `ratio ...` line, the update benchmark's
table of steps, and the load average at the start and the end. The two latest
runs of each benchmark are kept for each build (the shipped 32-bit build,
where the host runs it, and the x86-64 one), and docs/benchmark-figures.md is
made again from them.

    bench_figures.py page      makes the page again from the kept runs
"""
import datetime
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STORE = os.path.join(ROOT, "docs", "benchmark-figures.json")
PAGE = os.path.join(ROOT, "docs", "benchmark-figures.md")
RUNS_KEPT = 2
BUILDS = {
    "i686": "The shipped 32-bit build, under 32-bit Wine (a host that runs 32-bit code)",
    "x86_64": "The x86-64 build, under 64-bit Wine (a host that runs no 32-bit code)",
}
LOAD = re.compile(r"(\d+\.\d+) (\d+\.\d+) (\d+\.\d+)")


def build_kind(build_dir: str) -> str:
    """i686 or x86_64: the processor the tree was configured for."""
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8", errors="replace") as cache:
            text = cache.read()
    except OSError:
        return "unknown"
    match = re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=.*mingw-(i686|x86_64)", text, re.M)
    return match.group(1) if match else "unknown"


def figures_of(output: str) -> list:
    """The lines of a run worth keeping: each ratio, and the steps' table."""
    kept, in_steps = [], False
    for line in output.splitlines():
        text = line.strip()
        if text.startswith("steps, median"):
            in_steps = True
            kept.append(text)
            continue
        if in_steps:
            if not text:
                in_steps = False
            else:
                kept.append("  " + text)
            continue
        if text.startswith("ratio "):
            kept.append(text)
    return kept


def load_average() -> str:
    with open("/proc/loadavg", encoding="ascii") as loadavg:
        return " ".join(loadavg.read().split()[:3])


def read_store() -> dict:
    try:
        with open(STORE, encoding="utf-8") as store:
            return json.load(store)
    except (OSError, ValueError):
        return {}


def write_atomically(path: str, text: str):
    partial = path + ".partial"
    with open(partial, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(partial, path)


def make_page(store: dict) -> str:
    lines = [
        "# The latest benchmark figures",
        "",
        "Written by the benchmark scripts (`tools/bench_figures.py`) at the end of each run that printed figures; "
        "do not edit. The two latest runs of each benchmark are kept for each build. What the benchmarks measure and "
        "what the figures show: [benchmarks.md](benchmarks.md).",
    ]
    for kind, title in BUILDS.items():
        benches = store.get(kind, {})
        lines += ["", "## " + title, ""]
        if not benches:
            lines.append("No run recorded yet.")
            continue
        for name in sorted(benches):
            for run in benches[name]:
                lines += [
                    "### %s, %s" % (name, run["when"]),
                    "",
                    "`%s`; %s cores; load average %s at the start, %s at the end" %
                    (run["command"], run["cores"], run["load_start"], run["load_end"]),
                    "",
                    "```",
                ] + run["figures"] + ["```", ""]
        while lines and lines[-1] == "":
            lines.pop()
    return "\n".join(lines) + "\n"


def record(name: str, build_dir: str, command: list, output: str, load_start: str):
    figures = figures_of(output)
    if not figures:
        return
    store = read_store()
    runs = store.setdefault(build_kind(build_dir), {}).setdefault(name, [])
    runs.insert(0, {
        "when": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "command": " ".join(os.path.relpath(part, ROOT) if part.startswith(ROOT) else part for part in command),
        "cores": os.cpu_count(),
        "load_start": load_start,
        "load_end": load_average(),
        "figures": figures,
    })
    del runs[RUNS_KEPT:]
    write_atomically(STORE, json.dumps(store, ensure_ascii=False, indent=1) + "\n")
    write_atomically(PAGE, make_page(store))
    print("[bench] figures kept in %s" % os.path.relpath(PAGE, ROOT), flush=True)


def run(name: str, build_dir: str, command: list) -> int:
    load_start = load_average()
    env = dict(os.environ, BENCH_FIGURES_RECORDING="1")
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    output = []
    for raw in iter(process.stdout.readline, b""):
        sys.stdout.buffer.write(raw)
        sys.stdout.flush()
        output.append(raw.decode("utf-8", errors="replace"))
    code = process.wait()
    if code == 0:
        record(name, build_dir, command, "".join(output), load_start)
    return code


def main(argv: list) -> int:
    if len(argv) >= 1 and argv[0] == "page":
        write_atomically(PAGE, make_page(read_store()))
        return 0
    if len(argv) >= 5 and argv[0] == "run" and argv[3] == "--":
        return run(argv[1], argv[2], argv[4:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
