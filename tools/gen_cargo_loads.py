#!/usr/bin/env python3
"""Writes the cargo load templates (content/templates/CargoLoad*.json, CargoBomb*.json).

A load is an object whose direct children are the items; the truck places it with its origin on
the bed floor, at the middle of the bed. Every load fits the smallest bed (2.2 m inside the
boards, 4.4 m between headboard and tailgate) and stands higher than the tallest side boards,
so careful driving keeps it on and rough driving throws the top of it off. Items are boxes,
barrels and crates of several sizes and masses; the explosive loads are red crates and drums
with warning stripes. The items' surfaces are the content textures (cardboard, crate_wood, barrel,
hazard_stripes). Run from the repository root.
"""
import content_json

GAP = 0.04      # m between neighbouring items, so none starts inside another
LIFT = 0.01     # m above what an item stands on

# Tints of the content textures (white keeps a texture's own colours).
CARDBOARD = [1, 1, 1, 1]
WOOD = [0.82, 0.78, 0.7, 1]         # weathered timber: greyer than the cardboard
STEEL_BLUE = [0.3, 0.5, 0.85, 1]
RED = [1, 0.3, 0.25, 1]

# Item kinds: collider size (x, y, z) in m, mass in kg, friction, bounciness, model parts.
# Loads reach above the side boards everywhere and above the cab roof (1.55 m over the bed) in
# places, so a hard crash can throw the top of a load over the cab.
# Friction is the item's own; Bullet multiplies it with the surface's (the bed's is 0.6).
KINDS = {
    "box": {"size": (0.8, 0.7, 0.8), "mass": 70, "friction": 0.75, "bounce": 0.05},
    "small box": {"size": (0.6, 0.5, 0.6), "mass": 35, "friction": 0.75, "bounce": 0.05},
    "long box": {"size": (0.7, 0.5, 1.3), "mass": 60, "friction": 0.75, "bounce": 0.05},
    "barrel": {"size": (0.62, 0.95, 0.62), "mass": 160, "friction": 0.55, "bounce": 0.15},
    "crate": {"size": (1.0, 0.8, 1.0), "mass": 220, "friction": 0.85, "bounce": 0.02},
    "tall crate": {"size": (0.9, 1.2, 0.9), "mass": 260, "friction": 0.85, "bounce": 0.02},
    "explosive crate": {"size": (0.85, 0.6, 0.85), "mass": 110, "friction": 0.8, "bounce": 0.05},
    "explosive drum": {"size": (0.6, 0.9, 0.6), "mass": 140, "friction": 0.55, "bounce": 0.15},
}


def part(name, mesh, pos, scale, material, rot=None):
    o = {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale],
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}
    if rot:
        o["rotation"] = rot
    return o


def textured(texture, colour=(1, 1, 1, 1), repeat=None):
    """A material of a content texture (content/textures/NAME.png) tinted by `colour`."""
    m = {"color": list(colour), "texture": texture}
    if repeat:
        m["textureScale"] = list(repeat)
    return m


def model(kind, size, colour):
    """The visible parts of an item of `kind`, centred on the item: one or two parts, the
    surface's detail in its texture (a load of nine items is drawn in every frame of the drive)."""
    x, y, z = size
    if kind in ("box", "small box", "long box"):
        # Cardboard: packing tape over the lid and "this way up" arrows.
        return [part("Model", "bevelled_box", (0, 0, 0), size, textured("cardboard", colour))]
    if kind in ("crate", "tall crate"):
        # Planks in a frame with a diagonal brace.
        return [part("Model", "box", (0, 0, 0), size, textured("crate_wood", colour))]
    if kind == "barrel":
        return [part("Model", "cylinder", (0, 0, 0), size, textured("barrel", colour))]
    if kind == "explosive drum":
        # A red drum with a band of warning stripes round its middle.
        return [part("Model", "cylinder", (0, 0, 0), size, textured("barrel", colour)),
                part("Band", "cylinder", (0, 0, 0), (x * 1.03, y * 0.3, z * 1.03),
                     textured("hazard_stripes", repeat=(6, 1)))]
    if kind == "explosive crate":
        # A crate painted red, a band of warning stripes round it.
        return [part("Model", "box", (0, 0, 0), size, textured("crate_wood", colour)),
                part("Band", "box", (0, 0, 0), (x * 1.01, y * 0.3, z * 1.01),
                     textured("hazard_stripes", repeat=(4, 1)))]
    raise ValueError(kind)


def item(name, kind, pos, colour, yaw=0):
    k = KINDS[kind]
    size = k["size"]
    o = {
        "name": name,
        "tag": "Cargo",
        "position": [round(v, 3) for v in pos],
        "components": [
            {"type": "RigidBody", "mass": k["mass"], "angularDrag": 0.2,
             "ccdMotionThreshold": 0.05, "ccdSweptSphereRadius": round(min(size) * 0.35, 3)},
            {"type": "BoxCollider", "size": list(size), "friction": k["friction"], "bounciness": k["bounce"]},
            {"type": "CargoItem"},
        ],
        "children": model(kind, size, colour),
    }
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return o


class Load:
    """Items placed by their footprint on the bed (x across, z along, 0 at the bed's middle) and
    the height of what they stand on."""

    def __init__(self, name, label):
        self.name, self.label, self.items = name, label, []

    def put(self, kind, x, z, base=0.0, colour=None):
        size = KINDS[kind]["size"]
        y = base + LIFT + size[1] / 2
        colour = colour or {"box": CARDBOARD, "small box": CARDBOARD, "long box": CARDBOARD, "barrel": STEEL_BLUE,
                            "crate": WOOD, "tall crate": WOOD, "explosive crate": RED,
                            "explosive drum": RED}[kind]
        self.items.append(item("%s %d" % (self.label, len(self.items) + 1), kind, (x, y, z), colour))
        # Inside the smallest bed, with room to the boards.
        assert abs(x) + size[0] / 2 <= 1.08, (self.name, kind, x)
        assert abs(z) + size[2] / 2 <= 2.18, (self.name, kind, z)
        return base + LIFT + size[1]

    def json(self):
        return {"name": self.name, "children": self.items}


def h(kind):
    return KINDS[kind]["size"][1] + LIFT


def loads():
    out = []

    # Boxes: two rows of three, three smaller boxes stacked on top (1.2 m high, above every board).
    a = Load("CargoLoad0", "cargo box")
    for z in (1.4, 0.0, -1.4):
        for x in (-0.5, 0.5):
            a.put("box", x, z)
    for z in (1.4, 0.0, -1.4):
        a.put("small box", 0.5 if z == 0.0 else -0.45, z, h("box"))
    out.append(a)

    # Barrels: six standing drums, two boxes riding on them, higher than the cab roof.
    b = Load("CargoLoad1", "cargo barrel")
    for z in (1.3, 0.0, -1.3):
        for x in (-0.4, 0.4):
            b.put("barrel", x, z)
    for z in (0.65, -0.65):
        b.put("box", 0.0, z, h("barrel"))
    out.append(b)

    # Crates: a heavy crate at the headboard, a tall one behind it, boxes on top and at the back.
    c = Load("CargoLoad2", "cargo crate")
    c.put("crate", -0.5, 1.6)
    c.put("box", 0.55, 1.6)
    c.put("tall crate", 0.0, 0.3)
    c.put("long box", -0.6, -1.35)
    c.put("long box", 0.5, -1.35)
    c.put("small box", -0.45, 1.6, h("crate"))
    c.put("small box", 0.0, 0.3, h("tall crate"))
    c.put("small box", 0.0, -1.35, h("long box"))
    out.append(c)

    # A high stack of boxes: two layers over the whole bed, a third against the headboard that
    # stands higher than the cab roof.
    d = Load("CargoLoad3", "cargo box")
    for z in (1.4, 0.0, -1.4):
        for x in (-0.5, 0.5):
            top = d.put("box", x, z)
            if z != 0.0 or x > 0:
                d.put("small box", x, z, top)
    d.put("small box", 0.5, 1.4, h("box") + h("small box"))
    out.append(d)

    # Mixed: drums at the front, crates behind, a box on each crate.
    e = Load("CargoLoad4", "cargo mixed")
    for x in (-0.4, 0.4):
        e.put("barrel", x, 1.6)
    e.put("crate", -0.52, -0.1)
    e.put("crate", 0.52, -0.1)
    e.put("box", -0.52, -0.1, h("crate"))
    e.put("small box", 0.52, -0.1, h("crate"))
    e.put("small box", -0.52, -0.1, h("crate") + h("box"))
    e.put("long box", 0.0, -1.45)
    out.append(e)

    # Explosives: red crates two high.
    f = Load("CargoBomb0", "cargo explosive crate")
    for z in (1.2, 0.0, -1.2):
        for x in (-0.48, 0.48):
            f.put("explosive crate", x, z)
    for z in (0.6, -0.6):
        f.put("explosive crate", 0.0, z, h("explosive crate"))
    out.append(f)

    # Explosives: drums with crates on top.
    g = Load("CargoBomb1", "cargo explosive drum")
    for z in (1.3, 0.0, -1.3):
        for x in (-0.4, 0.4):
            g.put("explosive drum", x, z)
    for z in (0.65, -0.65):
        g.put("explosive crate", 0.0, z, h("explosive drum"))
    out.append(g)
    return out


def main():
    root = content_json.output_root(__doc__)
    for load in loads():
        content_json.write(root, "templates/%s.json" % load.name, load.json(), "tools/gen_cargo_loads.py")


if __name__ == "__main__":
    main()
