// The click sound, the menu music that runs on through the menu scenes, and the level's playlist.
#include <fstream>
#include <functional>
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "game/shell/level_music.h"
#include "game/shell/menu_music.h"
#include "game/shell/save_data.h"
#include "shell_fixture.h"

namespace lc::testing {
namespace {

using ClickSoundTest = ShellTest;

// The one-shot sound objects playing the clip.
std::vector<eng::GameObject*> oneShotsOf(eng::World& world, const std::string& clip) {
    std::vector<eng::GameObject*> out;
    world.forEachObject([&](eng::GameObject& o) {
        auto* source = o.getComponent<eng::AudioSource>();
        // The tests run in order: the source must exist before it is asked whether it plays, and
        // the clip before its name is read. Objects already marked for destruction do not count as
        // playing.
        if (o.name() == "OneShotAudio" && !o.destroyPending() && source && source->isPlaying() &&
            source->playingClip() && source->playingClip()->name() == clip)
            out.push_back(&o);
    });
    return out;
}

TEST_F(ClickSoundTest, TheFirstClickCreatesTheSoundObjectOnceAndEveryClickPlays) {
    useGameContent();
    // An empty scene, so a click sound object found after the load can only have been carried over
    // or made by a later click.
    world.registerScene("F", [](eng::World&) {});
    EXPECT_FALSE(ClickSoundPlayer::init);
    ClickSoundPlayer::Click();
    EXPECT_TRUE(ClickSoundPlayer::init);
    ASSERT_NE(ClickSoundPlayer::clickSound(), nullptr);
    ASSERT_TRUE(ClickSoundPlayer::clickSound()->clickAudioClip);
    EXPECT_EQ(ClickSoundPlayer::clickSound()->clickAudioClip->name(), "click");
    eng::GameObject* holder = &ClickSoundPlayer::clickSound()->gameObject();
    EXPECT_EQ(oneShotsOf(world, "click").size(), 1u);
    ClickSoundPlayer::Click();
    EXPECT_EQ(oneShotsOf(world, "click").size(), 2u) << "overlapping clicks overlap";

    world.loadSceneNow("F");
    EXPECT_EQ(ClickSoundPlayer::clickSound(), holder->getComponent<ClickSoundPlayer>()) << "kept across loads";
    ClickSoundPlayer::Click();
    int holders = 0;
    world.forEachObject([&](eng::GameObject& o) { holders += o.getComponent<ClickSoundPlayer>() != nullptr; });
    EXPECT_EQ(holders, 1);
    // One and not three: the two earlier one-shots went with the old scene, while the object that
    // starts them stayed.
    EXPECT_EQ(oneShotsOf(world, "click").size(), 1u);
    // The sound is heard at full volume also in a paused level, and ends with its clip.
    world.time().scale = 0.0001f;
    // At scale 0.0001 this wait is almost no game time, so the one-shot has to end on real time.
    run(ClickSoundPlayer::clickSound()->clickAudioClip->length() + 0.1f);
    EXPECT_TRUE(oneShotsOf(world, "click").empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClickSoundTest, WithoutTheResourceButtonsAreSilentAndItIsReportedOnce) {
    ClickSoundPlayer::Click();
    ClickSoundPlayer::Click();
    EXPECT_FALSE(ClickSoundPlayer::init);
    EXPECT_EQ(ClickSoundPlayer::clickSound(), nullptr);
    // Both clicks fail but one line is logged. The list holds every Error line, so no other error
    // may appear either.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(oneShotsOf(world, "click").empty());
}

// Gives each test three clips of 1, 2 and 3 s and helpers to build a LevelMusic and ask what it
// plays. The clips go into the shared clip library and not into the world, so the destructor has
// to take them out by name.
class MusicTest : public ShellTest {
protected:
    MusicTest() {
        for (int i = 0; i < 3; ++i)
            tracks.push_back(eng::clipLibrary().registerClip("test track " + std::to_string(i), 1.0f + i));
    }
    ~MusicTest() override {
        for (const auto& t : tracks) eng::clipLibrary().remove(t->name());
        // Registered only by MenuMusicTest; in the plain music tests the name is absent when this
        // runs.
        eng::clipLibrary().remove("test menu music");
    }

    // The level's music object with the three test tracks (volume factors 0.8, 0.5, 0.25).
    LevelMusic* levelMusic(std::vector<MusicStruct> list = {}) {
        // An empty argument means the default tracks, so a test of an empty playlist has to build
        // its object by hand.
        if (list.empty()) list = {{tracks[0], 0.8f}, {tracks[1], 0.5f}, {tracks[2], 0.25f}};
        eng::GameObject* o = object("LevelMusic");
        // The object stays inactive while it is put together, so the source and the track list are
        // in place before LevelMusic first becomes active.
        o->setActive(false);
        o->addComponent<eng::AudioSource>();
        auto* music = o->addComponent<LevelMusic>();
        music->levelMusicClips = std::move(list);
        o->setActive(true);
        return music;
    }

    // An empty string covers a missing source, a stopped one and one without a clip.
    std::string playing(const LevelMusic* m) const {
        const eng::AudioSource* a = m->a.get();
        return a && a->isPlaying() && a->playingClip() ? a->playingClip()->name() : "";
    }

    std::vector<eng::AudioClipRef> tracks;
};

TEST_F(MusicTest, TheLevelPlaysTheTracksInOrderFromTheOneAfterTheDrawnEntry) {
    LevelMusic* music = levelMusic();
    EXPECT_EQ(LevelMusic::instance(), music);
    run(0.02f);  // start step
    // cml is the last valid index, not the count: 2 for three tracks, and -1 for an empty list.
    EXPECT_EQ(music->cml, 2);
    EXPECT_TRUE(music->isInvoking("LevelMusicCheck"));
    // Set after the start step, which makes the draw, and before the first check. The check moves
    // on from 2 and wraps to track 0.
    music->c = 2;  // as if 2 had been drawn
    std::vector<std::string> heard;
    // 800 steps of 0.02 s. Counted from the start, checks come at 0.1, 2.1, 4.1 s and so on: track
    // 0 starts at 0.1, track 1 at 2.1, track 2 at 4.1 or 6.1 as the 2 s track ends just before or
    // after a check, and the fourth by about 10.1 s.
    for (int i = 0; i < 800; ++i) {
        run(0.02f);
        const std::string now = playing(music);
        // A track is noted when its name differs from the last one noted, so its many steps count
        // once and the silent gaps are passed over.
        if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
    }
    // Tracks of 1, 2 and 3 s with checks every 2 s: 16 s hold the first four tracks.
    const std::vector<std::string> expected = {"test track 0", "test track 1", "test track 2", "test track 0"};
    // Must stop the test here, because begin() + 4 below would run past the end of a shorter list.
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 4), expected);
}

TEST_F(MusicTest, TheFirstTrackStartsAtTheFirstCheckAndTheNextWithinTwoSecondsOfItsEnd) {
    LevelMusic* music = levelMusic({{tracks[0], 1.0f}});
    run(0.02f);
    EXPECT_EQ(music->c, 0) << "one entry: the draw is 0";
    EXPECT_EQ(playing(music), "") << "stopped before the first check";
    run(0.06f);
    EXPECT_EQ(playing(music), "") << "the first check comes 0.1 s after the start";
    run(0.06f);
    EXPECT_EQ(playing(music), "test track 0");
    // Counted from the start step, the track begins at 0.1 s and ends at 1.1 s. This run reaches
    // about 1.22 s, in the silence, and the next about 2.12 s, just after the check at 2.1 s.
    run(1.1f);
    EXPECT_EQ(playing(music), "") << "the 1 s track ended";
    run(0.9f);
    EXPECT_EQ(playing(music), "test track 0") << "started again at the check 2 s after the first";
}

TEST_F(MusicTest, TheDrawCoversEveryEntry) {
    std::set<int32_t> drawn;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // Fixed seeds give the same draws on every run, so reaching all three entries is not left
        // to luck.
        world.random().setSeed(seed);
        LevelMusic* music = levelMusic();
        run(0.02f);
        ASSERT_GE(music->c, 0);
        ASSERT_LE(music->c, 2);
        drawn.insert(music->c);
        // Removed before the next round, so each seed's draw is made with one music object in the
        // world.
        world.destroyImmediate(&music->gameObject());
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(MusicTest, VolumeFollowsTheMusicStepAndTheDrawnEntryForEveryTrack) {
    struct Case {
        int32_t step;
        float drawnFactor;  // entry 0 is drawn: factor 0.8
    };
    // The volume is step * 0.1 * factor of the drawn entry: step 5 gives 0.5 * 0.8 = 0.4, and step
    // 7 gives 0.7 * 0.8 = 0.56.
    for (const Case c : {Case{10, 0.8f}, Case{5, 0.4f}, Case{0, 0.0f}, Case{7, 0.56f}}) {
        SCOPED_TRACE(c.step);
        SaveData::CMusic(c.step);
        LevelMusic* music = levelMusic();
        run(0.02f);
        music->c = 0;  // as if entry 0 had been drawn, at its volume
        // The start step may have drawn another entry and set its volume, so changing c alone is
        // not enough.
        music->a->volume = music->volumeOf(0);
        // Entries 1 (0.5), 2 (0.25) and 0 again all keep the drawn entry's volume.
        for (const char* track : {"test track 1", "test track 2", "test track 0"}) {
            // Waits up to 6 s for the track. The longest gap between two starts is 4 s, after the
            // 3 s track, and the limit keeps a failure from looping forever.
            for (int i = 0; i < 300 && playing(music) != track; ++i) run(0.02f);
            ASSERT_EQ(playing(music), track);
            // With its own factor, entry 1 at step 10 would play at 0.5; the drawn entry's 0.8 is
            // expected instead.
            EXPECT_NEAR(music->a->volume, c.drawnFactor, 1e-5);
        }
        // volumeOf itself still uses the factor of the entry asked for: at step 7, entry 2 gives
        // 0.7 * 0.25 = 0.175.
        EXPECT_NEAR(music->volumeOf(2), c.step * 0.1f * 0.25f, 1e-5);
        world.destroyImmediate(&music->gameObject());
    }
}

TEST_F(MusicTest, AnEmptyPlaylistOrAMissingSourcePlaysNothing) {
    eng::GameObject* o = object("LevelMusic");
    auto* music = o->addComponent<LevelMusic>();
    run(1.0f);
    EXPECT_EQ(music->cml, -1);
    EXPECT_FALSE(music->isInvoking("LevelMusicCheck"));
    EXPECT_EQ(logged(eng::log::Level::Error, "AudioSource").size(), 1u);
    music->LevelMusicCheck();  // called by hand: still nothing
    // A list shortened after the start is never read past its end.
    LevelMusic* edited = levelMusic();
    run(0.2f);
    edited->levelMusicClips.resize(1);
    edited->a->stop();
    // An index the shortened list no longer has. The check must come back to entry 0, the only one
    // left, and with the source stopped it has a track to start.
    edited->c = 2;
    edited->LevelMusicCheck();
    EXPECT_EQ(edited->c, 0);
    EXPECT_EQ(playing(edited), "test track 0");
}

// Adds two menu scenes, C and D, that each bring their own MenuMusic object, and a level F that
// brings none. Moving between them shows which player survives.
class MenuMusicTest : public MusicTest {
protected:
    MenuMusicTest() {
        menuClip = eng::clipLibrary().registerClip("test menu music", 60.0f);
        // The builders read menuClip through this when a scene loads, not when it is registered,
        // so the fixture must outlive the loads.
        for (const char* name : {"C", "D"})
            world.registerScene(name, [this](eng::World& w) {
                eng::GameObject* o = w.createObject("MenuMusic");
                o->addComponent<eng::AudioSource>();
                o->addComponent<MenuMusic>()->mainMenuAudioClip = menuClip;
            });
        world.registerScene("F", [](eng::World& w) { w.createObject("level"); });
    }

    int musicObjects() const {
        int n = 0;
        // Adds 0 or 1 per object. A copy that has removed itself may still be visited, so those
        // pending destruction are left out.
        world.forEachObject([&](eng::GameObject& o) { n += o.getComponent<MenuMusic>() && !o.destroyPending(); });
        return n;
    }
    eng::AudioSource* running() const {
        // Looks up the player by the name the running one carries; null means that no menu music
        // is running.
        eng::GameObject* o = world.find(MenuMusic::kRunningName);
        return o ? o->getComponent<eng::AudioSource>() : nullptr;
    }

    eng::AudioClipRef menuClip;
};

TEST_F(MenuMusicTest, OneMenuMusicRunsThroughMenuAndGarageAndStopsInTheLevel) {
    SaveData::CMusic(5);
    world.loadSceneNow("C");
    run(1.0f);
    eng::AudioSource* first = running();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_NEAR(first->volume, 0.5f, 1e-6);
    EXPECT_EQ(first->playingClip(), menuClip);
    const float before = first->time();

    world.loadSceneNow("D");
    run(0.5f);
    EXPECT_EQ(running(), first) << "the same player";
    EXPECT_EQ(musicObjects(), 1) << "the garage's copy removed itself";
    // About 1 s had played before the switch. A restarted track would stand at 0.5 s at most and
    // fail this.
    EXPECT_GT(first->time(), before) << "not restarted";

    world.loadSceneNow("F");
    run(0.1f);
    EXPECT_EQ(running(), nullptr);
    EXPECT_EQ(musicObjects(), 0);

    world.loadSceneNow("D");
    run(0.5f);
    ASSERT_NE(running(), nullptr);
    // Only 0.5 s have passed since this load, while a track resumed from before the level would
    // already be past 1 s.
    EXPECT_LT(running()->time(), 1.0f) << "from the beginning";
    EXPECT_EQ(musicObjects(), 1);
}

TEST_F(MenuMusicTest, RefreshVolumeAppliesANewMusicStepAtOnce) {
    world.loadSceneNow("C");
    run(0.1f);
    ASSERT_NE(running(), nullptr);
    EXPECT_NEAR(running()->volume, 1.0f, 1e-6) << "step 10 when nothing is saved";
    SaveData::CMusic(0);
    // The step is saved first, because the refresh works the volume out from it: step 0 gives 0,
    // step 3 gives 0.3.
    running()->getComponent<MenuMusic>()->RefreshVolume();
    EXPECT_NEAR(running()->volume, 0.0f, 1e-6);
    SaveData::CMusic(3);
    running()->getComponent<MenuMusic>()->RefreshVolume();
    EXPECT_NEAR(running()->volume, 0.3f, 1e-6);
}

}  // namespace
}  // namespace lc::testing

namespace lc::testing {
namespace {

// The sounds the game's content names are clips the game has.
TEST(ShellContent, EverySoundOfTheLevelAndTheClickResolves) {
    // Reads the shipped scene as plain JSON, without a world. The path depends on the content
    // root, which ShellTest's destructor sets back to the default after each of its tests.
    std::ifstream file(eng::content().scenePath("F"));
    ASSERT_TRUE(file.good());
    const eng::Json scene = eng::Json::parse(file);
    std::vector<std::string> names;
    // Without this flag, a scene that had lost its LevelMusic would pass with no tracks checked.
    bool levelMusic = false;
    // A std::function, because the lambda calls itself through this name to walk the children,
    // which an auto variable could not do in its own initializer.
    std::function<void(const eng::Json&)> visit = [&](const eng::Json& o) {
        for (const auto& c : o.value("components", eng::Json::array())) {
            if (c.value("type", "") == "LevelMusic") {
                levelMusic = true;
                EXPECT_GE(c.at("levelMusicClips").size(), 2u);
                // at() throws on a missing key, so a track without a clip or volume fails the
                // test, whereas value() above lets objects go without components.
                for (const auto& track : c.at("levelMusicClips")) {
                    names.push_back(track.at("audioClip").get<std::string>());
                    EXPECT_GT(track.at("startVolume").get<float>(), 0.0f);
                    EXPECT_LE(track.at("startVolume").get<float>(), 1.0f);
                }
            }
            if (c.value("type", "") == "GameManager") {
                names.push_back(c.at("winSound").get<std::string>());
                names.push_back(c.at("fSound").get<std::string>());
            }
        }
        for (const auto& child : o.value("children", eng::Json::array())) visit(child);
    };
    for (const auto& o : scene.at("objects")) visit(o);
    EXPECT_TRUE(levelMusic);
    // Played by the click sound object and not named by the components visited above, so it is
    // added by hand.
    names.push_back("click");
    // EXPECT rather than ASSERT, so one run lists every name that does not resolve.
    for (const std::string& n : names) EXPECT_TRUE(eng::clipLibrary().find(n)) << n;
}

}  // namespace
}  // namespace lc::testing
