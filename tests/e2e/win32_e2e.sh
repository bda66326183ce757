#!/usr/bin/env bash
# End-to-end run of ktvfinder.exe under Wine on a private virtual X display,
# against the sample catalogue, with a stand-in browser that records what it
# is asked to open.
#
#   win32_e2e.sh <path of ktvfinder.exe> <artifacts dir> <path of the planted program> \
#                <path of ktv_accessible_names.exe>
#
# Covers: the promotional site opened at start and on a click on the label; a
# typed title searched with the button (exact request body); a row selected and
# right-clicked, both download routes picked from the popup menu (detail
# request and opened addresses of that row); a hostile detail page pointing at
# a program planted in C:\windows (not run, nothing opened); addresses of 996,
# 997, 2,048 and 2,049 characters (the program stays up, the status says what
# happened); a search with the catalogue down (empty list, window still answering); a Chinese title searched with Enter;
# Tab from the edit box to the button; closing the window ends the program; the
# names a screen reader reads, from another process; a song list pasted,
# searched and grouped, the opened mark, the 歌单 menu by mouse and keyboard,
# Ctrl+S export through the save dialog (type, replace question), Ctrl+O
# through the open dialog, a list file dropped on the window (xdnd_drop.py),
# Esc in the middle of a list.
# Screenshots are kept in the artifacts dir.
#
# Needs Xvfb, xdotool, ImageMagick, the WenQuanYi Micro Hei font, wine64 and
# python3. Without a window manager each top-level X window is the program's
# client area, placed where the program asked.
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 <path of ktvfinder.exe> <artifacts dir> <path of the planted program>" \
    "<path of ktv_accessible_names.exe>" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
exe=$(realpath "$1")
mkdir -p "$2"
artifacts=$(realpath "$2")
planted_exe=$(realpath "$3")
names_exe=$(realpath "$4")
work=$artifacts/win32
prefix=$(dirname "$artifacts")/win32-wineprefix
wine_prefix=$prefix  # for wine_session.sh
screen_py=$here/win32_screen.py
catalogue_port=0  # picked by the system at the first start

log() { printf '[win32_e2e] %s\n' "$*" >&2; }

rm -rf "$work"
mkdir -p "$work"
# Wine, the display and everything started stopped at exit; a failed check
# counted and the run goes on (e2e_lib.sh), not ended as a timing run is.
e2e_checks=1
source "$here/wine_session.sh"

need_tools xdotool import convert python3
case "$(fc-list : family 2>/dev/null)" in
  *"WenQuanYi Micro Hei"*) ;;
  *) log "warning: WenQuanYi Micro Hei is not installed; Chinese texts will show as boxes" ;;
esac
[ -f "$exe" ] || { log "no such program: $exe"; exit 1; }

rm -f "$artifacts"/win32_*.png
opened=$work/opened-urls.txt
catalogue_log=$work/catalogue.log
: >"$opened"

app_pid= watchdog_pid=
win32_at_exit() {
  [ -n "$watchdog_pid" ] && kill -KILL "$watchdog_pid" 2>/dev/null
  [ -n "$app_pid" ] && stop_pid "$app_pid"
  if [ "$1" -ne 0 ]; then
    for f in "$opened" "$catalogue_log" "$work/app.out"; do
      [ -s "$f" ] && { log "--- $f"; tail -n 20 "$f" >&2; }
    done
    log "FAILED (exit $1); logs and screenshots in $work and $artifacts"
  fi
}
exit_hooks+=(win32_at_exit)

# The screen at the first failed check.
rm -f "$artifacts/win32_failure.png"
failure_shot() {
  if [ -n "$xvfb_display" ] && [ ! -e "$artifacts/win32_failure.png" ]; then
    shot "$artifacts/win32_failure.png"
  fi
}
fail_hook=failure_shot

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$catalogue_port") 2>/dev/null; }
port_free() { ! port_open; }
alive() { kill -0 "$1" 2>/dev/null; }

# Should this script be killed outright (a test time-out), nothing it started
# may outlive it.
script_pid=$$
(
  trap '' INT TERM
  while kill -0 "$script_pid" 2>/dev/null; do sleep 2; done
  xargs -r kill <"$e2e_pids" 2>/dev/null
  timeout 30 "$wineserver" -k 2>/dev/null
  rm -rf "$e2e_tmp"
) >/dev/null 2>&1 </dev/null &
watchdog_pid=$!
disown "$watchdog_pid"

# --- virtual display and Wine prefix (made once, kept beside the artifacts) ---
export LANG=C.UTF-8  # lets Wine turn typed Unicode key symbols into characters
unset LC_ALL
timeout 30 "$wineserver" -k 2>/dev/null || true
start_wine_display
log "display $DISPLAY"

# --- sample catalogue -----------------------------------------------------
# On a free port; a restart binds the same port again, so the program, which
# finds it through KTVFINDER_CATALOGUE_URL (Wine hands the variable on), keeps
# its address.
catalogue_output=$work/catalogue.err  # every catalogue's (launch_catalogue)
start_catalogue() {
  launch_catalogue "$catalogue_port" --log "$catalogue_log" --lifetime 900 --odd-rows ||
    fail_and_stop "timed out after 20s waiting for the catalogue to listen on port $catalogue_port"
  catalogue_pid=$launched_pid catalogue_port=$launched_port
  port_open || fail "nothing listens on the catalogue's port $catalogue_port"
  export KTVFINDER_CATALOGUE_URL="http://127.0.0.1:$catalogue_port"
}
stop_catalogue() {
  stop_now "$catalogue_pid"
  wait_or_fail 20 "the catalogue to stop" port_free
}
start_catalogue
# side_catalogue WHAT [OPTION...]: a catalogue of a section's own on a free
# port (launched_pid, launched_port).
side_catalogue() {
  launch_catalogue 0 --lifetime 300 "${@:2}" || fail_and_stop "timed out after 20s waiting for $1"
}

# The requests the catalogue logged, one "method path body" line each.
requests() {
  [ -f "$catalogue_log" ] || return 0
  python3 -c '
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    e = json.loads(line)
    print(e["method"], e["path"], e["body"])
' "$catalogue_log"
}
request_count() { requests | wc -l; }
# The logged form of a search for $1: every UTF-8 byte escaped.
search_request() {
  printf 'POST /isearch.asp ktv=%s' "$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n' |
    sed 's/../%&/g' | tr 'a-f' 'A-F')"
}
requests_above() { [ "$(request_count)" -gt "$1" ]; }
opened_above() { [ "$(line_count "$opened")" -gt "$1" ]; }

# --- the program ------------------------------------------------------------
export PATH="$here/bin:$PATH"  # Wine's winebrowser hands URLs to xdg-open
export KTV_OPENER_LOG=$opened
window= cx= cy=
find_window() {
  alive "$app_pid" || fail_and_stop "ktvfinder.exe exited early"
  window=$(xdo search --onlyvisible --class 'ktvfinder' 2>/dev/null | head -n 1) || true
  [ -n "$window" ]
}
start_app() {  # start_app [program arguments]
  (cd "$work" && exec "$wine" "$exe" "$@") >>"$work/app.out" 2>&1 &
  app_pid=$!
  stop_at_exit "$app_pid"
  wait_for 120 find_window || fail_and_stop "timed out after 120s waiting for the main window"
  sleep 1  # Wine places the window after it shows: nothing tells when
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdo getwindowgeometry --shell "$window")"  # the client area
  cx=$X cy=$Y client_w=$WIDTH client_h=$HEIGHT
  log "client area ${client_w}x${client_h} at $cx,$cy"
}
close_app() {
  local closed_at
  closed_at=$(date +%s%N)
  xdo mousemove "$((cx + 600))" "$((cy + 20))"
  xdo key alt+F4
  if wait_for 30 eval '! alive "$app_pid"'; then
    log "the program ended $((($(date +%s%N) - closed_at) / 1000000)) ms after its window was closed"
  else
    fail "timed out after 30s waiting for the program to end after closing its window"
    stop_now "$app_pid"
  fi
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# check_layout PERCENT SHOT: the outer window (window_w x window_h), scaled,
# centred on the screen, and the red label text centred in its scaled box.
check_layout() {
  local pct=$1 shot=$2 w=$((window_w * $1 / 100)) h=$((window_h * $1 / 100))
  # The client area lies inside the outer window, its frame left and right alike.
  [ "$client_w" -le "$w" ] && [ "$client_w" -ge $((w - 24)) ] &&
    [ "$client_h" -le "$h" ] && [ "$client_h" -ge $((h - 56)) ] ||
    fail "client area ${client_w}x${client_h} does not fit a ${w}x${h} window"
  [ $((2 * cx + client_w - screen_w)) -ge -2 ] && [ $((2 * cx + client_w - screen_w)) -le 2 ] ||
    fail "window not centred horizontally (client at x=$cx, width $client_w)"
  [ "$cy" -ge $(((screen_h - h) / 2)) ] && [ $((cy + client_h)) -le $(((screen_h + h) / 2)) ] ||
    fail "window not centred vertically (client at y=$cy, height $client_h)"
  local lx ly lw lh bx=$((label_left * pct / 100)) by=$((label_top * pct / 100))
  local bw=$((label_w * pct / 100)) bh=$((label_h * pct / 100))
  read -r lx ly lw lh < <(python3 "$screen_py" red "$shot" "$cx" "$cy") || fail "no red label text"
  [ "$lx" -ge "$bx" ] && [ $((lx + lw)) -le $((bx + bw)) ] &&
    [ "$ly" -ge "$by" ] && [ $((ly + lh)) -le $((by + bh)) ] ||
    fail "label text at $lx,$ly ${lw}x${lh} lies outside the label"
  [ $((2 * lx + lw - 2 * bx - bw)) -ge -4 ] && [ $((2 * lx + lw - 2 * bx - bw)) -le 4 ] &&
    [ $((2 * ly + lh - 2 * by - bh)) -ge -6 ] && [ $((2 * ly + lh - 2 * by - bh)) -le 6 ] ||
    fail "label text at $lx,$ly ${lw}x${lh} is not centred in its box"
  log "layout at $pct %: client ${client_w}x${client_h}, label text ${lw}x${lh} at $lx,$ly"
}

eval "$(xdo getdisplaygeometry --shell)"
screen_w=$WIDTH screen_h=$HEIGHT
start_app

# Client coordinates to the screen.
click() { xdo mousemove "$((cx + $1))" "$((cy + $2))" click "${3:-1}"; }
# search TEXT WHAT [OPTION...]: search_in the main window, against the main
# catalogue unless --log names another; a time-out fails, naming WHAT.
search() {
  search_in "$cx" "$cy" "$1" --log "$catalogue_log" "${@:3}" || fail "timed out after 30s waiting for $2"
}

# --- promotional site at start --------------------------------------------
wait_or_fail 60 "the promotional site to open at start" test -s "$opened"
sleep 2  # time for a second address, which must not come: nothing to poll
promo=$(head -n 1 "$opened")
promo=${promo#1	}  # the opener logs "1<TAB>url" for one argument
[[ "$promo" =~ ^https://[^/]+/?$ ]] || fail "promotional address '$promo' is not an https site"
[ "$(line_count "$opened")" -eq 1 ] || fail "expected one address opened at start, got: $(cat "$opened")"
log "promotional site opened at start: $promo"

shot "$artifacts/win32_start.png"
check_layout 100 "$artifacts/win32_start.png"

# --- search by clicking the button ----------------------------------------
query=you
mapfile -t expected < <(python3 "$screen_py" catalogue "$query")
[ "${#expected[@]}" -ge 2 ] || fail "the sample catalogue has fewer than 2 rows for '$query'"
read -r row_id row_https row_http <<<"${expected[1]}"

search "$query" "the search request" --button
body=$(requests | tail -n 1)
want_body=$(search_request "$query")
[ "$body" = "$want_body" ] || fail "search request '$body', expected '$want_body'"
log "search request: $body"

list_rows() { python3 "$screen_py" rows "$1" "$cx" "$cy" | tail -n +2; }
rows_shown() {
  shot "$work/rows.png"
  mapfile -t bands < <(list_rows "$work/rows.png")
  [ "${#bands[@]}" -eq "$1" ]
}
wait_or_fail 30 "${#expected[@]} result rows" rows_shown "${#expected[@]}"
cp "$work/rows.png" "$artifacts/win32_results.png"
log "${#expected[@]} rows listed"

# --- the names a screen reader reads, through MSAA from another process ------
# Wine 8 answers AccessibleObjectFromWindow across processes with its own
# standard objects, but its annotation service keeps nothing
# (IAccPropServices::SetHwndPropStr is a stub returning E_NOTIMPL). So the
# names set only that way (window, search box, status line) read as Wine's
# objects make them: none for the captionless window, the promotional
# label's text for the search box (the nearest label before it), the status
# text for the status line. The program reports those as not checked where
# the annotation service keeps nothing, and checks the button and the list,
# which their own texts name.
timeout 60 "$wine" "$names_exe" 20 >"$work/accessible-names.txt" 2>>"$work/app.out" ||
  fail "screen-reader names: $(tr '\t' ' ' <"$work/accessible-names.txt")"
while IFS= read -r line; do log "accessible name: ${line//$'\t'/ | }"; done <"$work/accessible-names.txt"

# A title wider than its column is not checked for a tooltip here: Wine 8's
# list view implements neither LVS_EX_LABELTIP nor LVS_EX_INFOTIP and never
# sends LVN_GETINFOTIP, so no tooltip window ever appears under Wine.

# --- select the second row, right-click it, take both routes -----------------
# bands[r]: the client y of row r.
row_x=300
row_y=${bands[1]}
click "$row_x" "$row_y"
sleep 0.5  # the selection taken: nothing to poll

# right_click_menu Y: right-clicks the list at (row_x, Y) and sets mx my mw mh
# to the box of the popup menu that appeared; returns 1 when none did.
right_click_menu() {
  local y=$1 px=$((cx + row_x)) py=$((cy + $1)) end=$((SECONDS + ${2:-20}))
  shot "$work/before-menu.png"
  click "$row_x" "$y" 3
  while :; do
    sleep 0.25
    shot "$work/menu.png"
    if read -r mx my mw mh < <(python3 "$screen_py" menu "$work/before-menu.png" \
      "$work/menu.png" "$px" "$py" 2>/dev/null); then
      [ "$mx" -eq $((px + menu_offset)) ] && [ "$my" -eq $((py + menu_offset)) ] ||
        fail "menu at $mx,$my, expected $menu_offset px right of and below the pointer at $px,$py"
      return 0
    fi
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

take_route() {  # take_route 1|2 CLICK-Y EXPECTED-ID EXPECTED-URL
  local item=$1 y=$2 id=$3 url=$4 requests_before opened_before detail got
  requests_before=$(request_count)
  opened_before=$(line_count "$opened")
  right_click_menu "$y" || fail "no popup menu after a right-click on a selected row"
  cp "$work/menu.png" "$artifacts/win32_menu_route$item.png"
  # Picked from the keyboard: the menu holds four items and a separator.
  local k
  for ((k = 0; k < item; k++)); do xdo key Down; done
  xdo key Return
  wait_or_fail 30 "the detail request" requests_above "$requests_before"
  detail=$(requests | tail -n 1)
  [ "$detail" = "POST /imv.asp?id=$id " ] ||
    fail "detail request '$detail', expected 'POST /imv.asp?id=$id ' (empty body)"
  wait_or_fail 30 "route $item to open an address" opened_above "$opened_before"
  got=$(tail -n 1 "$opened")
  [ "$got" = "1	$url" ] || fail "route $item opened '$got', expected '$url'"
  log "route $item: $detail -> $got"
}
take_route 1 "$row_y" "$row_id" "$row_https"

# With the third row added to the selection and right-clicked, a route
# takes every selected row: both pages open, in list order.
xdo keydown ctrl
click "$row_x" "${bands[2]}"
xdo keyup ctrl
sleep 0.5  # the selection taken: nothing to poll
read -r row3_id row3_https row3_http <<<"${expected[2]}"
requests_before=$(request_count)
opened_before=$(line_count "$opened")
right_click_menu "${bands[2]}" || fail "no popup menu after a right-click on two selected rows"
xdo key Down Down Return
wait_or_fail 30 "both routes to open" opened_above $((opened_before + 1))
# Both pages; the order is the opener's (the program hands them over in list
# order, but each goes to the stand-in browser through a process of its own).
[ "$(tail -n 2 "$opened" | sort | tr '\n' ' ')" = "$(printf '1\t%s\n1\t%s\n' "$row_http" "$row3_http" | sort | tr '\n' ' ')" ] ||
  fail "two rows opened '$(tail -n 2 "$opened" | tr '\n' ' ')', expected $row_http and $row3_http"
[ "$(requests | tail -n 2 | sort | tr '\n' ' ')" = \
  "$(printf 'POST /imv.asp?id=%s \nPOST /imv.asp?id=%s \n' "$row_id" "$row3_id" | sort | tr '\n' ' ')" ] ||
  fail "two rows requested '$(requests | tail -n 2 | tr '\n' ' ')'"
log "route 2 on two rows: $row_http, $row3_http"

# A right-click on empty space below the rows leaves none selected: no menu.
requests_before=$(request_count)
opened_before=$(line_count "$opened")
empty_y=$((bands[${#bands[@]} - 1] + 3 * (bands[2] - bands[1])))
if right_click_menu "$empty_y" 3; then
  xdo key Escape
  fail "a menu popped up with no row selected"
fi
[ "$(request_count)" -eq "$requests_before" ] && [ "$(line_count "$opened")" -eq "$opened_before" ] ||
  fail "a right-click with no row selected made a request or opened an address"
log "no menu with no row selected"

# --- a click on the label opens the promotional site again ---------------------
opened_before=$(line_count "$opened")
click "$label_x" "$label_y"
wait_or_fail 30 "the promotional site after a click on the label" \
  opened_above "$opened_before"
[ "$(tail -n 1 "$opened")" = "1	$promo" ] || fail "label opened '$(tail -n 1 "$opened")'"
[ "$(grep -cxF "1	$promo" "$opened")" -eq 2 ] || fail "promotional site not opened exactly twice"
log "label click opened the promotional site"

# --- a detail page pointing at a program: it is never started -----------------
# The planted program leaves a mark beside itself when it runs; run it once
# directly so that a missing mark below means "not run", not "cannot run".
planted_dir=$prefix/drive_c/windows
planted_mark=$planted_dir/ktvplanted-ran.txt
cp "$planted_exe" "$planted_dir/ktvplanted.exe"
rm -f "$planted_mark"
timeout 60 "$wine" 'C:\windows\ktvplanted.exe' >>"$work/app.out" 2>&1 || true
[ -f "$planted_mark" ] || fail "the planted program leaves no mark when run"
rm -f "$planted_mark"

search "odd backslash" "the search for the hostile row" --button
wait_or_fail 30 "the hostile row" rows_shown 1
click "$row_x" "${bands[0]}"
sleep 0.5  # the selection taken: nothing to poll
requests_before=$(request_count)
opened_before=$(line_count "$opened")
right_click_menu "${bands[0]}" || fail "no popup menu on the hostile row"
xdo mousemove $((mx + mw / 2)) $((my + mh / 4)) click 1
wait_or_fail 30 "the hostile detail request" requests_above "$requests_before"
[ "$(requests | tail -n 1)" = "POST /imv.asp?id=9101 " ] ||
  fail "hostile detail request '$(requests | tail -n 1)'"
sleep 3  # time for a program start or an opened address, which must not come
[ ! -f "$planted_mark" ] || fail "a detail page started the planted program"
[ "$(line_count "$opened")" -eq "$opened_before" ] ||
  fail "a detail page pointing at a program opened '$(tail -n 1 "$opened")'"
alive "$app_pid" || fail "ktvfinder.exe ended after a hostile detail page"
shot "$artifacts/win32_hostile_route.png"
log "a detail page pointing at C:\\windows\\ktvplanted.exe opened nothing"

# --- addresses either side of what Wine's shell survives -----------------------
# Wine's ShellExecuteW ends the program from 997 characters on. Route 1 on
# targets of 996, 997 and 2,048 characters opens each whole; 2,049 (past the
# address check) opens nothing. The program stays up throughout, and the
# status line, read as a screen reader reads it, says what happened.
status_line() {
  { timeout 60 "$wine" "$names_exe" 5 2>/dev/null || true; } | tr -d '\r' |
    awk -F '\t' '$1 == "status line" { print $4 }'
}
status_starts() { [[ "$(status_line)" == "$1"* ]]; }
search "odd sized address" "the search for the sized addresses" --button
wait_or_fail 30 "the four sized-address rows" rows_shown 4
sized_bands=("${bands[@]}")
sized_row=0
for length in 996 997 2048 2049; do
  sized_id=$((9111 + sized_row))
  sized_url="https://sized.sample.lan/$(head -c $((length - 25)) /dev/zero | tr '\0' a)"
  sized_y=${sized_bands[$sized_row]}
  click "$row_x" "$sized_y"
  sleep 0.5  # the selection taken: nothing to poll
  if [ "$length" -le 2048 ]; then
    take_route 1 "$sized_y" "$sized_id" "$sized_url"
    want_status=已在浏览器中打开下载页
  else
    requests_before=$(request_count)
    opened_before=$(line_count "$opened")
    right_click_menu "$sized_y" || fail "no popup menu on the $length-character row"
    xdo key Down Return  # the first item, from the keyboard like take_route
    wait_or_fail 30 "the detail request of the $length-character row" requests_above "$requests_before"
    sleep 3  # time for an opened address, which must not come
    [ "$(line_count "$opened")" -eq "$opened_before" ] || fail "a $length-character address was opened"
    want_status=下载地址无效，没有打开
  fi
  wait_for 20 status_starts "$want_status" || true  # the check below says what it found
  alive "$app_pid" || fail "ktvfinder.exe ended after a $length-character address"
  got=$(status_line)
  [ "$got" = "$want_status" ] || fail "status after a $length-character address: '$got'"
  log "$length-character address: the program runs on; status $got"
  sized_row=$((sized_row + 1))
done
shot "$artifacts/win32_sized_addresses.png"

# --- search with the catalogue down -----------------------------------------
stop_catalogue
click "$button_x" "$button_y"
wait_or_fail 30 "the list to empty" rows_shown 0
sleep 2  # time for rows, which must not come
rows_shown 0 || fail "rows appeared after a search with the catalogue down"
cp "$work/rows.png" "$artifacts/win32_failed_search.png"
log "failed search left the list empty"

# --- the window still answers: a Chinese title, searched with Enter ----------
start_catalogue
cquery=月亮
mapfile -t expected < <(python3 "$screen_py" catalogue "$cquery")
want_body=$(search_request "$cquery")
# xdotool types a character missing from the keymap by remapping a spare key,
# and Wine now and then misses the first remap: a typed title that lost a
# character is typed again, a wrong encoding fails every attempt.
for attempt in 1 2 3; do
  search "$cquery" "the search request sent with Enter" --delay 120
  body=$(requests | tail -n 1)
  [ "$body" = "$want_body" ] && break
  log "attempt $attempt: Chinese search sent '$body'"
done
[ "$body" = "$want_body" ] || fail "Chinese search request '$body', expected '$want_body'"
wait_or_fail 30 "${#expected[@]} rows for the Chinese title" rows_shown "${#expected[@]}"
cp "$work/rows.png" "$artifacts/win32_results_chinese.png"
log "Chinese search: $body, ${#expected[@]} rows"

# Tab leads from the edit box to the button; Space presses it.
before=$(request_count)
xdo key Tab
sleep 0.3  # the focus moved: nothing to poll
xdo key space
wait_or_fail 30 "the search pressed from the keyboard" requests_above "$before"
[ "$(requests | tail -n 1)" = "$want_body" ] || fail "keyboard search sent '$(requests | tail -n 1)'"
log "Tab and Space pressed the search button"

# --- closing the window ends the program --------------------------------------
close_app
log "closing the window ended the program"

# --- 125 % scaling: the same window, every measure scaled ---------------------
timeout 60 "$wineserver" -w || true
timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f \
  >>"$work/wineboot.log" 2>&1 || fail "could not set 125 % scaling"
timeout 30 "$wineserver" -k 2>/dev/null || true  # read afresh at the next start
opened_before=$(line_count "$opened")
start_app
wait_or_fail 60 "the promotional site to open at start" opened_above "$opened_before"
shot "$artifacts/win32_start_125.png"
check_layout 125 "$artifacts/win32_start_125.png"
close_app

# Three times the promotional site, the routes (one of them over two rows),
# three sized addresses.
[ "$(grep -cxF "1	$promo" "$opened")" -eq 3 ] && [ "$(line_count "$opened")" -eq 9 ] ||
  fail "unexpected addresses opened: $(tr '\n' ' ' <"$opened")"
# ===========================================================================
# The results list from the keyboard, the clipboard, a small screen. Its own
# section: keyboard-only search, Down, Shift+F10, a route; Enter in the list
# never searches; Ctrl+A, Ctrl+C; at 150 % on 1366x768 the whole window is on
# screen. (A right-click below the rows is checked above.)
# ===========================================================================
set_dpi() {
  timeout 60 "$wineserver" -w || true
  timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >>"$work/wineboot.log" 2>&1 || fail "could not set LogPixels $1"
  timeout 30 "$wineserver" -k 2>/dev/null || true
}
# key_menu KEYS...: presses KEYS and sets mx my mw mh to the menu that
# appeared below the focused row (bands[0]); returns 1 when none did.
key_menu() {
  local px=$((cx + 4)) py=$((cy + bands[0] + 2)) end=$((SECONDS + 20))
  shot "$work/before-key-menu.png"
  xdo key "$@"
  while :; do
    sleep 0.25
    shot "$work/key-menu.png"
    read -r mx my mw mh < <(python3 "$screen_py" menu "$work/before-key-menu.png" \
      "$work/key-menu.png" "$px" "$py" 2>/dev/null) && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}
command -v xclip >/dev/null || fail "xclip is not installed"
set_dpi 96
start_app
mapfile -t expected < <(python3 "$screen_py" catalogue "$query")
read -r row_id row_https row_http <<<"${expected[0]}"
search "$query" "the search sent with Enter"  # a click in the box, then the keyboard only
wait_or_fail 30 "${#expected[@]} result rows" rows_shown "${#expected[@]}"
xdo key Down
sleep 0.5  # the focus moved: nothing to poll
requests_before=$(request_count)
opened_before=$(line_count "$opened")
key_menu shift+F10 || fail "no menu after Down and Shift+F10"
cp "$work/key-menu.png" "$artifacts/win32_keyboard_menu.png"
[ "$mx" -le $((cx + 40)) ] && [ "$my" -ge $((cy + bands[0])) ] &&
  [ "$my" -le $((cy + bands[0] + 3 * (bands[1] - bands[0]) / 2)) ] ||
  fail "keyboard menu at $mx,$my, not below the first row (y $((cy + bands[0])))"
xdo key Down Return
wait_or_fail 30 "the detail request from the keyboard" requests_above "$requests_before"
[ "$(requests | tail -n 1)" = "POST /imv.asp?id=$row_id " ] ||
  fail "keyboard route requested '$(requests | tail -n 1)', expected id $row_id"
wait_or_fail 30 "the keyboard route to open an address" opened_above "$opened_before"
[ "$(tail -n 1 "$opened")" = "1	$row_https" ] || fail "keyboard route opened '$(tail -n 1 "$opened")'"
log "keyboard only: search, Down, Shift+F10, route 1 -> $row_https"

sleep 0.5  # the menu closed and the focus back: nothing to poll
requests_before=$(request_count)
key_menu Return || fail "no menu after Enter in the list"
xdo key Escape
sleep 2  # time for a request, which must not come
[ "$(request_count)" -eq "$requests_before" ] || fail "Enter in the list sent a request"
log "Enter in the list opens the menu and does not search"

xdo key ctrl+a ctrl+c
wait_for 10 clipboard_lines "${#expected[@]}" || true  # the check below says what it found
mapfile -t copied < <(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
[ "${#copied[@]}" -eq "${#expected[@]}" ] ||
  fail "clipboard holds ${#copied[@]} lines, expected ${#expected[@]}: ${copied[*]}"
for line in "${copied[@]}"; do
  [[ ${line,,} == *"$query"* ]] || fail "copied title '$line' does not hold '$query'"
done
log "Ctrl+A, Ctrl+C copied ${#copied[@]} titles: ${copied[*]}"
close_app

# 150 % on a 1366x768 screen.
stop_now "$xvfb_pid"
start_xvfb 1366x768 "$work/xvfb-small.log" || fail "timed out after 20s waiting for the small Xvfb to start"
export DISPLAY=$xvfb_display
set_dpi 144
start_app
sleep 2  # the scaled window painted: nothing to poll
shot "$artifacts/win32_small_screen_150.png"
[ "$cx" -ge 0 ] && [ "$cy" -ge 0 ] && [ $((cx + client_w)) -le 1366 ] && [ $((cy + client_h)) -le 768 ] ||
  fail "150 % on 1366x768: client ${client_w}x${client_h} at $cx,$cy leaves the screen"
# The 歌单 menu at that scale, for a person to look at.
# The client area at 100 % is 1058x591 (the outer window less Wine's frame).
xdo mousemove $((cx + list_button_x * client_w / 1058)) $((cy + list_button_y * client_h / 591)) click 1
sleep 1  # the menu painted: nothing to poll
shot "$artifacts/win32_list_menu_small_150.png"
xdo key Escape
# Scaled down, not cut: the client keeps the layout's proportions.
[ $((client_w * 100 / window_w)) -ge 110 ] || fail "150 % on 1366x768: client ${client_w}x${client_h} too small"
log "150 % on 1366x768: client ${client_w}x${client_h} at $cx,$cy"
close_app
set_dpi 96

# --- a catalogue that takes the request and never answers ---------------------
# The window keeps taking typing, Esc cancels, Enter searches again for what
# is in the box, and closing mid-request ends the program at once. Wine's
# WinINet goes on waiting underneath; the window does not wait for it.
stall_log=$work/stall.log
side_catalogue "the stalled catalogue" --log "$stall_log" --stall
stall_pid=$launched_pid
start_app --catalogue "http://127.0.0.1:$launched_port"
stall_requests() { [ "$(line_count "$stall_log")" -ge "$1" ]; }
search slow "the search to reach the stalled catalogue" --log "$stall_log"
xdo type --delay 60 " more"
sleep 0.5  # the typing painted: nothing to poll
shot "$artifacts/win32_stall_searching.png"
xdo key Escape
sleep 0.5  # the paint after Esc: nothing to poll
shot "$artifacts/win32_stall_cancelled.png"
alive "$app_pid" || fail "the program ended on Esc"
xdo key Return
wait_or_fail 30 "the search sent again with Enter" stall_requests 2
grep -q '"body": "ktv=%73%6C%6F%77%20%6D%6F%72%65"' "$stall_log" ||
  fail "the second search did not send 'slow more': $(tail -n 1 "$stall_log")"
log "typing during a search reached the box; Esc cancelled it; Enter searched again"
closed_at=$(date +%s%N)
xdo mousemove "$((cx + 600))" "$((cy + 20))"
xdo key alt+F4
if wait_for 5 eval '! alive "$app_pid"'; then
  log "closing mid-request ended the program in $((($(date +%s%N) - closed_at) / 1000000)) ms"
else
  fail "timed out after 5s waiting for the program to end after closing mid-request"
  stop_now "$app_pid"
fi
wait "$app_pid" 2>/dev/null || true
app_pid=
stop_now "$stall_pid"

# --- the settings file and recent searches -------------------------------------
# --catalogue URL --save, then a start with no option and no variable searches
# that catalogue; two searches, a restart, the first letters typed show the
# remembered title in the drop-down, Down and Enter search it, Esc closes it;
# history = off removes the file and keeps none. The files live in the
# prefix's %APPDATA%\KTV Finder.
roaming=$(find "$prefix/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Roaming' | head -n 1)
[ -n "$roaming" ] || fail "no AppData\\Roaming in the prefix"
settings_dir="$roaming/KTV Finder"
rm -rf "$settings_dir"
saved_url=$KTVFINDER_CATALOGUE_URL
unset KTVFINDER_CATALOGUE_URL
save_code=0
timeout 120 "$wine" "$exe" --catalogue "$saved_url/" --save >"$work/settings-save.out" 2>&1 ||
  save_code=$?
[ "$save_code" -eq 0 ] || fail "--save ended with $save_code: $(cat "$work/settings-save.out")"
grep -qxF "catalogue = $saved_url" "$settings_dir/ktvfinder.conf" ||
  fail "--save wrote: $(cat "$settings_dir/ktvfinder.conf" 2>/dev/null)"
log "--catalogue URL --save wrote $settings_dir/ktvfinder.conf and exited with 0"

visible_windows() { xdo search --onlyvisible --class 'ktvfinder' 2>/dev/null | wc -l; }
drop_down_open() { [ "$(visible_windows)" -gt 1 ]; }
drop_down_closed() { [ "$(visible_windows)" -le 1 ]; }
search_typed() {  # search_typed TITLE: searches it with Enter, checks its request
  search "$1" "the search for '$1'"
  [ "$(requests | tail -n 1)" = "$(search_request "$1")" ] ||
    fail "search for '$1' sent '$(requests | tail -n 1)'"
}
start_app
search_typed love
log "a start with no option searched the saved catalogue"
search_typed you
close_app
# The tool's mark, then the titles.
[ "$(tr -d '\r' <"$settings_dir/history" | head -n 3 | tr '\n' ' ')" = "# ktvfinder recent searches you love " ] ||
  fail "history file: $(cat "$settings_dir/history" 2>/dev/null)"
log "recent searches kept newest first"

start_app
type_in_box "$cx" "$cy" lo 80
wait_or_fail 10 "the drop-down of recent searches" drop_down_open
sleep 0.3  # the drop-down painted: nothing to poll
shot "$artifacts/win32_recent_dropdown.png"
before=$(request_count)
xdo key Down Return
wait_or_fail 30 "the search chosen in the drop-down" requests_above "$before"
[ "$(requests | tail -n 1)" = "$(search_request love)" ] ||
  fail "the drop-down's search sent '$(requests | tail -n 1)'"
wait_or_fail 10 "the drop-down to close" drop_down_closed
log "typing 'lo' showed the remembered title; Down and Enter searched it"
type_in_box "$cx" "$cy" yo 80
wait_or_fail 10 "the drop-down for 'yo'" drop_down_open
before=$(request_count)
xdo key Escape
wait_or_fail 10 "Esc to close the drop-down" drop_down_closed
alive "$app_pid" || fail "the program ended on Esc in the drop-down"
log "Esc closed the drop-down"
type_in_box "$cx" "$cy" yo 80
wait_or_fail 10 "the drop-down for 'yo' before the click" drop_down_open
before=$(request_count)
xdo mousemove --sync $((cx + button_x)) $((cy + button_y)) click 1
wait_or_fail 30 "one click on the button over the drop-down to search" requests_above "$before"
[ "$(requests | tail -n 1)" = "$(search_request yo)" ] ||
  fail "the click on the button over the drop-down sent '$(requests | tail -n 1)'"
log "one click on the button searched while the drop-down was open"
close_app

printf 'history = off\r\n' >>"$settings_dir/ktvfinder.conf"
start_app
[ ! -e "$settings_dir/history" ] || fail "history = off left the history file"
search_typed secret
sleep 1  # time for the file to be written, which must not happen
[ ! -e "$settings_dir/history" ] || fail "history = off wrote the history file"
close_app
export KTVFINDER_CATALOGUE_URL=$saved_url
log "history = off removed the file and kept none"

# --- many rows at once: Ctrl+A, then "复制网盘下载地址" from the keyboard ------
# The catalogue answers each detail request 150 ms late, so the progress
# shows; the clipboard then holds every row's address in list order, and
# nothing was opened.
many_log=$work/many.log
side_catalogue "the slow-detail catalogue" --log "$many_log" --detail-delay 150
many_pid=$launched_pid
start_app --catalogue "http://127.0.0.1:$launched_port"
many_requests() { [ "$(line_count "$many_log")" -ge "$1" ]; }
search '' "the search of every title" --log "$many_log"  # the empty box lists every title
# The rows in view, for the keyboard menu's place.
wait_for 30 eval 'rows_shown 0; [ "${#bands[@]}" -gt 0 ]' || fail "no rows for the empty search"
opened_before=$(line_count "$opened")
# The pointer stays on the window (with no window manager the keys go where it
# is) but away from where the menu opens, where it would pick an item.
xdo mousemove "$((cx + 1000))" "$((cy + 20))"
xdo key Down ctrl+a
sleep 0.5  # the selection taken: nothing to poll
key_menu shift+F10 || fail "no menu after Ctrl+A and Shift+F10"
xdo key Down Down Down Return  # net disk, line 2, then past the separator
sleep 0.8  # part way through the copy, for the picture
shot "$artifacts/win32_many_rows_progress.png"
wait_or_fail 60 "every row's detail page" many_requests 43
want=$(all_netdisk_addresses)
wait_for 20 eval '[ "$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d "\r")" = "$want" ]' || true
shot "$artifacts/win32_many_rows_copied.png"
got=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
[ "$got" = "$want" ] || fail "clipboard after copying addresses: $(head -c 300 <<<"$got")"
[ "$(line_count "$opened")" -eq "$opened_before" ] || fail "copying addresses opened '$(tail -n 1 "$opened")'"
log "Ctrl+A, 复制网盘下载地址 from the keyboard: 42 addresses on the clipboard in list order, nothing opened"
close_app
stop_now "$many_pid"

# A section's own program (section_start): against the catalogue at URL.
section_dir=$work
start_section_program() { start_app --catalogue "$1"; section_win=$window; }
stop_section_program() { close_app; }

# --- a song list: pasted, searched, grouped; the 歌单 menu; export; a list file --
# Three titles pasted with Ctrl+V are taken as a list (the box says how many),
# Enter searches all three, and the rows come grouped by title in the list's
# order. The menu opens just below its button; Ctrl+S exports the rows to the
# name typed in the dialog, .csv added; Ctrl+O searches a list file at once;
# the menu from the keyboard keeps each title's first row only; Esc in the
# middle of a list keeps the rows already found.
command -v xclip >/dev/null || fail "xclip is not installed"
# What the search box holds, read from another process.
box_text() {
  { timeout 60 "$wine" "$names_exe" 5 2>/dev/null || true; } | tr -d '\r' |
    awk -F '\t' '$1 == "search box text" { print $4 }'
}
# set_clipboard FILE: the X clipboard offers FILE's text (Wine takes it from
# there); xclip stays up to serve it until the next one.
clip_pid=
set_clipboard() {
  [ -n "$clip_pid" ] && stop_now "$clip_pid"
  xclip -quiet -selection clipboard -i <"$1" >/dev/null 2>&1 &
  clip_pid=$!
  stop_at_exit "$clip_pid"
  local file=$1
  wait_for 10 eval 'timeout 5 xclip -o -selection clipboard 2>/dev/null | cmp -s - "$file"' ||
    fail "the clipboard does not offer $file"
}
# clipboard_lines N: the clipboard holds N lines.
clipboard_lines() {
  local lines
  mapfile -t lines < <(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  [ "${#lines[@]}" -eq "$1" ]
}
paste_list() {  # paste_list FILE [KEYS]: a click in the search box, then Ctrl+V or KEYS
  set_clipboard "$1"
  xdo mousemove --sync $((cx + box_x)) $((cy + box_y)) click 1
  sleep 0.3  # the box focused: nothing to poll
  xdo key "${2:-ctrl+v}"
  sleep 0.5  # the paste taken: its callers read the box
}
win_path() { printf 'Z:%s' "${1//\//\\}"; }
dialog=
find_dialog() { dialog=$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1); [ -n "$dialog" ]; }
# in_dialog TITLE TEXT: waits for the file dialog titled TITLE, types TEXT
# into its name box (it has the focus; the keys go where the pointer is, so
# it rests on the dialog's bottom left corner) and presses Enter.
in_dialog() {
  wait_or_fail 30 "the dialog '$1'" find_dialog "$1"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdo getwindowgeometry --shell "$dialog")"
  xdo mousemove $((X + 4)) $((Y + HEIGHT - 4))
  sleep 1  # the dialog ready for typing: nothing to poll
  shot "$work/dialog.png"
  xdo type --delay 30 "$2"
  sleep 0.3  # the typing taken: nothing to poll
  xdo key Return
  wait_or_fail 30 "the dialog '$1' to close" eval '! find_dialog "$1"'
}
# The titles, sorted as searched_titles (e2e_lib.sh) sorts them.
sorted_titles() { printf '%s\n' "$@" | LC_ALL=C sort; }
list_titles=(you 天 love)
list_rows_want=0
for t in "${list_titles[@]}"; do
  list_rows_want=$((list_rows_want + $(python3 "$screen_py" catalogue "$t" | wc -l)))
done
printf '%s\n' "${list_titles[@]}" >"$work/list3.txt"
# Opened songs are kept along with the recent searches: history on again,
# and every title's rows listed (a run before may have left list_first on).
list_conf="$(find "$prefix/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Roaming' |
  head -n 1)/KTV Finder/ktvfinder.conf"
if [ -f "$list_conf" ]; then sed -i '/^history = off/d; /^list_first/d' "$list_conf"; fi
# A catalogue of the section's own: request_count, requests and search read
# its log until the section ends.
main_catalogue_log=$catalogue_log
section_start songlist --odd-rows || fail_and_stop "no catalogue or program for the song list"
catalogue_log=$section_log
before=$(request_count)
paste_list "$work/list3.txt"
[ "$(box_text)" = "〔歌单：3 首歌名〕" ] || fail "after pasting three lines the box reads '$(box_text)'"
[ "$(request_count)" -eq "$before" ] || fail "pasting a list sent a request"
xdo key Return
wait_or_fail 30 "the list's three searches" requests_above $((before + 2))
[ "$(searched_titles "$catalogue_log" "$before")" = "$(sorted_titles "${list_titles[@]}")" ] ||
  fail "the list searched: $(searched_titles "$catalogue_log" "$before" | tr '\n' ' ')"
wait_or_fail 30 "$list_rows_want rows of the list" rows_shown "$list_rows_want"
wait_or_fail 20 "the list's sum in the status line" status_starts "歌单 3 首：3 首找到结果"
cp "$work/rows.png" "$artifacts/win32_song_list.png"
log "a pasted list of 3 titles: 3 searches, $list_rows_want rows, status '$(status_line)'"

# The menu, just below its button, left edges aligned.
shot "$work/before-list-menu.png"
click "$list_button_x" "$list_button_y"
list_menu_shown() {
  shot "$artifacts/win32_list_menu.png"
  read -r mx my mw mh < <(python3 "$screen_py" menu "$work/before-list-menu.png" \
    "$artifacts/win32_list_menu.png" $((cx + list_button_left - 1)) $((cy + list_button_bottom - 1)))
}
wait_for 20 list_menu_shown || fail "no menu after a click on the 歌单 button"
[ $((mx - cx - list_button_left)) -ge -2 ] && [ $((mx - cx - list_button_left)) -le 2 ] &&
  [ $((my - cy - list_button_bottom)) -ge -1 ] && [ $((my - cy - list_button_bottom)) -le 3 ] ||
  fail "list menu at client $((mx - cx)),$((my - cy)), expected just below the button ($list_button_left,$list_button_bottom)"
xdo key Escape
log "the 歌单 menu opened below its button (${mw}x${mh})"

# A route on the first row marks it opened in place (〔已打开〕); 选择未打开的行
# (the fifth item: the keys step over the separator, not over greyed items)
# then selects the other rows and gives the list the focus: Ctrl+C copies them.
opened_before=$(line_count "$opened")
click "$row_x" "${bands[0]}"
sleep 0.5  # the selection taken: nothing to poll
right_click_menu "${bands[0]}" || fail "no download menu on the list's first row"
xdo key Down Return
wait_or_fail 30 "the first row's page to open" opened_above "$opened_before"
sleep 1  # the opened mark painted: nothing to poll
shot "$artifacts/win32_song_list_opened.png"
click "$list_button_x" "$list_button_y"
sleep 1  # the menu open for the keys: nothing to poll
xdo key Down Down Down Down Down Return
wait_or_fail 20 "the rows not opened selected" status_starts "已选择 $((list_rows_want - 1)) 个未打开的行"
xdo key ctrl+c
wait_for 10 clipboard_lines $((list_rows_want - 1)) || true  # the check below says what it found
mapfile -t copied < <(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
[ "${#copied[@]}" -eq $((list_rows_want - 1)) ] ||
  fail "after 选择未打开的行, Ctrl+C copied ${#copied[@]} lines: ${copied[*]}"
log "a route marked its row opened; 选择未打开的行 selected the other $((list_rows_want - 1)), Ctrl+C copied them"

# Ctrl+S: the selected rows (the ones not opened) to a name typed without
# an extension.
rm -f "$work/songs.csv"
xdo mousemove "$((cx + 1000))" "$((cy + 20))"
xdo key ctrl+s
in_dialog 导出列表 "$(win_path "$work/songs")"
wait_or_fail 20 "the exported songs.csv" test -s "$work/songs.csv"
python3 - "$work/songs.csv" $((list_rows_want - 1)) "${list_titles[@]}" <<'PY' || fail "exported file: $(head -c 400 "$work/songs.csv")"
import csv, io, sys
data = open(sys.argv[1], "rb").read()
assert data.startswith(b"\xef\xbb\xbf"), data[:8]
rows = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline="")))
assert rows[0] == ["query", "id", "title", "netdisk", "line2"], rows[0]
titles = sys.argv[3:]
queries = [r[0] for r in rows[1:]]
assert len(queries) == int(sys.argv[2]), queries
# grouped by title, in the list's order
assert queries == sorted(queries, key=titles.index), queries
PY
log "Ctrl+S exported the $((list_rows_want - 1)) selected rows to songs.csv (.csv added, byte-order mark, header)"

# The type chosen in the dialog gives a bare name its extension: TSV is the
# second type, one Tab from the name box.
xdo key ctrl+s
wait_or_fail 30 "the export dialog" find_dialog 导出列表
eval "$(xdo getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|HEIGHT)=')"
xdo mousemove $((X + 4)) $((Y + HEIGHT - 4))
sleep 1  # the dialog ready for the keys: nothing to poll
xdo key Tab Down shift+Tab
in_dialog 导出列表 "$(win_path "$work/songs")"
wait_or_fail 20 "the exported songs.tsv" test -s "$work/songs.tsv"
# A byte-order mark and CR LF, as the CSV has, for spreadsheet programs on Windows.
[ "$(head -n 1 "$work/songs.tsv")" = "$(printf '\357\273\277query\tid\ttitle\tnetdisk\tline2\r')" ] ||
  fail "songs.tsv starts: $(head -n 1 "$work/songs.tsv")"
# An existing name: the dialog asks first; No keeps the file and the dialog.
dialogs_named() { [ "$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l)" -ge "$2" ]; }
touch -d '2001-01-01' "$work/songs.csv"
xdo key ctrl+s
wait_or_fail 30 "the export dialog" find_dialog 导出列表
eval "$(xdo getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|HEIGHT)=')"
xdo mousemove $((X + 4)) $((Y + HEIGHT - 4))
sleep 1  # the dialog ready for typing: nothing to poll
xdo type --delay 30 "$(win_path "$work/songs.csv")"
xdo key Return
wait_or_fail 20 "the question before replacing songs.csv" dialogs_named 导出列表 2
shot "$artifacts/win32_export_replace.png"
xdo key alt+n
sleep 1  # the question closed: nothing to poll
xdo key Escape
wait_or_fail 20 "the export dialog to close" eval '! find_dialog 导出列表'
[ "$(stat -c %Y "$work/songs.csv")" -lt 1000000000 ] || fail "songs.csv was replaced after No"
log "the export dialog: TSV gave songs.tsv; an existing name asked first, No kept it"

# Ctrl+O: a list file, searched as soon as it is chosen.
printf '天\r\nlove\r\n' >"$work/list2.txt"
before=$(request_count)
xdo key ctrl+o
in_dialog 打开歌单 "$(win_path "$work/list2.txt")"
wait_or_fail 30 "the list file's two searches" requests_above $((before + 1))
[ "$(searched_titles "$catalogue_log" "$before")" = "$(sorted_titles 天 love)" ] ||
  fail "the list file searched: $(searched_titles "$catalogue_log" "$before" | tr '\n' ' ')"
wait_or_fail 20 "the list file's sum" status_starts "歌单 2 首：2 首找到结果"
log "Ctrl+O searched the list file: $(status_line)"

# A list file dropped on the window (on the list, not a control that takes
# files) is searched at once; plain text dropped is refused.
printf 'love\n月亮\n' >"$work/list-drop.txt"
before=$(request_count)
drop_rc=0
python3 "$here/xdnd_drop.py" "$window" $((cx + 500)) $((cy + 300)) "$work/list-drop.txt" || drop_rc=$?
[ "$drop_rc" -eq 0 ] || fail "a dropped list file: the window answered $drop_rc"
wait_or_fail 30 "the dropped list's two searches" requests_above $((before + 1))
[ "$(searched_titles "$catalogue_log" "$before")" = "$(sorted_titles love 月亮)" ] ||
  fail "the dropped list searched: $(searched_titles "$catalogue_log" "$before" | tr '\n' ' ')"
wait_or_fail 20 "the dropped list's sum" status_starts "歌单 2 首：2 首找到结果"
drop_rc=0
python3 "$here/xdnd_drop.py" "$window" $((cx + 500)) $((cy + 300)) "just text" text/plain || drop_rc=$?
[ "$drop_rc" -eq 1 ] || fail "a drop of plain text: the window answered $drop_rc, not a refusal"
log "a dropped list file was searched ($(status_line)); plain text dropped was refused"

# One line pastes as it always did (Shift+Insert); the box's own context
# menu pastes a list as a list.
printf '晴天' >"$work/one-line.txt"
set_clipboard "$work/one-line.txt"
type_in_box "$cx" "$cy" ""
xdo key shift+Insert
wait_for 20 eval '[ "$(box_text)" = "晴天" ]' || true  # the check below says what it found
[ "$(box_text)" = "晴天" ] || fail "one line pasted with Shift+Insert left '$(box_text)' in the box"
set_clipboard "$work/list3.txt"
click "$box_x" "$box_y" 3
sleep 1  # the context menu open for the key: nothing to poll
xdo key p  # &Paste
wait_for 20 eval '[ "$(box_text)" = "〔歌单：3 首歌名〕" ]' || true  # the check below says what it found
[ "$(box_text)" = "〔歌单：3 首歌名〕" ] || fail "a list pasted from the context menu left '$(box_text)'"
log "one line pasted as text with Shift+Insert; the context menu's Paste took a list"

# From the keyboard: Tab from the box past 搜索 to 歌单, Space opens the menu,
# Down Down Enter checks 每首只取第一个结果: one row a title.
xdo mousemove --sync $((cx + box_x)) $((cy + box_y)) click 1
sleep 0.3  # the box focused: nothing to poll
xdo key Tab Tab space
sleep 1  # the menu open for the keys: nothing to poll
xdo key Down Down Return
wait_or_fail 20 "one row a title" rows_shown 2
before=$(request_count)
xdo key Return  # Enter on the focused 歌单 button opens the menu, not a search
sleep 1  # the menu painted: nothing to poll
shot "$artifacts/win32_list_menu_first_only.png"
xdo key Escape
sleep 1  # time for a search, which must not come
[ "$(request_count)" -eq "$before" ] || fail "Enter on the 歌单 button sent a search"
log "keyboard: Tab Tab Space opened the menu; 每首只取第一个结果 left one row a title"
section_end
catalogue_log=$main_catalogue_log

# Esc in the middle: the first search answered, the other two held 30 s.
saved_catalogue_py=$catalogue_py
catalogue_py=$(dirname "$catalogue_py")/busy_catalogue.py
side_catalogue "the slow list catalogue" --script 'search=ok,wait:30000,wait:30000'
catalogue_py=$saved_catalogue_py
slow_pid=$launched_pid slow_base="http://127.0.0.1:$launched_port"
answered() {
  [ "$(python3 -c 'import sys, urllib.request
print(urllib.request.urlopen(sys.argv[1] + "/__log", timeout=5).read().decode().count("\"search\""))' \
    "$slow_base" 2>/dev/null || echo 0)" -ge 1 ]
}
start_app --catalogue "$slow_base"
paste_list "$work/list3.txt" shift+Insert
xdo key Return
wait_or_fail 30 "the first of the list's answers" answered
sleep 1.5  # the answered title's rows painted before Esc: nothing to poll
xdo key Escape
wait_or_fail 20 "the sum after Esc" status_starts "歌单 3 首：1 首找到结果，2 首没有搜索（已取消）"
shot "$work/rows.png"
mapfile -t bands < <(list_rows "$work/rows.png")
[ "${#bands[@]}" -ge 1 ] || fail "Esc in the middle of a list left no rows"
cp "$work/rows.png" "$artifacts/win32_song_list_cancelled.png"
log "Esc in the middle of a list kept ${#bands[@]} rows: $(status_line)"
close_app
stop_now "$slow_pid"
stop_now "$clip_pid"

# --- the command line: --search prints TSV or JSON, no window, exit statuses --
side_catalogue "the command-line catalogue" --trail-rows
cli_pid=$launched_pid cli_base="http://127.0.0.1:$launched_port"
opened_before=$(line_count "$opened")
cli() { (cd "$work" && timeout 120 "$wine" "$exe" --catalogue "$cli_base" "$@"); }
# What the program wrote to its error output, without the lines Wine itself
# adds there now and then under load ("wine client error:...").
program_err() { grep -v '^wine' "$1" || true; }
rc=0; cli --search 天 --links both >"$work/cli.tsv" 2>"$work/cli.err" || rc=$?
[ "$rc" -eq 0 ] && [ "$(cat "$work/cli.tsv")" = "$cli_tsv_want" ] && ! grep -q $'\r' "$work/cli.tsv" ||
  fail "--search TSV (exit $rc): $(cat "$work/cli.tsv")"
rc=0; cli --search 觸 --links netdisk --json >"$work/cli.json" 2>>"$work/cli.err" || rc=$?
[ "$rc" -eq 0 ] && cli_json_right "$work/cli.json" || fail "--json (exit $rc): $(cat "$work/cli.json")"
rc=0; cli --search 'no such song' >/dev/null 2>"$work/cli-none.err" || rc=$?
[ "$rc" -eq 1 ] && [ "$(program_err "$work/cli-none.err")" = "没有找到“no such song”" ] ||
  fail "no results: exit $rc, $(cat "$work/cli-none.err")"
rc=0; cli --search '' >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "empty title: exit $rc"
rc=0; (cd "$work" && timeout 120 "$wine" "$exe" --catalogue http://127.0.0.1:1 --search x) >/dev/null \
  2>"$work/cli-failed.err" || rc=$?
[ "$rc" -eq 3 ] && [ "$(program_err "$work/cli-failed.err")" = "搜索失败：曲库拒绝连接" ] ||
  fail "failed search: exit $rc, $(cat "$work/cli-failed.err")"
[ "$(line_count "$opened")" -eq "$opened_before" ] || fail "the command line opened '$(tail -n 1 "$opened")'"
log "command line: TSV and JSON (trail bytes, &amp;), exit 0, 1, 2, 3, nothing opened"
stop_now "$cli_pid"

# --- a storm: 300 presses of Enter against a catalogue that never answers -----
# Wine's WinINet keeps an abandoned request's thread and socket until its
# receive time-out; the program never holds more than 8 of them, and its
# window answers throughout.
side_catalogue "the silent catalogue" --stall
storm_pid=$launched_pid storm_port=$launched_port
start_app --catalogue "http://127.0.0.1:$storm_port"
base_threads=$(thread_count "$app_pid")
type_in_box "$cx" "$cy" storm 40
# WinINet and Wine start threads of their own with the first request, so the
# thread count is also compared with itself after the first 100 presses (by
# then the eight requests are alive): past that it may only move by the few
# short-lived threads that wait for room, never with the presses.
most_threads=0 most_connections=0 threads_at_100=0
for k in $(seq 30); do
  xdo key --delay 5 --repeat 10 Return
  t=$(thread_count "$app_pid"); [ "$t" -gt "$most_threads" ] && most_threads=$t
  [ "$k" -eq 10 ] && threads_at_100=$most_threads
  t=$(connections_to "$storm_port"); [ "$t" -gt "$most_connections" ] && most_connections=$t
done
sleep 0.5  # the last presses painted: nothing to poll
shot "$artifacts/win32_storm.png"
[ "$most_connections" -le 8 ] || fail "300 Enter presses: $most_connections connections to the catalogue"
[ $((most_threads - threads_at_100)) -le 4 ] && [ $((most_threads - base_threads)) -le 20 ] ||
  fail "300 Enter presses: threads $base_threads idle, $threads_at_100 after 100 presses, $most_threads at most"
log "300 Enter presses: at most $most_connections connections; threads $base_threads idle, $threads_at_100 after 100 presses, $most_threads at most"
close_app
stop_now "$storm_pid"

# --- the gate: a list pasted or dropped while a search or a list runs ------------
# While a search or a list runs, a pasted list, Enter and a dropped list file
# never send the box's placeholder 〔歌单：3 首歌名〕 as a title, and it never
# reaches the recent searches. Each search is answered 5 s late; the section
# has its own catalogue and program (section_start), recent searches kept.
# settled URL LOG: no search unanswered at the slow catalogue at URL and
# none new at LOG for 2 s.
settled() { [ "$(searching "$1")" -eq 0 ] && log_quiet "$2" 2; }
if [ -f "$settings_dir/ktvfinder.conf" ]; then sed -i '/^history = off/d' "$settings_dir/ktvfinder.conf"; fi
rm -f "$settings_dir/history"
if catalogue_py=$here/slow_catalogue.py section_start gate --search-delay 5000; then
  search love "the search to reach the slow catalogue" --log "$section_log"
  set_clipboard "$work/list3.txt"
  xdo key ctrl+v Return
  [ "$(searching "$section_url")" -ge 1 ] || fail "gate: the search ended before the paste (nothing checked)"
  shot "$artifacts/win32_gate_search_paste.png"
  wait_for 60 settled "$section_url" "$section_log" || fail "gate: the catalogue did not settle after the search"

  type_in_box "$cx" "$cy" ""
  before=$(line_count "$section_log")
  xdo key ctrl+v Return
  wait_for 30 log_lines "$section_log" $((before + 1)) || fail "gate: the list's searches did not arrive"
  printf '稻香\n七里香\n青花瓷\n' >"$work/gate-list.txt"
  set_clipboard "$work/gate-list.txt"
  xdo key Return ctrl+v Return
  [ "$(searching "$section_url")" -ge 1 ] || fail "gate: the list ended before the paste (nothing checked)"
  printf 'love\n月亮\n' >"$work/gate-drop.txt"
  drop_rc=0
  timeout 30 python3 "$here/xdnd_drop.py" "$window" $((cx + 500)) $((cy + 300)) "$work/gate-drop.txt" || drop_rc=$?
  log "gate: a list file dropped during the list: the window answered $drop_rc"
  shot "$artifacts/win32_gate_list_paste.png"
  wait_for 90 settled "$section_url" "$section_log" || fail "gate: the catalogue did not settle after the list"
  grep -qx 天 <<<"$(searched_titles "$section_log" 0)" || fail "gate: the pasted list was not searched"
  if got=$(placeholder_searched "$section_log"); then
    fail "gate: the placeholder was searched: $got"
  else
    log "a paste, Enter and a drop during a search or a list never searched 〔歌单：3 首歌名〕"
  fi
  section_end
  if [ ! -s "$settings_dir/history" ]; then
    fail "gate: no recent searches kept (nothing checked)"
  elif got=$(placeholder_kept "$settings_dir/history"); then
    fail "gate: the placeholder is in the recent searches: $got"
  else
    log "the recent searches never held 〔歌单：3 首歌名〕"
  fi
fi
stop_now "$clip_pid"

((${#failed_checks[@]})) || log "PASS"
