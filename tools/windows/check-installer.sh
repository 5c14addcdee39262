#!/usr/bin/env bash
# Checks the installer of tools/windows/package.sh under Wine, in the build's Wine prefix, with the
# Windows version that Qt 6 needs given to the setup alone (Wine's own default is Windows 7):
#   - on Windows 7 it stops with exit code 11 and installs nothing;
#   - a /D= folder outside Program Files that exists and that it did not make is refused (14); a
#     new one whose rights cannot be confirmed (Wine keeps none) is refused too (17), with nothing
#     installed into it;
#   - a C:\ProgramData\Rotanik that somebody made before the first installation, with a planted
#     prog.ini, is not adopted: it is renamed aside and the installation ends with 20 (installed,
#     with problems in the log);
#   - a silent installation into a folder whose path holds Cyrillic letters and blanks, with its
#     shortcuts, its entry among the installed programs and its record; a start of the program; an
#     edit to a bank (a sample question changed, a question imported by rotanik-bank.exe);
#   - an upgrade while rotanik.exe runs stops with 13 and leaves every file as it was;
#   - a reinstallation removes a file that the older version shipped and this one does not, and
#     no other; a downgrade stops with 12;
#   - icacls failing (a stand-in that fails, in place of Wine's): the recorded layout without links
#     is kept and needs no icacls at all; with the linked layout recorded, the installation stops with
#     18 before any program file is touched, and every icacls call it made had /L and /C;
#   - a reinstallation and an uninstallation that keep the teachers' files;
#   - the window's installation, whose finish page starts nothing;
#   - /REMOVEDATA (run with _?=, which waits and gives the exit code) removes the data folder and
#     the teachers' files and nothing beside them: not a folder set aside, not a neighbour.
# Wine makes no junctions or symbolic links (and shows Linux's symbolic links as plain folders), so
# the installer takes its layout without links here: the banks stay in the program folder. That
# removal never goes through a link is tested on Linux with real links (tests/core
# PlatformTreesTest, tests/layout) and read in the Windows code; the rights the installer sets are
# checked by reading them (tools/windows/check-installer-rights.py): Wine enforces none.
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
run() { tools/windows/wine-run.sh --prefix "$prefix" --timeout "${timeout:-180}" -- "$@"; }
fail() {
  echo "check-installer: $*" >&2
  [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null && import -window root "$build/check-installer-failed.png" 2>/dev/null
  exit 1
}

# The folder, as the administrator types it after /D= (NSIS takes the rest of the line, blanks and
# all, so its words go as they are); and where Wine keeps it and the rest on Linux.
install_words=('/D=C:\Program' 'Files\Шкільні' 'програми\Ротанік' '5-А')
install_windows='C:\Program Files\Шкільні програми\Ротанік 5-А'
folder="$prefix/drive_c/Program Files/Шкільні програми/Ротанік 5-А"
neighbour="$prefix/drive_c/Program Files/Шкільні програми/Сусідня програма"
programdata="$prefix/drive_c/ProgramData"
data="$programdata/Rotanik"
start_menu="$programdata/Microsoft/Windows/Start Menu/Programs/Ротанік.lnk"
desktop="$prefix/drive_c/users/Public/Desktop/Ротанік.lnk"
desk_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ротанік — кабінет учителя.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Rotanik'
record='HKLM\Software\Rotanik'
system32="$prefix/drive_c/windows/system32"
work=$(mktemp -d)

registered() { run reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version"; }
# A value of the installation's record. reg query writes in the console's code page, which has no
# «і»; reg export writes UTF-16.
recorded() {
  rm -f "$work/record.reg"
  run reg export "$record" "Z:${work//\//\\}\\record.reg" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$work/record.reg" | tr -d '\r' | sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g'
}
# Runs the setup with the arguments (the folder last) and puts its exit code in $status.
setup_status() {
  status=0
  run "$setup" "$@" || status=$?
}
install() { setup_status /S "$@" "${install_words[@]}"; }
expect() {
  [[ $status == "$1" ]] || fail "$2: exit code $status, expected $1; the log says:$(echo; show_logs)"
}
# The installation's logs as text: the data folder's, and the one it keeps when it stopped before it.
show_logs() {
  for log in "$data/install.log" "$prefix"/drive_c/users/*/Temp/Rotanik-install.log; do
    [[ -f $log ]] && iconv -f UTF-16 -t UTF-8 "$log"
  done
  return 0
}
logs_say() { show_logs | grep -qF "$1" || fail "no log says \"$1\""; }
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
# Every file of the program folder, for a check that nothing changed.
program_files() { (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
# icacls as a stand-in that records its calls and fails; Wine's own comes back at the end.
fake_icacls() {
  cp "$build/tests/windows/fake-icacls.exe" "$system32/icacls.exe"
  run reg add 'HKCU\Software\Wine\DllOverrides' /v icacls.exe /d native /f >/dev/null 2>&1
}
real_icacls() {
  cp "$work/icacls.exe" "$system32/icacls.exe"
  run reg delete 'HKCU\Software\Wine\DllOverrides' /v icacls.exe /f >/dev/null 2>&1 || true
}
clean_slate() {
  rm -rf "$folder" "$neighbour" "$data" "$programdata"/Rotanik.old-* "$programdata/Rotanik2" "$start_menu" "$desk_menu" "$desktop" \
    "$prefix/drive_c/Чужа папка" "$prefix/drive_c/Нова папка" "$prefix"/drive_c/users/*/Temp/Rotanik-install.log
  run reg delete "$key" /f >/dev/null 2>&1 || true
  run reg delete "$record" /f >/dev/null 2>&1 || true
}

aiken=$work/import.txt
cp "$system32/icacls.exe" "$work/icacls.exe"
# Wine's server would outlive this virtual display with programs that draw on it.
trap 'real_icacls; run reg delete "HKCU\Software\Wine\AppDefaults\$(basename "$setup")" /f >/dev/null 2>&1 || true;
      rm -rf "$work"; WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT

# Nothing of an earlier, broken run.
clean_slate

# ---- Windows 7 (Wine's default): nothing installed
cp "$setup" "$work/setup-old-windows.exe"
status=0
run "$work/setup-old-windows.exe" /S "${install_words[@]}" || status=$?
expect 11 "the setup on Windows 7"
[[ ! -e $folder && ! -e $data ]] || fail "the setup on Windows 7 installed something"
logs_say "Windows 10 версії 1809"
# From here on the setup sees Windows 10.
run reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$setup")" /v Version /d win10 /f >/dev/null 2>&1

# ---- A folder outside Program Files
mkdir -p "$prefix/drive_c/Чужа папка"
echo "учнівський файл" >"$prefix/drive_c/Чужа папка/підкинуте.dll"
setup_status /S '/D=C:\Чужа' 'папка'
expect 14 "a folder outside Program Files that the installer did not make"
[[ $(ls "$prefix/drive_c/Чужа папка") == підкинуте.dll ]] || fail "the installer put something into a folder it refused"
setup_status /S '/D=C:\Нова' 'папка'
expect 17 "a new folder outside Program Files whose rights Wine does not keep"
[[ ! -e "$prefix/drive_c/Нова папка/rotanik.exe" ]] || fail "files went into a folder whose rights were not set"
logs_say "Не вдалося встановити права доступу до папки C:\\Нова папка"
clean_slate

# ---- A data folder that somebody made before the first installation is not adopted
mkdir -p "$data/Nuz"
printf '[NUMBERS]\r\nNumber1=999\r\n' >"$data/prog.ini"
printf 'Підкинуте питання\r\n' >"$data/Nuz/nuz0.tx"
install
expect 20 "the installation beside a planted data folder"
aside=("$programdata"/Rotanik.old-*)
[[ -f ${aside[0]}/prog.ini && $(cat "${aside[0]}/Nuz/nuz0.tx") == 'Підкинуте питання'* ]] ||
  fail "the planted data folder was not set aside whole"
[[ ! -e $data/prog.ini && ! -e $data/Nuz ]] || fail "the planted files were adopted"
logs_say "перейменовано на"

# ---- Install
for file in rotanik.exe rotanik-teacher.exe rotanik-bank.exe uninstall.exe installed-files.txt Qt6Core.dll platforms/qwindows.dll \
            rotanik-clip.dll rotanik-sound.dll rotanik-password.dll Nuz/nuz0.tx Vus/vus20.tx; do
  [[ -f $folder/$file ]] || fail "$file is missing after the installation"
done
grep -q 'Підкинуте' "$folder/Nuz/nuz0.tx" && fail "a planted question reached the banks"
[[ ! -e $folder/prog.ini && ! -e $folder/rotanik-layout.exe ]] || fail "the installer shipped a prog.ini or its helper"
[[ -f $start_menu ]] || fail "no Start-menu shortcut"
[[ -f $desk_menu ]] || fail "no Start-menu shortcut of the teacher's desk"
[[ -f $desktop ]] || fail "no desktop shortcut (the silent default makes one)"
registered || fail "no entry among the installed programs with version $version"
run reg query "$key" /v Publisher 2>/dev/null | grep -q Publisher || fail "the entry has no publisher"
[[ $(recorded Layout) == unlinked && $(recorded ProgramFolder) == "$install_windows" ]] ||
  fail "the record says layout \"$(recorded Layout)\", folder \"$(recorded ProgramFolder)\""
# Without links the data folder keeps only the installation's log.
[[ $(ls "$data") == install.log ]] || fail "the layout without links left more than the log in $data: $(ls "$data")"
logs_say "Банки питань і prog.ini — у папці програми"

# ---- Start, and an edit to a bank
# On Windows' own window platform, as a user starts it: the suite's offscreen platform, set for the
# test programs, would leave no window to find.
env -u QT_QPA_PLATFORM tools/windows/wine-run.sh --prefix "$prefix" --timeout 300 -- "$folder/rotanik.exe" \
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

# ---- An upgrade while the program runs: stopped before anything is touched
before_files=$(program_files)
install
expect 13 "the upgrade while rotanik.exe runs"
[[ $(program_files) == "$before_files" ]] || fail "the stopped upgrade changed the program folder"
logs_say "запущено з папки $install_windows"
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

# ---- Reinstall, over a version that shipped a DLL this one does not; a downgrade
printf 'old\r\n' >"$folder/avcodec-58.dll"
printf 'avcodec-58.dll\r\n' >>"$folder/installed-files.txt"
printf 'mine\r\n' >"$folder/адміністратора.txt"
install
expect 0 "the reinstallation"
[[ $(teachers_files) == "$before" ]] || fail "the reinstallation changed the teachers' files"
[[ ! -e $folder/avcodec-58.dll ]] || fail "a file of the older version that this one does not ship is left"
[[ -f $folder/адміністратора.txt ]] || fail "the reinstallation removed a file that no version shipped"
rm "$folder/адміністратора.txt"
run reg add "$key" /v DisplayVersion /d 99.0 /f >/dev/null 2>&1
install
expect 12 "the installation over a newer version"
run reg add "$key" /v DisplayVersion /d "$version" /f >/dev/null 2>&1

# ---- icacls fails: the recorded layout is kept, or the installation stops untouched
fake_icacls
icacls_log=$work/icacls.log
export ROTANIK_FAKE_ICACLS_LOG="Z:${icacls_log//\//\\}"
install
expect 0 "the reinstallation of the layout without links while icacls fails"
[[ $(recorded Layout) == unlinked && $(teachers_files) == "$before" ]] || fail "a failing icacls changed the layout"
[[ ! -s $icacls_log ]] || fail "the layout without links in Program Files ran icacls: $(iconv -f UTF-16 -t UTF-8 "$icacls_log")"
# The record says the banks are in the data folder, behind links (what a real Windows makes).
run reg add "$record" /v Layout /d linked /f >/dev/null 2>&1
before_files=$(program_files)
install
expect 18 "the reinstallation of the linked layout while icacls fails"
[[ $(program_files) == "$before_files" ]] || fail "the stopped reinstallation changed the program folder"
[[ $(recorded Layout) == linked && ! -e $data/Nuz ]] || fail "the stopped reinstallation changed the layout"
[[ -s $icacls_log ]] || fail "the linked layout ran no icacls"
calls=$(iconv -f UTF-16 -t UTF-8 "$icacls_log")
grep -v ' /L /C ' <<<"$calls" && fail "icacls ran without /L and /C"
grep -qF 'C:\ProgramData\Rotanik' <<<"$calls" || fail "icacls did not run on the data folder: $calls"
logs_say "Нічого з програми не замінено"
unset ROTANIK_FAKE_ICACLS_LOG
real_icacls
run reg add "$record" /v Layout /d unlinked /f >/dev/null 2>&1

# ---- Uninstall keeping the teachers' files
uninstall
[[ $(teachers_files) == "$before" ]] || fail "the uninstallation changed the teachers' files"
for gone in "$folder/rotanik.exe" "$folder/Qt6Core.dll" "$folder/platforms" "$folder/uninstall.exe" \
            "$folder/installed-files.txt" "$start_menu" "$desk_menu" "$desktop"; do
  [[ ! -e $gone ]] || fail "the uninstallation left ${gone#"$prefix/"}"
done
[[ $(recorded Layout) == unlinked ]] || fail "the uninstallation that keeps the banks lost the record of where they are"

# ---- The window's installation: the finish page starts nothing
setup_status "${install_words[@]}" &
gui=$!
tries=0
until window=$(xdotool search --onlyvisible --name "Ротанік" 2>/dev/null | head -n 1) && [[ -n $window ]]; do
  sleep 0.5
  tries=$((tries + 1))
  ((tries < 240)) || fail "the installer's window did not show"
done
# Components, Folder: Next and Install; then the installation runs and the finish page shows.
for page in components folder; do
  sleep 2
  xdotool windowactivate --sync "$window" key --clearmodifiers Return 2>/dev/null || xdotool key Return
done
tries=0
until [[ -f $folder/uninstall.exe ]] && registered; do
  sleep 1
  tries=$((tries + 1))
  ((tries < 180)) || fail "the window's installation did not finish"
done
sleep 3
import -window root "$build/check-installer-finish-page.png" 2>/dev/null || true
xdotool windowactivate --sync "$window" key --clearmodifiers Return 2>/dev/null || xdotool key Return
wait "$gui" || true
sleep 3
pgrep -f 'rotanik\.exe' >/dev/null && fail "the finish page started the program (with the installer's rights)"
[[ $(teachers_files) == "$before" ]] || fail "the window's installation over kept files changed them"

# ---- Uninstall everything, waiting for it with _?=: nothing beside the installation goes
mkdir -p "$neighbour" "$programdata/Rotanik2"
echo keep >"$neighbour/keep.txt"
echo keep >"$programdata/Rotanik2/keep.txt"
status=0
# _?= comes last and takes no quotes, as /D= does.
run "$folder/uninstall.exe" /S /REMOVEDATA "_?=${install_words[0]#/D=}" "${install_words[@]:1}" || status=$?
expect 0 "the uninstallation with /REMOVEDATA"
# Run in place, the uninstaller leaves itself and so its folder; the guide says to remove them.
rm -f "$folder/uninstall.exe"
rmdir "$folder" 2>/dev/null || fail "the uninstallation with /REMOVEDATA left in the folder: $(ls "$folder")"
for gone in "$data" "$start_menu" "$desktop"; do
  [[ ! -e $gone ]] || fail "the uninstallation with /REMOVEDATA left ${gone#"$prefix/"}"
done
registered && fail "the entry among the installed programs is left"
[[ -z $(recorded Layout) ]] || fail "the record is left"
[[ -f $neighbour/keep.txt && -f $programdata/Rotanik2/keep.txt && -f ${aside[0]}/prog.ini ]] ||
  fail "/REMOVEDATA removed something that was not the installation's"
clean_slate

python3 tools/windows/check-installer-rights.py packaging/windows/rotanik.nsi
echo "check-installer: Windows 7 refused; folders outside Program Files refused; a planted data folder set" \
  "aside; installed into $install_windows, started, a bank edited; the upgrade while it ran stopped untouched;" \
  "a downgrade refused; icacls failing kept the layout or stopped untouched; uninstalling kept the banks; the" \
  "finish page started nothing; /REMOVEDATA removed only its own (Wine: the layout without links)"
