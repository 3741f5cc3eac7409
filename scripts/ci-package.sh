#!/usr/bin/env bash
# Builds the Debian package, installs it the way a technician's PC gets it, and checks
# that the installed program runs: --help, --version, the EEPROM commands' --help, and
# the window against the simulated camera (offscreen). Removes the package again at the end.
#
#   scripts/ci-package.sh [BUILD_DIR]      (default: build-pkg; an existing build directory
#                                           is packaged as it is configured)
#
# Needs root or sudo (apt-get, installing the package). JOBS sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-pkg}
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'ci-package: FAILED: %s\n' "$*" >&2; exit 1; }

step "build dependencies (dpkg-dev and file for the library dependencies)"
$SUDO apt-get update
$SUDO apt-get install -y g++ cmake ninja-build qt6-base-dev qt6-serialport-dev libqt6serialport6-dev \
  dpkg-dev file

step "package"
# A build directory made before (the test build, say) is packaged as it is configured.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build"
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
rm -f "$build"/h7q8tool_*.deb
cmake --build "$build" ${JOBS:+-j "$JOBS"} --target deb
debs=("$build"/h7q8tool_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one h7q8tool_*.deb in $build"
deb=$(realpath "${debs[0]}")
dpkg-deb --info "$deb"

version=$(dpkg-deb --field "$deb" Version)
depends=$(dpkg-deb --field "$deb" Depends)
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer field"
[ -n "$(dpkg-deb --field "$deb" Description)" ] || fail "no Description field"
for lib in libqt6widgets6 libqt6serialport6 libqt6core6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/h7q8tool ./usr/bin/h7q8-camsim \
            ./usr/share/applications/h7q8tool.desktop \
            ./usr/share/icons/hicolor/scalable/apps/h7q8tool.svg \
            ./usr/share/icons/hicolor/48x48/apps/h7q8tool.png \
            ./usr/share/man/man1/h7q8tool.1.gz ./usr/share/man/man1/h7q8-camsim.1.gz; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done

step "install $deb"
# A package of the same version left by an earlier run would be kept as it is.
if dpkg -s h7q8tool >/dev/null 2>&1; then $SUDO apt-get remove -y h7q8tool; fi
$SUDO apt-get install -y "$deb"
[ "$(dpkg-query -W -f='${Status}' h7q8tool)" = "install ok installed" ] || fail "h7q8tool is not installed"

step "the installed program"
tool=/usr/bin/h7q8tool
[ "$(command -v h7q8tool)" = "$tool" ] || fail "h7q8tool on PATH is $(command -v h7q8tool || echo nothing), not $tool"
# Run from elsewhere, so nothing of the source tree or the build can be picked up.
cd /
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tool" --help) || fail "h7q8tool --help exited $?"
printf '%s\n' "$help"
grep -q '^Usage: h7q8tool' <<<"$help" || fail "h7q8tool --help printed no usage"
grep -q -- '--simulate' <<<"$help" || fail "h7q8tool --help does not list --simulate"

shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tool" --version) || fail "h7q8tool --version exited $?"
printf '%s\n' "$shown"
[ "$shown" = "h7q8tool $version" ] || fail "h7q8tool --version printed '$shown', the package is $version"

"$tool" backup --help | grep -qi 'usage' || fail "h7q8tool backup --help printed no usage"

status=0
"$tool" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited $status, not 2"

# The window against the simulated camera: still running after a few seconds is a pass.
status=0
QT_QPA_PLATFORM=offscreen timeout 8 "$tool" --simulate || status=$?
[ "$status" -eq 124 ] || fail "h7q8tool --simulate ended by itself with status $status"

grep -q 'H7Q8' /usr/share/applications/h7q8tool.desktop || fail "the menu entry does not name H7Q8"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/h7q8tool.desktop
fi
# The man page keeps up with the program: every option either usage text lists is in it.
manual=$(zcat /usr/share/man/man1/h7q8tool.1.gz | sed 's/\\-/-/g')
grep -q 'EXIT STATUS' <<<"$manual" || fail "the man page has no exit status"
options=$( { printf '%s\n' "$help"; "$tool" backup --help; } | grep -o -- '--[a-z][a-z-]*' | sort -u)
for option in $options; do
  grep -qF -- "$option" <<<"$manual" || fail "the man page does not mention $option"
done

step "remove"
$SUDO apt-get remove -y h7q8tool
[ ! -e "$tool" ] || fail "$tool is still there after removing the package"

echo
echo "ci-package: h7q8tool $version packaged, installed, ran and removed"
