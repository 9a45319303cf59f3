#pragma once
// A map icon. While driving it keeps a small size and turns with the player's map object (so
// it stands upright on the heading-up minimap); while the full map is open it lies in the
// world's orientation and grows with the framed area.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Transform; }

namespace lc {

class MapSprite : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MapSprite>& t);

    eng::Ref<eng::Transform> a;            // the player's map object, taken when the icon starts
    eng::Ref<eng::Transform> myTransform;  // own transform
    bool f = false;                        // true while the full map holds the icon fixed

    // Fixes the icon at heading `aa` (degrees about the vertical axis; 0: the world's own).
    void FixMapSprite(float aa);
    // Uniform local scale.
    void SetSize(float a);

    void onStart() override;
    void onFrame() override;

private:
    // a, taken from the level settings when it is still empty.
    eng::Transform* mapObject();
};

}  // namespace lc
