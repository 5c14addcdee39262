#!/usr/bin/env python3
"""Renders assets/GLOBE.AVI: a small globe turning once, 8-bit RLE frames in an AVI file.

The About window keys out the colour of the first frame's top-left pixel, so the background is
one flat colour that the globe itself never uses, and the globe's silhouette is not blended into
it. Every frame is a key frame; the last frame leads back to the first without a jump.

Usage: make-globe-clip.py [output]   (default: assets/GLOBE.AVI beside this tools folder)
"""
import math
import os
import struct
import sys

SIZE = 100            # frame width and height
FRAMES = 36           # one turn
FPS = 12              # 3 seconds a turn
RADIUS = 46
TILT = math.radians(20)   # the axis leans towards the viewer, so the poles show
BACKGROUND = (255, 0, 255)
SHADES = 48               # shading levels per material

# Palette: 0 background, then ocean, land and grid lines, each SHADES levels from dark to light.
OCEAN = ((10, 30, 90), (70, 150, 235))
LAND = ((20, 70, 25), (120, 200, 90))
GRID = ((90, 110, 150), (225, 235, 250))
MATERIALS = (OCEAN, LAND, GRID)


def build_palette():
    palette = [BACKGROUND]
    for dark, light in MATERIALS:
        for i in range(SHADES):
            t = i / (SHADES - 1)
            palette.append(tuple(round(d + (l - d) * t) for d, l in zip(dark, light)))
    assert BACKGROUND not in palette[1:]
    return palette + [(0, 0, 0)] * (256 - len(palette))


def land_height(lon, lat):
    """A smooth field periodic in longitude; where it is high there is land."""
    return (math.sin(2 * lon + 0.5) * math.cos(lat * 1.3)
            + 0.7 * math.sin(3 * lon - 1.2 + 2 * lat)
            + 0.5 * math.cos(5 * lon + 3 * lat + 0.3)
            + 0.6 * math.sin(lat * 3.1 + 1.0))


def render_frame(turn):
    """Palette indices, rows top-down, of the globe turned by `turn` radians."""
    light = (-0.5, -0.55, 0.67)  # from the upper left, towards the viewer
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    centre = (SIZE - 1) / 2
    rows = []
    for py in range(SIZE):
        row = bytearray(SIZE)
        for px in range(SIZE):
            x = (px - centre) / RADIUS
            y = (py - centre) / RADIUS
            rr = x * x + y * y
            if rr > 1.0:
                continue  # background, index 0
            z = math.sqrt(1.0 - rr)
            # Undo the tilt around the x axis to get globe coordinates.
            gy = y * math.cos(TILT) - z * math.sin(TILT)
            gz = y * math.sin(TILT) + z * math.cos(TILT)
            lat = math.asin(max(-1.0, min(1.0, -gy)))
            lon = math.atan2(x, gz) + turn
            brightness = max(0.0, x * light[0] + y * light[1] + z * light[2])
            brightness = 0.25 + 0.75 * brightness
            step = math.radians(30)
            on_meridian = abs(((lon + step / 2) % step) - step / 2) * math.cos(lat) < 0.022
            on_parallel = abs(((lat + step / 2) % step) - step / 2) < 0.022
            if on_meridian or on_parallel:
                material = 2
            elif land_height(lon, lat) > 0.5:
                material = 1
            else:
                material = 0
            level = min(SHADES - 1, int(brightness * SHADES))
            row[px] = 1 + material * SHADES + level
        rows.append(bytes(row))
    return rows


def rle8_row(row):
    """One row in BI_RLE8: runs as (count, value), mixed stretches in absolute mode."""
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 255 and row[i + run] == row[i]:
            run += 1
        if run >= 3 or n - i < 3:
            out += bytes((run, row[i]))
            i += run
            continue
        # Absolute mode: gather values until a run of three begins.
        j = i
        while j < n and j - i < 255:
            if j + 2 < n and row[j] == row[j + 1] == row[j + 2]:
                break
            j += 1
        count = j - i
        if count < 3:
            for k in range(i, j):
                out += bytes((1, row[k]))
        else:
            out += bytes((0, count)) + row[i:j]
            if count % 2:
                out += b"\0"  # absolute runs end on a word boundary
        i = j
    return out


def rle8_frame(rows):
    out = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        out += rle8_row(row) + b"\0\0"  # end of line
    out[-2:] = b"\0\1"  # end of bitmap replaces the last end of line
    return bytes(out)


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def list_chunk(kind, body):
    return chunk(b"LIST", kind + body)


def write_avi(path, frames, palette):
    largest = max(len(f) for f in frames)
    avih = struct.pack("<10I4I", 1000000 // FPS, largest * FPS, 0, 0x10, len(frames), 0, 1,
                       largest, SIZE, SIZE, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIII4h", b"vids", b"mrle", 0, 0, 0, 0, 1, FPS, 0,
                       len(frames), largest, 0xFFFFFFFF, 0, 0, 0, SIZE, SIZE)
    bih = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 1, largest, 3780, 3780, 256, 0)
    rgbquads = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    hdrl = list_chunk(b"hdrl", chunk(b"avih", avih)
                      + list_chunk(b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + rgbquads)))
    movi_body = bytearray()
    index = bytearray()
    for data in frames:
        offset = 4 + len(movi_body)  # from the 'movi' fourcc, as readers expect
        movi_body += chunk(b"00dc", data)
        index += struct.pack("<4sIII", b"00dc", 0x10, offset, len(data))
    body = b"AVI " + hdrl + list_chunk(b"movi", bytes(movi_body)) + chunk(b"idx1", bytes(index))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "GLOBE.AVI")
    palette = build_palette()
    frames = [rle8_frame(render_frame(2 * math.pi * i / FRAMES)) for i in range(FRAMES)]
    write_avi(out, frames, palette)
    print(f"{out}: {FRAMES} frames of {SIZE}x{SIZE} at {FPS} fps, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
