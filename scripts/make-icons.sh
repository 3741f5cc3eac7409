#!/usr/bin/env bash
# Renders share/icons/h7q8tool.svg into the PNG sizes that are installed beside it.
# Run it after changing the SVG and commit the PNGs, so building needs no image tools.
# Needs ImageMagick (apt-get install imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
svg=share/icons/h7q8tool.svg
out=share/icons/png
mkdir -p "$out"
for size in 16 24 32 48 64 128 256; do
  # Density scales the 64-unit drawing so each size is rendered, not blown up.
  convert -background none -density $((72 * size / 64 + 1)) "$svg" \
          -resize "${size}x${size}" "PNG32:$out/h7q8tool-$size.png.tmp"
  mv "$out/h7q8tool-$size.png.tmp" "$out/h7q8tool-$size.png"
done
echo "icons written to $out"
