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

log() { printf '[route_batch_timing] %s\n' "$*" >&2; }
source "$source_dir/tests/e2e/wine_session.sh"

need_tools python3
[ -f "$exe" ] || { log "no $exe: build it with cmake --build --preset windows --target route_batch_timing"; exit 1; }
start_wine_display

catalogue_output=$work/catalogue.err
launch_catalogue 0 --detail-delay 50 --lifetime 1800 || fail "timed out after 20s waiting for the catalogue"
status=0
run_until_done 1800 "$wine" "$exe" "http://127.0.0.1:$launched_port" "$iterations" || status=$?
[ "$status" -eq 0 ] || { log "route_batch_timing.exe failed (exit $status)"; exit 1; }
