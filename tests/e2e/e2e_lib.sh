# What the end-to-end scripts and the Wine timing scripts share: everything
# they start stopped at exit, the one rule for a failed check, polling,
# private X displays, the window's layout, the sample catalogue on a free
# port, sections with a catalogue and a program of their own, and a search
# typed into the window. Sourced.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$e2e_dir/stop_pid.sh"

e2e_tmp=$(mktemp -d)
e2e_pids=$e2e_tmp/pids  # one a line, for at_exit and any watchdog
: >"$e2e_pids"
exit_hooks=()  # functions run at exit with its status, the last added first

# stop_at_exit PID...: stopped at exit, after the hooks, the last added first.
stop_at_exit() { printf '%s\n' "$@" >>"$e2e_pids"; }

# stop_now PID: stopped now, and no longer at exit.
stop_now() {
  stop_pid "$1"
  grep -vxF "$1" "$e2e_pids" >"$e2e_pids.left" || true
  mv "$e2e_pids.left" "$e2e_pids"
}

at_exit() {
  local rc=$? i pid
  set +e
  report_checks "$rc" || rc=1
  for ((i = ${#exit_hooks[@]} - 1; i >= 0; i--)); do "${exit_hooks[i]}" "$rc"; done
  tac "$e2e_pids" 2>/dev/null | while read -r pid; do stop_pid "$pid"; done
  rm -rf "$e2e_tmp"
  exit "$rc"
}
trap at_exit EXIT
trap 'exit 130' INT TERM

# A failed check is counted and the run goes on; at exit the failed checks
# are listed and the status is 1. A run takes minutes and its sections start
# their own program and catalogue, so one run reports every broken behaviour,
# not only the first. A script stops early only where nothing after could run
# (no display, no window). fail_hook, when set, names a function run with the
# message (a screenshot, the logs' tails).
failed_checks=()
fail_hook=
checks_passed=0
pass() { echo "ok   - $*"; checks_passed=$((checks_passed + 1)); }
fail() {
  echo "FAIL - $*"
  failed_checks+=("$*")
  if [ -n "$fail_hook" ]; then "$fail_hook" "$*"; fi
  return 0
}
# fail_and_stop MESSAGE: a failure after which nothing could run.
fail_and_stop() {
  fail "$@"
  exit 1
}
# report_checks STATUS: the failed checks listed; false when there were any.
report_checks() {
  local f
  if ((${#failed_checks[@]})); then
    echo "${#failed_checks[@]} check(s) failed:"
    for f in "${failed_checks[@]}"; do echo "  - $f"; done
    return 1
  fi
  if [ "$1" -ne 0 ]; then
    echo "the run stopped early (exit $1)"
  elif ((checks_passed)); then
    echo "all checks passed"
  fi
}

poll_seconds=0.1

# wait_for SECONDS COMMAND...: runs COMMAND every poll_seconds until it
# succeeds; false on time-out.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep "$poll_seconds"
  done
}

# wait_or_fail SECONDS WHAT COMMAND...: wait_for, the time-out reported
# through `fail`.
wait_or_fail() {
  local limit=$1 what=$2
  shift 2
  wait_for "$limit" "$@" || fail "timed out after ${limit}s waiting for $what"
}

# line_count FILE: its lines, 0 when there is no such file.
line_count() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }

# X clients with a bound: a wedged display fails the test instead of hanging it.
xdo() { timeout 20 xdotool "$@"; }
# shot FILE: a PNG of the whole screen.
shot() { timeout 30 import -window root "$1" 2>/dev/null; }

# start_xvfb WxH LOG [OPTION...]: an X server on a display number of its own
# (-displayfd, so no race with other runs), stopped at exit. Sets xvfb_pid
# and xvfb_display (":N"); false when it does not answer within 20 s.
xvfb_pid= xvfb_display=
start_xvfb() {
  local size=$1 log=$2 number
  shift 2
  number=$(mktemp -p "$e2e_tmp" display.XXXXXX)
  Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -nolisten tcp -noreset 3>"$number" >"$log" 2>&1 &
  xvfb_pid=$!
  stop_at_exit "$xvfb_pid"
  wait_for 20 test -s "$number" || return 1
  xvfb_display=":$(head -n 1 "$number")"
}

# launch_catalogue PORT [OPTION...]: the sample catalogue (or catalogue_py)
# on 127.0.0.1:PORT, 0 for a port the system picks, its output added to
# catalogue_output; stopped at exit. Sets launched_pid and launched_port;
# false, with nothing left running, when it does not listen within 20 s.
catalogue_py=$(cd "$(dirname "${BASH_SOURCE[0]}")/../catalogue" && pwd)/sample_catalogue.py
catalogue_output=/dev/null
launch_catalogue() {
  local port_file=$e2e_tmp/catalogue-port
  rm -f "$port_file"
  python3 "$catalogue_py" --host 127.0.0.1 --port "$1" --port-file "$port_file" "${@:2}" \
    >>"$catalogue_output" 2>&1 &
  launched_pid=$!
  stop_at_exit "$launched_pid"
  if ! wait_for 20 test -s "$port_file"; then
    stop_now "$launched_pid"
    return 1
  fi
  launched_port=$(head -n 1 "$port_file")
}

# The window's layout, read from the header both front-ends draw from.
# layout_numbers NAME: the numbers of its constant kNAME, blank-separated.
layout_h=$e2e_dir/../../app/window/window_layout.h
layout_numbers() {
  local numbers
  numbers=$(sed -n "s/^inline constexpr [A-Za-z]* k$1\({\| = \)\([0-9, ]*\)[};].*/\2/p" "$layout_h" | tr -d ,)
  [ -n "$numbers" ] || { echo "e2e_lib.sh: no k$1 in $layout_h" >&2; exit 2; }
  echo "$numbers"
}
read -r window_w window_h <<<"$(layout_numbers Window)"
read -r label_left label_top label_w label_h <<<"$(layout_numbers Label)"
read -r list_x list_y _ _ <<<"$(layout_numbers List)"
read -r button_left button_top button_w button_h <<<"$(layout_numbers Button)"
read -r list_button_left list_button_top list_button_w list_button_h <<<"$(layout_numbers ListButton)"
read -r box_left box_top box_w box_h <<<"$(layout_numbers Edit)"
read -r status_left status_top _ status_h <<<"$(layout_numbers Status)"
menu_offset=$(layout_numbers MenuOffset)
# Centre points in client coordinates, at 96 DPI: the search box, the search
# button, the 歌单 button, the label; the 歌单 button's bottom edge, where its
# menu opens. The status line's point is near its left end, on its text.
box_x=$((box_left + box_w / 2)) box_y=$((box_top + box_h / 2))
button_x=$((button_left + button_w / 2)) button_y=$((button_top + button_h / 2))
list_button_x=$((list_button_left + list_button_w / 2)) list_button_y=$((list_button_top + list_button_h / 2))
list_button_bottom=$((list_button_top + list_button_h))
label_x=$((label_left + label_w / 2)) label_y=$((label_top + label_h / 2))
status_x=$((status_left + 52)) status_y=$((status_top + status_h / 2))

# A section's own catalogue and program, so that no section reads what an
# earlier one left. section_start NAME [CATALOGUE OPTION...]: a catalogue
# (catalogue_py, which a caller may set for the call) on a free port, its log
# $section_dir/NAME_catalogue.log (section_log; section_url, section_cat_pid),
# then the program against it through the script's `start_section_program
# URL NAME`; false, with the failure counted, when either does not come up.
# section_end: the script's `stop_section_program`, then the catalogue.
section_dir=$e2e_tmp
section_start() {
  local name=$1
  shift
  section_log=$section_dir/${name}_catalogue.log
  rm -f "$section_log"
  if ! launch_catalogue 0 --log "$section_log" --lifetime 300 "$@"; then
    fail "$name: the catalogue did not start"
    return 1
  fi
  section_cat_pid=$launched_pid section_url="http://127.0.0.1:$launched_port"
  if ! start_section_program "$section_url" "$name"; then
    fail "$name: the program did not come up"
    stop_now "$section_cat_pid"
    return 1
  fi
}
section_end() {
  stop_section_program
  stop_now "$section_cat_pid"
}
# searching URL: the number of searches a slow catalogue (slow_catalogue.py)
# at URL has taken and not answered yet.
searching() {
  python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1] + "/__searching", timeout=5).read().decode())' \
    "$1" 2>/dev/null || echo 0
}
# log_lines LOG N: the catalogue's log holds at least N requests.
log_lines() { [ "$(line_count "$1")" -ge "$2" ]; }
# log_quiet LOG SECONDS: no request arrived at LOG for SECONDS (a request
# that might still come, say one queued, can only be ruled out by waiting).
log_quiet() {
  local before
  before=$(line_count "$1")
  sleep "$2"
  [ "$(line_count "$1")" -eq "$before" ]
}

# The placeholder the search box shows for a pasted list, 〔歌单：N 首歌名〕,
# is no title. placeholder_searched LOG: a search in the sample catalogue's
# log carried its 〔 or 歌单, the title read as UTF-8 or else as GBK;
# placeholder_kept FILE: FILE (UTF-8, else GBK) holds them. Each prints what
# it found.
placeholder_searched() {
  python3 - "$1" <<'PY'
import json, sys, urllib.parse
def text(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("gbk", "replace")
found = 1
for line in open(sys.argv[1], encoding="utf-8"):
    if line.strip():
        body = json.loads(line)["body"]
        title = text(urllib.parse.unquote_to_bytes(body.split("=", 1)[-1].replace("+", " ")))
        if "〔" in title or "歌单" in title:
            print(body, title)
            found = 0
sys.exit(found)
PY
}
placeholder_kept() {
  python3 - "$1" <<'PY'
import sys
raw = open(sys.argv[1], "rb").read()
try:
    data = raw.decode("utf-8")
except UnicodeDecodeError:
    data = raw.decode("gbk", "replace")
hits = [line for line in data.splitlines() if "〔" in line or "歌单" in line]
print(hits)
sys.exit(0 if hits else 1)
PY
}

# type_in_box X Y TEXT [DELAY]: a click in the search box of the window whose
# client area is at X,Y, the box emptied, TEXT typed, DELAY ms a key (50 by
# default).
type_in_box() {
  xdo mousemove --sync $(($1 + box_x)) $(($2 + box_y)) click 1
  sleep 0.3
  xdo key --delay 40 End shift+Home BackSpace
  if [ -n "$3" ]; then xdo type --delay "${4:-50}" "$3"; fi
  sleep 0.3
}

# search_in X Y TEXT [OPTION...]: a search as a user makes it in the window
# whose client area is at X,Y: type_in_box, then Enter. Options:
#   --button    a click on the button instead of Enter
#   --delay MS  between typed keys (Chinese texts want more than the 50)
#   --log LOG   waits up to 30 s for the search to reach the catalogue that
#               logs there (one line more); false when it does not
search_in() {
  local x=$1 y=$2 text=$3 button= delay=50 log= before=0
  shift 3
  while (($#)); do
    case $1 in
      --button) button=1; shift ;;
      --delay) delay=$2; shift 2 ;;
      --log) log=$2; shift 2 ;;
      *) echo "search_in: unknown option $1" >&2; return 2 ;;
    esac
  done
  if [ -n "$log" ]; then before=$(line_count "$log"); fi
  type_in_box "$x" "$y" "$text" "$delay"
  if [ -n "$button" ]; then
    xdo mousemove --sync $((x + button_x)) $((y + button_y)) click 1
  else
    xdo key Return
  fi
  if [ -n "$log" ]; then wait_for 30 eval '[ "$(line_count "$log")" -gt "$before" ]'; fi
}

# thread_count PID: the threads of the process, 0 when it is gone.
thread_count() { awk '/^Threads:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# connections_to PORT: the TCP connections established to PORT on this machine.
connections_to() {
  python3 - "$1" <<'PY'
import sys
port = "%04X" % int(sys.argv[1])
print(sum(1 for line in open("/proc/net/tcp")
          if len(line.split()) > 3 and line.split()[2].endswith(":" + port)
          and line.split()[3] == "01"))
PY
}

# What both runs expect of the sample catalogue. all_netdisk_addresses:
# every title's net-disk address, in list order.
all_netdisk_addresses() {
  local i
  for i in $(seq 1001 1042); do echo "https://pan.sample.lan/s/$i"; done
}
# The command line against a catalogue started with --trail-rows: the TSV of
# `--search 天 --links both`, and cli_json_right FILE: FILE holds the right
# JSON for `--search 觸 --links netdisk --json`.
cli_tsv_want=$(printf '1009\t晴天\thttps://pan.sample.lan/s/1009\thttp://dl2.sample.lan/mv/1009.mpg\n1016\t海阔天空\thttps://pan.sample.lan/s/1016\thttp://dl2.sample.lan/mv/1016.mpg')
cli_json_right() {
  python3 -c '
import json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))
assert rows == [{"id": "9202", "title": "觸動 & 纜車", "netdisk": "https://pan.sample.lan/s/9202"}], rows
' "$1"
}
# Song lists. searched_titles LOG FROM: the titles searched from request FROM
# on (0-based) of a sample catalogue's log, sorted, one a line.
searched_titles() {
  python3 - "$1" "$2" <<'PY'
import json, sys, urllib.parse
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
titles = [urllib.parse.unquote(l["body"][len("ktv="):], encoding="utf-8")
          for l in lines[int(sys.argv[2]):] if l["path"] == "/isearch.asp"]
print("\n".join(sorted(titles)))
PY
}
# song_list_csv_right FILE: FILE is the export of the rows the list 晴天,
# 海阔天空, 没有这首歌 finds (no address fetched): UTF-8 with its BOM, the
# header, then each row led by the title searched.
song_list_csv_right() {
  python3 - "$1" <<'PY'
import csv, sys
data = open(sys.argv[1], "rb").read()
assert data.startswith(b"\xef\xbb\xbf"), data[:10]
rows = list(csv.reader(data[3:].decode("utf-8").splitlines()))
assert rows[0] == ["query", "id", "title", "netdisk", "line2"], rows[0]
assert rows[1:] == [["晴天", "1009", "晴天", "", ""], ["海阔天空", "1016", "海阔天空", "", ""]], rows
PY
}
