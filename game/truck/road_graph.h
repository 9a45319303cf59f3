#pragma once
// The road network of the open world as a graph of centre lines (nodes on the ground, two-way
// edges), read from the world generator's layout file (data/world_layout.json, "roads"), and
// the route search on it: from any point near a road to any other, along the roads.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace lc {

class RoadGraph {
public:
    struct Edge {
        int a = 0, b = 0;
        float length = 0;  // m, on the ground plane
    };
    // Where a point meets the network: the nearest point on the nearest edge.
    struct Snap {
        int edge = -1;
        float t = 0;        // 0 at the edge's a, 1 at its b
        eng::Vec3 point{0, 0, 0};
        float distance = 0;  // m from the query point, on the ground plane
    };
    struct Route {
        // Centre-line points from the start's snap to the goal's snap, then the goal itself
        // when it lies off the road (a depot's yard).
        std::vector<eng::Vec3> points;
        std::vector<int> nodes;  // the graph nodes passed, in order
        float length = 0;        // m along the points
        bool turnAround = false;  // the route starts against the given heading
        bool found() const { return !points.empty(); }
    };
    // Working room of a route search, for a caller that searches again and again (the maps'
    // route line): kept with the Route between searches, so they allocate nothing once grown.
    struct Search {
        std::vector<float> dist;
        std::vector<int> prev;
        std::vector<std::pair<float, int>> open;  // a heap, nearest first
    };

    // Replaces the network; false (with `why`) when the document has no usable "roads".
    bool load(const eng::Json& layout, std::string& why);
    // The shipped world's network (data/world_layout.json of the content), loaded once; a missing
    // or malformed file logs one line and gives an empty graph (no routes).
    static const RoadGraph& world();

    bool empty() const { return edges_.empty(); }
    float laneOffset() const { return laneOffset_; }
    float roadWidth() const { return roadWidth_; }
    const std::vector<eng::Vec3>& nodes() const { return nodes_; }
    const std::vector<Edge>& edges() const { return edges_; }
    const std::vector<int>& neighbours(int node) const { return adjacency_[node]; }  // edge indices

    Snap snap(const eng::Vec3& p) const;
    // Shortest route along the roads from `from` to `to`. With a heading (a unit vector on the
    // ground), leaving against it costs `turnPenalty` extra metres, so a route that needs a
    // turn in the road is taken only when it saves more than that; never on a raised section
    // (a bridge, the hill), which is too narrow for it. Empty when either point is
    // farther than `maxSnap` from every road or nothing connects them.
    Route find(const eng::Vec3& from, const eng::Vec3& to, std::optional<eng::Vec3> heading = std::nullopt,
               float turnPenalty = 150, float maxSnap = 60) const;
    // The same into `route` (emptied first), working in `search`.
    void find(Route& route, Search& search, const eng::Vec3& from, const eng::Vec3& to,
              std::optional<eng::Vec3> heading = std::nullopt, float turnPenalty = 150, float maxSnap = 60) const;

private:
    std::vector<eng::Vec3> nodes_;
    std::vector<Edge> edges_;
    std::vector<std::vector<int>> adjacency_;
    float laneOffset_ = 2.5f;
    float roadWidth_ = 10;
};

}  // namespace lc
