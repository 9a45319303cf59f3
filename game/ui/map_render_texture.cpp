/*
 * On creation requests a render target under textureName and points the camera on the same object
 * at it. The two are tied by name alone, so both must use the same string.
 */
#include "game/ui/map_render_texture.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/texture_library.h"

namespace lc {

void MapRenderTexture::onCreate() {
    // Sides from 1 to 4096 pass, both ends included; a bad size or an empty name returns before
    // the camera's target is changed.
    if (textureName.empty() || width < 1 || height < 1 || width > 4096 || height > 4096) {
        eng::log::error("MapRenderTexture ", gameObject().path(), ": bad render texture '", textureName, "' ", width,
                        "x", height, "; the camera draws nothing");
        return;
    }
    eng::TextureLibrary::instance().renderTarget(textureName, width, height);
    if (auto* cam = gameObject().getComponent<eng::Camera>()) cam->targetTexture = textureName;
    else eng::log::error("MapRenderTexture ", gameObject().path(), ": no Camera on the object");
}

void MapRenderTexture::describe(eng::TypeBuilder<MapRenderTexture>& t) {
    t.field("textureName", &MapRenderTexture::textureName);
    t.field("width", &MapRenderTexture::width);
    t.field("height", &MapRenderTexture::height);
}

}  // namespace lc
