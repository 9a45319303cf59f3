#pragma once
// Simple decorative animations that designers put on UI elements: a scale pulse, a slide and a
// colour change, each endless (ping-pong) or played once after 0.1 s. They start the first
// time the element becomes active and never again for this component; all run on real time,
// so they move while the level is paused.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace lc {

class Anim : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Anim>& t);

    // Seconds before a played-once animation starts.
    static constexpr float kOnceDelay = 0.1f;

    // Easing curves are stored as the tweening library's numbers; one outside the set is linear.
    static constexpr int32_t kDefaultEase = static_cast<int32_t>(eng::Ease::InOutSine);

    bool scale = false;
    bool scaleLoop = true;        // true: endless ping-pong; false: once after 0.1 s
    float scaleTo = 0;            // far end = the scale at activation times this
    float scaleTime = 0.5f;       // s per leg
    int32_t scaleEaseType = kDefaultEase;

    bool move = false;
    bool moveLoop = false;
    bool moveFrom = true;         // true: slides in from moveVector3 to its own place
    eng::Vec3 moveVector3{0, 0, 0};  // the other end, anchored-position units (x, y, depth)
    float moveTime = 0.5f;
    int32_t moveEaseType = kDefaultEase;

    bool color = false;
    bool colorLoop = true;
    bool colorFrom = false;       // true: starts at colorSet and changes to its own colour
    eng::Color colorSet{1, 1, 1, 1};
    float colorTime = 0.5f;
    int32_t colorEaseType = kDefaultEase;

    bool startAnim = false;       // set once the animations have started

    void onActivate() override;

private:
    void startScale();
    void startMove();
    void startColor();
};

}  // namespace lc
