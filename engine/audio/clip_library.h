#pragma once
// Audio clips by name, for content files and the automation. The process-wide library installs
// itself as the inspector's clip source when first used (registerAudioTypes() does that early).
// A name that was not registered is looked for as a WAV file in the clip folder ("level music 1"
// -> level_music_1.wav), loaded once and kept; a name with no file logs one line (once) and
// finds nothing. A file over kKeepInFileBytes (music) is left in its file: only its layout is
// read, checked as a whole read checks it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

class ClipLibrary {
public:
    // Replaces a clip of the same name. A clip without a name cannot be found and is refused.
    void registerClip(AudioClipRef clip);
    // Makes and registers a clip without samples (headless content: only its length matters).
    AudioClipRef registerClip(const std::string& name, float lengthSeconds);
    // nullptr for an unknown name (after looking in the clip folder).
    AudioClipRef find(const std::string& name) const;
    // Registered or loaded already (does not look in the folder).
    bool contains(const std::string& name) const { return clips_.count(name) > 0; }
    void remove(const std::string& name) { clips_.erase(name); }
    void clear() {
        clips_.clear();
        missing_.clear();
    }
    size_t size() const { return clips_.size(); }
    std::vector<std::string> names() const;  // sorted

    // Where unregistered clips are looked for; empty: nowhere. Starts at defaultDirectory().
    void setDirectory(std::filesystem::path dir);
    const std::filesystem::path& directory() const { return dir_; }
    // "clips" next to the executable when that exists, else the build's clip folder.
    static std::filesystem::path defaultDirectory();
    // The file a clip of that name is read from: spaces become underscores, ".wav" is added.
    static std::string fileNameFor(const std::string& name);
    static constexpr uintmax_t kKeepInFileBytes = 256 * 1024;
    // Reads a WAV file as a clip of that name; nullptr (and `error`) when it cannot be used.
    static AudioClipRef loadWav(const std::string& name, const std::filesystem::path& file, std::string& error);

private:
    mutable std::unordered_map<std::string, AudioClipRef> clips_;
    mutable std::unordered_map<std::string, bool> missing_;  // names already reported
    std::filesystem::path dir_ = defaultDirectory();
};

ClipLibrary& clipLibrary();

}  // namespace eng
