#!/usr/bin/env bash
# Builds the Linux tool and shows its window against the sample catalogue on
# 127.0.0.1 (port: tests/e2e/catalogue_port.sh). Installs what is missing first (Debian). Needs a display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it in a desktop session, or over ssh -X." >&2
  exit 1
fi

# The linux preset also configures the tests and benchmarks, hence gtest and
# benchmark; qt6-qpa-plugins holds the X11/Wayland platform plugins.
packages=(
  g++ cmake make python3
  qt6-base-dev qt6-qpa-plugins libcurl4-openssl-dev
  libgtest-dev libbenchmark-dev
  fonts-wqy-microhei xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

cmake --preset linux
cmake --build --preset linux --target ktvfinder -j "$(nproc)"

source tests/e2e/catalogue_port.sh
port=$KTV_CATALOGUE_PORT
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

catalogue_pid=""
stop_catalogue() {
  if [[ -n $catalogue_pid ]]; then
    kill "$catalogue_pid" 2>/dev/null || true
    wait "$catalogue_pid" 2>/dev/null || true
  fi
}
trap stop_catalogue EXIT
trap 'exit 130' INT TERM

if listening; then
  echo "== something already listens on 127.0.0.1:$port; using it as the catalogue"
else
  echo "== starting the sample catalogue on 127.0.0.1:$port"
  python3 tests/catalogue/sample_catalogue.py --host 127.0.0.1 --port "$port" &
  catalogue_pid=$!
  for _ in $(seq 100); do
    listening && break
    kill -0 "$catalogue_pid" 2>/dev/null || { echo "the sample catalogue did not start" >&2; exit 1; }
    sleep 0.1
  done
  listening || { echo "the sample catalogue does not answer on port $port" >&2; exit 1; }
fi

echo "== KTV Finder (close the window to stop)"
build/linux/app/qt/ktvfinder
