#pragma once
// The garage (scene "D"): five trucks on display, browsed with left and right while the camera
// glides to the chosen one's point; three stat bars and the truck's name describe it; play saves
// the choice and drives it in the level; the paint panel opens for the chosen truck; back closes
// that panel, or leaves for the main menu keeping the truck saved before.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Button; class GameObject; class Slider; class Text; class Transform; }

namespace lc {

class Garage : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Garage>& t);

    // Camera far clip (m) at graphics levels 1, 0 and -1.
    static constexpr float kFarClipHigh = 175;
    static constexpr float kFarClipMedium = 150;
    static constexpr float kFarClipLow = 125;
    // The glide covers this share of the way per second of frame time (clamped to all of it).
    static constexpr float kGlideRate = 5;
    static constexpr int32_t kTrucks = 5;

    eng::Ref<eng::Button> btnPlay, btnUpgr, btnL, btnR, btnB;
    std::vector<eng::Ref<eng::Transform>> cameraPos;  // "p0".."p4", by truck index
    eng::Ref<eng::GameObject> panelMain, panelUpgr;
    int32_t cCar = 0;  // the truck on show
    eng::Ref<eng::Transform> cameraTransform;
    eng::Ref<eng::Text> playerMoneyLabel;
    eng::Ref<eng::Slider> uPB1, uPB2, uPB3;
    eng::Ref<eng::Text> carName;

    // Far clip and post-processing for the saved graphics level.
    void SetGraphics();
    void BtnInit();
    // Moves the selection by `a` (+1 or -1), wrapping around the trucks.
    void BtnLR(int32_t a);
    void CheckCar();
    void SetBar();

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
