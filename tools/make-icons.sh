#!/usr/bin/env bash
# Renders the application icon's PNG sizes for the hicolor theme from its SVG. The PNGs are kept
# in the repository, so building needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icons=$root/packaging/icons
svg=$icons/org.rotanik.Rotanik.svg
for size in 16 32 48 64 128 256; do
  mkdir -p "$icons/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$icons/hicolor/${size}x${size}/org.rotanik.Rotanik.png"
done
