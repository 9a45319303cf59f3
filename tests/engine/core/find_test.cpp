// Finding objects by name, path and tag, and components by type.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/core/probe.h"

using eng::GameObject;
using eng::World;
using lc_test::addProbe;
using lc_test::Journal;
using lc_test::Probe;

namespace {

// Builds one small scene whose names and tags repeat, then checks which object or component the
// world's lookups pick from it. The fixture makes eleven objects, three of them inactive, and
// keeps pointers so that a test can name the exact object it expects. Creation order decides the
// order among siblings, and so what comes first in a result. GoogleTest makes a new fixture for
// each test, so a test may retag, hide or destroy objects without disturbing the others.
class Marker : public eng::Component {};
class SubProbe : public Probe {};

// Scene order (depth first):
//   Yard
//     Truck            tag Player
//       Cargo          tag Crate
//         Box          tag Crate   (inactive)
//       Box            tag Crate
//   Truck
//     Cargo
//       Barrel
//   Box                tag Crate
//   Shed               (inactive)
//     Box              tag Crate
class Finding : public ::testing::Test {
protected:
    // Siblings are added in the order of the drawing above. Changing that order changes what a
    // search meets first, and the expected values would have to follow.
    void SetUp() override {
        Probe::registerIt();
        GameObject* yard = obj("Yard");
        yardTruck = obj("Truck", yard, "Player");
        yardCargo = obj("Cargo", yardTruck, "Crate");
        hiddenBox = obj("Box", yardCargo, "Crate");
        hiddenBox->setActive(false);
        yardBox = obj("Box", yardTruck, "Crate");
        rootTruck = obj("Truck");
        rootCargo = obj("Cargo", rootTruck);
        barrel = obj("Barrel", rootCargo);
        rootBox = obj("Box", nullptr, "Crate");
        shed = obj("Shed");
        shedBox = obj("Box", shed, "Crate");
        // This hides shedBox through its parent and leaves the box's own flag on, so switching
        // shed on again brings both back. hiddenBox is the opposite case, off by its own flag
        // under active parents.
        shed->setActive(false);
    }
    // A null parent makes a root object. A null tag sets nothing, which leaves the default that
    // reads back as "Untagged".
    GameObject* obj(const char* name, GameObject* parent = nullptr, const char* tag = nullptr) {
        GameObject* o = world.createObject(name, parent);
        if (tag) o->setTag(tag);
        return o;
    }
    // Declared before the world because members are destroyed in reverse order, and probes still
    // write here while the world goes down.
    Journal j;
    World world;
    GameObject *yardTruck, *yardCargo, *hiddenBox, *yardBox, *rootTruck, *rootCargo, *barrel, *rootBox, *shed,
        *shedBox;
};

// A query without a leading slash may start at any object, but each later segment must be a direct
// child. Cargo/Barrel tries Yard/Truck/Cargo, finds no Barrel there and goes on to the root
// Truck's Cargo. A leading slash allows just the roots as a start, and an empty segment matches
// nothing.
TEST_F(Finding, ByNameAndPath) {
    struct Case {
        const char* query;
        bool includeInactive;
        GameObject* expected;
    };
    const std::vector<Case> cases{
        {"Truck", false, yardTruck},           // first in scene order, depth first
        {"Box", false, yardBox},                // the deeper inactive Box is skipped
        {"Box", true, hiddenBox},
        {"Barrel", false, barrel},
        {"Shed", false, nullptr},
        {"Shed", true, shed},
        {"Truck/Cargo", false, yardCargo},
        {"Cargo/Barrel", false, barrel},        // the first Cargo has no Barrel: the next one does
        {"Truck/Cargo/Barrel", false, barrel},
        {"Yard/Truck/Box", false, yardBox},
        {"Truck/Box", false, yardBox},
        {"/Truck/Cargo", false, rootCargo},     // anchored at the roots
        {"/Cargo", false, nullptr},
        {"Yard/Cargo", false, nullptr},         // children only, no skipping levels
        {"Shed/Box", false, nullptr},
        {"Shed/Box", true, shedBox},
        {"Truck/Cargo/Box", false, nullptr},
        {"Truck/Cargo/Box", true, hiddenBox},
        {"Nothing", true, nullptr},
        {"", true, nullptr},
        {"/", true, nullptr},
        {"Truck//Cargo", true, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.find(c.query, c.includeInactive), c.expected)
            << "'" << c.query << "'" << (c.includeInactive ? " including inactive" : "");
    EXPECT_EQ(world.find(yardBox->path()), yardBox);
    EXPECT_EQ(yardBox->path(), "Yard/Truck/Box");
}

TEST_F(Finding, DestroyedObjectsAreNotFound) {
    // The object is removed at the end of the frame, yet its whole tree drops out of searches at
    // once: before a frame has run, "Box" already gives rootBox and not yardBox.
    world.destroy(yardTruck);
    EXPECT_EQ(world.find("Truck"), rootTruck);
    EXPECT_EQ(world.find("Box"), rootBox);
    world.frame(0.02f);
    EXPECT_EQ(world.find("Truck/Cargo"), rootCargo);
}

TEST_F(Finding, ByTagActiveOnly) {
    EXPECT_EQ(world.findWithTag("Crate"), yardCargo);
    EXPECT_EQ(world.findAllWithTag("Crate"), (std::vector<GameObject*>{yardCargo, yardBox, rootBox}));
    EXPECT_EQ(world.findWithTag("Player"), yardTruck);
    EXPECT_EQ(world.findWithTag("Nobody"), nullptr);
    EXPECT_TRUE(world.findAllWithTag("Nobody").empty());
    EXPECT_EQ(rootTruck->tag(), "Untagged");

    // shedBox comes in with its parent and yardCargo drops out. yardBox stays, since it hangs from
    // yardTruck.
    shed->setActive(true);
    yardCargo->setActive(false);
    EXPECT_EQ(world.findAllWithTag("Crate"), (std::vector<GameObject*>{yardBox, rootBox, shedBox}));
    world.destroy(rootBox);
    EXPECT_EQ(world.findAllWithTag("Crate"), (std::vector<GameObject*>{yardBox, shedBox}));
}

// The lists kept per tag visit exactly what a walk through the scene finds, through every
// change an object's tag or state goes through.
TEST_F(Finding, TagListsVisitWhatTheSceneWalkFinds) {
    const auto visited = [&](const char* tag) {
        std::vector<GameObject*> seen;
        world.forEachWithTag(tag, [&](GameObject& o) { seen.push_back(&o); });
        return seen;
    };
    // Visiting order is not part of the check, so both sides are sorted by address before they are
    // compared.
    const auto sorted = [](std::vector<GameObject*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    GameObject* late = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other, so their order matters. Crate starts as yardCargo, yardBox
    // and rootBox, gains shedBox, loses yardCargo and then yardBox, gains barrel, and loses
    // rootBox and shedBox. Once late has come and gone, barrel is the one left.
    const Step steps[] = {
        {"as built", [] {}},
        {"a hidden one shows", [&] { shed->setActive(true); }},
        {"a parent hides", [&] { yardCargo->setActive(false); }},
        {"retagged", [&] { yardBox->setTag("Player"); }},
        {"untagged", [&] { yardTruck->setTag("Untagged"); }},
        {"tagged anew", [&] { barrel->setTag("Crate"); }},
        {"destroy asked", [&] { world.destroy(rootBox); }},
        {"destroyed at the frame's end", [&] { world.frame(0.02f); }},
        {"a tree destroyed at once", [&] { world.destroyImmediate(shed); }},
        {"a new object", [&] { late = obj("Late", nullptr, "Crate"); }},
        {"it goes at once", [&] { world.destroyImmediate(late); }},
    };
    for (const Step& s : steps) {
        s.act();
        // "Untagged" means having no tag: a visit must give nothing for it, although several
        // objects read back that name.
        for (const char* tag : {"Crate", "Player", "Untagged"})
            EXPECT_EQ(sorted(visited(tag)), sorted(tag == std::string("Untagged") ? std::vector<GameObject*>{}
                                                                              : world.findAllWithTag(tag)))
                << s.what << ", tag " << tag;
    }

    // Objects tagged while a visit runs wait for the next one.
    int visits = 0;
    // The callback adds another Crate during the visit. If the visit picked up new entries, each
    // would add the next and it would not end.
    world.forEachWithTag("Crate", [&](GameObject&) {
        ++visits;
        obj("During", nullptr, "Crate");
    });
    EXPECT_EQ(visits, 1) << "only the barrel was there";
    EXPECT_EQ(visited("Crate").size(), 2u);
}

TEST_F(Finding, ComponentsByType) {
    Probe* inHidden = addProbe(hiddenBox, j, "hidden");
    Probe* disabled = addProbe(yardCargo, j, "disabled");
    disabled->setEnabled(false);
    Probe* onBarrel = addProbe(barrel, j, "barrel");
    SubProbe* derived = barrel->addComponent<SubProbe>();
    Probe* inShed = addProbe(shedBox, j, "shed");
    rootBox->addComponent<Marker>();

    // Without the flag a component must be enabled and on an active object, which rules out the
    // probes on yardCargo and hiddenBox. With it, the first in scene order wins, whatever its
    // state.
    EXPECT_EQ(world.findComponent<Probe>(), onBarrel);
    EXPECT_EQ(world.findComponent<Probe>(true), disabled);
    EXPECT_EQ(world.findComponent<SubProbe>(), derived);
    EXPECT_NE(world.findComponent<Marker>(), nullptr);
    EXPECT_EQ(world.findComponents<Probe>(), (std::vector<Probe*>{onBarrel, derived}));
    // Sorted by scene position and not by when they were added: inHidden was made first but comes
    // after the probe on its parent.
    EXPECT_EQ(world.findComponents<Probe>(true), (std::vector<Probe*>{disabled, inHidden, onBarrel, derived, inShed}));
    // Every object has a transform, so this counts objects: eleven less hiddenBox, shed and
    // shedBox.
    EXPECT_EQ(world.findComponents<eng::Transform>().size(), 8u) << "active objects only";
    EXPECT_EQ(world.findComponents<eng::Transform>(true).size(), 11u);

    // On one object and below it.
    EXPECT_EQ(barrel->getComponent<Probe>(), onBarrel);
    EXPECT_EQ(barrel->getComponents<Probe>(), (std::vector<Probe*>{onBarrel, derived}));
    EXPECT_EQ(barrel->getComponent<SubProbe>(), derived);
    EXPECT_EQ(barrel->getComponent("Probe"), onBarrel);
    EXPECT_EQ(barrel->getComponent("NoSuchType"), nullptr);
    EXPECT_EQ(rootTruck->getComponentInChildren<Probe>(), onBarrel);
    // Unlike the world's lookup, this one ignores the enabled flag and looks just at whether the
    // object is active.
    EXPECT_EQ(yardTruck->getComponentInChildren<Probe>(), disabled) << "enabled or not, on an active object";
    EXPECT_EQ(shed->getComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(shed->getComponentInChildren<Probe>(true), inShed);

    // Components on their way out are no longer found.
    world.destroy(onBarrel);
    // A destroy that is still pending already hides the component, while its object and the second
    // probe on it stay.
    EXPECT_EQ(barrel->getComponent<Probe>(), derived);
    EXPECT_EQ(world.findComponent<Probe>(), derived);
    EXPECT_EQ(world.findComponents<Probe>(), (std::vector<Probe*>{derived}));
    world.frame(0.02f);
    EXPECT_EQ(world.findComponents<Probe>(true), (std::vector<Probe*>{disabled, inHidden, derived, inShed}));
}

TEST_F(Finding, VisitsEveryObjectInSceneOrder) {
    std::vector<std::string> paths;
    world.forEachObject([&](GameObject& o) { paths.push_back(o.path()); });
    EXPECT_EQ(paths, (std::vector<std::string>{"Yard", "Yard/Truck", "Yard/Truck/Cargo", "Yard/Truck/Cargo/Box",
                                               "Yard/Truck/Box", "Truck", "Truck/Cargo", "Truck/Cargo/Barrel", "Box",
                                               "Shed", "Shed/Box"}));
    EXPECT_EQ(world.objectCount(), 11u);
    // Indexes start at 0, and roots are numbered among themselves: Yard, Truck, Box, Shed.
    EXPECT_EQ(yardBox->siblingIndex(), 1);
    EXPECT_EQ(shed->siblingIndex(), 3);
    EXPECT_TRUE(hiddenBox->isDescendantOf(yardTruck));
    EXPECT_FALSE(yardTruck->isDescendantOf(hiddenBox));
}

}  // namespace
