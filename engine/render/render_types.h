#pragma once
namespace eng {
// Describes the drawing components (Camera, MeshRenderer, Light, PostProcessing,
// ParticleEffect) to the inspector; call once before building scenes.
void registerRenderTypes();
}  // namespace eng
