#pragma once
// The running game: objects, scenes, clocks, timed invocations, routines and engine systems.
//
// One frame (World::frame):
//   1. input events reach the UI (systems' onInput);
//   2. pending start steps; as many fixed physics steps as the game time allows, each:
//      components' physics steps, then the simulation and its contact callbacks (systems);
//   3. pending start steps; frame steps of every enabled component on an active object;
//   4. timed invocations and routines that are due; tweens (systems' onTimers);
//   5. after-frame steps;
//   6. destroyed objects go; a requested scene load happens; drawing (systems' onEndOfFrame).
// Game frame step = real frame step (capped at 1/3 s) x time scale.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/invoke_scheduler.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace eng {

class World {
public:
    using SceneBuilder = std::function<void(World&)>;
    using SceneLoadedFn = std::function<void(const std::string& sceneName)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in (the most recently created one that still exists).
    static World& current();
    static bool hasCurrent();

    // ---- the frame ----
    void frame(float realDelta);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }

    // ---- objects ----
    // A new root object (or child of `parent`), live at once unless a scene or prefab is being
    // built, in which case it goes live with the rest of that build.
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Copies a prefab, unparented unless `parent` is given, at a world placement; its creation
    // and activation steps run before this returns (when not inside another build).
    GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    // A copy that starts inactive: none of its steps run until it is first activated, when it
    // starts as a fresh copy would (for pools filled ahead of play).
    GameObject* instantiateInactive(const Prefab& prefab, const Vec3& position, const Quat& rotation);
    // Marks the object (and its subtree) to go at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);
    // Removes at once; for scene unloading and tests, never during a physics step.
    void destroyImmediate(GameObject* object);
    // Keeps the object's root alive through scene loads.
    void keepOnLoad(GameObject* object);

    const std::vector<GameObject*>& roots() const { return roots_; }
    // Visits every object in scene order (depth first), active or not.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    // First object of that name in scene order; "A/B" names a path of names.
    GameObject* find(const std::string& nameOrPath, bool includeInactive = false) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;  // active only
    // Visits the active objects with the tag (not "Untagged"), in the order they took it, from
    // a list the world keeps per tag: no walk through the scene, no list made (for per-frame
    // code). Objects tagged during the visit wait for the next one.
    template <class Fn> void forEachWithTag(const std::string& tag, Fn&& fn) const {
        const auto it = tagged_.find(tag);
        if (it == tagged_.end()) return;
        const std::vector<GameObject*>& list = it->second;
        for (size_t i = 0, n = list.size(); i < n && i < list.size(); ++i)
            if (GameObject* o = list[i]; o->activeInHierarchy_ && !o->destroyPending_) fn(*o);
    }
    GameObject* findWithTag(const std::string& tag) const;
    template <class T> T* findComponent(bool includeInactive = false) const {
        T* found = nullptr;
        visitUntil([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            if (o.destroyPending()) return false;
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) {
                    if (!includeInactive && !c->enabled()) continue;
                    found = t;
                    return true;
                }
            return false;
        });
        return found;
    }
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject([&](GameObject& o) {
            if (o.destroyPending() || (!includeInactive && !o.activeInHierarchy())) return;
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending())
                    if (includeInactive || c->enabled()) out.push_back(t);
        });
        return out;
    }
    size_t objectCount() const { return owned_.size(); }

    // ---- scenes ----
    void registerScene(const std::string& name, SceneBuilder builder);
    // Where scenes that were not registered in code come from (content files); returns an
    // empty builder when there is no such scene.
    void setSceneSource(std::function<SceneBuilder(const std::string&)> source);
    bool hasScene(const std::string& name) const;
    // Requests a scene switch at the end of this frame; false (and a log line) when the scene
    // does not exist, in which case the current scene stays.
    bool loadScene(const std::string& name);
    // Switches now (between frames: start-up, automation, tests).
    bool loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    // Scene-loaded notification, after the new scene's creation steps. The subscription ends
    // with its owner (when given) or through unsubscribe.
    int subscribeSceneLoaded(SceneLoadedFn fn, Component* owner = nullptr);
    void unsubscribeSceneLoaded(int id);

    // ---- prefabs and resources by name ----
    void registerPrefab(PrefabRef prefab);
    void setPrefabSource(std::function<PrefabRef(const std::string&)> source);
    // Registered prefab, or one from the content source; nullptr when there is none.
    PrefabRef prefab(const std::string& name) const;

    // ---- systems ----
    template <class T, class... Args> T& addSystem(Args&&... args) {
        systems_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*systems_.back());
    }
    // Looked up by exact type first: the game asks for a few systems thousands of times a frame.
    template <class T> T* system() const {
        const std::type_info* type = &typeid(T);
        if (!systemsGoing_)
            for (const auto& [known, s] : systemCache_)
                if (known == type) return static_cast<T*>(s);
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                // One entry per type_info object (a library may hold its own copy of one).
                if (!systemsGoing_) systemCache_.emplace_back(type, t);
                return t;
            }
        return nullptr;
    }

    // Transforms moved by code (or hung elsewhere) since the last take, each once, for a
    // system that follows placements (the physics). Collected only once someone asked.
    void trackMoves() { trackMoves_ = true; }
    bool tracksMoves() const { return trackMoves_; }
    template <class Fn> void takeMoves(Fn&& fn) {
        // By index: a visit may move more.
        for (size_t i = 0; i < movedByCode_.size(); ++i) {
            movedByCode_[i]->moveNoted_ = false;
            fn(*movedByCode_[i]);
        }
        movedByCode_.clear();
    }

    InvokeScheduler& invokes() { return invokes_; }
    RoutineScheduler& routines() { return routines_; }
    size_t liveComponentCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void forgetMove(Transform* t);
    // Keeps the lists per tag: `o` is about to take `tag` (its old one is still set).
    void retag(GameObject& o, const std::string& tag);
    void visitUntil(const std::function<bool(GameObject&)>& fn) const;
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void queueStart(Component* c);
    void processStarts();
    void finishBuild();
    void goLive(const std::vector<GameObject*>& built);
    void setActiveInHierarchy(GameObject& o, bool active);
    void reportActive(GameObject& o);
    void runComponentCreate(Component& c);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void destroyPendingObjects();
    void destroyTree(GameObject* o);
    // onDestroy (once, if created), then its timed calls and routines end.
    void finishComponent(Component& c);
    void performSceneLoad(const std::string& name, const SceneBuilder& builder);
    void compactComponents();
    // The step lists hold the started, active components whose class overrides the hook.
    void joinStepLists(Component& c);
    void leaveStepLists(Component& c);
    void runSteps(int list, void (Component::*hook)());
    SceneBuilder findScene(const std::string& name) const;

    Time time_;
    Random random_;
    double physicsAccumulator_ = 0;

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    // Objects by tag ("Untagged" left out), in the order they took it.
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    std::vector<Component*> live_;  // every created component, in creation order
    bool liveHoles_ = false;
    uint64_t nextCreatedSeq_ = 1;
    struct StepList {
        std::vector<Component*> items;  // in creation order
        size_t next = 0;                // while running: index of the next one to step
        bool running = false;
    };
    StepList stepLists_[3];  // physics step, frame, after frame
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    int buildDepth_ = 0;
    std::vector<GameObject*> building_;  // roots made during the current build

    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::function<SceneBuilder(const std::string&)> sceneSource_;
    std::string sceneName_;
    std::string pendingScene_;
    bool scenePending_ = false;
    struct SceneListener {
        int id;
        SceneLoadedFn fn;
        Ref<Component> owner;
        bool owned;
    };
    std::vector<SceneListener> sceneListeners_;
    int nextListenerId_ = 1;

    std::unordered_map<std::string, PrefabRef> prefabs_;
    std::function<PrefabRef(const std::string&)> prefabSource_;

    mutable std::deque<std::vector<GameObject*>> visitStacks_;  // deque: outer visits keep theirs
    mutable size_t visitDepth_ = 0;
    bool trackMoves_ = false;
    std::vector<Transform*> movedByCode_;

    InvokeScheduler invokes_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<System>> systems_;
    mutable std::vector<std::pair<const std::type_info*, System*>> systemCache_;  // found by system<T>()
    bool systemsGoing_ = false;  // the World is being torn down: no cache
};

}  // namespace eng
