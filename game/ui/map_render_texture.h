#pragma once
// Gives the camera on its object a render target of the texture library, so that a UI image
// naming the same texture shows what the camera sees (the minimap).
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace lc {

class MapRenderTexture : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MapRenderTexture>& t);

    std::string textureName = "minimap";
    int32_t width = 256;   // pixels
    int32_t height = 192;  // pixels

    void onCreate() override;
};

}  // namespace lc
