#!/usr/bin/env bash
# Runs the fuzz targets for longer than the suite does, one after another, and prints how many
# inputs each tried. Builds them first in the checked build (build-asan).
#
#   tests/fuzz/run.sh SECONDS [target ...]       e.g. tests/fuzz/run.sh 600 fuzz_clip
#
# FUZZ_RUNS=N stops a target after N inputs when that comes first; FUZZ_JOBS=2 runs two targets
# at a time. Inputs that reach new code are kept in build-asan/tests/fuzz/work/<target>/corpus,
# so a later run goes on from there; a finding is written to .../work/<target>/findings/ and
# makes the script fail. A finding becomes a regression case by copying it into
# tests/fuzz/corpus/<target>/ under a name that says what it is, with the fix.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
seconds=$1
shift
all=(fuzz_progini fuzz_number fuzz_question fuzz_password fuzz_clip fuzz_aiken)
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")

build=build-asan
./tests/sanitizer/configure.sh "$build"
cmake --build "$build" -j"$(nproc)" --target fuzz_targets >/dev/null

declare -A max_len=([fuzz_progini]=4096 [fuzz_number]=64 [fuzz_question]=4096
                    [fuzz_password]=256 [fuzz_clip]=65536 [fuzz_aiken]=4096)
bin=$build/tests/fuzz

run_one() {
  local name=$1 work=$bin/work/$1
  mkdir -p "$work/corpus" "$work/findings"
  local options=(-max_total_time="$seconds" -max_len="${max_len[$name]:-4096}" -timeout=25
                 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$work/findings/")
  [[ -n ${FUZZ_RUNS:-} ]] && options+=(-runs="$FUZZ_RUNS")
  [[ -f tests/fuzz/dict/$name.dict ]] && options+=(-dict="tests/fuzz/dict/$name.dict")
  local status=0
  "$bin/$name" "${options[@]}" "$work/corpus" "tests/fuzz/corpus/$name" >"$work/last-run.log" 2>&1 || status=$?
  local runs time
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/last-run.log" | tail -1)
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$work/last-run.log" | grep -o 'in [0-9]*' | tail -1)
  if [[ $status -eq 0 ]]; then
    printf '%-14s %12s inputs %s s   ok\n' "$name" "${runs:-?}" "${time#in }"
  else
    printf '%-14s %12s inputs        FINDING, see %s\n' "$name" "${runs:-?}" "$work/last-run.log"
  fi
  return "$status"
}

jobs=${FUZZ_JOBS:-1}
failed=0
running=0
for name in "${targets[@]}"; do
  if [[ ! -x $bin/$name ]]; then echo "No fuzz target $name"; exit 2; fi
  if [[ $running -ge $jobs ]]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
while [[ $running -gt 0 ]]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
