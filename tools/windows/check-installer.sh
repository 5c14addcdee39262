#!/usr/bin/env bash
# Checks the installer of tools/windows/package.sh under Wine, in the build's Wine prefix:
#   a silent installation into a folder whose path holds Cyrillic letters and blanks, with its
#   shortcuts and its entry among the installed programs; a start of the program there; an edit to
#   a bank (a sample question changed, a question imported by rotanik-bank.exe, which writes
#   prog.ini); a reinstallation that keeps all of it; an uninstallation that keeps it and removes
#   the rest; and an uninstallation with /REMOVEDATA that leaves nothing behind.
# Wine makes no junctions or symbolic links, so the installer takes its layout without links here:
# the banks stay in the program folder. The rights it would set are checked by reading them
# (tools/windows/check-installer-rights.py); Wine does not enforce them.
#
#   tools/windows/check-installer.sh [SETUP.exe]   (default: the current version's in dist/packages)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${ROTANIK_WINDOWS_BUILD:-build-windows}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup=$(realpath "${1:-dist/packages/Rotanik-$version-setup-x64.exe}")

if [[ -z ${ROTANIK_CHECK_INSTALLER_INSIDE:-} ]]; then
  command -v xdotool >/dev/null || { echo "check-installer: xdotool is missing (package xdotool)" >&2; exit 1; }
  ROTANIK_CHECK_INSTALLER_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$setup"
fi

prefix=$PWD/$build/wine
run() { tools/windows/wine-run.sh --prefix "$prefix" --timeout "${timeout:-120}" -- "$@"; }
fail() { echo "check-installer: $*" >&2; exit 1; }

# The folder, as the administrator types it after /D= (NSIS takes the rest of the line, blanks and
# all, so its words go as they are); and where Wine keeps it and the rest on Linux.
install_words=('C:\Шкільні' 'програми\Ротанік' '5-А')
install_windows='C:\Шкільні програми\Ротанік 5-А'
folder="$prefix/drive_c/Шкільні програми/Ротанік 5-А"
data="$prefix/drive_c/ProgramData/Rotanik"
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ротанік.lnk"
desktop="$prefix/drive_c/users/Public/Desktop/Ротанік.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Rotanik'

registered() { run reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version"; }
install() { run "$setup" /S "/D=${install_words[0]}" "${install_words[@]:1}" || fail "the installer failed"; }
# The uninstaller copies itself elsewhere and returns at once; it is done when its entry among the
# installed programs is gone, which it removes after the files and the shortcuts. Each look at the
# registry starts a Windows program, so the cheap look at the files comes first.
uninstall() {
  run "$folder/uninstall.exe" /S "$@" || fail "the uninstaller failed"
  local tries=0
  while [[ -e $folder/uninstall.exe || -e $start_menu ]] || registered; do
    sleep 0.5
    tries=$((tries + 1))
    ((tries < 120)) || fail "the uninstaller did not finish within 60 s"
  done
}
# The teachers' files as they stand: names and contents.
teachers_files() { (cd "$folder" && find Nuz Ser Dost Vus prog.ini -type f -print0 2>/dev/null | sort -z | xargs -0 sha256sum); }

aiken=$(mktemp --suffix=.txt)
# Wine's server would outlive this virtual display with programs that draw on it.
trap 'rm -f "$aiken"; WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT

# Nothing of an earlier, broken run.
rm -rf "$folder" "$data" "$start_menu" "$desktop"
run reg delete "$key" /f >/dev/null 2>&1 || true

# ---- Install
install
for file in rotanik.exe rotanik-bank.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll \
            rotanik-clip.dll rotanik-sound.dll rotanik-password.dll Nuz/nuz0.tx Vus/vus20.tx; do
  [[ -f $folder/$file ]] || fail "$file is missing after the installation"
done
[[ ! -e $folder/prog.ini ]] || fail "the installer shipped a prog.ini"
[[ -f $start_menu ]] || fail "no Start-menu shortcut"
[[ -f $desktop ]] || fail "no desktop shortcut (the silent default makes one)"
registered || fail "no entry among the installed programs with version $version"
run reg query "$key" /v Publisher 2>/dev/null | grep -q Publisher || fail "the entry has no publisher"
# Without links the data folder is not used, and nothing is left of it.
[[ ! -e $data ]] || fail "the layout without links left $data"

# ---- Start, and an edit to a bank
# On Windows' own window platform, as a user starts it: the suite's offscreen platform, set for the
# test programs, would leave no window to find.
env -u QT_QPA_PLATFORM tools/windows/wine-run.sh --prefix "$prefix" --timeout 120 -- "$folder/rotanik.exe" \
  >/dev/null 2>&1 &
started=$!
tries=0
# The first start in a prefix may wait on Wine's own set-up under load: two minutes, and on failure
# the windows that did show, which tell a box from a program that never drew.
until xdotool search --onlyvisible --name "^Тест$" >/dev/null 2>&1; do
  sleep 0.25
  tries=$((tries + 1))
  if ((tries >= 480)); then
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      echo "check-installer: a window shows: \"$(xdotool getwindowname "$window" 2>/dev/null)\"" >&2
    done
    kill -0 "$started" 2>/dev/null || echo "check-installer: the program had already ended" >&2
    fail "the installed program showed no main window within 120 s"
  fi
done
# The runner's time limit, a child of the runner, stops the program when told to.
kill "$(pgrep -P "$started" -x timeout)" 2>/dev/null || true
wait "$started" 2>/dev/null || true

printf 'Змінене вчителем питання\r\n' >>"$folder/Nuz/nuz0.tx"
# No prog.ini is shipped: the teacher sets the counter past the sample questions, as the tool
# advises, and the import goes on from there.
printf '[NUMBERS]\r\nNumber1=21\r\n' >"$folder/prog.ini"
printf 'Скільки буде два плюс два?\nA. Три\nB. Чотири\nC. П'"'"'ять\nANSWER: B\n' >"$aiken"
run "$folder/rotanik-bank.exe" import Nuz "Z:${aiken//\//\\}" "$install_windows" >/dev/null ||
  fail "rotanik-bank.exe import into the installed folder failed"
[[ -f $folder/Nuz/nuz21.tx && -f $folder/prog.ini ]] || fail "the import made no nuz21.tx and prog.ini"
before=$(teachers_files)

# ---- Reinstall, uninstall: the teachers' files stay as they were
install
[[ $(teachers_files) == "$before" ]] || fail "the reinstallation changed the teachers' files"
uninstall
[[ $(teachers_files) == "$before" ]] || fail "the uninstallation changed the teachers' files"
for gone in "$folder/rotanik.exe" "$folder/Qt6Core.dll" "$folder/platforms" "$folder/uninstall.exe" \
            "$start_menu" "$desktop"; do
  [[ ! -e $gone ]] || fail "the uninstallation left ${gone#"$prefix/"}"
done

# ---- Reinstall without a desktop shortcut, then uninstall everything
run "$setup" /S /NODESKTOP "/D=${install_words[0]}" "${install_words[@]:1}" || fail "the installer failed"
[[ ! -e $desktop ]] || fail "/NODESKTOP made a desktop shortcut"
[[ $(teachers_files) == "$before" ]] || fail "the installation over kept files changed them"
uninstall /REMOVEDATA
for gone in "$folder" "$data" "$start_menu" "$desktop"; do
  [[ ! -e $gone ]] || fail "the uninstallation with /REMOVEDATA left ${gone#"$prefix/"}"
done
registered && fail "the entry among the installed programs is left"

python3 tools/windows/check-installer-rights.py packaging/windows/rotanik.nsi
echo "check-installer: installed into $install_windows, started, a bank edited; reinstalling and" \
  "uninstalling kept it; /REMOVEDATA left nothing (Wine: the layout without links)"
