#pragma once
// Turns its first child about the world's vertical axis, one pass a second, from the child's
// starting heading h0 to 359 degrees (h0 above 179) or -1 degree (otherwise), then jumps back to
// h0 and repeats. So the sweep depends on where the scene placed the child: 179 degrees at 180,
// one degree at 0. Game time.
#include "engine/core/component.h"

namespace lc {

class TurntableSpin : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TurntableSpin>& t);

    static constexpr float kPass = 1.0f;  // seconds per pass

    // The heading a pass ends at, for a start heading in 0..360.
    static float EndHeading(float h0);

    void onStart() override;
};

}  // namespace lc
