#pragma once
// The truck's icon holder on the map: a root object that follows the truck's position and
// heading; its first child is the visible icon, scaled with the map.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng { class Transform; }

namespace lc {

class MapMarkerScaler : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MapMarkerScaler>& t);

    eng::Ref<eng::Transform> myTransform;      // own transform
    eng::Ref<eng::Transform> playerTransform;  // the player's truck, taken when it starts
    eng::Vec3 a{0, 0, 0};                      // last applied rotation: (0, truck heading, 0), degrees

    // Uniform local scale of the first child (the icon).
    void SetScale(float a);

    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
