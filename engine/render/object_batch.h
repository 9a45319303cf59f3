#pragma once
// On the root of something that moves as one (a truck, a traffic car): the mesh renderers
// below it that keep their place on it are merged into a few meshes in its own space and drawn
// with its placement, so a vehicle of sixty parts costs a few draw calls, whatever its meshes.
//
// Built when first drawn, and again when a merged part changes: a part that code moves (a
// wheel, a needle) or repaints again within a second is left out from then on and draws on
// its own; a part hidden, shown or repainted now and then rebuilds the batch. Never merged: renderers under
// another RigidBody (the load) or another batch, see-through and glowing ones, and renderers
// added below after the build. Without a renderer (headless) nothing is built.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshRenderer;
class Transform;

class ObjectBatch : public Component {
public:
    static void describe(TypeBuilder<ObjectBatch>& t);

    // One merged mesh: a submesh per kind of surface, in the root's space.
    struct Part {
        std::shared_ptr<Mesh> mesh;
        std::vector<Material> materials;
        bool castShadows = true, receiveShadows = true;
        int layer = 0;
    };

    // Up to date with the parts below; the renderer calls it before each frame it draws.
    void refresh();
    const std::vector<Part>& parts() const { return parts_; }

    int mergedCount() const { return merged_; }
    int batchCount() const { return static_cast<int>(parts_.size()); }
    // Builds so far (the first included).
    int buildCount() const { return builds_; }

    // In the renderer's list while active; the parts draw themselves again while it is not.
    void onActivate() override;
    void onDeactivate() override;

private:
    // A renderer below the root, merged or not, and what it looked like at the build.
    struct Watched {
        Ref<MeshRenderer> renderer;
        bool on = false, merged = false;
        MeshRef mesh;
        std::vector<Material> materials;
        bool castShadows = true, receiveShadows = true;
        int layer = 0;
    };
    struct Placed {
        Ref<Transform> transform;
        uint32_t version = 0;
    };
    void build();
    void release();
    bool stale();
    bool leftOut(const Transform* t) const;

    std::vector<Part> parts_;
    std::vector<Watched> watched_;
    std::vector<Placed> placed_;                  // every transform between the root and a part
    std::vector<Ref<Transform>> leftOut_;         // moved by code: drawn on their own
    struct Repaint {
        Ref<MeshRenderer> renderer;
        int at = 0;  // refresh count when last seen repainted
    };
    std::vector<Repaint> repainted_;
    int refreshes_ = 0;
    bool built_ = false;
    int merged_ = 0;
    int builds_ = 0;
};

}  // namespace eng
