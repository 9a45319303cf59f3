#pragma once
// Engine services that take part in the frame (physics, tweens, audio, UI input, drawing).
namespace eng {

class World;
class GameObject;

class System {
public:
    virtual ~System() = default;
    // Frame step 1: input events reach the UI.
    virtual void onInput(World&) {}
    // Frame step 2, once per fixed step after the components' physics steps.
    virtual void onPhysicsStep(World&, float /*step*/) {}
    // Frame step 4, after timed invocations and routines (tweens advance here).
    virtual void onTimers(World&) {}
    // Frame step 6, after destruction and scene loading (drawing).
    virtual void onEndOfFrame(World&) {}
    // An object became active or inactive in the hierarchy (bodies join or leave).
    virtual void onActiveChanged(GameObject&, bool /*active*/) {}
    // An object is about to be destroyed.
    virtual void onDestroyObject(GameObject&) {}
    // The current scene is about to be replaced.
    virtual void onSceneUnload(World&) {}
    // The old scene's objects are gone; the new scene is about to be built (state kept per
    // scene starts afresh here, before the new objects' creation steps).
    virtual void onSceneBuilding(World&) {}
};

}  // namespace eng
