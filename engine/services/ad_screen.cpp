/*
 * Shows a test ad over the game while the services report one on screen, and counts it down until
 * it may be closed. The services drive it: their change hook calls show() or hide(), and the
 * buttons only ask them to finish or close the ad, so the screen normally goes away through that
 * same hook. onTimers() has to run each frame for the countdown to move. The handles to the root,
 * countdown and buttons are set by show() and dropped by hide().
 */
#include "engine/services/ad_screen.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/app_lifecycle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

const Color kWhite{1, 1, 1, 1};

GameObject* label(World& w, GameObject* parent, const std::string& name, const std::string& text, float size,
                  Vec2 anchor, Vec2 position, Vec2 box) {
    GameObject* o = w.createObject(name, parent);
    o->addComponent<RectTransform>()->anchorAt(anchor, position, box);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = kWhite;
    t->alignment = TextAlignment::MiddleCenter;
    return o;
}

// The caption is a child stretched over the button, with a font size of 45% of the button's
// height: a box 64 high gives 28.8.
GameObject* button(World& w, GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                   Vec2 position, Vec2 box, Color color) {
    GameObject* o = w.createObject(name, parent);
    o->addComponent<RectTransform>()->anchorAt(anchor, position, box);
    auto* img = o->addComponent<Image>();
    img->color = color;
    img->cornerRadius = 10;
    o->addComponent<Button>();
    GameObject* l = w.createObject(name + "Label", o);
    l->addComponent<RectTransform>()->stretchToParent();
    auto* t = l->addComponent<Text>();
    t->text = caption;
    t->fontSize = box.y * 0.45f;
    t->color = kWhite;
    t->alignment = TextAlignment::MiddleCenter;
    return o;
}

}  // namespace

AdScreen::AdScreen(World& world) : world_(world) {
    services().onAdScreenChanged = [this](std::optional<AdNetwork> n) {
        if (n)
            show(*n);
        else
            hide();
    };
    // Leaving the app closes the ad early: no reward for an ad nobody watched.
    backgroundSub_ = appLifecycle().subscribeBackground([this] {
        if (isOpen() && services().adOnScreen()) services().closeAd();
    });
    // An ad that was already up before the hook was set is shown here, since no change would
    // announce it.
    if (services().adOnScreen()) show(*services().adOnScreen());
}

// Both callbacks capture this, so they must be gone before the object is.
AdScreen::~AdScreen() {
    services().onAdScreenChanged = nullptr;
    appLifecycle().unsubscribe(backgroundSub_);
}

// Hiding first means a second ad replaces the current one instead of stacking on it. The root is
// kept across scene loads, so a load during the ad does not remove it.
void AdScreen::show(AdNetwork network) {
    hide();
    World& w = world_;
    GameObject* root = w.createObject("AdScreen");
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = kSortOrder;
    root->addComponent<RectTransform>();
    w.keepOnLoad(root);

    // Created before the labels and buttons, so in hierarchy order they draw on top of it.
    GameObject* back = w.createObject("adBackground", root);
    back->addComponent<RectTransform>()->stretchToParent();
    back->addComponent<Image>()->color = Color{0.07f, 0.08f, 0.12f, 1};  // takes every touch

    const std::string name = network == AdNetwork::Primary ? "Primary" : "Secondary";
    label(w, root, "adTitle", name + " test ad network", 44, {0.5f, 0.5f}, {0, 170}, {1000, 70});
    label(w, root, "adBody", "Rewarded video", 28, {0.5f, 0.5f}, {0, 100}, {1000, 50});
    GameObject* count = label(w, root, "adCountdown", "", 96, {0.5f, 0.5f}, {0, -20}, {400, 140});
    skipButton_ = button(w, root, "adSkipButton", "Skip", {0, 1}, {30, -30}, {120, 48}, {0.35f, 0.35f, 0.4f, 0.9f});
    closeButton_ = button(w, root, "adCloseButton", "X  Close", {1, 1}, {-30, -30}, {200, 64}, {0.8f, 0.2f, 0.2f, 1});
    closeButton_.get()->getComponent<Button>()->onClick.add([this] { close(); });
    skipButton_.get()->getComponent<Button>()->onClick.add([this] { skip(); });

    root_ = root;
    countdown_ = count->getComponent<Text>();
    remaining_ = kSeconds;
    // Remembered so that onTimers() can leave out the frame in which the ad appeared.
    shownFrame_ = w.time().frame;
    refresh();
    log::info("ads: showing the ", adNetworkName(network), " test ad");
}

// Also works with nothing shown: the root is then null and only the fields are reset.
void AdScreen::hide() {
    if (GameObject* r = root_.get()) world_.destroy(r);
    root_.reset();
    countdown_.reset();
    closeButton_.reset();
    skipButton_.reset();
    remaining_ = 0;
}

// The small offset before rounding up absorbs float error: 4.0005 s left shows 4, where a plain
// ceil would show 5. Exactly one of the two buttons is active at a time, Skip while counting and
// Close at the end.
void AdScreen::refresh() {
    const bool over = remaining_ <= 0;
    if (Text* t = countdown_.get()) t->text = over ? "Reward earned" : std::to_string(static_cast<int>(std::ceil(remaining_ - 1e-3f)));
    if (GameObject* c = closeButton_.get()) c->setActive(over);
    if (GameObject* s = skipButton_.get()) s->setActive(!over);
}

void AdScreen::close() {
    if (!isOpen()) return;
    if (!canClose()) {
        skip();  // a close before the end is an early close
        return;
    }
    // If the services no longer have an ad, no hook call would follow, so the screen is taken down
    // directly.
    if (services().adOnScreen())
        services().finishAd();  // clears the screen through the hook, then rewards
    else
        hide();
}

void AdScreen::skip() {
    if (!isOpen()) return;
    if (services().adOnScreen())
        services().closeAd();
    else
        hide();
}

void AdScreen::onTimers(World& world) {
    // At zero the counting stops but the screen stays up until it is closed.
    if (!isOpen() || remaining_ <= 0) return;
    // An ad put up during this frame's steps starts counting next frame.
    if (world.time().frame == shownFrame_) return;
    remaining_ -= world.time().realDelta;
    // Repeated subtraction can leave a tiny positive rest, which would otherwise cost one more
    // frame.
    if (remaining_ < 1e-4f) remaining_ = 0;  // frames of 1/60 s end a 5 s countdown on the 300th
    refresh();
}

}  // namespace eng
