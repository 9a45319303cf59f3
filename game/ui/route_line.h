#pragma once
// Route guidance on the maps: a line along the roads from the truck to the current mission's
// destination, drawn on the map layer (only the map cameras see it), so the minimap and the
// full map show the way. While the autopilot drives it shows the autopilot's own route.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/truck/road_graph.h"

namespace eng { class GameObject; }

namespace lc {

class RouteLine : public eng::Component {
public:
    static void describe(eng::TypeBuilder<RouteLine>& t);

    float width = 7;            // m on the ground; wide enough to read on the full map
    float height = 20;          // m above the ground: over the roads and trees, under the map icons
    float period = 1;           // s of game time between re-plans
    eng::Color color{1.0f, 0.78f, 0.15f, 1};  // apart from the truck's blue arrow
    int32_t pieces = 0;         // line pieces shown now (read-only)
    float length = 0;           // m of route shown (read-only)

    void Refresh();

    void onFrame() override;

private:
    std::vector<eng::Ref<eng::GameObject>> pieces_;
    float wait_ = 0;
    // Kept between re-plans: a re-plan allocates nothing once they have grown.
    std::vector<eng::Vec3> points_;
    RoadGraph::Route route_;
    RoadGraph::Search search_;
    void show(const std::vector<eng::Vec3>& points);
};

}  // namespace lc
