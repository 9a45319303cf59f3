#include "game/ui/car_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/text.h"
#include "game/base/scene_context.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {
// How far behind the anchor the holder rides, along the smoothed heading (m).
constexpr float kBehind = 0.1f;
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
}

void CarUI::SetTarget(eng::Transform* aTransform) {
    targetTransform = aTransform;
    if (aTransform && goTransform) goTransform->setPosition(aTransform->position());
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

void CarUI::describe(eng::TypeBuilder<CarUI>& t) {
    t.staticProperty("carUI", [] { return CarUI::carUI(); });
    t.field("textSpeed", &CarUI::textSpeed);
    t.field("textCargo", &CarUI::textCargo);
    t.field("textHealth", &CarUI::textHealth);
    t.field("textTime", &CarUI::textTime);
    t.field("panelCargo", &CarUI::panelCargo);
    t.field("panelHealth", &CarUI::panelHealth);
    t.field("panelTime", &CarUI::panelTime);
    t.field("rotationDamping", &CarUI::rotationDamping);
    t.field("heightDamping", &CarUI::heightDamping);
    t.field("goTransform", &CarUI::goTransform);
    t.field("targetTransform", &CarUI::targetTransform);
    t.field("setTarget", &CarUI::setTarget);
    t.method("SetTarget", &CarUI::SetTarget);
}

}  // namespace lc
