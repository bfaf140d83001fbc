"""The built-in text-row layouts of campaign worlds 1 to 5 and the bonus
levels: what each level asks of its board, the designer that drafts one,
and the checks every layout must pass."""

import os
import re

import board as B
import checks
import decorate as D
import drafting
import shapes

HERE = os.path.dirname(os.path.abspath(__file__))

WIDTHS = {4: 19, 8: 21, 9: 25, 12: 25, 14: 25, 16: 25, 18: 25, 24: 21, 25: 25, 27: 25, 28: 19, 32: 21, 34: 19,
          36: 25, 43: 25, 48: 15, 53: 25, 56: 25, 63: 25, 65: 35, 68: 25, 72: 25, 75: 23, 78: 15, 82: 25, 85: 25,
          88: 25, 92: 15, 95: 25, 98: 25, 102: 19, 105: 25, 108: 25, 110: 25, 112: 39, 115: 39, 118: 39, 122: 51,
          125: 39, 128: 39, 132: 35, 135: 39, 138: 39, 142: 61, 145: 39, 148: 35, 150: 39, 152: 39, 155: 39,
          158: 39, 160: 39, 10001: 15, 10002: 17, 10003: 17, 10004: 15, 10005: 15}
for _l in range(162, 221, 2):
    WIDTHS[_l] = {166: 71, 168: 67, 170: 89, 176: 73, 196: 61, 200: 77, 210: 71, 218: 59}.get(_l, 55)

ANIMALS = {4: 4, 8: 5, 9: 5, 12: 6, 14: 6, 16: 7, 18: 7, 24: 4, 25: 4, 27: 1, 28: 0, 32: 5, 34: 6, 36: 1, 43: 12,
           48: 0, 53: 1, 56: 0, 63: 8, 65: 0, 68: 0, 72: 4, 75: 12, 78: 1, 82: 8, 85: 4, 88: 4, 92: 1, 95: 2, 98: 1,
           102: 1, 105: 8, 108: 2, 110: 0, 112: 0, 115: 12, 118: 12, 122: 0, 125: 12, 128: 10, 132: 8, 135: 10,
           138: 10, 142: 18, 145: 12, 148: 10, 150: 0, 152: 0, 155: 12, 158: 12, 160: 12}
for _l in range(162, 221, 2):
    ANIMALS[_l] = {172: 2, 198: 0, 216: 4, 218: 18}.get(_l, 12)
for _l in range(10001, 10006):
    ANIMALS[_l] = 0

WALLS = {8: 0.37, 9: 0.75, 24: 0.55, 25: 0.65, 28: 0.65, 34: 0.55, 43: 0.05, 48: 0.65, 65: 0.95, 72: 0.5, 95: 0.2,
         98: 0.35, 105: 0.2, 108: 0.35, 110: 0.65, 112: 0.65, 160: 0.75, 198: 0.55, 218: 0.85, 220: 0.75,
         10001: 0.75, 10002: 0.75}
MIN_KEY = {27: 0.8}

# Objectives other than collect one key and go to the door: (type, amount, parameter).
OBJECTIVES = {
    24: [(0, 4, 4), (2, 1, 0)], 43: [(0, 5, 9), (2, 1, 0)], 108: [(0, 1, 8), (1, 1, 13), (2, 1, 0)],
    110: [(0, 1, 10), (1, 5, 13), (2, 1, 0)], 160: [(0, 1, 10), (1, 5, 13), (2, 1, 0)],
    180: [(0, 1, 14), (1, 5, 13), (2, 1, 0)], 200: [(0, 1, 14), (1, 5, 13), (2, 1, 0)],
    220: [(0, 2, 14), (1, 10, 13), (2, 1, 0)], 25: [(2, 1, 0)], 28: [(2, 1, 0)], 102: [(1, 4, 13), (2, 1, 0)],
    178: [(1, 4, 13), (2, 1, 0)], 188: [(1, 4, 13), (2, 1, 0)], 150: [(1, 2, 13), (2, 1, 0)],
    218: [(1, 2, 13), (2, 1, 0)], 210: [(1, 3, 13), (2, 1, 0)],
}
for _l, _n in zip(range(10001, 10006), (8, 10, 15, 20, 25)):
    OBJECTIVES[_l] = [(0, _n, 5)]

BOSS_LEVELS = {110, 160, 180, 200, 220}
# The bosses and guards the generator adds on these layout levels.
def boss_cells(level, width):
    mid = 5
    c = width - 8
    if level == 110:
        return [(c, mid), (c, mid - 2), (c, mid + 2), (width - 16, mid + 4), (width - 16, mid - 4),
                (width - 16, mid + 1), (width - 16, mid - 1)]
    if level == 160:
        return [(c, mid)]
    return []


def boss_kinds(level):
    return {110: [10, 7, 7, 5, 5, 5, 5], 160: [10]}.get(level, [])


# Starts the layouts put at column 4 or more (hidden monsters may then use
# any column from 2 on).
CENTRAL_START = {36, 65, 72, 75, 98, 102, 122, 150, 152, 176, 178, 220, 10001, 10003, 10004, 10005}

MERCHANT_LEVELS = {162, 170, 172, 180, 182, 184, 190, 192, 194, 196, 198, 200, 202, 204, 206, 210, 214, 216, 220}
# Level 190's merchants stand where their offers are (link tag = row x 1000 + column).
MERCHANTS_190 = [(3, 2), (10, 7), (7, 2), (21, 4), (32, 7), (31, 2), (41, 3), (15, 3), (45, 9), (39, 3), (25, 6)]

STYLES = {
    8: 'pillars', 9: 'rooms', 12: 'serpentine', 14: 'islands', 16: 'keep', 18: 'zigzag', 24: 'islands', 25: 'halls',
    27: 'maze', 28: 'diamonds', 32: 'rooms', 34: 'serpentine', 36: 'keep', 43: 'islands', 48: 'maze', 53: 'zigzag',
    56: 'diamonds', 63: 'pillars', 65: 'halls', 68: 'maze', 72: 'rooms', 75: 'islands', 78: 'serpentine',
    82: 'zigzag', 85: 'keep', 88: 'diamonds', 92: 'maze', 95: 'halls', 98: 'rooms', 102: 'keep', 105: 'islands',
    108: 'zigzag', 110: 'pillars', 112: 'maze', 115: 'rooms', 118: 'serpentine', 122: 'halls', 125: 'islands',
    128: 'zigzag', 132: 'keep', 135: 'diamonds', 138: 'maze', 142: 'rooms', 145: 'pillars', 148: 'serpentine',
    150: 'halls', 152: 'maze', 155: 'zigzag', 158: 'islands', 160: 'keep',
    10001: 'bonus', 10003: 'bonus', 10004: 'bonus', 10005: 'bonus',
}
_W5 = ['rooms', 'islands', 'zigzag', 'maze', 'halls', 'diamonds', 'serpentine', 'keep', 'pillars']
for _i, _l in enumerate(range(162, 221, 2)):
    STYLES[_l] = _W5[_i % len(_W5)]
STYLES[190] = 'pillars'
STYLES[172] = 'halls'


def world_of(level):
    if level > 10000:
        return level - 10000
    for w, last in enumerate((30, 60, 110, 160, 220, 300), start=1):
        if level <= last:
            return w
    return 6


def min_animal_column(level):
    col = 10 if level == 1 else 8 if level <= 4 else 7 if level <= 19 else 5 if level <= 60 else 4
    return {24: 9, 63: 7, 132: 9}.get(level, col)


def objectives(level):
    return OBJECTIVES.get(level, [(1, 1, 13), (2, 1, 0)])


def read_fixed():
    layouts, current = {}, None
    with open(os.path.join(HERE, 'fixed_layouts.txt')) as f:
        for line in f.read().split('\n'):
            if line.startswith('level '):
                current = int(line.split()[1])
                layouts[current] = []
            elif line:
                row = re.sub(r'\{([0-9A-F]{2})\}', lambda m: chr(int(m.group(1), 16)), line)
                layouts[current].append([ord(ch) for ch in row])
    out = {}
    for level, rows in layouts.items():
        board = B.Board(len(rows[0]))
        board.cells = rows
        out[level] = board
    return out


# ---------------------------------------------------------------------------
# Drafting

def add_world_features(board, level, rng):
    world = world_of(level)
    D.scatter(board, rng, ',', 0.03)
    D.scatter(board, rng, ':', 0.05 if world < 3 else 0.03)
    D.scatter(board, rng, '-', 0.02)
    if world >= 2:
        D.scatter(board, rng, 'B', 0.015 + 0.005 * world, min_col=5)
    if world >= 3 and level not in (65,):
        D.patch(board, rng, 'L', rng.randint(2, 4), max(1, board.w // 14))
    if world >= 4:
        D.scatter(board, rng, '@', 0.02, min_col=4, max_col=board.w - 4)
        if rng.random() < 0.5:
            D.patch(board, rng, 'S', rng.randint(2, 4), max(1, board.w // 20))
            D.place_far(board, rng, 'G', 1, min_dist=8, states=(B.BRICK,))
    if world >= 5:
        D.scatter(board, rng, 'n', 0.015, min_col=6, max_col=board.w - 4)


def add_switch_gate(board, rng, kind):
    """A wall across the board at a middle column with spiked or trapdoor
    gaps, and the lever that switches them on the near side."""
    x = rng.randrange(board.w // 3, 2 * board.w // 3) | 1
    gap_rows = rng.sample(range(1, board.h - 1), 3)
    for r in range(1, board.h - 1):
        if r in gap_rows:
            board.set(x, r, 'P' if kind == 'spikes' else 'T')
        else:
            board.set(x, r, '#')
    lever = 'C' if kind == 'spikes' else 'X'
    D.place_far(board, rng, lever, 1, min_dist=3, max_col=x - 2, states=(B.BRICK, B.FLOOR))
    # a few spikes down the board that the same lever raises
    if kind == 'spikes':
        D.scatter(board, rng, 'p', 0.03, states=(B.FLOOR,), min_col=x + 1)


def add_plate_trap(board, rng):
    """Special trapdoors (C4) held shut by pressure plates ('%')."""
    x = rng.randrange(board.w // 4, board.w // 2) | 1
    for r in range(1, board.h - 1):
        if board.get(x, r) != ord('#'):
            board.set(x, r, 0xC4)
    # the plates stand close to the gap: a bomb laid on one holds it for the crossing
    cells = [p for p in D.free_cells(board, (B.FLOOR, B.BRICK), x - 3, x - 1)]
    rng.shuffle(cells)
    for c, r in cells[:2]:
        board.set(c, r, '%')


def add_merchants(board, rng, level):
    cells = MERCHANTS_190 if level == 190 else None
    if cells is None:
        count = 2 if board.w >= 60 else 1
        cells = D.place_far(board, rng, chr(B.MERCHANT), count, min_dist=6, min_col=3, max_col=board.w // 2 + 6,
                            states=(B.BRICK, B.FLOOR))
    for c, r in cells:
        board.set(c, r, chr(B.MERCHANT))
        for x in range(c - 1, c + 2):
            for y in range(r - 1, r + 2):
                if board.inside(x, y) and (x, y) != (c, r) and board.get(x, y) not in (ord('1'), B.MERCHANT):
                    board.set(x, y, 'e')
        # the merchant's chest two cells away
        for x, y in ((c + 2, r), (c - 2, r), (c, r + 2), (c, r - 2)):
            if board.inside(x, y) and board.get(x, y) in (ord('.'), ord('e'), ord('#')):
                board.set(x, y, 'y')
                break


def draft(level, rng):
    width = WIDTHS[level]
    style = STYLES[level]
    if style == 'bonus':
        return draft_bonus(level, rng)
    board = shapes.make(style, width, rng)
    objs = objectives(level)
    world = world_of(level)
    if level in CENTRAL_START:
        board_start = D.place_start(board, rng, column=rng.choice([4, 5, 6]) if width < 40 else rng.choice([5, 7, 9]))
    else:
        board_start = D.place_start(board, rng, column=1)
    add_world_features(board, level, rng)
    if world >= 5 or level in (125, 138, 152, 158):
        kind = rng.choice(['spikes', 'spikes', 'trapdoors'])
        add_switch_gate(board, rng, kind)
        if world >= 5 and rng.random() < 0.4:
            add_plate_trap(board, rng)
    if level in MERCHANT_LEVELS:
        add_merchants(board, rng, level)
    if level == 172:
        # a gallery of monster boxes; the level's sixteen kinds come out of them
        D.scatter(board, rng, 'n', 0.08, min_col=8, max_col=board.w - 4)
    # monsters an objective asks for, in plain sight
    for t, amount, param in objs:
        if t == 0 and level not in BOSS_LEVELS or (t == 0 and param == 14):
            D.place_far(board, rng, chr(param), amount, min_dist=7, min_col=board.w // 3, open_around=1)
    for (c, r) in boss_cells(level, width):
        board.set(c, r, '.')
    if any(o[0] == 2 for o in objs):
        door = 'd' if checks.needs_open_door(objs) else 'D'
        D.place_door(board, rng, door, column=width - 2)
    if level == 65:
        for r in range(1, board.h - 1):
            if board.get(width - 2, r) == ord('#'):
                board.set(width - 2, r, 'e')
    D.connect(board)
    D.ensure_escape(board)
    D.connect(board)
    return board


def draft_bonus(level, rng):
    """Bonus arenas: no bricks, portals of skeletons, traps and switches."""
    width = WIDTHS[level]
    board = B.Board(width, fill=ord('e'))
    kind = {10001: 'pillars', 10003: 'spikes', 10004: 'trapdoors', 10005: 'mixed'}[level]
    for r in range(1, 10):
        for c in range(1, width - 1):
            if c % 2 == 0 and r % 2 == 0:
                board.set(c, r, '#' if kind in ('pillars', 'mixed') else ('T' if kind == 'trapdoors' else 'P'))
    if kind == 'spikes':
        for r in range(1, 10):
            for c in range(1, width - 1):
                if (c + r) % 4 == 1 and board.get(c, r) == ord('e'):
                    board.set(c, r, 'p')
    if kind == 'mixed':
        for r in (3, 7):
            for c in range(3, width - 3):
                if board.get(c, r) == ord('e') and c % 4 == 1:
                    board.set(c, r, 0xC4)
        board.set(width // 2, 1, '%')
        board.set(width // 2, 9, '%')
    mid = width // 2
    board.set(mid, 5, '1')
    board.set(mid + 1, 5, 'e')
    board.set(mid, 4, 'e')
    board.set(mid, 6, 'e')
    portals = {10001: [(1, 1), (width - 2, 9)], 10003: [(1, 1), (width - 2, 1), (1, 9)],
               10004: [(1, 9), (width - 2, 1), (width - 2, 9)], 10005: [(1, 1), (width - 2, 1), (1, 9), (width - 2, 9)]}
    for c, r in portals[level]:
        board.set(c, r, 'M')
    if kind == 'spikes':
        board.set(2, 5, 'C')
        board.set(width - 3, 5, 'c')
    if kind == 'trapdoors':
        board.set(1, 5, 'X')
        board.set(width - 2, 5, 'x')
    if kind == 'mixed':
        board.set(1, 5, 'Z')
    # skeletons already waiting
    for c, r in ((1, 3), (width - 2, 7)):
        board.set(c, r, chr(5))
    D.connect(board)
    return board


# ---------------------------------------------------------------------------
# Checks

def spec(level):
    boss = level in BOSS_LEVELS or level > 10000
    return checks.Spec(objectives(level), width=WIDTHS[level], animals=ANIMALS[level],
                       min_animal_column=min_animal_column(level), min_key=MIN_KEY.get(level, 0.4),
                       walls=WALLS.get(level, 0.45), no_hidden_keys=boss, drops=lambda k: checks.key_drops(level, k),
                       boss_cells=boss_cells(level, WIDTHS[level]), boss_kinds=boss_kinds(level),
                       kill_factor=10 if level > 10000 else 1, top_half_keys=level == 1,
                       max_animal_column=22 if level == 160 else None)


def check(level, board):
    """Problems of one layout (empty when it is fine)."""
    return checks.check(board, spec(level))


def design_all(seed):
    fixed = read_fixed()
    boards = {}
    for level in sorted(WIDTHS):
        if level in fixed:
            boards[level] = fixed[level]
        else:
            boards[level] = drafting.first_valid(lambda rng: draft(level, rng), lambda board: check(level, board),
                                                 seed * 100003 + level * 1009, 'level %d' % level, attempts=200)
    return boards
