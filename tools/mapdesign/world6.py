"""Campaign world 6, the robot world: the text maps "mapfiles/221.txt" to
"mapfiles/300.txt". Merchants to escort, robots, cyborgs, portals switched
off by destroying their power sources, and laser beams."""

import os

import board as B
import checks
import decorate as D
import drafting
import shapes

LEVELS = range(221, 301)
BOSSES = set(range(230, 301, 10))
# Levels that hide their keys without counting the keys monsters drop.
KEY_EXCEPTIONS = {242, 245, 246, 284, 293}


def objectives(level):
    if 221 <= level <= 231 or level in (246, 253, 296, 297):
        return [(3, 1, 13), (1, 1, 13), (2, 1, 0)]
    table = {
        234: [(1, 2, 13), (2, 1, 0)], 238: [(3, 1, 13), (2, 1, 0)], 239: [(3, 1, 13), (2, 1, 0)],
        240: [(3, 10, 13), (1, 1, 13), (2, 1, 0)], 251: [(3, 10, 13), (1, 1, 13), (2, 1, 0)],
        252: [(3, 10, 13), (1, 1, 13), (2, 1, 0)], 247: [(0, 3, 20), (1, 3, 13), (2, 1, 0)],
        283: [(0, 3, 20), (1, 3, 13), (2, 1, 0)], 249: [(0, 4, 20), (1, 4, 13), (2, 1, 0)],
        250: [(3, 10, 13), (1, 3, 13), (2, 1, 0)], 260: [(4, 5, 18), (1, 1, 13), (2, 1, 0)],
        270: [(4, 16, 18), (2, 1, 0)], 290: [(4, 16, 18), (2, 1, 0)], 273: [(1, 10, 13), (2, 1, 0)],
        278: [(1, 5, 13), (2, 1, 0)], 280: [(4, 5, 18), (2, 1, 0)], 282: [(1, 1, 13), (4, 4, 18), (2, 1, 0)],
        284: [(1, 1, 13), (4, 10, 18), (2, 1, 0)], 288: [(1, 6, 13), (2, 1, 0)],
        294: [(0, 1, 20), (1, 1, 13), (2, 1, 0)], 295: [(2, 1, 0)], 300: [(0, 1, 22), (1, 3, 13), (2, 1, 0)],
    }
    return table.get(level, [(1, 1, 13), (2, 1, 0)])


def width(level):
    special = {270: 51, 290: 51, 300: 57, 250: 49, 240: 47, 251: 45, 252: 45}
    return special.get(level, 27 + 2 * ((level - 221) // 6))


def header(level):
    t = (level - 221) / 79.0
    kinds = ['robotred', 'robottv']
    if level > 240:
        kinds.append('robotmini')
    if level > 260:
        kinds.append('robotspider')
    if level > 250:
        kinds.append('amppari')
    if level > 280:
        kinds.append('ghostmonster')
    h = {
        'animals': int(5 + 11 * t) if level not in (240, 250, 251, 252, 270, 290) else 4,
        'walls': round(0.4 + 0.25 * t, 2),
        'minkeyposition': round(0.45 + 0.2 * t, 2),
        'monstertypes': kinds,
    }
    if level % 7 == 3:
        h['lava'] = -1
    if level % 9 == 4:
        h['undestroyableboxes'] = -1
    return h


# --- link tags of portals (bytes 129 to 158) and portal power sources ('m') ---

def portal_tag(level, c, r, b):
    if level == 260:
        return c + 100
    if level == 270:
        return r + 100 if c <= 39 else 150 + c % 2
    if level == 280:
        return 101 if c <= 24 else 102
    if level == 284:
        return 101 if c <= 39 else 102
    if level == 288:
        return r + 100
    if level in (281, 282, 283, 285, 286, 287, 289):
        return 101
    if level == 290:
        return c + 100
    if level == 300:
        return tag300(c, r, b - 28)
    return b - 28


def power_tag(level, c, r):
    if level == 260:
        return c + 98
    if level == 270:
        return {9: 101, 13: 107, 17: 103, 25: 109, 31: 102}.get(c, 150 + c % 2)
    if level in (280, 284, 288, 290) or level in (281, 282, 283, 285, 286, 287, 289):
        return portal_tag(level, c, r, 0)
    if level == 300:
        return tag300(c, r, 100)
    return 100


def tag300(c, r, tag):
    if c in (15, 49):
        return 101
    if c == 23:
        return 102
    if c == 33:
        return {1: 102, 9: 103}.get(r, tag)
    if c == 41:
        return {9: 103, 1: 104}.get(r, tag)
    if c == 47 and r == 1:
        return 104
    return tag


ROBOT_PORTALS = [128 + 16, 128 + 17, 128 + 18, 128 + 19]


def portal_pairs(level, board, rng, count):
    """Puts `count` power sources, each with a portal that carries the same
    tag, following the level's tag rule."""
    placed = 0
    tries = 0
    while placed < count and tries < 4000:
        tries += 1
        c = rng.randrange(3, board.w - 3)
        r = rng.randrange(1, board.h - 1)
        if level == 300:
            c = rng.choice([15, 23, 33, 41, 47, 49])
            r = rng.choice([1, 9]) if c in (33, 41, 47) else r
            if c == 47:
                r = 1
        if not free(board, c, r):
            continue
        tag = power_tag(level, c, r)
        if tag <= 99:
            continue
        # a portal with the same tag
        spots = []
        for pc in range(max(2, c - 8), min(board.w - 2, c + 9)):
            for pr in range(1, board.h - 1):
                if (pc, pr) != (c, r) and free(board, pc, pr) and abs(pc - c) + abs(pr - r) >= 2:
                    pb = rng.choice(ROBOT_PORTALS)
                    if portal_tag(level, pc, pr, pb) == tag:
                        spots.append((pc, pr, pb))
        if not spots:
            continue
        pc, pr, pb = rng.choice(spots)
        board.set(pc, pr, pb)
        board.set(c, r, 'm')
        placed += 1
    return placed


def free(board, c, r):
    return board.inside(c, r) and board.get(c, r) in (ord('.'), ord('e')) and D.distance((c, r), D.start_of(board)) > 6


def add_beam(board, rng, letter, source):
    """A permanent beam across a column between pylons in the ring, and its
    power source on the near side."""
    start = D.start_of(board)
    x = rng.randrange(start[0] + 6, board.w - 4)
    if board.get(x, 1) == ord('#') or board.get(x, board.h - 2) == ord('#'):
        board.set(x, 1, '.')
        board.set(x, board.h - 2, '.')
    for r in range(1, board.h - 1):
        if board.get(x, r) == ord('#'):
            board.set(x, r, '.')
    board.set(x, 0, letter)
    board.set(x, board.h - 1, letter)
    D.place_far(board, rng, source, 1, min_dist=3, min_col=2, max_col=x - 2, states=(B.BRICK,))


def add_blinker(board, rng):
    """A switching beam along a row between two pylons inside the board."""
    r = rng.choice([2, 4, 6, 8])
    c0 = rng.randrange(4, board.w - 12)
    c1 = c0 + rng.randrange(5, 9)
    for c in range(c0, c1 + 1):
        board.set(c, r, '.')
    for c in (c0, c1):
        board.set(c, r, 'b')


def open_row(board, row, from_col):
    for c in range(from_col, board.w - 1):
        if board.get(c, row) == ord('#'):
            board.set(c, row, '.')


def draft(level, rng):
    w = width(level)
    objs = objectives(level)
    style = rng.choice(['pillars', 'halls', 'rooms', 'islands', 'maze', 'zigzag', 'diamonds', 'serpentine'])
    board = shapes.make(style, w, rng)
    start_row = 5 if level != 222 else 7
    D.place_start(board, rng, column=1, row=start_row)
    saves = sum(a for t, a, p in objs if t == 3)
    escort_row = {222: 7, 297: 9}.get(level, 5)
    if saves:
        open_row(board, escort_row, 2)
        if saves == 1:
            cells = D.place_far(board, rng, chr(B.MERCHANT), 1, min_dist=3, min_col=3, max_col=8,
                                rows=[escort_row - 1, escort_row, escort_row + 1], open_around=2)
        else:
            cells = D.place_far(board, rng, chr(B.MERCHANT), saves + 1, min_dist=3, min_col=2,
                                max_col=w - 6, open_around=1)
        for c, r in cells:
            board.set(c, r, chr(B.MERCHANT))
    for t, amount, param in objs:
        if t == 0:
            D.place_far(board, rng, chr(param), amount, min_dist=8, min_col=w // 3, open_around=1)
    destroy = sum(a for t, a, p in objs if t == 4)
    if destroy:
        extra = 2 if destroy < 10 else 1
        if portal_pairs(level, board, rng, destroy + extra) < destroy:
            raise ValueError('could not place the portals')
    elif level in (281, 285, 286, 287, 289, 288) or (level > 260 and rng.random() < 0.5):
        portal_pairs(level, board, rng, rng.randint(1, 3))
    if level in BOSSES:
        boss = {230: 20, 240: 21, 250: 20, 260: 21, 270: 22, 280: 21, 290: 20, 300: 21}[level]
        D.place_far(board, rng, chr(boss), 1, min_dist=10, min_col=w // 2, open_around=2)
    keys = max([a for t, a, p in objs if t == 1 and p == 13] or [0])
    if level in BOSSES and keys:
        drops = sum(checks.key_drops(level, B.monster_kind(v)) for c, r, v in board.all_cells())
        if drops < keys:
            D.place_far(board, rng, 'K', keys - drops, min_dist=6, min_col=w // 3, states=(B.BRICK,))
    if level >= 235 and rng.random() < 0.6:
        add_beam(board, rng, *rng.choice([('R', 'U'), ('q', 'w'), ('Q', 'W'), ('f', 'F'), ('h', 'H')]))
    if level >= 228 and rng.random() < 0.5:
        add_blinker(board, rng)
    if level in (221, 247, 249, 250, 280, 282, 283, 284, 294, 295, 296, 300, 270) and not saves:
        D.place_far(board, rng, chr(B.MERCHANT), 1, min_dist=4, min_col=3, max_col=w // 2, open_around=2)
    D.scatter(board, rng, '@', 0.02, min_col=4, max_col=w - 4)
    D.scatter(board, rng, ',', 0.02)
    if level % 3 == 0:
        D.patch(board, rng, 'S', 3, 1)
    if any(t == 2 for t, a, p in objs):
        door = 'd' if checks.needs_open_door(objs) else 'D'
        D.place_door(board, rng, door, column=w - 2, row=escort_row if saves else None)
    D.connect(board)
    D.ensure_escape(board)
    D.connect(board)
    return board


def spec(level):
    h = header(level)
    boss = level in BOSSES
    return checks.Spec(objectives(level), width=width(level), animals=h['animals'], min_animal_column=4,
                       min_key=h['minkeyposition'], walls=h['walls'], no_hidden_keys=boss,
                       drops=lambda k: checks.key_drops(level, k), monster_keys_count=level not in KEY_EXCEPTIONS)


def check(level, board):
    problems = checks.check(board, spec(level))
    # every portal power source switches a portal off
    portal_tags = {portal_tag(level, c, r, v) for c, r, v in board.all_cells() if 129 <= v <= 158}
    for c, r in board.find('m'):
        if power_tag(level, c, r) not in portal_tags:
            problems.append('power source (%d,%d) feeds no portal' % (c, r))
    return problems


def design(level, seed):
    return drafting.first_valid(lambda rng: draft(level, rng), lambda board: check(level, board),
                                seed * 7919 + level * 104729, 'world 6 level %d' % level)


def write_all(root, seed):
    drafting.write_text_maps(os.path.join(root, 'res', 'mapfiles'), LEVELS,
                             lambda level: drafting.text_map(header(level), design(level, seed)))
