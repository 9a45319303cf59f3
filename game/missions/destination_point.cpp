/*
 * Turns a place in the scene into the active end of a delivery. MyStart stores the mission, sizes
 * the trigger and puts up the markers; the truck's arrival then runs DoneMission, which takes the
 * markers down and passes the news to the mission last.
 */
#include "game/missions/destination_point.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/box_collider.h"
#include "game/missions/mission.h"
#include "game/missions/spawn_manager.h"

namespace lc {

namespace {
// The trigger a chosen point gets, local units.
const eng::Vec3 kTriggerSize{4, 4, 4};
// Where the markers stand relative to the point, metres.
const eng::Vec3 kMapMarkerOffset{0, -10, 0};
const eng::Vec3 kDpMarkerOffset{0, 5.75f, 0};
}  // namespace

void DestinationPoint::MyStart(Mission* missionsScript) {
    m3 = missionsScript;
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setSize(kTriggerSize);
    else eng::log::error("DestinationPoint ", gameObject().path(), ": no BoxCollider; the truck cannot arrive");
    const eng::Vec3 p = transform().position();
    // For a point at height 2 the map marker sits at -8 and the tall one at 7.75.
    mapMarker = SpawnManager::Spawn("mapTarget", p + kMapMarkerOffset);
    parkingMarker = SpawnManager::Spawn("ParkingMarker", p);
    dpMarker = SpawnManager::Spawn("DPMarker", p + kDpMarkerOffset);
}

void DestinationPoint::onTriggerEnter(eng::Collider& other) {
    // The tag is read from the object that owns the collider, so just a part tagged TruckBody
    // counts as an arrival.
    if (other.gameObject().tag() == "TruckBody" && !activeM) DoneMission();
}

void DestinationPoint::DoneMission() {
    // Set before the mission is told, so a trigger entry during the calls below cannot report a
    // second delivery.
    activeM = true;
    // Each marker goes on its own, so a missing tall marker does not leave the parking one up.
    if (parkingMarker) SpawnManager::Despawn(parkingMarker.get());
    if (dpMarker) {
        SpawnManager::Despawn(dpMarker.get());
        dpMarker.reset();
    }
    if (mapMarker) {
        SpawnManager::Despawn(mapMarker.get());
        mapMarker.reset();
    }
    if (Mission* m = m3.get()) m->DoneMission();
}

void DestinationPoint::describe(eng::TypeBuilder<DestinationPoint>& t) {
    t.field("activeM", &DestinationPoint::activeM);
    t.field("m3", &DestinationPoint::m3);
    t.field("mapMarker", &DestinationPoint::mapMarker);
    t.field("parkingMarker", &DestinationPoint::parkingMarker);
    t.field("dpMarker", &DestinationPoint::dpMarker);
    t.method("MyStart", &DestinationPoint::MyStart);
    t.method("DoneMission", &DestinationPoint::DoneMission);
}

}  // namespace lc
