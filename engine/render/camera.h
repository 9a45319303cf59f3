#pragma once
// A view of the world. The camera looks along its object's forward (+z) with its up (+y) up.
// Cameras draw in rising depth order; cameras with a target texture draw before the screen's,
// so what they show is of the same frame.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
namespace render {
class Renderer;
}

class Camera : public Component {
public:
    static void describe(TypeBuilder<Camera>& t);

    // Sky: the scene light's sky (a gradient from the fog colour at the horizon up, and the sun).
    enum class Clear { Color = 0, DepthOnly = 1, Nothing = 2, Sky = 3 };

    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;       // metres
    float farClip = 1000;        // metres; distance fog ends here
    float orthographicSize = 5;  // half the view's height, metres
    float depth = 0;             // drawing order among cameras
    int32_t cullingMask = -1;    // bit n set: objects on layer n are drawn
    Clear clear = Clear::Color;
    Color clearColor{0.55f, 0.72f, 0.9f, 1};
    Vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the target, from bottom left
    std::string targetTexture;  // a TextureLibrary render target; "" draws to the screen
    bool fog = true;
    // A camera with a target texture (the minimap) draws every this many frames, the texture
    // keeping its last picture between; 1 draws every frame.
    int32_t drawInterval = 1;

    // The active enabled camera on an active object tagged "MainCamera"; nullptr when none.
    // The first enabled camera tagged "MainCamera" on an active object. Kept in a list of the
    // active cameras, so asking every frame walks no scene.
    static Camera* main();
    void onActivate() override;
    void onDeactivate() override;

    bool seesLayer(int layer) const;
    // Width over height of the part of a target of `targetWidth` x `targetHeight` it covers.
    float aspect(int targetWidth, int targetHeight) const;
    // World to GL eye space (eye looks down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // (x, y) in 0..1 across the viewport from the bottom left, z the distance in front in metres.
    Vec3 worldToViewportPoint(const Vec3& world, float aspect) const;

    // The view of a camera placed at `position` with `rotation`.
    static Mat4 viewFrom(const Vec3& position, const Quat& rotation);

private:
    friend class render::Renderer;
    uint64_t drawnAt_ = 0;  // the renderer's frame it last drew its target in; 0 never
};

}  // namespace eng
