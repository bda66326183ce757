#!/usr/bin/env bash
# Builds everything and runs every test: Linux (unit, wire, end to end), the
# same unit tests under AddressSanitizer and UBSan, every libFuzzer target for
# a few seconds, and the Windows build's tests and end-to-end run under Wine.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config python3 openssl opencc libopencc-data
  clang-14 libclang-rt-14-dev
  libgtest-dev googletest libbenchmark-dev
  qt6-base-dev libcurl4-openssl-dev
  g++-mingw-w64-x86-64-posix wine64
  xvfb xdotool x11-utils xclip imagemagick fonts-wqy-microhei qt6-translations-l10n
  dpkg-dev file unzip qt6-qpa-plugins man-db lintian desktop-file-utils appstream
  at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-daemon
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

jobs=$(nproc)
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/wineprefix"

run() { echo "== $*"; "$@"; }

run cmake --preset linux
run cmake --build --preset linux -j "$jobs"
run ctest --preset linux

run cmake --preset linux-asan
run cmake --build --preset linux-asan -j "$jobs"
run ctest --preset linux-asan

run cmake --preset fuzz
run cmake --build --preset fuzz -j "$jobs"
run scripts/fuzz.sh 5

run cmake --preset windows
run cmake --build --preset windows -j "$jobs"
# Wine makes its prefix on first use; made here once, so that no test pays
# for it or meets it half made. Tried twice: a first start of Wine on a fresh
# machine has been seen to end at once with nothing said.
run timeout 300 /usr/lib/wine/wine64 wineboot --init ||
  run timeout 300 /usr/lib/wine/wine64 wineboot --init
run ctest --preset windows

# Packages: lintian finds no error or warning in the .deb, its menu entry and
# AppStream data validate, it installs, the installed program reports the
# version, and it removes cleanly; the zip holds exactly the exe, README, the
# Chinese guide and licence.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/linux/CMakeCache.txt)
# The package's version with its revision, from the newest changelog entry.
deb_version=$(sed -n '1s/^ktvfinder (\([^)]*\)).*/\1/p' dist/linux/changelog)
run cmake --build --preset linux --target package
run cmake --build --preset windows --target package
deb=build/linux/ktvfinder_${deb_version}_amd64.deb
zip=build/windows/ktvfinder-${version}-win64.zip

echo "== lintian $deb"
# lintian says on standard error that it runs as root; only its tags count.
lint=$(lintian --fail-on error,warning "$deb") || lint_failed=1
[ -z "$lint" ] || echo "$lint"
if [ -n "${lint_failed:-}" ] || grep -q '^[EW]: ' <<<"$lint"; then
  echo "lintian reports errors or warnings in $deb" >&2
  exit 1
fi
suggests=$(dpkg-deb -f "$deb" Suggests)
if [[ $suggests != *bash-completion* ]]; then
  echo "$deb should suggest bash-completion, not: $suggests" >&2
  exit 1
fi
unpacked=build/linux/deb-contents
rm -rf "$unpacked"
run dpkg-deb -x "$deb" "$unpacked"
# desktop-file-validate prints nothing for an entry without error, warning or hint.
echo "== desktop-file-validate"
desktop=$(desktop-file-validate "$unpacked/usr/share/applications/ktvfinder.desktop" 2>&1) ||
  desktop_failed=1
if [ -n "${desktop_failed:-}" ] || [ -n "$desktop" ]; then
  echo "$desktop" >&2
  echo "the menu entry does not validate cleanly" >&2
  exit 1
fi
# The AppStream data on its own and with the menu entry and icons it names.
run appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml
run appstreamcli validate-tree --no-net --pedantic "$unpacked"

run $sudo dpkg -i "$deb"
reported=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/ktvfinder --version 2>&1) || true
echo "/usr/bin/ktvfinder --version: $reported"
# A window start reaches the window program in its private folder, which,
# with no display, says so in one line and ends with 1.
windowed=$(ulimit -c 0; env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
           XDG_CONFIG_HOME="$PWD/$unpacked/config" /usr/bin/ktvfinder 2>&1) &&
  window_status=0 || window_status=$?
run $sudo dpkg -r ktvfinder
if [[ $reported != "ktvfinder $version" ]]; then
  echo "the installed ktvfinder should report version $version" >&2
  exit 1
fi
if [[ $window_status -ne 1 || $windowed != "ktvfinder: 没有可以显示窗口的屏幕"* ]]; then
  echo "the installed ktvfinder did not start its window program, or it did not say it had no display (status $window_status): $windowed" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' ktvfinder 2>/dev/null | grep -q 'ok installed' || [ -e /usr/bin/ktvfinder ]; then
  echo "ktvfinder is still installed after dpkg -r" >&2
  exit 1
fi

run unzip -l "$zip"
entries=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
if [[ $entries != "LICENSE README.md README.zh-CN.txt ktvfinder.exe " ]]; then
  echo "$zip should hold ktvfinder.exe, README.md, README.zh-CN.txt and LICENSE only, not: $entries" >&2
  exit 1
fi
# The Chinese guide opens right in Notepad: a UTF-8 byte-order mark, CR LF
# at every line end.
guide=$(unzip -p "$zip" README.zh-CN.txt | od -An -tx1 -N3 | tr -d ' ')
if [[ $guide != efbbbf ]] || unzip -p "$zip" README.zh-CN.txt | grep -qv $'\r$'; then
  echo "README.zh-CN.txt in $zip should start with a UTF-8 BOM and end every line with CR LF" >&2
  exit 1
fi

echo "== all tests passed"
