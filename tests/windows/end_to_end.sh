#!/usr/bin/env bash
# The Windows program under wine in a real X window (Xvfb), in a fresh wine
# prefix: the title screen with its bar, New, two clicks that swap, a second
# start that brings the first forward and ends, M, and Exit, which leaves a
# valid tindara.dat and a settings.ini with the sound off in the prefix's
# AppData\Roaming\Tindara; then a start
# with a stored best score (captured as stored.png: its title shows 4321)
# that the end of the Windows session ends, saving first.
#
#   end_to_end.sh TINDARA_EXE WINE [CAPTURE_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing. The window
# captures are left in CAPTURE_DIR (default: a temporary folder) to look at.
set -euo pipefail

exe=$1
wine=$2
captures=${3:-}

for tool in Xvfb xdotool import convert display; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian: xvfb xdotool imagemagick)"
        exit 77
    fi
done

. "$(dirname "$0")/../desktop/x_session.sh"

fail() {
    echo "FAIL: $*" >&2
    echo "(captures in $captures)" >&2
    exit 1
}

x_session_start windows-e2e || fail "no X display"
[ -n "$captures" ] || captures=$work/captures
mkdir -p "$captures"
# A prefix of this run's own, as a new Windows user would have.
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# Wine's own sound drivers find no device here; the game plays on silently.
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d"
"$wine" wineboot --init > "$work/wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot.log")"
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/* | grep -v '/Public$' | head -n1)
data=$user_dir/AppData/Roaming/Tindara

scale=2
"$wine" "$exe" --scale $scale > "$work/app.log" 2>&1 &
app_pid=$!

x_session_wait_window 600
[ -n "$window" ] || fail "no window titled Tindara: $(cat "$work/app.log")"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "$((240 * scale))x$((294 * scale))" ] || fail "window is $geometry, not $((240 * scale))x$((294 * scale))"

capture() { import -window "$window" "$captures/$1.png"; }
channel_mean() {  # image channel x y w h (screen pixels)
    convert "$captures/$1.png" -crop "$(($5 * scale))x$(($6 * scale))+$(($3 * scale))+$(($4 * scale))" \
        +repage -format "%[fx:mean.$2]" info:
}
lit_share() {  # image x y w h
    convert "$captures/$1.png" -crop "$(($4 * scale))x$(($5 * scale))+$(($2 * scale))+$(($3 * scale))" \
        +repage -colorspace Gray -threshold 30% -format "%[fx:mean]" info:
}
has_colour() {  # image colour x y w h
    local count
    count=$(convert "$captures/$1.png" -crop "$(($5 * scale))x$(($6 * scale))+$(($3 * scale))+$(($4 * scale))" \
        +repage -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:mean*w*h]" info:)
    awk -v c="$count" 'BEGIN { exit !(c >= 1) }'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
press() { xdotool mousemove --window "$window" $(($1 * scale + 1)) $(($2 * scale + 1)) click 1; }
settle() {  # name check: capture until the check passes, 15 s at most
    for _ in $(seq 60); do
        capture "$1"
        "$2" "$1" && return 0
        sleep 0.25
    done
    return 1
}

title_shown() {
    above "$(channel_mean "$1" blue 0 270 240 24)" "$(channel_mean "$1" red 0 270 240 24)" &&
        above "$(lit_share "$1" 0 268 60 26)" 0.03 &&
        above 0.8 "$(channel_mean "$1" green 0 0 240 268)"
}
play_shown() {
    local panel
    panel=$(lit_share "$1" 198 4 40 200)
    above "$(lit_share "$1" 4 4 192 256)" 0.2 &&
        above "$(channel_mean "$1" red 4 4 192 256)" "$(channel_mean "$1" blue 4 4 192 256)" &&
        above "$panel" 0.02 && above 0.5 "$panel"
}
# The game's blinking selection frame (light yellow) on the top edge of cell
# (4, 4) and of its right neighbour (5, 4).
frame_on_4_4() { has_colour "$1" '#FFFF63' 102 132 20 1; }
frame_on_5_4() { has_colour "$1" '#FFFF63' 126 132 20 1; }
selected_4_4() { frame_on_4_4 "$1"; }
swapping() { ! frame_on_4_4 "$1" && ! frame_on_5_4 "$1"; }

settle title title_shown || fail "no title screen with its soft-key bar"
press 19 281  # New
settle play play_shown || fail "no cards and side panel after New"

# Two clicks: cell (4, 4), then its right neighbour. The first selects; the
# second starts the swap, which takes the selection away (the cards slide,
# and slide back when they make no run).
press 112 148
settle selected selected_4_4 || fail "the first click did not select cell (4, 4)"
press 136 148
settle swapped swapping || fail "the second click did not swap (a frame is still on a cell)"

# A second start: another X client's window covers part of the first; the
# second start brings the first forward (over it) and ends with 0.
read -r win_x win_y < <(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
convert -size 160x160 xc:'#FF00FF' "$work/other.png"
display -geometry "160x160+$((win_x + 40))+$((win_y + 40))" -title other "$work/other.png" &
other_pid=$!
other=
for _ in $(seq 100); do
    other=$(xdotool search --onlyvisible --name '^other$' 2> /dev/null | head -n1 || true)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "no other window to cover the game"
# Share of magenta where the two windows overlap, on the screen as shown.
covered() {
    import -window root -crop "100x100+$((win_x + 70))+$((win_y + 70))" +repage "$captures/$1.png"
    convert "$captures/$1.png" -fuzz 5% -fill white -opaque '#FF00FF' -fill black +opaque white \
        -format "%[fx:mean]" info:
}
for _ in $(seq 50); do
    above "$(covered covered)" 0.9 && break
    sleep 0.1
done
above "$(covered covered)" 0.9 || fail "the other window does not cover the game ($(covered covered))"
second_rc=0
timeout 60 "$wine" "$exe" --scale $scale > "$work/second.log" 2>&1 || second_rc=$?
[ "$second_rc" -eq 0 ] || fail "a second start exited $second_rc: $(cat "$work/second.log")"
windows=$(xdotool search --onlyvisible --name '^Tindara$' | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows after a second start"
raised=0
for _ in $(seq 50); do
    above 0.1 "$(covered raised)" && raised=1 && break
    sleep 0.1
done
kill "$other_pid" 2> /dev/null || true
[ "$raised" -eq 1 ] || fail "the first window did not come forward over the other ($(covered raised) of it still shows)"

# M: the sound off, which settings.ini keeps (keys go to the focus, which
# the raise gave the game).
xdotool windowfocus --sync "$window" 2> /dev/null || true
xdotool key m

# Exit: code 0, the best score and the settings in the prefix's roaming
# application data.
press 110 281
for _ in $(seq 300); do
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2> /dev/null && fail "still running after Exit"
rc=0
wait "$app_pid" || rc=$?
app_pid=
[ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$work/app.log")"

score_file=$data/tindara.dat
[ -f "$score_file" ] || fail "no $score_file (the prefix holds: $(find "$user_dir" -name 'tindara*'))"
[ "$(stat -c %s "$score_file")" -eq 8 ] || fail "the best-score file is not 8 bytes"
read -r score check < <(od -An -t u4 --endian=little "$score_file")
[ $(((score + check) & 0xFFFFFFFF)) -eq $((0x54494E44)) ] || fail "the best-score file's check word is wrong"
[ ! -e "$data/tindara.log" ] || fail "a log was left: $(cat "$data/tindara.log")"
grep -qx 'mute=1' "$data/settings.ini" 2> /dev/null ||
    fail "settings.ini does not keep the sound off: $(cat "$data/settings.ini" 2>&1)"

# The best score of an earlier run, and a start that the end of the Windows
# session ends: the game saves as Exit does (the file is written again)
# before Windows ends it.
python3 -c 'import struct, sys; s = 4321; open(sys.argv[1], "wb").write(struct.pack("<II", s, (0x54494E44 - s) & 0xFFFFFFFF))' "$score_file"
touch -d 2000-01-01 "$score_file"
"$wine" "$exe" --scale $scale > "$work/third.log" 2>&1 &
app_pid=$!
x_session_wait_window 600
[ -n "$window" ] || fail "no window on the third start: $(cat "$work/third.log")"
settle stored title_shown || fail "no title screen on the third start"
"$wine" wineboot --end-session < /dev/null > "$work/end-session.log" 2>&1 || true
for _ in $(seq 100); do
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2> /dev/null && fail "still running after the end of the session"
app_pid=
[ "$(find "$score_file" -newermt 2001-01-01)" = "$score_file" ] || fail "the end of the session saved nothing"
read -r score check < <(od -An -t u4 --endian=little "$score_file")
[ "$score" -eq 4321 ] && [ $(((score + check) & 0xFFFFFFFF)) -eq $((0x54494E44)) ] ||
    fail "after the end of the session the file holds $score/$check, not 4321"

echo "windows end-to-end: window $geometry, raised by a second start, best score $score in" \
    "${score_file#$WINEPREFIX/}; captures in $captures"
