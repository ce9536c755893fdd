#!/usr/bin/env bash
# Runs a Windows test under wine with TINDARA_FULL_FOLDER naming a folder of
# a small tmpfs of its own, with few inodes: once the test has used them up,
# the folder takes no new file while its files can still be written, as on
# a disk whose inodes have run out.
#   in_full_folder.sh WINE PROGRAM [ARGS...]
# Exits 77 (skipped) when no tmpfs can be mounted (it needs root).
set -euo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/tindara-full-XXXXXX")
if ! mount -t tmpfs -o size=256k,nr_inodes=24,mode=0700 tindara-full "$dir" 2> /dev/null; then
    rmdir "$dir"
    echo "SKIP: cannot mount a tmpfs here (it needs root)"
    exit 77
fi
trap 'umount "$dir"; rmdir "$dir"' EXIT
# Wine's drive Z: is the root of the file system.
rc=0
TINDARA_FULL_FOLDER="Z:$dir" "$@" || rc=$?
exit $rc
