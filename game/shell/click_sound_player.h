#pragma once
// The click of the buttons. The first click of a run creates the resource "ClickSound" (an
// object with this component and its clip) and keeps it across scene loads; every click plays
// the clip once at full volume, overlapping clicks overlapping. A missing resource leaves the
// buttons silent (one log line).
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace lc {

class ClickSoundPlayer : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ClickSoundPlayer>& t);

    static constexpr const char* kResource = "ClickSound";

    eng::AudioClipRef clickAudioClip;  // set on the resource

    // The component of the click-sound object; set once it exists.
    static ClickSoundPlayer* clickSound();
    // True once the click-sound object exists.
    static bool init;

    // Plays the click sound once.
    static void Click();
    // Forgets the click-sound object, as at the start of a run; for tests.
    static void reset();
};

}  // namespace lc
