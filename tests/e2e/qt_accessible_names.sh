#!/usr/bin/env bash
# The names a screen reader reads of the Linux window, read back through AT-SPI
# on a private session bus and a private X display: the window, the search box,
# the button, the results list and the status line.
#
#   qt_accessible_names.sh <path of ktvfinder> <artifacts dir>
set -uo pipefail
if [[ ${1:-} != --inside ]]; then
  for tool in Xvfb dbus-run-session /usr/bin/python3 /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
  done
  exec timeout 120 dbus-run-session -- bash "$0" --inside "$@"
fi
shift
exe=$1 art=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$art"
source "$here/e2e_lib.sh"  # everything started is stopped at exit
start_xvfb 1280x800 "$art/xvfb_atspi.log" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xvfb_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$art/atspi_bus.log" 2>&1 &
stop_at_exit $!
sleep 1
# Nothing listens on port 1: the program starts, searches nothing, opens nothing real.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 PATH="$here/bin:$PATH" KTV_OPENER_LOG=/dev/null \
  LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
  "$exe" --catalogue http://127.0.0.1:1 >"$art/ktvfinder_atspi.out" 2>&1 &
stop_at_exit $!
sleep 2
names=$(/usr/bin/python3 "$here/atspi_names.py" ktvfinder 2>&1)
printf '%s\n' "$names" >"$art/atspi_names.txt"
failures=0
# role<TAB>name; the top-level widget's role is whatever Qt reports for it.
for want in $'*\tKTV Finder' $'text\t搜索歌名' $'push button\t搜索' $'push button\t歌单' $'table\t搜索结果' $'label\t状态'; do
  role=${want%%$'\t'*} name=${want#*$'\t'}
  if awk -F'\t' -v r="$role" -v n="$name" '($1 == r || r == "*") && $2 == n { found = 1 } END { exit !found }' \
       <<<"$names"; then
    echo "ok   - read: ${want/$'\t'/ }"
  else
    echo "FAIL - not read: ${want/$'\t'/ }"
    failures=$((failures + 1))
  fi
done
((failures)) && { echo "--- what AT-SPI read:"; cat "$art/atspi_names.txt"; exit 1; }
echo "all names read"
