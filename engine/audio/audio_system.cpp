/*
 * Drives the sources and the music track from the frame's timer step and passes shared state to
 * the backend. Sources add themselves through track(); onTimers() steps the music, then each
 * listed source, sends changed volumes and drops those gone silent. Master volume, mute, pause and
 * music are kept here as well as sent on, so they hold without a backend and can be given to a new
 * one. Pausing stops the model's clocks and the backend together.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/app_lifecycle.h"

namespace eng {

namespace {
constexpr double kEndTolerance = 1e-5;  // as for sources
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // Silence at once when the app leaves: the platform may stop the process without a frame.
    backgroundSub_ = appLifecycle().subscribeBackground([this] { setPaused(true); });
    foregroundSub_ = appLifecycle().subscribeForeground([this] { setPaused(false); });
    if (appLifecycle().inBackground()) paused_ = true;
}

// The subscribed callbacks capture `this`, so they must be removed before the object goes.
AudioSystem::~AudioSystem() {
    appLifecycle().unsubscribe(backgroundSub_);
    appLifecycle().unsubscribe(foregroundSub_);
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (!backend_) return;
    // Volume and pause go first, so the music does not start at the wrong loudness or while the
    // app is away.
    backend_->setMasterVolume(heardMaster());
    backend_->setPaused(paused_);
    if (music_) backend_->playMusic(*music_, musicVolume_, musicLoop_);
}

void AudioSystem::setMasterVolume(float volume) {
    // std::clamp would let NaN through, so any non-finite value, infinity included, becomes 0.
    master_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    if (backend_) backend_->setMasterVolume(heardMaster());
}

void AudioSystem::setMuted(bool on) {
    // master_ is left alone, so unmuting brings back the earlier volume.
    muted_ = on;
    if (backend_) backend_->setMasterVolume(heardMaster());
}

void AudioSystem::setPaused(bool on) {
    if (paused_ == on) return;
    paused_ = on;
    if (backend_) backend_->setPaused(on);
}

void AudioSystem::playMusic(const AudioClipRef& clip, bool loop) {
    if (!clip) {
        log::warn("audio: playMusic without a clip");
        return;
    }
    music_ = clip;
    musicLoop_ = loop;
    musicPosition_ = 0;
    // world_ is known only after the first unpaused or paused onTimers(); until then the current
    // world, if any, supplies the start frame that stepMusic() checks.
    const World* w = world_ ? world_ : (World::hasCurrent() ? &World::current() : nullptr);
    musicStartFrame_ = w ? w->time().frame : 0;
    if (backend_) backend_->playMusic(*clip, musicVolume_, loop);
}

void AudioSystem::stopMusic() {
    if (!music_) return;
    music_.reset();
    musicPosition_ = 0;
    if (backend_) backend_->stopMusic();
}

void AudioSystem::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    if (backend_ && music_) backend_->setMusicVolume(musicVolume_);
}

void AudioSystem::stepMusic(double realSeconds, uint64_t frame) {
    // A track started in this frame gets its first time in the next one.
    if (!music_ || frame == musicStartFrame_) return;
    const double length = music_->length();
    musicPosition_ += std::max(realSeconds, 0.0);
    if (musicPosition_ + kEndTolerance < length) return;
    if (musicLoop_) {
        // With length 10, a position of 10.02 wraps to 0.02; a zero length stays at 0 instead of
        // dividing by it.
        musicPosition_ = length > 0 ? musicPosition_ - length * std::floor((musicPosition_ + kEndTolerance) / length) : 0;
        musicPosition_ = std::max(musicPosition_, 0.0);
        return;
    }
    // Cleared before the hook runs, so the hook sees no music playing and can start the next track
    // without it being wiped here.
    music_.reset();
    musicPosition_ = 0;
    if (backend_) backend_->stopMusic();  // it has ended there by now; both sides agree
    if (onMusicFinished) {
        const auto fn = onMusicFinished;  // the hook may replace itself
        fn();
    }
}

void AudioSystem::track(AudioSource& source) {
    // The flag keeps a source in the list once, however many sounds it starts; otherwise it would
    // be stepped several times a frame.
    if (source.tracked_) return;
    source.tracked_ = true;
    sounding_.emplace_back(&source);
}

void AudioSystem::onTimers(World& world) {
    world_ = &world;
    if (paused_) return;  // nothing advances while the app is away
    const uint64_t frame = world.time().frame;
    const double dt = world.time().realDelta;
    stepMusic(dt, frame);
    // By index: a step may start sounds on other sources, which join the list.
    for (size_t i = 0; i < sounding_.size(); ++i) {
        AudioSource* s = sounding_[i].get();
        if (!s) continue;
        // Passing the frame number gives no time to sounds started in this same frame, including
        // those of sources that joined during the loop.
        s->step(dt, frame);
        if (backend_ && s->isPlaying()) {
            const float v = s->effectiveVolume();
            // volume and mute are plain fields with no setter to report a change, so they are
            // compared here each frame.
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
                                       // Must be cleared on leaving the list, or track() would
                                       // ignore the source's next sound and it would never
                                       // advance.
                                       if (s) s->tracked_ = false;
                                       return true;
                                   }),
                    sounding_.end());
}

size_t AudioSystem::playingCount() const {
    return static_cast<size_t>(std::count_if(sounding_.begin(), sounding_.end(), [](const Ref<AudioSource>& r) {
        const AudioSource* s = r.get();
        // A source stopped since the last sweep is still listed, so being in the list is not
        // enough.
        return s && s->isPlaying();
    }));
}

}  // namespace eng
