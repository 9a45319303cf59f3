#pragma once
// On the root of still scenery (the level's open world). When it starts, the mesh renderers
// below it are merged into a few meshes per square tile of the ground plane: one per kind of
// surface (texture, lit or not, shadows cast and received, layer, see-through or not), with
// each renderer's colour and texture repeats kept in the vertices. The scenery then draws in a few
// calls per tile, shadow pass included, and is culled tile by tile. The merged renderers stay
// (names, colliders, fields) but no longer draw themselves.
//
// Left to draw on their own: renderers under a RigidBody or another StaticBatch, those larger
// than a tile (the ground), and everything made or moved after the start. Scenery does not
// move: a merged renderer moved, hidden or repainted afterwards draws as it was. The merged meshes
// let go of their vertices once drawn (Mesh::dropAfterUpload).
#include "engine/core/component.h"

namespace eng {

class StaticBatch : public Component {
public:
    static void describe(TypeBuilder<StaticBatch>& t);

    float tileSize = 100;  // m

    // Renderers merged and merged meshes made by the start.
    int mergedCount() const { return merged_; }
    int batchCount() const { return batches_; }

    void onStart() override;

private:
    int merged_ = 0;
    int batches_ = 0;
};

}  // namespace eng
