// The road network from the world generator's layout, and routes on it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/content_library.h"
#include "game/truck/road_graph.h"

namespace lc::testing {
namespace {

float flat(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// True when a..b runs along one edge of the graph (both on it).
bool onOneEdge(const RoadGraph& g, const eng::Vec3& a, const eng::Vec3& b) {
    for (const auto& e : g.edges()) {
        const eng::Vec3 p = g.nodes()[e.a], q = g.nodes()[e.b];
        auto on = [&](const eng::Vec3& x) {
            const float d = flat(p, x) + flat(x, q) - flat(p, q);
            return d < 0.05f;
        };
        if (on(a) && on(b)) return true;
    }
    return false;
}

// The shipped layout's road network and its depots.
void loadShippedGraph(RoadGraph& g, std::vector<eng::Vec3>& depots) {
    eng::ContentLibrary content;
    const eng::Json layout = content.loadData("world_layout");
    std::string why;
    ASSERT_TRUE(g.load(layout, why)) << why;
    for (const auto& d : layout["destinations"]) depots.push_back({d[0].get<float>(), d[1].get<float>(), d[2].get<float>()});
}

TEST(RoadGraph, FindsARoadRouteBetweenEveryTwoDepots) {
    RoadGraph g;
    std::vector<eng::Vec3> depots;
    ASSERT_NO_FATAL_FAILURE(loadShippedGraph(g, depots));
    ASSERT_GE(depots.size(), 30u);
    for (size_t i = 0; i < depots.size(); ++i)
        for (size_t j = 0; j < depots.size(); ++j) {
            if (i == j) continue;
            const RoadGraph::Route r = g.find(depots[i], depots[j]);
            ASSERT_TRUE(r.found()) << i << " -> " << j;
            EXPECT_LT(flat(r.points.back(), depots[j]), 0.01f);
            EXPECT_GE(r.length + 0.01f, flat(depots[i], depots[j]));
            // Off the road only at the ends (into and out of the yards); on the roads between.
            for (size_t k = 1; k + 2 < r.points.size(); ++k)
                ASSERT_TRUE(onOneEdge(g, r.points[k], r.points[k + 1])) << i << " -> " << j << " leg " << k;
            // A depot lies beside its road: the route leaves it within a yard's depth.
            EXPECT_LT(flat(depots[i], r.points.front()), 20);
        }
}

TEST(RoadGraph, KeepsItsHeadingUnlessTurningSavesMore) {
    RoadGraph g;
    std::string why;
    // A square block 0..100 with a spur: from the middle of the south side facing east.
    const eng::Json doc = {{"roads",
                            {{"nodes", {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}},
                             {"edges", {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}}}};
    ASSERT_TRUE(g.load(doc, why)) << why;
    const eng::Vec3 from{50, 0, 0}, east{1, 0, 0};
    // A goal just behind: going round the block costs more than the turn in the road.
    RoadGraph::Route behind = g.find(from, {10, 0, 0}, east, 150);
    ASSERT_TRUE(behind.found());
    EXPECT_TRUE(behind.turnAround);
    EXPECT_NEAR(behind.length, 40, 0.01f);
    // With a dear turn the route keeps going east and round.
    RoadGraph::Route round = g.find(from, {10, 0, 0}, east, 1000);
    EXPECT_FALSE(round.turnAround);
    EXPECT_NEAR(round.length, 360, 0.01f);
    // Ahead: straight on.
    RoadGraph::Route ahead = g.find(from, {100, 0, 50}, east);
    EXPECT_FALSE(ahead.turnAround);
    EXPECT_NEAR(ahead.length, 100, 0.01f);
    // Far from every road: no route.
    EXPECT_FALSE(g.find(from, {500, 0, 500}).found());
}

// One route and one search kept across searches (as the map's route line keeps them) give what
// fresh ones give: nothing of an earlier search, a failed one included, leaks into the next.
TEST(RoadGraph, ASearchReusedAcrossRoutesGivesTheSameRoutes) {
    RoadGraph g;
    std::vector<eng::Vec3> stops;
    ASSERT_NO_FATAL_FAILURE(loadShippedGraph(g, stops));
    stops.insert(stops.begin() + 3, eng::Vec3{1e5f, 0, 1e5f});  // far from every road
    RoadGraph::Route kept;
    RoadGraph::Search search;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const std::optional<eng::Vec3> heading = i % 2 ? std::optional<eng::Vec3>(eng::Vec3(1, 0, 0)) : std::nullopt;
        const RoadGraph::Route fresh = g.find(stops[i], stops[i + 1], heading);
        g.find(kept, search, stops[i], stops[i + 1], heading);
        ASSERT_EQ(kept.found(), fresh.found()) << i;
        EXPECT_EQ(kept.nodes, fresh.nodes) << i;
        ASSERT_EQ(kept.points.size(), fresh.points.size()) << i;
        for (size_t k = 0; k < kept.points.size(); ++k) EXPECT_LT(flat(kept.points[k], fresh.points[k]), 1e-4f);
        EXPECT_FLOAT_EQ(kept.length, fresh.length);
        EXPECT_EQ(kept.turnAround, fresh.turnAround);
    }
}

TEST(RoadGraph, AMalformedNetworkIsRefusedWithTheReason) {
    struct Case {
        eng::Json doc;
        const char* why;
    } cases[] = {
        {eng::Json::object(), "no \"roads\""},
        {{{"roads", {{"nodes", {{0, 0, 0}}}}}}, "needs \"nodes\" and \"edges\""},
        {{{"roads", {{"nodes", {{0, 0}}}, {"edges", eng::Json::array()}}}}, "node 0"},
        {{{"roads", {{"nodes", {{0, 0, 0}, {1, 0, 0}}}, {"edges", {{0, 2}}}}}}, "edge 0"},
        {{{"roads", {{"nodes", {{0, 0, 0}, {1, 0, 0}}}, {"edges", {{1, 1}}}}}}, "edge 0"},
        {{{"roads", {{"nodes", {{0, 0, 0}}}, {"edges", eng::Json::array()}}}}, "no edges"},
    };
    for (const Case& c : cases) {
        RoadGraph g;
        std::string why;
        EXPECT_FALSE(g.load(c.doc, why)) << c.doc.dump();
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_TRUE(g.empty());
        EXPECT_FALSE(g.find({0, 0, 0}, {1, 0, 0}).found());
    }
}

}  // namespace
}  // namespace lc::testing
