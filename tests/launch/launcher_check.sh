#!/usr/bin/env bash
# The ktvfinder launcher as a process: where it finds the window program
# (beside itself, then the package's private folder, never through PATH),
# that it becomes that program in the same process with the same arguments,
# what it says when there is none; and the window program started directly
# with a command-line mode.
#   launcher_check.sh <ktvfinder> <ktvfinder-window>
set -u
launcher=$1 window=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "ok - $1"; }
fail() { echo "FAIL - $1" >&2; failures=$((failures + 1)); }

# No settings of the person running the tests, no catalogue of theirs.
export XDG_CONFIG_HOME=$work/config
unset KTVFINDER_CATALOGUE_URL KTVFINDER_PROXY DISPLAY WAYLAND_DISPLAY

# A stand-in window program: records its process ID, its arguments and a
# variable of the environment it was given.
standin() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<'SH'
#!/bin/sh
{ echo "pid $$"; echo "env $KTV_MARK"; for a; do echo "arg [$a]"; done; } >"$STANDIN_LOG"
SH
  chmod +x "$1"
}
# run NAME PROGRAM ARGS...: status in $status, streams in $out and $err.
run() {
  local name=$1; shift
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  out=$(cat "$work/$name.out") err=$(cat "$work/$name.err")
}

# --- Alone, with no window program anywhere near it.
mkdir -p "$work/alone/bin" "$work/path"
cp "$launcher" "$work/alone/bin/ktvfinder"
run version "$work/alone/bin/ktvfinder" --version
[[ $status -eq 0 && $out == "ktvfinder "* && -z $err ]] &&
  pass "--version needs no window program" || fail "--version alone: $status [$out] [$err]"
standin "$work/path/ktvfinder-window"
export STANDIN_LOG=$work/path.log
PATH="$work/path:$PATH" run missing "$work/alone/bin/ktvfinder"
[[ $status -eq 127 && -z $out && ! -e $STANDIN_LOG &&
   $err == "ktvfinder: 找不到窗口程序（$work/alone/bin/ktvfinder-window、$work/alone/libexec/ktvfinder/ktvfinder-window）" ]] &&
  pass "missing window program: status 127, both places named, PATH not used" ||
  fail "missing window program: $status [$out] [$err]"

touch "$work/alone/bin/ktvfinder-window"
run unrunnable "$work/alone/bin/ktvfinder"
[[ $status -eq 126 && $err == "ktvfinder: 无法启动窗口程序 $work/alone/bin/ktvfinder-window：Permission denied" ]] &&
  pass "window program that cannot run: status 126 and the reason" ||
  fail "window program that cannot run: $status [$err]"

# --- Beside it, as in the build tree: the same process, the same arguments.
mkdir -p "$work/built" "$work/my conf"
cp "$launcher" "$work/built/ktvfinder"
standin "$work/built/ktvfinder-window"
export STANDIN_LOG=$work/built.log
args=(--catalogue http://127.0.0.1:9 --config "$work/my conf/k.conf" --insecure)
KTV_MARK=kept "$work/built/ktvfinder" "${args[@]}" >"$work/built.out" 2>&1 &
pid=$!
wait "$pid"
expected=$(printf '%s\n' "pid $pid" "env kept"; printf 'arg [%s]\n' "${args[@]}")
[[ $(cat "$STANDIN_LOG" 2>/dev/null) == "$expected" ]] &&
  pass "window start: the program beside it, same process, arguments and environment" ||
  fail "window start beside: $(cat "$STANDIN_LOG" "$work/built.out" 2>&1)"

# A refusal or a bad settings line is said by the launcher alone, never
# handed on; the notes of a window start are left to the window program.
printf 'colour = red\n' >"$work/my conf/k.conf"
rm -f "$STANDIN_LOG"
run refused "$work/built/ktvfinder" --catalogue ftp://x
[[ $status -eq 2 && ! -e $STANDIN_LOG ]] && pass "a refusal stays in the launcher" ||
  fail "refusal: $status [$err]"
run noted "$work/built/ktvfinder" --config "$work/my conf/k.conf"
[[ $status -eq 0 && -z $err && -e $STANDIN_LOG ]] &&
  pass "a window start's settings notes are left to the window program" ||
  fail "notes on a window start: $status [$err]"

# --- Installed: /usr/bin/ktvfinder and /usr/libexec/ktvfinder/, also when
# started through a link from elsewhere.
mkdir -p "$work/usr/bin" "$work/elsewhere"
cp "$launcher" "$work/usr/bin/ktvfinder"
standin "$work/usr/libexec/ktvfinder/ktvfinder-window"
ln -s "$work/usr/bin/ktvfinder" "$work/elsewhere/ktvfinder"
standin "$work/elsewhere/ktvfinder-window"  # beside the link, not the launcher: not taken
export STANDIN_LOG=$work/installed.log
run installed "$work/elsewhere/ktvfinder" --insecure
[[ $status -eq 0 && $(sed -n 3p "$STANDIN_LOG" 2>/dev/null) == "arg [--insecure]" ]] &&
  pass "installed layout: the private folder, found from the launcher's real place" ||
  fail "installed layout: $status [$err]"

# --- The window program started directly still answers the command line.
run direct_version "$window" --version
[[ $status -eq 0 && $out == "ktvfinder "* ]] && pass "ktvfinder-window --version" ||
  fail "ktvfinder-window --version: $status [$out] [$err]"
run direct_refusal "$window" --bogus
[[ $status -eq 2 && $err == "ktvfinder: 未知的选项“--bogus”"* ]] &&
  pass "ktvfinder-window refuses an unknown option" ||
  fail "ktvfinder-window --bogus: $status [$err]"
run direct_search "$window" --search x --catalogue http://127.0.0.1:1
[[ $status -eq 3 && -z $out && -n $err ]] &&
  pass "ktvfinder-window --search runs without a display" ||
  fail "ktvfinder-window --search: $status [$out] [$err]"

exit $((failures > 0))
