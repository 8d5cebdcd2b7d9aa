#!/usr/bin/env python3
"""Draws the program's images into this folder: the application icon (16, 32 and 48 pixels, with
transparency) and the two 16 x 16 status bitmaps (24-bit colour on white). Run it again after a
change; the PNG files are kept in the repository and embedded into the program at build time."""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SUB = 4  # subsamples per pixel edge


def png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a)) if alpha else bytes((r, g, b))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def render(size, shapes, background):
    """shapes: list of (colour, test(x, y) -> bool), later shapes on top. background None: transparent."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    fx, fy = x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB
                    colour = None
                    for c, test in shapes:
                        if test(fx, fy):
                            colour = c
                    if colour is None:
                        if background is not None:
                            acc[0] += background[0]; acc[1] += background[1]; acc[2] += background[2]; acc[3] += 255
                    else:
                        acc[0] += colour[0]; acc[1] += colour[1]; acc[2] += colour[2]; acc[3] += 255
            n = SUB * SUB
            a = acc[3] / n
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                # colour averaged over covered samples only, so edges do not darken
                cov = acc[3] / 255
                row.append(tuple(int(round(v / cov)) for v in acc[:3]) + (int(round(a)),))
        rows.append(row)
    return rows


def arc_test(cx, cy, r, width, start, end):
    """A ring segment from angle start to end (degrees, clockwise on screen, 0 = right)."""
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return test


def arrow_head(cx, cy, r, angle, length, width):
    """A triangle at angle on the circle, pointing along the clockwise direction."""
    a = math.radians(angle)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # clockwise tangent on screen
    nx, ny = math.cos(a), math.sin(a)
    tip = (px + tx * length, py + ty * length)
    left = (px + nx * width, py + ny * width)
    right = (px - nx * width, py - ny * width)
    return lambda x, y: in_triangle(x, y, tip, left, right)


WHITE = (255, 255, 255)
BLUE = (30, 100, 200)
GREEN = (40, 160, 60)


def in_progress():
    c, r, w = 8.0, 5.0, 2.0
    return render(16, [
        (BLUE, arc_test(c, c, r, w, 195, 300)),
        (BLUE, arrow_head(c, c, r, 300, 3.6, 2.8)),
        (GREEN, arc_test(c, c, r, w, 15, 120)),
        (GREEN, arrow_head(c, c, r, 120, 3.6, 2.8)),
    ], WHITE)


def done():
    points = [(3.0, 8.5), (6.5, 12.0), (13.2, 4.2)]
    def check(x, y):
        return any(segment_distance(x, y, *points[i], *points[i + 1]) <= 1.3 for i in range(2))
    return render(16, [((30, 150, 50), check)], WHITE)


def icon(size):
    s = size / 32.0
    body_blue = (38, 110, 190)
    flap_blue = (90, 155, 225)
    arrow_green = (50, 175, 70)

    def box(x, y):
        return 5 * s <= x <= 27 * s and 14 * s <= y <= 29 * s

    def flap(x, y):
        return in_triangle(x, y, (5 * s, 14 * s), (27 * s, 14 * s), (16 * s, 19 * s))

    def shaft(x, y):
        return 13 * s <= x <= 19 * s and 2 * s <= y <= 12 * s

    def head(x, y):
        return in_triangle(x, y, (8 * s, 11 * s), (24 * s, 11 * s), (16 * s, 20 * s))

    return render(size, [(body_blue, box), (flap_blue, flap), (arrow_green, shaft), (arrow_green, head)], None)


def main():
    png(HERE / "InProgress.png", 16, 16, in_progress(), alpha=False)
    png(HERE / "Done.png", 16, 16, done(), alpha=False)
    for size in (16, 32, 48):
        png(HERE / f"Fennick{size}.png", size, size, icon(size), alpha=True)


if __name__ == "__main__":
    main()
