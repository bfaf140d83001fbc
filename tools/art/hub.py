#!/usr/bin/env python3
"""Draws the pictures of the campaign hub under res/art/ (see
res/art/README.md): the world map's scenery of each of the six worlds (far
background, near ground and its props, mountains, hills, clouds, the prop
at node 29, the skulls along the path), the fuse segments, the level bomb,
the doors, castles, bonus sign and chests, the two quest maps with their
circles and locks, the gem inventory's background and buttons, and the
reward dialogs' pictures.

    python3 tools/art/hub.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run (every random choice is seeded by the picture's name).
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, group, line, linear, path, poly, radial, rect, shade, star_points, text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/hub.py -->"

RED = "#d83a3a"
GOLD = "#f5c530"
WOOD = "#a8683a"
STEEL = "#8a96a8"
SKIN = "#f2c9a0"
BONE = "#efe6d2"


def doc(w, h, body):
    return svg.doc(w, h, body, mark=NOTE)


def rnd(name):
    return random.Random(svg.seed(name))


def soft(colour, alpha):
    return f' fill-opacity="{alpha}"' if colour else ""


def shadow(cx, cy, rx, ry, alpha=0.25):
    return ellipse(cx, cy, rx, ry, "#000000", extra=f' fill-opacity="{alpha}"')


# --- the six worlds ---------------------------------------------------------------------------------
# Colours of each world's layers: sky top and bottom, the far features, the
# mountains, the hills, the ground and its darker band, and an accent.

WORLDS = {
    "grassland": dict(sky=("#6cc4f5", "#dff4ff"), far="#a9dc8c", mount="#6f9fb0", hills="#8ccf6a",
                      ground="#5bb040", dark="#3f8a2c", accent="#ffd84a"),
    "arizona": dict(sky=("#ff9d5c", "#ffe2a6"), far="#e58b5a", mount="#c2562f", hills="#e8a45d",
                    ground="#e9bb6c", dark="#c48a45", accent="#3f9a4a"),
    "castle": dict(sky=("#221a40", "#6a4a88"), far="#3e325e", mount="#4a4262", hills="#372f4f",
                   ground="#6e6676", dark="#4c4656", accent="#ff9a2a"),
    "ice": dict(sky=("#9fd8ff", "#f1fbff"), far="#d6ecfa", mount="#eaf5ff", hills="#c4e2f4",
                ground="#f6fcff", dark="#a9d2ea", accent="#5fb2e8"),
    "underwater": dict(sky=("#06385e", "#1f93b8"), far="#1b6f8e", mount="#2d6d7e", hills="#1c5a72",
                       ground="#e1c890", dark="#b99d62", accent="#ff7a8a"),
    "robotworld": dict(sky=("#121a30", "#3a4a72"), far="#2a3a5e", mount="#6c7a8f", hills="#26334f",
                       ground="#8a96a8", dark="#5d6879", accent="#4af0c8"),
}


def wave(r, x0, x1, base, amp, step, y_end):
    """A closed shape whose top edge wavers around `base` from x0 to x1 and
    whose bottom is y_end; both ends meet `base` so tiles join seamlessly."""
    pts = [(x0, base)]
    x = x0 + step
    while x < x1 - step * 0.5:
        pts.append((x, base + r.uniform(-amp, amp)))
        x += step
    pts.append((x1, base))
    d = f"M{x0},{y_end} L" + " L".join(f"{svg.f(px)},{svg.f(py)}" for px, py in pts) + f" L{x1},{y_end} Z"
    return d


def ridge(r, x0, x1, base, peak, count, y_end, sharp=True):
    """Mountain peaks between x0 and x1, meeting `base` at both ends."""
    pts = [(x0, base)]
    w = (x1 - x0) / count
    for i in range(count):
        cx = x0 + w * (i + 0.5) + r.uniform(-w * 0.15, w * 0.15)
        top = base - peak * r.uniform(0.55, 1.0)
        if sharp:
            pts += [(cx - w * 0.35, base - peak * 0.25), (cx, top), (cx + w * 0.35, base - peak * 0.2)]
        else:
            pts += [(cx - w * 0.3, top + peak * 0.2), (cx, top), (cx + w * 0.3, top + peak * 0.25)]
    pts.append((x1, base))
    d = f"M{x0},{y_end} L" + " L".join(f"{svg.f(px)},{svg.f(py)}" for px, py in pts) + f" L{x1},{y_end} Z"
    return d, pts


def far_background(world):
    p = WORLDS[world]
    r = rnd(world + "far")
    w, h = 1024, 768
    body = linear("sky", [(0, p["sky"][0], 1), (1, p["sky"][1], 1)]) + rect(0, 0, w, h, "url(#sky)")
    if world == "grassland":
        body += circle(820, 150, 70, "#fff4a8") + circle(820, 150, 95, "#fff4a8", extra=' fill-opacity="0.3"')
        for i in range(3):
            d = wave(r, 0, w, 470 + i * 60, 30, 128, h)
            body += path(d, shade(p["far"], 1 - i * 0.12))
    elif world == "arizona":
        body += circle(300, 330, 110, "#fff0b0", extra=' fill-opacity="0.8"')
        for x, top, wd in ((60, 380, 220), (420, 330, 180), (700, 400, 260)):
            body += path(f"M{x},{h} L{x + 20},{top} L{x + wd - 20},{top} L{x + wd},{h} Z", p["far"], INK, 0)
            body += rect(x + 20, top, wd - 40, 14, shade(p["far"], 1.15))
        body += path(wave(r, 0, w, 560, 16, 96, h), shade(p["far"], 0.85))
    elif world == "castle":
        body += circle(760, 170, 64, "#f1ecd8") + circle(738, 156, 12, "#d8d0b8") + circle(784, 190, 8, "#d8d0b8")
        for _ in range(40):
            body += circle(r.uniform(0, w), r.uniform(0, 380), r.uniform(1, 2.6), "#ffffff",
                           extra=f' fill-opacity="{svg.f(r.uniform(0.4, 0.9))}"')
        body += path(wave(r, 0, w, 520, 40, 120, h), p["far"])
        # A castle on the far hill.
        body += rect(380, 380, 200, 150, shade(p["far"], 0.8))
        for x in (370, 450, 530):
            body += rect(x, 330, 60, 200, shade(p["far"], 0.8))
            body += poly([(x - 6, 332), (x + 30, 280), (x + 66, 332)], shade(p["far"], 0.7))
        for x, y in ((395, 370), (475, 360), (555, 372), (470, 430)):
            body += rect(x, y, 10, 16, "#ffcf5a", extra=' fill-opacity="0.9"')
    elif world == "ice":
        for i, col in enumerate(("#7ef0c0", "#9ad0ff", "#d6a0ff")):
            y = 120 + i * 40
            body += path(f"M0,{y} C250,{y - 80} 500,{y + 90} 1024,{y - 20}", "none", col, 26,
                         ) .replace('stroke-width="26"', 'stroke-width="26" stroke-opacity="0.45"')
        d, _ = ridge(r, 0, w, 560, 220, 5, h)
        body += path(d, p["far"])
        body += path(wave(r, 0, w, 600, 14, 100, h), "#ffffff", extra=' fill-opacity="0.8"')
    elif world == "underwater":
        for i in range(6):
            x = 80 + i * 170
            body += poly([(x, 0), (x + 70, 0), (x + 180, 620), (x + 40, 620)], "#ffffff",
                         extra=' fill-opacity="0.08"')
        for _ in range(26):
            body += circle(r.uniform(0, w), r.uniform(100, 700), r.uniform(3, 9), "none", "#bff0ff", 2)
        body += path(wave(r, 0, w, 560, 40, 100, h), p["far"])
    else:  # robotworld
        for _ in range(60):
            body += circle(r.uniform(0, w), r.uniform(0, 420), r.uniform(1, 2.4), "#ffffff",
                           extra=f' fill-opacity="{svg.f(r.uniform(0.4, 1))}"')
        body += circle(230, 180, 80, "#c86ad8") + ellipse(230, 180, 130, 22, "none", "#f0c0ff", 6)
        body += circle(205, 155, 22, shade("#c86ad8", 1.3), extra=' fill-opacity="0.6"')
        for i in range(14):
            x = i * 76
            top = 430 + r.uniform(-90, 60)
            body += rect(x, top, 64, h - top, p["far"])
            for yy in range(int(top) + 16, h - 10, 34):
                if r.random() < 0.6:
                    body += rect(x + 12 + r.choice((0, 24)), yy, 14, 10, "#4af0c8",
                                 extra=' fill-opacity="0.7"')
    return doc(w, h, body)


def near_ground(world):
    """The ground in front: the lower part of a tile as high as the window."""
    p = WORLDS[world]
    r = rnd(world + "near")
    w, h = 1000, 800
    top = 430
    body = path(wave(r, 0, w, top, 18, 100, h), p["ground"], INK, 6)
    body += path(wave(r, 0, w, top + 60, 10, 125, h), shade(p["ground"], 0.9))
    body += path(wave(r, 0, w, 720, 8, 125, h), p["dark"])
    if world == "grassland":
        for _ in range(40):
            x, y = r.uniform(20, w - 20), r.uniform(top + 30, 760)
            body += line([(x, y), (x - 6, y - 14)], shade(p["ground"], 0.7), 4)
            body += line([(x, y), (x + 6, y - 12)], shade(p["ground"], 0.7), 4)
    elif world == "arizona":
        for _ in range(30):
            x, y = r.uniform(20, w - 20), r.uniform(top + 40, 780)
            body += ellipse(x, y, r.uniform(10, 24), r.uniform(5, 9), p["dark"])
    elif world == "castle":
        for row, y in enumerate(range(top + 40, h, 56)):
            for x in range(-(row % 2) * 60, w, 120):
                body += rect(x + 6, y, 108, 48, shade(p["ground"], 0.85 + 0.1 * r.random()), rx=10,
                             stroke=shade(p["dark"], 0.8), sw=3)
    elif world == "ice":
        for _ in range(18):
            x, y = r.uniform(40, w - 40), r.uniform(top + 50, 760)
            body += ellipse(x, y, r.uniform(30, 60), 8, p["dark"], extra=' fill-opacity="0.6"')
    elif world == "underwater":
        for _ in range(26):
            x, y = r.uniform(30, w - 30), r.uniform(top + 40, 780)
            body += ellipse(x, y, r.uniform(6, 14), r.uniform(4, 7), shade(p["ground"], 0.8))
        for _ in range(6):
            x, y = r.uniform(60, w - 60), r.uniform(top + 70, 760)
            body += path(f"M{x - 18},{y} Q{x},{y - 26} {x + 18},{y} Z", "#f4a6b8", INK, 3)
    else:
        for x in range(0, w, 125):
            body += rect(x + 4, top + 36, 117, 300, shade(p["ground"], 0.95), rx=6, stroke=p["dark"], sw=4)
            body += circle(x + 18, top + 52, 5, p["dark"]) + circle(x + 107, top + 52, 5, p["dark"])
            body += rect(x + 30, top + 120, 64, 8, p["accent"], rx=4, extra=' fill-opacity="0.8"')
    return doc(w, h, body)


def cactus(x, base, hgt, col):
    arm = hgt * 0.35
    b = rect(x - 14, base - hgt, 28, hgt, col, rx=14, sw=5)
    b += path(f"M{x - 14},{base - hgt * 0.45} Q{x - 40},{base - hgt * 0.45} {x - 40},{base - hgt * 0.45 - arm}",
              "none", INK, 22) + path(f"M{x - 14},{base - hgt * 0.45} Q{x - 40},{base - hgt * 0.45} "
                                      f"{x - 40},{base - hgt * 0.45 - arm}", "none", col, 12)
    b += path(f"M{x + 14},{base - hgt * 0.6} Q{x + 38},{base - hgt * 0.6} {x + 38},{base - hgt * 0.6 - arm * 0.8}",
              "none", INK, 22) + path(f"M{x + 14},{base - hgt * 0.6} Q{x + 38},{base - hgt * 0.6} "
                                      f"{x + 38},{base - hgt * 0.6 - arm * 0.8}", "none", col, 12)
    b += line([(x, base - hgt + 16), (x, base - 10)], shade(col, 0.75), 3)
    return b


def props(world):
    """What stands on the near ground: cacti, bushes, torches, crystals, weed."""
    p = WORLDS[world]
    r = rnd(world + "props")
    if world == "robotworld":
        # A beacon mast that rises behind the ground and sinks again.
        w, h = 320, 200
        body = rect(150, 40, 20, 160, STEEL, sw=5)
        for y in (70, 110, 150):
            body += line([(150, y), (170, y + 30)], shade(STEEL, 0.7), 4) + line([(170, y), (150, y + 30)],
                                                                                  shade(STEEL, 0.7), 4)
        body += ellipse(160, 40, 60, 14, shade(STEEL, 0.8), INK, 5) + circle(160, 24, 14, p["accent"], INK, 4)
        body += circle(160, 24, 26, p["accent"], extra=' fill-opacity="0.3"')
        body += rect(40, 120, 80, 16, shade(STEEL, 0.9), rx=8, sw=4) + rect(200, 100, 80, 16, shade(STEEL, 0.9),
                                                                             rx=8, sw=4)
        return doc(w, h, body)
    w, h = 1000, 800
    base = 440
    body = ""
    for x in (140, 470, 790):
        x += r.uniform(-50, 50)
        if world == "grassland":
            body += circle(x - 30, base - 20, 34, shade(p["ground"], 0.85), INK, 5)
            body += circle(x + 16, base - 34, 44, shade(p["ground"], 0.95), INK, 5)
            body += circle(x + 56, base - 16, 28, shade(p["ground"], 0.8), INK, 5)
            for dx in (-20, 20, 60):
                body += circle(x + dx, base - 40 + r.uniform(-10, 10), 7, p["accent"], INK, 2)
        elif world == "arizona":
            body += cactus(x, base + 6, r.uniform(90, 140), p["accent"])
        elif world == "castle":
            body += rect(x - 8, base - 120, 16, 126, "#4a3a2e", sw=4)
            body += path(f"M{x - 22},{base - 120} L{x + 22},{base - 120} L{x + 14},{base - 140} L{x - 14},"
                         f"{base - 140} Z", "#5a5a66", INK, 4)
            body += path(f"M{x},{base - 190} Q{x + 22},{base - 160} {x + 12},{base - 142} L{x - 12},{base - 142} "
                         f"Q{x - 22},{base - 160} {x},{base - 190} Z", p["accent"], INK, 3)
            body += path(f"M{x},{base - 170} Q{x + 10},{base - 156} {x + 5},{base - 146} L{x - 5},{base - 146} "
                         f"Q{x - 10},{base - 156} {x},{base - 170} Z", "#ffe27a")
        elif world == "ice":
            for dx, hh in ((-30, 90), (0, 140), (34, 100)):
                body += poly([(x + dx - 18, base + 4), (x + dx, base - hh), (x + dx + 18, base + 4)],
                             "#bfe8ff", INK, 4)
                body += poly([(x + dx, base - hh + 14), (x + dx + 8, base), (x + dx, base)], "#ffffff",
                             extra=' fill-opacity="0.6"')
        else:  # underwater
            for dx in (-30, 0, 30):
                hh = r.uniform(110, 170)
                d = f"M{x + dx},{base + 4} C{x + dx - 30},{base - hh * 0.3} {x + dx + 30},{base - hh * 0.6} {x + dx},{base - hh}"
                body += path(d, "none", INK, 18) + path(d, "#3fae6a", "none", 0).replace('fill="#3fae6a"',
                                                                                         'fill="none" stroke="#3fae6a" stroke-width="10"')
            body += path(f"M{x + 50},{base + 4} L{x + 50},{base - 60} M{x + 50},{base - 30} L{x + 76},{base - 70} "
                         f"M{x + 50},{base - 40} L{x + 28},{base - 80}", "none", INK, 16)
            body += path(f"M{x + 50},{base + 4} L{x + 50},{base - 60} M{x + 50},{base - 30} L{x + 76},{base - 70} "
                         f"M{x + 50},{base - 40} L{x + 28},{base - 80}", "none", p["accent"], 9)
    return doc(w, h, body)


def mountains(world):
    p = WORLDS[world]
    r = rnd(world + "mount")
    if world == "robotworld":
        # Floating islands of rock with machines on top (a node of 1700 x 800
        # filled with this picture bobs up and down).
        w, h = 1700, 800
        body = ""
        for cx, cy, rw in ((380, 420, 300), (1250, 360, 340)):
            body += path(f"M{cx - rw},{cy} L{cx + rw},{cy} L{cx + rw * 0.5},{cy + 150} L{cx + 40},{cy + 260} "
                         f"L{cx - rw * 0.5},{cy + 140} Z", "#5a4a5e", INK, 8)
            body += rect(cx - rw, cy - 24, rw * 2, 34, "#4fb06a", rx=14, sw=6)
            body += rect(cx - 80, cy - 150, 120, 130, p["mount"], rx=10, sw=6)
            body += rect(cx - 60, cy - 130, 30, 30, p["accent"], rx=4, sw=3) + rect(cx - 10, cy - 130, 30, 30,
                                                                                     p["accent"], rx=4, sw=3)
            body += line([(cx + 90, cy - 24), (cx + 90, cy - 200)], INK, 8) + circle(cx + 90, cy - 210, 14, RED,
                                                                                      INK, 4)
        return doc(w, h, body)
    w, h = 1360, 800
    d, pts = ridge(r, 0, w, 560, 330, 4, h)
    body = path(d, p["mount"], INK, 6)
    # Snow or light on the peaks.
    for i in range(2, len(pts) - 1, 3):
        (lx, ly), (tx, ty), (rx_, ry) = pts[i - 1], pts[i], pts[i + 1]
        k = 0.3
        cap = [(tx, ty), (tx + (rx_ - tx) * k, ty + (ry - ty) * k), (tx, ty + (ry - ty) * k * 0.7),
               (tx + (lx - tx) * k, ty + (ly - ty) * k)]
        capc = {"grassland": "#ffffff", "arizona": shade(p["mount"], 1.25), "castle": shade(p["mount"], 1.2),
                "ice": "#ffffff", "underwater": "#5fb0a8"}[world]
        body += poly(cap, capc)
    if world == "castle":
        # Two watchtowers whose braziers burn (the fires stand at their tops).
        for x in (306, 562):
            body += rect(x - 36, 350, 72, 250, "#3a3450", sw=6)
            for bx in range(x - 36, x + 36, 24):
                body += rect(bx, 334, 14, 20, "#3a3450", sw=4)
            body += rect(x - 10, 400, 20, 34, "#ffcf5a", rx=10)
            body += path(f"M{x - 26},344 L{x + 26},344 L{x + 16},362 L{x - 16},362 Z", "#6a5a4a", INK, 4)
    if world == "underwater":
        for _ in range(5):
            x = r.uniform(100, w - 100)
            body += circle(x, r.uniform(420, 560), r.uniform(10, 22), shade(p["mount"], 1.3), INK, 3)
    return doc(w, h, body)


def hills(world):
    p = WORLDS[world]
    r = rnd(world + "hills")
    w, h = 1200, 800
    body = ""
    if world == "robotworld":
        x = 0
        while x < w:
            bw = r.uniform(50, 110)
            top = r.uniform(260, 420)
            body += rect(x, top, bw - 6, h - top, p["hills"])
            for yy in range(int(top) + 14, 560, 30):
                if r.random() < 0.5:
                    body += rect(x + bw * 0.3, yy, 10, 8, "#ffd84a", extra=' fill-opacity="0.6"')
            x += bw
        return doc(w, h, body)
    sharp = world in ("ice", "castle")
    d, _ = ridge(r, 0, w, 520, 220, 3, h, sharp=sharp)
    body += path(d, shade(p["hills"], 1.05))
    body += path(wave(r, 0, w, 560, 40, 150, h), p["hills"])
    if world == "grassland":
        for _ in range(7):
            x, y = r.uniform(60, w - 60), r.uniform(540, 600)
            body += rect(x - 4, y - 10, 8, 24, "#6a4a2a") + circle(x, y - 24, 22, shade(p["hills"], 0.8))
    elif world == "ice":
        for _ in range(4):
            x = r.uniform(100, w - 100)
            body += poly([(x - 60, 580), (x - 20, 470), (x + 30, 500), (x + 70, 580)], "#e8f6ff", INK, 3)
    elif world == "underwater":
        for _ in range(5):
            x, y = r.uniform(80, w - 80), r.uniform(480, 560)
            body += ellipse(x, y, 40, 12, shade(p["hills"], 1.3), extra=' fill-opacity="0.5"')
    return doc(w, h, body)


def cloud(world):
    r = rnd(world + "cloud")
    w, h = 512, 256
    col, edge = {"grassland": ("#ffffff", "#d8ecf8"), "castle": ("#8a80a0", "#5e5676"),
                 "ice": ("#f2f9ff", "#bcdcf2"), "underwater": ("#bff0ff", "#7fc8e0")}[world]
    body = ""
    if world == "underwater":
        # A drifting shoal of light: soft bubbles of several sizes.
        for _ in range(22):
            x, y, rr = r.uniform(40, w - 40), r.uniform(50, h - 50), r.uniform(10, 36)
            body += circle(x, y, rr, col, edge, 3, extra=' fill-opacity="0.35"')
            body += circle(x - rr * 0.35, y - rr * 0.35, rr * 0.25, "#ffffff", extra=' fill-opacity="0.7"')
        return doc(w, h, body)
    puffs = [(110, 160, 70), (190, 120, 90), (290, 110, 100), (380, 150, 80), (250, 170, 90)]
    for x, y, rr in puffs:
        body += circle(x, y + 8, rr, edge)
    for x, y, rr in puffs:
        body += circle(x, y, rr - 6, col)
    return doc(w, h, body)


def skull(world):
    # What lies along the path: a fish's bones, a frozen fish, a helmet, a bolt.
    body = shadow(64, 112, 48, 8)
    if world == "underwater":
        body += path("M20,64 Q60,30 96,64 Q60,98 20,64 Z", "none", INK, 6)
        for x in (40, 54, 68, 82):
            body += line([(x, 46), (x, 82)], BONE, 5)
        body += line([(16, 64), (100, 64)], BONE, 6) + poly([(100, 64), (122, 44), (122, 84)], BONE, INK, 4)
        body += circle(30, 60, 5, INK)
    elif world == "ice":
        body += rect(14, 40, 100, 64, "#cfefff", rx=12, sw=5, extra=' fill-opacity="0.9"')
        body += path("M30,72 Q60,50 90,72 Q60,94 30,72 Z", "#f08a4a", INK, 3) + poly([(90, 72), (104, 60),
                                                                                         (104, 84)], "#f08a4a", INK, 3)
        body += rect(22, 46, 30, 10, "#ffffff", rx=5, extra=' fill-opacity="0.7"')
    elif world == "castle":
        body += path("M24,100 Q24,40 64,36 Q104,40 104,100 Z", "#9aa0aa", INK, 5)
        body += rect(40, 64, 48, 10, INK) + line([(64, 40), (64, 100)], shade("#9aa0aa", 0.7), 4)
        body += path("M64,36 Q70,14 90,16", "none", RED, 8)
    else:  # robotworld
        body += rect(28, 44, 72, 60, STEEL, rx=10, sw=5) + circle(48, 70, 9, "#4af0c8", INK, 3)
        body += circle(80, 70, 9, "#4af0c8", INK, 3) + rect(44, 88, 40, 8, INK, rx=3)
        body += line([(64, 44), (64, 22)], INK, 5) + circle(64, 20, 6, RED, INK, 3)
    return doc(128, 128, body)


def world_prop(world):
    # The landmark at node 29 of each world (arizona and castle have theirs).
    if world == "grassland":  # a scarecrow
        body = rect(58, 80, 12, 134, WOOD, sw=4) + rect(14, 96, 100, 10, WOOD, sw=4)
        body += rect(38, 96, 52, 62, "#4a7ad8", rx=8, sw=4) + circle(64, 64, 24, "#f5d08a", INK, 4)
        body += path("M30,50 L98,50 L80,30 L48,30 Z", "#c0803a", INK, 4)
        body += circle(56, 64, 3, INK) + circle(72, 64, 3, INK) + path("M54,74 Q64,80 74,74", "none", INK, 3)
    elif world == "ice":  # a snowman
        body = circle(64, 176, 40, "#ffffff", INK, 5) + circle(64, 114, 30, "#ffffff", INK, 5)
        body += circle(64, 66, 22, "#ffffff", INK, 5) + poly([(64, 68), (88, 72), (64, 76)], "#f08a24", INK, 2)
        body += circle(57, 60, 3, INK) + circle(71, 60, 3, INK) + rect(44, 28, 40, 26, INK) + rect(36, 50, 56, 6,
                                                                                                   INK)
        body += path("M40,96 Q64,108 88,96", "none", RED, 8)
    elif world == "underwater":  # an anchor
        body = rect(58, 40, 12, 150, "#7a7f88", sw=4) + circle(64, 30, 14, "none", INK, 12)
        body += circle(64, 30, 14, "none", "#7a7f88", 6) + rect(34, 60, 60, 10, "#7a7f88", sw=4)
        body += path("M18,160 Q64,230 110,160", "none", INK, 16) + path("M18,160 Q64,230 110,160", "none",
                                                                         "#7a7f88", 8)
        body += poly([(10, 150), (28, 150), (18, 170)], "#7a7f88", INK, 3) + poly([(100, 150), (118, 150),
                                                                                     (110, 170)], "#7a7f88", INK, 3)
    else:  # robotworld: a signal robot
        body = rect(54, 120, 20, 94, STEEL, sw=4) + rect(30, 60, 68, 64, STEEL, rx=10, sw=5)
        body += circle(50, 88, 10, "#4af0c8", INK, 3) + circle(78, 88, 10, "#4af0c8", INK, 3)
        body += line([(64, 60), (64, 24)], INK, 5) + circle(64, 20, 9, RED, INK, 3)
        body += rect(14, 80, 16, 40, shade(STEEL, 0.8), rx=6, sw=3) + rect(98, 80, 16, 40, shade(STEEL, 0.8),
                                                                           rx=6, sw=3)
    return doc(128, 220, body)


# --- the level path ---------------------------------------------------------------------------------
# Fuse segment k runs from the height of its left node to that of the next
# one: 1 top to bottom, 2 bottom to top, 3 top to middle, 4 middle to top,
# 5 middle to bottom, 6 bottom to middle.

FUSE_HEIGHTS = {1: (1, 0), 2: (0, 1), 3: (1, 0.5), 4: (0.5, 1), 5: (0.5, 0), 6: (0, 0.5)}


def fuse(k, under):
    a, b = FUSE_HEIGHTS[k]
    y0 = 8 + (1 - a) * 240
    y1 = 8 + (1 - b) * 240
    d = f"M-4,{svg.f(y0)} C110,{svg.f(y0)} 146,{svg.f(y1)} 260,{svg.f(y1)}"
    rope, mark = ("#6a9a4a", "#3f6a2a") if under else ("#c48a4a", "#7a4a20")
    body = path(d, "none", INK, 20) + path(d, "none", rope, 12)
    body += path(d, "none", mark, 4).replace("/>", ' stroke-dasharray="6 14"/>')
    return doc(256, 256, body)


def fuse_up(under):
    rope, mark = ("#6a9a4a", "#3f6a2a") if under else ("#c48a4a", "#7a4a20")
    d = "M32,260 C20,180 44,90 32,-4"
    body = path(d, "none", INK, 20) + path(d, "none", rope, 12)
    body += path(d, "none", mark, 4).replace("/>", ' stroke-dasharray="6 14"/>')
    return doc(64, 256, body)


def map_bomb():
    # The level's bomb: a black ball with a short lit fuse; the number is the
    # button's label over it.
    body = shadow(64, 118, 40, 7)
    body += circle(64, 70, 46, "#2e2a3a", INK, 6) + circle(48, 54, 12, "#ffffff", extra=' fill-opacity="0.35"')
    body += rect(54, 14, 20, 16, "#6a6f7a", rx=4, sw=4)
    body += path("M64,14 Q70,4 82,6", "none", INK, 6) + path("M64,14 Q70,4 82,6", "none", "#c48a4a", 3)
    body += poly(star_points(86, 8, 9, 4, 6), "#ffd84a", INK, 2)
    return doc(128, 128, body)


def door(open_):
    body = shadow(64, 154, 56, 6)
    body += path("M12,156 L12,60 Q12,8 64,8 Q116,8 116,60 L116,156 Z", "#8a8a96", INK, 6)
    for y in (40, 80, 120):
        body += line([(12, y), (116, y)], shade("#8a8a96", 0.75), 3)
    body += path("M30,156 L30,66 Q30,28 64,28 Q98,28 98,66 L98,156 Z", "#2a1e2e" if open_ else WOOD, INK, 5)
    if open_:
        body += path("M36,156 L36,70 Q36,36 64,36 Q92,36 92,70 L92,156 Z", "#ffe9a0", extra=' fill-opacity="0.35"')
        body += path("M30,156 L30,66 Q30,40 44,32 L44,156 Z", WOOD, INK, 4)
    else:
        for x in (48, 64, 80):
            body += line([(x, 40), (x, 154)], shade(WOOD, 0.7), 3)
        body += circle(86, 100, 6, GOLD, INK, 3) + rect(30, 70, 68, 10, "#5a5f68", sw=3)
        body += rect(30, 120, 68, 10, "#5a5f68", sw=3)
    return doc(128, 160, body)


def castle():
    body = shadow(128, 244, 100, 10)
    body += rect(48, 120, 160, 120, "#a8a0b4", sw=6)
    for x in (28, 188):
        body += rect(x, 80, 40, 160, "#b8b0c4", sw=6) + poly([(x - 6, 82), (x + 20, 30), (x + 46, 82)], RED, INK, 5)
    body += rect(104, 60, 48, 80, "#b8b0c4", sw=6) + poly([(98, 62), (128, 10), (158, 62)], RED, INK, 5)
    for bx in range(48, 208, 24):
        body += rect(bx, 106, 14, 16, "#a8a0b4", sw=4)
    body += path("M104,240 L104,196 Q128,168 152,196 L152,240 Z", "#4a3a2e", INK, 5)
    for x, y in ((40, 120), (200, 120), (120, 90)):
        body += rect(x - 4 + (8 if x == 120 else 0), y, 10, 16, "#3a3048", rx=4)
    body += line([(128, 12), (128, -2)], INK, 3) + poly([(128, 0), (146, 6), (128, 12)], GOLD)
    return doc(256, 256, body)


def bonus_sign():
    body = poly(star_points(64, 64, 60, 30, 8), "#8a4fd0", INK, 6)
    body += circle(64, 64, 36, "#b07af0", INK, 5) + circle(52, 50, 10, "#ffffff", extra=' fill-opacity="0.4"')
    return doc(128, 128, body)


def chest(gold):
    body_c, band = ("#f5c530", "#c8901a") if gold else (WOOD, "#7a7f88")
    body = shadow(128, 236, 110, 14)
    body += rect(20, 100, 216, 132, body_c, rx=14, sw=6)
    body += path("M20,104 Q20,36 128,32 Q236,36 236,104 Z", shade(body_c, 1.15), INK, 6)
    body += rect(14, 94, 228, 20, band, rx=6, sw=4)
    for x in (40, 198):
        body += rect(x, 36, 18, 196, band, rx=4, sw=3)
    body += rect(106, 100, 44, 44, GOLD if not gold else "#fff2b0", rx=8, sw=4) + circle(128, 118, 7, INK)
    body += rect(124, 118, 8, 16, INK)
    body += path("M60,56 Q90,44 120,44", "none", "#ffffff", 8).replace("/>", ' stroke-opacity="0.4"/>')
    return doc(256, 256, body)


def king():
    body = shadow(128, 312, 80, 8)
    body += path("M64,300 L80,170 L176,170 L192,300 Z", "#b02a4a", INK, 6)
    body += path("M64,300 L80,170 L100,170 L92,300 Z", "#ffffff", INK, 4)
    body += rect(76, 200, 104, 12, GOLD, sw=3)
    body += circle(128, 124, 54, SKIN, INK, 6) + path("M82,140 Q128,220 174,140 Q150,170 128,168 Q106,170 82,140 Z",
                                                      "#eeeeee", INK, 4)
    body += circle(108, 116, 6, INK) + circle(148, 116, 6, INK) + ellipse(128, 134, 10, 7, "#e89a80", INK, 3)
    body += poly([(78, 80), (90, 30), (110, 64), (128, 20), (146, 64), (166, 30), (178, 80)], GOLD, INK, 5)
    for x in (96, 128, 160):
        body += circle(x, 70, 6, RED, INK, 2)
    body += rect(186, 150, 10, 150, WOOD, sw=3) + circle(191, 146, 14, GOLD, INK, 4)
    return doc(256, 320, body)


# --- the quest maps -----------------------------------------------------------------------------------

ROBOT_POINTS = [(0.067, 0.105), (0.095, 0.255), (0.053, 0.4), (0.08, 0.555), (0.13, 0.671), (0.22, 0.606),
                (0.305, 0.682), (0.385, 0.584), (0.397, 0.434), (0.321, 0.343), (0.22, 0.318), (0.211, 0.184),
                (0.288, 0.089), (0.383, 0.099), (0.475, 0.122), (0.568, 0.093), (0.661, 0.082), (0.754, 0.108),
                (0.854, 0.104), (0.932, 0.196), (0.917, 0.355), (0.819, 0.338), (0.724, 0.299), (0.632, 0.333),
                (0.548, 0.41), (0.52, 0.55), (0.533, 0.68), (0.633, 0.661), (0.73, 0.633), (0.832, 0.641),
                (0.931, 0.72)]
MEDIEVAL_POINTS = [(0.871, 0.208), (0.794, 0.126), (0.707, 0.17), (0.621, 0.181), (0.542, 0.124), (0.452, 0.101),
                   (0.366, 0.092), (0.278, 0.085), (0.192, 0.101), (0.109, 0.159), (0.065, 0.292), (0.049, 0.456),
                   (0.075, 0.587), (0.156, 0.655), (0.228, 0.603), (0.305, 0.667), (0.373, 0.59), (0.327, 0.463),
                   (0.263, 0.386), (0.313, 0.278), (0.402, 0.292), (0.461, 0.408), (0.495, 0.538), (0.568, 0.46),
                   (0.646, 0.398), (0.731, 0.381), (0.818, 0.415), (0.897, 0.466), (0.936, 0.603), (0.915, 0.74),
                   (0.818, 0.823)]


def quest_path(points, w, h, under, top):
    pts = [(x * w, (1 - y) * h) for x, y in points]
    return line(pts, under, 34) + line(pts, top, 22)


def robot_quest_bg():
    w, h = 1280, 720
    r = rnd("roboquest")
    body = linear("floor", [(0, "#2a3550", 1), (1, "#16203a", 1)]) + rect(0, 0, w, h, "url(#floor)")
    for x in range(0, w, 80):
        body += line([(x, 0), (x, h)], "#34426a", 2)
    for y in range(0, h, 80):
        body += line([(0, y), (w, y)], "#34426a", 2)
    # Pipes and machines along the edges; the title band at the top stays calm.
    body += rect(0, 0, w, 96, "#1a2238", extra=' fill-opacity="0.7"')
    for _ in range(8):
        x, y = r.uniform(60, w - 60), r.uniform(130, h - 60)
        body += circle(x, y, r.uniform(16, 30), "none", "#3e4e78", 6)
    body += quest_path(ROBOT_POINTS, w, h, "#0b1224", "#4a6aa0")
    body += quest_path(ROBOT_POINTS, w, h, "#4af0c8", "#4af0c8").replace('stroke-width="34"', 'stroke-width="4"'
                                                                           ).replace('stroke-width="22"',
                                                                                     'stroke-width="3" stroke-dasharray="10 18"')
    return doc(w, h, body)


def medieval_quest_bg():
    w, h = 1280, 720
    r = rnd("medievalquest")
    body = linear("sky", [(0, "#7cc6ef", 1), (0.35, "#d8f0ff", 1), (0.36, "#7cc45a", 1), (1, "#4e9a3a", 1)])
    body += rect(0, 0, w, h, "url(#sky)")
    body += path(wave(r, 0, w, 250, 24, 160, 300), "#6aae52")
    for _ in range(14):
        x, y = r.uniform(40, w - 40), r.uniform(300, h - 30)
        body += rect(x - 5, y, 10, 22, "#6a4a2a") + circle(x, y - 8, 22, "#3f8a34", INK, 3)
    # A castle on the hill behind the road.
    cx, top = 720, 150
    body += rect(cx - 70, top + 30, 140, 110, "#b8b0c4", sw=5)
    for x in (cx - 90, cx + 50):
        body += rect(x, top, 40, 140, "#c8c0d4", sw=5) + poly([(x - 6, top + 2), (x + 20, top - 40), (x + 46, top + 2)],
                                                               RED, INK, 4)
    body += path(f"M{cx - 20},{top + 140} L{cx - 20},{top + 106} Q{cx},{top + 86} {cx + 20},{top + 106} "
                 f"L{cx + 20},{top + 140} Z", "#4a3a2e", INK, 4)
    # The title's banner.
    body += rect(0, 0, w, 100, "#5a3a22") + rect(0, 92, w, 10, "#3a2412")
    body += quest_path(MEDIEVAL_POINTS, w, h, "#8a6a3a", "#e2c58a")
    return doc(w, h, body)


def quest_glow():
    body = radial("g", [(0, "#4af0c8", 0), (0.7, "#4af0c8", 0), (1, "#4af0c8", 0.9)], r=0.75)
    body += rect(0, 0, 1280, 720, "url(#g)")
    return doc(1280, 720, body)


def quest_circle(medieval):
    if medieval:
        body = circle(64, 64, 54, "#7a5a3a", INK, 6) + circle(64, 64, 40, "#9a7448", INK, 3)
        body += circle(50, 48, 10, "#ffffff", extra=' fill-opacity="0.25"')
    else:
        body = circle(64, 64, 54, "#3a4a6e", INK, 6) + circle(64, 64, 42, "#24304e", "#4af0c8", 4)
        for a in range(0, 360, 60):
            x, y = 64 + 48 * math.cos(math.radians(a)), 64 + 48 * math.sin(math.radians(a))
            body += circle(x, y, 4, STEEL, INK, 1.5)
    return doc(128, 128, body)


def quest_ring(medieval):
    col = GOLD if medieval else "#4af0c8"
    body = circle(64, 64, 58, "none", col, 10).replace("/>", ' stroke-opacity="0.9"/>')
    body += circle(64, 64, 62, "none", col, 4).replace("/>", ' stroke-opacity="0.4"/>')
    return doc(128, 128, body)


def quest_lock(medieval):
    metal = "#c8a24a" if medieval else "#a8b4c8"
    body = path("M40,60 L40,42 Q40,18 64,18 Q88,18 88,42 L88,60", "none", INK, 16)
    body += path("M40,60 L40,42 Q40,18 64,18 Q88,18 88,42 L88,60", "none", metal, 8)
    body += rect(28, 56, 72, 56, metal, rx=10, sw=6) + circle(64, 80, 8, INK) + rect(60, 82, 8, 18, INK)
    return doc(128, 128, body)


# --- buttons and pictures of the hub's screens ---------------------------------------------------------

def round_button(colour, icon):
    body = circle(64, 68, 58, "#000000", extra=' fill-opacity="0.25"')
    body += circle(64, 62, 56, colour, INK, 6) + ellipse(64, 36, 36, 16, "#ffffff", extra=' fill-opacity="0.3"')
    return doc(128, 128, body + icon)


def icon_shirt():
    return path("M40,40 L56,32 Q64,44 72,32 L88,40 L100,60 L88,66 L86,96 L42,96 L40,66 L28,60 Z", "#ffffff", INK, 5)


def icon_question():
    return text("?", 64, 64, 60, "#ffffff", INK, 0.2)


def icon_gift():
    return (rect(34, 56, 60, 42, RED, sw=5) + rect(30, 44, 68, 16, RED, sw=5) + rect(58, 44, 12, 54, GOLD, sw=3))


def icon_bag():
    return (path("M36,56 L92,56 L98,100 L30,100 Z", "#c07a3a", INK, 5) +
            path("M48,56 Q48,30 64,30 Q80,30 80,56", "none", INK, 6))


def icon_fuse():
    # Three gems flowing into one.
    b = ""
    for x, y in ((36, 48), (64, 36), (92, 48)):
        b += poly([(x, y - 14), (x + 12, y), (x, y + 14), (x - 12, y)], "#e03a48", INK, 3)
    b += path("M40,66 L64,84 L88,66", "none", "#ffffff", 6)
    b += poly([(64, 70), (82, 90), (64, 110), (46, 90)], "#ffd84a", INK, 4)
    return b


def icon_buy_gems():
    b = poly([(64, 28), (96, 56), (64, 100), (32, 56)], "#3a7be0", INK, 5)
    b += poly([(64, 28), (76, 56), (64, 100), (52, 56)], "#7fb0ff", extra=' fill-opacity="0.6"')
    b += circle(96, 92, 18, "#2fb85a", INK, 4) + line([(96, 82), (96, 102)], "#ffffff", 5)
    b += line([(86, 92), (106, 92)], "#ffffff", 5)
    return b


def next_arrow():
    body = poly([(20, 40), (70, 40), (70, 16), (116, 64), (70, 112), (70, 88), (20, 88)], "#ffffff", INK, 7)
    return doc(128, 128, body)


def quest_card(medieval):
    top, mid, edge = ("#b9e89a", "#6ab84a", "#3f7a2c") if medieval else ("#b8c8f0", "#6a86c8", "#3a4a7a")
    body = rect(10, 12, 242, 244, "#000000", rx=28, extra=' fill-opacity="0.25"')
    body += rect(4, 4, 242, 246, mid, rx=28, stroke=edge, sw=8)
    body += rect(20, 18, 208, 110, top, rx=20, extra=' fill-opacity="0.6"')
    return doc(256, 256, body)


def coins_stack():
    body = ""
    for cx, cy in ((44, 96), (84, 96), (64, 82), (44, 66), (84, 66), (64, 50), (64, 30)):
        body += ellipse(cx, cy + 6, 26, 12, shade(GOLD, 0.7), INK, 4) + ellipse(cx, cy, 26, 12, GOLD, INK, 4)
        body += ellipse(cx - 6, cy - 3, 8, 3, "#ffffff", extra=' fill-opacity="0.5"')
    return doc(128, 128, body)


def counter_plate():
    # As wide as the gold-bar button's box (a quarter of the window by 0.13
    # of its height).
    body = rect(4, 10, 332, 88, "#000000", rx=42, extra=' fill-opacity="0.25"')
    body += rect(4, 4, 332, 88, "#3b2a4a", rx=42, stroke=INK, sw=6) + rect(24, 14, 292, 24, "#ffffff", rx=12,
                                                                         extra=' fill-opacity="0.15"')
    return doc(340, 100, body)


def shine():
    body = ""
    for a in range(0, 360, 30):
        p1 = (128 + 128 * math.cos(math.radians(a - 6)), 128 + 128 * math.sin(math.radians(a - 6)))
        p2 = (128 + 128 * math.cos(math.radians(a + 6)), 128 + 128 * math.sin(math.radians(a + 6)))
        body += poly([(128, 128), p1, p2], "#fff6c0", extra=' fill-opacity="0.18"')
    body += radial("c", [(0, "#ffffff", 0.45), (1, "#ffffff", 0)]) + circle(128, 128, 80, "url(#c)")
    return doc(256, 256, body)


def burst():
    body = radial("c", [(0, "#ffffff", 1), (0.45, "#fff8d0", 0.7), (1, "#ffffff", 0)])
    body += circle(64, 64, 64, "url(#c)") + poly(star_points(64, 64, 62, 22, 8), "#ffffff",
                                                extra=' fill-opacity="0.35"')
    return doc(128, 128, body)


def bubble():
    body = circle(32, 32, 26, "#bff0ff", "#ffffff", 4, extra=' fill-opacity="0.3"')
    body += circle(22, 22, 7, "#ffffff", extra=' fill-opacity="0.8"')
    return doc(64, 64, body)


def shop_background():
    w, h = 1280, 720
    r = rnd("bg_shop")
    body = linear("wall", [(0, "#5a3a6e", 1), (1, "#2e1e40", 1)]) + rect(0, 0, w, h, "url(#wall)")
    for x in range(0, w, 160):
        body += rect(x, 0, 150, h, "#ffffff", extra=' fill-opacity="0.03"')
    body += rect(0, 600, w, 120, "#3a2a1e") + line([(0, 600), (w, 600)], INK, 6)
    for x in range(0, w, 140):
        body += line([(x, 600), (x - 40, 720)], "#2a1e14", 3)
    for _ in range(30):
        x, y = r.uniform(20, w - 20), r.uniform(20, 560)
        body += poly(star_points(x, y, 6, 2.5, 4), "#ffe9a0", extra=' fill-opacity="0.5"')
    return doc(w, h, body)


def pictures():
    out = {}
    for world in WORLDS:
        base = f"worlds/{world}/"
        out[base + "arizona_far"] = (lambda w: lambda: far_background(w))(world)
        out[base + "near_ground_darker"] = (lambda w: lambda: near_ground(w))(world)
        out[base + "cactuses"] = (lambda w: lambda: props(w))(world)
        out[base + "arizona_near_mountains"] = (lambda w: lambda: mountains(w))(world)
        out[base + "arizona_middle"] = (lambda w: lambda: hills(w))(world)
        if world not in ("arizona", "castle"):
            out[base + "cowboy_prop"] = (lambda w: lambda: world_prop(w))(world)
        if world not in ("arizona", "grassland"):
            out[base + "cowskull"] = (lambda w: lambda: skull(w))(world)
    for k in range(1, 7):
        out[f"worlds/sytytyslanka{k}"] = (lambda k: lambda: fuse(k, False))(k)
        out[f"worlds/underwater/sytytyslanka{k}"] = (lambda k: lambda: fuse(k, True))(k)
    out["worlds/sytytyslanka_up"] = lambda: fuse_up(False)
    out["worlds/underwater/sytytyslanka_up"] = lambda: fuse_up(True)
    out["worlds/pilvi_512"] = lambda: cloud("grassland")
    out["worlds/castle/pilvi_512"] = lambda: cloud("castle")
    out["worlds/ice/pilvi_512"] = lambda: cloud("ice")
    out["worlds/underwater/pilvi_512"] = lambda: cloud("underwater")
    out["worlds/bomb"] = map_bomb
    out["worlds/bonusmap"] = bonus_sign
    out["worlds/linna_256"] = castle
    out["worlds/kunkku"] = king
    out["tiles/sp/adoorclosed"] = lambda: door(False)
    out["tiles/sp/adooropen"] = lambda: door(True)
    out["ui/merchantchest_metal_256"] = lambda: chest(False)
    out["ui/merchantchest_gold"] = lambda: chest(True)
    for quest, medieval in (("roboquest", False), ("medievalquest", True)):
        base = f"worlds/{quest}/"
        out[base + "robot_quest_levelselect_bg"] = medieval_quest_bg if medieval else robot_quest_bg
        out[base + "level_select_circle"] = (lambda m: lambda: quest_circle(m))(medieval)
        out[base + "level_select_circle_over"] = (lambda m: lambda: quest_ring(m))(medieval)
        out[base + "level_select_lock"] = (lambda m: lambda: quest_lock(m))(medieval)
    out["worlds/roboquest/glow"] = quest_glow
    out["ui/button_customize"] = lambda: round_button("#f08a24", icon_shirt())
    out["ui/button_training"] = lambda: round_button("#3a7bd5", icon_question())
    out["ui/button_kysymys"] = lambda: round_button("#3a7bd5", icon_question())
    out["ui/btn_todayreward"] = lambda: round_button("#d83a3a", icon_gift())
    out["ui/btn_necessary"] = lambda: round_button("#2fb85a", icon_bag())
    out["ui/button_FuseGems"] = lambda: round_button("#8a4fd0", icon_fuse())
    out["ui/button_BuyGems"] = lambda: round_button("#2fb85a", icon_buy_gems())
    out["ui/button_EmptyShop_bigger_quest"] = lambda: quest_card(False)
    out["ui/button_EmptyShop_bigger_quest_medieval"] = lambda: quest_card(True)
    out["ui/next_btn"] = next_arrow
    out["ui/coins3"] = coins_stack
    out["ui/nappitausta3_128"] = counter_plate
    out["misc/bgshine"] = shine
    out["misc/exp_center"] = burst
    out["newtiles/underwater/buble"] = bubble
    out["singleplay/bg_shop"] = shop_background
    return out


def main():
    drawn = pictures()
    for stem, draw in sorted(drawn.items()):
        out = os.path.join(ROOT, "res", "art", stem + ".svg")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w") as fh:
            fh.write(draw())
    print(f"{len(drawn)} pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
