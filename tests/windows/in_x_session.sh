#!/usr/bin/env bash
# Runs a Windows program under wine with a private X display (Xvfb) and a
# wine prefix of its own, for the Windows tests whose windows wine can only
# make on a display. (A prefix whose desktop a program without a display
# started first has none for the others.)
#   in_x_session.sh WINE PROGRAM [ARGS...]
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
if ! command -v Xvfb > /dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian: xvfb)"
    exit 77
fi
. "$(dirname "$0")/../desktop/x_session.sh"
x_session_start windows-x || exit 1
export WINEPREFIX=$work/prefix WINEDEBUG=-all
"$1" wineboot --init > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
rc=0
"$@" || rc=$?
exit $rc
