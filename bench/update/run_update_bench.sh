#!/usr/bin/env bash
# Runs the update benchmark under Wine and prints its figures: a real update from
# the journey's earlier installation to the newer program's painted window, with
# the real installers, the test build of the updater (which takes its server from
# LUMORA_UPDATE_SERVER), the finisher and the main program, against the tests'
# loopback server, several rounds; each step's median beside the floor of what it
# must do. Starts a private Xvfb when there is no display. Not a test: nothing here
# passes or fails.
#   bench/update/run_update_bench.sh [build folder, default build/out] [rounds, default 5]
# Build it first: cmake --build build/out --target update_bench
# Each round installs the earlier version silently, then pauses 3 s before the
# start it times, so a round takes about 15 s.
# UPDATE_BENCH_WM=<window manager program> (openbox, twm) runs the update on a private
# Xvfb display with that window manager, as on a desktop: without one, Wine waits up to
# 2 s for an answer from the window manager whenever a window it manages is hidden (the
# notification area the quitting lumora.exe leaves, the wizard), and a program started
# meanwhile waits with it. Without a window manager the windows are unmanaged (Wine's
# "Managed" N), the tests' setting; UPDATE_BENCH_MANAGED=Y keeps Wine's default there, to
# see that wait.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build/out}" && pwd)"
ROUNDS="${2:-5}"
. "$ROOT/bench/bench_figures.sh"
bench_record_figures "update${UPDATE_BENCH_WM:+ with $UPDATE_BENCH_WM}${UPDATE_BENCH_MANAGED:+, windows managed $UPDATE_BENCH_MANAGED}" "$BUILD_DIR" "${BASH_SOURCE[0]}" "$@"
INSTALLERS="$BUILD_DIR/tests/journey_installers"
. "$ROOT/bench/bench_wine.sh"
for f in "$BUILD_DIR/bench/update_bench.exe" "$BUILD_DIR/bench/bare_window.exe" "$BUILD_DIR/bin/strcipher.exe" \
         "$INSTALLERS/earlier/LumoraSetup.exe" "$INSTALLERS/newer/LumoraSetup.exe" "$INSTALLERS/newer/VERSION"; do
  [ -f "$f" ] || { echo "missing $f: run 'cmake --build $BUILD_DIR --target update_bench'" >&2; exit 1; }
done
bench_wine_env "$BUILD_DIR"
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY
WORK="$(mktemp -d "${TMPDIR:-/tmp}/lumora-update-bench.XXXXXX")"
bench_on_exit 'rm -rf "$WORK"'
if [ -n "${UPDATE_BENCH_WM:-}" ]; then
  unset DISPLAY
  bench_display
  "$UPDATE_BENCH_WM" >/dev/null 2>&1 &
  WM_PID=$!
  bench_on_exit 'kill "$WM_PID" 2>/dev/null'
else
  bench_display
fi
bench_prefix
MANAGED="${UPDATE_BENCH_MANAGED:-$([ -n "${UPDATE_BENCH_WM:-}" ] && echo Y || echo N)}"
bench_windows_managed "$MANAGED"

# The server, its log lines timed, serving the newer installer as the update's
# package with a signed manifest, as an update by hand is served (docs/developer-guide.md).
SERVE="$WORK/serve"
VERSION=$(tr -d '\r\n' < "$INSTALLERS/newer/VERSION")
LUMORA_UPDATE_SERVER_SCRIPT="$ROOT/bench/update/timed_server.py" WINE="$WINE" \
  sh "$ROOT/tests/updater/journey/serve_update.sh" "$SERVE" "$INSTALLERS/newer/LumoraSetup.exe" "$VERSION" \
  > "$WORK/serve.log" 2>&1 &
SERVER=$!
bench_on_exit 'kill "$SERVER" 2>/dev/null'
for _ in $(seq 600); do
  [ -s "$SERVE/newupdate.ini" ] || ! kill -0 "$SERVER" 2>/dev/null && break
  sleep 0.1
done
[ -s "$SERVE/newupdate.ini" ] || { echo "the update was not served:" >&2; cat "$WORK/serve.log" >&2; exit 1; }
PORT=$(cat "$SERVE/port")
SETUP_URL="http://127.0.0.1:$PORT/lumo/2014/LumoraSetup.exe"

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores); window manager: ${UPDATE_BENCH_WM:-none}; windows managed: $MANAGED"
echo "package: $(stat -c %s "$SERVE/LumoraSetup.exe") bytes; Lumora $VERSION from 127.0.0.1:$PORT; $ROUNDS rounds"
cd "$BUILD_DIR/bench"
status=0
LUMORA_UPDATE_SERVER="127.0.0.1:$PORT" "$WINE" ./update_bench.exe "$ROUNDS" "$(bench_winpath "$INSTALLERS")" \
  "$(bench_winpath "$SERVE")\\" "$SETUP_URL" "$(bench_winpath "$BUILD_DIR/bench/bare_window.exe")" || status=$?
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
