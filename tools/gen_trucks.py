#!/usr/bin/env python3
"""Writes the five player truck templates, content/templates/Truck0..4.json.

The trucks share one frame: a cab-over cab 2.3 m wide and 2 m long over the front axle, a bed
behind it, the driver on the left. What the physics uses (mass, the vehicle controller's tuning,
the body's colliders, the wheels' places, the anchors and the sounds) comes from each truck's
row of TRUCKS and does not change with the looks. The looks are built from the engine's unit
shapes: a light pickup, a dropside lorry, a flatbed with a headache rack, a six-wheeler and a
heavy tipper, each with a cab that has glass one sees through, a dashboard with a speedometer
(its needle turned by SpeedometerNeedle), mirrors, a grille, lamps that burn bright when their
light group is switched on, and wheels with rims and hubs. Parts the paint shop colours are
listed in CarCabins. Run from the repository root.
"""
import content_json

# ---- what the physics uses, per truck ----
CONTROLLER_COMMON = {
    "rollInfluence": 0.8, "suspensionDamping": 3, "suspensionCompression": 4.5, "antiRoll": 0.1,
    "minCollisionForce": 2, "ignoredTag": "Cargo",
}
# bed: centre z and length of the bed floor (m); board: height of the side boards and tailgate;
# track: the wheels' x; axles: the rear axles' z; twin: the inner rear tyres' x.
TRUCKS = [
    {"mass": 4500, "maxSpeed": 70, "engineTorque": 7000, "brakeTorque": 4400, "handbrakeTorque": 16200,
     "gears": 4, "frictionSlip": 1.5, "suspensionStiffness": 26, "maxSteerAngle": 38, "highSpeedSteerAngle": 8,
     "steerSpeed": 110, "topGearShare": 0.4, "wheelRadius": 0.5, "com": -0.42,
     "bed": (-1.4, 4.6), "board": 0.35, "track": 1.05, "axles": [-2.8], "twin": 0.63},
    {"mass": 5500, "maxSpeed": 80, "engineTorque": 7400, "brakeTorque": 5400, "handbrakeTorque": 19800,
     "gears": 5, "frictionSlip": 1.4, "suspensionStiffness": 26, "maxSteerAngle": 36, "highSpeedSteerAngle": 7,
     "steerSpeed": 100, "topGearShare": 0.38, "wheelRadius": 0.5, "com": -0.45,
     "bed": (-1.5, 4.8), "board": 0.5, "track": 1.05, "axles": [-3.0], "twin": 0.63},
    {"mass": 6500, "maxSpeed": 90, "engineTorque": 8600, "brakeTorque": 7000, "handbrakeTorque": 23400,
     "gears": 5, "frictionSlip": 1.35, "suspensionStiffness": 26, "maxSteerAngle": 34, "highSpeedSteerAngle": 6,
     "steerSpeed": 90, "topGearShare": 0.35, "wheelRadius": 0.55, "com": -0.48,
     "bed": (-1.6, 5.0), "board": 0.4, "track": 1.1, "axles": [-3.2], "twin": 0.68},
    {"mass": 8000, "maxSpeed": 100, "engineTorque": 9800, "brakeTorque": 5750, "handbrakeTorque": 28800,
     "gears": 6, "frictionSlip": 1.3, "suspensionStiffness": 24, "maxSteerAngle": 32, "highSpeedSteerAngle": 5,
     "steerSpeed": 80, "topGearShare": 0.33, "wheelRadius": 0.55, "com": -0.51,
     "bed": (-1.7, 5.2), "board": 0.6, "track": 1.1, "axles": [-2.3, -3.6], "twin": 0.68},
    {"mass": 9000, "maxSpeed": 110, "engineTorque": 11600, "brakeTorque": 7050, "handbrakeTorque": 32400,
     "gears": 6, "frictionSlip": 1.25, "suspensionStiffness": 24, "maxSteerAngle": 30, "highSpeedSteerAngle": 5,
     "steerSpeed": 70, "topGearShare": 0.3, "wheelRadius": 0.6, "com": -0.54,
     "bed": (-1.8, 5.4), "board": 0.45, "track": 1.15, "axles": [-2.5, -3.8], "twin": 0.73, "resetLift": 2},
]
CHASSIS_FRONT = 3.075   # m: the chassis' front end (behind the bumper)
CAB = {"center": (0, 1.5, 2.05), "size": (2.3, 1.7, 2.0)}   # the cab's collider: y 0.65..2.35, z 1.05..3.05
BED_Y = 0.7             # the bed floor's centre (0.2 thick: its top at 0.8)
HEADBOARD_Z = 0.85      # the board between cab and bed, 1 m high over the floor
FRONT_AXLE = 2.05

# ---- colours ----
FACTORY = [[0.85, 0.2, 0.15, 1], [0.15, 0.45, 0.8, 1], [0.95, 0.7, 0.1, 1], [0.2, 0.6, 0.3, 1],
           [0.9, 0.9, 0.92, 1]]   # the trucks' own paint (colours 0..4 of the garage's table)
DARK = [0.16, 0.16, 0.18, 1]
BLACK = [0.06, 0.06, 0.07, 1]
CHROME = [0.78, 0.8, 0.84, 1]
STEEL = [0.45, 0.47, 0.5, 1]
RUBBER = [0.08, 0.08, 0.08, 1]
RIM = [0.7, 0.7, 0.72, 1]
WOOD = [0.55, 0.38, 0.2, 1]
WOOD_LIGHT = [0.66, 0.5, 0.3, 1]
LENS = [0.86, 0.86, 0.8, 1]          # an unlit headlamp's glass
TAIL_LENS = [0.45, 0.06, 0.05, 1]     # an unlit tail lamp
AMBER = [0.95, 0.55, 0.1, 1]
HAZARD = {"color": [1, 1, 1, 1], "texture": "hazard_stripes", "textureScale": [6, 1]}   # the tipper's rear guard
DASH = [0.13, 0.13, 0.15, 1]
# Glass: a faint tint one sees the road through (the cab's inside included).
GLASS = {"color": [0.55, 0.7, 0.8, 0.22]}
# Backlit instruments read in any light; the dial's ticks are a content texture.
DIAL = {"color": [1, 1, 1, 1], "texture": "speedometer", "unlit": True}
BEZEL = {"color": [0.8, 0.82, 0.86, 1], "unlit": True}
HEADLINER = [0.55, 0.55, 0.52, 1]
NEEDLE = {"color": [1, 0.35, 0.1, 1], "unlit": True}
HEADLAMP_ON = {"color": [1, 0.97, 0.75, 1], "unlit": True}
# light added to the road, seen only where it is dark enough (no grey wedge by day)
BEAM = {"color": [1, 0.95, 0.7, 0.15], "unlit": True, "glow": True}
REVERSE_ON = {"color": [1, 1, 1, 1], "unlit": True}
STOP_ON = {"color": [1, 0.1, 0.05, 1], "unlit": True}


def r(v):
    return [round(x, 3) for x in v]


def part(name, mesh, pos, scale, material, rot=None, shadows=True):
    comp = {"type": "MeshRenderer", "mesh": mesh, "materials": [material]}
    if not shadows:
        comp["castShadows"] = False
    o = {"name": name, "position": r(pos)}
    if rot:
        o["rotation"] = rot
    o["scale"] = r(scale)
    o["components"] = [comp]
    return o


def box(name, lo, hi, material, mesh="box", shadows=True):
    """A part spanning the corners `lo` and `hi` (x, y, z)."""
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    size = [abs(b - a) for a, b in zip(lo, hi)]
    return part(name, mesh, centre, size, material, shadows=shadows)


def mirrored(name, lo, hi, material, mesh="box", shadows=True):
    """A pair of parts, the left one at `lo`..`hi` and its mirror image on the right."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    return [box(name + "L", (x0, y0, z0), (x1, y1, z1), material, mesh, shadows),
            box(name + "R", (-x1, y0, z0), (-x0, y1, z1), material, mesh, shadows)]


# ---- the physics parts ----
def bed_span(t):
    z, length = t["bed"]
    return z - length / 2, z + length / 2


def body(t):
    """The truck body's colliders: chassis, cab, bed floor, side boards, headboard, tailgate."""
    z, length = t["bed"]
    rear, _ = bed_span(t)
    chassis_rear = rear - 0.025
    board_y = 0.8 + t["board"] / 2
    cols = [
        ((0, 0.45, (CHASSIS_FRONT + chassis_rear) / 2), (2.0, 0.4, CHASSIS_FRONT - chassis_rear)),
        (CAB["center"], CAB["size"]),
        ((0, BED_Y, z), (2.4, 0.2, length)),
        ((-1.15, board_y, z), (0.1, t["board"], length)),
        ((1.15, board_y, z), (0.1, t["board"], length)),
        ((0, 1.3, HEADBOARD_Z), (2.4, 1.0, 0.1)),
        ((0, board_y, rear + 0.05), (2.4, t["board"], 0.1)),
    ]
    return {"name": "Body", "tag": "TruckBody", "components": [
        {"type": "BoxCollider", "center": r(c), "size": r(s)} for c, s in cols]}


def wheel_names(t):
    names = [("WheelFL", -1, FRONT_AXLE), ("WheelFR", 1, FRONT_AXLE)]
    for k, z in enumerate(t["axles"]):
        suffix = "" if k == 0 else str(k + 1)
        names += [("WheelRL" + suffix, -1, z), ("WheelRR" + suffix, 1, z)]
    return names


def tyre_parts(t, side, hub):
    """A tyre with its rim and hub cap facing outwards (the wheel's axis is x)."""
    d = t["wheelRadius"] * 2
    parts = [part("Tyre", "cylinder", (0, 0, 0), (d, 0.4, d), RUBBER, [0, 0, 90])]
    if hub:
        parts.append(part("Hub", "cylinder", (side * 0.2, 0, 0), (d * 0.55, 0.06, d * 0.55), RIM, [0, 0, 90],
                          shadows=False))
    return parts


def wheels(t):
    out = []
    for name, side, z in wheel_names(t):
        out.append({"name": name, "position": r((side * t["track"], 0, z)), "children": tyre_parts(t, side, True)})
    d = t["wheelRadius"] * 2
    for name, side, z in wheel_names(t)[2:]:
        out.append({"name": name + "Twin", "position": r((side * t["twin"], 0, z)),
                    "components": [{"type": "WheelMirror", "wheelTransform": name}],
                    "children": [part("Tyre", "cylinder", (0, 0, 0), (d, 0.38, d), RUBBER, [0, 0, 90])]})
    return out


def anchors_and_sounds(t):
    z, _ = t["bed"]
    rear, _ = bed_span(t)
    return [
        {"name": "Explosion", "active": False, "position": [0, 1.3, z], "components": [
            {"type": "ParticleEffect", "burst": 260, "rate": 0, "duration": 0.3, "lifetime": 1.4, "startSpeed": 9,
             "spreadAngle": 75, "gravity": 6, "drag": 1.6, "size": 0.4, "emitterSize": [2, 1, 4], "localSpace": False,
             "colors": [[1, 0.85, 0.3, 1], [1, 0.5, 0.1, 1], [0.9, 0.2, 0.05, 1], [0.25, 0.22, 0.2, 1]]},
            {"type": "AudioSource", "clip": "explosion", "playOnAwake": True}]},
        {"name": "HornSound", "position": [0, 1.0, 2.9],
         "components": [{"type": "AudioSource", "clip": "horn", "loop": True, "playOnAwake": False}]},
        {"name": "SkidSound", "position": [0, 0.3, 0],
         "components": [{"type": "AudioSource", "clip": "skid", "volume": 0, "loop": True, "playOnAwake": False}]},
        {"name": "ThudSound", "position": [0, 1.2, -1.5],
         "components": [{"type": "AudioSource", "loop": False, "playOnAwake": False}]},
        {"name": "cargoSpawnPoint", "position": [0, 0.8, z]},
        {"name": "cargoCP", "position": [0, 1.3, z]},
        # The driver's eyes, a little behind the dashboard, looking a few degrees down the road.
        {"name": "rulCamPosition", "position": [-0.5, 1.95, 2.35], "rotation": [5, 0, 0]},
        {"name": "bumperCamera", "position": [0, 0.95, 3.35]},
        {"name": "carUiTransform", "position": [0, 3.55, 1.55]},
        {"name": "EngineSound", "position": [0, 1.2, 2.4],
         "components": [{"type": "AudioSource", "clip": "engine", "volume": 0.6, "loop": True, "playOnAwake": True}]},
        {"name": "CrashSound", "position": [0, 1.2, 0],
         "components": [{"type": "AudioSource", "clip": "crash", "volume": 1, "loop": False, "playOnAwake": False}]},
    ]


# ---- the looks ----
ROOF_TOP = 2.35
CAB_FRONT = 3.05
CAB_BACK = 1.05
BELT = 1.55          # where the glass starts over the doors


def cab(paint, style):
    """The cab: painted shell (doors and nose, roof, back wall, pillars) around see-through
    glass, a dashboard with a speedometer, a seat; grille, bumper, mirrors and lamp glass."""
    roof = style.get("roof", ROOF_TOP)
    parts = [
        box("Cab", (-1.15, 0.65, CAB_BACK), (1.15, BELT, CAB_FRONT), paint, "bevelled_box"),
        box("CabRoof", (-1.15, roof - 0.14, CAB_BACK), (1.15, roof, CAB_FRONT), paint, "bevelled_box"),
        box("CabBack", (-1.15, BELT - 0.05, CAB_BACK), (1.15, roof - 0.1, CAB_BACK + 0.12), paint),
        # The ceiling the driver sees, not the roof's paint.
        box("Headliner", (-1.1, roof - 0.16, CAB_BACK + 0.1), (1.1, roof - 0.14, CAB_FRONT - 0.1), HEADLINER,
            shadows=False),
    ]
    parts += mirrored("Pillar", (-1.15, BELT - 0.05, CAB_FRONT - 0.12), (-1.03, roof - 0.1, CAB_FRONT), paint)
    # The side windows are open frames: only the windscreen needs glass to read as a cab.
    parts.append(box("Windscreen", (-1.03, BELT, CAB_FRONT - 0.04), (1.03, roof - 0.12, CAB_FRONT - 0.02), GLASS,
                     shadows=False))
    # Inside: the dashboard under the windscreen with the speedometer before the driver.
    parts += [box("Dashboard", (-1.05, 1.3, 2.72), (1.05, 1.66, CAB_FRONT - 0.06), DASH, shadows=False),
              speedometer()]
    # Outside: grille, bumper, lamp glass, mirrors on the front pillars.
    parts += [box("Grille", (-0.62, 0.78, CAB_FRONT), (0.62, 1.38, CAB_FRONT + 0.04), style.get("grille", DARK)),
              box("Bumper", (-1.15, 0.3, 3.05), (1.15, 0.6, 3.25), style.get("bumper", DARK))]
    parts += mirrored("Headlamp", (-0.98, 0.75, CAB_FRONT), (-0.66, 0.95, CAB_FRONT + 0.03), LENS, shadows=False)
    parts += mirrored("Mirror", (-1.42, 1.6, 2.86), (-1.15, 2.1, 2.96), BLACK)
    return parts


def speedometer():
    """The speedometer on the dashboard in front of the driver, its face tilted towards the eyes
    (the face's normal is the gauge's local y, its twelve o'clock the local z)."""
    return {"name": "Speedometer", "position": [-0.5, 1.72, 2.88], "rotation": [-62, 0, 0], "children": [
        part("Bezel", "cylinder", (0, -0.008, 0), (0.18, 0.02, 0.18), BEZEL, shadows=False),
        part("Face", "cylinder", (0, 0, 0), (0.16, 0.02, 0.16), DIAL, shadows=False),
        # At rest on the template (SpeedometerNeedle's zero), as the garage's copies show it.
        {"name": "NeedlePivot", "position": [0, 0.012, 0], "rotation": [0, -135, 0],
         "components": [{"type": "SpeedometerNeedle"}],
         "children": [part("Needle", "box", (0, 0, 0.032), (0.01, 0.004, 0.064), NEEDLE, shadows=False)]},
    ]}


def tail(t, rear, bar=BLACK, mud_flaps=False):
    """Rear lamp glass (always there), the rear bumper and, on the heavy trucks, mud flaps
    behind the last axle."""
    parts = mirrored("TailLamp", (-1.1, 0.36, rear - 0.07), (-0.8, 0.54, rear - 0.04), TAIL_LENS, shadows=False)
    parts.append(box("RearBar", (-1.1, 0.25, rear - 0.04), (1.1, 0.33, rear + 0.05), bar))
    if mud_flaps:
        z = t["axles"][-1] - t["wheelRadius"] - 0.12
        parts += mirrored("MudFlap", (-(t["track"] + 0.22), 0.12, z - 0.02), (-(t["track"] - 0.22), 0.62, z + 0.02),
                          BLACK, shadows=False)
    return parts


def bed_boards(t, paint, board_material=None):
    """Floor, side boards, headboard and tailgate where the colliders are."""
    z, length = t["bed"]
    rear, front = bed_span(t)
    top = 0.8 + t["board"]
    m = board_material or paint
    return [
        box("Chassis", (-1.0, 0.25, rear - 0.025), (1.0, 0.65, CHASSIS_FRONT), DARK),
        box("BedFloor", (-1.2, 0.6, rear), (1.2, 0.8, front), WOOD),
        box("BoardL", (-1.2, 0.8, rear), (-1.1, top, front), m),
        box("BoardR", (1.1, 0.8, rear), (1.2, top, front), m),
        box("BoardFront", (-1.2, 0.8, HEADBOARD_Z - 0.05), (1.2, 1.8, HEADBOARD_Z + 0.05), paint),
        box("Tailgate", (-1.2, 0.8, rear), (1.2, top, rear + 0.1), paint),
    ]


def mudguards(t, z, colour=BLACK):
    """Guards over the wheels at `z` (one axle or a tandem's span)."""
    rad = t["wheelRadius"]
    x0 = t["track"] - 0.25
    return mirrored("Guard", (-(t["track"] + 0.25), rad + 0.05, z[0] - rad - 0.1),
                    (-x0, rad + 0.12, z[1] + rad + 0.1), colour)


def pickup(t, paint):
    rear, front = bed_span(t)
    parts = cab(paint, {"roof": 2.25, "grille": CHROME, "bumper": CHROME}) + bed_boards(t, paint)
    # A roll bar over the bed behind the cab and a chrome rail on each side board.
    parts += mirrored("RollPost", (-1.1, 1.8, HEADBOARD_Z - 0.25), (-0.98, 2.35, HEADBOARD_Z - 0.13), CHROME)
    parts.append(box("RollBar", (-1.1, 2.25, HEADBOARD_Z - 0.25), (1.1, 2.37, HEADBOARD_Z - 0.13), CHROME))
    parts += mirrored("Rail", (-1.21, 0.8 + t["board"], rear), (-1.09, 0.86 + t["board"], front), CHROME,
                      shadows=False)
    parts += mudguards(t, (t["axles"][0], t["axles"][0]), paint)
    return parts + tail(t, rear)


def lorry(t, paint):
    rear, front = bed_span(t)
    parts = cab(paint, {}) + bed_boards(t, paint)
    # A wind deflector on the roof, a ladder rack over the headboard, a dark rubbing strake along
    # each board.
    parts.append(part("Deflector", "wedge", (0, ROOF_TOP + 0.25, 1.7), (2.1, 0.5, 1.2), paint, [0, 180, 0]))
    parts.append(box("Rack", (-1.2, 1.8, HEADBOARD_Z - 0.05), (1.2, 2.1, HEADBOARD_Z + 0.05), STEEL))
    parts += mirrored("Strake", (-1.22, 0.8 + t["board"] * 0.45, rear), (-1.19, 0.8 + t["board"] * 0.6, front),
                      DARK, shadows=False)
    parts += mudguards(t, (t["axles"][0], t["axles"][0]))
    return parts + tail(t, rear)


def flatbed(t, paint):
    rear, front = bed_span(t)
    parts = cab(paint, {"grille": BLACK}) + bed_boards(t, paint, WOOD_LIGHT)
    # A headache rack of bars over the headboard and stake posts along the low wooden sides.
    parts.append(box("RackTop", (-1.2, 2.2, HEADBOARD_Z - 0.05), (1.2, 2.3, HEADBOARD_Z + 0.05), STEEL))
    parts += mirrored("RackPost", (-1.2, 1.8, HEADBOARD_Z - 0.05), (-1.1, 2.2, HEADBOARD_Z + 0.05), STEEL)
    for k, f in enumerate((0.3, 0.7)):
        zk = rear + (front - rear) * f
        parts += mirrored("Stake%d" % (k + 1), (-1.23, 0.7, zk - 0.05), (-1.17, 0.85 + t["board"], zk + 0.05),
                          paint, shadows=False)
    parts += mudguards(t, (t["axles"][0], t["axles"][0]))
    return parts + tail(t, rear)


def six_wheeler(t, paint):
    rear, front = bed_span(t)
    parts = cab(paint, {"grille": CHROME}) + bed_boards(t, paint)
    # A high roof fairing with marker lamps, an exhaust stack behind the cab, a fuel tank under
    # the door, a top rail along the tall boards.
    parts.append(box("Fairing", (-1.1, ROOF_TOP, 1.1), (1.1, ROOF_TOP + 0.4, 2.6), paint, "bevelled_box"))
    parts.append(box("MarkerLamps", (-0.6, ROOF_TOP + 0.3, 2.6), (0.6, ROOF_TOP + 0.38, 2.64), AMBER,
                     shadows=False))
    parts.append(part("Exhaust", "cylinder", (1.05, 2.2, 0.95), (0.16, 1.9, 0.16), CHROME))
    parts.append(part("FuelTank", "cylinder", (-1.12, 0.5, 0.4), (0.55, 1.0, 0.55), CHROME, [90, 0, 0]))
    parts += mirrored("TopRail", (-1.22, 0.74 + t["board"], rear), (-1.08, 0.82 + t["board"], front), DARK,
                      shadows=False)
    parts += mudguards(t, (t["axles"][-1], t["axles"][0]))
    return parts + tail(t, rear, mud_flaps=True)


def tipper(t, paint):
    rear, front = bed_span(t)
    parts = cab(paint, {"grille": BLACK, "bumper": [0.95, 0.65, 0.1, 1]}) + bed_boards(t, paint)
    # The tipping body: heavy steel sides with ribs, a canopy reaching over the cab, the lifting
    # ram in front of it, hazard lamps on the roof.
    parts.append(box("Canopy", (-1.2, 2.45, HEADBOARD_Z - 0.05), (1.2, 2.55, 2.4), STEEL))
    parts.append(box("CanopyFront", (-1.2, 1.8, HEADBOARD_Z - 0.05), (1.2, 2.55, HEADBOARD_Z + 0.05), STEEL))
    for k, f in enumerate((0.3, 0.7)):
        zk = rear + (front - rear) * f
        parts += mirrored("Rib%d" % (k + 1), (-1.26, 0.75, zk - 0.06), (-1.2, 0.82 + t["board"], zk + 0.06), STEEL,
                          shadows=False)
    parts.append(part("Ram", "cylinder", (0, 0.95, HEADBOARD_Z - 0.18), (0.22, 0.6, 0.22), CHROME))
    parts.append(box("Beacon", (-0.2, ROOF_TOP, 2.0), (0.2, ROOF_TOP + 0.12, 2.2), AMBER, shadows=False))
    parts += mudguards(t, (t["axles"][-1], t["axles"][0]))
    return parts + tail(t, rear, HAZARD, mud_flaps=True)


STYLES = [pickup, lorry, flatbed, six_wheeler, tipper]


def painted_parts(model_parts, paint):
    """The model's parts that wear the truck's own paint: what the paint shop colours."""
    return ["Model/" + p["name"] for p in model_parts
            if p.get("components") and p["components"][0]["materials"][0] == paint]


def driver():
    return {"name": "manModel", "position": [-0.5, 1.4, 2.15], "children": [
        part("Torso", "box", (0, 0, 0), (0.45, 0.6, 0.3), [0.2, 0.35, 0.6, 1]),
        part("Head", "sphere", (0, 0.48, 0), (0.28, 0.3, 0.28), [0.9, 0.72, 0.58, 1])]}


def tarp(t):
    """A tied-down tarp on the empty bed."""
    z, length = t["bed"]
    return {"name": "bagageModel", "position": [0, 0.8, round(z * 0.5 + 0.45, 3)], "children": [
        part("Tarp", "bevelled_box", (0, 0.25, 0), (1.6, 0.5, round(length * 0.3, 3)), [0.3, 0.4, 0.25, 1])]}


def lights(t):
    """The three light groups, off on the template: bright lamp faces over the lamp glass."""
    rear, _ = bed_span(t)
    front = [box("HeadlightL", (-0.98, 0.75, CAB_FRONT + 0.03), (-0.66, 0.95, CAB_FRONT + 0.05), HEADLAMP_ON, shadows=False),
             box("HeadlightR", (0.66, 0.75, CAB_FRONT + 0.03), (0.98, 0.95, CAB_FRONT + 0.05), HEADLAMP_ON, shadows=False),
             part("Beam", "cone", (0, 0.75, 6.07), (2.6, 6, 0.9), BEAM, [-92, 0, 0], shadows=False)]
    back = [box("ReverseL", (-0.75, 0.36, rear - 0.09), (-0.6, 0.54, rear - 0.07), REVERSE_ON, shadows=False),
            box("ReverseR", (0.6, 0.36, rear - 0.09), (0.75, 0.54, rear - 0.07), REVERSE_ON, shadows=False)]
    stop = [box("StopL", (-1.1, 0.36, rear - 0.09), (-0.8, 0.54, rear - 0.07), STOP_ON, shadows=False),
            box("StopR", (0.8, 0.36, rear - 0.09), (1.1, 0.54, rear - 0.07), STOP_ON, shadows=False)]
    return [{"name": "frontLights", "active": False, "children": front},
            {"name": "backLights", "active": False, "children": back},
            {"name": "stopLights", "active": False, "children": stop}]


def truck(i):
    t = TRUCKS[i]
    paint = FACTORY[i]
    model = STYLES[i](t, paint)
    names = [p["name"] for p in model]
    assert len(names) == len(set(names)), names
    painted = painted_parts(model, paint)
    # The paint shop and the garage rely on these.
    assert "Model/Cab" in painted and "Model/Tailgate" in painted, painted
    rear, _ = bed_span(t)
    controller = {"type": "TruckController", "maxSpeed": t["maxSpeed"], "engineTorque": t["engineTorque"],
                  "brakeTorque": t["brakeTorque"], "handbrakeTorque": t["handbrakeTorque"], "gears": t["gears"],
                  "frictionSlip": t["frictionSlip"], "rollInfluence": CONTROLLER_COMMON["rollInfluence"],
                  "suspensionStiffness": t["suspensionStiffness"],
                  "suspensionDamping": CONTROLLER_COMMON["suspensionDamping"],
                  "suspensionCompression": CONTROLLER_COMMON["suspensionCompression"],
                  "antiRoll": CONTROLLER_COMMON["antiRoll"], "maxSteerAngle": t["maxSteerAngle"],
                  "highSpeedSteerAngle": t["highSpeedSteerAngle"], "steerSpeed": t["steerSpeed"],
                  "topGearShare": t["topGearShare"], "wheelRadius": t["wheelRadius"],
                  "minCollisionForce": CONTROLLER_COMMON["minCollisionForce"],
                  "ignoredTag": CONTROLLER_COMMON["ignoredTag"], "centerOfMass": [0, 0.1, t["com"]],
                  "wheels": [n for n, _, _ in wheel_names(t)],
                  "frontWheels": [k < 2 for k in range(len(wheel_names(t)))],
                  "engineSound": "EngineSound", "crashSound": "CrashSound"}
    return {
        "name": "Truck %d" % i,
        "tag": "PlayerTruck",
        "components": [
            {"type": "RigidBody", "mass": t["mass"], "angularDrag": 0.1},
            controller,
            {"type": "PlayerCar", "cargoSpawnPoint": "cargoSpawnPoint", "cargoCP": "cargoCP", "cargoScale": 1,
             "rulCamPosition": "rulCamPosition", "bumperCamera": "bumperCamera", "manModel": "manModel",
             "bagageModel": "bagageModel", "carUiTransform": "carUiTransform", "frontLights": "frontLights",
             "backLights": "backLights", "stopLights": "stopLights", "explosionEffect": "Explosion"},
            {"type": "TruckReset", "lift": t.get("resetLift", 1)},
            {"type": "TruckSounds", "hornSound": "HornSound", "skidSound": "SkidSound", "thudSound": "ThudSound",
             "thudClip": "thud"},
            {"type": "CarCabins", "cCar": i, "cabinList": painted},
            {"type": "CarPaint", "cCar": i, "cMatList": [0] * len(painted)},
            # the parts that keep their place on the truck draw as a few meshes
            {"type": "ObjectBatch"},
        ],
        "children": [body(t), {"name": "Model", "children": model}] + wheels(t) + [driver(), tarp(t)] +
                    lights(t) + anchors_and_sounds(t),
    }


def main():
    root = content_json.output_root(__doc__)
    for i in range(len(TRUCKS)):
        content_json.write(root, "templates/Truck%d.json" % i, truck(i), "tools/gen_trucks.py")


if __name__ == "__main__":
    main()
