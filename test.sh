#!/usr/bin/env bash
# Installs what is missing, checks that only the platform layer asks the operating system
# (tools/check-platform-door.py), builds everything with warnings as errors and runs the whole suite.
# Then the sanitizer pass: the checked build (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan) runs the whole suite again, each fuzz target of
# tests/fuzz briefly included; any finding fails it.
# Needs no display and no sound card: windows use Qt's offscreen platform, sound SDL's dummy driver.
#
#   ./test.sh [--fast] [--windows] [ctest arguments ...]
#
# --fast, or ROTANIK_FAST=1, skips the sanitizer pass for a quick local run. CI (CI=true) always
# runs it.
# --windows adds the Windows pass last: the cross-built suite under Wine (tools/windows/test.sh),
# which builds the Windows libraries' cache first where it is missing.
set -euo pipefail
cd "$(dirname "$0")"

fast=${ROTANIK_FAST:-0}
windows=0
ctest_args=()
for arg in "$@"; do
  case $arg in
    --fast) fast=1 ;;
    --windows) windows=1 ;;
    *) ctest_args+=("$arg") ;;
  esac
done
if [[ ${CI:-} == true && $fast != 0 ]]; then
  echo "CI: the sanitizer pass runs all the same."
  fast=0
fi

if [[ $windows != 0 ]]; then ./tools/install-deps.sh --windows; else ./tools/install-deps.sh; fi
# The sound module's own SDL2, built once from Debian's source package into a cache outside the
# clone (a minute and a half the first time); CMake finds it there.
./tools/deps/build-deps.sh --linux >/dev/null

# Nothing but the platform layer (src/core/platform) asks the operating system: a system header, a
# system call or a std::filesystem status call anywhere else fails the suite before it builds.
python3 tools/check-platform-door.py

# Every build here (Linux, sanitizer, Windows) goes through ccache, whose store is outside the
# clone: a fresh clone then compiles what changed and takes the rest from there. Names under the
# clone are kept relative, so that one clone's results serve another at another path; a build
# folder configured before keeps its own setting.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTANIK_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${ctest_args[@]}"

if [[ $fast != 0 ]]; then
  echo "Sanitizer pass skipped (--fast)."
else
  checked=build-asan
  ./tests/sanitizer/configure.sh "$checked"
  cmake --build "$checked" -j"$(nproc)"
  ctest --test-dir "$checked" --output-on-failure -j"$(nproc)" "${ctest_args[@]}"
fi

if [[ $windows != 0 ]]; then
  ./tools/windows/test.sh "${ctest_args[@]}"
fi
