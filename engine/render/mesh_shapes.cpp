/*
 * Generates simple solids and height fields as vertex and index lists. The solids are put together
 * from tri(), quad() and faceRect(), which give every triangle three vertices of its own, so
 * neighbouring faces can have different normals at the same corner. tri() also settles the winding
 * from those normals. terrain() works differently: it shares grid vertices between cells and
 * writes its indices directly, and plane() is a terrain of height zero.
 */
#include "engine/render/mesh_shapes.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng::shapes {
namespace {

// Adds a triangle, turning it so that its winding agrees with the vertices' normals; the
// shapes below only need to get the normals right.
void tri(Mesh& m, const Vertex& a, const Vertex& b, const Vertex& c) {
    // The cross product gives the side that the order a, b, c faces. If it points against the
    // summed normals, the last two indices are swapped; the vertices themselves stay in order. A
    // triangle without area gives 0 and keeps its order.
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    const Vec3 n = a.normal + b.normal + c.normal;
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back(a);
    m.vertices.push_back(b);
    m.vertices.push_back(c);
    if (glm::dot(face, n) >= 0)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
}

// Corners in order round the quad.
void quad(Mesh& m, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    // Split along the diagonal from a to c, so corners given out of order would make the halves
    // overlap or leave a gap. Each half has its winding settled separately.
    tri(m, a, b, c);
    tri(m, a, c, d);
}

Vertex vert(const Vec3& p, const Vec3& n, const Vec2& uv = {0, 0}) { return Vertex{p, n, uv}; }

// A flat rectangle on the face of an axis-aligned shape: centre, normal and the two half-spans.
void faceRect(Mesh& m, const Vec3& c, const Vec3& n, const Vec3& u, const Vec3& v) {
    // u and v run from the centre to the edges, so the rectangle is twice as long as each. Texture
    // coordinates grow along u and v from 0 to 1.
    quad(m, vert(c - u - v, n, {0, 0}), vert(c + u - v, n, {1, 0}), vert(c + u + v, n, {1, 1}),
         vert(c - u + v, n, {0, 1}));
}

Vec3 axis(int i) {
    Vec3 a{0, 0, 0};
    a[i] = 1;
    return a;
}

}  // namespace

Mesh box(const Vec3& size) {
    Mesh m("box");
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 3; ++i) {
        // The other two axes, taken cyclically: i = 1 gives j = 2 and k = 0.
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 n = axis(i) * s;
            faceRect(m, n * h[i], n, axis(j) * h[j], axis(k) * h[k]);
        }
    }
    m.changed();
    return m;
}

Mesh bevelledBox(const Vec3& size, float bevel) {
    const Vec3 h = size * 0.5f;
    // Staying just under half the shortest side keeps the flat faces from shrinking to nothing. A
    // unit box takes at most 0.4995; a bevel of zero or less gives the plain box.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.999f);
    if (b <= 0) {
        Mesh m = box(size);
        m.setName("bevelled_box");
        return m;
    }
    Mesh m("bevelled_box");
    const Vec3 in = h - Vec3(b);  // half extents of the flat faces
    // Flat faces.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 n = axis(i) * s;
            // The face sits at the full half extent but spans only the inner one, leaving room for
            // the strips round it.
            faceRect(m, n * h[i], n, axis(j) * in[j], axis(k) * in[k]);
        }
    }
    // Edge strips between two faces, running along the third axis.
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        for (float si : {-1.0f, 1.0f})
            for (float sj : {-1.0f, 1.0f}) {
                // The strip's normal lies halfway between its two faces. For a unit box with bevel
                // 0.1 and k = 2, the strip at +x +y joins (0.5, 0.4) on the x face to (0.4, 0.5)
                // on the y face, and runs from z = -0.4 to 0.4.
                const Vec3 n = glm::normalize(axis(i) * si + axis(j) * sj);
                const Vec3 onI = axis(i) * (si * h[i]) + axis(j) * (sj * in[j]);
                const Vec3 onJ = axis(i) * (si * in[i]) + axis(j) * (sj * h[j]);
                const Vec3 along = axis(k) * in[k];
                quad(m, vert(onI - along, n), vert(onJ - along, n), vert(onJ + along, n), vert(onI + along, n));
            }
    }
    // Corner triangles.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // The signs pick one of the eight corners, and the three points are where the flat
                // faces end next to it. Flipping signs mirrors the triangle, which tri() puts
                // right.
                const Vec3 s{sx, sy, sz};
                const Vec3 n = glm::normalize(s);
                tri(m, vert(s * Vec3(h.x, in.y, in.z), n), vert(s * Vec3(in.x, h.y, in.z), n),
                    vert(s * Vec3(in.x, in.y, h.z), n));
            }
    m.changed();
    return m;
}

Mesh cylinder(float radius, float height, int segments, bool smooth) {
    assert(segments >= 3);
    Mesh m("cylinder");
    const float hy = height * 0.5f;
    const Vec3 up = math::kUp, down = -math::kUp;
    for (int s = 0; s < segments; ++s) {
        // Both angles come from the index instead of a running sum, so neighbouring segments
        // compute their common edge alike and no error builds up round the circle.
        const float a0 = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        // Points at the middle of the segment. With only two segments d0 and d1 would be opposite
        // and their sum zero, which the assert on at least three rules out.
        const Vec3 flat = glm::normalize(d0 + d1);
        const Vec3 n0 = smooth ? d0 : flat, n1 = smooth ? d1 : flat;
        // The last segment ends at u = 1 and does not go back to 0, so the texture runs once round
        // the side without a reversed strip at the seam.
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        quad(m, vert(d0 * radius + down * hy, n0, {u0, 0}), vert(d1 * radius + down * hy, n1, {u1, 0}),
             vert(d1 * radius + up * hy, n1, {u1, 1}), vert(d0 * radius + up * hy, n0, {u0, 1}));
        // The caps have their own vertices with straight up or down normals, so the rim stays
        // sharp even when the side is smooth. The texture's inscribed circle covers the cap:
        // direction (1, 0) maps to (1, 0.5).
        const Vec2 c{0.5f, 0.5f};
        tri(m, vert(up * hy, up, c), vert(d0 * radius + up * hy, up, c + Vec2(d0.x, d0.z) * 0.5f),
            vert(d1 * radius + up * hy, up, c + Vec2(d1.x, d1.z) * 0.5f));
        tri(m, vert(down * hy, down, c), vert(d0 * radius + down * hy, down, c + Vec2(d0.x, d0.z) * 0.5f),
            vert(d1 * radius + down * hy, down, c + Vec2(d1.x, d1.z) * 0.5f));
    }
    m.changed();
    return m;
}

Mesh cone(float radius, float height, int segments) {
    assert(segments >= 3);
    Mesh m("cone");
    const float hy = height * 0.5f;
    const Vec3 apex{0, hy, 0}, down = -math::kUp;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vec3 p0{std::cos(a0) * radius, -hy, std::sin(a0) * radius};
        const Vec3 p1{std::cos(a1) * radius, -hy, std::sin(a1) * radius};
        Vec3 n = glm::normalize(glm::cross(p1 - p0, apex - p0));
        // The origin lies inside the cone and p0 + p1 points to the middle of the face's bottom
        // edge, so a negative dot product means that the normal points inwards.
        if (glm::dot(n, p0 + p1) < 0) n = -n;
        tri(m, vert(p0, n), vert(p1, n), vert(apex, n));
        tri(m, vert({0, -hy, 0}, down), vert(p0, down), vert(p1, down));
    }
    m.changed();
    return m;
}

Mesh sphere(float radius, int segments, int rings, bool smooth) {
    assert(segments >= 3 && rings >= 2);
    Mesh m("sphere");
    auto dir = [&](int s, int r) {
        // Ring 0 is the south pole and ring `rings` the north pole; with 6 rings, r = 3 is the
        // equator.
        const float lat = math::kPi * (static_cast<float>(r) / static_cast<float>(rings) - 0.5f);
        const float lon = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Vec3{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b lie on the lower ring, c and d on the upper. In the first ring a and b are
            // both the pole, in the last c and d are, so one of the quad's two triangles would
            // have no area there.
            const Vec3 a = dir(s, r), b = dir(s + 1, r), c = dir(s + 1, r + 1), d = dir(s, r + 1);
            const Vec3 flat = glm::normalize(a + b + c + d);
            // A unit direction from the centre is also the smooth normal. Texture coordinates are
            // left at (0, 0).
            auto v = [&](const Vec3& p) { return vert(p * radius, smooth ? p : flat); };
            // Pole rings collapse to triangles.
            if (r == 0)
                tri(m, v(a), v(c), v(d));
            else if (r == rings - 1)
                tri(m, v(a), v(b), v(c));
            else
                quad(m, v(a), v(b), v(c), v(d));
        }
    m.changed();
    return m;
}

Mesh wedge(const Vec3& size) {
    Mesh m("wedge");
    const Vec3 h = size * 0.5f;
    const Vec3 lb{-h.x, -h.y, -h.z}, rb{h.x, -h.y, -h.z};     // bottom front edge (no height)
    const Vec3 lbb{-h.x, -h.y, h.z}, rbb{h.x, -h.y, h.z};     // bottom back edge
    const Vec3 ltb{-h.x, h.y, h.z}, rtb{h.x, h.y, h.z};       // top back edge
    // At right angles to the rise (0, size.y, size.z), since the products cancel. A unit wedge
    // gives about (0, 0.71, -0.71).
    const Vec3 slope = glm::normalize(Vec3{0, size.z, -size.y});
    faceRect(m, {0, -h.y, 0}, -math::kUp, {h.x, 0, 0}, {0, 0, h.z});
    faceRect(m, {0, 0, h.z}, math::kForward, {h.x, 0, 0}, {0, h.y, 0});
    quad(m, vert(lb, slope, {0, 0}), vert(rb, slope, {1, 0}), vert(rtb, slope, {1, 1}), vert(ltb, slope, {0, 1}));
    // Both sides list their corners in the same order although they face opposite ways; tri()
    // turns the one that needs it.
    tri(m, vert(lb, -math::kRight), vert(lbb, -math::kRight), vert(ltb, -math::kRight));
    tri(m, vert(rb, math::kRight), vert(rbb, math::kRight), vert(rtb, math::kRight));
    m.changed();
    return m;
}

Mesh plane(float width, float depth, int divisions) {
    Mesh m = terrain(width, depth, divisions, divisions, [](float, float) { return 0.0f; });
    m.setName("plane");
    return m;
}

Mesh terrain(float width, float depth, int cellsX, int cellsZ, const std::function<float(float, float)>& height) {
    assert(cellsX >= 1 && cellsZ >= 1);
    Mesh m("terrain");
    const float dx = width / static_cast<float>(cellsX), dz = depth / static_cast<float>(cellsZ);
    // The slope is sampled half a cell to each side, so `height` is also called outside the field.
    // With 10 m in 10 cells, x runs from -5.5 to 5.5.
    const float ex = dx * 0.5f, ez = dz * 0.5f;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            const float x = -width * 0.5f + static_cast<float>(i) * dx;
            const float z = -depth * 0.5f + static_cast<float>(j) * dz;
            const float y = height(x, z);
            // Slope by central differences over half a cell.
            const float sx = (height(x + ex, z) - height(x - ex, z)) / (2 * ex);
            const float sz = (height(x, z + ez) - height(x, z - ez)) / (2 * ez);
            // For a surface y = height(x, z) the normal is (-slope x, 1, -slope z) before scaling;
            // the 1 keeps its length above zero.
            m.vertices.push_back(vert({x, y, z}, glm::normalize(Vec3{-sx, 1, -sz}),
                                      {static_cast<float>(i) / static_cast<float>(cellsX),
                                       static_cast<float>(j) / static_cast<float>(cellsZ)}));
        }
    // A row has one vertex more than it has cells. With cellsX = 2 the row is 3, so cell i = 1, j
    // = 1 has corners a = 4, b = 5, c = 8 and d = 7.
    const auto row = static_cast<uint32_t>(cellsX + 1);
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            const uint32_t b = a + 1, c = a + row + 1, d = a + row;
            // cross(d - a, c - a) points up for x right, z forward.
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
        }
    m.changed();
    return m;
}

}  // namespace eng::shapes
