"""Small helpers for writing SVG pictures: documents, shapes, colours and a
block-letter stroke font (so pictures with words need no font files)."""

import colorsys
import hashlib

INK = "#2b2233"  # outline colour of every picture


def doc(w, h, body, vw=None, vh=None):
    vw = w if vw is None else vw
    vh = h if vh is None else vh
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {vw} {vh}">\n{body}\n</svg>\n')


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def rect(x, y, w, h, fill, rx=0, stroke=INK, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if sw else ""
    r = f' rx="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} fill="{fill}"{s}{extra}/>'


def circle(cx, cy, r, fill, stroke=INK, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if sw else ""
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{s}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if sw else ""
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{s}{extra}/>'


def poly(points, fill, stroke=INK, sw=0, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    s = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"' if sw else ""
    return f'<polygon points="{pts}" fill="{fill}"{s}{extra}/>'


def line(points, stroke=INK, sw=2, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return (f'<polyline points="{pts}" fill="none" stroke="{stroke}" stroke-width="{f(sw)}" '
            f'stroke-linecap="round" stroke-linejoin="round"{extra}/>')


def path(d, fill, stroke=INK, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"' if sw else ""
    return f'<path d="{d}" fill="{fill}"{s}{extra}/>'


def group(body, transform="", opacity=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{f(opacity)}"' if opacity is not None else ""
    return f"<g{t}{o}>{body}</g>"


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
    return f'<defs><radialGradient id="{id_}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}">{s}</radialGradient></defs>'


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
    return (f'<defs><linearGradient id="{id_}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}">{s}'
            f'</linearGradient></defs>')


def star_points(cx, cy, r1, r2, n, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- colours -----------------------------------------------------------------

def rgb(hexc):
    hexc = hexc.lstrip("#")
    return tuple(int(hexc[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    c = lambda v: max(0, min(255, int(round(v))))
    return f"#{c(r):02x}{c(g):02x}{c(b):02x}"


def shade(col, k):
    """k < 1 darkens, k > 1 lightens towards white."""
    r, g, b = rgb(col)
    if k <= 1:
        return hexc(r * k, g * k, b * k)
    t = k - 1
    return hexc(r + (255 - r) * t, g + (255 - g) * t, b + (255 - b) * t)


def seed(name):
    return int(hashlib.md5(name.encode()).hexdigest()[:8], 16)


def hue_colour(name, s=0.6, v=0.85, offset=0):
    h = ((seed(name) + offset) % 360) / 360.0
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return hexc(r * 255, g * 255, b * 255)


# --- block letters ---------------------------------------------------------------
# Each glyph: strokes on a 4 x 6 grid (y down); "." marks a dot.
_O = [(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]
_P = [(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]
GLYPHS = {
    "A": [[(0, 6), (0, 2), (2, 0), (4, 2), (4, 6)], [(0, 4), (4, 4)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "D": [[(0, 0), (0, 6), (2, 6), (4, 4), (4, 2), (2, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3), (2, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "J": [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 4)], [(1, 3), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [_O],
    "P": [_P],
    "Q": [_O, [(2, 4), (4, 6)]],
    "R": [_P, [(2, 3), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 3), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "0": [_O, [(4, 1), (0, 5)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (0, 6), (4, 6)]],
    "3": [[(0, 0), (4, 0), (2, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "4": [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    "5": [[(4, 0), (0, 0), (0, 3), (3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]],
    "6": [[(3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (1, 6)]],
    "8": [[(1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1, 3), (0, 4), (0, 5), (1, 6), (3, 6),
           (4, 5), (4, 4), (3, 3)]],
    "9": [[(4, 3), (1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6)]],
    "!": [[(2, 0), (2, 4)], "."],
    "?": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (2, 3), (2, 4)], "."],
    "+": [[(0, 3), (4, 3)], [(2, 1), (2, 5)]],
    "-": [[(0.5, 3), (3.5, 3)]],
    "#": [[(1, 0), (1, 6)], [(3, 0), (3, 6)], [(0, 2), (4, 2)], [(0, 4), (4, 4)]],
    "@": [[(3, 4), (3, 2), (1, 2), (1, 4), (4, 4), (4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (4, 6)]],
    "*": [[(2, 1), (2, 5)], [(0, 2), (4, 4)], [(4, 2), (0, 4)]],
    ".": ["."],
    "'": [[(2, 0), (2, 1.5)]],
    " ": [],
}


def text(word, cx, cy, h, fill="#ffffff", outline=INK, weight=0.2, max_w=None):
    """Block letters centred on (cx, cy), h tall; an outline stroke under a
    fill stroke. max_w narrows the letters to fit."""
    word = word.upper()
    unit = h / 6.0
    advance = 6.0
    width_units = len(word) * advance - 2.0
    if max_w and width_units * unit > max_w:
        unit_x = max_w / width_units
    else:
        unit_x = unit
    x0 = cx - width_units * unit_x / 2
    y0 = cy - h / 2
    sw = h * weight
    strokes, dots = [], []
    for i, ch in enumerate(word):
        gx = x0 + i * advance * unit_x
        for s in GLYPHS.get(ch, GLYPHS["?"]):
            if s == ".":
                dots.append((gx + 2 * unit_x, y0 + 6 * unit))
            else:
                strokes.append([(gx + x * unit_x, y0 + y * unit) for x, y in s])
    out = []
    for colour, width in ((outline, sw * 2.0), (fill, sw)):
        for s in strokes:
            out.append(line(s, colour, width))
        for x, y in dots:
            out.append(circle(x, y, width * 0.55, colour))
    return "".join(out)
