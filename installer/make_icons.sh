#!/usr/bin/env bash
# Draws the installer's and the uninstaller's icons with ImageMagick: the
# program's blue disc with its play mark, and a badge in the corner (an arrow
# into the tray for the installer, a cross for the uninstaller). The .ico files
# are kept in the tree; run this again only to change them.
set -euo pipefail
OUT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/icons"
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

BLUE='#2F8FE0'
ACCENT='#F29A1D'
RED='#E04343'

# One 256 px drawing per icon, scaled down for each size it carries.
disc() { # output
  convert -size 256x256 xc:none -fill "$BLUE" -draw 'circle 112,112 112,8' \
          -fill white -draw 'polygon 80,60 80,164 168,112' "$1"
}
disc "$TMP/disc.png"
convert "$TMP/disc.png" \
        -fill "$ACCENT" -stroke white -strokewidth 8 -draw 'circle 192,192 192,134' \
        -fill white -stroke none -draw 'polygon 168,170 216,170 216,186 232,186 192,232 152,186 168,186' \
        "$TMP/setup.png"
convert "$TMP/disc.png" \
        -fill "$RED" -stroke white -strokewidth 8 -draw 'circle 192,192 192,134' \
        -stroke white -strokewidth 18 -draw 'line 170,170 214,214 line 214,170 170,214' \
        "$TMP/uninstall.png"
for name in setup uninstall; do
  for size in 16 32 48; do
    convert "$TMP/$name.png" -resize "${size}x${size}" "PNG32:$TMP/$name-$size.png"
  done
  # Uncompressed images of the same sizes in both: the installer framework
  # wants the uninstaller's icon laid out as the installer's.
  convert "$TMP/$name-16.png" "$TMP/$name-32.png" "$TMP/$name-48.png" -define icon:format=bmp "$OUT/lumora_$name.ico"
done
