#pragma once
// A scenario line that cannot run: an unknown command, an unknown object or field, a bad value,
// an action on a widget the player could not touch. The run stops with exit status 2.
#include <stdexcept>

namespace eng {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace eng
