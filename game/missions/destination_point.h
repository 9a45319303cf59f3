#pragma once
// A place where a delivery can end: activated by its mission, it shows three markers and
// reports the delivery once when the truck's body enters its box trigger.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class GameObject; class Collider; }

namespace lc {

class Mission;

class DestinationPoint : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DestinationPoint>& t);

    bool activeM = false;  // the truck has arrived; later arrivals are ignored
    eng::Ref<Mission> m3;  // the mission served
    eng::Ref<eng::GameObject> mapMarker;
    eng::Ref<eng::GameObject> parkingMarker;
    eng::Ref<eng::GameObject> dpMarker;

    void MyStart(Mission* missionsScript);
    void DoneMission();
    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace lc
