// The truck template's own sounds: the horn while its button is held, tyre squeal while the
// tyres slide at speed, and thuds from the load, silent for soft touches and not piling up.
#include "engine/audio/audio_source.h"
#include "game/truck/hold_button.h"
#include "game/truck/truck_sounds.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

class TruckSoundsTest : public TruckTest {};

TEST_F(TruckSoundsTest, HornSkidAndThudsOnTheShippedTruck) {
    ground();
    levelSettings();
    runningMission();
    eng::GameObject* horn = world.createObject("btnHorn");
    auto* button = horn->addComponent<HoldButton>();
    eng::GameObject* t = truck(1);
    ASSERT_NE(t, nullptr);
    auto* sounds = t->getComponent<TruckSounds>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->hornSound && sounds->skidSound && sounds->thudSound && sounds->thudClip);
    run(1);
    EXPECT_EQ(sounds->hornButton.get(), button) << "found by its name";

    EXPECT_FALSE(sounds->hornSound->isPlaying());
    button->SetPressing(true);
    run(0.2f);
    EXPECT_TRUE(sounds->hornSound->isPlaying());
    button->SetPressing(false);
    run(0.2f);
    EXPECT_FALSE(sounds->hornSound->isPlaying());

    // Thuds: a soft touch is silent, a knock plays, a second one at once does not.
    sounds->Thud(0.5f);
    EXPECT_EQ(sounds->thudSound->oneShotCount(), 0u);
    sounds->Thud(4);
    EXPECT_EQ(sounds->thudSound->oneShotCount(), 1u);
    sounds->Thud(4);
    EXPECT_EQ(sounds->thudSound->oneShotCount(), 1u);
    run(0.5f);
    sounds->Thud(8);
    EXPECT_GE(sounds->thudSound->oneShotCount(), 1u);

    // Standing still the tyres are quiet; a handbrake turn at speed squeals.
    EXPECT_FALSE(sounds->skidSound->isPlaying());
    CarInput::y() = 1;
    run(8);
    CarInput::y() = 0;
    CarInput::x() = 1;
    CarInput::h() = 1;
    bool squealed = false;
    for (int i = 0; i < 60; ++i) {
        world.frame(0.02f);
        squealed = squealed || (sounds->skidSound->isPlaying() && sounds->skidSound->volume > 0.2f);
    }
    EXPECT_TRUE(squealed);
    CarInput::x() = 0;
    run(6);
    EXPECT_FALSE(sounds->skidSound->isPlaying()) << "stopped, quiet again";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
