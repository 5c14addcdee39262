#!/bin/sh
# Adds menu entries for the program in this folder and for its teacher's desk to the current user's
# desktop menu, or with --remove takes them away again. Each folder gets entries of its own, so a
# copy on a USB stick and one in the home folder can both have them.
set -eu

usage() {
    echo "Використання: $0 [--remove]" >&2
    echo "  без параметрів — додати пункти меню «Ротанік» і «Ротанік — кабінет учителя» для цієї папки;" >&2
    echo "  --remove — прибрати їх" >&2
}

folder=$(cd "$(dirname "$0")" && pwd -P)
case $folder in
    *'
'*) echo "Назва папки містить символ нового рядка; пункт меню для неї не створити." >&2; exit 1 ;;
esac
applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
key=$(printf '%s' "$folder" | md5sum | cut -c1-12)
entry=$applications/rotanik-portable-$key.desktop
desk_entry=$applications/rotanik-teacher-portable-$key.desktop

# A value of a desktop entry keeps its backslashes only when they are doubled. The lines are
# written with printf, since the shell's echo would read the backslashes as escapes.
escape_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
# An Exec argument in double quotes, where ", `, $ and \ each need a backslash, and % is doubled.
quote_exec() { printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g; s/%/%%/g')"; }

case ${1:-} in
    --remove)
        if [ -e "$entry" ] || [ -e "$desk_entry" ]; then
            rm -f "$entry" "$desk_entry"
            echo "Пункти меню прибрано: $entry, $desk_entry"
        else
            echo "Пунктів меню для цієї папки немає."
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
        # The teacher's desk, where the folder has it.
        if [ -x "$folder/rotanik-teacher" ]; then
            temporary=$desk_entry.tmp.$$
            {
                printf '%s\n' "[Desktop Entry]"
                printf '%s\n' "Type=Application"
                printf '%s\n' "Name=Rotanik Teacher's Desk"
                printf '%s\n' "Name[uk]=Ротанік — кабінет учителя"
                printf '%s\n' "Comment=Question banks and results ($(escape_value "$folder"))"
                printf '%s\n' "Comment[uk]=Банки питань і результати учнів ($(escape_value "$folder"))"
                printf '%s\n' "Exec=$(escape_value "$(quote_exec "$folder/rotanik-teacher")")"
                printf '%s\n' "Icon=$(escape_value "$folder/org.rotanik.Rotanik.Teacher.png")"
                printf '%s\n' "Terminal=false"
                printf '%s\n' "Categories=Education;Qt;"
                printf '%s\n' "StartupNotify=true"
            } > "$temporary"
            chmod 644 "$temporary"
            mv -f "$temporary" "$desk_entry"
            echo "Пункт меню «Ротанік — кабінет учителя» додано: $desk_entry"
        fi
        ;;
    *)
        usage
        exit 2
        ;;
esac
