/*
 * Gives each automation test a freshly loaded scene and a way to run scripts against it. Gauge
 * registers its members by name, which is how paths and scripts reach them; ScriptTest registers
 * the types, builds the scene in SetUp and captures what a runner prints. Gauge's class-wide
 * values are static and outlive a single test's world, so SetUp puts the total back to 0 before
 * loading.
 */
#pragma once
// A small scene for the automation tests: a few objects, one with spaces in its name, a nested
// child, and a component with fields, operations and class-wide values.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/automation/script_runner.h"
#include "engine/core/world.h"
#include "engine/inspector/core_types.h"
#include "engine/inspector/type_builder.h"

namespace eng::testing {

class Gauge : public Component {
public:
    static void describe(TypeBuilder<Gauge>& t) {
        t.field("count", &Gauge::count);
        t.field("speed", &Gauge::speed);
        t.field("label", &Gauge::label);
        t.field("target", &Gauge::target);
        t.field("tint", &Gauge::tint);
        t.readOnly("doubled", [](const Gauge& g) { return g.count * 2; });
        t.method("Add", &Gauge::Add);
        // The same name is registered twice: one overload takes a number, the other a number and a
        // text.
        t.method("Add", &Gauge::AddLabelled);
        t.method("Rename", &Gauge::Rename);
        t.method("Scaled", &Gauge::Scaled);
        t.method("Arm", &Gauge::Arm);
        t.staticField("total", &Gauge::total);
        t.staticProperty("first", [] { return Gauge::first; });
        t.staticMethod("ResetTotal", &Gauge::ResetTotal);
    }
    void onCreate() override {
        // The first gauge created keeps the slot until it is destroyed. In the scene below that is
        // the one on Mission 3, made before Shelf's.
        if (!first) first = this;
    }
    void onDestroy() override {
        if (first == this) first = nullptr;
    }

    void Add(int n) {
        count += n;
        total += n;
    }
    void AddLabelled(int n, std::string why) {
        // Going through Add keeps count and total in step.
        Add(n);
        label = why;
    }
    void Rename(std::string s) { gameObject().setName(s); }
    float Scaled(float f) const { return f * static_cast<float>(count); }
    void Arm(bool on) { armed = on; }
    static void ResetTotal() { total = 0; }

    int count = 0;
    float speed = 0;
    std::string label;
    Ref<GameObject> target;
    Color tint{1, 1, 1, 1};
    bool armed = false;
    static inline int total = 0;
    static inline Gauge* first = nullptr;
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        registerType<Gauge>("Gauge");
        Gauge::total = 0;
        world.registerScene("Bench", [](World& w) {
            GameObject* panel = w.createObject("Panel");
            panel->setTag("Menu");
            panel->setActive(false);
            GameObject* m3 = w.createObject("Mission 3");
            m3->setTag("Mission");
            auto* g = m3->addComponent<Gauge>();
            // Written directly and not through Add, so the class-wide total still reads 0 once the
            // scene is loaded.
            g->count = 3;
            g->speed = 0.1f;
            g->label = "three";
            GameObject* rack = w.createObject("Rack");
            GameObject* shelf = w.createObject("Shelf", rack);
            shelf->setTag("Mission");
            shelf->addComponent<Gauge>()->target = panel;
            shelf->transform().setLocalPosition({1, 2, 3});
            w.createObject("v1.2");  // a dot in a name
        });
        world.loadSceneNow("Bench");
    }

    // Runs `script`; returns the exit status.
    int run(const std::string& script) {
        // Emptying both streams leaves only this script's output to check, while changes to the
        // world carry over from one run to the next.
        out.str("");
        err.str("");
        ScriptRunner runner(world, out, err);
        return runner.runText(script);
    }
    // Passing true finds inactive objects as well. The path must name an object that exists.
    Gauge* gauge(const std::string& path) { return world.find(path, true)->getComponent<Gauge>(); }

    World world;
    std::ostringstream out, err;
};

}  // namespace eng::testing
