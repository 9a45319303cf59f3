#pragma once
// One delivery job: its time budget, cargo health and cargo count, the ways it fails, and the
// star result (also the money) of a delivery, which it writes to the saved state.
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/base/fail_reason.h"
#include "game/missions/mission_type.h"

namespace eng { class GameObject; }

namespace lc {

class Mission : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Mission>& t);

    // The mission that is configured or running; empty once it has ended.
    static Mission* cMission();
    static void setCMission(Mission* m);

    MissionType missionType = MissionType::Time;
    eng::Ref<eng::GameObject> destinationPoint;
    int32_t startMissionTime = 0;   // s, the budget as configured
    int32_t missionTime = 0;        // s left
    int32_t startCargoHealth = 0;   // 50..100
    int32_t cargoHealth = 0;
    bool doneMission = false;       // ended, delivered or failed
    int32_t startCargoItemCount = 0;
    int32_t cargoItemCount = 0;
    int32_t missionMoney = 0;       // stars of a delivery, 1..3
    FailReason failReason = FailReason::Other;  // set when the mission fails

    // Configures this mission (kind 0..4, destination object, difficulty step) and makes it
    // the current one.
    void SetMission(int32_t mType, eng::GameObject* dp, int32_t difficulty);
    void StartMission();
    // One countdown tick (timed invocation "StartTimer").
    void StartTimer();
    // A hit of strength h (whole m/s).
    void SetCargoDamage(int32_t h);
    // One cargo item lost.
    void SetCargoC();
    void DoneMission();
    void FMission();
    void PreDoneMission();
    void SetMissionMoney();

    // Real seconds the explosion of a blown-up load plays before the failure panel shows.
    static constexpr float kBlastShowTime = 1.5f;
    // The same for a load that is lost (its last item off the truck, or its health gone): the
    // spawnable template of dust and splinters that bursts where it broke, with a crash.
    static constexpr float kWreckShowTime = 1.5f;
    static constexpr const char* kWreckTemplate = "CargoWreck";

private:
    // Ends the mission as failed for `why`; the failure panel and its sound follow after
    // `showAfter` real seconds (at once for 0).
    void fail(float showAfter, FailReason why);
    void listen();
    // The cargo failure: the wreck at `at`, then the failure (its panel after kWreckShowTime).
    void wreckCargo(const eng::Vec3& at, FailReason why);
    bool listening_ = false;
    std::optional<eng::Vec3> lostAt_;  // where the item lost last lies
};

}  // namespace lc
