/*
 * Gathers still geometry into shared meshes in two passes, both inside onStart. The first walks
 * the hierarchy, skips what must draw by itself and appends the remaining submeshes, in world
 * space, to the mesh of their Kind. The second gives each of those meshes a child object with its
 * own MeshRenderer, and after that the source renderers are flagged so they stop drawing. The
 * children are made after the walk, so the walk never meets them.
 */
#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/mesh_merge.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

void StaticBatch::describe(TypeBuilder<StaticBatch>& t) {
    t.field("tileSize", &StaticBatch::tileSize);
    t.readOnly("mergedCount", [](const StaticBatch& b) { return b.mergedCount(); });
    t.readOnly("batchCount", [](const StaticBatch& b) { return b.batchCount(); });
}

namespace {

// What must be the same for surfaces to share one draw call.
struct Kind {
    // These fields are the map key in onStart, so a property that must not be mixed within one
    // draw has to be added here and in tie(), or surfaces that differ in it would merge.
    int tileX, tileZ;
    SurfaceKind surface;
    bool castShadows, receiveShadows;
    int layer;
    auto tie() const { return std::tie(tileX, tileZ, surface, castShadows, receiveShadows, layer); }
    bool operator<(const Kind& o) const { return tie() < o.tie(); }
};

// Walks up from the object and tests the root too before stopping, so a RigidBody on the root
// itself keeps everything below it unmerged.
bool underBody(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent()) {
        if (o->getComponent("RigidBody")) return true;  // by name: drawing needs no physics
        if (o == root) break;
    }
    return false;
}

}  // namespace

void StaticBatch::onStart() {
    const float tile = tileSize > 1 ? tileSize : 1;
    std::map<Kind, std::shared_ptr<Mesh>> meshes;
    std::vector<MeshRenderer*> merged;
    MeshMerger merger;
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        if (o != &gameObject() && o->getComponent<StaticBatch>()) continue;
        // Children are queued before the renderer is judged, so a child of a skipped renderer is
        // still considered. Pushing them in reverse makes the stack hand them back in their own
        // order.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        auto* r = o->getComponent<MeshRenderer>();
        if (!r || !r->enabled() || r->batched() || !r->mesh() || r->mesh()->indexCount() == 0) continue;
        if (underBody(o, &gameObject())) continue;
        const Mesh& src = *r->mesh();
        const Mat4 model = o->transform().localToWorldMatrix();
        const glm::mat3 m3(model);
        // A zero scale on any axis makes the determinant zero; such a flattened renderer is left
        // as it is.
        if (std::fabs(glm::determinant(m3)) < 1e-12f) continue;
        const Vec3 centre = Vec3(model * Vec4(src.bounds().center(), 1));
        const float scale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
        // The largest axis scale bounds the drawn size: with 100 m tiles, a radius of 30 at scale
        // 2 gives 60, more than 50, so it stays separate.
        if (src.bounds().radius() * scale > tile * 0.5f) continue;  // the ground and the like
        // Rounding down keeps tiles even across zero: with 100 m tiles, x = -30 falls in tile -1
        // and x = 250 in tile 2.
        const int tx = static_cast<int>(std::floor(centre.x / tile));
        const int tz = static_cast<int>(std::floor(centre.z / tile));
        for (int s = 0; s < src.subMeshCount(); ++s) {
            const SubMesh sub = src.subMesh(s);
            if (sub.indexCount == 0) continue;
            const Material& m = r->materialFor(s);
            const Kind kind{tx, tz, SurfaceKind::of(m), r->castShadows, r->receiveShadows, o->layer()};
            std::shared_ptr<Mesh>& out = meshes[kind];
            if (!out) out = std::make_shared<Mesh>("batch");
            merger.append(*out, src, sub, model, m);
        }
        merged.push_back(r);
    }
    for (auto& [kind, mesh] : meshes) {
        mesh->changed();
        mesh->dropAfterUpload();  // scenery does not change: the GL driver's copy is enough
        GameObject* b = world().createObject(
            "Batch " + std::to_string(kind.tileX) + "," + std::to_string(kind.tileZ), &gameObject());
        b->setLayer(kind.layer);
        // The vertices are in world space.
        b->transform().setPositionAndRotation({0, 0, 0}, {1, 0, 0, 0});
        const Vec3 up = gameObject().transform().lossyScale();
        // Cancels the root's scale, which the vertices already contain: a root scaled by 2 gives
        // the child 0.5. A zero axis keeps 1 to avoid dividing by zero.
        b->transform().setLocalScale({up.x != 0 ? 1 / up.x : 1, up.y != 0 ? 1 / up.y : 1, up.z != 0 ? 1 / up.z : 1});
        auto* r = b->addComponent<MeshRenderer>();
        r->setMesh(std::shared_ptr<const Mesh>(mesh));
        r->material(0) = kind.surface.material();
        r->castShadows = kind.castShadows;
        r->receiveShadows = kind.receiveShadows;
        r->batched_ = false;
        r->drawsBatch_ = true;
        ++batches_;
    }
    for (MeshRenderer* r : merged) r->batched_ = true;
    merged_ = static_cast<int>(merged.size());
}

}  // namespace eng
