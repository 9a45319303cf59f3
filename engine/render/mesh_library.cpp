/*
 * Keeps one map from name to shared mesh for the whole program, filled with the built-in shapes
 * the first time instance() is called. Lookups by name use the hash, while the search from mesh to
 * name walks the entries.
 */
#include "engine/render/mesh_library.h"

#include <algorithm>

#include "engine/render/mesh_shapes.h"

namespace eng {

MeshLibrary& MeshLibrary::instance() {
    static MeshLibrary lib;
    return lib;
}

MeshLibrary::MeshLibrary() {
    auto put = [this](const std::string& name, Mesh m) {
        m.setName(name);
        meshes_[name] = std::make_shared<const Mesh>(std::move(m));
    };
    put("box", shapes::box());
    put("bevelled_box", shapes::bevelledBox({1, 1, 1}, 0.1f));
    put("cylinder", shapes::cylinder());
    put("cone", shapes::cone());
    put("sphere", shapes::sphere());
    put("wedge", shapes::wedge());
    put("plane", shapes::plane());
}

void MeshLibrary::add(const std::string& name, MeshRef mesh) { meshes_[name] = std::move(mesh); }

MeshRef MeshLibrary::find(const std::string& name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
}

// Matches by address, not by contents, so an equal copy that was never added gives "".
std::string MeshLibrary::nameOf(const Mesh* mesh) const {
    if (!mesh) return "";
    for (const auto& [name, m] : meshes_)
        if (m.get() == mesh) return name;
    return "";
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& kv : meshes_) out.push_back(kv.first);
    // The map has no set order; sorting gives a stable list.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
