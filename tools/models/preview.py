#!/usr/bin/env python3
"""Renders the models side by side to a PNG for a look (developer tool).

    python3 tools/models/preview.py BUILD_DIR OUT.png [group]

group: humans (default), sleep, creatures, small, levels, foods, goods. Writes a throwaway scene next to OUT
and runs BUILD_DIR/pesthouse --screenshot on it.
"""

import json
import os
import subprocess
import sys

GROUPS = {
    # (templates with positions, camera position, camera rotation, field of view)
    "humans": ([("Humans/Man", (-1.2, 0, 0), (0, 180, 0)), ("Humans/Woman", (-0.4, 0, 0), (0, 180, 0)),
                ("Humans/Girl", (0.4, 0, 0), (0, 180, 0)), ("Humans/Expert", (1.2, 0, 0), (0, 150, 0))],
               (0, 1.0, -4.2), (5, 0, 0), 40),
    "sleep": ([("Humans/Man", (-0.8, 0.5, 0), (0, 90, 0)), ("Humans/Woman", (0.8, 0.5, 0), (0, -90, 0))],
              (0, 2.8, -2.4), (45, 0, 0), 45),
    "creatures": ([("Creatures/Mouse", (-0.08, 0, 0), (0, 210, 0)), ("Creatures/Spider", (0.1, 0, 0), (0, 200, 0)),
                   ("Creatures/Cockroach", (0.0, 0, -0.12), (0, 150, 0))],
                  (0, 0.16, -0.45), (18, 0, 0), 40),
    "small": ([("Creatures/Cockroach", (-0.035, 0, 0), (0, 140, 0)), ("Creatures/Mosquito", (0.03, 0, 0), (0, 220, 0))],
              (0, 0.05, -0.14), (18, 0, 0), 40),
    "levels": ([("Creatures/Mosquito", (-0.08 + 0.04 * i, 0, 0), (0, 200, 0), None, i) for i in range(5)],
               (0, 0.05, -0.16), (15, 0, 0), 40),
    "foods": ([("Foods/Apple", (-0.3, 0, 0), None), ("Foods/AppleHalf", (-0.3, 0, 0.15), None),
               ("Foods/AppleCore", (-0.3, 0, 0.3), None), ("Foods/Banana", (0, 0, 0), None),
               ("Foods/BananaHalf", (0, 0, 0.15), None), ("Foods/BananaPeel", (0, 0, 0.3), None),
               ("Foods/Bread", (0.3, 0, 0), None), ("Foods/BreadHalf", (0.3, 0, 0.2), None),
               ("Foods/BreadCrumbs", (0.3, 0, 0.35), None), ("Foods/Pack", (0.6, 0.055, 0.1), None)],
              (0.15, 0.6, -0.7), (35, 0, 0), 45),
    "goods": ([("Goods/Vase", (-0.3, 0, 0), None), ("Goods/VaseDamaged", (-0.3, 0, 0.3), None),
               ("Goods/Cup", (0, 0, 0), None), ("Goods/CupDamaged", (0, 0, 0.3), None),
               ("Weapons/Newspaper", (0.25, 0.05, -0.1), (0, -60, 0)), ("Weapons/Slipper", (0.4, 0.02, 0.1), None),
               ("Weapons/Insecticide", (0.6, 0.1, 0), (0, -90, 0)), ("Effects/Spray", (0.6, 0.25, 0.1), None),
               ("Effects/Bump", (-0.05, 0.02, -0.2), None, 0.05)],
              (0.15, 0.55, -0.75), (30, 0, 0), 45),
}


def main():
    build, out = sys.argv[1], sys.argv[2]
    group = sys.argv[3] if len(sys.argv) > 3 else "humans"
    items, cam_pos, cam_rot, fov = GROUPS[group]
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "lightType": 0, "intensity": 1.1}]},
        {"name": "Environment", "components": [{"type": "RenderEnvironment", "ambientColor": [0.45, 0.45, 0.5, 1]}]},
        {"name": "Floor", "position": [0, -0.005, 0], "scale": [0.3, 1, 0.3],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.55, 0.5, 0.45, 1]},
                        {"type": "BoxCollider", "size": [10, 0.01, 10]}]},
        {"name": "Camera", "tag": "MainCamera", "position": list(cam_pos), "rotation": list(cam_rot),
         "components": [{"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.005, "farClipPlane": 50,
                         "backgroundColor": [0.75, 0.82, 0.9, 1]}]},
    ]
    for i, item in enumerate(items):
        name, pos, rot = item[:3]
        o = {"template": name, "name": "Item%d" % i, "position": list(pos)}
        if rot:
            o["rotation"] = list(rot)
        if len(item) > 3 and item[3]:
            o["scale"] = item[3]
        if len(item) > 4:
            o["overrides"] = [{"path": "Level0", "active": False}, {"path": "Level%d" % item[4], "active": True}]
        if group == "sleep" and name.startswith("Humans/"):
            o["overrides"] = [{"path": "Awake", "active": False}, {"path": "Sleep", "active": True}]
        objects.append(o)
    scene = os.path.splitext(out)[0] + "_scene.json"
    with open(scene, "w") as f:
        json.dump({"name": "ModelPreview", "objects": objects}, f)
    subprocess.run([os.path.join(build, "pesthouse"), "--scene", scene, "--screenshot", out, "--frames", "20"],
                   check=True)


if __name__ == "__main__":
    main()
