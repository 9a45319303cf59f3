// The truck HUD's readouts as the level GUI writes them, and the HUD riding with the truck.
#include "engine/audio/audio_source.h"
#include "engine/core/type_info.h"
#include "game/shell/save_data.h"
#include "../missions/game_fixture.h"

namespace lc::testing {
namespace {

using HudTest = GameTest;

TEST_F(HudTest, ReadoutsShowTheValuesUnchanged) {
    GuiManager* g = gui();
    CarUI* h = hud();
    // Holding each write as a function delays it until the loop below. Several rows share a label,
    // so each text has to be read before the next row overwrites it.
    struct Case {
        std::function<void()> write;
        eng::Ref<eng::Text> text;
        const char* shows;
    };
    // The timer rows fix the rounding: 125 is 2 * 60 + 5, so "2:05", and 3600 stays in minutes as
    // "60:00". Below zero the minutes round down and the seconds stay positive: -1 is -1 * 60 +
    // 59, hence "-1:59". Negative speed and health keep their sign rather than stopping at 0.
    const Case cases[] = {
        {[&] { g->SetSpeed(42); }, h->textSpeed, "42 km/h"},
        {[&] { g->SetSpeed(-5); }, h->textSpeed, "-5 km/h"},
        {[&] { g->SetTimer(125); }, h->textTime, "2:05"},
        {[&] { g->SetTimer(59); }, h->textTime, "0:59"},
        {[&] { g->SetTimer(0); }, h->textTime, "0:00"},
        {[&] { g->SetTimer(61); }, h->textTime, "1:01"},
        {[&] { g->SetTimer(3600); }, h->textTime, "60:00"},
        {[&] { g->SetTimer(-1); }, h->textTime, "-1:59"},
        {[&] { g->SetCargoHealth(80); }, h->textHealth, "80%"},
        {[&] { g->SetCargoHealth(-3); }, h->textHealth, "-3%"},
        {[&] { g->SetCargo(4, 6); }, h->textCargo, "4 / 6"},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(hudText(c.text), c.shows);
    }
    // A bool switches the readout's panel, while a number writes its text. So SetTimer(0) above
    // shows "0:00", but SetTimer(false) hides the timer.
    g->SetTimer(false);
    g->SetCargoHealth(false);
    g->SetCargo(true);
    EXPECT_FALSE(h->panelTime->activeSelf());
    EXPECT_FALSE(h->panelHealth->activeSelf());
    EXPECT_TRUE(h->panelCargo->activeSelf());
    g->SetTimer(true);
    EXPECT_TRUE(h->panelTime->activeSelf());
}

TEST_F(HudTest, TheRegisteredOverloadsAreChosenByTheArgumentKind) {
    GuiManager* g = gui();
    const eng::TypeInfo* info = g->typeInfo();
    ASSERT_NE(info, nullptr);
    // Looks the method up by name and arguments, as a caller holding only JSON would. A failed
    // ASSERT_NE leaves just this lambda, which keeps the null method from being called; the test
    // itself goes on.
    auto call = [&](const char* name, std::vector<eng::Json> args) {
        const eng::MethodInfo* m = info->findMethod(name, args);
        ASSERT_NE(m, nullptr) << name;
        m->call(*g, args, eng::sceneRefContext());
    };
    call("SetTimer", {false});
    EXPECT_FALSE(hud()->panelTime->activeSelf());
    // The same name with a number instead of a bool must reach the text overload. Picking the
    // overload by name alone would fail one of these two calls.
    call("SetTimer", {125});
    EXPECT_EQ(hudText(hud()->textTime), "2:05");
    call("SetCargo", {3, 5});
    EXPECT_EQ(hudText(hud()->textCargo), "3 / 5");
}

TEST_F(HudTest, WithoutAHudTheSettersDoNothing) {
    // Adds a bare GuiManager instead of calling gui(), so the world holds no CarUI for the setters
    // to write to. The last check also shows that they did not create one.
    GuiManager* g = object("GuiManager")->addComponent<GuiManager>();
    g->SetSpeed(10);
    g->SetTimer(true);
    g->SetCargo(1, 2);
    EXPECT_EQ(CarUI::carUI(), nullptr);
}

TEST_F(HudTest, TheInstanceIsFoundOnceOneExists) {
    // Asking before the HUD exists matters: an empty answer must not be remembered, or the lookup
    // after addComponent would still return null.
    EXPECT_EQ(CarUI::carUI(), nullptr);
    eng::GameObject* holder = object("Holder");
    auto* c = object("HUD", {0, 0, 0}, holder)->addComponent<CarUI>();
    EXPECT_EQ(CarUI::carUI(), c);
    // The transform the HUD moves is its parent's, not its own, so a CarUI needs a holder object
    // above it.
    EXPECT_EQ(c->goTransform.get(), &holder->transform());
}

// Sets up a HUD under a holder that stands away from the anchor, so that any move is visible. The
// tests read the holder's transform, because following moves the holder and leaves the HUD at its
// place inside it.
class CarUiFollowTest : public GameTest {
protected:
    CarUiFollowTest() {
        holder = object("Holder", {5, 0, 5});
        ui = object("HUD", {0, 0, 0}, holder)->addComponent<CarUI>();
        anchor = object("carUiTransform", {0, 2, 10});
    }
    eng::GameObject* holder;
    CarUI* ui;
    eng::GameObject* anchor;
};

TEST_F(CarUiFollowTest, StandsStillUntilGivenAnAnchorThenRidesBehindIt) {
    // Half a second of frames with no target must leave the holder where it was built.
    run(0.5f, 1.0f / 60);
    EXPECT_EQ(holder->transform().position(), eng::Vec3(5, 0, 5));
    ui->SetTarget(&anchor->transform());
    EXPECT_TRUE(ui->setTarget);
    EXPECT_EQ(holder->transform().position(), eng::Vec3(0, 2, 10)) << "at the anchor at once";
    world.frame(1.0f / 60);
    // Heading 0 (+z): 0.1 behind is 0.1 towards -z; the height is already the anchor's.
    const eng::Vec3 p = holder->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 9.9f, 1e-4f);
}

TEST_F(CarUiFollowTest, OnASlopeItTurnsOnlyAboutTheVerticalAndLagsInHeight) {
    // The target is set while the anchor is still level at height 2 and heading 0. The holder
    // snaps to that pose, and the anchor's later jump then leaves a lag to measure.
    ui->SetTarget(&anchor->transform());
    // The truck climbs: pitched 20 degrees, heading 90, and 3 m higher.
    anchor->transform().setPositionAndRotation({0, 5, 10}, eng::math::euler(-20, 90, 0));
    const float dt = 0.1f;
    world.frame(dt);
    // Height closes 3 * dt of the gap per frame: 2 + 3 * 0.3 = 2.9.
    const float height = 2 + (5 - 2) * 3 * dt;
    // The heading used for the offset closes 1.5 * dt of its gap: 90 * 0.15 = 13.5 degrees. The
    // holder's own rotation does not lag, which is why 90 is expected below while the 0.1 offset
    // still points along 13.5.
    const float heading = 0 + 90 * 1.5f * dt;
    const eng::Vec3 p = holder->transform().position();
    EXPECT_NEAR(p.y, height, 1e-3f);
    const float r = heading * eng::math::kDeg2Rad;
    EXPECT_NEAR(p.x, 0 - 0.1f * std::sin(r), 1e-3f);
    EXPECT_NEAR(p.z, 10 - 0.1f * std::cos(r), 1e-3f);
    const eng::Vec3 e = holder->transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-2f) << "the holder takes the anchor's twist about the vertical";
    // Euler angles may come back just under 360, so they are folded around 0 first: 359.99 becomes
    // 539.99, then 179.99, then -0.01.
    EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 1e-2f) << "no pitch";
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-2f) << "no roll";
    // A frame long enough that the fraction passes 1 takes the anchor's height at once.
    anchor->transform().setPosition({0, 9, 10});
    // 3 * 0.34 is 1.02. Without a limit of 1 the height would overshoot from 2.9 to about 9.12
    // instead of stopping at 9.
    world.frame(0.34f);
    EXPECT_NEAR(holder->transform().position().y, 9, 1e-4f);
}

class LevelGuiTest : public GameTest {};

TEST_F(LevelGuiTest, PausingSlowsTheLevelLaterMutesWhatPlaysAndResumingUndoesIt) {
    GuiManager* g = gui();
    g->panelCar = object("panelCar");
    auto clip = std::make_shared<eng::AudioClip>("music", 100.0f);
    auto* music = object("music")->addComponent<eng::AudioSource>();
    music->clip = clip;
    music->play();
    auto* quiet = object("quiet")->addComponent<eng::AudioSource>();
    quiet->clip = clip;
    auto* gone = object("gone")->addComponent<eng::AudioSource>();
    gone->clip = clip;
    gone->play();

    g->PauseGame(true);
    EXPECT_TRUE(music->mute);
    EXPECT_FALSE(quiet->mute);
    // The two entries are "music" and "gone". "quiet" has a clip but is not playing, so it is
    // neither muted nor listed.
    EXPECT_EQ(g->aus.size(), 2u);
    run(0.1f);
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    run(0.1f);
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
    run(0.3f);
    EXPECT_FALSE(g->panelCar->activeSelf());

    // Destroys a source that the pause muted and still lists; resuming has to get past that entry
    // and unmute the other one.
    world.destroy(&gone->gameObject());
    run(0.02f);
    g->PauseGame(false);
    // Checked with no frame in between: resuming restores the speed inside the call, unlike the
    // delayed slow-down.
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    EXPECT_FALSE(music->mute);
    EXPECT_TRUE(g->panelCar->activeSelf());

    // A resume within 0.15 s of a pause drops that pause's slow-down, and the driving panel's
    // fade-out with it.
    g->PauseGame(true);
    run(0.05f);
    g->PauseGame(false);
    run(0.5f);
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    EXPECT_TRUE(g->panelCar->activeSelf());
}

TEST_F(LevelGuiTest, TheMoneyLabelCountsUpOnRealTime) {
    GuiManager* g = gui();
    SaveData::PlayerMoney(1000);
    run(1.2f);  // the start shows the saved money
    EXPECT_EQ(hudText(g->labelPlayerMoney), "1000");
    SaveData::PlayerMoney(1300);
    // With game time almost stopped, the label can reach its value in about a second only if the
    // count runs on real time.
    world.time().scale = GuiManager::kPausedTimeScale;
    g->SetPlayerMoney();
    // cMoney takes the target at once; only the label lags behind it.
    EXPECT_FLOAT_EQ(g->cMoney, 1300);
    run(0.5f);
    const float shown = std::stof(hudText(g->labelPlayerMoney));
    // The bounds lie around 1150, halfway from 1000 to 1300, so about half the count must be done
    // after 0.5 s.
    EXPECT_GT(shown, 1100);
    EXPECT_LT(shown, 1200);
    run(0.6f);
    EXPECT_EQ(hudText(g->labelPlayerMoney), "1300");
}

TEST_F(LevelGuiTest, TheMissionPanelShowsTheKindAndLevelAndPauses) {
    GuiManager* g = gui();
    for (int i = 0; i < 5; ++i) g->missionTypeGo.emplace_back(object("emblem" + std::to_string(i)));
    GameManager::cMission = 6;
    g->SetAMissionGUI(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g->missionTypeGo[static_cast<size_t>(i)]->activeSelf(), i == 3);
    EXPECT_TRUE(g->panelBg->activeSelf());
    EXPECT_TRUE(g->panelMission->activeSelf());
    // The label counts from one: mission index 6 is shown as 7.
    EXPECT_NE(hudText(g->labelLevel).find("7"), std::string::npos);
    run(0.2f);
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
    // An unknown kind shows no emblem but still opens the panel.
    g->SetAMissionGUI(9);
    for (auto& emblem : g->missionTypeGo) EXPECT_FALSE(emblem->activeSelf());
    EXPECT_TRUE(g->panelMission->activeSelf());
}

}  // namespace
}  // namespace lc::testing
