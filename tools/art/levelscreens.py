#!/usr/bin/env python3
"""Draws the pictures of the campaign level screens (the tutorials' guide,
the level start, pause, death and reload-life dialogs, the merchant's shop
and the level-end results with their reward boxes) under res/art/ (see
res/art/README.md).

    python3 tools/art/levelscreens.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, group, line, path, poly, rect, shade, star_points, text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/levelscreens.py -->"

RED = "#d83a3a"
GREEN = "#2fb85a"
BLUE = "#3a7bd5"
GOLD = "#f5c530"
ORANGE = "#f08a24"
WOOD = "#a8683a"
SKIN = "#f2c9a0"
BONE = "#efe6d2"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


def hi(x, y, w, h, r):
    """A soft highlight band."""
    return rect(x, y, w, h, "#ffffff", rx=r, extra=' fill-opacity="0.35"')


# --- the guide ---------------------------------------------------------------------------------------

def guide():
    # A cheerful bomber in overalls, waving; drawn standing on the bottom edge.
    body = ellipse(64, 248, 44, 7, "#000000", extra=' fill-opacity="0.25"')
    body += rect(40, 196, 20, 52, "#3b4f7a", rx=8, sw=4) + rect(68, 196, 20, 52, "#3b4f7a", rx=8, sw=4)
    body += ellipse(48, 246, 16, 8, INK) + ellipse(80, 246, 16, 8, INK)
    body += rect(26, 118, 76, 92, BLUE, rx=24, sw=5)
    body += rect(40, 140, 48, 40, "#5f95e6", rx=8, sw=3)
    body += circle(52, 130, 5, GOLD, sw=2) + circle(76, 130, 5, GOLD, sw=2)
    body += path("M28,134 Q6,118 14,92", "none", INK, 16) + path("M28,134 Q6,118 14,92", "none", BLUE, 9)
    body += circle(14, 86, 11, SKIN, sw=4)
    body += path("M100,134 Q116,156 108,176", "none", INK, 16) + path("M100,134 Q116,156 108,176", "none", BLUE, 9)
    body += circle(108, 180, 10, SKIN, sw=4)
    body += circle(64, 78, 44, SKIN, sw=5)
    body += path("M22,70 Q26,30 64,28 Q104,30 106,70 Q92,52 64,54 Q38,52 22,70 Z", RED, INK, 5)
    body += rect(58, 18, 12, 14, "#888c94", rx=3, sw=3) + path("M64,18 Q70,6 82,8", "none", INK, 4)
    body += poly(star_points(86, 8, 8, 3.5, 5), GOLD, INK, 2)
    body += ellipse(50, 80, 6, 8, INK) + ellipse(78, 80, 6, 8, INK)
    body += circle(52, 77, 2, "#ffffff") + circle(80, 77, 2, "#ffffff")
    body += path("M48,98 Q64,112 80,98", "none", INK, 5)
    body += circle(38, 96, 6, "#f08080", extra=' fill-opacity="0.6"') + circle(90, 96, 6, "#f08080",
                                                                             extra=' fill-opacity="0.6"')
    return doc(128, 256, body)


# --- buttons -------------------------------------------------------------------------------------------

def round_button(colour, inner):
    body = circle(64, 66, 58, "#000000", extra=' fill-opacity="0.25"')
    body += circle(64, 62, 58, colour, sw=5) + circle(64, 62, 48, shade(colour, 1.15))
    body += ellipse(54, 34, 26, 11, "#ffffff", extra=' fill-opacity="0.35"')
    return doc(128, 128, body + inner)


def button_inventory():
    # A gem bag.
    inner = path("M40,54 Q30,96 64,100 Q98,96 88,54 Z", "#b07a46", INK, 4)
    inner += rect(44, 44, 40, 12, "#8a5a30", rx=5, sw=3)
    inner += poly([(64, 62), (78, 74), (64, 92), (50, 74)], "#4fd1ff", INK, 3)
    inner += poly([(64, 62), (70, 74), (64, 92)], "#ffffff", extra=' fill-opacity="0.4"')
    return round_button(GREEN, inner)


def button_map():
    # A folded map with a dashed path and a cross.
    inner = poly([(30, 38), (52, 32), (76, 40), (98, 34), (98, 88), (76, 94), (52, 86), (30, 92)], "#f4e3b0", INK, 4)
    inner += line([(52, 32), (52, 86)], INK, 2) + line([(76, 40), (76, 94)], INK, 2)
    inner += path("M38,80 Q52,60 64,70 T86,50", "none", RED, 3, extra=' stroke-dasharray="5 4"')
    inner += line([(82, 44), (92, 54)], RED, 5) + line([(92, 44), (82, 54)], RED, 5)
    return round_button(ORANGE, inner)


def prepay_video():
    # A television with a play mark and a TNT badge: the boost that a video
    # after the level pays for.
    body = rect(6, 6, 244, 244, "#5d3ab8", rx=30, sw=6) + hi(18, 16, 220, 40, 16)
    body += tv_body(48, 54, 160, 118)
    body += rect(74, 182, 108, 44, RED, rx=10, sw=4) + text("TNT", 128, 204, 26, "#ffffff", INK, 0.2, max_w=80)
    return doc(256, 256, body)


def tv_body(x, y, w, h):
    body = line([(x + w * 0.35, y), (x + w * 0.5, y + h * 0.16), (x + w * 0.65, y)], INK, 5)
    body += rect(x, y + h * 0.14, w, h * 0.86, "#48505e", rx=14, sw=5)
    body += rect(x + w * 0.08, y + h * 0.24, w * 0.62, h * 0.64, "#8fd3ff", rx=8, sw=3)
    body += poly([(x + w * 0.3, y + h * 0.38), (x + w * 0.3, y + h * 0.74), (x + w * 0.52, y + h * 0.56)], "#ffffff",
                 INK, 3)
    body += circle(x + w * 0.85, y + h * 0.4, w * 0.05, GOLD, sw=2) + circle(x + w * 0.85, y + h * 0.66, w * 0.05,
                                                                            RED, sw=2)
    return body


def telly():
    return doc(128, 128, tv_body(8, 14, 112, 100))


def shop_card(face, foot, edge):
    body = rect(6, 6, 244, 308, face, rx=26, stroke=edge, sw=4)
    body += rect(14, 222, 228, 84, foot, rx=18)
    body += hi(20, 16, 216, 22, 10)
    return doc(256, 320, body)


def sold_out(word):
    # A red rubber stamp across the button, in the language's letters.
    body = group(rect(10, 30, 236, 76, "none", rx=14, stroke=RED, sw=10) +
                 text(word, 128, 68, 40, RED, "#ffffff", 0.18, max_w=200), "rotate(-12 128 68)")
    return doc(256, 136, body)


# --- props of the dialogs ----------------------------------------------------------------------------

def cowboy_prop(hat, band):
    # A cowboy hat on a post, the merchant's and the level start's sign.
    body = rect(58, 90, 12, 120, WOOD, rx=3, sw=4)
    body += ellipse(64, 92, 56, 14, shade(hat, 0.8), INK, 5)
    body += path("M34,90 Q30,40 52,38 Q64,50 76,38 Q98,40 94,90 Z", hat, INK, 5)
    body += rect(36, 72, 56, 10, band, sw=3)
    body += ellipse(50, 54, 8, 14, "#ffffff", extra=' fill-opacity="0.3"')
    return doc(128, 220, body)


def cowskull(tint):
    body = path("M10,40 Q20,20 44,34 M118,40 Q108,20 84,34", "none", INK, 12)
    body += path("M10,40 Q20,20 44,34 M118,40 Q108,20 84,34", "none", tint, 7)
    body += path("M36,30 Q64,14 92,30 Q96,64 80,80 L78,106 Q64,116 50,106 L48,80 Q32,64 36,30 Z", BONE, INK, 5)
    body += ellipse(52, 52, 9, 11, INK) + ellipse(76, 52, 9, 11, INK)
    body += ellipse(58, 98, 4, 6, INK) + ellipse(70, 98, 4, 6, INK)
    return doc(128, 128, body)


def wooden_box():
    # A reward chest of planks with iron bands and a question mark.
    body = ellipse(128, 236, 110, 14, "#000000", extra=' fill-opacity="0.25"')
    body += rect(20, 96, 216, 136, WOOD, rx=14, sw=6)
    body += path("M20,100 Q20,36 128,32 Q236,36 236,100 Z", shade(WOOD, 1.15), INK, 6)
    for x in (64, 128, 192):
        body += line([(x, 104), (x, 226)], shade(WOOD, 0.7), 4)
    body += rect(14, 90, 228, 20, "#7a7f88", rx=6, sw=4) + rect(40, 34, 18, 198, "#7a7f88", rx=4, sw=3)
    body += rect(198, 34, 18, 198, "#7a7f88", rx=4, sw=3)
    body += rect(106, 96, 44, 40, GOLD, rx=8, sw=4) + circle(128, 112, 6, INK)
    body += text("?", 128, 176, 52, GOLD, INK, 0.2)
    return doc(256, 256, body)


def coins_pile():
    body = ""
    for cx, cy in ((40, 92), (88, 92), (64, 78), (40, 64), (88, 64), (64, 48)):
        body += ellipse(cx, cy + 6, 26, 12, shade(GOLD, 0.7), INK, 4) + ellipse(cx, cy, 26, 12, GOLD, INK, 4)
        body += ellipse(cx - 6, cy - 3, 8, 3, "#ffffff", extra=' fill-opacity="0.5"')
    return doc(128, 128, body)


def notification_badge():
    body = circle(32, 32, 28, RED, sw=4) + text("!", 32, 32, 30, "#ffffff", INK, 0.22)
    return doc(64, 64, body)


# --- gems ----------------------------------------------------------------------------------------------

GEM_COLOURS = {"pun": "#e03a48", "vihrea": "#2fbf5a", "sin": "#3a7be0"}


def gem(shape, colour):
    c = GEM_COLOURS[colour]
    light = shade(c, 1.45)
    dark = shade(c, 0.65)
    if shape == "pisara":  # a drop
        outline = "M64,10 Q104,64 100,86 Q96,118 64,118 Q32,118 28,86 Q24,64 64,10 Z"
        facets = path("M64,22 Q90,64 88,84 Q86,106 64,108 Z", light, extra=' fill-opacity="0.5"')
    elif shape == "pyorea":  # a round cut
        outline = "M64,12 A52,52 0 1 1 63.9,12 Z"
        facets = poly([(64, 30), (94, 64), (64, 98), (34, 64)], light, INK, 3, extra=' fill-opacity="0.6"')
    elif shape == "timantti":  # a diamond
        outline = "M32,24 H96 L118,52 L64,116 L10,52 Z"
        facets = poly([(10, 52), (118, 52), (64, 116)], dark) + poly([(32, 24), (48, 52), (64, 24), (80, 52),
                                                                       (96, 24)], light, INK, 2)
    elif shape == "nelio":  # a square cut
        outline = "M24,24 H104 V104 H24 Z"
        facets = rect(44, 44, 40, 40, light, sw=3) + line([(24, 24), (44, 44)], INK, 3) + line([(104, 104),
                                                                                                 (84, 84)], INK, 3)
    else:  # vitoslevel: a five-sided crown cut
        outline = "M64,8 L118,48 L98,116 H30 L10,48 Z"
        facets = poly([(64, 30), (94, 54), (82, 94), (46, 94), (34, 54)], light, INK, 3, extra=' fill-opacity="0.7"')
    body = path(outline, c, INK, 6) + facets + circle(46, 40, 7, "#ffffff", extra=' fill-opacity="0.8"')
    return doc(128, 128, body)


def missing_gem():
    body = circle(64, 64, 50, "#9aa0a8", sw=6) + text("?", 64, 64, 50, "#ffffff", INK, 0.2)
    return doc(128, 128, body)


PICTURES = {
    "ui/menu_hahmofix": guide,
    "ui/button_inventory": button_inventory,
    "ui/button_kartta": button_map,
    "ui/btn_prepayvideo": prepay_video,
    "ui/telly": telly,
    "ui/woodenbox2": wooden_box,
    "ui/coins1": coins_pile,
    "ui/notification2": notification_badge,
    "ui/soldout_en": lambda: sold_out("SOLD OUT"),
    "ui/soldout_tw": lambda: sold_out("SOLD"),
    "ui/soldout_cn": lambda: sold_out("SOLD"),
    "ui/button_EmptyShop_bigger_orange_thinneredge": lambda: shop_card("#ffd08a", "#f3a54a", shade(ORANGE, 0.6)),
    "ui/button_EmptyShop_bigger_darker_thinneredge_light": lambda: shop_card("#d9c3ff", "#a783e8",
                                                                             shade("#8a4fd0", 0.6)),
    "worlds/arizona/cowboy_prop": lambda: cowboy_prop("#c98a4a", RED),
    "worlds/castle/cowboy_prop": lambda: cowboy_prop("#6a6f7a", GOLD),
    "worlds/arizona/cowskull": lambda: cowskull("#d9c08a"),
    "worlds/grassland/cowskull": lambda: cowskull("#bcd98a"),
    "gems/missing": missing_gem,
}
for _shape in ("pisara", "pyorea", "timantti", "nelio", "vitoslevel"):
    for _colour in GEM_COLOURS:
        PICTURES[f"gems/{_shape}_{_colour}"] = (lambda s, c: lambda: gem(s, c))(_shape, _colour)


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
