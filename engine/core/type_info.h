#pragma once
// The one description of every component type: its fields and operations by name. Scene
// loading, the automation's get/set/invoke, the dump and timed invocations all read it.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

using Json = nlohmann::json;

class Component;
class GameObject;
class Prefab;
class AudioClip;

// A value that does not fit a field, or a reference that names nothing.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns references into text and back. Content files resolve paths within the file being
// loaded; the automation resolves them in the running scene.
class RefContext {
public:
    virtual ~RefContext() = default;
    virtual GameObject* resolveObject(const std::string& path) const = 0;
    virtual std::string objectPath(const GameObject* object) const = 0;
    virtual std::shared_ptr<const Prefab> resolvePrefab(const std::string& name) const = 0;
    virtual std::shared_ptr<const AudioClip> resolveClip(const std::string& name) const = 0;
};

// Resolves objects by path in the current scene, prefabs and clips by resource name.
const RefContext& sceneRefContext();

struct FieldInfo {
    std::string name;
    std::string kind;  // "bool", "int", "float", "string", "vec3", "color", "object", "list<...>", ...
    bool readOnly = false;
    std::function<Json(Component&, const RefContext&)> get;
    std::function<void(Component&, const Json&, const RefContext&)> set;
};

struct MethodInfo {
    std::string name;
    std::vector<std::string> params;  // kinds, as for fields
    bool routine = false;             // calling it starts a waiting routine
    std::function<bool(const std::vector<Json>&)> accepts;
    std::function<Json(Component&, const std::vector<Json>&, const RefContext&)> call;
};

struct StaticFieldInfo {
    std::string name;
    std::string kind;
    std::function<Json(const RefContext&)> get;
    std::function<void(const Json&, const RefContext&)> set;  // empty when read-only
};

struct StaticMethodInfo {
    std::string name;
    std::vector<std::string> params;
    std::function<bool(const std::vector<Json>&)> accepts;
    std::function<Json(const std::vector<Json>&, const RefContext&)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    bool described = false;  // its fields and operations are filled in (registerType)
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticFieldInfo> staticFields;
    std::vector<StaticMethodInfo> staticMethods;

    const FieldInfo* findField(const std::string& n) const;
    // The overload of `n` that takes these arguments, nullptr when none does.
    const MethodInfo* findMethod(const std::string& n, const std::vector<Json>& args) const;
    // Any overload of `n` taking no argument (timed invocations and routines by name).
    const MethodInfo* findMethod(const std::string& n) const;
    // The same, for a name that is no std::string yet (timed calls: no string made).
    const MethodInfo* findMethodNamed(std::string_view n) const;
    bool hasMethod(const std::string& n) const;
    const StaticFieldInfo* findStaticField(const std::string& n) const;
    const StaticMethodInfo* findStaticMethod(const std::string& n, const std::vector<Json>& args) const;
    bool isA(const TypeInfo* other) const;
    // Every field, the base type's first.
    std::vector<const FieldInfo*> allFields() const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(const std::string& name, std::type_index cppType, const TypeInfo* base);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index cppType) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    // Class-wide values and operations of classes that are no component (SaveData, UiPanels…).
    TypeInfo& addStaticClass(const std::string& name);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace eng
