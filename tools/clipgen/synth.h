#pragma once
// A tiny additive synthesizer for the game's sound clips: oscillators, envelopes, noise and a
// few drum voices mixed into a mono float buffer at one sample rate.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace clipgen {

enum class Wave { Sine, Triangle, Square, Saw };

// Attack, decay and release in seconds; sustain as a fraction of the peak.
struct Envelope {
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
    // Gain at `t` seconds into a note that is held for `held` seconds (release follows).
    double at(double t, double held) const;
};

// Deterministic noise and choices, so every build writes the same files.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next();
    double uniform();          // 0..1
    double noise() { return uniform() * 2 - 1; }  // -1..1
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

class Buffer {
public:
    explicit Buffer(int rate) : rate_(rate) {}
    int rate() const { return rate_; }
    double seconds() const { return static_cast<double>(s_.size()) / rate_; }
    std::vector<float>& samples() { return s_; }
    // Makes room for `seconds` of sound (never shortens).
    void reserveSeconds(double seconds);
    void add(size_t index, double v);

    // A pitched note: `wave` at `freq` Hz, `amp` peak, shaped by `env`, held `held` seconds.
    // `vibrato` is the depth in semitones of a 5.5 Hz wobble.
    void note(double start, double held, double freq, double amp, Wave wave, const Envelope& env,
              double vibrato = 0);
    // Drum voices.
    void kick(double start, double amp);
    void snare(double start, double amp, Rng& rng);
    void hat(double start, double amp, Rng& rng);

    // Scales so the loudest sample reaches `peak`; an optional soft clip first tames peaks.
    void normalize(double peak, double softClip = 0);
    // Linear fade over the last `seconds`.
    void fadeOut(double seconds);
    std::vector<int16_t> toPcm16() const;

private:
    int rate_;
    std::vector<float> s_;
};

double oscillator(Wave wave, double phaseCycles);
// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiHz(double note);

}  // namespace clipgen
