/*
 * Finds content files by name under one root, parses them, and passes them to ObjectBuilder or
 * back to the caller. Reading goes through parse, which keeps documents by path in files_, while
 * prefab keeps its results by name in prefabs_. install ties a world to the library: the world
 * asks by name and gets a function that does the building when it is run. Those functions hold a
 * pointer to the library, not a copy of its contents.
 */
#include "engine/content/content_library.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "engine/content/json_depth.h"
#include "engine/content/object_builder.h"
#include "engine/core/data_folder.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace eng {

namespace {
// Names are plain file names: nothing that walks out of the content folder.
bool validName(const std::string& name) {
    // The empty test must come first, since front() on an empty string is undefined. Refusing a
    // leading dot covers ".." as well as hidden files.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code form gives false instead of throwing when the path cannot be examined.
    return std::filesystem::is_regular_file(p, ec);
}
}  // namespace

std::filesystem::path ContentLibrary::defaultRoot() { return findDataFolder("content"); }

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

void ContentLibrary::setRoot(std::filesystem::path root) {
    root_ = std::move(root);
    clearCache();
}

void ContentLibrary::clearCache() {
    files_.clear();
    // Dropped together with files_, so that the next prefab() call starts from the current root. A
    // prefab still held elsewhere looks its template up under the current root too, unless it
    // still carries the document for its first copy.
    prefabs_.clear();
}

std::filesystem::path ContentLibrary::scenePath(const std::string& name) const {
    return root_ / "scenes" / (name + ".json");
}
std::filesystem::path ContentLibrary::templatePath(const std::string& name) const {
    return root_ / "templates" / (name + ".json");
}
std::filesystem::path ContentLibrary::dataPath(const std::string& name) const {
    return root_ / "data" / (name + ".json");
}

bool ContentLibrary::hasScene(const std::string& name) const { return validName(name) && isFile(scenePath(name)); }
bool ContentLibrary::hasTemplate(const std::string& name) const {
    return validName(name) && isFile(templatePath(name));
}
bool ContentLibrary::hasData(const std::string& name) const { return validName(name) && isFile(dataPath(name)); }

std::shared_ptr<const Json> ContentLibrary::parse(const std::filesystem::path& file, bool keep) const {
    const std::string key = file.string();
    // A hit does not look at the disk, so an edited file is noticed only after clearCache() or
    // setRoot().
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(key, "", "", "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    if (auto deep = jsonTooDeep(text.str())) throw ContentError(key, "", "", *deep);
    Json doc;
    try {
        doc = Json::parse(text.str());
    } catch (const Json::exception& e) {
        throw ContentError(key, "", "", std::string("malformed JSON: ") + e.what());
    }
    auto parsed = std::make_shared<const Json>(std::move(doc));
    // The limit is measured on the file's text, not on the parsed size. Callers share ownership of
    // the document, so clearing the cache does not take it from them.
    if (keep && text.str().size() <= keepLimit_) files_.emplace(key, parsed);
    return parsed;
}

void ContentLibrary::buildScene(const std::string& name, World& world) const {
    if (!hasScene(name)) throw ContentError(scenePath(name).string(), "", "", "no scene '" + name + "'");
    std::shared_ptr<const Json> doc = parse(scenePath(name), false);
    ObjectBuilder builder(*this, world);
    builder.buildScene(*doc, scenePath(name).string());
    builder.finish();
}

std::shared_ptr<const Json> ContentLibrary::templateDocument(const std::string& name) const {
    if (!hasTemplate(name)) return nullptr;
    std::shared_ptr<const Json> doc = parse(templatePath(name));
    if (!doc->is_object()) throw ContentError(templatePath(name).string(), "", "", "a template must be one JSON object");
    return doc;
}

PrefabRef ContentLibrary::prefab(const std::string& name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    std::shared_ptr<const Json> checked = templateDocument(name);
    // A missing template is not remembered, so a file added later is found on the next call.
    if (!checked) return nullptr;
    // A document too large to keep goes to the first copy, which is built right after in practice,
    // so that copy does not parse it again; a kept one is in the cache anyway.
    auto first = std::make_shared<std::shared_ptr<const Json>>(files_.count(templatePath(name).string()) ? nullptr : checked);
    // Leaves `first` as the only holder of a document that was not cached, so that it can be freed
    // after the first copy.
    checked.reset();
    // The lambda runs for each copy made. `first` is a shared pointer to a pointer, so copies of
    // the lambda see the same slot and the document is handed out once.
    auto made = std::make_shared<const Prefab>(name, [this, name, first](GameObject& root, World& world) {
        // The exchange empties the slot: the first copy uses the held document and frees it on
        // return, and later copies go through templateDocument, which takes it from the cache or
        // parses it again.
        std::shared_ptr<const Json> doc = *first ? std::exchange(*first, nullptr) : templateDocument(name);
        // The file may have been removed since the prefab was made.
        if (!doc) throw ContentError(templatePath(name).string(), "", "", "no template '" + name + "'");
        ObjectBuilder builder(*this, world);
        builder.buildTemplate(name, *doc, templatePath(name).string(), root);
        builder.finish();
    });
    prefabs_.emplace(name, made);
    return made;
}

Json ContentLibrary::loadData(const std::string& name) const {
    if (!hasData(name)) throw ContentError(dataPath(name).string(), "", "", "no data file '" + name + "'");
    // Returns a copy, so changes by the caller do not reach the cached document.
    return *parse(dataPath(name));
}

void ContentLibrary::install(World& world) {
    world.setSceneSource([this](const std::string& name) -> World::SceneBuilder {
        if (!hasScene(name)) return {};
        // The name is captured by value because the builder runs after this call has returned.
        return [this, name](World& w) { buildScene(name, w); };
    });
    world.setPrefabSource([this](const std::string& name) { return prefab(name); });
}

ContentLibrary& content() {
    // Created on the first call, which is when the default root is looked up.
    static ContentLibrary library;
    return library;
}

}  // namespace eng
