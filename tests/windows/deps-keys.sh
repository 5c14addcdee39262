#!/usr/bin/env bash
# The Windows libraries' cache keys (tools/windows/build-deps.sh --keys): a change to one recipe,
# even a comment, gives that library alone a new key; a change to a shared helper, to the libraries
# whose recipes use it; a change to the toolchain, to all. Where the clone lies changes nothing, so
# every clone of the same scripts finds the same cache. The copies read the source index of the
# libraries' cache; without one (no Windows build yet on this machine) the test is skipped.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A copy of the scripts at a path of its own.
copy() {
  mkdir -p "$1/tools/windows" "$1/tools/deps" "$1/cmake/toolchains"
  cp "$repo/tools/windows/build-deps.sh" "$1/tools/windows/"
  cp -r "$repo/tools/deps/build-deps.sh" "$repo/tools/deps/windows" "$repo/tools/deps/linux" \
    "$repo/tools/deps/shared" "$1/tools/deps/"
  cp "$repo/tools/install-deps.sh" "$1/tools/"
  cp "$repo/cmake/toolchains/mingw-w64-x86_64.cmake" "$1/cmake/toolchains/"
}
keys() { "$1/tools/windows/build-deps.sh" --keys 2>"$tmp/error"; }

copy "$tmp/original"
if ! base=$(keys "$tmp/original"); then
  if grep -qE 'no source index yet|is not installed' "$tmp/error"; then
    echo "SKIP: $(cat "$tmp/error")"
    exit 77
  fi
  cat "$tmp/error" >&2
  exit 1
fi
if [[ $(keys "$repo") != "$base" ]]; then
  echo "FAIL: the clone and a copy of it elsewhere have different keys"
  exit 1
fi
libraries=$(awk '$1 != "deps" { print $1 }' <<<"$base" | xargs)

# file changed | the libraries whose keys must change
cases=(
  "|"
  "tools/deps/windows/googletest.sh|googletest"
  "tools/deps/windows/qt6-base.sh|qt6-base"
  "tools/deps/windows/mpg123.sh|mpg123"
  "tools/deps/shared/unpack.sh|qt6-base libsodium mpg123 libsdl2 ffmpeg"
  "tools/deps/shared/toolchain.sh|$libraries"
  "tools/deps/linux/libsdl2.sh|"
  "cmake/toolchains/mingw-w64-x86_64.cmake|$libraries"
)
failed=0
n=0
for case in "${cases[@]}"; do
  file=${case%%|*} expected=${case#*|}
  n=$((n + 1))
  copy "$tmp/copy$n"
  [[ -z $file ]] || echo "# a comment" >>"$tmp/copy$n/$file"
  got=$(keys "$tmp/copy$n") || { cat "$tmp/error" >&2; exit 1; }
  changed=$(join <(sort <<<"$base") <(sort <<<"$got") | awk '$2 != $3 { print $1 }' | grep -vx deps | xargs || true)
  deps_changed=$(join <(sort <<<"$base") <(sort <<<"$got") | awk '$1 == "deps" && $2 != $3 { print "yes" }')
  sorted_expected=$(xargs -n1 <<<"$expected" | sort | xargs || true)
  sorted_changed=$(xargs -n1 <<<"$changed" | sort | xargs || true)
  if [[ $sorted_changed != "$sorted_expected" ]]; then
    echo "FAIL: a comment in '${file:-nothing}' changed the keys of [$changed], expected [$expected]"
    failed=1
  elif [[ -n $changed && $deps_changed != yes || -z $changed && -n $deps_changed ]]; then
    echo "FAIL: a comment in '${file:-nothing}': the prefix's key does not follow the libraries' keys"
    failed=1
  else
    echo "ok: a comment in '${file:-nothing}' changes the keys of [$changed]"
  fi
done
exit $failed
