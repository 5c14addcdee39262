#!/usr/bin/env bash
# Configures the checked build: clang, AddressSanitizer and UndefinedBehaviorSanitizer over the
# program and its tests, the fuzz targets of tests/fuzz, no benchmarks (their figures would mean
# nothing here). Used by ./test.sh and tests/fuzz/run.sh.
#
#   tests/sanitizer/configure.sh [build folder, default build-asan]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}
# The sound module's own SDL2, built once from Debian's source package into a cache outside the
# clone (a minute and a half the first time); CMake finds it there.
./tools/deps/build-deps.sh --linux >/dev/null
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DROTANIK_FUZZ=ON -DROTANIK_BENCHMARKS=OFF >/dev/null
