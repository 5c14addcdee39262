#!/usr/bin/env bash
# Measures Rotanik as a user's desktop runs it and prints the figures against the floor, a bare Qt
# window (bench/reference):
#   - start until the window is mapped and peak resident memory, the two programs alternating;
#   - Rotanik's CPU use over a stretch of idling: music playing, music stopped, About window open;
#   - the core benchmarks, and the results report of a lab's school year (target: under 2 s);
#   - the long run: whole tests through the real windows, resident memory every 50 tests.
# Works on a fresh Debian 12 machine: installs what is missing, builds Release in build-bench/.
#   bench/run.sh [--rounds N] [--idle SECONDS] [--tests N] [--skip-long]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=10 idle=30 tests=300 long=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --tests) tests=$2; shift 2 ;;
    --skip-long) long=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

./tools/install-deps.sh
# What only the measuring needs: a D-Bus session, the virtual display, the click into a window,
# and xcb's headers for the watcher that sees the window mapped.
bench_packages=(dbus dbus-daemon xvfb xauth xdotool libxcb1-dev)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -eq 0 ]]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sound module's own SDL2, built once from Debian's source package into a cache outside the
# clone (a minute and a half the first time); CMake finds it there.
./tools/deps/build-deps.sh --linux >/dev/null

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target rotanik rotanik_reference rotanik_startwatch \
  rotanik_bench rotanik_results_bench rotanik_longrun

# Program folders of their own, laid out afresh each time: one as shipped, one whose music file is
# missing (nothing ever plays: the state after the music has been stopped)...
work=$build/bench-run
rm -rf "$work"
mkdir -p "$work"
./tools/assemble-program-folder.sh "$build" "$work/Rotanik" >/dev/null
cp -r "$work/Rotanik" "$work/Silent"
rm -f "$work/Silent/bgmepilog.mp3"
# ...and one whose music lasts three seconds: the head of the real file, whole MP3 frames and all.
cp -r "$work/Silent" "$work/Short"
head -c 24000 assets/bgmepilog.mp3 >"$work/Short/bgmepilog.mp3"
install -m 755 "$build/bench/reference/rotanik_reference" "$work/reference"

watch=$build/bench/watch/rotanik_startwatch
export -n QT_QPA_PLATFORM SDL_AUDIODRIVER QT_QPA_PLATFORMTHEME 2>/dev/null || true
unset QT_QPA_PLATFORM SDL_AUDIODRIVER QT_QPA_PLATFORMTHEME

# Everything on the display runs inside one D-Bus session, as on a desktop; without a session
# bus, libraries would start one of their own and distort the start-up.
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash bench/measure.sh "$watch" "$work" "$rounds" "$idle"

echo
echo "Core benchmarks"
"$build/bench/rotanik_bench" --benchmark_min_time=0.2

echo
echo "The results report of a school year: 30 computers, about 200,000 answer rows (target: under 2 s)"
"$build/bench/rotanik_results_bench" --benchmark_min_time=1

if [[ $long -eq 1 ]]; then
  echo
  echo "Long run: $tests whole tests through the windows (offscreen)"
  rm -rf "$work/Long"
  cp -r "$work/Rotanik" "$work/Long"
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$build/bench/longrun/rotanik_longrun" \
    "$work/Long" "$tests"
fi
