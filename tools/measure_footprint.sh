#!/usr/bin/env bash
# Measures what the desktop program costs to run, for each way its picture
# can reach the window, in a virtual X display (Xvfb) at scale 2:
#
#   - the time from start to a mapped window (median of STARTS starts);
#   - on the title screen and during play: resident memory (VmRSS), its
#     proportional share (Pss, libraries shared with other programs counted
#     in part), threads, and the share of one core (user + system time of all
#     threads, /proc/PID/stat) over SECONDS of wall time. Play is a swap
#     dragged every ~0.7 s all through the measurement, so that something
#     slides, flashes or falls most of the time; the X server's own share
#     (Xvfb) is given beside it.
#
#   tools/measure_footprint.sh [TINDARA_BINARY] [SECONDS]
#
# Environment: PATHS (default "surface software gpu": each run with
# TINDARA_PRESENT set to it, and "auto" for the program's own choice),
# BEFORE=BINARY also measures an older build as it chooses by itself, STARTS
# (default 5). The program runs with a fresh data folder and SDL's silent
# "dummy" audio driver. Prints one markdown table row per way; exits 1 when a
# goal is missed (under 40 MB resident and 2 % of one core in play, mapped
# under 150 ms) by the program's own choice, 2 when it cannot be started.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/shell/desktop/tindara}
seconds=${2:-20}
paths=${PATHS:-surface software gpu auto}
starts=${STARTS:-5}
scale=2

for tool in Xvfb xdotool xev; do
    command -v "$tool" > /dev/null 2>&1 || { echo "$tool is needed (Debian: xvfb xdotool x11-utils)" >&2; exit 2; }
done
[ -x "$binary" ] || { echo "no program at $binary: build the 'tindara' target first" >&2; exit 2; }

. "$root/tests/desktop/x_session.sh"
x_session_start footprint || exit 2

hz=$(getconf CLK_TCK)
now_ns() { date +%s%N; }

# utime + stime of a process, in clock ticks; the command name (field 2) may
# hold spaces, so count from the closing bracket.
cpu_ticks() {  # pid
    local stat
    stat=$(< "/proc/$1/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

# "rss_kB pss_kB threads" of the program now.
memory() {
    local rss threads pss
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status")
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$app_pid/status")
    pss=$(awk '/^Pss:/ { print $2 }' "/proc/$app_pid/smaps_rollup")
    echo "$rss $pss $threads"
}

# Thread names, numbered pools shown once: "SDLAudioP2, llvmpipe-* x15, ...".
thread_names() {
    local task
    for task in /proc/"$app_pid"/task/*; do
        cat "$task/comm" 2> /dev/null || true
    done | sed -E 's/-[0-9]+$/-*/' | sort | uniq -c | awk '{ printf "%s%s%s", (NR > 1 ? ", " : ""), $2, ($1 > 1 ? " x" $1 : "") }'
}

# Microseconds of the wall clock, without starting a process.
now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }

# Writes the time of the first window mapped on the display to $work/mapped:
# one X client, connected before the program starts (each new X client here
# takes tens of milliseconds to connect, too slow to poll with).
watch_maps() {
    rm -f "$work/mapped" "$work/events"
    mkfifo "$work/events"
    xev -root -event substructure > "$work/events" 2> /dev/null &
    xev_pid=$!
    while IFS= read -r line; do
        case $line in
            MapNotify*)
                now_us > "$work/mapped.tmp"
                mv "$work/mapped.tmp" "$work/mapped"
                ;;
        esac
    done < "$work/events" &
    reader_pid=$!
    sleep 0.5
}

start_program() {  # label binary request; sets app_pid, window and map_ms
    local request=$3 start
    rm -rf "$work/data"
    mkdir -p "$work/data"
    watch_maps
    start=$(now_us)
    if [ "$request" = "default" ]; then
        env -u TINDARA_PRESENT "$2" --scale $scale --data-dir "$work/data" > "$work/app.log" 2>&1 &
    else
        TINDARA_PRESENT=$request "$2" --scale $scale --data-dir "$work/data" > "$work/app.log" 2>&1 &
    fi
    app_pid=$!
    for _ in $(seq 2000); do
        [ -s "$work/mapped" ] && break
        kill -0 "$app_pid" 2> /dev/null || { echo "tindara ended: $(cat "$work/app.log")" >&2; exit 2; }
        sleep 0.005
    done
    [ -s "$work/mapped" ] || { echo "no window mapped: $(cat "$work/app.log")" >&2; exit 2; }
    map_ms=$((($(< "$work/mapped") - start) / 1000))
    kill "$xev_pid" 2> /dev/null || true
    wait "$xev_pid" "$reader_pid" 2> /dev/null || true
    x_session_wait_window 100
    [ -n "$window" ] || { echo "no window titled Tindara: $(cat "$work/app.log")" >&2; exit 2; }
}

stop_program() {
    kill "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
    app_pid=
}

# Shares of one core of the program and of Xvfb over `seconds`, as
# "12.34 5.67"; runs `driver` in the background meanwhile when given.
cpu_share() {  # driver
    local first xfirst start ticks xticks ns driver_pid=
    first=$(cpu_ticks "$app_pid")
    xfirst=$(cpu_ticks "$xvfb_pid")
    start=$(now_ns)
    if [ -n "${1:-}" ]; then
        "$1" &
        driver_pid=$!
    fi
    sleep "$seconds"
    ticks=$(($(cpu_ticks "$app_pid") - first))
    xticks=$(($(cpu_ticks "$xvfb_pid") - xfirst))
    ns=$(($(now_ns) - start))
    if [ -n "$driver_pid" ]; then
        kill "$driver_pid" 2> /dev/null || true
        wait "$driver_pid" 2> /dev/null || true
    fi
    kill -0 "$app_pid" 2> /dev/null || { echo "tindara ended: $(cat "$work/app.log")" >&2; exit 2; }
    awk -v t="$ticks" -v x="$xticks" -v hz="$hz" -v ns="$ns" \
        'BEGIN { s = ns / 1e9; printf "%.2f %.2f", 100 * t / hz / s, 100 * x / hz / s }'
}

at() { echo $(($1 * scale + 1)) $(($2 * scale + 1)); }

# Drags a card onto its right-hand neighbour, on and on (seeded, so every
# way sees the same moves; the deal itself follows the start tick).
swap_driver() {
    local col row x0 y0 x1 y1
    RANDOM=7
    while :; do
        col=$((RANDOM % 7))
        row=$((RANDOM % 8))
        x0=$((4 + 24 * col + 12))
        y0=$((4 + 32 * row + 16))
        x1=$((x0 + 24))
        # shellcheck disable=SC2046
        xdotool mousemove --window "$window" $(at $x0 $y0) mousedown 1
        sleep 0.05
        # shellcheck disable=SC2046
        xdotool mousemove --window "$window" $(at $x1 $y0) mouseup 1
        sleep 0.6
    done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

kb_mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "| way | mapped after (ms, median of $starts) | title: RSS / PSS (MB), threads, % of a core | play: RSS / PSS (MB), threads, % of a core | Xvfb in play (% of a core) |"
echo "|---|---|---|---|---|"

failed=0
measure() {  # label binary request
    local maps=() i
    for ((i = 0; i < starts; i++)); do
        start_program "$1" "$2" "$3"
        maps+=("$map_ms")
        stop_program
    done
    local map
    map=$(printf '%s\n' "${maps[@]}" | median)

    start_program "$1" "$2" "$3"
    # Start-up work (the first frames, the sound conversion) passes first.
    sleep 2
    local title_cpu title_mem play_cpu play_mem play_x names
    read -r title_cpu _ <<< "$(cpu_share)"
    title_mem=$(memory)
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(at 19 281) click 1
    sleep 1
    read -r play_cpu play_x <<< "$(cpu_share swap_driver)"
    play_mem=$(memory)
    names=$(thread_names)
    stop_program

    read -r trss tpss tthreads <<< "$title_mem"
    read -r prss ppss pthreads <<< "$play_mem"
    echo "| $1 | $map ($(IFS=,; echo "${maps[*]}")) | $(kb_mb "$trss") / $(kb_mb "$tpss"), $tthreads, $title_cpu | $(kb_mb "$prss") / $(kb_mb "$ppss"), $pthreads, $play_cpu | $play_x |"
    echo "threads of $1: $names" >> "$work/threads.txt"
    if [ "$3" = "default" ]; then
        awk -v r="$prss" -v c="$play_cpu" -v m="$map" 'BEGIN { exit !(r < 40 * 1024 && c < 2 && m < 150) }' || failed=1
    fi
}

if [ -n "${BEFORE:-}" ]; then
    measure "before (its own choice)" "$BEFORE" default
fi
for path in $paths; do
    if [ "$path" = "auto" ]; then
        measure "after, by default" "$binary" default
    else
        measure "after, TINDARA_PRESENT=$path" "$binary" "$path"
    fi
done
echo
cat "$work/threads.txt"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $seconds s a phase"
exit $failed
