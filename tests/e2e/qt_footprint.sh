#!/usr/bin/env bash
# Peak memory of the Linux program from start to a listed 100-row search:
# Xvfb, a 100-title catalogue on a free port of 127.0.0.1, /usr/bin/time -v.
#
#   qt_footprint.sh <path of ktvfinder> [artifacts dir]
set -uo pipefail
exe=$(realpath "$1")
art=${2:-$(mktemp -d)}
mkdir -p "$art"
here=$(cd "$(dirname "$0")" && pwd)

source "$here/e2e_lib.sh"  # everything started is stopped at exit

start_xvfb 1280x800 /dev/null || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xvfb_display

rm -f "$art/catalogue.log"
catalogue_py=$here/qt_catalogue_100.py
launch_catalogue 0 --log "$art/catalogue.log" --lifetime 300 || { echo "catalogue did not start" >&2; exit 1; }

KTVFINDER_CATALOGUE_URL="http://127.0.0.1:$launched_port" \
  PATH="$here/bin:$PATH" KTV_OPENER_LOG="$art/opener.log" LANG=C.UTF-8 \
  /usr/bin/time -v -o "$art/time.txt" "$exe" >/dev/null 2>&1 &
time_pid=$!
stop_at_exit "$time_pid"
find_main() { wid=$(xdotool search --onlyvisible --class ktvfinder 2>/dev/null | head -n1); [[ -n $wid ]]; }
wait_for 30 find_main || { echo "no window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
search_in "$X" "$Y" '' --button --log "$art/catalogue.log"  # 搜索, empty box: all 100 titles
sleep 2
xdotool mousemove --sync $((X + 300)) $((Y + 200)) click 1  # select a row, let it repaint
sleep 1
shot "$art/footprint.png"
app_pid=$(pgrep -P "$time_pid" | head -n1)
kill "$app_pid"
wait "$time_pid" 2>/dev/null
# A figure without the search behind it measures the wrong thing.
searched=$(python3 "$here/qt_check.py" count "$art/catalogue.log")
((searched >= 1)) || { echo "the search never reached the catalogue" >&2; exit 1; }
grep -E "Maximum resident" "$art/time.txt"
