#!/usr/bin/env bash
# Times start -> window painted for a bare Qt window of the program's size and
# font and for the program itself, in turn, on a private virtual X display
# with a black root and no window manager, and stops everything it started.
# The program's start opens the promotional site: a stand-in opener first in
# PATH takes that call. By hand, not in CI:
#
#   bench/startup/run_startup_timing.sh [linux build dir] [runs] [program...]
#
# Defaults: build/linux, 10 runs each, the program build/linux/app/qt/ktvfinder.
# Further programs (paths) are timed beside them. Needs Xvfb.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$source_dir/build/linux}")
runs=${2:-10}
shift $(($# < 2 ? $# : 2))
timing=$build/bench/startup_timing
bare=$build/bench/bare_window
program=$build/app/qt/ktvfinder

log() { printf '[startup_timing] %s\n' "$*" >&2; }
command -v Xvfb >/dev/null || { log "missing tool: Xvfb"; exit 1; }
for f in "$timing" "$bare" "$program"; do
  [ -x "$f" ] || { log "no $f: build it with cmake --build --preset linux --target ktvfinder bare_window startup_timing"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
source "$source_dir/tests/e2e/stop_pid.sh"
cleanup() {
  local rc=$?
  set +e
  [ -n "$xvfb_pid" ] && stop_pid "$xvfb_pid"
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1600x1000x24 -br -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 80); do [ -s "$work/display" ] && break; sleep 0.25; done
[ -s "$work/display" ] || { log "timed out waiting for Xvfb"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export PATH="$source_dir/tests/e2e/bin:$PATH" KTV_OPENER_LOG=$work/opener.log
unset QT_QPA_PLATFORM
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime

others=()
for p in "$@"; do others+=(-- "$p"); done
timeout 600 "$timing" "$runs" "$bare" -- "$program" "${others[@]}"
