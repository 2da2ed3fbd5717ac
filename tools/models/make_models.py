#!/usr/bin/env python3
"""Writes the models of everything that lives or lies in the house, and their animator controllers.

    python3 tools/models/make_models.py [--content DIR]

Outputs (committed): content/templates/{Humans,Creatures,Foods,Goods,Weapons,Effects}/*.json,
content/animators/*.json (all but Door.json) and content/textures/marks/*.png. Every model is built
from primitive meshes; bones are plain transforms.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import anim_humans  # noqa: E402
import common  # noqa: E402
import creatures  # noqa: E402
import humans  # noqa: E402
import marks  # noqa: E402
import world  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--content", default=common.CONTENT)
    common.CONTENT = os.path.abspath(ap.parse_args().content)
    world.build_all()  # first: humans and the pack instance these
    builds = humans.build_all()
    anim_humans.write_all(builds)
    creatures.build_all()
    marks.build_all()
    for path in common.written:
        print("wrote content/" + path)


if __name__ == "__main__":
    main()
