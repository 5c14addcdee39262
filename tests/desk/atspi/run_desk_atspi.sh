#!/bin/sh
# Runs check_desk.py on a virtual display with its own session bus, where the accessibility bus
# starts on demand. Exits with 77 (skipped) where that cannot run here.
host="$1"
here="$(dirname "$0")"
skip() { echo "SKIP: $1"; exit 77; }
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (package dbus-daemon)"
command -v xvfb-run >/dev/null || skip "xvfb-run is missing (package xvfb)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus is missing (package at-spi2-core)"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || skip "pyatspi is missing (package python3-pyatspi)"
[ -x "$host" ] || { echo "FAIL: no desk host at $host"; exit 1; }
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 "$here/check_desk.py" "$host"
