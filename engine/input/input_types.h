#pragma once
namespace eng {
// Describes the input components (TouchPad) to the inspector; call once at start-up.
void registerInputTypes();
}  // namespace eng
