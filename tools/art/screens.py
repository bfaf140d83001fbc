#!/usr/bin/env python3
"""Draws the pictures of the screens that lead into an online match (mode
and battle-type menus, region chooser, quick-match search, room browser,
room creation and its map previews) under res/art/ (see res/art/README.md).

    python3 tools/art/screens.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The map previews are drawn
from the arena list res/mapfilesmultiplayer/maps.json. The output is the
same on every run.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, group, line, linear, path, poly, rect, seed, shade, text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/screens.py -->"

RED = "#d83a3a"
GREEN = "#2fb85a"
BLUE = "#3a7bd5"
GOLD = "#f5c530"
PURPLE = "#8a4fd0"
GREY = "#9aa0a8"


def doc(w, h, body, vw=None, vh=None):
    return svg.doc(w, h, body, vw, vh, mark=NOTE)


def slab(w, h, colour, r=None, sw=None):
    """A rounded button face with a lighter top band and an outline."""
    r = h * 0.22 if r is None else r
    sw = max(3, h * 0.05) if sw is None else sw
    pad = sw
    body = rect(pad, pad, w - 2 * pad, h - 2 * pad, shade(colour, 0.8), rx=r, sw=sw)
    body += rect(pad * 2, pad * 2, w - 4 * pad, (h - 4 * pad) * 0.55, colour, rx=r * 0.8)
    body += rect(pad * 3, pad * 2.6, w - 6 * pad, (h - 4 * pad) * 0.16, "#ffffff", rx=r * 0.4,
                 extra=' fill-opacity="0.35"')
    return body


def head(colour, size=128):
    """A round head with two eyes, drawn white enough to take a tint."""
    c = size / 2
    body = circle(c, c * 1.04, c * 0.86, colour, sw=size * 0.05)
    body += circle(c - size * 0.16, c * 0.98, size * 0.07, INK) + circle(c + size * 0.16, c * 0.98, size * 0.07, INK)
    body += circle(c - size * 0.14, c * 0.94, size * 0.025, "#ffffff") + circle(c + size * 0.18, c * 0.94,
                                                                                 size * 0.025, "#ffffff")
    body += path(f"M{c - size * 0.14},{c * 1.3} Q{c},{c * 1.45} {c + size * 0.14},{c * 1.3}", "none", INK,
                 size * 0.035)
    body += circle(c - size * 0.28, c * 0.6, size * 0.1, "#ffffff", extra=' fill-opacity="0.45"')
    return doc(size, size, body)


write = svg.write_art


# --- buttons and panels ----------------------------------------------------------------------------

def blank_button_red():
    return doc(320, 128, slab(320, 128, RED))


def blank_button_shadow():
    return doc(320, 128, rect(8, 14, 304, 106, "#000000", rx=28, extra=' fill-opacity="0.35"'))


def empty_shop_bigger():
    # A tall card: a light face with a dark foot where the white title sits.
    body = rect(6, 6, 244, 308, "#f4efe1", rx=26, sw=6)
    body += rect(14, 222, 228, 84, "#6b5a44", rx=18)
    body += rect(20, 16, 216, 22, "#ffffff", rx=10, extra=' fill-opacity="0.6"')
    return doc(256, 320, body)


def empty_shop_highlight():
    body = rect(5, 5, 246, 310, "#fff7cf", rx=26, stroke=GOLD, sw=10)
    body += rect(16, 222, 224, 82, "#b8860b", rx=18)
    return doc(256, 320, body)


def button_region():
    # A globe with a meridian and a parallel on a blue round button.
    body = circle(64, 64, 58, BLUE, sw=5)
    body += circle(64, 58, 34, "#7fd0ff", sw=4)
    body += ellipse(64, 58, 14, 34, "none", INK, 3) + line([(30, 58), (98, 58)], INK, 3)
    body += path("M42,44 Q52,36 60,46 Q54,56 44,54 Z", GREEN, INK, 2)
    body += path("M70,62 Q84,58 86,72 Q76,84 68,74 Z", GREEN, INK, 2)
    return doc(128, 128, body)


def button_controller():
    body = path("M26,40 H102 Q122,40 122,62 Q122,92 104,92 Q92,92 84,78 H44 Q36,92 24,92 Q6,92 6,62 Q6,40 26,40 Z",
                "#e8eef4", INK, 5)
    body += rect(26, 56, 22, 8, INK, rx=2) + rect(33, 49, 8, 22, INK, rx=2)
    body += circle(88, 54, 6, RED) + circle(100, 66, 6, GREEN) + circle(76, 66, 6, BLUE) + circle(88, 78, 6, GOLD)
    return doc(128, 128, body)


def button_medium():
    return doc(320, 160, slab(320, 160, BLUE))


def customize_green():
    return doc(320, 128, slab(320, 128, GREEN))


def retry_button():
    body = circle(64, 64, 58, BLUE, sw=5)
    body += path("M92,64 A28,28 0 1 1 80,41", "none", INK, 16) + path("M92,64 A28,28 0 1 1 80,41", "none",
                                                                       "#ffffff", 9)
    body += poly([(70, 26), (98, 34), (80, 56)], "#ffffff", INK, 4)
    return doc(128, 128, body)


def gameover_no():
    body = circle(64, 64, 56, "#8a8f98", sw=6)
    body += line([(42, 42), (86, 86)], INK, 20) + line([(86, 42), (42, 86)], INK, 20)
    body += line([(42, 42), (86, 86)], "#ffffff", 11) + line([(86, 42), (42, 86)], "#ffffff", 11)
    return doc(128, 128, body)


def loading_indicator():
    # A ring of dots growing towards the head, so a turn reads as motion.
    import math
    body = ""
    for i in range(12):
        a = math.radians(i * 30 - 90)
        r = 5 + i * 0.9
        body += circle(64 + 44 * math.cos(a), 64 + 44 * math.sin(a), r, "#ffffff", INK, 2,
                       extra=f' fill-opacity="{0.3 + i * 0.06:.2f}"')
    return doc(128, 128, body)


def lock_shadow():
    body = ellipse(64, 64, 56, 40, "#000000", extra=' fill-opacity="0.3"')
    body += ellipse(64, 64, 36, 24, "#000000", extra=' fill-opacity="0.3"')
    return doc(128, 128, body)


# --- battle types ---------------------------------------------------------------------------------

def icon_classic():
    # A round bomb with its fuse and a spark.
    body = circle(60, 72, 40, "#30384a", sw=5) + circle(46, 58, 10, "#ffffff", extra=' fill-opacity="0.4"')
    body += rect(52, 24, 20, 14, GREY, rx=3, sw=4)
    body += path("M62,24 Q66,10 80,12", "none", INK, 5)
    body += poly([(84, 2), (88, 10), (98, 10), (90, 16), (94, 26), (84, 20), (76, 26), (79, 16), (71, 10), (80, 10)],
                 GOLD, INK, 2)
    return doc(128, 128, body)


def icon_reversi():
    # A small board of two colours.
    body = rect(10, 10, 108, 108, "#f4efe1", rx=10, sw=5)
    for r in range(3):
        for c in range(3):
            body += rect(18 + c * 32, 18 + r * 32, 28, 28, RED if (r + c) % 2 == 0 else BLUE, rx=4, sw=2)
    return doc(128, 128, body)


def icon_vs():
    body = rect(8, 22, 56, 84, RED, rx=12, sw=5) + rect(64, 22, 56, 84, BLUE, rx=12, sw=5)
    body += text("VS", 64, 64, 40, "#ffffff", INK, 0.2, max_w=80)
    return doc(128, 128, body)


def reversiboard_icon():
    body = rect(6, 6, 116, 116, "#2e7d4f", rx=8, sw=5)
    for i in range(1, 4):
        body += line([(6 + i * 29, 10), (6 + i * 29, 118)], INK, 2) + line([(10, 6 + i * 29), (118, 6 + i * 29)], INK, 2)
    body += circle(50, 50, 11, "#ffffff", sw=3) + circle(79, 79, 11, "#ffffff", sw=3)
    body += circle(79, 50, 11, INK) + circle(50, 79, 11, INK)
    return doc(128, 128, body)


def battle_hall_badge(word):
    # A ribbon with the hall's name in block letters (the language shows in
    # the letters: EN, TW, CN).
    body = poly([(4, 30), (30, 20), (30, 78), (4, 88), (16, 58)], shade(PURPLE, 0.7), INK, 4)
    body += poly([(252, 30), (226, 20), (226, 78), (252, 88), (240, 58)], shade(PURPLE, 0.7), INK, 4)
    body += rect(24, 12, 208, 72, PURPLE, rx=14, sw=5)
    body += text("HALL", 102, 48, 30, "#ffffff", INK, 0.2, max_w=120)
    body += text(word, 196, 48, 30, GOLD, INK, 0.2, max_w=48)
    return doc(256, 100, body)


# --- the room browser's pieces ----------------------------------------------------------------------

def room_card():
    body = rect(6, 6, 308, 248, "#f4efe1", rx=22, sw=6)
    body += rect(16, 16, 288, 54, "#3a4a6a", rx=14)
    body += rect(16, 200, 288, 44, "#6b5a44", rx=14)
    return doc(320, 260, body)


def room_strip():
    return doc(320, 48, rect(2, 4, 316, 40, "#3a4a6a", rx=20, extra=' fill-opacity="0.8"'))


def room_dimming():
    return doc(320, 160, rect(0, 0, 320, 160, "#000000", rx=20, extra=' fill-opacity="0.45"'))


def room_slot():
    body = rect(4, 4, 120, 120, "#c9d3e0", rx=18, sw=4)
    body += rect(14, 14, 100, 100, "#e3e9f1", rx=12)
    return doc(128, 128, body)


# --- map previews -----------------------------------------------------------------------------------

def map_preview(map_id, players):
    """A small top view of an arena: its floor, a wall border, pillars and a
    scatter of bricks chosen from the map's id, and its number."""
    import random
    rng = random.Random(seed(f"arena-{map_id}"))
    cols, rows = (15, 11) if players <= 4 else (19, 13)
    cell = 256.0 / (cols + 1)
    ox, oy = (256 - cols * cell) / 2, (192 - rows * cell) / 2
    floor = ["#7cc36a", "#d9c27a", "#9fd3e8", "#c8b0e0"][map_id % 4]
    body = rect(0, 0, 256, 192, shade(floor, 0.6))
    body += rect(ox, oy, cols * cell, rows * cell, floor)
    for r in range(rows):
        for c in range(cols):
            x, y = ox + c * cell, oy + r * cell
            border = r in (0, rows - 1) or c in (0, cols - 1)
            pillar = r % 2 == 0 and c % 2 == 0
            if border or pillar:
                body += rect(x, y, cell, cell, "#5a6270", stroke=INK, sw=1)
            elif rng.random() < 0.45 and not (min(r, rows - 1 - r) <= 2 and min(c, cols - 1 - c) <= 2):
                body += rect(x + 1, y + 1, cell - 2, cell - 2, "#b5652e", stroke=INK, sw=1)
    body += rect(162, 150, 90, 38, "#ffffff", rx=8, sw=3, extra=' fill-opacity="0.85"')
    body += text(str(map_id), 207, 169, 22, "#ffffff", INK, 0.2, max_w=76)
    return doc(256, 192, body)


def main():
    pictures = {
        "ui/blank_button1_red.svg": blank_button_red(),
        "ui/blank_button1_varjo.svg": blank_button_shadow(),
        "ui/button_EmptyShop_bigger.svg": empty_shop_bigger(),
        "ui/button_EmptyShop_highlight.svg": empty_shop_highlight(),
        "ui/button_region.svg": button_region(),
        "ui/button_controller.svg": button_controller(),
        "ui/button_medium2.svg": button_medium(),
        "ui/customize_grn_notext.svg": customize_green(),
        "ui/retry_button.svg": retry_button(),
        "ui/gameover_no.svg": gameover_no(),
        "ui/loading_ind.svg": loading_indicator(),
        "ui/lock_hohde.svg": lock_shadow(),
        "ui/head_green.svg": head("#7fe08a"),
        "ui/head_h.svg": head("#f0f0f0"),
        "ui/head_orange.svg": head("#ffb060"),
        "ui/head_pink.svg": head("#ff9ad0"),
        "ui/icon_classic.svg": icon_classic(),
        "ui/icon_reversi.svg": icon_reversi(),
        "ui/icon_vs.svg": icon_vs(),
        "ui/reversiboard_icon.svg": reversiboard_icon(),
        "ui/roomnappi.svg": room_card(),
        "ui/room_levite.svg": room_strip(),
        "ui/room_tummennos.svg": room_dimming(),
        "ui/room_node.svg": room_slot(),
        "ombraui/battlehall_en.svg": battle_hall_badge("EN"),
        "ombraui/battlehall_tw.svg": battle_hall_badge("TW"),
        "ombraui/battlehall_cn.svg": battle_hall_badge("CN"),
    }
    with open(os.path.join(ROOT, "res", "mapfilesmultiplayer", "maps.json")) as fh:
        for entry in json.load(fh)["maps"]:
            pictures[f"mapfilesmultiplayer/screens/{entry['id']}.svg"] = map_preview(int(entry["id"]),
                                                                                       int(entry["players"]))
    for rel, content in sorted(pictures.items()):
        write(rel, content)
    print(f"{len(pictures)} pictures written")


if __name__ == "__main__":
    main()
