#!/bin/sh
# Adds a menu entry for the program in this folder to the current user's desktop menu, or with
# --remove takes that entry away again. Each folder gets an entry of its own, so a copy on a USB
# stick and one in the home folder can both have one.
set -eu

usage() {
    echo "Використання: $0 [--remove]" >&2
    echo "  без параметрів — додати пункт меню «Ротанік» для цієї папки; --remove — прибрати його" >&2
}

folder=$(cd "$(dirname "$0")" && pwd -P)
case $folder in
    *'
'*) echo "Назва папки містить символ нового рядка; пункт меню для неї не створити." >&2; exit 1 ;;
esac
applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
entry=$applications/rotanik-portable-$(printf '%s' "$folder" | md5sum | cut -c1-12).desktop

# A value of a desktop entry keeps its backslashes only when they are doubled. The lines are
# written with printf, since the shell's echo would read the backslashes as escapes.
escape_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
# An Exec argument in double quotes, where ", `, $ and \ each need a backslash, and % is doubled.
quote_exec() { printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g; s/%/%%/g')"; }

case ${1:-} in
    --remove)
        if [ -e "$entry" ]; then
            rm -f "$entry"
            echo "Пункт меню прибрано: $entry"
        else
            echo "Пункту меню для цієї папки немає."
        fi
        ;;
    '')
        if [ ! -x "$folder/rotanik" ]; then
            echo "У папці $folder немає програми rotanik, яку можна запустити." >&2
            exit 1
        fi
        mkdir -p "$applications"
        temporary=$entry.tmp.$$
        {
            printf '%s\n' "[Desktop Entry]"
            printf '%s\n' "Type=Application"
            printf '%s\n' "Name=Rotanik"
            printf '%s\n' "Name[uk]=Ротанік"
            printf '%s\n' "Comment=Multiple-choice tests for students ($(escape_value "$folder"))"
            printf '%s\n' "Comment[uk]=Тести з вибором відповіді для учнів ($(escape_value "$folder"))"
            printf '%s\n' "Exec=$(escape_value "$(quote_exec "$folder/rotanik")")"
            printf '%s\n' "Icon=$(escape_value "$folder/org.rotanik.Rotanik.png")"
            printf '%s\n' "Terminal=false"
            printf '%s\n' "Categories=Education;Qt;"
            printf '%s\n' "StartupNotify=true"
        } > "$temporary"
        chmod 644 "$temporary"
        mv -f "$temporary" "$entry"
        echo "Пункт меню «Ротанік» додано: $entry"
        ;;
    *)
        usage
        exit 2
        ;;
esac
