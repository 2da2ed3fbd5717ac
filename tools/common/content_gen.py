"""What the content generators share: number rounding, scene-object dicts, vector helpers, the two JSON
layouts content/ uses, and file writing that never leaves a half-written file behind.

    sys.path.insert(0, <repo>/tools/common); import content_gen

The generated files are committed, so each generator keeps the exact rounding and layout its files were
first written with: a Numbers chooses the digits and whether whole numbers stay ints ("0" or "0.0").
"""

import json
import math
import os
import tempfile


class Numbers:
    """Rounding of one generator's output and the object helpers that depend on it."""

    def __init__(self, digits, floats):
        self.digits = digits  # decimal places kept
        self.floats = floats  # True: every number is written as a float

    def r(self, x, digits=None):
        v = round(float(x) if self.floats else x, self.digits if digits is None else digits)
        if v == 0:
            return 0.0 if self.floats else 0  # no "-0.0"
        return v

    def vec(self, v):
        return [self.r(c) for c in v]

    def obj(self, name, pos=None, rot=None, scale=None, tag=None, active=None, comps=None, children=None,
            comment=None):
        """A scene object; zero position and rotation are left out, the loader's default."""
        o = {"name": name}
        if comment:
            o["comment"] = comment
        if tag:
            o["tag"] = tag
        if active is not None:
            o["active"] = active
        if pos is not None and any(abs(c) > 1e-9 for c in pos):
            o["position"] = self.vec(pos)
        if rot is not None and any(abs(c) > 1e-9 for c in rot):
            o["rotation"] = self.vec(rot)
        if scale is not None:
            o["scale"] = self.vec(scale) if isinstance(scale, (list, tuple)) else self.r(scale)
        if comps:
            o["components"] = comps
        if children:
            o["children"] = children
        return o

    def instance(self, template, name=None, pos=None, rot=None, scale=None, active=None, overrides=None):
        """An instance of a template; every given pose field is written, zero or not."""
        o = {"template": template}
        if name:
            o["name"] = name
        if active is not None:
            o["active"] = active
        if pos is not None:
            o["position"] = self.vec(pos)
        if rot is not None:
            o["rotation"] = self.vec(rot)
        if scale is not None:
            o["scale"] = self.vec(scale) if isinstance(scale, (list, tuple)) else self.r(scale)
        if overrides:
            o["overrides"] = overrides
        return o


# ---- Vectors (unrounded) ------------------------------------------------------------------------------

def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def length(v):
    return math.sqrt(sum(c * c for c in v))


def look_rotation(frm, to):
    """Euler angles (pitch, yaw, 0) that turn local +z from frm towards to."""
    d = sub(to, frm)
    n = length(d)
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.asin(-d[1] / n))
    return [pitch, yaw, 0]


def aim_y(d):
    """Euler angles (pitch, yaw, 0) that turn local +y onto direction d (yaw * pitch order)."""
    n = length(d)
    dx, dy, dz = (c / n for c in d)
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, dy))))
    yaw = math.degrees(math.atan2(dx, dz)) if abs(dx) + abs(dz) > 1e-9 else 0.0
    return [pitch, yaw, 0.0]


# ---- JSON layouts -------------------------------------------------------------------------------------

def _is_flat(v):
    return isinstance(v, list) and all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in v)


def dump_nested(v, indent=0):
    """Indented by two spaces per level; lists of numbers (and lists of those) stay on one line."""
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [pad + "  " + json.dumps(k, ensure_ascii=False) + ": " + dump_nested(x, indent + 1)
                 for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if _is_flat(v):
            return "[" + ", ".join(json.dumps(x) for x in v) + "]"
        if all(_is_flat(x) for x in v):
            return "[" + ", ".join(dump_nested(x, indent + 1) for x in v) + "]"
        items = [pad + "  " + dump_nested(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


def dump_object_lines(value, indent=0):
    """One scene object per line; only "children" and "objects" lists open onto lines of their own."""
    pad = "  " * indent
    if isinstance(value, dict):
        if "children" not in value and "objects" not in value:
            return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
        items = []
        for k, v in value.items():
            if k in ("children", "objects"):
                inner = ",\n".join(pad + "    " + dump_object_lines(c, indent + 2) for c in v)
                items.append(f'"{k}": [\n{inner}\n{pad}  ]')
            else:
                items.append(f'"{k}": ' + json.dumps(v, ensure_ascii=False, separators=(", ", ": ")))
        return "{" + (",\n" + pad + "  ").join(items) + "}"
    return json.dumps(value, ensure_ascii=False)


# ---- Files --------------------------------------------------------------------------------------------

def write_bytes(path, data):
    """Writes a sibling temp file and renames it over path, so a reader (or a crash) never sees half a file."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".", suffix=".tmp")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(tmp, 0o666 & ~mask)  # as open() would have made it
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise


def write_json(path, data, dump=dump_nested):
    """Writes data in the given layout, newline-terminated; never a file the loader cannot parse."""
    text = dump(data) + "\n"
    json.loads(text)
    write_bytes(path, text.encode("utf-8"))
