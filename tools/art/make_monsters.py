#!/usr/bin/env python3
"""Generates the skeletons, atlases and picture sources of the non-humanoid
monsters (the humanoid ones wear costumes on the player skeleton):

  res/monsters/<name>.json                   skeleton (bones, slots, animations)
  res/monsters/<variant>/<name>.atlas        regions of the variant's picture
  res/art/monsters/<variant>/<name>.svg      the picture (simple shapes)

and the two exclamation marks drawn over chasing monsters:

  res/art/singleplay/huutomerkki.svg, res/art/singleplay/huutomerkki_yellow.svg

Every variant of a monster shares its skeleton and region layout and differs
only in colours. Run from the repository root: python3 tools/art/make_monsters.py
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Every animation name the monster character, its behaviours and the
# skeleton cache ask of a monster skeleton.
WALKS = ["back", "front", "left", "right"]
IDLES = ["idleback", "idlefront", "idleleft", "idleright", "idle"]
TAUNTS = ["taunt", "taunt1", "taunt2", "taunt3", "taunt4", "taunt5", "taunt8"]
ACTIONS = ["die", "attack", "takedamage", "riseup2"]

# --- the monsters -----------------------------------------------------------------
# A part: bone name, parent bone, bone position (skeleton units, y up), the
# region's size in the picture (pixels), the attachment's size in skeleton
# units, its offset from the bone, and its shape. "face" parts have a front,
# a left and a right look and none from behind.


def part(name, parent, x, y, w, h, shape, px=None, ox=0, oy=0, face=False, back=True):
    return dict(name=name, parent=parent, x=x, y=y, w=w, h=h, shape=shape,
                px=px or (w, h), ox=ox, oy=oy, face=face, back=back)


MONSTERS = {
    "flaym": dict(
        parts=[
            part("flame", "body", 0, 150, 260, 220, "flame", oy=90),
            part("body", "root", 0, 40, 300, 300, "blob", oy=140),
            part("eyes", "body", 0, 170, 180, 80, "eyes", face=True),
        ],
        limbs=["flame"],
        variants={
            "flaym": ("#ff7a1a", "#ffd23a", "#3a1200"),
            "flaym2": ("#b33aff", "#ff9af0", "#20002e"),
            "flaym_sininen": ("#2a8cff", "#9fe6ff", "#001a3a"),
        },
    ),
    "spidey": dict(
        parts=[
            part("leg_left_back", "body", -110, 40, 200, 60, "leg", ox=-80, oy=0),
            part("leg_right_back", "body", 110, 40, 200, 60, "leg", ox=80, oy=0),
            part("leg_left_front", "body", -100, 0, 200, 60, "leg", ox=-80, oy=-30),
            part("leg_right_front", "body", 100, 0, 200, 60, "leg", ox=80, oy=-30),
            part("body", "root", 0, 60, 280, 240, "blob", oy=100),
            part("head", "body", 0, 200, 180, 150, "blob", oy=20),
            part("eyes", "head", 0, 30, 140, 60, "eyes", face=True),
        ],
        limbs=["leg_left_back", "leg_right_back", "leg_left_front", "leg_right_front"],
        variants={
            "spidey": ("#2b2b33", "#5a5a6e", "#ff3030"),
            "spidey2": ("#1f4a2a", "#4f9a5a", "#ffe040"),
            "spidey_ruskea": ("#6a3d1e", "#a8713f", "#ffef9a"),
            "spidey2_snow": ("#d8ecff", "#ffffff", "#1050ff"),
        },
    ),
    "amppari": dict(
        parts=[
            part("wing_left", "body", -80, 180, 200, 150, "wing", ox=-70, oy=40),
            part("wing_right", "body", 80, 180, 200, 150, "wing", ox=70, oy=40),
            part("stinger", "body", 0, 40, 80, 110, "stinger", oy=-30),
            part("body", "root", 0, 120, 220, 260, "striped", oy=100),
            part("head", "body", 0, 260, 170, 150, "blob"),
            part("eyes", "head", 0, 10, 140, 60, "eyes", face=True),
        ],
        limbs=["wing_left", "wing_right"],
        variants={
            "amppari": ("#ffd21f", "#2a2010", "#202020"),
            "amppari2": ("#ff8c1a", "#3a1a05", "#202020"),
            "amppari_sininen": ("#4fb4ff", "#0a2a4a", "#101030"),
            "amppari_robot": ("#a9b3bd", "#40464d", "#00e0ff"),
        },
    ),
    "tumbla": dict(
        parts=[
            part("body", "root", 0, 30, 360, 340, "tumble", oy=170),
            part("twig_left", "body", -150, 240, 120, 120, "twig", ox=-30, oy=30),
            part("twig_right", "body", 150, 240, 120, 120, "twig", ox=30, oy=30),
            part("eyes", "body", 0, 200, 170, 70, "eyes", face=True),
        ],
        limbs=["twig_left", "twig_right"],
        variants={
            "tumbla": ("#c8a060", "#8a6030", "#201000"),
            "tumbla2": ("#9a7038", "#5a3a18", "#100800"),
            "tumbla_snow": ("#eef4ff", "#a8c0e0", "#203050"),
        },
    ),
    "lohari": dict(
        parts=[
            part("tail", "body", 0, 60, 260, 120, "tail", ox=0, oy=-20),
            part("wing_left", "body", -120, 220, 260, 200, "wing", ox=-100, oy=60),
            part("wing_right", "body", 120, 220, 260, 200, "wing", ox=100, oy=60),
            part("body", "root", 0, 80, 300, 300, "blob", oy=130),
            part("head", "body", 0, 290, 220, 190, "dragonhead", oy=30),
            part("eyes", "head", 0, 40, 150, 60, "eyes", face=True),
        ],
        limbs=["wing_left", "wing_right", "tail"],
        variants={
            "lohari": ("#3da54a", "#b8f070", "#ffdd00"),
            "lohari_sininen": ("#2a6fd0", "#a8dcff", "#ffdd00"),
        },
    ),
}

# --- pictures --------------------------------------------------------------------------


def layout(parts):
    """Places every region in rows of a picture 512 pixels wide."""
    x = y = row_h = 0
    rects = {}
    for p in parts:
        for look in (["front", "left", "right"] if p["face"] else [None]):
            key = p["name"] + ("_" + look if look else "")
            w, h = p["px"]
            if x + w > 512:
                x, y, row_h = 0, y + row_h + 4, 0
            rects[key] = (x, y, w, h)
            x += w + 4
            row_h = max(row_h, h)
    return rects, 512, y + row_h


def shape_svg(shape, rect, colours, look=None):
    x, y, w, h = rect
    main, light, dark = colours
    cx, cy = x + w / 2, y + h / 2
    out = []
    if shape == "blob":
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{w/2-4}" ry="{h/2-4}" fill="{main}" stroke="{dark}" stroke-width="6"/>')
        out.append(f'<ellipse cx="{cx-w*0.15}" cy="{cy-h*0.2}" rx="{w*0.15}" ry="{h*0.1}" fill="{light}" opacity="0.6"/>')
    elif shape == "striped":
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{w/2-4}" ry="{h/2-4}" fill="{main}" stroke="{dark}" stroke-width="6"/>')
        for i in range(1, 4):
            yy = y + h * i / 4
            out.append(f'<rect x="{x+w*0.12}" y="{yy-10}" width="{w*0.76}" height="20" rx="8" fill="{light}"/>')
    elif shape == "flame":
        out.append(f'<path d="M{cx},{y+4} C{x+w},{y+h*0.5} {x+w*0.9},{y+h-4} {cx},{y+h-4} '
                   f'C{x+w*0.1},{y+h-4} {x},{y+h*0.5} {cx},{y+4} Z" fill="{light}" stroke="{main}" stroke-width="8"/>')
    elif shape == "eyes":
        if look is None:
            return ""
        shift = {"front": 0, "left": -w * 0.18, "right": w * 0.18}[look]
        for side in (-1, 1):
            ex = cx + side * w * 0.22 + shift * 0.5
            out.append(f'<ellipse cx="{ex}" cy="{cy}" rx="{w*0.17}" ry="{h*0.4}" fill="#ffffff" stroke="#000000" stroke-width="3"/>')
            out.append(f'<circle cx="{ex+shift*0.4}" cy="{cy+2}" r="{h*0.18}" fill="{dark}"/>')
    elif shape == "leg":
        out.append(f'<path d="M{x+6},{cy} Q{cx},{y+4} {x+w-6},{y+h-6}" fill="none" stroke="{main}" stroke-width="22" stroke-linecap="round"/>')
    elif shape == "wing":
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{w/2-6}" ry="{h/2-6}" fill="{light}" opacity="0.75" stroke="{dark}" stroke-width="5"/>')
    elif shape == "stinger":
        out.append(f'<polygon points="{x+6},{y+6} {x+w-6},{y+6} {cx},{y+h-4}" fill="{dark}"/>')
    elif shape == "tumble":
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{min(w,h)/2-6}" fill="{main}" stroke="{light}" stroke-width="10"/>')
        for i in range(6):
            a = i * 30
            out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{w*0.42}" ry="{h*0.12}" fill="none" stroke="{light}" '
                       f'stroke-width="6" transform="rotate({a} {cx} {cy})"/>')
    elif shape == "twig":
        out.append(f'<path d="M{cx},{y+h-6} L{cx},{y+10} M{cx},{cy} L{x+10},{y+20} M{cx},{cy} L{x+w-10},{y+24}" '
                   f'stroke="{light}" stroke-width="12" stroke-linecap="round" fill="none"/>')
    elif shape == "tail":
        out.append(f'<path d="M{x+8},{cy} Q{cx},{y+h-6} {x+w-10},{y+10}" fill="none" stroke="{main}" stroke-width="28" stroke-linecap="round"/>')
        out.append(f'<polygon points="{x+w-30},{y+4} {x+w-4},{y+4} {x+w-10},{y+34}" fill="{dark}"/>')
    elif shape == "dragonhead":
        out.append(f'<ellipse cx="{cx}" cy="{cy+h*0.1}" rx="{w/2-6}" ry="{h*0.38}" fill="{main}" stroke="#103010" stroke-width="6"/>')
        for side in (-1, 1):
            hx = cx + side * w * 0.28
            out.append(f'<polygon points="{hx-14},{y+h*0.25} {hx+14},{y+h*0.25} {hx+side*10},{y+4}" fill="{dark}"/>')
    return "\n  ".join(out)


def write_svg(path, rects, width, height, parts, colours):
    body = []
    for p in parts:
        for look in (["front", "left", "right"] if p["face"] else [None]):
            key = p["name"] + ("_" + look if look else "")
            body.append(shape_svg(p["shape"], rects[key], colours, look))
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n  ' + "\n  ".join(b for b in body if b) + "\n</svg>\n")
    write(path, text)


# --- skeletons ------------------------------------------------------------------------------


def keys(times_values, kind):
    out = []
    for t, v in times_values:
        if kind == "rotate":
            out.append({"time": t, "value": v})
        else:
            out.append({"time": t, "x": v[0], "y": v[1]})
    return out


def face_keys(look):
    return {"eyes": {"attachment": [{"time": 0, "name": ("eyes_" + look) if look else None}]}}


def animations(limbs, faces):
    anims = {}
    facing = {"back": None, "front": "front", "left": "left", "right": "right"}
    lean = {"back": 0, "front": 0, "left": 8, "right": -8}
    for walk in WALKS:
        bones = {"body": {"translate": keys([(0, (0, 0)), (0.2, (0, 24)), (0.4, (0, 0))], "translate"),
                          "rotate": keys([(0, lean[walk]), (0.4, lean[walk])], "rotate")}}
        for i, limb in enumerate(limbs):
            swing = 18 if i % 2 == 0 else -18
            bones[limb] = {"rotate": keys([(0, 0), (0.1, swing), (0.3, -swing), (0.4, 0)], "rotate")}
        anims[walk] = {"bones": bones, "slots": face_keys(facing[walk]) if faces else {}}
    for idle in IDLES:
        look = {"idleback": None, "idleleft": "left", "idleright": "right"}.get(idle, "front")
        bones = {"body": {"translate": keys([(0, (0, 0)), (0.6, (0, 10)), (1.2, (0, 0))], "translate")}}
        for limb in limbs:
            bones[limb] = {"rotate": keys([(0, 0), (0.6, 6), (1.2, 0)], "rotate")}
        anims[idle] = {"bones": bones, "slots": face_keys(look) if faces else {}}
    for i, taunt in enumerate(TAUNTS):
        height = 40 + 10 * i
        bones = {"body": {"translate": keys([(0, (0, 0)), (0.2, (0, height)), (0.4, (0, 0)), (0.8, (0, 0))], "translate"),
                          "rotate": keys([(0, 0), (0.4, 10 if i % 2 else -10), (0.8, 0)], "rotate")}}
        for limb in limbs:
            bones[limb] = {"rotate": keys([(0, 0), (0.2, 30), (0.4, -30), (0.8, 0)], "rotate")}
        anims[taunt] = {"bones": bones, "slots": face_keys("front") if faces else {}}
    anims["die"] = {"bones": {"body": {"rotate": keys([(0, 0), (1.0, 90)], "rotate"),
                                       "scale": keys([(0, (1, 1)), (0.3, (1.2, 0.8)), (1.0, (0.3, 0.3))], "scale")}},
                    "slots": face_keys("front") if faces else {}}
    anims["attack"] = {"bones": {"body": {"scale": keys([(0, (1, 1)), (0.25, (1.25, 1.25)), (0.5, (1, 1))], "scale"),
                                          "translate": keys([(0, (0, 0)), (0.25, (0, -30)), (0.5, (0, 0))], "translate")}},
                       "slots": face_keys("front") if faces else {}}
    anims["takedamage"] = {"bones": {"body": {"rotate": keys([(0, 0), (0.1, -12), (0.2, 12), (0.3, 0)], "rotate")}},
                           "slots": face_keys("front") if faces else {}}
    anims["riseup2"] = {"bones": {"root": {"translate": keys([(0, (0, -260)), (0.9, (0, 20)), (1.2, (0, 0))], "translate"),
                                           "scale": keys([(0, (0.6, 0.3)), (0.9, (1.05, 1.1)), (1.2, (1, 1))], "scale")}},
                        "slots": face_keys("front") if faces else {}}
    return anims


def skeleton(name, spec):
    parts = spec["parts"]
    bones = [{"name": "root"}]
    order = {"root": 0}
    # Parents first: place bones whose parent is known until all are in.
    pending = list(parts)
    while pending:
        for p in list(pending):
            if p["parent"] in order:
                bones.append({"name": p["name"], "parent": p["parent"], "x": p["x"], "y": p["y"]})
                order[p["name"]] = len(bones)
                pending.remove(p)
    slots, attachments = [], {}
    for p in parts:
        if p["face"]:
            slots.append({"name": p["name"], "bone": p["name"], "attachment": p["name"] + "_front"})
            attachments[p["name"]] = {
                p["name"] + "_" + look: {"x": p["ox"] + dx, "y": p["oy"], "width": p["w"], "height": p["h"]}
                for look, dx in (("front", 0), ("left", -25), ("right", 25))}
        else:
            slots.append({"name": p["name"], "bone": p["name"], "attachment": p["name"]})
            attachments[p["name"]] = {p["name"]: {"x": p["ox"], "y": p["oy"], "width": p["w"], "height": p["h"]}}
    faces = any(p["face"] for p in parts)
    return {"name": name, "bones": bones, "slots": slots, "attachments": attachments,
            "animations": animations(spec["limbs"], faces)}


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def main():
    for name, spec in MONSTERS.items():
        write(f"res/monsters/{name}.json", json.dumps(skeleton(name, spec), indent=1) + "\n")
        rects, width, height = layout(spec["parts"])
        for variant, colours in spec["variants"].items():
            atlas = {"texture": name + ".png", "regions": {k: list(map(int, v)) for k, v in rects.items()}}
            write(f"res/monsters/{variant}/{name}.atlas", json.dumps(atlas, indent=2) + "\n")
            write_svg(f"res/art/monsters/{variant}/{name}.svg", rects, width, height, spec["parts"], colours)
    for file, fill in (("huutomerkki", "#ff3b2f"), ("huutomerkki_yellow", "#ffd21f")):
        write(f"res/art/singleplay/{file}.svg",
              '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="128" viewBox="0 0 64 128">\n'
              f'  <path d="M14,6 L50,6 L40,84 L24,84 Z" fill="{fill}" stroke="#000000" stroke-width="5" stroke-linejoin="round"/>\n'
              f'  <circle cx="32" cy="108" r="13" fill="{fill}" stroke="#000000" stroke-width="5"/>\n'
              '</svg>\n')


if __name__ == "__main__":
    main()
