#pragma once
// Textures by name: images made in code or read from PNG files, and cameras' render targets,
// so that a material or a UI image can name the minimap's picture.
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

namespace eng {

class TextureLibrary {
public:
    static TextureLibrary& instance();

    // Replaces a texture of the same name.
    void add(TextureRef texture);
    // nullptr for an unknown name.
    TextureRef find(const std::string& name) const;
    // Reads a PNG file under `name`; false, with one log line, when the file cannot be read
    // (a texture of that name stays as it was).
    bool load(const std::string& name, const std::string& file);
    // Reads every *.png directly in `dir` under its file stem, in name order; one log line for
    // each file that cannot be read, and the others still load. No folder loads nothing, quietly
    // (a content folder need not have textures). The number loaded.
    int loadFolder(const std::filesystem::path& dir);
    // The folder loadFolder read last, so start-up can skip a second read of the same one.
    const std::filesystem::path& loadedFolder() const { return folder_; }
    // The render target of that name, made or resized to width x height. An image texture
    // of that name is replaced.
    TextureRef renderTarget(const std::string& name, int width, int height);
    void remove(const std::string& name);

private:
    std::unordered_map<std::string, TextureRef> textures_;
    std::filesystem::path folder_;
};

}  // namespace eng
