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
build=$(realpath "${1:-$source_dir/build/windows}")
linux_build=$(realpath "${2:-$source_dir/build/linux}")
runs=${3:-10}
shift $(($# < 3 ? $# : 3))
others=()
timing=$linux_build/bench/startup_timing
bare=$build/bench/bare_window.exe
exe=$build/app/win32/ktvfinder.exe

log() { printf '[startup_timing] %s\n' "$*" >&2; }
source "$source_dir/tests/e2e/wine_session.sh"
for p in "$@"; do others+=(-- "$wine" "$(realpath "$p")"); done

need_tools
[ -x "$timing" ] || { log "no $timing: build it with cmake --build --preset linux --target startup_timing"; exit 1; }
for f in "$bare" "$exe"; do
  [ -f "$f" ] || { log "no $f: build it with cmake --build --preset windows --target ktvfinder bare_window"; exit 1; }
done
# Black root (-br): the timing sees a window as painted once its pixel is not.
start_wine_display -br
# One server for every run.
"$wineserver" -p -f >"$work/wineserver.log" 2>&1 &
stop_at_exit $!

export PATH="$source_dir/tests/e2e/bin:$PATH" KTV_OPENER_LOG=$work/opener.log
cd "$work"
# Every program runs as wine64, so the table names them by that: here in order.
log "in order: $bare, $exe${*:+, $*}"
timeout 900 "$timing" "$runs" "$wine" "$bare" -- "$wine" "$exe" "${others[@]}"
