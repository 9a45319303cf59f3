#pragma once
// Paints a truck's cabin parts (CarCabins beside it) with a colour of the garage's colour table:
// one material slot of each part, as that renderer's own copy, so no other object changes. The
// same component sits on the garage's display trucks and on the level's truck templates, so a
// truck wears its saved colour in both. It starts in its saved colour.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace lc {

class CarPaint : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CarPaint>& t);

    int32_t cCar = 0;               // the truck number, 0..4; selects the saved colour
    std::vector<int32_t> cMatList;  // per entry of cabinList: the material slot that takes the paint

    // Paints every cabin part with colour `a` of the table. A colour the table does not hold
    // paints nothing (one log line).
    void SetColor(int32_t a);

    // The colour truck `car` wears: its saved colour, or, when the saved value is not in the
    // colour table (an edited or older store), the truck's own colour (or the first), with one
    // log line. Nothing is written back.
    static int32_t SavedColor(int32_t car);

    void onStart() override;
};

}  // namespace lc
