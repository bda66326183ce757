#!/usr/bin/env bash
# Runs the Windows list timing (list_timing.exe) under Wine on a private
# virtual X display for 100, 10,000 and 20,000 rows (the program serves the
# answer itself from memory on loopback), and stops everything it started at
# the end. By hand, not in CI:
#
#   bench/win32/run_list_timing.sh [windows build dir] [iterations]
#
# Defaults: build/windows and 15 iterations (after 2 warm-ups). Needs Xvfb,
# wine64 and the WenQuanYi Micro Hei font (the face the window's
# Chinese font maps to, as in the e2e run). The Wine prefix is
# build/wineprefix, made on first use.
#
# WINE_THEME=off runs it with Wine's own theme turned off, in a prefix of its
# own (build/wineprefix-unthemed): Wine 8 draws a themed scroll bar by
# reading its theme afresh each time, which a search pays several times and
# a plain fetch never does; the two runs tell that cost from the program's.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$source_dir/build/windows}")
iterations=${2:-15}
exe=$build/bench/list_timing.exe

log() { printf '[list_timing] %s\n' "$*" >&2; }
theme=${WINE_THEME:-on}
case $theme in
  on) ;;
  off) wine_prefix=$source_dir/build/wineprefix-unthemed ;;
  *) log "WINE_THEME is on or off, not $theme"; exit 2 ;;
esac
source "$source_dir/tests/e2e/wine_session.sh"

need_tools
[ -f "$exe" ] || { log "no $exe: build it with cmake --build --preset windows --target list_timing"; exit 1; }
start_wine_display
if [ "$theme" = off ]; then
  timeout 120 "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
    /v ThemeActive /t REG_SZ /d 0 /f >/dev/null 2>&1 || fail "Wine's theme not turned off"
  timeout 120 "$wineserver" -w || true
fi
log "Wine's theme: $theme"

for rows in 100 10000 20000; do
  status=0
  run_until_done 1800 "$wine" "$exe" "$rows" "$iterations" || status=$?
  [ "$status" -eq 0 ] || { log "list_timing.exe failed for $rows rows (exit $status)"; exit 1; }
done
