#!/usr/bin/env python3
"""Writes the game scenes' UI templates: the HUD (UI/GamePlayUI) and the screen manager with its pause
panel, win and lose screens and evolution panel (UI/GameScreens), into DIR/templates/UI (default: the
repository's content/).

Canvases match the screen's height (1080 canvas units at any size), so a landscape phone from 16:9 to
21:9 only gains width; everything is anchored to the corner or edge it belongs to. Buttons are at
least 150 units across: over 9 mm on a phone's 6.5 cm tall screen.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import content_gen  # noqa: E402

INK = [1, 0.97, 0.9, 1]
DARK = [0.08, 0.06, 0.05, 0.72]
BUTTON = [0.16, 0.13, 0.11, 0.78]
ACCENT = [0.78, 0.2, 0.16, 0.92]


def rect(amin, amax=None, pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    if any(pos):
        r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r


def stretch(inset=(0, 0)):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": list(inset)}


def image(color, sprite=None, raycast=False, **kw):
    c = {"type": "UiImage"}
    if sprite:
        c["sprite"] = sprite
    c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    c.update(kw)
    return c


def text(value, size, color=INK, align=None):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color}
    if align is not None:
        c["alignment"] = align
    return c


def node(name, comps, children=None, active=None, comment=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if active is not None:
        o["active"] = active
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def label(value, size, inset=(0, 0), color=INK, align=None, name="Label"):
    return node(name, [stretch(inset), text(value, size, color, align)])


def button(name, amin, pos, size, caption, font=48, held=False, sprite="Circle", color=BUTTON, calls=None,
           pivot=None, active=None):
    comps = [rect(amin, pos=pos, size=size, pivot=pivot), image(color, sprite, raycast=True)]
    b = {"type": "Button"}
    if calls:
        b["onClickCalls"] = calls
    comps.append(b)
    if held:
        comps.append({"type": "OnButtonPressed"})
    return node(name, comps, [label(caption, font)], active=active)


def anim(states, default=None, unscaled=False):
    a = {"type": "UIAnimator", "states": states}
    if default:
        a["defaultState"] = default
    if unscaled:
        a["unscaledTime"] = True
    return a


def state(name, length, keys=None, loop=False):
    s = {"name": name, "length": length}
    if loop:
        s["loop"] = True
    s["keys"] = keys or []
    return s


def key(t, alpha=None, scale=None, offset=None):
    k = {"time": t}
    if alpha is not None:
        k["alpha"] = alpha
    if scale is not None:
        k["scale"] = [scale, scale]
    if offset is not None:
        k["offset"] = list(offset)
    return k


def canvas(order):
    return {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortOrder": order}


# ---- The HUD ------------------------------------------------------------------------------------------

def health():
    flash = anim([
        state("Idle", 0.1),
        state("UIHpBeAttack", 0.6, [key(0, 1, 1.12), key(0.1, 0.35), key(0.2, 1), key(0.3, 0.35), key(0.6, 1, 1)]),
        state("UIHpBeFind", 1.2, [key(0, 1, 1), key(0.3, 0.55, 1.05), key(0.6, 1, 1), key(0.9, 0.55, 1.05),
                                  key(1.2, 1, 1)]),
    ])
    return node("Health", [rect((0, 1), pos=(40, -36), size=(600, 64), pivot=(0, 1)), flash], [
        node("Back", [stretch(), image(DARK, "RoundedRect")]),
        node("Bar", [stretch((-16, -16)), image([0.86, 0.16, 0.14, 1], "RoundedRect", fillAmount=1)]),
        node("Caption", [rect((0, 0.5), pos=(24, 0), size=(120, 56), pivot=(0, 0.5)), text("生命", 40, align=3)]),
        node("HpNum", [rect((1, 0.5), pos=(-24, 0), size=(240, 56), pivot=(1, 0.5)), text("10", 44, align=5)]),
    ])


def find_gauge():
    # Image 0 is the fill, drawn over its back (a later sibling draws on top); the images and the
    # caption fade out together once the player is no longer noticed.
    return node("FindValue", [rect((0, 1), pos=(40, -116), size=(420, 40), pivot=(0, 1))], [
        node("Back", [stretch(), image([0.08, 0.06, 0.05, 0], "RoundedRect")]),
        node("Fill", [stretch((-10, -10)), image([1, 0.78, 0.2, 0], "RoundedRect", fillAmount=0)]),
        node("Caption", [rect((1, 0.5), pos=(16, 0), size=(200, 48), pivot=(0, 0.5)),
                         text("警觉", 36, [1, 0.9, 0.6, 0], align=3)]),
        node("Eye", [rect((1, 0.5), pos=(110, 0), size=(34, 34)), image([1, 0.78, 0.2, 0], "Circle")]),
    ])


def heart_rates():
    looks = [("HeartRate0", "心跳平稳", [0.3, 0.7, 0.35, 0.85]),
             ("HeartRate1", "心跳加快", [0.95, 0.7, 0.2, 0.9]),
             ("HeartRate2", "心跳剧烈", [0.9, 0.18, 0.15, 0.95])]
    out = []
    for i, (name, caption, color) in enumerate(looks):
        out.append(node(name, [rect((0, 1), pos=(40, -116), size=(300, 64), pivot=(0, 1)), image(color, "RoundedRect")],
                        [label(caption, 40)], active=(i == 0)))
    return out


def blood_counters():
    items = []
    for i, (name, caption) in enumerate((("GirlBlood", "AB型"), ("WomanBlood", "A型"), ("ManBlood", "B型"))):
        pop = anim([state("Idle", 0.1), state("Show", 0.45, [key(0, 1, 1.45), key(0.45, 1, 1)])])
        items.append(node(name, [rect((0, 1), pos=(360 + i * 190, -116), size=(170, 64), pivot=(0, 1)),
                                 image(DARK, "RoundedRect"), pop], [
            # The count is the item's first child: the HUD writes it.
            node("Count", [rect((1, 0.5), pos=(-14, 0), size=(70, 56), pivot=(1, 0.5)), text("0", 42, align=5)]),
            node("Type", [rect((0, 0.5), pos=(14, 0), size=(100, 56), pivot=(0, 0.5)),
                          text(caption, 36, [1, 0.75, 0.72, 1], align=3)]),
        ]))
    return items


def clock():
    hand = lambda name, length, width, color: node(name, [
        rect((0.5, 0.5), size=(width, length), pivot=(0.5, 0.08)), image(color, "RoundedRect")])
    marks = [node("Mark%d" % h, [rect((0.5, 0.5), pos=(
        round(88 * __import__("math").sin(h * 3.14159265 / 6), 1),
        round(88 * __import__("math").cos(h * 3.14159265 / 6), 1)), size=(12, 12)), image(INK, "Circle")])
        for h in range(12)]
    face = node("Face", [rect((0.5, 0.5), size=(220, 220)), image([0.1, 0.08, 0.07, 0.85], "Circle"),
                         {"type": "Timer"}],
                # Child 0 the minute hand, child 1 the hour hand.
                [hand("MinuteHand", 92, 10, INK), hand("HourHand", 62, 16, [1, 0.75, 0.4, 1])] + marks)
    panel = anim([
        state("Hidden", 0.05, [key(0, 0), key(0.05, 0)]),
        state("UIShowTimer", 5.0, [key(0, 0, 0.8), key(0.3, 1, 1), key(4.5, 1, 1), key(5.0, 0, 1)]),
    ], default="Hidden")
    # Under the top-right buttons and clear of the action buttons below it.
    return node("Timer", [rect((1, 1), pos=(-40, -180), size=(230, 230), pivot=(1, 1)), panel], [face],
                comment="the clock panel: shown for a few seconds by the clock button")


def joystick():
    return node("Joystick", [rect((0, 0), pos=(70, 70), size=(360, 360), pivot=(0, 0)),
                             image([0.1, 0.08, 0.07, 0.35], "Circle", raycast=True),
                             {"type": "VirtualJoystick", "handle": "Joystick/Handle", "radius": 150, "deadZone": 0.08}], [
        node("Ring", [stretch((-24, -24)), image([1, 1, 1, 0.12], "Circle")]),
        node("Handle", [rect((0.5, 0.5), size=(150, 150)), image([0.95, 0.92, 0.85, 0.7], "Circle")]),
    ], comment="the virtual joystick: axes Horizontal and Vertical")


def slider():
    # Narrow enough to stay clear of the eat and fly-up buttons on a 16:9 screen.
    return node("EatSlider", [rect((0.5, 0), pos=(0, 330), size=(560, 40)), image(DARK, "RoundedRect"),
                              {"type": "Slider", "interactable": False, "fillRect": "EatSlider/Fill/Bar"}], [
        node("Fill", [stretch((-12, -12))], [
            node("Bar", [stretch(), image([0.95, 0.55, 0.25, 1], "RoundedRect")])]),
    ], active=False)


def hud():
    br = (1, 0)
    mode1 = node("Mode1", [stretch()], [
        find_gauge(),
        button("Attack", br, (-260, 250), (250, 250), "咬", 84, color=ACCENT),
        button("Jump", br, (-560, 150), (180, 180), "跳", 64),
        button("Eat", br, (-520, 430), (180, 180), "吃", 64, held=True),
        button("Restry", br, (-230, 560), (160, 160), "翻身", 44),
        # Over the restore button until a rewarded advert unlocks it for good; a touch asks for that advert.
        # It names what it covers and how to open it.
        node("LockRestry", [rect(br, pos=(-230, 560), size=(160, 160)), image([0.1, 0.1, 0.1, 1], "Circle", raycast=True),
                            {"type": "Button"}], [
            node("Label", [rect((0.5, 0.5), pos=(0, 16), size=(150, 50)), text("翻身", 34, [0.75, 0.72, 0.68, 1])]),
            node("Unlock", [rect((0.5, 0.5), pos=(0, -30), size=(150, 34)), text("看广告解锁", 26, [1, 0.85, 0.4, 1])]),
        ]),
    ], comment="the cockroach's controls")
    mode2 = node("Mode2", [stretch()], heart_rates() + blood_counters() + [
        button("Smoking", br, (-260, 250), (250, 250), "吸血", 64, color=ACCENT),
        button("Adsorbent", br, (-250, 560), (180, 180), "吸附", 52),
        button("FlyUp", br, (-580, 420), (180, 180), "上升", 48, held=True),
        button("FlyDown", br, (-580, 160), (180, 180), "下降", 48, held=True),
        button("UpLevel", (1, 1), (-490, -90), (160, 160), "进化", 48, color=[0.45, 0.2, 0.55, 0.9]),
    ], comment="the mosquito's controls")
    # Below the status rows also while it slides in from 24 units higher.
    tips = node("Tips", [rect((0.5, 1), pos=(0, -210), size=(1100, 110), pivot=(0.5, 1)),
                         image(DARK, "RoundedRect"),
                         anim([state("UIShowTips", 3.0, [key(0, 0, 0.96, (0, 24)), key(0.3, 1), key(2.6, 1),
                                                         key(3.0, 0, None, (0, 12))])])],
                [node("TipsText", [stretch((-60, 0)), text("", 52)])])
    pursued = node("Pursued", [rect((0.5, 1), pos=(0, -330), size=(620, 84), pivot=(0.5, 1)),
                               image([0.75, 0.08, 0.06, 0.85], "RoundedRect"),
                               anim([state("Blink", 0.8, [key(0, 1), key(0.4, 0.45), key(0.8, 1)], loop=True)])],
                   [label("人类正在追你！", 48)], active=False)
    fields = {
        "type": "GamePlayUI",
        "eatButton": "Mode1/Eat", "attackButton": "Mode1/Attack", "jumpButton": "Mode1/Jump",
        "pauseButton": "Pause", "restryButton": "Mode1/Restry",
        "hpImg": "Health/Bar", "hpNumText": "Health/HpNum", "hpAnima": "Health",
        "eatSlider": "EatSlider",
        "findValueImg": ["Mode1/FindValue/Fill", "Mode1/FindValue/Back", "Mode1/FindValue/Eye"],
        "findValueCaption": "Mode1/FindValue/Caption",
        "pursuedPlane": "Pursued", "tipsAnima": "Tips", "tipsText": "Tips/TipsText",
        "showTimerButton": "ShowTimer", "timer": "Timer",
        "smokingButton": "Mode2/Smoking", "flyUpButton": "Mode2/FlyUp", "flyDownButton": "Mode2/FlyDown",
        "adsorbentButton": "Mode2/Adsorbent", "adsorbentSkinImg": "Circle", "outSkinImg": "RoundedRect",
        "adsorbentSkinLabel": "吸附", "outSkinLabel": "脱离",
        "smokingLabel": "吸血", "stopSmokingLabel": "停止",
        "openeUpLevelUIButton": "Mode2/UpLevel",
        "heartRateImg": ["Mode2/HeartRate0", "Mode2/HeartRate1", "Mode2/HeartRate2"],
        "beckoningItme": ["Mode2/GirlBlood", "Mode2/WomanBlood", "Mode2/ManBlood"],
        "lockRestoyButton": "Mode1/LockRestry",
        "mode1Controls": "Mode1", "mode2Controls": "Mode2",
    }
    return node("GamePlayUI", [canvas(10), stretch(), fields, {"type": "AudioSource", "loop": True}], [
        health(),
        # Under the health and status rows, a thumb's size: a rewarded advert heals fully (the screens
        # bind it to their AdsManager).
        button("WatchAdHp", (0, 1), (180, -280), (280, 150), "看广告回血", 40, sprite="RoundedRect"),
        joystick(), slider(), mode1, mode2, clock(), tips, pursued,
        button("Pause", (1, 1), (-110, -90), (150, 150), "II", 56),
        button("ShowTimer", (1, 1), (-300, -90), (150, 150), "时钟", 40),
    ], comment="the in-game HUD; generated by tools/ui/make_ui.py")


# ---- The screens -----------------------------------------------------------------------------------

def dim(alpha=0.55):
    # Blocks the touches meant for the game behind it.
    return node("Dim", [stretch(), image([0, 0, 0, alpha], raycast=True)])


def panel_button(name, y, caption, color=BUTTON, calls=None, width=560):
    return button(name, (0.5, 0.5), (0, y), (width, 150), caption, 52, sprite="RoundedRect", color=color,
                  calls=calls)


def pause():
    opening = anim([state("UIPauseButton", 0.35, [key(0, 0, 0.85), key(0.35, 1, 1)])])
    return node("GamePauseUI", [canvas(30), stretch(), opening,
                                {"type": "GamePauseUI", "mainMenuButton": "GamePauseUI/Panel/MainMenu",
                                 "resumeButton": "GamePauseUI/Panel/Resume",
                                 "saveGameButton": "GamePauseUI/Panel/SaveGame",
                                 "tipsAsset": ["Mode1Tips", "Mode2Tips"]}], [
        dim(),
        node("Panel", [rect((0.5, 0.5), size=(760, 720)), image([0.12, 0.1, 0.09, 0.95], "RoundedRect")], [
            node("Title", [rect((0.5, 1), pos=(0, -60), size=(600, 100), pivot=(0.5, 1)), text("游戏暂停", 72)]),
            panel_button("Resume", 100, "继续游戏", ACCENT),
            panel_button("SaveGame", -70, "保存游戏"),
            panel_button("MainMenu", -240, "主菜单"),
        ]),
    ], active=False, comment="the pause panel; time stops once UIPauseButton has played through")


def end_screen(name, title, subtitle, color, call):
    show = anim([state("Show", 0.6, [key(0, 0, 1.2), key(0.6, 1, 1)])])
    return node(name, [canvas(35), stretch(), show], [
        dim(0.6),
        node("Title", [rect((0.5, 0.5), pos=(0, 200), size=(1200, 200)), text(title, 150, color)]),
        node("Subtitle", [rect((0.5, 0.5), pos=(0, 40), size=(1400, 90)), text(subtitle, 52)]),
        panel_button("Continue", -180, "继续", ACCENT, calls=[{"target": "", "method": call}]),
    ], active=False)


def up_level():
    rows = [
        # track, item, stock text, cost text, caption
        (0, 1, "A型血（女主人）"),
        (1, 2, "B型血（男主人）"),
        (2, 0, "AB型血（女孩）"),
    ]
    cost_text = {0: 2, 1: 1, 2: 0}
    children = [node("Title", [rect((0.5, 1), pos=(0, -40), size=(800, 100), pivot=(0.5, 1)), text("进化", 72)]),
                button("Close", (1, 1), (-100, -100), (150, 150), "关闭", 44, color=[0.3, 0.1, 0.1, 0.9])]
    for row, (track, item, caption) in enumerate(rows + [(None, 3, "特殊血液（专家）")]):
        y = 250 - row * 165
        kids = [
            node("Caption", [rect((0, 0.5), pos=(40, 0), size=(460, 100), pivot=(0, 0.5)), text(caption, 44, align=3)]),
            node("StockCaption", [rect((0.5, 0.5), pos=(-40, 0), size=(150, 100)), text("库存", 36, [0.8, 0.8, 0.8, 1])]),
            node("Stock", [rect((0.5, 0.5), pos=(60, 0), size=(120, 100)), text("0", 48)]),
            # Held, it keeps spending: a step takes up to 60 units.
            button("Spend", (1, 0.5), (-140, 0), (240, 150), "注入", 48, sprite="RoundedRect", color=ACCENT,
                   held=True),
        ]
        if track is not None:
            kids += [
                node("Marker", [rect((0.5, 0.5), pos=(-200, 0), size=(56, 56)),
                                image([0.35, 0.35, 0.35, 1], "Circle")]),
                node("CostCaption", [rect((1, 0.5), pos=(-450, 0), size=(120, 100)), text("还需", 36, [0.8, 0.8, 0.8, 1])]),
                node("Cost", [rect((1, 0.5), pos=(-345, 0), size=(110, 100)), text("20", 48, [1, 0.85, 0.5, 1])]),
            ]
        children.append(node("Track%d" % row, [rect((0.5, 0.5), pos=(0, y), size=(1400, 150)),
                                                image([0.2, 0.17, 0.15, 0.9], "RoundedRect")], kids))
    children.append(button("UpLevel", (0.5, 0), (0, 100), (520, 150), "进化！", 60, sprite="RoundedRect",
                           color=[0.45, 0.2, 0.55, 0.95], active=False))
    children.append(node("LevelTips", [rect((0.5, 0.5), pos=(0, 0), size=(900, 160)),
                                       anim([state("Idle", 0.1, [key(0, 0)]),
                                             state("UIShowUpLevelTips", 1.4, [key(0, 0, 0.6), key(0.2, 1, 1.1),
                                                                              key(1.1, 1, 1), key(1.4, 0, 1)])])],
                         [label("进化之路更近一步！", 64, color=[1, 0.85, 0.4, 1])]))
    # The blood an advert granted: the girl's, the man's and the woman's, in that order (GetAddBlood).
    granted = [node("Amount%d" % i, [rect((0.5, 0.5), pos=(x, -40), size=(240, 80)), text("", 56, [1, 0.85, 0.4, 1])])
               for i, x in enumerate((-280, 0, 280))]
    captions = [node("Caption%d" % i, [rect((0.5, 0.5), pos=(x, 20), size=(260, 60)), text(c, 36)])
                for i, (x, c) in enumerate(((-280, "女孩"), (0, "男主人"), (280, "女主人")))]
    children.append(node("WatchAdGetProp", [rect((0.5, 0.5), size=(900, 300)),
                                            image([0.1, 0.3, 0.15, 0.95], "RoundedRect"),
                                            anim([state("Show", 2.0, [key(0, 0), key(0.3, 1), key(1.7, 1), key(2.0, 0)])]),
                                            {"type": "GetAddBlood",
                                             "texts": ["UpLevelUI/Panel/WatchAdGetProp/Amount%d" % i for i in range(3)]}],
                         [node("Title", [rect((0.5, 1), pos=(0, -20), size=(800, 80), pivot=(0.5, 1)),
                                         text("获得血液！", 60)])] + captions + granted, active=False))
    # Top left, clear of the panel's rounded corner and of the level button at the bottom.
    children.append(button("WatchAd", (0, 1), (380, -100), (400, 150), "看广告得血液", 44, sprite="RoundedRect",
                           color=[0.16, 0.4, 0.22, 0.95],
                           calls=[{"target": "", "method": "WatchVideoAdGetProp", "argument": "AddBlood"}]))
    # track row index by track number
    # Paths from the screens' root, which holds the panel.
    P = "UpLevelUI/Panel/"
    row_of = {track: i for i, (track, _, _) in enumerate(rows)}
    item_row = {item: i for i, (_, item, _) in enumerate(rows)}
    item_row[3] = 3
    fields = {
        "type": "UpLevelUI", "closeButton": P + "Close", "upLevelButton": P + "UpLevel",
        "itmeButton": [P + "Track%d/Spend" % item_row[i] for i in range(4)],
        "itmes": [P + "Track%d/Stock" % item_row[i] for i in range(4)],
        "localLevelImg": [P + "Track%d/Marker" % row_of[t] for t in range(3)],
        "upLocalLevelTipsText": [P + "Track%d/Cost" % row_of[t] for t in (2, 1, 0)],
        "upLevelTipsAnima": P + "LevelTips", "watchAdGetPropPlane": P + "WatchAdGetProp",
    }
    assert [cost_text[t] for t in (2, 1, 0)] == [0, 1, 2]
    slide = anim([state("UIShowUpLevel", 0.35, [key(0, 0, 1, (0, -1300)), key(0.35, 1, 1, (0, 0))])])
    return node("UpLevelUI", [canvas(20), stretch(), slide, fields], [
        node("Panel", [rect((0.5, 0.5), size=(1560, 1040)), image([0.1, 0.08, 0.08, 0.96], "RoundedRect", raycast=True)],
             children),
    ], comment="the evolution panel; closed, it waits below the screen")


def reward_call(path, reward):
    """A HUD control that asks the screens' AdsManager (on their root) for a rewarded advert."""
    return {"path": path, "component": "Button", "fields": {"onClickCalls": [
        {"target": "", "method": "WatchVideoAdGetProp", "argument": reward}]}}


# Rewards for adverts: the HUD's cover over the restore button, the evolution panel's blood plane, and the
# end screens' buttons, which show an interstitial advert.
ADS = {"type": "AdsManager", "lockRestoyButton": "GamePlayUI/Mode1/LockRestry",
       "watchAdGetPropPlane": "UpLevelUI/Panel/WatchAdGetProp",
       "showAdButton": ["GameWinUI/Continue", "GameLoseUI/Continue"]}


def screens():
    fields = {"type": "GamePlayUIManager", "gamePlayUI": "GamePlayUI", "gamePauseUI": "GamePauseUI",
              "gameWinUI": "GameWinUI", "gameLoseUI": "GameLoseUI",
              "upLevelUI": "UpLevelUI"}
    return node("GamePlayUIManager", [fields, {"type": "AudioSource"}, ADS], [
        {"template": "UI/GamePlayUI", "name": "GamePlayUI", "overrides": [
            reward_call("Mode1/LockRestry", "UnlockRestoyButton"), reward_call("WatchAdHp", "AddHp")]},
        up_level(), pause(),
        end_screen("GameWinUI", "胜利！", "这个家现在是你的了", [1, 0.85, 0.3, 1], "GameWinContinue"),
        end_screen("GameLoseUI", "失败", "你被人类消灭了", [0.9, 0.25, 0.2, 1], "GameLoseContinue"),
    ], comment="the screens of a game scene and their manager, whose audio source is the scene's music; each "
                "scene gives it its own loading screen (loadSceneUI)")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--content", default=os.path.normpath(os.path.join(here, "..", "..", "content")))
    args = ap.parse_args()
    for name, data in (("GamePlayUI", hud()), ("GameScreens", screens())):
        content_gen.write_json(os.path.join(args.content, "templates", "UI", name + ".json"), data)


if __name__ == "__main__":
    main()
