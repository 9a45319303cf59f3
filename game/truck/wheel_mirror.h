#pragma once
// Makes its object copy the world rotation of a wheel every frame (a visual twin of a wheel).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace lc {

class WheelMirror : public eng::Component {
public:
    static void describe(eng::TypeBuilder<WheelMirror>& t);

    eng::Ref<eng::Transform> wheelTransform;  // the wheel whose rotation is copied
    eng::Ref<eng::Transform> goTransform;     // own transform, taken at start

    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
