#!/usr/bin/env bash
# Times start -> window painted under Wine for a bare Win32 window of the
# program's size and font (bare_window.exe) and for ktvfinder.exe, in turn, on
# a private virtual X display with a black root and no window manager, with
# the Linux start-up timing program (bench/startup/startup_timing.cpp). One
# wineserver is kept running for all runs, so each run pays for starting its
# process, not Wine's server. ktvfinder.exe's start opens the promotional
# site: Wine hands it to the tests' stand-in opener, first in PATH. Stops
# everything it started. By hand, not in CI:
#
#   bench/win32/run_startup_timing.sh [windows build dir] [linux build dir] [runs] [exe...]
#
# Defaults: build/windows, build/linux, 10 runs each. Further Windows programs
# (paths, e.g. an earlier build of the exe) are timed beside them. Needs Xvfb and wine64;
# the Wine prefix is build/wineprefix, made on first use.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
build=$(realpath "${1:-$source_dir/build/windows}")
linux_build=$(realpath "${2:-$source_dir/build/linux}")
runs=${3:-10}
shift $(($# < 3 ? $# : 3))
others=()
for p in "$@"; do others+=(-- "$wine" "$(realpath "$p")"); done
timing=$linux_build/bench/startup_timing
bare=$build/bench/bare_window.exe
exe=$build/app/win32/ktvfinder.exe
export WINEPREFIX=$source_dir/build/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

log() { printf '[startup_timing] %s\n' "$*" >&2; }

for tool in Xvfb "$wine" "$wineserver"; do
  command -v "$tool" >/dev/null || { log "missing tool: $tool"; exit 1; }
done
[ -x "$timing" ] || { log "no $timing: build it with cmake --build --preset linux --target startup_timing"; exit 1; }
for f in "$bare" "$exe"; do
  [ -f "$f" ] || { log "no $f: build it with cmake --build --preset windows --target ktvfinder bare_window"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid= server_pid=
source "$source_dir/tests/e2e/stop_pid.sh"
cleanup() {
  local rc=$?
  set +e
  timeout 30 "$wineserver" -k 2>/dev/null
  [ -n "$server_pid" ] && stop_pid "$server_pid"
  [ -n "$xvfb_pid" ] && stop_pid "$xvfb_pid"
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Black root (-br): the timing sees a window as painted once its pixel is not.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -br -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 80); do [ -s "$work/display" ] && break; sleep 0.25; done
[ -s "$work/display" ] || { log "timed out waiting for Xvfb"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating Wine prefix $WINEPREFIX (first run takes a while)"
  mkdir -p "$WINEPREFIX"
  timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  timeout 120 "$wineserver" -w
fi
# The window's fonts as the e2e run has them, at 100 % scaling.
timeout 120 "$wine" regedit /S "$source_dir/tests/e2e/win32_prefix.reg" >/dev/null 2>&1
timeout 120 "$wineserver" -w || true
"$wineserver" -p -f >"$work/wineserver.log" 2>&1 &
server_pid=$!

export PATH="$source_dir/tests/e2e/bin:$PATH" KTV_OPENER_LOG=$work/opener.log
cd "$work"
# Every program runs as wine64, so the table names them by that: here in order.
log "in order: $bare, $exe${*:+, $*}"
timeout 900 "$timing" "$runs" "$wine" "$bare" -- "$wine" "$exe" "${others[@]}"
