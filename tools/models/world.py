"""Foods (whole, half-eaten, leftover), the food pack, breakable goods, the bag weapons and the effects."""

import math

from common import (LAYER_FOODS, LAYER_HOUSE, LAYER_HUMANS, box_collider, capsule_collider, instance, obj, part,
                    renderer, rgb, segment, sphere_collider, template)


def particles(**fields):
    c = {"type": "ParticleSystem"}
    c.update(fields)
    return c


# ---- Effects -------------------------------------------------------------------------------------------

def effects():
    template("Effects", "Crumbs", obj("Crumbs", comps=[particles(
        playOnAwake=False, loop=False, duration=0.3, rate=20, burst=3, lifetime=0.5, speed=0.12, spread=60,
        size=0.005, gravity=0.5, color=rgb("f3e3b5"), endColor=rgb("f3e3b5", 0.0), maxParticles=40)],
        comment="bits flying from the mouth while eating; Play() restarts it"))
    template("Effects", "Toxic", obj("Toxic", children=[obj("Bubbles", rot=(-90, 0, 0), comps=[particles(
        playOnAwake=True, loop=True, duration=1, rate=14, lifetime=1.2, speed=0.025, spread=40, size=0.006,
        color=rgb("5fe03a", 0.9), endColor=rgb("9bff6a", 0.0), maxParticles=40)])],
        comment="poisoned: green bubbles rising from the creature while shown"))
    # Grows from a pinprick to a centimetre across in 29 frames.
    template("Effects", "Bump", obj("Bump", comps=[
        {"type": "Bumps", "maxLocalScale": 0.012, "minLocalScale": 0.0004, "step": 0.0004}], children=[
        part("Swelling", "sphere", (0, 0, 0), (1, 1, 1), rgb("ee9a92")),
        part("Puncture", "sphere", (0, 0.48, 0), (0.14, 0.06, 0.14), rgb("b3161f"))],
        comment="skin bump: a unit sphere whose +y is the skin's normal; its root scale is the bump's size in metres"))
    spray_cloud = rgb("dff5d8", 0.35)
    # The puff's body has no solid shape (its only collider is a trigger), so it drifts through whatever
    # is in the way and swells by Spray's step every frame: about 0.6 of its size a second.
    template("Effects", "Spray", obj("Spray", comps=[
        {"type": "RigidBody", "mass": 0.01, "useGravity": False, "freezeRotation": True},
        sphere_collider(0.04, layer=LAYER_HUMANS, trigger=True),
        {"type": "HumanWeapon", "attack": SPRAY_ATTACK},
        {"type": "Spray", "diffusionVelocity": 0.01},
    ], children=[
        part("Cloud", "sphere", (0, 0, 0), (0.08, 0.08, 0.08), spray_cloud),
        part("CloudA", "sphere", (0.02, 0.012, -0.01), (0.05, 0.05, 0.05), spray_cloud),
        part("CloudB", "sphere", (-0.018, -0.01, 0.012), (0.055, 0.05, 0.05), spray_cloud),
        obj("Mist", comps=[particles(playOnAwake=True, loop=True, duration=1, rate=25, lifetime=0.6, speed=0.05,
                                     spread=180, size=0.02, color=rgb("e8f8e0", 0.4), endColor=rgb("e8f8e0", 0.0),
                                     maxParticles=30)])],
        comment="one puff of insecticide: a trigger sphere that flies along its forward axis and swells"))
    pole, cloth = rgb("d8d8d8"), rgb("e8342c")
    template("Effects", "Flag", obj("Flag", children=[
        part("Pole", "cylinder", (0, 0.03, 0), (0.002, 0.03, 0.002), pole),
        part("Cloth", "box", (0.009, 0.052, 0), (0.018, 0.012, 0.001), cloth, unlit=True),
        part("Foot", "sphere", (0, 0, 0), (0.005, 0.002, 0.005), cloth)],
        comment="a 6 cm marker flag planted where the camera's look ray met an accepted object"))


# ---- Foods -----------------------------------------------------------------------------------------------

def food_model(name, tag, collider, parts, comment=None):
    return obj(name, tag=tag, comps=[collider], children=parts, comment=comment)


# How each food is eaten: seconds, health, maximum-health bonus, half-eaten and leftover models. The fruit
# and the plain loaf leave nothing behind, so their spawn points fill again and the house keeps feeding
# the cockroach over a long game; only the mouldy loaf leaves crumbs, so the trap comes once.
FOOD_EATING = {"Apple": (4, 4, 1, "AppleHalf", None), "Banana": (5, 6, 1, "BananaHalf", None),
               "Bread": (8, 10, 2, "BreadHalf", None), "MouldyBread": (8, 6, 1, "BreadHalf", "BreadCrumbs")}


def whole_food(name, model, crumbs_color, comment, extra=()):
    eat = instance("Effects/Crumbs", name="EatEffect", overrides=[
        {"component": "ParticleSystem", "fields": {"color": crumbs_color, "endColor": crumbs_color[:3] + [0.0]}}])
    seconds, health, bonus, half, left = FOOD_EATING[name]
    eating = {"type": "Foods", "eatTime": seconds, "responseVal": health, "addHpUpperLimit": bonus,
              "beenEatenPre": "Foods/" + half, "eatEffect": "EatEffect"}
    if left:
        eating["finishPre"] = "Foods/" + left
    template("Foods", name, obj(name, comps=[eating, *extra], children=[model, eat], comment=comment))


APPLE, APPLE_LIGHT, FLESH = rgb("c4202a"), rgb("e0513a"), rgb("f4ecc8")
STEM, LEAF = rgb("5a3a1c"), rgb("4c9a2a")


def apple():
    col = sphere_collider(0.04, (0, 0.04, 0), LAYER_FOODS)
    whole = food_model("Model", "Foods", col, [
        part("Skin", "sphere", (0, 0.04, 0), (0.082, 0.078, 0.082), APPLE),
        part("Blush", "sphere", (0.012, 0.045, 0.012), (0.07, 0.066, 0.07), APPLE_LIGHT),
        part("Dimple", "sphere", (0, 0.077, 0), (0.022, 0.008, 0.022), rgb("8c1a1f")),
        part("Stem", "cylinder", (0, 0.088, 0), (0.004, 0.008, 0.004), STEM, rot=(0, 0, 8)),
        part("Leaf", "sphere", (0.01, 0.09, 0), (0.02, 0.003, 0.01), LEAF, rot=(0, 30, -20))])
    whole_food("Apple", whole, FLESH, "an apple, 8 cm; child 0 the model, child 1 the eating effect")
    template("Foods", "AppleHalf", food_model("AppleHalf", "Foods", sphere_collider(0.038, (0, 0.038, 0), LAYER_FOODS), [
        part("Skin", "sphere", (0, 0.038, -0.004), (0.08, 0.074, 0.074), APPLE),
        part("Bite", "sphere", (0.006, 0.042, 0.024), (0.062, 0.056, 0.04), FLESH),
        part("BiteB", "sphere", (-0.02, 0.035, 0.012), (0.034, 0.04, 0.05), FLESH),
        part("Stem", "cylinder", (0, 0.082, 0), (0.004, 0.008, 0.004), STEM)],
        "the apple, half eaten"))
    template("Foods", "AppleCore", food_model("AppleCore", "Foods", capsule_collider(0.014, 0.08, (0, 0.04, 0), 1, LAYER_FOODS), [
        part("Core", "cylinder", (0, 0.04, 0), (0.024, 0.026, 0.024), FLESH),
        part("Top", "sphere", (0, 0.068, 0), (0.04, 0.016, 0.04), APPLE),
        part("Bottom", "sphere", (0, 0.01, 0), (0.04, 0.018, 0.04), APPLE),
        part("SeedA", "sphere", (0.011, 0.045, 0.004), (0.004, 0.007, 0.003), rgb("3a2210")),
        part("SeedB", "sphere", (-0.011, 0.04, -0.003), (0.004, 0.007, 0.003), rgb("3a2210")),
        part("Stem", "cylinder", (0, 0.08, 0), (0.004, 0.008, 0.004), STEM)],
        "what is left of an apple"))


YELLOW, YELLOW_DARK, BANANA_FLESH, BANANA_TIP = rgb("f1cf3a"), rgb("d9a928"), rgb("f6efc6"), rgb("4a3316")


def banana_arc(prefix, a0, a1, n, radius, color, thick):
    """Overlapping segments along an arc lying on the table (x-z plane), thinner towards the tips."""
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((math.sin(a) * radius, thick * 0.9, -math.cos(a) * radius + radius))
    segs = []
    for i in range(n):
        a = math.radians(-42 + 84 * (i + 0.5) / n) if abs(a1 - a0) > 60 else math.radians(a0 + (a1 - a0) * (i + 0.5) / n)
        taper = 0.65 + 0.35 * math.cos(a * 2.1)
        segs.append(segment("%s%d" % (prefix, i), pts[i], pts[i + 1], thick * taper, color, mesh="cylinder"))
        segs.append(part("%sJoint%d" % (prefix, i), "sphere", pts[i + 1], (2 * thick * taper,) * 3, color))
    return segs, pts


def banana():
    segs, pts = banana_arc("Peel", -42, 42, 10, 0.13, YELLOW, 0.018)
    whole = food_model("Model", "Foods", box_collider((0.19, 0.036, 0.06), (0, 0.018, 0.02), LAYER_FOODS), segs + [
        part("Tip", "sphere", pts[-1], (0.012,) * 3, BANANA_TIP),
        segment("Stalk", pts[0], (pts[0][0] - 0.018, pts[0][1] + 0.004, pts[0][2] + 0.004), 0.007, rgb("8a7a30"))])
    whole_food("Banana", whole, BANANA_FLESH, "a banana, 19 cm; child 0 the model, child 1 the eating effect")
    half, hp = banana_arc("Peel", -42, 0, 5, 0.13, YELLOW, 0.018)
    template("Foods", "BananaHalf", food_model("BananaHalf", "Foods",
                                               box_collider((0.1, 0.036, 0.05), (-0.045, 0.018, 0.012), LAYER_FOODS), half + [
        segment("Flesh", hp[-1], (hp[-1][0] + 0.03, hp[-1][1] + 0.002, hp[-1][2]), 0.014, BANANA_FLESH),
        part("FlapA", "sphere", (hp[-1][0] + 0.01, 0.02, hp[-1][2] + 0.018), (0.05, 0.006, 0.02), YELLOW, rot=(0, 30, 20)),
        part("FlapB", "sphere", (hp[-1][0] + 0.01, 0.018, hp[-1][2] - 0.016), (0.05, 0.006, 0.02), YELLOW_DARK, rot=(0, -30, -20)),
        segment("Stalk", hp[0], (hp[0][0] - 0.018, hp[0][1] + 0.004, hp[0][2] + 0.004), 0.007, rgb("8a7a30"))],
        "the banana, half eaten and half peeled"))
    strips = [part("Strip%d" % i, "sphere", (math.cos(a) * 0.035, 0.004, math.sin(a) * 0.035), (0.08, 0.006, 0.028),
                   YELLOW if i % 2 else YELLOW_DARK, rot=(0, -math.degrees(a), 0)) for i, a in
              enumerate(math.radians(d) for d in (10, 100, 200, 290))]
    template("Foods", "BananaPeel", food_model("BananaPeel", "Foods", box_collider((0.12, 0.012, 0.12), (0, 0.006, 0), LAYER_FOODS),
                                               strips + [part("Stalk", "cylinder", (0, 0.01, 0), (0.012, 0.008, 0.012), rgb("8a7a30"))],
                                               "a banana peel"))


CRUST, CRUST_DARK, CRUMB = rgb("c98a3c"), rgb("8e5a22"), rgb("f5e6c2")


def loaf_parts(length, cut_end=False):
    z0 = 0.11 - length
    mid = (0.11 + z0) / 2
    ps = [part("Crust", "box", (0, 0.03, mid), (0.11, 0.06, length), CRUST),
          part("Dome", "cylinder", (0, 0.06, mid), (0.11, length / 2, 0.06), CRUST, rot=(90, 0, 0))]
    for i in range(3):
        z = 0.11 - length * (0.25 + 0.25 * i)
        if z > z0 + 0.01:
            ps.append(part("Score%d" % i, "box", (0, 0.09, z), (0.08, 0.004, 0.008), CRUST_DARK, rot=(0, 20, 0)))
    if cut_end:
        ps.append(part("Cut", "box", (0, 0.045, z0 - 0.001), (0.1, 0.075, 0.004), CRUMB))
    return ps


def bread():
    whole = food_model("Model", "Foods", box_collider((0.11, 0.09, 0.22), (0, 0.045, 0), LAYER_FOODS), loaf_parts(0.22))
    whole_food("Bread", whole, CRUMB, "a loaf of bread, 22 cm; child 0 the model, child 1 the eating effect")
    template("Foods", "BreadHalf", food_model("BreadHalf", "Foods", box_collider((0.11, 0.09, 0.11), (0, 0.045, 0.055), LAYER_FOODS),
                                              loaf_parts(0.11, cut_end=True), "the loaf, half eaten"))
    crumbs = [part("Crumb%d" % i, "box", (x, 0.004, z), (s, s * 0.7, s * 1.2), CRUST if i % 3 == 0 else CRUMB, rot=(0, i * 37, 0))
              for i, (x, z, s) in enumerate(((0, 0, 0.012), (0.02, 0.01, 0.008), (-0.018, 0.015, 0.01), (0.01, -0.02, 0.007),
                                             (-0.012, -0.012, 0.009), (0.025, -0.008, 0.006)))]
    template("Foods", "BreadCrumbs", food_model("BreadCrumbs", "Foods", box_collider((0.06, 0.012, 0.05), (0, 0.006, 0), LAYER_FOODS),
                                                crumbs, "crumbs left of the loaf"))


MOULD, MOULD_DARK = rgb("8fa36a"), rgb("5d6e45")


def mouldy_bread():
    spots = [part("Mould%d" % i, "sphere", (x, y, z), (d, d * 0.35, d * 0.8), MOULD if i % 2 else MOULD_DARK, rot=(0, i * 41, 0))
             for i, (x, y, z, d) in enumerate(((0.015, 0.089, 0.05, 0.032), (-0.02, 0.086, -0.03, 0.026),
                                                (0.008, 0.09, -0.075, 0.02), (-0.012, 0.088, 0.085, 0.018)))]
    whole = food_model("Model", "Foods", box_collider((0.11, 0.09, 0.22), (0, 0.045, 0), LAYER_FOODS), loaf_parts(0.22) + spots)
    # Each of its two payouts poisons for 2.5 s (two ticks, whatever the frame rate), and the second
    # poisoning adds to the first: 1 + 1 and then 2 + 2 health and maximum health. A new cockroach (10 of
    # 10) ends at 5 of 5, and one with less health left survives it too: it hurts more than the loaf
    # gives, but it does not kill.
    whole_food("MouldyBread", whole, CRUMB, "a mouldy loaf, 22 cm, poisoned; child 0 the model, child 1 the eating effect",
               extra=[{"type": "Toxic", "hpAttack": 1, "maxHpAttack": 1, "toxicTime": 2.5}])


def pack():
    size = (0.14, 0.11, 0.26)
    inv = [1.0 / s for s in size]
    loaf = instance("Foods/Bread", name="Bread", pos=(0, -0.5 + 0.004 / size[1], 0), scale=inv,
                    overrides=[{"path": "Model", "tag": "InPackFoods"}])
    template("Foods", "Pack", obj("Pack", tag="FoodsPack", scale=list(size), comps=[
        renderer("box", rgb("bcd8f0", 0.55), texture="PackPrint"),
        box_collider((1, 1, 1), layer=LAYER_FOODS),
        {"type": "DestructibleGoods", "hp": 3},
        # Each bite leaves its tooth marks in the film where the cockroach's mouth met the bag (12 px of the
        # 64 px print, about 3 cm on the bag's long side).
        {"type": "TexturesModflyByRaycastHit", "targetTexture": ["marks/Bite"], "showOnRenderer": True,
         "markNo": 0, "markWidth": 12, "markHeight": 12},
        {"type": "FoodsPack", "food": ["Bread/Model"]},
    ], children=[loaf], comment=("a bag of bread, 14 x 11 x 26 cm, origin at its centre; its only children are the "
                                 "foods inside (the bag's scale is undone on them)")))


# ---- Breakable goods ---------------------------------------------------------------------------------

PORCELAIN, COBALT, CRACK = rgb("f2f4f7"), rgb("2a4fa8"), rgb("2a2a2a")


def vase_parts(broken):
    ps = [part("Foot", "cylinder", (0, 0.01, 0), (0.07, 0.01, 0.07), PORCELAIN),
          part("Belly", "sphere", (0, 0.1, 0), (0.15, 0.17, 0.15), PORCELAIN),
          part("Band", "cylinder", (0, 0.1, 0), (0.152, 0.012, 0.152), COBALT)]
    if not broken:
        ps += [part("Neck", "cylinder", (0, 0.21, 0), (0.06, 0.05, 0.06), PORCELAIN),
               part("Lip", "cylinder", (0, 0.262, 0), (0.085, 0.008, 0.085), COBALT)]
    else:
        ps += [part("Stump", "cylinder", (0, 0.19, 0), (0.06, 0.018, 0.06), PORCELAIN),
               part("Edge", "cone", (0.012, 0.212, 0), (0.02, 0.02, 0.02), PORCELAIN, rot=(0, 0, 10)),
               part("CrackA", "box", (0.06, 0.12, 0.038), (0.003, 0.09, 0.003), CRACK, rot=(0, 0, 25)),
               part("CrackB", "box", (-0.05, 0.09, 0.05), (0.003, 0.07, 0.003), CRACK, rot=(10, 0, -30)),
               part("ShardA", "box", (0.11, 0.004, 0.05), (0.04, 0.006, 0.025), PORCELAIN, rot=(0, 30, 0)),
               part("ShardB", "box", (0.09, 0.004, -0.06), (0.025, 0.006, 0.02), COBALT, rot=(0, -50, 0))]
    return ps


MUG, MUG_STRIPE, COFFEE = rgb("f0b429"), rgb("c43b2f"), rgb("4a2a14")


def cup_parts(broken):
    ps = [part("Body", "cylinder", (0, 0.045, 0), (0.08, 0.045, 0.08), MUG),
          part("Stripe", "cylinder", (0, 0.07, 0), (0.082, 0.006, 0.082), MUG_STRIPE),
          part("Coffee", "cylinder", (0, 0.084, 0), (0.068, 0.002, 0.068), COFFEE)]
    if not broken:
        ps += [segment("HandleTop", (0.038, 0.07, 0), (0.06, 0.062, 0), 0.006, MUG),
               segment("HandleSide", (0.06, 0.062, 0), (0.06, 0.028, 0), 0.006, MUG),
               segment("HandleBottom", (0.06, 0.028, 0), (0.038, 0.02, 0), 0.006, MUG)]
    else:
        ps += [part("Chip", "box", (-0.03, 0.085, 0.026), (0.03, 0.02, 0.012), rgb("3a2a1a"), rot=(0, 40, 0)),
               part("Crack", "box", (-0.02, 0.05, 0.04), (0.003, 0.07, 0.003), CRACK, rot=(0, 0, 15)),
               segment("HandleStub", (0.038, 0.07, 0), (0.05, 0.067, 0), 0.006, MUG),
               part("Spill", "cylinder", (-0.07, 0.001, 0.03), (0.09, 0.001, 0.06), COFFEE)]
    return ps


def goods():
    for name, height, radius, parts_fn, what in (("Vase", 0.27, 0.075, vase_parts, "a porcelain vase, 27 cm"),
                                                 ("Cup", 0.09, 0.045, cup_parts, "a mug, 9 cm")):
        template("Goods", name, obj(name, tag="FoodsPack", comps=[
            capsule_collider(radius, height, (0, height / 2, 0), 1, LAYER_HOUSE),
            {"type": "DestructibleGoods", "hp": 4, "damagedPre": "Goods/" + name + "Damaged"}],
            children=[obj("Model", children=parts_fn(False))],
            comment=what + "; tagged so the bite reaches it; child 0 the intact model"))
        template("Goods", name + "Damaged", obj(name + "Damaged", children=parts_fn(True),
                                                comment="the damaged " + name.lower()))


# ---- The bag's weapons -----------------------------------------------------------------------------------

# Damage per hit. The bag's entries grow stronger with the index (the humans reach for later entries
# against a stronger player): the newspaper, the can's puffs, the slipper.
NEWSPAPER_ATTACK, SPRAY_ATTACK, SLIPPER_ATTACK = 2, 1, 3
# The bag of the man and the woman, in bag order: entry 1 is always the insecticide.
BAG = ["Weapons/Newspaper", "Weapons/Insecticide", "Weapons/Slipper"]


def weapon_bag():
    """The Bag component of a human who carries weapons."""
    return {"type": "Bag", "placements": list(BAG)}


def weapons():
    paper, ink = rgb("e6e2d6"), rgb("6b6b6b")
    rolls = [part("Roll", "cylinder", (0, 0, 0.17), (0.06, 0.2, 0.06), paper, rot=(90, 0, 0)),
             part("Band", "cylinder", (0, 0, 0.05), (0.063, 0.006, 0.063), rgb("c8302c"), rot=(90, 0, 0))]
    rolls += [part("Print%d" % i, "cylinder", (0, 0, 0.1 + 0.06 * i), (0.0615, 0.012, 0.0615), ink, rot=(90, 0, 0))
              for i in range(4)]
    template("Weapons", "Newspaper", obj("Newspaper", comps=[
        box_collider((0.07, 0.07, 0.42), (0, 0, 0.17), LAYER_HUMANS, trigger=True),
        {"type": "HumanWeapon", "attack": NEWSPAPER_ATTACK}], children=rolls,
        comment="a rolled newspaper held at its end (origin), reaching along +z; a trigger hit volume"))
    rubber, strap = rgb("2f7fd1"), rgb("f4f4f4")
    template("Weapons", "Slipper", obj("Slipper", comps=[
        box_collider((0.11, 0.04, 0.28), (0, 0, 0.12), LAYER_HUMANS, trigger=True),
        {"type": "HumanWeapon", "attack": SLIPPER_ATTACK}], children=[
        part("Sole", "sphere", (0, 0, 0.12), (0.1, 0.025, 0.28), rubber),
        part("Tread", "sphere", (0, -0.006, 0.12), (0.095, 0.018, 0.27), rgb("1d4f86")),
        segment("StrapL", (0, 0.012, 0.2), (-0.045, 0.02, 0.13), 0.006, strap),
        segment("StrapR", (0, 0.012, 0.2), (0.045, 0.02, 0.13), 0.006, strap)],
        comment="a flip-flop held at its heel (origin), reaching along +z; a trigger hit volume"))
    can, band, label = rgb("2f8f3a"), rgb("d6322a"), rgb("f2d03b")
    # One puff a second, each flying 1.2 m/s for 3 s; the spout's LookTarget keeps it on the player once a
    # human has taken the can.
    can_comps = [{"type": "AudioSource"},
                 {"type": "Insecticide", "sprayPre": "Effects/Spray", "spoutPos": "Spout", "spraySpeed": 1.2,
                  "attackTime": 1.0, "desTime": 3.0}]
    template("Weapons", "Insecticide", obj("Insecticide", comps=can_comps, children=[
        part("Can", "cylinder", (0, 0, 0), (0.065, 0.1, 0.065), can),
        part("Label", "cylinder", (0, 0.01, 0), (0.067, 0.04, 0.067), label),
        part("Band", "cylinder", (0, -0.07, 0), (0.067, 0.01, 0.067), band),
        part("Shoulder", "sphere", (0, 0.1, 0), (0.065, 0.03, 0.065), rgb("b8b8b8")),
        part("Button", "cylinder", (0, 0.115, 0), (0.03, 0.012, 0.03), rgb("f4f4f4")),
        obj("Spout", pos=(0, 0.118, 0.016), comps=[{"type": "LookTarget"}], children=[
            part("Nozzle", "cylinder", (0, 0, 0.006), (0.006, 0.006, 0.006), rgb("303030"), rot=(90, 0, 0))],
            comment="puffs start here and fly along its +z")],
        comment="an insecticide can held at its middle (origin)"))


def build_all():
    effects()
    apple()
    banana()
    bread()
    mouldy_bread()
    pack()
    goods()
    weapons()
