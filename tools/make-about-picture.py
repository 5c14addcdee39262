#!/usr/bin/env python3
"""Renders the About window's picture: an abstract illustration in blues and purples.

A night-blue to violet gradient, soft glowing circles and a few light waves, 300 x 225 pixels,
saved as a baseline JFIF JPEG at 96 dots per inch by ImageMagick's `convert`.

Usage: make-about-picture.py [output]   (default: src/ui/resources/about.jpg)
"""
import math
import os
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 300, 225

# Soft circles: centre x, centre y, radius, colour, strength.
GLOWS = (
    (70, 60, 70, (120, 90, 255), 0.75),
    (230, 150, 90, (80, 160, 255), 0.6),
    (160, 40, 45, (200, 120, 255), 0.5),
    (40, 190, 55, (90, 60, 220), 0.55),
    (260, 40, 35, (150, 200, 255), 0.45),
)

# Waves: base height, amplitude, wave length, phase, colour.
WAVES = (
    (150, 14, 170, 0.0, (170, 150, 255)),
    (170, 10, 120, 1.7, (110, 180, 255)),
    (190, 16, 210, 3.1, (200, 140, 250)),
)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def pixel(x, y):
    # Diagonal gradient from deep night blue to violet.
    t = (0.6 * y / HEIGHT + 0.4 * x / WIDTH)
    colour = mix((12, 16, 60), (70, 30, 120), t)
    for cx, cy, r, glow, strength in GLOWS:
        d2 = ((x - cx) ** 2 + (y - cy) ** 2) / (r * r)
        colour = mix(colour, glow, strength * math.exp(-2.2 * d2))
    for base, amp, length, phase, line in WAVES:
        wy = base + amp * math.sin(2 * math.pi * x / length + phase)
        d = abs(y - wy)
        colour = mix(colour, line, 0.55 * math.exp(-(d / 2.2) ** 2))
        if y > wy:  # a faint veil below each wave deepens the lower part
            colour = mix(colour, (40, 20, 110), 0.08)
    return bytes(max(0, min(255, round(c))) for c in colour)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "src", "ui", "resources", "about.jpg")
    data = b"".join(pixel(x, y) for y in range(HEIGHT) for x in range(WIDTH))
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "about.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + data)
        subprocess.run(["convert", ppm, "-strip", "-interlace", "none", "-quality", "90",
                        "-sampling-factor", "2x2", "-units", "PixelsPerInch", "-density", "96",
                        "jpeg:" + out], check=True)
    print(f"{out}: {WIDTH}x{HEIGHT}, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
