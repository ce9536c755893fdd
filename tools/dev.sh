#!/usr/bin/env bash
# Developer entry point: installs the Debian packages a command needs (only
# those, and only when some are missing), builds, and plays or tests.
#   tools/dev.sh play [game options]   build the game alone and start it
#   tools/dev.sh test                  build and run every test: plain, sanitized,
#                                      WebAssembly, the Debian package, the browser,
#                                      ARM64 under qemu, Windows under wine (what CI runs)
#   tools/dev.sh web-test              build the core's unit tests with emcc, run them under node
#   tools/dev.sh web-build             build the browser version into build-web/site/
#   tools/dev.sh web                   build it and serve it on http://127.0.0.1:8640/
#   tools/dev.sh package               build in Release and make and check the Debian
#                                      package (build-release/deb/tindara_*.deb)
#   tools/dev.sh arm64                 build everything for ARM64 Linux and run all its
#                                      tests that qemu can run (test runs the core's)
#   tools/dev.sh windows               build everything for 64-bit Windows (SDL2 from
#                                      Debian's sources) and run all its tests under wine
#                                      (test runs the core's)
#   tools/dev.sh release               every artefact of a release, checked, in dist/
#                                      (tools/release.sh)
#   tools/dev.sh fresh-check           the README's commands on a fresh Debian tree, then
#                                      the package on another (tools/fresh_check.sh)
#   tools/dev.sh deps                  only install the packages of every command
# TINDARA_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TINDARA_BUILD_DIR:-$root/build}
web_build=${TINDARA_WEB_BUILD_DIR:-$root/build-web}
web_port=8640
jobs=${TINDARA_JOBS:-$(nproc 2>/dev/null || echo 2)}
. "$root/tools/debian_packages.sh"

# --- what each stage needs ------------------------------------------------------
# Debian's own packages, one list per stage; a command installs the lists of
# the stages it runs and nothing else (README.md says how much that is).

# The game: compiler, CMake, SDL2 and libpng (the art converters, built first,
# read PNG; the build needs no other tool).
play_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev)
# Every test of the native build: GoogleTest (libgtest-dev's CMake files name
# gmock too), Google Benchmark (the bench targets are built), clang for the
# fuzzers, an X server and xdotool for the desktop program, ImageMagick and
# python3 with PIL for the art tools' checks.
plain_packages=("${play_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev
                clang libclang-rt-dev xvfb xdotool imagemagick desktop-file-utils python3 python3-pil)
sanitize_packages=("${plain_packages[@]}")
# Debian's Emscripten, and its node for the unit tests.
wasm_tests_packages=("${plain_packages[@]}" emscripten nodejs)
# cpack's .deb and its checks (CTests, so GoogleTest's CMake files too).
package_packages=("${play_packages[@]}" libgtest-dev libgmock-dev
                  dpkg-dev fakeroot lintian appstream desktop-file-utils groff man-db)
# node-terser minifies the page's scripts.
web_build_packages=("${play_packages[@]}" emscripten nodejs node-terser)
# Chromium, python3's server, and npm for the pinned playwright-core (a node
# from elsewhere may bring its own npm; Debian's only when there is none).
browser_packages=(chromium python3 nodejs)
command -v npm > /dev/null 2>&1 || browser_packages+=(npm)
# Debian multiarch's cross compiler and :arm64 libraries, and qemu-user to
# run what it builds (its converters come from the native build).
arm64_packages=("${play_packages[@]}" g++-aarch64-linux-gnu qemu-user
                libsdl2-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64)
# `tools/dev.sh arm64` builds everything: the benchmarks, and the sanitized
# programs, whose runtimes qemu loads from the multiarch libraries (-L /);
# gdb-multiarch debugs them (qemu-aarch64 -g PORT).
arm64_full_packages=("${arm64_packages[@]}" libbenchmark-dev:arm64 libasan8:arm64 libubsan1:arm64
                     gdb-multiarch)
# Debian's MinGW-w64 cross compiler (POSIX threads) and wine64 to run what it
# builds; SDL2 is built from Debian's source package (dpkg-source unpacks
# it), and python3 packs the program's icon. The converters come from the
# native build.
windows_packages=("${play_packages[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  wine64 dpkg-dev python3)
# `tools/dev.sh windows` runs the program itself too, in Xvfb.
windows_full_packages=("${windows_packages[@]}" xvfb xdotool imagemagick)
# tools/fresh_check.sh, on this machine: the trees, and an X server for them.
fresh_check_packages=(mmdebstrap xvfb xdotool imagemagick git)
# The measuring tools (bench/, tools/measure_*.sh), installed by deps only.
measure_packages=(valgrind sox x11-utils)

# The stages of `tools/dev.sh test` (CI), in order; stage NAME is the
# function stage_NAME, and installs NAME_packages.
test_stages=(plain sanitize wasm_tests package web_build browser arm64 windows)

# Installs the packages of the named stages (one apt-get for all); a stage
# without a list needs none.
install_for() {
    local stage wanted=()
    for stage in "$@"; do
        declare -p "${stage}_packages" > /dev/null 2>&1 || continue
        local -n list=${stage}_packages
        wanted+=("${list[@]}")
        unset -n list
    done
    debian_install "${wanted[@]}"
}

configure_and_build() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# A cross build runs the converters of a native build (its
# TindaraHostTools.cmake): those of $build, configured as it is, or a build of
# the converters alone when there is none.
host_tools() {
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DTINDARA_BUILD_TESTS=OFF -DTINDARA_BUILD_BENCH=OFF >/dev/null
    fi
    cmake --build "$build" -j "$jobs" --target tindara_assetgen tindara_embedfile tindara_soundgen
}

# --- the stages -----------------------------------------------------------------

# Everything, with every test but the package's.
stage_plain() {
    configure_and_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTINDARA_BUILD_TESTS=ON -DTINDARA_BUILD_BENCH=ON
    (cd "$build" && ctest --output-on-failure -j "$jobs" -LE package)
}

stage_sanitize() {
    configure_and_build "$build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTINDARA_SANITIZE=ON \
        -DTINDARA_BUILD_TESTS=ON -DTINDARA_BUILD_BENCH=OFF
    (cd "$build-sanitize" && ctest --output-on-failure -j "$jobs" -LE 'no-sanitize|package')
}

# The unit tests as WebAssembly under node, in build-wasm-tests/.
stage_wasm_tests() {
    local dir=${TINDARA_WASM_TESTS_DIR:-$root/build-wasm-tests}
    host_tools
    # emcc's optimised links load acorn from Debian's node modules.
    export NODE_PATH=/usr/share/nodejs
    # emcmake's own emulator flag is one node 20 rejects, and node's fetch
    # cannot load the .wasm by path.
    emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTINDARA_BUILD_WEB=OFF \
        -DTINDARA_HOST_TOOLS="$build/TindaraHostTools.cmake" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

# The package is made from a Release build of its own, hardened as Debian
# builds are, with only the programs built; its CTests (label "package") make
# it and check it.
stage_package() {
    cmake -C "$root/packaging/hardening.cmake" -S "$root" -B "$build-release" \
        -DCMAKE_BUILD_TYPE=Release -DTINDARA_BUILD_TESTS=ON -DTINDARA_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build-release" -j "$jobs" --target tindara tindara-headless
    (cd "$build-release" && ctest --output-on-failure -j "$jobs" -L package)
}

# The browser version: a native build's converters, then emcmake into
# build-web/. The game is build-web/site/, one static folder.
stage_web_build() {
    host_tools
    export NODE_PATH=/usr/share/nodejs
    # MinSizeRel: the download is what a player waits for; every frame kind
    # still takes well under a millisecond (bench/README.md).
    emcmake cmake -S "$root" -B "$web_build" -DCMAKE_BUILD_TYPE=MinSizeRel -DTINDARA_BUILD_TESTS=OFF \
        -DTINDARA_HOST_TOOLS="$build/TindaraHostTools.cmake" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
    cmake --build "$web_build" -j "$jobs"
}

# The browser tests (tests/web): playwright-core as pinned in its
# package-lock.json, Debian's chromium.
stage_browser() {
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
    node "$root/tests/web/run.mjs" "$web_build"
}

# ARM64, lean: a Release cross build of the core's unit tests and the
# headless runner, and those tests and the replays under qemu (tools/dev.sh
# arm64 builds and runs everything qemu can run).
arm64_toolchain=$root/tools/toolchains/aarch64-linux-gnu.cmake
# Tests that qemu-user cannot run (no-emulator: LeakSanitizer) are left out
# under emulation, and so are those of the Debian package (package), which the
# package stage runs natively.
arm64_skip='no-emulator|package'
configure_arm64() {
    host_tools
    cmake -S "$root" -B "$build-arm64" -DCMAKE_TOOLCHAIN_FILE="$arm64_toolchain" \
        -DTINDARA_HOST_TOOLS="$build/TindaraHostTools.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DTINDARA_BUILD_TESTS=ON -DTINDARA_BUILD_BENCH=OFF >/dev/null
}
stage_arm64() {
    configure_arm64
    cmake --build "$build-arm64" -j "$jobs" --target tindara_tests tindara-headless
    (cd "$build-arm64" && ctest --output-on-failure -j "$jobs" -L 'core|replay' -LE "$arm64_skip")
}

# Windows, lean: a Release cross build of the core's unit tests and the
# headless runner, and those tests and the replays under wine (tools/dev.sh
# windows builds and runs everything). SDL2 is built once, static, into
# build-windows/deps/ (tools/windows/build_sdl2.sh).
windows_toolchain=$root/tools/toolchains/x86_64-w64-mingw32.cmake
configure_windows() {
    host_tools
    "$root/tools/windows/build_sdl2.sh" "$build-windows/deps"
    cmake -S "$root" -B "$build-windows" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
        -DTINDARA_HOST_TOOLS="$build/TindaraHostTools.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DTINDARA_BUILD_TESTS=ON -DTINDARA_BUILD_BENCH=OFF \
        -DSDL2_DIR="$build-windows/deps/sdl2/lib/cmake/SDL2" >/dev/null
}
# ctest in build-windows/ with these arguments, every test in the one wine
# prefix of the build tree. One server holds the prefix for the whole run,
# and the prefix's own services are started once, before any test: a
# service started by a test would keep that test's output pipe open, and
# CTest would wait on it.
windows_ctest() {
    local wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver rc=0
    [ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
    export WINEPREFIX=$build-windows/wine-prefix WINEDEBUG=-all
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p
    "$wine" wineboot --init < /dev/null > /dev/null 2>&1 || true
    (cd "$build-windows" && ctest --output-on-failure -j "$jobs" "$@") || rc=$?
    "$wineserver" -k 2> /dev/null || true
    return $rc
}
stage_windows() {
    configure_windows
    cmake --build "$build-windows" -j "$jobs" --target tindara_tests tindara-headless
    windows_ctest -L 'core|replay'
}

# --- the commands ---------------------------------------------------------------

case "${1:-play}" in
  play)
    shift || true
    install_for play
    # The game alone: no tests, no benchmarks, only its own target (and the
    # converters it is built with).
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DTINDARA_BUILD_TESTS=OFF -DTINDARA_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" -j "$jobs" --target tindara
    exec "$build/shell/desktop/tindara" "$@"
    ;;
  test)
    install_for "${test_stages[@]}"
    took=()
    for stage in "${test_stages[@]}"; do
      printf '\n=== tools/dev.sh test: %s\n' "$stage"
      started=$SECONDS
      "stage_$stage"
      took+=("$stage $((SECONDS - started)) s")
    done
    printf '\n=== tools/dev.sh test passed in %d s (' "$SECONDS"
    (IFS=,; printf '%s' "${took[*]}" | sed 's/,/, /g')
    echo ')'
    ;;
  web-test)
    install_for wasm_tests
    stage_wasm_tests
    ;;
  web-build)
    install_for web_build
    stage_web_build
    echo "The browser version is in $web_build/site/"
    ;;
  web)
    install_for web_build
    stage_web_build
    echo "Tindara is served on http://127.0.0.1:$web_port/ (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 "$web_port" --directory "$web_build/site"
    ;;
  package)
    install_for package
    stage_package
    ls "$build-release"/deb/*.deb
    ;;
  arm64)
    install_for arm64_full
    configure_arm64
    cmake --build "$build-arm64" -j "$jobs"
    (cd "$build-arm64" && ctest --output-on-failure -j "$jobs" -LE "$arm64_skip")
    ;;
  windows)
    install_for windows_full
    configure_windows
    cmake --build "$build-windows" -j "$jobs"
    windows_ctest -LE realtime
    ;;
  release)
    install_for "${test_stages[@]}" fresh_check
    exec "$root/tools/release.sh"
    ;;
  fresh-check)
    shift
    install_for fresh_check
    exec "$root/tools/fresh_check.sh" "$@"
    ;;
  deps)
    install_for "${test_stages[@]}" windows_full fresh_check measure
    ;;
  *)
    echo "usage: $0 [play [options] | test | web-test | web-build | web | package | arm64 | windows | release | fresh-check | deps]" >&2
    exit 2
    ;;
esac
