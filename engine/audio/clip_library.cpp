#include "engine/audio/clip_library.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/inspector/scene_ref_context.h"

namespace eng {

void ClipLibrary::registerClip(AudioClipRef clip) {
    if (!clip || clip->name().empty()) {
        log::error("audio: a clip without a name cannot be registered");
        return;
    }
    std::string name = clip->name();
    clips_[std::move(name)] = std::move(clip);
}

AudioClipRef ClipLibrary::registerClip(const std::string& name, float lengthSeconds) {
    auto clip = std::make_shared<const AudioClip>(name, lengthSeconds);
    registerClip(clip);
    return contains(name) ? clip : nullptr;
}

AudioClipRef ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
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
    static const bool installed = [] {
        setClipSource([](const std::string& name) { return library.find(name); });
        return true;
    }();
    (void)installed;
    return library;
}

}  // namespace eng
