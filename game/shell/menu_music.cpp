/*
 * Keeps a single music object alive across menu scenes, using its name as the marker. On start a
 * component looks for an object with that name and destroys its own if it finds another; otherwise
 * it subscribes to scene loads, starts the clip, takes the name and asks to be kept. From then on
 * each loaded scene either lets the music continue or ends it.
 */
#include "game/shell/menu_music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/shell/save_data.h"

namespace lc {

namespace {

float musicVolume() { return SaveData::MusicVolume(); }

}  // namespace

void MenuMusic::onStart() {
    eng::World& w = world();
    if (eng::GameObject* running = w.find(kRunningName, true); running && running != &gameObject()) {
        w.destroy(&gameObject());  // the music already runs
        return;
    }
    // The callback holds a reference it can test instead of a bare `this`, so a call after the
    // component is gone does nothing.
    eng::Ref<MenuMusic> self(this);
    subscription_ = w.subscribeSceneLoaded(
        [self](const std::string& name) {
            if (MenuMusic* m = self.get()) m->sceneLoaded(name);
        },
        this);
    RefreshVolume();
    if (auto* source = gameObject().getComponent<eng::AudioSource>()) {
        source->clip = mainMenuAudioClip;
        source->play();
    } else {
        eng::log::error("MenuMusic on '", gameObject().name(), "': no AudioSource; the menu is silent");
    }
    // Renaming comes after the search above, and it is what makes later copies find this object
    // and give way.
    gameObject().setName(kRunningName);
    w.keepOnLoad(&gameObject());
}

void MenuMusic::sceneLoaded(const std::string& sceneName) {
    // Any scene name with a capital F ends the music, so naming a new menu scene that way would
    // silence it.
    if (sceneName.find('F') != std::string::npos) {
        world().unsubscribeSceneLoaded(subscription_);
        subscription_ = 0;
        world().destroy(&gameObject());
        return;
    }
    if (auto* source = gameObject().getComponent<eng::AudioSource>()) {
        source->clip = mainMenuAudioClip;
        // Music that is still playing is not started again, so it runs on through the scene
        // change.
        if (!source->isPlaying()) source->play();
    }
}

void MenuMusic::RefreshVolume() {
    if (auto* source = gameObject().getComponent<eng::AudioSource>()) source->volume = musicVolume();
}

void MenuMusic::describe(eng::TypeBuilder<MenuMusic>& t) {
    t.field("mainMenuAudioClip", &MenuMusic::mainMenuAudioClip);
    t.method("RefreshVolume", &MenuMusic::RefreshVolume);
}

}  // namespace lc
