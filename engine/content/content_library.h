#pragma once
// Scenes, templates and plain data the game loads by name from JSON files under one root:
//   scenes/<Name>.json     {"objects": [object, ...]}
//   templates/<Name>.json  one object (templates double as resources loaded by name)
//   data/<name>.json       any JSON (localization tables and the like)
// An object is {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": "TypeName", "<field>": value, ...}], "children": [...]},
// placements local. "template": "Name" builds the object from that template first; its own keys
// then override: a component entry whose type the template already has updates that component,
// a child named like one of the template's changes that child; other entries are added.
// Parsed templates and data files are cached, except files larger than keepLimit(): a parsed
// document takes about five times its text, so a large one (the open world) is parsed for each
// use and let go after. Scenes are parsed for each load and let go once built (a scene is built
// once per load; its parsed text would sit idle, ~0.5 MB each, for the rest of the process).
// Every problem is a ContentError naming the file, object and field.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/content/content_error.h"
#include "engine/core/prefab.h"
#include "engine/core/type_info.h"

namespace eng {

class World;

class ContentLibrary {
public:
    // The content folder of the source tree.
    static std::filesystem::path defaultRoot();

    explicit ContentLibrary(std::filesystem::path root = defaultRoot());
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Switches folders and forgets everything cached from the old one.
    void setRoot(std::filesystem::path root);
    void clearCache();
    // Files up to this many bytes stay parsed in the cache (default 1 MB).
    size_t keepLimit() const { return keepLimit_; }
    void setKeepLimit(size_t bytes) { keepLimit_ = bytes; }
    // How many parsed documents the cache holds now.
    size_t cachedCount() const { return files_.size(); }

    bool hasScene(const std::string& name) const;
    bool hasTemplate(const std::string& name) const;
    bool hasData(const std::string& name) const;
    std::filesystem::path scenePath(const std::string& name) const;
    std::filesystem::path templatePath(const std::string& name) const;
    std::filesystem::path dataPath(const std::string& name) const;

    // Builds the scene's objects into `world` as new roots (inside a scene load, so they go live
    // together). Throws ContentError for a missing or malformed scene.
    void buildScene(const std::string& name, World& world) const;
    // The template as a prefab, the same one on every call; nullptr when there is no such file.
    // Throws ContentError when the file is not a JSON object.
    PrefabRef prefab(const std::string& name);
    // The parsed template object; nullptr when there is no such file.
    std::shared_ptr<const Json> templateDocument(const std::string& name) const;
    // The parsed data file. Throws ContentError when it is missing or malformed.
    Json loadData(const std::string& name) const;

    // Makes `world` load scenes and serve prefabs from here. The library must outlive the world
    // and every prefab it served.
    void install(World& world);

private:
    // `keep`: may stay in the cache (within keepLimit()).
    std::shared_ptr<const Json> parse(const std::filesystem::path& file, bool keep = true) const;

    std::filesystem::path root_;
    size_t keepLimit_ = size_t{1} << 20;
    mutable std::unordered_map<std::string, std::shared_ptr<const Json>> files_;
    std::unordered_map<std::string, PrefabRef> prefabs_;
};

// The process's content, rooted at ContentLibrary::defaultRoot() until the app says otherwise.
ContentLibrary& content();

}  // namespace eng
