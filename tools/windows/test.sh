#!/usr/bin/env bash
# The Windows pass: cross-builds everything (tools/windows/build.sh, which builds the libraries'
# cache where it is missing) and runs the whole suite under wine64, on a virtual X display, since
# Wine draws even the offscreen platform's windows through its X11 driver.
#
#   tools/windows/test.sh [ctest arguments ...]
set -euo pipefail
cd "$(dirname "$0")/../.."

# The cross-compilers, Wine and NSIS, and the fonts the windows are drawn with and the virtual
# display, as for the Linux passes.
./tools/install-deps.sh --windows
tools/windows/build.sh
build=${ROTANIK_WINDOWS_BUILD:-build-windows}

# The build's Wine prefix is made before ctest lists the tests, which runs every test program: a
# fresh clone's first program would otherwise spend its listing's time limit on making it.
tools/windows/wine-run.sh --prefix "$PWD/$build/wine" --prepare

# Every test has a time limit: a modal box under Wine waits for ever. The window tests set their
# own; the runner (tools/windows/wine-run.sh) stops a program a little earlier.
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 "$@"
rc=$?
set -e
# The Wine server of the build's prefix would linger for a few seconds after the last program.
WINEPREFIX=$PWD/$build/wine wineserver -k 2>/dev/null || true

# The packages, made from this build and checked under Wine: the zip's layout and that every DLL
# in it is needed, then the installer's round of installing, reinstalling and uninstalling. A run
# narrowed by ctest arguments is a developer's, and leaves them out.
if [[ $# -eq 0 ]]; then
  started=$SECONDS
  if tools/windows/package.sh && tools/windows/check-zip.sh && tools/windows/check-installer.sh; then
    echo "Windows packages: built and checked in $((SECONDS - started)) s"
  else
    echo "Windows packages: FAILED" >&2
    rc=1
  fi
fi
exit $rc
