# What the Wine timing scripts share: Wine's paths and prefix, a work folder,
# a private virtual X display, the prefix made on first use with the e2e run's
# fonts at 100 % scaling, and everything started stopped at exit. Sourced
# after `source_dir` and a `log` function are set.
source "$source_dir/tests/e2e/stop_pid.sh"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$source_dir/build/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

work=$(mktemp -d)
xvfb_pid=
stop_at_exit=()  # pids, stopped last first after Wine's server, before the display

cleanup() {
  local rc=$? i
  set +e
  # Wine's server first, while it runs: it ends every Wine process it serves,
  # services included, which would otherwise outlive it.
  timeout 30 "$wineserver" -k 2>/dev/null
  for ((i = ${#stop_at_exit[@]} - 1; i >= 0; i--)); do stop_pid "${stop_at_exit[i]}"; done
  [ -n "$xvfb_pid" ] && stop_pid "$xvfb_pid"
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# need_tools TOOL...: stops the script naming the first one missing.
need_tools() {
  local tool
  for tool in Xvfb "$wine" "$wineserver" "$@"; do
    command -v "$tool" >/dev/null || { log "missing tool: $tool"; exit 1; }
  done
}

# wait_for SECONDS WHAT COMMAND...
wait_for() {
  local end=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { log "timed out waiting for $what"; exit 1; }
    sleep 0.25
  done
}

# start_wine_display [XVFB OPTION...]: DISPLAY set to a new 1600x1000 screen,
# the prefix ready.
start_wine_display() {
  Xvfb -displayfd 3 -screen 0 1600x1000x24 "$@" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for 20 "Xvfb" test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating Wine prefix $WINEPREFIX (first run takes a while)"
    mkdir -p "$WINEPREFIX"
    timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1
    timeout 120 "$wineserver" -w
  fi
  timeout 120 "$wine" regedit /S "$source_dir/tests/e2e/win32_prefix.reg" >/dev/null 2>&1
  timeout 120 "$wineserver" -w || true
}

# run_until_done SECONDS COMMAND...: runs it, stopped at exit should the
# script end first; returns its status.
run_until_done() {
  local seconds=$1 status=0
  shift
  timeout "$seconds" "$@" &
  stop_at_exit+=($!)
  wait "$!" || status=$?
  return "$status"
}
