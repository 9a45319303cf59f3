#!/usr/bin/env python3
"""Writes the driving level's scene, content/scenes/F.json: the level settings, the missions
(truck start points with headings) and destination points, the marker spawner, camera, sun,
ground and a few obstacles, the truck HUD, the level GUI and the driving controls.

The mission starts and destinations come from content/data/world_layout.json when it exists (so
they sit on the roads and depots of the finished world), else from a built-in layout. The output
is deterministic. Run from the repository root.
"""
import json
import math
import os

import content_json

LAYOUT_FILE = os.path.join("content", "data", "world_layout.json")

MISSIONS = 12       # mission i is of kind i mod 5; the last entry is never chosen
# Which of the world's mission starts each mission takes, and whether it faces the other way
# (from the other lane). A budget counts the straight line, so a start faces the way its
# first-cycle route leaves (a turn in the road costs a careful driver half a minute); chosen
# from `lc_drivetest routes` and measured autopilot drives (`lc_drivetest budget`).
START_ORDER = [(3, True), (1, True), (2, False), (3, False), (0, True), (5, False),
               (6, False), (7, False), (8, False), (9, True), (10, True), (11, False)]
LANE = 2.5          # m from a road's centre line to its lane's
# Mission 0 serves level 1 and, five cycles on, level 56 (at half the budget per metre): its
# start is the one where level 1's road is long beside its straight line and level 56's is
# short, so that level 1 leaves about a third of a careful drive's time and level 56 still a
# fifth or more. Mission 4's (level 5) has a winding route, not a straight one that would leave
# two thirds.
# s of budget per straight-line metre: a careful drive with the traffic (the autopilot: under
# 0.3 g, slow through turns) delivers level 1 with a third of its time to spare, the other
# first-cycle levels with a tenth or more (`lc_drivetest budget`).
TIME_PER_METRE = 0.40
# A traffic spawn point on every TRAFFIC_INTERVAL-th waypoint: busy, without jamming the junctions.
TRAFFIC_INTERVAL = 8
DESTINATIONS = 32
MAP_SIZE = 1640     # m across


def builtin_layout():
    """Starts on a ring of 500 m, destinations on rings of 150..750 m, all headings inward."""
    starts = []
    for i in range(MISSIONS):
        a = 2 * math.pi * i / MISSIONS
        x, z = 500 * math.sin(a), 500 * math.cos(a)
        starts.append({"position": [round(x, 2), 0.6, round(z, 2)],
                       "heading": round(math.degrees(a) + 180, 2) % 360})
    dests = []
    for j in range(DESTINATIONS):
        a = 2 * math.pi * ((j * 11) % DESTINATIONS) / DESTINATIONS + 0.1
        r = 150 + 600 * j / (DESTINATIONS - 1)
        dests.append([round(r * math.sin(a), 2), 0.0, round(r * math.cos(a), 2)])
    return {"size": MAP_SIZE, "missionStarts": starts, "destinations": dests}


def load_layout(root):
    path = os.path.join(root, LAYOUT_FILE)
    if os.path.exists(path):
        with open(path) as f:
            layout = json.load(f)
        if len(layout.get("missionStarts", [])) >= 11 and len(layout.get("destinations", [])) >= 30:
            return layout
    return builtin_layout()


def rect(pos=(0, 0), size=(100, 40), anchor=(0.5, 0.5), pivot=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, value, pos, size, font=28, color=(1, 1, 1, 1), anchor=(0.5, 0.5), align="MiddleCenter"):
    return {"name": name, "components": [rect(pos, size, anchor),
                                          {"type": "Text", "text": value, "fontSize": font,
                                           "alignment": align, "color": list(color)}]}


def button(name, label, pos, size=(260, 80), color=(0.95, 0.6, 0.1, 1), anchor=(0.5, 0.5)):
    return {"name": name,
            "components": [rect(pos, size, anchor), {"type": "Image", "color": list(color), "cornerRadius": 12},
                           {"type": "Button"}],
            "children": [{"name": "Label", "components": [stretch(), {
                "type": "Text", "text": label, "fontSize": 30, "alignment": "MiddleCenter",
                "color": [1, 1, 1, 1]}]}]}


def panel(name, children, shade=(0, 0, 0, 0), active=False):
    return {"name": name, "active": active,
            "components": [stretch(), {"type": "CanvasGroup", "alpha": 1},
                           {"type": "Image", "color": list(shade), "raycastTarget": shade[3] > 0}],
            "children": children}


def box(name, pos, scale, color, rot=0):
    return {"name": name, "position": pos, "rotation": [0, rot, 0], "scale": scale,
            "components": [{"type": "BoxCollider"},
                           {"type": "MeshRenderer", "mesh": "box", "materials": [color]}]}


def obstacles(layout):
    """A few crates, walls and containers away from every start and destination."""
    taken = [s["position"] for s in layout["missionStarts"]] + list(layout["destinations"])
    half = layout["size"] / 2 - 60
    spots = []
    for i in range(200):
        a = 2.399963 * i  # golden angle: an even spread
        r = half * math.sqrt((i + 0.5) / 200)
        spots.append((round(r * math.sin(a), 1), round(r * math.cos(a), 1)))
    kinds = [([3, 2, 3], [0.55, 0.4, 0.25, 1]),      # crate stack
             ([12, 2.5, 1], [0.6, 0.6, 0.58, 1]),    # concrete wall
             ([2.5, 2.6, 6], [0.2, 0.45, 0.65, 1])]  # container
    out = []
    for x, z in spots:
        if all(math.hypot(x - t[0], z - t[2]) > 40 for t in taken):
            size, color = kinds[len(out) % len(kinds)]
            out.append(box("Obstacle %d" % len(out), [x, size[1] / 2, z], size, color, rot=(len(out) * 37) % 180))
        if len(out) == 8:
            break
    return out


def hud():
    """The truck HUD: a world-space panel (1 reference pixel = 1 cm) that follows the truck."""
    def readout(panel_name, text_name, value, y):
        # A UI object's place is its rect's, so the row offset goes there.
        return {"name": panel_name, "components": [rect((0, y), (260, 52)),
                                                   {"type": "Image", "color": [0.05, 0.07, 0.12, 0.55],
                                                    "cornerRadius": 10}],
                "children": [text(text_name, value, (0, 0), (260, 52), font=34)]}
    return {"name": "CarUIHolder", "children": [{
        "name": "CarUI", "scale": [0.01, 0.01, 0.01],
        "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, rect((0, 0), (280, 240)),
                       {"type": "CarUI", "textSpeed": "textSpeed", "textCargo": "textCargo",
                        "textHealth": "textHealth", "textTime": "textTime", "panelCargo": "panelCargo",
                        "panelHealth": "panelHealth", "panelTime": "panelTime",
                        "rotationDamping": 1.5, "heightDamping": 3}],
        "children": [text("textSpeed", "0 km/h", (0, 90), (260, 50), font=40),
                     # Items and time are the most shown: they stand together under the speed.
                     readout("panelCargo", "textCargo", "0 / 0", 30),
                     readout("panelTime", "textTime", "0:00", -30),
                     readout("panelHealth", "textHealth", "100%", -90)]}]}


# ---- the level GUI: driving panel buttons, mission, boosters, pause, result panels, hints ----
GUI_CARD = (0.09, 0.12, 0.19, 0.96)     # panel cards
GUI_ORANGE = (0.95, 0.6, 0.1, 1)        # main action
GUI_BLUE = (0.2, 0.5, 0.85, 1)          # secondary action
GUI_GREY = (0.35, 0.38, 0.45, 1)        # leave
GUI_GREEN = (0.2, 0.7, 0.35, 1)         # paid with an ad
GUI_ICON_BUTTON = (0.15, 0.15, 0.18, 0.6)
# Touch targets: 9 mm on a 6-inch 20:9 phone (2400x1080, 1.5 screen pixels per reference pixel
# when the canvas expands) is 104 reference pixels, 108 once a notch and the home bar take their
# share; in-drive buttons are a little larger.
GUI_TOUCH = 110
GUI_ROUND = 112
GUI_MARGIN = 24
HINT_IDS = list(range(170, 180))
GUI_BUTTONS = ["btnCamera", "btnPause", "btnPExit", "btnPRestart", "btnPResume", "btnMStart", "btnStoreContinue",
               "btnMDGarage", "btnMDRestart", "btnMDContinue", "btnMFGarage", "btnMFRestart", "btnMFAds", "btnMap",
               "btnMapX", "btnLight"]
GUI_PANELS = ["panelPause", "panelBg", "panelMission", "panelStore", "panelMissionDone", "panelMissionF", "panelMap"]


def gui_text(name, cid, value, pos, size, font=28, color=(1, 1, 1, 1), anchor=(0.5, 0.5), align="MiddleCenter"):
    """A fixed caption: the English text, replaced by the table's text of `cid` when shown."""
    t = text(name, value, pos, size, font, color, anchor, align)
    t["components"][1]["raycastTarget"] = False
    if cid is not None:
        t["components"].append({"type": "LocalizationText", "cId": cid})
    return t


def gui_icon(name, sprite, pos, size, color=(1, 1, 1, 1), anchor=(0.5, 0.5), active=True):
    o = {"name": name, "components": [rect(pos, size, anchor),
                                       {"type": "Image", "sprite": sprite, "color": list(color),
                                        "raycastTarget": False}]}
    if not active:
        o["active"] = False
    return o


def gui_button(name, cid, label, pos, size=(250, GUI_TOUCH), color=GUI_ORANGE, anchor=(0.5, 0.5), icon=None,
               first=None, font=30, calls=None):
    """A rounded button with a caption (and an icon on its left); `first` becomes its first child."""
    children = [first] if first else []
    if icon:
        children.append(gui_icon("Icon", icon, (-size[0] / 2 + 34, 0), (40, 40)))
        children.append(gui_text("Label", cid, label, (20, 0), (size[0] - 60, size[1]), font))
    else:
        children.append(gui_text("Label", cid, label, (0, 0), size, font))
    b = {"type": "Button"}
    if calls:
        b["onClickCalls"] = calls
    return {"name": name, "components": [rect(pos, size, anchor),
                                         {"type": "Image", "color": list(color), "cornerRadius": 14}, b],
            "children": children}


def gui_icon_button(name, sprite, pos, anchor=(0, 1)):
    """A round in-drive button with a built-in icon."""
    return {"name": name, "components": [rect(pos, (GUI_ROUND, GUI_ROUND), anchor),
                                         {"type": "Image", "color": list(GUI_ICON_BUTTON),
                                          "cornerRadius": GUI_ROUND / 2},
                                         {"type": "Button"}],
            "children": [gui_icon("Icon", sprite, (0, 0), (62, 62))]}


def gui_hold_button(name, sprite, pos, anchor=(0, 1)):
    """A round in-drive button that acts while held (the horn)."""
    b = gui_icon_button(name, sprite, pos, anchor)
    b["components"][-1] = {"type": "HoldButton"}
    return b


def gui_card(size=(820, 560)):
    return {"name": "Card", "components": [rect((0, 0), size), {"type": "Image", "color": list(GUI_CARD),
                                                                 "cornerRadius": 28}]}


def gui_panel(name, children, size=(820, 560)):
    """A full-screen panel holding a centred card; hidden at load, shown by the level GUI."""
    return panel(name, [gui_card(size)] + children)


def mission_emblems():
    """One emblem per mission kind (Time, Damage, TimeDamage, Bomb, BombTime), drawn from icons."""
    kinds = [((0.2, 0.55, 0.95, 1), [("clock", (0, 0), 116)]),
             ((0.95, 0.5, 0.15, 1), [("cargo", (0, 0), 100), ("cross", (38, -38), 46)]),
             ((0.65, 0.3, 0.85, 1), [("cargo", (-28, -22), 72), ("clock", (34, 32), 62)]),
             ((0.85, 0.15, 0.1, 1), [("triangle", (0, 4), 110), ("circle", (0, -10), 30)]),
             ((0.95, 0.75, 0.1, 1), [("triangle", (-22, -10), 84), ("clock", (38, 34), 64)])]
    out = []
    for k, (color, icons) in enumerate(kinds):
        out.append({"name": "missionType%d" % k, "active": False,
                    "components": [rect((-240, 30), (190, 190)),
                                   {"type": "Image", "sprite": "circle", "color": list(color)}],
                    "children": [gui_icon("Icon%d" % i, s, p, (sz, sz)) for i, (s, p, sz) in enumerate(icons)]})
    return out


def booster_button(name, cid, label, sprite, x):
    """A booster: its first child is the (hidden) badge saying the booster now costs an ad."""
    badge = {"name": "adIndicator", "active": False,
             "components": [rect((0, 92), (190, 44)), {"type": "Image", "color": list(GUI_GREEN), "cornerRadius": 20,
                                                       "raycastTarget": False}],
             "children": [gui_icon("Play", "play", (-70, 0), (26, 26)),
                          gui_text("Label", 133, "Watch an ad", (14, 0), (150, 44), font=20)]}
    return {"name": name, "components": [rect((x, 10), (220, 220)),
                                         {"type": "Image", "color": [0.16, 0.22, 0.34, 1], "cornerRadius": 22},
                                         {"type": "Button"}],
            "children": [badge, gui_icon("Icon", sprite, (0, 26), (100, 100)),
                         gui_text("Label", cid, label, (0, -70), (210, 50), font=24)]}


# The top middle of the screen (this far either side of the centre, this far down) stays clear
# of buttons: the truck's readouts stand there.
GUI_READOUT_HALF_WIDTH = 230
GUI_READOUT_DEPTH = 200


def hint_bubble():
    """The hint bubble: on the left, under the band of readouts at the top middle, above the
    steering buttons; wide enough for the longest hint in every language. It belongs to the
    driving panel, so a pause, the map or a result screen hides it with the controls."""
    bubble_w = 600
    return {"name": "bubbleGo", "active": False,
            "components": [rect((GUI_MARGIN, -(GUI_READOUT_DEPTH + 10)), (bubble_w, 130), anchor=(0, 1)),
                           {"type": "CanvasGroup", "alpha": 1},
                           {"type": "Image", "color": [1, 1, 0.94, 0.95], "cornerRadius": 26,
                            "raycastTarget": False}],
            "children": [gui_icon("Bulb", "bulb", (-bubble_w / 2 + 36, 0), (48, 48), color=(0.95, 0.6, 0.1, 1)),
                         text("bubbleText", "", (28, 0), (bubble_w - 84, 120), font=22,
                              color=(0.1, 0.1, 0.15, 1))]}


def driving_panel():
    """The on-screen driving controls (the template) with the in-drive buttons added: the level
    GUI hides and shows the whole panel on every pause. Pause, camera and lights stand along the
    top left, the map button beside the minimap (top right, under the money), the horn over the
    brake pedal where the right thumb is."""
    # Positions are of the corner at the anchor (the pivot sits there).
    step = GUI_ROUND + 12
    assert GUI_MARGIN + 3 * step - 12 <= 640 - GUI_READOUT_HALF_WIDTH, "the top buttons reach the readouts"
    return {"name": "DrivingControls", "template": "DrivingControls", "children": [
        hint_bubble(),
        gui_icon_button("btnPause", "pause", (GUI_MARGIN, -GUI_MARGIN)),
        gui_icon_button("btnCamera", "camera", (GUI_MARGIN + step, -GUI_MARGIN)),
        gui_icon_button("btnLight", "bulb", (GUI_MARGIN + 2 * step, -GUI_MARGIN)),
        gui_icon_button("btnMap", "pin", (-(MINIMAP_RIGHT + MINIMAP_FRAME[0] + 12), -MINIMAP_TOP), anchor=(1, 1)),
        # over the brake pedal (its right edge 230 from the screen's, 160 wide, 210 high)
        gui_hold_button("btnHorn", "horn", (-(230 + (160 - GUI_ROUND) / 2), 210 + 20), anchor=(1, 0))]}


def level_gui():
    money = {"name": "moneyBox", "components": [rect((-GUI_MARGIN, -GUI_MARGIN), (270, 64), anchor=(1, 1)),
                                                {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": 30,
                                                 "raycastTarget": False}],
             "children": [gui_icon("Coin", "circle", (-105, 0), (40, 40), color=(1, 0.8, 0.15, 1)),
                          gui_text("MoneySign", None, "T$", (-105, 0), (40, 40), font=18, color=(0.3, 0.2, 0, 1)),
                          text("labelPlayerMoney", "0", (25, 0), (190, 60), font=34, align="MiddleRight")]}
    start_hint = [{"target": "GuiManager", "component": "GuiManager", "method": "ShowBubble", "args": []}]
    # The shade behind the mission, pause and result panels reaches the screen's edges, under a
    # phone's notch too; the panels themselves keep to the safe area.
    shade = {"name": "CanvasShade", "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": 2, "referenceResolution": [1280, 720],
         "safeArea": False}, {"type": "RectTransform"}],
        "children": [panel("panelBg", [], shade=(0, 0, 0, 0.55))]}
    canvas = {"name": "CanvasLevel", "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": 2, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "scaleMode": "Expand"}, {"type": "RectTransform"}],
        "children": [
            money,
            gui_panel("panelMission", [
                gui_text("labelMission", 120, "Mission", (0, 225), (600, 50), font=30, color=(0.95, 0.7, 0.3, 1)),
                text("labelLevel", "", (0, 170), (600, 70), font=50)] + mission_emblems() + [
                text("missionAStartText", "", (110, 30), (470, 200), font=30),
                gui_button("btnMStart", 126, "Start", (0, -196), (300, GUI_TOUCH), icon="play", font=34)]),
            gui_panel("panelStore", [
                gui_text("labelStore", 128, "Boosters", (0, 225), (600, 60), font=44),
                gui_text("labelStoreFree", 129, "The first booster is free!", (0, 175), (700, 40), font=26,
                         color=(0.6, 0.95, 0.6, 1)),
                booster_button("btnCargo", 130, "Fix the cargo", "wrench", -260),
                booster_button("btnTime", 131, "+25% time", "clock", 0),
                booster_button("btnSpeed", 132, "+25% speed", "gauge", 260),
                gui_button("btnStoreContinue", 134, "Continue", (0, -204), (300, GUI_TOUCH), icon="play", font=34,
                           calls=start_hint)], size=(860, 580)),
            gui_panel("panelPause", [
                gui_text("labelPause", 135, "Pause", (0, 190), (500, 70), font=50),
                gui_button("btnPResume", 136, "Resume", (0, 76), (340, GUI_TOUCH), icon="play"),
                gui_button("btnPRestart", 137, "Restart", (0, -44), (340, GUI_TOUCH), color=GUI_BLUE),
                gui_button("btnPExit", 138, "Garage", (0, -164), (340, GUI_TOUCH), color=GUI_GREY)],
                      size=(560, 540)),
            mission_done_panel(),
            mission_failed_panel(),
            hud_strip(),
            # Its close button where the pause button was, clear of the money counter.
            panel("panelMap", [gui_icon_button("btnMapX", "cross", (GUI_MARGIN, -GUI_MARGIN))]),
        ]}
    store = {"type": "UIStore", "btnCargo": "btnCargo", "btnTime": "btnTime", "btnSpeed": "btnSpeed"}
    for c in canvas["children"]:
        if c["name"] == "panelStore":
            c["components"].append(store)
    refs = {"type": "GuiManager", "panelCar": "DrivingControls", "labelLevel": "labelLevel",
            "labelPlayerMoney": "labelPlayerMoney", "missionAStartText": "missionAStartText",
            "missionTypeGo": ["missionType%d" % k for k in range(5)], "mdStarsList": ["star%d" % k for k in range(3)],
            "bubbleGo": "bubbleGo", "bubbleText": "bubbleText", "bubbleTextIdList": HINT_IDS}
    refs.update(result_refs())
    for b in GUI_BUTTONS:
        refs[b] = b
    for p in GUI_PANELS:
        refs[p] = p
    return [shade, canvas, {"name": "GuiManager", "components": [refs]}]


# ---- the result panels and the HUD strip (readouts, result screens, cameras) ----
# Why a mission failed, by FailReason (0 other, time out, cargo lost, cargo destroyed, bomb,
# gave up): its localization id (None: the title says it all) and its icons.
FAIL_REASONS = [
    (None, "Mission failed", (1, 0.35, 0.3, 1), [("cross", (0, 0), 120, 0)]),
    (154, "Time is up!", (0.2, 0.55, 0.95, 1), [("clock", (0, 0), 120, 0)]),
    (157, "All the cargo was lost!", (0.95, 0.5, 0.15, 1), [("cargo", (0, 14), 92, 0),
                                                                 ("arrow", (0, -44), 44, 180)]),
    (155, "The cargo is broken!", (0.95, 0.5, 0.15, 1), [("cargo", (0, 0), 110, 0), ("cross", (42, -40), 54, 0)]),
    (156, "Boom! The explosive cargo blew up!", (0.85, 0.15, 0.1, 1), [("triangle", (0, 6), 120, 0), ("circle", (0, -10), 32, 0)]),
    (230, "The truck went back to base", (0.6, 0.65, 0.7, 1), [("pin", (0, 0), 110, 0)]),
]
GUI_MONEY_TEXT = (1, 0.85, 0.3, 1)


def fail_reason(k, cid, caption, color, icons):
    """The failure panel's reason k: its icons and (unless generic) its text; one shows at a time."""
    children = []
    for i, (sprite, pos, size, rot) in enumerate(icons):
        # the first part in the reason's colour, the marks on it in white
        icon = gui_icon("Icon%d" % i, sprite, pos, (size, size), color=color if i == 0 else (1, 1, 1, 1))
        if rot:
            icon["components"][1]["rotation"] = rot
        children.append(icon)
    if cid is not None:
        children.append(gui_text("Reason", cid, caption, (0, -100), (720, 56), font=32, color=(1, 1, 1, 1)))
    return {"name": "failReason%d" % k, "active": k == 0,
            "components": [rect((0, 90), (140, 140))], "children": children}


def mission_done_panel():
    """The delivered panel: the stars, the money before and after (counting up) and what it earned."""
    stars = [{"name": "star%d" % k, "components": [rect((-170 + 170 * k, 70 + (20 if k == 1 else 0)), (140, 140)),
                                                   {"type": "Image", "sprite": "star", "color": [1, 0.82, 0.1, 0.25],
                                                    "raycastTarget": False}]} for k in range(3)]
    row_y = -36
    money = [
        text("labelMoneyBefore", "T$0", (-200, row_y), (220, 56), font=34, color=(0.8, 0.85, 0.9, 1)),
        dict(gui_icon("MoneyArrow", "arrow", (-60, row_y), (40, 40), color=GUI_MONEY_TEXT)),
        text("labelMoneyAfter", "T$0", (90, row_y), (220, 56), font=40, color=GUI_MONEY_TEXT),
        text("labelMoneyEarned", "+0", (290, row_y), (150, 56), font=32, color=(0.5, 0.95, 0.55, 1)),
        {"name": "replayNote", "active": False, "children": [
            gui_text("Label", 182, "A replayed level pays only the improvement^over your best result.",
                     (0, 0), (720, 56), font=20, color=(0.8, 0.85, 0.9, 1))],
         "components": [rect((0, -92), (720, 56))]},
    ]
    money[1]["components"][1]["rotation"] = -90  # points from before to after
    for t in (money[0], money[2], money[3]):
        t["components"][1]["raycastTarget"] = False
    return gui_panel("panelMissionDone", [
        gui_text("labelDone", 139, "Delivered!", (0, 215), (600, 70), font=52, color=(1, 0.85, 0.3, 1))]
        + stars + money + [
        gui_button("btnMDGarage", 138, "Garage", (-270, -190), color=GUI_GREY),
        gui_button("btnMDRestart", 141, "Replay", (0, -190), color=GUI_BLUE),
        gui_button("btnMDContinue", 140, "Next level", (270, -190), icon="play")])


def mission_failed_panel():
    """The failed panel: the title, why it failed (text and icon), retry, garage or skip."""
    return gui_panel("panelMissionF", [
        gui_text("labelFailed", 142, "Mission failed", (0, 210), (600, 70), font=50, color=(1, 0.4, 0.3, 1))]
        + [fail_reason(k, *r) for k, r in enumerate(FAIL_REASONS)] + [
        gui_text("labelSkipHint", 145, "Watch an ad\nto skip this level", (270, -100), (260, 70), font=22,
                 color=(0.8, 0.85, 0.9, 1)),
        gui_button("btnMFGarage", 138, "Garage", (-270, -190), color=GUI_GREY),
        gui_button("btnMFRestart", 143, "Retry", (0, -190), color=GUI_BLUE),
        gui_button("btnMFAds", 144, "Skip level", (270, -190), color=GUI_GREEN, icon="play")])


def hud_strip():
    """The readouts on the screen, for the views where the plate above the truck is out of sight
    (driver's seat, bumper): in the top middle that the buttons keep clear."""
    def readout(panel_name, text_name, value, x):
        return {"name": panel_name, "components": [rect((x, -26), (104, 40))],
                "children": [text(text_name, value, (0, 0), (104, 40), font=26)]}
    strip = {"name": "panelStrip", "active": False,
             "components": [rect((0, -GUI_MARGIN), (2 * GUI_READOUT_HALF_WIDTH - 2 * GUI_MARGIN, 108), anchor=(0.5, 1)),
                            {"type": "Image", "color": [0.05, 0.07, 0.12, 0.7], "cornerRadius": 18,
                             "raycastTarget": False}],
             "children": [text("textSpeed", "0 km/h", (0, 22), (310, 52), font=42),
                          readout("panelTime", "textTime", "0:00", -108),
                          readout("panelCargo", "textCargo", "0 / 0", 0),
                          readout("panelHealth", "textHealth", "100%", 108)]}
    names = {"textSpeed", "textTime", "textCargo", "textHealth"}

    def unhit(o):
        for c in o.get("components", []):
            if c["type"] == "Text" and o["name"] in names:
                c["raycastTarget"] = False
        for k in o.get("children", []):
            unhit(k)
    unhit(strip)
    path = "hudStrip/panelStrip/"
    comp = {"type": "HudStrip", "panelStrip": "hudStrip/panelStrip", "textSpeed": path + "textSpeed"}
    for n in ("Time", "Cargo", "Health"):
        comp["panel" + n] = path + "panel" + n
        comp["text" + n] = path + "panel" + n + "/text" + n
    return {"name": "hudStrip", "components": [stretch(), comp], "children": [strip]}


def result_refs():
    """The GuiManager's references to the result panels' additions."""
    return {"failReasonGo": ["failReason%d" % k for k in range(len(FAIL_REASONS))],
            "labelMoneyBefore": "labelMoneyBefore", "labelMoneyAfter": "labelMoneyAfter",
            "labelMoneyEarned": "labelMoneyEarned", "replayNote": "replayNote"}


# ---- the game shell: the level's music playlist ----
def shell_objects():
    """The level music: the three level tracks in playing order, each with its volume factor."""
    tracks = [{"audioClip": "level music %d" % k, "startVolume": v} for k, v in ((1, 0.8), (2, 0.7), (3, 0.75))]
    return [{"name": "LevelMusic", "components": [
        {"type": "AudioSource", "loop": False, "playOnAwake": False},
        {"type": "LevelMusic", "levelMusicClips": tracks}]}]


# ---- the map: full map camera, minimap with its edge arrow, icons on the map layer ----
MAP_LAYER = 8                         # map icons; only the map cameras draw it
MAP_ICONS_HIDDEN = -1 & ~(1 << MAP_LAYER)  # culling mask of the cameras that must not show icons


def map_view():
    """The full map: MapView with its top-down camera as first child (off until the map opens),
    drawn over the main camera to the whole screen."""
    return {"name": "MapView", "components": [{"type": "MapView", "mapCamera": "MapView/MapCamera"}],
            "children": [{"name": "MapCamera", "active": False, "position": [0, 750, 0], "rotation": [90, 0, 0],
                          "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 300,
                                          "nearClip": 1, "farClip": 1000, "depth": 10, "fog": False,
                                          "clearColor": [0.12, 0.16, 0.2, 1]}]}]}


MINIMAP_RIGHT = GUI_MARGIN   # from the right edge
MINIMAP_TOP = 100            # from the top, under the money counter
MINIMAP_FRAME = (216, 166)


def minimap():
    """The minimap in the driving panel (top right, under the money): the minimap camera's
    picture (PlayerMap template) and, at its centre, the edge arrow's holder."""
    arrow = {"name": "miniMapArrow", "active": False,
             "components": [rect((0, 0), (30, 30)),
                            {"type": "Image", "sprite": "arrow", "color": [1, 0.35, 0.2, 1], "raycastTarget": False}]}
    return {"name": "minimapFrame",
            "components": [rect((-MINIMAP_RIGHT, -MINIMAP_TOP), MINIMAP_FRAME, anchor=(1, 1)),
                           {"type": "Image", "color": [0.05, 0.07, 0.1, 0.8], "cornerRadius": 14,
                            "raycastTarget": False}],
            "children": [{"name": "minimap",
                          "components": [rect((0, 0), (200, 150)),
                                         {"type": "Image", "sprite": "minimap", "cornerRadius": 8,
                                          "raycastTarget": False}]},
                         {"name": "MiniMapMarker", "components": [rect((0, 0), (0, 0)), {"type": "MiniMapMarker"}],
                          "children": [arrow]}]}


def add_map(objects):
    """Adds the map to the scene: the MapView object, the minimap inside the driving panel (so it
    hides on every pause with the panel), the player's map object template on the level settings,
    and the map layer taken out of the main camera's view."""
    for o in objects:
        if o.get("name") == "DrivingControls":
            o.setdefault("children", []).append(minimap())
        elif o.get("name") == "Main Camera":
            for c in o["components"]:
                if c["type"] == "Camera":
                    c["cullingMask"] = MAP_ICONS_HIDDEN
        elif o.get("name") == "GameManager":
            for c in o["components"]:
                if c["type"] == "GameManager":
                    c["PlayerMap"] = "PlayerMap"
    # the route to the destination, on the map layer
    route = {"name": "RouteLine", "layer": MAP_LAYER, "components": [{"type": "RouteLine"}]}
    return objects + [map_view(), route]


# ---- the world, the main camera and the traffic (the lead's section) ----
TRAFFIC_CARS = ["CarSedan", "CarHatchback", "CarVan", "CarBus"]
# Level L carries entry L mod 11 of the list, the same index as its mission (whose kind is the
# index mod 5), so the explosive kinds (3, 4, 8, 9) always carry the explosive loads.
CARGO_LOADS = ["CargoLoad0", "CargoLoad1", "CargoLoad2", "CargoBomb0", "CargoBomb1", "CargoLoad3",
               "CargoLoad4", "CargoLoad2", "CargoBomb1", "CargoBomb0", "CargoLoad0"]


def main_camera(start):
    """The main camera: chase view on, orbit off, the confetti hanging under it (first child)."""
    x, y, z = start["position"]
    return {"name": "Main Camera", "tag": "MainCamera", "position": [x, y + 4, z - 8],
            # clears to the sky: a gradient from the fog's colour at the horizon, and the sun
            "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.3, "farClip": 175, "clear": 3},
                           {"type": "CarCamera"},
                           {"type": "OrbitCamera", "enabled": False}],
            "children": [{"name": "Confetti", "active": False, "position": [0, 1.6, 3],
                          "components": [{"type": "ParticleEffect"}]}]}


def place_start(starts, index, back):
    """The start of a mission: the world's start `index`, or the same spot of the road facing
    the other way, in that direction's lane."""
    s = starts[index % len(starts)]
    if not back:
        return s
    x, y, z = s["position"]
    h = math.radians(s["heading"])
    right = (math.cos(h), -math.sin(h))
    return {"position": [round(x - 2 * LANE * right[0], 2), y, round(z - 2 * LANE * right[1], 2)],
            "heading": (s["heading"] + 180) % 360}


def main():
    root = content_json.output_root(__doc__)
    layout = load_layout(root)
    starts = [place_start(layout["missionStarts"], i, back) for i, back in START_ORDER]
    dests = layout["destinations"][:DESTINATIONS]
    objects = [
        {"name": "GameManager", "components": [{
            "type": "GameManager", "missionTimeKM": TIME_PER_METRE,
            "playerCarList": ["Truck%d" % i for i in range(5)],
            "garageSettings": "GarageSettings",
            "cargoPrefabList": CARGO_LOADS,
            "winSound": "win", "fSound": "fail",
            "spawnDistance": 50, "despawnDistance": 65, "carAISpeed": 7, "cInterval": TRAFFIC_INTERVAL, "carAIPrefabs": TRAFFIC_CARS,
            "carAIMass": 1600, "carAIHitMinTime": 10, "carAIHitMaxTime": 20,
            "cargoVelocityYReduce": 3, "lrBtnSensitivity": 1.5}]},
        {"name": "MissionManager", "components": [{
            "type": "MissionManager",
            "missionList": ["Mission %d" % i for i in range(len(starts))],
            "destinationPointList": ["DestinationPoint %d" % j for j in range(len(dests))]}]},
        {"name": "Missions", "children": [
            {"name": "Mission %d" % i, "position": s["position"], "rotation": [0, s["heading"], 0],
             "components": [{"type": "Mission"}]} for i, s in enumerate(starts)]},
        {"name": "DestinationPoints", "children": [
            {"name": "DestinationPoint %d" % j, "position": d, "active": False,
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4], "center": [0, 1.5, 0]},
                            {"type": "DestinationPoint"}]} for j, d in enumerate(dests)]},
        {"name": "SpawnManager", "components": [{
            "type": "SpawnManager", "spawnPrefabs": ["mapTarget", "ParkingMarker", "DPMarker", "CargoWreck"]}]},
        main_camera(starts[0]),
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "intensity": 1.0, "shadows": True}]},
        # The open world: ground, roads, buildings, depots and the traffic circuits.
        {"name": "World", "template": "World"},
        {"name": "POST_PROCESSING", "components": [{"type": "PostProcessing"}]},
        {"name": "CameraSwitcher", "components": [{"type": "CameraSwitcher"}]},
        hud(),
        driving_panel(),
    ] + level_gui() + shell_objects()
    objects = add_map(objects)
    content_json.write(root, "scenes/F.json", {"objects": objects}, "tools/gen_scene_f.py")


if __name__ == "__main__":
    main()
