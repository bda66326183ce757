#!/usr/bin/env bash
# End-to-end run of the Linux window program: Xvfb (a display of its own, no
# window manager, so the X window is the client area), the sample catalogue on
# 127.0.0.1 on a free port (handed to the program in KTVFINDER_CATALOGUE_URL),
# a stand-in xdg-open first in PATH, and xdotool as the user.
#
#   qt_e2e.sh <path of ktvfinder> <artifacts dir>
#
# Artifacts: screenshots, the catalogue's request log, the opener's log, the
# program's output.
set -uo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 <ktvfinder> <artifacts-dir>" >&2
  exit 2
fi
exe=$(realpath "$1")
mkdir -p "$2"
art=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
check=("python3" "$here/qt_check.py")
promo="https://www.ktvfinder.example"

for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

rm -f "$art"/*.png "$art"/*.log
opener_log=$art/opener.log
catalogue_log=$art/catalogue.log
: > "$opener_log"

# Everything started below is stopped at exit (e2e_lib.sh).
source "$here/e2e_lib.sh"

section_dir=$art  # each section's catalogue log (section_start)

# --- X server on a free display number.
start_xvfb 1280x800 "$art/xvfb.log" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xvfb_display
wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "no X display" >&2; exit 1; }
echo "# display $DISPLAY"

catalogue_output=$art/catalogue.out  # every catalogue's (launch_catalogue)

# --- The first section's catalogue on a free port; every program started
# below finds it through KTVFINDER_CATALOGUE_URL unless given --catalogue.
launch_catalogue 0 --log "$catalogue_log" --lifetime 600 ||
  { echo "the catalogue did not start" >&2; exit 1; }
catalogue_pid=$launched_pid port=$launched_port
catalogue_url="http://127.0.0.1:$port"
export KTVFINDER_CATALOGUE_URL=$catalogue_url
echo "# catalogue $catalogue_url"

# --- The program, with the stand-in opener first in PATH. Every start of it
# below runs under `env "${app_env[@]}"`.
app_env=(PATH="$here/bin:$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb)
# The program's settings and recent searches stay inside the artifacts.
rm -rf "$art/config"
app_env+=(XDG_CONFIG_HOME="$art/config")
env "${app_env[@]}" KTV_OPENER_LOG="$opener_log" "$exe" >"$art/ktvfinder.out" 2>&1 &
app_pid=$!
stop_at_exit "$app_pid"

find_main() { wid=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1); [[ -n $wid ]]; }
wait_for 30 find_main || { echo "the window did not appear" >&2; exit 1; }
# Started as ktvfinder, the launcher: the window is the window program's, in
# the process the launcher was.
[[ $(readlink "/proc/$app_pid/exe") == */ktvfinder-window ]] &&
  pass "the launcher became the window program in the same process" ||
  fail "the window's process runs $(readlink "/proc/$app_pid/exe")"
eval "$(xdotool getwindowgeometry --shell "$wid")"
wx=$X wy=$Y
[[ "$WIDTH x $HEIGHT @ $X,$Y" == "$window_w x $window_h @ $(((1280 - window_w) / 2)),$(((800 - window_h) / 2))" ]] &&
  pass "window ${window_w}x$window_h, centred on the 1280x800 screen" ||
  fail "window geometry: $WIDTH x $HEIGHT @ $X,$Y"
title=$(xprop -id "$wid" WM_NAME _NET_WM_NAME 2>/dev/null || true)
empty_title='^[A-Z_]+\([A-Z0-9_]+\) = ("")?$'
titled=$(grep -vE "$empty_title|not found" <<<"$title")
[[ -z $titled ]] && pass "empty title" || fail "title: $title"

# click X Y [button]: client-area coordinates of the main window.
click() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click "${3:-1}"; sleep 0.3; }
# search TEXT [OPTION...]: search_in the main window, waiting for the request.
search() { search_in "$wx" "$wy" "$1" --log "$catalogue_log" "${@:2}"; }

opener_lines() { [[ $(wc -l < "$opener_log") -ge $1 ]]; }
opener_line() { sed -n "${1}p" "$opener_log"; }
log_count() { [[ $("${check[@]}" count "$catalogue_log") -ge $1 ]]; }

# The popup menu: a second visible window of ours. Sets mx, my, mw, mh.
find_menu() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    [[ $w == "$wid" ]] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
    return 0
  done
  return 1
}
menu_gone() { ! find_menu; }

# pick_item N: picks the N-th item of the open menu (mx my mw mh) from the
# keyboard. A menu opened from the keyboard may show its first item active
# already (drawn in the selection colour), one opened by the mouse none.
pick_item() {
  local colour downs=$1 k
  colour=$(import -window root -crop 1x1+$((mx + 4))+$((my + mh / 8)) +repage -format '%[fx:int(255*b)-int(255*r)]' info: 2>/dev/null)
  [[ ${colour:-0} -gt 100 ]] && downs=$((downs - 1))
  for ((k = 0; k < downs; k++)); do xdotool key Down; done
  xdotool key Return
}

# right_click_pick X Y ITEM(1|2) SHOT: right-click in the list, check where
# the menu shows, pick an item.
right_click_pick() {
  local px=$((wx + $1)) py=$((wy + $2))
  xdotool mousemove --sync $px $py click 3
  if ! wait_for 10 find_menu; then
    fail "no popup menu after a right-click on a selected row"
    return 1
  fi
  [[ $mx == $((px + menu_offset)) && $my == $((py + menu_offset)) ]] &&
    pass "menu at the pointer + $menu_offset px" || fail "menu at $mx,$my for pointer $px,$py"
  [[ -n ${4:-} ]] && shot "$art/$4.png"
  pick_item "$3"  # the menu holds four items and a separator
  wait_for 10 menu_gone || fail "menu still open"
  sleep 0.3  # the focus back in the window: nothing to poll
}

# --- Start-up: the promotional site opens once, from the created event.
wait_for 10 opener_lines 1
[[ $(opener_line 1) == "1	$promo" ]] && pass "promotional site opened at start" ||
  fail "opener at start: $(opener_line 1)"

# --- A click on the label opens it again.
click "$label_x" "$label_y"
wait_for 10 opener_lines 2
[[ $(opener_line 2) == "1	$promo" ]] && pass "label click opens the promotional site" ||
  fail "opener after label click: $(opener_line 2)"

# Row geometry: the list (list_x, list_y), 1 px frame, header, then
# fixed-height rows. Heights as WenQuanYi Micro Hei at 29 px draws them.
header_h=${KTV_E2E_HEADER_H:-37} row_h=${KTV_E2E_ROW_H:-38}
row_y() { echo $((list_y + 1 + header_h + $1 * row_h + row_h / 2)); }
# row_painted X Y N: row N of the list of the window whose client area is at
# X,Y shows something (more colours than an empty row's).
row_painted() {
  local colours
  colours=$(import -window root -crop "1000x$((row_h - 6))+$(($1 + list_x + 2))+$(($2 + $(row_y "$3") - row_h / 2 + 3))" \
    +repage -format %k info: 2>/dev/null)
  [[ ${colours:-0} -gt 2 ]]
}

# --- Search typed in Chinese, by a click on the button.
search '晴天' --button --delay 120
if out=$("${check[@]}" request "$catalogue_log" 0 POST /isearch.asp \
    'ktv=%E6%99%B4%E5%A4%A9' "$catalogue_url/isearch.asp"); then
  pass "search request: body ktv=%E6%99%B4%E5%A4%A9, headers in order"
else
  fail "search request: $out"
fi
wait_for 10 row_painted "$wx" "$wy" 0 || fail "no row shown for 晴天"
shot "$art/search_qingtian.png"

# --- Route 1 on the selected row: 晴天 is song 1009.
click 200 "$(row_y 0)"
right_click_pick 200 "$(row_y 0)" 1 menu_open
wait_for 15 log_count 2
out=$("${check[@]}" request "$catalogue_log" 1 POST '/imv.asp?id=1009' '' \
  "$catalogue_url/imv.asp?id=1009") && pass "detail request for id 1009" || fail "detail request: $out"
wait_for 10 opener_lines 3
[[ $(opener_line 3) == "1	https://pan.sample.lan/s/1009" ]] && pass "网盘下载 opened the https target" ||
  fail "route 1 opened: $(opener_line 3)"

# --- Route 2.
right_click_pick 200 "$(row_y 0)" 2
wait_for 15 log_count 3
out=$("${check[@]}" request "$catalogue_log" 2 POST '/imv.asp?id=1009' '' \
  "$catalogue_url/imv.asp?id=1009") && pass "second detail request" || fail "second detail request: $out"
wait_for 10 opener_lines 4
[[ $(opener_line 4) == "1	http://dl2.sample.lan/mv/1009.mpg" ]] && pass "下载线路2 opened the http target" ||
  fail "route 2 opened: $(opener_line 4)"

# --- Every title (empty search box, Enter presses the button), two rows
# selected: the route opens both, in list order.
search ''
out=$("${check[@]}" request "$catalogue_log" 3 POST /isearch.asp 'ktv=' \
  "$catalogue_url/isearch.asp") && pass "empty search sends ktv= (Enter in the box)" ||
  fail "empty search: $out"
wait_for 10 row_painted "$wx" "$wy" 3 || fail "no fourth row shown for the empty search"
click 300 "$(row_y 3)"
xdotool keydown ctrl; click 300 "$(row_y 1)"; xdotool keyup ctrl
right_click_pick 300 "$(row_y 3)" 1 full_list_menu
# The window alone, menu open over the list: the picture for the README.
convert "$art/full_list_menu.png" -crop "${window_w}x$window_h+$wx+$wy" +repage "$art/screenshot.png"
wait_for 10 opener_lines 6
[[ $(opener_line 5) == "1	https://pan.sample.lan/s/1002" && $(opener_line 6) == "1	https://pan.sample.lan/s/1004" ]] &&
  pass "several rows selected: every selected row's route, in list order" ||
  fail "multi-selection opened: $(opener_line 5) / $(opener_line 6)"
shot "$art/full_list.png"

# --- Catalogue gone: the search empties the list and the window still answers.
kill "$catalogue_pid"
port_closed() { ! "${check[@]}" port-open $port; }
wait_for 10 port_closed || fail "the catalogue did not stop"
search_in "$wx" "$wy" ab --button
wait_for 10 eval '! row_painted "$wx" "$wy" 0'
shot "$art/failed_search.png"
colours=$(convert "$art/failed_search.png" -crop 1000x300+$((wx + list_x + 2))+$((wy + list_y + 1 + header_h + 2)) +repage -format %k info:)
[[ $colours -le 2 ]] && pass "failed search leaves the list empty" || fail "list not empty after a failed search ($colours colours)"
# No row selected now: a right-click shows no menu.
xdotool mousemove --sync $((wx + 300)) $((wy + $(row_y 2))) click 3
sleep 1  # time for a menu, which must not come
find_menu && { fail "menu shown with no row selected"; xdotool key Escape; } || pass "no menu without a selected row"
click "$label_x" "$label_y"
if wait_for 10 opener_lines 7 && [[ $(opener_line 7) == "1	$promo" ]]; then
  pass "window still answers after the failed search"
else
  fail "window did not answer after the failed search"
fi
kill -0 "$app_pid" 2>/dev/null && pass "program still running" || fail "program ended"
[[ $(wc -l < "$opener_log") -eq 7 ]] && pass "nothing else was opened" || fail "opener calls: $(cat "$opener_log")"

# ===========================================================================
# The program of a section (section_start): against URL, a settings folder
# of its own (section_config), its opener's log NAME_opener.log. Sets
# section_pid, section_win and sx, sy (the client area).
start_section_program() {
  local name=$2
  section_config=$art/$name-config
  rm -rf "$section_config"
  : >"$art/${name}_opener.log"
  env "${app_env[@]}" XDG_CONFIG_HOME="$section_config" KTV_OPENER_LOG="$art/${name}_opener.log" \
    "$exe" --catalogue "$1" >"$art/ktvfinder_$name.out" 2>&1 &
  section_pid=$!
  stop_at_exit "$section_pid"
  section_window() {
    section_win=$(xdotool search --onlyvisible --pid "$section_pid" 2>/dev/null | head -n1)
    [[ -n $section_win ]]
  }
  wait_for 30 section_window || return 1
  eval "$(xdotool getwindowgeometry --shell "$section_win")"
  sx=$X sy=$Y
}
# Closed as a user closes it, so that it keeps what it keeps at the end.
stop_section_program() {
  python3 "$here/x_close.py" "$section_win"
  wait_for 10 eval '! kill -0 "$section_pid" 2>/dev/null' || fail "the program did not end when closed"
  stop_now "$section_pid"
}
# settled URL LOG: no search unanswered at the slow catalogue at URL and
# none new at LOG for 2 s.
settled() { [[ $(searching "$1") -eq 0 ]] && log_quiet "$2" 2; }

# ===========================================================================
# The results list from the keyboard, the clipboard, empty space, a small
# screen. Its own section: keyboard-only search, Down, Shift+F10, a route;
# Enter in the list never searches; Ctrl+A, Ctrl+C; a right-click below the
# rows offers no menu; at 150 % on 1366x768 the whole window is on screen.
# ===========================================================================
list_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  section_start list || return
  # The main window's helpers (click, search, find_menu, ...) on this one.
  local app_pid=$section_pid wid=$section_win wx=$sx wy=$sy catalogue_log=$section_log
  local catalogue_url=$section_url opener_log=$art/list_opener.log
  local -x KTVFINDER_CATALOGUE_URL=$section_url  # the request checks' Host
  wait_for 10 opener_lines 1 || fail "the promotional site did not open at the list section's start"
  list_checks
  section_end
}
list_checks() {
  local opened_before requests
  opened_before=$(wc -l < "$opener_log")
  search '天' --delay 120 || { fail "keyboard search sent nothing"; return; }
  wait_for 10 row_painted "$wx" "$wy" 0 || fail "no row shown for 天"
  xdotool mousemove 0 0  # a pointer resting where the menu opens would pick an item
  xdotool key Down shift+F10
  if wait_for 10 find_menu; then
    # Below the focused (first) row, at the list's left end.
    [[ $((mx - wx)) -ge 8 && $((mx - wx)) -le 24 && $((my - wy)) -ge $((list_y + header_h + row_h - 4)) &&
       $((my - wy)) -le $((list_y + header_h + row_h + 12)) ]] &&
      pass "Shift+F10 opens the menu at the focused row" || fail "keyboard menu at $mx,$my"
    shot "$art/list_keyboard_menu.png"
    pick_item 1
    if wait_for 10 opener_lines $((opened_before + 1)) &&
       [[ $(opener_line $((opened_before + 1))) == "1	https://pan.sample.lan/s/1009" ]]; then
      pass "keyboard only: search, Down, Shift+F10, route opens the first row's page"
    else
      fail "keyboard route opened: $(opener_line $((opened_before + 1)))"
    fi
  else
    fail "no menu after Down and Shift+F10"
  fi
  wait_for 10 menu_gone || fail "the keyboard menu stayed open"

  # Enter in the list opens the menu; it never searches.
  requests=$("${check[@]}" count "$catalogue_log")
  xdotool key Return
  if wait_for 10 find_menu; then
    pass "Enter in the list opens the menu"
    xdotool key Escape
    wait_for 10 menu_gone
  else
    fail "no menu after Enter in the list"
  fi
  sleep 1  # time for a request, which must not come
  [[ $("${check[@]}" count "$catalogue_log") -eq $requests ]] &&
    pass "Enter in the list does not search" || fail "Enter in the list sent a request"

  # Ctrl+A, Ctrl+C: every shown title, one a line.
  local clip
  want=$(printf '晴天\n海阔天空\n' | od -c)
  xdotool key ctrl+a ctrl+c
  wait_for 5 eval '[[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null | od -c) == "$want" ]]'
  clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null | od -c | head -c 2000)
  [[ $clip == "$want" ]] && pass "Ctrl+C copies the selected titles" ||
    fail "clipboard: $(timeout 5 xclip -o -selection clipboard 2>/dev/null)"

  # A right-click below the rows: no menu, and nothing stays selected (the
  # menu key then offers none either).
  xdotool mousemove --sync $((wx + 300)) $((wy + $(row_y 6))) click 3
  sleep 1  # time for a menu, which must not come
  find_menu && { fail "menu shown after a right-click on empty space"; xdotool key Escape; } ||
    pass "no menu after a right-click on empty space"
  xdotool key shift+F10
  sleep 1  # time for a menu, which must not come
  find_menu && { fail "the selection survived a right-click on empty space"; xdotool key Escape; } ||
    pass "a right-click on empty space clears the selection"

  # A double-click on a row opens the menu at the pointer.
  xdotool mousemove --sync $((wx + 200)) $((wy + $(row_y 1))) click --repeat 2 --delay 80 1
  if wait_for 10 find_menu; then
    [[ $mx == $((wx + 200 + menu_offset)) && $my == $((wy + $(row_y 1) + menu_offset)) ]] &&
      pass "double-click opens the menu at the pointer" || fail "double-click menu at $mx,$my"
    xdotool key Escape
    wait_for 10 menu_gone
  else
    fail "no menu after a double-click on a row"
  fi

  # Esc in the list goes back to the search box: typing lands there.
  click 200 "$(row_y 0)"
  requests=$("${check[@]}" count "$catalogue_log")
  xdotool key Escape ctrl+a BackSpace
  xdotool type --delay 80 'love'
  xdotool key Return
  if wait_for 15 log_count $((requests + 1)) &&
     "${check[@]}" request "$catalogue_log" "$requests" POST /isearch.asp 'ktv=%6C%6F%76%65' \
       "$catalogue_url/isearch.asp" >/dev/null; then
    pass "Esc in the list returns to the search box"
  else
    fail "typing after Esc in the list did not search for 'love'"
  fi
}
list_section

# 150 % on a 1366x768 screen: the window is scaled down to fit, all of it on screen.
small_screen() {
  local pid sdisplay w
  start_xvfb 1366x768 "$art/xvfb_small.log" || { fail "second Xvfb did not start"; stop_now "$xvfb_pid"; return; }
  pid=$xvfb_pid sdisplay=$xvfb_display
  env "${app_env[@]}" "DISPLAY=$sdisplay" KTV_OPENER_LOG=/dev/null QT_SCALE_FACTOR=1.5 \
    "$exe" >"$art/ktvfinder_small.out" 2>&1 &
  local small_pid=$!
  small_window() { w=$(DISPLAY=$sdisplay xdotool search --onlyvisible --pid "$small_pid" 2>/dev/null | head -n1); [[ -n $w ]]; }
  if wait_for 30 small_window; then
    sleep 1  # the window scaled after it shows: nothing tells when
    eval "$(DISPLAY=$sdisplay xdotool getwindowgeometry --shell "$w")"
    DISPLAY=$sdisplay shot "$art/small_screen_150.png"
    [[ $X -ge 0 && $Y -ge 0 && $((X + WIDTH)) -le 1366 && $((Y + HEIGHT)) -le 768 ]] &&
      pass "150 % on 1366x768: window $WIDTH x $HEIGHT at $X,$Y, on screen" ||
      fail "150 % on 1366x768: window $WIDTH x $HEIGHT at $X,$Y leaves the screen"
    # The 歌单 button, scaled with the window: its menu opens below it, on screen.
    local bx=$((X + list_button_x * WIDTH / window_w)) by=$((Y + list_button_y * HEIGHT / window_h)) o
    local bottom=$((Y + list_button_bottom * HEIGHT / window_h))
    small_menu() {
      for o in $(DISPLAY=$sdisplay xdotool search --onlyvisible --pid "$small_pid" 2>/dev/null); do
        [[ $o != "$w" ]] && return 0
      done
      return 1
    }
    DISPLAY=$sdisplay xdotool mousemove --sync "$bx" "$by" click 1
    if DISPLAY=$sdisplay wait_for 10 small_menu; then
      sleep 0.3  # the menu's paint: nothing to poll
      DISPLAY=$sdisplay shot "$art/small_screen_150_menu.png"
      eval "$(DISPLAY=$sdisplay xdotool getwindowgeometry --shell "$o")"
      [[ $((Y - bottom)) -ge -2 && $((Y - bottom)) -le 2 && $((X + WIDTH)) -le 1366 && $((Y + HEIGHT)) -le 768 ]] &&
        pass "150 % on 1366x768: the 歌单 menu below its button, on screen ($WIDTH x $HEIGHT at $X,$Y)" ||
        fail "150 % on 1366x768: the 歌单 menu $WIDTH x $HEIGHT at $X,$Y, the button's bottom at $bottom"
      DISPLAY=$sdisplay xdotool key Escape
    else
      fail "150 % on 1366x768: no menu after a click on 歌单"
    fi
  else
    fail "no window at 150 %"
  fi
  kill "$small_pid" "$pid" 2>/dev/null
  wait "$small_pid" "$pid" 2>/dev/null
}
# ===========================================================================
# A catalogue and a program of a section's own. side_catalogue NAME
# [options...] starts a sample catalogue on a free port (side_cat_pid,
# side_port); side_program NAME starts the program against it (side_pid,
# side_win). Each says what failed and returns false.
side_catalogue() {
  launch_catalogue 0 --lifetime 120 "${@:2}" || { fail "the $1 catalogue did not start"; return 1; }
  side_cat_pid=$launched_pid side_port=$launched_port
}
side_program() {
  local name=$1
  env "${app_env[@]}" KTV_OPENER_LOG=/dev/null "$exe" --catalogue "http://127.0.0.1:$side_port" \
    >"$art/ktvfinder_$name.out" 2>&1 &
  side_pid=$!
  side_window() {
    side_win=$(xdotool search --onlyvisible --pid "$side_pid" 2>/dev/null | head -n1)
    [[ -n $side_win ]]
  }
  if ! wait_for 30 side_window; then
    fail "no window against the $name catalogue"
    kill "$side_pid" "$side_cat_pid" 2>/dev/null
    return 1
  fi
}

# ===========================================================================
# A catalogue that takes the request and never answers: the window keeps
# taking typing, Esc cancels, Enter searches again for what is in the box,
# and the window closes at once mid-request. The program is pointed at it
# with --catalogue on a port of its own.
stall_section() {
  local stall_pid stall_log="$art/stall_catalogue.log" pid w
  side_catalogue stalled --log "$stall_log" --stall || return
  stall_pid=$side_cat_pid
  side_program stalled || return
  pid=$side_pid w=$side_win
  eval "$(xdotool getwindowgeometry --shell "$w")"
  local sx=$X sy=$Y
  search_in "$sx" "$sy" slow --log "$stall_log" || fail "no search reached the stalled catalogue"
  stall_requests() { [[ $("${check[@]}" count "$stall_log") -ge $1 ]]; }
  # The search runs; the box still takes typing.
  xdotool type --delay 50 ' more'
  sleep 0.5  # the typing's paint: nothing to poll
  shot "$art/stall_searching.png"
  xdotool key Escape
  sleep 0.5  # the paint after Esc: nothing to poll
  shot "$art/stall_cancelled.png"
  kill -0 "$pid" 2>/dev/null && pass "Esc cancelled the search; the program runs on" ||
    fail "the program ended on Esc"
  # Enter sends what was typed during the search: the box took it.
  xdotool key Return
  if wait_for 10 stall_requests 2 &&
     grep -q '"body": "ktv=%73%6C%6F%77%20%6D%6F%72%65"' "$stall_log"; then
    pass "typing during a search reached the box ('slow more' searched)"
  else
    fail "the second search did not send 'slow more': $(tail -n 1 "$stall_log")"
  fi
  # Closing mid-request: the window goes and the program ends within a second.
  local closed_at
  closed_at=$(date +%s%N)
  python3 "$here/x_close.py" "$w"
  program_gone() { ! kill -0 "$pid" 2>/dev/null; }
  if wait_for 2 program_gone; then
    pass "closing mid-request ended the program in $((($(date +%s%N) - closed_at) / 1000000)) ms"
  else
    fail "the program still ran 2 s after its window was closed mid-request"
    kill -9 "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  kill "$stall_pid" 2>/dev/null
  wait "$stall_pid" 2>/dev/null
}
stall_section

# ===========================================================================
# A title wider than its column shows whole in a tooltip when the pointer
# rests on it; a title that fits shows none. Against a catalogue that lists
# the odd rows ("odd long address" fits, "odd long title: ..." does not),
# on a port of its own. The tooltip is a window of the program's own.
tooltip_section() {
  local cat_pid pid w tx ty
  side_catalogue odd-rows --odd-rows || return
  cat_pid=$side_cat_pid
  side_program odd-rows || return
  pid=$side_pid w=$side_win
  eval "$(xdotool getwindowgeometry --shell "$w")"
  tx=$X ty=$Y
  # Any visible window of the program besides its main window.
  tip_shown() {
    local o
    for o in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [[ $o != "$w" ]] && return 0
    done
    return 1
  }
  search_in "$tx" "$ty" 'odd long'
  wait_for 10 row_painted "$tx" "$ty" 1 || fail "no second row shown for 'odd long'"
  # Rest the pointer on a row: moved there in two steps, as a hand does.
  rest_on_row() {
    xdotool mousemove --sync $((tx + 400)) $((ty + $(row_y "$1") - 4))
    sleep 0.2
    xdotool mousemove --sync $((tx + 404)) $((ty + $(row_y "$1")))
  }
  rest_on_row 0
  sleep 2  # time for a tooltip, which must not come
  if tip_shown; then
    shot "$art/tooltip_short_title.png"
    fail "a tooltip on a title that fits its column"
  else
    pass "no tooltip on a title that fits its column"
  fi
  rest_on_row 1
  if wait_for 5 tip_shown; then
    sleep 0.3  # the tooltip's paint: nothing to poll
    shot "$art/tooltip_long_title.png"
    pass "a title wider than its column shows in a tooltip"
  else
    shot "$art/tooltip_missing.png"
    fail "no tooltip on a title wider than its column"
  fi
  kill "$pid" "$cat_pid" 2>/dev/null
  wait "$pid" "$cat_pid" 2>/dev/null
}
tooltip_section

# ===========================================================================
# Many rows at once: Ctrl+A, then "复制网盘下载地址" from the keyboard. The
# catalogue answers each detail request 150 ms late, so the progress shows;
# the clipboard then holds every row's address, in list order, and nothing
# was opened.
# ===========================================================================
many_rows_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  local cat_pid pid w mlog="$art/many_catalogue.log" mopen="$art/many_opener.log" want clip
  side_catalogue many --log "$mlog" --detail-delay 150 || return
  cat_pid=$side_cat_pid
  : > "$mopen"
  env "${app_env[@]}" KTV_OPENER_LOG="$mopen" "$exe" --catalogue "http://127.0.0.1:$side_port" \
    >"$art/ktvfinder_many.out" 2>&1 &
  pid=$!
  many_window() { w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1); [[ -n $w ]]; }
  wait_for 30 many_window || { fail "no window against the slow-detail catalogue"; kill "$pid" "$cat_pid"; return; }
  eval "$(xdotool getwindowgeometry --shell "$w")"
  local mx0=$X my0=$Y
  # The empty box lists every title.
  search_in "$mx0" "$my0" '' --log "$mlog" || { fail "the search did not reach the catalogue"; return; }
  wait_for 10 row_painted "$mx0" "$my0" 0 || fail "no row shown for the empty search"
  xdotool key Down ctrl+a shift+F10
  # Net-disk, line 2, then (past the separator) the two copy items.
  many_menu() {
    local o
    for o in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [[ $o == "$w" ]] && continue
      eval "$(xdotool getwindowgeometry --shell "$o")"
      mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
      return 0
    done
    return 1
  }
  if wait_for 10 many_menu; then
    pick_item 3
  else
    fail "no menu after Ctrl+A and Shift+F10"
  fi
  sleep 0.6  # part way through the copy, for the picture
  shot "$art/many_rows_progress.png"
  many_done() { [[ $("${check[@]}" count "$mlog") -ge 43 ]]; }
  wait_for 30 many_done || fail "not every row's detail page was asked for"
  want=$(all_netdisk_addresses)
  wait_for 10 eval '[[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null) == "$want" ]]'
  shot "$art/many_rows_copied.png"
  clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  [[ $clip == "$want" ]] && pass "Ctrl+A, 复制网盘下载地址: 42 addresses on the clipboard, in list order" ||
    fail "clipboard after copying addresses: $(head -c 300 <<<"$clip")"
  [[ ! -s $mopen ]] || [[ $(grep -cv "ktvfinder.example" "$mopen") -eq 0 ]] &&
    pass "copying addresses opened nothing" || fail "copying opened: $(cat "$mopen")"
  kill "$pid" "$cat_pid" 2>/dev/null
  wait "$pid" "$cat_pid" 2>/dev/null
}
many_rows_section

# ===========================================================================
# The command line: --search prints TSV or JSON without a window (no display
# at all here) and opens nothing; exit statuses 0, 1, 2, 3.
# ===========================================================================
command_line_section() {
  local cat_pid clog="$art/cli_opener.log" out rc base
  side_catalogue cli --trail-rows || return
  cat_pid=$side_cat_pid base="http://127.0.0.1:$side_port"
  : > "$clog"
  cli() { env -u DISPLAY "${app_env[@]}" KTV_OPENER_LOG="$clog" KTVFINDER_CATALOGUE_URL="$base" "$exe" "$@"; }
  out=$(cli --search 天 --links both 2>"$art/cli_err.txt"); rc=$?
  [[ $rc -eq 0 && $out == "$cli_tsv_want" ]] && pass "--search 天 --links both: TSV, exit 0" ||
    fail "--search TSV (exit $rc): $out"
  cli --search 觸 --links netdisk --json >"$art/cli.json" 2>>"$art/cli_err.txt"; rc=$?
  if [[ $rc -eq 0 ]] && cli_json_right "$art/cli.json"; then
    pass "--json: valid JSON, trail-byte title and &amp; decoded, exit 0"
  else
    fail "--json (exit $rc): $(cat "$art/cli.json")"
  fi
  out=$(cli --search 'no such song' 2>&1); rc=$?
  [[ $rc -eq 1 && $out == "没有找到“no such song”" ]] && pass "no results: exit 1" || fail "no results: exit $rc, $out"
  cli --search '' >/dev/null 2>&1; rc=$?
  [[ $rc -eq 2 ]] && pass "empty title: exit 2" || fail "empty title: exit $rc"
  out=$(cli --catalogue http://127.0.0.1:1 --search x 2>&1 >/dev/null); rc=$?
  [[ $rc -eq 3 && $out == "搜索失败：曲库拒绝连接" ]] && pass "failed search: exit 3, the reason on stderr" ||
    fail "failed search: exit $rc, $out"
  [[ ! -s $clog ]] && pass "the command line opened nothing" || fail "the command line opened: $(cat "$clog")"
  kill "$cat_pid" 2>/dev/null
  wait "$cat_pid" 2>/dev/null
}
command_line_section

# ===========================================================================
# A storm: 300 presses of Enter against a catalogue that never answers. The
# program never holds more than 8 requests (threads above its idle count,
# connections to the catalogue) and its window answers throughout.
# ===========================================================================
storm_section() {
  local cat_pid pid w base_threads most_threads=0 most_socks=0 t k
  side_catalogue storm --stall || return
  cat_pid=$side_cat_pid
  side_program storm || return
  pid=$side_pid w=$side_win
  sleep 1  # the toolkit's own threads start after the window shows: nothing tells when
  base_threads=$(thread_count "$pid")
  eval "$(xdotool getwindowgeometry --shell "$w")"
  type_in_box "$X" "$Y" storm 20
  for ((k = 0; k < 30; k++)); do
    xdotool key --delay 5 --repeat 10 Return
    t=$(thread_count "$pid")
    ((t > most_threads)) && most_threads=$t
    t=$(connections_to "$side_port")
    ((t > most_socks)) && most_socks=$t
  done
  shot "$art/storm.png"
  ((most_threads - base_threads <= 9)) &&
    pass "300 Enter presses: at most $((most_threads - base_threads)) threads above idle ($base_threads)" ||
    fail "300 Enter presses: $((most_threads - base_threads)) threads above idle"
  ((most_socks <= 8)) && pass "300 Enter presses: at most $most_socks connections to the catalogue" ||
    fail "300 Enter presses: $most_socks connections to the catalogue"
  local closed_at
  closed_at=$(date +%s%N)
  python3 "$here/x_close.py" "$w"
  storm_gone() { ! kill -0 "$pid" 2>/dev/null; }
  if wait_for 3 storm_gone; then
    pass "the window answered after the storm: closed in $((($(date +%s%N) - closed_at) / 1000000)) ms"
  else
    fail "the window did not close within 3 s after the storm"
    kill -9 "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  kill "$cat_pid" 2>/dev/null
  wait "$cat_pid" 2>/dev/null
}
storm_section

# ===========================================================================
# The settings file and recent searches: --catalogue URL --save, then a start
# with no option and no variable searches that catalogue; two searches, a
# restart, the first letters typed show the remembered title in a drop-down,
# Down and Enter search it; history = off removes the file and keeps none.
# A configuration folder of its own; the catalogue on a port of its own.
settings_section() {
  local cfg="$art/settings-config" cat_pid pid w cat_log="$art/settings_catalogue.log" code
  rm -rf "$cfg"
  launch_catalogue 0 --log "$cat_log" --lifetime 180 ||
    { fail "the settings catalogue did not start"; return; }
  cat_pid=$launched_pid
  local url="http://127.0.0.1:$launched_port"
  local conf="$cfg/ktvfinder/ktvfinder.conf" hist="$cfg/ktvfinder/history"
  local run_env=("${app_env[@]}" XDG_CONFIG_HOME="$cfg" KTV_OPENER_LOG=/dev/null)
  env -u KTVFINDER_CATALOGUE_URL "${run_env[@]}" "$exe" --catalogue "$url/" --save \
    >"$art/settings_save.out" 2>&1
  code=$?
  [[ $code == 0 ]] && grep -qxF "catalogue = $url" "$conf" &&
    pass "--catalogue URL --save wrote the file and exited with 0" ||
    fail "--save: exit $code, file: $(cat "$conf" 2>/dev/null)"

  settings_start() {
    env -u KTVFINDER_CATALOGUE_URL "${run_env[@]}" "$exe" >>"$art/settings_app.out" 2>&1 &
    pid=$!
    settings_window() { w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1); [[ -n $w ]]; }
    wait_for 30 settings_window || { fail "no window in the settings section"; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$w")"
    sx=$X sy=$Y
  }
  settings_stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  searches() { [[ $("${check[@]}" count "$cat_log") -ge $1 ]]; }
  drop_down() {
    local o
    for o in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [[ $o != "$w" ]] && return 0
    done
    return 1
  }

  settings_start || { kill "$cat_pid"; return; }
  search_in "$sx" "$sy" love --log "$cat_log" && pass "a start with no option searched the saved catalogue" ||
    fail "the saved catalogue got no search"
  search_in "$sx" "$sy" you --log "$cat_log" || fail "the second search did not arrive"
  wait_for 5 grep -qx you "$hist"
  settings_stop
  # The tool's mark, then the titles.
  [[ $(head -n 1 "$hist" 2>/dev/null) == "# ktvfinder recent searches" && $(sed -n 2p "$hist") == you &&
     $(sed -n 3p "$hist") == love ]] &&
    pass "recent searches kept newest first" || fail "history file: $(cat "$hist" 2>/dev/null)"

  settings_start || { kill "$cat_pid"; return; }
  type_in_box "$sx" "$sy" lo 80
  if wait_for 5 drop_down; then
    sleep 0.3  # the drop-down's paint: nothing to poll
    shot "$art/settings_recent_dropdown.png"
    pass "typing the first letters shows the remembered title in a drop-down"
  else
    shot "$art/settings_recent_missing.png"
    fail "no drop-down of recent searches"
  fi
  xdotool key Down Return
  wait_for 15 searches 3 || fail "Enter in the drop-down sent no search"
  KTVFINDER_CATALOGUE_URL=$url "${check[@]}" request "$cat_log" 2 POST /isearch.asp 'ktv=%6C%6F%76%65' "$url/isearch.asp" \
    >/dev/null && pass "Down and Enter searched the remembered title" ||
    fail "the drop-down's search: $(tail -n 1 "$cat_log")"
  wait_for 5 eval '! drop_down' || fail "the drop-down stayed open after Enter"
  # Esc closes the drop-down and leaves the window as it was.
  type_in_box "$sx" "$sy" yo 80
  wait_for 5 drop_down || fail "no drop-down for 'yo'"
  xdotool key Escape
  wait_for 5 eval '! drop_down' && pass "Esc closes the drop-down" || fail "Esc left the drop-down open"
  # One click on the button, with the drop-down open over it, searches.
  type_in_box "$sx" "$sy" yo 80
  wait_for 5 drop_down || fail "no drop-down for 'yo' before the click"
  xdo mousemove --sync $((sx + button_x)) $((sy + button_y)) click 1
  wait_for 15 searches 4 &&
    KTVFINDER_CATALOGUE_URL=$url "${check[@]}" request "$cat_log" 3 POST /isearch.asp 'ktv=%79%6F' "$url/isearch.asp" \
      >/dev/null && pass "one click on the button searches while the drop-down is open" ||
    fail "a click on the button with the drop-down open did not search: $(tail -n 1 "$cat_log")"
  settings_stop

  printf 'history = off\n' >>"$conf"
  settings_start || { kill "$cat_pid"; return; }
  [[ ! -e $hist ]] && pass "history = off removed the file" || fail "history = off left $hist"
  search_in "$sx" "$sy" secret --log "$cat_log" || fail "the search with history off did not arrive"
  sleep 0.5  # time for a file, which must not come
  [[ ! -e $hist ]] && pass "history = off keeps no file" || fail "history = off wrote $hist"
  settings_stop
  kill "$cat_pid" 2>/dev/null
  wait "$cat_pid" 2>/dev/null
}
settings_section

# The opener's answer and the status line. status_text WIN: the whole status
# line, selected with a triple-click on the (selectable) label and read from
# the X primary selection, as a user copies an address from it.
status_text() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + status_x)) $((Y + status_y)) click --repeat 3 --delay 60 1
  sleep 0.3  # the selection made: nothing to poll
  timeout 5 xclip -o -selection primary 2>/dev/null
}
# status_reads WIN TEXT: the status line reads TEXT.
status_reads() { [[ $(status_text "$1") == "$2" ]]; }

# An opener that finds no browser (ends at once with status 3): the status
# line says the browser could not be opened and holds the address, which the
# user can select and copy. Then addresses either side of the longest the
# tool opens: 2,048 characters reach the opener, 2,049 are refused.
opener_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  local cat_pid pid w log="$art/opener_exit3.log" url got
  : > "$log"
  side_catalogue sized --odd-rows || return
  cat_pid=$side_cat_pid
  env "${app_env[@]}" KTV_OPENER_LOG="$log" KTV_OPENER_EXIT=3 "$exe" \
    --catalogue "http://127.0.0.1:$side_port" >"$art/ktvfinder_opener.out" 2>&1 &
  pid=$!
  side_pid=$pid
  side_window() { w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1); [[ -n $w ]]; }
  wait_for 30 side_window || { fail "no window for the opener section"; kill "$pid" "$cat_pid"; return; }
  wait_for 10 status_reads "$w" "无法打开浏览器：$promo"  # the promotional site's opener failed
  eval "$(xdotool getwindowgeometry --shell "$w")"
  local ox=$X oy=$Y
  got=$(status_text "$w")
  [[ $got == "无法打开浏览器：$promo" ]] && pass "a failed opener at start is reported: $got" ||
    fail "status after the promotional site's opener failed: '$got'"
  search_in "$ox" "$oy" 'odd sized address'
  wait_for 10 row_painted "$ox" "$oy" 3 || fail "no fourth row shown for 'odd sized address'"
  # route ROW ITEM: right-click the row, pick the menu item.
  route() {
    xdotool mousemove --sync $((ox + 200)) $((oy + $(row_y "$1"))) click 1
    sleep 0.3  # the row selected: nothing to poll
    xdotool click 3
    wait_for 10 find_side_menu || { fail "no menu on row $1"; return 1; }
    mx=$smx my=$smy mw=$smw mh=$smh
    pick_item "$2"  # from the keyboard: the menu holds four items and a separator
    sleep 3  # the opener called, or not for a refused address: nothing to poll
  }
  find_side_menu() {
    local o
    for o in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [[ $o == "$w" ]] && continue
      eval "$(xdotool getwindowgeometry --shell "$o")"
      smx=$X smy=$Y smw=$WIDTH smh=$HEIGHT
      return 0
    done
    return 1
  }
  url="https://sized.sample.lan/$(printf 'a%.0s' $(seq $((2048 - 25))))"
  if route 2 1; then
    [[ $(tail -n 1 "$log") == "1	$url" ]] && pass "a 2,048-character address reaches the opener" ||
      fail "opener after the 2,048-character route: $(tail -c 80 "$log")"
    got=$(status_text "$w")
    [[ $got == "无法打开浏览器：$url" ]] &&
      pass "the opener ended with 3: the status says so and the address can be copied" ||
      fail "status after the opener ended with 3: '${got:0:80}'"
    shot "$art/opener_failed.png"
  fi
  local calls
  calls=$(wc -l < "$log")
  if route 3 1; then
    [[ $(wc -l < "$log") -eq $calls ]] && pass "a 2,049-character address is not opened" ||
      fail "a 2,049-character address reached the opener"
    got=$(status_text "$w")
    [[ $got == "下载地址无效，没有打开" ]] && pass "the status says the address was not opened" ||
      fail "status after the 2,049-character route: '$got'"
  fi
  kill -0 "$pid" 2>/dev/null && pass "the program runs on" || fail "the program ended"
  kill "$pid" "$cat_pid" 2>/dev/null
  wait "$pid" "$cat_pid" 2>/dev/null
}
opener_section

# A title of 5,000,000 characters: the list shows it cut after 1,000
# characters with "…", Ctrl+C copies that same cut text, and the window
# answers at once: the clipboard, which the window itself serves, holds the
# title within a second of Ctrl+C, and of a click on the row then Ctrl+C.
huge_title_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  local cat_pid pid w clip ms want
  side_catalogue huge-title --huge-title || return
  cat_pid=$side_cat_pid
  side_program huge-title || return
  pid=$side_pid w=$side_win
  eval "$(xdotool getwindowgeometry --shell "$w")"
  local hx=$X hy=$Y
  search_in "$hx" "$hy" huge
  wait_for 30 row_painted "$hx" "$hy" 0 || fail "no row shown for 'huge'"
  xdotool mousemove --sync $((hx + 200)) $((hy + $(row_y 0))) click 1
  sleep 5  # the huge row selected: nothing to poll
  clip_has_title() { [[ $(timeout 10 xclip -o -selection clipboard 2>/dev/null | head -c 20) == "huge xxxxxxxxxxxxxxx" ]]; }
  # copy_ms KEYS...: the time from the keys to the title on the clipboard.
  copy_ms() {
    printf 'other' | xclip -i -selection clipboard
    local started
    started=$(date +%s%N)
    xdotool "$@"
    wait_for 30 clip_has_title
    echo $((($(date +%s%N) - started) / 1000000))
  }
  ms=$(copy_ms key ctrl+c)
  clip=$(timeout 10 xclip -o -selection clipboard 2>/dev/null)
  want="huge $(printf 'x%.0s' $(seq 995))…"
  [[ $clip == "$want" ]] && pass "Ctrl+C copies the cut title (${#clip} characters)" ||
    fail "clipboard after Ctrl+C on the huge title: ${#clip} characters, '${clip:0:20}…${clip: -10}'"
  ((ms < 1000)) && pass "the title was on the clipboard $ms ms after Ctrl+C" ||
    fail "the title was on the clipboard $ms ms after Ctrl+C"
  ms=$(copy_ms click 1 key ctrl+c)
  ((ms < 1000)) && pass "a click on the row then Ctrl+C: on the clipboard in $ms ms" ||
    fail "a click on the row then Ctrl+C: on the clipboard in $ms ms"
  shot "$art/huge_title.png"
  kill "$pid" "$cat_pid" 2>/dev/null
  wait "$pid" "$cat_pid" 2>/dev/null
}
huge_title_section

# ===========================================================================
# Song lists. A three-line list pasted into the box (the clipboard set with
# xclip) becomes "〔歌单：3 首歌名〕"; Enter searches all three, the rows are
# grouped by title and the status line sums the list up. Ctrl+S exports them
# to a CSV typed into the dialog (the .csv added), Ctrl+O searches a list
# file typed into its dialog, and the "歌单" button's menu opens below it.
# ===========================================================================
# dialog_of PID MAIN: the program's visible window besides MAIN (its dialog).
dialog_of() {
  local o
  for o in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    [[ $o != "$2" ]] && { dialog_win=$o; return 0; }
  done
  return 1
}
# type_in_dialog PID MAIN TEXT: waits for the program's dialog, types TEXT
# into its focused box, then Enter; false when no dialog shows.
type_in_dialog() {
  wait_for 10 dialog_of "$1" "$2" || return 1
  sleep 0.5  # the dialog ready for typing: nothing to poll
  xdotool windowfocus --sync "$dialog_win" 2>/dev/null
  xdotool type --delay 20 "$3"
  sleep 0.3  # the typing taken: nothing to poll
  xdotool key Return
}
# list_titles_copied: the list's rows as Ctrl+A, Ctrl+C copy them.
list_titles_copied() {
  xdotool mousemove --sync $((sx + 300)) $((sy + $(row_y 0))) click 1
  sleep 0.3  # the row selected: nothing to poll
  xdotool key ctrl+a ctrl+c
  sleep 0.5  # the copy made; what it holds is the check
  timeout 5 xclip -o -selection clipboard 2>/dev/null
}
song_list_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  local cat_pid pid w slog="$art/songlist_catalogue.log" got want requests
  side_catalogue songlist --log "$slog" || return
  cat_pid=$side_cat_pid
  side_program songlist || return
  pid=$side_pid w=$side_win
  eval "$(xdotool getwindowgeometry --shell "$w")"
  sx=$X sy=$Y

  # The menu below the button, from a click: a screenshot of it open.
  xdotool mousemove --sync $((sx + list_button_x)) $((sy + list_button_y)) click 1
  if wait_for 10 dialog_of "$pid" "$w"; then
    eval "$(xdotool getwindowgeometry --shell "$dialog_win")"
    [[ $X == $((sx + list_button_left)) && $Y == $((sy + list_button_bottom)) ]] &&
      pass "the 歌单 menu opens below its button" ||
      fail "the 歌单 menu at $X,$Y, the button's bottom left at $((sx + list_button_left)),$((sy + list_button_bottom))"
    shot "$art/songlist_menu_empty.png"
    xdotool key Escape
    wait_for 10 eval '! dialog_of "$pid" "$w"' || fail "Esc left the 歌单 menu open"
  else
    fail "no menu after a click on 歌单"
  fi

  # Pasted with Ctrl+V: the box names the list; nothing is searched yet.
  type_in_box "$sx" "$sy" ''
  printf '晴天\n海阔天空\n没有这首歌\n' | xclip -i -selection clipboard
  requests=$("${check[@]}" count "$slog")
  xdotool key ctrl+v
  sleep 0.5  # the paste taken: nothing to poll
  xdotool key ctrl+a ctrl+c
  wait_for 5 eval '[[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null) == "〔歌单：3 首歌名〕" ]]'
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  [[ $got == "〔歌单：3 首歌名〕" ]] && pass "a three-line paste shows 〔歌单：3 首歌名〕" ||
    fail "the box after a three-line paste: '$got'"
  # The same list as X's selection, pasted with the middle button.
  type_in_box "$sx" "$sy" ''
  printf '晴天\n海阔天空\n没有这首歌\n' | xclip -i -selection primary
  xdotool click 2
  sleep 0.5  # the paste taken: nothing to poll
  xdotool key ctrl+a ctrl+c
  wait_for 5 eval '[[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null) == "〔歌单：3 首歌名〕" ]]'
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  [[ $got == "〔歌单：3 首歌名〕" ]] && pass "a three-line middle-click paste shows 〔歌单：3 首歌名〕" ||
    fail "the box after a three-line middle-click paste: '$got'"
  [[ $("${check[@]}" count "$slog") -eq $requests ]] && pass "a pasted list is not searched before Enter" ||
    fail "a pasted list was searched before Enter"
  xdotool key End Return
  wait_for 20 eval '[ "$("${check[@]}" count "$slog")" -ge $((requests + 3)) ]' ||
    fail "the list's three searches did not all arrive"
  got=$(searched_titles "$slog" "$requests")
  want=$(printf '晴天\n没有这首歌\n海阔天空')
  [[ $got == "$want" ]] && pass "Enter searched the list's three titles" ||
    fail "the list searched: $(tr '\n' '|' <<<"$got")"
  wait_for 10 status_reads "$w" "歌单 3 首：2 首找到结果，1 首没有找到"
  got=$(status_text "$w")
  [[ $got == "歌单 3 首：2 首找到结果，1 首没有找到" ]] && pass "the status line sums the list up: $got" ||
    fail "status after the list: '$got'"
  got=$(list_titles_copied)
  [[ $got == $'晴天\n海阔天空' ]] && pass "the found titles' rows listed in the list's order" ||
    fail "rows after the list: $(tr '\n' '|' <<<"$got")"
  xdotool mousemove 0 0
  sleep 0.3  # the hover's paint gone: nothing to poll
  shot "$art/songlist_listed.png"

  # Ctrl+S: the selected rows (all of them) to a name typed without .csv.
  local csv="$art/songlist_export"
  rm -f "$csv" "$csv.csv"
  xdotool key ctrl+s
  if type_in_dialog "$pid" "$w" "$csv"; then
    wait_for 10 test -s "$csv.csv" || fail "no $csv.csv after the export"
    if song_list_csv_right "$csv.csv"; then
      pass "Ctrl+S exported the rows: .csv added, UTF-8 BOM, query,id,title,netdisk,line2"
    else
      fail "the exported CSV: $(head -c 300 "$csv.csv" 2>/dev/null)"
    fi
  else
    fail "no dialog after Ctrl+S"
  fi
  wait_for 10 eval '! dialog_of "$pid" "$w"' || { fail "the export dialog stayed open"; xdotool key Escape; }

  # Ctrl+O: a list file typed into the dialog is searched at once.
  local file="$art/songlist_open.txt"
  printf '# two titles\n稻香\r\n七里香\r\n' >"$file"
  requests=$("${check[@]}" count "$slog")
  # With no window manager the closed dialog leaves the keyboard nowhere.
  xdotool mousemove --sync $((sx + box_x)) $((sy + box_y)) click 1
  sleep 0.3  # the box focused: nothing to poll
  xdotool key ctrl+o
  if type_in_dialog "$pid" "$w" "$file"; then
    wait_for 20 eval '[ "$("${check[@]}" count "$slog")" -ge $((requests + 2)) ]' ||
      fail "the opened list's searches did not arrive"
    got=$(searched_titles "$slog" "$requests")
    [[ $got == $'七里香\n稻香' ]] && pass "Ctrl+O searched the list file's titles" ||
      fail "the opened list searched: $(tr '\n' '|' <<<"$got")"
    wait_for 10 status_reads "$w" "歌单 2 首：2 首找到结果"
    got=$(status_text "$w")
    [[ $got == "歌单 2 首：2 首找到结果" ]] && pass "the opened list summed up: $got" ||
      fail "status after the opened list: '$got'"
  else
    fail "no dialog after Ctrl+O"
  fi

  # The menu with a list listed, from the keyboard: Tab from the box to
  # 搜索 to 歌单, Space; a screenshot, then Esc.
  xdotool mousemove --sync $((sx + box_x)) $((sy + box_y)) click 1
  sleep 0.3  # the box focused: nothing to poll
  xdotool key Tab Tab space
  if wait_for 10 dialog_of "$pid" "$w"; then
    pass "Tab, Tab, Space opens the 歌单 menu"
    sleep 0.3  # the menu's paint: nothing to poll
    shot "$art/songlist_menu.png"
    xdotool key Escape
    wait_for 10 eval '! dialog_of "$pid" "$w"' || fail "Esc left the 歌单 menu open"
  else
    fail "no menu after Tab, Tab, Space"
  fi
  kill "$pid" "$cat_pid" 2>/dev/null
  wait "$pid" "$cat_pid" 2>/dev/null
}
song_list_section

# Esc in the middle of a list: a catalogue that answers two searches at once
# and holds the others back; the rows already found stay, the status says
# how many titles went unsearched, and 重试失败的歌名 in the 歌单 menu
# searches those again (the catalogue answers at once by then).
song_list_cancel_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  local cat_pid pid w got plain=$catalogue_py
  catalogue_py=$(dirname "$catalogue_py")/busy_catalogue.py
  launch_catalogue 0 --lifetime 120 --script 'search=ok,ok,wait:30000,wait:30000,wait:30000,wait:30000'
  local started=$?
  catalogue_py=$plain
  ((started == 0)) || { fail "the busy catalogue did not start"; return; }
  cat_pid=$launched_pid side_port=$launched_port
  side_program songlist-cancel || return
  pid=$side_pid w=$side_win
  eval "$(xdotool getwindowgeometry --shell "$w")"
  sx=$X sy=$Y
  busy_requests() {
    python3 -c 'import sys, urllib.request; print(len(urllib.request.urlopen(sys.argv[1]).read().splitlines()))' \
      "http://127.0.0.1:$side_port/__log" 2>/dev/null || echo 0
  }
  type_in_box "$sx" "$sy" ''
  printf '晴天\n海阔天空\n稻香\n七里香\n青花瓷\n后来\n' | xclip -i -selection clipboard
  xdotool key ctrl+v Return
  # The log names a request once answered: the two, the rest held back.
  wait_for 20 eval '[ "$(busy_requests)" -ge 2 ]' || fail "the list's searches did not reach the busy catalogue"
  sleep 1.5  # the rows found so far painted, for the picture
  shot "$art/songlist_searching.png"
  xdotool key Escape
  wait_for 10 status_reads "$w" "歌单 6 首：2 首找到结果，4 首没有搜索（已取消）"
  got=$(status_text "$w")
  [[ $got == "歌单 6 首：2 首找到结果，4 首没有搜索（已取消）" ]] &&
    pass "Esc mid-list: the sum names the unsearched titles: $got" || fail "status after Esc mid-list: '$got'"
  got=$(list_titles_copied)
  [[ $(wc -l <<<"$got") -eq 2 && -n $got ]] && pass "Esc mid-list keeps the two rows already found" ||
    fail "rows after Esc mid-list: $(tr '\n' '|' <<<"$got")"
  shot "$art/songlist_cancelled.png"
  # 打开歌单…, 每首只取第一个结果, (复制没有找到的歌名 disabled), 重试失败的歌名.
  xdotool mousemove --sync $((sx + list_button_x)) $((sy + list_button_y)) click 1
  if wait_for 10 dialog_of "$pid" "$w"; then
    xdotool key Down Down Down Return
    wait_for 20 eval '[ "$(busy_requests)" -ge 6 ]' || fail "重试失败的歌名 sent no searches"
    wait_for 10 status_reads "$w" "歌单 6 首：6 首找到结果"
    got=$(status_text "$w")
    [[ $got == "歌单 6 首：6 首找到结果" ]] && pass "重试失败的歌名 searched the rest: $got" ||
      fail "status after 重试失败的歌名: '$got'"
    got=$(list_titles_copied)
    [[ $got == $'晴天\n海阔天空\n稻香\n七里香\n青花瓷\n后来' ]] &&
      pass "after the retry every title's row, in the list's order" ||
      fail "rows after the retry: $(tr '\n' '|' <<<"$got")"
  else
    fail "no 歌单 menu after Esc mid-list"
  fi
  kill "$pid" "$cat_pid" 2>/dev/null
  wait "$pid" "$cat_pid" 2>/dev/null
}
song_list_cancel_section

# ===========================================================================
# The gate: while a search or a list runs, a pasted list, Enter and a dropped
# list file never send the box's placeholder 〔歌单：3 首歌名〕 as a title,
# and it never reaches the recent searches. Each search is answered 5 s late.
# ===========================================================================
gate_section() {
  command -v xclip >/dev/null || { fail "xclip is not installed"; return; }
  local history got
  catalogue_py=$here/slow_catalogue.py section_start gate --search-delay 5000 || return
  history=$section_config/ktvfinder/history

  # A search runs: three lines pasted, then Enter.
  search_in "$sx" "$sy" love --log "$section_log" || fail "gate: the search did not reach the catalogue"
  printf '晴天\n海阔天空\n没有这首歌\n' | xclip -i -selection clipboard
  xdotool key ctrl+v Return
  [[ $(searching "$section_url") -ge 1 ]] || fail "gate: the search ended before the paste (nothing checked)"
  shot "$art/gate_search_paste.png"
  wait_for 30 settled "$section_url" "$section_log" || fail "gate: the catalogue did not settle after the search"

  # A list runs: Enter, three lines pasted and Enter, a list file dropped.
  type_in_box "$sx" "$sy" ''
  xdotool key ctrl+v Return
  wait_for 20 log_lines "$section_log" 2 || fail "gate: the list's searches did not arrive"
  printf '稻香\n七里香\n青花瓷\n' | xclip -i -selection clipboard
  xdotool key Return ctrl+v Return
  [[ $(searching "$section_url") -ge 1 ]] || fail "gate: the list ended before the paste (nothing checked)"
  printf 'love\n月亮\n' >"$art/gate_drop.txt"
  local rc=0 dropped_at=$SECONDS
  timeout 20 python3 "$here/xdnd_drop.py" "$section_win" $((sx + 500)) $((sy + 300)) "$art/gate_drop.txt" || rc=$?
  echo "# gate: a list file dropped during the list: answered $rc in $((SECONDS - dropped_at)) s"
  shot "$art/gate_list_paste.png"
  wait_for 60 settled "$section_url" "$section_log" || fail "gate: the catalogue did not settle after the list"
  grep -qx 海阔天空 <<<"$(searched_titles "$section_log" 0)" || fail "gate: the pasted list was not searched"

  if got=$(placeholder_searched "$section_log"); then
    fail "gate: the placeholder was searched: $got"
  else
    pass "a paste, Enter and a drop during a search or a list never search 〔歌单：3 首歌名〕"
  fi
  section_end
  if [[ ! -s $history ]]; then
    fail "gate: no recent searches kept (nothing checked)"
  elif got=$(placeholder_kept "$history"); then
    fail "gate: the placeholder is in the recent searches: $got"
  else
    pass "the recent searches never hold 〔歌单：3 首歌名〕"
  fi
}
gate_section

small_screen

echo "# artifacts in $art"  # at exit: the failed checks listed, if any (e2e_lib.sh)
