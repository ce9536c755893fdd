#!/usr/bin/env bash
# Takes the README's screenshots from the real window under Xvfb:
#
#   take_screenshots.sh TINDARA_BINARY OUTPUT_DIR
#
# title.png (the title screen), play.png (a game after a few swaps),
# keyboard.png (the keyboard highlight), about.png (the about box, which
# covers the game while it runs).
set -euo pipefail

binary=$1
out=$2
scale=2
mkdir -p "$out"
. "$(dirname "$0")/x_session.sh"
x_session_start shots

"$binary" --scale $scale --data-dir "$work/data" > /dev/null 2>&1 &
app_pid=$!
x_session_wait_window 100
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
xdotool windowfocus "$window" 2> /dev/null || true

at() { echo $(($1 * scale + 1)) $(($2 * scale + 1)); }
shot() { import -window "$window" "$out/$1.png"; }
cell() { echo $((4 + 24 * $1 + 12)) $((4 + 32 * $2 + 16)); }
drag() {  # col row dcol drow
    read -r x0 y0 < <(cell "$1" "$2")
    read -r x1 y1 < <(cell $(($1 + $3)) $(($2 + $4)))
    xdotool mousemove --window "$window" $(at "$x0" "$y0") mousedown 1
    sleep 0.05
    xdotool mousemove --window "$window" $(at "$x1" "$y1") mouseup 1
    sleep 0.6
}

sleep 2.5
shot title
xdotool mousemove --window "$window" $(at 19 281) click 1
sleep 1.5
# Swaps all over the board: some of them make runs and score.
RANDOM=7
for _ in $(seq 24); do
    col=$((RANDOM % 7))
    row=$((RANDOM % 8))
    drag "$col" "$row" 1 0
done
sleep 0.3
shot play
for key in Left Left Up space; do xdotool key "$key"; sleep 0.05; done
sleep 0.2
shot keyboard
xdotool key ctrl+a
sleep 1
shot about
xdotool key Escape
xdotool mousemove --window "$window" $(at 110 281) click 1
wait "$app_pid" || true
app_pid=
echo "screenshots in $out"
