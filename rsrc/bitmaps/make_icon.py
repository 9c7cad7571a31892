#!/usr/bin/env python3
"""Draws the program's icon: a small pedigree of a father (blue), a mother (red) and their
child (green), each a card with a person's head and shoulders on it, joined by the chart's
lines.

    make_icon.py kinfolio.ico [png-folder]

writes the Windows icon with 16, 32 and 48 pixel images (32-bit colour with an alpha channel
and the 1-bit mask older readers use) and, when a folder is given, the same three images as
kinfolio-16.png, kinfolio-32.png and kinfolio-48.png for the Linux desktop entry.

Every size is laid out on its own grid of whole pixels, so that edges stay sharp; only the
heads and shoulders are drawn with coverage (4 x 4 samples per pixel).
"""
import os
import struct
import sys
import zlib

FATHER = ((40, 80, 216), (16, 40, 128))  # fill, edge
MOTHER = ((216, 48, 48), (128, 20, 20))
CHILD = ((24, 160, 64), (8, 88, 32))
LINE = (64, 64, 64)
WHITE = (255, 255, 255)

# Per size: the three cards (left, top, right, bottom, inclusive), the line width, and
# whether the figures are drawn with coverage (at 16 pixels they are set pixel by pixel).
LAYOUTS = {
    16: dict(cards=[(0, 0, 6, 6), (9, 0, 15, 6), (4, 9, 11, 15)], line=1, figure=False),
    32: dict(cards=[(0, 1, 13, 13), (18, 1, 31, 13), (8, 18, 23, 31)], line=2, figure=True),
    48: dict(cards=[(0, 2, 19, 19), (28, 2, 47, 19), (13, 27, 34, 46)], line=2, figure=True),
}


def blank(size):
    return [[(0, 0, 0, 0)] * size for _ in range(size)]


def fill_rect(img, left, top, right, bottom, rgb):
    for y in range(max(top, 0), min(bottom, len(img) - 1) + 1):
        for x in range(max(left, 0), min(right, len(img) - 1) + 1):
            img[y][x] = rgb + (255,)


def blend(img, x, y, rgb, cover):
    if cover <= 0:
        return
    r, g, b, a = img[y][x]
    if a == 0:
        img[y][x] = rgb + (round(255 * cover),)
        return
    # Drawn over an opaque card only, so the result stays opaque.
    img[y][x] = tuple(round(c * (1 - cover) + n * cover) for c, n in zip((r, g, b), rgb)) + (a,)


def fill_shape(img, box, inside, rgb):
    """Covers the pixels of box (l, t, r, b) by the share of 4 x 4 samples inside(x, y)."""
    left, top, right, bottom = box
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4)
                       for i in range(4) for j in range(4))
            blend(img, x, y, rgb, hits / 16)


def card(img, box, colours, figure):
    left, top, right, bottom = box
    fill, edge = colours
    fill_rect(img, left, top, right, bottom, edge)
    fill_rect(img, left + 1, top + 1, right - 1, bottom - 1, fill)
    w = right - left + 1
    cx = left + w / 2
    if not figure:
        # Pixel by pixel: a head of one pixel (two on an even width), a gap, and shoulders
        # two pixels wider down to the card's edge.
        head = 1 if (w - 2) % 2 else 2
        hx = left + (w - head) // 2
        fill_rect(img, hx, top + 2, hx + head - 1, top + 2, WHITE)
        fill_rect(img, hx - 1, top + 4, hx + head, bottom - 1, WHITE)
        return
    head_r = w * 0.16
    head_cy = top + w * 0.36
    fill_shape(img, (left + 1, top + 1, right - 1, bottom - 1),
               lambda x, y: (x - cx) ** 2 + (y - head_cy) ** 2 <= head_r ** 2, WHITE)
    # Shoulders: the upper half of an ellipse standing on the card's inner bottom edge.
    sh_rx, sh_ry = w * 0.32, w * 0.30
    sh_cy = bottom
    fill_shape(img, (left + 1, top + 1, right - 1, bottom - 1),
               lambda x, y: y <= sh_cy and ((x - cx) / sh_rx) ** 2 + ((y - sh_cy) / sh_ry) ** 2 <= 1,
               WHITE)


def lines(img, cards, width):
    """The chart's lines: down from each parent, across, and down to the child."""
    (fl, ft, fr, fb), (ml, mt, mr, mb), (cl, ct, cr, cb) = cards
    fx = (fl + fr) // 2 - (width - 1) // 2
    mx = (ml + mr + 1) // 2 - width // 2
    cx = (cl + cr + 1) // 2 - width // 2
    bar = (fb + ct) // 2 - (width - 1) // 2
    fill_rect(img, fx, fb + 1, fx + width - 1, bar + width - 1, LINE)
    fill_rect(img, mx, mb + 1, mx + width - 1, bar + width - 1, LINE)
    fill_rect(img, fx, bar, mx + width - 1, bar + width - 1, LINE)
    fill_rect(img, cx, bar, cx + width - 1, ct - 1, LINE)


def draw(size):
    layout = LAYOUTS[size]
    img = blank(size)
    lines(img, layout["cards"], layout["line"])
    for box, colours in zip(layout["cards"], (FATHER, MOTHER, CHILD)):
        card(img, box, colours, layout["figure"])
    return img


def ico_image(img):
    size = len(img)
    xor = bytearray()
    for row in reversed(img):  # bottom-up rows
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(img):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico_bytes(images):
    count = len(images)
    out = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * count
    blobs = []
    for img in images:
        blob = ico_image(img)
        size = len(img)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def png_bytes(img):
    size = len(img)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_icon.py kinfolio.ico [png-folder]")
    images = {size: draw(size) for size in sorted(LAYOUTS)}
    with open(sys.argv[1], "wb") as f:
        f.write(ico_bytes(list(images.values())))
    if len(sys.argv) > 2:
        for size, img in images.items():
            with open(os.path.join(sys.argv[2], "kinfolio-%d.png" % size), "wb") as f:
                f.write(png_bytes(img))


if __name__ == "__main__":
    main()
