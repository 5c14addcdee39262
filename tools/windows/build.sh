#!/usr/bin/env bash
# Cross-builds Rotanik for 64-bit Windows on Debian: the program, the bank tool, the clip module and
# the tests, from the same CMakeLists as the Linux build, with warnings as errors. The Windows
# libraries come from tools/windows/build-deps.sh, which is quick once its cache is built.
#
#   tools/windows/build.sh [--keep-going] [TARGET ...]
#
# The build folder is build-windows/ (ROTANIK_WINDOWS_BUILD names another). --keep-going builds
# everything that compiles and lists what did not. Run the tests with tools/windows/test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."

keep_going=0
targets=()
for arg in "$@"; do
  case $arg in
    --keep-going|-k) keep_going=1 ;;
    -*) echo "usage: $0 [--keep-going] [TARGET ...]" >&2; exit 2 ;;
    *) targets+=("$arg") ;;
  esac
done

prefix=$(tools/windows/build-deps.sh)
build=${ROTANIK_WINDOWS_BUILD:-build-windows}

mkdir -p "$build"
# A new libraries' prefix (a library with a new key) starts the configuration afresh: the cache would
# keep the old prefix's packages.
if [[ -f $build/CMakeCache.txt ]] &&
   ! grep -qxF "ROTANIK_WINDOWS_PREFIX:UNINITIALIZED=$prefix" "$build/CMakeCache.txt" &&
   ! grep -qxF "ROTANIK_WINDOWS_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DROTANIK_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROTANIK_WERROR=ON >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  echo "build.sh: configuring $build failed" >&2
  exit 1
}

build_args=(--build "$build" -j"$(nproc)")
[[ ${#targets[@]} -gt 0 ]] && build_args+=(--target "${targets[@]}")
if [[ $keep_going == 0 ]]; then
  cmake "${build_args[@]}"
  exit 0
fi

# Everything that compiles, then the list of what did not.
log=$build/keep-going.log
set +e
cmake "${build_args[@]}" -- -k 0 2>&1 | tee "$log" | grep -E '^(FAILED:|\[[0-9]+/[0-9]+\] Linking)'
rc=${PIPESTATUS[0]}
set -e
if [[ $rc -ne 0 ]]; then
  echo "---- what did not build (whole log: $log) ----"
  grep -E '^FAILED:' "$log" | sed -E 's/^FAILED: //' | awk '{ print $1 }' | sort -u
  grep -oE '^[^ :]+\.(cpp|h):[0-9]+:[0-9]+: (fatal )?error' "$log" | cut -d: -f1 | sort | uniq -c | sort -rn
fi
exit $rc
