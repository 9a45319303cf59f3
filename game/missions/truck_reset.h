#pragma once
// Puts the player's truck back on the road when it has lain on its side or roof, or stood stuck
// with the driver pressing on, for `resetAfter` seconds of a running mission: on the nearest
// road piece (objects tagged "Road" shaped as a road's length), in the right-hand lane, upright
// and facing along the road the way the truck was heading. The items still on board (not yet
// counted lost, within reach of the check point) go back onto the bed where they were loaded.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace lc {

class TruckReset : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TruckReset>& t);

    float resetAfter = 4;    // s of game time upset or stuck
    float stuckSpeed = 2;    // km/h: slower than this with the pedal pressed is stuck
    float lift = 1;          // m above the road surface the truck is put down at
    float laneOffset = 2.5f; // m right of the road's centre line
    float upsetTime = 0;     // s the truck has been upset or stuck so far
    int resets = 0;          // how often it was put back

    // True while the truck lies on its side or roof.
    bool Upset() const;
    // Puts it back on the nearest road now; false when the level has no road.
    bool ResetToRoad();

    void onFrame() override;
};

}  // namespace lc
