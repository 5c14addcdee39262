#!/usr/bin/env bash
# Builds the Windows packages from the cross-build into dist/packages:
#   Rotanik-<version>-windows-x64.zip     the portable folder Rotanik\
#   Rotanik-<version>-setup-x64.exe       the installer (NSIS, packaging/windows/rotanik.nsi)
#
#   tools/windows/package.sh [--zip-only]
#
# The programs come from tools/windows/build.sh (build-windows/, or ROTANIK_WINDOWS_BUILD), an
# optimised build (-O2, NDEBUG) whose debugging information is stripped here. The folder is laid
# out in <build>/package/Rotanik: the programs, media and sample banks as on Linux
# (tools/assemble-program-folder.sh), the DLLs that the programs, the modules and the Qt
# plugins import (tools/windows/copy-dlls.sh reads their import tables, so nothing unneeded comes
# along, and stops on a DLL it cannot find), the plugins themselves, qt.conf, the teacher's guide
# as HTML and ПРОЧИТАЙ.txt. The programs' build output is kept in <build>/package-build.log.
#
# Signing is one optional step: with a code-signing certificate in the environment
# (ROTANIK_SIGN_PKCS12, ROTANIK_SIGN_PASSWORD, and ROTANIK_SIGN_TIMESTAMP for a time-stamping
# server; see tools/windows/sign.sh) every executable and DLL, the installer's helper, the
# uninstaller and the setup are signed. Without one the build says that nothing is signed.
set -euo pipefail
cd "$(dirname "$0")/../.."

zip_only=0
for arg in "$@"; do
  case $arg in
    --zip-only) zip_only=1 ;;
    *) echo "usage: $0 [--zip-only]" >&2; exit 2 ;;
  esac
done

build=${ROTANIK_WINDOWS_BUILD:-build-windows}
# The libraries' cache first, where its progress shows (it takes half an hour from nothing); then
# the programs, with the build's output kept in the build folder and its end shown if it fails.
tools/windows/build-deps.sh >/dev/null
mkdir -p "$build"
log=$build/package-build.log
if ! tools/windows/build.sh rotanik rotanik-teacher rotanik-bank rotanik-clip rotanik-sound rotanik-password rotanik-layout >"$log" 2>&1; then
  echo "---- last lines of $log ----" >&2
  tail -n 40 "$log" >&2
  echo "package.sh: building the programs failed; the whole log is $log" >&2
  exit 1
fi
prefix=$(sed -n 's/^ROTANIK_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
dll_path=$(sed -n 's/^ROTANIK_WINDOWS_DLL_PATH:INTERNAL=//p' "$build/CMakeCache.txt")
[[ -n $prefix && -n $version ]] || { echo "package.sh: $build is no Windows build" >&2; exit 1; }

stage=$build/package
folder=$stage/Rotanik
rm -rf "$stage"
tools/assemble-program-folder.sh "$build" "$folder"

# The Qt plugins the program uses: the window platform, the style of themed controls, and the
# JPEG reader of the About window's picture. qt.conf makes the program folder Qt's only plugin
# folder: without it Qt also looks in a folder named after its build machine's prefix, on the
# current drive, where any user could create one.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll; do
  install -D -m 644 "$prefix/plugins/$plugin" "$folder/$plugin"
done
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\n' >"$folder/qt.conf"

# Every DLL that something in the folder imports and that is not Windows' own, found in the
# build's DLL folders; then what those import, until nothing new comes. A DLL found nowhere stops it.
tools/windows/copy-dlls.sh "$folder" "$dll_path"
# The installer's helper goes into the installer and the uninstaller only, never into the folder
# or the zip.
helper=$build/installer/rotanik-layout.exe
rm -rf "$build/installer"
install -D -m 755 "$build/tools/layout/rotanik-layout.exe" "$helper"
find "$folder" "$helper" -iname '*.exe' -o -iname '*.dll' | while read -r binary; do
  x86_64-w64-mingw32-strip --strip-unneeded "$binary"
done
sign=()
if [[ -n ${ROTANIK_SIGN_PKCS12:-} ]]; then
  mapfile -t binaries < <(find "$folder" "$helper" -iname '*.exe' -o -iname '*.dll' | sort)
  tools/windows/sign.sh "${binaries[@]}"
  echo "package.sh: signed ${#binaries[@]} executables and DLLs; the setup and the uninstaller are signed as they are made"
  sign=(-DSIGN="$PWD/tools/windows/sign.sh %1")
else
  echo "package.sh: no code-signing certificate (ROTANIK_SIGN_PKCS12): nothing is signed, and Windows" \
    "SmartScreen warns of the setup as of an unknown publisher's program"
fi

# The teacher's guide as one HTML page with its pictures beside it.
python3 tools/windows/guide-html.py docs/teacher-guide.md "$folder/Посібник учителя.html"
# ПРОЧИТАЙ.txt with CR LF and a byte-order mark, which every Notepad reads as UTF-8.
python3 - packaging/windows/ПРОЧИТАЙ.txt "$folder/ПРОЧИТАЙ.txt" <<'EOF'
import sys
text = open(sys.argv[1], encoding="utf-8-sig").read().replace("\r\n", "\n")
open(sys.argv[2], "w", encoding="utf-8-sig", newline="\r\n").write(text)
EOF

# The teachers' files are the school's, never the package's.
rm -rf "$folder/prog.ini" "$folder/prog.ini.lock" "$folder/Results"

out=dist/packages
mkdir -p "$out"
zip=$out/Rotanik-$version-windows-x64.zip
rm -f "$zip"
python3 - "$stage" "$zip" <<'EOF'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for root, dirs, files in os.walk(stage):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            archive.write(path, os.path.relpath(path, stage))
EOF
echo "$zip: $(stat -c %s "$zip") bytes"
[[ $zip_only == 1 ]] && exit 0

# The installer. The uninstaller removes exactly the files installed, listed here, so that it
# never removes a file that somebody else put in the program folder; the same list, kept in the
# program folder as installed-files.txt, tells the next version's installer which files of this
# one it no longer ships.
setup=$out/Rotanik-$version-setup-x64.exe
(
  cd "$folder"
  find . -type f ! -path './Nuz/*' ! -path './Ser/*' ! -path './Dost/*' ! -path './Vus/*' | sort |
    sed -e 's|^\./||' -e 's|/|\\|g'
) | sed 's/$/\r/' >"$stage/installed-files.txt"
(
  tr -d '\r' <"$stage/installed-files.txt" | sed 's|.*|  Delete "$INSTDIR\\&"|'
  cd "$folder"
  find . -mindepth 1 -type d ! -name Nuz ! -name Ser ! -name Dost ! -name Vus | sort -r |
    sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  RMDir "$INSTDIR\\&"|'
) >"$stage/program-files.nsh"
# The version as Windows writes it, four numbers.
version4=$(awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 }' <<<"$version")
publisher=$(sed -n 's/^set(ROTANIK_PUBLISHER "\(.*\)")$/\1/p' cmake/Windows.cmake)
start=$(date +%s)
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DVERSION4="$version4" -DPUBLISHER="$publisher" -DSTAGE="$PWD/$folder" -DFILELIST="$PWD/$stage/program-files.nsh" \
  -DFILES="$PWD/$stage/installed-files.txt" -DHELPER="$PWD/$helper" \
  -DICON="$PWD/packaging/windows/rotanik.ico" -DOUTFILE="$PWD/$setup" "${sign[@]}" \
  packaging/windows/rotanik.nsi
echo "$setup: $(stat -c %s "$setup") bytes, makensis $(($(date +%s) - start)) s"
