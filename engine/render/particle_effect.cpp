/*
 * Emits, moves and retires small tumbling flakes on the CPU. Activation puts the effect in the
 * ActiveSet the renderer walks and may start it through Play(), which emits the burst. After that
 * onFrame() picks real or game time and hands it to simulate(), which moves the living flakes,
 * drops the expired ones and then emits new ones while playing. The random generator, the clock of
 * the emission and the carried fraction of a flake are shared by these steps and restarted by
 * Play().
 */
#include "engine/render/particle_effect.h"

#include "engine/core/active_set.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
    t.field("playOnActivate", &ParticleEffect::playOnActivate);
    t.field("burst", &ParticleEffect::burst);
    t.field("rate", &ParticleEffect::rate);
    t.field("duration", &ParticleEffect::duration);
    t.field("lifetime", &ParticleEffect::lifetime);
    t.field("startSpeed", &ParticleEffect::startSpeed);
    t.field("spreadAngle", &ParticleEffect::spreadAngle);
    t.field("gravity", &ParticleEffect::gravity);
    t.field("drag", &ParticleEffect::drag);
    t.field("size", &ParticleEffect::size);
    t.field("emitterSize", &ParticleEffect::emitterSize);
    t.field("maxParticles", &ParticleEffect::maxParticles);
    t.field("localSpace", &ParticleEffect::localSpace);
    t.field("useRealTime", &ParticleEffect::useRealTime);
    t.field("colors", &ParticleEffect::colors);
    t.field("seed", &ParticleEffect::seed);
    t.readOnly("playing", [](const ParticleEffect& p) { return p.isPlaying(); });
    t.readOnly("particleCount", [](const ParticleEffect& p) { return static_cast<int>(p.particleCount()); });
    t.method("Play", &ParticleEffect::Play);
    t.method("Stop", &ParticleEffect::Stop);
    t.method("Clear", &ParticleEffect::Clear);
}

void ParticleEffect::Play() {
    // Reseeding makes a replay draw the same random sequence. Flakes still in the air are kept and
    // count towards maxParticles, so they can cut the new burst short.
    random_.setSeed(static_cast<uint64_t>(seed));
    playing_ = true;
    playedFor_ = 0;
    emitCarry_ = 0;
    emit(burst);
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Clear() { particles_.clear(); }

void ParticleEffect::onActivate() {
    ActiveSet<ParticleEffect>::add(this);
    if (playOnActivate) Play();
}

void ParticleEffect::onDeactivate() {
    ActiveSet<ParticleEffect>::remove(this);
    // Unlike Stop(), this drops the flakes in the air at once, so a reactivated object does not
    // show old ones.
    playing_ = false;
    particles_.clear();
}

void ParticleEffect::onFrame() {
    const Time& t = world().time();
    simulate(useRealTime ? t.realDelta : t.gameDelta);
}

void ParticleEffect::emit(int count) {
    const Transform& tf = transform();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        // Braced initialisers evaluate left to right, so the draws keep a fixed order and a seed
        // gives repeatable flakes.
        const Vec3 local{random_.range(-0.5f, 0.5f) * emitterSize.x, random_.range(-0.5f, 0.5f) * emitterSize.y,
                         random_.range(-0.5f, 0.5f) * emitterSize.z};
        // A direction within the cone around up.
        const float tilt = random_.range(0.0f, spreadAngle) * math::kDeg2Rad;
        const float turn = random_.range(0.0f, 360.0f) * math::kDeg2Rad;
        // Unit length by construction: tilt 0 gives (0, 1, 0), straight up, and tilt 90 lies in
        // the horizontal plane.
        const Vec3 dir{std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
        const float speed = startSpeed * random_.range(0.7f, 1.3f);
        p.position = localSpace ? local : tf.transformPoint(local);
        p.velocity = (localSpace ? dir : tf.transformDirection(dir)) * speed;
        p.spinAxis = math::normalize(Vec3{random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f), random_.range(0.2f, 1.0f)});
        p.angle = random_.range(0.0f, 360.0f);
        p.spin = random_.range(180.0f, 720.0f);
        p.lifetime = lifetime * random_.range(0.8f, 1.2f);
        p.size = size * random_.range(0.7f, 1.3f);
        p.color = colors.empty() ? Color{} : colors[static_cast<size_t>(random_.range(0, static_cast<int>(colors.size())))];
        particles_.push_back(p);
    }
}

void ParticleEffect::simulate(float seconds) {
    if (seconds <= 0) return;
    // Local flakes fall along the world's down seen from the object, so a tilted object does not
    // tilt gravity.
    const Vec3 down = localSpace ? transform().inverseTransformDirection(-math::kUp) : -math::kUp;
    // Exponential decay gives the same slowing however time is cut into frames: drag 1.2 over 0.1
    // s keeps about 0.887 of the velocity.
    const float keep = std::exp(-drag * seconds);
    for (Particle& p : particles_) {
        p.velocity = p.velocity * keep + down * (gravity * seconds);
        p.position += p.velocity * seconds;
        p.angle = math::wrap360(p.angle + p.spin * seconds);
        p.age += seconds;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    playedFor_ += seconds;
    if (duration > 0 && playedFor_ >= duration) {
        playing_ = false;
        return;
    }
    // The fraction waits for later frames. At rate 40 and 1/60 s a frame adds 0.667: the first
    // emits none, the second reaches 1.333, emits one and carries 0.333.
    emitCarry_ += rate * seconds;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
}

}  // namespace eng
