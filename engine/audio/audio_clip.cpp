/*
 * Hands out a clip's samples, copied from memory or decoded from its WAV file on each call, and
 * refuses a file whose rate or channel count has changed.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/wav_file.h"

namespace eng {

bool AudioClip::readSamples(std::vector<int16_t>& out, std::string& error) const {
    if (file_.empty()) {
        out = samples_;
        return true;
    }
    WavData wav;
    if (!readWav(file_, wav, error)) return false;
    if (wav.sampleRate != rate_ || wav.channels != channels_) {
        error = file_.string() + " changed since it was opened";
        return false;
    }
    out = std::move(wav.samples);
    return true;
}

}  // namespace eng
