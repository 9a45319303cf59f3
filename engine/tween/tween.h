#pragma once
// Tweens of the current World (World::current(), whose TweenSystem runs them).
//
// Every tween belongs to an object: the one it animates, or the owner given to a value tween or a
// delayed call (a delayed call may have none). cancel(object) ends all of that object's tweens;
// destroying the object ends them silently. Tweens run on game time and ease linearly unless
// configured otherwise through the returned handle.
//
// Start values: the forms without a `from` take the value the property has at the call, not at
// the end of a delay.
//
// Bad input (a null object, a zero axis, a negative duration) logs one line and returns an empty
// handle, as does a World without a TweenSystem.
#include <cstddef>
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace eng {

class GameObject;
class CanvasGroup;
class Image;
class RectTransform;

namespace tween {

// Group alpha of a canvas group; the tween belongs to the group's object. Kept within 0..1.
TweenHandle alpha(CanvasGroup* group, float to, float duration);
TweenHandle alpha(CanvasGroup* group, float from, float to, float duration);

// Local scale.
TweenHandle scale(GameObject* object, const Vec3& to, float duration);
TweenHandle scale(GameObject* object, const Vec3& from, const Vec3& to, float duration);

// World position, and position relative to the parent.
TweenHandle move(GameObject* object, const Vec3& to, float duration);
TweenHandle move(GameObject* object, const Vec3& from, const Vec3& to, float duration);
TweenHandle moveLocal(GameObject* object, const Vec3& to, float duration);
TweenHandle moveLocal(GameObject* object, const Vec3& from, const Vec3& to, float duration);

// RectTransform::anchoredPosition, in reference pixels; belongs to the rect's object.
TweenHandle anchoredPosition(RectTransform* rect, const Vec2& to, float duration);
TweenHandle anchoredPosition(RectTransform* rect, const Vec2& from, const Vec2& to, float duration);

// Turns the object by `degrees` about `axis`, starting from its rotation at the call: about its
// own axis when `local`, else about the world axis through its position. With repeat() a full
// turn spins on without a seam.
TweenHandle rotateAround(GameObject* object, const Vec3& axis, float degrees, float duration, bool local = true);
// Turns the object the short way to a world rotation, or to a rotation relative to its parent.
TweenHandle rotateTo(GameObject* object, const Quat& to, float duration);
TweenHandle rotateLocalTo(GameObject* object, const Quat& to, float duration);

// Image::color, each channel on its own; belongs to the image's object.
TweenHandle color(Image* image, const Color& to, float duration);
TweenHandle color(Image* image, const Color& from, const Color& to, float duration);

// Values that only the step action sees (onUpdate receives the value).
TweenHandle value(GameObject* owner, float from, float to, float duration);
TweenHandle value(GameObject* owner, const Vec3& from, const Vec3& to, float duration);
TweenHandle value(GameObject* owner, const Color& from, const Color& to, float duration);

// Runs `action` after `delay` seconds (game time unless realTime()). The owned form ends silently
// with its owner; a null owner is refused.
TweenHandle delayedCall(float delay, std::function<void()> action);
TweenHandle delayedCall(GameObject* owner, float delay, std::function<void()> action);

// Plays `clip` once on a new object "OneShotAudio" at the world origin, which is destroyed once
// the clip's length has passed in real time (sounds are not slowed by the time scale). Returns
// that object, or nullptr for a missing clip.
GameObject* playOneShot(const AudioClipRef& clip, float volume = 1);

void cancel(GameObject* object);
void cancel(const TweenHandle& handle);
void cancelAll();
bool isTweening(const GameObject* object);
// Running tweens and delayed calls of the current World.
size_t count();

}  // namespace tween
}  // namespace eng
