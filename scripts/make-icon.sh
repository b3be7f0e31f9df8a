#!/usr/bin/env bash
# Draws the window icon, resources/icon.ico, from the theme colors with ImageMagick:
# three palette swatches over a rainbow rule on the dark page color, in the sizes
# Windows asks for (16 to 256 pixels).
set -euo pipefail
cd "$(dirname "$0")/.."

BG="#10151F"; EDGE="#354159"; ACCENT="#8BE8D8"; PEACH="#FFB79B"; LILAC="#B9AEFF"; GOLD="#F3D979"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The rainbow rule: hue from a gradient, full saturation, half lightness.
convert -size 1x176 gradient:white-black -rotate 90 \
        \( +clone -fill white -colorize 100 \) \( +clone -fill gray50 -colorize 100 \) \
        -set colorspace HSL -combine -colorspace sRGB \
        -scale 176x20! "$work/rainbow.png"

convert -size 256x256 xc:none \
        -fill "$BG" -stroke "$EDGE" -strokewidth 6 -draw "roundrectangle 6,6 249,249 52,52" \
        -stroke none \
        -fill "$ACCENT" -draw "roundrectangle 40,44 98,176 14,14" \
        -fill "$PEACH"  -draw "rectangle 99,44 157,176" \
        -fill "$LILAC"  -draw "roundrectangle 158,44 216,176 14,14" \
        -fill "$GOLD"   -draw "rectangle 99,44 157,60" \
        "$work/rainbow.png" -geometry +40+196 -composite \
        "$work/icon-256.png"

convert "$work/icon-256.png" -depth 8 -define icon:auto-resize=256,128,64,48,32,24,16 resources/icon.ico
# The same picture for desktop menus on Linux.
convert "$work/icon-256.png" -depth 8 resources/hueloft.png
identify resources/icon.ico
