/*
 * Fills the given world with a small scene: a camera, a shadow-casting light, three meshes, a
 * particle effect, post-processing and a canvas with one image and one text. buildWarmUpScene()
 * only creates and configures the objects; drawing them is left to the caller. It returns no
 * handle, so the objects stay in the world it was given.
 */
#include "engine/render/warm_up_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_processing.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng::render {

namespace {

void mesh(World& world, const char* shape, const Vec3& at, const Vec3& size, const Color& color) {
    GameObject* o = world.createObject("WarmUpMesh");
    o->transform().setPosition(at);
    o->transform().setLocalScale(size);
    auto* r = o->addComponent<MeshRenderer>();
    (void)r->setMesh(shape);
    r->material().color = color;
}

// Returns the new widget so that the caller can set the one field that matters to it; `at` is an
// offset from the middle of the canvas.
template <class Widget>
Widget* widget(World& world, GameObject* canvas, const Vec2& at) {
    GameObject* o = world.createObject("WarmUpWidget", canvas);
    o->addComponent<RectTransform>()->anchorAt({0.5f, 0.5f}, at, {120, 40});
    return o->addComponent<Widget>();
}

}  // namespace

void buildWarmUpScene(World& world) {
    GameObject* cam = world.createObject("WarmUpCamera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 2, -5});
    cam->transform().lookAt({0, 0, 0});
    // The objects stand around the origin, about 5.4 units from the camera, so a far plane of 50
    // leaves ample room.
    cam->addComponent<Camera>()->farClip = 50;
    GameObject* sun = world.createObject("WarmUpSun");
    sun->transform().setEulerAngles({50, -30, 0});
    sun->addComponent<Light>()->shadows = true;

    mesh(world, "plane", {0, 0, 0}, {4, 1, 4}, Color(0.4f, 0.6f, 0.3f));
    mesh(world, "box", {0, 0.5f, 0}, {1, 1, 1}, Color(1, 1, 1));
    mesh(world, "box", {1.5f, 0.5f, 0}, {1, 1, 1}, Color(0.2f, 0.4f, 0.9f, 0.5f));  // see-through
    GameObject* flakes = world.createObject("WarmUpFlakes");
    flakes->transform().setPosition({-1.5f, 0.5f, 0});
    flakes->addComponent<ParticleEffect>();
    world.createObject("WarmUpPost")->addComponent<PostProcessing>();

    GameObject* canvas = world.createObject("WarmUpCanvas");
    canvas->addComponent<Canvas>();
    // The radius makes this a rounded panel. At y -100 and 100, widgets 40 high stay clear of each
    // other.
    widget<Image>(world, canvas, {0, -100})->cornerRadius = 8;
    widget<Text>(world, canvas, {0, 100})->text = "0123456789 km/h";
}

}  // namespace eng::render
