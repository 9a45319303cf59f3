#pragma once
// Draws a mesh with one material per submesh (slot). A mesh with more submeshes than
// materials draws the extra ones with the last material.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshRenderer : public Component {
public:
    static void describe(TypeBuilder<MeshRenderer>& t);

    MeshRenderer();

    const MeshRef& mesh() const { return mesh_; }
    void setMesh(MeshRef mesh) { mesh_ = std::move(mesh); }
    // A MeshLibrary name; false, with one log line, for an unknown name (the mesh stays).
    bool setMesh(const std::string& name);

    // This renderer's own materials; there is always at least one.
    std::vector<Material>& materials() { return materials_; }
    const std::vector<Material>& materials() const { return materials_; }
    void setMaterials(std::vector<Material> m);
    // The material of `slot`, growing the list with copies of the last one when needed.
    Material& material(int slot = 0);
    // The material a submesh draws with.
    const Material& materialFor(int subMesh) const;
    // Paints one slot (the game's paint shop and traffic colours).
    void SetColor(Color c, int slot);

    bool castShadows = true;
    bool receiveShadows = true;

    // In the renderer's list while active.
    void onActivate() override;
    void onDeactivate() override;

    // Merged into a StaticBatch's or an ObjectBatch's mesh, which draws it; it no longer draws
    // itself.
    bool batched() const { return batched_; }
    // Draws the merged scenery of a StaticBatch (colours in the mesh).
    bool drawsBatch() const { return drawsBatch_; }

private:
    friend class StaticBatch;
    friend class ObjectBatch;
    bool batched_ = false;
    bool drawsBatch_ = false;
    MeshRef mesh_;
    std::vector<Material> materials_;
};

}  // namespace eng
