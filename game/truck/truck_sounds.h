#pragma once
// The truck's own sounds besides the engine and crash sounds of its vehicle controller: the
// horn while the horn button (or its key) is held, tyre squeal while the tyres slide, and
// thuds when load items knock on the bed, the road or each other, louder for harder knocks.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class AudioSource;
}

namespace lc {

class HoldButton;

class TruckSounds : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TruckSounds>& t);

    eng::Ref<eng::AudioSource> hornSound;  // looping horn
    eng::Ref<eng::AudioSource> skidSound;  // looping squeal
    eng::Ref<eng::AudioSource> thudSound;  // plays the thuds as one-shots
    eng::AudioClipRef thudClip;
    eng::Ref<HoldButton> hornButton;  // found by name ("btnHorn") when not set
    float minSkid = 0.25f;       // tyre slide (0..1) below which the tyres are quiet
    float minSkidSpeed = 12;     // km/h below which sliding makes no squeal
    float minThud = 1.2f;        // m/s: softer knocks are silent
    float fullThud = 6;          // m/s for a thud at full volume
    float thudGap = 0.08f;       // s between two thuds at least, so a pile-up is not a roar

    bool Honking() const;
    // A knock of `speed` m/s from the load.
    void Thud(float speed);

    void onStart() override;
    void onFrame() override;

private:
    double lastThud_ = -1;
};

}  // namespace lc
