/*
 * Checks how going to the background and coming back is recorded and told to subscribers, whether
 * the change comes from a direct call, an SDL event or an automation script. The state and the
 * subscriptions sit in one object reached through appLifecycle(), so the fixture resets it on both
 * sides of a test. Callbacks append to a list, and comparing that list shows who was told, in
 * which order and how often. The audio test follows the same signal into an AudioSystem with a
 * recording backend.
 */
#include "engine/services/app_lifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/automation/script_runner.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

// Stands in for real audio output and writes play, stop, pause and resume into a list the test
// owns. Volume changes and one-shots leave no entry, so they cannot disturb a check on the last
// call. The list is held by reference and must outlive the backend.
class Backend : public AudioBackend {
public:
    std::vector<std::string>& calls;
    explicit Backend(std::vector<std::string>& c) : calls(c) {}
    void play(const AudioSource&, const AudioClip&, float, float, bool) override { calls.push_back("play"); }
    void stop(const AudioSource&) override { calls.push_back("stop"); }
    void setVolume(const AudioSource&, float) override {}
    void playOneShot(const AudioSource&, const AudioClip&, float, float) override {}
    void setPaused(bool p) override { calls.push_back(p ? "pause" : "resume"); }
};

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        appLifecycle().reset();
        log::setSink([](log::Level, const std::string&) {});
    }
    void TearDown() override {
        appLifecycle().reset();
        log::setSink({});
    }
    std::vector<std::string> heard;
};

TEST_F(AppLifecycleTest, SubscribersAreToldAtOnceInOrderAndRepeatsAreIgnored) {
    AppLifecycle& a = appLifecycle();
    a.subscribeBackground([&] { heard.push_back("bg1"); });
    a.subscribeForeground([&] { heard.push_back("fg"); });
    a.subscribeBackground([&] { heard.push_back("bg2"); });
    a.enterBackground();
    // No frame is run in between: both callbacks have finished by the time enterBackground
    // returns.
    EXPECT_EQ(heard, (std::vector<std::string>{"bg1", "bg2"}));
    EXPECT_TRUE(a.inBackground());
    a.enterBackground();  // the platform may report both "will" and "did"
    EXPECT_EQ(heard.size(), 2u);
    a.enterForeground();
    a.enterForeground();
    EXPECT_EQ(heard, (std::vector<std::string>{"bg1", "bg2", "fg"}));
}

TEST_F(AppLifecycleTest, AnOwnedSubscriptionEndsWithItsOwner) {
    World world;
    GameObject* o = world.createObject("o");
    Component* owner = o->addComponent<AudioSource>();
    // Captured by reference, since the id exists only once the later subscription is made; the
    // callback reads it when it is told.
    int removeMe = 0;
    appLifecycle().subscribeBackground([&] { heard.push_back("owned"); }, owner);
    appLifecycle().subscribeBackground([&] {
        heard.push_back("first");
        appLifecycle().unsubscribe(removeMe);  // a later subscriber taken out while telling
    });
    removeMe = appLifecycle().subscribeBackground([&] { heard.push_back("removed"); });
    world.destroyImmediate(o);
    appLifecycle().enterBackground();
    // Of three subscriptions, one went with its destroyed owner and one was taken out by "first"
    // during the telling, before its turn came.
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

TEST_F(AppLifecycleTest, SdlsEventsAreTakenInTheFilter) {
    appLifecycle().subscribeBackground([&] { heard.push_back("bg"); });
    appLifecycle().subscribeForeground([&] { heard.push_back("fg"); });
    // One event and what must follow: keep is the filter's return value, where SDL drops an event
    // on 0 and queues it on 1, and background is the state afterwards.
    struct Case {
        Uint32 type;
        Uint8 windowEvent;
        int keep;
        bool background;
    };
    // The order matters, as each case starts from the state the one before it left.
    // WILLENTERFOREGROUND still expects background to be true; only DIDENTERFOREGROUND ends it.
    const Case cases[] = {{SDL_APP_WILLENTERBACKGROUND, 0, 0, true},   {SDL_APP_DIDENTERBACKGROUND, 0, 0, true},
                          {SDL_APP_WILLENTERFOREGROUND, 0, 0, true},   {SDL_APP_DIDENTERFOREGROUND, 0, 0, false},
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, 1, true},
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, 1, false},
                          {SDL_KEYDOWN, 0, 1, false}};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.windowEvent;
        EXPECT_EQ(AppLifecycle::sdlEventFilter(nullptr, &e), c.keep) << c.type;
        EXPECT_EQ(appLifecycle().inBackground(), c.background) << c.type;
    }
    // Seven events give four tellings: the second background event repeats the first,
    // WILLENTERFOREGROUND changes nothing yet, and the key press has no bearing on the state.
    EXPECT_EQ(heard, (std::vector<std::string>{"bg", "fg", "bg", "fg"}));
}

TEST_F(AppLifecycleTest, TheBackgroundSilencesTheAudioUntilTheForeground) {
    std::vector<std::string> calls;  // outlives the world, whose sources stop as it goes
    World world;
    auto& audio = world.addSystem<AudioSystem>(std::make_unique<Backend>(calls));
    GameObject* o = world.createObject("music");
    auto* src = o->addComponent<AudioSource>();
    src->clip = std::make_shared<const AudioClip>("song", 2.0f);
    src->play();
    world.frame(0.25f);
    world.frame(0.25f);
    appLifecycle().enterBackground();
    EXPECT_TRUE(audio.paused());
    EXPECT_EQ(calls.back(), "pause");
    // Time away does not play the sound on.
    for (int i = 0; i < 10; ++i) world.frame(0.3f);
    // Two frames of 0.25 s came before the pause. The ten frames of 0.3 s add up to 3 s, longer
    // than the 2 s clip, yet the position has to stay at 0.5.
    EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
    appLifecycle().enterForeground();
    EXPECT_FALSE(audio.paused());
    EXPECT_EQ(calls.back(), "resume");
    world.frame(0.25f);
    // Playback goes on from where it stopped: 0.5 plus one frame of 0.25.
    EXPECT_NEAR(src->time(), 0.75f, 1e-4f);
}

TEST_F(AppLifecycleTest, TheAutomationSimulatesIt) {
    World world;
    std::ostringstream out, err;
    ScriptRunner r(world, out, err);
    appLifecycle().subscribeBackground([&] { heard.push_back("bg"); });
    // A result of 0 means both lines ran; otherwise the runner's error text is printed with the
    // failure.
    EXPECT_EQ(r.runText("app background\napp foreground\n"), 0) << err.str();
    EXPECT_EQ(heard, (std::vector<std::string>{"bg"}));
    EXPECT_FALSE(appLifecycle().inBackground());
    // An unknown argument gives 2 and puts the usage line on the error stream.
    EXPECT_EQ(r.runText("app sideways\n"), 2);
    EXPECT_NE(err.str().find("usage: app background | app foreground"), std::string::npos);
}

}  // namespace
