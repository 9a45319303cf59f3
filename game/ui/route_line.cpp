/*
 * Rebuilds the route line once per period from a list of points. Refresh() fills the list from the
 * autopilot's centre line or, without one, from a road graph search, and show() lays one box over
 * each stretch between neighbouring points. The boxes stay in pieces_ and are reused, so a shorter
 * route switches the surplus off instead of destroying it.
 */
#include "game/ui/route_line.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/missions/mission.h"
#include "game/truck/autopilot.h"
#include "game/truck/player_car.h"
#include "game/truck/road_graph.h"

namespace lc {

void RouteLine::describe(eng::TypeBuilder<RouteLine>& t) {
    t.field("width", &RouteLine::width);
    t.field("height", &RouteLine::height);
    t.field("period", &RouteLine::period);
    t.field("color", &RouteLine::color);
    t.field("pieces", &RouteLine::pieces);
    t.field("length", &RouteLine::length);
    t.method("Refresh", &RouteLine::Refresh);
}

void RouteLine::onFrame() {
    // wait_ starts at 0, so the first frame plans at once.
    wait_ -= world().time().gameDelta;
    if (wait_ > 0) return;
    wait_ = period;
    Refresh();
}

void RouteLine::Refresh() {
    std::vector<eng::Vec3>& points = points_;
    points.clear();
    Mission* m = Mission::cMission();
    eng::GameObject* truck = PlayerCar::playerCarGo();
    eng::GameObject* dp = m ? m->destinationPoint.get() : nullptr;
    if (m && !m->doneMission && truck && dp) {
        const Autopilot* ap = Autopilot::driver();
        if (ap && !ap->centreLine.empty()) {
            // From the truck on, along the route it follows.
            points.push_back(truck->transform().position());
            // The truck's position stands in for the points up to and including index
            // routeSegment(). At segment 4 of 10 points the copy starts at index 5; the minimum
            // keeps the start from passing the end of the list.
            const size_t from = std::min(ap->routeSegment() + 1, ap->centreLine.size());
            points.insert(points.end(), ap->centreLine.begin() + static_cast<std::ptrdiff_t>(from), ap->centreLine.end());
        } else {
            const eng::Vec3 f = truck->transform().forward();
            // The heading is flattened to the ground and brought to unit length. For a truck
            // pointing almost straight up or down the ground part is too short to divide by, so
            // the search gets no heading.
            const float l = std::hypot(f.x, f.z);
            RoadGraph::Route& r = route_;
            RoadGraph::world().find(r, search_, truck->transform().position(), dp->transform().position(),
                                    l > 1e-3f ? std::optional<eng::Vec3>(eng::Vec3(f.x / l, 0, f.z / l)) : std::nullopt);
            if (r.found()) {
                points.push_back(truck->transform().position());
                points.insert(points.end(), r.points.begin(), r.points.end());
            }
        }
    }
    // Also called with an empty list, which hides the old line when the mission is done or no
    // route was found.
    show(points);
}

void RouteLine::show(const std::vector<eng::Vec3>& points) {
    size_t used = 0;
    length = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const eng::Vec3 a = points[i], b = points[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float len = std::hypot(dx, dz);
        // Stretches shorter than 0.5 m on the ground, repeated points among them, get no box and
        // add nothing to length.
        if (len < 0.5f) continue;
        length += len;
        // A new box is made past the end of the list or in a slot whose handle is empty. The
        // colour is applied at this moment only.
        if (used == pieces_.size() || !pieces_[used]) {
            eng::GameObject* o = world().createObject("Route piece", &gameObject());
            o->setLayer(gameObject().layer());
            auto* r = o->addComponent<eng::MeshRenderer>();
            r->setMesh("box");
            eng::Material mat;
            mat.color = color;
            r->setMaterials({mat});
            r->castShadows = false;
            if (used == pieces_.size())
                pieces_.push_back(o);
            else
                pieces_[used] = o;
        }
        eng::GameObject* o = pieces_[used++].get();
        o->setActive(true);
        // Pieces overlap by the width so the corners close.
        o->transform().setPositionAndRotation({(a.x + b.x) / 2, height, (a.z + b.z) / 2},
                                              eng::math::euler(0, std::atan2(dx, dz) * 57.2957795f, 0));
        // From (0, 0) to (30, 40) on the ground len is 50: with a width of 7 the box is centred at
        // (15, 20), scaled to 57 along its z axis and turned about 36.9 degrees.
        o->transform().setLocalScale({width, 0.2f, len + width});
    }
    for (size_t i = used; i < pieces_.size(); ++i)
        if (eng::GameObject* o = pieces_[i].get()) o->setActive(false);
    pieces = static_cast<int32_t>(used);
}

}  // namespace lc
