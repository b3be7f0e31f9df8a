#!/usr/bin/env bash
# Draws the program's icon rasters from resources/hueloft.svg (three palette swatches over a
# rainbow rule on the dark page color): the hicolor theme sizes for Linux desktops,
# resources/icons/hueloft-<size>.png, and the window icon resources/icon.ico in the sizes
# Windows asks for (16 to 256 pixels). Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=(16 24 32 48 64 128 256)
mkdir -p resources/icons
for size in "${sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" resources/hueloft.svg -o "resources/icons/hueloft-$size.png"
done

# Largest first: Windows takes the 256-pixel image as PNG, the others as bitmaps.
ico_sources=()
for ((i = ${#sizes[@]} - 1; i >= 0; i--)); do
  ico_sources+=("resources/icons/hueloft-${sizes[i]}.png")
done
convert "${ico_sources[@]}" -depth 8 resources/icon.ico
identify resources/icon.ico
