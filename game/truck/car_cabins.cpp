/*
 * Registers the truck number and the list of cabin parts with the engine's type builder.
 */
#include "game/truck/car_cabins.h"

#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"

namespace lc {

void CarCabins::describe(eng::TypeBuilder<CarCabins>& t) {
    t.field("cCar", &CarCabins::cCar);
    t.field("cabinList", &CarCabins::cabinList);
}

}  // namespace lc
