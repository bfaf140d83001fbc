"""The costume pieces a character wears on its head: heads, hairs, hats and
accessories, each in four views (taka back, etu front, vasen left, oikea
right). Drawn by families.draw through its rules.
"""

import math
import os
import re

from svg import (INK, circle, doc, ellipse, group, hue_colour, line, path, poly, rect, seed, shade, size_or, skull,
                 star_points)

# --- costume pieces ---------------------------------------------------------------------------------

VIEWS = {"taka": 0, "etu": 1, "vasen": 2, "oikea": 3}
# Heads, hairs and accessories share one canvas. The board hangs each by the
# point 0.36 of its height up from the bottom (the head's anchor); the HUD's
# character icon lays the hair and the accessories over the head picture
# pixel for pixel and puts a hat's anchor at (128, 155) of it, which is that
# point on a picture about 430 high.
HEAD_ANCHOR = 0.36
PIECE_CANVAS = (256, 431)
# The pieces are drawn on a 256 x 256 square at 0.78 about its own hanging
# point, leaving a margin; the square is moved down the canvas until the two
# hanging points meet, so a piece hangs on the board as drawn. At 431 the
# square moves by whole pixels (112 from the top, 63 from the bottom), so
# the board draws every piece pixel for pixel as on the square.
PIECE = "translate(128 164) scale(0.78) translate(-128 -164)"
SQUARE_SHIFT = (PIECE_CANVAS[1] - 256) * (1 - HEAD_ANCHOR)


def piece(w, h, body):
    return doc(w, h, group(group(body, PIECE), f"translate(0 {SQUARE_SHIFT:g})"), *PIECE_CANVAS)
# A piece that shows nothing (an empty slot, or a view that hides it): one
# clear pixel.
EMPTY = doc(1, 1, "")
SKINS = ["#f6d2b0", "#e8b48a", "#c68a5c", "#8d5a3a", "#f2c8a0", "#ffe0c8"]


def view_of(p):
    for k, v in VIEWS.items():
        if f"_{k}" in p:
            return v
    return 1


def face_features(cx, cy, s, view, style, eye_col=INK):
    """Eyes and mouth on a head of radius 100*s seen from `view`."""
    if view == 0:
        return ""
    dx = {1: 0, 2: -34, 3: 34}[view] * s
    gap = (30 if view == 1 else 20) * s
    out = []
    for side in ((-1, 1) if view == 1 else (-1, 1)):
        ex = cx + dx + side * gap
        if style % 3 == 0:
            out.append(ellipse(ex, cy - 8 * s, 13 * s, 17 * s, "#ffffff", sw=4 * s) +
                       circle(ex + dx * 0.12, cy - 5 * s, 7 * s, eye_col))
        elif style % 3 == 1:
            out.append(circle(ex, cy - 6 * s, 9 * s, eye_col))
        else:
            out.append(line([(ex - 10 * s, cy - 4 * s), (ex, cy - 12 * s), (ex + 10 * s, cy - 4 * s)], eye_col,
                             6 * s))
    my = cy + 34 * s
    if style % 4 == 0:
        out.append(path(f"M{cx + dx - 20 * s},{my} Q{cx + dx},{my + 22 * s} {cx + dx + 20 * s},{my}", "#c84040",
                        stroke=INK, sw=4 * s))
    elif style % 4 == 1:
        out.append(line([(cx + dx - 14 * s, my + 4 * s), (cx + dx + 14 * s, my + 4 * s)], INK, 5 * s))
    elif style % 4 == 2:
        out.append(ellipse(cx + dx, my + 4 * s, 9 * s, 11 * s, "#8a2a2a", sw=4 * s))
    else:
        out.append(path(f"M{cx + dx - 22 * s},{my - 2 * s} Q{cx + dx},{my + 16 * s} {cx + dx + 22 * s},{my - 2 * s}",
                        "none", INK, 5 * s))
    out.append(ellipse(cx + dx * 1.25, cy + 14 * s, 7 * s, 6 * s, "#000000", extra=' fill-opacity="0.15"'))
    return "".join(out)


def head_picture(p, size):
    w, h = size_or(size, *PIECE_CANVAS)
    name = os.path.basename(p)
    view = view_of(name)
    rnd = seed(re.sub(r"_(taka|etu|vasen|oikea)", "", name))
    skin = SKINS[rnd % len(SKINS)]
    if "skeleton" in name or "luuranko" in name:
        skin = "#f4f0e8"
    elif "orc" in name or "frozen" in name:
        skin = "#8fc06a" if "orc" in name else "#bfe4f4"
    elif "robot" in name:
        skin = "#a8b4c0"
    elif "horror" in name or "halloween" in name:
        skin = "#b8c8a8"
    if "empty" in name or "tyhja" in name:
        return EMPTY
    rx = 96 if view in (0, 1) else 86
    body = ellipse(128, 128, rx, 98, skin, sw=7)
    if "robot" in name:
        body = rect(128 - rx, 34, 2 * rx, 190, skin, rx=30, sw=7) + rect(100, 14, 56, 24, "#6f7b87", rx=6, sw=5)
    if view != 0:
        ears = ((-1, 1) if view == 1 else ((1,) if view == 2 else (-1,)))
        for side in ears:
            body = ellipse(128 + side * (rx + 4), 136, 16, 22, skin, sw=6) + body
        body += face_features(128, 128, 1.0, view, rnd >> 3)
        if (rnd >> 7) % 3 == 0:
            body += ellipse(128 + (0 if view == 1 else (-30 if view == 2 else 30)) - 52, 160, 14, 9, "#ff8a8a",
                            extra=' fill-opacity="0.5"') if view != 3 else ""
    return piece(w, h, body)


def hair_picture(p, size):
    w, h = size_or(size, *PIECE_CANVAS)
    name = os.path.basename(p)
    if "empty" in name:
        return EMPTY
    view = view_of(name)
    rnd = seed(re.sub(r"_(taka|etu|vasen|oikea)", "", name))
    style = rnd % 5
    # Light grey so the hair colour the game sets shows through.
    col, dark = "#f0f0f0", "#b8b8b8"
    if view == 0:
        body = path("M30,120 C30,30 226,30 226,120 L226,190 C180,220 76,220 30,190 Z", col, sw=7)
    else:
        fringe = {0: "M30,130 C20,20 236,20 226,130 C200,90 160,80 128,92 C96,80 56,90 30,130 Z",
                  1: "M28,140 L40,60 L70,80 L90,30 L118,70 L140,20 L160,70 L190,36 L200,84 L228,70 L226,140 "
                     "C190,96 66,96 28,140 Z",
                  2: "M30,120 C30,20 226,20 226,120 L236,230 L200,230 L196,120 C150,90 106,90 60,120 L56,230 "
                     "L20,230 Z",
                  3: "M100,110 L110,10 L146,10 L156,110 Z",
                  4: "M30,124 C30,30 226,30 226,124 C190,100 150,96 128,100 C106,96 66,100 30,124 Z "
                     "M100,40 C90,0 166,0 156,40 Z"}[style]
        body = path(fringe, col, sw=7)
        if view in (2, 3):
            body = group(body, f"translate({-14 if view == 2 else 14} 0)")
    body += line([(90, 60), (110, 90)], dark, 4) + line([(150, 56), (160, 86)], dark, 4)
    return piece(w, h, body)


HAT_SHAPES = ["cap", "top", "crown", "beanie", "cone", "helmet", "cowboy", "horns", "bow", "ears"]


def hat_shape_of(name, rnd):
    for key, shape in (("crown", "crown"), ("cap", "cap"), ("stetson", "cowboy"), ("viking", "horns"),
                       ("sarvet", "horns"), ("wizard", "cone"), ("elf", "elf"), ("joulu", "cone"), ("pipo", "beanie"),
                       ("halo", "halo"), ("korvat", "ears"), ("rusetti", "bow"), ("flower", "flower"),
                       ("pirate", "pirate"), ("fez", "top"), ("tinfoil", "cone"), ("huppu", "beanie"),
                       ("helmet", "helmet"), ("nfl", "helmet"), ("army", "helmet"), ("orc", "horns"),
                       ("jester", "jester"), ("king", "crown"), ("queen", "crown"), ("Candles", "crown")):
        if key in name:
            return shape
    return HAT_SHAPES[rnd % len(HAT_SHAPES)]


# How a hat hangs on a head. The board puts a hat's anchor (0.5, 0.405) on
# the head's anchor (0.5, 0.36) and draws a hat pixel at 0.9768 / 0.66 of a
# head pixel for hats below 34, at 0.703296 / 0.66 for the others. The item
# grid shows the front picture centred on its cell, scaled and placed by the
# rules of CustomizeItemsDialog::addIcon (hat_grid_rule below). A hat sits on
# the forehead; the canvas is tall enough that the hat stays inside its cell
# and a hat too big for the cell is drawn smaller about its seat.
HEAD_ANCHOR_Y = PIECE_CANVAS[1] * (1 - HEAD_ANCHOR)  # head pixels from the top of a head picture
HAT_ANCHOR = 1 - 0.405  # fraction of a hat picture from its top
# Head pixels from the top of the head's drawing square (see PIECE):
SEAT_RIM = SQUARE_SHIFT + 113  # the hat's lowest line at the middle, just above the eyes
SEAT_CROWN = SQUARE_SHIFT + 76  # the top of the head, for bows, ears and flowers
HAT_CANVAS = {False: (256, 384), True: (256, 576)}  # (width, height) by "drawn at the smaller scale"
CELL_MARGIN = 0.05  # of the cell's picture, kept clear on each side
# The board always draws hat 43 lower, by 9 % of the head bone's height (18
# head pixels on the game's skeleton); its picture carries it higher.
HAT_RAISE = {43: 18}


def hat_ids():
    """Hat id by picture base name, read from the catalogue's table."""
    if not hasattr(hat_ids, "table"):
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "wardrobe",
                           "CatalogueTables.cpp")
        with open(src) as fh:
            text_ = fh.read()
        block = text_[text_.index("kHats["):]
        block = block[:block.index("};")]
        names = re.findall(r'\{"([^"]*)",\s*-?\d+\}', block)
        if len(names) < 2:
            raise RuntimeError("no hat table in " + src)
        hat_ids.table = {n: i for i, n in enumerate(names) if n}
    return hat_ids.table


def hat_pixel_in_head_pixels(hat_id):
    return (0.9768 if hat_id < 34 else 0.703296) / 0.66


def hat_grid_rule(name, hat_id):
    """(scale, position) of the front picture on its grid cell."""
    if name in ("hat_cap_etu.png", "hat_elf_etu.png", "hat_capred_etu.png", "hat_capmagenta_etu.png",
                "hat_capyellow_etu.png", "hat_nerd_etu.png"):
        return 2.2, (0.5, 0.6)
    if name in ("hw_hat_halloween_etu.png", "ar_6_etu.png"):
        return 1.9, (0.5, 0.5)
    if len(name) > 18 and name.startswith("ar_army0"):
        return 1.9, (0.5, 0.7)
    if (len(name) > 5 and name.startswith("orc_")) or hat_id > 34:
        return 1.6, (0.5, 0.7)
    return 2.0, (0.5, 0.5)


def cell_window(w, h, rule):
    """The cell's picture on a hat canvas: (left, top, right, bottom) in canvas pixels, margins taken off."""
    scale, (px, py) = rule
    side = max(w, h) / scale  # the cell's picture fits a box of `scale` cells, the canvas fits that box
    m = side * CELL_MARGIN
    return (w / 2 - px * side + m, h / 2 - (1 - py) * side + m, w / 2 + (1 - px) * side - m,
            h / 2 + py * side - m)


# Per shape: the drawing's box on its 256 grid (x0, y0, x1, y1), the grid row
# that sits on the seat (the lowest line of the drawing at its middle), the
# seat, and head pixels per grid unit.
HAT_FRAMES = {
    "cap": ((40, 56, 216, 171), 170, SEAT_RIM, 0.88),
    "top": ((24, 46, 232, 184), 182, SEAT_RIM, 0.92),
    "crown": ((46, 44, 210, 164), 163, SEAT_RIM, 0.92),
    "beanie": ((32, 26, 224, 174), 172, SEAT_RIM, 0.84),
    "cone": ((32, 4, 224, 181), 180, SEAT_RIM, 0.9),
    "helmet": ((32, 68, 224, 174), 172, SEAT_RIM, 0.85),
    "cowboy": ((6, 60, 250, 178), 176, SEAT_RIM, 0.86),
    "horns": ((4, 36, 252, 164), 163, SEAT_RIM, 0.86),
    "pirate": ((26, 62, 230, 154), 140, SEAT_RIM, 0.84),
    "jester": ((4, 26, 252, 164), 163, SEAT_RIM, 0.86),
    "elf": ((32, 66, 250, 181), 180, SEAT_RIM, 0.9),
    "bow": ((56, 76, 200, 164), 150, SEAT_CROWN + 10, 0.75),
    "ears": ((24, 22, 232, 118), 104, SEAT_CROWN + 6, 0.82),
    "halo": ((34, 13, 222, 67), 60, SEAT_CROWN - 22, 0.8),
    "flower": ((66, 38, 190, 162), 130, SEAT_CROWN + 4, 0.7),
}


def hat_transform(shape, name, hat_id, w, h):
    """SVG transform from the shape's 256 grid to the hat canvas."""
    (x0, y0, x1, y1), seat_row, seat, per_unit = HAT_FRAMES[shape]
    k = per_unit / hat_pixel_in_head_pixels(hat_id)  # canvas pixels per grid unit
    seat -= HAT_RAISE.get(hat_id, 0)
    sx, sy = w / 2, h * HAT_ANCHOR + (seat - HEAD_ANCHOR_Y) / hat_pixel_in_head_pixels(hat_id)
    # Every view is drawn like the front one, so the front's cell decides.
    front = re.sub(r"_(taka|vasen|oikea)\.png$", "_etu.png", name)
    left, top, right, bottom = cell_window(w, h, hat_grid_rule(front, hat_id))
    fit = 1.0
    for reach, room in ((seat_row - y0, sy - top), (y1 - seat_row, bottom - sy), (128 - x0, sx - left),
                        (x1 - 128, right - sx)):
        if reach > 0:
            fit = min(fit, room / (reach * k))
    k *= max(fit, 0.2)
    return f"translate({sx:.2f} {sy:.2f}) scale({k:.4f}) translate(-128 {-seat_row})"


def hat_picture(p, size):
    name = os.path.basename(p)
    view = view_of(name)
    base = re.sub(r"_(taka|etu|vasen|oikea)", "", name)
    stem = re.sub(r"(hair)?\.png$", "", base)
    hat_id = hat_ids().get(stem, 0)
    w, h = size_or(size, *HAT_CANVAS[hat_id >= 34])
    rnd = seed(base)
    shape = hat_shape_of(base, rnd)
    col = hue_colour(base, 0.65, 0.85)
    if shape == "crown":
        col = "#f2c230"
    dark, light = shade(col, 0.65), shade(col, 1.3)
    sx = 1.0 if view in (0, 1) else 0.82
    b = []
    if shape == "cap":
        b.append(path("M44,150 C44,60 212,60 212,150 Z", col, sw=7))
        if view != 0:
            bx = {1: 128, 2: 70, 3: 186}[view]
            b.append(ellipse(bx, 152, 80 if view == 1 else 60, 16, dark, sw=6))
        b.append(circle(128, 70, 10, light, sw=4))
    elif shape == "top":
        b.append(ellipse(128, 160, 100, 20, dark, sw=7))
        b.append(rect(70, 50, 116, 110, col, rx=8, sw=7))
        b.append(rect(70, 128, 116, 18, light, sw=5))
    elif shape == "crown":
        b.append(poly([(50, 160), (50, 70), (88, 110), (128, 50), (168, 110), (206, 70), (206, 160)], col, sw=7))
        b.append(circle(128, 130, 12, "#e8304a", sw=4))
        b.append(circle(84, 136, 9, "#3a7bd5", sw=3))
        b.append(circle(172, 136, 9, "#2fb85a", sw=3))
    elif shape == "beanie":
        b.append(path("M40,160 C40,50 216,50 216,160 Z", col, sw=7))
        b.append(rect(36, 140, 184, 30, light, rx=12, sw=6))
        b.append(circle(128, 50, 20, light, sw=6))
    elif shape == "cone":
        b.append(poly([(128, 10), (46, 160), (210, 160)], col, sw=7))
        b.append(ellipse(128, 162, 92, 16, light, sw=6))
        b.append(poly(star_points(128, 90, 18, 8, 5), "#ffd23f", sw=3))
    elif shape == "helmet":
        b.append(path("M36,170 C36,40 220,40 220,170 Z", col, sw=7))
        b.append(line([(128, 84), (128, 164)], light, 12))
        if view != 0:
            b.append(line([(64 if view != 3 else 150, 150), (106 if view != 3 else 200, 150)], INK, 8))
    elif shape == "cowboy":
        b.append(ellipse(128, 150, 118, 24, dark, sw=7))
        b.append(path("M72,150 C72,60 100,80 128,70 C156,80 184,60 184,150 Z", col, sw=7))
        b.append(rect(72, 128, 112, 14, "#5a3a20"))
    elif shape == "horns":
        b.append(path("M40,160 C40,60 216,60 216,160 Z", "#9aa3ad", sw=7))
        b.append(path("M48,124 C10,110 6,60 18,40 C34,74 58,90 78,100 Z", "#f4f0e8", sw=6))
        b.append(path("M208,124 C246,110 250,60 238,40 C222,74 198,90 178,100 Z", "#f4f0e8", sw=6))
    elif shape == "bow":
        b.append(poly([(128, 120), (60, 80), (60, 160)], col, sw=7))
        b.append(poly([(128, 120), (196, 80), (196, 160)], col, sw=7))
        b.append(circle(128, 120, 20, light, sw=6))
    elif shape == "ears":
        for side in (-1, 1):
            b.append(ellipse(128 + side * 70, 70, 30, 44, col, sw=7))
            b.append(ellipse(128 + side * 70, 74, 16, 26, light))
    elif shape == "halo":
        b.append(ellipse(128, 40, 80, 20, "none", stroke="#ffd23f", sw=14))
    elif shape == "flower":
        for a in range(0, 360, 60):
            b.append(circle(128 + 34 * math.cos(math.radians(a)), 100 + 34 * math.sin(math.radians(a)), 24, col,
                            sw=5))
        b.append(circle(128, 100, 22, "#ffd23f", sw=5))
    elif shape == "pirate":
        b.append(path("M30,150 C60,40 196,40 226,150 C180,130 76,130 30,150 Z", "#2b2b33", sw=7))
        b.append(skull(128, 100, 0.9))
    elif shape == "jester":
        b.append(path("M40,160 C40,80 90,60 128,70 C166,60 216,80 216,160 Z", col, sw=7))
        b.append(path("M60,112 C34,80 22,64 22,44", "none", col, 18))
        b.append(path("M196,112 C222,80 234,64 234,44", "none", shade(col, 0.7), 18))
        b.append(circle(22, 44, 14, "#ffd23f", sw=5))
        b.append(circle(234, 44, 14, "#ffd23f", sw=5))
    elif shape == "elf":  # a soft cone that droops to one side
        b.append(path("M46,160 C60,90 130,56 230,96 C186,104 176,130 210,160 Z", col, sw=7))
        b.append(ellipse(128, 162, 92, 16, light, sw=6))
        b.append(circle(232, 98, 14, "#ffffff", sw=5))
    body = group("".join(b), f"translate({128 * (1 - sx)} 0) scale({sx} 1)")
    return doc(w, h, group(body, hat_transform(shape, name, hat_id, w, h)), w, h)


def accessory_picture(p, size, kind):
    w, h = size_or(size, *PIECE_CANVAS)
    name = os.path.basename(p)
    view = view_of(name)
    base = re.sub(r"_(taka|etu|vasen|oikea)_256", "", name)
    if view == 0 or "tyhja" in base:
        return EMPTY
    rnd = seed(base)
    dx = {1: 0, 2: -34, 3: 34}[view]
    cx, cy = 128 + dx, 128
    col = hue_colour(base, 0.6, 0.8)
    b = []
    if kind == 0:  # eyes: drawn light, the game colours them
        for side in (-1, 1) if view == 1 else (-1, 1):
            ex = cx + side * (30 if view == 1 else 20)
            b.append(ellipse(ex, cy - 8, 14, 18 + rnd % 4, "#ffffff", sw=4))
            b.append(circle(ex, cy - 4, 8, "#d8d8d8"))
            b.append(circle(ex - 2, cy - 8, 3, "#ffffff"))
    elif kind == 1:  # glasses
        shape = rnd % 3
        for side in (-1, 1):
            ex = cx + side * (30 if view == 1 else 20)
            if shape == 0:
                b.append(circle(ex, cy - 8, 22, "#bfe8ff", stroke=INK, sw=6, extra=' fill-opacity="0.4"'))
            elif shape == 1:
                b.append(rect(ex - 24, cy - 26, 48, 34, "#202028", rx=8, sw=5))
            else:
                b.append(poly(star_points(ex, cy - 8, 26, 12, 5), col, sw=4))
        b.append(line([(cx - 10, cy - 10), (cx + 10, cy - 10)], INK, 5))
    else:  # face: moustache, beard, mask, marks
        shape = rnd % 4
        if "beard" in base or shape == 0:
            b.append(path(f"M{cx - 60},{cy + 20} Q{cx},{cy + 130} {cx + 60},{cy + 20} Q{cx},{cy + 60} {cx - 60},"
                          f"{cy + 20} Z", "#7a4a2a", sw=5))
        elif "mark" in base or shape == 1:
            b.append(line([(cx - 50, cy + 14), (cx - 30, cy + 20)], "#e8304a", 8))
            b.append(line([(cx + 30, cy + 20), (cx + 50, cy + 14)], "#e8304a", 8))
        elif "zorro" in base or "eyepatch" in base or shape == 2:
            b.append(rect(cx - 62, cy - 24, 124, 30, "#202028", rx=14, sw=4))
            b.append(ellipse(cx - 28, cy - 9, 12, 8, "#ffffff"))
            b.append(ellipse(cx + 28, cy - 9, 12, 8, "#ffffff"))
        else:
            b.append(path(f"M{cx - 40},{cy + 30} Q{cx - 20},{cy + 14} {cx},{cy + 26} Q{cx + 20},{cy + 14} "
                          f"{cx + 40},{cy + 30} Q{cx},{cy + 44} {cx - 40},{cy + 30} Z", "#3a2a20", sw=4))
    return piece(w, h, "".join(b))
