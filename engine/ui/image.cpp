/*
 * Gives the inspector named access to the image's settings; tint can be read but not set there,
 * since widget states overwrite it.
 */
#include "engine/ui/image.h"

#include "engine/inspector/type_builder.h"

namespace eng {

void Image::describe(TypeBuilder<Image>& t) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("cornerRadius", &Image::cornerRadius);
    t.field("fillAmount", &Image::fillAmount);
    t.field("raycastTarget", &Image::raycastTarget);
    t.field("rotation", &Image::rotation);
    t.readOnly("tint", [](const Image& i) { return i.tint; });
}

}  // namespace eng
