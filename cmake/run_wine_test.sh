#!/bin/sh
# Runs one test program under Wine with its output going to a file first.
# Processes a test starts (and Wine's own helpers) inherit the output they
# were started with; left running on the runner's pipe they would keep ctest
# waiting for the end of the output long after the test itself has ended.
# LUMORA_TEST_LIMIT (seconds, set a little under ctest's own time limit):
# a test program still running then is ended here, and its output so far is
# printed with it. ctest would end it silently, and the file with it, so a
# hung test would say nothing of what it was waiting for.
# Usage: run_wine_test.sh <wine loader> <test program> [arguments...]
wine_loader="$1"; shift
log="$(mktemp)"
if [ -n "${LUMORA_TEST_LIMIT:-}" ]; then
  timeout -k 10 "$LUMORA_TEST_LIMIT" "$wine_loader" "$@" >"$log" 2>&1 </dev/null
else
  "$wine_loader" "$@" >"$log" 2>&1 </dev/null
fi
rc=$?
cat "$log"
if [ -n "${LUMORA_TEST_LIMIT:-}" ] && { [ $rc -eq 124 ] || [ $rc -eq 137 ]; }; then
  echo "run_wine_test.sh: the test program was still running after ${LUMORA_TEST_LIMIT} s and was ended; its output so far is above" >&2
  rc=1
fi
# A test program that dies inside a test (a stack overflow, say) can leave Wine
# with exit status 0: without GoogleTest's closing summary the run has failed.
if [ $rc -eq 0 ] && ! grep -q '^\[==========\] .* ran\.' "$log"; then
  echo "run_wine_test.sh: the test program ended without its summary" >&2
  rc=1
fi
rm -f "$log"
exit $rc
