#pragma once
// A template (prefab): a recipe that builds an object tree. Each copy is built afresh, so
// references between the template's own objects point at the copy's objects.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class GameObject;
class World;

class Prefab {
public:
    // `build` fills `root` (already named after the prefab) with components and children.
    using Builder = std::function<void(GameObject& root, World& world)>;
    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const { return name_; }
    void build(GameObject& root, World& world) const { build_(root, world); }

private:
    std::string name_;
    Builder build_;
};

using PrefabRef = std::shared_ptr<const Prefab>;

}  // namespace eng
