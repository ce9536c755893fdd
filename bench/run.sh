#!/bin/sh
# Runs benchmark executables with repetitions and prints their medians, then
# how far the boards are from their memcpy floor.
#   bench/run.sh [executable ...]    (default: the render benchmark of ./bench)
# TINDARA_BENCH_REPETITIONS sets the repetitions (default 5); further
# Google Benchmark flags can go in TINDARA_BENCH_FLAGS.
set -eu
repetitions=${TINDARA_BENCH_REPETITIONS:-5}
if [ $# -eq 0 ]; then
  set -- ./bench/tindara_render_bench
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for exe in "$@"; do
  # shellcheck disable=SC2086
  "$exe" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
         ${TINDARA_BENCH_FLAGS:-} | tee -a "$out"
done
# Median CPU times: "BM_x_median <real> <unit> <cpu> <unit> ...".
awk '
  function ns(v, u) { return u == "us" ? v * 1000 : u == "ms" ? v * 1e6 : u == "s" ? v * 1e9 : v }
  $1 ~ /_median$/ { name = $1; sub(/_median$/, "", name); t[name] = ns($4, $5) }
  END {
    floor = t["BM_FloorMemcpyBoardBytes"]
    if (floor > 0) {
      printf "\nagainst the memcpy floor (%.0f ns for 98,304 bytes, median CPU time):\n", floor
      if ("BM_BoardPlain" in t)  printf "  board plain   %8.0f ns  %5.2fx  (aim: within 1.5x: %s)\n", t["BM_BoardPlain"], t["BM_BoardPlain"] / floor, t["BM_BoardPlain"] <= 1.5 * floor ? "met" : "missed"
      if ("BM_BoardDimmed" in t) printf "  board dimmed  %8.0f ns  %5.2fx  (aim: within 3x: %s)\n", t["BM_BoardDimmed"], t["BM_BoardDimmed"] / floor, t["BM_BoardDimmed"] <= 3 * floor ? "met" : "missed"
    }
  }' "$out"
