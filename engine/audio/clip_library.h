#pragma once
// Audio clips by name, for content files and the automation. The process-wide library installs
// itself as the inspector's clip source when first used (registerAudioTypes() does that early).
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
    // nullptr for an unknown name.
    AudioClipRef find(const std::string& name) const;
    bool contains(const std::string& name) const { return clips_.count(name) > 0; }
    void remove(const std::string& name) { clips_.erase(name); }
    void clear() { clips_.clear(); }
    size_t size() const { return clips_.size(); }
    std::vector<std::string> names() const;  // sorted

private:
    std::unordered_map<std::string, AudioClipRef> clips_;
};

ClipLibrary& clipLibrary();

}  // namespace eng
