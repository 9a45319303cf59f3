/*
 * Checks how a sound source keeps time and what it tells the audio backend. The fixture's world is
 * stepped by hand, mostly in frames of 1/60 s, and its audio system gets a backend that only
 * writes down what it is asked to do. A test starts or changes a source, runs frames, then
 * compares the source's own state with the recorded calls and the logged warnings. The backend
 * never reports that a sound has ended: the source finds that out from the time passed to it.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

// One request to the backend. Fields that a kind of request does not carry stay empty or zero, so
// a "stop" has no clip and a "volume" has no loop flag.
struct Call {
    std::string what;  // "play", "stop", "volume", "oneshot"
    Handle source;
    std::string clip;
    float volume = 0;
    bool loop = false;
};

// Keeps a reference to the caller's list, which must outlive it. The unnamed float of play and
// playOneShot is not recorded, so no test can check it through the calls.
class RecordingBackend : public AudioBackend {
public:
    explicit RecordingBackend(std::vector<Call>& calls) : calls_(calls) {}
    void play(const AudioSource& s, const AudioClip& c, float volume, float, bool loop) override {
        calls_.push_back({"play", s.handle(), c.name(), volume, loop});
    }
    void stop(const AudioSource& s) override { calls_.push_back({"stop", s.handle(), "", 0, false}); }
    void setVolume(const AudioSource& s, float volume) override {
        calls_.push_back({"volume", s.handle(), "", volume, false});
    }
    void playOneShot(const AudioSource& s, const AudioClip& c, float volume, float) override {
        calls_.push_back({"oneshot", s.handle(), c.name(), volume, false});
    }

private:
    std::vector<Call>& calls_;
};

// Plays its object's source in a chosen frame's frame step.
struct PlayInFrame : Component {
    uint64_t frame = 0;
    void onFrame() override {
        // Equality makes the component play in one frame only and not in those after it. The
        // source must sit on the same object.
        if (world().time().frame == frame) getComponent<AudioSource>()->play();
    }
};

constexpr float kDt = 1.0f / 60;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown has to take it away before the fixture's
        // members are destroyed.
        log::setSink([this](log::Level l, const std::string& s) { lines.push_back({l, s}); });
        src->clip = half;
    }
    void TearDown() override { log::setSink({}); }

    // Frames run until the source falls silent; -1 if it still plays after `limit`.
    int framesUntilSilent(int limit, float dt = kDt) {
        // A frame runs before the first question, so the result is the number of the frame in
        // which the sound ended, and a source that was silent all along gives 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            world.frame(dt);
            if (!src->isPlaying()) return i;
        }
        return -1;
    }
    std::vector<std::string> callNames() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.what);
        return out;
    }
    int warnings() const {
        int n = 0;
        for (const auto& [l, s] : lines) n += l == log::Level::Warn;
        return n;
    }

    std::vector<std::pair<log::Level, std::string>> lines;
    // Declared before the world on purpose: members are destroyed in reverse order, so a stop sent
    // while the world goes down still finds a live list.
    std::vector<Call> calls;
    World world;
    AudioSystem& audio = world.addSystem<AudioSystem>(std::make_unique<RecordingBackend>(calls));
    AudioClipRef half = std::make_shared<AudioClip>("Half", 0.5f);
    AudioClipRef quarter = std::make_shared<AudioClip>("Quarter", 0.25f);
    GameObject* obj = world.createObject("Speaker");
    AudioSource* src = obj->addComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AClipStopsOnceItsLengthHasPassedInRealTime) {
    struct Case {
        float timeScale;
        float pitch;
        int frames;  // of 1/60 s for the 0.5 s clip
    };
    // Frames are length / (pitch x 1/60 s): 0.5 s takes 30 at pitch 1, 15 at pitch 2 and 60 at
    // pitch 0.5. The time scale has no part in it.
    const std::vector<Case> cases = {
        {1, 1, 30},
        {0.0001f, 1, 30},  // a paused level does not slow its sounds
        {1, 2, 15},
        {1, 0.5f, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.timeScale) + " pitch " + std::to_string(c.pitch));
        world.time().scale = c.timeScale;
        src->pitch = c.pitch;
        src->play();
        ASSERT_TRUE(src->isPlaying());
        world.frame(kDt);
        EXPECT_NEAR(src->time(), kDt * c.pitch, 1e-5);
        // The added 1 is the frame already run above to look at the time.
        EXPECT_EQ(framesUntilSilent(200) + 1, c.frames);
        EXPECT_EQ(src->time(), 0);
        EXPECT_EQ(src->playingClip(), nullptr);
    }
}

TEST_F(AudioSourceTest, ASoundStartedDuringAFrameGetsItsFirstTimeInTheNext) {
    auto* starter = obj->addComponent<PlayInFrame>();
    world.frame(kDt);
    // The next frame carries this number, so the component plays in the middle of it. That frame's
    // own time must not be credited to the sound.
    starter->frame = world.time().frame + 1;
    world.frame(kDt);
    ASSERT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0);
    // 0.5 s from that frame: silent in the 30th frame after it, as a 0.5 s delayed call would fire.
    EXPECT_EQ(framesUntilSilent(100), 30);
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndKeepsPlaying) {
    src->loop = true;
    src->play();
    for (int i = 0; i < 40; ++i) world.frame(kDt);
    EXPECT_TRUE(src->isPlaying());
    // 40 frames are 0.667 s, so after one wrap the clip stands at 0.167 s. The backend hears
    // nothing of the wrap: it got one play call with the loop flag set.
    EXPECT_NEAR(src->time(), 40 * kDt - 0.5f, 1e-4);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"play"}));
    EXPECT_TRUE(calls[0].loop);

    // Turning the loop off lets the current pass finish.
    src->loop = false;
    // 0.5 - 0.167 = 0.333 s of the pass is left, which is 20 frames.
    EXPECT_EQ(framesUntilSilent(100), 20);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    src->play();
    for (int i = 0; i < 20; ++i) world.frame(kDt);
    src->play();
    EXPECT_EQ(src->time(), 0);
    EXPECT_EQ(framesUntilSilent(100), 30);
    // No stop comes between the two plays, so a backend must take a second play of the same source
    // as a replacement. The one stop is the clip's end.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"play", "play", "stop"}));
}

TEST_F(AudioSourceTest, ChangingTheClipWhilePlayingWaitsForTheNextPlay) {
    src->play();
    src->clip = std::make_shared<AudioClip>("Long", 10.0f);
    EXPECT_EQ(src->playingClip(), half);
    // The new clip would need 600 frames and give -1 here; 30 shows that the length still comes
    // from the clip that was started.
    EXPECT_EQ(framesUntilSilent(100), 30);
}

TEST_F(AudioSourceTest, DeactivationStopsAndPlayOnAwakePlaysOnEachActivation) {
    src->play();
    world.frame(kDt);
    obj->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0);
    obj->setActive(true);
    EXPECT_FALSE(src->isPlaying());

    src->playOnAwake = true;
    // The source is already silent here, so this deactivation sends no stop; the list of calls
    // below relies on that.
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_TRUE(src->isPlaying());

    src->setEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    src->setEnabled(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(callNames(), (std::vector<std::string>{"play", "stop", "play", "stop", "play"}));

    // The stop is looked for only after a frame has run, which gives the destruction time to take
    // effect.
    world.destroy(obj);
    world.frame(kDt);
    EXPECT_EQ(calls.back().what, "stop");
    EXPECT_EQ(audio.playingCount(), 0u);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheObjectFirstGoesLive) {
    auto prefab = std::make_shared<Prefab>("Horn", [this](GameObject& root, World&) {
        auto* s = root.addComponent<AudioSource>();
        s->clip = quarter;
        s->playOnAwake = true;
        // An explicit play without a clip logs a warning, but the automatic one must not, hence
        // the count of 0 below.
        root.addComponent<AudioSource>()->playOnAwake = true;  // no clip: stays quiet
    });
    GameObject* horn = world.instantiate(*prefab);
    auto sources = horn->getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(audio.playingCount(), 1u);
}

TEST_F(AudioSourceTest, AMutedSourceKeepsPlayingSilently) {
    src->volume = 0.8f;
    src->play();
    EXPECT_FLOAT_EQ(calls.at(0).volume, 0.8f);
    src->mute = true;
    EXPECT_EQ(src->effectiveVolume(), 0);
    // The change of volume reaches the backend in the frame step: the second call is expected only
    // after this frame.
    world.frame(kDt);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].what, "volume");
    EXPECT_EQ(calls[1].volume, 0);
    world.frame(kDt);
    EXPECT_EQ(calls.size(), 2u);  // told once per change, not every frame

    src->mute = false;
    src->volume = 3;  // beyond full is full
    world.frame(kDt);
    EXPECT_EQ(calls.back().what, "volume");
    EXPECT_EQ(calls.back().volume, 1);
    // Three frames have run already, the muted ones among them. A total of 30 shows that muting
    // does not hold the clip's time.
    EXPECT_EQ(framesUntilSilent(100) + 3, 30);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithoutReplacingIt) {
    src->volume = 0.8f;
    src->play();
    src->playOneShot(quarter, 0.5f);
    EXPECT_EQ(src->clip, half);
    EXPECT_EQ(src->oneShotCount(), 1u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].what, "oneshot");
    EXPECT_EQ(calls[1].clip, "Quarter");
    // The backend gets the finished product of the source's volume and the one-shot's own: 0.8 x
    // 0.5 = 0.4.
    EXPECT_FLOAT_EQ(calls[1].volume, 0.4f);

    // 15 frames are 0.25 s: the whole of the one-shot, but only half of the clip under it.
    for (int i = 0; i < 15; ++i) world.frame(kDt);
    EXPECT_EQ(src->oneShotCount(), 0u);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 1e-4);

    // A one-shot alone keeps the source playing until it ends; the clip's time stays at 0.
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    src->playOneShot(quarter);
    src->playOneShot(quarter);  // overlapping one-shots overlap
    EXPECT_EQ(src->oneShotCount(), 2u);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0);
    // Both began before the same frame, so they end together after 0.25 s. Played one after the
    // other they would take 30 frames.
    EXPECT_EQ(framesUntilSilent(100), 15);
    EXPECT_EQ(src->clip, half);
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndItsOneShots) {
    src->play();
    src->playOneShot(quarter);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 0u);
    // A single stop covers the clip and its one-shots, so a backend has to silence both when it
    // gets one.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"play", "oneshot", "stop"}));
    src->stop();  // nothing plays: nothing to tell
    EXPECT_EQ(calls.size(), 3u);
    world.frame(kDt);
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioSourceTest, WhatCannotPlayIsRefusedWithALogLine) {
    GameObject* off = world.createObject("Off");
    auto* offSource = off->addComponent<AudioSource>();
    // The source has a clip so that the inactive object is the only reason left to refuse it; the
    // disabled source below gets one for the same reason.
    offSource->clip = half;
    off->setActive(false);
    auto* disabled = obj->addComponent<AudioSource>();
    disabled->clip = half;
    disabled->setEnabled(false);
    auto* empty = obj->addComponent<AudioSource>();

    // Each attempt returns the source it used, so the loop can check the right one.
    const std::vector<std::pair<const char*, std::function<AudioSource*()>>> cases = {
        {"inactive object", [&] { offSource->play(); return offSource; }},
        {"disabled source", [&] { disabled->play(); return disabled; }},
        {"no clip", [&] { empty->play(); return empty; }},
        {"one-shot without a clip", [&] { empty->playOneShot(nullptr); return empty; }},
        {"one-shot on an inactive object", [&] { offSource->playOneShot(quarter); return offSource; }},
    };
    for (const auto& [name, attempt] : cases) {
        SCOPED_TRACE(name);
        // Cleared before each attempt, so the count of 1 belongs to that attempt alone.
        lines.clear();
        AudioSource* s = attempt();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(warnings(), 1);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioSourceTest, AdvanceWorksWithoutABackendOrFrames) {
    World bare;
    bare.addSystem<AudioSystem>();
    GameObject* o = bare.createObject("Quiet");
    auto* s = o->addComponent<AudioSource>();
    s->clip = half;
    s->play();
    // Called directly, the source moves on by exactly the time given, with no frame run: 0.3 + 0.2
    // reaches the 0.5 s length and ends the clip.
    s->advance(0.3f);
    EXPECT_NEAR(s->time(), 0.3f, 1e-6);
    s->advance(0.2f);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    // 29 frames are 0.483 s, just short of the end; the 30th reaches it. The source ends its clip
    // by itself even with no backend to tell.
    for (int i = 0; i < 29; ++i) bare.frame(kDt);
    EXPECT_TRUE(s->isPlaying());
    bare.frame(kDt);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
