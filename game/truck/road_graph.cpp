/*
 * Turns the road layout into nodes, edges and a per-node list of edges, and searches it for the
 * shortest route. A search snaps both ends onto their nearest edges, runs Dijkstra's algorithm
 * from the two ends of the start's edge, picks the cheapest way onto the goal's edge and walks the
 * predecessors back into a list of points. Searching leaves the graph unchanged; its working state
 * lives in the caller's Route and Search. Distances are measured on the ground plane, so height
 * adds nothing to a route's length.
 */
#include "game/truck/road_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/content_library.h"
#include "engine/core/log.h"

namespace lc {

namespace {

float flatDistance(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Writes `out` only when all three numbers are finite; on failure it is left as it was.
bool readPoint(const eng::Json& j, eng::Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const auto& c : j)
        if (!c.is_number() || !std::isfinite(c.get<double>())) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

}  // namespace

// The old network is dropped first, so a failed load leaves a graph without edges, on which find()
// returns an empty route. Lane offset and width keep their earlier values when the layout gives no
// number for them.
bool RoadGraph::load(const eng::Json& layout, std::string& why) {
    nodes_.clear();
    edges_.clear();
    adjacency_.clear();
    const auto roads = layout.is_object() ? layout.find("roads") : layout.end();
    if (!layout.is_object() || roads == layout.end() || !roads->is_object()) {
        why = "no \"roads\" object";
        return false;
    }
    const eng::Json& r = *roads;
    if (auto it = r.find("laneOffset"); it != r.end() && it->is_number()) laneOffset_ = it->get<float>();
    if (auto it = r.find("width"); it != r.end() && it->is_number()) roadWidth_ = it->get<float>();
    const auto nodes = r.find("nodes");
    const auto edges = r.find("edges");
    if (nodes == r.end() || !nodes->is_array() || edges == r.end() || !edges->is_array()) {
        why = "\"roads\" needs \"nodes\" and \"edges\" lists";
        return false;
    }
    for (const auto& n : *nodes) {
        eng::Vec3 p;
        if (!readPoint(n, p)) {
            why = "node " + std::to_string(nodes_.size()) + " is not [x, y, z]";
            nodes_.clear();
            return false;
        }
        nodes_.push_back(p);
    }
    adjacency_.assign(nodes_.size(), {});
    // Indices are compared as 64-bit values before they are narrowed to int, so a huge one is
    // refused instead of wrapping into range.
    const auto count = static_cast<int64_t>(nodes_.size());
    for (const auto& e : *edges) {
        // With three nodes the valid indices are 0 to 2. An edge from a node to itself is refused
        // too.
        if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer() ||
            e[0].get<int64_t>() < 0 || e[0].get<int64_t>() >= count || e[1].get<int64_t>() < 0 ||
            e[1].get<int64_t>() >= count || e[0] == e[1]) {
            why = "edge " + std::to_string(edges_.size()) + " is not a pair of node indices";
            nodes_.clear();
            edges_.clear();
            adjacency_.clear();
            return false;
        }
        Edge edge{e[0].get<int>(), e[1].get<int>(), 0};
        edge.length = flatDistance(nodes_[edge.a], nodes_[edge.b]);
        // The edge is listed under both of its nodes, which is what makes it usable in both
        // directions.
        adjacency_[edge.a].push_back(static_cast<int>(edges_.size()));
        adjacency_[edge.b].push_back(static_cast<int>(edges_.size()));
        edges_.push_back(edge);
    }
    if (edges_.empty()) {
        why = "\"roads\" has no edges";
        return false;
    }
    return true;
}

const RoadGraph& RoadGraph::world() {
    static const RoadGraph graph = [] {
        RoadGraph g;
        std::string why;
        // Exceptions are caught inside the initializer: one that escaped would leave the static
        // uninitialized, and the next call would load and fail again.
        try {
            if (!g.load(eng::content().loadData("world_layout"), why))
                eng::log::error("RoadGraph: data/world_layout.json: ", why, "; no routes");
        } catch (const std::exception& e) {
            eng::log::error("RoadGraph: ", e.what(), "; no routes");
        }
        return g;
    }();
    return graph;
}

// Projects the point onto each edge and keeps the nearest; the first edge wins a tie. Without
// edges the result has edge -1 and infinite distance.
RoadGraph::Snap RoadGraph::snap(const eng::Vec3& p) const {
    Snap best;
    best.distance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < edges_.size(); ++i) {
        const eng::Vec3& a = nodes_[edges_[i].a];
        const eng::Vec3& b = nodes_[edges_[i].b];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float len2 = dx * dx + dz * dz;
        // For an edge from (0, 0, 0) to (10, 0, 0) and a point (4, 0, 3), t is 40 / 100 = 0.4, the
        // foot is (4, 0, 0) and the distance 3. A point at x = 14 gives 1.4, clamped to the far
        // end. Nodes at the same ground position use t = 0, avoiding a division by zero.
        float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const eng::Vec3 q = a + (b - a) * t;
        const float d = flatDistance(p, q);
        if (d < best.distance) best = {static_cast<int>(i), t, q, d};
    }
    return best;
}

RoadGraph::Route RoadGraph::find(const eng::Vec3& from, const eng::Vec3& to, std::optional<eng::Vec3> heading,
                                 float turnPenalty, float maxSnap) const {
    Route route;
    Search search;
    find(route, search, from, to, heading, turnPenalty, maxSnap);
    return route;
}

void RoadGraph::find(Route& route, Search& search, const eng::Vec3& from, const eng::Vec3& to,
                     std::optional<eng::Vec3> heading, float turnPenalty, float maxSnap) const {
    route.points.clear();
    route.nodes.clear();
    route.length = 0;
    route.turnAround = false;
    if (edges_.empty()) return;
    const Snap s = snap(from), g = snap(to);
    if (s.distance > maxSnap || g.distance > maxSnap) return;
    // True when the target lies behind the heading (negative dot product). Targets within 0.5 m do
    // not count, so a snap almost on a node is not taken for a turn.
    auto against = [&](const eng::Vec3& target) {
        if (!heading) return false;
        const float dx = target.x - s.point.x, dz = target.z - s.point.z;
        return dx * heading->x + dz * heading->z < 0 && std::hypot(dx, dz) > 0.5f;
    };
    // A raised section (a bridge, the hill's top between its railings) is too narrow to turn on.
    const float cost = s.point.y > 0.5f ? std::numeric_limits<float>::infinity() : turnPenalty;
    auto penalty = [&](const eng::Vec3& target) { return against(target) ? cost : 0.0f; };

    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float>& dist = search.dist;
    std::vector<int>& prev = search.prev;  // -1: reached straight from the start
    dist.assign(nodes_.size(), inf);
    prev.assign(nodes_.size(), -1);
    auto& open = search.open;
    open.clear();
    const auto push = [&open](float cost, int node) {
        open.emplace_back(cost, node);
        std::push_heap(open.begin(), open.end(), std::greater<>());
    };
    const Edge& se = edges_[s.edge];
    auto seed = [&](int node, float cost) {
        // On a 100 m edge with t = 0.3, node a starts at 30 and b at 70; if a lies against the
        // heading, the default penalty makes it 180. An infinite penalty fails the test below, so
        // that node is never seeded.
        cost += penalty(nodes_[node]);
        if (cost < dist[node]) {
            dist[node] = cost;
            push(cost, node);
        }
    };
    seed(se.a, s.t * se.length);
    seed(se.b, (1 - s.t) * se.length);
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        const auto [d, n] = open.back();
        open.pop_back();
        // A node is pushed again whenever its distance improves; this skips the older, dearer
        // entries still in the heap.
        if (d > dist[n]) continue;
        for (int ei : adjacency_[n]) {
            // Straight back along the start's edge would be a turn at the junction: not a route.
            if (ei == s.edge && prev[n] == -1) continue;
            const Edge& e = edges_[ei];
            const int m = e.a == n ? e.b : e.a;
            if (d + e.length < dist[m]) {
                dist[m] = d + e.length;
                prev[m] = n;
                push(dist[m], m);
            }
        }
    }
    const Edge& ge = edges_[g.edge];
    float best = inf;
    int last = -1;  // the node the route reaches the goal's edge from; -1: along the start's edge
    // Both ends on one edge: at t 0.2 and 0.7 of 100 m the direct way costs 50 plus any turn
    // penalty. A way round through other roads can still beat it below.
    if (s.edge == g.edge) best = std::fabs(s.t - g.t) * se.length + penalty(g.point);
    // On the start's own edge, a node reached straight from the start leads back over it.
    const bool sameEdge = s.edge == g.edge;
    if (!(sameEdge && prev[ge.a] == -1) && dist[ge.a] + g.t * ge.length < best)
        best = dist[ge.a] + g.t * ge.length, last = ge.a;
    if (!(sameEdge && prev[ge.b] == -1) && dist[ge.b] + (1 - g.t) * ge.length < best)
        best = dist[ge.b] + (1 - g.t) * ge.length, last = ge.b;
    // Nothing connects the two ends, or each way needs a forbidden turn: the route stays empty.
    if (!std::isfinite(best)) return;

    // Follows the predecessors from the goal's side back to the start, hence the reverse. A route
    // along the start's own edge has last = -1 and passes no nodes.
    for (int n = last; n != -1; n = prev[n]) route.nodes.push_back(n);
    std::reverse(route.nodes.begin(), route.nodes.end());
    route.points.push_back(s.point);
    for (int n : route.nodes) route.points.push_back(nodes_[n]);
    route.points.push_back(g.point);
    if (g.distance > 0.5f) route.points.push_back(to);
    // Drop points that coincide (a snap right on a node).
    auto& pts = route.points;
    // Compacts in place, comparing each point with the last one kept: points at 0, 0.03 and 12 m
    // become 0 and 12. route.nodes is not thinned, so it need not match the points one to one.
    size_t kept = 0;
    for (size_t i = 0; i < pts.size(); ++i)
        if (kept == 0 || flatDistance(pts[kept - 1], pts[i]) > 0.05f) pts[kept++] = pts[i];
    pts.resize(kept);
    // Measured afresh from the points, so the length includes the leg to an off-road goal but not
    // the turn penalty.
    for (size_t i = 1; i < pts.size(); ++i) route.length += flatDistance(pts[i - 1], pts[i]);
    if (pts.size() > 1) route.turnAround = against(pts[1]);
}

}  // namespace lc
