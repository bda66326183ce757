# What the scripts that run Windows programs under Wine share: Wine's paths
# and settings, a private 1600x1000 virtual X display, the prefix made on
# first use with the e2e run's fonts at 100 % scaling, and Wine's server ended
# at exit before everything else started (e2e_lib.sh) is stopped.
#
# Sourced after `source_dir` and a `log` function are set. Set before, if need
# be: wine_prefix (build/wineprefix by default) and work, the folder for logs
# (a temporary one by default, removed at exit), and e2e_checks (below).
source "$source_dir/tests/e2e/e2e_lib.sh"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=${wine_prefix:-$source_dir/build/wineprefix} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
work=${work:-$e2e_tmp}
poll_seconds=0.25

# A timing run stops at its first failure (a run with a step missing has no
# figures); an end-to-end run sets e2e_checks first and keeps e2e_lib.sh's rule.
if [ -z "${e2e_checks:-}" ]; then fail() { log "$*"; exit 1; }; fi

# Wine's server first, while it runs: it ends every Wine process it serves,
# services included, which would otherwise outlive it.
end_wine_server() {
  timeout 30 "$wineserver" -k 2>/dev/null
  timeout 30 "$wineserver" -w 2>/dev/null
}
exit_hooks+=(end_wine_server)

# need_tools TOOL...: stops the script naming the first one missing.
need_tools() {
  local tool
  for tool in Xvfb "$wine" "$wineserver" "$@"; do
    command -v "$tool" >/dev/null || { log "missing tool: $tool"; exit 1; }
  done
}

# start_wine_display [XVFB OPTION...]: DISPLAY set to a new 1600x1000 screen,
# the prefix ready.
start_wine_display() {
  start_xvfb 1600x1000 "$work/xvfb.log" "$@" || fail_and_stop "timed out after 20s waiting for Xvfb to start"
  export DISPLAY=$xvfb_display

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating Wine prefix $WINEPREFIX (first run takes a while)"
    mkdir -p "$WINEPREFIX"
    timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail_and_stop "wineboot failed"
    timeout 120 "$wineserver" -w || fail_and_stop "wineserver did not settle after wineboot"
  fi
  timeout 120 "$wine" regedit /S "$source_dir/tests/e2e/win32_prefix.reg" >>"$work/wineboot.log" 2>&1 ||
    fail_and_stop "prefix settings not imported"
  timeout 120 "$wineserver" -w || true
}

# run_until_done SECONDS COMMAND...: runs it, stopped at exit should the
# script end first; returns its status.
run_until_done() {
  local seconds=$1 status=0
  shift
  timeout "$seconds" "$@" &
  stop_at_exit "$!"
  wait "$!" || status=$?
  return "$status"
}
