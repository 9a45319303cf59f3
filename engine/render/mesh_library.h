#pragma once
// Meshes by name, for content files and prefabs: the built-in unit shapes ("box",
// "bevelled_box", "cylinder", "cone", "sphere", "wedge", "plane") plus whatever the game adds.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

class MeshLibrary {
public:
    static MeshLibrary& instance();

    // Replaces a mesh of the same name.
    void add(const std::string& name, MeshRef mesh);
    // nullptr for an unknown name.
    MeshRef find(const std::string& name) const;
    // The name a mesh was added under, or "" for a mesh built in code and never added.
    std::string nameOf(const Mesh* mesh) const;
    std::vector<std::string> names() const;

private:
    MeshLibrary();
    std::unordered_map<std::string, MeshRef> meshes_;
};

}  // namespace eng
