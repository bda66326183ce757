#!/usr/bin/env bash
# The package's notes of the release agree with the project's version: the
# newest Debian changelog entry is that version (revision 1 or later), and
# the AppStream data's newest release is that version on the changelog
# entry's day.
#   release_check.sh <version> <changelog> <metainfo.xml>
set -euo pipefail
version=$1
changelog=$2
metainfo=$3
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

head=$(head -n 1 "$changelog")
[[ $head =~ ^ktvfinder\ \(([^\)]+)\)\  ]] || fail "the changelog does not start with an entry: $head"
debian_version=${BASH_REMATCH[1]:-}
[[ $debian_version =~ ^${version//./\\.}-[1-9][0-9]*$ ]] ||
  fail "the changelog's newest entry is $debian_version, not $version-N"
trailer=$(grep -m1 '^ -- ' "$changelog")
changelog_day=$(date -u -d "${trailer#*>  }" +%F) || fail "unreadable date in: $trailer"

release=$(grep -m1 -o '<release [^>]*>' "$metainfo") || fail "the AppStream data has no release"
[[ $release == *"version=\"$version\""* ]] || fail "the AppStream data's newest release is not $version: $release"
[[ $release == *"date=\"${changelog_day:-}\""* ]] ||
  fail "the AppStream release is not dated $changelog_day, as the changelog: $release"

((failures == 0)) || exit 1
echo "changelog $debian_version and AppStream release $version of $changelog_day agree"
