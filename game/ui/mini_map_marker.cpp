/*
 * Moves the minimap's edge arrow from the truck's pose and a stored destination. SetMarker() has
 * to run first: it collects the arrow, the truck and the destination and sets the flag that
 * onFrame() waits for. After that onFrame() measures the distance, brings the direction into the
 * truck's frame, maps it onto the ellipse and has ShowMarker() switch the arrow. The destination
 * is read in SetMarker() alone, so a new one needs another call.
 */
#include "game/ui/mini_map_marker.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/missions/mission.h"
#include "game/truck/player_car.h"

namespace lc {

// Straight ahead, (0, 0, 1), gives (0, 75, 0) and due right, (1, 0, 0), gives (100, 0, 0). The
// direction's height is dropped, so a destination far above or below draws the arrow inward from
// the ellipse.
eng::Vec3 MiniMapMarker::MarkerPositionFor(const eng::Vec3& direction) {
    return {kHalfWidth * direction.x, kHalfHeight * direction.z, 0};
}

void MiniMapMarker::SetMarker() {
    if (transform().childCount() > 0) uiMarkerTransform = transform().child(0);
    else eng::log::error("MiniMapMarker ", gameObject().path(), ": no arrow (first child)");
    if (eng::GameObject* truck = PlayerCar::playerCarGo()) playerTransform = &truck->transform();
    else eng::log::warn("MiniMapMarker: no player truck yet; the arrow waits for one");
    Mission* mission = Mission::cMission();
    if (eng::GameObject* dp = mission ? mission->destinationPoint.get() : nullptr) {
        dpPosition = dp->transform().position();
    } else {
        // dpPosition keeps its earlier value here, which is the origin if it was never set.
        eng::log::error("MiniMapMarker: no current mission destination; the arrow points at ", dpPosition.x, ", ",
                        dpPosition.y, ", ", dpPosition.z);
    }
    uiMarkerPosition = {0, 0, 0};
    // Start from what the scene shows, so that an arrow left active is hidden when the
    // destination is near.
    if (eng::Transform* arrow = uiMarkerTransform.get()) showMarker = arrow->gameObject().activeSelf();
    // Set even when the truck is missing, because onFrame() goes on looking for it.
    setMarker = true;
}

void MiniMapMarker::ShowMarker(bool a) {
    if (a == showMarker) return;
    if (eng::Transform* arrow = uiMarkerTransform.get()) arrow->gameObject().setActive(a);
    showMarker = a;
}

void MiniMapMarker::onFrame() {
    if (!setMarker) return;
    if (!playerTransform)
        if (eng::GameObject* truck = PlayerCar::playerCarGo()) playerTransform = &truck->transform();
    eng::Transform* truck = playerTransform.get();
    if (!truck) return;

    const eng::Vec3 p = truck->position();
    distance = eng::math::distance(p, dpPosition);
    // Exactly 75 m counts as near. The test also keeps a zero-length vector away from normalize()
    // below.
    if (distance > kShowDistance) {
        ShowMarker(true);
        // In the truck's frame: right x, up y, forward z (the truck's scale left out).
        dpDirection = eng::math::normalize(glm::inverse(truck->rotation()) * (dpPosition - p));
        uiMarkerPosition = MarkerPositionFor(dpDirection);
        if (eng::Transform* arrow = uiMarkerTransform.get()) {
            if (auto* rect = arrow->gameObject().getComponent<eng::RectTransform>())
                rect->anchoredPosition = {uiMarkerPosition.x, uiMarkerPosition.y};
            else
                arrow->setLocalPosition(uiMarkerPosition);
            // With -x and y as arguments, 0 degrees is up: (0, 75) gives 0, (100, 0) gives -90 and
            // (-100, 0) gives 90. At the centre there is no direction, so the image keeps its last
            // rotation.
            if (turnArrow)
                if (auto* img = arrow->gameObject().getComponent<eng::Image>())
                    if (uiMarkerPosition.x != 0 || uiMarkerPosition.y != 0)
                        img->rotation = glm::degrees(std::atan2(-uiMarkerPosition.x, uiMarkerPosition.y));
        }
    } else {
        ShowMarker(false);
    }
}

void MiniMapMarker::describe(eng::TypeBuilder<MiniMapMarker>& t) {
    t.field("uiMarkerTransform", &MiniMapMarker::uiMarkerTransform);
    t.field("playerTransform", &MiniMapMarker::playerTransform);
    t.field("dpPosition", &MiniMapMarker::dpPosition);
    t.field("uiMarkerPosition", &MiniMapMarker::uiMarkerPosition);
    t.field("dpDirection", &MiniMapMarker::dpDirection);
    t.field("distance", &MiniMapMarker::distance);
    t.field("showMarker", &MiniMapMarker::showMarker);
    t.field("setMarker", &MiniMapMarker::setMarker);
    t.field("turnArrow", &MiniMapMarker::turnArrow);
    t.method("SetMarker", &MiniMapMarker::SetMarker);
    t.method("ShowMarker", &MiniMapMarker::ShowMarker);
}

}  // namespace lc
