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

xvfb_pid="" catalogue_pid="" time_pid=""
cleanup() {
  for pid in $time_pid $catalogue_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  for pid in $time_pid $catalogue_pid $xvfb_pid; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  done
  rm -f "${dfd:-}"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
wait_for() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do ((SECONDS >= end)) && return 1; sleep 0.1; done
}

dfd=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dfd" >/dev/null 2>&1 &
xvfb_pid=$!
displayed() { [[ -s $dfd ]]; }
wait_for 20 displayed || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' < "$dfd")"

port_file="$art/catalogue.port"
rm -f "$port_file" "$art/catalogue.log"
python3 "$here/qt_catalogue_100.py" --port 0 --port-file "$port_file" --log "$art/catalogue.log" \
  --lifetime 300 >/dev/null 2>&1 &
catalogue_pid=$!
port_known() { [[ -s $port_file ]]; }
wait_for 20 port_known || { echo "catalogue did not start" >&2; exit 1; }

KTVFINDER_CATALOGUE_URL="http://127.0.0.1:$(tr -d '\n' < "$port_file")" \
  PATH="$here/bin:$PATH" KTV_OPENER_LOG="$art/opener.log" LANG=C.UTF-8 \
  /usr/bin/time -v -o "$art/time.txt" "$exe" >/dev/null 2>&1 &
time_pid=$!
find_main() { wid=$(xdotool search --onlyvisible --class ktvfinder 2>/dev/null | head -n1); [[ -n $wid ]]; }
wait_for 30 find_main || { echo "no window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + 533)) $((Y + 71)) click 1   # 搜索, empty box: all 100 titles
sleep 2
xdotool mousemove --sync $((X + 300)) $((Y + 200)) click 1  # select a row, let it repaint
sleep 1
import -window root "$art/footprint.png"
app_pid=$(pgrep -P "$time_pid" | head -n1)
kill "$app_pid"
wait "$time_pid" 2>/dev/null; time_pid=""
# A figure without the search behind it measures the wrong thing.
searched=$(python3 "$here/qt_check.py" count "$art/catalogue.log")
((searched >= 1)) || { echo "the search never reached the catalogue" >&2; exit 1; }
grep -E "Maximum resident" "$art/time.txt"
