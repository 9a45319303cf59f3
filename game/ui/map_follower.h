#pragma once
// Keeps its object at the player's truck position (its rotation is left alone).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Transform; }

namespace lc {

class MapFollower : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MapFollower>& t);

    eng::Ref<eng::Transform> myTransform;  // own transform
    eng::Ref<eng::Transform> pTransform;   // the player's truck, taken when it starts

    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
