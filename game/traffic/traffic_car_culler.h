#pragma once
// On a direct child of every traffic car: once a second, returns the car to the pool when the
// main camera is beyond despawnDistance, and tells the car's spawn point to check at once.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
class Transform;
}

namespace lc {

class TrafficCarCuller : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TrafficCarCuller>& t);

    eng::Ref<eng::GameObject> carAI;         // the car (the parent object)
    float carAISpawnDistance = 50;           // kept, not used here
    float carAIDespawnDistance = 65;
    eng::Ref<eng::Transform> myTransform;
    eng::Ref<eng::Transform> playerTransform;
    bool init = false;

    static constexpr float kPeriod = 1;      // s between checks

    // Diagnostics for tests and scenarios: cars handed back to the pool so far.
    static int despawnCount;

    void CheckAI();

    void onStart() override;
    void onActivate() override;

private:
    void begin();
};

}  // namespace lc
