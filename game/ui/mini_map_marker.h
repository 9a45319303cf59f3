#pragma once
// The edge arrow of the minimap: placed on an ellipse around the minimap's centre (100 by 75
// reference pixels) in the direction of the destination, seen from the truck (straight ahead
// at the top), whenever the destination is more than 75 m away. Sits on a UI element at the
// minimap's centre; its first child is the arrow.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng { class Transform; }

namespace lc {

class MiniMapMarker : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MiniMapMarker>& t);

    static constexpr float kShowDistance = 75;  // m: nearer destinations show no arrow
    static constexpr float kHalfWidth = 100;    // reference pixels, the ellipse's half-width
    static constexpr float kHalfHeight = 75;    // reference pixels, the ellipse's half-height

    eng::Ref<eng::Transform> uiMarkerTransform;  // the arrow (first child)
    eng::Ref<eng::Transform> playerTransform;    // the player's truck
    eng::Vec3 dpPosition{0, 0, 0};        // the destination, taken once in SetMarker
    eng::Vec3 uiMarkerPosition{0, 0, 0};  // the arrow's local position, last applied (pixels)
    eng::Vec3 dpDirection{0, 0, 0};       // unit vector truck -> destination in the truck's frame
    float distance = 0;                   // m, truck to destination, last computed
    bool showMarker = false;              // whether the arrow is shown, as last set here
    bool setMarker = false;               // true once SetMarker has run
    // Turn the arrow's image to point along its direction (0 degrees: pointing up).
    bool turnArrow = true;

    // Starts the arrow for the current mission.
    void SetMarker();
    // Shows or hides the arrow (only a change is applied).
    void ShowMarker(bool a);

    // The arrow's place on the ellipse for a unit direction in the truck's frame.
    static eng::Vec3 MarkerPositionFor(const eng::Vec3& direction);

    void onFrame() override;
};

}  // namespace lc
