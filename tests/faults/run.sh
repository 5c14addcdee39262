#!/usr/bin/env bash
# The fault script: what a program folder holds after the faults a school computer meets.
#
#   tests/faults/run.sh [--helper PATH] [KILL_ROUNDS]      (KILL_ROUNDS defaults to 20)
#
# Cases: the disk full while a question is written and while prog.ini is written; kill -9 at
# random moments in a loop of saves; two copies saving 200 questions each into one level; a folder
# in the place of prog.ini; a read-only program folder. After each case the helper checks that
# prog.ini parses and keeps its other entries, that every question file is whole, that no counter
# points below a question file written by the run, and that no stale temporary file is left.
# Each case runs on a small tmpfs of its own, so it needs root; elsewhere it says why and exits 77
# (skipped). Exit 0: every check held; 1: at least one did not.
set -u

here=$(cd "$(dirname "$0")" && pwd)
helper="$here/../../build/tests/faults/rotanik_fault_helper"
rounds=20
while [ $# -gt 0 ]; do
    case "$1" in
        --helper) helper=$2; shift 2 ;;
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        *) rounds=$1; shift ;;
    esac
done
case "$rounds" in ''|*[!0-9]*) echo "KILL_ROUNDS must be a whole number, not '$rounds'" >&2; exit 2 ;; esac

failures=0
# Skipping a case the machine cannot run must not hide a check that already failed.
skip() {
    echo "fault script skipped: $*"
    [ "$failures" = 0 ] || { echo "fault script: $failures check(s) failed before that"; exit 1; }
    exit 77
}
[ "$(id -u)" = 0 ] || skip "it mounts small tmpfs file systems, which needs root"
[ -x "$helper" ] || { echo "no helper at $helper (build the target rotanik_fault_helper)" >&2; exit 2; }
grep -qw tmpfs /proc/filesystems 2>/dev/null || skip "this kernel offers no tmpfs"

work=$(mktemp -d /tmp/rotanik-faults.XXXXXX)
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh program folder on a tmpfs of the given size, with the four level folders, in $dir.
new_folder() {
    dir="$work/$1"
    mkdir -p "$dir"
    mount -t tmpfs -o "size=$2,mode=0755" rotanik-faults "$dir" 2>/dev/null \
        || skip "cannot mount a tmpfs here (no privilege to mount in this container?)"
    mounts+=("$dir")
    mkdir "$dir/Nuz" "$dir/Ser" "$dir/Dost" "$dir/Vus"
}

fail() { echo "  FAIL $*"; failures=$((failures + 1)); }
pass() { echo "  ok   $*"; }

# verify NAME DIR [options]: the helper's checks; prints its figures.
verify() {
    local name=$1 out
    shift
    if out=$("$helper" verify "$@" 2>&1); then pass "$name: ${out//$'\n'/; }"; else fail "$name: ${out//$'\n'/; }"; fi
}

# save_fails NAME PATTERN DIR LEVEL COUNT TAG: the save must fail, with a message matching PATTERN.
save_fails() {
    local name=$1 pattern=$2 out rc
    shift 2
    out=$("$helper" save "$@" 2>&1); rc=$?
    if [ $rc = 2 ] && [[ $out =~ $pattern ]]; then pass "$name refused: $out"; else fail "$name: exit $rc: $out"; fi
}

# save_ok NAME DIR LEVEL COUNT TAG [--replace yes|no]
save_ok() {
    local name=$1 out
    shift
    out=$("$helper" save "$@" 2>&1) || { fail "$name: $out"; return 1; }
}

same_file() { cmp -s "$1" "$2" || fail "$3: prog.ini changed"; }

echo "== disk full while writing a question"
new_folder full 64k
"$helper" seed "$dir"
save_ok "first saves" "$dir" 0 2 q
cp "$dir/prog.ini" "$work/ini.before"
dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
save_fails "question on a full disk" "Cannot create file|Stream write error" "$dir" 0 1 full
same_file "$dir/prog.ini" "$work/ini.before" "question on a full disk"
verify "after the full disk" "$dir" --strict --seeded --expect q:2

echo "== disk full while writing prog.ini"
# Room for exactly one page: the question file takes it, prog.ini's new contents find none.
rm -f "$dir/filler"
i=0
while dd if=/dev/zero of="$dir/fill$i" bs=4096 count=1 2>/dev/null; do i=$((i + 1)); done
rm -f "$dir/fill$i" "$dir/fill0"
save_fails "prog.ini on a full disk" "Unable to write to $dir/prog.ini" "$dir" 0 1 ini
same_file "$dir/prog.ini" "$work/ini.before" "prog.ini on a full disk"
verify "after the full disk (the file saved, its counter not)" "$dir" --seeded --expect q:2 --expect ini:1
rm -f "$dir"/fill*
save_ok "next save, replacing the file left" "$dir" 0 1 next --replace yes
verify "once there is room again" "$dir" --strict --seeded --expect q:2 --expect next:1

echo "== kill -9 at random moments, $rounds rounds"
new_folder kill $((rounds / 100 * 64 + 64))m
"$helper" seed "$dir"
left=0 pending=0
for round in $(seq 1 "$rounds"); do
    level=$((round % 4))
    "$helper" save "$dir" $level 1000000 k$round --replace yes 2>/dev/null &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 40 + 2)))"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null
    out=$("$helper" verify "$dir" --seeded 2>&1) || fail "round $round, right after the kill: ${out//$'\n'/; }"
    [[ $out =~ temporaries=([0-9]+) ]] && left=$((left + BASH_REMATCH[1]))
    [[ $out =~ pending=([0-9]+) ]] && pending=$((pending + BASH_REMATCH[1]))
    save_ok "round $round, the save after the kill" "$dir" $level 1 after$round --replace yes
    out=$("$helper" verify "$dir" --strict --seeded 2>&1) || fail "round $round, after the next save: ${out//$'\n'/; }"
done
verify "after $rounds kills ($left temporaries and $pending saves cut short found right after them)" "$dir" --strict --seeded

echo "== two copies saving 200 questions each into one level"
new_folder copies 16m
"$helper" seed "$dir"
"$helper" save "$dir" 1 200 A --replace no & a=$!
"$helper" save "$dir" 1 200 B --replace no & b=$!
wait $a || fail "copy A: exit $?"
wait $b || fail "copy B: exit $?"
verify "two copies" "$dir" --strict --seeded --expect A:200 --expect B:200
grep -q $'^Number2=400\r$' "$dir/prog.ini" || fail "two copies: Number2 is not 400"

echo "== a folder in the place of prog.ini"
new_folder inifolder 1m
mkdir "$dir/prog.ini"
save_fails "save" "Unable to write to $dir/prog.ini" "$dir" 2 1 d
[ -d "$dir/prog.ini" ] && [ -z "$(ls -A "$dir/prog.ini")" ] || fail "the folder prog.ini changed"
verify "with the folder in place" "$dir" --ini-folder --expect d:1
rmdir "$dir/prog.ini"
save_ok "once it is gone" "$dir" 2 1 e --replace yes
verify "once it is gone" "$dir" --strict --expect e:1

echo "== a read-only program folder"
new_folder readonly 1m
"$helper" seed "$dir"
save_ok "first saves" "$dir" 3 3 r
listing() { (cd "$dir" && find . -printf '%p %s %m\n' | sort && cat prog.ini Vus/*); }
before=$(listing)
mount -o remount,ro "$dir" || skip "cannot remount a tmpfs read-only here"
save_fails "save" "Cannot create file|Unable to write to" "$dir" 3 1 ro
mount -o remount,rw "$dir"
[ "$(listing)" = "$before" ] || fail "the read-only folder changed"
verify "after the read-only folder" "$dir" --strict --seeded --expect r:3

echo
if [ $failures = 0 ]; then echo "fault script: every check held"; exit 0; fi
echo "fault script: $failures check(s) failed"
exit 1
