#!/usr/bin/env bash
# Draws assets/test2.bmp, the banner at the top of the main window: the program's name and what
# it is for, on a teal band that matches the window's teal labels and stands out from the grey
# button face around it. The window shows the picture at its natural size in a 318 x 62 frame,
# and reads it as a Windows bitmap, so the file is an uncompressed 24-bit BMP of exactly that size.
# Needs ImageMagick and the DejaVu fonts (tools/install-deps.sh --tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/assets/test2.bmp}

fonts=/usr/share/fonts/truetype/dejavu
bold=$fonts/DejaVuSans-Bold.ttf
regular=$fonts/DejaVuSans.ttf
for font in "$bold" "$regular"; do
  [[ -f "$font" ]] || { echo "missing font $font (install fonts-dejavu-core)" >&2; exit 1; }
done

teal_light='#1a9494'
teal_dark='#0a5f66'
cream='#fffbf0'
mint='#c8ece4'
shadow='#063f44'

# The emblem on the left: a cream disc with a teal tick, the sign of a right answer.
# The title and the subtitle stand to its right, the title with a soft shadow for depth; on the
# far right three answer options, the middle one marked, hint at what the program does.
convert -size 318x62 "gradient:$teal_light-$teal_dark" \
  -fill "$shadow" -draw "circle 32,32 32,10" \
  -fill "$cream" -draw "circle 31,31 31,9" \
  -fill none -stroke "$teal_dark" -strokewidth 5 \
  -draw "stroke-linecap round stroke-linejoin round path 'M 20,32 L 28,40 L 42,23'" \
  -stroke none \
  -font "$bold" -pointsize 25 \
  -fill "$shadow" -annotate +67+33 'Ротанік' \
  -fill "$cream" -annotate +66+32 'Ротанік' \
  -font "$regular" -pointsize 12 \
  -fill "$mint" -annotate +67+51 'Тестування знань' \
  -fill none -stroke "$mint" -strokewidth 1.5 \
  -draw "circle 284,16 284,11" -draw "circle 284,31 284,26" -draw "circle 284,46 284,41" \
  -stroke none -fill "$cream" -draw "circle 284,31 284,28" \
  -fill "$mint" -draw "roundrectangle 294,14 306,17 1,1" \
  -draw "roundrectangle 294,29 310,32 1,1" -draw "roundrectangle 294,44 303,47 1,1" \
  -alpha off -type TrueColor -compress None "BMP3:$out"

echo "wrote $out"
