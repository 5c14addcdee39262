#!/usr/bin/env bash
# Builds both packages from the sources: the Debian package rotanik_<version>_<arch>.deb and the
# portable program folder rotanik-<version>-portable-<arch>.tar.gz, into dist/packages. Installs
# what is missing first, and builds only what the packages hold, in its own folder, optimised as
# Debian builds (-O2; the debugging information is stripped from the packaged binaries).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
# The sound module's own SDL2, built once from Debian's source package into a cache outside the
# clone (a minute and a half the first time); CMake finds it there.
./tools/deps/build-deps.sh --linux >/dev/null

build=build-package
out=dist/packages
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target program-folder
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls -l "$out"
