/*
 * Forwards a component's requests to the World of its object: switching on and off, timed calls
 * and routines. The component itself holds only flags, and these with the object's state decide
 * whether a hook runs at once or is left for later. object_ must be set, as GameObject does on
 * attaching, before these methods are used. Calls by name go through type_, so a component whose
 * type is not registered can start none.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

bool Component::isActiveAndEnabled() const {
    return created_ && enabled_ && object_->activeInHierarchy() && !destroyed_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag changes before the hooks run, so they see the new state. Before onCreate, or on an
    // inactive object, only the flag is kept and no hook runs.
    enabled_ = on;
    if (!created_ || destroyed_ || !object_->activeInHierarchy()) return;
    if (on)
        world().activateComponent(*this);
    else
        world().deactivateComponent(*this);
}

namespace {
const MethodInfo* lookup(const Component& c, std::string_view name, const char* what) {
    const TypeInfo* t = c.typeInfo();
    const MethodInfo* m = t ? t->findMethodNamed(name) : nullptr;
    if (!m)
        log::error(what, ": ", c.typeName(), " on '", c.gameObject().name(),
                   "' has no registered operation '", name, "' without arguments");
    return m;
}
}  // namespace

bool Component::invoke(std::string_view method, float delay) {
    const MethodInfo* m = lookup(*this, method, "invoke");
    if (!m) return false;
    // Period 0 and false make this a single call, counted from the present game time.
    world().invokes().add(*this, *m, world().time().game, delay, 0, false);
    return true;
}

bool Component::invokeRepeating(std::string_view method, float delay, float period) {
    const MethodInfo* m = lookup(*this, method, "invokeRepeating");
    if (!m) return false;
    world().invokes().add(*this, *m, world().time().game, delay, period, true);
    return true;
}

void Component::cancelInvoke(std::string_view method) { world().invokes().cancel(*this, method); }
void Component::cancelInvoke() { world().invokes().cancelAll(*this); }
bool Component::isInvoking(std::string_view method) const {
    return world().invokes().isInvoking(*this, method);
}
bool Component::isInvoking() const { return world().invokes().isInvoking(*this); }

// Returns 0 when nothing was started. enabled_ is not tested, so a disabled component on an active
// object may start one.
uint64_t Component::startRoutine(Routine routine) {
    if (!object_->activeInHierarchy() || destroyed_ || object_->destroyPending()) {
        log::warn("routine not started: '", object_->name(), "' is inactive or going");
        return 0;
    }
    return world().routines().start(*this, std::move(routine), world().time());
}

bool Component::startRoutine(std::string_view method) {
    const TypeInfo* t = type_;
    const MethodInfo* m = t ? t->findMethodNamed(method) : nullptr;
    if (!m || !m->routine) {
        log::error("startRoutine: ", typeName(), " has no routine '", method, "'");
        return false;
    }
    // The activity test must come before the call below, since that call runs the operation
    // itself.
    if (!object_->activeInHierarchy() || destroyed_ || object_->destroyPending()) {
        log::warn("routine '", method, "' not started: '", object_->name(), "' is inactive or going");
        return false;
    }
    m->call(*this, {}, sceneRefContext());
    return true;
}

void Component::stopRoutine(uint64_t id) { world().routines().stop(id); }
void Component::stopAllRoutines() { world().routines().stopAll(*this); }

}  // namespace eng
