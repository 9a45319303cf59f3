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
# The detail added over the layout (facades, roofs, street furniture, the second row of
# buildings, parks) draws from its own generator, so the roads, depots, buildings and trees
# the game's tests know stay where they are.
DETAIL = random.Random(20261225)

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
WHITE = [1, 1, 1, 1]
KERB = [0.82, 0.82, 0.8, 1]
PAVING = [0.66, 0.65, 0.62, 1]
POLE = [0.28, 0.3, 0.32, 1]

SEG = 48            # m: long strips are cut to this, so they merge with their tile's scenery
PAVE_W = 3.0        # pavement width beside the kerb
PAVE_TOP = 0.14     # pavement surface above the road (drawn only: no collider, nothing to catch a wheel)
BAY = 3.5           # m: one facade window bay
FLOOR = 3.0         # m: one storey


def r3(v):
    return [round(float(c), 3) for c in v]


def mesh(name, mesh_name, pos, scale, color, rot=None, collider=False, tag=None, shadows=True, tex=None, repeat=None):
    material = color
    if tex:
        material = {"color": color, "texture": tex}
        if repeat:
            material["textureScale"] = [round(float(repeat[0]), 3), round(float(repeat[1]), 3)]
    o = {"name": name, "position": r3(pos), "scale": r3(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh_name, "materials": [material]}]}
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


def road_axis(x0, z0, x1, z1):
    length = math.hypot(x1 - x0, z1 - z0)
    return length, ((x1 - x0) / length, (z1 - z0) / length)


def cut(x0, z0, x1, z1, gaps=(), seg=SEG):
    """The road from (x0, z0) to (x1, z1) as pieces no longer than `seg` with their surface
    heights, broken where a raised section changes slope and left out over `gaps` (intervals of
    distance from the start)."""
    length, (dx, dz) = road_axis(x0, z0, x1, z1)
    out = []
    for (ax, az, bx, bz) in split_by_sections(x0, z0, x1, z1):
        t0 = (ax - x0) * dx + (az - z0) * dz
        t1 = (bx - x0) * dx + (bz - z0) * dz
        spans = [(t0, t1)]
        for g0, g1 in gaps:
            spans = [piece for a, b in spans for piece in ((a, min(b, g0)), (max(a, g1), b)) if piece[1] - piece[0] > 0.5]
        for a, b in spans:
            n = max(1, int(math.ceil((b - a) / seg)))
            for k in range(n):
                ta, tb = a + (b - a) * k / n, a + (b - a) * (k + 1) / n
                pa = (x0 + dx * ta, z0 + dz * ta)
                pb = (x0 + dx * tb, z0 + dz * tb)
                # sample just inside each end, so a ramp piece gets its slope
                ya = road_height(pa[0] + dx * 1e-3, pa[1] + dz * 1e-3)
                yb = road_height(pb[0] - dx * 1e-3, pb[1] - dz * 1e-3)
                out.append((pa[0], pa[1], pb[0], pb[1], ya, yb))
    return out


def strip(name, piece, offset, width, top, thick, color, tex=None, repeat_per_m=None, shadows=False):
    """A box along a road piece, `offset` m to the right of its centre line, its top `top` m
    above the road surface. `repeat_per_m` (u per metre along, v across) textures it."""
    ax, az, bx, bz, ya, yb = piece
    length, (dx, dz) = road_axis(ax, az, bx, bz)
    rx, rz = dz, -dx
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(yb - ya, length))
    pos = [(ax + bx) / 2 + rx * offset, (ya + yb) / 2 + top - thick / 2, (az + bz) / 2 + rz * offset]
    repeat = None
    if tex and repeat_per_m:
        repeat = [max(1, round(length * repeat_per_m[0])), repeat_per_m[1]]
    return mesh(name, "box", pos, [width, thick, math.hypot(length, yb - ya)], color, [pitch, yaw, 0],
                shadows=shadows, tex=tex, repeat=repeat)


def junction_gaps(x0, z0, x1, z1, half):
    """Intervals (distance from the start) within `half` m of where another road meets this one."""
    length, (dx, dz) = road_axis(x0, z0, x1, z1)
    gaps = []
    for t in sorted(set(GRID) | {-HALF, HALF}):
        if dx == 0:   # an avenue along z: streets cross at z = t
            d = (t - z0) * dz
        else:
            d = (t - x0) * dx
        if -half <= d <= length + half:
            gaps.append((d - half, d + half))
    return gaps


def obstacle_gaps(x0, z0, x1, z1, spots, half, reach=26):
    """Intervals beside depots' yards and parked trailers (spots (x, z, size)) near this road."""
    length, (dx, dz) = road_axis(x0, z0, x1, z1)
    gaps = []
    for (px, pz, _) in spots:
        t = (px - x0) * dx + (pz - z0) * dz
        side = abs((px - x0) * dz - (pz - z0) * dx)
        if side < reach and -half < t < length + half:
            gaps.append((t - half, t + half))
    return gaps


def ring_sides():
    """The ring's straight sides as (x0, z0, x1, z1), running anticlockwise."""
    c = HALF - 100
    return [(HALF, -c, HALF, c), (c, HALF, -c, HALF), (-HALF, c, -HALF, -c), (-c, -HALF, c, -HALF)]


def build_roads(reserved):
    pieces, lines, edges, walks = [], [], [], []
    n = 0
    for (x0, z0, x1, z1) in straight_roads():
        for (ax, az, bx, bz) in split_by_sections(x0, z0, x1, z1):
            # sample the height just inside each end, so a ramp piece gets its slope
            mx, mz = (ax + bx) / 2, (az + bz) / 2
            ya = road_height(ax + (mx - ax) * 1e-3, az + (mz - az) * 1e-3)
            yb = road_height(bx + (mx - bx) * 1e-3, bz + (mz - bz) * 1e-3)
            if ya > 0.01 or yb > 0.01:
                # raised: one piece, its collider carries the truck up the ramp or over the bridge
                pieces.append(road_piece("Road %d" % n, ax, az, bx, bz, ya, yb, collider=True))
                n += 1
                continue
            for (pa, qa, pb, qb, _, _) in cut(ax, az, bx, bz):
                pieces.append(road_piece("Road %d" % n, pa, qa, pb, qb))
                n += 1
    ring = ring_points()
    for i in range(len(ring)):
        (ax, az), (bx, bz) = ring[i], ring[(i + 1) % len(ring)]
        for k, (pa, qa, pb, qb, _, _) in enumerate(cut(ax, az, bx, bz)):
            pieces.append(road_piece("Ring road %d %d" % (i, k), pa, qa, pb, qb))

    # markings: a dashed centre line and solid edge lines, broken at junctions
    centre_gap = ROAD_W / 2 + 1 + 3.5     # clear of the junction and its crossing
    edge_gap = ROAD_W / 2 + 1
    walk_gap = ROAD_W / 2 + PAVE_W + 0.6
    nl = ne = nw = 0
    roads = straight_roads() + ring_sides()
    for (x0, z0, x1, z1) in roads:
        for piece in cut(x0, z0, x1, z1, junction_gaps(x0, z0, x1, z1, centre_gap)):
            lines.append(strip("Centre line %d" % nl, piece, 0, 0.2, 0.06, 0.02, WHITE, "road_dash", (1 / 6, 1)))
            nl += 1
        for side in (-1, 1):
            for piece in cut(x0, z0, x1, z1, junction_gaps(x0, z0, x1, z1, edge_gap)):
                edges.append(strip("Edge line %d" % ne, piece, side * (ROAD_W / 2 - 0.45), 0.15, 0.06, 0.02, LINE))
                ne += 1
            gaps = junction_gaps(x0, z0, x1, z1, walk_gap) + obstacle_gaps(x0, z0, x1, z1, reserved, 14)
            for piece in cut(x0, z0, x1, z1, gaps):
                if on_raised((piece[0] + piece[2]) / 2, (piece[1] + piece[3]) / 2, 0) or max(piece[4], piece[5]) > 0.01:
                    continue   # the bridge and the hill have railings instead
                if in_river((piece[0] + piece[2]) / 2, (piece[1] + piece[3]) / 2, 2):
                    continue
                walks.append(strip("Kerb %d" % nw, piece, side * (ROAD_W / 2 + 0.12), 0.24, PAVE_TOP + 0.02, 0.3, KERB))
                walks.append(strip("Pavement %d" % nw, piece, side * (ROAD_W / 2 + 0.24 + PAVE_W / 2), PAVE_W, PAVE_TOP,
                                   0.3, PAVING))
                nw += 1

    # junction pads, so crossings read as squares of asphalt, and zebra crossings on each arm
    crossings = []
    for gx in GRID:
        for gz in GRID:
            pieces.append(mesh("Junction %d %d" % (gx, gz), "box", [gx, 0.025, gz], [ROAD_W + 2, 0.05, ROAD_W + 2],
                               ASPHALT, shadows=False))
            for (dx, dz) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                crossings.append(crossing("Crossing %d %d %d %d" % (gx, gz, dx, dz), gx, gz, dx, dz))
    # where the grid's roads meet the ring: a crossing on the joining arm
    for g in GRID:
        for (ex, ez, dx, dz) in ((g, -HALF, 0, 1), (g, HALF, 0, -1), (-HALF, g, 1, 0), (HALF, g, -1, 0)):
            crossings.append(crossing("Crossing ring %d %d" % (ex, ez), ex, ez, dx, dz))
    return pieces, lines, edges, walks, crossings


def crossing(name, jx, jz, dx, dz):
    """A zebra crossing on the arm of junction (jx, jz) that leaves it towards (dx, dz): one
    textured slab, its texture's stripes (u) repeating across the road."""
    at = ROAD_W / 2 + 1 + 1.6
    x, z = jx + dx * at, jz + dz * at
    width = ROAD_W - 0.8
    yaw = math.degrees(math.atan2(dz, -dx))   # the slab's length runs across the road
    return mesh(name, "box", [x, road_height(x, z) + 0.055, z], [3.0, 0.02, width], WHITE, [0, yaw, 0], shadows=False,
                tex="road_crossing", repeat=[round(width / 1.0), 1])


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
            # Its crown stays 0.3 m under the raised road: a mound poking through the deck shows
            # as a green lens over the road on the map, seen from above.
            length = b - a
            below = -length * 0.08
            parts.append(mesh("Hill", "sphere", [(a + b) / 2, below, fixed], [length * 1.1, 2 * (h - 0.3 - below), 70],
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


def facade(name, w, h, d, side, y0, y1, tex, color, bay_repeat):
    """A thin textured panel over one side of a building (its local, unit-box frame): side 0/1
    the +z/-z face, 2/3 the +x/-x face; from y0 to y1 m above the ground."""
    depth = 0.04
    span = w if side < 2 else d
    repeat = [max(1, round(span / bay_repeat)), max(1, round((y1 - y0) / FLOOR))]
    yc = ((y0 + y1) / 2) / h - 0.5
    sy = (y1 - y0) / h
    if side < 2:
        sign = 1 if side == 0 else -1
        return mesh(name, "box", [0, yc, sign * (0.5 + 0.03 / d)], [1, sy, depth / d], color, shadows=False,
                    tex=tex, repeat=repeat)
    sign = 1 if side == 2 else -1
    # turned a quarter: the panel's own x runs along the building's depth
    return mesh(name, "box", [sign * (0.5 + 0.03 / w), yc, 0], [1, sy, depth / w], color, [0, 90, 0], shadows=False,
                tex=tex, repeat=repeat)


def door(side, w, h, d, along, width):
    """A door `along` m from the middle of the side, standing out of the facade."""
    dh, depth = 2.4, 0.12
    if side < 2:
        sign = 1 if side == 0 else -1
        pos = [along / w, dh / 2 / h - 0.5, sign * (0.5 + (0.05 + depth / 2) / d)]
        scale = [width / w, dh / h, depth / d]
    else:
        sign = 1 if side == 2 else -1
        pos = [sign * (0.5 + (0.05 + depth / 2) / w), dh / 2 / h - 0.5, along / d]
        scale = [depth / w, dh / h, width / d]
    return mesh("Door %d" % side, "box", pos, scale, [0.35, 0.24, 0.16, 1], shadows=False)


def building(name, x, z, w, h, d, col, roof, yaw):
    """A block with windowed facades, a door on the ground floor of each side, and a roof: flat
    with a parapet and plant on it, or pitched on the low ones."""
    b = mesh(name, "bevelled_box", [x, h / 2, z], [w, h, d], col, [0, yaw, 0], collider=True)
    tall = h >= 16
    # One texture a building, the doors made of parts: each kind of surface costs a draw call
    # in every tile it appears in.
    tex = "facade_brick"
    kids = [facade("Facade %d" % side, w, h, d, side, 0.3, h - 0.3, tex, col, BAY) for side in range(4)]
    for side in range(4):
        if side >= 2 and DETAIL.random() < 0.5:
            continue
        span = w if side < 2 else d
        along = DETAIL.uniform(-0.3, 0.3) * max(0.0, span - 4)
        kids.append(door(side, w, h, d, along, 2.2 if tall else 1.2))
    if h <= 10 and DETAIL.random() < 0.55:
        rise = min(w, d) * 0.3
        tone = DETAIL.choice([[0.55, 0.25, 0.2, 1], [0.35, 0.32, 0.3, 1], [0.45, 0.3, 0.22, 1]])
        along_z = d >= w
        for k, sign in enumerate((-1, 1)):
            # two ramps back to back make the gable; the ridge runs along the longer side
            if along_z:
                pos, scale, rot = [sign * 0.25, 0.5 + rise / (2 * h), 0], [1, rise / h, 0.5], [0, -90 * sign, 0]
            else:
                pos, scale, rot = [0, 0.5 + rise / (2 * h), sign * 0.25], [1, rise / h, 0.5], [0, 90 + 90 * sign, 0]
            kids.append(mesh("Roof %d" % k, "wedge", pos, scale, tone, rot))
    else:
        kids.append(mesh("Roof", "box", [0, 0.5 + 0.02, 0], [1.02, 0.04, 1.02], roof, shadows=False))
        for k in range(DETAIL.randint(1, 3)):
            sx, sy, sz = DETAIL.uniform(2, 4), DETAIL.uniform(1.2, 2.5), DETAIL.uniform(2, 4)
            px = DETAIL.uniform(-0.5 + (sx / 2 + 1) / w, 0.5 - (sx / 2 + 1) / w) if w > sx + 2 else 0
            pz = DETAIL.uniform(-0.5 + (sz / 2 + 1) / d, 0.5 - (sz / 2 + 1) / d) if d > sz + 2 else 0
            if tall and k == 0:
                kids.append(mesh("Water tank", "cylinder", [px, 0.5 + 1.5 / h, pz], [2.4 / w, 3 / h, 2.4 / d],
                                 [0.5, 0.48, 0.45, 1]))
            else:
                kids.append(mesh("Plant %d" % k, "box", [px, 0.5 + sy / (2 * h), pz], [sx / w, sy / h, sz / d],
                                 [0.7, 0.7, 0.72, 1]))
    b["children"] = kids
    return b


def tree(name, x, z, s, crown, green):
    """A tree `s` times the usual size; the stem stops a car, the crown ("cone" or "sphere") not."""
    return {"name": name, "position": r3([x, 0, z]), "children": [
        mesh("Stem", "cylinder", [0, 1.5 * s, 0], [0.5 * s, 3 * s, 0.5 * s], [0.4, 0.28, 0.18, 1], collider=True),
        mesh("Crown", crown, [0, (3 + 2) * s, 0], [3.6 * s, 5 * s if crown == "cone" else 4 * s, 3.6 * s], green),
    ]}


def add_building(buildings, taken, rng, x, z, w, d, road_clear, heights):
    """A building of w x d m at (x, z) when the spot is free, its height, colour and turn from
    `rng`; whether it was placed."""
    half = max(w, d) / 2
    if not free_spot(x, z, half, taken, road_clear):
        return False
    h = rng.choice(heights)
    col = rng.choice(BUILDING_COLOURS)
    roof = [round(c * 0.55, 3) for c in col[:3]] + [1]
    yaw = rng.choice([0, 90])
    buildings.append(building("Building %d" % len(buildings), x, z, w, h, d, col, roof, yaw))
    taken.append((x, z, half))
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
        if add_building(buildings, taken, RNG, x, z, w, d, 14, [6, 8, 10, 12, 16, 22, 30]):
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
        trees.append(tree("Wood %d" % nt, x, z, s, crown, green))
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
    # the blocks' inner parts: a second row of buildings and small parks, from the detail
    # generator (the first row and the trees above keep their places)
    for _ in range(5000):
        if nb >= 380:
            break
        w, d = DETAIL.uniform(14, 34), DETAIL.uniform(14, 34)
        x, z = roadside(0)
        x, z = x + DETAIL.uniform(-110, 110), z + DETAIL.uniform(-110, 110)
        if add_building(buildings, taken, DETAIL, x, z, w, d, 40, [6, 8, 9, 12, 14, 18, 24]):
            nb += 1
    parks = 0
    for _ in range(3000):
        if parks >= 30:
            break
        cx, cz = DETAIL.uniform(-MAP_HALF, MAP_HALF), DETAIL.uniform(-MAP_HALF, MAP_HALF)
        if not free_spot(cx, cz, 22, taken, 30):
            continue
        taken.append((cx, cz, 22))
        for k in range(DETAIL.randint(7, 13)):
            x, z = cx + DETAIL.uniform(-18, 18), cz + DETAIL.uniform(-18, 18)
            s = DETAIL.uniform(0.8, 1.5)
            crown = DETAIL.choice(["cone", "sphere", "sphere"])
            green = [0.16 + DETAIL.uniform(0, 0.12), 0.4 + DETAIL.uniform(0, 0.16), 0.16, 1]
            trees.append(tree("Wood %d" % nt, x, z, s, crown, green))
            nt += 1
        # a low paling round the park, open on one side
        open_side = DETAIL.randrange(4)
        for k, (fx, fz, sx, sz) in enumerate(((0, 22, 44, 0.12), (0, -22, 44, 0.12), (22, 0, 0.12, 44), (-22, 0, 0.12, 44))):
            if k == open_side:
                continue
            fences.append(mesh("Fence %d" % nf, "box", [cx + fx, 0.5, cz + fz], [sx, 1.0, sz], [0.5, 0.36, 0.24, 1],
                               collider=True))
            nf += 1
        parks += 1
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


def depot_detail():
    """A depot's sign at its gate, and the loading bay at the warehouse: a dock edged in yellow
    and black under a roller door, bollards at the gate (in the depot's frame: the road at -z).
    Made of parts, not textures, so a depot adds no kind of surface to its tile."""
    yellow = [0.95, 0.75, 0.1, 1]
    black = [0.08, 0.08, 0.08, 1]
    blue = [0.12, 0.3, 0.65, 1]
    parts = [
        mesh("Loading dock", "box", [0, 0.5, 5.5], [10, 1.0, 1.0], CONCRETE, collider=True),
        mesh("Roller door", "box", [0, 3.0, 5.97], [6.0, 4.0, 0.06], [0.78, 0.8, 0.83, 1], shadows=False),
        mesh("Bay lamp", "box", [0, 5.6, 5.8], [1.2, 0.25, 0.5], [1, 0.95, 0.8, 1]),
        mesh("Sign post L", "cylinder", [-14.2, 1.6, -11], [0.14, 3.2, 0.14], POLE),
        mesh("Sign post R", "cylinder", [-11.8, 1.6, -11], [0.14, 3.2, 0.14], POLE),
        mesh("Depot sign", "box", [-13, 3.6, -11], [2.8, 2.0, 0.1], blue),
        # the pictogram on both faces: a lorry with a box on its bed
        mesh("Sign load", "box", [-13.35, 3.7, -11], [1.3, 0.8, 0.14], WHITE, shadows=False),
        mesh("Sign cab", "box", [-12.35, 3.55, -11], [0.55, 0.5, 0.14], WHITE, shadows=False),
        mesh("Sign chassis", "box", [-13, 3.22, -11], [2.1, 0.12, 0.14], WHITE, shadows=False),
        mesh("Sign wheels", "cylinder", [-13, 3.05, -11], [1.7, 0.16, 0.3], WHITE, [90, 0, 0], shadows=False),
        mesh("Bollard L", "cylinder", [-10.4, 0.5, -11.6], [0.3, 1.0, 0.3], yellow),
        mesh("Bollard R", "cylinder", [10.4, 0.5, -11.6], [0.3, 1.0, 0.3], yellow),
    ]
    for k in range(7):   # the roller door's slats
        parts.append(mesh("Door slat %d" % k, "box", [0, 1.4 + k * 0.55, 5.92], [6.0, 0.08, 0.06],
                          [0.6, 0.62, 0.65, 1], shadows=False))
    for k in range(10):
        parts.append(mesh("Dock stripe %d" % k, "box", [-4.5 + k, 0.8, 4.98], [1.0, 0.3, 0.04],
                          yellow if k % 2 == 0 else black, shadows=False))
    return parts


def street_furniture(reserved):
    """Street lamps along the roads' pavements, alternating sides, and a sign at each arm of
    each junction facing the traffic that comes to it: the avenues give way, the streets have
    priority, and roads meeting the ring give way to it."""
    lamps, signs = [], []
    n = 0
    for (x0, z0, x1, z1) in straight_roads() + ring_sides():
        length, (dx, dz) = road_axis(x0, z0, x1, z1)
        gaps = junction_gaps(x0, z0, x1, z1, 18) + obstacle_gaps(x0, z0, x1, z1, reserved, 16)
        t, side = 25.0, 1
        while t < length - 25:
            t += 50
            side = -side
            if any(a < t < b for a, b in gaps):
                continue
            cx, cz = x0 + dx * t, z0 + dz * t
            rx, rz = dz * side, -dx * side
            off = ROAD_W / 2 + 0.9
            px, pz = cx + rx * off, cz + rz * off
            if on_raised(px, pz, 0) or in_river(px, pz, 4):
                continue
            yaw = math.degrees(math.atan2(-rx, -rz))   # the arm reaches over the road
            lamps.append({"name": "Street lamp %d" % n, "position": r3([px, 0, pz]), "rotation": [0, round(yaw, 2), 0],
                          "children": [
                              mesh("Pole", "box", [0, 3.6, 0], [0.18, 7.2, 0.18], POLE),
                              mesh("Arm", "box", [0, 7.1, 0.8], [0.12, 0.12, 1.8], POLE),
                              mesh("Lamp", "box", [0, 7.0, 1.6], [0.45, 0.16, 0.8], [1, 0.97, 0.85, 1]),
                          ]})
            n += 1
    # signs
    arms = []
    for gx in GRID:
        for gz in GRID:
            for (dx, dz) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                arms.append((gx, gz, dx, dz, "priority" if dz == 0 else "give way"))
    for g in GRID:
        for (ex, ez, dx, dz) in ((g, -HALF, 0, 1), (g, HALF, 0, -1), (-HALF, g, 1, 0), (HALF, g, -1, 0)):
            arms.append((ex, ez, dx, dz, "give way"))
    for i, (jx, jz, dx, dz, tex) in enumerate(arms):
        # traffic on this arm comes towards the junction, heading (-dx, -dz); its right side:
        hx, hz = -dx, -dz
        rx, rz = hz, -hx
        at = ROAD_W / 2 + 1 + 3.2 + 1.5
        off = ROAD_W / 2 + 1.4
        px, pz = jx + dx * at + rx * off, jz + dz * at + rz * off
        yaw = math.degrees(math.atan2(dx, dz))          # the plate's face looks back along the arm
        signs.append({"name": "Sign %d" % i, "position": r3([px, road_height(px, pz), pz]), "rotation": [0, round(yaw, 2), 0],
                      "children": [mesh("Post", "cylinder", [0, 1.3, 0], [0.1, 2.6, 0.1], POLE)] + sign_plate(tex)})
    return lamps, signs


def sign_plate(kind):
    """A road sign's plate, its face towards +z: a yellow diamond rimmed in white (priority
    road), or a white triangle rimmed in red, point down (give way)."""
    if kind == "priority":
        return [mesh("Rim", "box", [0, 2.4, 0.02], [0.7, 0.7, 0.04], WHITE, [0, 0, 45]),
                mesh("Diamond", "box", [0, 2.4, 0.05], [0.48, 0.48, 0.03], [0.95, 0.75, 0.1, 1], [0, 0, 45],
                     shadows=False)]
    parts = []
    # two ramps turned over and side by side, their upright ends meeting in the middle, make a
    # triangle with its point down; the white one sits on the red one's centre
    for k, (size, z, color) in enumerate(((0.95, 0.02, [0.8, 0.1, 0.1, 1]), (0.6, 0.06, WHITE))):
        height = size * 0.866
        for half in (-1, 1):
            parts.append(mesh("Sign half %d %d" % (k, half), "wedge", [half * size / 4, 2.5 + (0.95 - size) * 0.143, z],
                              [0.03, height, size / 2], color, [180, 90 * half, 0], shadows=k == 0))
    return parts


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
                 ] + depot_detail()}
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
    depots, dests, reserved = build_depots()
    parked = trailers(reserved)
    pieces, lines, edges, walks, crossings = build_roads(reserved)
    buildings, trees, fences = build_scenery(reserved)
    lamps, signs = street_furniture(reserved)
    size = MAP_HALF * 2 + 400
    ground = mesh("Ground", "plane", [0, 0, 0], [size, 1, size], GRASS, shadows=False, tex="grass",
                  repeat=[size / 6, size / 6])
    ground["tag"] = "Road"
    ground["components"].append({"type": "PlaneCollider"})
    world = {
        "name": "World",
        # Still scenery: merged into a few meshes per tile when the level starts. Tiles of 200 m
        # keep the draw calls of a detailed street low (each kind of surface costs one a tile).
        "components": [{"type": "StaticBatch", "tileSize": 200}],
        "children": [
            ground,
            group("Roads", pieces),
            group("Road lines", lines + edges + crossings),
            group("Pavements", walks),
            group("Hill and bridge", build_bridge_and_hill()),
            group("Buildings", buildings),
            group("Woods", trees),
            group("Fences", fences),
            group("Street lamps", lamps),
            group("Signs", signs),
            group("Parked trailers", parked),
            group("Depots", depots),
            group("Circuits", circuits()),
        ],
    }
    root = content_json.output_root(__doc__)
    content_json.write(root, "templates/World.json", world, "tools/gen_world.py")
    layout = {"size": MAP_HALF * 2, "missionStarts": mission_starts(), "destinations": dests, "roads": road_graph()}
    content_json.write(root, "data/world_layout.json", layout, "tools/gen_world.py")
    print("world: %d road pieces, %d markings, %d pavement pieces, %d buildings, %d trees, %d lamps, %d signs, "
          "%d depots, %d circuits" % (len(pieces), len(lines) + len(edges) + len(crossings), len(walks),
                                      len(buildings), len(trees), len(lamps), len(signs), len(depots), len(circuits())))


if __name__ == "__main__":
    main()
