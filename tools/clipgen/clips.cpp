#include "tools/clipgen/clips.h"

#include <array>
#include <cmath>

namespace clipgen {

namespace {

constexpr double kTau = 6.283185307179586;

Buffer click() {
    Buffer b(kRate);
    b.reserveSeconds(0.04);
    Rng rng(7);
    for (size_t i = 0; i < b.samples().size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b.add(i, std::sin(kTau * 1800 * t) * std::exp(-t * 160) + 0.3 * rng.noise() * std::exp(-t * 600));
    }
    b.normalize(0.7);
    return b;
}

// One second that repeats without a seam: every partial has a whole number of hertz, so each
// completes whole cycles in the loop and the last sample runs smoothly into the first.
Buffer engine() {
    Buffer b(kRate);
    b.reserveSeconds(1.0);
    struct Partial {
        double hz, amp;
    };
    const std::array<Partial, 8> partials{{{45, 1.0}, {90, 0.7}, {135, 0.45}, {180, 0.3}, {225, 0.2},
                                           {137, 0.15}, {271, 0.1}, {402, 0.06}}};
    for (size_t i = 0; i < b.samples().size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k) v += partials[k].amp * std::sin(kTau * partials[k].hz * t + 0.7 * k);
        const double firing = 1.0 + 0.35 * std::sin(kTau * 15 * t);  // cylinder pulses, 15 per second
        b.add(i, v * firing);
    }
    b.normalize(0.8, 0.9);
    return b;
}

Buffer crash() {
    Buffer b(kRate);
    b.reserveSeconds(1.2);
    Rng rng(99);
    double low = 0;
    for (size_t i = 0; i < b.samples().size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += 0.25 * (rng.noise() - low);
        b.add(i, 0.9 * low * std::exp(-t * 4.0));
    }
    b.kick(0, 1.2);
    // Metal: a few inharmonic partials ringing down.
    for (double hz : {523.0, 811.0, 1297.0, 1733.0}) {
        for (size_t i = 0; i < b.samples().size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            b.add(i, 0.12 * std::sin(kTau * hz * t) * std::exp(-t * 5.5));
        }
    }
    b.normalize(0.85, 1.5);
    return b;
}

Buffer horn() {
    Buffer b(kRate);
    const Envelope env{0.02, 0.05, 0.9, 0.08};
    for (double hz : {370.0, 466.0})
        for (int h = 1; h <= 5; ++h) b.note(0, 0.62, hz * h, 0.5 / h, Wave::Sine, env);
    b.normalize(0.85, 1.2);
    return b;
}

// A one-second loop of tyre squeal: a wavering high tone over hiss. Whole-hertz partials and
// a whole number of wobbles keep the loop seamless.
Buffer skid() {
    Buffer b(kRate);
    b.reserveSeconds(1.0);
    Rng rng(311);
    double hiss = 0;
    for (size_t i = 0; i < b.samples().size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = std::sin(kTau * 6 * t);
        const double tone = std::sin(kTau * 930 * t + 3.0 * wobble) + 0.4 * std::sin(kTau * 1860 * t + 6.0 * wobble);
        hiss += 0.6 * (rng.noise() - hiss);
        b.add(i, 0.6 * tone + 0.5 * hiss);
    }
    b.normalize(0.6, 1.0);
    return b;
}

// A load item landing: a short low knock with a woody click.
Buffer thud() {
    Buffer b(kRate);
    b.reserveSeconds(0.3);
    Rng rng(52);
    for (size_t i = 0; i < b.samples().size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double body = std::sin(kTau * (95 - 40 * t) * t) * std::exp(-t * 18);
        const double knock = std::sin(kTau * 410 * t) * std::exp(-t * 60) + 0.4 * rng.noise() * std::exp(-t * 120);
        b.add(i, body + 0.5 * knock);
    }
    b.normalize(0.8);
    return b;
}

// A blast: a sharp crack, then a long low rumble that rolls off.
Buffer explosion() {
    Buffer b(kRate);
    b.reserveSeconds(2.2);
    Rng rng(1234);
    double low = 0, lower = 0;
    for (size_t i = 0; i < b.samples().size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = rng.noise();
        low += 0.08 * (n - low);
        lower += 0.02 * (low - lower);
        const double crack = n * std::exp(-t * 30);
        const double rumble = (3.0 * low + 6.0 * lower) * std::exp(-t * 1.6);
        b.add(i, 0.8 * crack + rumble);
    }
    b.kick(0, 1.5);
    b.kick(0.05, 1.0);
    b.normalize(0.9, 1.5);
    return b;
}

Buffer win() {
    Buffer b(kRate);
    const Envelope pluck{0.005, 0.12, 0.5, 0.2};
    const std::array<int, 4> arp{72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < arp.size(); ++i) b.note(0.13 * static_cast<double>(i), 0.12, midiHz(arp[i]), 0.6, Wave::Triangle, pluck);
    for (int n : {72, 76, 79, 84}) b.note(0.55, 0.7, midiHz(n), 0.35, Wave::Triangle, {0.01, 0.2, 0.6, 0.3});
    b.normalize(0.85);
    return b;
}

// A purchase: two bright coin-like notes, the second ringing on.
Buffer buy() {
    Buffer b(kRate);
    b.note(0.0, 0.07, midiHz(83), 0.6, Wave::Sine, {0.002, 0.05, 0.5, 0.05});   // B5
    b.note(0.08, 0.25, midiHz(88), 0.6, Wave::Sine, {0.002, 0.1, 0.45, 0.3});   // E6
    b.note(0.08, 0.25, midiHz(100), 0.15, Wave::Sine, {0.002, 0.06, 0.2, 0.2});  // its shimmer
    b.normalize(0.8);
    return b;
}

Buffer fail() {
    Buffer b(kRate);
    const Envelope env{0.01, 0.1, 0.7, 0.12};
    const std::array<int, 4> down{67, 66, 65, 64};  // G4 F#4 F4 E4, the last one held and wobbling
    for (size_t i = 0; i < down.size(); ++i) {
        const bool last = i + 1 == down.size();
        b.note(0.32 * static_cast<double>(i), last ? 0.7 : 0.24, midiHz(down[i]), 0.5, Wave::Square, env, last ? 0.4 : 0);
    }
    b.normalize(0.8, 1.0);
    return b;
}

// A loop-friendly tune: drums, a bass line on the chord roots, soft chords and a lead melody
// drawn from the chord tones and the scale.
struct Song {
    double bpm;
    int bars;
    int root;                   // MIDI note of the key
    bool minor;
    std::array<int, 4> chords;  // scale degrees (0-based) of the four-bar progression
    Wave lead;
    uint32_t seed;
};

Buffer music(const Song& s) {
    Buffer b(kRate);
    const double beat = 60.0 / s.bpm;
    const double bar = 4 * beat;
    b.reserveSeconds(s.bars * bar);
    Rng rng(s.seed);
    const std::array<int, 7> major{0, 2, 4, 5, 7, 9, 11}, minor{0, 2, 3, 5, 7, 8, 10};
    const auto& scale = s.minor ? minor : major;
    auto degree = [&](int d) { return s.root + 12 * (d / 7) + scale[static_cast<size_t>(d % 7)]; };

    const Envelope bassEnv{0.005, 0.08, 0.6, 0.05};
    const Envelope padEnv{0.25, 0.3, 0.6, 0.4};
    const Envelope leadEnv{0.01, 0.1, 0.55, 0.08};
    int last = 7;  // the melody walks from the key's octave
    for (int m = 0; m < s.bars; ++m) {
        const double t0 = m * bar;
        const int chord = s.chords[static_cast<size_t>(m % 4)];
        const bool lastBar = m + 1 == s.bars;
        // Drums.
        for (int q = 0; q < 8; ++q) {
            const double t = t0 + q * beat / 2;
            if (q == 0 || q == 4 || (q == 5 && m % 2 == 1)) b.kick(t, 0.9);
            if (q == 2 || q == 6) b.snare(t, 0.5, rng);
            b.hat(t, q % 2 ? 0.18 : 0.28, rng);
        }
        // Bass: the root in eighths, a fifth on the last one.
        for (int q = 0; q < 8; ++q) {
            const int n = degree(chord) - 24 + (q == 7 ? 7 : 0);
            b.note(t0 + q * beat / 2, beat / 2 * 0.8, midiHz(n), 0.35, Wave::Saw, bassEnv);
        }
        // Chords.
        for (int k : {0, 2, 4}) b.note(t0, bar * 0.9, midiHz(degree(chord + k) - 12), 0.08, Wave::Triangle, padEnv);
        // Lead: eighths and quarters, resting now and then; the last bar holds the key note.
        if (lastBar) {
            b.note(t0, bar * 0.8, midiHz(degree(7)), 0.3, s.lead == Wave::Saw ? Wave::Triangle : s.lead, leadEnv);
            continue;
        }
        double t = t0;
        while (t < t0 + bar - 1e-6) {
            const double len = rng.below(3) == 0 ? beat : beat / 2;
            if (rng.below(6) != 0) {
                // Chord tones on the beat, any scale step between.
                const bool onBeat = std::fmod(t - t0, beat) < 1e-6;
                int next = last + rng.below(5) - 2;
                if (onBeat) {
                    const std::array<int, 3> tones{chord, chord + 2, chord + 4};
                    next = tones[static_cast<size_t>(rng.below(3))] + 7;
                }
                next = std::max(4, std::min(13, next));
                b.note(t, len * 0.85, midiHz(degree(next)), 0.22, s.lead, leadEnv);
                last = next;
            }
            t += len;
        }
    }
    b.fadeOut(0.05);  // no click at the very end
    b.normalize(0.8, 1.3);
    return b;
}

Buffer menuMusic() { return music({96, 10, 60, false, {0, 4, 5, 3}, Wave::Triangle, 11}); }
Buffer levelMusic1() { return music({120, 16, 62, false, {0, 3, 4, 4}, Wave::Square, 21}); }
Buffer levelMusic2() { return music({132, 16, 57, true, {0, 5, 2, 6}, Wave::Saw, 33}); }
Buffer levelMusic3() { return music({108, 14, 64, true, {0, 3, 6, 4}, Wave::Triangle, 47}); }

}  // namespace

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"click", click},           {"engine", engine},           {"crash", crash},
        {"horn", horn},             {"win", win},                 {"fail", fail},
        {"menu music", menuMusic},  {"level music 1", levelMusic1}, {"level music 2", levelMusic2},
        {"level music 3", levelMusic3}, {"skid", skid},             {"thud", thud},
        {"explosion", explosion},   {"buy", buy},
    };
    return all;
}

std::string fileNameFor(const std::string& clipName) {
    std::string f = clipName;
    for (char& c : f)
        if (c == ' ') c = '_';
    return f + ".wav";
}

}  // namespace clipgen
