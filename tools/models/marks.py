"""Mark images stamped into surface textures: small RGBA PNGs, transparent where there is no mark."""

import math
import random
import struct
import zlib

from common import write_file


def write_png(rel_path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes; y = 0 is the top row of the file."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    write_file(rel_path, png)


def bite():
    """An arc of small tooth dents, like a bite taken out of something soft."""
    n = 32
    teeth = [(16 + 10 * math.cos(a), 12 + 10 * math.sin(a)) for a in (math.radians(d) for d in range(20, 170, 25))]

    def px(x, y):
        d = min(math.hypot(x + 0.5 - tx, y + 0.5 - ty) for tx, ty in teeth)
        if d < 2.6:
            shade = 1.0 - d / 2.6
            return (int(90 + 40 * shade), int(30 + 10 * shade), int(24 + 8 * shade), 255)
        return (0, 0, 0, 0)
    write_png("textures/marks/Bite.png", n, n, px)


def stain():
    """A brown blotch with a ragged edge."""
    n = 32
    rnd = random.Random(7)
    lobes = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0.6, 1.0)) for _ in range(7)]

    def radius(a):
        return 11 + sum(2.2 * w * math.cos(3 * a + p) for p, w in lobes) / len(lobes) * 2

    def px(x, y):
        dx, dy = x + 0.5 - 16, y + 0.5 - 16
        d, a = math.hypot(dx, dy), math.atan2(dy, dx)
        rr = radius(a)
        if d < rr:
            edge = max(0.0, min(1.0, (rr - d) / 3))
            return (int(110 - 30 * edge), int(72 - 22 * edge), int(36 - 10 * edge), int(120 + 110 * edge))
        return (0, 0, 0, 0)
    write_png("textures/marks/Stain.png", n, n, px)


def scratch():
    """Three thin parallel scratches."""
    n = 32

    def px(x, y):
        for k in (-6, 0, 6):
            d = abs((x - 16) - (y - 16) * 0.6 - k)
            if d < 1.0 and 4 < y < 28:
                return (60, 50, 45, 255)
        return (0, 0, 0, 0)
    write_png("textures/marks/Scratch.png", n, n, px)


def pack_print():
    """The bread bag's plastic: clear film with a printed label band and a row of wheat-ear dots. Readable
    surface for the bites stamped into it (the Pack template's TexturesModflyByRaycastHit)."""
    n = 64

    def px(x, y):
        if 22 <= y < 42:  # the label band across the middle of each face
            if 24 <= y < 27 or 37 <= y < 40:
                return (200, 60, 40, 255)
            if (x // 8 + y // 4) % 2 == 0 and 29 <= y < 35:
                return (235, 190, 90, 255)
            return (250, 235, 200, 255)
        return (255, 255, 255, 255)
    write_png("textures/PackPrint.png", n, n, px)


def build_all():
    pack_print()
    bite()
    stain()
    scratch()
