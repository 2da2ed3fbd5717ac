"""Animator controllers of the humans: the awake model (shared and the woman's) and the sleeping model."""

import math

from common import clip, cyc, keys, wave, write_json
from humans import CHEST, HEAD, HIPS, NECK, ROOT, SPINE, arm, leg

UAL, FAL, HAL = arm("L")
UAR, FAR, HAR = arm("R")
THL, SHL, FTL = leg("L")
THR, SHR, FTR = leg("R")


def rot(k):
    return {"rotation": k}


def merge(*dicts):
    out = {}
    for d in dicts:
        for bone, chans in d.items():
            out.setdefault(bone, {}).update(chans)
    return out


def mirror(bones):
    """Left-right mirror of a clip's bones: swaps L/R paths and negates yaw and roll."""
    def swap(path):
        parts = []
        for p in path.split("/"):
            if p.endswith("L"):
                p = p[:-1] + "R"
            elif p.endswith("R") and p not in ("Root",):
                p = p[:-1] + "L"
            parts.append(p)
        return "/".join(parts)

    out = {}
    for bone, chans in bones.items():
        m = {}
        if "rotation" in chans:
            m["rotation"] = [[k[0], k[1], -k[2], -k[3]] for k in chans["rotation"]]
        if "position" in chans:
            m["position"] = [[k[0], -k[1], k[2], k[3]] for k in chans["position"]]
        out[swap(bone)] = m
    return out


def prefixed(bones, prefix):
    return {prefix + b: c for b, c in bones.items()}


# ---- Locomotion -----------------------------------------------------------------------------------

def idle():
    L = 3.0
    return clip(L, True, {
        CHEST: rot(cyc(L, 8, lambda p: [wave(p, 1.5), 0, 0])),
        HEAD: rot(cyc(L, 8, lambda p: [wave(p, 1.0, 0.25), wave(p, 3.0), 0])),
        UAL: rot(cyc(L, 8, lambda p: [0, 0, -3 - wave(p, 1.0)])),
        UAR: rot(cyc(L, 8, lambda p: [0, 0, 3 + wave(p, 1.0)])),
        FAL: rot(keys((0, -6, 0, 0))), FAR: rot(keys((0, -6, 0, 0))),
    })


def gait(L, thigh, knee, arms, elbow, lean, bob, twist):
    c = lambda p: math.cos(2 * math.pi * p)
    swing = lambda p: max(0.0, math.sin(2 * math.pi * p))
    stance = knee * 0.15
    return clip(L, True, {
        THL: rot(cyc(L, 16, lambda p: [-thigh * c(p), 0, 0])),
        THR: rot(cyc(L, 16, lambda p: [thigh * c(p), 0, 0])),
        SHL: rot(cyc(L, 16, lambda p: [stance + knee * swing(p - 0.5), 0, 0])),
        SHR: rot(cyc(L, 16, lambda p: [stance + knee * swing(p), 0, 0])),
        FTL: rot(cyc(L, 16, lambda p: [-0.4 * knee * swing(p - 0.5) + 8 * c(p), 0, 0])),
        FTR: rot(cyc(L, 16, lambda p: [-0.4 * knee * swing(p) - 8 * c(p), 0, 0])),
        UAL: rot(cyc(L, 16, lambda p: [arms * c(p), 0, -4])),
        UAR: rot(cyc(L, 16, lambda p: [-arms * c(p), 0, 4])),
        FAL: rot(keys((0, -elbow, 0, 0))), FAR: rot(keys((0, -elbow, 0, 0))),
        HIPS: rot(cyc(L, 16, lambda p: [0, twist * c(p), 0])),
        SPINE: rot(keys((0, lean, 0, 0))),
        CHEST: rot(cyc(L, 16, lambda p: [0, -1.2 * twist * c(p), 0])),
        HEAD: rot(keys((0, -lean * 0.6, 0, 0))),
        ROOT: {"position": cyc(L, 16, lambda p: [0, bob * (0.5 - 0.5 * math.cos(4 * math.pi * p)), 0])},
    })


def walk():
    return gait(1.0, 22, 38, 18, 12, 2, 0.015, 5)


def run():
    return gait(0.7, 40, 85, 42, 85, 10, 0.035, 8)


def look_around():
    L = 4.0
    return clip(L, True, {
        HEAD: rot(keys((0, 0, 0, 0), (0.8, 5, 45, 0), (1.6, 5, 45, 0), (2.5, 0, -45, 0), (3.3, 0, -45, 0), (4.0, 0, 0, 0))),
        HIPS: rot(cyc(L, 8, lambda p: [0, 0, wave(p, 3.0)])),
        UAL: rot(keys((0, 10, 0, -40))), FAL: rot(keys((0, 0, 0, 100))),
        UAR: rot(keys((0, 10, 0, 40))), FAR: rot(keys((0, 0, 0, -100))),
        CHEST: rot(cyc(L, 8, lambda p: [wave(p, 1.5), 0, 0])),
    })


# ---- Reactions --------------------------------------------------------------------------------------

def flinch_left():
    """Bitten on the left: looks down at the bite, lifts the leg and swipes at it with the right hand."""
    rest = (0, 0, 0)
    return clip(0.8, False, {
        SPINE: rot(keys((0, *rest), (0.12, 8, -20, -8), (0.4, 10, -22, -8), (0.8, *rest))),
        HEAD: rot(keys((0, *rest), (0.12, 30, -40, 0), (0.4, 30, -35, 0), (0.8, *rest))),
        THL: rot(keys((0, *rest), (0.12, -35, 0, 0), (0.45, -30, 0, 0), (0.8, *rest))),
        SHL: rot(keys((0, *rest), (0.12, 70, 0, 0), (0.45, 60, 0, 0), (0.8, *rest))),
        UAR: rot(keys((0, *rest), (0.12, -40, 0, -30), (0.3, -20, 0, -45), (0.5, -35, 0, -35), (0.8, *rest))),
        FAR: rot(keys((0, *rest), (0.12, -30, 0, 0), (0.3, -10, 0, 0), (0.8, *rest))),
        UAL: rot(keys((0, *rest), (0.12, 0, 0, -35), (0.5, 0, 0, -30), (0.8, *rest))),
    })


def crouch_keys(drop, back):
    """The cowering pose (shielding the head) as one key set at time t."""
    return {
        ROOT: (0, (0, -drop, -back)),
        THL: (-75, 0, 0), THR: (-75, 0, 0), SHL: (115, 0, 0), SHR: (115, 0, 0), FTL: (-40, 0, 0), FTR: (-40, 0, 0),
        SPINE: (25, 0, 0), CHEST: (10, 0, 0), HEAD: (20, 0, 0),
        UAL: (-150, 0, -15), UAR: (-150, 0, 15), FAL: (-70, 0, 0), FAR: (-70, 0, 0),
    }


def pose_clip(length, loop, frames):
    """frames: list of (time, {bone: (pitch, yaw, roll) | (0, (x, y, z)) for Root position | both})."""
    bones = {}
    for t, pose in frames:
        for bone, v in pose.items():
            chans = bones.setdefault(bone, {})
            if bone == ROOT:
                rotv, posv = (v[0], v[1]) if isinstance(v[0], tuple) else ((0, 0, 0), v[1])
                chans.setdefault("rotation", []).append([t, *rotv])
                chans.setdefault("position", []).append([t, *posv])
            else:
                chans.setdefault("rotation", []).append([t, *v])
    for chans in bones.values():
        for k in chans.values():
            for key in k:
                key[:] = [round(x, 4) for x in key]
    return clip(length, loop, bones)


REST_BONES = (ROOT, THL, THR, SHL, SHR, FTL, FTR, SPINE, CHEST, HEAD, UAL, UAR, FAL, FAR)


def rest_pose():
    p = {b: (0, 0, 0) for b in REST_BONES}
    p[ROOT] = ((0, 0, 0), (0, 0, 0))
    return p


def with_root(pose):
    p = rest_pose()
    p.update(pose)
    r = p[ROOT]
    if not isinstance(r[0], tuple):
        p[ROOT] = ((0, 0, 0), r[1])
    return p


def fear(build, offset=0.0):
    drop = 0.741 * build.thigh + 0.234 * build.shin - offset
    back = 0.966 * build.thigh - 0.643 * build.shin + 0.05 * build.H
    crouch = with_root(crouch_keys(drop, back))
    shiver = dict(crouch)
    shiver[CHEST] = (12, 3, 2)
    return pose_clip(1.0, False, [(0, rest_pose()), (0.6, crouch), (0.8, shiver), (1.0, crouch)])


def fear_out(build, offset):
    drop = 0.741 * build.thigh + 0.234 * build.shin - offset
    back = 0.966 * build.thigh - 0.643 * build.shin + 0.05 * build.H
    return pose_clip(1.0, False, [(0, with_root(crouch_keys(drop, back))), (1.0, rest_pose())])


def dead():
    buckle = with_root({ROOT: (0, (0, -0.08, 0)), THL: (-25, 0, 0), THR: (-25, 0, 0), SHL: (45, 0, 0),
                        SHR: (45, 0, 0), SPINE: (15, 0, 0), UAL: (0, 0, -20), UAR: (0, 0, 20)})
    down = with_root({ROOT: ((-88, 0, 0), (0, 0.09, 0)), THL: (-10, 0, -4), THR: (-10, 0, 4), SHL: (12, 0, 0),
                      SHR: (8, 0, 0), HEAD: (-10, 0, 15), UAL: (-10, 0, -70), UAR: (-20, 0, 70),
                      FAL: (-20, 0, 0), FAR: (-10, 0, 0)})
    settle = dict(down)
    settle.update({HEAD: (-8, 0, 22), UAL: (-10, 0, -78), UAR: (-20, 0, 76)})
    return pose_clip(1.4, False, [(0, rest_pose()), (0.3, buckle), (1.1, down), (1.4, settle)])


def strike_keys(build, thigh, knee, lean, arm, elbow):
    """A crouched swat: thighs forward by `thigh` degrees and knees bent by `knee`, with the root moved
    down and back so the feet stay where they stand; the torso leans in and the right arm swings."""
    a, ab = math.radians(-thigh), math.radians(knee - thigh)
    drop = build.thigh * (1 - math.cos(a)) + build.shin * (1 - math.cos(ab))
    back = -math.sin(a) * build.thigh - math.sin(ab) * build.shin
    return with_root({
        ROOT: (0, (0, -drop, -back)),
        THL: (-thigh, 0, 0), THR: (-thigh, 0, 0), SHL: (knee, 0, 0), SHR: (knee, 0, 0),
        FTL: (thigh - knee, 0, 0), FTR: (thigh - knee, 0, 0),
        SPINE: (lean * 0.7, 0, 0), CHEST: (lean * 0.3, -8, 0), HEAD: (-lean * 0.5, 0, 0),
        UAR: (arm, 0, 6), FAR: (elbow, 0, 0), UAL: (-35, 0, -12), FAL: (-25, 0, 0),
    })


def strike(build):
    """Layer 1 while striking at a creature on the floor: wind up overhead, then drop and slam the right
    hand down in front of the knees, where the strike solver finishes the reach."""
    windup = strike_keys(build, 25, 40, 10, -165, -55)
    # Down on both knees, shins on the floor, bowed over: the shoulder comes within an arm's length of
    # the floor half a metre ahead.
    slam = strike_keys(build, 65, 155, 75, -42, -5)
    return pose_clip(0.8, True, [(0, windup), (0.3, windup), (0.5, slam), (0.65, slam), (0.8, windup)])


# ---- The woman's bed poses --------------------------------------------------------------------------

# Where her hips lie when she hides in the bed, from the waypoint beside it (she faces +z there):
# her own side of the parents' bed, where she also sleeps.
IN_BED = (-0.9, 0.6, 0.45)


def lying(build):
    return with_root({ROOT: ((-90, 180, 0), (IN_BED[0], IN_BED[1], IN_BED[2] - build.hipY)),
                      UAL: (-15, 0, -5), UAR: (-15, 0, 5), FAL: (-25, 0, 70), FAR: (-25, 0, -70),
                      HEAD: (-10, 0, 0), THL: (-5, 0, 0), THR: (-5, 0, 0)})


def in_bed(build):
    a = lying(build)
    b = dict(a)
    b[CHEST] = (2, 2, 2)
    b[HEAD] = (-12, 6, 0)
    c = dict(a)
    c[CHEST] = (-1, -2, -2)
    return pose_clip(1.2, True, [(0, a), (0.3, b), (0.6, a), (0.9, c), (1.2, a)])


def out_bed(build, length, lift):
    sit = with_root({ROOT: ((-45, -90, 0), (IN_BED[0] * 0.55, IN_BED[1] * 0.8 + lift, -0.3)),
                     THL: (-60, 0, 0), THR: (-60, 0, 0), SHL: (60, 0, 0), SHR: (60, 0, 0),
                     UAL: (-140 if lift else -30, 0, -10), UAR: (-140 if lift else -30, 0, 10)})
    step = with_root({ROOT: ((0, 0, 0), (IN_BED[0] * 0.1, 0.05 + lift * 0.3, 0)), THL: (-20, 0, 0), SHL: (30, 0, 0),
                      UAL: (-20, 0, -15), UAR: (-20, 0, 15)})
    return pose_clip(length, False, [(0, lying(build)), (length * 0.4, sit), (length * 0.75, step),
                                     (length, rest_pose())])


# ---- Controllers ------------------------------------------------------------------------------------

def base_layer(build, extra_states=None, extra_transitions=None, fear_offset=0.0):
    states = {
        "Move": {"blend": {"parameter": "Forward", "motions": [
            {"threshold": 0, "clip": "Idle"}, {"threshold": 0.4, "clip": "Walk"}, {"threshold": 1, "clip": "Run"}]}},
        "Idel2": {"clip": "LookAround"},
        "BeAttackLeft": {"clip": "FlinchLeft"},
        "BeAttackRight": {"clip": "FlinchRight"},
        "Fear": {"clip": "Cower"},
        "Dead": {"clip": "Fall"},
    }
    states.update(extra_states or {})
    transitions = [
        {"from": "BeAttackLeft", "to": "Move", "exitTime": 0.95, "duration": 0.15},
        {"from": "BeAttackRight", "to": "Move", "exitTime": 0.95, "duration": 0.15},
    ] + (extra_transitions or [])
    return {"name": "Base", "defaultState": "Move", "states": states, "transitions": transitions}


def strike_layer():
    return {"name": "Strike", "weight": 0, "states": {"Strike": {"clip": "Strike"}}}


def human_clips(build, fear_offset=0.0):
    return {
        "Idle": idle(), "Walk": walk(), "Run": run(), "LookAround": look_around(),
        "FlinchLeft": flinch_left(), "FlinchRight": clip(0.8, False, mirror(flinch_left()["bones"])),
        "Cower": fear(build, fear_offset), "Fall": dead(), "Strike": strike(build),
    }


def write_human(build):
    write_json("animators/Human.json", {
        "_comment": "Awake humans (man, expert). Layer 1 is the upper-body strike; the game sets its weight.",
        "parameters": [{"name": "Forward", "type": "float", "default": 0}],
        "clips": human_clips(build),
        "layers": [base_layer(build), strike_layer()],
    })


def write_girl(build):
    write_json("animators/Girl.json", {
        "_comment": "The girl's awake model: the shared human states, posed for her build. Layer 1 is the strike.",
        "parameters": [{"name": "Forward", "type": "float", "default": 0}],
        "clips": human_clips(build),
        "layers": [base_layer(build), strike_layer()],
    })


def write_woman(build):
    offset = 0.05  # she crouches with her agent's base offset lowered by this much
    clips = human_clips(build, offset)
    clips.update({"Uncower": fear_out(build, offset), "HideInBed": in_bed(build),
                  "GetOutOfBed": out_bed(build, 1.6, 0.0), "JumpOutOfBed": out_bed(build, 0.7, 0.25)})
    extra_states = {"FearOut": {"clip": "Uncower"}, "InBed": {"clip": "HideInBed"},
                    "OutBed": {"clip": "GetOutOfBed"}, "BeAttackBed": {"clip": "JumpOutOfBed"}}
    when = lambda p, v: [{"parameter": p, "is": v}]
    extra_transitions = [
        {"from": "Move", "to": "InBed", "when": when("InBed", True), "duration": 0.6},
        {"from": "Idel2", "to": "InBed", "when": when("InBed", True), "duration": 0.6},
        {"from": "InBed", "to": "OutBed", "when": when("InBed", False), "duration": 0.1},
        {"from": "OutBed", "to": "Move", "exitTime": 1, "duration": 0.2},
        {"from": "BeAttackBed", "to": "Move", "exitTime": 1, "duration": 0.2},
        {"from": "Move", "to": "Fear", "when": when("InFear", True), "duration": 0.3},
        {"from": "Idel2", "to": "Fear", "when": when("InFear", True), "duration": 0.3},
        {"from": "Fear", "to": "FearOut", "when": when("InFear", False), "duration": 0.2},
    ]
    write_json("animators/Woman.json", {
        "_comment": ("The woman's awake model: the shared human states plus cowering (InFear) and hiding in "
                     "the bed (InBed). In bed she lies on her back with her hips at (%.2f, %.2f, %.2f) from where she "
                     "stood facing +z, head towards +z." % IN_BED),
        "parameters": [{"name": "Forward", "type": "float", "default": 0},
                       {"name": "InFear", "type": "bool", "default": False},
                       {"name": "InBed", "type": "bool", "default": False}],
        "clips": clips,
        "layers": [base_layer(build, extra_states, extra_transitions), strike_layer()],
    })


def write_sleep():
    P = "Pose/"
    breathe = lambda p: [wave(p, 2.0), 0, 0]
    L = 4.0
    back = {
        CHEST: rot(cyc(L, 8, breathe)), HEAD: rot(keys((0, 0, 12, 0))),
        UAL: rot(keys((0, -15, 0, -5))), UAR: rot(keys((0, -15, 0, 5))),
        FAL: rot(keys((0, -25, 0, 70))), FAR: rot(keys((0, -25, 0, -70))),  # hands folded on the belly
        ROOT: {"rotation": keys((0, 0, 0, 0)), "position": keys((0, 0, 0, 0))},
        THL: rot(keys((0, 0, 0, 0))), THR: rot(keys((0, 0, 0, 0))),
        SHL: rot(keys((0, 0, 0, 0))), SHR: rot(keys((0, 0, 0, 0))),
    }
    side = {
        # Turned on the side the shoulder lifts the body; the neck bends down to keep the head on the pillow.
        CHEST: rot(cyc(L, 8, breathe)), NECK: rot(keys((0, 0, 0, 25))), HEAD: rot(keys((0, 10, 0, 0))),
        ROOT: {"rotation": keys((0, 0, -90, 0)), "position": keys((0, 0, 0, 0.075))},
        THL: rot(keys((0, -45, 0, 0))), THR: rot(keys((0, -55, 0, 0))),
        SHL: rot(keys((0, 70, 0, 0))), SHR: rot(keys((0, 80, 0, 0))),
        UAL: rot(keys((0, -60, 0, 0))), FAL: rot(keys((0, -60, 0, 0))),
        UAR: rot(keys((0, -30, 0, 0))), FAR: rot(keys((0, -40, 0, 0))),
    }
    limp = dict(back)
    limp.update({CHEST: rot(keys((0, 0, 0, 0))), HEAD: rot(keys((0, 0, 30, 0))),
                 UAL: rot(keys((0, 0, 0, -20))), UAR: rot(keys((0, 0, 0, 20))),
                 FAL: rot(keys((0, -5, 0, 0))), FAR: rot(keys((0, -5, 0, 0)))})
    S = 0.5
    swat = {
        UAR: rot(cyc(S, 8, lambda p: [-90 + wave(p, 50), 0, 20 + wave(p, 30, 0.25)])),
        FAR: rot(cyc(S, 8, lambda p: [-30 + wave(p, 25, 0.1), 0, 0])),
    }
    when = lambda v: [{"parameter": "ToLeftSleep", "is": v}]
    write_json("animators/HumanSleep.json", {
        "_comment": "The sleeping model: on its back or turned on its left side; layer 1 swats with the right hand.",
        "parameters": [{"name": "ToLeftSleep", "type": "bool", "default": False}],
        "clips": {"OnBack": clip(L, True, prefixed(back, P)), "OnLeftSide": clip(L, True, prefixed(side, P)),
                  "Limp": clip(1.0, False, prefixed(limp, P)), "Swat": clip(S, True, prefixed(swat, P))},
        "layers": [
            {"name": "Base", "defaultState": "Sleep", "states": {
                "Sleep": {"clip": "OnBack"}, "LeftSleep": {"clip": "OnLeftSide"}, "Dead": {"clip": "Limp"}},
             "transitions": [
                 {"from": "Sleep", "to": "LeftSleep", "when": when(True), "duration": 1.5},
                 {"from": "LeftSleep", "to": "Sleep", "when": when(False), "duration": 1.5}]},
            {"name": "Swat", "weight": 0, "states": {"Swat": {"clip": "Swat"}}},
        ],
    })


def write_all(builds):
    write_human(builds["Man"])
    write_girl(builds["Girl"])
    write_woman(builds["Woman"])
    write_sleep()
