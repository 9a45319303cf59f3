#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/core/scene_ref_context.h"

namespace eng {
namespace {
std::function<std::shared_ptr<const AudioClip>(const std::string&)> gClipSource;

class SceneRefContext : public RefContext {
public:
    GameObject* resolveObject(const std::string& path) const override {
        if (!World::hasCurrent()) return nullptr;
        const World& w = World::current();
        // A written path runs from a root (objectPath below): try it that way first, so a
        // reference reads back as the same object even when a deeper one shares its names.
        if (!path.empty() && path.front() != '/')
            if (GameObject* o = w.find("/" + path, true)) return o;
        return w.find(path, true);
    }
    std::string objectPath(const GameObject* o) const override { return o->path(); }
    std::shared_ptr<const Prefab> resolvePrefab(const std::string& name) const override {
        return World::hasCurrent() ? World::current().prefab(name) : nullptr;
    }
    std::shared_ptr<const AudioClip> resolveClip(const std::string& name) const override {
        return gClipSource ? gClipSource(name) : nullptr;
    }
};
}  // namespace

const RefContext& sceneRefContext() {
    static SceneRefContext ctx;
    return ctx;
}

void setClipSource(std::function<std::shared_ptr<const AudioClip>(const std::string&)> source) {
    gClipSource = std::move(source);
}

std::shared_ptr<const AudioClip> findClip(const std::string& name) {
    return gClipSource ? gClipSource(name) : nullptr;
}

}  // namespace eng
