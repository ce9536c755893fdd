#!/usr/bin/env bash
# Developer entry point: installs what is missing, builds, and plays or tests.
#   tools/dev.sh play [game options]   build and start the game
#   tools/dev.sh test                  build and run every test (plain, sanitized, WebAssembly,
#                                      the Debian package, the browser)
#   tools/dev.sh web-test              build the core's unit tests with emcc, run them under node
#   tools/dev.sh web-build             build the browser version into build-web/site/
#   tools/dev.sh web                   build it and serve it on http://127.0.0.1:8640/
#   tools/dev.sh package               build in Release and make and check the Debian
#                                      package (build-release/deb/tindara_*.deb)
#   tools/dev.sh release               every artefact of a release, checked, in dist/
#                                      (tools/release.sh)
#   tools/dev.sh deps                  only install the Debian packages
#   tools/dev.sh arm64                 build for ARM64 Linux and run its tests under qemu
#                                      (not part of test: CI would pass 20 minutes on 2 cores)
# TINDARA_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TINDARA_BUILD_DIR:-$root/build}
web_build=${TINDARA_WEB_BUILD_DIR:-$root/build-web}
web_port=8640
jobs=${TINDARA_JOBS:-$(nproc 2>/dev/null || echo 2)}

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev
  sox xvfb xauth xdotool imagemagick desktop-file-utils
  clang libclang-rt-dev valgrind
  python3 python3-pil
  emscripten nodejs
  lintian appstream groff man-db dpkg-dev fakeroot
)

# The browser version and its tests: chromium, node-terser (it minifies the
# page's scripts), and npm for the pinned playwright-core (npm may come with
# a node of its own; Debian's package only when there is none).
web_packages=(chromium node-terser)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

# The ARM64 build: Debian multiarch's cross compiler and :arm64 libraries, and
# qemu-user to run what it builds.
arm64_packages=(
  g++-aarch64-linux-gnu qemu-user
  libsdl2-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)
arm64_toolchain=$root/tools/toolchains/aarch64-linux-gnu.cmake
# Tests that need real time at full speed (label realtime) or that qemu-user
# cannot run (no-emulator) are left out under emulation, and so are those of
# the Debian package (package), which the package stage runs natively.
arm64_skip='realtime|no-emulator|package'

install_deps() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

configure_and_build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# The unit tests as WebAssembly under node, in build-wasm-tests/. The
# converters come from the native build in $build, which must exist.
web_unit_tests() {
  local dir=${TINDARA_WASM_TESTS_DIR:-$root/build-wasm-tests}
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
package_stage() {
  cmake -C "$root/packaging/hardening.cmake" -S "$root" -B "$build-release" \
    -DCMAKE_BUILD_TYPE=Release -DTINDARA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build-release" -j "$jobs" --target tindara tindara-headless
  (cd "$build-release" && ctest --output-on-failure -j "$jobs" -L package)
}

# The browser version: a native build's converters (only those are built), then
# emcmake into build-web/. The game is build-web/site/, one static folder.
web_build() {
  install_deps "${web_packages[@]}"
  if [ ! -f "$build/TindaraHostTools.cmake" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target tindara_assetgen tindara_embedfile tindara_soundgen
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
browser_tests() {
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  node "$root/tests/web/run.mjs" "$web_build"
}

install_arm64_deps() {
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -ne 0 ]; then sudo dpkg --add-architecture arm64; else dpkg --add-architecture arm64; fi
  fi
  install_deps "${arm64_packages[@]}"
}

# A cross build runs the converters of a native build (its TindaraHostTools.cmake).
build_host_tools() {
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$jobs" --target tindara_assetgen tindara_embedfile tindara_soundgen
}

configure_arm64() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$arm64_toolchain" \
    -DTINDARA_HOST_TOOLS="$build/TindaraHostTools.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DTINDARA_BUILD_BENCH=OFF "$@" >/dev/null
}

case "${1:-play}" in
  deps)
    install_deps
    ;;
  play)
    shift || true
    install_deps
    configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release
    exec "$build/shell/desktop/tindara" "$@"
    ;;
  test)
    install_deps
    configure_and_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    (cd "$build" && ctest --output-on-failure -j "$jobs" -LE package)
    configure_and_build "$build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTINDARA_SANITIZE=ON \
      -DTINDARA_BUILD_BENCH=OFF
    (cd "$build-sanitize" && ctest --output-on-failure -j "$jobs" -LE 'no-sanitize|package')
    web_unit_tests
    package_stage
    web_build
    browser_tests
    ;;
  web-test)
    install_deps
    configure_and_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    web_unit_tests
    ;;
  web-build)
    web_build
    echo "The browser version is in $web_build/site/"
    ;;
  web)
    web_build
    echo "Tindara is served on http://127.0.0.1:$web_port/ (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 "$web_port" --directory "$web_build/site"
    ;;
  package)
    install_deps
    package_stage
    ls "$build-release"/deb/*.deb
    ;;
  release)
    install_deps
    exec "$root/tools/release.sh"
    ;;
  arm64)
    install_deps
    install_arm64_deps
    build_host_tools
    configure_arm64 "$build-arm64"
    cmake --build "$build-arm64" -j "$jobs"
    (cd "$build-arm64" && ctest --output-on-failure -j "$jobs" -LE "$arm64_skip")
    ;;
  *)
    echo "usage: $0 [play [options] | test | web-test | web-build | web | package | release | arm64 | deps]" >&2
    exit 2
    ;;
esac
