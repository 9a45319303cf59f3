#pragma once
// Advances every sounding AudioSource of its world in the frame's timer step (step 4), on the
// real frame step, and keeps the backend (when there is one) told of volume changes.
// Added by the game's start-up with world.addSystem<AudioSystem>(); headless runs add it
// without a backend.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace eng {

class AudioSource;

class AudioSystem : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr) : backend_(std::move(backend)) {}
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend* backend() const { return backend_.get(); }
    void setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

    void onTimers(World& world) override;
    // Sources playing their clip or a one-shot.
    size_t playingCount() const;

private:
    friend class AudioSource;
    void track(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sounding_;
};

}  // namespace eng
