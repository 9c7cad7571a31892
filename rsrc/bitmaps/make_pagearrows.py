#!/usr/bin/env python3
"""Draws pagearrows.bmp: two 16 x 16 menu-bar images side by side (previous page, next page).

The bitmap is 4 bits per pixel with the standard 16-colour palette, so that the toolbar can
map its greys to the button colours: the background is light grey (192, 192, 192), the
arrows are black with a dark grey (128, 128, 128) edge.
"""
import struct
import sys

W, H = 32, 16
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREY, BACK = 0, 8, 7


def arrow_left():
    """A left-pointing arrow: a triangular head with its tip at x = 2 and a shaft."""
    img = [[BACK] * 16 for _ in range(16)]
    cy = 7.5
    for y in range(16):
        d = abs(y - cy)
        # head: tip at x = 2, base at x = 8, half-height 5.5 at the base
        for x in range(2, 9):
            if d <= (x - 2) * 5.5 / 6 + 0.01:
                img[y][x] = BLACK
        # shaft: x 9..13, rows 6..9
        if 6 <= y <= 9:
            for x in range(9, 14):
                img[y][x] = BLACK
    # a dark grey edge below and to the right of every black pixel gives the arrow depth
    edged = [row[:] for row in img]
    for y in range(16):
        for x in range(16):
            if img[y][x] == BACK and ((x > 0 and img[y][x - 1] == BLACK) or
                                      (y > 0 and img[y - 1][x] == BLACK)):
                edged[y][x] = GREY
    return edged


def mirrored(img):
    out = [list(reversed(row)) for row in img]
    # keep the edge on the lower right after mirroring
    for y in range(16):
        for x in range(16):
            if out[y][x] == GREY:
                out[y][x] = BACK
    for y in range(16):
        for x in range(16):
            if out[y][x] == BACK and ((x > 0 and out[y][x - 1] == BLACK) or
                                      (y > 0 and out[y - 1][x] == BLACK)):
                out[y][x] = GREY
    return out


def bmp_bytes(pixels):
    row_bytes = ((W * 4 + 31) // 32) * 4
    data = bytearray()
    for y in reversed(range(H)):  # bottom-up rows
        row = bytearray()
        for x in range(0, W, 2):
            row.append((pixels[y][x] << 4) | pixels[y][x + 1])
        row.extend(b"\0" * (row_bytes - len(row)))
        data.extend(row)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    return header + info + palette + bytes(data)


def main():
    left = arrow_left()
    right = mirrored(left)
    pixels = [left[y] + right[y] for y in range(H)]
    out = sys.argv[1] if len(sys.argv) > 1 else "pagearrows.bmp"
    with open(out, "wb") as f:
        f.write(bmp_bytes(pixels))


if __name__ == "__main__":
    main()
