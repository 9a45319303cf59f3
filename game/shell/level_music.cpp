/*
 * Keeps a level's playlist going with a repeating check instead of an end-of-track event. The
 * start step stops the source, draws an index, sets the volume and schedules the check; the check
 * does all the playing, moving to the next entry whenever the source is idle. The two share `c`,
 * the current index, and `cml`, the last valid one, which the start callback must set before the
 * first draw.
 */
#include "game/shell/level_music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/shell/save_data.h"

namespace lc {

namespace {

eng::Ref<LevelMusic> g_instance;

}  // namespace

LevelMusic* LevelMusic::instance() { return g_instance.get(); }

void LevelMusic::onCreate() { g_instance = this; }

void LevelMusic::onDestroy() {
    // A newer component may have taken the slot since this one was created; its registration must
    // survive this one's end.
    if (g_instance == this) g_instance.reset();
}

void LevelMusic::onStart() {
    a = gameObject().getComponent<eng::AudioSource>();
    if (!a) eng::log::error("LevelMusic on '", gameObject().name(), "': no AudioSource; the level is silent");
    // An empty list gives -1, the value that both the start and the check treat as nothing to
    // play.
    cml = static_cast<int32_t>(levelMusicClips.size()) - 1;
    StartLevelMusic();
}

float LevelMusic::volumeOf(int32_t i) const {
    const bool inList = i >= 0 && static_cast<size_t>(i) < levelMusicClips.size();
    const float factor = inList ? levelMusicClips[static_cast<size_t>(i)].startVolume : 0.0f;
    return SaveData::MusicVolume() * factor;
}

void LevelMusic::StartLevelMusic() {
    // Without this a second call would leave the earlier repeating check running beside the new
    // one.
    cancelInvoke();
    if (eng::AudioSource* source = a.get()) source->stop();
    if (cml < 0) return;  // an empty playlist plays nothing
    // The check steps on before it plays: with three tracks and a draw of 2, the first one heard
    // is entry 0, about 0.1 s later.
    c = world().random().range(0, cml + 1);
    if (eng::AudioSource* source = a.get()) source->volume = volumeOf(c);
    invokeRepeating("LevelMusicCheck", kFirstCheck, kCheckPeriod);
}

void LevelMusic::LevelMusicCheck() {
    eng::AudioSource* source = a.get();
    if (!source || source->isPlaying()) return;
    // The list may have been edited since the start; never step past its end.
    const auto last = static_cast<int32_t>(levelMusicClips.size()) - 1;
    // If the list shrank from five entries to three, `cml` drops from 4 to 2, and a `c` of 3 then
    // wraps to 0.
    if (cml > last) cml = last;
    if (cml < 0) return;
    c = c + 1 > cml ? 0 : c + 1;
    const MusicStruct& track = levelMusicClips[static_cast<size_t>(c)];
    // An entry without a clip leaves the source idle, so the next check passes on to the following
    // entry.
    source->clip = track.audioClip;
    // The volume stays what the start set from the drawn entry, for every track.
    if (source->clip) source->play();
}

void LevelMusic::describe(eng::TypeBuilder<LevelMusic>& t) {
    t.field("levelMusicClips", &LevelMusic::levelMusicClips);
    t.field("a", &LevelMusic::a);
    t.field("c", &LevelMusic::c);
    t.field("cml", &LevelMusic::cml);
    t.staticProperty("instance", [] { return instance(); });
    t.method("StartLevelMusic", &LevelMusic::StartLevelMusic);
    t.method("LevelMusicCheck", &LevelMusic::LevelMusicCheck);
}

}  // namespace lc
