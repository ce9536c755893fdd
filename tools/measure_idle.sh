#!/usr/bin/env bash
# Measures the desktop program idling on its title screen in a virtual X
# display (Xvfb): how long from start until its window is mapped, and the
# share of one core it uses (user + system time of all its threads, from
# /proc/PID/stat) over a stretch of wall time.
#
#   tools/measure_idle.sh [TINDARA_BINARY] [SECONDS] [-- extra options for tindara]
#
# Defaults: build/shell/desktop/tindara, 30 seconds. The program runs with a
# fresh data folder and SDL's silent "dummy" audio driver (there is no sound
# card here), which still mixes in real time like a real device would.
# Prints one line per 5 seconds and a summary; exits 1 when the share is 3 %
# or more (the goal), 2 when the program cannot be started.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/shell/desktop/tindara}
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = "--" ] && shift
extra=("$@")
goal_percent=3

for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null 2>&1 || { echo "$tool is needed (Debian: xvfb xdotool)" >&2; exit 2; }
done
[ -x "$binary" ] || { echo "no program at $binary: build the 'tindara' target first" >&2; exit 2; }

. "$root/tests/desktop/x_session.sh"
x_session_start idle || exit 2

ticks_per_second=$(getconf CLK_TCK)

# utime + stime (fields 14 and 15) of the whole process, in clock ticks. The
# command name (field 2) may hold spaces, so count from the closing bracket.
cpu_ticks() {
    local stat
    stat=$(< "/proc/$app_pid/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

# One line per thread: "tid name ticks".
thread_ticks() {
    local task stat name
    for task in /proc/"$app_pid"/task/*; do
        stat=$(< "$task/stat") 2> /dev/null || continue
        name=$(< "$task/comm")
        stat=${stat##*) }
        # shellcheck disable=SC2086
        set -- $stat
        echo "${task##*/} ${name// /_} $((${12} + ${13}))"
    done
}

now_ns() { date +%s%N; }

start_ns=$(now_ns)
"$binary" --data-dir "$work/data" ${extra[@]+"${extra[@]}"} > "$work/app.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 2000); do
    window=$(xdotool search --onlyvisible --name '^Tindara$' 2> /dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2> /dev/null || { echo "tindara ended: $(cat "$work/app.log")" >&2; exit 2; }
    sleep 0.005
done
[ -n "$window" ] || { echo "no window titled Tindara: $(cat "$work/app.log")" >&2; exit 2; }
mapped_ns=$(now_ns)
map_ms=$(((mapped_ns - start_ns) / 1000000))
echo "window mapped after $map_ms ms (start to a visible window named Tindara, polled every 5 ms)"

# Let start-up work (the first frames, the sound conversion) pass, so the
# measurement sees only the idle title screen.
sleep 2
first_ticks=$(cpu_ticks)
thread_ticks > "$work/threads.start"
first_ns=$(now_ns)
last_ticks=$first_ticks
for ((s = 5; s <= seconds; s += 5)); do
    sleep 5
    kill -0 "$app_pid" 2> /dev/null || { echo "tindara ended while idling: $(cat "$work/app.log")" >&2; exit 2; }
    ticks=$(cpu_ticks)
    awk -v s="$s" -v d=$((ticks - last_ticks)) -v hz="$ticks_per_second" \
        'BEGIN { printf "  %3d s: %5.2f %% of one core over the last 5 s\n", s, 100 * d / hz / 5 }'
    last_ticks=$ticks
done
end_ns=$(now_ns)
thread_ticks > "$work/threads.end"
# Where the time went, by thread name (numbered threads of one pool summed).
# Each thread's time is counted in whole clock ticks, so threads that each ran
# less than a tick show only in the remainder against the process total.
awk -v hz="$ticks_per_second" -v ns=$((end_ns - first_ns)) -v pid="$app_pid" \
    -v total=$((last_ticks - first_ticks)) '
    NR == FNR { start[$1] = $3; next }
    ($1 in start) {
        name = $1 == pid ? "main thread" : $2
        sub(/-[0-9]+$/, "-*", name)
        used[name] += $3 - start[$1]
        count[name]++
    }
    END {
        seconds = ns / 1e9
        for (name in used) {
            if (used[name] > 0) {
                printf "    %5.2f %%  %s (%d thread%s)\n", 100 * used[name] / hz / seconds, name,
                       count[name], (count[name] > 1 ? "s" : "")
            }
            listed += used[name]
        }
        if (total > listed) {
            printf "    %5.2f %%  (the other threads, each under one tick)\n",
                   100 * (total - listed) / hz / seconds
        }
    }' "$work/threads.start" "$work/threads.end" | sort -n -r
awk -v d=$((last_ticks - first_ticks)) -v hz="$ticks_per_second" -v ns=$((end_ns - first_ns)) \
    -v goal="$goal_percent" -v map="$map_ms" '
    BEGIN {
        share = 100 * (d / hz) / (ns / 1e9)
        printf "idle on the title: %.2f %% of one core over %.1f s (%d ticks of 1/%d s); goal under %d %%\n",
               share, ns / 1e9, d, hz, goal
        exit share < goal ? 0 : 1
    }'
