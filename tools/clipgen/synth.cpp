/*
 * Builds sounds by adding voices into a float buffer and turns the result into 16-bit samples.
 * Pitched notes combine an oscillator with an envelope, while the drum voices shape sines and
 * noise with decaying exponentials. Everything is summed without a limit, so a mix can pass 1
 * until normalize scales it; toPcm16 comes last and clamps whatever is still outside.
 */
#include "tools/clipgen/synth.h"

#include <algorithm>
#include <cmath>

namespace clipgen {

namespace {
constexpr double kTau = 6.283185307179586;
}

double Envelope::at(double t, double held) const {
    if (t < 0) return 0;
    auto sustained = [&](double x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0;
        if (x < attack + decay) return 1.0 - (1.0 - sustain) * (decay > 0 ? (x - attack) / decay : 1.0);
        return sustain;
    };
    if (t < held) return sustained(t);
    const double fromRelease = t - held;
    if (fromRelease >= release) return 0;
    // Release starts from the level reached at `held`, so a note let go during its attack does not
    // jump. With sustain 0.7 and release 0.12, the gain 0.06 s after letting go is 0.35.
    return sustained(held) * (1.0 - fromRelease / release);
}

uint32_t Rng::next() {
    // xorshift32
    state_ ^= state_ << 13;
    // A state of 0 would stay 0 for good, which is why the constructor replaces a zero seed with
    // 1.
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps the top 24 bits and divides by 2^24, so the result can be 0 but stays below 1.
double Rng::uniform() { return (next() >> 8) / static_cast<double>(1u << 24); }

double oscillator(Wave wave, double phase) {
    // Phase counts cycles; only the fraction matters, and floor also wraps negatives: -0.25
    // becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(kTau * p);
        case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Square: return p < 0.5 ? 1 : -1;
        case Wave::Saw: return 2 * p - 1;
    }
    return 0;
}

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void Buffer::reserveSeconds(double seconds) {
    const size_t n = static_cast<size_t>(std::ceil(seconds * rate_));
    if (n > s_.size()) s_.resize(n, 0.0f);
}

void Buffer::add(size_t index, double v) {
    if (index >= s_.size()) s_.resize(index + 1, 0.0f);
    s_[index] += static_cast<float>(v);
}

void Buffer::note(double start, double held, double freq, double amp, Wave wave, const Envelope& env,
                  double vibrato) {
    const size_t first = static_cast<size_t>(std::max(0.0, start) * rate_);
    // The release is added to the held time, so a note sounds longer than `held` and may extend
    // the buffer.
    const size_t count = static_cast<size_t>((held + env.release) * rate_);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double f = vibrato > 0 ? freq * std::pow(2.0, vibrato * std::sin(kTau * 5.5 * t) / 12.0) : freq;
        // Phase is summed step by step because vibrato changes the frequency; multiplying the
        // current frequency by t would make the phase jump.
        phase += f / rate_;
        add(first + i, amp * env.at(t, held) * oscillator(wave, phase));
    }
}

void Buffer::kick(double start, double amp) {
    const size_t first = static_cast<size_t>(start * rate_);
    const size_t count = static_cast<size_t>(0.3 * rate_);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        phase += (45 + 110 * std::exp(-t * 30)) / rate_;  // pitch falls from 155 Hz to 45 Hz
        add(first + i, amp * std::exp(-t * 12) * std::sin(kTau * phase));
    }
}

void Buffer::snare(double start, double amp, Rng& rng) {
    const size_t first = static_cast<size_t>(start * rate_);
    const size_t count = static_cast<size_t>(0.2 * rate_);
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // A low-pass filter: each step goes halfway to the new noise value.
        low += 0.5 * (rng.noise() - low);
        add(first + i, amp * (0.7 * low * std::exp(-t * 22) + 0.4 * std::sin(kTau * 190 * t) * std::exp(-t * 35)));
    }
}

void Buffer::hat(double start, double amp, Rng& rng) {
    const size_t first = static_cast<size_t>(start * rate_);
    const size_t count = static_cast<size_t>(0.05 * rate_);
    double prev = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double n = rng.noise();
        add(first + i, amp * (n - prev) * 0.5 * std::exp(-t * 80));  // a difference: bright noise
        prev = n;
    }
}

void Buffer::normalize(double peak, double softClip) {
    if (softClip > 0)
        for (float& v : s_) v = static_cast<float>(std::tanh(v * softClip));
    float top = 0;
    for (float v : s_) top = std::max(top, std::fabs(v));
    // A silent buffer has no peak to scale by and would divide by zero.
    if (top <= 0) return;
    const float k = static_cast<float>(peak / top);
    for (float& v : s_) v *= k;
}

void Buffer::fadeOut(double seconds) {
    const size_t n = std::min(s_.size(), static_cast<size_t>(seconds * rate_));
    // Runs backwards from the end: the last sample is multiplied by 0, and the n-th from the end
    // by (n - 1) / n.
    for (size_t i = 0; i < n; ++i) s_[s_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

std::vector<int16_t> Buffer::toPcm16() const {
    std::vector<int16_t> out(s_.size());
    for (size_t i = 0; i < s_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(s_[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace clipgen
