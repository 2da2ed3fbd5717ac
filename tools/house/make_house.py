#!/usr/bin/env python3
"""Lays out the family house and writes it as content.

    tools/house/make_house.py [--content DIR] [--house-only]

Writes DIR/templates/House/House.json (the house: structure, furniture, doors, windows, lights,
sky settings, navigation areas, routes, markers, spawn points and viewpoint cameras) and, unless
--house-only is given, DIR/scenes/GameMode1.json and GameMode2.json, which place the house, its
people, creatures, foods and goods. Scene objects this script does not make (added by hand) are
kept, after its own. The output is committed; rerun this after changing the layout.

Frame: metres, y up, x east, z north. Floors at y = 0, ceilings at 2.6. Inside walls the house
spans x -6..6 and z -4..4: a hallway runs north-south through the middle (front door at its south
end); west of it the living room (south) and the parents' bedroom (north), east of it the kitchen
(south) and the girl's room (north).
"""

import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))

import content_gen  # noqa: E402

H = 2.6          # ceiling height
EXT = 0.2        # outer wall thickness
HALL_X = 1.0     # hallway walls stand on x = +-1
INNER = 0.12     # inner wall thickness
DOOR_W = 0.9
DOOR_H = 2.1
GROUND_Y = -0.12  # the garden lies a step below the floor

# ---------------------------------------------------------------------------------------------
# Object helpers


_numbers = content_gen.Numbers(digits=4, floats=False)
r, vec, obj = _numbers.r, _numbers.vec, _numbers.obj
look_rotation = content_gen.look_rotation


def renderer(color, mesh="box", unlit=False, texture=None):
    c = {"type": "MeshRenderer"}
    if mesh != "box":
        c["mesh"] = mesh
    c["color"] = vec(color if len(color) == 4 else list(color) + [1])
    if unlit:
        c["unlit"] = True
    if texture:
        c["texture"] = texture
    return c


def collider(size=None, center=None, trigger=False, layer=None):
    c = {"type": "BoxCollider"}
    if center is not None:
        c["center"] = vec(center)
    if size is not None:
        c["size"] = vec(size)
    if trigger:
        c["isTrigger"] = True
    if layer is not None:
        c["layer"] = layer
    return c


def piece(name, lo, hi, color, solid=True, mesh="box", unlit=False, rot=None, texture=None):
    """A primitive filling the box lo..hi of its parent's frame; solid ones collide on layer 0."""
    c = [(a + b) / 2 for a, b in zip(lo, hi)]
    s = [abs(b - a) for a, b in zip(lo, hi)]
    comps = [renderer(color, mesh, unlit, texture)]
    if mesh in ("cylinder", "capsule"):
        scale = [s[0], s[1] / 2, s[2]]
        if solid:
            comps.append(collider(size=[1, 2, 1]))
    else:
        scale = s
        if solid:
            comps.append(collider())
    return obj(name, pos=c, rot=rot, scale=scale, comps=comps)


def group(name, pos=None, yaw=0.0, children=None, **kw):
    return obj(name, pos=pos, rot=[0, yaw, 0] if yaw else None, children=children, **kw)


def marker(name, x, y, z, yaw=0.0, tag=None):
    return obj(name, pos=[x, y, z], rot=[0, yaw, 0] if yaw else None, tag=tag)


# ---------------------------------------------------------------------------------------------
# Palette

WHITE_TRIM = [0.95, 0.94, 0.90]
CEILING = [0.96, 0.96, 0.94]
EXTERIOR = [0.86, 0.79, 0.68]
WOOD_DARK = [0.42, 0.27, 0.16]
WOOD_MID = [0.60, 0.42, 0.26]
WOOD_LIGHT = [0.78, 0.63, 0.45]
OAK_FLOOR = [0.66, 0.50, 0.34]
TILE = [0.82, 0.8, 0.74]
CABINET = [0.90, 0.90, 0.86]
GRANITE = [0.28, 0.28, 0.30]
METAL = [0.70, 0.72, 0.74]
BLACK = [0.08, 0.08, 0.09]
GLASS = [0.72, 0.84, 0.95, 0.22]
GRASS = [0.36, 0.55, 0.26]
STONE = [0.62, 0.60, 0.56]
FOLIAGE = [0.22, 0.45, 0.20]

ROOMS = {
    # name: (x0, x1, z0, z1, wall colour, floor colour, floor name)
    "LivingRoom": (-6.0, -HALL_X - INNER / 2, -4.0, 0.5 - INNER / 2, [0.93, 0.88, 0.78], OAK_FLOOR),
    "Bedroom": (-6.0, -HALL_X - INNER / 2, 0.5 + INNER / 2, 4.0, [0.78, 0.85, 0.92], [0.62, 0.47, 0.33]),
    "Kitchen": (HALL_X + INNER / 2, 6.0, -4.0, -INNER / 2, [0.91, 0.94, 0.86], TILE),
    "ChildRoom": (HALL_X + INNER / 2, 6.0, INNER / 2, 4.0, [0.98, 0.82, 0.86], [0.74, 0.58, 0.42]),
    "Hallway": (-HALL_X + INNER / 2, HALL_X - INNER / 2, -4.0, 4.0, [0.90, 0.87, 0.80], [0.55, 0.40, 0.28]),
}

# Structural walls: name -> (x0, x1, z0, z1). Each runs along the longer of its two extents.
WALLS = {
    "WallSouth": (-6.0 - EXT, 6.0 + EXT, -4.0 - EXT, -4.0),
    "WallNorth": (-6.0 - EXT, 6.0 + EXT, 4.0, 4.0 + EXT),
    "WallWest": (-6.0 - EXT, -6.0, -4.0, 4.0),
    "WallEast": (6.0, 6.0 + EXT, -4.0, 4.0),
    "WallHallWest": (-HALL_X - INNER / 2, -HALL_X + INNER / 2, -4.0, 4.0),
    "WallHallEast": (HALL_X - INNER / 2, HALL_X + INNER / 2, -4.0, 4.0),
    "WallLivingBedroom": (-6.0, -HALL_X - INNER / 2, 0.5 - INNER / 2, 0.5 + INNER / 2),
    "WallKitchenChild": (HALL_X + INNER / 2, 6.0, -INNER / 2, INNER / 2),
}

# Openings: (wall, from, to along the wall, bottom, top, kind, name)
OPENINGS = [
    ("WallSouth", -0.45, 0.45, 0.0, DOOR_H, "door", "Door_Front"),
    ("WallSouth", -4.8, -3.0, 0.9, 2.1, "window", "Window_LivingSouth"),
    ("WallWest", -1.3, 0.0, 0.9, 2.1, "window", "Window_LivingWest"),
    ("WallWest", 2.5, 3.5, 0.9, 2.1, "window", "Window_Bedroom"),
    ("WallEast", -2.9, -1.7, 1.1, 2.1, "window", "Window_Kitchen"),
    ("WallNorth", 3.4, 4.6, 0.9, 2.1, "window", "Window_ChildRoom"),
    ("WallNorth", -0.5, 0.5, 1.0, 2.1, "window", "Window_Hallway"),
    ("WallHallWest", -3.0, -1.6, 0.0, 2.2, "arch", "Arch_LivingRoom"),
    ("WallHallWest", 2.2, 3.1, 0.0, DOOR_H, "door", "Door_Bedroom"),
    ("WallHallEast", -2.2, -1.3, 0.0, DOOR_H, "door", "Door_Kitchen"),
    ("WallHallEast", 2.2, 3.1, 0.0, DOOR_H, "door", "Door_ChildRoom"),
]


def wall_axis(rect):
    x0, x1, z0, z1 = rect
    return "x" if (x1 - x0) >= (z1 - z0) else "z"


def wall_openings(wall):
    return sorted([o for o in OPENINGS if o[0] == wall], key=lambda o: o[1])


def cut_run(run0, run1, openings, full_h=H, y0=0.0):
    """Splits a wall run into boxes around its openings: (a, b, bottom, top) along the run."""
    boxes = []
    cursor = run0
    for _, a, b, bottom, top, _, _ in openings:
        a, b = max(a, run0), min(b, run1)
        if b <= a:
            continue
        if a > cursor:
            boxes.append((cursor, a, y0, full_h))
        if bottom > y0 + 0.05:
            boxes.append((a, b, y0, bottom))
        if top < full_h:
            boxes.append((a, b, top, full_h))
        cursor = b
    if cursor < run1:
        boxes.append((cursor, run1, y0, full_h))
    return boxes


def structure():
    kids = []
    # The slab under everything, a hair below the room floors, and one ceiling over it all.
    kids.append(piece("FloorSlab", [-6.0 - EXT, -0.2, -4.0 - EXT], [6.0 + EXT, -0.01, 4.0 + EXT], STONE))
    kids.append(piece("Ceiling", [-6.0 - EXT, H, -4.0 - EXT], [6.0 + EXT, H + 0.15, 4.0 + EXT], CEILING))
    for name, rect in WALLS.items():
        x0, x1, z0, z1 = rect
        axis = wall_axis(rect)
        run0, run1 = (x0, x1) if axis == "x" else (z0, z1)
        outer = name in ("WallSouth", "WallNorth", "WallWest", "WallEast")
        color = EXTERIOR if outer else [0.85, 0.83, 0.78]
        parts = []
        for i, (a, b, y0, y1) in enumerate(cut_run(run0, run1, wall_openings(name), y0=-0.01)):
            if axis == "x":
                parts.append(piece(f"{name}_{i}", [a, y0, z0], [b, y1, z1], color))
            else:
                parts.append(piece(f"{name}_{i}", [x0, y0, a], [x1, y1, b], color))
        kids.append(group(name, children=parts))
    # Thresholds fill the floor under every doorway and the archway.
    for wall, a, b, bottom, top, kind, name in OPENINGS:
        if kind == "window":
            continue
        x0, x1, z0, z1 = WALLS[wall]
        if wall_axis(WALLS[wall]) == "x":
            kids.append(piece(f"Threshold_{name}", [a, -0.1, z0 - 0.01], [b, 0.0, z1 + 0.01], WOOD_MID))
        else:
            kids.append(piece(f"Threshold_{name}", [x0 - 0.01, -0.1, a], [x1 + 0.01, 0.0, b], WOOD_MID))
    return group("Structure", children=kids)


def room_shell(room):
    """Floor, painted wall faces and skirting of one room (the faces are paint: visual only)."""
    x0, x1, z0, z1, paint, floor = ROOMS[room]
    kids = [piece(f"Floor_{room}", [x0, -0.1, z0], [x1, 0.0, z1], floor)]
    skin, skirt_d, skirt_h = 0.004, 0.014, 0.09
    # Each side: (label, axis of the run, fixed coordinate, inward direction, run from, run to)
    sides = [("S", "x", z0, +1, x0, x1), ("N", "x", z1, -1, x0, x1),
             ("W", "z", x0, +1, z0, z1), ("E", "z", x1, -1, z0, z1)]
    for label, axis, c, inward, a0, a1 in sides:
        openings = []
        for o in OPENINGS:
            wx0, wx1, wz0, wz1 = WALLS[o[0]]
            if wall_axis(WALLS[o[0]]) != axis:
                continue
            lo, hi = (wz0, wz1) if axis == "x" else (wx0, wx1)
            if lo - 0.01 <= c <= hi + 0.01:
                openings.append(o)
        openings.sort(key=lambda o: o[1])
        f0, f1 = sorted([c, c + inward * skin])
        s0, s1 = sorted([c, c + inward * skirt_d])
        for i, (a, b, y0, y1) in enumerate(cut_run(a0, a1, openings)):
            if axis == "x":
                kids.append(piece(f"Paint_{room}_{label}{i}", [a, y0, f0], [b, y1, f1], paint, solid=False))
            else:
                kids.append(piece(f"Paint_{room}_{label}{i}", [f0, y0, a], [f1, y1, b], paint, solid=False))
        # Skirting stops at doorways but runs under windows.
        doors = [o for o in openings if o[5] != "window"]
        for i, (a, b, y0, y1) in enumerate(cut_run(a0, a1, doors)):
            if y0 > 0.0:
                continue
            if axis == "x":
                kids.append(piece(f"Skirting_{room}_{label}{i}", [a, 0, s0], [b, skirt_h, s1], WHITE_TRIM,
                                  solid=False))
            else:
                kids.append(piece(f"Skirting_{room}_{label}{i}", [s0, 0, a], [s1, skirt_h, b], WHITE_TRIM,
                                  solid=False))
    return kids


# ---------------------------------------------------------------------------------------------
# Doors and windows


def opening_frame(o):
    """Centre, yaw and thickness of an opening: its local x runs along the wall, z through it."""
    wall, a, b, bottom, top, kind, name = o
    x0, x1, z0, z1 = WALLS[wall]
    mid = (a + b) / 2
    if wall_axis(WALLS[wall]) == "x":
        return [mid, 0, (z0 + z1) / 2], 0.0, z1 - z0
    return [(x0 + x1) / 2, 0, mid], 90.0, x1 - x0


# Which way each door swings: the yaw that points the door's local -z into the room it opens into.
# The hinge sits at the door's local x = -0.45.
DOOR_YAW = {"Door_Front": 180.0, "Door_Bedroom": 90.0, "Door_Kitchen": -90.0, "Door_ChildRoom": -90.0}


def door(o):
    wall, a, b, bottom, top, kind, name = o
    centre, _, thick = opening_frame(o)
    front = name == "Door_Front"
    leaf_color = [0.42, 0.16, 0.12] if front else [0.93, 0.91, 0.86]
    half = DOOR_W / 2
    trim_z = thick / 2 + 0.012
    frame = []
    for side, zf in (("A", trim_z), ("B", -trim_z)):
        z_lo, z_hi = sorted([zf, zf - math.copysign(0.024, zf)])
        frame.append(piece(f"Jamb_L{side}", [-half - 0.07, 0, z_lo], [-half, DOOR_H + 0.07, z_hi], WHITE_TRIM,
                           solid=False))
        frame.append(piece(f"Jamb_R{side}", [half, 0, z_lo], [half + 0.07, DOOR_H + 0.07, z_hi], WHITE_TRIM,
                           solid=False))
        frame.append(piece(f"Head_{side}", [-half - 0.07, DOOR_H, z_lo], [half + 0.07, DOOR_H + 0.07, z_hi],
                           WHITE_TRIM, solid=False))
    leaf_w, leaf_t = DOOR_W - 0.02, 0.04
    leaf = obj("Leaf", pos=[0.01 + leaf_w / 2, 0.012 + 2.076 / 2, 0], scale=[leaf_w, 2.076, leaf_t],
               comps=[renderer(leaf_color), collider(),
                      {"type": "RigidBody", "isKinematic": True, "useGravity": False}])
    decor = [
        piece("PanelTopA", [0.12, 1.2, leaf_t / 2], [leaf_w - 0.1, 1.9, leaf_t / 2 + 0.006],
              [c * 0.92 for c in leaf_color], solid=False),
        piece("PanelLowA", [0.12, 0.2, leaf_t / 2], [leaf_w - 0.1, 0.95, leaf_t / 2 + 0.006],
              [c * 0.92 for c in leaf_color], solid=False),
        piece("PanelTopB", [0.12, 1.2, -leaf_t / 2 - 0.006], [leaf_w - 0.1, 1.9, -leaf_t / 2],
              [c * 0.92 for c in leaf_color], solid=False),
        piece("PanelLowB", [0.12, 0.2, -leaf_t / 2 - 0.006], [leaf_w - 0.1, 0.95, -leaf_t / 2],
              [c * 0.92 for c in leaf_color], solid=False),
        piece("KnobA", [leaf_w - 0.1, 0.98, leaf_t / 2], [leaf_w - 0.04, 1.04, leaf_t / 2 + 0.06], [0.8, 0.68, 0.3],
              solid=False, mesh="sphere"),
        piece("KnobB", [leaf_w - 0.1, 0.98, -leaf_t / 2 - 0.06], [leaf_w - 0.04, 1.04, -leaf_t / 2],
              [0.8, 0.68, 0.3], solid=False, mesh="sphere"),
    ]
    hinge = obj("Hinge", pos=[-half, 0, 0], children=[leaf] + decor)
    comps = [collider(center=[0, DOOR_H / 2, 0], size=[DOOR_W, DOOR_H, 1.4], trigger=True, layer=12),
             {"type": "Animator", "controller": "Door"},
             {"type": "Door", "doorCollider": f"Doors/{name}/Hinge/Leaf"}]  # paths start at the house
    return obj(name, pos=centre, rot=[0, DOOR_YAW[name], 0], comps=comps, children=[hinge] + frame,
               comment="Leaf: Hinge/Leaf (solid, kinematic); the doorway trigger is on this object")


def window(o, room_side_sign):
    """room_side_sign: +1 when the room lies on the opening's local +z side."""
    wall, a, b, bottom, top, kind, name = o
    centre, yaw, thick = opening_frame(o)
    w = b - a
    half = w / 2
    inner = room_side_sign * (thick / 2)
    outer = -inner
    s = room_side_sign
    kids = [
        obj("Pane", pos=[0, (bottom + top) / 2, 0], scale=[w, top - bottom, 0.01],
            comps=[renderer(GLASS, unlit=True), collider()]),
        piece("MullionV", [-0.025, bottom, -0.03], [0.025, top, 0.03], WHITE_TRIM, solid=False),
        piece("Transom", [-half, bottom + (top - bottom) * 0.62 - 0.025, -0.03],
              [half, bottom + (top - bottom) * 0.62 + 0.025, 0.03], WHITE_TRIM, solid=False),
        piece("FrameTop", [-half, top - 0.05, -0.035], [half, top, 0.035], WHITE_TRIM, solid=False),
        piece("FrameBottom", [-half, bottom, -0.035], [half, bottom + 0.05, 0.035], WHITE_TRIM, solid=False),
        piece("FrameLeft", [-half, bottom, -0.035], [-half + 0.05, top, 0.035], WHITE_TRIM, solid=False),
        piece("FrameRight", [half - 0.05, bottom, -0.035], [half, top, 0.035], WHITE_TRIM, solid=False),
        piece("SillTop", [-half - 0.06, bottom - 0.035, min(inner, inner + s * 0.16)],
              [half + 0.06, bottom, max(inner, inner + s * 0.16)], WHITE_TRIM),
        piece("SillOutside", [-half - 0.04, bottom - 0.05, min(outer, outer - s * 0.06)],
              [half + 0.04, bottom - 0.01, max(outer, outer - s * 0.06)], STONE, solid=False),
    ]
    # Curtains hang in front of the inner face, drawn aside.
    cz0, cz1 = sorted([inner + s * 0.06, inner + s * 0.1])
    curtain = [0.72, 0.30, 0.28] if "Living" in name else [0.36, 0.48, 0.66] if "Bedroom" in name else \
        [0.95, 0.65, 0.75] if "Child" in name else [0.85, 0.82, 0.65]
    kids += [
        piece("CurtainRod", [-half - 0.35, top + 0.2, cz0 - 0.01], [half + 0.35, top + 0.23, cz1 + 0.01], METAL,
              solid=False),
        piece("CurtainLeft", [-half - 0.32, max(bottom - 0.25, 0.05), cz0], [-half + 0.05, top + 0.2, cz1], curtain,
              solid=False),
        piece("CurtainRight", [half - 0.05, max(bottom - 0.25, 0.05), cz0], [half + 0.32, top + 0.2, cz1], curtain,
              solid=False),
    ]
    return obj(name, pos=centre, rot=[0, yaw, 0] if yaw else None, children=kids)


def doors_and_windows():
    doors, windows = [], []
    for o in OPENINGS:
        if o[5] == "door":
            doors.append(door(o))
        elif o[5] == "window":
            centre, yaw, _ = opening_frame(o)
            # The room is the side nearer the house's middle.
            if yaw == 0.0:
                sign = 1 if centre[2] < 0 else -1
            else:
                # yaw 90: local +z is world +x
                sign = 1 if centre[0] < 0 else -1
            windows.append(window(o, sign))
    arch = []
    for o in OPENINGS:
        if o[5] != "arch":
            continue
        centre, yaw, thick = opening_frame(o)
        half = (o[2] - o[1]) / 2
        kids = []
        for side, zf in (("A", thick / 2 + 0.012), ("B", -thick / 2 - 0.012)):
            z_lo, z_hi = sorted([zf, zf - math.copysign(0.024, zf)])
            kids.append(piece(f"Jamb_L{side}", [-half - 0.07, 0, z_lo], [-half, o[4] + 0.07, z_hi], WHITE_TRIM,
                              solid=False))
            kids.append(piece(f"Jamb_R{side}", [half, 0, z_lo], [half + 0.07, o[4] + 0.07, z_hi], WHITE_TRIM,
                              solid=False))
            kids.append(piece(f"Head_{side}", [-half - 0.07, o[4], z_lo], [half + 0.07, o[4] + 0.07, z_hi],
                              WHITE_TRIM, solid=False))
        arch.append(obj(o[6], pos=centre, rot=[0, yaw, 0] if yaw else None, children=kids))
    return group("Doors", children=doors), group("Windows", children=windows + arch)


# ---------------------------------------------------------------------------------------------
# Furniture. Furniture groups are placed in the world; their pieces are in the group's frame.
# Pieces named "...Top" are the surfaces things stand on.

rng = random.Random(20240611)


def table(name, pos, yaw, w, d, h, color, top_t=0.04, leg=0.06):
    kids = [piece("TableTop", [-w / 2, h - top_t, -d / 2], [w / 2, h, d / 2], color)]
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        cx, cz = sx * (w / 2 - leg / 2 - 0.04), sz * (d / 2 - leg / 2 - 0.04)
        kids.append(piece(f"Leg{i}", [cx - leg / 2, 0, cz - leg / 2], [cx + leg / 2, h - top_t, cz + leg / 2],
                          color))
    kids.append(piece("Apron", [-w / 2 + 0.06, h - top_t - 0.08, -d / 2 + 0.06],
                      [w / 2 - 0.06, h - top_t, d / 2 - 0.06], [c * 0.9 for c in color], solid=False))
    return group(name, pos=pos, yaw=yaw, children=kids)


def chair(name, pos, yaw, color, seat=0.46, size=0.44, cushion=None):
    """Faces its local +z; the backrest is behind the sitter."""
    s = size / 2
    kids = [piece("SeatTop", [-s, seat - 0.04, -s], [s, seat, s], color)]
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        cx, cz = sx * (s - 0.03), sz * (s - 0.03)
        kids.append(piece(f"Leg{i}", [cx - 0.02, 0, cz - 0.02], [cx + 0.02, seat - 0.04, cz + 0.02], color))
    kids.append(piece("Back", [-s, seat, -s], [s, seat + 0.45, -s + 0.04], color))
    if cushion:
        kids.append(piece("Cushion", [-s + 0.03, seat, -s + 0.05], [s - 0.03, seat + 0.03, s - 0.03], cushion,
                          solid=False))
    return group(name, pos=pos, yaw=yaw, children=kids)


def cabinet(name, pos, yaw, w, d, h, body, top_color=None, top_t=0.03, doors=2, handle=METAL):
    """A box cabinet facing its local +z, with door lines and handles on the front."""
    kids = [
        piece("Body", [-w / 2, 0.06, -d / 2], [w / 2, h - top_t, d / 2], body),
        piece("Plinth", [-w / 2 + 0.02, 0, -d / 2 + 0.04], [w / 2 - 0.02, 0.06, d / 2 - 0.04],
              [c * 0.7 for c in body]),
        piece(name + "Top", [-w / 2, h - top_t, -d / 2], [w / 2, h, d / 2 + 0.01], top_color or body),
    ]
    for i in range(doors):
        x0 = -w / 2 + w * i / doors + 0.01
        x1 = -w / 2 + w * (i + 1) / doors - 0.01
        kids.append(piece(f"Front{i}", [x0, 0.08, d / 2], [x1, h - top_t - 0.02, d / 2 + 0.008],
                          [min(1, c * 1.04) for c in body], solid=False))
        hx = x1 - 0.05 if i % 2 == 0 else x0 + 0.05
        kids.append(piece(f"Handle{i}", [hx - 0.01, h - top_t - 0.2, d / 2 + 0.008],
                          [hx + 0.01, h - top_t - 0.08, d / 2 + 0.03], handle, solid=False))
    return group(name, pos=pos, yaw=yaw, children=kids)


def shelf_unit(name, pos, yaw, w, d, h, boards, color, back=None):
    """Open shelves facing local +z; boards at the given heights (each named ...ShelfTopN)."""
    t = 0.025
    kids = [
        piece("SideL", [-w / 2, 0, -d / 2], [-w / 2 + t, h, d / 2], color),
        piece("SideR", [w / 2 - t, 0, -d / 2], [w / 2, h, d / 2], color),
        piece("Back", [-w / 2 + t, 0, -d / 2], [w / 2 - t, h, -d / 2 + 0.012], back or color),
        piece(name + "Top", [-w / 2, h - t, -d / 2], [w / 2, h, d / 2], color),
    ]
    for i, y in enumerate(boards):
        # A bottom board stands on the floor: a cockroach could creep into a slit under it lower than
        # it is long, and could not turn in it to climb out.
        lo = 0.0 if y - t < 0.04 else y - t
        kids.append(piece(f"ShelfTop{i + 1}", [-w / 2 + t, lo, -d / 2 + 0.012], [w / 2 - t, y, d / 2], color))
    return group(name, pos=pos, yaw=yaw, children=kids)


def books(prefix, x0, x1, y, z0, z1, max_h, gap_every=6):
    """A row of upright books standing on y between x0 and x1 (local frame), depth z0..z1."""
    out = []
    x = x0
    i = 0
    palette = [[0.55, 0.12, 0.12], [0.12, 0.28, 0.5], [0.15, 0.42, 0.22], [0.78, 0.62, 0.2],
               [0.35, 0.2, 0.45], [0.85, 0.85, 0.8], [0.2, 0.2, 0.22], [0.6, 0.35, 0.15]]
    while x < x1 - 0.02:
        tw = rng.uniform(0.018, 0.045)
        th = rng.uniform(0.6, 1.0) * max_h
        if x + tw > x1:
            break
        out.append(piece(f"{prefix}{i}", [x, y, z0 + rng.uniform(0, 0.02)], [x + tw, y + th, z1],
                         rng.choice(palette)))
        x += tw + 0.002
        i += 1
        if i % gap_every == 0:
            x += rng.uniform(0.04, 0.12)
    return out


def lamp_shade(name, x, y, z, color=(0.98, 0.93, 0.78), d=0.36, h=0.22):
    """A ceiling lamp: a short rod and a shade below the ceiling."""
    return group(name, pos=[x, 0, z], children=[
        piece("Rod", [-0.01, y + h / 2, -0.01], [0.01, H, 0.01], METAL, solid=False, mesh="cylinder"),
        piece("Shade", [-d / 2, y - h / 2, -d / 2], [d / 2, y + h / 2, d / 2], list(color), solid=False,
              mesh="cone"),
        piece("Bulb", [-0.05, y - h / 2 - 0.04, -0.05], [0.05, y - h / 2 + 0.06, 0.05], [1, 0.97, 0.85],
              solid=False, mesh="sphere", unlit=True),
    ])


def table_lamp(name, pos, shade_color=(0.97, 0.9, 0.72), h=0.42):
    return group(name, pos=pos, children=[
        piece("Base", [-0.07, 0, -0.07], [0.07, 0.03, 0.07], WOOD_DARK, mesh="cylinder"),
        piece("Stem", [-0.012, 0.03, -0.012], [0.012, h - 0.12, 0.012], METAL, mesh="cylinder"),
        piece("Shade", [-0.12, h - 0.2, -0.12], [0.12, h, 0.12], list(shade_color), solid=False, mesh="cone"),
    ])


def plant(name, pos, pot=(0.62, 0.33, 0.22), size=1.0):
    s = size
    return group(name, pos=pos, children=[
        piece("Pot", [-0.16 * s, 0, -0.16 * s], [0.16 * s, 0.32 * s, 0.16 * s], list(pot), mesh="cylinder"),
        piece("Soil", [-0.14 * s, 0.3 * s, -0.14 * s], [0.14 * s, 0.33 * s, 0.14 * s], [0.25, 0.17, 0.1],
              solid=False, mesh="cylinder"),
        piece("Leaves0", [-0.25 * s, 0.3 * s, -0.25 * s], [0.25 * s, 0.8 * s, 0.25 * s], FOLIAGE, solid=False,
              mesh="sphere"),
        piece("Leaves1", [-0.1 * s, 0.6 * s, -0.22 * s], [0.26 * s, 1.0 * s, 0.14 * s], [0.28, 0.52, 0.24],
              solid=False, mesh="sphere"),
        piece("Leaves2", [-0.24 * s, 0.55 * s, -0.05 * s], [0.08 * s, 0.9 * s, 0.25 * s], [0.2, 0.4, 0.18],
              solid=False, mesh="sphere"),
    ])


def picture(name, pos, yaw, w, h, frame, art):
    """A framed picture hanging on a wall; its face points along local +z."""
    return group(name, pos=pos, yaw=yaw, children=[
        # A flat print against the wall (the group stands 5 mm off it; the pieces reach back to touch
        # it): a cockroach walks over it in plain sight instead of disappearing behind a frame, and
        # the camera never ends up inside one.
        piece("Frame", [-w / 2, -h / 2, -0.005], [w / 2, h / 2, -0.003], frame, solid=False),
        piece("Art", [-w / 2 + 0.04, -h / 2 + 0.04, -0.003], [w / 2 - 0.04, h / 2 - 0.04, -0.0025], art,
              solid=False),
        piece("ArtAccent", [-w / 4, -h / 6, -0.0025], [w / 6, h / 4, -0.002], [a * 0.6 + 0.3 for a in art[:3]],
              solid=False),
    ])


def rug(name, x0, x1, z0, z1, color, border):
    return group(name, children=[
        piece("Border", [x0, 0.0, z0], [x1, 0.004, z1], border, solid=False),
        piece("Field", [x0 + 0.08, 0.0, z0 + 0.08], [x1 - 0.08, 0.006, z1 - 0.08], color, solid=False),
    ])


# ---------------------------------------------------------------------------------------------
# Rooms


def living_room():
    kids = room_shell("LivingRoom")
    walnut = [0.45, 0.28, 0.16]
    # Dining table (top at 0.75) with four chairs; the fruit lies on it (see the food spawn points).
    kids.append(table("DiningTable", [-3.9, 0, -2.7], 0, 1.6, 0.9, 0.75, walnut))
    kids.append(group("DiningTableClutter", pos=[-3.9, 0.75, -2.7], children=[
        piece("Runner", [-0.65, 0, -0.12], [0.65, 0.003, 0.12], [0.9, 0.85, 0.7], solid=False),
        piece("FruitBowl", [0.28, 0, -0.13], [0.54, 0.07, 0.13], [0.85, 0.85, 0.9], mesh="cylinder"),
        piece("BowlOrange", [0.33, 0.04, -0.06], [0.41, 0.12, 0.02], [0.95, 0.55, 0.1], solid=False,
              mesh="sphere"),
        piece("BowlPear", [0.41, 0.04, -0.02], [0.49, 0.13, 0.07], [0.7, 0.8, 0.25], solid=False, mesh="sphere"),
        piece("Candle", [-0.05, 0, 0.22], [0.0, 0.16, 0.27], [0.98, 0.96, 0.9], mesh="cylinder"),
        piece("PlateA", [-0.62, 0, 0.2], [-0.4, 0.015, 0.42], [0.95, 0.95, 0.95], mesh="cylinder"),
        piece("PlateB", [0.05, 0, -0.42], [0.27, 0.015, -0.2], [0.95, 0.95, 0.95], mesh="cylinder"),
        piece("Napkins", [0.6, 0, 0.22], [0.7, 0.09, 0.3], [0.95, 0.9, 0.6]),
    ]))
    seat = [0.45, 0.28, 0.16]
    cushion = [0.75, 0.32, 0.26]
    kids.append(chair("DiningChairNW", [-4.3, 0, -1.95], 180, seat, cushion=cushion))
    kids.append(chair("DiningChairNE", [-3.5, 0, -1.95], 180, seat, cushion=cushion))
    kids.append(chair("DiningChairSW", [-4.3, 0, -3.45], 0, seat, cushion=cushion))
    kids.append(chair("DiningChairSE", [-3.5, 0, -3.45], 0, seat, cushion=cushion))

    # Sofa against the west wall, facing east towards the television.
    teal = [0.22, 0.42, 0.48]
    sofa = [
        piece("Base", [-0.95, 0.08, -0.45], [0.95, 0.4, 0.45], teal),
        piece("SofaSeatTop", [-0.8, 0.4, -0.25], [0.8, 0.48, 0.43], [0.26, 0.48, 0.54]),
        piece("Backrest", [-0.95, 0.4, -0.45], [0.95, 0.88, -0.25], teal),
        piece("ArmLeftTop", [-0.95, 0.4, -0.25], [-0.8, 0.64, 0.45], teal),
        piece("ArmRightTop", [0.8, 0.4, -0.25], [0.95, 0.64, 0.45], teal),
        piece("Feet", [-0.9, 0, -0.4], [0.9, 0.08, 0.4], WOOD_DARK),
        piece("CushionA", [-0.7, 0.48, -0.26], [-0.25, 0.86, -0.14], [0.9, 0.75, 0.35], solid=False),
        piece("CushionB", [0.3, 0.48, -0.26], [0.75, 0.86, -0.14], [0.85, 0.45, 0.35], solid=False),
        piece("Throw", [0.1, 0.48, -0.24], [0.7, 0.5, 0.42], [0.8, 0.78, 0.7], solid=False),
    ]
    kids.append(group("Sofa", pos=[-6.0 + 0.46, 0, -0.6], yaw=90, children=sofa))
    kids.append(table("CoffeeTable", [-4.4, 0, -0.6], 90, 0.9, 0.6, 0.42, WOOD_LIGHT, top_t=0.035, leg=0.05))
    kids.append(group("CoffeeTableClutter", pos=[-4.4, 0.42, -0.6], children=[
        piece("Magazine", [-0.2, 0, -0.35], [0.02, 0.008, -0.05], [0.9, 0.3, 0.3], solid=False,
              rot=[0, 12, 0]),
        piece("Remote", [0.1, 0, -0.3], [0.15, 0.02, -0.12], BLACK),
        piece("Mug", [0.12, 0, 0.22], [0.2, 0.09, 0.3], [0.3, 0.55, 0.8], mesh="cylinder"),
    ]))
    # Television on its cabinet against the hallway wall, facing west.
    kids.append(cabinet("TVCabinet", [-1.06 - 0.23, 0, -0.5], -90, 1.4, 0.44, 0.5, WOOD_MID, doors=3))
    kids.append(group("Television", pos=[-1.06 - 0.23, 0.5, -0.5], yaw=-90, children=[
        piece("Stand", [-0.15, 0, -0.1], [0.15, 0.03, 0.1], BLACK),
        piece("Neck", [-0.03, 0.03, -0.03], [0.03, 0.12, 0.0], BLACK),
        piece("Screen", [-0.55, 0.12, -0.05], [0.55, 0.76, -0.01], BLACK),
        piece("Glass", [-0.53, 0.14, -0.01], [0.53, 0.74, -0.005], [0.12, 0.16, 0.22], solid=False),
    ]))
    # Bookshelf against the bedroom wall; the vase stands on its second board.
    bs = shelf_unit("Bookshelf", [-3.1, 0, 0.44 - 0.17], 180, 1.0, 0.32, 1.9, [0.03, 0.45, 0.9, 1.35], WOOD_MID)
    for level, y in enumerate([0.03, 0.9, 1.35]):
        bs["children"] += books(f"Book{level}_", -0.46, 0.2 if level == 1 else 0.44, y, -0.14, 0.13, 0.34)
    bs["children"].append(piece("PhotoFrame", [0.25, 0.45, -0.05], [0.4, 0.63, -0.03], [0.85, 0.8, 0.5],
                                rot=[-8, 0, 0]))
    kids.append(bs)
    kids.append(cabinet("Sideboard", [-2.25, 0, -4.0 + 0.22], 0, 1.3, 0.44, 0.8, WOOD_DARK, doors=2))
    kids.append(group("SideboardClutter", pos=[-2.25, 0.8, -3.78], children=[
        piece("LampBase", [-0.55, 0, -0.1], [-0.39, 0.03, 0.06], METAL, mesh="cylinder"),
        piece("Books", [0.2, 0, -0.12], [0.45, 0.06, 0.06], [0.5, 0.15, 0.15]),
        piece("Box", [0.3, 0.06, -0.1], [0.42, 0.12, 0.02], [0.85, 0.75, 0.45]),
    ]))
    kids.append(group("FloorLamp", pos=[-5.6, 0, -1.85], children=[
        piece("Base", [-0.15, 0, -0.15], [0.15, 0.03, 0.15], BLACK, mesh="cylinder"),
        piece("Pole", [-0.015, 0.03, -0.015], [0.015, 1.45, 0.015], METAL, mesh="cylinder"),
        piece("Shade", [-0.2, 1.35, -0.2], [0.2, 1.65, 0.2], [0.96, 0.9, 0.75], solid=False, mesh="cone"),
    ]))
    kids.append(plant("PlantLiving", [-5.65, 0, -3.65], size=1.2))
    kids.append(rug("RugLiving", -5.05, -3.3, -1.5, 0.25, [0.7, 0.25, 0.2], [0.85, 0.75, 0.55]))
    kids.append(picture("PictureLiving", [-6.0 + 0.005, 1.6, -2.7], 90, 0.9, 0.6, WOOD_DARK, [0.45, 0.62, 0.75]))
    kids.append(picture("ClockLiving", [-2.25, 1.75, -4.0 + 0.005], 0, 0.34, 0.34, BLACK, [0.96, 0.96, 0.92]))
    kids.append(lamp_shade("CeilingLampDining", -3.9, 1.95, -2.7, color=(0.9, 0.6, 0.3), d=0.45, h=0.25))
    kids.append(lamp_shade("CeilingLampLiving", -3.6, 2.45, -0.6))
    return group("LivingRoom", children=kids)


def kitchen():
    kids = room_shell("Kitchen")
    # Checked floor tiles: the darker half laid over the pale floor.
    x0, x1, z0, z1 = ROOMS["Kitchen"][:4]
    tiles, size = [], 0.45
    for i in range(int((x1 - x0) / size) + 1):
        for j in range(int((z1 - z0) / size) + 1):
            if (i + j) % 2:
                continue
            a, b = x0 + i * size, min(x1, x0 + (i + 1) * size)
            c, d = z0 + j * size, min(z1, z0 + (j + 1) * size)
            if b - a > 0.01 and d - c > 0.01:
                tiles.append(piece(f"Tile{i}_{j}", [a, 0, c], [b, 0.0015, d], [0.52, 0.5, 0.46], solid=False))
    kids.append(group("FloorTiles", children=tiles))
    # Counters: along the east wall under the window, and along the south wall with the hob.
    kids.append(cabinet("CounterEast", [6.0 - 0.3, 0, -2.25], -90, 2.3, 0.6, 0.9, CABINET, top_color=GRANITE,
                        top_t=0.04, doors=4))
    kids.append(cabinet("CounterSouth", [3.7, 0, -4.0 + 0.3], 0, 3.4, 0.6, 0.9, CABINET, top_color=GRANITE,
                        top_t=0.04, doors=5))
    kids.append(piece("CounterCorner", [5.4, 0.06, -4.0], [6.0, 0.86, -3.4], CABINET))
    kids.append(piece("CounterCornerTop", [5.4, 0.86, -4.0], [6.0, 0.9, -3.4], GRANITE))
    kids.append(group("Sink", pos=[5.7, 0.9, -2.3], children=[
        piece("Basin", [-0.2, -0.005, -0.3], [0.2, 0.002, 0.3], [0.55, 0.58, 0.6], solid=False),
        piece("TapBase", [0.2, 0, -0.03], [0.25, 0.05, 0.03], METAL, mesh="cylinder"),
        piece("TapNeck", [0.215, 0.05, -0.012], [0.235, 0.28, 0.012], METAL, mesh="cylinder"),
        piece("TapSpout", [0.05, 0.25, -0.012], [0.235, 0.28, 0.012], METAL),
    ]))
    kids.append(group("Hob", pos=[3.3, 0.9, -3.7], children=[
        piece("Plate", [-0.3, 0, -0.26], [0.3, 0.008, 0.26], BLACK, solid=False),
        piece("BurnerA", [-0.22, 0.008, -0.2], [-0.04, 0.012, -0.02], [0.25, 0.25, 0.25], solid=False,
              mesh="cylinder"),
        piece("BurnerB", [0.04, 0.008, -0.2], [0.22, 0.012, -0.02], [0.25, 0.25, 0.25], solid=False,
              mesh="cylinder"),
        piece("BurnerC", [-0.22, 0.008, 0.02], [-0.04, 0.012, 0.2], [0.25, 0.25, 0.25], solid=False,
              mesh="cylinder"),
        piece("BurnerD", [0.04, 0.008, 0.02], [0.22, 0.012, 0.2], [0.25, 0.25, 0.25], solid=False,
              mesh="cylinder"),
        piece("Pot", [0.06, 0.01, -0.18], [0.22, 0.14, -0.02], METAL, mesh="cylinder"),
    ]))
    kids.append(piece("OvenDoor", [3.0, 0.15, -3.4], [3.6, 0.75, -3.385], BLACK, solid=False))
    kids.append(piece("RangeHood", [3.0, 1.9, -4.0], [3.6, 2.2, -3.6], METAL))
    kids.append(group("CounterClutter", children=[
        piece("Kettle", [5.55, 0.9, -3.3], [5.75, 1.12, -3.1], [0.85, 0.2, 0.15], mesh="cylinder"),
        piece("Toaster", [4.55, 0.9, -3.9], [4.85, 1.08, -3.72], METAL),
        piece("CuttingBoard", [4.0, 0.9, -3.85], [4.4, 0.92, -3.55], WOOD_LIGHT),
        piece("KnifeBlock", [2.25, 0.9, -3.9], [2.37, 1.12, -3.78], WOOD_DARK),
        piece("DishRack", [5.5, 0.9, -1.85], [5.9, 0.98, -1.45], [0.85, 0.85, 0.88]),
        piece("Jar0", [2.5, 0.9, -3.88], [2.6, 1.05, -3.78], [0.9, 0.9, 0.85], mesh="cylinder"),
        piece("Jar1", [2.63, 0.9, -3.88], [2.73, 1.08, -3.78], [0.7, 0.5, 0.3], mesh="cylinder"),
        piece("Bowl", [5.6, 0.9, -1.3], [5.8, 0.96, -1.15], [0.95, 0.95, 0.95], mesh="cylinder"),
    ]))
    # Open wall cupboards over the south counter: the food packs stand on their boards.
    wc = shelf_unit("WallCupboard", [3.5, 1.45, -4.0 + 0.175], 0, 3.0, 0.35, 0.75, [0.025, 0.38], WOOD_LIGHT,
                    back=[0.86, 0.88, 0.82])
    kids.append(wc)
    # The pantry against the girl's-room wall: open shelves with packs and tins.
    pantry = shelf_unit("Pantry", [2.4, 0, -0.06 - 0.22], 180, 1.0, 0.44, 2.0, [0.05, 0.45, 0.9, 1.35, 1.75],
                        WOOD_LIGHT)
    tins = []
    for level, y in enumerate([0.45, 1.35, 1.75]):
        for i in range(4):
            x = -0.4 + i * 0.1
            tins.append(piece(f"Tin{level}_{i}", [x, y, -0.05], [x + 0.08, y + 0.11, 0.03],
                              rng.choice([[0.8, 0.2, 0.2], [0.9, 0.8, 0.3], [0.3, 0.5, 0.3]]), mesh="cylinder"))
    pantry["children"] += tins
    kids.append(pantry)
    kids.append(group("Fridge", pos=[6.0 - 0.34, 0, -0.5], yaw=-90, children=[
        piece("Body", [-0.36, 0, -0.33], [0.36, 1.76, 0.33], [0.93, 0.94, 0.95]),
        piece("FridgeTop", [-0.36, 1.76, -0.33], [0.36, 1.8, 0.33], [0.9, 0.9, 0.92]),
        piece("DoorLine", [-0.36, 1.1, 0.33], [0.36, 1.115, 0.335], [0.6, 0.6, 0.62], solid=False),
        piece("HandleTop", [0.26, 1.2, 0.33], [0.29, 1.6, 0.37], METAL, solid=False),
        piece("HandleLow", [0.26, 0.7, 0.33], [0.29, 1.0, 0.37], METAL, solid=False),
        piece("Magnet", [-0.1, 1.4, 0.33], [0.02, 1.52, 0.336], [0.9, 0.4, 0.5], solid=False),
    ]))
    kids.append(piece("Bin", [1.3, 0, -3.95], [1.62, 0.55, -3.63], METAL, mesh="cylinder"))
    kids.append(group("Stool", pos=[4.9, 0, -2.6], children=[
        piece("StoolSeatTop", [-0.17, 0.6, -0.17], [0.17, 0.64, 0.17], WOOD_LIGHT, mesh="cylinder"),
        piece("Leg", [-0.03, 0, -0.03], [0.03, 0.6, 0.03], METAL, mesh="cylinder"),
        piece("Foot", [-0.16, 0, -0.16], [0.16, 0.02, 0.16], METAL, mesh="cylinder"),
    ]))
    kids.append(picture("CalendarKitchen", [1.7, 1.5, -0.06 - 0.005], 180, 0.3, 0.42, [0.95, 0.95, 0.95],
                        [0.85, 0.5, 0.35]))
    kids.append(lamp_shade("CeilingLampKitchen", 3.5, 2.45, -2.0, color=(0.95, 0.95, 0.92)))
    return group("Kitchen", children=kids)


PARENTS_PILLOW_TOP = 0.62  # on the mattress (0.57), just over the cover (0.6)
GIRL_PILLOW_TOP = 0.5  # on the mattress (0.45), just over the cover (0.48)


def bedroom():
    kids = room_shell("Bedroom")
    # The parents' bed: headboard on the north wall, the man sleeps on the west half.
    bed = [
        piece("Headboard", [-0.95, 0, 1.0], [0.95, 1.1, 1.08], WOOD_DARK),
        piece("Footboard", [-0.95, 0, -1.08], [0.95, 0.42, -1.02], WOOD_DARK),
        piece("Frame", [-0.92, 0.1, -1.02], [0.92, 0.35, 1.0], WOOD_DARK),
        piece("BedMattressTop", [-0.9, 0.35, -1.0], [0.9, 0.57, 1.0], [0.96, 0.96, 0.94]),
        piece("BedDuvetTop", [-0.92, 0.45, -1.04], [0.92, 0.6, 0.35], [0.55, 0.62, 0.78]),
        piece("DuvetFold", [-0.92, 0.6, 0.25], [0.92, 0.62, 0.35], [0.95, 0.95, 0.95], solid=False),
        # Pillows as a head presses them flat: the sleepers' heads lie on them, crowns in the open.
        piece("PillowWest", [-0.8, 0.57, 0.5], [-0.1, PARENTS_PILLOW_TOP, 0.92], [0.98, 0.98, 0.98]),
        piece("PillowEast", [0.1, 0.57, 0.5], [0.8, PARENTS_PILLOW_TOP, 0.92], [0.98, 0.98, 0.98]),
    ]
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1))):
        bed.append(piece(f"Leg{i}", [sx * 0.88 - 0.04, 0, sz * 0.98 - 0.04], [sx * 0.88 + 0.04, 0.1, sz * 0.98 + 0.04],
                         WOOD_DARK))
    kids.append(group("ParentsBed", pos=[-3.6, 0, 4.0 - 1.08], children=bed))
    for nm, x in (("BedsideTableWest", -4.78), ("BedsideTableEast", -2.42)):
        kids.append(cabinet(nm, [x, 0, 4.0 - 0.22], 180, 0.45, 0.42, 0.55, WOOD_MID, doors=1))
    kids.append(table_lamp("BedsideLampWest", [-4.78, 0.55, 3.85]))
    kids.append(table_lamp("BedsideLampEast", [-2.42, 0.55, 3.85]))
    kids.append(group("BedsideClutter", children=[
        piece("AlarmClock", [-4.7, 0.55, 3.6], [-4.58, 0.64, 3.66], [0.85, 0.2, 0.2]),
        piece("Book", [-2.5, 0.55, 3.6], [-2.3, 0.58, 3.72], [0.2, 0.3, 0.55]),
        piece("Glass", [-2.62, 0.55, 3.62], [-2.56, 0.65, 3.68], [0.8, 0.9, 1.0, 0.5], mesh="cylinder"),
    ]))
    kids.append(cabinet("Wardrobe", [-6.0 + 0.3, 0, 1.55], 90, 1.5, 0.6, 2.05, [0.82, 0.72, 0.58], doors=3))
    kids.append(cabinet("Dresser", [-3.1, 0, 0.56 + 0.23], 0, 1.2, 0.46, 0.8, WOOD_LIGHT, doors=3))
    kids.append(group("DresserClutter", pos=[-3.1, 0.8, 0.75], children=[
        piece("JewelleryBox", [-0.45, 0, -0.12], [-0.25, 0.08, 0.02], [0.55, 0.2, 0.3]),
        piece("Perfume0", [-0.12, 0, -0.1], [-0.07, 0.11, -0.05], [0.9, 0.7, 0.8, 0.7], mesh="cylinder"),
        piece("Perfume1", [-0.04, 0, -0.1], [0.02, 0.08, -0.04], [0.7, 0.8, 0.95, 0.7], mesh="cylinder"),
        piece("Brush", [0.2, 0, -0.05], [0.4, 0.03, 0.02], WOOD_DARK),
    ]))
    kids.append(group("Mirror", pos=[-3.1, 1.45, 0.56 + 0.005], children=[
        piece("Frame", [-0.4, -0.45, 0], [0.4, 0.45, 0.02], [0.75, 0.6, 0.3], solid=False),
        piece("Glass", [-0.35, -0.4, 0.02], [0.35, 0.4, 0.025], [0.75, 0.85, 0.92], solid=False, unlit=True),
    ]))
    kids.append(rug("RugBedroom", -4.7, -2.5, 1.05, 1.8, [0.45, 0.5, 0.62], [0.88, 0.86, 0.8]))
    kids.append(picture("PictureBedroom", [-3.6, 1.75, 4.0 - 0.005], 180, 1.0, 0.45, WOOD_DARK,
                        [0.85, 0.6, 0.45]))
    kids.append(lamp_shade("CeilingLampBedroom", -3.6, 2.45, 2.2, color=(0.95, 0.9, 0.8)))
    return group("Bedroom", children=kids)


def child_room():
    kids = room_shell("ChildRoom")
    pink = [0.95, 0.62, 0.72]
    bed = [
        piece("Headboard", [-0.5, 0, 0.97], [0.5, 0.9, 1.02], [0.98, 0.98, 0.96]),
        piece("Footboard", [-0.5, 0, -1.02], [0.5, 0.55, -0.97], [0.98, 0.98, 0.96]),
        piece("Frame", [-0.48, 0.1, -0.97], [0.48, 0.28, 0.97], [0.98, 0.98, 0.96]),
        piece("ChildMattressTop", [-0.46, 0.28, -0.95], [0.46, 0.45, 0.95], [0.97, 0.97, 0.95]),
        piece("ChildDuvetTop", [-0.48, 0.35, -0.98], [0.48, 0.48, 0.4], pink),
        piece("Pillow", [-0.35, 0.45, 0.55], [0.35, GIRL_PILLOW_TOP, 0.9], [1.0, 0.95, 0.97]),
        # The teddy sits at her side, clear of her when she lies down.
        piece("TeddyBody", [-0.43, 0.48, 0.2], [-0.23, 0.7, 0.38], [0.65, 0.45, 0.25], solid=False, mesh="sphere"),
        piece("TeddyHead", [-0.4, 0.66, 0.23], [-0.26, 0.8, 0.35], [0.68, 0.48, 0.28], solid=False,
              mesh="sphere"),
    ]
    kids.append(group("GirlBed", pos=[6.0 - 0.5, 0, 4.0 - 1.02], children=bed))
    kids.append(cabinet("Nightstand", [4.72, 0, 4.0 - 0.2], 180, 0.42, 0.38, 0.5, [0.98, 0.95, 0.9], doors=1))
    kids.append(table_lamp("NightstandLamp", [4.72, 0.5, 3.85], shade_color=(1.0, 0.8, 0.85), h=0.34))
    kids.append(table("Desk", [3.6, 0, 0.06 + 0.3], 0, 1.2, 0.6, 0.72, [0.98, 0.95, 0.9]))
    kids.append(group("DeskClutter", pos=[3.6, 0.72, 0.36], children=[
        piece("Paper", [-0.2, 0, -0.05], [0.1, 0.003, 0.17], [1, 1, 1], solid=False, rot=[0, -10, 0]),
        piece("Crayon0", [0.12, 0, 0.08], [0.2, 0.01, 0.09], [0.9, 0.2, 0.2], solid=False),
        piece("Crayon1", [0.12, 0, 0.11], [0.2, 0.01, 0.12], [0.2, 0.4, 0.9], solid=False),
        piece("PencilCup", [-0.5, 0, -0.22], [-0.42, 0.1, -0.14], [0.4, 0.7, 0.9], mesh="cylinder"),
        piece("Books", [0.3, 0, -0.24], [0.52, 0.08, -0.06], [0.9, 0.6, 0.2]),
    ]))
    kids.append(table_lamp("DeskLamp", [4.1, 0.72, 0.2], shade_color=(0.4, 0.7, 0.9), h=0.38))
    kids.append(chair("DeskChair", [3.6, 0, 0.95], 180, [0.6, 0.78, 0.92], seat=0.42, size=0.38))
    bs = shelf_unit("ChildBookshelf", [2.45, 0, 4.0 - 0.16], 180, 0.9, 0.3, 1.2, [0.03, 0.42, 0.82], pink)
    bs["children"] += books("Book", -0.42, 0.1, 0.42, -0.12, 0.12, 0.3)
    bs["children"] += [
        piece("ToyBlockA", [0.15, 0.03, -0.05], [0.25, 0.13, 0.05], [0.9, 0.3, 0.3]),
        piece("ToyBlockB", [0.27, 0.03, -0.05], [0.37, 0.13, 0.05], [0.3, 0.5, 0.9]),
        piece("Doll", [-0.3, 0.82, -0.05], [-0.18, 1.02, 0.05], [0.95, 0.75, 0.6], solid=False, mesh="capsule"),
    ]
    kids.append(bs)
    kids.append(group("ToyBox", pos=[1.7, 0, 0.42], children=[
        piece("Box", [-0.35, 0, -0.21], [0.35, 0.4, 0.21], [0.95, 0.78, 0.3]),
        piece("ToyBoxTop", [-0.36, 0.4, -0.22], [0.36, 0.44, 0.22], [0.9, 0.4, 0.35]),
        piece("Ball", [0.05, 0.44, -0.1], [0.21, 0.6, 0.06], [0.3, 0.6, 0.95], mesh="sphere"),
        piece("Block", [-0.25, 0.44, -0.05], [-0.15, 0.54, 0.05], [0.4, 0.8, 0.4]),
    ]))
    kids.append(group("RugChild", children=[
        piece("Rug", [2.7, 0, 1.4], [4.3, 0.006, 3.0], [0.98, 0.9, 0.55], solid=False, mesh="cylinder"),
        piece("RugInner", [3.1, 0, 1.8], [3.9, 0.008, 2.6], [0.98, 0.7, 0.5], solid=False, mesh="cylinder"),
    ]))
    kids.append(picture("PosterChild", [3.0, 1.6, 4.0 - 0.005], 180, 0.6, 0.8, [0.98, 0.98, 0.98],
                        [0.55, 0.8, 0.95]))
    kids.append(lamp_shade("CeilingLampChild", 3.5, 2.45, 2.0, color=(1.0, 0.85, 0.9)))
    return group("ChildRoom", children=kids)


def hallway():
    kids = room_shell("Hallway")
    kids.append(cabinet("ShoeCabinet", [-0.94 + 0.16, 0, -3.5], 90, 0.75, 0.32, 0.85, WOOD_LIGHT, doors=2))
    kids.append(group("ShoeCabinetClutter", pos=[-0.78, 0.85, -3.5], children=[
        piece("KeyBowl", [-0.08, 0, -0.2], [0.08, 0.04, -0.04], [0.5, 0.3, 0.6], mesh="cylinder"),
        piece("Gloves", [-0.06, 0, 0.05], [0.08, 0.02, 0.2], [0.3, 0.3, 0.35]),
    ]))
    kids.append(group("CoatRack", pos=[0.72, 0, -2.9], children=[
        piece("Foot", [-0.18, 0, -0.18], [0.18, 0.03, 0.18], WOOD_DARK, mesh="cylinder"),
        piece("Pole", [-0.025, 0.03, -0.025], [0.025, 1.75, 0.025], WOOD_DARK, mesh="cylinder"),
        piece("Coat", [-0.16, 0.9, -0.1], [0.12, 1.6, 0.06], [0.35, 0.3, 0.45], solid=False),
        piece("Hat", [-0.1, 1.68, -0.1], [0.1, 1.78, 0.1], [0.6, 0.2, 0.2], solid=False, mesh="cylinder"),
    ]))
    kids.append(cabinet("ConsoleTable", [-0.94 + 0.15, 0, -0.3], 90, 1.1, 0.3, 0.8, WOOD_DARK, doors=2))
    kids.append(group("HallMirror", pos=[-0.94 + 0.005, 1.5, -0.3], yaw=90, children=[
        piece("Frame", [-0.35, -0.4, 0], [0.35, 0.4, 0.02], [0.75, 0.6, 0.3], solid=False),
        piece("Glass", [-0.3, -0.35, 0.02], [0.3, 0.35, 0.025], [0.75, 0.85, 0.92], solid=False, unlit=True),
    ]))
    kids.append(rug("RunnerHall", -0.5, 0.5, -3.6, 3.5, [0.35, 0.3, 0.5], [0.75, 0.65, 0.4]))
    kids.append(plant("PlantHall", [0.62, 0, 3.68]))
    kids.append(picture("PictureHall", [0.94 - 0.005, 1.6, 0.2], -90, 0.5, 0.7, WOOD_DARK, [0.9, 0.75, 0.45]))
    kids.append(lamp_shade("CeilingLampHall1", 0, 2.5, -2.5, d=0.3, h=0.16))
    kids.append(lamp_shade("CeilingLampHall2", 0, 2.5, 1.5, d=0.3, h=0.16))
    return group("Hallway", children=kids)


def outside():
    kids = [
        # The garden floor: a collider a step below the house floor, and a wide lawn to the horizon.
        obj("GardenGround", pos=[0, GROUND_Y - 0.25, -0.5], scale=[18, 0.5, 17], comps=[collider()]),
        obj("Lawn", pos=[0, GROUND_Y, 0], scale=[8, 1, 8], comps=[renderer(GRASS, mesh="plane")]),
        piece("Porch", [-1.3, GROUND_Y, -5.4], [1.3, -0.01, -4.0 - EXT], STONE),
        piece("PorchStep", [-0.9, GROUND_Y, -5.7], [0.9, GROUND_Y + 0.06, -5.4], STONE),
        piece("GardenPath", [-0.5, GROUND_Y, -9.0], [0.5, GROUND_Y + 0.006, -5.7], [0.7, 0.66, 0.6], solid=False),
        piece("Doormat", [-0.4, -0.01, -4.95], [0.4, -0.002, -4.45], [0.5, 0.35, 0.2], solid=False),
        piece("RoofEdge", [-6.35, H + 0.15, -4.35], [6.35, H + 0.3, 4.35], [0.45, 0.3, 0.25], solid=False),
        piece("PorchRoof", [-1.4, 2.35, -5.5], [1.4, 2.45, -4.2], [0.45, 0.3, 0.25], solid=False),
        piece("PorchPostL", [-1.3, GROUND_Y, -5.45], [-1.2, 2.35, -5.35], WHITE_TRIM, solid=False),
        piece("PorchPostR", [1.2, GROUND_Y, -5.45], [1.3, 2.35, -5.35], WHITE_TRIM, solid=False),
        piece("PorchLampBox", [0.75, 2.05, -4.28], [0.95, 2.3, -4.2], [0.95, 0.9, 0.7], solid=False),
    ]
    for i, (x, z, s) in enumerate(((-8.0, -6.0, 1.2), (7.5, -6.8, 1.0), (-9.0, 5.5, 1.4), (8.5, 4.5, 1.1),
                                   (-3.5, 9.5, 1.3), (4.0, 10.0, 1.0))):
        kids.append(group(f"Tree{i}", pos=[x, GROUND_Y, z], children=[
            piece("Trunk", [-0.15 * s, 0, -0.15 * s], [0.15 * s, 2.2 * s, 0.15 * s], [0.4, 0.28, 0.18],
                  solid=False, mesh="cylinder"),
            piece("Crown0", [-1.2 * s, 1.8 * s, -1.2 * s], [1.2 * s, 4.0 * s, 1.2 * s], FOLIAGE, solid=False,
                  mesh="sphere"),
            piece("Crown1", [-0.6 * s, 3.2 * s, -0.9 * s], [1.0 * s, 4.6 * s, 0.7 * s], [0.28, 0.52, 0.24],
                  solid=False, mesh="sphere"),
        ]))
    for i, x0 in enumerate(range(-10, 10, 2)):
        if -1 <= x0 <= 0:
            continue
        kids.append(piece(f"Hedge{i}", [x0 + 0.05, GROUND_Y, -9.6], [x0 + 1.95, GROUND_Y + 0.9, -9.0],
                          [0.2, 0.42, 0.18], solid=False))
    kids.append(piece("NeighbourHouse", [10.0, GROUND_Y, -4.0], [16.0, 5.0, 6.0], [0.8, 0.7, 0.6], solid=False))
    kids.append(piece("NeighbourRoof", [9.8, 5.0, -4.2], [16.2, 5.4, 6.2], [0.55, 0.25, 0.2], solid=False))
    return group("Outside", children=kids)


# ---------------------------------------------------------------------------------------------
# Lights, sky, navigation areas, routes, markers, spawn points, viewpoints

WARM = [1.0, 0.86, 0.66]


def lights():
    def point(name, x, y, z, intensity=1.0, range_=5.0, color=WARM):
        return obj(name, pos=[x, y, z], comps=[
            {"type": "Light", "color": vec(color + [1]), "intensity": intensity, "range": range_}])

    house = [
        point("Lamp_LivingRoom", -3.6, 2.2, -0.6, 1.0, 5.5),
        point("Lamp_Dining", -3.9, 1.7, -2.7, 1.1, 4.5),
        point("Lamp_LivingFloor", -5.6, 1.45, -1.85, 0.6, 3.0),
        point("Lamp_Kitchen", 3.5, 2.2, -2.0, 1.1, 5.5, [1.0, 0.95, 0.88]),
        point("Lamp_Bedroom", -3.6, 2.2, 2.2, 0.9, 5.0),
        point("Lamp_BedsideMan", -4.78, 0.85, 3.85, 0.5, 2.2),
        point("Lamp_BedsideWoman", -2.42, 0.85, 3.85, 0.5, 2.2),
        point("Lamp_ChildRoom", 3.5, 2.2, 2.0, 0.9, 5.0, [1.0, 0.88, 0.8]),
        point("Lamp_Nightstand", 4.72, 0.75, 3.85, 0.45, 2.0, [1.0, 0.78, 0.8]),
        point("Lamp_Desk", 4.1, 1.0, 0.25, 0.5, 2.0),
        point("Lamp_Hallway1", 0.0, 2.3, -2.5, 0.8, 4.0),
        point("Lamp_Hallway2", 0.0, 2.3, 1.5, 0.8, 4.0),
        point("Lamp_Porch", 0.85, 1.95, -4.5, 0.7, 4.0),
    ]
    sun = obj("Sun", rot=[50, 30, 0], comps=[
        {"type": "Light", "lightType": 0, "color": [1.0, 0.96, 0.88, 1], "intensity": 1.0}])
    # Light thrown back up by the floors and walls: without it the ceilings, which neither the sun nor
    # the lamps above face, show only the ambient and look almost black. On at every hour, as the
    # ambient is; the game switches only the sun and the lamps.
    bounce = obj("Bounce", rot=[-65, 225, 0], comps=[
        {"type": "Light", "lightType": 0, "color": [1.0, 0.95, 0.88, 1], "intensity": 0.45}])
    env = obj("Environment", comps=[
        {"type": "RenderEnvironment", "ambientColor": [0.4, 0.4, 0.44, 1], "skyTexture": "generated/SkyDay"}],
        comment="Sky textures: generated/SkyDay, generated/SkyDusk, generated/SkyNight")
    return group("Lighting", children=[sun, bounce, env, group("HouseLights", children=house)])


AREAS = {"WalkableBedRoom": "Bedroom", "WalkableChildRoom": "ChildRoom", "WalkableKitchenRoom": "Kitchen"}


def nav_areas():
    kids = []
    for area, room in AREAS.items():
        x0, x1, z0, z1 = ROOMS[room][:4]
        kids.append(obj(area, pos=[(x0 + x1) / 2, 0.1, (z0 + z1) / 2],
                        comps=[{"type": "NavAreaVolume", "area": area, "size": vec([x1 - x0, 0.6, z1 - z0])}]))
    return group("NavAreas", children=kids)


# Routes: container -> waypoints (x, z) on the floor, walked in this order.
ROUTES = {
    "ManPath": [(-2.0, -1.0), (-4.2, -1.3), (0.0, -1.0), (2.6, -1.6), (4.4, -2.6), (0.0, 1.5)],
    "WomanPath": [(2.2, -0.9), (4.5, -1.4), (-2.3, -0.5), (-2.4, -3.3), (2.2, 1.2), (0.0, 2.8)],
    "GirlPath": [(2.0, 1.3), (3.6, 2.4), (0.0, 1.0), (-2.3, -2.0), (4.2, 3.2)],
    "ExpertPath1": [(0.0, -3.0), (-2.3, -1.8), (3.0, -1.5), (0.0, 0.8)],
    "ExpertPath2": [(0.0, -2.0), (-2.1, 1.6), (2.3, 1.5), (0.0, 3.3)],
    "BedroomPath": [(-2.0, 1.5), (-3.6, 1.45), (-4.9, 1.45), (-2.1, 2.5)],
    "MouseBedroomPath": [(-1.8, 0.95), (-4.9, 1.2), (-5.1, 3.2), (-2.0, 2.0)],
    "MouseChildroomPath": [(1.7, 1.2), (4.5, 1.3), (4.6, 3.0), (2.5, 3.1)],
    "MouseKitchenroomPath": [(1.8, -0.8), (4.6, -1.2), (4.6, -2.9), (2.4, -2.9)],
}
EXIT = (0.0, GROUND_Y, -7.2)


def routes():
    kids = []
    for name, pts in ROUTES.items():
        kids.append(group(name, children=[marker(f"{name}_{i + 1}", x, 0, z) for i, (x, z) in enumerate(pts)]))
    kids.append(marker("ToBedroomPath", -1.6, 0, 2.4, tag="ToBedroomPath"))
    kids.append(marker("BedroomBed", -2.25, 0, 2.55, yaw=-90, tag="BedroomBed"))
    kids.append(marker("GoOutHousePath", *EXIT))
    return group("Routes", children=kids)


# Bed-side points face the bed. Lying poses put the sleeper's back on the cover and its head (local
# +z) on the pillow, sunk into it by a centimetre or so: the height of the hips (the pose's origin)
# is the pillow's top less that, plus the head's radius, less the head's small rise over the hips
# (tools/models/humans.py: man 0.093 and 0.009, woman 0.086 and 0.008, girl 0.084 and 0.006).
MARKERS = [
    ("ManBedPos", (-4.95, 0.0, 2.7), 90),
    ("ManSleepPos", (-4.05, PARENTS_PILLOW_TOP - 0.01 + 0.084, 3.0), 0),
    ("WomanBedPos", (-2.25, 0.0, 2.7), -90),
    ("WomanSleepPos", (-3.15, PARENTS_PILLOW_TOP - 0.01 + 0.078, 3.0), 0),
    ("GirlBedPos", (4.55, 0.0, 2.7), 90),
    ("GirlSleepPos", (5.5, GIRL_PILLOW_TOP - 0.015 + 0.078, 3.2), 0),
]


def markers():
    return group("Markers", children=[marker(n, *p, yaw=y) for n, p, y in MARKERS])


# Spawn points: name, position, rotation (pitch, yaw, roll). Foods lie on tops; spiders cling to a
# ceiling (rolled over) or a wall (up along the wall's normal).
FOOD_SPAWNS = [
    ("FoodSpawn1", (-4.41, 0.766, -2.39), (0, 20, 0)),    # dining table, on a plate
    ("FoodSpawn2", (-4.05, 0.755, -2.95), (0, 70, 0)),    # dining table
    ("FoodSpawn3", (-4.45, 0.755, -2.95), (0, 0, 0)),     # dining table
    ("FoodSpawn4", (5.72, 0.905, -2.85), (0, 30, 0)),     # kitchen counter
    ("FoodSpawn5", (-4.5, 0.425, -0.4), (0, 100, 0)),     # coffee table
    ("FoodSpawn6", (3.2, 0.725, 0.45), (0, 0, 0)),        # the girl's desk
]
PACK_SPAWNS = [
    ("PackSpawn1", (2.6, 1.475, -3.83), (0, 0, 0)),       # wall cupboard, lower board
    ("PackSpawn2", (4.3, 1.83, -3.83), (0, 0, 0)),        # wall cupboard, upper board
    ("PackSpawn3", (2.25, 0.905, -0.27), (0, 180, 0)),    # pantry, third board
    ("PackSpawn4", (2.6, 0.055, -0.27), (0, 180, 0)),     # pantry, bottom board
]
SPIDER_SINK = 0.0005
MOUSE_SPAWNS = [
    ("MouseSpawn1", (2.8, 0.0, -1.2), (0, 90, 0)),        # kitchen
    ("MouseSpawn2", (-2.0, 0.0, 1.3), (0, 180, 0)),       # bedroom
    ("MouseSpawn3", (4.4, 0.0, 1.6), (0, -90, 0)),        # girl's room
]
SPIDER_SPAWNS = [
    # A spider's feet are its origin and its collider reaches down to them: set half a millimetre into
    # the surface, it touches it from the first physics step and holds on (a face exactly on a face is
    # not always reported as a touch).
    ("SpiderSpawn1", (3.0, H + SPIDER_SINK, -1.2), (0, 0, 180)),          # kitchen ceiling
    ("SpiderSpawn2", (-6.0 - SPIDER_SINK, 1.6, 0.75), (0, 0, -90)),       # bedroom west wall
    ("SpiderSpawn3", (-5.4, H + SPIDER_SINK, -0.2), (0, 0, 180)),         # living-room ceiling
    ("SpiderSpawn4", (-3.55, 0.71 + SPIDER_SINK, -2.45), (0, 90, 180)),   # under the dining table's top
    ("SpiderSpawn5", (-6.0 - SPIDER_SINK, 1.25, -2.8), (0, 0, -90)),      # living-room west wall, by the table
]
# Goods on shelves and furniture: (scene name, template, position, yaw)
GOODS = [
    ("Vase1", "Goods/Vase", (-2.95, 0.455, 0.28), 0),      # living-room bookshelf, second board
    ("Vase2", "Goods/Vase", (-0.79, 0.805, 0.05), 0),      # hallway console table
    ("Cup1", "Goods/Cup", (-2.5, 0.805, -3.75), 0),        # sideboard
    ("Cup2", "Goods/Cup", (2.15, 1.755, -0.3), 0),         # pantry, top board
    ("Cup3", "Goods/Cup", (2.3, 0.825, 3.84), 0),          # the girl's bookshelf
]
FOOD_PLACES = [
    ("Apple1", "Foods/Apple", "FoodSpawn1"),
    ("Banana1", "Foods/Banana", "FoodSpawn2"),
    ("Bread1", "Foods/Bread", "FoodSpawn3"),
    ("Apple2", "Foods/Apple", "FoodSpawn4"),
    ("Banana2", "Foods/Banana", "FoodSpawn5"),
    ("MouldyBread1", "Foods/MouldyBread", "FoodSpawn6"),
]


def spawn_points():
    kids = []
    for n, p, rot in FOOD_SPAWNS + PACK_SPAWNS + MOUSE_SPAWNS + SPIDER_SPAWNS:
        kids.append(obj(n, pos=p, rot=rot))
    return group("SpawnPoints", children=kids)


VIEWS = [
    ("View_LivingRoom", (-1.4, 1.75, -3.75), (-4.4, 0.55, -0.6), 64, 0.05),
    ("View_Kitchen", (1.45, 1.75, -0.75), (5.0, 0.7, -3.3), 64, 0.05),
    ("View_Bedroom", (-1.45, 1.75, 0.9), (-3.9, 0.45, 3.2), 64, 0.05),
    ("View_ChildRoom", (1.45, 1.7, 0.45), (4.9, 0.5, 3.0), 64, 0.05),
    ("View_Hallway", (0.0, 1.7, 3.75), (0.0, 1.0, -4.0), 60, 0.05),
    ("View_TableTop", (-3.25, 0.95, -2.2), (-4.3, 0.74, -2.85), 60, 0.02),
    ("View_Cockroach", (-1.9, 0.025, -0.9), (-3.9, 0.35, -2.7), 70, 0.005),
    ("View_KitchenMouse", (2.3, 0.3, -0.65), (2.85, 0.03, -1.2), 50, 0.01),
    ("View_WallSpider", (-5.72, 1.68, 0.95), (-6.0, 1.6, 0.75), 50, 0.01),
]


def views():
    kids = []
    for name, frm, to, fov, near in VIEWS:
        kids.append(obj(name, pos=frm, rot=look_rotation(frm, to), comps=[
            {"type": "Camera", "enabled": False, "fieldOfView": fov, "nearClipPlane": near,
             "farClipPlane": 200}]))
    return group("Views", children=kids)


def house():
    doors, windows = doors_and_windows()
    return obj("House", comment="Generated by tools/house/make_house.py; edit the generator, not this file.",
               children=[structure(), living_room(), kitchen(), bedroom(), child_room(), hallway(), outside(),
                         doors, windows, lights(), nav_areas(), routes(), markers(), spawn_points(), views()])


# ---------------------------------------------------------------------------------------------
# Scenes

PEOPLE = [
    # name, template, position, yaw, modes
    ("Man", "Humans/Man", (-2.2, 0.0, -1.1), -120, (1, 2)),
    ("Woman", "Humans/Woman", (3.0, 0.0, -1.7), 150, (1, 2)),
    ("Girl", "Humans/Girl", (3.0, 0.0, 2.0), 120, (1, 2)),
    ("Expert", "Humans/Expert", (0.0, GROUND_Y, -6.5), 0, (2,)),
]


def template_exists(content, name):
    return os.path.exists(os.path.join(content, "templates", name + ".json"))


def spawn_pose(name):
    for n, p, rot in FOOD_SPAWNS + PACK_SPAWNS + MOUSE_SPAWNS + SPIDER_SPAWNS:
        if n == name:
            return p, rot
    raise KeyError(name)


def scene(mode, content, missing):
    def inst(template, name, pos, rot=None, **kw):
        if not template_exists(content, template):
            missing.add(template)
            return None
        o = {"template": template, "name": name}
        if pos is not None:
            o["position"] = vec(pos)
        if rot is not None and any(abs(x) > 1e-9 for x in rot):
            o["rotation"] = vec(rot)
        o.update(kw)
        return o

    objs = [{"template": "House/House", "name": "House"}]
    for name, template, pos, yaw, modes in PEOPLE:
        if mode in modes:
            kw = {"active": False} if name == "Expert" else {}
            if name != "Expert":  # the expert never sleeps
                kw["overrides"] = [{"component": name, "fields": {
                    "bedPos": f"House/Markers/{name}BedPos", "sleepPos": f"House/Markers/{name}SleepPos"}}]
            o = inst(template, name, pos, [0, yaw, 0], **kw)
            if o:
                objs.append(o)
    player_template = "Creatures/Cockroach" if mode == 1 else "Creatures/Mosquito"
    # The cockroach starts on the living-room floor by the archway facing the room. The mosquito hovers
    # in the room's far corner, facing in: over 3 m from every human, so the first game's "find a
    # human" step is still to come.
    start, start_yaw = ((-1.8, 0.0, -2.3), -90) if mode == 1 else ((-5.0, 1.2, -3.3), 60)
    player = inst(player_template, "Player", start, [0, start_yaw, 0],
                  overrides=[{"component": "PlayerManager", "fields": {"freeLookRig": "/MainCamera"}}])
    if player:
        objs.append(player)
    creatures = []
    if mode == 1:
        # A mouse in each of its three rooms; spiders on the bedroom wall, the kitchen ceiling and under
        # the dining table. The living-room ceiling's spawn point starts empty and fills later.
        for i, (n, _, _) in enumerate(MOUSE_SPAWNS):
            p, rot = spawn_pose(n)
            o = inst("Creatures/Mouse", f"Mouse{i + 1}", p, rot)
            if o:
                creatures.append(o)
        for i, (n, _, _) in enumerate(SPIDER_SPAWNS):
            if n == "SpiderSpawn3":
                continue
            p, rot = spawn_pose(n)
            o = inst("Creatures/Spider", f"Spider{i + 1}", p, rot)
            if o:
                creatures.append(o)
    # Creatures stand at the top of the scene: the player's bite reaches the creature on the root
    # object of the collider it touches.
    objs += creatures
    foods = []
    for name, template, spawn in FOOD_PLACES:
        p, rot = spawn_pose(spawn)
        o = inst(template, name, p, rot)
        if o:
            foods.append(o)
    for i, (n, _, _) in enumerate(PACK_SPAWNS):
        p, rot = spawn_pose(n)
        o = inst("Foods/Pack", f"Pack{i + 1}", p, rot)
        if o:
            foods.append(o)
    if foods:
        objs.append({"name": "Foods", "children": foods})
    goods = []
    for name, template, p, yaw in GOODS:
        o = inst(template, name, p, [0, yaw, 0])
        if o:
            goods.append(o)
    if goods:
        objs.append({"name": "Goods", "children": goods})
    # Behind the player and above it; the free-look rig takes over on the first frame.
    yaw = math.radians(start_yaw)
    cam_at = (start[0] - 0.45 * math.sin(yaw), start[1] + 0.5, start[2] - 0.45 * math.cos(yaw))
    cam = {"name": "MainCamera", "tag": "MainCamera", "position": vec(cam_at),
           "rotation": vec(look_rotation(cam_at, start)),
           "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.01, "farClipPlane": 200}]}
    if player:
        orbits = ([{"height": 0.35, "radius": 0.12}, {"height": 0.14, "radius": 0.3},
                   {"height": 0.05, "radius": 0.24}] if mode == 1 else
                  [{"height": 0.5, "radius": 0.2}, {"height": 0.2, "radius": 0.45},
                   {"height": 0.02, "radius": 0.3}])
        # Mode 1 orbits on the surface the cockroach stands on; drags step the rig by a few degrees (or a
        # few hundredths of its height range) per frame, and the view settles behind the heading while
        # walking; the collider keeps it out of walls and furniture.
        cam["components"].append({"type": "FreeLookRig", "follow": "/Player", "orbits": orbits,
                                  "followSurface": mode == 1})
        cam["components"].append({"type": "MobileVisionInput", "freeLookRig": "/MainCamera",
                                   "xSpeed": 2.5, "ySpeed": 0.03})
        cam["components"].append({"type": "OrbitRecenter", "freeLookRig": "/MainCamera", "target": "/Player"})
        cam["components"].append({"type": "CameraCollider", "player": "/Player",
                                   "playerLift": 0.02 if mode == 1 else 0.0})
    objs.append(cam)
    if player:
        objs += guide(mode, start)
    return {"name": f"GameMode{mode}",
            "comment": "Generated by tools/house/make_house.py; edit the generator, not this file.",
            "objects": objs}


# The first game's guide (GameManager.newPlayerTip). Mode 1: a red line along the navmesh from the
# cockroach to the floor by the dining table's east end, where the fruit is; the guide object rides
# with the player and switches itself off within minShowDis of its end (the mesh stops a quarter metre
# short of the table, so the end sits just outside that margin). Mode 2: a screen marker with the
# distance to the parents' bedroom.
GUIDE_TARGETS = {1: (-2.85, 0.0, -2.7), 2: (-3.5, 1.0, 2.3)}


def guide(mode, start):
    target = {"name": "NewPlayerTipTarget", "position": vec(GUIDE_TARGETS[mode])}
    if mode == 1:
        tip = {"name": "NewPlayerTip", "active": False, "position": vec(start), "components": [
            {"type": "Follow", "targrt": "/Player"},
            {"type": "NavMeshAgent", "speed": 0, "angularSpeed": 0},
            {"type": "LineRenderer", "width": 0.012, "color": [1.0, 0.08, 0.05, 1.0]},
            {"type": "NewPlayerTips", "target": "/NewPlayerTipTarget", "minShowDis": 0.3}]}
        return [target, tip]
    marker_rect = {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                   "sizeDelta": [96, 96]}
    tip = {"name": "NewPlayerTip", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 5},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "ScreenEdgeTips", "fatherContainer": "/NewPlayerTip", "targetContainer": "/NewPlayerTip/Marker",
         "distanceLabel": "/NewPlayerTip/Marker/Distance", "markerWidth": 120, "fromHero": "/Player",
         "toHero": "/NewPlayerTipTarget"}],
        "children": [{"name": "Marker", "components": [
            marker_rect, {"type": "UiImage", "sprite": "Circle", "color": [0.9, 0.12, 0.08, 0.85],
                          "raycastTarget": False}],
            "children": [
                {"name": "Label", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                    {"type": "Text", "text": "卧室", "fontSize": 34, "color": [1, 0.97, 0.9, 1]}]},
                {"name": "Distance", "components": [
                    {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 1],
                     "anchoredPosition": [0, -6], "sizeDelta": [220, 56]},
                    {"type": "Text", "text": "", "fontSize": 40, "color": [1, 0.95, 0.85, 1]}]}]}]}
    return [target, tip]


def link_guide(scene_json):
    """The hand-written game manager points at the generated guide."""
    for o in scene_json["objects"]:
        if o.get("name") != "GameManager":
            continue
        for c in o.get("components", []):
            if c.get("type") == "GameManager":
                c["newPlayerTip"] = "NewPlayerTip"
    return scene_json


def keep_foreign(path, generated):
    """Objects that others added to a scene by hand (the game manager, say) survive a rerun."""
    if not os.path.exists(path):
        return generated
    with open(path, encoding="utf-8") as f:
        old = json.load(f)
    ours = {o.get("name") for o in generated["objects"]}
    generated["objects"] += [o for o in old.get("objects", []) if o.get("name") not in ours]
    return generated


def write(path, data):
    content_gen.write_json(path, data, dump=content_gen.dump_object_lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--content", default=os.path.normpath(os.path.join(here, "..", "..", "content")))
    ap.add_argument("--house-only", action="store_true")
    args = ap.parse_args()
    write(os.path.join(args.content, "templates", "House", "House.json"), house())
    if not args.house_only:
        missing = set()
        for mode in (1, 2):
            path = os.path.join(args.content, "scenes", f"GameMode{mode}.json")
            write(path, link_guide(keep_foreign(path, scene(mode, args.content, missing))))
        if missing:
            print("templates not there yet, left out of the scenes:", ", ".join(sorted(missing)))


if __name__ == "__main__":
    main()
