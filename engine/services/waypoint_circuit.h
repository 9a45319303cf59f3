#pragma once
// A closed path for AI drivers: the ordered waypoints of a circuit. Content may list them; left
// empty, the path takes its object's children in child order when it is created, so a circuit
// is authored by placing children.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Transform;

class WaypointCircuit : public Component {
public:
    static void describe(TypeBuilder<WaypointCircuit>& t);

    std::vector<Ref<Transform>> waypoints;

    int count() const { return static_cast<int>(waypoints.size()); }
    // nullptr for an index outside the circuit or a waypoint that is gone.
    Transform* waypoint(int index) const;
    // Takes the object's children again, in order.
    void collectChildren();
    // Length of the closed loop in metres (sum of the legs, last back to first).
    float length() const;

    void onCreate() override;
};

void registerWaypointTypes();

}  // namespace eng
