#pragma once
// A showpiece that bobs over the world's origin between heights -2 and 2 (one cycle per 2 pi
// seconds of game time, wherever it was placed) while tumbling 90 degrees a second about each of
// its own axes.
#include "engine/core/component.h"

namespace lc {

class DemoCube : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DemoCube>& t);

    static constexpr float kHeight = 2;       // metres either side of the origin
    static constexpr float kTumble = 90;      // degrees per second about each own axis

    void onFrame() override;
};

}  // namespace lc
