#!/usr/bin/env bash
# The shell completions against the program's --help: bash completes every
# option --help names and no other, the values of --links and file names
# after --config and --search-file, and nothing as the value of --search; the zsh completion
# names every option too.
#   completion_check.sh <ktvfinder> <bash completion> <zsh completion>
set -uo pipefail
program=$1
bash_completion=$2
zsh_completion=$3
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

help_options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help |
  grep -oE -- '--[a-z][a-z0-9-]*' | LC_ALL=C sort -u)
[[ -n $help_options ]] || { echo "FAILED: --help names no option" >&2; exit 1; }

# shellcheck source=/dev/null
source "$bash_completion"
complete -p ktvfinder >/dev/null || fail "the bash completion does not register for ktvfinder"

# completes <expected, one a line> <words...>: completes the last word of the
# command line, as bash does on Tab (its words already split at "=").
completes() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _ktvfinder ktvfinder "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  expected=$(printf '%s' "$expected" | LC_ALL=C sort)
  [[ $got == "$expected" ]] ||
    fail "completing [$*] gave [${got//$'\n'/ }], not [${expected//$'\n'/ }]"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/my settings.conf" "$work/my.conf" "$work/other"

completes "$help_options" ktvfinder --
completes "--search
--search-file" ktvfinder --sea
completes --search-file ktvfinder --insecure --search-
completes "--save
--search
--search-file" ktvfinder --s
completes --links ktvfinder --search 晴天 --li
completes "netdisk
line2
both" ktvfinder --links ""
completes line2 ktvfinder --links l
completes both ktvfinder --links = b
completes "netdisk
line2
both" ktvfinder --links =
completes "" ktvfinder --search --
completes "" ktvfinder --catalogue ""
completes "$work/my settings.conf
$work/my.conf" ktvfinder --config "$work/my"
completes "$work/other" ktvfinder --config = "$work/o"
completes "$work/my settings.conf
$work/my.conf" ktvfinder --search-file "$work/my"
completes "" ktvfinder --unknown-prefix

# zsh: each option of --help is offered ('--name[', '--name=[' or {...,--name}).
while read -r option; do
  grep -qE -- "${option}([=[}])" "$zsh_completion" || fail "the zsh completion lacks $option"
done <<<"$help_options"
head -n 1 "$zsh_completion" | grep -qx '#compdef ktvfinder' ||
  fail "the zsh completion does not start with #compdef ktvfinder"
if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "zsh cannot read $zsh_completion"
fi

((failures == 0)) || exit 1
echo "bash and zsh complete the $(wc -l <<<"$help_options") options of --help"
