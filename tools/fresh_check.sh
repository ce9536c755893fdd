#!/usr/bin/env bash
# The README's two set-up commands on a truly fresh Debian machine, then the
# package on another: the release's gate (tools/dev.sh fresh-check, and
# tools/release.sh). Not in CI: it takes the better part of an hour.
#
# 1. A minimal tree (mmdebstrap --variant=minbase) from this machine's own apt
#    sources, with `git archive` of HEAD in /root/tindara.
# 2. There, as root, the commands as the README writes them: first
#    `tools/dev.sh play`, shown on an X server of this machine (Xvfb), which
#    must reach the title screen and end with exit 0 on Ctrl+Q; then
#    `tools/dev.sh test`, which must pass. Before them an ordinary user, with
#    neither root nor sudo, must be told which packages are missing.
# 3. A second fresh tree: `apt-get install ./tindara_VERSION_ARCH.deb` (the
#    package that test built), and the game started by an ordinary user from
#    its menu name, reaching the title and ending on Ctrl+Q.
# It reports each command's time and how many packages it installed, with
# their installed and downloaded size, in WORK/report.md.
#
#   tools/fresh_check.sh [--keep]     --keep leaves the trees in WORK
#
# Environment: TINDARA_FRESH_DIR, the work folder (default: a new folder under
# /var/tmp); TINDARA_FRESH_SUITE, the Debian release (default: this machine's);
# TINDARA_JOBS and TINDARA_WEB_PORT go to the commands in the tree. Runs as
# root (through sudo otherwise): mmdebstrap, mount and chroot need it. The
# machine needs mmdebstrap, git, Xvfb, xdotool and ImageMagick
# (tools/dev.sh fresh-check installs them).
set -euo pipefail

keep=false
case ${1:-} in
--keep) keep=true ;;
"") ;;
*) sed -n '2,29p' "$0" >&2; exit 2 ;;
esac
if [ "$(id -u)" != 0 ]; then
    exec sudo --preserve-env=TINDARA_FRESH_DIR,TINDARA_FRESH_SUITE,TINDARA_JOBS,TINDARA_WEB_PORT,NODE_EXTRA_CA_CERTS \
        "$0" "$@"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
for tool in mmdebstrap git Xvfb xdotool import convert; do
    command -v "$tool" > /dev/null || { echo "fresh_check: $tool is needed (tools/dev.sh fresh-check installs it)" >&2; exit 2; }
done
. /etc/os-release
suite=${TINDARA_FRESH_SUITE:-${VERSION_CODENAME:-bookworm}}
work=${TINDARA_FRESH_DIR:-$(mktemp -d /var/tmp/tindara-fresh-check-XXXXXX)}
mkdir -p "$work/logs"
work=$(cd "$work" && pwd)
report=$work/report.md
commit=$(git -C "$root" rev-parse --short HEAD)
[ -z "$(git -C "$root" status --porcelain)" ] ||
    echo "fresh_check: the tree has changes that are not committed; this checks HEAD ($commit) without them"

say() { printf '%s\n' "$*" | tee -a "$report"; }
fail() {
    say "FAIL: $*"
    exit 1
}

# --- mounts, X server, clean-up ---------------------------------------------------
mounted=()
xvfb_pid=
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2> /dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2> /dev/null || umount -R -l "${mounted[i]}" 2> /dev/null || true
    done
    if ! $keep; then
        for tree in "$work/tree-source" "$work/tree-package"; do
            # Only when nothing is mounted below it any more.
            if [ -d "$tree" ] && ! grep -q " $tree/" /proc/self/mounts; then rm -rf "$tree"; fi
        done
    fi
}
trap cleanup EXIT

mount_tree() {  # tree
    local t=$1
    mount -t proc proc "$t/proc" && mounted+=("$t/proc")
    mount --rbind /sys "$t/sys" && mount --make-rslave "$t/sys" && mounted+=("$t/sys")
    mount --rbind /dev "$t/dev" && mount --make-rslave "$t/dev" && mounted+=("$t/dev")
}
# The X server of this machine, for the program's window; only while the
# program runs, so that the X servers of the tests in the tree keep to the
# tree's own /tmp.
mount_x() {  # tree
    mkdir -p "$1/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix" && mounted+=("$1/tmp/.X11-unix")
}
unmount_x() {  # tree
    local m kept=()
    umount "$1/tmp/.X11-unix"
    for m in "${mounted[@]}"; do [ "$m" = "$1/tmp/.X11-unix" ] || kept+=("$m"); done
    mounted=("${kept[@]}")
}
unmount_tree() {  # tree
    local m kept=()
    for m in "${mounted[@]}"; do
        case $m in
        "$1"/*) umount -R "$m" || umount -R -l "$m" ;;
        *) kept+=("$m") ;;
        esac
    done
    mounted=("${kept[@]}")
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/logs/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/logs/xvfb.log")"
display=:$(head -n1 "$work/display")
export DISPLAY=$display

# --- the archive: this machine's own Debian entries ------------------------------
# "deb URI SUITE main" for each deb entry of SUITE, SUITE-updates or
# SUITE-security with the main component, from the one-line and the deb822
# files alike; anything else (backports, other vendors) is left out.
sources() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && files+=("$f"); done
    [ ${#files[@]} -gt 0 ] && awk -v s="$suite" '
        /^[ \t]*deb[ \t]/ {
            sub(/\[[^]]*\]/, ""); uri = $2; suite = $3; main = 0
            for (i = 4; i <= NF; i++) if ($i == "main") main = 1
            if (main && (suite == s || suite == s "-updates" || suite == s "-security"))
                print "deb " uri " " suite " main"
        }' "${files[@]}"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v s="$suite" '
            function flush(   u, x, n, m, i, j, main) {
                if (types ~ /(^| )deb( |$)/ && enabled != "no") {
                    main = 0; m = split(comps, c, " ")
                    for (i = 1; i <= m; i++) if (c[i] == "main") main = 1
                    n = split(uris, u, " "); m = split(suites, x, " ")
                    for (i = 1; main && i <= n; i++) for (j = 1; j <= m; j++)
                        if (x[j] == s || x[j] == s "-updates" || x[j] == s "-security")
                            print "deb " u[i] " " x[j] " main"
                }
                types = uris = suites = comps = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
            key == "types:" { types = $0 } key == "uris:" { uris = $0 }
            key == "suites:" { suites = $0 } key == "components:" { comps = $0 }
            key == "enabled:" { enabled = tolower($0) }
            END { flush() }' "$f"
    done
}
mapfile -t entries < <(sources | awk '!seen[$0]++')
[ ${#entries[@]} -gt 0 ] || fail "no Debian $suite entries in this machine's apt sources"

# A minimal tree of SUITE; the archive may be a dated snapshot, whose Release
# files are past their Valid-Until.
make_tree() {  # tree log
    mmdebstrap --mode=root --variant=minbase \
        --aptopt='Acquire::Check-Valid-Until "false"' --aptopt='Acquire::Check-Date "false"' \
        "$suite" "$1" "${entries[@]}" > "$2" 2>&1 || { tail -n 20 "$2" >&2; fail "mmdebstrap (log: $2)"; }
    # What an installed machine has and minbase leaves out.
    printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' > "$1/etc/hosts"
    # This machine's certificates, for npm (the registry may be reached
    # through a proxy with a certificate of its own).
    if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
        cp "$NODE_EXTRA_CA_CERTS" "$1/usr/local/share/tindara-host-ca.crt"
    fi
}

# Runs a command in the tree with a clean environment; the rest of the
# arguments are VAR=value settings and the command.
in_tree() {  # tree command...
    local t=$1
    shift
    local extra=()
    [ -f "$t/usr/local/share/tindara-host-ca.crt" ] &&
        extra+=(NODE_EXTRA_CA_CERTS=/usr/local/share/tindara-host-ca.crt)
    [ -n "${TINDARA_JOBS:-}" ] && extra+=(TINDARA_JOBS="$TINDARA_JOBS")
    [ -n "${TINDARA_WEB_PORT:-}" ] && extra+=(TINDARA_WEB_PORT="$TINDARA_WEB_PORT")
    chroot "$t" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "${extra[@]}" "$@"
}

# Packages installed, their installed size (dpkg's Installed-Size, KiB) and
# the downloaded archives (KiB), in the tree.
count_packages() { in_tree "$1" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^.[itW] *$'; }
installed_kib() {
    in_tree "$1" dpkg-query -W -f='${db:Status-Abbrev} ${Installed-Size}\n' |
        awk '$1 ~ /^.[itW]$/ { s += $2 } END { print s + 0 }'
}
downloaded_kib() { du -sk "$1/var/cache/apt/archives" | awk '{ print $1 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f MB", k * 1024 / 1e6 }'; }

# The program's window on the X server, shown at a whole scale; the title
# screen is the blue bar with its labels under the game's picture: dimmed
# cards and light text, neither the white of the greeting nor a black window.
# Sets $window and $scale.
wait_window() {  # tries
    window=
    for _ in $(seq "$1"); do
        window=$(xdotool search --onlyvisible --name '^Tindara$' 2> /dev/null | head -n1 || true)
        [ -n "$window" ] && return 0
        kill -0 "$app_pid" 2> /dev/null || return 1
        sleep 0.5
    done
    return 1
}
title_shown() {  # capture
    local w
    w=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    scale=$((w / 240))
    [ "$scale" -ge 1 ] || return 1
    import -window "$window" "$1" 2> /dev/null || return 1
    local bar blue red lit green text
    bar="$((240 * scale))x$((24 * scale))+0+$((270 * scale))"
    blue=$(convert "$1" -crop "$bar" +repage -format '%[fx:mean.blue]' info:)
    red=$(convert "$1" -crop "$bar" +repage -format '%[fx:mean.red]' info:)
    lit=$(convert "$1" -crop "$((60 * scale))x$((26 * scale))+0+$((268 * scale))" +repage \
        -colorspace Gray -threshold 30% -format '%[fx:mean]' info:)
    green=$(convert "$1" -crop "$((240 * scale))x$((268 * scale))+0+0" +repage -format '%[fx:mean.green]' info:)
    text=$(convert "$1" -crop "$((240 * scale))x$((268 * scale))+0+0" +repage \
        -colorspace Gray -threshold 30% -format '%[fx:mean]' info:)
    awk -v b="$blue" -v r="$red" -v l="$lit" -v g="$green" -v t="$text" \
        'BEGIN { exit !(b > r && l > 0.03 && g < 0.8 && t > 0.005) }'
}
# Waits for the title (up to 30 s once the window is there), presses Ctrl+Q
# and waits for the program to end; sets $code.
title_then_quit() {  # capture
    local shown=false
    for _ in $(seq 60); do
        if title_shown "$1"; then shown=true; break; fi
        sleep 0.5
    done
    $shown || fail "no title screen (capture: $1)"
    xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"
    xdotool key ctrl+q
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2> /dev/null && fail "still running 10 s after Ctrl+Q"
    code=0
    wait "$app_pid" || code=$?
    app_pid=
}

now() { date +%s; }
minutes() { awk -v s="$1" 'BEGIN { printf "%d min %02d s", s / 60, s % 60 }'; }

: > "$report"
say "# Fresh-machine check of $commit"
say ""
say "Debian $suite (mmdebstrap --variant=minbase), from: ${entries[*]}; TINDARA_JOBS=${TINDARA_JOBS:-(every core: $(nproc))}."
say ""

# --- tree 1: the source, the README's commands -------------------------------------
tree=$work/tree-source
rm -rf "$tree"
start=$(now)
make_tree "$tree" "$work/logs/mmdebstrap-source.log"
say "- fresh tree: $(count_packages "$tree") packages, $(mib "$(installed_kib "$tree")") installed, made in $(minutes $(($(now) - start)))"
mkdir -p "$tree/root/tindara"
git -C "$root" archive --format=tar HEAD | tar -x -C "$tree/root/tindara"
mount_tree "$tree"

# An ordinary user with neither root nor sudo is told what to install.
in_tree "$tree" useradd --create-home player
in_tree "$tree" cp -r /root/tindara /home/player/tindara
in_tree "$tree" chown -R player: /home/player/tindara
code=0
in_tree "$tree" runuser -l player -c 'cd tindara && tools/dev.sh play' > "$work/logs/no-sudo.log" 2>&1 || code=$?
in_tree "$tree" rm -rf /home/player/tindara
[ "$code" != 0 ] || fail "tools/dev.sh play without root or sudo ended with 0"
grep -q "Run this as root, or install sudo" "$work/logs/no-sudo.log" && grep -q "libsdl2-dev" "$work/logs/no-sudo.log" ||
    fail "without root or sudo it did not say which packages to install: $(cat "$work/logs/no-sudo.log")"
say "- as a user without root or sudo, tools/dev.sh play ends with $code and says: $(grep -m1 'missing' "$work/logs/no-sudo.log")"

before=$(count_packages "$tree")
before_kib=$(installed_kib "$tree")
start=$(now)
mount_x "$tree"
in_tree "$tree" DISPLAY="$display" bash -c 'cd /root/tindara && tools/dev.sh play' > "$work/logs/play.log" 2>&1 &
app_pid=$!
wait_window 1800 || fail "tools/dev.sh play showed no window (log: $work/logs/play.log): $(tail -n 20 "$work/logs/play.log")"
title_then_quit "$work/play-title.png"
unmount_x "$tree"
[ "$code" = 0 ] || fail "tools/dev.sh play ended with $code after Ctrl+Q (log: $work/logs/play.log)"
took=$(($(now) - start))
play_packages=$(($(count_packages "$tree") - before))
say "- \`tools/dev.sh play\`: $play_packages packages ($(mib $(($(installed_kib "$tree") - before_kib))) installed, $(mib "$(downloaded_kib "$tree")") downloaded), title screen at scale $scale and exit 0 on Ctrl+Q, $(minutes "$took") in all (capture: play-title.png)"
in_tree "$tree" apt-get clean

before=$(count_packages "$tree")
before_kib=$(installed_kib "$tree")
start=$(now)
code=0
in_tree "$tree" bash -c 'cd /root/tindara && tools/dev.sh test' > "$work/logs/test.log" 2>&1 || code=$?
took=$(($(now) - start))
[ "$code" = 0 ] || fail "tools/dev.sh test ended with $code after $(minutes "$took") (log: $work/logs/test.log): $(tail -n 30 "$work/logs/test.log")"
say "- \`tools/dev.sh test\`: $(($(count_packages "$tree") - before)) more packages ($(mib $(($(installed_kib "$tree") - before_kib))) installed, $(mib "$(downloaded_kib "$tree")") downloaded), passed in $(minutes "$took"): $(grep -E 'tests passed|passed, ' "$work/logs/test.log" | tr '\n' ';' | sed 's/;$//')"
debs=("$tree"/root/tindara/build-release/deb/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "tools/dev.sh test left not one package in build-release/deb"
deb=$(basename "${debs[0]}")
cp "${debs[0]}" "$work/"
unmount_tree "$tree"
$keep || rm -rf "$tree"

# --- tree 2: the package, for an ordinary user ---------------------------------
tree=$work/tree-package
rm -rf "$tree"
make_tree "$tree" "$work/logs/mmdebstrap-package.log"
mount_tree "$tree"
cp "$work/$deb" "$tree/tmp/"
before=$(count_packages "$tree")
before_kib=$(installed_kib "$tree")
start=$(now)
in_tree "$tree" bash -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ./tmp/$deb" \
    > "$work/logs/install.log" 2>&1 || fail "apt-get install ./$deb failed (log: $work/logs/install.log)"
say "- \`apt-get install ./$deb\` on another fresh tree: $(($(count_packages "$tree") - before)) packages with it ($(mib $(($(installed_kib "$tree") - before_kib))) installed), $(minutes $(($(now) - start)))"
in_tree "$tree" useradd --create-home player
said=()
for program in tindara tindara-headless; do
    said+=("$(in_tree "$tree" runuser -l player -c "$program --version")") || fail "$program --version as a user failed"
    [ -f "$tree/usr/share/man/man6/$program.6.gz" ] || fail "no manual page for $program"
done
mount_x "$tree"
in_tree "$tree" runuser -l player -c "DISPLAY=$display tindara" > "$work/logs/package-run.log" 2>&1 &
app_pid=$!
wait_window 120 || fail "tindara as a user showed no window: $(cat "$work/logs/package-run.log")"
title_then_quit "$work/package-title.png"
unmount_x "$tree"
[ "$code" = 0 ] || fail "tindara as a user ended with $code after Ctrl+Q: $(cat "$work/logs/package-run.log")"
[ "$(stat -c %s "$tree/home/player/.local/share/Tindara/tindara.dat" 2> /dev/null)" = 8 ] ||
    fail "no best score kept in ~/.local/share/Tindara/tindara.dat"
say "- started by an ordinary user: the title screen at scale $scale, exit 0 on Ctrl+Q, the best score kept in ~/.local/share/Tindara/ (capture: package-title.png); \`--version\`: ${said[*]}, each with its manual page"
unmount_tree "$tree"

say ""
say "PASS (logs and captures in $work)"
