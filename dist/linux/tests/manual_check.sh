#!/usr/bin/env bash
# Holds the manual page to the program's --help: every option, environment
# variable and settings key --help names is in the page, the page names no
# option --help does not, it has its sections, and man formats it with no
# warning.
#   manual_check.sh <ktvfinder> <ktvfinder.1> [zh_CN]
# The third argument names the page's language: its section titles are then
# the Chinese ones.
set -euo pipefail
program=$1
page=$2
if [[ ${3:-} == zh_CN ]]; then
  sections=(名称 概述 描述 选项 设置文件 环境 文件 退出状态)
else
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "SETTINGS FILE" ENVIRONMENT FILES "EXIT STATUS")
fi
exit_status=${sections[7]}
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help)
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
  fail "man could not format $page"
[[ -z $warnings ]] || fail "man warns about $page: $warnings"
# No hyphenation or justification, and lines long enough that no name is
# broken across two.
manual=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man --nh --nj -l "$page" | col -b)

options() { grep -oE -- '--[a-z][a-z0-9-]*' | LC_ALL=C sort -u; }
help_options=$(options <<<"$help")
manual_options=$(options <<<"$manual")
[[ -n $help_options ]] || fail "--help names no option"
while read -r option; do
  grep -qxF -- "$option" <<<"$manual_options" || fail "the manual page lacks $option"
done <<<"$help_options"
while read -r option; do
  grep -qxF -- "$option" <<<"$help_options" || fail "the manual page names $option, which --help does not"
done <<<"$manual_options"

while read -r variable; do
  grep -qF -- "$variable" <<<"$manual" || fail "the manual page lacks the variable $variable"
done < <(grep -oE 'KTVFINDER_[A-Z_]+' <<<"$help" | sort -u)

# The settings keys, listed under "键：" as "  key = VALUE".
keys=$(sed -n '/^键：$/,/^[^ ]/s/^  \([a-z_]*\) = .*/\1/p' <<<"$help")
[[ -n $keys ]] || fail "--help lists no settings key"
for key in $keys; do
  grep -qE "^ +$key = " <<<"$manual" || fail "the manual page lacks the settings key $key"
done

for section in "${sections[@]}"; do
  grep -qx "$section" <<<"$manual" || fail "the manual page has no $section section"
done
for status in 0 1 2 3; do
  sed -n "/^$exit_status\$/,/^[^ ]/p" <<<"$manual" | sed 1d | grep -qE "^ +$status\b" ||
    fail "$exit_status does not describe status $status"
done

if ((failures)); then
  exit 1
fi
echo "the manual page names all $(wc -l <<<"$help_options") options of --help, and no other"
