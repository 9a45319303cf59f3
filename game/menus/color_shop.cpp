/*
 * Previews paint colours on the garage truck and saves one when an ad reward arrives. onActivate
 * wires the buttons the first time, finds the truck and passes its saved colour to SetColor; a
 * click on a colour goes through SetColor too, which keeps the mark, the paint and the buy button
 * in step. ccolor holds the preview while the save holds the purchase, so closing the panel can
 * repaint from the saved value.
 */
#include "game/menus/color_shop.h"

#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/scene_context.h"
#include "game/shell/ad_manager.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "game/truck/car_paint.h"
#include "game/truck/garage_scene_settings.h"

namespace lc {

namespace {

// The mark is child 1, so a button with fewer than two children has none and gives null.
eng::GameObject* mark(const eng::Ref<eng::GameObject>& button) {
    eng::GameObject* b = button.get();
    return b && b->transform().childCount() > 1 ? &b->transform().child(1)->gameObject() : nullptr;
}

}  // namespace

// Without a current world there is no scene context to ask, so the answer is car 0.
int32_t ColorShop::cCar() { return eng::World::hasCurrent() ? SceneContext::current().colorShopCar : 0; }

void ColorShop::setCCar(int32_t car) { SceneContext::current().colorShopCar = car; }

void ColorShop::onActivate() {
    if (!init) InitA();
    const int32_t car = cCar();
    const int32_t c = CarPaint::SavedColor(car);
    // Dropped first, so a failed search leaves no truck to paint instead of the one from the last
    // opening.
    ccarColorScript = nullptr;
    // Cars count from 0 but the truck objects from 1: car 0 is "Car1", car 4 is "Car5".
    const std::string name = "Car" + std::to_string(car + 1);
    if (eng::GameObject* truck = world().find(name, true))
        ccarColorScript = truck->getComponentInChildren<CarPaint>(true);
    if (!ccarColorScript) eng::log::error("ColorShop: no truck '", name, "' with a CarPaint; nothing is painted");
    SetColor(c);
}

void ColorShop::onDeactivate() {
    // An unbought preview goes; the truck wears its saved colour again.
    if (CarPaint* paint = ccarColorScript.get()) paint->SetColor(CarPaint::SavedColor(cCar()));
}

void ColorShop::InitA() {
    const GarageSceneSettings* settings = GarageSceneSettings::garageSceneSettings();
    const int32_t colors = settings ? settings->colorCount() : 0;
    for (size_t i = 0; i < btnColorList.size(); ++i) {
        eng::GameObject* b = btnColorList[i].get();
        if (!b) continue;
        const auto index = static_cast<int32_t>(i);
        // With 5 colours and 7 buttons, buttons 5 and 6 are hidden. Without settings the count is
        // 0, so every button stops here and the null pointer is not used below.
        if (index >= colors) {
            // More buttons than colours: a button for a colour that is not there would paint nothing.
            eng::log::error("ColorShop: button ", i, " has no colour in the table of ", colors, "; it is hidden");
            b->setActive(false);
            continue;
        }
        if (auto* image = b->getComponent<eng::Image>()) image->color = settings->upgrColorList[i].toColor();
        if (eng::GameObject* m = mark(btnColorList[i])) m->setActive(false);
        // The object's name carries the colour index to the click handler, which parses it back;
        // renaming the button changes the colour it picks.
        b->setName(std::to_string(i));
        if (auto* button = b->getComponent<eng::Button>()) {
            eng::Ref<ColorShop> self(this);
            eng::Ref<eng::GameObject> object(b);
            // No click sound on the colours.
            button->onClick.add([self, object] {
                ColorShop* shop = self.get();
                eng::GameObject* o = object.get();
                if (!shop || !o) return;
                // Stays -1 when the name does not start with a number; SetColor then puts it
                // through its hasColor check.
                int32_t a = -1;
                const std::string& n = o->name();
                std::from_chars(n.data(), n.data() + n.size(), a);
                shop->SetColor(a);
            });
        }
    }
    if (eng::Button* buy = btnUColor.get()) {
        eng::Ref<ColorShop> self(this);
        buy->onClick.add([self] {
            ClickSoundPlayer::Click();
            if (ColorShop* shop = self.get()) shop->BuyColor();
        });
    }
    // Handlers are added, not replaced; the flag keeps a second opening from adding them again.
    init = true;
}

// A colour that is not in the table returns before anything changes, so the earlier preview, mark
// and button stay.
void ColorShop::SetColor(int32_t a) {
    const GarageSceneSettings* settings = GarageSceneSettings::garageSceneSettings();
    if (!settings || !settings->hasColor(a)) {
        eng::log::error("ColorShop: no colour ", a, " to preview");
        return;
    }
    ccolor = a;
    for (const auto& b : btnColorList)
        if (eng::GameObject* m = mark(b)) m->setActive(false);
    if (static_cast<size_t>(a) < btnColorList.size())
        if (eng::GameObject* m = mark(btnColorList[static_cast<size_t>(a)])) m->setActive(true);
    if (CarPaint* paint = ccarColorScript.get()) paint->SetColor(a);
    // With colour 2 saved, previewing 4 enables the buy button; going back to 2 disables it and
    // shows the selected caption.
    const bool worn = a == CarPaint::SavedColor(cCar());
    if (eng::Button* buy = btnUColor.get()) buy->setInteractable(!worn);
    if (eng::Text* price = btnUColorPrice.get()) price->text = GameLocalization::GetCL(worn ? kSelectedTextId : kBuyTextId);
}

void ColorShop::BuyColor() {
    eng::Ref<ColorShop> self(this);
    AdManager::ShowRewardedAd([self] {
        ColorShop* shop = self.get();
        if (!shop) return;  // the garage is gone; the colour was never shown as bought
        if (shop->buyA) eng::tween::playOneShot(shop->buyA);
        // The car and the preview are read when the reward arrives, not at the click. The preview
        // has already painted the truck, so just the save, the caption and the button need to
        // change.
        SaveData::SetCarColor(cCar(), shop->ccolor);
        if (eng::Text* price = shop->btnUColorPrice.get()) price->text = GameLocalization::GetCL(kSelectedTextId);
        if (eng::Button* buy = shop->btnUColor.get()) buy->setInteractable(false);
    });
}

void ColorShop::describe(eng::TypeBuilder<ColorShop>& t) {
    t.field("btnUColor", &ColorShop::btnUColor);
    t.field("btnColorList", &ColorShop::btnColorList);
    t.field("init", &ColorShop::init);
    t.field("ccolor", &ColorShop::ccolor);
    t.field("ccarColorScript", &ColorShop::ccarColorScript);
    t.field("btnUColorPrice", &ColorShop::btnUColorPrice);
    t.field("buyA", &ColorShop::buyA);
    t.staticProperty("cCar", [] { return ColorShop::cCar(); }, [](int32_t c) { ColorShop::setCCar(c); });
    t.method("InitA", &ColorShop::InitA);
    t.method("SetColor", &ColorShop::SetColor);
    t.method("BuyColor", &ColorShop::BuyColor);
}

}  // namespace lc
