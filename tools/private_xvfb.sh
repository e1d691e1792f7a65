# Sourced by ./dev, the benchmarks and the long fuzz run:
#   private_xvfb [XVFB OPTIONS...]
# starts an Xvfb of the caller's own, exports DISPLAY and sets
# PRIVATE_XVFB_PID. Xvfb takes a free display itself and writes its number once
# it listens (-displayfd): a number looked up first could be taken by a run
# started at the same moment, whose Xvfb then failed while both ran their
# windows, tray icons and input on one display.
private_xvfb() {
  local number_file n
  number_file="$(mktemp)"
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp "$@" >"$number_file" 2>/dev/null &
  PRIVATE_XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  n="$(tr -dc '0-9' <"$number_file")"
  rm -f "$number_file"
  [ -n "$n" ] || { echo "Xvfb did not start within 10 s" >&2; return 1; }
  export DISPLAY=":$n"
}
