#!/usr/bin/env python3
"""Writes the game's vector pictures under res/art/ (see res/art/README.md).

    python3 tools/art/generate.py PICTURE_LIST [--only PREFIX]

PICTURE_LIST is the list of pictures the code loads, one line each:
"path from [width height]", as the art test writes it with
ARENA_PICTURE_LIST set. Each picture gets res/art/<path minus extension>.svg,
drawn by the first rule of RULES whose pattern matches the path. Pictures
are drawn on their declared size (or the family's own size when none is
declared). The output is deterministic: the same list gives the same files.
Generated files carry a mark; a source without it was written by hand and
is never overwritten.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import families
from svg import MARK

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    only = None
    if "--only" in argv:
        only = argv[argv.index("--only") + 1]
    pictures = []
    with open(argv[1]) as fh:
        for raw in fh:
            parts = raw.split()
            if not parts:
                continue
            size = (float(parts[2]), float(parts[3])) if len(parts) >= 4 else None
            pictures.append((parts[0], size, parts[1] if len(parts) > 1 else ""))
    written, unmatched, kept = 0, [], []
    for picture, size, from_ in pictures:
        if only and not picture.startswith(only):
            continue
        body = families.draw(picture, size, from_)
        if body is None:
            unmatched.append(picture)
            continue
        stem = os.path.splitext(picture)[0]
        out = os.path.join(ROOT, "res", "art", stem + ".svg")
        if os.path.exists(out):
            with open(out) as fh:
                if MARK not in fh.read():
                    kept.append(picture)  # written by hand: left alone
                    continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w") as fh:
            fh.write(body)
        written += 1
    print(f"{written} pictures written, {len(kept)} hand-made sources kept")
    if unmatched:
        print(f"{len(unmatched)} pictures without a rule:")
        for p in unmatched:
            print("  " + p)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
