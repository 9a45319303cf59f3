#pragma once
// Plays clips. Playback runs on real time (the time scale does not slow sounds): a non-looping
// clip stops playing once its length has passed, also in headless runs.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

class AudioSource : public Component {
public:
    static void describe(TypeBuilder<AudioSource>& t);

    AudioClipRef clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void stop();
    bool isPlaying() const;
    // Plays `clip` once over whatever plays, without changing `clip`.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);
    float time() const;  // seconds into the clip

    // For the audio system: advances playback by real seconds.
    void advance(float realSeconds);

    void onCreate() override;
    void onDeactivate() override;

private:
    bool playing_ = false;
    float position_ = 0;
};

}  // namespace eng
