#!/usr/bin/env bash
# Runs the quit benchmark under Wine and prints its figures: the time from the user's
# quit to the window and the process gone for lumora.exe (the main menu's exit command,
# also with the settings dialog open; 退出 of the main menu and of the notification
# area's menu, chosen with real input; the close button, clicked, with "quit on
# close" set), each beside the bare window program quit the same way (its own close
# button, menu and notification-area icon, with the same real input), and beside the
# bare window program closed by WM_CLOSE. The program folder
# is the benchmark's own (no updater in it, so none starts). Starts a private Xvfb
# when there is no display; on a display of your own, leave the mouse and keyboard
# alone while it runs. Not a test: nothing here passes or fails.
# Windows are unmanaged, as the tests have them (Wine's "Managed" N): without a window
# manager, Wine waits up to 2 s for one whenever a managed window is destroyed, and the
# bare window's process outlives its window by that much. QUIT_BENCH_MANAGED=Y keeps
# Wine's default, managed windows (on a display with a window manager, say).
#   bench/quit/run_quit_bench.sh [build folder, default build/out] [rounds, default 5]
# Build it first: cmake --build build/out --target quit_bench lumora_skin_main
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build/out}" && pwd)"
ROUNDS="${2:-5}"
. "$ROOT/bench/bench_figures.sh"
bench_record_figures quit "$BUILD_DIR" "${BASH_SOURCE[0]}" "$@"
. "$ROOT/bench/bench_wine.sh"
bench_program_folder "$BUILD_DIR" quit
bench_windows_managed "${QUIT_BENCH_MANAGED:-N}"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores); windows managed: ${QUIT_BENCH_MANAGED:-N}"

cd "$BUILD_DIR/bench"
"$WINE" ./quit_bench.exe "$ROUNDS" "$(bench_winpath "$WORK/prog/lumora.exe")" "$(bench_winpath "$WORK/prog/bare_window.exe")"
