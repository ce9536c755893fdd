#!/usr/bin/env bash
# Runs a command with a private X display (Xvfb), for the Windows tests whose
# windows wine can only make on one:
#   in_x_session.sh COMMAND [ARGS...]
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
if ! command -v Xvfb > /dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian: xvfb)"
    exit 77
fi
. "$(dirname "$0")/../desktop/x_session.sh"
x_session_start windows-x || exit 1
rc=0
"$@" || rc=$?
exit $rc
