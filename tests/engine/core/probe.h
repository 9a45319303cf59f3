#pragma once
// A component that writes each lifecycle hook it receives into a shared journal, with optional
// actions per hook, so a test can both watch the order and act from inside a hook.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "tests/engine/core/journal.h"

namespace lc_test {

class Probe : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label);
        t.method("Tick", &Probe::Tick);
        t.method("Other", &Probe::Other);
        t.method("Waiter", &Probe::Waiter);
    }
    static void registerIt() { eng::registerType<Probe>("Probe"); }

    Probe() = default;
    // With its journal from the start: on a live object onCreate runs inside addComponent.
    Probe(Journal* j, std::string l) : label(std::move(l)), journal(j) {}

    std::string label = "probe";
    Journal* journal = nullptr;
    // Actions run inside the hook of the same name, after it is written down.
    std::function<void(Probe&)> atCreate, atActivate, atDeactivate, atStart, atFrame, atPhysics,
        atAfterFrame, atDestroy, atTick;

    int ticks = 0;
    int others = 0;
    std::vector<double> tickTimes;  // game time of each Tick
    int waiterSteps = 0;

    void Tick() {
        ++ticks;
        tickTimes.push_back(world().time().game);
        note("tick");
        if (atTick) atTick(*this);
    }
    void Other() { ++others; }
    // A routine registered by name: one step per frame, for ever.
    eng::Routine Waiter() {
        for (;;) {
            ++waiterSteps;
            co_await eng::nextFrame();
        }
    }

    void onCreate() override { hook("create", atCreate); }
    void onActivate() override { hook("activate", atActivate); }
    void onDeactivate() override { hook("deactivate", atDeactivate); }
    void onStart() override { hook("start", atStart); }
    void onPhysicsStep() override { hook("physics", atPhysics); }
    void onFrame() override { hook("frame", atFrame); }
    void onAfterFrame() override { hook("afterFrame", atAfterFrame); }
    void onDestroy() override { hook("destroy", atDestroy); }

private:
    void note(const std::string& what) {
        if (journal) journal->add(label + ":" + what);
    }
    void hook(const char* what, const std::function<void(Probe&)>& action) {
        note(what);
        if (action) action(*this);
    }
};

// Adds a journaled probe to `o`.
inline Probe* addProbe(eng::GameObject* o, Journal& j, const std::string& label) {
    return o->addComponent<Probe>(&j, label);
}

constexpr float kFrame = 1.0f / 60.0f;

inline void runFrames(eng::World& w, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) w.frame(dt);
}

}  // namespace lc_test
