/*
 * Detaches the icon holder from its parent, then moves and turns it with the truck each frame.
 * Size is separate: SetScale changes the first child only, so the holder's own scale is left
 * alone.
 */
#include "game/ui/map_marker_scaler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "game/truck/player_car.h"
#include "game/ui/map_view.h"

namespace lc {

void MapMarkerScaler::onStart() {
    // A root object, so that its parent's turns do not reach it.
    gameObject().setParent(nullptr, true);
    myTransform = &transform();
    if (eng::GameObject* truck = PlayerCar::playerCarGo()) playerTransform = &truck->transform();
    SetScale(MapView::kDrivingScalerSize);
}

void MapMarkerScaler::onFrame() {
    if (!playerTransform)
        if (eng::GameObject* truck = PlayerCar::playerCarGo()) playerTransform = &truck->transform();
    eng::Transform* p = playerTransform.get();
    if (!p) return;
    // Only the turn about the up axis is kept, so the icon stays level on slopes: truck angles of
    // (10, 90, 5) give a = (0, 90, 0).
    const float heading = p->eulerAngles().y;
    a = {0, heading, 0};
    transform().setPositionAndRotation(p->position(), eng::math::angleAxis(heading, eng::math::kUp));
}

// The parameter hides the field of the same name, so the stored rotation is not touched here.
void MapMarkerScaler::SetScale(float a) {
    if (transform().childCount() == 0) {
        eng::log::error("MapMarkerScaler ", gameObject().path(), ": no icon (first child) to scale");
        return;
    }
    transform().child(0)->setLocalScale({a, a, a});
}

void MapMarkerScaler::describe(eng::TypeBuilder<MapMarkerScaler>& t) {
    t.field("myTransform", &MapMarkerScaler::myTransform);
    t.field("playerTransform", &MapMarkerScaler::playerTransform);
    t.field("a", &MapMarkerScaler::a);
    t.method("SetScale", &MapMarkerScaler::SetScale);
}

}  // namespace lc
