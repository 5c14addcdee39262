#!/usr/bin/env bash
# Copies into a Windows program folder every DLL that its programs, DLLs and plugins import, from
# the build's DLL folders, then what those import, until nothing new comes. Windows' own DLLs stay
# out. An imported DLL that is neither in a DLL folder nor one of Windows' own stops the copying,
# with its name and its importer: the folder would not start on a school's computer.
#
#   tools/windows/copy-dlls.sh FOLDER DLL_DIR[:DLL_DIR...]
set -euo pipefail

[[ $# -eq 2 && -d $1 ]] || { echo "usage: $0 FOLDER DLL_DIR[:DLL_DIR...]" >&2; exit 2; }
folder=$1
IFS=':' read -r -a dll_dirs <<<"$2"

# Windows' own DLLs that the programs, the clip module, Qt, its plugins, SDL, mpg123, libsodium,
# FFmpeg and the MinGW runtime import (x86_64-w64-mingw32-objdump -p ... | grep 'DLL Name'). Every
# one of them ships with Windows 10 and 11; a DLL that is not here must come with the program.
system_dlls=(
  ADVAPI32.dll AUTHZ.dll bcrypt.dll comdlg32.dll d3d9.dll d3d11.dll DWrite.dll dwmapi.dll dxgi.dll
  GDI32.dll IMM32.dll KERNEL32.dll MPR.dll msvcrt.dll NETAPI32.dll ole32.dll OLEAUT32.dll
  SHCORE.dll SHELL32.dll SHLWAPI.dll USER32.dll USERENV.dll UxTheme.dll VERSION.dll WINMM.dll
  WS2_32.dll WTSAPI32.dll
  api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll
  api-ms-win-core-winrt-string-l1-1-0.dll
)
declare -A is_system=()
for name in "${system_dlls[@]}"; do is_system[${name,,}]=1; done

imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

shopt -s nullglob
pending=("$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll)
unknown=()
while [[ ${#pending[@]} -gt 0 ]]; do
  module=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r name; do
    [[ -n ${is_system[${name,,}]:-} ]] && continue
    [[ -n $(find "$folder" -maxdepth 1 -iname "$name" -print -quit) ]] && continue
    found=""
    for dir in "${dll_dirs[@]}"; do
      [[ -n $dir && -d $dir ]] || continue
      found=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit)
      [[ -n $found ]] && break
    done
    if [[ -z $found ]]; then
      unknown+=("$name, imported by ${module#"$folder"/}")
      continue
    fi
    install -m 644 "$found" "$folder/$name"
    pending+=("$folder/$name")
  done < <(imports "$module")
done
if [[ ${#unknown[@]} -gt 0 ]]; then
  echo "copy-dlls: these DLLs are in none of the DLL folders (${dll_dirs[*]}) and are not Windows' own:" >&2
  printf '  %s\n' "${unknown[@]}" >&2
  exit 1
fi
