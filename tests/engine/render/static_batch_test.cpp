// Still scenery merged per tile: the picture stays the same and the draw calls drop; what moves
// or is too large keeps drawing on its own.
#include "engine/render/static_batch.h"

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_merge.h"
#include "engine/render/mesh_shapes.h"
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

// The merged tiles keep no vertices of their own once drawn, so the renderer must keep their
// buffers however long they stay out of view: a tile seen again after the cache's eviction window
// still draws as before.
TEST_F(StaticBatchTest, MergedMeshesLetGoOfTheirVerticesAndStillDrawAfterLongOutOfView) {
    eng::Camera* cam = camera({0, 8, -12}, {0, 0, 2});
    cam->clearColor = Color(0.1f, 0.1f, 0.1f);
    auto* batch = town()->addComponent<eng::StaticBatch>();
    batch->tileSize = 6;
    const eng::RgbaImage before = draw();
    int batches = 0;
    world().forEachObject([&](eng::GameObject& o) {
        auto* r = o.getComponent<eng::MeshRenderer>();
        if (!r || !r->drawsBatch()) return;
        ++batches;
        EXPECT_TRUE(r->mesh()->released()) << o.name();
        EXPECT_TRUE(r->mesh()->vertices.empty()) << o.name();
        EXPECT_TRUE(r->mesh()->colors.empty()) << o.name();
        EXPECT_GT(r->mesh()->vertexCount(), 0u) << o.name();
        EXPECT_TRUE(r->mesh()->valid()) << o.name();
    });
    EXPECT_EQ(batches, batch->batchCount());

    cam->transform().lookAt({0, 8, -40});  // away from the town, past the eviction window
    for (int i = 0; i < 400; ++i) world().frame(1.0f / 60.0f);
    cam->transform().lookAt({0, 0, 2});
    const eng::RgbaImage after = draw();
    EXPECT_LE(changedPixels(before, after), before.width() * before.height() / 500) << "pixels that changed";
}

// The shapes give every triangle its own corners; merged, equal corners are one vertex (a box's
// 36 corners are its 24 face corners), placed and coloured per copy, and the faces stay the same.
TEST_F(StaticBatchTest, MergingSharesEqualCornersOfEachCopy) {
    const eng::Mesh box = eng::shapes::box();
    ASSERT_EQ(box.vertices.size(), 36u);
    eng::Mesh out;
    eng::MeshMerger merger;
    eng::Material red, blue;
    red.color = Color(1, 0, 0);
    blue.color = Color(0, 0, 1);
    merger.append(out, box, box.subMesh(0), glm::translate(eng::Mat4(1), Vec3(5, 0, 0)), red);
    merger.append(out, box, box.subMesh(0), glm::scale(eng::Mat4(1), Vec3(-1, 2, 1)), blue);  // mirrored
    ASSERT_EQ(out.vertices.size(), 48u);
    ASSERT_EQ(out.indices.size(), 72u);
    ASSERT_TRUE(out.valid());
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(out.colors[i].r, 1.0f);
    for (size_t i = 24; i < 48; ++i) EXPECT_EQ(out.colors[i].b, 1.0f);
    // Every merged triangle faces the way its corners' normals say, the mirrored copy's too.
    for (size_t t = 0; t < out.indices.size(); t += 3) {
        const eng::Vertex& a = out.vertices[out.indices[t]];
        const eng::Vertex& b = out.vertices[out.indices[t + 1]];
        const eng::Vertex& c = out.vertices[out.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0) << t;
    }
}

// The cache frees a let-go mesh's buffers when the mesh goes, and a let-go mesh it no longer has
// (cleared under it) draws nothing with one log line instead of reading past its buffers. The
// buffers hold 24 bytes a vertex, and colours in a byte a channel unless one lies outside 0..1.
TEST_F(StaticBatchTest, ALetGoMeshIsFreedWithItsMeshAndALostOneDrawsNothing) {
    using Cache = eng::render::GpuMeshCache;
    Cache cache;
    auto kept = std::make_shared<eng::Mesh>(eng::shapes::box());
    kept->dropAfterUpload();
    auto plain = std::make_shared<eng::Mesh>(eng::shapes::cylinder());
    plain->colors.assign(plain->vertices.size(), Color(0.2f, 1, 0, 1));
    auto bright = std::make_shared<eng::Mesh>(eng::shapes::cone());
    bright->colors.assign(bright->vertices.size(), Color(2, 1, 1, 1));  // beyond a byte's range
    cache.get(*kept, 1);
    cache.get(*plain, 1);
    cache.get(*bright, 1);
    EXPECT_TRUE(kept->released());
    EXPECT_TRUE(kept->indices.empty()) << "the driver holds the only copy";
    EXPECT_EQ(kept->indexCount(), eng::shapes::box().indices.size());
    EXPECT_FALSE(plain->released());
    auto bytes = [](const eng::Mesh& m, size_t colourBytes) {  // small shapes: 16-bit indices
        return m.vertexCount() * (sizeof(Cache::PackedVertex) + colourBytes) + m.indexCount() * sizeof(uint16_t);
    };
    EXPECT_EQ(sizeof(Cache::PackedVertex), 24u);
    EXPECT_EQ(cache.bytes(), bytes(*kept, 0) + bytes(*plain, 4) + bytes(*bright, 16));
    cache.evict(10000);
    EXPECT_EQ(cache.size(), 1u) << "the let-go mesh stays, the unused plain ones go";
    kept.reset();
    cache.evict(10001);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);

    auto lost = std::make_shared<eng::Mesh>(eng::shapes::sphere());
    lost->dropAfterUpload();
    cache.get(*lost, 1);
    cache.clear();
    int errors = 0;
    eng::log::setSink([&](eng::log::Level level, const std::string&) { errors += level == eng::log::Level::Error; });
    const auto& e = cache.get(*lost, 2);
    cache.get(*lost, 3);
    eng::log::setSink({});
    EXPECT_EQ(errors, 1);
    EXPECT_NE(e.vao, 0u);
    EXPECT_EQ(cache.bytes(), bytes(*lost, 0));
}

// Indices go to the driver in 16 bits where they fit: a mesh whose indices do not (its two
// coloured parts behind 70,000 unused corners) draws the same picture as its small twin, the
// second part's run of indices included, and takes 4 bytes an index where the twin takes 2.
TEST_F(StaticBatchTest, IndicesPastSixteenBitsDrawAsTheirSmallTwin) {
    auto pair = [] {
        eng::MeshBuilder b;
        b.add(eng::shapes::box(), Vec3(-1.5f, 0, 0));
        b.add(eng::shapes::box(), Vec3(1.5f, 0, 0), eng::math::identity(), Vec3(1), 1);
        return b.build("pair");
    };
    std::shared_ptr<eng::Mesh> small = pair(), big = pair();
    constexpr uint32_t kPad = 70000;
    big->vertices.insert(big->vertices.begin(), kPad, eng::Vertex{});
    for (uint32_t& i : big->indices) i += kPad;
    big->changed();

    camera({0, 3, -8}, {0, 0, 0})->clearColor = Color(0.1f, 0.1f, 0.1f);
    sun({50, 30, 0});
    eng::MeshRenderer* r = object("box", {0, 0, 0}, {1, 1, 1}, Color(0.9f, 0.1f, 0.1f));
    r->setMesh(small);
    r->material(1).color = Color(0.1f, 0.2f, 0.9f);
    const eng::RgbaImage twin = draw();
    const eng::Camera& cam = *world().findComponent<eng::Camera>();
    EXPECT_GT(lc_test::pixelAt(twin, cam, {-1.5f, 0, -0.5f}).r, 150) << "the first part in red";
    EXPECT_GT(lc_test::pixelAt(twin, cam, {1.5f, 0, -0.5f}).b, 150) << "the second part in blue";
    r->setMesh(big);
    EXPECT_EQ(changedPixels(twin, draw()), 0);

    eng::render::GpuMeshCache cache;
    const size_t vertexBytes = sizeof(eng::render::GpuMeshCache::PackedVertex);
    EXPECT_EQ(cache.get(*small, 1).indexBytes, 2u);
    EXPECT_EQ(cache.bytes(), small->vertexCount() * vertexBytes + small->indexCount() * 2);
    EXPECT_EQ(cache.get(*big, 1).indexBytes, 4u);
    EXPECT_EQ(cache.bytes(), (small->vertexCount() + big->vertexCount()) * vertexBytes + small->indexCount() * 6);
}

}  // namespace
