#!/usr/bin/env bash
# Runs the Windows route timing (route_batch_timing.exe) under Wine on a
# private virtual X display, against the sample catalogue on loopback
# answering each detail request 50 ms late, and stops everything it started
# at the end. By hand, not in CI:
#
#   bench/win32/run_route_batch_timing.sh [windows build dir] [iterations]
#
# Defaults: build/windows and 5 iterations. Needs Xvfb,
# wine64, python3 and the WenQuanYi Micro Hei font (the face the window's
# Chinese font maps to, as in the e2e run). The Wine prefix is
# build/wineprefix, made on first use.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$source_dir/build/windows}")
iterations=${2:-5}
exe=$build/bench/route_batch_timing.exe
catalogue_py=$source_dir/tests/catalogue/sample_catalogue.py
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$source_dir/build/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

log() { printf '[route_batch_timing] %s\n' "$*" >&2; }

for tool in Xvfb python3 "$wine" "$wineserver"; do
  command -v "$tool" >/dev/null || { log "missing tool: $tool"; exit 1; }
done
[ -f "$exe" ] || { log "no $exe: build it with cmake --build --preset windows --target route_batch_timing"; exit 1; }

work=$(mktemp -d)
xvfb_pid= catalogue_pid= bench_pid=
source "$source_dir/tests/e2e/stop_pid.sh"
cleanup() {
  local rc=$?
  set +e
  [ -n "$bench_pid" ] && stop_pid "$bench_pid"
  timeout 30 "$wineserver" -k 2>/dev/null
  [ -n "$catalogue_pid" ] && stop_pid "$catalogue_pid"
  [ -n "$xvfb_pid" ] && stop_pid "$xvfb_pid"
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# wait_for SECONDS WHAT COMMAND...
wait_for() {
  local end=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { log "timed out waiting for $what"; exit 1; }
    sleep 0.25
  done
}

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 20 "Xvfb" test -s "$work/display"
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

rm -f "$work/port"
python3 "$catalogue_py" --detail-delay 50 --port 0 --port-file "$work/port" --lifetime 1800 \
  2>>"$work/catalogue.err" &
catalogue_pid=$!
wait_for 20 "the catalogue" test -s "$work/port"
timeout 1800 "$wine" "$exe" "http://127.0.0.1:$(cat "$work/port")" "$iterations" &
bench_pid=$!
status=0
wait "$bench_pid" || status=$?
bench_pid=
[ "$status" -eq 0 ] || { log "route_batch_timing.exe failed (exit $status)"; exit 1; }
