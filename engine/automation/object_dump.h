#pragma once
// Object trees as JSON, for the scenario `dump` command and for debugging: names, tags, layers,
// active flags, local placements, every component with all its fields, then the children, keys
// in that order.
#include <nlohmann/json.hpp>

namespace eng {

class GameObject;
class Component;
class World;

using OrderedJson = nlohmann::ordered_json;

OrderedJson dumpComponent(Component& component);
OrderedJson dumpObject(GameObject& object);
// {"scene": name, "objects": [every root, in scene order]}.
OrderedJson dumpScene(const World& world);

}  // namespace eng
