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

    // Everything heard is scaled by this (0..1; 0 while the audio system is muted).
    virtual void setMasterVolume(float /*volume*/) {}
    // Holds every sound where it is (the app went to the background), or lets them go on.
    virtual void setPaused(bool /*paused*/) {}
    // The one music track: starts `clip` from its beginning, replacing the track before.
    virtual void playMusic(const AudioClip& /*clip*/, float /*volume*/, bool /*loop*/) {}
    virtual void stopMusic() {}
    virtual void setMusicVolume(float /*volume*/) {}
};

}  // namespace eng
