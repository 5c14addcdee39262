#!/usr/bin/env python3
"""Packs the application icon's PNG sizes (packaging/icons/hicolor, made by tools/make-icons.sh)
into the Windows icon file packaging/windows/rotanik.ico, which the executable carries as its
resource and the installer and its shortcuts show.

The small sizes are stored as Windows bitmaps with an alpha channel and a transparency mask, which
every part of Windows reads; 128 and 256 pixels as PNG, as Windows itself stores large icons.
Only the standard library is used, and the output depends on nothing but the PNGs, so running the
script again without changing them gives the same bytes. The .ico is kept in the repository:
building needs no image tools. Run this after changing the icon's PNGs.

    tools/make-windows-icon.py [OUTPUT.ico [ICON]]

ICON names the icon's PNGs in packaging/icons/hicolor: org.rotanik.Rotanik (the program's, the
default) or org.rotanik.Rotanik.Teacher (the teacher's desk, packed as rotanik-teacher.ico).
"""
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZES = (16, 32, 48, 64, 128, 256)
PNG_FROM = 128  # this size and larger are stored as PNG


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def rgba_rows(data):
    """The rows of an 8-bit RGBA, non-interlaced PNG, top row first, as bytes of R G B A."""
    header = None
    compressed = b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError("expected an 8-bit RGBA PNG without interlacing")
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, up_left)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap_entry(png):
    """A 32-bit Windows bitmap of the picture: BGRA rows from the bottom up, then the mask."""
    width, height, rows = rgba_rows(png)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    for row in reversed(rows):
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            colours += bytes((b, g, r, a))
    # The mask marks the fully transparent pixels; each of its rows fills whole 32-bit words.
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[4 * x + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(colours) + bytes(mask)


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "packaging/windows/rotanik.ico"
    name = sys.argv[2] if len(sys.argv) > 2 else "org.rotanik.Rotanik"
    images = []
    for size in SIZES:
        png = (ROOT / f"packaging/icons/hicolor/{size}x{size}/{name}.png").read_bytes()
        width, height, _ = rgba_rows(png)
        if (width, height) != (size, size):
            raise SystemExit(f"{size}x{size}: the PNG is {width}x{height}")
        images.append((size, png if size >= PNG_FROM else bitmap_entry(png)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, image in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset + len(body))
        body += image
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(directory + body)


if __name__ == "__main__":
    main()
