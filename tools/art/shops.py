#!/usr/bin/env python3
"""Draws the pictures of the daily reward boxes, the shops, the statistics
and sharing pop-ups, the tileset and frame-rate choices and the cloud page
under res/art/ (see res/art/README.md).

    python3 tools/art/shops.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, group, line, path, poly, rect, shade, star_points, text  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/shops.py -->"

RED = "#d83a3a"
GREEN = "#2fb85a"
BLUE = "#3a7bd5"
GOLD = "#f5c530"
ORANGE = "#f08a24"
PURPLE = "#8a4fd0"
SKIN = "#f2c9a0"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


def shine(x, y, w, h, r):
    return rect(x, y, w, h, "#ffffff", rx=r, extra=' fill-opacity="0.3"')


# --- backgrounds --------------------------------------------------------------------------------------

def spinner_background():
    # A wooden board with a warm glow behind the boxes.
    body = rect(8, 8, 496, 368, "#8a5530", rx=36, sw=8)
    body += rect(28, 28, 456, 328, "#b9774a", rx=26)
    for y in (92, 156, 220, 284):
        body += line([(36, y), (476, y)], shade("#8a5530", 0.9), 4)
    body += ellipse(256, 250, 190, 90, "#ffe08a", extra=' fill-opacity="0.35"')
    body += shine(40, 36, 432, 26, 12)
    return doc(512, 384, body)


def contest_background():
    # A sky of pink and blue with hearts, for the sharing competition.
    body = rect(0, 0, 512, 288, "#24407a")
    body += rect(0, 190, 512, 98, "#7a2a55")
    for i, (x, y, r) in enumerate(((60, 60, 18), (430, 80, 24), (250, 40, 14), (120, 210, 20), (390, 230, 16))):
        body += path(f"M{x},{y + r * 0.4} C{x - r},{y - r * 0.6} {x - r * 0.2},{y - r * 1.2} {x},{y - r * 0.4} "
                     f"C{x + r * 0.2},{y - r * 1.2} {x + r},{y - r * 0.6} {x},{y + r * 0.4} Z",
                     "#ff7aa8" if i % 2 else "#ffffff", INK, 2)
    return doc(512, 288, body)


def black():
    return doc(16, 16, rect(0, 0, 16, 16, "#000000"))


def share_rank():
    # The frame of the rank picture: a ribbon at the top, a stage below.
    body = rect(0, 0, 512, 512, "#2b3f6b")
    body += circle(170, 215, 150, "#3d5a96")
    body += rect(0, 420, 512, 92, "#1d2b4a")
    body += poly([(40, 24), (472, 24), (452, 64), (472, 104), (40, 104), (60, 64)], RED, INK, 4)
    body += rect(8, 8, 496, 496, "none", rx=20, stroke=GOLD, sw=8)
    return doc(512, 512, body)


# --- small pictures ------------------------------------------------------------------------------------

def coin(cx, cy, r):
    return circle(cx, cy, r, GOLD, sw=3) + circle(cx, cy, r * 0.7, shade(GOLD, 0.9)) + \
        ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.3, r * 0.15, "#ffffff", extra=' fill-opacity="0.5"')


def coin_heap(count, w, h):
    body = ""
    per_row = [4, 3, 2, 1][:count]
    y = h - 30
    for row, n in enumerate(per_row):
        for i in range(n):
            body += coin(w / 2 + (i - (n - 1) / 2) * 44, y - row * 34, 26)
    return doc(w, h, body)


def beta():
    body = rect(6, 6, 244, 88, ORANGE, rx=16, sw=5) + text("BETA", 128, 50, 46, "#ffffff", INK, 0.16)
    return doc(256, 100, body)


def cloud(arrow_up):
    body = path("M40,150 Q10,150 14,118 Q18,88 52,92 Q60,50 104,52 Q142,54 150,88 Q190,84 196,118 "
                "Q200,150 166,150 Z", "#e9f2ff", INK, 6)
    if arrow_up:
        body += poly([(105, 70), (140, 108), (118, 108), (118, 136), (92, 136), (92, 108), (70, 108)], GREEN, INK, 4)
    else:
        body += poly([(105, 138), (140, 100), (118, 100), (118, 72), (92, 72), (92, 100), (70, 100)], BLUE, INK, 4)
    return doc(210, 170, body)


def snowman():
    body = circle(64, 170, 48, "#ffffff", sw=5) + circle(64, 96, 36, "#ffffff", sw=5)
    body += rect(38, 34, 52, 34, INK, rx=4) + rect(28, 62, 72, 8, INK, rx=3)
    body += circle(52, 92, 5, INK) + circle(76, 92, 5, INK) + poly([(64, 100), (92, 106), (64, 110)], ORANGE, INK, 2)
    body += circle(64, 150, 5, INK) + circle(64, 172, 5, INK)
    body += rect(30, 124, 68, 12, RED, rx=5, sw=3)
    return doc(128, 224, body)


def star_button():
    body = poly(star_points(64, 66, 58, 26, 5), GOLD, INK, 5)
    body += ellipse(52, 44, 14, 7, "#ffffff", extra=' fill-opacity="0.5"')
    return doc(128, 128, body)


def developer():
    # The studio's developer, waving from behind the prompt.
    body = rect(34, 150, 60, 90, GREEN, rx=20, sw=5)
    body += circle(64, 100, 44, SKIN, sw=5)
    body += path("M22,92 Q24,54 64,52 Q104,54 106,92 Q90,70 64,72 Q40,70 22,92 Z", "#6b4a2a", INK, 4)
    body += circle(48, 102, 6, INK) + circle(80, 102, 6, INK) + path("M48,122 Q64,134 80,122", "none", INK, 5)
    body += rect(36, 96, 24, 14, "none", rx=4, stroke=INK, sw=3) + rect(68, 96, 24, 14, "none", rx=4, stroke=INK,
                                                                         sw=3)
    body += path("M96,168 Q120,140 112,116", "none", INK, 16) + path("M96,168 Q120,140 112,116", "none", GREEN, 9)
    body += circle(112, 110, 10, SKIN, sw=4)
    return doc(128, 240, body)


def facebook():
    body = rect(6, 6, 116, 116, "#3b5998", rx=22, sw=4)
    body += path("M70,110 L70,70 L86,70 L88,54 L70,54 L70,44 Q70,36 80,36 L90,36 L90,22 Q84,20 74,20 "
                 "Q52,20 52,42 L52,54 L38,54 L38,70 L52,70 L52,110 Z", "#ffffff")
    return doc(128, 128, body)


def logo():
    body = rect(6, 6, 372, 116, ORANGE, rx=30, sw=6) + shine(18, 14, 348, 22, 10)
    body += circle(62, 64, 34, INK) + line([(82, 36), (100, 18)], INK, 6) + circle(104, 14, 8, GOLD, sw=2)
    body += text("SAPPER", 230, 66, 60, "#ffffff", INK, 0.16, max_w=250)
    return doc(384, 128, body)


def merchandise(items):
    # Shirts, caps and mugs on a shelf.
    w = 512
    body = rect(0, 96, w, 18, "#8a5530", rx=6, sw=3)
    step = w / items
    colours = [RED, BLUE, GREEN, ORANGE, PURPLE]
    for i in range(items):
        cx = step * (i + 0.5)
        c = colours[i % len(colours)]
        if i % 3 == 0:
            body += path(f"M{cx - 36},30 L{cx - 14},20 Q{cx},30 {cx + 14},20 L{cx + 36},30 L{cx + 30},48 "
                         f"L{cx + 22},44 L{cx + 22},94 L{cx - 22},94 L{cx - 22},44 L{cx - 30},48 Z", c, INK, 4)
        elif i % 3 == 1:
            body += path(f"M{cx - 30},80 Q{cx - 30},40 {cx},40 Q{cx + 30},40 {cx + 30},80 Z", c, INK, 4)
            body += rect(cx - 40, 78, 58, 14, shade(c, 0.8), rx=6, sw=3)
        else:
            body += rect(cx - 22, 44, 44, 50, "#ffffff", rx=6, sw=4) + path(
                f"M{cx + 22},54 Q{cx + 40},60 {cx + 22},80", "none", INK, 5) + circle(cx, 68, 9, c)
    return doc(w, 116, body)


def tileset(modern):
    body = rect(0, 0, 256, 168, "#2e2e2e", rx=10)
    for r in range(4):
        for c in range(6):
            x, y = 8 + c * 40, 8 + r * 38
            if modern:
                wall = (r + c) % 3 == 0
                body += rect(x, y, 38, 36, "#8d6e63" if wall else "#9ccc65", rx=6, stroke=INK, sw=2)
                if wall:
                    body += rect(x + 4, y + 4, 30, 10, "#a1887f", rx=3)
            else:
                wall = (r % 2 == 1 and c % 2 == 1)
                body += rect(x, y, 38, 36, "#7a7a7a" if wall else "#3f8f3f", stroke=INK, sw=2)
    return doc(256, 168, body)


def shop_card_light():
    body = rect(6, 6, 244, 308, "#c8f0ff", rx=26, stroke=shade(BLUE, 0.6), sw=4)
    body += rect(14, 222, 228, 84, "#7cc7f0", rx=18)
    body += shine(20, 16, 216, 22, 10)
    return doc(256, 320, body)


PICTURES = {
    "bg/spinneritausta_kokeilu": spinner_background,
    "bg/bg_test2": contest_background,
    "black": black,
    "ui/share_rank": share_rank,
    "ui/beta": beta,
    "ui/button_EmptyShop_bigger_darker_thinneredge_light2": shop_card_light,
    "ui/cloudsave_download": lambda: cloud(False),
    "ui/cloudsave_upload": lambda: cloud(True),
    "ui/coins4": lambda: coin_heap(4, 256, 180),
    "ui/coins5": lambda: coin_heap(2, 160, 120),
    "ui/coins6": lambda: coin_heap(3, 200, 150),
    "ui/developer": developer,
    "ui/facebook": facebook,
    "ui/logo_en": logo,
    "ui/merchandise": lambda: merchandise(5),
    "ui/merchandise4": lambda: merchandise(4),
    "ui/snowman": snowman,
    "ui/superbundle": star_button,
    "ui/tileset-classic": lambda: tileset(False),
    "ui/tileset-modern2": lambda: tileset(True),
}


def main():
    for stem, draw in sorted(PICTURES.items()):
        out = os.path.join(ROOT, "res", "art", stem + ".svg")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w") as fh:
            fh.write(draw())
    print(f"{len(PICTURES)} pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
