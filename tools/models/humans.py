"""The four humans: an awake model (child 0) and a sleeping model (child 1) on one rig layout.

Rig (both models): Root (at the feet) / Hips / Spine / Chest / Neck / Head, arms under Chest
(UpperArmL / ForearmL / HandL), legs under Hips (UpperLegL / LowerLegL / FootL). Limbs hang along
-y from their joint; forward is +z. Every collider sits on its own unscaled object tagged "Human"
on the humans' layer; bare skin is named "Skin<Part>", clothing "Cloth<Part>".
"""

import math

from common import (LAYER_HUMANS, add, box_collider, capsule_collider, obj, part, rgb, segment, vec,
                    sphere_collider, template, instance)
from world import weapon_bag

ROOT = "Root"
HIPS = ROOT + "/Hips"
SPINE = HIPS + "/Spine"
CHEST = SPINE + "/Chest"
NECK = CHEST + "/Neck"
HEAD = NECK + "/Head"


def arm(side):
    ua = CHEST + "/UpperArm" + side
    fa = ua + "/Forearm" + side
    return ua, fa, fa + "/Hand" + side


def leg(side):
    th = HIPS + "/UpperLeg" + side
    sh = th + "/LowerLeg" + side
    return th, sh, sh + "/Foot" + side


class Build:
    """Proportions of one human, in metres."""

    def __init__(self, height, child=False, shoulders=0.23, hips=0.19, girth=1.0):
        H = height
        self.H = H
        f = (0.04, 0.22, 0.21) if child else (0.04, 0.245, 0.245)
        self.foot, self.shin, self.thigh = (x * H for x in f)
        self.hipY = self.foot + self.shin + self.thigh
        self.spine, self.chest, self.neckBase = 0.10 * H, 0.10 * H, 0.09 * H
        self.neck = 0.04 * H
        self.headH = (0.19 if child else 0.13) * H
        self.headW = (0.13 if child else 0.085) * H
        self.headD = (0.14 if child else 0.10) * H
        self.shoulderW = shoulders * H
        self.pelvisW = hips * H
        self.legGap = 0.05 * H
        self.ua, self.fa, self.hand = ((0.16, 0.14, 0.09) if child else (0.17, 0.15, 0.10))
        self.ua, self.fa, self.hand = self.ua * H, self.fa * H, self.hand * H
        k = 1.15 if child else 1.0
        self.rUa, self.rFa = 0.028 * H * k * girth, 0.023 * H * k * girth
        self.rTh, self.rSh = 0.042 * H * k * girth, 0.031 * H * k * girth
        self.chestW, self.chestD = 0.2 * H * girth, 0.11 * H * girth
        self.bellyW, self.bellyD = 0.18 * H * girth, 0.105 * H * girth

    # Bone positions, each relative to its parent.
    def joints(self):
        H = self.H
        return {
            "Hips": (0, self.hipY, 0), "Spine": (0, self.spine, 0), "Chest": (0, self.chest, 0),
            "Neck": (0, self.neckBase, 0), "Head": (0, self.neck, 0),
            "UpperArmL": (-self.shoulderW / 2, 0.075 * H, 0), "UpperArmR": (self.shoulderW / 2, 0.075 * H, 0),
            "ForearmL": (0, -self.ua, 0), "ForearmR": (0, -self.ua, 0),
            "HandL": (0, -self.fa, 0), "HandR": (0, -self.fa, 0),
            "UpperLegL": (-self.legGap, 0, 0), "UpperLegR": (self.legGap, 0, 0),
            "LowerLegL": (0, -self.thigh, 0), "LowerLegR": (0, -self.thigh, 0),
            "FootL": (0, -self.shin, 0), "FootR": (0, -self.shin, 0),
        }


def collider_obj(name, comp, pos=None):
    return obj(name, pos=pos, tag="Human", comps=[comp])


def rig(b, look, sleeping, hand_attack=None):
    """The bone tree with its visual parts and colliders. look: colours and clothing choices. hand_attack:
    the right hand is also a hit volume (a HumanWeapon) that deals this much, while the game arms it."""
    H, L = b.H, LAYER_HUMANS
    J = b.joints()
    skin, top, bottom, shoes = look["skin"], look["top"], look["bottom"], look["shoes"]
    cover = look["cover"]  # part -> True when clothed

    def tone(p):
        if p in look.get("colors", {}):
            return look["colors"][p]
        if not cover[p] or (p == "UpperArm" and look.get("sleeve")):
            return skin  # a short sleeve is drawn over a bare arm
        return top if p in ("UpperArm", "Forearm", "Hand") else bottom

    def cname(p, side=""):
        return ("Cloth" if cover[p] else "Skin") + p + side

    # Head with face and hair.
    hh, hw, hd = b.headH, b.headW, b.headD
    head_c = (0, hh * 0.5, 0.005 * H)
    face_z = head_c[2] + hd / 2
    head_parts = [
        part("Skull", "sphere", head_c, (hw, hh, hd), skin),
        part("EyeL", "sphere", (-0.22 * hw, hh * 0.56, face_z - 0.012 * H), (0.014 * H,) * 3, rgb("1c1c24")),
        part("EyeR", "sphere", (0.22 * hw, hh * 0.56, face_z - 0.012 * H), (0.014 * H,) * 3, rgb("1c1c24")),
        part("Nose", "sphere", (0, hh * 0.43, face_z - 0.004 * H), (0.016 * H, 0.022 * H, 0.016 * H),
             look.get("nose", skin)),
        part("Mouth", "box", (0, hh * 0.27, face_z - 0.012 * H), (0.035 * H, 0.006 * H, 0.01 * H), rgb("a0343a")),
        part("EarL", "sphere", (-hw / 2, hh * 0.5, 0), (0.012 * H, 0.035 * H, 0.025 * H), skin),
        part("EarR", "sphere", (hw / 2, hh * 0.5, 0), (0.012 * H, 0.035 * H, 0.025 * H), skin),
    ]
    head_parts += look["hair"](b, head_c)
    head_children = head_parts + [
        collider_obj("SkinHead", sphere_collider(max(hw, hd) * 0.52, head_c, L)),
    ]
    if not sleeping:
        head_children.append(obj("Eye", pos=(0, hh * 0.56, face_z + 0.03),
                                 comment="sight origin, just in front of the face"))

    neck_children = [
        part("NeckMesh", "cylinder", (0, b.neck * 0.5, 0), (0.05 * H, b.neck * 0.6, 0.05 * H), skin),
        collider_obj("SkinNeck", capsule_collider(0.026 * H, b.neck * 1.4, (0, b.neck * 0.5, 0), 1, L)),
        obj("Head", pos=J["Head"], children=head_children),
    ]

    def arm_tree(side):
        sx = -1 if side == "L" else 1
        hand_children = [
            part("HandMesh", "sphere", (0, -b.hand * 0.45, 0.004 * H), (0.05 * H, b.hand, 0.032 * H), tone("Hand")),
            obj(cname("Hand", side), tag="Human", comps=[sphere_collider(0.032 * H, (0, -b.hand * 0.45, 0), L)] + (
                [{"type": "HumanWeapon", "attack": hand_attack}] if side == "R" and hand_attack else [])),
        ]
        if side == "R":
            hand_children.append(obj("WeaponGrip", pos=(0, -b.hand * 0.55, 0.01 * H),
                                     comment="where a weapon from the bag is held"))
        forearm_children = [
            segment("ForearmMesh", (0, 0, 0), (0, -b.fa, 0), b.rFa, tone("Forearm")),
            collider_obj(cname("Forearm", side), capsule_collider(b.rFa, b.fa + b.rFa, (0, -b.fa / 2, 0), 1, L)),
            obj("Hand" + side, pos=J["Hand" + side], children=hand_children),
        ]
        upper_children = [
            part("Shoulder", "sphere", (0, -0.005 * H, 0), (b.rUa * 2.3,) * 3, top if cover["UpperArm"] else skin),
            segment("UpperArmMesh", (0, 0, 0), (0, -b.ua, 0), b.rUa, tone("UpperArm")),
            collider_obj(cname("UpperArm", side), capsule_collider(b.rUa, b.ua + b.rUa, (0, -b.ua / 2, 0), 1, L)),
            obj("Forearm" + side, pos=J["Forearm" + side], children=forearm_children),
        ]
        if look.get("sleeve"):
            upper_children.append(segment("Sleeve", (0, 0.01 * H, 0), (0, -b.ua * look["sleeve"], 0),
                                          b.rUa * 1.18, top))
        return obj("UpperArm" + side, pos=J["UpperArm" + side], children=upper_children)

    def leg_tree(side):
        foot_children = [
            part("Shoe", "box", (0, -b.foot + 0.0175 * H, 0.035 * H), (0.055 * H, 0.035 * H, 0.15 * H), shoes),
            collider_obj("ClothFoot" + side, box_collider((0.055 * H, 0.04 * H, 0.15 * H),
                                                          (0, -b.foot + 0.02 * H, 0.035 * H), L)),
        ]
        shin_children = [
            segment("ShinMesh", (0, 0, 0), (0, -b.shin, 0), b.rSh, tone("Shin")),
            collider_obj(cname("Shin", side), capsule_collider(b.rSh, b.shin + b.rSh, (0, -b.shin / 2, 0), 1, L)),
            obj("Foot" + side, pos=J["Foot" + side], children=foot_children),
        ]
        if look.get("socks"):
            shin_children.append(segment("Sock", (0, -b.shin * 0.7, 0), (0, -b.shin, 0), b.rSh * 1.08, look["socks"]))
        thigh_children = [
            segment("ThighMesh", (0, 0, 0), (0, -b.thigh, 0), b.rTh, tone("Thigh")),
            collider_obj(cname("Thigh", side), capsule_collider(b.rTh, b.thigh + b.rTh, (0, -b.thigh / 2, 0), 1, L)),
            obj("LowerLeg" + side, pos=J["LowerLeg" + side], children=shin_children),
        ]
        return obj("UpperLeg" + side, pos=J["UpperLeg" + side], children=thigh_children)

    chest_children = [
        part("ChestMesh", "cylinder", (0, b.neckBase * 0.5, 0), (b.chestW, b.neckBase * 0.55, b.chestD), top),
        part("ShoulderLine", "capsule", (0, 0.075 * H, 0), (0.06 * H, b.shoulderW * 0.5, b.chestD * 0.8), top,
             rot=(0, 0, 90)),
        collider_obj(cname("Chest"), box_collider((b.shoulderW, b.neckBase * 1.1, b.chestD),
                                                  (0, b.neckBase * 0.5, 0), L)),
        obj("Neck", pos=J["Neck"], children=neck_children),
        arm_tree("L"), arm_tree("R"),
    ] + look.get("chest_extra", lambda b: [])(b)
    spine_children = [
        part("BellyMesh", "cylinder", (0, b.spine * 0.5, 0), (b.bellyW, b.spine * 0.55, b.bellyD), look.get("belly", top)),
        collider_obj(cname("Belly"), box_collider((b.bellyW, b.spine, b.bellyD), (0, b.spine * 0.5, 0), L)),
        obj("Chest", pos=J["Chest"], children=chest_children),
    ]
    hips_children = [
        part("Pelvis", "cylinder", (0, 0.02 * H, 0), (b.pelvisW, 0.08 * H, b.bellyD * 1.02), look.get("pelvis", bottom)),
        collider_obj(cname("Pelvis"), box_collider((b.pelvisW, 0.14 * H, b.bellyD), (0, 0.025 * H, 0), L)),
        obj("Spine", pos=J["Spine"], children=spine_children),
        leg_tree("L"), leg_tree("R"),
    ] + look.get("hips_extra", lambda b: [])(b)
    return obj("Root", children=[obj("Hips", pos=J["Hips"], children=hips_children)])


# ---- Hair styles and clothing extras ------------------------------------------------------------

def hair_short(color):
    def make(b, c):
        hh, hw, hd = b.headH, b.headW, b.headD
        return [part("Hair", "sphere", (c[0], c[1] + hh * 0.1, c[2] - 0.004 * b.H), (hw * 1.06, hh * 0.9, hd * 1.06), color),
                part("Fringe", "box", (0, hh * 0.86, c[2] + hd * 0.36), (hw * 0.8, hh * 0.12, hd * 0.25), color),
                part("BrowL", "box", (-0.22 * hw, hh * 0.66, c[2] + hd / 2 - 0.008 * b.H), (0.03 * b.H, 0.005 * b.H, 0.006 * b.H), color),
                part("BrowR", "box", (0.22 * hw, hh * 0.66, c[2] + hd / 2 - 0.008 * b.H), (0.03 * b.H, 0.005 * b.H, 0.006 * b.H), color),
                part("Moustache", "box", (0, hh * 0.33, c[2] + hd / 2 - 0.006 * b.H), (0.045 * b.H, 0.008 * b.H, 0.01 * b.H), color)]
    return make


def hair_long(color):
    def make(b, c):
        hh, hw, hd = b.headH, b.headW, b.headD
        return [part("Hair", "sphere", (c[0], c[1] + hh * 0.1, c[2] - 0.01 * b.H), (hw * 1.1, hh * 0.92, hd * 1.08), color),
                part("HairBack", "capsule", (0, hh * 0.05, c[2] - hd * 0.42), (hw * 1.0, hh * 0.55, hd * 0.35), color),
                part("Fringe", "box", (0, hh * 0.84, c[2] + hd * 0.34), (hw * 0.9, hh * 0.15, hd * 0.28), color)]
    return make


def hair_pigtails(color):
    def make(b, c):
        hh, hw, hd = b.headH, b.headW, b.headD
        return [part("Hair", "sphere", (c[0], c[1] + hh * 0.08, c[2] - 0.006 * b.H), (hw * 1.06, hh * 0.9, hd * 1.06), color),
                part("Fringe", "box", (0, hh * 0.82, c[2] + hd * 0.36), (hw * 0.85, hh * 0.14, hd * 0.22), color),
                segment("PigtailL", (-hw * 0.5, hh * 0.7, -hd * 0.1), (-hw * 0.78, hh * 0.15, -hd * 0.2), 0.03 * b.H, color),
                segment("PigtailR", (hw * 0.5, hh * 0.7, -hd * 0.1), (hw * 0.78, hh * 0.15, -hd * 0.2), 0.03 * b.H, color),
                part("BowL", "sphere", (-hw * 0.52, hh * 0.72, -hd * 0.1), (0.05 * b.H,) * 3, rgb("ff5fa2")),
                part("BowR", "sphere", (hw * 0.52, hh * 0.72, -hd * 0.1), (0.05 * b.H,) * 3, rgb("ff5fa2"))]
    return make


def hair_cap(color, cap):
    def make(b, c):
        hh, hw, hd = b.headH, b.headW, b.headD
        return [part("Hair", "sphere", (c[0], c[1] + hh * 0.02, c[2] - 0.01 * b.H), (hw * 1.04, hh * 0.85, hd * 1.04), color),
                part("Cap", "sphere", (c[0], c[1] + hh * 0.2, c[2]), (hw * 1.1, hh * 0.7, hd * 1.1), cap),
                part("Visor", "box", (0, hh * 0.8, c[2] + hd * 0.6), (hw * 0.9, 0.008 * b.H, hd * 0.45), cap),
                part("Goggles", "box", (0, hh * 0.56, c[2] + hd * 0.48), (hw * 0.95, hh * 0.14, 0.02 * b.H), rgb("6fc3df", 0.8)),
                part("Mask", "sphere", (0, hh * 0.3, c[2] + hd * 0.44), (hw * 0.6, hh * 0.32, hd * 0.3), rgb("e8e8e8"))]
    return make


def skirt(color, length):
    def make(b):
        H = b.H
        top, bottom = 0.05 * H, -length * b.thigh
        return [part("Skirt", "cone", (0, (top + bottom) / 2, 0), (b.pelvisW * 1.9, top - bottom, b.bellyD * 2.1), color)]
    return make


def tank(color):
    def make(b):
        H = b.H
        return [part("Tank", "cylinder", (0, b.neckBase * 0.3, -b.chestD * 0.9), (0.09 * H, 0.1 * H, 0.09 * H), color),
                part("TankCap", "sphere", (0, b.neckBase * 0.3 + 0.1 * H, -b.chestD * 0.9), (0.09 * H,) * 3, color),
                part("Hose", "capsule", (b.shoulderW * 0.4, -0.02 * H, -b.chestD * 0.55), (0.012 * H, 0.09 * H, 0.012 * H), rgb("303030"))]
    return make


# ---- The humans -------------------------------------------------------------------------------------

def cover(**kw):
    c = dict(Chest=True, Belly=True, Pelvis=True, UpperArm=True, Forearm=False, Hand=False,
             Thigh=True, Shin=True)
    c.update(kw)
    return c


HUMANS = {
    "Man": dict(build=Build(1.78, shoulders=0.24, hips=0.18, girth=1.05), look=dict(
        skin=rgb("d9a47e"), top=rgb("2f5da8"), bottom=rgb("3b3f46"), shoes=rgb("1f1a17"),
        hair=hair_short(rgb("3a2618")), cover=cover(), sleeve=0.55, nose=rgb("cf9571"))),
    "Woman": dict(build=Build(1.65, shoulders=0.21, hips=0.2, girth=0.95), look=dict(
        skin=rgb("f0c8a8"), top=rgb("c8324a"), bottom=rgb("c8324a"), shoes=rgb("8c1d2c"),
        hair=hair_long(rgb("1b1512")), cover=cover(UpperArm=False, Shin=False),
        hips_extra=skirt(rgb("c8324a"), 0.85), nose=rgb("e6b898"))),
    "Girl": dict(build=Build(1.15, child=True, shoulders=0.22, hips=0.19), look=dict(
        skin=rgb("f5d2b5"), top=rgb("f2c230"), bottom=rgb("8e4fc9"), shoes=rgb("f06fa8"),
        hair=hair_pigtails(rgb("7a4a22")), cover=cover(Shin=False), sleeve=0.45, socks=rgb("ffffff"),
        hips_extra=skirt(rgb("8e4fc9"), 0.5), nose=rgb("eec2a2"))),
    "Expert": dict(build=Build(1.75, shoulders=0.235, hips=0.19, girth=1.1), look=dict(
        skin=rgb("c48e68"), top=rgb("eef0ea"), bottom=rgb("eef0ea"), shoes=rgb("e0b422"),
        hair=hair_cap(rgb("222222"), rgb("2d7d46")),
        cover=cover(Forearm=True, Hand=True), colors={"Hand": rgb("3267c8"), "Forearm": rgb("eef0ea")},
        chest_extra=tank(rgb("c23a2b")), nose=rgb("b8825e"))),
}


# Each human's own Human: hit points against a bite of 1 a second; speeds in m/s; sight in metres (in
# every direction, hidden only by what stands between); noticing per sighting step and the least
# seconds between steps; patrol pauses in seconds; engage and strike distances (horizontal) within the
# reach of the crouched swat and its strike solver.
TUNABLES = {
    "Man": dict(hp=40, walkSpeed=1.0, runSpeed=2.2, fixationRange=2.5, warningValue=0.1, warningDelay=0.5,
                minPathIntervalTime=3.0, maxPathIntervalTime=10.0, attackDis=0.7, targetDis=0.5),
    "Woman": dict(hp=30, walkSpeed=0.9, runSpeed=2.0, fixationRange=2.5, warningValue=0.08, warningDelay=0.5,
                  minPathIntervalTime=4.0, maxPathIntervalTime=9.0, attackDis=0.65, targetDis=0.45),
    "Girl": dict(hp=20, walkSpeed=0.8, runSpeed=1.8, fixationRange=2.0, warningValue=0.12, warningDelay=0.5,
                 minPathIntervalTime=2.0, maxPathIntervalTime=8.0, attackDis=0.55, targetDis=0.35),
    "Expert": dict(hp=50, walkSpeed=1.0, runSpeed=2.4, fixationRange=3.5, warningValue=0.2, warningDelay=0.4,
                   minPathIntervalTime=3.0, maxPathIntervalTime=8.0, attackDis=0.7, targetDis=0.5),
}
HEAD_PATH_AWAKE = "Awake/" + HEAD
# Right hands that hurt the player (against its 10 hp at first): the man's and the woman's striking
# hands, and the sleep swat of the three who sleep here. The girl's awake hand and the expert's
# gloved one never hurt: she strikes with her animation alone, he with what he carries.
HAND_ATTACK = {"Man": 2, "Woman": 1}
SLEEP_HAND_ATTACK = {"Man": 1, "Woman": 1, "Girl": 1}


def human_template(name, controller):
    spec = HUMANS[name]
    b, look = spec["build"], spec["look"]
    awake_comps = [
        {"type": "Animator", "controller": controller},
        {"type": "LookAtIK", "enabled": False, "headPath": HEAD, "maxAngle": 70},
        {"type": "AimIK"},
        # The wrist stops a palm's length above what it strikes, so the hand itself comes down on it.
        {"type": "StrikeIK", "handPath": arm("R")[2], "maxReach": 0.6, "weightLayer": 1, "bendArm": True,
         "targetOffset": vec((0, b.hand * 0.6, 0))},
    ]
    awake = obj("Awake", comps=awake_comps, children=[rig(b, look, False, HAND_ATTACK.get(name))],
                comment="awake model: feet at the origin, facing +z")
    sleep_rig = rig(b, look, True, SLEEP_HAND_ATTACK.get(name))
    pose = obj("Pose", pos=(0, 0, -b.hipY), rot=(-90, 180, 0), children=[sleep_rig])
    sleep = obj("Sleep", active=False, comps=[{"type": "Animator", "controller": "HumanSleep"}], children=[pose],
                comment="sleeping model: on its back, the middle of the hips at the origin, head towards +z")
    children = [awake, sleep]
    if name == "Expert":
        grip = awake["children"][0]
        hand = find(grip, "HandR")
        hand_grip = next(c for c in hand["children"] if c["name"] == "WeaponGrip")
        hand_grip["children"] = [instance("Weapons/Insecticide", name="Insecticide", rot=(0, 0, 0))]
    behaviour = {"type": name, "human": dict(TUNABLES[name]), "eye": HEAD_PATH_AWAKE + "/Eye"}
    # The hands the classes strike and swat with, and the grip for weapons from the bag.
    hand = arm("R")[2]
    if name in HAND_ATTACK:
        behaviour.update(handWeapon="Awake/%s/SkinHandR" % hand, weaponTransform="Awake/%s/WeaponGrip" % hand)
    if name in SLEEP_HAND_ATTACK:
        behaviour["sleepHandWeapon"] = "Sleep/Pose/%s/SkinHandR" % hand
    if name == "Expert":
        behaviour["weapon"] = "Awake/%s/WeaponGrip/Insecticide" % hand
    root = obj(name, comps=[
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "mass": 70},
        {"type": "NavMeshAgent", "speed": TUNABLES[name]["walkSpeed"], "angularSpeed": 360, "radius": 0.25,
         "height": round(b.H, 3)},
        {"type": "NavMeshAI"},
        {"type": "AudioSource"},
        behaviour,
        *([weapon_bag()] if name in ("Man", "Woman") else []),
        {"type": "BlobShadow", "radius": 0.26, "reach": 0.6, "opacity": 0.45, "offset": [0, 0.3, 0]},
    ], children=children, comment="%s, %.2f m; child 0 awake model, child 1 sleeping model" % (name.lower(), b.H))
    mark_skin(root, BLOOD_TYPES[name])
    template("Humans", name, root)
    return b


BLOOD_TYPES = {"Girl": 0, "Woman": 1, "Man": 2, "Expert": 3}


def mark_skin(o, blood_type):
    """The bare parts (head, neck, forearms, hands) can be sucked; they carry the owner's blood type."""
    if o.get("tag") == "Human" and o["name"].startswith("Skin"):
        o["components"].append({"type": "HumanSkin", "bloodType": blood_type})
    for c in o.get("children", []):
        mark_skin(c, blood_type)


def find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        f = find(c, name)
        if f:
            return f
    return None


def build_all():
    builds = {}
    for name, controller in (("Man", "Human"), ("Woman", "Woman"), ("Girl", "Girl"), ("Expert", "Human")):
        builds[name] = human_template(name, controller)
    return builds
