/*
 * Holds a circuit's waypoints as references, fills them from child objects when none are listed,
 * and measures the closed loop through them. waypoint() does the range check and yields null for a
 * lost waypoint, and length() relies on that.
 */
#include "engine/services/waypoint_circuit.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void WaypointCircuit::describe(TypeBuilder<WaypointCircuit>& t) {
    t.field("waypoints", &WaypointCircuit::waypoints);
    t.readOnly("count", [](const WaypointCircuit& c) { return c.count(); });
    t.method("collectChildren", &WaypointCircuit::collectChildren);
}

Transform* WaypointCircuit::waypoint(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return waypoints[static_cast<size_t>(index)].get();
}

void WaypointCircuit::collectChildren() {
    waypoints.clear();
    for (GameObject* c : gameObject().children()) waypoints.emplace_back(&c->transform());
}

float WaypointCircuit::length() const {
    float total = 0;
    for (int i = 0; i < count(); ++i) {
        Transform* a = waypoint(i);
        // The modulo closes the loop: with 4 waypoints, index 3 pairs with 0. A single waypoint
        // pairs with itself and adds 0.
        Transform* b = waypoint((i + 1) % count());
        // A leg with a missing end is left out, not bridged.
        if (a && b) total += glm::length(b->position() - a->position());
    }
    return total;
}

void WaypointCircuit::onCreate() {
    if (waypoints.empty()) collectChildren();
}

void registerWaypointTypes() { registerType<WaypointCircuit>("WaypointCircuit"); }

}  // namespace eng
