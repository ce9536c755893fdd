#!/usr/bin/env bash
# tools/debian_packages.sh against a fake dpkg, dpkg-query, apt-get, id and
# sudo: what counts as installed, and what debian_install runs, or says, in
# each case.
#
#   debian_packages_check.sh TOOLS/debian_packages.sh
set -euo pipefail
unset DEBIAN_FRONTEND

helper=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bash=$(command -v bash)
work=$(mktemp -d "${TMPDIR:-/tmp}/tindara-debian-packages-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The fakes use bash builtins only, so that the PATH the helper runs with
# holds nothing but them: no real sudo, no real apt-get.
bin=$work/bin
sudo_bin=$work/sudo-bin
mkdir -p "$bin" "$sudo_bin"
fake() {  # dir name body
    printf '#!%s\n%s\n' "$bash" "$3" > "$1/$2"
    chmod +x "$1/$2"
}
# dpkg-query -W -f=FORMAT NAME: the lines of $work/status for NAME or NAME:ARCH.
fake "$bin" dpkg-query '
name=${!#} found=1
while IFS= read -r line; do
    case ${line%% *} in "$name" | "$name":*) printf "%s\n" "$line"; found=0 ;; esac
done < "'"$work"'/status"
[ $found = 0 ] || echo "dpkg-query: no packages found matching $name" >&2
exit $found'
fake "$bin" dpkg '
case $1 in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) while IFS= read -r a; do echo "$a"; done < "'"$work"'/foreign" ;;
*) echo "dpkg $*" >> "'"$work"'/log" ;;
esac'
fake "$bin" apt-get 'echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}]" >> "'"$work"'/log"'
fake "$bin" id 'read -r uid < "'"$work"'/uid"; echo "$uid"'
fake "$bin" env '
while [[ $1 == *=* ]]; do export "$1"; shift; done
exec "$@"'
fake "$sudo_bin" sudo 'echo "sudo $1" >> "'"$work"'/log"; exec "$@"'

# Runs one call of the helper with this machine's status; sets $code, $out
# (stdout and stderr) and $log (what was run).
run() {  # uid with-sudo|no-sudo foreign-architectures status-lines command...
    echo "$1" > "$work/uid"
    local path=$bin
    [ "$2" = with-sudo ] && path=$bin:$sudo_bin
    printf '%s' "$3" > "$work/foreign"
    printf '%s' "$4" > "$work/status"
    shift 4
    : > "$work/log"
    code=0
    out=$(PATH=$path "$bash" -c '. "$0"; "$@"' "$helper" "$@" 2>&1) || code=$?
    log=$(< "$work/log")
}

# --- what counts as installed -----------------------------------------------
status='liba:amd64 ii 
libb it 
libc:amd64 iW 
libd:amd64 iU 
libe:amd64 iF 
libf:amd64 rc 
libg:amd64 un 
libh:amd64 iiR
libi:amd64 hi 
libj:amd64 ri 
libk:arm64 ii 
libl:amd64 un 
libl:arm64 ii 
libm:amd64 ii 
libm:arm64 un 
'
# name  expected  why
while read -r name expected why; do
    run 0 no-sudo "" "$status" debian_package_installed "$name"
    case $expected in
    yes) [ $code = 0 ] || fail "$name ($why) does not count as installed" ;;
    no) [ $code != 0 ] || fail "$name ($why) counts as installed" ;;
    esac
done << 'EOF'
liba        yes  configured
libb        yes  triggers pending, architecture all
libc        yes  awaiting another package's triggers
libd        no   unpacked only
libe        no   half-configured
libf        no   removed, its configuration files left
libg        no   known to dpkg, never installed
libh        no   reinstall required
libi        yes  on hold
libj        yes  marked for removal, still installed
libk        no   only the foreign architecture's
libk:arm64  yes  the foreign architecture's, asked by name
libl        no   the foreign architecture's only, the native one known
libm        yes  the native one, the foreign one not installed
libm:arm64  no   the foreign one, not installed
libz        no   unknown to dpkg
EOF

# --- what debian_install does ---------------------------------------------------
installed='liba:amd64 ii 
libb it 
libd:amd64 iU 
'
lock='-o DPkg::Lock::Timeout=600'

# Nothing missing: no apt-get at all, not even an update.
run 0 no-sudo "" "$installed" debian_install liba libb
[ $code = 0 ] && [ -z "$log" ] && [ -z "$out" ] || fail "all installed: exit $code, ran '$log', said '$out'"

# As root: one update, then only the missing ones, each once, every apt-get
# call waiting for the lock, the install without questions or recommends.
run 0 no-sudo "" "$installed" debian_install liba libd libz libb libz
expected="apt-get $lock update [DEBIAN_FRONTEND=]
apt-get $lock install -y --no-install-recommends libd libz [DEBIAN_FRONTEND=noninteractive]"
[ $code = 0 ] && [ "$log" = "$expected" ] || fail "as root: exit $code, ran:
$log"
case $out in *"libd libz"*) ;; *) fail "as root: did not say what it installs: $out" ;; esac

# A foreign architecture's package: the architecture is added before the
# update, once, and not when dpkg has it already.
run 0 no-sudo "" "$installed" debian_install libz:arm64 libd:arm64 liba
expected="dpkg --add-architecture arm64
apt-get $lock update [DEBIAN_FRONTEND=]
apt-get $lock install -y --no-install-recommends libz:arm64 libd:arm64 [DEBIAN_FRONTEND=noninteractive]"
[ $code = 0 ] && [ "$log" = "$expected" ] || fail "new architecture: exit $code, ran:
$log"
run 0 no-sudo "arm64
" "$installed" debian_install libz:arm64
case $log in *"add-architecture"*) fail "added arm64 again: $log" ;; esac

# Not root, with sudo: every call through it.
run 1000 with-sudo "" "$installed" debian_install libz:arm64
expected="sudo dpkg
dpkg --add-architecture arm64
sudo apt-get
apt-get $lock update [DEBIAN_FRONTEND=]
sudo env
apt-get $lock install -y --no-install-recommends libz:arm64 [DEBIAN_FRONTEND=noninteractive]"
[ $code = 0 ] && [ "$log" = "$expected" ] || fail "with sudo: exit $code, ran:
$log"

# Neither root nor sudo: nothing run, a failure, and a message that names
# every missing package and the ways out.
run 1000 no-sudo "" "$installed" debian_install liba libd libz:arm64
[ $code != 0 ] || fail "without root or sudo: exit 0"
[ -z "$log" ] || fail "without root or sudo: ran $log"
for said in "libd libz:arm64" "Run this as root, or install sudo" "dpkg --add-architecture arm64" \
    "apt-get install --no-install-recommends libd libz:arm64"; do
    case $out in *"$said"*) ;; *) fail "without root or sudo: no '$said' in: $out" ;; esac
done

[ $failures = 0 ] || exit 1
echo "PASS"
