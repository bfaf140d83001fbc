"""Putting starts, doors, monsters and devices on a shaped board, and the
repair pass that opens every cell to the hero."""

import math
from collections import deque

import board as B

WALLC, BRICKC, FLOORC = ord('#'), ord('.'), ord('e')


def b(ch):
    return ord(ch) if isinstance(ch, str) else ch


def place_start(board, rng, column=1, row=None):
    if row is None:
        row = rng.choice([3, 5, 7]) if board.w > 15 else 5
    board.set(column, row, '1')
    # an L of floor: right, and up or down
    board.set(column + 1, row, FLOORC)
    vertical = row + 1 if row < board.h - 2 else row - 1
    board.set(column, vertical, FLOORC)
    if board.get(column + 1, vertical) == WALLC:
        board.set(column + 1, vertical, FLOORC)
    return column, row


def start_of(board):
    cells = board.find('1')
    return cells[0] if cells else None


def distance(a, p):
    return math.hypot(a[0] - p[0], a[1] - p[1])


def free_cells(board, states=(B.BRICK, B.FLOOR), min_col=1, max_col=None, rows=None, avoid=()):
    out = []
    for c, r, v in board.all_cells():
        if not board.inside(c, r):
            continue
        if c < min_col or (max_col is not None and c > max_col):
            continue
        if rows is not None and r not in rows:
            continue
        if (c, r) in avoid or v in (b('1'), b('D'), b('d')):
            continue
        if board.state(c, r) in states and board.entry(v)[1] == 0 and not (1 <= v <= 28):
            out.append((c, r))
    return out


def place_door(board, rng, ch='D', column=None, row=None):
    if column is None:
        column = board.w - 2
    if row is None:
        row = rng.randrange(1, board.h - 1)
    board.set(column, row, ch)
    # the door stands in the open: its neighbours inside are bricks or floor
    for x, y in ((column - 1, row), (column, row - 1), (column, row + 1)):
        if board.inside(x, y) and board.get(x, y) == WALLC:
            board.set(x, y, BRICKC)
    return column, row


def place_far(board, rng, ch, count, min_dist=6.0, min_col=1, max_col=None, rows=None, states=(B.BRICK, B.FLOOR),
              open_around=0):
    """Puts `ch` on `count` cells at least min_dist from the start."""
    start = start_of(board)
    cells = [p for p in free_cells(board, states, min_col, max_col, rows) if not start or distance(p, start) >= min_dist]
    rng.shuffle(cells)
    placed = []
    for p in cells:
        if len(placed) >= count:
            break
        if any(abs(p[0] - q[0]) + abs(p[1] - q[1]) < 3 for q in placed):
            continue
        board.set(p[0], p[1], ch)
        for _ in range(open_around):
            open_one_neighbour(board, rng, p)
        placed.append(p)
    return placed


def open_one_neighbour(board, rng, p):
    options = [(p[0] + dc, p[1] + dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    options = [q for q in options if board.inside(*q) and board.get(*q) in (BRICKC, WALLC)]
    if options:
        q = rng.choice(options)
        board.set(q[0], q[1], FLOORC)


def scatter(board, rng, ch, probability, states=(B.BRICK,), min_col=3, max_col=None, only=None):
    start = start_of(board)
    n = 0
    for c, r, v in list(board.all_cells()):
        if not board.inside(c, r) or c < min_col or (max_col is not None and c > max_col):
            continue
        if only is not None and v not in only:
            continue
        if board.state(c, r) not in states or board.entry(v)[1] != 0 or 1 <= v <= 28:
            continue
        if start and distance((c, r), start) < 3:
            continue
        if rng.random() < probability:
            board.set(c, r, ch)
            n += 1
    return n


def patch(board, rng, ch, size, count, min_col=4, max_col=None):
    """Small blobs of `ch` (lava, slime) grown from random seeds over bricks
    and floor."""
    start = start_of(board)
    for _ in range(count):
        cells = free_cells(board, (B.BRICK, B.FLOOR), min_col, max_col if max_col else board.w - 3)
        cells = [p for p in cells if not start or distance(p, start) > 4]
        if not cells:
            return
        blob = [rng.choice(cells)]
        while len(blob) < size:
            c, r = rng.choice(blob)
            dc, dr = rng.choice(((1, 0), (-1, 0), (0, 1), (0, -1)))
            q = (c + dc, r + dr)
            if q in cells and q not in blob:
                blob.append(q)
            elif rng.random() < 0.2:
                break
        for c, r in blob:
            board.set(c, r, ch)


def connect(board, fences=None):
    """Opens every cell the hero must reach: while some is cut off, the
    cheapest path to it turns walls and blocks on its way into bricks."""
    for _ in range(400):
        missing = B.unreachable_cells(board, fences)
        if missing is None:
            raise ValueError('board has no single start')
        if not missing:
            return
        target = missing[0]
        start = start_of(board)
        groups = B.switched_groups(board)
        # 0-1 search: enterable cells cost 0, others 1 (they become bricks)
        dist = {start: 0}
        prev = {}
        dq = deque([start])
        while dq:
            c, r = dq.popleft()
            if (c, r) == target:
                break
            for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                x, y = c + dc, r + dr
                if not board.inside(x, y):
                    continue
                if fences and B.blocked_by_fence(fences, c, r, x, y):
                    continue
                cost = 0 if B.enterable(board, x, y, groups) else 1
                nd = dist[(c, r)] + cost
                if nd < dist.get((x, y), 1 << 30):
                    dist[(x, y)] = nd
                    prev[(x, y)] = (c, r)
                    if cost:
                        dq.append((x, y))
                    else:
                        dq.appendleft((x, y))
        p = target
        changed = False
        while p != start and p in prev:
            if not B.enterable(board, p[0], p[1], groups):
                board.set(p[0], p[1], BRICKC)
                changed = True
            p = prev[p]
        if not changed:
            # cut off by a beam or a fence only: make the target itself plain
            board.set(target[0], target[1], BRICKC)
    raise ValueError('could not connect the board')


def ensure_escape(board):
    start = start_of(board)
    if B.start_has_escape(board):
        return
    c, r = start
    for x, y in ((c + 1, r), (c + 1, r + 1), (c + 1, r - 1), (c, r + 1), (c, r - 1), (c + 2, r)):
        if board.inside(x, y) and board.get(x, y) in (BRICKC, WALLC):
            board.set(x, y, FLOORC)
        if B.start_has_escape(board):
            return
