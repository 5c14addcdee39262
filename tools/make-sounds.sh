#!/usr/bin/env bash
# Regenerates the program's three sounds under assets/ from nothing but sox and ffmpeg
# (tools/install-deps.sh --tools installs both):
#   bgmepilog.mp3  a calm background tune, C major, about 50 seconds, mono MP3 at 64 kbit/s
#   pr.wav         a short bright rising chime for a correct answer
#   nepr.wav       a short low falling tone for a wrong answer
# sox runs in repeatable mode without dither, so the same tools give the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox=(sox -R -D -q)
rate=44100
calc() { awk "BEGIN { print $1 }"; }

# ---- Background tune: a plucked melody over soft sine chords, 16 bars of 4 beats at 80 a minute.
beat=0.75
bar=3
# One chord a bar (three voices each); the progression runs C Am F G four times and ends on C.
chords=(
  "C3 G3 E4" "A2 E3 C4" "F2 C3 A3" "G2 D3 B3"
  "C3 G3 E4" "A2 E3 C4" "F2 C3 A3" "G2 D3 B3"
  "C3 G3 E4" "A2 E3 C4" "F2 C3 A3" "G2 D3 B3"
  "C3 G3 E4" "A2 E3 C4" "F2 C3 A3" "G2 D3 B3"
  "C3 G3 E4"
)
# The melody as note:beats, bar after bar; the last bar holds the closing note.
phrase_a="G4:1 C5:1 E5:1 G5:1  A5:2 G5:1 E5:1  F5:1 E5:1 C5:1 A4:1  D5:2 B4:1 G4:1"
phrase_b="E5:1 G5:1 C6:1 B5:1  A5:1 E5:1 C5:1 E5:1  F5:1 A5:1 G5:1 F5:1  E5:1 D5:1 B4:1 D5:1"
phrase_c="E5:1 G5:1 C6:1 B5:1  A5:1 E5:1 C5:1 E5:1  F5:1 A5:1 G5:1 F5:1  D5:2 B4:1 D5:1"
melody="$phrase_a $phrase_b $phrase_a $phrase_c C5:4"

parts=()
i=0
for chord in "${chords[@]}"; do
  start=$(calc "$i * $bar")
  len=3.8
  [[ $i -eq $((${#chords[@]} - 1)) ]] && len=5
  tones=()
  for n in $chord; do tones+=(sine "$n"); done
  "${sox[@]}" -n -r $rate "$work/chord$i.wav" synth "$len" "${tones[@]}" remix - \
    fade q 0.5 "$len" 1.5 vol 0.25 pad "$start"
  parts+=("$work/chord$i.wav")
  i=$((i + 1))
done

t=0
j=0
for note in $melody; do
  name=${note%%:*}
  beats=${note##*:}
  len=$(calc "$beats * $beat + 1.2")
  "${sox[@]}" -n -r $rate "$work/note$j.wav" synth "$len" pluck "$name" \
    fade l 0.01 "$len" 1.0 vol 0.6 pad "$t"
  parts+=("$work/note$j.wav")
  t=$(calc "$t + $beats * $beat")
  j=$((j + 1))
done

# The last chord rings for 5 seconds after the 16 bars.
"${sox[@]}" -m "${parts[@]}" "$work/tune.wav" reverb 40 50 70 channels 1 norm -4 fade 0 "$(calc "16 * $bar + 5")" 2
ffmpeg -loglevel error -y -i "$work/tune.wav" -map_metadata -1 -fflags +bitexact -flags:a +bitexact \
  -ac 1 -ar $rate -c:a libmp3lame -b:a 64k "$out/bgmepilog.mp3"

# ---- Correct answer: three bell-like notes rising quickly, C6 E6 G6, each with a quiet octave above.
rate=22050
bells=()
k=0
for bell in C6:C7:0 E6:E7:0.08 G6:G7:0.16; do
  IFS=: read -r note octave start <<<"$bell"
  "${sox[@]}" -n -r $rate "$work/bell$k.wav" synth 0.6 sine "$note" sine "$octave" \
    remix 1v0.8,2v0.2 fade l 0.004 0.6 0.58 pad "$start"
  bells+=("$work/bell$k.wav")
  k=$((k + 1))
done
"${sox[@]}" -m "${bells[@]}" -b 16 "$out/pr.wav" pad 0 0.1 reverb 20 50 30 norm -3 fade 0 0.86 0.08

# ---- Wrong answer: two low soft notes falling, G3 then D3, mellowed by a low-pass filter.
"${sox[@]}" -n -r $rate "$work/low1.wav" synth 0.22 triangle G3 fade q 0.01 0.22 0.08
"${sox[@]}" -n -r $rate "$work/low2.wav" synth 0.4 triangle D3 fade q 0.01 0.4 0.25
"${sox[@]}" "$work/low1.wav" "$work/low2.wav" -b 16 "$out/nepr.wav" lowpass 900 norm -6

for f in bgmepilog.mp3 pr.wav nepr.wav; do
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/$f")
  printf '%-14s %7s bytes, %s s\n' "$f" "$(stat -c %s "$out/$f")" "$seconds"
done
