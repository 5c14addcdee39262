#!/usr/bin/env bash
# Runs a Windows program of the cross-build under wine64, in the build's own Wine prefix: the
# CMAKE_CROSSCOMPILING_EMULATOR of the Windows build, so ctest and GoogleTest's test discovery
# run every test program through it.
#
#   wine-run.sh --prefix DIR --dlls DIR:DIR... [--qttest] [--timeout S] -- PROGRAM.exe [ARGS...]
#   wine-run.sh --prefix DIR --prepare
#
# --prefix  the Wine prefix, made on first use (wineboot -i) with what the windows need: the
#           Liberation and DejaVu fonts the Linux build uses in Windows' font folder, and
#           "MS Sans Serif" and "Times New Roman", which Wine lacks, standing for Liberation;
#           "Tahoma", Wine's face for menus, message boxes and the default font, for DejaVu Sans
# --dlls    folders searched for DLLs after the program's own (WINEPATH): the libraries' prefix
#           and the MinGW runtime
# --qttest  the program is a QtTest program: QtTest writes to the debugger channel when its
#           output is not a console, so its output goes to a file that is printed afterwards
# --timeout seconds before the program is killed (a modal box never closes by itself); default
#           ROTANIK_WINE_TIMEOUT or 300
# --prepare makes the prefix and starts its server, and runs nothing: the suite does this first, so
#           that making the prefix (a minute or more on a busy machine) counts against no test's
#           or test listing's time limit
#
# The programs see a Ukrainian Windows (locale uk-UA, code page 1251, 24-hour clock), as in the
# schools; ROTANIK_WINE_LOCALE names another (e.g. en_US.UTF-8).
set -euo pipefail

usage() {
  [[ $# -gt 0 ]] && echo "wine-run: $*" >&2
  echo "usage: $0 --prefix DIR [--dlls DIR:DIR...] [--qttest] [--timeout S] -- PROGRAM [ARGS...]" >&2
  echo "       $0 --prefix DIR --prepare" >&2
  exit 2
}
wineprefix="" dlls="" qttest=0 prepare=0 limit=${ROTANIK_WINE_TIMEOUT:-300}
while [[ $# -gt 0 ]]; do
  case $1 in
    --prefix|--dlls|--timeout)
      [[ $# -ge 2 ]] || usage "$1 needs a value"
      case $1 in
        --prefix) wineprefix=$2 ;;
        --dlls) dlls=$2 ;;
        --timeout) limit=$2 ;;
      esac
      shift 2 ;;
    --qttest) qttest=1; shift ;;
    --prepare) prepare=1; shift ;;
    --) shift; break ;;
    -*) usage "unknown option $1" ;;
    *) break ;;
  esac
done
if [[ $prepare == 1 ]]; then
  [[ $# -eq 0 ]] || usage "--prepare runs no program"
else
  [[ $# -ge 1 ]] || usage "no program to run"
fi
[[ -n $wineprefix ]] || usage "no Wine prefix (--prefix)"
[[ $limit =~ ^[0-9]+$ ]] || usage "--timeout takes whole seconds, not $limit"

wine=/usr/lib/wine/wine64
[[ -x $wine ]] || { echo "wine-run: $wine is missing (package wine64)" >&2; exit 1; }
# Wine's traces are off unless ROTANIK_WINEDEBUG asks for some (e.g. +loaddll).
export WINEPREFIX=$wineprefix WINELOADER=$wine WINEDEBUG=${ROTANIK_WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs .NET or a browser engine, and Wine would offer to fetch them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the Windows locale from LC_ALL; the Linux locale itself need not exist.
locale=${ROTANIK_WINE_LOCALE:-uk_UA.UTF-8}

# Wine keeps the build machine's QT_ variables from Windows programs, as they are meant for the
# Linux Qt, but passes them on when they carry its prefix WINE: the tests' QT_QPA_PLATFORM and the
# like reach the program that way.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-'C:\fonts'}
for name in $(compgen -e); do
  [[ $name == QT_* ]] && export "WINE$name=${!name}"
done

# Z: is the root of the Linux file system in every Wine prefix.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Wine's own processes (its server and services) outlive this script. They get no output of ours
# and not the lock: ctest would wait for a test until they had closed its output, and every other
# test program for the lock.
quietly() { "$@" </dev/null >/dev/null 2>&1 8>&-; }
wine_quietly() { quietly env LC_ALL="$locale" "$wine" "$@"; }

mkdir -p "$(dirname "$wineprefix")"
exec 8>"$wineprefix.lock"
flock 8
# Wine names the files on Linux in the Linux locale's character set: where the machine lacks the
# locale, that is ASCII, and every file name with a Cyrillic letter fails as "not found". The
# locale is then made once, for this prefix alone (the locales package's sources).
if [[ $(LC_ALL=$locale locale charmap 2>/dev/null) != UTF-8 ]]; then
  export LOCPATH=$wineprefix.locales
  if [[ ! -d $LOCPATH/$locale ]]; then
    mkdir -p "$LOCPATH"
    localedef -i "${locale%%.*}" -f UTF-8 "$LOCPATH/$locale" >/dev/null 2>&1 ||
      echo "wine-run: no $locale locale for Wine's file names (package locales); Cyrillic names will fail" >&2
  fi
fi
# The prefix, made once; a prefix made by an older version of these steps is made anew.
setup_version=5
if [[ $(cat "$wineprefix/.rotanik-ready" 2>/dev/null) != "$setup_version" ]]; then
  rm -rf "$wineprefix"
  wine_quietly wineboot -i
  reg=$(mktemp --suffix=.reg)
  # Wine lists a replacement under the replaced name, so Qt's windows platform finds it.
  # Wine's system font "MS Shell Dlg" is Tahoma, which Wine ships apart (fonts-wine): without it
  # the menus and message boxes would mix whatever faces GDI falls back to, a serif among them,
  # where Windows has one sans-serif face. DejaVu Sans is the face they get on Linux.
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"MS Sans Serif"="Liberation Sans"' \
    '"Times New Roman"="Liberation Serif"' \
    '"Tahoma"="DejaVu Sans"' '' \
    '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
    '"MS Sans Serif"="Liberation Sans"' \
    '"Times New Roman"="Liberation Serif"' >"$reg"
  wine_quietly regedit /S "$(windows_path "$reg")"
  rm -f "$reg"
  # The offscreen platform reads font files from one folder of its own (QT_QPA_FONTDIR), and
  # knows neither substitutes nor aliases: a family it lacks gets the first it has. The Linux
  # build's Liberation Sans and Serif, so that is Liberation Sans.
  mkdir -p "$wineprefix/drive_c/fonts"
  for font in /usr/share/fonts/truetype/liberation/LiberationS*.ttf; do
    [[ -f $font ]] && ln -sf "$font" "$wineprefix/drive_c/fonts/"
  done
  quietly wineserver -w
  echo "$setup_version" >"$wineprefix/.rotanik-ready"
fi
# One server for the prefix, kept for half a minute after its last program, with Wine's services
# started at once: a suite starts hundreds of programs, and a new server and services would cost
# each of them seconds. wineserver -p fails when the prefix's server already runs.
if quietly wineserver -p30; then
  wine_quietly wineboot
fi
exec 8>&-
[[ $prepare == 1 ]] && exit 0

winepath=""
IFS=':' read -r -a dll_dirs <<<"$dlls"
for d in "${dll_dirs[@]}"; do
  [[ -n $d ]] && winepath+="${winepath:+;}$(windows_path "$d")"
done
export WINEPATH=$winepath

program=$1; shift
args=("$@")
if [[ $qttest == 1 ]]; then
  log=$(mktemp --suffix=.txt)
  trap 'rm -f "$log"' EXIT
  args+=(-o "$(windows_path "$log"),txt")
fi
set +e
timeout -k 10 "$limit" env LC_ALL="$locale" "$wine" "$program" "${args[@]}"
rc=$?
set -e
[[ $qttest == 1 ]] && cat "$log"
if [[ $rc == 124 || $rc == 137 ]]; then
  echo "wine-run: $(basename "$program") stopped after $limit s (a modal box left open?)"
fi
exit $rc
