#!/usr/bin/env bash
# Runs the libFuzzer targets built by the fuzz preset, one after another, each
# for a bounded time on a fresh copy of its seed corpus (tests/fuzz/corpus/).
# Fails on the first crash, sanitizer report, time-out, memory blow-up or
# mismatch with a reference; the input that did it is kept under build/fuzz/runs/.
#   scripts/fuzz.sh [seconds per target] [target ...]    e.g. scripts/fuzz.sh 600 scraper
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-7}
shift $(($# > 0 ? 1 : 0))
bin=build/fuzz/tests/fuzz
runs=build/fuzz/runs

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$bin"/*_fuzz; do targets+=("$(basename "$f" _fuzz)"); done
fi

for t in "${targets[@]}"; do
  if [ ! -x "$bin/${t}_fuzz" ]; then
    echo "== no $bin/${t}_fuzz: cmake --preset fuzz && cmake --build --preset fuzz"
    exit 1
  fi
  dir="$runs/$t"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
  began=$SECONDS
  if ! "$bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1; then
    tail -n 40 "$dir/log"
    echo "== ${t}_fuzz FAILED; the input is in $dir/artifacts/"
    exit 1
  fi
  runs_done=$(awk '/stat::number_of_executed_units/ {print $2}' "$dir/log")
  echo "== ${t}_fuzz: ${runs_done} runs in $((SECONDS - began)) s, no crash"
done
