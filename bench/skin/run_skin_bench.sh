#!/usr/bin/env bash
# Runs the skin benchmarks once under Wine and prints their figures (the main UI
# library's parse and paint figures, then the updater library's paint and parse figures); starts a private
# Xvfb when there is no display. Not a test: nothing here passes or fails on timings.
# Each ratio with a goal is a line of its own, the same for both libraries:
#   ratio <main|updater> library <what>: <value> (goal <goal>)
# A window's show and first paint happen once per process: their ratios are the medians
# of FIRST_SHOW_RUNS (default 9) fresh processes of each library, taken in turns with as
# many processes whose first window is a bare one.
#   bench/skin/run_skin_bench.sh [build folder, default build/out]
# Build it first: cmake --build build/out --target skin_bench
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build/out}" && pwd)"
. "$ROOT/bench/bench_figures.sh"
bench_record_figures skin "$BUILD_DIR" "${BASH_SOURCE[0]}" "$@"
EXE="$BUILD_DIR/bench/skin_bench.exe"
SKIN="$BUILD_DIR/tests/test.sk"
for f in "$EXE" "$SKIN"; do
  [ -f "$f" ] || { echo "missing $f: run 'cmake --build $BUILD_DIR --target skin_bench'" >&2; exit 1; }
done

. "$ROOT/bench/bench_wine.sh"
bench_wine_env "$BUILD_DIR"
bench_display
bench_prefix

SKIN_WIN="Z:${SKIN//\//\\}"
cd "$BUILD_DIR/bench"
"$WINE" ./skin_bench.exe "$SKIN_WIN"
"$WINE" ./skin_bench.exe --first-steps "$SKIN_WIN"
echo "the painted window: $BUILD_DIR/bench/skin_bench_window.bmp (its first paint as shown: skin_bench_first_window.bmp)"
if [ -f ./upd_skin_bench.exe ]; then
  "$WINE" ./upd_skin_bench.exe
  "$WINE" ./upd_skin_bench.exe --first-steps
  echo "the updater library's painted window: $BUILD_DIR/bench/upd_skin_bench_window.bmp (its first paint as shown: upd_skin_bench_first_window.bmp)"
fi
FIRST_SHOW_RUNS="${FIRST_SHOW_RUNS:-9}"
for _ in $(seq "$FIRST_SHOW_RUNS"); do
  "$WINE" ./skin_bench.exe --first-show "$SKIN_WIN"
  "$WINE" ./skin_bench.exe --bare-first-show "$SKIN_WIN"
  if [ -f ./upd_skin_bench.exe ]; then
    "$WINE" ./upd_skin_bench.exe --first-show
    "$WINE" ./upd_skin_bench.exe --bare-first-show
  fi
done | tee /dev/stderr | python3 "$ROOT/bench/skin/first_show_report.py"
