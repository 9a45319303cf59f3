#pragma once
// The painted parts of a truck model (its cabin meshes), set on the model; data only.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class GameObject; }

namespace lc {

class CarCabins : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CarCabins>& t);

    int32_t cCar = 0;                               // the truck number, 0..4
    std::vector<eng::Ref<eng::GameObject>> cabinList;  // each carries a mesh renderer
};

}  // namespace lc
