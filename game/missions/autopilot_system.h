#pragma once
// Runs the autopilot's drives while Autopilot::engaged is set: puts an Autopilot on the player's
// truck, tells it each frame where the current mission delivers to (and whether it still runs),
// and presses the level's buttons (start, booster continue, next level or retry) as a player would.
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace eng { class GameObject; }

namespace lc {

class AutopilotSystem : public eng::System {
public:
    void onInput(eng::World& world) override;
    void onSceneUnload(eng::World& world) override;

private:
    float shownFor_ = 0;  // real seconds the current button has been there
    eng::Ref<eng::GameObject> shown_;
};

}  // namespace lc
