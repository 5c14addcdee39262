#!/usr/bin/env bash
# Checks the portable zip of tools/windows/package.sh under Wine: its layout, and that every DLL in
# the unpacked folder is needed. The program starts from the unpacked folder with Wine's trace of
# loaded DLLs and nothing else on its DLL path, and loads its sound module once its window shows;
# the keyboard then opens the About window (picture and clip) and the question editor's password
# window, where a new password is typed and accepted (the password module); the teacher's desk
# starts from the same folder, takes that password and shows its window. Every DLL in the folder
# must have been loaded by then, and every DLL of the program's own must have come from the folder.
# Prints the number of the folder's DLLs loaded before the main window showed.
#
#   tools/windows/check-zip.sh [ZIP]     (default: the zip of the current version in dist/packages)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${ROTANIK_WINDOWS_BUILD:-build-windows}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$(realpath "${1:-dist/packages/Rotanik-$version-windows-x64.zip}")

if [[ -z ${ROTANIK_CHECK_ZIP_INSIDE:-} ]]; then
  for tool in xwininfo xev xdotool; do
    command -v $tool >/dev/null || { echo "check-zip: $tool is missing (packages x11-utils, xdotool)" >&2; exit 1; }
  done
  ROTANIK_CHECK_ZIP_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$zip"
fi

fail() {
  echo "check-zip: $*" >&2
  [[ -n ${ROTANIK_CHECK_ZIP_DEBUG:-} ]] && { ls -la "$folder" >&2; cat "$folder/prog.ini" >&2; }
  # What the screen showed, for whoever looks into it.
  [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null && import -window root "$build/check-zip-failed.png" 2>/dev/null
  exit 1
}

# ---- The layout
python3 - "$zip" <<'EOF' || exit 1
import re, sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
problems = [f"outside Rotanik\\: {n}" for n in names if not n.startswith("Rotanik/")]
files = {n[len("Rotanik/"):] for n in names if not n.endswith("/")}
required = ["rotanik.exe", "rotanik-teacher.exe", "rotanik-bank.exe", "rotanik-clip.dll", "rotanik-sound.dll",
            "rotanik-password.dll", "qt.conf",
            "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll", "imageformats/qjpeg.dll",
            "test2.bmp", "bgmepilog.mp3", "pr.wav", "nepr.wav", "GLOBE.AVI",
            "ПРОЧИТАЙ.txt", "Посібник учителя.html"]
problems += [f"missing: {n}" for n in required if n not in files]
for level in ("Nuz", "Ser", "Dost", "Vus"):
    samples = {f"{level}/{level.lower()}{i}.tx" for i in range(21)}
    problems += [f"missing: {n}" for n in sorted(samples - files)]
problems += [f"must not be shipped: {n}" for n in files
             if re.match(r"(?i)^(prog\.ini(\.lock)?|results(/.*)?)$", n)]
known = re.compile(r"^[^/]+\.dll$|^(Nuz|Ser|Dost|Vus)/[a-z]+\d+\.tx$|^Посібник учителя/[^/]+$")
problems += [f"unexpected: {n}" for n in sorted(files) if n not in required and not known.match(n)]
archive = zipfile.ZipFile(sys.argv[1])
readme = archive.read("Rotanik/ПРОЧИТАЙ.txt")
if b"\n" in readme.replace(b"\r\n", b""):
    problems.append("ПРОЧИТАЙ.txt has a line end without CR")
readme.decode("utf-8-sig")
page = archive.read("Rotanik/Посібник учителя.html").decode("utf-8")
for picture in re.findall(r'<img src="([^"]+)"', page):
    if not picture.startswith("http") and f"Rotanik/{picture}" not in names:
        problems.append(f"the guide shows a missing picture: {picture}")
for p in problems:
    print("check-zip:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# ---- Every DLL loaded by some window
work=$(mktemp -d)
trap 'WINEPREFIX=$PWD/$build/wine wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# A folder whose path holds Cyrillic letters and blanks, as a school's may.
folder="$work/Шкільна флешка/Rotanik"
mkdir -p "$work/Шкільна флешка"
(cd "$work/Шкільна флешка" && unzip -q "$zip")
trace=$work/trace.txt

# A mapped window of at least 200 x 100 pixels with the given title; Wine's hidden helpers are smaller.
window_titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    read -r w h < <(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    ((w >= 200 && h >= 100)) && return 0
  done
  return 1
}
wait_for() {  # wait_for WHAT COMMAND...: up to 60 s
  local what=$1 tries=0
  shift
  until "$@"; do
    sleep 0.25
    tries=$((tries + 1))
    ((tries < 240)) || fail "$what did not happen within 60 s"
  done
}
loaded_in() { grep -a 'Loaded L"' | grep -a ': native' | sed -E 's/.*Loaded L"([^"]*)".*/\1/' | sed 's/\\\\/\\/g'; }
loaded() { loaded_in <"$trace"; }
trace_has() { grep -aqi "Loaded L\".*\\\\\\\\$1\"" "$trace"; }

# The X server's notices of top-level windows go into the trace file as they come, so that it says
# which DLLs were loaded before the main window was mapped (tools/windows/loaded-before-window.py).
stdbuf -oL xev -root -event substructure >>"$trace" 2>/dev/null &
xev=$!
sleep 0.5
env -u QT_QPA_PLATFORM ROTANIK_WINEDEBUG=+loaddll \
  tools/windows/wine-run.sh --prefix "$PWD/$build/wine" --timeout 120 -- "$folder/rotanik.exe" >/dev/null 2>>"$trace" &
wait_for "the main window" window_titled "^Тест$"
sleep 0.5
kill "$xev" 2>/dev/null || true
before_window=$(python3 tools/windows/loaded-before-window.py "$trace" | loaded_in | grep -vi '\.exe$' |
                sed 's/.*\\Rotanik\\//' | sort -u | tr '\n' ' ')
wait_for "the sound module after the main window" trace_has rotanik-sound.dll
# About: F10 opens the first menu, Left goes round to «Відомості», Enter chooses «Про програму».
xdotool key F10 && sleep 0.5 && xdotool key Left && sleep 0.5 && xdotool key Return
wait_for "the About window's clip module" trace_has rotanik-clip.dll
wait_for "the About window's picture" trace_has qjpeg.dll
# Enter presses its Ok! button.
close_about() { window_titled "^Відомості про програму$" || return 0; xdotool key Return; sleep 1; return 1; }
wait_for "the About window's closing" close_about
# The question editor, through the tool bar's pencil button: the keyboard highlights «Редактор
# питань» in the menu bar, but under Wine Enter does not choose it.
main=$(xdotool search --onlyvisible --name "^Тест$" | head -1)
xdotool mousemove --window "$main" 60 33 click 1
wait_for "the password window" window_titled "^Введення паролю$"
sleep 1
# A new password, typed twice and accepted: its hash loads the password module, and the question
# editor opens. Tab goes from the first field over both buttons to the repeat; Shift+Tab twice
# comes back to «Прийняти», which Enter presses.
xdotool type --delay 100 "x" && xdotool key --delay 200 Tab Tab Tab && xdotool type --delay 100 "x" &&
  xdotool key --delay 200 shift+Tab shift+Tab Return
wait_for "the password module" trace_has rotanik-password.dll
# The password is stored once the question editor that it opened is closed: a click on its
# «Закрити» (424, 184 in the window, 75 × 25).
wait_for "the question editor" window_titled "^Редактор питань$"
sleep 1
editor=$(xdotool search --onlyvisible --name "^Редактор питань$" | head -1)
xdotool mousemove --window "$editor" 460 196 click 1
# The hash takes a while under Wine: the desk can take the password once it is in prog.ini.
password_saved() { grep -aq '^Kod=' "$folder/prog.ini" 2>/dev/null; }
wait_for "the new password in prog.ini" password_saved
sleep 1
# The teacher's desk from the same folder, whose path holds Cyrillic letters and blanks: its door
# asks for the editor's password just set in the folder's own prog.ini, and then its window comes up.
env -u QT_QPA_PLATFORM ROTANIK_WINEDEBUG=+loaddll \
  tools/windows/wine-run.sh --prefix "$PWD/$build/wine" --timeout 120 -- "$folder/rotanik-teacher.exe" >/dev/null 2>>"$trace" &
# Its door is one line high when a password is set.
desk_door() { xdotool search --onlyvisible --name "^Ротанік — кабінет учителя$" >/dev/null 2>&1; }
wait_for "the desk's password window" desk_door
sleep 1
# The keys go to the desk's door, not to the program's editor that is open too.
door=$(xdotool search --onlyvisible --name "^Ротанік — кабінет учителя$" | head -1)
xdotool windowactivate --sync "$door" 2>/dev/null || xdotool windowfocus --sync "$door" 2>/dev/null || true
sleep 0.5
xdotool type --delay 100 "x" && xdotool key --delay 200 Return
desk_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^Ротанік — кабінет учителя$" 2>/dev/null); do
    read -r w h < <(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    ((w >= 800 && h >= 500)) && return 0
  done
  return 1
}
wait_for "the desk's window" desk_window
# The bank tool, as a teacher runs it.
ROTANIK_WINEDEBUG=+loaddll tools/windows/wine-run.sh --prefix "$PWD/$build/wine" --timeout 60 -- \
  "$folder/rotanik-bank.exe" check "$(sed 's|/|\\|g; s|^|Z:|' <<<"$folder")" >/dev/null 2>>"$trace" ||
  fail "rotanik-bank.exe check failed in the unpacked folder"

# Wine's trace writes letters beyond ASCII as \XXXX escapes: a DLL counts as the folder's by the
# unpacking folder in front and Rotanik\ before its name.
unpacked=$(sed 's|/|\\|g; s|^|Z:|' <<<"$work")
problems=0
if loaded | grep -vF "$unpacked\\" | grep -q . || loaded | grep -vqF '\Rotanik\'; then
  echo "check-zip: DLLs of the program's own came from outside its folder:" >&2
  loaded | grep -vF '\Rotanik\' >&2 || true
  loaded | grep -vF "$unpacked\\" >&2 || true
  problems=1
fi
loaded_names=$(loaded | sed 's/.*\\Rotanik\\//; s/\\/\//g' | tr 'A-Z' 'a-z' | sort -u)
while read -r dll; do
  name=${dll#"$folder/"}
  if ! grep -qxF "$(tr 'A-Z' 'a-z' <<<"$name")" <<<"$loaded_names"; then
    echo "check-zip: $name is in the folder but no window loaded it" >&2
    problems=1
  fi
done < <(find "$folder" -iname '*.dll' | sort)
((problems == 0)) || exit 1
echo "check-zip: layout right; all $(find "$folder" -iname '*.dll' | wc -l) DLLs in the folder loaded;" \
  "$(wc -w <<<"$before_window") of them before the main window showed: $before_window"
