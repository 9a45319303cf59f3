/*
 * Keeps a source's playback clock and mirrors it to the backend when there is one. play() and
 * playOneShot() record the start frame, join the audio system's list through track() and start the
 * sound on the backend. The system then calls step() each unpaused frame, which moves the clip
 * position, counts one-shots down and ends what has run out. The model decides when a sound is
 * over, so it behaves the same without a backend.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
// Ends count as reached within 10 us, as for tweens, so 30 frames of 1/60 s end a 0.5 s clip.
constexpr double kEndTolerance = 1e-5;
}  // namespace

AudioSystem* AudioSource::audioSystem() const { return world().system<AudioSystem>(); }

uint64_t AudioSource::currentFrame() const { return world().time().frame; }

float AudioSource::effectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log::warn("audio: cannot play on '", gameObject().name(), "': its source is not active and enabled");
        return;
    }
    if (!clip) {
        log::warn("audio: the source on '", gameObject().name(), "' has no clip to play");
        return;
    }
    playing_ = true;
    position_ = 0;
    // Held apart from `clip`, so that changing the field during playback does not alter the length
    // step() measures against.
    playingClip_ = clip;
    startFrame_ = currentFrame();
    if (AudioSystem* sys = audioSystem()) {
        sys->track(*this);
        if (AudioBackend* b = sys->backend()) {
            // Remembered so that the system's next volume check sends nothing unless volume or
            // mute has changed since.
            sentVolume_ = effectiveVolume();
            b->play(*this, *clip, sentVolume_, pitch, loop);
        }
    }
}

void AudioSource::stop() {
    // Read before the fields below are cleared, since isPlaying() is computed from them; an idle
    // source sends the backend nothing.
    const bool was = isPlaying();
    playing_ = false;
    position_ = 0;
    playingClip_.reset();
    oneShots_.clear();
    if (!was) return;
    if (AudioSystem* sys = audioSystem())
        if (AudioBackend* b = sys->backend()) b->stop(*this);
}

void AudioSource::playOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot) {
        log::warn("audio: playOneShot on '", gameObject().name(), "' without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warn("audio: cannot play on '", gameObject().name(), "': its source is not active and enabled");
        return;
    }
    if (oneShots_.capacity() < 8) oneShots_.reserve(8);  // a burst of knocks grows it no further
    oneShots_.push_back({shot, shot->length(), currentFrame()});
    if (AudioSystem* sys = audioSystem()) {
        sys->track(*this);
        if (AudioBackend* b = sys->backend()) {
            // Stored without the one-shot's scale, because the system compares it with
            // effectiveVolume() alone.
            sentVolume_ = effectiveVolume();
            b->playOneShot(*this, *shot, sentVolume_ * std::max(volumeScale, 0.0f), pitch);
        }
    }
}

void AudioSource::advance(float realSeconds) { step(realSeconds, kNoFrame); }

void AudioSource::step(double realSeconds, uint64_t freshFrame) {
    const bool was = isPlaying();
    // Real time becomes clip time: at pitch 2, a frame of 0.02 s uses up 0.04 s of the clip. A
    // negative pitch counts as 0, so the sound holds its place.
    const double clipSeconds = std::max(realSeconds, 0.0) * std::max(pitch, 0.0f);
    if (playing_ && startFrame_ != freshFrame) {
        const double length = playingClip_ ? playingClip_->length() : 0.0;
        position_ += clipSeconds;
        if (position_ + kEndTolerance >= length) {
            if (loop && length > 0) {
                // Drops whole loops and keeps the remainder: with length 0.5, position 0.52
                // becomes 0.02. Within the tolerance the result can fall just below zero, hence
                // the clamp after it.
                position_ -= length * std::floor((position_ + kEndTolerance) / length);
                position_ = std::max(position_, 0.0);
            } else if (loop) {
                // A looping clip of zero length stays at the start, which avoids dividing by zero
                // above.
                position_ = 0;
            } else {
                playing_ = false;
                position_ = 0;
                playingClip_.reset();
            }
        }
    }
    for (auto& s : oneShots_)
        if (s.startFrame != freshFrame) s.left -= clipSeconds;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& s) { return s.startFrame != freshFrame && s.left <= kEndTolerance; }),
                    oneShots_.end());
    // The backend's sound has ended on its own by now; this keeps both sides agreeing.
    if (was && !isPlaying())
        if (AudioSystem* sys = audioSystem())
            if (AudioBackend* b = sys->backend()) b->stop(*this);
}

void AudioSource::onActivate() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDeactivate() { stop(); }

}  // namespace eng
