#!/usr/bin/env python3
"""Draws the pictures of the account screens (the login page and its panels,
the progress bar, the in-game account dialog, the player-info screen) and of
the edition's main menu under res/art/ (see res/art/README.md).

    python3 tools/art/account.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, line, linear, path, poly, rect, shade, text  # noqa: E402

NOTE = "<!-- drawn by tools/art/account.py -->"

GREEN = "#2fb85a"
BLUE = "#3a7bd5"
QQ_BLUE = "#1fa3e8"
FB_BLUE = "#3b5ba8"
RED = "#d83a3a"
GOLD = "#f5b82e"
GREY = "#8d96a3"
NIGHT = "#1d2340"
CREAM = "#fff4dc"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


write = svg.write_art


def slab(w, h, colour, r=None):
    """A rounded button face: a darker rim, the face, a light top band."""
    r = h * 0.28 if r is None else r
    sw = max(3, h * 0.05)
    body = rect(sw, sw, w - 2 * sw, h - 2 * sw, shade(colour, 0.72), rx=r, sw=sw)
    body += rect(sw * 2, sw * 2, w - 4 * sw, (h - 4 * sw) * 0.62, colour, rx=r * 0.8)
    body += rect(sw * 3, sw * 2.6, w - 6 * sw, (h - 4 * sw) * 0.18, "#ffffff", rx=r * 0.4,
                 extra=' fill-opacity="0.35"')
    return body


# --- icons -----------------------------------------------------------------------------------------

def penguin(cx, cy, s):
    """The QQ mark: a round penguin."""
    body = ellipse(cx, cy + s * 0.1, s * 0.34, s * 0.42, "#1a1a1a", sw=s * 0.04)
    body += ellipse(cx, cy + s * 0.2, s * 0.22, s * 0.28, "#ffffff")
    body += circle(cx - s * 0.1, cy - s * 0.12, s * 0.06, "#ffffff") + circle(cx + s * 0.1, cy - s * 0.12,
                                                                              s * 0.06, "#ffffff")
    body += circle(cx - s * 0.1, cy - s * 0.12, s * 0.03, INK) + circle(cx + s * 0.1, cy - s * 0.12, s * 0.03, INK)
    body += poly([(cx - s * 0.08, cy - s * 0.02), (cx + s * 0.08, cy - s * 0.02), (cx, cy + s * 0.06)], GOLD)
    body += rect(cx - s * 0.3, cy + s * 0.02, s * 0.6, s * 0.08, RED, rx=s * 0.04)
    body += ellipse(cx - s * 0.16, cy + s * 0.52, s * 0.12, s * 0.05, GOLD) + ellipse(cx + s * 0.16, cy + s * 0.52,
                                                                                      s * 0.12, s * 0.05, GOLD)
    return body


def bubbles(cx, cy, s):
    """The WeChat mark: two talking bubbles."""
    body = ellipse(cx - s * 0.08, cy - s * 0.06, s * 0.3, s * 0.24, "#ffffff", sw=s * 0.03)
    body += poly([(cx - s * 0.26, cy + s * 0.1), (cx - s * 0.3, cy + s * 0.24), (cx - s * 0.14, cy + s * 0.14)],
                 "#ffffff")
    body += circle(cx - s * 0.18, cy - s * 0.1, s * 0.035, GREEN) + circle(cx + s * 0.02, cy - s * 0.1, s * 0.035,
                                                                           GREEN)
    body += ellipse(cx + s * 0.16, cy + s * 0.14, s * 0.24, s * 0.19, "#e9f7ec", sw=s * 0.03)
    body += poly([(cx + s * 0.3, cy + s * 0.26), (cx + s * 0.36, cy + s * 0.38), (cx + s * 0.22, cy + s * 0.3)],
                 "#e9f7ec")
    body += circle(cx + s * 0.08, cy + s * 0.1, s * 0.03, GREEN) + circle(cx + s * 0.24, cy + s * 0.1, s * 0.03,
                                                                          GREEN)
    return body


def door(cx, cy, s):
    """A login mark: an arrow walking into an open door."""
    body = rect(cx - s * 0.05, cy - s * 0.4, s * 0.4, s * 0.8, "#ffffff", rx=s * 0.05, sw=s * 0.04)
    body += poly([(cx + s * 0.05, cy - s * 0.34), (cx + s * 0.28, cy - s * 0.26), (cx + s * 0.28, cy + s * 0.38),
                  (cx + s * 0.05, cy + s * 0.34)], shade(GOLD, 0.8))
    body += line([(cx - s * 0.42, cy), (cx + s * 0.02, cy)], INK, s * 0.16)
    body += line([(cx - s * 0.42, cy), (cx + s * 0.02, cy)], "#ffffff", s * 0.09)
    body += poly([(cx + s * 0.02, cy - s * 0.16), (cx + s * 0.2, cy), (cx + s * 0.02, cy + s * 0.16)], "#ffffff",
                 sw=s * 0.03)
    return body


def letter_f(cx, cy, s):
    body = rect(cx - s * 0.42, cy - s * 0.42, s * 0.84, s * 0.84, FB_BLUE, rx=s * 0.16, sw=s * 0.04)
    return body + text("F", cx + s * 0.04, cy + s * 0.04, s * 0.56, "#ffffff", INK, 0.16)


def icon_picture(draw):
    return doc(96, 96, draw(48, 48, 96))


def wide_icon(draw, word, colour):
    """An icon beside its name in block letters (256 x 96)."""
    return doc(256, 96, draw(52, 48, 80) + text(word, 170, 50, 40, "#ffffff", shade(colour, 0.45), 0.2, 150))


# --- the login page and its panels --------------------------------------------------------------------

def login_buttons():
    for name, colour in (("accountbtn1", QQ_BLUE), ("accountbtn2", GREEN), ("accountbtn3", GREY),
                         ("accountbtn4", FB_BLUE), ("accountbtn5", RED), ("accountbtn6", GOLD)):
        write(f"onlineaccount/{name}.svg", doc(320, 128, slab(320, 128, colour)))
    write("ombraui/MainMenuQQlogin.svg", wide_icon(penguin, "QQ", QQ_BLUE))
    write("ombraui/MainMenuwechatlogin.svg", wide_icon(bubbles, "WECHAT", GREEN))
    write("ombraui/MainMenuLogin.svg", wide_icon(door, "LOGIN", GOLD))
    write("onlineaccount/qqicon.svg", icon_picture(penguin))
    write("onlineaccount/wechaticon.svg", icon_picture(bubbles))
    write("onlineaccount/fbicon.svg", icon_picture(letter_f))


def badge():
    """The corner badge of the login page: a shield with a bomb."""
    body = path("M100,6 L188,26 L180,66 Q160,104 100,114 Q40,104 20,66 L12,26 Z", shade(BLUE, 0.8), INK, 5)
    body += path("M100,16 L176,33 L170,62 Q152,94 100,103 Q48,94 30,62 L24,33 Z", BLUE)
    body += circle(100, 64, 24, "#2a2a2a", sw=4) + circle(92, 56, 6, "#ffffff", extra=' fill-opacity="0.5"')
    body += line([(112, 44), (122, 32)], INK, 5) + circle(124, 30, 5, GOLD)
    write("ombraui/BH.svg", doc(200, 120, body))


def edit_field():
    body = rect(3, 3, 594, 71, "#ffffff", rx=18, sw=4) + rect(10, 10, 580, 14, "#e8edf4", rx=7)
    write("onlineaccount/editboxbg.svg", doc(600, 77, body))


def close_button():
    body = circle(64, 64, 56, RED, sw=6) + circle(64, 60, 44, shade(RED, 1.15))
    body += line([(42, 42), (86, 86)], INK, 18) + line([(86, 42), (42, 86)], INK, 18)
    body += line([(42, 42), (86, 86)], "#ffffff", 10) + line([(86, 42), (42, 86)], "#ffffff", 10)
    write("ui/close_button.svg", doc(128, 128, body))


def progress_bar():
    write("ombraui/loading.svg", doc(512, 96, text("LOADING...", 256, 48, 52, "#ffffff", INK, 0.18, 470)))
    frame = rect(4, 4, 792, 40, "#1b1e2b", rx=20, sw=6) + rect(12, 12, 776, 10, "#ffffff", rx=5,
                                                                  extra=' fill-opacity="0.12"')
    write("ombraui/bar1.svg", doc(800, 48, frame))
    fill = linear("barfill", [(0, shade(GOLD, 1.3), 1), (0.5, GOLD, 1), (1, shade(GOLD, 0.75), 1)])
    fill += rect(0, 0, 780, 32, "url(#barfill)", rx=14)
    fill += rect(8, 5, 764, 7, "#ffffff", rx=3, extra=' fill-opacity="0.45"')
    write("ombraui/bar.svg", doc(780, 32, fill))
    bomb = circle(46, 54, 34, "#2a2a2a", sw=5) + circle(34, 42, 9, "#ffffff", extra=' fill-opacity="0.5"')
    bomb += line([(66, 26), (78, 12)], INK, 6) + circle(80, 10, 8, GOLD) + circle(80, 10, 4, "#fff3b0")
    write("ombraui/barlogo.svg", doc(96, 96, bomb))


# --- the player-info screen ----------------------------------------------------------------------------

def player_info():
    write("onlineaccount/line.svg", doc(512, 8, rect(0, 2, 512, 4, "#ffffff", rx=2, extra=' fill-opacity="0.7"')))
    for name, colour in (("inviteFriends_button", BLUE), ("inviteFriends_button2", shade(BLUE, 0.75))):
        body = path("M8,0 L152,0 L152,336 Q152,356 132,356 L28,356 Q8,356 8,336 Z", shade(colour, 0.75), INK, 5)
        body += path("M18,0 L142,0 L142,326 Q142,344 124,344 L36,344 Q18,344 18,326 Z", colour)
        body += rect(26, 8, 108, 16, "#ffffff", rx=8, extra=' fill-opacity="0.3"')
        write(f"ui/{name}.svg", doc(160, 360, body))


# --- the edition's main menu -----------------------------------------------------------------------------

def main_menu():
    sky = linear("menusky", [(0, "#2c3f8c", 1), (0.6, "#4f7dd1", 1), (1, "#8fc3ef", 1)])
    body = sky + rect(0, 0, 1280, 720, "url(#menusky)")
    for i in range(9):
        x = 80 + i * 150
        body += circle(x, 110 + (i * 37) % 60, 3 + i % 3, "#ffffff", extra=' fill-opacity="0.6"')
    body += path("M0,520 Q320,430 640,500 T1280,470 L1280,720 L0,720 Z", "#3f9a4f")
    body += path("M0,600 Q360,540 700,600 T1280,590 L1280,720 L0,720 Z", "#2f7d3d")
    for x in (120, 980, 1160):
        body += rect(x, 470, 56, 56, "#b36a3a", sw=4) + rect(x + 6, 476, 44, 10, "#ffffff",
                                                             extra=' fill-opacity="0.25"')
    write("ombraui/bg_main.svg", doc(1280, 720, body))
    write("ombraui/topblack.svg", doc(256, 64, rect(0, 0, 256, 64, "#000000", extra=' fill-opacity="0.55"')))
    head = circle(64, 64, 58, GOLD, sw=6) + circle(64, 64, 46, "#ffffff", extra=' fill-opacity="0.2"')
    write("ombraui/playerhead.svg", doc(128, 128, head))
    plate = rect(3, 3, 314, 74, "#000000", rx=37, sw=4, stroke="#ffffff", extra=' fill-opacity="0.45"')
    write("ombraui/main_top_textbg.svg", doc(320, 80, plate))
    entries = (
        ("maincustomize", "#d45fa8", 320, 256),
        ("battlehall", "#e0782f", 320, 320),
        ("roundRank", RED, 320, 320),
        ("customspass", GREEN, 320, 320),
    )
    for name, colour, w, h in entries:
        body = slab(w, h, colour, r=h * 0.16)
        cx, cy = w / 2, h * 0.42
        if name == "maincustomize":
            body += path(f"M{cx - 60},{cy + 30} L{cx - 40},{cy - 40} L{cx + 40},{cy - 40} L{cx + 60},{cy + 30} Z",
                         "#ffd8ef", INK, 6)
            body += rect(cx - 70, cy + 24, 140, 18, "#ffd8ef", rx=8, sw=6)
        elif name == "battlehall":
            body += poly([(cx - 70, cy + 50), (cx - 70, cy - 20), (cx, cy - 70), (cx + 70, cy - 20),
                          (cx + 70, cy + 50)], "#ffe3c2", INK, 6)
            body += rect(cx - 20, cy + 2, 40, 48, shade(colour, 0.6), rx=18, sw=5)
        elif name == "roundRank":
            body += circle(cx, cy, 62, "#2a2a2a", sw=6) + circle(cx - 20, cy - 20, 14, "#ffffff",
                                                                  extra=' fill-opacity="0.5"')
            for k in range(8):
                a = math.radians(k * 45)
                body += line([(cx + 80 * math.cos(a), cy + 80 * math.sin(a)),
                              (cx + 100 * math.cos(a), cy + 100 * math.sin(a))], GOLD, 10)
        else:
            body += circle(cx, cy, 66, "#ffffff", sw=6) + circle(cx, cy, 44, RED) + circle(cx, cy, 22, "#ffffff")
        write(f"ombraui/{name}.svg", doc(w, h, body))


def main():
    login_buttons()
    badge()
    edit_field()
    close_button()
    progress_bar()
    player_info()
    main_menu()
    print("account pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
