"""The drawings: one function per family of pictures, picked by path.

draw(path, size) answers the SVG text of the picture, or None when no rule
matches. Sizes: the declared size when given, else the family's own.
"""

import math
import os
import re

from costume import SKINS, accessory_picture, face_features, hair_picture, hat_picture, head_picture
from svg import (INK, circle, doc, ellipse, group, hue_colour, line, linear, path, poly, radial, rect, seed, shade,
                 size_or, skull, star_points, text)

# --- themes of the board's cells --------------------------------------------------

THEMES = {
    # floor, floor line, wall, crate/brick colour
    "original": ("#8fca6a", "#74ad55", "#9aa3ad", "#c98a4b"),
    "desert": ("#ecd393", "#d4b877", "#c99a62", "#5fae4f"),
    "ice": ("#d5edf8", "#b5d9ec", "#86c9ea", "#d9a066"),
    "winter": ("#f1f6fb", "#d5e2ee", "#a8d8f0", "#3f8f4f"),
    "halloween": ("#6e5f7e", "#5a4c69", "#55526a", "#f08a24"),
    "castle": ("#b98654", "#9a6d41", "#8c8c96", "#8c8c96"),
    "underwater": ("#a9dcd3", "#8cc6bd", "#6f8f9f", "#f07a8a"),
    "robot": ("#b9c2cb", "#9aa5b1", "#6f7b87", "#f2c94c"),
    "politician": ("#c9524f", "#a84340", "#e8e2d0", "#f2f2f2"),
    "medieval": ("#ad9f86", "#92856d", "#8d8577", "#d9534f"),
    "xmas2016": ("#eef4ff", "#cfdcf0", "#b04a4a", "#2f8f4f"),
    "jungle": ("#8fca6a", "#74ad55", "#9aa3ad", "#3c9a4a"),
}


def theme_of(p):
    for t in THEMES:
        if f"/{t}/" in p:
            return t
    return "original"




# --- board cells -------------------------------------------------------------------


def floor(p, size):
    w, h = size_or(size, 128, 128)
    t = theme_of(p)
    base, lines_, _, _ = THEMES[t]
    if "floorwood" in p:
        base, lines_ = "#c08d5a", "#94663a"
    if "floorspooky" in p:
        base, lines_ = "#81799a", "#645c7c"
    if "reversifloor" in p:
        base, lines_ = "#e6e6e6", "#c4c4c4"
    body = []
    n = max(1, w // 64)
    m = max(1, h // 64)
    for j in range(m):
        for i in range(n):
            x, y = i * 64, j * 64
            c = base if (i + j) % 2 == 0 else shade(base, 0.95)
            body.append(rect(x, y, 64, 64, c))
            body.append(rect(x + 1.5, y + 1.5, 61, 61, "none", stroke=lines_, sw=3))
            rnd = seed(f"{p}{i}{j}")
            for k in range(4):
                cx = x + 10 + (rnd >> (k * 4)) % 44
                cy = y + 10 + (rnd >> (k * 4 + 2)) % 44
                if t in ("original", "jungle"):
                    body.append(line([(cx - 3, cy + 2), (cx, cy - 3), (cx + 3, cy + 2)], lines_, 2))
                elif "wood" in p or t == "castle":
                    body.append(line([(x + 4, y + 21 * (k % 3) + 10), (x + 60, y + 21 * (k % 3) + 10)], lines_, 1.5))
                elif t == "robot":
                    body.append(circle(x + 8 + 48 * (k % 2), y + 8 + 48 * (k // 2), 2.5, lines_))
                else:
                    body.append(circle(cx, cy, 2, lines_))
    return doc(w, h, "".join(body))


def block_column(x, w, h, top, front, kind, rnd):
    """One standing block of a sheet column: a top face and a front face."""
    face = h - 64 if h > 64 else h * 0.28
    ty = 0
    body = []
    if kind == "wall":
        body.append(rect(x + 1, ty + 1, w - 2, h - 2, front, rx=6, sw=2.5))
        body.append(rect(x + 1, ty + 1, w - 2, h - face - 1, top, rx=6, sw=2.5))
        # stone joints on the top face
        body.append(line([(x + 6, 22), (x + w - 6, 22)], shade(top, 0.8), 2))
        body.append(line([(x + 6, 44), (x + w - 6, 44)], shade(top, 0.8), 2))
        off = 10 + rnd % 20
        body.append(line([(x + off, 4), (x + off, 22)], shade(top, 0.8), 2))
        body.append(line([(x + w - off, 22), (x + w - off, 44)], shade(top, 0.8), 2))
        body.append(line([(x + off + 8, 44), (x + off + 8, h - face - 2)], shade(top, 0.8), 2))
        body.append(rect(x + 5, 4, w - 10, 5, shade(top, 1.25), rx=2))
        body.append(line([(x + 4, h - face + 8), (x + w - 4, h - face + 8)], shade(front, 0.8), 2))
    return "".join(body)


def wall_sheet(p, size):
    w, h = size_or(size, 192, 89)
    t = theme_of(p)
    wall = THEMES[t][2]
    if "metal" in p:
        wall = "#6f7b87"
    top, front = shade(wall, 1.12), shade(wall, 0.62)
    cols = max(1, w // 64)
    body = "".join(block_column(i * 64, 64, h, top, front, "wall", seed(p) >> i) for i in range(cols))
    if "metal" in p:
        body += "".join(circle(i * 64 + cx, cy, 3, shade(wall, 0.7)) for i in range(cols) for cx in (10, 54)
                        for cy in (10, 52))
    return doc(w, h, body)


def crate(x, w, h, colour, variant):
    face = h - 52
    body = [rect(x + 4, 6, w - 8, h - 8, shade(colour, 0.62), rx=5, sw=2.5),
            rect(x + 4, 6, w - 8, h - face - 6, colour, rx=5, sw=2.5)]
    ti = h - face
    body.append(rect(x + 9, 11, w - 18, ti - 15, "none", stroke=shade(colour, 0.7), sw=3))
    if variant % 2 == 0:
        body.append(line([(x + 10, 12), (x + w - 10, ti - 6)], shade(colour, 0.7), 4))
    else:
        body.append(line([(x + w - 10, 12), (x + 10, ti - 6)], shade(colour, 0.7), 4))
    for k in range(3):
        body.append(line([(x + 8, ti + 4 + k * 6), (x + w - 8, ti + 4 + k * 6)], shade(colour, 0.5), 1.5))
    return "".join(body)


def bush(x, w, h, colour, variant, kind):
    body = [ellipse(x + w / 2, h - 10, w / 2 - 4, 8, "#000000", extra=' fill-opacity="0.25"')]
    if kind == "cactus":
        body.append(rect(x + w / 2 - 11, 14, 22, h - 22, colour, rx=11, sw=2.5))
        body.append(rect(x + 8, 30, 12, 24, colour, rx=6, sw=2.5))
        body.append(rect(x + w - 20, 24, 12, 22, colour, rx=6, sw=2.5))
        body.append(line([(x + w / 2, 22), (x + w / 2, h - 14)], shade(colour, 0.75), 2))
    elif kind == "tree":
        for k, (yy, rr) in enumerate(((16, 14), (32, 20), (50, 26))):
            body.append(poly([(x + w / 2, yy - 14), (x + w / 2 - rr, yy + 16), (x + w / 2 + rr, yy + 16)], colour,
                             sw=2.5))
        body.append(rect(x + w / 2 - 5, 64, 10, 8, "#7a4e2a", sw=2))
        if "xmas" in kind or variant % 2:
            for cx, cy, c in ((x + 24, 36, "#ffd84a"), (x + 40, 52, "#ff5a5a"), (x + 30, 58, "#5ab0ff")):
                body.append(circle(cx, cy, 3.5, c, sw=1))
    elif kind == "pumpkin":
        body.append(ellipse(x + w / 2, h - 30, w / 2 - 6, 24, colour, sw=2.5))
        body.append(line([(x + w / 2, h - 54), (x + w / 2, h - 6)], shade(colour, 0.7), 2))
        body.append(rect(x + w / 2 - 3, h - 64, 6, 12, "#4f7a2a", sw=2))
        body.append(poly([(x + 20, h - 36), (x + 27, h - 44), (x + 30, h - 34)], "#3a2200"))
        body.append(poly([(x + w - 20, h - 36), (x + w - 27, h - 44), (x + w - 30, h - 34)], "#3a2200"))
        body.append(path(f"M{x + 20},{h - 24} Q{x + w / 2},{h - 12} {x + w - 20},{h - 24}", "none", "#3a2200", 3))
    elif kind == "coral":
        for k, dx in enumerate((-14, 0, 14)):
            body.append(line([(x + w / 2 + dx / 2, h - 10), (x + w / 2 + dx, 18 + 8 * (k % 2))], INK, 12))
            body.append(line([(x + w / 2 + dx / 2, h - 10), (x + w / 2 + dx, 18 + 8 * (k % 2))], colour, 7))
    elif kind == "ballot":
        body.append(crate(x, w, h, colour, variant))
        body.append(rect(x + w / 2 - 12, 22, 24, 5, INK))
    elif kind == "tent":
        body.append(poly([(x + w / 2, 6), (x + 4, h - 8), (x + w - 4, h - 8)], colour, sw=2.5))
        body.append(poly([(x + w / 2, 6), (x + w / 2 - 8, h - 8), (x + w / 2 + 8, h - 8)], shade(colour, 1.3), sw=2))
        body.append(poly([(x + w / 2, 30), (x + w / 2 - 10, h - 8), (x + w / 2 + 10, h - 8)], "#3a2200"))
    else:  # jungle bush
        for cx, cy, r in ((w / 2 - 12, h - 26, 16), (w / 2 + 12, h - 26, 16), (w / 2, h - 42, 18)):
            body.append(circle(x + cx, cy, r, colour, sw=2.5))
        body.append(circle(x + w / 2 - 6, h - 46, 5, shade(colour, 1.3)))
    return "".join(body)


def brick_sheet(p, size):
    w, h = size_or(size, 64, 76)
    t = theme_of(p)
    colour = THEMES[t][3]
    kind = "crate"
    if "cactus" in p:
        kind = "cactus"
    elif "tree" in p:
        kind = "tree"
    elif "jungle" in p:
        kind = "jungle"
    elif t == "halloween":
        kind = "pumpkin"
    elif t == "underwater":
        kind = "coral"
    elif t == "politician":
        kind = "ballot"
    elif "tent" in p:
        kind = "tent"
    elif "greybrick" in p:
        colour = "#9a8f86"
    elif "plastic" in p:
        colour = "#f2c94c"
    elif "ice/box" in p:
        colour = "#d9a066"
    elif "undestructible" in p:
        colour = "#8c8c96"
    cols = max(1, w // 64)
    body = []
    for i in range(cols):
        variant = seed(p) + i
        c = shade(colour, 0.92 + 0.08 * (variant % 3))
        body.append(crate(i * 64, 64, h, c, variant) if kind == "crate" else bush(i * 64, 64, h, c, variant, kind))
    return doc(w, h, "".join(body))


def water(p, size):
    w, h = size_or(size, 64, 64)
    body = [rect(0, 0, w, h, "#3f8fd6")]
    for k in range(3):
        y = 12 + k * 20
        for x0 in range(0, w, 64):
            body.append(path(f"M{x0 + 6},{y} q8,-6 16,0 t16,0 t16,0", "none", "#9fd3ff", 3))
    if "edge" in p:
        body.append(rect(0, 0, w, 10, "#e8f6ff"))
        body.append(path("M0,10 " + " ".join(f"q8,8 16,0" for _ in range(w // 16)), "none", "#e8f6ff", 4))
    return doc(w, h, "".join(body))


def fence(p, size):
    up = "_up" in p
    w, h = size_or(size, 24, 100) if up else size_or(size, 120, 40)
    wood = "#b07a45" if "original" in p else "#8a8f99"
    n = int(re.search(r"(\d)\.png$", p).group(1)) if re.search(r"(\d)\.png$", p) else 1
    body = []
    if up:
        body.append(rect(w / 2 - 5, 2, 10, h - 4, wood, rx=3, sw=2))
        for k in range(n + 1):
            body.append(rect(2, 12 + k * (h - 24) / max(1, n), w - 4, 8, shade(wood, 1.15), rx=2, sw=2))
    else:
        for k in range(3):
            body.append(rect(4 + k * (w - 16) / 2, 2, 8, h - 4, wood, rx=2, sw=2))
        for k in range(min(n, 2) + 1):
            body.append(rect(2, 8 + k * 12, w - 4, 7, shade(wood, 1.15), rx=2, sw=2))
    return doc(w, h, "".join(body))


# --- bombs, blasts and effects ------------------------------------------------------------

BOMB_COLOURS = [
    ("pumpkin", "#f08a24"), ("ar_bomb_harmaa", "#8b9096"), ("ar_bomb_keltanen", "#f2c230"), ("ar_bomb", "#6b7a3a"),
    ("robot", "#8fa3b5"), ("poison", "#6fc04a"), ("xm_bomb1", "#d83a3a"), ("xm_bomb2", "#2f9f5f"),
    ("horror", "#5b3b70"), ("medieval_bomb_king", "#e8b62c"), ("medieval_bomb_jester", "#9b4fd0"),
    ("medieval", "#7b6a55"), ("orc", "#4f8f3f"), ("nfl", "#7a4a2a"), ("dragon", "#c0392b"), ("VD_Rose", "#e85a8a"),
    ("FR", "#3f6fd8"), ("QD", "#22b3a6"), ("quest", "#c27c2c"), ("challenge", "#e05050"), ("sp_bomb", "#3a5bd0"),
    ("cmp", "#7f5fd0"), ("firstnew", "#303040"),
]


def bomb_body(cx, cy, r, colour, sw):
    body = [radial("bb", [(0, shade(colour, 1.5), 1), (0.55, colour, 1), (1, shade(colour, 0.55), 1)], 0.38, 0.35,
                   0.7),
            circle(cx, cy, r, "url(#bb)", sw=sw),
            rect(cx - r * 0.32, cy - r * 1.12, r * 0.64, r * 0.3, "#5a5560", rx=r * 0.06, sw=sw * 0.8),
            ellipse(cx - r * 0.38, cy - r * 0.38, r * 0.22, r * 0.14, "#ffffff", extra=' fill-opacity="0.7" '
                    f'transform="rotate(-35 {cx - r * 0.38} {cy - r * 0.38})"')]
    return "".join(body)


def fuse_and_spark(x0, y0, sw):
    return (path(f"M{x0},{y0} C{x0 + 10},{y0 - 30} {x0 + 40},{y0 - 20} {x0 + 44},{y0 - 52}", "none", "#8a6a40",
                 sw * 1.2) +
            poly(star_points(x0 + 46, y0 - 60, 26, 11, 8), "#ffd23f", stroke="#ff7a00", sw=4) +
            circle(x0 + 46, y0 - 60, 8, "#ffffff"))


def bomb(p, size):
    w, h = size_or(size, 200, 270)
    name = os.path.basename(p)
    colour = "#303040"
    for key, c in BOMB_COLOURS:
        if key in name:
            colour = c
            break
    else:
        if re.match(r"cp_bomb\d+", name):
            colour = hue_colour(name, 0.55, 0.7)
    body = [bomb_body(100, 175, 82, colour, 8), fuse_and_spark(100, 88, 8)]
    if "special_bomb_1" in name or "flyingtnt" in name:
        return tnt(w, h, flying="flyingtnt" in name)
    if "special_bomb_2" in name:
        body = [bomb_body(100, 175, 82, "#f2c230", 8), fuse_and_spark(100, 88, 8),
                poly([(112, 120), (78, 182), (102, 182), (88, 232), (126, 164), (102, 164)], "#ffffff", sw=5)]
    if "special_bomb_3" in name:
        body = [bomb_body(100, 175, 82, "#8b9096", 8), fuse_and_spark(100, 88, 8)]
        for cx, cy, r in ((80, 180, 26), (112, 170, 30), (104, 200, 24)):
            body.append(circle(cx, cy, r, "#e8e8e8", sw=4))
    if "timeplus" in name:
        body.append(circle(100, 180, 40, "#ffffff", sw=5))
        body.append(line([(100, 180), (100, 154)], INK, 6))
        body.append(line([(100, 180), (120, 190)], INK, 6))
    if name == "throw.png":
        body.append(path("M40,120 Q100,20 170,110", "none", "#ffffff", 10))
        body.append(poly([(170, 110), (150, 112), (166, 92)], "#ffffff", sw=4))
    if "dragon" in name:
        body.append(poly([(40, 150), (10, 120), (50, 130)], "#ffb030", sw=4))
        body.append(poly([(160, 150), (190, 120), (150, 130)], "#ffb030", sw=4))
    if "pumpkin" in name:
        body.append(poly([(70, 160), (85, 140), (95, 165)], "#3a2200"))
        body.append(poly([(130, 160), (115, 140), (105, 165)], "#3a2200"))
        body.append(path("M70,200 Q100,225 130,200", "none", "#3a2200", 6))
    return doc(w, h, "".join(body), 200, 270)


def tnt(w, h, flying=False):
    body = []
    for k, dx in enumerate((-44, 0, 44)):
        body.append(rect(100 + dx - 22, 110, 44, 140, "#d83a3a", rx=8, sw=6))
        body.append(rect(100 + dx - 22, 130, 44, 14, "#f0e6d0"))
    body.append(rect(48, 170, 104, 34, "#f0e6d0", rx=4, sw=5))
    body.append(text("TNT", 100, 187, 22, "#d83a3a", INK, 0.16))
    body.append(fuse_and_spark(100, 108, 8))
    if flying:
        body.append(path("M56,150 C10,120 0,170 20,190 C30,180 40,178 56,180 Z", "#ffffff", sw=5))
        body.append(path("M144,150 C190,120 200,170 180,190 C170,180 160,178 144,180 Z", "#ffffff", sw=5))
    return doc(w, h, "".join(body), 200, 270)


def wing(p, size):
    w, h = size_or(size, 120, 90)
    body = path("M110,80 C80,10 20,0 6,20 C24,28 28,34 22,44 C40,44 44,52 38,62 C56,60 64,68 60,80 Z", "#ffffff",
                sw=5)
    body += line([(100, 74), (40, 30)], "#c8d4e0", 3)
    return doc(w, h, body, 120, 90)


EXPLOSION_COLOURS = {
    "explosion.png": ("#fff6c0", "#ffc030", "#ff6a00", "#b02800"),
    "explosion_frost.png": ("#ffffff", "#c8f0ff", "#5ab8ff", "#2050c0"),
    "explosion_red.png": ("#ffe0e0", "#ff7a7a", "#e02040", "#801020"),
}


def explosion_sheet(p, size):
    """19 frames of 128 x 128 (5 columns): a bright burst that fills the frame
    at once, cools from white-yellow to red and turns to smoke."""
    w, h = size_or(size, 640, 512)
    c0, c1, c2, c3 = EXPLOSION_COLOURS.get(os.path.basename(p), EXPLOSION_COLOURS["explosion.png"])
    body = []
    for i in range(19):
        cx, cy = (i % 5) * 128 + 64, (i // 5) * 128 + 64
        t = i / 18.0
        r = 50 + 12 * min(1, t * 3)
        op = 1.0 if t < 0.55 else max(0.2, 1.0 - (t - 0.55) * 1.8)
        a = f' fill-opacity="{op:.2f}"'
        rot = i * 17
        if t < 0.7:
            body.append(poly(star_points(cx, cy, r, r * 0.7, 10, rot=rot), c3, extra=a))
            body.append(poly(star_points(cx, cy, r * 0.86, r * 0.6, 10, rot=rot + 9), c2, extra=a))
            body.append(circle(cx, cy, r * 0.5 * (1 - t * 0.5), c1, extra=a))
            if t < 0.4:
                body.append(circle(cx, cy, r * 0.28, c0, extra=a))
        else:
            for k, (dx, dy) in enumerate(((-14, -8), (12, -12), (4, 12), (-10, 14))):
                body.append(circle(cx + dx, cy + dy, r * 0.42, "#6a6060" if k % 2 else "#7a7070", extra=a))
    return doc(w, h, "".join(body))


def scorch(p, size):
    w, h = size_or(size, 448, 64)
    body = [radial("sc", [(0, "#1a1008", 0.85), (0.6, "#2a1a10", 0.5), (1, "#2a1a10", 0)])]
    for i in range(w // 64):
        pts = star_points(i * 64 + 32, 32, 29, 18, 7 + i % 3, rot=i * 23)
        body.append(poly(pts, "url(#sc)"))
    return doc(w, h, "".join(body))


LASER_COLOURS = {"newlaser": "#5ab8ff", "newlaser_yellow": "#ffd23f", "newlaser_green": "#6fe05a",
                 "newlaser_red": "#ff4a4a"}


def laser_piece(p, size):
    w, h = size_or(size, 64, 64)
    folder = p.split("/")[-2]
    c = LASER_COLOURS.get(folder, "#5ab8ff")
    piece = os.path.basename(p)
    arms = {"explo_start.png": "udlr", "explo_middle.png": "lr", "explo_corner.png": "dr", "explo_three.png": "udr",
            "explo_end.png": "r"}.get(piece, "lr")
    body = []
    ends = {"u": (32, 0), "d": (32, 64), "l": (0, 32), "r": (64, 32)}
    for width, colour in ((26, c), (12, "#ffffff")):
        for a in arms:
            body.append(line([(32, 32), ends[a]], colour, width))
        body.append(circle(32, 32, width / 2, colour))
    return doc(w, h, "".join(body))


# --- particles -------------------------------------------------------------------------------


def particle(p, size):
    w, h = size_or(size, 32, 32)
    name = os.path.basename(p)
    vb = 32
    if "tahti" in name:
        body = poly(star_points(16, 16, 15, 6.5, 5), "#fff6a0", stroke="#ffffff", sw=1)
    elif "radiantshine" in name:
        body = radial("rs", [(0, "#ffffff", 1), (0.4, "#9fd8ff", 0.8), (1, "#3a8fff", 0)]) + "".join(
            poly([(16, 16), (16 + 16 * math.cos(math.radians(a - 6)), 16 + 16 * math.sin(math.radians(a - 6))),
                  (16 + 16 * math.cos(math.radians(a + 6)), 16 + 16 * math.sin(math.radians(a + 6)))], "url(#rs)")
            for a in range(0, 360, 30)) + circle(16, 16, 6, "url(#rs)")
    elif "kupla" in name:
        body = circle(16, 16, 13, "#bfe8ff", stroke="#ffffff", sw=2.5, extra=' fill-opacity="0.35"') + circle(
            11, 11, 3, "#ffffff")
    elif "lehti" in name or "ruusun" in name:
        col = "#5fbf4a" if "lehti" in name else "#e84a6a"
        body = path("M4,28 C4,10 18,2 28,4 C28,18 20,28 4,28 Z", col, stroke=shade(col, 0.6), sw=1.5)
    elif "feather" in name:
        body = path("M6,28 C8,14 16,4 28,2 C24,14 16,24 6,28 Z", "#e04040", stroke="#801818", sw=1.2)
    elif "kaktis" in name:
        body = poly([(16, 2), (20, 30), (12, 30)], "#5fae4f", stroke="#2f6e2f", sw=1)
    elif "puupala" in name:
        vb = 16
        body = poly([(2, 5), (13, 2), (14, 10), (4, 14)], "#b07a45", stroke="#6a4420", sw=1)
    elif "water" in name:
        body = path("M16,3 C22,14 26,18 26,22 A10,10 0 0 1 6,22 C6,18 10,14 16,3 Z", "#6fc0ff", stroke="#ffffff",
                    sw=1.2)
    elif "dust" in name:
        body = radial("du", [(0, "#d8d0c0", 0.9), (1, "#a89880", 0)]) + circle(16, 16, 16, "url(#du)")
    else:  # fire, blast: a soft white blob the particle colours tint
        body = radial("pf", [(0, "#ffffff", 1), (0.45, "#ffffff", 0.7), (1, "#ffffff", 0)]) + circle(
            16, 16, 16, "url(#pf)")
    return doc(w, h, body, vb, vb)


def shadow(p, size):
    if "square" in p:
        w, h = size_or(size, 64, 64)
        return doc(w, h, rect(4, 4, 56, 56, "#000000", rx=10, extra=' fill-opacity="0.35"'), 64, 64)
    w, h = size_or(size, 20, 10)
    return doc(w, h, radial("sh", [(0, "#000000", 0.5), (0.7, "#000000", 0.35), (1, "#000000", 0)]) +
               ellipse(10, 5, 10, 5, "url(#sh)"), 20, 10)


# --- item and power-up icons ----------------------------------------------------------------------


def badge(colour, inner):
    return (circle(50, 52, 44, "#000000", extra=' fill-opacity="0.25"') + circle(50, 48, 44, colour, sw=5) +
            circle(50, 48, 36, shade(colour, 1.25)) + inner)


def mini_bomb(cx, cy, r, colour="#303040"):
    return (circle(cx, cy, r, colour, sw=3) + rect(cx - r * 0.3, cy - r * 1.15, r * 0.6, r * 0.35, "#5a5560", sw=2) +
            line([(cx, cy - r * 1.1), (cx + r * 0.5, cy - r * 1.6)], "#8a6a40", 3) +
            poly(star_points(cx + r * 0.55, cy - r * 1.7, r * 0.45, r * 0.2, 6), "#ffd23f", stroke="#ff7a00", sw=1.5) +
            circle(cx - r * 0.35, cy - r * 0.35, r * 0.2, "#ffffff", extra=' fill-opacity="0.7"'))


def flame(cx, cy, s):
    return (path(f"M{cx},{cy - 30 * s} C{cx + 22 * s},{cy - 8 * s} {cx + 24 * s},{cy + 12 * s} {cx},{cy + 24 * s} "
                 f"C{cx - 24 * s},{cy + 12 * s} {cx - 22 * s},{cy - 8 * s} {cx},{cy - 30 * s} Z", "#ff6a00", sw=3) +
            path(f"M{cx},{cy - 10 * s} C{cx + 12 * s},{cy + 2 * s} {cx + 12 * s},{cy + 12 * s} {cx},{cy + 20 * s} "
                 f"C{cx - 12 * s},{cy + 12 * s} {cx - 12 * s},{cy + 2 * s} {cx},{cy - 10 * s} Z", "#ffd23f"))


def coin(cx, cy, r, label=""):
    out = circle(cx, cy, r, "#f2b705", sw=4) + circle(cx, cy, r * 0.75, "#ffd84a", stroke="#c98f00", sw=2)
    if label:
        out += text(label, cx, cy, r * 0.8, "#ffffff", INK, 0.16)
    return out




def heart(cx, cy, s, colour="#e8304a"):
    return path(f"M{cx},{cy + 22 * s} C{cx - 40 * s},{cy - 6 * s} {cx - 18 * s},{cy - 32 * s} {cx},{cy - 12 * s} "
                f"C{cx + 18 * s},{cy - 32 * s} {cx + 40 * s},{cy - 6 * s} {cx},{cy + 22 * s} Z", colour, sw=3)


def item_icon(p, size):
    w, h = size_or(size, 100, 100)
    n = os.path.basename(p)
    if "bombamount" in n:
        b = badge("#3a7bd5", mini_bomb(44, 56, 20) + text("+", 74, 30, 22, "#ffffff", INK, 0.22))
    elif "bombpower" in n:
        b = badge("#e8553a", flame(50, 50, 1.0))
    elif "speedup" in n:
        b = badge("#2fb85a", poly([(26, 28), (50, 48), (26, 68)], "#ffffff", sw=3) +
                  poly([(50, 28), (74, 48), (50, 68)], "#ffffff", sw=3))
    elif "coins" in n:
        b = badge("#f2b705", coin(50, 48, 30, n[5:7]))
    elif "special_big" in n:
        b = badge("#9b4fd0", "".join(rect(34 + k * 11, 28, 10, 44, "#d83a3a", rx=3, sw=2) for k in range(3)) +
                  rect(32, 44, 36, 10, "#f0e6d0", sw=2))
    elif "special_stun" in n:
        b = badge("#9b4fd0", poly([(58, 18), (34, 54), (50, 54), (40, 82), (68, 42), (52, 42)], "#ffd23f", sw=3))
    elif "special_smoke" in n:
        b = badge("#9b4fd0", circle(38, 54, 14, "#e8e8e8", sw=3) + circle(58, 46, 17, "#e8e8e8", sw=3) +
                  circle(52, 62, 12, "#e8e8e8", sw=3))
    elif n == "throw.png":
        b = badge("#9b4fd0", mini_bomb(66, 62, 13) + path("M24,66 Q36,20 64,38", "none", "#ffffff", 6) +
                  poly([(64, 38), (52, 40), (60, 28)], "#ffffff"))
    elif "timeplus" in n:
        b = badge("#9b4fd0", circle(50, 50, 24, "#ffffff", sw=4) + line([(50, 50), (50, 34)], INK, 4) +
                  line([(50, 50), (62, 56)], INK, 4) + text("+", 78, 24, 18, "#ffd23f", INK, 0.22))
    elif "flyingtnt" in n:
        b = badge("#9b4fd0", rect(38, 32, 24, 40, "#d83a3a", rx=4, sw=3) +
                  path("M38,44 C18,30 12,52 22,60 Z", "#ffffff", sw=2.5) +
                  path("M62,44 C82,30 88,52 78,60 Z", "#ffffff", sw=2.5))
    elif "piercing" in n:
        b = badge("#e8553a", mini_bomb(50, 56, 18) + line([(14, 56), (82, 56)], INK, 8) +
                  line([(14, 56), (82, 56)], "#ffd23f", 4) + poly([(92, 56), (78, 46), (78, 66)], "#ffd23f", sw=2))
    elif "golditem" in n:
        b = badge("#f2b705", poly([(26, 62), (32, 36), (44, 50), (50, 30), (56, 50), (68, 36), (74, 62)], "#ffd84a",
                                  sw=3) + rect(26, 62, 48, 10, "#ffd84a", sw=3))
    elif "kickbomb" in n:
        b = badge("#3a7bd5", mini_bomb(70, 60, 12) +
                  path("M20,30 L38,30 L40,56 L58,60 L58,72 L20,72 Z", "#e8553a", sw=3))
    elif "lifevest" in n:
        b = badge("#3a7bd5", circle(50, 50, 24, "#ff7a2a", sw=4) + circle(50, 50, 11, shade("#3a7bd5", 1.25), sw=3) +
                  "".join(rect(46, 24, 8, 10, "#ffffff", extra=f' transform="rotate({a} 50 50)"') for a in
                          (0, 90, 180, 270)))
    elif "curse" in n:
        b = badge("#5b2b70", skull(50, 46, 1.0, "#d8c8f0"))
    elif "key" in n:
        b = badge("#f2b705", circle(38, 40, 14, "none", stroke=INK, sw=9) + circle(38, 40, 14, "none",
                                                                                  stroke="#ffd84a", sw=5) +
                  line([(48, 50), (72, 74)], INK, 10) + line([(48, 50), (72, 74)], "#ffd84a", 6) +
                  line([(64, 66), (58, 72)], "#ffd84a", 5))
    elif "heart" in n:
        b = badge("#e8304a", heart(50, 50, 1.0, "#ff6a80"))
    elif n[:4] in ("dmg_", "res_"):
        # Gem attributes: damage (a blade) or resistance (a shield) of one
        # element, told apart by the badge colour.
        colour = {"f": "#e8553a", "t": "#f2b705", "m": "#9b4fd0", "j": "#3a9bd5"}.get(n[4:5], "#8b9096")
        if n.startswith("dmg_"):
            inner = line([(30, 70), (70, 26)], INK, 12) + line([(30, 70), (70, 26)], "#e8eef4", 7) + \
                line([(26, 56), (44, 74)], "#8a6a40", 8)
        else:
            inner = path("M50,20 L76,30 L72,58 Q64,74 50,82 Q36,74 28,58 L24,30 Z", "#e8eef4", sw=4) + \
                path("M50,30 L66,36 L63,56 Q58,66 50,71 Z", shade(colour, 1.2), sw=0)
        b = badge(colour, inner)
    elif "sword" in n:
        b = badge("#8b9096", line([(30, 70), (70, 26)], INK, 12) + line([(30, 70), (70, 26)], "#e8eef4", 7) +
                  line([(26, 56), (44, 74)], "#8a6a40", 8))
    else:
        b = badge(hue_colour(n), text(n[:2], 50, 48, 26, "#ffffff"))
    return doc(w, h, b, 100, 100)


# --- HUD buttons, joystick, panels --------------------------------------------------------------------


def round_button(colour, inner, vb=256):
    c = vb / 2
    return (circle(c, c + vb * 0.03, vb * 0.45, "#000000", extra=' fill-opacity="0.3"') +
            circle(c, c, vb * 0.45, colour, sw=vb * 0.035) + circle(c, c - vb * 0.03, vb * 0.36, shade(colour, 1.2)) +
            inner)


def hud_button(p, size):
    n = os.path.basename(p)
    w, h = size_or(size, 256, 256)
    if n == "bomb_button2.png":
        body = round_button("#e8553a", mini_bomb(128, 140, 56))
    elif n == "bomb_button2_empty.png":
        body = round_button("#9b4fd0", circle(128, 128, 60, "#ffffff", extra=' fill-opacity="0.25"'))
    elif n == "speak_button2.png":
        body = round_button("#3a7bd5", path("M60,80 H196 V160 H120 L88,196 L92,160 H60 Z", "#ffffff", sw=8))
    elif n == "pause_button.png":
        body = round_button("#5a6270", rect(40, 36, 18, 56, "#ffffff", rx=4, sw=4) +
                            rect(70, 36, 18, 56, "#ffffff", rx=4, sw=4), 128)
    elif n == "button_zoom.png":
        body = round_button("#5a6270", circle(56, 56, 22, "#bfe8ff", sw=7) + line([(72, 72), (94, 94)], INK, 14) +
                            line([(72, 72), (94, 94)], "#ffffff", 8) + text("+", 56, 56, 20, "#ffffff", INK, 0.2),
                            128)
    elif n == "close_button_red.png":
        body = round_button("#d83a3a", text("X", 64, 64, 44, "#ffffff", INK, 0.22), 128)
    elif n.startswith("button_") and n[7:-4] in ("right", "down", "left", "up"):
        rot = {"right": 0, "down": 90, "left": 180, "up": 270}[n[7:-4]]
        body = (rect(8, 8, 112, 112, "#30384a", rx=24, sw=5, extra=' fill-opacity="0.75"') +
                group(poly([(36, 34), (96, 64), (36, 94)], "#ffffff", sw=6), f"rotate({rot} 64 64)"))
        return doc(w, h, body, 128, 128)
    elif n == "analog_stick2.png":
        body = (circle(128, 128, 118, "#30384a", stroke="#ffffff", sw=6, extra=' fill-opacity="0.45"') +
                circle(128, 128, 86, "none", stroke="#ffffff", sw=3, extra=' stroke-opacity="0.5"') +
                "".join(group(poly([(128, 18), (112, 40), (144, 40)], "#ffffff", extra=' fill-opacity="0.85"'),
                              f"rotate({a} 128 128)") for a in (0, 90, 180, 270)) +
                circle(128, 128, 50, "#e8eef4", sw=6) + circle(118, 116, 16, "#ffffff"))
        return doc(w, h, body, 256, 256)
    elif n == "pallo1.png":
        body = circle(24, 24, 21, "#e8304a", stroke="#ffffff", sw=4)
        return doc(w, h, body, 48, 48)
    elif n == "button_kupla.png":
        body = round_button("#3a7bd5", path("M24,30 H72 V60 H46 L32,74 L34,60 H24 Z", "#ffffff", sw=4), 96)
        return doc(w, h, body, 96, 96)
    elif n == "button_pen.png":
        body = round_button("#2fb85a", line([(30, 66), (64, 32)], INK, 14) + line([(30, 66), (64, 32)], "#ffd23f", 8) +
                            poly([(24, 72), (28, 60), (36, 68)], INK), 96)
        return doc(w, h, body, 96, 96)
    elif n in ("button_controller_setting.png", "button_customize_ingame.png"):
        if "controller" in n:
            inner = (rect(24, 40, 64, 34, "#ffffff", rx=14, sw=5) + line([(38, 57), (50, 57)], INK, 5) +
                     line([(44, 51), (44, 63)], INK, 5) + circle(68, 52, 4, "#e8553a") + circle(76, 62, 4, "#3a7bd5"))
        else:
            inner = (path("M32,34 L48,26 Q56,34 64,26 L80,34 L86,50 L74,54 L74,86 L38,86 L38,54 L26,50 Z", "#ffd23f",
                          sw=5))
        body = round_button("#3a7bd5", inner, 112)
        return doc(w, h, body, 112, 112)
    elif n.startswith("pause_") and n.endswith("Button.png"):
        colour = {"pause_PlayButton.png": "#2fb85a", "pause_RetryButton.png": "#f2a33a",
                  "pause_MenuButton.png": "#3a7bd5"}[n]
        if "Play" in n:
            inner = poly([(62, 46), (118, 80), (62, 114)], "#ffffff", sw=7)
        elif "Retry" in n:
            inner = (path("M112,80 A32,32 0 1 1 96,52", "none", INK, 20) +
                     path("M112,80 A32,32 0 1 1 96,52", "none", "#ffffff", 11) +
                     poly([(84, 36), (114, 44), (96, 68)], "#ffffff", sw=5))
        else:
            inner = "".join(rect(48, 52 + k * 22, 64, 12, "#ffffff", rx=5, sw=4) for k in range(3))
        body = round_button(colour, inner, 160)
        return doc(w, h, body, 160, 160)
    elif n.startswith("pause_music") or n.startswith("pause_sound"):
        off = "off" in n
        if "music" in n:
            inner = (line([(40, 66), (40, 28), (66, 22), (66, 60)], "#ffffff", 6) + ellipse(34, 68, 9, 7, "#ffffff",
                                                                                         sw=3) +
                     ellipse(60, 62, 9, 7, "#ffffff", sw=3))
        else:
            inner = (poly([(22, 38), (36, 38), (52, 24), (52, 72), (36, 58), (22, 58)], "#ffffff", sw=4) +
                     path("M60,36 Q70,48 60,60", "none", "#ffffff", 5) + path("M66,28 Q82,48 66,68", "none",
                                                                              "#ffffff", 5))
        if off:
            inner += line([(20, 20), (76, 76)], INK, 12) + line([(20, 20), (76, 76)], "#e8304a", 7)
        body = round_button("#5a6270" if off else "#3a7bd5", inner, 96)
        return doc(w, h, body, 96, 96)
    elif n == "tutoarrow.png":
        body = (poly([(30, 8), (66, 8), (66, 70), (90, 70), (48, 122), (6, 70), (30, 70)], "#ffd23f", sw=6) +
                poly([(38, 16), (50, 16), (50, 76), (38, 76)], "#ffffff", extra=' fill-opacity="0.5"'))
        return doc(w, h, body, 96, 128)
    elif n == "rank_up.png":
        body = (poly(star_points(64, 64, 60, 28, 5), "#ffd23f", sw=5) +
                poly([(64, 36), (88, 62), (74, 62), (74, 88), (54, 88), (54, 62), (40, 62)], "#2fb85a", sw=4))
        return doc(w, h, body, 128, 128)
    elif n.startswith("wlan_"):
        bars = {"wlan_great.png": (3, "#2fb85a"), "wlan_good.png": (2, "#f2c230"), "wlan_poor.png": (1, "#e8304a")}[n]
        body = "".join(rect(8 + k * 18, 48 - k * 14, 14, 12 + k * 14, bars[1] if k < bars[0] else "#8b9096", rx=3,
                            sw=2.5) for k in range(3))
        return doc(w, h, body, 64, 64)
    elif n == "head_gray.png":
        body = circle(128, 128, 100, "#6a6a70", sw=8, extra=' fill-opacity="0.8"') + skull(128, 128, 2.6, "#b8b8c0")
        return doc(w, h, body, 256, 256)
    elif n == "direction_arrow.png":
        body = poly([(32, 3), (61, 38), (45, 38), (45, 61), (19, 61), (19, 38), (3, 38)], "#ffe23f", sw=6)
        return doc(*size_or(size, 64, 64), body, 64, 64)
    else:
        return None
    return doc(w, h, body, 256 if w >= 200 or "bomb_button" in n or "speak" in n else 128,
               256 if w >= 200 or "bomb_button" in n or "speak" in n else 128)


def panel(w, h, colour="#3a4a6a", rim="#f2c230", radius=None):
    r = radius if radius is not None else min(w, h) * 0.08
    sw = max(3, min(w, h) * 0.03)
    return (rect(sw, sw * 1.8, w - 2 * sw, h - 2.6 * sw, "#000000", rx=r, extra=' fill-opacity="0.3"') +
            rect(sw, sw, w - 2 * sw, h - 2.6 * sw, rim, rx=r, sw=sw) +
            rect(sw * 2.6, sw * 2.6, w - 5.2 * sw, h - 5.8 * sw, colour, rx=r * 0.75) +
            rect(sw * 2.6, sw * 2.6, w - 5.2 * sw, (h - 5.8 * sw) * 0.35, "#ffffff", rx=r * 0.75,
                 extra=' fill-opacity="0.08"'))


def ui_panel(p, size):
    n = os.path.basename(p)
    w, h = size_or(size, 256, 128)
    if n == "blank_button1.png" or n == "blank_button1_iap.png" or n.startswith("blank_button"):
        w, h = size_or(size, 512, 160) if n != "blank_button_nelio.png" else size_or(size, 160, 160)
        body = panel(w, h, "#3a7bd5", "#ffffff", min(w, h) * 0.3)
    elif n == "tausta1_512.png":
        body = panel(w, h, "#2a3550", "#8fb8ff")
    elif n == "coinsreward_bg.png":
        body = panel(w, h, "#3a4a6a", "#f2c230")
    elif n == "pause_background.png":
        body = panel(w, h, "#2a3a5c", "#f2c230")
    elif n == "popup_kallo_vaalea.png":
        body = panel(w, h, "#d8dcef", "#6a5a8a") + group(skull(w / 2, h / 2, w / 120, "#b8bcd8"), opacity=0.5)
    elif n == "objectivesBG.png":
        body = panel(w, h, "#2a3550", "#ffffff")
    elif n == "chat_btn.png":
        body = panel(w, h, "#2a3550", "#8fb8ff", h * 0.4)
    elif n == "graybackground.png":
        body = rect(0, 0, w, h, "#101018", extra=' fill-opacity="0.6"')
    elif n in ("map_bg.png", "map_area.png"):
        body = rect(2, 2, w - 4, h - 4, "#30384a" if "bg" in n else "#ffd23f", rx=h * 0.4, sw=3,
                    extra=' fill-opacity="0.7"')
    elif n in ("redvignette.png", "yellowvignette.png"):
        c = "#ff2020" if "red" in n else "#ffd020"
        # Rings growing stronger towards the edges (cheaper than a gradient).
        body = "".join(rect(k * 22 + 11, k * 22 + 11, w - k * 44 - 22, h - k * 44 - 22, "none", stroke=c, sw=22,
                            extra=f' stroke-opacity="{0.7 * (1 - k / 5) ** 2:.2f}"')
                       for k in range(5))
    elif n.startswith("cursed2_") or n.startswith("shield_"):
        cursed = n.startswith("cursed")
        col = "#7a3ab0" if cursed else "#3a7bd5"
        word = "CURSED!" if cursed else "SHIELD!"
        body = (panel(w, h, col, "#ffffff", h * 0.4) +
                (skull(h * 0.46, h * 0.48, h / 190, "#e8d8ff") if cursed else
                 path(f"M{h * 0.46},{h * 0.24} L{h * 0.68},{h * 0.32} Q{h * 0.68},{h * 0.62} {h * 0.46},{h * 0.76} "
                      f"Q{h * 0.24},{h * 0.62} {h * 0.24},{h * 0.32} Z", "#ffd23f", sw=6)) +
                text(word, w * 0.6, h / 2, h * 0.3, "#ffffff", INK, 0.16, max_w=w * 0.56))
    elif n in ("gameWin.png", "gameLose.png"):
        win = "Win" in n
        body = panel(w, h, "#2fb85a" if win else "#d83a3a", "#ffffff", h * 0.3) + text(
            "WIN" if win else "LOSE", w / 2, h / 2, h * 0.42, "#ffffff", INK, 0.16)
    elif n in ("sarcasm.png", "dialogue.png"):
        word = "HI!" if n == "sarcasm.png" else "HA!"
        col = "#2fb85a" if n == "sarcasm.png" else "#f2a33a"
        body = (path("M14,22 H114 V88 H64 L36,116 L40,88 H14 Z", "#ffffff", sw=6) +
                text(word, 64, 55, 34, col, INK, 0.18))
        return doc(w, h, body, 128, 128)
    elif n == "objective_complete.png":
        body = circle(64, 64, 56, "#2fb85a", sw=6) + line([(36, 66), (56, 86), (94, 42)], "#ffffff", 14)
        return doc(w, h, body, 128, 128)
    else:
        return None
    return doc(w, h, body)


GREETING_WORDS = {
    "bubble_GoodGame": "GG!", "bubble_Rematch": "AGAIN?", "bubble_LOL": "LOL", "bubble_questionmark": "?",
    "bubble_Oops": "OOPS", "bubble_Bombed": "BOOM!", "bubble_Easy": "EASY", "bubble_Swearing": "#@!*",
    "bubble_flawless": "PERFECT", "bubble_fun": "FUN!", "bubble_heart": "", "bubble_lucky": "LUCKY",
    "sorry": "SORRY", "thanks": "THANKS", "awesome": "WOW!", "break": "BREAK", "hurt": "OUCH", "boom": "BOOM",
    "bring_it_on": "COME ON", "bye": "BYE", "heartbroke": "", "hello": "HELLO", "hot": "HOT!", "oh_please": "PLEASE",
    "nice": "NICE", "quest_greeting_beback_flames": "BE BACK", "new_speech1": "HI!", "new_speech2": "RUN!",
    "new_speech3": "HEY!", "new_speech4": "YES!", "new_speech5": "NO!", "new_speech6": "HAHA", "new_speech7": "WAIT",
    "new_speech8": "GO!", "new_speech9": "OK",
}


def greeting_picture(p, size):
    w, h = size_or(size, 256, 160)
    base = os.path.splitext(os.path.basename(p))[0]
    word = GREETING_WORDS.get(base, base[:5].upper())
    col = hue_colour(base, 0.7, 0.85)
    body = path("M12,14 H244 V116 H110 L64,150 L72,116 H12 Z", "#ffffff", sw=7)
    if word:
        body += text(word, 128, 64, 50, col, INK, 0.16, max_w=210)
    else:
        body += heart(128, 66, 1.5, "#e8304a")
        if "broke" in base:
            body += line([(128, 36), (118, 60), (136, 74), (124, 98)], "#ffffff", 6)
    return doc(w, h, body, 256, 160)


def flag_picture(p, size):
    w, h = size_or(size, 128, 85)
    name = os.path.splitext(os.path.basename(p))[0]
    rnd = seed(name)
    if name == "default":
        a, b = "#3a7bd5", "#ffffff"
    else:
        a, b = hue_colour(name, 0.7, 0.8), hue_colour(name, 0.5, 0.95, 140)
    body = rect(0, 0, 128, 85, a) + rect(0, 28, 128, 29, b) + poly(star_points(30, 42, 18, 8, 5), "#ffd23f", sw=2)
    if name.startswith("a_challenge"):
        body += skull(94, 42, 0.8)
    body += rect(1.5, 1.5, 125, 82, "none", stroke=INK, sw=3)
    return doc(w, h, body, 128, 85)


def flag_filter(p, size):
    w, h = size_or(size, 128, 85)
    body = linear("ff", [(0, "#ffffff", 0.35), (0.5, "#ffffff", 0.0), (1, "#000000", 0.25)]) + rect(0, 0, 128, 85,
                                                                                                    "url(#ff)")
    return doc(w, h, body, 128, 85)


def rank_picture(p, size):
    w, h = size_or(size, 128, 128)
    n = int(re.search(r"rank(\d+)", p).group(1))
    tier = (n - 1) // 5
    col = ["#c98a4b", "#b8c0c8", "#f2c230", "#5ab8ff"][min(tier, 3)]
    body = path("M64,6 L118,30 L110,92 L64,122 L18,92 L10,30 Z", col, sw=6)
    chevrons = (n - 1) % 5 + 1
    for k in range(chevrons):
        y = 36 + k * 14
        body += line([(34, y), (64, y + 12), (94, y)], "#ffffff", 7)
    return doc(w, h, body, 128, 128)


def body_colour(name):
    """The main colour of an outfit, from the words in its name."""
    for key, c in (("robot", "#8fa3b5"), ("Robot", "#8fa3b5"), ("luuranko", "#f4f0e8"), ("orkki", "#5f9f3f"),
                   ("dracula", "#2b2b33"), ("joulu", "#d83a3a"), ("army", "#6b7a3a"), ("black", "#303040"),
                   ("white", "#f0f0f0"), ("orange", "#f08a24"), ("purple", "#8a4fd0"), ("pink", "#f07ab0"),
                   ("blue", "#3a7bd5"), ("King", "#d8a020"), ("Knight", "#a8b4c0"), ("prinsessa", "#f07ab0"),
                   ("President", "#2a3a5c"), ("cowboy", "#a0683a"), ("pirate", "#8a2a2a"), ("harmaa", "#303040"),
                   ("valkonen", "#f0f0f0"), ("violetti", "#8a4fd0"), ("vihrea", "#2fb85a")):
        if key in name:
            return c
    return hue_colour(name, 0.6, 0.78)


def body_icon(p, size):
    """The wardrobe's picture of an outfit: a bust in the outfit's colours on
    a round badge."""
    w, h = size_or(size, 128, 128)
    name = os.path.splitext(os.path.basename(p))[0]
    col = body_colour(name)
    skin = SKINS[seed(name) % len(SKINS)]
    b = badge(shade(col, 1.1) if col != "#f0f0f0" else "#9fb0c8",
              path("M18,90 Q20,62 50,60 Q80,62 82,90 Z", col, sw=4) +
              path("M36,62 L50,74 L64,62", "none", shade(col, 1.35), 5) +
              circle(50, 40, 17, skin, sw=4) + circle(44, 38, 2.6, INK) + circle(56, 38, 2.6, INK) +
              path("M44,46 Q50,51 56,46", "none", INK, 2.5))
    return doc(w, h, b, 100, 100)


def taunt_icon(p, size):
    """A taunt: a face pulling one of a few expressions on a round badge."""
    w, h = size_or(size, 128, 128)
    name = os.path.splitext(os.path.basename(p))[0]
    n = int(re.sub(r"\D", "", name) or 0)
    face = circle(50, 48, 26, "#ffd23f", sw=4)
    kind = n % 5
    if kind == 0:    # laughing: closed eyes, open mouth
        face += path("M36,40 Q41,35 46,40", "none", INK, 3) + path("M54,40 Q59,35 64,40", "none", INK, 3)
        face += path("M36,52 Q50,70 64,52 Z", "#8a2a2a", sw=3)
    elif kind == 1:  # tongue out
        face += circle(41, 41, 3, INK) + circle(59, 41, 3, INK) + line([(38, 54), (62, 54)], INK, 3)
        face += path("M46,54 Q46,66 52,66 Q58,66 58,54 Z", "#f07ab0", sw=2.5)
    elif kind == 2:  # wink
        face += path("M36,41 L46,41", "none", INK, 3) + circle(59, 41, 3, INK)
        face += path("M38,54 Q50,64 62,54", "none", INK, 3)
    elif kind == 3:  # smug
        face += line([(35, 40), (46, 42)], INK, 3) + line([(54, 42), (65, 40)], INK, 3)
        face += path("M40,57 Q54,60 62,51", "none", INK, 3)
    else:            # shouting
        face += circle(41, 40, 4, "#ffffff", sw=2) + circle(59, 40, 4, "#ffffff", sw=2)
        face += ellipse(50, 58, 8, 9, "#8a2a2a", sw=3)
    b = badge(hue_colour(name, 0.65, 0.8), face)
    return doc(w, h, b, 100, 100)


def body_atlas(p, size):
    """A character's body parts on one texture, at the regions of the body
    atlases (see res/characters/*.atlas)."""
    name = os.path.splitext(os.path.basename(p))[0]
    rnd = seed(name)
    col = body_colour(name)
    dark, light = shade(col, 0.68), shade(col, 1.3)
    trim = hue_colour(name, 0.7, 0.9, 170)
    skin = SKINS[rnd % len(SKINS)]
    b = []

    def torso(x, y, w, h, view):
        out = [path(f"M{x + w * 0.12},{y + h * 0.08} Q{x + w / 2},{y - h * 0.04} {x + w * 0.88},{y + h * 0.08} "
                    f"L{x + w * 0.96},{y + h * 0.92} Q{x + w / 2},{y + h * 1.0} {x + w * 0.04},{y + h * 0.92} Z",
                    col, sw=7)]
        out.append(rect(x + w * 0.06, y + h * 0.66, w * 0.88, h * 0.12, dark))
        if view == "front":
            out.append(circle(x + w / 2, y + h * 0.34, 8, trim, sw=3))
            out.append(circle(x + w / 2, y + h * 0.52, 8, trim, sw=3))
            out.append(path(f"M{x + w * 0.3},{y + h * 0.06} L{x + w / 2},{y + h * 0.24} L{x + w * 0.7},"
                            f"{y + h * 0.06}", "none", light, 8))
        elif view in ("left", "right"):
            out.append(rect(x + w * 0.3, y + h * 0.2, w * 0.4, h * 0.3, light, rx=8))
        return "".join(out)

    b.append(torso(0, 0, 280, 250, "front"))
    b.append(torso(280, 0, 280, 250, "back"))
    b.append(torso(560, 0, 200, 250, "left"))
    b.append(torso(760, 0, 200, 250, "right"))
    b.append(ellipse(160, 400, 150, 140, skin, sw=7))
    b.append(path("M340,360 C340,270 560,270 560,360 Z", trim, sw=6))
    b.append(rect(590, 255, 50, 160, col, rx=22, sw=6))
    b.append(circle(615, 395, 20, skin, sw=5))
    b.append(rect(660, 255, 70, 120, dark, rx=16, sw=6))
    b.append(ellipse(695, 395, 40, 20, "#3a2a20", sw=5))
    b.append(path("M10,570 L290,570 L270,690 L30,690 Z", trim, sw=6))
    return doc(960, 704, "".join(b))


def ghost_atlas(p, size):
    robot = "robot" in p
    col = "#d8e8ff" if not robot else "#c8d0d8"
    b = [path("M30,380 C10,200 40,20 170,20 C300,20 330,200 310,380 L270,340 L230,390 L170,340 L110,390 L70,340 Z",
              col, sw=8, extra=' fill-opacity="0.9"'),
         circle(380, 40, 34, col, sw=6),
         ellipse(440, 140, 90, 50, "#ffffff", extra=' fill-opacity="0"'),
         circle(395, 135, 22, INK) + circle(485, 135, 22, INK) + ellipse(440, 175, 20, 14, INK),
         circle(385, 260, 18, INK) + ellipse(425, 290, 14, 10, INK),
         circle(455, 380, 18, INK) + ellipse(415, 410, 14, 10, INK)]
    return doc(560, 520, "".join(b))


def monster_icon(p, size):
    w, h = size_or(size, 128, 128)
    name = os.path.splitext(os.path.basename(p))[0]
    col = hue_colour(name, 0.55, 0.75)
    body = circle(64, 64, 56, col, sw=6) + face_features(64, 60, 0.5, 1, seed(name) >> 2)
    if "skeleton" in name:
        body = circle(64, 64, 56, "#5a5a70", sw=6) + skull(64, 62, 1.4)
    elif "question" in name:
        body = circle(64, 64, 56, "#8b9096", sw=6) + text("?", 64, 64, 56, "#ffffff")
    elif "powersource" in name:
        body = circle(64, 64, 56, "#30384a", sw=6) + poly([(74, 16), (40, 70), (62, 70), (50, 112), (88, 56),
                                                           (66, 56)], "#ffd23f", sw=4)
    elif "merchant" in name:
        body += coin(96, 96, 20, "")
    elif "spider" in name:
        body = "".join(line([(64, 64), (64 + 60 * math.cos(math.radians(a)), 64 + 50 * math.sin(math.radians(a)))],
                            INK, 6) for a in (200, 220, 320, 340, 160, 140, 20, 40)) + circle(64, 64, 34, "#3a2a40",
                                                                                              sw=6) + circle(
            54, 58, 6, "#ff4040") + circle(74, 58, 6, "#ff4040")
    return doc(w, h, body, 128, 128)


def logo(p, size):
    w, h = size_or(size, 768, 256)
    body = (mini_bomb(110, 140, 70, "#303040") + text("ARENA", 460, 128, 110, "#ffd23f", INK, 0.16) +
            text("BOMB BATTLE", 460, 214, 36, "#ffffff", INK, 0.16))
    return doc(w, h, body, 768, 256)


def background(p, size):
    w, h = size_or(size, 640, 360)
    name = os.path.basename(p)
    top, bottom = "#2a6fb0", "#8fd0ff"
    for key, a, b in (("medieval", "#4a5a3a", "#a8b890"), ("robot", "#202838", "#5a6a80"),
                      ("underwater", "#0a3a6a", "#3a9ad0"), ("halloween", "#1a1028", "#5a3a6a"),
                      ("revontulet", "#0a1a3a", "#2fb88a"), ("pressa", "#3a2a5a", "#d8a0c0"),
                      ("aavikko", "#c98a3a", "#ffe0a0"), ("linna", "#3a3a5a", "#9090b0"),
                      ("vihrea", "#2f7a3a", "#a0e080"), ("boss", "#3a0a0a", "#a03a3a"), ("bg_test4", "#3a5a8a",
                                                                                          "#c8e0ff")):
        if key in name:
            top, bottom = a, b
            break
    body = [linear("bg", [(0, top, 1), (1, bottom, 1)]), rect(0, 0, w, h, "url(#bg)")]
    rnd = seed(name)
    for k in range(14):
        x = (rnd * (k + 3) * 37) % w
        y = (rnd * (k + 7) * 53) % h
        body.append(circle(x, y, 12 + (rnd >> k) % 32, "#ffffff", extra=' fill-opacity="0.07"'))
    return doc(w, h, "".join(body))


def plain(p, size):
    n = os.path.basename(p)
    w, h = size_or(size, 64, 64)
    if n == "black.png":
        # The loading screens' night: near black, a touch of blue.
        return doc(w, h, rect(0, 0, w, h, "#10131c"))
    if n in ("white.png", "pixel.png", "white_rounded.png", "testrectangle.png", "gradient.png"):
        if n == "white_rounded.png":
            return doc(w, h, rect(0, 0, w, h, "#ffffff", rx=w * 0.2))
        if n == "gradient.png":
            # The dark half of the colour picker's darkness bar: black to white
            # from left to right, opaque, so that the colour the bar is tinted
            # with runs from black to itself (ui/gradient2.png fades it to white).
            w, h = size_or(size, 256, 64)
            return doc(w, h, linear("gr", [(0, "#000000", 1), (1, "#ffffff", 1)], 0, 0, 1, 0) +
                       rect(0, 0, w, h, "url(#gr)"))
        if n == "pixel.png":
            return doc(*size_or(size, 4, 4), rect(0, 0, 4, 4, "#ffffff"), 4, 4)
        return doc(w, h, rect(0, 0, w, h, "#ffffff"))
    if n == "testdot.png":
        return doc(w, h, circle(32, 32, 28, "#ffffff"), 64, 64)
    if n in ("slot.png", "slottap.png"):
        return doc(*size_or(size, 128, 128), rect(6, 6, 116, 116, "#2a3550" if n == "slot.png" else "#3a7bd5", rx=18,
                                                  stroke="#8fb8ff", sw=6), 128, 128)
    if n == "toastbg.png":
        return doc(*size_or(size, 512, 96), rect(4, 4, 504, 88, "#101018", rx=40, extra=' fill-opacity="0.8"'), 512,
                   96)
    if n in ("mogaleft3.png", "mogaright3.png"):
        return doc(*size_or(size, 128, 128), circle(64, 64, 56, "#30384a", sw=5) +
                   text("L" if "left" in n else "R", 64, 64, 50, "#ffffff"), 128, 128)
    if n in ("coin.png", "gold.png"):
        return doc(*size_or(size, 64, 64), coin(32, 32, 28, "" if n == "coin.png" else "G"), 64, 64)
    if n == "button_ok.png":
        return doc(*size_or(size, 256, 128), panel(256, 128, "#2fb85a", "#ffffff", 40) +
                   text("OK", 128, 62, 50, "#ffffff"), 256, 128)
    if n.startswith("controller_type_"):
        k = n[-5]
        inner = (circle(64, 64, 40, "#30384a", stroke="#ffffff", sw=5) + circle(64, 64, 18, "#e8eef4", sw=4)
                 if k == "1" else "".join(group(poly([(64, 20), (48, 44), (80, 44)], "#ffffff", sw=3),
                                                f"rotate({a} 64 64)") for a in (0, 90, 180, 270)))
        return doc(*size_or(size, 128, 128), rect(4, 4, 120, 120, "#3a7bd5", rx=20, sw=5) + inner, 128, 128)
    if n == "flag_0.png":
        return flag_picture("default", size)
    if n == "button_koho_128_big.png":
        return doc(*size_or(size, 128, 128), round_button("#2fb85a", "", 128), 128, 128)
    if n == "hohteli.png":
        return doc(*size_or(size, 64, 64), radial("ho", [(0, "#ffffff", 0.9), (1, "#ffffff", 0)]) +
                   circle(32, 32, 32, "url(#ho)"), 64, 64)
    if n in ("shield.png", "skull.png"):
        if "shield" in n:
            return doc(*size_or(size, 128, 128), path("M64,8 L112,26 Q112,86 64,120 Q16,86 16,26 Z", "#5ab8ff",
                                                      stroke="#ffffff", sw=6, extra=' fill-opacity="0.55"'), 128, 128)
        return doc(*size_or(size, 128, 128), skull(64, 64, 1.8), 128, 128)
    if n == "grave.png":
        return doc(*size_or(size, 128, 160), ellipse(64, 148, 56, 10, "#000000", extra=' fill-opacity="0.3"') +
                   path("M20,150 L20,60 C20,8 108,8 108,60 L108,150 Z", "#9aa3ad", sw=6) +
                   text("RIP", 64, 92, 28, "#5a6270", "#5a6270", 0.1), 128, 160)
    return None


def campaign_tile(p, size):
    """Cells of the campaign boards: doors, lava, spikes, trapdoors, portals,
    plates, slime, power sources."""
    w, h = size_or(size, 64, 64)
    n = os.path.basename(p)
    if "laava" in n:
        hot = "#ff6a00" if "sininen" not in n else "#3a8fff"
        body = rect(0, 0, 64, 64, hot) + "".join(circle(12 + 20 * (k % 3), 14 + 18 * (k // 3), 5, shade(hot, 1.4))
                                                 for k in range(9))
        if "reuna" in n:
            body += rect(0, 0, 64, 10, "#5a4030") + rect(0, 54, 64, 10, "#5a4030")
    elif "door" in n:
        metal = "metal" in n
        col = "#8a5a30" if not metal else "#7a8a9a"
        body = rect(6, 4, 52, 58, col, rx=6, sw=4)
        if "open" in n:
            body += rect(14, 12, 36, 50, "#1a1010")
        else:
            body += line([(32, 6), (32, 60)], shade(col, 0.6), 3) + circle(44, 36, 4, "#ffd23f", sw=2)
    elif "piikit" in n:
        up = "ylhaalla" in n
        body = rect(2, 2, 60, 60, "#6a6a70", rx=6, sw=3) + "".join(
            poly([(10 + 16 * (k % 3), 54 - 18 * (k // 3)), (18 + 16 * (k % 3), (30 if up else 46) - 18 * (k // 3)),
                  (26 + 16 * (k % 3), 54 - 18 * (k // 3))], "#e8eef4" if up else "#9aa3ad", sw=2) for k in range(6))
    elif "luukku" in n:
        body = rect(4, 4, 56, 56, "#7a5030", rx=4, sw=4)
        if "auki" in n:
            body += rect(10, 10, 44, 44, "#101010")
        if "plate" in n:
            body += circle(32, 32, 8, "#ffd23f", sw=2)
    elif "portal" in n:
        body = circle(32, 32, 28, "#6a3ab0", sw=4) + circle(32, 32, 18, "#c8a0ff") + circle(32, 32, 8, "#ffffff")
    elif "pressure" in n:
        pressed = "_pressed" in n
        body = rect(8, 8, 48, 48, "#8b9096", rx=8, sw=3) + rect(16, 16 + (6 if pressed else 0), 32,
                                                                 32 - (6 if pressed else 0),
                                                                 "#e8553a" if not pressed else "#a83a2a", rx=6, sw=3)
    elif "slime" in n:
        col = "#6fc04a" if "black" not in n else "#303040"
        body = path("M6,50 C4,20 20,10 32,12 C46,10 60,20 58,50 Z", col, sw=4, extra=' fill-opacity="0.85"')
    elif "beam" in n or "powersource" in n:
        yellow = "yellow" in n
        col = "#ffd23f" if yellow else "#5ab8ff"
        body = rect(14, 10, 36, 50, "#30384a", rx=6, sw=4) + circle(32, 30, 12, col, sw=3)
        if "glow" in n:
            body = radial("gl", [(0, col, 0.9), (1, col, 0)]) + circle(32, 32, 32, "url(#gl)")
        if "beamtile" in n:
            body = rect(0, 0, 64, 64, "#6f7b87") + line([(0, 32), (64, 32)], col if "off" not in n else "#3a4450", 8)
    elif "tynnyri" in n:
        body = ellipse(32, 56, 20, 6, "#000000", extra=' fill-opacity="0.3"') + rect(14, 10, 36, 46, "#a0683a", rx=8,
                                                                                 sw=4) + line(
            [(14, 22), (50, 22)], INK, 3) + line([(14, 44), (50, 44)], INK, 3)
    elif "chest" in n:
        gold = "gold" in n
        body = rect(8, 22, 48, 34, "#a0683a" if not gold else "#f2c230", rx=4, sw=4) + rect(8, 14, 48, 14, shade(
            "#a0683a" if not gold else "#f2c230", 1.2), rx=6, sw=4) + rect(28, 28, 8, 10, "#ffd23f", sw=2)
        if "highlight" in n:
            body = radial("ch", [(0, "#ffd23f", 0.8), (1, "#ffd23f", 0)]) + circle(32, 32, 32, "url(#ch)")
    elif "blacksmoker" in n:
        body = circle(24, 36, 16, "#303040", sw=3) + circle(40, 28, 18, "#404050", sw=3)
    elif "highlight" in n:
        body = rect(2, 2, 60, 60, "none", stroke="#ffd23f", sw=5, extra=' stroke-opacity="0.9"')
    elif "torni" in n:
        tall = "korkea" in n
        w, h = size_or(size, 64, 128 if tall else 96)
        hh = 128 if tall else 96
        body = rect(8, 16, 48, hh - 20, "#8d8577", sw=4) + "".join(rect(8 + k * 16, 4, 12, 14, "#8d8577", sw=3)
                                                                   for k in range(3)) + rect(26, hh - 36, 12, 28,
                                                                                             "#3a2a20")
        return doc(w, h, body, 64, hh)
    elif "monsu" in n or "puhekupla" in n or "heartfull" in n:
        if "heartfull" in n:
            body = heart(32, 34, 0.8)
        elif "puhekupla" in n:
            body = path("M4,6 H60 V44 H30 L16,58 L18,44 H4 Z", "#ffffff", sw=4)
        else:
            body = circle(32, 32, 26, "#8a4fd0", sw=4) + face_features(32, 30, 0.25, 1, 2)
    elif "karttirasia" in n:
        body = (crate(0, 64, 64, "#f2c230", 0) +
                text("?", 32, 26, 22, "#ffffff", INK, 0.2))
    elif "errortile" in n or "undestructible" in n or "talliceblock" in n:
        body = rect(2, 2, 60, 60, "#5a5a66", rx=6, sw=4) + line([(10, 10), (54, 54)], "#8a8a96", 4) + line(
            [(54, 10), (10, 54)], "#8a8a96", 4)
        if "talliceblock" in n:
            body = rect(2, 2, 60, 60, "#a8d8f0", rx=6, sw=4) + line([(12, 20), (30, 34), (24, 50)], "#ffffff", 3)
    elif "kuusi" in n:
        body = bush(0, 64, 64, "#2f8f4f", 1, "tree")
    else:
        return None
    return doc(w, h, body, 64, 64)


def old_tile(p, size):
    """Pictures of the older tile sets (tiles/...): floors, walls, bricks."""
    w, h = size_or(size, 64, 64)
    n = os.path.basename(p)
    if any(k in n for k in ("pohja", "lattia", "floor", "emptytile", "floortile", "hiekka")):
        col = "#8fca6a"
        if "aavikko" in n or "hiekka" in n:
            col = "#ecd393"
        elif "jaa" in n:
            col = "#d5edf8"
        elif "halloween" in p:
            col = "#6e5f7e"
        elif "puu" in n:
            col = "#b98654"
        elif "sininen" in n:
            col = "#8fb8e0"
        elif "xmas" in p:
            col = "#eef4ff"
        return doc(w, h, rect(0, 0, 64, 64, col) + rect(1.5, 1.5, 61, 61, "none", stroke=shade(col, 0.85), sw=3), 64,
                   64)
    if any(k in n for k in ("seina", "stone", "wall", "hautakivi")):
        col = "#9aa3ad" if "aavikko" not in n else "#c99a62"
        if "jaa" in n:
            col = "#86c9ea"
        return doc(w, h, rect(2, 2, 60, 60, shade(col, 0.7), rx=6, sw=3) + rect(2, 2, 60, 44, col, rx=6, sw=3), 64,
                   64)
    if any(k in n for k in ("brick", "laatikko", "kaktus", "puska")):
        kind = "cactus" if "kaktus" in n else ("jungle" if "puska" in n else "crate")
        col = THEMES["desert"][3] if kind == "cactus" else ("#3c9a4a" if kind == "jungle" else "#c98a4b")
        if "grey" in n or "undestructible" in n:
            col = "#8c8c96"
        return doc(w, h, crate(0, 64, 64, col, 0) if kind == "crate" else bush(0, 64, 64, col, 0, kind), 64, 64)
    return campaign_tile(p, size)


def wood_bit(p, size):
    return particle(p, size)


# --- rules: first match wins -----------------------------------------------------------------


def _accessory(p, size, kind):
    return accessory_picture(p, size, kind)


RULES = [
    (r"^newtiles/.*(floor|reversifloor)[^/]*\.png$", floor),
    (r"^newtiles/.*(stonebatch|metalbatch|stone-1|stone|iceblock|winter/ice)\.png$", wall_sheet),
    (r"^newtiles/.*(brick|cactuskuutio|box|plastic_box|tentbatch|xmastreebatch|tree|jungle_\d|greybrick_test|"
     r"box_\d)[^/]*\.png$", brick_sheet),
    (r"^newtiles/(water|.*wateredgebatch)\.png$", water),
    (r"^newtiles/.*fence_", fence),
    (r"^newtiles/", campaign_tile),
    (r"^levels/items/", item_icon),
    (r"^singleplay/(key|powerup_heart|powerup_sword)\.png$", item_icon),
    (r"^gems/(dmg|res)_[a-z]\.png$", item_icon),
    (r"^singleplay/(objectivesBG|objective_complete)\.png$", ui_panel),
    (r"^singleplay/.*\.jpg$", background),
    (r"^singleplay/", campaign_tile),
    (r"^levels/wing_back\.png$", wing),
    (r"^levels/trails/", scorch),
    (r"^levels/(grave|shield|skull)\.png$", plain),
    (r"^levels/[^/]+\.png$", bomb),
    (r"^misc/explosionred4/", explosion_sheet),
    (r"^misc/newlaser", laser_piece),
    (r"^misc/shadow", shadow),
    (r"^misc/(pixel|hohteli)\.png$", plain),
    (r"^misc/laserbeam/", laser_piece),
    (r"^misc/", particle),
    (r"^ui/flags3/", flag_picture),
    (r"^ui/flagfilter\.png$", flag_filter),
    (r"^ranks/", rank_picture),
    (r"^ui/(blank_button|tausta1_512|coinsreward_bg|graybackground|map_bg|map_area|redvignette|yellowvignette|"
     r"cursed2_|shield_)", ui_panel),
    (r"^(bg/pause_background|bg/popup_kallo_vaalea|ombraui/chat_btn|common/graybackground)\.png$", ui_panel),
    (r"^ombraui/(gameWin|gameLose|sarcasm|dialogue)\.png$", ui_panel),
    (r"^ui/(button_ok|coin|gold|controller_type_\d|flag_0|gradient)\.png$", plain),
    (r"^ui/", hud_button),
    (r"^common/vortlogo\.png$", logo),
    (r"^common/", plain),
    (r"^menu/", plain),
    (r"^bg/", background),
    (r"^characters/heads/", head_picture),
    (r"^characters/hairs/", hair_picture),
    (r"^characters/hats_new/", hat_picture),
    (r"^characters/greetings/", greeting_picture),
    (r"^characters/ghost[^/]*\.png$", ghost_atlas),
    (r"^characters/icons/", body_icon),
    (r"^characters/taunts/", taunt_icon),
    (r"^characters/.*\.png$", body_atlas),
    (r"^monsters/ikonit/", monster_icon),
    (r"^tiles/sp/", campaign_tile),
    (r"^tiles/", old_tile),
]

_ACCESSORY = re.compile(r"^characters/accessories/")


def draw(picture, size, from_=None):
    if _ACCESSORY.match(picture):
        kind = int(from_.split("-")[1]) if from_ and from_.startswith("accessories-") else 2
        return accessory_picture(picture, size, kind)
    for pattern, fn in RULES:
        if re.search(pattern, picture):
            out = fn(picture, size)
            if out is not None:
                return out
    return None
