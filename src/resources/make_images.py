#!/usr/bin/env python3
"""Draws the program's images as PNG files, and for the Windows resource script as BMP and ICO
files (standard library only).

Run it again after changing a drawing; the files it writes are checked in and compiled into the
program by the build.
"""
import os
import struct
import sys
import zlib

NAVY = (12, 20, 58)
LIGHT_NAVY = (30, 44, 104)
YELLOW = (255, 224, 40)
AMBER = (240, 170, 0)
RED = (236, 56, 48)
DARK_RED = (180, 24, 24)

# 3x5 pixel glyphs, rows top to bottom.
GLYPHS = {
    "Q": ["111", "101", "101", "111", "001"],
    "V": ["101", "101", "101", "101", "010"],
    "6": ["111", "100", "111", "101", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "M": ["101", "111", "111", "101", "101"],
}


def png_bytes(pixels):
    """A PNG of RGB pixels, or of RGBA ones."""
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    colour_type = 6 if len(pixels[0][0]) == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write_png(path, pixels):
    with open(path, "wb") as out:
        out.write(png_bytes(pixels))


def bgr_rows(pixels):
    """Windows bitmap rows: bottom to top, blue-green-red, each padded to four bytes."""
    rows = []
    for row in reversed(pixels):
        data = bytes(c for px in row for c in reversed(px))
        rows.append(data + b"\x00" * (-len(data) % 4))
    return b"".join(rows)


def write_bmp(path, pixels):
    """A 24-bit Windows bitmap, as a BITMAP resource holds it."""
    height, width = len(pixels), len(pixels[0])
    data = bgr_rows(pixels)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as out:
        out.write(header + info + data)


def write_ico(path, pixels):
    """An icon file with one 24-bit image and an empty (all opaque) mask."""
    height, width = len(pixels), len(pixels[0])
    colours = bgr_rows(pixels)
    mask = b"\x00" * (((width + 31) // 32) * 4 * height)
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 24, 0, 0, 0, 0, 0, 0)
    image = info + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 24, len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + image)


def write_alpha_ico(path, images):
    """An icon file with 32-bit images (RGBA pixels), one for each size: 256 pixels as PNG, the
    rest as bitmaps whose mask is clear where they are wholly transparent."""
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for pixels in images:
        height, width = len(pixels), len(pixels[0])
        if width >= 256:
            image = png_bytes(pixels)
        else:
            colours = b"".join(bytes(c for r, g, b, a in row for c in (b, g, r, a))
                               for row in reversed(pixels))
            stride = ((width + 31) // 32) * 4
            mask = b""
            for row in reversed(pixels):
                bits = bytearray(stride)
                for x, px in enumerate(row):
                    if px[3] == 0:
                        bits[x // 8] |= 0x80 >> (x % 8)
                mask += bytes(bits)
            info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
            image = info + colours + mask
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image),
                               offset + len(blobs))
        blobs += image
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(images)) + entries + blobs)


def rounded(pixels, radius, samples=4):
    """The pixels with corners rounded off to transparent, their edges smoothed."""
    size = len(pixels)
    out = []
    for py, row in enumerate(pixels):
        line = []
        for px, colour in enumerate(row):
            inside = 0
            for sy in range(samples):
                for sx in range(samples):
                    x, y = px + (sx + 0.5) / samples, py + (sy + 0.5) / samples
                    dx = max(radius - x, x - (size - radius), 0)
                    dy = max(radius - y, y - (size - radius), 0)
                    inside += dx * dx + dy * dy <= radius * radius
            line.append(colour + (round(255 * inside / samples ** 2),))
        out.append(line)
    return out


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def render(width, height, scale, colour_at, samples=4):
    """An image of width x height design units drawn at `scale` pixels per unit: each pixel is
    the mean of samples x samples points of colour_at(x, y), in units."""
    w, h = round(width * scale), round(height * scale)
    img = []
    for py in range(h):
        row = []
        for px in range(w):
            total = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / scale,
                                  (py + (sy + 0.5) / samples) / scale)
                    for i in range(3):
                        total[i] += c[i]
            row.append(tuple(min(255, round(t / samples ** 2)) for t in total))
        img.append(row)
    return img


class Word:
    """A word in the 3x5 glyphs, each lit cell a square whose outer corners are rounded, filled
    with a colour that runs from `top` to `bottom` over the word's height."""

    def __init__(self, word, left, top, cell, top_colour, bottom_colour, gap=1):
        self.cells = set()
        for n, letter in enumerate(word):
            for row, bits in enumerate(GLYPHS[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.cells.add((n * (3 + gap) + col, row))
        self.left, self.top, self.cell = left, top, cell
        self.colours = (top_colour, bottom_colour)

    def colour(self, x, y):
        """The word's colour at (x, y), or None outside it."""
        cx, cy = (x - self.left) / self.cell, (y - self.top) / self.cell
        col, row = int(cx // 1), int(cy // 1)
        if cx < 0 or cy < 0 or (col, row) not in self.cells:
            return None
        fx, fy = cx - col, cy - row
        radius = 0.35
        for dx, ex in ((-1, fx), (1, 1 - fx)):
            for dy, ey in ((-1, fy), (1, 1 - fy)):
                outer = ((col + dx, row) not in self.cells and (col, row + dy) not in self.cells)
                if outer and ex < radius and ey < radius:
                    if (radius - ex) ** 2 + (radius - ey) ** 2 > radius ** 2:
                        return None
        return mix(self.colours[0], self.colours[1], cy / 5)


def text_width(word, scale, gap=1):
    return (len(word) * (3 + gap) - gap) * scale


def backdrop(x, y, size):
    """The navy ground, a little lighter towards the top left."""
    d = min(1.0, ((x / size) ** 2 + (y / size) ** 2) ** 0.5 / 1.4)
    return mix(LIGHT_NAVY, NAVY, d)


def program_picture(scale):
    """32 units square: yellow "QV" over a red "64" on dark navy."""
    size = 32
    big, small, space = 3, 2, 2
    top = (size - 5 * big - space - 5 * small) // 2
    words = [
        Word("QV", (size - text_width("QV", big)) // 2, top, big, YELLOW, AMBER),
        Word("64", (size - text_width("64", small)) // 2, top + 5 * big + space, small, RED,
             DARK_RED),
    ]

    def colour_at(x, y):
        for word in words:
            c = word.colour(x, y)
            if c:
                return c
        return backdrop(x, y, size)

    return render(size, size, scale, colour_at)


def small_icon(scale):
    """16 units square: a yellow Q with a red bar below."""
    q = Word("Q", 5, 2, 2, YELLOW, AMBER)

    def colour_at(x, y):
        c = q.colour(x, y)
        if c:
            return c
        if 3 <= x < 13 and 13 <= y < 15:
            return mix(RED, DARK_RED, y - 13 >= 1)
        return backdrop(x, y, 16)

    return render(16, 16, scale, colour_at)


def moon_mark(scale):
    """60 by 62 units: a pale crescent moon on dark blue."""
    background, moon = (8, 18, 70), (235, 230, 190)
    cx, cy, r = 29.0, 31.0, 24.0
    bx, by, br = 40.0, 24.0, 21.0

    def colour_at(x, y):
        inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        bitten = (x - bx) ** 2 + (y - by) ** 2 <= br * br
        return moon if inside and not bitten else background

    return render(60, 62, scale, colour_at)


def about_back(scale):
    """33 by 211 units: the About box's vertical blue gradient."""
    top, bottom = (51, 72, 135), (0, 15, 56)
    return render(33, 211, scale, lambda x, y: mix(top, bottom, y / 211), samples=1)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "images")
    os.makedirs(out, exist_ok=True)
    # Each picture drawn at 1x and at 2x, for screens that double their pixels.
    pictures = {
        "programiconbmp": program_picture,
        "programicon": small_icon,
        "moonmark": moon_mark,
        "aboutback": about_back,
    }
    for name, draw in pictures.items():
        write_png(os.path.join(out, name + ".png"), draw(1))
        write_png(os.path.join(out, name + "@2x.png"), draw(2))
    write_png(os.path.join(out, "program32icon.png"), program_picture(1))
    # The Windows resources: the bitmaps, the window's small icon, and the program file's icon
    # (one 32x32 image).
    windows = os.path.join(out, "windows")
    os.makedirs(windows, exist_ok=True)
    for name in ("programiconbmp", "moonmark", "aboutback"):
        write_bmp(os.path.join(windows, name + ".bmp"), pictures[name](1))
    write_ico(os.path.join(windows, "programicon.ico"), small_icon(1))
    write_ico(os.path.join(windows, "program32icon.ico"), program_picture(1))
    # The window's and the desktop's icons, in the sizes desktops ask for: the small design up
    # to 32 pixels, the program picture above.
    def desktop_icon(size):
        return small_icon(size / 16) if size <= 32 else program_picture(size / 32)

    for size in (16, 24, 32, 48, 64, 128, 256):
        write_png(os.path.join(out, "quorvane-%d.png" % size), desktop_icon(size))
    # The setup program's and its uninstaller's icon: the same pictures, with rounded corners,
    # at every size Windows shows a program file at.
    write_alpha_ico(os.path.join(windows, "setup.ico"),
                    [rounded(desktop_icon(size), size / 8)
                     for size in (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)])


if __name__ == "__main__":
    main()
