/*
 * Lets the player browse the trucks, see their stats, open the paint panel and start the level.
 * The set-up order matters: onActivate collects the camera points, then onStart checks the saved
 * truck against them, wires the buttons and draws the first truck. After that cCar drives
 * everything: the arrows change it, CheckCar redraws the bars and name from it, and onFrame moves
 * the camera towards its point. It is written to the save only when play is pressed.
 */
#include "game/menus/garage.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/base/scene_context.h"
#include "game/base/scene_names.h"
#include "game/base/ui_panels.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "game/shell/scene_loader.h"
#include "game/truck/garage_scene_settings.h"

namespace lc {

namespace {

// Null when neither the registered camera nor a tagged object with a camera exists; both callers
// then skip their camera work.
eng::Camera* mainCamera(eng::World& w) {
    if (eng::Camera* c = eng::Camera::main()) return c;
    // At the scene's creation the camera may not have registered yet.
    eng::GameObject* o = w.findWithTag("MainCamera");
    return o ? o->getComponent<eng::Camera>() : nullptr;
}

// Takes a plain function pointer, so the actions cannot capture anything and receive the garage as
// an argument. The handler ids are not kept, so BtnInit must run only once for a garage or each
// press would act twice.
void wire(const eng::Ref<eng::Button>& button, Garage* owner, void (*fn)(Garage&)) {
    eng::Button* b = button.get();
    if (!b) return;  // the garage scene is expected to be complete
    eng::Ref<Garage> self(owner);
    b->onClick.add([self, fn] {
        if (Garage* g = self.get()) fn(*g);
    });
}

// A panel shown right after it was hidden would still be deactivated by the hide's end, leaving
// the garage with no panel: its tweens go first.
void reveal(const eng::Ref<eng::GameObject>& panel) {
    if (eng::GameObject* p = panel.get()) {
        eng::tween::cancel(p);
        UiPanels::ShowPanel(p);
    }
}

void hide(const eng::Ref<eng::GameObject>& panel) {
    if (eng::GameObject* p = panel.get()) UiPanels::HidePanel(p);
}

void setBar(const eng::Ref<eng::Slider>& bar, float v) {
    if (eng::Slider* s = bar.get()) s->setValue(v);
}

}  // namespace

// Done at creation, so the view distance is set before onStart draws the first truck.
void Garage::onCreate() { SetGraphics(); }

void Garage::SetGraphics() {
    float farClip = 0;
    switch (SaveData::CShadows()) {
        case 1: farClip = kFarClipHigh; break;
        case 0: farClip = kFarClipMedium; break;
        case -1: farClip = kFarClipLow; break;
        default: return;  // any other level changes nothing
    }
    if (eng::Camera* cam = mainCamera(world())) cam->farClip = farClip;
    // Levels 0 and -1 switch post-processing off. Nothing here switches it on, so at level 1 it
    // stays as the scene has it.
    if (farClip < kFarClipHigh)
        if (eng::GameObject* post = world().find("POST_PROCESSING", true)) post->setActive(false);
}

void Garage::onActivate() {
    // The transform is looked up once here and kept, so onFrame need not search for the camera
    // each frame.
    if (eng::Camera* cam = mainCamera(world())) cameraTransform = &cam->transform();
    // Once per activation, exactly the five points (a second activation does not add more).
    cameraPos.clear();
    for (int32_t i = 0; i < kTrucks; ++i) {
        eng::GameObject* p = world().find("p" + std::to_string(i), true);
        if (!p) eng::log::error("Garage: the scene has no camera point 'p", i, "'");
        // A missing point still takes its place as an empty reference. Leaving it out would shift
        // the later points, and trucks would be shown from their neighbour's spot.
        cameraPos.emplace_back(p ? &p->transform() : nullptr);
    }
}

// Needs cameraPos filled by onActivate, because its size is the number of trucks the saved index
// is checked against. The money label is written only here, so it shows the balance at the start.
void Garage::onStart() {
    if (eng::Text* money = playerMoneyLabel.get()) money->text = std::to_string(SaveData::PlayerMoney());
    cCar = SaveData::PlayerCCar();
    if (cCar < 0 || cCar >= static_cast<int32_t>(cameraPos.size())) {
        // An edited or older store: the default truck is shown (and saved only if played).
        eng::log::error("Garage: the saved truck ", cCar, " is not one of the ", cameraPos.size(),
                        " trucks; truck 0 is shown");
        cCar = 0;
    }
    BtnInit();
    CheckCar();
}

// Moves the camera part of the way to the chosen truck's point; its rotation is left alone. With
// no camera or no point it stays where it is.
void Garage::onFrame() {
    eng::Transform* cam = cameraTransform.get();
    if (!cam || cCar < 0 || cCar >= static_cast<int32_t>(cameraPos.size())) return;
    const eng::Transform* point = cameraPos[static_cast<size_t>(cCar)].get();
    if (!point) return;
    // A 0.02 s frame gives 0.02 * 5 = 0.1, a tenth of the distance left, so the glide slows as it
    // nears the point. A 0.3 s frame would give 1.5; the clamp to 1 lands on the point instead of
    // beyond it.
    const float t = std::clamp(world().time().gameDelta * kGlideRate, 0.0f, 1.0f);
    const eng::Vec3 p = cam->position();
    cam->setPosition(p + (point->position() - p) * t);
}

void Garage::BtnInit() {
    wire(btnL, this, [](Garage& g) {
        ClickSoundPlayer::Click();
        g.BtnLR(-1);
    });
    wire(btnR, this, [](Garage& g) {
        ClickSoundPlayer::Click();
        g.BtnLR(1);
    });
    wire(btnPlay, this, [](Garage& g) {
        ClickSoundPlayer::Click();
        // Saved before the load, so the level can read the chosen truck.
        SaveData::PlayerCCar(g.cCar);
        SceneLoader::LoadLevel(scenes::kLevel);
    });
    wire(btnUpgr, this, [](Garage& g) {
        ClickSoundPlayer::Click();
        // Set before the paint panel is shown, so the panel opens for the truck on display and not
        // an earlier one.
        SceneContext::current().colorShopCar = g.cCar;
        hide(g.panelMain);
        reveal(g.panelUpgr);
    });
    wire(btnB, this, [](Garage& g) {
        ClickSoundPlayer::Click();
        // Back has two meanings: with the paint panel open it returns to the main one, otherwise
        // it leaves the garage. cCar is not saved on either path.
        if (g.panelUpgr && g.panelUpgr->activeInHierarchy()) {
            hide(g.panelUpgr);
            reveal(g.panelMain);
        } else {
            SceneLoader::LoadLevel(scenes::kMainMenu);
        }
    });
}

// With five trucks, 4 and +1 gives 5, which wraps to 0; 0 and -1 gives -1, which wraps to 4. A
// larger step would not carry its remainder over: it lands on the first or last truck.
void Garage::BtnLR(int32_t a) {
    const int32_t n = static_cast<int32_t>(cameraPos.size());
    cCar += a;
    if (cCar >= n)
        cCar = 0;
    else if (cCar < 0)
        cCar = n - 1;
    CheckCar();
}

// Brings the display in line with cCar, so it has to run after each change of it. Play is switched
// on for whichever truck is chosen.
void Garage::CheckCar() {
    SetBar();
    if (eng::Button* play = btnPlay.get()) play->gameObject().setActive(true);
}

void Garage::SetBar() {
    const GarageSceneSettings* settings = GarageSceneSettings::garageSceneSettings();
    if (!settings) {
        eng::log::error("Garage: the scene has no GarageSceneSettings; the bars and name stay as they are");
        return;
    }
    // A negative cCar would turn into a huge index here, so both uses below test cCar itself as
    // well as the list size.
    const auto i = static_cast<size_t>(cCar);
    if (cCar >= 0 && i < settings->carUpgrBarList.size()) {
        const CarUpgrBar& e = settings->carUpgrBarList[i];
        // Each point of the saved GetCU value adds a tenth to the bar: a base of 0.5 with a value
        // of 2 shows 0.7. Index 2 feeds the first bar and index 3 the third, while the second
        // shows its base alone.
        setBar(uPB1, e.uPB1 + 0.1f * static_cast<float>(SaveData::GetCU(cCar, 2)));
        setBar(uPB2, e.uPB2);
        setBar(uPB3, e.uPB3 + 0.1f * static_cast<float>(SaveData::GetCU(cCar, 3)));
    }
    // The names are a separate list with its own length check, so a truck may have bars but no
    // name; the label then keeps its previous text.
    if (eng::Text* name = carName.get(); name && cCar >= 0 && i < settings->carNameIdList.size())
        name->text = GameLocalization::GetCL(settings->carNameIdList[i]);
}

void Garage::describe(eng::TypeBuilder<Garage>& t) {
    t.field("btnPlay", &Garage::btnPlay);
    t.field("btnUpgr", &Garage::btnUpgr);
    t.field("btnL", &Garage::btnL);
    t.field("btnR", &Garage::btnR);
    t.field("btnB", &Garage::btnB);
    t.field("cameraPos", &Garage::cameraPos);
    t.field("panelMain", &Garage::panelMain);
    t.field("panelUpgr", &Garage::panelUpgr);
    t.field("cCar", &Garage::cCar);
    t.field("cameraTransform", &Garage::cameraTransform);
    t.field("playerMoneyLabel", &Garage::playerMoneyLabel);
    t.field("uPB1", &Garage::uPB1);
    t.field("uPB2", &Garage::uPB2);
    t.field("uPB3", &Garage::uPB3);
    t.field("carName", &Garage::carName);
    t.method("SetGraphics", &Garage::SetGraphics);
    t.method("BtnLR", &Garage::BtnLR);
    t.method("CheckCar", &Garage::CheckCar);
    t.method("SetBar", &Garage::SetBar);
}

}  // namespace lc
