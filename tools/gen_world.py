#!/usr/bin/env python3
"""Writes the driving level's open world: content/templates/World.json (ground, road network,
hill, bridge, river, buildings, trees, fences, parked trailers, depots and the traffic
circuits) and content/data/world_layout.json (mission start points on the roads, the
destination points at the depots beside them, which the level scene's generator reads, and the
road network as a graph of centre lines, which the game's route finding reads).

Deterministic (fixed seed). Run from the repository root. Coordinates in metres; +z north,
+x east; the roads lie on the ground plane y = 0 except where a hill or the bridge lifts them.
"""
import math
import random

import content_json

RNG = random.Random(20261223)

HALF = 700          # the ring road's half size
ROAD_W = 10         # m
LANE = 2.5          # lane centre from the road's centre line
GRID = [-350, 0, 350]
MAP_HALF = 820      # ground reaches this far

ASPHALT = [0.23, 0.23, 0.25, 1]
LINE = [0.92, 0.92, 0.85, 1]
GRASS = [0.36, 0.55, 0.3, 1]
WATER = [0.25, 0.45, 0.7, 1]
CONCRETE = [0.62, 0.62, 0.6, 1]


def r3(v):
    return [round(float(c), 3) for c in v]


def mesh(name, mesh_name, pos, scale, color, rot=None, collider=False, tag=None, shadows=True):
    o = {"name": name, "position": r3(pos), "scale": r3(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh_name, "materials": [color]}]}
    if not shadows:
        o["components"][0]["castShadows"] = False
    if rot:
        o["rotation"] = r3(rot)
    if collider:
        o["components"].append({"type": "BoxCollider"})
    if tag:
        o["tag"] = tag
    return o


def group(name, children):
    return {"name": name, "children": children}


# ---- elevated road sections: (axis, fixed coordinate, start, end, ramp length, height) ----
# axis "x": the road runs along x at z = fixed; axis "z": along z at x = fixed.
HILL = ("x", -350, -300, -60, 60, 4.0)
BRIDGE = ("z", 350, 120, 320, 50, 5.0)
RAISED = [HILL, BRIDGE]


def section_height(sec, t):
    _, _, a, b, ramp, h = sec
    if t <= a or t >= b:
        return 0.0
    if t < a + ramp:
        return h * (t - a) / ramp
    if t > b - ramp:
        return h * (b - t) / ramp
    return h


def road_height(x, z):
    """Surface height of the road network at (x, z)."""
    best = 0.0
    for sec in RAISED:
        axis, fixed, *_ = sec
        if axis == "x" and abs(z - fixed) <= ROAD_W / 2 + 0.5:
            best = max(best, section_height(sec, x))
        if axis == "z" and abs(x - fixed) <= ROAD_W / 2 + 0.5:
            best = max(best, section_height(sec, z))
    return best


def on_raised(x, z, margin=20):
    for axis, fixed, a, b, _, _ in RAISED:
        if axis == "x" and abs(z - fixed) < 30 and a - margin < x < b + margin:
            return True
        if axis == "z" and abs(x - fixed) < 30 and a - margin < z < b + margin:
            return True
    return False


# ---- the road network as straight segments (x0, z0, x1, z1) on the ground ----
def ring_points(corner_r=100, steps=9):
    """Closed polyline of the ring road's centre line, counter-clockwise seen from above."""
    pts = []
    corners = [(HALF, -HALF, 0), (HALF, HALF, 90), (-HALF, HALF, 180), (-HALF, -HALF, 270)]
    for cx, cz, start in corners:
        # centre of the corner arc, inside the square
        ax = cx - math.copysign(corner_r, cx)
        az = cz - math.copysign(corner_r, cz)
        for k in range(steps + 1):
            a = math.radians(start - 90 + 90 * k / steps)
            pts.append((ax + corner_r * math.cos(a), az + corner_r * math.sin(a)))
    return pts


def straight_roads():
    roads = []
    for g in GRID:
        roads.append((g, -HALF, g, HALF))   # avenues, south to north
        roads.append((-HALF, g, HALF, g))   # streets, west to east
    return roads


def road_piece(name, x0, z0, x1, z1, y0=0.0, y1=0.0, collider=False):
    dx, dz = x1 - x0, z1 - z0
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    dy = y1 - y0
    pitch = -math.degrees(math.atan2(dy, length))
    slope_len = math.hypot(length, dy)
    cx, cz, cy = (x0 + x1) / 2, (z0 + z1) / 2, (y0 + y1) / 2
    thick = 0.6 if collider else 0.04
    # the top surface passes through both ends; the body hangs below it
    n_y = math.cos(math.radians(pitch))
    pos = [cx, cy - thick / 2 * n_y + 0.02, cz]
    o = mesh(name, "box", pos, [ROAD_W, thick, slope_len + (0.0 if collider else ROAD_W * 0.02)], ASPHALT,
             [pitch, yaw, 0], collider=collider, shadows=False)
    o["tag"] = "Road"
    return o


def line_piece(name, x0, z0, x1, z1, y0=0.0, y1=0.0):
    dx, dz = x1 - x0, z1 - z0
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(y1 - y0, length))
    return mesh(name, "box", [(x0 + x1) / 2, (y0 + y1) / 2 + 0.05, (z0 + z1) / 2],
                [0.2, 0.02, math.hypot(length, y1 - y0)], LINE, [pitch, yaw, 0], shadows=False)


def split_by_sections(x0, z0, x1, z1):
    """Cuts a straight road where an elevated section starts, ramps and ends."""
    cuts = {0.0, 1.0}
    length = math.hypot(x1 - x0, z1 - z0)
    for axis, fixed, a, b, ramp, _ in RAISED:
        if axis == "x" and z0 == z1 == fixed:
            for t in (a, a + ramp, b - ramp, b):
                cuts.add((t - x0) / (x1 - x0))
        if axis == "z" and x0 == x1 == fixed:
            for t in (a, a + ramp, b - ramp, b):
                cuts.add((t - z0) / (z1 - z0))
    ts = sorted(c for c in cuts if 0 <= c <= 1)
    out = []
    for t0, t1 in zip(ts, ts[1:]):
        if (t1 - t0) * length < 0.5:
            continue
        ax, az = x0 + (x1 - x0) * t0, z0 + (z1 - z0) * t0
        bx, bz = x0 + (x1 - x0) * t1, z0 + (z1 - z0) * t1
        out.append((ax, az, bx, bz))
    return out


def build_roads():
    pieces, lines = [], []
    n = 0
    for (x0, z0, x1, z1) in straight_roads():
        for (ax, az, bx, bz) in split_by_sections(x0, z0, x1, z1):
            ya, yb = road_height(ax, az) if abs(ax - bx) + abs(az - bz) > 0 else 0, road_height(bx, bz)
            # sample the height just inside each end, so a ramp piece gets its slope
            mx, mz = (ax + bx) / 2, (az + bz) / 2
            ya = road_height(ax + (mx - ax) * 1e-3, az + (mz - az) * 1e-3)
            yb = road_height(bx + (mx - bx) * 1e-3, bz + (mz - bz) * 1e-3)
            raised = ya > 0.01 or yb > 0.01
            pieces.append(road_piece("Road %d" % n, ax, az, bx, bz, ya, yb, collider=raised))
            lines.append(line_piece("Centre line %d" % n, ax, az, bx, bz, ya, yb))
            n += 1
    ring = ring_points()
    for i in range(len(ring)):
        (ax, az), (bx, bz) = ring[i], ring[(i + 1) % len(ring)]
        pieces.append(road_piece("Ring road %d" % i, ax, az, bx, bz))
        lines.append(line_piece("Ring line %d" % i, ax, az, bx, bz))
    # junction pads, so crossings read as squares of asphalt
    for gx in GRID:
        for gz in GRID:
            pieces.append(mesh("Junction %d %d" % (gx, gz), "box", [gx, 0.025, gz], [ROAD_W + 2, 0.05, ROAD_W + 2],
                               ASPHALT, shadows=False))
    return pieces, lines


def build_bridge_and_hill():
    parts = []
    # railings along the bridge deck and the hill's top
    for idx, (axis, fixed, a, b, ramp, h) in enumerate(RAISED):
        for side in (-1, 1):
            off = fixed + side * (ROAD_W / 2 + 0.2)
            mid = (a + ramp + b - ramp) / 2
            length = (b - ramp) - (a + ramp)
            if axis == "z":
                pos, scale = [off, h + 0.5, mid], [0.3, 1.0, length]
            else:
                pos, scale = [mid, h + 0.5, off], [length, 1.0, 0.3]
            parts.append(mesh("Railing %d %d" % (idx, side), "box", pos, scale, CONCRETE, collider=True))
        # the embankment or the bridge's pillars below the deck
        axis, fixed, a, b, ramp, h = RAISED[idx]
        if idx == 0:  # the hill: a grassy mound under the raised street
            length = b - a
            parts.append(mesh("Hill", "sphere", [(a + b) / 2, -length * 0.08, fixed], [length * 1.1, h * 2.6 + length * 0.16, 70],
                              GRASS, shadows=True))
        else:
            for k in range(3):
                t = a + ramp + (b - a - 2 * ramp) * (k + 0.5) / 3
                parts.append(mesh("Pillar %d" % k, "box", [fixed, (h - 0.6) / 2, t], [6, h - 0.6, 2], CONCRETE, collider=True))
    # the river under the bridge, ending in a lake before the ring road
    parts.append(mesh("River", "box", [440, 0.01, 220], [480, 0.02, 50], WATER, shadows=False))
    parts.append(mesh("Lake", "cylinder", [640, 0.012, 220], [120, 0.02, 90], WATER, shadows=False))
    return parts


def road_graph():
    """The road network as centre-line nodes [x, y, z] and two-way edges [a, b]: the grid's
    junctions, where the grid meets the ring, the ring's corner arcs, and the points where a
    raised section (hill, bridge) starts, levels out and ends, so a route follows its ramps."""
    nodes, index = [], {}

    def node(x, z):
        key = (round(x, 3), round(z, 3))
        if key not in index:
            index[key] = len(nodes)
            nodes.append(r3([x, road_height(x, z), z]))
        return index[key]

    edges = set()

    def link(a, b):
        if a != b:
            edges.add((min(a, b), max(a, b)))

    # grid roads: cut at every crossing road and at the raised sections' break points
    for (x0, z0, x1, z1) in straight_roads():
        along_x = z0 == z1
        ts = {-HALF, HALF} | set(GRID)
        for axis, fixed, a, b, ramp, _ in RAISED:
            if (axis == "x") == along_x and fixed == (z0 if along_x else x0):
                ts |= {a, a + ramp, b - ramp, b}
        ts = sorted(ts)
        ids = [node(t, z0) if along_x else node(x0, t) for t in ts]
        for a, b in zip(ids, ids[1:]):
            link(a, b)
    # the ring, with the grid roads' ends spliced into its straight sides
    ring = ring_points()
    loop = []
    for i in range(len(ring)):
        (ax, az), (bx, bz) = ring[i], ring[(i + 1) % len(ring)]
        loop.append((ax, az))
        ends = []
        for g in GRID:
            for (px, pz) in ((g, -HALF), (g, HALF), (-HALF, g), (HALF, g)):
                # on this piece of the ring (a straight side: one coordinate constant)?
                if abs(ax - bx) < 1e-6 and abs(px - ax) < 1e-6 and min(az, bz) < pz < max(az, bz):
                    ends.append((abs(pz - az), px, pz))
                if abs(az - bz) < 1e-6 and abs(pz - az) < 1e-6 and min(ax, bx) < px < max(ax, bx):
                    ends.append((abs(px - ax), px, pz))
        for _, px, pz in sorted(ends):
            loop.append((px, pz))
    ids = [node(x, z) for x, z in loop]
    for i in range(len(ids)):
        link(ids[i], ids[(i + 1) % len(ids)])
    return {"laneOffset": LANE, "width": ROAD_W, "nodes": nodes, "edges": [list(e) for e in sorted(edges)]}


# ---- traffic circuits: closed loops along the roads, driving on the right ----
def offset_loop(corners, lane):
    """Lane line of a closed polygon (driving order), `lane` metres to the right."""
    n = len(corners)
    out = []
    for i in range(n):
        p0, p1, p2 = corners[i - 1], corners[i], corners[(i + 1) % n]
        d1 = norm((p1[0] - p0[0], p1[1] - p0[1]))
        d2 = norm((p2[0] - p1[0], p2[1] - p1[1]))
        n1 = (d1[1], -d1[0])   # right of the direction of travel
        n2 = (d2[1], -d2[0])
        s = 1 + n1[0] * n2[0] + n1[1] * n2[1]
        k = lane / s if s > 1e-6 else lane
        out.append((p1[0] + (n1[0] + n2[0]) * k, p1[1] + (n1[1] + n2[1]) * k))
    return out


def norm(v):
    length = math.hypot(*v)
    return (v[0] / length, v[1] / length)


def sample_loop(points, spacing=15, chamfer=10.5):
    """Waypoints every `spacing` m along a closed polyline, corners cut by `chamfer` m."""
    n = len(points)
    wps = []
    for i in range(n):
        a, b = points[i], points[(i + 1) % n]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        d = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
        cut = min(chamfer, length / 3) if length > 30 else 0
        usable = length - 2 * cut
        steps = max(1, int(round(usable / spacing)))
        for k in range(steps + 1):
            t = cut + usable * k / steps
            wps.append((a[0] + d[0] * t, a[1] + d[1] * t))
    # drop near-duplicates (segment ends meeting segment starts)
    clean = []
    for p in wps:
        if not clean or math.hypot(p[0] - clean[-1][0], p[1] - clean[-1][1]) > 4:
            clean.append(p)
    if math.hypot(clean[0][0] - clean[-1][0], clean[0][1] - clean[-1][1]) < 4:
        clean.pop()
    return clean


def circuits():
    loops = {}
    ring = ring_points()
    loops["Circuit ring anticlockwise"] = ring
    loops["Circuit ring clockwise"] = list(reversed(ring))
    inner = [(-350, -350), (350, -350), (350, 350), (-350, 350)]
    loops["Circuit centre anticlockwise"] = inner
    loops["Circuit centre clockwise"] = list(reversed(inner))
    west = [(-HALF, -350), (0, -350), (0, 350), (-HALF, 350)]
    loops["Circuit west anticlockwise"] = west
    loops["Circuit west clockwise"] = list(reversed(west))
    east = [(0, -HALF), (HALF, -HALF), (HALF, 0), (0, 0)]
    loops["Circuit south-east anticlockwise"] = east
    loops["Circuit south-east clockwise"] = list(reversed(east))
    out = []
    for name, corners in loops.items():
        lane = offset_loop(corners, LANE)
        wps = sample_loop(lane)
        children = []
        for i, (x, z) in enumerate(wps):
            children.append({"name": "Waypoint %d" % i, "position": r3([x, road_height(x, z) + 0.3, z])})
        out.append({"name": name, "components": [{"type": "WaypointCircuit"}, {"type": "TrafficSpawnSetup"}],
                    "children": children})
    return out


# ---- scenery ----
def near_road(x, z, clearance):
    for g in GRID:
        if abs(x - g) < clearance or abs(z - g) < clearance:
            return True
    # the ring (a rounded square): distance to its straight parts
    if abs(abs(x) - HALF) < clearance and abs(z) < HALF + clearance:
        return True
    if abs(abs(z) - HALF) < clearance and abs(x) < HALF + clearance:
        return True
    return False


def in_river(x, z, margin=8):
    return 200 - margin < x < 700 + margin and 195 - margin < z < 245 + margin


BUILDING_COLOURS = [[0.78, 0.72, 0.62, 1], [0.68, 0.7, 0.74, 1], [0.82, 0.6, 0.48, 1], [0.6, 0.64, 0.58, 1],
                    [0.85, 0.82, 0.74, 1], [0.55, 0.5, 0.52, 1]]
ROOF = [0.35, 0.3, 0.3, 1]


def roadside(offset):
    """A point `offset` m beside a random straight road (the grid or the ring's sides)."""
    g = RNG.choice(GRID + [-HALF, HALF])
    t = RNG.uniform(-HALF + 110, HALF - 110)
    side = RNG.choice([-1, 1])
    if RNG.random() < 0.5:
        return g + side * offset, t
    return t, g + side * offset


def free_spot(x, z, half, taken, road_clear):
    if near_road(x, z, road_clear + half) or in_river(x, z, half + 6) or on_raised(x, z, 40):
        return False
    if abs(x) > MAP_HALF - 30 or abs(z) > MAP_HALF - 30:
        return False
    for (tx, tz, th) in taken:
        if abs(tx - x) < th + half + 4 and abs(tz - z) < th + half + 4:
            return False
    return True


def build_scenery(reserved):
    buildings, trees, fences = [], [], []
    taken = list(reserved)
    nb = 0
    for _ in range(6000):
        if nb >= 230:
            break
        w, d = RNG.uniform(12, 30), RNG.uniform(12, 30)
        x, z = roadside(max(w, d) / 2 + RNG.uniform(12, 40))
        half = max(w, d) / 2
        if not free_spot(x, z, half, taken, 14):
            continue
        h = RNG.choice([6, 8, 10, 12, 16, 22, 30])
        col = RNG.choice(BUILDING_COLOURS)
        roof = [round(c * 0.55, 3) for c in col[:3]] + [1]
        yaw = RNG.choice([0, 90])
        b = mesh("Building %d" % nb, "bevelled_box", [x, h / 2, z], [w, h, d], col, [0, yaw, 0], collider=True)
        b["children"] = [mesh("Roof", "box", [0, 0.5 + 0.02, 0], [1.02, 0.04, 1.02], roof, shadows=False)]
        buildings.append(b)
        taken.append((x, z, half))
        nb += 1
    nt = 0
    for _ in range(12000):
        if nt >= 520:
            break
        if RNG.random() < 0.6:
            x, z = roadside(RNG.uniform(9, 16))
        else:
            x, z = RNG.uniform(-MAP_HALF, MAP_HALF), RNG.uniform(-MAP_HALF, MAP_HALF)
        if not free_spot(x, z, 2, taken, 9):
            continue
        s = RNG.uniform(0.8, 1.4)
        crown = RNG.choice(["cone", "sphere"])
        green = [0.18 + RNG.uniform(0, 0.12), 0.42 + RNG.uniform(0, 0.15), 0.18, 1]
        trees.append({"name": "Wood %d" % nt, "position": r3([x, 0, z]), "children": [
            mesh("Stem", "cylinder", [0, 1.5 * s, 0], [0.5 * s, 3 * s, 0.5 * s], [0.4, 0.28, 0.18, 1], collider=True),
            mesh("Crown", crown, [0, (3 + 2) * s, 0], [3.6 * s, 5 * s if crown == "cone" else 4 * s, 3.6 * s], green),
        ]})
        taken.append((x, z, 2))
        nt += 1
    # fences along the outer sides of the ring road, broken into panels
    nf = 0
    for side in (-1, 1):
        for k in range(-12, 13):
            t = k * 50
            if abs(t) > HALF - 120:
                continue
            for axis in ("x", "z"):
                if axis == "x":
                    pos, scale = [t, 0.6, side * (HALF + 12)], [44, 1.2, 0.15]
                else:
                    pos, scale = [side * (HALF + 12), 0.6, t], [0.15, 1.2, 44]
                # leave a depot's entrance open: its yard lies behind the fence line
                if any(th == 16 and math.hypot(tx - pos[0], tz - pos[2]) < 22 + 16 for (tx, tz, th) in reserved):
                    continue
                fences.append(mesh("Fence %d" % nf, "box", pos, scale, [0.55, 0.42, 0.3, 1], collider=True))
                nf += 1
    return buildings, trees, fences


# ---- depots and where the missions start ----
def road_spots():
    """Candidate spots along the straight roads: (x, z, direction along the road (dx, dz))."""
    spots = []
    for g in GRID + [-HALF, HALF]:
        for t in range(-HALF + 90, HALF - 89, 70):
            if any(abs(t - c) < 45 for c in GRID):
                continue
            spots.append((g, float(t), (0.0, 1.0)))   # on an avenue (runs along z)
            spots.append((float(t), g, (1.0, 0.0)))   # on a street (runs along x)
    return [s for s in spots if not on_raised(s[0], s[1], 30) and not in_river(s[0], s[1], 20)]


def build_depots():
    spots = road_spots()
    RNG.shuffle(spots)
    depots, dests, reserved, used = [], [], [], []
    for (x, z, (dx, dz)) in spots:
        if len(dests) >= 34:
            break
        if any(math.hypot(x - ux, z - uz) < 120 for ux, uz in used):
            continue
        side = RNG.choice([-1, 1])
        rx, rz = dz * side, -dx * side   # right (or left) of the road
        pad = (x + rx * 18, z + rz * 18)
        if in_river(pad[0], pad[1], 15):
            continue
        used.append((x, z))
        i = len(dests)
        yaw = math.degrees(math.atan2(rx, rz))
        depot = {"name": "Depot %d" % i, "position": r3([pad[0], 0, pad[1]]), "rotation": [0, round(yaw, 2), 0],
                 "children": [
                     mesh("Yard", "box", [0, 0.03, 0], [22, 0.04, 24], CONCRETE, shadows=False),
                     mesh("Warehouse", "bevelled_box", [0, 4, 10], [20, 8, 8], [0.7, 0.52, 0.3, 1], collider=True),
                     mesh("Fence L", "box", [-11, 0.7, 2], [0.2, 1.4, 16], [0.5, 0.5, 0.5, 1], collider=True),
                     mesh("Fence R", "box", [11, 0.7, 2], [0.2, 1.4, 16], [0.5, 0.5, 0.5, 1], collider=True),
                 ]}
        depots.append(depot)
        # the delivery spot: the yard's entrance half, towards the road
        dests.append(r3([pad[0] - rx * 4, 0.0, pad[1] - rz * 4]))
        reserved.append((pad[0], pad[1], 16))
    return depots, dests, reserved


def mission_starts():
    starts = []
    picks = [(-350, -560, 0), (0, -500, 0), (350, -420, 0), (-600, 0, 90), (-160, 0, 90), (540, 0, 90),
             (-350, 520, 180), (0, 560, 180), (200, 350, 270), (-520, 350, 90), (-200, -350, 90),
             (HALF, -300, 0), (-HALF, 250, 180), (120, -HALF, 90)]
    for x, z, heading in picks:
        # the right-hand lane for the heading
        f = (math.sin(math.radians(heading)), math.cos(math.radians(heading)))
        right = (f[1], -f[0])
        px, pz = x + right[0] * LANE, z + right[1] * LANE
        starts.append({"position": r3([px, road_height(px, pz) + 0.6, pz]), "heading": heading})
    return starts


def trailers(reserved):
    out = []
    spots = [(-350 + 8.5, -150, 0), (350 - 8.5, -520, 180), (-520, 8.5, 90), (160, -8.5, 270), (0 + 8.5, 450, 0),
             (-200, 350 + 8.5, 90), (500, -350 - 8.5, 270), (-HALF - 8.5, -420, 0), (HALF + 8.5, 420, 180),
             (-90, -HALF + 8.5, 90)]
    for i, (x, z, yaw) in enumerate(spots):
        out.append({"name": "Parked trailer %d" % i, "tag": "Pricep", "position": r3([x, 0, z]), "rotation": [0, yaw, 0],
                    "components": [{"type": "BoxCollider", "size": [2.5, 3.4, 12], "center": [0, 2.1, 0]}],
                    "children": [
                        mesh("Box", "box", [0, 2.3, 0], [2.5, 2.9, 12], [0.85, 0.85, 0.88, 1]),
                        mesh("Chassis", "box", [0, 0.7, 0], [2.3, 0.3, 12], [0.2, 0.2, 0.22, 1]),
                        mesh("Axle wheels", "cylinder", [0, 0.5, -4], [1.0, 2.4, 1.0], [0.1, 0.1, 0.1, 1], [0, 0, 90]),
                        mesh("Leg", "box", [0, 0.45, 4], [1.8, 0.9, 0.3], [0.3, 0.3, 0.3, 1]),
                    ]})
        reserved.append((x, z, 8))
    return out


def main():
    pieces, lines = build_roads()
    depots, dests, reserved = build_depots()
    parked = trailers(reserved)
    buildings, trees, fences = build_scenery(reserved)
    ground = mesh("Ground", "plane", [0, 0, 0], [MAP_HALF * 2 + 400, 1, MAP_HALF * 2 + 400], GRASS, shadows=False)
    ground["tag"] = "Road"
    ground["components"].append({"type": "PlaneCollider"})
    world = {
        "name": "World",
        # Still scenery: merged into a few meshes per tile when the level starts.
        "components": [{"type": "StaticBatch"}],
        "children": [
            ground,
            group("Roads", pieces),
            group("Road lines", lines),
            group("Hill and bridge", build_bridge_and_hill()),
            group("Buildings", buildings),
            group("Woods", trees),
            group("Fences", fences),
            group("Parked trailers", parked),
            group("Depots", depots),
            group("Circuits", circuits()),
        ],
    }
    root = content_json.output_root(__doc__)
    content_json.write(root, "templates/World.json", world, "tools/gen_world.py")
    layout = {"size": MAP_HALF * 2, "missionStarts": mission_starts(), "destinations": dests, "roads": road_graph()}
    content_json.write(root, "data/world_layout.json", layout, "tools/gen_world.py")
    print("world: %d road pieces, %d buildings, %d trees, %d depots, %d circuits" %
          (len(pieces), len(buildings), len(trees), len(depots), len(circuits())))


if __name__ == "__main__":
    main()
