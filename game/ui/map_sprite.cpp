#include "game/ui/map_sprite.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "game/missions/game_manager.h"
#include "game/ui/map_view.h"

namespace lc {

eng::Transform* MapSprite::mapObject() {
    // The player's map object is made in the level start; an icon that starts before it takes
    // it on a later frame.
    if (!a)
        if (GameManager* gm = GameManager::myGameManager())
            if (eng::GameObject* o = gm->playerMapObj.get()) a = &o->transform();
    return a.get();
}

void MapSprite::onStart() {
    mapObject();
    myTransform = &transform();
    SetSize(MapView::kDrivingSpriteSize);
}

void MapSprite::onFrame() {
    if (f) return;
    if (eng::Transform* m = mapObject()) transform().setRotation(m->rotation());
}

void MapSprite::FixMapSprite(float aa) {
    f = true;
    transform().setRotation(eng::math::angleAxis(aa, eng::math::kUp));
}

void MapSprite::SetSize(float a) { transform().setLocalScale({a, a, a}); }

void MapSprite::describe(eng::TypeBuilder<MapSprite>& t) {
    t.field("a", &MapSprite::a);
    t.field("myTransform", &MapSprite::myTransform);
    t.field("f", &MapSprite::f);
    t.method("FixMapSprite", &MapSprite::FixMapSprite);
    t.method("SetSize", &MapSprite::SetSize);
}

}  // namespace lc
