#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace eng {

void AudioSystem::track(AudioSource& source) {
    if (source.tracked_) return;
    source.tracked_ = true;
    sounding_.emplace_back(&source);
}

void AudioSystem::onTimers(World& world) {
    const uint64_t frame = world.time().frame;
    const double dt = world.time().realDelta;
    // By index: a step may start sounds on other sources, which join the list.
    for (size_t i = 0; i < sounding_.size(); ++i) {
        AudioSource* s = sounding_[i].get();
        if (!s) continue;
        s->step(dt, frame);
        if (backend_ && s->isPlaying()) {
            const float v = s->effectiveVolume();
            if (v != s->sentVolume_) {
                s->sentVolume_ = v;
                backend_->setVolume(*s, v);
            }
        }
    }
    sounding_.erase(std::remove_if(sounding_.begin(), sounding_.end(),
                                   [](const Ref<AudioSource>& r) {
                                       AudioSource* s = r.get();
                                       if (s && s->isPlaying()) return false;
                                       if (s) s->tracked_ = false;
                                       return true;
                                   }),
                    sounding_.end());
}

size_t AudioSystem::playingCount() const {
    return static_cast<size_t>(std::count_if(sounding_.begin(), sounding_.end(), [](const Ref<AudioSource>& r) {
        const AudioSource* s = r.get();
        return s && s->isPlaying();
    }));
}

}  // namespace eng
