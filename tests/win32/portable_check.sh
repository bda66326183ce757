#!/usr/bin/env bash
# Portable use of ktvfinder.exe under Wine. With a file ktvfinder.conf beside
# the exe, the settings are read from it and --save writes to it, and nothing
# is written under %APPDATA%\KTV Finder; with no such file beside the exe (or
# a folder of that name) the settings go to %APPDATA%\KTV Finder as before.
#
#   portable_check.sh <ktvfinder.exe> <work dir> <sample_catalogue.py>
#
# Runs in the Wine prefix of $WINEPREFIX; %APPDATA%\KTV Finder is put back as
# it was afterwards.
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <ktvfinder.exe> <work dir> <sample_catalogue.py>" >&2
  exit 2
fi
exe=$(realpath "$1")
mkdir -p "$2"
work=$(realpath "$2")
catalogue_py=$3
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY KTVFINDER_CATALOGUE_URL KTVFINDER_PROXY

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Where this prefix keeps %APPDATA%, as a Unix path.
appdata_win=$(timeout 120 "$wine" cmd.exe /c 'echo %APPDATA%' | tr -d '\r')
appdata=$(timeout 120 "$wine" winepath.exe -u "$appdata_win" | tr -d '\r')
if [[ -z $appdata || ! -d $appdata ]]; then
  echo "cannot find %APPDATA% ($appdata_win) of the Wine prefix" >&2
  exit 1
fi
ours="$appdata/KTV Finder"

rm -rf "$work"
mkdir -p "$work"
catalogue_pid=
backup=$work/appdata-before
cleanup() {
  [ -n "$catalogue_pid" ] && kill "$catalogue_pid" 2>/dev/null
  # Put %APPDATA%\KTV Finder back as it was before the runs.
  if [ -e "$backup.taken" ]; then
    rm -rf "$ours"
    [ -d "$backup" ] && cp -a "$backup" "$ours"
  fi
}
trap cleanup EXIT
trap "exit 1" INT TERM

# A listing with checksums of %APPDATA%\KTV Finder, "none" without the folder.
appdata_state() {
  if [ -d "$ours" ]; then
    (cd "$ours" && find . -type f -exec md5sum {} + | LC_ALL=C sort)
  else
    echo none
  fi
}

# run_exe <folder> <args...>: runs that folder's copy of the exe; sets rc, out, err.
run_exe() {
  local folder=$1
  shift
  out=$(cd "$folder" && timeout 120 "$wine" "$folder/ktvfinder.exe" "$@" 2>"$work/stderr")
  rc=$?
  out=${out//$'\r'/}
  err=$(tr -d '\r' <"$work/stderr")
}

# A folder holding a copy of the exe and, as asked, a settings file or a
# folder of that name beside it.
setup() {
  local folder=$work/$1
  mkdir -p "$folder"
  cp "$exe" "$folder/ktvfinder.exe"
  case $2 in
    file) printf '%s' "${3:-}" >"$folder/ktvfinder.conf" ;;
    folder) mkdir "$folder/ktvfinder.conf" ;;
    none) ;;
  esac
}

# The sample catalogue on a free port, for a search that reads its address
# from the settings file beside the exe.
python3 "$catalogue_py" --host 127.0.0.1 --port 0 --port-file "$work/catalogue-port" \
  --lifetime 600 >"$work/catalogue.log" 2>&1 &
catalogue_pid=$!
for _ in $(seq 100); do
  [ -s "$work/catalogue-port" ] && break
  sleep 0.1
done
port=$(head -n 1 "$work/catalogue-port" 2>/dev/null)
[ -n "$port" ] || { echo "the sample catalogue did not start" >&2; exit 1; }

before=$(appdata_state)
# Kept to be put back at the end, whatever the runs below write there.
[ -d "$ours" ] && cp -a "$ours" "$backup"
touch "$backup.taken"

# --save with an empty settings file beside the exe writes to that file.
setup save file ""
run_exe "$work/save" --proxy 127.0.0.1:9 --save
if [[ $rc -eq 0 ]] && grep -qx 'proxy = 127.0.0.1:9' "$work/save/ktvfinder.conf"; then
  pass "--save writes the proxy to the settings file beside the exe"
else
  fail "--save beside the exe: exit $rc, stdout [$out], stderr [$err], file [$(cat "$work/save/ktvfinder.conf")]"
fi
# The lock that keeps two saves from losing each other's key stays, empty.
leftovers=$(cd "$work/save" && ls -A | grep -vxe ktvfinder.exe -e ktvfinder.conf -e ktvfinder.conf.lock)
[[ -z $leftovers ]] || fail "--save left files beside the exe: $leftovers"

# A search takes its catalogue from the settings file beside the exe (the
# built-in catalogue is not the sample one on its free port).
setup search file "# portable settings
catalogue = http://127.0.0.1:$port
history = on
"
run_exe "$work/search" --search Love
if [[ $rc -eq 0 && $out == *$'\t'"Love Story"* ]]; then
  pass "a search uses the catalogue of the settings file beside the exe"
else
  fail "search with the catalogue beside the exe: exit $rc, stdout [$out], stderr [$err]"
fi

if [[ $(appdata_state) == "$before" ]]; then
  pass "nothing was written under %APPDATA%\\KTV Finder"
else
  fail "the portable runs changed %APPDATA%\\KTV Finder"
fi

# Without the file beside the exe, or with a folder of that name, --save goes
# to %APPDATA%\KTV Finder as before and writes nothing beside the exe.
for beside in none folder; do
  setup "fallback-$beside" "$beside"
  rm -f "$ours/ktvfinder.conf"
  run_exe "$work/fallback-$beside" --proxy 127.0.0.1:8 --save
  if [[ $rc -eq 0 ]] && grep -qx 'proxy = 127.0.0.1:8' "$ours/ktvfinder.conf" 2>/dev/null; then
    pass "with $beside beside the exe, --save writes to %APPDATA%\\KTV Finder"
  else
    fail "with $beside beside the exe: exit $rc, stdout [$out], stderr [$err]"
  fi
  # Beside the exe: nothing new, and the folder (when there is one) still an
  # empty folder.
  found=$(cd "$work/fallback-$beside" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
  expected="./ktvfinder.exe "
  [[ $beside == folder ]] && expected="./ktvfinder.conf ./ktvfinder.exe "
  [[ $found == "$expected" && ( $beside == none || -d $work/fallback-$beside/ktvfinder.conf ) ]] ||
    fail "with $beside beside the exe, the exe's folder holds: $found"
done

((failures == 0)) || exit 1
echo "portable use: all checks passed"
