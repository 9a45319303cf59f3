/*
 * Drives three audio sources from the truck's state. The horn and the squeal are polled every
 * frame and started or stopped only on a change, while thuds arrive through calls to Thud. The
 * squeal needs a controller on this same object.
 */
#include "game/truck/truck_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/vehicle/truck_controller.h"
#include "game/truck/hold_button.h"

namespace lc {

void TruckSounds::describe(eng::TypeBuilder<TruckSounds>& t) {
    t.field("hornSound", &TruckSounds::hornSound);
    t.field("skidSound", &TruckSounds::skidSound);
    t.field("thudSound", &TruckSounds::thudSound);
    t.field("thudClip", &TruckSounds::thudClip);
    t.field("hornButton", &TruckSounds::hornButton);
    t.field("minSkid", &TruckSounds::minSkid);
    t.field("minSkidSpeed", &TruckSounds::minSkidSpeed);
    t.field("minThud", &TruckSounds::minThud);
    t.field("fullThud", &TruckSounds::fullThud);
    t.field("thudGap", &TruckSounds::thudGap);
    t.readOnly("honking", [](const TruckSounds& s) { return s.Honking(); });
    t.method("Thud", &TruckSounds::Thud);
}

void TruckSounds::onStart() {
    if (!hornButton)
        if (eng::GameObject* b = world().find("btnHorn", true)) hornButton = b->getComponent<HoldButton>();
}

bool TruckSounds::Honking() const {
    const HoldButton* b = hornButton.get();
    return b && b->pressing;
}

void TruckSounds::onFrame() {
    if (eng::AudioSource* horn = hornSound.get()) {
        const bool on = Honking();
        if (on && !horn->isPlaying()) horn->play();
        if (!on && horn->isPlaying()) horn->stop();
    }
    if (eng::AudioSource* skid = skidSound.get()) {
        const auto* vc = getComponent<eng::TruckController>();
        const float slide = vc ? vc->skid() : 0.0f;
        const bool on = vc && slide >= minSkid && vc->speed() >= minSkidSpeed;
        // Set before play(), so the squeal begins at the loudness of the present slide.
        skid->volume = on ? eng::math::clamp01(slide) : 0.0f;
        if (on && !skid->isPlaying()) skid->play();
        if (!on && skid->isPlaying()) skid->stop();
    }
}

void TruckSounds::Thud(float speed) {
    eng::AudioSource* s = thudSound.get();
    // Written as a negated comparison so that a NaN speed is dropped as well.
    if (!s || !thudClip || !(speed >= minThud)) return;
    const double now = world().time().game;
    // The initial -1 means no thud yet, so the first is never held back. With the default gap,
    // after a thud at 5.00 s a knock at 5.05 is dropped without extending the wait.
    if (lastThud_ >= 0 && now - lastThud_ < thudGap) return;
    lastThud_ = now;
    // By default a 3 m/s knock plays at 3 / 6 = 0.5, and 6 m/s or more at 1.
    s->playOneShot(thudClip, eng::math::clamp01(speed / fullThud));
}

}  // namespace lc
