// A vehicle's still parts drawn as one: the same picture in fewer calls, and whatever moves,
// is repainted, hidden, rides on its own body or is see-through still shows as it is now.
#include "engine/render/object_batch.h"

#include <cstdlib>
#include <functional>

#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::Vec3;

// Each test builds the same cart, adds an ObjectBatch to its root and compares pictures and
// counters with the batch on and off. The members point at the parts the tests change; body and
// the two wheel pointers stay null until cart() has run.
class ObjectBatchTest : public lc_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so without this line the
        // code below would go on without a renderer.
        if (IsSkipped()) return;
        eng::registerPhysicsTypes();
        cam = camera({0, 6, -10}, {0, 0.5f, 0});
        cam->clearColor = Color(0.1f, 0.1f, 0.1f);
        sun({50, 30, 0});
    }
    eng::MeshRenderer* part(eng::GameObject* parent, const char* name, const char* mesh, const Vec3& pos,
                            const Vec3& scale, const Color& c) {
        eng::MeshRenderer* r = object(mesh, pos, scale, c, name);
        // The false keeps the local values, so pos and scale count from the parent and not from
        // the world.
        r->gameObject().setParent(parent, false);
        return r;
    }
    // A cart of several meshes and colours, turned, with a wheel object of its own.
    eng::GameObject* cart() {
        // The root is moved and turned, so a batch that left out the root's own transform would
        // give a visibly different picture.
        eng::GameObject* root = world().createObject("Cart");
        root->transform().setPosition({0.5f, 0, 0});
        root->transform().setEulerAngles({0, 25, 0});
        body = part(root, "Body", "bevelled_box", {0, 0.8f, 0}, {2, 0.8f, 4}, Color(0.8f, 0.2f, 0.2f));
        part(root, "Cab", "box", {0, 1.6f, 1.2f}, {1.8f, 0.8f, 1.2f}, Color(0.2f, 0.3f, 0.8f));
        part(root, "Lamp", "cylinder", {-0.7f, 2.1f, 1.2f}, {0.3f, 0.2f, 0.3f}, Color(1, 0.9f, 0.2f));
        part(root, "Horn", "cone", {0.7f, 2.1f, 1.2f}, {0.3f, 0.4f, 0.3f}, Color(0.2f, 0.8f, 0.3f));
        // The wheel object carries no renderer itself; the tyre is its child. Turning the wheel
        // therefore moves a renderer whose own local transform has not changed.
        wheelObject = world().createObject("Wheel", root);
        wheelObject->transform().setLocalPosition({1.1f, 0.4f, -1.2f});
        wheel = part(wheelObject, "Tyre", "cylinder", {0, 0, 0}, {0.8f, 0.3f, 0.8f}, Color(0.9f, 0.9f, 0.9f));
        wheel->transform().setLocalEulerAngles({0, 0, 90});
        return root;
    }
    // Counts pixels where red, green or blue differs by more than 6 steps of 255; alpha is
    // ignored. The size is taken from a, so both pictures must be equally large.
    static int differing(const eng::RgbaImage& a, const eng::RgbaImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const eng::Rgba p = a.at(x, y), q = b.at(x, y);
                if (std::abs(p.r - q.r) > 6 || std::abs(p.g - q.g) > 6 || std::abs(p.b - q.b) > 6) ++n;
            }
        return n;
    }
    eng::Camera* cam = nullptr;
    eng::MeshRenderer* body = nullptr;
    eng::MeshRenderer* wheel = nullptr;
    eng::GameObject* wheelObject = nullptr;
};

TEST_F(ObjectBatchTest, TheMergedVehicleLooksAsItDidInFewerCallsAndFollowsItsRoot) {
    eng::GameObject* root = cart();
    auto* batch = root->addComponent<eng::ObjectBatch>();
    // Off before the first draw, so the reference picture and its call count come from parts drawn
    // one by one.
    batch->setEnabled(false);
    const eng::RgbaImage before = draw();
    const int callsBefore = renderer().stats().drawCalls;

    batch->setEnabled(true);
    const eng::RgbaImage after = draw();
    // Body, cab, lamp, horn and tyre: the cart's five renderers.
    EXPECT_EQ(batch->mergedCount(), 5);
    EXPECT_EQ(batch->batchCount(), 1) << "one layer, shadows cast and received alike";
    EXPECT_LT(renderer().stats().drawCalls, callsBefore);
    EXPECT_LE(renderer().stats().drawCalls, 3) << "one call per shadow cascade, one in the picture";
    // One pixel in 500 may differ, which leaves room for small differences along edges.
    EXPECT_LE(differing(before, after), before.width() * before.height() / 500);

    // The whole moves as one: the batch is drawn where its root is now, and not built again.
    root->transform().setPosition({-1.5f, 0, 1});
    const eng::RgbaImage moved = draw();
    // Switched off at the new place, so the parts drawn singly give the reference for where the
    // batch should be.
    batch->setEnabled(false);
    const eng::RgbaImage movedApart = draw();
    // Guards the comparison below, which would also pass if neither picture had followed the root.
    EXPECT_GT(differing(after, moved), 100) << "the cart moved on screen";
    EXPECT_LE(differing(moved, movedApart), moved.width() * moved.height() / 500);
}

TEST_F(ObjectBatchTest, APartThatMovesIsRepaintedOrHiddenShowsAsItIsNow) {
    eng::GameObject* root = cart();
    auto* batch = root->addComponent<eng::ObjectBatch>();
    draw();
    ASSERT_EQ(batch->buildCount(), 1);
    // Draws the same scene part by part and switches the batch back on. This costs a frame of its
    // own, so the picture under test must be taken first.
    auto unbatchedPicture = [&] {
        batch->setEnabled(false);
        const eng::RgbaImage img = draw();
        batch->setEnabled(true);
        return img;
    };

    struct Case {
        const char* what;
        std::function<void()> change;
        bool stillMerged;  // the changed part
        // The address of the fixture's pointer, followed only when the case is checked.
        eng::MeshRenderer* const* changed;
    };
    // The cases run in order on one cart and build on each other: the wheel stays turned and the
    // new paint stays on while the body is hidden and shown again.
    const Case cases[] = {
        {"a wheel turned by code", [&] { wheelObject->transform().setLocalEulerAngles({40, 0, 0}); }, false, &wheel},
        {"the body repainted", [&] { body->SetColor(Color(0.1f, 0.7f, 0.9f), 0); }, true, &body},
        {"the body hidden", [&] { body->gameObject().setActive(false); }, false, &body},
        {"the body shown again", [&] { body->gameObject().setActive(true); }, true, &body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read after the previous case has drawn its reference picture, so only the draw that
        // follows the change can add to it.
        const int builds = batch->buildCount();
        c.change();
        const eng::RgbaImage now = draw();
        EXPECT_EQ(batch->buildCount(), builds + 1);
        EXPECT_EQ((*c.changed)->batched(), c.stillMerged);
        EXPECT_LE(differing(now, unbatchedPicture()), now.width() * now.height() / 500) << "as drawn part by part";
    }
    // The wheel turns on every frame from now on: it draws on its own and costs no more builds.
    draw();
    // Read after one more draw, because the last case has just switched the batch off and on and
    // that must be settled first.
    const int builds = batch->buildCount();
    for (int i = 0; i < 5; ++i) {
        wheelObject->transform().setLocalEulerAngles({40.0f + 10.0f * static_cast<float>(i), 0, 0});
        draw();
    }
    EXPECT_EQ(batch->buildCount(), builds);
    // A colour that changes from frame to frame leaves the batch too.
    for (int i = 0; i < 4; ++i) {
        // A single repaint left the body merged above; here its red goes 0, 0.1, 0.2, 0.3 in
        // successive frames.
        body->SetColor(Color(0.1f * static_cast<float>(i), 0.5f, 0.5f), 0);
        draw();
    }
    EXPECT_FALSE(body->batched());
    // Four repaints may cost two builds in all, not one each.
    EXPECT_LE(batch->buildCount(), builds + 2);
}

TEST_F(ObjectBatchTest, TheLoadGlassAndLaterPartsDrawOnTheirOwn) {
    eng::GameObject* root = cart();
    root->addComponent<eng::RigidBody>()->setKinematic(true);
    eng::GameObject* crate = world().createObject("Crate", root);
    // The root has a body too, so having one above it does not keep a part out of the batch; the
    // load stays out because its nearest body is the crate's and can move apart from the cart.
    crate->addComponent<eng::RigidBody>()->setKinematic(true);
    eng::MeshRenderer* load = part(crate, "Box", "box", {0, 1.6f, -1}, {1, 1, 1}, Color(0.7f, 0.5f, 0.3f));
    eng::MeshRenderer* glass = part(root, "Glass", "box", {0, 1.6f, 1.9f}, {1.6f, 0.6f, 0.05f}, Color(0.6f, 0.8f, 1, 0.4f));
    auto* batch = root->addComponent<eng::ObjectBatch>();
    draw();
    // Still only the cart's own five, although seven renderers now hang below the root.
    EXPECT_EQ(batch->mergedCount(), 5);
    EXPECT_FALSE(load->batched()) << "rides on a body of its own";
    EXPECT_FALSE(glass->batched()) << "see-through";
    // Added when the batch is already built, so it has to show without being part of it.
    eng::MeshRenderer* later = part(root, "Later", "box", {0, 2.5f, 0}, {0.5f, 0.5f, 0.5f}, Color(0, 0, 1));
    const eng::RgbaImage img = draw();
    EXPECT_FALSE(later->batched());
    // The sun's light changes the blue on screen, hence the wide tolerance of 60.
    EXPECT_TRUE(lc_test::near(lc_test::pixelAt(img, *cam, later->transform().position()), Color(0, 0, 1), 60))
        << lc_test::str(lc_test::pixelAt(img, *cam, later->transform().position()));
    // Destroyed, the batch lets its parts go.
    eng::MeshRenderer* cab = root->children()[1]->getComponent<eng::MeshRenderer>();
    ASSERT_TRUE(cab->batched());
    world().destroy(batch);
    draw();
    EXPECT_FALSE(cab->batched());
}

}  // namespace
