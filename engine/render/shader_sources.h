#pragma once
// GLSL bodies without the version line; they keep to what GLES 3.0 allows (explicit float
// literals, no implicit conversions, constant loop bounds).
namespace eng::render::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBloomPickFragment;
extern const char* const kBloomBlurFragment;
extern const char* const kSkyFragment;
extern const char* const kPostFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace eng::render::shaders
