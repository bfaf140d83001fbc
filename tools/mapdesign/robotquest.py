"""The robot quest: the text maps "mapfilesquest/1.txt" to "30.txt". A
merchant guides the hero through robot factories; cyborgs guard levels 10,
15 and 20 and the cyborg boss level 30."""

import os

import board as B
import checks
import decorate as D
import drafting
import shapes

LEVELS = range(1, 31)
BOSSES = {10, 15, 20, 25, 30}
MERCHANT_LEVELS = {1, 3, 6, 10, 15, 18, 20, 25, 29, 30}
# Where the scripted merchant walks on levels 1, 20 and 30.
SCRIPT_POINTS = {1: (25, 5), 20: (39, 7), 30: (34, 8)}


def objectives(level):
    return {10: [(0, 1, 20), (1, 1, 13), (2, 1, 0)], 15: [(0, 1, 20), (1, 1, 13), (2, 1, 0)],
            20: [(0, 1, 20), (1, 1, 13), (2, 1, 0)], 25: [(2, 1, 0)],
            30: [(0, 1, 21), (1, 1, 13), (2, 1, 0)]}.get(level, [(1, 1, 13), (2, 1, 0)])


def width(level):
    return {20: 43, 30: 45}.get(level, 29 + 2 * ((level - 1) // 4))


def header(level):
    t = (level - 1) / 29.0
    # Only kinds the robot quest's stats table knows.
    kinds = ['robotred', 'robotspider']
    if level > 5:
        kinds.append('robottv')
    if level > 12:
        kinds.append('robotmini')
    if level > 18:
        kinds.append('robotspider')
    if level > 22:
        kinds.append('robotmini')
    return {'animals': int(3 + 9 * t), 'walls': round(0.45 + 0.2 * t, 2), 'minkeyposition': 0.45,
            'monstertypes': kinds}


def draft(level, rng):
    w = width(level)
    objs = objectives(level)
    style = ['pillars', 'halls', 'rooms', 'zigzag', 'islands', 'maze', 'diamonds', 'serpentine'][level % 8]
    board = shapes.make(style, w, rng)
    D.place_start(board, rng, column=1, row=5)
    if level == 30:
        for c, r in ((2, 5), (1, 4), (1, 6)):
            board.set(c, r, 'e')
    if level in MERCHANT_LEVELS:
        cells = D.place_far(board, rng, chr(B.MERCHANT), 1, min_dist=3, min_col=3, max_col=9, rows=[4, 5, 6],
                            open_around=2)
        if not cells:
            raise ValueError('no room for the merchant')
        if level in (25, 29):
            c, r = cells[0]
            board.set(c + 1, r, 'm')
    for c, r in ([SCRIPT_POINTS[level]] if level in SCRIPT_POINTS else []):
        board.set(c, r, 'e')
        for x, y in ((c - 1, r), (c + 1, r)):
            if board.get(x, y) == ord('#'):
                board.set(x, y, '.')
    if level == 30:
        board.set(8, 9, 'e')
    for t, amount, param in objs:
        if t == 0:
            D.place_far(board, rng, chr(param), amount, min_dist=10, min_col=w // 2, open_around=2)
    if level >= 8 and rng.random() < 0.6:
        D.patch(board, rng, 'L', 3, 1)
    if level >= 5:
        D.scatter(board, rng, '@', 0.02, min_col=4, max_col=w - 4)
    if level >= 12 and rng.random() < 0.5:
        r = rng.choice([2, 4, 6, 8])
        c0 = rng.randrange(6, w - 12)
        for c in range(c0, c0 + 7):
            board.set(c, r, '.')
        board.set(c0, r, 'b')
        board.set(c0 + 6, r, 'r' if rng.random() < 0.5 else 'b')
    if level >= 16 and rng.random() < 0.5:
        x = rng.randrange(10, w - 5) | 1
        for r in range(1, 10):
            if board.get(x, r) == ord('#'):
                board.set(x, r, '.')
        board.set(x, 0, 'R')
        board.set(x, 10, 'R')
        D.place_far(board, rng, 'U', 1, min_dist=3, min_col=3, max_col=x - 2, states=(B.BRICK,))
    D.scatter(board, rng, ',', 0.03)
    door = 'd' if checks.needs_open_door(objs) else 'D'
    D.place_door(board, rng, door, column=w - 2)
    D.connect(board)
    D.ensure_escape(board)
    D.connect(board)
    return board


def spec(level):
    h = header(level)
    return checks.Spec(objectives(level), width=width(level), animals=h['animals'],
                       min_animal_column=6 if level <= 10 else 4, min_key=h['minkeyposition'], walls=h['walls'],
                       no_hidden_keys=level in BOSSES, drops=lambda k: checks.key_drops(level, k, 1),
                       top_half_keys=level == 1)


def check(level, board):
    problems = checks.check(board, spec(level))
    walked = B.walk_reached(board)
    for c, r in ([SCRIPT_POINTS[level]] if level in SCRIPT_POINTS else []):
        if board.state(c, r) != B.FLOOR or (c, r) not in walked:
            problems.append('the merchant cannot reach its point (%d,%d)' % (c, r))
    if level in MERCHANT_LEVELS and not board.find(chr(B.MERCHANT)):
        problems.append('no merchant')
    return problems


def design(level, seed):
    return drafting.first_valid(lambda rng: draft(level, rng), lambda board: check(level, board),
                                seed * 31337 + level * 2741, 'robot quest level %d' % level)


def write_all(root, seed):
    drafting.write_text_maps(os.path.join(root, 'res', 'mapfilesquest'), LEVELS,
                             lambda level: drafting.text_map(header(level), design(level, seed)))
