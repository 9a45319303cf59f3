#include "engine/render/texture_library.h"

#include "engine/core/log.h"
#include "engine/render/png_file.h"

namespace eng {

TextureLibrary& TextureLibrary::instance() {
    static TextureLibrary lib;
    return lib;
}

void TextureLibrary::add(TextureRef texture) {
    if (!texture) return;
    textures_[texture->name()] = std::move(texture);
}

TextureRef TextureLibrary::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

bool TextureLibrary::load(const std::string& name, const std::string& file) {
    std::string why;
    auto image = png::read(file, &why);
    if (!image) {
        log::error("texture '", name, "': cannot read ", file, ": ", why);
        return false;
    }
    add(std::make_shared<Texture>(name, std::move(*image)));
    return true;
}

TextureRef TextureLibrary::renderTarget(const std::string& name, int width, int height) {
    TextureRef& slot = textures_[name];
    if (slot && slot->isRenderTarget())
        slot->resize(width, height);
    else
        slot = Texture::renderTarget(name, width, height);
    return slot;
}

void TextureLibrary::remove(const std::string& name) { textures_.erase(name); }

}  // namespace eng
