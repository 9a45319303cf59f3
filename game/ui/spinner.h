#pragma once
// A constant spin that designers put on scene objects: one full turn per 1 / rotateSpeed
// seconds about a principal axis, on game time (it nearly stops while the level is paused).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class GameObject; }

namespace lc {

class Spinner : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Spinner>& t);

    enum class RotationAxis : int32_t { x = 0, y = 1, z = 2 };

    eng::Ref<eng::GameObject> go;            // its own object, taken at start
    RotationAxis rotationAxis = RotationAxis::x;
    float rotateSpeed = 1;                   // turns per second; negative turns the other way
    bool local = false;                      // true: its own axis; false: the world axis through it

    void onStart() override;
};

}  // namespace lc
