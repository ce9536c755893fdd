#!/usr/bin/env bash
# Developer entry point: installs what is missing, builds, and plays or tests.
#   tools/dev.sh play [game options]   build and start the game
#   tools/dev.sh test                  build and run every test (plain, then sanitized)
#   tools/dev.sh deps                  only install the Debian packages
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TINDARA_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev
  sox xvfb xauth xdotool imagemagick desktop-file-utils
  clang libclang-rt-dev valgrind
  python3 python3-pil
)

install_deps() {
  local missing=()
  for p in "${packages[@]}"; do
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
    (cd "$build" && ctest --output-on-failure -j "$jobs")
    configure_and_build "$build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTINDARA_SANITIZE=ON \
      -DTINDARA_BUILD_BENCH=OFF
    (cd "$build-sanitize" && ctest --output-on-failure -j "$jobs" -LE no-sanitize)
    ;;
  *)
    echo "usage: $0 [play [options] | test | deps]" >&2
    exit 2
    ;;
esac
