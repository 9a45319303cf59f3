/*
 * Puts the light in the active set while its component is active, lists its settings for the type
 * description, and derives its direction from the object's transform.
 */
#include "engine/render/light.h"

#include "engine/core/active_set.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void Light::onActivate() { ActiveSet<Light>::add(this); }
void Light::onDeactivate() { ActiveSet<Light>::remove(this); }

void Light::describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("ambient", &Light::ambient);
    t.field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
    t.field("shadowDistance", &Light::shadowDistance);
    t.field("shadowResolution", &Light::shadowResolution);
    t.field("fogColor", &Light::fogColor);
    t.field("fogStart", &Light::fogStart);
    t.field("skyColor", &Light::skyColor);
    t.field("sunSize", &Light::sunSize);
}

// Worked out on each call, so it follows the object's rotation with nothing to refresh.
Vec3 Light::direction() const { return math::normalize(transform().forward()); }

}  // namespace eng
