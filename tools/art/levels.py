#!/usr/bin/env python3
"""Draws pictures of the campaign and quest boards under res/art/ (see
res/art/README.md): the lever cells, a lever leaning left (off) or right
(on) on the plain stone base or, for the lever groups of the underwater
levels, on a base that keeps its colour under the water tint; and the speech
bubble of the hero and the monsters, dark so that its white text reads
whether it is drawn see-through (the hero's) or solid (a monster's); and the
objectives panel of the campaign HUD, which hangs from the screen's top-left
corner: its frame runs along its right and lower edges only, so that it
looks the same whether the HUD raises a quarter of it over the top edge (one
or two objectives) or not.

    python3 tools/art/levels.py

The sources carry their own note instead of the generator's mark, so
tools/art/generate.py keeps them as hand-made. The output is the same on
every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
from svg import INK, circle, ellipse, line, path, rect, shade

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTE = "<!-- drawn by tools/art/levels.py -->"

# The knob colour of each lever group (the level's link tag); group 1 (and
# any other) is red.
KNOBS = {"": "#e8553a", "2_underwaterfix": "#3ac8e8", "3": "#f5c530", "4_underwaterfix": "#2fb85a",
         "5": "#8a4fd0", "6": "#ff8fc8", "7": "#f0f0f0"}


def lever(right, group):
    underwater = group.endswith("underwaterfix")
    base = "#5d6d7e" if underwater else "#8d8577"
    body = ellipse(32, 54, 24, 6, "#000000", extra=' fill-opacity="0.3"')
    body += rect(10, 38, 44, 18, base, rx=5, sw=3)
    body += rect(14, 41, 36, 4, shade(base, 1.3), rx=2)
    # The stick from the base's pivot to the knob, leaning to its side.
    tip = (50, 12) if right else (14, 12)
    body += line([(32, 42), tip], INK, 9) + line([(32, 42), tip], "#c8ccd2", 5)
    body += circle(32, 42, 5, shade(base, 0.7), sw=2)
    knob = KNOBS[group]
    body += circle(tip[0], tip[1], 8, knob, sw=3)
    body += circle(tip[0] - 2.5, tip[1] - 2.5, 2.5, "#ffffff", extra=' fill-opacity="0.6"')
    return svg.doc(64, 64, body, mark=NOTE)


def speech_bubble():
    # The body fills most of the picture (the text is laid over its middle,
    # at 0.55 of the height); the tail is short.
    body = path("M6,3 Q3,3 3,6 V49 Q3,52 6,52 H22 L14,62 L32,52 H58 Q61,52 61,49 V6 Q61,3 58,3 Z", "#2a2436",
                stroke="#f4efe6", sw=3)
    return svg.doc(64, 64, body, mark=NOTE)


def objectives_panel():
    body = path("M0,0 H244 V212 Q244,244 212,244 H0 Z", "#000000", stroke="none", sw=0,
                extra=' fill-opacity="0.3" transform="translate(6 6)"')
    body += path("M0,0 H244 V212 Q244,244 212,244 H0 Z", "#ffffff")
    body += path("M0,0 H232 V206 Q232,232 206,232 H0 Z", "#2a3550")
    body += line([(244, 0), (244, 212)], INK, 8) + path("M244,212 Q244,244 212,244", "none", INK, 8)
    body += line([(212, 244), (0, 244)], INK, 8)
    return svg.doc(256, 256, body, mark=NOTE)


def main():
    written = 0
    with open(os.path.join(ROOT, "res", "art", "singleplay", "objectivesBG.svg"), "w") as fh:
        fh.write(objectives_panel())
    written += 1
    with open(os.path.join(ROOT, "res", "art", "singleplay", "puhekupla2.svg"), "w") as fh:
        fh.write(speech_bubble())
    written += 1
    for side, right in (("vasen", False), ("oikea", True)):
        for group in KNOBS:
            out = os.path.join(ROOT, "res", "art", "tiles", "sp", f"vipu_{side}{group}.svg")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            with open(out, "w") as fh:
                fh.write(lever(right, group))
            written += 1
    print(f"{written} pictures written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
