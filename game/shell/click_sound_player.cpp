/*
 * Plays one shared click for every button through a static entry point, so callers need no object
 * of their own. The component is created lazily by the first click and held in a file-level
 * reference, while `init` remembers whether creation worked. Each click checks both, creates again
 * if either says no, and then plays the clip found on the component.
 */
#include "game/shell/click_sound_player.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"

namespace lc {

bool ClickSoundPlayer::init = false;

namespace {

eng::Ref<ClickSoundPlayer> g_clickSound;
bool g_reportedMissing = false;

// Creates the click-sound object; false (reported once) when the resource is not usable.
bool createClickSound() {
    eng::World& world = eng::World::current();
    try {
        eng::PrefabRef resource = world.prefab(ClickSoundPlayer::kResource);
        eng::GameObject* object = resource ? world.instantiate(*resource) : nullptr;
        ClickSoundPlayer* player = object ? object->getComponent<ClickSoundPlayer>() : nullptr;
        if (player) {
            world.keepOnLoad(object);
            g_clickSound = player;
            return true;
        }
        // An instance without the component is of no use here; left alive, one more would pile up
        // in the scene with every click that tries again.
        if (object) world.destroy(object);
        if (!g_reportedMissing)
            eng::log::error("ClickSoundPlayer: template '", ClickSoundPlayer::kResource,
                            resource ? "' has no ClickSoundPlayer" : "' is missing", "; buttons are silent");
    } catch (const std::exception& e) {
        if (!g_reportedMissing)
            eng::log::error("ClickSoundPlayer: template '", ClickSoundPlayer::kResource, "': ", e.what(),
                            "; buttons are silent");
    }
    // Only the log line is limited to once. `init` stays false after a failure, so the next click
    // tries the whole creation again.
    g_reportedMissing = true;
    return false;
}

}  // namespace

ClickSoundPlayer* ClickSoundPlayer::clickSound() { return g_clickSound.get(); }

void ClickSoundPlayer::Click() {
    if (!eng::World::hasCurrent()) return;
    // The object lives for the whole run; it is only gone when the world itself was replaced.
    if (!init || !g_clickSound) init = createClickSound();
    if (!init) return;
    // A component whose clip is not set passes the creation step and simply plays nothing.
    if (const eng::AudioClipRef& clip = g_clickSound->clickAudioClip) eng::tween::playOneShot(clip);
}

void ClickSoundPlayer::reset() {
    g_clickSound.reset();
    init = false;
    g_reportedMissing = false;
}

void ClickSoundPlayer::describe(eng::TypeBuilder<ClickSoundPlayer>& t) {
    t.field("clickAudioClip", &ClickSoundPlayer::clickAudioClip);
    t.staticField("init", &ClickSoundPlayer::init);
    t.staticProperty("clickSound", [] { return eng::Ref<ClickSoundPlayer>(clickSound()); });
    t.staticMethod("Click", &ClickSoundPlayer::Click);
}

}  // namespace lc
