#!/usr/bin/env python3
"""Writes the demo's two pictures: 24-bit bottom-up BMP files on magenta.

paddle_small.bmp: a 120 x 20 rounded bar; Ball1.bmp: a 16 x 16 round ball.
Run from anywhere; the files are written beside this script.
"""
import math
import os
import struct

MAGENTA = (255, 0, 255)


def write_bmp(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b) with y = 0 at the top of the picture."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):  # bottom row first
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        data += row
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(data), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(file_header + info_header + data)


def shade(base, light):
    return tuple(max(0, min(255, int(round(c * light)))) for c in base)


def paddle(x, y, width=120, height=20):
    radius = height / 2
    cx = min(max(x + 0.5, radius), width - radius)
    dx, dy = x + 0.5 - cx, y + 0.5 - radius
    if dx * dx + dy * dy > radius * radius:
        return MAGENTA
    # Lit from above: brighter toward the top edge.
    light = 1.15 - 0.55 * (y / (height - 1))
    return shade((70, 160, 230), light)


def ball(x, y, size=16):
    radius = size / 2
    dx, dy = x + 0.5 - radius, y + 0.5 - radius
    if dx * dx + dy * dy > radius * radius:
        return MAGENTA
    # A highlight toward the upper left.
    hx, hy = x + 0.5 - radius * 0.6, y + 0.5 - radius * 0.6
    light = 1.25 - 0.7 * math.hypot(hx, hy) / size
    return shade((240, 200, 60), light)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "paddle_small.bmp"), 120, 20, paddle)
    write_bmp(os.path.join(here, "Ball1.bmp"), 16, 16, ball)
