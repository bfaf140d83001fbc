"""Board shapes: each fills the inside of a walled board with walls ('#'),
bricks ('.') and floor ('e'). The level designers put starts, doors,
monsters and devices on top."""

import random

from board import Board

WALLC, BRICKC, FLOORC = ord('#'), ord('.'), ord('e')


def _interior(board):
    for r in range(1, board.h - 1):
        for c in range(1, board.w - 1):
            yield c, r


def pillars(board, rng, floor=0.08):
    """The classic field: a wall on every cell with even column and row."""
    for c, r in _interior(board):
        if c % 2 == 0 and r % 2 == 0:
            board.set(c, r, WALLC)
        else:
            board.set(c, r, FLOORC if rng.random() < floor else BRICKC)


def rooms(board, rng, floor=0.06):
    """Pillared rooms behind full-height walls with two brick doorways each."""
    pillars(board, rng, floor)
    step = rng.choice([6, 8])
    x = step + rng.choice([0, 2])
    while x < board.w - 4:
        gaps = rng.sample([1, 3, 5, 7, 9], 2)
        for r in range(1, board.h - 1):
            board.set(x, r, BRICKC if r in gaps else WALLC)
        x += step


def serpentine(board, rng, floor=0.1):
    """Walls across rows 3 and 7, open at opposite ends: an S-shaped path."""
    for c, r in _interior(board):
        board.set(c, r, FLOORC if rng.random() < floor else BRICKC)
    for r, open_right in ((3, True), (7, False)):
        for c in range(1, board.w - 1):
            opening = c >= board.w - 4 if open_right else c <= 2
            if not opening:
                board.set(c, r, WALLC)
        # a few brick windows through the walls
        for _ in range(max(1, board.w // 12)):
            board.set(rng.randrange(4, board.w - 4), r, BRICKC)
    for c, r in _interior(board):
        if r in (1, 5, 9) and c % 4 == 0 and rng.random() < 0.5:
            board.set(c, r, WALLC)


def islands(board, rng, floor=0.12):
    """Open brick field with wall islands of a few cells."""
    for c, r in _interior(board):
        board.set(c, r, FLOORC if rng.random() < floor else BRICKC)
    shapes = [
        [(0, 0), (1, 0), (0, 1), (1, 1)],
        [(0, 0), (1, 0), (2, 0)],
        [(0, 0), (0, 1), (0, 2)],
        [(1, 0), (0, 1), (1, 1), (2, 1), (1, 2)],
        [(0, 0), (1, 1), (2, 2)],
    ]
    taken = set()
    for _ in range(board.w * 2):
        shape = rng.choice(shapes)
        c0, r0 = rng.randrange(2, board.w - 4), rng.randrange(2, board.h - 4)
        cells = [(c0 + dc, r0 + dr) for dc, dr in shape]
        halo = {(x + a, y + b) for x, y in cells for a in (-1, 0, 1) for b in (-1, 0, 1)}
        if any(not board.inside(x, y) or x >= board.w - 2 for x, y in cells) or halo & taken:
            continue
        for x, y in cells:
            board.set(x, y, WALLC)
        taken |= set(cells)


def maze(board, rng, loops=0.3, floor=0.15):
    """A maze: passages on odd cells, walls between, extra openings for loops;
    passages hold bricks and some floor."""
    for c, r in _interior(board):
        board.set(c, r, WALLC)
    cols = list(range(1, board.w - 1, 2))
    rows = list(range(1, board.h - 1, 2))
    start = (cols[0], rows[len(rows) // 2])
    seen = {start}
    stack = [start]
    board.set(*start, BRICKC)
    while stack:
        c, r = stack[-1]
        options = [(c + dc, r + dr) for dc, dr in ((2, 0), (-2, 0), (0, 2), (0, -2))
                   if (c + dc, r + dr) not in seen and 0 < c + dc < board.w - 1 and 0 < r + dr < board.h - 1]
        if not options:
            stack.pop()
            continue
        x, y = rng.choice(options)
        board.set((c + x) // 2, (r + y) // 2, BRICKC)
        board.set(x, y, BRICKC)
        seen.add((x, y))
        stack.append((x, y))
    for c, r in _interior(board):
        if board.get(c, r) == WALLC and (c % 2 == 1) != (r % 2 == 1) and rng.random() < loops:
            board.set(c, r, BRICKC)
    for c, r in _interior(board):
        if board.get(c, r) == BRICKC and rng.random() < floor:
            board.set(c, r, FLOORC)


def keep(board, rng, floor=0.06):
    """Pillars with a walled keep at the right end around the exit."""
    pillars(board, rng, floor)
    left = board.w - 8
    for c in range(left, board.w - 1):
        for r in (2, 8):
            board.set(c, r, WALLC)
    for r in range(2, 9):
        board.set(left, r, WALLC)
    for c in range(left + 1, board.w - 1):
        for r in range(3, 8):
            board.set(c, r, BRICKC if (c + r) % 3 else FLOORC)
    for r in rng.sample([3, 5, 7], 2):
        board.set(left, r, BRICKC)


def zigzag(board, rng, floor=0.08):
    """Wall columns that hang from the top and stand on the bottom in turn."""
    for c, r in _interior(board):
        board.set(c, r, FLOORC if rng.random() < floor else BRICKC)
    step = rng.choice([4, 5])
    top = True
    for c in range(3, board.w - 3, step):
        rows = range(1, 7) if top else range(4, board.h - 1)
        for r in rows:
            board.set(c, r, WALLC)
        top = not top


def diamonds(board, rng, floor=0.08):
    """A lattice of walls on the diagonals."""
    for c, r in _interior(board):
        if (c + r) % 4 == 0 and (c - r) % 4 == 0:
            board.set(c, r, WALLC)
        elif (c + r) % 4 == 2 and (c - r) % 4 == 2 and rng.random() < 0.6:
            board.set(c, r, WALLC)
        else:
            board.set(c, r, FLOORC if rng.random() < floor else BRICKC)


def halls(board, rng, floor=0.1):
    """Three long halls split by walls on rows 3 and 7 with many openings."""
    for c, r in _interior(board):
        board.set(c, r, FLOORC if rng.random() < floor else BRICKC)
    for r in (3, 7):
        for c in range(1, board.w - 1):
            board.set(c, r, WALLC if rng.random() < 0.7 else BRICKC)
    for c, r in _interior(board):
        if r not in (3, 7) and c % 2 == 0 and r % 2 == 0 and rng.random() < 0.5:
            board.set(c, r, WALLC)


SHAPES = {
    'pillars': pillars,
    'rooms': rooms,
    'serpentine': serpentine,
    'islands': islands,
    'maze': maze,
    'keep': keep,
    'zigzag': zigzag,
    'diamonds': diamonds,
    'halls': halls,
}


def make(shape, width, rng, height=11, **kw):
    board = Board(width, height=height)
    SHAPES[shape](board, rng, **kw)
    return board
