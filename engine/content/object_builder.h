#pragma once
// Builds the objects of one content file. Objects and components are made first; field values
// are set by finish(), after the whole file exists, so references may point forwards. A path in
// a reference is looked up in the nearest template copy it was written in, then in the file,
// then in the running scene.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace eng {

class ContentLibrary;
class GameObject;
class World;
struct FieldInfo;

class ObjectBuilder {
public:
    ObjectBuilder(const ContentLibrary& library, World& world);
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // A scene document {"objects": [...]}: its objects become new roots.
    void buildScene(const Json& document, const std::string& file);
    // The template `name`'s document: fills `root`, which the world already made for the copy.
    void buildTemplate(const std::string& name, const Json& document, const std::string& file,
                       GameObject& root);
    // Sets every field value read so far; throws ContentError for one that does not fit.
    void finish();

    struct Scope {
        std::vector<GameObject*> roots;
        const Scope* outer = nullptr;
    };

private:
    struct PendingField {
        Ref<Component> component;
        const FieldInfo* field;
        Json value;
        const Scope* scope;
        std::string file;
        std::string label;  // "Type.field"
    };

    GameObject* make(const Json& desc, GameObject* parent, const std::string& file, const Scope& scope);
    // `keepName`: an outer object already gave this one its name. `overriding`: the object came
    // from a template and `desc` only changes it.
    void fill(GameObject& object, const Json& desc, const std::string& file, const Scope& scope, bool keepName,
              bool overriding = false);
    void applyTemplate(GameObject& object, const std::string& name, const std::string& file, const Scope& scope,
                       bool keepName);
    void addComponents(GameObject& object, const Json& list, bool updateExisting, const std::string& file,
                       const Scope& scope);
    Scope& newScope(GameObject* root, const Scope* outer);

    const ContentLibrary& library_;
    World& world_;
    std::deque<Scope> scopes_;  // stable addresses: pending fields point at them
    std::vector<PendingField> pending_;
    std::vector<std::string> templateStack_;  // templates being expanded, to catch cycles
    std::vector<std::shared_ptr<const Json>> held_;
    int depth_ = 0;  // objects being filled, one inside the other (children and templates)

public:
    // Deeper object trees are refused: building, activating and destroying recurse per level.
    static constexpr int kMaxObjectDepth = 256;
};

}  // namespace eng
