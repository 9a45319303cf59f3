/*
 * Opens and closes the full map by switching one camera object and rescaling the icons present in
 * the world at that moment. Map() turns the distance between truck and destination into one
 * half-height, which sizes the camera view, the sprites and the scalers alike; MapX() puts the
 * fixed driving sizes back. The view enters itself in the scene context when created, and
 * mapScript() reads it from there.
 */
#include "game/ui/map_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "game/missions/mission.h"
#include "game/truck/player_car.h"
#include "game/ui/map_marker_scaler.h"
#include "game/ui/map_sprite.h"
#include "game/base/scene_context.h"

namespace lc {

// Null without a current world. A view found by the search is kept in the scene context, so the
// next call need not search again.
MapView* MapView::mapScript() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.map) ctx.map = eng::World::current().findComponent<MapView>();
    return ctx.map.get();
}

void MapView::onCreate() { SceneContext::current().map = this; }

void MapView::onDestroy() {
    SceneContext& ctx = SceneContext::current();
    // Clears the slot just when it holds this view, so that destroying an old view leaves one
    // registered after it in place.
    if (ctx.map == this) ctx.map.reset();
}

// 1000 m gives 600. Up to 500 m the result stays at 300, and from about 1667 m on it stays at
// 1000.
float MapView::SizeFor(float dist) { return std::clamp(kSizePerDistance * dist, kMinSize, kMaxSize); }

// Ignores the heights of both points: (0, 5, 0) and (200, 9, 100) give (100, 750, 50).
eng::Vec3 MapView::CameraPositionFor(const eng::Vec3& t, const eng::Vec3& d) {
    return {(t.x + d.x) / 2, kCameraHeight, (t.z + d.z) / 2};
}

eng::GameObject* MapView::camera() {
    if (!mapCamera) {
        if (transform().childCount() > 0) {
            mapCamera = &transform().child(0)->gameObject();
        } else {
            eng::log::error("MapView ", gameObject().path(), ": no map camera (mapCamera is empty and there is no child)");
            return nullptr;
        }
    }
    return mapCamera.get();
}

void MapView::Map() {
    eng::GameObject* cam = camera();

    // The map frames the truck and the destination; with only one of them it frames that one
    // at the smallest size, and with neither it keeps its last place.
    eng::GameObject* truck = PlayerCar::playerCarGo();
    Mission* mission = Mission::cMission();
    eng::GameObject* dp = mission ? mission->destinationPoint.get() : nullptr;
    if (!truck) eng::log::warn("MapView: no player truck to frame on the map");
    if (!dp) eng::log::warn("MapView: no current mission destination to frame on the map");
    const bool framed = truck || dp;
    const eng::Vec3 t = truck ? truck->transform().position() : dp ? dp->transform().position() : eng::Vec3{0, 0, 0};
    const eng::Vec3 d = dp ? dp->transform().position() : t;
    const float size = SizeFor(eng::math::distance(t, d));

    if (cam) {
        if (framed) cam->transform().setPosition(CameraPositionFor(t, d));
        if (auto* c = cam->getComponent<eng::Camera>()) c->orthographicSize = size;
        else eng::log::error("MapView: map camera '", cam->path(), "' has no Camera");
        cam->setActive(true);
    }

    // FixMapSprite() also stops the sprite from turning itself each frame. At a size of 600 the
    // sprites get scale 1.5 and the scalers 300, against 0.5 and 100 while driving.
    for (MapSprite* s : world().findComponents<MapSprite>()) {
        s->FixMapSprite(0);
        s->SetSize(size * kSpritePerSize);
    }
    for (MapMarkerScaler* m : world().findComponents<MapMarkerScaler>()) m->SetScale(size * kScalerPerSize);
}

void MapView::MapX() {
    if (eng::GameObject* cam = camera()) cam->setActive(false);
    for (MapSprite* s : world().findComponents<MapSprite>()) {
        // With f cleared, MapSprite::onFrame() copies the map object's rotation again, so no
        // rotation is set here.
        s->f = false;
        s->SetSize(kDrivingSpriteSize);
    }
    for (MapMarkerScaler* m : world().findComponents<MapMarkerScaler>()) m->SetScale(kDrivingScalerSize);
}

void MapView::describe(eng::TypeBuilder<MapView>& t) {
    t.staticProperty("mapScript", [] { return MapView::mapScript(); });
    t.field("mapCamera", &MapView::mapCamera);
    t.method("Map", &MapView::Map);
    t.method("MapX", &MapView::MapX);
}

}  // namespace lc
