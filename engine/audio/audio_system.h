#pragma once
// Advances every sounding AudioSource of its world in the frame's timer step (step 4), on the
// real frame step, and keeps the backend (when there is one) told of volume changes.
// Added by the game's start-up with world.addSystem<AudioSystem>(); headless runs add it
// without a backend.
//
// It also holds what applies to every sound: the master volume, mute, pause (the app in the
// background: sounds hold their place and resume in the foreground) and the one music track.
// The music is modelled like a source: on real time, a track that does not loop ends once its
// length has passed, and then the finished hook runs.
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace eng {

class AudioSource;
class World;

class AudioSystem : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend* backend() const { return backend_.get(); }
    // The new backend hears the master volume, pause and music state at once.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void onTimers(World& world) override;
    // Sources playing their clip or a one-shot.
    size_t playingCount() const;

    // 0..1, over every source and the music.
    float masterVolume() const { return master_; }
    void setMasterVolume(float volume);
    bool muted() const { return muted_; }
    void setMuted(bool on);
    // While paused no sound advances, in the model or the backend. The app lifecycle pauses on
    // entering the background and resumes in the foreground.
    bool paused() const { return paused_; }
    void setPaused(bool on);

    // The music track: one at a time; a new one replaces the old. Nothing happens without a clip.
    void playMusic(const AudioClipRef& clip, bool loop = true);
    void stopMusic();
    bool isMusicPlaying() const { return music_ != nullptr; }
    const AudioClipRef& musicClip() const { return music_; }
    float musicTime() const { return static_cast<float>(musicPosition_); }  // seconds into the track
    float musicVolume() const { return musicVolume_; }
    void setMusicVolume(float volume);
    bool musicLoops() const { return musicLoop_; }
    // Runs when a track that does not loop has played to its end (not on stopMusic()).
    std::function<void()> onMusicFinished;

private:
    friend class AudioSource;
    void track(AudioSource& source);
    void stepMusic(double realSeconds, uint64_t frame);
    float heardMaster() const { return muted_ ? 0.0f : master_; }

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sounding_;
    float master_ = 1;
    bool muted_ = false;
    bool paused_ = false;
    AudioClipRef music_;
    bool musicLoop_ = true;
    double musicPosition_ = 0;
    float musicVolume_ = 1;
    uint64_t musicStartFrame_ = 0;
    int backgroundSub_ = 0, foregroundSub_ = 0;
    const World* world_ = nullptr;  // the world whose frames advance it, once known
};

}  // namespace eng
