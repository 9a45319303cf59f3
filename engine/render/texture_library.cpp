/*
 * Keeps shared textures in a map by name, where a later entry takes the place of an earlier one.
 * Files go through load, which touches the map only after a successful read; loadFolder calls it
 * for each PNG it lists. Render targets share the same names but are resized in place.
 */
#include "engine/render/texture_library.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/png_file.h"

namespace eng {

TextureLibrary& TextureLibrary::instance() {
    static TextureLibrary lib;
    return lib;
}

void TextureLibrary::add(TextureRef texture) {
    if (!texture) return;
    // std::move is only a cast here: the pointer is emptied by the assignment itself, after the
    // name has been read.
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

int TextureLibrary::loadFolder(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // Recorded before the folder is checked, so a missing folder counts as read too.
    folder_ = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so one entry whose type cannot be queried does not end the
        // listing.
        std::error_code typeError;
        if (it->path().extension() == ".png" && it->is_regular_file(typeError)) files.push_back(it->path());
    }
    if (ec) log::error("textures: cannot list ", dir.string(), ": ", ec.message());
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const fs::path& f : files) loaded += load(f.stem().string(), f.string()) ? 1 : 0;
    return loaded;
}

// An existing target keeps its object and id, so holders of the reference see the new size. A
// replaced image lives on with whoever still holds it.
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
