#!/usr/bin/env bash
# The desktop program where the session is against it, one case a run:
#   hangup           SIGHUP (the session ending) closes it as SIGTERM does:
#                    exit 0, the best score saved, the socket gone
#   large_scale      a --scale too large for the display is cut down to fit,
#                    with a word on stderr
#   large_fullscreen --fullscreen with such a scale fits the display too
#   small_display    on an 800 x 600 screen --scale 2 fits (588 rows) and is
#                    kept, without a word
#   no_display       no DISPLAY: "tindara: no display", exit non-zero, no lock
#   stopped_first_copy
#                    with the first copy stopped, each later start says that
#                    it does not answer within a few seconds, and runs
#   file_size_limit  under ulimit -f 0 the save at exit fails, and says so,
#                    but the program ends by itself: no socket, no .tmp left
#   fullscreen_without_wm
#                    F11 with no window manager to make the window full
#                    screen: the picture is laid out for the window as it
#                    really is (the bar where it was before), also after a
#                    storm of F11 (TINDARA_PRESENT picks the way to present)
#   few_descriptors  ulimit -n 4: it says that it ran out of file descriptors,
#                    not that there is no display, and exits 1
#   no_session_bus   no D-Bus session bus in the environment: the program
#                    never starts one (dbus-launch) and plays
#   close_after_burst
#                    stopped, then 600 key presses and SIGTERM: once it goes
#                    on it closes, with the best score saved
#
#   hostile_session.sh TINDARA_BINARY CASE [no-runtime-dir]
#
# With no-runtime-dir the program runs without XDG_RUNTIME_DIR, so its lock
# and socket are in the shared /tmp/tindara-UID: such runs must not overlap,
# within one CTest run (its RESOURCE_LOCK) nor between two test runs of the
# machine (a lock file beside that folder).
#
# Exits 77 (skipped) when Xvfb or xdotool is missing. TINDARA_TEST_EMULATOR
# (items joined by |) runs a cross build's program through its emulator.
set -euo pipefail

binary=$1
case=$2
runtime=${3:-private}
# A cross build's program runs through its emulator (items joined by |).
IFS='|' read -r -a program <<< "${TINDARA_TEST_EMULATOR:-}"
program+=("$binary")

for tool in Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian: xvfb xdotool)"
        exit 77
    fi
done

. "$(dirname "$0")/x_session.sh"

fail() {
    echo "FAIL ($case): $*" >&2
    [ -f "$work/app.log" ] && echo "program said: $(cat "$work/app.log")" >&2
    exit 1
}

if [ "$runtime" = no-runtime-dir ]; then
    exec 9> "/tmp/tindara-$(id -u).tests-lock"
    flock -w 100 9 || fail "another test run kept /tmp/tindara-$(id -u) for 100 s"
fi

screen=1024x768x24
[ "$case" = small_display ] && screen=800x600x24
x_session_start hostile "$screen" || fail "no X display"
if [ "$runtime" = no-runtime-dir ]; then
    unset XDG_RUNTIME_DIR
    rundir=/tmp/tindara-$(id -u)
else
    rundir=$XDG_RUNTIME_DIR
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Waits for the program to end by itself; sets $code.
wait_end() {
    for _ in $(seq "$1"); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2> /dev/null; then
        fail "still running"
    fi
    code=0
    wait "$app_pid" || code=$?
    app_pid=
}

case $case in
hangup)
    "${program[@]}" --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    [ -S "$rundir/tindara.socket" ] || fail "no socket"
    kill -HUP "$app_pid"
    wait_end 100
    [ "$code" = 0 ] || fail "exit $code after SIGHUP"
    [ "$(stat -c %s "$work/data/tindara.dat" 2> /dev/null)" = 8 ] || fail "no best-score file saved"
    [ ! -e "$rundir/tindara.socket" ] || fail "the socket was left behind"
    # Nothing to say, but what SDL and the libraries under it may say of a
    # missing XDG_RUNTIME_DIR.
    [ -z "$(grep -v XDG_RUNTIME_DIR "$work/app.log")" ] || fail "it said more than nothing"
    ;;
large_scale | large_fullscreen)
    # The display is 1024 x 768: 240 x 294 at 16 times is far too large.
    args=(--scale 16)
    [ "$case" = large_fullscreen ] && args+=(--fullscreen)
    "${program[@]}" "${args[@]}" --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] || fail "window is ${WIDTH}x${HEIGHT}"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
        fail "window at $X,$Y (${WIDTH}x${HEIGHT}) is off the screen"
    grep -q -- "--scale 16 does not fit the display" "$work/app.log" || fail "no word of the smaller scale"
    ;;
small_display)
    "$binary" --scale 2 --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x$HEIGHT" = 480x588 ] || fail "window is ${WIDTH}x${HEIGHT}, not 480x588"
    ! grep -q -- "does not fit" "$work/app.log" || fail "said it does not fit: $(cat "$work/app.log")"
    ;;
no_display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${program[@]}" --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    wait_end 100
    [ "$code" != 0 ] || fail "exit 0 without a display"
    grep -q "tindara: no display" "$work/app.log" || fail "did not say \"tindara: no display\""
    [ ! -e "$rundir/tindara.lock" ] && [ ! -e "$rundir/tindara.socket" ] ||
        fail "took the instance lock"
    ;;
stopped_first_copy)
    "${program[@]}" --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    kill -STOP "$app_pid"
    for start in 1 2 3; do
        "${program[@]}" --data-dir "$work/data" > "$work/start$start.log" 2>&1 &
        later=$!
        for _ in $(seq 50); do
            grep -q "does not answer; starting anyway" "$work/start$start.log" && break
            kill -0 "$later" 2> /dev/null || break
            sleep 0.1
        done
        if ! kill -0 "$later" 2> /dev/null; then
            wait "$later" && status=0 || status=$?
            kill -CONT "$app_pid"
            fail "start $start ended (exit $status) against a stopped first copy: $(cat "$work/start$start.log")"
        fi
        kill "$later"
        wait "$later" || true
        grep -q "does not answer; starting anyway" "$work/start$start.log" ||
            { kill -CONT "$app_pid"; fail "start $start did not say that the first copy does not answer"; }
    done
    kill -CONT "$app_pid"
    ;;
file_size_limit)
    # Through a pipe: under the limit, not even the log file could be written.
    (ulimit -f 0 && exec "${program[@]}" --data-dir "$work/data") > >(cat > "$work/app.log") 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    kill -TERM "$app_pid"
    wait_end 100
    [ "$code" = 0 ] || fail "exit $code (SIGXFSZ is $((128 + 25)))"
    [ ! -e "$rundir/tindara.socket" ] || fail "the socket was left behind"
    [ -z "$(ls -A "$work/data")" ] || fail "left in the data folder: $(ls -A "$work/data")"
    grep -q "cannot save the best score" "$work/app.log" || fail "the lost save was not said"
    ;;
fullscreen_without_wm)
    command -v import > /dev/null 2>&1 || { echo "SKIP: import is not installed (Debian: imagemagick)"; exit 77; }
    "${program[@]}" --scale 2 --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    sleep 0.5
    # The bar: the bottom 26 rows of the picture, which never change.
    bar() {
        import -window "$window" "$work/$1.png"
        convert "$work/$1.png" -gravity south -crop 480x52+0+0 +repage "$work/$1-bar.rgb"
    }
    bar windowed
    xdotool key --window "$window" F11
    sleep 1
    bar fullscreen
    cmp -s "$work/windowed-bar.rgb" "$work/fullscreen-bar.rgb" ||
        fail "full screen without a window manager moved the picture off the window"
    xdotool key --window "$window" --delay 0 --repeat 21 F11
    sleep 1
    bar storm
    cmp -s "$work/windowed-bar.rgb" "$work/storm-bar.rgb" || fail "the picture moved after a storm of F11"
    ;;
few_descriptors)
    if [ ${#program[@]} -gt 1 ]; then
        echo "SKIP: under ulimit -n 4 the emulator itself cannot start"
        exit 77
    fi
    # Only the three standard streams open, as from a terminal: whatever the
    # test runner hands down is closed first.
    (
        for fd in $(ls "/proc/$BASHPID/fd"); do
            [ "$fd" -gt 2 ] && eval "exec $fd>&-"
        done
        ulimit -n 4 && exec "${program[@]}" --data-dir "$work/data"
    ) > "$work/app.log" 2>&1 &
    app_pid=$!
    wait_end 100
    [ "$code" = 1 ] || fail "exit $code, not 1"
    grep -q "tindara: out of file descriptors (ulimit -n is 4)" "$work/app.log" ||
        fail "did not say that it ran out of file descriptors"
    ! grep -q "tindara: no display" "$work/app.log" || fail "said \"tindara: no display\""
    ;;
no_session_bus)
    # A dbus-launch of our own, found first on the path, tells if it is run.
    mkdir -p "$work/bin"
    printf '#!/bin/sh\ntouch "%s"\nexit 1\n' "$work/launched" > "$work/bin/dbus-launch"
    chmod +x "$work/bin/dbus-launch"
    env -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" "${program[@]}" --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    [ ! -e "$work/launched" ] || fail "it ran dbus-launch to start a session bus"
    kill -TERM "$app_pid"
    wait_end 100
    [ "$code" = 0 ] || fail "exit $code after SIGTERM"
    ;;
close_after_burst)
    "${program[@]}" --data-dir "$work/data" > "$work/app.log" 2>&1 &
    app_pid=$!
    x_session_wait_window 300
    [ -n "$window" ] || fail "no window"
    kill -STOP "$app_pid"
    xdotool key --window "$window" --delay 0 --repeat 600 x
    kill -TERM "$app_pid"
    kill -CONT "$app_pid"
    wait_end 150
    [ "$code" = 0 ] || fail "exit $code after SIGTERM"
    [ "$(stat -c %s "$work/data/tindara.dat" 2> /dev/null)" = 8 ] || fail "no best-score file saved"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case)"
