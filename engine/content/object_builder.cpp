/*
 * Turns parsed content JSON into game objects in two passes. In the first, buildScene or
 * buildTemplate sends each object description through fill, which sets names, tags and placement
 * at once, expands templates and child lists by calling itself again, and queues component fields
 * in pending_. In the second, finish sets the queued fields, resolving paths from the scope each
 * field was written in. The caller must therefore call finish after a build, on the same builder,
 * since the queue points into its scopes_. Bad input is thrown as a ContentError naming the file
 * and, where known, the object and key.
 */
#include "engine/content/object_builder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/scene_ref_context.h"
#include "engine/inspector/field_codec.h"

namespace eng {

namespace {

// "//" is a comment (generated files name their generator there).
const char* const kObjectKeys[] = {"name",  "tag",      "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "//"};

std::string labelOf(const GameObject& o) {
    if (!o.name().empty()) return o.path();
    return o.parent() ? o.parent()->path() + "/<unnamed>" : std::string("<unnamed>");
}

// A leading slash gives an empty first part, which findInScope reads as its anchor: /A/B becomes
// an empty part, A and B. A trailing slash adds nothing, and an empty path gives no parts.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    return parts;
}

// Matches parts[i] and onwards below o and backtracks: when two children are both called Arm and
// only the second has a Hand, Arm/Hand still finds it. Objects waiting for destruction are passed
// over.
GameObject* descend(GameObject* o, const std::vector<std::string>& parts, size_t i) {
    if (i == parts.size()) return o;
    for (GameObject* c : o->children())
        if (c->name() == parts[i] && !c->destroyPending())
            if (GameObject* r = descend(c, parts, i + 1)) return r;
    return nullptr;
}

// Same rules as World::find, over the objects of one scope only.
GameObject* findInScope(const ObjectBuilder::Scope& scope, const std::string& path) {
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return nullptr;
    // An anchored path must start at a root of this scope; other paths may start at any depth
    // below the roots.
    const bool anchored = parts.front().empty();
    if (anchored) parts.erase(parts.begin());
    if (parts.empty()) return nullptr;
    // Roots and children are pushed in reverse so that they pop in their listed order. The walk is
    // depth first, and the first full match wins when names repeat.
    std::vector<GameObject*> stack(scope.roots.rbegin(), scope.roots.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyPending()) continue;
        if (o->name() == parts[0])
            if (GameObject* r = descend(o, parts, 1)) return r;
        if (anchored) continue;
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

class BuildRefContext : public RefContext {
public:
    BuildRefContext(World& world, const ObjectBuilder::Scope* scope) : world_(world), scope_(scope) {}
    GameObject* resolveObject(const std::string& path) const override {
        // Two copies of one template each find their own parts, because the search starts in the
        // scope of the copy and moves outward only on a miss.
        for (const ObjectBuilder::Scope* s = scope_; s; s = s->outer)
            if (GameObject* o = findInScope(*s, path)) return o;
        return world_.find(path, true);
    }
    std::string objectPath(const GameObject* o) const override { return o->path(); }
    std::shared_ptr<const Prefab> resolvePrefab(const std::string& name) const override {
        return world_.prefab(name);
    }
    std::shared_ptr<const AudioClip> resolveClip(const std::string& name) const override {
        return findClip(name);
    }

private:
    World& world_;
    const ObjectBuilder::Scope* scope_;
};

// The limit is inclusive and is checked on the double, before the value is narrowed to float. With
// a limit of 100, [0, 100, -100] passes and [0, 100.5, 0] throws.
Vec3 readVec3(const Json& j, const std::string& file, const GameObject& o, const char* key, double limit) {
    const auto fits = [limit](const Json& e) { return e.is_number() && std::fabs(e.get<double>()) <= limit; };
    if (!j.is_array() || j.size() != 3 || !std::all_of(j.begin(), j.end(), fits)) {
        std::ostringstream bound;
        bound << limit;
        throw ContentError(file, labelOf(o), key,
                           "expected [x, y, z], each from -" + bound.str() + " to " + bound.str() + ", got " + j.dump());
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

std::string fieldList(const TypeInfo& info) {
    std::string s;
    for (const FieldInfo* f : info.allFields())
        if (!f->readOnly) s += (s.empty() ? "" : ", ") + f->name;
    return s.empty() ? "none" : s;
}

}  // namespace

ObjectBuilder::ObjectBuilder(const ContentLibrary& library, World& world) : library_(library), world_(world) {}
ObjectBuilder::~ObjectBuilder() = default;

ObjectBuilder::Scope& ObjectBuilder::newScope(GameObject* root, const Scope* outer) {
    scopes_.push_back(Scope{});
    if (root) scopes_.back().roots.push_back(root);
    scopes_.back().outer = outer;
    return scopes_.back();
}

void ObjectBuilder::buildScene(const Json& document, const std::string& file) {
    if (!document.is_object()) throw ContentError(file, "", "", "a scene must be a JSON object {\"objects\": [...]}");
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects" && it.key() != "//")
            throw ContentError(file, "", it.key(), "unknown key; a scene has only \"objects\" (and a \"//\" comment)");
    auto objects = document.find("objects");
    if (objects == document.end()) throw ContentError(file, "", "objects", "missing");
    if (!objects->is_array()) throw ContentError(file, "", "objects", "expected a list of objects");
    // Queued fields keep the address of this scope while the loop still adds roots to it; by the
    // time of finish they see them all, which is what lets the first object refer to the last.
    Scope& scope = newScope(nullptr, nullptr);
    for (const Json& desc : *objects) scope.roots.push_back(make(desc, nullptr, file, scope));
}

void ObjectBuilder::buildTemplate(const std::string& name, const Json& document, const std::string& file,
                                  GameObject& root) {
    // The name goes on the stack first so that a template which uses itself, directly or through
    // others, is caught in applyTemplate.
    templateStack_.push_back(name);
    fill(root, document, file, newScope(&root, nullptr), false);
    templateStack_.pop_back();
}

GameObject* ObjectBuilder::make(const Json& desc, GameObject* parent, const std::string& file, const Scope& scope) {
    GameObject* o = world_.createObject("", parent);
    fill(*o, desc, file, scope, false);
    return o;
}

// Applies one description to o, whether o is new, the root of a template copy or a child a
// template made. The template is expanded before tag, placement, components and children are read,
// so what is written here is applied last and wins.
void ObjectBuilder::fill(GameObject& o, const Json& desc, const std::string& file, const Scope& scope,
                         bool keepName, bool overriding) {
    if (!desc.is_object()) throw ContentError(file, labelOf(o), "", "an object must be a JSON object, got " + desc.dump());
    // Template expansion fills the same object again one level deeper, so an object with a
    // template uses two of the levels. At 256 open calls the next one throws.
    if (depth_ >= kMaxObjectDepth)
        throw ContentError(file, labelOf(o), "children",
                           "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    struct Nesting {
        int& d;
        explicit Nesting(int& depth) : d(++depth) {}
        ~Nesting() { --d; }
    } nesting(depth_);
    // The name first, so that every later message can say which object it is about.
    bool named = false;
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string() || it->get<std::string>().empty())
            throw ContentError(file, labelOf(o), "name", "expected a non-empty \"text\", got " + it->dump());
        if (!keepName) o.setName(it->get<std::string>());
        named = true;
    }
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
            throw ContentError(file, labelOf(o), it.key(),
                               "unknown key; an object has name, tag, layer, active, position, rotation, scale, "
                               "components, children, template (and a \"//\" comment)");

    const bool templated = desc.contains("template");
    if (templated) {
        const Json& t = desc["template"];
        if (!t.is_string()) throw ContentError(file, labelOf(o), "template", "expected a template name, got " + t.dump());
        // Gives messages a label and serves as the last fallback. For an unnamed object using
        // Crate, a name inside that template replaces this one; without it the object stays Crate.
        if (o.name().empty()) o.setName(t.get<std::string>());
        // The template's own name gives way to the one written here.
        applyTemplate(o, t.get<std::string>(), file, scope, keepName || named);
    }
    // Checked only now because the template may have supplied the name.
    if (o.name().empty()) throw ContentError(file, labelOf(o), "name", "missing");

    if (auto it = desc.find("tag"); it != desc.end()) {
        if (!it->is_string()) throw ContentError(file, labelOf(o), "tag", "expected \"text\", got " + it->dump());
        o.setTag(it->get<std::string>());
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        int layer = 0;
        try {
            FieldCodec<int>::set(layer, *it, BuildRefContext(world_, &scope));
        } catch (const FieldError& e) {
            throw ContentError(file, labelOf(o), "layer", e.what());
        }
        o.setLayer(layer);
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) throw ContentError(file, labelOf(o), "active", "expected true or false, got " + it->dump());
        o.setActive(it->get<bool>());
    }
    if (auto it = desc.find("position"); it != desc.end())
        o.transform().setLocalPosition(readVec3(*it, file, o, "position", Transform::kMaxPlacement));
    if (auto it = desc.find("rotation"); it != desc.end())
        o.transform().setLocalEulerAngles(readVec3(*it, file, o, "rotation", Transform::kMaxAngle));
    if (auto it = desc.find("scale"); it != desc.end())
        o.transform().setLocalScale(readVec3(*it, file, o, "scale", Transform::kMaxScale));

    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array()) throw ContentError(file, labelOf(o), "components", "expected a list of components");
        addComponents(o, *it, templated || overriding, file, scope);
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) throw ContentError(file, labelOf(o), "children", "expected a list of objects");
        // Over a template, a child named like one the template made changes that child;
        // any other child is added.
        const std::vector<GameObject*> existing =
            templated || overriding ? o.children() : std::vector<GameObject*>{};
        // Each template child is matched at most once, in order. With one Wheel in the template
        // and two Wheel entries here, the first entry changes it and the second adds another. The
        // list in existing is a copy, so children added by this loop are not matched by later
        // entries.
        std::vector<GameObject*> claimed;
        for (const Json& child : *it) {
            GameObject* match = nullptr;
            // An entry that names its own template is added as a new child even when the name
            // matches. A malformed entry also falls through to make, where fill reports it.
            if (child.is_object() && child.contains("name") && child["name"].is_string() && !child.contains("template"))
                for (GameObject* e : existing)
                    if (e->name() == child["name"].get<std::string>() &&
                        std::find(claimed.begin(), claimed.end(), e) == claimed.end()) {
                        match = e;
                        break;
                    }
            if (match) {
                claimed.push_back(match);
                // The scope stays that of the description being read, so paths in the override are
                // looked up where they were written. Passing true for overriding makes components
                // and children further down merge in the same way.
                fill(*match, child, file, scope, false, true);
            } else {
                make(child, &o, file, scope);
            }
        }
    }
}

void ObjectBuilder::applyTemplate(GameObject& o, const std::string& name, const std::string& file,
                                  const Scope& scope, bool keepName) {
    // With A and B being expanded, a use of A inside B throws and shows the chain A -> B -> A.
    if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
        std::string chain;
        for (const auto& t : templateStack_) chain += t + " -> ";
        throw ContentError(file, labelOf(o), "template", "template '" + name + "' contains itself (" + chain + name + ")");
    }
    std::shared_ptr<const Json> doc = library_.templateDocument(name);
    if (!doc) {
        // A prefab made in code can stand in for a template file.
        if (PrefabRef p = world_.prefab(name)) {
            p->build(o, world_);
            return;
        }
        throw ContentError(file, labelOf(o), "template", "no template '" + name + "'");
    }
    held_.push_back(doc);
    templateStack_.push_back(name);
    // Errors inside the template name the template's own file. The new scope has o as its root and
    // the user's scope as outer, so paths try this copy before the surrounding file.
    fill(o, *doc, library_.templatePath(name).string(), newScope(&o, &scope), keepName);
    templateStack_.pop_back();
}

void ObjectBuilder::addComponents(GameObject& o, const Json& list, bool updateExisting, const std::string& file,
                                  const Scope& scope) {
    std::vector<Component*> claimed;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!entry.is_object()) throw ContentError(file, labelOf(o), where, "expected {\"type\": ..., fields}");
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string())
            throw ContentError(file, labelOf(o), where + ".type", "missing component type name");
        const std::string type = typeIt->get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info || info->cppType == std::type_index(typeid(void)))
            throw ContentError(file, labelOf(o), where + ".type", "unknown component type '" + type + "'");

        Component* c = nullptr;
        // An object has its Transform from construction, so an entry for it edits that one and
        // none is added, with or without a template.
        if (info == o.transform().typeInfo()) {
            c = &o.transform();
        } else if (updateExisting) {
            // Matches the exact type, in attach order, and skips components an earlier entry took.
            // Two entries of one type over a template that has one change the first and add the
            // second.
            for (auto& existing : o.components())
                if (existing->typeInfo() == info &&
                    std::find(claimed.begin(), claimed.end(), existing.get()) == claimed.end()) {
                    c = existing.get();
                    break;
                }
        }
        if (!c) {
            if (!info->create) throw ContentError(file, labelOf(o), where + ".type", "'" + type + "' cannot be added by itself");
            c = o.addComponent(type);
        }
        // New components are claimed too, or the next entry of the same type would overwrite this
        // one when updating.
        claimed.push_back(c);

        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            const std::string label = type + "." + it.key();
            const FieldInfo* field = info->findField(it.key());
            // A registered field called enabled takes precedence; otherwise the key sets the
            // component's own flag at once, without waiting for finish.
            if (!field && it.key() == "enabled") {
                if (!it->is_boolean()) throw ContentError(file, labelOf(o), label, "expected true or false, got " + it->dump());
                c->setEnabled(it->get<bool>());
                continue;
            }
            if (!field)
                throw ContentError(file, labelOf(o), label, "unknown field (" + type + " has " + fieldList(*info) + ")");
            if (field->readOnly) throw ContentError(file, labelOf(o), label, "read-only field");
            // The value is copied into the queue, and the Ref lets finish notice a component that
            // has gone in the meantime.
            pending_.push_back({Ref<Component>(c), field, *it, &scope, file, label});
        }
    }
}

void ObjectBuilder::finish() {
    // Setters may build further objects (a template copied by a field); take the list first.
    std::vector<PendingField> pending;
    // Fields queued on this builder by a setter land in the emptied pending_, so they cannot
    // invalidate the loop below; they wait for another finish.
    pending.swap(pending_);
    for (auto& p : pending) {
        Component* c = p.component.get();
        if (!c) continue;
        BuildRefContext ctx(world_, p.scope);
        try {
            p.field->set(*c, p.value, ctx);
        } catch (const ContentError&) {
            // This error already carries its own file and label, so it passes unchanged instead of
            // being wrapped in this field's.
            throw;
        } catch (const std::exception& e) {
            throw ContentError(p.file, labelOf(c->gameObject()), p.label, e.what());
        }
    }
}

}  // namespace eng
