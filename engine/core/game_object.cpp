/*
 * Keeps the object tree, the active state and the components of a game object in step. setActive,
 * setParent and attachTyped change the local data first and then ask the World to run the hooks
 * that follow from it. Hooks may change the same objects again, so flags are read anew afterwards
 * and refreshActive walks a copy of the child list. Objects that are not live yet only record such
 * changes, and no hooks run for them.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"

namespace eng {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    // The Transform is attached by hand, so components_ starts with it and transform_ is set
    // before anything else can be attached.
    auto t = std::make_unique<Transform>();
    t->object_ = this;
    t->type_ = TypeRegistry::instance().find<Transform>();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // The World is told while tag_ still holds the old value, so it has both tags at hand.
    world_->retag(*this, t);
    tag_ = std::move(t);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (!live_ || destroyPending_) return;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    if (!live_) return;  // a build in progress goes live as a whole
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) world_->setActiveInHierarchy(*this, now);
    // The hooks above may have changed the flag again; children follow what holds now.
    const std::vector<GameObject*> kids = children_;
    // A hook may move a child elsewhere while the copy is walked; the parent test skips it, as it
    // no longer follows this object.
    for (GameObject* c : kids)
        if (c->parent_ == this) c->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return;
    assert(parent != this && !(parent && parent->isDescendantOf(this)));
    if (parent == this || (parent && parent->isDescendantOf(this))) {
        log::error("'", name_, "' cannot go under itself or its own child '", parent->name_, "'");
        return;
    }
    // Read before relinking, because world placement is worked out through the parent chain.
    const Vec3 pos = transform_->position();
    const Quat rot = transform_->rotation();
    const Vec3 scale = transform_->lossyScale();

    // What the physics watches here and below moves to the new ancestors' counts.
    const int64_t watched = transform_->watchedBelow_;
    if (parent_ && watched) parent_->transform_->countWatched(-watched);
    auto& from = parent_ ? parent_->children_ : world_->roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : world_->roots_).push_back(this);
    if (parent_ && watched) parent_->transform_->countWatched(watched);
    transform_->markMoved();
    transform_->movedByCode();

    if (keepWorldPlacement) {
        transform_->setPosition(pos);
        transform_->setRotation(rot);
        // Under a parent of world scale 2, a world scale of 6 becomes a local 3. A parent scale of
        // 0 cannot be divided by, so the old world value is used as it is.
        Vec3 ps = parent_ ? parent_->transform().lossyScale() : Vec3(1.0f);
        transform_->setLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x,
                                   ps.y != 0 ? scale.y / ps.y : scale.y,
                                   ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    if (destroyPending_ && !destroyRequested_ && !(parent_ && parent_->destroyPending_)) {
        // Marked only because its old parent goes: taken out from under it before the end of
        // the frame, it stays (with whatever below it was not destroyed in its own right).
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->destroyRequested_) continue;
            o->destroyPending_ = false;
            for (GameObject* c : o->children_) stack.push_back(c);
        }
    }
    // Comes after the unmarking above, so an object that was just spared takes on the active state
    // of its new parent too.
    if (live_ && !destroyPending_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    // Tests again because the refresh may have run hooks that switched off or destroyed the
    // object.
    if (!live_ || !activeInHierarchy_ || destroyPending_) return;
    std::vector<GameObject*> below{this};
    while (!below.empty()) {
        GameObject* o = below.back();
        below.pop_back();
        // By index: a hook may add components.
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (Component& c = *o->components_[i]; c.active_ && !c.destroyed_) c.onParentChanged();
        for (GameObject* k : o->children_) below.push_back(k);
    }
}

void GameObject::attach(std::unique_ptr<Component> c, std::type_index type) {
    attachTyped(std::move(c), TypeRegistry::instance().find(type));
}

void GameObject::attachTyped(std::unique_ptr<Component> c, const TypeInfo* info) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = info;
    components_.push_back(std::move(c));
    // On an active object the hooks run at once. While the object's own activation is still
    // pending none run here.
    if (live_ && activeInHierarchy_ && !activationPending_ && !destroyPending_) {
        world_->runComponentCreate(*raw);
        // onCreate may have disabled the component, switched off the object or asked for
        // destruction, so each is tested again.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) world_->activateComponent(*raw);
    }
}

Component* GameObject::addComponent(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info || !info->create) {
        log::error("no component type '", typeName, "'");
        return nullptr;
    }
    auto c = info->create();
    Component* raw = c.get();
    attachTyped(std::move(c), info);
    return raw;
}

Component* GameObject::getComponent(const std::string& typeName) const {
    const TypeInfo* want = TypeRegistry::instance().find(typeName);
    if (!want) return nullptr;
    // Finds the first match in attach order, derived types included; components of unregistered
    // types are passed over.
    for (auto& c : components_)
        if (!c->destroyed_ && c->typeInfo() && c->typeInfo()->isA(want)) return c.get();
    return nullptr;
}

void GameObject::removeComponent(Component* c) { world_->destroy(c); }

}  // namespace eng
