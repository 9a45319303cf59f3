/*
 * Gives UI tests a world to build widget trees in, a way to send pointers at them and a record of
 * what arrives. UiTest owns the World and its EventSystem; canvas() makes a root, box() and
 * panel() hang widgets below it, and tap() or direct event calls drive them. A Recorder added to a
 * widget turns the callbacks it receives into strings that a test compares with a Seen list in one
 * go. A fixture that overrides SetUp() must call UiTest::SetUp(), or warnings are not collected in
 * logLines.
 */
#pragma once
// A world with an event system and helpers to lay out small widget trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace eng::uitest {

// The tolerance is absolute, 0.001 on either axis, to absorb float rounding in scaled layouts. A
// mismatch is reported but does not stop the test.
inline void expectVec(Vec2 got, Vec2 want, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

inline void expectRect(const Rect& got, const Rect& want, const std::string& what = "") {
    expectVec(got.min, want.min, what + " (min)");
    expectVec(got.max, want.max, what + " (max)");
}

// Writes down every pointer event it gets, as "down#1", "drag#2" and so on.
class Recorder : public Component, public PointerHandler {
public:
    // The event mask handed out by pointerEvents(); a test narrows it to see what a handler that
    // takes fewer events is sent.
    unsigned takes = kAll;
    std::vector<std::string> seen;
    // Kept as whole events because the strings in `seen` hold only the kind and the pointer id.
    std::vector<PointerEvent> drags;  // the onDrag events, deltas included

    unsigned pointerEvents() const override { return takes; }
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
    void onDrag(const PointerEvent& e) override {
        note("drag", e);
        drags.push_back(e);
    }
    void onEndDrag(const PointerEvent& e) override { note("end", e); }

private:
    void note(const char* what, const PointerEvent& e) { seen.push_back(what + std::string("#") + std::to_string(e.pointerId)); }
};

using Seen = std::vector<std::string>;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is global and captures this fixture, so TearDown() has to take it out before
        // the fixture dies. It keeps lines of level Warn and above.
        log::setSink([this](log::Level level, const std::string& line) {
            if (level >= log::Level::Warn) logLines.push_back(line);
        });
    }
    void TearDown() override { log::setSink({}); }

    GameObject* canvas(const std::string& name, int sortOrder = 0, RenderMode mode = RenderMode::ScreenSpace) {
        GameObject* o = world.createObject(name);
        auto* c = o->addComponent<Canvas>();
        c->sortOrder = sortOrder;
        c->renderMode = mode;
        o->addComponent<RectTransform>();
        return o;
    }
    // A box with its anchors and pivot at `anchor` of the parent; an Image makes it a touch target.
    GameObject* box(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                    bool image = true) {
        GameObject* o = world.createObject(name, parent);
        // Anchor {0, 0}, position {100, 100} and size {200, 20} give a box from (100, 100) to
        // (300, 120) in canvas units, because the pivot sits on the anchor.
        o->addComponent<RectTransform>()->anchorAt(anchor, position, size);
        if (image) o->addComponent<Image>();
        return o;
    }
    // A full-parent panel.
    GameObject* panel(const std::string& name, GameObject* parent, bool image = true) {
        GameObject* o = world.createObject(name, parent);
        o->addComponent<RectTransform>()->stretchToParent();
        if (image) o->addComponent<Image>();
        return o;
    }
    Vec2 centerOf(GameObject* o) { return events.widgetCenter(*o); }
    // No move comes between down and up, so the pair is a click and not a drag.
    void tap(int id, Vec2 at) {
        events.pointerDown(id, at);
        events.pointerUp(id, at);
    }

    // Must be declared before `events`, whose initializer uses it; members are initialized in
    // declaration order.
    World world;
    EventSystem& events = world.addSystem<EventSystem>(world);
    std::vector<std::string> logLines;
};

}  // namespace eng::uitest
