#!/usr/bin/env bash
# Renews the pictures in docs/ from the real windows under Xvfb: the main window during a test,
# the results window, the question editor and the About window. Builds the small driver that opens
# and fills the windows, lays out a throw-away program folder with the sample banks, and runs the
# driver there, so no teacher's folder is ever touched.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh

build=${1:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target rotanik rotanik-bank rotanik-screenshots

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
./tools/assemble-program-folder.sh "$build" "$folder/Rotanik"

unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy HOME=$folder
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/screenshots/rotanik-screenshots" "$folder/Rotanik" docs
