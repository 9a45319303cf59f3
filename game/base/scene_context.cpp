#include "game/base/scene_context.h"

#include <memory>

#include "engine/core/system.h"
#include "engine/core/world.h"

namespace lc {

namespace {

// Owns the context of the world's scene and replaces it between the old scene's destruction and
// the new one's creation steps (which fill the new context's slots).
class SceneContextHolder : public eng::System {
public:
    void onSceneBuilding(eng::World&) override { context = std::make_unique<SceneContext>(); }
    std::unique_ptr<SceneContext> context = std::make_unique<SceneContext>();
};

}  // namespace

SceneContext& SceneContext::current() {
    eng::World& world = eng::World::current();
    auto* holder = world.system<SceneContextHolder>();
    if (!holder) holder = &world.addSystem<SceneContextHolder>();
    return *holder->context;
}

}  // namespace lc
