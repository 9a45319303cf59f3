/*
 * Maps names to clips, loading a WAV from the clip folder the first time an unregistered name is
 * asked for. find() tries the registered and loaded clips, then the folder, and remembers both
 * results. Field values that name a clip arrive here through the source clipLibrary() installs.
 */
#include "engine/audio/clip_library.h"

#include <algorithm>

#include "engine/audio/wav_file.h"
#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/scene_ref_context.h"

namespace eng {

void ClipLibrary::registerClip(AudioClipRef clip) {
    if (!clip || clip->name().empty()) {
        log::error("audio: a clip without a name cannot be registered");
        return;
    }
    std::string name = clip->name();
    // A clip of the same name is replaced; whoever holds the old one keeps it alive through its
    // shared pointer.
    clips_[std::move(name)] = std::move(clip);
}

AudioClipRef ClipLibrary::registerClip(const std::string& name, float lengthSeconds) {
    auto clip = std::make_shared<const AudioClip>(name, lengthSeconds);
    registerClip(clip);
    return contains(name) ? clip : nullptr;
}

AudioClipRef ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // A name that failed once is not tried again until setDirectory(), so a missing clip costs one
    // disk access and one log line.
    if (name.empty() || dir_.empty() || missing_.count(name)) return nullptr;
    std::string error;
    AudioClipRef clip = loadWav(name, dir_ / fileNameFor(name), error);
    if (!clip) {
        missing_[name] = true;
        log::error("audio: no clip '", name, "' (", error, "); it plays nothing");
        return nullptr;
    }
    clips_[name] = clip;
    return clip;
}

void ClipLibrary::setDirectory(std::filesystem::path dir) {
    dir_ = std::move(dir);
    // Names missing from the old folder may exist in the new one. Clips already loaded stay.
    missing_.clear();
}

std::filesystem::path ClipLibrary::defaultDirectory() { return findDataFolder("clips"); }

std::string ClipLibrary::fileNameFor(const std::string& name) {
    std::string f = name;
    // "door knock" is looked up as "door_knock.wav".
    std::replace(f.begin(), f.end(), ' ', '_');
    return f + ".wav";
}

AudioClipRef ClipLibrary::loadWav(const std::string& name, const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    // On failure file_size returns the largest value, so without the `ec` test a missing file
    // would pass for a long clip. It goes to readWav instead, which reports the error.
    if (!ec && bytes > kKeepInFileBytes) {
        WavData layout;
        size_t frames = 0;
        if (!readWavInfo(file, layout, frames, error)) return nullptr;
        // Divided as doubles: 22050 frames at 44100 per second give 0.5 s, where integer division
        // would give 0.
        const float seconds = static_cast<float>(static_cast<double>(frames) / layout.sampleRate);
        return std::make_shared<const AudioClip>(name, seconds, layout.sampleRate, layout.channels, file);
    }
    WavData wav;
    if (!readWav(file, wav, error)) return nullptr;
    const float seconds = static_cast<float>(wav.seconds());
    return std::make_shared<const AudioClip>(name, seconds, std::move(wav.samples), wav.sampleRate, wav.channels);
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

ClipLibrary& clipLibrary() {
    static ClipLibrary library;
    // A static initialiser runs once, so later calls do not install the source again.
    static const bool installed = [] {
        setClipSource([](const std::string& name) { return library.find(name); });
        return true;
    }();
    (void)installed;
    return library;
}

}  // namespace eng
