"""Shared helpers of the model generator: primitive parts, colliders, clips and the content writer."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))

import content_gen  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")  # make_models.py --content changes it

# Physics layers of the game.
LAYER_HOUSE, LAYER_PLAYER, LAYER_HUMANS, LAYER_CREATURES, LAYER_FOODS, LAYER_TRIGGERS = 0, 8, 9, 10, 11, 12


_numbers = content_gen.Numbers(digits=5, floats=True)
r, vec, obj, instance = _numbers.r, _numbers.vec, _numbers.obj, _numbers.instance
add, aim_y = content_gen.add, content_gen.aim_y


def rgb(hexcode, alpha=1.0):
    h = hexcode.lstrip("#")
    return [r(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


def renderer(mesh, color, unlit=False, texture=None):
    c = {"type": "MeshRenderer", "mesh": mesh, "color": color}
    if unlit:
        c["unlit"] = True
    if texture:
        c["texture"] = texture
    return c


def part(name, mesh, pos, scale, color, rot=None, unlit=False):
    """A visual part: one primitive mesh on its own object."""
    return obj(name, pos=pos, rot=rot, scale=scale, comps=[renderer(mesh, color, unlit)])


def segment(name, a, b, radius, color, mesh="capsule"):
    """A limb part from point a to point b (capsule or cylinder along its local y)."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(name, mesh, mid, [2 * radius, length / 2, 2 * radius], color, rot=aim_y(d))


def box_collider(size, center=(0, 0, 0), layer=0, trigger=False):
    c = {"type": "BoxCollider", "size": vec(size), "layer": layer}
    if any(center):
        c["center"] = vec(center)
    if trigger:
        c["isTrigger"] = True
    return c


def sphere_collider(radius, center=(0, 0, 0), layer=0, trigger=False):
    c = {"type": "SphereCollider", "radius": r(radius), "layer": layer}
    if any(center):
        c["center"] = vec(center)
    if trigger:
        c["isTrigger"] = True
    return c


def capsule_collider(radius, height, center=(0, 0, 0), direction=1, layer=0, trigger=False):
    c = {"type": "CapsuleCollider", "radius": r(radius), "height": r(max(height, 2 * radius)),
         "direction": direction, "layer": layer}
    if any(center):
        c["center"] = vec(center)
    if trigger:
        c["isTrigger"] = True
    return c


# ---- Output --------------------------------------------------------------------------------------

written = []


def write_file(rel_path, data):
    """Bytes to content/rel_path, replaced in one rename."""
    content_gen.write_bytes(os.path.join(CONTENT, rel_path), data)
    written.append(rel_path)


def write_json(rel_path, data):
    content_gen.write_json(os.path.join(CONTENT, rel_path), data)
    written.append(rel_path)


def template(folder, name, root):
    write_json(os.path.join("templates", folder, name + ".json"), root)


# ---- Animation clips -----------------------------------------------------------------------------

def cyc(length, n, fn):
    """Keys of a looping curve: fn(phase 0..1) -> [a, b, c] sampled n times plus the closing key."""
    keys = []
    for i in range(n + 1):
        ph = i / n
        keys.append([r(ph * length, 4)] + [r(c, 3) for c in fn(ph % 1.0)])
    return keys


def keys(*entries):
    """Explicit keys: (time, a, b, c) tuples."""
    return [[r(e[0], 4)] + [r(c, 4) for c in e[1:]] for e in entries]


def clip(length, loop, bones):
    return {"length": r(length, 4), "loop": loop, "bones": bones}


def wave(ph, amp, shift=0.0):
    return amp * math.sin(2 * math.pi * (ph + shift))
