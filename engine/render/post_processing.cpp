/*
 * Keeps a PostProcessing component in the shared ActiveSet between activation and deactivation and
 * exposes its settings to the inspector. The renderer looks through that set each frame and
 * applies the first drawable entry, so a second active one has no effect.
 */
#include "engine/render/post_processing.h"

#include "engine/core/active_set.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void PostProcessing::onActivate() { ActiveSet<PostProcessing>::add(this); }
void PostProcessing::onDeactivate() { ActiveSet<PostProcessing>::remove(this); }

void PostProcessing::describe(TypeBuilder<PostProcessing>& t) {
    t.field("colorFilter", &PostProcessing::colorFilter);
    t.field("exposure", &PostProcessing::exposure);
    t.field("contrast", &PostProcessing::contrast);
    t.field("saturation", &PostProcessing::saturation);
    t.field("vignette", &PostProcessing::vignette);
    t.field("vignetteRadius", &PostProcessing::vignetteRadius);
    t.field("bloom", &PostProcessing::bloom);
    t.field("bloomThreshold", &PostProcessing::bloomThreshold);
}

}  // namespace eng
