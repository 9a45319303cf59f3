/*
 * Holds a mesh and its materials for drawing, and exposes the mesh to the inspector by its
 * MeshLibrary name. The component is in the active set between onActivate() and onDeactivate().
 * The material list starts with one entry and setMaterials() refills an empty one, which
 * material() and materialFor() depend on.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/active_set.h"
#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/mesh_library.h"

namespace eng {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.property(
        "mesh", [](const MeshRenderer& r) { return MeshLibrary::instance().nameOf(r.mesh().get()); },
        [](MeshRenderer& r, std::string name) {
            // An empty name clears the mesh; an unknown one throws before setMesh(), so the old
            // mesh stays.
            if (name.empty()) {
                r.setMesh(MeshRef{});
                return;
            }
            MeshRef m = MeshLibrary::instance().find(name);
            if (!m) throw FieldError("no mesh '" + name + "'");
            r.setMesh(std::move(m));
        });
    t.property(
        "materials", [](const MeshRenderer& r) { return r.materials(); },
        [](MeshRenderer& r, std::vector<Material> m) { r.setMaterials(std::move(m)); });
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("receiveShadows", &MeshRenderer::receiveShadows);
    t.method("SetColor", &MeshRenderer::SetColor);
}

MeshRenderer::MeshRenderer() : materials_(1) {}

void MeshRenderer::onActivate() { ActiveSet<MeshRenderer>::add(this); }
void MeshRenderer::onDeactivate() { ActiveSet<MeshRenderer>::remove(this); }

bool MeshRenderer::setMesh(const std::string& name) {
    MeshRef m = MeshLibrary::instance().find(name);
    if (!m) {
        log::error("MeshRenderer on '", gameObject().path(), "': no mesh '", name, "'");
        return false;
    }
    mesh_ = std::move(m);
    return true;
}

void MeshRenderer::setMaterials(std::vector<Material> m) {
    materials_ = std::move(m);
    if (materials_.empty()) materials_.emplace_back();
}

// The returned reference holds only until the list grows or is replaced. With two materials,
// asking for slot 4 adds three copies of the second.
Material& MeshRenderer::material(int slot) {
    assert(slot >= 0 && slot < 256);
    while (static_cast<int>(materials_.size()) <= slot) materials_.push_back(materials_.back());
    return materials_[static_cast<size_t>(slot)];
}

const Material& MeshRenderer::materialFor(int subMesh) const {
    // Clamped at 0 before the cast, since -1 would turn into a huge index. With two materials,
    // submesh 5 uses entry 1.
    const size_t i = std::min(static_cast<size_t>(std::max(subMesh, 0)), materials_.size() - 1);
    return materials_[i];
}

void MeshRenderer::SetColor(Color c, int slot) {
    // Tested here too, because the assert in material() does nothing when NDEBUG is set.
    if (slot < 0 || slot >= 256) {
        log::error("MeshRenderer.SetColor: no material slot ", slot);
        return;
    }
    material(slot).color = c;
}

}  // namespace eng
