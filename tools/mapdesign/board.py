"""Boards of text-row maps: the cell legend, a grid type and the checks the
authored maps must pass (the same rules the content test applies)."""

import math
from collections import deque

HEIGHT = 11

# Cell states.
FLOOR, BRICK, WALL, SLIME_SOURCE, SLIME, BARREL, UNDESTRUCTIBLE, MONSTER_BOX = 1, 2, 3, 5, 6, 7, 8, 9
CHEST, PYLON, POWER, LAVA, SPIKES_DOWN, SPIKES_UP, DOOR_CLOSED, DOOR_OPEN = 10, 11, 12, 13, 14, 15, 16, 17
PORTAL, LEVER_OFF, LEVER_ON, TRAP_CLOSED, TRAP_OPEN, WATER, PLATE_PRESSED, PLATE = 18, 19, 20, 21, 22, 23, 24, 25

WALKABLE = {FLOOR, SPIKES_DOWN, DOOR_CLOSED, DOOR_OPEN, PORTAL, LEVER_OFF, LEVER_ON, TRAP_CLOSED, PLATE_PRESSED, PLATE}
BLASTABLE = {BRICK, SLIME, BARREL, MONSTER_BOX, CHEST, POWER}
SWITCHED = {SPIKES_UP, TRAP_OPEN}
BLOCKING = {WALL, SLIME_SOURCE, UNDESTRUCTIBLE, PYLON, LAVA, WATER}

KEY_ITEM = 13
MERCHANT = 13

# byte -> (state, item)
LEGEND = {}
for ch, entry in {
    '#': (WALL, 0), '.': (BRICK, 0), ',': (BRICK, 17), '-': (BRICK, 28), ':': (BRICK, 28), 'K': (BRICK, 13),
    'k': (FLOOR, 13), 'e': (FLOOR, 0), 'E': (FLOOR, 0), 'o': (FLOOR, 0), 'O': (FLOOR, 0), '1': (FLOOR, 29),
    '2': (FLOOR, 30), 'B': (BARREL, 0), '@': (UNDESTRUCTIBLE, 0), 'n': (MONSTER_BOX, 0), 'y': (CHEST, 0),
    'L': (LAVA, 0), 'l': (LAVA, 0), 'S': (SLIME, 0), 's': (SLIME, 0), 'G': (SLIME_SOURCE, 0),
    'D': (DOOR_CLOSED, 0), 'd': (DOOR_OPEN, 0), 'P': (SPIKES_UP, 0), 'p': (SPIKES_DOWN, 0),
    'T': (TRAP_OPEN, 0), 't': (TRAP_CLOSED, 0), 'c': (LEVER_OFF, 0), 'v': (LEVER_OFF, 0), 'x': (LEVER_OFF, 0),
    'C': (LEVER_ON, 0), 'V': (LEVER_ON, 0), 'X': (LEVER_ON, 0), 'Z': (LEVER_ON, 0), 'z': (LEVER_ON, 0),
    'A': (LEVER_ON, 0), 'a': (LEVER_ON, 0), '%': (PLATE, 0), 'b': (PYLON, 0), 'f': (PYLON, 0), 'h': (PYLON, 0),
    'Q': (PYLON, 0), 'q': (PYLON, 0), 'R': (PYLON, 0), 'r': (PYLON, 0), 'U': (POWER, 0), 'W': (POWER, 0),
    'w': (POWER, 0), 'F': (POWER, 0), 'H': (POWER, 0), 'm': (POWER, 0), 'M': (PORTAL, 0),
}.items():
    LEGEND[ord(ch)] = entry
LEGEND[0xC5] = (SPIKES_UP, 0)
LEGEND[0xE5] = (SPIKES_DOWN, 0)
LEGEND[0xC4] = (TRAP_OPEN, 0)
LEGEND[0xE4] = (TRAP_CLOSED, 0)
LEGEND[0xA4] = (PLATE, 0)
for b in range(1, 29):
    LEGEND[b] = (FLOOR, 0)
for b in range(129, 159):
    LEGEND[b] = (PORTAL, 0)

# Permanent pylons and their power sources share a tag.
PERMANENT_PYLON_TAG = {ord('R'): 15, ord('q'): 16, ord('Q'): 17, ord('f'): 18, ord('h'): 19}
POWER_TAG = {ord('U'): 15, ord('w'): 16, ord('W'): 17, ord('F'): 18, ord('H'): 19}
SWITCHING_PYLON_TAG = {ord('b'): 10, ord('r'): 11}

# Lever letters (case ignored) -> groups; plain spikes are switched by groups
# 1, 2, 4, plain trapdoors by 1, 3, 5; bytes C5/E5 by plate A4 (group 6),
# C4/E4 by plate '%' (group 7).
LEVER_GROUP = {'v': 1, 'c': 2, 'x': 3, 'z': 4, 'a': 5}


def monster_kind(b):
    return b if 1 <= b <= 28 else 0


def portal_kind(b):
    if 129 <= b <= 158:
        return b - 128
    if b == ord('M'):
        return 5
    return 0


class Board:
    """A text-row board: rows of byte values."""

    # Bytes beyond the text-row legend that a board of another format uses
    # (byte -> (state, item)).
    extra = {}

    def __init__(self, width, fill=ord('.'), height=HEIGHT):
        self.w = width
        self.h = height
        self.cells = [[fill] * width for _ in range(height)]
        for r in range(height):
            for c in range(width):
                if self.in_ring(c, r):
                    self.cells[r][c] = ord('#')

    def in_ring(self, c, r):
        return r == 0 or r == self.h - 1 or c == 0 or c == self.w - 1

    def inside(self, c, r):
        return 0 < c < self.w - 1 and 0 < r < self.h - 1

    def get(self, c, r):
        return self.cells[r][c]

    def set(self, c, r, ch):
        self.cells[r][c] = ord(ch) if isinstance(ch, str) else ch

    def entry(self, v):
        return self.extra.get(v) or LEGEND.get(v, (FLOOR, 0))

    def state(self, c, r):
        return self.entry(self.cells[r][c])[0]

    def item(self, c, r):
        return self.entry(self.cells[r][c])[1]

    def known(self, v):
        return v in LEGEND or v in self.extra

    def find(self, ch):
        b = ord(ch) if isinstance(ch, str) else ch
        return [(c, r) for r in range(self.h) for c in range(self.w) if self.cells[r][c] == b]

    def all_cells(self):
        for r in range(self.h):
            for c in range(self.w):
                yield c, r, self.cells[r][c]

    def rows_bytes(self):
        return [bytes(row) for row in self.cells]

    def copy(self):
        other = self.__class__.__new__(self.__class__)
        other.w, other.h = self.w, self.h
        other.cells = [list(row) for row in self.cells]
        return other


# ---------------------------------------------------------------------------
# Reachability: the cells a hero starting on '1' can walk to or blast open.

def switched_groups(board):
    groups = set()
    for c, r, b in board.all_cells():
        ch = chr(b) if b < 128 else ''
        if board.state(c, r) in (LEVER_OFF, LEVER_ON):
            g = LEVER_GROUP.get(ch.lower())
            if g:
                groups.add(g)
        if board.state(c, r) == PLATE:
            groups.add(7 if b == ord('%') else 6)
    return groups


def switch_passable(board, c, r, groups):
    b = board.get(c, r)
    if b in (0xC5, 0xE5):
        return 6 in groups
    if b in (0xC4, 0xE4):
        return 7 in groups
    st = board.state(c, r)
    if st in (SPIKES_UP, SPIKES_DOWN):
        return bool(groups & {1, 2, 4})
    return bool(groups & {1, 3, 5})


def permanent_beams(board):
    """tag -> set of cells between paired permanent pylons (a pylon pairs down
    its column first, then along its row; walls stop the search)."""
    beams = {}
    for c, r, b in board.all_cells():
        tag = PERMANENT_PYLON_TAG.get(b)
        if tag is None:
            continue

        def scan(dc, dr):
            cells = []
            x, y = c + dc, r + dr
            while 0 <= x < board.w and 0 <= y < board.h:
                st = board.state(x, y)
                if st == PYLON:
                    return cells if cells and PERMANENT_PYLON_TAG.get(board.get(x, y)) == tag else None
                if st == WALL:
                    return None
                cells.append((x, y))
                x, y = x + dc, y + dr
            return None

        cells = scan(0, 1) or scan(1, 0)
        if cells:
            beams.setdefault(tag, set()).update(cells)
    return beams


def reachable(board, start, fences=None):
    """Cells reachable from start by walking or blasting, unlocking permanent
    beams once their power source is reached."""
    groups = switched_groups(board)
    beams = permanent_beams(board)
    power_cells = {}
    for c, r, b in board.all_cells():
        if b in POWER_TAG:
            power_cells.setdefault(POWER_TAG[b], []).append((c, r))
    locked = set()
    for cells in beams.values():
        locked |= cells
    while True:
        seen = {start}
        queue = deque([start])
        while queue:
            c, r = queue.popleft()
            for dc, dr, side in ((1, 0, 'R'), (-1, 0, 'L'), (0, 1, 'D'), (0, -1, 'U')):
                x, y = c + dc, r + dr
                if not (0 <= x < board.w and 0 <= y < board.h) or (x, y) in seen:
                    continue
                if fences and blocked_by_fence(fences, c, r, x, y):
                    continue
                if not enterable(board, x, y, groups) or (x, y) in locked:
                    continue
                seen.add((x, y))
                queue.append((x, y))
        unlocked = False
        for tag, cells in beams.items():
            if cells & locked and any(p in seen for p in power_cells.get(tag, [])):
                locked -= cells
                unlocked = True
        if not unlocked:
            return seen


def enterable(board, c, r, groups):
    st = board.state(c, r)
    if st in WALKABLE or st in BLASTABLE:
        return True
    if st in SWITCHED:
        return switch_passable(board, c, r, groups)
    return False


def blocked_by_fence(fences, c, r, x, y):
    """fences: dict cell -> code (29 lower side, 30 right side, 31 both)."""
    if y == r + 1:
        return fences.get((c, r), 0) in (29, 31)
    if y == r - 1:
        return fences.get((x, y), 0) in (29, 31)
    if x == c + 1:
        return fences.get((c, r), 0) in (30, 31)
    if x == c - 1:
        return fences.get((x, y), 0) in (30, 31)
    return False


def must_reach(board):
    """Every cell the hero must be able to reach: all but the blocking cells,
    the unswitched traps and the cells under a permanent beam."""
    groups = switched_groups(board)
    beam_cells = set()
    for cells in permanent_beams(board).values():
        beam_cells |= cells
    out = []
    for c, r, b in board.all_cells():
        if board.in_ring(c, r):
            continue
        if (c, r) in beam_cells:
            continue
        if enterable(board, c, r, groups):
            out.append((c, r))
    return out


FIRE_PASSES = WALKABLE | SWITCHED | {LAVA, WATER}


def blast_reach(board, walked, bomb_range=2):
    """Cells a bomb laid on a walked cell burns: up to bomb_range cells in
    line, over cells fire passes (floor, holes, lava, water), stopping at the
    first block that does not burn."""
    burnt = set(walked)
    for c, r in walked:
        for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            x, y = c, r
            for _ in range(bomb_range):
                x, y = x + dc, y + dr
                if not (0 <= x < board.w and 0 <= y < board.h):
                    break
                burnt.add((x, y))
                if board.state(x, y) not in FIRE_PASSES:
                    break
    return burnt


def unreachable_cells(board, fences=None):
    """Cells the hero can neither walk to (blasting bricks on the way) nor
    burn with a bomb laid where it can walk; None without a single start."""
    starts = board.find('1')
    if len(starts) != 1:
        return None
    seen = reachable(board, starts[0], fences)
    burnt = blast_reach(board, seen)
    return [p for p in must_reach(board) if p not in burnt]


def walk_reached(board, fences=None):
    starts = board.find('1')
    return reachable(board, starts[0], fences) if len(starts) == 1 else set()


def start_has_escape(board):
    """From the start, a cell around a corner (or three cells away in line)
    can be walked to without blasting, so the first bomb does not kill."""
    (sc, sr), = board.find('1')
    seen = {(sc, sr): 0}
    queue = deque([(sc, sr)])
    while queue:
        c, r = queue.popleft()
        if seen[(c, r)] >= 4:
            continue
        for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            x, y = c + dc, r + dr
            if (x, y) in seen or not (0 <= x < board.w and 0 <= y < board.h):
                continue
            if board.state(x, y) not in WALKABLE or board.state(x, y) == LAVA:
                continue
            seen[(x, y)] = seen[(c, r)] + 1
            queue.append((x, y))
    for (c, r) in seen:
        if c != sc and r != sr:
            return True
        if abs(c - sc) + abs(r - sr) >= 3:
            return True
    return False


def qualifying_animal_bricks(board, min_column, start, max_column=None):
    """Greedy count of hidden monsters the generator can place: bricks with
    no item whose four neighbours cannot be walked into, at least 3.55 from
    the start, right of min_column; each placed one clears up to three
    neighbouring bricks."""
    cells = [list(row) for row in board.cells]

    def st(c, r):
        return board.entry(cells[r][c])[0]

    def item(c, r):
        return board.entry(cells[r][c])[1]

    placed = 0
    for r in range(1, board.h - 1):
        for c in range(1, board.w - 1):
            if not (c > min_column and (max_column is None or c < max_column)):
                continue
            if st(c, r) != BRICK or item(c, r) != 0:
                continue
            if math.hypot(c - start[0], r - start[1]) < 3.7:
                continue
            if any(st(x, y) in WALKABLE or st(x, y) == LAVA for x, y in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1))):
                continue
            cells[r][c] = ord('e')
            placed += 1
            cleared = 0
            for x, y in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
                if cleared < 3 and 0 < x < board.w - 1 and 0 < y < board.h - 1 and st(x, y) == BRICK and item(x, y) == 0:
                    cells[y][x] = ord('e')
                    cleared += 1
    return placed


def key_bricks(board, min_key_column, top_half_only=False):
    n = 0
    for c, r, b in board.all_cells():
        if not board.inside(c, r) or c < min_key_column:
            continue
        st, item = board.entry(b)
        if st == BRICK and item in (0, 28, 37):
            if top_half_only and r > board.h // 2:
                continue
            n += 1
    return n


def text_row(row_bytes):
    """A row as the text-map format writes it: printable bytes as they are,
    any other byte as \\NNN/."""
    out = []
    for b in row_bytes:
        if 33 <= b <= 126 and b not in (ord('\\'), ord('/')):
            out.append(chr(b))
        else:
            out.append('\\%d/' % b)
    return ''.join(out)


def cpp_string(row_bytes):
    """A row as a C++ string literal, other bytes as three-digit octal escapes."""
    out = ['"']
    for b in row_bytes:
        if 33 <= b <= 126 and b not in (ord('\\'), ord('"'), ord('?')):
            out.append(chr(b))
        else:
            out.append('\\%03o' % b)
    out.append('"')
    return ''.join(out)
