#!/usr/bin/env python3
"""Draws the menu-bar images of the page moves (previous page, next page), side by side:
pagearrows.bmp at 16 x 16 pixels each for 96-DPI screens and pagearrows-2x.bmp at 32 x 32
for 192-DPI screens, both from the same shapes, so that the large one is drawn sharp rather
than enlarged.

The bitmaps are 4 bits per pixel with the standard 16-colour palette, so that the toolbar can
map its greys to the button colours: the background is light grey (192, 192, 192), the
arrows are black with a dark grey (128, 128, 128) edge.

    make_pagearrows.py [folder]    writes both files into the folder (default: this one)
"""
import os
import struct
import sys

SIZE = 16  # an image's side at 96 DPI; the shapes are given in these units
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREY, BACK = 0, 8, 7


def inside_left_arrow(u, v):
    """Whether the point (u, v), in 16-unit image coordinates, is on the left arrow: a
    triangular head with its tip at u = 2.5 and its base at u = 8.5 (half-height 5.5 there),
    and a shaft from u = 9 to 14 between v = 6 and 10."""
    if 2 <= u < 9 and abs(v - 8) <= (u - 2.5) * 5.5 / 6 + 0.01:
        return True
    return 9 <= u < 14 and 6 <= v < 10


def with_edge(img, scale):
    """A dark grey edge below and to the right of the arrow gives it depth: `scale` pixels
    wide, as the 16-pixel image's one pixel."""
    n = len(img)
    out = [row[:] for row in img]
    for y in range(n):
        for x in range(n):
            if img[y][x] != BACK:
                continue
            near = any(x - k >= 0 and img[y][x - k] == BLACK for k in range(1, scale + 1)) or \
                any(y - k >= 0 and img[y - k][x] == BLACK for k in range(1, scale + 1))
            if near:
                out[y][x] = GREY
    return out


def arrows(scale):
    """The left and right arrows at `scale` device pixels per unit, each pixel decided at its
    centre."""
    n = SIZE * scale
    left = [[BLACK if inside_left_arrow((x + 0.5) / scale, (y + 0.5) / scale) else BACK
             for x in range(n)] for y in range(n)]
    right = [list(reversed(row)) for row in left]
    return with_edge(left, scale), with_edge(right, scale)


def bmp_bytes(pixels):
    h, w = len(pixels), len(pixels[0])
    row_bytes = ((w * 4 + 31) // 32) * 4
    data = bytearray()
    for y in reversed(range(h)):  # bottom-up rows
        row = bytearray()
        for x in range(0, w, 2):
            row.append((pixels[y][x] << 4) | pixels[y][x + 1])
        row.extend(b"\0" * (row_bytes - len(row)))
        data.extend(row)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    return header + info + palette + bytes(data)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for scale, name in ((1, "pagearrows.bmp"), (2, "pagearrows-2x.bmp")):
        left, right = arrows(scale)
        pixels = [left[y] + right[y] for y in range(SIZE * scale)]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bmp_bytes(pixels))


if __name__ == "__main__":
    main()
