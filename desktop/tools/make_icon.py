#!/usr/bin/env python3
"""Draws the window icon, a 256 x 256 PNG, into desktop/data/icon.png.

A rounded dark tile with a swept wing in the accent colour flying along an
orbit ellipse. Pure Python (zlib only): every pixel is the coverage of a 4 x 4
grid of samples, so the edges are smooth.

    python3 desktop/tools/make_icon.py [output.png]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 256
SS = 4  # samples per pixel side

TILE = (0x17, 0x16, 0x1D)
RIM = (0x30, 0x2E, 0x3B)
ACCENT = (0xFF, 0x5C, 0x93)
ORBIT = (0xA0, 0x9D, 0xAC)
GREEN = (0x3D, 0xD6, 0x9B)


def in_rounded_square(x, y, inset, radius):
    lo, hi = inset, SIZE - inset
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_polygon(x, y, pts):
    inside = False
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            t = (y - y0) / (y1 - y0)
            if x < x0 + t * (x1 - x0):
                inside = not inside
    return inside


def on_ellipse_band(x, y, cx, cy, rx, ry, angle, half_width):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u = (dx * c + dy * s) / rx
    v = (-dx * s + dy * c) / ry
    r = math.hypot(u, v)
    if r == 0:
        return False
    # distance to the ellipse, approximately, in pixels
    return abs(r - 1.0) * min(rx, ry) <= half_width


def rotate(points, cx, cy, angle):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + (px - cx) * c - (py - cy) * s, cy + (px - cx) * s + (py - cy) * c) for px, py in points]


# A swept wing seen from above, nose up and to the right.
WING = rotate([(128, 58), (146, 118), (204, 150), (204, 162), (146, 150), (140, 184),
               (158, 198), (158, 206), (128, 198), (98, 206), (98, 198), (116, 184),
               (110, 150), (52, 162), (52, 150), (110, 118)], 128, 134, math.radians(35))
ORBIT_ARGS = (128, 134, 98, 44, math.radians(-28))


def sample(x, y):
    """Colour and alpha (0..1) at one sample point."""
    if not in_rounded_square(x, y, 8, 46):
        return None
    colour = TILE
    if not in_rounded_square(x, y, 12, 42):
        colour = RIM
    if on_ellipse_band(x, y, *ORBIT_ARGS, 3.2):
        # the orbit passes behind the wing on its upper half
        colour = ORBIT
    if in_polygon(x, y, WING):
        colour = ACCENT
    if (x - 203) ** 2 + (y - 96) ** 2 <= 9.5 ** 2:
        colour = GREEN
    return colour


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    c = sample(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = SS * SS
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "icon.png")
    with open(out, "wb") as f:
        f.write(png(render()))


if __name__ == "__main__":
    main()
