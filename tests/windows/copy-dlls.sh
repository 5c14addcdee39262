#!/usr/bin/env bash
# tools/windows/copy-dlls.sh, as the packaging runs it, on the clip module of this build: from the
# build's DLL folders it brings FFmpeg's DLLs and the MinGW runtime they and the module import, and
# none of Windows' own; an imported DLL that no folder holds stops it, naming the DLL and its
# importer.
#
#   copy-dlls.sh CLIP_MODULE LIBRARIES_BIN DLL_PATH
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
[[ $# -eq 3 ]] || { echo "usage: $0 CLIP_MODULE LIBRARIES_BIN DLL_PATH" >&2; exit 2; }
clip=$1 libraries_bin=$2 dll_path=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The MinGW runtime's folders: the DLL path without the libraries' prefix.
runtime_path=$(tr ':' '\n' <<<"$dll_path" | grep -vxF "$libraries_bin" | paste -sd:)

# DLL folders | exit status | what the folder must then hold (extended regular expressions, one
# file each) or what the message must say
cases=(
  "$dll_path|0|avformat-[0-9]+\.dll avcodec-[0-9]+\.dll avutil-[0-9]+\.dll swscale-[0-9]+\.dll libstdc\+\+-6\.dll libgcc_s_seh-1\.dll libwinpthread-1\.dll"
  "$runtime_path|1|avformat-[0-9]+\.dll, imported by rotanik-clip\.dll"
  "$libraries_bin|1|libstdc\+\+-6\.dll, imported by rotanik-clip\.dll;libwinpthread-1\.dll, imported by avutil-[0-9]+\.dll"
  "$tmp/nowhere|1|swscale-[0-9]+\.dll, imported by rotanik-clip\.dll"
)
failed=0
n=0
for case in "${cases[@]}"; do
  IFS='|' read -r dirs expected_rc expected <<<"$case"
  n=$((n + 1))
  folder=$tmp/folder$n
  mkdir -p "$folder"
  cp "$clip" "$folder/"
  rc=0
  "$repo/tools/windows/copy-dlls.sh" "$folder" "$dirs" >"$tmp/out" 2>&1 || rc=$?
  problems=()
  [[ $rc == "$expected_rc" ]] || problems+=("exit $rc, expected $expected_rc")
  if [[ $expected_rc == 0 ]]; then
    for pattern in $expected; do
      ls "$folder" | grep -qE "^$pattern\$" || problems+=("no $pattern in the folder")
    done
    # Windows' own DLLs stay out: the module imports KERNEL32 and msvcrt, avutil bcrypt.
    unexpected=$(ls "$folder" | grep -ivE "^(rotanik-clip\.dll|${expected// /|})\$" || true)
    [[ -z $unexpected ]] || problems+=("unexpected in the folder: $unexpected")
  else
    IFS=';' read -r -a messages <<<"$expected"
    for pattern in "${messages[@]}"; do
      grep -qE "$pattern" "$tmp/out" || problems+=("the message lacks /$pattern/")
    done
  fi
  if [[ ${#problems[@]} -gt 0 ]]; then
    echo "FAIL: DLL folders $dirs: ${problems[*]}"
    sed 's/^/    /' "$tmp/out"
    failed=1
  else
    echo "ok: DLL folders $dirs: exit $rc, $(ls "$folder" | wc -l) files"
  fi
done
exit $failed
