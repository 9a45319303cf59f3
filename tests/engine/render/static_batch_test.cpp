// Still scenery merged per tile: the picture stays the same and the draw calls drop; what moves
// or is too large keeps drawing on its own.
#include "engine/render/static_batch.h"

#include <cstdlib>

#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::Vec3;

// Pixels that moved by more than a rounding step in any channel.
int changedPixels(const eng::RgbaImage& before, const eng::RgbaImage& after) {
    int differ = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const eng::Rgba a = before.at(x, y), b = after.at(x, y);
            if (std::abs(a.r - b.r) > 6 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 6) ++differ;
        }
    return differ;
}

class StaticBatchTest : public lc_test::RenderTest {
protected:
    // A small town: shapes of several meshes and colours, turned and scaled, over two tiles.
    eng::GameObject* town() {
        eng::GameObject* root = world().createObject("Scenery");
        const char* meshes[] = {"box", "bevelled_box", "cylinder", "cone", "sphere", "wedge"};
        for (int i = 0; i < 12; ++i) {
            eng::MeshRenderer* r =
                object(meshes[i % 6], {static_cast<float>(i % 4) * 3 - 4.5f, 0.6f, static_cast<float>(i / 4) * 3 - 1},
                       {1 + 0.1f * static_cast<float>(i % 3), 1.2f, 1}, Color(0.2f + 0.05f * i, 0.7f - 0.04f * i, 0.3f));
            r->transform().setEulerAngles({0, 20.0f * static_cast<float>(i), 0});
            r->gameObject().setParent(root);
        }
        return root;
    }
};

TEST_F(StaticBatchTest, TheMergedSceneryLooksAsItDidInFewerCalls) {
    camera({0, 8, -12}, {0, 0, 2})->clearColor = Color(0.1f, 0.1f, 0.1f);
    sun({50, 30, 0});
    eng::GameObject* root = town();
    auto* batch = root->addComponent<eng::StaticBatch>();
    batch->tileSize = 6;  // the town spans two tiles
    batch->setEnabled(false);
    const eng::RgbaImage before = draw();
    const int callsBefore = renderer().stats().drawCalls;

    batch->setEnabled(true);  // starts in the next frame
    const eng::RgbaImage after = draw();
    EXPECT_EQ(batch->mergedCount(), 12);
    EXPECT_GE(batch->batchCount(), 2);
    EXPECT_LE(renderer().stats().drawCalls, 3 * batch->batchCount()) << "one call a tile and pass (two shadow cascades)";
    EXPECT_LT(renderer().stats().drawCalls, callsBefore);

    ASSERT_EQ(before.width(), after.width());
    const int differ = changedPixels(before, after);
    EXPECT_LE(differ, before.width() * before.height() / 500) << "pixels that changed";
}

// Facades of one texture repeat it as often as they have windows: one call for all of them,
// each still showing its own number of stripes.
TEST_F(StaticBatchTest, OneTextureAtManyRepeatsIsOneBatchThatLooksTheSame) {
    camera({4.2f, 2, -8}, {4.2f, 2, 1})->clearColor = Color(0.1f, 0.1f, 0.1f);
    eng::RgbaImage stripes(4, 1);
    for (int x = 0; x < 4; ++x) stripes.set(x, 0, x < 2 ? eng::Rgba{255, 255, 255, 255} : eng::Rgba{0, 0, 0, 255});
    auto tex = std::make_shared<eng::Texture>("test_batch_stripes", stripes);
    tex->filter = eng::Texture::Filter::Nearest;
    eng::TextureLibrary::instance().add(tex);
    eng::GameObject* root = world().createObject("Facades");
    for (int i = 0; i < 3; ++i) {
        eng::MeshRenderer* wall = object("box", {static_cast<float>(i) * 3.2f + 1, 2, 1}, {3, 4, 0.2f},
                                         Color(1, 1, 1));
        wall->material().texture = "test_batch_stripes";
        wall->material().textureScale = {static_cast<float>(i + 1), 1.0f + static_cast<float>(i)};
        wall->castShadows = false;
        wall->gameObject().setParent(root);
    }
    auto* batch = root->addComponent<eng::StaticBatch>();
    batch->setEnabled(false);
    const eng::RgbaImage before = draw();
    batch->setEnabled(true);
    const eng::RgbaImage after = draw();
    eng::TextureLibrary::instance().remove("test_batch_stripes");
    EXPECT_EQ(batch->mergedCount(), 3);
    EXPECT_EQ(batch->batchCount(), 1);
    const int differ = changedPixels(before, after);
    EXPECT_LE(differ, before.width() * before.height() / 500) << "pixels that changed";
}

TEST_F(StaticBatchTest, WhatMovesIsLargeOrCameLaterDrawsOnItsOwn) {
    eng::registerPhysicsTypes();
    camera({0, 8, -12}, {0, 0, 2});
    eng::GameObject* root = town();
    eng::MeshRenderer* ground = object("plane", {0, 0, 0}, {500, 1, 500}, Color(0.3f, 0.6f, 0.3f));
    ground->gameObject().setParent(root);
    eng::GameObject* cart = world().createObject("Cart", root);
    cart->addComponent<eng::RigidBody>()->setKinematic(true);
    eng::MeshRenderer* load = object("box", {0, 1, 0}, {1, 1, 1}, Color(1, 0, 0));
    load->gameObject().setParent(cart);
    auto* batch = root->addComponent<eng::StaticBatch>();
    draw();
    EXPECT_EQ(batch->mergedCount(), 12);
    EXPECT_FALSE(ground->batched()) << "larger than a tile";
    EXPECT_FALSE(load->batched()) << "rides on a body";
    eng::MeshRenderer* later = object("box", {2, 1, 2}, {1, 1, 1}, Color(0, 0, 1));
    later->gameObject().setParent(root);
    draw();
    EXPECT_FALSE(later->batched()) << "made after the start";
    for (eng::GameObject* o : root->children()) {
        if (auto* r = o->getComponent<eng::MeshRenderer>(); r && !r->drawsBatch() && r != ground && r != later) {
            EXPECT_TRUE(r->batched()) << o->name();
        }
    }
}

}  // namespace
