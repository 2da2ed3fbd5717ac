"""Shared helpers of the model generator: scene-object dicts, primitive parts, JSON output."""

import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# Physics layers of the game.
LAYER_HOUSE, LAYER_PLAYER, LAYER_HUMANS, LAYER_CREATURES, LAYER_FOODS, LAYER_TRIGGERS = 0, 8, 9, 10, 11, 12


def r(x, digits=5):
    v = round(float(x), digits)
    return 0.0 if v == 0 else v


def vec(v):
    return [r(c) for c in v]


def rgb(hexcode, alpha=1.0):
    h = hexcode.lstrip("#")
    return [r(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


def obj(name, pos=None, rot=None, scale=None, tag=None, active=None, comps=None, children=None,
        comment=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None and any(abs(c) > 1e-9 for c in pos):
        o["position"] = vec(pos)
    if rot is not None and any(abs(c) > 1e-9 for c in rot):
        o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale) if isinstance(scale, (list, tuple)) else r(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def instance(template, name=None, pos=None, rot=None, scale=None, active=None, overrides=None):
    o = {"template": template}
    if name:
        o["name"] = name
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(pos)
    if rot is not None:
        o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale) if isinstance(scale, (list, tuple)) else r(scale)
    if overrides:
        o["overrides"] = overrides
    return o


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


def aim_y(d):
    """Euler angles (pitch, yaw, 0) that turn local +y onto direction d (yaw * pitch order)."""
    length = math.sqrt(sum(c * c for c in d))
    dx, dy, dz = (c / length for c in d)
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, dy))))
    yaw = math.degrees(math.atan2(dx, dz)) if abs(dx) + abs(dz) > 1e-9 else 0.0
    return [pitch, yaw, 0.0]


def segment(name, a, b, radius, color, mesh="capsule"):
    """A limb part from point a to point b (capsule or cylinder along its local y)."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(name, mesh, mid, [2 * radius, length / 2, 2 * radius], color, rot=aim_y(d))


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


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


# ---- JSON output: nested like the rest of content/, short numeric lists kept on one line ----------

def _is_flat(v):
    return isinstance(v, list) and all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in v)


def _dump(v, indent):
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [pad + "  " + json.dumps(k, ensure_ascii=False) + ": " + _dump(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if _is_flat(v):
            return "[" + ", ".join(json.dumps(x) for x in v) + "]"
        if all(_is_flat(x) for x in v):
            return "[" + ", ".join(_dump(x, indent + 1) for x in v) + "]"
        items = [pad + "  " + _dump(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


written = []


def write_json(rel_path, data):
    path = os.path.join(CONTENT, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(_dump(data, 0) + "\n")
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
