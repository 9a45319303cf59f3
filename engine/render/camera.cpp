/*
 * Turns a camera's fields into view and projection matrices, and finds the main camera. Activation
 * puts a camera into the shared active set and deactivation takes it out, so main() can often
 * answer from that list alone. A world point goes through viewMatrix(), then projectionMatrix(),
 * then the divide by w. The matrices are computed anew on each call, so a changed field or
 * transform takes effect at once.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <vector>

#include "engine/core/active_set.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic);
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("depth", &Camera::depth);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("clear", &Camera::clear);
    t.field("clearColor", &Camera::clearColor);
    t.field("drawInterval", &Camera::drawInterval, Range{1, 60});
    t.property(
        "viewport", [](const Camera& c) { return std::vector<float>{c.viewport.x, c.viewport.y, c.viewport.z, c.viewport.w}; },
        [](Camera& c, std::vector<float> v) {
            // Checked before any element is read or stored, so a list of the wrong length leaves
            // the old viewport as it was.
            if (v.size() != 4) throw FieldError("expected [x, y, width, height]");
            c.viewport = {v[0], v[1], v[2], v[3]};
        });
    t.field("targetTexture", &Camera::targetTexture);
    t.field("fog", &Camera::fog);
    t.staticProperty("main", [] { return Camera::main(); });
}

void Camera::onActivate() { ActiveSet<Camera>::add(this); }
void Camera::onDeactivate() { ActiveSet<Camera>::remove(this); }

Camera* Camera::main() {
    if (!World::hasCurrent()) return nullptr;
    World& world = World::current();
    // One candidate among the active cameras is the answer; several (which comes first in the
    // scene?) or none (one still being built?) take the walk through the scene.
    Camera* only = nullptr;
    int candidates = 0;
    for (Camera* c : ActiveSet<Camera>::all())
        if (&c->world() == &world && c->enabled() && !c->destroyPending() && !c->gameObject().destroyPending() &&
            c->gameObject().tag() == "MainCamera") {
            only = c;
            ++candidates;
        }
    if (candidates == 1) return only;
    for (GameObject* o : world.findAllWithTag("MainCamera")) {
        if (o->destroyPending()) continue;
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    }
    return nullptr;
}

bool Camera::seesLayer(int layer) const {
    if (layer < 0 || layer > 31) return false;
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, hence the range
    // check first. The default mask -1 becomes 0xFFFFFFFF, so it passes every layer from 0 to 31.
    return (static_cast<uint32_t>(cullingMask) >> layer) & 1u;
}

float Camera::aspect(int targetWidth, int targetHeight) const {
    const float w = static_cast<float>(targetWidth) * viewport.z;
    const float h = static_cast<float>(targetHeight) * viewport.w;
    // A 1920 x 1080 target with a viewport half as wide gives 960 / 1080, about 0.89. An empty
    // height gives 1 instead of a division by zero.
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::viewFrom(const Vec3& position, const Quat& rotation) {
    // Eye space looks down -z; the world's forward is +z, hence the flip.
    const Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(glm::normalize(rotation));
    // The flip comes after the inverse: a point 5 m ahead has z = 5 in the camera's own space and
    // z = -5 in eye space.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::viewMatrix() const { return viewFrom(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix(float aspect) const {
    const float n = nearClip > 0 ? nearClip : 0.01f;
    // Keeps the depth range from being empty or reversed, which would break the projection's
    // division by f - n: near 0.3 with far 0.2 gives far 1.3.
    const float f = farClip > n ? farClip : n + 1;
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(math::clamp(fieldOfView, 1, 179) * math::kDeg2Rad, aspect, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world, float aspect) const {
    const Vec4 eye = viewMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix(aspect) * eye;
    // In perspective w is the distance in front, so it is zero at the camera's plane and negative
    // behind it. Points behind come out mirrored in x and y; callers tell them by a negative z in
    // the result.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z};
}

}  // namespace eng
