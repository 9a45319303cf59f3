#pragma once
// Components: the behaviours attached to game objects.
//
// Lifecycle, in the order the engine calls the hooks (times are within a frame; see World):
//   onCreate      once, when the object is first active in the hierarchy: at scene load, when
//                 copied from a prefab, when added to an active object, or at the object's first
//                 activation if it starts inactive. Runs even while the component is disabled.
//   onActivate    right after onCreate when enabled, and on every later activation of the
//                 object or enabling of the component.
//   onStart       once, before the first frame step, after every onCreate of the objects that
//                 were loaded or copied together with it. An object copied during a frame starts
//                 before its own first frame step. Only while active and enabled.
//   onPhysicsStep every fixed physics step (0.02 s of game time): several or none per frame.
//   onCollisionEnter / onTriggerEnter  after the physics step, once per touching episode.
//   onFrame       every frame.
//   onAfterFrame  every frame after all frame steps, timed calls and tweens (cameras follow).
//   onDeactivate  on every deactivation or disabling, and before destruction.
//   onParentChanged  after its object or an ancestor went under another parent, while active
//                 (what hangs on the chain above, such as canvas groups, may differ).
//   onDestroy     once, when the object or component goes (only if onCreate ran).
// A disabled component, or one on an object that is not active in the hierarchy, gets no
// physics, frame or after-frame steps and no contact callbacks. Timed invocations keep running
// while disabled or inactive; routines stop when the object is deactivated or destroyed.
//
// The World steps only the components whose class overrides onPhysicsStep, onFrame or
// onAfterFrame (each hook has its own list, in creation order), so a class that overrides none
// costs nothing per frame. Components made by GameObject::addComponent<T> or by type name are
// known by their class; any other way in counts as overriding all three.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/handle.h"

namespace eng {

class GameObject;
class Transform;
class World;
struct TypeInfo;
struct Collision;
class Collider;
class Routine;
template <class T> class TypeBuilder;

class Component : public Entity {
public:
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // Destruction requested (it goes at the end of the frame) or done.
    bool destroyPending() const { return destroyed_; }
    const TypeInfo* typeInfo() const { return type_; }
    // Registered type name, or "Component" for a type the inspector does not know.
    const std::string& typeName() const;

    template <class T> T* getComponent() const;

    // Timed invocations of a registered operation (no argument) on game time. An unknown
    // name is reported at once as an error and returns false.
    bool invoke(std::string_view method, float delay);
    // First call after `delay` (0: the next due pass), then every `period` seconds.
    bool invokeRepeating(std::string_view method, float delay, float period);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

    // Waiting routines owned by this component. Starting one runs it to its first wait.
    uint64_t startRoutine(Routine routine);
    // Starts a registered operation that returns a Routine; false for an unknown name, or
    // when the object is not active (no routine runs then).
    bool startRoutine(std::string_view method);
    void stopRoutine(uint64_t id);
    void stopAllRoutines();

    // Which of the per-step hooks a class overrides (bits of StepHook).
    enum StepHook : uint8_t { kPhysicsStepHook = 1, kFrameHook = 2, kAfterFrameHook = 4, kAllStepHooks = 7 };
    template <class T> static constexpr uint8_t stepHooksOf() {
        using Plain = void (Component::*)();
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), Plain>) m |= kPhysicsStepHook;
        if constexpr (!std::is_same_v<decltype(&T::onFrame), Plain>) m |= kFrameHook;
        if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), Plain>) m |= kAfterFrameHook;
        return m;
    }
    // A new component of class T, knowing its hooks (for factories by type name).
    template <class T> static std::unique_ptr<T> make() {
        auto c = std::make_unique<T>();
        c->stepHooks_ = stepHooksOf<T>();
        return c;
    }

    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onDestroy() {}
    virtual void onParentChanged() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;  // onActivate ran and no onDeactivate since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;   // destruction requested: no more hooks but the last ones
    bool destroyRan_ = false;  // onDestroy has run
    uint8_t stepHooks_ = kAllStepHooks;
    uint8_t inStepLists_ = 0;  // StepHook bits of the World's lists holding it
    size_t liveIndex_ = 0;  // place in the World's list of created components
    uint64_t createdSeq_ = 0;  // creation order: the order of every step list
};

}  // namespace eng
