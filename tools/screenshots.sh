#!/usr/bin/env bash
# Renews the pictures in docs/ from the real windows under Xvfb: the main window during a test,
# the results window, the question editor and the About window, and the teacher's desk (its door,
# the banks, the import's plan, the check and the results, docs/desk-*.png). Builds the small
# drivers that open and fill the windows, lays out a throw-away program folder with the sample
# banks, and runs the drivers there, so no teacher's folder is ever touched.
#
#   tools/screenshots.sh [BUILD]              the Linux pictures into docs/ (default build/)
#   tools/screenshots.sh --windows [BUILD]    the same windows of the Windows build under
#                                             wine64, on Windows' own window platform, into
#                                             BUILD/screenshots/ (default build-windows/); docs/
#                                             keeps the Linux pictures
#
# Each picture's path is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=0
if [[ ${1:-} == --windows ]]; then
  windows=1
  shift
fi
if [[ $windows != 0 ]]; then ./tools/install-deps.sh --windows; else ./tools/install-deps.sh; fi
# The sound module's own SDL2, built once from Debian's source package into a cache outside the
# clone (a minute and a half the first time); CMake finds it there.
./tools/deps/build-deps.sh --linux >/dev/null

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

if [[ $windows == 0 ]]; then
  build=${1:-build}
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target rotanik rotanik-teacher rotanik-bank rotanik-screenshots \
    rotanik-desk-screenshots
  ./tools/assemble-program-folder.sh "$build" "$folder/Rotanik"

  unset QT_QPA_PLATFORMTHEME
  export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy HOME=$folder
  xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/screenshots/rotanik-screenshots" "$folder/Rotanik" docs
  xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/screenshots/rotanik-desk-screenshots" "$folder/Rotanik" docs
  exit 0
fi

build=${1:-${ROTANIK_WINDOWS_BUILD:-build-windows}}
ROTANIK_WINDOWS_BUILD=$build tools/windows/build.sh rotanik rotanik-teacher rotanik-bank rotanik-screenshots \
  rotanik-desk-screenshots
./tools/assemble-program-folder.sh "$build" "$folder/Rotanik"
out=$PWD/$build/screenshots
rm -rf "$out"
mkdir -p "$out"

# Z: is the root of the Linux file system in every Wine prefix.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
dlls=$(sed -n 's/^ROTANIK_WINDOWS_DLL_PATH:INTERNAL=//p' "$build/CMakeCache.txt")
# Windows' own window platform and style, as a pupil sees the program; no sound card is needed.
# The driver prints Windows paths, shown here as the Linux paths they are.
status=0
for driver in rotanik-screenshots rotanik-desk-screenshots; do
  set +e
  env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    tools/windows/wine-run.sh --prefix "$PWD/$build/wine" --dlls "$dlls" --timeout 300 -- \
    "$build/tools/screenshots/$driver.exe" \
    "$(windows_path "$folder/Rotanik")" "$(windows_path "$out")" |
    tr -d '\r' | sed -e 's|^Z:||' -e 's|\\|/|g'
  driver_status=${PIPESTATUS[0]}
  set -e
  [[ $driver_status == 0 ]] || status=$driver_status
done
# The Wine server of the build's prefix would linger for a few seconds after the driver.
WINEPREFIX=$PWD/$build/wine wineserver -k 2>/dev/null || true
exit "$status"
