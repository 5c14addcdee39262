#!/usr/bin/env python3
"""Reads one file holding both Wine's trace of loaded DLLs (+loaddll) and xev's notices of the root
window's top-level windows (xev -root -event substructure), line by line as they came, and prints
the trace's lines of the DLLs (no executables) loaded before the first window of at least
200 x 100 pixels was mapped; Wine's hidden helper windows are smaller.

    loaded-before-window.py FILE
"""
import re
import sys

sizes, event, loaded = {}, None, []
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    head = re.match(r"^(\w+Notify) event", line)
    if head:
        event = head.group(1)
        continue
    if line.startswith((" ", "\t")):
        window = re.search(r"window (0x[0-9a-f]+), \(-?\d+,-?\d+\), width (\d+), height (\d+)", line)
        if event in ("CreateNotify", "ConfigureNotify") and window:
            sizes[window.group(1)] = (int(window.group(2)), int(window.group(3)))
        mapped = re.search(r"window (0x[0-9a-f]+), override", line)
        if event == "MapNotify" and mapped:
            width, height = sizes.get(mapped.group(1), (0, 0))
            if width >= 200 and height >= 100:
                break
        continue
    if 'Loaded L"' in line and not re.search(r'\.exe"', line, re.I):
        loaded.append(line.rstrip("\n"))
else:
    print("loaded-before-window: no window was seen mapped; every DLL is counted", file=sys.stderr)
print("\n".join(loaded))
