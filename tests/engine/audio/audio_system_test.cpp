// What the audio system holds over every sound: master volume, mute, pause and the music track.
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/app_lifecycle.h"

using namespace eng;

namespace {

// Writes the calls it logs as short lines of text, so a test can check their order and arguments
// with one vector comparison. setVolume and playOneShot leave no entry.
class Backend : public AudioBackend {
public:
    // A reference, because the audio system owns the backend through a unique_ptr: the log has to
    // live outside it for the test to read.
    std::vector<std::string>& calls;
    explicit Backend(std::vector<std::string>& c) : calls(c) {}
    void play(const AudioSource&, const AudioClip& c, float, float, bool) override { calls.push_back("play " + c.name()); }
    void stop(const AudioSource&) override { calls.push_back("stop"); }
    void setVolume(const AudioSource&, float) override {}
    void playOneShot(const AudioSource&, const AudioClip&, float, float) override {}
    // std::to_string gives six decimals and the cut keeps four characters, so 0.5 becomes
    // "0.500000" and then "0.50".
    void setMasterVolume(float v) override { calls.push_back("master " + std::to_string(v).substr(0, 4)); }
    void setPaused(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void playMusic(const AudioClip& c, float, bool loop) override {
        calls.push_back("music " + c.name() + (loop ? " loop" : " once"));
    }
    void stopMusic() override { calls.push_back("music stop"); }
    void setMusicVolume(float v) override { calls.push_back("music volume " + std::to_string(v).substr(0, 4)); }
};

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setSink([](log::Level, const std::string&) {});
    }
    void TearDown() override { log::setSink({}); }
    // 0.25 has an exact binary value, so four default frames add up to exactly 1 s, the length of
    // the track.
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }

    // Before the audio system subscribes to the lifecycle.
    struct Fresh {
        // Members are built in declaration order, so this reset runs before world and audio exist.
        // In SetUp it would come after both.
        Fresh() { appLifecycle().reset(); }
    } fresh;
    // Declared before world and so destroyed after it, since the backend inside the world refers
    // to this vector.
    std::vector<std::string> calls;
    World world;
    AudioSystem& audio = world.addSystem<AudioSystem>(std::make_unique<Backend>(calls));
    AudioClipRef track = std::make_shared<const AudioClip>("track", 1.0f);
};

TEST_F(AudioSystemTest, MasterVolumeAndMuteReachTheBackend) {
    audio.setMasterVolume(0.5f);
    audio.setMuted(true);
    audio.setMasterVolume(2.0f);  // clamped; still muted
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
    audio.setMuted(false);
    // Muting sends 0, and the change to 2.0 while muted sends 0 again. Unmuting then sends the
    // stored volume, clamped to 1.0.
    EXPECT_EQ(calls, (std::vector<std::string>{"master 0.50", "master 0.00", "master 0.00", "master 1.00"}));
}

TEST_F(AudioSystemTest, MusicThatDoesNotLoopEndsOnRealTimeAndCallsItsHook) {
    int finished = 0;
    audio.onMusicFinished = [&] { ++finished; };
    // At this scale four frames of 0.25 s make 0.0001 s of game time, so a 1 s track can end here
    // only by real time.
    world.time().scale = 0.0001f;  // a paused level: music plays on
    audio.playMusic(track, false);
    EXPECT_TRUE(audio.isMusicPlaying());
    frames(3);
    EXPECT_NEAR(audio.musicTime(), 0.75f, 1e-4f);
    frames(1);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"music track once", "music stop"}));
}

TEST_F(AudioSystemTest, LoopingMusicWrapsAndStopsOnlyWhenStopped) {
    int finished = 0;
    audio.onMusicFinished = [&] { ++finished; };
    audio.playMusic(track);
    frames(5);
    EXPECT_TRUE(audio.isMusicPlaying());
    // Five frames make 1.25 s, and one wrap of the 1 s track leaves 0.25.
    EXPECT_NEAR(audio.musicTime(), 0.25f, 1e-4f);
    audio.setMusicVolume(0.3f);
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Neither the wrap nor stopMusic counts as finishing, so the hook stays silent.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"music track loop", "music volume 0.30", "music stop"}));
    audio.playMusic(nullptr);  // nothing to play: a log line, no change
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(AudioSystemTest, ANewBackendHearsTheCurrentState) {
    audio.setMasterVolume(0.5f);
    appLifecycle().enterBackground();
    audio.playMusic(track);
    std::vector<std::string> fresh;
    audio.setBackend(std::make_unique<Backend>(fresh));
    // The pause arrives ahead of the music although both were set before the backend came, so the
    // track starts in a backend that already knows it is paused.
    EXPECT_EQ(fresh, (std::vector<std::string>{"master 0.50", "pause", "music track loop"}));
    appLifecycle().reset();
}

}  // namespace
