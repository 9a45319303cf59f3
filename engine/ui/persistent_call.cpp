/*
 * Runs an operation that scene content names as text, and converts such a call to and from JSON.
 * Reading checks the shape of the JSON and looks the target up once; running finds the component
 * and the operation by name and hands over the stored arguments. What can't be found while running
 * ends in one log line and false, whereas malformed JSON throws a FieldError.
 */
#include "engine/ui/persistent_call.h"

#include "engine/core/log.h"
#include "engine/core/scene_ref_context.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
std::string describeArgs(const std::vector<Json>& args) {
    std::string s;
    for (const Json& a : args) s += (s.empty() ? "" : ", ") + a.dump();
    return "(" + s + ")";
}
}  // namespace

bool PersistentCall::run(const std::string& owner) const {
    // Each refusal below returns through here, so the log line shows the full call as well as the
    // reason.
    auto fail = [&](const std::string& why) {
        log::error(owner, ": call ", component, ".", method, describeArgs(args), " on '", target, "': ", why);
        return false;
    };
    GameObject* o = object.get();
    if (!o) {
        // A stale reference ends the call instead of falling back to the path, so an object that
        // now has the same path isn't called in place of the lost one.
        if (object.stale()) return fail("the object is gone");
        // The result isn't stored, because run is const; a target that was missing at load is
        // looked up again on each run.
        o = sceneRefContext().resolveObject(target);
        if (!o) return fail("no such object");
    }
    if (o->destroyPending()) return fail("the object is being destroyed");

    if (component == "GameObject") {
        if (method == "SetActive" && args.size() == 1 && args[0].is_boolean()) {
            o->setActive(args[0].get<bool>());
            return true;
        }
        return fail("GameObject has only SetActive(true|false)");
    }
    const TypeInfo* type = TypeRegistry::instance().find(component);
    // An entry whose C++ type is void counts as no component type.
    if (!type || type->cppType == std::type_index(typeid(void))) return fail("no component type '" + component + "'");
    Component* c = o->getComponent(component);
    if (!c) return fail("the object has no " + component);
    const TypeInfo* actual = c->typeInfo() ? c->typeInfo() : type;
    const MethodInfo* m = actual->findMethod(method, args);
    if (!m) {
        return fail(actual->hasMethod(method) ? "no overload of '" + method + "' takes these arguments"
                                              : component + " has no operation '" + method + "'");
    }
    // A std::exception thrown by the operation becomes a failed call here and doesn't reach the
    // caller.
    try {
        m->call(*c, args, sceneRefContext());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

Json FieldCodec<PersistentCall>::get(const PersistentCall& c, const RefContext& ctx) {
    Json args = Json::array();
    for (const Json& a : c.args) args.push_back(a);
    const GameObject* o = c.object.get();
    // A live object is written with its present path, so a rename or move carries over; otherwise
    // the stored text is kept.
    return Json{{"target", o ? ctx.objectPath(o) : c.target},
                {"component", c.component},
                {"method", c.method},
                {"args", std::move(args)}};
}

void FieldCodec<PersistentCall>::set(PersistentCall& c, const Json& j, const RefContext& ctx) {
    if (!j.is_object())
        throw FieldError("expected {\"target\", \"component\", \"method\", \"args\"}, got " + j.dump());
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "args")
            throw FieldError("unknown key '" + it.key() + "'; a call has target, component, method, args");
    auto text = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
            throw FieldError(std::string("\"") + key + "\" must be a non-empty \"text\"");
        return it->get<std::string>();
    };
    // Filled separately and moved into c at the end, so a FieldError leaves the old call
    // untouched.
    PersistentCall out;
    out.target = text("target");
    out.component = text("component");
    out.method = text("method");
    if (auto it = j.find("args"); it != j.end()) {
        if (!it->is_array()) throw FieldError("\"args\" must be a list, got " + it->dump());
        out.args.assign(it->begin(), it->end());
    }
    out.object = ctx.resolveObject(out.target);
    c = std::move(out);
}

}  // namespace eng
