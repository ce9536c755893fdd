#!/usr/bin/env bash
# Makes every artefact of a release from the committed tree (HEAD) into dist/,
# checking each before it is kept (tools/dev.sh release runs this):
#
#   tindara-VERSION.tar.gz        the source (git archive of HEAD); checked by
#                                 building it from scratch in a temporary folder
#                                 and running tools/dev.sh test there
#   tindara_VERSION_amd64.deb     the x86-64 package, made from that unpacked
#                                 source; lintian, contents, metadata, versions
#   tindara_VERSION_arm64.deb     the ARM64 package, cross-built from it with the
#                                 converters of the x86-64 build; the same checks,
#                                 and the program's --version under qemu
#   tindara-VERSION-web.zip       the browser build's static folder, as the
#                                 folder tindara-VERSION-web/; unpacked, served
#                                 over HTTP and every file fetched back
#   tindara-VERSION-windows-x86_64.zip
#                                 the Windows program (SDL2 linked in), the
#                                 licences and a README.txt, as the folder
#                                 tindara-VERSION-windows-x86_64/; unzipped,
#                                 and the program's --version under wine
#   SHA256SUMS                    sha256sum of the files above
#
# Before any of it, tools/fresh_check.sh runs the README's set-up commands on
# a fresh Debian tree and installs the package on another (the release's
# gate; it needs root or sudo). Every file is made with SOURCE_DATE_EPOCH set
# from the commit, so that a release made again, in any folder, gives the
# same SHA256SUMS.
#
# Environment: TINDARA_DIST_DIR (default dist/), TINDARA_JOBS;
# TINDARA_SKIP_FRESH_CHECK=1 leaves the fresh-machine check out (said so at
# the end), for a release made again to compare it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dist=${TINDARA_DIST_DIR:-$root/dist}
jobs=${TINDARA_JOBS:-$(nproc 2>/dev/null || echo 2)}
export TINDARA_JOBS=$jobs
version=$(sed -n 's/^project(Tindara VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }

step() { printf '\n=== %s\n' "$*"; }
fail() { echo "release: $*" >&2; exit 1; }

# A release is HEAD as committed: anything else in the tree would not be in it.
if [ -n "$(git -C "$root" status --porcelain --untracked-files=normal)" ]; then
    git -C "$root" status --short >&2
    fail "the tree has changes that are not committed; a release is made from HEAD"
fi
commit=$(git -C "$root" rev-parse --short HEAD)
# Every date in every file is the commit's: the .deb files' members, the
# zip's entries, the tarball's (git archive takes the commit's time itself).
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH

# What the cross build and the checks need beyond the test command's packages.
. "$root/tools/debian_packages.sh"
debian_install g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user \
    libsdl2-dev:arm64 libpng-dev:arm64 python3

work=$(mktemp -d "${TMPDIR:-/tmp}/tindara-release-XXXXXX")
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
staging=$work/dist
mkdir -p "$staging"
check=packaging/check_package.sh

fresh_check="skipped (TINDARA_SKIP_FRESH_CHECK=1)"
if [ "${TINDARA_SKIP_FRESH_CHECK:-}" != 1 ]; then
    step "fresh-machine check of $commit (tools/fresh_check.sh)"
    TINDARA_FRESH_DIR=$work/fresh "$root/tools/fresh_check.sh"
    fresh_check="passed (its report below)"
    cp "$work/fresh/report.md" "$work/fresh-check.md"
fi

step "source tarball of $commit"
tarball=tindara-$version.tar.gz
git -C "$root" archive --format=tar --prefix="tindara-$version/" HEAD | gzip -9n > "$work/$tarball"
mkdir "$work/unpacked"
tar -xzf "$work/$tarball" -C "$work/unpacked"
src=$work/unpacked/tindara-$version

step "the tarball's tests (tools/dev.sh test in $src)"
(cd "$src" && tools/dev.sh test)
mv "$work/$tarball" "$staging/"

step "x86-64 package"
(cd "$src" && tools/dev.sh package)
amd64=("$src"/build-release/deb/*.deb)
[ ${#amd64[@]} -eq 1 ] || fail "not one package in $src/build-release/deb"
cp "${amd64[0]}" "$staging/"

step "ARM64 package"
cmake -C "$src/packaging/hardening.cmake" -S "$src" -B "$src/build-arm64" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$src/tools/toolchains/aarch64-linux-gnu.cmake" \
    -DTINDARA_HOST_TOOLS="$src/build-release/TindaraHostTools.cmake" \
    -DTINDARA_BUILD_TESTS=OFF -DTINDARA_BUILD_BENCH=OFF > /dev/null
cmake --build "$src/build-arm64" -j "$jobs" --target tindara tindara-headless
(cd "$src" && bash $check build build-arm64 build-arm64/deb > /dev/null)
arm64=("$src"/build-arm64/deb/*.deb)
[ ${#arm64[@]} -eq 1 ] || fail "not one package in $src/build-arm64/deb"
[ "$(dpkg-deb -f "${arm64[0]}" Architecture)" = arm64 ] || fail "the ARM64 package is not for arm64"
(cd "$src" && bash $check lintian "${arm64[0]}" && bash $check contents "${arm64[0]}" build-arm64 &&
    bash $check tree "${arm64[0]}")
mkdir "$work/arm64-root"
dpkg-deb -x "${arm64[0]}" "$work/arm64-root"
for program in tindara tindara-headless; do
    said=$(qemu-aarch64 -L / "$work/arm64-root/usr/games/$program" --version)
    [ "$said" = "$program $version" ] || fail "the ARM64 $program says '$said'"
    echo "under qemu: $said"
done
cp "${arm64[0]}" "$staging/"

step "browser build"
if grep -q '^ *web-build)' "$src/tools/dev.sh"; then
    (cd "$src" && tools/dev.sh web-build)
    site=$src/build-web/site
    [ -f "$site/index.html" ] || fail "tools/dev.sh web-build left no $site/index.html"
    zip=tindara-$version-web.zip
    top=tindara-$version-web
    # The site folder as one folder of the zip, its entries in a fixed
    # order with the commit's date and plain modes, so that the same site
    # always gives the same zip.
    python3 - "$site" "$work/$zip" "$top" "$SOURCE_DATE_EPOCH" << 'EOF'
import os, sys, time, zipfile
site, out, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip dates start in 1980
def entry(name, mode):
    info = zipfile.ZipInfo(name, stamp)
    info.create_system = 3  # Unix, so that the modes below are read
    info.external_attr = mode << 16
    return info
with zipfile.ZipFile(out, "w") as z:
    z.writestr(entry(top + "/", 0o40755), b"")
    for folder, dirs, files in os.walk(site):
        dirs.sort()
        inside = os.path.relpath(folder, site).replace(os.sep, "/")
        prefix = top + "/" + ("" if inside == "." else inside + "/")
        for name in dirs:
            z.writestr(entry(prefix + name + "/", 0o40755), b"")
        for name in sorted(files):
            info = entry(prefix + name, 0o100644)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
EOF
    mkdir "$work/web"
    python3 -m zipfile -e "$work/$zip" "$work/web"
    [ "$(ls "$work/web")" = "$top" ] || fail "the zip does not hold the one folder $top/"
    # Serve the unpacked zip once and fetch every file in it back.
    python3 -u -m http.server --bind 127.0.0.1 --directory "$work/web/$top" 0 > "$work/server.log" 2>&1 &
    server_pid=$!
    port=
    for _ in $(seq 50); do
        port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -n1)
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || fail "python3 -m http.server did not start: $(cat "$work/server.log")"
    python3 - "$work/web/$top" "$port" "$version" "$site" << 'EOF'
import os, sys, urllib.request
root, port, version, site = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def files(top):
    return sorted(os.path.relpath(os.path.join(folder, name), top)
                  for folder, _, names in os.walk(top) for name in names)
if files(root) != files(site):
    sys.exit("the zip does not hold exactly the files of the site folder")
for path in files(root):
    url = "http://127.0.0.1:%d/%s" % (port, urllib.request.pathname2url(path))
    with urllib.request.urlopen(url, timeout=10) as reply, open(os.path.join(root, path), "rb") as f:
        if reply.status != 200 or reply.read() != f.read():
            sys.exit("served %s differs from the zip" % path)
page = open(os.path.join(root, "index.html"), encoding="utf-8", errors="replace").read()
if "<html" not in page.lower():
    sys.exit("index.html is not a page")
print("served and fetched back %d files; index.html %s the version %s" %
      (len(files(root)), "shows" if version in page else "does not show", version))
EOF
    kill "$server_pid"
    wait "$server_pid" 2> /dev/null || true
    server_pid=
    mv "$work/$zip" "$staging/"
else
    echo "SKIPPED: this tree has no 'tools/dev.sh web-build' (the browser build is not"
    echo "on this branch yet), so the release has no browser zip."
fi

step "Windows zip"
# The program of the tarball's Windows build (its test stage built SDL2 and
# configured it; SDL2 is linked in): one folder with tindara.exe, the
# licences and a README.txt. The linker dates the program by
# SOURCE_DATE_EPOCH too, and SDL2 names no folder of this machine's.
cmake --build "$src/build-windows" -j "$jobs" --target tindara
winzip=tindara-$version-windows-x86_64
mkdir -p "$work/$winzip/LICENSES"
x86_64-w64-mingw32-strip -o "$work/$winzip/tindara.exe" "$src/build-windows/shell/desktop/tindara.exe"
cp "$src"/LICENSES/*.txt "$work/$winzip/LICENSES/"
# Linked into the program: SDL2 (from Debian's source) and the MinGW-w64 run-time.
cp "$src/build-windows/deps/sdl2/LICENSE.txt" "$work/$winzip/LICENSES/SDL2.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$work/$winzip/LICENSES/mingw-w64-runtime.txt"
# Windows' own line ends, for Notepad and the like.
sed 's/$/\r/' "$src/packaging/windows/README.txt" > "$work/$winzip/README.txt"
for text in LICENSE NOTICE; do
    sed 's/$/\r/' "$src/$text" > "$work/$winzip/$text.txt"
done
# As the browser zip: the one folder, its entries in a fixed order with the
# commit's date and plain modes, so that the same files always give the same zip.
python3 - "$work/$winzip" "$work/$winzip.zip" "$winzip" "$SOURCE_DATE_EPOCH" << 'EOF'
import os, sys, time, zipfile
tree, out, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip dates start in 1980
def entry(name, mode):
    info = zipfile.ZipInfo(name, stamp)
    info.create_system = 3  # Unix, so that the modes below are read
    info.external_attr = mode << 16
    return info
with zipfile.ZipFile(out, "w") as z:
    z.writestr(entry(top + "/", 0o40755), b"")
    for folder, dirs, files in os.walk(tree):
        dirs.sort()
        inside = os.path.relpath(folder, tree).replace(os.sep, "/")
        prefix = top + "/" + ("" if inside == "." else inside + "/")
        for name in dirs:
            z.writestr(entry(prefix + name + "/", 0o40755), b"")
        for name in sorted(files):
            info = entry(prefix + name, 0o100644)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
EOF
# Checked as a player gets it: unzipped, in a fresh wine prefix, --version.
mkdir "$work/windows-check"
python3 -m zipfile -e "$work/$winzip.zip" "$work/windows-check"
[ "$(ls "$work/windows-check")" = "$winzip" ] || fail "the Windows zip does not hold the one folder $winzip/"
[ -f "$work/windows-check/$winzip/tindara.exe" ] || fail "the Windows zip has no $winzip/tindara.exe"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
# The prefix first, so that its services do not hold the output read below.
export WINEPREFIX=$work/windows-prefix WINEDEBUG=-all
"$wine" wineboot --init < /dev/null > /dev/null 2>&1 || true
said=$("$wine" "$work/windows-check/$winzip/tindara.exe" --version | tr -d '\r')
"$wineserver" -k 2> /dev/null || true
unset WINEPREFIX WINEDEBUG
[ "$said" = "tindara $version" ] || fail "the Windows program says '$said'"
echo "under wine: $said; $(stat -c %s "$work/$winzip.zip") bytes zipped," \
    "tindara.exe $(stat -c %s "$work/windows-check/$winzip/tindara.exe") bytes"
mv "$work/$winzip.zip" "$staging/"

step "SHA256SUMS"
(cd "$staging" && sha256sum -- * > SHA256SUMS && sha256sum --quiet -c SHA256SUMS)

rm -rf "$dist"
mkdir -p "$dist"
mv "$staging"/* "$dist/"
step "release $version ($commit) in $dist"
(cd "$dist" && ls -l --block-size=1 | tail -n +2 && cat SHA256SUMS)
echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH; fresh-machine check: $fresh_check"
if [ -f "$work/fresh-check.md" ]; then cat "$work/fresh-check.md"; fi
