#!/usr/bin/env bash
# Checks of the Debian package and its texts, one per command; the CTests of
# packaging/tests.cmake and tools/dev.sh release run them.
#
# DEB is a package, or a folder holding one. A check whose tool is missing
# exits 77 (skipped).
#
#   check_package.sh build BUILD OUT          cpack the build into OUT (emptied first)
#   check_package.sh lintian DEB              lintian: no error, no warning
#   check_package.sh contents DEB BUILD       the package holds exactly what
#                                             cmake --install puts in place
#   check_package.sh tree DEB                 appstreamcli validate-tree and
#                                             desktop-file-validate on the
#                                             unpacked package
#   check_package.sh manual PAGE...           the manual pages render without a warning
#   check_package.sh versions ROOT VERSION DEB PROGRAM...
#                                             every place that shows the version
#                                             shows VERSION
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs a command that must succeed and print nothing on stderr.
quiet() {
    local err
    err=$(mktemp)
    if ! "$@" 2> "$err" > /dev/null; then
        cat "$err" >&2
        rm -f "$err"
        fail "$* failed"
    fi
    if [ -s "$err" ]; then
        cat "$err" >&2
        rm -f "$err"
        fail "$* warned"
    fi
    rm -f "$err"
}

scratch=
cleanup() { if [ -n "$scratch" ]; then rm -rf "$scratch"; fi; }
trap cleanup EXIT
make_scratch() { scratch=$(mktemp -d "${TMPDIR:-/tmp}/tindara-package-XXXXXX"); }

# A check whose tool is missing is skipped (77), saying which.
need() {
    for tool in "$@"; do
        command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
    done
}

# DEB may name the folder that holds the one package.
resolve_deb() {
    if [ -d "$1" ]; then
        local found=("$1"/*.deb)
        [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "not one package in $1"
        deb=${found[0]}
    else
        deb=$1
    fi
}

command=${1:-}
shift || true
case "$command" in
build)
    need cpack dpkg-shlibdeps fakeroot
    build=$(cd "$1" && pwd)
    rm -rf "$2"
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
    # The cross build's libraries are found under their architecture.
    arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
    if [ -n "$arch" ]; then export DEB_HOST_ARCH=$arch; fi
    (cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log" >&2; fail cpack; }
    rm -rf "$out/_CPack_Packages"
    ls "$out"/*.deb
    ;;

lintian)
    need lintian
    resolve_deb "$1"
    # Warnings count as faults; lintian-overrides lists the accepted ones,
    # each with its reason. Tags that lintian knows only from the archive
    # (the distribution's own upload rules) do not apply to a package made
    # outside it: they are listed there too.
    out=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 \
        --suppress-tags-from-file "$here/lintian-suppressed" "$deb" 2>&1) || {
        echo "$out" >&2
        fail "lintian $deb"
    }
    if [ -n "$out" ]; then echo "$out"; fi
    ;;

contents)
    need dpkg-deb
    resolve_deb "$1"
    build=$2
    make_scratch
    cmake --install "$build" --prefix "$scratch/stage/usr" > /dev/null
    # Both as "type path": the package's listing, and the staged tree.
    dpkg-deb --fsys-tarfile "$deb" | tar -t -v --numeric-owner > "$scratch/listing"
    awk '{ t = substr($1, 1, 1); p = $6; sub(/^\.\//, "", p); sub(/\/$/, "", p);
               if (p != "") print t, p }' "$scratch/listing" | sort > "$scratch/package"
    (cd "$scratch/stage" && find . -mindepth 1 -printf '%y %P\n') |
        sed 's/^f /- /' | sort > "$scratch/install"
    if ! diff -u "$scratch/install" "$scratch/package"; then
        fail "the package's files differ from what cmake --install puts in place (- install, + package)"
    fi
    # And the programs are programs.
    for program in tindara tindara-headless; do
        grep -qx -- "- usr/games/$program" "$scratch/package" || fail "no usr/games/$program"
        grep -q -- "^-rwxr-xr-x 0/0 .* \./usr/games/$program\$" "$scratch/listing" ||
            fail "usr/games/$program is not mode 755, owned by root"
    done
    ;;

tree)
    need dpkg-deb appstreamcli desktop-file-validate
    resolve_deb "$1"
    make_scratch
    dpkg-deb -x "$deb" "$scratch/root"
    quiet appstreamcli validate-tree --no-net --pedantic --strict "$scratch/root"
    # validate-tree also says what it found; a warning or hint fails above.
    quiet desktop-file-validate "$scratch/root/usr/share/applications/tindara.desktop"
    ;;

manual)
    need groff man
    make_scratch
    for page in "$@"; do
        case "$page" in
        *.gz) gzip -dc "$page" > "$scratch/page" ;;
        *) cp "$page" "$scratch/page" ;;
        esac
        quiet groff -ww -t -man -z "$scratch/page"
        # The way lintian and man read it, at the widths man uses.
        LC_ALL=C.UTF-8 MANWIDTH=80 quiet man --warnings -E UTF-8 -l -Tutf8 -Z "$scratch/page"
    done
    ;;

versions)
    need dpkg-deb
    root=$1 version=$2
    resolve_deb "$3"
    shift 3
    seen=()
    for program in "$@"; do
        name=$(basename "$program")
        line=$("$program" --version) || fail "$name --version failed"
        [ "$line" = "$name $version" ] || fail "$name --version says '$line', not '$name $version'"
        seen+=("$name --version")
    done
    changelog=$(sed -n 's/^## \[\([0-9][0-9.]*\)\] - .*/\1/p' "$root/CHANGELOG.md" | head -n1)
    [ "$changelog" = "$version" ] || fail "CHANGELOG.md's newest release is '$changelog'"
    metainfo=$(grep -o '<release version="[^"]*"' "$root/packaging/org.example.tindara.metainfo.xml" |
        head -n1 | sed 's/.*"\(.*\)"/\1/')
    [ "$metainfo" = "$version" ] || fail "the AppStream metainfo's newest release is '$metainfo'"
    package=$(dpkg-deb -f "$deb" Version)
    [ "$package" = "$version" ] || fail "the package's version is '$package'"
    debian=$(dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/doc/tindara/changelog.gz |
        gzip -dc | head -n1 | sed 's/^tindara (\(.*\)) .*/\1/')
    [ "$debian" = "$version" ] || fail "the package's changelog begins with '$debian'"
    for page in tindara tindara-headless; do
        manual=$(dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/man/man6/$page.6.gz |
            gzip -dc | sed -n 's/^\.TH .* "Tindara \([^"]*\)".*/\1/p')
        [ "$manual" = "$version" ] || fail "the manual page $page(6) says version '$manual'"
    done
    echo "$version in: ${seen[*]}, CHANGELOG.md, the metainfo, the package, its changelog, the manual pages"
    ;;

*)
    sed -n '2,18p' "$0" >&2
    exit 2
    ;;
esac
