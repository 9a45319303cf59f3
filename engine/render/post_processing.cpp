#include "engine/render/post_processing.h"

#include "engine/inspector/type_builder.h"

namespace eng {

void PostProcessing::describe(TypeBuilder<PostProcessing>& t) {
    t.field("colorFilter", &PostProcessing::colorFilter);
    t.field("exposure", &PostProcessing::exposure);
    t.field("contrast", &PostProcessing::contrast);
    t.field("saturation", &PostProcessing::saturation);
    t.field("vignette", &PostProcessing::vignette);
    t.field("vignetteRadius", &PostProcessing::vignetteRadius);
}

}  // namespace eng
