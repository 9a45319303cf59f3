#pragma once
// A small world drawn offscreen (SDL's offscreen driver on Mesa's software renderer).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/inspector/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"

namespace lc_test {

// SDL wants a home and a runtime folder; give it throwaway ones.
inline void useOffscreenVideo() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lc_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // Keeps the GL driver loaded for the whole run. Unloading it after each test strands the
    // driver's own allocations, which the leak checker would then report.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        useOffscreenVideo();
        eng::registerCoreTypes();
        eng::registerRenderTypes();
        savedQuality_ = eng::device().quality;
        world_ = std::make_unique<eng::World>();
        auto window = eng::render::GlWindow::offscreen(kWidth, kHeight);
        if (!window) GTEST_SKIP() << "no OpenGL context here";
        renderer_ = &world_->addSystem<eng::render::Renderer>(std::move(window));
        ASSERT_TRUE(renderer_->ok()) << renderer_->error();
        renderer_->setFrameSize(kWidth, kHeight);
    }
    void TearDown() override {
        if (renderer_) {
            EXPECT_EQ(renderer_->glErrors(), 0);
        }
        world_.reset();
        eng::device().quality = savedQuality_;
    }

    eng::World& world() { return *world_; }
    eng::render::Renderer& renderer() { return *renderer_; }

    eng::Camera* camera(const eng::Vec3& pos, const eng::Vec3& lookAt, const std::string& tag = "MainCamera") {
        eng::GameObject* o = world_->createObject("Camera");
        o->setTag(tag);
        o->transform().setPosition(pos);
        o->transform().lookAt(lookAt);
        auto* c = o->addComponent<eng::Camera>();
        c->farClip = 200;
        c->fog = false;
        return c;
    }
    eng::Light* sun(const eng::Vec3& eulerDegrees) {
        eng::GameObject* o = world_->createObject("Sun");
        o->transform().setEulerAngles(eulerDegrees);
        return o->addComponent<eng::Light>();
    }
    eng::MeshRenderer* object(const std::string& mesh, const eng::Vec3& pos, const eng::Vec3& scale,
                              const eng::Color& color, const std::string& name = "Object") {
        eng::GameObject* o = world_->createObject(name);
        o->transform().setPosition(pos);
        o->transform().setLocalScale(scale);
        auto* r = o->addComponent<eng::MeshRenderer>();
        EXPECT_TRUE(r->setMesh(mesh));
        r->material().color = color;
        return r;
    }
    // Runs one world frame (the renderer draws at its end) and reads the picture back.
    eng::RgbaImage draw() {
        world_->frame(1.0f / 60.0f);
        return renderer_->readFrame();
    }

    std::unique_ptr<eng::World> world_;
    eng::render::Renderer* renderer_ = nullptr;
    eng::QualitySettings savedQuality_;
};

}  // namespace lc_test

namespace lc_test {

// The pixel where a world point shows through `cam` (rows from the top, as read back).
inline eng::Rgba pixelAt(const eng::RgbaImage& img, const eng::Camera& cam, const eng::Vec3& world) {
    const float aspect = cam.aspect(img.width(), img.height());
    const eng::Vec3 v = cam.worldToViewportPoint(world, aspect);
    const int x = std::clamp(static_cast<int>(v.x * static_cast<float>(img.width())), 0, img.width() - 1);
    const int y = std::clamp(static_cast<int>((1 - v.y) * static_cast<float>(img.height())), 0, img.height() - 1);
    return img.at(x, y);
}

inline std::string str(const eng::Rgba& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Within `tol` of the colour in every channel.
inline bool near(const eng::Rgba& c, const eng::Color& want, int tol = 12) {
    const eng::Rgba w = eng::RgbaImage::toRgba(want);
    return std::abs(c.r - w.r) <= tol && std::abs(c.g - w.g) <= tol && std::abs(c.b - w.b) <= tol;
}

}  // namespace lc_test
