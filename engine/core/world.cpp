/*
 * Runs one game world: it owns the objects, steps their components through a fixed frame order and
 * takes them from creation through activation and start to destruction. Objects made while
 * buildDepth_ is above zero collect in building_ and go live together in goLive; others go live as
 * they are created. destroy() only marks and queues, and the frame empties those queues after its
 * steps and before a requested scene load. Hooks can call back into the world at nearly every
 * point, so queues are swapped out before they are walked, flags are set before the hook they
 * guard, and Ref handles are checked before use.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
// frame() and the destructor also set this, so with several worlds the one stepped last is
// current, even if a newer one exists.
World* gCurrent = nullptr;
// A function-local static is built on first use, so a World constructed during static
// initialization still finds the list ready.
std::vector<World*>& allWorlds() {
    static std::vector<World*> w;
    return w;
}
}  // namespace

World::World() {
    // Every object carries a Transform, so its type exists before any object; the inspector
    // describes its fields (registerCoreTypes).
    TypeRegistry::instance().add("Transform", std::type_index(typeid(Transform)), nullptr);
    movedByCode_.reserve(1024);
    systemCache_.reserve(32);
    allWorlds().push_back(this);
    gCurrent = this;
}

// Objects go first, while the systems and schedulers still exist, because destroyTree reports to
// the former and cancels work in the latter. The loop rereads roots_ each turn, so a root created
// by an onDestroy hook is removed too.
World::~World() {
    // Components may reach the world while they go; keep it current until the end.
    gCurrent = this;
    while (!roots_.empty()) destroyTree(roots_.back());
    for (Transform* t : movedByCode_) t->moveNoted_ = false;
    movedByCode_.clear();
    routines_.clear();
    invokes_.clear();
    // From here system<T>() neither reads nor fills the cache, which could otherwise hold pointers
    // to systems already deleted.
    systemsGoing_ = true;
    systemCache_.clear();
    systems_.clear();
    auto& all = allWorlds();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    gCurrent = all.empty() ? nullptr : all.back();
}

World& World::current() {
    assert(gCurrent && "no World exists");
    return *gCurrent;
}
bool World::hasCurrent() { return gCurrent != nullptr; }

// ---------------------------------------------------------------- the frame

void World::frame(float realDelta) {
    gCurrent = this;
    if (!(realDelta >= 0)) realDelta = 0;  // also NaN
    // After a long stall the game falls behind real time instead of catching up. This also bounds
    // the number of physics steps below, and time_.real advances by the capped value.
    if (realDelta > time_.maxFrameStep) realDelta = time_.maxFrameStep;
    time_.realDelta = realDelta;
    time_.real += realDelta;
    notice::advance(realDelta);
    if (!(time_.scale >= 0 && time_.scale <= Time::kMaxScale)) {
        // Whoever set it, a scale the loop cannot run (NaN, infinite, huge) would hang the frame.
        log::warn("time: scale ", time_.scale, " is outside 0 to ", Time::kMaxScale, "; using ",
                  time_.scale > 0 ? Time::kMaxScale : 0.0f);
        // The comparison is false for NaN, so NaN and negative scales become 0, while infinite or
        // oversized ones become kMaxScale.
        time_.scale = time_.scale > 0 ? Time::kMaxScale : 0.0f;
    }
    time_.gameDelta = realDelta * time_.scale;
    time_.game += time_.gameDelta;
    ++time_.frame;
    // Kept aside because each physics step overwrites time_.gameDelta with the fixed step, so
    // hooks read the length of the step they are in; it is put back after each one.
    const float frameGameDelta = time_.gameDelta;

    for (auto& s : systems_) s->onInput(*this);

    processStarts();
    // With a fixed step of 0.02, a 0.05 s frame runs two steps and keeps 0.01, which makes
    // stepFraction 0.5; the next 0.05 s frame then has 0.06 and runs three.
    physicsAccumulator_ += frameGameDelta;
    // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
    while (physicsAccumulator_ + 1e-9 >= time_.fixedStep) {
        physicsAccumulator_ -= time_.fixedStep;
        time_.inPhysicsStep = true;
        ++time_.physicsSteps;
        time_.gameDelta = time_.fixedStep;
        runSteps(0, &Component::onPhysicsStep);
        for (auto& s : systems_) s->onPhysicsStep(*this, time_.fixedStep);
        time_.inPhysicsStep = false;
        time_.gameDelta = frameGameDelta;
    }
    // The tolerance above can leave the accumulator a hair below zero, hence the clamp.
    time_.stepFraction =
        time_.fixedStep > 0 ? static_cast<float>(std::clamp(physicsAccumulator_ / time_.fixedStep, 0.0, 1.0)) : 0.0f;

    // Physics steps and contact callbacks may have activated components; this second pass starts
    // them before the frame steps, so they can take part in this same frame.
    processStarts();
    runSteps(1, &Component::onFrame);

    invokes_.run(time_.game);
    routines_.run(time_);
    for (auto& s : systems_) s->onTimers(*this);

    runSteps(2, &Component::onAfterFrame);

    destroyPendingObjects();
    if (scenePending_) {
        // Cleared before the load, and the name copied, because a hook may call loadScene during
        // the switch: that overwrites pendingScene_ and stays pending for the next frame.
        scenePending_ = false;
        const std::string name = pendingScene_;
        SceneBuilder b = findScene(name);
        if (b)
            performSceneLoad(name, b);
        else
            log::error("scene '", name, "' is not there; staying in '", sceneName_, "'");
    }
    compactComponents();
    for (auto& s : systems_) s->onEndOfFrame(*this);
}

// A hook may start, activate, deactivate or destroy others (itself too) while a list runs:
// the list stays in creation order and the walk goes on after the one it stepped, so each
// component is stepped at most once and exactly when it is in step at its turn.
void World::runSteps(int index, void (Component::*hook)()) {
    StepList& list = stepLists_[index];
    list.running = true;
    list.next = 0;
    while (list.next < list.items.size()) {
        // next moves on before the hook runs, so join and leave can tell stepped entries (below
        // next) from waiting ones.
        Component* c = list.items[list.next++];
        // Components marked by destroy() stay in the list until the end of the frame, so they are
        // passed over here.
        if (!c->destroyed_ && !c->object_->destroyPending_) (c->*hook)();
    }
    list.running = false;
}

void World::joinStepLists(Component& c) {
    // Bit i of these masks stands for stepLists_[i]; only hooks whose list the component is not in
    // yet remain, so joining twice adds nothing.
    const uint8_t want = c.stepHooks_ & ~c.inStepLists_;
    if (!want) return;
    for (int i = 0; i < 3; ++i) {
        if (!(want & (1 << i))) continue;
        StepList& list = stepLists_[i];
        const uint64_t seq = c.createdSeq_;
        auto at = std::lower_bound(list.items.begin(), list.items.end(), seq,
                                   [](const Component* x, uint64_t s) { return x->createdSeq_ < s; });
        const size_t pos = static_cast<size_t>(at - list.items.begin());
        list.items.insert(at, &c);
        // With next at 3, an insert at index 1 shifts the stepped entries up, so next becomes 4
        // and none runs twice; the newcomer waits for the next run. An insert at index 3 or later
        // leaves next alone and is stepped in this run.
        if (list.running && pos < list.next) ++list.next;
    }
    c.inStepLists_ |= want;
}

void World::leaveStepLists(Component& c) {
    if (!c.inStepLists_) return;
    for (int i = 0; i < 3; ++i) {
        if (!(c.inStepLists_ & (1 << i))) continue;
        StepList& list = stepLists_[i];
        auto at = std::lower_bound(list.items.begin(), list.items.end(), c.createdSeq_,
                                   [](const Component* x, uint64_t s) { return x->createdSeq_ < s; });
        assert(at != list.items.end() && *at == &c);
        const size_t pos = static_cast<size_t>(at - list.items.begin());
        list.items.erase(at);
        // A component at index 2 that removes itself while stepping finds next at 3; it drops to
        // 2, where its successor has just moved, so that one is not skipped.
        if (list.running && pos < list.next) --list.next;
    }
    c.inStepLists_ = 0;
}

// movedByCode_ holds raw pointers, so a Transform must be taken out before it is freed or
// takeMoves would visit a dead one.
void World::forgetMove(Transform* t) {
    movedByCode_.erase(std::remove(movedByCode_.begin(), movedByCode_.end(), t), movedByCode_.end());
    t->moveNoted_ = false;
}

// ---------------------------------------------------------------- lifecycle

void World::registerComponent(Component* c) {
    c->liveIndex_ = live_.size();
    c->createdSeq_ = nextCreatedSeq_++;
    live_.push_back(c);
}

void World::unregisterComponent(Component* c) {
    leaveStepLists(*c);
    // Leaves a null instead of erasing, so the liveIndex_ of the others stays valid until
    // compactComponents renumbers them. The comparison also lets a Transform through harmlessly,
    // since it is created but never put in live_.
    if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c) {
        live_[c->liveIndex_] = nullptr;
        liveHoles_ = true;
    }
}

void World::compactComponents() {
    if (!liveHoles_) return;
    live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
    liveHoles_ = false;
}

size_t World::liveComponentCount() const {
    return static_cast<size_t>(std::count_if(live_.begin(), live_.end(), [](Component* c) { return c; }));
}

void World::runComponentCreate(Component& c) {
    if (c.created_ || c.destroyed_) return;
    // Set before onCreate, so a hook that toggles its own object cannot make the creation step run
    // twice.
    c.created_ = true;
    if (&c != c.object_->transform_) registerComponent(&c);
    c.onCreate();
}

void World::queueStart(Component* c) {
    // startQueued_ keeps a component that is switched off and on before its start from being
    // queued twice.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void World::activateComponent(Component& c) {
    if (c.active_ || c.destroyed_ || !c.created_) return;
    c.active_ = true;
    // Only a component that is being activated again joins here; a fresh one joins in
    // processStarts, so it gets no steps before onStart.
    if (c.started_) joinStepLists(c);
    c.onActivate();
    // onActivate may have switched the component off again, in which case there is nothing to
    // start. A Transform gets no start step.
    if (c.active_ && &c != c.object_->transform_) queueStart(&c);
}

void World::deactivateComponent(Component& c) {
    if (!c.active_) return;
    // The flag and the step lists change before the hook, so onDeactivate already sees the
    // component as off and a nested call returns at once.
    c.active_ = false;
    leaveStepLists(c);
    c.onDeactivate();
}

void World::setActiveInHierarchy(GameObject& o, bool active) {
    o.activationPending_ = false;
    o.activeInHierarchy_ = active;
    if (active) {
        // Walks by index and rereads the size, because a hook may add components to this object.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            if (!o.activeInHierarchy_) break;  // a hook turned the object off again
            Component& c = *o.components_[i];
            // Runs for disabled components too: onCreate follows the object's first activation,
            // while onActivate waits until the component is enabled as well.
            runComponentCreate(c);
            if (o.activeInHierarchy_ && c.enabled_) activateComponent(c);
        }
    } else {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            deactivateComponent(c);
            routines_.stopAll(c);
        }
    }
    reportActive(o);
}

void World::reportActive(GameObject& o) {
    // Hooks may have turned the object over again; systems hear only real changes, in pairs.
    const bool now = o.activeInHierarchy_ && !o.destroyPending_;
    // If onActivate turns the object straight off, the nested call compares false with the old
    // false and reports nothing; the outer call then does the same, so systems never hear of the
    // flicker.
    if (now == o.reportedActive_) return;
    o.reportedActive_ = now;
    for (auto& s : systems_) s->onActiveChanged(o, now);
}

void World::processStarts() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        // Components queued by an onStart hook land in the emptied queue and start in the next
        // round of this loop, within the same call.
        batch.swap(startQueue_);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared even when the start is skipped below, so a component that is off now can be
            // queued again at its next activation.
            c->startQueued_ = false;
            if (c->started_ || !c->active_ || c->object_->destroyPending_) continue;
            c->started_ = true;
            joinStepLists(*c);
            c->onStart();
        }
    }
}

void World::goLive(const std::vector<GameObject*>& built) {
    // First every object of the build becomes live and, where it will be active, counts as
    // active; only then do the creation steps run, so each of them can find all the others.
    std::vector<Ref<GameObject>> activate;
    std::vector<Ref<GameObject>> joined;  // live objects moved under the build
    for (GameObject* o : built) {
        // The lookup goes by address, without touching the object. Objects already made live
        // through an earlier entry's tree are skipped.
        if (!owned_.count(o) || o->live_) continue;
        // Climbs to the highest ancestor that is not live yet, because a child's state is worked
        // out from its parent's, which must be settled first.
        GameObject* top = o;
        while (top->parent_ && !top->parent_->live_) top = top->parent_;
        std::vector<GameObject*> stack{top};
        while (!stack.empty()) {
            GameObject* x = stack.back();
            stack.pop_back();
            x->live_ = true;
            const bool parentActive = x->parent_ ? x->parent_->activeInHierarchy_ : true;
            if (parentActive && x->activeSelf_ && !x->destroyPending_) {
                x->activeInHierarchy_ = true;
                x->activationPending_ = true;
                activate.push_back(x);
            }
            // Pushed in reverse, so the stack hands children back in scene order and activation
            // follows that order. Live children keep their state until the pass over joined.
            for (auto it = x->children_.rbegin(); it != x->children_.rend(); ++it) {
                if ((*it)->live_)
                    joined.push_back(*it);
                else
                    stack.push_back(*it);
            }
        }
    }
    // An earlier hook may have destroyed the object, switched it off or already activated it; the
    // Ref and activationPending_ catch these cases.
    for (auto& r : activate)
        if (GameObject* o = r.get(); o && o->activationPending_) setActiveInHierarchy(*o, true);
    for (auto& r : joined)
        if (GameObject* o = r.get(); o && !o->destroyPending_)
            o->refreshActive(o->parent_ ? o->parent_->activeInHierarchy_ : true);
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(const std::string& name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, name));
    GameObject* o = owned.get();
    // The key is the object's own address, so owned_.count(p) can tell whether a pointer is still
    // owned without dereferencing it.
    owned_.emplace(o, std::move(owned));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    if (buildDepth_ > 0) {
        building_.push_back(o);
    } else {
        o->live_ = true;
        o->refreshActive(parent ? parent->activeInHierarchy_ : true);
    }
    return o;
}

// The outermost build is done: everything it made goes live together.
void World::finishBuild() {
    std::vector<GameObject*> built;
    // Emptied before any hook runs, so creation steps that instantiate prefabs collect their own
    // builds from scratch.
    built.swap(building_);
    goLive(built);
}

GameObject* World::instantiate(const Prefab& prefab, GameObject* parent) {
    ++buildDepth_;
    GameObject* root = createObject(prefab.name(), nullptr);
    try {
        prefab.build(*root, *this);
    } catch (...) {
        --buildDepth_;
        destroyTree(root);
        if (buildDepth_ == 0) building_.clear();
        throw;
    }
    --buildDepth_;
    if (parent) root->setParent(parent, false);
    if (buildDepth_ == 0) finishBuild();
    return root;
}

GameObject* World::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    ++buildDepth_;  // place it before it goes live, so creation steps see the placement
    GameObject* root = nullptr;
    try {
        // The depth goes from 1 to 2 and back to 1 inside this call, so its own finishBuild check
        // fails and nothing goes live until the placement is set.
        root = instantiate(prefab, nullptr);
    } catch (...) {
        --buildDepth_;
        if (buildDepth_ == 0) building_.clear();
        throw;
    }
    root->transform().setPositionAndRotation(position, rotation);
    if (parent) root->setParent(parent, true);
    --buildDepth_;
    if (buildDepth_ == 0) finishBuild();
    return root;
}

GameObject* World::instantiateInactive(const Prefab& prefab, const Vec3& position, const Quat& rotation) {
    ++buildDepth_;  // switched off before it goes live, so no creation step runs yet
    GameObject* root = nullptr;
    try {
        root = instantiate(prefab, position, rotation);
    } catch (...) {
        --buildDepth_;
        if (buildDepth_ == 0) building_.clear();
        throw;
    }
    root->setActive(false);
    --buildDepth_;
    if (buildDepth_ == 0) finishBuild();
    return root;
}

// The whole subtree is marked, so searches and steps pass it over from now on, but only the top is
// queued since destroyTree takes the rest. The guard is destroyRequested_, because destroyPending_
// may merely come from a parent's request.
void World::destroy(GameObject* object) {
    if (!object || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
    destroyQueue_.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    assert(component != component->object_->transform_ && "a Transform goes with its object");
    // The assert vanishes in builds with NDEBUG; this check still refuses the request there.
    if (component == component->object_->transform_) {
        log::error("a Transform goes with its object; '", component->object_->name_, "' keeps it");
        return;
    }
    component->destroyed_ = true;
    componentDestroyQueue_.push_back(component);
}

void World::destroyImmediate(GameObject* object) {
    assert(!time_.inPhysicsStep && "no removals during a physics step");
    if (object && owned_.count(object)) destroyTree(object);
}

void World::destroyPendingObjects() {
    // onDestroy hooks may queue further removals, so this repeats until both queues are empty.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            GameObject* o = c->object_;
            deactivateComponent(*c);
            finishComponent(*c);
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& r : objs)
            if (GameObject* o = r.get()) destroyTree(o);
    }
}

// Works from the top down for deactivation and from the bottom up for destruction. For a parent P
// with child C: P's onDeactivate, C's onDeactivate, C's onDestroy, C freed, then P's onDestroy.
// The pointer is dead once this returns.
void World::destroyTree(GameObject* o) {
    o->destroyPending_ = true;
    if (o->activeInHierarchy_) {
        o->activationPending_ = false;
        o->activeInHierarchy_ = false;
        // By index: a hook may add components while they go.
        for (size_t i = 0; i < o->components_.size(); ++i) deactivateComponent(*o->components_[i]);
    }
    reportActive(*o);
    // A copy of references, because hooks may remove or move children meanwhile; one that has been
    // hung under another parent is spared by the parent_ check.
    const std::vector<Ref<GameObject>> kids(o->children_.rbegin(), o->children_.rend());
    for (auto& r : kids)
        if (GameObject* k = r.get(); k && k->parent_ == o) destroyTree(k);
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        c.destroyed_ = true;
        finishComponent(c);
    }
    for (auto& s : systems_) s->onDestroyObject(*o);
    // From the back: whole scenes go last root first, which keeps this cheap.
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    // A reverse iterator's base() lies one past its element, so next(it).base() is the forward
    // iterator to that same element; for the last entry it is end() - 1.
    if (auto it = std::find(list.rbegin(), list.rend(), o); it != list.rend()) list.erase(std::next(it).base());
    // Raw pointers again: a build still in progress must not hand a freed object to goLive.
    if (!building_.empty())
        building_.erase(std::remove(building_.begin(), building_.end(), o), building_.end());
    if (o->tag_ != GameObject::kUntagged) retag(*o, GameObject::kUntagged);
    owned_.erase(o);
}

void World::finishComponent(Component& c) {
    // A component whose object was never active has had no onCreate, so it gets no onDestroy
    // either.
    if (c.created_ && !c.destroyRan_) {
        c.destroyRan_ = true;
        c.onDestroy();
    }
    // Comes after onDestroy, so timed calls and routines which that hook sets up are ended too.
    invokes_.cancelAll(c);
    routines_.stopAll(c);
    if (c.created_) unregisterComponent(&c);
}

void World::keepOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;
    object->survivesLoad_ = true;
}

void World::visitUntil(const std::function<bool(GameObject&)>& fn) const {
    // One kept stack per nesting depth (a visit may search again): searches allocate nothing.
    if (visitStacks_.size() <= visitDepth_) visitStacks_.resize(visitDepth_ + 1);
    std::vector<GameObject*>& stack = visitStacks_[visitDepth_];
    // Restores the depth on every way out, including an exception from fn, so the next search gets
    // the right stack.
    struct Depth {
        size_t& d;
        ~Depth() { --d; }
    } depth{++visitDepth_};
    stack.assign(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (fn(*o)) return;
        // Children are read after fn, so those it adds under this object are visited too. The
        // stack holds raw pointers: fn may call destroy(), which only marks, but must not free
        // objects still waiting here.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    visitUntil([&](GameObject& o) {
        fn(o);
        return false;
    });
}

GameObject* World::find(const std::string& nameOrPath, bool includeInactive) const {
    if (nameOrPath.empty()) return nullptr;
    auto usable = [&](const GameObject& o) {
        return !o.destroyPending_ && (includeInactive || o.activeInHierarchy_);
    };
    if (nameOrPath.find('/') == std::string::npos) {
        GameObject* found = nullptr;
        visitUntil([&](GameObject& o) {
            if (o.name_ == nameOrPath && usable(o)) {
                found = &o;
                return true;
            }
            return false;
        });
        return found;
    }
    // "A/B/C": the first object named A anywhere (a leading "/" anchors it at the roots),
    // then children by name.
    std::vector<std::string> parts;
    // "/A/B" splits into an empty part, "A" and "B", and the empty first part marks the anchor. A
    // trailing "/" adds no part, and "/" alone ends with no parts and finds nothing.
    std::stringstream ss(nameOrPath);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    const bool anchored = parts.front().empty();
    if (anchored) parts.erase(parts.begin());
    if (parts.empty()) return nullptr;
    // Backtracks among siblings of the same name: if the first "B" has no "C", the next "B" is
    // tried. Only the last object of the path has to be usable.
    std::function<GameObject*(GameObject*, size_t)> descend = [&](GameObject* o, size_t i) -> GameObject* {
        if (i == parts.size()) return usable(*o) ? o : nullptr;
        for (GameObject* c : o->children_)
            if (c->name_ == parts[i])
                if (GameObject* r = descend(c, i + 1)) return r;
        return nullptr;
    };
    GameObject* found = nullptr;
    if (anchored) {
        for (GameObject* r : roots_)
            if (r->name_ == parts[0])
                if ((found = descend(r, 1))) return found;
        return nullptr;
    }
    visitUntil([&](GameObject& o) {
        if (o.name_ == parts[0]) found = descend(&o, 1);
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.tag_ == tag && o.activeInHierarchy_ && !o.destroyPending_) out.push_back(&o);
    });
    return out;
}

// Taking the tag it already has moves an object to the end of that list. Emptied lists stay in the
// map, and unordered_map keeps references to its values valid as it grows, so a running
// forEachWithTag keeps its list.
void World::retag(GameObject& o, const std::string& tag) {
    if (o.tag_ != GameObject::kUntagged) {
        auto& from = tagged_[o.tag_];
        // From the back: a scene goes in the reverse of the order it was made in.
        if (auto it = std::find(from.rbegin(), from.rend(), &o); it != from.rend()) from.erase(std::next(it).base());
    }
    if (tag != GameObject::kUntagged) tagged_[tag].push_back(&o);
}

GameObject* World::findWithTag(const std::string& tag) const {
    // Walks the scene instead of using tagged_, because the first match in scene order need not be
    // the first to have taken the tag.
    GameObject* found = nullptr;
    visitUntil([&](GameObject& o) {
        if (o.tag_ == tag && o.activeInHierarchy_ && !o.destroyPending_) found = &o;
        return found != nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- scenes

void World::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void World::setSceneSource(std::function<SceneBuilder(const std::string&)> source) {
    sceneSource_ = std::move(source);
}

World::SceneBuilder World::findScene(const std::string& name) const {
    auto it = scenes_.find(name);
    // Scenes registered in code win over the source. The builder is returned as a copy, so
    // registering the name again during a load does not disturb the one that is running.
    if (it != scenes_.end()) return it->second;
    if (sceneSource_) return sceneSource_(name);
    return {};
}

bool World::hasScene(const std::string& name) const { return static_cast<bool>(findScene(name)); }

bool World::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log::error("scene '", name, "' is not there; staying in '", sceneName_, "'");
        return false;
    }
    // A later request in the same frame replaces this one; frame() looks the builder up again when
    // it makes the switch.
    pendingScene_ = name;
    scenePending_ = true;
    return true;
}

bool World::loadSceneNow(const std::string& name) {
    SceneBuilder b = findScene(name);
    if (!b) {
        log::error("scene '", name, "' is not there; staying in '", sceneName_, "'");
        return false;
    }
    // An immediate switch drops any request still waiting for the end of the frame.
    scenePending_ = false;
    destroyPendingObjects();
    performSceneLoad(name, b);
    compactComponents();
    return true;
}

void World::performSceneLoad(const std::string& name, const SceneBuilder& builder) {
    for (auto& s : systems_) s->onSceneUnload(*this);
    // Last root first (see destroyTree); references, since a hook may take others with it.
    std::vector<Ref<GameObject>> leaving;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (!(*it)->survivesLoad_) leaving.emplace_back(*it);
    // A root that a hook has hung under another object since the list was made is no longer a
    // root, and shares the fate of its new parent.
    for (auto& r : leaving)
        if (GameObject* o = r.get(); o && !o->parent_) destroyTree(o);
    sceneName_ = name;
    for (auto& s : systems_) s->onSceneBuilding(*this);

    ++buildDepth_;
    try {
        builder(*this);
    } catch (...) {
        --buildDepth_;
        std::vector<GameObject*> built;
        // Swapped out because destroyTree erases from building_, which would upset a loop over it.
        // Children go with their roots, and the owned_ lookup skips what is already gone.
        built.swap(building_);
        for (GameObject* o : built)
            if (owned_.count(o) && !o->parent_) destroyTree(o);
        building_.clear();
        throw;
    }
    --buildDepth_;
    finishBuild();

    // Listeners may subscribe or unsubscribe while being called, so a copy is walked. The id check
    // below skips those removed meanwhile, and new ones wait for the next load.
    const auto listeners = sceneListeners_;
    for (const auto& l : listeners) {
        if (l.owned && !l.owner) continue;
        bool still = std::any_of(sceneListeners_.begin(), sceneListeners_.end(),
                                 [&](const SceneListener& x) { return x.id == l.id; });
        if (still) l.fn(name);
    }
    sceneListeners_.erase(std::remove_if(sceneListeners_.begin(), sceneListeners_.end(),
                                         [](const SceneListener& l) { return l.owned && !l.owner; }),
                          sceneListeners_.end());
}

int World::subscribeSceneLoaded(SceneLoadedFn fn, Component* owner) {
    const int id = nextListenerId_++;
    // The last field records whether an owner was given at all, since an empty Ref alone cannot
    // tell an owner that is gone from a subscription that never had one.
    sceneListeners_.push_back({id, std::move(fn), Ref<Component>(owner), owner != nullptr});
    return id;
}

void World::unsubscribeSceneLoaded(int id) {
    sceneListeners_.erase(std::remove_if(sceneListeners_.begin(), sceneListeners_.end(),
                                         [id](const SceneListener& l) { return l.id == id; }),
                          sceneListeners_.end());
}

// ---------------------------------------------------------------- prefabs

void World::registerPrefab(PrefabRef prefab) { prefabs_[prefab->name()] = std::move(prefab); }

void World::setPrefabSource(std::function<PrefabRef(const std::string&)> source) {
    prefabSource_ = std::move(source);
}

PrefabRef World::prefab(const std::string& name) const {
    // Registered prefabs win over the source, whose answers are not stored here, so each lookup of
    // an unregistered name asks it again.
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second;
    if (prefabSource_) return prefabSource_(name);
    return nullptr;
}

}  // namespace eng
