// Every screen of the game, as shipped, laid out on the screens players have: phones of 16:9,
// 19.5:9 and 20:9 (one with a notch and a home bar), a 4:3 tablet, desktop windows down to
// 960x540 and two odd window shapes, in all four languages. On each, no two widgets a finger can
// touch overlap, nothing leaves the safe area, every text fits its box, and on a phone every
// touch target is at least 9 mm across on a 6-inch screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/font_library.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/vehicle/steering_wheel.h"
#include "game/game_setup.h"
#include "game/menus/tips_label.h"
#include "game/shell/game_localization.h"
#include "game/shell/localization_text.h"
#include "game/truck/hold_button.h"
#include "game/ui/gui_manager.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
    const char* name;
    int width, height;
    eng::SafeArea insets;
    bool phone;  // held in the hand: touch targets count
};

const Screen kScreens[] = {
    {"16:9 1280x720", 1280, 720, {}, true},
    {"20:9 2400x1080", 2400, 1080, {}, true},
    {"19.5:9 2340x1080", 2340, 1080, {}, true},
    {"20:9 with a notch and a home bar", 2400, 1080, {100, 0, 0, 40}, true},
    {"4:3 1024x768", 1024, 768, {}, true},
    {"4:3 2048x1536", 2048, 1536, {}, true},
    {"desktop 960x540", 960, 540, {}, false},
    {"wide window 1280x400", 1280, 400, {}, false},
    {"tall window 500x700", 500, 700, {}, false},
};

// A finger's width: 9 mm on a screen of 6 inches across its diagonal.
float touchPixels(const Screen& s) {
    const float perMm = std::hypot(static_cast<float>(s.width), static_cast<float>(s.height)) / (6 * 25.4f);
    return 9 * perMm;
}

// One step of the walk: the commands that reach the screen, then the screen itself.
struct Step {
    const char* screen;
    const char* script;
};

const Step kWalk[] = {
    {"daily prize", "boot\nwait 1.5\nexpect panelDaily.active == true\n"},
    {"main menu", "click btnClaim\nwait 0.8\nexpect panelMain.active == true\n"},
    {"settings", "click btnSettings\nwait 0.8\nexpect panelSettings.active == true\n"},
    {"controls, keys", "click btnControls\nwait 0.8\nexpect panelControls.active == true\n"},
    {"controls, driving", "click btnTabDriving\nwait 0.5\nexpect pageDriving.active == true\n"},
    {"bonus money", "click btnControlsBack\nwait 0.8\nclick btnBack\nwait 0.8\nclick btnStore\nwait 1\nexpect panelBonus.active == true\n"},
    {"garage", "click panelBonus/btnBack\nwait 1\nclick btnContinue\nwait 2\nexpect scene.name == \"D\"\n"},
    {"paint shop", "click btnUpgr\nwait 1\nexpect panelUpgr.active == true\n"},
    {"mission panel", "click btnB\nwait 1\nclick btnPlay\nwait 2\nexpect panelMission.active == true\n"},
    {"boosters", "click btnMStart\nwait 1\nexpect panelStore.active == true\n"},
    {"driving, with the first hint", "click btnStoreContinue\nwait 1\nexpect DrivingControls.active == true\n"},
    {"pause", "click btnPause\nwait 1\nexpect panelPause.active == true\n"},
    {"map", "click btnPResume\nwait 1\nclick btnMap\nwait 1\nexpect panelMap.active == true\n"},
    {"delivered",
     "click btnMapX\nwait 1\nset Truck 0.Transform.position [-610, 1.0, 345]\nset Truck 0.Transform.rotation [0, 0, 0]\n"
     "wait 1\npress gasButton\nwait 6\nrelease gasButton\nwait 2.5\nexpect panelMissionDone.active == true\n"},
    {"failed", "click btnMDRestart\nwait 2\nclick btnMStart\nwait 1\nclick btnStoreContinue\nwait 1\n"
               "set Mission 0.Mission.missionTime 2\nwait 3.5\nexpect panelMissionF.active == true\n"},
    {"driving with the steering wheel",
     "prefs set cControls 1\nclick btnMFRestart\nwait 2\nclick btnMStart\nwait 1\nclick btnStoreContinue\nwait 1\n"
     "expect steeringWheel.active == true\n"},
};

const char* const kLanguages[] = {"English", "Russian", "Chinese", "German"};

bool interactive(const eng::GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<const eng::Button*>(c.get()) || dynamic_cast<const eng::Slider*>(c.get()) ||
            dynamic_cast<const lc::HoldButton*>(c.get()) || dynamic_cast<const eng::SteeringWheel*>(c.get()))
            return true;
    }
    return false;
}

bool drawsSomething(const eng::GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* i = dynamic_cast<const eng::Image*>(c.get()); i && i->color.a > 0.01f) return true;
        if (auto* t = dynamic_cast<const eng::Text*>(c.get()); t && !t->text.empty() && t->color.a > 0.01f) return true;
    }
    return false;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0.5f && h > 0.5f;
}

std::string str(const eng::Rect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lc_screen_fit_" + std::to_string(getpid()));
        fs::create_directories(dir / "home");
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ASSERT_TRUE(eng::prefs().open(dir / "data"));
        eng::registerEngineTypes();
        ASSERT_TRUE(fonts.available()) << "the machine has no font to measure the texts with";
    }
    void TearDown() override {
        world.reset();
        eng::prefs().close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void newGame() {
        world.reset();
        eng::prefs().deleteAll();
        // The language is chosen once a run, from the saved one or the device's: a new game in
        // this process chooses again.
        lc::GameLocalization::cgl = -1;
        world = std::make_unique<eng::World>();
        eng::content().install(*world);
        eng::installEngineSystems(*world);
        lc::registerGame(*world);
    }

    // What the screen shows now: its UI objects, in hierarchy order, and the texts taking turns.
    struct Shown {
        std::vector<eng::GameObject*> widgets;
        std::map<const eng::Text*, std::vector<std::string>> turns;
    };
    Shown shown() const {
        Shown out;
        const eng::EventSystem& events = *world->system<eng::EventSystem>();
        for (eng::GameObject* root : world->roots()) walk(*root, [&](eng::GameObject& o) {
            if (events.frameOf(o).onCanvas) out.widgets.push_back(&o);
        });
        out.turns = textsTakingTurns();
        return out;
    }

    // What the screen shows now, laid out on `s`: every fault found, one line each.
    void checkScreen(const std::string& where, const Screen& s, const Shown& ui, std::vector<std::string>& faults) {
        eng::EventSystem& events = *world->system<eng::EventSystem>();
        events.setScreenSize({static_cast<float>(s.width), static_cast<float>(s.height)});
        events.setSafeArea(s.insets);
        const eng::Rect safe = events.safeRect();
        std::vector<std::pair<eng::GameObject*, eng::Rect>> touchable;
        const auto& turns = ui.turns;
        auto fault = [&](const std::string& what) { faults.push_back(where + " on " + s.name + ": " + what); };
        for (eng::GameObject* w : ui.widgets) {
            eng::GameObject& o = *w;
            const eng::WidgetFrame f = events.frameOf(o);
            if (!f.onCanvas || f.worldSpace() || !f.canvasEnabled || f.alpha < eng::EventSystem::kHiddenAlpha) continue;
            const eng::Rect r = f.screenRect;
            const bool inside = r.min.x >= safe.min.x - 0.5f && r.min.y >= safe.min.y - 0.5f &&
                                r.max.x <= safe.max.x + 0.5f && r.max.y <= safe.max.y + 0.5f;
            const bool keepsSafe = f.rootCanvas->safeArea;
            // A button switched off for now (a colour already bought) is still a button on screen.
            const std::string why = interactive(o) ? events.checkTouchable(o) : "-";
            if (why.empty() || why == "not interactable") {
                touchable.emplace_back(&o, r);
                if (!inside) fault("'" + o.path() + "' " + str(r) + " leaves the safe area " + str(safe));
                const float finger = touchPixels(s);
                if (why.empty() && s.phone && std::min(r.width(), r.height()) < finger - 0.5f)
                    fault("'" + o.path() + "' is " + std::to_string(int(r.width())) + "x" +
                          std::to_string(int(r.height())) + " px, under 9 mm (" + std::to_string(int(finger)) + " px)");
            } else if (keepsSafe && drawsSomething(o) && !inside && r.width() > 0 && r.height() > 0) {
                fault("'" + o.path() + "' " + str(r) + " leaves the safe area " + str(safe));
            }
            if (const eng::Text* t = o.getComponent<eng::Text>(); t && t->enabled() && !t->text.empty()) {
                auto it = turns.find(t);
                for (const std::string& shown : it == turns.end() ? std::vector<std::string>{t->text} : it->second)
                    checkText(o, *t, shown, f, fault);
            }
        }
        for (size_t i = 0; i < touchable.size(); ++i)
            for (size_t j = i + 1; j < touchable.size(); ++j)
                if (overlap(touchable[i].second, touchable[j].second))
                    fault("'" + touchable[i].first->path() + "' " + str(touchable[i].second) + " overlaps '" +
                          touchable[j].first->path() + "' " + str(touchable[j].second));
    }

    // The text as the renderer lays it out at its size on this screen: its ink within its box.
    // Texts that show one of several rows (hints, tips, the mission's description): every row
    // they may show, as they show it.
    std::map<const eng::Text*, std::vector<std::string>> textsTakingTurns() const {
        std::map<const eng::Text*, std::vector<std::string>> out;
        auto rows = [](const std::vector<int32_t>& ids) {
            std::vector<std::string> v;
            for (int32_t id : ids) v.push_back(lc::LocalizationText::withLineBreaks(lc::GameLocalization::GetCL(id)));
            return v;
        };
        for (const lc::TipsLabel* tips : world->findComponents<lc::TipsLabel>())
            if (tips->labelTips.get()) out[tips->labelTips.get()] = rows(tips->tipsIdList);
        for (const lc::GuiManager* gui : world->findComponents<lc::GuiManager>()) {
            if (gui->bubbleText.get()) out[gui->bubbleText.get()] = rows(gui->bubbleTextIdList);
            if (gui->missionAStartText.get()) out[gui->missionAStartText.get()] = rows({121, 122, 123, 124, 125});
        }
        return out;
    }

    template <class Fault>
    void checkText(const eng::GameObject& o, const eng::Text& t, const std::string& shown, const eng::WidgetFrame& f,
                   Fault&& fault) {
        const float size = t.fontSize * std::abs(f.toScreenScale.y);
        if (!(size >= 1)) return;
        const int raster = eng::render::FontLibrary::clampSize(static_cast<int>(std::lround(size)));
        const float scale = size / static_cast<float>(raster);
        auto lay = [&] {
            return eng::render::TextLayout::layout(atlas, fonts, shown, raster, scale, f.screenRect,
                                                   t.alignmentFraction(), std::abs(scale - 1) < 1e-3f);
        };
        auto laid = lay();
        if (atlas.full()) {  // glyphs left out for want of room, not for want of a font: again, on a clean atlas
            atlas = eng::render::GlyphAtlas(eng::render::GlyphAtlas::kMaxSize);
            laid = lay();
        }
        if (laid.missing > 0) fault("'" + o.path() + "' has characters no font draws: \"" + shown + "\"");
        if (laid.quads.empty()) return;
        eng::Rect ink{laid.quads[0].min, laid.quads[0].max};
        for (const auto& q : laid.quads) {
            ink.min = glm::min(ink.min, q.min);
            ink.max = glm::max(ink.max, q.max);
        }
        const eng::Rect box = f.screenRect;
        const float slack = std::max(1.5f, 0.05f * size);  // antialiased edges and descenders' tails
        if (ink.min.x < box.min.x - slack || ink.max.x > box.max.x + slack || ink.min.y < box.min.y - slack ||
            ink.max.y > box.max.y + slack)
            fault("text '" + o.path() + "' \"" + shown + "\" " + str(ink) + " overflows its box " + str(box));
    }

    template <class Fn>
    static void walk(eng::GameObject& o, Fn&& fn) {
        if (!o.activeInHierarchy() || o.destroyPending()) return;
        fn(o);
        for (eng::GameObject* k : o.children()) walk(*k, fn);
    }

    fs::path dir;
    std::unique_ptr<eng::World> world;
    eng::render::FontLibrary fonts;
    eng::render::GlyphAtlas atlas{eng::render::GlyphAtlas::kMaxSize};
};

TEST_F(ScreenFit, EveryScreenFitsEveryShapeInEveryLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        newGame();
        std::ostringstream out, err;
        eng::ScriptRunner runner(*world, out, err);
        // A long-time player's money: the widest the counters get.
        ASSERT_EQ(runner.runText(std::string("device language ") + language + "\nprefs set playerMoney 999999\n"), 0)
            << err.str();
        std::vector<std::string> faults;
        for (const Step& step : kWalk) {
            // The walk itself plays on the reference screen, where every button is where it was.
            auto& events = *world->system<eng::EventSystem>();
            events.setSafeArea({});
            events.setScreenSize({1280, 720});
            ASSERT_EQ(runner.runText(step.script), 0) << "reaching " << step.screen << ": " << err.str();
            const Shown ui = shown();
            for (const Screen& s : kScreens) checkScreen(std::string(language) + ", " + step.screen, s, ui, faults);
            // The failed panel shows one of its reasons at a time: each of them in turn.
            if (std::string(step.screen) == "failed") {
                const lc::GuiManager* gui = world->findComponent<lc::GuiManager>();
                ASSERT_NE(gui, nullptr);
                for (size_t k = 0; k < gui->failReasonGo.size(); ++k) {
                    for (size_t j = 0; j < gui->failReasonGo.size(); ++j)
                        if (eng::GameObject* o = gui->failReasonGo[j].get()) o->setActive(j == k);
                    const Shown reason = shown();
                    for (const Screen& s : kScreens)
                        checkScreen(std::string(language) + ", failed for reason " + std::to_string(k), s, reason, faults);
                }
            }
        }
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
    }
}

}  // namespace
