# Sourced by each benchmark script before it starts anything: the script runs
# again through tools/bench_figures.py, which passes its output through as it
# comes and, once the run has ended well, keeps its figures on the page
# docs/benchmark-figures.md (the two latest runs of each benchmark, per build).
#   bench_record_figures NAME BUILD_DIR SCRIPT [ARGUMENTS...]
bench_record_figures() {
  [ -n "${BENCH_FIGURES_RECORDING:-}" ] && return 0
  local name="$1" build_dir="$2"
  shift 2
  exec python3 "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tools/bench_figures.py" \
    run "$name" "$build_dir" -- bash "$@"
}
