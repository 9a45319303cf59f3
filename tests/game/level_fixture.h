#pragma once
// The driving scene as shipped, started as a player starts it: the level start, then Start on
// the mission panel and Continue on the boosters panel, pressed through the UI.
#include <string>

#include "engine/content/content_library.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "tests/game/missions/game_fixture.h"

namespace lc::testing {

class LevelTest : public GameTest {
protected:
    LevelTest() { library.install(world); }

    // Loads scene "F" and runs its level start; `drive` also leaves the two start panels.
    void startLevel(bool drive = true) {
        ASSERT_TRUE(world.loadSceneNow("F"));
        events = world.system<eng::EventSystem>();
        ASSERT_NE(events, nullptr);
        events->setScreenSize({1280, 720});
        frames(30);
        if (!drive) return;
        click("btnMStart");
        frames(30);
        click("btnStoreContinue");
        frames(30);
        ASSERT_FLOAT_EQ(world.time().scale, 1) << "driving";
    }

    // Frames of 1/60 s, the drag axes cleared after each as the game's frame loop does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.frame(1.0f / 60);
            eng::input().clearFrameAxes();
        }
    }

    void click(const std::string& name) {
        eng::GameObject* o = world.find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_EQ(events->checkTouchable(*o), "") << name;
        const eng::Vec2 at = events->widgetCenter(*o);
        events->pointerDown(kFinger, at);
        events->pointerUp(kFinger, at);
    }

    // Holds an on-screen control down (a finger of its own) or lets it go.
    void press(const std::string& name, int finger) {
        eng::GameObject* o = world.find(name);
        ASSERT_NE(o, nullptr) << name;
        events->pointerDown(finger, events->widgetCenter(*o));
    }
    void release(const std::string& name, int finger) {
        eng::GameObject* o = world.find(name, true);  // the finger lifts also from a hidden control
        ASSERT_NE(o, nullptr) << name;
        events->pointerUp(finger, events->widgetCenter(*o));
    }

    static constexpr int kFinger = 7;
    eng::ContentLibrary library;
    eng::EventSystem* events = nullptr;
};

}  // namespace lc::testing
