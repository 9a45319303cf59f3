#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <sstream>

#include "engine/core/core_types.h"
#include "engine/core/log.h"

namespace eng {

namespace {
World* gCurrent = nullptr;
}

World::World() : previous_(gCurrent) {
    registerCoreTypes();
    gCurrent = this;
}

World::~World() {
    // Components may reach the world while they go; keep it current until the end.
    World* self = this;
    gCurrent = self;
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) destroyTree(r);
    routines_.clear();
    invokes_.clear();
    systems_.clear();
    gCurrent = previous_;
}

World& World::current() {
    assert(gCurrent && "no World exists");
    return *gCurrent;
}
bool World::hasCurrent() { return gCurrent != nullptr; }

// ---------------------------------------------------------------- the frame

void World::frame(float realDelta) {
    gCurrent = this;
    if (realDelta < 0) realDelta = 0;
    if (realDelta > time_.maxFrameStep) realDelta = time_.maxFrameStep;
    time_.realDelta = realDelta;
    time_.real += realDelta;
    time_.gameDelta = realDelta * time_.scale;
    time_.game += time_.gameDelta;
    ++time_.frame;
    const float frameGameDelta = time_.gameDelta;

    for (auto& s : systems_) s->onInput(*this);

    processStarts();
    physicsAccumulator_ += frameGameDelta;
    // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
    while (physicsAccumulator_ + 1e-9 >= time_.fixedStep) {
        physicsAccumulator_ -= time_.fixedStep;
        time_.inPhysicsStep = true;
        time_.gameDelta = time_.fixedStep;
        for (size_t i = 0; i < live_.size(); ++i) {
            Component* c = live_[i];
            if (c && c->started_ && c->active_ && !c->object_->destroyPending_) c->onPhysicsStep();
        }
        for (auto& s : systems_) s->onPhysicsStep(*this, time_.fixedStep);
        time_.inPhysicsStep = false;
        time_.gameDelta = frameGameDelta;
    }

    processStarts();
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c && c->started_ && c->active_ && !c->object_->destroyPending_) c->onFrame();
    }

    invokes_.run(time_.game);
    routines_.run(time_);
    for (auto& s : systems_) s->onTimers(*this);

    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c && c->started_ && c->active_ && !c->object_->destroyPending_) c->onAfterFrame();
    }

    destroyPendingObjects();
    if (scenePending_) {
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

// ---------------------------------------------------------------- lifecycle

void World::registerComponent(Component* c) {
    c->liveIndex_ = live_.size();
    live_.push_back(c);
}

void World::unregisterComponent(Component* c) {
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
    c.created_ = true;
    if (&c != c.object_->transform_) registerComponent(&c);
    c.onCreate();
}

void World::queueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void World::activateComponent(Component& c) {
    if (c.active_ || c.destroyed_ || !c.created_) return;
    c.active_ = true;
    c.onActivate();
    if (c.active_ && &c != c.object_->transform_) queueStart(&c);
}

void World::deactivateComponent(Component& c) {
    if (!c.active_) return;
    c.active_ = false;
    c.onDeactivate();
}

void World::setActiveInHierarchy(GameObject& o, bool active) {
    o.activeInHierarchy_ = active;
    if (active) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            if (!o.activeInHierarchy_) break;  // a hook turned the object off again
            Component& c = *o.components_[i];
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
    for (auto& s : systems_) s->onActiveChanged(o, o.activeInHierarchy_);
}

void World::processStarts() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(startQueue_);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->active_ || c->object_->destroyPending_) continue;
            c->started_ = true;
            c->onStart();
        }
    }
}

void World::goLive(GameObject* root) {
    if (root->live_) return;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->live_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
    if (!root->destroyPending_)
        root->refreshActive(root->parent_ ? root->parent_->activeInHierarchy_ : true);
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(const std::string& name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, name));
    GameObject* o = owned.get();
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
    if (buildDepth_ == 0) {
        std::vector<GameObject*> built;
        built.swap(building_);
        for (GameObject* o : built)
            if (owned_.count(o)) goLive(o);
    }
    return root;
}

GameObject* World::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    ++buildDepth_;  // place it before it goes live, so creation steps see the placement
    GameObject* root = nullptr;
    try {
        root = instantiate(prefab, nullptr);
    } catch (...) {
        --buildDepth_;
        if (buildDepth_ == 0) building_.clear();
        throw;
    }
    root->transform().setPositionAndRotation(position, rotation);
    if (parent) root->setParent(parent, true);
    --buildDepth_;
    if (buildDepth_ == 0) {
        std::vector<GameObject*> built;
        built.swap(building_);
        for (GameObject* o : built)
            if (owned_.count(o)) goLive(o);
    }
    return root;
}

void World::destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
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
    component->destroyed_ = true;
    componentDestroyQueue_.push_back(component);
}

void World::destroyImmediate(GameObject* object) {
    assert(!time_.inPhysicsStep && "no removals during a physics step");
    if (object && owned_.count(object)) destroyTree(object);
}

void World::destroyPendingObjects() {
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            GameObject* o = c->object_;
            deactivateComponent(*c);
            if (c->created_) c->onDestroy();
            invokes_.cancelAll(*c);
            routines_.stopAll(*c);
            unregisterComponent(c);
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

void World::destroyTree(GameObject* o) {
    o->destroyPending_ = true;
    if (o->activeInHierarchy_) {
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) deactivateComponent(*c);
        for (auto& s : systems_) s->onActiveChanged(*o, false);
    }
    const std::vector<GameObject*> kids = o->children_;
    for (GameObject* k : kids) destroyTree(k);
    for (auto& c : o->components_) {
        if (c->created_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->onDestroy();
        }
        c->destroyed_ = true;
        invokes_.cancelAll(*c);
        routines_.stopAll(*c);
        if (c->created_) unregisterComponent(c.get());
    }
    for (auto& s : systems_) s->onDestroyObject(*o);
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    building_.erase(std::remove(building_.begin(), building_.end(), o), building_.end());
    owned_.erase(o);
}

void World::keepOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;
    object->survivesLoad_ = true;
}

void World::visitUntil(const std::function<bool(GameObject&)>& fn) const {
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (fn(*o)) return;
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
    std::stringstream ss(nameOrPath);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    const bool anchored = parts.front().empty();
    if (anchored) parts.erase(parts.begin());
    if (parts.empty()) return nullptr;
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

GameObject* World::findWithTag(const std::string& tag) const {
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
    scenePending_ = false;
    destroyPendingObjects();
    performSceneLoad(name, b);
    compactComponents();
    return true;
}

void World::performSceneLoad(const std::string& name, const SceneBuilder& builder) {
    for (auto& s : systems_) s->onSceneUnload(*this);
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots)
        if (!r->survivesLoad_ && owned_.count(r)) destroyTree(r);
    sceneName_ = name;

    ++buildDepth_;
    try {
        builder(*this);
    } catch (...) {
        --buildDepth_;
        std::vector<GameObject*> built;
        built.swap(building_);
        for (GameObject* o : built)
            if (owned_.count(o) && !o->parent_) destroyTree(o);
        building_.clear();
        throw;
    }
    --buildDepth_;
    std::vector<GameObject*> built;
    built.swap(building_);
    for (GameObject* o : built)
        if (owned_.count(o)) goLive(o);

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
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second;
    if (prefabSource_) return prefabSource_(name);
    return nullptr;
}

}  // namespace eng
