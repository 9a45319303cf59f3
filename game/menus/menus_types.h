#pragma once

namespace lc {

// Registers the menu scenes' components with the inspector.
void registerMenuTypes();

}  // namespace lc
