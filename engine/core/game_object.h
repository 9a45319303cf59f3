#pragma once
// A game object: a name, a tag, an active flag, a place in the hierarchy, a Transform (always its
// first component) and further components. Objects are created and destroyed through the World.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace eng {

class World;

class GameObject : public Entity {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    static constexpr const char* kUntagged = "Untagged";
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool destroyPending() const { return destroyPending_; }
    bool survivesSceneLoad() const { return survivesLoad_; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(int index) const;
    int siblingIndex() const;
    // Reparents; the world placement stays unless `keepWorldPlacement` is false (then the local
    // placement stays). nullptr makes it a root object.
    void setParent(GameObject* parent, bool keepWorldPlacement = true);
    bool isDescendantOf(const GameObject* ancestor) const;
    // Path of names from the root, "A/B/C".
    std::string path() const;

    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->stepHooks_ = Component::stepHooksOf<T>();
        T* raw = c.get();
        attach(std::move(c), std::type_index(typeid(T)));
        return raw;
    }
    // Adds a component of a registered type by name; nullptr when the name is unknown.
    Component* addComponent(const std::string& typeName);
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Visits the components of class T without building a list (for per-frame code).
    template <class T, class Fn> void forEachComponent(Fn&& fn) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    // First component whose registered type is `typeName` or derives from it.
    Component* getComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void removeComponent(Component* c);

private:
    friend class World;
    friend class Component;
    explicit GameObject(World& world, std::string name);
    void attach(std::unique_ptr<Component> c, std::type_index type);
    void attachTyped(std::unique_ptr<Component> c, const struct TypeInfo* info);
    void refreshActive(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;  // false while a scene or prefab is still being built
    // Counted as active (findable) while its components still wait for their creation steps,
    // which run once every object built with it is in place.
    bool activationPending_ = false;
    bool reportedActive_ = false;  // what the systems were last told (onActiveChanged)
    bool destroyPending_ = false;
    bool destroyRequested_ = false;  // destroy() named this object itself, not only an ancestor
    bool survivesLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;  // owned by the World
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
};

template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace eng
