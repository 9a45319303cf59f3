#!/usr/bin/env python3
"""Writes the game's small generated textures as PNG files into content/textures/: facades with
windows and doors, roofs, road surface and markings, pavement, grass, depot walls and signs,
the cargo's surfaces (cardboard, wooden crates, barrels, hazard stripes) and the trucks'
speedometer dial. The game loads every content/textures/*.png at start under its file stem,
which materials name.

Surfaces meant to be tinted (facades, roofs, cargo) are drawn light, so a material's colour
multiplies them into many looks. One texture repeat is one unit of the thing: a facade tile is
one window bay of one floor (about 3.5 m x 3 m), a dash tile one dash and its gap (6 m), a
crossing tile one stripe and its gap. Few textures on purpose: each one a tile of the world
shows costs a draw call there; doors, signs and roofs are made of parts instead.

Deterministic (fixed seed, fixed zlib level). Run from the repository root.
"""
import math
import os
import random
import struct
import zlib

import content_json

GENERATOR = "tools/gen_textures.py"


# ---- a tiny RGBA canvas ----
class Canvas:
    def __init__(self, w, h, rgb=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = [list(rgb) + [255] for _ in range(w * h)]

    def set(self, x, y, rgb, a=255):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = [int(max(0, min(255, c))) for c in rgb] + [a]

    def get(self, x, y):
        return self.px[(y % self.h) * self.w + (x % self.w)]

    def rect(self, x0, y0, x1, y1, rgb):
        """Fills [x0, x1) x [y0, y1); y grows downwards, as in the image."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, rgb)

    def frame(self, x0, y0, x1, y1, t, rgb):
        self.rect(x0, y0, x1, y0 + t, rgb)
        self.rect(x0, y1 - t, x1, y1, rgb)
        self.rect(x0, y0, x0 + t, y1, rgb)
        self.rect(x1 - t, y0, x1, y1, rgb)

    def noise(self, rng, amount, x0=0, y0=0, x1=None, y1=None):
        """Shifts each pixel's brightness by up to +-amount (0..255 scale)."""
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        for y in range(y0, y1):
            for x in range(x0, x1):
                p = self.px[y * self.w + x]
                d = rng.uniform(-amount, amount)
                self.px[y * self.w + x] = [int(max(0, min(255, c + d))) for c in p[:3]] + [p[3]]

    def png(self, comment):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)  # no filter: the bytes stay the same whatever zlib decides
            for x in range(self.w):
                raw.extend(self.px[y * self.w + x])

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

        return (b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"tEXt", b"Comment\x00" + comment.encode("ascii")) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


GLASS = (58, 72, 92)
GLASS_LIT = (112, 134, 160)
FRAME = (236, 236, 232)
ASPHALT = (60, 60, 64)
PAINT = (236, 236, 222)


def window(c, x0, y0, x1, y1, panes=2):
    """A framed window: glass darker at the top, a pale diagonal reflection, a sill below."""
    c.rect(x0 - 2, y1, x1 + 2, y1 + 3, (205, 205, 200))           # sill
    c.frame(x0, y0, x1, y1, 2, FRAME)
    for y in range(y0 + 2, y1 - 2):
        for x in range(x0 + 2, x1 - 2):
            t = (y - y0) / max(1, y1 - y0)
            rgb = mix(GLASS, (82, 98, 120), t)
            if 0 <= (x - x0) - (y - y0) * 0.6 < 4:
                rgb = GLASS_LIT
            c.set(x, y, rgb)
    for k in range(1, panes):
        mx = x0 + (x1 - x0) * k // panes
        c.rect(mx - 1, y0, mx + 1, y1, FRAME)


def facade_brick(rng):
    c = Canvas(64, 64, (200, 196, 190))             # mortar
    for row in range(16):
        y = row * 4
        shift = 4 if row % 2 else 0
        for col in range(-1, 9):
            x = col * 8 + shift
            shade = rng.uniform(-18, 12)
            c.rect(x + 1, y + 1, x + 8, y + 4, (236 + shade, 226 + shade, 218 + shade))
    window(c, 18, 14, 46, 50)
    c.rect(14, 10, 50, 14, (214, 210, 204))         # lintel
    return c


def paint_and_gap(rng, w, h):
    """Road paint over the first half of u, asphalt over the second: one repeat of a marking."""
    c = Canvas(w, h, ASPHALT)
    c.noise(rng, 8)
    c.rect(0, 0, w // 2, h, PAINT)
    c.noise(rng, 5, 0, 0, w // 2, h)
    return c


def road_dash(rng):
    """Along u (a box's top runs u along the road): a 3 m dash and a 3 m gap."""
    return paint_and_gap(rng, 64, 16)


def road_crossing(rng):
    """Across u: one white stripe and one gap of a zebra crossing (laid with u across the road)."""
    return paint_and_gap(rng, 32, 32)


def grass(rng):
    c = Canvas(64, 64, (236, 240, 232))
    c.noise(rng, 22)
    for _ in range(90):                              # darker tufts
        x, y = rng.randrange(64), rng.randrange(64)
        c.set(x, y, (196, 204, 186))
        c.set(x, y + 1, (196, 204, 186))
    return c


def hazard_stripes(rng):
    """Diagonal yellow and black bands at 45 degrees; the tile repeats seamlessly."""
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            c.set(x, y, (240, 196, 20) if ((x + y) // 16) % 2 == 0 else (28, 28, 28))
    c.noise(rng, 5)
    return c


def cardboard(rng):
    c = Canvas(64, 64, (200, 156, 104))
    c.noise(rng, 8)
    c.rect(26, 0, 38, 64, (214, 190, 140))          # packing tape across the lid and sides
    c.frame(0, 0, 64, 64, 1, (170, 128, 82))         # folded edges
    c.rect(6, 44, 20, 46, (60, 50, 40))              # "this way up" arrows, drawn
    for k in range(2):
        x = 8 + k * 7
        c.rect(x, 36, x + 2, 44, (60, 50, 40))
        c.rect(x - 2, 38, x + 4, 40, (60, 50, 40))
    return c


def crate_wood(rng):
    c = Canvas(64, 64, (196, 150, 96))
    for plank in range(4):                           # horizontal planks with grain
        y0 = plank * 16
        shade = rng.uniform(-14, 14)
        for y in range(y0, y0 + 16):
            for x in range(64):
                grain = 10 * ((x * 7 + y * 3 + plank * 13) % 11 == 0)
                c.set(x, y, (196 + shade - grain, 150 + shade - grain, 96 + shade - grain))
        c.rect(0, y0 + 15, 64, y0 + 16, (120, 86, 50))
    c.frame(0, 0, 64, 64, 6, (160, 116, 70))         # the crate's frame
    for i in range(64):                              # the diagonal brace
        for t in range(-3, 4):
            c.set(i, 63 - i + t, (170, 124, 76))
    for (x, y) in ((3, 3), (60, 3), (3, 60), (60, 60)):
        c.rect(x - 1, y - 1, x + 1, y + 1, (70, 70, 70))   # nails
    return c


def barrel(rng):
    """Around a barrel's side (u) and up it (v): painted steel with two rolling hoops."""
    c = Canvas(64, 64, (230, 230, 230))
    for x in range(64):
        shade = 18 * abs((x % 64) - 32) / 32       # soft highlight stripe
        for y in range(64):
            p = c.get(x, y)
            c.set(x, y, [v - shade for v in p[:3]])
    for y0 in (4, 30, 56):
        c.rect(0, y0, 64, y0 + 4, (160, 160, 160))
    c.noise(rng, 4)
    return c


def speedometer(rng):
    """The trucks' dial on a cylinder's cap (the image's disc is the face): ticks every 10 km/h
    from 0 at lower left to 180 at lower right, long ones every 30, the last 30 red."""
    c = Canvas(128, 128, (18, 20, 26))
    for k in range(19):
        a = math.radians(-135 + 15 * k)          # from twelve o'clock, clockwise
        long_tick = k % 3 == 0
        colour = (230, 60, 40) if k >= 16 else (235, 235, 240)
        r0, r1 = (40 if long_tick else 48), 58
        for tenth in range(10 * (r1 - r0) + 1):
            rr = r0 + tenth / 10
            x, y = 64 + rr * math.sin(a), 64 - rr * math.cos(a)
            for dx, dy in (((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)) if long_tick else ((0, 0),)):
                c.set(int(round(x)) + dx, int(round(y)) + dy, colour)
    return c


TEXTURES = {
    "facade_brick": facade_brick,
    "road_dash": road_dash,
    "road_crossing": road_crossing,
    "grass": grass,
    "hazard_stripes": hazard_stripes,
    "cardboard": cardboard,
    "crate_wood": crate_wood,
    "barrel": barrel,
    "speedometer": speedometer,
}


def main():
    root = content_json.output_root(__doc__)
    folder = os.path.join(root, "content", "textures")
    os.makedirs(folder, exist_ok=True)
    for name, draw in TEXTURES.items():
        # seeded by name, so adding or dropping a texture leaves the others as they were
        canvas = draw(random.Random(zlib.crc32(name.encode("ascii"))))
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(canvas.png(content_json.mark(GENERATOR)))
    print("textures: %d in content/textures/" % len(TEXTURES))


if __name__ == "__main__":
    main()
