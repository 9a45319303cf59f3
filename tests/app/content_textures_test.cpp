// The shipped content's materials name textures by file stem: a name with no picture behind it
// draws plain white, silently, so every one is checked against what start-up loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/render/texture_library.h"

namespace {

namespace fs = std::filesystem;

// Walks the whole JSON tree depth first, so a "texture" key counts at any nesting. Each entry
// joins name and file, such as "road  (F.json)": repeats within one file collapse in the set,
// while the same name in two files stays as two entries.
void collectTextures(const nlohmann::json& j, const std::string& file, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            // An empty name is skipped, so it never counts as a missing picture.
            if (key == "texture" && value.is_string() && !value.get<std::string>().empty())
                out.insert(value.get<std::string>() + "  (" + file + ")");
            collectTextures(value, file, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) collectTextures(v, file, out);
    }
}

TEST(ContentTextures, EveryTextureAMaterialNamesIsLoadedAtStart) {
    eng::World world;
    eng::content().install(world);
    eng::installEngineSystems(world);
    auto& lib = eng::TextureLibrary::instance();
    const fs::path root = eng::content().root();
    int pictures = 0;
    for (const auto& e : fs::directory_iterator(root / "textures")) {
        if (e.path().extension() != ".png") continue;
        ++pictures;
        eng::TextureRef t = lib.find(e.path().stem().string());
        // Fatal, because the next check dereferences the texture.
        ASSERT_TRUE(t) << e.path();
        EXPECT_GT(t->width(), 0) << e.path();
    }
    // Without this, a folder holding no .png would pass the loop above unchecked.
    EXPECT_GT(pictures, 0) << "no textures under " << root;

    std::set<std::string> named;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::directory_iterator(root / folder))
            if (e.path().extension() == ".json")
                collectTextures(nlohmann::json::parse(std::ifstream(e.path())), e.path().filename().string(), named);
    for (const std::string& entry : named) {
        // Cuts the file suffix off again: "road  (F.json)" is looked up as "road".
        const std::string name = entry.substr(0, entry.find("  ("));
        // Non-fatal, so one run lists every missing name with its file.
        EXPECT_TRUE(lib.find(name)) << "no texture " << entry;
    }
}

}  // namespace
