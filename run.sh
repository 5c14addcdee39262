#!/usr/bin/env bash
# Installs what is missing, builds, assembles the portable program folder dist/Rotanik and starts
# the program from it. Question files and prog.ini already in that folder are never overwritten.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
# The sound module's own SDL2, built once from Debian's source package into a cache outside the
# clone (a minute and a half the first time); CMake finds it there.
./tools/deps/build-deps.sh --linux >/dev/null

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

folder=dist/Rotanik
./tools/assemble-program-folder.sh "$build" "$folder"

if [[ ! -x "$folder/rotanik" ]]; then
  echo "Built; the program window is not there yet."
  exit 0
fi
exec "$folder/rotanik" "$@"
