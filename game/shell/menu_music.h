#pragma once
// The music of the main menu and the garage. The first menu scene starts it and keeps its object
// (renamed "mainMusic1") across scene loads, so moving between menu and garage does not break
// it; a later copy in the next menu scene removes itself. It stops when the driving level loads.
// Volume: the saved music step (0..10) x 0.1.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace lc {

class MenuMusic : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MenuMusic>& t);

    // Name of the one running menu music object.
    static constexpr const char* kRunningName = "mainMusic1";

    eng::AudioClipRef mainMenuAudioClip;  // scene

    // Sets the volume from the saved music step again (after the settings are saved).
    void RefreshVolume();

    void onStart() override;

private:
    void sceneLoaded(const std::string& sceneName);
    int subscription_ = 0;
};

}  // namespace lc
