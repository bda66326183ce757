#!/usr/bin/env bash
# The command line as whole processes, beside a plain pipeline doing the same
# work in the same run: `ktvfinder --search x` against curl fetching the same
# answer and iconv turning it into GBK, from an in-memory catalogue answering
# with 100 and with 10,000 rows; and `ktvfinder --version` against /bin/true.
# Commands are taken in turn, round after round; the figures are medians and
# the ratios medians of each round's ratio. Further programs (an earlier
# build, say) are timed in the same rounds.
#   bench/command_line/run_command_line_timing.sh [build/linux] [rounds] [other ktvfinder...]
# Needs curl and iconv; build first with
#   cmake --build --preset linux --target ktvfinder command_line_timing
set -euo pipefail
build=${1:-build/linux}
rounds=${2:-100}
shift $(($# < 2 ? $# : 2))
programs=("$build/app/qt/ktvfinder" "$@")
timing=$build/bench/command_line_timing
for f in "${programs[@]}" "$timing"; do
  [ -x "$f" ] || { echo "no $f" >&2; exit 1; }
done
for tool in curl iconv; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

# Nobody's settings file or proxy: both sides go straight to the catalogue.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
unset KTVFINDER_CATALOGUE_URL KTVFINDER_PROXY http_proxy https_proxy all_proxy \
      HTTP_PROXY HTTPS_PROXY ALL_PROXY

for rows in 100 10000; do
  echo "== --search x, $rows rows"
  searches=()
  for p in "${programs[@]}"; do
    searches+=("$(printf %q "$p") --catalogue {url} --search x > /dev/null")
  done
  "$timing" --rows "$rows" --runs "$rounds" "${searches[@]}" \
    "curl -s --data ktv=%78 {url}/isearch.asp | iconv -f UTF-8 -t GBK > /dev/null"
done

echo "== --version"
versions=()
for p in "${programs[@]}"; do versions+=("$(printf %q "$p") --version > /dev/null"); done
"$timing" --runs "$rounds" "${versions[@]}" "/bin/true"
