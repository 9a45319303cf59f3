/*
 * Chooses the colour a truck wears and puts it on the cabin meshes. At start the saved number goes
 * through SavedColor, which replaces one outside the table, and then to SetColor, which turns it
 * into a colour and walks cabinList and cMatList side by side.
 */
#include "game/truck/car_paint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/shell/save_data.h"
#include "game/truck/car_cabins.h"
#include "game/truck/garage_scene_settings.h"

namespace lc {

int32_t CarPaint::SavedColor(int32_t car) {
    const int32_t saved = SaveData::GetCarColor(car);
    const GarageSceneSettings* settings = GarageSceneSettings::garageSceneSettings();
    const int32_t n = settings ? settings->colorCount() : 0;
    // With no table there is nothing to check against, so the raw number is returned. With 6
    // colours, a saved 9 on truck 2 gives 2, and on truck 7 gives 0.
    if (n == 0 || (saved >= 0 && saved < n)) return saved;
    const int32_t worn = car >= 0 && car < n ? car : 0;
    eng::log::error("CarPaint: the saved colour ", saved, " of truck ", car, " is not in the colour table (", n,
                    " colours); it wears colour ", worn);
    return worn;
}

void CarPaint::onStart() { SetColor(SavedColor(cCar)); }

void CarPaint::SetColor(int32_t a) {
    const CarCabins* cabins = getComponent<CarCabins>();
    const GarageSceneSettings* settings = GarageSceneSettings::garageSceneSettings();
    // Without a colour table (a scene with no garage data) the truck keeps its model's look.
    if (!settings) return;
    if (!cabins) {
        eng::log::error("CarPaint on '", gameObject().path(), "': no CarCabins beside it; the truck keeps its look");
        return;
    }
    if (!settings->hasColor(a)) {
        eng::log::error("CarPaint on '", gameObject().path(), "': no colour ", a, " in the table of ",
                        settings->colorCount());
        return;
    }
    // The colour check must come first: a negative number cast to size_t would become a huge
    // index.
    const eng::Color c = settings->upgrColorList[static_cast<size_t>(a)].toColor();
    for (size_t i = 0; i < cabins->cabinList.size(); ++i) {
        // The two lists pair up by index. A missing slot ends the loop, so parts before it are
        // already painted and later ones keep their look.
        if (i >= cMatList.size()) {
            eng::log::error("CarPaint on '", gameObject().path(), "': cMatList has no slot for cabin part ", i);
            return;
        }
        eng::GameObject* part = cabins->cabinList[i].get();
        eng::MeshRenderer* renderer = part ? part->getComponent<eng::MeshRenderer>() : nullptr;
        if (!renderer) continue;  // a part without a mesh has nothing to paint
        renderer->SetColor(c, cMatList[i]);
    }
}

void CarPaint::describe(eng::TypeBuilder<CarPaint>& t) {
    t.field("cCar", &CarPaint::cCar);
    t.field("cMatList", &CarPaint::cMatList);
    t.method("SetColor", &CarPaint::SetColor);
    t.staticMethod("SavedColor", &CarPaint::SavedColor);
}

}  // namespace lc
