"""The player creatures (cockroach, mosquito) and the house's hunters (mouse, spider), with their controllers.

The player templates have their root scaled by PLAYER_SCALE (growth multiplies it; it stops once it
reaches 0.275), so their models are authored ten times their size in the world.
"""

import math

from common import (LAYER_CREATURES, LAYER_PLAYER, add, box_collider, capsule_collider, clip, cyc, instance,
                    keys, obj, part, rgb, segment, sphere_collider, template, wave, write_json)

PLAYER_SCALE = 0.1


def rot(k):
    return {"rotation": k}


def legs_tree(names_sides, hips, knees, feet, radius, color, prefix="Leg", extra=None):
    """Bones at the hips with a two-segment leg each (points relative to the body they hang from)."""
    out = []
    for name, h, k, f in zip(names_sides, hips, knees, feet):
        kk = [k[i] - h[i] for i in range(3)]
        ff = [f[i] - h[i] for i in range(3)]
        parts = [segment("Femur", (0, 0, 0), kk, radius, color), segment("Tibia", kk, ff, radius * 0.75, color)]
        if extra:
            parts += extra(name, kk, ff)
        out.append(obj(prefix + name, pos=h, children=parts))
    return out


# ---- Cockroach -------------------------------------------------------------------------------------------

ROACH = {"brown": rgb("6b3a1e"), "dark": rgb("3a1d0d"), "wing": rgb("8a4a22"), "leg": rgb("4a2612"),
         "shield": rgb("9c6a3c")}
ROACH_LEGS = ["FL", "ML", "BL", "FR", "MR", "BR"]


def cockroach():
    c = ROACH
    hips, knees, feet = [], [], []
    for n in ROACH_LEGS:
        s = -1 if n.endswith("L") else 1
        z = {"F": 0.045, "M": 0.0, "B": -0.045}[n[0]]
        dz = {"F": 0.05, "M": 0.0, "B": -0.07}[n[0]]
        hips.append((s * 0.045, -0.015, z))
        knees.append((s * 0.11, 0.005, z + dz * 0.6))
        feet.append((s * 0.16, -0.06, z + dz * 1.3))
    legs = legs_tree(ROACH_LEGS, hips, knees, feet, 0.009, c["leg"])

    def antenna(side):
        s = -1 if side == "L" else 1
        tip = (s * 0.09, 0.06, 0.3)
        return obj("Antenna" + side, pos=(s * 0.015, 0.012, 0.025), children=[
            segment("Stalk", (0, 0, 0), (tip[0] * 0.5, tip[1] * 0.6, tip[2] * 0.5), 0.004, c["dark"]),
            segment("Whip", (tip[0] * 0.5, tip[1] * 0.6, tip[2] * 0.5), tip, 0.003, c["dark"])])

    head = obj("Head", pos=(0, -0.008, 0.1), children=[
        part("Skull", "sphere", (0, 0, 0.015), (0.075, 0.055, 0.06), c["dark"]),
        part("EyeL", "sphere", (-0.03, 0.01, 0.02), (0.02, 0.03, 0.025), rgb("111111")),
        part("EyeR", "sphere", (0.03, 0.01, 0.02), (0.02, 0.03, 0.025), rgb("111111")),
        obj("MandibleL", pos=(-0.012, -0.02, 0.04), children=[
            part("Jaw", "cone", (0, 0, 0.01), (0.012, 0.025, 0.012), rgb("24120a"), rot=(90, 0, 0))]),
        obj("MandibleR", pos=(0.012, -0.02, 0.04), children=[
            part("Jaw", "cone", (0, 0, 0.01), (0.012, 0.025, 0.012), rgb("24120a"), rot=(90, 0, 0))]),
        antenna("L"), antenna("R"),
    ])
    abdomen = obj("Abdomen", pos=(0, 0, -0.04), children=[
        part("Belly", "sphere", (0, -0.005, -0.09), (0.15, 0.06, 0.22), c["brown"]),
        part("WingL", "sphere", (-0.032, 0.022, -0.08), (0.085, 0.016, 0.25), c["wing"], rot=(0, 6, 0)),
        part("WingR", "sphere", (0.032, 0.022, -0.08), (0.085, 0.016, 0.25), c["wing"], rot=(0, -6, 0)),
        part("CercusL", "cone", (-0.02, 0.0, -0.205), (0.01, 0.04, 0.01), c["dark"], rot=(-100, -15, 0)),
        part("CercusR", "cone", (0.02, 0.0, -0.205), (0.01, 0.04, 0.01), c["dark"], rot=(-100, 15, 0)),
    ])
    thorax = obj("Thorax", pos=(0, 0.06, 0), children=[
        part("Chest", "sphere", (0, 0, 0.02), (0.12, 0.055, 0.12), c["brown"]),
        part("Shield", "sphere", (0, 0.018, 0.055), (0.14, 0.03, 0.1), c["shield"]),
        part("ShieldMark", "sphere", (0, 0.027, 0.06), (0.06, 0.02, 0.05), c["dark"]),
        head, abdomen] + legs)
    model = obj("Model", comps=[{"type": "Animator", "controller": "Cockroach"}], children=[thorax],
                comment="visual model (child 0); bones Thorax, Head, Abdomen, Leg*, Antenna*, Mandible*")
    # The climbing rays start low at the tail, so the ray below keeps finding the floor until the
    # creature stands up against a wall; a rounded shape slides over the corner between the two.
    body = obj("Body", tag="Player", pos=(0, 0.02, -0.14),
               comps=[capsule_collider(0.05, 0.32, (0, 0.03, 0.12), 2, LAYER_PLAYER)],
               comment="solid collider; origin of the climbing rays (forward +z, up +y)")
    headObj = obj("Head", pos=(0, 0.05, 0.14), comps=[
        # A centimetre round at the grown-up size: from the jaws to a little past them and down to the
        # surface it walks on, so what the head visibly touches is what it eats.
        sphere_collider(0.1, (0, 0, 0.02), LAYER_PLAYER, trigger=True),
        {"type": "ContactTargetByTarget", "checkTime": 0.1,
         "checkTag": ["Human", "FoodsPack", "Biology", "Foods", "Untagged"]}],
                  comment="what the head touches: a trigger sphere just ahead of the mouth")
    bite = obj("AttackEffect", pos=(0, 0.045, 0.13), comps=[{"type": "Animator", "controller": "AttackEffect"}],
               children=[part("FangL", "cone", (-0.01, 0, -0.03), (0.016, 0.05, 0.016), rgb("fff4d6"), rot=(90, 0, 0)),
                         part("FangR", "cone", (0.01, 0, -0.03), (0.016, 0.05, 0.016), rgb("fff4d6"), rot=(90, 0, 0)),
                         part("Flash", "sphere", (0, 0, -0.04), (0.05, 0.05, 0.05), rgb("ffd84a", 0.7), unlit=True)],
               comment="bite effect: fangs hidden in the head snap out in state AttackEffect")
    toxic = instance("Effects/Toxic", name="ToxicEffect", pos=(0, 0.12, 0), active=False)
    root = obj("Cockroach", tag="Player", scale=PLAYER_SCALE, comps=[
        {"type": "RigidBody", "mass": 1, "freezeRotation": True, "continuousCollision": True},
        {"type": "AudioSource"},
        {"type": "PlayerManager", "body": "Body", "head": "Head", "attackEffectAnima": "AttackEffect",
         "toxicEffectPre": "ToxicEffect", "FBX": ["Model"]},
        # 0.35 m/s crosses the living room in about 15 s; turning at 0.8 settles onto a new joystick
        # direction within a fifth of a second at a walk, quick on a phone without spinning past it.
        {"type": "PlayerController", "playerRigidbody": "", "forwardSpeed": 0.35, "turnSpeed": 0.8, "grip": 4,
         "jumpForwardF": 2, "jumpUpF": 30, "checkDis": 0.05, "cameraRelative": True},
        {"type": "DesktopPlayerKeys"},
        # Cast from just above its feet along its own down, so it lies under it on a wall too.
        {"type": "BlobShadow", "radius": 0.26, "reach": 1.0, "opacity": 0.55, "alongBody": True,
         "offset": [0, 0.05, 0]},
    ], children=[model, body, headObj, bite, toxic],
        comment="the mode 1 player: about 3 cm long; root scale 0.1 grows as it eats")
    template("Creatures", "Cockroach", root)


def roach_walk(L, amp, lift, reverse=False):
    group_a = {"FL", "MR", "BL"}
    bones = {}
    for n in ROACH_LEGS:
        s = -1 if n.endswith("L") else 1
        shift = 0.0 if n in group_a else 0.5

        def f(p, s=s, shift=shift):
            q = (p + shift) % 1.0
            if reverse:
                q = (1.0 - q) % 1.0
            fwd = amp * math.cos(2 * math.pi * q)
            up = lift * max(0.0, -math.sin(2 * math.pi * q))  # lifted while swinging forward
            return [0, -s * fwd, s * up]
        bones["Thorax/Leg" + n] = rot(cyc(L, 8, f))
    bones["Thorax"] = {"position": cyc(L, 8, lambda p: [0, 0.06 + 0.003 * abs(math.sin(2 * math.pi * p)), 0]),
                       "rotation": cyc(L, 8, lambda p: [0, 0, wave(p, 2.5)])}
    return clip(L, True, bones)


def roach_rest_legs(L):
    bones = {"Thorax/Leg" + n: rot(keys((0, 0, 0, 0))) for n in ROACH_LEGS}
    bones["Thorax"] = {"position": cyc(L, 4, lambda p: [0, 0.06 + wave(p, 0.001), 0]), "rotation": keys((0, 0, 0, 0))}
    return clip(L, True, bones)


def write_cockroach_controller():
    H, A = "Thorax/Head", "Thorax/Abdomen"
    turn = lambda a: clip(1.0, True, {
        A: rot(keys((0, 0, -a * 0.9, 0))), H: rot(keys((0, 0, a * 0.7, 0))),
        H + "/AntennaL": rot(keys((0, 0, a * 0.8, 0))), H + "/AntennaR": rot(keys((0, 0, a * 0.8, 0)))})
    ant = lambda p, s: [wave(p, 6, s), wave(p, 10, s + 0.3), 0]
    still = clip(2.0, True, {
        A: rot(keys((0, 0, 0, 0))), H: rot(cyc(2.0, 4, lambda p: [wave(p, 2), 0, 0])),
        H + "/AntennaL": rot(cyc(2.0, 8, lambda p: ant(p, 0.0))),
        H + "/AntennaR": rot(cyc(2.0, 8, lambda p: ant(p, 0.5)))})
    chew = lambda L, a: clip(L, True, {
        H + "/MandibleL": rot(cyc(L, 4, lambda p: [0, a * (0.5 + 0.5 * math.sin(2 * math.pi * p)), 0])),
        H + "/MandibleR": rot(cyc(L, 4, lambda p: [0, -a * (0.5 + 0.5 * math.sin(2 * math.pi * p)), 0]))})
    lunge = clip(0.35, False, {"Thorax": {
        "position": keys((0, 0, 0.06, 0), (0.12, 0, 0.055, 0.035), (0.35, 0, 0.06, 0)),
        "rotation": keys((0, 0, 0, 0), (0.12, 12, 0, 0), (0.35, 0, 0, 0))}})
    legs_splay = {"Thorax/Leg" + n: rot(keys((0, 0, 0, 0), (0.1, 0, 0, (-1 if n.endswith("L") else 1) * -25),
                                             (0.5, 0, 0, 0))) for n in ROACH_LEGS}
    flinch = clip(0.5, False, dict(legs_splay, Thorax={
        "position": keys((0, 0, 0.06, 0), (0.1, 0, 0.09, -0.04), (0.5, 0, 0.06, 0)),
        "rotation": keys((0, 0, 0, 0), (0.1, -15, 0, 8), (0.3, 5, 0, -4), (0.5, 0, 0, 0))}))
    curl = {"Thorax/Leg" + n: rot(keys((0, 0, 0, 0), (0.6, 0, 0, (-1 if n.endswith("L") else 1) * 60),
                                       (0.9, 20, 0, (-1 if n.endswith("L") else 1) * 70),
                                       (1.2, 15, 0, (-1 if n.endswith("L") else 1) * 65))) for n in ROACH_LEGS}
    die = clip(1.2, False, dict(curl, Thorax={
        "position": keys((0, 0, 0.06, 0), (0.3, 0, 0.1, 0), (0.6, 0, 0.05, 0), (1.2, 0, 0.05, 0)),
        "rotation": keys((0, 0, 0, 0), (0.3, 0, 0, 90), (0.6, 0, 0, 180), (1.2, 0, 0, 180))}))
    write_json("animators/Cockroach.json", {
        "_comment": "The cockroach: walking blended by Forward (-1 back .. 1 run), body and antennae bent by Turn, "
                    "mandibles chewing by Eat.",
        "parameters": [{"name": "Forward", "type": "float", "default": 0},
                       {"name": "Turn", "type": "float", "default": 0},
                       {"name": "Eat", "type": "float", "default": 0},
                       {"name": "Smoking", "type": "bool", "default": False}],
        "clips": {"Idle": roach_rest_legs(2.0), "Walk": roach_walk(0.4, 20, 15), "Run": roach_walk(0.22, 28, 22),
                  "Back": roach_walk(0.5, 16, 12, reverse=True), "Bite": lunge, "Flinch": flinch, "Die": die,
                  "TurnLeft": turn(-30), "TurnNone": still, "TurnRight": turn(30),
                  "Rest": chew(1.0, 0), "Chew": chew(0.25, 25)},
        "layers": [
            {"name": "Base", "defaultState": "Move", "states": {
                "Move": {"blend": {"parameter": "Forward", "motions": [
                    {"threshold": -1, "clip": "Back"}, {"threshold": 0, "clip": "Idle"},
                    {"threshold": 0.5, "clip": "Walk"}, {"threshold": 1, "clip": "Run"}]}},
                "Attack": {"clip": "Bite"}, "BeAttack": {"clip": "Flinch"}, "Dead": {"clip": "Die"}},
             "transitions": [{"from": "Attack", "to": "Move", "exitTime": 1, "duration": 0.05},
                             {"from": "BeAttack", "to": "Move", "exitTime": 1, "duration": 0.05}]},
            {"name": "Turn", "states": {"Turn": {"blend": {"parameter": "Turn", "motions": [
                {"threshold": -3.1416, "clip": "TurnLeft"}, {"threshold": 0, "clip": "TurnNone"},
                {"threshold": 3.1416, "clip": "TurnRight"}]}}}},
            {"name": "Eat", "states": {"Eat": {"blend": {"parameter": "Eat", "motions": [
                {"threshold": 0, "clip": "Rest"}, {"threshold": 1, "clip": "Chew"}]}}}},
        ],
    })
    write_json("animators/AttackEffect.json", {
        "_comment": "The bite effect: fangs and a flash hidden inside the head jump out and back.",
        "clips": {"Hidden": clip(1.0, True, {"FangL": {"position": keys((0, -0.01, 0, -0.03))},
                                             "FangR": {"position": keys((0, 0.01, 0, -0.03))},
                                             "Flash": {"position": keys((0, 0, 0, -0.04))}}),
                  "Snap": clip(0.3, False, {
                      "FangL": {"position": keys((0, -0.01, 0, -0.03), (0.08, -0.03, 0, 0.05), (0.3, -0.01, 0, -0.03)),
                                "rotation": keys((0, 90, 0, 0), (0.08, 90, 35, 0), (0.16, 90, -10, 0), (0.3, 90, 0, 0))},
                      "FangR": {"position": keys((0, 0.01, 0, -0.03), (0.08, 0.03, 0, 0.05), (0.3, 0.01, 0, -0.03)),
                                "rotation": keys((0, 90, 0, 0), (0.08, 90, -35, 0), (0.16, 90, 10, 0), (0.3, 90, 0, 0))},
                      "Flash": {"position": keys((0, 0, 0, -0.04), (0.06, 0, 0, 0.06), (0.2, 0, 0, 0.06), (0.3, 0, 0, -0.04))}})},
        "layers": [{"name": "Base", "defaultState": "Idle", "states": {
            "Idle": {"clip": "Hidden"}, "AttackEffect": {"clip": "Snap"}},
            "transitions": [{"from": "AttackEffect", "to": "Idle", "exitTime": 1}]}],
    })


# ---- Mosquito -----------------------------------------------------------------------------------------

MOSQUITO_LEVELS = [
    dict(size=1.0, body=rgb("7d6b58"), dark=rgb("4a3d30"), wing=rgb("dfe8ee", 0.35), eye=rgb("151515"),
         belly=rgb("8a7763"), rings=0, stripes=False, spikes=False, glow=False),
    dict(size=1.15, body=rgb("5e4a38"), dark=rgb("33281d"), wing=rgb("d8e2ea", 0.4), eye=rgb("151515"),
         belly=rgb("6e5640"), rings=2, stripes=False, spikes=False, glow=False),
    dict(size=1.3, body=rgb("4a3a2c"), dark=rgb("261c14"), wing=rgb("d0dbe4", 0.45), eye=rgb("2a0d0d"),
         belly=rgb("a3262a"), rings=2, stripes=False, spikes=False, glow=False),
    dict(size=1.5, body=rgb("1e1e22"), dark=rgb("0e0e10"), wing=rgb("b9c7e6", 0.5), eye=rgb("5a0a0a"),
         belly=rgb("b01e24"), rings=3, stripes=True, spikes=False, glow=False),
    dict(size=1.75, body=rgb("1a1023"), dark=rgb("0b0610"), wing=rgb("a98be8", 0.55), eye=rgb("ff2a1a"),
         belly=rgb("c0142a"), rings=4, stripes=True, spikes=True, glow=True),
]
MOSQ_LEGS = ["FL", "ML", "BL", "FR", "MR", "BR"]


def mosquito_model(level):
    v = MOSQUITO_LEVELS[level]
    k = v["size"]
    white = rgb("f2f2f2")

    def rings(name, kk, ff):
        out = []
        for i in range(v["rings"]):
            t = (i + 1) / (v["rings"] + 1)
            p = [kk[j] + (ff[j] - kk[j]) * t for j in range(3)]
            out.append(part("Ring%d" % i, "sphere", p, (0.011 * k,) * 3, white))
        return out

    hips, knees, feet = [], [], []
    for n in MOSQ_LEGS:
        s = -1 if n.endswith("L") else 1
        z = {"F": 0.012, "M": 0.0, "B": -0.012}[n[0]] * k
        dz = {"F": 0.06, "M": 0.0, "B": -0.07}[n[0]] * k
        hips.append((s * 0.008 * k, -0.012 * k, z))
        knees.append((s * 0.06 * k, 0.01 * k, z + dz * 0.5))
        feet.append((s * 0.09 * k, -0.05 * k, z + dz))
    legs = legs_tree(MOSQ_LEGS, hips, knees, feet, 0.0035 * k, v["dark"], extra=rings)

    head = obj("Head", pos=(0, 0.004 * k, 0.032 * k), children=[
        part("Skull", "sphere", (0, 0, 0.008 * k), (0.026 * k, 0.024 * k, 0.024 * k), v["body"]),
        part("EyeL", "sphere", (-0.01 * k, 0.003 * k, 0.011 * k), (0.016 * k,) * 3, v["eye"], unlit=v["glow"]),
        part("EyeR", "sphere", (0.01 * k, 0.003 * k, 0.011 * k), (0.016 * k,) * 3, v["eye"], unlit=v["glow"]),
        segment("AntennaL", (-0.004 * k, 0.008 * k, 0.016 * k), (-0.02 * k, 0.03 * k, 0.05 * k), 0.0018 * k, v["dark"]),
        segment("AntennaR", (0.004 * k, 0.008 * k, 0.016 * k), (0.02 * k, 0.03 * k, 0.05 * k), 0.0018 * k, v["dark"]),
        obj("Proboscis", pos=(0, -0.004 * k, 0.018 * k), children=[
            segment("Needle", (0, 0, 0), (0, -0.02 * k, (0.06 + 0.01 * level) * k), 0.0022 * k, v["dark"])]
            + ([part("Barb", "cone", (0, -0.018 * k, (0.055 + 0.01 * level) * k), (0.008 * k, 0.014 * k, 0.008 * k),
                     rgb("c0142a"), rot=(110, 0, 0))] if v["spikes"] else [])),
    ])
    ab_len = 0.11 * k
    abdomen_parts = [part("Belly", "capsule", (0, -0.006 * k, -ab_len * 0.5), (0.03 * k, ab_len * 0.5, 0.03 * k),
                          v["belly"], rot=(80, 0, 0))]
    if v["stripes"]:
        for i in range(4):
            z = -ab_len * (0.2 + 0.2 * i)
            abdomen_parts.append(part("Stripe%d" % i, "cylinder", (0, -0.006 * k + z * 0.17, z),
                                      (0.033 * k, 0.004 * k, 0.033 * k), white, rot=(80, 0, 0)))
    abdomen = obj("Abdomen", pos=(0, -0.002 * k, -0.018 * k), children=abdomen_parts)

    def wing(side):
        s = -1 if side == "L" else 1
        return obj("Wing" + side, pos=(s * 0.008 * k, 0.014 * k, -0.002 * k), children=[
            part("Membrane", "sphere", (s * 0.045 * k, 0.002 * k, -0.03 * k), (0.09 * k, 0.003 * k, 0.03 * k),
                 v["wing"], rot=(0, s * 35, 0))])

    thorax_parts = [part("Hump", "sphere", (0, 0, 0), (0.038 * k, 0.036 * k, 0.045 * k), v["body"])]
    if level >= 2:
        thorax_parts.append(part("Stripe", "sphere", (0, 0.016 * k, 0), (0.012 * k, 0.01 * k, 0.04 * k), white))
    if v["spikes"]:
        for i, x in enumerate((-0.012, 0.0, 0.012)):
            thorax_parts.append(part("Spike%d" % i, "cone", (x * k, 0.02 * k, -0.004 * k), (0.008 * k, 0.018 * k, 0.008 * k),
                                     rgb("c0142a")))
    thorax = obj("Thorax", children=thorax_parts + [head, abdomen, wing("L"), wing("R")] + legs)
    bank = obj("Bank", pos=(0, 0.05 * k, 0), children=[thorax])
    return obj("Level%d" % level, active=(level == 0), comps=[{"type": "Animator", "controller": "Mosquito"}],
               children=[bank], comment="evolution level %d model" % level)


def mosquito():
    models = [mosquito_model(i) for i in range(5)]
    body = obj("Body", tag="Player", pos=(0, 0.06, 0), comps=[sphere_collider(0.06, layer=LAYER_PLAYER)],
               comment="solid collider: what touches the skin")
    head = obj("Head", pos=(0, 0.06, 0.07), comment="marker at the mouth")
    root = obj("Mosquito", tag="Player", scale=PLAYER_SCALE, comps=[
        {"type": "RigidBody", "mass": 1, "useGravity": False, "freezeRotation": True, "continuousCollision": True},
        {"type": "AudioSource"},
        # A fresh mosquito sucks a unit in 4 s: shorter than the two heart-rate steps of 0-10 s each
        # most of the time (an 8% chance the human notices), so a careful player feeds unseen; the 360
        # units that complete the three tracks take about two nights of the household's sleep.
        {"type": "PlayerManager", "body": "Body", "head": "Head", "FBX": ["Level%d" % i for i in range(5)],
         "smokingTime": 4.0, "smokingBumpsPre": "Effects/Bump"},
        {"type": "PlayerController", "playerRigidbody": "", "forwardSpeed": 0.02, "flySpeed": 0.015, "grip": 2},
        {"type": "DesktopPlayerKeys"},
        # Seen under it from 80 cm up: where it hovers over a bed or a face.
        {"type": "BlobShadow", "radius": 0.15, "reach": 8.0, "opacity": 0.4, "offset": [0, 0.06, 0]},
    ], children=models + [body, head],
        comment="the mode 2 player: children 0-4 are the models of evolution levels 0-4, in order")
    template("Creatures", "Mosquito", root)


def write_mosquito_controller():
    B, T = "Bank", "Bank/Thorax"
    def flap(L, amp):
        beats = max(1, round(L / 0.04))  # 25 wing beats a second, four keys each
        wing = lambda s: rot(cyc(L, beats * 4, lambda p: [0, 0, s * amp * math.sin(2 * math.pi * p * beats)]))
        return {T + "/WingL": wing(-1), T + "/WingR": wing(1)}
    dangle = lambda L, a: {T + "/Leg" + n: rot(cyc(L, 4, lambda p, n=n: [a + wave(p, 4, 0.3 if "M" in n else 0), 0, 0]))
                           for n in MOSQ_LEGS}

    def fly(L, pitch, bob, legs):
        bones = dict(flap(L, 55))
        bones.update(dangle(L, legs))
        bones[T] = {"rotation": keys((0, pitch, 0, 0)), "position": cyc(L, 4, lambda p: [0, wave(p, bob), 0])}
        bones[T + "/Abdomen"] = rot(cyc(L, 4, lambda p: [wave(p, 4), 0, 0]))
        return clip(L, True, bones)

    folded = {T + "/WingL": rot(keys((0, 0, -25, 5))), T + "/WingR": rot(keys((0, 0, 25, -5)))}
    suck = dict(folded)
    suck.update({T: {"rotation": keys((0, 25, 0, 0)), "position": keys((0, 0, -0.01, 0))},
                 T + "/Abdomen": rot(cyc(0.8, 4, lambda p: [-20 + wave(p, 8), 0, 0])),
                 T + "/Head": rot(keys((0, 20, 0, 0)))})
    suck.update({T + "/Leg" + n: rot(keys((0, 0, 0, 0))) for n in MOSQ_LEGS})
    jab = dict(flap(0.3, 55))
    jab[T] = {"rotation": keys((0, 0, 0, 0), (0.1, 30, 0, 0), (0.3, 0, 0, 0)),
              "position": keys((0, 0, 0, 0), (0.1, 0, -0.005, 0.02), (0.3, 0, 0, 0))}
    tumble = dict(flap(0.5, 70))
    tumble[T] = {"rotation": keys((0, 0, 0, 0), (0.1, -30, 0, 40), (0.3, 10, 0, -20), (0.5, 0, 0, 0)),
                 "position": keys((0, 0, 0, 0), (0.1, 0, 0.02, -0.02), (0.5, 0, 0, 0))}
    fall = dict(folded)
    fall[T] = {"rotation": keys((0, 0, 0, 0), (0.5, 0, 0, 120), (1.0, 0, 0, 180)),
               "position": keys((0, 0, 0, 0), (0.5, 0, -0.03, 0), (1.0, 0, -0.045, 0))}
    fall.update({T + "/Leg" + n: rot(keys((0, 0, 0, 0), (1.0, -40, 0, (-1 if n.endswith("L") else 1) * 40)))
                 for n in MOSQ_LEGS})
    bank = lambda a: clip(1.0, True, {B: rot(keys((0, 0, a * 0.3, -a)))})
    write_json("animators/Mosquito.json", {
        "_comment": "Every mosquito level model: hovering and flying blended by Forward, banking by Turn, sucking by Smoking.",
        "parameters": [{"name": "Forward", "type": "float", "default": 0},
                       {"name": "Turn", "type": "float", "default": 0},
                       {"name": "Eat", "type": "float", "default": 0},
                       {"name": "Smoking", "type": "bool", "default": False}],
        "clips": {"Hover": fly(0.64, 0, 0.006, 10), "FlyForward": fly(0.48, 18, 0.004, 35),
                  "FlyBack": fly(0.56, -12, 0.004, -5), "Suck": clip(0.8, True, suck), "Jab": clip(0.3, False, jab),
                  "Tumble": clip(0.5, False, tumble), "Fall": clip(1.0, False, fall),
                  "BankLeft": bank(-25), "Level": bank(0), "BankRight": bank(25)},
        "layers": [
            {"name": "Base", "defaultState": "Move", "states": {
                "Move": {"blend": {"parameter": "Forward", "motions": [
                    {"threshold": -1, "clip": "FlyBack"}, {"threshold": 0, "clip": "Hover"},
                    {"threshold": 1, "clip": "FlyForward"}]}},
                "Smoking": {"clip": "Suck"}, "Attack": {"clip": "Jab"}, "BeAttack": {"clip": "Tumble"},
                "Dead": {"clip": "Fall"}},
             "transitions": [
                 {"from": "Move", "to": "Smoking", "when": [{"parameter": "Smoking", "is": True}], "duration": 0.2},
                 {"from": "Smoking", "to": "Move", "when": [{"parameter": "Smoking", "is": False}], "duration": 0.2},
                 {"from": "Attack", "to": "Move", "exitTime": 1, "duration": 0.05},
                 {"from": "BeAttack", "to": "Move", "exitTime": 1, "duration": 0.05}]},
            {"name": "Turn", "states": {"Turn": {"blend": {"parameter": "Turn", "motions": [
                {"threshold": -3.1416, "clip": "BankLeft"}, {"threshold": 0, "clip": "Level"},
                {"threshold": 3.1416, "clip": "BankRight"}]}}}},
        ],
    })


# ---- Mouse ----------------------------------------------------------------------------------------------

MOUSE = {"fur": rgb("8b8178"), "belly": rgb("c9bfb3"), "pink": rgb("e8a0a8"), "dark": rgb("141414")}
MOUSE_LEGS = ["FL", "FR", "BL", "BR"]


def mouse():
    c = MOUSE
    legs = []
    for n in MOUSE_LEGS:
        s = 1 if n.endswith("R") else -1
        z = 0.028 if n[0] == "F" else -0.025
        legs.append(obj("Leg" + n, pos=(s * 0.016, -0.012, z), children=[
            segment("Limb", (0, 0, 0), (0, -0.016, 0.003), 0.005, c["fur"] if n[0] == "B" else c["pink"]),
            part("Paw", "sphere", (0, -0.017, 0.006), (0.008, 0.004, 0.012), c["pink"])]))
    head = obj("Head", pos=(0, 0.006, 0.045), children=[
        part("Skull", "sphere", (0, 0, 0.012), (0.034, 0.03, 0.04), c["fur"]),
        part("Snout", "cone", (0, -0.003, 0.04), (0.022, 0.026, 0.02), c["fur"], rot=(90, 0, 0)),
        part("Nose", "sphere", (0, -0.003, 0.054), (0.007,) * 3, c["pink"]),
        part("EyeL", "sphere", (-0.012, 0.008, 0.026), (0.007,) * 3, c["dark"]),
        part("EyeR", "sphere", (0.012, 0.008, 0.026), (0.007,) * 3, c["dark"]),
        part("EarL", "sphere", (-0.014, 0.02, 0.004), (0.022, 0.024, 0.005), c["pink"], rot=(0, 20, -20)),
        part("EarR", "sphere", (0.014, 0.02, 0.004), (0.022, 0.024, 0.005), c["pink"], rot=(0, -20, 20)),
        part("WhiskersL", "box", (-0.014, -0.003, 0.048), (0.03, 0.0006, 0.0006), c["dark"], rot=(0, 15, 0)),
        part("WhiskersR", "box", (0.014, -0.003, 0.048), (0.03, 0.0006, 0.0006), c["dark"], rot=(0, -15, 0)),
        obj("Eye", pos=(0, 0, 0.058), comment="sight origin at the tip of the nose"),
    ])
    tail3 = obj("Tail3", pos=(0, 0, -0.03), children=[segment("Segment", (0, 0, 0), (0, 0, -0.032), 0.0015, c["pink"])])
    tail2 = obj("Tail2", pos=(0, 0, -0.03), children=[segment("Segment", (0, 0, 0), (0, 0, -0.03), 0.002, c["pink"]), tail3])
    tail1 = obj("Tail1", pos=(0, -0.004, -0.045), children=[segment("Segment", (0, 0, 0), (0, 0, -0.03), 0.0028, c["pink"]), tail2])
    body = obj("Body", pos=(0, 0.03, 0), children=[
        part("Torso", "sphere", (0, 0, -0.004), (0.045, 0.04, 0.095), c["fur"]),
        part("Belly", "sphere", (0, -0.01, 0), (0.036, 0.024, 0.075), c["belly"]),
        head, tail1] + legs)
    hitbox = obj("Hitbox", tag="Biology", comps=[capsule_collider(0.022, 0.13, (0, 0.028, 0.008), 2, LAYER_CREATURES)],
                 comment="the mouse's collider: the bite reaches the root")
    # Distances are from the mouse's centre to the cockroach's: with the nose at 0.1 m the agent stops
    # (stoppingDistance) as the snout meets the player, bites within targetDis and turns to face it
    # within attackDis. A bite of 1 every 1.2 s against a fresh cockroach's 10 hp and its bite of 1 a
    # second against the mouse's 8: a fair fight for a fed cockroach, an easy one once a spider's
    # reward has sharpened its bite.
    root = obj("Mouse", tag="Biology", comps=[
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "mass": 0.03},
        {"type": "NavMeshAgent", "speed": 0.2, "angularSpeed": 540, "radius": 0.05, "height": 0.05,
         "stoppingDistance": 0.09},
        {"type": "NavMeshAI", "run": False, "loopPath": True},
        {"type": "Animator", "controller": "Mouse"},
        {"type": "LookAtIK", "enabled": False, "headPath": "Model/Body/Head", "maxAngle": 60},
        {"type": "AudioSource"},
        {"type": "Mouse", "hp": 8, "walkSpeed": 0.2, "runSpeed": 0.45, "fixationRange": 0.5,
         "fixationRangeToHuman": 1.5, "minPathIntervalTime": 1, "maxPathIntervalTime": 6, "attackDis": 0.18,
         "targetDis": 0.13, "attack": 1, "attackTime": 1.2, "eye": "Model/Body/Head/Eye",
         "playerAttackReward": 5, "toDesObjDeadTime": 10, "findHumanTime": 30},
        {"type": "BlobShadow", "radius": 0.05, "reach": 0.2, "opacity": 0.45, "offset": [0, 0.03, 0]},
    ], children=[obj("Model", children=[body]), hitbox], comment="a house mouse, about 10 cm without its tail")
    template("Creatures", "Mouse", root)


def write_mouse_controller():
    B, H = "Model/Body", "Model/Body/Head"
    T1, T2, T3 = B + "/Tail1", B + "/Tail1/Tail2", B + "/Tail1/Tail2/Tail3"
    tail = lambda L, a: {t: rot(cyc(L, 8, lambda p, i=i: [-5, wave(p, a, 0.15 * i), 0])) for i, t in enumerate((T1, T2, T3))}

    def gait(L, amp, bob, bound):
        bones = tail(L, 12)
        for n in MOUSE_LEGS:
            diag = n in ("FL", "BR")
            shift = (0.0 if n[0] == "F" else 0.15) if bound else (0.0 if diag else 0.5)
            bones[B + "/Leg" + n] = rot(cyc(L, 8, lambda p, sh=shift: [-amp * math.cos(2 * math.pi * (p + sh)), 0, 0]))
        bones[B] = {"position": cyc(L, 8, lambda p: [0, 0.03 + bob * abs(math.sin(2 * math.pi * p)), 0]),
                    "rotation": cyc(L, 8, lambda p: [wave(p, 8 if bound else 1, 0.25), 0, 0])}
        return clip(L, True, bones)

    sniff = clip(1.5, True, dict(tail(1.5, 6), **{
        H: rot(cyc(1.5, 12, lambda p: [wave(p * 4, 4) - 5, wave(p, 15), 0])),
        B: {"position": keys((0, 0, 0.03, 0)), "rotation": keys((0, 0, 0, 0))}}))
    bite = clip(0.5, False, {
        H: {"rotation": keys((0, 0, 0, 0), (0.2, 20, 0, 0), (0.3, 25, 0, 0), (0.5, 0, 0, 0)),
            "position": keys((0, 0, 0.006, 0.045), (0.25, 0, 0.002, 0.06), (0.5, 0, 0.006, 0.045))},
        B: {"position": keys((0, 0, 0.03, 0), (0.25, 0, 0.028, 0.01), (0.5, 0, 0.03, 0)),
            "rotation": keys((0, 0, 0, 0), (0.25, 8, 0, 0), (0.5, 0, 0, 0))}})
    flinch = clip(0.4, False, {B: {"position": keys((0, 0, 0.03, 0), (0.12, 0, 0.05, -0.015), (0.4, 0, 0.03, 0)),
                                   "rotation": keys((0, 0, 0, 0), (0.12, -15, 0, 0), (0.4, 0, 0, 0))},
                               H: rot(keys((0, 0, 0, 0), (0.12, -20, 0, 0), (0.4, 0, 0, 0)))})
    die = clip(1.0, False, dict({B + "/Leg" + n: rot(keys((0, 0, 0, 0), (1.0, -30 if n[0] == "F" else 30, 0, 0)))
                                 for n in MOUSE_LEGS}, **{
        B: {"position": keys((0, 0, 0.03, 0), (0.4, 0, 0.035, 0), (1.0, 0, 0.022, 0)),
            "rotation": keys((0, 0, 0, 0), (0.4, 0, 0, 45), (1.0, 0, 0, 90))},
        H: rot(keys((0, 0, 0, 0), (1.0, -10, 0, 10)))}))
    write_json("animators/Mouse.json", {
        "_comment": "The mouse: Move blended by Forward (0 still, 0.4 walk, 1 run).",
        "parameters": [{"name": "Forward", "type": "float", "default": 0}],
        "clips": {"Sniff": sniff, "Scurry": gait(0.3, 30, 0.003, False), "Gallop": gait(0.18, 38, 0.008, True),
                  "Bite": bite, "Flinch": flinch, "Die": die},
        "layers": [{"name": "Base", "defaultState": "Move", "states": {
            "Move": {"blend": {"parameter": "Forward", "motions": [
                {"threshold": 0, "clip": "Sniff"}, {"threshold": 0.4, "clip": "Scurry"}, {"threshold": 1, "clip": "Gallop"}]}},
            "Attack": {"clip": "Bite"}, "BeAttack": {"clip": "Flinch"}, "Dead": {"clip": "Die"}},
            "transitions": [{"from": "Attack", "to": "Move", "exitTime": 1, "duration": 0.05},
                            {"from": "BeAttack", "to": "Move", "exitTime": 1, "duration": 0.05}]}],
    })


# ---- Spider -------------------------------------------------------------------------------------------

SPIDER = {"body": rgb("2b2118"), "abdomen": rgb("3d2d1f"), "mark": rgb("c9a66b"), "leg": rgb("241a12"),
          "eye": rgb("050505")}
SPIDER_LEGS = ["L1", "L2", "L3", "L4", "R1", "R2", "R3", "R4"]


def spider():
    c = SPIDER
    hips, knees, feet = [], [], []
    for n in SPIDER_LEGS:
        s = -1 if n[0] == "L" else 1
        i = int(n[1]) - 1
        z = (0.004, 0.0015, -0.0015, -0.004)[i]
        dz = (0.018, 0.006, -0.006, -0.018)[i]
        hips.append((s * 0.004, 0.0, z))
        knees.append((s * 0.013, 0.009, z + dz * 0.55))
        feet.append((s * 0.024, -0.008, z + dz))
    legs = legs_tree(SPIDER_LEGS, hips, knees, feet, 0.0011, c["leg"])
    eyes = [part("Eye%d" % i, "sphere", (x, 0.003 + y, 0.0085), (d,) * 3, c["eye"])
            for i, (x, y, d) in enumerate(((-0.0012, 0, 0.0016), (0.0012, 0, 0.0016), (-0.0028, 0.0006, 0.001),
                                           (0.0028, 0.0006, 0.001), (-0.002, 0.0016, 0.0008), (0.002, 0.0016, 0.0008),
                                           (-0.0008, 0.0018, 0.0008), (0.0008, 0.0018, 0.0008)))]
    ceph = obj("Cephalothorax", pos=(0, 0.008, 0.003), children=[
        part("Carapace", "sphere", (0, 0, 0.002), (0.01, 0.006, 0.012), c["body"]),
        part("FangL", "cone", (-0.0015, -0.002, 0.008), (0.0018, 0.004, 0.0018), c["leg"], rot=(150, 0, 0)),
        part("FangR", "cone", (0.0015, -0.002, 0.008), (0.0018, 0.004, 0.0018), c["leg"], rot=(150, 0, 0)),
        segment("PalpL", (-0.002, -0.001, 0.007), (-0.004, -0.004, 0.012), 0.0007, c["leg"]),
        segment("PalpR", (0.002, -0.001, 0.007), (0.004, -0.004, 0.012), 0.0007, c["leg"]),
        obj("Eye", pos=(0, 0.002, 0.011), comment="sight origin in front of the eyes"),
    ] + eyes + legs)
    abdomen = obj("Abdomen", pos=(0, 0.009, -0.004), children=[
        part("Belly", "sphere", (0, 0.002, -0.008), (0.014, 0.012, 0.018), c["abdomen"]),
        part("MarkA", "sphere", (0, 0.0078, -0.006), (0.004, 0.001, 0.006), c["mark"]),
        part("MarkB", "sphere", (0, 0.0072, -0.012), (0.006, 0.001, 0.003), c["mark"]),
    ])
    hitbox = obj("Hitbox", tag="Biology", comps=[box_collider((0.02, 0.014, 0.028), (0, 0.007, -0.002), LAYER_CREATURES)],
                 comment="the spider's solid collider, down to its feet at y = 0")
    # Born holding on: gravity starts off and the first touch of its surface keeps it so. The grip
    # presses 10 g onto the surface at 10 m/s^2. Distances are from its centre to the cockroach's:
    # they touch at about 3 cm. Inside attackDis the dart is no longer driven and friction stops it
    # within millimetres, so it bites from as far as it stops turning.
    root = obj("Spider", tag="Biology", comps=[
        {"type": "RigidBody", "mass": 0.01, "useGravity": False, "freezeRotation": True,
         "continuousCollision": True},
        {"type": "Animator", "controller": "Spider"},
        {"type": "LookAtIK", "enabled": False, "headPath": "Model/Cephalothorax", "maxAngle": 45},
        {"type": "AudioSource"},
        {"type": "Spider", "hp": 5, "walkSpeed": 0.1, "runSpeed": 0.2, "fixationRange": 0.25, "attackDis": 0.04,
         "targetDis": 0.04, "attack": 1, "attackTime": 1, "eye": "Model/Cephalothorax/Eye",
         "playerAttackReward": 5, "toDesObjDeadTime": 10, "grip": 0.1},
        {"type": "BlobShadow", "radius": 0.025, "reach": 0.05, "opacity": 0.4, "alongBody": True,
         "offset": [0, 0.007, 0]},
    ], children=[obj("Model", children=[ceph, abdomen]), hitbox],
        comment="a house spider, body about 2.5 cm, legs spanning 5 cm")
    template("Creatures", "Spider", root)


def write_spider_controller():
    C, A = "Model/Cephalothorax", "Model/Abdomen"

    def gait(L, amp, lift):
        bones = {}
        for n in SPIDER_LEGS:
            s = -1 if n[0] == "L" else 1
            group = (int(n[1]) + (0 if n[0] == "L" else 1)) % 2
            bones[C + "/Leg" + n] = rot(cyc(L, 8, lambda p, s=s, g=group: [
                0, -s * amp * math.cos(2 * math.pi * (p + 0.5 * g)), s * lift * max(0.0, -math.sin(2 * math.pi * (p + 0.5 * g)))]))
        bones[C] = {"position": cyc(L, 8, lambda p: [0, 0.008 + 0.0005 * abs(math.sin(2 * math.pi * p)), 0.003])}
        return clip(L, True, bones)

    still = clip(2.0, True, {C: {"position": cyc(2.0, 4, lambda p: [0, 0.008 + wave(p, 0.0003), 0.003])},
                             A: rot(cyc(2.0, 4, lambda p: [wave(p, 3), 0, 0]))})
    bite = clip(0.5, False, {C: {"position": keys((0, 0, 0.008, 0.003), (0.25, 0, 0.006, 0.008), (0.5, 0, 0.008, 0.003)),
                                 "rotation": keys((0, 0, 0, 0), (0.25, 20, 0, 0), (0.5, 0, 0, 0))}})
    flinch = clip(0.4, False, {C: {"position": keys((0, 0, 0.008, 0.003), (0.1, 0, 0.012, -0.002), (0.4, 0, 0.008, 0.003)),
                                   "rotation": keys((0, 0, 0, 0), (0.1, -20, 0, 0), (0.4, 0, 0, 0))},
                               A: rot(keys((0, 0, 0, 0), (0.1, 25, 0, 0), (0.4, 0, 0, 0)))})
    curl = {C + "/Leg" + n: rot(keys((0, 0, 0, 0), (0.8, 0, 0, (-1 if n[0] == "L" else 1) * 70)))
            for n in SPIDER_LEGS}
    die = clip(0.8, False, dict(curl, **{C: {"position": keys((0, 0, 0.008, 0.003), (0.8, 0, 0.005, 0.003))},
                                          A: rot(keys((0, 0, 0, 0), (0.8, 15, 0, 0)))}))
    write_json("animators/Spider.json", {
        "_comment": "The spider: Move blended by Forward (0 still, 0.4 walk, 1 run).",
        "parameters": [{"name": "Forward", "type": "float", "default": 0}],
        "clips": {"Still": still, "Creep": gait(0.5, 14, 12), "Dash": gait(0.25, 20, 18),
                  "Bite": bite, "Flinch": flinch, "Curl": die},
        "layers": [{"name": "Base", "defaultState": "Move", "states": {
            "Move": {"blend": {"parameter": "Forward", "motions": [
                {"threshold": 0, "clip": "Still"}, {"threshold": 0.4, "clip": "Creep"}, {"threshold": 1, "clip": "Dash"}]}},
            "Attack": {"clip": "Bite"}, "BeAttack": {"clip": "Flinch"}, "Dead": {"clip": "Curl"}},
            "transitions": [{"from": "Attack", "to": "Move", "exitTime": 1, "duration": 0.05},
                            {"from": "BeAttack", "to": "Move", "exitTime": 1, "duration": 0.05}]}],
    })


def build_all():
    cockroach()
    mosquito()
    mouse()
    spider()
    write_cockroach_controller()
    write_mosquito_controller()
    write_mouse_controller()
    write_spider_controller()
