# stop_pid PID: TERM, then KILL when the process is still there after 10 s.
# Sourced by the scripts that start programs under Wine and Xvfb.
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  local i
  for i in $(seq 40); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.25
  done
  kill -KILL "$1" 2>/dev/null
}
