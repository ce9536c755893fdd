# A private X display (Xvfb) for the scripts that run the desktop program in a
# real window: sourced, not run.
#
#   x_session_start NAME [SCREEN]
#                          makes $work (with data/ and a private run/ folder),
#                          starts Xvfb on a free display (its screen SCREEN,
#                          default 1024x768x24) and exports DISPLAY,
#                          XDG_RUNTIME_DIR and SDL's silent audio driver; the
#                          program's pid goes in $app_pid, and both are ended
#                          and $work removed when the script exits.
#   x_session_wait_window TRIES
#                          sets $window to the program's visible window,
#                          polling every 0.1 s; empty when it never came.

xvfb_pid=
app_pid=
work=

x_session_cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2> /dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    wait 2> /dev/null || true
    if [ -n "$work" ]; then rm -rf "$work"; fi
}

x_session_start() {
    work=$(mktemp -d "/tmp/tindara-$1-XXXXXX")
    mkdir -p "$work/data" "$work/run"
    chmod 700 "$work/run"
    trap x_session_cleanup EXIT
    Xvfb -displayfd 3 -screen 0 "${2:-1024x768x24}" -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=:$(head -n1 "$work/display")
    XDG_RUNTIME_DIR=$work/run
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    export DISPLAY XDG_RUNTIME_DIR SDL_AUDIODRIVER
}

x_session_wait_window() {
    window=
    for _ in $(seq "$1"); do
        window=$(xdotool search --onlyvisible --name '^Tindara$' 2> /dev/null | head -n1 || true)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
}
