#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

class AudioClip;

// Where audio clips named in content and automation come from (the audio library sets it).
void setClipSource(std::function<std::shared_ptr<const AudioClip>(const std::string&)> source);
std::shared_ptr<const AudioClip> findClip(const std::string& name);

}  // namespace eng
