#!/usr/bin/env bash
# Lays out the portable program folder: the executables, the media files and the sample banks.
# Executables and media are refreshed; question files and prog.ini that exist stay untouched,
# so a teacher's own questions and counters survive every rebuild.
set -euo pipefail
build=$1
folder=$2
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$folder"
# The Linux build's programs, or the Windows build's (tools/windows/build.sh).
for exe in "$build"/src/app/rotanik{,.exe} "$build"/src/app/rotanik-teacher{,.exe} \
           "$build"/tools/bank/rotanik-bank{,.exe}; do
  [[ -f "$exe" && -x "$exe" ]] && install -m 755 "$exe" "$folder/"
done
# The modules the windows load from beside the program: the About window's clip decoder when the
# clip is first shown, the sound stack once the main window is on screen, the password hash when a
# password is first checked or set; on Windows with the DLLs they link (FFmpeg's; SDL's and
# mpg123's; libsodium's), which they find only there.
for module in "$build"/src/app/rotanik-{clip,sound,password}.{so,dll} \
              "$build"/src/app/{avcodec,avformat,avutil,swscale}-*.dll \
              "$build"/src/app/{SDL2,libmpg123-*,libsodium-*}.dll; do
  [[ -f "$module" ]] && install -m 644 "$module" "$folder/"
done

for media in test2.bmp bgmepilog.mp3 pr.wav nepr.wav GLOBE.AVI; do
  [[ -f "$root/assets/$media" ]] && install -m 644 "$root/assets/$media" "$folder/"
done

for level in Nuz Ser Dost Vus; do
  mkdir -p "$folder/$level"
  if [[ -d "$root/assets/banks/$level" ]]; then
    for question in "$root/assets/banks/$level"/*.tx; do
      [[ -e "$question" ]] || continue
      target="$folder/$level/$(basename "$question")"
      [[ -e "$target" ]] || install -m 644 "$question" "$target"
    done
  fi
done
exit 0
