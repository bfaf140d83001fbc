#!/usr/bin/env python3
"""Draws the pictures of the edition main menu's entries and its reward
screens (the daily sign-in calendar, the free-suit, returning-player and
luxury gift views, the level boosts' offers and the today reward) under
res/art/ (see res/art/README.md).

    python3 tools/art/publishermenu.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from account import slab  # noqa: E402
from svg import INK, circle, line, linear, path, poly, radial, rect, shade, star_points, text  # noqa: E402

NOTE = "<!-- drawn by tools/art/publishermenu.py -->"

GREEN = "#2fb85a"
BLUE = "#3a7bd5"
RED = "#d83a3a"
GOLD = "#f5b82e"
ORANGE = "#e0782f"
PURPLE = "#8a52c9"
PINK = "#f3a6b8"
CREAM = "#fff4dc"
GREY = "#8d96a3"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


def write(rel, w, h, body):
    svg.write_art(rel, doc(w, h, body))


def disc(s, colour):
    """A round icon button of side s."""
    c = s / 2
    return (circle(c, c, c - 4, shade(colour, 0.7), sw=4) + circle(c, c, c - 12, colour)
            + circle(c - s * 0.12, c - s * 0.14, s * 0.12, "#ffffff", extra=' fill-opacity="0.35"'))


# --- small drawings ------------------------------------------------------------------------------

def coin(cx, cy, r):
    return (circle(cx, cy, r, GOLD, sw=max(2, r * 0.12)) + circle(cx, cy, r * 0.68, shade(GOLD, 0.85))
            + rect(cx - r * 0.12, cy - r * 0.42, r * 0.24, r * 0.84, "#fff1b8", rx=r * 0.1))


def goldbar(cx, cy, w):
    h = w * 0.42
    return poly([(cx - w / 2, cy + h / 2), (cx - w * 0.32, cy - h / 2), (cx + w * 0.32, cy - h / 2),
                 (cx + w / 2, cy + h / 2)], "#f2c230", INK, max(2, w * 0.06)) + \
        rect(cx - w * 0.22, cy - h * 0.3, w * 0.44, h * 0.16, "#fff1b8", rx=2)


def head(cx, cy, r, colour):
    return circle(cx, cy - r * 0.35, r * 0.55, "#ffd9b8", sw=max(2, r * 0.1)) + \
        path(f"M{cx - r},{cy + r} Q{cx},{cy - r * 0.2} {cx + r},{cy + r} Z", colour, INK, max(2, r * 0.1))


def tv(cx, cy, s):
    return (rect(cx - s * 0.5, cy - s * 0.36, s, s * 0.72, "#394a6b", rx=s * 0.1, sw=s * 0.06)
            + rect(cx - s * 0.4, cy - s * 0.27, s * 0.8, s * 0.54, "#7fd3ff", rx=s * 0.06)
            + poly([(cx - s * 0.1, cy - s * 0.15), (cx + s * 0.16, cy), (cx - s * 0.1, cy + s * 0.15)], "#ffffff")
            + line([(cx - s * 0.2, cy - s * 0.36), (cx - s * 0.32, cy - s * 0.55)], INK, s * 0.05)
            + line([(cx + s * 0.2, cy - s * 0.36), (cx + s * 0.32, cy - s * 0.55)], INK, s * 0.05))


def shirt(cx, cy, s, colour):
    pts = [(cx - s * 0.2, cy - s * 0.45), (cx - s * 0.5, cy - s * 0.25), (cx - s * 0.38, cy - s * 0.02),
           (cx - s * 0.28, cy - s * 0.08), (cx - s * 0.28, cy + s * 0.45), (cx + s * 0.28, cy + s * 0.45),
           (cx + s * 0.28, cy - s * 0.08), (cx + s * 0.38, cy - s * 0.02), (cx + s * 0.5, cy - s * 0.25),
           (cx + s * 0.2, cy - s * 0.45), (cx, cy - s * 0.32)]
    return poly(pts, colour, INK, s * 0.04)


def gift(cx, cy, s, colour, ribbon=GOLD):
    return (rect(cx - s * 0.45, cy - s * 0.1, s * 0.9, s * 0.55, colour, sw=s * 0.04)
            + rect(cx - s * 0.5, cy - s * 0.28, s, s * 0.2, shade(colour, 1.15), sw=s * 0.04)
            + rect(cx - s * 0.07, cy - s * 0.28, s * 0.14, s * 0.73, ribbon, sw=s * 0.03)
            + path(f"M{cx},{cy - s * 0.28} C{cx - s * 0.4},{cy - s * 0.6} {cx - s * 0.3},{cy - s * 0.1} {cx},{cy - s * 0.28} Z",
                   ribbon, INK, s * 0.03)
            + path(f"M{cx},{cy - s * 0.28} C{cx + s * 0.4},{cy - s * 0.6} {cx + s * 0.3},{cy - s * 0.1} {cx},{cy - s * 0.28} Z",
                   ribbon, INK, s * 0.03))


def gem(cx, cy, s, colour):
    return poly([(cx, cy - s * 0.45), (cx + s * 0.4, cy - s * 0.1), (cx, cy + s * 0.45), (cx - s * 0.4, cy - s * 0.1)],
                colour, INK, s * 0.05) + \
        poly([(cx, cy - s * 0.45), (cx + s * 0.15, cy - s * 0.1), (cx, cy + s * 0.45), (cx - s * 0.15, cy - s * 0.1)],
             "#ffffff", extra=' fill-opacity="0.3"')


def heart(cx, cy, s, colour=RED):
    return path(f"M{cx},{cy + s * 0.4} C{cx - s * 0.7},{cy - s * 0.1} {cx - s * 0.3},{cy - s * 0.55} {cx},{cy - s * 0.2} "
                f"C{cx + s * 0.3},{cy - s * 0.55} {cx + s * 0.7},{cy - s * 0.1} {cx},{cy + s * 0.4} Z", colour, INK, s * 0.05)


def bomb(cx, cy, r):
    return (circle(cx, cy, r, "#2a2a2a", sw=r * 0.08) + rect(cx - r * 0.2, cy - r * 1.2, r * 0.4, r * 0.3, GREY, sw=2)
            + line([(cx, cy - r * 1.2), (cx + r * 0.3, cy - r * 1.5)], ORANGE, r * 0.12)
            + circle(cx - r * 0.35, cy - r * 0.35, r * 0.2, "#ffffff", extra=' fill-opacity="0.4"'))


def tick(cx, cy, s, colour=GREEN):
    return line([(cx - s * 0.35, cy), (cx - s * 0.08, cy + s * 0.28), (cx + s * 0.38, cy - s * 0.3)], INK, s * 0.2) + \
        line([(cx - s * 0.35, cy), (cx - s * 0.08, cy + s * 0.28), (cx + s * 0.38, cy - s * 0.3)], colour, s * 0.12)


def rays(s, colour, n, opacity):
    c = s / 2
    body = ""
    for k in range(n):
        a0 = math.radians(k * 360 / n)
        a1 = math.radians(k * 360 / n + 180 / n)
        body += poly([(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)), (c + c * math.cos(a1), c + c * math.sin(a1))],
                     colour, extra=f' fill-opacity="{opacity}"')
    return body


# --- the main menu --------------------------------------------------------------------------------

def main_menu():
    stage = radial("stage", [(0, "#fff6c8", 0.9), (0.7, "#ffd36b", 0.5), (1, "#ffd36b", 0)])
    write("ombraui/bg_main1.svg", 600, 600, stage + circle(300, 300, 300, "url(#stage)")
          + svg.ellipse(300, 470, 210, 60, "#6b4a2f", sw=6) + svg.ellipse(300, 456, 196, 48, "#a0744b"))
    write("ombraui/bg_effect.svg", 512, 512, rays(512, "#fff3a0", 16, 0.35))

    team = slab(320, 320, BLUE, r=50)
    team += head(110, 150, 44, RED) + head(160, 170, 44, RED) + head(180, 150, 44, GREEN) + head(230, 170, 44, GREEN)
    write("ombraui/2v2.svg", 320, 320, team)

    write("ombraui/friend.svg", 128, 128, disc(128, GREEN) + head(52, 62, 22, BLUE) + head(78, 68, 22, ORANGE))
    write("ombraui/announcement.svg", 128, 128, disc(128, ORANGE)
          + poly([(36, 52), (60, 52), (92, 32), (92, 92), (60, 74), (36, 74)], CREAM, INK, 4)
          + line([(44, 74), (52, 96)], INK, 8))
    cal = disc(128, RED) + rect(32, 36, 64, 58, "#ffffff", rx=6, sw=4) + rect(32, 36, 64, 16, shade(RED, 0.8), rx=6)
    for i in range(3):
        for j in range(2):
            cal += rect(40 + i * 18, 58 + j * 16, 12, 10, GREY, rx=2)
    write("ombraui/calendar.svg", 128, 128, cal)
    gear = disc(128, PURPLE) + svg.poly(star_points(64, 64, 36, 26, 8), "#e9e1f5", INK, 4) + circle(64, 64, 12, PURPLE, sw=4)
    write("ombraui/settextbutton.svg", 128, 128, gear)

    panel = rect(4, 4, 112, 392, "#000000", rx=24, sw=4, stroke="#ffd36b", extra=' fill-opacity="0.45"')
    write("ombraui/friendsListbg2.svg", 120, 400, panel)
    write("ombraui/friends.svg", 200, 60, poly([(0, 10), (200, 10), (185, 30), (200, 50), (0, 50), (15, 30)], GOLD, INK, 3)
          + head(80, 30, 14, BLUE) + head(120, 30, 14, GREEN))
    for n, colour in ((1, GOLD), (2, "#c8ccd4"), (3, "#cd7f45")):
        body = poly([(24, 0), (40, 0), (46, 30), (34, 30)], BLUE) + poly([(56, 0), (40, 0), (34, 30), (46, 30)], RED)
        body += circle(40, 52, 26, colour, sw=4) + text(str(n), 40, 52, 24, "#ffffff", INK, 0.2)
        write(f"ombraui/rank{n}.svg", 80, 80, body)

    write("ombraui/btn_freesuit.svg", 160, 160, disc(160, PINK) + shirt(80, 84, 90, BLUE)
          + svg.poly(star_points(122, 36, 18, 8, 5), GOLD, INK, 2))
    write("ombraui/mainvideo.svg", 160, 160, disc(160, "#c2571a") + tv(78, 78, 92) + coin(118, 112, 20))
    chip = disc(160, "#4fc3c9")
    chip += path("M50,50 L75,50 Q80,36 90,50 L110,50 L110,75 Q124,80 110,90 L110,110 L50,110 Z", "#fff4dc", INK, 4)
    write("ombraui/chip.svg", 160, 160, chip)


# --- the sign-in calendar --------------------------------------------------------------------------

def calendar():
    bg = linear("calbg", [(0, "#ffe6ee", 1), (1, "#ffc7d6", 1)])
    body = bg + rect(6, 6, 756, 672, "url(#calbg)", rx=40, sw=8, stroke="#b04a66")
    body += rect(6, 6, 756, 96, "#e45b7e", rx=40) + rect(6, 60, 756, 42, "#e45b7e")
    for x in (150, 310, 460, 620):
        body += circle(x, 30, 12, "#ffffff", sw=4) + rect(x - 5, 0, 10, 34, GREY, rx=4)
    write("signedui/signedbg.svg", 768, 684, body)
    write("signedui/pinkblock.svg", 120, 110, rect(4, 4, 112, 102, "#fff6f8", rx=14, sw=4, stroke="#e7a3b5"))
    write("signedui/grayblock.svg", 120, 110, rect(4, 4, 112, 102, "#e4dde0", rx=14, extra=' fill-opacity="0.7"'))
    write("signedui/greenblock.svg", 120, 110, rect(4, 4, 112, 102, "#8ef0a2", rx=14, sw=8, stroke="#22a447",
                                                    extra=' fill-opacity="0.35"'))
    write("signedui/tick.svg", 100, 100, tick(50, 50, 80))
    write("signedui/sign_video_get.svg", 100, 100, tv(50, 55, 60))
    icons = {
        "icon_coin": coin(50, 46, 26),
        "icon_red": gem(50, 46, 60, RED),
        "icon_greed": gem(50, 46, 60, GREEN),
        "icon_blue": gem(50, 46, 60, BLUE),
        "icon_goldbar": goldbar(50, 52, 66) + goldbar(50, 34, 52),
        "icon_bomb": bomb(50, 54, 24),
        "icon_heat": heart(50, 50, 64),
        "icon_pack1": gift(50, 52, 70, PURPLE),
        "icon_pack2": gift(50, 52, 70, BLUE, PINK),
    }
    for name, drawing in icons.items():
        write(f"signedui/{name}.svg", 100, 100, drawing)
    for n in (1, 2, 3, 100, 150, 200, 300, 500):
        plate = rect(2, 2, 116, 40, "#ffffff", rx=18, sw=3, stroke="#b04a66", extra=' fill-opacity="0.9"')
        plate += text(f"X{n}", 60, 22, 24, "#b04a66", "#ffffff", 0.16, 100)
        write(f"signedui/count_x{n}.svg", 120, 44, plate)
    write("ombraui/sign_get.svg", 200, 80, tick(100, 40, 70, "#ffffff"))


# --- gift views, boosts, today reward ----------------------------------------------------------------

def gifts():
    bg = linear("suitbg", [(0, "#5b8de8", 1), (1, "#3c5fb0", 1)])
    body = bg + rect(6, 6, 1012, 564, "url(#suitbg)", rx=48, sw=10, stroke="#ffd36b")
    body += rays(576, "#ffffff", 14, 0.08)
    body += shirt(330, 300, 300, RED) + svg.poly(star_points(560, 200, 60, 24, 5), GOLD, INK, 5)
    body += svg.poly(star_points(200, 140, 30, 12, 5), "#ffffff", INK, 3)
    body += text("FREE", 760, 250, 90, GOLD, INK, 0.2, 380)
    write("bg/freesuit.svg", 1024, 576, body)
    bg = linear("luxbg", [(0, "#9b5fd6", 1), (1, "#5c2f91", 1)])
    body = bg + rect(6, 6, 1012, 564, "url(#luxbg)", rx=48, sw=10, stroke="#ffd36b")
    body += gift(330, 320, 300, RED) + coin(620, 220, 50) + goldbar(760, 260, 120) + gem(640, 360, 90, GREEN)
    body += gem(760, 380, 90, RED)
    write("bg/bg_luxury.svg", 1024, 576, body)
    button = slab(300, 120, GREEN, r=40) + poly([(130, 36), (180, 60), (130, 84)], "#ffffff", INK, 4)
    write("ui/btn_free_video.svg", 300, 120, button)
    write("ui/goldbar2.svg", 128, 128, goldbar(64, 84, 90) + goldbar(64, 54, 70))
    # ui/coins3.svg is the campaign hub's coin stack.
    banner = poly([(0, 30), (60, 20), (60, 100), (0, 90), (20, 60)], shade(ORANGE, 0.7), INK, 4)
    banner += poly([(400, 30), (340, 20), (340, 100), (400, 90), (380, 60)], shade(ORANGE, 0.7), INK, 4)
    banner += rect(40, 10, 320, 80, ORANGE, rx=16, sw=5) + gift(200, 58, 64, RED)
    write("ui/necessary_title.svg", 400, 120, banner)


def main():
    main_menu()
    calendar()
    gifts()
    print("edition menu pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
