#pragma once
namespace eng {
// Describes the core's own component types to the inspector; call once before building scenes.
void registerCoreTypes();
}  // namespace eng
