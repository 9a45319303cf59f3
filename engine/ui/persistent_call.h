#pragma once
// A click binding written in scene content: an operation of a component on some object, with
// fixed arguments, looked up by name through the inspector when it runs.
//
//   {"target": "Canvas/panelPause", "component": "GameObject", "method": "SetActive", "args": [false]}
//   {"target": "LevelGui", "component": "LevelGui", "method": "Restart", "args": []}
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/inspector/field_codec.h"

namespace eng {

struct PersistentCall {
    std::string target;     // object path as written
    Ref<GameObject> object; // the object it named when the content was read, if it was there
    std::string component;  // registered type name, or "GameObject" for the object itself
    std::string method;
    std::vector<Json> args;

    // Runs it; a target, component or operation that is not there logs one error line that
    // starts with `owner` and returns false.
    bool run(const std::string& owner) const;
};

template <>
struct FieldCodec<PersistentCall> {
    static std::string kind() { return "call"; }
    static bool matches(const Json& j) { return j.is_object(); }
    static Json get(const PersistentCall& c, const RefContext& ctx);
    // The target is looked up here, in the content being read; one that is missing is only
    // reported when the call runs, so a scene still loads.
    static void set(PersistentCall& c, const Json& j, const RefContext& ctx);
};

}  // namespace eng
