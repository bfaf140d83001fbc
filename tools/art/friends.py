#!/usr/bin/env python3
"""Draws the pictures of the friend screens (the friends dialog, the friend
ranking list, the found player's view and the share card), of the redeem
and event-chip dialogs and of the edition's settings and first-run guide
under res/art/ (see res/art/README.md).

    python3 tools/art/friends.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run. Pictures carry no words: the screens' labels hold the texts.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from account import slab  # noqa: E402
from svg import INK, circle, ellipse, line, linear, path, poly, rect, shade  # noqa: E402

NOTE = "<!-- drawn by tools/art/friends.py -->"

BLUE = "#3a7bd5"
SKY = "#9fd3f5"
GREEN = "#2fb85a"
RED = "#d83a3a"
GOLD = "#f5b82e"
SILVER = "#c9d2dc"
BRONZE = "#c9793a"
CREAM = "#fff4dc"
PAPER = "#f4efe2"
NAVY = "#1d2f5c"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


write = svg.write_art


def person(cx, cy, s, colour):
    """A head and shoulders."""
    body = path(f"M{cx - s * 0.42},{cy + s * 0.46} Q{cx - s * 0.42},{cy + s * 0.06} {cx},{cy + s * 0.06} "
                f"Q{cx + s * 0.42},{cy + s * 0.06} {cx + s * 0.42},{cy + s * 0.46} Z", colour, INK, s * 0.05)
    body += circle(cx, cy - s * 0.18, s * 0.22, colour, sw=s * 0.05)
    return body


def trophy(cx, cy, s, colour):
    body = path(f"M{cx - s * 0.3},{cy - s * 0.4} L{cx + s * 0.3},{cy - s * 0.4} Q{cx + s * 0.3},{cy + s * 0.05} "
                f"{cx},{cy + s * 0.1} Q{cx - s * 0.3},{cy + s * 0.05} {cx - s * 0.3},{cy - s * 0.4} Z",
                colour, INK, s * 0.05)
    body += rect(cx - s * 0.06, cy + s * 0.08, s * 0.12, s * 0.2, colour, sw=s * 0.04)
    body += rect(cx - s * 0.24, cy + s * 0.26, s * 0.48, s * 0.12, shade(colour, 0.8), rx=s * 0.03, sw=s * 0.04)
    return body


def star(cx, cy, r, colour):
    return poly(svg.star_points(cx, cy, r, r * 0.45, 5), colour, INK, r * 0.1)


# --- the friends dialog ------------------------------------------------------------------------------

def friends_dialog():
    write("ui/inviteBt.svg", doc(480, 128, slab(480, 128, "#f7f3ea", r=28)))
    scan = ""
    for x, y in ((14, 14), (66, 14), (14, 66), (66, 66)):
        scan += rect(x, y, 16, 16, "#ffffff", sw=0)
    scan = rect(8, 8, 80, 80, "#ffffff", rx=10, sw=5, extra=' fill-opacity="0"')
    for (x0, y0, dx, dy) in ((8, 8, 1, 1), (88, 8, -1, 1), (8, 88, 1, -1), (88, 88, -1, -1)):
        scan += line([(x0, y0 + 22 * dy), (x0, y0), (x0 + 22 * dx, y0)], NAVY, 8)
    scan += line([(14, 48), (82, 48)], RED, 6)
    write("ui/scan.svg", doc(96, 96, scan))
    write("ombraui/frin.svg", doc(96, 96, person(40, 50, 70, SKY) + person(64, 54, 54, GOLD)))
    field = rect(3, 3, 474, 90, "#ffffff", rx=20, sw=4) + rect(10, 10, 460, 16, "#e8edf4", rx=8)
    write("ombraui/inviteEditBox.svg", doc(480, 96, field))
    glass = circle(40, 40, 24, "#ffffff", sw=7) + line([(58, 58), (82, 82)], INK, 12)
    glass += line([(58, 58), (80, 80)], GOLD, 6)
    write("ombraui/select.svg", doc(96, 96, rect(4, 4, 88, 88, BLUE, rx=18, sw=4) + glass))
    frame = rect(4, 4, 312, 312, "#ffffff", rx=22, sw=6)
    for (x0, y0, dx, dy) in ((20, 20, 1, 1), (300, 20, -1, 1), (20, 300, 1, -1), (300, 300, -1, -1)):
        frame += line([(x0, y0 + 50 * dy), (x0, y0), (x0 + 50 * dx, y0)], BLUE, 10)
    write("ui/QRcodebg.svg", doc(320, 320, frame))


# --- the friend ranking list -------------------------------------------------------------------------

def friend_list():
    sky = linear("flsky", [(0, "#274a8f", 1), (1, "#5b93d8", 1)])
    write("ombraui/friendsListbg4.svg", doc(640, 360, sky + rect(0, 0, 640, 360, "url(#flsky)")))
    board = rect(20, 20, 600, 320, PAPER, rx=24, sw=6) + rect(32, 32, 576, 24, "#ffffff", rx=10,
                                                              extra=' fill-opacity="0.5"')
    write("ombraui/friendsListbg3.svg", doc(640, 360, board))
    # ombraui/friends.svg (the main menu's friends ribbon) and the ranking
    # medals ombraui/rank1-3.svg are drawn with the edition main menu.
    write("ombraui/friendsListbg5.svg", doc(1024, 64, rect(3, 3, 1018, 58, shade(BLUE, 0.85), rx=20, sw=4)))
    write("ombraui/ranking.svg", doc(96, 96, trophy(48, 50, 90, GOLD)))
    write("ombraui/username.svg", doc(96, 96, person(48, 52, 84, SKY)))
    write("ombraui/grade.svg", doc(96, 96, star(48, 50, 40, GOLD)))
    close = circle(48, 48, 42, RED, sw=5) + line([(30, 30), (66, 66)], "#ffffff", 11)
    close += line([(66, 30), (30, 66)], "#ffffff", 11)
    write("ombraui/close.svg", doc(96, 96, close))
    row = rect(3, 3, 1018, 122, "#ffffff", rx=22, sw=4) + rect(12, 10, 1000, 18, "#e6eef8", rx=9)
    write("ombraui/linebg2.svg", doc(1024, 128, row))


# --- the found player's view and the share card --------------------------------------------------------

def costume_cards():
    stage = linear("cbstage", [(0, "#dff1ff", 1), (1, "#9fd3f5", 1)])
    body = stage + rect(4, 4, 312, 592, "url(#cbstage)", rx=26, sw=6)
    body += ellipse(160, 520, 110, 26, "#000000", extra=' fill-opacity="0.18"')
    write("ombraui/customizebg.svg", doc(320, 600, body))
    card = linear("sgcard", [(0, "#3b5fb8", 1), (1, "#6fa8e8", 1)])
    body = card + rect(4, 4, 1272, 712, "url(#sgcard)", rx=36, sw=6)
    body += rect(60, 80, 560, 560, "#ffffff", rx=30, extra=' fill-opacity="0.18"')
    body += rect(700, 300, 520, 140, "#ffffff", rx=24, extra=' fill-opacity="0.25"')
    write("ombraui/customize_gamebg.svg", doc(1280, 720, body))
    share = slab(320, 128, GREEN, r=34)
    write("ombraui/customize_btn.svg", doc(320, 128, share))
    pic = linear("sgpic", [(0, "#f7c75b", 1), (1, "#e0782f", 1)])
    body = pic + rect(0, 0, 1280, 720, "url(#sgpic)")
    for i in range(12):
        a = math.radians(i * 30)
        body += line([(320, 380), (320 + 900 * math.cos(a), 380 + 900 * math.sin(a))], "#ffffff", 40,
                     extra=' stroke-opacity="0.12"')
    body += rect(700, 300, 520, 140, "#ffffff", rx=24, extra=' fill-opacity="0.35"')
    write("ombraui/customize_bg.svg", doc(1280, 720, body))


# --- redeem codes and event chips ----------------------------------------------------------------------

def redeem_and_chips():
    write("ui/bg_edit.svg", doc(480, 96, rect(3, 3, 474, 90, "#ffffff", rx=16, sw=4)
                                + rect(10, 10, 460, 14, "#e8edf4", rx=7)))
    write("ombraui/chipBtn.svg", doc(384, 128, slab(384, 128, GOLD, r=36)))


# --- settings and the first-run guide ------------------------------------------------------------------

def settings_and_guide():
    tiles = ""
    for i in range(3):
        for j in range(3):
            colour = "#c98a4b" if (i + j) % 2 else "#8fbf5a"
            tiles += rect(10 + i * 26, 10 + j * 26, 24, 24, colour, rx=3, sw=2)
    write("ui/tileset-icon.svg", doc(96, 96, tiles))
    skip = slab(192, 96, "#5a6478", r=30)
    for x in (70, 104):
        skip += poly([(x, 30), (x + 30, 48), (x, 66)], "#ffffff", INK, 3)
    write("ombraui/skipGuide.svg", doc(192, 96, skip))
    # The bubble sits inside a clear margin of its canvas, so that the box the
    # guide gives it holds the bubble with room around it.
    box = rect(110, 100, 420, 230, CREAM, rx=36, sw=6) + poly([(170, 328), (220, 328), (150, 380)], CREAM, INK, 6)
    box += rect(168, 320, 54, 14, CREAM)
    write("ombraui/guide_box.svg", doc(640, 460, box))
    boy = ellipse(128, 236, 78, 30, "#000000", extra=' fill-opacity="0.15"')
    boy += path("M60,236 Q60,150 128,150 Q196,150 196,236 Z", BLUE, INK, 6)
    boy += circle(128, 104, 62, "#f3c9a0", sw=6)
    boy += path("M68,96 Q70,36 128,38 Q186,36 188,96 Q160,70 128,72 Q96,70 68,96 Z", "#5a3a22", INK, 5)
    boy += circle(106, 108, 8, INK) + circle(150, 108, 8, INK)
    boy += path("M108,134 Q128,150 148,134", "none", INK, 5)
    write("ombraui/guide_boy.svg", doc(256, 256, boy))
    finger = path("M60,200 L60,90 Q60,70 80,70 Q100,70 100,90 L100,130 Q120,120 136,132 Q156,124 168,140 "
                  "Q186,136 190,156 L190,200 Q190,236 150,236 L100,236 Q60,236 60,200 Z", "#ffe0c4", INK, 7)
    finger += rect(66, 20, 28, 36, "#ffffff", rx=14, extra=' fill-opacity="0.7"')
    write("ombraui/guide_finger.svg", doc(256, 256, finger))
    # One picture per step: the highlighted part of the menu in a soft
    # spotlight (the step's text and the finger say what to do).
    spots = {2: (640, 300), 3: (300, 500), 4: (980, 500), 5: (200, 200), 6: (520, 200), 7: (840, 200),
             8: (760, 420), 9: (880, 420)}
    for step, (x, y) in spots.items():
        body = rect(0, 0, 1280, 720, "#000000", extra=' fill-opacity="0.55"')
        body += circle(x, y, 150, "#ffffff", extra=' fill-opacity="0.22"')
        body += circle(x, y, 150, "none", stroke=GOLD, sw=10)
        write(f"ombraui/guide{step}.svg", doc(1280, 720, body))


def main():
    friends_dialog()
    friend_list()
    costume_cards()
    redeem_and_chips()
    settings_and_guide()
    print("friend screens' pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
