#!/usr/bin/env bash
# Unpacks the portable .tar.gz as a teacher would and checks that it is a ready program folder:
# everything under Rotanik/, complete sample banks and no prog.ini, the teacher's guide with the
# pictures it shows, a README whose apt line names every run-time package the .deb depends on, a
# bank tool that finds its banks from wherever the folder lies, and a menu entry that survives an
# awkward folder name and goes away again.
set -euo pipefail
packages=$1
work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

tarballs=("$packages"/rotanik-*-portable-*.tar.gz)
[[ ${#tarballs[@]} -eq 1 && -f ${tarballs[0]} ]] || fail "expected exactly one portable tarball"
tarball=${tarballs[0]}
outside=$(tar -tzf "$tarball" | grep -v '^Rotanik/' || true)
[[ -z $outside ]] || fail "entries outside Rotanik/: $outside"

rm -rf "$work"
# A folder name with a blank, a dollar, a percent sign, a quote and a backslash, as a stick may have.
base="$work/USB stick \$HOME 100% \"x\" a\\b"
mkdir -p "$base" "$work/home" "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"   # tar would read the backslash of -C as an escape
mv "$work/unpacked/Rotanik" "$base/"
folder=$base/Rotanik

for exe in rotanik rotanik-teacher rotanik-bank install-menu-entry.sh; do
  [[ -x $folder/$exe ]] || fail "no executable $exe"
done
# The modules the windows load from beside the program: the clip decoder, the sound stack, the
# password hash.
for file in rotanik-clip.so rotanik-sound.so rotanik-password.so \
            test2.bmp bgmepilog.mp3 pr.wav nepr.wav GLOBE.AVI README.txt org.rotanik.Rotanik.png \
            org.rotanik.Rotanik.Teacher.png; do
  [[ -f $folder/$file ]] || fail "no $file"
done
[[ ! -e $folder/prog.ini ]] || fail "the folder ships a prog.ini"
# Every picture the teacher's guide shows lies beside it.
pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$folder/teacher-guide.md" | sed 's/.*(\(.*\))$/\1/')
[[ -n $pictures ]] || fail "the teacher's guide shows no picture"
for picture in $pictures; do
  [[ -f $folder/$picture ]] || fail "the teacher's guide shows $picture, which is not beside it"
done

"$folder/rotanik-bank" check > "$work/check.txt" || { cat "$work/check.txt"; fail "the bank check of the unpacked folder failed"; }

# The README's one apt line must name every package of the .deb's dependencies but adduser,
# which only the system install needs, and the C and C++ run-time of every Debian system.
apt_line=$(grep -E '^ *sudo apt install ' "$folder/README.txt")
deb=$(ls "$packages"/rotanik_*.deb)
for package in $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//'); do
  case $package in adduser | libc6 | libgcc-s1 | libstdc++6) continue ;; esac
  grep -qw -- "$package" <<<"$apt_line" || fail "README's apt line lacks $package"
done

export HOME=$work/home
unset XDG_DATA_HOME
"$folder/install-menu-entry.sh" >/dev/null
entries=("$HOME"/.local/share/applications/rotanik-portable-*.desktop)
[[ ${#entries[@]} -eq 1 && -f ${entries[0]} ]] || fail "no menu entry made"
entry=${entries[0]}
desktop-file-validate "$entry" || fail "the menu entry does not validate"
# Undo the two levels of escaping and the quotes: what is left must be the program's path.
exec_value=$(sed -n 's/^Exec=//p' "$entry")
unescaped=$(printf '%s' "$exec_value" | sed 's/\\\\/\\/g; s/%%/%/g')
unquoted=$(printf '%s' "$unescaped" | sed 's/^"//; s/"$//; s/\\\([\\"`$]\)/\1/g')
[[ $unquoted == "$folder/rotanik" ]] || fail "Exec leads to [$unquoted], not [$folder/rotanik]"
# The teacher's desk has an entry of its own beside it.
desk_entries=("$HOME"/.local/share/applications/rotanik-teacher-portable-*.desktop)
[[ ${#desk_entries[@]} -eq 1 && -f ${desk_entries[0]} ]] || fail "no menu entry made for the teacher's desk"
desk_entry=${desk_entries[0]}
desktop-file-validate "$desk_entry" || fail "the desk's menu entry does not validate"
exec_value=$(sed -n 's/^Exec=//p' "$desk_entry")
unescaped=$(printf '%s' "$exec_value" | sed 's/\\\\/\\/g; s/%%/%/g')
unquoted=$(printf '%s' "$unescaped" | sed 's/^"//; s/"$//; s/\\\([\\"`$]\)/\1/g')
[[ $unquoted == "$folder/rotanik-teacher" ]] || fail "the desk's Exec leads to [$unquoted]"
"$folder/install-menu-entry.sh" >/dev/null
[[ $(ls "$HOME"/.local/share/applications | wc -l) -eq 2 ]] || fail "a second run made more entries"
"$folder/install-menu-entry.sh" --remove >/dev/null
[[ ! -e $entry && ! -e $desk_entry ]] || fail "--remove left an entry"
echo "portable folder ok: $(basename "$tarball")"
