"""The checks every text-row map passes, whatever level it serves."""

import board as B
import decorate as D


class Spec:
    """What a level asks of its board."""

    def __init__(self, objectives, width=None, animals=0, min_animal_column=4, min_key=0.4, walls=0.45,
                 no_hidden_keys=False, drops=None, monster_keys_count=False, boss_cells=(), boss_kinds=(),
                 kill_factor=1, top_half_keys=False, max_animal_column=None):
        self.objectives = objectives
        self.width = width
        self.animals = animals
        self.min_animal_column = min_animal_column
        self.min_key = min_key
        self.walls = walls
        self.no_hidden_keys = no_hidden_keys
        self.drops = drops or (lambda kind: 0)
        # the generator counts the keys monsters drop against the keys it hides
        self.monster_keys_count = monster_keys_count
        self.boss_cells = list(boss_cells)
        self.boss_kinds = list(boss_kinds)
        self.kill_factor = kill_factor
        self.top_half_keys = top_half_keys
        self.max_animal_column = max_animal_column


def key_drops(level, kind, quest=0):
    """Keys a monster of a kind drops when it dies on a level (quest 1 the
    robot quest, 2 the medieval quest)."""
    if quest == 2:
        return 1 if kind == 28 else 0
    if kind == 6:
        return 1 if level <= 60 else 0
    if kind == 7:
        return 0 if level == 110 or level > 10000 else 1
    if kind == 8:
        return 1 if level == 108 else 0
    if kind == 10:
        return 0 if level > 10000 else 5
    if kind == 14:
        return 5 if 101 <= level <= 10000 else 0
    if kind == 20:
        return 0 if (quest == 1 and level == 30) or level == 290 else 10
    if kind == 21:
        return 0 if quest == 0 and level == 300 else 5
    if kind == 22:
        return 3
    return 0


def needs_open_door(objectives):
    others = [o for o in objectives if o[0] != 2]
    if not others:
        return True
    saves = any(o[0] == 3 for o in others)
    keys = any(o[0] == 1 and o[2] == 13 for o in others)
    return saves and not keys


def min_key_column(board, fraction):
    for c in range(board.w):
        if board.get(c, 0) == ord('k') or board.get(c, board.h - 1) == ord('k'):
            return c
    return fraction * board.w


def check(board, spec, fences=None):
    problems = []
    if (board.h != 11 and not board.extra) or any(len(row) != board.w for row in board.cells):
        return ['rows of unequal width']
    if spec.width is not None and board.w != spec.width:
        return ['width %d, the level wants %d' % (board.w, spec.width)]
    for c, r, v in board.all_cells():
        if not board.known(v):
            problems.append('byte %d at (%d,%d) is not in the legend' % (v, c, r))
        if board.in_ring(c, r) and v not in (ord('#'), ord('k')) and board.state(c, r) != B.PYLON:
            problems.append('ring cell (%d,%d) is %r' % (c, r, chr(v)))
    starts = board.find('1')
    if len(starts) != 1:
        return problems + ['%d starts' % len(starts)]
    start = starts[0]
    missing = B.unreachable_cells(board, fences)
    if missing:
        problems.append('cut off from the start: %s' % missing[:6])
    walked = B.walk_reached(board, fences)
    for c, r, v in board.all_cells():
        if (v in (ord('D'), ord('d'), B.MERCHANT) or board.entry(v)[1] == 13) and (c, r) not in walked:
            problems.append('the hero cannot walk to (%d,%d)' % (c, r))
    if not B.start_has_escape(board):
        problems.append('no escape from the first bomb at the start')
    objs = spec.objectives
    doors_closed, doors_open = board.find('D'), board.find('d')
    if any(o[0] == 2 for o in objs):
        if not doors_closed and not doors_open:
            problems.append('no door')
        if needs_open_door(objs) and not doors_open:
            problems.append('the door can never open: it must start open')
    kinds = [B.monster_kind(v) for c, r, v in board.all_cells() if B.monster_kind(v)]
    portal_kinds = {B.portal_kind(v) for c, r, v in board.all_cells() if B.portal_kind(v)}
    for t, amount, param in objs:
        if t == 0:
            have = sum(1 for k in kinds + spec.boss_kinds if param in (0, k))
            need = amount * spec.kill_factor
            if have < need and param not in portal_kinds:
                problems.append('kill %d of kind %d: only %d there' % (need, param, have))
        if t == 3:
            have = sum(1 for k in kinds if param in (0, k))
            if have < amount:
                problems.append('save %d of kind %d: only %d there' % (amount, param, have))
        if t == 4 and param == B.PORTAL:
            have = len(board.find('m'))
            if have < amount:
                problems.append('destroy %d portal powers: only %d there' % (amount, have))
        if t == 4 and param == B.CHEST:
            if len(board.find('y')) < amount:
                problems.append('destroy %d chests: too few' % amount)
        if t == 1 and param == 13:
            in_layout = sum(1 for c, r, v in board.all_cells() if board.entry(v)[1] == 13)
            drops = sum(spec.drops(k) for k in kinds + spec.boss_kinds)
            hidden = 0
            if not spec.no_hidden_keys:
                wanted = amount - in_layout - (drops if spec.monster_keys_count else 0)
                if wanted > 0:
                    bricks = B.key_bricks(board, min_key_column(board, spec.min_key), spec.top_half_keys)
                    hidden = min(wanted, int(bricks * min(spec.walls, 1.0) / 2))
            if in_layout + drops + hidden < amount:
                problems.append('%d keys wanted, %d can be found' % (amount, in_layout + drops + hidden))
    for c, r in spec.boss_cells:
        if board.state(c, r) in B.BLOCKING:
            problems.append('boss cell (%d,%d) is blocked' % (c, r))
    min_col = 1 if start[0] > 3 and start[1] != 0 else spec.min_animal_column
    if spec.animals and B.qualifying_animal_bricks(board, min_col, start, spec.max_animal_column) < spec.animals:
        problems.append('not enough enclosed bricks for %d hidden monsters' % spec.animals)
    for c, r, v in board.all_cells():
        if 1 <= v <= 28 and v != B.MERCHANT and D.distance((c, r), start) < 5:
            problems.append('monster next to the start at (%d,%d)' % (c, r))
    return problems
