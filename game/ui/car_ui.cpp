#include "game/ui/car_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/base/scene_context.h"
#include "game/cameras/camera_switcher.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {
// How far behind the anchor the holder rides, along the smoothed heading (m).
constexpr float kBehind = 0.1f;
// Nearer than this (m, past the near clip) the plate would fill the view: it is not drawn.
constexpr float kNearest = 0.5f;
// Seen from ahead of the truck, the plate comes this far (m) towards the viewer, out from behind
// the cab; from behind it stays where the holder is.
constexpr float kClearOfCab = 2.5f;
}  // namespace

CarUI* CarUI::carUI() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.hud) ctx.hud = eng::World::current().findComponent<CarUI>();
    return ctx.hud.get();
}

void CarUI::onCreate() {
    SceneContext& ctx = SceneContext::current();
    if (!ctx.hud) ctx.hud = this;
    // The level's HUD follows the player's truck from its start step on.
    ctx.truckSignals.ready.connect(this, [this](PlayerCar* truck) {
        if (carUI() == this) SetTarget(truck->carUiTransform.get());
    });
    if (eng::Transform* parent = transform().parent()) {
        goTransform = parent;
    } else {
        eng::log::warn("CarUI ", gameObject().path(), ": no holder object above it; it moves itself");
        goTransform = &transform();
    }
    ownScale_ = transform().localScale();
}

void CarUI::SetTarget(eng::Transform* aTransform) {
    targetTransform = aTransform;
    if (aTransform && goTransform) {
        goTransform->setPosition(aTransform->position());
        // Drawn between physics steps with the truck, as the cameras are: no shudder against it.
        goTransform->setDrawnWith(aTransform);
    }
    setTarget = true;
}

void CarUI::onFrame() {
    if (!setTarget) return;
    eng::Transform* anchor = targetTransform.get();
    eng::Transform* holder = goTransform.get();
    if (!anchor || !holder) return;
    const float dt = world().time().gameDelta;
    const eng::Vec3 p = anchor->position();
    const float a = anchor->eulerAngles().y;
    const float b = holder->eulerAngles().y;
    const float y = holder->position().y;
    const float heading = eng::math::lerpAngle(b, a, rotationDamping * dt);
    const float height = eng::math::lerp(y, p.y, heightDamping * dt);
    const eng::Vec3 f = eng::math::euler(0, heading, 0) * eng::math::kForward;
    holder->setPositionAndRotation({p.x - kBehind * f.x, height, p.z - kBehind * f.z},
                                   eng::math::yawOnly(anchor->rotation()));
}

void CarUI::onAfterFrame() { placePlate(); }

void CarUI::placePlate() {
    eng::Transform& plate = transform();
    eng::Transform* holder = goTransform.get();
    eng::Canvas* canvas = getComponent<eng::Canvas>();
    const eng::Camera* cam = eng::Camera::main();
    if (!holder || holder == &plate || !cam || cam->orthographic) return;
    const eng::Transform& view = cam->transform();
    const eng::Quat facing = view.rotation();
    const eng::Vec3 right = facing * eng::math::kRight, up = facing * eng::math::kUp,
                    forward = facing * eng::math::kForward;
    // The plate's place before any slide: where the holder puts it, out in front of the cab
    // for a viewer ahead of the truck.
    eng::Vec3 at = holder->position();
    eng::Vec3 toViewer = view.position() - at;
    toViewer.y = 0;
    if (eng::math::length(toViewer) > 1e-3f) {
        toViewer = eng::math::normalize(toViewer);
        const eng::Vec3 ahead = holder->rotation() * eng::math::kForward;
        at += toViewer * (kClearOfCab * std::max(0.0f, glm::dot(toViewer, ahead)));
    }
    const eng::Vec3 rel = at - view.position();
    const float z = glm::dot(rel, forward);
    // From the driver's seat or the bumper the strip on the screen shows the readouts instead.
    if (!cameras_) cameras_ = world().findComponent<CameraSwitcher>();
    const bool onTruck = cameras_ && (cameras_->cState == CameraSwitcher::kDriverSeat ||
                                      cameras_->cState == CameraSwitcher::kBumper);
    plateShown = !onTruck && z > cam->nearClip + kNearest;
    if (canvas) canvas->setEnabled(plateShown);
    if (!plateShown) return;
    float aspect = 16.0f / 9.0f;
    if (auto* events = world().system<eng::EventSystem>()) {
        const eng::Vec2 px = events->screenSize();
        if (px.x > 0 && px.y > 0) aspect = cam->aspect(static_cast<int>(px.x), static_cast<int>(px.y));
    }
    // Half the picture's size at the plate's distance, less the margin.
    const float halfH = std::tan(glm::radians(cam->fieldOfView) * 0.5f) * z;
    const float halfW = halfH * aspect;
    const float margin = screenMargin * 2 * halfH;
    eng::Vec2 halfPlate{1, 1};
    if (const auto* rt = getComponent<eng::RectTransform>()) halfPlate = rt->sizeDelta * 0.5f;
    halfPlate = {halfPlate.x * std::abs(ownScale_.x), halfPlate.y * std::abs(ownScale_.y)};
    const float roomW = std::max(halfW - margin, 0.0f), roomH = std::max(halfH - margin, 0.0f);
    plateFit = std::min({1.0f, halfPlate.x > 0 ? roomW / halfPlate.x : 1.0f, halfPlate.y > 0 ? roomH / halfPlate.y : 1.0f});
    const float hw = halfPlate.x * plateFit, hh = halfPlate.y * plateFit;
    const float x = std::clamp(glm::dot(rel, right), -(roomW - hw), roomW - hw);
    const float y = std::clamp(glm::dot(rel, up), -(roomH - hh), roomH - hh);
    plate.setPositionAndRotation(view.position() + right * x + up * y + forward * z, facing);
    plate.setLocalScale(ownScale_ * plateFit);
}

void CarUI::describe(eng::TypeBuilder<CarUI>& t) {
    t.staticProperty("carUI", [] { return CarUI::carUI(); });
    describeReadouts(t);
    t.field("rotationDamping", &CarUI::rotationDamping);
    t.field("heightDamping", &CarUI::heightDamping);
    t.field("goTransform", &CarUI::goTransform);
    t.field("targetTransform", &CarUI::targetTransform);
    t.field("setTarget", &CarUI::setTarget);
    t.field("screenMargin", &CarUI::screenMargin);
    t.readOnly("plateShown", [](const CarUI& c) { return c.plateShown; });
    t.readOnly("plateFit", [](const CarUI& c) { return c.plateFit; });
    t.method("SetTarget", &CarUI::SetTarget);
}

}  // namespace lc
