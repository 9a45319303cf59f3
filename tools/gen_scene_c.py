#!/usr/bin/env python3
"""Writes the main-menu scene, content/scenes/C.json, and the boot scene, content/scenes/boot.json.

Scene "C": the main panel (continue, settings, bonus money, share, the Android-only quit button,
a tip), the settings panel, the menu music that runs on into the garage, and a 3D backdrop behind
the panels: a truck on a turntable in a small yard of the world under a sky. The boot scene holds
only the boot loader. The output is deterministic. Run from the repository root.
"""
import content_json
from gen_scene_f import GUI_BLUE, GUI_CARD, GUI_GREY, GUI_GREEN, GUI_ORANGE, GUI_TOUCH, gui_button, gui_icon, \
    gui_text, panel, rect, text

TIP_IDS = list(range(180, 190))
SKY = [0.52, 0.72, 0.92, 1]
ROW_LABEL_X, ARROW_L_X, VALUE_X, ARROW_R_X = -215, 52, 204, 356
ROW_Y = [190, 72, -46, -164]  # the settings rows, a touch target and a gap apart


# ---- the 3D backdrop: sky, ground, a road, buildings, trees, the truck on its turntable ----
def solid(name, mesh, pos, scale, color, rot=(0, 0, 0), shadows=True):
    renderer = {"type": "MeshRenderer", "mesh": mesh, "materials": [list(color)]}
    if not shadows:
        renderer["castShadows"] = False
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [renderer]}


def display_truck():
    """A truck for show only (no body, no physics), nose towards +z, wheels on the ground."""
    paint, dark, glass, wood = (0.85, 0.25, 0.12, 1), (0.16, 0.16, 0.18, 1), (0.2, 0.3, 0.4, 1), (0.6, 0.45, 0.28, 1)
    parts = [solid("Chassis", "box", (0, 0.75, 0), (2.0, 0.35, 6.2), dark),
             solid("Cab", "bevelled_box", (0, 1.9, 2.15), (2.3, 1.9, 1.9), paint),
             solid("Windscreen", "box", (0, 2.3, 3.11), (2.0, 0.8, 0.04), glass),
             solid("WindowL", "box", (-1.16, 2.3, 2.35), (0.04, 0.7, 1.1), glass),
             solid("WindowR", "box", (1.16, 2.3, 2.35), (0.04, 0.7, 1.1), glass),
             solid("Bumper", "box", (0, 0.7, 3.15), (2.3, 0.3, 0.2), dark),
             solid("HeadlightL", "box", (-0.8, 1.2, 3.11), (0.4, 0.2, 0.04), (1, 0.95, 0.75, 1)),
             solid("HeadlightR", "box", (0.8, 1.2, 3.11), (0.4, 0.2, 0.04), (1, 0.95, 0.75, 1)),
             solid("BedFloor", "box", (0, 1.05, -0.95), (2.3, 0.2, 4.1), wood),
             solid("BoardL", "box", (-1.11, 1.45, -0.95), (0.08, 0.6, 4.1), paint),
             solid("BoardR", "box", (1.11, 1.45, -0.95), (0.08, 0.6, 4.1), paint),
             solid("BoardFront", "box", (0, 1.6, 1.1), (2.3, 0.9, 0.08), paint),
             solid("Tailgate", "box", (0, 1.45, -3.0), (2.3, 0.6, 0.08), paint),
             # the load: crates and a barrel, loose as in the game
             solid("Crate0", "box", (-0.5, 1.6, 0.2), (0.9, 0.9, 0.9), (0.7, 0.5, 0.25, 1), rot=(0, 8, 0)),
             solid("Crate1", "box", (0.45, 1.55, -0.9), (0.8, 0.8, 0.8), (0.62, 0.44, 0.22, 1), rot=(0, -12, 0)),
             solid("Crate2", "box", (-0.45, 1.5, -2.1), (0.7, 0.7, 0.7), (0.75, 0.55, 0.3, 1), rot=(0, 20, 0)),
             solid("Barrel", "cylinder", (0.5, 1.6, -2.1), (0.6, 0.9, 0.6), (0.2, 0.45, 0.7, 1))]
    for side, x in (("L", -1.05), ("R", 1.05)):
        for axle, z in (("F", 2.05), ("B", -1.9)):
            parts.append(solid("Wheel" + axle + side, "cylinder", (x, 0.5, z), (1.0, 0.42, 1.0), dark, rot=(0, 0, 90)))
    return {"name": "MenuTruck", "children": parts}


def turntable():
    """The turntable (its first child, the pivot, swings by a degree each second) and on it the
    platform with the truck, turning slowly and steadily about the vertical axis."""
    platform = {"name": "Platform", "components": [{"type": "Rotateobject", "speed": 12}], "children": [
        solid("Disc", "cylinder", (0, 0.06, 0), (8.0, 0.12, 8.0), (0.42, 0.44, 0.48, 1)),
        dict(display_truck(), position=[0, 0.12, 0], rotation=[0, 215, 0])]}
    return {"name": "Turntable", "position": [3.4, 0, 0], "rotation": [0, 0, 0],
            "components": [{"type": "TurntableSpin"}],
            "children": [{"name": "Pivot", "children": [platform]}]}


def yard():
    """A piece of the world behind the truck: ground, a road, depot sheds, containers, trees."""
    out = [solid("Ground", "box", (0, -0.5, 20), (160, 1, 120), (0.36, 0.52, 0.3, 1), shadows=False),
           solid("Road", "box", (0, 0.01, 14), (160, 0.02, 8), (0.25, 0.26, 0.28, 1), shadows=False),
           solid("Yard", "box", (3.4, 0.005, 0), (16, 0.01, 14), (0.5, 0.5, 0.48, 1), shadows=False)]
    for i in range(8):
        out.append(solid("RoadMark%d" % i, "box", (-28 + 8 * i, 0.03, 14), (3, 0.01, 0.25), (0.95, 0.95, 0.9, 1),
                         shadows=False))
    sheds = [((-14, 4, 30), (14, 8, 10), (0.7, 0.68, 0.62, 1)), ((6, 5, 34), (18, 10, 12), (0.55, 0.6, 0.66, 1)),
             ((26, 3.5, 28), (10, 7, 9), (0.78, 0.7, 0.55, 1)), ((-32, 6, 40), (16, 12, 12), (0.6, 0.55, 0.5, 1))]
    for i, (pos, size, color) in enumerate(sheds):
        out.append(solid("Shed%d" % i, "box", pos, size, color))
        out.append(solid("ShedRoof%d" % i, "box", (pos[0], pos[1] + size[1] / 2 + 0.2, pos[2]),
                         (size[0] + 0.6, 0.4, size[2] + 0.6), (0.35, 0.2, 0.18, 1)))
    containers = [((-7, 1.3, 6), (0.85, 0.3, 0.15, 1), 90), ((-7, 3.9, 6), (0.2, 0.45, 0.65, 1), 90),
                  ((-10.5, 1.3, 7), (0.25, 0.55, 0.3, 1), 80), ((12, 1.3, 5), (0.9, 0.65, 0.15, 1), 10)]
    for i, (pos, color, rot) in enumerate(containers):
        out.append(solid("Container%d" % i, "box", pos, (2.5, 2.6, 6), color, rot=(0, rot, 0)))
    for i, (x, z) in enumerate([(-20, 20), (-4, 22), (16, 20), (32, 24), (-40, 26), (44, 32), (-24, 8), (20, 8)]):
        out.append(solid("TreeTrunk%d" % i, "cylinder", (x, 1.2, z), (0.5, 2.4, 0.5), (0.4, 0.28, 0.18, 1)))
        out.append(solid("TreeTop%d" % i, "cone", (x, 4.0, z), (3.2, 4.4, 3.2), (0.2, 0.45, 0.22, 1)))
    return {"name": "Backdrop", "children": out}


def backdrop():
    return [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 4.2, -14], "rotation": [11, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.3, "farClip": 175,
                             "clearColor": SKY}]},
            {"name": "Sun", "rotation": [45, -40, 0],
             "components": [{"type": "Light", "intensity": 1.0, "shadows": True, "fogColor": SKY}]},
            {"name": "POST_PROCESSING", "components": [{"type": "PostProcessing"}]},
            turntable(), yard()]


# ---- the panels ----
def tip_box():
    """The tip under the main panel's buttons: a caption and the tip drawn on every showing."""
    tips = text("labelTips", "", (30, 0), (660, 92), font=24)
    tips["components"].append({"type": "TipsLabel", "labelTips": "labelTips", "tipsIdList": TIP_IDS})
    return {"name": "tipBox", "components": [rect((0, 16), (760, 100), anchor=(0.5, 0), pivot=(0.5, 0)),
                                             {"type": "Image", "color": [0.05, 0.07, 0.12, 0.7], "cornerRadius": 18,
                                              "raycastTarget": False}],
            "children": [gui_icon("Bulb", "bulb", (-340, 8), (44, 44), color=(0.95, 0.7, 0.2, 1)),
                         gui_text("labelTip", 26, "Tip", (-340, -30), (80, 28), font=18, color=(0.95, 0.7, 0.2, 1)),
                         tips]}


def main_panel():
    x, w = 230, 360
    left = (0, 0.5)
    return panel("panelMain", [
        gui_text("labelTitle", 20, "Loose Cargo", (x, 290), (560, 90), font=64, color=(1, 0.85, 0.3, 1), anchor=left),
        gui_button("btnContinue", 21, "Play", (x, 178), (w, GUI_TOUCH), color=GUI_ORANGE, anchor=left, icon="play",
                   font=38),
        gui_button("btnSettings", 22, "Settings", (x, 62), (w, GUI_TOUCH), color=GUI_BLUE, anchor=left),
        gui_button("btnStore", 23, "Bonus money", (x, -54), (w, GUI_TOUCH), color=GUI_GREEN, anchor=left, icon="star"),
        gui_button("btnShare", 24, "Share", (x, -170), (w, GUI_TOUCH), color=GUI_GREY, anchor=left, icon="arrow"),
        dict(gui_button("btnX", 25, "Quit", (-90, -76), (140, GUI_TOUCH), color=(0.7, 0.2, 0.18, 1), anchor=(1, 1)),
             active=False),
        tip_box()], active=True)


def arrow_button(name, left, x, y):
    b = gui_button(name, None, "", (x, y), (GUI_TOUCH, GUI_TOUCH), color=GUI_BLUE)
    b["children"] = [gui_icon("Icon", "arrowLeft" if left else "arrowRight", (0, 0), (52, 52))]
    return b


def settings_row(y, label_id, label, left, right, values):
    """A row: its caption, the left button, the value objects (one per value), the right button."""
    out = [gui_text("label%s" % label.replace(" ", ""), label_id, label, (ROW_LABEL_X, y), (280, 60), font=30,
                    align="MiddleLeft")]
    out.append(arrow_button(left, True, ARROW_L_X, y))
    out.append(arrow_button(right, False, ARROW_R_X, y))
    return out + values


def value_text(name, cid, value, y):
    return gui_text(name, cid, value, (VALUE_X, y), (180, 60), font=26)


def settings_panel():
    rows = []
    y0, y1, y2, y3 = ROW_Y
    rows += settings_row(y0, 31, "Language", "btnLL", "btnLR",
                         [value_text("lang%d" % i, 36 + i, v, y0) for i, v in
                          enumerate(["English", "Русский", "中文", "Deutsch"])])
    rows += settings_row(y1, 32, "Controls", "btnCL", "btnCR",
                         [value_text("controls%d" % i, 40 + i, v, y1) for i, v in
                          enumerate(["Buttons", "Steering wheel", "Tilt"])])
    rows += settings_row(y2, 33, "Music", "btnML", "btnMR", [value_text("musicText", None, "100%", y2)])
    rows += settings_row(y3, 45, "Shadows", "btnShL", "btnShR",
                         [value_text("shadows%d" % i, 43 + i, v, y3) for i, v in enumerate(["Off", "On"])])
    card = {"name": "Card", "components": [rect((0, 0), (900, 700)), {"type": "Image", "color": list(GUI_CARD),
                                                                       "cornerRadius": 28}]}
    # The Controls caption opens the controls panel.
    rows = [controls_button(y1) if r["name"] == "labelControls" else r for r in rows]
    return panel("panelSettings", [
        card,
        gui_text("labelSettings", 30, "Settings", (0, 296), (600, 70), font=48)] + rows + [
        gui_button("btnNewGame", 35, "New game", (-170, -282), (300, GUI_TOUCH), color=(0.7, 0.2, 0.18, 1)),
        gui_button("btnBack", 2, "Back", (170, -282), (300, GUI_TOUCH), color=GUI_ORANGE)],
        shade=(0, 0, 0, 0.45))


# ---- the controls panel (opened from the settings panel's Controls caption) ----
# The actions a player may bind: the widget each binding presses, its caption's table row.
BIND_ACTIONS = [("gasButton", 160, "Gas"), ("brakeButton", 161, "Brake"), ("leftButton", 250, "Steer left"),
                ("rightButton", 251, "Steer right"), ("handbrakeButton", 162, "Handbrake"),
                ("btnCamera", 151, "Camera"), ("btnMap", 146, "Map"), ("btnLight", 152, "Lights"),
                ("btnHorn", 252, "Horn"), ("btnPause", 135, "Pause")]
# The driving settings: ControlSettings' names and their captions.
CONTROL_VALUES = [("steerSensitivity", 253, "Steering"), ("stickDeadZone", 254, "Stick dead zone"),
                  ("tiltSensitivity", 255, "Tilt"), ("tiltAtLevelStart", 256, "Tilt level^at start"),
                  ("autoAccelerate", 257, "Auto gas"), ("renderScale", 258, "Render scale"),
                  ("minimapSize", 259, "Minimap size")]
CONTROLS_STEP = GUI_TOUCH + 8            # a touch target and a gap
CONTROLS_ROWS = [1.5 * CONTROLS_STEP, 0.5 * CONTROLS_STEP, -0.5 * CONTROLS_STEP, -1.5 * CONTROLS_STEP]
CONTROLS_EDGE_Y = 2.5 * CONTROLS_STEP       # the tabs above the rows, the panel's buttons below
KEY_COLUMNS = [-413, 0, 413]             # x of each column's centre on the keys page
VALUE_COLUMNS = [-310, 310]              # and on the driving page


def controls_button(y):
    """The settings panel's Controls caption, a button that opens the controls panel; it fills
    the caption's place up to the row's left arrow."""
    left, right = ROW_LABEL_X - 140, ARROW_L_X - GUI_TOUCH / 2 - 16
    return gui_button("btnControls", 32, "Controls", ((left + right) / 2, y), (right - left, GUI_TOUCH), color=GUI_GREY,
                      font=30, icon="play")


def bind_row(i, target, cid, label):
    x, y = KEY_COLUMNS[i // len(CONTROLS_ROWS)], CONTROLS_ROWS[i % len(CONTROLS_ROWS)]
    key = gui_button("bind%d" % i, None, "", (x + 88, y), (224, GUI_TOUCH), color=GUI_BLUE, font=20)
    return [gui_text("labelBind%d" % i, cid, label, (x - 118, y), (168, GUI_TOUCH), font=22, align="MiddleLeft"),
            key]


def value_row(i, name, cid, label):
    x, y = VALUE_COLUMNS[i // len(CONTROLS_ROWS)], CONTROLS_ROWS[i % len(CONTROLS_ROWS)]
    return [gui_text("labelValue%d" % i, cid, label, (x - 170, y), (240, GUI_TOUCH), font=24, align="MiddleLeft"),
            arrow_button("valueL%d" % i, True, x + 16, y),
            gui_text("valueText%d" % i, None, "", (x + 133, y), (110, 60), font=26),
            arrow_button("valueR%d" % i, False, x + 250, y)]


def controls_panel():
    keys = [r for i, (t, cid, label) in enumerate(BIND_ACTIONS) for r in bind_row(i, t, cid, label)]
    values = [r for i, (n, cid, label) in enumerate(CONTROL_VALUES) for r in value_row(i, n, cid, label)]
    card = {"name": "Card", "components": [rect((0, 0), (1250, 712)), {"type": "Image", "color": list(GUI_CARD),
                                                                        "cornerRadius": 28}]}
    # The two tabs stand where a title would: the page shown is lit.
    return panel("panelControls", [
        card,
        gui_button("btnTabKeys", 260, "Keys", (-170, CONTROLS_EDGE_Y), (300, GUI_TOUCH), color=GUI_ORANGE, font=30),
        gui_button("btnTabDriving", 261, "Driving", (170, CONTROLS_EDGE_Y), (300, GUI_TOUCH), color=GUI_GREY, font=30),
        {"name": "pageKeys", "components": [stretch_rect()], "children": keys},
        {"name": "pageDriving", "active": False, "components": [stretch_rect()], "children": values},
        gui_button("btnControlsReset", 262, "Defaults", (-170, -CONTROLS_EDGE_Y), (300, GUI_TOUCH), color=(0.7, 0.2, 0.18, 1)),
        gui_button("btnControlsBack", 2, "Back", (170, -CONTROLS_EDGE_Y), (300, GUI_TOUCH), color=GUI_ORANGE)],
        shade=(0, 0, 0, 0.45))


def stretch_rect():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def controls_menu():
    return {"type": "ControlsMenu", "panelControls": "panelControls", "panelSettings": "panelSettings",
            "btnControls": "btnControls", "btnControlsBack": "btnControlsBack",
            "btnControlsReset": "btnControlsReset", "btnTabKeys": "btnTabKeys", "btnTabDriving": "btnTabDriving",
            "pageKeys": "pageKeys", "pageDriving": "pageDriving",
            "bindTargets": [t for t, _, _ in BIND_ACTIONS],
            "bindButtons": ["bind%d" % i for i in range(len(BIND_ACTIONS))],
            "bindTexts": ["bind%d/Label" % i for i in range(len(BIND_ACTIONS))],
            "valueNames": [n for n, _, _ in CONTROL_VALUES],
            "valueLeft": ["valueL%d" % i for i in range(len(CONTROL_VALUES))],
            "valueRight": ["valueR%d" % i for i in range(len(CONTROL_VALUES))],
            "valueTexts": ["valueText%d" % i for i in range(len(CONTROL_VALUES))]}


def menu_canvas():
    return {"name": "CanvasMenu", "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": 1, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "scaleMode": "Expand"}, {"type": "RectTransform"}],
        "children": [main_panel(), settings_panel(), controls_panel()]}


def menu_objects():
    settings = {"type": "SettingsMenu",
                "cLanguageList": ["lang%d" % i for i in range(4)],
                "cControlsList": ["controls%d" % i for i in range(3)],
                "cShadowsList": ["shadows%d" % i for i in range(2)],
                "musicText": "musicText"}
    for b in ["btnLL", "btnLR", "btnCL", "btnCR", "btnML", "btnMR", "btnShL", "btnShR", "btnNewGame"]:
        settings[b] = b
    menu = {"type": "MainMenu", "panelMain": "panelMain", "panelSettings": "panelSettings"}
    for b in ["btnContinue", "btnSettings", "btnStore", "btnShare", "btnBack", "btnX"]:
        menu[b] = b
    return [{"name": "MainMenu", "components": [menu]},
            # Active the whole time the scene runs: it measures the frame rate behind the main panel.
            {"name": "SettingsMenu", "components": [settings]},
            {"name": "ControlsMenu", "components": [controls_menu()]},
            {"name": "MenuMusic", "components": [
                {"type": "AudioSource", "loop": True, "playOnAwake": False},
                {"type": "MenuMusic", "mainMenuAudioClip": "menu music"}]}]


# ---- the daily prize calendar: its screen is placed here, over the main panel ----
def daily_calendar():
    """The calendar screen (tools/gen_menu_templates.py): it opens on the first start of a day."""
    return [{"name": "DailyCalendar", "template": "DailyCalendar"}]


def main():
    root = content_json.output_root(__doc__)
    objects = backdrop() + [menu_canvas()] + menu_objects() + daily_calendar()
    content_json.write(root, "scenes/C.json", {"objects": objects}, "tools/gen_scene_c.py")
    content_json.write(root, "scenes/boot.json", {"objects": [
        {"name": "BootLoader", "components": [{"type": "BootLoader"}]}]}, "tools/gen_scene_c.py")


if __name__ == "__main__":
    main()
