/*
 * Lets tests step a world by fixed frames, so tween timing does not depend on the real clock, and
 * collect logged errors.
 */
#pragma once
// A World with a TweenSystem, run frame by frame, and a capture of log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace tweentest {

class LogCapture {
public:
    LogCapture() {
        eng::log::setSink([this](eng::log::Level level, const std::string& line) {
            if (level == eng::log::Level::Error) errors.push_back(line);
        });
    }
    ~LogCapture() { eng::log::setSink({}); }
    // The sink holds this object's address, so a copy would not receive lines, and its destructor
    // would remove the sink.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> errors;
};

class TweenTest : public ::testing::Test {
protected:
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    eng::GameObject* object(const char* name = "obj") { return world.createObject(name); }

    eng::World world;
    // Must follow world, which its initialiser uses.
    eng::TweenSystem& tweens = world.addSystem<eng::TweenSystem>();
};

}  // namespace tweentest
