/*
 * Switches scenes in two steps that share two statics. LoadLevel checks the name, puts up the
 * loading screen and queues a delayed call; that call later loads the scene named in s and takes
 * the screen down again if the load fails. The lambda captures nothing, so it works with whatever
 * s and loadingObject hold when it fires.
 */
#include "game/shell/scene_loader.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"
#include "game/base/ui_panels.h"

namespace lc {

eng::Ref<eng::GameObject> SceneLoader::loadingObject;
std::string SceneLoader::s;

void SceneLoader::LoadLevel(const std::string& levelName) {
    if (!eng::World::hasCurrent()) return;
    eng::World& world = eng::World::current();
    if (!world.hasScene(levelName)) {
        eng::log::warn("SceneLoader: there is no scene '", levelName, "'; staying in '", world.sceneName(), "'");
        return;
    }
    world.time().scale = 1;
    // Emptied first, so that a missing template or a throwing instantiate leaves no screen of an
    // earlier request here; the steps below then take their branch without a screen.
    loadingObject.reset();
    try {
        if (eng::PrefabRef screen = world.prefab(kLoadingScreen)) loadingObject = world.instantiate(*screen);
        else eng::log::error("SceneLoader: no template '", kLoadingScreen, "'; switching without a loading screen");
    } catch (const std::exception& e) {
        eng::log::error("SceneLoader: template '", kLoadingScreen, "': ", e.what(), "; switching without a loading screen");
    }
    // Has to come before ShowPanel and delayedCall: run after them, it would cancel the new fade
    // and the new wait as well.
    eng::tween::cancelAll();
    s = levelName;
    if (eng::GameObject* screen = loadingObject.get()) UiPanels::ShowPanel(screen->child(1));
    auto load = [] {
        if (!eng::World::hasCurrent()) return;
        eng::World& w = eng::World::current();
        // The world reports a scene that failed to come; the screen must not stay up over it.
        if (!w.loadScene(s))
            if (eng::GameObject* screen = loadingObject.get()) w.destroy(screen);
    };
    // Real time: a pause that starts during the wait must not hold the switch back.
    eng::GameObject* screen = loadingObject.get();
    eng::TweenHandle wait = screen ? eng::tween::delayedCall(screen, kDelay, load) : eng::tween::delayedCall(kDelay, load);
    wait.realTime();
}

void SceneLoader::describe(eng::TypeBuilder<SceneLoader>& t) {
    t.staticProperty("loadingObject", [] { return loadingObject; });
    t.staticField("s", &SceneLoader::s);
    t.staticMethod("LoadLevel", &SceneLoader::LoadLevel);
}

}  // namespace lc
