#pragma once
// A sound: its name, its length in seconds and (when loaded) its samples.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/inspector/field_codec.h"

namespace eng {

// Shared (AudioClipRef), so a backend can tell whether the clip it cached a sound for still exists.
// A long clip (music) can stay in its WAV file: the clip then knows only its layout, and a
// backend streams the file or reads it when it plays (readSamples), so nothing holds it decoded
// while no device plays it.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, float lengthSeconds, std::vector<int16_t> samples = {}, int sampleRate = 44100,
              int channels = 1)
        : name_(std::move(name)), length_(lengthSeconds), samples_(std::move(samples)), rate_(sampleRate),
          channels_(channels) {}
    // Left in `file`, a 16-bit PCM WAV of that layout.
    AudioClip(std::string name, float lengthSeconds, int sampleRate, int channels, std::filesystem::path file)
        : name_(std::move(name)), length_(lengthSeconds), rate_(sampleRate), channels_(channels), file_(std::move(file)) {}
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    // The samples held in memory: empty for a clip left in its file.
    const std::vector<int16_t>& samples() const { return samples_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // The WAV file a clip left there plays from; empty for one held in memory.
    const std::filesystem::path& file() const { return file_; }
    // The samples, from memory or read from the file now. False (and `error`) when the file
    // cannot be read or no longer has the layout the clip was made with.
    bool readSamples(std::vector<int16_t>& out, std::string& error) const;

private:
    std::string name_;
    float length_;
    std::vector<int16_t> samples_;
    int rate_;
    int channels_;
    std::filesystem::path file_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Clips in content and automation are named; null means no clip.
template <>
struct FieldCodec<AudioClipRef> {
    static std::string kind() { return "clip"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_null(); }
    static Json get(const AudioClipRef& c, const RefContext&) {
        if (c) return c->name();
        return nullptr;
    }
    static void set(AudioClipRef& c, const Json& j, const RefContext& ctx) {
        if (j.is_null()) {
            c.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected a clip name, got " + j.dump());
        // An unknown name leaves the field as it was.
        AudioClipRef found = ctx.resolveClip(j.get<std::string>());
        if (!found) throw FieldError("no audio clip '" + j.get<std::string>() + "'");
        c = std::move(found);
    }
};

}  // namespace eng
