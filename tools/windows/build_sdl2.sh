#!/usr/bin/env bash
# Builds SDL2 for 64-bit Windows from Debian's own source package, of the
# version the Linux build uses (libsdl2-dev), once, into a cache folder:
#   tools/windows/build_sdl2.sh DEPS_DIR
# leaves DEPS_DIR/sdl2/ (headers, libSDL2.a, libSDL2main.a, SDL2's CMake
# files and LICENSE.txt) and does nothing when that version is there already.
#
# Debian ships no MinGW build of SDL2, but its sources are on the machine's
# own archive: the deb-src entries are the machine's deb entries with the
# type changed, written into a folder of the cache, used for this one
# apt-get alone. apt checks the source package's files against the archive's
# signed index, as it checks every package it installs. Nothing else is
# downloaded.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
deps=${1:?usage: build_sdl2.sh DEPS_DIR}
jobs=${TINDARA_JOBS:-$(nproc 2>/dev/null || echo 2)}
toolchain=$root/tools/toolchains/x86_64-w64-mingw32.cmake

source_version=$(dpkg-query -W -f='${source:Package}=${source:Version}\n' libsdl2-dev | head -n1)
case "$source_version" in
  libsdl2=*) ;;
  *) echo "build_sdl2: libsdl2-dev is not installed (tools/dev.sh installs it)" >&2; exit 1 ;;
esac
# The stamp names the recipe too (-2: the source folder's path kept out of
# the library), so that an older build is made again.
stamp=$deps/sdl2/built-from-$source_version-2
if [ -f "$stamp" ] && [ -f "$deps/sdl2/LICENSE.txt" ]; then
  exit 0
fi

mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
apt_dir=$deps/apt
rm -rf "$apt_dir" "$deps/sdl2" "$deps/sdl2-build" "$deps/source"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial" \
  "$apt_dir/cache" "$deps/source"

# The machine's archive entries as source entries: one-line lists
# (sources.list, *.list) and deb822 files (*.sources) alike.
derived=0
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  out=$apt_dir/sources.list.d/$(basename "$list" .list)-src.list
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$list" > "$out"
  [ -s "$out" ] && derived=$((derived + 1)) || rm -f "$out"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  out=$apt_dir/sources.list.d/$(basename "$sources" .sources)-src.sources
  # Every stanza that has the binary type becomes a source stanza.
  awk '
    /^[Tt]ypes:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) { print "Types: deb-src" } else { print; } next }
    { print }
  ' "$sources" > "$out"
  grep -q '^Types: deb-src' "$out" && derived=$((derived + 1)) || rm -f "$out"
done
if [ "$derived" -eq 0 ]; then
  echo "build_sdl2: no deb entries in /etc/apt to derive a deb-src entry from" >&2
  exit 1
fi

apt_options=(
  -o Dir::Etc::sourcelist=/dev/null
  -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
  -o Dir::Cache::archives="$apt_dir/archives"
)
# As root apt downloads as its own unprivileged user, who cannot write here.
if [ "$(id -u)" -eq 0 ]; then
  apt_options+=(-o APT::Sandbox::User=root)
fi

echo "build_sdl2: fetching $source_version from the archive's sources"
# A source of the machine's that has no source index (a third party's) only
# warns; the archive's index is what apt-get source needs.
apt-get "${apt_options[@]}" -q update > "$apt_dir/update.log" 2>&1 ||
  { echo "build_sdl2: apt-get update reported trouble (see $apt_dir/update.log):" >&2
    grep -E '^(E|W):' "$apt_dir/update.log" >&2 || true; }
if ! (cd "$deps/source" && apt-get "${apt_options[@]}" -q source --download-only "$source_version") \
    > "$apt_dir/source.log" 2>&1; then
  cat "$apt_dir/source.log" >&2
  exit 1
fi
grep -E '^(Fetched|Get:)' "$apt_dir/source.log" | sed 's/^/  /'
dsc=$(ls "$deps"/source/libsdl2_*.dsc)
# Unpacks and applies Debian's patches. apt has checked every file against
# the archive's signed index; dpkg-source checks them against the .dsc again
# (the maintainer's own signature on it needs debian-keyring, which is not
# needed here and may be missing, so its "no public key" is only logged).
(cd "$deps/source" && dpkg-source -x "$dsc" sdl2) > "$deps/source/dpkg-source.log" 2>&1 ||
  { cat "$deps/source/dpkg-source.log" >&2; exit 1; }

echo "build_sdl2: building SDL2 for Windows (static library)"
# SDL's release assertions name their source files: by SDL2/..., not by this
# folder, so that the program is the same bytes wherever it is built.
cmake -S "$deps/source/sdl2" -B "$deps/sdl2-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/sdl2" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
  "-DCMAKE_C_FLAGS=-ffile-prefix-map=$deps/source/sdl2=SDL2" > "$deps/sdl2-configure.log"
cmake --build "$deps/sdl2-build" -j "$jobs" > "$deps/sdl2-build.log"
cmake --install "$deps/sdl2-build" > /dev/null
# The licence goes with the program; the unpacked tree (85 MB) is not kept.
cp "$deps/source/sdl2/LICENSE.txt" "$deps/sdl2/LICENSE.txt"
rm -rf "$deps/sdl2-build" "$deps/source/sdl2"
touch "$stamp"
echo "build_sdl2: SDL2 ($source_version) is in $deps/sdl2"
