#!/bin/sh
# Prints the cost of one frame of each kind: time per frame and its ratio to
# the memory floor (medians of tindara_frame_bench's repetitions, one run), and
# instructions per frame counted by callgrind, with the goals checked: every
# kind at most 4x the floor, and at most 1,000,000 instructions.
#   bench/frame_instructions.sh [build folder]      (default: ./build)
# Environment: FRAMES (frames counted per kind, default 200), REPETITIONS
# (benchmark repetitions, default 5), PROFILES (a folder: keep each kind's
# callgrind profile there as callgrind.<kind> for callgrind_annotate).
set -eu
build=${1:-build}
bench="$build/bench/tindara_frame_bench"
run="$build/bench/tindara_frame_run"
frames=${FRAMES:-200}
repetitions=${REPETITIONS:-5}
for exe in "$bench" "$run"; do
  if [ ! -x "$exe" ]; then
    echo "missing $exe: build the 'bench' target of $build first" >&2
    exit 1
  fi
done
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Times: "BM_Frame/rest_median  9960 ns  9954 ns  5 x_floor=2.10".
"$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  >"$work/times" 2>"$work/context"
awk '
  function ns(v, u) { return u == "us" ? v * 1000 : u == "ms" ? v * 1e6 : u == "s" ? v * 1e9 : v }
  $1 ~ /_median$/ {
    name = $1; sub(/_median$/, "", name); sub(/^BM_Frame\//, "", name)
    if (name == "BM_FrameFloor") name = "floor"
    ratio = ""
    for (i = 2; i <= NF; ++i) if ($i ~ /^x_floor=/) { ratio = $i; sub(/^x_floor=/, "", ratio) }
    printf "%s %.0f %s\n", name, ns($2, $3), ratio
  }' "$work/times" >"$work/table"

# Instructions: collection only inside RunFrames, so start-up is not counted.
# glibc clears and copies large blocks with "rep stosb" / "rep movsb", which
# callgrind counts once per byte: the 153,600-byte clear alone would count as
# 153,600 instructions. The tunables make glibc use its vector loops instead,
# so the count says what the frame's code costs on a machine without such
# string instructions (RAW=1 counts with glibc's own choice).
if [ -z "${RAW:-}" ]; then
  huge=0x7fffffffffffffff
  GLIBC_TUNABLES="glibc.cpu.x86_rep_stosb_threshold=$huge:glibc.cpu.x86_rep_movsb_threshold=$huge"
  export GLIBC_TUNABLES
fi
count() {
  out=/dev/null
  if [ -n "${PROFILES:-}" ]; then
    mkdir -p "$PROFILES"
    out="$PROFILES/callgrind.$1"
  fi
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='RunFrames*' \
    --callgrind-out-file="$out" "$run" "$1" "$frames" 2>&1 >/dev/null | tee "$work/counted" |
    awk -v n="$frames" '/Collected :/ { printf "%.0f\n", $NF / n }'
}

# The version of the mask loops the timed run used (render/mask_rows.h).
sed -n 's/^mask rows: */mask rows timed: /p' "$work/context"
printf '%-12s %12s %9s %14s   %s\n' kind "ns/frame" "x floor" "instr/frame" "goals"
while read -r name time ratio; do
  instructions=$(count "$name")
  goals=""
  if [ "$name" != floor ]; then
    if [ "$instructions" -le 1000000 ]; then goals="instr ok"; else goals="instr OVER 1,000,000"; fi
  fi
  if [ "$name" != floor ]; then
    goals="$goals, $(awk -v r="$ratio" 'BEGIN { print (r <= 4.0 ? "time ok" : "time OVER 4x floor") }')"
  fi
  printf '%-12s %12s %9s %14s   %s\n' "$name" "$time" "$ratio" "$instructions" "$goals"
done <"$work/table"
# valgrind offers the program a processor of its own (no AVX-512), so the
# counts may come from another version of the mask loops than the times.
sed -n 's/^mask rows: */mask rows counted: /p' "$work/counted"
