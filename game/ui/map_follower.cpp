/*
 * Looks for the player's truck at the start and then each frame until one is found, and from then
 * on copies its position here. Until then the object stays where it is.
 */
#include "game/ui/map_follower.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "game/truck/player_car.h"

namespace lc {

void MapFollower::onStart() {
    myTransform = &transform();
    if (eng::GameObject* truck = PlayerCar::playerCarGo()) pTransform = &truck->transform();
}

void MapFollower::onFrame() {
    // A truck spawned after this object started is taken when it appears.
    if (!pTransform)
        if (eng::GameObject* truck = PlayerCar::playerCarGo()) pTransform = &truck->transform();
    // Tested again because the lookup above may have found no truck.
    if (eng::Transform* p = pTransform.get()) transform().setPosition(p->position());
}

void MapFollower::describe(eng::TypeBuilder<MapFollower>& t) {
    t.field("myTransform", &MapFollower::myTransform);
    t.field("pTransform", &MapFollower::pTransform);
}

}  // namespace lc
