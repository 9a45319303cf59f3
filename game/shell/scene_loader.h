#pragma once
// Every scene change goes through here: the game resumes (time scale 1), the loading screen
// "CanvasLoading" covers the old scene, every running tween and delayed call is cancelled, and
// the scene switches 0.35 s later. A second request during that pause replaces the first.
// A scene that does not exist is reported in one log line and nothing else happens: the
// current scene goes on as it was (no loading screen, no time scale change).
#include <string>

#include "engine/core/handle.h"

namespace eng {
class GameObject;
template <class T> class TypeBuilder;
}

namespace lc {

class SceneLoader {
public:
    static void describe(eng::TypeBuilder<SceneLoader>& t);

    // Template of the loading screen; its second child is the panel that fades in.
    static constexpr const char* kLoadingScreen = "CanvasLoading";
    // Seconds between the request and the switch.
    static constexpr float kDelay = 0.35f;

    // The loading screen made by the last request.
    static eng::Ref<eng::GameObject> loadingObject;
    // The scene named by the last request; readable after the switch.
    static std::string s;

    // Starts a switch to the scene `levelName`; returns at once.
    static void LoadLevel(const std::string& levelName);
};

}  // namespace lc
