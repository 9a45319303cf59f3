#pragma once
// Turns its object about its own vertical axis at a constant rate on game time, from a random
// heading taken at start (so a row of identical props does not turn in step).
#include "engine/core/component.h"

namespace lc {

class Rotateobject : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Rotateobject>& t);

    float speed = 0;  // degrees per second

    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
