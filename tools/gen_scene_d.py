#!/usr/bin/env python3
"""Writes the garage scene, content/scenes/D.json, and the garage-settings template the driving
level copies at its start, content/templates/GarageSettings.json (one colour table for both).

The five display trucks "Car1".."Car5" are the visible parts of the truck templates
content/templates/Truck0..4.json (cabin, bed, wheels, driver, tarp) with the paint components
the templates carry, so a truck looks the same in the garage and on the road. Each has a camera
point "p0".."p4" in front of it. The stat bars' bases come from the templates' handling figures.
The output is deterministic. Run from the repository root.
"""
import copy
import json
import os

import content_json
from gen_scene_f import GUI_BLUE, GUI_CARD, GUI_GREEN, GUI_GREY, GUI_ORANGE, GUI_ROUND, GUI_TOUCH, gui_button, gui_icon, gui_text, \
    panel, rect, stretch, text

TRUCKS = 5
SPACING = 10.0            # m between the display trucks along x
TRUCK_HEADING = 35        # degrees: a three-quarter view from the camera points
CAMERA_OFFSET = (0, 3.4, 11.5)   # a camera point relative to its truck
CAMERA_PITCH = 11
NAME_IDS = [70, 71, 72, 73, 74]  # the trucks' localized names
# The paint colours (8-bit channels). Entries 0..4 are the trucks' own factory colours, so a
# fresh install (truck k wears colour k) shows each truck as its template paints it.
COLORS = [
    [217, 51, 38, 255],    # red
    [38, 115, 204, 255],   # blue
    [242, 179, 26, 255],   # yellow
    [51, 153, 77, 255],    # green
    [230, 230, 235, 255],  # white
    [240, 120, 20, 255],   # orange
    [120, 60, 170, 255],   # purple
    [32, 32, 36, 255],     # black
    [230, 90, 150, 255],   # pink
    [20, 150, 150, 255],   # teal
    [110, 180, 230, 255],  # sky blue
    [150, 200, 40, 255],   # lime
    [125, 82, 48, 255],    # brown
    [172, 176, 182, 255],  # silver
]
# Parts of a truck template that the display truck shows.
SHOWN = ("Model", "manModel", "bagageModel")


def truck_template(i):
    """The hand-made truck template `i` of the repository (the generator runs from its root)."""
    with open(os.path.join("content", "templates", "Truck%d.json" % i)) as f:
        return json.load(f)


def controller(template):
    return next(c for c in template["components"] if c["type"] == "TruckController")


def painted(template):
    """The parts the template's paint colours (its CarCabins list)."""
    return next(c for c in template["components"] if c["type"] == "CarCabins")["cabinList"]


def paint_components(cabins_prefix, car, parts):
    """CarCabins and CarPaint for truck `car`, its painted `parts` under `cabins_prefix`."""
    return [{"type": "CarCabins", "cCar": car, "cabinList": [cabins_prefix + p for p in parts]},
            {"type": "CarPaint", "cCar": car, "cMatList": [0] * len(parts)}]


def meshes_only(o):
    """A copy of a template object keeping only what draws (no wheel twins' mirroring)."""
    out = {k: copy.deepcopy(v) for k, v in o.items() if k not in ("components", "children")}
    comps = [copy.deepcopy(c) for c in o.get("components", []) if c["type"] == "MeshRenderer"]
    if comps:
        out["components"] = comps
    if o.get("children"):
        out["children"] = [meshes_only(c) for c in o["children"]]
    return out


def truck_x(i):
    """The trucks stand in a row, truck 0 on the left as the camera sees it (it looks along -z)."""
    return (2 - i) * SPACING


def display_truck(template, i):
    x = truck_x(i)
    lift = controller(template)["wheelRadius"]  # the wheels' centres sit at the template's origin
    shown = [meshes_only(c) for c in template["children"] if c["name"] in SHOWN or c["name"].startswith("Wheel")]
    return {"name": "Car%d" % (i + 1), "position": [x, lift, 0], "rotation": [0, TRUCK_HEADING, 0],
            "components": paint_components("Car%d/" % (i + 1), i, painted(template)), "children": shown}


def camera_point(i):
    x = truck_x(i)
    return {"name": "p%d" % i, "position": [x + CAMERA_OFFSET[0], CAMERA_OFFSET[1], CAMERA_OFFSET[2]],
            "rotation": [CAMERA_PITCH, 180, 0]}


def bar_bases(template):
    """Speed, handling and power of a truck as bar bases; bars 1 and 3 add 0.3 for the upgrades."""
    c = controller(template)
    return {"uPB1": round(c["maxSpeed"] / 130 - 0.3, 2), "uPB2": round(c["maxSteerAngle"] / 45, 2),
            "uPB3": round(c["engineTorque"] / 13000 - 0.3, 2)}


def garage_settings(templates):
    return {"name": "GarageSettings", "components": [{
        "type": "GarageSceneSettings",
        "carUpgrBarList": [bar_bases(t) for t in templates],
        "carNameIdList": NAME_IDS,
        "upgrColorList": COLORS}]}


# ---- the garage building ----
FLOOR = [0.42, 0.43, 0.45, 1]
WALL = [0.62, 0.6, 0.56, 1]
STRIPE = [0.95, 0.75, 0.1, 1]


def solid(name, pos, scale, color, mesh="box", rot=0, collider=True):
    comps = [{"type": "MeshRenderer", "mesh": mesh, "materials": [color]}]
    if collider:
        comps.insert(0, {"type": "BoxCollider"})
    return {"name": name, "position": pos, "rotation": [0, rot, 0], "scale": scale, "components": comps}


def building():
    half = (TRUCKS - 1) * SPACING / 2 + 14
    parts = [solid("Floor", [0, -0.25, -4], [2 * half + 20, 0.5, 60], FLOOR),
             solid("BackWall", [0, 4, -26], [2 * half, 8, 0.5], WALL),
             solid("WallL", [-half, 4, -4], [0.5, 8, 44], WALL),
             solid("WallR", [half, 4, -4], [0.5, 8, 44], WALL),
             solid("Beam", [0, 8.2, -26], [2 * half, 0.4, 0.8], [0.25, 0.27, 0.3, 1])]
    for i in range(TRUCKS):
        x = truck_x(i)
        # A display disc under each truck, with its bay's floor stripes.
        parts.append(solid("Stand%d" % i, [x, 0.05, 0], [8.4, 0.1, 8.4], [0.22, 0.23, 0.26, 1], mesh="cylinder",
                           collider=False))
        for side in (-1, 1):
            parts.append(solid("Stripe%d%s" % (i, "LR"[side > 0]), [x + side * SPACING / 2, 0.01, 0], [0.25, 0.02, 12],
                               STRIPE, collider=False))
        parts.append({"name": "Lamp%d" % i, "position": [x, 7.6, -25.6], "scale": [2.4, 0.3, 0.3],
                      "components": [{"type": "MeshRenderer", "mesh": "box", "castShadows": False,
                                      "materials": [{"color": [1, 0.96, 0.85, 1], "unlit": True}]}]})
    # Tyre stacks and tool chests along the back wall.
    for k, x in enumerate((-half + 3, half - 3)):
        for level in range(3):
            parts.append(solid("TyreStack%d_%d" % (k, level), [x, 0.25 + level * 0.5, -22], [1.2, 0.25, 1.2],
                               [0.08, 0.08, 0.08, 1], mesh="cylinder", collider=False))
        parts.append(solid("ToolChest%d" % k, [x + (4 if k == 0 else -4), 0.9, -24.8], [2.2, 1.8, 0.9],
                           [0.75, 0.12, 0.1, 1]))
    return {"name": "Building", "children": parts + decorations(half)}


def decorations(half):
    """Motion in the room: wall fans turning (Spinner) and show tyres on turning pedestals
    (Rotateobject), so the garage is not a still picture."""
    out = []
    for k, x in enumerate((-12, 12)):
        blades = [{"name": "Blade%d" % b, "rotation": [0, 0, 90 * b], "children": [
            solid("Vane", [0, 0.7, 0], [0.35, 1.3, 0.06], [0.85, 0.87, 0.9, 1], collider=False)]} for b in range(4)]
        out.append({"name": "Fan%d" % k, "position": [x, 5.6, -25.6], "children": [
            solid("Housing", [0, 0, -0.1], [3.4, 0.12, 3.4], [0.2, 0.21, 0.24, 1], mesh="cylinder",
                  collider=False) | {"rotation": [90, 0, 0]},
            {"name": "Rotor", "components": [{"type": "Spinner", "rotationAxis": 2, "rotateSpeed": 0.7, "local": True}],
             "children": blades + [solid("Hub", [0, 0, 0.06], [0.5, 0.1, 0.5], [0.3, 0.3, 0.32, 1], mesh="cylinder",
                                         collider=False) | {"rotation": [90, 0, 0]}]}]})
    for k, x in enumerate((-half + 7, half - 7)):
        out.append({"name": "ShowTyre%d" % k, "position": [x, 0, -9], "children": [
            solid("Pedestal", [0, 0.3, 0], [1.8, 0.3, 1.8], [0.85, 0.6, 0.1, 1], mesh="cylinder", collider=False),
            {"name": "Turner", "position": [0, 0.6, 0], "components": [{"type": "Rotateobject", "speed": 40}],
             "children": [solid("Tyre", [0, 0.75, 0], [1.5, 0.45, 1.5], [0.08, 0.08, 0.08, 1], mesh="cylinder",
                                collider=False) | {"rotation": [0, 0, 90]},
                          solid("Rim", [0, 0.75, 0], [0.85, 0.47, 0.85], [0.75, 0.75, 0.78, 1], mesh="cylinder",
                                collider=False) | {"rotation": [0, 0, 90]}]}]})
    return out


def garage_traffic():
    """A car of the traffic driving a small loop behind the trucks (a garage car: no culling, no
    level settings), its circuit the children of "GarageCircuit"."""
    xs, z0, z1 = ((TRUCKS - 1) * SPACING / 2 + 8), -12, -19
    corners = [(-xs, z0), (xs, z0), (xs + 2, (z0 + z1) / 2), (xs, z1), (-xs, z1), (-xs - 2, (z0 + z1) / 2)]
    wps = [{"name": "Waypoint%d" % k, "position": [x, 0, z]} for k, (x, z) in enumerate(corners)]
    return [{"name": "GarageCircuit", "components": [{"type": "WaypointCircuit"}], "children": wps},
            {"name": "GarageCar", "template": "CarSedan", "position": [-xs, 0.1, z0],
             "components": [{"type": "TrafficCar", "garageAi": True, "wp": "GarageCircuit", "moveSpeed": 4}]}]


# ---- the screens: garage panel, paint panel, back button, money ----
def slider(name, y, caption_id, caption):
    """A stat row: its caption and a bar (a slider that only shows)."""
    return [gui_text("label" + name, caption_id, caption, (-105, y), (190, 40), font=22, align="MiddleLeft"),
            {"name": name, "components": [
                rect((108, y), (176, 18)), {"type": "Image", "color": [0.05, 0.06, 0.1, 0.9], "cornerRadius": 9},
                {"type": "Slider", "interactable": False, "fillRect": "%s/Fill" % name}],
             "children": [{"name": "Fill", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                 {"type": "Image", "color": list(GUI_ORANGE), "cornerRadius": 9, "raycastTarget": False}]}]}]


def arrow_button(name, x, turn, anchor):
    return {"name": name, "components": [rect((x, 0), (GUI_ROUND, GUI_ROUND), anchor),
                                         {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": GUI_ROUND / 2},
                                         {"type": "Button"}],
            "children": [{"name": "Icon", "components": [rect((0, 0), (56, 56)), {
                "type": "Image", "sprite": "arrow", "rotation": turn, "raycastTarget": False}]}]}


def panel_main():
    stats = {"name": "stats", "components": [rect((30, 30), (420, 170), anchor=(0, 0)),
                                              {"type": "Image", "color": list(GUI_CARD), "cornerRadius": 20,
                                               "raycastTarget": False}],
             "children": slider("uPB1", 45, 63, "Speed") + slider("uPB2", 0, 64, "Handling") +
             slider("uPB3", -45, 65, "Power")}
    title = {"name": "titleBox", "components": [rect((0, -24), (560, 120), anchor=(0.5, 1)),
                                                 {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": 24,
                                                  "raycastTarget": False}],
             "children": [gui_text("labelGarage", 66, "Choose your truck", (0, 28), (520, 40), font=24,
                                   color=(0.95, 0.75, 0.35, 1)),
                          text("carName", "", (0, -18), (540, 56), font=40)]}
    return panel("panelMain", [
        title,
        arrow_button("btnL", 80, 90, (0, 0.5)),
        arrow_button("btnR", -80, -90, (1, 0.5)),
        stats,
        gui_button("btnUpgr", 62, "Paint", (-320, 70), (240, GUI_TOUCH), color=GUI_BLUE, anchor=(1, 0)),
        gui_button("btnPlay", 61, "Drive", (-40, 70), (260, GUI_TOUCH), anchor=(1, 0), icon="play", font=32),
    ], active=True)


COLOR_PITCH = GUI_TOUCH + 8  # the colour grid: touch targets a small gap apart


def color_button(i, color):
    x = (i % 4 - 1.5) * COLOR_PITCH
    y = 138 - (i // 4) * COLOR_PITCH
    return {"name": "color%d" % i, "components": [
        rect((x, y), (GUI_TOUCH, GUI_TOUCH)), {"type": "Image", "color": [c / 255 for c in color],
                                               "cornerRadius": GUI_TOUCH / 2},
        {"type": "Button"}],
        "children": [gui_icon("Shine", "circle", (-18, 18), (26, 26), color=(1, 1, 1, 0.35)),
                     {"name": "Mark", "components": [rect((0, 0), (GUI_TOUCH + 8, GUI_TOUCH + 8)), {
                         "type": "Image", "sprite": "ring", "color": [1, 1, 1, 1], "raycastTarget": False}],
                      "children": [gui_icon("Check", "check", (36, -36), (36, 36), color=(0.2, 0.9, 0.4, 1))]}]}


def panel_upgr():
    """The paint panel: a card on the left (the truck stays in view) with the colour grid."""
    buttons = [color_button(i, c) for i, c in enumerate(COLORS)]
    # The buy button stands where the drive button was (bottom right, beside the truck), so the
    # card keeps its height for four rows of colours.
    buy = gui_button("btnUColor", None, "", (-40, 70), (320, GUI_TOUCH), color=GUI_GREEN, anchor=(1, 0), icon="play",
                     font=24)
    # The caption is what the shop sets; the label keeps its name so that scenarios can read it.
    buy["children"][-1]["name"] = "btnUColorPrice"
    # Under the back button (its bottom is 134 from the top), nearly to the screen's bottom edge.
    card = {"name": "paintCard", "components": [rect((24, -68), (480, 576), anchor=(0, 0.5), pivot=(0, 0.5)),
                                                 {"type": "Image", "color": list(GUI_CARD), "cornerRadius": 28}],
            "children": [gui_text("labelPaint", 80, "Paint shop", (0, 254), (440, 44), font=32),
                         gui_text("labelPaintHint", 81, "Choose a colour", (0, 212), (440, 30), font=22,
                                  color=(0.75, 0.8, 0.9, 1))] + buttons}
    p = panel("panelUpgr", [card, buy])
    p["components"].append({"type": "ColorShop", "btnUColor": "btnUColor",
                            "btnColorList": ["color%d" % i for i in range(len(COLORS))],
                            "btnUColorPrice": "btnUColorPrice", "buyA": "buy"})
    return p


def canvas():
    back = gui_button("btnB", 2, "Back", (24, -24), (190, GUI_TOUCH), color=(0, 0, 0, 0.45), anchor=(0, 1),
                      icon="arrow", font=26)
    back["children"][0]["components"][1]["rotation"] = 90
    money = {"name": "moneyBox", "components": [rect((-24, -24), (270, 64), anchor=(1, 1)),
                                                {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": 30,
                                                 "raycastTarget": False}],
             "children": [gui_icon("Coin", "circle", (-105, 0), (40, 40), color=(1, 0.8, 0.15, 1)),
                          gui_text("MoneySign", None, "T$", (-105, 0), (40, 40), font=18, color=(0.3, 0.2, 0, 1)),
                          text("playerMoneyLabel", "0", (25, 0), (190, 60), font=34, align="MiddleRight")]}
    return {"name": "CanvasGarage", "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": 2, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "scaleMode": "Expand"}, {"type": "RectTransform"}],
        "children": [panel_main(), panel_upgr(), back, money]}


def garage():
    return {"name": "Garage", "components": [{
        "type": "Garage", "btnPlay": "btnPlay", "btnUpgr": "btnUpgr", "btnL": "btnL", "btnR": "btnR", "btnB": "btnB",
        "panelMain": "panelMain", "panelUpgr": "panelUpgr", "playerMoneyLabel": "playerMoneyLabel",
        "uPB1": "uPB1", "uPB2": "uPB2", "uPB3": "uPB3", "carName": "carName"}]}


def main():
    root = content_json.output_root(__doc__)
    templates = [truck_template(i) for i in range(TRUCKS)]
    content_json.write(root, "templates/GarageSettings.json", garage_settings(templates), "tools/gen_scene_d.py")
    start = camera_point(2)["position"]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [start[0], start[1] + 2.5, start[2] + 9],
         "rotation": [CAMERA_PITCH, 180, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.3, "farClip": 175,
                         "clearColor": [0.16, 0.18, 0.22, 1]}]},
        {"name": "Sun", "rotation": [55, 150, 0],
         "components": [{"type": "Light", "intensity": 1.0, "shadows": True, "ambient": [0.42, 0.42, 0.46, 1]}]},
        {"name": "POST_PROCESSING", "components": [{"type": "PostProcessing"}]},
        {"name": "GarageSceneSettings", "template": "GarageSettings"},
        {"name": "MenuMusic", "components": [{"type": "AudioSource", "loop": True, "playOnAwake": False},
                                             {"type": "MenuMusic", "mainMenuAudioClip": "menu music"}]},
        building(),
        {"name": "CameraPoints", "children": [camera_point(i) for i in range(TRUCKS)]},
        {"name": "Trucks", "children": [display_truck(t, i) for i, t in enumerate(templates)]},
    ] + garage_traffic() + [canvas(), garage()]
    content_json.write(root, "scenes/D.json", {"objects": objects}, "tools/gen_scene_d.py")


if __name__ == "__main__":
    main()
