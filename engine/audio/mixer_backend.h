#pragma once
// The audio model played through SDL_mixer. Each source plays on mixer channels of its own
// (its clip and each one-shot), channel 0 is kept for the music. Clips are converted once to
// the device's format and kept while the clip lives; music left in its file (AudioClip::file)
// is streamed from there instead.
//
// Pitch: SDL_mixer has no pitch control, so a pitched sound is a copy of the clip resampled at
// play time (pitch 2 plays twice as fast, an octave higher), cached in steps of 1/100. A pitch
// change reaches the mixer with the next play(), as in the model.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/handle.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

class MixerBackend : public AudioBackend {
public:
    // Opens the default audio device; nullptr, with exactly one log line, when there is none
    // (the game then runs silent).
    static std::unique_ptr<MixerBackend> open();
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    void play(const AudioSource& source, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void stop(const AudioSource& source) override;
    void setVolume(const AudioSource& source, float volume) override;
    void playOneShot(const AudioSource& source, const AudioClip& clip, float volume, float pitch) override;
    void setMasterVolume(float volume) override;
    void setPaused(bool paused) override;
    void playMusic(const AudioClip& clip, float volume, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;

    // What the mixer does now, for tests and the debug overlay.
    int deviceRate() const { return rate_; }
    int deviceChannels() const { return outChannels_; }
    int channelsPlaying(const AudioSource& source) const;
    // Mixer volume (0..128) of the source's channels, -1 when none plays.
    int mixerVolume(const AudioSource& source) const;
    bool musicPlaying() const;
    bool musicStreamed() const { return music_ != nullptr; }
    bool musicPaused() const;
    int musicMixerVolume() const;
    bool paused() const { return paused_; }
    size_t cachedSounds() const { return cache_.size(); }

private:
    MixerBackend() = default;
    struct Sound {
        std::weak_ptr<const AudioClip> owner;  // empty for clips not held by shared pointer
        const AudioClip* clip = nullptr;
        int pitchStep = 100;  // pitch x 100
        std::vector<uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    struct Channel {
        Handle source;  // who plays here; empty: free or music
        float scale = 1;  // a one-shot's volume relative to its source
        bool oneShot = false;
    };
    Mix_Chunk* soundFor(const AudioClip& clip, float pitch);
    void dropSound(size_t index);
    int freeChannel();
    void start(const AudioSource& source, const AudioClip& clip, float volume, float pitch, int loops, float scale,
               bool oneShot);
    void applyVolume(int channel);
    float sourceVolume(Handle source) const;

    int rate_ = 0;
    uint16_t format_ = 0;
    int outChannels_ = 0;
    std::vector<std::unique_ptr<Sound>> cache_;
    std::vector<Channel> channels_;
    std::vector<std::pair<Handle, float>> volumes_;  // each source's last volume
    float master_ = 1;
    float musicVolume_ = 1;
    _Mix_Music* music_ = nullptr;  // the track streamed now, if any
    bool paused_ = false;
    uint64_t uses_ = 0;
    bool reportedFull_ = false;
};

}  // namespace eng
