#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole suite.
# Needs no display and no sound card: windows use Qt's offscreen platform, sound SDL's dummy driver.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTANIK_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
