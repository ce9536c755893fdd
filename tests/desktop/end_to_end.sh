#!/usr/bin/env bash
# The desktop program in a real X window (Xvfb): the title screen, New on the
# soft-key bar, cards and side panel on screen, keyboard play, a second start,
# Exit with code 0 and a valid best-score file.
#
#   end_to_end.sh TINDARA_BINARY [CAPTURE_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing. The window
# captures are left in CAPTURE_DIR (default: a temporary folder) to look at.
set -euo pipefail

binary=$1
captures=${2:-}
# A cross build's program runs through its emulator (items joined by |).
IFS='|' read -r -a program <<< "${TINDARA_TEST_EMULATOR:-}"
program+=("$binary")

for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian: xvfb xdotool imagemagick)"
        exit 77
    fi
done

. "$(dirname "$0")/x_session.sh"

fail() {
    echo "FAIL: $*" >&2
    echo "(captures in $captures)" >&2
    exit 1
}

x_session_start e2e || fail "no X display"
[ -n "$captures" ] || captures=$work/captures
mkdir -p "$captures"
# Leaks inside the GL driver at exit are not the program's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

scale=2
"${program[@]}" --scale $scale --data-dir "$work/data" > "$work/app.log" 2>&1 &
app_pid=$!

# Generous waits: a loaded machine running a sanitized build only takes longer.
x_session_wait_window 300
if [ -z "$window" ]; then
    state="running"
    kill -0 "$app_pid" 2> /dev/null || state="ended"
    fail "no window titled Tindara (program $state; windows: $(xdotool search --name . 2> /dev/null | wc -l)): $(cat "$work/app.log")"
fi

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "$((240 * scale))x$((294 * scale))" ] || fail "window is $geometry, not $((240 * scale))x$((294 * scale))"

capture() {
    import -window "$window" "$captures/$1.png"
}

# Mean of one channel (0..1) over a region given in screen pixels.
channel_mean() {  # image channel x y w h
    convert "$captures/$1.png" -crop "$(($5 * scale))x$(($6 * scale))+$(($3 * scale))+$(($4 * scale))" \
        +repage -format "%[fx:mean.$2]" info:
}
# Share (0..1) of a region's pixels brighter than 30%.
lit_share() {  # image x y w h
    convert "$captures/$1.png" -crop "$(($4 * scale))x$(($5 * scale))+$(($2 * scale))+$(($3 * scale))" \
        +repage -colorspace Gray -threshold 30% -format "%[fx:mean]" info:
}
# Whether a region holds at least one pixel of this colour (within the
# rounding of the widening from 16-bit colour).
has_colour() {  # image colour x y w h
    local count
    count=$(convert "$captures/$1.png" -crop "$(($5 * scale))x$(($6 * scale))+$(($3 * scale))+$(($4 * scale))" \
        +repage -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:mean*w*h]" info:)
    awk -v c="$count" 'BEGIN { exit !(c >= 1) }'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

press() {  # screen x y
    xdotool mousemove --window "$window" $(($1 * scale + 1)) $(($2 * scale + 1)) click 1
}

# The soft keys, left to right from the bar's left edge: New 0..37, About
# 38..87, Exit 88..131, on rows 268..293.
new_key=(19 281)
exit_key=(110 281)

# Captures the window as NAME until CHECK NAME passes, for up to 15 seconds,
# so that a slow machine only takes longer.
settle() {  # name check
    for _ in $(seq 60); do
        capture "$1"
        "$2" "$1" && return 0
        sleep 0.25
    done
    return 1
}

title_shown() {
    # The blue bar with its labels, and the game's picture instead of the
    # white of the greeting.
    above "$(channel_mean "$1" blue 0 270 240 24)" "$(channel_mean "$1" red 0 270 240 24)" &&
        above "$(lit_share "$1" 0 268 60 26)" 0.03 &&
        above 0.8 "$(channel_mean "$1" green 0 0 240 268)"
}

play_shown() {
    # Cards on the board (x 4..195, y 4..259), red edged and not dimmed as
    # on the title; text on black in the side panel (x 196..239).
    local panel
    panel=$(lit_share "$1" 198 4 40 200)
    above "$(lit_share "$1" 4 4 192 256)" 0.2 &&
        above "$(channel_mean "$1" red 4 4 192 256)" "$(channel_mean "$1" blue 4 4 192 256)" &&
        above "$panel" 0.02 && above 0.5 "$panel"
}

# The cyan keyboard highlight on cell (4, 4) (x 100..123, y 132..163), then
# on cell (3, 4).
highlight_on_4_4() { has_colour "$1" '#00FFFF' 100 132 24 32; }
# The game's own blinking selection frame (light yellow) along the top edge of
# cell (4, 4), outside the highlight: the keyboard's tap reached the game.
selected_4_4() { highlight_on_4_4 "$1" && has_colour "$1" '#FFFF63' 102 132 20 1; }
highlight_on_3_4() { has_colour "$1" '#00FFFF' 76 132 24 32 && ! highlight_on_4_4 "$1"; }

describe() {  # name: the measures the checks use
    echo "bar blue $(channel_mean "$1" blue 0 270 240 24) red $(channel_mean "$1" red 0 270 240 24)," \
        "bar lit $(lit_share "$1" 0 268 60 26), area green $(channel_mean "$1" green 0 0 240 268)," \
        "board lit $(lit_share "$1" 4 4 192 256), panel lit $(lit_share "$1" 198 4 40 200)"
}

# --- the title screen, running --------------------------------------------------
settle title title_shown || fail "no title screen with its soft-key bar: $(describe title)"

# --- New: cards and the side panel ------------------------------------------------
press "${new_key[@]}"
settle play play_shown || fail "no cards and side panel after New: $(describe play)"

# --- keyboard play: the highlight moves and Space taps ---------------------------
# Keys go to the focused window through XTEST, as a keyboard's would.
xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"
for key in Right Right Down space; do
    xdotool key "$key"
    sleep 0.05
done
settle keyboard highlight_on_4_4 || fail "no keyboard highlight on cell (4, 4)"
settle keyboard-selected selected_4_4 || fail "Space did not select cell (4, 4)"
xdotool key Left
settle keyboard-moved highlight_on_3_4 || fail "the highlight did not move to cell (3, 4)"

# --- a second start brings the first forward and ends ---------------------------
second_rc=0
timeout 20 "${program[@]}" --scale $scale --data-dir "$work/second" > "$work/second.log" 2>&1 || second_rc=$?
[ "$second_rc" -eq 0 ] || fail "a second start exited $second_rc"
[ ! -e "$work/second" ] || fail "a second start made its data folder"
windows=$(xdotool search --onlyvisible --name '^Tindara$' | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows after a second start"

# --- Exit ------------------------------------------------------------------------------
press "${exit_key[@]}"
rc=0
for _ in $(seq 200); do
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2> /dev/null; then
    fail "still running after Exit"
fi
wait "$app_pid" || rc=$?
app_pid=
[ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$work/app.log")"

score_file=$work/data/tindara.dat
[ -f "$score_file" ] || fail "no best-score file"
[ "$(stat -c %s "$score_file")" -eq 8 ] || fail "the best-score file is not 8 bytes"
read -r score check < <(od -An -t u4 --endian=little "$score_file")
[ $(((score + check) & 0xFFFFFFFF)) -eq $((0x54494E44)) ] || fail "the best-score file's check word is wrong"

echo "desktop end-to-end: window $geometry; $(describe play); best score $score; captures in $captures"
