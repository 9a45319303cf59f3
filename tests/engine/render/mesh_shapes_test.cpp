/*
 * Checks meshes from the shape functions through the builder to the library. A table of shapes
 * with their expected sizes feeds two geometric tests: one compares triangle winding with normals
 * and with a point inside, the other pairs up edges to find holes. The terrain and builder tests
 * work their expected bounds, counts and directions out by hand. The last tests cover lookup by
 * name and by mesh, and the version, bounds and validity of a mesh that is edited in place.
 */
#include "engine/render/mesh_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_library.h"

namespace {

using eng::Mesh;
using eng::Vec3;

struct ShapeCase {
    const char* name;
    Mesh mesh;
    Vec3 size;    // expected bounding box size
    bool closed;  // encloses a volume
};

// The sizes follow from where the corners fall. Six sides of radius 1 put corners at both ends of
// x, giving 2, but reach only sin 60° along z, giving 1.73; with eight sides both axes have
// corners and both give 2. A bevel of 5 on a box of 1 must be limited, as the size stays 1.
std::vector<ShapeCase> shapeCases() {
    return {
        {"box", eng::shapes::box({2, 3, 4}), {2, 3, 4}, true},
        {"bevelled box", eng::shapes::bevelledBox({2, 1, 3}, 0.2f), {2, 1, 3}, true},
        {"bevel larger than the box", eng::shapes::bevelledBox({1, 1, 1}, 5), {1, 1, 1}, true},
        {"smooth cylinder", eng::shapes::cylinder(0.5f, 2, 12, true), {1, 2, 1}, true},
        {"flat cylinder", eng::shapes::cylinder(1, 1, 6, false), {2, 1, 2 * std::sin(eng::math::kPi / 3)}, true},
        {"cone", eng::shapes::cone(1, 3, 8), {2, 3, 2 * std::sin(eng::math::kPi / 2)}, true},
        {"low-poly sphere", eng::shapes::sphere(1, 8, 6, false), {2, 2, 2}, true},
        {"smooth sphere", eng::shapes::sphere(0.5f, 12, 8, true), {1, 1, 1}, true},
        {"wedge", eng::shapes::wedge({2, 1, 3}), {2, 1, 3}, true},
        {"plane", eng::shapes::plane(4, 6, 3), {4, 0, 6}, false},
    };
}

// Positions rounded, so that faces meeting at a seam (own vertices each) share corners.
using Key = std::tuple<long, long, long>;
// Rounds to a ten-thousandth of a unit, so 0.50003 and 0.49998 both become 5000 and count as one
// corner.
Key key(const Vec3& p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

TEST(MeshShapes, EveryShapeIsWoundOutwardsAndSized) {
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = c.mesh;
        std::string why;
        // Comes before the loops because they use the indices without checking them.
        ASSERT_TRUE(m.valid(&why)) << why;
        ASSERT_GT(m.triangleCount(), 0u);
        const eng::Bounds& b = m.bounds();
        EXPECT_NEAR(b.size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(b.size().z, c.size.z, 1e-4f);
        if (c.closed) {
            EXPECT_NEAR(glm::length(b.center()), 0, 1e-4f) << "closed shapes are centred";
        }
        Vec3 inside{0, 0, 0};  // the vertices' mean lies within a convex shape
        for (const eng::Vertex& v : m.vertices) inside += v.position / static_cast<float>(m.vertices.size());
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const eng::Vertex& a = m.vertices[m.indices[i]];
            const eng::Vertex& v1 = m.vertices[m.indices[i + 1]];
            const eng::Vertex& v2 = m.vertices[m.indices[i + 2]];
            // Points to the side from which the corners run counter-clockwise, and its length is
            // twice the triangle's area; a sliver near zero has no dependable direction and is
            // passed over.
            const Vec3 face = glm::cross(v1.position - a.position, v2.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // a pole sliver
            for (const eng::Vertex* v : {&a, &v1, &v2}) {
                EXPECT_NEAR(glm::length(v->normal), 1, 1e-4f);
                // The winding the renderer culls by agrees with the lighting normals.
                EXPECT_GT(glm::dot(face, v->normal), 0) << "triangle " << i / 3;
            }
            // Every shape here is convex: faces look away from any point inside.
            if (c.closed) {
                const Vec3 centroid = (a.position + v1.position + v2.position) / 3.0f;
                EXPECT_GT(glm::dot(face, centroid - inside), 0) << "triangle " << i / 3 << " faces inwards";
            }
        }
    }
}

TEST(MeshShapes, ClosedShapesHaveNoHoles) {
    // Each directed edge of a closed surface is matched by the same edge running the other way.
    for (const ShapeCase& c : shapeCases()) {
        // An open sheet has border edges with no partner, so the test would not hold for the
        // plane.
        if (!c.closed) continue;
        SCOPED_TRACE(c.name);
        // Counts how often each directed edge occurs. Neighbours wound the same way run along
        // their shared edge in opposite directions, so A to B in one needs B to A in the other.
        std::map<std::pair<Key, Key>, int> edges;
        const Mesh& m = c.mesh;
        for (size_t i = 0; i < m.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                const Key from = key(m.vertices[m.indices[i + static_cast<size_t>(e)]].position);
                const Key to = key(m.vertices[m.indices[i + static_cast<size_t>((e + 1) % 3)]].position);
                // At a pole two corners can round to the same key; such an edge has no length and
                // would be its own reverse.
                if (from != to) ++edges[{from, to}];
            }
        int open = 0;
        for (const auto& [edge, n] : edges) {
            const auto back = edges.find({edge.second, edge.first});
            // The counts must match too: an edge used twice one way needs two coming back.
            if (back == edges.end() || back->second != n) ++open;
        }
        EXPECT_EQ(open, 0);
    }
}

TEST(MeshShapes, TerrainFollowsItsHeightFunction) {
    // A slope rising 0.5 m per metre towards +x.
    const Mesh m = eng::shapes::terrain(10, 8, 5, 4, [](float x, float) { return 0.5f * x; });
    ASSERT_TRUE(m.valid());
    // Five by four cells need six by five vertices, and each cell is two triangles.
    EXPECT_EQ(m.vertices.size(), 6u * 5u);
    EXPECT_EQ(m.triangleCount(), 5u * 4u * 2u);
    // For a height of 0.5x the normal is (-0.5, 1, 0) before it is scaled to length 1. Two unit
    // vectors have a dot product of 1 only when they point the same way.
    const Vec3 slopeNormal = glm::normalize(Vec3(-0.5f, 1, 0));
    for (const eng::Vertex& v : m.vertices) {
        EXPECT_NEAR(v.position.y, 0.5f * v.position.x, 1e-5f);
        EXPECT_NEAR(glm::dot(v.normal, slopeNormal), 1, 1e-5f);
    }
    EXPECT_NEAR(m.bounds().min.x, -5, 1e-5f);
    EXPECT_NEAR(m.bounds().max.z, 4, 1e-5f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "terrain faces up";
    }
}

TEST(MeshBuilder, PartsGoToTheirSlotsAndPlacements) {
    const Mesh cube = eng::shapes::box({1, 1, 1});
    eng::MeshBuilder b;
    // The scaled cube is 2 x 1 x 4 and raised by half its height, so it spans -1 to 1 in x, 0 to 1
    // in y and -2 to 2 in z.
    b.add(cube, Vec3(0, 0.5f, 0), eng::math::identity(), Vec3(2, 1, 4), 0);  // body
    // Scaled first and turned afterwards: the depth of 2 comes to lie along x and spans 2 to 4
    // around x = 3, which sets the largest x below.
    b.add(cube, Vec3(3, 0, 0), eng::math::euler(0, 90, 0), Vec3(1, 1, 2), 2);  // slot 1 left empty
    const auto m = b.build("truck");
    ASSERT_TRUE(m->valid());
    EXPECT_EQ(m->name(), "truck");
    // The highest slot used sets the count. The unused slot 1 stays as an empty sub-mesh, so slot
    // 2 keeps its number and its material.
    ASSERT_EQ(m->subMeshCount(), 3);
    EXPECT_EQ(m->subMesh(0).indexCount, cube.indices.size());
    EXPECT_EQ(m->subMesh(1).indexCount, 0u);
    EXPECT_EQ(m->subMesh(2).indexCount, cube.indices.size());
    // Turned 90 degrees about y, the part's 2 m depth lies along x.
    EXPECT_NEAR(m->bounds().max.x, 4, 1e-5f);
    EXPECT_NEAR(m->bounds().min.x, -1, 1e-5f);
    EXPECT_NEAR(m->bounds().max.y, 1, 1e-5f);
    EXPECT_NEAR(m->bounds().max.z, 2, 1e-5f);
}

TEST(MeshBuilder, MirroredPartsStayWoundOutwards) {
    // A left wheel arch made by mirroring the right one.
    eng::MeshBuilder b;
    // A scale of -1 on one axis reverses the winding. Unless the builder reorders the corners,
    // each face would point against its mirrored normal and be culled from outside.
    b.add(eng::shapes::wedge({1, 1, 1}), glm::scale(eng::Mat4(1), Vec3(-1, 1, 1)));
    const auto m = b.build("mirrored");
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const eng::Vertex& a = m->vertices[m->indices[i]];
        const Vec3 face = glm::cross(m->vertices[m->indices[i + 1]].position - a.position,
                                     m->vertices[m->indices[i + 2]].position - a.position);
        EXPECT_GT(glm::dot(face, a.normal), 0) << "triangle " << i / 3;
    }
}

TEST(MeshLibrary, BuiltInShapesAndGameMeshesByName) {
    // One library serves the whole process, so the mesh added below stays in it for tests that run
    // later.
    auto& lib = eng::MeshLibrary::instance();
    for (const char* name : {"box", "bevelled_box", "cylinder", "cone", "sphere", "wedge", "plane"}) {
        SCOPED_TRACE(name);
        eng::MeshRef m = lib.find(name);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->valid());
        EXPECT_EQ(lib.nameOf(m.get()), name);
    }
    EXPECT_EQ(lib.find("no such mesh"), nullptr);
    const Mesh loose = eng::shapes::box();
    // This box equals the library's in shape but is another object: the name is found by identity,
    // not by content.
    EXPECT_EQ(lib.nameOf(&loose), "") << "a mesh built in code has no library name";

    auto custom = std::make_shared<const Mesh>(eng::shapes::cone());
    lib.add("test_tree", custom);
    EXPECT_EQ(lib.find("test_tree"), custom);
}

TEST(Mesh, ChangesRaiseTheVersionAndRefreshTheBounds) {
    Mesh m = eng::shapes::box({1, 1, 1});
    const uint32_t v = m.version();
    for (eng::Vertex& x : m.vertices) x.position *= 3.0f;
    // Writing to the vertices tells the mesh nothing; this call raises the version and works the
    // bounds out again. The cube's half width of 0.5 times 3 gives the 1.5 below.
    m.changed();
    EXPECT_GT(m.version(), v);
    EXPECT_NEAR(m.bounds().max.x, 1.5f, 1e-6f);
    // Two meshes with the same content still have different ids.
    EXPECT_NE(eng::shapes::box().id(), eng::shapes::box().id());

    Mesh bad = eng::shapes::box();
    bad.indices.push_back(9999);
    std::string why;
    EXPECT_FALSE(bad.valid(&why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
