#pragma once
// Where sounds are heard. The windowed build implements this on the platform's mixer; headless
// runs have none, and the model in AudioSource keeps time on its own.
// Sources are named by reference; a backend that keeps per-source state keys it on
// source.handle(), and is told stop() before a source goes.
namespace eng {

class AudioClip;
class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the source's clip from its beginning, replacing what the source played before.
    virtual void play(const AudioSource& source, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    // Silences the source's clip and its one-shots.
    virtual void stop(const AudioSource& source) = 0;
    // The source's loudness changed (volume or mute); 0..1, applies to its one-shots as well.
    virtual void setVolume(const AudioSource& source, float volume) = 0;
    // Plays `clip` once over the source's other sounds; `volume` includes the one-shot's scale.
    virtual void playOneShot(const AudioSource& source, const AudioClip& clip, float volume, float pitch) = 0;
};

}  // namespace eng
