#pragma once
// Plays clips. Playback runs on real time (the time scale does not slow sounds): a non-looping
// clip stops playing once its length has passed, also in headless runs. The AudioSystem of the
// source's world advances it; a sound started during a frame's steps gets its first time in the
// next frame, as tweens and delayed calls do, so both end in the same frame.
//
// Deactivating the object (or disabling the source) stops it; with playOnAwake set it plays
// again on each activation, as pooled objects expect. A muted source keeps playing, silently.
// A source plays the clip that was set when play() was called; changing `clip` while it plays
// takes effect on the next play().
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    // Room for a few one-shots at once, so that a knock in play allocates nothing.
    AudioSource() { oneShots_.reserve(8); }
    static void describe(TypeBuilder<AudioSource>& t);

    AudioClipRef clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed: 2 plays twice as fast and ends in half the time
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    // Starts `clip` from its beginning (again, if it was playing). A source that is not active
    // and enabled, or has no clip, does not play (with a log line).
    void play();
    // Stops the clip and every one-shot.
    void stop();
    // True while the clip or any one-shot plays.
    bool isPlaying() const { return playing_ || !oneShots_.empty(); }
    // Plays `clip` once over whatever plays, without changing `clip`.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);
    float time() const { return static_cast<float>(position_); }  // seconds into the clip
    // The clip started by the last play(), while it plays.
    const AudioClipRef& playingClip() const { return playingClip_; }
    size_t oneShotCount() const { return oneShots_.size(); }
    // What a listener hears from this source: 0 when muted, else the volume within 0..1.
    float effectiveVolume() const;

    // Advances playback by real seconds; the audio system calls this once per frame.
    void advance(float realSeconds);

    void onActivate() override;
    void onDeactivate() override;

private:
    friend class AudioSystem;
    static constexpr uint64_t kNoFrame = UINT64_MAX;
    struct OneShot {
        AudioClipRef clip;
        double left;  // clip seconds still to play
        uint64_t startFrame;
    };
    AudioSystem* audioSystem() const;
    uint64_t currentFrame() const;
    // Sounds started in `freshFrame` get no time in this step.
    void step(double realSeconds, uint64_t freshFrame);

    bool playing_ = false;
    double position_ = 0;
    AudioClipRef playingClip_;
    uint64_t startFrame_ = kNoFrame;
    std::vector<OneShot> oneShots_;
    bool tracked_ = false;     // in its audio system's list of sounding sources
    float sentVolume_ = -1;    // last volume the backend was told
};

}  // namespace eng
