// The clips the build synthesizes (tools/clipgen, written to the build's clip folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"

using namespace eng;

namespace {

const std::filesystem::path kDir = LC_CLIP_DIR;

struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
};
// Lengths follow from the recipes: the menu music is 10 bars of 4 beats at 96 bpm, about 25 s. A
// clip added to the recipes is not checked until it is listed here too.
const Expect kClips[] = {
    {"click", 0.01, 0.2},        {"engine", 0.5, 2.0},          {"crash", 0.3, 3.0},
    {"horn", 0.2, 2.0},          {"win", 0.5, 4.0},             {"fail", 0.5, 4.0},
    {"menu music", 20, 40},      {"level music 1", 20, 40},     {"level music 2", 20, 40},
    {"level music 3", 20, 40},   {"skid", 0.5, 2.0},            {"thud", 0.1, 0.5},
    {"explosion", 1.0, 3.0},     {"buy", 0.2, 1.0},
};

TEST(ClipFiles, EveryClipIsAValidShortMonoWavOfTheRightLength) {
    for (const Expect& e : kClips) {
        SCOPED_TRACE(e.name);
        // Uses the library's naming rule, not the generator's, so the file is found only if both
        // turn a clip name into the same file name.
        const auto file = kDir / ClipLibrary::fileNameFor(e.name);
        // The canonical header: RIFF, WAVE, 16-byte PCM format chunk, then data.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        char h[44];
        in.read(h, 44);
        // Fails for a file shorter than the 44-byte header, before its bytes are compared.
        ASSERT_TRUE(in);
        EXPECT_EQ(std::string(h, 4), "RIFF");
        EXPECT_EQ(std::string(h + 8, 8), "WAVEfmt ");
        // 12 bytes of RIFF header, 8 of chunk header and 16 of format put the data chunk at 36; a
        // longer format chunk would move it.
        EXPECT_EQ(std::string(h + 36, 4), "data");
        WavData wav;
        std::string error;
        ASSERT_TRUE(readWav(file, wav, error)) << error;
        EXPECT_EQ(wav.sampleRate, 22050);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_GE(wav.seconds(), e.minSeconds);
        EXPECT_LE(wav.seconds(), e.maxSeconds);
        const auto [lo, hi] = std::minmax_element(wav.samples.begin(), wav.samples.end());
        // Works in int, where negating -32768 gives 32768, which int16_t cannot hold.
        const int peak = std::max(-static_cast<int>(*lo), static_cast<int>(*hi));
        // The recipes normalize to between 0.6 and 0.9 of full scale, about 19660 to 29490, which
        // lies inside both limits.
        EXPECT_GT(peak, 32767 * 0.5) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
}

TEST(ClipFiles, TheEngineLoopHasNoSeam) {
    WavData wav;
    std::string error;
    ASSERT_TRUE(readWav(kDir / "engine.wav", wav, error)) << error;
    const auto& s = wav.samples;
    // The seam checks below index the first two and last two samples.
    ASSERT_GT(s.size(), 100u);
    int largestStep = 0;
    // The largest step inside the clip is the yardstick for what counts as a jump at the seam.
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // Played in a loop, the last sample runs into the first like any two neighbours do.
    const int seam = std::abs(static_cast<int>(s.front()) - static_cast<int>(s.back()));
    EXPECT_LE(seam, largestStep);
    // And the slope carries on: the step across the seam is like the steps either side of it.
    const int before = s[s.size() - 1] - s[s.size() - 2], across = s[0] - s[s.size() - 1], after = s[1] - s[0];
    // Catches a kink that the size check lets through: with a largest step of 1000, a step of 300
    // followed by one of -300 is small enough, but they differ by 600 and only 250 is allowed.
    EXPECT_LE(std::abs(across - before), largestStep / 4);
    EXPECT_LE(std::abs(across - after), largestStep / 4);
}

TEST(ClipFiles, TheLibraryFindsClipsByNameAndReportsAMissingOnceOnly) {
    ClipLibrary lib;
    lib.setDirectory(kDir);
    AudioClipRef music = lib.find("level music 2");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name(), "level music 2");
    EXPECT_EQ(music->sampleRate(), 22050);
    // Music stays in its file; its length is what a whole read finds there.
    EXPECT_TRUE(music->samples().empty());
    EXPECT_EQ(music->file(), kDir / "level_music_2.wav");
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(music->readSamples(samples, error)) << error;
    // The tolerance of 0.0001 s is about two samples at 22050 Hz.
    EXPECT_NEAR(music->length(), static_cast<float>(samples.size()) / 22050, 1e-4f);
    EXPECT_EQ(lib.find("level music 2"), music);  // loaded once
    // A short sound is held in memory.
    AudioClipRef click = lib.find("click");
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->file().empty());
    EXPECT_FALSE(click->samples().empty());

    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it is replaced before the ASSERT below,
    // which can leave the test early.
    log::setSink([&](log::Level, const std::string& s) { lines.push_back(s); });
    EXPECT_EQ(lib.find("no such clip"), nullptr);
    EXPECT_EQ(lib.find("no such clip"), nullptr);
    log::setSink({});
    // Two failed lookups but one line: the library remembers that the clip is missing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no such clip"), std::string::npos);
}

TEST(WavFile, BadFilesAreRefusedWithAReason) {
    WavData good;
    good.sampleRate = 8000;
    good.channels = 1;
    // Includes both ends of the 16-bit range, so the round trip shows that neither is altered.
    good.samples = {0, 1000, -1000, 32767, -32768};
    const auto file = std::filesystem::temp_directory_path() / "lc_wav_test.wav";
    std::string error;
    ASSERT_TRUE(writeWav(file, good, error)) << error;
    WavData back;
    ASSERT_TRUE(readWav(file, back, error)) << error;
    EXPECT_EQ(back.samples, good.samples);
    EXPECT_EQ(back.sampleRate, 8000);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);

    struct Case {
        const char* what;
        size_t offset;  // byte changed
        uint8_t value;
        size_t cut;     // length kept (0: all)
    };
    // Each case breaks one thing in a file just shown to be good. "cut short" writes back the R
    // already there, so only the cut to 30 bytes, inside the format chunk, matters. Byte 41 is the
    // second byte of the data size: 10 becomes 0x7f0a, or 32522, far more than the file holds.
    const Case cases[] = {
        {"not RIFF", 0, 'X', 0},        {"8-bit", 34, 8, 0},       {"not PCM", 20, 3, 0},
        {"three channels", 22, 3, 0},   {"cut short", 0, 'R', 30}, {"data past the end", 41, 0x7f, 0},
    };
    // The header-only reader (clips left in their files) refuses the same files, and reads the
    // good one's layout.
    auto writeBytes = [&](const std::vector<uint8_t>& b) {
        // Closed on return, so the bytes are in the file before a reader opens it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    writeBytes(bytes);
    WavData layout;
    size_t frames = 0;
    ASSERT_TRUE(readWavInfo(file, layout, frames, error)) << error;
    EXPECT_EQ(layout.sampleRate, 8000);
    EXPECT_EQ(layout.channels, 1);
    EXPECT_EQ(frames, good.samples.size());
    EXPECT_TRUE(layout.samples.empty());
    for (const Case& c : cases) {
        // A fresh copy, so that changes do not pile up from case to case.
        std::vector<uint8_t> b = bytes;
        b[c.offset] = c.value;
        if (c.cut) b.resize(c.cut);
        WavData out;
        std::string why;
        EXPECT_FALSE(parseWav(b, out, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        writeBytes(b);
        // Cleared so that the second reader has to give a reason of its own.
        why.clear();
        EXPECT_FALSE(readWavInfo(file, out, frames, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::filesystem::remove(file);
    EXPECT_FALSE(readWavInfo(file, layout, frames, error)) << "no file";
}

}  // namespace
