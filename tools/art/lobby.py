#!/usr/bin/env python3
"""Draws the pictures of the between-rounds lobby, the next-battle vote and
the tournament's award ceremony under res/art/ (see res/art/README.md).

    python3 tools/art/lobby.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, group, line, linear, path, poly, radial, rect, shade, star_points, text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/lobby.py -->"

GOLD = "#f5c530"
GOLD_DARK = "#b8860b"
RED = "#d83a3a"
BLUE = "#3a7bd5"
GREEN = "#2fb85a"
GREY = "#9aa0a8"


def doc(w, h, body, vw=None, vh=None):
    return svg.doc(w, h, body, vw, vh, mark=NOTE)


# --- backgrounds ---------------------------------------------------------------------------------

def stage_background():
    # A dark stage: back wall, curtain folds at the sides, a floor.
    body = linear("wall", [(0, "#2a2350", 1), (1, "#4b3b7a", 1)]) + linear("floor", [(0, "#5a3a2a", 1), (1, "#2e1e16", 1)])
    body += rect(0, 0, 640, 360, "url(#wall)")
    for i in range(9):
        x = 40 + i * 70
        body += rect(x, 0, 4, 250, "#ffffff", extra=' fill-opacity="0.05"')
    body += rect(0, 250, 640, 110, "url(#floor)")
    body += line([(0, 250), (640, 250)], INK, 4)
    for side in (0, 1):
        for k in range(4):
            x = 8 + k * 14 if side == 0 else 632 - k * 14
            w = 16 if side == 0 else -16
            body += path(f"M{x},0 Q{x + w},130 {x},250 L{x + w},250 Q{x + 2 * w},130 {x + w},0 Z",
                         shade("#a8243a", 1.0 - 0.1 * k), INK, 2)
    return doc(640, 360, body)


def scoreboard_background():
    # A board of rows on a blue frame: the rows carry the players.
    body = rect(0, 0, 640, 360, "#2f5fa8")
    body += rect(14, 14, 612, 332, "#f4efe1", rx=18, sw=5)
    # A dark band at the top: the title and the coins are written on it in white.
    body += rect(14, 14, 612, 52, "#2b3f73", rx=18, sw=5)
    body += rect(18, 48, 604, 18, "#2b3f73")
    for i in range(4):
        y = 86 + i * 58
        body += rect(30, y, 580, 48, "#e6dcc4" if i % 2 == 0 else "#efe7d3", rx=10, sw=2)
    return doc(640, 360, body)


def ceremony_background():
    # Rays from above the podium on a warm sky.
    body = rect(0, 0, 640, 360, "#ffb347")
    cx, cy = 320, 120
    for i in range(18):
        a0 = i * 20
        body += group(poly([(cx, cy), (cx + 900, cy - 40), (cx + 900, cy + 40)],
                           "#ffe08a" if i % 2 == 0 else "#ffc65c"), f"rotate({a0} {cx} {cy})")
    body += circle(cx, cy, 60, "#fff2b8", extra=' fill-opacity="0.8"')
    return doc(640, 360, body)


def spotlight():
    # Light cones from the top, white, for the code's opacity to soften.
    body = linear("cone", [(0, "#ffffff", 1), (1, "#ffffff", 0)])
    for x, lean in ((140, 60), (320, 0), (500, -60)):
        body += poly([(x - 18, 0), (x + 18, 0), (x + 110 + lean, 360), (x - 110 + lean, 360)], "url(#cone)",
                     extra=' fill-opacity="0.35"')
    return doc(640, 360, body)


def pixel_black():
    return doc(4, 4, rect(0, 0, 4, 4, "#000000"))


# --- the scoreboard's headers and marks --------------------------------------------------------------

def header(word, colour):
    body = rect(4, 6, 248, 52, colour, rx=26, sw=5)
    body += text(word, 128, 32, 28, "#ffffff", INK, 0.18, max_w=220)
    return doc(256, 64, body)


def icon_header(kind, colour):
    """A short pill for the narrow columns (name, team, look, rank): a
    picture instead of a word, so that it reads at the column's size in every
    language."""
    body = rect(4, 4, 120, 64, colour, rx=30, sw=5)
    if kind == "name":
        body += circle(64, 26, 11, "#ffffff", INK, 4) + path("M42,58 Q44,40 64,40 Q84,40 86,58 Z", "#ffffff", INK, 4)
    elif kind == "team":
        body += circle(48, 30, 11, RED, INK, 4) + circle(80, 30, 11, BLUE, INK, 4)
        body += path("M30,60 Q32,44 48,44 Q64,44 64,60 Z", RED, INK, 4)
        body += path("M64,60 Q64,44 80,44 Q96,44 98,60 Z", BLUE, INK, 4)
    elif kind == "look":
        body += path("M44,24 L56,16 Q64,24 72,16 L84,24 L92,36 L82,40 L80,60 L48,60 L46,40 L36,36 Z", "#ffffff", INK,
                     4)
    elif kind == "rank":
        body += poly([(44, 22), (64, 34), (84, 22), (84, 34), (64, 46), (44, 34)], "#ffffff", INK, 4)
        body += poly([(44, 40), (64, 52), (84, 40), (84, 52), (64, 64), (44, 52)], "#ffffff", INK, 4)
    return doc(128, 72, body)


def win_badge(won):
    if won:
        body = circle(64, 64, 54, GOLD, INK, 6)
        body += poly(star_points(64, 64, 38, 16, 5), "#ffffff", INK, 4)
    else:
        body = circle(64, 64, 54, GREY, INK, 6)
        body += line([(40, 40), (88, 88)], INK, 16) + line([(88, 40), (40, 88)], INK, 16)
        body += line([(40, 40), (88, 88)], "#ffffff", 8) + line([(88, 40), (40, 88)], "#ffffff", 8)
    return doc(128, 128, body)


def level_up():
    body = poly([(64, 8), (118, 64), (86, 64), (86, 120), (42, 120), (42, 64), (10, 64)], GREEN, INK, 6)
    body += path("M44,60 L64,30 L70,38", "none", "#ffffff", 6, ' stroke-opacity="0.6"')
    return doc(128, 128, body)


def rank_down():
    body = poly(star_points(64, 64, 60, 26, 5), "#ffd23f", INK, 5)
    body += poly([(64, 92), (88, 66), (74, 66), (74, 40), (54, 40), (54, 66), (40, 66)], RED, INK, 4)
    return doc(128, 128, body)


def disconnected():
    body = ""
    for r, w in ((52, 10), (36, 10), (20, 10)):
        body += path(f"M{64 - r},{88 - r * 0.6} Q64,{88 - r * 1.6} {64 + r},{88 - r * 0.6}", "none", INK, w + 6,
                     '')
        body += path(f"M{64 - r},{88 - r * 0.6} Q64,{88 - r * 1.6} {64 + r},{88 - r * 0.6}", "none", "#c8ccd2", w,
                     '')
    body += circle(64, 96, 9, "#c8ccd2", INK, 4)
    body += line([(22, 22), (106, 106)], INK, 18) + line([(22, 22), (106, 106)], RED, 10)
    return doc(128, 128, body)


# --- buttons and small pictures ------------------------------------------------------------------------

def round_button(colour, inner, size=128):
    c = size / 2
    body = circle(c, c + size * 0.03, c * 0.9, "#000000", extra=' fill-opacity="0.3"')
    body += circle(c, c, c * 0.88, colour, INK, size * 0.04)
    body += path(f"M{c - c * 0.55},{c - c * 0.35} Q{c},{c - c * 0.85} {c + c * 0.55},{c - c * 0.35}", "none",
                 "#ffffff", size * 0.05, ' stroke-opacity="0.45"')
    return body + inner


def button_x():
    inner = line([(42, 42), (86, 86)], INK, 22) + line([(86, 42), (42, 86)], INK, 22)
    inner += line([(42, 42), (86, 86)], "#ffffff", 12) + line([(86, 42), (42, 86)], "#ffffff", 12)
    return doc(128, 128, round_button("#5a6270", inner))


def share_button():
    inner = circle(44, 64, 12, "#ffffff", INK, 4) + circle(84, 40, 12, "#ffffff", INK, 4)
    inner += circle(84, 88, 12, "#ffffff", INK, 4)
    inner = line([(44, 64), (84, 40)], "#ffffff", 6) + line([(44, 64), (84, 88)], "#ffffff", 6) + inner
    return doc(128, 128, round_button(GREEN, inner))


def trophy():
    body = path("M36,18 H92 V52 Q92 84 64 88 Q36 84 36 52 Z", GOLD, INK, 5)
    for side in (-1, 1):
        x0 = 36 if side < 0 else 92
        d = f"M{x0},28 Q{x0 + side * 24},28 {x0 + side * 22},48 Q{x0 + side * 20},64 {x0 - side * 2},66"
        body += path(d, "none", INK, 9) + path(d, "none", GOLD, 4)
    body += rect(56, 86, 16, 14, GOLD_DARK, sw=4) + rect(38, 98, 52, 16, GOLD_DARK, rx=4, sw=5)
    body += path("M48,28 Q46 52 56 68", "none", "#ffffff", 6, ' stroke-opacity="0.5"')
    return doc(128, 128, body)


def speech_panel():
    # A rounded bubble whose tail points down to the right (to the button).
    body = rect(12, 18, 488, 420, "#000000", rx=40, extra=' fill-opacity="0.25"')
    body += path("M40,8 H480 Q504,8 504,32 V404 Q504,428 480,428 H420 L470,500 L350,428 H40 Q16,428 16,404 V32 "
                 "Q16,8 40,8 Z", "#ffffff", INK, 8)
    return doc(512, 512, body)


def vote_tile():
    body = rect(0, 0, 128, 128, "#2f5fa8") + rect(4, 4, 120, 120, "#3a73c4", rx=8)
    body += line([(12, 20), (40, 20)], "#ffffff", 4, ' stroke-opacity="0.3"')
    body += rect(0, 124, 128, 4, "#1f3f75")
    return doc(128, 128, body)


def bomb(cx, cy, r, colour="#30384a"):
    out = circle(cx, cy, r, colour, INK, r * 0.12)
    out += circle(cx - r * 0.35, cy - r * 0.35, r * 0.22, "#ffffff", extra=' fill-opacity="0.5"')
    out += rect(cx - r * 0.2, cy - r * 1.15, r * 0.4, r * 0.3, "#8a8f99", sw=r * 0.08)
    out += path(f"M{cx},{cy - r * 1.15} Q{cx + r * 0.3},{cy - r * 1.6} {cx + r * 0.6},{cy - r * 1.4}", "none", INK,
                r * 0.1)
    out += poly(star_points(cx + r * 0.65, cy - r * 1.45, r * 0.3, r * 0.12, 6), "#ffd23f", INK, r * 0.05)
    return out


def classic_battle():
    body = poly(star_points(128, 104, 90, 50, 10), "#ffb347", INK, 6)
    body += bomb(128, 116, 48)
    return doc(256, 192, body)


def head(cx, cy, r, colour):
    out = circle(cx, cy, r, colour, INK, r * 0.1)
    out += circle(cx - r * 0.35, cy - r * 0.1, r * 0.14, INK) + circle(cx + r * 0.35, cy - r * 0.1, r * 0.14, INK)
    out += path(f"M{cx - r * 0.35},{cy + r * 0.35} Q{cx},{cy + r * 0.6} {cx + r * 0.35},{cy + r * 0.35}", "none",
                INK, r * 0.1)
    return out


def team_battle():
    body = head(86, 96, 52, RED) + head(170, 96, 52, BLUE)
    body += poly([(128, 30), (140, 96), (128, 162), (116, 96)], "#ffffff", INK, 5)
    return doc(256, 192, body)


def head_sad():
    body = circle(128, 128, 100, "#ffd9a8", INK, 8)
    body += circle(92, 110, 12, INK) + circle(164, 110, 12, INK)
    body += path("M84,186 Q128,150 172,186", "none", INK, 10, '')
    body += path("M164,128 Q170,150 162,162", "none", "#6fc3ff", 10, '')
    return doc(256, 256, body)


# --- the award ceremony ------------------------------------------------------------------------------

def podium():
    # Four steps, their tops where the figures stand: 2nd, 1st, 3rd, 4th.
    w, h = 1024, 270
    steps = [(51, 276, 0.61, "2", "#c0c6cf"), (276, 543, 0.87, "1", GOLD), (543, 778, 0.53, "3", "#d08a4a"),
             (778, 1010, 0.39, "4", "#8fb3d9")]
    body = ""
    base = h - 6
    for x0, x1, frac, label, colour in steps:
        top = base - frac * (h - 12)
        body += rect(x0, top, x1 - x0, base - top, colour, sw=6)
        body += rect(x0, top, x1 - x0, 14, shade(colour, 1.15), sw=4)
        body += text(label, (x0 + x1) / 2, top + (base - top) * 0.55, min(90, (base - top) * 0.45), "#ffffff", INK,
                     0.2)
    return doc(w, h, body)


def carpet():
    body = poly([(300, 0), (724, 0), (1010, 138), (14, 138)], "#c8283c", INK, 5)
    body += poly([(320, 10), (704, 10), (970, 130), (54, 130)], "none", GOLD, 4)
    return doc(1024, 140, body)


def soft_shadow():
    body = radial("shade", [(0, "#000000", 1), (1, "#000000", 0)])
    body += ellipse(256, 64, 250, 60, "url(#shade)", extra=' fill-opacity="0.6"')
    return doc(512, 128, body)


def grass():
    body = rect(0, 60, 1024, 196, "#3c9a3c")
    blades = []
    for i in range(64):
        x = i * 16
        tip = 20 + (i * 37) % 40
        blades.append(poly([(x, 66), (x + 8, tip), (x + 16, 66)], "#4fbf4a" if i % 2 == 0 else "#46ad43"))
    body += "".join(blades)
    body += rect(0, 150, 1024, 106, "#2f7d30")
    return doc(1024, 256, body)


def share_tournament():
    body = rect(0, 0, 512, 512, "#ffb347")
    cx, cy = 256, 150
    for i in range(16):
        body += group(poly([(cx, cy), (cx + 700, cy - 45), (cx + 700, cy + 45)],
                           "#ffe08a" if i % 2 == 0 else "#ffc65c"), f"rotate({i * 22.5} {cx} {cy})")
    body += rect(0, 360, 512, 152, "#3c9a3c") + rect(0, 440, 512, 72, "#2f7d30")
    body += poly([(150, 446), (362, 446), (430, 506), (82, 506)], "#c8283c", INK, 4)
    # The four places, tilted like the figures that stand on them; their tops
    # are where the code puts the figures' feet.
    steps = [(40, 160, 62, GREY), (160, 270, 110, GOLD), (270, 390, 62, "#d08a4a"), (390, 500, 42, "#8fb3d9")]
    podium_body = "".join(rect(x0, 450 - hh, x1 - x0, hh, c, sw=5) for x0, x1, hh, c in steps)
    body += group(podium_body, "rotate(-3.6 256 400)")
    body += rect(20, 20, 472, 60, "#ffffff", rx=30, sw=5, extra=' fill-opacity="0.85"')
    body += poly(star_points(60, 50, 22, 10, 5), GOLD, INK, 3) + poly(star_points(452, 50, 22, 10, 5), GOLD, INK, 3)
    return doc(512, 512, body)


PICTURES = {
    "bg/bg_gameover": stage_background,
    "bg/bg_gameover1": scoreboard_background,
    "bg/sateet2": ceremony_background,
    "bg/spotlight0": spotlight,
    "misc/pixel_black": pixel_black,
    "ombraui/gameEnd": lambda: header("result", "#8a4fd0"),
    "ombraui/username1": lambda: icon_header("name", BLUE),
    "ombraui/team": lambda: icon_header("team", BLUE),
    "ombraui/Dressup": lambda: icon_header("look", "#e8553a"),
    "ombraui/MEDALS": lambda: header("wins", GOLD_DARK),
    "ombraui/grade1": lambda: icon_header("rank", GREEN),
    "ombraui/integral": lambda: header("points", "#2aa6a6"),
    "ombraui/totalscore": lambda: header("total", "#d0457a"),
    "ombraui/gameWin1": lambda: win_badge(True),
    "ombraui/gameLose1": lambda: win_badge(False),
    "ombraui/levelUp": level_up,
    "tiles/ui/lattiasininen": vote_tile,
    "ui/button_x": button_x,
    "ui/classicbattle": classic_battle,
    "ui/teambattle": team_battle,
    "ui/disconnected": disconnected,
    "ui/headsad": head_sad,
    "ui/koroke_uus_1024": podium,
    "ui/matto1_": carpet,
    "ui/rank_down": rank_down,
    "ui/ruoho": grass,
    "ui/share_tournament": share_tournament,
    "ui/sharebutton": share_button,
    "ui/speechbubble_shadow1": speech_panel,
    "ui/trophy": trophy,
    "ui/varjo_512": soft_shadow,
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
