#!/usr/bin/env bash
# Every game a replay, on the desktop in a real X window (Xvfb) in real time:
#  1. a whole game played by the autoplayer at the window's stylus is kept as
#     last.tindara-replay and best.tindara-replay in the data folder, and the
#     headless runner plays it to the same digest in every frame (game state,
#     pictures, sound calls), the deal's busy waits on the real clock and all;
#     --verify agrees with its header;
#  2. --watch plays it in the window: every frame shown is the headless
#     runner's, Space pauses it (no frame while paused, the title says so),
#     F runs it at 4x, and at its end the window is the game's own again;
#  3. a replay that is cut short is refused with the reason and exit 2.
#
#   replay_session.sh TINDARA_DIGEST TINDARA TINDARA_HEADLESS [KEEP_DIR]
#
# Exits 77 (skipped) when Xvfb or xdotool is missing. KEEP_DIR gets the
# replay, the digests and the logs.
set -euo pipefail

digest_binary=$1
binary=$2
headless=$3
keep=${4:-}

for tool in Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian: xvfb xdotool)"
        exit 77
    fi
done

. "$(dirname "$0")/x_session.sh"

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$keep" ] && [ -n "$work" ]; then
        mkdir -p "$keep" && cp -r "$work"/. "$keep"/ 2> /dev/null || true
    fi
    exit 1
}

x_session_start replays || fail "no X display"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# --- 1. a game played in real time, kept and played again headless -----------------
# The autoplayer plays for 20 seconds, then lets the clock end the game (in
# 80 seconds at most).
started=$(date +%s)
timeout 600 "$digest_binary" --autoplay 3 --play-frames 1200 --games 1 --scale 1 --data-dir "$work/data" \
    --digest "$work/desktop.digest" > "$work/record.log" 2>&1 ||
    fail "the recorded game ended with exit $?: $(cat "$work/record.log")"
echo "the game took $(($(date +%s) - started)) s of real time"
replay=$work/data/last.tindara-replay
[ -f "$replay" ] || fail "no last.tindara-replay in the data folder: $(ls "$work/data")"
cmp -s "$replay" "$work/data/best.tindara-replay" || fail "the first game kept is not also the best"
[ ! -e "$work/data/last.tindara-replay.tmp" ] || fail "the safe save left its temporary file"

verdict=$("$headless" --verify "$replay") || fail "--verify does not agree: $verdict"
echo "$verdict"
"$headless" --replay "$replay" --digest "$work/headless.digest" > /dev/null ||
    fail "the headless runner could not play the replay"
frames=$(wc -l < "$work/headless.digest")
[ "$frames" -gt 3000 ] || fail "only $frames frames in the replay"
head -n "$frames" "$work/desktop.digest" > "$work/desktop.cut"
if ! cmp -s "$work/desktop.cut" "$work/headless.digest"; then
    first=$(diff "$work/desktop.cut" "$work/headless.digest" | head -n 3 | tr '\n' ' ' || true)
    fail "the headless runner's frames differ from the desktop's: $first"
fi
echo "all $frames frames of the desktop's game are the headless runner's"

# --- 2. watched in the window ------------------------------------------------------------
"$digest_binary" --watch "$replay" --quit-after-watch --scale 1 --data-dir "$work/watching" \
    --digest "$work/watch.digest" > "$work/watch.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Tindara - watching' 2> /dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled 'Tindara - watching ...': $(cat "$work/watch.log")"
lines() { wc -l < "$work/watch.digest"; }
sleep 2
xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"
xdotool key space
sleep 0.5
paused_at=$(lines)
sleep 1.5
[ "$(lines)" -eq "$paused_at" ] || fail "frames went on while paused ($paused_at, then $(lines))"
xdotool getwindowname "$window" | grep -q 'paused' || fail "the title does not say paused: $(xdotool getwindowname "$window")"
xdotool key space
sleep 1
before=$(lines)
sleep 2
normal=$(($(lines) - before))
xdotool key f
sleep 0.5
xdotool getwindowname "$window" | grep -q '(4x)' || fail "the title does not say 4x: $(xdotool getwindowname "$window")"
before=$(lines)
sleep 2
fast=$(($(lines) - before))
echo "frames in 2 s: $normal at 1x, $fast at 4x"
[ "$normal" -ge 90 ] && [ "$normal" -le 140 ] || fail "$normal frames in 2 s at 1x (62 a second expected)"
[ "$fast" -ge $((normal * 5 / 2)) ] || fail "only $fast frames in 2 s at 4x, $normal at 1x"
for _ in $(seq 900); do
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.2
done
kill -0 "$app_pid" 2> /dev/null && fail "the replay did not end: $(lines) of $frames frames shown"
rc=0
wait "$app_pid" || rc=$?
app_pid=
[ "$rc" -eq 0 ] || fail "watching ended with exit $rc: $(cat "$work/watch.log")"
cmp -s "$work/watch.digest" "$work/headless.digest" ||
    fail "the frames watched differ from the headless runner's: $(diff "$work/watch.digest" "$work/headless.digest" | head -n 3 | tr '\n' ' ' || true)"
[ ! -e "$work/watching/tindara.dat" ] || [ "$(od -An -t u4 -N4 "$work/watching/tindara.dat" | tr -d ' ')" = 100 ] ||
    fail "watching saved the replay's best score as the player's"
echo "all $frames frames watched are the headless runner's"

# --- 3. a broken replay ------------------------------------------------------------------
head -c 500 "$replay" > "$work/cut.tindara-replay"
rc=0
"$binary" --watch "$work/cut.tindara-replay" --data-dir "$work/broken" > "$work/broken.log" 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "a cut replay gave exit $rc: $(cat "$work/broken.log")"
grep -q "is not a replay Tindara can play: it is damaged" "$work/broken.log" ||
    fail "a cut replay was not refused in plain words: $(cat "$work/broken.log")"

if [ -n "$keep" ]; then
    mkdir -p "$keep" && cp -r "$work"/. "$keep"/
fi
echo "desktop replays: recorded, played headless, watched, refused when broken"
