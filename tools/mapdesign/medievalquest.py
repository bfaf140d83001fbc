"""The medieval quest: the editor maps "mapfilesquest2/1.json" to "30.json".
Castles with moats, towers and fences; knights, jesters and executioners;
the king on level 20, the queen on 25 and the secret king on 30."""

import json
import os

import board as B
import checks
import decorate as D
import drafting
import shapes

LEVELS = range(1, 31)
# The medieval quest uses the campaign's boss list: 10 and 30 in its range.
BOSSES = {10, 30}
WATER, TOWER = ord('~'), ord('^')

# Cell picture names of the tile set, by board byte.
CODE_NAMES = {
    '#': 'stone', '.': 'brickmaybe', ':': 'brickmaybe', ',': 'brickmaybe', 'K': 'brickmaybe', '-': 'brickforced',
    'k': 'key', '1': 'playerstart1', 'D': 'doorclosed', 'd': 'dooropen', 'B': 'tynnyri', '@': 'box_undestructible',
    'L': 'laava', 'S': 'slime', 'G': 'slimesource', 'y': 'merchantchest', 'P': 'piikit_ylhaalla',
    'p': 'piikit_alhaalla', 'T': 'luukku_auki', 't': 'luukku_kiinni', 'C': 'vipu1', '~': 'water',
    '^': 'tornikorkea',
}
TILE_NAMES = sorted(set(CODE_NAMES.values()) | {'tornimatala'})
ITEM_NAMES = {',': 'GOLD', 'K': 'KEY'}
# Only kinds the medieval quest's stats table knows (the others would play
# with the table's starting values).
MONSTERS = {1: 'tuliotus', 2: 'spider', 3: 'amppari', 11: 'ghostmonster', 13: 'merchant', 23: 'executioner',
            24: 'jester', 25: 'knight', 26: 'king', 27: 'queen', 28: 'medievalkingsecretboss'}

OBJECTIVES = {
    4: ['KILL_MONSTERS,2,knight', 'GOTO_DOOR,1'],
    6: ['COLLECT_ITEMS,2,key', 'GOTO_DOOR,1'],
    7: ['KILL_MONSTERS,3,jester', 'COLLECT_ITEMS,1,key', 'GOTO_DOOR,1'],
    9: ['DESTROY,2,merchants_chest', 'GOTO_DOOR,1'],
    10: ['KILL_MONSTERS,1,executioner', 'COLLECT_ITEMS,1,key', 'GOTO_DOOR,1'],
    12: ['KILL_MONSTERS,4,knight', 'GOTO_DOOR,1'],
    14: ['COLLECT_ITEMS,3,key', 'GOTO_DOOR,1'],
    16: ['KILL_MONSTERS,2,executioner', 'COLLECT_ITEMS,1,key', 'GOTO_DOOR,1'],
    18: ['KILL_MONSTERS,5,jester', 'GOTO_DOOR,1'],
    20: ['KILL_MONSTERS,1,king', 'COLLECT_ITEMS,1,key', 'GOTO_DOOR,1'],
    22: ['COLLECT_ITEMS,4,key', 'GOTO_DOOR,1'],
    24: ['KILL_MONSTERS,6,knight', 'COLLECT_ITEMS,1,key', 'GOTO_DOOR,1'],
    25: ['KILL_MONSTERS,1,queen', 'GOTO_DOOR,1'],
    27: ['KILL_MONSTERS,3,executioner', 'COLLECT_ITEMS,2,key', 'GOTO_DOOR,1'],
    30: ['KILL_MONSTERS,1,medievalkingsecretboss', 'COLLECT_ITEMS,1,key', 'GOTO_DOOR,1'],
}
MERCHANT_OFFERS = {
    2: ['HEALTH,3,20', 'BOMBAMOUNT,2,30', 'SPEEDUP,1,40'],
    5: ['HEALTH,5,20', 'BOMBPOWER,2,40', 'TNT,2,50'],
    9: ['HEALTH,3,25', 'ATTACKPOWER,2,50', 'BOMBAMOUNT,2,40'],
    13: ['KEY,1,80', 'HEALTH,5,25', 'SPEEDUP,2,50'],
    17: ['TNT,3,40', 'BOMBPIERCING,1,120', 'HEALTH,5,30'],
    21: ['HEALTH,8,30', 'ATTACKPOWER,3,60', 'IMMORTAL,2,90'],
    26: ['FLYINGTNT,5,20', 'HEALTH,6,35', 'BOMBPOWER,3,60'],
    29: ['HEALTH,10,30', 'TNT,5,40', 'BOMBPIERCING,2,100'],
}
PARSED_TYPES = {'KILL_MONSTERS': 0, 'COLLECT_ITEMS': 1, 'GOTO_DOOR': 2, 'SAVE_PERSON': 3, 'DESTROY': 4}


def objectives(level):
    texts = OBJECTIVES.get(level)
    if not texts:
        return [(1, 1, 13), (2, 1, 0)]
    out = []
    names = {v: k for k, v in MONSTERS.items()}
    for text in texts:
        parts = text.split(',')
        t, amount = PARSED_TYPES[parts[0]], int(parts[1])
        param = 0
        if len(parts) > 2:
            arg = parts[2]
            param = {'key': 13, 'merchants_chest': 10}.get(arg, names.get(arg, 0))
        out.append((t, amount, param))
    return out


def size(level):
    height = 11 if level <= 10 else 13 if level <= 20 else 15
    return 19 + 2 * ((level - 1) // 3), height


class MedievalBoard(B.Board):
    extra = {WATER: (B.WATER, 0), TOWER: (B.WALL, 0)}


def new_board(shape, w, h, rng):
    board = shapes.make(shape, w, rng, height=h)
    out = MedievalBoard(w, height=h)
    out.cells = board.cells
    return out


def add_moat(board, rng):
    """Water around a walled keep at the right end, crossed by a drawbridge
    of bricks."""
    left = board.w - 9
    top, bottom = 2, board.h - 3
    for c in range(left, board.w - 1):
        for r in range(top, bottom + 1):
            edge = c == left or r in (top, bottom)
            if edge:
                board.set(c, r, WATER)
    for c in range(left + 1, board.w - 1):
        for r in (top + 1, bottom - 1):
            board.set(c, r, '#')
    for r in range(top + 1, bottom):
        board.set(left + 1, r, '#')
    gate = board.h // 2
    board.set(left, gate, 'e')
    board.set(left + 1, gate, '.')
    board.set(left + 1, top + 1, TOWER)
    board.set(left + 1, bottom - 1, TOWER)


def add_fences(board, rng, count):
    fences = {}
    cells = [(c, r) for c in range(2, board.w - 3) for r in range(1, board.h - 2)
             if board.state(c, r) in (B.FLOOR, B.BRICK)]
    rng.shuffle(cells)
    for c, r in cells[:count]:
        fences[(c, r)] = rng.choice([29, 30, 31])
    return fences


def draft(level, rng):
    w, h = size(level)
    objs = objectives(level)
    style = ['rooms', 'keep', 'pillars', 'halls', 'maze', 'islands', 'zigzag', 'diamonds'][level % 8]
    board = new_board(style, w, h, rng)
    D.place_start(board, rng, column=1, row=h // 2)
    moat = level >= 6 and level % 2 == 0 and style != 'keep'
    if moat:
        add_moat(board, rng)
    if level >= 4:
        D.patch(board, rng, '~', rng.randint(2, 4), max(1, w // 16))
    if level >= 8:
        D.scatter(board, rng, '@', 0.02, min_col=4, max_col=w - 4)
        D.scatter(board, rng, 'B', 0.02, min_col=5, max_col=w - 4)
    if level >= 11 and rng.random() < 0.6:
        x = rng.randrange(w // 3, 2 * w // 3) | 1
        gaps = rng.sample(range(1, h - 1), 3)
        for r in range(1, h - 1):
            board.set(x, r, 'P' if r in gaps else '#')
        D.place_far(board, rng, 'C', 1, min_dist=3, max_col=x - 2)
    D.scatter(board, rng, ',', 0.03)
    D.scatter(board, rng, '-', 0.02)
    kinds = monster_kinds(level)
    for t, amount, param in objs:
        if t == 0:
            D.place_far(board, rng, chr(param), amount, min_dist=8, min_col=w // 3, open_around=2)
    # a few guards in plain sight
    D.place_far(board, rng, chr(rng.choice(kinds)), 1 + level // 6, min_dist=8, min_col=w // 3, open_around=1)
    merchant = None
    if level in MERCHANT_OFFERS or level == 9:
        cells = D.place_far(board, rng, chr(B.MERCHANT), 1, min_dist=3, min_col=3, max_col=10, open_around=2)
        if not cells:
            raise ValueError('no room for the merchant')
        merchant = cells[0]
        chests = 2 if level == 9 else 1
        placed = D.place_far(board, rng, 'y', chests, min_dist=5, min_col=4, max_col=w - 4)
        if len(placed) < chests:
            raise ValueError('no room for the chests')
    keys = max([a for t, a, p in objs if t == 1 and p == 13] or [0])
    if level in BOSSES and keys:
        drops = sum(checks.key_drops(level, B.monster_kind(v), 2) for c, r, v in board.all_cells())
        if drops < keys:
            D.place_far(board, rng, 'K', keys - drops, min_dist=6, min_col=w // 3, states=(B.BRICK,))
    door = 'd' if checks.needs_open_door(objs) else 'D'
    # behind a moat the door stands in the keep, facing its gate
    D.place_door(board, rng, door, column=w - 2, row=h // 2 if moat else None)
    fences = add_fences(board, rng, 2 + level // 3)
    D.connect(board, fences)
    D.ensure_escape(board)
    D.connect(board, fences)
    return board, fences, merchant


def monster_kinds(level):
    if level <= 5:
        return [3, 1, 2]
    if level <= 12:
        return [25, 24, 1, 3]
    if level <= 20:
        return [25, 24, 23, 11]
    return [25, 24, 23, 11, 1]


def properties(level):
    t = (level - 1) / 29.0
    props = {'wallsAmountPercentage': round(0.45 + 0.2 * t, 2), 'animals': int(3 + 9 * t),
             'monstertypes': ', '.join(MONSTERS[k] for k in monster_kinds(level))}
    for i, text in enumerate(OBJECTIVES.get(level, []), start=1):
        props['objective%d' % i] = text
    if level % 5 == 3:
        props['lavaAmount'] = -1
    return props


def spec(level):
    props = properties(level)
    return checks.Spec(objectives(level), width=size(level)[0], animals=props['animals'],
                       min_animal_column=6 if level <= 10 else 4, min_key=0.4, walls=props['wallsAmountPercentage'],
                       no_hidden_keys=level in BOSSES, drops=lambda k: checks.key_drops(level, k, 2))


def check(level, board, fences):
    return checks.check(board, spec(level), fences)


def to_json(level, board, fences, merchant):
    w, h = board.w, board.h
    tile_names = TILE_NAMES
    tile_gid = {name: 1 + i for i, name in enumerate(tile_names)}
    fence_names = ['fence_front', 'fence_right', 'fence_both']
    for i, name in enumerate(fence_names):
        tile_gid[name] = 1 + len(tile_names) + i
    item_names = ['GOLD', 'KEY']
    item_gid = {name: 100 + i for i, name in enumerate(item_names)}
    monster_ids = sorted(MONSTERS)
    monster_gid = {kind: 200 + i for i, kind in enumerate(monster_ids)}
    tiles, monsters, items = [0] * (w * h), [0] * (w * h), [0] * (w * h)
    fence_data = [0] * (w * h)
    objects = []
    tag_of_merchant = 7
    for r in range(h):
        for c in range(w):
            v = board.get(c, r)
            i = r * w + c
            ch = chr(v) if v < 128 else ''
            if 1 <= v <= 28:
                if v == B.MERCHANT:
                    offers = MERCHANT_OFFERS.get(level, ['HEALTH,3,20', 'BOMBAMOUNT,2,30', 'SPEEDUP,1,40'])
                    objects.append(obj(monster_gid[v], tag_of_merchant, c, r,
                                       {'item%d' % (k + 1): text for k, text in enumerate(offers)}))
                else:
                    monsters[i] = monster_gid[v]
                continue
            if ch == 'y':
                objects.append(obj(tile_gid['merchantchest'], tag_of_merchant, c, r, None))
                continue
            if ch == 'e':
                continue
            if v == TOWER:
                tiles[i] = tile_gid['tornikorkea' if (c + r) % 2 else 'tornimatala']
                continue
            name = CODE_NAMES.get(ch if v != WATER else '~')
            if name is None:
                raise ValueError('no editor tile for byte %d' % v)
            tiles[i] = tile_gid[name]
            if ch in ITEM_NAMES:
                items[i] = item_gid[ITEM_NAMES[ch]]
    for (c, r), code in fences.items():
        fence_data[r * w + c] = tile_gid[fence_names[code - 29]]
    doc = {
        'width': w, 'height': h, 'tilewidth': 64, 'tileheight': 64, 'orientation': 'orthogonal',
        'tilesets': [
            {'firstgid': 1, 'name': 'tiles',
             'tiles': {str(gid - 1): {'image': 'tiles/%s.png' % name} for name, gid in sorted(tile_gid.items(), key=lambda x: x[1])}},
            {'firstgid': 100, 'name': 'powerups',
             'tiles': {str(gid - 100): {'image': 'powerups/%s.png' % name} for name, gid in item_gid.items()}},
            {'firstgid': 200, 'name': 'monsters',
             'tiles': {str(gid - 200): {'image': 'monsters/%s.png' % MONSTERS[kind]} for kind, gid in monster_gid.items()}},
        ],
        'layers': [
            {'name': 'ground', 'data': [0] * (w * h)},
            {'name': 'tiles', 'data': tiles, 'properties': properties(level)},
            {'name': 'fences', 'data': fence_data},
            {'name': 'monsters', 'data': monsters},
            {'name': 'extras_and_items', 'data': items},
            {'name': 'objects', 'objects': objects},
        ],
    }
    return doc


def obj(gid, tag, c, r, props):
    o = {'gid': gid, 'name': str(tag), 'x': c * 64, 'y': (r + 1) * 64, 'width': 64, 'height': 64, 'visible': True}
    if props:
        o['properties'] = props
    return o


def write_json(path, doc):
    """One line per grid row, so the files read like maps."""
    w = doc['width']
    grids = {}
    for n, layer in enumerate(doc['layers']):
        if 'data' in layer:
            key = '@@grid%d@@' % n
            grids[key] = layer['data']
            layer['data'] = key
    text = json.dumps(doc, indent=1, ensure_ascii=False)
    for key, data in grids.items():
        rows = [', '.join('%3d' % v for v in data[i:i + w]) for i in range(0, len(data), w)]
        text = text.replace('"%s"' % key, '[\n    ' + ',\n    '.join(rows) + ']')
    with open(path, 'w') as f:
        f.write(text + '\n')


def design(level, seed):
    return drafting.first_valid(lambda rng: draft(level, rng), lambda drafted: check(level, drafted[0], drafted[1]),
                                seed * 65537 + level * 811, 'medieval quest level %d' % level)


def write_all(root, seed):
    folder = os.path.join(root, 'res', 'mapfilesquest2')
    os.makedirs(folder, exist_ok=True)
    for level in LEVELS:
        board, fences, merchant = design(level, seed)
        write_json(os.path.join(folder, '%d.json' % level), to_json(level, board, fences, merchant))
    print('wrote %s/1.json .. 30.json' % folder)
