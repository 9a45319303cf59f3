#pragma once
// A burst of small tumbling flakes (confetti) that the game switches on by activating the
// object. Runs on real time by default, so it keeps falling while the level is paused. Its
// own generator draws the flakes, leaving the game's random sequence alone.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace eng {

class ParticleEffect : public Component {
public:
    static void describe(TypeBuilder<ParticleEffect>& t);

    struct Particle {
        Vec3 position;  // in the object's space when localSpace, else world
        Vec3 velocity;  // m/s, same space
        Vec3 spinAxis;
        float angle = 0;  // degrees about spinAxis
        float spin = 0;   // degrees per second
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        Color color;
    };

    bool playOnActivate = true;
    int burst = 120;             // flakes at once when it starts
    float rate = 40;             // flakes per second after that
    float duration = 0;          // seconds of emission after the burst; 0: while active
    float lifetime = 3.5f;       // seconds
    float startSpeed = 5;        // m/s, varied by +-30 %
    float spreadAngle = 35;      // degrees around the object's up
    float gravity = 4;           // m/s^2 down; confetti falls slowly
    float drag = 1.2f;           // per second
    float size = 0.12f;          // metres
    Vec3 emitterSize{2, 0.2f, 0.5f};  // box the flakes start in, object space
    int maxParticles = 600;
    bool localSpace = true;      // flakes move with the object (under a camera: on screen)
    bool useRealTime = true;
    std::vector<Color> colors{{0.95f, 0.25f, 0.3f, 1}, {1, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.4f, 1},
                              {0.25f, 0.55f, 1, 1},    {0.8f, 0.4f, 0.9f, 1}};
    int seed = 7;

    void Play();
    // Ends emission; flakes in the air fall to the end of their lives.
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves the flakes on by `seconds` (the frame step calls it).
    void simulate(float seconds);

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

private:
    void emit(int count);
    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    float playedFor_ = 0;
    float emitCarry_ = 0;
};

}  // namespace eng
