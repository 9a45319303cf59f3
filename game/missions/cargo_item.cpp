/*
 * Watches one piece of cargo through engine hooks and a timer. Activation gathers the handles the
 * rest relies on, physics steps calm its bounce, collisions are passed to the truck's sounds, and
 * the timed check takes it off the load and signals the loss. AttachCargo ends the loose motion by
 * making the body kinematic.
 */
#include "game/missions/cargo_item.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/base/scene_context.h"
#include "game/missions/game_manager.h"
#include "engine/physics/collision.h"
#include "game/truck/player_car.h"
#include "game/truck/truck_sounds.h"

namespace lc {

void CargoItem::onActivate() {
    goTransform = &transform();
    rigid = gameObject().getComponent<eng::RigidBody>();
    if (PlayerCar* truck = PlayerCar::playerCar()) cpTransform = truck->cargoCP;
    if (GameManager* gm = GameManager::myGameManager()) velocityYReduce = gm->cargoVelocityYReduce;
    startRotetion = transform().localEulerAngles();
    startPosition = transform().localPosition();
    // One check schedule per activation, so a reactivated item is not checked twice over.
    cancelInvoke("CheckCargo");
    // First check after 1 s, then one every 3 s, so a loss can go unnoticed for about 3 s.
    invokeRepeating("CheckCargo", 1.0f, 3.0f);
}

void CargoItem::onPhysicsStep() {
    eng::RigidBody* body = rigid.get();
    if (!body) return;
    const eng::Vec3 v = body->velocity();
    // With a limit of 2, an upward 6 becomes 3 and then 1.5 over two steps if nothing else acts;
    // falling is untouched.
    if (v.y > velocityYReduce) body->setVelocity({v.x, v.y * 0.5f, v.z});
}

void CargoItem::onCollisionEnter(const eng::Collision& collision) {
    if (PlayerCar* truck = PlayerCar::playerCar())
        if (auto* sounds = truck->getComponent<TruckSounds>()) sounds->Thud(glm::length(collision.relativeVelocity));
}

void CargoItem::CheckCargo() {
    eng::Transform* cp = cpTransform.get();
    if (!cp) return;  // no truck to measure against
    if (eng::math::distance(transform().position(), cp->position()) <= kLostDistance) return;
    gameObject().setParent(nullptr, true);
    SceneContext::current().cargoSignals.lost.emit(transform().position());
    // Ends the schedule, since the item stays far away and each later check would signal the loss
    // again.
    cancelInvoke();
}

void CargoItem::AttachCargo() {
    if (eng::RigidBody* body = rigid.get()) body->setKinematic(true);
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    // The rotation returns to that of activation, while the position is left as it is.
    transform().setLocalRotation(eng::math::euler(startRotetion));
}

void CargoItem::describe(eng::TypeBuilder<CargoItem>& t) {
    t.field("velocityYReduce", &CargoItem::velocityYReduce);
    t.field("goTransform", &CargoItem::goTransform);
    t.field("cpTransform", &CargoItem::cpTransform);
    t.field("rigid", &CargoItem::rigid);
    t.field("startRotetion", &CargoItem::startRotetion);
    t.field("startPosition", &CargoItem::startPosition);
    t.method("AttachCargo", &CargoItem::AttachCargo);
    t.method("CheckCargo", &CargoItem::CheckCargo);
}

}  // namespace lc
