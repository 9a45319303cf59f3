/*
 * Names the AudioSource fields and methods the inspector can reach, and sets up clip lookup by
 * name. The fields are bound directly to the members, so an edited volume or mute reaches the
 * backend at the audio system's next unpaused timer step.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("mute", &AudioSource::mute);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.readOnly("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
    t.readOnly("time", [](const AudioSource& s) { return s.time(); });
    t.method("Play", &AudioSource::play);
    t.method("Stop", &AudioSource::stop);
    t.method("PlayOneShot", &AudioSource::playOneShot);
}

void registerAudioTypes() {
    registerType<AudioSource>("AudioSource");
    // Called for its side effect: the first call installs the library as the clip source.
    clipLibrary();
}

}  // namespace eng
