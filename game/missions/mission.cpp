/*
 * Runs one delivery from its setup to its single end. SetMission derives the time budget and the
 * cargo health and puts the mission in the scene's slot; StartMission, called after it, opens the
 * destination, starts the countdown and has the truck show its cargo. While the slot holds this
 * mission, truck and cargo signals lower health and item count, and a tick lowers the time.
 * Failures go through fail(), a delivery through DoneMission(); both call PreDoneMission, which
 * sets doneMission and empties the slot, so later signals and ticks change nothing.
 */
#include "game/missions/mission.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "game/base/scene_context.h"
#include "game/missions/destination_point.h"
#include "game/missions/game_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {

// Hits stronger than this blow up explosive cargo (whole m/s).
constexpr int32_t kBombHitLimit = 7;

// The clip is chosen by a pointer to member, so one helper serves both the win and the failure
// sound. Without a GameManager, or with the clip unset, nothing plays.
void playOnce(eng::AudioClipRef GameManager::*clip) {
    if (GameManager* gm = GameManager::myGameManager())
        if (gm->*clip) eng::tween::playOneShot(gm->*clip);
}

// Truncates toward the lower whole number, kept within the 32-bit range (NaN gives 0).
int32_t wholeSeconds(float seconds) {
    const double f = std::floor(static_cast<double>(seconds));
    if (!(f == f)) return 0;
    // The clamp works in double, which holds both 32-bit limits exactly; converting a value
    // outside that range would be undefined behaviour.
    return static_cast<int32_t>(std::clamp(f, -2147483648.0, 2147483647.0));
}

// Looked up on each call, so a delayed failure panel signals through the context that is current
// when it fires.
MissionSignals& signals() { return SceneContext::current().missionSignals; }

}  // namespace

Mission* Mission::cMission() { return eng::World::hasCurrent() ? SceneContext::current().mission.get() : nullptr; }
// Unlike the getter, this does not test for a world, so one must be current.
void Mission::setCMission(Mission* m) {
    SceneContext::current().mission = m;
    if (m) m->listen();
}

// A mission listens from the time it first becomes the current one (a mission object may wait
// inactive until then); it keeps listening, but only the current mission takes what it hears.
void Mission::listen() {
    // Without this flag a second SetMission would connect the handlers again, and one lost item
    // would count twice.
    if (listening_) return;
    listening_ = true;
    SceneContext& ctx = SceneContext::current();
    ctx.truckSignals.hit.connect(this, [this](int32_t h) {
        if (cMission() == this) SetCargoDamage(h);
    });
    ctx.truckSignals.gaveUp.connect(this, [this] {
        if (cMission() != this) return;
        // With no delay, the failed signal goes out inside this call, so listeners hear it before
        // abandoned.
        fail(0, FailReason::GaveUp);
        signals().abandoned.emit();
    });
    ctx.truckSignals.loaded.connect(this, [this](int32_t items) {
        if (cMission() != this) return;
        // Both counts start equal; SetMissionMoney compares them to see whether the whole load
        // arrived.
        startCargoItemCount = items;
        cargoItemCount = items;
    });
    ctx.cargoSignals.lost.connect(this, [this](eng::Vec3 at) {
        if (cMission() != this) return;
        // Stored before SetCargoC, which puts the wreck here if this was the last item.
        lostAt_ = at;
        SetCargoC();
    });
}

void Mission::SetMission(int32_t mType, eng::GameObject* dp, int32_t difficulty) {
    setCMission(this);
    destinationPoint = dp;
    const int32_t d = std::clamp(difficulty, 0, 5);
    const float km = GameManager::myGameManager() ? GameManager::myGameManager()->missionTimeKM : 1.0f;
    // Straight-line distance from the mission object. Without a destination it is 0 and so is the
    // budget, and a timed mission then fails in its first tick.
    const float metres = dp ? eng::math::distance(transform().position(), dp->transform().position()) : 0.0f;
    const int32_t a = wholeSeconds(metres * km);
    // Each difficulty step takes a tenth of the base time, in whole seconds: a = 123 and d = 3
    // give 123 - 3 * 12 = 87 s, and the health below becomes 100 - 30 = 70.
    startMissionTime = missionTime = a - d * (a / 10);
    startCargoHealth = cargoHealth = 100 - 10 * d;
    // A kind outside 0..4 leaves missionType as it was.
    if (mType >= 0 && mType <= 4) missionType = static_cast<MissionType>(mType);
}

void Mission::StartMission() {
    MissionSignals& gui = signals();
    // Cleared before the first tick, because StartTimer and SetCargoDamage return at once while it
    // is set.
    doneMission = false;

    if (eng::GameObject* dp = destinationPoint.get()) {
        dp->setActive(true);
        if (auto* point = dp->getComponent<DestinationPoint>()) point->MyStart(this);
        else eng::log::error("Mission ", gameObject().name(), ": destination '", dp->name(), "' has no DestinationPoint");
    } else {
        eng::log::error("Mission ", gameObject().name(), ": no destination point; it cannot be delivered");
    }

    // Both displays are switched off first, so a kind that lacks one does not keep it from an
    // earlier mission.
    gui.timerShown.emit(false);
    gui.healthShown.emit(false);
    if (hasTimer(missionType)) {
        gui.timerShown.emit(true);
        StartTimer();
        // A budget below 2 s ends in this first tick: the failure stands, and the start stops
        // here rather than load cargo and show the start panel over it.
        if (doneMission) return;
    }
    if (hasCargoHealth(missionType)) {
        gui.healthShown.emit(true);
        gui.healthChanged.emit(cargoHealth);
    }
    gui.cargoShown.emit(true);
    if (PlayerCar* truck = PlayerCar::playerCar()) truck->ShowCargo();
    else eng::log::error("Mission ", gameObject().name(), ": no player truck to load the cargo onto");
    // The counts come from the loaded signal, so they are sent only after the truck was told to
    // show its cargo.
    gui.cargoChanged.emit(cargoItemCount, startCargoItemCount);
    // A hit of 0 lowers nothing; for kinds with cargo health it sends the current value once more.
    SetCargoDamage(0);
    gui.announced.emit(static_cast<int32_t>(missionType));
    gui.started.emit();
}

void Mission::StartTimer() {
    // A tick still pending when the mission ended changes nothing.
    if (doneMission) return;
    // StartMission calls this directly, so the first second goes at once: a budget of 87 is first
    // reported as 86.
    missionTime -= 1;
    signals().timeChanged.emit(missionTime);
    if (missionTime < 1) {
        fail(0, FailReason::TimeOut);
    } else if (!doneMission) {
        // Listeners of timeChanged have run by now and may have ended the mission; in that case no
        // further tick is booked.
        invoke("StartTimer", 1.0f);
    }
}

// Time missions ignore hits. Explosive loads keep their health and fail on a single hit above the
// limit: 7 is survived, 8 is not. The other kinds subtract the hit, so health 70 and a hit of 12
// leave 58.
void Mission::SetCargoDamage(int32_t h) {
    if (missionType == MissionType::Time) return;
    if (cargoHealth < 1 || doneMission) return;
    if (isExplosive(missionType)) {
        if (h > kBombHitLimit) {
            // The load blows up in view before the failure panel comes.
            if (PlayerCar* car = PlayerCar::playerCar()) car->Explode();
            fail(kBlastShowTime, FailReason::Bomb);
        }
        return;
    }
    cargoHealth -= h;
    signals().healthChanged.emit(cargoHealth);
    if (cargoHealth <= 0) {
        // The load is smashed on the bed.
        const PlayerCar* car = PlayerCar::playerCar();
        // Without a truck or a bed the wreck appears at the mission object's own position.
        const eng::Transform* bed = car ? car->cargoCP.get() : nullptr;
        wreckCargo(bed ? bed->position() : transform().position(), FailReason::CargoDestroyed);
    }
}

void Mission::SetCargoC() {
    cargoItemCount -= 1;
    signals().cargoChanged.emit(cargoItemCount, startCargoItemCount);
    if (cargoItemCount > 0) return;
    // Empty when no lost signal has given a place; the failure then shows without a wreck or a
    // delay.
    if (lostAt_) {
        wreckCargo(*lostAt_, FailReason::CargoLost);  // the last item breaks where it fell
    } else {
        fail(0, FailReason::CargoLost);
    }
}

void Mission::wreckCargo(const eng::Vec3& at, FailReason why) {
    // Checked here as well as in fail(), so a loss after the end neither spawns a second wreck nor
    // shakes the view.
    if (doneMission) return;
    constexpr float kWreckShake = 12;  // m/s of hit the view shakes like
    if (!SpawnManager::Spawn(kWreckTemplate, at))
        eng::log::warn("Mission: no '", kWreckTemplate, "' among the spawnable templates; the failure shows at once");
    SceneContext::current().truckSignals.shook.emit(kWreckShake);
    fail(kWreckShowTime, why);
}

// The part of the ending that failure and delivery share. The slot is emptied only if it still
// holds this mission, so a successor stays in place. ReplaySystem takes the emptied slot as the
// end of the drive.
void Mission::PreDoneMission() {
    if (cMission() == this) SceneContext::current().mission.reset();
    doneMission = true;
    cancelInvoke("StartTimer");
    if (eng::GameObject* dp = destinationPoint.get()) dp->setActive(false);
    if (PlayerCar* truck = PlayerCar::playerCar()) {
        truck->StopCar();
        truck->HideCargo();
    }
}

void Mission::FMission() { fail(0, FailReason::Other); }

void Mission::fail(float showAfter, FailReason why) {
    if (doneMission) return;  // a mission ends once
    // Set before the ending and the failed signal, so whoever reacts to them can read the reason.
    failReason = why;
    PreDoneMission();
    // Holds the reason by value, because it may run long after fail() has returned.
    auto show = [why] {
        signals().failed.emit(why);
        playOnce(&GameManager::fSound);
    };
    if (showAfter <= 0)
        show();
    else
        eng::tween::delayedCall(&gameObject(), showAfter, show).realTime();
}

// One star for arriving, one for a full load, one for the kind's own goal. From 87 s more than 87
// / 5 = 17 must be left; from health 70 more than 70 - 14 = 56 must remain. TimeDamage needs both,
// while Bomb gets its star for arriving at all.
void Mission::SetMissionMoney() {
    missionMoney = 1;
    if (cargoItemCount == startCargoItemCount) missionMoney += 1;
    const bool timeLeft = missionTime > startMissionTime / 5;
    const bool healthKept = cargoHealth > startCargoHealth - startCargoHealth / 5;
    switch (missionType) {
        case MissionType::Time:
        case MissionType::BombTime: missionMoney += timeLeft ? 1 : 0; break;
        case MissionType::Damage: missionMoney += healthKept ? 1 : 0; break;
        case MissionType::TimeDamage: missionMoney += timeLeft && healthKept ? 1 : 0; break;
        case MissionType::Bomb: missionMoney += 1; break;
    }
}

void Mission::DoneMission() {
    if (doneMission) return;  // a mission ends once
    PreDoneMission();
    SetMissionMoney();
    {
        // The delivery's values land together: a kill half-way must not keep the level and
        // the stars but lose the money a replay would no longer pay.
        eng::Prefs::Group saved;
        SaveData::CLevel(SaveData::SaturatedSum(SaveData::CLevel(), 1));
        const int32_t level = GameManager::cMission;
        const int32_t prev = SaveData::GetMissionStars(level);
        // Only the improvement is paid: 3 stars after an earlier 1 add 2, and an equal or lower
        // result adds nothing. Scores further down grows by the full result each time.
        if (missionMoney > prev) {
            SaveData::SetMissionStars(level, missionMoney);
            SaveData::PlayerMoney(SaveData::SaturatedSum(SaveData::PlayerMoney(), int64_t{missionMoney} - prev));
        }
        // The screens are told before the delivery is counted; they read the values of the group.
        signals().delivered.emit(missionMoney);
        SaveData::doneMissions(SaveData::SaturatedSum(SaveData::doneMissions(), 1));
        SaveData::SaveMissionType(static_cast<int32_t>(missionType));
        SaveData::Scores(SaveData::SaturatedSum(SaveData::Scores(), missionMoney));
    }
    playOnce(&GameManager::winSound);
}

// The current mission is exposed through a getter alone; listening_ and lostAt_ are not listed.
void Mission::describe(eng::TypeBuilder<Mission>& t) {
    t.staticProperty("cMission", [] { return Mission::cMission(); });
    t.field("missionType", &Mission::missionType);
    t.field("destinationPoint", &Mission::destinationPoint);
    t.field("startMissionTime", &Mission::startMissionTime);
    t.field("missionTime", &Mission::missionTime);
    t.field("startCargoHealth", &Mission::startCargoHealth);
    t.field("cargoHealth", &Mission::cargoHealth);
    t.field("doneMission", &Mission::doneMission);
    t.field("startCargoItemCount", &Mission::startCargoItemCount);
    t.field("cargoItemCount", &Mission::cargoItemCount);
    t.field("missionMoney", &Mission::missionMoney);
    t.field("failReason", &Mission::failReason);
    t.method("SetMission", &Mission::SetMission);
    t.method("StartMission", &Mission::StartMission);
    t.method("StartTimer", &Mission::StartTimer);
    t.method("SetCargoDamage", &Mission::SetCargoDamage);
    t.method("SetCargoC", &Mission::SetCargoC);
    t.method("DoneMission", &Mission::DoneMission);
    t.method("FMission", &Mission::FMission);
    t.method("PreDoneMission", &Mission::PreDoneMission);
    t.method("SetMissionMoney", &Mission::SetMissionMoney);
}

}  // namespace lc
