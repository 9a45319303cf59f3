#pragma once
// PNG files through libpng. Failures (a missing or corrupt file, a full disk) come back as a
// message, never as a crash.
#include <optional>
#include <string>

#include "engine/render/rgba_image.h"

namespace eng::png {

bool write(const std::string& file, const RgbaImage& image, std::string* error = nullptr);
std::optional<RgbaImage> read(const std::string& file, std::string* error = nullptr);

}  // namespace eng::png
