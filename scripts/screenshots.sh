#!/usr/bin/env bash
# Makes the README's screenshots again: the window against the simulated camera,
# written to docs/screenshots/<page>.png (the caption in lower case, spaces as dashes).
#
#   scripts/screenshots.sh [BUILD_DIR [PAGE...]]    (default: build "Easy" "CCD Defect")
#   scripts/screenshots.sh BUILD_DIR --all          every page a user can reach, and the
#                                                   line monitor during a load
#
# Runs under Xvfb, so it works without a desktop. Needs xvfb (apt-get install xvfb xauth)
# and a font with Japanese characters for a faithful picture (fonts-noto-cjk or
# fonts-droid-fallback). Re-run it after changing a page and commit the PNGs.
# JOBS sets the build's parallel jobs (default: the build tool's own choice).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
pages=("$@")
[ "${#pages[@]}" -gt 0 ] || pages=("Easy" "CCD Defect")
[ "${pages[*]}" != "--all" ] || pages=()
out=docs/screenshots

if ! command -v xvfb-run >/dev/null; then
  echo "screenshots.sh: xvfb-run not found (apt-get install xvfb xauth)" >&2
  exit 1
fi
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" ${JOBS:+-j "$JOBS"} --target h7q8-screenshots
helper="$build/packaging/h7q8-screenshots"
[ -x "$helper" ] || { echo "screenshots.sh: $helper was not built" >&2; exit 1; }

# A fixed screen and platform, so the pictures do not depend on the caller's desktop.
mkdir -p "$out"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_SCALE_FACTOR=1 LANG=C.UTF-8 \
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$helper" "$out" "${pages[@]}"
echo "screenshots written to $out"
