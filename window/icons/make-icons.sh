#!/usr/bin/env bash
# Draws the program icon at every size it ships in, and the Windows icon file that holds
# them all: a capital omega in parchment on a rounded square of deep red.
# Needs ImageMagick and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  radius=$(( size / 6 )) inset=$(( size > 32 ? size / 32 : 0 ))
  convert -size "${size}x${size}" xc:none \
    -fill '#7a1f1f' -draw "roundrectangle $inset,$inset $((size - 1 - inset)),$((size - 1 - inset)) $radius,$radius" \
    -fill '#f4e9d0' -font DejaVu-Serif-Bold -pointsize $(( size * 3 / 4 )) -gravity center -annotate +0+$(( size / 32 )) 'Ω' \
    -define png:exclude-chunks=date,time "velmora-$size.png"
done
convert velmora-16.png velmora-32.png velmora-48.png velmora-64.png velmora-128.png velmora-256.png velmora.ico
