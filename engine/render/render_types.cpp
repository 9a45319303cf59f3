/*
 * Registers the drawing components by name with the inspector, the two batch types included; a new
 * drawing component needs its line here, and the name given is the one it is registered under.
 */
#include "engine/render/render_types.h"

#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/object_batch.h"
#include "engine/render/particle_effect.h"
#include "engine/render/static_batch.h"
#include "engine/render/post_processing.h"

namespace eng {

void registerRenderTypes() {
    registerType<Camera>("Camera");
    registerType<MeshRenderer>("MeshRenderer");
    registerType<Light>("Light");
    registerType<PostProcessing>("PostProcessing");
    registerType<ParticleEffect>("ParticleEffect");
    registerType<StaticBatch>("StaticBatch");
    registerType<ObjectBatch>("ObjectBatch");
}

}  // namespace eng
