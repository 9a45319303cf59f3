/*
 * Describes a scene as JSON by walking it depth first: dumpScene takes the roots, dumpObject calls
 * itself for children, and dumpComponent reads fields through the type information. Values pass
 * through script::tidy and are then rebuilt as OrderedJson, which keeps keys in the order they
 * were added.
 */
#include "engine/automation/object_dump.h"

#include "engine/automation/script_syntax.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
OrderedJson ordered(const Json& j) {
    switch (j.type()) {
        case Json::value_t::object: {
            OrderedJson o = OrderedJson::object();
            for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = ordered(*it);
            return o;
        }
        case Json::value_t::array: {
            OrderedJson a = OrderedJson::array();
            for (const auto& e : j) a.push_back(ordered(e));
            return a;
        }
        case Json::value_t::boolean: return j.get<bool>();
        // Signed and unsigned integers are handled apart, so a value above the signed 64-bit range
        // is not changed.
        case Json::value_t::number_integer: return j.get<int64_t>();
        case Json::value_t::number_unsigned: return j.get<uint64_t>();
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return j.get<std::string>();
        // Null ends up here, and so would any kind without a case above.
        default: return nullptr;
    }
}

OrderedJson vec(const Vec3& v) { return ordered(script::tidy(Json::array({v.x, v.y, v.z}))); }
}  // namespace

OrderedJson dumpComponent(Component& c) {
    OrderedJson out;
    out["type"] = c.typeName();
    out["enabled"] = c.enabled();
    // A component without type information still appears, with its type and enabled state alone.
    if (const TypeInfo* t = c.typeInfo())
        for (const FieldInfo* f : t->allFields()) {
            // A getter that throws costs only its own field: the message takes the value's place
            // and the dump goes on.
            try {
                out[f->name] = ordered(script::tidy(f->get(c, sceneRefContext())));
            } catch (const std::exception& e) {
                out[f->name] = std::string("<unreadable: ") + e.what() + ">";
            }
        }
    return out;
}

OrderedJson dumpObject(GameObject& o) {
    OrderedJson out;
    out["name"] = o.name();
    out["tag"] = o.tag();
    out["layer"] = o.layer();
    out["active"] = o.activeSelf();
    out["activeInHierarchy"] = o.activeInHierarchy();
    out["position"] = vec(o.transform().localPosition());
    out["rotation"] = vec(o.transform().localEulerAngles());
    out["scale"] = vec(o.transform().localScale());
    OrderedJson comps = OrderedJson::array();
    for (auto& c : o.components())
        if (c.get() != &o.transform()) comps.push_back(dumpComponent(*c));
    out["components"] = std::move(comps);
    OrderedJson kids = OrderedJson::array();
    // An object awaiting destruction is left out together with everything below it.
    for (GameObject* child : o.children())
        if (!child->destroyPending()) kids.push_back(dumpObject(*child));
    out["children"] = std::move(kids);
    return out;
}

OrderedJson dumpScene(const World& world) {
    OrderedJson out;
    out["scene"] = world.sceneName();
    OrderedJson roots = OrderedJson::array();
    // Roots need the same check here, since dumpObject tests only the children and would dump a
    // pending object handed to it directly.
    for (GameObject* r : world.roots())
        if (!r->destroyPending()) roots.push_back(dumpObject(*r));
    out["objects"] = std::move(roots);
    return out;
}

}  // namespace eng
