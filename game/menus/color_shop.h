#pragma once
// The garage's paint panel: one button per colour of the garage's table; touching one previews
// it on the truck being painted, and the buy button makes the preview the truck's saved colour
// once a rewarded ad has been watched to the end. Closing the panel puts the saved colour back.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Button; class GameObject; class Text; }

namespace lc {

class CarPaint;

class ColorShop : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ColorShop>& t);

    // Localized captions of the buy button: a colour to buy, and the colour already worn.
    static constexpr int32_t kBuyTextId = 86;
    static constexpr int32_t kSelectedTextId = 127;

    // The truck being painted (0..4), set by the garage before it opens the panel.
    static int32_t cCar();
    static void setCCar(int32_t car);

    eng::Ref<eng::Button> btnUColor;                    // buy
    std::vector<eng::Ref<eng::GameObject>> btnColorList;  // entry i shows colour i; child 1 its mark
    bool init = false;
    int32_t ccolor = 0;  // the colour previewed
    eng::Ref<CarPaint> ccarColorScript;
    eng::Ref<eng::Text> btnUColorPrice;
    eng::AudioClipRef buyA;

    void InitA();
    // Previews colour `a` and sets the buy button for it.
    void SetColor(int32_t a);
    // A rewarded ad; watched to the end, the previewed colour is saved.
    void BuyColor();

    void onActivate() override;
    void onDeactivate() override;
};

}  // namespace lc
