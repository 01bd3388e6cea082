#!/usr/bin/env python3
"""Draws the examples' pictures: 24-bit bottom-up BMP files, magenta where
a picture has a transparent background.

skybox/assets:  sky_negx.bmp ... sky_negz.bmp, the six faces of a sky with a
                sun and hills, 128 x 128 each; bricks_height.bmp and
                bricks_color.bmp, a 64 x 64 tile of bricks.
sprites/assets: walker.bmp, a sheet of 32 x 40 frames (rows: idle, walking
                right, walking left, waving); gem.bmp, six 16 x 16 frames of
                a turning gem.
text/assets:    glyphs.bmp, one strip of glyphs with a marker above each.

Run from anywhere; the files are written beside this script. The BMP writer
is the demo's.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "demo", "assets"))
from make_pictures import MAGENTA, write_bmp  # noqa: E402


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def normalize(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


# ---------------------------------------------------------------------------
# The skybox: every texel is coloured by the direction it is seen in, so the
# faces meet without seams.
# ---------------------------------------------------------------------------

SKY_SIZE = 128
SUN = normalize((0.35, 0.38, 1.0))  # behind the viewer who starts looking down -z

# Where DrawSkybox puts the corners (s, t) = (0, 0), (1, 0), (0, 1), (1, 1) of
# each face, by slot: -x, +x, +y, -y, +z, -z. The example turns t around with
# the texture matrix, so picture row 0 (the top) is t = 0 here.
FACES = {
    "negx": ((-1, 1, 1), (-1, 1, -1), (-1, -1, 1), (-1, -1, -1)),
    "posx": ((1, 1, -1), (1, 1, 1), (1, -1, -1), (1, -1, 1)),
    "posy": ((1, 1, -1), (-1, 1, -1), (1, 1, 1), (-1, 1, 1)),
    "negy": ((1, -1, 1), (-1, -1, 1), (1, -1, -1), (-1, -1, -1)),
    "posz": ((1, 1, 1), (-1, 1, 1), (1, -1, 1), (-1, -1, 1)),
    "negz": ((-1, 1, -1), (1, 1, -1), (-1, -1, -1), (1, -1, -1)),
}


def hills(azimuth):
    """Height of the hills' silhouette, as an elevation in radians."""
    return (0.16 + 0.07 * math.sin(2 * azimuth + 0.5) + 0.04 * math.sin(5 * azimuth + 1.3)
            + 0.015 * math.sin(11 * azimuth + 2.1))


def sky(d):
    elevation = math.asin(clamp(d[1], -1.0, 1.0))
    azimuth = math.atan2(d[0], -d[2])
    top = hills(azimuth)
    if elevation < 0:
        return mix((78, 104, 58), (44, 62, 36), clamp(-elevation / 0.8))
    if elevation < top:
        return mix((52, 84, 50), (86, 120, 70), clamp(elevation / top))
    colour = mix((190, 212, 232), (34, 84, 168), clamp(elevation / (math.pi / 2)) ** 0.6)
    angle = math.acos(clamp(sum(a * b for a, b in zip(d, SUN)), -1.0, 1.0))
    if angle < 0.09:
        return (255, 248, 220)
    glow = clamp(1 - angle / 0.6) ** 3 * 0.7
    return mix(colour, (255, 226, 160), glow)


def sky_face(corners):
    c00, c10, c01, c11 = corners

    def seen(s, t):
        p = [(1 - s) * (1 - t) * a + s * (1 - t) * b + (1 - s) * t * c + s * t * e
             for a, b, c, e in zip(c00, c10, c01, c11)]
        return sky(normalize(p))

    def pixel(x, y):
        # Nine samples a texel smooth the hills' edge and the sun's.
        samples = [seen((x + (i + 0.5) / 3) / SKY_SIZE, (y + (j + 0.5) / 3) / SKY_SIZE)
                   for i in range(3) for j in range(3)]
        return tuple(int(round(sum(c[k] for c in samples) / 9)) for k in range(3))

    return pixel


# ---------------------------------------------------------------------------
# Bricks: a height map (red is the height) and the colours, one 64 x 64 tile.
# ---------------------------------------------------------------------------

BRICK_TILE = 64
BRICK_W, BRICK_H, MORTAR = 32, 16, 2


def noise(x, y, seed=0):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def brick_at(x, y):
    """The brick (column, row) under a texel and the texel's distance to its edge."""
    row = y // BRICK_H
    shift = (BRICK_W // 2) * (row % 2)
    column = ((x + shift) % BRICK_TILE) // BRICK_W
    bx = (x + shift) % BRICK_W
    by = y % BRICK_H
    edge = min(bx, BRICK_W - 1 - bx, by, BRICK_H - 1 - by)
    return (column, row), edge


def brick_height(x, y):
    _, edge = brick_at(x, y)
    if edge < MORTAR:
        h = 40
    else:
        h = 40 + min(edge - MORTAR + 1, 3) * 60 + 25  # a bevel of three texels
    h += int(noise(x, y) * 22)
    return (min(h, 255),) * 3


def brick_colour(x, y):
    (column, row), edge = brick_at(x, y)
    if edge < MORTAR:
        return mix((170, 165, 150), (140, 135, 125), noise(x, y, 1))
    tone = noise(column, row, 2)
    base = mix((168, 72, 48), (196, 116, 70), tone)
    return mix(base, (90, 40, 30), noise(x, y, 3) * 0.35)


# ---------------------------------------------------------------------------
# The walker: a sheet of 32 x 40 frames, one animation per row.
# ---------------------------------------------------------------------------

FRAME_W, FRAME_H = 32, 40
SKIN, HAIR, SHIRT, TROUSERS, SHOES = (238, 196, 150), (92, 52, 24), (52, 118, 206), (48, 50, 82), (30, 30, 34)


def segment_distance(px, py, a, b):
    vx, vy = b[0] - a[0], b[1] - a[1]
    t = clamp(((px - a[0]) * vx + (py - a[1]) * vy) / (vx * vx + vy * vy))
    return math.hypot(px - a[0] - t * vx, py - a[1] - t * vy)


def limb(joint, angle, length):
    """A limb from its joint; angle 0 points down, positive angles forward."""
    return joint, (joint[0] + math.sin(angle) * length, joint[1] + math.cos(angle) * length)


def walker_frame(stride, lift=0.0, bob=0.0, wave=None):
    """One frame facing right. stride swings the legs and arms (radians);
    lift raises the foot of the front leg (positive) or of the back leg
    (negative); bob lowers the body; wave raises the front arm to that angle."""
    shoulder, hip = (16, 18), (16, 28)
    back_arm = limb(shoulder, 0.8 * stride, 10)
    front_arm = limb(shoulder, -0.8 * stride if wave is None else wave, 10)
    back_leg = limb(hip, -stride, 10 - max(0.0, -lift))
    front_leg = limb(hip, stride, 10 - max(0.0, lift))
    # Back to front: a later part covers an earlier one.
    limbs = [
        (back_arm, 1.8, mix(SHIRT, (0, 0, 0), 0.3), SKIN),
        (back_leg, 2.2, mix(TROUSERS, (0, 0, 0), 0.3), SHOES),
        None,  # the body
        (front_leg, 2.2, TROUSERS, SHOES),
        (front_arm, 1.8, mix(SHIRT, (255, 255, 255), 0.15), SKIN),
    ]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5 - bob
        colour = MAGENTA
        for part in limbs:
            if part is None:
                if 12 <= px <= 20 and 16 <= py <= 29:
                    colour = mix(SHIRT, (24, 70, 150), (px - 12) / 8)
                continue
            (a, b), width, cloth, end = part
            if segment_distance(px, py, a, b) < width:
                colour = end if math.hypot(px - b[0], py - b[1]) < 2.4 else cloth
        if math.hypot(px - 17, py - 10) < 6.2:
            colour = SKIN
            if py < 7.5 or (px < 14 and py < 11):
                colour = HAIR
            if abs(px - 20) < 1 and abs(py - 10) < 1:
                colour = (20, 20, 20)
        return colour

    return pixel


def walker_sheet():
    frames = []
    # Idle: breathing, three frames played back and forth.
    frames.append([walker_frame(0.05, bob=bob) for bob in (0, 0.5, 1)])
    # Walking right: six frames of one stride; the leg swinging forward is lifted.
    phases = [k * math.pi / 3 for k in range(6)]
    walk = [walker_frame(0.55 * math.sin(a), 3 * math.cos(a), abs(math.sin(a))) for a in phases]
    frames.append(walk)
    # Walking left: the same, mirrored.
    frames.append([lambda x, y, f=f: f(FRAME_W - 1 - x, y) for f in walk])
    # Waving: the front arm rises, once.
    frames.append([walker_frame(0.05, wave=0.2 + k * 0.5) for k in range(5)])

    def pixel(x, y):
        row, column = y // FRAME_H, x // FRAME_W
        if column >= len(frames[row]):
            return MAGENTA
        return frames[row][column](x % FRAME_W, y % FRAME_H)

    return pixel


def gem(x, y, frames=6, size=16):
    """Six frames of a gem turning about its vertical axis."""
    k, gx = x // size, x % size + 0.5
    turn = math.cos(k * math.pi / frames)
    half = max(1.5, 6.5 * abs(turn))
    dy = abs(y + 0.5 - 8)
    if abs(gx - 8) > half * (1 - dy / 8.5):
        return MAGENTA
    facet = (gx - 8) / half  # -1 to 1 across the visible face
    light = 0.55 + 0.45 * clamp(1 - abs(facet + 0.4 * turn))
    if y < 6:
        light += 0.25
    return mix((10, 60, 90), (120, 240, 255), clamp(light))


# ---------------------------------------------------------------------------
# The glyph strip: a 5 x 7 pixel font drawn three times larger, gold with a
# dark outline, on magenta. A marker pixel on the top row starts each glyph.
# ---------------------------------------------------------------------------

GLYPHS = {
    "A": " ### |#   #|#   #|#####|#   #|#   #|#   #", "B": "#### |#   #|#   #|#### |#   #|#   #|#### ",
    "C": " ### |#   #|#    |#    |#    |#   #| ### ", "D": "#### |#   #|#   #|#   #|#   #|#   #|#### ",
    "E": "#####|#    |#    |#### |#    |#    |#####", "F": "#####|#    |#    |#### |#    |#    |#    ",
    "G": " ### |#   #|#    |# ###|#   #|#   #| ####", "H": "#   #|#   #|#   #|#####|#   #|#   #|#   #",
    "I": "###| # | # | # | # | # |###", "J": "  ###|   # |   # |   # |   # |#  # | ##  ",
    "K": "#   #|#  # |# #  |##   |# #  |#  # |#   #", "L": "#    |#    |#    |#    |#    |#    |#####",
    "M": "#   #|## ##|# # #|# # #|#   #|#   #|#   #", "N": "#   #|#   #|##  #|# # #|#  ##|#   #|#   #",
    "O": " ### |#   #|#   #|#   #|#   #|#   #| ### ", "P": "#### |#   #|#   #|#### |#    |#    |#    ",
    "Q": " ### |#   #|#   #|#   #|# # #|#  # | ## #", "R": "#### |#   #|#   #|#### |# #  |#  # |#   #",
    "S": " ####|#    |#    | ### |    #|    #|#### ", "T": "#####|  #  |  #  |  #  |  #  |  #  |  #  ",
    "U": "#   #|#   #|#   #|#   #|#   #|#   #| ### ", "V": "#   #|#   #|#   #|#   #|#   #| # # |  #  ",
    "W": "#   #|#   #|#   #|# # #|# # #|# # #| # # ", "X": "#   #|#   #| # # |  #  | # # |#   #|#   #",
    "Y": "#   #|#   #| # # |  #  |  #  |  #  |  #  ", "Z": "#####|    #|   # |  #  | #   |#    |#####",
    "0": " ### |#   #|#  ##|# # #|##  #|#   #| ### ", "1": " # |## | # | # | # | # |###",
    "2": " ### |#   #|    #|   # |  #  | #   |#####", "3": "#####|   # |  #  |   # |    #|#   #| ### ",
    "4": "   # |  ## | # # |#  # |#####|   # |   # ", "5": "#####|#    |#### |    #|    #|#   #| ### ",
    "6": "  ## | #   |#    |#### |#   #|#   #| ### ", "7": "#####|    #|   # |  #  | #   | #   | #   ",
    "8": " ### |#   #|#   #| ### |#   #|#   #| ### ", "9": " ### |#   #|#   #| ####|    #|   # | ##  ",
    ".": "  |  |  |  |  |##|##", ",": "  |  |  |  |##| #|# ", "!": "#|#|#|#|#| |#", "-": "   |   |   |###|   |   |   ",
    " ": "   |   |   |   |   |   |   ", "?": " ### |#   #|    #|   # |  #  |     |  #  ",
}
GLYPH_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!- ?"  # '?' last: it stands for what is missing
GLYPH_SCALE, GLYPH_HEIGHT, GLYPH_GAP = 3, 24, 3
GOLD_TOP, GOLD_BOTTOM, OUTLINE, MARKER = (255, 236, 130), (214, 128, 24), (64, 30, 10), (255, 0, 0)


def glyph_bits(c):
    rows = GLYPHS[c].split("|")
    assert len(rows) == 7 and all(len(r) == len(rows[0]) for r in rows), c
    return len(rows[0]), [[ch == "#" for ch in r] for r in rows]


def glyph_strip():
    columns = []  # per picture column: a function of the row (1 .. GLYPH_HEIGHT)
    starts = []
    for c in GLYPH_CHARACTERS:
        w, bits = glyph_bits(c)
        cell_w = w * GLYPH_SCALE + 2 + GLYPH_GAP
        starts.append(len(columns))

        def ink(cx, cy, bits=bits, w=w):
            fx, fy = (cx - 1) // GLYPH_SCALE, (cy - 1) // GLYPH_SCALE
            return 0 <= fx < w and 0 <= fy < 7 and cx >= 1 and cy >= 1 and bits[fy][fx]

        for cx in range(cell_w):
            def column(cy, cx=cx, ink=ink):
                if ink(cx, cy):
                    return mix(GOLD_TOP, GOLD_BOTTOM, cy / (7 * GLYPH_SCALE))
                if any(ink(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    return OUTLINE
                return MAGENTA
            columns.append(column)

    def pixel(x, y):
        if y == 0:
            return MARKER if x in starts else MAGENTA
        return columns[x](y - 1)

    return len(columns), pixel


if __name__ == "__main__":
    sky_dir = os.path.join(HERE, "skybox", "assets")
    for name, corners in FACES.items():
        write_bmp(os.path.join(sky_dir, "sky_%s.bmp" % name), SKY_SIZE, SKY_SIZE, sky_face(corners))
    write_bmp(os.path.join(sky_dir, "bricks_height.bmp"), BRICK_TILE, BRICK_TILE, brick_height)
    write_bmp(os.path.join(sky_dir, "bricks_color.bmp"), BRICK_TILE, BRICK_TILE, brick_colour)

    sprite_dir = os.path.join(HERE, "sprites", "assets")
    write_bmp(os.path.join(sprite_dir, "walker.bmp"), 6 * FRAME_W, 4 * FRAME_H, walker_sheet())
    write_bmp(os.path.join(sprite_dir, "gem.bmp"), 6 * 16, 16, gem)

    width, strip = glyph_strip()
    write_bmp(os.path.join(HERE, "text", "assets", "glyphs.bmp"), width, GLYPH_HEIGHT + 1, strip)
