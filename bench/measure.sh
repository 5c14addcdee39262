#!/usr/bin/env bash
# The display half of bench/run.sh, run inside its D-Bus session and virtual display:
#   measure.sh WATCHER WORK_FOLDER ROUNDS IDLE_SECONDS
set -euo pipefail
watch=$1 work=$2 rounds=$3 idle=$4

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { print $1 }"; }
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

: >"$work/rotanik.txt"
: >"$work/reference.txt"
echo "Start-up: $rounds rounds, the two programs alternating" >&2
for ((i = 1; i <= rounds; i++)); do
  # Each round starts with the other program, so neither always runs on a warmer cache.
  if ((i % 2)); then order=(reference rotanik); else order=(rotanik reference); fi
  for which in "${order[@]}"; do
    if [[ $which == reference ]]; then
      "$watch" --settle 1000 -- "$work/reference" >>"$work/reference.txt"
    else
      "$watch" --settle 1000 -- "$work/Rotanik/rotanik" >>"$work/rotanik.txt"
    fi
  done
done

map_r=$(field map_ms <"$work/rotanik.txt" | median)
map_f=$(field map_ms <"$work/reference.txt" | median)
cpu_r=$(field map_cpu_ms <"$work/rotanik.txt" | median)
cpu_f=$(field map_cpu_ms <"$work/reference.txt" | median)
rss_r=$(field rss_kb <"$work/rotanik.txt" | median)
rss_f=$(field rss_kb <"$work/reference.txt" | median)

echo "Idle CPU: ${idle} s each" >&2
ms=$((idle * 1000))
cpu_music=$("$watch" --settle 2000 --cpu "$ms" -- "$work/Rotanik/rotanik" | field cpu_pct)
cpu_silent=$("$watch" --settle 2000 --cpu "$ms" -- "$work/Silent/rotanik" | field cpu_pct)
# Music of three seconds, measured once it has played to its end and the output has had time to rest.
cpu_ended=$("$watch" --settle 10000 --cpu "$ms" -- "$work/Short/rotanik" | field cpu_pct)
# A click on the main window's picture opens the About window.
cpu_about=$("$watch" --settle 2000 --cpu "$ms" --click 280,95 -- "$work/Silent/rotanik" | field cpu_pct)

echo
# The CPU time until mapped is shown beside the wall time: a busy machine disturbs it far less.
printf '| %-13s | %28s | %24s | %24s |\n' "" "start until mapped (median)" "CPU until mapped (median)" "peak resident (median)"
printf '|%s|%s|%s|%s|\n' "---------------" "------------------------------" "--------------------------" "--------------------------"
printf '| %-13s | %25.0f ms | %21.1f ms | %21.1f MB |\n' "Rotanik" "$map_r" "$cpu_r" "$(calc "$rss_r / 1024")"
printf '| %-13s | %25.0f ms | %21.1f ms | %21.1f MB |\n' "bare window" "$map_f" "$cpu_f" "$(calc "$rss_f / 1024")"
printf '| %-13s | %27.2fx | %23.2fx | %23.2fx |\n' "ratio" "$(calc "$map_r / $map_f")" "$(calc "$cpu_r / $cpu_f")" "$(calc "$rss_r / $rss_f")"
echo
printf '| %-40s | %16s |\n' "Rotanik idling ${idle} s" "CPU, one core"
printf '|%s|%s|\n' "------------------------------------------" "------------------"
printf '| %-40s | %14.3f %% |\n' "music playing" "$cpu_music"
printf '| %-40s | %14.3f %% |\n' "music stopped (no music file)" "$cpu_silent"
printf '| %-40s | %14.3f %% |\n' "music played to its end" "$cpu_ended"
printf '| %-40s | %14.3f %% |\n' "About window open (music stopped)" "$cpu_about"
