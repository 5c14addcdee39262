#!/usr/bin/env bash
# Counts the DLLs that the Windows program loads before its main window shows, against the bare
# Qt window of bench/reference built the same way. Windows scans every DLL a program loads for
# viruses, so each one is start-up time on a school computer.
#
#   tools/windows/startup-dlls.sh [BUILD]     (default build-windows, made by tools/windows/build.sh)
#
# Runs both under wine64 on a virtual display with Wine's trace of loaded DLLs, takes the list at
# the moment the X server maps the first window (xev's notice, in the same file as the trace), and prints how many of them are the program's own (its
# folder, Qt, SDL, the MinGW runtime) and how many Windows' own. Wine's own builtin DLLs stand in
# for the system's; the count of the program's own is the figure that carries over to Windows.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-windows}

if [[ -z ${ROTANIK_STARTUP_DLLS_INSIDE:-} ]]; then
  for tool in xwininfo xev; do
    command -v $tool >/dev/null || { echo "$tool is missing (package x11-utils)" >&2; exit 1; }
  done
  ROTANIK_STARTUP_DLLS_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

runner=(tools/windows/wine-run.sh --prefix "$PWD/$build/wine")
runner+=(--dlls "$(sed -n 's/^ROTANIK_WINDOWS_DLL_PATH:INTERNAL=//p' "$build/CMakeCache.txt")")

# The first mapped window of at least 200 x 100 pixels, which no hidden helper window of Wine has.
window_shown() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null |
              awk 'match($0, /[0-9]+x[0-9]+\+/) { split(substr($0, RSTART, RLENGTH - 1), s, "x")
                                                  if (s[1] >= 200 && s[2] >= 100) print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
  done
  return 1
}

# The program starts from a program folder with its media and banks, as a school has it; the
# libraries stay where the build finds them.
folder=$build/startup-dlls/Rotanik
rm -rf "$build/startup-dlls"
./tools/assemble-program-folder.sh "$build" "$folder"

measure() {
  local name=$1 exe=$2 log
  log=$(mktemp)
  # The X server's notices of top-level windows made, resized and mapped go into the same file as
  # Wine's trace of loaded DLLs, each line as it comes: the file then says, to the line, which DLLs
  # were loaded before the first window came on screen, however late the polling below sees it.
  stdbuf -oL xev -root -event substructure >>"$log" 2>/dev/null &
  local xev=$!
  sleep 0.5
  # The real window platform, as a user starts the program; sound as it comes.
  env -u QT_QPA_PLATFORM ROTANIK_WINEDEBUG=+loaddll "${runner[@]}" --timeout 120 -- "$exe" 2>>"$log" &
  local pid=$! waited=0
  until window_shown; do
    sleep 0.2
    waited=$((waited + 1))
    if ((waited > 500)) || ! kill -0 "$pid" 2>/dev/null; then
      echo "$name: no window within 100 s" >&2
      break
    fi
  done
  sleep 0.5
  kill "$xev" 2>/dev/null || true
  WINEPREFIX=$PWD/$build/wine wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local snapshot
  # The DLLs loaded before the first mapping of a window of at least 200 x 100 pixels.
  snapshot=$(python3 tools/windows/loaded-before-window.py "$log")
  local own system
  own=$(grep -c ': native' <<<"$snapshot" || true)
  system=$(grep -c ': builtin' <<<"$snapshot" || true)
  printf '%-28s %3d own DLLs (the program folder, Qt, SDL, the runtime), %3d of Windows\n' \
    "$name" "$own" "$system"
  if [[ -n ${ROTANIK_STARTUP_DLLS_LIST:-} ]]; then
    grep ': native' <<<"$snapshot" | sed -E 's/.*Loaded L"([^"]*)".*/    \1/'
  fi
  rm -f "$log"
}

measure "bare Qt window" "$build/bench/reference/rotanik_reference.exe"
measure "rotanik.exe" "$folder/rotanik.exe"
