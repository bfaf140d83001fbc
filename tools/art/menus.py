#!/usr/bin/env python3
"""Draws the pictures of the main menu, the settings and help screens, the
theme-pack posters, the coin screens and the shared dialogs under res/art/
(see res/art/README.md).

    python3 tools/art/menus.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The theme-pack posters show
the pack's own bomb (the bomb pictures of res/art/levels/, nested). No
picture carries words: the menus' labels hold the texts. The output is the
same on every run.
"""

import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, group, line, linear, path, poly, radial, rect, shade, star_points  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/menus.py -->"

RED = "#d83a3a"
GREEN = "#2fb85a"
BLUE = "#3a7bd5"
GOLD = "#f5c530"
ORANGE = "#f08a24"
PURPLE = "#8a4fd0"
WHITE = "#ffffff"
NAVY = "#26365a"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


write = svg.write_art


def gloss(x, y, w, h, r):
    return rect(x, y, w, h, WHITE, rx=r, extra=' fill-opacity="0.3"')


def round_button(colour, size=128):
    """A round button face: outline, body, a light cap."""
    c = size / 2
    body = circle(c, c, c * 0.9, shade(colour, 0.75), sw=size * 0.045)
    body += circle(c, c * 0.96, c * 0.78, colour)
    body += ellipse(c, c * 0.55, c * 0.55, c * 0.25, WHITE, extra=' fill-opacity="0.3"')
    return body


def slab(w, h, colour, r=None):
    r = h * 0.25 if r is None else r
    sw = max(3, h * 0.05)
    body = rect(sw, sw, w - 2 * sw, h - 2 * sw, shade(colour, 0.78), rx=r, sw=sw)
    body += rect(sw * 2, sw * 2, w - 4 * sw, (h - 4 * sw) * 0.55, colour, rx=r * 0.8)
    body += gloss(sw * 3, sw * 2.6, w - 6 * sw, (h - 4 * sw) * 0.16, r * 0.4)
    return body


def nested(rel, x, y, w, h, prefix, flip=False):
    """Another source of res/art as a picture inside this one (ids renamed so
    that two nested pictures never share one)."""
    with open(os.path.join(ROOT, "res", "art", rel)) as fh:
        text = fh.read()
    m = re.search(r'<svg[^>]*viewBox="([^"]+)"[^>]*>', text)
    view = m.group(1)
    inner = text[m.end():text.rindex("</svg>")]
    inner = re.sub(r"<!--.*?-->", "", inner, flags=re.S)
    inner = re.sub(r'id="([^"]+)"', lambda g: f'id="{prefix}{g.group(1)}"', inner)
    inner = re.sub(r"url\(#([^)]+)\)", lambda g: f"url(#{prefix}{g.group(1)})", inner)
    body = f'<svg x="{svg.f(x)}" y="{svg.f(y)}" width="{svg.f(w)}" height="{svg.f(h)}" viewBox="{view}">{inner}</svg>'
    if flip:
        body = group(body, f"translate({svg.f(2 * x + w)},0) scale(-1,1)")
    return body


# --- backgrounds ------------------------------------------------------------------------------------

def aurora_glow():
    """The bright northern lights, on nothing: the menu fades them in and out
    over its sky."""
    body = linear("ag", [(0, "#9cffd0", 0), (0.45, "#7dffc0", 0.75), (1, "#3adf9a", 0)], 0, 0, 0, 1)
    body += linear("ap", [(0, "#d8a0ff", 0), (0.5, "#c080ff", 0.55), (1, "#8040d0", 0)], 0, 0, 0, 1)
    for i, (x, w, col) in enumerate([(40, 140, "ag"), (150, 120, "ap"), (250, 160, "ag"), (380, 130, "ag"),
                                     (470, 120, "ap"), (540, 100, "ag")]):
        top = 20 + (i % 3) * 18
        d = (f"M{x},{top + 40} C{x + w * 0.3},{top} {x + w * 0.7},{top + 70} {x + w},{top + 30} "
             f"L{x + w - 10},{top + 200} C{x + w * 0.6},{top + 230} {x + w * 0.3},{top + 170} {x + 8},{top + 210} Z")
        body += path(d, f"url(#{col})")
    return doc(640, 360, body)


def simple_scene(sky_top, sky_bottom, ground, decor):
    body = linear("sky", [(0, sky_top, 1), (1, sky_bottom, 1)], 0, 0, 0, 1)
    body += rect(0, 0, 640, 360, "url(#sky)")
    body += path("M0,270 Q160,230 320,262 T640,250 V360 H0 Z", ground)
    body += path("M0,300 Q200,280 400,305 T640,296 V360 H0 Z", shade(ground, 0.85))
    return doc(640, 360, body + decor)


def xmas_simple():
    flakes = "".join(circle((i * 97) % 640, (i * 61) % 250, 3 + i % 3, WHITE, extra=' fill-opacity="0.8"')
                     for i in range(40))
    trees = "".join(poly([(x, 270), (x + 26, 200), (x + 52, 270)], "#2e7d4f", INK, 3) for x in (60, 470, 530))
    return simple_scene("#1c2b5a", "#5a7ac0", "#f2f6ff", trees + flakes)


def campaign_start():
    hills = path("M0,250 Q120,180 240,240 T480,220 T640,230 V360 H0 Z", "#7ab85a")
    sun = circle(520, 80, 40, "#ffe680", sw=0)
    return simple_scene("#7fc8f0", "#d8f0ff", "#5a9a40", sun + hills)


def tutorial_board():
    """The chalkboard the tips and the power-ups are written on (the texts
    are white)."""
    body = rect(0, 0, 640, 400, "#2e4a3a")
    for y in range(20, 400, 40):
        body += line([(0, y), (640, y)], "#38584a", 2)
    body += rect(6, 6, 628, 388, "none", rx=18, stroke="#a0784a", sw=10)
    return doc(640, 400, body)


# --- the how-to-play illustration -------------------------------------------------------------------

def tutorial_back():
    body = rect(6, 6, 788, 448, "#dff0ff", rx=30, sw=8)
    for c in range(7):
        for r in range(4):
            if (c + r) % 2 == 0:
                body += rect(60 + c * 98, 40 + r * 98, 98, 98, "#cfe6fa")
    return doc(800, 460, body)


def tutorial_controls(variant):
    """The controls without words: the stick moves the character, the bomb
    button drops a bomb, the blast runs along the row and the column."""
    body = ""
    # The stick, bottom left, with its four arrows.
    body += circle(150, 270, 90, "#000000", extra=' fill-opacity="0.15"') + circle(150, 270, 78, "#ffffff", sw=6)
    body += circle(150, 270, 34, "#8fa0b8", sw=5)
    for a in (0, 90, 180, 270):
        body += group(poly([(150, 196), (136, 214), (164, 214)], BLUE, INK, 3), f"rotate({a} 150 270)")
    # The character walking right.
    body += circle(360, 170, 44, "#ffd9b0", sw=5) + circle(346, 162, 6, INK) + circle(374, 162, 6, INK)
    body += rect(330, 208, 60, 60, RED, rx=14, sw=5)
    body += poly([(420, 190), (470, 190), (470, 176), (500, 200), (470, 224), (470, 210), (420, 210)], GREEN, INK, 3)
    # The bomb button, bottom right, and a bomb with its blast cross.
    body += circle(650, 290, 70, "#000000", extra=' fill-opacity="0.15"') + circle(650, 290, 60, RED, sw=6)
    body += circle(650, 298, 24, "#30384a", sw=3) + rect(642, 266, 16, 10, "#8a8f98", sw=2)
    cx, cy = 560, 110
    body += rect(cx - 110, cy - 20, 220, 40, ORANGE, rx=18, extra=' fill-opacity="0.85"')
    body += rect(cx - 20, cy - 90, 40, 180, ORANGE, rx=18, extra=' fill-opacity="0.85"')
    body += circle(cx, cy, 28, "#30384a", sw=4)
    body += poly(star_points(cx + 18, cy - 30, 14, 6, 6), GOLD, INK, 2)
    # The variants differ only in the colour of the character's shirt.
    shirt = {"en": RED, "tw": PURPLE, "cn": BLUE}[variant]
    body = body.replace(f'<rect x="330" y="208" width="60" height="60" rx="14" fill="{RED}"',
                        f'<rect x="330" y="208" width="60" height="60" rx="14" fill="{shirt}"')
    return doc(800, 400, body)


# --- theme-pack posters -----------------------------------------------------------------------------

POSTERS = {
    # picture: (sky top, sky bottom, accent, bomb picture, decoration)
    "bg/halloween_mainos_notext.png": ("#2a1440", "#6a2a60", ORANGE, "levels/hw_pumpkin_bomb.svg", "bats"),
    "bg/army_mainos.png": ("#4a5a30", "#9aa860", "#6a7a40", "levels/ar_bomb_keltanen.svg", "stars"),
    "bg/joulumainos.png": ("#1c2b5a", "#4a6ab0", RED, "levels/cp_bomb12.svg", "snow"),
    "bg/lumiukko.png": ("#6aa8e0", "#e8f4ff", "#9ad0ff", "levels/sp_bomb.svg", "snow"),
    "bg/orc_mainos.png": ("#2a3a1a", "#6a8a3a", "#5a8a2a", "levels/orc_bomb.svg", "stars"),
    "bg/popup_campaign_pack2.png": ("#3a5a9a", "#9ac0f0", GOLD, "levels/cmp_bomb.svg", "stars"),
    "bg/sports_mainos.png": ("#1a5a2a", "#5ab04a", WHITE, "levels/nfl_bomb1.svg", "lines"),
    "bg/horrorpack_mainos.png": ("#0e0e18", "#3a2a4a", "#8a1a2a", "levels/horror_bomb.svg", "bats"),
    "bg/mech_mainos_notext.png": ("#1a2a3a", "#4a6a8a", "#7ad0ff", "levels/robot_bomb.svg", "bolts"),
    "bg/president_mainos_notext.png": ("#1a2a6a", "#c0c8e8", RED, None, "stars"),
    "bg/medieval_pack_mainos.png": ("#4a2a1a", "#b08a5a", GOLD, "levels/medieval_bomb_king.svg", "flags"),
    "bg/xm_mainos.png": ("#0e2a3a", "#2a8a7a", "#c8fff0", "levels/xm_bomb1.svg", "snow"),
    "bg/valentinesday_pack_mainos2.png": ("#8a1a4a", "#f0a0c0", "#ff5a8a", "levels/VD_Rose_bomb.svg", "hearts"),
}


def heart(cx, cy, s, fill):
    return path(f"M{cx},{cy + s * 0.9} C{cx - s * 1.4},{cy} {cx - s * 0.7},{cy - s * 1.1} {cx},{cy - s * 0.35} "
                f"C{cx + s * 0.7},{cy - s * 1.1} {cx + s * 1.4},{cy} {cx},{cy + s * 0.9} Z", fill, INK, 3)


def decoration(kind, accent):
    out = ""
    spots = [(70, 90), (960, 110), (120, 520), (910, 540), (60, 330), (980, 330)]
    for i, (x, y) in enumerate(spots):
        if kind == "snow":
            out += "".join(circle(x + dx, y + dy, 6, WHITE, extra=' fill-opacity="0.85"')
                           for dx, dy in ((0, 0), (30, 40), (-25, 60), (15, 90)))
        elif kind == "stars":
            out += poly(star_points(x, y, 26, 11, 5), accent, INK, 3)
        elif kind == "hearts":
            out += heart(x, y, 24, accent)
        elif kind == "bats":
            out += path(f"M{x - 40},{y} Q{x - 20},{y - 24} {x},{y - 4} Q{x + 20},{y - 24} {x + 40},{y} "
                        f"Q{x + 20},{y - 6} {x},{y + 10} Q{x - 20},{y - 6} {x - 40},{y} Z", "#15101f")
        elif kind == "bolts":
            out += circle(x, y, 18, "#9aa8b8", sw=4) + line([(x - 10, y), (x + 10, y)], INK, 4)
        elif kind == "flags":
            out += line([(x, y + 50), (x, y - 40)], INK, 5) + poly([(x, y - 40), (x + 50, y - 26), (x, y - 10)],
                                                                     accent if i % 2 else RED, INK, 3)
        elif kind == "lines":
            out += line([(x - 40, y), (x + 40, y)], WHITE, 6, extra=' stroke-opacity="0.6"')
    return out


def president_heads():
    """Three of the five president heads: two on the left, one on the right."""
    spots = ((1, 40, 180), (2, 120, 300), (3, 780, 240))
    return "".join(nested(f"characters/heads/pressa_president{n}_etu_256.svg", x, y, 200, 200, f"h{n}")
                   for n, x, y in spots)


def poster(name):
    top, bottom, accent, bomb, kind = POSTERS[name]
    body = linear("sky", [(0, top, 1), (1, bottom, 1)], 0, 0, 0, 1)
    body += rect(6, 6, 1012, 628, "url(#sky)", rx=34)
    body += radial("glow", [(0, WHITE, 0.35), (1, WHITE, 0)], 0.5, 0.5, 0.5)
    body += ellipse(512, 330, 520, 300, "url(#glow)")
    body += decoration(kind, accent)
    # The ground, and the calm middle where the name and description stand.
    body += path("M6,520 Q256,470 512,510 T1018,500 V600 Q1018,634 984,634 H40 Q6,634 6,600 Z", shade(bottom, 0.7))
    body += rect(292, 100, 440, 400, "#000000", rx=30, extra=' fill-opacity="0.28"')
    body += rect(292, 100, 440, 400, "none", rx=30, stroke=accent, sw=6)
    # The pack's bomb on the left, a second one mirrored on the right.
    if bomb:
        body += nested(bomb, 40, 170, 230, 310, "b1")
        body += nested(bomb, 770, 230, 180, 243, "b2", flip=True)
    else:
        body += president_heads()
    body += rect(6, 6, 1012, 628, "none", rx=34, stroke=INK, sw=12)
    return doc(1024, 640, body)


# --- buttons and icons ------------------------------------------------------------------------------

def friends_button():
    body = round_button(GREEN)
    body += circle(48, 60, 16, "#ffd9b0", sw=4) + path("M24,96 Q48,70 72,96 Z", BLUE, INK, 4)
    body += circle(82, 56, 18, "#ffd9b0", sw=4) + path("M56,98 Q82,68 108,98 Z", RED, INK, 4)
    return doc(128, 128, body)


def options_button():
    body = round_button("#8a95a8")
    teeth = "".join(group(rect(58, 22, 12, 18, "#f4f6fa", rx=3, sw=3), f"rotate({a} 64 64)") for a in range(0, 360, 45))
    body += teeth + circle(64, 64, 26, "#f4f6fa", sw=4) + circle(64, 64, 10, "#8a95a8", sw=3)
    return doc(128, 128, body)


def leaderboards_button():
    body = round_button(BLUE)
    for x, h, col in ((30, 34, "#c0c8d8"), (52, 50, GOLD), (74, 26, "#d8905a")):
        body += rect(x, 94 - h, 24, h, col, sw=3)
    body += poly(star_points(64, 30, 12, 5, 5), GOLD, INK, 2)
    return doc(128, 128, body)


def achievements_button():
    body = round_button(PURPLE)
    body += path("M40,30 H88 V50 Q88,76 64,80 Q40,76 40,50 Z", GOLD, INK, 4)
    body += path("M40,36 Q24,36 26,50 Q28,62 42,62", "none", INK, 4) + path("M88,36 Q104,36 102,50 Q100,62 86,62",
                                                                              "none", INK, 4)
    body += rect(58, 80, 12, 12, GOLD, sw=3) + rect(46, 92, 36, 10, shade(GOLD, 0.7), rx=3, sw=3)
    return doc(128, 128, body)


def fb_logo():
    # A white "f" on nothing; the button under it gives the colour.
    d = "M70,112 V70 H86 L89,54 H70 V44 Q70,36 79,36 H90 V21 Q84,20 75,20 Q52,20 52,43 V54 H38 V70 H52 V112 Z"
    return doc(128, 128, path(d, WHITE, INK, 4))


def video_gold_button():
    body = slab(256, 200, ORANGE, r=40)
    body += poly([(100, 60), (100, 130), (160, 95)], WHITE, INK, 5)
    body += poly([(150, 150), (230, 150), (216, 176), (164, 176)], GOLD, INK, 4)
    return doc(256, 200, body)


def free_gold():
    body = ""
    for i, (x, y) in enumerate(((70, 150), (128, 160), (186, 150), (98, 112), (158, 112), (128, 74))):
        body += ellipse(x, y, 40, 24, shade(GOLD, 0.75), sw=5) + ellipse(x, y - 6, 36, 20, GOLD)
        body += ellipse(x - 10, y - 12, 12, 6, WHITE, extra=' fill-opacity="0.5"')
    body += circle(200, 60, 34, RED, sw=5) + poly([(190, 44), (190, 76), (216, 60)], WHITE, INK, 3)
    return doc(256, 200, body)


def offer_button_long():
    body = path("M20,20 H452 L492,80 L452,140 H20 L50,80 Z", ORANGE, INK, 8)
    body += path("M40,32 H444 L470,70 H58 Z", WHITE, extra=' fill-opacity="0.3"')
    return doc(512, 160, body)


def shine():
    body = ""
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        body += poly([(128, 128), (128 + 126 * math.cos(a0), 128 + 126 * math.sin(a0)),
                      (128 + 126 * math.cos(a1), 128 + 126 * math.sin(a1))], WHITE, extra=' fill-opacity="0.45"')
    return doc(256, 256, body)


def logo():
    """The game's emblem: two crossed bombs in front of a star burst, with a
    ribbon under them (the name is the menus' own text, not the picture's)."""
    body = poly(star_points(256, 150, 150, 96, 14), GOLD, INK, 8)
    body += poly(star_points(256, 150, 120, 78, 14), "#ffe680")
    for a in (-25, 25):
        body += group(circle(256, 160, 62, "#30384a", sw=8) + rect(238, 84, 36, 24, "#8a8f98", rx=4, sw=6) +
                      ellipse(232, 138, 16, 10, WHITE, extra=' fill-opacity="0.5"'), f"rotate({a} 256 200)")
    body += path("M60,250 H452 L420,290 L452,320 H60 L92,290 Z", RED, INK, 8)
    body += rect(120, 262, 272, 14, WHITE, rx=7, extra=' fill-opacity="0.35"')
    return doc(512, 330, body)


def account_button():
    return doc(300, 160, slab(300, 160, GREEN, r=36))


def confirm_mark():
    body = line([(30, 68), (54, 94), (100, 36)], INK, 26) + line([(30, 68), (54, 94), (100, 36)], WHITE, 16)
    return doc(128, 128, body)


def logout_background():
    body = rect(8, 8, 784, 484, "#f4ecd6", rx=36, sw=12)
    body += rect(24, 24, 752, 70, "#d9c89a", rx=24)
    # A door with an arrow leaving it.
    body += rect(300, 130, 150, 220, "#a0784a", rx=10, sw=6) + circle(425, 245, 8, GOLD, sw=2)
    body += poly([(470, 215), (540, 215), (540, 190), (590, 240), (540, 290), (540, 265), (470, 265)], RED, INK, 5)
    return doc(800, 500, body)


def publisher_title():
    """The edition's emblem: a shield with a bomb on it."""
    body = path("M128,12 L232,44 Q236,150 128,244 Q20,150 24,44 Z", BLUE, INK, 8)
    body += path("M128,30 L214,56 Q216,142 128,222 Q40,142 42,56 Z", shade(BLUE, 1.3))
    body += circle(128, 140, 48, "#30384a", sw=6) + rect(112, 80, 32, 20, "#8a8f98", rx=4, sw=5)
    body += path("M128,80 Q134,58 152,60", "none", INK, 5) + poly(star_points(156, 56, 14, 6, 6), GOLD, INK, 2)
    return doc(256, 256, body)


PICTURES = {
    "bg/bg_revontulet_glow.svg": aurora_glow,
    "bg/xmas_simple.svg": xmas_simple,
    "singleplay/bg_alkuruutu.svg": campaign_start,
    "bg/bg_tutorial.svg": tutorial_board,
    "bg/tutoriaalirerer_back2.svg": tutorial_back,
    "bg/tutoriaalirerer_en.svg": lambda: tutorial_controls("en"),
    "bg/tutoriaalirerer_tw.svg": lambda: tutorial_controls("tw"),
    "bg/new_tutoriaalirerer_cn.svg": lambda: tutorial_controls("cn"),
    "ui/Friends_button.svg": friends_button,
    "ui/options_button1.svg": options_button,
    "ui/button_leaderboards.svg": leaderboards_button,
    "ui/button_achievements.svg": achievements_button,
    "ui/fb_logo.svg": fb_logo,
    "ui/btn_video_golds.svg": video_gold_button,
    "ui/freeGold.svg": free_gold,
    "ui/offerbuttonlong.svg": offer_button_long,
    "ui/shine.svg": shine,
    "ui/logo_ver1.svg": logo,
    "ombraui/accountbtn6.svg": account_button,
    "ombraui/ombra_confirm.svg": confirm_mark,
    "ombraui/Logout_background.svg": logout_background,
    "ombraui/title.svg": publisher_title,
}


def main():
    for rel, draw in PICTURES.items():
        write(rel, draw())
    for picture in POSTERS:
        write(os.path.splitext(picture)[0] + ".svg", poster(picture))
    print(f"{len(PICTURES) + len(POSTERS)} pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
