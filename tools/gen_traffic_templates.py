#!/usr/bin/env python3
"""Writes the traffic car templates (content/templates/Car*.json).

Each car: a box body tagged "CarAI" with its collider and rigid body on the root (origin on the
road), a recoloured body mesh, a cabin, windows, lights, and wheel pivots that spin about their
own x axis with the wheel mesh turned under them. Run from the repository root.
"""
import content_json

CARS = {
    # name: (width, body height, length, cabin height, cabin length, cabin offset z, wheel radius, ground clearance)
    "CarSedan": (1.8, 0.65, 4.4, 0.55, 2.2, -0.2, 0.33, 0.22),
    "CarHatchback": (1.7, 0.7, 3.8, 0.6, 2.0, -0.45, 0.31, 0.2),
    "CarVan": (2.0, 1.7, 5.0, 0.0, 0.0, 0.0, 0.36, 0.25),
    "CarBus": (2.5, 2.6, 11.0, 0.0, 0.0, 0.0, 0.5, 0.3),
}
# Weight as a multiple of the level's carAIMass (the scene sets a family car's weight).
MASS_SCALE = {"CarSedan": 1.0, "CarHatchback": 0.8, "CarVan": 1.5, "CarBus": 8.0}

DARK = [0.12, 0.12, 0.14, 1]
GLASS = [0.35, 0.5, 0.65, 1]


def part(name, mesh, pos, scale, color, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [color]}]}
    if rot:
        o["rotation"] = rot
    return o


def car(name, w, h, l, ch, cl, cz, r, clear):
    body_y = clear + h / 2
    top = clear + h + ch
    children = [part("Body", "bevelled_box", [0, body_y, 0], [w, h, l], [0.8, 0.2, 0.2, 1])]
    if ch > 0:
        children.append(part("Cabin", "bevelled_box", [0, clear + h + ch / 2, cz], [w * 0.9, ch, cl], GLASS))
    else:
        # One-box vehicles: a window band along the sides and the windscreen.
        children.append(part("Windows", "box", [0, clear + h * 0.72, 0.1], [w + 0.02, h * 0.3, l * 0.86], GLASS))
    for side, x in (("L", -1), ("R", 1)):
        children.append(part("Head light " + side, "box", [x * w * 0.33, body_y, l / 2 + 0.01],
                             [w * 0.2, 0.15, 0.04], [1, 0.95, 0.7, 1]))
        children.append(part("Tail light " + side, "box", [x * w * 0.36, body_y + h * 0.2, -l / 2 - 0.01],
                             [w * 0.16, 0.14, 0.04], [0.8, 0.05, 0.05, 1]))
    axle = l / 2 - max(r * 2.2, l * 0.17)
    wheels = []
    for z_name, z in (("F", axle), ("B", -axle)):
        for side, x in (("L", -1), ("R", 1)):
            wname = "Wheel " + z_name + side
            wheels.append(wname)
            children.append({
                "name": wname, "position": [x * (w / 2 - 0.12), r, z],
                "children": [part("Tyre", "cylinder", [0, 0, 0], [r * 2, 0.26, r * 2], DARK, [0, 0, 90])],
            })
    children.append({"name": "Culler", "components": [{"type": "TrafficCarCuller"}]})
    height = top - clear if ch > 0 else h
    return {
        "name": name,
        "tag": "CarAI",
        "components": [
            # Grips the road like tyres sliding sideways when the truck shoves it.
            {"type": "BoxCollider", "size": [w, height, l], "center": [0, clear + height / 2, 0], "friction": 1.2},
            {"type": "RigidBody", "mass": 100, "angularDrag": 0.5},
            {"type": "TrafficCar", "colorBody": "Body", "materialNumber": 0, "cWheels": wheels,
             "massScale": MASS_SCALE[name]},
        ],
        "children": children,
    }


def main():
    root = content_json.output_root(__doc__)
    for name, dims in CARS.items():
        content_json.write(root, "templates/%s.json" % name, car(name, *dims), "tools/gen_traffic_templates.py")


if __name__ == "__main__":
    main()
