#!/usr/bin/env bash
# Looks inside the built .deb: its dependencies, maintainer scripts and layout, the teacher's desk
# with its menu entry among the programs. The program folder
# must hold only root's files, reach the teachers' files and the results journal through links into
# /var/lib/rotanik, and ship no bank file, prog.ini or journal folder of its own, or an upgrade
# would overwrite what a teacher saved. The teacher's guide has the pictures it shows beside it.
set -euo pipefail
packages=$1
work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

debs=("$packages"/rotanik_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected exactly one rotanik_*.deb in $packages"
deb=${debs[0]}
[[ $(basename "$deb") =~ ^rotanik_[0-9][0-9.]*_[a-z0-9]+\.deb$ ]] || fail "odd file name $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for needed in adduser qt6-qpa-plugins libqt6widgets6 libsodium23 libasound2 libmpg123-0 libavcodec59; do
  grep -qx "$needed" <<<"$depended" || fail "Depends lacks $needed: $depends"
done

rm -rf "$work" && mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [[ -x $work/control/$script ]] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script does not parse"
done

dpkg-deb -x "$deb" "$work/root"
root=$work/root
program=$root/usr/lib/rotanik
for exe in rotanik rotanik-teacher rotanik-bank; do
  [[ -f $program/$exe && -x $program/$exe ]] || fail "no executable $exe in the program folder"
done
for name in Nuz Ser Dost Vus prog.ini prog.ini.lock Results; do
  [[ $(readlink "$program/$name") == "/var/lib/rotanik/$name" ]] \
    || fail "$name in the program folder is no link to /var/lib/rotanik/$name"
done
# The modules the windows load from beside the program, root's and not executable as programs.
for module in rotanik-clip.so rotanik-sound.so rotanik-password.so; do
  [[ -f $program/$module && ! -L $program/$module ]] || fail "no module $module in the program folder"
done
for media in test2.bmp bgmepilog.mp3 pr.wav nepr.wav GLOBE.AVI; do
  [[ -L $program/$media && -f $program/$media ]] || fail "$media does not lead to a shipped file"
done
for level in Nuz Ser Dost Vus; do
  count=$(find "$root/usr/share/rotanik/banks/$level" -name '*.tx' -type f | wc -l)
  [[ $count -eq 21 ]] || fail "$level has $count templates, not 21"
done
for launcher in rotanik rotanik-teacher rotanik-bank; do
  [[ -x $root/usr/bin/$launcher ]] || fail "no launcher $launcher"
  grep -q "umask 002" "$root/usr/bin/$launcher" || fail "launcher $launcher keeps the user's umask"
done

# The teacher's desk has its own menu entry and icon, and the entry starts it through its launcher.
desk_entry=$root/usr/share/applications/org.rotanik.Rotanik.Teacher.desktop
[[ -f $desk_entry ]] || fail "no menu entry for the teacher's desk"
desktop-file-validate "$desk_entry" || fail "the desk's menu entry does not validate"
grep -qx 'Exec=rotanik-teacher' "$desk_entry" || fail "the desk's menu entry does not start rotanik-teacher"
for size in 16 32 48 64 128 256; do
  [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/org.rotanik.Rotanik.Teacher.png ]] \
    || fail "no ${size}x${size} icon of the teacher's desk"
done
[[ -f $root/usr/share/man/man1/rotanik-teacher.1.gz ]] || fail "no manual page of rotanik-teacher"

shipped_data=$(cd "$root" && find . \( -path ./var -o -path ./opt -o -path ./usr/local -o -name prog.ini -o -name Results \
  -o -path './usr/lib/*.tx' \) -not -type l -print)
[[ -z $shipped_data ]] || fail "the package ships what belongs to the teachers: $shipped_data"

# Every file root's and writable by root alone.
dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = bad $0 "\n" } END { printf "%s", bad }' > "$work/owners"
[[ ! -s $work/owners ]] || fail "files not owned by root: $(cat "$work/owners")"
writable=$(find "$root" -not -type l -perm /022 -print)
[[ -z $writable ]] || fail "group- or world-writable in the package: $writable"

# Every picture the teacher's guide shows lies beside it.
doc=$root/usr/share/doc/rotanik
pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$doc/teacher-guide.md" | sed 's/.*(\(.*\))$/\1/')
[[ -n $pictures ]] || fail "the teacher's guide shows no picture"
for picture in $pictures; do
  [[ -f $doc/$picture ]] || fail "the teacher's guide shows $picture, which is not beside it"
done

appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
echo "deb layout ok: $(basename "$deb")"
