#pragma once
// What a PATH in a scenario names, read and written as JSON.
//
//   Object                      an object by name (first in scene order) or "Parent/Child" path
//   Object.field                active, activeInHierarchy, name, tag, layer, childCount, path
//   Object.Type                 a component, by its inspector type name
//   Object.Type.field           a component field ("enabled" too)
//   Class.field                 a class-wide value
//   prefs.KEY  time.scale|game|real|frame  scene.name  screen.notice  ads.shown  ads.requests[.primary|.secondary]
// Names may hold spaces ("Mission 3.Mission.missionTime"): the longest object name or path that
// exists is taken, then a component type, then a field.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace eng {

class World;
class GameObject;
class Component;

class ValuePath {
public:
    enum class Kind { Object, ObjectField, Component, ComponentField, StaticField, Pref, Clock, Scene, Ads };

    // Throws ScriptError naming what is missing.
    static ValuePath resolve(World& world, const std::string& text);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    GameObject* object() const { return object_.get(); }
    Component* component() const { return component_.get(); }

    Json get() const;
    // Throws ScriptError for a read-only target or a value that does not fit.
    void set(const Json& value) const;

private:
    ValuePath(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    static bool resolveOnObject(GameObject& o, const std::string& rest, ValuePath& out, std::string& why);
    static bool resolveStatic(const std::string& text, ValuePath& out, std::string& why);

    Kind kind_;
    std::string text_;
    World* world_ = nullptr;
    Ref<GameObject> object_;
    Ref<Component> component_;
    const FieldInfo* field_ = nullptr;
    const StaticFieldInfo* staticField_ = nullptr;
    std::string name_;  // object field, pref key, clock, ads value
};

}  // namespace eng
