#pragma once
// An in-world marker that turns towards the camera about the vertical axis while its first
// child bobs up and down (local height -1 to 1, 1.5 s each way, on game time).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Transform; }

namespace lc {

class Billboard : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Billboard>& t);

    static constexpr float kBobHeight = 1;     // m either side of the rest height
    static constexpr float kBobLegTime = 1.5f; // game seconds per leg

    eng::Ref<eng::Transform> goTransform;      // own transform
    eng::Ref<eng::Transform> cameraTransform;  // the main camera's, taken when it starts

    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
