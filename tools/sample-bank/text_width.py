"""Measures how wide a text is drawn in the main window's font, from the fonts' own metrics.

The main window asks for "MS Sans Serif" at 11 pixels and falls back to Liberation Sans and
then DejaVu Sans, the fonts the program's packages install. A text is as wide as the sum of its
characters' advance widths; the wider of the two fallback fonts decides, so a line that fits
fits on either. Only the TrueType tables that give advance widths are read: head (units per
em), hhea and hmtx (advances by glyph), cmap format 4 (glyph by character).
"""
import pathlib
import struct

PIXEL_SIZE = 11
FONT_FILES = [
    pathlib.Path("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"),
    pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
]


class TrueTypeWidths:
    def __init__(self, data):
        tables = {}
        for i in range(struct.unpack_from(">H", data, 4)[0]):
            tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            tables[tag] = offset
        self._units_per_em = struct.unpack_from(">H", data, tables[b"head"] + 18)[0]
        metrics = struct.unpack_from(">H", data, tables[b"hhea"] + 34)[0]
        self._advances = [struct.unpack_from(">H", data, tables[b"hmtx"] + 4 * i)[0] for i in range(metrics)]
        self._glyphs = self._unicode_glyphs(data, tables[b"cmap"])

    @staticmethod
    def _unicode_glyphs(data, cmap):
        """Character code to glyph index from the Windows Unicode (3, 1) subtable."""
        for i in range(struct.unpack_from(">H", data, cmap + 2)[0]):
            platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
            if (platform, encoding) == (3, 1) and struct.unpack_from(">H", data, cmap + offset)[0] == 4:
                break
        else:
            raise ValueError("no Unicode cmap of format 4")
        table = cmap + offset
        segments = struct.unpack_from(">H", data, table + 6)[0] // 2
        ends = struct.unpack_from(f">{segments}H", data, table + 14)
        starts = struct.unpack_from(f">{segments}H", data, table + 16 + 2 * segments)
        deltas = struct.unpack_from(f">{segments}h", data, table + 16 + 4 * segments)
        range_at = table + 16 + 6 * segments
        offsets = struct.unpack_from(f">{segments}H", data, range_at)
        glyphs = {}
        for k in range(segments):
            for code in range(starts[k], min(ends[k], 0xFFFE) + 1):
                if offsets[k] == 0:
                    glyph = (code + deltas[k]) & 0xFFFF
                else:
                    at = range_at + 2 * k + offsets[k] + 2 * (code - starts[k])
                    glyph = struct.unpack_from(">H", data, at)[0]
                    glyph = (glyph + deltas[k]) & 0xFFFF if glyph else 0
                glyphs[code] = glyph
        return glyphs

    def width(self, text, pixel_size=PIXEL_SIZE):
        last = len(self._advances) - 1
        units = sum(self._advances[min(self._glyphs.get(ord(c), 0), last)] for c in text)
        return units * pixel_size / self._units_per_em


def installed_fonts():
    """The fallback fonts found on this machine; empty when none is installed."""
    return [TrueTypeWidths(path.read_bytes()) for path in FONT_FILES if path.is_file()]


def drawn_width(text, fonts):
    """The text's width in pixels in the widest of the fonts, or None without fonts."""
    return max((font.width(text) for font in fonts), default=None)
