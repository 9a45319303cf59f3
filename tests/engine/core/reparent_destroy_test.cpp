// Destruction happens at the end of the frame on the hierarchy as it stands then: a child taken
// out from under a destroyed parent before that stays, one destroyed in its own right does not.
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

// Sits on the grandchild, to show that a whole subtree, and not just the moved child, keeps its
// frames and is spared the destroy hook.
class Counter : public eng::Component {
public:
    int frames = 0;
    bool destroyed = false;
    void onFrame() override { ++frames; }
    void onDestroy() override { destroyed = true; }
};

// One row of the parameterised test; `survives` is the expected fate of both the child and the
// grandchild.
struct Case {
    const char* name;
    bool destroyChildToo;
    bool survives;
};

class ReparentDestroy : public ::testing::TestWithParam<Case> {};

TEST_P(ReparentDestroy, ChildMovedOutBeforeTheFrameEnds) {
    const Case c = GetParam();
    eng::World world;
    eng::GameObject* parent = world.createObject("parent");
    eng::GameObject* child = world.createObject("child", parent);
    eng::GameObject* grandchild = world.createObject("grandchild", child);
    auto* counter = grandchild->addComponent<Counter>();
    world.frame(1.0f / 60);
    const int before = counter->frames;
    // The raw pointers cannot be tested once their objects are gone, so the outcome is read
    // through these references, which turn false on destruction.
    eng::Ref<eng::GameObject> childRef(child), grandRef(grandchild), parentRef(parent);
    eng::Ref<Counter> counterRef(counter);

    world.destroy(parent);
    if (c.destroyChildToo) world.destroy(child);
    // The move comes after the destroy requests and before the frame that carries them out, so all
    // three objects still exist here.
    child->setParent(nullptr);
    world.frame(1.0f / 60);

    EXPECT_FALSE(parentRef);
    EXPECT_EQ(static_cast<bool>(childRef), c.survives);
    EXPECT_EQ(static_cast<bool>(grandRef), c.survives);
    // Only in this case may `child` and `grandchild` still be dereferenced.
    if (c.survives) {
        // The parent's destruction must leave no pending mark on the objects that were moved out.
        EXPECT_FALSE(child->destroyPending());
        EXPECT_FALSE(grandchild->destroyPending());
        world.frame(1.0f / 60);
        EXPECT_GT(counterRef->frames, before);  // it keeps its steps
        EXPECT_FALSE(counterRef->destroyed);
    }
}

// The lambda turns each row's name into part of the test name, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReparentDestroy,
                         ::testing::Values(Case{"OnlyTheParentWasDestroyed", false, true},
                                           Case{"TheChildWasDestroyedToo", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReparentDestroy, ChildMovedUnderAnotherDestroyedParentStillGoes) {
    eng::World world;
    eng::GameObject* a = world.createObject("a");
    eng::GameObject* b = world.createObject("b");
    eng::GameObject* child = world.createObject("child", a);
    eng::Ref<eng::GameObject> childRef(child);
    world.destroy(a);
    world.destroy(b);
    // The child leaves one doomed parent for another. It was never destroyed by name, so it goes
    // only because it is under `b` when the frame ends.
    child->setParent(b);
    world.frame(1.0f / 60);
    EXPECT_FALSE(childRef);
}

}  // namespace
