#!/usr/bin/env python3
"""Draws the program's images as PNG files (standard library only).

Run it again after changing a drawing; the PNGs it writes are checked in and compiled into the
program by the build.
"""
import os
import struct
import sys
import zlib

NAVY = (12, 20, 58)
YELLOW = (255, 214, 0)
RED = (230, 40, 40)

# 3x5 pixel glyphs, rows top to bottom.
GLYPHS = {
    "Q": ["111", "101", "101", "111", "001"],
    "V": ["101", "101", "101", "101", "010"],
    "6": ["111", "100", "111", "101", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "M": ["101", "111", "111", "101", "101"],
}


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def text(img, word, left, top, scale, colour, gap=1):
    x = left
    for letter in word:
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            img[top + row * scale + dy][x + col * scale + dx] = colour
        x += (3 + gap) * scale


def text_width(word, scale, gap=1):
    return (len(word) * (3 + gap) - gap) * scale


def program_picture(size):
    """Yellow "QV" over a red "64" on a dark-navy square."""
    img = canvas(size, size, NAVY)
    big = max(1, size * 3 // 32)
    small = max(1, size * 2 // 32)
    top_h, bottom_h, space = 5 * big, 5 * small, max(1, size // 16)
    top = (size - top_h - space - bottom_h) // 2
    text(img, "QV", (size - text_width("QV", big)) // 2, top, big, YELLOW)
    text(img, "64", (size - text_width("64", small)) // 2, top + top_h + space, small, RED)
    return img


def small_icon():
    """16 by 16: a yellow Q with a red bar below."""
    img = canvas(16, 16, NAVY)
    text(img, "Q", 5, 2, 2, YELLOW)
    for x in range(3, 13):
        for y in (13, 14):
            img[y][x] = RED
    return img


def moon_mark():
    """60 by 62: a pale crescent moon on dark blue, drawn with 4x4 supersampling."""
    width, height = 60, 62
    background, moon = (8, 18, 70), (235, 230, 190)
    img = canvas(width, height, background)
    cx, cy, r = 29.0, 31.0, 24.0
    bx, by, br = 40.0, 24.0, 21.0
    for y in range(height):
        for x in range(width):
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    inside = (px - cx) ** 2 + (py - cy) ** 2 <= r * r
                    bitten = (px - bx) ** 2 + (py - by) ** 2 <= br * br
                    hits += inside and not bitten
            a = hits / 16
            img[y][x] = tuple(round(b + (m - b) * a) for b, m in zip(background, moon))
    return img


def about_back():
    """33 by 211: the About box's vertical blue gradient."""
    top, bottom = (51, 72, 135), (0, 15, 56)
    rows = []
    for y in range(211):
        t = y / 210
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour] * 33)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "images")
    os.makedirs(out, exist_ok=True)
    images = {
        "programiconbmp": program_picture(32),
        "program32icon": program_picture(32),
        "programicon": small_icon(),
        "moonmark": moon_mark(),
        "aboutback": about_back(),
    }
    for name, pixels in images.items():
        write_png(os.path.join(out, name + ".png"), pixels)
    # Desktop icons for the hicolor theme.
    for size in (16, 32, 48, 256):
        pixels = small_icon() if size == 16 else program_picture(size)
        write_png(os.path.join(out, "quorvane-%d.png" % size), pixels)


if __name__ == "__main__":
    main()
