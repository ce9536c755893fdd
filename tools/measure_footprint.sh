#!/usr/bin/env bash
# Measures what the desktop program costs to run, for each way its picture
# can reach the window, in a virtual X display (Xvfb) at scale 2:
#
#   - the time from start to a mapped window (median of STARTS starts);
#   - on the title screen and during play: resident memory (VmRSS), its
#     proportional share (Pss, libraries shared with other programs counted
#     in part), threads, the share of one core (the time on a CPU of all
#     threads, /proc/PID/task/*/schedstat, to the nanosecond) over SECONDS of
#     wall time, and the wake-ups a second of the main thread and of the
#     sound thread (their voluntary context switches, from
#     /proc/PID/task/*/status: each is a sleep the thread went into and woke
#     from). Play is a swap dragged every ~0.7 s all through the measurement,
#     so that something slides, flashes or falls most of the time; the X
#     server's own share (Xvfb) is given beside it.
#
#   tools/measure_footprint.sh [TINDARA_BINARY] [SECONDS]
#
# Environment: PATHS (default "surface software gpu": each run with
# TINDARA_PRESENT set to it, and "auto" for the program's own choice),
# BEFORE=BINARY also measures an older build as it chooses by itself, STARTS
# (default 5). The program runs with a fresh data folder and SDL's silent
# "dummy" audio driver. Prints one markdown table row per way, then the floor
# measured the same way (with a C compiler: a minimal program waking 62.5
# times a second, the same clearing and comparing a screen each time, and one
# waking at the sound thread's rate); exits 1 when a goal is missed (under
# 40 MB resident, 0.3 % of one core in play and on the title, mapped under
# 150 ms) by the program's own choice, 2 when it cannot be started.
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

now_ns() { date +%s%N; }

# Nanoseconds on a CPU of all threads of a process, as the scheduler counts
# them (the first field of each thread's schedstat). utime + stime of
# /proc/PID/stat come in 10 ms ticks, too coarse for a share of a few tenths
# of a per cent.
cpu_ns() {  # pid
    local total=0 task ns _
    for task in /proc/"$1"/task/*; do
        read -r ns _ < "$task/schedstat" 2> /dev/null || continue
        total=$((total + ns))
    done
    echo "$total"
}

# One line per thread of the program: "tid name voluntary_switches cpu_ns".
thread_counts() {
    local task name switches ns _
    for task in /proc/"$app_pid"/task/*; do
        name=$(cat "$task/comm" 2> /dev/null) || continue
        switches=$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$task/status" 2> /dev/null) || continue
        read -r ns _ < "$task/schedstat" 2> /dev/null || continue
        echo "${task##*/} ${name// /_} $switches $ns"
    done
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

# Over `seconds`: the shares of one core of the program and of Xvfb, the
# wake-ups a second of the main thread and of the sound thread (SDL's
# "SDLAudioP*"; "-" when there is none), and the main and sound threads'
# shares, as "0.12 0.34 62.5 21.6 0.08 0.02". Runs `driver` in the background
# meanwhile when given.
cpu_share() {  # driver
    local first xfirst start used xused ns driver_pid=
    thread_counts > "$work/threads.before"
    first=$(cpu_ns "$app_pid")
    xfirst=$(cpu_ns "$xvfb_pid")
    start=$(now_ns)
    if [ -n "${1:-}" ]; then
        "$1" &
        driver_pid=$!
    fi
    sleep "$seconds"
    used=$(($(cpu_ns "$app_pid") - first))
    xused=$(($(cpu_ns "$xvfb_pid") - xfirst))
    thread_counts > "$work/threads.after"
    ns=$(($(now_ns) - start))
    if [ -n "$driver_pid" ]; then
        kill "$driver_pid" 2> /dev/null || true
        wait "$driver_pid" 2> /dev/null || true
    fi
    kill -0 "$app_pid" 2> /dev/null || { echo "tindara ended: $(cat "$work/app.log")" >&2; exit 2; }
    awk -v t="$used" -v x="$xused" -v ns="$ns" -v main="$app_pid" '
        FNR == NR { switches[$1] = $3; cpu[$1] = $4; next }
        ($1 in switches) {
            if ($1 == main) { mw = $3 - switches[$1]; mc = $4 - cpu[$1] }
            else if ($2 ~ /^SDLAudio/) { aw += $3 - switches[$1]; ac += $4 - cpu[$1]; audio = 1 }
        }
        END {
            s = ns / 1e9
            printf "%.2f %.2f %.1f %s %.2f %s", 100 * t / ns, 100 * x / ns, mw / s,
                   audio ? sprintf("%.1f", aw / s) : "-", 100 * mc / ns,
                   audio ? sprintf("%.2f", 100 * ac / ns) : "-"
        }' "$work/threads.before" "$work/threads.after"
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

echo "| way | mapped after (ms, median of $starts) | title: RSS / PSS (MB), threads, % of a core | title: wake-ups/s main / sound, % of a core main / sound | play: RSS / PSS (MB), threads, % of a core | play: wake-ups/s main / sound, % of a core main / sound | Xvfb in play (% of a core) |"
echo "|---|---|---|---|---|---|---|"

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
    local title_wm title_wa title_cm title_ca play_wm play_wa play_cm play_ca
    read -r title_cpu _ title_wm title_wa title_cm title_ca <<< "$(cpu_share)"
    title_mem=$(memory)
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(at 19 281) click 1
    sleep 1
    read -r play_cpu play_x play_wm play_wa play_cm play_ca <<< "$(cpu_share swap_driver)"
    play_mem=$(memory)
    names=$(thread_names)
    stop_program

    read -r trss tpss tthreads <<< "$title_mem"
    read -r prss ppss pthreads <<< "$play_mem"
    echo "| $1 | $map ($(IFS=,; echo "${maps[*]}")) | $(kb_mb "$trss") / $(kb_mb "$tpss"), $tthreads, $title_cpu | $title_wm / $title_wa, $title_cm / $title_ca | $(kb_mb "$prss") / $(kb_mb "$ppss"), $pthreads, $play_cpu | $play_wm / $play_wa, $play_cm / $play_ca | $play_x |"
    echo "threads of $1: $names" >> "$work/threads.txt"
    if [ "$3" = "default" ]; then
        awk -v r="$prss" -v c="$play_cpu" -v t="$title_cpu" -v m="$map" \
            'BEGIN { exit !(r < 40 * 1024 && c < 0.3 && t < 0.3 && m < 150) }' || failed=1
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

# The floor, measured the same way: a minimal program that only wakes at the
# frame timer's rate (one poll with a timeout to the next 16 ms tick), the
# same clearing a 240 x 320 picture and comparing it with a copy each time
# (the least a frame of the game does), and one waking as often as the sound
# thread (a 2,048-frame block at 44,100 Hz). Needs a C compiler (cc).
floor_share() {  # frame period_us
    "$work/floor" "$1" "$2" &
    app_pid=$!
    sleep 1
    local first start switches used ns
    read -r first _ < "/proc/$app_pid/schedstat"
    switches=$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$app_pid/status")
    start=$(now_ns)
    sleep "$seconds"
    read -r used _ < "/proc/$app_pid/schedstat"
    used=$((used - first))
    switches=$(($(awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$app_pid/status") - switches))
    ns=$(($(now_ns) - start))
    stop_program
    awk -v t="$used" -v w="$switches" -v ns="$ns" \
        'BEGIN { printf "%.2f %% of a core, %.1f wake-ups/s, %.1f us a wake-up", 100 * t / ns, w * 1e9 / ns, t / 1000 / w }'
}
if command -v cc > /dev/null 2>&1; then
    cat > "$work/floor.c" << 'EOF'
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
static long long now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}
static unsigned short picture[240 * 320], shown[240 * 320];
int main(int argc, char **argv) {
    const int frame = argc > 2 && atoi(argv[1]) != 0;
    const long long period = argc > 2 ? atoll(argv[2]) : 16000;
    volatile int differ = 0;
    memset(shown, 0, sizeof shown);
    for (long long due = now_us() + period;; due += period) {
        long long now;
        while ((now = now_us()) < due) {
            poll(NULL, 0, (int)((due - now + 999) / 1000));
        }
        if (frame) {
            memset(picture, 0, sizeof picture);
            differ += memcmp(picture, shown, sizeof picture) != 0;
        }
    }
}
EOF
    if cc -O2 -o "$work/floor" "$work/floor.c" 2> /dev/null; then
        echo
        echo "floor, an empty loop at 62.5 Hz: $(floor_share 0 16000)"
        echo "floor, a clear of the screen and a compare of it at 62.5 Hz: $(floor_share 1 16000)"
        echo "floor, an empty loop at 21.5 Hz (the sound thread's rate): $(floor_share 0 46440)"
    fi
fi
echo
cat "$work/threads.txt"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $seconds s a phase"
exit $failed
