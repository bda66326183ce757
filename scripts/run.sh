#!/usr/bin/env bash
# Builds the Linux tool and shows its window against the sample catalogue on
# 127.0.0.1:47823, the built-in catalogue address. Installs what is missing
# first (Debian). Needs a display.
# Prints a few progress lines; the full apt, CMake and program output goes to
# build/run.log, which is named when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it in a desktop session, or over ssh -X." >&2
  exit 1
fi

mkdir -p build
log="$PWD/build/run.log"
: >"$log"

# step <what> <command...>: runs the command with its output in the log; on
# failure shows the log's last lines and names the log.
step() {
  local what=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    echo "run.sh: $what failed. The last lines of the log:" >&2
    tail -n 10 "$log" | sed 's/^/  /' >&2
    echo "The full output is in $log" >&2
    exit 1
  fi
}

# The linux preset also configures the tests and benchmarks, hence gtest and
# benchmark; qt6-qpa-plugins holds the X11/Wayland platform plugins.
packages=(
  g++ cmake make python3 opencc libopencc-data
  qt6-base-dev qt6-qpa-plugins libcurl4-openssl-dev
  libgtest-dev libbenchmark-dev
  fonts-wqy-microhei xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing Debian packages: ${missing[*]} (output in build/run.log)"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  step "apt-get update" "${sudo[@]}" apt-get update -q
  step "installing the packages" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q "${missing[@]}"
fi

echo "== building (full output in build/run.log)"
step "configuring" cmake --preset linux
step "building" cmake --build --preset linux --target ktvfinder -j "$(nproc)"

# Qt wants a private runtime directory; a session without one gets its own.
runtime_dir=""
if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR || ! -O $XDG_RUNTIME_DIR ||
      $(stat -c %a "$XDG_RUNTIME_DIR") != 700 ]]; then
  runtime_dir=$(mktemp -d)
  chmod 700 "$runtime_dir"
  export XDG_RUNTIME_DIR=$runtime_dir
fi

# The port of the default KTVFINDER_CATALOGUE_URL (CMakeLists.txt): a window
# opened later without --catalogue finds this catalogue too.
port=47823
base="http://127.0.0.1:$port"
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
# The sample catalogue is known by a detail page no real catalogue serves.
is_sample_catalogue() {
  python3 - "$base" <<'EOF' 2>/dev/null
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1] + "/imv.asp?id=9001", timeout=3) as r:
    sys.exit(0 if b"only-http.sample.lan" in r.read() else 1)
EOF
}

catalogue_pid=""
cleanup() {
  if [[ -n $catalogue_pid ]]; then
    kill "$catalogue_pid" 2>/dev/null || true
    wait "$catalogue_pid" 2>/dev/null || true
  fi
  [[ -z $runtime_dir ]] || rm -rf "$runtime_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if listening; then
  if ! is_sample_catalogue; then
    echo "run.sh: another program listens on 127.0.0.1:$port, and it is not the sample catalogue." >&2
    echo "Stop that program and run this again." >&2
    exit 1
  fi
  echo "== using the sample catalogue already running on $base"
else
  echo "== starting the sample catalogue on $base"
  python3 tests/catalogue/sample_catalogue.py --host 127.0.0.1 --port "$port" >>"$log" 2>&1 &
  catalogue_pid=$!
  for _ in $(seq 100); do
    listening && break
    kill -0 "$catalogue_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! listening; then
    echo "run.sh: the sample catalogue did not start; its output is in $log" >&2
    exit 1
  fi
fi

echo "== KTV Finder is open; close its window to stop"
status=0
build/linux/app/qt/ktvfinder --catalogue "$base" >>"$log" 2>&1 || status=$?
if ((status != 0)); then
  echo "run.sh: ktvfinder ended with status $status; its output is in $log" >&2
  exit "$status"
fi
