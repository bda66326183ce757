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

log() { printf '[route_batch_timing] %s\n' "$*" >&2; }
source "$here/wine_session.sh"

need_tools python3
[ -f "$exe" ] || { log "no $exe: build it with cmake --build --preset windows --target route_batch_timing"; exit 1; }
start_wine_display

python3 "$catalogue_py" --detail-delay 50 --port 0 --port-file "$work/port" --lifetime 1800 \
  2>>"$work/catalogue.err" &
stop_at_exit+=($!)
wait_for 20 "the catalogue" test -s "$work/port"
status=0
run_until_done 1800 "$wine" "$exe" "http://127.0.0.1:$(cat "$work/port")" "$iterations" || status=$?
[ "$status" -eq 0 ] || { log "route_batch_timing.exe failed (exit $status)"; exit 1; }
