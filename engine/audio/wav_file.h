#pragma once
// 16-bit PCM WAV files: what the clip tool writes and the clip library reads. Self-contained (no
// engine dependencies) so the build-time clip tool can use it too.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved frames
    double seconds() const {
        return sampleRate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0.0;
    }
};

// Reads a RIFF/WAVE file of 16-bit PCM, 1 or 2 channels. On failure returns false and says why
// in `error` (the file is not touched).
bool readWav(const std::filesystem::path& file, WavData& out, std::string& error);
// Parses the bytes of such a file.
bool parseWav(const std::vector<uint8_t>& bytes, WavData& out, std::string& error);
// The layout of such a file read from its headers alone, checked as readWav checks it; `frames`
// is how many sample frames its data holds. The samples are not read.
bool readWavInfo(const std::filesystem::path& file, WavData& layout, size_t& frames, std::string& error);
// Writes the canonical 44-byte-header form; false with `error` when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const WavData& data, std::string& error);

}  // namespace eng
