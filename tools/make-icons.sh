#!/usr/bin/env bash
# Renders the PNG sizes of the program's icon and of the teacher's desk's for the hicolor theme from
# their SVGs, and packs each into its Windows icon (tools/make-windows-icon.py). The PNGs and the
# .ico files are kept in the repository, so building needs no SVG renderer; run this after changing
# an SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icons=$root/packaging/icons
for name in org.rotanik.Rotanik org.rotanik.Rotanik.Teacher; do
  for size in 16 32 48 64 128 256; do
    mkdir -p "$icons/hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$icons/$name.svg" -o "$icons/hicolor/${size}x${size}/$name.png"
  done
done
python3 "$root/tools/make-windows-icon.py" "$root/packaging/windows/rotanik.ico" org.rotanik.Rotanik
python3 "$root/tools/make-windows-icon.py" "$root/packaging/windows/rotanik-teacher.ico" org.rotanik.Rotanik.Teacher
