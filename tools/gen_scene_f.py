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

LAYOUT_FILE = os.path.join("content", "data", "world_layout.json")
OUT = os.path.join("content", "scenes", "F.json")

MISSIONS = 12       # mission i is of kind i mod 5; the last entry is never chosen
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


def load_layout():
    if os.path.exists(LAYOUT_FILE):
        with open(LAYOUT_FILE) as f:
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
        return {"name": panel_name, "position": [0, y, 0], "components": [rect((0, 0), (260, 50))],
                "children": [text(text_name, value, (0, 0), (260, 50), font=34)]}
    return {"name": "CarUIHolder", "children": [{
        "name": "CarUI", "scale": [0.01, 0.01, 0.01],
        "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, rect((0, 0), (280, 240)),
                       {"type": "CarUI", "textSpeed": "textSpeed", "textCargo": "textCargo",
                        "textHealth": "textHealth", "textTime": "textTime", "panelCargo": "panelCargo",
                        "panelHealth": "panelHealth", "panelTime": "panelTime",
                        "rotationDamping": 1.5, "heightDamping": 3}],
        "children": [text("textSpeed", "0 km/h", (0, 90), (260, 50), font=40),
                     readout("panelCargo", "textCargo", "0 / 0", 30),
                     readout("panelHealth", "textHealth", "100%", -30),
                     readout("panelTime", "textTime", "0:00", -90)]}]}


def level_gui():
    emblems = [{"name": "missionType%d" % k, "active": False,
                "components": [rect((-300, 60), (120, 120)),
                               {"type": "Image", "color": c, "cornerRadius": 60}]}
               for k, c in enumerate([[0.2, 0.6, 1, 1], [1, 0.5, 0.2, 1], [0.8, 0.3, 0.9, 1],
                                      [0.9, 0.15, 0.1, 1], [1, 0.8, 0.1, 1]])]
    stars = [{"name": "star%d" % k, "components": [rect((-150 + 150 * k, 80), (110, 110)),
                                                   {"type": "Image", "color": [1, 0.85, 0.1, 0.25],
                                                    "cornerRadius": 55}]} for k in range(3)]
    canvas = {"name": "CanvasLevel", "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": 2, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}],
        "children": [
            text("labelPlayerMoney", "0", (-30, -30), (300, 50), font=34, anchor=(1, 1), align="MiddleRight"),
            panel("panelBg", [], shade=(0, 0, 0, 0.55)),
            panel("panelMission", [text("labelLevel", "", (0, 220), (600, 70), font=48)] + emblems + [
                text("missionAStartText", "", (80, 60), (560, 140), font=28),
                button("btnMStart", "Start", (0, -200))]),
            panel("panelStore", [text("labelStore", "Boosters", (0, 220), (600, 70), font=44),
                                 button("btnStoreContinue", "Continue", (0, -200))]),
            panel("panelMissionDone", stars + [button("btnMDGarage", "Garage", (-300, -200)),
                                               button("btnMDRestart", "Replay", (0, -200)),
                                               button("btnMDContinue", "Next", (300, -200))]),
            panel("panelMissionF", [button("btnMFGarage", "Garage", (-300, -200)),
                                    button("btnMFRestart", "Retry", (0, -200)),
                                    button("btnMFAds", "Skip", (300, -200))]),
            panel("panelPause", [button("btnPResume", "Resume", (0, 60)), button("btnPRestart", "Restart", (0, -40)),
                                 button("btnPExit", "Garage", (0, -140))]),
            panel("panelMap", [button("btnMapX", "X", (-60, -60), (90, 90), anchor=(1, 1))]),
            button("btnPause", "II", (60, -60), (90, 90), anchor=(0, 1)),
            button("btnCamera", "Cam", (170, -60), (90, 90), anchor=(0, 1)),
            button("btnMap", "Map", (280, -60), (90, 90), anchor=(0, 1)),
            button("btnLight", "Light", (390, -60), (90, 90), anchor=(0, 1)),
        ]}
    refs = {"type": "GuiManager", "panelCar": "DrivingControls", "labelLevel": "labelLevel",
            "labelPlayerMoney": "labelPlayerMoney", "missionAStartText": "missionAStartText",
            "missionTypeGo": ["missionType%d" % k for k in range(5)], "mdStarsList": ["star%d" % k for k in range(3)],
            "bubbleTextIdList": []}
    for b in ["btnCamera", "btnPause", "btnPExit", "btnPRestart", "btnPResume", "btnMStart", "btnStoreContinue",
              "btnMDGarage", "btnMDRestart", "btnMDContinue", "btnMFGarage", "btnMFRestart", "btnMFAds", "btnMap",
              "btnMapX", "btnLight"]:
        refs[b] = b
    for p in ["panelPause", "panelBg", "panelMission", "panelStore", "panelMissionDone", "panelMissionF",
              "panelMap"]:
        refs[p] = p
    return [canvas, {"name": "GuiManager", "components": [refs]}]


def main():
    layout = load_layout()
    starts = layout["missionStarts"][:MISSIONS]
    dests = layout["destinations"][:DESTINATIONS]
    objects = [
        {"name": "GameManager", "components": [{
            "type": "GameManager", "missionTimeKM": 1,
            "playerCarList": ["Truck%d" % i for i in range(5)],
            "cargoPrefabList": ["CargoLoad%d" % i for i in range(3)],
            "winSound": "win", "fSound": "fail",
            "spawnDistance": 50, "despawnDistance": 65, "carAISpeed": 7, "cInterval": 4, "carAIPrefabs": [],
            "carAIMass": 100, "carAIHitMinTime": 10, "carAIHitMaxTime": 20,
            "cargoVelocityYReduce": 0, "lrBtnSensitivity": 1.5}]},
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
            "type": "SpawnManager", "spawnPrefabs": ["mapTarget", "ParkingMarker", "DPMarker"]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 40, -60], "rotation": [30, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 1200}]},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "intensity": 1.0, "shadows": True}]},
        {"name": "Ground", "tag": "Road", "scale": [layout["size"], 1, layout["size"]],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": [[0.36, 0.55, 0.3, 1]]},
                        {"type": "PlaneCollider"}]},
        {"name": "Obstacles", "children": obstacles(layout)},
        {"name": "CameraSwitcher", "components": [{"type": "CameraSwitcher"}]},
        hud(),
        {"name": "DrivingControls", "template": "DrivingControls"},
    ] + level_gui()
    with open(OUT, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
