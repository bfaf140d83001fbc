"""Drafting helpers shared by the level designers: the retry loop and the
text-map file format."""

import json
import os
import random

import board as B


def first_valid(draft, check, salt, what, attempts=300):
    """Drafts with seeds salt, salt + 1, ... until check finds no problem."""
    for attempt in range(attempts):
        rng = random.Random(salt + attempt)
        try:
            result = draft(rng)
        except ValueError:
            continue
        if not check(result):
            return result
    raise SystemExit('no valid map for %s' % what)


def text_map(header, board):
    """A text map: the JSON header, then the eleven rows."""
    rows = '\n'.join(B.text_row(row) for row in board.rows_bytes())
    return json.dumps(header) + '\n' + rows + '\n'


def write_text_maps(folder, levels, make_text):
    os.makedirs(folder, exist_ok=True)
    for level in levels:
        with open(os.path.join(folder, '%d.txt' % level), 'w') as f:
            f.write(make_text(level))
    print('wrote %s/%d.txt .. %d.txt' % (folder, levels[0], levels[-1]))
