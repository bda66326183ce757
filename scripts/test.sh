#!/usr/bin/env bash
# Builds everything and runs every test: Linux (unit, wire, end to end), the
# same unit tests under AddressSanitizer and UBSan, and the Windows build's
# tests and end-to-end run under Wine. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config python3 openssl
  libgtest-dev googletest libbenchmark-dev
  qt6-base-dev libcurl4-openssl-dev
  g++-mingw-w64-x86-64-posix wine64
  xvfb xdotool x11-utils xclip imagemagick fonts-wqy-microhei qt6-translations-l10n
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

jobs=$(nproc)
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/wineprefix"

run() { echo "== $*"; "$@"; }

run cmake --preset linux
run cmake --build --preset linux -j "$jobs"
run ctest --preset linux

run cmake --preset linux-asan
run cmake --build --preset linux-asan -j "$jobs"
run ctest --preset linux-asan

run cmake --preset windows
run cmake --build --preset windows -j "$jobs"
run ctest --preset windows

echo "== all tests passed"
