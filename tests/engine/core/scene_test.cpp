// Scene loads, objects that survive them, references that outlive their targets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/core/log_capture.h"
#include "tests/engine/core/probe.h"

using eng::GameObject;
using eng::Ref;
using eng::World;
using lc_test::addProbe;
using lc_test::Journal;
using lc_test::kFrame;
using lc_test::LogCapture;
using lc_test::Probe;
using lc_test::runFrames;

namespace {

// A class-wide slot, as game code keeps "the current mission" and the like.
Ref<GameObject> gSlot;

// Counts one step on each resume and then waits for the next frame. The loop has no end of its
// own, and `steps` is written through a raw pointer, so the int must live for as long as frames
// can resume the routine.
eng::Routine countFrames(int* steps) {
    for (;;) {
        ++*steps;
        co_await eng::nextFrame();
    }
}

// Each test gets a fresh world and journal. `j` is declared before `world`, so it is destroyed
// after it and outlasts the probes that were handed it.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::registerIt();
        // The builder only runs when "garage" is loaded, and again on each later load, so `gSlot`
        // then points at the newest truck.
        world.registerScene("garage", [this](World& w) {
            GameObject* truck = w.createObject("Truck");
            addProbe(truck, j, "truck");
            addProbe(w.createObject("Wheel", truck), j, "wheel");
            gSlot = truck;
        });
        world.registerScene("map", [this](World& w) {
            addProbe(w.createObject("Road"), j, "road");
            // Road has to exist first, because the sign looks it up as its parent. That gives the
            // sign the path "Road/Sign".
            addProbe(w.createObject("Sign", w.find("Road", true)), j, "sign");
        });
    }
    // `gSlot` outlives the fixture, so it is emptied here while the world still exists and no test
    // starts with a leftover reference.
    void TearDown() override { gSlot.reset(); }
    Journal j;
    World world;
};

TEST_F(Scenes, ReferencesToDestroyedTargetsReadEmpty) {
    ASSERT_TRUE(world.loadSceneNow("garage"));
    GameObject* truck = world.find("Truck");
    Ref<GameObject> truckRef(truck);
    Ref<Probe> probeRef(truck->getComponent<Probe>());
    // A second reference to the same component through its base type, which has to go empty
    // together with `probeRef`.
    Ref<eng::Component> asBase(probeRef);
    Ref<GameObject> wheelRef(world.find("Truck/Wheel"));
    Ref<GameObject> never;
    ASSERT_TRUE(truckRef && probeRef && asBase && wheelRef);
    EXPECT_FALSE(never);
    // Empty and stale differ: a reference that was never set is empty but not stale, while one
    // whose target was destroyed is both.
    EXPECT_FALSE(never.stale());

    // Asked to go, but still there until the end of the frame.
    world.destroy(truck);
    EXPECT_TRUE(truckRef);
    EXPECT_EQ(world.find("Truck"), nullptr) << "but no longer found";
    world.frame(kFrame);
    // Only the truck was destroyed. The wheel's reference empties too, since a child goes with its
    // parent.
    for (bool alive : {static_cast<bool>(truckRef), static_cast<bool>(probeRef), static_cast<bool>(asBase),
                       static_cast<bool>(wheelRef)})
        EXPECT_FALSE(alive);
    EXPECT_TRUE(truckRef.stale());
    EXPECT_EQ(truckRef.get(), nullptr);

    // New objects reuse the freed slots; the old references stay empty.
    for (int i = 0; i < 10; ++i) addProbe(world.createObject("New"), j, "new");
    // The garage gave up two objects and two probes, and ten new pairs were made since. A
    // reference that went by slot alone could now read one of the newcomers.
    EXPECT_FALSE(truckRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(wheelRef);
}

TEST_F(Scenes, ClassWideSlotReadsObjectOfAnEarlierSceneAsGone) {
    world.loadSceneNow("garage");
    ASSERT_TRUE(gSlot);
    EXPECT_EQ(gSlot->name(), "Truck");
    // Nothing resets `gSlot` here. The load destroys the truck, and the reference notices that by
    // itself.
    world.loadSceneNow("map");
    EXPECT_FALSE(gSlot);
    EXPECT_TRUE(gSlot.stale());
    EXPECT_EQ(world.sceneName(), "map");
    EXPECT_EQ(world.find("Truck", true), nullptr);
    EXPECT_NE(world.find("Road/Sign"), nullptr);
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndKeepWorking) {
    world.loadSceneNow("garage");
    GameObject* music = world.createObject("Music");
    Probe* player = addProbe(music, j, "player");
    GameObject* track = world.createObject("Track", music);
    addProbe(track, j, "track");
    player->invokeRepeating("Tick", 0, 0.1f);
    int steps = 0;
    player->startRoutine(countFrames(&steps));
    // Only the child is passed, yet `music`, its root, must survive as well, which the checks
    // after the loads confirm.
    world.keepOnLoad(track);  // marks the whole tree it belongs to
    Ref<GameObject> truck(world.find("Truck"));
    Ref<GameObject> heldTruck = truck;  // a kept object's reference into the old scene
    world.frame(kFrame);

    // Both the immediate and the end-of-frame load.
    world.loadSceneNow("map");
    EXPECT_TRUE(music->survivesSceneLoad());
    // Returns true once the load is accepted. The switch itself happens inside the following
    // frame().
    ASSERT_TRUE(world.loadScene("garage"));
    world.frame(kFrame);
    EXPECT_EQ(world.sceneName(), "garage");
    EXPECT_FALSE(heldTruck) << "the truck of the first garage is gone";
    // Compares pointers, so it must be the very same object and not a new one of that name.
    ASSERT_EQ(world.find("Music/Track"), track);
    EXPECT_EQ(j.count("player:destroy"), 0);
    // Two loads later there is still one create and one start, so a kept object is carried over
    // and not set up again.
    EXPECT_EQ(j.count("player:create"), 1);
    EXPECT_EQ(j.count("player:start"), 1);
    EXPECT_EQ(j.count("road:destroy"), 1);

    // Baselines taken after both loads, so the checks below measure only the 30 frames that
    // follow.
    const int frames = j.count("track:frame"), ticks = player->ticks, at = steps;
    runFrames(world, 30);
    EXPECT_EQ(j.count("track:frame"), frames + 30);
    // Only a lower bound, because how many 0.1 intervals fit into 30 frames depends on kFrame and
    // on how far the current one had run.
    EXPECT_GE(player->ticks, ticks + 4);
    EXPECT_EQ(steps, at + 30);
    // The objects of the new scene are found as usual and the kept one sits beside them.
    EXPECT_NE(world.find("Truck/Wheel"), nullptr);
    EXPECT_NE(world.find("Music"), nullptr);
}

TEST_F(Scenes, LoadedNotificationFollowsTheCreationSteps) {
    std::vector<std::string> heard;
    bool createdFirst = false, startedFirst = false;
    // The journal is read inside the listener, since only there does it show what had happened by
    // the time of the call.
    world.subscribeSceneLoaded([&](const std::string& name) {
        heard.push_back(name);
        createdFirst = j.has("road:create") && j.has("sign:create") && j.has("sign:activate");
        startedFirst = j.has("road:start");
    });
    world.loadSceneNow("map");
    EXPECT_EQ(heard, std::vector<std::string>{"map"});
    EXPECT_TRUE(createdFirst);
    // Start steps are not part of the load, so a listener sees objects that are created and active
    // but not started.
    EXPECT_FALSE(startedFirst);

    world.loadScene("garage");
    EXPECT_EQ(heard.size(), 1u) << "an end-of-frame load waits for the frame";
    world.frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"map", "garage"}));
}

TEST_F(Scenes, SubscriptionsEndWithTheirOwnerOrOnRequest) {
    GameObject* hud = world.createObject("Hud");
    Probe* owner = addProbe(hud, j, "hud");
    GameObject* keeper = world.createObject("Keeper");
    Probe* keeperProbe = addProbe(keeper, j, "keeper");
    world.keepOnLoad(keeper);
    int ownedCalls = 0, keptCalls = 0, freeCalls = 0;
    world.subscribeSceneLoaded([&](const std::string&) { ++ownedCalls; }, owner);
    world.subscribeSceneLoaded([&](const std::string&) { ++keptCalls; }, keeperProbe);
    // With no owner to end it, this subscription lasts until its id is handed back.
    const int freeId = world.subscribeSceneLoaded([&](const std::string&) { ++freeCalls; });

    // The first load takes `hud` (not kept) away before the notification.
    world.loadSceneNow("map");
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(freeCalls, 1);

    world.unsubscribeSceneLoaded(freeId);
    // Destroys only the component and leaves its object alive. Removal waits for the end of the
    // frame, hence the frame() before the next load.
    world.destroy(keeperProbe);
    world.frame(kFrame);
    world.loadSceneNow("garage");
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(freeCalls, 1);

    // A listener that removes another listener's owner: that one is not called.
    Probe* first = addProbe(world.createObject("First"), j, "first");
    Probe* second = addProbe(world.createObject("Second"), j, "second");
    // Both must outlive the coming load, or their subscriptions would end before the notification
    // and the test would prove nothing.
    world.keepOnLoad(&first->gameObject());
    world.keepOnLoad(&second->gameObject());
    int secondCalls = 0;
    // Relies on listeners being called in the order they subscribed. The removal is immediate, so
    // `second` is already gone when its turn comes.
    world.subscribeSceneLoaded([&](const std::string&) { world.destroyImmediate(&second->gameObject()); }, first);
    world.subscribeSceneLoaded([&](const std::string&) { ++secondCalls; }, second);
    world.loadSceneNow("map");
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(Scenes, UnknownSceneIsReportedAndTheCurrentOneStays) {
    world.loadSceneNow("garage");
    for (bool now : {true, false}) {
        // A new capture for each pass, so the single expected error belongs to one call.
        LogCapture log;
        EXPECT_FALSE(now ? world.loadSceneNow("moon") : world.loadScene("moon"));
        EXPECT_EQ(log.errors(), 1);
        EXPECT_TRUE(log.anyContains("moon"));
        // Gives a load wrongly queued for the end of the frame the chance to show itself.
        world.frame(kFrame);
        EXPECT_EQ(world.sceneName(), "garage");
        EXPECT_NE(world.find("Truck"), nullptr);
    }
    EXPECT_FALSE(world.hasScene("moon"));
    EXPECT_TRUE(world.hasScene("map"));

    // Scenes from a content source.
    world.setSceneSource([this](const std::string& name) -> World::SceneBuilder {
        if (name != "dock") return {};
        return [this](World& w) { addProbe(w.createObject("Crane"), j, "crane"); };
    });
    EXPECT_TRUE(world.loadSceneNow("dock"));
    EXPECT_NE(world.find("Crane"), nullptr);
    EXPECT_TRUE(world.loadSceneNow("map")) << "registered scenes still come first";
}

TEST_F(Scenes, CurrentWorldIsTheNewestThatExists) {
    EXPECT_EQ(&World::current(), &world);
    auto second = std::make_unique<World>();
    auto third = std::make_unique<World>();
    EXPECT_EQ(&World::current(), third.get());
    world.frame(kFrame);  // running a frame makes a world current
    EXPECT_EQ(&World::current(), &world);
    third->frame(kFrame);
    // Ending worlds out of order leaves the newest one that is still there.
    second.reset();
    EXPECT_EQ(&World::current(), third.get());
    third.reset();
    EXPECT_EQ(&World::current(), &world);
    EXPECT_TRUE(World::hasCurrent());
}

}  // namespace
