// The SDL_mixer backend on SDL's dummy audio driver (CTest sets SDL_AUDIODRIVER=dummy): the
// device opens without sound hardware, and channels play and stop in real time.
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

AudioClipRef tone(const std::string& name, float seconds, int rate = 22050) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
    return std::make_shared<const AudioClip>(name, seconds, std::move(s), rate, 1);
}

class MixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setSink([this](log::Level l, const std::string& s) {
            if (l >= log::Level::Warn) lines.push_back(s);
        });
        auto b = MixerBackend::open();
        ASSERT_NE(b, nullptr) << "the dummy driver should open";
        mixer = b.get();
        audio = &world.addSystem<AudioSystem>(std::move(b));
        source = world.createObject("speaker")->addComponent<AudioSource>();
    }
    void TearDown() override {
        if (audio) audio->setBackend(nullptr);
        log::setSink({});
    }

    std::vector<std::string> lines;
    World world;
    AudioSystem* audio = nullptr;
    MixerBackend* mixer = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(MixerBackendTest, SourcesPlayAtTheirVolumeAndStop) {
    EXPECT_GT(mixer->deviceRate(), 0);
    source->clip = tone("hum", 2.0f);
    source->loop = true;
    source->volume = 0.5f;
    source->play();
    EXPECT_EQ(mixer->channelsPlaying(*source), 1);
    EXPECT_EQ(mixer->mixerVolume(*source), 64);
    // A one-shot plays beside it on a channel of its own, at its scale.
    source->playOneShot(tone("blip", 0.5f), 0.5f);
    EXPECT_EQ(mixer->channelsPlaying(*source), 2);
    // Volume changes reach the mixer in the next frame's audio step.
    source->volume = 1.0f;
    world.frame(1.0f / 60);
    EXPECT_EQ(mixer->mixerVolume(*source), 128);
    source->stop();
    EXPECT_EQ(mixer->channelsPlaying(*source), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(MixerBackendTest, MuteAndMasterVolumeScaleEverything) {
    source->clip = tone("hum", 2.0f);
    source->loop = true;
    source->play();
    audio->setMasterVolume(0.25f);
    EXPECT_EQ(mixer->mixerVolume(*source), 32);
    audio->setMuted(true);
    EXPECT_EQ(mixer->mixerVolume(*source), 0);
    EXPECT_EQ(mixer->channelsPlaying(*source), 1);  // muted, still playing
    audio->setMuted(false);
    EXPECT_EQ(mixer->mixerVolume(*source), 32);
    // The source's own mute.
    source->mute = true;
    world.frame(1.0f / 60);
    EXPECT_EQ(mixer->mixerVolume(*source), 0);
}

TEST_F(MixerBackendTest, PitchedSoundsAreResampledCopies) {
    AudioClipRef clip = tone("engine", 1.0f);
    source->clip = clip;
    source->loop = true;
    source->play();
    const size_t one = mixer->cachedSounds();
    source->pitch = 1.5f;
    source->play();
    EXPECT_EQ(mixer->cachedSounds(), one + 1);
    EXPECT_EQ(mixer->channelsPlaying(*source), 1);  // the new play replaced the old
    source->play();                                  // the same pitch again: cached
    EXPECT_EQ(mixer->cachedSounds(), one + 1);
}

TEST_F(MixerBackendTest, MusicPlaysOnItsOwnChannelAndPausesWithTheApp) {
    audio->playMusic(tone("song", 3.0f));
    EXPECT_TRUE(mixer->musicPlaying());
    audio->setMusicVolume(0.5f);
    EXPECT_EQ(mixer->musicMixerVolume(), 64);
    audio->setPaused(true);
    EXPECT_TRUE(mixer->paused());
    audio->setPaused(false);
    audio->stopMusic();
    EXPECT_FALSE(mixer->musicPlaying());
}

// A long clip stays in its WAV file: as music it streams from there (no decoded copy is made),
// as a source's clip it is read when played; once the file is gone it plays nothing, said once.
TEST_F(MixerBackendTest, AClipLeftInItsFileStreamsAsMusicAndIsReadWhenPlayed) {
    const auto dir = std::filesystem::temp_directory_path() / ("lc_mixer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WavData wav;
    wav.sampleRate = 22050;
    wav.channels = 1;
    wav.samples = tone("long", 8.0f)->samples();
    std::string error;
    ASSERT_TRUE(writeWav(dir / "long.wav", wav, error)) << error;
    AudioClipRef clip = ClipLibrary::loadWav("long", dir / "long.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_FALSE(clip->file().empty());
    EXPECT_NEAR(clip->length(), 8.0f, 1e-3f);

    audio->playMusic(clip);
    EXPECT_TRUE(mixer->musicStreamed());
    EXPECT_TRUE(mixer->musicPlaying());
    EXPECT_EQ(mixer->cachedSounds(), 0u);
    audio->setMusicVolume(0.5f);
    EXPECT_EQ(mixer->musicMixerVolume(), 64);
    audio->setMasterVolume(0.5f);
    EXPECT_EQ(mixer->musicMixerVolume(), 32);
    audio->setPaused(true);
    EXPECT_TRUE(mixer->musicPaused());
    audio->setPaused(false);
    EXPECT_FALSE(mixer->musicPaused());
    // Music of another kind takes over from the stream.
    audio->playMusic(tone("song", 3.0f));
    EXPECT_FALSE(mixer->musicStreamed());
    EXPECT_TRUE(mixer->musicPlaying());
    audio->playMusic(clip);
    audio->stopMusic();
    EXPECT_FALSE(mixer->musicPlaying());
    EXPECT_FALSE(mixer->musicStreamed());

    source->clip = clip;
    source->play();
    EXPECT_EQ(mixer->channelsPlaying(*source), 1);
    source->stop();

    std::filesystem::remove_all(dir);
    AudioClipRef gone = ClipLibrary::loadWav("long", dir / "long.wav", error);
    EXPECT_EQ(gone, nullptr);
    AudioClipRef lost = std::make_shared<const AudioClip>("lost", 8.0f, 22050, 1, dir / "long.wav");
    lines.clear();
    source->clip = lost;
    source->play();
    source->play();
    EXPECT_EQ(mixer->channelsPlaying(*source), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("lost"), std::string::npos) << lines[0];
    lines.clear();
    audio->playMusic(lost);
    EXPECT_FALSE(mixer->musicPlaying());
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(MixerBackendTest, AClipThatEndedOnItsOwnFreesItsChannel) {
    source->clip = tone("tick", 0.05f);
    source->play();
    SDL_Delay(300);  // the dummy driver consumes sound in real time
    EXPECT_EQ(mixer->channelsPlaying(*source), 0);
    // The freed channel serves the next sound.
    source->play();
    EXPECT_EQ(mixer->channelsPlaying(*source), 1);
}

TEST_F(MixerBackendTest, TheGeneratedClipsPlay) {
    AudioClipRef click = clipLibrary().find("click");
    ASSERT_NE(click, nullptr);
    source->playOneShot(click);
    EXPECT_EQ(mixer->channelsPlaying(*source), 1);
}

TEST(MixerBackendNoDevice, RunsSilentWithOneLogLine) {
    std::vector<std::string> lines;
    log::setSink([&](log::Level, const std::string& s) { lines.push_back(s); });
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto b = MixerBackend::open();
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    log::setSink({});
    EXPECT_EQ(b, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("runs silent"), std::string::npos) << lines[0];
    // Without a backend the model keeps time as before.
    World world;
    world.addSystem<AudioSystem>();
    auto* src = world.createObject("s")->addComponent<AudioSource>();
    src->clip = tone("x", 0.1f);
    src->play();
    EXPECT_TRUE(src->isPlaying());
}

}  // namespace
